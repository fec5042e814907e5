/*
 * Tests the parameter logic through the Editor fixture, which hands the logic plain lists of box
 * texts and tags and counts status requests. Entry checks are table-driven. Each row sets the
 * family, the caps in boxes 50 and 51 and a typed text, then compares the accepted text, the
 * fallback kept in PrmValueTable and the error prompts shown. The remaining tests cover the
 * definition and help tables and the save and load paths. Each of these queues its dialog answers
 * on the ScriptedPrompt before the call, writes or reads real files in a temporary folder and
 * counts the status requests sent afterwards.
 */
#include "AppGlobals.h"
#include "EditorFixture.h"
#include "Numbers.h"
#include "ParamCheck.h"
#include "ParamFile.h"
#include "ParamTable.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

using params::Family;

namespace {

// The expected error and restart texts in both languages are compared as whole strings, so any
// change of wording in the logic shows up here.
const QString kUpperEn =
    QStringLiteral("It is over the upper limit of a parameter.Please check a preset value.");
const QString kLowerEn =
    QStringLiteral("It is over the lower limit of a parameter.Please check a preset value.");
const QString kForbiddenEn = QStringLiteral("3 cannot be set up.Please check a preset value.");
const QString kUpperJa = QStringLiteral("ﾊﾟﾗﾒｰﾀの上限値を超えています。設定値を確認してください。");
const QString kLowerJa = QStringLiteral("ﾊﾟﾗﾒｰﾀの下限値を超えています。設定値を確認してください。");
const QString kForbiddenJa = QStringLiteral("3は設定できません。設定値を確認してください。");
const QString kRestartEn = QStringLiteral(
    "*The change of setting for this parameter will be valid after turning back ON.");
const QString kRestartJa = QStringLiteral("変更を有効にするには電源再投入が必要です。");

// Gives the bytes a save would write for these values, so load tests need not run a save first.
QByteArray fileOf(const QList<qint32> &values)
{
    return params::encodeValues(values);
}

// Keeps the values distinct and mixes in negatives: every seventh index from 3 on is negative,
// e.g. n = 3 gives -3000 and n = 4 gives 13.
QList<qint32> sampleValues(int count)
{
    QList<qint32> v;
    for (int n = 0; n < count; ++n)
        v << (n % 7 == 3 ? -n * 1000 : n * 3 + 1);
    return v;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A failed read gives an empty array, which no comparison here expects, so it shows up as a
    // mismatch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestParamLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checks_data();
    void checks();
    void japaneseMessages();
    void definitionTable();
    void helpTexts();
    void saveWritesLayout_data();
    void saveWritesLayout();
    void saveReplacesLongerFileAndCancelSendsStatus();
    void failedSaveKeepsOldFile();
    void saveRefusesWhatIsNoFile_data();
    void saveRefusesWhatIsNoFile();
    void loadLengths_data();
    void loadLengths();
    void loadRejectionLoopsUntilGoodFile();
    void unreadableFileEndsLikeCancel();
    void hexValuesSurviveFile();
};

// Each row runs one entry through acceptEntry and lists, in order, the error texts it must show;
// an empty list means the entry is accepted.
void TestParamLogic::checks_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("tagOverride");  // "-" keeps the editor's tag
    QTest::addColumn<QString>("cap50");
    QTest::addColumn<QString>("cap51");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("messages");

    const QString prev = QStringLiteral("2");  // the last accepted text, put back on rejection
    const QString dv410 = QStringLiteral("DV410"), dv730 = QStringLiteral("DV730");
    const QString keep = QStringLiteral("-");
    const QStringList none;
    // The caps default to 9999 and the tag to "-", so a row names them only when a cap or tag
    // matters.
    auto row = [&](const char *name, const QString &fam, int n, const QString &entry,
                   const QString &result, const QStringList &msgs, const QString &cap50 = "9999",
                   const QString &cap51 = "9999", const QString &tagOverride = "-") {
        QTest::newRow(name) << fam << n << tagOverride << cap50 << cap51 << entry << result << msgs;
    };

