// Vertex layouts: the record's property and the record array.
#include "game/flow/physics/rHavokVertexLayout.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(rHavokVertexLayout, rHavokLayout, 0, 0)
ZE_DTI_DEFINE(rHavokVertexLayout::LayoutInfo, ZeObject, 0, 0)

void rHavokVertexLayout::LayoutInfo::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mInfo.mSetPos", ZeProperty::kVector4, &mSetPos);
}
