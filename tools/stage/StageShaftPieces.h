// Stage 103's shaft pieces (a set piece: StageSetPieces.h), beside its
// falling fences in object list 0: the platform that rides the shaft
// between its two floors (Courtyard.h), the three movable collision walls'
// units (set numbers 1-3: the unit's placement number is its set number;
// walls 1 and 2 stand at the origin, where their parts lie as written) and
// the two blast-breakable barriers across the upper floor east of the
// shaft. The stage script (a test stands in for it) sends the platform,
// switches the walls and makes the barriers breakable with their keys.
// Here are the rows and the platform's and barrier's files: models
// (tools/model), physics bodies (tools/physics), effect lists and sound sets.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kShaftStage = courtyard::kShaftStage;
constexpr s32 kShaftGroup = 0;
constexpr s16 kShaftWallSetNo[3] = {1, 2, 3};
constexpr s16 kShaftBarrierSetNo[2] = {208, 209};
constexpr s16 kShaftPlatformSetNo = 210;
constexpr f32 kQuarterTurn = 1.5707964f;
constexpr SetPieceRow kShaftRows[] = {
    {kShaftWallSetNo[0], "s103wall1", {"uOmS103ScrAdj", {0.0f, 0.0f, 0.0f}, 0.0f}},
    {kShaftWallSetNo[1], "s103wall2", {"uOmS103ScrAdj", {0.0f, 0.0f, 0.0f}, 0.0f}},
    {kShaftWallSetNo[2], "s103wall3", {"uOmS103ScrAdj", {0.0f, 0.0f, 0.0f}, 0.0f}},
    {kShaftBarrierSetNo[0], "barrier208",
     {"uOm0941", {courtyard::kShaftBarrierX, courtyard::kShaftUpperTop, courtyard::kShaftBarrierZ[0]}, kQuarterTurn}},
    {kShaftBarrierSetNo[1], "barrier209",
     {"uOm0941", {courtyard::kShaftBarrierX, courtyard::kShaftUpperTop, courtyard::kShaftBarrierZ[1]}, kQuarterTurn}},
    {kShaftPlatformSetNo, "platform210", {"uOm08be", {-4265.415f, -734.65234f, 2969.0742f}, kQuarterTurn}},
};

// The platform's and the barrier's class archives, models, shape trees'
// companions, bodies, effect lists and sound sets.
bool writeShaftPiecesFiles(const std::string& root);

}  // namespace stagetool
