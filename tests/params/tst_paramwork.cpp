/*
 * Checks the parameter tooling with Qt Test. It covers how parameter texts compare as numbers, and
 * how editor, file, drive and default sets line up row by row. It also covers refusing bad
 * parameter files, copying rows into the editor under limit checks, the edit marks and logged
 * changes of EditState, and the change journal's line format and damage handling. Search,
 * defaults, the non-default list and message texts are checked too. The Editor fixture's prompt
 * takes queued answers before each call and records every dialog in prompt.shown, so each test
 * queues answers in the order the code under test asks for them.
 */
#include "ChangeJournal.h"
#include "EditState.h"
#include "EditorFixture.h"
#include "ParamCompare.h"
#include "ParamDefaults.h"
#include "ParamFile.h"
#include "ParamSearch.h"
#include "ParamWorkTexts.h"
#include "TestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace params;

namespace {

// Family names passed to every function under test. The family decides set sizes, limits and which
// parameters count as hexadecimal: parameter 38 is hexadecimal for kDV410 but decimal for kDV730.
const QString kDV410 = QStringLiteral("DV410");
const QString kDV730 = QStringLiteral("DV730");

// Returns true only when the file opens and the whole buffer is written, so a short write fails
// the QVERIFY that sets up a test file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened yields an empty QByteArray, so a missing file compares like an
// empty one.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Flattens rows to their parameter numbers in row order, so one QCOMPARE checks which rows are
// present, e.g. the differing rows {3, 39}.
QList<int> numbersOf(const QList<CompareRow> &rows)
{
    QList<int> out;
    for (const auto &r : rows)
        out << r.number;
    return out;
}

// Same flattening for search hits, keeping the order findParams returns.
QList<int> numbersOf(const QList<SearchHit> &hits)
{
    QList<int> out;
    for (const auto &h : hits)
        out << h.number;
    return out;
}

// Takes the mark of every parameter 0 to kParamCount - 1, so the whole state is compared in one
// step against a marksWith list of the same length.
QList<EditState::Mark> marksOf(const EditState &s)
{
    QList<EditState::Mark> out;
    for (int n = 0; n < kParamCount; ++n)
        out << s.mark(n);
    return out;
}

// All clean except the listed parameters, which carry mark.
QList<EditState::Mark> marksWith(const QList<int> &numbers, EditState::Mark mark)
{
    // Every listed number must lie below kParamCount; an empty list gives all Clean.
    QList<EditState::Mark> out(kParamCount, EditState::Mark::Clean);
    for (int n : numbers)
        out[n] = mark;
    return out;
}

}  // namespace

// Each *_data slot declares columns and rows, and QTest runs the slot of the same name once per
// row, fetching the columns with QFETCH.
class TestParamWork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void numericComparison_data();
    void numericComparison();
    void editorAgainstFile();
    void driveAgainstDefaults();
    void fileRefusals_data();
    void fileRefusals();
    void copyRows_data();
    void copyRows();
    void refusalLines_data();
    void refusalLines();
    void editStateWalk();
    void editStateRandomSequences();
    void journalRoundTrip();
    void journalSkipsGarbledLines();
    void journalDefaultLocation();
    void journalRevertsAndTimeOrder();
    void unwrittenPlurals_data();
    void unwrittenPlurals();
    void searchHits_data();
    void searchHits();
    void defaultsAndNonDefaultList();
    void nonDefaultSave();
};

// Rows give two texts for parameter n of a family and whether sameValue must treat them as one
// value.
void TestParamWork::numericComparison_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("leading zeros") << kDV410 << 2 << "0100"
                                   << "100" << true;
    QTest::newRow("negative zero") << kDV410 << 52 << "-0"
                                   << "0" << true;
    QTest::newRow("text after number") << kDV410 << 2 << "12abc"
                                       << "12" << true;
    QTest::newRow("no number is 0") << kDV410 << 2 << "abc"
                                    << "0" << true;
    // Fractions round as a write would, half to even: 12.5 becomes 12 and matches "12", while 13.5
    // becomes 14 and matches "14".
    QTest::newRow("rounds like a write") << kDV410 << 2 << "12.5"
                                         << "12" << true;
    QTest::newRow("rounds half to even") << kDV410 << 2 << "13.5"
                                         << "14" << true;
    QTest::newRow("plain differs") << kDV410 << 2 << "100"
                                   << "101" << false;
    QTest::newRow("hex case") << kDV410 << 38 << "1f"
                              << "1F" << true;
    QTest::newRow("hex leading zeros") << kDV410 << 38 << "001F"
                                       << "1F" << true;
    QTest::newRow("hex is not decimal") << kDV410 << 38 << "10"
                                        << "A" << false;
    QTest::newRow("hex 10 is 16") << kDV410 << 38 << "10"
                                  << "16" << false;
    // For kDV730, 38 is decimal, so "1f" reads as 1 with the trailing text ignored, and equals
    // "1".
    QTest::newRow("DV730 38 is decimal") << kDV730 << 38 << "1f"
                                         << "1" << true;
    QTest::newRow("unknown family decimal") << "H----" << 38 << "10"
                                            << "A" << false;
    // A null text stands for a missing value and never equals "0", even though "abc" does; an
    // unknown value is never taken for zero.
    QTest::newRow("missing equals nothing") << kDV410 << 2 << QString() << "0" << false;
}

