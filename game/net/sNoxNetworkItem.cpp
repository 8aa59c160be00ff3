// The item units' own messages on the item-event channel: sending them, and
// taking a peer's type 1 (its item went back to the wait action).
#include "game/flow/manager/sItem.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"

namespace {

uItem* findLiveItem(u32 workId) {
  sItem* items = sItem::get();
  sWork::WorkIdEntry* entry = items ? items->getEntryInfo(s32(workId)) : nullptr;
  if (!entry || entry->mId == 0) return nullptr;
  uNoxModel* unit = entry->mpUnit.get();
  return unit ? unit->castTo<uItem>() : nullptr;
}

}  // namespace

bool sNoxNetwork::sendItemMessage(const uItem* item, u8 type, u32 word) {
  if (!item || !isSessionUp() || item->mWorkId == 0) return false;
  cNetRecordItemState record;
  record.mType = type;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, item->mWorkId);
  record.mWord = word;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordItemState::kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  return size != 0 && sendRecord(bytes, size);
}

s32 sNoxNetwork::findItemOwner(u32 workId) {
  if (!findLiveItem(workId)) return -1;
  return sItem::get()->getEntryInfo(s32(workId))->mOwner;
}

bool sNoxNetwork::takeItemWait(const Record& record) {
  cNetRecordItemState wait;
  if (!wait.validate(record.mBytes, record.mSize, &findItemOwner)) return false;
  uItem* item = findLiveItem(cNetRecord::getNetWorkId(wait.mNetId));
  // Local: the peer already knows, so nothing goes back.
  return item && item->requestAction(uItem::kActWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
}
