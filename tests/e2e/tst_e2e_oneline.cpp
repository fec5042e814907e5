// One request on the line, end to end: the program's windows, link and serial port in this
// process, a drive peer on a pseudo-terminal that answers every request it gets (and, on demand,
// sends a late status answer of its own), real timers.
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "Framing.h"
#include "MDItbl.h"
#include "Numbers.h"
#include "Prm_Writ.h"
#include "QtSerialLine.h"
#include "ScriptedPrompt.h"
#include "SimDrive.h"
#include "TestMain.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <memory>

Q_DECLARE_METATYPE(SimDrive::Family)

namespace {

const QString kUpperEn =
    QStringLiteral("It is over the upper limit of a parameter.Please check a preset value.");

// The drive behind the master side of a pseudo-terminal: every request gets its answer at
// once. lateStatusBefore names a command before whose answer a status answer is sent once, as
// a late answer to an earlier status request would arrive.
class Peer : public QObject
{
public:
    explicit Peer(SimDrive::Family family) : drive(family)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        path = QString::fromLocal8Bit(ptsname(m_master));
        // The host keeps its own slave open: without one, reads on the master fail.
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        termios t{};
        if (tcgetattr(m_slave, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(m_slave, TCSANOW, &t);
        }
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Peer::onReadable);
        m_clock.start();
    }
    ~Peer() override
    {
        delete m_notifier;
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    SimDrive drive;
    QString path;
    QList<QByteArray> requests;
    QByteArray lateStatusBefore;

    void writeRaw(const QByteArray &bytes)
    {
        ::write(m_master, bytes.constData(), size_t(bytes.size()));
    }

private:
    void onReadable()
    {
        char buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            return;
        m_rx.append(buf, n);
        drive.advance(m_clock.restart());
        qsizetype end;
        while ((end = m_rx.indexOf(framing::EOT)) >= 0) {
            const QByteArray frame = m_rx.left(end + 1);
            m_rx.remove(0, end + 1);
            const QByteArray command = framing::commandOf(frame.mid(frame.indexOf(framing::STX)));
            requests << command;
            QByteArray out;
            if (!lateStatusBefore.isEmpty() && command == lateStatusBefore) {
                lateStatusBefore.clear();
                out += drive.answer("S");
            }
            out += drive.answer(command);
            ::write(m_master, out.constData(), size_t(out.size()));
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_rx;
    QElapsedTimer m_clock;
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

private:
    void start(SimDrive::Family family);
    void readWithF4();
    void writeWithF5();
    Prm_Writ *editor() const { return program->prmWrit(); }
    QString expectedText(int n) const;

    std::unique_ptr<Peer> peer;
    std::unique_ptr<AppGlobals> g;
    std::unique_ptr<QtSerialLine> line;
    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<DriveLink> link;
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;
};

void TestE2eOneLine::init()
{
    g = std::make_unique<AppGlobals>();
    line = std::make_unique<QtSerialLine>();
    prompt = std::make_unique<ScriptedPrompt>();
    link = std::make_unique<DriveLink>(*g, *line, *prompt);
    program = std::make_unique<Assembly>(*g, *link, *prompt);
    window = &program->window();
}

void TestE2eOneLine::cleanup()
{
    program.reset();
    link.reset();
    prompt.reset();
    line.reset();
    g.reset();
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
    peer->writeRaw(
        "\x02"
        "01;S;0;0;0;0;0;0;0;0;0;9.99;XX999\x03");
    link->setPortPath(peer->path);
    QSignalSpy families(link.get(), &DriveLink::familyAdapting);
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    window->show();
    program->startUp(settings);
    QVERIFY(QTest::qWaitFor([this] { return g->FamilyKnown == 1; }, 10000));
    QCOMPARE(g->DriveFamily, SimDrive::familyText(family));
    for (const QList<QVariant> &f : families)
        QCOMPARE(f.first().toString(), SimDrive::familyText(family));
}

QString TestE2eOneLine::expectedText(int n) const
{
    const qint32 v = peer->drive.param(n);
    return g->isDV410() && editor()->boxTag(n) == "H" ? num::hex32(v) : QString::number(v);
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
    const int last = g->isDV730() ? 89 : 79;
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
    prompt->answer(Prompt::Answer::Ok);
    QLineEdit *box = editor()->TxtPrm[1];
    box->setText(QStringLiteral("99999999"));
    box->setModified(true);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
    QCOMPARE(prompt->texts(), QStringList{kUpperEn});
    QCOMPARE(box->text(), expectedText(1));

    const qint32 changed = peer->drive.param(3) + 7;
    editor()->TxtPrm[3]->setText(QString::number(changed));
    writeWithF5();
    QCOMPARE(peer->drive.param(3), changed);
    readWithF4();
    QCOMPARE(editor()->TxtPrm[3]->text(), QString::number(changed));
    QCOMPARE(prompt->pending(), 0);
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
    QVERIFY(prompt->shown.isEmpty());
}

KTV_TEST_MAIN(TestE2eOneLine)
#include "tst_e2e_oneline.moc"
