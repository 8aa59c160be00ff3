// The object that carries enemy 52's fire bottle. This form keeps only what
// the bottle asks of it: letting the bottle go when it explodes.
#pragma once

#include "game/object/uObjModel.h"

class uOmRider2 : public uObjModel {
  ZE_DTI_DECLARE(uOmRider2)
public:
  uOmRider2() = default;
  // The carried weapon leaves the object; its own work comes with enemy 52.
  void releaseWeapon(uPawn* weapon) {
    if (weapon && weapon->getParent() == this) weapon->setParent(nullptr, -1);
    ++mReleaseCount;
  }
  u32 mReleaseCount = 0;
};
