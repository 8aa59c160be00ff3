// A player's co-op sync record: made with the player and deleted with it.
// This form keeps the player it belongs to and counts what the player asks
// of it; the sync messages themselves are not here yet.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"

class cNetPlayer : public ZeObject {
  ZE_DTI_DECLARE(cNetPlayer)
public:
  explicit cNetPlayer(cUnit* owner = nullptr) : mpOwner(owner) {}

  // The calls the player makes, counted until the sync messages land.
  void onUpdate() { ++mUpdateCount; }
  void onDeath() { ++mDeathCount; }
  void onCoatDrop() { ++mCoatDropCount; }
  void clearSyncCounter() { mSyncCounter = 0; }
  void syncVehiclePeriodic() { ++mVehicleSyncCount; }
  void syncWalkParams() { ++mWalkSyncCount; }
  void syncWeaponParams() { ++mWeaponSyncCount; }
  // The idle sync of the standing actions and the turn sync of the turns.
  void syncIdle() { ++mIdleSyncCount; }
  void syncTurn() { ++mTurnSyncCount; }
  // The item hooks of the item actions: the taken notice (player message
  // 16), the peer's announced change applied on its player, and the online
  // hand-over of a slot to the partner; counted, with the last hand-over kept.
  void onItemTaken() { ++mItemTakenCount; }
  void applyPendingItem() { ++mPendingItemCount; }
  void sendHandOver(cUnit* receiver, s32 slot) {
    mpHandOverReceiver = receiver;
    mHandOverSlot = slot;
    ++mHandOverCount;
  }

  cUnitHandle mpOwner;
  u32 mSyncCounter = 0;
  u32 mUpdateCount = 0, mDeathCount = 0, mCoatDropCount = 0;
  u32 mVehicleSyncCount = 0, mWalkSyncCount = 0, mWeaponSyncCount = 0;
  u32 mIdleSyncCount = 0, mTurnSyncCount = 0;
  // The weapon word of the sync record: 0 once the knife became the equip.
  s32 mWeaponWord = 0;
  u32 mItemTakenCount = 0, mPendingItemCount = 0, mHandOverCount = 0;
  cUnitHandle mpHandOverReceiver;
  s32 mHandOverSlot = -1;
};
