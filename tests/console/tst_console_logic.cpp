/*
 * Tests the console side of the program without a drive. It covers argument parsing, the choice
 * between console and window mode, routing in consoleMain through an injected runner, help and
 * message texts, and status text and JSON built from a fixed DriveState. It also covers alarm
 * history and parameter comparison lines, the HTML report with its SVG capture, the parameter
 * fingerprint, snapshot folders on disk and the progress line. The helpers in the anonymous
 * namespace build fixed inputs (sampleDrive, rampImage, sampleSnapshot), and the expected strings
 * below follow from their values.
 */
#include "ConsoleArgs.h"
#include "ConsoleFormat.h"
#include "ConsoleMain.h"
#include "ConsoleTexts.h"
#include "ParamDefaults.h"
#include "ParamFile.h"
#include "ParamWorkTexts.h"
#include "ServiceSnapshot.h"
#include "TestMain.h"
#include "WaveFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace console;

namespace {

const QString kDV410 = QStringLiteral("DV410");
const QString kDV730 = QStringLiteral("DV730");

// Everything a parse result holds, in one comparable line.
QString describe(const Options &o)
{
    QStringList parts{commandWord(o.command)};
    if (!o.port.isEmpty())
        parts << QStringLiteral("port=") + o.port;
    if (!o.path.isEmpty())
        parts << QStringLiteral("path=") + o.path;
    if (o.json)
        parts << QStringLiteral("json");
    if (o.dryRun)
        parts << QStringLiteral("dry-run");
    if (o.acceptMotorType)
        parts << QStringLiteral("accept-motor-type");
    if (o.clear)
        parts << QStringLiteral("clear");
    if (o.capture)
        parts << QStringLiteral("capture");
    if (o.verbose)
        parts << QStringLiteral("verbose");
    if (o.eepromTimeoutSeconds != Options{}.eepromTimeoutSeconds)
        parts << QStringLiteral("eeprom=%1").arg(o.eepromTimeoutSeconds);
    if (o.command == Command::Compare) {
        for (const Source &s : o.sources)
            parts << (s.kind == Source::Kind::Drive      ? QStringLiteral("<drive>")
                      : s.kind == Source::Kind::Defaults ? QStringLiteral("<defaults>")
                                                         : s.path);
        if (!o.family.isEmpty())
            parts << QStringLiteral("family=") + o.family;
    }
    const CaptureSettings d;
    const CaptureSettings &w = o.wave;
    if (w.trigger != d.trigger || w.edge != d.edge || w.timeBase != d.timeBase ||
        w.statusSel != d.statusSel || w.position != d.position ||
        w.timeoutSeconds != d.timeoutSeconds || w.csv)
        parts << QStringLiteral("wave=%1/%2/%3/%4/%5/%6%7")
                     .arg(w.trigger)
                     .arg(w.edge)
                     .arg(w.timeBase)
                     .arg(w.statusSel)
                     .arg(w.position)
                     .arg(w.timeoutSeconds)
                     .arg(w.csv ? QStringLiteral("/csv") : QString());
    return parts.join(u' ');
}

QStringList lines(const QString &text)
{
    // Only \n splits, so expected rows are matched whole, padding included.
    return text.split(u'\n');
}

// A DV730 drive with servo on, in position, an alarm, three lamps lit and a few I/O signals.
DriveState sampleDrive(const QString &family = kDV730)
{
    DriveState s;
    // Bits 31, 23 and 8 make 0x80800100, the status word the text and JSON tests expect.
    s.statusWord = (1u << 31) | (1u << 23) | (1u << 8);
    // The status tests expect the DV730 value to be reported as motor DV-730-4 with code 10.
    s.modelRaw = family == kDV730 ? 256 : 7;
    s.driveVersion = QStringLiteral("V1.02");
    s.family = family;
    s.programVersion = QStringLiteral("0.06");
    s.alarmWord = 0x1001 | 0x2000;  // bits 0, 12, 13
    // Signals are on while their bit is 0: input row 0 and output row 0 on, input rows 11 and
    // 12 (": OPEN" at start-up) with bit 0.
    s.ioWord = 0xFFFFFFFFu & ~((1u << 16) | (1u << 0) | (1u << 27) | (1u << 28));
    // The first entry, 0x0C, has bits 2 and 3 set. History lines name an entry by its lowest bit,
    // which the report test expects as Encoder Disconnection Abnormal.
    s.alarmHistory = {0x0C, 0, 0x2000, 0, 0, 0, 0, 0};
    return s;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file reads as empty, so the comparison fails instead of the test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each sample holds three words: a status word of 0 or 256 (bit 8), a ramp i - 64 and 10·i. For
// example, sample 64 holds 256, 0 and 640, and sample 127 holds 256, 63 and 1270.
wave::WaveImage rampImage()
{
    wave::WaveImage image{};
    for (int i = 0; i < wave::kSamples; ++i) {
        image[3 * i] = (i >= 64) ? 256 : 0;  // in-position from the middle on
        image[3 * i + 1] = qint16(i - 64);
        image[3 * i + 2] = qint16(10 * i);
    }
    // The trigger position and status selection are stored in the image's own words, after the
    // samples.
    image[wave::kWordTriggerPosition] = 15;
    image[wave::kWordStatusSelection] = 4;  // bit 8
    return image;
}

SnapshotData sampleSnapshot()
{
    SnapshotData d;
    // The fixed time gives the folder name prefix that snapshotFolders expects.
    d.time = QDateTime(QDate(2025, 3, 4), QTime(10, 11, 12));
    d.port = QStringLiteral("/dev/pts/7");
    d.drive = sampleDrive();
    d.params = params::defaultSet(kDV730);
    // The only parameter that differs from the defaults, so the report marks exactly row 03 and
    // the saved file decodes 77 there.
    d.params.texts[3] = QStringLiteral("77");
    d.capture = rampImage();
    return d;
}

}  // namespace

class TestConsoleLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseGood_data();
    void parseGood();
    void parseBad_data();
    void parseBad();
    void consoleModeSelection_data();
    void consoleModeSelection();
    void consoleMainRoutes();
    void helpNamesSnapshot();
    void everyConsoleTextInBothLanguages();
    void statusTextRows();
    void ioNamesFollowFamily();
    void statusJsonFields();
    void historyLines_data();
    void historyLines();
    void compareLines();
    void reportNamesEveryParameterAndMarksDifferences();
    void reportEscapesHostileText();
    void reportCapture();
    void fingerprint();
    void snapshotFolders();
    void snapshotRefusesFileAsParent();
    void progressOnlyWhenEnabled();
};

