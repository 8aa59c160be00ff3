// The co-op box: a heavy box that players push together. A walking enemy
// that meets one may push it too: the box takes the enemy at one of its four
// handles and then runs its push action.
#pragma once

#include "game/object/uObjModel.h"

class uOmCoopBox : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopBox)
public:
  static constexpr u32 kKindId = 0x06000300u;
  static constexpr s32 kHandleNum = 4;
  // The box's action while an enemy pushes it.
  static constexpr s32 kActEnemyPush = 5;
  uOmCoopBox() = default;
  // The clearance test: nothing keeps the box from being pushed.
  virtual bool isClearToPush() const { return mbStuck == 0; }
  // The enemy at the first handle that is free (no unit, or a unit gone);
  // the box then runs its push action and is busy. False for no enemy, a
  // busy or dead box, or no free handle.
  virtual bool takeByEnemy(cUnit* enemy);

  // The box's own flag byte: set, the box stands aside and blocks no door.
  u8 mBoxFlag = 0;
  // Set while something holds the box still (its clearance test fails).
  u8 mbStuck = 0;
  cUnitHandle mHandle[kHandleNum];
  // The box action requested last (0: none).
  s32 mBoxAction = 0;
};
