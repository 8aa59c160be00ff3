// The event a player is frozen in before an object's event takes it over
// (or while it waits for the co-op peer's answer): the player stopped,
// damage and push-out off, the stand motion (in step with a walk for
// cOmEventPL_ActPre; none for cOmEventPL_ActPreNoMot). Offline, or once its
// 10 s hold runs out in a session, the player goes back to waiting.
#pragma once

#include "game/pawn/work/cEventAct.h"

class uPlayer;

class cOmEventPL_ActPre : public cEventAct {
  ZE_DTI_DECLARE(cOmEventPL_ActPre)
public:
  static constexpr f32 kHoldSeconds = 10.0f;
  // The stand motions, with the blend and the frame scale of the stand in
  // step with a walk.
  static constexpr u32 kMotionStand = 0x500, kMotionStandFromWalk = 0x50b;
  static constexpr f32 kStandBlend = 30.0f, kStandFrameScale = 16.0f;
  // The player's status bits: 0x10 or 0x20 keep the stop partial; 0x20 also
  // puts the weapon away.
  static constexpr u32 kStatusPartialStop = 0x30, kStatusWeaponAway = 0x20;

  cOmEventPL_ActPre() = default;
  void start() override;
  void end() override;
  s32 eventMove() override;
  uPlayer* getPlayer() const;
  // The frame the stand motion starts at after a walk at `frame` of a motion
  // `length` frames long.
  static f32 standFrameAfterWalk(f32 frame, f32 length);

  cUnitHandle mpPlayer;
  f32 mHoldTimer = 0.0f;
  u8 mbRequested = 0;

protected:
  virtual bool playsStandMotion() const { return true; }
  virtual s32 getWaitAction(const uPlayer& player) const;
};

class cOmEventPL_ActPreNoMot : public cOmEventPL_ActPre {
  ZE_DTI_DECLARE(cOmEventPL_ActPreNoMot)
public:
  // The boat wait a player with the weapon away goes back to.
  static constexpr s32 kActBoatAirWait = 106;

protected:
  bool playsStandMotion() const override { return false; }
  s32 getWaitAction(const uPlayer& player) const override;
};
