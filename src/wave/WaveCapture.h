#pragma once

#include <QByteArray>

struct AppGlobals;

// The waveform monitor's poll: "T;" C ";" P ";" K, all three 16-bit on the wire, where
// C = SamplingRunFlag * 128 + time base * 32 + edge * 8 + source, P = TriggerPosition and
// K = the recorded status bit. edge, source and statusIndex are the list indices of the monitor.
QByteArray ReqT(const AppGlobals &g, int edge, int source, int statusIndex);
