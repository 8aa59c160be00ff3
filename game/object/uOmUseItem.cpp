// The use-item spot's records and the copies it takes from its placement.
#include "game/object/uOmUseItem.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/pawn/sub/cSub.h"

ZE_DTI_DEFINE(uOmUseItem, uObjModel, 0, uOmUseItem::kKindId)
ZE_DTI_DEFINE(uOmUseItem::UseEvent, ZeObject, 0, 0)
ZE_DTI_DEFINE(uOmUseItem::UseItem, ZeObject, 0, 0)

void uOmUseItem::UseEvent::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mDo", ZeProperty::kBool, &mDo);
  list->addMember(this, "mListNo", ZeProperty::kU8, &mListNo);
  list->addMember(this, "mMesTab", ZeProperty::kU16, &mMesTab);
  list->addMember(this, "mMesId", ZeProperty::kU16, &mMesId);
  list->addMember(this, "mMesId_Pl2", ZeProperty::kU16, &mMesId_Pl2);
  list->addMember(this, "mDispSec", ZeProperty::kF32, &mDispSec);
  list->addMember(this, "mCameraId", ZeProperty::kS32, &mCameraId);
}

void uOmUseItem::UseItem::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mItemId", ZeProperty::kS32, &mItemId);
  list->addMember(this, "mFlagType", ZeProperty::kU8, &mFlagType);
  list->addMember(this, "mFlagSet", ZeProperty::kBool, &mFlagSet);
  list->addMember(this, "mFlagIndex", ZeProperty::kU16, &mFlagIndex);
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
}

uOmUseItem::~uOmUseItem() {
  for (UseItem* item : mUseItems) delete item;
  delete mpAreaShape;
}

void uOmUseItem::addUseItem(const UseItem* item) {
  UseItem* copy = nullptr;
  if (item) {
    copy = new UseItem;
    cSub::copyProperties(copy, const_cast<UseItem*>(item),
                         ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  }
  mUseItems.push_back(copy);
}

void uOmUseItem::setEvents(const UseEvent* check, const UseEvent* open) {
  if (check)
    cSub::copyProperties(&mEventCheck, const_cast<UseEvent*>(check),
                         ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  if (open)
    cSub::copyProperties(&mEventOpen, const_cast<UseEvent*>(open),
                         ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
}

void uOmUseItem::setAreaShape(AreaHitShape* shape) {
  delete mpAreaShape;
  ZeObject* clone = shape ? cSub::cloneObject(shape, 0) : nullptr;
  mpAreaShape = clone ? clone->castTo<AreaHitShape>() : nullptr;
  if (!mpAreaShape) delete clone;
}
