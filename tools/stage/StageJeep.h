// The jeep on stage 109's copy of the courtyard (a set piece:
// StageSetPieces.h): the jeep in object list 0, its model and its path
// model's route motions. Its route's segments play the path model's
// motions 0-4 from the route points (16000, 0, 17000) and on; the keys of
// joint 2 are the yard's points less that point, so every segment drives
// the jeep round the yard.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kJeepStage = 109;
constexpr s32 kJeepGroup = 0;
constexpr s16 kJeepSetNo = 1;
constexpr SetPieceRow kJeepRows[] = {
    {kJeepSetNo, "jeep00", {"uOm1304", {0.0f, 0.0f, 0.0f}, 0.0f}},
};
// The loop round the yard (x, z), driven at kJeepRouteSpeed units a frame;
// motion n starts at the route point of segment n.
constexpr f32 kJeepRouteSpeed = 3.0f;
constexpr u32 kJeepRouteFrames = 4000;
// The path model's motion list: motions 0-4, each the loop from the point
// of its segment.
std::vector<u8> jeepRouteMotionList();
// Where the loop has the jeep at a frame of the loop, in the yard.
void jeepLoopPoint(f32 frame, f32* x, f32* z);

// Stage 109's scenario list 0: the jeep's three button zones, upright
// boxes on the loop (entry n asks for prompt 6 + n as joint 0 of the jeep
// enters it), each raising game flag kJeepZoneFlag + n.
constexpr f32 kJeepZoneHalf = 60.0f;
constexpr f32 kJeepZones[3][2] = {{-600.0f, -1100.0f}, {300.0f, -1200.0f}, {1100.0f, -700.0f}};
constexpr u32 kJeepZoneFlag = 90;
std::vector<u8> jeepScenarioList();

bool writeJeepFiles(const std::string& root);

}  // namespace stagetool
