#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

// Decoding behind the command panel: lamps from the status answer, the monitor value texts and
// the monitor list. No widgets here.
namespace panel {

constexpr int kPairs = 6;       // ON/OFF pairs with lamps; only 0 and 1 have buttons
constexpr int kJogButtons = 5;  // CmdJOG(0..4)
constexpr int kMonitorItems = 17;

// Bare commands of the buttons.
QString onCommand(int i);   // CmdON(0..1)
QString offCommand(int i);  // CmdOFF(0..1)
QString jogCommand(int i);  // CmdJOG(0..4)

// Lit lamps: LblON(0..7) and LblOFF(0..6). Pairs 0..5 light either their ON or their OFF lamp;
// the jog group lights exactly one of LblON(6) (forward), LblON(7) (reverse), LblOFF(6) (stop).
struct Lamps
{
    std::array<bool, 8> on{};
    std::array<bool, 7> off{};
};
// f4, f5, f6: fields 4, 5 and 6 of the status answer.
Lamps panelLamps(qint32 f4, qint32 f5, qint32 f6);

// The jog the status answer reports (field 4): +1 forward, -1 reverse, 0 none.
int jogDirection(qint32 f4);

// The monitor value as LblMON shows it (hex for items 14 and 16) and its remainder modulo 8000,
// always 0..7999.
struct MonTexts
{
    QString value;
    QString remainder;
};
MonTexts monTexts(qint32 item, qint32 value);
qint32 remainder8000(qint32 value);

// The monitor list as captioned, and the texts the family puts at entries 3 and 16 (null for
// other entries or families).
QStringList monitorItems(bool english);
QString familyMonitorItem(int index, const QString &family, bool english);

}  // namespace panel
