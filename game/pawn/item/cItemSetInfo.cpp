// The placement description and the pick-up area and glow record of an item.
#include "game/pawn/item/cItemSetInfo.h"

#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/pawn/item/uItem.h"
#include "game/view/effect/sNoxEffect.h"

ZE_DTI_DEFINE(cItemSetInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cDropItem, ZeObject, 0, 0)

namespace item_set_info {

AreaHitShape* makeDefaultShape() {
  // The static cast holds only while kShapeType stands for the cone, so changing that constant
  // means changing this function as well. If no shape is made, the description simply holds null,
  // which cloning and deleting both accept.
  auto* cone = static_cast<AHShapeCone*>(AreaHitShape::createByType(cItemSetInfo::kShapeType));
  if (!cone) return nullptr;
  // The four values in order: centre at y -180, height 270, top radius 220, bottom radius 20.
  cone->mCenterPos.y = cItemSetInfo::kShapeValue[0];
  cone->mHeight = cItemSetInfo::kShapeValue[1];
  cone->mTopRadius = cItemSetInfo::kShapeValue[2];
  cone->mBottomRadius = cItemSetInfo::kShapeValue[3];
  return cone;
}

// No check of the real type is made, so T must match the shape's getKind(), as the switch in
// cloneShape sees to.
template <class T> AreaHitShape* cloneAs(const AreaHitShape* shape) { return new T(*static_cast<const T*>(shape)); }

}  // namespace item_set_info

cItemSetInfo::cItemSetInfo() : mpShape(item_set_info::makeDefaultShape()) {}

// The member initialisers have already set mpShape to null, so the assignment finds no old shape
// to delete.
cItemSetInfo::cItemSetInfo(const cItemSetInfo& other) : ZeObject() { *this = other; }

cItemSetInfo& cItemSetInfo::operator=(const cItemSetInfo& other) {
  // Without this test a self-assignment would lose the shape: mpShape is set to null below, before
  // the other side's shape is cloned.
  if (this == &other) return *this;
  AreaHitShape* keep = mpShape;
  mpShape = nullptr;
  mPos = other.mPos;
  mAngle = other.mAngle;
  mbAutoPos = other.mbAutoPos;
  mbScriptDrop = other.mbScriptDrop;
  mOffsetYaw = other.mOffsetYaw;
  mbHitAuto = other.mbHitAuto;
  mbNoCheckEff = other.mbNoCheckEff;
  mbNoCheckOba = other.mbNoCheckOba;
  SetOffset = other.SetOffset;
  EffType = other.EffType;
  EffOffset = other.EffOffset;
  ItemFlagNo = other.ItemFlagNo;
  ItemId = other.ItemId;
  ItemNum = other.ItemNum;
  SetType = other.SetType;
  SetLotNo = other.SetLotNo;
  SetNo = other.SetNo;
  mLifeTime = other.mLifeTime;
  // A new level field has to be added to getLevels and setLevels, not here; the other fields are
  // copied one by one, so a new one needs its own line above.
  u8 levels[kLevelNum];
  other.getLevels(levels);
  setLevels(levels);
  delete keep;
  mpShape = cloneShape(other.mpShape);
  return *this;
}

cItemSetInfo::~cItemSetInfo() { delete mpShape; }

