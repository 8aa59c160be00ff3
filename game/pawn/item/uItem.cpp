// The item unit: its class record, construction, property page, action table
// and the reads of its pick-up area.
#include "game/pawn/item/uItem.h"

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/order/cFSMOrderItem.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/item/cItAction.h"

ZE_DTI_DEFINE(uItem, uPawn, 0, 0)

namespace item_unit {

constexpr f32 kAdjRadius = 20.0f, kAdjHeight = 20.0f;
constexpr u32 kAdjMask = 0x3FFFFF00;
// Slopes up to 30 degrees (radians), no raise, 30 degrees down, steps of 25.
constexpr f32 kAdjLimits[4] = {0.523599f, 0.0f, 0.523599f, 25.0f};
constexpr u16 kPageAttr = 6, kPageEndAttr = 2;

// Rows are picked by the Action value, so their order must follow that enum: kActDrop is 4 and
// must find the drop action last. A row left out would compile and leave a null class pointer.
const uPawn::ActionRow kActionTable[uItem::kActNum] = {
    {&cItAction_it_act_wait::DTI, 0}, {&cItAction_it_act_throw::DTI, 0}, {&cItAction_it_act_get::DTI, 0},
    {&cItAction_it_act_put::DTI, 0},  {&cItAction_it_act_drop::DTI, 0},
};

}  // namespace item_unit

uItem::uItem() {
  using namespace item_unit;
  mScrAdj.setup(kAdjRadius, kAdjHeight, ZeVector3{0, 0, 0}, kAdjMask);
  mScrAdj.mSlopeAngleU = kAdjLimits[0];
  mScrAdj.mSlopeRaiseU = kAdjLimits[1];
  mScrAdj.mSlopeAngleD = kAdjLimits[2];
  mScrAdj.mSlopeRaiseD = kAdjLimits[3];
  mbScrAdjOn = 1;
  mScrAdj.mbSleep = false;
  mObjAdj.mbSleep = false;
  // Items are a damage group of their own (bit 5): the attacks whose
  // attack masks hold that bit reach them.
  mHitSetGroup[1] = kHitCategory;
}

uItem::~uItem() = default;

void uItem::registerProperties(ZePropertyList* list) {
  using namespace item_unit;
  uPawn::registerProperties(list);
  // The begin and end markers bracket the page, so the parabola's own properties, registered
  // before the end marker, land inside it, while uPawn's come ahead of it.
  list->addMarker(this, ZeProperty::kPageBegin, "ItemMember", kPageAttr);
  list->addMember(this, "IsErase", ZeProperty::kBool, &IsErase);
  list->addMember(this, "EraseTimer", ZeProperty::kF32, &EraseTimer);
  list->addMember(this, "AliveTimer", ZeProperty::kF32, &AliveTimer);
  list->addMember(this, "DropItem", ZeProperty::kClass, &mDropItem);
  mParabola.registerProperties(list);
  list->addMarker(this, ZeProperty::kPageEnd, "", kPageEndAttr);
}

u32 uItem::getItemId(const uItem* item) {
  // For kind word 0x07021100 the top byte is 7 and the middle bits give 0x0211. The low byte, the
  // variant, is dropped, so variants of an item share one id and one info row.
  if (!item) return kNoItem;
  const u32 kind = item->getKindId();
  return kind >> 24 == kKindItem ? (kind >> 8) & 0xffff : kNoItem;
}

const sParameter::ITEM_INFO_STRUCT* uItem::getItemInfo() const {
  const u32 id = getItemId();
  return id == kNoItem ? nullptr : sParameter::findItemInfo(id);
}

const uPawn::ActionRow* uItem::getActionTable() { return item_unit::kActionTable; }

cFSMOrder* uItem::createFsmOrder() { return new cFSMOrderItem(this); }

void uItem::preDelete() {
  clearActions();
  uPawn::preDelete();
}

void uItem::erase() {
  // The flag is cleared before kill is called. The routine chain ends here: moveDying sets
  // kRoutineDead and the next unfrozen move reaches erase through moveDead.
  mFlags &= ~u32(kFlagFix);
  kill();
}

// Assigning the whole word also zeroes the sub-routine byte, which is kAliveStart, so the next
// alive frame runs aliveStart again and not just the plain step.
void uItem::restartAlive() { mRno = kRoutineAlive; }

// This also drops both landing flags, so a caller that wants one to hold must set it after this
// has run.
void uItem::clearThrowRequest() {
  mThrow = ThrowRequest();
  mbPickUpOnLanding = false;
  mbEraseOnLanding = false;
  mbThrown = false;
  mbSink[0] = mbSink[1] = false;
}

bool uItem::isInLimit(const ZeVector3& v) {
  // The comparisons are strict: exactly 1e8 is refused, and so are infinities and NaN, for which
  // every comparison is false.
  return v.x > -kPosLimit && v.x < kPosLimit && v.y > -kPosLimit && v.y < kPosLimit && v.z > -kPosLimit &&
         v.z < kPosLimit;
}

bool uItem::setPosLimited(const ZeVector3& position) {
  // A refused position leaves mPos at its last good value.
  if (!isInLimit(position)) return false;
  mPos = position;
  return true;
}

bool uItem::isPickUpActive() const { return mDropItem.mpAreaHit && mDropItem.mpAreaHit->mbEnable; }

// The zone's result: the player slots (bits 0-3) found inside and accepted at
// its last update.
u32 uItem::getPickUpPlayerMask() const {
  // A result of 0x15 gives 5, meaning slots 0 and 2; higher bits are masked away.
  return mDropItem.mpAreaHit ? mDropItem.mpAreaHit->mResult & 0xf : 0;
}

u32 uItem::getPickUpFlags() const { return mDropItem.mpAreaHit ? mDropItem.mpAreaHit->mFlags : 0; }

ZeVector3 uItem::getPickUpCenter() const {
  return mDropItem.mpAreaHit ? mDropItem.mpAreaHit->getCenterPos() : mPos;
}

