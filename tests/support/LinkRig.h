#pragma once

#include "AppGlobals.h"
#include "DriveLink.h"
#include "FakeSerialLine.h"
#include "ScriptedPrompt.h"

#include <memory>
#include <utility>

// The program's link on a test line: the shared state, the line, a scripted prompt and the link,
// owned together and torn down in the reverse order. The line is built from the arguments given;
// a test that needs another line or prompt double names it. Header-only; link against ktv_link.
template <class Line = FakeSerialLine, class PromptDouble = ScriptedPrompt>
struct LinkRig
{
    template <class... LineArgs>
    explicit LinkRig(LineArgs &&...lineArgs) : line(std::forward<LineArgs>(lineArgs)...)
    {
    }

    AppGlobals g;
    Line line;
    PromptDouble prompt;
    DriveLink link{g, line, prompt};
};
