// Scripted orders.
#include "game/flow/script/cFSMOrder.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(cFSMOrder, ZeObject, 0, 0)

void cFSMOrder::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "FSM Agent");
  list->addAccessor<&cFSMOrder::getIsEnable, &cFSMOrder::setIsEnable>(this, "IsEnable", ZeProperty::kBool,
                                                                      0x80);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}