void TestParamWork::numericComparison()
{
    QFETCH(QString, family);
    QFETCH(int, n);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(sameValue(family, n, a, b), same);
    // Both argument orders are checked, so sameValue must be symmetric.
    QCOMPARE(sameValue(family, n, b, a), same);
}

void TestParamWork::editorAgainstFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.pqk"));
    QList<qint32> values(80, 0);
    values[2] = 100;
    values[3] = 250;
    values[38] = 31;  // shown as 1F
    values[39] = 5;
    values[70] = -7;
    QVERIFY(writeBytes(path, encodeValues(values)));

    Editor ed;
    ed.text[2] = QStringLiteral("0100");  // same value
    ed.text[3] = QStringLiteral("260");   // differs
    ed.text[38] = QStringLiteral("1f");   // same value, other case
    ed.text[39] = QStringLiteral("6");    // differs
    ed.text[70] = QStringLiteral("-7");
    ed.text[85] = QStringLiteral("9");  // no DV410 parameter: not compared
    // Kept to prove that reading a file into a ParamSet leaves the editor's boxes alone.
    const QStringList before = ed.text;

    // Queued before fileSet runs, because fileSet takes its path from the dialog answer.
    ed.prompt.answerText(path);
    ParamSet file;
    QCOMPARE(fileSet(ed.access(), QStringLiteral("/w"), QStringLiteral("f"), &file),
             FileOutcome::Loaded);
    QCOMPARE(ed.text, before);  // the editor is not touched
    // A load makes exactly one status request.
    QCOMPARE(ed.statusRequests, 1);
    QCOMPARE(file.texts.size(), 80);
    QCOMPARE(file.texts[38], QStringLiteral("1F"));

    // As these calls show, the third flag picks English names and the fourth picks maintenance
    // mode; here, English outside maintenance.
    const auto rows = compareSets(editorSet(kDV410, ed.access().boxText), file, true, false);
    QCOMPARE(rows.size(), 80);
    // Of the edited parameters, 2 ("0100" against 100), 38 ("1f" against "1F") and 70 match by
    // value; 85 lies outside the 80 rows. Only 3 and 39 remain.
    QCOMPARE(numbersOf(differencesOnly(rows)), (QList<int>{3, 39}));
    const CompareRow &r = rows[38];
    QCOMPARE(r.name, QStringLiteral("Input Logic Setting"));
    // The row keeps each side's text as written; the comparison itself is by value.
    QCOMPARE(r.left, QStringLiteral("1f"));
    QCOMPARE(r.right, QStringLiteral("1F"));
    QCOMPARE(r.range, QStringLiteral("0/31"));
    QVERIFY(!r.differs);
    // Names as the editor shows them: DV410 14 unnamed outside maintenance, in Japanese too.
    QCOMPARE(rows[14].name, QString());
    QCOMPARE(compareSets(file, file, false, true)[14].name, QStringLiteral("ｴﾝｺｰﾀﾞ断線検出精度"));
}

void TestParamWork::driveAgainstDefaults()
{
    QList<qint32> values;
    // Starts from the defaults read back as integers, so every untouched parameter matches its
    // default row.
    for (int n = 0; n < 90; ++n)
        values << defaultText(kDV730, n).toInt();
    values[0] = 40;     // default 10
    // 5000 is both the default and the minimum, so row 80 must not differ.
    values[80] = 5000;  // the default, minimum 5000
    values[89] = -3;
    const auto rows = compareSets(driveSet(kDV730, values), defaultSet(kDV730), false, false);
    QCOMPARE(rows.size(), 90);
    QCOMPARE(numbersOf(differencesOnly(rows)), (QList<int>{0, 89}));
    QCOMPARE(rows[0].name, QStringLiteral("位置ﾙｰﾌﾟｹﾞｲﾝ"));
    QCOMPARE(rows[80].right, QStringLiteral("5000"));

    // DV410: a hexadecimal parameter reads as the editor shows it; a short answer leaves
    // the missing parameters unknown, and they differ.
    QList<qint32> dv410(60, 0);
    // The values at 2, 3, 10, 11, 40 and 42 give the non-zero defaults, so among the 60 answered
    // values only 36 differs.
    dv410[2] = dv410[3] = 10;
    dv410[10] = dv410[11] = dv410[40] = dv410[42] = 1;
    dv410[36] = 26;
    const auto r410 = compareSets(driveSet(kDV410, dv410), defaultSet(kDV410), true, true);
    // 26 is shown in the editor's hexadecimal form, "1A".
    QCOMPARE(r410[36].left, QStringLiteral("1A"));
    QCOMPARE(r410[60].left, QString());
    // The expected differences are 36 plus 60 to 79, the parameters the 60-value answer left
    // empty.
    QList<int> expected{36};
    for (int n = 60; n < 80; ++n)
        expected << n;
    QCOMPARE(numbersOf(differencesOnly(r410)), expected);
}

void TestParamWork::fileRefusals_data()
{
    QTest::addColumn<QString>("family");
    // Sizes of 360 and 320 bytes are files of the other family, and 7 bytes fits neither; all
    // three are refused with the same message.
    QTest::addColumn<int>("bytes");  // -1: no such file
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("message");

    QTest::newRow("DV730 file in DV410")
        << kDV410 << 360 << true << "It is not a file of a parameter.";
    QTest::newRow("DV410 file in DV730") << kDV730 << 320 << false << "ﾊﾟﾗﾒｰﾀのﾌｧｲﾙではありません";
    QTest::newRow("wrong size") << kDV410 << 7 << true << "It is not a file of a parameter.";
    QTest::newRow("unreadable") << kDV410 << -1 << true << "The file cannot be read.";
    QTest::newRow("unreadable ja") << kDV410 << -1 << false << "ファイルを読み込めません。";
}

