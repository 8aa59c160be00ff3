// The humanoid enemy: what the enemy manager and the unit search read of it
// (grab state, target, the tokens that humanoids exchange so that only one of
// them plays a given group action at a time), and the body and special form
// that the kill record and the statistics read.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/pawn/enemy/uEnemy.h"

class uEm10 : public uEnemy {
  ZE_DTI_DECLARE(uEm10)
public:
  // The kind id word of the class: enemy kind, id 0x10, variant 0.
  static constexpr u32 kKindId = 0x03001000;

  uEm10() = default;

  // States 11, 12, 15 and 17 hold a grabbed player.
  bool isGrabState() const {
    return mStateWord == 11 || mStateWord == 12 || mStateWord == 15 || mStateWord == 17;
  }

  s32 mStateWord = 0;
  u32 mLinkWord2 = 0;        // second link word: 0 while no second grabber joins
  u8 mbLink = 0;
  s32 mTokenRequest = 0;    // token asked for this frame (0: none)
  s32 mToken = 0;           // token held (0: none)
  s32 mTokenCountdown = 0;  // frames the held token is kept
  // The body it wears (a weapon-like number that the statistics rows key
  // on) and its special form: 1 or 2 for the family's two special members,
  // which count as enemies 13 and 14; 0 otherwise.
  u16 mBodyNo = 0;
  s32 mSpecialForm = 0;
};
