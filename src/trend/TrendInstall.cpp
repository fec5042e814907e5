/*
 * Builds the recorder's part of the program around one shared store: the recorder fills it, the
 * link object feeds the recorder from the drive link, and the flight recorder reads it and has
 * spans painted as PNG. The constructor places the trend window hidden in the host's MDI area. It
 * adds a menu, entries in the host's File and Window menus and a note over the title strip, and
 * drives both recorders from the link's ticks. Every caption starts empty, so applyCaptions must
 * run before any menu shows text.
 */
#include "TrendInstall.h"

#include "DriveLink.h"
#include "Prompt.h"
#include "TrendPlot.h"
#include "TrendTexts.h"
#include "TrendWindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

namespace trend {

TrendParts::TrendParts(DriveLink &link, Prompt &prompt, const Host &host)
    : QObject(host.window),
      m_link(link),
      m_prompt(prompt),
      m_host(host),
      m_recorder(m_store),
      m_trendLink(link, m_recorder),
      m_flight(m_recorder)
{
    m_flight.setSettings(FlightSettings::load());
    // The flight recorder gets a span as PNG bytes, painted by trendPng at its default 1000 by
    // 640. The picture holds the given channels from t0 to t1 and the alarm mark.
    m_flight.setPainter([](const TrendStore &store, const QList<int> &chans, qint64 t0, qint64 t1,
                           qint64 mark, bool english) {
        TrendPicture pic;
        pic.chans = chans;
        pic.t0 = t0;
        pic.t1 = t1;
        pic.mark = mark;
        pic.english = english;
        return trendPng(store, pic);
    });

    m_window = new TrendWindow(m_recorder, prompt);
    // addWindow may give no subwindow; when it does, the window starts hidden and is reached
    // through the Show action or the Window menu entry.
    if (QMdiSubWindow *sub = host.addWindow(m_window))
        sub->hide();
    link.addFamilyStep(m_window->familyStep());
    connect(m_window, &TrendWindow::shownChannelsChanged, &m_flight,
            &FlightRecorder::setShownChannels);
    // The connection passes only later changes, so the channels shown now are handed over once
    // here.
    m_flight.setShownChannels(m_window->shownChannels());

    // The menu of its own, beside the others.
    mnuRecorder = host.window->menuBar()->addMenu(QString());
    mnuRecorder->setObjectName(QStringLiteral("mnuRecorder"));
    actShow = mnuRecorder->addAction(QString(), this, [this] { m_host.showWindow(m_window); });
    actRecord = mnuRecorder->addAction(QString());
    actRecord->setCheckable(true);
    // Checking the action starts or stops recording at the current time; the recorder's signal
    // below keeps the check mark in step when recording changes elsewhere.
    connect(actRecord, &QAction::toggled, this,
            [this](bool on) { m_recorder.setRecording(on, QDateTime::currentMSecsSinceEpoch()); });
    connect(&m_recorder, &TrendRecorder::recordingChanged, actRecord, [this](bool on) {
        // While blocked, setChecked emits no toggled, so the recorder's change does not come back
        // into setRecording.
        const QSignalBlocker block(actRecord);
        actRecord->setChecked(on);
    });
    mnuRecorder->addSeparator();
    actFlightSettings = mnuRecorder->addAction(QString(), this, [this] { flightSettings(); });
    actOpenFlight = new QAction(this);
    // Stays disabled until the flight recorder's saved signal first arrives.
    actOpenFlight->setEnabled(false);
    connect(actOpenFlight, &QAction::triggered, this, [this] {
        if (!m_flight.lastFolder().isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_flight.lastFolder()));
    });
    mnuRecorder->addAction(actOpenFlight);
    if (host.fileMenu) {
        const QList<QAction *> items = host.fileMenu->actions();
        // The same action also goes into the File menu, before its last item; in an empty File
        // menu the null target appends it.
        host.fileMenu->insertAction(items.isEmpty() ? nullptr : items.last(), actOpenFlight);
    }
    // The Window menu lists shown windows; while this one is hidden it is offered here.
    m_windowEntry = new QAction(this);
    connect(m_windowEntry, &QAction::triggered, this, [this] { m_host.showWindow(m_window); });
    if (host.windowMenu) {
        connect(host.windowMenu, &QMenu::aboutToShow, this, [this] {
            // Each time the Window menu opens, the entry is added if the window has no subwindow
            // or its subwindow is neither visible nor minimized.
            QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
            if (!sub || (!sub->isVisible() && !sub->isMinimized()))
                m_host.windowMenu->addAction(m_windowEntry);
        });
    }

