// The layout unit.
#include "game/interface/base/uLayoutSpr.h"

#include <cstring>

#include "core/object/ZePropertyList.h"
#include "game/interface/base/rLayoutSpr.h"

// Plays a sprite layout: move sets the current frame on it and advances the clock, and draw then
// draws its visible sprites. The layout is either the unit's own copy, made by setResource, or the
// one inside the shared resource, as mRefResource chooses.
ZE_DTI_DEFINE(uLayoutSpr, cUnit, 0, 0)

namespace {

constexpr const char* kLayoutUnitResourceType = "resource";

enum LayoutUnitStep : u32 { kStepStart, kStepRun };

}  // namespace

uLayoutSpr::uLayoutSpr() {
  setTransMode(kTransMode);
  setTransView(kTransView);
}

uLayoutSpr::~uLayoutSpr() { setResource(nullptr); }

void uLayoutSpr::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mPause", ZeProperty::kBool, &mPause);
  list->addMember(this, "mStop", ZeProperty::kBool, &mStop);
  list->addMember(this, "mFrame", ZeProperty::kF32, &mFrame);
  list->addMember(this, "mSpeed", ZeProperty::kF32, &mSpeed);
  list->addCustomAccessor<&uLayoutSpr::getResource, &uLayoutSpr::setResource>(this, "mpResource",
                                                                              kLayoutUnitResourceType);
  list->addMember(this, "mRefResource", ZeProperty::kBool, &mRefResource);
  list->addMember(this, "mLayoutSpr", ZeProperty::kClass, &mLayoutSpr);
}

void uLayoutSpr::setResource(rLayoutSpr* resource) {
  // The new reference is taken before the old one is released, so setting the same resource again
  // cannot free it. It does copy the layout afresh.
  if (resource) resource->addRef();
  if (mpResource) mpResource->release();
  mpResource = resource;
  if (resource) mLayoutSpr.copyFrom(resource->mLayoutSpr);
}

cLayoutSprite* uLayoutSpr::getLayout() {
  if (!mRefResource) return &mLayoutSpr;
  // In this mode a frame set by one unit shows in every unit that refers to the same resource.
  return mpResource ? &mpResource->mLayoutSpr : nullptr;
}

u32 uLayoutSpr::getFrameInt() const { return cAnimBase::frameWord(mFrame); }

const char* uLayoutSpr::getName() {
  if (!mpResource) return cUnit::getName();
  // The name points into the resource's path, so it must not be kept after the resource is
  // released.
  const char* slash = std::strrchr(mpResource->mPath, '\\');
  return slash ? slash + 1 : mpResource->mPath;
}

void uLayoutSpr::move() {
  if (mRno == kStepStart && mpResource) mRno = kStepRun;
  if (mRno == kStepRun) {
    if (!mpResource) return;
    // The layout shows the frame held at the start of the move; there is no
    // wrap here: looping is the tracks' own.
    cLayoutSprite* layout = getLayout();
    // mStop freezes only the picture while mFrame keeps counting; mPause freezes the count.
    if (!mStop && layout) layout->setFrame(mFrame);
    if (!mPause) mFrame += mSpeed * mDeltaTime;
  }
  if (cLayoutSprite* layout = getLayout()) layout->calcWorldPriColors();
}

void uLayoutSpr::draw(cTrans* context) {
  // Without a resource nothing is drawn, even from the unit's own copy.
  cLayoutSprite* layout = mpResource ? getLayout() : nullptr;
  if (!layout) return;
  for (u32 i = 0; i < layout->getSpriteNum(); ++i) {
    cSprite* s = layout->getSprite(s32(i));
    if (s && s->mIsDisp) s->draw(context, this);
  }
}
