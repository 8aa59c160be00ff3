// Stage 500's dock on its copy of the courtyard (a set piece:
// StageSetPieces.h), in the object list of group 40 (room 2, 0), where the
// stage's script and map find its pieces: the gantry crane at set 110,
// which stands at the world's origin over the yard's middle and carries
// container 1 (set 140) between places A and B at its station 6 (west) and
// container 2 (set 141) between C and D at its station 3 (east); two hoist
// containers (sets 130, 131) south of it; the shell battery (set 150) and
// the switch that fires it (set 0) behind it in the east yard (its shells
// fly off toward +z). The models are
// tools/model's (HeldModels.h); here are the rows, the places and every
// motion: the crane's and a carried container's are made from one table of
// crane poses, so a container rides the hook between its lift-off and
// set-down frames and stands where the hook left it otherwise.
#pragma once

#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageSetPieces.h"

namespace stagetool {

constexpr s32 kDockStage = 500;
constexpr s32 kDockGroup = 40;
constexpr s16 kDockSwitchSetNo = 0, kDockCraneSetNo = 110, kDockHoistSetNos[2] = {130, 131},
              kDockContainerSetNos[2] = {140, 141}, kDockBatterySetNo = 150;
// The stations' gantry places (x) and the places' z: A and C at -z, B and
// D at +z. A container's foot stands on the paving there.
constexpr f32 kDockStation6X = -450.0f, kDockStation3X = 450.0f, kDockSpotAZ = -300.0f, kDockSpotBZ = 300.0f;
// The hook joint's height under the trolley, up (a hung container's foot
// 320 over the paving) and down (a hung container's foot on it).
constexpr f32 kDockHookUp = -240.0f, kDockHookDown = -560.0f;
constexpr f32 kDockHoistX[2] = {-500.0f, 400.0f}, kDockHoistZ = -1100.0f;
constexpr f32 kDockBatteryPos[3] = {1500.0f, 0.0f, -300.0f}, kDockSwitchPos[3] = {1500.0f, 0.0f, -750.0f};
constexpr SetPieceRow kDockRows[] = {
    {kDockSwitchSetNo, "dockswitch00", {"uOm08bc", {kDockSwitchPos[0], 0.0f, kDockSwitchPos[2]}, -1.57079633f}},
    {kDockCraneSetNo, "crane00", {"uOm0927_Crane", {0.0f, 0.0f, 0.0f}, 0.0f}},
    {kDockHoistSetNos[0], "hoist00", {"uOm0924_Container", {kDockHoistX[0], 0.0f, kDockHoistZ}, 0.0f}},
    {kDockHoistSetNos[1], "hoist01", {"uOm0924_Container", {kDockHoistX[1], 0.0f, kDockHoistZ}, 0.0f}},
    // Until the crane takes them, where its set-up leaves container 1 (A)
    // and at C.
    {kDockContainerSetNos[0], "container00", {"uOm0926_Container", {kDockStation6X, 0.0f, kDockSpotAZ}, 0.0f}},
    {kDockContainerSetNos[1], "container01", {"uOm0926_Container", {kDockStation3X, 0.0f, kDockSpotAZ}, 0.0f}},
    {kDockBatterySetNo, "battery00", {"uOm092f", {kDockBatteryPos[0], 0.0f, kDockBatteryPos[2]}, 0.0f}},
};

// One crane pose of a motion, at a frame: the gantry's x, the trolley's z
// and the hook joint's height under the trolley. Between poses every value
// runs evenly.
struct CranePose {
  f32 mFrame, mGantryX, mTrolleyZ, mHook;
};
// One crane motion: its length, its poses, and the frames its container
// leaves and reaches the ground (a container that rides the whole motion:
// 0 and the length).
struct CraneMotionPlan {
  u32 mFrames;
  std::vector<CranePose> mPoses;
  f32 mLiftOff, mSetDown;
};
// The crane's motion n (0-18); motion 3 (after every carrying move) keeps
// the pose it finds: no poses.
CraneMotionPlan craneMotionPlan(u32 n);
// Where the pose at `frame` puts the crane's hook joint in the world (the
// crane at the origin), and where it puts a carried container's foot.
void craneHookAt(const CraneMotionPlan& plan, f32 frame, f32 out[3]);
void dockContainerAt(const CraneMotionPlan& plan, f32 frame, f32 out[3]);
// The crane motion each carried-container motion 0-10 plays along with
// (-1: none, the container stands at A).
s32 craneMotionOfContainer(u32 containerMotion);
std::vector<u8> craneMotionList();
std::vector<u8> dockContainerMotionList();
// The hoist's motions: 0 the rise (kHoistMotionFrames), 1 the descent,
// which lands by frame 150, inside its strike frames 120-160.
constexpr u32 kHoistMotionFrames = 180;
std::vector<u8> hoistMotionList();
// The battery's motions: 0 at rest, 1 the volley's kick.
std::vector<u8> batteryMotionList();
// The crane's start effects (stage effects of stage 500, spawned on the
// crane at the origin): dust where the gantry's -z bogie sets off, at
// station 3 for the set-up (14), the moves C to D (17) and 3 to 6 (20), at
// station 6 for the others (15, 16, 18, 19). Its loop effects, 24 while
// it waits for a call and 23 from the last move on: the engine's smoke off
// the cab's roof, riding the gantry's joint.
constexpr u32 kDockDustEffects[] = {14, 15, 16, 17, 18, 19, 20};
constexpr u32 kDockLoopEffects[] = {23, 24};
f32 dockDustX(u32 effect);
std::string dockEffectPath(u32 number);
bool writeDockFiles(const std::string& root);

}  // namespace stagetool
