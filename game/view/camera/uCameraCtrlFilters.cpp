// The controller's blend, lag and quake filters and the roll helpers.
#include "game/view/camera/uCameraCtrlFilters.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/view/camera/cCameraMath.h"
#include "geometry/ZeGeomMath.h"

namespace {
// A singular frame inverts to the identity.
bool isIdentity(const ZeMatrix& m) {
  // The comparison is exact, with no tolerance. It also holds for a frame that really is the
  // identity, which then takes the slower whole inverse with the same result.
  const ZeMatrix one = ZeMatrix::identity();
  for (u32 i = 0; i < 4; ++i)
    if (!(m.m[i] == one.m[i])) return false;
  return true;
}

// The level view's up of the view line; false when there is none.
bool levelUp(const ZeVector3& eye, const ZeVector3& target, ZeVector3& forward, ZeVector3& up) {
  // The forward axis here runs from the target back to the eye. Measuring and applying a roll both
  // use it, so reversing it in one place would flip the sign of the angle.
  if ((eye - target).lengthSq() <= cameramath::kTinyDistSq) return false;
  if (!cameramath::tryNormalize(eye - target, forward)) return false;
  // The double cross leaves world up minus its part along the view line. On a vertical view
  // nothing remains, so the normalize fails.
  return cameramath::tryNormalize(forward.cross(cameramath::kWorldUp).cross(forward), up);
}
}  // namespace

f32 uCameraCtrlFilters::getRollAngle(const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up) {
  ZeVector3 forward, natural, unitUp;
  if (!levelUp(eye, target, forward, natural) || !cameramath::tryNormalize(up, unitUp)) return 0.0f;
  // Rounding can push the dot of two unit vectors just past 1, where acos would give NaN.
  const f32 angle = std::acos(std::clamp(natural.dot(unitUp), -1.0f, 1.0f));
  return natural.cross(unitUp).dot(forward) < 0.0f ? -angle : angle;
}

bool uCameraCtrlFilters::makeRollUp(const ZeVector3& eye, const ZeVector3& target, f32 angle, ZeVector3& out) {
  ZeVector3 forward, natural;
  if (!levelUp(eye, target, forward, natural)) return false;
  out = cameramath::rotateAbout(natural, forward, angle);
  return true;
}

// ---- Blend filter

void uCameraCtrlFilters::LerpFilter::reset() {
  aimAtPose();
  mRemaining = 0.0f;
}

// Dividing by the time still left, not the whole length, keeps the blend linear. With 1 s left and
// steps of 0.25 s the fractions are 1/4, 1/3, 1/2 and 1, each a quarter of the first gap.
void uCameraCtrlFilters::LerpFilter::update(f32 dt) {
  // Without time left the step takes the aims whole: nothing divides by 0.
  const f32 h = dt < mRemaining ? dt / mRemaining : 1.0f;
  mRemaining = std::max(mRemaining - dt, 0.0f);
  // The current roll is measured against the old view line, so it has to be read before the eye
  // and target move.
  const f32 rollNow = getRollAngle(mCameraPos, mTargetPos, mCameraUp);
  mCameraPos = cameramath::lerp(mCameraPos, mCameraAim, h);
  mTargetPos = cameramath::lerp(mTargetPos, mTargetAim, h);
  const f32 rollAim = getRollAngle(mCameraAim, mTargetAim, mUpAim);
  // The angle is blended and the up rebuilt on the new view line. On a vertical view makeRollUp
  // fails and the previous up stays.
  makeRollUp(mCameraPos, mTargetPos, cameramath::lerp(rollNow, rollAim, h), mCameraUp);
  mFov = cameramath::lerp(mFov, mFovAim, h);
}

// ---- Lag filter

void uCameraCtrlFilters::LagFilter::registerProperties(ZePropertyList* list) {
  uCameraBase::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "FPS Mode");
  list->addMember(this, "mAlphaTravelX", ZeProperty::kF32, &mAlphaTravelX);
  list->addMember(this, "mAlphaTravelY", ZeProperty::kF32, &mAlphaTravelY);
  list->addMember(this, "mAlphaTravelZ", ZeProperty::kF32, &mAlphaTravelZ);
  list->addMember(this, "mAlphaRotateFPS", ZeProperty::kF32, &mAlphaRotateFPS);
  list->addMember(this, "mAlphaRotate", ZeProperty::kF32, &mAlphaRotate);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// Also run by the constructor and by cutLag. It leaves mCutCarry and the pose fields unassigned