    // Range only (DV410 parameter 2: "10/9999").
    row("below minimum", dv410, 2, "5", prev, {kLowerEn});
    row("above maximum", dv410, 2, "10000", prev, {kUpperEn});
    row("maximum", dv410, 2, "9999", "9999", none);
    row("minimum", dv410, 2, "10", "10", none);
    // The range check uses the rounded value but the box keeps the text as typed, since 9999.4
    // rounds to 9999.
    row("9999.4 rounds down, kept as typed", dv410, 2, "9999.4", "9999.4", none);
    // Halves round to even, so 9999.5 becomes 10000 and fails the upper limit, and the fallback
    // "2" is put back.
    row("9999.5 rounds to even 10000", dv410, 2, "9999.5", prev, {kUpperEn});
    row("leading zeros dropped", dv410, 2, "0070", "70", none);
    row("trailing junk dropped", dv410, 2, "12abc", "12", none);
    // A text with no leading digits reads as 0, which passes only because parameter 1's minimum is
    // 0.
    row("letters read as 0, minimum 0", dv410, 1, "abc", "0", none);
    row("empty box, minimum 0", dv410, 1, "", "0", none);
    row("empty box, minimum 10", dv410, 2, "", prev, {kLowerEn});
    row("negative range", dv410, 52, "-9999", "-9999", none);
    // A 0/0 range admits only 0, so 1 is over the maximum.
    row("only 0 in 0/0", dv410, 32, "1", prev, {kUpperEn});
    row("0 in 0/0", dv410, 32, "0", "0", none);
    // A value beyond 32 bits is reported as over the upper limit rather than read wrapped.
    row("32-bit overflow", dv410, 0, "99999999999", prev, {kUpperEn});

    // Torque cap: parameter 50 limits the "T" parameters (and "S" ones outside DV730).
    row("torque above cap", dv410, 15, "500", prev, {kUpperEn}, "300");
    row("torque at cap", dv410, 15, "300", "300", none, "300");
    // When a value breaks both its range and the torque cap, only one message is shown.
    row("torque above range and cap: one message", dv410, 15, "700", prev, {kUpperEn}, "300");
    row("torque below minimum", dv410, 16, "-1", prev, {kLowerEn}, "300");
    // The cap text 300.4 is read as 300, so 301 is over it.
    row("cap read as whole number", dv410, 15, "301", prev, {kUpperEn}, "300.4");
    // The override tag S makes parameter 16 a speed parameter; outside DV730 it is still held to
    // the torque cap in box 50.
    row("speed tag in DV410 uses torque cap", dv410, 16, "400", prev, {kUpperEn}, "300", "9999",
        "S");
    row("DV730 torque", dv730, 17, "500", prev, {kUpperEn}, "300");
    // A family the table does not know follows the DV410 rules.
    row("unknown family is DV410", "H----", 15, "500", prev, {kUpperEn}, "300");

    // Speed cap: parameter 51, reported separately from the range.
    row("speed above range and cap: two messages", dv730, 16, "40000", prev, {kUpperEn, kUpperEn},
        "9999", "3000");
    // Over the speed cap but within range gives one message, while breaking both, as in the row
    // above, gives two.
    row("speed above cap only", dv730, 16, "5000", prev, {kUpperEn}, "9999", "3000");
    row("speed within cap", dv730, 46, "3000", "3000", none, "9999", "3000");
    row("speed below minimum", dv730, 32, "0", prev, {kLowerEn}, "9999", "3000");

    // The forbidden 3 of DV730 parameter 26 ("1/4").
    row("3 is forbidden", dv730, 26, "3", prev, {kForbiddenEn});
    // Only the exact value 3 is forbidden; "3.0" passes and is stored as "3".
    row("3.0 passes", dv730, 26, "3.0", "3", none);
    row("5 above range", dv730, 26, "5", prev, {kUpperEn});
    row("DV410 42 accepts 3", dv410, 42, "3", "3", none);

    // Hexadecimal boxes (DV410 "H"): read, checked and kept as hex.
    row("hex kept upper-case", dv410, 38, "1f", "1F", none);
    // Hex boxes are read as hex, range-checked and stored in upper case without leading zeros, as
    // 1f became 1F above.
    row("hex leading zeros dropped", dv410, 38, "000A", "A", none);
    row("hex above range", dv410, 38, "20", prev, {kUpperEn});
    row("hex negative", dv410, 39, "-1", prev, {kLowerEn});
    row("hex junk after digits", dv410, 30, "7z", "7", none);
    row("hex 0/0", dv410, 35, "1", prev, {kUpperEn});
    // Box 50 holding 0 would reject any torque value above 0, so 1F passing shows the cap does not
    // apply to hex boxes.
    row("hex not capped by parameter 50", dv410, 38, "1F", "1F", none, "0");
    // For DV730 the H tag has no effect, so "1" is read as decimal and passes.
    row("H tag inert for DV730", dv730, 38, "1", "1", none);
}

