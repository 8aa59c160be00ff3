// Stage 100's control corner in the east yard, placed in object list 1 from
// set kControlCornerSetNo on (the sets before it that the list does not fill
// stay empty): the power switch that powers the goods lift, the
// three-position lever, the kick plate and, on the walkway's deck, the
// pulley whose car carries a rider down to the paving. Their models are
// tools/model's (HeldModels.h); here are their rows, motions, the kick
// plate's zone and its dust.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "game/flow/stage/aS100.h"
#include "tools/stage/StageObjects.h"

namespace stagetool {

constexpr s16 kControlCornerSetNo = 20;
constexpr s16 kPowerSwitchSetNo = 20, kLeverSetNo = 21, kKickPlateSetNo = 22, kPulleySetNo = 23;
constexpr StageObjectRow kControlCornerRows[] = {
    {"uOm08bc", {1050.0f, 0.0f, 0.0f}, -1.57079633f},     // the power switch, its front to -x
    {"uOmSwitch3", {800.0f, 0.0f, -300.0f}, 0.0f},        // the lever, its front to +z
    {"uOm08d5", {800.0f, 0.0f, 150.0f}, -1.57079633f},    // the kick plate, its front to -x
    {"uOm08ec", {950.0f, 300.0f, 1130.0f}, 0.0f},         // the pulley on the deck's south edge
};
static_assert(kPowerSwitchSetNo == aS100::kPowerSwitchSet && kKickPlateSetNo == aS100::kKickPlateSet);
// Game flag the stage raises once the power switch is on; the goods lift's
// machine holds its prompts until then.
constexpr u32 kLiftPowerFlag = aS100::kLiftPowerFlag;
// Where the pulley's ride leaves its rider: down on the paving beyond the
// walkway's rail, ahead of the pulley's foot (the rider faces -z).
constexpr f32 kPulleyRideAhead = 130.0f, kPulleyRideDrop = 300.0f;

// The switch box's object motions (the switch's 0-4, the lever's 9-18) and
// the players' (the switch's 0xf01-0xf04, the lever's 0xf08-0xf12).
constexpr u32 kSwitchOnFrames = 20, kLeverMoveFrames = 16, kPressFrames = 30;
constexpr f32 kSwitchOffTurn = -1.1f, kLeverPushTurn = -0.7f, kLeverPullTurn = 0.7f;
std::vector<u8> switchBoxMotionList();
std::vector<u8> switchPlayerMotionList();
// The kick plate's: 0 laid back (kicked), 1 stood up again; the kicker's
// 0xf00 with its contact (event bit 0) at kKickContactFrame.
constexpr u32 kKickPlateFrames = 12, kKickFrames = 30, kKickContactFrame = 12;
constexpr f32 kKickPlateDown = -1.35f;
std::vector<u8> kickPlateMotionList();
std::vector<u8> kickerMotionList();
// The kick zone in the plate's frame: a box 140 wide reaching 200 out
// before it (+z), 200 high.
std::vector<u8> kickPlateZoneFile();
// The pulley's: 0-3 the crank (3 after a ride), 9 the car lowered to the
// paving, 11 the car raised back to the deck; the rider's 0xf01 (the crank)
// and 0xf09 (the ride: over the rail, then down with the car).
constexpr u32 kPulleyCrankFrames = 30, kPulleyCarFrames = 90;
std::vector<u8> pulleyMotionList();
std::vector<u8> pulleyPlayerMotionList();

// The power switch's lamp, its one live common effect: a green glow just
// over the lamp on the housing's top, in the housing joint's frame.
constexpr const char* kSwitchLampList = "effect\\efl\\om\\om08bc_lamp";
constexpr f32 kSwitchLampAt[3] = {-16.0f, 42.0f, 0.0f};

// The rows, after the list's own, padded to kControlCornerSetNo.
void addControlCorner(rLayout* list);
// The class archives, models, motions, the kick plate's zone and its list,
// the units' motion sounds and the switch's lamp.
bool writeControlCornerFiles(const std::string& root);
// The effect lists the corner spawns (the kick plate's dust).
std::vector<std::string> controlCornerEffectPaths();

}  // namespace stagetool
