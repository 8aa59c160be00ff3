// The effect unit's late hooks as this class answers them: the follow step
// of a type-16 group, the group sound's start on the sound system's request
// queue, and the derived class's bytes after a particle's move data. The
// other late hooks (the type-16 step, draws, part and scratch sizes, the
// sound's stop) do nothing here; the game's effect units replace them.
#include <cstring>

#include "core/unit/cUnit.h"
#include "effect/particle/uEffectVFR.h"
#include "sound/sSoundN.h"

static_assert(sizeof(std::uintptr_t) == 8, "a group sound owner packs the handle slot, serial and group");

void uEffectVFR::followGroupParticles(Group& group) {
  for (ParticleHeader* p = group.mpLiveHead; p; p = p->mpNext)
    followParticle(group, nullptr, *static_cast<ParticleRecord*>(p));
}

std::uintptr_t uEffectVFR::getGroupSoundOwner(const Group& group) const {
  // The slot is unique among living units, the serial tells a slot's later
  // units apart, and the index names the group.
  return (std::uintptr_t(1) << 63) | (std::uintptr_t(mUnitSerial & 0x1FFFFFFu) << 38) |
         (std::uintptr_t(getHandleSlot() & 0x3FFFFFu) << 16) | group.mIndex;
}

bool uEffectVFR::isGroupSoundAtPlace(const Group& group) {
  return group.mpGenerator && group.mGeneratorRoom > kSoundFlags && (group.mpGenerator[kSoundFlags] & 1);
}

ZeVector3 uEffectVFR::getGroupSoundPlace(const Group& group) {
  if (!group.mpGenerator) return group.mEmitterPos;
  const ZeMatrix& m = group.mMatrix;
  return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
}

void uEffectVFR::playGroupSound(Group& group, cResource* request, u32 number) {
  sSoundN* sound = sSoundN::get();
  if (!sound || !request) return;
  const std::uintptr_t owner = getGroupSoundOwner(group);
  // The queue drops a start it has no room for.
  if (isGroupSoundAtPlace(group)) {
    const ZeVector3 p = getGroupSoundPlace(group);
    const f32 at[4] = {p.x, p.y, p.z, 0.0f};
    sound->postPlayAt(request, s32(number), owner, at);
  } else {
    sound->postRequest(request, s32(number), owner, this, s32(group.mIndex));
  }
}

u8* uEffectVFR::getParticleUserArea(const Group& group, u8* moveData) const {
  if (!moveData || getParticleDataSize() == 0) return nullptr;
  return moveData + (group.mpMotionBlock ? getMotionBlockSize(group.mMotionKind) : 0);
}
