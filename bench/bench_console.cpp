// `ktv410 backup` and `ktv410 restore` against the simulated drive at 9600 baud, each as a whole
// command (process start, port open, first status answer included), against the wire time of
// its own exchanges (the characters on the line / 960 per second). A restore polls the status
// while the drive stores the values, so its wire time covers the drive's EEPROM time (reported).
// The drive runs in this process behind a pseudo-terminal that paces its answers.
// The backup reads every parameter block twice: its read phase (first block request to the end
// of the last block answer) is reported against the wire time of one read of both blocks.
//   bench_console KTV410_BINARY [rounds]
#include "ParamFile.h"
#include "PtyHost.h"
#include "SimDrive.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

struct Figure
{
    QList<double> ms, wireMs, eepromMs, readMs, oneReadWireMs;
};

// One exchange as the drive saw it: when the request had arrived, and its characters.
struct Exchange
{
    double atMs;
    QByteArray command;
    qint64 requestChars, answerChars;
};

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_console KTV410_BINARY [rounds]\n");
        return 2;
    }
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    SimDrive drive(SimDrive::Family::DV730);
    PtyHost host(drive);
    host.setBaud(9600);
    QString error;
    if (!host.open(dir.filePath(QStringLiteral("ttyBENCH")), &error)) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    qint64 chars = 0;
    QElapsedTimer clock;
    clock.start();
    QList<Exchange> exchanges;
    // Request frame: STX "99;" command EOT; the answer comes framed.
    QObject::connect(&drive, &SimDrive::exchanged,
                     [&](const QByteArray &command, const QByteArray &answer) {
                         chars += command.size() + 5 + answer.size();
                         exchanges << Exchange{double(clock.nsecsElapsed()) / 1e6, command,
                                               command.size() + 5, answer.size()};
                     });
    // The drive's EEPROM time, sampled every millisecond.
    qint64 eepromMs = 0;
    QElapsedTimer busySince;
    QTimer sampler;
    sampler.setInterval(1);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (drive.eepromBusy() && !busySince.isValid())
            busySince.start();
        if (!drive.eepromBusy() && busySince.isValid()) {
            eepromMs += busySince.elapsed();
            busySince.invalidate();
        }
    });
    sampler.start();

    const auto command = [&](const QStringList &args, Figure &f) {
        chars = 0;
        eepromMs = 0;
        exchanges.clear();
        QProcess p;
        p.setWorkingDirectory(dir.path());
        QElapsedTimer t;
        t.start();
        p.start(program, args + QStringList{QStringLiteral("--port"), host.portPath()});
        // A command that outlasts the wait shows in its exit code below.
        (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (p.exitCode() != 0) {
            std::fprintf(stderr, "%s failed (%d, %s): %s\n", qPrintable(args.join(u' ')),
                         p.exitCode(), qPrintable(p.errorString()),
                         p.readAllStandardError().constData());
            return false;
        }
        if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
            std::fprintf(stderr, "%s", p.readAllStandardOutput().constData());
        f.ms << ms;
        f.wireMs << chars / 0.960;
        f.eepromMs << double(eepromMs);
        // The read phase: from the first block request to the end of the last block answer
        // (the drive starts an answer after the request's wire time, then paces it).
        const Exchange *first = nullptr;
        const Exchange *last = nullptr;
        qint64 oneRead[2] = {0, 0};
        for (const Exchange &e : exchanges) {
            if (!e.command.startsWith("R;"))
                continue;
            if (!first)
                first = &e;
            last = &e;
            oneRead[e.command == "R;01" ? 1 : 0] = e.requestChars + e.answerChars;
        }
        if (first && last) {
            f.readMs << last->atMs + (last->requestChars + last->answerChars) / 0.960 - first->atMs;
            f.oneReadWireMs << (oneRead[0] + oneRead[1]) / 0.960;
        }
        return true;
    };

    const QString a = dir.filePath(QStringLiteral("a.pq73"));
    const QString b = dir.filePath(QStringLiteral("b.pq73"));
    Figure backup, restore;
    if (!command({QStringLiteral("backup"), a}, backup))
        return 1;
    QFile fa(a);
    if (!fa.open(QIODevice::ReadOnly))
        return 1;
    QList<qint32> values = params::decodeValues(fa.readAll());
    values[2] = values[2] == 0 ? 1 : 0;  // every restore changes a value
    QFile fb(b);
    if (!fb.open(QIODevice::WriteOnly) || fb.write(params::encodeValues(values)) < 0)
        return 1;
    fb.close();
    backup = {};
    for (int i = 0; i < rounds; ++i) {
        if (!command({QStringLiteral("backup"), dir.filePath(QStringLiteral("c.pq73"))}, backup) ||
            !command({QStringLiteral("restore"), i % 2 ? a : b}, restore))
            return 1;
    }
    std::printf("backup_ms %.0f backup_wire_ms %.0f backup_ratio %.3f\n", median(backup.ms),
                median(backup.wireMs), median(backup.ms) / median(backup.wireMs));
    std::printf("double_read_ms %.0f one_read_wire_ms %.0f double_read_ratio %.3f\n",
                median(backup.readMs), median(backup.oneReadWireMs),
                median(backup.readMs) / median(backup.oneReadWireMs));
    std::printf("restore_ms %.0f restore_wire_ms %.0f restore_eeprom_ms %.0f restore_ratio %.3f\n",
                median(restore.ms), median(restore.wireMs), median(restore.eepromMs),
                median(restore.ms) / median(restore.wireMs));
    return 0;
}
