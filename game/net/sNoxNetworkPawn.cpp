// The co-op layer's pawn records: the action request and the hit sync, sent
// by the machine that drives the pawn and applied on the other.
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/net/cNetRecordHit.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpMine.h"
#include "game/pawn/work/uPawn.h"

bool sNoxNetwork::sendActionRequest(const uPawn* pawn, u32 netFlags) {
  if (!isSessionUp() || isCoopEnded() || (netFlags & uPawn::kNetFlagLocal)) return false;
  cNetRecordPawnAction record;
  if (!record.mTarget.setFrom(pawn) || !cNetRecordPawnTarget::isDrivenLocally(pawn)) return false;
  record.mMember = mOwnMember;
  record.mAction = pawn->mActionNo;
  record.mFlags = u16(netFlags);
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPawnAction::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof(bytes));
  return n != 0 && sendRecord(bytes, n);
}

bool sNoxNetwork::sendHitSync(const uPawn* pawn) {
  if (!isSessionUp() || isCoopEnded()) return false;
  cNetRecordPawnHit record;
  if (!record.mTarget.setFrom(pawn)) return false;
  const uPawn::HitNetRecord& hit = pawn->mHitSend;
  record.mMember = mOwnMember;
  record.mDmgVec = hit.mDmgVec;
  record.mDmgPoint = hit.mDmgPoint;
  record.mNodeNo = hit.mNodeNo;
  record.mHitIdHigh = hit.mHitIdHigh;
  record.mHitIdLow = hit.mHitIdLow;
  record.mUnique = hit.mUnique;
  record.mCriticalRatio = hit.mCriticalRatio;
  record.mAttacker = cNetRecordPawnTarget::netIdOf(hit.mpAttacker.get());
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordPawnHit::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof(bytes));
  return n != 0 && sendRecord(bytes, n);
}

bool sNoxNetwork::takePawnRecord(const Record& record) {
  if (record.mType == cNetRecordPawnAction::kType) {
    cNetRecordPawnAction action;
    return action.validate(record.mBytes, record.mSize, record.mChannel) && action.apply();
  }
  cNetRecordPawnHit hit;
  return hit.validate(record.mBytes, record.mSize, record.mChannel) && hit.apply();
}

// ---- Hit reports

namespace {
// The manager entry of a shared unit is this machine's.
bool ownsEntry(const uPawn* pawn) {
  sWork* manager = nullptr;
  auto* p = const_cast<uPawn*>(pawn);
  if (p->isKindOf(&uEnemy::DTI)) manager = sEnemy::get();
  else if (p->isKindOf(&uObjModel::DTI)) manager = sObjModel::get();
  else if (p->isKindOf(&uItem::DTI)) manager = sItem::get();
  return manager && manager->isLocalOwner(p->castTo<uNoxModel>());
}

cNetRecordHitFields hitFieldsOf(const uPawn* pawn) {
  const uPawn::HitNetRecord& hit = pawn->mHitSend;
  cNetRecordHitFields out;
  out.mDmgVec = hit.mDmgVec;
  out.mDmgPoint = hit.mDmgPoint;
  out.mNodeNo = hit.mNodeNo;
  out.mHitIdHigh = hit.mHitIdHigh;
  out.mHitIdLow = hit.mHitIdLow;
  out.mUnique = hit.mUnique;
  out.mCriticalRatio = hit.mCriticalRatio;
  const uPawn* attacker = hit.mpAttacker.get();
  u16 id = sNoxNetwork::makeNetId(attacker);
  // An attacker without an id of its own is named by its parent link.
  if (!id && attacker) id = sNoxNetwork::makeNetId(const_cast<uPawn*>(attacker)->getParentWork());
  out.mAttacker = id;
  return out;
}
}  // namespace

bool sNoxNetwork::isLocalHitSource(const cUnit* unit, bool targetLocal) {
  uPawn* pawn = unit ? const_cast<cUnit*>(unit)->castTo<uPawn>() : nullptr;
  const DmgInfo* record = pawn ? pawn->mHit.getDmgInfo() : nullptr;
  if (!record || !record->Flag) return false;
  cUnit* attacker = record->mpAttacker.get();
  if (!attacker || (attacker->getState() != cUnit::kStateInit && attacker->getState() != cUnit::kStateActive) ||
      attacker->isKindOf(&uWpMine::DTI))
    return targetLocal;
  if (attacker->isKindOf(&uObjModel::DTI) || attacker->isKindOf(&uEnemy::DTI))
    return targetLocal && ownsEntry(attacker->castTo<uPawn>());
  if (uWeapon* weapon = attacker->castTo<uWeapon>()) {
    // A weapon speaks for whoever holds it.
    cUnit* root = weapon->getRootWork();
    if (!root || (!root->isKindOf(&uPlayer::DTI) && !root->isKindOf(&uEnemy::DTI))) return targetLocal;
    if (root->isKindOf(&uEnemy::DTI)) return targetLocal && ownsEntry(root->castTo<uPawn>());
    attacker = root;
  }
  if (const uPlayer* player = attacker->castTo<uPlayer>())
    return player->mControlKind == uPlayer::kControlPad || player->mControlKind == uPlayer::kControlComputer;
  return false;
}

void sNoxNetwork::sendHit(uPawn* unit, u32 argument) {
  if (!unit) return;
  (void)argument;  // the report carries none; its callers pass 0
  if (!unit->castTo<uPlayer>() && unit->mWorkId != 0) {
    if (unit->isKindOf(&uEnemy::DTI)) {
      // The owner applies its own hits; everyone else reports to it.
      if (!ownsEntry(unit)) {
        cNetRecordEnemyHit record;
        record.mMember = mOwnMember;
        record.mWorkId = unit->mWorkId;
        record.mHit = hitFieldsOf(unit);
        record.mRandom = unit->mActRandom;
        u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyHit::kPayloadBytes];
        if (const size_t n = record.write(bytes, sizeof bytes)) sendRecord(bytes, n);
      }
    } else if ((unit->isKindOf(&uObjModel::DTI) || unit->isKindOf(&uItem::DTI)) &&
               isLocalHitSource(unit, ownsEntry(unit))) {
      cNetRecordHitReport record;
      record.mMember = mOwnMember;
      record.mUnitId = makeNetId(unit);
      record.mPos = unit->mPos;
      record.mYaw = unit->getAngleY();
      record.mHit = hitFieldsOf(unit);
      u8 bytes[cNetRecord::kHeaderBytes + cNetRecordHitReport::kPayloadBytes];
      if (const size_t n = record.write(bytes, sizeof bytes)) sendRecord(bytes, n);
    }
  }
  // mPendingHit is left alone: here it is the unit's own attack serial,
  // which the hit count still reads, not a mark of a hit taken.
}

bool sNoxNetwork::takeHitReport(const Record& record) {
  if (record.mChannel == cNetRecord::kChannelEnemy) {
    cNetRecordEnemyHit hit;
    return hit.validate(record.mBytes, record.mSize) && hit.apply();
  }
  cNetRecordHitReport report;
  return report.validate(record.mBytes, record.mSize) && report.apply();
}
