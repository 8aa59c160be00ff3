// Stage 100's scripted orders as the stage tool writes them: the stage's fixed
// machine, which the stage starts as a task when it spawns its units. On
// arrival it opens the stage's first line in player 0's window for five
// seconds and waits for the line to close.
#pragma once

#include "tools/ai/FsmWriter.h"

namespace stagetool {

constexpr const char* kArrivalMachine = "s100fix00";
constexpr const char* kArrivalMachinePath = "stage\\s100\\soft\\s100fix00";
// The line: message 2 of list 0 of table 0 ("Mission start / Good luck").
constexpr u32 kArrivalTable = 0, kArrivalList = 0, kArrivalMessage = 2;
constexpr f32 kArrivalSeconds = 5.0f;
// The local flag the line reports on once its window has closed.
constexpr u32 kArrivalFlag = 0;

FsmDesc arrivalMachine();

}  // namespace stagetool