void TestParamLogic::checks()
{
    QFETCH(QString, family);
    QFETCH(int, n);
    QFETCH(QString, tagOverride);
    QFETCH(QString, cap50);
    QFETCH(QString, cap51);
    QFETCH(QString, entry);
    QFETCH(QString, result);
    QFETCH(QStringList, messages);

    // The fixture gives the family's tags; the override replaces only the tag of the parameter
    // under test.
    Editor ed(family);
    if (tagOverride != QLatin1String("-"))
        ed.tag[n] = tagOverride;
    ed.text[50] = cap50;
    ed.text[51] = cap51;
    // Every row starts from the same previous text, so a rejection always puts back "2".
    ed.g.PrmValueTable[n] = QStringLiteral("2");
    // One OK answer is queued per expected message, so the prompts shown must match the row's
    // list.
    for (int i = 0; i < messages.size(); ++i)
        ed.prompt.answer(Prompt::Answer::Ok);

    // The tag is passed in separately, which is why the override above changes which checks run.
    const QString got = params::acceptEntry(ed.access(), n, entry, ed.tag[n]);
    QCOMPARE(got, result);
    QCOMPARE(ed.g.PrmValueTable[n], result);  // the accepted text is the next fallback
    QCOMPARE(ed.prompt.texts(), messages);
    // Every error box in English has the title Error and only an OK button.
    for (const auto &s : ed.prompt.shown) {
        QCOMPARE(s.title, QStringLiteral("Error"));
        QCOMPARE(s.buttons, Prompt::Buttons::Ok);
    }
    QCOMPARE(ed.statusRequests, messages.size());  // one status request per rejection
}

void TestParamLogic::japaneseMessages()
{
    Editor ed(QStringLiteral("DV730"));
    // The language is switched after the fixture set English, so all three messages and titles
    // come out in Japanese.
    ed.g.LanguageMode = QStringLiteral("日本語");
    ed.g.PrmValueTable[26] = QStringLiteral("2");
    ed.g.PrmValueTable[2] = QStringLiteral("20");
    for (int i = 0; i < 3; ++i)
        ed.prompt.answer(Prompt::Answer::Ok);
    // An empty tag is passed, so no cap applies; parameter 26 falls back to 2 and parameter 2 to
    // 20.
    QCOMPARE(params::acceptEntry(ed.access(), 26, QStringLiteral("3"), {}), QStringLiteral("2"));
    QCOMPARE(params::acceptEntry(ed.access(), 2, QStringLiteral("10000"), {}),
             QStringLiteral("20"));
    QCOMPARE(params::acceptEntry(ed.access(), 2, QStringLiteral("-1"), {}), QStringLiteral("20"));
    QCOMPARE(ed.prompt.texts(), (QStringList{kForbiddenJa, kUpperJa, kLowerJa}));
    QCOMPARE(ed.prompt.titles(), QStringList(3, QStringLiteral("エラー")));
}

