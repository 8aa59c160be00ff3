// Item light: the class record and properties.
#include "game/view/uItemLight.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uItemLight, cUnit, 0, 0)

void uItemLight::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addArray(this, "mColor", ZeProperty::kF32, mColor);
  list->addMember(this, "mFlag", ZeProperty::kU32, &mFlag);
}
