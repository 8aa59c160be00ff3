// The character's shape-blend member.
#include "game/pawn/character/cShapeEx.h"

#include "core/memory/ZeAllocator.h"
#include "render/resource/rShape.h"
#include "render/trans/cTransTexture.h"

// Keeps two sets of references: the resources held for the character, and those in use by the
// blending. setResources fills the first set, activateTarget copies the shape and one target from
// it into the second, and deactivate empties the second so that a later activation can start again
// from the first.
ZE_DTI_DEFINE(cShapeEx, cShape, 0, 0)

void* cShapeEx::operator new(size_t size) noexcept {
  // As this operator is noexcept, a null result makes the new expression yield null without
  // running the constructor.
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), 32);
}

void cShapeEx::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }

void cShapeEx::setResources(cResource* shape, cResource* target0, cResource* target1, cResource* target2,
                            cResource* target3) {
  mpShapeRes.set(shape);
  cResource* const targets[kTargetNum] = {target0, target1, target2, target3};
  for (u32 n = 0; n < kTargetNum; ++n) mpTargetRes[n].set(targets[n]);
}

cShapeEx::Target* cShapeEx::activateTarget(s32 index, u16 flags) {
  // An index outside the four slots names no target: nothing is handed over.
  if (index < 0 || index >= s32(kTargetNum)) return nullptr;
  cResource* shape = mpShapeRes.get();
  setShape(shape ? shape->castTo<rShape>() : nullptr);
  setTargetResource(u32(index), mpTargetRes[index].get());
  mActiveTarget = index;
  mbActive = true;
  setFlags(flags);
  Target* target = getTarget(u32(index));
  // The mode is set after setTargetResource, which resets the whole entry. With both flags given,
  // mode 2 wins.
  if (flags & kAttrBlendAdd) target->mBlendMode = 1;
  if (flags & kAttrNoBlend) target->mBlendMode = 2;
  return target;
}

void cShapeEx::deactivate() {
  setShape(nullptr);
  for (u32 n = 0; n < kTargetNum; ++n) setTargetResource(n, nullptr);
  setFlags(kAttrNoBlend);
}

void cShapeEx::setTargetResource(u32 n, cResource* resource) {
  if (n >= kTargetNum) return;
  mTargetResource[n].set(resource);
  Target& target = mTarget[n];
  // Cleared before the type check, so nothing of the former target survives an unsuitable
  // resource.
  target = Target{};
  const rShape* shape = resource ? resource->castTo<rShape>() : nullptr;
  const rShape::Target* first = shape ? shape->getTarget(0) : nullptr;
  if (!first) return;
  target.mPart = first->getPart();
  target.mWidth = first->getWidth();
  target.mHeight = first->getHeight();
  target.mpMap[0] = shape->getTexture(0);
  // A target with one texture uses it for both maps, so either buffer index finds one.
  target.mpMap[1] = shape->getTexture(1) ? shape->getTexture(1) : target.mpMap[0];
}

cShapeEx::Target* cShapeEx::findSlot(u32 part) {
  if (getFlags() & kAttrDisable) return nullptr;
  for (u32 n = 0; n < kTargetNum; ++n)
    if (mTargetResource[n].get() && mTarget[n].mpMap[0] && mTarget[n].mPart == part) return &mTarget[n];
  return nullptr;
}

cShapeEx::Target* cShapeEx::findActiveSlot(u32 part) {
  const u16 flags = getFlags();
  if (!(flags & kAttrDouble) || (flags & kAttrDisable) || (getState() & kStateSecondNew) || !hasSecondSet())
    return nullptr;
  return findSlot(part);
}