void TestParamWork::fileRefusals()
{
    QFETCH(QString, family);
    QFETCH(int, bytes);
    QFETCH(bool, english);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.pqk"));
    // Nothing is written for -1, so the unreadable case finds no file.
    if (bytes >= 0)
        QVERIFY(writeBytes(path, QByteArray(bytes, '\1')));

    Editor ed(family);
    if (!english)
        ed.g.LanguageMode = QStringLiteral("Japanese");
    const QStringList before = ed.text;
    // Answers are consumed in order: the path at the file dialog, then Ok at the message box. A
    // refused file brings the dialog back, which the Cancel answers; the unreadable case ends
    // after the message. pending() == 0 at the end proves each queued answer was used.
    ed.prompt.answerText(path);
    ed.prompt.answer(Prompt::Answer::Ok);
    if (bytes >= 0)
        ed.prompt.answerCancel();  // refused: the dialog comes again
    // Pre-filled so the test can see that a refused or unreadable file leaves the caller's set
    // unchanged.
    ParamSet set{QStringLiteral("untouched"), {}};
    const auto outcome = fileSet(ed.access(), QString(), QString(), &set);
    QCOMPARE(outcome, bytes >= 0 ? FileOutcome::Cancelled : FileOutcome::Unreadable);
    QCOMPARE(set.family, QStringLiteral("untouched"));
    QCOMPARE(ed.text, before);
    const auto shown = ed.prompt.shown;
    const auto box = std::find_if(shown.begin(), shown.end(),
                                  [](const auto &s) { return s.kind == u"message"; });
    QVERIFY(box != shown.end());
    // The message is the path, a carriage return (QChar 13), then the reason.
    QCOMPARE(box->text, path + QChar(13) + message);
    QCOMPARE(box->icon, Prompt::Icon::Critical);
    QCOMPARE(ed.prompt.pending(), 0);
}

void TestParamWork::copyRows_data()
{
    QTest::addColumn<QString>("family");
    // Results come back in parameter order, not in chosen order: chosen {4, 2, 3} reports 2, 3, 4.
    // Accepted text is normalised, e.g. "0010" becomes "10" and "1f" becomes "1F".
    QTest::addColumn<QStringList>("source");  // "n=text" entries, all else "0"
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QStringList>("outcome");  // "n=box text" accepted, "n!reason" refused

    const QString upper =
        QStringLiteral("It is over the upper limit of a parameter.Please check a preset value.");
    const QString lower =
        QStringLiteral("It is over the lower limit of a parameter.Please check a preset value.");
    QTest::newRow("range") << kDV410 << QStringList{"2=5", "3=0010", "4=10000"}
                           << QList<int>{4, 2, 3}
                           << QStringList{"2!" + lower, "3=10", "4!" + upper};
    // The check for 15 sees parameter 50's value. When 50 is copied as 800 in the same batch, 500
    // is taken; alone, the editor's 300 set in copyRows refuses it.
    QTest::newRow("cap copied first") << kDV410 << QStringList{"15=500", "50=800"}
                                      << QList<int>{15, 50} << QStringList{"15=500", "50=800"};
    QTest::newRow("cap of the editor")
        << kDV410 << QStringList{"15=500"} << QList<int>{15} << QStringList{"15!" + upper};
    QTest::newRow("hex entry") << kDV410 << QStringList{"38=1f", "39=10"} << QList<int>{38, 39}
                               << QStringList{"38=1F", "39!" + upper};
    // 26 = 3 is refused with its own check message rather than a limit. 51 = 3000 is taken
    // although the editor held 9999.
    QTest::newRow("forbidden 3") << kDV730 << QStringList{"26=3", "16=4000", "51=3000"}
                                 << QList<int>{26, 16, 51}
                                 << QStringList{
                                        "16!" + upper,
                                        "26!3 cannot be set up.Please check a preset value.",
                                        "51=3000"};
}

void TestParamWork::copyRows()
{
    QFETCH(QString, family);
    QFETCH(QStringList, source);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, outcome);

    Editor ed(family);
    ed.text[50] = QStringLiteral("300");
    ed.text[51] = QStringLiteral("9999");
    for (int n = 0; n < 90; ++n)
        ed.g.PrmValueTable[n] = QStringLiteral("prev%1").arg(n);
    QStringList texts(setCount(family), QStringLiteral("0"));
    for (const QString &e : source)
        texts[e.section(u'=', 0, 0).toInt()] = e.section(u'=', 1);
    const QStringList before = ed.text;

    const auto results = params::copyToEditor(ed.access(), deliveredSet(family, texts), chosen);
    QStringList got;
    for (const CopyResult &r : results) {
        // offered is the source text before normalisation.
        QCOMPARE(r.offered, texts[r.number]);
        got << (r.accepted ? QStringLiteral("%1=%2").arg(r.number).arg(r.boxText)
                           : QStringLiteral("%1!%2").arg(r.number).arg(r.reason));
        // Accepted: box and last accepted value take it. Refused: both stay.
        QCOMPARE(ed.text[r.number], r.accepted ? r.boxText : before[r.number]);
        QCOMPARE(ed.g.PrmValueTable[r.number],
                 r.accepted ? r.boxText : QStringLiteral("prev%1").arg(r.number));
    }
    QCOMPARE(got, outcome);
    // copyToEditor reports refusals in its results; it neither shows a dialog nor asks for a
    // status update.
    QVERIFY(ed.prompt.shown.isEmpty());  // reported, not shown
    QCOMPARE(ed.statusRequests, 0);
}

