/*
 * Runs the headless record command. parseRecord turns the arguments into RecordOptions, and
 * runRecord then probes the port and builds the drive link. It makes the TrendRecorder the link's
 * poll builder, starts a CsvLog and optionally a FlightRecorder, and spins a Qt event loop. A 50
 * ms timer reads the state left by the signal handler and the connected lambdas (g_stop,
 * lostInARow, answered, status) and decides when to stop and with which exit status. After the
 * loop, a pending alarm is flushed, recording and the log are stopped, and the signal handlers are
 * reset.
 */
#include "TrendConsole.h"

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FlightRecorder.h"
#include "Prompt.h"
#include "QtSerialLine.h"
#include "SerialLine.h"
#include "TrendCsv.h"
#include "TrendLink.h"
#include "TrendRecorder.h"
#include "TrendTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace trend {

namespace {

// Exit statuses seen by the shell: 0 done, 2 usage error, 3 link failure, 4 file refused.
constexpr int kExitDone = 0, kExitUsage = 2, kExitLinkFailure = 3, kExitRefused = 4;
constexpr int kLostInARow = 3;
// Written only by onSignal; the volatile sig_atomic_t type lets the watch timer see the handler's
// write.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    // The handler only sets the flag; the event loop notices it within one 50 ms watch tick.
    g_stop = 1;
}

QString tr2(bool english, const char *en, const char *ja)
{
    return QString::fromUtf8(english ? en : ja);
}

// No one to ask: a lost exchange that is not a routine poll is given up (Cancel); the recorder
// counts the losses.
class RecordPrompt : public Prompt
{
public:
    // Any other button set is answered Ok, whatever default the caller passed.
    Answer message(const QString &, const QString &, Buttons buttons, Icon, Answer) override
    {
        return buttons == Buttons::RetryCancel ? Answer::Cancel : Answer::Ok;
    }
    // Empty strings stand for a cancelled input box or file dialog.
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
};

}  // namespace

bool isRecordCommand(const QStringList &args)
{
    return !args.isEmpty() && args[0] == QLatin1String("record");
}

