// The game's camera system: its life (construction, cleanup, move), its
// properties, the viewport set-up every layout starts from and the view
// queries players, pawns and screens ask.
#include "game/view/camera/sNoxCamera.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "render/camera/uCamera.h"

ZE_DTI_DEFINE(sNoxCamera, sCamera, 0, 0)

namespace {
// Per category (TR, LM, LO, SH, SSH, AR): start and end progress, then
// start and end value; "mViewDown..." first, then "mViewUp...".
constexpr const char* kViewDownNames[sNoxCamera::kViewDownValueNum][4] = {
    {"mViewDownst_TRr", "mViewDownend_TRr", "mViewDownst_TR", "mViewDownend_TR"},
    {"mViewDownst_LMr", "mViewDownend_LMr", "mViewDownst_LM", "mViewDownend_LM"},
    {"mViewDownst_LOr", "mViewDownend_LOr", "mViewDownst_LO", "mViewDownend_LO"},
    {"mViewDownst_SHr", "mViewDownend_SHr", "mViewDownst_SH", "mViewDownend_SH"},
    {"mViewDownst_SSHr", "mViewDownend_SSHr", "mViewDownst_SSH", "mViewDownend_SSH"},
    {"mViewDownst_ARr", "mViewDownend_ARr", "mViewDownst_AR", "mViewDownend_AR"},
};
// Rows must stay in the order of `mViewUp`, and columns in the order `addFadeSets` reads them,
// because names and values are paired by index alone.
constexpr const char* kViewUpNames[sNoxCamera::kViewDownValueNum][4] = {
    {"mViewUpst_TRr", "mViewUpend_TRr", "mViewUpst_TR", "mViewUpend_TR"},
    {"mViewUpst_LMr", "mViewUpend_LMr", "mViewUpst_LM", "mViewUpend_LM"},
    {"mViewUpst_LOr", "mViewUpend_LOr", "mViewUpst_LO", "mViewUpend_LO"},
    {"mViewUpst_SHr", "mViewUpend_SHr", "mViewUpst_SH", "mViewUpend_SH"},
    {"mViewUpst_SSHr", "mViewUpend_SSHr", "mViewUpst_SSH", "mViewUpend_SSH"},
    {"mViewUpst_ARr", "mViewUpend_ARr", "mViewUpst_AR", "mViewUpend_AR"},
};
constexpr const char* kFadeGroupName = "ViewDonwParam";

// Row i of the names goes with `sets[i]`: columns 0 and 1 name the progress range (`mInStart`,
// `mInEnd`), columns 2 and 3 the values (`mOutStart`, `mOutEnd`). The list receives the addresses
// of the fields, so the sets must be members of the owner and not temporaries.
void addFadeSets(ZePropertyList* list, sNoxCamera* owner, sNoxCamera::ViewDownRange* sets,
                 const char* const (*names)[4]) {
  for (u32 i = 0; i < sNoxCamera::kViewDownValueNum; ++i) {
    sNoxCamera::ViewDownRange& r = sets[i];
    list->addMember(owner, names[i][0], ZeProperty::kF32, &r.mInStart);
    list->addMember(owner, names[i][1], ZeProperty::kF32, &r.mInEnd);
    list->addMember(owner, names[i][2], ZeProperty::kF32, &r.mOutStart);
    list->addMember(owner, names[i][3], ZeProperty::kF32, &r.mOutEnd);
  }
}

// Scene number of each viewport after resetViewports: the main view draws
// late, viewport 6 first, viewport 7 keeps the last place.
constexpr u8 kResetSceneNo[sCamera::kViewportNum] = {6, 5, 4, 3, 2, 1, 0, 7};
constexpr f32 kResetFogStart = 1000.0f;
constexpr f32 kResetFogEnd = 30000.0f;
constexpr f32 kPlayerToneMapRange = 2.0f;

// Null both without the player manager and when the manager gives no player, so callers make one
// test.
uPlayer* playerOf(s32 n) {
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(n) : nullptr;
}
uCamera* ownCameraOf(const uPlayer* player) { return player ? player->getCameraCtrl() : nullptr; }
}  // namespace

