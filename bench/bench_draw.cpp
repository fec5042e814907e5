// Drawing and waveform-file figures: a full redraw of the three plots with both passes, the same
// with cursors, a reference and its band, and a CSV save and load of a record. Prints microseconds
// per operation; run under callgrind for instruction counts (bench/run.sh does both).
#include "AppGlobals.h"
#include "DriveLink.h"
#include "HMon.h"
#include "SerialLine.h"
#include "WaveFile.h"
#include "WaveRecord.h"
#include "WaveWidgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWindow>
#include <cmath>
#include <cstdio>

namespace {

class NoLine : public SerialLine
{
public:
    OpenResult open(const QString &) override { return OpenResult::Ok; }
    void close() override {}
    bool isOpen() const override { return false; }
    QString settings() const override { return QStringLiteral("9600,N,8,1"); }
    QString setSettings(const QString &) override { return {}; }
    void write(const QByteArray &) override {}
    QByteArray readPending() override { return {}; }
};

class NoPrompt : public Prompt
{
public:
    Answer message(const QString &, const QString &, Buttons, Icon, Answer) override
    {
        return Answer::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
};

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(int *count) : m_count(count) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++*m_count;
        return false;
    }

private:
    int *m_count;
};

void fillRecord(wave::CaptureRecord &g)
{
    for (int set = 1; set <= 2; ++set)
        for (int k = 0; k < wave::kSamples; ++k) {
            const double phase = k / 128.0 * 6.28318 * (set == 1 ? 2 : 3);
            g.WaveValues[set][k][0] = static_cast<qint16>(2500 * std::sin(phase));
            g.WaveValues[set][k][1] = static_cast<qint16>(300 * std::cos(phase));
            g.WaveStatus[set][k] = (k / 16) % 2 ? 4096 : 0;
        }
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    // "redraw", "measure" or "csv" runs only that part (for instruction counts); default both.
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();

    AppGlobals g;
    g.LanguageMode = QStringLiteral("English");
    NoLine line;
    NoPrompt prompt;
    DriveLink link(g, line, prompt);
    wave::CaptureRecord record;
    HMon hmon(g, record, link, prompt);
    hmon.applyCaptions(true);
    hmon.show();
    // Paint only reaches a window the platform has exposed.
    QElapsedTimer wait;
    wait.start();
    while (!(hmon.windowHandle() && hmon.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    fillRecord(record);
    int paints = 0;
    PaintCounter counter(&paints);
    for (PlotPicture *p : hmon.Picture1)
        p->installEventFilter(&counter);

    auto redraw = [&] {
        hmon.DrawTrace(0);
        hmon.DrawTrace(1);
        hmon.DrawStatus();
        for (PlotPicture *p : hmon.Picture1)
            p->repaint();
    };
    redraw();  // warm-up: fonts, backing store
    QElapsedTimer t;
    double redrawUs = 0;
    if (only.isEmpty() || only == "redraw") {
        paints = 0;
        t.start();
        for (int i = 0; i < rounds; ++i)
            redraw();
        redrawUs = t.nsecsElapsed() / 1000.0 / rounds;
        if (paints < 3 * rounds) {
            std::fprintf(stderr, "plots were not painted (%d paints)\n", paints);
            return 1;
        }
    }

    // The same with both cursors, a reference (the previous record, shifted by its trigger)
    // and a tolerance band.
    double measureUs = 0;
    if (only.isEmpty() || only == "measure") {
        wave::WaveImage reference = wave::buildImage(g, record, {});
        reference[wave::kWordTriggerPosition] = 12;
        hmon.setCursorsOn(true);
        hmon.setCursor(1, 90);
        hmon.setReference(reference, QStringLiteral("bench"));
        hmon.setBandPercent(5);
        redraw();
        paints = 0;
        t.restart();
        for (int i = 0; i < rounds; ++i)
            redraw();
        measureUs = t.nsecsElapsed() / 1000.0 / rounds;
        if (paints < 3 * rounds) {
            std::fprintf(stderr, "plots were not painted (%d paints)\n", paints);
            return 1;
        }
    }

    const wave::WaveImage image = wave::buildImage(g, record, {});
    t.restart();
    qsizetype bytes = 0;
    for (int i = 0; i < (only.isEmpty() || only == "csv" ? rounds : 0); ++i) {
        const QByteArray csv = wave::imageToCsv(image, g.SpeedFullScale, g.TorqueFullScale);
        wave::WaveImage back{};
        wave::imageFromCsv(csv, g.SpeedFullScale, g.TorqueFullScale, &back);
        bytes = csv.size();
    }
    const double csvUs = t.nsecsElapsed() / 1000.0 / rounds;
    // KTV_BENCH_GRAB=file.png saves what was drawn, to look at it.
    if (const QByteArray grab = qgetenv("KTV_BENCH_GRAB"); !grab.isEmpty())
        hmon.grab().save(QString::fromLocal8Bit(grab));
    std::printf("redraw_us %.1f\nredraw_measure_us %.1f\ncsv_save_load_us %.1f\ncsv_bytes %lld\n",
                redrawUs, measureUs, csvUs, static_cast<long long>(bytes));
    return 0;
}
