// The co-op layer's side of the enemy channel: who drives a player slot, the
// enemy's sync record, and the receipt of every enemy message, each through
// its `validate` (read whole and checked, the sender checked) before the
// enemy changes; refused records are counted.
#include "game/net/sNoxNetwork.h"

#include <atomic>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordHit.h"
#include "game/net/cNetRecordPawn.h"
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
  return findNetworkSlotMember(player);
}

namespace {
// Records of the enemy channel refused since the start (for tests and the
// trace).
std::atomic<u32> gEnemyRecordDropped{0};

bool countEnemyDrop(bool taken) {
  if (!taken) gEnemyRecordDropped.fetch_add(1, std::memory_order_relaxed);
  return taken;
}

// Whether this member owns the enemy's entry, so its state is this
// member's to send.
bool isEnemyOwnedHere(const uEnemy* enemy) {
  sEnemy* enemies = sEnemy::get();
  return enemies && enemies->isLocalOwner(const_cast<uEnemy*>(enemy));
}

// A refused record (a bad length, field or sender) is counted; one that
// passes but finds nothing to change (a hand-over for a player another
// member drives) is not, nor a type no handler takes.
template <class R>
bool takeEnemyRecordOf(const sNoxNetwork::Record& record, sEnemy& enemies) {
  R message;
  if (!countEnemyDrop(message.validate(record.mBytes, record.mSize, enemies))) return false;
  if constexpr (requires { message.apply(enemies); }) return message.apply(enemies);
  else return message.apply();
}
}  // namespace

u32 sNoxNetwork::getEnemyDroppedNum() { return gEnemyRecordDropped.load(std::memory_order_relaxed); }

bool sNoxNetwork::takeEnemyRecord(const Record& record) {
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return countEnemyDrop(cNetRecord::report("enemy message", cNetRecord::kFaultType));
  // Every type but the sync record has its own length.
  if (!cNetRecord::hasTableLength(record.mChannel, record.mType, record.mSize))
    return countEnemyDrop(cNetRecord::report("enemy message", cNetRecord::kFaultLength));
  switch (record.mType) {
    case 1:
      return takeEnemySync(record);
    case cNetRecordEnemyHandOver::kType:
      return takeEnemyRecordOf<cNetRecordEnemyHandOver>(record, *enemies);
    case cNetRecordEnemyOwner::kType:
      return takeEnemyRecordOf<cNetRecordEnemyOwner>(record, *enemies);
    case cNetRecordEnemyDeath::kType:
      return takeEnemyRecordOf<cNetRecordEnemyDeath>(record, *enemies);
    case cNetRecordEnemyState::kTypeFlags:
    case cNetRecordEnemyState::kTypeEvent:
    case cNetRecordEnemyState::kTypeTimer:
    case cNetRecordEnemyState::kTypeDestDir:
      return takeEnemyRecordOf<cNetRecordEnemyState>(record, *enemies);
    case cNetRecordEnemyRequest::kType:
      return takeEnemyRecordOf<cNetRecordEnemyRequest>(record, *enemies);
    case cNetRecordEnemyJointAim::kType:
      return takeEnemyRecordOf<cNetRecordEnemyJointAim>(record, *enemies);
    case cNetRecordEnemyHeadBreak::kType:
      return takeEnemyRecordOf<cNetRecordEnemyHeadBreak>(record, *enemies);
    case cNetRecordEnemyWayPoint::kType:
      return takeEnemyRecordOf<cNetRecordEnemyWayPoint>(record, *enemies);
    case cNetRecordEnemyHit::kType: {
      cNetRecordEnemyHit hit;
      return countEnemyDrop(hit.validate(record.mBytes, record.mSize)) && hit.apply();
    }
    case 14:
      return true;  // no sender and no effect
    case cNetRecordEnemyWeaponUse::kType: {
      cNetRecordEnemyWeaponUse message;
      if (!countEnemyDrop(message.validate(record.mBytes, record.mSize, *enemies, sItem::kWorkIdNum,
                                           &cNetRecordGunEmpTake::findLiveUnit)))
        return false;
      return message.apply(&cNetRecordGunEmpTake::findLiveUnit);
    }
    case cNetRecordEnemyThrow::kType: {
      cNetRecordEnemyThrow message;
      if (!countEnemyDrop(message.validate(record.mBytes, record.mSize, *enemies, sItem::kWorkIdNum,
                                           &cNetRecordGunEmpTake::findLiveUnit)))
        return false;
      return message.apply(&cNetRecordGunEmpTake::findLiveUnit);
    }
    default:
      ++mRefusedReceiveNum;  // 17-19 and types of no handler: ignored, as the frame's dispatch does
      return false;
  }
}

