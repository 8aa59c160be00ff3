// The shoulder camera: its poses, their blend, the aim it builds from them and
// the smoothed frame of the player it follows.
#include "game/view/camera/uCameraQFPS.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/cCameraMath.h"
#include "game/view/camera/cCameraPlayer.h"
#include "geometry/ZeGeomMath.h"

// Turns the player's frame and look input into an eye, target, up and field of view once per step.
// A step runs the blend timer, refreshes mLookV and mLookYaw, and lets calcAim mix the poses and
// carry them into the world; forced eye and target values then replace the result. The frame comes
// in through setParentFrame, so it has to be handed over before the step that should use it. Pose
// sets are held by pointer, while overrides and blend snapshots are copies.
ZE_DTI_DEFINE(uCameraQFPS, uCameraBase, 0, 0)

const uCameraQFPS::Pose uCameraQFPS::kNormalPoses[kPoseNum] = {
    {{-50, 88.5f, -105}, {0, 258.5f, 139}, 0, 45},
    {{-47, 164, -107}, {0, 148, 148}, 0, 45},
    {{-50, 242, -68}, {0, 78, 125}, 0, 45},
};
const uCameraQFPS::Pose uCameraQFPS::kReadyPoses[kPoseNum] = {
    {{-70.7f, 30, -65}, {-10, 500, 204}, 0, 45},
    {{-34, 167, -51.5f}, {-22, 158, 148}, 0, 45},
    {{-39.3f, 205.8f, -0.5f}, {-17.9f, 36.5f, 94.3f}, 0, 45},
};
f32 uCameraQFPS::sRightStickPlay = 0.5f;

namespace {
const ZeVector3 kLoadingEyeOffset{0, -100, -50};

// Turns a local point about the local y axis.
ZeVector3 turnYaw(const ZeVector3& p, f32 angle) {
  // A positive angle turns +z towards +x: (0, 0, 1) at pi/2 becomes (1, 0, 0).
  const f32 c = std::cos(angle), s = std::sin(angle);
  return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// At t = 0 the result is a, at t = 1 it is b, except for mSpare, which stays a's.
uCameraQFPS::Pose blendPose(const uCameraQFPS::Pose& a, const uCameraQFPS::Pose& b, f32 t) {
  uCameraQFPS::Pose out = a;
  out.mCameraOfs = cameramath::lerp(a.mCameraOfs, b.mCameraOfs, t);
  out.mTargetOfs = cameramath::lerp(a.mTargetOfs, b.mTargetOfs, t);
  out.mFov = cameramath::lerp(a.mFov, b.mFov, t);
  return out;
}

// Without an sFps instance no time passes: timed changes stand still and the decay factor becomes
// 1.
f32 deltaSec(bool original) {
  const sFps* fps = sFps::get();
  return fps ? (original ? fps->mDeltaSecOrg : fps->mDeltaSec) : 0.0f;
}

// A frame whose z axis is the horizontal part of `forward`, y world up.
bool levelFrame(const ZeVector3& forward, ZeVector3& x, ZeVector3& z) {
  // A vertical direction has no horizontal part to normalize; the caller must then not use x.
  if (!cameramath::tryNormalize(ZeVector3(forward.x, 0, forward.z), z)) return false;
  x = cameramath::kWorldUp.cross(z);
  return true;
}
}  // namespace

uCameraQFPS::uCameraQFPS() { initialize(ZeMatrix::identity(), cameramath::kWorldUp); }

void uCameraQFPS::registerProperties(ZePropertyList* list) {
  uCameraBase::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "FPS Mode");
  list->addMember(this, "RightStickPlay", ZeProperty::kF32, &sRightStickPlay);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mReadyCameraOfsLength", ZeProperty::kF32, &mReadyCameraOfsLength);
}

