#pragma once

#include <QString>

// Every message box, input box and file dialog of the program goes through a Prompt, so that
// logic can ask the user without knowing about widgets and tests can script the answers.
class Prompt
{
public:
    enum class Buttons { Ok, OkCancel, RetryCancel, YesNo };
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Cancel, Retry, Yes, No };

    virtual ~Prompt() = default;

    // A modal message box. Line breaks in text are carriage returns (character 13), as the
    // program's message texts are written; the real prompt shows them as line breaks.
    // defaultAnswer is the button that Enter presses (No for the motor-type question).
    virtual Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                           Answer defaultAnswer = Answer::Ok) = 0;

    // A modal text-input box. Cancel gives an empty text, exactly like an emptied field.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &initial) = 0;

    // File dialogs. filter uses the "Description(*.ext)|*.ext|..." form of the program's texts.
    // An empty result means the dialog was cancelled. The save dialog asks before replacing.
    virtual QString openFileName(const QString &folder, const QString &filter) = 0;
    virtual QString saveFileName(const QString &folder, const QString &filter) = 0;

    // 1-based entry of the filter chosen in the last file dialog (some commands pick the file
    // format by it, not by the extension).
    int selectedFilterEntry() const { return m_filterEntry; }

protected:
    int m_filterEntry = 1;
};
