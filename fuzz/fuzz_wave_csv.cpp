// CSV waveform files are edited by hand and exchanged: any text must read or be refused, and
// full-scale values of any size (a drive may report odd ones) must not break the conversion.
#include "WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    qint16 speedFs;
    qint16 torqueFs;
    std::memcpy(&speedFs, data, 2);
    std::memcpy(&torqueFs, data + 2, 2);
    const QByteArray text(reinterpret_cast<const char *>(data + 4),
                          static_cast<qsizetype>(size - 4));
    wave::WaveImage image{};
    const wave::CsvRead r = wave::imageFromCsv(text, speedFs, torqueFs, &image);
    if (r == wave::CsvRead::Ok && wave::imageSettingsValid(image)) {
        AppGlobals g;
        wave::CaptureRecord record;
        (void)wave::applyImage(g, record, image);
    }
    return 0;
}
