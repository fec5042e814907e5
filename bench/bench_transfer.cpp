// Transfer times against the simulated drive at 9600 baud, each divided by its own wire time
// (the characters on the line during it / 960 per second): a full read (both blocks), a full
// write with the EEPROM wait, and a capture of 8 blocks. The program's windows, link and serial
// port run in this process, the drive behind a pseudo-terminal that paces its answers.
//   bench_transfer [rounds]
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "HMon.h"
#include "MDItbl.h"
#include "Prm_Writ.h"
#include "PtyHost.h"
#include "QtPrompt.h"
#include "QtSerialLine.h"
#include "SimDrive.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

struct Wire
{
    qint64 chars = 0;
    qint64 eepromMs = 0;  // drive time spent storing parameters
    double seconds() const { return chars / 960.0; }
};

struct Figure
{
    QList<double> ms, wireMs, eepromMs, ratios;
    void add(double elapsedMs, const Wire &w)
    {
        ms << elapsedMs;
        wireMs << w.seconds() * 1000;
        eepromMs << double(w.eepromMs);
        ratios << elapsedMs / (w.seconds() * 1000);
    }
    static double median(QList<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v[v.size() / 2];
    }
};

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    SimDrive drive(SimDrive::Family::DV730);
    PtyHost host(drive);
    host.setBaud(9600);
    QString error;
    if (!host.open(dir.filePath(QStringLiteral("ttyBENCH")), &error)) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    Wire wire;
    bool counting = false;
    AppGlobals g;
    QtSerialLine line;
    QtPrompt prompt;
    DriveLink link(g, line, prompt);
    Assembly program(g, link, prompt);
    MDItbl &window = program.window();
    // Characters on the line while a figure is taken: the frames sent and received meanwhile.
    const auto count = [&](const QByteArray &frame) {
        if (counting)
            wire.chars += frame.size();
    };
    QObject::connect(&link, &DriveLink::frameSent, count);
    QObject::connect(&link, &DriveLink::frameReceived, count);
    link.setPortPath(host.portPath());
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    settings.maintenance = true;  // both blocks are written
    window.show();
    program.startUp(settings);
    if (!QTest::qWaitFor([&] { return g.FamilyKnown == 1; }, 10000)) {
        std::fprintf(stderr, "the drive does not answer\n");
        return 1;
    }
    Prm_Writ *editor = program.prmWrit();
    const auto measure = [&](const std::function<void()> &start, const std::function<bool()> &done,
                             Figure &f) {
        wire = {};
        QElapsedTimer t;
        counting = true;
        t.start();
        start();
        (void)QTest::qWaitFor(done, 60000);  // a figure, not a check: a stuck run shows as slow
        const double ms = t.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("KTV_BENCH_VERBOSE"))
            std::fprintf(stderr, "%.0f ms, %lld chars\n", ms, static_cast<long long>(wire.chars));
        counting = false;
        f.add(ms, wire);
    };

    Figure read, write, capture;
    for (int r = 0; r < rounds; ++r) {
        (void)QTest::qWaitFor([&] { return editor->CmdRW[0]->isEnabled(); }, 10000);
        measure([&] { editor->CmdRW[0]->click(); },
                [&] { return editor->CmdRW[0]->isEnabled() && editor->CmdRW[1]->isEnabled(); },
                read);

        editor->TxtPrm[3]->setText(QString::number(100 + r));
        EEPROMWriteForm *notice = program.eepromWriteForm();
        qint64 busySince = -1;
        QMetaObject::Connection c = QObject::connect(&link, &DriveLink::frameReceived, [&] {
            if (drive.eepromBusy() && busySince < 0)
                busySince = drive.now();
            if (!drive.eepromBusy() && busySince >= 0 && wire.eepromMs == 0)
                wire.eepromMs = drive.now() - busySince;
        });
        measure([&] { editor->CmdRW[1]->click(); }, [&] { return !notice->isVisible(); }, write);
        QObject::disconnect(c);

        HMon *mon = program.hmon();
        window.mdiArea()->setActiveSubWindow(window.subWindowOf(mon));
        mon->CmbTrig->setCurrentIndex(3);  // manual trigger
        bool captured = false;
        measure(
            [&] {
                QTimer::singleShot(0, mon, [&] {
                    mon->CmdRun->click();  // returns when the capture is complete
                    captured = true;
                });
            },
            [&] { return captured; }, capture);
        // The monitor polls once more with the run flag off: the drive drops the finished
        // record, and the next capture starts afresh.
        QTest::qWait(500);
        window.mdiArea()->setActiveSubWindow(window.subWindowOf(editor));
    }
    // Medians; ratio is the time over the wire time of the same run.
    const auto print = [](const char *name, const Figure &f) {
        std::printf("%s_ms %.0f %s_wire_ms %.0f %s_eeprom_ms %.0f %s_ratio %.3f\n", name,
                    Figure::median(f.ms), name, Figure::median(f.wireMs), name,
                    Figure::median(f.eepromMs), name, Figure::median(f.ratios));
    };
    print("read", read);
    print("write", write);
    print("capture", capture);
    line.close();
    return 0;
}