void TestParamWork::editStateWalk()
{
    using M = EditState::Mark;
    EditState s(kDV410);
    QStringList box(90, QStringLiteral("0"));
    box[2] = QStringLiteral("100");
    box[38] = QStringLiteral("1F");
    // onRead sets both the reference for edit marks and what the drive is known to hold.
    s.onRead(box);
    QCOMPARE(marksOf(s), marksWith({}, M::Clean));

    auto edit = [&](int n, const QString &t) {
        box[n] = t;
        s.onEdit(n, t);
    };
    edit(2, QStringLiteral("120"));
    edit(38, QStringLiteral("1f"));  // same value: not an edit
    edit(55, QStringLiteral("7"));
    QCOMPARE(marksOf(s), marksWith({2, 55}, M::Edited));
    QCOMPARE(s.counterText(true), QStringLiteral("2 edited, not written"));
    QCOMPARE(s.counterText(false), QStringLiteral("2件編集済み、未書込"));
    // Parameter 55 was read as "0", so "00" returns it to Clean and leaves one edit.
    edit(55, QStringLiteral("00"));  // back to the read value
    QCOMPARE(s.editedCount(), 1);

    // A load is the new reference; the drive still holds what was read.
    box[3] = QStringLiteral("50");
    // After a load the loaded texts are the reference, but the drive still holds the read values;
    // box[3] = "50" therefore matches the reference yet differs from the drive.
    s.onLoad(box);
    QCOMPARE(marksOf(s), marksWith({}, M::Clean));
    QVERIFY(!s.hasUnwritten());
    QCOMPARE(s.counterText(true), QString());
    edit(4, QStringLiteral("9"));
    edit(60, QStringLiteral("1"));

    // Block 0 written: changes against the drive, not against the file.
    const auto changes = s.onWritten(0, box);
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes[0].number, 2);
    QCOMPARE(changes[0].oldText, QStringLiteral("100"));
    QCOMPARE(changes[0].newText, QStringLiteral("120"));
    QCOMPARE(changes[1].number, 3);
    QCOMPARE(changes[2].oldText, QStringLiteral("0"));
    QCOMPARE(changes[2].newText, QStringLiteral("9"));
    auto expected = marksWith({2, 3, 4}, M::Written);
    expected[60] = M::Edited;  // block 1 not written
    QCOMPARE(marksOf(s), expected);
    QCOMPARE(s.counterText(true), QStringLiteral("1 edited, not written"));

    // Edited again after the write, then back to the written value.
    edit(2, QStringLiteral("130"));
    QCOMPARE(s.mark(2), M::Edited);
    // Typing the written value again restores the Written mark, because the write became the new
    // reference.
    edit(2, QStringLiteral("120"));
    QCOMPARE(s.mark(2), M::Written);
    // A second write logs the first write's value as old; an unchanged box logs nothing.
    edit(2, QStringLiteral("140"));
    const auto second = s.onWritten(0, box);
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0].oldText, QStringLiteral("120"));

    // Writing block 1 logs only 60, the one parameter there that differs from the drive.
    QCOMPARE(s.onWritten(1, box).size(), 1);  // 60
    // A family change clears every mark and forgets what the drive holds.
    s.onFamilyChange(kDV730, QStringList(90, QStringLiteral("0")));
    QCOMPARE(marksOf(s), marksWith({}, M::Clean));
    // Nothing read from this drive: every written value's old value is unknown.
    const auto unknown = s.onWritten(1, QStringList(90, QStringLiteral("0")));
    // With the drive unknown, every parameter in the block is logged: 40 changes, each with old
    // text "?".
    QCOMPARE(unknown.size(), 40);
    QCOMPARE(unknown.first().oldText, QStringLiteral("?"));
    // A read after writes clears Written marks too.
    s.onRead(box);
    QCOMPARE(marksOf(s), marksWith({}, M::Clean));
}

