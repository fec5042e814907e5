/*
 * Tests the 90-box parameter editor Prm_Writ against a fake serial line, with a ParamTransfer
 * attached. Each test builds a Fixture that shows and activates the editor so that focus behaves
 * as on screen. The test then drives the editor with focus changes, key clicks and button clicks.
 * It checks box text, labels, help text and prompts, and counts outgoing frames through a spy on
 * DriveLink::frameSent. The tests cover the start-up layout, key navigation with wrap-around, the
 * range check when leaving an edited box, family and maintenance switching, and the round trip of
 * hex and long values through request frames and files.
 */
#include "AppGlobals.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "LinkRig.h"
#include "ParamFile.h"
#include "ParamTable.h"
#include "ParamTransfer.h"
#include "Prm_Writ.h"
#include "Requests.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

using params::Family;

namespace {

// The expected English prompt for a value below the lower limit; two tests compare the prompt's
// texts against it.
const QString kLowerEn =
    QStringLiteral("It is over the lower limit of a parameter.Please check a preset value.");
// Only frames equal to these exact bytes are counted by statusFrames().
const QByteArray kStatusFrame = QByteArray(
    "\x02"
    "99;S\x04");

// One editor on a fake line, shown and active so that focus behaves as on screen.
struct Fixture : LinkRig<>
{
    // Members are initialized in declaration order, so w exists before transfer takes
    // w.transferAccess().
    Prm_Writ w{g, link, prompt};
    ParamTransfer transfer{g, link, prompt, w.transferAccess()};  // keeps the buttons
    // Records every frameSent emission; the first argument of each is the frame bytes that
    // statusFrames() compares.
    QSignalSpy sent{&link, &DriveLink::frameSent};

    // Maintenance sets both the global flag and the view, so boxes 50 to 89 are shown as well.
    explicit Fixture(bool maintenance = false)
    {
        g.LanguageMode = QStringLiteral("English");
        g.MaintenanceMode = maintenance;
        w.setMaintenanceView(maintenance);
        // Focus only works in an active window; tests that use focus must first wait on ready().
        w.show();
        w.activateWindow();
    }
    bool ready() { return QTest::qWaitForWindowActive(&w); }
    void family(const QString &f)
    {
        g.DriveFamily = f;
        link.FamilyAdapt(f);
    }
    // Scans all 90 boxes and returns -1 when none has focus.
    int focusedBox() const
    {
        for (int n = 0; n < 90; ++n)
            if (w.TxtPrm[n]->hasFocus())
                return n;
        return -1;
    }
    // Other frames in sent are ignored, and tests clear sent first so that only frames caused by
    // the step under test are counted.
    int statusFrames() const
    {
        int count = 0;
        for (const auto &args : sent)
            count += args.at(0).toByteArray() == kStatusFrame;
        return count;
    }
    void focus(int n)
    {
        // Brings up the box's page first, e.g. box 37 is on page 3, so the box is visible when it
        // takes focus.
        w.SSTabPrm->setCurrentIndex(n / 10);
        w.TxtPrm[n]->setFocus(Qt::MouseFocusReason);
    }
    // Types into box n as the user would, replacing its text.
    void type(int n, const QString &text)
    {
        focus(n);
        // Selecting first makes typing replace the text; without it a key is appended, e.g. "a"
        // onto "0" gives "0a".
        w.TxtPrm[n]->selectAll();
        QTest::keyClicks(w.TxtPrm[n], text);
    }
};

}  // namespace

class TestPrmWrit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startUpState();
    void navigation_data();
    void navigation();
    void navigationRunsLeaveCheck();
    void helpFollowsFocus();
    void functionKeys();
    void familyAdaptation();
    void maintenanceLabels();
    void hexBoxReachesFrameAndFileUnchanged();
    void longValuesAreNotCut();
};

