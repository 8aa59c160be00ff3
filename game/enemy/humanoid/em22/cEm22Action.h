// Enemy 22's actions: the family base with the model reads and shared steps,
// and one class per kind of row of the unit's action table (uEm22::Action
// names the rows). Locomotion, the engine start and the door breaking are in
// cEm22ActMove.cpp; the cuts, the two cutting grabs with the seized player's
// event actions and the frenzy attack in cEm22ActAttack.cpp; the damage
// reactions, the false death, the rise and the deaths in cEm22ActDmg.cpp.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/enemy/humanoid/cEmAction.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cEventAct.h"
#include "game/pawn/work/uPawn.h"

class cActionButton;
class cAreaHit;
class uEm22;
class uOmDoor;
class uPlayer;

class cEm22Action : public cEmAction {
  ZE_DTI_DECLARE(cEm22Action)
public:
  static constexpr u32 kSlotNum = 4;
  static constexpr u32 kStageMask = 0x3fffff00;
  // Motion event bit of layer 0 while the swing may hit.
  static constexpr u32 kEventAttack = 0x1;
  // Action flag bits the actions set.
  static constexpr u32 kFlagDamage = 0x1, kFlagJump = 0x1009, kFlagLocked = 0x100, kFlagButtons = 0x200,
                       kFlagAirborne = 0x800, kFlagButtonDamage = 0x2000, kFlagSideJump = 0x20000,
                       kFlagDeathEffect = 0x800000;
  // The pawn state bit of the false death.
  static constexpr u32 kStateLying = 0x4;

  cEm22Action() = default;
  // The common start: the owner as a 22 (another owner is refused with one
  // diagnostic and every later step does nothing), the stage push-out mask,
  // not flying, the hit set asleep under the no-damage option.
  void start() override;

  bool hasEm22() const { return mpEm22 != nullptr; }
  // ---- Layer 0 of the owner's model.
  bool isFinished() const;
  f32 getFrame() const;
  // "mMotFrameOld" below f and the current frame f or more.
  bool crossed(f32 f) const;
  bool isAttackEvent() const;
  bool hasGroundContact() const;
  // The enemy's frame time (seconds) and frame step (thirtieths).
  f32 getDt() const;
  f32 getFrameStep() const;
  // ---- Shared steps.
  void finish();
  void play(s32 motion, f32 blend, f32 speed = 1.0f);
  void playKeep(s32 motion, f32 blend, f32 speed = 1.0f);
  // Attack group g on the weapon's hit set while the attack bit is set.
  void attackGroup(s32 group);
  void setPushNodesSkip(bool skip);
  void setStagePushOut(bool on);
  // Entry n of the enemy's effect list: on the weapon (group 3; in the second
  // region 3 and 4 become 19 and 20), on the enemy, or placed at its feet.
  s32 spawnWeaponEffect(s32 n);
  // The program runs with the second region setting.
  static bool isSecondRegion();
  s32 spawnEnemyEffect(s32 n, s32 joint = -1);
  void spawnGroundEffect(s32 n);
  void endEffect(s32& handle);
  // Rank event 6 for a live player target.
  void rankDodge();
  // The target when it is a door of a breakable variant (9, 15, 17, 23).
  uOmDoor* isBreakableDoor() const;
  static bool isBreakableVariant(u32 variant);
  // The target as a live player.
  uPlayer* getLivePlayerTarget() const;
  // The interpolation toward ("mDestPos", "mDestDir") over `time` seconds.
  void startHokan(cPosHokan& hokan, f32 time);
  bool stepHokan(cPosHokan& hokan);
  // Buttons and their zone, 55 below the enemy: an offset from it for a zone
  // that follows it, else the place where it stands now.
  void openButtons(s32 kind, s32 mode, s32 check, s32 art, s32 playerAction, u32 zoneFlags, f32 radius,
                   bool skipMarked);
  void enableButtons(bool on);
  void closeButtons();

  uEm22* mpEm22 = nullptr;
  cActionButton* mpButton[kSlotNum] = {};
  cAreaHit* mpZone = nullptr;
};

#define GW_EM22_ACTION_CLASS(Class, Body) \
  class Class : public cEm22Action {      \
    ZE_DTI_DECLARE(Class)                 \
  public:                                 \
    Class() = default;                    \
    void start() override;                \
    void move() override;                 \
    Body                                  \
  };

