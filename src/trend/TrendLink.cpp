#include "TrendLink.h"

#include "DriveLink.h"
#include "Framing.h"
#include "Numbers.h"
#include "TrendRecorder.h"

#include <QDateTime>

namespace trend {

TrendLink::TrendLink(DriveLink &link, TrendRecorder &recorder, Clock clock, QObject *parent)
    : QObject(parent), m_link(link), m_recorder(recorder), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    connect(&link, &DriveLink::frameReceived, this, &TrendLink::onFrame);
    connect(&link, &DriveLink::exchangeLost, this,
            [this](const QByteArray &command) { m_recorder.takeLost(command, m_clock()); });
    // The drive on the line may have changed: a new port, a restart after a time-out.
    auto newConnection = [this] {
        ++m_connection;
        m_recorder.setDrive(m_connection, m_family, m_version, m_clock());
    };
    connect(&link, &DriveLink::portStateChanged, this, newConnection);
    connect(&link, &DriveLink::timedOut, this, newConnection);
    connect(&link, &DriveLink::softwareInfo, this,
            [this](const QString &version, const QString &family) {
                m_family = family;
                m_version = version;
                m_recorder.setDrive(m_connection, family, version, m_clock());
            });
}

bool TrendLink::decode(const QByteArray &frame, QByteArray *kind, QList<qint32> *values)
{
    const framing::Answer a = framing::parseAnswer(frame);
    *kind = a.kind;
    values->clear();
    const bool status = a.kind == "S";
    for (qsizetype i = 0; i < a.fields.size(); ++i) {
        if (status && (i == 9 || i == 10)) {
            values->append(0);
            continue;
        }
        for (char c : a.fields[i]) {
            if (!QByteArrayView("0123456789ABCDEFabcdef").contains(c))
                return false;
        }
        values->append(num::HexToLng(a.fields[i]));
    }
    return true;
}

void TrendLink::onFrame(const QByteArray &frame)
{
    QByteArray kind;
    QList<qint32> values;
    const qint64 now = m_clock();
    if (decode(frame, &kind, &values))
        m_recorder.takeAnswer(kind, values, now);
}

}  // namespace trend
