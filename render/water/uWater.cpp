#include "render/water/uWater.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE_NOINSTANCE(uWater, cUnit, 0, 0)

void uWater::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mFog", ZeProperty::kBool, &mFog);
  list->addMember(this, "mRenderType", ZeProperty::kU32, &mRenderType);
}
