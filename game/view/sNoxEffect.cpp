// The game's effect system: effect keys and the physics effect requests.
#include "game/view/sNoxEffect.h"

#include "core/unit/cUnit.h"

ZE_DTI_DEFINE(sNoxEffect, sEffect, 0, 0)

sNoxEffect* sNoxEffect::spInstance = nullptr;

// The object's class id is split across three words: id 0x12345678 with number 5 gives 0x12, 0x34,
// 0x5678, 5. A null object leaves those three at zero and keeps the number.
void sNoxEffect::EffectKey::set(const cUnit* object, s32 number) {
  mWord[0] = mWord[1] = mWord[2] = 0;
  mWord[3] = u32(number);
  if (!object) return;
  const u32 id = object->getDTI()->getId();
  mWord[0] = id >> 24;
  mWord[1] = (id >> 16) & 0xFF;
  mWord[2] = id & 0xFFFF;
}

sNoxEffect::sNoxEffect() { spInstance = this; }

sNoxEffect::~sNoxEffect() {
  // An older instance destroyed after a newer one was made must not clear the newer one's pointer.
  if (spInstance == this) spInstance = nullptr;
}

// Takes no lock itself, so callers hold it until the returned record is filled; null means the
// list is full.
sNoxEffect::Record* sNoxEffect::nextRecord() {
  if (mRecordNum == kRecordMax) {
    ++mDropped;  // the list is full: counted, never written past
    return nullptr;
  }
  // Resets the slot, so fields a kind doesn't set hold defaults, not an earlier record's values.
  mRecords[mRecordNum] = Record();
  return &mRecords[mRecordNum++];
}

s32 sNoxEffect::spawnById(const EffectKey& key, const ZeVector3& position, const ZeVector3& angles, u32 flags,
                          const SpawnBlock& block) {
  Lock guard = lock();
  // Masking off the sign bit keeps handles non-negative. One is used up even when the list is full
  // and nothing is recorded.
  const s32 handle = mNextHandle++ & 0x7FFFFFFF;
  if (Record* record = nextRecord()) {
    record->mKind = kSpawnById;
    record->mKey = key;
    record->mPosition = position;
    record->mVector = angles;
    record->mFlags = flags;
    record->mBlock = block;
  }
  return handle;
}

void sNoxEffect::onHavokContact(cUnit* pawn, u32 attackerKindId, const ZeVector3& point, const ZeVector3& vector,
                                s32 extra) {
  recordOnPawn(kHavokContact, pawn, attackerKindId, point, vector, extra, nullptr);
}

void sNoxEffect::placeHitEffectList(const cResource* list, cUnit* hurt, u32 attackerKindId,
                                    const ZeVector3& position, const ZeVector3& vector) {
  if (list && hurt) recordOnPawn(kHitEffectList, hurt, attackerKindId, position, vector, 0, list);
}

void sNoxEffect::placeDefaultHitEffect(cUnit* hurt, u32 attackerKindId, const ZeVector3& position,
                                       const ZeVector3& vector, s32 hitParamId) {
  // The hit parameter id travels in the record's mExtra, and a null list goes with this kind.
  if (hurt) recordOnPawn(kHitEffectDefault, hurt, attackerKindId, position, vector, hitParamId, nullptr);
}

void sNoxEffect::recordOnPawn(RecordKind kind, cUnit* pawn, u32 attackerKindId, const ZeVector3& position,
                              const ZeVector3& vector, s32 extra, const cResource* list) {
  Lock guard = lock();
  if (Record* record = nextRecord()) {
    record->mKind = kind;
    record->mPosition = position;
    record->mVector = vector;
    record->mUnit = pawn;
    record->mKindId = attackerKindId;
    record->mExtra = extra;
    record->mpList = list;
  }
}
