#pragma once

#include "TrendPlot.h"
#include "TrendView.h"
#include "WorkWindow.h"

#include <QHash>

class Prompt;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace trend {

class TrendRecorder;

// The "Trend recorder" window: which channels, the time axis (10 s .. 24 h, live or paused),
// scales, cursors, and export as CSV and picture, and continuous logging to a file. It polls
// nothing of its own (the recorder takes its own turns while it records).
class TrendWindow : public WorkWindow
{
    Q_OBJECT
public:
    TrendWindow(TrendRecorder &recorder, Prompt &prompt, QWidget *parent = nullptr);

    void applyCaptions(bool english) override;
    void adaptFamily(const QString &family) override;

    TrendPlot *plot() const { return m_plot; }
    TrendView &view() { return m_view; }
    QList<int> shownChannels() const;
    void setShownChannels(const QList<int> &chans);

    bool exportCsv(bool shownOnly);
    bool exportPng();
    void toggleLog();

    QPushButton *CmdRecord = nullptr;
    QPushButton *CmdLive = nullptr;
    QComboBox *CboSpan = nullptr;
    QPushButton *CmdCsvShown = nullptr;
    QPushButton *CmdCsvAll = nullptr;
    QPushButton *CmdPng = nullptr;
    QPushButton *CmdLog = nullptr;
    QListWidget *LstChannels = nullptr;
    QCheckBox *ChkAuto = nullptr;
    QDoubleSpinBox *TxtFrom = nullptr;
    QDoubleSpinBox *TxtTo = nullptr;
    QLabel *LblHint = nullptr;
    QLabel *LblLog = nullptr;

Q_SIGNALS:
    void shownChannelsChanged(const QList<int> &chans);

private:
    void channelsChanged();
    void scaleChanged();
    void selectedChannelChanged();
    void refreshControls();
    void fillChannelNames();
    void error(const QString &text);

    TrendRecorder &m_recorder;
    Prompt &m_prompt;
    TrendView m_view;
    TrendPlot *m_plot = nullptr;
    QHash<int, Scale> m_scales;
    QTimer *m_redraw = nullptr;
    bool m_dirty = false;
    bool m_english = true;
    bool m_dv730 = false;
    QString m_folder;
};

}  // namespace trend
