// Enemy 80 and its family (81-84): what projectiles ask of it when one of
// them hits it, and what placement and scripts set. In its deflect state a
// projectile glances off without exploding; in its catch state the
// projectile's impact is cancelled and it flies on (the enemy's actions set
// the state; its behaviour comes with the enemy itself).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/enemy/uEmKindBase.h"

class uWpShell;

class uEm80 : public uEnemy {
  ZE_DTI_DECLARE(uEm80)
public:
  static constexpr u32 kKindId = 0x03008000;
  enum ShellAnswer : u8 { kShellHit, kShellDeflect, kShellCatch };
  static constexpr f32 kGuardScale = 1.25f;

  uEm80() = default;

  virtual ShellAnswer answerShell(uWpShell* shell) { return ShellAnswer(mShellState); }
  // The pose byte: the enemy starts posed.
  virtual void setPose(u8 on) { mbPose = on; }
  // The family's state query for a player number: 1 the per-player flag
  // bit of that player (it attacks that player), 2 action 104, 3 actions
  // 100, 101 or 103, 4 action 106, 5 action 102 without state flag
  // 0x400000, 6 actions 68 to 75; any other type false.
  bool queryState(s32 type, s32 playerNo) const;

  u8 mShellState = kShellHit;
  u8 mbPose = 0;
  // Set by the message-hold task while a message holds the unit.
  u8 mbTalk = 0;
  // What the partner's stage routines read; the enemies' own actions keep
  // them. The state flag word, one flag bit per player number, the unit it
  // is engaged with, its hold flags (0 while it holds nobody) and a byte a
  // boss fight's partner sets on its support enemy.
  u32 mStateFlag = 0;
  u32 mPlayerFlag = 0;
  cUnitRef<cUnit> mpLinkedUnit;
  u32 mHoldFlags = 0;
  u8 mbSupportByte = 0;
  // The player slot (0-3) whose hit was recorded last, and the staggers of
  // the current series (the intel writes it; 3 or more absorbs ordinary
  // hits). Its sync record carries both, with the recorded hit's sector,
  // part and vector, in its damage reactions.
  s32 mLastHitPlayer = 0;
  s32 mStaggerCount = 0;
  GW_ENEMY_NET_SYNC()
};

class uEm81 : public uEm80 {
  ZE_DTI_DECLARE(uEm81)
public:
  static constexpr u32 kKindId = 0x03008100;
  uEm81() = default;
};
class uEm82 : public uEm80 {
  ZE_DTI_DECLARE(uEm82)
public:
  static constexpr u32 kKindId = 0x03008200;
  uEm82() { mNet.reset(this, &makeNet); }
  GW_ENEMY_NET_SYNC_OVERRIDE()
  // The guard set-up: stores the mode; applied at once, the posed enemy (1)
  // takes montage 1 with damage nodes 3-5 off, any other mode montage 0 with
  // them on, and either grows to kGuardScale.
  void setGuardMode(u8 mode, bool apply);
  // The arm attack variant (0 none, 1-3), the phase (0 down with its core
  // open, 1 attacking, 2 neutral), the guard mode, and what is left of the
  // damage its body takes before it reacts (every hit drains it, floor 0).
  s32 mArmKind = 0;
  s32 mPhase = 2;
  u8 mGuardMode = 0;
  s32 mDamageBudget = 2000;
  // The boss's state word as its partner-facing queries read it: bit 12
  // its back open, bit 18 its front open, bit 19 a charge coming, bit 20
  // its charge running. Its own actions keep it.
  u32 mBossState = 0;
};
class uEm83 : public uEm80 {
  ZE_DTI_DECLARE(uEm83)
public:
  static constexpr u32 kKindId = 0x03008300;
  uEm83() { mNet.reset(this, &makeNet); }
  GW_ENEMY_NET_SYNC_OVERRIDE()
  // The aim pitch the intel wants and the current one (radians, in the
  // vector's first component; hides the enemy's single pitch on purpose:
  // the pitch easing of this boss is its own).
  f32 mAimPitchTarget = 0;
  ZeVector3 mAimPitch{0, 0, 0};
  // The super-mode hook: nothing yet.
  virtual void setSuperMode(u8 on) {}
};
class uEm84 : public uEm80 {
  ZE_DTI_DECLARE(uEm84)
public:
  static constexpr u32 kKindId = 0x03008400;
  uEm84() { mNet.reset(this, &makeNet); }
  GW_ENEMY_NET_SYNC_OVERRIDE()
  // The aim pitch the intel wants and the current one (as enemy 83's), and
  // the core counter: 10000 at construction, lowered by core hits and some
  // prompt presses.
  f32 mAimPitchTarget = 0;
  ZeVector3 mAimPitch{0, 0, 0};
  s32 mCoreLife = 10000;
  // Its attack counter, read by the partner's boss-fight routine.
  s32 mAttackCount = 0;
};
