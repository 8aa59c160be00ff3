// The window: a stage object enemies climb or break through. Its state byte
// 1 means the window already stands open for a passage.
#pragma once

#include "game/object/uObjModel.h"

class uOmWindow : public uObjModel {
  ZE_DTI_DECLARE(uOmWindow)
public:
  static constexpr u32 kKindId = 0x06110300u;
  static constexpr u8 kStateOpen = 1;
  // The window's own actions an enemy sets off: the passage and the climb
  // through an open window.
  static constexpr s32 kActEnemyPass = 2, kActEnemyClimb = 4;
  uOmWindow() = default;
  // The enemy-pass operation: the window reacts with its passage (action 2)
  // unless its state is 1. False for no enemy or a dead window.
  virtual bool requestEnemyPass(cUnit* enemy);
  // The second enemy operation: an open window lets the enemy climb through
  // (action 4), any other reacts with its passage (action 2).
  virtual bool requestEnemySecond(cUnit* enemy);

  // The glass is broken (the window kinds set it; stage scripts read it).
  bool isBroken() const { return mbGlassBroken != 0; }
  u8 mbGlassBroken = 0;
  u8 mWindowState = 0;
  // The window action requested last (0: none) and the enemy that asked.
  s32 mWindowAction = 0;
  cUnitHandle mpEnemy;

private:
  bool react(cUnit* enemy, s32 action);
};
