// Rising after a knock-down, face up or face down: the enemy lies for a down
// time chosen by the target player's level, while the players may finish it
// through a prompt. Starts in cEm10ActRiseStart.cpp.
#pragma once

#include "game/enemy/em10/cEm10ActPrompt.h"

namespace em10 {
// The down time in seconds for a target of the level and the unit's seed:
// one of low, low + 1.5, low + 3 within the level's range; seed mod 3 from
// level 10.
f32 getDownTime(s32 level, u32 seed);
}  // namespace em10

// The body lies with the down time's prompts live until its timer runs out,
// then gets up; the lying marks go at the rise frame, so the intel may act
// before the get-up motion ends. The moves are in cEm10ActDmg.cpp.
class cEm10ActRise : public cEm10ActPrompt {
public:
  void start() override;
  void move() override;
  virtual bool isFaceDown() const = 0;
  // The frame past which the body no longer counts as lying.
  static f32 getRiseFrame(bool faceDown, bool skarn2, s32 wepType, bool em12, u32 motVarNo);
  f32 mDownTime = 0;  // seconds left lying
  u8 mbGround = 0;    // the get-up's ground effect has played
  static constexpr u32 kFlagFaceUp = 0x8, kFlagFaceDown = 0x20;
};
class cEm10ActRiseFaceUp : public cEm10ActRise {
  GW_EM10_ACTION_BODY(106, cEm10ActRiseFaceUp)
  bool isFaceDown() const override { return false; }
};
class cEm10ActRiseFaceDown : public cEm10ActRise {
  GW_EM10_ACTION_BODY(107, cEm10ActRiseFaceDown)
  bool isFaceDown() const override { return true; }
};
