// The heavy humanoid enemy 20 and its variant 26: a large enemy with a
// two-handed weapon item that swings, breaks doors and objects, and catches
// and holds up a player. This file holds the unit: fields, set-up, the
// per-frame hooks (head look, weapon follow, stuck weapon, slope lean), the
// damage hooks, the rows and the co-op record link. The actions are in
// cEm20Action.h.
#pragma once

#include <memory>

#include "core/unit/cUnitHandle.h"
#include "game/pawn/enemy/uEnemy.h"

class cNetEm20;
class uPlayer;

class uEm20 : public uEnemy {
  ZE_DTI_DECLARE(uEm20)
public:
  static constexpr u32 kKindId = 0x03002000;
  static constexpr u32 kResourceNum = 13;
  static constexpr u32 kActionNum = 39;
  static constexpr s16 kLife = 18000;
  static constexpr f32 kScale = 1.25f;
  static constexpr s32 kWeaponJoint = 190;
  static constexpr u32 kFlinchNum = 9;
  static constexpr s32 kHitTable = 5;
  // The stage whose story part keeps the enemy alive above a life floor.
  static constexpr s32 kGuardStage = 114;
  static constexpr s32 kGuardProgressLast = 1328;  // instant kills do not kill up to here
  static constexpr s32 kGuardProgressEnd = 1329;   // the floor and the cap hold below here
  static constexpr s16 kGuardLife = 11000;
  // Bit 0 of uEnemy::mButtonSkip: the weapon stuck in another enemy.
  static constexpr u32 kStuckWeaponBit = 0x1;
  // Most the slope lean moves in one frame step (radians).
  static constexpr f32 kLeanStep = 0.10471976f;

  uEm20();
  ~uEm20() override;

  void init() override;
  void destroy() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return kResourceNum; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void initRenderFlags() override;
  // Clears the look and lean requests; the running action sets them again.
  void preAction() override;
  // The head look at the target while an action asks for it.
  void afterAction() override;
  // The weapon model follows the enemy's frame movement.
  void applyMove() override;
  // The stuck-weapon sound, once the touched enemy took no hit this frame.
  void moveAfter() override;
  // The drawn pose leans to the floor slope while an action asks for it.
  void updateWorldMatrix() override;

  // ---- Damage hooks.
  void onDamage(s32& points, cHitTree::Node* damageNode, cUnit* attackingUnit) override;
  // The points of a hit on an attack block's flags (instant kill 0x8000 in
  // the second word, attribute bit 2) and the stage's life floor.
  void adjustDamage(s32& points, cAtkParam* attack);
  s32 calcDamage(DmgInfo* record) override;
  // Fills the hit bits (uEnemy::mDmgReq), the shrink request (mIsShrink) and
  // the two single-hit bytes. Its answer, whether the ordinary reaction (and
  // the part flinch) applies, is kept in mbOrdinaryHit; the points of every
  // hit are taken, so the base is told true.
  bool onHit(DmgInfo* record) override;
  bool decideHit(const DmgInfo* record);
  // A hit without the ordinary reaction adds no part flinch.
  s32 onHitApplied(const DmgInfo* record) override;
  void playHitSe(const DmgInfo* record, uPawn* hitUnit) override;
  // The hit sound entry of a weapon category; -1 for none.
  static s32 selectHitSe(u32 category);

  u32 writeNet(u8* out, u32 size) override;
  bool readNet(const u8* data, u32 size) override;

  // The held weapon: item kind 7 at joint 190; null when none is made.
  uPawn* createWeapon(s32 itemId, const ZeVector3& pos, const ZeVector3& angle, bool mirror);
  virtual s32 getWeaponItemId() const { return 344; }
  virtual s32 getEffectListNo() const { return 0x20; }
  // The slope lean angle toward the floor normal in the yaw frame, signed;
  // 0 for a zero or non-finite normal.
  static f32 getSlopeTarget(const ZeVector3& normal, f32 yaw);
  // The lean moved toward the target by at most kLeanStep a frame step.
  static f32 stepLean(f32 lean, f32 target, f32 frameStep);
  // True while the game progress is in the guarded part of stage 114.
  static bool isGuardedProgress(s32 stage, s32 progress, s32 limit);
  static void getGameProgress(s32* stage, s32* progress);

  u8 mbLookAtTarget = 0;
  u8 mbSlopeLean = 0;
  f32 mSlopeLean = 0;  // radians
  f32 mYawLean = 0;    // degrees
  cUnitRef<uPlayer> mpHangTarget;
  u8 mbHangEscaped = 0;
  cUnitRef<uEnemy> mpStuckEnemy;
  std::unique_ptr<cNetEm20> mpNet;
  // The single-hit bytes of the latest hit (second word 0x8000; 0x8000000).
  u8 mbHitHeavy = 0;
  u8 mbHitFreeze = 0;
  u8 mbOrdinaryHit = 1;
  f32 mShrinkBefore = 0;
};

class uEm26 : public uEm20 {
  ZE_DTI_DECLARE(uEm26)
public:
  static constexpr u32 kKindId = 0x03002600;
  uEm26();
  const char* getName() override;
  const ResourceRow* getResourceTable() override;
  s32 getWeaponItemId() const override { return 375; }
  s32 getEffectListNo() const override { return 0x26; }
};
