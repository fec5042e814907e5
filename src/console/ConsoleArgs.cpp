/*
 * Parses console command lines. The first argument selects a command from kCommands, and
 * optionDefs says which options each command accepts. parseArguments builds a QCommandLineParser
 * holding only those options, then applies each given option to Options, checking values in
 * applyValue and setting flags in applyFlag. checkComplete then tests operand counts and
 * combinations that depend on the whole line. Every failure becomes one localized error text and
 * the first failing check wins; commandHelp renders per-command help from the same tables through
 * takes, so help lists exactly the options the parser accepts.
 */
#include "ConsoleArgs.h"

#include "ConsoleTexts.h"
#include "Texts.h"

#include <QCommandLineParser>
#include <QList>

namespace console {

namespace {

// Ties each command to its word on the line, its help text and its operand names; commandOf,
// commandWord and commandHelp all search this table linearly.
struct CommandName
{
    Command command;
    const char *word;
    CText help;
    const char *operands;  // as the usage line shows them
};

// Each command appears once, so every search finds at most one entry.
constexpr CommandName kCommands[] = {
    {Command::Help, "help", CText::Help, ""},
    {Command::Status, "status", CText::HelpStatus, ""},
    {Command::Backup, "backup", CText::HelpBackup, " FILE"},
    {Command::Restore, "restore", CText::HelpRestore, " FILE"},
    {Command::Compare, "compare", CText::HelpCompare, " A B"},
    {Command::Capture, "capture", CText::HelpCapture, ""},
    {Command::Alarms, "alarms", CText::HelpAlarms, ""},
    {Command::Snapshot, "snapshot", CText::HelpSnapshot, " DIR"},
};

// Every option: its name without the dashes, its value's name (none for a flag), the commands
// that take it and its description.
struct OptionDef
{
    const char *name;
    const char *valueName;  // nullptr: a flag
    QList<Command> commands;
    CText description;
    bool captureSetting = false;  // also a snapshot option, with --capture
};

// Built once, on the first call, into a function-local static. The seven commands in drive are
// every command but Help, so port and verbose go with all of them.
const QList<OptionDef> &optionDefs()
{
    using C = Command;
    const QList<C> drive{C::Status,  C::Backup, C::Restore, C::Compare,
                         C::Capture, C::Alarms, C::Snapshot};
    static const QList<OptionDef> defs{
        {"port", "N|PATH", drive, CText::OptPort},
        {"verbose", nullptr, drive, CText::OptVerbose},
        {"json", nullptr, {C::Status}, CText::OptJson},
        {"dry-run", nullptr, {C::Restore}, CText::OptDryRun},
        {"accept-motor-type", nullptr, {C::Restore}, CText::OptAcceptMotorType},
        {"eeprom-timeout", "S", {C::Restore}, CText::OptEepromTimeout},
        {"family", "DV410|DV730", {C::Compare}, CText::OptFamily},
        {"out", "FILE", {C::Capture}, CText::OptOut},
        {"clear", nullptr, {C::Alarms}, CText::OptClear},
        {"capture", nullptr, {C::Snapshot}, CText::OptCapture},
        {"csv", nullptr, {C::Capture}, CText::OptCsv, true},
        {"trigger", "speed|torque|status|manual", {C::Capture}, CText::OptTrigger, true},
        {"edge",
         "forward-up|forward-down|reverse-up|reverse-down",
         {C::Capture},
         CText::OptEdge,
         true},
        {"time-base", "2|4|8|20", {C::Capture}, CText::OptTimeBase, true},
        {"status-bit",
         "brake|trq-lmt|spd-lmt|pos-ovr|in-pos|8..12",
         {C::Capture},
         CText::OptStatusBit,
         true},
        {"position", "0..30", {C::Capture}, CText::OptPosition, true},
        {"timeout", "S", {C::Capture}, CText::OptTimeout, true},
    };
    return defs;
}

// Snapshot also takes the capture settings, e.g. --time-base: its list names only Capture, but
// captureSetting is true, and checkComplete later demands --capture alongside it.
bool takes(const OptionDef &d, Command c)
{
    return d.commands.contains(c) || (d.captureSetting && c == Command::Snapshot);
}

// One-letter names get a single dash: "h" gives "-h" and "port" gives "--port"; the result echoes
// option names in errors.
QString dashed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Index of text in a list of names (case ignored).
std::optional<int> nameIndex(const QString &text, std::initializer_list<const char *> names)
{
    // The index is the position in the list, which callers store directly as a list index in
    // CaptureSettings.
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

// A path is accepted when it starts with "/" and is longer than "/" alone; nothing checks that it
// exists.
bool validPort(const QString &text)
{
    if (text.startsWith(u'/'))
        return text.size() > 1;
    // Digits only: "3.9" or "+3" are not port numbers here, whatever the dialog makes of them.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    // After the digit check, the range refuses "0" and "10000"; an empty text passes the loop but
    // fails toInt.
    return wholeNumber(text, 1, 9999).has_value();
}

std::optional<double> seconds(const QString &text)
{
    bool ok = false;
    const double s = text.toDouble(&ok);
    // The negated comparison rejects zero, negatives and NaN; the upper limit is one day in
    // seconds.
    if (!ok || !(s > 0) || s > 86400)
        return std::nullopt;
    return s;
}

// The words drive and defaults, in any letter case, name those sources; any other text, even an
// empty one, is a file path.
Source sourceOf(const QString &text)
{
    if (text.compare(QLatin1String("drive"), Qt::CaseInsensitive) == 0)
        return {Source::Kind::Drive, {}};
    if (text.compare(QLatin1String("defaults"), Qt::CaseInsensitive) == 0)
        return {Source::Kind::Defaults, {}};
    return {Source::Kind::File, text};
}

// Applies one option value; returns an error text or nothing.
QString applyValue(Options &o, const QString &name, const QString &v, bool en)
{
    // Each error text takes the refused value as its argument.
    auto bad = [&](TextId id) { return textFor(id, en).arg(v); };
    if (name == QLatin1String("port")) {
        if (!validPort(v))
            return bad(TextId::UsageBadPort);
        o.port = v;
    } else if (name == QLatin1String("family")) {
        const auto i = nameIndex(v, {"DV410", "DV730"});
        if (!i)
            return bad(TextId::UsageBadFamily);
        // The stored name has its canonical case whatever was typed, e.g. "dv730" gives "DV730".
        o.family = *i == 0 ? QStringLiteral("DV410") : QStringLiteral("DV730");
    } else if (name == QLatin1String("out")) {
        o.path = v;
    } else if (name == QLatin1String("trigger")) {
        const auto i = nameIndex(v, {"speed", "torque", "status", "manual"});
        if (!i)
            return bad(TextId::UsageBadTrigger);
        o.wave.trigger = *i;
    } else if (name == QLatin1String("edge")) {
        const auto i = nameIndex(v, {"forward-up", "forward-down", "reverse-up", "reverse-down"});
        if (!i)
            return bad(TextId::UsageBadEdge);
        o.wave.edge = *i;
    } else if (name == QLatin1String("time-base")) {
        // The words map to indices 0..3, not milliseconds: "8" is stored as 2.
        const auto i = nameIndex(v, {"2", "4", "8", "20"});
        if (!i)
            return bad(TextId::UsageBadTimeBase);
        o.wave.timeBase = *i;
    } else if (name == QLatin1String("status-bit")) {
        // The list runs from bit 12 (index 0) down to bit 8 (index 4).
        auto i = nameIndex(v, {"brake", "trq-lmt", "spd-lmt", "pos-ovr", "in-pos"});
        if (!i) {
            // A bit number maps onto the same index as its name: bit 12 gives 0 (brake) and bit 8
            // gives 4 (in-pos), so "10" gives 2, the same as spd-lmt.
            if (const auto bit = wholeNumber(v, 8, 12))
                i = 12 - *bit;
        }
        if (!i)
            return bad(TextId::UsageBadStatusBit);
        o.wave.statusSel = *i;
    } else if (name == QLatin1String("position")) {
        const auto p = wholeNumber(v, 0, 30);
        if (!p)
            return bad(TextId::UsageBadPosition);
        o.wave.position = *p;
    } else if (name == QLatin1String("timeout")) {
        const auto s = seconds(v);
        if (!s)
            return bad(TextId::UsageBadTimeout);
        o.wave.timeoutSeconds = *s;
    } else if (name == QLatin1String("eeprom-timeout")) {
        const auto s = seconds(v);
        // This option's error comes from the console texts, where the others use textFor.
        if (!s)
            return ctext(CText::UsageBadEepromTimeout, en).arg(v);
        o.eepromTimeoutSeconds = *s;
    }
    // Names not handled above fall through with no error.
    return {};
}

// Only flag names reach here; any other name changes nothing.
void applyFlag(Options &o, const QString &name)
{
    if (name == QLatin1String("json"))
        o.json = true;
    else if (name == QLatin1String("dry-run"))
        o.dryRun = true;
    else if (name == QLatin1String("accept-motor-type"))
        o.acceptMotorType = true;
    else if (name == QLatin1String("clear"))
        o.clear = true;
    else if (name == QLatin1String("capture"))
        o.capture = true;
    else if (name == QLatin1String("csv"))
        o.wave.csv = true;
    else if (name == QLatin1String("verbose"))
        o.verbose = true;
}

// Compare needs its two sources; backup, restore and snapshot need one file or folder; the rest
// take none.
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
    // With too many operands the first extra one is named: "backup a b" reports "b".
    if (operands.size() > wanted)
        return textFor(TextId::UsageUnexpected, en).arg(operands.value(wanted));
    // An empty-string argument counts as a missing operand.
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
    // Capture settings on snapshot need --capture; the first setting given is named in the error.
    if (o.command == Command::Snapshot && !o.capture && !firstSetting.isEmpty())
        return textFor(TextId::UsageNeedsCapture, en).arg(firstSetting);
    if (o.command == Command::Compare) {
        const bool drive = needsDrive(o);
        // --family is refused when either side is the drive, and required when neither side is the
        // drive and both are defaults.
        if (drive && !o.family.isEmpty())
            return textFor(TextId::UsageFamilyWithDrive, en);
        if (!drive && o.family.isEmpty() && o.sources[0].kind == Source::Kind::Defaults &&
            o.sources[1].kind == Source::Kind::Defaults)
            return textFor(TextId::UsageNeedsFamily, en);
    }
    // The port is checked last, so a missing operand is reported before a missing port.
    if (needsDrive(o) && o.port.isEmpty())
        return textFor(TextId::UsageNeedsPort, en).arg(word);
    return {};
}

// The arguments before "--": where options may stand.
QStringList optionPart(const QStringList &args)
{
    // indexOf gives -1 when there is no "--", and then the whole list is kept.
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    return end < 0 ? args : args.mid(0, end);
}

// The one line for what QCommandLineParser refused: an option the command does not take, a
// value after a flag, or an option without its value.
QString parserError(const QCommandLineParser &parser, const QStringList &args, Command command,
                    bool en)
{
    // The cases are tried in order: an unknown option, then "--flag=value", then a trailing option
    // without its value; otherwise the parser's own text is used.
    const QStringList part = optionPart(args);
    // The loop returns on its first element, so only the first unknown option is reported.
    for (const QString &unknown : parser.unknownOptionNames())
        return textFor(TextId::UsageUnknownOption, en).arg(dashed(unknown), commandWord(command));
    for (const QString &a : part) {
        const qsizetype eq = a.indexOf(u'=');
        if (!a.startsWith(QLatin1String("--")) || eq < 0)
            continue;
        // For "--json=1" the name is "json": the slice skips the two dashes and stops before "=".
        const QString name = a.mid(2, eq - 2);
        for (const OptionDef &d : optionDefs())
            if (!d.valueName && name == QLatin1String(d.name))
                return textFor(TextId::UsageUnexpected, en).arg(a);
    }
    // The only other refusal: a value option last, without its value.
    if (!part.isEmpty() && part.last().startsWith(QLatin1String("--")))
        return textFor(TextId::UsageNeedsValue, en).arg(part.last());
    return textFor(TextId::UsageUnexpected, en).arg(parser.errorText());
}

}  // namespace

// Command words match case-sensitively, unlike list values.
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

// This is broader than isConsoleCommand: any first argument without a leading dash counts, e.g. a
// mistyped "stats", which then gets a usage error.
bool isConsoleLine(const QStringList &args)
{
    return !args.isEmpty() && !args.first().startsWith(u'-');
}

bool needsDrive(const Options &o)
{
    // Compare talks to the drive only when one side is the drive; every command but help and
    // compare always does.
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
    // With no arguments, args.value(0) puts an empty string into the message.
    const auto command = args.isEmpty() ? std::nullopt : commandOf(args.first());
    if (!command) {
        result.error = ctext(CText::UsageUnknownCommand, en).arg(args.value(0));
        return result;
    }
    Options o;
    o.command = *command;
    const QStringList part = optionPart(args);
    // Help is checked before parsing and only before "--", so "restore --bogus --help" shows
    // restore's help rather than an error.
    if (o.command == Command::Help || part.contains(QStringLiteral("--help")) ||
        part.contains(QStringLiteral("-h"))) {
        // Plain help leaves helpFor unset, which gives the whole help.
        if (o.command != Command::Help)
            o.helpFor = o.command;
        o.command = Command::Help;
        result.options = o;
        return result;
    }

    QCommandLineParser parser;
    // "-json" is one unknown option, not the letters j, s, o and n.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QList<QCommandLineOption> options;
    for (const OptionDef &d : optionDefs()) {
        if (!takes(d, o.command))
            continue;
        // Only the options this command takes are registered, so any other name is reported as
        // unknown for this command.
        QCommandLineOption option(QLatin1String(d.name));
        if (d.valueName)
            option.setValueName(QLatin1String(d.valueName));
        parser.addOption(option);
        options << option;
    }
    // The parser skips its first argument as the program's name: here the command word.
    if (!parser.parse(args)) {
        result.error = parserError(parser, args, o.command, en);
        return result;
    }

    QString firstSetting;  // first capture setting given, for snapshot without --capture
    const QStringList given = parser.optionNames();
    // optionNames lists a name once per occurrence, so "--port 3 --port 4" is refused here, before
    // any value is checked.
    for (const QString &name : given) {
        if (given.count(name) > 1) {
            result.error = textFor(TextId::UsageTwice, en).arg(dashed(name));
            return result;
        }
    }
    for (const QString &name : given) {
        const OptionDef *def = nullptr;
        // Names in optionDefs are distinct, so at most one entry matches.
        for (const OptionDef &d : optionDefs())
            if (name == QLatin1String(d.name))
                def = &d;
        if (!def)
            continue;
        // The first setting is taken in the order the options appear on the line.
        if (def->captureSetting && firstSetting.isEmpty())
            firstSetting = dashed(name);
        if (!def->valueName) {
            applyFlag(o, name);
            continue;
        }
        const QString value = parser.value(name);
        // "--port=" reaches here with an empty value and is refused.
        if (value.isEmpty()) {
            result.error = textFor(TextId::UsageNeedsValue, en).arg(dashed(name));
            return result;
        }
        const QString error = applyValue(o, name, value, en);
        if (!error.isEmpty()) {
            result.error = error;
            return result;
        }
    }

    const QStringList operands = parser.positionalArguments();
    // A compare with fewer than two operands keeps the default sources; checkComplete then reports
    // the missing ones.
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
    // The hint is appended directly, so any separator comes from the texts.
    return QStringLiteral("ktv410: ") + error + textFor(TextId::UsageHint, english);
}

QString helpText(bool english)
{
    return ctext(CText::Help, english);
}

QString commandHelp(Command command, bool en)
{
    const CommandName *c = nullptr;
    for (const CommandName &n : kCommands)
        if (n.command == command)
            c = &n;
    // Help and a command missing from the table both fall back to the whole help.
    if (!c || command == Command::Help)
        return helpText(en);
    QString out = ctext(CText::HelpCommandUsage, en)
                      .arg(QLatin1String(c->word) + QLatin1String(c->operands)) +
                  u'\n' + ctext(c->help, en) + QStringLiteral("\n\n") +
                  ctext(CText::HelpOptions, en) + u'\n';
    // Heads shorter than 24 characters, indent included, are padded to column 24; longer ones,
    // such as the --edge head, put the description on the next line, indented 24 spaces.
    auto line = [&](const QString &head, const QString &text) {
        const QString padded = QStringLiteral("  ") + head;
        out += padded.size() < 24 ? padded.leftJustified(24) + text + u'\n'
                                  : padded + u'\n' + QString(24, u' ') + text + u'\n';
    };
    for (const OptionDef &d : optionDefs()) {
        if (!takes(d, command))
            continue;
        QString head = QStringLiteral("--") + QLatin1String(d.name);
        if (d.valueName)
            head += u' ' + QLatin1String(d.valueName);
        line(head, ctext(d.description, en));
    }
    // --help is not in optionDefs, so its line is added last for every command.
    line(QStringLiteral("--help"), ctext(CText::OptHelp, en));
    return out;
}

}  // namespace console
