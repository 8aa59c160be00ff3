// The co-op box's actions: its seven object actions, the four actions it
// starts on the players who push it and the enemy's bang.
#pragma once

#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cActionButton;
class uOmCoopBox;
class uPlayer;

class cOmCoopBoxAction : public cAction {
  ZE_DTI_DECLARE(cOmCoopBoxAction)
public:
  void start() override;
  uOmCoopBox* getBox() const;
  uPlayer* getPartnerPlayer() const;
};
class cOmCoopBoxAction_om_act_dummy : public cOmCoopBoxAction {
  ZE_DTI_DECLARE(cOmCoopBoxAction_om_act_dummy)
};
class cOmCoopBoxAction_om_act_wait : public cOmCoopBoxAction {
  ZE_DTI_DECLARE(cOmCoopBoxAction_om_act_wait)
public:
  void start() override;
  void move() override;
  void end() override;
};
class cOmCoopBoxAction_om_act_push : public cOmCoopBoxAction {
  ZE_DTI_DECLARE(cOmCoopBoxAction_om_act_push)
public:
  void start() override;
  void move() override;
  void end() override;
};
// The shake of a hit (and the bang's shake): base angles and a timer.
class cOmCoopBoxAction_om_act_shake : public cOmCoopBoxAction {
  ZE_DTI_DECLARE(cOmCoopBoxAction_om_act_shake)
public:
  void start() override;
  void move() override;
  void end() override;
  // One shake frame: false once the shake time is over (angles restored).
  bool shakeStep(f32 dt);
  ZeVector3 mBaseAngle{0, 0, 0};
  f32 mTimer = 0.0f;
};
class cOmCoopBoxAction_om_act_down_break : public cOmCoopBoxAction {
  ZE_DTI_DECLARE(cOmCoopBoxAction_om_act_down_break)
public:
  void start() override;
  void move() override;
  // Steps 1-4 of both breaks; the timer counts down by the frame step.
  void afterBuild(bool setViewCull);
  f32 mTimer = 0.0f;
};
class cOmCoopBoxAction_om_act_now_break : public cOmCoopBoxAction_om_act_down_break {
  ZE_DTI_DECLARE(cOmCoopBoxAction_om_act_now_break)
public:
  void start() override;
  void move() override;
};
class cOmCoopBoxAction_om_act_bang : public cOmCoopBoxAction_om_act_shake {
  ZE_DTI_DECLARE(cOmCoopBoxAction_om_act_bang)
public:
  void start() override;
  void move() override;
  void end() override;
};
class cOmCoopBoxAction_om_act_ready : public cOmCoopBoxAction {
  ZE_DTI_DECLARE(cOmCoopBoxAction_om_act_ready)
public:
  void start() override;
  void move() override;
  void end() override;
};

// The players' box actions: a step counter, the box and the player, the AI
// flag and a timer in seconds of the box's object step.
class cOmCoopBoxActionPl : public cEventAct {
  ZE_DTI_DECLARE(cOmCoopBoxActionPl)
public:
  void start() override;
  void end() override;
  uOmCoopBox* getBox() const;
  uPlayer* getPlayer() const;
  // The start steps of every player action but the let-go.
  void stopSteps(bool pushOut);
  // Engaged bit, holding bit, holding byte and player state, as in ready.
  void markEngaged();
  // The player on its push point (within range), angles, warp synced.
  void placeOnPushPoint();
  void walkInStart();
  bool walkInStep();
  // An aborted action or a broken box sends the player back to idle (the
  // result in `result`); also the held bit of every frame.
  bool endsEarly(s32* result);
  // The one-player box's idle end: an AI leaves at once, others after 10 s.
  s32 idleStep();
  s32 slot() const;
  cUnitHandle mpBox;
  cUnitHandle mpPlayer;
  cPosHokan mWalkIn;
  u8 mStepNo = 0;
  u8 mbAi = 0;
  f32 mTimer = 0.0f;
};
class cOmCoopBoxAction_pl_act_ready : public cOmCoopBoxActionPl {
  ZE_DTI_DECLARE(cOmCoopBoxAction_pl_act_ready)
public:
  void start() override;
  s32 eventMove() override;
  void end() override;
  cActionButton* mpLetGo = nullptr;
};
class cOmCoopBoxAction_pl_act_push_begin : public cOmCoopBoxActionPl {
  ZE_DTI_DECLARE(cOmCoopBoxAction_pl_act_push_begin)
public:
  void start() override;
  s32 eventMove() override;
};
class cOmCoopBoxAction_pl_act_push_loop : public cOmCoopBoxActionPl {
  ZE_DTI_DECLARE(cOmCoopBoxAction_pl_act_push_loop)
public:
  void start() override;
  s32 eventMove() override;
  void end() override;
};
class cOmCoopBoxAction_pl_act_push_end : public cOmCoopBoxActionPl {
  ZE_DTI_DECLARE(cOmCoopBoxAction_pl_act_push_end)
public:
  void start() override;
  s32 eventMove() override;
};

class cOmCoopBoxAction_em_act_bang : public cEventAct {
  ZE_DTI_DECLARE(cOmCoopBoxAction_em_act_bang)
public:
  void start() override;
  s32 eventMove() override;
  void end() override;
  uOmCoopBox* getBox() const;
  cUnitHandle mpBox;
  cPosHokan mApproach;
  u8 mStepNo = 0;
  u8 mbLatch = 0;
};
