// TV-noise filter unit: its settings and texture references.
#include "render/filter/uTVNoiseFilter.h"

#include "core/object/ZePropertyList.h"
#include "resource/cResource.h"

ZE_DTI_DEFINE(uTVNoiseFilter, uFilter, 0, 0)

uTVNoiseFilter::~uTVNoiseFilter() {
  if (mpTVNoiseTexture) mpTVNoiseTexture->release();
  if (mpTVMaskTexture) mpTVMaskTexture->release();
}

void uTVNoiseFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addMember(this, "mNoisePower", ZeProperty::kF32, &mNoisePower);
  list->addMember(this, "mNoisePowerCroma", ZeProperty::kF32, &mNoisePowerCroma);
  list->addMember(this, "mScaleY", ZeProperty::kF32, &mScaleY);
  list->addMember(this, "mScaleCrCb", ZeProperty::kF32, &mScaleCrCb);
  list->addMember(this, "mScanlineAlpha", ZeProperty::kF32, &mScanlineAlpha);
  list->addMember(this, "mEnableBlankScan", ZeProperty::kBool, &mEnableBlankScan);
}
