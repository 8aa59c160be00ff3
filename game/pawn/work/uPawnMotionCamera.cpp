// The motion camera of a pawn: the camera tracks of the playing motion on
// reserved joints 23-27 (or 28-32), registered with the pawn's camera
// controller as a callback camera while the position track is present.
#include <cmath>

#include "game/pawn/work/uPawn.h"
#include "game/view/camera/uCameraCtrl.h"
#include "render/model/uModelMotionMath.h"
#include "resource/cMotion.h"
#include "resource/rMotionList.h"

namespace motioncamera {

// Feeds the camera tracks of a motion to the camera controller. updateMotionCamera, run from the
// pawn's update, decides whether the camera is active and adds or removes the callback; the
// controller's call then reaches fillMotionCamera, which samples the tracks and fills the record.
// They share mCameraBase and mbNewBase, set on capture and consumed by the next fill. A nonzero
// mCameraHandle means registered, and as the controller is given the pawn's bare address,
// removeCameraCallback has to run before the pawn is gone.
enum TrackKind : u8 { kRotation = 0, kTranslation = 1, kScale = 2 };
enum CameraTrack : u32 { kTrackPos, kTrackTarget, kTrackRoll, kTrackFov, kTrackControl };
constexpr f32 kRadToDeg = 57.29577951308232f;
constexpr f32 kAspectForFov = 0.75f;
constexpr f32 kDurationUnits = 60.0f;   // the control track's y counts 1/60 seconds
constexpr f32 kSpaceWorld = 0.5f;       // control x below: the pawn's world matrix
constexpr f32 kSpaceBase = 1.5f;        // below: the base matrix; above: a joint
constexpr s32 kJointNoMax = 255;
constexpr u32 kReservedJointA = 33, kReservedJointB = 34, kReservedJoint35 = 35;

// The void pointer must be the uPawn pointer given to addCallback, since the cast back is
// unchecked.
s32 callback(void* pawn, uCameraCtrl::CallbackRecord* record) {
  if (pawn && record) static_cast<uPawn*>(pawn)->fillMotionCamera(record);
  return 0;
}

// Keeps asin within its domain when a sampled quaternion component strays slightly past 1; a NaN
// comes out as -1.
f32 clampUnit(f32 v) { return std::fmin(std::fmax(v, -1.0f), 1.0f); }

}  // namespace motioncamera

using namespace motioncamera;

namespace {

// Looks only at the motion in slot 0 and returns the first match. endFrame is left unwritten when
// there is no motion.
const cMotion::Track* findTrack(const uModel& model, u32 joint, u8 kind, f32* endFrame) {
  const auto* motion = static_cast<const rMotionList::Motion*>(model.findMotion(model.mMotion[0].mMotionNo));
  if (!motion) return nullptr;
  *endFrame = f32(motion->mFrameNum);
  for (u32 i = 0; i < motion->mTrackNum; ++i)
    if (motion->mpTrack[i].mJointNo == joint && motion->mpTrack[i].mKind == kind) return &motion->mpTrack[i];
  return nullptr;
}

}  // namespace

bool uPawn::hasMotionTrack(u32 joint, u8 kind) {
  f32 end = 0.0f;
  return findTrack(*this, joint, kind, &end) != nullptr;
}

// update stores mMotionFrame before it steps the motion, so tracks are sampled at that stored
// frame.
static f32 motionFrameOf(const uPawn& pawn) {
  const bool whole = pawn.mMotion[0].mAttr & modelMotion::kAttrWholeFrames;
  return whole ? std::floor(pawn.mMotionFrame) : pawn.mMotionFrame;
}

// Without a track the output is left untouched, so callers set their default first.
bool uPawn::evalMotionVector(u32 joint, u8 kind, ZeVector3* out) {
  f32 end = 0.0f;
  const cMotion::Track* track = findTrack(*this, joint, kind, &end);
  if (!track) return false;
  cMotion::TrackCursor cursor;
  cMotion::initCursor(&cursor, track);
  cMotion::evalVectorTrack(out, &cursor, motionFrameOf(*this), end, ZeVector3(0, 0, 0));
  return true;
}

bool uPawn::evalMotionQuat(u32 joint, u8 kind, ZeQuaternion* out) {
  f32 end = 0.0f;
  const cMotion::Track* track = findTrack(*this, joint, kind, &end);
  if (!track) return false;
  cMotion::TrackCursor cursor;
  cMotion::initCursor(&cursor, track);
  cMotion::evalQuatTrack(out, &cursor, motionFrameOf(*this), end, ZeQuaternion{0, 0, 0, 1});
  return true;
}

// update calls the camera step before rebuilding the matrices, so the base is the world matrix as
// it stood before that rebuild.
void uPawn::captureCameraBase() {
  mCameraBase = mWorldMat;
  mbNewBase = 1;
}

