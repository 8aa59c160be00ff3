// The boat's object actions: waiting and driving, the ride-on, ride-off and
// seat-change holds, damage, death and the crashes. Each machine runs its
// own copy; the owner's state message carries the action number across.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uOmBoatAir;

class cOmBoatAirAction : public cAction {
  ZE_DTI_DECLARE(cOmBoatAirAction)
public:
  // The owner when it is a boat.
  uOmBoatAir* getBoat() const;
  // Clears the step bytes, the death mark and the ride-off signal.
  void start() override;
  // Clears the boat's stop flags.
  void end() override;
};

class cOmBoatAirAction_om_act_wait : public cOmBoatAirAction {
  ZE_DTI_DECLARE(cOmBoatAirAction_om_act_wait)
public:
  void start() override;
  void move() override;
  u8 mScrapeMotion = 0;
};

// Ride on, ride off and seat change hold the boat (prompts off) with its
// model cleared until the riders are done, then wait again.
class cOmBoatAirAction_om_act_ride_on : public cOmBoatAirAction {
  ZE_DTI_DECLARE(cOmBoatAirAction_om_act_ride_on)
public:
  void start() override;
  // Both riders done: aboard, and waiting again.
  void move() override;
  // Players 0 and 1 lose their engaged bits and ready marks.
  void end() override;
};

class cOmBoatAirAction_om_act_ride_off : public cOmBoatAirAction {
  ZE_DTI_DECLARE(cOmBoatAirAction_om_act_ride_off)
public:
  void start() override;
  // Step 0: the riders jump at the motion's release frame (or its end).
  // Step 1: both riders done or the time limit out: unboarded.
  void move() override;
  // Unboards when the move did not; the engaged bits and ready marks go.
  void end() override;
  u8 mUnboarded = 0;
  f32 mTimer = 0.0f;
  // No ride-off motion to wait for: the riders jump at once.
  bool mbNoMotion = false;
};

class cOmBoatAirAction_om_act_change : public cOmBoatAirAction {
  ZE_DTI_DECLARE(cOmBoatAirAction_om_act_change)
public:
  void start() override;
  // Both riders done: the seats swap, and the boat waits again.
  void move() override;
  void end() override;
};

class cOmBoatAirAction_om_act_damage : public cOmBoatAirAction {
  ZE_DTI_DECLARE(cOmBoatAirAction_om_act_damage)
public:
  void start() override;
  void move() override;
};

class cOmBoatAirAction_om_act_die : public cOmBoatAirAction {
  ZE_DTI_DECLARE(cOmBoatAirAction_om_act_die)
public:
  void start() override;
  void move() override;
};

// In no table row: the common start and end only.
class cOmBoatAirAction_om_act_dummy : public cOmBoatAirAction {
  ZE_DTI_DECLARE(cOmBoatAirAction_om_act_dummy)
};

// Argument 0-8: the crash row of the boat's table.
class cOmBoatAirAction_om_act_crash : public cOmBoatAirAction {
  ZE_DTI_DECLARE(cOmBoatAirAction_om_act_crash)
public:
  void start() override;
  void move() override;
  f32 mResumeFrame = 0.0f;
  f32 mEndFrame = -1.0f;
  bool mbNoMotion = false;
};

class uPlayer;
class cActionButton;

// The event actions the boat pushes onto its riders. The boat (the action's
// partner while it is an active boat) and the rider (the owner while it is a
// player) are held weakly and checked on every step; a rider whose boat is
// gone goes back to its normal action.
class cOmBoatAirActionPl : public cEventAct {
  ZE_DTI_DECLARE(cOmBoatAirActionPl)
public:
  // The rider motions of the boat's second motion list (list 15); a female
  // rider plays the entry 20 higher.
  static constexpr u32 kMotionDriverOn = 0xf05, kMotionDriverOff = 0xf06, kMotionPassengerOn = 0xf07,
                       kMotionPassengerOff = 0xf08, kMotionChafeHit = 0xf0d, kMotionChafeLoop = 0xf0e,
                       kMotionChafeUp = 0xf0f, kMotionDriverChange = 0xf11, kMotionPassengerChange = 0xf12;
  static constexpr u32 kFemaleMotionStep = 20;
  static constexpr u32 kMotionStand = 0x500, kMotionDriverSit = 356, kMotionCockpitHit = 97;
  static constexpr s32 kActBoatWait = 106;
  // The scene state while a passage takes the views.
  static constexpr s32 kScenePassage = 7;
  static constexpr f32 kReadyRideOnSec = 1.2f, kReadyChangeSec = 1.0f, kCancelSec = 0.2f;
  // The cancel prompt's entry numbers.
  static constexpr s32 kCancelCategory = 2, kCancelMode = 0, kCancelButton = 257, kCancelCaption = 57;

