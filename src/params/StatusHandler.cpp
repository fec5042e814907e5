/*
 * Decodes each "S" answer that the link routes to OnStatus and spreads it out. The status word,
 * motor code and full-scale values go into the shared globals. Signals carry the word, the point
 * value, the model name and three lamp fields to whatever is connected.
 */
#include "StatusHandler.h"

#include "AppGlobals.h"
#include "DriveLink.h"

StatusHandler::StatusHandler(AppGlobals &g, DriveLink &link, QObject *parent)
    : QObject(parent), m_g(g)
{
    link.setHandler(QStringLiteral("S"), [this](const DriveAnswer &a) { OnStatus(a); });
}

void StatusHandler::OnStatus(const DriveAnswer &answer)
{
    const StatusReport s = decodeStatus(answer);
    m_g.StatusWord = s.word;
    Q_EMIT statusFlags(m_g.StatusWord);
    Q_EMIT pointValue(s.point);

    // The drive clears the busy bit once the acknowledged parameters are stored.
    if ((s.word & StatusReport::kEepromBusyBit) == 0 && m_g.EepWriteState == 2) {
        // The notice is hidden only when the busy bit is clear and the write state is 2. Any other
        // state leaves both the notice and the state as they are.
        Q_EMIT eepromNotice(false);
        m_g.EepWriteState = 0;
    }

    if (s.model) {
        m_g.MotorCode = s.model->code;
        Q_EMIT motorModel(s.model->name);
    }

    Q_EMIT panelLamps(s.lamps[0], s.lamps[1], s.lamps[2]);

    // An answer without full-scale values keeps the previous ones.
    if (s.torqueFullScale)
        m_g.TorqueFullScale = *s.torqueFullScale;
    if (s.speedFullScale)
        m_g.SpeedFullScale = *s.speedFullScale;
}
