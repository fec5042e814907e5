/*
 * Tests the measuring side of the waveform view: cursor readouts and their differences, mapping
 * clicks and keys to samples, aligning a saved reference record on the trigger, judging a record
 * against a band around that reference, and the small helpers for run text, picture scale, band
 * percent entry and menu key letters. The helpers below build records whose every sample can be
 * worked out by hand, so each expected number in the data rows can be traced. Each _data slot
 * declares columns and rows that QtTest feeds to the test slot of the same name.
 */
#include "AppGlobals.h"
#include "Numbers.h"
#include "TestMain.h"
#include "Texts.h"
#include "WaveFile.h"
#include "WaveMeasure.h"
#include "WavePlot.h"

#include <QtTest>
#include <numeric>

using namespace wave;

namespace {

// Sample i: speed 30 (i - 64), torque 4 (i - 64), status bit 12 set when i % 3 == 1.
void fillRecord(CaptureRecord &rec)
{
    // Only set 1 is filled, and cursorReadout builds its CSV comparison from set 1. Speed and
    // torque are 0 at sample 64, and status 4096 (bit 12) marks samples 1, 4, 7 and so on. For
    // example, sample 100 holds 1080, 144 and 4096, and sample 74 holds 300, 40 and 2048.
    for (int i = 0; i < kSamples; ++i) {
        rec.WaveValues[1][i] = {qint16(30 * (i - 64)), qint16(4 * (i - 64))};
        rec.WaveStatus[1][i] = qint16(i % 3 == 1 ? 4096 : 2048);
    }
}

// A reference record with a trigger position: speed 1000 + j, torque j - 50, status j.
WaveImage referenceImage(int triggerPosition)
{
    // Three words per sample: status, torque, speed. The settings words stay 0 apart from the
    // trigger word set below.
    WaveImage image{};
    for (int j = 0; j < kSamples; ++j) {
        image[3 * j] = qint16(j);
        image[3 * j + 1] = qint16(j - 50);
        image[3 * j + 2] = qint16(1000 + j);
    }
    image[kWordTriggerPosition] = qint16(triggerPosition);
    return image;
}

}  // namespace

// QtTest calls the private slots in declaration order, and runs each test once per row of its
// _data slot.
class TestMeasure : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waveMenuKeyLettersDistinct_data();
    void waveMenuKeyLettersDistinct();
    void cursorReadout_data();
    void cursorReadout();
    void japaneseReadoutLabels();
    void clicksAndKeysPlaceCursors_data();
    void clicksAndKeysPlaceCursors();
    void cursorsSitOnTheDrawnSamples();
    void referenceAlignedOnTrigger_data();
    void referenceAlignedOnTrigger();
    void bandVerdict();
    void runsCompressed_data();
    void runsCompressed();
    void pictureScale_data();
    void pictureScale();
    void bandPercentTyped_data();
    void bandPercentTyped();
};

// The rows fit time = (sample − trigger sample) × 2, 4, 8 or 20 ms for time bases 0 to 3, speed =
// counts × 6000 / speed full scale, and torque = counts × 100 / torque full scale. In row two,
// sample 100 gives 100 × 20 = 2000 ms, 1080 × 6000 / 3000 = 2160 and 144 × 100 / 200 = 72.
void TestMeasure::cursorReadout_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("triggerPosition");
    QTest::addColumn<int>("timeBase");
    QTest::addColumn<int>("speedFs");
    QTest::addColumn<int>("torqueFs");
    QTest::addColumn<int>("sampleA");  // after clamping
    QTest::addColumn<int>("sampleB");
    QTest::addColumn<double>("timeA");
    QTest::addColumn<double>("timeB");
    QTest::addColumn<double>("hz");  // -1: none
    QTest::addColumn<double>("speedA");
    QTest::addColumn<double>("speedB");
    QTest::addColumn<double>("torqueA");
    QTest::addColumn<double>("torqueB");
    QTest::addColumn<bool>("statusA");
    QTest::addColumn<bool>("statusB");
    // Trigger position 15 is sample 64, 0 sample 0, 7 sample 29, 30 sample 128.
    QTest::newRow("2 ms, trigger in the middle")
        << 64 << 74 << 15 << 0 << 6000 << 400 << 64 << 74 << 0.0 << 20.0 << 50.0 << 0.0 << 300.0
        << 0.0 << 10.0 << true << false;
    // B before A makes the time difference −1000 ms, yet the frequency is 1000 / 1000 = 1.0 Hz.
    QTest::newRow("20 ms, B before A, halved full scale")
        << 100 << 50 << 0 << 3 << 3000 << 200 << 100 << 50 << 2000.0 << 1000.0 << 1.0 << 2160.0
        << -840.0 << 72.0 << -28.0 << true << false;
    // Trigger 30 puts the trigger sample at 128, past the last one, so the times are negative: (10
    // − 128) × 8 = −944. Equal times leave no frequency.
    QTest::newRow("8 ms, both on one sample")
        << 10 << 10 << 30 << 2 << 6000 << 484 << 10 << 10 << -944.0 << -944.0 << -1.0 << -1620.0
        << -1620.0 << -21600.0 / 484 << -21600.0 / 484 << true << true;
    QTest::newRow("8 ms, ends of the record")
        << 0 << 127 << 7 << 2 << 4000 << 1000 << 0 << 127 << -232.0 << 784.0 << 1000.0 / 1016
        << -2880.0 << 2835.0 << -25.6 << 25.2 << false << true;
    // Clicks at −5 and 200 are clamped to samples 0 and 127 before reading.
    QTest::newRow("4 ms, clicks beyond the record")
        << -5 << 200 << 15 << 1 << 6000 << 400 << 0 << 127 << -256.0 << 252.0 << 1000.0 / 508
        << -1920.0 << 1890.0 << -64.0 << 63.0 << false << true;
}

