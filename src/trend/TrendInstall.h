/*
 * Declares the recorder part a main window owns. It holds the store and the objects that fill and
 * read it, and reaches the main window only through the Host fields. Its actions and menu are
 * public fields, filled in by the constructor.
 */
#pragma once

#include "FlightRecorder.h"
#include "TrendLink.h"
#include "TrendRecorder.h"
#include "TrendStore.h"

#include <QObject>
#include <QTimer>
#include <functional>

class DriveLink;
class Prompt;
class QAction;
class QLabel;
class QMainWindow;
class QMdiSubWindow;
class QMenu;
class WorkWindow;

namespace trend {

class TrendWindow;

// The recorder in the program: store, recorder, flight recorder, the window, its menu and the
// title strip's note. The main window is reached through the few calls below only.
class TrendParts : public QObject
{
    Q_OBJECT
public:
    // None of these pointers is owned. A null fileMenu or windowMenu leaves that menu untouched,
    // and a null titleStrip leaves the note without a parent, so it is never shown.
    struct Host
    {
        QMainWindow *window = nullptr;
        QMenu *fileMenu = nullptr;
        QMenu *windowMenu = nullptr;
        QWidget *titleStrip = nullptr;
        std::function<QMdiSubWindow *(WorkWindow *)> addWindow;
        std::function<void(QWidget *)> showWindow;
    };
    TrendParts(DriveLink &link, Prompt &prompt, const Host &host);
    ~TrendParts() override;

    void applyCaptions(bool english);

    TrendStore &store() { return m_store; }
    TrendRecorder &recorder() { return m_recorder; }
    FlightRecorder &flight() { return m_flight; }
    TrendWindow *window() const { return m_window; }
    QLabel *note() const { return m_note; }
    QAction *actRecord = nullptr;
    QAction *actShow = nullptr;
    QAction *actFlightSettings = nullptr;
    QAction *actOpenFlight = nullptr;
    QMenu *mnuRecorder = nullptr;

private:
    void flightSettings();
    void showNote(const QString &text, const QString &tip);

    DriveLink &m_link;
    Prompt &m_prompt;
    Host m_host;
    // Declaration order is construction order: the recorder takes the store, and the link object
    // and flight recorder take the recorder, so these four must stay in this order.
    TrendStore m_store;
    TrendRecorder m_recorder;
    TrendLink m_trendLink;
    FlightRecorder m_flight;
    TrendWindow *m_window = nullptr;
    QLabel *m_note = nullptr;
    QTimer m_noteTimer;
    QAction *m_windowEntry = nullptr;
    bool m_english = true;
};

}  // namespace trend
