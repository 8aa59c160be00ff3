// The game effect system's owner effects on units (the items' glow among
// them), journaled until the effect units play them.
#include "game/view/sNoxEffect.h"

s32 sNoxEffect::spawnOnUnit(u32 group, const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset) {
  static constexpr s32 kSpawnExtra[2] = {4, -1};
  Lock guard = lock();
  const s32 handle = takeHandle();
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
  }
  return handle;
}
