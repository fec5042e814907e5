#include "AppGlobals.h"
#include "Assembly.h"
#include "ChangeJournal.h"
#include "DriveLink.h"
#include "JournalView.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "ParamCompareWindow.h"
#include "ParamFile.h"
#include "ParamWork.h"
#include "Prm_Writ.h"
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "tst_transfer_support.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using frames::command;
using Source = ParamCompareWindow::Source;

// The parameter work as the main window wires it: the Parameters menu, the compare window, the
// edit marks on the editor's boxes, the journal and the questions before edits are lost. The
// drive is a fake line that the test answers frame by frame.
class TestParamWorkWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void compareEditorWithFileAndCopyRefuses();
    void compareDriveWithDefaultsLeavesEditorAlone();
    void compareReadThatFailsSaysSo_data();
    void compareReadThatFailsSaysSo();
    void marksAcrossReadEditLoadWriteAndFamily();
    void findByNumberAndName_data();
    void findByNumberAndName();
    void questionsBeforeEditsAreLost_data();
    void questionsBeforeEditsAreLost();
    void resetAndNonDefaultList();
    void familyQuestionHeldOpen_data();
    void anotherDriveNeedsARead_data();
    void compareClearedWhenTheDriveChanges_data();
    void compareClearedWhenTheDriveChanges();
    void anotherDriveNeedsARead();
    void familyQuestionHeldOpen();
    void revertChecksTheDriveOnTheLine_data();
    void revertChecksTheDriveOnTheLine();
    void journalFailureShownAfterTheAnswer();
    void revertOfARevertIsMarked();

private:
    void start(const QString &language = QStringLiteral("English"));
    void feed(const QByteArray &frame) { rig->line.feed(frame); }
    QByteArray sent() const { return command(rig->line.last()); }
    Prm_Writ *editor() const { return program->prmWrit(); }
    ParamCompareWindow *compare() const { return program->paramCompare(); }
    int mark(int n) const { return editor()->TxtPrm[n]->property("editMark").toInt(); }
    void readAll();
    QString writeFile(const QList<qint32> &values);
    QStringList tableColumn(int column) const;
    bool anyWrite() const;
    void writeJournal(const QStringList &lines);
    void writeBoxThree(const QString &text);

    QTemporaryDir dir;
    std::unique_ptr<LinkRig<>> rig;
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;
};

void TestParamWorkWindow::init()
{
    rig = std::make_unique<LinkRig<>>();
    program = std::make_unique<Assembly>(rig->g, rig->link, rig->prompt);
    window = &program->window();
}

void TestParamWorkWindow::cleanup()
{
    program.reset();
    rig.reset();
}

void TestParamWorkWindow::start(const QString &language)
{
    StartupSettings settings;
    settings.language = language;
    program->startUp(settings);
    QFile::remove(program->paramWork()->journal().path());
    feed(frames::status("DV410", 0, 7));
    QCOMPARE(rig->g.DriveFamily, QStringLiteral("DV410"));
}

void TestParamWorkWindow::readAll()
{
    editor()->CmdRW[0]->click();
    feed(frames::status("DV410", 0, 7));
    QCOMPARE(sent(), QByteArray("R;00"));
    feed(frames::readBlock(0, 49));
    QCOMPARE(sent(), QByteArray("R;01"));
    feed(frames::readBlock(50, 79));
    QVERIFY(editor()->CmdRW[1]->isEnabled());
}

QString TestParamWorkWindow::writeFile(const QList<qint32> &values)
{
    const QString path = dir.filePath(QStringLiteral("set.pqk"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(params::encodeValues(values));
    return path;
}

QStringList TestParamWorkWindow::tableColumn(int column) const
{
    QStringList cells;
    for (int r = 0; r < compare()->GrdRows->rowCount(); ++r)
        cells << compare()->GrdRows->item(r, column)->text();
    return cells;
}

void TestParamWorkWindow::writeJournal(const QStringList &lines)
{
    QFile f(program->paramWork()->journal().path());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lines.join(u'\n') + u'\n').toUtf8());
}

void TestParamWorkWindow::writeBoxThree(const QString &text)
{
    editor()->TxtPrm[65]->setText(QStringLiteral("5"));  // the drive's motor: no question
    editor()->TxtPrm[3]->setText(text);
    editor()->CmdRW[1]->click();
    // The block follows the exchanges already on their way: each is answered in turn.
    for (int i = 0; i < 4 && !sent().startsWith("W;"); ++i)
        feed(sent() == "S" ? frames::status("DV410", 0, 7) : frames::answer(sent()));
    QVERIFY(sent().startsWith("W;00;"));
    feed(frames::answer("W"));
}

bool TestParamWorkWindow::anyWrite() const
{
    for (const QByteArray &frame : rig->line.written)
        if (command(frame).startsWith("W;"))
            return true;
    return false;
}

