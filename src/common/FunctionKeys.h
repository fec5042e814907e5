#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QWidget;

// Function keys pressed anywhere in a work window, whichever of its controls has the focus (a
// list box would otherwise take F4 for itself), also from the MDI frame, which holds the focus
// when none of the window's controls can take it. keys lists the window's keys (1 for F1, ...);
// the handler gets the number.
class FunctionKeys : public QObject
{
public:
    enum class Press {
        Plain,  // without modifiers only; a held key acts once
        Any,    // with any modifiers; a held key acts on every repeat
    };

    FunctionKeys(QWidget *window, QList<int> keys, std::function<void(int)> handler,
                 Press press = Press::Plain);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchFrame(QWidget *window);

    QList<int> m_keys;
    std::function<void(int)> m_handler;
    Press m_press;
};
