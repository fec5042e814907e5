#pragma once

#include "Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A Prompt for tests: answers come from a queue, every prompt is recorded, and a prompt that
// nobody queued an answer for fails the running test.
class ScriptedPrompt : public Prompt
{
public:
    struct Shown
    {
        QString kind;   // "message", "input", "open", "save"
        QString title;  // message/input title; file dialogs: the filter
        QString text;   // message text, input prompt, or the folder of a file dialog
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        Answer defaultAnswer = Answer::Ok;
        QString initial{};  // pre-filled text of an input box
    };

    // Queue answers, consumed in order by whatever prompt comes next.
    void answer(Answer a) { m_answers << Reply{a, {}}; }
    void answerText(const QString &text) { m_answers << Reply{Answer::Ok, text}; }  // input/file
    void answerCancel() { m_answers << Reply{Answer::Cancel, {}}; }  // input/file dialogs

    // Optional hook run when a message box opens (e.g. to check state while it is "open").
    std::function<void(const Shown &)> onShow;

    QList<Shown> shown;
    int pending() const { return static_cast<int>(m_answers.size()); }
    // Titles and texts shown so far, for compact assertions.
    QStringList texts() const;
    QStringList titles() const;
    void clear() { shown.clear(); }

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                   Answer defaultAnswer = Answer::Ok) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &initial) override;
    QString openFileName(const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &folder, const QString &filter) override;

private:
    struct Reply
    {
        Answer answer;
        QString text;
    };
    Reply take(const Shown &s);
    QList<Reply> m_answers;
};