void TestParamWorkWindow::compareEditorWithFileAndCopyRefuses()
{
    start();
    readAll();
    // The file holds the drive's set, except 2 (above its maximum 9999) and 3.
    QList<qint32> values;
    for (int n = 0; n < 80; ++n)
        values << frames::driveValue(n);
    values[2] = 10000;
    values[3] = 99;
    const QString path = writeFile(values);

    window->parameterAction(MDItbl::ParamItem::Compare)->trigger();
    QVERIFY(!window->subWindowOf(compare())->isHidden());
    QCOMPARE(window->mdiArea()->activeSubWindow()->widget(), compare());
    compare()->setSources(Source::Editor, Source::File);
    rig->prompt.answerText(path);
    compare()->CmdCompare->click();
    // Differences only: 30 ("1A" in the editor, 26 in the file) is the same value.
    QCOMPARE(tableColumn(0), (QStringList{"02", "03"}));
    QCOMPARE(tableColumn(2), (QStringList{"-5", "9"}));
    QCOMPARE(tableColumn(3), (QStringList{"10000", "99"}));
    QCOMPARE(tableColumn(4), (QStringList{"10/9999", "10/9999"}));
    QCOMPARE(compare()->GrdRows->horizontalHeaderItem(3)->text(), QStringLiteral("File"));
    compare()->ChkDiffOnly->setChecked(false);
    QCOMPARE(compare()->GrdRows->rowCount(), 50);  // 50 and up only in maintenance mode
    compare()->ChkDiffOnly->setChecked(true);

    compare()->GrdRows->selectAll();
    rig->prompt.answer(Prompt::Answer::Ok);
    compare()->copySelected();
    QCOMPARE(rig->prompt.texts().last(),
             QString("These values were not taken:\r02 10000: above the upper limit 9999 (range "
                     "10/9999)"));
    QCOMPARE(rig->prompt.titles().last(), QStringLiteral("Parameter Compare"));
    QCOMPARE(editor()->TxtPrm[3]->text(), QStringLiteral("99"));
    QCOMPARE(editor()->TxtPrm[2]->text(), QStringLiteral("-5"));
    QCOMPARE(mark(3), int(params::EditState::Mark::Edited));
    QCOMPARE(mark(2), int(params::EditState::Mark::Clean));
    QCOMPARE(tableColumn(0), QStringList{"02"});  // compared again with the new editor set
    QCOMPARE(compare()->LblStatus->text(), QStringLiteral("1 values copied to the editor."));
    QVERIFY(!anyWrite());
    QCOMPARE(rig->prompt.pending(), 0);
}

void TestParamWorkWindow::compareDriveWithDefaultsLeavesEditorAlone()
{
    start(QStringLiteral("Japanese"));
    editor()->TxtPrm[5]->setText(QStringLiteral("123"));
    const QStringList lastAccepted = rig->g.PrmValueTable;
    compare()->setSources(Source::Drive, Source::Defaults);
    compare()->CmdCompare->click();
    QVERIFY(compare()->reading());
    QCOMPARE(compare()->LblStatus->text(), QStringLiteral("サーボからパラメータを読出中…"));
    // The editor's read cannot start meanwhile: one transfer at a time.
    editor()->CmdRW[0]->click();
    feed(frames::status("DV410", 0, 7));
    QCOMPARE(sent(), QByteArray("R;00"));
    feed(frames::readBlock(0, 49));
    QCOMPARE(sent(), QByteArray("R;01"));
    feed(frames::readBlock(50, 79));
    QVERIFY(!compare()->reading());
    QVERIFY(!sent().startsWith("R;"));  // the editor's refused read did not follow

    // The boxes, the buttons and the last accepted values are as before.
    QCOMPARE(editor()->TxtPrm[5]->text(), QStringLiteral("123"));
    QCOMPARE(editor()->TxtPrm[2]->text(), QStringLiteral("0"));
    QVERIFY(!editor()->CmdRW[1]->isEnabled());
    QVERIFY(editor()->CmdRW[0]->isEnabled());
    QCOMPARE(rig->g.PrmValueTable, lastAccepted);
    QCOMPARE(mark(5), int(params::EditState::Mark::Edited));

    const QList<params::CompareRow> rows = compare()->rows();
    QCOMPARE(rows.size(), 50);
    QCOMPARE(rows[2].left, QStringLiteral("-5"));
    QCOMPARE(rows[2].right, QStringLiteral("10"));
    QCOMPARE(rows[30].left, QStringLiteral("1A"));  // hexadecimal, as the editor shows it
    QVERIFY(rows[30].differs);
    QVERIFY(!rows[0].differs);  // 0 on the drive, default 0
    QCOMPARE(compare()->GrdRows->horizontalHeaderItem(2)->text(), QStringLiteral("サーボ"));
    QCOMPARE(compare()->windowTitle(), QStringLiteral("パラメータ比較"));
}

