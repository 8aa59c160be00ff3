// The play camera controller: its view matrices and the view-volume test.
#include "game/view/uCameraCtrl.h"

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "core/unit/sUnit.h"
#include "game/view/cHandleSlots.h"

ZE_DTI_DEFINE(uCameraCtrl, uCamera, 0, 0)

ZeMatrix* uCameraCtrl::getViewMatrix(ZeMatrix* out) {
  ZeMatrix::makeLookAt(*out, mCameraPos, mTargetPos, mCameraUp);
  return out;
}

ZeMatrix* uCameraCtrl::getProjectionMatrix(ZeMatrix* out) {
  ZeMatrix::makePerspective(*out, mNearPlane, mFarPlane, mFov * kDegToRad, mAspect);
  return out;
}

bool uCameraCtrl::isSphereInView(const ZeSphere& sphere) const {
  ZeVector3 forward = mTargetPos - mCameraPos;
  const f32 forwardLength = forward.length();
  // Written as a negated comparison so that a NaN length is rejected along with zero, before the
  // division below.
  if (!(forwardLength > 0.0f)) return false;
  forward = forward * (1.0f / forwardLength);
  ZeVector3 right = forward.cross(mCameraUp);
  const f32 rightLength = right.length();
  // An up vector along the view: any right-angled frame will do.
  if (!(rightLength > 1e-6f))
    right =
        std::fabs(forward.y) < 0.9f ? forward.cross(ZeVector3{0, 1, 0}) : forward.cross(ZeVector3{1, 0, 0});
  // The cross product is shorter than 1 when the up vector leans towards the view, so it is scaled
  // to unit length here. The up vector below then needs no scaling, being the cross of two
  // perpendicular unit vectors.
  right = right * (1.0f / right.length());
  const ZeVector3 up = right.cross(forward);

  const ZeVector3 d{sphere.c.x - mCameraPos.x, sphere.c.y - mCameraPos.y, sphere.c.z - mCameraPos.z};
  const f32 r = sphere.c.w;
  const f32 z = d.dot(forward);
  // z is the centre's depth along the view. With a near plane of 10 and r 3, a centre at depth 8
  // passes (8 + 3 = 11), while one at depth 6 fails (9).
  if (z + r < mNearPlane || z - r > mFarPlane) return false;

  // Each side plane passes through the eye; the sphere is outside when its
  // centre lies farther than r beyond the plane.
  const f32 halfY = 0.5f * mFov * kDegToRad;
  // The aspect scales the tangent, not the angle: an mFov of 90 and an aspect of 2 give a half
  // height of 45 degrees and a half width of atan(2), about 63.4 degrees.
  const f32 halfX = std::atan(std::tan(halfY) * mAspect);
  const f32 x = d.dot(right), y = d.dot(up);
  // The absolute value folds two mirrored planes into one test. At a half angle of 45 degrees, y
  // 10 and z 4 lie about 4.24 beyond the plane, so a sphere of radius 4 is outside.
  if (std::fabs(y) * std::cos(halfY) - z * std::sin(halfY) > r) return false;
  if (std::fabs(x) * std::cos(halfX) - z * std::sin(halfX) > r) return false;
  return true;
}

// ---- Callback cameras

u32 uCameraCtrl::addCallback(Callback function, void* data, s32 priority) {
  return function ? handleslots::add(mCallback, mNextHandle, CallbackEntry{function, data, priority, 0}) : 0;
}

bool uCameraCtrl::removeCallback(u32 handle) {
  CallbackEntry* entry = handleslots::find(mCallback, handle);
  if (!entry) return false;
  *entry = CallbackEntry{};
  return true;
}

u32 uCameraCtrl::getCallbackNum() const {
  u32 n = 0;
  for (const CallbackEntry& entry : mCallback) n += entry.mpFunction ? 1 : 0;
  return n;
}

s32 uCameraCtrl::getCallbackPriority(u32 handle) const {
  for (const CallbackEntry& entry : mCallback)
    if (entry.mpFunction && entry.mHandle == handle) return entry.mPriority;
  return -1;
}

s32 uCameraCtrl::vehicleCallback(void*, CallbackRecord*) {
  // Following the vehicle is the camera system's work, still to come.
  return 0;
}

bool uCameraCtrl::runCallback(CallbackRecord* record) {
  const CallbackEntry* best = nullptr;
  // The strict comparison leaves a tie with the earlier slot: of priorities 3, 5 and 5 the second
  // entry runs.
  for (const CallbackEntry& entry : mCallback)
    if (entry.mpFunction && (!best || entry.mPriority > best->mPriority)) best = &entry;
  if (!best || !record) return false;
  // The routine's own result is dropped; true only says that one was called.
  best->mpFunction(best->mpData, record);
  return true;
}

uCameraCtrl* uCameraCtrl::createForPlayer(cResource* cameraSet, bool female) {
  auto* camera = new uCameraCtrl();
  if (!camera) return nullptr;
  camera->setFix(true);
  sUnit* units = sUnit::get();
  // Until the unit manager accepts the camera it belongs to this function, so a refusal deletes
  // it.
  if (!units || !units->addUnit(kMoveLine, camera)) {
    delete camera;
    return nullptr;
  }
  camera->setAHCamera(cameraSet);
  camera->mbFemale = female ? 1 : 0;
  return camera;
}
