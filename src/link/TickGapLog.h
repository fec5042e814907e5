#pragma once

#include <QElapsedTimer>
#include <QObject>

class DriveLink;

// Logs to standard error how long the event loop kept the link's 100 ms tick waiting: the longest
// gap between ticks over each 50 ticks. Unattended runs use it to see a stalled loop.
class TickGapLog : public QObject
{
    Q_OBJECT
public:
    explicit TickGapLog(DriveLink &link, QObject *parent = nullptr);

private:
    void onTick();

    QElapsedTimer m_clock;
    qint64 m_lastTickNs = -1;
    qint64 m_maxGapNs = 0;
    int m_ticks = 0;
};
