#pragma once

#include <QByteArray>
#include <random>

// What goes wrong between the drive and the line, by name:
//   drop     an answer is lost (at random, or the next N answers);
//   corrupt  one bit of an answer flips;
//   garbage  stray bytes (never STX/ETX/EOT) arrive before an answer;
//   delay    every answer is held back (the host that carries the bytes applies it);
//   silent   for a while the drive neither answers nor acts on requests.
// The random ones draw from a seeded generator, so a seed replays the same faults.
class SimFaults
{
public:
    struct Rates
    {
        double drop = 0;     // probability that an answer is lost
        double corrupt = 0;  // probability that one bit of an answer flips
        double garbage = 0;  // probability of stray bytes before an answer
    };

    explicit SimFaults(quint32 seed = 1) : m_rng(seed) {}

    void setRates(const Rates &r) { m_rates = r; }
    Rates rates() const { return m_rates; }
    void dropNext(int n) { m_dropNext = qMax(0, n); }
    void setDelay(int ms) { m_delayMs = qMax(0, ms); }
    int delayMs() const { return m_delayMs; }
    void silentFor(qint64 now, qint64 ms) { m_silentUntil = now + ms; }
    bool silent(qint64 now) const { return now < m_silentUntil; }

    // What of an answer frame reaches the line (empty: nothing).
    QByteArray apply(const QByteArray &frame);

private:
    std::mt19937 m_rng;
    Rates m_rates;
    int m_dropNext = 0;
    int m_delayMs = 0;
    qint64 m_silentUntil = 0;
};
