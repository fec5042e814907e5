// One request on the line, end to end: the program's windows, link and serial port in this
// process, a drive peer on a pseudo-terminal that answers every request it gets (and, on demand,
// sends a late status answer of its own), real timers.
#include "AppGlobals.h"
#include "Assembly.h"
#include "CommComm.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "Framing.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "Numbers.h"
#include "Prm_Writ.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(SimDrive::Family)

namespace {

const QString kUpperEn =
    QStringLiteral("It is over the upper limit of a parameter.Please check a preset value.");

// The drive behind its pseudo-terminal: every request gets its answer at once. lateStatusBefore
// names a command before whose answer a status answer is sent once, as a late answer to an
// earlier status request would arrive; the answer to loseAnswerTo is lost once, and onLost runs
// then.
struct Peer
{
    explicit Peer(SimDrive::Family family) : drive(family)
    {
        host.setBaud(0);
        if (!host.open())
            return;
        path = host.devicePath();
        QObject::connect(&drive, &SimDrive::exchanged, [this](const QByteArray &command) {
            requests << command;
            if (!lateStatusBefore.isEmpty() && command == lateStatusBefore) {
                lateStatusBefore.clear();
                const QByteArray status = drive.answer("S");
                drive.inject(status.mid(4, status.size() - 5));  // goes out ahead of the answer
            }
            if (!loseAnswerTo.isEmpty() && command == loseAnswerTo) {
                loseAnswerTo.clear();
                drive.dropNext(1);
                if (onLost)
                    QTimer::singleShot(0, onLost);
            }
        });
    }

    SimDrive drive;
    PtyHost host{drive};
    QString path;
    QList<QByteArray> requests;
    QByteArray lateStatusBefore;
    QByteArray loseAnswerTo;
    std::function<void()> onLost;
};

}  // namespace

class TestE2eOneLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rejectedEntryWriteAndRead_data();
    void rejectedEntryWriteAndRead();
    void lateStatusDuringRead_data() { rejectedEntryWriteAndRead_data(); }
    void lateStatusDuringRead();
    void lostBlockWithCommandWaiting_data() { rejectedEntryWriteAndRead_data(); }
    void lostBlockWithCommandWaiting();

private:
    void start(SimDrive::Family family);
    void readWithF4();
    void writeWithF5();
    Prm_Writ *editor() const { return program->prmWrit(); }
    QString expectedText(int n) const;

    std::unique_ptr<Peer> peer;
    std::unique_ptr<LinkRig<QtSerialLine>> rig;
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;
};

void TestE2eOneLine::init()
{
    rig = std::make_unique<LinkRig<QtSerialLine>>();
    program = std::make_unique<Assembly>(rig->g, rig->link, rig->prompt);
    window = &program->window();
}

void TestE2eOneLine::cleanup()
{
    program.reset();
    rig.reset();
    peer.reset();
}

void TestE2eOneLine::rejectedEntryWriteAndRead_data()
{
    QTest::addColumn<SimDrive::Family>("family");
    QTest::newRow("DV410") << SimDrive::Family::DV410;
    QTest::newRow("DV730") << SimDrive::Family::DV730;
}

void TestE2eOneLine::start(SimDrive::Family family)
{
    peer = std::make_unique<Peer>(family);
    QVERIFY(!peer->path.isEmpty());
    // A status answer of another drive, left in the device by an earlier run: it is dropped
    // when the port opens, so no family but the drive's own is ever adapted to.
    peer->drive.inject("S;0;0;0;0;0;0;0;0;0;9.99;XX999");
    rig->link.setPortPath(peer->path);
    QSignalSpy families(&rig->link, &DriveLink::familyAdapting);
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    window->show();
    program->startUp(settings);
    QVERIFY(QTest::qWaitFor([this] { return rig->g.FamilyKnown == 1; }, 10000));
    QCOMPARE(rig->g.DriveFamily, SimDrive::familyText(family));
    for (const QList<QVariant> &f : families)
        QCOMPARE(f.first().toString(), SimDrive::familyText(family));
}

