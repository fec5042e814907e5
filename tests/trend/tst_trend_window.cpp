// The recorder's window and drawing: the time axis under mouse and keys, traces that stay open
// where an answer was lost, and exports through the prompt.
#include "ScriptedPrompt.h"
#include "TestMain.h"
#include "TrendCsv.h"
#include "TrendPlot.h"
#include "TrendRecorder.h"
#include "TrendWindow.h"

#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

using namespace trend;

namespace {

constexpr qint64 kT0 = 1'800'000'000'000;

// The columns of a lane that hold a pixel of the trace colour.
QList<int> tracedColumns(const QImage &image, QRgb colour, int top, int bottom)
{
    QList<int> xs;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = top; y < bottom; ++y) {
            if (image.pixel(x, y) == colour) {
                xs << x;
                break;
            }
        }
    }
    return xs;
}

}  // namespace

class TestTrendWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void timeAxis_data();
    void timeAxis();
    void gapLeavesTheTraceOpen();
    void windowExportsAndKeys();
};

void TestTrendWindow::timeAxis_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<bool>("live");
    QTest::addColumn<qint64>("right");
    // Newest sample at 100 s; the view starts live over 60 s.
    QTest::newRow("zoom in live keeps the right edge")
        << "zoom 0.5 at 90" << 30'000ll << true << 100'000ll;
    QTest::newRow("zoom below 10 s stops at 10 s")
        << "zoom 0.01 at 90" << 10'000ll << true << 100'000ll;
    QTest::newRow("zoom beyond 24 h stops at 24 h")
        << "zoom 10000 at 90" << 86'400'000ll << true << 100'000ll;
    QTest::newRow("scroll back pauses") << "scroll -20" << 60'000ll << false << 80'000ll;
    QTest::newRow("scroll past the newest goes live")
        << "scroll -20;scroll 30" << 60'000ll << true << 100'000ll;
    // Paused with the right edge at 80 s: the anchor at 50 s keeps its place on screen.
    QTest::newRow("zoom paused keeps the anchor")
        << "scroll -20;zoom 0.5 at 50" << 30'000ll << false << 65'000ll;
}

void TestTrendWindow::timeAxis()
{
    QFETCH(QString, action);
    QFETCH(qint64, span);
    QFETCH(bool, live);
    QFETCH(qint64, right);
    TrendView v;
    const qint64 newest = 100'000;
    for (const QString &a : action.split(u';')) {
        const QStringList w = a.split(u' ');
        if (w[0] == QLatin1String("zoom"))
            v.zoom(w[1].toDouble(), w[3].toLongLong() * 1000, newest);
        else
            v.scroll(w[1].toLongLong() * 1000, newest);
    }
    QCOMPARE(v.span, span);
    QCOMPARE(v.live, live);
    QCOMPARE(v.right(newest), right);
}

