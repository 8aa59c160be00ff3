// The common humanoid enemy's spear and shield attacks: the spear grab's
// opening (the grab itself is cEm10ActAtkSpearBig), the high-middle-low
// thrust, the shield tackle and the shield-and-weapon strike. The jumping
// thrust, which offers a catch prompt, is declared with the prompted attacks
// (cEm10ActAtk.h). Starts and moves in cEm10ActAtkSpearStart.cpp.
#pragma once

#include "game/enemy/em10/cEm10Action.h"

class cEm10ActAtkSpearBigStart : public cEm10Action {
  GW_EM10_ACTION_BODY(88, cEm10ActAtkSpearBigStart)
  void start() override;
  void move() override;
};

class cEm10ActAtkSpearHML : public cEm10Action {
  GW_EM10_ACTION_BODY(89, cEm10ActAtkSpearHML)
  void start() override;
  void move() override;
};

class cEm10ActAtkShieldTackle : public cEm10Action {
  GW_EM10_ACTION_BODY(91, cEm10ActAtkShieldTackle)
  void start() override;
  void move() override;
};

class cEm10ActAtkShieldSpear : public cEm10Action {
  GW_EM10_ACTION_BODY(92, cEm10ActAtkShieldSpear)
  void start() override;
  void move() override;
  u8 mbSwingSe = 0;  // the weapon's swing sound is still due
};

namespace em10 {
// One close attack of the spear, shield and torch rows: how it turns, which
// pawn's node its window makes live, and whose hit ends the sound test.
struct CloseAttackRow {
  enum Pawn : u8 { kNone, kSelf, kWeapon, kSecond };
  s32 mAction;
  f32 mTurnRate;  // before the target's level scaling
  Pawn mNodePawn;
  u32 mNode;
  s32 mHitParam;
  Pawn mLandedPawn;
  bool mbEveryFrame;   // the node lives all through the action, not in the window only
  bool mbBothItems;    // the second item's node 0 and sound test too
  bool mbRankEvent;    // the missed attack gives the avoided-attack event
};
// The row of an action number; null for one that has none.
const CloseAttackRow* findCloseAttackRow(s32 actionNo);
// One frame of the row's attack on `a` with `hitParam` (0: no node). False
// when the target is no player (the action is finished then).
bool moveCloseAttack(cEm10Action* a, const CloseAttackRow& row, s32 hitParam, bool lastMotion = true);
// The end of a grab's opening that caught nobody (its motion ended):
// finished, the owner change sent, the avoided-attack event for the target
// player, and on a guest the wait key at once.
void endGrabStart(cEm10Action* a);
}  // namespace em10
