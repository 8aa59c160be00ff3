// The GPU particle system: the particle pool the effects draw from. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"

// One element's share of the GPU particle pool.
struct GpuParticleBatch {
  u32 mFlags = 1;  // 1: free
  u32 mCapacity = 0;
};

class sGpuParticle : public cSystem {
  ZE_DTI_DECLARE(sGpuParticle)
public:
  sGpuParticle();
  ~sGpuParticle() override;
  static sGpuParticle* get() { return spInstance; }
  void beginFrame();
  void endFrame();
  // The particle buffer: count particles of stride bytes each.
  void makeParticleBuffer(u32 count, u32 stride) {
    mParticleNum = count;
    mParticleStride = stride;
  }
  // A batch for `capacity` particles, or null when none is free. The
  // batches are a fixed set of records until the pool itself is built.
  GpuParticleBatch* createBatch(u32 capacity);
  static constexpr u32 kBatchNum = 64;
  GpuParticleBatch mBatches[kBatchNum];
  u32 mParticleNum = 0;
  u32 mParticleStride = 0;

private:
  static sGpuParticle* spInstance;
};