// Before any family is set, there are nine pages of ten boxes, all boxes hold "0" with DV410 tags,
// only boxes 0 to 49 are visible, and write is disabled.
void TestPrmWrit::startUpState()
{
    Fixture f;
    QCOMPARE(f.w.SSTabPrm->count(), 9);
    QCOMPARE(f.w.SSTabPrm->tabText(0), QStringLiteral("00-09"));
    QCOMPARE(f.w.SSTabPrm->tabText(8), QStringLiteral("80-89"));
    for (int n = 0; n < 90; ++n) {
        QCOMPARE(f.w.findChild<QLineEdit *>(QStringLiteral("TxtPrm(%1)").arg(n)), f.w.TxtPrm[n]);
        QCOMPARE(f.w.boxText(n), QStringLiteral("0"));
        QCOMPARE(f.w.TxtPrm[n]->maxLength(), 8);
        QCOMPARE(f.w.boxTag(n), params::tag(Family::DV410, n));
        QCOMPARE(f.w.LblASK[n]->text(), QStringLiteral("*"));
        QCOMPARE(f.w.TxtPrm[n]->isHidden(), n >= 50);
        QCOMPARE(f.w.LblMaxMin[n]->isHidden(), n >= 50);
    }
    QCOMPARE(f.w.LblMaxMin[14]->text(), QStringLiteral("14："));
    QCOMPARE(f.w.LblMaxMin[29]->text(), QStringLiteral("29："));
    QCOMPARE(f.w.LblMaxMin[2]->text(), QStringLiteral("02：位置ﾙｰﾌﾟｹﾞｲﾝ"));
    QVERIFY(f.w.readEnabled());
    QVERIFY(!f.w.writeEnabled());  // nothing to write before a read
    QCOMPARE(f.w.fileFolder(), QDir::currentPath());
    // The window size is given in twips and converted through tw().
    QCOMPARE(f.w.size(), QSize(tw(8280), tw(6000)));
}

// Each row gives the mode, the start box, the key and the box expected to hold focus. Normal mode
// wraps between 0 and 49, maintenance mode between 0 and 89. Enter and keypad Enter act like Down.
void TestPrmWrit::navigation_data()
{
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    QTest::newRow("Down wraps 49 to 0") << false << 49 << int(Qt::Key_Down) << 0;
    QTest::newRow("Enter to next page") << false << 9 << int(Qt::Key_Return) << 10;
    QTest::newRow("keypad Enter") << false << 30 << int(Qt::Key_Enter) << 31;
    QTest::newRow("Up wraps 0 to 49") << false << 0 << int(Qt::Key_Up) << 49;
    QTest::newRow("Up to previous page") << false << 20 << int(Qt::Key_Up) << 19;
    QTest::newRow("letter stays") << false << 23 << int(Qt::Key_A) << 23;
    QTest::newRow("maintenance Down 49 to 50") << true << 49 << int(Qt::Key_Down) << 50;
    QTest::newRow("maintenance Down wraps 89") << true << 89 << int(Qt::Key_Down) << 0;
    QTest::newRow("maintenance Up wraps 0") << true << 0 << int(Qt::Key_Up) << 89;
}

void TestPrmWrit::navigation()
{
    QFETCH(bool, maintenance);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    Fixture f(maintenance);
    QVERIFY(f.ready());
    f.focus(from);
    QCOMPARE(f.focusedBox(), from);
    // Another page is showing when the key arrives; the page of the target must come up.
    f.w.SSTabPrm->setCurrentIndex(from / 10 == 4 ? 0 : 4);
    QTest::keyClick(f.w.TxtPrm[from], Qt::Key(key));
    QCOMPARE(f.focusedBox(), to);
    QCOMPARE(f.w.SSTabPrm->currentIndex(), to / 10);
    // The letter was typed without selecting, so it is appended to "0" and focus stays.
    if (key == Qt::Key_A)
        QCOMPARE(f.w.boxText(from), QStringLiteral("0a"));
    // None of the start boxes were edited, so moving on raises no prompt.
    QVERIFY(f.prompt.shown.isEmpty());
}

