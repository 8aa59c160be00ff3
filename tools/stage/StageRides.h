// Stage 203's copy of the courtyard holds the flag lift (a set piece:
// StageSetPieces.h) in object list 0 east of the yard: it stands frozen
// until game flag 64 and then rides its platform up kFlagLiftRise. Before
// it hangs the scrolling rope (om08cb), its stripes on a standard material;
// in the yard's south-west the fire pump runs until the lever lift beside
// it (object list 40) is pulled; east of the yard the S203 lift waits on
// its block (Courtyard.h) for game flag 10.
// Their models are tools/model's (HeldModels.h); here are their rows, the
// lift's move motion and the rope's stripe texture.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/art/EffectSprites.h"
#include "tools/effect/DemoLists.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kRidesStage = courtyard::kRidesStage;
constexpr s32 kRidesGroup = 0;
constexpr s16 kFlagLiftSetNo = 30, kRopeSetNo = 31, kS203LiftSetNo = 32, kElevSetNo = 33, kCageSetNo = 34,
                 kPumpSetNo = 51;
// The generic elevator with the flag lift's model (its platform joint the
// cage) east of the flag lift.
constexpr f32 kElevAt[3] = {1350.0f, 0.0f, 300.0f};
// The closing cage east of the yard, its stops kCageRise apart.
constexpr f32 kCageAt[3] = {courtyard::kS203CageAt[0], courtyard::kS203CageAt[1], courtyard::kS203CageAt[2]};
constexpr f32 kCageRise = 600.0f;
// The rope hangs across x before the lift, its middle kRopeAt.
constexpr f32 kRopeAt[3] = {500.0f, 200.0f, 700.0f};
constexpr const char* kRopeTexture = "pawn\\om\\om08cb\\model\\om08cb_stripe";
// The fire pump (placement 51: it watches the lever lift) at kPumpAt; the
// lever lift (group 40, set 10, the one the pump watches) at kLeverLiftAt.
constexpr f32 kPumpAt[3] = {-150.0f, 0.0f, -800.0f};
constexpr f32 kLeverLiftAt[3] = {-500.0f, 0.0f, -900.0f};
constexpr SetPieceRow kRidesRows[] = {
    {kFlagLiftSetNo, "flagLift00", {"uOm0892_Lift", {900.0f, 0.0f, 300.0f}, 0.0f}},
    {kRopeSetNo, "rope00", {"uOm08cb", {kRopeAt[0], kRopeAt[1], kRopeAt[2]}, 0.0f}},
    {kS203LiftSetNo,
     "s203Lift00",
     {"uOm08b3_S203Elev",
      {courtyard::kS203LiftAt[0], courtyard::kS203LiftAt[1], courtyard::kS203LiftAt[2]},
      0.0f}},
    {kElevSetNo, "elev00", {"uOm0892_Elev", {kElevAt[0], kElevAt[1], kElevAt[2]}, 0.0f}},
    {kCageSetNo, "cage00", {"uOm08b8_Limited", {kCageAt[0], kCageAt[1], kCageAt[2]}, 0.0f}},
    {kPumpSetNo, "firePump00", {"uOm08ed_FirePump", {kPumpAt[0], kPumpAt[1], kPumpAt[2]}, 0.0f}},
};
// The elevator's motions on the platform joint: 0 the open stand, 1 the
// short shut before the ride, 2 and 3 the ride raising the platform
// heldModels::kFlagLiftRise over kElevRideFrames, 4 and 5 back down. Its
// zones (in its frame): 0 the call box south of the posts, 1 the platform
// (boarding: a player is boarded where he stands), 2 and 3 the platform's
// volume.
constexpr u32 kElevShutFrames = 20, kElevRideFrames = 240;
std::vector<u8> elevMotionList();
std::vector<u8> elevZoneFile();
// The closing cage is the goods lift's model (its cage joint 1, its gate
// the door); its motions: 0 the cage raised from stop A to stop B over
// kCageRideFrames, 1 lowered back, 2 and 3 the door shutting at stop A and
// B, 4 and 5 the door opening there. Its zone 0 (the prompt's) stands
// before the door from the foot past stop B.
constexpr u32 kCageRideFrames = 240;
std::vector<u8> cageMotionList();
std::vector<u8> cageZoneFile();
// Stage 203's scenario list 7: entry 11 the cage's floor zone, its shaft
// from the foot past stop B (riders and mines inside it ride the cage),
// the entries before it zones of nothing.
constexpr const char* kCageFloorList = "stage\\s100\\soft\\s100_noitem";
std::vector<u8> cageFloorList();
// The S203 lift is the goods lift's model (HeldModels.h goodsLift) and
// zones; its motions: 0 the gate opening, 1 shutting, 2 the cage raised
// from the low height to the top over kS203RideFrames, 3 the gate opening
// at the top.
constexpr u32 kS203RideFrames = 240;
std::vector<u8> s203LiftMotionList();
constexpr s32 kLeverLiftGroup = 40;
constexpr s16 kLeverLiftSetNo = 10;
constexpr SetPieceRow kLeverLiftRows[] = {
    {kLeverLiftSetNo, "leverLift00", {"uOm0944", {kLeverLiftAt[0], kLeverLiftAt[1], kLeverLiftAt[2]}, 0.0f}},
};
// The lever lift's motions: 0 the handle at rest, 1 pulled down over
// kLeverPullFrames, 2 and 3 let back up over kLeverReleaseFrames, 8 the
// platform raised over kLeverRideFrames, 9 lowered back; and the pump's
// running motion 0, the piston up and down every kPumpStrokeFrames (a loop).
constexpr u32 kLeverPullFrames = 30, kLeverReleaseFrames = 20, kLeverRideFrames = 120, kPumpStrokeFrames = 30;
std::vector<u8> leverLiftMotionList();
std::vector<u8> firePumpMotionList();
// The lever lift's and the pump's class archives, models and motions.
bool writeLeverLiftFiles(const std::string& root);
// The flag lift's motion list: motion 0, the platform raised over kFlagLiftMoveFrames.
constexpr u32 kFlagLiftMoveFrames = 120;
std::vector<u8> flagLiftMotionList();
// The class archive, model and motions, and the rides' effect lists.
bool writeRidesFiles(const std::string& root);
// The lever lift's stage list 311 (its rides' dust, the glow at rest) and
// the cage's own door flashes.
bool writeRideEffectFiles(const std::string& root);
// The path of list `number` of `stage`'s stage effects (no extension), and
// a list written there with the sheet of its sprite at the list's texture.
std::string stageEffectPath(s32 stage, u32 number);
bool writeEffect(const std::string& root, const std::string& path, const effectkit::BurstList& list,
                 art::EffectSprite sprite);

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
