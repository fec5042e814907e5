// The recorder against the simulated drive, through the real link: samples at the times of their
// answers, gaps where answers were lost, and flight records of alarms the drive raises.
#include "FlightRecorder.h"
#include "LinkRig.h"
#include "Requests.h"
#include "SimConsole.h"
#include "SimLine.h"
#include "TestMain.h"
#include "TrendCsv.h"
#include "TrendLink.h"
#include "TrendRecorder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

using namespace trend;

class TestTrendSim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void lostAnswersAreGaps();
    void alarmsMakeFlightRecords_data();
    void alarmsMakeFlightRecords();

private:
    // The drive's clock and the recorder's move together; the link ticks every 100 ms.
    void run(qint64 ms)
    {
        for (qint64 t = 0; t < ms; t += 10) {
            drive->advance(10);
            now += 10;
            rig->line.deliver();
            if (now % 100 == 0)
                rig->link.tick();
        }
    }

    qint64 now = 1'800'000'000'000;
    std::unique_ptr<SimDrive> drive;
    std::unique_ptr<LinkRig<SimLine>> rig;
    std::unique_ptr<TrendStore> store;
    std::unique_ptr<TrendRecorder> recorder;
    std::unique_ptr<TrendLink> trendLink;
    QList<QByteArray> lost;  // the answers the drive's faults lost, as their requests
    QByteArray lastCommand;
};

void TestTrendSim::init()
{
    drive = std::make_unique<SimDrive>(SimDrive::Family::DV730);
    rig = std::make_unique<LinkRig<SimLine>>(drive.get());
    rig->g.LanguageMode = QStringLiteral("English");
    store = std::make_unique<TrendStore>(1);
    recorder = std::make_unique<TrendRecorder>(*store);
    trendLink = std::make_unique<TrendLink>(rig->link, *recorder, [this] { return now; });
    lost.clear();
    connect(drive.get(), &SimDrive::exchanged, this,
            [this](const QByteArray &command, const QByteArray &) { lastCommand = command; });
    connect(drive.get(), &SimDrive::answerFaulted, this, [this](const QByteArray &sent) {
        if (sent.isEmpty())
            lost << lastCommand;
    });
    // The I/O monitor is the active window: the recorder takes every other one of its turns.
    rig->link.setActiveTagSource([] { return QStringLiteral("1"); });
    rig->link.setPollBuilder(QStringLiteral("1"), [] { return ReqIO(); });
    rig->link.CommStart();
    run(100);
}

void TestTrendSim::cleanup()
{
    trendLink.reset();
    recorder.reset();
    store.reset();
    rig.reset();
    drive.reset();
}

// Dropped answers: each lost "S" or "VV" is one gap in its series, at the time it was given up,
// and the CSV says so on a line of its own; nothing is joined across it.
void TestTrendSim::lostAnswersAreGaps()
{
    recorder->setRecording(true, now);
    run(2000);
    drive->dropNext(1);
    run(3000);
    drive->dropNext(1);
    run(3000);
    recorder->setRecording(false, now);
    QCOMPARE(lost.size(), 2);
    int gaps = 0;
    for (Source s : {Source::Values, Source::Status}) {
        const TrendSeries &series = store->series(s);
        QVERIFY(series.size() > 20);
        for (qsizetype i = 0; i < series.size(); ++i) {
            if (series.isGap(i)) {
                ++gaps;
                QVERIFY(lost.contains(s == Source::Values ? valuesRequest() : QByteArray("S")));
            }
            if (i > 0)
                QVERIFY(series.time(i) >= series.time(i - 1));
        }
    }
    QCOMPARE(gaps, 2);
    const QByteArray csv = csvText(*store, {0, channelIndex(QStringLiteral("s-on"))}, true);
    QCOMPARE(csv.count(",lost "), 2);
}

void TestTrendSim::alarmsMakeFlightRecords_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("alarm bit from the console") << "alarm raise 3";
    QTest::newRow("another alarm") << "alarm raise 1";
}

