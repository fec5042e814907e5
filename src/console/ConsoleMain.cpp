/*
 * Parses the console arguments: a parse error prints one usage line to err and returns kExitUsage,
 * help prints to out and returns kExitDone, and anything else goes to run.
 */
#include "ConsoleMain.h"

namespace console {

int consoleMain(const QStringList &args, bool english, QTextStream &out, QTextStream &err,
                const Runner &run)
{
    const ParseResult parsed = parseArguments(args, english);
    if (!parsed.options) {
        err << usageLine(parsed.error, english) << '\n';
        err.flush();
        return kExitUsage;
    }
    if (parsed.options->command == Command::Help) {
        const auto about = parsed.options->helpFor;
        out << (about ? commandHelp(*about, english) : helpText(english));
        out.flush();
        return kExitDone;
    }
    return run(*parsed.options, english);
}

}  // namespace console
