#include "AppGlobals.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "FileIo.h"
#include "HMon.h"
#include "LinkRig.h"
#include "MeasurePanel.h"
#include "Numbers.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "WaveFile.h"
#include "WaveMeasure.h"
#include "WaveTexts.h"
#include "WaveWidgets.h"
#include "YomitoriChu.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A scripted prompt whose file dialogs also report the chosen filter entry.
class FilePrompt : public ScriptedPrompt
{
public:
    QList<int> entries;  // filter entry per file dialog, 1 when none queued
    QString openFileName(const QString &folder, const QString &filter) override
    {
        const QString name = ScriptedPrompt::openFileName(folder, filter);
        m_filterEntry = entries.isEmpty() ? 1 : entries.takeFirst();
        return name;
    }
    QString saveFileName(const QString &folder, const QString &filter) override
    {
        const QString name = ScriptedPrompt::saveFileName(folder, filter);
        m_filterEntry = entries.isEmpty() ? 1 : entries.takeFirst();
        return name;
    }
};

QByteArray answer(const QByteArray &body)
{
    return '\x02' + QByteArray("99;") + body + '\x03';
}

// A "T" answer for block b: sample j has speed base + j, torque -(base + j), status word
// 4096 for odd j.
QByteArray block(int b, int base)
{
    QByteArray body = "T;" + num::hex16(qint16(b)).toLatin1();
    for (int j = 0; j < 16; ++j) {
        body += ';' + num::hex16(qint16(j % 2 ? 4096 : 0)).toLatin1();
        body += ';' + num::hex16(qint16(-(base + j))).toLatin1();
        body += ';' + num::hex16(qint16(base + j)).toLatin1();
    }
    return answer(body);
}

struct Rig : LinkRig<FakeSerialLine, FilePrompt>
{
    wave::CaptureRecord rec;
    YomitoriChu dialog{g};
    QPointer<HMon> mon;  // a test may hand the window to an MDI frame
    QTemporaryDir dir;

    explicit Rig(bool english = true)
    {
        g.LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
        line.open(QStringLiteral("/dev/fake"));
        mon = new HMon(g, rec, link, prompt);
        mon->setProgressDialog(&dialog);
        mon->applyCaptions(english);
        dialog.applyCaptions(english);
    }
    // The monitor active for a turn of the cycle before anything else, as a user finds it: its
    // request with the run flag 0 answered, so the drive is known to hold no capture.
    void prime()
    {
        feed(answer("T;0"));
        // A request asked before RUN cannot carry the capture's blocks: answered, not pending.
        if (link.isOutstanding("T"))
            line.feed(answer("T;0"));
    }
    ~Rig() { delete mon; }

