// The area base: its heap and its place in the running stack.
#include "core/unit/cArea.h"

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sArea.h"

// Gives areas their heap and lets a running area reach the one below it through the area system's
// stack.
ZE_DTI_DEFINE_NOINSTANCE(cArea, ZeObject, ZeDTI::kAbstract, 0)

void* cArea::operator new(size_t size) noexcept {
  // Because this operator is noexcept, a null result makes the new expression yield null without
  // running the constructor.
  return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(u32(size), 16);
}

void cArea::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p); }

// Needs no bound check: from slot 7 it asks for slot 8, which getArea answers with null.
cArea* cArea::getChildArea() const {
  sArea* areas = sArea::get();
  return areas ? areas->getArea(mAreaPt + 1) : nullptr;
}

void cArea::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Area");
  list->addMember(this, "mInit", ZeProperty::kBool, &mInit, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mRno", ZeProperty::kU32, &mRno, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mAreaPt", ZeProperty::kU32, &mAreaPt, ZeProperty::kAttrReadOnly);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}
