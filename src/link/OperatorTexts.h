#pragma once

#include <QByteArray>
#include <QString>

// Texts of the operator aids (the Stop action, the jog and link indications, the editor's
// "not read" notice, the words after a command's answer), in both languages, and the helpers
// that pick them for a frame or a state.
enum class OperatorText {
    StopButton,     // the Stop button on the main window
    StopTip,        // its tooltip, naming the key
    StopRefused,    // the drive answered the stop with "refused"
    NoPort,         // no serial port is open
    LinkDown,       // the open device went away
    JogForward,     // a forward jog runs (status answer)
    JogReverse,     // a reverse jog runs
    NotReadYet,     // the editor holds no values read from this drive
    AnswerRefused,  // word after an answer with code 1
    AnswerUnknown,  // word after an answer with code 2
};

QString operatorText(OperatorText id, bool english);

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