void TestParamWorkWindow::compareReadThatFailsSaysSo_data()
{
    QTest::addColumn<bool>("lost");  // block 0's answer is lost (and the user cancels), or short
    QTest::newRow("lost, Cancel") << true;
    QTest::newRow("short answer") << false;
}

void TestParamWorkWindow::compareReadThatFailsSaysSo()
{
    QFETCH(bool, lost);
    start();
    compare()->setSources(Source::Drive, Source::Defaults);
    compare()->CmdCompare->click();
    feed(frames::status("DV410", 0, 7));
    QCOMPARE(sent(), QByteArray("R;00"));
    if (lost) {
        rig->prompt.answer(Prompt::Answer::Cancel);
        for (int i = 0; i < 16; ++i)
            rig->link.tick();
    } else {
        rig->prompt.answer(Prompt::Answer::Ok);
        feed(frames::readBlock(0, 9));
    }
    QCOMPARE(rig->prompt.shown.size(), 1);
    QVERIFY(!compare()->reading());
    QCOMPARE(
        compare()->LblStatus->text(),
        QStringLiteral("The parameters could not be read from the drive. Nothing was compared."));
    QCOMPARE(compare()->GrdRows->rowCount(), 0);

    // The next compare reads and shows its rows, after the poll on the line.
    compare()->CmdCompare->click();
    feed(sent() == "S" ? frames::status("DV410", 0, 7) : frames::answer("IO", {"0"}));
    QCOMPARE(sent(), QByteArray("R;00"));
    feed(frames::readBlock(0, 49));
    feed(frames::readBlock(50, 79));
    QVERIFY(!compare()->reading());
    QVERIFY(compare()->GrdRows->rowCount() > 0);
}

void TestParamWorkWindow::marksAcrossReadEditLoadWriteAndFamily()
{
    using Mark = params::EditState::Mark;
    start();
    QLabel *counter = program->paramWork()->counter();
    editor()->TxtPrm[4]->setText(QStringLiteral("5"));
    QCOMPARE(mark(4), int(Mark::Edited));
    readAll();
    for (int n = 0; n < 90; ++n)
        QCOMPARE(mark(n), int(Mark::Clean));
    QVERIFY(counter->isHidden());

    // Edited, and back to the read value: clean again. The palette shows it, the text is kept.
    const QPalette designed = editor()->TxtPrm[3]->palette();
    editor()->TxtPrm[3]->setText(QStringLiteral("77"));
    editor()->TxtPrm[4]->setText(QStringLiteral("13"));
    QCOMPARE(counter->text(), QStringLiteral("2 edited, not written"));
    QVERIFY(counter->isVisible() || !window->isVisible());
    QVERIFY(editor()->TxtPrm[3]->palette().color(QPalette::Base) != designed.color(QPalette::Base));
    QCOMPARE(editor()->TxtPrm[3]->text(), QStringLiteral("77"));
    editor()->TxtPrm[4]->setText(QStringLiteral("012"));  // 12 as read, as a value
    QCOMPARE(mark(4), int(Mark::Clean));
    QCOMPARE(counter->text(), QStringLiteral("1 edited, not written"));

    // A file load starts afresh.
    QList<qint32> values(80, 1);
    values[65] = 5;  // the motor type of the drive's motor code 1
    rig->prompt.answerText(writeFile(values));
    editor()->CmdFile[0]->click();
    QCOMPARE(editor()->TxtPrm[3]->text(), QStringLiteral("1"));
    QCOMPARE(mark(3), int(Mark::Clean));
    QVERIFY(counter->text().isEmpty());

    // Written: the edited box is marked written, the counter empties, the journal has it.
    editor()->TxtPrm[3]->setText(QStringLiteral("40"));
    editor()->CmdRW[1]->click();
    // The block follows the exchanges already on their way (polls, the file command's status
    // request): each is answered in turn.
    for (int i = 0; i < 4 && !sent().startsWith("W;"); ++i)
        feed(sent() == "S" ? frames::status("DV410", 0, 7) : frames::answer(sent()));
    QVERIFY(sent().startsWith("W;00;"));
    feed(frames::answer("W"));
    QCOMPARE(mark(3), int(Mark::Written));
    QCOMPARE(mark(65), int(Mark::Clean));  // block 1 is not written outside maintenance
    QVERIFY(counter->text().isEmpty());
    const QList<params::JournalWrite> writes = program->paramWork()->journal().writes();
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].family, QStringLiteral("DV410"));
    QCOMPARE(writes[0].motorCode, 1);
    // Every block-0 value the drive did not hold before is a change (the file set them all).
    QCOMPARE(writes[0].changes[3].oldText, QStringLiteral("9"));
    QCOMPARE(writes[0].changes[3].newText, QStringLiteral("40"));
    window->parameterAction(MDItbl::ParamItem::Journal)->trigger();
    QTreeWidget *list = program->journalView()->LstWrites;
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(list->topLevelItem(0)->text(0).contains(QStringLiteral("DV410")));
    QCOMPARE(list->topLevelItem(0)->child(3)->text(0),
             QStringLiteral("03 Speed Loop Proportional Gain: 9 -> 40"));

    // A family change with an edit asks; No keeps the files alone and starts the marks afresh.
    editor()->TxtPrm[6]->setText(QStringLiteral("66"));
    rig->prompt.answer(Prompt::Answer::No);
    feed(frames::status("DV730", 0, 256));
    QCOMPARE(rig->prompt.texts().last(),
             QStringLiteral("The drive is now a DV730. 1 edited value has not been written to "
                            "the drive. Save it to a parameter file first?"));
    QCOMPARE(rig->prompt.shown.last().defaultAnswer, Prompt::Answer::No);
    QCOMPARE(program->paramWork()->state().family(), QStringLiteral("DV730"));
    for (int n = 0; n < 90; ++n)
        QCOMPARE(mark(n), int(Mark::Clean));
    // The same family again (after a time-out, say) asks nothing and keeps the marks.
    editor()->TxtPrm[6]->setText(QStringLiteral("67"));
    rig->link.FamilyAdapt(QStringLiteral("DV730"));
    QCOMPARE(mark(6), int(Mark::Edited));
    QCOMPARE(rig->prompt.pending(), 0);
}

