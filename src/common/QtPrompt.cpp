#include "QtPrompt.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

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

// Unattended runs (KTV410_PROMPT_LOG set; the fault-injection tests use it): no dialogs. Each
// message is logged to standard error with its nesting depth and, after the time a person would
// take (KTV410_PROMPT_LOG_MS, default 300), answered with its default button; events run
// meanwhile as under a modal box. Input and file dialogs are logged and cancelled.
bool unattended()
{
    static const bool on = qEnvironmentVariableIsSet("KTV410_PROMPT_LOG");
    return on;
}

int g_unattendedDepth = 0;

void logPrompt(const QString &line)
{
    std::fprintf(stderr, "ktv410-prompt: %s\n", qPrintable(line));
    std::fflush(stderr);
}

Prompt::Answer unattendedMessage(const QString &text, const QString &title,
                                 Prompt::Answer defaultAnswer)
{
    const int depth = ++g_unattendedDepth;
    QString flat = text;
    flat.replace(u'\r', QStringLiteral(" / "));
    logPrompt(QStringLiteral("open depth=%1 title=%2 text=%3").arg(depth).arg(title, flat));
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KTV410_PROMPT_LOG_MS", &ok);
    QEventLoop loop;
    QTimer::singleShot(ok ? qMax(0, ms) : 300, &loop, &QEventLoop::quit);
    loop.exec();
    logPrompt(QStringLiteral("close depth=%1 answer=%2").arg(depth).arg(int(defaultAnswer)));
    --g_unattendedDepth;
    return defaultAnswer;
}

}  // namespace

Prompt::Answer QtPrompt::message(const QString &text, const QString &title, Buttons buttons,
                                 Icon icon, Answer defaultAnswer)
{
    if (unattended())
        return unattendedMessage(text, title, defaultAnswer);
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
    if (unattended()) {
        logPrompt(QStringLiteral("input title=%1 (cancelled)").arg(title));
        return {};
    }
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
    if (unattended()) {
        logPrompt(QStringLiteral("file dialog %1 (cancelled)").arg(filter));
        return {};
    }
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
    if (unattended()) {
        logPrompt(QStringLiteral("file dialog %1 (cancelled)").arg(filter));
        return {};
    }
    // QFileDialog asks before replacing an existing file.
    QString selected;
    const QString name =
        QFileDialog::getSaveFileName(m_parent, QString(), folder, qtFilter(filter), &selected);
    m_filterEntry = qtFilter(filter).split(QStringLiteral(";;")).indexOf(selected) + 1;
    if (m_filterEntry < 1)
        m_filterEntry = 1;
    return name;
}
