// A unit with one hand-made group for the emission, move-data and birth
// tests: a pool, a generator block, a motion record and a move-type record,
// all zero until a case writes them.
#pragma once

#include <cstring>
#include <vector>

#include "effect/particle/EffectRandTable.h"
#include "effect/particle/uEffectVFR.h"

namespace effecttest {

// The float and the word the unit's next draw reads after `counter`.
inline f32 unitAfter(u32 counter) { return EffectRandTable::kUnits[(counter + 1) & EffectRandTable::kMask]; }
inline u32 wordAfter(u32 counter) { return EffectRandTable::kWords[(counter + 1) & EffectRandTable::kMask]; }

template <class T>
void putAt(std::vector<u8>& bytes, u32 offset, T v) {
  std::memcpy(bytes.data() + offset, &v, sizeof(T));
}
template <class T>
T getAt(const u8* bytes, u32 offset) {
  T v;
  std::memcpy(&v, bytes + offset, sizeof(T));
  return v;
}

struct BirthRig {
  static constexpr u32 kRecordSize = 352, kEnvelopeAt = 176, kMotionAt = 192, kDirectionAt = 320;
  uEffectVFR mUnit;
  uEffectVFR::Group mGroup;
  std::vector<u8> mGenerator = std::vector<u8>(uEffectVFR::GeneratorField::kSize, 0);
  std::vector<u8> mMotion = std::vector<u8>(512, 0);
  std::vector<u8> mMoveRecord = std::vector<u8>(1024, 0);
  std::vector<u8> mPool;

  explicit BirthRig(u32 capacity = 4) {
    mPool.assign(size_t(capacity) * kRecordSize, 0);
    uEffectVFR::initGroup(mGroup, mPool.data(), kRecordSize, capacity);
    mGroup.mpGenerator = mGenerator.data();
    mGroup.mGeneratorRoom = u32(mGenerator.size());
    mGroup.mpMotionBlock = mMotion.data();
    mGroup.mMotionRoom = u32(mMotion.size());
    mGroup.mBlockOffset[3] = kMotionAt;
    mUnit.mpDrawCounter = &mGroup.mRandomCounter;
  }
  // The move-type record of a particle type.
  void useMoveRecord(u32 type) {
    mGroup.mpParticleBlock = mMoveRecord.data();
    mGroup.mParticleRoom = u32(mMoveRecord.size());
    mGroup.mParticleType = u8(type);
  }
  uEffectVFR::ParticleHeader* take() { return uEffectVFR::takeParticle(mGroup); }
  u8* bytes(uEffectVFR::ParticleHeader* p) { return reinterpret_cast<u8*>(p); }
  u8* motion(uEffectVFR::ParticleHeader* p) { return bytes(p) + kMotionAt; }
  ZeVector3 key(uEffectVFR::ParticleHeader* p, u32 k) { return static_cast<uEffectVFR::ParticleRecord*>(p)->mPos[k]; }
  template <class T>
  T& as(uEffectVFR::ParticleHeader* p) {
    return *static_cast<T*>(static_cast<uEffectVFR::ParticleRecord*>(p));
  }
  u32 liveNum() const {
    u32 n = 0;
    for (auto* p = mGroup.mpLiveHead; p; p = p->mpNext) ++n;
    return n;
  }
};

}  // namespace effecttest
