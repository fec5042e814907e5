/*
 * Tests the record files and the plot geometry of the waveform view. The first group covers
 * formatting CSV lines, the 808-byte binary image and its round trip, reading CSV back with the
 * full scales given at read time, the results for broken content, telling binary from CSV by
 * content, settings checks and clamping, copying one sample set into the next, and assembling set
 * 1 from eight received blocks. The second group covers trace scale factors and heights, the
 * offset of the previous pass, the status trace, clicks and drags on the trigger, zero and dial
 * markers, and the wave request text. fillSet and block give every sample distinct values, so a
 * word in the wrong place shows.
 */
#include "AppGlobals.h"
#include "TestMain.h"
#include "WaveCapture.h"
#include "WaveFile.h"
#include "WavePlot.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace wave;

namespace {

// A record with distinct values in every sample of the given set.
void fillSet(AppGlobals &g, int set, int seed)
{
    // Speed rises and torque falls with i, and different seeds keep the sets apart when a copy or
    // block store is checked.
    for (int i = 0; i < kSamples; ++i) {
        g.WaveValues[set][i][0] = static_cast<qint16>(seed + 37 * i - 2000);
        g.WaveValues[set][i][1] = static_cast<qint16>(seed - 11 * i + 300);
        g.WaveStatus[set][i] = static_cast<qint16>((seed + i) * 257);
    }
}

QStringList csvLines(const QByteArray &csv)
{
    // Every line ends with CR LF, so the split leaves an empty last entry. Dropping it leaves one
    // entry per line.
    QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

class TestWave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void waveRequest_data();
    void waveRequest();
    void csvSampleLine_data();
    void csvSampleLine();
    void csvHeaderAndSettingsLine_data();
    void csvHeaderAndSettingsLine();
    void binaryRoundTripKeepsSamplesAndSettings();
    void binaryNeedsExactly808Bytes_data();
    void binaryNeedsExactly808Bytes();
    void csvReadBack_data();
    void csvReadBack();
    void csvRereadWithPresentFullScale();
    void csvFailures_data();
    void csvFailures();
    void recordRecognisedByContent_data();
    void recordRecognisedByContent();
    void settingsValidation_data();
    void settingsValidation();
    void applyImageClampsMarkers();
    void rotateRecordCopiesOneSet();
    void blocksFillAndCompleteTheRecord();
    void blockValuesClippedAndBadBlocksIgnored();

    void traceFactor_data();
    void traceFactor();
    void traceGeometry_data();
    void traceGeometry();
    void previousPassOnePixelLower();
    void statusLevelsAndEdges();
    void triggerMarker_data();
    void triggerMarker();
    void zeroMarker_data();
    void zeroMarker();
    void dragBands();
    void dialKnobSnapsBackToItsPosition_data();
    void dialKnobSnapsBackToItsPosition();
};

// --- record and files --------------------------------------------------------------------------

void TestWave::csvSampleLine_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("torque");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("speedFs");
    QTest::addColumn<int>("torqueFs");
    QTest::addColumn<QString>("line");
    // Non-negative numbers get a leading blank and negative ones none. Torque 100 at full scale
    // 484 is 100 × 100 / 484 = 20.6611570247934 %, and speed 1000 at 6000 stays 1000.
    QTest::newRow("documented") << 1000 << 100 << 4352 << 6000 << 484
                                << " 1000, 20.6611570247934, 4352";
    QTest::newRow("negative") << -1000 << -100 << -1 << 6000 << 484 << "-1000,-20.6611570247934,-1";
    QTest::newRow("zeros") << 0 << 0 << 0 << 6000 << 484 << " 0, 0, 0";
    // The product is formed as a whole number first: 32767 x 6000 overflows 16 bits.
    QTest::newRow("no full scale") << 1000 << 100 << 4352 << 0 << -5 << " 0, 0, 4352";
    // 32767 × 6000 / 3000 = 65534, which is beyond 16 bits, and −32768 × 100 / 400 = −8192.
    QTest::newRow("extremes") << 32767 << -32768 << -32768 << 3000 << 400 << " 65534,-8192,-32768";
}

void TestWave::csvSampleLine()
{
    QFETCH(int, speed);
    QFETCH(int, torque);
    QFETCH(int, status);
    QFETCH(int, speedFs);
    QFETCH(int, torqueFs);
    QFETCH(QString, line);
    QCOMPARE(wave::csvSampleLine(qint16(speed), qint16(torque), qint16(status), qint16(speedFs),
                                 qint16(torqueFs)),
             line);
}

