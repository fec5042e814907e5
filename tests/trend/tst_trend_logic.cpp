#include "TestMain.h"
#include "TrendCsv.h"
#include "TrendRecorder.h"
#include "TrendSeries.h"
#include "TrendStore.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace trend;

namespace {

// Brute-force summary of column c over samples [i0, i1).
Span bruteSpan(const TrendSeries &s, int c, Fold fold, qsizetype i0, qsizetype i1)
{
    Span out;
    for (qsizetype i = i0; i < i1; ++i) {
        if (s.isGap(i)) {
            out.gap = true;
            continue;
        }
        const qint32 v = s.value(i, c);
        if (!out.any) {
            out.lo = out.hi = v;
        } else if (fold == Fold::MinMax) {
            out.lo = std::min(out.lo, v);
            out.hi = std::max(out.hi, v);
        } else {
            out.lo &= v;
            out.hi |= v;
        }
        out.any = true;
    }
    return out;
}

QString describe(const Span &s)
{
    return QStringLiteral("lo %1 hi %2 any %3 gap %4").arg(s.lo).arg(s.hi).arg(s.any).arg(s.gap);
}

constexpr qint64 kT0 = 1'800'000'000'000;  // a fixed moment, so the tests do not depend on today

}  // namespace

class TstTrendLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decimationMatchesBruteForce_data();
    void decimationMatchesBruteForce();
    void oldestGiveWayAtCapacity();
    void flagsAndValuesAtTimes();
    void recorderTurnsGapsAndDrives();
    void csvRoundTrip();
    void csvRejectsDamage_data();
    void csvRejectsDamage();
    void logSplitsAndNeverReplaces();
};

// Every pixel column of a random record, at several widths and spans, against a plain scan:
// min/max (and AND/OR of flag words) exact, gaps seen, and columns without samples empty. The
// capacity is small so the ring has wrapped and the pyramid's blocks were reused.
void TstTrendLogic::decimationMatchesBruteForce_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("gapPermille");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("few samples, many columns") << 300 << 1000 << 50 << 1u;
    QTest::newRow("about one per column") << 2000 << 1900 << 20 << 2u;
    QTest::newRow("many per column, wrapped ring") << 400000 << 640 << 5 << 3u;
    QTest::newRow("one column") << 70000 << 1 << 1 << 4u;
    QTest::newRow("no gaps, wrapped twice") << 600000 << 333 << 0 << 5u;
}

void TstTrendLogic::decimationMatchesBruteForce()
{
    QFETCH(int, samples);
    QFETCH(int, columns);
    QFETCH(int, gapPermille);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const std::vector<Fold> folds{Fold::MinMax, Fold::Bits};
    TrendSeries s(folds, 1);  // one top block
    qint64 t = kT0;
    for (int i = 0; i < samples; ++i) {
        t += rng.bounded(1, 200);
        if (int(rng.bounded(1000)) < gapPermille) {
            s.appendGap(t);
        } else {
            const qint32 v[2] = {qint32(rng.generate()), qint32(rng.generate())};
            s.append(t, v);
        }
    }
    QCOMPARE(s.size(), std::min<qsizetype>(samples, s.capacity()));
    const qint64 first = s.time(0), last = s.time(s.size() - 1) + 1;
    // The whole record, then a window inside it that starts and ends off block edges.
    for (const auto &[a, b] : {std::pair{first, last},
                               std::pair{first + (last - first) / 7, last - (last - first) / 5}}) {
        for (int col = 0; col < columns; ++col) {
            const qint64 c0 = a + (b - a) * col / columns, c1 = a + (b - a) * (col + 1) / columns;
            const qsizetype i0 = s.lowerBound(c0), i1 = s.lowerBound(c1);
            for (int c = 0; c < 2; ++c) {
                const Span got = s.span(c, i0, i1);
                const Span want = bruteSpan(s, c, folds[size_t(c)], i0, i1);
                QVERIFY2(got.any == want.any && got.gap == want.gap &&
                             (!want.any || (got.lo == want.lo && got.hi == want.hi)),
                         qPrintable(QStringLiteral("column %1 channel %2: got %3, want %4")
                                        .arg(col)
                                        .arg(c)
                                        .arg(describe(got), describe(want))));
            }
        }
    }
}

