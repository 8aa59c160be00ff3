// Stage 204's river ride on its copy of the courtyard (a set piece:
// StageSetPieces.h): the motor boat in the channel south of the yard
// (Courtyard.h) and a crouch point under each low beam over its route, in
// object list 0. The boat's route lives in its motions: each leg carries its
// root joint up the channel, north toward the yard, from Start past beam 0
// to C, past beam 1 to E, and on to End short of the weir. Here are the
// rows, the route, the boat's and the helmsman's motions, the wake and
// spark effect lists, the water and the players' start on the deck.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSetPieces.h"

struct SdlWriter;

namespace stagetool {

constexpr s32 kRiverStage = courtyard::kRiverStage;
constexpr s32 kRiverGroup = 0;
constexpr s16 kRiverBoatSetNo = 1, kRiverCrouchSetNos[2] = {2, 3};
// The crouch points hang at the beams' undersides, turned to face the
// boat coming up the channel (their zones lie ahead of them, south).
constexpr SetPieceRow kRiverRows[] = {
    {kRiverBoatSetNo, "boat00", {"uOm1307_Boat", {0.0f, 0.0f, 0.0f}, 0.0f}},
    {kRiverCrouchSetNos[0], "crouch00",
     {"uOma011_CrouchPoint", {0.0f, courtyard::kRiverBeamLow, courtyard::kRiverBeamZ[0]}, 3.14159265f}},
    {kRiverCrouchSetNos[1], "crouch01",
     {"uOma012_CrouchPoint", {0.0f, courtyard::kRiverBeamLow, courtyard::kRiverBeamZ[1]}, 3.14159265f}},
};

// The route's stops along the channel's middle (z) and the root joint's
// height, where the water holds the hull (its keel kMotorBoatKeel under it).
constexpr f32 kRiverStartZ = -8800.0f, kRiverCZ = -6600.0f, kRiverEZ = -4600.0f, kRiverEndZ = -2300.0f;
constexpr f32 kRiverRootY = courtyard::kRiverWater + 10.0f;
// A route leg: its motion's frames and the shares of them that speed up
// and slow down (the speed is steady between).
struct RiverLeg {
  f32 mFrom, mTo;
  u32 mFrames;
  f32 mSpeedUp, mSlowDown;
};
// The legs of the boat's motions 0 (Start to C), 4 (C to E) and 6 (E to End).
constexpr RiverLeg kRiverLegs[3] = {{kRiverStartZ, kRiverCZ, 130, 0.35f, 0.2f},
                                    {kRiverCZ, kRiverEZ, 120, 0.3f, 0.2f},
                                    {kRiverEZ, kRiverEndZ, 150, 0.2f, 0.35f}};
// The root joint's z at a frame of a leg.
f32 riverLegZ(const RiverLeg& leg, f32 frame);
// The boat's list (motions 0-8): the legs, the waits at C (2) and E (5), the
// pennant's sway while moving (1) and waiting (3) on the second layer, and
// the enemy boats' runs (7, 8) beside the route.
std::vector<u8> riverBoatMotionList();
// The helmsman's list ("om1307_npc", his list 15): 0 the drive, 1 the
// relaxed wait, 2 the alert one.
std::vector<u8> riverHelmMotionList();
// The players' start on the deck at Start: player 0 beside the console,
// the partner ahead of him, both facing the bow.
constexpr f32 kRiverStart[3] = {40.0f, kRiverRootY + 81.27f, kRiverStartZ + 60.0f};
// The channel's water between the banks, at its height.
void addRiverWaterUnit(SdlWriter& w);
bool writeRiverFiles(const std::string& root);

}  // namespace stagetool
