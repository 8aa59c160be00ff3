// The heavy enemy 20's actions: the family base with the model reads and the
// shared routines (weapon sounds, list effects, weapon touch, ground scrape
// and sparks, the overhead swing), the button base of the staggers, and one
// class per kind of row of the unit's action table. Moves and breaking are
// in cEm20ActMove.cpp; swings, reactions and deaths in cEm20ActAtk.cpp.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/enemy/humanoid/cEmAction.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cEventAct.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/effect/sNoxEffect.h"

class cActionButton;
class cAreaHit;
class uEm20;
class uPlayer;

class cEm20Action : public cEmAction {
  ZE_DTI_DECLARE(cEm20Action)
public:
  static constexpr u32 kGroupNum = 16;
  static constexpr u32 kSlotNum = 4;
  static constexpr u32 kStageMask = 0x3fffff00;
  // Motion event bits of layer 0: the swing's attack, its second attack and
  // its impact.
  static constexpr u32 kEventAttack = 1u << 24, kEventAttack2 = 1u << 25, kEventImpact = 1u << 26;
  static constexpr f32 kPushRadius = 70.0f, kPushRadiusMax = 150.0f, kPushGrowth = 0.2f, kPushHeight = 50.0f;
  static constexpr s32 kWeaponSeOption = 200;
  // Action numbers the actions name.
  enum Action : s32 {
    kActWait = 0,
    kActBreakDoor = 10,
    kActBreakOM = 12,
    kActAtkTate = 13,
    kActComboExtTate = 20,
    kActHangingTate = 26,
    kActDmgSpin = 34,
  };
  // Attack groups of the unit's table.
  enum Group : s32 {
    kGroupOverhead = 0,
    kGroupSide = 1,
    kGroupBack = 2,
    kGroupComboStart = 3,
    kGroupCombo = 4,
    kGroupComboEnd = 5,
    kGroupExtLoop = 6,
    kGroupExtOverhead = 7,
    kGroupCatch = 8,
    kGroupHeldOverhead = 12,
    kGroupSkewer = 13,
    kGroupBreak = 14,
    kGroupBreakSide = 15,
  };

  cEm20Action() = default;
  // The common start: the owner as a uEm20 (an owner of another family is
  // refused with one diagnostic and every later step does nothing), the
  // push-out mask, not flying, no effect.
  void start() override;
  // Ends the action's effect.
  void end() override;
  bool hasEm20() const { return mpEm20 != nullptr; }

  // ---- Layer 0 of the owner's model.
  bool isFinished() const;
  f32 getFrame() const;
  bool isEvent(u32 bits) const;
  bool isEventNew(u32 bits) const;
  bool isMotion(s32 index) const;
  // "mMotFrameOld" below f and the frame at f or past it.
  bool crossed(f32 f) const;
  bool hasGroundContact() const;
  // The enemy's frame time (seconds, time-scaled) and frame step (30ths).
  f32 getDt() const;
  f32 getFrameStep() const;
  // ---- Motion plays and speeds (1 on uEm20; the variant's own on uEm26).
  void play(s32 index, f32 blend, f32 speed = 1.0f);
  void keep(s32 index, f32 blend, f32 speed = 1.0f);
  void play3(s32 a, s32 b, s32 c, f32 blend, u32 mode, f32 speed);
  bool isVariant() const;
  f32 getLocoSpeed() const;
  f32 getAttackSpeed() const;
  f32 getDamageSpeed() const;
  void finish();
  void lookAndLean();
  // ---- Shared routines.
  // The key of an effect of the enemy's list (group 3).
  static sNoxEffect::EffectKey getListKey(const uEm20* e, s32 entry);
  void playWeaponSe(s32 entry);
  // The variant's weapon ends its own effect when the enemy dies.
  void endVariantWeaponEffect();
  s32 spawnListEffect(s32 entry, s32 joint = -1);
  s32 spawnListEffectAt(s32 entry, const ZeVector3& offset);
  void endEffect(s32& handle);
  void tickWeaponEffect(f32& timer);
  bool checkWeaponTouch();
  void spawnGroundScrape();
  void spawnSparks();
  // The group on the held weapon's hit set for this frame.
  void weaponGroup(s32 group, s32 value = 0);
  void startOverheadSwing(f32& timer);
  void stepOverheadSwing(f32& pitch);
  static s32 getOverheadGroup(s32 action, s32* value);
  // The catch group of the target's player slot (slots 1-3 give 9-11, any
  // other 8); -1 when the target is no live player.
  static s32 getCatchGroup(cUnit* target);
  // The pitch of the swing's slope ray: hit height over own height, or none.
  static f32 stepSwingPitch(f32 pitch, bool hit, f32 dh);
  // The swings' growing push-out and its reset.
  void growPushOut(f32& radius);
  void resetPushOut();

