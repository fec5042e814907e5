// Parameter files come from other machines: any content must load or be refused, never crash.
#include "AppGlobals.h"
#include "FuzzPrompt.h"
#include "ParamFile.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so one temporary folder and file name serve every input, and the file is rewritten
    // each time.
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.pqk"));
    // Byte 0 sets the family and known flag, so an empty input carries neither and is skipped.
    if (size == 0)
        return 0;
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        // Everything after byte 0 becomes the file's content, and closing the QFile at the end of
        // this block flushes it before loading.
        f.write(reinterpret_cast<const char *>(data + 1), static_cast<qint64>(size - 1));
    }
    AppGlobals g;
    // Bit 0 picks DV730 or DV410 and bit 1 sets FamilyKnown; for example, 0x03 gives a known DV730
    // and 0x00 an unknown DV410.
    g.DriveFamily = (data[0] & 1) ? QStringLiteral("DV730") : QStringLiteral("DV410");
    g.FamilyKnown = (data[0] >> 1) & 1;
    FuzzPrompt prompt;
    // The loader asks for a file through the prompt, and openFileName hands this path back once
    // and then gives an empty name.
    prompt.nextFile = path;
    // Ninety boxes each holding "0", joined into a snapshot to compare against after loading.
    QStringList boxes(90, QStringLiteral("0"));
    const QString before = boxes.join(u',');
    // The callbacks read a box, write a box, give "H" for box 30 and boxes 34 to 39 (empty text
    // for any other), and do nothing.
    params::EditorAccess e{
        g,
        prompt,
        [&](int n) { return boxes.value(n); },
        [&](int n, const QString &t) { boxes[n] = t; },
        [&](int n) { return (n == 30 || (n >= 34 && n <= 39)) ? QStringLiteral("H") : QString(); },
        [] {}};
    params::loadParamFile(e, dir.path(), QStringLiteral("x|*.pqk"));
    const qsizetype len = static_cast<qsizetype>(size - 1);
    // Only contents of 280, 320 or 360 bytes may change the boxes; any other length must leave
    // them exactly as they were.
    if (len != 280 && len != 320 && len != 360 && boxes.join(u',') != before)
        __builtin_trap();  // a refused file must leave the editor as it was
    return 0;
}