void TstTrendLogic::oldestGiveWayAtCapacity()
{
    TrendSeries s({Fold::MinMax}, 1);  // rounds up to one top block
    QCOMPARE(s.capacity(), TrendSeries::kTopBlock);
    const qsizetype extra = 1000;
    for (qsizetype i = 0; i < s.capacity() + extra; ++i) {
        const qint32 v = qint32(i);
        s.append(kT0 + i, &v);
    }
    QCOMPARE(s.size(), s.capacity());
    QCOMPARE(s.dropped(), quint64(extra));
    QCOMPARE(s.value(0, 0), qint32(extra));
    QCOMPARE(s.time(0), kT0 + extra);
    const Span all = s.span(0, 0, s.size());
    QCOMPARE(all.lo, qint32(extra));
    QCOMPARE(all.hi, qint32(s.capacity() + extra - 1));
    // A time that goes back (a clock step) is taken as the last one: the order holds.
    const qint32 v = 7;
    s.append(kT0, &v);
    QCOMPARE(s.time(s.size() - 1), s.time(s.size() - 2));
    // The memory is taken once.
    const qsizetype bytes = s.bytes();
    s.clear();
    QCOMPARE(s.bytes(), bytes);
    QCOMPARE(s.size(), 0);
    // The default store fits the stated bound: 24 h at 12 answers a second per series.
    TrendStore store;
    QVERIFY(store.series(Source::Values).capacity() >= 24 * 3600 * 12);
    QVERIFY(store.bytes() < 100ll * 1024 * 1024);
}

void TstTrendLogic::flagsAndValuesAtTimes()
{
    TrendStore store(1);
    const int speed = channelIndex(QStringLiteral("speed"));
    const int son = channelIndex(QStringLiteral("s-on"));
    const int in1 = channelIndex(QStringLiteral("in1"));  // on while its bit (16) is clear
    QVERIFY(speed >= 0 && son >= 0 && in1 >= 0);
    QList<qint32> vv(19, 0);
    vv[8] = 1500;
    store.addValues(kT0, vv);
    vv[8] = -20;
    store.addValues(kT0 + 100, vv);
    store.addGap(Source::Values, kT0 + 200);
    store.addStatus(kT0, 0x80000000u);
    store.addStatus(kT0 + 100, 0);
    store.addIo(kT0, 0xFFFFFFFFu);
    store.addIo(kT0 + 100, ~(1u << 16));

    QCOMPARE(store.valueAt(speed, kT0 - 1), std::nullopt);
    QCOMPARE(store.valueAt(speed, kT0 + 99), std::optional<qint32>(1500));
    QCOMPARE(store.valueAt(speed, kT0 + 100), std::optional<qint32>(-20));
    QCOMPARE(store.valueAt(speed, kT0 + 250), std::nullopt);  // a lost answer shows nothing
    QCOMPARE(store.valueAt(son, kT0 + 50), std::optional<qint32>(1));
    QCOMPARE(store.valueAt(son, kT0 + 150), std::optional<qint32>(0));
    QCOMPARE(store.valueAt(in1, kT0 + 50), std::optional<qint32>(0));
    QCOMPARE(store.valueAt(in1, kT0 + 150), std::optional<qint32>(1));

    const Span sp = store.span(speed, kT0, kT0 + 300);
    QCOMPARE(sp.lo, -20);
    QCOMPARE(sp.hi, 1500);
    QVERIFY(sp.gap);
    const Span both = store.span(son, kT0, kT0 + 200);
    QCOMPARE(both.lo, 0);
    QCOMPARE(both.hi, 1);
    const Span io = store.span(in1, kT0 + 100, kT0 + 200);
    QCOMPARE(io.lo, 1);
    QCOMPARE(io.hi, 1);
}

