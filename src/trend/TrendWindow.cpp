/*
 * Builds the recorder's window: a button bar, a checkable channel list with scale controls, the
 * plot, and labels for the log path and the key hint. The window holds the TrendView the plot
 * draws from, passes record, live and span changes on to the recorder or the view, and rebuilds
 * its controls from both in refreshControls whenever either reports a change. Checked channels
 * decide what the plot draws and whether the recorder asks for the I/O word; per-channel scales
 * are kept in m_scales and handed to the plot whole. Exports and logging prompt for a file and
 * remember its folder for the next prompt.
 */
#include "TrendWindow.h"

#include "FileIo.h"
#include "Prompt.h"
#include "TrendCsv.h"
#include "TrendRecorder.h"
#include "TrendTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace trend {

namespace {

// The span choices, 10 s to 24 h, lie within TrendView's kMinSpan and kMaxSpan, so every entry
// survives setSpan's clamp.
const qint64 kSpans[] = {10'000,    30'000,     60'000,     300'000,    600'000,   1'800'000,
                         3'600'000, 10'800'000, 21'600'000, 43'200'000, 86'400'000};

// Names a span in its largest whole unit, truncating: 90,000 ms gives 1 min and 5,400,000 ms gives
// 1 h.
QString spanName(qint64 ms)
{
    if (ms < 60'000)
        return QStringLiteral("%1 s").arg(ms / 1000);
    if (ms < 3'600'000)
        return QStringLiteral("%1 min").arg(ms / 60'000);
    return QStringLiteral("%1 h").arg(ms / 3'600'000);
}

}  // namespace

TrendWindow::TrendWindow(TrendRecorder &recorder, Prompt &prompt, QWidget *parent)
    : WorkWindow(QString(), parent), m_recorder(recorder), m_prompt(prompt)
{
    setObjectName(QStringLiteral("TrendWindow"));
    // The plot receives the store and m_view; the handlers below change m_view and then ask the
    // plot to update.
    m_plot = new TrendPlot(recorder.store(), m_view, this);
    CmdRecord = new QPushButton(this);
    CmdRecord->setCheckable(true);
    CmdLive = new QPushButton(this);
    CmdLive->setCheckable(true);
    CboSpan = new QComboBox(this);
    for (qint64 s : kSpans)
        CboSpan->addItem(spanName(s), s);
    CmdCsvShown = new QPushButton(this);
    CmdCsvAll = new QPushButton(this);
    CmdPng = new QPushButton(this);
    CmdLog = new QPushButton(this);
    LstChannels = new QListWidget(this);
    LstChannels->setFixedWidth(170);
    // Each row keeps its channel index in UserRole, and rows are mapped back through that data,
    // not by row number.
    for (int i = 0; i < channels().size(); ++i) {
        auto *item = new QListWidgetItem(LstChannels);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, i);
    }
    ChkAuto = new QCheckBox(this);
    ChkAuto->setChecked(true);
    TxtFrom = new QDoubleSpinBox(this);
    TxtTo = new QDoubleSpinBox(this);
    for (QDoubleSpinBox *box : {TxtFrom, TxtTo}) {
        // The range is that of qint32, so any column value can be entered as a fixed scale limit.
        box->setRange(-2147483648.0, 2147483647.0);
        box->setDecimals(0);
    }
    TxtTo->setValue(100);
    LblHint = new QLabel(this);
    LblLog = new QLabel(this);

    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{CmdRecord, CmdLive, CboSpan})
        bar->addWidget(w);
    bar->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{CmdCsvShown, CmdCsvAll, CmdPng, CmdLog})
        bar->addWidget(w);
    auto *side = new QVBoxLayout;
    side->addWidget(LstChannels, 1);
    side->addWidget(ChkAuto);
    auto *range = new QHBoxLayout;
    range->addWidget(TxtFrom);
    range->addWidget(TxtTo);
    side->addLayout(range);
    auto *middle = new QHBoxLayout;
    middle->addLayout(side);
    middle->addWidget(m_plot, 1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addLayout(bar);
    all->addLayout(middle, 1);
    all->addWidget(LblLog);
    all->addWidget(LblHint);
    resize(900, 560);

    // Starts with the default channels checked; this runs channelsChanged, which also tells the
    // recorder whether the I/O word is wanted.
    setShownChannels([] {
        QList<int> chans;
        for (const QString &key : defaultChannelKeys())
            chans.append(channelIndex(key));
        return chans;
    }());
    // Index 2 is the 60 s entry, the same as TrendView's initial span.
    CboSpan->setCurrentIndex(2);

    // refreshControls, run on recordingChanged, sets the button back from recording() with its
    // signals blocked, so that reset does not call setRecording again.
    connect(CmdRecord, &QPushButton::toggled, this,
            [this](bool on) { m_recorder.setRecording(on, QDateTime::currentMSecsSinceEpoch()); });
    connect(&m_recorder, &TrendRecorder::recordingChanged, this, [this] { refreshControls(); });
    // Going live puts the right edge back on the newest sample; pausing freezes it where it is
    // through pause(newest).
    connect(CmdLive, &QPushButton::clicked, this, [this](bool on) {
        if (on)
            m_view.goLive();
        else
            m_view.pause(m_plot->newest());
        refreshControls();
        m_plot->update();
    });
    // activated fires only on a user's choice, not on setCurrentIndex from refreshControls, so
    // resyncing the box does not feed back into the view.
    connect(CboSpan, &QComboBox::activated, this, [this](int i) {
        m_view.setSpan(CboSpan->itemData(i).toLongLong());
        m_plot->update();
    });
    connect(CmdCsvShown, &QPushButton::clicked, this, [this] { exportCsv(true); });
    connect(CmdCsvAll, &QPushButton::clicked, this, [this] { exportCsv(false); });
    connect(CmdPng, &QPushButton::clicked, this, [this] { exportPng(); });
    connect(CmdLog, &QPushButton::clicked, this, [this] { toggleLog(); });
    connect(LstChannels, &QListWidget::itemChanged, this, [this] { channelsChanged(); });
    connect(LstChannels, &QListWidget::currentRowChanged, this,
            [this] { selectedChannelChanged(); });
    connect(ChkAuto, &QCheckBox::toggled, this, [this] { scaleChanged(); });
    connect(TxtFrom, &QDoubleSpinBox::valueChanged, this, [this] { scaleChanged(); });
    connect(TxtTo, &QDoubleSpinBox::valueChanged, this, [this] { scaleChanged(); });
    connect(m_plot, &TrendPlot::viewChanged, this, [this] { refreshControls(); });
    connect(&m_recorder, &TrendRecorder::logFailed, this,
            [this](const QString &path, const QString &reason) {
                refreshControls();
                error(trendText(TrendText::LogFailed, m_english).arg(path, reason));
            });
    // New samples are drawn a few times a second, and only while the window shows.
    connect(&m_recorder, &TrendRecorder::sampled, this, [this] { m_dirty = true; });
    m_redraw = new QTimer(this);
    m_redraw->setInterval(200);
    connect(m_redraw, &QTimer::timeout, this, [this] {
        if (m_dirty && m_view.live && isVisible())
            m_plot->update();
        m_dirty = false;
    });
    m_redraw->start();
    applyCaptions(true);
}