// Entering 5 into box 2, whose stored value is 40, falls below the lower limit. Leaving by Down
// shows the prompt, restores 40, sends one status frame, and still moves focus and help to box 3.
void TestPrmWrit::navigationRunsLeaveCheck()
{
    Fixture f;
    QVERIFY(f.ready());
    f.family(QStringLiteral("DV410"));
    f.g.PrmValueTable[2] = QStringLiteral("40");
    f.type(2, QStringLiteral("5"));
    f.sent.clear();
    // Queues the answer the prompt returns when the check shows it.
    f.prompt.answer(Prompt::Answer::Ok);
    QTest::keyClick(f.w.TxtPrm[2], Qt::Key_Down);
    QCOMPARE(f.prompt.texts(), QStringList{kLowerEn});
    QCOMPARE(f.w.boxText(2), QStringLiteral("40"));
    QCOMPARE(f.statusFrames(), 1);
    QCOMPARE(f.focusedBox(), 3);
    QCOMPARE(f.w.Label_setumei->text(), params::helpText(Family::DV410, true, 3));

    // An accepted entry becomes the fallback; leaving by mouse runs the same check.
    f.type(3, QStringLiteral("0012"));
    f.focus(4);
    QCOMPARE(f.w.boxText(3), QStringLiteral("12"));
    QCOMPARE(f.g.PrmValueTable[3], QStringLiteral("12"));

    // Untouched boxes pass the focus on without a check, even when their value is out of range.
    f.w.setBoxText(5, QStringLiteral("99999"));
    QTest::keyClick(f.w.TxtPrm[4], Qt::Key_Return);
    QTest::keyClick(f.w.TxtPrm[5], Qt::Key_Return);
    QCOMPARE(f.focusedBox(), 6);
    QCOMPARE(f.w.boxText(5), QStringLiteral("99999"));
    QCOMPARE(f.prompt.shown.size(), 1);
}

// Help text follows the focused box and the current family. Leaving a box clears the help area,
// and a box without help leaves it empty.
void TestPrmWrit::helpFollowsFocus()
{
    Fixture f(true);
    QVERIFY(f.ready());
    f.family(QStringLiteral("DV730"));
    f.focus(10);
    QCOMPARE(f.w.Label_setumei->text(), params::helpText(Family::DV730, true, 10));
    f.focus(55);  // leaving 10 empties the area; 55 has no help
    QVERIFY(f.w.Label_setumei->text().isEmpty());
    // The language is read when focus arrives, so the next box gets the Japanese help text.
    f.g.LanguageMode = QStringLiteral("日本語");
    f.focus(49);
    QCOMPARE(f.w.Label_setumei->text(), params::helpText(Family::DV730, false, 49));
}

// F4 emits readRequested only while read is enabled, and F5 emits writeRequested only while write
// is enabled.
void TestPrmWrit::functionKeys()
{
    Fixture f;
    QVERIFY(f.ready());
    QSignalSpy reads(&f.w, &Prm_Writ::readRequested);
    QSignalSpy writes(&f.w, &Prm_Writ::writeRequested);
    f.focus(1);
    QTest::keyClick(f.w.TxtPrm[1], Qt::Key_F4);
    QTest::keyClick(f.w.TxtPrm[1], Qt::Key_F5);  // write disabled: nothing
    QCOMPARE(reads.count(), 1);
    QCOMPARE(writes.count(), 0);

    f.w.setReadEnabled(false);
    f.w.setWriteEnabled(true);
    QVERIFY(!f.w.readEnabled());
    // F4 is sent to the window itself here, not to a box; with read disabled it still emits
    // nothing.
    QTest::keyClick(&f.w, Qt::Key_F4);
    QCOMPARE(reads.count(), 1);

    // A typed value is checked before F5 sends the set on its way.
    f.g.PrmValueTable[2] = QStringLiteral("30");
    f.type(2, QStringLiteral("1"));
    f.prompt.answer(Prompt::Answer::Ok);
    QString textAtWrite;
    // Records box 2 at the moment of the signal. The value "30" proves that the range check
    // reverted "1" before the write was requested.
    connect(&f.w, &Prm_Writ::writeRequested, this, [&] { textAtWrite = f.w.boxText(2); });
    QTest::keyClick(f.w.TxtPrm[2], Qt::Key_F5);
    QCOMPARE(writes.count(), 1);
    QCOMPARE(textAtWrite, QStringLiteral("30"));
    QCOMPARE(f.prompt.texts(), QStringList{kLowerEn});

    // The second read/write button requests a write just as F5 does.
    f.w.CmdRW[1]->click();
    QCOMPARE(writes.count(), 2);
}

