/*
 * Each Prompt override builds a Shown record and passes it to take(), which logs it in shown, runs
 * onShow, then pops the oldest queued reply. Input and file dialogs turn a Cancel reply into an
 * empty string, and texts() and titles() read back the log.
 */
#include "ScriptedPrompt.h"

#include <QTest>

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const auto &s : shown)
        out << s.text;
    return out;
}

QStringList ScriptedPrompt::titles() const
{
    QStringList out;
    for (const auto &s : shown)
        out << s.title;
    return out;
}

ScriptedPrompt::Reply ScriptedPrompt::take(const Shown &s)
{
    // The prompt is logged before the queue is checked, so an unexpected one still shows up in
    // texts() and titles().
    shown << s;
    if (onShow)
        onShow(s);
    if (m_answers.isEmpty()) {
        // This marks the running test failed, and the Cancel reply lets the code under test carry
        // on.
        QTest::qFail(
            qPrintable(
                QStringLiteral("unexpected %1: \"%2\" / \"%3\"").arg(s.kind, s.title, s.text)),
            __FILE__, __LINE__);
        return {Answer::Cancel, {}};
    }
    return m_answers.takeFirst();
}

Prompt::Answer ScriptedPrompt::message(const QString &text, const QString &title, Buttons buttons,
                                       Icon icon, Answer defaultAnswer)
{
    return take({QStringLiteral("message"), title, text, buttons, icon, defaultAnswer}).answer;
}

QString ScriptedPrompt::inputBox(const QString &prompt, const QString &title,
                                 const QString &initial)
{
    Shown s{QStringLiteral("input"), title, prompt};
    s.initial = initial;
    const Reply r = take(s);
    return r.answer == Answer::Cancel ? QString() : r.text;
}

QString ScriptedPrompt::openFileName(const QString &folder, const QString &filter)
{
    // For file dialogs the filter goes into title and the folder into text.
    const Reply r = take({QStringLiteral("open"), filter, folder});
    return r.answer == Answer::Cancel ? QString() : r.text;
}

QString ScriptedPrompt::saveFileName(const QString &folder, const QString &filter)
{
    const Reply r = take({QStringLiteral("save"), filter, folder});
    return r.answer == Answer::Cancel ? QString() : r.text;
}
