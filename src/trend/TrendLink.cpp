#include "TrendLink.h"

#include "DriveLink.h"
#include "TrendRecorder.h"

#include <QDateTime>

namespace trend {

TrendLink::TrendLink(DriveLink &link, TrendRecorder &recorder, Clock clock, QObject *parent)
    : QObject(parent), m_link(link), m_recorder(recorder), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    link.setRecorderTurn([this] { return m_recorder.nextTurn(); });
    connect(&link, &DriveLink::answerDispatched, this, [this](const DriveAnswer &a) {
        const qint64 now = m_clock();
        QList<qint32> values(a.fields.begin(), a.fields.begin() + a.fieldCount);
        if (a.hasTexts) {
            // The version and family texts take no value's place.
            for (int i : {9, 10}) {
                if (i < values.size())
                    values[i] = 0;
            }
        }
        m_recorder.takeAnswer(a.kind, values, now);
    });
    connect(&link, &DriveLink::exchangeLost, this,
            [this](const QByteArray &command) { m_recorder.takeLost(command, m_clock()); });
    connect(&link.drive(), &DriveOnLine::connectionChanged, this, &TrendLink::noteDrive);
    connect(&link, &DriveLink::softwareInfo, this, &TrendLink::noteDrive);
    noteDrive();
}

TrendLink::~TrendLink()
{
    m_link.setRecorderTurn({});
}

void TrendLink::noteDrive()
{
    // Until a status answer names the drive on a new connection, it is taken as the one before:
    // if it is another, its first status answer says so and breaks the traces then.
    const DriveOnLine &d = m_link.drive();
    const bool named = d.identified();
    m_recorder.setDrive(d.connection(), named ? d.familyText() : m_recorder.family(),
                        named ? d.version() : m_recorder.version(), m_clock());
}

}  // namespace trend
