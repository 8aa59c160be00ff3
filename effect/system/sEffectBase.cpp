// The effect system base: its settings, the force and its wind step, and the
// per-view scratch slices.
#include "effect/system/sEffectBase.h"

#include "core/app/sApp.h"
#include "core/app/sMain.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"

// Keeps the settings, the force and the scratch memory that effects share. Each move counts a
// frame and, while the wind is enabled and the application is not paused, steps the wind and
// stores its vector as the force, so a force set by hand lasts only until the next such step. The
// force is held as vector, direction and power, which the setters update together. The scratch
// memory is one block cut into equal slices and handed out by index.
ZE_DTI_DEFINE_NOINSTANCE(sEffectBase, cSystem, 1, 0)

namespace {
constexpr const char* kEffectVolumeKey = "EffectVolume";
constexpr sApp::Choice kEffectVolumeChoices[] = {{"LOW", 0}, {"MEDIUM", 1}, {"HIGH", 2}, {nullptr, 0}};
// The eight view slices and the one of a thread without a job-thread number.
constexpr u32 kSliceNum = sEffectBase::kViewRecordNum + 1;
ZeAllocator* systemHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotSystem); }
}  // namespace

// Being noexcept, a null from the heap makes the new expression skip the constructor and yield
// null.
void* sEffectBase::operator new(size_t size) noexcept { return systemHeap()->alloc(u32(size), 16); }
void sEffectBase::operator delete(void* p) noexcept { systemHeap()->free(p); }

sEffectBase::sEffectBase() {
  setViewBufferSize(kDefaultTempBuffSize);
  if (const sMain* main = sMain::get()) mEffectFps = main->mFps;
  // The setting is one item however many effect systems exist: a second
  // item of the key would be written twice into the settings file, so the
  // system that finds it already there leaves its own field unbound.
  if (sApp* app = sApp::get(); app && app->findItem(kEffectVolumeKey, sApp::kGroupGraphics) < 0)
    app->addChoiceItem(sApp::bindField(this, kEffectVolumeKey, &mEffectVolume), sApp::kGroupGraphics,
                       kEffectVolumeChoices);
}

sEffectBase::~sEffectBase() { setViewBufferSize(0); }

ZeRandom* sEffectBase::getRandom() { return ZeRandom::global(); }

void sEffectBase::setEventRandomSeed(u32 seed) {
  mEventRandomSeed = seed;
  ZeRandom::seed(seed);
}

// Sets the bytes per slice, not the total. The old block is freed before the new one is requested,
// so earlier record pointers die and contents are not carried over.
void sEffectBase::setViewBufferSize(u32 n) {
  systemHeap()->free(mpViewBuffer);
  mpViewBuffer = nullptr;
  mTempBuffSize = n;
  // Keeps n * kSliceNum within 32 bits: with nine slices, the largest n accepted is 477218588.
  if (n == 0 || n > 0xFFFFFFFFu / kSliceNum) {
    mTempBuffSize = 0;
    return;
  }
  mpViewBuffer = static_cast<u8*>(systemHeap()->alloc(n * kSliceNum, kViewBufferAlign));
  // A size of 0 records that there is no buffer, so the size property never shows memory that was
  // not obtained.
  if (!mpViewBuffer) mTempBuffSize = 0;
}

// With slices of n bytes, index 3 answers offset 3n and kNoThreadRecord the slice after the view
// slices, at 8n. Answers null without a buffer, for a size of 0 or above one slice, and for other
// indices.
void* sEffectBase::getViewRecord(s32 index, u32 size) {
  if (!mpViewBuffer || size == 0 || size > mTempBuffSize) return nullptr;
  u32 slice;
  if (index == kNoThreadRecord)
    slice = kViewRecordNum;
  else if (index >= 0 && u32(index) < kViewRecordNum)
    slice = u32(index);
  else
    return nullptr;
  return mpViewBuffer + size_t(slice) * mTempBuffSize;
}

void sEffectBase::setForceVec(const ZeVector3& v) {
  mForceVec = v;
  mForcePower = v.length();
  // A vector of almost no length has no usable direction, so the last one is kept and a later
  // setForcePower() still has something to scale. Example: (0, 3, 4) gives power 5 and direction
  // (0, 0.6, 0.8).
  if (mForcePower >= kTinyLength) mForceDir = v * (1.0f / mForcePower);
}

// Keeps the power and stores d as given, so the vector's length equals the power only when d has
// unit length.
void sEffectBase::setForceDir(const ZeVector3& d) {
  mForceDir = d;
  mForceVec = d * mForcePower;
}

void sEffectBase::setForcePower(f32 p) {
  mForceVec = mForceDir * p;
  mForcePower = p;
}

void sEffectBase::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  cSystem::registerProperties(list);
  list->addMarker(this, P::kGroup, "System Parameter", 6);
  list->addMember(this, "mEffectFps", P::kF32, &mEffectFps);
  list->addMember(this, "mEffectFpsEnable", P::kBool, &mEffectFpsEnable);
  list->addAccessor<&sEffectBase::getEventRandomSeed, &sEffectBase::setEventRandomSeed>(
      this, "EventRandomSeed", P::kU32);
  list->addAccessor<&sEffectBase::getOcclusionParticleTrans, &sEffectBase::setOcclusionParticleTrans>(
      this, "mOcclusionParticleTrans", P::kBool);
  list->addMember(this, "mTempBuffSize", P::kU32, &mTempBuffSize, P::kAttrReadOnly | P::kAttrNotStored);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMarker(this, P::kGroup, "Force Parameter", 6);
  // These go through the setters, so editing one of the three brings the others into step.
  list->addAccessor<&sEffectBase::getForceVec, &sEffectBase::setForceVec>(this, "mForceVec", P::kVector3);
  list->addAccessor<&sEffectBase::getForceDir, &sEffectBase::setForceDir>(this, "mForceDir", P::kVector3);
  list->addAccessor<&sEffectBase::getForcePower, &sEffectBase::setForcePower>(this, "mForcePower", P::kF32);
  list->addMember(this, "mWindMove", P::kBool, &mWindMove);
  list->addMember(this, "mWindDeltaTimeActive", P::kBool, &mWindDeltaTimeActive);
  list->addMember(this, "mWindDeltaTime", P::kF32, &mWindDeltaTime);
  list->addMarker(this, P::kGroupEnd, "", 2);
  list->addMember(this, "mWind", P::kClass, &mWind);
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
  stepWind();
}

void sEffectBase::stepWind() {
  if (!mWindMove) return;
  const sMain* main = sMain::get();
  // Paused, the wind holds unless a single step ("Skip") is pending.
  if (main && main->isPaused()) return;
  // A fixed step, when active, wins over the frame's delta time; without a main object the step is
  // 1.
  const f32 t = mWindDeltaTimeActive ? mWindDeltaTime : (main ? main->mDeltaTime : 1.0f);
  setForceVec(mWind.update(t));
}
