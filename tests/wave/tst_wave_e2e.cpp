/*
 * Runs the waveform monitor end to end against a simulated drive behind a pseudo-terminal, once
 * for each drive family. The test starts the program and waits until the drive family is known. It
 * then makes two manual captures, sampling the progress dialog on every received frame, places
 * cursor A and saves a picture. Finally it saves the record in two file forms and reopens each.
 * FilePrompt supplies each dialog with a scripted file name plus a queued filter entry, so every
 * save or open is preceded by answerText and, for record files, entries.
 */
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "HMon.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "MeasurePanel.h"
#include "Numbers.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "TestMain.h"
#include "WaveMeasure.h"
#include "WaveWidgets.h"
#include "YomitoriChu.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

Q_DECLARE_METATYPE(SimDrive::Family)

namespace {
// Answers the save and open dialogs with a file and a filter entry.
class FilePrompt : public ScriptedPrompt
{
public:
    // Queue of filter entries, one taken per dialog in order; when it is empty the entry falls
    // back to 1.
    QList<int> entries;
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
}  // namespace

// The waveform monitor end to end: the program's windows, link and serial port in this process,
// the simulated drive behind a pseudo-terminal, real timers.
class TestWaveE2e : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordCompareSaveReopen_data();
    void recordCompareSaveReopen();

private:
    // Holds the pseudo-terminal path and every saved file, all inside one temporary folder.
    QTemporaryDir dir;
};

// Each row repeats the whole scenario against one simulated drive family.
void TestWaveE2e::recordCompareSaveReopen_data()
{
    QTest::addColumn<SimDrive::Family>("family");
    QTest::newRow("DV410") << SimDrive::Family::DV410;
    QTest::newRow("DV730") << SimDrive::Family::DV730;
}

