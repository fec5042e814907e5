#pragma once

#include <QObject>

struct AppGlobals;
class DriveLink;
class QMenuBar;
class QPushButton;
class TitleBar;

// The Stop action: a button on the main window's menu bar and one key that works in every
// window of the program, also while one of its dialogs is open (a message, a file dialog, the
// capture wait). It sends JOGOFF as the next request, without asking; a refusal is shown on
// the title bar.
class StopControl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kKey = Qt::Key_F12;

    StopControl(AppGlobals &g, DriveLink &link, QMenuBar *menuBar, TitleBar *titleBar,
                QObject *parent = nullptr);

    void applyCaptions(bool english);
    QPushButton *button() const { return m_button; }

    // Puts JOGOFF in the outgoing slot and sends it at once when the line is free.
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onAnswer(const QByteArray &frame);

    AppGlobals &m_g;
    DriveLink &m_link;
    TitleBar *m_titleBar;
    QPushButton *m_button = nullptr;
    // A stop given while the link-failure message was open: its answer (Retry or Cancel)
    // replaces the outgoing slot, so the stop is queued again once it is answered.
    bool m_stopAfterFailure = false;
};
