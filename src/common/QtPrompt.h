#pragma once

#include "Prompt.h"

class QWidget;

// The real prompt: Qt dialogs, modal over the given parent.
class QtPrompt : public Prompt
{
public:
    explicit QtPrompt(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                   Answer defaultAnswer) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &initial) override;
    QString openFileName(const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &folder, const QString &filter) override;

    // "Desc(*.a)|*.a|Other(*.b)|*.b" becomes "Desc(*.a) (*.a);;Other(*.b) (*.b)".
    static QString qtFilter(const QString &filter);

private:
    QWidget *m_parent;
};
