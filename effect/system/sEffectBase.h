// Base of the two effect systems: the effect frame-rate override, the event
// random generator and its seed, the global force the wind can drive, a
// frame counter, the per-view scratch slices, the particles' two hit-query
// records, the particle occlusion switch and the "EffectVolume" setting.
#pragma once

#include "core/math/ZeRandom.h"
#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "effect/system/cWind.h"
#include "geometry/collision/sCollisionQuery.h"

class sEffectBase : public cSystem {
  ZE_DTI_DECLARE(sEffectBase)
public:
  static constexpr u32 kEffectMoveLine = 8;
  static constexpr u32 kPostProMoveLine = 30;
  static constexpr u32 kViewRecordNum = 8;
  // A thread without a job-thread number (-1) gets a slice of its own past
  // the eight view slices, so it never shares one with job thread 0.
  static constexpr s32 kNoThreadRecord = -1;
  static constexpr u32 kDefaultTempBuffSize = 0x8000;
  static constexpr u32 kViewBufferAlign = 32;
  static constexpr f32 kDefaultFps = 60.0f;
  static constexpr f32 kTinyLength = 1.1920929e-7f;
  // Effect quantity: "LOW", "MEDIUM", "HIGH".
  enum EffectVolume : s32 { kVolumeLow, kVolumeMedium, kVolumeHigh };

  sEffectBase();
  ~sEffectBase() override;
  void registerProperties(ZePropertyList* list) override;       // slot 3
  void cleanup() override;                                      // slot 5
  void move() override;                                         // slot 6
  virtual void moveExtra() {}                                   // slot 8: the frame's pre-move step
  virtual ZeRandom* getRandom();                                // slot 9: the engine's generator
  virtual ZeRandom* getEventRandom() { return &mEventRandom; }  // slot 10
  // Slots 11-15: the move lines of the units effects create, by slot.
  virtual u32 getUnitMoveLine(u32 slot) const { return slot == 11 ? kEffectMoveLine : kPostProMoveLine; }

  // Systems live in the "System" heap.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  u32 getEventRandomSeed() { return mEventRandomSeed; }
  // Stores the seed and reseeds the engine generator (every ZeRandom draws
  // from its one state, so the whole sequence restarts).
  void setEventRandomSeed(u32 seed);
  u32 getFrameCount() const { return mFrameCount; }

  // Frees the old slices and makes new ones of n bytes each from "System"
  // (none for 0 or when the heap refuses).
  void setViewBufferSize(u32 n);
  u32 getTempBuffSize() const { return mTempBuffSize; }
  // Slice `index` (0-7, or kNoThreadRecord) when it holds `size` bytes; else null.
  void* getViewRecord(s32 index, u32 size);

  // The force: the vector, its length and its direction kept in step.
  const ZeVector3* getForceVec(ZeVector3*) { return &mForceVec; }
  const ZeVector3* getForceDir(ZeVector3*) { return &mForceDir; }
  f32 getForcePower() { return mForcePower; }
  // Power = |v|; the direction follows unless v is too short to have one.
  void setForceVec(const ZeVector3& v);
  // The direction as given (not normalised); the vector scales with it.
  void setForceDir(const ZeVector3& d);
  void setForcePower(f32 p);
  // The move's wind steps without its frame count: with `mWindMove` on and
  // the main system not paused (or a "Skip" pending), the wind advances one
  // time step and becomes the force.
  void stepWind();

  bool getOcclusionParticleTrans() { return mOcclusionParticleTrans; }
  void setOcclusionParticleTrans(bool on) { mOcclusionParticleTrans = on; }
  s32 getEffectVolume() { return mEffectVolume; }
  void setEffectVolume(s32 v) { mEffectVolume = v; }

  f32 mEffectFps = kDefaultFps;
  bool mEffectFpsEnable = false;
  ZeVector3 mForceVec{0, 0, 0};
  ZeVector3 mForceDir{0, 0, 1};
  f32 mForcePower = 0.0f;
  // The particle hit test copies these as its query filters.
  sCollision::QueryInfo mHitQuery[2];
  bool mOcclusionParticleTrans = true;
  s32 mEffectVolume = kVolumeHigh;  // the "EffectVolume" item's field
  bool mWindMove = false;
  bool mWindDeltaTimeActive = false;
  f32 mWindDeltaTime = 1.0f;
  cWind mWind;

private:
  ZeRandom mEventRandom;  // its construction seeds the shared state with 4357
  u32 mEventRandomSeed = 0;
  u32 mFrameCount = 0;
  u8* mpViewBuffer = nullptr;
  u32 mTempBuffSize = 0;
};
