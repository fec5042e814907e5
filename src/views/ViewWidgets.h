#pragma once

#include <QLabel>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

// Small pieces the status, I/O and alarm windows share.
namespace views {

// A label placed at a fixed rectangle (twips), named for lookup.
QLabel *placeLabel(QWidget *parent, const QString &name, int left, int top, int width, int height,
                   const QString &text = {});

// A point smaller than the window's font, so that the long English alarm names fit their
// fixed boxes.
void useSmallFont(QWidget *w);

// Colours a lamp label (0xRRGGBB).
void setLampColour(QLabel *lamp, unsigned rgb);

// Gives a window its size; the MDI frame around it follows.
void setWindowSize(QWidget *window, int widthTwips, int heightTwips);

// Shows or hides a work window: its MDI frame when it sits in one.
void setWindowShown(QWidget *window, bool shown);

// Function keys pressed anywhere in a window, whichever of its controls has the focus (a list
// box would otherwise take F4 for itself). keys lists the window's keys (1 for F1, ...); the
// handler gets the number. A held key acts once.
class FunctionKeys : public QObject
{
public:
    FunctionKeys(QWidget *window, QList<int> keys, std::function<void(int)> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchFrame(QWidget *window);

    QList<int> m_keys;
    std::function<void(int)> m_handler;
};

}  // namespace views
