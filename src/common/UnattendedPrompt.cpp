/*
 * Provides the dialog-free prompt. Environment variables decide whether it is used and how long
 * each message waits. message runs a local event loop for that wait, logs an opening and a closing
 * line to standard error and returns the caller's default answer. Input and file dialogs log one
 * line and return an empty string at once. The depth counter rises before the opening line and
 * falls after the loop, so a message opened by an event handled during another message's wait logs
 * a higher depth.
 */
#include "UnattendedPrompt.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

void logPrompt(const QString &line)
{
    std::fprintf(stderr, "ktv410-prompt: %s\n", qPrintable(line));
    std::fflush(stderr);
}

}  // namespace

bool UnattendedPrompt::requested()
{
    return qEnvironmentVariableIsSet("KTV410_PROMPT_LOG");
}

std::unique_ptr<UnattendedPrompt> UnattendedPrompt::fromEnvironment()
{
    if (!requested())
        return nullptr;
    bool ok = false;
    // If the variable is missing or not a number, ok stays false and the wait is 300 ms; a
    // negative number is clamped, e.g. "-50" gives 0.
    const int ms = qEnvironmentVariableIntValue("KTV410_PROMPT_LOG_MS", &ok);
    return std::make_unique<UnattendedPrompt>(ok ? qMax(0, ms) : 300);
}

Prompt::Answer UnattendedPrompt::message(const QString &text, const QString &title, Buttons, Icon,
                                         Answer defaultAnswer)
{
    const int depth = ++m_depth;
    QString flat = text;
    // Carriage returns become " / " so that a multi-line text stays on one log line.
    flat.replace(u'\r', QStringLiteral(" / "));
    logPrompt(QStringLiteral("open depth=%1 title=%2 text=%3").arg(depth).arg(title, flat));
    QEventLoop loop;
    // The loop is the timer's context, so the quit only reaches this loop; with 0 ms it fires on
    // the next pass of the event loop.
    QTimer::singleShot(m_answerAfterMs, &loop, &QEventLoop::quit);
    loop.exec();
    logPrompt(QStringLiteral("close depth=%1 answer=%2").arg(depth).arg(int(defaultAnswer)));
    --m_depth;
    return defaultAnswer;
}

QString UnattendedPrompt::inputBox(const QString &, const QString &title, const QString &)
{
    logPrompt(QStringLiteral("input title=%1 (cancelled)").arg(title));
    // The empty result is the cancel answer.
    return {};
}

QString UnattendedPrompt::openFileName(const QString &, const QString &filter)
{
    logPrompt(QStringLiteral("file dialog %1 (cancelled)").arg(filter));
    return {};
}

QString UnattendedPrompt::saveFileName(const QString &, const QString &filter)
{
    logPrompt(QStringLiteral("file dialog %1 (cancelled)").arg(filter));
    return {};
}
