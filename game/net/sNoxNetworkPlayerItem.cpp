// The player channel's item and shot messages: an item held (11), thrown or
// dropped (12) or reset (13) by a player this machine drives, a shell its
// weapon launched (14) and a charge it placed (20). The receiver applies
// each to its copy, making the unit anew where the sender made one. Each
// comes from the member that drives the player; ownership of the unit's
// entry follows the operation (the host after 11, the sender after the
// others).
#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetRecordPlayerItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpShell.h"

namespace noxnetwork_player_item {

constexpr const char* kFaultPlayer = "player (none)";
constexpr const char* kFaultClass = "class";
constexpr const char* kFaultInUse = "work id (in use)";

uPlayer* playerAt(s32 slot) {
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  return player && players->isPlayer(player) ? player : nullptr;
}

template <class Record>
bool sendRecordOf(sNoxNetwork& network, const Record& record, u32 bytes) {
  u8 out[cNetRecord::kHeaderBytes + cNetRecordPlayerItemOp::kThrownPayloadBytes];
  const size_t size = record.write(out, sizeof out);
  return size == cNetRecord::kHeaderBytes + bytes && network.sendRecord(out, size);
}

// The class an item id makes, when it is `base` or derives from it and can
// be made (not abstract): the class is checked before anything is made.
const ZeDTI* spawnableClass(u32 id, const ZeDTI* base) {
  const ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id));
  return dti && dti->isKindOf(base) && !dti->isAbstract() ? dti : nullptr;
}

// A work id of the item table that no live unit holds here: the peer's new
// unit takes it.
bool isFreeWorkId(sItem& items, u16 workId) {
  if (workId >= items.getWorkIdNum()) return false;
  const sWork::WorkIdEntry* entry = items.getEntryInfo(workId);
  return entry && !(entry->mState == sWork::kEntryPrimary && entry->mpUnit.get());
}

// The unit made for the peer's: of the id's class, under the sent work id,
// owned by `owner`; null (nothing left behind) when either fails.
uItem* makeUnit(sItem& items, u32 id, u16 workId, u8 owner) {
  uItem* unit = items.createById(uItem::kKindItem, id, 0, 0);
  if (!unit) return nullptr;
  if (items.entryWorkId(unit, workId, 0) != workId) {
    unit->kill();
    return nullptr;
  }
  if (sWork::WorkIdEntry* entry = items.getEntryInfo(workId)) entry->mOwner = owner;
  return unit;
}

// The weapon unit in the player's equip slot, the new unit's holder.
cItem* equipEntry(uPlayer* player, s32 equipSlot) {
  return player ? player->mItemManager.getSlot(equipSlot) : nullptr;
}