void TestWave::csvHeaderAndSettingsLine_data()
{
    QTest::addColumn<int>("timeBase");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("settings");
    // The fourth header field names the time per sample for time bases 0 to 3, and any other time
    // base gives an empty header. The settings line starts with three empty fields, then the
    // trigger source, the edge, the default trigger position 15 and the time base.
    QTest::newRow("2ms") << 0 << "Speed[rpm],Torque[%],Status[bit],2ms/S"
                         << ",,, 0, 0, 15, 0, 0, 0, 0, 0, 0,";
    QTest::newRow("4ms") << 1 << "Speed[rpm],Torque[%],Status[bit],4ms/S"
                         << ",,, 0, 0, 15, 1, 0, 0, 0, 0, 0,";
    QTest::newRow("8ms") << 2 << "Speed[rpm],Torque[%],Status[bit],8ms/S"
                         << ",,, 0, 0, 15, 2, 0, 0, 0, 0, 0,";
    QTest::newRow("20ms") << 3 << "Speed[rpm],Torque[%],Status[bit],20ms/S"
                          << ",,, 0, 0, 15, 3, 0, 0, 0, 0, 0,";
    QTest::newRow("other") << 4 << ""
                           << ",,, 0, 0, 15, 4, 0, 0, 0, 0, 0,";
}

void TestWave::csvHeaderAndSettingsLine()
{
    QFETCH(int, timeBase);
    QFETCH(QString, header);
    QFETCH(QString, settings);
    AppGlobals g;
    g.DialPosition[2] = static_cast<qint16>(timeBase);
    const QByteArray csv = imageToCsv(buildImage(g, {}), 6000, 484);
    QVERIFY(csv.endsWith("\r\n"));
    const QStringList lines = csvLines(csv);
    // One header line, 128 sample lines and the settings line.
    QCOMPARE(lines.size(), 130);
    QCOMPARE(lines.first(), header);
    QCOMPARE(lines[1], QStringLiteral(" 0, 0, 0"));
    QCOMPARE(lines.last(), settings);
}

void TestWave::binaryRoundTripKeepsSamplesAndSettings()
{
    AppGlobals g;
    fillSet(g, 1, 5);
    g.TriggerPosition = 7;
    g.DialPosition = {1, 2, 3};
    g.ZeroLevel = {-4, 9};
    // Two unequal bytes in every word of sample 0, so the byte order shows.
    g.WaveStatus[1][0] = 0x1234;
    g.WaveValues[1][0] = {-1995, 305};  // speed 0xF835, torque 0x0131
    const ListIndices lists{3, 2, 4};
    const QByteArray bytes = imageToBytes(buildImage(g, lists));
    // 808 bytes are 404 words: 384 sample words from word 0, the settings from word 384, and the
    // 11 words from 393 on written as zero.
    QCOMPARE(bytes.size(), 808);
    // Status, torque, speed of sample 0, each least significant byte first.
    QCOMPARE(bytes.left(6), QByteArray("\x34\x12\x31\x01\x35\xF8", 6));
    QCOMPARE(bytes.mid(2 * 393), QByteArray(22, '\0'));

    WaveImage image{};
    QVERIFY(imageFromBytes(bytes, &image));
    QVERIFY(imageSettingsValid(image));
    AppGlobals h;
    // applyImage writes the samples and settings into h and returns the three list indices.
    const ListIndices back = applyImage(h, image);
    QCOMPARE(back.trigSource, 3);
    QCOMPARE(back.trigEdge, 2);
    QCOMPARE(back.statusSel, 4);
    QCOMPARE(h.TriggerPosition, qint16(7));
    QCOMPARE(h.DialPosition, g.DialPosition);
    QCOMPARE(h.ZeroLevel, g.ZeroLevel);
    for (int i = 0; i < kSamples; ++i) {
        QCOMPARE(h.WaveValues[1][i], g.WaveValues[1][i]);
        QCOMPARE(h.WaveStatus[1][i], g.WaveStatus[1][i]);
    }
}

void TestWave::binaryNeedsExactly808Bytes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("807") << 807 << false;
    QTest::newRow("808") << 808 << true;
    QTest::newRow("809") << 809 << false;
    QTest::newRow("empty") << 0 << false;
}

void TestWave::binaryNeedsExactly808Bytes()
{
    QFETCH(int, size);
    QFETCH(bool, accepted);
    WaveImage image{};
    image[0] = 77;
    // Every other size, empty included, is refused and leaves the image untouched. 808 bytes of
    // 0x01 make word 0 equal to 0x0101.
    QCOMPARE(imageFromBytes(QByteArray(size, '\x01'), &image), accepted);
    QCOMPARE(image[0], accepted ? qint16(0x0101) : qint16(77));
}

void TestWave::csvReadBack_data()
{
    QTest::addColumn<int>("speedFs");
    QTest::addColumn<int>("torqueFs");
    QTest::newRow("start values") << 6000 << 484;
    QTest::newRow("odd scales") << 4321 << 333;
}