// mbScriptDrop, mOffsetYaw and mLifeTime are not registered, so they have to be set by code.
void cItemSetInfo::registerProperties(ZePropertyList* list) {
  list->addMember(this, "Pos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "Ang", ZeProperty::kVector3, &mAngle);
  list->addMember(this, "AutoPosition", ZeProperty::kBool, &mbAutoPos);
  list->addMember(this, "HitAuto", ZeProperty::kBool, &mbHitAuto);
  list->addMember(this, "NoCheckOba", ZeProperty::kBool, &mbNoCheckOba);
  list->addMember(this, "NoCheckEff", ZeProperty::kBool, &mbNoCheckEff);
  // Goes through the accessors because the shape is owned: setShape frees the old one and clones
  // the new, where a plain write to the pointer would leak the old shape and share the new one.
  list->addAccessor<&cItemSetInfo::getShape, &cItemSetInfo::setShape>(this, "Shape", ZeProperty::kClassRef);
  list->addMember(this, "SetOffset", ZeProperty::kVector3, &SetOffset);
  list->addMember(this, "ItemFlagNo", ZeProperty::kS16, &ItemFlagNo);
  list->addMember(this, "ItemId", ZeProperty::kU16, &ItemId);
  list->addMember(this, "ItemNum", ZeProperty::kS32, &ItemNum);
  list->addMember(this, "SetType", ZeProperty::kU16, &SetType);
  list->addMember(this, "SetLotNo", ZeProperty::kS16, &SetLotNo);
  list->addMember(this, "SetNo", ZeProperty::kS16, &SetNo);
  list->addMember(this, "EffType", ZeProperty::kU8, &EffType);
  list->addMember(this, "EffOffset", ZeProperty::kVector3, &EffOffset);
  list->addMember(this, "LevelPower", ZeProperty::kU8, &LevelPower);
  list->addMember(this, "LevelFireSpeed", ZeProperty::kU8, &LevelFireSpeed);
  list->addMember(this, "LevelReloadSpeed", ZeProperty::kU8, &LevelReloadSpeed);
  list->addMember(this, "LevelBulletMax", ZeProperty::kU8, &LevelBulletMax);
  list->addMember(this, "LevelBulrRate", ZeProperty::kU8, &LevelBulrRate);
  list->addMember(this, "LevelCritical", ZeProperty::kU8, &LevelCritical);
  list->addMember(this, "LevelThrough", ZeProperty::kU8, &LevelThrough);
  list->addMember(this, "LevelRange", ZeProperty::kU8, &LevelRange);
  list->addMember(this, "LevelScope", ZeProperty::kU8, &LevelScope);
}

// The caller keeps ownership of the shape it passes. Passing the held shape must end at the first
// line, since it would otherwise be deleted and then cloned.
void cItemSetInfo::setShape(AreaHitShape* shape) {
  if (shape == mpShape) return;
  delete mpShape;
  mpShape = cloneShape(shape);
}

AreaHitShape* cItemSetInfo::cloneShape(const AreaHitShape* shape) {
  using namespace item_set_info;
  if (!shape) return nullptr;
  // Copying goes by kind, so a new kind of shape needs a case here. Until it has one it is cloned
  // as null, and a copied description has no shape.
  switch (shape->getKind()) {
    case AreaHitShape::kBox: return cloneAs<AHShapeBox>(shape);
    case AreaHitShape::kSphere: return cloneAs<AHShapeSphere>(shape);
    case AreaHitShape::kCylinder: return cloneAs<AHShapeCylinder>(shape);
    case AreaHitShape::kPolygon: return cloneAs<AHShapePolygon>(shape);
    case AreaHitShape::kBoxRotate: return cloneAs<AHShapeBoxRotate>(shape);
    case AreaHitShape::kCone: return cloneAs<AHShapeCone>(shape);
    default: return nullptr;
  }
}

// A yaw of a quarter turn takes the offset (0, 0, 100) to (100, 0, 0), up to rounding; the height
// is not changed.
ZeVector3 cItemSetInfo::getTurnedOffset() const {
  const f32 c = std::cos(mOffsetYaw), s = std::sin(mOffsetYaw);
  return ZeVector3{SetOffset.x * c + SetOffset.z * s, SetOffset.y, -SetOffset.x * s + SetOffset.z * c};
}

void cItemSetInfo::getLevels(u8 (&out)[kLevelNum]) const {
  // The order must be the same as in setLevels, because the assignment operator passes the bytes
  // from one to the other by position.
  const u8 levels[kLevelNum] = {LevelPower,   LevelFireSpeed, LevelReloadSpeed, LevelBulletMax, LevelBulrRate,
                                LevelCritical, LevelThrough,  LevelRange,       LevelScope};
  for (s32 i = 0; i < kLevelNum; ++i) out[i] = levels[i];
}

void cItemSetInfo::setLevels(const u8 (&in)[kLevelNum]) {
  u8* const levels[kLevelNum] = {&LevelPower,   &LevelFireSpeed, &LevelReloadSpeed, &LevelBulletMax, &LevelBulrRate,
                                 &LevelCritical, &LevelThrough,  &LevelRange,       &LevelScope};
  for (s32 i = 0; i < kLevelNum; ++i) *levels[i] = in[i];
}

// ---- cDropItem

cDropItem::~cDropItem() {
  removeArea();
  // Both 0, never started, and kNoHandle, already ended, mean that there is no glow to end.
  if (mEffectHandle != 0 && mEffectHandle != kNoHandle)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffectHandle);
}

