#pragma once

#include <QColor>
#include <QWidget>
#include <array>

#include "OperatorTexts.h"
#include "WorkWindow.h"

struct AppGlobals;
class DriveLink;
class Prompt;
class QLabel;

// How the title bar's indicators look for a status word and blink phase.
struct IndicatorLook
{
    QColor svonBack, svonText;   // LblSVON
    QColor redRim, redFill;      // ShpRed
    QColor greenRim, greenFill;  // ShpGreen
    bool operator==(const IndicatorLook &) const = default;
};
IndicatorLook indicatorLook(quint32 statusWord, int blinkCnt);

// A round lamp with a rim and a fill colour.
class Shape : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setColors(const QColor &rim, const QColor &fill);
    QColor rim() const { return m_rim; }
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_rim = Qt::black;
    QColor m_fill = Qt::black;
};

// The link's face: drive identity, servo and alarm lamps, clock, and in maintenance mode the
// traces of the last frames sent and received. Clock and lamps follow the link's 100 ms tick.
class TitleBar : public WorkWindow
{
    Q_OBJECT
public:
    TitleBar(AppGlobals &g, DriveLink &link, Prompt &prompt, QWidget *parent = nullptr);

    void setMaintenanceView(bool on) override;
    void applyCaptions(bool english) override;
    // The third trace line, written by the waveform monitor after a record rotates.
    void setDiagnosticText(const QString &text);
    // The jog the last status answer reports: +1 forward, -1 reverse, 0 none.
    void showJog(int direction);
    // The drive refused the jog stop: said over the clock until a stop is accepted or
    // kRefusalTicks ticks have passed.
    void showStopRefused(bool refused);
    static constexpr int kRefusalTicks = 100;
    // What the strip over the clock says now (empty: the clock shows).
    QString stripText() const;

    QLabel *Label1 = nullptr;  // "Soft"
    QLabel *Lblsoft2 = nullptr;
    QLabel *Lblsoft1 = nullptr;
    QLabel *Label6 = nullptr;  // "Hard"
    QLabel *LblMSEL = nullptr;
    QLabel *LblROMV = nullptr;
    QLabel *Label2 = nullptr;  // "RUN"
    QLabel *LblSVON = nullptr;
    QLabel *Label3 = nullptr;  // "ALM"
    Shape *ShpRed = nullptr;
    Shape *ShpGreen = nullptr;
    QLabel *LblDateTime = nullptr;
    // Over the clock while no port is open ("No port") or the device is gone ("Link down").
    QLabel *LblLink = nullptr;
    // Over the clock while a jog runs, or after the drive refused a stop.
    QLabel *LblJog = nullptr;
    // Frame sent, frame received, and a free line the waveform transfer writes.
    std::array<QLabel *, 3> LblMon{};

private:
    void updateIndicators();
    void updateClock();
    void showLinkDown(bool down);
    void updateStrip();
    void setIdentityStale(bool stale);

    AppGlobals &m_g;
    DriveLink &m_link;
    Prompt &m_prompt;
    bool m_versionShown = false;
    int m_jog = 0;
    int m_refusedTicks = 0;  // ticks left to show a refused stop; 0: none
};