void TestWave::csvReadBack()
{
    QFETCH(int, speedFs);
    QFETCH(int, torqueFs);
    AppGlobals g;
    fillSet(g, 1, 11);
    g.DialPosition = {3, 1, 2};
    g.ZeroLevel = {-15, 15};
    g.TriggerPosition = 30;
    const WaveImage saved = buildImage(g, ListIndices{1, 3, 2});
    WaveImage read{};
    // The CSV holds rpm and percent, yet reading back with the same full scales must restore every
    // word exactly, settings too, even at 4321 and 333.
    QCOMPARE(imageFromCsv(imageToCsv(saved, qint16(speedFs), qint16(torqueFs)), qint16(speedFs),
                          qint16(torqueFs), &read),
             CsvRead::Ok);
    QCOMPARE(read, saved);
}

void TestWave::csvRereadWithPresentFullScale()
{
    AppGlobals g;
    g.WaveValues[1][0] = {3000, 242};  // 3000 rpm, 50 %
    g.WaveValues[1][1] = {1, 1};
    const QByteArray csv = imageToCsv(buildImage(g, {}), 6000, 484);
    WaveImage read{};
    // Counts are rebuilt with the full scales passed to imageFromCsv, not those used when writing:
    // 3000 rpm × 4000 / 6000 = 2000 counts, and 50 % of 200 = 100.
    QCOMPARE(imageFromCsv(csv, 4000, 200, &read), CsvRead::Ok);
    QCOMPARE(read[2], qint16(2000));  // speed of sample 0 in the new counts
    QCOMPARE(read[1], qint16(100));   // torque of sample 0
    // 1 count = 1 rpm becomes 0.6667 -> 1; 0.2066 % of 200 = 0.413 -> 0.
    QCOMPARE(read[5], qint16(1));
    QCOMPARE(read[4], qint16(0));
}

void TestWave::csvFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("result");
    AppGlobals g;
    const QByteArray good = imageToCsv(buildImage(g, {}), 6000, 484);
    QTest::newRow("good") << good << int(CsvRead::Ok);
    // The first header field must match including its case.
    QTest::newRow("first field case")
        << QByteArray(good).replace("Speed[rpm]", "speed[rpm]") << int(CsvRead::NotWaveform);
    QTest::newRow("other text") << QByteArray("Hello,world\r\n") << int(CsvRead::NotWaveform);
    // Blanks before the header are skipped, and double quotes around fields are accepted.
    QTest::newRow("leading blanks skipped") << QByteArray("   ") + good << int(CsvRead::Ok);
    QTest::newRow("quoted fields")
        << QByteArray(good).replace("Speed[rpm],Torque[%]", "\"Speed[rpm]\",\"Torque[%]\"")
        << int(CsvRead::Ok);
    // Empty, truncated or unparsable content is Unreadable, while content without this header is
    // NotWaveform.
    QTest::newRow("empty file") << QByteArray() << int(CsvRead::Unreadable);
    QTest::newRow("ends early") << good.left(good.size() / 2) << int(CsvRead::Unreadable);
    // Keeping only eight bytes past the last ",,," cuts the settings line short.
    QTest::newRow("settings cut") << good.left(good.lastIndexOf(",,,") + 8)
                                  << int(CsvRead::Unreadable);
    QByteArray big = good;
    // The two bytes after the header's CR LF are the speed " 0" of sample 0.
    big.replace(good.indexOf("\r\n") + 2, 2, "40000");  // a speed of 40000 rpm = 40000 counts
    QTest::newRow("beyond 16 bits") << big << int(CsvRead::Unreadable);
    // A last line without CR LF still reads.
    QTest::newRow("no final line end") << good.chopped(2) << int(CsvRead::Ok);
}

void TestWave::csvFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(int, result);
    WaveImage image{};
    image[0] = 99;
    QCOMPARE(int(imageFromCsv(content, 6000, 484, &image)), result);
    // On any failure the target image keeps what it held.
    if (result != int(CsvRead::Ok))
        QCOMPARE(image[0], qint16(99));
}

