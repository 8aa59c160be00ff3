// The player's actions on foot (numbers 0-9): stand, idle fidgets, walk,
// side-steps, run, walk backward and the turns. None requests another
// action: the control handlers copy the stick values into the player before
// the action moves and request the next number from the status bits these
// set. Every move sets the done bit (turn_180 only once its motion ended), so
// replacing them never waits.
#pragma once

#include "game/pawn/player/action/cPlAction.h"

// Motion numbers, blends and thresholds the actions share with their tests.
namespace plmove {
constexpr u32 kWaitMotion = 0x500, kStopMotion = 0x50b;
constexpr u32 kWalkMotion[3] = {0x501, 0x502, 0x503};
constexpr u32 kRunMotion[3] = {0x504, 0x505, 0x506};
constexpr u32 kSideLeftMotion = 0x50c, kSideRightMotion = 0x50d;
constexpr u32 kBackMotion = 0x507, kTurn180Motion = 0x508;
constexpr u32 kTurnLeftMotion = 0x509, kTurnRightMotion = 0x50a;
constexpr u32 kRelaxEnterMotion = 0x1b4, kRelaxIdleBase = 0x100;
constexpr s32 kRelaxPlainIdle = 181;
constexpr u32 kRelaxStepNum = 24;
// Status bits: moving (0x1000000), on foot (0x1000); mStatus2 standing (0x20);
// a fidget playing (0x20000).
constexpr u32 kStatusMoving = 0x1000000, kStatusOnFoot = 0x1000, kStatusFidget = 0x20000;
constexpr u32 kStatus2Standing = 0x20;
// mActivity bits the enemies' perception reads.
constexpr u32 kActivityWalk = 0x1, kActivityRun = 0x2, kActivityTurn = 0x4;
// The relax table's motion index (list 1) for row mSex + 2 x step, column 0
// normal, 1 evaluation high, 2 evaluation low; a sex above 1 reads as 1.
s32 relaxIndex(u32 sex, u32 step, u32 column);
// The start frame of a walk started from a run or a run from a walk: the
// layer-0 ratio times the cycle, within 0..cycle-1 (0 without a length).
f32 syncedFrame(f32 frame, f32 count, f32 cycle);
// The stop motion's start frame after a walk at that layer-0 ratio.
f32 stopFrame(f32 frame, f32 count, f32 stopLength);
}  // namespace plmove

class cPlAction_pl_act_wait : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wait)
public:
  cPlAction_pl_act_wait() = default;
  void start() override;
  void move() override;

  f32 mIdleTimer = 0.0f;
  f32 mIdleLimit = 0.0f;
  u8 mbCountdown = 0;
};

class cPlAction_pl_act_relax : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_relax)
public:
  cPlAction_pl_act_relax() = default;
  void start() override;
  void move() override;

  s32 mSpare = 0;
  s32 mIdleStep = 0;

private:
  void playNextIdle(uPlayer* player);
};

class cPlAction_pl_act_walk : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_walk)
public:
  cPlAction_pl_act_walk() = default;
  void start() override;
  void move() override;

  f32 mLean = 0.0f;
};

class cPlAction_pl_act_walk_l : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_walk_l)
public:
  cPlAction_pl_act_walk_l() = default;
  void start() override;
  void move() override;

  f32 mLean = 0.0f;
};

class cPlAction_pl_act_walk_r : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_walk_r)
public:
  cPlAction_pl_act_walk_r() = default;
  void start() override;
  void move() override;

  f32 mLean = 0.0f;
};

class cPlAction_pl_act_run : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_run)
public:
  cPlAction_pl_act_run() = default;
  void start() override;
  void move() override;

  f32 mLean = 0.0f;
  f32 mBreathTimer = 0.0f;
};

class cPlAction_pl_act_back : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_back)
public:
  cPlAction_pl_act_back() = default;
  void start() override;
  void move() override;

  f32 mLean = 0.0f;
};

class cPlAction_pl_act_turn_l : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_turn_l)
public:
  cPlAction_pl_act_turn_l() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_turn_r : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_turn_r)
public:
  cPlAction_pl_act_turn_r() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_turn_180 : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_turn_180)
public:
  cPlAction_pl_act_turn_180() = default;
  void start() override;
  void move() override;
};