// Options may come before or after positional words, and both --opt=value and --opt value are
// accepted. In the full capture row, Torque, reverse-down, 20 and in-pos are stored as 1, 3, 3 and
// 4, followed by position 0, timeout 2.5 and /csv.
void TestConsoleLogic::parseGood_data()
{
    QTest::addColumn<QString>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("status") << "status --port 3"
                            << "status port=3";
    QTest::newRow("status json, port path after =") << "status --port=/dev/pts/4 --json"
                                                    << "status port=/dev/pts/4 json";
    QTest::newRow("backup, file before port") << "backup a.pqk --port 1"
                                              << "backup port=1 path=a.pqk";
    QTest::newRow("restore, all flags") << "restore --port 1 f.pq73 --dry-run --accept-motor-type"
                                        << "restore port=1 path=f.pq73 dry-run accept-motor-type";
    QTest::newRow("compare file with drive") << "compare a.pqk drive --port 2"
                                             << "compare port=2 a.pqk <drive>";
    QTest::newRow("compare files, no port needed") << "compare a.pqk b.pqk"
                                                   << "compare a.pqk b.pqk";
    QTest::newRow("compare with defaults and family") << "compare ./drive defaults --family DV730"
                                                      << "compare ./drive <defaults> family=DV730";
    QTest::newRow("capture, every setting")
        << "capture --port 1 --out x.csv --csv --trigger Torque --edge reverse-down "
           "--time-base 20 --status-bit in-pos --position 0 --timeout 2.5"
        << "capture port=1 path=x.csv wave=1/3/3/4/0/2.5/csv";
    // Unset capture settings print their defaults: trigger 0, edge 0, time base 0 and timeout 60.
    // Status bit 11 is stored as 1.
    QTest::newRow("capture, status bit by number")
        << "capture --port 1 --out x.wva --status-bit 11 --position 30"
        << "capture port=1 path=x.wva wave=0/0/0/1/30/60";
    QTest::newRow("alarms clear") << "alarms --port 1 --clear"
                                  << "alarms port=1 clear";
    // The default position, 15, shows because the trigger and time base differ from their
    // defaults.
    QTest::newRow("snapshot with capture settings")
        << "snapshot out --port 1 --capture --trigger manual --time-base 8"
        << "snapshot port=1 path=out capture wave=3/0/2/0/15/60";
    QTest::newRow("help word") << "help"
                               << "help";
    // --help wins even over an unknown option.
    QTest::newRow("--help wins over errors") << "status --bogus --help"
                                             << "help";
    // After --, a word starting with - is taken as the file name.
    QTest::newRow("-- ends the options") << "backup --port 1 -- -odd.pqk"
                                         << "backup port=1 path=-odd.pqk";
    QTest::newRow("words in either case") << "compare a.pqk DRIVE --port 2 --verbose"
                                          << "compare port=2 verbose a.pqk <drive>";
    // The family name is stored in upper case whatever case it was typed in.
    QTest::newRow("family in lower case") << "compare a b --family dv730"
                                          << "compare a b family=DV730";
    QTest::newRow("restore with an EEPROM limit")
        << "restore f --port 1 --eeprom-timeout=2.5 --verbose"
        << "restore port=1 path=f verbose eeprom=2.5";
}