// here, and puts the follow factor back to 0.8, so the live camera's tracking has to be set after
// a cut, as runFilters does.
void uCameraCtrlFilters::LagFilter::reset() {
  aimAtPose();
  setFollow(0.8f);
  mStep = 0.0f;
  mbMoving = mbPriority4 = mbFpsMode = false;
  // With both frames equal there is no old offset for FPS mode to work off.
  mLastFrame = mFrame;
  mAlphaTravelX = 0.2f;
  mAlphaTravelY = 0.9f;
  mAlphaTravelZ = 0.8f;
  mAlphaRotateFPS = mAlphaRotate = 0.7f;
  mbThresholdOverride = false;
}

void uCameraCtrlFilters::LagFilter::setFollow(f32 tracking) {
  // The thirtieth power only changes with the tracking, which a camera
  // keeps from frame to frame.
  if (tracking == mFollow && mbPerSecondValid) return;
  mFollow = tracking;
  // Tracking is the share of the gap kept per 1/30 s. For 0.8 the per-second value is about
  // 0.0012; raising it to dt gives 0.8 back at 1/30 s and about 0.894 at 1/60 s, so two short
  // steps equal one long one.
  mPerSecond = std::pow(tracking, 30.0f);
  // Needed for the first call: mFollow already starts at the 0.8 that reset passes, so without the
  // flag the early return would leave mPerSecond at 0.
  mbPerSecondValid = true;
}

void uCameraCtrlFilters::LagFilter::cutLag(const ZeVector3& eye, const ZeVector3& target, const ZeVector3& up,
                                           f32 fov, u8 carry) {
  mCameraPos = eye;
  mTargetPos = target;
  mCameraUp = up;
  mFov = fov;
  mCutCarry = carry;
  reset();
}

void uCameraCtrlFilters::LagFilter::setLagFrame(const ZeMatrix& matrix, const ZeVector3& carrierDelta) {
  mFrame = matrix;
  // Only the place is shifted, so the carrier's own motion does not count as travel to catch up
  // with.
  mLastFrame[3] = ZeVector4(mLastFrame[3].x + carrierDelta.x, mLastFrame[3].y + carrierDelta.y,
                            mLastFrame[3].z + carrierDelta.z, 1.0f);
}

// Each axis is tested alone, not the distance: a gap of 0.09 on all three axes is within 0.1. Two
// unit ups differ by at most 2 on an axis, so at the wake threshold of 3 a change of up alone does
// not wake the filter.
bool uCameraCtrlFilters::LagFilter::isOutsideReach(f32 threshold) const {
  const ZeVector3 d[3] = {ZeGeomMath::vabs(mCameraPos - mCameraAim), ZeGeomMath::vabs(mTargetPos - mTargetAim),
                          ZeGeomMath::vabs(mCameraUp - mUpAim)};
  for (const ZeVector3& v : d)
    if (v.x > threshold || v.y > threshold || v.z > threshold) return true;
  return std::fabs(mFov - mFovAim) > threshold;
}

void uCameraCtrlFilters::LagFilter::update(f32 dt) {
  const f32 f = std::pow(mPerSecond, dt);
  mStep = f;
  // Two thresholds stop the filter from flickering between states. Settled, a gap of 2 leaves the
  // pose still and a gap of 3.5 wakes it; it then follows until the gaps are down to 0.1.
  f32 threshold = mbMoving ? kMovingThreshold : kWakeThreshold;
  if (mbThresholdOverride) {
    threshold = mThresholdOverride;
    mbThresholdOverride = false;
  }
  const bool moving = isOutsideReach(threshold);
  // A nonzero mCutCarry or a live player-state callback keeps it following even within reach.
  if (!moving && !mCutCarry && !mbPriority4) {
    // The reference keeps up while the pose rests, so no offset builds up for a later FPS step.
    mLastFrame = mFrame;
    mbMoving = mbPriority4 = false;
    return;
  }
  if (mbFpsMode) {
    followInPlayerFrame(f);
  } else {
    followAims(f);
    mLastFrame = mFrame;
    // FPS mode starts from this value and eases toward mAlphaRotateFPS; with 0.7 there, its first
    // step uses 0.98 * 0.9 + 0.02 * 0.7 = 0.896.
    mAlphaRotate = 0.9f;
  }
  mFov = mFovAim * (1.0f - f) + mFov * f;
  mbMoving = moving;
  // Holds for one update only; runFilters sets it again before the next.
  mbPriority4 = false;
}

