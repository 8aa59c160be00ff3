// The item placement record: its saved and editing lists, its apply step and
// the link sync.
#include "game/flow/script/scenario/cSetInfoItem.h"

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "game/flow/script/areahit/AreaHitShape.h"

// Keeps one item description, mItemSet, and offers it in two forms: the saved list holds it as a
// single class property, while the editing list spreads its fields out one by one. A link object,
// mpTarget, names the owner whose set numbers the item carries, and syncFromLink carries those
// numbers between link and description. Code that uses mpTarget tests it for null first.
ZE_DTI_DEFINE(cSetInfoItem, cSetInfoPawn, 0, 0)

cSetInfoItem::cSetInfoItem() : mpTarget(new cLinkUnitOne) { mItemSet.mLifeTime = kPlacedLifeTime; }

void cSetInfoItem::registerProperties(ZePropertyList* list) {
  cSetInfoPawn::registerProperties(list);
  list->addMember(this, "mItemSet", ZeProperty::kClass, &mItemSet);
}

void cSetInfoItem::registerEditProperties(ZePropertyList* list) {
  constexpr u16 kNotStored = ZeProperty::kAttrNotStored;
  cSetInfoPawn::registerEditProperties(list);
  cItemSetInfo& s = mItemSet;
  list->addMember(this, "AutoPosition", ZeProperty::kBool, &s.mbAutoPos);
  list->addMarker(this, ZeProperty::kPageBegin, "Area Shape", kNotStored);
  list->addMember(this, "NoCheckEff", ZeProperty::kBool, &s.mbNoCheckEff);
  list->addMember(this, "NoCheckOba", ZeProperty::kBool, &s.mbNoCheckOba);
  list->addMember(this, "HitAuto", ZeProperty::kBool, &s.mbHitAuto);
  // The shape goes through an accessor pair, so a change runs mItemSet.setShape and is not a plain
  // pointer write.
  list->addAccessor<&cSetInfoItem::getShape, &cSetInfoItem::setShape>(this, "Shape", ZeProperty::kClassRef,
                                                                      ZeProperty::kAttrAccessor);
  list->addMarker(this, ZeProperty::kPageEnd, "", kNotStored);
  list->addMember(this, "SetOffset", ZeProperty::kVector3, &s.SetOffset);
  list->addMember(this, "ItemFlagNo", ZeProperty::kS16, &s.ItemFlagNo);
  // Kind and type are two views of the one ItemId: with 0x0203, kind reads 2 and type 3, and
  // setting kind 5 gives 0x0503 with the type kept.
  list->addAccessor<&cSetInfoItem::getItemKind, &cSetInfoItem::setItemKind>(this, "ItemKind", ZeProperty::kU8,
                                                                            ZeProperty::kAttrAccessor);
  list->addAccessor<&cSetInfoItem::getItemType, &cSetInfoItem::setItemType>(this, "ItemType", ZeProperty::kU8,
                                                                            ZeProperty::kAttrAccessor);
  list->addMember(this, "ItemNum", ZeProperty::kS32, &s.ItemNum);
  list->addMember(this, "SetType", ZeProperty::kU16, &s.SetType);
  // The two set numbers are read-only in the list because they belong to the link; syncFromLink
  // and clearTarget write them.
  list->addMember(this, "SetLotNo", ZeProperty::kS16, &s.SetLotNo, ZeProperty::kAttrReadOnly);
  list->addMember(this, "SetNo", ZeProperty::kS16, &s.SetNo, ZeProperty::kAttrReadOnly);
  list->addMember(this, "LevelPower", ZeProperty::kU8, &s.LevelPower);
  list->addMember(this, "LevelFireSpeed", ZeProperty::kU8, &s.LevelFireSpeed);
  list->addMember(this, "LevelReloadSpeed", ZeProperty::kU8, &s.LevelReloadSpeed);
  list->addMember(this, "LevelBulletMax", ZeProperty::kU8, &s.LevelBulletMax);
  list->addMember(this, "LevelBulrRate", ZeProperty::kU8, &s.LevelBulrRate);
  list->addMember(this, "LevelThrough", ZeProperty::kU8, &s.LevelThrough);
  list->addMember(this, "LevelScope", ZeProperty::kU8, &s.LevelScope);
  if (mpTarget) mpTarget->registerProperties(list);
  list->addEvent<&cSetInfoItem::clearTarget>(this, "clear Target", ZeProperty::kAttrNotStored | 0x8);
  list->addMember(this, "EffType", ZeProperty::kU8, &s.EffType);
  list->addMember(this, "EffOffset", ZeProperty::kVector3, &s.EffOffset);
}

bool cSetInfoItem::applyToUnit(cUnit* unit) {
  if (!unit) return false;
  // A unit that is no uCoord is left untouched and still counts as success.
  if (uCoord* coord = unit->castTo<uCoord>()) coord->mScale = mScale;
  return true;
}

// Both sides are reset together. If only the numbers went to -1, a target left with a type other
// than 0 would write its old numbers back at the next syncFromLink.
void cSetInfoItem::clearTarget() {
  if (mpTarget) mpTarget->clearTargets();
  mItemSet.SetLotNo = -1;
  mItemSet.SetNo = -1;
}

void cSetInfoItem::syncFromLink() {
  const cLinkUnit::cTarget* target = mpTarget ? mpTarget->getLink(0) : nullptr;
  if (!target) return;
  if (target->mType != 0) {
    mItemSet.SetLotNo = s16(target->mNo0);
    mItemSet.SetNo = s16(target->mNo1);
  } else {
    mpTarget->addTarget(0, mItemSet.SetLotNo, mItemSet.SetNo);
  }
}
