// Free camera: the view from the parent and target units, and flying it with
// the pad that the pad system publishes through the render hooks.
#include "render/camera/uFreeCamera.h"

#include "core/math/ZeMath.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeomMath.h"
#include "render/camera/sRenderHooks.h"

ZE_DTI_DEFINE(uFreeCamera, uCamera, 0, 0)

namespace {

constexpr u32 kFreePadStickPress = 0x4;  // right stick pressed: the left stick's y flies along the view
constexpr u32 kFreePadLeftShoulder = 0x100;
constexpr u32 kFreePadRightShoulder = 0x200;
constexpr f32 kFreeShoulderBoost = 4.0f;
constexpr f32 kFreeSideStep = 2.0f;          // units per stick step across the view
constexpr f32 kFreeDepthStep = 10.0f;        // units per stick step along the view
constexpr f32 kFreeTurnScale = 0.33333334f;  // a third of a degree per stick step
constexpr f32 kFreeMinAxisLength = 1.1920929e-7f;

// Row-vector rotation (3x3 in rows 0-2) of the quaternion (axis x sin h, cos h).
ZeMatrix freeAxisRotation(const ZeVector3& axis, f32 halfAngle) {
  const f32 s = ZeMath::sin(halfAngle);
  const f32 x = axis.x * s, y = axis.y * s, z = axis.z * s, w = ZeMath::cos(halfAngle);
  ZeMatrix m;
  m[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
  m[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
  m[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
  return m;
}

bool freeUnitAlive(const uCoord* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

}  // namespace

void uFreeCamera::registerProperties(ZePropertyList* list) {
  uCamera::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Coord");
  list->addAccessor<&uFreeCamera::getParent, &uFreeCamera::setParent>(this, "mpParent", ZeProperty::kClassRef,
                                                                      ZeProperty::kAttrReference);
  list->addMember(this, "mParentNo", ZeProperty::kS32, &mParentNo);
  list->addAccessor<&uFreeCamera::getTarget, &uFreeCamera::setTarget>(this, "mpTarget", ZeProperty::kClassRef,
                                                                      ZeProperty::kAttrReference);
  list->addMember(this, "mTargetNo", ZeProperty::kS32, &mTargetNo);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Control");
  list->addMember(this, "mControlPad", ZeProperty::kS32, &mControlPad);
  list->addMember(this, "mControlSpeed", ZeProperty::kVector3, &mControlSpeed);
}

ZeMatrix* uFreeCamera::getProjectionMatrix(ZeMatrix* out) {
  ZeMatrix::makePerspective(*out, mNearPlane, mFarPlane, mFov * kDegToRad, mAspect);
  return out;
}

ZeMatrix* uFreeCamera::getViewMatrix(ZeMatrix* out) {
  ZeVector3 eye = mCameraPos;
  ZeVector3 target = mTargetPos;
  uCoord* targetUnit = mpTarget.get();
  if (uCoord* parent = mpParent.get()) {
    const ZeMatrix& m = parent->getJointMatrix(mParentNo);
    eye = m.transformPoint(eye);
    if (!targetUnit) target = m.transformPoint(target);
  }
  if (targetUnit) target = targetUnit->getJointMatrix(mTargetNo).transformPoint(mTargetPos);
  ZeMatrix::makeLookAt(*out, eye, target, mCameraUp);
  return out;
}

void uFreeCamera::move() {
  if (!freeUnitAlive(mpParent.get())) mpParent.clear();
  if (!freeUnitAlive(mpTarget.get())) mpTarget.clear();
  if (mControlPad >= 0) flyWithPad();
  uCamera::move();
}

void uFreeCamera::flyWithPad() {
  // Without the pad system, or for a pad it does not have, nobody flies the camera.
  if (mControlPad >= kPadNum) return;
  sRenderPadHook* hook = sRenderHooks::getPadHook();
  sRenderPadState pad;
  if (!hook || !hook->getPadState(u32(mControlPad), &pad)) return;
  const f32 dt = mDeltaTime;

  ZeMatrix view;
  getViewMatrix(&view);

  // Integer steps: anything short of a whole step does nothing.
  ZeVector3 steps;
  if (pad.on & kFreePadStickPress)
    steps = {0, 0, f32(-(pad.ly / kStickStep))};
  else
    steps = {f32(pad.lx / kStickStep), f32(pad.ly / kStickStep), 0};
  ZeVector3 v{steps.x * kFreeSideStep * mControlSpeed.x, steps.y * kFreeSideStep * mControlSpeed.y,
              steps.z * kFreeDepthStep * mControlSpeed.z};
  if (pad.on & kFreePadRightShoulder) v *= kFreeShoulderBoost;
  if (pad.on & kFreePadLeftShoulder) v *= kFreeShoulderBoost;

  // The move follows the camera's own axes.
  const ZeVector3 worldMove = ZeGeomMath::inverse(view).transformVector(v) * dt;
  mCameraPos += worldMove;
  mTargetPos += worldMove;

  ZeVector3 pitchAxis = (mTargetPos - mCameraPos).cross(mCameraUp);
  const f32 len = ZeMath::sqrt(pitchAxis.lengthSq());
  if (len >= kFreeMinAxisLength) pitchAxis *= 1.0f / len;
  const f32 pitch = f32(pad.ry / kStickStep) * kDegToRad * dt * kFreeTurnScale * 0.5f;
  const f32 yaw = f32(-(pad.rx / kStickStep)) * kDegToRad * dt * kFreeTurnScale * 0.5f;
  const ZeMatrix turn = freeAxisRotation(pitchAxis, pitch) * freeAxisRotation({0, 1, 0}, yaw);
  mTargetPos = mCameraPos + turn.transformVector(mTargetPos - mCameraPos);
  mCameraUp = turn.transformVector(mCameraUp);
}
