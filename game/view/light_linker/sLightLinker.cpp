// The light linker's frame step: the links' schedules and unit lists, the
// viewports' units, link selection and the shadow step.
#include "game/view/light_linker/sLightLinker.h"

#include <cmath>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/light/uNoxShadow.h"
#include "game/view/effect/uLaserSight.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/env/uEnvMap.h"
#include "render/filter/uBloomFilter.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/filter/uTVNoiseFilter.h"
#include "render/filter/uToneMapControl.h"
#include "render/resource/rModel.h"
#include "resource/rScheduler.h"
#include "render/model/uModel.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/shader/sShader.h"
#include "resource/sResource.h"

// Turns the stage's light links into the picture settings of each view. Every frame that is not
// halted, move runs the links' schedules and then the view units, which mBuildState takes from 0
// (nothing) through 1 (waiting) to 2 (built). Once they are built, each view with a camera gets a
// blend of two links, chosen by where its reference point lies. applyShadows is a separate step
// per view that reads the blend left in mViewFilter. reset empties the slots and returns
// mBuildState to 0, so the next stage builds its units anew.
ZE_DTI_DEFINE(sLightLinker, cSystem, 0, 0)

sLightLinker* sLightLinker::spInstance = nullptr;

namespace {

using P = ZeProperty;

constexpr u32 kBlockerFlag = 1u << 23;
constexpr f32 kEnvFar = 200000.0f;
constexpr u32 kEnvInterval = 60, kEnvIntervalPS3 = 90;
// In ascending order these rank tone map, noise, bloom, image plane and colour correction, which
// is not the order in which buildViews creates them.
constexpr u32 kToneMapPriority = 1, kBloomPriority = 1000, kImagePlanePriority = 10000, kCorrectPriority = 500000,
              kNoisePriority = 32;

bool linkerHalted() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->getStatusFlag() & cNoxMainState::kStatusHalt);
}

// A view unit: on move line 4, not drawn, unkillable, in the given views.
template <class T>
T* linkerViewUnit(u32 views) {
  T* unit = new T;
  if (!unit) return nullptr;
  if (sUnit* units = sUnit::get()) units->addUnit(sLightLinker::kUnitLine, unit);
  unit->setDraw(false);
  unit->setFix(true);
  unit->setTransView(views);
  return unit;
}

template <class T>
void linkerKill(cUnitRef<T>& ref) {
  if (T* unit = ref.get()) {
    // linkerViewUnit fixed the unit against being killed, so the fix has to come off before kill
    // can work.
    unit->setFix(false);
    unit->kill();
  }
  // Emptying the slot makes a second call harmless, which finalize relies on when it kills the
  // view units after reset has already done so.
  ref = nullptr;
}

template <class T>
void linkerDraw(const cUnitRef<T>& ref, bool on) {
  if (T* unit = ref.get()) unit->setDraw(on);
}

// Gives null without a resource system. The reference that comes with the result is the caller's
// to release: releaseEnvCubes does it for the cubes, setShadowModel for the shadow model.
cResource* linkerLoad(const ZeDTI& dti, const char* path) {
  sResource* resources = sResource::get();
  return resources ? resources->getPresentResource(&dti, path) : nullptr;
}

}  // namespace

sLightLinker::sLightLinker() {
  for (ZeVector4& c : mLaserColor) c = ZeVector4(230.0f / 255.0f, 31.0f / 255.0f, 21.0f / 255.0f, 2.0f / 3.0f);
  spInstance = this;
}

sLightLinker::~sLightLinker() {
  finalize();
  setAHEffResource(nullptr);
  // The event filter is not among the units that killViewUnits ends, so it needs its own removal.
  deleteEventColorFilter();
  // A linker constructed later has already put itself in spInstance, and that pointer must survive
  // this one's end.
  if (spInstance == this) spInstance = nullptr;
}

