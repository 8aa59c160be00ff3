// The placed-mine kind: a mine is put down, arms after a delay, blinks and
// waits for its trigger zone. It hides and freezes by its own stop test, does
// not fall when struck, and re-arms each time it is picked up again.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class cAreaHit;

class uWpMine : public uWeapon {
  ZE_DTI_DECLARE(uWpMine)
public:
  static constexpr u32 kBlastNodeNum = 4;
  // Trigger zone flag words: any enemy; in versus, other teams' players
  // (the low four bits the slots that fire it).
  static constexpr u32 kZoneFlags = 0xB002120u, kZoneFlagsVersus = 0xB002130u;
  static constexpr s32 kZoneKind = 3;
  static constexpr f32 kZoneSize = 100.0f;
  static constexpr u32 kHitGroup = 32, kPushOutGroupBit = 0x10;
  static constexpr f32 kBlinkPeriod = 0.6666667f;
  static constexpr s32 kSeBlink = 40;
  static constexpr u32 kEraseFrames = 5;
  static constexpr u8 kRequestExplode = 0x1;
  // Bit 2 of the status word: set while the mine lies loose, cleared at the
  // start of every active step.
  static constexpr u32 kStatusLoose = 0x4;
  // The blink effect's flag bits: kept (0x400) and not drawn on its own (0x80).
  static constexpr u32 kEffectKeep = 0x400, kEffectOwnDraw = 0x80;

  uWpMine();
  ~uWpMine() override;
  // The constructor values: the four nodes' HIT_PARAM entries and values.
  void setBlast(s32 e0, s32 e1, s32 e2, s32 e3, u32 v0, u32 v1, u32 v2, u32 v3);
  // Placed: the trigger zone (disabled until armed) and the blink effect.
  void aliveStart() override;
  // Arming, blinking, the trigger and the explosion.
  void moveActive() override;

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
  u32 mFrameCounter = 0;  // frames since the explosion
  u8 mbExploded = 0;
  f32 mBlinkTimer = 0.0f;
  f32 mArmDelay = 0.0f;  // seconds, from the parameter system at every reset
  s32 mHitParam[kBlastNodeNum] = {-1, -1, -1, -1};  // HIT_PARAM entries (low 16 bits taken)
  u32 mAttack[kBlastNodeNum] = {};
  s32 mBlinkEffect = 0;  // 0: none
  u8 mbEffectShown = 0;
  // The push-out group word of a versus mine: its team's slots and bit 4.
  u32 mPushOutGroup = 0;
  // The zone belongs to the area-hit system; removal goes through it, which
  // ignores a zone it no longer lists.
  cAreaHit* mpTriggerZone = nullptr;

  // Thrown or put down (no longer in a hand or a pack).
  bool isLoose() const;

private:
  void explode();
  void spawnBlink(u32 number);
  void releaseZone();
  void releaseZoneAndBlink();
};