void uCameraCtrlFilters::LagFilter::followAims(f32 f) {
  const f32 rollNow = getRollAngle(mCameraPos, mTargetPos, mCameraUp);
  mCameraPos = mCameraPos * f + mCameraAim * (1.0f - f);
  mTargetPos = mTargetPos * f + mTargetAim * (1.0f - f);
  const f32 rollAim = getRollAngle(mCameraAim, mTargetAim, mUpAim);
  makeRollUp(mCameraPos, mTargetPos, (1.0f - f) * rollAim + f * rollNow, mCameraUp);
}

// The step factor goes unused: the fixed factors apply once per update whatever dt is. The eye and
// target are blended in the player's frame, then put back at a place that trails the player, so
// turning and travel lag separately.
void uCameraCtrlFilters::LagFilter::followInPlayerFrame(f32) {
  using namespace ZeGeomMath;
  mAlphaRotate = 0.98f * mAlphaRotate + 0.02f * mAlphaRotateFPS;
  const ZeMatrix toFrame = inverse(mFrame);
  const ZeVector3 eyeAim = transformPoint(mCameraAim, toFrame);
  const ZeVector3 targetAim = transformPoint(mTargetAim, toFrame);
  // Into the last frame's place with this frame's rotation. For a frame of
  // rotation and place the inverse's rotation is the same, so the points
  // only move by that place first; any other frame is inverted whole.
  const ZeVector3 lastPlace = row(mLastFrame, 3);
  ZeVector3 eye, target;
  if (mFrame[0].w == 0.0f && mFrame[1].w == 0.0f && mFrame[2].w == 0.0f && mFrame[3].w == 1.0f &&
      !isIdentity(toFrame)) {
    eye = transformDir(mCameraPos - lastPlace, toFrame);
    target = transformDir(mTargetPos - lastPlace, toFrame);
  } else {
    ZeMatrix carried = mFrame;
    carried[3] = ZeVector4(lastPlace.x, lastPlace.y, lastPlace.z, 1.0f);
    const ZeMatrix toCarried = inverse(carried);
    eye = transformPoint(mCameraPos, toCarried);
    target = transformPoint(mTargetPos, toCarried);
  }
  const f32 a = mAlphaRotate;
  mRotatedEye = eye * a + eyeAim * (1.0f - a);
  mRotatedTarget = target * a + targetAim * (1.0f - a);
  // Along each of the player's axes the last frame's offset from the player
  // shrinks by its travel factor.
  const ZeVector3 b = toFramePoint(row(mLastFrame, 3), mFrame);
  // With the default factors an offset of (10, 10, 10) shrinks to (2, 9, 8): sideways travel is
  // caught up quickly, height slowly.
  const ZeVector3 travelled = transformPoint(ZeVector3(mAlphaTravelX * b.x, mAlphaTravelY * b.y, mAlphaTravelZ * b.z), mFrame);
  // Overwrites the old place, which the steps above still needed. What remains is this frame's
  // rotation at the trailing place, used below and as the next update's start.
  mLastFrame = mFrame;
  mLastFrame[3] = ZeVector4(travelled.x, travelled.y, travelled.z, 1.0f);
  mCameraPos = transformPoint(mRotatedEye, mLastFrame);
  mTargetPos = transformPoint(mRotatedTarget, mLastFrame);
  // Built from world up, so the roll in mUpAim has no effect in this mode.
  cameramath::perpendicularUp(mTargetPos - mCameraPos, cameramath::kWorldUp, mCameraUp);
}

// ---- Quake filter