void TrendWindow::applyCaptions(bool english)
{
    // Set first because fillChannelNames and refreshControls read m_english.
    m_english = english;
    setWindowTitle(trendText(TrendText::WindowTitle, english));
    CmdRecord->setText(trendText(TrendText::Record, english));
    CmdCsvShown->setText(trendText(TrendText::ExportShownCsv, english));
    CmdCsvAll->setText(trendText(TrendText::ExportAllCsv, english));
    CmdPng->setText(trendText(TrendText::ExportPng, english));
    ChkAuto->setText(trendText(TrendText::AutoScale, english));
    TxtFrom->setPrefix(trendText(TrendText::ScaleFrom, english) + u' ');
    TxtTo->setPrefix(trendText(TrendText::ScaleTo, english) + u' ');
    LblHint->setText(trendText(TrendText::Hint, english));
    fillChannelNames();
    m_plot->setEnglish(english);
    refreshControls();
}

void TrendWindow::adaptFamily(const QString &family)
{
    // One family string switches the channel titles; any other family gets the default titles.
    m_dv730 = family == QLatin1String("DV730");
    fillChannelNames();
}

void TrendWindow::fillChannelNames()
{
    // Blocked because setText emits itemChanged, which would otherwise run channelsChanged once
    // per row.
    const QSignalBlocker block(LstChannels);
    for (int row = 0; row < LstChannels->count(); ++row) {
        QListWidgetItem *item = LstChannels->item(row);
        const Channel &c = channels().at(item->data(Qt::UserRole).toInt());
        item->setText(channelTitle(c, m_english, m_dv730));
    }
}

