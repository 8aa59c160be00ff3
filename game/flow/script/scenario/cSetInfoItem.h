// The item placement record of a stage's item lot: the full item description
// that the item manager turns into an item unit, and a target link by which
// the editing tools tie the item to the enemy or object whose set numbers it
// carries. Placed items never vanish (life time -1).
#pragma once

#include <memory>

#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/pawn/item/cItemSetInfo.h"

class cSetInfoItem : public cSetInfoPawn {
  ZE_DTI_DECLARE(cSetInfoItem)
public:
  static constexpr f32 kPlacedLifeTime = -1.0f;
  cSetInfoItem();
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  // Only the scale: the item takes its placement from mItemSet. True for any
  // unit that is not null.
  bool applyToUnit(cUnit* unit) override;
  // Target 0 of the link gives the set numbers; a link of kind 0 takes the
  // record's numbers instead.
  void syncFromLink() override;

  // The item id's high byte (kind) and low byte (type).
  u8 getItemKind() const { return u8(mItemSet.ItemId >> 8); }
  void setItemKind(u8 kind) { mItemSet.ItemId = u16(kind << 8 | (mItemSet.ItemId & 0xff)); }
  u8 getItemType() const { return u8(mItemSet.ItemId); }
  void setItemType(u8 type) { mItemSet.ItemId = u16((mItemSet.ItemId & 0xff00) | type); }
  // The "clear Target" button: no targets, no owner numbers.
  void clearTarget();

  cItemSetInfo mItemSet;
  std::unique_ptr<cLinkUnitOne> mpTarget;  // never saved; null when it could not be made

private:
  AreaHitShape* getShape() const { return mItemSet.getShape(); }
  void setShape(AreaHitShape* shape) { mItemSet.setShape(shape); }
};