namespace {
constexpr s8 kNormalTable[16] = {0, -1, 1, 2, -1, 0, 1, -1, 1, -1, 0, 1, -1, -2, 0, 1};
constexpr s8 kStrongTable[16] = {0, -2, 2, 2, -2, 0, 2, -2, 2, -2, 0, 2, -2, -2, 0, 2};
// Wraps an index by masking, which works only while both tables have 16 entries.
constexpr u8 kTableMask = 15;
constexpr f32 kShakeDistance = 500.0f;

// The envelope at time t; negative once it has ended. Zero lengths take no
// share: no attack starts at full strength, no release ends at once.
f32 envelope(const uCameraCtrlFilters::QuakeFilter::Slot& s) {
  // With attack 0.5, hold 1 and release 2, the strength is 0.5 at 0.25 s, 1 at 1 s, 0.5 again at
  // 2.5 s, and the quake is over past 3.5 s.
  const f32 t = s.mTime;
  if (t <= s.mAttack) return s.mAttack > 0.0f ? t / s.mAttack : 1.0f;
  if (t <= s.mAttack + s.mHold) return 1.0f;
  const f32 end = s.mAttack + s.mHold + s.mRelease;
  if (s.mRelease > 0.0f && t <= end) return (end - t) / s.mRelease;
  return -1.0f;
}
}  // namespace

s32 uCameraCtrlFilters::QuakeFilter::addQuake(const Quake& q) {
  for (u32 i = 0; i < kSlotNum; ++i) {
    Slot& s = mSlot[i];
    if (s.mState != kFree) continue;
    // The values go in by position, so their order has to match the members of Slot. The 0.0f is
    // mTime, and the start radius fills mRadius.
    s = Slot{kTravelling, q.mKey, 0.0f, q.mAttack, q.mHold, q.mRelease, q.mAmplitude, q.mEpicentre,
             q.mStartRadius, q.mSpeed, q.mAttenuation, q.mLife, q.mRoll, q.mPivot, q.mbSeparateTarget,
             q.mbStrongTable};
    return s32(i);
  }
  return -1;
}

void uCameraCtrlFilters::QuakeFilter::reset() {
  for (Slot& s : mSlot) s = Slot{};
  mCounterA = mCounterB = 0;
  mStrongAmplitude = ZeVector3();
  mStrongRoll = mStrongPivot = 0.0f;
  mbStrongSeparate = mbStrongTable = 0;
  mbPause = 0;
}

void uCameraCtrlFilters::QuakeFilter::update(f32 dt) {
  stepQuakes(dt);
  // A pause stops only the shaking; waves still travel and quakes still age. Only the value 1
  // pauses.
  if (mbPause != 1) shake();
}

void uCameraCtrlFilters::QuakeFilter::stepQuakes(f32 dt) {
  for (Slot& s : mSlot) {
    if (s.mState != kTravelling) continue;
    const f32 d = (s.mEpicentre - mCameraPos).length();
    if (s.mRadius >= d) {
      // The amplitude is scaled once, here, by where the eye lies inside the wave. At distance 50
      // in a radius of 200 with 40 percent left at the edge, it becomes 1 - 0.6 * 0.25 = 0.85 of
      // full.
      s.mState = kShaking;
      s.mTime = 0.0f;
      // A wave of no size (radius 0 at the eye) arrives at full strength.
      if (s.mRadius > 0.0f) s.mAmplitude *= 1.0f - (1.0f - s.mAttenuation * 0.01f) * (d / s.mRadius);
    } else {
      s.mRadius += s.mSpeed * dt;
      // Life limits the travel alone; once the wave has arrived, the envelope decides the end.
      s.mLife -= dt;
      if (s.mLife <= 0.0f) s = Slot{};
    }
  }
  mStrongAmplitude = ZeVector3();
  mStrongRoll = mStrongPivot = 0.0f;
  mbStrongSeparate = mbStrongTable = 0;
  f32 strongest = 0.0f;
  for (Slot& s : mSlot) {
    if (s.mState != kShaking) continue;
    const f32 e = envelope(s);
    if (e < 0.0f) {
      s = Slot{};
      continue;
    }
    const ZeVector3 amplitude = s.mAmplitude * e;
    const f32 length = amplitude.length();
    // Being strict, this gives a tie to the lower slot and never picks a quake of zero strength,
    // so one with roll but no amplitude has no effect.
    if (length > strongest) {
      strongest = length;
      mStrongAmplitude = amplitude;
      // Roll and pivot are taken whole; the envelope scales only the amplitude.
      mStrongRoll = s.mRoll;
      mStrongPivot = s.mPivot;
      mbStrongSeparate = s.mbSeparateTarget;
      mbStrongTable = s.mbStrongTable;
    }
    // Advanced after the envelope is read, so a quake's first shaking frame samples time 0.
    s.mTime += dt;
  }
}

