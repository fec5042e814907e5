// Drawing and waveform-file figures: a full redraw of the three plots with both passes, and a
// CSV save and load of a record. Prints microseconds per operation; run under callgrind for
// instruction counts (bench/run.sh does both).
#include "AppGlobals.h"
#include "DriveLink.h"
#include "HMon.h"
#include "SerialLine.h"
#include "WaveRecord.h"
#include "WaveWidgets.h"

#include <QApplication>
#include <QElapsedTimer>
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

void fillRecord(AppGlobals &g)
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

    AppGlobals g;
    g.LanguageMode = QStringLiteral("English");
    NoLine line;
    NoPrompt prompt;
    DriveLink link(g, line, prompt);
    HMon hmon(g, link, prompt);
    hmon.applyCaptions(true);
    hmon.show();
    fillRecord(g);

    auto redraw = [&] {
        hmon.DrawTrace(0);
        hmon.DrawTrace(1);
        hmon.DrawStatus();
        for (PlotPicture *p : hmon.Picture1)
            p->repaint();
    };
    redraw();  // warm-up: fonts, backing store
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i)
        redraw();
    const double redrawUs = t.nsecsElapsed() / 1000.0 / rounds;

    const wave::WaveImage image = wave::buildImage(g, {});
    t.restart();
    qsizetype bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        const QByteArray csv = wave::imageToCsv(image, g.SpeedFullScale, g.TorqueFullScale);
        wave::WaveImage back{};
        wave::imageFromCsv(csv, g.SpeedFullScale, g.TorqueFullScale, &back);
        bytes = csv.size();
    }
    const double csvUs = t.nsecsElapsed() / 1000.0 / rounds;
    std::printf("redraw_us %.1f\ncsv_save_load_us %.1f\ncsv_bytes %lld\n", redrawUs, csvUs,
                static_cast<long long>(bytes));
    return 0;
}