void TestWave::recordRecognisedByContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("form");
    AppGlobals g;
    fillSet(g, 1, 3);
    const WaveImage image = buildImage(g, ListIndices{1, 2, 3});
    const QByteArray binary = imageToBytes(image);
    const QByteArray csv = imageToCsv(image, 6000, 484);
    const int ok = int(ReadOutcome::Ok), no = int(ReadOutcome::NotWaveform);
    const int bin = int(FileForm::Binary), text = int(FileForm::Csv);
    QTest::newRow("binary") << binary << ok << bin;
    QTest::newRow("CSV") << csv << ok << text;
    // With exactly 808 bytes the sample words may hold anything; here every byte before the
    // trigger source word is 0x01.
    QTest::newRow("808 bytes, any samples")
        << QByteArray(2 * kWordTrigSource, '\x01') + binary.mid(2 * kWordTrigSource) << ok << bin;
    // Header first: a CSV cut to 808 bytes ends quietly instead of loading as binary.
    QTest::newRow("CSV cut to 808 bytes") << csv.left(808) << int(ReadOutcome::Unreadable) << text;
    // Content that is not 808 bytes and does not start with the exact header is NotWaveform and
    // keeps form Binary.
    QTest::newRow("807 bytes") << binary.left(807) << no << bin;
    QTest::newRow("empty") << QByteArray() << no << bin;
    QTest::newRow("header in other case")
        << QByteArray(csv).replace("Speed[rpm]", "SPEED[RPM]") << no << bin;
    // Setting the trigger source field to 4 makes the settings invalid, though the content still
    // counts as CSV.
    QTest::newRow("CSV with dial 4")
        << QByteArray(csv).replace(",,, 1, 2,", ",,, 4, 2,") << no << text;
}

void TestWave::recordRecognisedByContent()
{
    QFETCH(QByteArray, content);
    QFETCH(int, outcome);
    QFETCH(int, form);
    const RecordRead r = recordFromContent(content, 6000, 484);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(int(r.record.form), form);
    // Only the CSV row reaches this check, because both binary rows are 808 bytes and one of them
    // has altered samples.
    if (r.outcome == ReadOutcome::Ok && content.size() != 808) {
        AppGlobals g;
        fillSet(g, 1, 3);
        QCOMPARE(r.record.image, buildImage(g, ListIndices{1, 2, 3}));
    }

    // The same through a file without an extension.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const RecordRead fromFile = readRecordFile(path, 6000, 484);
    QCOMPARE(int(fromFile.outcome), outcome);
    QCOMPARE(fromFile.record.image, r.record.image);
}

void TestWave::settingsValidation_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("valid");
    // Word 384 takes sources 0 to 3, 385 refuses a negative edge, and 392 takes status selections
    // 0 to 4. Words 387 to 389, the time base and two dials, take 0 to 3. Out-of-range trigger
    // (386) and zero (390) values still pass and are clamped when applied.
    QTest::newRow("source 3") << 384 << 3 << true;
    QTest::newRow("source 4") << 384 << 4 << false;
    QTest::newRow("edge -1") << 385 << -1 << false;
    QTest::newRow("status 4") << 392 << 4 << true;
    QTest::newRow("status 5") << 392 << 5 << false;
    QTest::newRow("time base 4") << 387 << 4 << false;
    QTest::newRow("speed dial 4") << 388 << 4 << false;
    QTest::newRow("torque dial -1") << 389 << -1 << false;
    QTest::newRow("trigger 31 is clamped") << 386 << 31 << true;
    QTest::newRow("zero 99 is clamped") << 390 << 99 << true;
}

void TestWave::settingsValidation()
{
    QFETCH(int, word);
    QFETCH(int, value);
    QFETCH(bool, valid);
    WaveImage image{};
    image[word] = static_cast<qint16>(value);
    QCOMPARE(imageSettingsValid(image), valid);
}

void TestWave::applyImageClampsMarkers()
{
    AppGlobals g;
    WaveImage image{};
    // Trigger positions are clamped to 0..30 and zero levels to −15..15 when applied, at both
    // ends.
    image[kWordTriggerPosition] = 31;
    image[kWordSpeedZero] = -16;
    image[kWordTorqueZero] = 300;
    applyImage(g, image);
    QCOMPARE(g.TriggerPosition, qint16(30));
    QCOMPARE(g.ZeroLevel[0], qint16(-15));
    QCOMPARE(g.ZeroLevel[1], qint16(15));
    image[kWordTriggerPosition] = -3;
    applyImage(g, image);
    QCOMPARE(g.TriggerPosition, qint16(0));
}

void TestWave::rotateRecordCopiesOneSet()
{
    AppGlobals g;
    fillSet(g, 0, 1);
    fillSet(g, 1, 2);
    fillSet(g, 2, 3);
    // Index 128 lies past samples 0 to 127, the ones RotateRecord copies, so it must survive.
    g.WaveValues[1][128] = {55, 55};
    g.WaveValues[0][0][1] = -7;
    const AppGlobals before = g;
    // RotateRecord(g, 1) copies set 1 into set 2, and RotateRecord(g, 0) copies set 0 into set 1.
    // Both return the torque of set 0's sample 0 as text, with a leading blank when it is not
    // negative.
    QCOMPARE(RotateRecord(g, 1), QStringLiteral("-7"));
    QCOMPARE(g.WaveValues[2][5], before.WaveValues[1][5]);
    QCOMPARE(g.WaveStatus[2][127], before.WaveStatus[1][127]);
    QCOMPARE(g.WaveValues[2][128], before.WaveValues[2][128]);  // sample 128 untouched
    QCOMPARE(g.WaveValues[1], before.WaveValues[1]);
    g.WaveValues[0][0][1] = 12;
    QCOMPARE(RotateRecord(g, 0), QStringLiteral(" 12"));
    QCOMPARE(g.WaveValues[1][3], g.WaveValues[0][3]);
}