// Random model test: reference, drive and written track EditState step by step. Marks and the
// edited count are checked after every step, and the seed in each failure message allows a replay.
void TestParamWork::editStateRandomSequences()
{
    using M = EditState::Mark;
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    // Texts picked to collide under sameValue: "0"/"00", "1"/"01", "a"/"A" and "1f"/"1F" on
    // hexadecimal parameters, and "12.5"/"12".
    const QStringList kTexts{"0", "00", "1", "01", "a", "A", "1f", "1F", "-1", "12.5", "12"};
    auto where = [seed](int run, int step) {
        return QStringLiteral("seed %1 run %2 step %3").arg(seed).arg(run).arg(step).toUtf8();
    };
    for (int run = 0; run < 20; ++run) {
        QString family = rng.bounded(2) ? kDV410 : kDV730;
        EditState s(family);
        QStringList box(90, QStringLiteral("0"));
        QStringList reference = box;  // last read, load, family change or write
        // Null strings never match under sameValue, so the first write after a family change logs
        // every number of the block.
        QStringList drive(90);        // what the drive holds; null: unknown
        QList<bool> written(90, false);
        for (int step = 0; step < 200; ++step) {
            // Draws 0 to 5 edit one box, 6 reads, 7 loads, 8 writes one block and 9 changes the
            // family.
            const int action = rng.bounded(10);
            if (action < 6) {
                const int n = rng.bounded(90);
                box[n] = kTexts[rng.bounded(kTexts.size())];
                s.onEdit(n, box[n]);
            } else if (action == 6 || action == 7) {
                if (action == 6) {
                    s.onRead(box);
                    drive = box;
                } else {
                    // A load moves the reference but not the drive, which is why drive is updated
                    // only for action 6.
                    s.onLoad(box);
                }
                reference = box;
                written.fill(false);
            } else if (action == 8) {
                const int block = rng.bounded(2);
                QList<int> expected;
                // The model logs a parameter only when it differs from the drive. It marks the
                // parameter Written when it was logged or edited against the reference; afterwards
                // both reference and drive take the box text.
                for (int n : EditState::blockNumbers(family, block)) {
                    const bool changed = !sameValue(family, n, box[n], drive[n]);
                    if (changed)
                        expected << n;
                    if (changed || !sameValue(family, n, box[n], reference[n]))
                        written[n] = true;
                    reference[n] = drive[n] = box[n];
                }
                QList<int> logged;
                for (const auto &c : s.onWritten(block, box))
                    logged << c.number;
                QVERIFY2(logged == expected, where(run, step).constData());
            } else {
                family = rng.bounded(2) ? kDV410 : kDV730;
                box.fill(QStringLiteral("0"));
                s.onFamilyChange(family, box);
                reference = box;
                drive = QStringList(90);
                written.fill(false);
            }
            int edited = 0;
            for (int n = 0; n < 90; ++n) {
                const bool differs = !sameValue(family, n, box[n], reference[n]);
                edited += differs;
                // Edited outranks Written, which outranks Clean.
                const M want = differs ? M::Edited : (written[n] ? M::Written : M::Clean);
                QVERIFY2(s.mark(n) == want, where(run, step).constData());
            }
            QVERIFY2(s.editedCount() == edited, where(run, step).constData());
        }
    }
}

void TestParamWork::journalRoundTrip()
{
    QTemporaryDir dir;
    // The sub folder does not exist yet; append must create it for the QVERIFYs below to pass.
    ChangeJournal journal(dir.filePath(QStringLiteral("sub/journal.txt")));
    QVERIFY(journal.writes().isEmpty());  // no file yet
    const QDateTime t1(QDate(2025, 3, 4), QTime(10, 11, 12, 345), Qt::UTC);
    const QDateTime t2 = t1.addSecs(90);
    // Each change is {block, number, old text, new text}, matching the block=, param=, old= and
    // new= fields of the line.
    QVERIFY(journal.append(t1, kDV410, 1,
                           {{0, 2, "100", "120"}, {0, 38, "1F", "7"}, {1, 60, "?", "5"}}));
    QVERIFY(journal.append(t2, kDV410, 1, {{0, 2, "120", "130"}}));
    // An empty change list succeeds but writes no line, which is why only two writes come back.
    QVERIFY(journal.append(t2.addSecs(1), kDV410, 1, {}));  // nothing changed: no line

    QCOMPARE(
        QString::fromUtf8(readBytes(journal.path())).section(u'\n', 0, 0),
        QStringLiteral("2025-03-04T10:11:12.345Z DV410 motor=1 block=0 param=02 old=100 new=120"));
    // Lines sharing a time form one write, and writes come back newest first.
    const auto writes = journal.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[0].time, t2);  // newest first
    QCOMPARE(writes[1].time, t1);
    QCOMPARE(writes[1].changes.size(), 3);
    QCOMPARE(writes[1].changes[1].number, 38);
    QCOMPARE(writes[1].motorCode, 1);
    QCOMPARE(writeSummary(writes[1], true).section(u' ', 2),
             QStringLiteral(" DV410  motor code 1  3 changed"));
    QCOMPARE(changeText(writes[1], writes[1].changes[0], false),
             QStringLiteral("02：位置ﾙｰﾌﾟｹﾞｲﾝ：100 → 120"));

    // Revert: the old values go back; an unknown old value cannot.
    const auto revert = revertChanges(writes[1], kDV410);
    QCOMPARE(revert.size(), 2);
    QCOMPARE(revert[0].number, 2);
    QCOMPARE(revert[0].newText, QStringLiteral("100"));
    QCOMPARE(revert[1].newText, QStringLiteral("1F"));
    QVERIFY(revertChanges(writes[0], kDV730).isEmpty());  // another family's write
}

