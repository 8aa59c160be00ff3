// Motion-blur filter unit: its class record and properties.
#include "render/filter/uMotionBlurFilter.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uMotionBlurFilter, uFilter, 0, 0)

void uMotionBlurFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addMember(this, "mBlendRate", ZeProperty::kF32, &mBlendRate);
}
