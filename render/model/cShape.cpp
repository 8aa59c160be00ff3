// The shape-blend state: its class record, resources, flags and target lookup.
#include "render/model/cShape.h"

#include "render/resource/rShape.h"
#include "render/trans/cTransTexture.h"

ZE_DTI_DEFINE(cShape, ZeObject, 0, 0)

void cShape::setShape(cResource* shape) {
  if (shape == mShapeResource.get()) return;
  mState = kStateUpdated;
  mShapeResource.set(shape);
  setFlags(mAttr);
}

void cShape::setTargetResource(u32 n, cResource* resource) {
  if (n >= kTargetNum) return;
  mTargetResource[n].set(resource);
  Target& target = mTarget[n];
  target = Target{};
  const rShape* shape = resource ? resource->castTo<rShape>() : nullptr;
  const rShape::Target* first = shape ? shape->getTarget(0) : nullptr;
  if (!first) return;
  target.mPart = first->getPart();
  target.mWidth = first->getWidth();
  target.mHeight = first->getHeight();
  target.mpMap[0] = shape->getTexture(0);
  target.mpMap[1] = shape->getTexture(1) ? shape->getTexture(1) : target.mpMap[0];
}

void cShape::setFlags(u16 flags) {
  const bool wasDouble = mAttr & kAttrDouble;
  mAttr = flags;
  const bool isDouble = flags & kAttrDouble;
  if (isDouble && !wasDouble && !mbSecondSet) {
    mbSecondSet = true;
    mState |= kStateSecondNew;
  } else if (!isDouble && wasDouble) {
    mbSecondSet = false;
  }
}

cShape::Target* cShape::findTarget(u32 part) {
  if (mAttr & kAttrDisable) return nullptr;
  for (u32 n = 0; n < kTargetNum; ++n)
    if (mTargetResource[n].get() && mTarget[n].mpMap[0] && mTarget[n].mPart == part) return &mTarget[n];
  return nullptr;
}

cShape::Target* cShape::findActiveTarget(u32 part) {
  if (!(mAttr & kAttrDouble) || (mAttr & kAttrDisable) || (mState & kStateSecondNew) || !mbSecondSet)
    return nullptr;
  return findTarget(part);
}
