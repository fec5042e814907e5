#pragma once

#include "Texts.h"

#include <QString>

namespace console {

// Language of the console: English unless the settings file names another language.
bool consoleEnglish(const QString &settingsFile = QStringLiteral("suse_r.dat"));

}  // namespace console
