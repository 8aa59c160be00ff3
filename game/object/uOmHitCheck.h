// The hit volume: one hit node in the unit's space (sphere, capsule, box or
// oriented box from two points and a radius) that records hits from other
// units for the scripts (its hit flag and its life) and, when placed so,
// attacks whatever touches it every frame. No model, no resources.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uOmHitCheck : public uObjModel {
  ZE_DTI_DECLARE(uOmHitCheck)
public:
  // Row 0: arms every attack node each frame while "mAttack" is 1.
  class cActWait : public cAction {
    ZE_DTI_DECLARE(cActWait)
  public:
    void move() override;
  };
  static constexpr u32 kHitWordA = 0, kHitWordB = 0xFFFF0DFFu;
  // The attack every armed node carries: its hit parameter and target mask.
  static constexpr s32 kAttackParam = 0x001E000A;
  static constexpr u32 kAttackMask = 0xFFFF0DFFu;

  uOmHitCheck();
  ~uOmHitCheck() override;
  void init() override;
  void preDelete() override { clearActions(); }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 1; }
  // Hits are taken before every action step; the hit flag tells that step only.
  void preAction() override {
    mbHit = 0;
    updateDamage();
  }
  // The hit flag says whether this step took a hit; the points come off the life.
  bool onDamage() override;
  using uObjModel::onDamage;

  // Setters of the placement applier and set pieces: the member, and hit
  // node 0 once it exists. A point at or beyond 1e8 is refused.
  void setCheckWord(f32 radius);
  void setCheckPointA(const ZeVector3& p);
  void setCheckPointB(const ZeVector3& p);
  // The pawn's first or second hit-set word and that filter word of every node.
  void setHitWordA(u32 word);
  void setHitWordB(u32 word);

  u8 mbHit = 0;
  u8 mbIgnoreOwn = 1;
  u32 mIgnoreMask = 0;
  u8 mType = 1;
  u8 mShape = 0;
  f32 mRadius = 100.0f;
  ZeVector3 mPos0{0, 0, 0};
  ZeVector3 mPos1{0, 0, 0};
  u32 mAttack = 0;
};
