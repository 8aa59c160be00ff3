// The player's melee attacks (numbers 48-70 and 111): one engine that looks
// up the attack's row of the melee table by character and attack index,
// places or turns the player against the target the melee command chose,
// plays the attack motion with its knife, homing and hit node, and answers
// landed hits; and the enemy half of the paired attacks, an event action
// that glues the target to the player and plays the pair's enemy motion.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/player/action/cPlAction.h"

class sCollision;
class uEnemy;

namespace plattack {
constexpr s32 kFirstAttackNo = 48, kLastAttackNo = 70, kHookAgainNo = 111;
// The knife state in the sub-step byte.
constexpr u8 kKnifeAway = 0, kKnifeDrawn = 1, kKnifePutAway = 100;
// Status bits: held for the attack, paired with an enemy, done.
constexpr u32 kStatusAttack = 0x400000, kStatusPaired = 0x02000000, kStatusDone = 0x10000000;
// Up to 8 placement probes, each 45 degrees on from the last; the probe
// point lies 40 further out than the placement.
constexpr u32 kProbeNum = 8;
constexpr f32 kProbeTurn = 0.78539819f, kProbeReach = 40.0f;
constexpr u32 kProbeMask = 0x3FFFFF00;
// The partner's side counts within 500 of the target point and 90 degrees.
constexpr f32 kPartnerRadius = 500.0f, kPartnerHeight = 100000.0f, kPartnerRange = 1.5707964f;
// The blow node after a landed hit.
constexpr u32 kBlowNode = 15, kBlowMask = 0x10;
constexpr s32 kBlowHitParam = 74;
// Bits of the player's attack word the melee nodes leave out.
constexpr u32 kAttackMaskClear = 0x660;
// Knife weapon action while it is drawn for an attack.
constexpr s32 kKnifeWeaponAction = 26;
constexpr f32 kMeleeAfterTime = 0.5f;
constexpr f32 kCameraHandTime = 1.5f;
// The partner's cheer once a humanoid has taken two melee hits.
constexpr u8 kCheerCue = 1;
constexpr s32 kCheerTime = 3;
constexpr s32 kCheerHitCount = 2;
// The shot word and weapon kind an attack counts as.
constexpr u32 kShotWordMelee = 0x40, kShotKindMelee = 0x100;

// 1, 2 or 3 for player characters 01-03 (the class id's 16-bit character), else 0.
s32 charaNoOf(u32 classId);
// The melee row of a character and attack index; null outside the table.
const sParameter::EX_ATTACK_STRUCT* findRow(s32 charaNo, s32 attackIndex);
// The offset turned by the yaw (local +z along the yaw) and added to the point.
ZeVector3 placeAround(const ZeVector3& point, const ZeVector3& offset, f32 yaw);
// The player's yaw after one homing step toward `goal` at most
// degPerSec x step seconds, the short way round.
f32 homingYaw(f32 yaw, f32 goal, f32 degPerSec, f32 step);
// A probe's answer: true when the segment from a to b is blocked.
using ProbeTest = bool (*)(void* context, const ZeVector3& a, const ZeVector3& b);
// The placement search: from the yaw, up to kProbeNum probes from `from` to
// the point `offset` (+ kProbeReach along z) around the target point; the
// first free one's yaw, else the last yaw tried.
f32 findPlacementYaw(const ZeVector3& from, const ZeVector3& target, const ZeVector3& offset, f32 yaw, ProbeTest test,
                     void* context);
// The stage test of a probe: a segment query against every attribute bit
// of kProbeMask (no group filter); a null system blocks nothing.
bool isStageBlocked(void* collision, const ZeVector3& a, const ZeVector3& b);
}  // namespace plattack

class cPlAction_pl_act_attack_ex : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_attack_ex)
public:
  cPlAction_pl_act_attack_ex() = default;
  void start() override;
  void move() override;
  void end() override;

  // The row fixed at start; null before it and for a missing player.
  const sParameter::EX_ATTACK_STRUCT* getRow() const { return mpRow; }
  u8 getKnifeState() const { return mStep[1]; }

  s32 mAttackIndex = 0;
  u8 mbHit = 0;        // the hit or the head sound has happened
  u8 mbBlowArmed = 0;  // a hit landed; the blow window is measured from it
  u8 mbVibDone = 0;
  f32 mHitFrame = 0.0f;  // motion frame of the landed hit
  s32 mCharaNo = 0;

