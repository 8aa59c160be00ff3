// Tone-map control unit: its settings.
#include "render/filter/uToneMapControl.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uToneMapControl, uFilter, 0, 0)

void uToneMapControl::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addMember(this, "mMidGray", ZeProperty::kF32, &mMidGray);
  list->addMember(this, "mMinLuminance", ZeProperty::kF32, &mMinLuminance);
  list->addMember(this, "mMaxLuminance", ZeProperty::kF32, &mMaxLuminance);
  list->addMember(this, "mBtSensitivity", ZeProperty::kF32, &mBtSensitivity);
  list->addMember(this, "mDkSensitivity", ZeProperty::kF32, &mDkSensitivity);
  list->addMember(this, "mAdjustCurve", ZeProperty::kHermiteCurve, &mAdjustCurve);
  list->addMember(this, "mCenterRegion", ZeProperty::kF32, &mCenterRegion);
  list->addMember(this, "mCenterWeight", ZeProperty::kF32, &mCenterWeight);
}
