// The co-op layer's side of an item unit's own messages: sending them, and
// taking wait, erase, state and network word on the item-event channel and
// the item's request that only the host answers, each through its
// `validate` against the item manager's work-id table before it touches the
// item.
#include <cstring>

#include "game/net/cNetRecordItem.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/cNetRecordGunEmp.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpLauncher.h"

// Sorts an incoming record between two classes: pose types on the item-event channel go to
// `cNetRecordItemPose`, whatever else gets here to `cNetRecordItemState`. True means the record
// passed `validate` and its `apply` succeeded.
bool sNoxNetwork::takeItemState(const Record& record) {
  // Requests are the host's to answer; on a guest the record changes nothing.
  if (record.mChannel == cNetRecord::kChannelUnitId && !isHost()) return false;
  // Channel and type must both match. A record with one of these type numbers on the unit-id
  // channel is a request and has to be read as a state record below.
  if (record.mChannel == cNetRecord::kChannelItemEvent &&
      (record.mType == cNetRecordItemPose::kTypeAction || record.mType == cNetRecordItemPose::kTypeState)) {
    cNetRecordItemPose pose;
    // `pose` is empty until `validate` has gone through the bytes, so the order of the two calls
    // matters; a failed check stops before `apply`.
    return pose.validate(record.mBytes, record.mSize, &cNetRecordItemState::findLiveItemOwner) && pose.apply();
  }
  cNetRecordItemState state;
  if (!state.validate(record.mBytes, record.mSize, &cNetRecordItemState::findLiveItemOwner)) return false;
  return state.apply();
}

// The sending side of `takeItemState`: the type picks the same two record classes here as it does
// there. An item with work id 0 sends nothing, since the work id is all that names it to the peer.
bool sNoxNetwork::sendItemMessage(const uItem* item, u8 type, u32 word) {
  if (!item || !isSessionUp() || item->mWorkId == 0) return false;
  if (type == cNetRecordItemPose::kTypeAction || type == cNetRecordItemPose::kTypeState) {
    // The item's pose as it stands (the word is not part of it).
    cNetRecordItemPose pose = cNetRecordItemPose::of(*item, type);
    // `of` is given just the item and the type, so the sender's member number has to be filled in
    // here.
    pose.mMember = getOwnMember();
    u8 bytes[cNetRecord::kHeaderBytes + cNetRecordItemPose::kActionPayloadBytes];
    const size_t size = pose.write(bytes, sizeof(bytes));
    // `write` returns the length it used, or 0 when it wrote nothing. That length is what goes
    // out, not the size of the buffer.
    return size != 0 && sendRecord(bytes, size);
  }
  cNetRecordItemState record;
  record.mType = type;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, item->mWorkId);
  record.mWord = word;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordItemState::kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  return size != 0 && sendRecord(bytes, size);
}

// Sends what the slot holds at the moment of the call, not a difference, so call it after the slot
// has changed.
bool sNoxNetwork::sendPlayerType17(const uPlayer* player, s32 inventorySlot) {
  // Only the player's driver tells of its slots, and only of slots 0-11.
  if (!player || player->isNetworkControlled() || inventorySlot < 0 || inventorySlot >= kPlayerType17Slots ||
      !isSessionUp() || isCoopEnded())
    return false;
  cNetRecordPlayer17 record;
  record.mMember = getOwnMember();
  record.mSlot = player->mPlayerNo;
  record.mInventorySlot = inventorySlot;
  // What the slot holds now; an empty slot goes as id 0. An id the record
  // cannot carry sends nothing: as 0 it would clear the peer's slot.
  cItem* entry = const_cast<uPlayer*>(player)->mItemManager.getSlot(inventorySlot);
  // `mItemId` is an s16: 0x7fff still fits, while 0x8000 would turn negative in the cast below.
  if (entry && entry->Alive && entry->Id >= 0x8000) return false;
  // An entry that is not `Alive` counts as empty, whatever id is still left in it.
  if (entry && entry->Alive && entry->Id != 0) {
    record.mItemId = s16(entry->Id);
    // The count is clamped before it is narrowed to 16 bits: -5 goes as 0 and 70000 as 65535,
    // where a bare cast would send 4464.
    record.mCount = u16(entry->Num < 0 ? 0 : (entry->Num > 0xffff ? 0xffff : entry->Num));
    // A value above the maximum goes as 0, not as the maximum.
    record.mState = u8(entry->EquipType > cNetRecordPlayer17::kEquipStateMax ? 0 : entry->EquipType);
    // The record's array sets the length, so the entry's `mLevel` must be at least that long.
    std::memcpy(record.mLevel, entry->mLevel, sizeof record.mLevel);
    if (entry->Id == cItemManager::kLauncherId)
      if (const uWpLauncher* launcher = entry->mpUnit.get() ? entry->mpUnit.get()->castTo<uWpLauncher>() : nullptr)
        record.mLauncher = cNetRecordPlayer17::launcherState(launcher->mShellId);
  }
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPlayer17::kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  return size != 0 && sendRecord(bytes, size);
}

