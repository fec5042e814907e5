/*
 * Drives the whole application shell from a test rig. Each case builds an Assembly on the rig's
 * globals, link and scripted prompt, shows its main MDI window, runs startUp with chosen settings,
 * and then inspects the sub-windows, menus, globals and the prompts the rig recorded. Data rows
 * feed in start-up values, languages and exit paths. Two cases check standalone dialogs on their
 * own. The last case runs the built program as a child process with no display and checks how it
 * stores a maintenance key.
 */
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "EEPROMWriteForm.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "MenteAlarm.h"
#include "Prm_Writ.h"
#include "ScriptedPrompt.h"
#include "SerialLine.h"
#include "SettingsFile.h"
#include "TestMain.h"
#include "Version.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace {

// Fixture owning one started program. LinkRig supplies g, link and prompt, and the Assembly is
// built on them. Members are destroyed before the base class, so program goes first and the rig's
// objects outlive it.
struct Shell : LinkRig<>
{
    std::unique_ptr<Assembly> program;
    // Taken from program->window(), so it is not owned here and is only usable while program
    // exists.
    MDItbl *window = nullptr;

    // An empty StartupSettings is the start with no language field and maintenance off. Tests that
    // need another start pass their own settings.
    explicit Shell(const StartupSettings &settings = {})
    {
        program = std::make_unique<Assembly>(g, link, prompt);
        window = &program->window();
        // Shown before startUp because a child of a hidden window never reports isVisible().
        // Without this, the checks that some sub-windows start hidden would pass for nothing.
        window->show();
        program->startUp(settings);
    }
};

}  // namespace

class TestShell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startUpWindowsAndDefaults();
    void startValuesFromRanges_data();
    void startValuesFromRanges();
    void languageFromSettings_data();
    void languageFromSettings();
    void maintenanceStartUp();
    void exitConfirmation_data();
    void exitConfirmation();
    void windowMenuActivates();
    void workWindowCloseMinimises();
    void versionEscHides();
    void eepromNoticeHasNoWayOut();
    void maintenanceKeyWithoutDisplay();
};

void TestShell::startUpWindowsAndDefaults()
{
    Shell s;
    // subWindowList() defaults to creation order, so the names compared below follow the order in
    // which the program adds its windows.
    const QList<QMdiSubWindow *> subs = s.window->mdiArea()->subWindowList();
    QStringList names;
    for (QMdiSubWindow *sub : subs)
        names << QString::fromLatin1(sub->widget()->metaObject()->className());
    // The work windows, then the parameter compare, journal and trend recorder, which open from
    // their menu.
    QCOMPARE(names, QStringList({"TitleBar", "HMon", "CommComm", "Mon2", "Alarm", "Prm_Writ",
                                 "IOMon", "MenteAlarm", "ParamCompareWindow", "JournalView",
                                 "trend::TrendWindow"}));
    // From index 7 on sit MenteAlarm and the three windows opened from a menu, so four sub-windows
    // start hidden.
    for (QMdiSubWindow *hidden : subs.mid(7))
        QVERIFY(!hidden->isVisible());
    // Each of them takes the language and the maintenance view from the main window's loop.
    QCOMPARE(s.window->workWindows().size(), subs.size());
    // The hidden maintenance history is not the window the cycle polls for.
    QCOMPARE(s.window->activeTag(), QStringLiteral("1"));
    // Start-up fills these globals with fixed defaults.
    QCOMPARE(s.g.TorqueFullScale, qint16(484));
    QCOMPARE(s.g.SpeedFullScale, qint16(6000));
    QCOMPARE(s.g.TriggerPosition, qint16(15));
    QCOMPARE(s.g.LanguageMode, QStringLiteral("English"));
    QVERIFY(!s.g.MaintenanceMode);
    // With maintenance off, the second System menu item stays hidden.
    QVERIFY(!s.window->mnuSystem1[1]->isVisible());
    // A plain start raises no prompt.
    QVERIFY(s.prompt.shown.isEmpty());
}