void TestParamWorkWindow::familyQuestionHeldOpen_data()
{
    QTest::addColumn<bool>("save");  // Yes and a file name, or No
    QTest::addColumn<int>("heldTicks");
    QTest::newRow("No after 0.3 s") << false << 3;
    QTest::newRow("No after 3.5 s") << false << 35;
    QTest::newRow("Yes and save after 4 s") << true << 40;
    QTest::newRow("No after 60 s") << false << 600;
}

void TestParamWorkWindow::familyQuestionHeldOpen()
{
    // A person takes their time over the family question while the drive keeps answering; when
    // it closes, the editor must be usable as after any family change: F4 on, F5 after a read.
    QFETCH(bool, save);
    QFETCH(int, heldTicks);
    start();
    readAll();
    editor()->TxtPrm[6]->setText(QStringLiteral("66"));
    const QString file = dir.filePath(QStringLiteral("kept.pqk"));
    if (save) {
        rig->prompt.answer(Prompt::Answer::Yes);
        rig->prompt.answerText(file);
    } else {
        rig->prompt.answer(Prompt::Answer::No);
    }
    bool asked = false;
    rig->prompt.onShow = [&](const ScriptedPrompt::Shown &shown) {
        if (asked || !shown.text.contains(QStringLiteral("Save it")))
            return;
        asked = true;
        for (int t = 0; t < heldTicks; ++t) {
            rig->link.tick();
            if (rig->link.waiting() && rig->link.outstanding() == "S" && t % 2 == 0)
                feed(frames::status("DV730", 0, 256));
        }
    };
    feed(frames::status("DV730", 0, 256));
    QVERIFY(asked);
    rig->prompt.onShow = nullptr;
    // The drive goes on answering whatever the cycle asks.
    for (int i = 0; i < 6; ++i) {
        if (!rig->link.waiting())
            break;
        feed(sent() == "S" ? frames::status("DV730", 0, 256) : frames::answer(sent()));
    }
    if (save)
        QVERIFY(QFile::exists(file));
    QVERIFY(editor()->CmdRW[0]->isEnabled());
    QVERIFY(!editor()->CmdRW[1]->isEnabled());  // nothing read from this drive yet
    editor()->CmdRW[0]->click();
    for (int i = 0; i < 6 && !sent().startsWith("R;00"); ++i)
        feed(sent() == "S" ? frames::status("DV730", 0, 256) : frames::answer(sent()));
    QCOMPARE(sent(), QByteArray("R;00"));
    feed(frames::readBlock(0, 49));
    QCOMPARE(sent(), QByteArray("R;01"));
    feed(frames::readBlock(50, 89));
    QVERIFY(editor()->CmdRW[0]->isEnabled());
    QVERIFY(editor()->CmdRW[1]->isEnabled());
    QCOMPARE(rig->prompt.pending(), 0);
}

void TestParamWorkWindow::anotherDriveNeedsARead_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another port") << "port";
    QTest::newRow("the device lost and back") << "device";
    QTest::newRow("another motor on the line") << "motor";
    QTest::newRow("during the motor question") << "question";
}