void TestParamWork::journalSkipsGarbledLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.txt"));
    const QByteArray good =
        "2025-03-04T10:00:00.000Z DV730 motor=11 block=0 param=05 old=1 new=2\n";
    // Six lines count as damage: garbage, the impossible time, the block 1 line, the line without
    // new=, the binary line and the cut-off tail. The empty line is skipped without counting.
    QVERIFY(writeBytes(path,
                       good +
                           "garbage\n\n"
                           "2025-13-40T10:00:00.000Z DV730 motor=11 block=0 param=05 old=1 new=2\n"
                           "2025-03-04T10:00:00.000Z DV730 motor=11 block=1 param=05 old=1 new=2\n"
                           "2025-03-04T10:00:00.000Z DV730 motor=11 block=0 param=06 old=1\n"
                           "\xff\xfe binary\n" +
                           good.left(30)));  // cut short, no line end
    ChangeJournal journal(path);
    int skipped = -1;
    auto writes = journal.writes(&skipped);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].changes.size(), 1);
    QCOMPARE(writes[0].motorCode, 11);
    QCOMPARE(skipped, 6);  // the empty line is no damage

    // A new write after the cut line is read back whole.
    const QDateTime t(QDate(2025, 3, 5), QTime(8, 0), Qt::UTC);
    // Appending after a line cut off without a line end must still read back whole, while the
    // damaged tail keeps the skip count at six.
    QVERIFY(journal.append(t, kDV730, 11, {{1, 80, "5000", "6000"}}));
    writes = journal.writes(&skipped);
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes[0].changes[0].newText, QStringLiteral("6000"));
    QCOMPARE(skipped, 6);

    // Values that are no numbers for their parameter are damage too, never a 0 to revert to.
    const QByteArray stamp = "2025-03-06T08:00:00.000Z DV410 motor=1 block=0 param=";
    // Seven lines are damage: old=abc, an empty new, 1.5, "1G" and -3 on hexadecimal 38, old and
    // new both unknown, and a reverts field that is no time. Only "07 old=-4 new=7" and "38 old=?
    // new=FF" remain, one write with two changes.
    QVERIFY(writeBytes(path, stamp + "02 old=abc new=5\n" + stamp + "03 old=5 new=\n" + stamp +
                                 "04 old=5 new=1.5\n" + stamp + "38 old=1G new=1F\n" + stamp +
                                 "05 old=? new=?\n" + stamp + "06 old=9 new=5 reverts=yesterday\n" +
                                 stamp + "38 old=1f new=-3\n" + stamp + "07 old=-4 new=7\n" +
                                 stamp + "38 old=? new=FF some=thing\n"));
    writes = journal.writes(&skipped);
    QCOMPARE(skipped, 7);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].changes.size(), 2);
    QCOMPARE(writes[0].changes[0].oldText, QStringLiteral("-4"));
    QCOMPARE(writes[0].changes[1].newText, QStringLiteral("FF"));  // unknown fields are ignored

    // A write of the console names its command; it reads back as a write like any other.
    const QDateTime later = t.addSecs(60);
    // nullptr skips the error text; the last argument is written as a source= field at the end of
    // each line.
    QVERIFY(journal.append(later, kDV730, 11, {{0, 2, "100", "120"}}, nullptr,
                           QStringLiteral("ktv410-restore")));
    QVERIFY(readBytes(path).endsWith(" param=02 old=100 new=120 source=ktv410-restore\n"));
    writes = journal.writes();
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes[0].source, QStringLiteral("ktv410-restore"));
    QCOMPARE(writes[0].changes[0].oldText, QStringLiteral("100"));
    QVERIFY(writes[1].source.isEmpty());

    // A journal that cannot be written reports it.
    QString why;
    // A folder as journal path makes append fail and fill why; reading a folder yields no writes.
    QVERIFY(!ChangeJournal(dir.path()).append(t, kDV730, 11, {{1, 80, "1", "2"}}, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(ChangeJournal(dir.path()).writes().isEmpty());  // a folder reads as empty
}

void TestParamWork::journalDefaultLocation()
{
    const QString path = ChangeJournal::defaultPath();
    QVERIFY(path.endsWith(QStringLiteral("/journal.txt")));
    QVERIFY(path.contains(QStringLiteral("qttest")));  // test mode keeps the user's own apart
    // Removed first so exactly one write is read back. The remove at the end must succeed, proving
    // the default file was created.
    QFile::remove(path);
    ChangeJournal journal;
    QVERIFY(journal.append(QDateTime::currentDateTime(), kDV410, 0, {{0, 1, "0", "1"}}));
    QCOMPARE(journal.writes().size(), 1);
    QVERIFY(QFile::remove(path));
}

void TestParamWork::searchHits_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("numbers");

    // Rows show zero-padded and full-width numbers. Parameter 55 and the name match for 29 appear
    // only in maintenance mode, and kDV410 has no 80. Names match in any case, and Japanese kana
    // match in either width. Queries match only names in the chosen language, and a blank query
    // finds nothing.
    QTest::newRow("number") << kDV410 << true << false << "2" << QList<int>{2, 42};
    QTest::newRow("number zero padded") << kDV410 << true << false << "05" << QList<int>{5};
    QTest::newRow("full-width number") << kDV410 << false << false << "４３" << QList<int>{43};
    QTest::newRow("hidden number") << kDV410 << true << false << "55" << QList<int>{};
    QTest::newRow("maintenance number") << kDV410 << true << true << "55" << QList<int>{55};
    QTest::newRow("no DV410 80") << kDV410 << true << true << "80" << QList<int>{};
    QTest::newRow("name any case") << kDV410 << true << false << "gain" << QList<int>{2, 3, 4, 5};
    QTest::newRow("name maintenance")
        << kDV410 << true << true << "GAIN" << QList<int>{2, 3, 4, 5, 59, 60, 70, 71};
    QTest::newRow("hidden name") << kDV410 << true << false << "jog" << QList<int>{19, 20, 40, 43};
    QTest::newRow("hidden name shown")
        << kDV410 << true << true << "JOG" << QList<int>{19, 20, 29, 40, 43};
    QTest::newRow("ja full-width kana")
        << kDV410 << false << false << "ゲイン" << QList<int>{2, 3, 4, 5};
    QTest::newRow("ja half-width kana")
        << kDV730 << false << false << "ﾄﾙｸ" << QList<int>{6, 8, 40, 41};
    QTest::newRow("ja latin in name")
        << kDV730 << false << false << "jog" << QList<int>{43, 44, 45, 46};
    QTest::newRow("language matters") << kDV410 << false << false << "gain" << QList<int>{};
    QTest::newRow("empty") << kDV410 << true << true << "  " << QList<int>{};
}