void sNoxCamera::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  list->addMember(this, "mDelayFrame", P::kU32, &mDelayFrame);
  list->addMarker(this, P::kGroup, kFadeGroupName);
  list->addMember(this, "mViewADownSpd", P::kF32, &mViewADownSpd);
  list->addMember(this, "mViewAUpSpd", P::kF32, &mViewAUpSpd);
  addFadeSets(list, this, mViewDown, kViewDownNames);
  addFadeSets(list, this, mViewUp, kViewUpNames);
  // Closes the group opened above, before the base class adds its own properties; otherwise those
  // would be listed inside the fade group.
  list->addMarker(this, P::kGroupEnd, "");
  sCamera::registerProperties(list);
  list->addMember(this, "mWatchCamera", P::kU32, &mWatchCamera);
  // Goes through a getter and a setter instead of the field's address, so an edit runs the
  // setter's code.
  list->addAccessor<&sNoxCamera::getChangeViewportProperty, &sNoxCamera::setChangeViewportProperty>(
      this, "mChangeViewport", P::kBool);
  list->addMember(this, "mCamStack", P::kS32, &mCamStack);
}

sNoxCamera* sNoxCamera::spInstance = nullptr;

// The fade ranges start from the class defaults, which the property list can then overwrite.
sNoxCamera::sNoxCamera() {
  for (u32 i = 0; i < kViewDownValueNum; ++i) {
    mViewDown[i] = kDefaultViewDown[i];
    mViewUp[i] = kDefaultViewUp[i];
  }
  resetViews();
  // Viewport 7 stays off until the view lock or a layout turns it on.
  mViewport[7].mActive = false;
  spInstance = this;
  // Every scene-state change the session makes with its flag asks for a
  // new layout.
  cGameSys::setLayoutRequest([](s32 force, s32 value) {
    // The session passes the force flag first and the value second; `setLayoutRequest` takes them
    // the other way round. The instance is looked up at each call, so a request made while there
    // is no camera system is dropped.
    if (sNoxCamera* cameras = sNoxCamera::get()) cameras->setLayoutRequest(u32(value), force != 0);
  });
}

sNoxCamera::~sNoxCamera() {
  // If another instance has since taken the pointer, the request callback and the pointer belong
  // to it and must not be cleared from here.
  if (spInstance != this) return;
  releaseUnits();
  cGameSys::setLayoutRequest(nullptr);
  spInstance = nullptr;
}

// Back to one view, with each list entry naming the viewport of its own index and -1 as the key of
// a view that has no player.
void sNoxCamera::resetViews() {
  mViewCount = 1;
  for (u32 i = 0; i < kKeyNum; ++i) {
    mViewList[i] = s32(i);
    mViewKey[i] = -1;
    mSplitKind[i] = 0;
  }
}

// The base system is cleaned first, then the viewports let go of their cameras before the stack,
// the pending cameras and the saved and temporary ones are dropped. A new per-scene field needs
// its reset here, or it carries over into the next use of the system.
void sNoxCamera::cleanup() {
  sCamera::cleanup();
  mScreenArea = ZeRect{0, 0, kDesignWidth, kDesignHeight};
  resetViewports();
  clearStack();
  flushPendingCameras();
  for (u32 i = 0; i < kViewNum; ++i) {
    mSavedCamera[i] = nullptr;
    mTempCamera[i] = nullptr;
  }
  mFocusActive = false;
  mFocusPlayer = -1;
  mSeenSceneState = 0;
  // Unlike `resetViews`, this loop leaves the view list and the view count alone.
  for (u32 i = 0; i < kKeyNum; ++i) {
    mSplitKind[i] = 0;
    mViewKey[i] = -1;
  }
  mLayoutStep = 0;
  mChangeViewport = 0;
  mWatchCamera = 0;
  resetScreenArea();
}

// The first-person states come last, so that they are worked out from the cameras left in the
// viewports by the steps before them.
void sNoxCamera::move() {
  sCamera::move();
  forgetDeadCinemaScope();
  restoreMotionBlur();
  checkTempCameras();
  stepScaleMode();
  updateFirstPersonStates();
}