void TestParamLogic::definitionTable()
{
    // Start values: the minimum when it is 1 or more.
    QCOMPARE(params::defaultValue(Family::DV410, 2), QStringLiteral("10"));
    QCOMPARE(params::defaultValue(Family::DV410, 52), QStringLiteral("0"));  // "-9999/9999"
    QCOMPARE(params::defaultValue(Family::DV730, 80), QStringLiteral("5000"));
    QCOMPARE(params::defaultValue(Family::DV410, 14), QStringLiteral("0"));

    // The parameters that need a restart after a change, per family; all 90 indices of both
    // families are checked against these lists both ways.
    const QList<int> marks410 = {9, 10, 11, 31, 33, 34, 38, 39, 42, 44, 54, 55, 56, 64, 65, 67};
    const QList<int> marks730 = {10, 11, 12, 13, 14, 20, 23, 24, 25, 26, 28, 30, 36, 37,
                                 41, 47, 48, 49, 54, 55, 56, 64, 65, 67, 80, 81, 82};
    for (int n = 0; n < 90; ++n) {
        QVERIFY2(params::restartMark(Family::DV410, n) == marks410.contains(n),
                 qPrintable(QString::number(n)));
        QVERIFY2(params::restartMark(Family::DV730, n) == marks730.contains(n),
                 qPrintable(QString::number(n)));
    }
    // Japanese labels put a full-width colon between number and name, English ones a space.
    QCOMPARE(params::label(Family::DV730, false, 69), QStringLiteral("69：モータコード"));
    QCOMPARE(params::label(Family::DV730, true, 69), QStringLiteral("69 Motor Code"));
    QCOMPARE(params::label(Family::DV410, false, 69), QStringLiteral("69：ｼｽﾃﾑﾊﾟﾗﾒｰﾀ認識番号"));
    QCOMPARE(params::label(Family::DV410, true, 69),
             QStringLiteral("69 System Parameter Service Number"));
}

void TestParamLogic::helpTexts()
{
    for (Family f : {Family::DV410, Family::DV730}) {
        for (bool en : {false, true}) {
            // Help exists for parameters 0 to 49 in both families and both languages, while
            // parameter 50 has none.
            for (int n = 0; n < 50; ++n) {
                const QString h = params::helpText(f, en, n);
                const QString where = QStringLiteral("%1 %2 %3")
                                          .arg(f == Family::DV730 ? "DV730" : "DV410")
                                          .arg(en ? "en" : "ja")
                                          .arg(n);
                QVERIFY2(!h.trimmed().isEmpty(), qPrintable(where));
                const QString restart = en ? kRestartEn : kRestartJa;
                // The marked parameters are exactly those whose help asks for a restart.
                QVERIFY2(h.endsWith(restart) == params::restartMark(f, n), qPrintable(where));
                // The restart sentence may appear at most once, and only at the very end.
                QVERIFY2(h.count(restart) <= 1, qPrintable(where));
            }
            QVERIFY(params::helpText(f, en, 50).isEmpty());
        }
    }
    // A full text pins down the spacing and the line breaks, with the restart sentence appended
    // after the last newline.
    QCOMPARE(params::helpText(Family::DV730, true, 10),
             QStringLiteral(" Control mode is set up. \n0: Position control mode\n"
                            "1: Rate control mode\n2: Torque control mode\n") +
                 kRestartEn);
    const QString dir = params::helpText(Family::DV410, true, 9);
    QVERIFY(
        dir.contains(QStringLiteral("\n0 : \"+\" direction is equivalent to CW from shaft side\n"
                                    "1 : \"-\" direction is equivalent to CCW from shaft side\n")));
}

void TestParamLogic::saveWritesLayout_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    // Files hold four bytes per box: 320 bytes are 80 boxes for DV410 and for an unknown family,
    // 360 are 90 boxes for DV730.
    QTest::newRow("DV410") << "DV410" << 320;
    QTest::newRow("DV730") << "DV730" << 360;
    QTest::newRow("unknown family") << "H----" << 320;
}

void TestParamLogic::saveWritesLayout()
{
    QFETCH(QString, family);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.pqk"));
    Editor ed(family);
    ed.text[0] = QStringLiteral("12.5");
    ed.text[1] = QStringLiteral("-7");
    ed.text[2] = QStringLiteral("13.5");
    ed.text[3] = QStringLiteral("junk");
    ed.text[38] = QStringLiteral("1F");
    // size / 4 - 1 is the last box the file holds, 79 or 89, and it carries the largest 32-bit
    // value to check the file's end.
    ed.text[size / 4 - 1] = QStringLiteral("2147483647");
    // The save dialog's answer is queued before the call; the folder and the filter reach that
    // dialog as its text and title.
    ed.prompt.answerText(path);
    params::saveParamFile(ed.access(), QStringLiteral("/folder"), QStringLiteral("filter"));

    QCOMPARE(ed.prompt.shown.size(), 1);
    QCOMPARE(ed.prompt.shown[0].kind, QStringLiteral("save"));
    QCOMPARE(ed.prompt.shown[0].text, QStringLiteral("/folder"));
    QCOMPARE(ed.prompt.shown[0].title, QStringLiteral("filter"));
    const QByteArray bytes = readBytes(path);
    QCOMPARE(bytes.size(), size);
    // The first four boxes mix a fractional, a negative and a non-numeric text, and their stored
    // bytes are compared exactly.
    QCOMPARE(bytes.left(16), QByteArray::fromHex("0c000000f9ffffff0e00000000000000"));
    // DV410 keeps box 38 in hex: 1F is 31. Elsewhere the tag is inert and "1F" reads as 1.
    QCOMPARE(bytes.mid(38 * 4, 4),
             QByteArray::fromHex(family == QLatin1String("DV410") ? "1f000000" : "01000000"));
    QCOMPARE(bytes.right(4), QByteArray::fromHex("ffffff7f"));
    // A finished save sends one status request.
    QCOMPARE(ed.statusRequests, 1);
}