// Pre-time 5 s and post-time 2 s: the folder's CSV starts 5 s before the alarm (the record ran
// longer) and ends 2 s after it; the alarm history was read during the post-time; a second alarm
// makes a second folder and the first one stays as it was.
void TestTrendSim::alarmsMakeFlightRecords()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    FlightRecorder flight(*recorder);
    FlightSettings settings;
    settings.preSeconds = 5;
    settings.postSeconds = 2;
    settings.folder = dir.path();
    flight.setSettings(settings);
    QStringList saved;
    connect(&flight, &FlightRecorder::saved, this, [&](const QString &f) { saved << f; });
    QList<qint64> alarms;
    connect(&flight, &FlightRecorder::alarmSeen, this, [&](qint64 t) { alarms << t; });

    recorder->setRecording(true, now);
    run(8000);
    SimConsole console(*drive, nullptr);
    console.execute(command);
    run(1000);
    QCOMPARE(alarms.size(), 1);
    QVERIFY(flight.pending());
    QVERIFY(saved.isEmpty());
    run(1500);
    QCOMPARE(saved.size(), 1);
    QVERIFY(!flight.pending());
    const QDir folder(saved[0]);
    QVERIFY(folder.dirName().contains(QStringLiteral("DV730")));
    for (const char *name : {"trend.csv", "state.txt", "alarm-history.txt", "report.html"})
        QVERIFY2(folder.exists(QLatin1String(name)), name);

    QFile csvFile(folder.filePath(QStringLiteral("trend.csv")));
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    TrendStore back(1);
    QList<int> chans;
    QString error;
    QVERIFY2(readCsv(csvFile.readAll(), back, &chans, &error), qPrintable(error));
    const qint64 alarmAt = alarms[0];
    QVERIFY(back.firstTime() >= alarmAt - 5000);
    QVERIFY(back.firstTime() < alarmAt - 4500);  // the pre-time is covered
    QVERIFY(back.lastTime() <= alarmAt + 2000);
    QVERIFY(back.lastTime() > alarmAt + 1500);
    QCOMPARE(back.valueAt(channelIndex(QStringLiteral("alarm")), alarmAt - 1000), 0);
    QCOMPARE(back.valueAt(channelIndex(QStringLiteral("alarm")), alarmAt + 1000), 1);

    QFile history(folder.filePath(QStringLiteral("alarm-history.txt")));
    QVERIFY(history.open(QIODevice::ReadOnly));
    const QString historyText = QString::fromUtf8(history.readAll());
    QVERIFY2(!historyText.contains(QStringLiteral("not read")), qPrintable(historyText));
    QFile report(folder.filePath(QStringLiteral("report.html")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray html = report.readAll();
    QVERIFY(html.contains("<svg"));
    QVERIFY(html.contains("stroke=\"red\""));  // the alarm marked
    // Every trace is a path of move and line commands a browser draws.
    const QRegularExpression path(QStringLiteral("<path d=\"([^\"]*)\""));
    int paths = 0;
    for (auto it = path.globalMatch(QString::fromUtf8(html)); it.hasNext(); ++paths)
        QVERIFY(QRegularExpression(QStringLiteral("^M[0-9.,]+(L[0-9.,]+|M[0-9.,]+)*$"))
                    .match(it.next().captured(1))
                    .hasMatch());
    QVERIFY(paths >= 3);

    // The drive clears and raises again: a folder of its own.
    console.execute(QStringLiteral("alarm clear"));
    run(1000);
    console.execute(command);
    run(3000);
    QCOMPARE(saved.size(), 2);
    QVERIFY(saved[1] != saved[0]);
    QVERIFY(QDir(saved[0]).exists(QStringLiteral("report.html")));
}

KTV_TEST_MAIN(TestTrendSim)
#include "tst_trend_sim.moc"
