// The radial blur filter unit: its defaults and its property page.
#include "render/filter/uRadialBlurFilter.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uRadialBlurFilter, uFilter, 0, 0)

uRadialBlurFilter::uRadialBlurFilter() { mPriority = kDefaultPriority; }

void uRadialBlurFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Radial Blur", 6);
  list->addMember(this, "mMode", P::kU32, &mMode);
  list->addMember(this, "mSamples", P::kU32, &mSamples);
  list->addMember(this, "mBlurStart", P::kF32, &mBlurStart);
  list->addMember(this, "mBlurWidth", P::kF32, &mBlurWidth);
  list->addMember(this, "mBrightThreshold", P::kF32, &mBrightThreshold);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addMarker(this, P::kGroup, "Blend", 6);
  list->addMember(this, "mSrcBlend", P::kU32, &mSrcBlend);
  list->addMember(this, "mDstBlend", P::kU32, &mDstBlend);
  list->addMember(this, "mBlendOp", P::kU32, &mBlendOp);
  list->addMarker(this, P::kGroup, "2D", 6);
  list->addMember(this, "mCenter", P::kVector4, &mCenter);
  list->addMember(this, "mStartW", P::kF32, &mStartW);
  list->addMember(this, "mEndW", P::kF32, &mEndW);
  list->addMember(this, "mStartH", P::kF32, &mStartH);
  list->addMember(this, "mEndH", P::kF32, &mEndH);
  list->addMarker(this, P::kGroup, "3D", 6);
  list->addMember(this, "mWPos", P::kVector3, &mWPos);
  list->addMember(this, "mStartZ", P::kF32, &mStartZ);
  list->addMember(this, "mEndZ", P::kF32, &mEndZ);
}
