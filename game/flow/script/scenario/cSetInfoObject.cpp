// Placement record of the pulsing point light.
#include "game/flow/script/scenario/cSetInfoObject.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(cSetInfoLt00, cSetInfo, 0, 0)

void cSetInfoLt00::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cSetInfo::registerProperties(list);
  list->addMember(this, "mDiffuseColor", P::kVector4, &mDiffuseColor);
  list->addMember(this, "mIntensitySpeed", P::kF32, &mIntensitySpeed);
  list->addMember(this, "mIntensityMin", P::kF32, &mIntensityMin);
  list->addMember(this, "mIntensityMax", P::kF32, &mIntensityMax);
}