void TestMeasure::cursorReadout()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, triggerPosition);
    QFETCH(int, timeBase);
    QFETCH(int, speedFs);
    QFETCH(int, torqueFs);
    AppGlobals g;
    CaptureRecord rec;
    fillRecord(rec);
    g.TriggerPosition = qint16(triggerPosition);
    g.DialPosition[2] = qint16(timeBase);
    g.SpeedFullScale = qint16(speedFs);
    g.TorqueFullScale = qint16(torqueFs);

    // With 0 as the last argument, statusOn is expected to be true exactly on the samples that
    // fillRecord gave 4096.
    const CursorReading ra = readCursor(rec, g, a, 0);
    const CursorReading rb = readCursor(rec, g, b, 0);
    QTEST(ra.sample, "sampleA");
    QTEST(rb.sample, "sampleB");
    QTEST(ra.timeMs, "timeA");
    QTEST(rb.timeMs, "timeB");
    QTEST(ra.speedRpm, "speedA");
    QTEST(rb.speedRpm, "speedB");
    QTEST(ra.torquePercent, "torqueA");
    QTEST(rb.torquePercent, "torqueB");
    QTEST(ra.statusOn, "statusA");
    QTEST(rb.statusOn, "statusB");

    QFETCH(double, timeA);
    QFETCH(double, timeB);
    QFETCH(double, speedA);
    QFETCH(double, speedB);
    QFETCH(double, torqueA);
    QFETCH(double, torqueB);
    QFETCH(double, hz);
    // Differences are B minus A, and the frequency stays empty when both times are equal.
    const CursorDelta d = cursorDelta(ra, rb);
    QCOMPARE(d.dtMs, timeB - timeA);
    QCOMPARE(d.frequencyHz.has_value(), hz >= 0);
    if (hz >= 0)
        QCOMPARE(*d.frequencyHz, hz);
    QCOMPARE(d.dSpeedRpm, speedB - speedA);
    QCOMPARE(d.dTorquePercent, torqueB - torqueA);

    // The readout shows speed and torque exactly as the CSV file writes them.
    const QVector<ReadoutRow> rows = readoutRows(ra, rb, true);
    QCOMPARE(rows.size(), 9);
    // rows[2] holds the speed text and rows[3] the torque. Since fillRecord gives each sample its
    // own speed, equal speed text means column a, or the shared sample of row three, so the torque
    // column follows from it.
    for (const auto &[r, shown] : {std::pair{ra, rows[2].a}, std::pair{rb, rows[2].b}}) {
        const QStringList csv =
            csvSampleLine(rec.WaveValues[1][r.sample][0], rec.WaveValues[1][r.sample][1],
                          rec.WaveStatus[1][r.sample], g.SpeedFullScale, g.TorqueFullScale)
                .split(u',');
        // csvSampleLine puts a blank before non-negative numbers, hence the trim.
        QCOMPARE(shown, csv[0].trimmed());
        QCOMPARE(shown == rows[2].a ? rows[3].a : rows[3].b, csv[1].trimmed());
    }
    QCOMPARE(rows[6].a, hz >= 0 ? num::formatGeneral(hz).trimmed() : QStringLiteral("-"));
}