namespace {
// The answer of block b whose sample j holds speed 100 b + j, torque -(100 b + j), status b.
DriveAnswer block(int b)
{
    // Field 0 is the block number, then status, torque and speed for each of 16 samples: 1 + 3 ×
    // 16 = 49 fields.
    DriveAnswer a;
    a.kind = "T";
    a.fieldCount = 49;
    a.fields[0] = b;
    for (int j = 0; j < 16; ++j) {
        a.fields[1 + 3 * j] = b;
        a.fields[2 + 3 * j] = -(100 * b + j);
        a.fields[3 + 3 * j] = 100 * b + j;
    }
    return a;
}
}  // namespace

void TestWave::blocksFillAndCompleteTheRecord()
{
    AppGlobals g;
    fillSet(g, 1, 9);
    const auto oldCurrent = g.WaveValues[1];
    // SamplingRunFlag must stay 1 through blocks 1 to 7 and be 0 after block 8.
    g.SamplingRunFlag = 1;
    // Blocks in any order; only block 8 completes.
    for (int b : {2, 1, 3, 4, 5, 6, 7}) {
        const BlockResult r = storeWaveBlock(g, block(b));
        QCOMPARE(r.block, b);
        QVERIFY(!r.complete);
        QCOMPARE(g.SamplingRunFlag, qint16(1));
    }
    const BlockResult r = storeWaveBlock(g, block(8));
    QVERIFY(r.complete);
    QCOMPARE(g.SamplingRunFlag, qint16(0));
    QCOMPARE(r.diag, QStringLiteral("-100"));  // first torque of the received set
    // Sample i comes from block i / 16 + 1 at position i % 16, so sample 20 is block 2, position
    // 4, speed 204. Set 2 ends up with what set 1 held before the blocks.
    for (int i = 0; i < kSamples; ++i) {
        const int b = i / 16 + 1;
        QCOMPARE(g.WaveValues[1][i][0], qint16(100 * b + i % 16));
        QCOMPARE(g.WaveValues[1][i][1], qint16(-(100 * b + i % 16)));
        QCOMPARE(g.WaveStatus[1][i], qint16(b));
        QCOMPARE(g.WaveValues[2][i], oldCurrent[i]);
    }
}

void TestWave::blockValuesClippedAndBadBlocksIgnored()
{
    AppGlobals g;
    const AppGlobals before = g;
    // Block numbers outside 1 to 8 come back as block 0 and store nothing.
    for (int b : {0, 9, -1}) {
        QCOMPARE(storeWaveBlock(g, block(b)).block, 0);
    }
    QCOMPARE(g.WaveValues, before.WaveValues);
    QCOMPARE(g.WaveStatus, before.WaveStatus);

    DriveAnswer b8 = block(8);
    b8.fields[3] = 70000;
    b8.fields[2] = -70000;
    b8.fields[1] = 0xFFFF;  // an unsigned 16-bit field (eight hex digits "0000FFFF")
    QVERIFY(storeWaveBlock(g, b8).complete);  // late block 8 completes even with the flag at 0
    // Sample 112 is the first of block 8 (7 × 16). Speed and torque saturate at the 16-bit limits,
    // and status 65535 becomes 32767 rather than −1.
    QCOMPARE(g.WaveValues[1][112][0], qint16(32767));
    QCOMPARE(g.WaveValues[1][112][1], qint16(-32768));
    QCOMPARE(g.WaveStatus[1][112], qint16(32767));
}

// --- drawing and geometry -----------------------------------------------------------------------

