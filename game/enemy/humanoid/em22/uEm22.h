// Enemy 22: a heavy humanoid with an engine-driven cutting weapon. It walks
// and runs at the players, cuts, seizes a player for a cutting finisher,
// breaks doors and, when the frenzy is allowed, falls into a false death at
// the end of its life and rises again frenzied. This file holds the unit:
// fields and properties, the frenzy permission, the frame hooks, the damage
// hooks and the rows. Its actions are in cEm22Action.h.
#pragma once

#include <memory>

#include "core/math/ZeVector.h"
#include "game/pawn/enemy/uEnemy.h"

class cNetEm22;

class uEm22 : public uEnemy {
  ZE_DTI_DECLARE(uEm22)
public:
  static constexpr u32 kKindId = 0x03002200;
  static constexpr u32 kResourceNum = 12;
  static constexpr u32 kActionNum = 36;
  static constexpr s16 kLife = 6500;
  static constexpr f32 kScale = 1.08f;
  static constexpr s32 kWeaponId = 347;
  static constexpr s32 kWeaponJoint = 8;
  static constexpr s32 kHitParamTable = 6;
  static constexpr s32 kEffectList = 0x22;
  static constexpr u32 kPartNum = 8;
  // The placement flag word's drop bit: the enemy drops its placement item.
  static constexpr u32 kDropBit = 0x100;
  // Attack groups the actions switch on.
  enum Group : s32 { kGroupCut = 0, kGroupRanbu = 1, kGroupSpare = 2, kGroupDoor = 3 };
  // Action numbers the unit and its actions name.
  enum Action : s32 {
    kActWait0 = 0,
    kActWait = 1,
    kActWait2 = 2,
    kActWalk = 3,
    kActRun = 4,
    kActTurnL = 5,
    kActTurnR = 6,
    kActJumpFirst = 7,
    kActJumpLast = 11,
    kActSideJump = 12,
    kActEngine = 13,
    kActBreakDoor = 14,
    kActJumpDown = 15,
    kActOver1M = 16,
    kActAtkCut = 17,
    kActAtkTurnCut = 18,
    kActAtkCutting = 19,
    kActAtkCritical = 20,
    kActAtkCutsDown = 21,
    kActAtkRanbu = 22,
    kActDmg23 = 23,
    kActDmg24 = 24,
    kActStaggers25 = 25,
    kActStaggers26 = 26,
    kActDmgActBtn27 = 27,
    kActDmgActBtn28 = 28,
    kActDmg29 = 29,
    kActDmg30 = 30,
    kActDie = 31,
    kActDieLie = 32,
    kActDieBomb = 33,
    kActDieIce = 34,
    kActGetup = 35,
  };
  // Defaults of the placement values.
  static constexpr f32 kDieLieTimeDefault = 8.0f;
  static constexpr s16 kRanbuSetLifeDefault = 2000;
  // Stages with story progress marks.
  static constexpr s32 kStageKeyed = 105, kStageLate = 203;

  uEm22();
  ~uEm22() override;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void destroy() override;
  void initRenderFlags() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return kResourceNum; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  // Keeps the frame before the motion step in "mMotFrameOld", so that the
  // actions' frame crossings fire once.
  void update() override;
  void preAction() override;
  void afterAction() override;
  void applyMove() override;
  void onDamage(s32& points, cHitTree::Node* damageNode, cUnit* attackingUnit) override;
  bool onHit(DmgInfo* record) override;
  void playHitSe(const DmgInfo* record, uPawn* hitUnit) override;
  u32 writeNet(u8* out, u32 size) override;
  bool readNet(const u8* data, u32 size) override;

  // The damage rule over an attack block's words: points doubled by the
  // attribute word's 0x4000000, the maximum life for an instant kill
  // (0x8000, which also marks the word 0x10000000 and the result 2), result 1
  // for bit 1 of the attribute byte.
  static constexpr u32 kAttrDouble = 0x4000000, kAttrInstantKill = 0x8000, kAttrKillMark = 0x10000000;
  static constexpr u32 kAttrReact = 0x2;  // of the attribute byte
  static void adjustDamage(s32& points, u32& attribute1, u32 attribute3, s32* result, s16 lifeMax);
  // The hit bits (B), the shrink request (S) and the two single-hit bytes of
  // one hit record; true when the ordinary reaction applies. The inputs are
  // the record's words, the weapon category W, the attacker's slot (-1 for
  // no player), whether the attacking unit is alive, whether it stands
  // within 150 of the enemy, the hit node's part (-1 for no node) and the
  // action flag word.
  struct HitInput {
    u32 mA1 = 0, mA2 = 0;
    u32 mCategory = 0;
    s32 mPlayerSlot = -1;
    bool mAttackerAlive = false;
    bool mAttackerNear = false;
    s32 mPart = -1;
    u32 mActFlag = 0;
  };
  struct HitResult {
    u32 mBits = 0;
    u8 mShrink = 0;
    u8 mH1 = 0, mH2 = 0;
    s32 mRankEvent = -1;  // rank event for the attacking player, -1 none
    bool mReact = false;
  };
  static HitResult evaluateHit(const HitInput& in);
  // The hit sound entry for a weapon category (-1 none) and the system sounds of the flag word.
  static s32 hitSeOf(u32 category);

