#include "ConsoleArgs.h"

#include "Texts.h"

#include <QList>
#include <QSet>

namespace console {

namespace {

struct CommandName
{
    Command command;
    const char *word;
};

constexpr CommandName kCommands[] = {
    {Command::Help, "help"},       {Command::Status, "status"},     {Command::Backup, "backup"},
    {Command::Restore, "restore"}, {Command::Compare, "compare"},   {Command::Capture, "capture"},
    {Command::Alarms, "alarms"},   {Command::Snapshot, "snapshot"},
};

// Options by name; `for` lists the commands that take them.
struct OptionDef
{
    const char *name;
    bool value;
    QList<Command> commands;
    bool captureSetting = false;  // also a snapshot option, with --capture
};

const QList<OptionDef> &optionDefs()
{
    using C = Command;
    const QList<C> drive{C::Status,  C::Backup, C::Restore, C::Compare,
                         C::Capture, C::Alarms, C::Snapshot};
    static const QList<OptionDef> defs{
        {"--port", true, drive},
        {"--json", false, {C::Status}},
        {"--dry-run", false, {C::Restore}},
        {"--accept-motor-type", false, {C::Restore}},
        {"--family", true, {C::Compare}},
        {"--out", true, {C::Capture}},
        {"--clear", false, {C::Alarms}},
        {"--capture", false, {C::Snapshot}},
        {"--csv", false, {C::Capture}, true},
        {"--trigger", true, {C::Capture}, true},
        {"--edge", true, {C::Capture}, true},
        {"--time-base", true, {C::Capture}, true},
        {"--status-bit", true, {C::Capture}, true},
        {"--position", true, {C::Capture}, true},
        {"--timeout", true, {C::Capture}, true},
    };
    return defs;
}

const OptionDef *findOption(const QString &name)
{
    for (const OptionDef &d : optionDefs())
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// Index of text in a list of names (case ignored), or of a number the caller allows.
std::optional<int> nameIndex(const QString &text, std::initializer_list<const char *> names)
{
    int i = 0;
    for (const char *n : names) {
        if (text.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return std::nullopt;
}

std::optional<int> wholeNumber(const QString &text, int min, int max)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return v;
}

bool validPort(const QString &text)
{
    if (text.startsWith(u'/'))
        return text.size() > 1;
    // Digits only: "3.9" or "+3" are not port numbers here, whatever the dialog makes of them.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return wholeNumber(text, 1, 9999).has_value();
}

Source sourceOf(const QString &text)
{
    if (text == QLatin1String("drive"))
        return {Source::Kind::Drive, {}};
    if (text == QLatin1String("defaults"))
        return {Source::Kind::Defaults, {}};
    return {Source::Kind::File, text};
}

// Applies one option value; returns an error text or nothing.
QString applyValue(Options &o, const QString &name, const QString &v, bool en)
{
    auto bad = [&](TextId id) { return textFor(id, en).arg(v); };
    if (name == QLatin1String("--port")) {
        if (!validPort(v))
            return bad(TextId::UsageBadPort);
        o.port = v;
    } else if (name == QLatin1String("--family")) {
        if (v != QLatin1String("DV410") && v != QLatin1String("DV730"))
            return bad(TextId::UsageBadFamily);
        o.family = v;
    } else if (name == QLatin1String("--out")) {
        o.path = v;
    } else if (name == QLatin1String("--trigger")) {
        const auto i = nameIndex(v, {"speed", "torque", "status", "manual"});
        if (!i)
            return bad(TextId::UsageBadTrigger);
        o.wave.trigger = *i;
    } else if (name == QLatin1String("--edge")) {
        const auto i = nameIndex(v, {"forward-up", "forward-down", "reverse-up", "reverse-down"});
        if (!i)
            return bad(TextId::UsageBadEdge);
        o.wave.edge = *i;
    } else if (name == QLatin1String("--time-base")) {
        const auto i = nameIndex(v, {"2", "4", "8", "20"});
        if (!i)
            return bad(TextId::UsageBadTimeBase);
        o.wave.timeBase = *i;
    } else if (name == QLatin1String("--status-bit")) {
        // The list runs from bit 12 (index 0) down to bit 8 (index 4).
        auto i = nameIndex(v, {"brake", "trq-lmt", "spd-lmt", "pos-ovr", "in-pos"});
        if (!i) {
            if (const auto bit = wholeNumber(v, 8, 12))
                i = 12 - *bit;
        }
        if (!i)
            return bad(TextId::UsageBadStatusBit);
        o.wave.statusSel = *i;
    } else if (name == QLatin1String("--position")) {
        const auto p = wholeNumber(v, 0, 30);
        if (!p)
            return bad(TextId::UsageBadPosition);
        o.wave.position = *p;
    } else if (name == QLatin1String("--timeout")) {
        bool ok = false;
        const double s = v.toDouble(&ok);
        if (!ok || !(s > 0) || s > 86400)
            return bad(TextId::UsageBadTimeout);
        o.wave.timeoutSeconds = s;
    }
    return {};
}

void applyFlag(Options &o, const QString &name)
{
    if (name == QLatin1String("--json"))
        o.json = true;
    else if (name == QLatin1String("--dry-run"))
        o.dryRun = true;
    else if (name == QLatin1String("--accept-motor-type"))
        o.acceptMotorType = true;
    else if (name == QLatin1String("--clear"))
        o.clear = true;
    else if (name == QLatin1String("--capture"))
        o.capture = true;
    else if (name == QLatin1String("--csv"))
        o.wave.csv = true;
}

int operandCount(Command c)
{
    switch (c) {
        case Command::Backup:
        case Command::Restore:
        case Command::Snapshot:
            return 1;
        case Command::Compare:
            return 2;
        default:
            return 0;
    }
}

// Checks what only the whole command line tells.
QString checkComplete(const Options &o, const QStringList &operands, const QString &firstSetting,
                      bool en)
{
    const QString word = commandWord(o.command);
    const int wanted = operandCount(o.command);
    if (operands.size() > wanted)
        return textFor(TextId::UsageUnexpected, en).arg(operands.value(wanted));
    if (operands.size() < wanted || operands.contains(QString())) {
        if (o.command == Command::Compare)
            return textFor(TextId::UsageNeedsTwoSources, en);
        return textFor(o.command == Command::Snapshot ? TextId::UsageNeedsFolder
                                                      : TextId::UsageNeedsFile,
                       en)
            .arg(word);
    }
    if (o.command == Command::Capture && o.path.isEmpty())
        return textFor(TextId::UsageNeedsOut, en);
    if (o.command == Command::Snapshot && !o.capture && !firstSetting.isEmpty())
        return textFor(TextId::UsageNeedsCapture, en).arg(firstSetting);
    if (o.command == Command::Compare) {
        const bool drive = needsDrive(o);
        if (drive && !o.family.isEmpty())
            return textFor(TextId::UsageFamilyWithDrive, en);
        if (!drive && o.family.isEmpty() && o.sources[0].kind == Source::Kind::Defaults &&
            o.sources[1].kind == Source::Kind::Defaults)
            return textFor(TextId::UsageNeedsFamily, en);
    }
    if (needsDrive(o) && o.port.isEmpty())
        return textFor(TextId::UsageNeedsPort, en).arg(word);
    return {};
}

}  // namespace

std::optional<Command> commandOf(const QString &word)
{
    for (const CommandName &c : kCommands)
        if (word == QLatin1String(c.word))
            return c.command;
    return std::nullopt;
}

QString commandWord(Command c)
{
    for (const CommandName &n : kCommands)
        if (n.command == c)
            return QLatin1String(n.word);
    return {};
}

bool isConsoleCommand(const QStringList &args)
{
    return !args.isEmpty() && commandOf(args.first()).has_value();
}

bool needsDrive(const Options &o)
{
    switch (o.command) {
        case Command::Help:
            return false;
        case Command::Compare:
            return o.sources[0].kind == Source::Kind::Drive ||
                   o.sources[1].kind == Source::Kind::Drive;
        default:
            return true;
    }
}

ParseResult parseArguments(const QStringList &args, bool en)
{
    ParseResult result;
    const auto command = args.isEmpty() ? std::nullopt : commandOf(args.first());
    if (!command) {
        result.error = textFor(TextId::UsageUnexpected, en).arg(args.value(0));
        return result;
    }
    Options o;
    o.command = *command;
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    const QStringList optionPart = end < 0 ? args : args.mid(0, end);
    if (o.command == Command::Help || optionPart.contains(QStringLiteral("--help")) ||
        optionPart.contains(QStringLiteral("-h"))) {
        o.command = Command::Help;
        result.options = o;
        return result;
    }

    QStringList operands;
    QSet<QString> seen;
    QString firstSetting;  // first capture setting, for snapshot without --capture
    bool optionsEnded = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (optionsEnded || !a.startsWith(u'-') || a == QLatin1String("-")) {
            operands << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const qsizetype eq = a.indexOf(u'=');
        const QString name = eq < 0 ? a : a.left(eq);
        const OptionDef *def = findOption(name);
        const bool allowed = def && (def->commands.contains(o.command) ||
                                     (def->captureSetting && o.command == Command::Snapshot));
        if (!allowed) {
            result.error =
                textFor(TextId::UsageUnknownOption, en).arg(name, commandWord(o.command));
            return result;
        }
        if (seen.contains(name)) {
            result.error = textFor(TextId::UsageTwice, en).arg(name);
            return result;
        }
        seen.insert(name);
        if (def->captureSetting && firstSetting.isEmpty())
            firstSetting = name;
        if (!def->value) {
            if (eq >= 0) {
                result.error = textFor(TextId::UsageUnexpected, en).arg(a);
                return result;
            }
            applyFlag(o, name);
            continue;
        }
        QString value;
        if (eq >= 0) {
            value = a.mid(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            result.error = textFor(TextId::UsageNeedsValue, en).arg(name);
            return result;
        }
        if (value.isEmpty()) {
            result.error = textFor(TextId::UsageNeedsValue, en).arg(name);
            return result;
        }
        const QString error = applyValue(o, name, value, en);
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
    }

    if (o.command == Command::Compare && operands.size() >= 2)
        o.sources = {sourceOf(operands[0]), sourceOf(operands[1])};
    else if (operandCount(o.command) == 1 && !operands.isEmpty())
        o.path = operands.first();
    const QString error = checkComplete(o, operands, firstSetting, en);
    if (!error.isEmpty()) {
        result.error = error;
        return result;
    }
    result.options = o;
    return result;
}

QString usageLine(const QString &error, bool english)
{
    return QStringLiteral("ktv410: ") + error + textFor(TextId::UsageHint, english);
}

QString helpText(bool english)
{
    return textFor(TextId::Help, english);
}

}  // namespace console
