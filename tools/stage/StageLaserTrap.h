// Stage 302's laser corridor (a set piece: StageSetPieces.h): six sweeping
// traps across the corridor's slab (Courtyard.h) in object list 63 (room 3
// of the stage's third part), at the set numbers the partner's corridor
// routine watches. Each trap's zone is a box 300 wide round its place; its
// spot sweeps a three-point path across the corridor from one of the two
// projectors high over its far end. A player coming from the corridor's
// south end (kLaserCorridorStart) stands in the first trap's zone.
#pragma once

#include <string>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kLaserTrapStage = 302;
constexpr s32 kLaserTrapGroup = 63;
// The stage's start: player 0 at the corridor's south end, facing north,
// the partner beside him (behind him is off the slab).
constexpr f32 kLaserCorridorStart[3] = {0.0f, 0.0f, 9700.0f};
constexpr f32 kLaserCorridorPartner[3] = {250.0f, 0.0f, 0.0f};
constexpr f32 kLaserTrapZoneHalf = 150.0f;
constexpr f32 kLaserTrapSleepSec = 2.0f;
constexpr SetPieceRow kLaserTrapRows[] = {
    {2, "laserArea02", {"uOma00b_LaserArea", {-1000.0f, 0.0f, 10400.0f}, 0.0f}},
    {3, "laserArea03", {"uOma00b_LaserArea", {800.0f, 0.0f, 10400.0f}, 0.0f}},
    {4, "laserArea04", {"uOma00b_LaserArea", {0.0f, 0.0f, 9800.0f}, 0.0f}},
    {5, "laserArea05", {"uOma00b_LaserArea", {-1000.0f, 0.0f, 10100.0f}, 0.0f}},
    {9, "laserArea09", {"uOma00b_LaserArea", {0.0f, 0.0f, 10800.0f}, 0.0f}},
    {10, "laserArea10", {"uOma00b_LaserArea", {0.0f, 0.0f, 11200.0f}, 0.0f}},
};
// The first trap's path (set 4): across the corridor 200 north of its zone,
// west to east, the spot starting 0.5 s after the trigger and taking a
// second for each leg.
constexpr f32 kLaserTrapFirstPathZ = 10000.0f;

// The record of a trap row: its zone, path, sleep and projector.
cSetInfoCoord* laserTrapRecord(const SetPieceRow& row);
// The trap's class archive and sound set, stage 302's effect lists the
// traps show (the beam, spot, travel, scorch and ember) and its start.
bool writeLaserTrapFiles(const std::string& root);

}  // namespace stagetool