QList<int> TrendWindow::shownChannels() const
{
    return m_plot->shownChannels();
}

void TrendWindow::setShownChannels(const QList<int> &chans)
{
    {
        // Check states are set with signals blocked, and channelsChanged then runs once for the
        // whole list.
        const QSignalBlocker block(LstChannels);
        for (int row = 0; row < LstChannels->count(); ++row) {
            QListWidgetItem *item = LstChannels->item(row);
            item->setCheckState(chans.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                 : Qt::Unchecked);
        }
    }
    channelsChanged();
}

void TrendWindow::channelsChanged()
{
    QList<int> chans;
    bool io = false;
    for (int row = 0; row < LstChannels->count(); ++row) {
        QListWidgetItem *item = LstChannels->item(row);
        if (item->checkState() == Qt::Checked) {
            const int ch = item->data(Qt::UserRole).toInt();
            chans.append(ch);
            // Any checked I/O channel makes the recorder alternate its turns with the I/O word;
            // with none checked it asks only for the values.
            io = io || channels().at(ch).source == Source::Io;
        }
    }
    m_recorder.setIoWanted(io);
    m_plot->setChannels(chans);
    // Emitted on every call, including the one from setShownChannels.
    Q_EMIT shownChannelsChanged(chans);
}

void TrendWindow::selectedChannelChanged()
{
    QListWidgetItem *item = LstChannels->currentItem();
    // With no current row ch is -1; m_scales.value then gives a default Scale, and numeric is
    // false, so the controls are disabled.
    const int ch = item ? item->data(Qt::UserRole).toInt() : -1;
    const bool numeric = ch >= 0 && !channels().at(ch).isFlag();
    const Scale s = m_scales.value(ch);
    // Blocked so that filling the controls from the stored scale does not run scaleChanged and
    // write it straight back.
    const QSignalBlocker b1(ChkAuto), b2(TxtFrom), b3(TxtTo);
    ChkAuto->setChecked(!s.fixed);
    TxtFrom->setValue(s.lo);
    TxtTo->setValue(s.hi);
    ChkAuto->setEnabled(numeric);
    // The limits are editable only for a numeric channel with a fixed scale; flags span only 0 and
    // 1.
    TxtFrom->setEnabled(numeric && s.fixed);
    TxtTo->setEnabled(numeric && s.fixed);
}

void TrendWindow::scaleChanged()
{
    QListWidgetItem *item = LstChannels->currentItem();
    if (!item)
        return;
    const int ch = item->data(Qt::UserRole).toInt();
    // operator[] creates the channel's entry on its first change, so only channels the user
    // touched have a stored scale.
    Scale &s = m_scales[ch];
    s.fixed = !ChkAuto->isChecked();
    s.lo = TxtFrom->value();
    s.hi = TxtTo->value();
    TxtFrom->setEnabled(s.fixed);
    TxtTo->setEnabled(s.fixed);
    m_plot->setScales(m_scales);
}