  uEm20* mpEm20 = nullptr;
  s32 mpEffect = 0;  // handle, 0 none
  u8 mbTouched = 0;

private:
  bool weaponTipRay(ZeVector3* hit, ZePlane* plane, u32 attrMask, u32* result);
};

// The staggers that offer the players a follow-up button.
class cEm20ButtonAction : public cEm20Action {
  ZE_DTI_DECLARE(cEm20ButtonAction)
public:
  static constexpr s32 kKind = 25, kMode = 3, kCheck = 257;
  cEm20ButtonAction() = default;
  void end() override;
  // The trigger zone and a button per present player (without a skip bit
  // when skips counts), the player's action on press.
  void openButtons(s32 art, s32 playerAction, bool skips);
  void enableButtons();
  void closeButtons();
  // The rescue zone and a button (17, 3, 268) for every player but the held
  // one, the player's strike (action 55) on press.
  void openPartnerButtons(uPawn* held, u8 enabled);
  // The condition of the buttons: a free line between player and enemy.
  static s32 canStrikeBySerial(cUnit* player, s32 slot, s32 enemySerial);

  cActionButton* mpButton[kSlotNum] = {};
  cAreaHit* mpZone = nullptr;

private:
  void openZone(f32 radius);
};

#define GW_EM20_ACTION_CLASS(Class, Base, Body) \
  class Class : public Base {                   \
    ZE_DTI_DECLARE(Class)                       \
  public:                                       \
    Class() = default;                          \
    void start() override;                      \
    void move() override;                       \
    Body                                        \
  };

// Locomotion and breaking (cEm20ActMove.cpp).
GW_EM20_ACTION_CLASS(cEm20ActWait, cEm20Action, )
GW_EM20_ACTION_CLASS(cEm20ActWalk, cEm20Action, u8 mbFromOther = 0; f32 mEffectTimer = 5.0f;
                     // 1.45 times the live target player's level factor; the variant's own.
                     static f32 getWalkSpeed(bool variant, bool livePlayerTarget, s32 level);)
GW_EM20_ACTION_CLASS(cEm20ActBack, cEm20Action, f32 mTimer = 0;)
GW_EM20_ACTION_CLASS(cEm20ActRun, cEm20Action, )
GW_EM20_ACTION_CLASS(cEm20ActTurn, cEm20Action, )
GW_EM20_ACTION_CLASS(cEm20ActOver1M, cEm20Action, void end() override; ZeVector3 mPoint;)
GW_EM20_ACTION_CLASS(cEm20ActJump, cEm20Action, cPosHokan mHokan; u8 mbRunning = 0;
                     void stepJump(s32 flight, bool skipNodes, f32 flyUntil);)
GW_EM20_ACTION_CLASS(cEm20ActJumpDown, cEm20ActJump, )
GW_EM20_ACTION_CLASS(cEm20ActSideJump, cEm20Action, cPosHokan mHokan; f32 mFrameLimit = 0;)
GW_EM20_ACTION_CLASS(cEm20ActBreakDoor, cEm20Action, cPosHokan mHokan; u8 mbRunning = 0; f32 mTimer = 0;
                     f32 mPitch = 0; void startApproach();)
