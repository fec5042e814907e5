// The settings file is read at every start; no content may crash or hang the reader.
#include "SettingsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const QByteArray digest = maintenance_key::digestOf(QStringLiteral("fuzz"));
    const StartupSettings s = parseSettings(content, digest);
    if (s.maintenance && !content.contains("fuzz"))
        __builtin_trap();  // maintenance without the key would be a security fault
    FieldReader reader(content);
    int fields = 0;
    while (reader.next())
        if (++fields > static_cast<int>(size) + 1)
            __builtin_trap();  // the reader must always make progress
    return 0;
}