void TestConsoleLogic::parseGood()
{
    QFETCH(QString, args);
    QFETCH(QString, expected);
    // The rows split on single blanks and use no quoting. Passing true asks for English errors.
    const ParseResult r = parseArguments(args.split(u' '), true);
    QVERIFY2(r.options, qPrintable(r.error));
    QCOMPARE(describe(*r.options), expected);
}

void TestConsoleLogic::parseBad_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("error");
    // error is matched as the end of the message, so a row may name only its tail, such as not
    // "abc".
    auto row = [](const char *name, const QString &args, const QString &error, bool en = true) {
        QTest::newRow(name) << args.split(u' ') << en << error;
    };
    row("no port", "status", "status needs --port N|PATH.");
    // A port is a whole number from 1 or a path of more than a bare "/". The rows after this one
    // check the other ways a value can fail.
    row("port 0", "status --port 0",
        "--port takes a port number from 1 or a device path "
        "starting with /, not \"0\".");
    row("port not a number", "status --port abc", "not \"abc\".");
    row("port with a point", "status --port 3.9", "not \"3.9\".");
    row("port bare slash", "status --port /", "not \"/\".");
    row("port without value", "status --port", "--port needs a value.");
    row("port empty after =", "status --port=", "--port needs a value.");
    row("port twice", "status --port 1 --port 2", "--port is given twice.");
    row("option of another command", "status --port 1 --dry-run",
        "--dry-run is not an option of status.");
    row("flag with a value", "status --port 1 --json=yes", "Unexpected argument \"--json=yes\".");
    row("backup without file", "backup --port 1", "backup needs a file name.");
    row("backup with two files", "backup a b --port 1", "Unexpected argument \"b\".");
    row("snapshot without folder", "snapshot --port 1", "snapshot needs a folder.");
    row("compare one source", "compare a.pqk --port 1",
        "compare needs two sources, each a file, drive or defaults.");
    row("compare defaults twice", "compare defaults defaults",
        "Comparing defaults with defaults needs --family.");
    row("compare family with drive", "compare a drive --family DV410 --port 1",
        "--family is for a compare without the drive.");
    row("compare bad family", "compare a b --family DV999", "not \"DV999\".");
    row("compare drive without port", "compare a drive", "compare needs --port N|PATH.");
    row("capture without out", "capture --port 1", "capture needs --out FILE.");
    row("bad trigger", "capture --port 1 --out x --trigger fast", "not \"fast\".");
    row("bad edge", "capture --port 1 --out x --edge up", "not \"up\".");
    row("bad time base", "capture --port 1 --out x --time-base 3", "not \"3\".");
    row("bad status bit", "capture --port 1 --out x --status-bit 7", "not \"7\".");
    row("position above 30", "capture --port 1 --out x --position 31", "not \"31\".");
    row("timeout 0", "capture --port 1 --out x --timeout 0", "not \"0\".");
    row("timeout not a number", "capture --port 1 --out x --timeout soon", "not \"soon\".");
    row("capture setting without --capture", "snapshot d --port 1 --trigger speed",
        "--trigger applies only with --capture.");
    row("capture option not in snapshot", "snapshot d --port 1 --capture --out x",
        "--out is not an option of snapshot.");
    row("japanese", "status", "status には --port N|PATH が必要です。", false);
    row("not a command", "stauts --port 1", "\"stauts\" is not a command.");
    row("EEPROM limit 0", "restore f --port 1 --eeprom-timeout 0", "not \"0\".");
    row("verbose with a value", "status --port 1 --verbose=2",
        "Unexpected argument \"--verbose=2\".");
    // Built by hand, because splitting on blanks cannot give an empty word. An empty file name
    // counts as none.
    QTest::newRow("empty file name")
        << QStringList{"backup", "", "--port", "1"} << true << "backup needs a file name.";
}

