// The laser area's records, its point copies and its zone.
#include "game/object/uOma00b_LaserArea.h"

#include "core/object/ZePropertyList.h"
#include "game/pawn/sub/cSub.h"

ZE_DTI_DEFINE(uOma00b_LaserArea, uObjModel, 0, uOma00b_LaserArea::kKindId)
ZE_DTI_DEFINE(uOma00b_LaserArea::Pos, ZeObject, 0, 0)

void uOma00b_LaserArea::Pos::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "mSec", ZeProperty::kF32, &mSec);
  list->addMember(this, "mHitRad", ZeProperty::kF32, &mHitRad);
}

uOma00b_LaserArea::~uOma00b_LaserArea() {
  mPosList.deleteAll();
  removeZone(mpZone);
}

void uOma00b_LaserArea::setPosList(const ZeArray& list) {
  mPosList.deleteAll();
  for (u32 n = 0; n < list.mLength; ++n) {
    ZeObject* entry = list.at(n);
    if (!entry || !entry->castTo<Pos>()) continue;
    auto* copy = new Pos;
    cSub::copyProperties(copy, entry, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
    mPosList.push(copy);
  }
}