void cDropItem::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mItemSetInfo", ZeProperty::kClass, &mItemSetInfo);
  list->addAccessor<&cDropItem::getAreaProperty>(this, "mpAreaHit", ZeProperty::kClassRef);
}

void cDropItem::removeArea() {
  cAreaHit* area = mpAreaHit;
  // The member is cleared before the area is handed back, so this record no longer points at it
  // during or after the removal, and a second call does nothing.
  mpAreaHit = nullptr;
  if (!area) return;
  area->mbLock = false;
  if (sAreaHit* areas = sAreaHit::get()) areas->remove(area);
}

cAreaHit* cDropItem::setPickUp(bool on, uItem* unit) {
  if (!unit) return nullptr;
  if (mpAreaHit) {
    mpAreaHit->mbEnable = on;
    if (!on) mpAreaHit->mResult = 0;
  }
  // The state and unit are recorded even when there is no area, so the request is not lost; the
  // null result then tells only that no area exists. A null unit returns earlier and changes
  // neither the area nor the record.
  mbPickUpSet = true;
  mbPickUpOn = on;
  mpPickUpUnit = unit;
  return mpAreaHit;
}

s32 cDropItem::getGlowKind(const cItemSetInfo& info) {
  // A description with its own EffType overrides the choice by id.
  if (info.EffType != 0) return info.EffType;
  const u32 id = info.ItemId;
  switch (id >> 8) {
    case 1:
      // Some weapon ids glow like other groups: 0x107 gets 6 as group 2 does, 0x13D gets 5 as
      // group 3 does, and the rest of group 1 gets 1, for which setEffect starts no glow.
      if ((id >= 0x106 && id <= 0x108) || id == 0x10A) return 6;
      if (id == 0x136 || (id >= 0x13C && id <= 0x13E)) return 5;
      return 1;
    case 2: return 6;
    case 3: return 5;
    case 4: return 4;
    case 5: return 8;
    default: return 1;
  }
}

s32 cDropItem::getGlowEffect(s32 kind, bool warning) {
  // Kinds 1-9; the warning form is 92 further on for kinds 3 to 6 only.
  static constexpr s32 kEffect[10] = {0, 0, 14, 13, 10, 12, 11, 15, 15, 15};
  // Keeps the index inside the table. Kind 4 gives 10, or 102 with the warning; kind 7 gives 15
  // either way.
  if (kind <= 0 || kind >= 10) return 0;
  const s32 number = kEffect[kind];
  return warning && kind >= 3 && kind <= 6 ? number + 92 : number;
}

s32 cDropItem::getGlowJoint(s32 kind, const uItem* unit) {
  static constexpr s32 kJointHigh = 100;
  if (uItem::getItemId(unit) == 0x130) return 1;
  // Joint 100 is used only if the unit really has it; otherwise the glow sits at joint 0.
  if ((kind == 2 || (kind >= 7 && kind <= 9)) && unit && unit->getJoint(kJointHigh)) return kJointHigh;
  return 0;
}

s32 cDropItem::setEffect(bool on, uItem* unit, bool warning) {
  sNoxEffect* effects = sNoxEffect::get();
  // The running glow is ended before a new one starts, so one record holds at most one glow, and
  // switching between normal and warning is just another call.
  if (mEffectHandle != 0 && mEffectHandle != kNoHandle && effects) effects->endOwnerEffect(mEffectHandle);
  // Set before the early returns, so each of them answers -1 and the ended handle is not ended a
  // second time.
  mEffectHandle = kNoHandle;
  if (!on) return mEffectHandle;
  const s32 kind = getGlowKind(mItemSetInfo);
  // Kind 1 has no glow at all.
  if (kind == 1 || !effects || !unit) return mEffectHandle;
  sNoxEffect::EffectKey key;
  key.mWord[3] = u32(getGlowEffect(kind, warning));
  mEffectHandle = effects->spawnOnUnitGroup20(key, unit, getGlowJoint(kind, unit), mItemSetInfo.EffOffset);
  return mEffectHandle;
}