void TestConsoleLogic::parseBad()
{
    QFETCH(QStringList, args);
    QFETCH(bool, english);
    QFETCH(QString, error);
    const ParseResult r = parseArguments(args, english);
    QVERIFY(!r.options);
    QVERIFY2(r.error.endsWith(error), qPrintable(r.error));
    // The usage line must carry the program prefix and stay on one line whatever the error is.
    const QString line = usageLine(r.error, english);
    QVERIFY(line.startsWith(QStringLiteral("ktv410: ")));
    QVERIFY(!line.contains(u'\n'));
}

void TestConsoleLogic::consoleModeSelection_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("console");
    // Only an exact lower-case command word in the first place selects console mode. Window
    // options, a later command word or a capitalised one leave the window program.
    QTest::newRow("command word") << QStringList{"status", "--port", "1"} << true;
    QTest::newRow("help word") << QStringList{"help"} << true;
    QTest::newRow("window program") << QStringList{"--port", "1"} << false;
    QTest::newRow("window help") << QStringList{"--help"} << false;
    QTest::newRow("simulate family") << QStringList{"--simulate", "DV410"} << false;
    QTest::newRow("command word later") << QStringList{"--port", "1", "status"} << false;
    QTest::newRow("letter case counts") << QStringList{"Status"} << false;
    QTest::newRow("nothing") << QStringList{} << false;
}

void TestConsoleLogic::consoleModeSelection()
{
    QFETCH(QStringList, args);
    QFETCH(bool, console);
    QCOMPARE(isConsoleCommand(args), console);
}

void TestConsoleLogic::consoleMainRoutes()
{
    struct Case
    {
        QStringList args;
        int status;
        bool ran, helpShown, errorLine;
        // By default a case that shows help expects the general English help. The status --help
        // case expects that command's own help.
        QString help = helpText(true);  // the help shown, when one is
    };
    const Case cases[] = {
        {{"status", "--port", "1", "--json"}, 7, true, false, false},
        {{"status", "--help"}, kExitDone, false, true, false, commandHelp(Command::Status, true)},
        {{"help"}, kExitDone, false, true, false},
        {{"status"}, kExitUsage, false, false, true},
        {{"stauts", "--port", "1"}, kExitUsage, false, false, true},
    };
    for (const Case &c : cases) {
        QString out, err;
        QTextStream o(&out), e(&err);
        bool ran = false;
        // The runner returns 7, and consoleMain must pass that status through. ran records the
        // json flag, which also shows the options reached it.
        const int status = consoleMain(c.args, true, o, e, [&ran](const Options &opt, bool) {
            ran = opt.json;
            return 7;
        });
        const QString what = c.args.join(u' ');
        QVERIFY2(status == c.status, qPrintable(what));
        QVERIFY2(ran == c.ran, qPrintable(what));
        QVERIFY2((out == c.help) == c.helpShown, qPrintable(what));
        // Only help may be written to out. The runner writes nothing.
        QVERIFY2(out.isEmpty() || c.helpShown, qPrintable(what));
        // An error is exactly one line on err, with the program prefix.
        QVERIFY2(
            (err.count(u'\n') == 1 && err.startsWith(QStringLiteral("ktv410: "))) == c.errorLine,
            qPrintable(what));
    }
}

void TestConsoleLogic::helpNamesSnapshot()
{
    QVERIFY(helpText(true).contains(QStringLiteral("snapshot DIR")));
    // Every exit status is listed, in both languages.
    for (bool en : {true, false})
        for (int status = 0; status <= 5; ++status)
            QVERIFY2(helpText(en).contains(QStringLiteral("\n  %1  ").arg(status)),
                     qPrintable(QString::number(status)));
    // Each command's own help names it and every option it takes.
    const QList<std::pair<Command, QStringList>> own{
        {Command::Status, {"--port", "--verbose", "--json"}},
        {Command::Restore, {"--dry-run", "--accept-motor-type", "--eeprom-timeout"}},
        {Command::Compare, {"--family", "--port"}},
        {Command::Capture, {"--out", "--trigger", "--timeout", "--csv"}},
        {Command::Snapshot, {"--capture", "--trigger"}},
    };
    for (const auto &[command, options] : own) {
        const QString help = commandHelp(command, true);
        QVERIFY2(help.startsWith(QStringLiteral("Usage: ktv410 ") + commandWord(command)),
                 qPrintable(help));
        // Every command's help must also name --help.
        for (const QString &option : options + QStringList{"--help"})
            QVERIFY2(help.contains(option), qPrintable(option + u'\n' + help));
        QVERIFY(!commandHelp(command, false).isEmpty());
    }
}

