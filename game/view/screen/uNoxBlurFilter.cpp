// Blur filter parameters.
#include "game/view/screen/uNoxBlurFilter.h"

#include "core/object/ZePropertyList.h"

// Keeps blur and blend settings as listed properties, together with a frame copy held from
// construction to destruction. Its init, move and draw are empty, so the values take effect
// through whoever reads them.
ZE_DTI_DEFINE(uNoxBlurFilter, uNoxFilter, 0, 0)

uNoxBlurFilter::uNoxBlurFilter() {
  mPriority = kDefaultPriority;
  mFlags |= kUnitFlag;
  mpTempScene = takeTempScene(DTI.getName());
}

// The pool name must match the one given at the taking; a null copy is passed over.
uNoxBlurFilter::~uNoxBlurFilter() { dropTempScene(mpTempScene, DTI.getName()); }

void uNoxBlurFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uNoxFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Blur");
  list->addMember(this, "mBlurPow", P::kF32, &mBlurPow);
  list->addMember(this, "mBlurCount", P::kU32, &mBlurCount);
  list->addMember(this, "mBrightThreshold", P::kF32, &mBrightThreshold);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addMarker(this, P::kGroup, "Blend");
  list->addMember(this, "mSrcBlend", P::kU32, &mSrcBlend);
  list->addMember(this, "mDstBlend", P::kU32, &mDstBlend);
  list->addMember(this, "mBlendOp", P::kU32, &mBlendOp);
}