void uPawn::updateMotionCamera() {
  if (mbCameraOff) return;
  const u32 base = kCameraJointBase + (mCameraTrackSet >= 1 ? kCameraTrackSetStep : 0);
  // Without the attribute the active flag keeps its value, so a running camera goes on with the
  // base last captured.
  if (mMotion[0].mAttr & kMotionAttrCamera) {
    // The drop request is used up by one update; the next can activate the camera again if the
    // track is still there.
    if (mbCameraDrop) {
      mbCameraDrop = 0;
      mbMotionCameraActive = 0;
    } else if (hasMotionTrack(base + kTrackPos, kTranslation)) {
      mbMotionCameraActive = 1;
      captureCameraBase();
    } else {
      mbMotionCameraActive = 0;
    }
    mStateByteCopy = mStateByte;
  } else {
    mStateByte = 0;
  }
  uCameraCtrl* ctrl = getCameraCtrl();
  // With no controller the handle stays 0, so registration is tried again on the next update.
  if (mbMotionCameraActive && mCameraHandle == 0 && ctrl) {
    mCameraHandle = ctrl->addCallback(&motioncamera::callback, this, kCameraPriority);
    captureCameraBase();
  } else if (!mbMotionCameraActive && mCameraHandle != 0) {
    if (ctrl) ctrl->removeCallback(mCameraHandle);
    mCameraHandle = 0;
  }
}

void uPawn::fillMotionCamera(void* out) {
  auto* record = static_cast<uCameraCtrl::CallbackRecord*>(out);
  const u32 base = kCameraJointBase + (mCameraTrackSet >= 1 ? kCameraTrackSetStep : 0);
  ZeVector3 pos(0, 0, 0), target(0, 0, 0), control(0, 0, 0);
  ZeQuaternion roll{0, 0, 0, 1}, fov{0, 0, 0, 1};
  evalMotionVector(base + kTrackPos, kTranslation, &pos);
  evalMotionVector(base + kTrackTarget, kTranslation, &target);
  evalMotionQuat(base + kTrackRoll, kRotation, &roll);
  evalMotionQuat(base + kTrackFov, kRotation, &fov);
  const bool hasControl = evalMotionVector(base + kTrackControl, kScale, &control);
  // The y component is the sine of half the angle: 0.5 means 30 degrees, so the roll is -60.
  record->mRoll = -2.0f * std::asin(clampUnit(roll.y)) * kRadToDeg;
  const f32 half = std::asin(clampUnit(fov.y));
  // The aspect scales the tangent of the half angle, not the angle: a half of 30 degrees gives
  // about 23.4, so a field of view of about 46.8.
  record->mFov = 2.0f * std::atan(kAspectForFov * std::tan(half)) * kRadToDeg;
  if (mMotion[0].mAttr & modelMotion::kAttrMirror) {
    pos.x = -pos.x;
    target.x = -target.x;
    record->mRoll = -record->mRoll;
  }
  if (hasControl) {
    record->mBlendSec = control.y / kDurationUnits;
    // The callback is not removed from inside its own call; the next updateMotionCamera does it,
    // unless that finds the attribute and position track again.
    if (control.z >= 1.0f) mbMotionCameraActive = 0;
  }
  // Without a control track control.x is 0, which selects the world matrix.
  const ZeMatrix* space = &mWorldMat;
  if (control.x >= kSpaceWorld && control.x < kSpaceBase) {
    space = &mCameraBase;
  } else if (control.x >= kSpaceBase) {
    // A joint number outside 0-255 names no joint: the pawn's own matrix.
    const f32 joint = std::floor(control.x * 0.01f + 0.5f);
    // The joint number is stored times 100 and rounded: 1700 gives joint 17.
    if (joint >= 0.0f && joint <= f32(kJointNoMax)) space = &getJointMatrix(s32(joint));
  }
  record->mEye = (*space).transformPoint(pos);
  record->mTarget = (*space).transformPoint(target);
  record->mbBlend = mbNewBase;
  if (mbNewBase) {
    // Comes after the control track's blend time so that it overrides it.
    if (mCameraTiming[1]) record->mBlendSec = 0.0f;
    mbNewBaseReported = mCameraTiming[0] ? 0 : 1;
  } else {
    mCameraTiming[0] = mCameraTiming[1] = 0;
  }
  record->mbAdjust = mbNewBaseReported;
  mbNewBase = 0;
}

void uPawn::removeCameraCallback() {
  if (mCameraHandle == 0) return;
  if (uCameraCtrl* ctrl = getCameraCtrl()) ctrl->removeCallback(mCameraHandle);
  // Cleared even when the controller is already gone, so no stale handle remains.
  mCameraHandle = 0;
  mbMotionCameraActive = 0;
}

bool uPawn::getReservedTracks(s32 index, ZeQuaternion* rotation, ZeVector3* scale) {
  const u32 joint = index == 0 ? kReservedJointA : kReservedJointB;
  // Both tracks are evaluated before the results are joined, so finding the rotation does not skip
  // the scale. A null output is passed over.
  const bool a = rotation && evalMotionQuat(joint, kRotation, rotation);
  const bool b = scale && evalMotionVector(joint, kScale, scale);
  return a || b;
}

f32 uPawn::getReservedTrack35Z() {
  ZeVector3 v(0, 0, 0);
  return evalMotionVector(kReservedJoint35, kScale, &v) ? v.z : 0.0f;
}
