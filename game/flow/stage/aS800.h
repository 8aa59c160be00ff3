// The benchmark scenes, stages 800 to 804: both players become computer
// controlled, the scene's props are prepared and collision parts switched
// off; 803 jumps the game area into its scene and starts the benchmark
// screen.
#pragma once

#include "game/flow/stage/aStageRows.h"

// What the scenes share: the common step and the prop set-up.
class aStageBench : public aStageShell {
public:
  // The prop (2, 0) #53 and the joint its set-up hides.
  static constexpr s32 kPropSet = 53, kPropJoint = 2;
  explicit aStageBench(s32 stage) : aStageShell(stage) {}
  // Players 0 and 1 that are there become computer controlled; true once both are.
  static bool takeOverPlayers();
  // The prop's joint 2 hidden (when it has one) and its matrices renewed;
  // false when the prop is missing.
  static bool prepareProp();

protected:
  // Part `slotZeroPart` of stage-collision slot 0 and part 1 of slot 1 off.
  void partsOff(u32 slotZeroPart);
};

class aS800 : public aStageBench {
  ZE_DTI_DECLARE(aS800)
public:
  static constexpr s32 kMachineSet = 238;
  aS800() : aStageBench(800) {}
  void update() override;
};

class aS801 : public aStageBench {
  ZE_DTI_DECLARE(aS801)
public:
  // The co-op gate (2, 0) #164 and the action that opens it.
  static constexpr s32 kGateSet = 164, kGateAction = 3;
  aS801() : aStageBench(801) {}
  void update() override;
};

class aS802 : public aStageBench {
  ZE_DTI_DECLARE(aS802)
public:
  aS802() : aStageBench(802) {}
  void update() override;
};

class aS803 : public aStageBench {
  ZE_DTI_DECLARE(aS803)
public:
  static constexpr s32 kJumpEntry = 15;
  // The scene's progress number; it fits the jump record's 16-bit field as
  // 0x9C41, which the record reads unsigned.
  static constexpr u32 kJumpProgress = 40001;
  static constexpr u32 kScreenLine = 26;
  aS803() : aStageBench(803) {}
  void update() override;

private:
  void startScreen();
};

class aS804 : public aStageBench {
  ZE_DTI_DECLARE(aS804)
public:
  aS804() : aStageBench(804) {}
  void update() override;
};