// A family change disables write, relabels the boxes, loads that family's defaults into
// PrmValueTable, moves the asterisks, changes the file filter and sets FamilyKnown.
void TestPrmWrit::familyAdaptation()
{
    Fixture f;
    f.w.setWriteEnabled(true);
    f.family(QStringLiteral("DV730"));
    QVERIFY(f.w.readEnabled());
    QVERIFY(!f.w.writeEnabled());
    QCOMPARE(f.w.LblMaxMin[69]->text(), QStringLiteral("69 Motor Code"));
    QCOMPARE(f.w.LblMaxMin[14]->text(), QStringLiteral("14 Output Logic Setting"));
    QCOMPARE(f.g.PrmValueTable[80], QStringLiteral("5000"));
    QCOMPARE(f.g.PrmValueTable[0], QStringLiteral("10"));
    QCOMPARE(f.w.LblASK[10]->text(), QStringLiteral("*"));
    QCOMPARE(f.w.LblASK[9]->text(), QStringLiteral(" "));
    QCOMPARE(f.w.fileFilter(), QStringLiteral("DV730 parameter(*.pq73)|*.pq73"));
    QCOMPARE(f.g.FamilyKnown, 1);

    f.g.LanguageMode = QStringLiteral("日本語");
    f.family(QStringLiteral("DV410"));
    QCOMPARE(f.w.LblMaxMin[69]->text(), QStringLiteral("69：ｼｽﾃﾑﾊﾟﾗﾒｰﾀ認識番号"));
    // Outside maintenance mode 14 and 29 show their number only, never the other family's name.
    QCOMPARE(f.w.LblMaxMin[14]->text(), QStringLiteral("14："));
    QCOMPARE(f.w.LblMaxMin[29]->text(), QStringLiteral("29："));
    QCOMPARE(f.g.PrmValueTable[0], QStringLiteral("0"));
    QCOMPARE(f.g.PrmValueTable[2], QStringLiteral("10"));
    QCOMPARE(f.w.LblASK[9]->text(), QStringLiteral("*"));
    QCOMPARE(f.w.LblASK[10]->text(), QStringLiteral("*"));
    QCOMPARE(f.w.LblASK[12]->text(), QStringLiteral(" "));
    QCOMPARE(f.w.fileFilter(), QStringLiteral("DV410ﾊﾟﾗﾒｰﾀ(*.pqk)|*.pqk"));
    // The DV730 tags stay for the rest of the run; the "H" tags were never cleared.
    const QHash<int, QString> tags = {{15, ""},  {16, "S"}, {32, "S"}, {46, "S"}, {17, "T"},
                                      {18, "T"}, {40, "T"}, {41, "T"}, {30, "H"}, {39, "H"}};
    for (auto it = tags.begin(); it != tags.end(); ++it)
        QCOMPARE(f.w.boxTag(it.key()), it.value());
}