void uCameraQFPS::initialize(const ZeMatrix& matrix, const ZeVector3& up) {
  mbTrackingEnable = 1;
  mbReadyMode = 0;
  mbFreeLook = 1;
  mbLookAtPoint = mbLookAtPointOld = 0;
  mLookAtPos = ZeVector3();
  mLookV = mLookYaw = 0.0f;
  mParentMtx = mSmoothMtx = matrix;
  mUpHint = up;
  mbInputEnable = 1;
  setNormalPoses(&kNormalPoses[kPoseUp], &kNormalPoses[kPoseLevel], &kNormalPoses[kPoseDown]);
  setReadyPoses(&kReadyPoses[kPoseUp], &kReadyPoses[kPoseLevel], &kReadyPoses[kPoseDown]);
  mbReadyPoseOver = mbNormalPoseOver = 0;
  mInterSec = mBlendTimer = 0.0f;
  mbStickPlayMode = mbYawLimit = 0;
  mForceTarget = mForceEye = ZeVector3();
  mbForceTarget = mbForceEye = 0;
  mOneShotTracking = 0.0f;
  mbOneShotTracking = 0;
  mReadyCameraOfsLength = 0.0f;
  // This first aim reads the pose pointers, flags, look values and blend times, so it has to come
  // after all of them are set.
  calcAim(mTargetAim, mCameraAim, mUpAim, mFovAim);
  mTracking = kDefaultTracking;
  mRefreshFlag = kRequestLeave;
  mbInitial = true;
}

void uCameraQFPS::setNormalPoses(const Pose* up, const Pose* level, const Pose* down) {
  // Only the pointers are kept, so the poses must outlive their use here.
  mpNormalPose[kPoseUp] = up;
  mpNormalPose[kPoseLevel] = level;
  mpNormalPose[kPoseDown] = down;
}

void uCameraQFPS::setReadyPoses(const Pose* up, const Pose* level, const Pose* down) {
  mpReadyPose[kPoseUp] = up;
  mpReadyPose[kPoseLevel] = level;
  mpReadyPose[kPoseDown] = down;
}

// Copies what the set pointers refer to; an active override does not show up here.
void uCameraQFPS::getNormalPoses(Pose* up, Pose* level, Pose* down) const {
  *up = *mpNormalPose[kPoseUp];
  *level = *mpNormalPose[kPoseLevel];
  *down = *mpNormalPose[kPoseDown];
}

void uCameraQFPS::getReadyPoses(Pose* up, Pose* level, Pose* down) const {
  *up = *mpReadyPose[kPoseUp];
  *level = *mpReadyPose[kPoseLevel];
  *down = *mpReadyPose[kPoseDown];
}

void uCameraQFPS::overrideNormalPoses(const Pose* a, const Pose* b, const Pose* c) {
  // One null is enough to switch the override off. The copies let the caller's poses go away after
  // the call.
  mbNormalPoseOver = a && b && c;
  if (!mbNormalPoseOver) return;
  mNormalPoseOver[kPoseUp] = *a;
  mNormalPoseOver[kPoseLevel] = *b;
  mNormalPoseOver[kPoseDown] = *c;
}

void uCameraQFPS::overrideReadyPoses(const Pose* a, const Pose* b, const Pose* c) {
  mbReadyPoseOver = a && b && c;
  if (!mbReadyPoseOver) return;
  mReadyPoseOver[kPoseUp] = *a;
  mReadyPoseOver[kPoseLevel] = *b;
  mReadyPoseOver[kPoseDown] = *c;
}

void uCameraQFPS::setParentFrame(const ZeMatrix& matrix, const ZeVector3& up) {
  mParentMtx = matrix;
  // Stretching the height pulls the hint towards vertical, so the camera leans less than the
  // player: (0.6, 0.8, 0) becomes (0.6, 0.96, 0), a tilt of about 32 degrees instead of 37.
  mUpHint = ZeVector3(up.x, up.y * kUpHintHeightScale, up.z);
}

uPlayer* uCameraQFPS::getPlayer() const {
  cUnit* parent = mpParent.get();
  return parent ? parent->castTo<uPlayer>() : nullptr;
}

void uCameraQFPS::beginBlend(f32 time) {
  // The snapshots are the working poses of the last aim, which may themselves be partway through a
  // blend, so a new blend can interrupt an old one without a jump in the poses.
  mInterSec = mBlendTimer = time;
  for (u32 i = 0; i < kPoseNum; ++i) {
    mReadyPoseOld[i] = mReadyPoseCur[i];
    mNormalPoseOld[i] = mNormalPoseCur[i];
  }
}

