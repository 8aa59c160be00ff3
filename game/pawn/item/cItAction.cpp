// The item action base's record and its default move.
#include "game/pawn/item/cItAction.h"

#include "game/pawn/item/uItem.h"

ZE_DTI_DEFINE(cItAction, cAction, 0, 0)

uItem* cItAction::onMove(uItem* item) {
  if (item) item->mActStatus |= kStatusDone;
  return item;
}
