#include "FunctionKeys.h"
#include "TestMain.h"
#include "WorkWindow.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// A work window with one box, its adaptations counted.
class Window : public WorkWindow
{
public:
    explicit Window(const QString &tag) : WorkWindow(tag) { box = new QLineEdit(this); }
    void applyCaptions(bool) override {}
    void adaptFamily(const QString &family) override { families << family; }

    QLineEdit *box = nullptr;
    QStringList families;
};

// Counts the key presses that reach it (placed before the key filter, so it sees what passes).
class KeySpy : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        presses += event->type() == QEvent::KeyPress;
        return false;
    }
};

}  // namespace

class TestWorkWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void functionKeys_data();
    void functionKeys();
    void tagAndFamilyStep();
};

// Where the key is pressed: 0 the window, 1 one of its controls, 2 its MDI frame.
void TestWorkWindow::functionKeys_data()
{
    QTest::addColumn<bool>("anyPress");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("acted");  // the key number the handler got; 0: none
    QTest::addColumn<bool>("taken");

    const int shift = Qt::ShiftModifier;
    QTest::newRow("plain, window") << false << int(Qt::Key_F2) << 0 << false << 0 << 2 << true;
    QTest::newRow("plain, control") << false << int(Qt::Key_F2) << 0 << false << 1 << 2 << true;
    QTest::newRow("plain, frame") << false << int(Qt::Key_F2) << 0 << false << 2 << 2 << true;
    QTest::newRow("plain, not its key")
        << false << int(Qt::Key_F3) << 0 << false << 1 << 0 << false;
    QTest::newRow("plain, shifted")
        << false << int(Qt::Key_F2) << shift << false << 1 << 0 << false;
    QTest::newRow("plain, held") << false << int(Qt::Key_F2) << 0 << true << 1 << 0 << true;
    QTest::newRow("any, shifted") << true << int(Qt::Key_F2) << shift << false << 1 << 2 << true;
    QTest::newRow("any, held") << true << int(Qt::Key_F2) << 0 << true << 2 << 2 << true;
    QTest::newRow("any, not its key") << true << int(Qt::Key_F3) << 0 << false << 1 << 0 << false;
}

void TestWorkWindow::functionKeys()
{
    QFETCH(bool, anyPress);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, repeat);
    QFETCH(int, target);
    QFETCH(int, acted);
    QFETCH(bool, taken);

    QMdiArea area;
    auto *window = new Window(QStringLiteral("1"));
    auto *sub = new QMdiSubWindow;
    area.addSubWindow(sub);
    QWidget *receiver = target == 0   ? static_cast<QWidget *>(window)
                        : target == 1 ? static_cast<QWidget *>(window->box)
                                      : static_cast<QWidget *>(sub);
    KeySpy spy;
    receiver->installEventFilter(&spy);
    int got = 0;
    new FunctionKeys(
        window, {1, 2}, [&](int n) { got = n; },
        anyPress ? FunctionKeys::Press::Any : FunctionKeys::Press::Plain);
    // Placed in its frame after the filter was made, as the main window does.
    sub->setWidget(window);

    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), repeat);
    QCoreApplication::sendEvent(receiver, &press);
    QCOMPARE(got, acted);
    // A key the filter takes goes no further: a list box never sees F4.
    QCOMPARE(spy.presses == 0, taken);
}

void TestWorkWindow::tagAndFamilyStep()
{
    auto *window = new Window(QStringLiteral("3"));
    QCOMPARE(window->tag(), QStringLiteral("3"));
    QCOMPARE(window->property("tag").toString(), QStringLiteral("3"));
    QCOMPARE(Window(QString()).tag(), QString());

    const auto step = window->familyStep();
    step(QStringLiteral("DV730"));
    QCOMPARE(window->families, QStringList{QStringLiteral("DV730")});
    // The link may run its steps after a window is gone.
    delete window;
    step(QStringLiteral("DV410"));
}

KTV_TEST_MAIN(TestWorkWindow)
#include "tst_workwindow.moc"
