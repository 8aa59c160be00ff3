// The parameter blocks of hit nodes: the attack block of attack and sensor
// nodes (the HIT_PARAM record in use, up to 16 targets of the frame, the
// stage touch and the target limit) and the damage block of damage nodes (the
// attack that hit them this frame).
#pragma once

#include <cfloat>
#include <cstdint>

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/hit/cHitTree.h"

class cHitParam : public ZeObject {
  ZE_DTI_DECLARE(cHitParam)
public:
  cHitParam() { mHitParam.CriticalRatio = 1.0f; }

  ZeVector3 mDir{0, 0, 1};
  ZeVector3 mPos;
  HIT_PARAM mHitParam;
  s32 mHitParamId = -1;
  ZeVector3 mVec{0, 0, 1.0f};  // carried; the hit pass does not read it
  f32 mAttackLength = 0;
  s32 mPriority = 0;
};

class cAtkParam : public cHitParam {
  ZE_DTI_DECLARE(cAtkParam)
public:
  static constexpr u32 kHitUnitNum = 16;
  // Target limits as signed bytes: 0 stops the node, 1-127 targets left; any
  // negative value is unlimited.
  static constexpr s8 kLimitNone = -1;
  static constexpr u32 kAllBits = 0xFFFFFFFFu;

  // One target of the frame.
  class HitUnit : public ZeObject {
    ZE_DTI_DECLARE(HitUnit)
  public:
    HitUnit() = default;
    void clear();

    ZeVector3 mPos;
    cUnitHandle mpUnit;
    cHitTree::Node* mpNode = nullptr;
    f32 mDist = FLT_MAX;
  };

  cAtkParam() = default;
  ~cAtkParam() override;
  cAtkParam(const cAtkParam&) = delete;
  cAtkParam& operator=(const cAtkParam&) = delete;
  // Every per-frame value back to empty; the target limit is kept.
  void reset();
  HitUnit* getHitUnit(u32 i) { return i < kHitUnitNum ? &mHitUnit[i] : nullptr; }
  // The record of the unit: the one holding it, else the next free one (the
  // count grows), else the farthest (first of equal ones) to overwrite.
  HitUnit* getHitUnitFor(cUnit* unit);
  bool isUnlimited() const { return mLimit < 0; }
  // The stage touch as the hit record a contact's effects and sound take
  // (the stage hit polygon's six words): its three attribute words, the
  // filter and part words 0.
  static constexpr u32 kStageHitWordNum = 6;
  void getStageHitRecord(u32 (&words)[kStageHitWordNum]) const {
    for (u32 i = 0; i < kStageHitWordNum; ++i) words[i] = i < 3 ? u32(mStageAttr[i]) : 0;
  }

  // Repeat-guard entries found by the pair step, kept here and written into
  // the victims' records after the step: the pair step may run on several job
  // threads at once, and a victim's record is shared by all its attackers.
  // Each record once; false only when the list cannot grow.
  bool addPendingEntry(DmgInfo* record);
  u32 getPendingNum() const { return mPendingNum; }
  DmgInfo* getPending(u32 i) const { return i < mPendingNum ? mppPending[i] : nullptr; }
  void clearPending() { mPendingNum = 0; }

  HitUnit mHitUnit[kHitUnitNum];
  ZeVector3 mSegStart;
  ZeVector3 mSegEnd;
  ZeVector3 mStoredDir;  // set by weapon code
  ZeVector3 mStagePos;
  ZeVector3 mStageNormal;
  u64 mStageAttr[3] = {};
  f32 mStageDist = FLT_MAX;
  u32 mStageAttrBit = kAllBits;
  u32 mAllBitsWord = kAllBits;
  cHitTree::Node* mpNearest = nullptr;
  u32 mHitNum = 0;
  u32 mStageHit = 0;
  s8 mLimit = kLimitNone;
  // What the hurt pawn made of the hit (kinds that mark it: 1 heavy, 2 burst
  // or shock); 0 unmarked.
  s32 mResult = 0;

private:
  DmgInfo** mppPending = nullptr;
  u32 mPendingNum = 0;
  u32 mPendingMax = 0;
};

class cDmgParam : public cHitParam {
  ZE_DTI_DECLARE(cDmgParam)
public:
  cDmgParam() = default;

  u32 mHitNum = 0;  // hits taken this frame
  cHitTree::Node* mpHitNode = nullptr;  // the attack node of the kept hit
  u8 mByte = 0;  // copied into the damage record
};
