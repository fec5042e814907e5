// A capture completes while another X client has the input focus: the program in this process
// on a real X server (Xvfb), the simulated drive behind a pseudo-terminal, and a second client
// (this program again, with --take-focus) that takes the focus once the capture has begun.
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "HMon.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "YomitoriChu.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstring>

namespace {

pid_t xvfbPid = -1;

// Starts Xvfb on a free display; the display name, or empty when there is no Xvfb.
QByteArray startXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    xvfbPid = fork();
    if (xvfbPid == 0) {
        ::close(fds[0]);
        const QByteArray fd = QByteArray::number(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    while (!number.contains('\n') && poll(&p, 1, 20000) > 0) {
        char c[16];
        const ssize_t n = ::read(fds[0], c, sizeof c);
        if (n <= 0)
            break;
        number.append(c, n);
    }
    ::close(fds[0]);
    if (!number.contains('\n'))
        return {};
    return ':' + number.trimmed();
}

void stopXvfb()
{
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
    }
}

// The second client: a window of its own that takes the input focus and says so.
int takeFocus(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("another application"));
    w.setGeometry(600, 500, 300, 200);
    w.show();
    w.activateWindow();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&w] {
        if (w.isActiveWindow()) {
            std::puts("focused");
            std::fflush(stdout);
        } else {
            w.activateWindow();
        }
    });
    poll.start(50);
    return app.exec();
}

}  // namespace

class TestE2eBackground : public QObject
{
    Q_OBJECT
public:
    bool haveX = false;
    QByteArray display;

private Q_SLOTS:
    void captureCompletesInTheBackground();
};

void TestE2eBackground::captureCompletesInTheBackground()
{
    if (!haveX)
        QSKIP("Xvfb is not installed");
    QTemporaryDir dir;
    SimDrive drive(SimDrive::Family::DV730);
    PtyHost host(drive);
    QString error;
    QVERIFY2(host.open(dir.filePath(QStringLiteral("ttyBG")), &error), qPrintable(error));
    LinkRig<QtSerialLine> rig;
    auto &[g, line, prompt, link] = rig;
    Assembly program(g, link, prompt);
    MDItbl &window = program.window();
    link.setPortPath(host.portPath());
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    window.show();
    program.startUp(settings);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, 10000));
    QVERIFY(QTest::qWaitFor([&] { return g.FamilyKnown == 1; }, 10000));

    HMon *mon = program.hmon();
    window.mdiArea()->setActiveSubWindow(window.subWindowOf(mon));
    // Triggered by the speed rising through its level: the motor starts only once the program
    // is in the background.
    mon->CmbTrig->setCurrentIndex(0);
    mon->CmbEdje->setCurrentIndex(0);
    drive.answer("SVON");

    // The capture begins; once its dialog shows, the other client takes the focus.
    QProcess thief;
    thief.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bool background = false;
    int blocksInBackground = 0;
    YomitoriChu *dialog = program.yomitoriChu();
    connect(&link, &DriveLink::frameReceived, this, [&] {
        if (background && dialog->isVisible() && mon->capture().runFlag() == 1)
            ++blocksInBackground;
    });
    // A request with the run flag set has been answered: the drive is armed.
    bool armedSent = false;
    bool armedAsked = false;
    connect(&link, &DriveLink::frameSent, this, [&](const QByteArray &frame) {
        armedSent = armedSent || (frame.contains(";T;") && mon->capture().runFlag() == 1);
    });
    connect(&link, &DriveLink::frameReceived, this, [&] { armedAsked = armedSent; });
    QTimer::singleShot(0, this, [&] {
        QVERIFY(dialog->isVisible());
        thief.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--take-focus")});
        QVERIFY(QTest::qWaitFor([&] { return thief.readAllStandardOutput().contains("focused"); },
                                20000));
        QVERIFY(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 10000));
        background = true;
        // Still the monitor's request the cycle asks for, with nothing of ours focused.
        QCOMPARE(window.activeTag(), QStringLiteral("3"));
        // The capture disarms the drive first; the motor starts once it is armed.
        QVERIFY(QTest::qWaitFor([&] { return armedAsked; }, 10000));
        drive.answer("PJOG");
    });
    mon->CmdRun->click();  // returns when the dialog is hidden: the capture is complete
    QVERIFY(background);
    QVERIFY(QApplication::activeWindow() == nullptr);
    QCOMPARE(dialog->barTwips(), 3848);
    QVERIFY(blocksInBackground >= 8);
    int moving = 0;
    for (int i = 0; i < 128; ++i)
        moving += mon->record().WaveValues[1][i][0] != 0;
    QVERIFY(moving > 64);
    thief.kill();
    thief.waitForFinished(5000);
    line.close();
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--take-focus") == 0)
        return takeFocus(argc, argv);
    QByteArray display;
    if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        display = startXvfb();
    if (display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QStandardPaths::setTestModeEnabled(true);
    int rc = 0;
    {
        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("KTV-410-test"));
        QCoreApplication::setApplicationName(QStringLiteral("TestE2eBackground"));
        TestE2eBackground tc;
        tc.haveX = !display.isEmpty();
        tc.display = display;
        rc = QTest::qExec(&tc, argc, argv);
    }
    stopXvfb();
    return rc;
}

#include "tst_e2e_background.moc"