    // The drive's answer to the monitor's "T" request: the cycle is turned (started, status
    // answers) until that request is the outstanding one.
    void feed(const QByteArray &frame)
    {
        link.setActiveTagSource([] { return QStringLiteral("3"); });
        for (int i = 0; i < 3 && !link.isOutstanding("T"); ++i) {
            if (!link.waiting())
                link.CommStart();
            else
                line.feed(
                    "\x02"
                    "99;S;0\x03");
        }
        line.feed(frame);
    }
    // Every block of a recording whose sample i carries the value base + i.
    void fullTransfer(int base)
    {
        for (int b = 1; b <= 8; ++b)
            feed(block(b, base + (b - 1) * 16));
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // A sentinel trace that a redraw of the plot removes.
    void mark()
    {
        for (PlotPicture *p : mon->Picture1)
            p->add(PlotPicture::Drawn{Qt::blue, {}, {}, {}});
    }
    bool redrawn(int c) const
    {
        const auto &d = mon->Picture1[c]->drawn();
        return d.isEmpty() || d.last().colour != QColor(Qt::blue);
    }
};

void fillCurrent(wave::CaptureRecord &g, int base)
{
    for (int i = 0; i < 128; ++i) {
        g.WaveValues[1][i] = {qint16(base + i), qint16(-base - i)};
        g.WaveStatus[1][i] = qint16(i % 3 ? 256 : 4096);
    }
}

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons held,
           Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent ev(type, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                   type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

QImage plotImage(const HMon *m, int c)
{
    return m->Picture1[c]->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const QColor kYellow(255, 255, 64);
const QColor kRed(255, 0, 0);
const QColor kReference(80, 170, 255);
const QColor kBand(40, 80, 150);
const QColor kCursorA(255, 0, 255);
const QColor kCursorB(0, 255, 255);

// Shows the window (Japanese, so that it may take any height) and makes it large enough for
// its plots at a whole scale.
void showAtScale(Rig &r, int scale)
{
    r.mon->show();
    r.mon->resize(r.mon->minimumWidth() + (scale - 1) * 280, scale * 396);
    QCOMPARE(r.mon->plotScale(), scale);
}

// A record image: speed peak at the sample its trigger position falls on, status bit 12 there.
wave::WaveImage peakImage(int triggerPosition, int peakSpeed)
{
    wave::WaveImage image{};
    const int t = wave::triggerSample(triggerPosition);
    image[3 * t + 2] = qint16(peakSpeed);
    image[3 * t] = 4096;
    image[wave::kWordTriggerPosition] = qint16(triggerPosition);
    return image;
}

void drag(QWidget *w, QPoint from, QPoint to)
{
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

}  // namespace

class TestHMon : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captureRunsUntilBlock8_data();
    void captureRunsUntilBlock8();
    void cancelAfterBlock3ThenNewRun();
    void lateBlock8AfterCancelCompletes();
    void progressDialogCancelPaths();
    void pollCarriesTheSetup();

    void binaryRoundTripRotatesRecord();
    void csvRoundTripKeepsPrevious();
    void openRecognisesTheFormByContent();
    void rejectedFileAsksAgain_data();
    void rejectedFileAsksAgain();
    void unreadableOrCancelledChangesNothing();
    void failedSaveIsReported();

    void trackClicksAndKeys();
    void dialKeysAndLabels();
    void pictogramClicksCycleLists();
    void dragsSnapOnRelease();
    void functionKeysFromAnyControl_data();
    void functionKeysFromAnyControl();
    void focusFeedback();
    void insideMdiFrame();
    void englishLayout();
    // Measuring beside the monitor's own traces.
    void featuresOffKeepTheMonitorPixels();
    void cursorKeysAtTheEnds_data();
    void cursorKeysAtTheEnds();
    void clicksPlaceCursors_data();
    void clicksPlaceCursors();
    void markersFollowTheLargerView();
    void referenceAlignedOnTheTrigger_data();
    void referenceAlignedOnTheTrigger();
    void bandVerdictInTheReadout();
    void pictureAtEachScale_data();
    void pictureAtEachScale();
    // The readout tells the truth about the record.
    void readoutTakesTheRecordsOwnSettings_data();
    void readoutTakesTheRecordsOwnSettings();
    void readoutFollowsTheDrivesFullScale();
    void cursorsOnTheLastSamplesAreDrawn_data();
    void cursorsOnTheLastSamplesAreDrawn();
    void refusedReferenceSaysWhy_data();
    void refusedReferenceSaysWhy();
    void pictureKeepsEveryWordOfTheNotes();
    void largerViewsInBothLanguages_data();
    void largerViewsInBothLanguages();
};

void TestHMon::captureRunsUntilBlock8_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("english") << true;
    QTest::newRow("japanese") << false;
}

void TestHMon::captureRunsUntilBlock8()
{
    QFETCH(bool, english);
    Rig r(english);
    r.prime();
    fillCurrent(r.rec, 500);
    const auto before = r.rec.WaveValues[1];
    QSignalSpy diag(r.mon, &HMon::diagnosticText);
    QStringList progress;
    bool checked = false;
    QTimer::singleShot(0, r.mon, [&] {
        QVERIFY(r.dialog.isVisible());
        QCOMPARE(r.mon->capture().runFlag(), qint16(1));
        QCOMPARE(r.dialog.Label4->text(), english ? QStringLiteral("Under the present measurement")
                                                  : QStringLiteral("ﾄﾘｶﾞ待ち中"));
        QCOMPARE(r.dialog.Label1->text(), QString());
        r.feed(block(0, 0));  // not triggered yet
        QCOMPARE(r.dialog.Label1->text(), QString());
        QCOMPARE(r.rec.WaveValues[1], before);
        for (int b = 1; b <= 8; ++b) {
            r.feed(block(b, 1000 + (b - 1) * 16));
            progress << (english ? QString::number(r.dialog.barTwips()) : r.dialog.LblT->text());
            if (b == 1) {
                QCOMPARE(r.dialog.Label1->text(), english ? QStringLiteral("Triggered")
                                                          : QStringLiteral("Ｔｒｉｇｇｅｒｅｄ"));
                QCOMPARE(r.dialog.Label4->text(),
                         english ? QStringLiteral("Inside [ it reads waveform data ]...")
                                 : QStringLiteral("波形データを読み取り中 . . . . . ."));
            }
        }
        checked = true;
    });
    r.mon->CmdRun->click();  // returns when the dialog is hidden
    QVERIFY(checked);
    QVERIFY(!r.dialog.isVisible());
    QCOMPARE(r.mon->capture().runFlag(), qint16(0));
    if (english)
        QCOMPARE(progress.first(), QStringLiteral("481"));
    QCOMPARE(progress.last(), english ? QStringLiteral("3848") : QString(16, QChar(u'■')));
    QCOMPARE(r.rec.WaveValues[2], before);
    for (int i = 0; i < 128; ++i)
        QCOMPARE(r.rec.WaveValues[1][i][0], qint16(1000 + i));
    QCOMPARE(diag.size(), 1);
    QCOMPARE(diag[0][0].toString(), QStringLiteral("-1000"));
    // Drawn: previous in red one pixel lower, current in light yellow.
    const auto &speed = r.mon->Picture1[0]->drawn();
    QCOMPARE(speed.size(), 2);
    QCOMPARE(speed[0].colour, QColor(255, 0, 0));
    QCOMPARE(speed[1].colour, QColor(255, 255, 64));
    QCOMPARE(speed[1].polyline[0].y(), 1118 - 10 * 15);  // 1000 rpm at 60/6000 px per count
    QCOMPARE(r.mon->Picture1[2]->drawn()[1].points[1], QPoint(30, 150));  // odd sample: 4096
}

void TestHMon::cancelAfterBlock3ThenNewRun()
{
    Rig r;
    r.prime();
    fillCurrent(r.rec, 200);
    const auto before = r.rec.WaveValues;
    QTimer::singleShot(0, r.mon, [&] {
        for (int b = 1; b <= 3; ++b)
            r.feed(block(b, 7000));
        r.dialog.CmdCancel->click();
    });
    r.mon->run();
    QCOMPARE(r.mon->capture().runFlag(), qint16(0));
    QCOMPARE(r.rec.WaveValues[1], before[1]);  // nothing of the cancelled transfer is shown
    QCOMPARE(r.rec.WaveValues[2], before[2]);
    r.prime();  // the drive's answer to the disarm

    QTimer::singleShot(0, r.mon, [&] {
        QCOMPARE(r.dialog.barTwips(), 0);
        QCOMPARE(r.dialog.Label1->text(), QString());
        r.fullTransfer(3000);
    });
    r.mon->run();
    QCOMPARE(r.dialog.barTwips(), 3848);
    for (int i = 0; i < 128; ++i)
        QCOMPARE(r.rec.WaveValues[1][i][0], qint16(3000 + i));
    QCOMPARE(r.rec.WaveValues[2], before[1]);
}

void TestHMon::lateBlock8AfterCancelCompletes()
{
    Rig r;
    r.prime();
    QTimer::singleShot(0, r.mon, [&] {
        for (int b = 1; b <= 7; ++b)
            r.feed(block(b, 40 + 16 * (b - 1)));
        QTest::keyClick(&r.dialog, Qt::Key_Escape);
    });
    r.mon->run();
    QCOMPARE(r.mon->capture().runFlag(), qint16(0));
    QCOMPARE(r.rec.WaveValues[1][0][0], qint16(0));
    r.mark();
    r.feed(block(8, 40 + 112));
    QCOMPARE(r.rec.WaveValues[1][0][0], qint16(40));
    QCOMPARE(r.rec.WaveValues[1][127][0], qint16(167));
    QVERIFY(r.redrawn(0) && r.redrawn(1) && r.redrawn(2));
    QVERIFY(!r.dialog.isVisible());
}

void TestHMon::progressDialogCancelPaths()
{
    Rig r;
    r.prime();
    YomitoriChu &d = r.dialog;
    wave::CaptureController &capture = r.mon->capture();
    for (int path = 0; path < 3; ++path) {
        capture.start();
        QCOMPARE(capture.runFlag(), qint16(1));
        d.show();
        if (path == 0)
            d.CmdCancel->click();
        else if (path == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        QCOMPARE(capture.runFlag(), qint16(0));
        QVERIFY(!capture.running());
        QVERIFY(!d.isVisible());
        r.prime();  // the drive's answer to the disarm
    }
    // A second Cancel finds everything already stopped.
    d.CmdCancel->click();
    QCOMPARE(capture.runFlag(), qint16(0));
    QVERIFY(!d.isVisible());
}

void TestHMon::pollCarriesTheSetup()
{
    Rig r;
    r.prime();
    r.mon->capture().start();
    r.g.DialPosition[2] = 1;
    r.mon->CmbEdje->setCurrentIndex(1);
    r.mon->CmbTrig->setCurrentIndex(1);
    r.mon->CmbStatus->setCurrentIndex(4);
    // The cycle asks for the active window's request after a status answer.
    for (int i = 0; i < 2 && !r.link.isOutstanding("T"); ++i)
        r.line.feed(
            "\x02"
            "99;S;0\x03");
    QCOMPARE(r.line.last(), QByteArray("\x02"
                                       "99;T;A9;F;4\x04"));
}

void TestHMon::binaryRoundTripRotatesRecord()
{
    Rig r;
    QSignalSpy sent(&r.link, &DriveLink::frameSent);
    fillCurrent(r.rec, 100);
    r.g.TriggerPosition = 4;
    r.g.DialPosition = {1, 2, 3};
    r.g.ZeroLevel = {-6, 8};
    r.mon->CmbTrig->setCurrentIndex(3);
    r.mon->CmbEdje->setCurrentIndex(2);
    r.mon->CmbStatus->setCurrentIndex(4);
    const auto saved = r.rec.WaveValues[1];
    const QString file = r.path(QStringLiteral("a.wva"));
    r.prompt.answerText(file);
    r.mon->CmdFile[1]->click();
    QCOMPARE(QFileInfo(file).size(), 808);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.last()[0].toByteArray(), QByteArray("\x02"
                                                      "99;S\x04"));

    fillCurrent(r.rec, 900);
    const auto replaced = r.rec.WaveValues[1];
    r.g.TriggerPosition = 15;
    r.g.DialPosition = {0, 0, 0};
    r.g.ZeroLevel = {0, 0};
    r.mon->CmbTrig->setCurrentIndex(0);
    r.mon->CmbEdje->setCurrentIndex(0);
    r.mon->CmbStatus->setCurrentIndex(0);
    QSignalSpy diag(r.mon, &HMon::diagnosticText);
    r.prompt.answerText(file);
    r.mon->CmdFile[0]->click();
    // The save's status request is still outstanding: this one follows its answer.
    QCOMPARE(sent.size(), 1);
    QCOMPARE(r.link.queued(), QByteArray("S"));
    QCOMPARE(diag.size(), 1);
    QCOMPARE(r.rec.WaveValues[1], saved);
    QCOMPARE(r.rec.WaveValues[2], replaced);
    QCOMPARE(r.g.TriggerPosition, qint16(4));
    QCOMPARE(r.g.DialPosition, (std::array<qint16, 3>{1, 2, 3}));
    QCOMPARE(r.g.ZeroLevel, (std::array<qint16, 2>{-6, 8}));
    QCOMPARE(r.mon->CmbTrig->currentIndex(), 3);
    QCOMPARE(r.mon->CmbEdje->currentIndex(), 2);
    QCOMPARE(r.mon->CmbStatus->currentIndex(), 4);
    QCOMPARE(HMon::pictogramOf(r.mon->ImgEdje), 112);
    QCOMPARE(r.mon->triggerMarkerLeft(), (4 - 15) * 75 + 1875);
    QCOMPARE(r.mon->zeroMarkerTop(1), 8 * 75 + 2400 + 1350);
    // Speed 100 at 0.025 px per count is 2.5 px, floored to 2, above the zero line at level -6
    // (667.5, rounded to the even 668).
    QCOMPARE(r.mon->Picture1[0]->drawn().last().polyline[0].y(), 668 - 2 * 15);
}

void TestHMon::csvRoundTripKeepsPrevious()
{
    Rig r;
    fillCurrent(r.rec, 300);
    r.g.DialPosition[2] = 3;
    const auto saved = r.rec.WaveValues[1];
    const QString file = r.path(QStringLiteral("b.txt"));  // the extension is not looked at
    r.prompt.answerText(file);
    r.prompt.entries = {2};
    r.mon->saveFile();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    QVERIFY(content.startsWith("Speed[rpm],Torque[%],Status[bit],20ms/S\r\n 300,"));
    QVERIFY(content.endsWith("\r\n,,, 0, 0, 15, 3, 0, 0, 0, 0, 0,\r\n"));

    fillCurrent(r.rec, -50);
    const auto previous = r.rec.WaveValues[2];
    r.g.DialPosition[2] = 0;
    r.prompt.answerText(file);
    r.prompt.entries = {2};
    r.mon->openFile();
    QCOMPARE(r.rec.WaveValues[1], saved);
    QCOMPARE(r.rec.WaveValues[2], previous);
    QCOMPARE(r.g.DialPosition[2], qint16(3));
}

void TestHMon::openRecognisesTheFormByContent()
{
    // The filter entry chosen in the open dialog does not matter: a CSV saved without an
    // extension reopens as CSV, a binary record named ".csv" as binary.
    Rig r;
    fillCurrent(r.rec, 300);
    const auto csvSaved = r.rec.WaveValues[1];
    const QString csv = r.path(QStringLiteral("noext"));
    r.prompt.answerText(csv);
    r.prompt.entries = {2};
    r.mon->saveFile();
    fillCurrent(r.rec, 500);
    const auto binarySaved = r.rec.WaveValues[1];
    const QString binary = r.path(QStringLiteral("record.csv"));
    r.prompt.answerText(binary);
    r.prompt.entries = {1};
    r.mon->saveFile();

    fillCurrent(r.rec, 7);
    const auto previous = r.rec.WaveValues[2];
    QSignalSpy diag(r.mon, &HMon::diagnosticText);
    r.prompt.answerText(csv);
    r.prompt.entries = {1};
    r.mon->openFile();
    QCOMPARE(r.rec.WaveValues[1], csvSaved);
    QCOMPARE(r.rec.WaveValues[2], previous);  // a CSV file does not rotate the record
    QCOMPARE(diag.size(), 0);
    r.prompt.answerText(binary);
    r.prompt.entries = {2};
    r.mon->openFile();
    QCOMPARE(r.rec.WaveValues[1], binarySaved);
    QCOMPARE(r.rec.WaveValues[2], csvSaved);
    QCOMPARE(diag.size(), 1);
    QCOMPARE(r.prompt.shown.size(), 4);  // two saves, two opens, no message
}

void TestHMon::rejectedFileAsksAgain_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("entry");
    AppGlobals g;
    const QByteArray image = wave::imageToBytes(wave::buildImage(g, wave::CaptureRecord{}, {}));
    QTest::newRow("807 bytes") << image.left(807) << 1;
    QTest::newRow("809 bytes") << image + '\0' << 1;
    wave::WaveImage bad = wave::buildImage(g, wave::CaptureRecord{}, {});
    bad[wave::kWordSpeedDial] = 4;
    QTest::newRow("dial 4") << wave::imageToBytes(bad) << 1;
    bad = wave::buildImage(g, wave::CaptureRecord{}, {});
    bad[wave::kWordStatusSelection] = 5;
    QTest::newRow("status list 5") << wave::imageToBytes(bad) << 1;
    const QByteArray csv =
        wave::imageToCsv(wave::buildImage(g, wave::CaptureRecord{}, {}), 6000, 484);
    QTest::newRow("csv case") << QByteArray(csv).replace("Speed[rpm]", "SPEED[RPM]") << 2;
    QTest::newRow("csv edge 9") << QByteArray(csv).replace(",,, 0, 0,", ",,, 0, 9,") << 2;
}

