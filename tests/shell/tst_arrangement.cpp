/*
 * Checks how the main window arranges its sub-windows. It covers the Window menu in both
 * languages; tile, cascade and the standard layout; a layout remembered from one run to the next;
 * the work area scrolling to every part; windows pulled back onto the screen; and Qt's own texts
 * and fonts following the chosen language. Shell builds and starts the whole program on a LinkRig,
 * with its main window shown. init and cleanupTestCase call arrangement::forget, so a layout saved
 * during one test does not carry into the next test's start-up places.
 */
#include "Alarm.h"
#include "AppGlobals.h"
#include "Assembly.h"
#include "DriveLink.h"
#include "HMon.h"
#include "LinkRig.h"
#include "MDItbl.h"
#include "MenteAlarm.h"
#include "Prm_Writ.h"
#include "QtLanguage.h"
#include "ScriptedPrompt.h"
#include "SettingsFile.h"
#include "TestMain.h"
#include "TitleBar.h"
#include "WindowArrangement.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <memory>

namespace {

struct Shell : LinkRig<>
{
    std::unique_ptr<Assembly> program;
    MDItbl *window = nullptr;

    // The language and maintenance view come in through the start-up settings, as at program
    // start.
    explicit Shell(const QString &language = QStringLiteral("English"), bool maintenance = false)
    {
        StartupSettings settings;
        settings.language = language;
        settings.maintenance = maintenance;
        program = std::make_unique<Assembly>(g, link, prompt);
        window = &program->window();
        window->show();
        program->startUp(settings);
    }
    QList<QMdiSubWindow *> subs() const { return window->mdiArea()->subWindowList(); }
    QMdiSubWindow *sub(QWidget *content) const { return window->subWindowOf(content); }
    // Kept in sub-window list order, which the tests index and compare as a whole.
    QList<QRect> geometries() const
    {
        QList<QRect> all;
        for (QMdiSubWindow *s : subs())
            all << s->geometry();
        return all;
    }
    // Where a window lies in the scrolled area, whatever it is scrolled to.
    QRect inArea(QWidget *w) const
    {
        QMdiArea *area = window->mdiArea();
        return QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size())
            .translated(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    }
};

}  // namespace

class TestArrangement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { arrangement::forget(); }
    void cleanupTestCase() { arrangement::forget(); }

    void windowMenu_data();
    void windowMenu();
    void tileCascadeAndStandardLayout();
    void remembersBetweenRuns();
    void everythingReachable_data();
    void everythingReachable();
    void keptOnScreen_data();
    void keptOnScreen();
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
};

void TestArrangement::windowMenu_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("English") << "English" << QStringList{"Tile", "Cascade", "Standard layout"};
    QTest::newRow("Japanese") << "Japanese"
                              << QStringList{"並べて表示", "重ねて表示", "標準の配置"};
}

void TestArrangement::windowMenu()
{
    QFETCH(QString, language);
    QFETCH(QStringList, commands);
    Shell s(language);
    // Emitting aboutToShow lets the menu build its items as it does when opened.
    Q_EMIT s.window->mnuWindow->aboutToShow();
    const QList<QAction *> items = s.window->mnuWindow->actions();
    QStringList texts;
    for (QAction *a : items)
        texts << a->text();
    QCOMPARE(texts.mid(0, 3), commands);
    QVERIFY(items[3]->isSeparator());
    // The window list follows (the maintenance history is hidden), then the trend recorder, which
    // is offered there while it is hidden.
    QCOMPARE(items.size(), 4 + 7 + 1);
    QVERIFY(texts[4].startsWith(QStringLiteral("&1 ")));
    QCOMPARE(texts.last(), language == QLatin1String("English") ? QStringLiteral("Trend recorder")
                                                                : QStringLiteral("トレンド記録"));
}

