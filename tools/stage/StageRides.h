// Stage 203's copy of the courtyard holds the flag lift (a set piece:
// StageSetPieces.h) in object list 0 east of the yard: it stands frozen
// until game flag 64 and then rides its platform up kFlagLiftRise. Its model
// is tools/model's (HeldModels.h); here are its row and its move motion.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kRidesStage = 203;
constexpr s32 kRidesGroup = 0;
constexpr s16 kFlagLiftSetNo = 30;
constexpr SetPieceRow kRidesRows[] = {
    {kFlagLiftSetNo, "flagLift00", {"uOm0892_Lift", {900.0f, 0.0f, 300.0f}, 0.0f}},
};
// The flag lift's motion list: motion 0, the platform raised over kFlagLiftMoveFrames.
constexpr u32 kFlagLiftMoveFrames = 120;
std::vector<u8> flagLiftMotionList();
// The class archive, model and motions, and the rides' effect lists.
bool writeRidesFiles(const std::string& root);
// The lever lift's stage list 311 (its rides' dust, the glow at rest) and
// the cage's own door flashes.
bool writeRideEffectFiles(const std::string& root);

// Stage 119's copy holds the tram line (Courtyard.h): the tram in list 0,
// turned down the track, and the lift at the line's end (placement
// kTramLiftSetNo: the goods lift), whose cage the tram docks in. The tram unit stands where
// the ride ends (its dock puts it there): its car rests at the track's head
// below the platform's edge (HeldModels.h), and its ride motion takes the
// car's joint 0 from there down the track to the unit's place in
// kTramRideFrames. Its zones are the platform's edge (the board prompt) and
// the docked roof (the jump-off prompt); its sparks are stage effect list 7.
constexpr s32 kTramStage = courtyard::kTramStage;
constexpr s32 kTramGroup = 0;
constexpr s16 kTramSetNo = 1, kTramLiftSetNo = 270;
constexpr u32 kTramRideFrames = 120;
// The heading down the track, and the players' start on the platform.
constexpr f32 kTramYaw = 2.0918475f;
constexpr f32 kTramStart[3] = {11700.0f, 264.0f, -8000.0f};
constexpr SetPieceRow kTramRows[] = {
    {kTramSetNo, "tram00", {"uOm0912_s119Tram", {courtyard::kTramTrackEnd[0], courtyard::kTramTrackEnd[1], courtyard::kTramTrackEnd[2]}, kTramYaw}},
    {kTramLiftSetNo, "tramLift00", {"uOm08b1", {courtyard::kTramTrackEnd[0], courtyard::kTramTrackEnd[1], courtyard::kTramTrackEnd[2]}, 0.0f}},
};
// Where the car rests in the unit's frame: the track's head.
void tramCarRest(f32 (&out)[3]);
std::vector<u8> tramMotionList();
std::vector<u8> tramZoneFile();
bool writeTramFiles(const std::string& root);

}  // namespace stagetool