void TestHMon::rejectedFileAsksAgain()
{
    QFETCH(QByteArray, content);
    QFETCH(int, entry);
    Rig r;
    fillCurrent(r.rec, 11);
    r.rec.WaveValues[2][0] = {5, 5};
    const auto before = r.rec.WaveValues;
    const QString badFile = r.path(QStringLiteral("bad"));
    QFile f(badFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    // Rejected, then cancelled: nothing changes.
    r.prompt.answerText(badFile);
    r.prompt.entries = {entry};
    r.prompt.answer(Prompt::Answer::Ok);
    r.prompt.answerCancel();
    r.mon->openFile();
    QCOMPARE(r.prompt.shown.size(), 3);
    const auto &msg = r.prompt.shown[1];
    QCOMPARE(msg.text, badFile + QStringLiteral("\rIt is not a file of waveform data."));
    QCOMPARE(msg.title, QStringLiteral("error"));
    QCOMPARE(msg.icon, Prompt::Icon::Critical);
    QCOMPARE(r.prompt.shown[2].kind, QStringLiteral("open"));
    QCOMPARE(r.rec.WaveValues, before);

    // Rejected, then a valid file chosen in the dialog that reappears.
    const QString good = r.path(QStringLiteral("good.wva"));
    r.prompt.answerText(good);
    r.prompt.entries = {1};
    r.mon->saveFile();
    fillCurrent(r.rec, 77);
    r.prompt.answerText(badFile);
    r.prompt.answer(Prompt::Answer::Ok);
    r.prompt.answerText(good);
    r.prompt.entries = {entry, 1};
    r.mon->openFile();
    QCOMPARE(r.rec.WaveValues[1], before[1]);
    QCOMPARE(r.prompt.pending(), 0);
}

void TestHMon::unreadableOrCancelledChangesNothing()
{
    Rig r;
    QSignalSpy sent(&r.link, &DriveLink::frameSent);
    fillCurrent(r.rec, 12);
    const auto before = r.rec.WaveValues;
    AppGlobals g;
    const QByteArray csv =
        wave::imageToCsv(wave::buildImage(g, wave::CaptureRecord{}, {}), 6000, 484);
    const QString cut = r.path(QStringLiteral("cut.csv"));
    QFile f(cut);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv.left(csv.size() / 2));
    f.close();
    r.prompt.answerText(cut);
    r.prompt.entries = {2};
    r.mon->openFile();  // ends quietly: no message, no second dialog
    r.prompt.answerCancel();
    r.mon->openFile();
    r.prompt.answerCancel();
    r.mon->saveFile();
    QCOMPARE(r.prompt.shown.size(), 3);
    QCOMPARE(r.rec.WaveValues, before);
    // A status request after every file command: the first at once on the free line, the
    // others wait for its answer (one request on the line).
    QCOMPARE(sent.size(), 1);
    QCOMPARE(r.link.queued(), QByteArray("S"));
}

