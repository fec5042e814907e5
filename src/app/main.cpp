/*
 * Starts the program in one of several ways, chosen from the command line. Record and console
 * commands run under a windowless core application. So do help, version, the maintenance key, the
 * drive search and every usage error. Otherwise it builds the shared globals, prompt, serial line
 * and drive link, and optionally a simulated drive behind a pseudo-terminal. It then assembles the
 * main window and runs the event loop. SIGINT and SIGTERM become a byte on a socket pair, which a
 * notifier reads inside the event loop and turns into an ordinary exit, after which the window
 * layout is saved.
 */
#include "AppGlobals.h"
#include "Assembly.h"
#include "ConsoleArgs.h"
#include "ConsoleSession.h"
#include "DriveLink.h"
#include "KtvVersion.h"
#include "MDItbl.h"
#include "PortDialog.h"
#include "PortFinder.h"
#include "PtyHost.h"
#include "QtPrompt.h"
#include "QtSerialLine.h"
#include "SettingsFile.h"
#include "SimDrive.h"
#include "Texts.h"
#include "TickGapLog.h"
#include "TrendConsole.h"
#include "UnattendedPrompt.h"

#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// Socket pair from the signal handler to the event loop: the handler writes to index 1 and the
// notifier watches index 0; both stay -1 if socketpair fails.
int g_signalPipe[2] = {-1, -1};

// Only writes one byte, since write may be called from a signal handler; a failed write is ignored
// because the handler can do nothing about it.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Reads one line from standard input without echoing it when it is a terminal.
QString readSecretLine()
{
    termios old{};
    // Echo is touched only when standard input is a terminal whose attributes could be read; piped
    // input is read as it comes.
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed but not yet read, so nothing typed earlier ends up
        // in the key.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty) {
        // Restores the saved attributes and prints the newline that the unechoed Enter did not
        // show.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        std::fputs("\n", stderr);
    }
    return line;
}

int setMaintenanceKey()
{
    std::fputs("New maintenance key: ", stderr);
    const QString key = readSecretLine();
    // An empty line, including end of input, leaves the stored key alone and gives exit status 1.
    if (key.isEmpty()) {
        std::fputs("No key entered; nothing changed.\n", stderr);
        return 1;
    }
    maintenance_key::store(key);
    std::fputs("Maintenance key stored (only its digest is kept).\n", stderr);
    return 0;
}

// Tries the serial ports present and the given paths for a drive; prints the ports where one
// answered. Exit status 0 when any did.
int findDrives(const QStringList &paths)
{
    QList<PortCandidate> ports = presentPorts();
    // A given path is added only when it is not already a present port, so no port is tried twice;
    // such entries carry the path alone.
    for (const QString &path : paths) {
        const bool listed = std::any_of(ports.cbegin(), ports.cend(),
                                        [&](const PortCandidate &p) { return p.path == path; });
        if (!listed)
            ports << PortCandidate{path, {}, {}, {}};
    }
    PortFinder finder([] { return std::make_unique<QtSerialLine>(); });
    QEventLoop loop;
    QTimer timer;
    // The finder advances on 100 ms ticks, and a local event loop runs until it reports finished.
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &finder, &PortFinder::tick);
    QObject::connect(&finder, &PortFinder::finished, &loop, &QEventLoop::quit);
    QObject::connect(&finder, &PortFinder::portDone, [](const PortFinder::Result &r) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(r.port.path), qPrintable(outcomeText(r, true)));
    });
    finder.start(ports);
    // The loop is entered only while the finder still runs: a finished signal sent during start
    // would call quit before exec, and that would not stop the loop.
    if (finder.running()) {
        timer.start();
        loop.exec();
    }
    // Answers go to standard output, one tab-separated line per port (path, family, version);
    // progress and the no-drive note go to standard error.
    const QList<PortFinder::Result> found = finder.answered();
    for (const PortFinder::Result &r : found)
        std::printf("%s\t%s\t%s\n", qPrintable(r.port.path), qPrintable(r.drive.family),
                    qPrintable(r.drive.version));
    if (found.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(textFor(TextId::FindNoDrive, true)));
    return found.isEmpty() ? 1 : 0;
}

