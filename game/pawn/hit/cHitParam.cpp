// The hit nodes' parameter blocks.
#include "game/pawn/hit/cHitParam.h"

#include "core/memory/ZeAllocator.h"

// Keeps an attack block's two lists: a fixed array of the frame's targets, one slot per unit, and
// a growing array of damage records waiting to be written. reset() empties the first but leaves
// the second to clearPending().
ZE_DTI_DEFINE(cHitParam, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAtkParam, cHitParam, 0, 0)
ZE_DTI_DEFINE(cAtkParam::HitUnit, ZeObject, 0, 0)
ZE_DTI_DEFINE(cDmgParam, cHitParam, 0, 0)

namespace cHitParamHeap {

ZeAllocator* unit() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

}  // namespace cHitParamHeap

void cAtkParam::HitUnit::clear() {
  mPos = ZeVector3();
  mpUnit.clear();
  mpNode = nullptr;
  mDist = FLT_MAX;
}

// Frees only the array; the damage records it points to are not owned here.
cAtkParam::~cAtkParam() { cHitParamHeap::unit()->free(mppPending); }

void cAtkParam::reset() {
  for (HitUnit& unit : mHitUnit) unit.clear();
  mSegStart = mSegEnd = ZeVector3();
  mStagePos = mStageNormal = ZeVector3();
  mStageDist = FLT_MAX;
  mStageAttrBit = kAllBits;
  mAllBitsWord = kAllBits;
  mpNearest = nullptr;
  mHitNum = 0;
  mResult = 0;
  mStageHit = 0;
}

cAtkParam::HitUnit* cAtkParam::getHitUnitFor(cUnit* unit) {
  for (u32 i = 0; i < mHitNum && i < kHitUnitNum; ++i)
    if (mHitUnit[i].mpUnit.get() == unit) return &mHitUnit[i];
  // The slot comes back without its unit set. The caller must fill mpUnit before the next lookup,
  // or the same unit takes a second slot.
  if (mHitNum < kHitUnitNum) return &mHitUnit[mHitNum++];
  HitUnit* farthest = &mHitUnit[0];
  for (HitUnit& candidate : mHitUnit)
    if (candidate.mDist > farthest->mDist) farthest = &candidate;
  return farthest;
}

bool cAtkParam::addPendingEntry(DmgInfo* record) {
  for (u32 i = 0; i < mPendingNum; ++i)
    if (mppPending[i] == record) return true;
  if (mPendingNum == mPendingMax) {
    // Grows rarely: the list keeps its room from frame to frame.
    const u32 grown = mPendingMax ? mPendingMax * 2 : 16;
    void* block = cHitParamHeap::unit()->alloc(grown * u32(sizeof(DmgInfo*)), alignof(DmgInfo*));
    if (!block) return false;
    DmgInfo** list = static_cast<DmgInfo**>(block);
    for (u32 i = 0; i < mPendingNum; ++i) list[i] = mppPending[i];
    cHitParamHeap::unit()->free(mppPending);
    mppPending = list;
    mPendingMax = grown;
  }
  mppPending[mPendingNum++] = record;
  return true;
}