void uCameraQFPS::step(f32 delta) {
  // The timer runs down before the aim is built, so the step that brings it to 0 already shows the
  // new poses unmixed.
  mBlendTimer = std::max(mBlendTimer - delta, 0.0f);
  if (cUnit* parent = mpParent.get(); parent && !parent->isAlive()) mpParent = nullptr;
  updateLookInput(mpParent.get());
  calcAim(mTargetAim, mCameraAim, mUpAim, mFovAim);
  // A forced eye or target lasts one step. The eye goes first because the up for a forced target
  // is computed from the final eye.
  if (mbForceEye) {
    mCameraAim = mForceEye;
    mbForceEye = 0;
  }
  if (mbForceTarget) {
    mTargetAim = mForceTarget;
    cameramath::perpendicularUp(mTargetAim - mCameraAim, mUpAim, mUpAim);
    mbForceTarget = 0;
  }
  if (!mbTrackingEnable) {
    mTracking = 0.0f;
  } else if (!mbReadyMode) {
    mTracking = kDefaultTracking;
  } else if (mbOneShotTracking) {
    // The one-shot value is used up only here, in ready mode with tracking enabled; otherwise it
    // stays pending.
    mTracking = mOneShotTracking;
    mbOneShotTracking = 0;
  } else {
    const sParameter* params = sParameter::get();
    mTracking = params ? params->mReadyTracking : kDefaultTracking;
  }
}

// ---- Aim

void uCameraQFPS::buildWorkingPoses() {
  const Pose* const* normal = mpNormalPose;
  const Pose* overNormal[kPoseNum] = {&mNormalPoseOver[0], &mNormalPoseOver[1], &mNormalPoseOver[2]};
  const Pose* overReady[kPoseNum] = {&mReadyPoseOver[0], &mReadyPoseOver[1], &mReadyPoseOver[2]};
  // While looking at a point, the normal set ignores its override and uses its pointers; the ready
  // set keeps its override.
  if (mbNormalPoseOver && !mbLookAtPoint) normal = overNormal;
  const Pose* const* ready = mbReadyPoseOver ? overReady : mpReadyPose;
  for (u32 i = 0; i < kPoseNum; ++i) {
    mReadyPoseCur[i] = *ready[i];
    mNormalPoseCur[i] = *normal[i];
  }
  // Also keeps the division below away from a zero interval.
  if (!(mBlendTimer > 0.0f) || !(mInterSec > 0.0f)) return;
  // c is the share of the old poses and falls to 0: with mInterSec 0.4 and 0.1 left it is 0.25, a
  // quarter old and three quarters new.
  const f32 c = std::min(mBlendTimer / mInterSec, 1.0f);
  for (u32 i = 0; i < kPoseNum; ++i) {
    mReadyPoseCur[i] = blendPose(mReadyPoseCur[i], mReadyPoseOld[i], c);
    mNormalPoseCur[i] = blendPose(mNormalPoseCur[i], mNormalPoseOld[i], c);
  }
}

void uCameraQFPS::calcAim(ZeVector3& target, ZeVector3& eye, ZeVector3& up, f32& fov) {
  buildWorkingPoses();
  const Pose* set = mbReadyMode ? mReadyPoseCur : mNormalPoseCur;
  // The look value runs from -1 (down pose) through 0 (level) to 1 (up pose). With the default
  // normal poses, 0.5 lowers the eye from 164 to 126.25 and raises the target from 148 to 203.25,
  // which tilts the view upwards.
  const f32 v = mLookV;
  Pose pose = set[kPoseLevel];
  if (v >= 1.0f)
    pose = set[kPoseUp];
  else if (v <= -1.0f)
    pose = set[kPoseDown];
  else if (v > 0.0f)
    pose = blendPose(set[kPoseLevel], set[kPoseUp], v);
  else if (v < 0.0f)
    pose = blendPose(set[kPoseLevel], set[kPoseDown], -v);
  ZeVector3 localTarget = pose.mTargetOfs, localEye = pose.mCameraOfs;
  fov = pose.mFov;
  // Eye and target turn together about the player's y axis, so the camera orbits the player
  // instead of panning in place.
  if (mLookYaw != 0.0f) {
    localTarget = turnYaw(localTarget, mLookYaw);
    localEye = turnYaw(localEye, mLookYaw);
  }
  // Moves the eye along the view line, towards the target for a positive length. The distance test
  // skips a line too short to give a direction.
  if (mbReadyMode && mReadyCameraOfsLength != 0.0f && (localTarget - localEye).lengthSq() > cameramath::kTinyDistSq) {
    ZeVector3 dir;
    if (cameramath::tryNormalize(localTarget - localEye, dir)) localEye += dir * mReadyCameraOfsLength;
  }
  const uPlayer* player = getPlayer();
  // Added after the yaw, so this shift stays fixed to the player's axes whatever the look.
  if (player && player->mActionNo == kLoadingAction) localEye += kLoadingEyeOffset;
  target = localTarget;
  eye = localEye;
  // Without a parent the aim stays in local coordinates. The smoothed frame is updated in both
  // modes, though ready mode reads the raw matrix, so it is current when normal mode returns.
  if (mpParent.get()) {
    updateSmoothFrame();
    const ZeMatrix& frame = mbReadyMode ? mParentMtx : mSmoothMtx;
    target = frame.transformPoint(localTarget);
    eye = frame.transformPoint(localEye);
  }
  cameramath::perpendicularUp(target - eye, cameramath::kWorldUp, up);
  // Comes last because it replaces the eye, target and up, starting again from the local offsets.
  if (mbLookAtPoint) lookAtPoint(target, eye, up, localTarget, localEye);
}

