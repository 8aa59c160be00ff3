// Stage 100's vertical ladder up the back building's east side (its row is
// in the placed object list 1, StageObjects.h): the climber's motion lists
// and the ladder's zone.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

// The climber's motions 0xf00-0xf04: the grab, the two rung cycles that
// each rise 50, the two exits that rise the last 150 and step 60 ahead.
constexpr u32 kLadderGrabFrames = 12, kLadderCycleFrames = 16, kLadderExitFrames = 24;
constexpr f32 kLadderCycleRise = 50.0f, kLadderExitRise = 150.0f, kLadderExitStep = 60.0f;
std::vector<u8> ladderClimberMotionList();
// The climb zone in the ladder's frame: a box 120 wide reaching 110 out in
// front of the rungs (+z), 200 high from the ladder's foot.
std::vector<u8> ladderZoneFile();
bool writeLadderFiles(const std::string& root);

}  // namespace stagetool
