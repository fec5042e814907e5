/*
 * Parses one operator line into an action on the simulated drive or the host, and returns a text
 * reply for each line. The first word picks the command case-insensitively, and the other words
 * are checked for count and range before anything is changed. A wrong form gets a usage line and
 * changes nothing. The commands unplug, plug and stats need a host and answer with a message when
 * there is none. status and silent call the host's syncClock first when a host exists.
 */
#include "SimConsole.h"

#include "PtyHost.h"
#include "SimDrive.h"

#include <QStringList>
#include <algorithm>

SimConsole::SimConsole(SimDrive &drive, PtyHost *host, QObject *parent)
    : QObject(parent), m_drive(drive), m_host(host)
{
}

QString SimConsole::helpText()
{
    // Kept in step with the commands handled in execute, including their ranges.
    return QStringLiteral(
        "Commands (one per line):\n"
        "  family DV410|DV730     another drive on the line (motion state starts afresh)\n"
        "  alarm raise BIT        raise alarm bit 0..15 (servo goes off, history records it)\n"
        "  alarm clear [BIT]      clear one alarm bit, or all (a power cycle)\n"
        "  input ROW on|off       set input row 0..12 active or not (0 servo on, 1 forward\n"
        "                         limit, 2 reverse limit, 3 alarm reset, 5 +jog, 6 -jog)\n"
        "  inputs HEX             set all input rows at once (bit i = row i active)\n"
        "  silent MS              answer nothing for MS milliseconds\n"
        "  drop N [PREFIX]        lose the next N answers (with PREFIX: the answers to the\n"
        "                         next N requests that start with it, e.g. W;01)\n"
        "  eeprom hold|release    keep status bit 29 (storing) set, or let it go\n"
        "  inject TEXT            send the frame STX \"99;\" TEXT ETX at once, unasked (a late\n"
        "                         or stray answer; TEXT is printable ASCII)\n"
        "  unplug                 close the device (the link path goes away)\n"
        "  plug                   a new device, the link pointed at it again\n"
        "  status                 print the drive's state\n"
        "  stats                  print turnaround statistics\n"
        "  stats reset            start a new measuring window\n"
        "  quit                   end the simulator");
}

