/*
 * Drives the assembled program against a simulated DV410 behind a pseudo-terminal to check
 * parameter work: the change journal and its revert, comparing the drive with defaults, and the
 * service snapshot. init builds a fresh link rig and program before each test function, start()
 * then plugs in the drive and starts the program, and cleanup takes them down again. readAll
 * clicks the editor's read button and writeAll presses F5, and each waits on the buttons or the
 * write notice, so the real timers carry the exchanges. Every command the drive receives is
 * collected in requests, which the compare test scans for writes.
 */
#include "AppGlobals.h"
#include "Assembly.h"
#include "ChangeJournal.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "Numbers.h"
#include "ParamCompareWindow.h"
#include "ParamWork.h"
#include "Prm_Writ.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

// Parameter work end to end: the program's windows, link and serial port in this process, the
// simulated drive behind a pseudo-terminal, real timers.
class TestE2eParamWork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void journalThenRevertRestoresTheDrive();
    void compareDriveWithDefaults();
    void serviceSnapshotFromTheWindows();

private:
    void start();
    void readAll();
    void writeAll();
    Prm_Writ *editor() const { return program->prmWrit(); }
    QString expectedText(int n) const;

    // Holds the pseudo-terminal's link path and the snapshot folders; init fails the test if it
    // could not be made.
    QTemporaryDir dir;
    std::unique_ptr<SimDrive> drive;
    std::unique_ptr<PtyHost> host;
    QByteArrayList requests;  // as the drive received them
    std::unique_ptr<LinkRig<QtSerialLine>> rig;
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;
};

void TestE2eParamWork::init()
{
    QVERIFY(dir.isValid());
    // The list is a member that outlives each test function, so it starts empty here.
    requests.clear();
    rig = std::make_unique<LinkRig<QtSerialLine>>();
    program = std::make_unique<Assembly>(rig->g, rig->link, rig->prompt);
    window = &program->window();
}

void TestE2eParamWork::cleanup()
{
    // The program goes first because it was built on the rig's globals, link and prompt; the host
    // goes before the drive it was built on.
    program.reset();
    rig.reset();
    host.reset();
    drive.reset();
}

void TestE2eParamWork::start()
{
    drive = std::make_unique<SimDrive>(SimDrive::Family::DV410);
    connect(drive.get(), &SimDrive::exchanged, this,
            [this](const QByteArray &command, const QByteArray &) { requests << command; });
    host = std::make_unique<PtyHost>(*drive);
    QString error;
    // The link is made at a fixed path inside the temporary folder; on failure the host's error
    // text becomes the test's message.
    QVERIFY2(host->open(dir.filePath(QStringLiteral("ttyDRIVE")), &error), qPrintable(error));
    rig->link.setPortPath(host->portPath());
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    program->startUp(settings);
    // Removed after start-up so that the journal holds only this run's writes, which the line
    // count in the journal test relies on.
    QFile::remove(program->paramWork()->journal().path());
    // FamilyKnown turns 1 once the link has learned the drive's family from its status answer.
    QVERIFY(QTest::qWaitFor([this] { return rig->g.FamilyKnown == 1; }, 10000));
}

QString TestE2eParamWork::expectedText(int n) const
{
    const qint32 v = drive->param(n);
    // Boxes tagged "H" show the value in hex through num::hex32, all others in decimal.
    return editor()->boxTag(n) == "H" ? num::hex32(v) : QString::number(v);
}

void TestE2eParamWork::readAll()
{
    QVERIFY(QTest::qWaitFor([this] { return editor()->CmdRW[0]->isEnabled(); }, 10000));
    editor()->CmdRW[0]->click();
    QVERIFY(QTest::qWaitFor(
        [this] { return editor()->CmdRW[0]->isEnabled() && editor()->CmdRW[1]->isEnabled(); },
        10000));
    // Only parameters 0 to 79 are compared, the DV410's range.
    for (int n = 0; n < 80; ++n)
        QCOMPARE(editor()->TxtPrm[n]->text(), expectedText(n));
}

void TestE2eParamWork::writeAll()
{
    EEPROMWriteForm *notice = program->eepromWriteForm();
    QTest::keyClick(editor(), Qt::Key_F5);
    QVERIFY(notice->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return !notice->isVisible(); }, 10000));
}

