// Stage 105, the yard behind the depot: two stage sounds in the sound slots,
// the locked door that unlocks by story progress, the wall part that stays
// shut until the bomb goes off, the window whose breaking sets off the
// sound generator, the doors that swing open at the chase, and four
// enemies riding the truck bed.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/stage/aStageRows.h"
#include "game/object/uOmDoor.h"

class cScenarioArg;
class uOmDoor;

class aS105 : public aStageShell {
  ZE_DTI_DECLARE(aS105)
public:
  // The two stage sounds put into sound slots 2 and 3 (stage 107 takes them too).
  static constexpr const char* kSlotSounds[] = {"sound\\se\\ze\\se_ze0002", "sound\\se\\ze\\se_ze0003"};
  static constexpr u32 kFirstSoundSlot = 2;
  // The locked door (2, 0) #3 and its words: locked, then unlocked from 2429.
  static constexpr s32 kLockedDoorSet = 3, kUnlockProgress = 2429;
  static constexpr u32 kLockedWord = 0x300000, kUnlockedWord = 0x100000;
  static constexpr u32 kUnlockFlag = 64;
  // The bomb (2, 0) #50 that opens part 0 of slot 0, and the window (2, 0)
  // #7 that triggers sound generator 3.
  static constexpr s32 kBombSet = 50, kWindowSet = 7, kGenerator = 3;
  // From 2440 the doors (2, 0) #5 open away from the chase point.
  static constexpr s32 kSwingDoorSet = 5, kSwingProgress = 2440, kSwingAction = 2;
  static constexpr ZeVector3 kChasePoint{9433.0f, 900.0f, -2518.0f};
  // Enemies 7 #4-7 ride object (3, 5) #0 at joint 0.
  static constexpr u8 kRiderGroup = 7;
  static constexpr s32 kRiderFirst = 4, kRiderNum = 4, kBedRoomA = 3, kBedRoomB = 5;

  aS105() : aStageShell(105) {}
  void setupEnd() override;
  void start() override;
  void update() override;
  bool eventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) override;
  bool checkEventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) override { return true; }

  // The stage's checks: the wall part behind the bomb, the window's sound.
  static s32 checkBombWall(cScenarioArg* arg);
  static s32 checkWindow(cScenarioArg* arg);

private:
  void updateDoors();
  // Flag 64 up and the navigation under the locked door pair made passable.
  void markUnlocked();
  void seatRiders();
};
