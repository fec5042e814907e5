/*
 * Moves waveform samples between the shared sets and the 404-word image, and turns raw samples
 * into physical units. storeWaveBlock fills set 0 block by block, and block 8 rotates set 1 into
 * set 2 and set 0 into set 1. buildImage packs set 1 with the settings; applyImage unpacks them
 * once imageSettingsValid has passed.
 */
#include "WaveRecord.h"

#include "Numbers.h"

#include <algorithm>

namespace wave {

QString RotateRecord(AppGlobals &g, int source)
{
    // An out-of-range source copies nothing but still returns the text.
    if (source < 0 || source > 1)
        return num::formatGeneral(g.WaveValues[0][0][1]);
    for (int i = 0; i < kSamples; ++i) {
        g.WaveValues[source + 1][i] = g.WaveValues[source][i];
        g.WaveStatus[source + 1][i] = g.WaveStatus[source][i];
    }
    return num::formatGeneral(g.WaveValues[0][0][1]);
}

WaveImage buildImage(const AppGlobals &g, const ListIndices &lists)
{
    WaveImage image{};
    for (int i = 0; i < kSamples; ++i) {
        // Each sample takes three words (status, torque, speed), so 128 samples fill words 0..383.
        // The settings follow from 384, and words 393..403 stay 0.
        image[3 * i] = g.WaveStatus[1][i];
        image[3 * i + 1] = g.WaveValues[1][i][1];
        image[3 * i + 2] = g.WaveValues[1][i][0];
    }
    image[kWordTrigSource] = num::clip16(lists.trigSource);
    image[kWordTrigEdge] = num::clip16(lists.trigEdge);
    image[kWordTriggerPosition] = g.TriggerPosition;
    image[kWordTimeBase] = g.DialPosition[2];
    image[kWordSpeedDial] = g.DialPosition[0];
    image[kWordTorqueDial] = g.DialPosition[1];
    image[kWordSpeedZero] = g.ZeroLevel[0];
    image[kWordTorqueZero] = g.ZeroLevel[1];
    image[kWordStatusSelection] = num::clip16(lists.statusSel);
    return image;
}

bool imageSettingsValid(const WaveImage &image)
{
    auto within = [](int v, int count) { return v >= 0 && v < count; };
    // Trigger position and zero levels are not checked because applyImage clamps them; dial
    // positions are copied as they stand.
    return within(image[kWordTrigSource], kTrigItems) && within(image[kWordTrigEdge], kEdgeItems) &&
           within(image[kWordStatusSelection], kStatusItems) && within(image[kWordTimeBase], 4) &&
           within(image[kWordSpeedDial], 4) && within(image[kWordTorqueDial], 4);
}

ListIndices applyImage(AppGlobals &g, const WaveImage &image)
{
    for (int i = 0; i < kSamples; ++i) {
        g.WaveValues[1][i][0] = image[3 * i + 2];
        g.WaveValues[1][i][1] = image[3 * i + 1];
        g.WaveStatus[1][i] = image[3 * i];
    }
    g.TriggerPosition = std::clamp<qint16>(image[kWordTriggerPosition], 0, 30);
    g.DialPosition[2] = image[kWordTimeBase];
    g.DialPosition[0] = image[kWordSpeedDial];
    g.DialPosition[1] = image[kWordTorqueDial];
    g.ZeroLevel[0] = std::clamp<qint16>(image[kWordSpeedZero], -15, 15);
    g.ZeroLevel[1] = std::clamp<qint16>(image[kWordTorqueZero], -15, 15);
    return ListIndices{image[kWordTrigSource], image[kWordTrigEdge], image[kWordStatusSelection]};
}

double speedRpm(qint16 raw, qint16 speedFullScale)
{
    // The product fits in 32 bits (32767 x 6000 < 2^31). Raw 1500 at full scale 3000 gives 9000000
    // / 3000 = 3000 rpm.
    return speedFullScale > 0 ? static_cast<double>(qint32(raw) * 6000) / speedFullScale : 0.0;
}

double torquePercent(qint16 raw, qint16 torqueFullScale)
{
    return torqueFullScale > 0 ? static_cast<double>(qint32(raw) * 100) / torqueFullScale : 0.0;
}

BlockResult storeWaveBlock(AppGlobals &g, const DriveAnswer &answer)
{
    BlockResult r;
    const qint32 b = answer.value(0);
    // The block number is field 0; any value outside 1..8 returns block 0 and stores nothing.
    if (b < 1 || b > 8)
        return r;
    r.block = b;
    for (int j = 0; j < 16; ++j) {
        // Block 3 fills samples 32..47; for j = 15 the fields are 46, 47 and 48.
        const int k = (b - 1) * 16 + j;
        g.WaveValues[0][k][0] = num::clip16(answer.value(3 + 3 * j));
        g.WaveValues[0][k][1] = num::clip16(answer.value(2 + 3 * j));
        g.WaveStatus[0][k] = num::clip16(answer.value(1 + 3 * j));
    }
    if (b == 8) {
        // Set 1 moves to set 2 before set 0 overwrites set 1; in the other order the previous
        // record would be lost.
        RotateRecord(g, 1);
        r.diag = RotateRecord(g, 0);
        g.SamplingRunFlag = 0;
        r.complete = true;
    }
    return r;
}

}  // namespace wave
