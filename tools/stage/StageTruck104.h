// Stage 104's truck on its copy of the courtyard (a set piece:
// StageSetPieces.h): the road south of the yard (Courtyard.h), the truck at
// set 0 of object list 60, where its scenario list's zones, its stage's
// motion list and its ride camera find it. Stepping into zone 0 across the
// road's north end starts it: it comes up the road from the south end, its
// nose toward +z, on the stage's motions, which carry its joint 0 through
// the world (the truck stands at the origin while it drives). The drive
// (0x0F00, 0x0F01) ends at kTruckDriveEnd; from there it rams on through
// the barrier zones (0x0F05) or, wrecked, swerves and rolls onto its side
// where its glass's fixed crash place has it (0x0F04).
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kTruckStage = 104;
constexpr s32 kTruckGroup = 60;
constexpr s16 kTruckSetNo = 0;
constexpr f32 kTruckX = 3750.0f, kTruckDriveFrom = -9000.0f, kTruckDriveMid = -8300.0f, kTruckDriveEnd = -7500.0f,
              kTruckRamEnd = -6500.0f;
constexpr SetPieceRow kTruckRows[] = {
    {kTruckSetNo, "truck00", {"uOm1303_Truck", {kTruckX, 0.0f, kTruckDriveFrom}, 0.0f}},
};
// The motions' lengths in frames: the drive's two parts, the ram and the crash.
constexpr u32 kTruckDriveFrames = 60, kTruckDrive2Frames = 160, kTruckRamFrames = 60, kTruckCrashFrames = 90;
// Where the truck's joint 0 stands at a frame of one of its motions
// (0x0F00, 0x0F01, 0x0F04, 0x0F05; the low byte), and its yaw and roll.
struct TruckPose {
  f32 mAt[3];
  f32 mYaw, mRoll;
};
TruckPose truckPoseAt(u32 motion, f32 frame);
// Stage 104's motion list (slot 15 of the truck, its driver and the
// players): the truck's, its driver's (0x0F0C wait, 0x0F0D crash, 0x0F0E
// dead) and the run-over's on a player (0x0F14, 0x0F15).
std::vector<u8> truckStageMotionList();

// Scenario list 0: zone 0 across the road (z kTruckZoneZ0-Z1, the road's
// width), zones 8 and 9 in the frame of the truck's joint 0, which they
// follow once the truck owns them: 8 ahead of its nose, 9 over its body;
// rows 1-7 are boxes far under the road that no one reaches.
constexpr f32 kTruckZoneZ0 = -3600.0f, kTruckZoneZ1 = -3400.0f;
constexpr u32 kTruckZoneFlag = 100;
std::vector<u8> truckScenarioList();
// The stage's camera list: ride 0 watches the truck come up the road from
// the east kerb, panning with it (kTruckRideFrames).
constexpr u32 kTruckRideFrames = 100;
constexpr f32 kTruckRideEye[3] = {4500.0f, 450.0f, -5400.0f};
std::vector<u8> truckCameraList();

// The truck's effects (om1303): exhaust 0 and 1, the drive's dust 2, the
// fire 3, the ram's sparks 4 and the weak points' black smoke 5 (tank A)
// and 6 (tank B); the windscreen's (om1317): shards 0-2.
std::string truckEffectPath(u32 idLow, u32 no);
// The truck's sound set: the motor (request 1) and the crash (request 2).
constexpr const char* kTruckSoundSet = "sound\\se\\om\\se_om1303";
bool writeTruckFiles(const std::string& root);

}  // namespace stagetool