private:
  // The target while it counts this frame: an active enemy, or in versus a player.
  cUnit* countedTarget(uPlayer* player) const;
  void setPosture(uPlayer* player);
  void pushPairedEvent(uPlayer* player);
  void startPlacement(uPlayer* player);
  void moveIntoPlace(uPlayer* player, cUnit* target);
  void playAttackMotion(uPlayer* player, cUnit* target);
  void handCamera(uPlayer* player, cUnit* target);
  void moveKnife(uPlayer* player, f32 frame);
  void moveHoming(uPlayer* player, cUnit* target, f32 frame);
  void moveStrike(uPlayer* player, cUnit* target, f32 frame);
  void movePaired(uPlayer* player, cUnit* target, f32 frame);
  void cheerPartner(uPlayer* player, cUnit* target);
  void vibrate(uPlayer* player);

  const sParameter::EX_ATTACK_STRUCT* mpRow = nullptr;
};

// The 23 attacks, one class each, adding nothing but their record.
#define GW_PL_ATTACK_TABLE(X)                      \
  X(cPlAction_pl_act_attack_hook)                  \
  X(cPlAction_pl_act_attack_upper)                 \
  X(cPlAction_pl_act_attack_straight)              \
  X(cPlAction_pl_act_attack_kick)                  \
  X(cPlAction_pl_act_attack_reverse_knuckle)       \
  X(cPlAction_pl_act_attack_finish)                \
  X(cPlAction_pl_act_attack_finish_2)              \
  X(cPlAction_pl_act_attack_sakotu)                \
  X(cPlAction_pl_act_attack_add)                   \
  X(cPlAction_pl_act_attack_neck)                  \
  X(cPlAction_pl_act_attack_knife_skarn)           \
  X(cPlAction_pl_act_attack_knife_lasher)          \
  X(cPlAction_pl_act_attack_knife_lasher_tongue)   \
  X(cPlAction_pl_act_attack_upper_lasher)          \
  X(cPlAction_pl_act_attack_knife_flying)          \
  X(cPlAction_pl_act_attack_combo_upper)           \
  X(cPlAction_pl_act_attack_combo_straight)        \
  X(cPlAction_pl_act_attack_combo_hook)            \
  X(cPlAction_pl_act_attack_combo_finish)          \
  X(cPlAction_pl_act_attack_combo_reverse_knuckle) \
  X(cPlAction_pl_act_attack_lariat_vex)            \
  X(cPlAction_pl_act_attack_lariat_vex_b)          \
  X(cPlAction_pl_act_attack_add_mouse)
#define GW_PL_ATTACK_DECLARE(Class)                   \
  class Class : public cPlAction_pl_act_attack_ex {   \
    ZE_DTI_DECLARE(Class)                             \
  public:                                             \
    Class() = default;                                \
  };
GW_PL_ATTACK_TABLE(GW_PL_ATTACK_DECLARE)
#undef GW_PL_ATTACK_DECLARE

// The enemy half of a paired attack, pushed onto the target by the attack's
// start with the attacking player as partner. Step 0 waits for the
// attacker's placement, step 1 plays the pair, step 2 is over.
class cEmAction_pl_act_attack_neck : public cEventAct {
  ZE_DTI_DECLARE(cEmAction_pl_act_attack_neck)
public:
  // The one-shot flags in the flag byte.
  static constexpr u8 kFlagHeadBreak = 0x1, kFlagHeadHit = 0x2, kFlagDownBlood = 0x4;
  static constexpr u32 kPairBank = 0xF00;
  static constexpr f32 kPairBlend = 4.0f;
  static constexpr u32 kPairAttr = 0x4, kPairMirror = 0x100;
  // Bit of layer 0's flags while the glue holds the root still.
  static constexpr u16 kRootHeld = 0x1;

  cEmAction_pl_act_attack_neck() = default;
  void start() override;
  void end() override;
  s32 eventMove() override;

  const sParameter::EX_ATTACK_STRUCT* getRow() const { return plattack::findRow(mCharaNo, mAttackIndex); }
  u8 getPairStep() const { return mStep[0]; }
  u8 getFlags() const { return mStep[1]; }
  uPlayer* getAttacker() const { return mpAttacker.get(); }

  cUnitRef<uPlayer> mpAttacker;
  cUnitRef<uEnemy> mpEnemy;
  u32 mReserved = 0;
  s32 mAttackIndex = 0;
  s32 mCharaNo = 0;
  u8 mbKillCounted = 0;
  // The enemy has entered the pair (its half of the two started bytes).
  u8 mbEnemyStarted = 0;

private:
  void stepPair(uPlayer* attacker, uEnemy* enemy, const sParameter::EX_ATTACK_STRUCT& row);
  void glue(uPlayer* attacker, uEnemy* enemy, const sParameter::EX_ATTACK_STRUCT& row);
  void countKill(uPlayer* attacker, uEnemy* enemy);
};
