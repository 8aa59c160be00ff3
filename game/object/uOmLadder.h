// The ladder: a stage object enemies climb. It stands at its position facing
// along its yaw; an enemy asks it to be taken on, and one enemy climbs at a time.
#pragma once

#include "game/object/uObjModel.h"

class uOmLadder : public uObjModel {
  ZE_DTI_DECLARE(uOmLadder)
public:
  static constexpr u32 kKindId = 0x06002A00u;
  uOmLadder() = default;
  // Takes the enemy on: false for no enemy, a dead ladder, or while another
  // unit still climbs it.
  virtual bool acceptEnemy(cUnit* enemy);
  cUnitHandle mpClimber;
  u32 mAcceptCount = 0;
};