void sLightLinker::registerProperties(ZePropertyList* list) {
  cSystem::registerProperties(list);
  list->addMarker(this, P::kGroup, "Flag");
  list->addMember(this, "mEnableLightLinker", P::kBool, &mEnableLightLinker);
  list->addMember(this, "mEnableFilter", P::kBool, &mEnableFilter);
  list->addMember(this, "mEnableCubeMap", P::kBool, &mEnableCubeMap);
  list->addMember(this, "mEnableEffect", P::kBool, &mEnableEffect);
  list->addMember(this, "mEnableAHEff", P::kBool, &mEnableAHEff);
  list->addMember(this, "mModePS3", P::kBool, &mModePS3);
  list->addMarker(this, P::kGroupEnd, "");
  list->addAccessor<&sLightLinker::getEventModeProperty, &sLightLinker::setEventModeProperty>(this, "mIsEventMode",
                                                                                             P::kBool);
  // Resources go through their setters, so a property write gets the same type check and reference
  // counting as a call from code.
  list->addCustomAccessor<&sLightLinker::getLnkProperty, &sLightLinker::setLinkResource>(this, "mprLnk", "resource");
  list->addCustomAccessor<&sLightLinker::getShadowModel, &sLightLinker::setShadowModel>(this, "mprShadowModel",
                                                                                        "resource");
  list->addAccessor<&sLightLinker::getOmakeFilterMode, &sLightLinker::setOmakeFilterMode>(this, "mOmakeFilterMode",
                                                                                          P::kS32);
  list->addArray(this, "mViewFilter", P::kClass, mViewFilter);
  list->addArray(this, "mLaserColor", P::kVector4, mLaserColor);
  list->addArray(this, "mGhastEyeColor", P::kVector4, mGhastEyeColor);
  list->addArray(this, "mGhastPupilColor", P::kVector4, mGhastPupilColor);
  list->addAccessor<&sLightLinker::getPauseAnimLight, &sLightLinker::setPauseAnimLight>(this, "mPauseAnimLight",
                                                                                        P::kBool);
  list->addAccessor<&sLightLinker::getAnimLightFrame, &sLightLinker::setAnimLightFrame>(this, "mAnimLightFrame",
                                                                                        P::kF32);
  list->addCustomAccessor<&sLightLinker::getAHEffResource, &sLightLinker::setAHEffResource>(this, "mprAHEff",
                                                                                            "resource");
}

// ---- View units

uToneMapControl* sLightLinker::getToneMapControl(u32 i) const { return i < kViewNum ? mpToneMap[i].get() : nullptr; }
// As in the other getters by view, an index past the last view and an empty slot both give null,
// so callers need one test only.
uBloomFilter* sLightLinker::getBloom(u32 i) const { return i < kViewNum ? mpBloom[i].get() : nullptr; }
uEnvMap* sLightLinker::getEnvMap(u32 i) const { return i < kViewNum ? mpEnvMap[i].get() : nullptr; }
uImagePlaneFilter* sLightLinker::getImagePlane(u32 i) const { return i < kViewNum ? mpImagePlane[i].get() : nullptr; }
uColorCorrectFilter* sLightLinker::getColorCorrect(u32 i) const { return i < kViewNum ? mpColorCorrect[i].get() : nullptr; }
uTVNoiseFilter* sLightLinker::getTVNoise(u32 i) const { return i < kViewNum ? mpTVNoise[i].get() : nullptr; }
uModel* sLightLinker::getBlocker(u32 i) const { return i < kViewNum ? mpBlocker[i].get() : nullptr; }
uNoxShadow* sLightLinker::getShadow(u32 i) const { return i < kViewNum ? mpShadow[i].get() : nullptr; }
cUnit* sLightLinker::getCamera(u32 i) const { return i < kViewNum ? mpCameraUnit[i].get() : nullptr; }
uColorCorrectFilter* sLightLinker::getEventColorFilter() const { return mpEventFilter.get(); }

// ---- Resources

void sLightLinker::setLinkResource(cResource* resource) {
  rLightLinker* next = resource ? resource->castTo<rLightLinker>() : nullptr;
  // A resource of another type leaves the current links in place, while a null one goes on and
  // drops them.
  if (resource && !next) return;
  // Setting the held resource again must stop here: the code below would delete its players and
  // release it before adding the new reference.
  if (next == mprLnk) return;
  if (mprLnk) {
    for (u32 n = 0; n < mprLnk->getLightLinkNum(); ++n) {
      LightLink* link = mprLnk->getLightLink(n);
      // The player hangs on the resource's link but was created by updateLinks, so it is deleted
      // here while the link can still be reached. The cleared pointers let updateLinks start
      // afresh if the same resource is set again.
      delete link->mpPlayer;
      link->mpPlayer = nullptr;
      link->mpLinker = nullptr;
    }
    mprLnk->release();
  }
  mprLnk = next;
  if (mprLnk) mprLnk->addRef();
}