    // The title strip's note of the last flight record: over the clock for a while, as the strip's
    // other notices are; its tooltip keeps the whole folder.
    m_note = new QLabel(host.titleStrip);
    m_note->setObjectName(QStringLiteral("LblFlightRecord"));
    m_note->setAutoFillBackground(true);
    m_note->setStyleSheet(QStringLiteral("background: #ffd7d7; color: #800000"));
    m_note->hide();
    m_noteTimer.setSingleShot(true);
    // Single shot of 30 s; each new note restarts it, so a note stays 30 s after the latest one.
    m_noteTimer.setInterval(30'000);
    connect(&m_noteTimer, &QTimer::timeout, m_note, &QWidget::hide);
    // A saved record enables the folder action and shows the folder, with the whole folder as
    // tooltip; a failure shows its reason the same way.
    connect(&m_flight, &FlightRecorder::saved, this, [this](const QString &folder) {
        actOpenFlight->setEnabled(true);
        showNote(trendText(TrendText::FlightSaved, m_english).arg(folder), folder);
    });
    connect(&m_flight, &FlightRecorder::failed, this, [this](const QString &reason) {
        showNote(trendText(TrendText::FlightFailed, m_english).arg(reason), reason);
    });
    // One time stamp serves both: the recorder syncs its log with it and the flight recorder runs
    // its own tick.
    connect(&link, &DriveLink::ticked, this, [this] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        m_recorder.tick(now);
        m_flight.tick(now);
    });
}

TrendParts::~TrendParts()
{
    m_recorder.stopLog();
}

void TrendParts::applyCaptions(bool english)
{
    m_english = english;
    m_flight.setEnglish(english);
    m_window->applyCaptions(english);
    mnuRecorder->setTitle(trendText(TrendText::MenuRecorder, english));
    actShow->setText(trendText(TrendText::MenuShow, english));
    actRecord->setText(trendText(TrendText::MenuRecord, english));
    actFlightSettings->setText(trendText(TrendText::MenuFlightSettings, english));
    actOpenFlight->setText(trendText(TrendText::MenuOpenFlightFolder, english));
    m_windowEntry->setText(trendText(TrendText::WindowTitle, english));
}

void TrendParts::showNote(const QString &text, const QString &tip)
{
    QWidget *strip = m_note->parentWidget();
    if (!strip)
        return;
    const QWidget *clock = strip->findChild<QWidget *>(QStringLiteral("LblDateTime"));
    // The note takes the clock label's place and font; without a clock it covers the strip's top
    // 18 px across its full width.
    m_note->setGeometry(clock ? clock->geometry() : QRect(0, 0, strip->width(), 18));
    m_note->setFont(clock ? clock->font() : strip->font());
    // The folder's own name is what tells records apart: the start of the path gives way.
    m_note->setText(m_note->fontMetrics().elidedText(text, Qt::ElideMiddle, m_note->width() - 4));
    m_note->setToolTip(tip);
    m_note->show();
    m_note->raise();
    m_noteTimer.start();
}

void TrendParts::flightSettings()
{
    // Works on a copy, so a cancelled dialog leaves the flight recorder and the saved settings as
    // they were.
    FlightSettings s = m_flight.settings();
    QDialog dialog(m_host.window);
    dialog.setWindowTitle(trendText(TrendText::FlightTitle, m_english));
    auto *on = new QCheckBox(trendText(TrendText::FlightOn, m_english), &dialog);
    on->setChecked(s.on);
    auto *pre = new QSpinBox(&dialog);
    // Pre time runs from 1 s to one day (86400 s), post time from 0 to one hour.
    pre->setRange(1, 24 * 3600);
    pre->setValue(s.preSeconds);
    auto *post = new QSpinBox(&dialog);
    post->setRange(0, 3600);
    post->setValue(s.postSeconds);
    auto *folder = new QLineEdit(s.folderOrDefault(), &dialog);
    folder->setMinimumWidth(360);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *form = new QFormLayout(&dialog);
    form->addRow(on);
    form->addRow(trendText(TrendText::FlightPreTime, m_english), pre);
    form->addRow(trendText(TrendText::FlightPostTime, m_english), post);
    form->addRow(trendText(TrendText::FlightFolder, m_english), folder);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    s.on = on->isChecked();
    s.preSeconds = pre->value();
    s.postSeconds = post->value();
    // An unchanged default path with no folder set stays empty, so the setting keeps following the
    // default; anything else is stored trimmed. Example: with no folder and default D, accepting D
    // stores an empty folder, while typing E stores E.
    s.folder = folder->text().trimmed() == s.folderOrDefault() && s.folder.isEmpty()
                   ? QString()
                   : folder->text().trimmed();
    s.save();
    m_flight.setSettings(s);
}

}  // namespace trend