void TestWave::traceFactor_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("dial");
    QTest::addColumn<int>("fs");
    QTest::addColumn<double>("factor");
    // Speed dials 0 to 3 at full scale 6000 give 0.01 to 0.1, and torque dials at 100 give 0.125
    // to 1.25. A dial outside 0..3 or a full scale of 0 gives 0.
    QTest::newRow("speed 0") << 0 << 0 << 6000 << 0.01;
    QTest::newRow("speed 1") << 0 << 1 << 6000 << 0.025;
    QTest::newRow("speed 2") << 0 << 2 << 6000 << 0.05;
    QTest::newRow("speed 3") << 0 << 3 << 6000 << 0.1;
    QTest::newRow("torque 0") << 1 << 0 << 100 << 0.125;
    QTest::newRow("torque 1") << 1 << 1 << 100 << 0.25;
    QTest::newRow("torque 2") << 1 << 2 << 100 << 0.5;
    QTest::newRow("torque 3") << 1 << 3 << 100 << 1.25;
    QTest::newRow("dial 4") << 0 << 4 << 6000 << 0.0;
    QTest::newRow("dial -1") << 1 << -1 << 100 << 0.0;
    QTest::newRow("full scale 0") << 0 << 0 << 0 << 0.0;
}

void TestWave::traceFactor()
{
    QFETCH(int, channel);
    QFETCH(int, dial);
    QFETCH(int, fs);
    QFETCH(double, factor);
    // The same value goes in as both full scales, so each row's fs serves the channel it names.
    QCOMPARE(wave::traceFactor(channel, dial, qint16(fs), qint16(fs)), factor);
}

void TestWave::traceGeometry_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("dial");
    QTest::addColumn<int>("zeroLevel");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("y");
    // Zero line 1117.5 rounds to the even 1118.
    QTest::newRow("zeros") << 0 << 0 << 0 << 0 << 1118;
    QTest::newRow("zeros torque") << 1 << 0 << 0 << 0 << 1118;
    QTest::newRow("level 1: 1192.5 -> 1192") << 0 << 0 << 1 << 0 << 1192;
    QTest::newRow("level -1: 1042.5 -> 1042") << 0 << 0 << -1 << 0 << 1042;
    // Fifteen units make a pixel: 2500 × 0.01 = 25 pixels, which is 375 units up from the zero
    // line.
    QTest::newRow("2500 rpm up 25 px") << 0 << 0 << 0 << 2500 << 1118 - 375;
    // Torque full scale 100 at dial 2: 0.5 px per count, -1 count is -0.5 px, floored to -1.
    QTest::newRow("-0.5 px floored") << 1 << 2 << 0 << -1 << 1118 + 15;
    QTest::newRow("+0.5 px floored") << 1 << 2 << 0 << 1 << 1118;
    // Dial 7 gives factor 0, so even 30000 stays on the zero line.
    QTest::newRow("dial from a file outside 0..3") << 0 << 7 << 0 << 30000 << 1118;
}

void TestWave::traceGeometry()
{
    QFETCH(int, channel);
    QFETCH(int, dial);
    QFETCH(int, zeroLevel);
    QFETCH(int, value);
    QFETCH(int, y);
    AppGlobals g;
    g.TorqueFullScale = 100;
    for (int i = 0; i < kSamples; ++i)
        g.WaveValues[1][i][channel] = static_cast<qint16>(value);
    const double k = wave::traceFactor(channel, dial, g.SpeedFullScale, g.TorqueFullScale);
    // The zero line moves 75 units per level, 1117.5 at level 0 and 1192.5 at level 1, before
    // rounding.
    const int zeroY = zeroLineY(channel, zeroMarkerTop(channel, zeroLevel));
    const QVector<QPoint> pts = tracePoints(g, 1, channel, k, zeroY, 0);
    QCOMPARE(pts.size(), 128);
    QCOMPARE(pts.first(), QPoint(0, y));
    // All samples share the value, so the first point at x 0 and the last at 127 × 30 = 3810 share
    // y.
    QCOMPARE(pts.last(), QPoint(3810, y));
}

void TestWave::previousPassOnePixelLower()
{
    AppGlobals g;
    fillSet(g, 1, 4);
    g.WaveValues[2] = g.WaveValues[1];
    // passes(1) draws set 1 alone. passes(0) draws set 2 first, with an offset that puts it 15
    // units, one pixel, below set 1.
    QCOMPARE(passes(1).size(), 1);
    QCOMPARE(passes(1)[0].set, 1);
    const QVector<Pass> both = passes(0);
    QCOMPARE(both.size(), 2);
    QCOMPARE(both[0].set, 2);  // previous drawn first, under the current one
    const double k = wave::traceFactor(0, 3, 6000, 484);
    const QVector<QPoint> prev = tracePoints(g, 2, 0, k, 1118, both[0].offset);
    const QVector<QPoint> cur = tracePoints(g, 1, 0, k, 1118, both[1].offset);
    for (int i = 0; i < 128; ++i)
        QCOMPARE(prev[i], cur[i] + QPoint(0, 15));
}

