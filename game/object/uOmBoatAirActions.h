// The boat's object actions: waiting and driving, the ride-on, ride-off and
// seat-change holds, damage, death and the crashes. Each machine runs its
// own copy; the owner's state message carries the action number across.
#pragma once

#include "game/pawn/work/cAction.h"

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
