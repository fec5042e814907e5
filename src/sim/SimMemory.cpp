/*
 * Keeps two banks of parameters and alarm histories, one per family, and serves the selected one:
 * the R and W blocks, the VV memory map and the EEPROM busy time. Every change to a bank goes
 * through save(). save() writes both banks to the state file once setStateFile has named a file
 * that could be loaded or moved aside.
 */
#include "SimMemory.h"

#include "SimFraming.h"
#include "SimStateFile.h"

#include <algorithm>

namespace {

// Factory settings of each family.
constexpr std::array<qint32, SimMemory::kParamCount> kFactory410 = {
    30000, 10,   60, 200, 50,   0,    0,    0,   10,  0,    // 0..9
    1,     1,    0,  0,   90,   300,  300,  0,   0,   500,  // 10..19
    1000,  0,    0,  0,   0,    0,    0,    0,   2,   0,    // 20..29
    5,     0,    0,  0,   0,    0,    8,    0,   26,  0,    // 30..39
    200,   0,    4,  0,   0,    3000, 1,    1,   0,   0,    // 40..49
    300,   3000, 0,  0,   2048, 1,    8192, 115, 600, 150,  // 50..59
    30,    0,    0,  0,   0,    7,    0,    280, 0,   0,    // 60..69
    0,     0,    0,  0,   0,    0,    0,    0,   0,   0,    // 70..79
    0,     0,    0,  0,   0,    0,    0,    0,   0,   0,    // 80..89 (not in this family)
};
constexpr std::array<qint32, SimMemory::kParamCount> kFactory730 = {
    60,    200,   50,   0,   0,    0,    10,   0,   0,   0,    // 0..9
    0,     0,     0,    0,   0,    2,    3000, 300, 300, 1,    // 10..19
    0,     30000, 10,   1,   1,    0,    4,    0,   0,   0,    // 20..29
    500,   50,    1000, 100, 100,  4096, 8192, 0,   0,   0,    // 30..39
    50,    100,   0,    200, 1000, 0,    500,  0,   1,   500,  // 40..49
    300,   3000,  0,    0,   2048, 1,    8192, 115, 600, 150,  // 50..59
    30,    0,     0,    0,   0,    1,    0,    280, 0,   0,    // 60..69
    0,     0,     0,    0,   0,    0,    0,    0,   0,   0,    // 70..79
    10000, 1000,  95,   50,  0,    0,    0,    0,   0,   0,    // 80..89
};

constexpr int kEepromMsPerValue = 5;

}  // namespace

SimMemory::Banks SimMemory::factory()
{
    Banks b;
    b[0].params = kFactory410;
    b[1].params = kFactory730;
    return b;
}

SimMemory::SimMemory(SimFamily family) : m_family(family), m_banks(factory()) {}

void SimMemory::pushHistory(quint32 bits)
{
    Bank &m = bank();
    // Rotating right by one moves each entry back a place and brings the oldest to the front,
    // where it is overwritten; the 32-entry long history gets the same treatment.
    std::rotate(m.history.rbegin(), m.history.rbegin() + 1, m.history.rend());
    m.history[0] = bits;
    std::rotate(m.longHistory.rbegin(), m.longHistory.rbegin() + 1, m.longHistory.rend());
    m.longHistory[0] = bits;
    save();
}

void SimMemory::clearHistory()
{
    bank().history.fill(0);
    save();
}

void SimMemory::clearLongHistory()
{
    bank().longHistory.fill(0);
    save();
}

QByteArray SimMemory::answerRead(const QByteArrayList &args) const
{
    using namespace SimField;
    qint32 block = 0;
    if (args.size() != 1 || !arg16(args[0], &block) || (block != 0 && block != 1))
        return {};
    const int first = block == 0 ? 0 : 50;
    // Block 0 is parameters 0..49; block 1 runs from 50 to 79 on a DV410 and to 89 on a DV730, so
    // R;1 on a DV730 answers the echoed block and 40 values.
    const int last = block == 0 ? 49 : (is410() ? 79 : 89);
    QByteArray body = "R;" + num4(block);
    for (int n = first; n <= last; ++n)
        body += ';' + num4(param(n));
    return body;
}

QByteArray SimMemory::answerWrite(const QByteArrayList &args, qint64 now)
{
    using namespace SimField;
    qint32 block = 0;
    if (args.isEmpty() || !arg16(args[0], &block) || (block != 0 && block != 1))
        return {};
    const int first = block == 0 ? 0 : 50;
    const int count = block == 0 ? 50 : (is410() ? 30 : 40);
    if (args.size() != 1 + count)
        return {};
    // The copy starts from the whole current bank, so the other block's parameters are kept as
    // they are.
    std::array<qint32, kParamCount> values = bank().params;
    for (int i = 0; i < count; ++i) {
        if (!arg32(args[1 + i], &values[first + i]))
            return {};  // nothing is stored from a block with a bad value
    }
    bank().params = values;
    // A second block queues behind the first.
    m_eepromUntil = std::max(m_eepromUntil, now) + kEepromMsPerValue * count;
    save();
    return "W;" + num4(block);
}

quint8 SimMemory::byte(quint32 address, const LiveWords &live) const
{
    // Only addresses FFFF0000..FFFFFFFF are mapped; the low 16 bits select the region.
    if ((address >> 16) != 0xFFFF)
        return 0;
    const quint32 a = address & 0xFFFF;
    // Words are laid out little-endian and the regions start on multiples of four, so the
    // address's low two bits pick the byte: FFFF1005 is bits 8..15 of parameter 1.
    const auto le = [](quint32 v, quint32 i) { return quint8(v >> (8 * (i % 4))); };
    if (a < 0x10) {
        const QByteArray t = simFamilyText(m_family).toLatin1();
        return a < quint32(t.size()) ? quint8(t[a]) : 0;
    }
    if (a < 0x20) {
        const QByteArray t = simFirmwareText(m_family);
        return a - 0x10 < quint32(t.size()) ? quint8(t[a - 0x10]) : 0;
    }
    if (a >= 0x1000 && a < 0x1000 + 4 * kParamCount)
        return le(quint32(param((a - 0x1000) / 4)), a);
    if (a >= 0x8000 && a < 0x8000 + 4 * live.size())
        return le(live[(a - 0x8000) / 4], a);
    return 0;
}

QString SimMemory::setStateFile(const QString &path)
{
    m_statePath = path;
    bool savable = true;
    m_stateError = SimStateFile::load(path, m_banks, &savable);
    // A file that could be neither loaded nor moved aside leaves no path, so save() never writes
    // over it.
    if (!savable)
        m_statePath.clear();
    return m_stateError;
}

void SimMemory::save()
{
    if (m_statePath.isEmpty())
        return;
    const QString error = SimStateFile::save(m_statePath, m_banks);
    if (!error.isEmpty())
        m_stateError = error;
}
