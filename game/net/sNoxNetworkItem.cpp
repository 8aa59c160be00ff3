// The co-op layer's side of an item unit's own messages: erase, state and
// network word on the item-event channel, and the item's request that only
// the host answers; each through its `validate` against the item manager's
// work-id table before it touches the item.
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"

bool sNoxNetwork::takeItemState(const Record& record) {
  // Requests are the host's to answer; on a guest the record changes nothing.
  if (record.mChannel == cNetRecord::kChannelUnitId && !isHost()) return false;
  cNetRecordItemState state;
  if (!state.validate(record.mBytes, record.mSize, &cNetRecordItemState::findLiveItemOwner)) return false;
  return state.apply();
}
