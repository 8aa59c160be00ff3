// The courtyard's scenario data as the stage tool writes it: a scenario list
// of the four data tasks (message, flag, checkpoint and state-machine boot)
// on box and cylinder zones, a link list that starts a machine on a placed
// object and seats an item on another, and a screen-hiding list with its
// editable twin. The fuzz targets of those formats are seeded from them.
#pragma once

#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

// The zones' values, read back by the tests.
constexpr u32 kCourtyardFlagNo = 2;    // set by the courtyard zone, remembered there too
constexpr u32 kCourtyardStartPos = 1;  // the checkpoint's start position
constexpr const char* kCourtyardBootFsm = "s100_fsm01";
constexpr const char* kDoorFsm = "s100_fsm02";
constexpr u32 kNoticeMessageId = 3;  // the notice board's message
constexpr u32 kCourtyardTriggerNum = 4;

std::vector<u8> courtyardScenarioList();
std::vector<u8> courtyardLinkList();
std::vector<u8> courtyardScreenHiding();
std::vector<u8> courtyardScreenHidingXml();

}  // namespace stagetool
