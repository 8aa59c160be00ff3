// The co-op layer's pawn records: the action request and the hit sync, sent
// by the machine that drives the pawn and applied on the other.
#include "game/net/cNetRecordPawn.h"
#include "game/net/sNoxNetwork.h"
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
