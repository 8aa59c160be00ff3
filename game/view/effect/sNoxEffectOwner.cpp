// The game effect system's owner effects on units (the items' glow among
// them), journaled until the effect units play them.
#include "game/view/effect/sNoxEffect.h"

#include "game/flow/script/resource/rCommonEffect.h"
#include "game/pawn/work/uPawn.h"

// Each request becomes one journal record, filled in while the lock is held, and the spawn calls
// hand their caller a handle at once. Both spawnOnUnit forms meet in journalOnUnit: one names the
// effect by key and leaves the list null, the other passes a list with a default key.
s32 sNoxEffect::spawnOnUnit(u32 group, const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset) {
  return journalOnUnit(group, key, nullptr, unit, joint, offset);
}

s32 sNoxEffect::spawnOnUnit(u32 group, const cResource* list, cUnit* unit, s32 joint, const ZeVector3& offset) {
  return journalOnUnit(group, EffectKey(), list, unit, joint, offset);
}

s32 sNoxEffect::journalOnUnit(u32 group, const EffectKey& key, const cResource* list, cUnit* unit, s32 joint,
                              const ZeVector3& offset, s32 spawned) {
  static constexpr s32 kSpawnExtra[2] = {4, -1};
  Lock guard = lock();
  // A spawned effect's request is noted under its own handle.
  const s32 handle = spawned ? spawned : takeHandle();
  // Without a record the request is dropped, yet the handle is still returned, so a handle alone
  // does not prove that anything was journaled.
  if (Record* r = nextRecord()) {
    r->mKind = kSpawnOnUnit;
    r->mKey = key;
    r->mPosition = offset;
    r->mFlags = group;
    r->mUnit = unit;
    r->mExtra = joint;
    r->mBlock.mWord0 = kSpawnExtra[0];
    r->mBlock.mWord1 = u32(kSpawnExtra[1]);
    r->mKindId = u32(handle);
    r->mpList = list;
  }
  return handle;
}

void sNoxEffect::playHitSurfaceSe(const ZeVector3& point, u32 attr) {
  Lock guard = lock();
  if (Record* r = nextRecord()) {
    r->mKind = kHitSurfaceSe;
    r->mPosition = point;
    r->mFlags = attr;
  }
}

s32 sNoxEffect::spawnByIdAtMatrix(const EffectKey& key, const ZeMatrix& matrix) {
  Lock guard = lock();
  const s32 handle = takeHandle();
  if (Record* r = nextRecord()) {
    r->mKind = kSpawnAtMatrix;
    r->mKey = key;
    // Only the translation row and the z row of the matrix are kept, so a turn about that z axis
    // does not reach the record.
    r->mPosition = ZeVector3(matrix[3][0], matrix[3][1], matrix[3][2]);
    r->mVector = ZeVector3(matrix[2][0], matrix[2][1], matrix[2][2]);
  }
  return handle;
}