void TestMeasure::japaneseReadoutLabels()
{
    const QVector<ReadoutRow> ja = readoutRows({}, {}, false);
    QCOMPARE(ja[2].label, QStringLiteral("速度 [rpm]"));
    QCOMPARE(ja[8].label, QStringLiteral("Δトルク [%]"));
}

void TestMeasure::clicksAndKeysPlaceCursors_data()
{
    // Samples lie 2 × scale pixels apart, and a pixel exactly halfway goes to the later one. At
    // 2x, pixel 5 is 1.25 samples and gives 1, while pixel 6 is 1.5 and gives 2. Pixels off either
    // end go to 0 or 127.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("sample");
    QTest::newRow("first sample") << 0 << 1 << 0;
    QTest::newRow("halfway takes the later") << 3 << 1 << 2;
    QTest::newRow("last sample") << 254 << 1 << 127;
    QTest::newRow("right of the last") << 260 << 1 << 127;
    QTest::newRow("left of the plot") << -10 << 1 << 0;
    QTest::newRow("2x, just short of halfway") << 5 << 2 << 1;
    QTest::newRow("2x, halfway") << 6 << 2 << 2;
    QTest::newRow("3x, just short of halfway") << 8 << 3 << 1;
    QTest::newRow("3x, last sample") << 762 << 3 << 127;
}

void TestMeasure::clicksAndKeysPlaceCursors()
{
    QFETCH(int, x);
    QFETCH(int, scale);
    QFETCH(int, sample);
    QCOMPARE(sampleAtPixel(x, scale), sample);
    // Keys move by one sample and stop at the ends of the record.
    QCOMPARE(stepCursor(sample, -1), std::max(sample - 1, 0));
    QCOMPARE(stepCursor(sample, 1), std::min(sample + 1, 127));
}

void TestMeasure::cursorsSitOnTheDrawnSamples()
{
    AppGlobals g;
    CaptureRecord rec;
    // A default record and factor 0 suffice because only x is used. x counts 15 units per pixel at
    // 1x, and mapping the cursor pixel back must return the same sample at every scale.
    const QVector<QPoint> trace = tracePoints(rec, 1, 0, 0.0, 1118, 0);
    for (int scale = 1; scale <= 3; ++scale) {
        for (int s = 0; s < kSamples; ++s) {
            QCOMPARE(cursorX(s), trace[s].x());
            QCOMPARE(cursorPixel(s, scale), scale * trace[s].x() / 15);
            QCOMPARE(sampleAtPixel(cursorPixel(s, scale), scale), s);
        }
    }
}

void TestMeasure::referenceAlignedOnTrigger_data()
{
    // shift is the current trigger sample minus the reference's. The positions used fit
    // floor(position × 128 / 30), so 15 is 64 and 5 is 21, and a reference at 15 under a current 5
    // shifts by −43.
    QTest::addColumn<bool>("csv");
    QTest::addColumn<int>("referencePosition");
    QTest::addColumn<int>("currentPosition");
    QTest::addColumn<int>("shift");
    QTest::newRow("binary, same trigger") << false << 15 << 15 << 0;
    QTest::newRow("binary, reference later") << false << 15 << 5 << 21 - 64;
    QTest::newRow("CSV, reference earlier") << true << 5 << 15 << 64 - 21;
    QTest::newRow("binary, one step apart at the end") << false << 30 << 29 << 123 - 128;
    QTest::newRow("CSV, nothing in common") << true << 0 << 30 << 128;
}

