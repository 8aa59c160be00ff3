// The game's physics system: set-up of the layers and the listener, the
// adaptive step, the stop rule, the settle countdown and the two immediate
// queries. The passes are in sNoxHavokPass.cpp.
#include "game/flow/physics/sNoxHavok.h"

#include <cmath>

#include "core/app/sMain.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/physics/cHavokListener.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/work/uPawn.h"

ZE_DTI_DEFINE(sNoxHavok, sHavok, 0, 0)

namespace {

// Layers the game's filter keeps apart: character phantoms and layer 4
// bodies, the game's rays and body-set bodies.
constexpr u32 kLayerBodyNoCharacter = 4, kLayerGameRay = 2, kLayerBodySet = 5;
constexpr u32 kLayerFirst = 1, kLayerLast = 27;
// The layer's reports that the game's own flow makes routine: handles that
// went stale when a pass or a listener removed bodies, and bodies leaving
// the region. The game mutes them while its system lives.
constexpr u32 kMutedReports[2] = {phys::kReportBadHandle, phys::kReportLeftWorld};

sNoxHavok::FrameState readFrameState(void*) {
  sNoxHavok::FrameState state;
  if (sFps* fps = sFps::get()) state.mDeltaSec = fps->mDeltaSec;
  if (sMain* main = sMain::get()) {
    state.mPaused = main->isPaused();
    if (cNoxMainState* nox = cNoxMainState::get()) state.mStatusFlag = nox->mStatusFlag;
  }
  if (sInfoMan* info = sInfoMan::get()) state.mStageNo = info->getLiveGameInfo().mProgress.mStage;
  return state;
}

}  // namespace

sNoxHavok::sNoxHavok() = default;

sNoxHavok::~sNoxHavok() { shutdown(); }

sNoxHavok* sNoxHavok::get() { return sHavok::get() ? sHavok::get()->castTo<sNoxHavok>() : nullptr; }

sNoxHavok::FrameState sNoxHavok::getFrameState() const {
  return mpFrameSource ? mpFrameSource(mpFrameUser) : readFrameState(nullptr);
}

void sNoxHavok::init() {
  sHavok::init();
  if (!mpListener) mpListener = new cHavokListener(this);
  mpContactListener = mpListener;
  mSettleTimer = 0.0f;
  phys::World* world = getWorld();
  world->lock();
  phys::LayerFilter filter;
  for (u32 a = kLayerFirst; a <= kLayerLast; ++a)
    for (u32 b = kLayerFirst; b <= kLayerLast; ++b) filter.enablePair(a, b, true);
  filter.enablePair(kLayerCharacter, kLayerBodyNoCharacter, false);
  filter.enablePair(kLayerGameRay, kLayerBodySet, false);
  world->setFilter(filter);
  world->unlock();
  if (!mReportsMuted) {
    for (u32 i = 0; i < 2; ++i) {
      mMutedBefore[i] = phys::isReportMuted(kMutedReports[i]);
      phys::muteReport(kMutedReports[i], true);
    }
    mReportsMuted = true;
  }
}

void sNoxHavok::shutdown() {
  // The cached spheres go before the kit memory is handed back (queued
  // entries drop their own references when the base empties the queues).
  for (phys::Shape*& sphere : mpSpheres) {
    phys::release(sphere);
    sphere = nullptr;
  }
  sHavok::shutdown();
  mpContactListener = nullptr;
  delete mpListener;
  mpListener = nullptr;
  if (mReportsMuted) {
    for (u32 i = 0; i < 2; ++i) phys::muteReport(kMutedReports[i], mMutedBefore[i]);
    mReportsMuted = false;
  }
}

bool sNoxHavok::isStepStopped() {
  const FrameState state = getFrameState();
  return (state.mStatusFlag & kStatusStepStop) != 0 || state.mPaused;
}

void sNoxHavok::setTimeStep(f32 step) {
  mWindowTime = 0.0f;
  mWindowFrames = 1;
  mAverageFrame = step;
  setStep(step);
}

void sNoxHavok::updateStep(f32 dt) {
  const u32 n = ++mWindowFrames;
  const f32 cur = getTimeStep();
  mWindowTime += dt;
  mAverageFrame = (f32(n - 1) * mAverageFrame + dt) / f32(n);
  f32 m;
  if (mWindowTime >= mWindowLength) {
    mWindowFrames = 1;
    mWindowTime = 0.0f;
    m = mAverageFrame;
  } else {
    m = getTimeStep();
  }
  if (m > 0.0f) {
    if (cur <= 0.0f) {
      m = cur;
    } else {
      const f32 r = m / cur;
      if (r >= 4.0f)
        m = 2.0f * cur;
      else if (r <= 0.25f)
        m = 0.5f * cur;
    }
  }
  if (std::fabs(m - cur) >= mMaxStepChange) m = m > cur ? cur + mMaxStepChange : cur - mMaxStepChange;
  if (m <= mMinStep) m = mMinStep;
  if (m >= mMaxStep) m = mMaxStep;
  setStep(m);
}

void sNoxHavok::move() {
  const FrameState state = getFrameState();
  if (!state.mPaused) updateStep(state.mDeltaSec);
  sHavok::move();
  mSettleTimer -= state.mDeltaSec;
  if (mSettleTimer <= 0.0f) mSettleTimer = 0.0f;
}

void sNoxHavok::checkSphereOverlap(const ZeVector3& centre, f32 radius, cUnit* owner) {
  phys::Shape* sphere = nullptr;
  {
    Lock guard = lock();
    for (u32 i = 0; i < kSphereCache && !sphere; ++i)
      if (mpSpheres[i] && mSphereRadius[i] == radius) sphere = mpSpheres[i];
    if (!sphere) {
      sphere = phys::createSphere(radius * 0.01f);
      if (!sphere) return;  // a bad radius (reported by the layer)
      const u32 slot = mNextSphere++ % kSphereCache;
      phys::release(mpSpheres[slot]);  // queued entries hold their own references
      mpSpheres[slot] = sphere;
      mSphereRadius[slot] = radius;
    }
    // The entry takes its own reference before the lock ends.
    entryQuery(newQueryEntry(sphere, centre, ZeQuaternion{0, 0, 0, 1}, owner));
  }
}

uPawn* sNoxHavok::rayCastUnit(const ZeVector3& from, const ZeVector3& to, f32, ZeVector3* hit) {
  phys::World* world = getWorld();
  if (!world) return nullptr;
  world->lock();
  const phys::Vec3 a{from.x * 0.01f, from.y * 0.01f, from.z * 0.01f};
  const phys::Vec3 b{to.x * 0.01f, to.y * 0.01f, to.z * 0.01f};
  world->castRay(a, b, kGameRayFilterInfo, mUnitHits);
  uPawn* found = nullptr;
  // Hits come nearest first, so the pawn answered is the nearest one.
  for (u32 i = 0; i < mUnitHits.size() && !found; ++i) {
    cUnit* owner = cHavok::getBodyOwner(mUnitHits[i].mBody);
    found = owner ? owner->castTo<uPawn>() : nullptr;
    if (found && hit) {
      const f32 t = mUnitHits[i].mFraction;
      *hit = ZeVector3((a.x + (b.x - a.x) * t) * 100.0f, (a.y + (b.y - a.y) * t) * 100.0f,
                       (a.z + (b.z - a.z) * t) * 100.0f);
    }
  }
  mUnitHits.clear();
  world->unlock();
  return found;
}