// Type 1: the header (the enemy's work id in its target), then the record
// its kind wrote. The kind's reader checks the record whole against the
// received action before the enemy changes.
bool sNoxNetwork::takeEnemySync(const Record& record) {
  static constexpr const char* kName = "enemy sync record";
  sEnemy* enemies = sEnemy::get();
  if (record.mSize < cNetRecord::messageLength(cNetRecord::kChannelEnemy, 1))
    return countEnemyDrop(cNetRecord::report(kName, cNetRecord::kFaultShort));
  if (record.mSize > cNetRecord::kHeaderBytes + kEnemySyncBytesMax)
    return countEnemyDrop(cNetRecord::report(kName, cNetRecord::kFaultLength));
  const cNetRecord::Header header = cNetRecord::Header::read(record.mBytes);
  u8 owner = 0;
  uEnemy* enemy = enemies ? netrecordenemy::enemyAt(*enemies, header.mTarget, &owner) : nullptr;
  if (!enemy) return countEnemyDrop(cNetRecord::report(kName, "work id (no such enemy)"));
  // Only the owner of the enemy's entry sends its state; a record sent
  // before the entry changed hands is late and dropped.
  if (owner != header.mMember || header.mMember == mOwnMember)
    return countEnemyDrop(cNetRecord::report(kName, "member (not the enemy's owner)"));
  return countEnemyDrop(
      enemy->readNet(record.mBytes + cNetRecord::kHeaderBytes, u32(record.mSize - cNetRecord::kHeaderBytes)));
}

bool sNoxNetwork::sendEnemySync(const uEnemy* constEnemy, u32 netFlags) {
  uEnemy* enemy = const_cast<uEnemy*>(constEnemy);
  if (!enemy || !enemy->mWorkId || !isSessionUp() || isCoopEnded() || (netFlags & uPawn::kNetFlagLocal) ||
      !cNetRecordPawnTarget::isDrivenLocally(enemy))
    return false;
  u8 bytes[cNetRecord::kHeaderBytes + kEnemySyncBytesMax];
  const u32 n = enemy->writeNet(bytes + cNetRecord::kHeaderBytes, kEnemySyncBytesMax);
  // A kind that told a repeated walk by a short message writes no record.
  if (n == 0) return false;
  cNetRecord::Header{cNetRecord::kChannelEnemy, 1, mOwnMember, u16(n), u16(enemy->mWorkId & cNetRecord::kNetWorkIdMask), 0}
      .write(bytes);
  return sendRecord(bytes, cNetRecord::kHeaderBytes + n);
}

bool sNoxNetwork::sendJointAim(const uEnemy* enemy, const uPawn* target, u8 value) {
  if (!enemy || !enemy->mWorkId || !isSessionUp() || isCoopEnded() || !isHost()) return false;
  cNetRecordEnemyJointAim record;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  record.mTargetId = u16(cNetRecordPawnTarget::netIdOf(target));
  record.mValue = value;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyJointAim::kPayloadBytes];
  return record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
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
  // Every type sent here is the owner's to tell; the peer would refuse it
  // from anyone else.
  if (!enemy || !enemy->mWorkId || !isSessionUp() || isCoopEnded() || !isEnemyOwnedHere(enemy)) return false;
  if (type == cNetRecordEnemyWayPoint::kType) {
    // The way point carries where the enemy now heads.
    cNetRecordEnemyWayPoint record;
    record.mMember = getOwnMember();
    record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
    record.mDestDir = enemy->mDestDir;
    record.mDestPos = enemy->mDestPos;
    u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyWayPoint::kPayloadBytes];
    return argument == 0 && record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
  }
  if (!cNetRecordEnemyState::isStateType(type)) return false;
  cNetRecordEnemyState record;
  record.mType = type;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  record.mFlags = enemy->mbDeadFlag;
  record.mValue = s16(argument & 0xffff);
  record.mDestDir = enemy->mDestDir;
  u8 bytes[cNetRecord::kHeaderBytes + 4];
  const size_t n = record.write(bytes, sizeof(bytes));
  return n != 0 && sendRecord(bytes, n);
}

bool sNoxNetwork::sendEnemyType6(const uEnemy* enemy) {
  return sendEnemyMessage(enemy, cNetRecordEnemyState::kTypeFlags, 0);
}

bool sNoxNetwork::sendEnemyThrow(const uEnemy* enemy, const uItem* item, const ZeVector3& first,
                                 const ZeVector3& second, f32 value, u8 flags) {
  if (!enemy || !enemy->mWorkId || !item || !item->mWorkId || !isSessionUp() || isCoopEnded()) return false;
  cNetRecordEnemyThrow record;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  record.mItemWorkId = u16(item->mWorkId & cNetRecord::kNetWorkIdMask);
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
  if (!isEnemyOwnedHere(enemy)) return false;
  cNetRecordEnemyWeaponUse record;
  record.mMember = getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemy->mWorkId);
  record.mItemWorkId = u16(item->mWorkId & cNetRecord::kNetWorkIdMask);
  record.mValue = value;
  record.mVector = vector;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyWeaponUse::kPayloadBytes];
  return record.write(bytes, sizeof(bytes)) && sendRecord(bytes, sizeof(bytes));
}

bool sNoxNetwork::sendPlayerType28(const uPlayer* player, const uEnemy* enemy) {
  if (!player || (player->getState() != cUnit::kStateInit && player->getState() != cUnit::kStateActive) || !enemy || !enemy->mWorkId || !isSessionUp() || isCoopEnded()) return false;
  cNetRecordPlayerHeadShot record;
  record.mMember = getOwnMember();
  record.mSlot = player->mPlayerNo;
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
