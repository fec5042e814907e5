#pragma once

#include "Prompt.h"

#include <functional>

class QWidget;

// The real prompt: Qt dialogs, modal over the given parent.
class QtPrompt : public Prompt
{
public:
    explicit QtPrompt(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    // The language of the texts the prompt adds itself (the "All files" entry); English until
    // a source is set.
    void setEnglishSource(std::function<bool()> english) { m_english = std::move(english); }

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                   Answer defaultAnswer) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &initial) override;
    QString openFileName(const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &folder, const QString &filter) override;

    // "Desc(*.a)|*.a|Other|*.b" becomes "Desc(*.a);;Other (*.b)": a label that already ends
    // with its pattern in parentheses is shown as it is, not with the pattern a second time.
    static QString qtFilter(const QString &filter);
    // The filter of an open dialog: the given entries, then one for every file.
    static QString openFilter(const QString &filter, bool english);
    // The extension (without the dot) that entry (1-based) of the filter stands for: "wva" for
    // "*.wva"; empty for a pattern that names no single extension ("*", "*.a *.b").
    static QString entrySuffix(const QString &filter, int entry);
    // name with ".suffix" added when its file name has no extension of its own.
    static QString withSuffix(const QString &name, const QString &suffix);

private:
    bool english() const { return !m_english || m_english(); }

    QWidget *m_parent;
    std::function<bool()> m_english;
};
