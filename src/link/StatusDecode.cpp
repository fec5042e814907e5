/*
 * Reads a status answer into a StatusReport: fields 0 to 2 are the word, point and raw model, 4 to
 * 6 the lamps, and 7 and 8 the full-scale counts; field 3 is not read. The texts are copied, and
 * the family is looked up from its text. motorModelOf maps raw model numbers to names and codes.
 */
#include "StatusDecode.h"

namespace {

std::optional<qint16> fullScale(qint32 field)
{
    // Zero or negative counts cannot divide, and 32768 or more does not fit qint16; both give
    // nullopt.
    if (field > 0 && field <= 32767)
        return static_cast<qint16>(field);
    return std::nullopt;
}

}  // namespace

std::optional<MotorModel> motorModelOf(qint32 raw)
{
    static const char *const kDV410Names[] = {"MQM-10-A01", "MQM-20-B01", "MQM-20-B02",
                                              "MQM-20-B03", "MQM-20-B04"};
    // Five raw numbers per model: raw 12 gives index 2, "MQM-20-B02", code 2. The DV730 actuators
    // take codes 10 and 11.
    if (raw >= 0 && raw <= 24)
        return MotorModel{QString::fromLatin1(kDV410Names[raw / 5]), raw / 5};
    if (raw == 256)
        return MotorModel{QStringLiteral("DV-730-4"), 10};
    if (raw == 257)
        return MotorModel{QStringLiteral("DV-730-6"), 11};
    return std::nullopt;
}

StatusReport decodeStatus(const DriveAnswer &a)
{
    StatusReport r;
    r.word = static_cast<quint32>(a.value(0));
    r.point = a.value(1);
    r.modelRaw = a.value(2);
    r.model = motorModelOf(r.modelRaw);
    for (int i = 0; i < 3; ++i)
        r.lamps[i] = a.value(4 + i);
    r.torqueFullScale = fullScale(a.value(7));
    r.speedFullScale = fullScale(a.value(8));
    r.hasTexts = a.hasTexts;
    r.version = a.version;
    r.familyText = a.family;
    r.family = familyFromText(a.family);
    return r;
}