void TestParamLogic::saveReplacesLongerFileAndCancelSendsStatus()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.pqk"));
    // A longer file at the target must be replaced whole: 320 zero bytes remain, one zero value
    // for each of the 80 boxes holding "0".
    QVERIFY(writeBytes(path, QByteArray(1000, 'x')));
    Editor ed;
    ed.prompt.answerText(path);
    params::saveParamFile(ed.access(), {}, {});
    QCOMPARE(readBytes(path), QByteArray(320, '\0'));

    // Cancelling leaves the file as it is but still sends a status request, two in all.
    ed.prompt.answerCancel();
    params::saveParamFile(ed.access(), {}, {});
    QCOMPARE(readBytes(path).size(), 320);
    QCOMPARE(ed.statusRequests, 2);
}

void TestParamLogic::failedSaveKeepsOldFile()
{
    // A regular file used as the folder makes the save fail even for root.
    QTemporaryDir dir;
    // A regular file used as a folder makes the target path impossible to create.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QVERIFY(writeBytes(blocker, "old content"));
    const QString path = blocker + QStringLiteral("/set.pqk");
    Editor ed;
    ed.prompt.answerText(path);
    // This OK answers the error box that follows the save dialog.
    ed.prompt.answer(Prompt::Answer::Ok);
    params::saveParamFile(ed.access(), {}, {});

    QCOMPARE(ed.prompt.shown.size(), 2);
    const auto &msg = ed.prompt.shown[1];
    QCOMPARE(msg.title, QStringLiteral("Error"));
    QCOMPARE(msg.icon, Prompt::Icon::Critical);
    // The message starts with the path, a carriage return and the reason.
    QVERIFY(msg.text.startsWith(path + QChar(13) +
                                QStringLiteral("The parameter file could not be written.")));
    // The failed save must leave the blocking file untouched.
    QCOMPARE(readBytes(blocker), QByteArray("old content"));
    QCOMPARE(ed.statusRequests, 1);

    // Over an existing file that cannot be replaced (a folder), the folder stays as it was.
    const QString sub = dir.filePath(QStringLiteral("sub"));
    // Here the target is a folder with content; the save fails with a second pair of prompts,
    // dialog and error, and the content survives.
    QVERIFY(QDir().mkpath(sub + QStringLiteral("/inner")));
    ed.prompt.answerText(sub);
    ed.prompt.answer(Prompt::Answer::Ok);
    params::saveParamFile(ed.access(), {}, {});
    QCOMPARE(ed.prompt.shown.size(), 4);
    QVERIFY(QFileInfo(sub + QStringLiteral("/inner")).isDir());
}

void TestParamLogic::saveRefusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("says");
    QTest::newRow("FIFO") << "fifo" << true << "it is a pipe (FIFO), not a file";
    QTest::newRow("FIFO, Japanese") << "fifo" << false << "ファイルではなくパイプ";
    // A symbolic link to a FIFO is refused with the FIFO's reason, so the check looks through the
    // link.
    QTest::newRow("link to a FIFO") << "link" << true << "it is a pipe (FIFO), not a file";
    QTest::newRow("pseudo-terminal") << "pty" << true << "it is a device, not a file";
    QTest::newRow("pseudo-terminal, Japanese") << "pty" << false << "ファイルではなくデバイス";
}

