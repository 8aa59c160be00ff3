// The co-op layer's side of the enemy's own messages: who drives a player
// slot, and the receipt of the enemy hand-over, owner change, kind request,
// re-parent and event records, each through its `validate`.
#include "game/net/sNoxNetwork.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"

u8 sNoxNetwork::findMemberSlot(s32 player) {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!isSessionUp() || !sys || !sys->isActiveSlot(player)) return kNoMember;
  if (sys->isLocalSlot(player)) return mOwnMember;
  if (sys->isComputerSlot(player)) return mHostMember;
  if (!sys->isNetworkSlot(player)) return kNoMember;
  if (mSlotMember[player] != kNoMember) return mSlotMember[player];
  const s32 partner = findOtherMember(nullptr);
  return partner >= 0 && partner < kMemberMax ? u8(partner) : kNoMember;
}

namespace {
template <class R>
bool takeEnemyRecordOf(const sNoxNetwork::Record& record, sEnemy& enemies) {
  R message;
  if (!message.validate(record.mBytes, record.mSize, enemies)) return false;
  if constexpr (requires { message.apply(enemies); }) return message.apply(enemies);
  else return message.apply();
}
}  // namespace

bool sNoxNetwork::takeEnemyRecord(const Record& record) {
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return cNetRecord::report("enemy message", cNetRecord::kFaultType);
  switch (record.mType) {
    case cNetRecordEnemyHandOver::kType:
      return takeEnemyRecordOf<cNetRecordEnemyHandOver>(record, *enemies);
    case cNetRecordEnemyOwner::kType:
      return takeEnemyRecordOf<cNetRecordEnemyOwner>(record, *enemies);
    case cNetRecordEnemyRequest::kType:
      return takeEnemyRecordOf<cNetRecordEnemyRequest>(record, *enemies);
    case cNetRecordEnemyParent::kType:
      return takeEnemyRecordOf<cNetRecordEnemyParent>(record, *enemies);
    case cNetRecordEnemyHeadBreak::kType:
      return takeEnemyRecordOf<cNetRecordEnemyHeadBreak>(record, *enemies);
    case cNetRecordEnemyWayPoint::kType:
      return takeEnemyRecordOf<cNetRecordEnemyWayPoint>(record, *enemies);
    case cNetRecordEnemyWeaponUse::kType: {
      cNetRecordEnemyWeaponUse message;
      if (!message.validate(record.mBytes, record.mSize, *enemies, sItem::kWorkIdNum,
                            &cNetRecordGunEmpTake::findLiveUnit))
        return false;
      return message.apply(&cNetRecordGunEmpTake::findLiveUnit);
    }
    case cNetRecordEnemyThrow::kType: {
      cNetRecordEnemyThrow message;
      if (!message.validate(record.mBytes, record.mSize, *enemies, sItem::kWorkIdNum, &cNetRecordGunEmpTake::findLiveUnit))
        return false;
      return message.apply(&cNetRecordGunEmpTake::findLiveUnit);
    }
    default:
      ++mRefusedReceiveNum;  // a type of no handler: ignored, as the frame's dispatch does
      return false;
  }
}

bool sNoxNetwork::sendEnemyDeath(const uPawn* enemy) {
  if (!enemy || !enemy->mWorkId || !isSessionUp()) return false;
  cNetRecordEnemyDeath record;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyDeath::kPayloadBytes];
  return record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
}

bool sNoxNetwork::sendEnemyType7(const uEnemy* enemy) {
  if (!enemy || !enemy->mWorkId || !isSessionUp() || isCoopEnded()) return false;
  cNetRecordEnemyHeadBreak record;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  record.mBreakRegionReq = enemy->mBreakRegionReq;
  record.mBreakRegionBit = enemy->mBreakRegionBit;
  record.mSyncByte = u8(enemy->mSyncByte);
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyHeadBreak::kPayloadBytes];
  return record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
}

bool sNoxNetwork::sendEnemyMessage(const uEnemy* enemy, u8 type, u32 argument) {
  if (!enemy || !enemy->mWorkId || !isSessionUp() || isCoopEnded()) return false;
  if (type == cNetRecordEnemyWayPoint::kType) {
    // The way point carries where the enemy now heads.
    cNetRecordEnemyWayPoint record;
    record.mMember = getOwnMember();
    record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
    record.mArgument = u8(argument);
    record.mDestDir = enemy->mDestDir;
    record.mDestPos = enemy->mDestPos;
    u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyWayPoint::kPayloadBytes];
    return argument <= 0xff && record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
  }
  constexpr u32 kPayloadBytes = 8;
  u8 bytes[cNetRecord::kHeaderBytes + kPayloadBytes];
  cNetRecord::Writer writer(bytes, sizeof(bytes));
  writer.writeU32(cNetRecord::Header{cNetRecord::kChannelEnemy, type, getOwnMember(), u16(kPayloadBytes)}.pack());
  writer.writeU32(cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId));
  writer.writeU32(argument);
  return !writer.isOverflow() && sendRecord(bytes, sizeof(bytes));
}

bool sNoxNetwork::sendEnemyThrow(const uEnemy* enemy, const uItem* item, const ZeVector3& first,
                                 const ZeVector3& second, f32 value, u8 flags) {
  if (!enemy || !enemy->mWorkId || !item || !item->mWorkId || !isSessionUp() || isCoopEnded()) return false;
  cNetRecordEnemyThrow record;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  record.mItemNetId = u16(cNetRecord::makeNetId(cNetRecord::kNetKindItem, item->mWorkId));
  record.mFlags = flags;
  record.mItemId = u16(item->getItemId());
  record.mPos = item->mPos;
  record.mAngle = item->getAngle();
  record.mVec[0] = first;
  record.mVec[1] = second;
  record.mValue = value;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyThrow::kPayloadBytes];
  return record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
}

bool sNoxNetwork::sendWeaponUse(const uEnemy* enemy, const uItem* item, f32 value, const ZeVector3& vector) {
  if (!enemy || !enemy->mWorkId || !item || !item->mWorkId || !isSessionUp() || isCoopEnded()) return false;
  // Only the enemy's owner tells: the peer's copy runs the same use without
  // sending it back.
  sEnemy* enemies = sEnemy::get();
  if (!enemies || !enemies->isLocalOwner(const_cast<uEnemy*>(enemy))) return false;
  cNetRecordEnemyWeaponUse record;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  record.mItemNetId = u16(cNetRecord::makeNetId(cNetRecord::kNetKindItem, item->mWorkId));
  record.mValue = value;
  record.mVector = vector;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyWeaponUse::kPayloadBytes];
  return record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
}

bool sNoxNetwork::sendPlayerType28(const uPlayer* player, const uEnemy* enemy) {
  if (!player || (player->getState() != cUnit::kStateInit && player->getState() != cUnit::kStateActive) || !enemy || !enemy->mWorkId || !isSessionUp() || isCoopEnded()) return false;
  cNetRecordPlayerHeadShot record;
  record.mMember = getOwnMember();
  record.mNetId = u16(cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId));
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPlayerHeadShot::kPayloadBytes];
  return record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
}

// The event goes to the host; on a guest it changes nothing.
bool sNoxNetwork::takeEnemyEvent(const Record& record) {
  sEnemy* enemies = sEnemy::get();
  if (!isHost() || !enemies) return false;
  return takeEnemyRecordOf<cNetRecordEnemyEvent>(record, *enemies);
}