void TestParamWorkWindow::anotherDriveNeedsARead()
{
    // Values read from one drive are never written to another: after the drive on the line may
    // have changed, Export waits for a read from it, even one of the same family and motor.
    QFETCH(QString, how);
    start();
    readAll();
    const int motor = 7;  // DV410 motor code 1
    if (how == QLatin1String("port")) {
        rig->prompt.answerText(QStringLiteral("2"));
        window->mnuSystem1[0]->trigger();
        QCOMPARE(rig->line.device, QStringLiteral("/dev/ttyS1"));
        feed(frames::status("DV410", 0, motor));
    } else if (how == QLatin1String("device")) {
        rig->line.loseDevice();
        for (int i = 0; i < 20 && !rig->line.isOpen(); ++i)
            rig->link.tick();
        QVERIFY(rig->line.isOpen());
        feed(frames::status("DV410", 0, motor));
    } else if (how == QLatin1String("motor")) {
        feed(frames::status("DV410", 0, 12));  // motor code 2
    } else {
        // The file's motor differs from the drive's: the question is open while the line
        // changes; Yes then writes nothing.
        editor()->TxtPrm[65]->setText(QStringLiteral("12"));
        rig->prompt.answer(Prompt::Answer::Yes);
        rig->prompt.onShow = [&](const ScriptedPrompt::Shown &) {
            rig->prompt.onShow = nullptr;
            rig->line.loseDevice();
            for (int i = 0; i < 40; ++i)
                rig->link.tick();
            feed(frames::status("DV410", 0, motor));
        };
        rig->prompt.answer(Prompt::Answer::Ok);
        editor()->CmdRW[1]->click();
        QCOMPARE(rig->prompt.texts().last(),
                 QStringLiteral("The drive on the line changed while the question was open. "
                                "Nothing was written."));
    }
    QVERIFY(!editor()->CmdRW[1]->isEnabled());
    QVERIFY(!editor()->LblNotRead->isHidden());
    QTest::keyClick(editor(), Qt::Key_F5);
    for (int i = 0; i < 6; ++i) {
        if (!rig->link.waiting())
            break;
        feed(sent() == "S" ? frames::status("DV410", 0, motor) : frames::answer(sent()));
    }
    QVERIFY(!anyWrite());
    QCOMPARE(rig->prompt.pending(), 0);
}

void TestParamWorkWindow::compareClearedWhenTheDriveChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("family") << "family";
    QTest::newRow("port") << "port";
    QTest::newRow("status poll lost") << "lost";
}

void TestParamWorkWindow::compareClearedWhenTheDriveChanges()
{
    // A comparison with the drive belongs to that drive: once another may be on the line, its
    // rows go, with a line saying why, and nothing of it can be copied into the editor.
    QFETCH(QString, change);
    start();
    compare()->setSources(Source::Editor, Source::Drive);
    compare()->CmdCompare->click();
    feed(frames::status("DV410", 0, 7));
    feed(frames::readBlock(0, 49));
    feed(frames::readBlock(50, 79));
    QCOMPARE(compare()->rows().size(), 50);
    if (change == QLatin1String("family")) {
        feed(frames::status("DV730", 0, 256));
    } else if (change == QLatin1String("port")) {
        rig->prompt.answerText(QStringLiteral("2"));
        window->mnuSystem1[0]->trigger();
    } else {
        for (int i = 0; i < 16; ++i)
            rig->link.tick();
    }
    QVERIFY(compare()->rows().isEmpty());
    QCOMPARE(compare()->GrdRows->rowCount(), 0);
    QCOMPARE(compare()->LblStatus->text(),
             QStringLiteral("The drive on the line changed, so the comparison was cleared. "
                            "Compare again."));
    const QString before = editor()->TxtPrm[3]->text();
    compare()->GrdRows->selectAll();
    compare()->CmdCopy->click();
    QCOMPARE(editor()->TxtPrm[3]->text(), before);
    QCOMPARE(rig->prompt.pending(), 0);
}

void TestParamWorkWindow::findByNumberAndName_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("queries");  // typed one after the other
    QTest::addColumn<QList<int>>("boxes");     // the box shown after each
    QTest::newRow("number") << "English" << QStringList{"41"} << QList<int>{41};
    QTest::newRow("English name, repeated moves on")
        << "English" << QStringList{"gain", "gain", "Gain"} << QList<int>{2, 3, 4};
    QTest::newRow("Japanese name in full-width kana")
        << "Japanese" << QStringList{"ゲイン", "ゲイン"} << QList<int>{2, 3};
    QTest::newRow("Japanese number") << "Japanese" << QStringList{"19"} << QList<int>{19};
}

