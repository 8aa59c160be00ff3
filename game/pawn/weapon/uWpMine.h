// The placed-mine kind: a mine is put down, arms after a delay, blinks and
// waits for its trigger zone. It hides and freezes by its own stop test, does
// not fall when struck, and re-arms each time it is picked up again.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class cAreaHit;

class uWpMine : public uWeapon {
  ZE_DTI_DECLARE(uWpMine)
public:
  uWpMine();
  ~uWpMine() override;

  // Hides unless thrown or put down, freezes by the stop word (see the source).
  bool checkStop() override;
  // The weapon's pre-deletion, then the trigger zone and the blink effect go.
  void preDelete() override;
  // The blink effect's draw bit follows the mine's.
  void setDrawEnable(bool on) override;
  // A struck mine stays where it lies.
  void startHitFall() override {}
  // The get hook: the mine is reset and re-reads its arming delay.
  void onGet() override;

  u32 mSpare = 0;
  u32 mFrameCounter = 0;
  u8 mbExploded = 0;
  f32 mBlinkTimer = 0.0f;
  f32 mArmDelay = 0.0f;  // seconds, from the parameter system at every reset
  s32 mBlinkEffect = 0;  // 0: none
  // The zone belongs to the area-hit system; removal goes through it, which
  // ignores a zone it no longer lists.
  cAreaHit* mpTriggerZone = nullptr;

private:
  bool isLoose() const;
  void releaseZoneAndBlink();
};
