#include "ConsoleTexts.h"

#include "SettingsFile.h"

namespace console {

bool consoleEnglish(const QString &settingsFile)
{
    // The key digest does not matter here: only the language field is wanted.
    const StartupSettings s = readSettingsFile(settingsFile, {});
    return !s.language || s.language->isEmpty() || *s.language == QLatin1String("English");
}

}  // namespace console