void TestArrangement::tileCascadeAndStandardLayout()
{
    Shell s;
    const QList<QRect> designed = s.geometries();
    const QSize mainSize = s.window->size();
    // Someone has moved and minimised windows and resized the main window.
    s.sub(s.program->hmon())->move(300, 200);
    s.sub(s.program->alarm())->showMinimized();
    s.window->resize(500, 400);

    // Tile brings the minimised window back, so seven windows are visible, each at its start-up
    // size and no two overlapping; a failure names the pair.
    s.window->mnuWindowTile->trigger();
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *sub : s.subs())
        if (sub->isVisible())
            shown << sub;
    QCOMPARE(shown.size(), 7);  // the minimised one is back among them
    for (int i = 0; i < shown.size(); ++i) {
        // Each at its start-up size, none over another.
        QCOMPARE(shown[i]->size(), designed[s.subs().indexOf(shown[i])].size());
        for (int j = i + 1; j < shown.size(); ++j)
            QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                     qPrintable(shown[i]->windowTitle() + u'/' + shown[j]->windowTitle()));
    }

    s.window->mnuWindowCascade->trigger();
    // Starts at (-1, -1) so a first window at the area's corner still passes. In stacking order,
    // each visible window must lie strictly right of and below the one before it.
    QPoint last(-1, -1);
    for (QMdiSubWindow *sub : s.window->mdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (!sub->isVisible())
            continue;
        const QPoint at = s.inArea(sub).topLeft();
        QVERIFY(at.x() > last.x() && at.y() > last.y());
        last = at;
    }

    // Standard layout restores each start-up geometry and the main window's size, un-minimises the
    // alarm window and leaves the maintenance history hidden.
    s.window->mnuWindowStandard->trigger();
    QCOMPARE(s.geometries(), designed);
    QCOMPARE(s.window->size(), mainSize);
    QVERIFY(!s.sub(s.program->alarm())->isMinimized());
    QVERIFY(!s.sub(s.program->menteAlarm())->isVisible());
}

void TestArrangement::remembersBetweenRuns()
{
    QList<QRect> designed;
    QRect mainGeometry;
    {
        // The first run moves the monitor window, resizes the main window and saves the layout;
        // the second run must start from those.
        Shell s;
        designed = s.geometries();
        s.sub(s.program->hmon())->move(210, 140);
        s.window->resize(640, 480);
        mainGeometry = s.window->geometry();
        s.window->rememberLayout();  // as the program does when it ends
    }
    {
        Shell s;
        QCOMPARE(s.sub(s.program->hmon())->pos(), QPoint(210, 140));
        QCOMPARE(s.window->size(), mainGeometry.size());
        // The editor was not moved, so it keeps its start-up geometry, entry 5 of the list.
        QCOMPARE(s.sub(s.program->prmWrit())->geometry(), designed[5]);
        // Standard layout still goes back to the start-up places, not the remembered ones.
        s.window->mnuWindowStandard->trigger();
        QCOMPARE(s.geometries(), designed);
    }
    // Nothing remembered: the start-up places.
    arrangement::forget();
    Shell s;
    QCOMPARE(s.geometries(), designed);
}

void TestArrangement::everythingReachable_data()
{
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<QSize>("size");
    // An invalid size keeps the size that start-up chose.
    QTest::newRow("start-up on this screen") << false << QSize();
    QTest::newRow("maintenance, start-up on this screen") << true << QSize();
    QTest::newRow("small") << false << QSize(420, 300);
    QTest::newRow("maintenance, small") << true << QSize(420, 300);
}

void TestArrangement::everythingReachable()
{
    QFETCH(bool, maintenance);
    QFETCH(QSize, size);
    Shell s(QStringLiteral("English"), maintenance);
    if (size.isValid())
        s.window->resize(size);
    // Lets the resize and the layout settle before any geometry is read.
    QApplication::processEvents();
    // The main window lies within the screen's free area ...
    const QRect free = s.window->screen()->availableGeometry();
    QVERIFY2(free.contains(s.window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                      .arg(s.window->x())
                                                                      .arg(s.window->y())
                                                                      .arg(s.window->width())
                                                                      .arg(s.window->height())));
    // ... and its work area scrolls to every part of every window: the title bar's strip with
    // its trace lines and the editor's buttons included.
    QMdiArea *area = s.window->mdiArea();
    // The scroll maximum plus the viewport size is the whole scrollable extent: a maximum of 300
    // with a 500-pixel-wide viewport reaches 800.
    const QSize reach(area->horizontalScrollBar()->maximum() + area->viewport()->width(),
                      area->verticalScrollBar()->maximum() + area->viewport()->height());
    // The write button and the title bar are checked along with every visible sub-window.
    QList<QWidget *> parts{s.program->prmWrit()->CmdRW[1], s.program->titleBar()};
    for (QMdiSubWindow *sub : s.subs())
        if (sub->isVisible())
            parts << sub;
    for (QWidget *w : parts) {
        const QRect r = s.inArea(w);
        // Each rectangle must lie between 0 and one pixel short of the reach in both directions.
        QVERIFY2(r.left() >= 0 && r.top() >= 0 && r.right() < reach.width() &&
                     r.bottom() < reach.height(),
                 qPrintable(w->objectName()));
    }
}