// Turns the view so that it passes the look-at point: first about the
// player's up, then in pitch within +-pi/6, both in the player's frame.
void uCameraQFPS::lookAtPoint(ZeVector3& target, ZeVector3& eye, ZeVector3& up, const ZeVector3& localTarget,
                              const ZeVector3& localEye) {
  const ZeVector3 pivot = mpParent.get() ? ZeGeomMath::row(mParentMtx, 3) : ZeVector3();
  const ZeVector3 d = target - eye;
  const ZeVector3 q = eye - pivot;
  const f32 a = d.dot(d);
  if (!(a > cameramath::kTinyDistSq)) return;
  const f32 b = 2.0f * d.dot(q);
  // Turning about the pivot keeps distances to it, so the view-line point that can land on the
  // look-at point is the one equally far from the pivot. The quadratic finds where the line eye +
  // d * s crosses that sphere.
  const f32 c = q.dot(q) - (mLookAtPos - pivot).lengthSq();
  const f32 disc = b * b - 4.0f * a * c;
  // The larger root is the crossing further along the view. When the line misses the sphere, its
  // point closest to the pivot stands in. As d is not normalized, s = 1 is the target itself.
  const f32 s = disc > 0.0f ? (-b + std::sqrt(disc)) / (2.0f * a) : -b / (2.0f * a);
  const ZeVector3 x = eye + d * s - pivot;
  const ZeVector3 p = mLookAtPos - pivot;

  ZeVector3 lt = localTarget, le = localEye;
  ZeVector3 ax, az;
  // When the view-line point lies straight above or below the pivot there is no heading, and the
  // offsets stay unturned.
  if (levelFrame(x, ax, az)) {
    // The view-line point and P in the level frame of the view-line point.
    const ZeVector3 xf(0.0f, x.y, x.dot(az));
    const ZeVector3 pf(p.dot(ax), p.y, p.dot(az));
    // P's angle from the view-line point's heading: equal sideways and forward parts give pi/4.
    const f32 yaw = std::atan2(pf.x, pf.z);
    lt = turnYaw(lt, yaw);
    le = turnYaw(le, yaw);
    // P's pitch is read in the frame of the turned view-line point.
    ZeVector3 z2, x2, axis;
    if (cameramath::tryNormalize(turnYaw(xf, yaw), z2) && cameramath::tryNormalize(cameramath::kWorldUp.cross(z2), x2)) {
      const ZeVector3 y2 = z2.cross(x2);
      // The limit wins over hitting the point: one that needs 50 degrees of pitch gets 30.
      const f32 pitch = std::clamp(-std::atan2(pf.dot(y2), pf.dot(z2)), -kLookAtPitchLimit, kLookAtPitchLimit);
      if (cameramath::tryNormalize(cameramath::kWorldUp.cross(lt - le), axis)) {
        lt = cameramath::rotateAbout(lt, axis, pitch);
        le = cameramath::rotateAbout(le, axis, pitch);
      }
    }
  }
  // The raw player matrix is used even in normal mode, so this aim does not follow the smoothed
  // frame.
  target = mParentMtx.transformPoint(lt);
  eye = mParentMtx.transformPoint(le);
  cameramath::perpendicularUp(target - eye, cameramath::kWorldUp, up);
}