void TrendWindow::refreshControls()
{
    {
        // Blocked so that syncing the button to recording() does not emit toggled and call
        // setRecording again.
        const QSignalBlocker block(CmdRecord);
        CmdRecord->setChecked(m_recorder.recording());
    }
    CmdLive->setChecked(m_view.live);
    CmdLive->setText(trendText(m_view.live ? TrendText::Live : TrendText::Paused, m_english));
    // Selects the entry whose data equals the view's span; a span reached by zooming may match
    // none of them.
    for (int i = 0; i < CboSpan->count(); ++i) {
        if (CboSpan->itemData(i).toLongLong() == m_view.span)
            CboSpan->setCurrentIndex(i);
    }
    if (CboSpan->itemData(CboSpan->currentIndex()).toLongLong() != m_view.span)
        CboSpan->setEditText(spanName(m_view.span));
    CmdLog->setText(
        trendText(m_recorder.log() ? TrendText::LogStop : TrendText::LogToFile, m_english));
    // Shows the log's current path, or clears the label when no log runs.
    LblLog->setText(m_recorder.log() ? m_recorder.log()->currentPath() : QString());
}

void TrendWindow::error(const QString &text)
{
    m_prompt.message(text, trendText(TrendText::SaveTitle, m_english), Prompt::Buttons::Ok,
                     Prompt::Icon::Critical);
}

bool TrendWindow::exportCsv(bool shownOnly)
{
    const QString name =
        m_prompt.saveFileName(m_folder, trendText(TrendText::CsvFilter, m_english));
    // An empty name ends the export with false and no message.
    if (name.isEmpty())
        return false;
    m_folder = QFileInfo(name).path();
    // The picture fixes the channels and, for the shown span, its t0 to t1; the full export passes
    // the whole qint64 range so every sample falls inside it.
    const TrendPicture pic = m_plot->picture();
    QString why;
    const bool ok =
        shownOnly ? writeCsv(name, m_recorder.store(), pic.chans, m_english, pic.t0, pic.t1, &why)
                  : writeCsv(name, m_recorder.store(), pic.chans, m_english,
                             std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                             &why);
    if (!ok)
        error(trendText(TrendText::SaveFailed, m_english).arg(name, why));
    return ok;
}

bool TrendWindow::exportPng()
{
    const QString name =
        m_prompt.saveFileName(m_folder, trendText(TrendText::PngFilter, m_english));
    if (name.isEmpty())
        return false;
    m_folder = QFileInfo(name).path();
    QString why;
    // The image is at least 800 by 400 even when the plot is smaller on screen.
    const QSize size = m_plot->size().expandedTo(QSize(800, 400));
    if (fileio::writeAtomically(name, trendPng(m_recorder.store(), m_plot->picture(), size), &why))
        return true;
    error(trendText(TrendText::SaveFailed, m_english).arg(name, why));
    return false;
}

void TrendWindow::toggleLog()
{
    // With a log running the button stops it; otherwise it prompts for a file to start one.
    if (m_recorder.log()) {
        m_recorder.stopLog();
        refreshControls();
        return;
    }
    const QString name =
        m_prompt.saveFileName(m_folder, trendText(TrendText::CsvFilter, m_english));
    if (name.isEmpty())
        return;
    m_folder = QFileInfo(name).path();
    QString why;
    // The new log takes the channels shown at this moment and passes to the recorder's ownership;
    // a refused start is reported with its reason.
    if (!m_recorder.startLog(std::make_unique<CsvLog>(name, shownChannels(), m_english),
                             QDateTime::currentMSecsSinceEpoch(), &why))
        error(trendText(TrendText::SaveFailed, m_english).arg(name, why));
    refreshControls();
}

}  // namespace trend
