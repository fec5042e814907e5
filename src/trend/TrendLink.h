#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>

class DriveLink;

namespace trend {

class TrendRecorder;

// Ties the recorder to the drive link: the answers the link dispatches and the exchanges it
// loses reach the recorder with the time they happened; the drive's family and version mark
// where a new drive begins.
class TrendLink : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    TrendLink(DriveLink &link, TrendRecorder &recorder, Clock clock = {},
              QObject *parent = nullptr);

    // An answer frame as the recorder reads it: kind and numeric fields (a status answer's
    // version and family hold 0). False for a frame with a field that is not hexadecimal.
    static bool decode(const QByteArray &frame, QByteArray *kind, QList<qint32> *values);

private:
    void onFrame(const QByteArray &frame);

    DriveLink &m_link;
    TrendRecorder &m_recorder;
    Clock m_clock;
    quint64 m_connection = 1;
    QString m_family;
    QString m_version;
};

}  // namespace trend
