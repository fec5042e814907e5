// The trend recorder's figures:
//  - 24 h of synthetic samples at the 9600-baud rate (and a full store): memory, fill time, and
//    a full redraw of the 24 h span (1000 x 640, six channels);
//  - against the simulated drive behind a pseudo-terminal at 9600 and 115200 baud, with the I/O
//    monitor as the active window: the recorder's samples per second, the share of the window's
//    turns it kept, and how much of the wire the cycle used;
//  - CPU time per wall second of the whole program (windows, link, recorder drawing live) polling
//    a 9600-baud drive, recorder on against recorder off; the drive runs in the same process.
//   bench_trend [seconds per wire figure]
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "IOMon.h"
#include "MDItbl.h"
#include "PtyHost.h"
#include "QtPrompt.h"
#include "QtSerialLine.h"
#include "Requests.h"
#include "SimDrive.h"
#include "TrendInstall.h"
#include "TrendPlot.h"
#include "TrendWindow.h"

#include <sys/resource.h>
#include <time.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

using namespace trend;

namespace {

double rssMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// A drive running a machine cycle: speed ramps, torque follows, the deviation wanders.
void fill(TrendStore &store, qint64 t0, qint64 ms, double valuesPerSecond, double statusPerSecond)
{
    const qint64 vStep = qint64(1000 / valuesPerSecond), sStep = qint64(1000 / statusPerSecond);
    QList<qint32> vv(19, 0);
    qint64 tv = t0, ts = t0;
    quint32 lcg = 1;
    while (tv < t0 + ms || ts < t0 + ms) {
        if (tv <= ts) {
            const double phase = double(tv % 20'000) / 20'000.0;
            vv[8] = qint32(3000 * std::sin(phase * 6.283));
            vv[9] = qint32(80 * std::cos(phase * 6.283));
            lcg = lcg * 1664525u + 1013904223u;
            vv[13] = qint32(lcg >> 24) - 128;
            if ((lcg >> 8) % 500 == 0)
                store.addGap(Source::Values, tv);
            else
                store.addValues(tv, vv);
            tv += vStep;
        } else {
            store.addStatus(ts, (ts / 60'000) % 2 ? 0x80000000u : 0x80800000u);
            ts += sStep;
        }
    }
}

double redrawMs(const TrendStore &store, const TrendPicture &pic, int rounds)
{
    // Thread CPU time: the machine is shared, and wall time would count the others' work.
    const auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    };
    QImage image(1000, 640, QImage::Format_RGB32);
    QList<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const double t = now();
        QPainter p(&image);
        paintTrend(p, image.rect(), store, pic);
        p.end();
        ms << now() - t;
    }
    return median(ms);
}

struct WireFigure
{
    double samplesPerSecond = 0;  // the recorder's values answers
    double exchangesPerSecond = 0;
    double windowShare = 0;  // the window's turns kept, of the turns the window had before
    double wireUse = 0;      // characters on the line / characters the baud rate allows
};

WireFigure againstWire(int baud, int seconds)
{
    QTemporaryDir dir;
    SimDrive drive(SimDrive::Family::DV730);
    PtyHost host(drive);
    host.setBaud(baud);
    QString error;
    if (!host.open(dir.filePath(QStringLiteral("ttyBENCH")), &error)) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(error));
        return {};
    }
    AppGlobals g;
    QtSerialLine line;
    QtPrompt prompt;
    DriveLink link(g, line, prompt);
    link.setActiveTagSource([] { return QStringLiteral("1"); });
    link.setPollBuilder(QStringLiteral("1"), [] { return ReqIO(); });
    TrendStore store;
    TrendRecorder recorder(store);
    TrendLink trendLink(link, recorder);
    qint64 chars = 0, io = 0, vv = 0, all = 0;
    QObject::connect(&link, &DriveLink::frameSent, [&](const QByteArray &f) { chars += f.size(); });
    QObject::connect(&link, &DriveLink::frameReceived, [&](const QByteArray &f) {
        chars += f.size();
        ++all;
        const QByteArray kind = f.mid(4, 2);
        io += kind == "IO";
        vv += kind == "VV";
    });
    link.setPortPath(host.portPath());
    link.startTicking();
    link.CommStart();
    QTest::qWait(1000);
    recorder.setRecording(true, QDateTime::currentMSecsSinceEpoch());
    chars = io = vv = all = 0;
    QElapsedTimer t;
    t.start();
    QTest::qWait(seconds * 1000);
    const double s = double(t.elapsed()) / 1000.0;
    WireFigure f;
    f.samplesPerSecond = double(vv) / s;
    f.exchangesPerSecond = double(all) / s;
    // Without the recorder the window has every other turn: all / 2.
    f.windowShare = all ? double(io) / (double(all) / 2) : 0;
    f.wireUse = double(chars) / (s * baud / 10.0);
    return f;
}

