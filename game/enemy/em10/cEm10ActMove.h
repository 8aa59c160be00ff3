// Locomotion, waits and cover of the common humanoid enemy that the family
// moves itself: the moves that only finish at motion end, and the waits that
// also finish past a frame limit. Moves in cEm10ActMove.cpp.
#pragma once

#include "game/enemy/em10/cEm10ActDmg.h"

GW_EM10_FINISH_CLASS(1, cEm10ActWaitSearch, cEm10Action)
GW_EM10_FINISH_CLASS(8, cEm10ActTurn, cEm10Action)
GW_EM10_FINISH_CLASS(12, cEm10ActSideStep_L, cEm10Action)
GW_EM10_FINISH_CLASS(13, cEm10ActSideStep_R, cEm10Action)
GW_EM10_FINISH_CLASS(14, cEm10ActRoll, cEm10Action)
GW_EM10_FINISH_CLASS(15, cEm10ActDownRoll_L, cEm10Action)
GW_EM10_FINISH_CLASS(16, cEm10ActDownRoll_R, cEm10Action)
GW_EM10_FINISH_CLASS(19, cEm10ActBobDown, cEm10Action)

// A wait that the start bounds by a frame limit.
class cEm10ActTimedWait : public cEm10Action {
public:
  // Until the starts give it, the limit is none: the wait runs to motion end.
  void start() override;
  void move() override;
  static constexpr f32 kNoLimit = 3.0e38f;
  f32 mFrameLimit = kNoLimit;
};
class cEm10ActSitWait : public cEm10ActTimedWait {
  GW_EM10_ACTION_BODY(33, cEm10ActSitWait)
};
class cEm10ActWallWaitL : public cEm10ActTimedWait {
  GW_EM10_ACTION_BODY(36, cEm10ActWallWaitL)
};
class cEm10ActWallWaitR : public cEm10ActTimedWait {
  GW_EM10_ACTION_BODY(39, cEm10ActWallWaitR)
};
