// Every frame from the line goes through the typed answer parser first; whatever the bytes, it
// must not crash, and an answer it calls good must hold only what hexadecimal fields can say.
#include "DriveAnswer.h"
#include "Framing.h"
#include "StatusDecode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray frame(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const framing::TypedAnswer a = framing::parseTyped(frame);
    const framing::Answer plain = framing::parseAnswer(frame);
    // Both readings split the frame alike: the same kind, the same number of fields.
    if (a.kind != plain.kind || a.values.size() != plain.fields.size())
        __builtin_trap();
    if (framing::isNumericKind(a.kind)) {
        bool allHex = true;
        for (qsizetype i = 0; i < plain.fields.size(); ++i) {
            const bool text = a.hasTexts && (i == 9 || i == 10);
            if (!text && !framing::isHexField(plain.fields[i]))
                allHex = false;
        }
        if (allHex == a.bad)
            __builtin_trap();  // bad exactly when a numeric field is not hexadecimal
    }
    if (a.kind == "S" && !a.bad) {
        DriveAnswer d;
        d.kind = a.kind;
        d.fieldCount = static_cast<int>(std::min<qsizetype>(a.values.size(), 257));
        for (int i = 0; i < d.fieldCount; ++i)
            d.fields[i] = a.values[i];
        d.hasTexts = a.hasTexts;
        d.family = QString::fromLatin1(a.family);
        const StatusReport s = decodeStatus(d);
        if (s.torqueFullScale && *s.torqueFullScale <= 0)
            __builtin_trap();  // never a divisor of 0 or below
        if (s.speedFullScale && *s.speedFullScale <= 0)
            __builtin_trap();
    }
    return 0;
}