void TestMeasure::referenceAlignedOnTrigger()
{
    QFETCH(bool, csv);
    QFETCH(int, referencePosition);
    QFETCH(int, currentPosition);
    QFETCH(int, shift);
    // Through the file reader, which recognises the form by content.
    const WaveImage saved = referenceImage(referencePosition);
    // Both forms are written and read with full scales 6000 and 484, so the CSV gives back the
    // same counts.
    const RecordRead read =
        recordFromContent(csv ? imageToCsv(saved, 6000, 484) : imageToBytes(saved), 6000, 484);
    QCOMPARE(read.outcome, ReadOutcome::Ok);
    QCOMPARE(read.record.form, csv ? FileForm::Csv : FileForm::Binary);

    const AlignedReference ref = alignReference(read.record.image, currentPosition);
    QCOMPARE(ref.shift, shift);
    int covered = 0;
    // Covered sample i shows reference sample j = i − shift, whose values referenceImage made 1000
    // + j, j − 50 and j.
    for (int i = 0; i < kSamples; ++i) {
        if (!ref.covers(i))
            continue;
        ++covered;
        const int j = i - shift;
        QVERIFY(j >= 0 && j < kSamples);
        QCOMPARE(ref.values[i][0], qint16(1000 + j));
        QCOMPARE(ref.values[i][1], qint16(j - 50));
        QCOMPARE(ref.status[i], qint16(j));
    }
    // Two 128-sample windows offset by shift overlap in 128 − |shift| samples: 85 for a shift of
    // −43, none for 128.
    QCOMPARE(covered, std::max(0, kSamples - std::abs(shift)));
    // The reference's trigger sample lies on the current one.
    const int trigger = triggerSample(currentPosition);
    // The trigger sample can lie outside the coverage, as 123 does with a shift of −5 or 128 with
    // position 30, and then this check is skipped.
    if (ref.covers(trigger))
        QCOMPARE(ref.values[trigger][0], qint16(1000 + triggerSample(referencePosition)));

    // Drawn over the covered samples only, like a trace; a band edge moves it by raw counts.
    const QVector<QPoint> pts = referencePoints(ref, 0, 0.01, 1118);
    QCOMPARE(pts.size(), covered);
    if (covered > 0) {
        QCOMPARE(pts.first().x(), cursorX(ref.first));
        QCOMPARE(pts.first().y(), traceY(ref.values[ref.first][0], 0.01, 1118, 0));
        QCOMPARE(referencePoints(ref, 0, 0.01, 1118, 500.0).first().y(),
                 traceY(ref.values[ref.first][0] + 500.0, 0.01, 1118, 0));
    }
}

void TestMeasure::bandVerdict()
{
    // Reference all zero; speed band 10 % of 6000 = 600 counts, torque 10 % of 484 = 48.4.
    AppGlobals g;
    CaptureRecord rec;
    const WaveImage reference = [] {
        WaveImage image{};
        image[kWordTriggerPosition] = 15;
        return image;
    }();
    // Outside the 600-count band are 700 at samples 3 to 7, and −601 and −700 at 40 and 41. The
    // torque values ±48 stay within 48.4.
    for (int i = 3; i <= 7; ++i)
        rec.WaveValues[1][i][0] = 700;
    rec.WaveValues[1][12][0] = 600;  // on the edge: within
    rec.WaveValues[1][40][0] = -601;
    rec.WaveValues[1][41][0] = -700;
    rec.WaveValues[1][90][1] = 48;
    rec.WaveValues[1][91][1] = -48;

    const AlignedReference ref = alignReference(reference, 15);
    const BandCheck speed = checkBand(rec, g, ref, 0, 10.0);
    const BandCheck torque = checkBand(rec, g, ref, 1, 10.0);
    QCOMPARE(speed.compared, 128);
    // Outside samples are listed as runs in the form compressRuns produces.
    QCOMPARE(wave::bandVerdict(0, speed, true),
             QStringLiteral("Speed: outside band at samples 3-7, 40-41"));
    QCOMPARE(wave::bandVerdict(0, speed, false),
             QStringLiteral("速度: 許容範囲外 (サンプル 3-7, 40-41)"));
    QCOMPARE(wave::bandVerdict(1, torque, true), QStringLiteral("Torque: within band"));
    QCOMPARE(wave::bandVerdict(1, torque, false), QStringLiteral("トルク: 許容範囲内"));
    // A narrower band catches the torque samples.
    QCOMPARE(checkBand(rec, g, ref, 1, 9.0).outside, (QVector<int>{90, 91}));
    // The half width is the percent of that channel's full scale. At 9 % the torque band is 43.56,
    // which ±48 exceed.
    QCOMPARE(bandHalfWidth(1, 10.0, 6000, 484), 48.4);

    // Samples the shifted reference does not cover are not judged.
    rec.WaveValues[1][125][0] = 5000;
    WaveImage later = reference;
    later[kWordTriggerPosition] = 17;  // sample 72: shift -8, covers 0..119
    // Sample 125 holds 5000 but lies beyond 119, so it is not judged and the last outside sample
    // stays 41.
    const BandCheck shifted = checkBand(rec, g, alignReference(later, 15), 0, 10.0);
    QCOMPARE(shifted.compared, 120);
    QCOMPARE(shifted.outside.last(), 41);

    WaveImage first = reference;
    first[kWordTriggerPosition] = 0;  // sample 0 against sample 128
    // A shift of 128 leaves nothing to compare, and that case has its own verdict text.
    const BandCheck apart = checkBand(rec, g, alignReference(first, 30), 0, 10.0);
    QCOMPARE(apart.compared, 0);
    QCOMPARE(wave::bandVerdict(0, apart, true), QStringLiteral("Speed: no samples to compare"));
    QCOMPARE(wave::bandVerdict(0, apart, false),
             QStringLiteral("速度: 比較できるサンプルがありません"));
}

