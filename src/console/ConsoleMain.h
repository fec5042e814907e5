#pragma once

#include "ConsoleArgs.h"

#include <QStringList>
#include <QTextStream>
#include <functional>

namespace console {

// Runs a good command line; returns the exit status. The link-driven commands live behind it.
using Runner = std::function<int(const Options &options, bool english)>;

// Console mode of ktv410, for args (without the program name) that start with a command word:
// the help goes to out (exit 0), a usage error to err as one line (exit 2), and a good command
// line to run.
int consoleMain(const QStringList &args, bool english, QTextStream &out, QTextStream &err,
                const Runner &run);

}  // namespace console
