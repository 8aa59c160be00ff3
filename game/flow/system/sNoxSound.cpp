// The game sound system's instance and the requests it plays through the
// engine's queues.
#include "game/flow/system/sNoxSound.h"

#include <cstdint>

#include "sound/sSoundN.h"

ZE_DTI_DEFINE(sNoxSound, cSystem, 0, 0)

sNoxSound* sNoxSound::spInstance = nullptr;

sNoxSound::sNoxSound() { spInstance = this; }

sNoxSound::~sNoxSound() {
  // The check keeps a newer instance registered when an older one is destroyed after it.
  if (spInstance == this) spInstance = nullptr;
}

namespace {
sSoundN::OwnerKey soundOwnerKey(const void* owner) { return reinterpret_cast<std::uintptr_t>(owner); }
}  // namespace

void sNoxSound::playSystemSe(s32 request, const void* target) {
  {
    // The guard covers just the journal fields and ends with the block, so the engine call below
    // runs without this system's lock held.
    Lock guard = lock();
    ++mSystemSeNum;
    mLastSystemSe = request;
    mpLastSystemSeTarget = target;
  }
  sSoundN* engine = sSoundN::get();
  if (cResource* set = mpSystemSe.get(); set && engine) engine->postPlay(set, request, soundOwnerKey(target));
}

void sNoxSound::playAreaSound(s32 request, const void* owner) {
  mAreaReqNo = request;
  mpAreaEmitter = owner;
  sSoundN* engine = sSoundN::get();
  if (cResource* set = mpAreaSound.get(); set && engine) engine->postStart(set, request, soundOwnerKey(owner));
}

void sNoxSound::stopAreaSound(s32 request) {
  // Stopping matches the request number for whichever owner started it. mAreaReqNo and
  // mpAreaEmitter are left alone, so they still name the last start afterwards.
  sSoundN* engine = sSoundN::get();
  if (cResource* set = mpAreaSound.get(); set && engine) engine->postStop(set, request, sSoundN::kAnyOwner, false);
}

s32 sNoxSound::getAreaSoundState(s32 request) const {
  const sSoundN* engine = sSoundN::get();
  const cResource* set = mpAreaSound.get();
  // A missing engine also answers 0, the same as a request with no stream.
  return set && engine ? engine->getRequestState(set, request, sSoundN::kAnyOwner) : 0;
}
