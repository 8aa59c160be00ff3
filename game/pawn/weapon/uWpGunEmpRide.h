// The mounted guns a player rides: per player slot a use prompt, a partner
// call prompt and a use zone, one zone they share, and the turn sounds.
#pragma once

#include "game/pawn/weapon/uWpGunEmp.h"

class cActionButton;
class cAreaHit;
class uEnemy;

class uWpGunEmpRide : public uWpGunEmp {
  ZE_DTI_DECLARE(uWpGunEmpRide)
public:
  static constexpr s32 kSlotNum = 4;

  uWpGunEmpRide() = default;
  ~uWpGunEmpRide() override;

  void preDelete() override;
  // The first operation after the weapon's: an enemy takes the gun (the
  // mounted guns that enemies man give it).
  virtual void takeByEnemy(uEnemy* enemy) {}
  // Removes the four slots' prompts and zones and the shared zone.
  void removePrompts();
  // A bound player leaves the gun without a sound (the mounted guns' own
  // behaviour gives the release; until then nobody is bound).
  virtual void releaseUserSilently() {}

  // Prompts and zones are owned by the prompt and area-hit systems, which
  // ignore a request to remove one they no longer list.
  cActionButton* mpUsePrompt[kSlotNum] = {};
  cActionButton* mpCallPrompt[kSlotNum] = {};
  cAreaHit* mpUseZone[kSlotNum] = {};
  cAreaHit* mpSharedZone = nullptr;
  s32 mEnemyShotCount = 0;
  f32 mTurnSeTimer = 0.0f;
  f32 mTurnSePeriod = 0.0f;
  f32 mPrevYaw = 0.0f;
  f32 mPrevPitch = 1.0f;
  u32 mTurnLoopSe = 0;
  u32 mTurnStopSe = 0;
  u8 mTurnSeState = 0;
  u8 mbTurnSeOn = 0;
};