void TestParamWorkWindow::findByNumberAndName()
{
    QFETCH(QString, language);
    QFETCH(QStringList, queries);
    QFETCH(QList<int>, boxes);
    start(language);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (int i = 0; i < queries.size(); ++i) {
        rig->prompt.answerText(queries[i]);
        // Ctrl+F in the editor, from a box on another page.
        editor()->SSTabPrm->setCurrentIndex(2);
        editor()->TxtPrm[25]->setFocus();
        QTest::keyClick(editor()->TxtPrm[25], Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(rig->prompt.shown.last().kind, QStringLiteral("input"));
        QCOMPARE(editor()->SSTabPrm->currentIndex(), boxes[i] / 10);
        QCOMPARE(program->paramWork()->lastFocusedBox(), boxes[i]);
        QCOMPARE(QApplication::focusWidget(), editor()->TxtPrm[boxes[i]]);
    }
    const bool en = language == QLatin1String("English");
    rig->prompt.answerText(QStringLiteral("no such name"));
    rig->prompt.answer(Prompt::Answer::Ok);
    window->parameterAction(MDItbl::ParamItem::Find)->trigger();
    QCOMPARE(rig->prompt.texts().last(),
             en ? QStringLiteral("No parameter matches \"no such name\".")
                : QStringLiteral("「no such name」に一致するパラメータはありません。"));
}

void TestParamWorkWindow::questionsBeforeEditsAreLost_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<Prompt::Answer>("answer");  // to the question about edits
    QTest::addColumn<QStringList>("texts");      // exit: every message shown
    QTest::addColumn<bool>("ends");
    const QString endEn = QStringLiteral("Thank you for everything. May I end?");
    const QString endJa = QStringLiteral("お疲れ様でした。終了してもよろしいですか？");
    const QString askEn =
        QStringLiteral("1 edited value has not been written to the drive. End anyway?");
    QTest::newRow("no edits: the exit question alone")
        << "English" << false << Prompt::Answer::Ok << QStringList{endEn} << true;
    QTest::newRow("edits, No") << "English" << true << Prompt::Answer::No << QStringList{askEn}
                               << false;
    QTest::newRow("edits, Yes, then the exit question")
        << "English" << true << Prompt::Answer::Yes << QStringList{askEn, endEn} << true;
    QTest::newRow("Japanese edits, Yes")
        << "Japanese" << true << Prompt::Answer::Yes
        << QStringList{"1件の編集値がサーボに書込まれていません。終了しますか？", endJa} << true;
}

void TestParamWorkWindow::questionsBeforeEditsAreLost()
{
    QFETCH(QString, language);
    QFETCH(bool, edited);
    QFETCH(Prompt::Answer, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, ends);
    start(language);
    if (edited)
        editor()->TxtPrm[3]->setText(QStringLiteral("77"));
    if (edited)
        rig->prompt.answer(answer);
    if (!edited || answer == Prompt::Answer::Yes)
        rig->prompt.answer(Prompt::Answer::Ok);
    QCOMPARE(window->confirmExit(), ends);
    QCOMPARE(rig->prompt.texts(), texts);
    if (edited) {
        QCOMPARE(rig->prompt.shown.first().buttons, Prompt::Buttons::YesNo);
        QCOMPARE(rig->prompt.shown.first().defaultAnswer, Prompt::Answer::No);
    }

    QCOMPARE(rig->prompt.pending(), 0);
    if (!edited)
        return;
    // CommPort Select: No to the question leaves the port alone (no port box follows).
    rig->prompt.clear();
    rig->prompt.answer(Prompt::Answer::No);
    window->mnuSystem1[0]->trigger();
    QCOMPARE(rig->prompt.shown.size(), 1);
    QCOMPARE(rig->prompt.shown.first().text,
             language == QLatin1String("English")
                 ? QStringLiteral("1 edited value has not been written to the drive. Change "
                                  "the port anyway?")
                 : QStringLiteral(
                       "1件の編集値がサーボに書込まれていません。通信ポートを切替えますか？"));
}

void TestParamWorkWindow::resetAndNonDefaultList()
{
    start();
    readAll();
    editor()->SSTabPrm->setCurrentIndex(0);
    // Nothing focused yet: the command says what to do.
    rig->prompt.answer(Prompt::Answer::Ok);
    window->parameterAction(MDItbl::ParamItem::ResetOne)->trigger();
    QCOMPARE(rig->prompt.texts().last(), QStringLiteral("Click the box of a parameter first."));
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    editor()->TxtPrm[2]->setFocus();
    window->parameterAction(MDItbl::ParamItem::ResetOne)->trigger();
    QCOMPARE(editor()->TxtPrm[2]->text(), QStringLiteral("10"));
    QCOMPARE(mark(2), int(params::EditState::Mark::Edited));
    QCOMPARE(rig->g.PrmValueTable[2], QStringLiteral("10"));
    window->parameterAction(MDItbl::ParamItem::ResetPage)->trigger();
    for (int n = 0; n < 10; ++n)
        QCOMPARE(editor()->TxtPrm[n]->text(),
                 n == 2 || n == 3 ? QStringLiteral("10") : QStringLiteral("0"));
    QCOMPARE(editor()->TxtPrm[10]->text(), QStringLiteral("30"));  // other pages untouched
    QCOMPARE(program->paramWork()->counter()->text(), QStringLiteral("9 edited, not written"));

    const QString path = dir.filePath(QStringLiteral("nondefault.txt"));
    rig->prompt.answerText(path);
    window->parameterAction(MDItbl::ParamItem::NonDefault)->trigger();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("No.\tName\tValue\tDefault"));
    QVERIFY(lines.contains(QStringLiteral("10\tCommand Multoplier (Numeretor)\t30\t1")));
    QVERIFY(!anyWrite());
}