void sLightLinker::addLinkResource(cResource* resource) {
  if (!resource || resource == mprLnk) return;
  // The first link resource of a stage wins; replacing it takes a direct setLinkResource or a
  // reset first.
  if (mprLnk) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "sLightLinker: a second \"lnk\" of the stage (%s) is not used\n",
                          resource->getPath());
    return;
  }
  setLinkResource(resource);
}

void sLightLinker::setShadowModel(cResource* model) {
  if (model == mprShadowModel) return;
  if (model) model->addRef();
  if (mprShadowModel) mprShadowModel->release();
  mprShadowModel = model;
}

sLightLinker::uAnimLight* sLightLinker::getAnimLight(u32 n) const {
  const LightLink* link = getLink(n);
  return link ? link->mpAnimLight : nullptr;
}

void sLightLinker::setPauseAnimLight(bool on) {
  mPauseAnimLight = on;
  for (u32 n = 0; n < getLinkNum(); ++n)
    if (uAnimLight* anim = getAnimLight(n)) anim->setPause(on);
}

// The first link with an animated light speaks for all of them, since setAnimLightFrame gives them
// one common frame. The value is also stored, to answer with when no link has such a light.
f32 sLightLinker::getAnimLightFrame() {
  for (u32 n = 0; n < getLinkNum(); ++n)
    if (uAnimLight* anim = getAnimLight(n)) return mAnimLightFrame = anim->getFrameF();
  return mAnimLightFrame;
}

void sLightLinker::setAnimLightFrame(f32 frame) {
  mAnimLightFrame = frame;
  for (u32 n = 0; n < getLinkNum(); ++n)
    if (uAnimLight* anim = getAnimLight(n)) anim->setFrameF(frame);
}

void sLightLinker::releaseEnvCubes() {
  // The loop variable is a reference so that the slot itself becomes null; a repeated call then
  // releases nothing twice.
  for (cResource*& cube : mpEnvCube) {
    if (cube) cube->release();
    cube = nullptr;
  }
}

void sLightLinker::loadEnvCubeTextures() {
  // Both switches follow whether the stage has links, so the link resource must be set before this
  // call. Without it updateViews builds no units and hides those that exist.
  mEnableLightLinker = mEnableFilter = mprLnk != nullptr;
  releaseEnvCubes();
  for (u32 i = 0; i < kViewNum; ++i)
    mpEnvCube[i] = linkerLoad(rRenderTargetTexture::DTI, mModePS3 ? kEnvCubePS3[i] : kEnvCube[i]);
}

// ---- Life

void sLightLinker::killViewUnits() {
  for (u32 i = 0; i < kViewNum; ++i) {
    linkerKill(mpEnvMap[i]);
    linkerKill(mpToneMap[i]);
    linkerKill(mpBloom[i]);
    linkerKill(mpImagePlane[i]);
    linkerKill(mpColorCorrect[i]);
    linkerKill(mpTVNoise[i]);
    linkerKill(mpBlocker[i]);
    linkerKill(mpShadow[i]);
  }
}

void sLightLinker::reset() {
  setLinkResource(nullptr);
  // The stage's area effects go with its links.
  setAHEffResource(nullptr);
  mEnableLightLinker = mEnableFilter = false;
  killViewUnits();
  // From 0, updateViews goes through its waiting frame again and builds a new set of units once
  // the linker is enabled.
  mBuildState = 0;
  for (u32 i = 0; i < kViewNum; ++i) {
    mpCameraUnit[i] = nullptr;
    mpLaserSight[i] = nullptr;
    // mViewFilter is a member and outlives the units, so its image plane texture would otherwise
    // still be set in the next stage.
    mViewFilter[i].mImagePlane.setTexture(nullptr);
  }
  releaseEnvCubes();
}

