// The round's reactions to the co-op game flow: a slot that leaves the round
// is marked and its player loses the round, a slot's status bytes and the
// round value are noted for the round screens, and two numbered notices are
// kept.
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"

void aGame::dropPlayerSlot(s32 slot) {
  if (!isSlot(slot)) return;
  mRoundFinishedMask &= ~(1u << slot);
  mDroppedSlotMask |= 1u << slot;
}

void aGame::applySlotStatus(s32 slot) {
  if (isSlot(slot)) ++mSlotStatusCount;
}

void aGame::applyRoundValue() { ++mRoundValueCount; }

void aGame::onNetEvent29(s32 n) { mNetEvent[0] = n; }

void aGame::onNetEvent30(s32 n) { mNetEvent[1] = n; }
