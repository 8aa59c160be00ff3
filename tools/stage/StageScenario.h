// The courtyard's scenario data as the stage tool writes it: a scenario list
// of the four data tasks (message, flag, checkpoint and state-machine boot)
// on box and cylinder zones, a link list that starts a machine on a placed
// object and seats an item on another, and a screen-hiding list with its
// editable twin. The fuzz targets of those formats are seeded from them.
#pragma once

#include <vector>

#include "core/ZeTypes.h"
#include "tools/ai/FsmWriter.h"

class AHShapeBox;
class AreaHitShape;
class cScenarioArg;
class cScenarioData;

namespace stagetool {

// A box zone x0-x1 by z0-z1 from the ground, 300 high, and a record of a
// trigger of the task and boot types on a zone (owned by the record).
AHShapeBox* scenarioBox(f32 x0, f32 z0, f32 x1, f32 z1, const char* name);
cScenarioData* scenarioRecord(u32 taskType, u32 bootType, AreaHitShape* shape, cScenarioArg* arg);

// The zones' values, read back by the tests.
constexpr u32 kCourtyardFlagNo = 2;    // set by the courtyard zone, remembered there too
constexpr u32 kCourtyardStartPos = 1;  // the checkpoint's start position
constexpr const char* kCourtyardBootFsm = FsmWriter::kCorridorMachine;
constexpr const char* kDoorFsm = FsmWriter::kDoorMachine;
// The notice board's message: table 0 (the stage's lines), list 0.
constexpr u8 kNoticeTable = 0;
constexpr u32 kNoticeMessageId = 4;
constexpr f32 kNoticeSeconds = 30.0f;
constexpr u32 kCourtyardTriggerNum = 4;

std::vector<u8> courtyardScenarioList();

// Stage 100's story script: two triggers that start its machines
// (StageOrders.h). Every player entering the start box starts the notice
// machine; player 0 alone stepping through the back building's doorway
// starts the chapter machine; anyone coming within reach of the body
// (StageCorpse.h) raises its game flag.
constexpr const char* kStoryScenarioList = "stage\\s100\\soft\\s100_fsm";
constexpr f32 kStoryStartBox[4] = {-250.0f, -450.0f, 250.0f, 150.0f};  // x0, z0, x1, z1
constexpr f32 kStoryGoalBox[4] = {-1300.0f, 760.0f, -1140.0f, 950.0f};
std::vector<u8> storyScenarioList();
// Stage 114's: the start trigger alone, starting its own notice machine.
std::vector<u8> secondStageStoryList();
std::vector<u8> courtyardLinkList();
std::vector<u8> courtyardScreenHiding();
std::vector<u8> courtyardScreenHidingXml();

}  // namespace stagetool