void TestWave::statusLevelsAndEdges()
{
    // Selections 0 to 4 fit 4096 >> n, and 5 gives no bit.
    QCOMPARE(statusMask(0), 4096);
    QCOMPARE(statusMask(4), 256);
    QCOMPARE(statusMask(5), 0);
    AppGlobals g;
    g.WaveStatus[1][0] = 4096;
    g.WaveStatus[1][1] = 4096;
    g.WaveStatus[1][2] = 4095;
    g.WaveStatus[1][3] = 0x7000;
    // High is y 150 and low is y 600. After the first point, each sample i adds points at x 30 i
    // and 30 i + 15 at its level, hence 1 + 2 × 127.
    StatusTrace t = statusTrace(g, 1, 1, 4096);
    QCOMPARE(t.points.size(), 1 + 2 * 127);
    QCOMPARE(t.points[0], QPoint(0, 150));
    QCOMPARE(t.points[1], QPoint(30, 150));
    QCOMPARE(t.points[2], QPoint(45, 150));
    QCOMPARE(t.points[3], QPoint(60, 600));  // 4095: bit 12 clear
    QCOMPARE(t.points[5], QPoint(90, 150));
    // An edge is a vertical line from 600 to 150 at each sample whose level differs from the one
    // before: 2 (4095 clears bit 12), 3 (0x7000 sets it) and 4 (0 clears it).
    QCOMPARE(t.edges, (QVector<QLine>{QLine(60, 600, 60, 150), QLine(90, 600, 90, 150),
                                      QLine(120, 600, 120, 150)}));
    // The previous pass lies one pixel lower, except its first point.
    t = statusTrace(g, 1, 2, 4096);
    QCOMPARE(t.points[0], QPoint(0, 150));
    QCOMPARE(t.points[1], QPoint(30, 165));
    QCOMPARE(t.edges[0], QLine(60, 615, 60, 165));
    // Mask 0 (no selection): everything low, no edges.
    t = statusTrace(g, 1, 1, 0);
    QCOMPARE(t.points[0], QPoint(0, 600));
    QVERIFY(t.edges.isEmpty());
}

void TestWave::triggerMarker_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("left");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("placed");
    // The rows fit a step to the next odd position on the clicked side: 15 goes to 13 or 17, and
    // 14 to 13 or 15. Only clampTrigger pulls 31 and −1 back into 0..30.
    QTest::newRow("15 left") << 15 << true << 13 << 13;
    QTest::newRow("15 right") << 15 << false << 17 << 17;
    QTest::newRow("14 left") << 14 << true << 13 << 13;
    QTest::newRow("14 right") << 14 << false << 15 << 15;
    QTest::newRow("30 right clamps") << 30 << false << 31 << 30;
    QTest::newRow("29 right clamps") << 29 << false << 31 << 30;
    QTest::newRow("0 left clamps") << 0 << true << -1 << 0;
}

void TestWave::triggerMarker()
{
    QFETCH(int, position);
    QFETCH(bool, left);
    QFETCH(int, result);
    QFETCH(int, placed);
    const int r = triggerTrackClick(position, left);
    QCOMPARE(r, result);
    QCOMPARE(clampTrigger(r), placed);
    // The marker moves 75 units per position, with its left edge at 1875 for position 15, and
    // triggerPositionAt maps that left edge back.
    QCOMPARE(triggerMarkerLeft(r), (placed - 15) * 75 + 1875);
    QCOMPARE(triggerPositionAt(triggerMarkerLeft(r)), placed);
}

void TestWave::zeroMarker_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("below");
    QTest::addColumn<int>("result");
    // A click moves to the next even level on the clicked side: 3 goes to 4 or 2, 4 to 6, and 15
    // to 16, which clampZero brings back to 15.
    QTest::newRow("3 below") << 3 << true << 4;
    QTest::newRow("3 above") << 3 << false << 2;
    QTest::newRow("4 below") << 4 << true << 6;
    QTest::newRow("-3 above") << -3 << false << -4;
    QTest::newRow("15 below") << 15 << true << 16;
}

void TestWave::zeroMarker()
{
    QFETCH(int, level);
    QFETCH(bool, below);
    QFETCH(int, result);
    QCOMPARE(zeroTrackClick(level, below), result);
    QCOMPARE(clampZero(16), 15);
    QCOMPARE(clampZero(-16), -15);
    // For each channel, the marker top of a level maps back to that level.
    for (int c = 0; c < 2; ++c)
        QCOMPARE(zeroLevelAt(c, zeroMarkerTop(c, level)), level);
}