void TestWaveE2e::recordCompareSaveReopen()
{
    QFETCH(SimDrive::Family, family);
    SimDrive drive(family);
    PtyHost host(drive);
    QString error;
    // On failure the host's error text becomes the failure message.
    QVERIFY2(host.open(dir.filePath(QStringLiteral("ttyWAVE")), &error), qPrintable(error));
    LinkRig<QtSerialLine, FilePrompt> rig;
    auto &[g, line, prompt, link] = rig;
    Assembly program(g, link, prompt);
    MDItbl &window = program.window();
    link.setPortPath(host.portPath());
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    program.startUp(settings);
    window.show();
    // Waits up to ten seconds for the program to identify the drive over the link; the capture
    // steps below depend on it.
    QVERIFY(QTest::qWaitFor([&] { return g.FamilyKnown == 1; }, 10000));

    HMon *mon = program.hmon();
    window.mdiArea()->setActiveSubWindow(window.subWindowOf(mon));
    // Tag "3" confirms that the monitor is the active sub-window.
    QCOMPARE(window.activeTag(), QStringLiteral("3"));
    mon->CmbTrig->setCurrentIndex(3);  // manual trigger
    // The drive answers these commands, so the motor is moving while the capture runs, as the
    // speed check below requires.
    drive.answer("SVON");
    drive.answer("PJOG");

    YomitoriChu *dialog = program.yomitoriChu();
    // While the dialog is visible, each received frame appends the label text and bar width only
    // when they differ from the last entry, so the lists hold the distinct steps in order.
    auto record = [&](QStringList *states, QList<int> *bars) {
        const QMetaObject::Connection c =
            connect(&link, &DriveLink::frameReceived, this, [&, states, bars] {
                if (!dialog->isVisible())
                    return;
                if (states->isEmpty() || states->last() != dialog->Label4->text())
                    *states << dialog->Label4->text();
                if (bars->isEmpty() || bars->last() != dialog->barTwips())
                    *bars << dialog->barTwips();
            });
        mon->CmdRun->click();  // returns when the dialog is hidden
        // Disconnecting keeps later frames from writing into lists the next run reuses.
        disconnect(c);
    };

    QStringList states;
    QList<int> bars;
    record(&states, &bars);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(mon->capture().runFlag(), qint16(0));
    QCOMPARE(states.first(), QStringLiteral("Under the present measurement"));
    QCOMPARE(states.last(), QStringLiteral("Inside [ it reads waveform data ]..."));
    QCOMPARE(bars.first(), 0);
    QVERIFY(bars.size() >= 3);
    // The bar starts at 0, moves through at least three distinct widths, never shrinks and ends at
    // 3848.
    QVERIFY(std::is_sorted(bars.begin(), bars.end()));
    QCOMPARE(dialog->barTwips(), 3848);
    // Channel 0 of each of the 128 samples is speed, and more than half of them must be nonzero.
    const auto first = mon->record().WaveValues[1];
    int moving = 0;
    for (int i = 0; i < 128; ++i)
        moving += first[i][0] != 0;
    QVERIFY2(moving > 64, "the jogging motor shows in the speed samples");

    // A second run: the first record becomes the red previous trace.
    states.clear();
    bars.clear();
    record(&states, &bars);
    // The second run shifts the earlier current trace into slot 2.
    QCOMPARE(mon->record().WaveValues[2], first);
    const auto &speed = mon->Picture1[0]->drawn();
    QCOMPARE(speed.size(), 2);
    QCOMPARE(speed[0].colour, QColor(255, 0, 0));

    // Measuring the capture: cursors from the menu, A placed by a click, a picture saved.
    window.actCursors->trigger();
    QVERIFY(mon->cursorsOn());
    // A click at x 40 in the speed plot sets cursor A to sample 20.
    QTest::mouseClick(mon->Picture1[0], Qt::LeftButton, {}, QPoint(40, 20));
    QCOMPARE(mon->cursor(0), 20);
    const QVector<wave::ReadoutRow> rows = mon->measurePanel()->rows();
    QCOMPARE(rows[0].a, QStringLiteral("20"));
    // Row 2 must match the speed in rpm computed from sample 20 and the full scale, formatted and
    // trimmed.
    QCOMPARE(rows[2].a, num::formatGeneral(
                            wave::speedRpm(mon->record().WaveValues[1][20][0], g.SpeedFullScale))
                            .trimmed());
    const QString png = dir.filePath(QStringLiteral("run.png"));
    prompt.answerText(png);
    window.actSavePicture->trigger();
    const QImage shot(png);
    QCOMPARE(shot.size(), QSize(661, 416));
    // In the picture the speed plot is offset by (8, 44), so cursor A at x 40 appears at x 48.
    QCOMPARE(shot.pixelColor(8 + 40, 44 + 5), QColor(255, 0, 255));  // A in the speed plot
    window.actCursors->trigger();
    QVERIFY(!mon->cursorsOn());

    // Save in both forms; opening either gives the same record back.
    const auto second = mon->record().WaveValues[1];
    const auto secondStatus = mon->record().WaveStatus[1];
    const QString wva = dir.filePath(QStringLiteral("run.wva"));
    const QString csv = dir.filePath(QStringLiteral("run.csv"));
    prompt.answerText(wva);
    // Entry 1 saves the .wva form and entry 2 the .csv form; the same entries are used when
    // opening.
    prompt.entries = {1};
    mon->CmdFile[1]->click();
    prompt.answerText(csv);
    prompt.entries = {2};
    mon->CmdFile[1]->click();
    // Zeroing the current trace means only a real load can make the comparison pass.
    for (int i = 0; i < 128; ++i)
        mon->record().WaveValues[1][i] = {0, 0};
    prompt.answerText(wva);
    prompt.entries = {1};
    mon->CmdFile[0]->click();
    QCOMPARE(mon->record().WaveValues[1], second);
    QCOMPARE(mon->record().WaveStatus[1], secondStatus);
    for (int i = 0; i < 128; ++i)
        mon->record().WaveValues[1][i] = {0, 0};
    prompt.answerText(csv);
    prompt.entries = {2};
    mon->CmdFile[0]->click();
    QCOMPARE(mon->record().WaveValues[1], second);
    QCOMPARE(mon->record().WaveStatus[1], secondStatus);
    // Five dialogs were shown: one picture save, two saves and two opens, and no scripted answer
    // is left over.
    QVERIFY(prompt.shown.size() == 5 && prompt.pending() == 0);
    link.line().close();
}

KTV_TEST_MAIN(TestWaveE2e)
#include "tst_wave_e2e.moc"