ZeQuaternion normalised(const ZeQuaternion& q) {
  const f32 inv = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return ZeQuaternion{q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

}  // namespace noxnetwork_player_item

// ---- Senders

bool sNoxNetwork::sendItemOperation(const uPlayer* player, uItem* item, u8 type, bool created, bool drop) {
  using namespace noxnetwork_player_item;
  using Op = cNetRecordPlayerItemOp;
  if (!isPlayerDrivenHere(player) || !isCoopOn() || !item || item->mWorkId == 0 || item->mWorkId > 0xfff ||
      type < Op::kTypeHeld || type > Op::kTypeReset)
    return false;
  Op op;
  op.mMember = getOwnMember();
  op.mType = type;
  op.mSlot = player->mPlayerNo;
  op.mWorkId = u16(item->mWorkId);
  op.mOwner = type == Op::kTypeHeld ? mHostMember : getOwnMember();
  // The operation's two booleans as the release left them on the item.
  op.mFlags = u8((item->mbThrown ? Op::kFlagA : 0) | (item->mbPickUpOnLanding ? Op::kFlagB : 0) |
                 (created ? Op::kFlagCreate : 0) | (type == Op::kTypeThrown && drop ? Op::kFlagDrop : 0));
  op.mItemId = s16(uItem::getItemId(item));
  const cItem* entry = const_cast<uPlayer*>(player)->mItemManager.getSlot(cItemManager::kSelectEquip1);
  op.mEntryCount = entry && entry->Id != 0 && entry->Num > 0 ? u16(entry->Num) : 0;
  op.mItemCount = s16(item->mDropItem.mItemSetInfo.ItemNum);
  op.mItemFlagNo = s16(item->mDropItem.mItemSetInfo.ItemFlagNo);
  op.mPos = item->mPos;
  op.mAngles = item->getAngle();
  op.mVelocity = item->mThrow.mMoveSpd;
  op.mSpin = item->mThrow.mRollSpd;
  op.mDecay = item->mThrow.mDecay;
  op.mRotAxisNo = op.mFlags & Op::kFlagDrop ? u32(item->mThrow.RotAxisNo) : 0;
  if (!sendRecordOf(*this, op, Op::payloadOf(type))) return false;
  sItem* items = sItem::get();
  if (sWork::WorkIdEntry* e = items ? items->getEntryInfo(s32(op.mWorkId)) : nullptr) e->mOwner = op.mOwner;
  return true;
}

bool sNoxNetwork::sendPlayerShell(const uPlayer* player, uWpShell* shell, s32 equipSlot) {
  using namespace noxnetwork_player_item;
  if (!isPlayerDrivenHere(player) || !isCoopOn() || !shell || shell->mWorkId == 0 || shell->mWorkId > 0xfff ||
      equipSlot < 0 || equipSlot >= cNetRecordPlayerShell::kEquipSlotNum)
    return false;
  cNetRecordPlayerShell record;
  record.mMember = getOwnMember();
  record.mSlot = player->mPlayerNo;
  record.mWorkId = u16(shell->mWorkId);
  record.mOwner = getOwnMember();
  record.mEquipSlot = u8(equipSlot);
  record.mItemId = s32(shell->getShellId());
  record.mPos = shell->mPos;
  record.mQuat = shell->mQuat;
  record.mVelocity = shell->mVelocity;
  if (!sendRecordOf(*this, record, cNetRecordPlayerShell::kPayloadBytes)) return false;
  sItem* items = sItem::get();
  if (sWork::WorkIdEntry* e = items ? items->getEntryInfo(s32(record.mWorkId)) : nullptr) e->mOwner = getOwnMember();
  return true;
}

bool sNoxNetwork::sendPlayerCharge(const uPlayer* player, uWeapon* charge, s32 equipSlot, const cUnit* target) {
  using namespace noxnetwork_player_item;
  if (!isPlayerDrivenHere(player) || !isCoopOn() || !charge || charge->mWorkId == 0 || charge->mWorkId > 0xfff ||
      equipSlot < 0 || equipSlot >= cNetRecordPlayerShell::kEquipSlotNum)
    return false;
  cNetRecordPlayerCharge record;
  record.mMember = getOwnMember();
  record.mSlot = player->mPlayerNo;
  record.mWorkId = u16(charge->mWorkId);
  record.mOwner = getOwnMember();
  record.mEquipSlot = u8(equipSlot);
  record.mItemId = s16(uItem::getItemId(charge));
  record.mTargetNetId = makeNetId(target);
  record.mPos = charge->mPos;
  if (!sendRecordOf(*this, record, cNetRecordPlayerCharge::kPayloadBytes)) return false;
  sItem* items = sItem::get();
  if (sWork::WorkIdEntry* e = items ? items->getEntryInfo(s32(record.mWorkId)) : nullptr) e->mOwner = getOwnMember();
  return true;
}

// ---- Receivers

bool sNoxNetwork::takePlayerItemOp(const Record& record) {
  using namespace noxnetwork_player_item;
  using Op = cNetRecordPlayerItemOp;
  static constexpr const char* kName = "player item operation";
  Op op;
  if (!op.validate(record.mBytes, record.mSize, mHostMember)) return false;
  uPlayer* player = playerAt(op.mSlot);
  sItem* items = sItem::get();
  if (!player || !items) return cNetRecord::report(kName, kFaultPlayer);
  const bool create = op.mFlags & Op::kFlagCreate;
  uItem* item = nullptr;
  if (create) {
    if (!spawnableClass(u32(op.mItemId), &uItem::DTI)) return cNetRecord::report(kName, kFaultClass);
    if (!isFreeWorkId(*items, op.mWorkId)) return cNetRecord::report(kName, kFaultInUse);
    item = makeUnit(*items, u32(op.mItemId), op.mWorkId, op.mOwner);
    if (!item) return cNetRecord::report(kName, kFaultClass);
    item->buildActionTable(item->getActionTable(), item->getActionCount());
    item->setupOnce();
    item->setParentWork(player);
  } else {
    sWork::WorkIdEntry* entry = op.mWorkId < items->getWorkIdNum() ? items->getEntryInfo(op.mWorkId) : nullptr;
    uNoxModel* unit = entry ? entry->mpUnit.get() : nullptr;
    item = unit ? unit->castTo<uItem>() : nullptr;
    if (!item) return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
  }
  // The sender's operation, as the player manager's item link makes it
  // locally; then the ground or the transform, then the sender's pose.
  const bool a = op.mFlags & Op::kFlagA, b = op.mFlags & Op::kFlagB;
  const u16 id = u16(op.mItemId);
  switch (op.mType) {
    case Op::kTypeHeld: item->putDown(a, b, id, op.mItemCount); break;
    case Op::kTypeThrown:
      item->throwItem(true, true, id, item->mDropItem.mItemSetInfo.ItemNum, op.mVelocity, op.mSpin, op.mDecay,
                      op.mFlags & Op::kFlagDrop ? s32(op.mRotAxisNo) : 0, false);
      break;
    default: item->dropDown(a, b, id, op.mItemCount); break;
  }
  if (op.mType == Op::kTypeHeld)
    item->snapToGround(false);
  else
    item->resetWorldTransform();
  item->setPosChecked(op.mPos);
  item->setAngle(op.mAngles);
  if (sWork::WorkIdEntry* entry = items->getEntryInfo(op.mWorkId)) {
    entry->mOwner = op.mOwner;
    // A put item is nobody's claim any more.
    if (op.mType == Op::kTypeHeld) entry->mReserve = 0;
  }
  // The sender's equipped entry as it stands after the operation.
  if (cItem* equipped = player->mItemManager.getSlot(cItemManager::kSelectEquip1)) {
    if (create && op.mEntryCount != 0)
      equipped->Num = op.mEntryCount;
    else
      cItem::clear(equipped);
  }
  return true;
}

bool sNoxNetwork::takePlayerShell(const Record& record) {
  using namespace noxnetwork_player_item;
  static constexpr const char* kName = "player shell";
  cNetRecordPlayerShell in;
  if (!in.validate(record.mBytes, record.mSize)) return false;
  uPlayer* player = playerAt(in.mSlot);
  sItem* items = sItem::get();
  if (!player || !items) return cNetRecord::report(kName, kFaultPlayer);
  if (!spawnableClass(u32(in.mItemId), &uWpShell::DTI)) return cNetRecord::report(kName, kFaultClass);
  if (!isFreeWorkId(*items, in.mWorkId)) return cNetRecord::report(kName, kFaultInUse);
  uItem* unit = makeUnit(*items, u32(in.mItemId), in.mWorkId, in.mOwner);
  uWpShell* shell = unit ? unit->castTo<uWpShell>() : nullptr;
  if (!shell) return cNetRecord::report(kName, kFaultClass);
  shell->setPosChecked(in.mPos);
  shell->setQuatChecked(normalised(in.mQuat));
  shell->mVelocity = in.mVelocity;
  const cItem* entry = equipEntry(player, in.mEquipSlot);
  uNoxModel* weapon = entry ? entry->mpUnit.get() : nullptr;
  shell->setParentWork(weapon ? static_cast<uWork*>(weapon) : static_cast<uWork*>(player));
  if (cItem::hasInfiniteLevel(entry)) shell->mbInfinite = 1;
  return true;
}

bool sNoxNetwork::takePlayerCharge(const Record& record) {
  using namespace noxnetwork_player_item;
  static constexpr const char* kName = "player charge";
  cNetRecordPlayerCharge in;
  if (!in.validate(record.mBytes, record.mSize)) return false;
  uPlayer* player = playerAt(in.mSlot);
  sItem* items = sItem::get();
  if (!player || !items) return cNetRecord::report(kName, kFaultPlayer);
  if (!spawnableClass(u32(in.mItemId), &uWp3f::DTI)) return cNetRecord::report(kName, kFaultClass);
  if (!isFreeWorkId(*items, in.mWorkId)) return cNetRecord::report(kName, kFaultInUse);
  cUnit* target = in.mTargetNetId ? resolveNetId(nullptr, in.mTargetNetId) : nullptr;
  uPawn* pawn = target ? target->castTo<uPawn>() : nullptr;
  if (in.mTargetNetId && !pawn) return cNetRecord::report(kName, "target");
  uItem* unit = makeUnit(*items, u32(in.mItemId), in.mWorkId, in.mOwner);
  uWp3f* charge = unit ? unit->castTo<uWp3f>() : nullptr;
  if (!charge) return cNetRecord::report(kName, kFaultClass);
  charge->setPosChecked(in.mPos);
  charge->mpFollow = pawn;
  const cItem* entry = equipEntry(player, in.mEquipSlot);
  uNoxModel* weapon = entry ? entry->mpUnit.get() : nullptr;
  charge->setParentWork(weapon ? static_cast<uWork*>(weapon) : static_cast<uWork*>(player));
  return true;
}