void TestE2eParamWork::journalThenRevertRestoresTheDrive()
{
    start();
    readAll();
    const qint32 old3 = drive->param(3);
    const qint32 old8 = drive->param(8);
    editor()->TxtPrm[3]->setText(QString::number(old3 + 7));
    editor()->TxtPrm[8]->setText(QString::number(old8 + 1));
    writeAll();
    QCOMPARE(drive->param(3), old3 + 7);

    // One line per changed parameter, old value from the read, new as written.
    QFile file(program->paramWork()->journal().path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);  // two lines and the end
    // Only the end of the line is checked. With old3 = 12 the first line must end in "param=03
    // old=12 new=19", the number in two digits.
    QVERIFY(lines[0].endsWith(QStringLiteral(" DV410 motor=%1 block=0 param=03 old=%2 new=%3")
                                  .arg(rig->g.MotorCode)
                                  .arg(old3)
                                  .arg(old3 + 7)
                                  .toUtf8()));
    QVERIFY(lines[1].contains(
        QStringLiteral("param=08 old=%1 new=%2").arg(old8).arg(old8 + 1).toUtf8()));

    // Revert: the old values go back into the boxes, marked edited, and one F5 restores them.
    window->parameterAction(MDItbl::ParamItem::Revert)->trigger();
    QCOMPARE(editor()->TxtPrm[3]->text(), QString::number(old3));
    QCOMPARE(editor()->TxtPrm[8]->text(), QString::number(old8));
    // Both boxes count as edited, so the single F5 that follows sends both old values back.
    QCOMPARE(program->paramWork()->state().editedCount(), 2);
    writeAll();
    QCOMPARE(drive->param(3), old3);
    QCOMPARE(drive->param(8), old8);
    // Zeroed so that the read that follows must fill every box from the drive again.
    for (int n = 0; n < 90; ++n)
        editor()->TxtPrm[n]->setText(QStringLiteral("0"));
    readAll();
    // The first write and the revert. The first entry carries old3 as its new text, so writes()
    // lists the newest write first.
    QCOMPARE(program->paramWork()->journal().writes().size(), 2);
    QCOMPARE(program->paramWork()->journal().writes().first().changes.first().newText,
             QString::number(old3));
    // pending() at 0 means every scripted answer was used; shown stays empty because no message
    // came up.
    QCOMPARE(rig->prompt.pending(), 0);
    QVERIFY(rig->prompt.shown.isEmpty());
}

void TestE2eParamWork::compareDriveWithDefaults()
{
    start();
    ParamCompareWindow *compare = program->paramCompare();
    compare->setSources(ParamCompareWindow::Source::Drive, ParamCompareWindow::Source::Defaults);
    compare->CmdCompare->click();
    QVERIFY(QTest::qWaitFor([&] { return !compare->reading(); }, 10000));
    const QList<params::CompareRow> rows = compare->rows();
    // One row for each compared parameter, its left side the drive's text for that number.
    QCOMPARE(rows.size(), 50);
    for (const params::CompareRow &r : rows)
        QCOMPARE(r.left, expectedText(r.number));
    // The editor saw nothing of it: its boxes still hold the start values.
    for (int n = 0; n < 90; ++n)
        QCOMPARE(editor()->TxtPrm[n]->text(), QStringLiteral("0"));
    // The write button stays off because the editor never completed a read of its own.
    QVERIFY(!editor()->CmdRW[1]->isEnabled());
    for (const QByteArray &r : requests)
        QVERIFY2(!r.startsWith("W;"), r.constData());
}

// File, Service snapshot: the drive's own parameters (not the editor's untouched boxes) and its
// identity, in a new folder with the report.
void TestE2eParamWork::serviceSnapshotFromTheWindows()
{
    start();
    QAction *snapshot = window->findChild<QAction *>(QStringLiteral("mnuServiceSnapshot"));
    QVERIFY(snapshot);
    const QString parent = dir.filePath(QStringLiteral("snapshots"));
    // The folder prompt gets the parent path, and the following message is answered Ok; both are
    // used up as soon as trigger() returns.
    rig->prompt.answerText(parent);
    rig->prompt.answer(Prompt::Answer::Ok);  // "made" message
    snapshot->trigger();
    QCOMPARE(rig->prompt.pending(), 0);
    const QStringList folders = QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    const QDir folder(QDir(parent).filePath(folders.first()));
    QFile params(folder.filePath(QStringLiteral("parameters.pqk")));
    QVERIFY(params.open(QIODevice::ReadOnly));
    const QByteArray bytes = params.readAll();
    // 320 bytes hold 80 parameters of 4 bytes each, parameter n at offset 4 * n in host byte
    // order.
    QCOMPARE(bytes.size(), 320);
    // With zeros there, the byte check below could not tell the drive's values from the editor's
    // boxes.
    QVERIFY(drive->param(3) != 0 && drive->param(8) != 0);  // not the editor's start values
    for (int n : {0, 3, 8, 49}) {
        qint32 v = 0;
        memcpy(&v, bytes.constData() + 4 * n, 4);
        QCOMPARE(v, drive->param(n));
    }
    QFile report(folder.filePath(QStringLiteral("report.html")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    // The report names the drive's family.
    QVERIFY(report.readAll().contains("DV410"));
    for (int n = 0; n < 90; ++n)  // the editor kept its start values
        QCOMPARE(editor()->TxtPrm[n]->text(), QStringLiteral("0"));
}

KTV_TEST_MAIN(TestE2eParamWork)
#include "tst_e2e_paramwork.moc"
