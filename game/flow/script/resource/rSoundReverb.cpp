// Reverb presets: the record defaults and the file reader.
#include "game/flow/script/resource/rSoundReverb.h"

#include <bit>
#include <cstring>

#include "game/flow/script/resource/cGameResource.h"

ZE_DTI_DEFINE(rSoundReverb, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundReverb::cSoundReverbData, ZeObject, 0, 0)

namespace {
ZeObject* makeReverb(const u8* bytes) {
  auto* record = new rSoundReverb::cSoundReverbData;
  std::memcpy(record->mSetting, bytes, rSoundReverb::cSoundReverbData::kSize);
  return record;
}

constexpr u32 reverbBits(f32 value) { return std::bit_cast<u32>(value); }
}  // namespace

// Kind and unit, the parameters, the wet level, the last word.
// clang-format off
rSoundReverb::cSoundReverbData::cSoundReverbData()
    : mSetting{0, 0,
               reverbBits(0.03f), reverbBits(0.01f), reverbBits(1.0f), reverbBits(30.0f), reverbBits(0.99f),
               reverbBits(0.5f), reverbBits(0.6f), 5, 0, reverbBits(1.0f),
               reverbBits(1.0f),
               0} {}
// clang-format on

rSoundReverb::rSoundReverb() {
  mAttr = kAttr;
  mHeader.mMagic = kMagic;
  mRecords.mAutoDelete = true;
}

bool rSoundReverb::load(ZeStream* stream) {
  return soundpreset::readImage(stream, kMagic, cSoundReverbData::kSize, mHeader, mRecords, makeReverb);
}

rSoundReverb::cSoundReverbData* rSoundReverb::getData(u32 n) const {
  return cGameResource::recordAt<cSoundReverbData>(mRecords, n);
}