// The atomic save would rename a new file over a device or a pipe: it is refused with the
// reason, and the target stays what it was.
void TestParamLogic::saveRefusesWhatIsNoFile()
{
    QFETCH(QString, target);
    QFETCH(bool, english);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // The FIFO, a symbolic link to it and a pseudo-terminal from posix_openpt give three targets
    // that are not regular files.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString pty = QString::fromLocal8Bit(::ptsname(master));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(fifo, link));
    const QString path = target == QLatin1String("fifo")   ? fifo
                         : target == QLatin1String("link") ? link
                                                           : pty;
    struct stat before
    {
    };
    // lstat does not follow links, so for the link row the before and after records describe the
    // link itself.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);

    Editor ed;
    ed.g.LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
    ed.prompt.answerText(path);
    ed.prompt.answer(Prompt::Answer::Ok);
    params::saveParamFile(ed.access(), {}, {});
    // Two prompts: the save dialog and the refusal.
    QCOMPARE(ed.prompt.shown.size(), 2);
    const QString text = ed.prompt.shown[1].text;
    QVERIFY2(text.startsWith(path + QChar(13)) && text.contains(says), qPrintable(text));
    struct stat after
    {
    };
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
    ::close(master);
    QCOMPARE(after.st_mode, before.st_mode);
    // The same mode and inode show the target was not replaced by a renamed file.
    QCOMPARE(after.st_ino, before.st_ino);
}

// Rows pair a family with a file length; loaded is how many boxes are filled from the file, and
// zeroFrom the first of the remaining boxes set to 0.
void TestParamLogic::loadLengths_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("familyKnown");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("loaded");    // boxes filled from the file; -1: rejected
    QTest::addColumn<int>("zeroFrom");  // first box set to "0" (90: none)

    QTest::newRow("DV410 320") << "DV410" << 1 << 320 << 80 << 80;
    QTest::newRow("DV410 360 rejected") << "DV410" << 1 << 360 << -1 << 90;
    // A shorter DV410 file still loads: 280 bytes fill boxes 0 to 69, and boxes 70 to 89 become 0.
    QTest::newRow("DV410 280") << "DV410" << 1 << 280 << 70 << 70;
    QTest::newRow("DV730 360") << "DV730" << 1 << 360 << 90 << 90;
    QTest::newRow("DV730 320 rejected") << "DV730" << 1 << 320 << -1 << 90;
    QTest::newRow("DV730 280") << "DV730" << 1 << 280 << 70 << 70;
    QTest::newRow("before any family 320") << "H----" << 0 << 320 << 80 << 80;
    // With FamilyKnown set but the family unknown, 80 boxes load and boxes 80 to 89 keep their
    // text, whereas before adaptation in the row above they are zeroed.
    QTest::newRow("unknown family after adaptation") << "H----" << 1 << 320 << 80 << 90;
    // An empty file, one byte over 320 and a single 4-byte value are all rejected.
    QTest::newRow("empty file") << "DV410" << 1 << 0 << -1 << 90;
    QTest::newRow("one byte more") << "DV410" << 1 << 321 << -1 << 90;
    QTest::newRow("one value") << "DV730" << 1 << 4 << -1 << 90;
}