void TestHMon::failedSaveIsReported()
{
    Rig r;
    const QString file = r.path(QStringLiteral("missing/dir/x.wva"));
    r.prompt.answerText(file);
    r.prompt.answer(Prompt::Answer::Ok);
    r.mon->saveFile();
    QCOMPARE(r.prompt.shown.size(), 2);
    QCOMPARE(r.prompt.shown[1].title, QStringLiteral("Error"));
    QVERIFY(r.prompt.shown[1].text.startsWith(file + u'\r'));
    QVERIFY(!QFile::exists(file));
}

void TestHMon::trackClicksAndKeys()
{
    Rig r;
    HMon *m = r.mon;
    // Trigger track: a click right of the marker at 30 clamps 31 back to 30.
    r.g.TriggerPosition = 30;
    m->PlaceTriggerMarker();
    mouse(m->LblCursor1, QEvent::MouseButtonPress, QPoint(175, 5), Qt::RightButton,
          Qt::RightButton);
    QCOMPARE(r.g.TriggerPosition, qint16(30));
    QCOMPARE(m->triggerMarkerLeft(), 3000);
    mouse(m->LblCursor1, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    QCOMPARE(r.g.TriggerPosition, qint16(29));
    r.g.TriggerPosition = 0;
    QTest::keyClick(m->TxtDummy1, Qt::Key_Left);
    QCOMPARE(r.g.TriggerPosition, qint16(0));
    QTest::keyClick(m->TxtDummy1, Qt::Key_Right);
    QCOMPARE(r.g.TriggerPosition, qint16(1));
    QCOMPARE(m->triggerMarkerLeft(), 825);

    // Zero track of the speed plot (top 270): the marker at level 3 has its top at 1575.
    r.g.ZeroLevel[0] = 3;
    m->PlaceZeroMarker(0);
    mouse(m->LblCursor2[0], QEvent::MouseButtonPress, QPoint(5, (1575 - 270) / 15), Qt::LeftButton);
    QCOMPARE(r.g.ZeroLevel[0], qint16(4));
    r.g.ZeroLevel[0] = 3;
    m->PlaceZeroMarker(0);
    mouse(m->LblCursor2[0], QEvent::MouseButtonPress, QPoint(5, 1575 / 15 - 18 - 1),
          Qt::LeftButton);
    QCOMPARE(r.g.ZeroLevel[0], qint16(2));
    r.g.ZeroLevel[1] = 15;
    QTest::keyClick(m->Picture1[1], Qt::Key_Down);
    QCOMPARE(r.g.ZeroLevel[1], qint16(15));
    QTest::keyClick(m->Picture1[1], Qt::Key_Up);
    QCOMPARE(r.g.ZeroLevel[1], qint16(14));
    QCOMPARE(m->zeroMarkerTop(1), 14 * 75 + 2400 + 1350);
    QCOMPARE(m->Picture1[1]->drawn().last().polyline[0].y(), 1118 + 14 * 75);

    // The status plot has no marker.
    const AppGlobals before = r.g;
    r.mark();
    QTest::keyClick(m->Picture1[2], Qt::Key_Up);
    QTest::keyClick(m->Picture1[2], Qt::Key_Down);
    QCOMPARE(r.g.ZeroLevel, before.ZeroLevel);
    QCOMPARE(r.g.DialPosition, before.DialPosition);
    QVERIFY(!r.redrawn(0) && !r.redrawn(1) && !r.redrawn(2));
}

void TestHMon::dialKeysAndLabels()
{
    Rig r(false);
    HMon *m = r.mon;
    const wave::DialLayout l = m->dialLayout();
    r.mark();
    QTest::keyClick(m->PicDial[0], Qt::Key_Up);  // at 0: stays, knob re-placed, trace redrawn
    QCOMPARE(r.g.DialPosition[0], qint16(0));
    QCOMPARE(m->knobTop(0), wave::dialKnobTop(l, wave::KnobStyle{false}, 0));
    QVERIFY(r.redrawn(0));
    QVERIFY(!r.redrawn(1));
    QTest::keyClick(m->LblTumamiIchi[1], Qt::Key_Down);  // keys on a dial's label
    QCOMPARE(r.g.DialPosition[0], qint16(1));

    // "0.5": time base 20 ms without redrawing anything.
    r.mark();
    mouse(m->LblTumamiIchi[11], QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    QCOMPARE(r.g.DialPosition[2], qint16(3));
    QCOMPARE(m->knobTop(2), wave::dialKnobTop(l, wave::KnobStyle{false}, 3));
    QVERIFY(!r.redrawn(0) && !r.redrawn(1) && !r.redrawn(2));
    QTest::keyClick(m->PicDial[2], Qt::Key_Down);
    QCOMPARE(r.g.DialPosition[2], qint16(3));

    // Torque label "20": dial 1 at 3, torque trace redrawn with the new factor.
    mouse(m->LblTumamiIchi[7], QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    QCOMPARE(r.g.DialPosition[1], qint16(3));
    QVERIFY(r.redrawn(1));
}

void TestHMon::pictogramClicksCycleLists()
{
    Rig r;
    HMon *m = r.mon;
    QCOMPARE(HMon::pictogramOf(m->ImgWave), 120);
    r.mark();
    mouse(m->ImgWave, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    QCOMPARE(m->CmbWave->currentIndex(), 1);
    QCOMPARE(HMon::pictogramOf(m->ImgWave), 121);
    QVERIFY(r.redrawn(0) && r.redrawn(1) && r.redrawn(2));
    QCOMPARE(m->Picture1[0]->drawn().size(), 1);  // "ThisTime": no red trace
    r.mark();
    mouse(m->ImgWave, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    QCOMPARE(m->CmbWave->currentIndex(), 0);
    QCOMPARE(HMon::pictogramOf(m->ImgWave), 120);
    QVERIFY(r.redrawn(0) && r.redrawn(1) && r.redrawn(2));

    // The edge list wraps from its last entry; only the status plot is redrawn.
    m->CmbEdje->setCurrentIndex(3);
    QCOMPARE(HMon::pictogramOf(m->ImgEdje), 113);
    r.mark();
    mouse(m->ImgEdje, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    QCOMPARE(m->CmbEdje->currentIndex(), 0);
    QCOMPARE(HMon::pictogramOf(m->ImgEdje), 110);
    QVERIFY(!r.redrawn(0) && !r.redrawn(1) && r.redrawn(2));
    // Status selection: all three.
    r.mark();
    m->CmbStatus->setCurrentIndex(2);
    QVERIFY(r.redrawn(0) && r.redrawn(1) && r.redrawn(2));
    // Trigger source: nothing at once.
    r.mark();
    m->CmbTrig->setCurrentIndex(3);
    QVERIFY(!r.redrawn(0) && !r.redrawn(1) && !r.redrawn(2));
}

void TestHMon::dragsSnapOnRelease()
{
    Rig r(false);
    HMon *m = r.mon;
    // Trigger marker at 15 (left 1875): pointer 18 px in: p = 2145, left 2017, 16.9 -> 17.
    drag(m->LblTrgView, QPoint(8, 8), QPoint(18, 8));
    QCOMPARE(r.g.TriggerPosition, qint16(17));
    QCOMPARE(m->triggerMarkerLeft(), 2025);
    // Outside the band the marker stays: far left, then released where it was.
    drag(m->LblTrgView, QPoint(8, 8), QPoint(-200, 8));
    QCOMPARE(r.g.TriggerPosition, qint16(17));

    // Speed zero marker at 1350: pointer 30 px down: p = 1800, top 1672, 4.29 -> 4.
    drag(m->LblZero[0], QPoint(8, 8), QPoint(8, 30));
    QCOMPARE(r.g.ZeroLevel[0], qint16(4));
    QCOMPARE(m->zeroMarkerTop(0), 1650);

    // Knob of dial 1 at position 0 (top 465): pointer 20 px down: p = 765, top 698 -> 2.
    QCOMPARE(m->knobTop(1), 465);
    drag(m->LblDial[1], QPoint(4, 4), QPoint(4, 20));
    QCOMPARE(r.g.DialPosition[1], qint16(2));
    QCOMPARE(m->knobTop(1), 705);
    // A knob dragged above the band stays; released, it snaps to where it is.
    drag(m->LblDial[1], QPoint(4, 4), QPoint(4, -40));
    QCOMPARE(r.g.DialPosition[1], qint16(2));
}

void TestHMon::functionKeysFromAnyControl_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("kind");
    QTest::newRow("F2 open") << int(Qt::Key_F2) << "open";
    QTest::newRow("F3 save") << int(Qt::Key_F3) << "save";
}

void TestHMon::functionKeysFromAnyControl()
{
    QFETCH(int, key);
    QFETCH(QString, kind);
    Rig r;
    r.prompt.answerCancel();
    QTest::keyClick(r.mon->CmbStatus, Qt::Key(key));
    QCOMPARE(r.prompt.shown.size(), 1);
    QCOMPARE(r.prompt.shown[0].kind, kind);
    QCOMPARE(r.prompt.shown[0].title,
             QStringLiteral("Waveform data(*.wva)|*.wva|CSV file(*.csv)|*.csv"));
    QCOMPARE(r.prompt.shown[0].text, r.mon->initialFolder());

    // F1 starts a recording from any control.
    QTimer::singleShot(0, r.mon, [&] { r.dialog.CmdCancel->click(); });
    QTest::keyClick(r.mon->CmbTrig, Qt::Key_F1);
    QCOMPARE(r.mon->capture().runFlag(), qint16(0));
    QCOMPARE(r.dialog.Label4->text(), QStringLiteral("Under the present measurement"));
}

void TestHMon::focusFeedback()
{
    Rig r;
    r.mon->show();
    r.mon->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.mon));
    HMon *m = r.mon;
    mouse(m->LblCursor1, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    QVERIFY(m->TxtDummy1->hasFocus());
    QVERIFY(m->LblCursor1->autoFillBackground());
    m->PlaceZeroMarker(1);
    QVERIFY(!m->LblCursor1->autoFillBackground());
    QVERIFY(m->LblCursor2[1]->autoFillBackground());
    mouse(m->LblTani[2], QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    QVERIFY(m->PicDial[2]->hasFocus());
    QVERIFY(!m->LblCursor2[1]->autoFillBackground());
    QVERIFY(m->LblTumamiTitle[2]->property("focused").toBool());
    m->PlaceDialKnob(0);
    QVERIFY(!m->LblTumamiTitle[2]->property("focused").toBool());
    QVERIFY(m->LblTumamiTitle[0]->property("focused").toBool());
}

void TestHMon::insideMdiFrame()
{
    // The window is framed before its captions are applied, as the main window does it.
    Rig r(false);
    r.g.LanguageMode = QStringLiteral("English");
    QMdiArea area;
    area.resize(900, 700);
    QMdiSubWindow *sub = area.addSubWindow(r.mon);
    area.show();
    sub->show();
    r.mon->applyCaptions(true);
    // English: the frame is 7800 twips high, and stays so after a resize in the normal state.
    QCOMPARE(sub->height(), 520);
    sub->resize(sub->width(), 300);
    QCOMPARE(sub->height(), 520);
    QVERIFY(sub->contentsRect().width() >= 7785 / 15);
    // Function keys reach the window while the frame holds the focus.
    r.prompt.answerCancel();
    QTest::keyClick(sub, Qt::Key_F3);
    QCOMPARE(r.prompt.shown.size(), 1);
    QCOMPARE(r.prompt.shown[0].kind, QStringLiteral("save"));
}

void TestHMon::englishLayout()
{
    // Texts and the shared layout rows are in the captions table.
    Rig ja(false);
    Rig en(true);
    HMon *m = en.mon;
    QCOMPARE(m->CmbStatus->geometry(), QRect(120, 30, 1630 / 15, 22));
    QCOMPARE(m->LblTrgView->alignment(), Qt::AlignCenter);
    // Knobs follow the English layout offset and land where the Japanese ones do.
    QCOMPARE(m->knobTop(0), ja.mon->knobTop(0) - 260);
    QCOMPARE(m->knobLeft(0), ja.mon->knobLeft(0));

    // In English the window is made 7800 twips high whenever it is resized in its normal state.
    m->show();
    m->resize(m->width(), 420);
    QCOMPARE(m->height(), 520);
    ja.mon->show();
    ja.mon->resize(ja.mon->width(), 420);
    QCOMPARE(ja.mon->height(), 420);
}

// --- measuring --------------------------------------------------------------------------------

void TestHMon::featuresOffKeepTheMonitorPixels()
{
    Rig r;
    r.mon->show();
    std::array<QImage, 3> before;
    for (int c = 0; c < 3; ++c)
        before[c] = plotImage(r.mon, c);
    // Zero records: a flat yellow trace on the zero line (1118 twips, pixel 75), the red one a
    // pixel lower; the status bit low at 40 pixels.
    for (int c = 0; c < 2; ++c) {
        QCOMPARE(before[c].pixelColor(40, 75), kYellow);
        QCOMPARE(before[c].pixelColor(40, 76), kRed);
        QCOMPARE(before[c].pixelColor(40, 60),
                 r.mon->Picture1[c]->grid().toImage().pixelColor(40, 60));
    }
    QCOMPARE(before[2].pixelColor(40, 40), kYellow);
    QCOMPARE(before[2].pixelColor(40, 41), kRed);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(r.mon->Picture1[c]->picture(1), before[c]);

    const QString ref = r.path(QStringLiteral("ref.wva"));
    QVERIFY(fileio::writeAtomically(ref, wave::imageToBytes(peakImage(15, 1500))));
    struct Feature
    {
        const char *name;
        std::function<void()> on;
        std::function<void()> off;
        bool changesPlots;
    };
    const Feature features[] = {
        {"cursors", [&] { r.mon->setCursorsOn(true); }, [&] { r.mon->setCursorsOn(false); }, true},
        {"reference",
         [&] {
             r.prompt.answerText(ref);
             QVERIFY(r.mon->loadReference());
         },
         [&] { r.mon->clearReference(); }, true},
        {"band without a reference", [&] { r.mon->setBandPercent(10); },
         [&] { r.mon->setBandPercent(0); }, false},
    };
    for (const Feature &f : features) {
        f.on();
        QCOMPARE(plotImage(r.mon, 0) != before[0], f.changesPlots);
        // The monitor's own traces stay whole over whatever is added.
        QCOMPARE(plotImage(r.mon, 0).pixelColor(128, 75), kYellow);
        QCOMPARE(r.mon->Picture1[0]->drawn().size(), 2);
        f.off();
        for (int c = 0; c < 3; ++c)
            QVERIFY2(plotImage(r.mon, c) == before[c], f.name);
        QVERIFY(r.mon->measurePanel()->isHidden());
    }
    QCOMPARE(r.prompt.pending(), 0);
}

void TestHMon::cursorKeysAtTheEnds_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("expected");
    QTest::newRow("A right to the end") << 0 << 125 << int(Qt::Key_Period) << 4 << 127;
    QTest::newRow("A left to the start") << 0 << 2 << int(Qt::Key_Comma) << 4 << 0;
    QTest::newRow("B with >") << 1 << 126 << int(Qt::Key_Greater) << 2 << 127;
    QTest::newRow("B with <") << 1 << 1 << int(Qt::Key_Less) << 3 << 0;
    QTest::newRow("B one step") << 1 << 50 << int(Qt::Key_Comma) << 1 << 49;
}

void TestHMon::cursorKeysAtTheEnds()
{
    QFETCH(int, active);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, expected);
    Rig r;
    fillCurrent(r.rec, 100);
    // Off: the keys are not the cursors'.
    QTest::keyClick(r.mon->Picture1[2], Qt::Key(key));
    QCOMPARE(r.mon->cursor(0), 0);
    r.mon->setCursorsOn(true);
    r.mon->setCursor(1 - active, 64);
    r.mon->setCursor(active, start);
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(r.mon->Picture1[2], Qt::Key(key));
    QCOMPARE(r.mon->cursor(active), expected);
    QCOMPARE(r.mon->cursor(1 - active), 64);
    // The readout follows: sample and the speed there (the record's speed is 100 + i).
    const auto &rows = r.mon->measurePanel()->rows();
    QCOMPARE(active ? rows[0].b : rows[0].a, QString::number(expected));
    QCOMPARE(active ? rows[2].b : rows[2].a, QString::number(100 + expected));
    // "/" makes the other cursor the one the keys move; Up still moves the zero line.
    QTest::keyClick(r.mon->Picture1[0], Qt::Key_Slash);
    QCOMPARE(r.mon->activeCursor(), 1 - active);
    QTest::keyClick(r.mon->Picture1[0], Qt::Key_Comma);
    QCOMPARE(r.mon->cursor(1 - active), 63);
    QTest::keyClick(r.mon->Picture1[0], Qt::Key_Up);
    QCOMPARE(r.g.ZeroLevel[0], qint16(-1));
}

void TestHMon::clicksPlaceCursors_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("plot");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("sample");
    QTest::newRow("1x speed, left") << 1 << 0 << false << 40 << 20;
    QTest::newRow("1x status, right, halfway") << 1 << 2 << true << 41 << 21;
    QTest::newRow("1x torque, near the right edge") << 1 << 1 << false << 246 << 123;
    QTest::newRow("2x torque, left") << 2 << 1 << false << 83 << 21;
    QTest::newRow("2x status, right") << 2 << 2 << true << 401 << 100;
    QTest::newRow("3x speed, right") << 3 << 0 << true << 9 << 2;
}

void TestHMon::clicksPlaceCursors()
{
    QFETCH(int, scale);
    QFETCH(int, plot);
    QFETCH(bool, right);
    QFETCH(int, x);
    QFETCH(int, sample);
    Rig r(false);
    showAtScale(r, scale);
    PlotPicture *pic = r.mon->Picture1[plot];
    QCOMPARE(pic->size(), pic->grid().size() * scale);
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    // Off: a click only focuses the plot.
    mouse(pic, QEvent::MouseButtonPress, QPoint(x, 5), button, button);
    QVERIFY(!r.mon->measurePanel()->isVisible());
    r.mon->setCursorsOn(true);
    const int other = r.mon->cursor(right ? 0 : 1);
    mouse(pic, QEvent::MouseButtonPress, QPoint(x, 5), button, button);
    QCOMPARE(r.mon->cursor(right ? 1 : 0), sample);
    QCOMPARE(r.mon->cursor(right ? 0 : 1), other);
    QCOMPARE(r.mon->activeCursor(), right ? 1 : 0);
    // The line stands on the sample in every plot, a scale wide.
    for (int c = 0; c < 3; ++c) {
        const QImage img = plotImage(r.mon, c);
        const int px = wave::cursorPixel(sample, scale);
        for (int dx = 0; dx < scale; ++dx)
            QCOMPARE(img.pixelColor(px + dx, 5 * scale), right ? kCursorB : kCursorA);
        QVERIFY(img.pixelColor(px + scale, 5 * scale) != (right ? kCursorB : kCursorA));
    }
}

void TestHMon::markersFollowTheLargerView()
{
    Rig r(false);
    showAtScale(r, 2);
    HMon *m = r.mon;
    // Markers keep their size; their middles follow the doubled plots.
    const double trigMiddle = (m->triggerMarkerLeft() + 127.5) / 15;
    QVERIFY(qAbs(m->LblTrgView->geometry().center().x() + 0.5 - 2 * trigMiddle) <= 1);
    QCOMPARE(m->LblTrgView->size(), QSize(17, 17));
    const double zeroMiddle = (m->zeroMarkerTop(1) + 127.5) / 15;
    QVERIFY(qAbs(m->LblZero[1]->geometry().center().y() + 0.5 - 2 * zeroMiddle) <= 1);
    // The track clicks and a drag keep their rules.
    mouse(m->LblCursor1, QEvent::MouseButtonPress, QPoint(2, 5), Qt::LeftButton);
    QCOMPARE(r.g.TriggerPosition, qint16(13));
    mouse(m->LblCursor2[1], QEvent::MouseButtonPress, QPoint(5, m->LblCursor2[1]->height() - 2),
          Qt::LeftButton);
    QCOMPARE(r.g.ZeroLevel[1], qint16(2));
    // Dragging the trigger marker 30 pixels right at 2x is 15 pixels at scale 1: 3 positions.
    drag(m->LblTrgView, QPoint(8, 8), QPoint(38, 8));
    QCOMPARE(r.g.TriggerPosition, qint16(16));
    // Back to scale 1: everything where it started.
    Rig plain(false);
    plain.g.TriggerPosition = 16;
    plain.mon->PlaceTriggerMarker();
    plain.g.ZeroLevel[1] = 2;
    plain.mon->PlaceZeroMarker(1);
    plain.mon->show();
    m->resize(m->minimumSize());
    QCOMPARE(m->plotScale(), 1);
    const QList<QWidget *> widgets = m->findChildren<QWidget *>();
    for (QWidget *w : widgets)
        if (!w->isWindow() && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            if (auto *same = plain.mon->findChild<QWidget *>(w->objectName()))
                QVERIFY2(same->geometry() == w->geometry(), qPrintable(w->objectName()));
}

void TestHMon::referenceAlignedOnTheTrigger_data()
{
    QTest::addColumn<bool>("csv");
    QTest::addColumn<int>("referenceTrigger");
    QTest::newRow("binary, trigger earlier") << false << 7;
    QTest::newRow("CSV, trigger later") << true << 23;
}

void TestHMon::referenceAlignedOnTheTrigger()
{
    QFETCH(bool, csv);
    QFETCH(int, referenceTrigger);
    Rig r;
    r.mon->show();
    const wave::WaveImage image = peakImage(referenceTrigger, 1500);
    const QString file = r.path(csv ? QStringLiteral("ref.csv") : QStringLiteral("ref.wva"));
    QVERIFY(fileio::writeAtomically(
        file, csv ? wave::imageToCsv(image, 6000, 484) : wave::imageToBytes(image)));
    r.prompt.answerText(file);
    QVERIFY(r.mon->loadReference());
    QCOMPARE(r.mon->referenceName(), QFileInfo(file).fileName());
    // The current record's trigger (position 15) is sample 64: the reference's peak of
    // 1500 rpm (15 pixels above the zero line at 2500 rpm per division) stands there.
    auto peakAt = [&](int x) {
        const QImage speed = plotImage(r.mon, 0);
        const QImage status = plotImage(r.mon, 2);
        return speed.pixelColor(x, 60) == kReference && status.pixelColor(x, 12) == kReference;
    };
    QVERIFY(peakAt(128));
    QVERIFY(!peakAt(2 * wave::triggerSample(referenceTrigger)));
    QCOMPARE(plotImage(r.mon, 0).pixelColor(40, 75), kYellow);
    // Moving the trigger marker moves the reference with it.
    r.g.TriggerPosition = 13;
    r.mon->PlaceTriggerMarker();
    QVERIFY(peakAt(2 * wave::triggerSample(13)));
    QVERIFY(!peakAt(128));
    QCOMPARE(r.mon->measurePanel()->notes(),
             QStringList{"Reference: " + QFileInfo(file).fileName()});
}

void TestHMon::bandVerdictInTheReadout()
{
    Rig r;
    r.mon->show();
    // Reference zero but 1000 counts (a sixth of full scale) at samples 10..12; the band is
    // +-5 % (300 counts).
    wave::WaveImage image = peakImage(15, 0);
    for (int i = 10; i <= 12; ++i)
        image[3 * i + 2] = 1000;
    const QString file = r.path(QStringLiteral("ref.wva"));
    QVERIFY(fileio::writeAtomically(file, wave::imageToBytes(image)));
    r.prompt.answerText(file);
    r.mon->loadReference();
    r.prompt.answerText(QStringLiteral("abc"));
    r.prompt.answer(Prompt::Answer::Ok);
    r.prompt.answerText(QStringLiteral("5"));
    r.mon->askBand();
    QCOMPARE(r.prompt.shown.size(), 4);
    QCOMPARE(r.prompt.shown[1].title, QStringLiteral("Tolerance band"));
    QCOMPARE(r.prompt.shown[2].text, QStringLiteral("Enter a number from 0 to 100."));
    QCOMPARE(r.mon->bandPercent(), 5.0);
    QCOMPARE(r.mon->measurePanel()->notes(),
             (QStringList{"Reference: ref.wva", "Band: ±5 % of full scale",
                          "Speed: outside band at samples 10-12", "Torque: within band"}));
    // The band's edges, 3 pixels either side of the reference.
    const QImage speed = plotImage(r.mon, 0);
    QCOMPARE(speed.pixelColor(60, 72), kBand);
    QCOMPARE(speed.pixelColor(60, 78), kBand);
    // A cancelled question keeps the band.
    r.prompt.answerCancel();
    r.mon->askBand();
    QCOMPARE(r.mon->bandPercent(), 5.0);
}

void TestHMon::pictureAtEachScale_data()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
    QTest::newRow("3x") << 3;
}

void TestHMon::pictureAtEachScale()
{
    QFETCH(int, scale);
    Rig r(false);
    fillCurrent(r.rec, 2000);
    r.mon->DrawTrace(0);
    showAtScale(r, scale);
    r.mon->setCursorsOn(true);
    const QString file = r.path(QStringLiteral("shot.png"));
    r.prompt.answerText(file);
    QVERIFY(r.mon->savePicture());
    QCOMPARE(r.prompt.shown[0].title, QStringLiteral("PNG 画像(*.png)|*.png"));
    const QImage png(file);
    QCOMPARE(png.size(), QSize(412 + 249 * scale, 52 + std::max(348 * scale + 16, 320)));
    // The plots in the picture are the plots on the screen.
    const QImage speed = plotImage(r.mon, 0);
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32).copy(QRect(QPoint(8, 44), speed.size())),
             speed);
    QGuiApplication::clipboard()->clear();
    r.mon->copyPicture();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), png.size());
    // A picture that cannot be written is reported and leaves nothing behind.
    const QString bad = r.path(QStringLiteral("missing/shot.png"));
    r.prompt.answerText(bad);
    r.prompt.answer(Prompt::Answer::Ok);
    QVERIFY(!r.mon->savePicture());
    QCOMPARE(r.prompt.shown.last().title, QStringLiteral("エラー"));
    QVERIFY(r.prompt.shown.last().text.startsWith(bad + u'\r' +
                                                  QStringLiteral("画像を保存できませんでした")));
    QVERIFY(!QFile::exists(bad));
}

