// The explosive placed objects (kind 6, id 0x0018): physics objects whose
// blast may hurt the enemy that set them off, its own included.
#pragma once

#include "game/object/uOmHavok.h"

class uOmExplosive : public uOmHavok {
  ZE_DTI_DECLARE(uOmExplosive)
public:
  static constexpr u32 kKindId = 0x06001802;
  uOmExplosive() = default;
  // The wire trap's second end, from its placement record.
  ZeVector3 mSecondPos{0, 0, 0};
  ZeVector3 mSecondAngle{0, 0, 0};
};
