/*
 * Registers the particle system's single instance and hands out batch records from a fixed array;
 * the frame hooks are empty.
 */
#include "effect/sGpuParticle.h"

ZE_DTI_DEFINE(sGpuParticle, cSystem, 0, 0)

sGpuParticle* sGpuParticle::spInstance = nullptr;

sGpuParticle::sGpuParticle() { spInstance = this; }

sGpuParticle::~sGpuParticle() {
  if (spInstance == this) spInstance = nullptr;
}
void sGpuParticle::beginFrame() {}
void sGpuParticle::endFrame() {}

GpuParticleBatch* sGpuParticle::createBatch(u32 capacity) {
  for (GpuParticleBatch& b : mBatches)
    if (b.mFlags == 1) {
      // Clearing the flag claims the record, so later searches pass over it.
      b.mFlags = 0;
      b.mCapacity = capacity;
      return &b;
    }
  return nullptr;
}