void TestHMon::readoutTakesTheRecordsOwnSettings_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("english") << true;
    QTest::newRow("japanese") << false;
}

void TestHMon::readoutTakesTheRecordsOwnSettings()
{
    QFETCH(bool, english);
    Rig r(english);
    r.g.DriveFamily = QStringLiteral("DV410");
    r.g.TorqueFullScale = 484;
    r.g.DialPosition[2] = 3;  // 20 ms per sample
    r.prime();
    QTimer::singleShot(0, r.mon, [&] { r.fullTransfer(100); });
    r.mon->run();
    QCOMPARE(r.rec.current().timeBase, 3);
    r.mon->setCursorsOn(true);
    r.mon->setCursor(0, 10);
    r.mon->setCursor(1, 100);
    auto times = [&] {
        const auto rows = r.mon->measurePanel()->rows();
        return QStringList{rows[1].a, rows[1].b, rows[5].a};
    };
    const QStringList captured{"-1080", "720", "1800"};
    QCOMPARE(times(), captured);
    QVERIFY(r.mon->measurePanel()->notes().isEmpty());
    // Dials moved after the capture: the drawing follows them, the readout stays the record's.
    r.g.DialPosition[2] = 0;
    r.mon->PlaceDialKnob(2);
    r.g.TriggerPosition = 13;
    r.mon->PlaceTriggerMarker();
    QCOMPARE(times(), captured);
    QCOMPARE(r.mon->measurePanel()->notes(),
             QStringList{waveText(WaveText::RecordNote, english).arg(20).arg(15)});
    // The drive became another family: the record keeps its own full scale.
    const QString torqueA = r.mon->measurePanel()->rows()[3].a;
    r.g.DriveFamily = QStringLiteral("DV730");
    r.g.TorqueFullScale = 1000;
    r.prime();
    QCOMPARE(r.mon->measurePanel()->rows()[3].a, torqueA);
    QCOMPARE(r.rec.current().family, QStringLiteral("DV410"));
}