GW_EM22_ACTION_CLASS(cEm22ActWait, f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActWalk, )
GW_EM22_ACTION_CLASS(cEm22ActRun, f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActTurn, )
GW_EM22_ACTION_CLASS(cEm22ActJump, void end() override; cPosHokan mHokan; u8 mbHokan = 0;)
GW_EM22_ACTION_CLASS(cEm22ActSideJump, void end() override; cPosHokan mHokan; u8 mbHokan = 0;
                     f32 mFrameLimit = 0;)
GW_EM22_ACTION_CLASS(cEm22ActEngine, )
GW_EM22_ACTION_CLASS(cEm22ActBreakDoor, cPosHokan mHokan; u8 mbHokan = 0; u8 mbSwingReached = 0;
                     u8 mbRequestSent = 0;)
GW_EM22_ACTION_CLASS(cEm22ActJumpDown, void end() override; cPosHokan mHokan; u8 mbHokan = 0;)
GW_EM22_ACTION_CLASS(cEm22ActOver1M, void end() override; cPosHokan mHokan; u8 mbHokan = 0;)
GW_EM22_ACTION_CLASS(cEm22ActAtkCut, f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActAtkTurnCut, f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActAtkCutting, void end() override; s32 mEffect[2] = {}; f32 mPushRadius = 0;)
GW_EM22_ACTION_CLASS(cEm22ActAtkCritical, )
GW_EM22_ACTION_CLASS(cEm22ActAtkCutsDown, void end() override; s32 mEffect = 0;)
GW_EM22_ACTION_CLASS(cEm22ActAtkRanbu, void end() override; f32 mSparkTimer = 0; f32 mSeAcc = 0;)
GW_EM22_ACTION_CLASS(cEm22ActDmg, )
GW_EM22_ACTION_CLASS(cEm22ActDmgStaggers, void end() override; f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActDmgActBtn, void end() override;)
GW_EM22_ACTION_CLASS(cEm22ActDie, s32 mDeathEffect = 0; f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActDieLie, void end() override; f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActDieBomb, f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActDieIce, f32 mTimer = 0;)
GW_EM22_ACTION_CLASS(cEm22ActGetup, )
#undef GW_EM22_ACTION_CLASS

// The seized player's side of the cutting grab: it stands where the enemy
// stands, facing the same way, shakes the pad every second, plays the
// finisher and dies in it.
class cEm22ActAtkCutting_PL : public cEventAct {
  ZE_DTI_DECLARE(cEm22ActAtkCutting_PL)
public:
  static constexpr u32 kMotionList = 15;
  static constexpr s32 kMotionHold = 0xfc8, kMotionFinish = 0xfd2;
  static constexpr f32 kVibrationPeriod = 30.0f;
  static constexpr s32 kVibrationHold = 34, kVibrationFinish = 33;
  static constexpr f32 kDieFrame = 40.0f;
  cEm22ActAtkCutting_PL() = default;
  void start() override;
  s32 eventMove() override;
  void end() override;

  cUnitRef<uPlayer> mpPlayer;
  cUnitRef<uEm22> mpEm22;
  u8 mbFinished = 0;  // the player has been killed
  f32 mVibrationTimer = 0;
  u8 mbFadePushed = 0;
};

// The seized player's side of the cuts-down finisher.
class cEm22ActAtkCutsDown_PL : public cEventAct {
  ZE_DTI_DECLARE(cEm22ActAtkCutsDown_PL)
public:
  cEm22ActAtkCutsDown_PL() = default;
  void start() override;
  s32 eventMove() override;

  cUnitRef<uPlayer> mpPlayer;
  cUnitRef<uEm22> mpEm22;
  u8 mbFinished = 0;
};

namespace em22 {
// The unit's 36 action rows.
const uPawn::ActionRow* getActionRows();
// The frenzy attack's spark interval (seconds) and offset for a random word
// (remainders keep the sign of the word).
f32 sparkInterval(s32 random);
ZeVector3 sparkOffset(s32 random);
// The player motion for a costume: the base, or base + 1 for costume 1.
s32 costumeMotion(const uPlayer* player, s32 base);
}  // namespace em22