// Row names give each parameter's range. The expected start value is the lower bound when that
// bound is zero or above, and zero otherwise. For example, 10/9999 starts at "10", while
// -9999/9999 and -32768/32767 start at "0".
void TestShell::startValuesFromRanges_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("value");
    QTest::newRow("0/9999") << 1 << "0";
    QTest::newRow("10/9999") << 2 << "10";
    QTest::newRow("1/999") << 10 << "1";
    QTest::newRow("-9999/9999") << 52 << "0";
    QTest::newRow("-32768/32767") << 69 << "0";
}

void TestShell::startValuesFromRanges()
{
    QFETCH(int, param);
    QFETCH(QString, value);
    Shell s;
    // PrmValueTable holds text, so the value is compared as a string.
    QCOMPARE(s.g.PrmValueTable[param], value);
}

// Language matching is exact. A missing field and "English" both give English menus, while
// "english" in lower case falls to Japanese like any other text.
void TestShell::languageFromSettings_data()
{
    QTest::addColumn<bool>("hasLanguage");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("fileMenu");
    QTest::newRow("no field") << false << ""
                              << "File(&F)";
    QTest::newRow("English") << true << "English"
                             << "File(&F)";
    QTest::newRow("lower case") << true << "english"
                                << "ﾌｧｲﾙ(&F)";
    QTest::newRow("Japanese") << true << "Japanese"
                              << "ﾌｧｲﾙ(&F)";
}

