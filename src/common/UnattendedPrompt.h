#pragma once

#include "Prompt.h"

#include <memory>

// The prompt of unattended runs (KTV410_PROMPT_LOG set; the fault-injection runs use it): no
// dialogs. Each message is logged to standard error with its nesting depth and, after the time a
// person would take (KTV410_PROMPT_LOG_MS, default 300), answered with its default button; events
// run meanwhile as under a modal box. Input and file dialogs are logged and cancelled.
class UnattendedPrompt : public Prompt
{
public:
    // Whether this run is unattended.
    static bool requested();
    // The unattended prompt when this run is unattended, else null.
    static std::unique_ptr<UnattendedPrompt> fromEnvironment();

    explicit UnattendedPrompt(int answerAfterMs = 300) : m_answerAfterMs(answerAfterMs) {}

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                   Answer defaultAnswer = Answer::Ok) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &initial) override;
    QString openFileName(const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &folder, const QString &filter) override;

private:
    int m_answerAfterMs;
    int m_depth = 0;  // messages open, counting this one
};