// A view looks from the player's eyes while its camera is a play camera
// controller whose weapon camera (a scope or a mounted sight) is live.
void sNoxCamera::updateFirstPersonStates() {
  // All entries are cleared first because the loop below fills only the first `kKeyNum`.
  for (u32 v = 0; v < kViewNum; ++v) mFirstPersonState[v] = 0;
  for (u32 v = 0; v < kKeyNum; ++v) {
    // The state is stored by position in the view list, not by viewport number. A list entry
    // outside the viewports counts as having no camera and gives 0.
    const s32 viewport = mViewList[v];
    uCamera* camera = viewport >= 0 && u32(viewport) < kViewportNum ? getViewportCamera(u32(viewport)) : nullptr;
    // The cast gives null for a camera of another type, such as one that is not a play camera
    // controller, and that view then reads as not first person.
    const uCameraCtrl* ctrl = camera ? camera->castTo<uCameraCtrl>() : nullptr;
    mFirstPersonState[v] = ctrl && ctrl->mbWeaponCameraLive ? 1 : 0;
  }
}

// ---- Viewports

void sNoxCamera::resetViewports() {
  const Viewport defaults;  // the engine's default clear colour
  for (u32 i = 0; i < kViewportNum; ++i) {
    Viewport& v = mViewport[i];
    setViewportCamera(i, nullptr);
    v.mAttr = 0;
    v.mSceneNo = kResetSceneNo[i];
    v.mClearColor = defaults.mClearColor;
    v.mFogColor = ZeVector4(0, 0, 0, 0);
    v.mFogStart = kResetFogStart;
    v.mFogEnd = kResetFogEnd;
  }
  // The render side reads the region layouts: each store under the lock.
  Lock guard = lock();
  // The loop above set every attribute to 0, so only viewports 0, 6 and 7 get theirs back here.
  // Viewports 1 to 5 keep 0 and their earlier mode until a layout sets them up.
  mViewport[0].mMode = Viewport::kModeBase;
  mViewport[0].mAttr = kMainViewAttr;
  mViewport[6].mMode = Viewport::kModeBase;
  mViewport[6].mAttr = kView6Attr;
  mViewport[7].mMode = Viewport::kModeBase;
  mViewport[7].mAttr = kView7Attr;
}

void sNoxCamera::setViewPlayerCamera(u32 view, u8 mode) {
  if (view >= kKeyNum) return;
  const cGameSys* session = sInfoMan::env().mpGameSys;
  // The slot's state serves as the player number. A negative one, or no session, empties the
  // viewport's camera and leaves its attributes as they were, but the mode is still set.
  const s32 word = session ? session->getSlotState(s32(view)) : -1;
  uCamera* camera = word >= 0 ? ownCameraOf(playerOf(word)) : nullptr;
  Viewport& v = mViewport[view];
  if (word >= 0) v.mAttr = kMainViewAttr;
  {
    // Mode and camera change under one lock, so the render side cannot pair the new region with
    // the old camera.
    Lock guard = lock();
    v.mMode = mode;
    setViewportCamera(view, camera);
  }
  // Modes past the last split mode leave the view's split kind unchanged; the full and quarter
  // modes within the range give 0.
  if (mode <= Viewport::kModeBottomRight) {
    // Top and bottom halves split the screen one way, left and right the other.
    mSplitKind[view] = (mode == Viewport::kModeTop || mode == Viewport::kModeBottom)   ? 1
                       : (mode == Viewport::kModeLeft || mode == Viewport::kModeRight) ? 2
                                                                                       : 0;
  }
  v.mToneMapRange = kPlayerToneMapRange;
}

// The region counts only in user mode, so both are written under the same lock.
void sNoxCamera::setViewRegion(u32 view, const ZeRect& region) {
  if (view >= kViewNum) return;
  Lock guard = lock();
  mViewport[view].mMode = Viewport::kModeUser;
  mViewport[view].mRegion = region;
}