void TestParamWorkWindow::revertChecksTheDriveOnTheLine_data()
{
    // The drive on the line is a DV410 with motor code 1, read on this connection: it holds 9 in
    // parameter 3, 12 in 4 and 180 in 60. Journal lines are "param old new [motor [family]]".
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<QString>("said");  // in the message shown first; empty: none
    QTest::addColumn<Prompt::Answer>("answer");
    QTest::addColumn<QStringList>("boxes");  // 3, 4 and 60 afterwards
    QTest::addColumn<QString>("counter");
    using A = Prompt::Answer;
    QTest::newRow("as the write left it")
        << QStringList{"03 77 9"} << QString() << A::Ok << QStringList{"77", "12", "180"}
        << "1 edited, not written";
    QTest::newRow("another motor, No")
        << QStringList{"03 77 9 2"}
        << "The write went to motor code 2; the drive on the line has motor code 1." << A::No
        << QStringList{"9", "12", "180"} << "";
    QTest::newRow("another value on the drive, Yes")
        << QStringList{"03 77 10"} << "03: the write left 10, the drive holds 9." << A::Yes
        << QStringList{"77", "12", "180"} << "1 edited, not written";
    QTest::newRow("a damaged line is skipped and counted")
        << QStringList{"03 77 9", "04 abc 12"}
        << "1 line of the journal could not be read and was skipped." << A::Yes
        << QStringList{"77", "12", "180"} << "1 edited, not written";
    QTest::newRow("a newer write to another family is said")
        << QStringList{"03 77 9", "05 1 2 1 DV730"}
        << "Newer writes in the journal went to a DV730; this is the newest write to a DV410."
        << A::Yes << QStringList{"77", "12", "180"} << "1 edited, not written";
    QTest::newRow("50 and up outside maintenance")
        << QStringList{"03 77 9", "60 5 180"}
        << "Not put into the editor, as only maintenance mode can write them: 60." << A::Yes
        << QStringList{"77", "12", "180"} << "1 edited, not written";
    QTest::newRow("only 50 and up outside maintenance")
        << QStringList{"60 5 180"}
        << "Every value of this write can only be written in maintenance mode. Nothing was put "
           "into the editor."
        << A::Ok << QStringList{"9", "12", "180"} << "";
}

void TestParamWorkWindow::revertChecksTheDriveOnTheLine()
{
    QFETCH(QStringList, journal);
    QFETCH(QString, said);
    QFETCH(Prompt::Answer, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, counter);
    start();
    readAll();
    const QDateTime time = QDateTime::currentDateTime().addSecs(-60);
    QStringList lines;
    for (const QString &j : journal) {
        const QStringList f = j.split(u' ');
        const int n = f[0].toInt();
        // Another family's line is a second later.
        const bool other = f.size() > 4;
        lines << QStringLiteral("%1 %2 motor=%3 block=%4 param=%5 old=%6 new=%7")
                     .arg(time.addSecs(other ? 1 : 0).toString(Qt::ISODateWithMs),
                          f.value(4, QStringLiteral("DV410")), f.value(3, QStringLiteral("1")))
                     .arg(n < 50 ? 0 : 1)
                     .arg(f[0], f[1], f[2]);
    }
    writeJournal(lines);
    if (!said.isEmpty())
        rig->prompt.answer(answer);
    window->parameterAction(MDItbl::ParamItem::Revert)->trigger();
    QCOMPARE(rig->prompt.shown.isEmpty(), said.isEmpty());
    if (!said.isEmpty()) {
        QVERIFY2(rig->prompt.texts().first().split(QChar(13)).contains(said),
                 qPrintable(rig->prompt.texts().first()));
        QCOMPARE(rig->prompt.shown.first().buttons,
                 answer == Prompt::Answer::Ok ? Prompt::Buttons::Ok : Prompt::Buttons::YesNo);
    }
    QCOMPARE((QStringList{editor()->TxtPrm[3]->text(), editor()->TxtPrm[4]->text(),
                          editor()->TxtPrm[60]->text()}),
             boxes);
    QCOMPARE(program->paramWork()->counter()->text(), counter);
    QCOMPARE(rig->prompt.pending(), 0);

    // The counter counts only boxes the mode shows and writes: an edit of 55 counts in
    // maintenance mode and no longer once it is left.
    window->SetMaintenanceView(true);
    editor()->TxtPrm[55]->setText(QStringLiteral("1"));
    QCOMPARE(program->paramWork()->state().editedCount(), counter.isEmpty() ? 1 : 2);
    window->SetMaintenanceView(false);
    QCOMPARE(program->paramWork()->counter()->text(), counter);
    QVERIFY(!anyWrite());
}