// The recorder asks for nothing while off; on, it asks for the values (and the I/O word when
// wanted) and for one-off requests first; every answer is a sample at its time, every lost one
// a gap, and a new drive or a pause breaks the traces.
void TstTrendLogic::recorderTurnsGapsAndDrives()
{
    TrendStore store(1);
    TrendRecorder rec(store);
    QCOMPARE(rec.nextTurn(), QByteArray());
    rec.takeAnswer("S", {1}, kT0);
    QVERIFY(store.isEmpty());

    rec.setDrive(1, QStringLiteral("DV730"), QStringLiteral("1.20"), kT0);
    rec.setRecording(true, kT0);
    QCOMPARE(rec.nextTurn(), valuesRequest());
    QCOMPARE(rec.nextTurn(), valuesRequest());
    rec.setIoWanted(true);
    const QByteArray a = rec.nextTurn(), b = rec.nextTurn();
    QVERIFY((a == "IO") != (b == "IO"));
    rec.askOnce("ALM");
    rec.askOnce("ALM");
    QCOMPARE(rec.nextTurn(), QByteArray("ALM"));
    QVERIFY(rec.nextTurn() != "ALM");

    QList<qint32> vv(19, 0);
    vv[8] = 100;
    rec.takeAnswer("VV", vv, kT0 + 10);
    rec.takeLost(valuesRequest(), kT0 + 20);
    rec.takeLost("ALM", kT0 + 25);  // not a sample kind: no gap anywhere
    rec.takeAnswer("S", {qint32(0x80000000)}, kT0 + 30);
    const TrendSeries &values = store.series(Source::Values);
    QCOMPARE(values.size(), 2);
    QCOMPARE(values.time(0), kT0 + 10);
    QVERIFY(!values.isGap(0));
    QVERIFY(values.isGap(1));
    QCOMPARE(values.time(1), kT0 + 20);
    QCOMPARE(store.series(Source::Status).size(), 1);

    // Another drive: every series that holds a value ends in a gap; the drive is noted.
    rec.setDrive(2, QStringLiteral("DV410"), QStringLiteral("2.00"), kT0 + 40);
    QCOMPARE(store.drives().size(), 2);
    QVERIFY(store.series(Source::Status).isGap(1));
    QCOMPARE(values.size(), 2);  // already ended in a gap

    rec.setRecording(false, kT0 + 50);
    QCOMPARE(rec.nextTurn(), QByteArray());
    rec.takeAnswer("VV", vv, kT0 + 60);
    QCOMPARE(values.size(), 2);
    rec.takeAnswer("S", {0}, kT0 + 60);
    rec.setRecording(true, kT0 + 70);
    rec.takeAnswer("S", {0}, kT0 + 80);
    const TrendSeries &status = store.series(Source::Status);
    QCOMPARE(status.size(), 3);  // the drive's gap, then the new sample: the gap stays single
    QVERIFY(status.isGap(1));
    QCOMPARE(status.time(2), kT0 + 80);
}

void TstTrendLogic::csvRoundTrip()
{
    TrendStore store(1);
    store.markDrive({kT0, 3, QStringLiteral("DV730"), QStringLiteral("1.2,\"b\"")});
    QRandomGenerator rng(7);
    qint64 t = kT0;
    for (int i = 0; i < 500; ++i) {
        t += rng.bounded(1, 300);
        const int kind = int(rng.bounded(7));
        QList<qint32> vv(19);
        for (auto &v : vv)
            v = qint32(rng.generate());
        if (kind == 0)
            store.addGap(Source::Values, t);
        else if (kind == 1)
            store.addGap(Source::Io, t);
        else if (kind < 4)
            store.addValues(t, vv);
        else if (kind < 6)
            store.addStatus(t, rng.generate());
        else
            store.addIo(t, rng.generate());
    }
    QList<int> chans;
    for (int i = 0; i < channels().size(); ++i)
        chans.append(i);
    const QByteArray text = csvText(store, chans, false);
    QVERIFY(text.contains("# drive,"));
    QVERIFY(text.contains(QStringLiteral("回転速度 [min-1]").toUtf8()));
    // Time stamps: ISO 8601 with milliseconds and the offset.
    const QByteArray firstRow = text.split('\n').at(4);
    QVERIFY2(QRegularExpression(
                 QStringLiteral(
                     "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}([+-]\\d\\d:\\d\\d|Z),"))
                 .match(QString::fromLatin1(firstRow))
                 .hasMatch(),
             firstRow.constData());

    TrendStore back(1);
    QList<int> backChans;
    QString error;
    QVERIFY2(readCsv(text, back, &backChans, &error), qPrintable(error));
    QCOMPARE(backChans, chans);
    QCOMPARE(back.drives().size(), 1);
    QCOMPARE(back.drives()[0].version, QStringLiteral("1.2,\"b\""));
    QCOMPARE(back.drives()[0].connection, quint64(3));
    for (int s = 0; s < kSources; ++s) {
        const TrendSeries &a = store.series(Source(s)), &b = back.series(Source(s));
        QCOMPARE(b.size(), a.size());
        for (qsizetype i = 0; i < a.size(); ++i) {
            QCOMPARE(b.time(i), a.time(i));
            QCOMPARE(b.isGap(i), a.isGap(i));
        }
    }
    for (int ch = 0; ch < channels().size(); ++ch) {
        for (qint64 at = kT0; at <= t; at += 37)
            QCOMPARE(back.valueAt(ch, at), store.valueAt(ch, at));
    }
    // Written again, the text is the same.
    QCOMPARE(csvText(back, backChans, false), text);
    // A span: only samples inside it.
    const QByteArray part = csvText(store, {0}, true, kT0 + 1000, kT0 + 2000);
    TrendStore partStore(1);
    QList<int> partChans;
    QVERIFY(readCsv(part, partStore, &partChans, &error));
    QCOMPARE(partStore.series(Source::Status).size(), 0);  // no channel reads it
    QVERIFY(partStore.firstTime() >= kT0 + 1000);
    QVERIFY(partStore.lastTime() < kT0 + 2000);
    QCOMPARE(partStore.series(Source::Values).size(),
             store.series(Source::Values).lowerBound(kT0 + 2000) -
                 store.series(Source::Values).lowerBound(kT0 + 1000));
}