// The camera is replaced whether or not the view is active; the flag changes only the screen bit
// and keeps the other attributes. Passing a null camera with `active` set still leaves the view
// not shown, since `isViewShown` wants both.
void sNoxCamera::setView(u32 n, uCamera* camera, bool active) {
  if (n >= kViewNum) return;
  Lock guard = lock();
  setViewportCamera(n, camera);
  if (active)
    mViewport[n].mAttr |= kAttrScreen;
  else
    mViewport[n].mAttr &= ~u32(kAttrScreen);
}

uCamera* sNoxCamera::getViewportCamera(u32 n) const {
  // Only the lock changes: the camera system itself is never const.
  return const_cast<sNoxCamera*>(this)->sCamera::getViewportCamera(n);
}

// ---- View queries

bool sNoxCamera::isViewShown(u32 n) const {
  // The index is not checked here, so callers must keep it within the viewports.
  return (mViewport[n].mAttr & kAttrScreen) && mViewport[n].mpCamera.get();
}

u32 sNoxCamera::countActiveViews() const {
  u32 count = 0;
  for (u32 i = 0; i < kViewNum; ++i) count += isViewShown(i) ? 1 : 0;
  return count;
}

// `n` counts down only on shown views, as the test before it stops the decrement for the others.
// With views 0 and 2 shown, n = 1 passes view 0 and returns 2. When too few are shown the result
// is `kViewNum`, not -1.
s32 sNoxCamera::findActiveView(u32 n) const {
  for (u32 i = 0; i < kViewNum; ++i)
    if (isViewShown(i) && n-- == 0) return s32(i);
  return s32(kViewNum);
}

// Bit i stands for view i: if views 0 and 1 both carry the key, the mask is 3. A key of -1 gives
// the views without a player.
u32 sNoxCamera::getViewMaskOfPlayer(s32 key) const {
  u32 mask = 0;
  for (u32 i = 0; i < kKeyNum; ++i)
    if (mViewKey[i] == key) mask |= 1u << i;
  return mask;
}

// Scene state 1 uses the viewports from 1 and state 2 those from 3, so view 1 is viewport 2 or 4.
// In any other state, or without a session, all share viewport 0.
s32 sNoxCamera::getViewNoForPlayer(s32 view) {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  const s32 state = game ? game->getSceneState() : 0;
  if (state == 1) return view + 1;
  if (state == 2) return view + 3;
  return 0;
}

// The null test matters: without it a player with no camera would match an empty viewport.
bool sNoxCamera::isOwnCameraOf(u32 viewport, s32 player) const {
  const uCamera* own = ownCameraOf(playerOf(player));
  return own && mViewport[viewport].mpCamera.get() == own;
}

// Having a view is not enough; the viewport must hold the player's own camera, so another camera
// put there gives false.
bool sNoxCamera::isOwnCameraShown(s32 key) const {
  const s32 view = getViewOfPlayer(key);
  return view >= 0 && playerOf(key) && isOwnCameraOf(u32(view), key);
}

// Tests every other player's camera against this viewport, so a camera that belongs to no player
// gives false.
bool sNoxCamera::isOtherPlayersCameraShown(const uPlayer* player, s32 view) const {
  if (view < 0 || view >= s32(kViewNum) || !player) return false;
  for (s32 n = 0; n < s32(kKeyNum); ++n) {
    const uPlayer* other = playerOf(n);
    if (other && other != player && isOwnCameraOf(u32(view), n)) return true;
  }
  return false;
}

// A render target counts as well as the screen bit, so the viewport can be shown while drawing off
// screen. No camera is asked for, unlike in `isViewShown`.
bool sNoxCamera::isView7Shown() const {
  const Viewport& v = mViewport[7];
  return v.mActive && ((v.mAttr & kAttrScreen) || v.mpRenderTarget);
}

// Marks each view that shows the camera, since one camera may be in several. The flag stays at 1
// however often it is set, while the count rises each time: two cuts in a row leave the flag at 1
// and the count 2 higher.
void sNoxCamera::notifyCut(const uCamera* camera) {
  if (!camera) return;
  Lock guard = lock();
  for (u32 i = 0; i < kViewNum; ++i) {
    if (sCamera::getViewportCamera(i) != camera) continue;
    mbViewCut[i] = 1;
    ++mCutCount[i];
  }
}