void sLightLinker::finalize() {
  releaseEnvCubes();
  reset();
  mRunState = 0;
  killViewUnits();
  setLinkResource(nullptr);
  // reset leaves the shadow model alone, so it can serve the next stage; at the end it has to go
  // as well.
  setShadowModel(nullptr);
}

// ---- Frame step

void sLightLinker::move() {
  // Dead cameras and laser sights are dropped before anything else, in halted frames too, so that
  // later readers of these slots don't meet them.
  for (u32 i = 0; i < kViewNum; ++i) {
    if (cUnit* camera = mpCameraUnit[i].get(); camera && !camera->isAlive()) mpCameraUnit[i] = nullptr;
    if (cUnit* laser = mpLaserSight[i].get(); laser && !laser->isAlive()) mpLaserSight[i] = nullptr;
  }
  mRunState = 1;
  // The halt counts only while the linker is enabled; a disabled linker still runs the steps
  // below.
  const bool halt = mEnableLightLinker && linkerHalted();
  // This has to come before the return: it stops the tone map controls in a halted frame and
  // starts them again in the first frame after it.
  for (u32 i = 0; i < kViewNum; ++i)
    if (uToneMapControl* control = mpToneMap[i].get()) control->setMove(!halt);
  if (halt) return;
  // The links go first, so that the views are blended from settings the schedules have written
  // this frame.
  updateLinks();
  updateViews();
  updateEffectScene();
  updateAreaEffects();
}

void sLightLinker::updateLinks() {
  for (u32 n = 0; n < getLinkNum(); ++n) {
    LightLink* link = getLink(n);
    // Players are made on demand, in the first update after a link resource is set, and are
    // deleted again by setLinkResource.
    if (!link->mpPlayer) {
      link->mpPlayer = new uScheduler;
      if (!link->mpPlayer) continue;
      link->mpPlayer->setScheduler(static_cast<rScheduler*>(link->getSdl()));
    }
    // The linker's own mFrame drives the schedule, so the link shows whatever frame the linker
    // asks for. Without a linker an existing schedule is held at frame 0.
    if (link->mpLinker)
      link->mpPlayer->setFrameF(link->mpLinker->mFrame);
    else if (link->mpPlayer->getScheduler())
      link->mpPlayer->setFrameF(0.0f);
    link->mpPlayer->applyFrame(true);
    // Comes after applyFrame, so the list reflects the units as the schedule left them.
    link->collectUnits();
  }
}