void TestConsoleLogic::everyConsoleTextInBothLanguages()
{
    // The loop covers every id up to SideDefaults, in both languages.
    for (int id = 0; id <= int(CText::SideDefaults); ++id)
        for (bool en : {true, false})
            QVERIFY2(!ctext(CText(id), en).isEmpty(), qPrintable(QString::number(id)));
    // A message of the windows read as one line: sentences apart, line breaks gone.
    QCOMPARE(oneLine(QStringLiteral("It is over the upper limit.Please check a preset value.")),
             QStringLiteral("It is over the upper limit. Please check a preset value."));
    QCOMPARE(oneLine(QStringLiteral("a.pq73\rThe file could not be saved.")),
             QStringLiteral("a.pq73: The file could not be saved."));
}

void TestConsoleLogic::statusTextRows()
{
    // The alarm word's bits 0, 12 and 13 are named in order on one line. Status rows are padded so
    // their colons line up.
    const QStringList out = lines(statusText(sampleDrive(), true));
    for (const char *expected :
         {"Family:          DV730", "Drive software:  V1.02", "Program:         0.06",
          "Motor:           DV-730-4", "Status word:     80800100", "  S-ON      : ON",
          "  ALARM     : ON", "  RUN       : ON", "  IN-POS    : ON", "  INP       : OFF",
          "  FWD-LMT   : OFF",
          "Current Alarm:   Memory Abnormal, Over Speed Abnormal, Motor Code Difference"})
        QVERIFY2(out.contains(QString::fromUtf8(expected)), expected);
    // Fifteen driven rows; the never-driven one is not shown.
    QCOMPARE(statusRows(0).size(), 15);
    // Full-width names keep the columns: two terminal columns per character.
    QVERIFY(out.contains(QStringLiteral("  ＤＢ      : OFF")));
    // A Japanese row name must not appear in the English text.
    QVERIFY(!statusText(sampleDrive(), true).contains(QStringLiteral("ﾎﾟｲﾝﾄ")));

    // With no alarm lit and an unknown model value, the Japanese text shows the motor as unknown
    // with the raw model number and the alarm as none.
    DriveState quiet = sampleDrive();
    quiet.alarmWord = 0;
    quiet.modelRaw = 25;
    const QStringList ja = lines(statusText(quiet, false));
    QVERIFY(ja.contains(QStringLiteral("モータ:          不明（型式番号 25）")));
    QVERIFY(ja.contains(QStringLiteral("現在のアラーム:  なし")));
}

void TestConsoleLogic::ioNamesFollowFamily()
{
    // IN1 and OUT1 are on because bits 0 and 16 are clear. Bit 26 has no DV730 name, so it shows
    // as (bit 26). Bit 27 is clear but reads OPEN instead of ON.
    const QStringList dv730 = lines(ioText(sampleDrive(kDV730), true));
    for (const char *expected :
         {"  IN1       : ON", "  IN2       : OFF", "  +JOG      : OFF", "  (bit 26)  : OFF",
          "  (bit 27)  : OPEN", "  OUT1      : ON", "  OUT4      : OFF", "  P1_OUT    : OFF"})
        QVERIFY2(dv730.contains(QString::fromLatin1(expected)), expected);
    const QStringList dv410 = lines(ioText(sampleDrive(kDV410), true));
    for (const char *expected : {"  S-ON      : ON", "  READY     : ON", "  P0_OUT    : OFF"})
        QVERIFY2(dv410.contains(QString::fromLatin1(expected)), expected);
    // DV410 has 13 input rows and 6 output rows.
    QCOMPARE(inputRows(0, kDV410).size(), 13);
    QCOMPARE(outputRows(0, kDV410).size(), 6);
}