void TestParamWorkWindow::journalFailureShownAfterTheAnswer()
{
    // The journal cannot be written (a folder in its place): the message comes once the write's
    // answer has been handled, the poll goes on while it is open, the box is marked written, and
    // Revert says why it cannot undo that write.
    start();
    readAll();
    program->paramWork()->journal() = params::ChangeJournal(dir.path());
    writeBoxThree(QStringLiteral("40"));
    QVERIFY(rig->prompt.shown.isEmpty());
    QCOMPARE(mark(3), int(params::EditState::Mark::Written));
    int polls = 0;
    rig->prompt.answer(Prompt::Answer::Ok);
    rig->prompt.onShow = [&](const ScriptedPrompt::Shown &) {
        rig->prompt.onShow = nullptr;
        for (int t = 0; t < 50; ++t) {  // 5 s
            rig->link.tick();
            if (rig->link.waiting()) {
                feed(sent() == "S" ? frames::status("DV410", 0, 7) : frames::answer(sent()));
                ++polls;
            }
        }
    };
    QCoreApplication::processEvents();
    QCOMPARE(rig->prompt.shown.size(), 1);
    QVERIFY(rig->prompt.texts().first().startsWith(
        dir.path() + QChar(13) + QStringLiteral("The change journal could not be written.")));
    QVERIFY2(polls >= 10, qPrintable(QString::number(polls)));
    QCOMPARE(mark(3), int(params::EditState::Mark::Written));

    rig->prompt.answer(Prompt::Answer::Ok);
    window->parameterAction(MDItbl::ParamItem::Revert)->trigger();
    QCOMPARE(rig->prompt.texts().last(),
             QStringLiteral("The last write could not be recorded in the change journal, so it "
                            "cannot be reverted."));
    QCOMPARE(editor()->TxtPrm[3]->text(), QStringLiteral("40"));
    QCOMPARE(rig->prompt.pending(), 0);
}

void TestParamWorkWindow::revertOfARevertIsMarked()
{
    // The file holds a write and, above it, its revert: the newest by time is the revert, and
    // reverting it says that it restores the write before it; the write that follows a revert is
    // marked as one in the journal and its window.
    start();
    readAll();
    const QDateTime t1 = QDateTime::currentDateTime().addSecs(-120);
    const QDateTime t2 = t1.addSecs(60);
    writeJournal({params::ChangeJournal::formatLine(t2, "DV410", 1, {0, 3, "12", "9"}, t1),
                  params::ChangeJournal::formatLine(t1, "DV410", 1, {0, 3, "9", "12"})});
    rig->prompt.answer(Prompt::Answer::Yes);
    window->parameterAction(MDItbl::ParamItem::Revert)->trigger();
    QCOMPARE(rig->prompt.texts().last(),
             QStringLiteral("Revert the write of %1:\r"
                            "That write was itself a revert of the write of %2: reverting it "
                            "restores the values that write had put into the drive.\r"
                            "Put the old values into the editor?")
                 .arg(params::journalTime(t2), params::journalTime(t1)));
    QCOMPARE(editor()->TxtPrm[3]->text(), QStringLiteral("12"));

    writeBoxThree(QStringLiteral("12"));
    const QList<params::JournalWrite> writes = program->paramWork()->journal().writes();
    QCOMPARE(writes.size(), 3);
    QCOMPARE(writes[0].reverts, t2);
    QCOMPARE(writes[0].changes.size(), 1);
    QCOMPARE(writes[0].changes[0].newText, QStringLiteral("12"));
    window->parameterAction(MDItbl::ParamItem::Journal)->trigger();
    QTreeWidget *list = program->journalView()->LstWrites;
    QCOMPARE(list->topLevelItemCount(), 3);
    QVERIFY(list->topLevelItem(0)->text(0).endsWith(QStringLiteral("revert of the write of ") +
                                                    params::journalTime(t2)));
    QVERIFY(list->topLevelItem(1)->text(0).endsWith(QStringLiteral("revert of the write of ") +
                                                    params::journalTime(t1)));
    QVERIFY(list->topLevelItem(2)->text(0).endsWith(QStringLiteral("1 changed")));

    // An ordinary write after that is no revert.
    writeBoxThree(QStringLiteral("13"));
    QVERIFY(!program->paramWork()->journal().writes().first().reverts.isValid());
    QCOMPARE(rig->prompt.pending(), 0);

    // The window counts the lines it could not read.
    QFile f(program->paramWork()->journal().path());
    QVERIFY(f.open(QIODevice::Append));
    f.write("2025-03-04T10:00:00.000Z DV410 motor=1 block=0 param=03 old=x new=9\n");
    f.close();
    program->journalView()->refresh();
    QCOMPARE(list->topLevelItemCount(), 5);
    QCOMPARE(list->topLevelItem(4)->text(0),
             QStringLiteral("1 line of the journal could not be read and was skipped."));
}

KTV_TEST_MAIN(TestParamWorkWindow)
#include "tst_paramwork_window.moc"