void TestWave::dragBands()
{
    // Trigger marker 255 wide: half 128 (127.5 to even); band p in 873..3128.
    QCOMPARE(triggerDragLeft(873, 255), 745);
    QCOMPARE(triggerDragLeft(872, 255), -1);
    QCOMPARE(triggerDragLeft(3128, 255), 3000);
    QCOMPARE(triggerDragLeft(3129, 255), -1);
    // Release between steps rounds halves to even: 37 twips right of 15 is 15.49 -> 15.
    QCOMPARE(triggerPositionAt(1875 + 37), 15);
    QCOMPARE(triggerPositionAt(1875 + 38), 16);
    // Zero marker of the torque plot: band 2745..5010.
    QCOMPARE(zeroDragTop(1, 2745, 255), 2745 - 128);
    QCOMPARE(zeroDragTop(1, 2744, 255), -1);
    QCOMPARE(zeroDragTop(1, 5010, 255), 5010 - 128);
    QCOMPARE(zeroDragTop(1, 5011, 255), -1);
    // The speed zero marker top for level 0 is 1350. With 75 units per level, 37 stays at 0 while
    // 38 rounds to 1.
    QCOMPARE(zeroLevelAt(0, 1350 + 37), 0);
    QCOMPARE(zeroLevelAt(0, 1350 + 38), 1);
}

void TestWave::dialKnobSnapsBackToItsPosition_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("japanese") << false;
    QTest::newRow("english") << true;
}

void TestWave::dialKnobSnapsBackToItsPosition()
{
    QFETCH(bool, english);
    const DialLayout l{300, 195, 480, 195, 660, 195, 60, 360, 615};
    const KnobStyle k{english};
    // English text moves each knob top up by 260.
    const int e = english ? 260 : 0;
    QCOMPARE(dialKnobTop(l, k, 0), 300 + 195 - 30 - e);
    QCOMPARE(dialKnobTop(l, k, 1), 480 + 75 - e);
    QCOMPARE(dialKnobTop(l, k, 2), 660 + 45 - e);
    QCOMPARE(dialKnobTop(l, k, 3), 660 + 97 + 60 - e);
    // Releasing a knob at its own top returns its position, so a drop without movement snaps back.
    for (int p = 0; p < 4; ++p)
        QCOMPARE(dialPositionAt(l, k, dialKnobTop(l, k, p)), p);
    // Release thresholds: below T1 + 15, T1 + H1 / 2 + 75 and T2 + H2 / 2.
    QCOMPARE(dialPositionAt(l, k, 494 - e), 0);
    QCOMPARE(dialPositionAt(l, k, 495 - e), 1);
    QCOMPARE(dialPositionAt(l, k, 651 - e), 1);
    QCOMPARE(dialPositionAt(l, k, 652 - e), 2);
    QCOMPARE(dialPositionAt(l, k, 756 - e), 2);
    QCOMPARE(dialPositionAt(l, k, 757 - e), 3);
    // Drag band T0 + H0 + 30 .. T2 + H2 + 15.
    QCOMPARE(dialDragTop(l, k, 524), -1);
    QCOMPARE(dialDragTop(l, k, 871), -1);
    // Inside the band the knob top follows the pointer, 67 units above it in Japanese and 307 in
    // English.
    QCOMPARE(dialDragTop(l, k, 600), english ? 600 - 187 - 120 : 600 - 67);
    // The knob stays on its circular track: the same centre height gives the same left in
    // both layouts, and the knob never leaves the face's right half.
    const KnobStyle ja{false};
    for (int p = 0; p < 4; ++p) {
        const int left = dialKnobLeft(l, k, dialKnobTop(l, k, p));
        QCOMPARE(left, dialKnobLeft(l, ja, dialKnobTop(l, ja, p)));
        QVERIFY2(left >= 60 + 307 - 67 && left <= 60 + 615, qPrintable(QString::number(left)));
    }
}

void TestWave::waveRequest_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("timeBase");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("lists");  // edge, source, status
    QTest::addColumn<QByteArray>("command");
    // Both rows fit a second field of run × 128 + time base × 32 + edge × 8 + source in upper-case
    // hex, then the trigger position and the status selection in hex, with −1 written as FFFF. For
    // example, 128 + 8 + 2 = 0x8A and 3 × 32 = 0x60.
    QTest::newRow("running") << 1 << 0 << 15 << QList<int>{1, 2, 3} << QByteArray("T;8A;F;3");
    QTest::newRow("time base 3, no list selection")
        << 0 << 3 << 0 << QList<int>{0, 0, -1} << QByteArray("T;60;0;FFFF");
}

void TestWave::waveRequest()
{
    QFETCH(int, run);
    QFETCH(int, timeBase);
    QFETCH(int, position);
    QFETCH(QList<int>, lists);
    QFETCH(QByteArray, command);
    AppGlobals g;
    g.SamplingRunFlag = qint16(run);
    g.DialPosition[2] = qint16(timeBase);
    g.TriggerPosition = qint16(position);
    QCOMPARE(ReqT(g, lists[0], lists[1], lists[2]), command);
}

KTV_TEST_MAIN(TestWave)
#include "tst_wave.moc"
