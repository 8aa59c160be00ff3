// Stage 100's scripted orders as the stage tool writes them: the stage's fixed
// machine, which the stage starts as a task when it spawns its units. On
// arrival it opens the stage's first line in player 0's window for five
// seconds and waits for the line to close.
#pragma once

#include <memory>

#include "tools/ai/FsmWriter.h"

class rLayout;
class ZeObject;

namespace stagetool {

constexpr const char* kArrivalMachine = "s100fix00";
constexpr const char* kArrivalMachinePath = "stage\\s100\\soft\\s100fix00";
// The line: message 2 of list 0 of table 0 ("Mission start / Good luck").
constexpr u32 kArrivalTable = 0, kArrivalList = 0, kArrivalMessage = 2;
constexpr f32 kArrivalSeconds = 5.0f;
// The local flag the line reports on once its window has closed.
constexpr u32 kArrivalFlag = 0;

// The yard: enemy list 8, four humanoids that the stage does not spawn itself.
constexpr const char* kLayoutYardStock = "stage\\s100\\scr\\s100_em08";
constexpr s32 kYardStockList = 8;
constexpr u32 kYardStockNum = 4, kYardKeep = 2;
constexpr f32 kYardWait = 3.0f;
// The flags the machine's orders report on, and the variable that counts
// the enemies still to come.
constexpr u32 kYardUsedUpFlag = 1, kYardClearFlag = 2, kPromptFlag = 3;
constexpr u32 kYardRemainVariable = 1;
// The list camera of the stage camera list, and the key item the prompt gives.
constexpr s32 kYardCamera = 2;
constexpr u8 kYardKeyItem = 1;

// The machine as the writer describes it (its enemy orders' unit lists
// empty), and its file: the binary document with the yard's stock in them.
FsmDesc arrivalMachine();
std::vector<u8> arrivalMachineFile();
// A transition condition: the order set's local flag `flag` is set.
FsmDesc::Condition flagSet(const char* name, u32 flag);
// The binary document of a machine whose parameter records `fill` completes
// first (the unit lists, which the description has no text form for);
// empty when the engine refuses it.
std::vector<u8> machineFileWith(const FsmDesc& desc, void (*fill)(ZeObject* record));
std::unique_ptr<rLayout> yardStockList();

// The story script's two machines, each a stage task its scenario trigger
// starts. "s100_fsm03", at the start entry: "EventTask" runs the stage's
// notice task (notice kNoticeTaskNo, its time left to the stage) and
// reports on the order set's local flag kNoticeTaskFlag. "s100_fsm04", at
// the goal: "Chapter" ends the chapter into stage kChapterStage at its
// start position kChapterStartPos.
constexpr const char* kNoticeMachine = "s100_fsm03";
constexpr const char* kNoticeMachinePath = "stage\\s100\\soft\\s100_fsm03";
constexpr s32 kNoticeTaskNo = 1;
constexpr f32 kNoticeTaskSeconds = 0.0f;
constexpr u32 kNoticeTaskFlag = 0;
constexpr const char* kChapterMachine = "s100_fsm04";
constexpr const char* kChapterMachinePath = "stage\\s100\\soft\\s100_fsm04";
constexpr s32 kChapterStage = 114, kChapterStartPos = 2;
FsmDesc noticeMachine();
FsmDesc chapterMachine();
// Stage 114's own notice machine, "s114_fsm01": the same task with notice
// kSecondNoticeNo ("R: Reload"), started by its start trigger.
constexpr const char* kSecondNoticeMachine = "s114_fsm01";
constexpr const char* kSecondNoticeMachinePath = "stage\\s114\\soft\\s114_fsm01";
constexpr s32 kSecondNoticeNo = 2;
FsmDesc secondNoticeMachine();

}  // namespace stagetool