void TestHMon::readoutFollowsTheDrivesFullScale()
{
    // A record without full-scale values of its own (a binary file's) is read in the drive's:
    // a change shows in the readout with the next exchange, not with the next key.
    Rig r;
    r.prime();
    fillCurrent(r.rec, 100);
    r.mon->setCursorsOn(true);
    r.mon->setCursor(0, 0);
    QCOMPARE(r.mon->measurePanel()->rows()[3].a,
             num::formatGeneral(wave::torquePercent(-100, 484)).trimmed());
    r.g.TorqueFullScale = 1000;
    r.prime();
    QCOMPARE(r.mon->measurePanel()->rows()[3].a, QStringLiteral("-10"));
}

void TestHMon::cursorsOnTheLastSamplesAreDrawn_data()
{
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("x");  // pixel of the line in the speed plot
    QTest::newRow("123") << 123 << 246;
    QTest::newRow("125") << 125 << 246;
    QTest::newRow("127") << 127 << 246;
}

void TestHMon::cursorsOnTheLastSamplesAreDrawn()
{
    QFETCH(int, sample);
    QFETCH(int, x);
    Rig r;
    r.mon->show();
    r.mon->setCursorsOn(true);
    r.mon->setCursor(1, sample);
    QCOMPARE(r.mon->cursor(1), sample);
    QCOMPARE(plotImage(r.mon, 0).pixelColor(x, 30), kCursorB);
    QCOMPARE(plotImage(r.mon, 2).pixelColor(x, 20), kCursorB);
}