std::optional<qint64> parseDuration(const QString &text)
{
    // A trailing h, m or s picks the unit, and a bare number means seconds; "1.5h" gives 1.5 ×
    // 3,600,000 = 5,400,000 ms.
    QString t = text.trimmed().toLower();
    double unit = 1000;
    if (t.endsWith(u'h')) {
        unit = 3'600'000;
        t.chop(1);
    } else if (t.endsWith(u'm')) {
        unit = 60'000;
        t.chop(1);
    } else if (t.endsWith(u's')) {
        t.chop(1);
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // !(v > 0) also rejects NaN. The upper limit is one 366-day year in milliseconds, which also
    // keeps the qint64 conversion in range.
    if (!ok || !(v > 0) || v * unit > 366.0 * 24 * 3'600'000)
        return std::nullopt;
    // The fraction of a millisecond is cut off: "2.5s" gives 2500.
    return qint64(v * unit);
}

QString recordHelp(bool english)
{
    return tr2(english,
               "ktv410 record --port N|PATH --values NAME[,NAME...] --out FILE.csv\n"
               "              [--duration D] [--flight-recorder DIR]\n"
               "  Records the named values (speed, torque, peak, feedback, command, deviation,\n"
               "  analog, status flags such as s-on or alarm, I/O signals in1..in10, out1..out6)\n"
               "  to FILE.csv until D (30s, 5m, 2h) has passed or Ctrl+C. With --flight-recorder\n"
               "  every alarm leaves a folder in DIR.\n",
               "ktv410 record --port N|PATH --values 名前[,名前...] --out FILE.csv\n"
               "              [--duration D] [--flight-recorder DIR]\n"
               "  指定した値 (speed, torque, peak, feedback, command, deviation, analog, s-on や\n"
               "  alarm などの状態, 入出力 in1..in10, out1..out6) を D (30s, 5m, 2h) の間または\n"
               "  Ctrl+C まで FILE.csv に記録します。--flight-recorder を付けるとアラームごとに\n"
               "  DIR にフォルダを残します。\n");
}

std::optional<RecordOptions> parseRecord(const QStringList &args, bool english, QString *error)
{
    RecordOptions o;
    bool haveValues = false;
    auto fail = [&](const QString &why) {
        *error = why;
        return std::nullopt;
    };
    // Starts at 1 because args[0] is the "record" word that isRecordCommand checks.
    for (int i = 1; i < args.size(); ++i) {
        QString name = args[i];
        QString value;
        const qsizetype eq = name.indexOf(u'=');
        // A value may follow '=' ("--out=a.csv") or come as the next argument; take() consumes the
        // next argument only in the second form.
        const bool inlineValue = name.startsWith(QLatin1String("--")) && eq > 0;
        if (inlineValue) {
            value = name.mid(eq + 1);
            name = name.left(eq);
        }
        auto take = [&]() -> bool {
            if (inlineValue)
                return true;
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        if (name == QLatin1String("--port") || name == QLatin1String("--values") ||
            name == QLatin1String("--out") || name == QLatin1String("--duration") ||
            name == QLatin1String("--flight-recorder")) {
            // Every known option needs a non-empty value, so "--out=" fails here. A repeated
            // option keeps its last value, except --values, which adds to the list.
            if (!take() || value.isEmpty())
                return fail(tr2(english, "%1 needs a value", "%1 に値が必要です").arg(name));
        } else {
            return fail(tr2(english, "unknown option %1", "不明なオプション %1").arg(args[i]));
        }
        if (name == QLatin1String("--port")) {
            o.port = value;
        } else if (name == QLatin1String("--values")) {
            haveValues = true;
            // Keys are trimmed and matched without regard to case, and duplicates keep their first
            // position: "speed,torque,speed" gives two channels.
            for (const QString &key : value.split(u',', Qt::SkipEmptyParts)) {
                const int ch = channelIndex(key.trimmed());
                if (ch < 0)
                    return fail(tr2(english, "unknown value %1", "不明な値 %1").arg(key));
                if (!o.chans.contains(ch))
                    o.chans.append(ch);
            }
        } else if (name == QLatin1String("--out")) {
            o.out = value;
        } else if (name == QLatin1String("--duration")) {
            o.durationMs = parseDuration(value);
            if (!o.durationMs)
                return fail(
                    tr2(english, "not a duration: %1", "時間ではありません: %1").arg(value));
        } else {
            o.flightFolder = value;
        }
    }
    if (o.port.isEmpty())
        return fail(tr2(english, "--port is needed", "--port が必要です"));
    // A --values that names nothing also fails here, since "--values=,," passes take() but leaves
    // chans empty.
    if (!haveValues || o.chans.isEmpty())
        return fail(tr2(english, "--values is needed", "--values が必要です"));
    if (o.out.isEmpty())
        return fail(tr2(english, "--out is needed", "--out が必要です"));
    return o;
}

int runRecord(const QStringList &args)
{
    // Any LANG that does not start with "ja", including an unset one, selects English.
    const bool english = !qEnvironmentVariable("LANG").startsWith(QLatin1String("ja"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // --help anywhere is checked before parsing, so even invalid arguments print the help and exit
    // with status 0.
    if (args.contains(QLatin1String("--help"))) {
        out << recordHelp(english);
        return kExitDone;
    }
    QString error;
    const std::optional<RecordOptions> o = parseRecord(args, english, &error);
    if (!o) {
        err << "ktv410: " << error << '\n' << recordHelp(english);
        return kExitUsage;
    }

    AppGlobals g;
    g.LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
    QtSerialLine line;
    RecordPrompt prompt;
    DriveLink link(g, line, prompt);
    link.setPortFromText(o->port);
    // A value starting with '/' is used as a device path; otherwise the port number that DriveLink
    // took from the text is turned into a device by portDevice.
    const QString device = o->port.startsWith(u'/') ? o->port : portDevice(link.portNumber());
    switch (line.open(device)) {
        // The open is only a probe, so a busy or missing port fails early with status 3; the line
        // is closed again at once.
        case SerialLine::OpenResult::Ok:
            line.close();
            break;
        case SerialLine::OpenResult::InUse:
            err << tr2(english, "ktv410: port %1 is in use\n", "ktv410: ポート %1 は使用中です\n")
                       .arg(o->port);
            return kExitLinkFailure;
        default:
            err << tr2(english, "ktv410: cannot open port %1\n", "ktv410: ポート %1 を開けません\n")
                       .arg(o->port);
            return kExitLinkFailure;
    }

    TrendStore store;
    TrendRecorder recorder(store);
    TrendLink trendLink(link, recorder);
    // No window here: its turns are the recorder's too (S, values, S, values, ...).
    link.setActiveTagSource([] { return QStringLiteral("record"); });
    link.setPollBuilder(QStringLiteral("record"), [&recorder] { return recorder.nextTurn(); });
    // I/O answers are wanted only when a chosen channel reads them.
    bool io = false;
    for (int ch : o->chans)
        io = io || channels().at(ch).source == Source::Io;
    recorder.setIoWanted(io);

    FlightRecorder flight(recorder);
    flight.setEnglish(english);
    // With a folder, the saved flight settings are loaded and only switched on and redirected;
    // without one, the flight recorder is switched off but still gets the channels.
    if (!o->flightFolder.isEmpty()) {
        FlightSettings s = FlightSettings::load();
        s.on = true;
        s.folder = o->flightFolder;
        flight.setSettings(s);
    } else {
        FlightSettings s;
        s.on = false;
        flight.setSettings(s);
    }
    flight.setShownChannels(o->chans);
    QObject::connect(&flight, &FlightRecorder::saved, &flight, [&](const QString &folder) {
        out << folder << '\n' << Qt::flush;
    });
    QObject::connect(&flight, &FlightRecorder::failed, &flight, [&](const QString &why) {
        err << trendText(TrendText::FlightFailed, english).arg(why) << '\n' << Qt::flush;
    });

    int lostInARow = 0;
    bool answered = false;
    // lostInARow counts consecutive lost exchanges; any answer the recorder takes resets it and
    // marks that the drive has answered at least once.
    QObject::connect(&link, &DriveLink::exchangeLost, &link, [&] { ++lostInARow; });
    QObject::connect(&recorder, &TrendRecorder::answerTaken, &recorder, [&] {
        lostInARow = 0;
        answered = true;
    });
    int status = kExitDone;
    QString failure;
    // A failed log write does not stop at once: the watch timer sees status 4 on its next tick and
    // quits.
    QObject::connect(&recorder, &TrendRecorder::logFailed, &recorder,
                     [&](const QString &path, const QString &why) {
                         status = kExitRefused;
                         failure = trendText(TrendText::LogFailed, english).arg(path, why);
                     });

    // The same start time feeds the recorder, the log, the duration check and the 5 s first-answer
    // timeout.
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    recorder.setRecording(true, start);
    if (!recorder.startLog(std::make_unique<CsvLog>(o->out, o->chans, english), start, &error)) {
        err << "ktv410: " << trendText(TrendText::SaveFailed, english).arg(o->out, error) << '\n';
        return kExitRefused;
    }
    g_stop = 0;
    // The handlers are set only once the log is open, so earlier returns keep the default Ctrl+C
    // behaviour; they are reset to the defaults before returning.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    QEventLoop loop;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A normal stop is checked first: a refused log, a signal or an elapsed duration quits
        // with the current status. With "--duration 30s", the loop quits on the first tick at or
        // after 30000 ms.
        if (status != kExitDone || g_stop || (o->durationMs && now - start >= *o->durationMs)) {
            loop.quit();
        } else if (lostInARow >= kLostInARow || (!answered && now - start > 5000)) {
            status = kExitLinkFailure;
            failure = tr2(english, "ktv410: the drive does not answer on %1",
                          "ktv410: %1 のドライブが応答しません")
                          .arg(o->port);
            loop.quit();
        }
    });
    watch.start();
    link.startTicking();
    link.CommStart();
    loop.exec();
    link.stopTicking();
    const qint64 end = QDateTime::currentMSecsSinceEpoch();
    // An alarm still in its post-time is written with what there is.
    if (flight.pending()) {
        FlightSettings s = flight.settings();
        s.postSeconds = 0;
        flight.setSettings(s);
        flight.tick(end);
    }
    // The flight folder is written before recording and the log stop, so the folder still sees
    // recording on.
    recorder.setRecording(false, end);
    recorder.stopLog();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (!failure.isEmpty())
        err << failure << '\n';
    return status;
}

}  // namespace trend
