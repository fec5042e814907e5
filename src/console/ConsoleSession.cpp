#include "ConsoleSession.h"

#include "StatusDecode.h"

#include "AppGlobals.h"
#include "ConsoleMain.h"
#include "ConsoleTexts.h"
#include "DriveLink.h"
#include "EditorAccess.h"
#include "FileIo.h"
#include "ParamCheck.h"
#include "ParamFile.h"
#include "ParamTable.h"
#include "ParamTransfer.h"
#include "ParamWorkTexts.h"
#include "Prompt.h"
#include "QtSerialLine.h"
#include "Requests.h"
#include "ServiceSnapshot.h"
#include "SettingsFile.h"
#include "StatusHandler.h"
#include "Texts.h"
#include "ViewsLogic.h"
#include "WaveCapture.h"
#include "WaveFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <cstdio>

namespace console {

using T = TextId;

namespace {

constexpr quint32 kEepromBusyBit = 1u << 29;
constexpr int kMotorTypeParam = 65;

// A message text as one line: its carriage returns become ": ".
QString oneLine(const QString &text)
{
    return text.split(QChar(13), Qt::SkipEmptyParts).join(QStringLiteral(": "));
}

}  // namespace

// Answers what the windows would ask the user. Every message is kept, so a step can tell what
// went wrong in the words the windows would have used.
class ConsolePrompt : public Prompt
{
public:
    std::function<bool()> giveUp;  // Cancel the link-failure message instead of Retry
    bool acceptMotorType = false;
    QStringList messages;
    QStringList openAnswers;  // file dialogs, in turn; then a cancel
    QString saveAnswer;
    int saveFilterEntry = 1;