void TestMeasure::runsCompressed_data()
{
    QTest::addColumn<QVector<int>>("samples");
    QTest::addColumn<QString>("text");
    // Neighbouring samples merge into a from-to run, even a pair. Runs are joined by a comma and a
    // blank, and no samples give an empty string.
    QTest::newRow("none") << QVector<int>{} << QString();
    QTest::newRow("one") << QVector<int>{5} << QStringLiteral("5");
    QTest::newRow("pair") << QVector<int>{1, 2} << QStringLiteral("1-2");
    QTest::newRow("mixed") << QVector<int>{0, 3, 4, 5, 9, 127} << QStringLiteral("0, 3-5, 9, 127");
    QVector<int> all(128);
    std::iota(all.begin(), all.end(), 0);
    QTest::newRow("all") << all << QStringLiteral("0-127");
}

void TestMeasure::runsCompressed()
{
    QFETCH(QVector<int>, samples);
    QTEST(compressRuns(samples), "text");
}

void TestMeasure::pictureScale_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<int>("scale");
    // A picture of 300 x 200 at 1x.
    QTest::newRow("smaller than 1x") << QSize(200, 100) << 1;
    QTest::newRow("exactly 1x") << QSize(300, 200) << 1;
    QTest::newRow("one pixel short of 2x") << QSize(600, 399) << 1;
    QTest::newRow("2x") << QSize(600, 400) << 2;
    QTest::newRow("wide but short") << QSize(3000, 450) << 2;
    QTest::newRow("3x") << QSize(900, 600) << 3;
    QTest::newRow("far larger") << QSize(4000, 4000) << 3;
}

void TestMeasure::pictureScale()
{
    QFETCH(QSize, available);
    QTEST(wave::pictureScale(available, QSize(300, 200)), "scale");
}

void TestMeasure::bandPercentTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("percent");  // -1: refused
    // Accepted are numbers from 0 to 100 inclusive, with blanks around them and a dot for
    // decimals. A comma, trailing text, nan, negatives, values over 100 and empty text are
    // refused.
    QTest::newRow("whole") << "5" << 5.0;
    QTest::newRow("blanks and decimals") << " 2.5 " << 2.5;
    QTest::newRow("zero switches off") << "0" << 0.0;
    QTest::newRow("all of full scale") << "100" << 100.0;
    QTest::newRow("above 100") << "100.5" << -1.0;
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("decimal comma") << "2,5" << -1.0;
    QTest::newRow("trailing text") << "5%" << -1.0;
    QTest::newRow("not a number") << "nan" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
}

void TestMeasure::bandPercentTyped()
{
    QFETCH(QString, text);
    QFETCH(double, percent);
    const std::optional<double> got = bandPercentFrom(text);
    QCOMPARE(got.value_or(-1.0), percent);
}

void TestMeasure::waveMenuKeyLettersDistinct_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("english") << true;
    QTest::newRow("japanese") << false;
}

void TestMeasure::waveMenuKeyLettersDistinct()
{
    QFETCH(bool, english);
    QStringList letters;
    // Each text needs an & with a character after it. That character, upper-cased, must differ
    // from those of the other entries in the same language, so no two of these six share a key.
    for (TextId id : {TextId::MenuCursors, TextId::MenuLoadReference, TextId::MenuClearReference,
                      TextId::MenuBand, TextId::MenuSavePicture, TextId::MenuCopyPicture}) {
        const QString text = textFor(id, english);
        const qsizetype amp = text.indexOf(u'&');
        QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
        const QString letter = text.mid(amp + 1, 1).toUpper();
        QVERIFY2(!letters.contains(letter), qPrintable(text));
        letters << letter;
    }
}

KTV_TEST_MAIN(TestMeasure)
#include "tst_measure.moc"