void TestArrangement::keptOnScreen_data()
{
    // Relative to the screen's free area: position and size of the window as a fraction.
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("centre");
    // Fractions above 1 are larger than the free area.
    QTest::newRow("taller than the screen, centred") << QPointF() << QSizeF(0.9, 1.2) << true;
    QTest::newRow("larger, centred") << QPointF() << QSizeF(1.3, 1.1) << true;
    QTest::newRow("fits, centred") << QPointF() << QSizeF(0.5, 0.5) << true;
    QTest::newRow("above the top") << QPointF(0.1, -0.2) << QSizeF(0.5, 0.5) << false;
    QTest::newRow("off to the right") << QPointF(0.8, 0.1) << QSizeF(0.5, 0.5) << false;
    QTest::newRow("larger, off") << QPointF(-0.5, 0.5) << QSizeF(2, 2) << false;
}

void TestArrangement::keptOnScreen()
{
    QFETCH(QPointF, at);
    QFETCH(QSizeF, size);
    QFETCH(bool, centre);
    QMainWindow w;
    w.show();
    const QRect free = w.screen()->availableGeometry();
    // Fractions of the free area: 0.5 of a 1000-pixel-wide area gives 500.
    const QSize wanted(int(size.width() * free.width()), int(size.height() * free.height()));
    w.resize(wanted);
    w.move(free.topLeft() + QPoint(int(at.x() * free.width()), int(at.y() * free.height())));
    // Rows marked centre are centred; the others are only kept on screen.
    if (centre)
        arrangement::centreOnScreen(&w);
    else
        arrangement::keepOnScreen(&w);
    QVERIFY(free.contains(w.frameGeometry()));
    // Shrunk only where it did not fit.
    QCOMPARE(w.size(), wanted.boundedTo(free.size() - (w.frameGeometry().size() - w.size())));
    // The position is checked only when the window fitted; its centre must then match the free
    // area's centre.
    if (centre && wanted.width() <= free.width() && wanted.height() <= free.height())
        QCOMPARE(w.pos(), free.center() - w.rect().center());
}

void TestArrangement::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Japanese") << "Japanese"
                              << "キャンセル";
    QTest::newRow("English after Japanese") << "English"
                                            << "Cancel";
}

void TestArrangement::qtTextsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    Shell s(language);
    const bool english = language == QLatin1String("English");
    // Qt's Japanese translation is installed only for Japanese. The English row runs after the
    // Japanese one, to check the translation is removed again.
    QCOMPARE(qtJapaneseInstalled(), !english);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Qt's own button text follows the installed translation.
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), cancel);
    // A label with half-width kana and one with Latin letters, each behind the same digits, are
    // drawn in one font in Japanese.
    QLabel *kana = s.program->prmWrit()->LblMaxMin[6];
    QLabel *digits = s.program->titleBar()->Lblsoft1;
    // QFontInfo reports the font actually resolved, so both labels must end up in the same family.
    const QString family = QFontInfo(kana->font()).family();
    QCOMPARE(QFontInfo(digits->font()).family(), family);
    if (!english) {
        // In Japanese that family is IPAPGothic, and it has a glyph for the half-width kana.
        QCOMPARE(family, QStringLiteral("IPAPGothic"));
        QVERIFY(QFontMetrics(kana->font()).inFontUcs4(U'ﾄ'));
    }
}

KTV_TEST_MAIN(TestArrangement)
#include "tst_arrangement.moc"
