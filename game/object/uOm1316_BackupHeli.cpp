// The backup helicopters' records and the copies of their placement lists.
#include "game/object/uOm1316_BackupHeli.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/pawn/sub/cSub.h"

ZE_DTI_DEFINE(uOm1316_BackupHeli, uOm1316, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli::Area, ZeObject, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli2, uOm1316, 0, 0)
ZE_DTI_DEFINE(uOm1316_BackupHeli2::Point, ZeObject, 0, 0)

namespace {
// Accessor-only (0x1) and editing-only (0x2) values stay behind.
}  // namespace

void uOm1316_BackupHeli::Area::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mHeliPos", ZeProperty::kVector3, &mHeliPos);
  list->addMember(this, "mTargetPos", ZeProperty::kVector3, &mTargetPos);
  list->addMember(this, "mRSF", ZeProperty::kU32, &mRSF);
  list->addMember(this, "mShootAngle", ZeProperty::kF32, &mShootAngle);
}

uOm1316_BackupHeli::~uOm1316_BackupHeli() {
  for (u32 n = 0; n < mAreaList.mLength; ++n)
    if (auto* area = static_cast<Area*>(mAreaList.at(n))) removeZone(area->mpZone);
  mAreaList.deleteAll();
}

void uOm1316_BackupHeli::setAreaList(const ZeArray& list) {
  for (u32 n = 0; n < list.mLength; ++n) {
    ZeObject* element = list.at(n);
    if (!element) continue;
    auto* area = new Area;
    cSub::copyProperties(area, element, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
    ZePropertyList properties;
    element->registerProperties(&properties);
    const ZeProperty* shape = properties.findByName("Shape");
    ZeObject* object = shape ? shape->getObject() : nullptr;
    if (AreaHitShape* s = object ? object->castTo<AreaHitShape>() : nullptr)
      area->mpZone = setZoneFromShape(nullptr, s, kZoneMask, kZoneMask);
    mAreaList.push(area);
  }
}

void uOm1316_BackupHeli2::Point::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mPointNo", ZeProperty::kU8, &mPointNo);
  list->addMember(this, "mTargetPos", ZeProperty::kVector3, &mTargetPos);
  list->addMember(this, "mRSF", ZeProperty::kU32, &mRSF);
}

void uOm1316_BackupHeli2::setPointList(const ZeArray& list) {
  for (u32 n = 0; n < list.mLength; ++n) {
    ZeObject* element = list.at(n);
    if (!element) continue;
    auto* point = new Point;
    cSub::copyProperties(point, element, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
    mPointList.push(point);
  }
}