void sLightLinker::buildViews() {
  for (u32 i = 0; i < kViewNum; ++i) {
    // One bit per view, so the units made in this pass belong to that view alone: view 0 gives 1,
    // view 1 gives 2.
    const u32 views = 1u << i;
    if (uEnvMap* env = linkerViewUnit<uEnvMap>(views)) {
      env->mFirstFill = true;
      env->mFar = kEnvFar;
      env->mMSAA = 0;
      env->setTimeSharedRendering(true);
      // The cubes come from loadEnvCubeTextures, which has to run before the units are built; a
      // slot it has not filled passes null here.
      env->setCubeMap(static_cast<rRenderTargetTexture*>(mpEnvCube[i]));
      env->setUpdateInterval(mModePS3 ? kEnvIntervalPS3 : kEnvInterval);
      mpEnvMap[i] = env;
    }
    if (uToneMapControl* control = linkerViewUnit<uToneMapControl>(views)) {
      control->mPriority = kToneMapPriority;
      mpToneMap[i] = control;
    }
    if (uBloomFilter* bloom = linkerViewUnit<uBloomFilter>(views)) {
      bloom->mPriority = kBloomPriority;
      mpBloom[i] = bloom;
    }
    if (uImagePlaneFilter* plane = linkerViewUnit<uImagePlaneFilter>(views)) {
      plane->mPriority = kImagePlanePriority;
      plane->mKeepAspect = false;
      mpImagePlane[i] = plane;
    }
    if (uColorCorrectFilter* correct = linkerViewUnit<uColorCorrectFilter>(views)) {
      correct->mPriority = kCorrectPriority;
      mpColorCorrect[i] = correct;
    }
    if (uTVNoiseFilter* noise = linkerViewUnit<uTVNoiseFilter>(views)) {
      noise->mPriority = kNoisePriority;
      mpTVNoise[i] = noise;
    }
    // A model given through setShadowModel wins over the default one. The reference from the load
    // stays with the member until setShadowModel replaces it.
    if (!mprShadowModel) mprShadowModel = linkerLoad(rModel::DTI, kShadowModel);
    if (uModel* blocker = linkerViewUnit<uModel>(views)) {
      blocker->init();
      if (rModel* model = mprShadowModel ? mprShadowModel->castTo<rModel>() : nullptr) blocker->setModel(model, 1);
      blocker->mFlags |= kBlockerFlag;
      blocker->mLightGroup = 0;
      // With no light group and no receiving group, the blocker takes part in the scene only as a
      // caster of shadows.
      blocker->mShadowCastGroup = 3;
      blocker->mShadowRecvGroup = 0;
      mpBlocker[i] = blocker;
    }
  }
  for (u32 i = 0; i < kViewNum; ++i)
    if (uNoxShadow* shadow = linkerViewUnit<uNoxShadow>(0xFF)) {
      // Unlike the units above, the shadow units are open to views 0 to 7 (0xFF) and are told
      // apart by their group, because applyShadows sets the same pair up for whichever view comes
      // next.
      shadow->mShadowGroup = i;
      mpShadow[i] = shadow;
    }
  for (u32 i = 0; i < kViewNum; ++i)
    if (uNoxShadow* shadow = mpShadow[i].get()) {
      shadow->setMapSize(mModePS3 ? 512 : 1024);
      shadow->setMapSize(mapSizeOf(mShadowQuality));
    }
  // The state moves on even if a unit could not be made, so users of the slots must keep testing
  // them for null.
  mBuildState = 2;
}

void sLightLinker::updateViews() {
  // With the linker enabled, the first frame only moves the state from 0 to 1, the second builds
  // the units, and the third is the first to switch and fill them. A disabled linker waits in
  // state 1.
  if (mBuildState == 0) {
    mBuildState = 1;
    return;
  }
  if (mBuildState == 1) {
    if (mEnableLightLinker) buildViews();
    return;
  }
  for (u32 i = 0; i < kViewNum; ++i) {
    linkerDraw(mpEnvMap[i], mEnableFilter);
    linkerDraw(mpToneMap[i], mEnableFilter);
    linkerDraw(mpBloom[i], mEnableFilter);
    linkerDraw(mpImagePlane[i], mEnableFilter);
    linkerDraw(mpBlocker[i], mEnableFilter);
    // In event mode the colour correction's draw switch is left as it stands; hideViewUnits makes
    // the same exception.
    if (!mIsEventMode) linkerDraw(mpColorCorrect[i], mEnableFilter);
    // Both slots are filled again below in each frame. They stay empty when the linker is off or
    // the camera or laser is gone, and an empty camera slot is what makes applyShadows skip the
    // view.
    mpCameraUnit[i] = nullptr;
    mpLaserSight[i] = nullptr;
  }
  for (u32 i = 0; i < kViewNum; ++i) linkerDraw(mpShadow[i], mEnableFilter && mShadowQuality != 0);
  if (!mEnableLightLinker) return;
  sCamera* cameras = sCamera::get();
  sPlayer* players = sPlayer::get();
  for (u32 i = 0; i < kViewNum; ++i) {
    uCamera* camera = cameras ? cameras->getViewport(i)->getCamera() : nullptr;
    if (camera && camera->isAlive()) mpCameraUnit[i] = camera;
    uPlayer* player = players ? players->getPlayer(s32(i)) : nullptr;
    cUnit* laser = player ? player->mpLaserSight.get() : nullptr;
    if (laser && laser->isAlive()) mpLaserSight[i] = laser;
  }
  applyViews();
}

