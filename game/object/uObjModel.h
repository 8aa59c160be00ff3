// The stage object base as far as physics needs it: the object timer and
// event word the blast pass keeps, and the pending contact sound that the
// contact listener and the passes record for the object's next move.
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/uPawn.h"

class uObjModel : public uPawn {
  ZE_DTI_DECLARE(uObjModel)
public:
  // Pending contact sound: bit 0 plays at the object, bit 1 at mContactPos;
  // bit 31 mutes the physics contact kinds.
  static constexpr u32 kContactSelf = 1, kContactAtPos = 2, kContactMute = 0x80000000u;
  // Object groups (bits 8-23 of the kind id word).
  enum Group : u32 {
    kGroupDoor = 0x1000,
    kGroupCoopDoor = 0x1010,
    kGroupBreak = 0xF802,
    kGroupPile = 0xF803,
    kGroupBldg = 0xF805,
    kGroupChain = 0xF806,
  };

  uObjModel() = default;

  // Muted physics kinds (17, 20, 22, 23) record nothing while bit 31 is set.
  void setHavokContactSelf(s32 kind);
  void setHavokContact(s32 kind, const ZeVector3& position);
  bool hasPendingContact() const { return (mContactSe & ~kContactMute) != 0; }

  f32 mTimer = 0.0f;  // seconds
  u32 mEventWord = 0;
  u32 mContactSe = 0;
  s32 mContactSeNo = 0;
  ZeVector3 mContactPos{0, 0, 0};
};