void uCameraCtrlFilters::QuakeFilter::shake() {
  using namespace ZeGeomMath;
  const s8* table = mbStrongTable ? kStrongTable : kNormalTable;
  auto at = [table](u32 i) { return f32(table[i & kTableMask]); };
  const ZeVector3 half = mStrongAmplitude * 0.5f;
  ZeVector3 eyeOfs(half.x * at(mCounterA + 1u), half.y * at(mCounterA + 2u), half.z * at(mCounterA + 3u));
  ZeVector3 targetOfs(half.x * at(mCounterB + 2u), half.y * at(mCounterB + 4u), half.z * at(mCounterB + 6u));
  // The counters step once per shake, not by time. Steps of 3 and 6 over 16 entries repeat after
  // 16 and 8 shakes.
  mCounterA = u8((mCounterA + 3u) & kTableMask);
  mCounterB = u8((mCounterB + 6u) & kTableMask);
  // One shared offset slides the view without turning it, unless the pivot weights the two ends
  // differently.
  if (!mbStrongSeparate) targetOfs = eyeOfs;
  // Camera space (z forward) into the world by the inverse view's rotation
  // (the identity for a singular view); our view space looks along -z. The
  // view's axes are (-right, up, -forward) of the look-at frame, so while
  // that frame exists its axes carry the offsets without an inverse.
  ZeVector3 forward, right;
  if (cameramath::tryNormalize(mTargetPos - mCameraPos, forward) &&
      cameramath::tryNormalize(mCameraUp.cross(forward), right)) {
    const ZeVector3 up = forward.cross(right);
    eyeOfs = right * -eyeOfs.x + up * eyeOfs.y + forward * eyeOfs.z;
    targetOfs = right * -targetOfs.x + up * targetOfs.y + forward * targetOfs.z;
  } else {
    ZeMatrix view;
    getViewMatrix(&view);
    const ZeMatrix toWorld = inverse(view);
    eyeOfs = transformDir(ZeVector3(eyeOfs.x, eyeOfs.y, -eyeOfs.z), toWorld);
    targetOfs = transformDir(ZeVector3(targetOfs.x, targetOfs.y, -targetOfs.z), toWorld);
  }

  // The target is set at a fixed distance while the offsets are added, so a given offset turns the
  // view about equally for near and far targets. The real distance is put back afterwards.
  const f32 distance = (mTargetPos - mCameraPos).length();
  ZeVector3 dir;
  if (cameramath::tryNormalize(mTargetPos - mCameraPos, dir)) mTargetPos = mCameraPos + dir * kShakeDistance;
  // The clamp keeps the weights from going negative. At 0.25 the eye takes its full offset and the
  // target 0.75 of it; at -0.25 it is the other way round.
  const f32 p = std::clamp(mStrongPivot, -1.0f, 1.0f);
  if (p > 0.0f) {
    mCameraPos += eyeOfs;
    mTargetPos += targetOfs * (1.0f - p);
  } else if (p < 0.0f) {
    mCameraPos += eyeOfs * (1.0f + p);
    mTargetPos += targetOfs;
  } else {
    mCameraPos += eyeOfs;
    mTargetPos += targetOfs;
  }
  if (cameramath::tryNormalize(mTargetPos - mCameraPos, dir)) mTargetPos = mCameraPos + dir * distance;

  if (mStrongRoll != 0.0f) {
    // The counter has already moved on by 3, so this reads the same entry as the eye's z offset.
    // An entry of 1 with a roll of 4 degrees turns the view by 2.
    const f32 angle = at(mCounterA) * mStrongRoll * cameramath::kDegToRad * 0.5f;
    // A rolling quake starts again from world up, replacing any roll the lag filter passed on;
    // without quake roll that up is left alone.
    ZeVector3 up = cameramath::kWorldUp;
    if (cameramath::tryNormalize(mTargetPos - mCameraPos, dir) && cameramath::perpendicularUp(dir, cameramath::kWorldUp, up)) up = cameramath::rotateAbout(up, dir, angle);
    mCameraUp = up;
  }
}
