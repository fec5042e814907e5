/*
 * Implements the prompt with Qt's standard dialogs parented to m_parent. message maps the
 * program's button, icon and answer enums onto a QMessageBox and back. The file dialogs turn the
 * program's "Label|pattern" filters into Qt's ";;" form and store the 1-based chosen entry in
 * m_filterEntry. The save dialog also derives its default extension from that entry. qtFilter,
 * openFilter, entrySuffix and withSuffix are pure string functions used by both dialogs.
 */
#include "QtPrompt.h"

#include "Texts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton toQt(Prompt::Answer a)
{
    switch (a) {
        case Prompt::Answer::Ok:
            return QMessageBox::Ok;
        case Prompt::Answer::Cancel:
            return QMessageBox::Cancel;
        case Prompt::Answer::Retry:
            return QMessageBox::Retry;
        case Prompt::Answer::Yes:
            return QMessageBox::Yes;
        case Prompt::Answer::No:
            return QMessageBox::No;
    }
    // Reached only for a value outside the enum, since every enumerator returns above.
    return QMessageBox::Ok;
}

}  // namespace

Prompt::Answer QtPrompt::message(const QString &text, const QString &title, Buttons buttons,
                                 Icon icon, Answer defaultAnswer)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    QString shown = text;
    // The program's texts break lines with character 13, which QMessageBox would not show as a
    // break.
    shown.replace(u'\r', u'\n');
    box.setText(shown);
    switch (icon) {
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::RetryCancel:
            box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
    }
    box.setDefaultButton(toQt(defaultAnswer));
    // exec returns the clicked standard button. Cancel and any other result fall through to the
    // escape mapping below.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            break;
    }
    // Esc or the close box: the box's escape button.
    return buttons == Buttons::YesNo ? Answer::No
                                     : (buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
}

QString QtPrompt::inputBox(const QString &prompt, const QString &title, const QString &initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, initial, &ok);
    // A cancelled dialog gives an empty string, the same as an emptied field.
    return ok ? text : QString();
}

QString QtPrompt::qtFilter(const QString &filter)
{
    // Labels and patterns alternate, so the loop steps by two and drops a trailing label that has
    // no pattern. For example, "Text(*.txt)|*.txt" already ends with "(*.txt)" and stays
    // "Text(*.txt)", while "Other|*.b" becomes "Other (*.b)".
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString shown = QStringLiteral("(") + parts[i + 1] + u')';
        out << (parts[i].endsWith(shown) ? parts[i] : parts[i] + u' ' + shown);
    }
    return out.join(QStringLiteral(";;"));
}

QString QtPrompt::openFilter(const QString &filter, bool english)
{
    // The all-files entry goes last, so the given entries keep their 1-based numbers and
    // selectedFilterEntry means the same in both dialogs.
    return filter + u'|' + textFor(TextId::AllFilesFilter, english);
}

QString QtPrompt::entrySuffix(const QString &filter, int entry)
{
    const QStringList parts = filter.split(u'|');
    // Entry n's pattern sits at index 2n-1. For "A|*.a|B|*.b", entry 2 reads "*.b" at index 3. An
    // entry past the end or below 1 gives empty.
    const int at = 2 * entry - 1;
    if (entry < 1 || at >= parts.size())
        return {};
    const QString pattern = parts[at].trimmed();
    // "*" alone, or anything shorter than "*.x", names no extension.
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.size() < 3)
        return {};
    const QString suffix = pattern.mid(2);
    // A blank, dot or wildcard in the rest gives empty, so "*.a *.b", "*.tar.gz" and "*.*" name no
    // single extension.
    for (const QChar c : suffix)
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-')
            return {};
    return suffix;
}

QString QtPrompt::withSuffix(const QString &name, const QString &suffix)
{
    // A name with its own extension, an empty name, or a path ending in a slash is returned
    // unchanged. For example, "plot" with "png" becomes "plot.png", while "plot.jpg" stays.
    if (name.isEmpty() || suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty() ||
        name.endsWith(u'/'))
        return name;
    return name + u'.' + suffix;
}

namespace {

// 1-based entry of the chosen name filter; the first when the dialog reports none.
int entryOf(const QString &qtFilters, const QString &selected)
{
    // indexOf gives -1 when the reported filter is not in the list or is empty. That becomes 0 and
    // is raised to 1.
    return qMax(1, int(qtFilters.split(QStringLiteral(";;")).indexOf(selected)) + 1);
}

}  // namespace

QString QtPrompt::openFileName(const QString &folder, const QString &filter)
{
    // The language of the added all-files entry is asked at each call, so a language switch takes
    // effect on the next dialog.
    const QString filters = qtFilter(openFilter(filter, english()));
    QString selected;
    const QString name =
        QFileDialog::getOpenFileName(m_parent, QString(), folder, filters, &selected);
    // Set even when the dialog is cancelled, in which case it falls back to entry 1.
    m_filterEntry = entryOf(filters, selected);
    return name;
}

QString QtPrompt::saveFileName(const QString &folder, const QString &filter)
{
    // The dialog adds the chosen entry's extension to a name typed without one, and asks before
    // replacing an existing file under the name it will really write.
    const QString filters = qtFilter(filter);
    QFileDialog dialog(m_parent, QString(), folder, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Each filter change in the dialog resets the default suffix to that entry's extension. The
    // suffix is empty when the entry names no single extension, and names typed without one then
    // stay as typed.
    auto followEntry = [&](const QString &selected) {
        dialog.setDefaultSuffix(entrySuffix(filter, entryOf(filters, selected)));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followEntry);
    // Sets the suffix for the filter shown when the dialog opens, before the user picks any.
    followEntry(dialog.selectedNameFilter());
    // Cancel, or no selected file, gives an empty name and leaves m_filterEntry as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Read after exec so it is the filter in force when the name was accepted.
    m_filterEntry = entryOf(filters, dialog.selectedNameFilter());
    // A platform dialog may ignore the default suffix.
    return withSuffix(dialog.selectedFiles().constFirst(), entrySuffix(filter, m_filterEntry));
}
