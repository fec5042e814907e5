#include "StatusHandler.h"

#include "AppGlobals.h"
#include "DriveLink.h"

namespace {

constexpr quint32 kEepromBusyBit = 1u << 29;

// A full-scale value is a divisor of the waveform scaling: only a positive 16-bit count is
// taken, anything else keeps the previous value.
void takeFullScale(qint16 &target, qint32 field)
{
    if (field > 0 && field <= 32767)
        target = static_cast<qint16>(field);
}

}  // namespace

std::optional<MotorModel> motorModelOf(qint32 raw)
{
    static const char *const kDV410Names[] = {"MQM-10-A01", "MQM-20-B01", "MQM-20-B02",
                                              "MQM-20-B03", "MQM-20-B04"};
    if (raw >= 0 && raw <= 24)
        return MotorModel{QString::fromLatin1(kDV410Names[raw / 5]), raw / 5};
    if (raw == 256)
        return MotorModel{QStringLiteral("DV-730-4"), 10};
    if (raw == 257)
        return MotorModel{QStringLiteral("DV-730-6"), 11};
    return std::nullopt;
}

StatusHandler::StatusHandler(AppGlobals &g, DriveLink &link, QObject *parent)
    : QObject(parent), m_g(g)
{
    link.setHandler(QStringLiteral("S"), [this] { OnStatus(); });
}

void StatusHandler::OnStatus()
{
    const auto &dt = m_g.RecvDt;
    m_g.StatusWord = static_cast<quint32>(dt[0]);
    Q_EMIT statusFlags(m_g.StatusWord);
    Q_EMIT pointValue(dt[1]);

    // The drive clears the busy bit once the acknowledged parameters are stored.
    if ((m_g.StatusWord & kEepromBusyBit) == 0 && m_g.EepWriteState == 2) {
        Q_EMIT eepromNotice(false);
        m_g.EepWriteState = 0;
    }

    if (const auto model = motorModelOf(dt[2])) {
        m_g.MotorCode = model->code;
        Q_EMIT motorModel(model->name);
    }

    Q_EMIT panelLamps(dt[4], dt[5], dt[6]);

    takeFullScale(m_g.TorqueFullScale, dt[7]);
    takeFullScale(m_g.SpeedFullScale, dt[8]);
}
