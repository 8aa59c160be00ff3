// The air boat on stage 118's copy of the courtyard (a set piece:
// StageSetPieces.h): moored in the basin beyond the east wall's gap
// (Courtyard.h), its side to the quay, floating at its ride height over the
// water, which the flat water unit "basin" shows at the boat's water level.
// Here are its row, its motions, the riders' motions and its files; its
// model is tools/model's (HeldModels.h), its hit and push-out trees the
// shape trees' (EnemyShapeTrees.h), its sound set and effect lists their
// writers' (DemoSounds.h, StageBoatEffects.h).
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSetPieces.h"

struct SdlWriter;

namespace stagetool {

constexpr s32 kBoatStage = courtyard::kBasinStage;
constexpr s32 kBoatGroup = 0;
constexpr s16 kBoatSetNo = 1;
// Its ride height over the water at height 0; its side 30 off the quay.
constexpr f32 kBoatPos[3] = {courtyard::kBasinQuayX + 130.0f, 11.34f, 0.0f};
constexpr SetPieceRow kBoatRows[] = {
    {kBoatSetNo, "boat00", {"uOm1306", {kBoatPos[0], kBoatPos[1], kBoatPos[2]}, 0.0f}},
};
constexpr const char* kBasinWaterName = "basin";

// The boat's motions 0-17: the stand (0), the turn layers (1, 2), the
// ride-off (3, kBoatRideOffFrames long: the riders jump at its frame 90),
// the crashes (4-12; 10 runs past its end frame 90), the cruise pair (14,
// 15), the boarding (16) and the stage ride-off (17). Nothing but the hull
// joint's rest: the boat turns its hull, rudders and propeller itself.
constexpr u32 kBoatRideOffFrames = 110;
std::vector<u8> boatMotionList();
// The riders' list ("om1306_pl", a player's list 15): entries 0-39, each a
// stand that runs out once after kRiderMotionFrames (the boarding, leaving
// and seat change wait for their motion's end).
constexpr u32 kRiderMotionFrames = 30;
std::vector<u8> boatRiderMotionList();
// The basin's flat water: its whole span at height 0.
void addBasinWaterUnit(SdlWriter& w);
bool writeBoatFiles(const std::string& root);

}  // namespace stagetool
