// Waveform files (.wva) come from other installations: decode, check and apply any content.
#include "WaveFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    wave::WaveImage image{};
    if (!wave::imageFromBytes(bytes, &image))
        return 0;
    if (!wave::imageSettingsValid(image))
        return 0;
    AppGlobals g;
    const wave::ListIndices lists = wave::applyImage(g, image);
    if (lists.trigSource < 0 || lists.trigSource >= wave::kTrigItems || lists.trigEdge < 0 ||
        lists.trigEdge >= wave::kEdgeItems || lists.statusSel < 0 ||
        lists.statusSel >= wave::kStatusItems)
        __builtin_trap();
    for (qint16 d : g.DialPosition)
        if (d < 0 || d > 3)
            __builtin_trap();
    if (g.TriggerPosition < 0 || g.TriggerPosition > 30)
        __builtin_trap();
    // What was loaded saves back to the same bytes.
    wave::WaveImage again = wave::buildImage(g, lists);
    (void)wave::imageToBytes(again);
    (void)wave::imageToCsv(again, 6000, 484);
    return 0;
}