GW_EM20_ACTION_CLASS(cEm20ActBreakDoorYoko, cEm20ActBreakDoor, )
GW_EM20_ACTION_CLASS(cEm20ActBreakOM, cEm20ActBreakDoor, )
// Swings (cEm20ActAtk.cpp).
GW_EM20_ACTION_CLASS(cEm20ActAtkTate, cEm20Action, f32 mPitch = 0; f32 mTimer = 0;)
GW_EM20_ACTION_CLASS(cEm20ActAtkYoko, cEm20Action, void end() override; f32 mRadius = 0;)
GW_EM20_ACTION_CLASS(cEm20ActAtkBack, cEm20ActAtkYoko, )
GW_EM20_ACTION_CLASS(cEm20ActAtkCombo2, cEm20Action, void end() override; f32 mRadius = 0; s32 mpEffect2 = 0;)
GW_EM20_ACTION_CLASS(cEm20ActAtkCombo4, cEm20ActAtkCombo2, u8 mbHitPlayer = 0;)
GW_EM20_ACTION_CLASS(cEm20ActAtkComboExtStart, cEm20Action, )
GW_EM20_ACTION_CLASS(cEm20ActAtkComboExtLoop, cEm20ActAtkCombo2, )
GW_EM20_ACTION_CLASS(cEm20ActAtkComboExtTate, cEm20ActAtkTate, )
GW_EM20_ACTION_CLASS(cEm20ActAtkComboExtEnd, cEm20Action, )
GW_EM20_ACTION_CLASS(cEm20ActAtkInst, cEm20Action, )
GW_EM20_ACTION_CLASS(cEm20ActAtkCatch, cEm20Action, )
// The hanging grab (cEm20ActHang.cpp): the hold, the enemy's side of an
// escape, and the follow-ups on the lying player.
GW_EM20_ACTION_CLASS(cEm20ActAtkHanging, cEm20ButtonAction, void end() override; f32 mDamageTimer = 0;
                     cPosHokan mHokan; u8 mbRunning = 0; cActionButton* mpEscapeButton = nullptr;
                     void closeEscape(); void endHold();
                     // The hold's damage over time for a frame (timer in seconds): 10, and 10 more for every
                     // second past the timer's end, never the player's last point of life.
                     static s32 getHoldDamage(f32& timer, f32 dt, s32 life);
                     // The escape button's amount: trunc(f x 55) by the held player's level.
                     static s32 getEscapeAmount(bool variant, bool levelKnown, s32 level);)
GW_EM20_ACTION_CLASS(cEm20ActAtkHangingEscape, cEm20Action, )
GW_EM20_ACTION_CLASS(cEm20ActAtkHangingAfter, cEm20ButtonAction, void end() override; u8 mbBlood = 0;
                     u8 mbEscapeWindow = 0; f32 mPitch = 0; cActionButton* mpVictimButton = nullptr;
                     cActionButton* mpVictimButton2 = nullptr; void releaseVictim(); void openVictimButton(s32 kind);
                     // The victim's completed escape: once per follow-up.
                     static void pressEscape(cUnit* owner, s32 slot, s32 enemySerial, s32, f32);)
GW_EM20_ACTION_CLASS(cEm20ActAtkHangingTate, cEm20ActAtkHangingAfter, )
GW_EM20_ACTION_CLASS(cEm20ActAtkHangingSkewer, cEm20ActAtkHangingAfter, )
// Reactions and deaths.
GW_EM20_ACTION_CLASS(cEm20ActDmgKneelDown, cEm20ButtonAction, )
GW_EM20_ACTION_CLASS(cEm20ActDmg, cEm20ButtonAction, )
GW_EM20_ACTION_CLASS(cEm20ActDmgCombo, cEm20ButtonAction, )
GW_EM20_ACTION_CLASS(cEm20ActDmgSpin, cEm20Action, )
GW_EM20_ACTION_CLASS(cEm20ActDie, cEm20Action, s32 mpDeathEffect = 0; f32 mTimer = 0;)
GW_EM20_ACTION_CLASS(cEm20ActDieBomb, cEm20Action, f32 mTimer = 0;)
GW_EM20_ACTION_CLASS(cEm20ActDieIce, cEm20Action, f32 mTimer = 0;)
#undef GW_EM20_ACTION_CLASS

// The held player's side of the hold: the hang pose from the enemy's motion
// list, face to face, until the hold's end or an escape.
class cEm20ActAtkHanging_PL : public cEventAct {
  ZE_DTI_DECLARE(cEm20ActAtkHanging_PL)
public:
  static constexpr u32 kMotionList = 15;
  static constexpr s32 kMotionHang = 0xf64, kMotionHangType1 = 0xf65, kMotionFall = 0xf66;
  cEm20ActAtkHanging_PL() = default;
  void start() override;
  s32 eventMove() override;
  void end() override;
  cUnitRef<uPlayer> mpPlayer;
  cUnitRef<uEm20> mpEm20;
};

// The escaping player's side: the fall out of the hang (or the rest of a late
// hang), then up again.
class cEm20ActAtkHangingEscape_PL : public cEventAct {
  ZE_DTI_DECLARE(cEm20ActAtkHangingEscape_PL)
public:
  cEm20ActAtkHangingEscape_PL() = default;
  void start() override;
  s32 eventMove() override;
  cUnitRef<uPlayer> mpPlayer;
  cUnitRef<uEm20> mpEm20;
  u8 mbSkip = 0;
  u8 mbLate = 0;
};

namespace em20 {
// The unit's 39 action rows.
const uPawn::ActionRow* getActionRows();
}  // namespace em20
