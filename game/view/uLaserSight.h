// The laser sight of a player's weapon. This form keeps the player number it
// belongs to (set by that player) and whether it is shown; the beam's ray, dot and drawing are
// not here yet.
#pragma once

#include "core/unit/cUnit.h"

class uLaserSight : public cUnit {
  ZE_DTI_DECLARE(uLaserSight)
public:
  // The view units' move line.
  static constexpr u32 kMoveLine = 17;

  uLaserSight() = default;

  // Joins its move line, kept alive until its player kills it; null when the
  // unit heap is full or there is no unit manager.
  static uLaserSight* create();

  s32 mPlayerNo = -1;
};