void TestHMon::refusedReferenceSaysWhy_data()
{
    QTest::addColumn<int>("kind");  // 0 cut CSV, 1 other time base, 2 binary of another family
    QTest::newRow("CSV cut short") << 0;
    QTest::newRow("other time base") << 1;
    QTest::newRow("binary of another family") << 2;
}

void TestHMon::refusedReferenceSaysWhy()
{
    QFETCH(int, kind);
    Rig r;
    r.g.DriveFamily = QStringLiteral("DV410");
    r.prime();
    QTimer::singleShot(0, r.mon, [&] { r.fullTransfer(100); });
    r.mon->run();  // a DV410 record at 2 ms per sample
    wave::WaveImage image = peakImage(15, 1000);
    QString name = QStringLiteral("ref.wva");
    QByteArray content = wave::imageToBytes(image);
    QString expected;
    if (kind == 0) {
        name = QStringLiteral("ref.csv");
        content = wave::imageToCsv(image, 6000, 484).left(900);
        expected = waveText(WaveText::RefRefusedUnreadable, true).arg(name);
    } else if (kind == 1) {
        image[wave::kWordTimeBase] = 3;
        content = wave::imageToBytes(image);
        expected = waveText(WaveText::RefRefusedTimeBase, true).arg(name).arg(20).arg(2);
    } else {
        r.g.DriveFamily = QStringLiteral("DV730");
        expected = waveText(WaveText::RefRefusedFamily, true).arg(name, "DV410", "DV730");
    }
    QVERIFY(fileio::writeAtomically(r.path(name), content));
    r.prompt.answerText(r.path(name));
    r.prompt.answer(Prompt::Answer::Ok);
    QVERIFY(!r.mon->loadReference());
    QVERIFY(!r.mon->hasReference());
    QCOMPARE(r.prompt.shown.last().text, expected);
    QCOMPARE(r.prompt.pending(), 0);
}