// Sent only by the machine that drives the player, so a remote player's voice played here is not
// sent back out.
bool sNoxNetwork::sendVoice(const uPlayer* player, s32 voice, s32 priority, s32 flags) {
  if (!player || player->isNetworkControlled() || !isSessionUp() || isCoopEnded()) return false;
  cNetRecordPlayer15 record;
  record.mMember = getOwnMember();
  record.mSlot = player->mPlayerNo;
  record.mVoice = voice;
  record.mPriority = priority;
  record.mFlags = u32(flags);
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPlayer15::kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  return size != 0 && sendRecord(bytes, size);
}

// True means the record was handed on for sending. Player numbers above 3 are turned away before a
// record is built.
bool sNoxNetwork::sendPlayerPosition(const uPlayer* player) {
  if (!player || player->isNetworkControlled() || !isCoopOn() || player->mPlayerNo > 3)
    return false;
  cNetRecordPlayer22 record;
  record.mMember = getOwnMember();
  record.mSlot = player->mPlayerNo;
  record.mPos[0] = player->mPos.x, record.mPos[1] = player->mPos.y, record.mPos[2] = player->mPos.z;
  // Of the rotation only the turn about Y is carried.
  record.mYaw = player->getAngleY();
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPlayer22::kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  return size != 0 && sendRecord(bytes, size);
}

// Asks for the gun; true means the request went out, not that the gun was taken. `takeGunEmp` acts
// on it only on the host.
bool sNoxNetwork::sendGunTake(const uItem* gun, s32 slot) {
  if (!gun || !isSessionUp() || gun->mWorkId == 0) return false;
  cNetRecordGunEmpTake record;
  record.mMember = getOwnMember();
  record.mGunNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, gun->mWorkId);
  record.mSlot = slot;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGunEmpTake::kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  return size != 0 && sendRecord(bytes, size);
}

// Both units need a work id. Gun 7 and enemy 7 can exist together, as each kind has its own table,
// so the kind in the net id keeps them apart.
bool sNoxNetwork::sendItemToEnemy(const uItem* gun, const uEnemy* enemy) {
  if (!gun || !enemy || !isSessionUp() || gun->mWorkId == 0 || enemy->mWorkId == 0) return false;
  cNetRecordGunEmpEnemyTake record;
  record.mMember = getOwnMember();
  record.mGunNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, gun->mWorkId);
  record.mEnemyNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  record.mYaw = gun->getAngleY();
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGunEmpEnemyTake::kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  return size != 0 && sendRecord(bytes, size);
}

bool sNoxNetwork::takeGunEmp(const Record& record) {
  sItem* items = sItem::get();
  sEnemy* enemies = sEnemy::get();
  // With no item manager the table size handed to `validate` is 0.
  const s32 itemTable = items ? items->mWorkIdNum : 0;
  if (record.mType == cNetRecordGunEmpTake::kType) {
    // The host keeps the stage's guns and answers the asking.
    if (!isHost()) return false;
    cNetRecordGunEmpTake take;
    return take.validate(record.mBytes, record.mSize, itemTable, &cNetRecordGunEmpTake::findLiveUnit) &&
           take.apply(&cNetRecordGunEmpTake::findLiveUnit);
  }
  // Unlike the request above, this one has no host check: host and guests both apply it.
  cNetRecordGunEmpEnemyTake take;
  return take.validate(record.mBytes, record.mSize, itemTable, enemies ? enemies->mWorkIdNum : 0,
                       &cNetRecordGunEmpTake::findLiveUnit) &&
         take.apply(&cNetRecordGunEmpTake::findLiveUnit);
}
