// Enemy 80 and its family (81-84): what projectiles ask of it when one of
// them hits it, and what placement and scripts set. In its deflect state a
// projectile glances off without exploding; in its catch state the
// projectile's impact is cancelled and it flies on (the enemy's actions set
// the state; its behaviour comes with the enemy itself).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/enemy/uEmKinds.h"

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
  // The guard set-up: stores the mode; applied at once, the posed enemy (1)
  // takes montage 1 with damage nodes 3-5 off, any other mode montage 0 with
  // them on, and either grows to kGuardScale.
  void setGuardMode(u8 mode, bool apply);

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
  // The aim of its shooting actions as its sync record carries it: four
  // aim bytes and the aim vector (three words, copied as they are).
  u8 mAimByte[4] = {};
  u32 mAimVector[3] = {};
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
  // Its stance: two stance bytes and the stance state (its sync record
  // tells the peer whether the state is 1); its grab's word and byte.
  u8 mStance[2] = {};
  u8 mStanceState = 0;
  s16 mGrabWord = 0;
  s8 mGrabByte = 0;
  // The boss's state word as its partner-facing queries read it: bit 12
  // its back open, bit 18 its front open, bit 19 a charge coming. Its own
  // actions keep it.
  u32 mBossState = 0;
};
class uEm83 : public uEm80 {
  ZE_DTI_DECLARE(uEm83)
public:
  static constexpr u32 kKindId = 0x03008300;
  uEm83() { mNet.reset(this, &makeNet); }
  GW_ENEMY_NET_SYNC_OVERRIDE()
  // Its grab's three words, and the two words a grab taken from the peer
  // clears (the grab's own work fills them).
  u32 mGrabWords[3] = {};
  u32 mGrabHeld[2] = {};
  // The super-mode hook: nothing yet.
  virtual void setSuperMode(u8 on) {}
};
class uEm84 : public uEm80, public uEmPartWords {
  ZE_DTI_DECLARE(uEm84)
public:
  static constexpr u32 kKindId = 0x03008400;
  uEm84() { mNet.reset(this, &makeNet); }
  GW_ENEMY_NET_SYNC_OVERRIDE()
  // Its grab's three words.
  u32 mGrabWords[3] = {};
  // Its attack counter, read by the partner's boss-fight routine.
  s32 mAttackCount = 0;
};
