// Equaliser presets: the record defaults and the file reader.
#include "game/flow/script/resource/rSoundEQ.h"

#include <bit>
#include <cstring>

#include "game/flow/script/resource/cGameResource.h"

// Presets are read as raw fixed-size records: load gives the shared image reader makeEQ as its
// record factory, and getData looks the resulting objects up by index.
ZE_DTI_DEFINE(rSoundEQ, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundEQ::cEQData, ZeObject, 0, 0)

namespace {
// The 68 bytes replace every default word of mSetting, while mName stays "NONE"; the caller must
// supply that many readable bytes.
ZeObject* makeEQ(const u8* bytes) {
  auto* record = new rSoundEQ::cEQData;
  std::memcpy(record->mSetting, bytes, rSoundEQ::cEQData::kSize);
  return record;
}

// Keeps the float's bit pattern in the word array; a numeric conversion would turn 0.7071f into 0.
constexpr u32 eqBits(f32 value) { return std::bit_cast<u32>(value); }
}  // namespace

// One band to a line.
// clang-format off
rSoundEQ::cEQData::cEQData()
    : mSetting{1, 0, 0, 0, 0,
               eqBits(100.0f), eqBits(0.0f), eqBits(0.7071f),
               eqBits(400.0f), eqBits(0.0f), eqBits(0.7071f),
               eqBits(1000.0f), eqBits(0.0f), eqBits(0.7071f),
               eqBits(4000.0f), eqBits(0.0f), eqBits(0.7071f)} {}
// clang-format on

rSoundEQ::rSoundEQ() {
  mAttr = kAttr;
  mHeader.mMagic = kMagic;
  mRecords.mAutoDelete = true;
}

bool rSoundEQ::load(ZeStream* stream) {
  return soundpreset::readImage(stream, kMagic, cEQData::kSize, mHeader, mRecords, makeEQ);
}

rSoundEQ::cEQData* rSoundEQ::getData(u32 n) const { return cGameResource::recordAt<cEQData>(mRecords, n); }
