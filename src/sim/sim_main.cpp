// ktv410-drive-sim: a simulated DV410/DV730 drive on a pseudo-terminal.
#include "KtvVersion.h"
#include "PtyHost.h"
#include "SimConsole.h"
#include "SimDrive.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

// Self-pipe for the signal handlers: onSignal writes into end [1] and the event loop watches end
// [0]. The handlers are installed only when socketpair succeeds; otherwise both ends stay -1.
int g_signalPipe[2] = {-1, -1};

// The handler runs inside a signal, so it only calls write, which may be used there. The byte's
// value is never read; only its arrival matters. The result is discarded because there is nothing
// the handler could do about a failed write.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Flushes after every line so that a parent reading through a pipe sees the device path and each
// log line at once, not when a buffer fills.
void say(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

// The protocol summary printed by --help, followed by the console's own help text (see
// setApplicationDescription below).
const char *kDescription =
    "A simulated DV410/DV730 servo drive behind a pseudo-terminal. It prints the device path\n"
    "on the first line of its output; open that path (or the --link path) as the serial port:\n"
    "  ktv410 --port /tmp/ttyDRIVE\n"
    "\n"
    "Requests are STX \"99;\" command EOT; every answer is STX \"99;\" kind;fields ETX.\n"
    "No answer at all (the program's time-out handles it): bytes outside a frame, a frame\n"
    "broken by another control character or longer than 1024 bytes, a station other than\n"
    "\"99\", an empty command, a command word that is not letters and digits, a known command\n"
    "with malformed arguments, and everything while the drive is silent.\n"
    "A well-formed unknown command word (also PINT/NINT on a DV410) is answered WORD;2.\n"
    "Operating commands answer WORD;0 when done and WORD;1 when the drive's state refuses\n"
    "them (servo on with an alarm or emergency stop, jog with the servo off).\n"
    "\n";

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ktv410-drive-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KTV_VERSION));

    // Options given a default value (family, seed, drop, corrupt, garbage, delay, baud) return
    // that default from value() when absent. link and state have none, so their value() is empty
    // when absent. stats and log are plain switches checked with isSet.
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription) + SimConsole::helpText());
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption family(QStringLiteral("family"),
                                    QStringLiteral("Drive family: DV410 or DV730 (default)."),
                                    QStringLiteral("family"), QStringLiteral("DV730"));
    const QCommandLineOption link(QStringLiteral("link"),
                                  QStringLiteral("Make a symbolic link PATH to the device."),
                                  QStringLiteral("path"));
    const QCommandLineOption state(
        QStringLiteral("state"),
        QStringLiteral("Keep parameters and alarm histories in FILE across restarts."),
        QStringLiteral("file"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the fault generator (default 1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption drop(QStringLiteral("drop"),
                                  QStringLiteral("Probability 0..1 that an answer is lost."),
                                  QStringLiteral("p"), QStringLiteral("0"));
    const QCommandLineOption corrupt(
        QStringLiteral("corrupt"),
        QStringLiteral("Probability 0..1 that one bit of an answer flips."), QStringLiteral("p"),
        QStringLiteral("0"));
    const QCommandLineOption garbage(
        QStringLiteral("garbage"),
        QStringLiteral("Probability 0..1 of stray bytes (no STX/ETX/EOT) before an answer."),
        QStringLiteral("p"), QStringLiteral("0"));
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Answer delay in milliseconds (default 0)."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QStringLiteral("Pace answers at this baud rate, 8N1 (default 9600; 0: no pacing)."),
        QStringLiteral("n"), QStringLiteral("9600"));
    const QCommandLineOption stats(QStringLiteral("stats"),
                                   QStringLiteral("Print turnaround statistics at the end."));
    const QCommandLineOption log(
        QStringLiteral("log"),
        QStringLiteral("Print every request (\"> \") and its answer (\"< \", before faults), and "
                       "what faults made of it (\"< (lost)\", \"< (faulted) \"), and every frame "
                       "sent unasked (\"< (injected) \")."));
    parser.addOptions({family, link, state, seed, drop, corrupt, garbage, delay, baud, stats, log});
    // process() handles --help, --version and unknown options itself and exits, before any of the
    // checks below run.
    parser.process(app);

    // Every bad argument ends the program with exit status 2 and a message prefixed with the
    // program's name on stderr.
    const auto fail = [](const QString &text) {
        std::fputs(qPrintable(QStringLiteral("ktv410-drive-sim: %1\n").arg(text)), stderr);
        return 2;
    };
    SimDrive::Family fam;
    if (!SimDrive::parseFamily(parser.value(family), &fam))
        return fail(QStringLiteral("--family must be DV410 or DV730"));
    bool ok = false;
    // toUInt clears ok for negatives, non-numbers and values beyond 32 bits, so "--seed -1" is
    // refused.
    const quint32 seedValue = parser.value(seed).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--seed must be a whole number"));
    SimDrive::Faults faults;
    // Pairs each probability option with the Faults field it fills, so one loop parses and
    // range-checks all three.
    const struct
    {
        const QCommandLineOption &option;
        double *value;
    } probabilities[] = {
        {drop, &faults.drop}, {corrupt, &faults.corrupt}, {garbage, &faults.garbage}};
    for (const auto &p : probabilities) {
        *p.value = parser.value(p.option).toDouble(&ok);
        // Both ends are allowed: "1" passes, while "1.5" or "abc" fail. The message takes the
        // option's first name, as in "--drop must be a probability from 0 to 1".
        if (!ok || *p.value < 0 || *p.value > 1)
            return fail(QStringLiteral("--%1 must be a probability from 0 to 1")
                            .arg(p.option.names().constFirst()));
    }
    // A delay of 0 is accepted.
    const int delayMs = parser.value(delay).toInt(&ok);
    if (!ok || delayMs < 0)
        return fail(QStringLiteral("--delay must be milliseconds, 0 or more"));
    // 0 is accepted and, per the option's text, turns pacing off.
    const int baudRate = parser.value(baud).toInt(&ok);
    if (!ok || baudRate < 0)
        return fail(QStringLiteral("--baud must be 0 or a baud rate"));

    // Faults and the state file are set before the pseudo-terminal opens, so the first request
    // already meets both.
    SimDrive drive(fam, seedValue);
    drive.setFaults(faults);
    if (parser.isSet(state)) {
        // A note from loading the state file is only a warning on stderr; the program carries on.
        const QString note = drive.setStateFile(parser.value(state));
        if (!note.isEmpty())
            std::fputs(qPrintable(note + u'\n'), stderr);
    }
    if (parser.isSet(log)) {
        // Takes its bytes by value so replace works on a copy. Only STX and ETX are made visible;
        // EOT and other control bytes are printed as they are.
        const auto printable = [](QByteArray b) {
            return QString::fromLatin1(b.replace('\x02', "<STX>").replace('\x03', "<ETX>"));
        };
        // An empty answer from the drive is logged as "(silent)".
        QObject::connect(&drive, &SimDrive::exchanged, &app,
                         [printable](const QByteArray &command, const QByteArray &answer) {
                             say(QStringLiteral("> ") + printable(command));
                             say(answer.isEmpty() ? QStringLiteral("< (silent)")
                                                  : QStringLiteral("< ") + printable(answer));
                         });
        // The answer above is the drive's; what the line carried may differ.
        QObject::connect(&drive, &SimDrive::answerFaulted, &app,
                         [printable](const QByteArray &sent) {
                             say(sent.isEmpty() ? QStringLiteral("< (lost)")
                                                : QStringLiteral("< (faulted) ") + printable(sent));
                         });
        QObject::connect(&drive, &SimDrive::unsolicited, &app, [printable](const QByteArray &f) {
            say(QStringLiteral("< (injected) ") + printable(f));
        });
    }
    // Pacing and delay are set on the host before open so they hold from the first byte.
    PtyHost host(drive);
    host.setBaud(baudRate);
    host.setDelay(delayMs);
    QString error;
    // If the device cannot be opened, the host's error text ends the program with status 2.
    if (!host.open(parser.value(link), &error))
        return fail(error);
    // State-file notes go to stderr and log lines only appear once traffic flows, so the device
    // path is the first line on stdout, as the help text promises.
    say(host.devicePath());
    if (!host.linkPath().isEmpty())
        say(QStringLiteral("link: %1 -> %2").arg(host.linkPath(), host.devicePath()));
    // Later device changes are reported as "device: PATH" lines; host is captured but not used.
    QObject::connect(&host, &PtyHost::pathChanged, &app, [&host](const QString &device) {
        say(QStringLiteral("device: %1").arg(device));
        Q_UNUSED(host);
    });

    SimConsole console(drive, &host);
    // A quit command from the console ends the event loop the same way SIGINT and SIGTERM do.
    QObject::connect(&console, &SimConsole::quitRequested, &app, &QCoreApplication::quit);
    // Commands from standard input; at its end the drive simply runs on. Started with "&" from
    // a shell, reading the terminal must not stop the whole drive.
    std::signal(SIGTTIN, SIG_IGN);
    // Standard input is read with ::read, bypassing stdio buffering, so the notifier's view of
    // pending data matches what is actually read.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Bytes of an unfinished line, kept between activations.
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[1024];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // A background job reading its terminal gets EIO once SIGTTIN is ignored. Disabling the
        // notifier avoids a busy loop, and it is re-armed every second.
        if (n < 0 && errno == EIO) {
            // A background job on a terminal: look again later, in case it is brought forward.
            input.setEnabled(false);
            QTimer::singleShot(1000, &input, [&input] { input.setEnabled(true); });
            return;
        }
        // Transient errors are retried on the next activation.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // 0 means end of input: the notifier is switched off for good and the drive keeps
        // answering.
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buf, int(n));
        // Past 64 KiB without a newline the buffer is emptied; whatever follows up to the next
        // newline is then taken as a line of its own.
        if (pending.size() > 65536)
            pending.clear();  // no line is that long: drop it
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            // Each complete line is decoded in the local 8-bit encoding and trimmed, which removes
            // a trailing "\r". Blank lines are skipped, and the console's reply goes to stdout.
            const QString line = QString::fromLocal8Bit(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            if (!line.isEmpty())
                say(console.execute(line));
        }
    });

    // SIGINT/SIGTERM end the event loop, so the link is removed on the way out.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    // Any byte written by onSignal makes the notifier fire and ends the event loop.
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    // Statistics are printed after the loop has ended, and the loop's return code becomes the exit
    // status.
    const int rc = app.exec();
    if (parser.isSet(stats))
        say(host.statsText());
    return rc;
}
