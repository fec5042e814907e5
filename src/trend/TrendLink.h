#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>

class DriveLink;

namespace trend {

class TrendRecorder;

// Ties the recorder to the drive link: the recorder takes its turns in the polling cycle, the
// answers the link dispatches and the exchanges it loses reach it with the time they happened,
// and the drive on the line marks where another connection begins. Destroyed, it gives the turns
// back.
class TrendLink : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    TrendLink(DriveLink &link, TrendRecorder &recorder, Clock clock = {},
              QObject *parent = nullptr);

    ~TrendLink() override;

private:
    void noteDrive();

    DriveLink &m_link;
    TrendRecorder &m_recorder;
    Clock m_clock;
};

}  // namespace trend