void TestHMon::pictureKeepsEveryWordOfTheNotes()
{
    // Every other sample outside the band in both channels: two verdicts far wider than the
    // picture's text column.
    Rig r;
    r.mon->show();
    wave::WaveImage image = peakImage(15, 0);
    for (int i = 0; i < wave::kSamples; i += 2) {
        image[3 * i + 2] = 3000;
        image[3 * i + 1] = 400;
    }
    r.mon->setReference(image, QStringLiteral("ref.wva"));
    r.mon->setBandPercent(5);
    r.mon->setCursorsOn(true);
    const QStringList notes = r.mon->measurePanel()->notes();
    QCOMPARE(notes.size(), 4);
    QVERIFY(notes[2].size() > 200 && notes[3].size() > 200);
    const QImage pic = r.mon->picture(1);
    QCOMPARE(pic.width(), 661);
    QVERIFY2(pic.height() > 416, "the picture grows to hold the wrapped notes");
    // Ink down to the last lines of the text column: the torque verdict's last line is there.
    bool ink = false;
    for (int y = pic.height() - 8 - 16; y < pic.height() - 8 && !ink; ++y)
        for (int x = 273; x < 653 && !ink; ++x)
            ink = pic.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(ink);
}

void TestHMon::largerViewsInBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("scale");
    for (bool en : {true, false}) {
        const char *lang = en ? "english" : "japanese";
        QTest::newRow(qPrintable(QString::fromLatin1(lang) + " 1x")) << en << QSize(800, 600) << 1;
        QTest::newRow(qPrintable(QString::fromLatin1(lang) + " 2x")) << en << QSize(1300, 900) << 2;
        QTest::newRow(qPrintable(QString::fromLatin1(lang) + " 3x"))
            << en << QSize(1600, 1250) << 3;
    }
}

void TestHMon::largerViewsInBothLanguages()
{
    // Maximised in a main window's area: the plots take the largest whole scale that fits.
    QFETCH(bool, english);
    QFETCH(QSize, area);
    QFETCH(int, scale);
    Rig r(false);
    r.g.LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
    QMdiArea mdi;
    mdi.resize(area);
    QMdiSubWindow *sub = mdi.addSubWindow(r.mon);
    mdi.show();
    sub->show();
    r.mon->applyCaptions(english);
    sub->showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(r.mon->plotScale(), scale);
    sub->showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(r.mon->plotScale(), 1);
}

KTV_TEST_MAIN(TestHMon)
#include "tst_hmon.moc"
