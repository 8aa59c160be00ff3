// The game's camera system: the viewport set-up every layout starts from,
// the views, and the camera stack of the events.
#include "game/view/sNoxCamera.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "core/object/ZePropertyList.h"
#include "render/camera/uCamera.h"

ZE_DTI_DEFINE(sNoxCamera, sCamera, 0, 0)

namespace {
// Per view value (TR, LM, LO, SH, SSH, AR): the input range of 1 - factor,
// then the output range it maps onto.
constexpr const char* kViewDownNames[sNoxCamera::kViewDownValueNum][4] = {
    {"mViewDownst_TRr", "mViewDownend_TRr", "mViewDownst_TR", "mViewDownend_TR"},
    {"mViewDownst_LMr", "mViewDownend_LMr", "mViewDownst_LM", "mViewDownend_LM"},
    {"mViewDownst_LOr", "mViewDownend_LOr", "mViewDownst_LO", "mViewDownend_LO"},
    {"mViewDownst_SHr", "mViewDownend_SHr", "mViewDownst_SH", "mViewDownend_SH"},
    {"mViewDownst_SSHr", "mViewDownend_SSHr", "mViewDownst_SSH", "mViewDownend_SSH"},
    {"mViewDownst_ARr", "mViewDownend_ARr", "mViewDownst_AR", "mViewDownend_AR"},
};
}  // namespace

void sNoxCamera::registerProperties(ZePropertyList* list) {
  sCamera::registerProperties(list);
  list->addMember(this, "mViewADownSpd", ZeProperty::kF32, &mViewADownSpd);
  list->addMember(this, "mViewAUpSpd", ZeProperty::kF32, &mViewAUpSpd);
  for (u32 i = 0; i < kViewDownValueNum; ++i) {
    ViewDownRange& r = mViewDown[i];
    list->addMember(this, kViewDownNames[i][0], ZeProperty::kF32, &r.mInStart);
    list->addMember(this, kViewDownNames[i][1], ZeProperty::kF32, &r.mInEnd);
    list->addMember(this, kViewDownNames[i][2], ZeProperty::kF32, &r.mOutStart);
    list->addMember(this, kViewDownNames[i][3], ZeProperty::kF32, &r.mOutEnd);
  }
}

sNoxCamera* sNoxCamera::spInstance = nullptr;

namespace noxcamera {
// Scene number of each viewport after resetViewports: the main view draws
// late, viewport 6 first, viewport 7 keeps the last place.
constexpr u8 kResetSceneNo[sCamera::kViewportNum] = {6, 5, 4, 3, 2, 1, 0, 7};
constexpr f32 kResetFogStart = 1000.0f;
constexpr f32 kResetFogEnd = 30000.0f;
}  // namespace noxcamera

sNoxCamera::sNoxCamera() {
  // Viewport 7 stays off until the view lock or a layout turns it on.
  mViewport[7].mActive = false;
  spInstance = this;
}

sNoxCamera::~sNoxCamera() {
  if (spInstance == this) spInstance = nullptr;
}

void sNoxCamera::cleanup() {
  sCamera::cleanup();
  resetViewports();
  mCamStack = -1;
  for (SavedViews& saved : mSaved) saved = SavedViews();
}

void sNoxCamera::pushViewState() {
  Lock guard = lock();
  mCamStack = mCamStack < -1 ? 0 : mCamStack + 1;
  if (mCamStack >= kSavedLevelNum) return;
  SavedViews& saved = mSaved[mCamStack];
  const cGameSys* session = sInfoMan::env().mpGameSys;
  saved.mSceneState = session ? session->getSceneState() : 0;
  for (u32 i = 0; i < kViewNum; ++i) saved.mpCamera[i] = getViewportCamera(i);
}

void sNoxCamera::popViewState() {
  {
    Lock guard = lock();
    if (mCamStack < 0) {
      resetViewLayout();
      mCamStack = -1;
    } else {
      if (mCamStack < kSavedLevelNum) {
        const SavedViews& saved = mSaved[mCamStack];
        if (cGameSys* session = sInfoMan::env().mpGameSys) session->setSceneState(saved.mSceneState, true);
        // A camera that went away while the event ran comes back as none.
        for (u32 i = 0; i < kViewNum; ++i) setViewportCamera(i, saved.mpCamera[i].get());
      }
      --mCamStack;
    }
  }
  updateViewLayout();
  updateViewLayout();
}

void sNoxCamera::resetViewports() {
  const Viewport defaults;  // the engine's default clear colour
  for (u32 i = 0; i < kViewportNum; ++i) {
    Viewport& v = mViewport[i];
    setViewportCamera(i, nullptr);
    v.mAttr = 0;
    v.mSceneNo = noxcamera::kResetSceneNo[i];
    v.mClearColor = defaults.mClearColor;
    v.mFogColor = ZeVector4(0, 0, 0, 0);
    v.mFogStart = noxcamera::kResetFogStart;
    v.mFogEnd = noxcamera::kResetFogEnd;
  }
  // The render side reads the region layouts: each store under the lock.
  Lock guard = lock();
  mViewport[0].mMode = Viewport::kModeBase;
  mViewport[0].mAttr = kMainViewAttr;
  mViewport[6].mMode = Viewport::kModeBase;
  mViewport[6].mAttr = kView6Attr;
  mViewport[7].mMode = Viewport::kModeBase;
  mViewport[7].mAttr = kView7Attr;
}

void sNoxCamera::setView(u32 n, uCamera* camera, bool active) {
  if (n >= kViewNum) return;
  Lock guard = lock();
  setViewportCamera(n, camera);
  if (active)
    mViewport[n].mAttr |= kAttrScreen;
  else
    mViewport[n].mAttr &= ~u32(kAttrScreen);
}

bool sNoxCamera::isViewShown(u32 n) const {
  return (mViewport[n].mAttr & kAttrScreen) && mViewport[n].mpCamera.get();
}

u32 sNoxCamera::countActiveViews() const {
  u32 count = 0;
  for (u32 i = 0; i < kViewNum; ++i) count += isViewShown(i) ? 1 : 0;
  return count;
}

s32 sNoxCamera::findActiveView(u32 n) const {
  for (u32 i = 0; i < kViewNum; ++i)
    if (isViewShown(i) && n-- == 0) return s32(i);
  return s32(kViewNum);
}

uCamera* sNoxCamera::getViewportCamera(u32 n) const {
  // Only the lock changes: the camera system itself is never const.
  return const_cast<sNoxCamera*>(this)->sCamera::getViewportCamera(n);
}

s32 sNoxCamera::getViewNoForPlayer(s32 view) {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  const s32 state = game ? game->getSceneState() : 0;
  if (state == 1) return view + 1;
  if (state == 2) return view + 3;
  return 0;
}

void sNoxCamera::notifyCut(const uCamera* camera) {
  if (!camera) return;
  Lock guard = lock();
  for (u32 i = 0; i < kViewNum; ++i) {
    if (sCamera::getViewportCamera(i) != camera) continue;
    mbViewCut[i] = 1;
    ++mCutCount[i];
  }
}

void sNoxCamera::setCameraForAllViews(uCamera* camera) {
  Lock guard = lock();
  for (u32 i = 0; i < kViewNum; ++i)
    if (uCamera* current = sCamera::getViewportCamera(i); current && current->isAlive()) setViewportCamera(i, camera);
}