    Answer message(const QString &text, const QString &, Buttons buttons, Icon, Answer) override
    {
        messages << text;
        switch (buttons) {
            case Buttons::RetryCancel:
                return giveUp && giveUp() ? Answer::Cancel : Answer::Retry;
            case Buttons::YesNo:
                return acceptMotorType ? Answer::Yes : Answer::No;
            case Buttons::OkCancel:
            case Buttons::Ok:
                return Answer::Ok;
        }
        return Answer::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &) override
    {
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(const QString &, const QString &) override
    {
        m_filterEntry = saveFilterEntry;
        return std::exchange(saveAnswer, {});
    }
};

ConsoleSession::ConsoleSession(AppGlobals &g, SerialLine &line, QTextStream &out, QTextStream &err,
                               Progress &progress, bool english)
    : m_g(g),
      m_line(line),
      m_prompt(std::make_unique<ConsolePrompt>()),
      m_out(out),
      m_err(err),
      m_progress(progress),
      m_english(english),
      m_boxes(params::kParamCount + 1)
{
    m_g.LanguageMode = english ? QStringLiteral("English") : QStringLiteral("Japanese");
    m_prompt->giveUp = [this] { return m_failed; };
    m_link = std::make_unique<DriveLink>(m_g, m_line, *m_prompt);
    m_statusHandler = std::make_unique<StatusHandler>(m_g, *m_link);
    m_link->setHandler(QStringLiteral("S"), [this](const DriveAnswer &a) {
        m_statusHandler->OnStatus(a);
        m_drive.statusWord = m_g.StatusWord;
        m_drive.modelRaw = decodeStatus(a).modelRaw;
        m_drive.torqueFullScale = m_g.TorqueFullScale;
        m_drive.speedFullScale = m_g.SpeedFullScale;
        ++m_statusAnswers;
    });
    QObject::connect(m_link.get(), &DriveLink::softwareInfo, this,
                     [this](const QString &version, const QString &family) {
                         m_drive.driveVersion = version;
                         m_drive.family = family;
                     });

    // The in-memory editor: its boxes, tags by the drive's family, buttons always usable.
    ParamEditorAccess editor;
    editor.boxText = [this](int n) { return m_boxes.value(n); };
    editor.setBoxText = [this](int n, const QString &t) {
        if (n >= 0 && n < m_boxes.size())
            m_boxes[n] = t;
    };
    editor.boxTag = [this](int n) { return params::tag(params::familyOf(m_g.DriveFamily), n); };
    editor.setReadEnabled = [](bool) {};
    editor.setWriteEnabled = [](bool) {};
    m_transfer = std::make_unique<ParamTransfer>(m_g, *m_link, *m_prompt, editor);
    m_link->setHandler(QStringLiteral("R"), [this](const DriveAnswer &a) {
        m_transfer->OnReadData(a);
        if (m_transfer->state() == ParamTransfer::State::Reading)
            m_progress.show(textFor(T::ProgressReading, m_english).arg(2).arg(2));
    });
    m_link->setHandler(QStringLiteral("W"), [this](const DriveAnswer &) {
        const int block = m_g.PrmBlock;
        m_transfer->OnWriteAck();
        if (m_g.EepWriteState == 2 &&
            m_link->answeredCommand().startsWith("W;0" + QByteArray::number(block)))
            ++m_writeAcks;
    });

    // The session's own requests and their answers.
    m_link->addRequestSource([this] {
        if (!m_request.isEmpty())
            m_asked = m_request;
        return std::exchange(m_request, {});
    });
    for (const char *kind : {"ALM", "IO", "MALARM", "HCL", "MHCL"}) {
        m_link->setHandler(QLatin1String(kind), [this](const DriveAnswer &a) {
            if (!m_asked.isEmpty() && m_link->answeredCommand() == m_asked) {
                m_answered = true;
                m_answer = a;
            }
        });
    }

    // The waveform monitor's poll and answers, while a capture runs.
    m_link->setActiveTagSource([this] { return m_activeTag; });
    m_link->setPollBuilder(QStringLiteral("3"), [this] {
        return ReqT(m_g, m_wave.edge, m_wave.trigger, m_wave.statusSel);
    });
    m_link->setHandler(QStringLiteral("T"), [this](const DriveAnswer &a) {
        const wave::BlockResult r = wave::storeWaveBlock(m_g, a);
        if (r.block > 0 && !r.complete)
            m_progress.show(textFor(T::ProgressWaveBlock, m_english).arg(r.block));
    });

    // Lost answers: a few in a row are a link failure.
    QObject::connect(m_link.get(), &DriveLink::exchangeLost, this, [this] {
        if (++m_lostInRow >= kMaxLost)
            fail(kExitLinkFailure, textFor(T::FailNoAnswer, m_english).arg(portLabel()));
    });
    QObject::connect(m_link.get(), &DriveLink::frameReceived, this, [this] { m_lostInRow = 0; });
}

ConsoleSession::~ConsoleSession()
{
    m_progress.finish();
    if (m_link)
        m_link->stopTicking();
}

bool ConsoleSession::fail(int status, const QString &line)
{
    if (!m_failed) {
        m_progress.finish();
        m_err << QStringLiteral("ktv410: ") << line << '\n';
        m_err.flush();
        m_exit = status;
        m_failed = true;
    }
    return false;
}

bool ConsoleSession::waitFor(const std::function<bool()> &done)
{
    while (!m_failed && !done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !m_failed;
}

// --- link steps --------------------------------------------------------------------------------

bool ConsoleSession::connect(const QString &port)
{
    m_port = port;
    m_link->setPortFromText(port);
    // Opened once here to tell the failures apart; the link then opens it as at start-up.
    const QString device = port.startsWith(u'/') ? port : portDevice(m_link->portNumber());
    switch (m_line.open(device)) {
        case SerialLine::OpenResult::Ok:
            m_line.close();
            break;
        case SerialLine::OpenResult::InUse:
            return fail(kExitLinkFailure, textFor(T::FailPortInUse, m_english).arg(port));
        case SerialLine::OpenResult::NoSuchPort:
            return fail(kExitLinkFailure, textFor(T::FailNoSuchPort, m_english).arg(port));
        case SerialLine::OpenResult::OtherError:
            return fail(kExitLinkFailure, textFor(T::FailPortOpen, m_english).arg(port));
    }
    m_link->startTicking();
    const quint64 before = m_statusAnswers;
    m_link->CommStart();
    if (!m_line.isOpen())
        return fail(kExitLinkFailure, textFor(T::FailPortOpen, m_english).arg(port));
    return waitFor([&] { return m_statusAnswers > before && m_g.FamilyKnown == 1; });
}

bool ConsoleSession::readStatus()
{
    const quint64 before = m_statusAnswers;
    m_link->sendWhenFree();
    return waitFor([&] { return m_statusAnswers > before; });
}

bool ConsoleSession::ask(const QByteArray &command)
{
    m_request = command;
    m_asked.clear();
    m_answered = false;
    m_link->sendWhenFree();
    const bool ok = waitFor([&] { return m_answered; });
    m_asked.clear();
    return ok;
}

bool ConsoleSession::readAlarms()
{
    if (!ask(ReqALM()))
        return false;
    const int fields = m_answer.fieldCount;
    m_drive.alarmWord = fields >= 1 ? m_answer.value(0) : 0;
    m_drive.alarmHistory.clear();
    for (int j = 0; j < views::kHistoryLines && j + 1 < fields; ++j)
        m_drive.alarmHistory << m_answer.value(j + 1);
    return true;
}

bool ConsoleSession::readMaintenanceAlarms()
{
    if (!ask(ReqMALARM()))
        return false;
    const int fields = m_answer.fieldCount;
    m_drive.maintenanceHistory.clear();
    for (int j = 0; j < views::kMaintenanceLines && j + 1 < fields; ++j)
        m_drive.maintenanceHistory << m_answer.value(j + 1);
    return true;
}

bool ConsoleSession::readIo()
{
    if (!ask(ReqIO()))
        return false;
    if (m_answer.fieldCount >= 1)
        m_drive.ioWord = static_cast<quint32>(m_answer.value(0));
    return true;
}

bool ConsoleSession::readDrive()
{
    if (!readStatus() || !readAlarms() || !readIo())
        return false;
    return !m_g.isDV730() || readMaintenanceAlarms();
}

bool ConsoleSession::sendCommand(const QByteArray &word)
{
    if (!ask(word))
        return false;
    if (m_answer.fieldCount < 1 || m_answer.value(0) != 0)
        return fail(kExitRefused,
                    textFor(T::FailDriveRefused, m_english).arg(QString::fromLatin1(word)));
    return true;
}

bool ConsoleSession::readParams(params::ParamSet *set)
{
    for (QString &b : m_boxes)
        b = QString();
    m_prompt->messages.clear();
    m_progress.show(textFor(T::ProgressReading, m_english).arg(1).arg(2));
    m_transfer->StartRead();
    m_link->sendWhenFree();
    if (!waitFor([&] { return m_transfer->state() == ParamTransfer::State::Idle; }))
        return false;
    m_progress.finish();
    if (!m_prompt->messages.isEmpty())  // an incomplete block
        return fail(kExitLinkFailure, oneLine(m_prompt->messages.constLast()));
    const int count = params::setCount(m_g.DriveFamily);
    for (int n = 0; n < count; ++n)
        if (m_boxes[n].isNull())
            return fail(kExitLinkFailure, textFor(T::FailNoAnswer, m_english).arg(m_port));
    *set = params::deliveredSet(m_g.DriveFamily, m_boxes);
    return true;
}

bool ConsoleSession::writeParams(const params::ParamSet &set, bool acceptMotorType)
{
    for (int n = 0; n < m_boxes.size(); ++n)
        m_boxes[n] = set.texts.value(n, QStringLiteral("0"));
    m_prompt->messages.clear();
    m_prompt->acceptMotorType = acceptMotorType;
    m_writeAcks = 0;
    const int blocks = m_g.MaintenanceMode ? 2 : 1;
    m_progress.show(textFor(T::ProgressWriting, m_english).arg(1).arg(blocks));
    m_transfer->StartWrite();
    if (m_transfer->state() == ParamTransfer::State::Idle)  // refused before anything was sent
        return fail(kExitRefused, oneLine(m_prompt->messages.value(0)));
    m_link->sendWhenFree();
    if (!waitFor([&] { return m_transfer->state() == ParamTransfer::State::Idle; }))
        return false;
    if (m_writeAcks < blocks)
        return fail(kExitLinkFailure, textFor(T::FailNoAnswer, m_english).arg(m_port));
    // The drive has stored the values once a status answer after the acknowledgement shows the
    // busy bit clear.
    m_progress.show(textFor(T::ProgressEeprom, m_english));
    const quint64 ackedAt = m_statusAnswers;
    const bool stored = waitFor(
        [&] { return m_statusAnswers > ackedAt && (m_g.StatusWord & kEepromBusyBit) == 0; });
    m_progress.finish();
    return stored;
}

bool ConsoleSession::capture(const CaptureSettings &settings)
{
    m_wave = settings;
    m_g.DialPosition[2] = static_cast<qint16>(settings.timeBase);
    m_g.TriggerPosition = static_cast<qint16>(settings.position);
    m_g.SamplingRunFlag = 1;
    m_activeTag = QStringLiteral("3");
    m_progress.show(textFor(T::ProgressTrigger, m_english));
    const QDeadlineTimer deadline(qint64(settings.timeoutSeconds * 1000));
    m_link->sendWhenFree();
    const bool ended = waitFor([&] { return m_g.SamplingRunFlag == 0 || deadline.hasExpired(); });
    m_activeTag.clear();
    m_progress.finish();
    if (!ended)
        return false;
    if (m_g.SamplingRunFlag != 0) {
        m_g.SamplingRunFlag = 0;
        return fail(
            kExitLinkFailure,
            textFor(T::FailNoTrigger, m_english).arg(QString::number(settings.timeoutSeconds)));
    }
    return true;
}

// --- files ---------------------------------------------------------------------------------------

bool ConsoleSession::loadParamFile(const QString &path, params::ParamSet *set, bool checked)
{
    QStringList texts(params::kParamCount + 1);
    m_prompt->messages.clear();
    m_prompt->openAnswers = {path};
    const params::EditorAccess load{
        m_g,
        *m_prompt,
        [&texts](int n) { return texts.value(n); },
        [&texts](int n, const QString &t) { texts[n] = t; },
        [this](int n) { return params::tag(params::familyOf(m_g.DriveFamily), n); },
        {}};
    params::ParamSet loaded;
    const auto outcome = params::fileSet(load, {}, {}, &loaded);
    if (outcome != params::FileOutcome::Loaded) {
        if (outcome == params::FileOutcome::Unreadable)
            return fail(kExitRefused, oneLine(m_prompt->messages.constLast()));
        return fail(kExitRefused,
                    textFor(T::FailNotParamFile, m_english).arg(path, m_g.DriveFamily));
    }
    if (!checked) {
        *set = loaded;
        return true;
    }
    // Every value through the entry checks, as if typed into its box.
    QStringList boxes(params::kParamCount + 1, QStringLiteral("0"));
    const params::EditorAccess editor{m_g,
                                      *m_prompt,
                                      [&boxes](int n) { return boxes.value(n); },
                                      [&boxes](int n, const QString &t) { boxes[n] = t; },
                                      load.boxTag,
                                      {}};
    QList<int> all;
    for (int n = 0; n < params::setCount(m_g.DriveFamily); ++n)
        all << n;
    for (const params::CopyResult &r : params::copyToEditor(editor, loaded, all)) {
        if (!r.accepted)
            return fail(kExitRefused,
                        textFor(T::FailValueRefused, m_english)
                            .arg(QStringLiteral("%1").arg(r.number, 2, 10, QChar(u'0')),
                                 params::paramName(m_g.DriveFamily, m_english, r.number,
                                                   m_g.MaintenanceMode),
                                 r.reason));
    }
    *set = params::deliveredSet(m_g.DriveFamily, boxes);
    return true;
}

bool ConsoleSession::saveParamFile(const QString &path, const params::ParamSet &set)
{
    QString why;
    if (!fileio::writeAtomically(path, paramFileBytes(set), &why))
        return fail(kExitRefused, textFor(T::WriteFailed, m_english).arg(path, why));
    return true;
}

bool ConsoleSession::saveCapture(const QString &path, const CaptureSettings &settings)
{
    m_prompt->messages.clear();
    m_prompt->saveAnswer = path;
    m_prompt->saveFilterEntry = settings.csv ? 2 : 1;
    if (!wave::saveRecordFile(
            m_g, *m_prompt, {}, {},
            wave::ListIndices{settings.trigger, settings.edge, settings.statusSel}))
        return fail(kExitRefused, oneLine(m_prompt->messages.value(0)));
    return true;
}

// --- commands ------------------------------------------------------------------------------------

int ConsoleSession::run(const Options &o)
{
    // The editor's mode: block 1 is read everywhere but written only in maintenance mode.
    m_g.MaintenanceMode =
        readSettingsFile(QStringLiteral("suse_r.dat"), maintenance_key::storedDigest()).maintenance;
    switch (o.command) {
        case Command::Status:
            return status(o);
        case Command::Backup:
            return backup(o);
        case Command::Restore:
            return restore(o);
        case Command::Compare:
            return compare(o);
        case Command::Capture:
            return captureCmd(o);
        case Command::Alarms:
            return alarms(o);
        case Command::Snapshot:
            return snapshot(o);
        case Command::Help:
            break;
    }
    return kExitUsage;
}

int ConsoleSession::status(const Options &o)
{
    if (!connect(o.port) || !readDrive())
        return m_exit;
    m_drive.programVersion = QCoreApplication::applicationVersion();
    if (o.json)
        m_out << QString::fromUtf8(statusJson(m_drive, m_english));
    else
        m_out << statusText(m_drive, m_english) << '\n' << ioText(m_drive, m_english);
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::backup(const Options &o)
{
    params::ParamSet set;
    if (!connect(o.port) || !readParams(&set) || !saveParamFile(o.path, set))
        return m_exit;
    m_out << textFor(T::BackupDone, m_english).arg(o.path).arg(set.texts.size()) << '\n';
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::restore(const Options &o)
{
    params::ParamSet file;
    params::ParamSet drive;
    if (!connect(o.port) || !loadParamFile(o.path, &file, true) || !readParams(&drive))
        return m_exit;
    // Outside maintenance mode the editor writes parameters 0..49 only.
    const int written = m_g.MaintenanceMode ? params::setCount(m_g.DriveFamily) : 50;
    QList<params::CompareRow> change, kept;
    for (const params::CompareRow &r :
         params::differencesOnly(params::compareSets(drive, file, m_english, m_g.MaintenanceMode)))
        (r.number < written ? change : kept) << r;
    if (!change.isEmpty()) {
        m_out << textFor(T::RestoreChanges, m_english) << '\n';
        for (const QString &line : differenceLines(change))
            m_out << "  " << line << '\n';
    }
    if (!kept.isEmpty()) {
        m_out << textFor(T::RestoreNotWritten, m_english) << '\n';
        for (const QString &line : differenceLines(kept))
            m_out << "  " << line << '\n';
    }
    m_out.flush();
    if (o.dryRun)
        return change.isEmpty() ? kExitDone : kExitDifferences;
    if (change.isEmpty()) {
        m_out << textFor(T::RestoreNothing, m_english) << '\n';
        m_out.flush();
        return kExitDone;
    }
    // The editor asks before writing a motor type other than the drive's; here that is a
    // refusal unless it was accepted on the command line.
    const auto code = editedMotorCode(m_g.DriveFamily, file.texts.value(kMotorTypeParam));
    if (code && *code != m_g.MotorCode && !o.acceptMotorType) {
        fail(kExitRefused, textFor(T::FailMotorType, m_english).arg(*code).arg(m_g.MotorCode));
        return m_exit;
    }
    params::ParamSet readBack;
    if (!writeParams(file, o.acceptMotorType) || !readParams(&readBack))
        return m_exit;
    int wrong = 0;
    for (int n = 0; n < written; ++n)
        if (!params::sameValue(m_g.DriveFamily, n, file.texts.value(n), readBack.texts.value(n)))
            ++wrong;
    if (wrong > 0) {
        fail(kExitRefused, textFor(T::FailReadBack, m_english).arg(wrong));
        return m_exit;
    }
    m_out << textFor(T::RestoreDone, m_english).arg(change.size()) << '\n';
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::compare(const Options &o)
{
    if (needsDrive(o)) {
        if (!connect(o.port))
            return m_exit;
    } else {
        m_g.DriveFamily = o.family;
        if (o.family.isEmpty()) {
            // The first file decides: 90 values are a DV730 set, anything else a DV410 one.
            const Source &file =
                o.sources[0].kind == Source::Kind::File ? o.sources[0] : o.sources[1];
            const fileio::Head head = fileio::readHead(file.path, 0);
            m_g.DriveFamily =
                head.size == 4 * 90 ? QStringLiteral("DV730") : QStringLiteral("DV410");
        }
        m_g.FamilyKnown = 1;
    }
    std::array<params::ParamSet, 2> sets;
    for (int i = 0; i < 2; ++i) {
        const Source &s = o.sources[i];
        switch (s.kind) {
            case Source::Kind::File:
                if (!loadParamFile(s.path, &sets[i], false))
                    return m_exit;
                break;
            case Source::Kind::Drive:
                if (!readParams(&sets[i]))
                    return m_exit;
                break;
            case Source::Kind::Defaults:
                sets[i] = params::defaultSet(m_g.DriveFamily);
                break;
        }
    }
    const QStringList lines = differenceLines(params::differencesOnly(
        params::compareSets(sets[0], sets[1], m_english, m_g.MaintenanceMode)));
    for (const QString &line : lines)
        m_out << line << '\n';
    m_out.flush();
    return lines.isEmpty() ? kExitDone : kExitDifferences;
}

int ConsoleSession::captureCmd(const Options &o)
{
    if (!connect(o.port) || !capture(o.wave) || !saveCapture(o.path, o.wave))
        return m_exit;
    m_out << textFor(T::CaptureDone, m_english).arg(o.path) << '\n';
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::alarms(const Options &o)
{
    if (!connect(o.port) || !readAlarms() || (m_g.isDV730() && !readMaintenanceAlarms()))
        return m_exit;
    m_out << alarmsText(m_drive, m_english);
    m_out.flush();
    if (!o.clear)
        return kExitDone;
    if (!sendCommand("HCL") || (m_g.isDV730() && !sendCommand("MHCL")))
        return m_exit;
    m_out << textFor(T::AlarmsCleared, m_english) << '\n';
    m_out.flush();
    return kExitDone;
}

int ConsoleSession::snapshot(const Options &o)
{
    SnapshotData data;
    if (!connect(o.port) || !readDrive() || !readParams(&data.params))
        return m_exit;
    if (o.capture) {
        if (!capture(o.wave))
            return m_exit;
        data.capture =
            wave::buildImage(m_g, wave::ListIndices{o.wave.trigger, o.wave.edge, o.wave.statusSel});
        data.captureCsv = o.wave.csv;
    }
    m_drive.programVersion = QCoreApplication::applicationVersion();
    data.time = QDateTime::currentDateTime();
    data.port = o.port;
    data.drive = m_drive;
    data.english = m_english;
    data.maintenance = m_g.MaintenanceMode;
    const SnapshotResult r = writeSnapshot(o.path, data);
    if (!r.ok()) {
        fail(kExitRefused, r.error);
        return m_exit;
    }
    m_out << r.folder << '\n';
    m_out.flush();
    return kExitDone;
}

// --- console mode ------------------------------------------------------------------------------

int runConsole(const QStringList &args)
{
    const bool english = consoleEnglish();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return consoleMain(args, english, out, err, [&](const Options &o, bool en) {
        Progress progress(stderr, Progress::stderrIsTerminal());
        AppGlobals g;
        QtSerialLine line;
        ConsoleSession session(g, line, out, err, progress, en);
        return session.run(o);
    });
}

}  // namespace console