void uCameraQFPS::updateSmoothFrame() {
  const ZeVector3 x = ZeGeomMath::row(mParentMtx, 0);
  ZeVector3 u = ZeGeomMath::row(mSmoothMtx, 1);
  // The double cross product keeps the part of the hint perpendicular to x. If the hint lies along
  // x, the last smoothed up stays in u.
  cameramath::tryNormalize(x.cross(mUpHint).cross(x), u);
  // The share of the new up this frame: at 1/60 s it is 1/30, and from half a second on the up
  // snaps.
  const f32 m = std::clamp(deltaSec(true) / kSmoothSeconds, 0.0f, 1.0f);
  ZeVector3 previous = ZeGeomMath::row(mSmoothMtx, 1);
  cameramath::tryNormalize(previous, previous);
  const ZeVector3 n = u * m + previous * (1.0f - m);
  const ZeVector3 side = x.cross(n);
  ZeVector3 up = previous;
  // Crossing back with x makes the blended up perpendicular to the current x axis.
  cameramath::tryNormalize(side.cross(x), up);
  // Position and x axis are taken over unsmoothed, so only the tilt about x lags. The old up has
  // to be read before this.
  mSmoothMtx = mParentMtx;
  mSmoothMtx[0].w = 0.0f;
  ZeGeomMath::setRow(mSmoothMtx, 1, up, 0.0f);
  ZeGeomMath::setRow(mSmoothMtx, 2, side, 0.0f);
}

// ---- Look input

void uCameraQFPS::updateLookInput(cUnit* parent) {
  // Disabled input freezes the look values; they do not even decay.
  if (!mbInputEnable) return;
  const uWork* work = parent ? parent->castTo<uWork>() : nullptr;
  const f32 t = deltaSec(false) * (work ? work->mTimeScale : 1.0f);
  // 0.9 per 1/60 s at any frame rate: 1/30 s gives 0.81. Time follows the parent's own time scale.
  const f32 decay = std::pow(std::pow(kDecayPerTick, 60.0f), t);
  if (!parent) {
    mLookV *= kDecayPerTick;
    mLookYaw *= kDecayPerTick;
    return;
  }
  uPlayer* player = parent->castTo<uPlayer>();
  if (player && player->isAlive()) {
    // Ready mode takes the pitch from the player's aim and comes before the look-at point, which
    // comes before free look.
    if (mbReadyMode) {
      mLookV = -cameraplayer::aimElevation(*player, true);
      mLookYaw = 0.0f;
    } else if (mbLookAtPoint) {
      mLookV = mLookYaw = 0.0f;
    } else if (mbFreeLook) {
      freeLook(*player, t, decay);
    }
  }
  if (mbStickPlayMode) mLookYaw = 0.0f;
}

void uCameraQFPS::freeLook(uPlayer& player, f32 t, f32 decay) {
  using namespace cameraplayer;
  if (isLookHeld(player)) {
    mLookV *= decay;
    mLookYaw *= decay;
    return;
  }
  const f32 g = kDeadZone * kStickRange;
  // Stick play widens only the vertical dead zone, by default to half the stick range.
  const f32 u = (mbStickPlayMode ? sRightStickPlay : kDeadZone) * kStickRange;
  const StickInput stick = readLook(player, u, mbYawLimit != 0);
  const f32 rx = stick.mRx, ry = stick.mRy;
  if (stick.mbMouse) mLookV = std::clamp(mLookV, -1.0f, 1.0f);
  const s32 invert = cameraInvert(player);
  if (std::fabs(rx) > g || std::fabs(ry) > u) {
    // Setting 1 inverts vertical, 2 horizontal and 3 both.
    const f32 l = invert == 1 || invert == 3 ? -1.0f : 1.0f;
    const f32 h = invert == 2 || invert == 3 ? -1.0f : 1.0f;
    if (!mbStickPlayMode) {
      // Here the stick gives the pitch directly, so full deflection is the full up or down pose.
      mLookV = l * ry / kStickRange;
    } else if (std::fabs(ry) > u) {
      // In stick play the stick sets a speed instead, counted from the dead zone's edge so that
      // motion starts gently: at a 0.5 zone, three quarters deflection gives half speed.
      const f32 beyond = ry > 0.0f ? ry - u : ry + u;
      mLookV += stickPlayPitchSpeed() * t * l * beyond / (kStickRange - u);
    }
    mLookV = std::clamp(mLookV, -1.0f, 1.0f);
    mLookYaw = -(h * rx / kStickRange) * kYawRange;
    if (mbYawLimit) mLookYaw = limitYaw(player, mLookYaw);
    return;
  }
  // Inside the dead zones the look springs back (stick play may hold it).
  const s32 mode = !mbStickPlayMode ? 1 : (slotRecordWord0() == 3 ? 2 : 0);
  if (mode == 1) mLookV *= decay;
  if (mode == 2) mLookV *= (decay + 1.0f) * 0.5f;
  mLookYaw *= decay;
  // With the yaw limit on, a non-zero aim elevation overrides the decayed pitch.
  if (mbYawLimit) {
    const f32 elevation = aimElevation(player, false);
    if (elevation != 0.0f) mLookV = -elevation;
  }
}