  // ---- Helpers the actions call.
  uPawn* createWeapon(s32 itemId, const ZeVector3& pos, const ZeVector3& angle, bool mirror);
  void startEngineEffect();
  void endEngineEffect();
  // The weapon's engine arm byte (its running sound) and its stop.
  void armWeapon(bool on);
  void stopWeaponEngine();
  void dropItemChecked();
  void recordStoryProgress(s32 which);
  // The frenzy permission from the placement pattern, the force byte and the
  // main system's flag word.
  bool computeRanbuOk() const;
  // Placement values brought into range: the rising life within 1 ... maximum
  // life, the lying time finite and not negative (else the default).
  void clampPlacementValues();
  cNetEm22* getNet() const { return mpNet.get(); }

  // ---- Fields.
  u8 mbLookAtTarget = 0;
  s32 mpEngineEffect = 0;  // effect handle, 0 none
  f32 mDieLieTime = kDieLieTimeDefault;
  s16 mRanbuSetLife = kRanbuSetLifeDefault;
  bool mIsRanbu = false;
  bool mIsRanbuOk = false;
  u8 mbRanbuFlag = 0;
  u8 mbKeySet = 1;
  u8 mbForceSuper = 0;
  std::unique_ptr<cNetEm22> mpNet;
  // What the placement gives beside the four values: the pattern word, the
  // first script argument and the montage number; the placement flag word
  // (its drop bit 0x100).
  s32 mPatternNo = 0;
  s32 mPlaceMontage = -1;
  u32 mPlaceFlag = kDropBit;
  // The wait time the placement and the intel write before a wait or a cut.
  f32 mWaitTime = 0;
};

// The damage and hit rules are inline: the hit pass asks them for every hit.
inline void uEm22::adjustDamage(s32& points, u32& attribute1, u32 attribute3, s32* result, s16 lifeMax) {
  if (attribute1 & kAttrDouble) points *= 2;
  if (attribute1 & kAttrInstantKill) {
    points = lifeMax;
    attribute1 |= kAttrKillMark;
    *result = 2;
  }
  if (attribute3 & kAttrReact) *result = 1;
}

// The rules as one pass over the words: the bits first, then the shrink
// request, each rule's flags grouped by the bits they test.
inline uEm22::HitResult uEm22::evaluateHit(const HitInput& in) {
  HitResult r;
  const u32 a1 = in.mA1, a2 = in.mA2;
  const bool byPlayer = in.mPlayerSlot >= 0;
  const bool part1 = in.mPart == 1, part67 = in.mPart == 6 || in.mPart == 7;
  r.mH1 = (a1 & 0x8000000) ? 1 : 0;
  r.mH2 = (a2 & 0x8000) ? 1 : 0;
  if (byPlayer && in.mAttackerAlive && (part1 || part67))
    r.mRankEvent = (in.mCategory == 16 || in.mCategory == 128) ? 11 : in.mCategory == 64 ? 10 : 9;
  u32 bits = 0;
  bool shrink = (a2 & 0x200) != 0;
  if (a1 & 0x2) bits |= 1u | (byPlayer ? 0x40u << u32(in.mPlayerSlot) : 0u);
  if (shrink) bits |= 8;
  // Knocks (0x1000000, 0x2000000, 0x4000000), then the heavy and freezing hits.
  if (a1 & 0x7000000) bits |= 2;
  if (a1 & 0x8008000) bits |= 0x20;
  if (in.mAttackerAlive) {
    if (in.mCategory != 0) {
      // A weapon: stuns, knocks, the heavy blow with its follow bit, a close player's 0x800.
      const bool heavy = (a1 & 0x88000) == 0x88000;
      const bool close = (a1 & 0x800) && byPlayer && in.mAttackerNear;
      shrink = shrink || (a1 & 0x23800000) || heavy || close;
      if (heavy || close) bits |= 0x10;
    } else {
      // No weapon: the second word's 0x4200, the heavy hit, the knocks.
      shrink = shrink || (a2 & 0x4200) || (a1 & 0x3008000);
      if (a1 & 0x8000) bits |= 0x10;
    }
  }
  if (part1) bits |= 2;
  if (part67) bits |= 4;
  r.mBits = bits;
  r.mShrink = shrink ? 1 : 0;
  r.mReact = !shrink && !(in.mActFlag & 1) && !(bits & 1);
  return r;
}
