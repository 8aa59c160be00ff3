// The load-item marker: watching its item and making a new hidden one.
#include "game/object/uOmLoadItem.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/item/cItemSetInfo.h"
#include "game/pawn/item/uItem.h"

ZE_DTI_DEFINE(uOmLoadItem, uObjModel, 0, 0x06f10700u)
ZE_DTI_DEFINE(uOmLoadItem::cActWait, cAction, 0, 0)
ZE_DTI_DEFINE(uOmLoadItem::cActItemLoad, cAction, 0, 0)

namespace {

// Row 2 is an empty row: no action object.
const uPawn::ActionRow kLoadItemRows[uOmLoadItem::kActionNum] = {
    {&uOmLoadItem::cActWait::DTI, 0}, {&uOmLoadItem::cActItemLoad::DTI, 0}, {nullptr, 0}};

uOmLoadItem* ownerOf(const cAction& action) {
  cUnit* owner = action.getOwner();
  return owner ? owner->castTo<uOmLoadItem>() : nullptr;
}

}  // namespace

uOmLoadItem::~uOmLoadItem() { clearActions(); }

void uOmLoadItem::registerProperties(ZePropertyList* list) {
  uPawn::registerProperties(list);
  list->addMember(this, "ItemId", ZeProperty::kU32, &mItemId);
}

const uPawn::ActionRow* uOmLoadItem::getActionTable() { return kLoadItemRows; }

void uOmLoadItem::init() {
  uPawn::init();
  mScrAdj.mbSleep = true;
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

uItem* uOmLoadItem::getItem() const {
  uItem* item = mpItem.get();
  if (!item) return nullptr;
  const s32 state = item->getState();
  return state == cUnit::kStateInit || state == cUnit::kStateActive ? item : nullptr;
}

bool uOmLoadItem::loadItem() {
  sItem* items = sItem::get();
  if (mItemId == kItemNone || !items) return false;
  cItemSetInfo info;
  info.ItemId = u16(mItemId & 0xffffu);
  info.ItemFlagNo = -1;
  info.ItemNum = -1;
  info.EffType = 1;
  // The item never vanishes by time and belongs to no placement.
  info.mLifeTime = -1.0f;
  info.SetLotNo = -1;
  info.SetNo = -1;
  info.mPos = mPos;
  info.mAngle = getAngle();
  uItem* item = items->createFromSetInfo(info, sItem::kSetGroupNone, -1, true);
  if (!item) return false;
  // Made from a record as a placed item is: its set-up keeps the record's
  // place and turns its pick-up on (unmarked, no one could ever take it).
  item->mbPlaced = true;
  mpItem = item;
  requestAction(kActWait, 0, nullptr, -1, 0);
  item->setDrawEnable(false);
  return true;
}

void uOmLoadItem::cActWait::move() {
  uOmLoadItem* owner = ownerOf(*this);
  if (owner && !owner->getItem()) owner->requestAction(kActItemLoad, kNetFlagLocal, nullptr, -1, 0);
}

void uOmLoadItem::cActItemLoad::move() {
  if (uOmLoadItem* owner = ownerOf(*this)) owner->loadItem();
}
