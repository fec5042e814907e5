// Pictures of the trend recorder for the README and the review: the whole program against a
// simulated drive that jogs back and forth, the recorder on and its window in front; after a
// while an alarm, and its flight record. Run under a real X server (Xvfb):
//   trend_shots LANGUAGE SECONDS OUTDIR      LANGUAGE English or Japanese
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "MDItbl.h"
#include "PtyHost.h"
#include "QtPrompt.h"
#include "QtSerialLine.h"
#include "SimDrive.h"
#include "TrendInstall.h"
#include "TrendWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: trend_shots English|Japanese SECONDS OUTDIR\n");
        return 2;
    }
    const QString language = QString::fromLocal8Bit(argv[1]);
    const int seconds = std::max(10, atoi(argv[2]));
    const QString out = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(out);

    QTemporaryDir dir;
    SimDrive drive(SimDrive::Family::DV730);
    PtyHost host(drive);
    host.setBaud(9600);
    if (!host.open(dir.filePath(QStringLiteral("ttySHOT"))))
        return 1;
    AppGlobals g;
    QtSerialLine line;
    QtPrompt prompt;
    DriveLink link(g, line, prompt);
    Assembly program(g, link, prompt);
    link.setPortPath(host.portPath());
    StartupSettings settings;
    settings.language = language;
    program.window().show();
    program.startUp(settings);
    program.window().resize(1260, 980);
    QTest::qWait(1500);

    trend::TrendParts *trend = program.trend();
    trend::FlightSettings fs;
    fs.preSeconds = 60;
    fs.postSeconds = 5;
    fs.folder = out + QStringLiteral("/flight-") + language;
    trend->flight().setSettings(fs);
    trend::TrendWindow *w = trend->window();
    w->setShownChannels({trend::channelIndex(QStringLiteral("speed")),
                         trend::channelIndex(QStringLiteral("torque")),
                         trend::channelIndex(QStringLiteral("deviation")),
                         trend::channelIndex(QStringLiteral("s-on")),
                         trend::channelIndex(QStringLiteral("alarm")),
                         trend::channelIndex(QStringLiteral("in6"))});
    trend->recorder().setRecording(true, QDateTime::currentMSecsSinceEpoch());
    program.window().showWork(w);
    if (QMdiSubWindow *sub = program.window().subWindowOf(w))
        sub->setGeometry(10, 10, 1200, 640);
    const qint64 span = seconds * 1000 > 300'000 ? 600'000 : 300'000;
    w->view().setSpan(span);
    w->CboSpan->setCurrentIndex(w->CboSpan->findData(span));

    // Servo on, then jog forward and back in turns of 8 s with pauses.
    drive.setInput(0, true);
    QTimer jog;
    int phase = 0;
    QObject::connect(&jog, &QTimer::timeout, [&] {
        drive.setInput(5, phase % 4 == 0);
        drive.setInput(6, phase % 4 == 2);
        ++phase;
    });
    jog.start(4000);
    QTest::qWait(seconds * 1000);

    // Cursors on the last jog, then the picture of the screen.
    const qint64 newest = trend->store().lastTime();
    w->view().cursorA = newest - 14'000;
    w->view().cursorB = newest - 6'000;
    w->plot()->update();
    QTest::qWait(500);
    QApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/recorder-") +
                                                      language + QStringLiteral(".png"));

    // An alarm, its post-time, and the note on the title bar.
    drive.raiseAlarm(3);
    QTest::qWait((fs.postSeconds + 3) * 1000);
    QApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/flight-note-") +
                                                      language + QStringLiteral(".png"));
    std::printf("%s\n", qPrintable(trend->flight().lastFolder()));
    return 0;
}