void TstTrendLogic::csvRejectsDamage_data()
{
    QTest::addColumn<QByteArray>("text");
    const QByteArray head =
        "# KTV-410 trend record\n# keys,time,answer,speed,s-on\ntime,answer,a,b\n";
    QTest::newRow("not a record") << QByteArray("time,answer\n");
    QTest::newRow("no keys") << QByteArray("# KTV-410 trend record\ntime,answer\n");
    QTest::newRow("unknown key") << QByteArray("# KTV-410 trend record\n# keys,time,answer,x\n");
    QTest::newRow("bad time") << head + "yesterday,VV,1,\n";
    QTest::newRow("bad answer") << head + "2027-01-15T08:00:00.000+00:00,XX,1,\n";
    QTest::newRow("bad number") << head + "2027-01-15T08:00:00.000+00:00,VV,1x,\n";
    QTest::newRow("flag not 0/1") << head + "2027-01-15T08:00:00.000+00:00,S,,2\n";
    QTest::newRow("value in another answer's cell")
        << head + "2027-01-15T08:00:00.000+00:00,VV,1,1\n";
    QTest::newRow("short line") << head + "2027-01-15T08:00:00.000+00:00,VV,1\n";
}

void TstTrendLogic::csvRejectsDamage()
{
    QFETCH(QByteArray, text);
    TrendStore store(1);
    store.addStatus(kT0, 1);
    QList<int> chans{1};
    QString error;
    QVERIFY(!readCsv(text, store, &chans, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(store.isEmpty());
    QVERIFY(chans.isEmpty());
}

// The log: the first file under the chosen name, a new one at local midnight and at the size
// limit, never replacing a file that is there; lines reach the file as they come.
void TstTrendLogic::logSplitsAndNeverReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    const qint64 evening =
        QDateTime(QDate(2027, 1, 15), QTime(23, 59, 58, 500)).toMSecsSinceEpoch();
    // A file of the name the midnight split will want is already there.
    const QString taken = dir.filePath(QStringLiteral("trend-20270116-000000.csv"));
    {
        QFile f(taken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    TrendStore store(1);
    TrendRecorder rec(store);
    rec.setDrive(1, QStringLiteral("DV410"), QStringLiteral("1.00"), evening);
    rec.setRecording(true, evening);
    QString error;
    const QList<int> chans{channelIndex(QStringLiteral("speed"))};
    QVERIFY(rec.startLog(std::make_unique<CsvLog>(path, chans, true, 4096), evening, &error));
    QList<qint32> vv(19, 0);
    rec.takeAnswer("VV", vv, evening);
    rec.takeAnswer("S", {0}, evening + 100);  // no logged channel reads it: no line
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        QCOMPARE(now.count('\n'), 5);  // title, drive, keys, names, one line
    }
    rec.takeLost(valuesRequest(), evening + 1000);
    rec.takeAnswer("VV", vv, evening + 1500);  // after midnight
    QCOMPARE(rec.log()->paths().size(), 2);
    QCOMPARE(rec.log()->currentPath(), dir.filePath(QStringLiteral("trend-20270116-000000-2.csv")));
    {
        QFile f(taken);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep me"));
    }
    for (int i = 0; i < 200; ++i)
        rec.takeAnswer("VV", vv, evening + 2000 + i);
    QVERIFY(rec.log()->paths().size() >= 3);
    rec.stopLog();
    // Each file is a whole record of its own; together they hold every line.
    qsizetype lines = 0;
    for (const QString &p : {path, dir.filePath(QStringLiteral("trend-20270116-000000-2.csv"))}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        TrendStore back(1);
        QList<int> backChans;
        QVERIFY2(readCsv(f.readAll(), back, &backChans, &error), qPrintable(error));
        lines += back.series(Source::Values).size();
    }
    QVERIFY(lines >= 3);
    QCOMPARE(store.series(Source::Values).size(), 203);

    // A folder at the chosen name is refused with a reason.
    CsvLog bad(dir.path(), chans, true);
    QVERIFY(!bad.open({}, evening, &error));
    QVERIFY(!error.isEmpty());
}

KTV_TEST_MAIN(TstTrendLogic)
#include "tst_trend_logic.moc"