// Gives the point by which links and blockers are chosen. This is the eye, or, for a camera
// controller with a live target, the target's position raised by kTargetLift, so that the choice
// follows the target and not the camera that trails it. A null camera gives the origin.
ZeVector3 sLightLinker::referencePoint(uCamera* camera) {
  ZeVector3 eye(0, 0, 0);
  if (!camera) return eye;
  camera->getEyePos(&eye);
  if (const uCameraCtrl* ctrl = camera->castTo<uCameraCtrl>()) {
    cUnit* target = ctrl->mpTarget.get();
    uCoord* coord = target && target->isAlive() ? target->castTo<uCoord>() : nullptr;
    if (coord) {
      coord->copyPos(&eye);
      eye.y += kTargetLift;
    }
  }
  return eye;
}

// A view no link's settings reached this frame draws none of its filter
// units: their own defaults are no picture (the image plane's is the white
// system texture at full strength over the whole view, the exposure would
// adapt to a frame without a scene). So it is while a stage is set up, its
// filters switched on before the view's camera exists.
void sLightLinker::hideViewUnits(u32 i) {
  if (i >= kViewNum) return;
  linkerDraw(mpEnvMap[i], false);
  linkerDraw(mpToneMap[i], false);
  linkerDraw(mpBloom[i], false);
  linkerDraw(mpImagePlane[i], false);
  linkerDraw(mpBlocker[i], false);
  if (!mIsEventMode) linkerDraw(mpColorCorrect[i], false);
}

void sLightLinker::applyViews() {
  for (u32 i = 0; i < kViewNum; ++i) {
    // With no links there is nothing to blend, so every view is treated as if it had no camera.
    cUnit* unit = getLinkNum() ? mpCameraUnit[i].get() : nullptr;
    uCamera* camera = unit ? unit->castTo<uCamera>() : nullptr;
    if (!camera) {
      hideViewUnits(i);
      continue;
    }
    const ZeVector3 at = referencePoint(camera);
    ZeVector3 offset, scale;
    // The blocker is placed before the links are chosen, so it keeps up with the reference point
    // even in a frame that then hides the view.
    if (findBlocker(at, &offset, &scale))
      if (uModel* blocker = mpBlocker[i].get()) {
        const ZeVector3 pos = offset + at;
        // A position out of range leaves the blocker where it was, while the scale below is still
        // taken over.
        if (uCoord::isPosInRange(pos)) blocker->mPos = pos;
        blocker->mScale = scale;
      }
    const Selection s = selectLinks(at);
    // The settings of both ends are read through mpLinker, so one link without a linker is enough
    // to hide the view.
    if (!s.mpFirst || !s.mpSecond || !s.mpFirst->mpLinker || !s.mpSecond->mpLinker) {
      hideViewUnits(i);
      continue;
    }
    // The result stays in mViewFilter after apply, because applyShadows reads this view's shadow
    // and ambient settings from it.
    mViewFilter[i].blend(s.mpFirst->mpLinker->mViewFilter, s.mpSecond->mpLinker->mViewFilter, s.mFirstWeight);
    mViewFilter[i].apply(i);
  }
}

// Picks the two links to blend at a point and the weight of the first. Link 0 is the base that
// fills in for a missing partner, but it also takes part in the search like any other link.
sLightLinker::Selection sLightLinker::selectLinks(const ZeVector3& point) const {
  Selection s;
  LightLink* base = getLink(0);
  LightLink* found[2] = {};
  f32 weight[2] = {};
  // A link holds the point when its heaviest boundary weighs above 0.
  for (u32 n = 0; n < getLinkNum() && s.mCount < 2; ++n) {
    LightLink* link = getLink(n);
    const f32 w = link->getMaxWeight(point);
    if (w > 0.0f) {
      found[s.mCount] = link;
      weight[s.mCount++] = w;
    }
  }
  if (s.mCount == 0) {
    // Both ends are the same link here, and null when there are no links at all, which the caller
    // has to test.
    s.mpFirst = s.mpSecond = base;
    s.mFirstWeight = base ? base->getMaxWeight(point) : 0.0f;
    return s;
  }
  if (s.mCount == 1) {
    s.mpFirst = found[0];
    s.mpSecond = base;
    s.mFirstWeight = weight[0];
    return s;
  }
  // With equal priorities, weights 0.3 and 0.6 put the 0.6 link first. Weights 1.0 and 0.4 start
  // in that order, but the full weight swaps them, so the 0.4 link comes first and is weighed
  // against the link that holds the point entirely.
  LightLink* a = found[0];
  LightLink* b = found[1];
  f32 wa = weight[0], wb = weight[1];
  if (weight[1] > weight[0]) std::swap(a, b), std::swap(wa, wb);
  // Tests the weights as found, not wa and wb, so the swap above has no influence on it. Two full
  // weights still cause one swap only.
  if (weight[0] > 0.9999f || weight[1] > 0.9999f) std::swap(a, b), std::swap(wa, wb);
  // Priority has the last word: the link with the smaller mPriority comes first whatever the
  // weights said, and its own weight goes with it.
  if (a->mPriority > b->mPriority) std::swap(a, b), std::swap(wa, wb);
  s.mpFirst = a;
  s.mpSecond = b;
  s.mFirstWeight = wa;
  return s;
}

