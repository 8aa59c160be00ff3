// The effect system base: its settings, cleanup and the wind step of its move.
#include "effect/system/sEffectBase.h"

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE_NOINSTANCE(sEffectBase, cSystem, 0, 0)

sEffectBase::sEffectBase() = default;

ZeRandom* sEffectBase::getRandom() { return ZeRandom::global(); }

sEffectBase::~sEffectBase() = default;

void sEffectBase::setEventRandomSeed(u32 seed) {
  mEventRandomSeed = seed;
  ZeRandom::seed(seed);
}

void sEffectBase::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "System Parameter");
  list->addMember(this, "mEffectFps", ZeProperty::kF32, &mEffectFps);
  list->addMember(this, "mEffectFpsEnable", ZeProperty::kBool, &mEffectFpsEnable);
  list->addAccessor<&sEffectBase::getEventRandomSeed, &sEffectBase::setEventRandomSeed>(this, "EventRandomSeed",
                                                                                        ZeProperty::kU32);
  list->addMember(this, "mOcclusionParticleTrans", ZeProperty::kBool, &mOcclusionParticleTrans);
  list->addMember(this, "mTempBuffSize", ZeProperty::kU32, &mTempBuffSize);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Force Parameter");
  list->addMember(this, "mForceVec", ZeProperty::kVector3, &mForceVec);
  list->addMember(this, "mForceDir", ZeProperty::kVector3, &mForceDir);
  list->addMember(this, "mForcePower", ZeProperty::kF32, &mForcePower);
  list->addMember(this, "mWindMove", ZeProperty::kBool, &mWindMove);
  list->addMember(this, "mWindDeltaTimeActive", ZeProperty::kBool, &mWindDeltaTimeActive);
  list->addMember(this, "mWindDeltaTime", ZeProperty::kF32, &mWindDeltaTime);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mWind", ZeProperty::kClass, &mWind);
}

void sEffectBase::cleanup() {
  mOcclusionParticleTrans = true;
  mForceVec = ZeVector3(0, 0, 0);
  mForceDir = ZeVector3(0, 0, 1);
  mForcePower = 0.0f;
  mFrameCount = 0;
}

void sEffectBase::move() {
  ++mFrameCount;
  const sMain* main = sMain::get();
  if (!mWindMove || (main && main->isPaused())) return;
  const f32 dt = mWindDeltaTimeActive ? mWindDeltaTime : (main ? main->mDeltaTime : 1.0f);
  mWind.advance(dt);
  mForceVec = mWind.getForce();
}

void* sEffectBase::getViewRecord(u32 n, u32 size) {
  if (n >= kViewRecordNum || size == 0 || size > mTempBuffSize) return nullptr;
  if (mViewRecords.size() != size_t(kViewRecordNum) * mTempBuffSize)
    mViewRecords.assign(size_t(kViewRecordNum) * mTempBuffSize, 0);
  return &mViewRecords[size_t(n) * mTempBuffSize];
}
