// The Stop action over a pseudo-terminal: a jog started on the command panel, shown on the title
// bar and the panel, stopped by the key from another window; the simulated drive stops.
#include "AppGlobals.h"
#include "Assembly.h"
#include "CommComm.h"
#include "DriveLink.h"
#include "IOMon.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "PtyHost.h"
#include "QtSerialLine.h"
#include "ScriptedPrompt.h"
#include "SettingsFile.h"
#include "SimDrive.h"
#include "TestMain.h"
#include "TitleBar.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

// Everything the test needs is local to its one function.
class TestE2eSafety : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void jogShownAndStoppedFromAnotherWindow();
};

void TestE2eSafety::jogShownAndStoppedFromAnotherWindow()
{
    QTemporaryDir dir;
    SimDrive drive(SimDrive::Family::DV410);
    QByteArrayList requests;
    connect(&drive, &SimDrive::exchanged, this,
            [&](const QByteArray &command, const QByteArray &) { requests << command; });
    PtyHost host(drive);
    QString error;
    QVERIFY2(host.open(dir.filePath(QStringLiteral("ttyDRIVE")), &error), qPrintable(error));

    LinkRig<QtSerialLine> rig;
    // The binding takes LinkRig's members in their declared order.
    auto &[g, line, prompt, link] = rig;
    Assembly program(g, link, prompt);
    MDItbl &window = program.window();
    link.setPortPath(host.portPath());
    window.show();
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    program.startUp(settings);
    QTRY_VERIFY_WITH_TIMEOUT(g.FamilyKnown == 1, 10000);

    CommComm *panel = program.commComm();
    // The window is made active and the panel's sub-window current so that the F1 below, sent to
    // the focused widget, reaches the panel.
    QApplication::setActiveWindow(&window);
    window.mdiArea()->setActiveSubWindow(window.subWindowOf(panel));
    panel->CmdON[0]->click();
    // The jog key is pressed only after the drive reports servo on.
    QTRY_VERIFY_WITH_TIMEOUT(drive.servoOn(), 10000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);  // PJOG
    QTRY_VERIFY_WITH_TIMEOUT(drive.speed() > 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(program.titleBar()->stripText(), QStringLiteral("JOG forward"),
                              10000);
    QVERIFY(panel->LblJogRun->isVisible());

    // From the I/O monitor, where F3 means nothing.
    window.mdiArea()->setActiveSubWindow(window.subWindowOf(program.ioMon()));
    // Cleared so that the count of JOGOFF below covers only the stop key.
    requests.clear();
    // With no widget in focus, the key goes to the I/O monitor itself.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : program.ioMon();
    QTest::keyClick(focus, Qt::Key_F12);
    QTRY_VERIFY_WITH_TIMEOUT(requests.contains("JOGOFF"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(drive.speed(), 0.0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(program.titleBar()->stripText(), QString(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(panel->LblJogRun->isHidden(), 10000);
    // The stop key sends JOGOFF exactly once.
    QCOMPARE(requests.count("JOGOFF"), 1);
    QCOMPARE(prompt.shown.size(), 0);
}

KTV_TEST_MAIN(TestE2eSafety)
#include "tst_e2e_safety.moc"