void TestParamWork::searchHits()
{
    QFETCH(QString, family);
    QFETCH(bool, english);
    QFETCH(bool, maintenance);
    QFETCH(QString, query);
    QFETCH(QList<int>, numbers);
    const auto hits = params::findParams(family, english, maintenance, query);
    QCOMPARE(numbersOf(hits), numbers);
    // Pages hold ten numbers each, so parameter 43 is on page 4.
    for (const auto &h : hits)
        QCOMPARE(h.page, h.number / 10);
}

void TestParamWork::defaultsAndNonDefaultList()
{
    Editor ed;
    for (int n = 0; n < 90; ++n)
        ed.text[n] = n < 10 ? QStringLiteral("77") : defaultText(kDV410, n);
    QCOMPARE(pageNumbers(kDV410, 0), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // kDV410 has no parameters from 80 up, so page 8 is empty; kDV730 fills it.
    QVERIFY(pageNumbers(kDV410, 8).isEmpty());
    QCOMPARE(pageNumbers(kDV730, 8).size(), 10);

    // Resetting writes the default into both the box and the last accepted value, with no dialog
    // and no status request.
    const auto set = resetToDefault(ed.access(), pageNumbers(kDV410, 0));
    QCOMPARE(set.size(), 10);
    QCOMPARE(ed.text.mid(0, 5), (QStringList{"0", "0", "10", "10", "0"}));
    QCOMPARE(ed.g.PrmValueTable[2], QStringLiteral("10"));
    QVERIFY(ed.prompt.shown.isEmpty());
    QCOMPARE(ed.statusRequests, 0);

    // Defaults themselves are no entries of the list; "0010" is the default 10.
    ed.text[2] = QStringLiteral("0010");
    ed.text[11] = QStringLiteral("5");
    ed.text[14] = QStringLiteral("3");   // unnamed outside maintenance
    ed.text[38] = QStringLiteral("1f");  // hexadecimal
    ed.text[52] = QStringLiteral("-4");
    ed.text[85] = QStringLiteral("9");  // no DV410 parameter
    const auto rows = nonDefaultValues(editorSet(kDV410, ed.access().boxText), true, false);
    QCOMPARE(nonDefaultList(rows, true),
             QStringLiteral("No.\tName\tValue\tDefault\n"
                            "11\tCommand Multoplier (Denominator)\t5\t1\n"
                            "14\t\t3\t0\n"
                            "38\tInput Logic Setting\t1f\t0\n"
                            "52\tRotor Progress Angle Correction\t-4\t0\n"));
    // false gives the Japanese header.
    QCOMPARE(nonDefaultList(rows.mid(0, 1), false).section(u'\n', 0, 0),
             QStringLiteral("番号\t名称\t設定値\t初期値"));
    QCOMPARE(defaultText(kDV730, 80), QStringLiteral("5000"));
}

void TestParamWork::nonDefaultSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    Editor ed;
    ed.g.LanguageMode = QStringLiteral("Japanese");
    for (int n = 0; n < 90; ++n)
        ed.text[n] = defaultText(kDV410, n);
    ed.text[2] = QStringLiteral("20");
    ed.text[52] = QStringLiteral("-4");  // 50 and up: listed in maintenance mode only
    // The answer is the path for the save dialog; its first shown entry carries the Japanese text
    // filter as title.
    ed.prompt.answerText(path);
    QVERIFY(saveNonDefaultValues(ed.access(), dir.path()));
    QCOMPARE(ed.prompt.shown[0].title, QStringLiteral("テキスト(*.txt)|*.txt"));
    QCOMPARE(QString::fromUtf8(readBytes(path)),
             QStringLiteral("番号\t名称\t設定値\t初期値\n02\t位置ﾙｰﾌﾟｹﾞｲﾝ\t20\t10\n"));
    ed.g.MaintenanceMode = true;
    ed.prompt.answerText(path);
    QVERIFY(saveNonDefaultValues(ed.access(), dir.path()));
    // In maintenance mode 52 is listed under its maintenance name.
    QVERIFY(QString::fromUtf8(readBytes(path))
                .endsWith(QStringLiteral("\n52\t") + paramName(kDV410, false, 52, true) +
                          QStringLiteral("\t-4\t0\n")));
    ed.g.MaintenanceMode = false;

    // A failed save says so and leaves the old file as it was.
    const QString blocked = dir.filePath(QStringLiteral("missing/list.txt"));
    // The path lies in a folder that does not exist, so the save fails. The error box shows the
    // path, a carriage return and the message, and Ok answers it.
    ed.prompt.answerText(blocked);
    ed.prompt.answer(Prompt::Answer::Ok);
    QVERIFY(!saveNonDefaultValues(ed.access(), dir.path()));
    QVERIFY(ed.prompt.shown.last().text.startsWith(blocked + QChar(13) +
                                                   QStringLiteral("一覧を書き込めませんでした。")));
    QCOMPARE(ed.prompt.shown.last().title, QStringLiteral("エラー"));
    // The next save is cancelled at its dialog and also returns false.
    ed.prompt.answerCancel();
    QVERIFY(!saveNonDefaultValues(ed.access(), dir.path()));
    QVERIFY(readBytes(path).startsWith("番号"));
}

