// The pawn base as far as physics needs it: the kind id word of the class
// record and the push that shots and blasts hand to a pawn's body.
#pragma once

#include "core/math/ZeVector.h"
#include "platform/physics/Physics.h"
#include "render/model/uModel.h"

class uPawn : public uModel {
  ZE_DTI_DECLARE(uPawn)
public:
  uPawn() = default;

  // The class record's kind id word (kind byte, 16-bit id, variant); 0 for a
  // class that registers none.
  u32 getKindId() const { return getDTI()->getId(); }
  // Bits 8-23 of the kind id word: the object or weapon group.
  u32 getKindGroup() const { return (getKindId() >> 8) & 0xFFFFu; }

  // A push from the physics passes: impulse and point in metres. Pawns that
  // own no bodies of their own ignore it.
  virtual void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                              bool atPoint) {}
};
