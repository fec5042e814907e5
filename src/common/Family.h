#pragma once

#include <QString>
#include <optional>

// The two drive families the program serves. The drive names its family as text in every status
// answer; anything else it might say is no family at all (std::nullopt), and shows as said.
enum class Family { DV410, DV730 };

inline std::optional<Family> familyFromText(const QString &text)
{
    if (text == QLatin1String("DV410"))
        return Family::DV410;
    if (text == QLatin1String("DV730"))
        return Family::DV730;
    return std::nullopt;
}

inline QString familyName(Family f)
{
    return f == Family::DV730 ? QStringLiteral("DV730") : QStringLiteral("DV410");
}
