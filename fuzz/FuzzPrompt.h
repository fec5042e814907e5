#pragma once

#include "Prompt.h"

// Answers every prompt at once: the first button of each box, Cancel for dialogs, unless a
// file name is queued.
class FuzzPrompt : public Prompt
{
public:
    QString nextFile;
    int messages = 0;

    Answer message(const QString &, const QString &, Buttons buttons, Icon, Answer) override
    {
        ++messages;
        switch (buttons) {
            case Buttons::RetryCancel:
                return (messages & 1) ? Answer::Retry : Answer::Cancel;
            case Buttons::YesNo:
                return (messages & 1) ? Answer::Yes : Answer::No;
            case Buttons::OkCancel:
                return Answer::Ok;
            case Buttons::Ok:
                return Answer::Ok;
        }
        return Answer::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override
    {
        const QString f = nextFile;
        nextFile.clear();
        return f;
    }
    QString saveFileName(const QString &, const QString &) override { return {}; }
};
