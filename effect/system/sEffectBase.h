// Base of the effect systems: the effect frame rate, the event random seed,
// the particle occlusion switch and the force that the wind gives every
// effect. The wind here gives no force until the effect units bring theirs.
#pragma once

#include <vector>

#include "core/math/ZeRandom.h"
#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"

class sEffectBase : public cSystem {
  ZE_DTI_DECLARE(sEffectBase)
public:
  // The wind the force follows.
  class Wind : public ZeObject {
  public:
    virtual void advance(f32 deltaTime) {}
    virtual ZeVector3 getForce() const { return ZeVector3(0, 0, 0); }
  };

  static constexpr u32 kEffectMoveLine = 8;
  static constexpr u32 kPostProMoveLine = 30;

  sEffectBase();
  ~sEffectBase() override;
  void registerProperties(ZePropertyList* list) override;  // slot 3
  void cleanup() override;                                 // slot 5
  void move() override;                                    // slot 6
  virtual void moveExtra() {}                              // slot 8: the frame's pre-move step
  virtual ZeRandom* getRandom();                                    // slot 9: the global generator
  virtual ZeRandom* getEventRandom() { return &mEventRandom; }      // slot 10
  // Slots 11-15: the move lines of the units effects create, by slot.
  virtual u32 getUnitMoveLine(u32 slot) const { return slot == 11 ? kEffectMoveLine : kPostProMoveLine; }

  u32 getEventRandomSeed() { return mEventRandomSeed; }
  // Stores the seed and reseeds the generator.
  void setEventRandomSeed(u32 seed);
  u32 getFrameCount() const { return mFrameCount; }
  // The per-view (or per-thread) scratch record n of "mTempBuffSize" bytes,
  // when that holds `size` bytes; else null. Made on first use.
  static constexpr u32 kViewRecordNum = 8;
  void* getViewRecord(u32 n, u32 size);

  f32 mEffectFps = 60.0f;
  bool mEffectFpsEnable = false;
  bool mOcclusionParticleTrans = true;
  u32 mTempBuffSize = 0;
  ZeVector3 mForceVec = {0, 0, 0};
  ZeVector3 mForceDir = {0, 0, 1};
  f32 mForcePower = 0.0f;
  bool mWindMove = false;
  bool mWindDeltaTimeActive = false;
  f32 mWindDeltaTime = 1.0f;
  Wind mWind;

private:
  ZeRandom mEventRandom;  // its construction seeds the shared state
  u32 mEventRandomSeed = ZeRandom::kDefaultSeed;
  u32 mFrameCount = 0;
  std::vector<u8> mViewRecords;
};
