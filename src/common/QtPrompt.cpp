#include "QtPrompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton toQt(Prompt::Answer a)
{
    switch (a) {
    case Prompt::Answer::Ok: return QMessageBox::Ok;
    case Prompt::Answer::Cancel: return QMessageBox::Cancel;
    case Prompt::Answer::Retry: return QMessageBox::Retry;
    case Prompt::Answer::Yes: return QMessageBox::Yes;
    case Prompt::Answer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

}  // namespace

Prompt::Answer QtPrompt::message(const QString &text, const QString &title, Buttons buttons,
                                 Icon icon, Answer defaultAnswer)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    QString shown = text;
    shown.replace(u'\r', u'\n');
    box.setText(shown);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    box.setDefaultButton(toQt(defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: break;
    }
    // Esc or the close box: the box's escape button.
    return buttons == Buttons::YesNo ? Answer::No
                                     : (buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
}

QString QtPrompt::inputBox(const QString &prompt, const QString &title, const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal,
                                               initial, &ok);
    return ok ? text : QString();
}

QString QtPrompt::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
    return out.join(QStringLiteral(";;"));
}

QString QtPrompt::openFileName(const QString &folder, const QString &filter)
{
    QString selected;
    const QString name =
        QFileDialog::getOpenFileName(m_parent, QString(), folder, qtFilter(filter), &selected);
    m_filterEntry = qtFilter(filter).split(QStringLiteral(";;")).indexOf(selected) + 1;
    if (m_filterEntry < 1)
        m_filterEntry = 1;
    return name;
}

QString QtPrompt::saveFileName(const QString &folder, const QString &filter)
{
    // QFileDialog asks before replacing an existing file.
    QString selected;
    const QString name =
        QFileDialog::getSaveFileName(m_parent, QString(), folder, qtFilter(filter), &selected);
    m_filterEntry = qtFilter(filter).split(QStringLiteral(";;")).indexOf(selected) + 1;
    if (m_filterEntry < 1)
        m_filterEntry = 1;
    return name;
}
