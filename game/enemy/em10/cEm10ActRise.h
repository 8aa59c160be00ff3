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

class cEm10ActRise : public cEm10ActPrompt {
public:
  void start() override;
  virtual bool isFaceDown() const = 0;
  f32 mDownTime = 0;
  u8 mbRisen = 0;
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