// Maintenance mode shows the full name for box 14 and reveals boxes 50 to 89. Leaving it needs
// both the global flag and setMaintenanceView(false).
void TestPrmWrit::maintenanceLabels()
{
    Fixture f(true);
    f.family(QStringLiteral("DV410"));
    QCOMPARE(f.w.LblMaxMin[14]->text(),
             QStringLiteral("14 Accuracy of Detection of Guidewire Malfunction"));
    QVERIFY(!f.w.TxtPrm[89]->isHidden());
    QVERIFY(!f.w.LblASK[60]->isHidden());
    f.g.MaintenanceMode = false;
    f.w.setMaintenanceView(false);
    QCOMPARE(f.w.LblMaxMin[29]->text(), QStringLiteral("29："));
    QVERIFY(f.w.TxtPrm[50]->isHidden());
    QVERIFY(f.w.LblASK[50]->isHidden());
}

void TestPrmWrit::hexBoxReachesFrameAndFileUnchanged()
{
    Fixture f;
    QVERIFY(f.ready());
    f.family(QStringLiteral("DV410"));
    // Box 38 takes hex; lower case is turned to upper case when focus leaves the box.
    f.type(38, QStringLiteral("1f"));
    f.focus(39);
    QCOMPARE(f.w.boxText(38), QStringLiteral("1F"));
    QCOMPARE(f.g.PrmValueTable[38], QStringLiteral("1F"));

    // Box to drive frame: the hex text goes out as typed.
    f.g.PrmBlock = 0;
    const QList<QByteArray> fields =
        ReqW(
            f.g, [&](int n) { return f.w.boxText(n); }, [&](int n) { return f.w.boxTag(n); })
            .split(';');
    QCOMPARE(fields.at(0), QByteArray("W"));
    QCOMPARE(fields.at(2 + 38), QByteArray("1F"));

    // Box to file to box.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hex.pqk"));
    // The queued text answers the file dialog; CmdFile[1] saves to that path and CmdFile[0] loads
    // from it.
    f.prompt.answerText(path);
    f.w.CmdFile[1]->click();
    QCOMPARE(f.prompt.shown.last().title, f.w.fileFilter());
    // Clearing box 38 before the load makes it visible that the value came back from the file.
    f.w.setBoxText(38, QStringLiteral("0"));
    f.prompt.answerText(path);
    f.sent.clear();
    f.w.CmdFile[0]->click();
    QCOMPARE(f.w.boxText(38), QStringLiteral("1F"));
    // The save's status request is still outstanding: the load's follows its answer.
    QCOMPARE(f.statusFrames(), 0);
    // Answers the save's outstanding status request; only then does the load's status frame go
    // out.
    f.line.feed(
        "\x02"
        "99;S;0\x03");
    QCOMPARE(f.statusFrames(), 1);
}

// Typing is capped at 8 characters, but loading a file shows each of its 80 values in full. Saving
// writes back the same bytes, and the 8-character cap stays in place afterwards.
void TestPrmWrit::longValuesAreNotCut()
{
    // Typing stops at 8 characters, but a longer value from a file keeps its meaning.
    Fixture f;
    QVERIFY(f.ready());
    f.family(QStringLiteral("DV410"));
    f.type(0, QStringLiteral("1234567890"));
    QCOMPARE(f.w.boxText(0), QStringLiteral("12345678"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.pqk"));
    QList<qint32> values(80, 0);
    // The lowest qint32; as text it is 11 characters, longer than the typing limit.
    values[1] = -2147483647 - 1;
    values[2] = 123456789;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(params::encodeValues(values));
    file.close();
    f.prompt.answerText(path);
    f.w.CmdFile[0]->click();
    QCOMPARE(f.w.boxText(1), QStringLiteral("-2147483648"));
    QCOMPARE(f.w.boxText(2), QStringLiteral("123456789"));

    const QString again = dir.filePath(QStringLiteral("again.pqk"));
    f.prompt.answerText(again);
    f.w.CmdFile[1]->click();
    QFile out(again);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), params::encodeValues(values));

    f.w.setBoxText(1, QStringLiteral("5"));
    QCOMPARE(f.w.TxtPrm[1]->maxLength(), 8);
}

KTV_TEST_MAIN(TestPrmWrit)
#include "tst_prm_writ.moc"