void TestConsoleLogic::statusJsonFields()
{
    QJsonParseError err;
    const QJsonObject o = QJsonDocument::fromJson(statusJson(sampleDrive()), &err).object();
    QCOMPARE(err.error, QJsonParseError::NoError);
    QCOMPARE(o[QStringLiteral("family")].toString(), kDV730);
    QCOMPARE(o[QStringLiteral("driveVersion")].toString(), QStringLiteral("V1.02"));
    const QJsonObject motor = o[QStringLiteral("motor")].toObject();
    QCOMPARE(motor[QStringLiteral("name")].toString(), QStringLiteral("DV-730-4"));
    QCOMPARE(motor[QStringLiteral("code")].toInt(), 10);
    // The status word is a JSON number, so it is compared as a double.
    QCOMPARE(o[QStringLiteral("statusWord")].toDouble(), double(0x80800100u));
    const QJsonArray status = o[QStringLiteral("status")].toArray();
    QCOMPARE(status.size(), 15);
    int on = 0;
    for (const auto &v : status)
        on += v.toObject()[QStringLiteral("on")].toBool();
    QCOMPARE(on, 4);  // ALARM, RUN, IN-POS, S-ON
    const QJsonArray alarms = o[QStringLiteral("alarms")].toArray();
    // There are 14 alarm entries, indexed by bit, so entry 13 is lit and entry 1 is not.
    QCOMPARE(alarms.size(), 14);
    QVERIFY(alarms[13].toObject()[QStringLiteral("lit")].toBool());
    QVERIFY(!alarms[1].toObject()[QStringLiteral("lit")].toBool());
    const QJsonArray inputs = o[QStringLiteral("inputs")].toArray();
    QCOMPARE(inputs[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("IN1"));
    QCOMPARE(inputs[0].toObject()[QStringLiteral("state")].toString(), QStringLiteral("ON"));
    // Input row 11 reports bit 27 and the OPEN state.
    QCOMPARE(inputs[11].toObject()[QStringLiteral("state")].toString(), QStringLiteral("OPEN"));
    QCOMPARE(inputs[11].toObject()[QStringLiteral("bit")].toInt(), 27);
    QCOMPARE(o[QStringLiteral("outputs")].toArray().size(), 6);

    DriveState unknown = sampleDrive();
    // An unknown model value gives a JSON null as the motor name, not a text.
    unknown.modelRaw = 258;
    const QJsonObject u = QJsonDocument::fromJson(statusJson(unknown)).object();
    QVERIFY(u[QStringLiteral("motor")].toObject()[QStringLiteral("name")].isNull());
}

void TestConsoleLogic::historyLines_data()
{
    QTest::addColumn<qint32>("entry");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("line");
    // The line is the 1-based index, at least four upper-case hex digits and a name. The name is
    // "-" for 0, and otherwise comes from the entry's lowest set bit.
    QTest::newRow("empty") << 0 << false << true << " 1  0000  -";
    QTest::newRow("lowest bit named")
        << 0x0C << false << true << " 1  000C  Encoder Disconnection Abnormal";
    QTest::newRow("bit 13 named") << 0x2000 << false << true << " 1  2000  Motor Code Difference";
    // Bits 14 and 15 have names only in the maintenance history. Otherwise the entry shows as
    // unknown with its hex value.
    QTest::newRow("bit 14, eight-entry history")
        << 0x4000 << false << true << " 1  4000  unknown alarm (4000)";
    QTest::newRow("bit 14, maintenance history") << 0x4000 << true << true << " 1  4000  Alarm 14";
    QTest::newRow("bit 15, maintenance, japanese")
        << 0x8000 << true << false << " 1  8000  アラーム15";
    // A value with no set bit among 0 to 15 is unknown even in maintenance mode.
    QTest::newRow("no bit in range")
        << 0x10000 << true << true << " 1  10000  unknown alarm (10000)";
    QTest::newRow("japanese name") << 0x02 << false << false << " 1  0002  過負荷";
}

void TestConsoleLogic::historyLines()
{
    QFETCH(qint32, entry);
    QFETCH(bool, maintenance);
    QFETCH(bool, english);
    QFETCH(QString, line);
    QCOMPARE(console::historyLines({entry}, maintenance, english), QStringList{line});
}

void TestConsoleLogic::compareLines()
{
    using namespace params;
    ParamSet left = defaultSet(kDV410);
    ParamSet right = left;
    right.texts[2] = QStringLiteral("120");
    right.texts[14] = QStringLiteral("5");
    right.texts[30] = right.texts[30].toLower();              // hexadecimal: same value
    right.texts[40] = QStringLiteral("0") + right.texts[40];  // same value
    right.texts[60] = QString();                              // not in the right set
    // Values compare by number, so entries 30 and 40 drop out and only three lines remain. An
    // empty value on the right shows as "-".
    const QStringList out = differenceLines(compareSets(left, right, true, false));
    const QStringList expected{
        QStringLiteral("02 %1: %2 -> 120").arg(paramName(kDV410, true, 2, false), left.texts[2]),
        // No name outside maintenance mode: the number alone.
        QStringLiteral("14: %1 -> 5").arg(left.texts[14]),
        QStringLiteral("60 %1: %2 -> -").arg(paramName(kDV410, true, 60, false), left.texts[60]),
    };
    QCOMPARE(out, expected);
    QVERIFY(differenceLines(compareSets(left, left, true, false)).isEmpty());
}

void TestConsoleLogic::reportNamesEveryParameterAndMarksDifferences()
{
    const SnapshotData d = sampleSnapshot();
    const QString html = reportHtml(d);
    // Parameters 00 to 89 each get a row, numbered with two digits. The name is checked only when
    // paramName gives one, and in escaped form.
    for (int n = 0; n < 90; ++n) {
        QVERIFY2(html.contains(QStringLiteral("<td>%1</td>").arg(n, 2, 10, QLatin1Char('0'))),
                 qPrintable(QString::number(n)));
        const QString name = params::paramName(kDV730, true, n, false);
        QVERIFY2(name.isEmpty() || html.contains(htmlEscape(name)), qPrintable(name));
    }
    // Exactly one row is marked as differing: 03, set to 77 in sampleSnapshot.
    QCOMPARE(html.count(QStringLiteral("<tr class=\"d\">")), 1);
    QVERIFY(html.contains(QStringLiteral("<tr class=\"d\"><td>03</td>")));
    QVERIFY(html.contains(QStringLiteral("Values that differ from the defaults: 1")));
    QVERIFY(html.contains(shortFingerprint(paramFingerprint(d.params))));
    QVERIFY(html.contains(QStringLiteral("Encoder Disconnection Abnormal")));  // history
    QVERIFY(html.contains(QStringLiteral("DV-730-4")));
}

void TestConsoleLogic::reportEscapesHostileText()
{
    SnapshotData d = sampleSnapshot();
    const QString hostile = QStringLiteral("<script>alert('x')</script>&\"");
    d.drive.driveVersion = hostile;
    d.drive.family = hostile;
    d.port = hostile;
    d.params.texts[5] = QStringLiteral("<b>5</b>");
    const QString html = reportHtml(d);
    // Escaping must cover <, >, &, ' and ", as the exact string below shows.
    QVERIFY(!html.contains(QStringLiteral("<script")));
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    QVERIFY(html.contains(
        QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;")));
}

void TestConsoleLogic::reportCapture()
{
    SnapshotData d = sampleSnapshot();
    const QString svg = captureSvg(*d.capture, 6000, 484, true);
    // One polyline per word of a sample: status, ramp and the 10·i trace.
    QCOMPARE(svg.count(QStringLiteral("<polyline")), 3);
    // Every trace has all 128 samples.
    qsizetype from = 0;
    for (int t = 0; t < 3; ++t) {
        // 8 skips the text points=" so that the substring holds only the point list.
        from = svg.indexOf(QStringLiteral("points=\""), from) + 8;
        const QString points = svg.mid(from, svg.indexOf(u'"', from) - from);
        QCOMPARE(points.split(u' ').size(), wave::kSamples);
    }
    // The status selection word 4 is shown as status bit 8.
    QVERIFY(svg.contains(QStringLiteral("Status: 8")));
    QVERIFY(reportHtml(d).contains(QStringLiteral("<svg")));
    // Without a capture, the report drops the drawing and says so.
    d.capture.reset();
    const QString html = reportHtml(d);
    QVERIFY(!html.contains(QStringLiteral("<svg")));
    QVERIFY(html.contains(QStringLiteral("No capture was taken.")));
}

void TestConsoleLogic::fingerprint()
{
    using namespace params;
    const ParamSet dv410 = defaultSet(kDV410);
    // Pinned: snapshots taken by other builds must stay comparable.
    QCOMPARE(paramFingerprint(dv410),
             QByteArray("9bf68b18d61a301482f18ccf26b19fb63ec1989df4fff2e715aba28913ef00af"));
    // The short form is 19 characters long.
    QCOMPARE(shortFingerprint(paramFingerprint(dv410)).size(), 19);

    // Leading zeros and lower-case hex change the text but not the value, so the fingerprint stays
    // the same.
    ParamSet same = dv410;
    same.texts[2] = QStringLiteral("00") + same.texts[2];
    same.texts[30] = same.texts[30].toLower();
    QCOMPARE(paramFingerprint(same), paramFingerprint(dv410));

    // Raising one value by 1 at the ends and the middle of the 80 DV410 values must change the
    // fingerprint.
    for (int n : {0, 49, 50, 79}) {
        ParamSet one = dv410;
        one.texts[n] = QString::number(paramValue(kDV410, n, one.texts[n]) + 1);
        QVERIFY2(paramFingerprint(one) != paramFingerprint(dv410), qPrintable(QString::number(n)));
    }
    // The same 80 values as another family's set are another fingerprint.
    ParamSet other{kDV730, dv410.texts};
    QVERIFY(paramFingerprint(other) != paramFingerprint(dv410));
}

void TestConsoleLogic::snapshotFolders()
{
    QTemporaryDir tmp;
    // Missing parent folders are made.
    const QString parent = tmp.filePath(QStringLiteral("snaps/new"));  // made when missing
    const SnapshotData d = sampleSnapshot();
    const SnapshotResult first = writeSnapshot(parent, d);
    QVERIFY2(first.ok(), qPrintable(first.error));
    // A second snapshot with the same time and family gets -2 appended instead of overwriting the
    // first.
    const SnapshotResult second = writeSnapshot(parent, d);
    QVERIFY2(second.ok(), qPrintable(second.error));
    QCOMPARE(QFileInfo(first.folder).fileName(), QStringLiteral("20250304-101112-DV730"));
    QCOMPARE(QFileInfo(second.folder).fileName(), QStringLiteral("20250304-101112-DV730-2"));

    const QDir out(first.folder);
    QCOMPARE(out.entryList(QDir::Files, QDir::Name),
             (QStringList{"alarms.txt", "capture.wva", "io.txt", "parameters.pq73", "report.html",
                          "status.txt"}));
    const QByteArray file = readAll(out.filePath(QStringLiteral("parameters.pq73")));
    // A DV730 set is saved as a 360-byte .pq73, and parameter 3 decodes to 77.
    QCOMPARE(file.size(), 360);
    QCOMPARE(params::decodeValues(file).value(3), 77);
    QCOMPARE(readAll(out.filePath(QStringLiteral("capture.wva"))), wave::imageToBytes(*d.capture));
    QCOMPARE(QString::fromUtf8(readAll(out.filePath(QStringLiteral("status.txt")))),
             statusText(d.drive, true));

    // A family text that is no file name stays inside the parent; CSV capture, no capture.
    SnapshotData odd = d;
    // The folder name follows the parameter family. Each of ".", "." and "/" becomes "_", giving
    // ___x. A set of another family is saved as a 320-byte .pqk.
    odd.params.family = QStringLiteral("../x");
    odd.captureCsv = true;
    const SnapshotResult third = writeSnapshot(parent, odd);
    QVERIFY2(third.ok(), qPrintable(third.error));
    QCOMPARE(QFileInfo(third.folder).fileName(), QStringLiteral("20250304-101112-___x"));
    QVERIFY(QFileInfo::exists(QDir(third.folder).filePath(QStringLiteral("capture.csv"))));
    QCOMPARE(QFileInfo(QDir(third.folder).filePath(QStringLiteral("parameters.pqk"))).size(), 320);
}

void TestConsoleLogic::snapshotRefusesFileAsParent()
{
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("plain"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // A parent path that is an existing file gives an error naming that path, and no folder.
    const SnapshotResult r = writeSnapshot(file, sampleSnapshot());
    QVERIFY(!r.ok());
    QCOMPARE(r.error, QStringLiteral("The snapshot folder %1 could not be made: it is not a "
                                     "folder")
                          .arg(file));
}

// When enabled, each message starts with a carriage return and the erase-line sequence, so it
// overwrites the last one. A newline follows when the Progress object is destroyed. When disabled,
// nothing is written.
void TestConsoleLogic::progressOnlyWhenEnabled()
{
    for (bool enabled : {false, true}) {
        std::FILE *out = std::tmpfile();
        QVERIFY(out);
        {
            Progress p(out, enabled);
            p.show(QStringLiteral("Reading block 1"));
            p.show(QStringLiteral("Reading block 2"));
        }
        std::rewind(out);
        char buf[256] = {};
        // Up to 255 bytes are read, enough for both messages. The buffer is zeroed, but only the n
        // bytes read are compared.
        const size_t n = std::fread(buf, 1, sizeof buf - 1, out);
        std::fclose(out);
        QCOMPARE(QByteArray(buf, qsizetype(n)),
                 enabled ? QByteArray("\r\033[KReading block 1\r\033[KReading block 2\n")
                         : QByteArray());
    }
}

KTV_TEST_MAIN(TestConsoleLogic)
#include "tst_console_logic.moc"
