// Stage 100's vertical ladder up the back building's east side and the dive
// spot on the loading dock, and the score-attack maps' hourglass (their rows are in the placed object list 1,
// StageObjects.h): the climber's motion lists and the ladder's zone, the
// diver's motions.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"

namespace stagetool {

// The climber's motions 0xf00-0xf04: the grab, the two rung cycles that
// each rise 50, the two exits that rise the last 150 (and 10 clear of the
// roof's edge), then step 150 ahead onto the roof.
constexpr u32 kLadderGrabFrames = 12, kLadderCycleFrames = 16, kLadderExitFrames = 24;
constexpr f32 kLadderCycleRise = 50.0f, kLadderExitRise = 150.0f, kLadderExitClear = 10.0f, kLadderExitStep = 150.0f;
std::vector<u8> ladderClimberMotionList();
// The climb zone in the ladder's frame: a box 120 wide reaching 110 out in
// front of the rungs (+z), 200 high from the ladder's foot.
std::vector<u8> ladderZoneFile();
bool writeLadderFiles(const std::string& root);
// The dives 0xf00 and 0xf01 (the second body's): 30 frames carrying the
// diver 300 ahead and 200 down, off the dock into the pool.
constexpr u32 kDiveFrames = 30;
constexpr f32 kDiveAhead = 300.0f, kDiveDrop = 200.0f;
std::vector<u8> diveMotionList();
bool writeDiveFiles(const std::string& root);
// The score-attack hourglass's press zone: a cylinder round it, 110 in
// radius and 200 high from its foot.
constexpr f32 kHourglassZoneRadius = 110.0f, kHourglassZoneHeight = 200.0f;
std::vector<u8> hourglassZoneFile();
// Its class archive, its zone and its rows' other files (the model is the
// model tool's).
bool writeHourglassFiles(const std::string& root);

}  // namespace stagetool
