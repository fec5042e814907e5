#pragma once

#include <QString>

// The drive families the simulator can be. Each has its own memory, parameter layout and texts.
enum class SimFamily { DV410, DV730 };

inline QString simFamilyText(SimFamily f)
{
    return f == SimFamily::DV410 ? QStringLiteral("DV410") : QStringLiteral("DV730");
}

// "DV410"/"DV730" (case-insensitive); false for anything else.
inline bool simParseFamily(const QString &text, SimFamily *out)
{
    const QString t = text.trimmed().toUpper();
    if (t == QLatin1String("DV410"))
        *out = SimFamily::DV410;
    else if (t == QLatin1String("DV730"))
        *out = SimFamily::DV730;
    else
        return false;
    return true;
}

// The firmware version the drive reports in its status answer and its memory.
inline QByteArray simFirmwareText(SimFamily f)
{
    return f == SimFamily::DV410 ? QByteArrayLiteral("V1.05") : QByteArrayLiteral("V2.10");
}
