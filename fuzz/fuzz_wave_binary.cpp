// Waveform files (.wva) come from other installations: decode, check and apply any content.
#include "WaveFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    wave::WaveImage image{};
    // Inputs that do not decode into an image are skipped.
    if (!wave::imageFromBytes(bytes, &image))
        return 0;
    // Images whose settings fail the check are never applied.
    if (!wave::imageSettingsValid(image))
        return 0;
    AppGlobals g;
    wave::CaptureRecord record;
    const wave::ListIndices lists = wave::applyImage(g, record, image);
    // Each list index returned by applyImage must lie within its list's item count.
    if (lists.trigSource < 0 || lists.trigSource >= wave::kTrigItems || lists.trigEdge < 0 ||
        lists.trigEdge >= wave::kEdgeItems || lists.statusSel < 0 ||
        lists.statusSel >= wave::kStatusItems)
        __builtin_trap();
    // After applying, each dial position must be 0 to 3 and the trigger position 0 to 30, the
    // ranges AppGlobals gives them.
    for (qint16 d : g.DialPosition)
        if (d < 0 || d > 3)
            __builtin_trap();
    if (g.TriggerPosition < 0 || g.TriggerPosition > 30)
        __builtin_trap();
    // What was loaded saves back to the same bytes, but for the clamped settings and the
    // reserved words, which are written as zero.
    const wave::WaveImage again = wave::buildImage(g, record, lists);
    const QByteArray saved = wave::imageToBytes(again);
    QByteArray expected = bytes;
    // Stores a 16-bit value little-endian at a word index; for example, -15 at word 5 sets byte 10
    // to 0xF1 and byte 11 to 0xFF.
    const auto put = [&expected](int word, int value) {
        expected[2 * word] = static_cast<char>(value & 0xFF);
        expected[2 * word + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    const auto word = [&image](int w) { return static_cast<int>(image[w]); };
    // The expected bytes carry the clamped settings, so a trigger word of 40 is expected to save
    // as 30 and a speed zero of -20 as -15.
    put(wave::kWordTriggerPosition, std::clamp(word(wave::kWordTriggerPosition), 0, 30));
    put(wave::kWordSpeedZero, std::clamp(word(wave::kWordSpeedZero), -15, 15));
    put(wave::kWordTorqueZero, std::clamp(word(wave::kWordTorqueZero), -15, 15));
    // Every word after the status selection, up to kImageWords, is expected to save as zero.
    for (int w = wave::kWordStatusSelection + 1; w < wave::kImageWords; ++w)
        put(w, 0);
    if (saved != expected)
        __builtin_trap();
    (void)wave::imageToCsv(again, 6000, 484);
    return 0;
}