// Every mode calls this right after its application object exists, so the version output and any
// stored settings use these names.
void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("KTV-410"));
    QCoreApplication::setApplicationName(QStringLiteral("ktv410"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KTV_VERSION));
}

}  // namespace

int main(int argc, char *argv[])
{
    // The same argument list feeds the console checks and the option parser; index 0, the program
    // name, is dropped with mid(1) for the console commands.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // `ktv410 <word> ...`: a console command, good or not. It never needs a display, so the
    // window platform is never loaded for it; a wrong word is a usage error (status 2).
    if (trend::isRecordCommand(arguments.mid(1))) {
        QCoreApplication app(argc, argv);
        nameApplication();
        return trend::runRecord(arguments.mid(1));
    }
    if (console::isConsoleLine(arguments.mid(1))) {
        QCoreApplication app(argc, argv);
        nameApplication();
        return console::runConsole(arguments.mid(1));
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Set-up and monitoring tool for DV410/DV730 servo drives.\n\n"
        "Console commands (no display needed; `ktv410 <command> --help` for each):\n"
        "  status, backup FILE, restore FILE, compare A B, capture --out FILE, alarms,\n"
        "  snapshot DIR, help (the whole console usage and exit statuses)."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("Serial port to open: a number n (/dev/ttyS{n-1}) or a device path."),
        QStringLiteral("port"));
    QCommandLineOption keyOption(
        QStringLiteral("set-maintenance-key"),
        QStringLiteral("Read a new maintenance key from standard input and store its digest."));
    QCommandLineOption simulateOption(
        QStringLiteral("simulate"),
        QStringLiteral("Talk to a simulated drive (family DV410 or DV730, default DV730) on a "
                       "pseudo-terminal instead of a serial port."));
    QCommandLineOption findOption(
        QStringLiteral("find"),
        QStringLiteral("Ask every serial port present, and each PATH given, for a DV410 or DV730 "
                       "drive (one status request at 9600,N,8,1); print the ports that answered. "
                       "Exit status 0 when a drive answered."));
    parser.addOption(portOption);
    parser.addOption(keyOption);
    parser.addOption(simulateOption);
    parser.addOption(findOption);
    parser.addPositionalArgument(QStringLiteral("family"),
                                 QStringLiteral("With --simulate: DV410 or DV730."),
                                 QStringLiteral("[family]"));
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QStringLiteral("With --find: more device paths to try."),
                                 QStringLiteral("[path...]"));
    // Read before any application exists: what needs no window must not load the platform.
    const bool parsed = parser.parse(arguments);
    const bool simulate = parser.isSet(simulateOption);
    const QStringList positional = parser.positionalArguments();
    SimDrive::Family family = SimDrive::Family::DV730;
    // With --simulate, no positional keeps DV730, "--simulate DV410" selects DV410, and
    // "--simulate X" or two positionals set badFamily.
    const bool badFamily =
        simulate &&
        (positional.size() > 1 ||
         (positional.size() == 1 && !SimDrive::parseFamily(positional.first(), &family)));
    // Positionals are allowed only with --simulate or --find, so "ktv410 foo" alone is an
    // unexpected argument.
    const bool unexpected = !simulate && !parser.isSet(findOption) && !positional.isEmpty();
    // Every case that ends before a window would be shown is listed here, so only a run that opens
    // the window creates a QApplication and loads the platform.
    const bool windowless = !parsed || badFamily || unexpected || parser.isSet(helpOption) ||
                            parser.isSet(QStringLiteral("help-all")) ||
                            parser.isSet(versionOption) || parser.isSet(keyOption) ||
                            parser.isSet(findOption);
    std::unique_ptr<QCoreApplication> application =
        windowless ? std::make_unique<QCoreApplication>(argc, argv)
                   : std::make_unique<QApplication>(argc, argv);
    QCoreApplication &app = *application;
    // Must come before showVersion, which prints the application name and version set here.
    nameApplication();
    // A parse error, like every usage error below, returns status 2.
    if (!parsed) {
        std::fprintf(stderr, "ktv410: %s (ktv410 --help)\n", qPrintable(parser.errorText()));
        return 2;
    }
    // showHelp and showVersion end the process themselves, so neither call returns.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(versionOption))
        parser.showVersion();
    if (unexpected) {
        std::fprintf(stderr, "Unexpected argument: %s\n", qPrintable(positional.first()));
        return 2;
    }
    if (badFamily) {
        std::fputs("--simulate takes one family: DV410 or DV730.\n", stderr);
        return 2;
    }

    // The key and find modes return here, before any globals or drive link are built.
    if (parser.isSet(keyOption))
        return setMaintenanceKey();
    if (parser.isSet(findOption))
        return findDrives(parser.positionalArguments());

    AppGlobals g;
    QtPrompt qtPrompt;
    // Unattended runs answer every prompt themselves and log them, and the gaps between ticks.
    const std::unique_ptr<UnattendedPrompt> unattended = UnattendedPrompt::fromEnvironment();
    // The unattended prompt, when the environment asks for one, replaces the Qt prompt for the
    // link and the whole program.
    Prompt &prompt = unattended ? static_cast<Prompt &>(*unattended) : qtPrompt;
    QtSerialLine line;
    DriveLink link(g, line, prompt);

    // The simulated drive runs in this process, behind a pseudo-terminal that the ordinary
    // serial code opens like any port.
    std::unique_ptr<SimDrive> simDrive;
    std::unique_ptr<PtyHost> simHost;
    // If the pseudo-terminal cannot be opened, the program exits with status 1 before any window
    // exists.
    if (simulate) {
        simDrive = std::make_unique<SimDrive>(family);
        simHost = std::make_unique<PtyHost>(*simDrive);
        QString error;
        if (!simHost->open({}, &error)) {
            std::fprintf(stderr, "Cannot start the simulated drive: %s\n", qPrintable(error));
            return 1;
        }
        // The link opens the pseudo-terminal's device path as it would any serial port.
        link.setPortPath(simHost->devicePath());
    } else if (parser.isSet(portOption)) {
        // Read as the port-selection box reads it: a path, or the leading number.
        link.setPortFromText(parser.value(portOption));
    }

    Assembly program(g, link, prompt);
    MDItbl &window = program.window();
    // The prompt's dialogs belong to the main window, and the lambda reads the language from g at
    // each call, so a later change of language is followed.
    qtPrompt.setParent(&window);
    qtPrompt.setEnglishSource([&g] { return g.english(); });
    std::unique_ptr<TickGapLog> tickGaps;
    // Gaps between ticks are logged only in unattended runs.
    if (unattended)
        tickGaps = std::make_unique<TickGapLog>(link);
    // CommPort Select lists the ports present beside the typed entry.
    PortDialog portDialog(link, &window);
    link.setPortEntry(
        [&portDialog](const QString &ask, const QString &title, const QString &initial) {
            return portDialog.ask(ask, title, initial);
        });
    window.setSimulated(simulate);
    window.show();

    // SIGINT/SIGTERM end the program as a confirmed exit does, through the normal way out;
    // also while a start-up message is open.
    bool ended = false;
    std::unique_ptr<QSocketNotifier> signalNotifier;
    // If socketpair fails, no handlers are installed and both signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
        // QCoreApplication::exit does nothing while no event loop runs, so ended also records a
        // signal that arrives during startUp's messages, before exec.
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &app, [&ended] {
            ended = true;
            QCoreApplication::exit(0);
        });
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    // Start-up settings come from suse_r.dat, checked against the stored maintenance-key digest.
    program.startUp(
        readSettingsFile(QStringLiteral("suse_r.dat"), maintenance_key::storedDigest()));
    // When a signal ended start-up, exec is skipped and status 0 is returned directly.
    const int status = ended ? 0 : app.exec();
    window.rememberLayout();  // for the next run of this user
    return status;
}
