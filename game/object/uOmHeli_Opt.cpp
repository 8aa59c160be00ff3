// The helicopter's helper model.
#include "game/object/uOmHeli_Opt.h"

#include "render/resource/rModelMontage.h"

// Holds the montage resource and the variant number; the variant is applied only in
// setMontageVariant, so a montage that setResource takes later waits for the next such call.
ZE_DTI_DEFINE(uOmHeli_Opt, uObjModel, 0, 0)

uOmHeli_Opt::~uOmHeli_Opt() { destroy(); }

void uOmHeli_Opt::destroy() { mMontage.set(nullptr); }

void uOmHeli_Opt::setMontageVariant(u32 variant) {
  mMontageVariant = variant;
  if (const auto* montage = mMontage.get() ? mMontage.get()->castTo<rModelMontage>() : nullptr)
    montage->apply(this, variant);
}

bool uOmHeli_Opt::setResource(cResource* resource, s32 index) {
  if (resource && resource->isKindOf(&rModelMontage::DTI)) {
    mMontage.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void uOmHeli_Opt::initRenderFlags() {
  uObjModel::initRenderFlags();
  // Written after the base has run, so that its defaults cannot replace these values.
  mDrawWord = kDrawWord;
  setTransMode(kDrawPass);
  mDrawSwitch[0] = kDrawSwitchA;
  mDrawSwitch[1] = kDrawSwitchB;
}