void TestShell::languageFromSettings()
{
    QFETCH(bool, hasLanguage);
    QFETCH(QString, language);
    QFETCH(QString, fileMenu);
    StartupSettings settings;
    if (hasLanguage)
        settings.language = language;
    Shell s(settings);
    QCOMPARE(s.window->mnuFile->title(), fileMenu);
    // The Window menu follows the same language. The expected English or Japanese title is chosen
    // from whether the expected File title is the English one.
    QCOMPARE(s.window->mnuWindow->title(), fileMenu.startsWith(u'F')
                                               ? QStringLiteral("Window(&W)")
                                               : QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
}

// Maintenance on checks the second System item but still leaves it hidden.
void TestShell::maintenanceStartUp()
{
    StartupSettings settings;
    settings.language = QStringLiteral("English");
    settings.maintenance = true;
    Shell s(settings);
    QVERIFY(s.g.MaintenanceMode);
    QVERIFY(s.window->mnuSystem1[1]->isChecked());
    QVERIFY(!s.window->mnuSystem1[1]->isVisible());
}

// Each row picks the exit path (menu item or close box), the scripted reply and the language of
// the prompt text.
void TestShell::exitConfirmation_data()
{
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("language");
    QTest::newRow("menu cancel") << true << false << "English";
    QTest::newRow("menu ok") << true << true << "English";
    QTest::newRow("close box cancel") << false << false << "English";
    QTest::newRow("close box ok") << false << true << "English";
    QTest::newRow("close box cancel japanese") << false << false << "Japanese";
}

void TestShell::exitConfirmation()
{
    QFETCH(bool, viaMenu);
    QFETCH(bool, agree);
    QFETCH(QString, language);
    StartupSettings settings;
    settings.language = language;
    Shell s(settings);
    // Set before the exit path runs, so the single prompt that path shows gets this reply.
    s.prompt.answer(agree ? Prompt::Answer::Ok : Prompt::Answer::Cancel);
    if (viaMenu)
        s.window->mnuFile1->trigger();
    else
        s.window->close();
    QCOMPARE(s.prompt.shown.size(), 1);
    const auto &shown = s.prompt.shown.first();
    if (language == QLatin1String("English")) {
        QCOMPARE(shown.text, QStringLiteral("Thank you for everything. May I end?"));
        QCOMPARE(shown.title, QStringLiteral("End"));
    } else {
        QCOMPARE(shown.text, QStringLiteral("お疲れ様でした。終了してもよろしいですか？"));
        QCOMPARE(shown.title, QStringLiteral("終了"));
    }
    QVERIFY(shown.buttons == Prompt::Buttons::OkCancel);
    // Through the close box, Cancel keeps the window up and Ok lets it close.
    if (!viaMenu)
        QCOMPARE(s.window->isVisible(), !agree);
    else
        QVERIFY(s.window->isVisible());  // the menu path ends the event loop, not the window
}

void TestShell::windowMenuActivates()
{
    Shell s;
    // The window list is built on aboutToShow, so the signal is emitted by hand before the actions
    // are read.
    Q_EMIT s.window->mnuWindow->aboutToShow();
    QList<QAction *> items;  // the window list, after the arrangement commands
    for (QAction *a : s.window->mnuWindow->actions())
        if (a->isCheckable())
            items << a;
    // Seven is the number of sub-windows left visible in startUpWindowsAndDefaults, so hidden
    // windows are not listed.
    QCOMPARE(items.size(), 7);  // the maintenance history is hidden
    QAction *alarmItem = nullptr;
    for (QAction *a : items)
        if (a->text().contains(QStringLiteral("Alarm Display")))
            alarmItem = a;
    QVERIFY(alarmItem);
    alarmItem->trigger();
    QCOMPARE(s.window->mdiArea()->activeSubWindow()->widget()->metaObject()->className(), "Alarm");
    // Activating the alarm display changes the tag the cycle polls from "1" to "0".
    QCOMPARE(s.window->activeTag(), QStringLiteral("0"));
}

void TestShell::workWindowCloseMinimises()
{
    Shell s;
    // Closing a work window is refused: close() returns false and the window is minimised instead,
    // so all 11 sub-windows remain.
    QMdiSubWindow *sub = s.window->subWindowOf(s.program->prmWrit());
    QVERIFY(sub);
    QVERIFY(!sub->close());
    QVERIFY(sub->isMinimized());
    QCOMPARE(s.window->mdiArea()->subWindowList().size(), 11);
}

void TestShell::versionEscHides()
{
    // Both Esc and Command1 hide the dialog, and showing it again works after either.
    Version v;
    v.show();
    QVERIFY(v.isVisible());
    QTest::keyClick(&v, Qt::Key_Escape);
    QVERIFY(!v.isVisible());
    v.show();
    v.Command1->click();
    QVERIFY(!v.isVisible());
    QCOMPARE(v.Label2->text(), QStringLiteral("Ver.  0.06"));
}

void TestShell::eepromNoticeHasNoWayOut()
{
    // The EEPROM notice ignores both close() and Esc, so only hide() takes it down.
    EEPROMWriteForm f;
    f.applyCaptions(true);
    f.show();
    f.close();
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    QCOMPARE(f.Label1->text(), QStringLiteral("EEPROM Writting ..."));
    f.hide();
    QVERIFY(!f.isVisible());
}

void TestShell::maintenanceKeyWithoutDisplay()
{
    // Storing a key is a console job: it must work over ssh, with no display to open.
    QTemporaryDir home;
    // Runs the built binary, named by an environment variable, as a child process. The display
    // variables are removed and the config home points at a temporary directory, so the key file
    // lands there and nowhere else.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With the xcb platform and no DISPLAY, opening a display would fail, so a zero exit shows the
    // key path never opened one.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("KTV410_BIN"), {QStringLiteral("--set-maintenance-key")});
    QVERIFY(p.waitForStarted());
    // The key goes in on standard input, and closing the write channel gives the child
    // end-of-input.
    p.write("s3cret\n");
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray output = p.readAllStandardOutput() + p.readAllStandardError();
    // The key as typed must not appear in the output or in the stored file, and the file must hold
    // its digest instead.
    QVERIFY(!output.contains("s3cret"));
    QFile conf(home.filePath(QStringLiteral("KTV-410/ktv410.conf")));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    const QByteArray stored = conf.readAll();
    QVERIFY(stored.contains(maintenance_key::digestOf(QStringLiteral("s3cret"))));
    QVERIFY(!stored.contains("s3cret"));
}

KTV_TEST_MAIN(TestShell)
#include "tst_shell.moc"