QString TestE2eOneLine::expectedText(int n) const
{
    const qint32 v = peer->drive.param(n);
    return rig->g.isDV410() && editor()->boxTag(n) == "H" ? num::hex32(v) : QString::number(v);
}

void TestE2eOneLine::readWithF4()
{
    QVERIFY(QTest::qWaitFor([this] { return editor()->CmdRW[0]->isEnabled(); }, 10000));
    for (int n = 0; n < 90; ++n)
        editor()->TxtPrm[n]->setText(QStringLiteral("0"));
    QTest::keyClick(editor(), Qt::Key_F4);
    QVERIFY(!editor()->CmdRW[0]->isEnabled());
    QVERIFY(QTest::qWaitFor(
        [this] { return editor()->CmdRW[0]->isEnabled() && editor()->CmdRW[1]->isEnabled(); },
        10000));
    const int last = rig->g.isDV730() ? 89 : 79;
    for (int n = 0; n <= last; ++n)
        QCOMPARE(editor()->TxtPrm[n]->text(), expectedText(n));
}

void TestE2eOneLine::writeWithF5()
{
    EEPROMWriteForm *notice = program->eepromWriteForm();
    QTest::keyClick(editor(), Qt::Key_F5);
    QVERIFY(notice->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return !notice->isVisible(); }, 10000));
    QVERIFY(editor()->CmdRW[1]->isEnabled());
}

void TestE2eOneLine::rejectedEntryWriteAndRead()
{
    QFETCH(SimDrive::Family, family);
    start(family);
    readWithF4();

    // A value over the limit, entered while the cycle runs: the message, and the status request
    // after it goes out when the line is free.
    rig->prompt.answer(Prompt::Answer::Ok);
    QLineEdit *box = editor()->TxtPrm[1];
    box->setText(QStringLiteral("99999999"));
    box->setModified(true);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
    QCOMPARE(rig->prompt.texts(), QStringList{kUpperEn});
    QCOMPARE(box->text(), expectedText(1));

    const qint32 changed = peer->drive.param(3) + 7;
    editor()->TxtPrm[3]->setText(QString::number(changed));
    writeWithF5();
    QCOMPARE(peer->drive.param(3), changed);
    readWithF4();
    QCOMPARE(editor()->TxtPrm[3]->text(), QString::number(changed));
    QCOMPARE(rig->prompt.pending(), 0);
}

void TestE2eOneLine::lateStatusDuringRead()
{
    QFETCH(SimDrive::Family, family);
    start(family);
    peer->lateStatusBefore = "R;00";
    readWithF4();
    // The late status answer sent nothing of its own: block 1 followed block 0 directly.
    const qsizetype r0 = peer->requests.indexOf("R;00");
    QVERIFY(r0 >= 0);
    QCOMPARE(peer->requests.value(r0 + 1), QByteArray("R;01"));

    const qint32 changed = peer->drive.param(4) + 3;
    editor()->TxtPrm[4]->setText(QString::number(changed));
    writeWithF5();
    QCOMPARE(peer->drive.param(4), changed);
    readWithF4();
    QVERIFY(rig->prompt.shown.isEmpty());
}

void TestE2eOneLine::lostBlockWithCommandWaiting()
{
    // Block 1's answer is lost while a panel command waits: the command takes the block's turn
    // without a message, and the read goes on with the same block.
    QFETCH(SimDrive::Family, family);
    start(family);
    peer->loseAnswerTo = "R;01";
    peer->onLost = [this] { program->commComm()->CmdOFF[0]->click(); };
    readWithF4();
    QVERIFY(rig->prompt.shown.isEmpty());
    const qsizetype r1 = peer->requests.indexOf("R;01");
    QVERIFY(r1 >= 0);
    QCOMPARE(peer->requests.mid(r1, 3), QList<QByteArray>({"R;01", "SVOFF", "R;01"}));
}

KTV_TEST_MAIN(TestE2eOneLine)
#include "tst_e2e_oneline.moc"