void TestParamWork::refusalLines_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("english");
    // Entries are chosen in the order given; unlisted texts stay null.
    QTest::addColumn<QStringList>("source");  // "n=text", copied in that order
    QTest::addColumn<QString>("text");        // the message shown for the refused values

    // Lines are joined with \r and name the number, the value, the limit broken and the range. 4
    // has range 0/9999, while 2's lower limit is 10; the taken 3 = 20 is not listed.
    QTest::newRow("below and above, with value and range")
        << kDV410 << true << QStringList{"2=5", "3=20", "4=10000"}
        << "These values were not taken:\r02 5: below the lower limit 10 (range 10/9999)\r"
           "04 10000: above the upper limit 9999 (range 0/9999)";
    QTest::newRow("Japanese")
        << kDV410 << false << QStringList{"2=-1"}
        << "次の値は取り込まれませんでした：\r02 -1: 下限値10未満です（範囲 10/9999）";
    QTest::newRow("another reason keeps the check's message")
        << kDV730 << true << QStringList{"26=3"}
        << "These values were not taken:\r26 3: 3 cannot be set up.Please check a preset value. "
           "(range " +
               rangeText(Family::DV730, 26) + ")";
    // When every value is taken, the text is empty.
    QTest::newRow("all taken") << kDV410 << true << QStringList{"3=20"} << QString();
}

void TestParamWork::refusalLines()
{
    QFETCH(QString, family);
    QFETCH(bool, english);
    QFETCH(QStringList, source);
    QFETCH(QString, text);
    Editor ed(family);
    QStringList texts(setCount(family));
    QList<int> chosen;
    for (const QString &e : source) {
        chosen << e.section(u'=', 0, 0).toInt();
        texts[chosen.last()] = e.section(u'=', 1);
    }
    const auto results = copyToEditor(ed.access(), deliveredSet(family, texts), chosen);
    QCOMPARE(refusedText(results, english), text);
}

void TestParamWork::journalRevertsAndTimeOrder()
{
    QTemporaryDir dir;
    ChangeJournal journal(dir.filePath(QStringLiteral("journal.txt")));
    const QDateTime t1(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC);
    // A revert of t1, then (further down the file) an older write: newest by time comes first.
    QVERIFY(
        journal.append(JournalWrite{t1.addSecs(60), kDV410, 1, {{0, 2, "120", "100"}}, t1, {}}));
    QVERIFY(journal.append(t1.addSecs(-60), kDV410, 1, {{0, 3, "9", "10"}}));
    QVERIFY(journal.append(t1, kDV410, 1, {{0, 2, "100", "120"}}));
    // A revert line ends with reverts= and the reverted write's time.
    QVERIFY(QString::fromUtf8(readBytes(journal.path()))
                .startsWith(
                    QStringLiteral("2025-03-04T10:01:00.000Z DV410 motor=1 block=0 "
                                   "param=02 old=120 new=100 reverts=2025-03-04T10:00:00.000Z\n")));
    const auto writes = journal.writes();
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes[0].time, t1.addSecs(60));
    QCOMPARE(writes[0].reverts, t1);
    QCOMPARE(writes[1].time, t1);
    QVERIFY(!writes[1].reverts.isValid());
    QCOMPARE(writes[2].time, t1.addSecs(-60));
    // A revert's summary names the reverted write by journalTime; a plain write ends at the change
    // count.
    QVERIFY(writeSummary(writes[0], true)
                .endsWith(QStringLiteral("1 changed  revert of the write of ") + journalTime(t1)));
    QVERIFY(writeSummary(writes[0], false)
                .endsWith(journalTime(t1) + QStringLiteral("の書込を戻した書込")));
    QVERIFY(writeSummary(writes[1], true).endsWith(QStringLiteral("1 changed")));
}

void TestParamWork::unwrittenPlurals_data()
{
    QTest::addColumn<int>("risk");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    // The enum travels as int so the data column needs no metatype for UnwrittenRisk.
    const int exit = int(UnwrittenRisk::Exit);
    const int family = int(UnwrittenRisk::Family);
    // One value takes the singular form and more take the plural. The risk picks the question, and
    // the family risk names the family passed, here kDV730.
    QTest::newRow("one") << exit << 1 << true
                         << "1 edited value has not been written to the drive. End anyway?";
    QTest::newRow("two") << exit << 2 << true
                         << "2 edited values have not been written to the drive. End anyway?";
    QTest::newRow("one, port") << int(UnwrittenRisk::PortSelect) << 1 << true
                               << "1 edited value has not been written to the drive. Change the "
                                  "port anyway?";
    QTest::newRow("one, family")
        << family << 1 << true
        << "The drive is now a DV730. 1 edited value has not been written to the drive. Save it "
           "to a parameter file first?";
    QTest::newRow("three, family, Japanese")
        << family << 3 << false
        << "サーボがDV730に変わりました。3件の編集値が書込まれていません。先にパラメータファイルへ"
           "保存しますか？";
}

void TestParamWork::unwrittenPlurals()
{
    QFETCH(int, risk);
    QFETCH(int, count);
    QFETCH(bool, english);
    QFETCH(QString, text);
    QCOMPARE(unwrittenText(UnwrittenRisk(risk), count, kDV730, english), text);
}

KTV_TEST_MAIN(TestParamWork)
#include "tst_paramwork.moc"