bool sLightLinker::findBlocker(const ZeVector3& point, ZeVector3* pos, ZeVector3* scale) const {
  const uBoundary* found = nullptr;
  // There is no early exit, so the last link with a blocker at the point wins, where selectLinks
  // keeps the first two it meets.
  for (u32 n = 0; n < getLinkNum(); ++n)
    if (const uBoundary* b = getLink(n)->findBlocker(point)) found = b;
  // Outside all blockers the base link's linker supplies the values, so the result is false only
  // when there is no link 0 or it has no linker.
  if (!found) {
    const LightLink* base = getLink(0);
    found = base ? base->mpLinker : nullptr;
  }
  if (!found) return false;
  *pos = found->mBlockerPos;
  *scale = found->mBlockerScale;
  return true;
}

// ---- Shadows

void sLightLinker::applyShadows(u32 view) {
  // Steps are counted before the checks, so a valid view counts even when the linker is off or the
  // view has no camera.
  if (view < kViewNum) ++mShadowSteps[view];
  if (!mEnableLightLinker || view >= kViewNum || !mpCameraUnit[view].get()) return;
  const ViewFilter& set = mViewFilter[view];
  // The shader system holds a single ambient colour, so each view's step has to write its own.
  if (sShader* shader = sShader::get()) shader->mAmbientColor = set.mAmbientColor;
  // Slots 0 and 1 are two shadows used together in every view, not one per view, so each call sets
  // up the pair afresh from that view's settings.
  uNoxShadow* shadow0 = mpShadow[0].get();
  uNoxShadow* shadow1 = mpShadow[1].get();
  if (shadow0 && shadow1) {
    shadow0->setDraw(set.mEnableShadow0);
    shadow1->setDraw(set.mEnableShadow1);
    // Quality 0 overrides whatever the blended settings have just switched on.
    if (mShadowQuality == 0) {
      shadow0->setDraw(false);
      shadow1->setDraw(false);
    }
  }
  set.mShadow0.apply(shadow0, view);
  set.mShadow1.apply(shadow1, view);
  for (uNoxShadow* shadow : {shadow0, shadow1}) {
    if (!shadow) continue;
    if (mModePS3) {
      shadow->setShadowDepthBias(5.0f);
      // Shortens the distance the unit holds after apply, so 3000 becomes 2500.
      shadow->mShadowViewDistance -= 500.0f;
      shadow->mBackforwardViewDistance -= 500.0f;
    }
    shadow->setShadowDepthBias(5.0f);
  }
}

void sLightLinker::setShadowQuality(u32 quality) {
  // Stored before the units are looked up, so a quality chosen while none exist still reaches
  // buildViews, which sizes the new maps from it.
  mShadowQuality = s32(quality);
  uNoxShadow* shadow0 = mpShadow[0].get();
  uNoxShadow* shadow1 = mpShadow[1].get();
  if (!shadow0 || !shadow1) return;
  // Only switching off takes effect at once. For any other quality, updateViews and applyShadows
  // turn the shadows on again in their next run.
  if (quality == 0) {
    shadow0->setDraw(false);
    shadow1->setDraw(false);
  }
  shadow0->setMapSize(mapSizeOf(mShadowQuality));
  shadow1->setMapSize(mapSizeOf(mShadowQuality));
}
