// Motion camera: playing a camera-list cut (key-frame blending, looping and
// moving on to the next cut) and the view with offsets and roll.
#include "render/camera/uMotionCamera.h"

#include <cmath>

#include "core/math/ZeMath.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "resource/rCameraList.h"

ZE_DTI_DEFINE(uMotionCamera, uCamera, 0, 0)

namespace {

// Above this |cos| the two rotations are too close for a stable arc: blend linearly.
constexpr f32 kMotionSlerpLimit = 0.99999988079071045f;

struct MotionQuat {
  f32 x, y, z, w;
};

ZeVector3 motionVector3(const f32* array, u32 frame) {
  const f32* v = array + 3 * frame;
  return {v[0], v[1], v[2]};
}

MotionQuat motionQuat(const f32* array, u32 frame) {
  const f32* q = array + 4 * frame;
  return {q[0], q[1], q[2], q[3]};
}

ZeVector3 motionLerp(const ZeVector3& a, const ZeVector3& b, f32 t) { return a + (b - a) * t; }

// Spherical blend along the short arc; the result is not renormalised.
MotionQuat motionSlerp(const MotionQuat& a, const MotionQuat& b, f32 t) {
  const f32 d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  const f32 s = d < 0 ? -1.0f : 1.0f;
  const f32 ad = std::fabs(d);
  f32 k0 = 1.0f - t, k1 = t;
  if (ad < kMotionSlerpLimit) {
    const f32 angle = std::acos(ad);
    const f32 sinAngle = ZeMath::sin(angle);
    k0 = ZeMath::sin((1.0f - t) * angle) / sinAngle;
    k1 = ZeMath::sin(t * angle) / sinAngle;
  }
  k0 *= s;
  return {k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z, k0 * a.w + k1 * b.w};
}

// Row-vector rotation rows of a quaternion (x, y, z, w); the translation row is left alone.
void motionRotationRows(f32 x, f32 y, f32 z, f32 w, ZeMatrix& m) {
  m[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
  m[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
  m[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
}

ZeVector3 motionRow(const ZeMatrix& m, int r) { return {m[r].x, m[r].y, m[r].z}; }

// Rotation transposed, translation -t x R^T: turns a view into the camera's
// frame (axes in rows 0-2, eye in row 3) and back.
ZeMatrix motionRigidInverse(const ZeMatrix& m) {
  ZeMatrix r;
  for (int i = 0; i < 3; ++i) r[i] = {m[0][i], m[1][i], m[2][i], 0};
  const ZeVector3 t = motionRow(m, 3);
  r[3] = {-t.dot(motionRow(m, 0)), -t.dot(motionRow(m, 1)), -t.dot(motionRow(m, 2)), 1};
  return r;
}

ZeVector3 motionInAxes(const ZeMatrix& frame, const ZeVector3& offset) {
  return motionRow(frame, 0) * offset.x + motionRow(frame, 1) * offset.y + motionRow(frame, 2) * offset.z;
}

}  // namespace

uMotionCamera::~uMotionCamera() { setCameraResource(nullptr); }

void uMotionCamera::registerProperties(ZePropertyList* list) {
  uCamera::registerProperties(list);
  list->addMember(this, "mFovType", ZeProperty::kU32, &mFovType);
  list->addMarker(this, ZeProperty::kGroup, "Offset");
  list->addMember(this, "mOffsetPos", ZeProperty::kVector3, &mOffsetPos);
  list->addMember(this, "mTrackPos", ZeProperty::kVector3, &mTrackPos);
  list->addMember(this, "mTrackTarget", ZeProperty::kVector3, &mTrackTarget);
  list->addMember(this, "mTrackLink", ZeProperty::kBool, &mTrackLink);
  list->addMember(this, "mZoom", ZeProperty::kF32, &mZoom);
  list->addMember(this, "mRoll", ZeProperty::kF32, &mRoll);
  list->addMarker(this, ZeProperty::kGroup, "Resource");
  list->addCustomAccessor<&uMotionCamera::getCameraResource, &uMotionCamera::setCameraResource>(
      this, "mpCameraList", "resource");
  list->addMarker(this, ZeProperty::kGroup, "Motion");
  list->addMember(this, "mCut", ZeProperty::kU32, &mCut);
  list->addMember(this, "mFrame", ZeProperty::kF32, &mFrame);
  list->addMember(this, "mSpeed", ZeProperty::kF32, &mSpeed);
  list->addMember(this, "mRepeat", ZeProperty::kBool, &mRepeat);
  list->addMember(this, "mCutRepeat", ZeProperty::kBool, &mCutRepeat);
  list->addMember(this, "mShowPath", ZeProperty::kBool, &mShowPath);
}

void uMotionCamera::setCameraResource(rCameraList* list) {
  // Referenced before the old one goes, so setting the held list again keeps it alive.
  if (list) list->addRef();
  if (mpCameraList) mpCameraList->release();
  mpCameraList = list;
}

f32 uMotionCamera::getMotionFrameNum() const {
  if (!mpCameraList) return 0;
  const rCameraList::Camera* cut = mpCameraList->getCut(mCut);
  return cut ? f32(cut->mFrameNum) : 0;
}

void uMotionCamera::move() {
  if (mpCameraList && isVisible() && !playCut()) return;
  if (mTrackLink) mTrackTarget = mTrackPos;
  uCamera::move();
}

bool uMotionCamera::playCut() {
  const rCameraList::Camera* cut = mpCameraList->getCut(mCut);
  if (!cut || cut->mFrameNum == 0) return false;
  const u32 n = cut->mFrameNum;
  const f32 last = f32(n - 1);

  // NaN counts as negative. With mRepeat the frame is not held at the last key,
  // so a frame set past the cut's end is wrapped into it rather than read beyond it.
  if (!(mFrame >= 0)) mFrame = 0;
  if (!mRepeat) {
    if (mFrame > last) mFrame = last;
  } else if (mFrame >= f32(n)) {
    mFrame = std::fmod(mFrame, f32(n));
    if (!(mFrame >= 0)) mFrame = 0;
  }
  mFovType = cut->mWord;

  u32 b = u32(mFrame);
  if (b >= n) b = n - 1;  // a frame count beyond float precision
  const f32 t = mFrame - f32(b);
  ZeVector3 pos = motionVector3(cut->mpPosition, b);
  ZeVector3 target = motionVector3(cut->mpTarget, b);
  MotionQuat q = motionQuat(cut->mpRotation, b);
  f32 fov = cut->mpFov[b];
  if (t > 0) {
    const u32 c = b + 1 < n ? b + 1 : 0;
    pos = motionLerp(pos, motionVector3(cut->mpPosition, c), t);
    target = motionLerp(target, motionVector3(cut->mpTarget, c), t);
    fov = fov + (cut->mpFov[c] - fov) * t;
    q = motionSlerp(q, motionQuat(cut->mpRotation, c), t);
  }

  mFov = fov;
  mCameraPos = pos;
  ZeMatrix rot;
  motionRotationRows(q.x, q.y, q.z, q.w, rot);
  mCameraUp = motionRow(rot, 1);
  mTargetPos = pos - motionRow(rot, 2) * (target - pos).length();

  mFrame += mSpeed * mDeltaTime;
  if (mFrame >= f32(n)) {
    if (mRepeat) {
      mFrame = 0;
      if (!mCutRepeat) mCut = mpCameraList->getCut(mCut + 1) ? mCut + 1 : 0;
    } else {
      mFrame = last;
    }
  }
  return true;
}

ZeMatrix* uMotionCamera::getProjectionMatrix(ZeMatrix* out) {
  f32 fov = mFov + mZoom;
  if (fov < kMinFov) fov = kMinFov;
  if (fov > kMaxFov) fov = kMaxFov;
  ZeMatrix::makePerspective(*out, mNearPlane, mFarPlane, fov * kDegToRad, mAspect);
  if (mFovType != 0) {
    // Scaling both by the aspect turns the angle into the horizontal one.
    (*out)[0][0] *= mAspect;
    (*out)[1][1] *= mAspect;
  }
  return out;
}

ZeMatrix* uMotionCamera::getViewMatrix(ZeMatrix* out) {
  ZeVector3 eye = mOffsetPos + mCameraPos;
  ZeVector3 target = mOffsetPos + mTargetPos;
  ZeMatrix view;
  ZeMatrix::makeLookAt(view, eye, target, mCameraUp);
  ZeMatrix frame = motionRigidInverse(view);

  eye += motionInAxes(frame, mTrackPos);
  target += motionInAxes(frame, mTrackTarget);
  ZeMatrix::makeLookAt(view, eye, target, mCameraUp);
  frame = motionRigidInverse(view);

  // Roll turns the three axes about the viewing axis; the eye stays.
  const f32 h = mRoll * kDegToRad * 0.5f;
  const f32 s = ZeMath::sin(h);
  const ZeVector3 axis = motionRow(frame, 2);
  ZeMatrix roll;
  motionRotationRows(axis.x * s, axis.y * s, axis.z * s, ZeMath::cos(h), roll);
  for (int r = 0; r < 3; ++r) {
    const ZeVector3 turned = roll.transformVector(motionRow(frame, r));
    frame[r] = {turned.x, turned.y, turned.z, 0};
  }

  *out = motionRigidInverse(frame);
  return out;
}
