#include "effect/sGpuParticle.h"

ZE_DTI_DEFINE(sGpuParticle, cSystem, 0, 0)

sGpuParticle* sGpuParticle::spInstance = nullptr;

sGpuParticle::sGpuParticle() { spInstance = this; }

sGpuParticle::~sGpuParticle() {
  if (spInstance == this) spInstance = nullptr;
}
void sGpuParticle::beginFrame() {}
void sGpuParticle::endFrame() {}