// A lost answer in the middle of a steady value: the columns around it carry the trace, the
// gap's own columns do not, and nothing bridges it.
void TestTrendWindow::gapLeavesTheTraceOpen()
{
    TrendStore store(1);
    QList<qint32> vv(19, 0);
    for (int i = 0; i < 200; ++i) {
        vv[8] = i % 2 ? 100 : 0;
        if (i >= 90 && i < 110) {
            if (i == 90)
                store.addGap(Source::Values, kT0 + i * 100);
            continue;
        }
        store.addValues(kT0 + i * 100, vv);
    }
    TrendPicture pic;
    pic.chans = {channelIndex(QStringLiteral("speed"))};
    pic.t0 = kT0;
    pic.t1 = kT0 + 20'000;
    const QImage image = trendImage(store, pic, {1196, 300});
    // The plot starts at 190 px and is 1000 px wide (6 px margin): 20 ms a column.
    const QList<int> xs = tracedColumns(image, QColor(0x1f, 0x77, 0xb4).rgb(), 25, 270);
    QVERIFY(!xs.isEmpty());
    auto colOf = [](qint64 ms) { return 190 + int(ms / 20); };
    QVERIFY(xs.contains(colOf(8'900)));   // the last sample before
    QVERIFY(xs.contains(colOf(11'000)));  // the first after
    for (int x = colOf(9'000) + 1; x < colOf(11'000); ++x)
        QVERIFY2(!xs.contains(x), qPrintable(QStringLiteral("column %1 drawn").arg(x)));
    // Between two samples before the gap, the trace is joined.
    for (int x = colOf(1'000); x <= colOf(1'100); ++x)
        QVERIFY(xs.contains(x));
}

void TestTrendWindow::windowExportsAndKeys()
{
    QTemporaryDir dir;
    TrendStore store(1);
    TrendRecorder recorder(store);
    ScriptedPrompt prompt;
    TrendWindow w(recorder, prompt);
    w.applyCaptions(false);
    QCOMPARE(w.windowTitle(), QStringLiteral("トレンド記録"));
    w.setShownChannels(
        {channelIndex(QStringLiteral("speed")), channelIndex(QStringLiteral("in1"))});
    QVERIFY(recorder.ioWanted());  // an I/O channel shown: its word is asked for
    recorder.setRecording(true, kT0);
    QList<qint32> vv(19, 0);
    for (int i = 0; i < 100; ++i) {
        vv[8] = i;
        recorder.takeAnswer("VV", vv, kT0 + i * 100);
        recorder.takeAnswer("IO", {i % 2 ? 0 : -1}, kT0 + i * 100 + 50);
    }
    w.resize(900, 500);
    w.show();

    // The shown span: only its samples, only the shown channels.
    w.view().setSpan(10'000);
    QTest::keyClick(w.plot(), Qt::Key_Left);  // back a tenth of the span: paused
    QVERIFY(!w.view().live);
    const QString shown = dir.filePath(QStringLiteral("shown.csv"));
    prompt.answerText(shown);
    QVERIFY(w.exportCsv(true));
    QFile f(shown);
    QVERIFY(f.open(QIODevice::ReadOnly));
    TrendStore back(1);
    QList<int> chans;
    QString error;
    QVERIFY2(readCsv(f.readAll(), back, &chans, &error), qPrintable(error));
    QCOMPARE(chans, w.shownChannels());
    QVERIFY(back.lastTime() < store.lastTime() - 500);
    QCOMPARE(back.series(Source::Io).size() > 0, true);

    const QString png = dir.filePath(QStringLiteral("trend.png"));
    prompt.answerText(png);
    QVERIFY(w.exportPng());
    QImage picture;
    QVERIFY(picture.load(png));
    QVERIFY(picture.width() >= 800);

    // A folder where the file should go: a message, nothing replaced.
    prompt.answerText(dir.path());
    prompt.answer(Prompt::Answer::Ok);
    QVERIFY(!w.exportCsv(false));
    QCOMPARE(prompt.shown.last().title, QStringLiteral("トレンド記録"));
    QVERIFY(prompt.shown.last().text.startsWith(dir.path()));

    // Cursors: a click sets A, a right click B; Escape clears both; End goes live again.
    const QPoint a(400, 100), b(600, 100);
    QTest::mouseClick(w.plot(), Qt::LeftButton, {}, a);
    QTest::mouseClick(w.plot(), Qt::RightButton, {}, b);
    QVERIFY(w.view().cursorA && w.view().cursorB);
    QVERIFY(*w.view().cursorB > *w.view().cursorA);
    QTest::keyClick(w.plot(), Qt::Key_Escape);
    QVERIFY(!w.view().cursorA && !w.view().cursorB);
    QTest::keyClick(w.plot(), Qt::Key_End);
    QVERIFY(w.view().live);
    QCOMPARE(prompt.pending(), 0);
}

KTV_TEST_MAIN(TestTrendWindow)
#include "tst_trend_window.moc"