QString SimConsole::execute(const QString &line)
{
    // simplified collapses runs of blanks, so the words split cleanly; a blank line gets "?".
    const QStringList w = line.simplified().split(u' ', Qt::SkipEmptyParts);
    if (w.isEmpty())
        return QStringLiteral("?");
    const QString cmd = w[0].toLower();
    // Parses word i in the given base; a missing word sets ok to false and yields 0.
    const auto number = [&](int i, int base, bool *ok) {
        return i < w.size() ? w[i].toLongLong(ok, base) : (*ok = false, 0);
    };
    bool ok = false;
    if (cmd == QLatin1String("help"))
        return helpText();
    if (cmd == QLatin1String("family")) {
        SimDrive::Family f;
        // Exactly one argument, which parseFamily must accept.
        if (w.size() != 2 || !SimDrive::parseFamily(w[1], &f))
            return QStringLiteral("usage: family DV410|DV730");
        m_drive.setFamily(f);
        return QStringLiteral("family %1").arg(SimDrive::familyText(f));
    }
    if (cmd == QLatin1String("alarm")) {
        const QString sub = w.value(1).toLower();
        const qint64 bit = number(2, 10, &ok);
        // Raise accepts bits 0..15 in exactly three words. Clear accepts 0..31, or no bit at all,
        // which passes -1 and clears every bit.
        if (sub == QLatin1String("raise") && ok && bit >= 0 && bit <= 15 && w.size() == 3) {
            m_drive.raiseAlarm(int(bit));
            // Replies with the alarm word as 8 zero-padded hex digits.
            return QStringLiteral("alarm word %1").arg(m_drive.alarmWord(), 8, 16, QChar(u'0'));
        }
        if (sub == QLatin1String("clear") && (w.size() == 2 || (ok && bit >= 0 && bit <= 31))) {
            m_drive.clearAlarm(w.size() == 2 ? -1 : int(bit));
            return QStringLiteral("alarm word %1").arg(m_drive.alarmWord(), 8, 16, QChar(u'0'));
        }
        return QStringLiteral("usage: alarm raise BIT | alarm clear [BIT]");
    }
    if (cmd == QLatin1String("input")) {
        const qint64 row = number(1, 10, &ok);
        const QString state = w.value(2).toLower();
        // The row must lie below kInputRows, and the state must be exactly on or off.
        if (w.size() != 3 || !ok || row < 0 || row >= SimDrive::kInputRows ||
            (state != QLatin1String("on") && state != QLatin1String("off")))
            return QStringLiteral("usage: input ROW(0..12) on|off");
        m_drive.setInput(int(row), state == QLatin1String("on"));
        return QStringLiteral("inputs %1").arg(m_drive.inputs(), 4, 16, QChar(u'0'));
    }
    if (cmd == QLatin1String("inputs")) {
        const qint64 mask = number(1, 16, &ok);
        // Parsed in base 16, and it must fit in kInputRows bits; with 13 rows that means below
        // 0x2000.
        if (w.size() != 2 || !ok || mask < 0 || mask >= (1 << SimDrive::kInputRows))
            return QStringLiteral("usage: inputs HEX (0..1FFF)");
        m_drive.setInputs(quint32(mask));
        return QStringLiteral("inputs %1").arg(m_drive.inputs(), 4, 16, QChar(u'0'));
    }
    if (cmd == QLatin1String("silent")) {
        const qint64 ms = number(1, 10, &ok);
        if (w.size() != 2 || !ok || ms < 0)
            return QStringLiteral("usage: silent MS");
        // The clock is synced before the silence starts.
        if (m_host)
            m_host->syncClock();
        m_drive.silentFor(ms);
        return QStringLiteral("silent for %1 ms").arg(ms);
    }
    if (cmd == QLatin1String("drop")) {
        const qint64 n = number(1, 10, &ok);
        // N runs from 0 to 1000000; a third word limits the count to requests that start with that
        // prefix.
        if ((w.size() != 2 && w.size() != 3) || !ok || n < 0 || n > 1000000)
            return QStringLiteral("usage: drop N [PREFIX]");
        if (w.size() == 3) {
            m_drive.dropNextTo(w[2].toLatin1(), int(n));
            return QStringLiteral("dropping the answers to the next %1 %2 requests")
                .arg(n)
                .arg(w[2]);
        }
        m_drive.dropNext(int(n));
        return QStringLiteral("dropping the next %1 answers").arg(n);
    }
    if (cmd == QLatin1String("eeprom")) {
        const QString how = w.value(1).toLower();
        if (w.size() != 2 || (how != QLatin1String("hold") && how != QLatin1String("release")))
            return QStringLiteral("usage: eeprom hold|release");
        m_drive.holdEeprom(how == QLatin1String("hold"));
        return QStringLiteral("EEPROM %1")
            .arg(how == QLatin1String("hold") ? "held busy" : "released");
    }
    if (cmd == QLatin1String("inject")) {
        // The rest of the line as typed, blanks inside included.
        const QString text = line.trimmed().mid(w[0].size()).trimmed();
        const bool printable =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u' ' && c <= u'~'; });
        // Rejected for empty or non-printable text, and also when the drive refuses it.
        if (text.isEmpty() || !printable || !m_drive.inject(text.toLatin1()))
            return QStringLiteral("usage: inject TEXT (printable ASCII)");
        return QStringLiteral("injected 99;%1").arg(text);
    }
    if (cmd == QLatin1String("unplug")) {
        if (!m_host)
            return QStringLiteral("no device to unplug");
        m_host->unplug();
        return QStringLiteral("unplugged");
    }
    if (cmd == QLatin1String("plug")) {
        if (!m_host)
            return QStringLiteral("no device to plug");
        QString error;
        // plug reports the host's error text when it fails.
        if (!m_host->plug(&error))
            return QStringLiteral("plug failed: %1").arg(error);
        // On success the reply names the host's new port path.
        return QStringLiteral("plugged in: %1").arg(m_host->portPath());
    }
    if (cmd == QLatin1String("status")) {
        if (m_host)
            m_host->syncClock();
        return m_drive.describe();
    }
    if (cmd == QLatin1String("stats")) {
        if (!m_host)
            return QStringLiteral("no device");
        // Only "reset" as the second word resets; any other word just prints the statistics.
        if (w.size() > 1 && w[1] == QLatin1String("reset")) {
            m_host->resetStats();
            return QStringLiteral("statistics reset");
        }
        return m_host->statsText();
    }
    // Both quit and exit emit quitRequested; the listener ends the program.
    if (cmd == QLatin1String("quit") || cmd == QLatin1String("exit")) {
        Q_EMIT quitRequested();
        return QStringLiteral("bye");
    }
    // Quotes the first word as typed, not lowercased.
    return QStringLiteral("unknown command \"%1\"; type help").arg(w[0]);
}
