// The game's stage collision system: the engine's collision system plus the
// game's short probes. Until the main system creates this class, the probes
// run on whichever collision system exists.
#pragma once

#include "geometry/collision/sCollision.h"

class cUnit;

class sNoxCollision : public sCollision {
  ZE_DTI_DECLARE(sNoxCollision)
public:
  // The first word is the hit triangle's surface attribute (callers zero the
  // record, so it reads 0 when nothing is hit).
  struct LineHit {
    u32 mAttr = 0;
    ZeVector3 mPoint;
  };
  static constexpr f32 kLineAbove = 50.0f, kLineBelow = 200.0f;

  sNoxCollision() = default;

  // Tests the segment from 50 cm along the normalised direction above the
  // position to 200 cm below it against the stage collision and fills the
  // record on a hit. Answers the hit flags, 0 for none (and for a zero direction).
  static u32 checkLineSimple(const ZeVector3& position, const ZeVector3& direction, LineHit* hit, cUnit* unit);
};
