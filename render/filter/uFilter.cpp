// The filter unit base: only made through a filter class of its own.
#include "render/filter/uFilter.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE_NOINSTANCE(uFilter, cUnit, 0, 0)

void uFilter::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mPass", ZeProperty::kU16, &mPass);
  list->addMember(this, "mPriority", ZeProperty::kU32, &mPriority);
}