  uOmBoatAir* getBoat() const;
  uPlayer* getRider() const;
  bool isDriver() const;
  // The rider's motion for a boat motion: +20 for a female rider.
  u32 riderMotion(u32 motion) const;
  // Plays on the rider's layer 0; a motion that cannot play counts as ended.
  void play(u32 motion, f32 blend, u32 attr);
  bool isMotionOver() const;
  // Takes boat and rider; clears the step bytes, the rider's status words
  // and points its list 15 at the boat's rider motions.
  void start() override;
  // The guard, then the action's own step.
  s32 eventMove() override;

  cUnitHandle mpBoat;
  cUnitHandle mpRider;
  u8 mbNoMotion = 0;

protected:
  virtual s32 riderMove(uPlayer& rider, uOmBoatAir& boat) = 0;
  // The action a rider whose boat is gone goes back to.
  virtual s32 abortAction() const { return 0; }
};

// Waiting for the partner: the cancel prompt comes after the ready time.
class cOmBoatAirAction_pl_act_ride_on_ready : public cOmBoatAirActionPl {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_ride_on_ready)
public:
  ~cOmBoatAirAction_pl_act_ride_on_ready() override;
  // The waiting rider's object-pose word, and the point it waits at: boat
  // space (-200, 0, 0) at its own height, facing the boat.
  static constexpr s32 kObjectPoseBoat = 8;
  static constexpr f32 kWaitPointSide = -200.0f;
  static ZeVector3 waitPointOf(const uOmBoatAir& boat, f32 height);
  void start() override;
  void end() override;
  cActionButton* mpCancelPrompt = nullptr;
  f32 mTimer = 0.0f;

protected:
  s32 riderMove(uPlayer& rider, uOmBoatAir& boat) override;
  virtual bool isChange() const { return false; }
  void removeCancel();
};

class cOmBoatAirAction_pl_act_change_ready : public cOmBoatAirAction_pl_act_ride_on_ready {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_change_ready)
public:
  void start() override;

protected:
  bool isChange() const override { return true; }
};

class cOmBoatAirAction_pl_act_ride_on_cancel : public cOmBoatAirActionPl {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_ride_on_cancel)
public:
  void start() override;
  f32 mTimer = 0.0f;

protected:
  s32 riderMove(uPlayer& rider, uOmBoatAir& boat) override;
};

class cOmBoatAirAction_pl_act_change_cancel : public cOmBoatAirActionPl {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_change_cancel)
public:
  void start() override;
  f32 mTimer = 0.0f;
  u8 mbDriver = 0;

protected:
  s32 riderMove(uPlayer& rider, uOmBoatAir& boat) override;
  s32 abortAction() const override { return mbDriver ? kActBoatWait : 0; }
};

class cOmBoatAirAction_pl_act_ride_on : public cOmBoatAirActionPl {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_ride_on)
public:
  void start() override;
  void end() override;
  u8 mbDriver = 0;
  // View slot 0's state before the driver took it (a word: -1 is a state).
  s32 mSavedSlotState = 0;

protected:
  s32 riderMove(uPlayer& rider, uOmBoatAir& boat) override;
};

class cOmBoatAirAction_pl_act_ride_off : public cOmBoatAirActionPl {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_ride_off)
public:
  void start() override;
  void end() override;

protected:
  s32 riderMove(uPlayer& rider, uOmBoatAir& boat) override;
};

// The passenger's hit reaction; the argument is the speak flag.
class cOmBoatAirAction_pl_act_damage_chafe : public cOmBoatAirActionPl {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_damage_chafe)
public:
  void start() override;
  void end() override;
  f32 mTimer = 0.0f;
  s16 mStartLife = 0;
  // The frame count the speak test reads (every third one speaks).
  u32 mFrameCount = 0;

protected:
  s32 riderMove(uPlayer& rider, uOmBoatAir& boat) override;
};

// The driver's hit reaction.
class cOmBoatAirAction_pl_act_damage_cockpit : public cOmBoatAirActionPl {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_damage_cockpit)
public:
  void start() override;
  void end() override;
  s16 mStartLife = 0;

protected:
  s32 riderMove(uPlayer& rider, uOmBoatAir& boat) override;
  s32 abortAction() const override { return kActBoatWait; }
};

class cOmBoatAirAction_pl_act_change : public cOmBoatAirActionPl {
  ZE_DTI_DECLARE(cOmBoatAirAction_pl_act_change)
public:
  void start() override;
  void end() override;
  u8 mbDone = 0;

protected:
  s32 riderMove(uPlayer& rider, uOmBoatAir& boat) override;
};
