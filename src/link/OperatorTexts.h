#pragma once

#include "Texts.h"

#include <QByteArray>
#include <QString>

// Helpers of the operator aids: the words after a command's answer, the trace text of a frame,
// the refused stop. Their texts are in Texts.h.

// The key of the Stop action, as the tooltip and the README name it.
inline constexpr const char *kStopKeyName = "F12";

// A frame as the trace lines show it: control characters by name ("<STX>99;SVON;0<ETX>").
QString traceText(const QByteArray &frame);

// The answer code of a command's answer (the one field after its word: 0 done, 1 refused,
// 2 unknown command), or -1 for an answer of any other shape.
int answerCode(const QByteArray &frame);

// The raw answer as the command panel shows it: the trace text, followed by a word for a
// refused or unknown command.
QString answerLine(const QByteArray &frame, bool english);

// True for the drive's refusal of the jog stop ("JOGOFF;1").
bool isRefusedStop(const QByteArray &frame);