void TestParamLogic::loadLengths()
{
    QFETCH(QString, family);
    QFETCH(int, familyKnown);
    QFETCH(int, size);
    QFETCH(int, loaded);
    QFETCH(int, zeroFrom);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.pq"));
    // The file is the first size bytes of 90 sample values; at 360 bytes nothing is cut.
    QByteArray bytes = fileOf(sampleValues(90)).left(size);
    bytes.append(QByteArray(size - bytes.size(), '\x01'));
    QVERIFY(writeBytes(path, bytes));

    Editor ed(family);
    ed.g.FamilyKnown = familyKnown;
    ed.g.LanguageMode = QStringLiteral("日本語");
    // Every box starts as "keep", so untouched boxes can be told apart from ones set to 0.
    ed.text = QStringList(90, QStringLiteral("keep"));
    ed.prompt.answerText(path);
    // A rejected file needs two more answers: OK for the error box and a cancel for the reopened
    // dialog, which ends the loop.
    if (loaded < 0) {
        ed.prompt.answer(Prompt::Answer::Ok);
        ed.prompt.answerCancel();
    }
    params::loadParamFile(ed.access(), QStringLiteral("/f"), QStringLiteral("flt"));

    const QList<qint32> values = sampleValues(90);
    for (int n = 0; n < 90; ++n) {
        QString expected = QStringLiteral("keep");
        // Loaded boxes hold the sample values, in hex only for DV410 boxes tagged H; with loaded
        // at -1 no box changes.
        if (n < loaded)
            expected = (family == QLatin1String("DV410") && ed.tag[n] == QLatin1String("H"))
                           ? num::hex32(values[n])
                           : QString::number(values[n]);
        else if (loaded >= 0 && n >= zeroFrom)
            expected = QStringLiteral("0");
        QVERIFY2(ed.text[n] == expected,
                 qPrintable(QStringLiteral("box %1: %2 != %3").arg(n).arg(ed.text[n], expected)));
    }
    if (loaded < 0) {
        QCOMPARE(ed.prompt.shown.size(), 3);  // open, error, open again
        const auto &err = ed.prompt.shown[1];
        // With the Japanese language the error text is Japanese and the title is a lower-case
        // "error", unlike the entry checks.
        QCOMPARE(err.text, path + QChar(13) + QStringLiteral("ﾊﾟﾗﾒｰﾀのﾌｧｲﾙではありません"));
        QCOMPARE(err.title, QStringLiteral("error"));
        QCOMPARE(err.icon, Prompt::Icon::Critical);
        QCOMPARE(err.buttons, Prompt::Buttons::Ok);
        QCOMPARE(ed.prompt.shown[2].kind, QStringLiteral("open"));
    }
    // Whether the file loads or is rejected, the load ends with one status request.
    QCOMPARE(ed.statusRequests, 1);
}

void TestParamLogic::loadRejectionLoopsUntilGoodFile()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.pqk"));
    const QString good = dir.filePath(QStringLiteral("good.pqk"));
    // 360 bytes is the DV730 length, so the default DV410 editor rejects it and the dialog opens
    // again.
    QVERIFY(writeBytes(bad, QByteArray(360, '\0')));
    QVERIFY(writeBytes(good, fileOf(sampleValues(80))));
    Editor ed;
    ed.prompt.answerText(bad);
    ed.prompt.answer(Prompt::Answer::Ok);
    ed.prompt.answerText(good);
    params::loadParamFile(ed.access(), {}, {});
    QCOMPARE(ed.prompt.texts().at(1),
             bad + QChar(13) + QStringLiteral("It is not a file of a parameter."));
    // Box 1 comes from the good file, showing the second choice was loaded.
    QCOMPARE(ed.text[1], QString::number(sampleValues(80)[1]));
    QCOMPARE(ed.statusRequests, 1);
}

void TestParamLogic::unreadableFileEndsLikeCancel()
{
    Editor ed;
    ed.text[5] = QStringLiteral("55");
    // A file that cannot be opened gives no message: the load ends as a cancel does, with no box
    // changed.
    ed.prompt.answerText(QStringLiteral("/nonexistent/folder/set.pqk"));
    params::loadParamFile(ed.access(), {}, {});
    QCOMPARE(ed.prompt.shown.size(), 1);  // no message
    QCOMPARE(ed.text[5], QStringLiteral("55"));
    QCOMPARE(ed.statusRequests, 1);

    // A cancelled dialog also sends a status request.
    ed.prompt.answerCancel();
    params::loadParamFile(ed.access(), {}, {});
    QCOMPARE(ed.statusRequests, 2);
}

void TestParamLogic::hexValuesSurviveFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hex.pqk"));
    Editor out;
    // Boxes 30, 38 and 39 are read as hex in the checks above, and box 40 carries a negative
    // value.
    out.text[30] = QStringLiteral("7");
    out.text[38] = QStringLiteral("1F");
    out.text[39] = QStringLiteral("A");
    out.text[40] = QStringLiteral("-12");
    out.prompt.answerText(path);
    params::saveParamFile(out.access(), {}, {});

    Editor in;
    in.prompt.answerText(path);
    params::loadParamFile(in.access(), {}, {});
    // Every box must come back as the same text: hex boxes return in hex, and boxes 80 to 89,
    // beyond the 320-byte file, hold 0 in both editors.
    QCOMPARE(in.text, out.text);
}

KTV_TEST_MAIN(TestParamLogic)
#include "tst_paramlogic.moc"
