// The light system's lighting set-up (the form that keeps its calls).
#include "render/light/sLight.h"

ZE_DTI_DEFINE(sLight, cSystem, 0, 0)

sLight* sLight::spInstance = nullptr;

sLight::sLight() { spInstance = this; }

sLight::~sLight() {
  if (spInstance == this) spInstance = nullptr;
}

// Batch jobs call these from several job threads at once: the lock is taken
// while jobs run.
void sLight::setupLighting(cTrans* trans, const f32 point[3], u32 lightMask, u32 fixed, u32 last) {
  Lock guard = lock();
  ++mLighting.mCount;
  mLighting.mpTrans = trans;
  mLighting.mPoint = ZeVector4(point[0], point[1], point[2], 1.0f);
  mLighting.mLightMask = lightMask;
  mLighting.mFixed = fixed;
  mLighting.mLast = last;
}

void sLight::setupLightingAt(cTrans* trans, const ZeVector4& position, u32 lightMask, u32 fixed, u32 last) {
  Lock guard = lock();
  ++mLightingAt.mCount;
  mLightingAt.mpTrans = trans;
  mLightingAt.mPoint = position;
  mLightingAt.mLightMask = lightMask;
  mLightingAt.mFixed = fixed;
  mLightingAt.mLast = last;
}

void sLight::setLightsForSphere(cTrans* trans, const ZeVector4& sphere, u32 groupMask, u32 options,
                                const void* object) {
  Lock guard = lock();
  ++mLightsForSphere.mCount;
  mLightsForSphere.mpTrans = trans;
  mLightsForSphere.mPoint = sphere;
  mLightsForSphere.mLightMask = groupMask;
  mLightsForSphere.mFixed = options;
  mLightsForSphere.mpObject = object;
}

void sLight::setLightsForBox(cTrans* trans, const ZeVector4& boxMin, const ZeVector4& boxMax, u32 groupMask,
                             u32 options, const void* object) {
  Lock guard = lock();
  ++mLightsForBox.mCount;
  mLightsForBox.mpTrans = trans;
  mLightsForBox.mPoint = boxMin;
  mLightsForBox.mPointMax = boxMax;
  mLightsForBox.mLightMask = groupMask;
  mLightsForBox.mFixed = options;
  mLightsForBox.mpObject = object;
}

sLight::Calls sLight::getLightingCalls() {
  Lock guard = lock();
  return mLighting;
}

sLight::Calls sLight::getLightingAtCalls() {
  Lock guard = lock();
  return mLightingAt;
}

sLight::Calls sLight::getLightsForSphereCalls() {
  Lock guard = lock();
  return mLightsForSphere;
}

sLight::Calls sLight::getLightsForBoxCalls() {
  Lock guard = lock();
  return mLightsForBox;
}
