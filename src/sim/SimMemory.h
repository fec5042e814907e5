#pragma once

#include "SimFamily.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <array>

// The drive's memory: the parameters and alarm histories of each family (optionally kept in a
// state file, like an EEPROM), the memory map read by "VV", the parameter blocks of "R" and "W",
// and the time the EEPROM stays busy after a write.
class SimMemory
{
public:
    static constexpr int kParamCount = 90;

    struct Bank
    {
        std::array<qint32, kParamCount> params{};
        std::array<quint32, 8> history{};       // newest first
        std::array<quint32, 32> longHistory{};  // newest first
    };
    using Banks = std::array<Bank, 2>;  // DV410, DV730
    // A fresh drive's memory, as it leaves the works.
    static Banks factory();

    explicit SimMemory(SimFamily family = SimFamily::DV730);

    SimFamily family() const { return m_family; }
    // Switches to another family's bank; each keeps its own contents.
    void select(SimFamily family) { m_family = family; }

    qint32 param(int n) const { return bank().params[n]; }
    void setParam(int n, qint32 v) { bank().params[n] = v; }
    const Bank &bank() const { return m_banks[index()]; }

    // Alarm histories: a new entry goes in front of both.
    void pushHistory(quint32 bits);
    void clearHistory();
    void clearLongHistory();

    bool eepromBusy(qint64 now) const { return now < m_eepromUntil; }

    // "R;B": one parameter block. Empty: malformed, no answer.
    QByteArray answerRead(const QByteArrayList &args) const;
    // "W;B;values": stores a block whole or not at all; the EEPROM is busy while it stores.
    QByteArray answerWrite(const QByteArrayList &args, qint64 now);

    // The words at FFFF8000..FFFF801F, which live in the rest of the drive.
    using LiveWords = std::array<quint32, 8>;
    // One byte of the memory map: family and firmware texts, parameters, live words; 0 elsewhere.
    quint8 byte(quint32 address, const LiveWords &live) const;

    // Keeps both banks in this file: loads it now, saves after every change. Returns a note for
    // the operator, empty when all went well.
    QString setStateFile(const QString &path);
    QString stateError() const { return m_stateError; }

private:
    int index() const { return m_family == SimFamily::DV410 ? 0 : 1; }
    Bank &bank() { return m_banks[index()]; }
    bool is410() const { return m_family == SimFamily::DV410; }
    void save();

    SimFamily m_family;
    Banks m_banks;
    qint64 m_eepromUntil = 0;
    QString m_statePath;
    QString m_stateError;
};