double programCpuShare(bool recording, int seconds)
{
    QTemporaryDir dir;
    SimDrive drive(SimDrive::Family::DV730);
    PtyHost host(drive);
    host.setBaud(9600);
    if (!host.open(dir.filePath(QStringLiteral("ttyBENCH"))))
        return 0;
    AppGlobals g;
    QtSerialLine line;
    QtPrompt prompt;
    DriveLink link(g, line, prompt);
    Assembly program(g, link, prompt);
    link.setPortPath(host.portPath());
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    program.window().show();
    program.startUp(settings);
    QTest::qWait(1000);
    if (recording) {
        program.trend()->recorder().setRecording(true, QDateTime::currentMSecsSinceEpoch());
        program.window().showWork(program.trend()->window());
    }
    QTest::qWait(1000);
    const double c0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    QTest::qWait(seconds * 1000);
    return (cpuSeconds() - c0) / (double(t.elapsed()) / 1000.0);
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 10;

    // --- 24 h in memory ---------------------------------------------------------------------
    const double rss0 = rssMiB();
    {
        TrendStore store;
        const qint64 t0 = 1'800'000'000'000, day = 24 * 3'600'000ll;
        QElapsedTimer t;
        t.start();
        fill(store, t0, day, 5.0, 5.0);  // the 9600-baud rate (see the wire figures)
        const double fillMs = double(t.elapsed());
        std::printf("store_bound_mib %.1f\n", double(store.bytes()) / 1048576.0);
        std::printf("day_samples %lld fill_ms %.0f rss_day_mib %.1f\n",
                    static_cast<long long>(store.series(Source::Values).size() +
                                           store.series(Source::Status).size()),
                    fillMs, rssMiB() - rss0);
        TrendPicture pic;
        for (const char *key : {"speed", "torque", "deviation", "s-on", "alarm", "in1"})
            pic.chans << channelIndex(QLatin1String(key));
        pic.t0 = t0;
        pic.t1 = t0 + day;
        pic.cursorA = t0 + day / 3;
        pic.cursorB = t0 + day / 2;
        std::printf("redraw_day_ms %.2f\n", redrawMs(store, pic, 30));
        pic.t0 = t0 + day - 60'000;  // the last minute, as the live view shows it
        std::printf("redraw_minute_ms %.2f\n", redrawMs(store, pic, 30));
        // Full to the bound: every slot of both series written.
        fill(store, t0 + day, day, 7.2, 7.2);
        pic.t0 = store.firstTime();
        pic.t1 = store.lastTime();
        std::printf("redraw_full_ms %.2f rss_full_mib %.1f\n", redrawMs(store, pic, 30),
                    rssMiB() - rss0);
    }

    // --- against the wire --------------------------------------------------------------------
    for (int baud : {9600, 115200}) {
        const WireFigure f = againstWire(baud, seconds);
        std::printf(
            "wire_%d samples_per_s %.2f exchanges_per_s %.2f window_share %.3f "
            "wire_use %.3f\n",
            baud, f.samplesPerSecond, f.exchangesPerSecond, f.windowShare, f.wireUse);
    }

    // --- idle CPU ------------------------------------------------------------------------------
    const double off = programCpuShare(false, seconds);
    const double on = programCpuShare(true, seconds);
    std::printf("cpu_share_off %.4f cpu_share_on %.4f\n", off, on);
    return 0;
}
