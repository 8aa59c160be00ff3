// Stage 107, the lock gates: two cranks that players wind feed a follower
// whose level raises the gate (game flag 2, a wall part off above 150), the
// players call out while winding, the follower's level changes puff steam,
// and three gauge needles show the cranks.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/flow/stage/aStageRows.h"

class uOmCrank;
class uOmFollow;
class uPlayer;

class aS107 : public aStageShell {
  ZE_DTI_DECLARE(aS107)
public:
  static constexpr s32 kElevatorSet = 8, kCrankASet = 1, kCrankBSet = 2, kFollowerSet = 3;
  static constexpr s32 kNeedleSet = 5;  // needles 0-2: sets 5, 6, 7
  static constexpr u32 kNeedleNum = 3;
  static constexpr f32 kPi = 3.14159265358979f;
  static constexpr f32 kNeedleMax[kNeedleNum] = {-10.0f * kPi, -10.0f * kPi, 10.0f * kPi};
  // Above this scaled level the gate is up: flag 2, part 1 of slot 0 off.
  static constexpr f32 kRaiseLevel = 150.0f;
  static constexpr u32 kGateFlag = 2, kGatePart = 1;
  // The voices called out at cranks A and B.
  static constexpr s32 kVoiceA = 16, kVoiceB = 41;
  static constexpr u32 kWindPadBit = 0x2000;
  static constexpr s32 kWindKey = 16;
  // The value watch: 10 frames between steam puffs (effect 10); the
  // follower's state 2 arms its attack nodes, 3 spawns effect 11.
  static constexpr f32 kWatchFrames = 10.0f;
  static constexpr u32 kSteamEffect = 10, kBurstEffect = 11;
  static constexpr s32 kStateArmed = 2, kStateBurst = 3;
  static constexpr s32 kAttackParam = 1966114;
  static constexpr u32 kAttackMask = 31;

  aS107() : aStageShell(107) {}
  void setupEnd() override;
  void start() override;
  void update() override;

  bool isRaised() const { return mbRaised; }

private:
  void callOut(uOmCrank& crank, s32 voice);
  static bool isWinding(const uPlayer& player, s32 slot);

  cUnitRef<uOmFollow> mpFollower;
  cUnitRef<uOmCrank> mpCrank[2];
  cUnitRef<uOmFollow> mpNeedle[kNeedleNum];
  f32 mWatchTimer = 0.0f;
  f32 mLastValue = 0.0f;
  u8 mbRaised = 0;
};
