// The play camera controller's frame beside a hand-written GLM loop doing the
// same pose arithmetic: four controllers over walking, turning players (two
// in FPS mode, two not) with sixteen quakes shaking each, 1,000 frames; and
// the camera base's view-volume rebuild with 1,000 sphere tests beside GLM's
// plane extraction from the same view and projection. Both sides are checked
// equal before anything is timed; the frames must not allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/view/camera/uCameraCtrl.h"

namespace {

// The reference keeps one RefCamera for each controller, and Ours gives exactly four pads a
// control type, so a larger count needs more slots set up there.
constexpr u32 kControllers = 4;
constexpr u32 kFrames = 1000;
// Both sides step by this fixed 1/60 s, so 1,000 frames cover about 16.7 s of walking.
constexpr f32 kDt = 1.0f / 60.0f;
constexpr u32 kSpheres = 1000;

// ---- The world both sides see: players walking a circle and turning.

ZeMatrix playerFrame(u32 player, u32 frame) {
  // The frame depends on nothing but player and frame number, so both sides can compute it
  // separately and still get identical input. Frames use row vectors: rows 0 to 2 are the axes and
  // row 3 is the position.
  const f32 t = f32(frame) * kDt;
  const f32 yaw = 0.6f * t + f32(player);
  ZeMatrix m = ZeMatrix::rotationY(yaw);
  m.m[3] = ZeVector4(80.0f * std::sin(0.5f * t) + 40.0f * f32(player), 3.0f * std::sin(2.0f * t),
                     80.0f * std::cos(0.5f * t), 1.0f);
  return m;
}

// Quakes differ by slot so that the strongest one changes while they rise. Once all have risen,
// quake 14 leads with amplitude (6, 3, 3), length about 7.35.
uCameraCtrl::QuakeFilter::Quake quakeOf(u32 n) {
  uCameraCtrl::QuakeFilter::Quake q{};
  q.mKey = s32(n);
  q.mAttack = 0.5f + 0.1f * f32(n);
  // The hold outlasts the 16.7 s of one walk, so no quake reaches its release during the
  // comparison.
  q.mHold = 100.0f;
  q.mRelease = 1.0f;
  q.mAmplitude = ZeVector3(2.0f + f32(n % 5), 1.0f + f32(n % 3), 3.0f);
  q.mEpicentre = ZeVector3(f32(n) * 10.0f, 0, 0);
  // The radius starts far beyond any distance between walker and epicentre, so a waiting quake
  // begins to shake on the first step.
  q.mStartRadius = 100000.0f;
  q.mAttenuation = 50.0f + f32(n);
  q.mLife = 100.0f;
  q.mRoll = n % 4 == 0 ? 2.0f : 0.0f;
  // Gives -0.5, 0 or 0.5, one value for each pivot branch in shake().
  q.mPivot = f32(s32(n % 3) - 1) * 0.5f;
  // Bits 0 and 1 of n set the two flags, so four neighbouring slots cover all four combinations.
  q.mbSeparateTarget = u8(n & 1);
  q.mbStrongTable = u8((n >> 1) & 1);
  return q;
}

// ---- Ours: four controllers of four plain players; slots 0 and 1 play a
// pad of control type 2 (FPS mode), 2 and 3 of type 0.

struct Ours {
  Ours() {
    sInfoMan::env().mpGameSys = &mGame;
    for (s32 slot = 0; slot < 4; ++slot) mGame.setControlType(slot, slot < 2 ? 2 : 0);
    // The global frame timer has to agree with the kDt handed to update(), or code reading one
    // would step differently from code reading the other.
    mFps.mDeltaSec = mFps.mDeltaSecOrg = kDt;
    for (u32 i = 0; i < kControllers; ++i) {
      mPlayers[i] = std::make_unique<uBenchPlainPlayer>();
      mPlayers[i]->mPlayerNo = u8(i);
      mPlayers[i]->mControlKind = uPlayer::kControlPad;
      mCameras[i] = std::make_unique<uCameraCtrl>();
      uCameraCtrl& c = *mCameras[i];
      c.mpParent = mPlayers[i].get();
      c.mQFPS.mpParent = mPlayers[i].get();
      c.resetCameras(playerFrame(i, 0), ZeVector3(0, 1, 0));
      c.mQFPS.setParentFrame(playerFrame(i, 0), ZeVector3(0, 1, 0));
      c.update(kDt);  // the reset's cut
      // Quakes go in after the reset's update, so that frame does not age them and Reference
      // copies them as they were added.
      for (u32 n = 0; n < uCameraCtrl::QuakeFilter::kSlotNum; ++n) c.mQuake.addQuake(quakeOf(n));
    }
  }
  // The parent frame is set before update() so that the controller chases this frame's pose.
  // Callers start at f = 1, because the constructor has already used frame 0.
  void frame(u32 f) {
    for (u32 i = 0; i < kControllers; ++i) {
      uCameraCtrl& c = *mCameras[i];
      c.mQFPS.setParentFrame(playerFrame(i, f), ZeVector3(0, 1, 0));
      c.update(kDt);
    }
  }
  cGameSys mGame;
  sFps mFps;
  // Members are destroyed in reverse order, so the cameras go before the players they point to
  // through mpParent.
  std::unique_ptr<uBenchPlainPlayer> mPlayers[kControllers];
  std::unique_ptr<uCameraCtrl> mCameras[kControllers];
};

// ---- The reference: the same pose arithmetic in GLM, state copied from
// ours after the reset's frame.

using glm::vec3;
// The second value is the square of the first, so a squared length can be tested without taking a
// root.
constexpr f32 kTiny = 1.1920929e-7f, kTinySq = 1.4210855e-14f;
const vec3 kUp(0, 1, 0);

vec3 v(const ZeVector3& a) { return vec3(a.x, a.y, a.z); }
// On failure out keeps its old value, and callers rely on that by loading a fallback first. The
// negated comparison also rejects NaN. The input and out may be the same vector.
bool tryNorm(const vec3& a, vec3& out) {
  const f32 l = glm::length(a);
  if (!(l >= kTiny)) return false;
  out = a * (1.0f / l);
  return true;
}
// Rodrigues' rotation, with the angle in radians and an axis that must be unit length. Turning (0,
// 1, 0) by 90 degrees about (0, 0, 1) gives (-1, 0, 0).
vec3 rotateAbout(const vec3& p, const vec3& axis, f32 angle) {
  const f32 c = std::cos(angle), s = std::sin(angle);
  return p * c + glm::cross(axis, p) * s + axis * (glm::dot(axis, p) * (1.0f - c));
}
// Here forward runs from the target back to the eye. The double cross product leaves the part of
// world up that is perpendicular to it. The result is false when the points coincide or the view
// is vertical; in the vertical case forward has already been written.
bool levelUp(const vec3& eye, const vec3& target, vec3& forward, vec3& up) {
  const vec3 d = eye - target;
  if (glm::dot(d, d) <= kTinySq || !tryNorm(d, forward)) return false;
  return tryNorm(glm::cross(glm::cross(forward, kUp), forward), up);
}
// Signed angle from the level up vector to the given one, or 0 when either is undefined. The clamp
// keeps rounding, such as a dot product of 1.0000001, from turning acos into NaN.
f32 rollAngle(const vec3& eye, const vec3& target, const vec3& up) {
  vec3 forward, natural, unitUp;
  if (!levelUp(eye, target, forward, natural) || !tryNorm(up, unitUp)) return 0.0f;
  const f32 a = std::acos(std::clamp(glm::dot(natural, unitUp), -1.0f, 1.0f));
  return glm::dot(glm::cross(natural, unitUp), forward) < 0.0f ? -a : a;
}
// Row-vector frames as glm matrices whose columns are our rows.
glm::mat4 g(const ZeMatrix& m) {
  glm::mat4 out;
  // glm indexes by column, so storing rows as columns makes out * p equal to the row-vector
  // product p * m.
  for (int r = 0; r < 4; ++r) out[r] = glm::vec4(m.m[r].x, m.m[r].y, m.m[r].z, m.m[r].w);
  return out;
}
vec3 point(const glm::mat4& m, const vec3& p) { return vec3(m * glm::vec4(p, 1.0f)); }

// State 0 is free, 1 waits for the wave to reach the eye, and 2 is shaking. Reference fills this
// by position, so the order of the fields must match its initialiser.
struct RefSlot {
  s32 state;
  f32 time, attack, hold, release, radius, speed, attenuation, life, roll, pivot;
  vec3 amplitude, epicentre;
  u8 separate, strong;
};

// The members eye, target and up hold the lagged pose carried between frames. The shaken pose goes
// to separate out vectors, so shaking never feeds back into the lag.
struct RefCamera {
  bool fps = false;
  glm::mat4 smooth{1.0f}, last{1.0f}, frame{1.0f};
  vec3 eye, target, up;
  f32 fov = 45.0f;
  bool moving = false;
  f32 alphaRotate = 0.7f;
  RefSlot slots[16];
  u8 a = 0, b = 0;
  // Output pose and the view-volume planes.
  vec3 outEye, outTarget, outUp;
  glm::vec4 planes[6];

  void step(const ZeMatrix& parent) {
    // Shoulder camera: the level pose through the smoothed frame.
    const glm::mat4 m = g(parent);
    const vec3 x(m[0]);
    const vec3 hint(0.0f, 1.2f, 0.0f);
    vec3 u(smooth[1]);
    // Removes the part of hint along the player's x axis. Normalising drops the 1.2 length, and if
    // hint is parallel to x the previous up stays.
    tryNorm(glm::cross(glm::cross(x, hint), x), u);
    // At 1/60 s this is 1/30, so up covers a thirtieth of the way to its goal each frame.
    const f32 share = std::clamp(kDt / 0.5f, 0.0f, 1.0f);
    vec3 prev(smooth[1]);
    tryNorm(prev, prev);
    const vec3 n = u * share + prev * (1.0f - share);
    const vec3 side = glm::cross(x, n);
    vec3 newUp = prev;
    // Crossing side with x gives n without its part along x, so the new up is square to the
    // player's x axis.
    tryNorm(glm::cross(side, x), newUp);
    smooth = m;
    // Zero w marks the axes as directions. Column 3 still holds the player's position, copied with
    // m.
    smooth[0].w = 0.0f;
    smooth[1] = glm::vec4(newUp, 0.0f);
    smooth[2] = glm::vec4(side, 0.0f);
    // Offsets in the smoothed frame: for an identity frame the eye aims for (-47, 164, -107) and
    // the target for (0, 148, 148).
    const vec3 aimTarget = point(smooth, vec3(0, 148, 148));
    const vec3 aimEye = point(smooth, vec3(-47, 164, -107));
    vec3 aimUp(0, 1, 0);
    tryNorm(glm::cross(glm::cross(aimTarget - aimEye, kUp), aimTarget - aimEye), aimUp);
    // Lag.
    frame = m;
    last[3].w = 1.0f;
    // The share of the old pose kept, 0.8 to the power 30 * dt. At 60 frames a second it is about
    // 0.894, and two frames together keep 0.8, so the speed does not depend on the frame rate.
    const f32 f = std::pow(std::pow(0.8f, 30.0f), kDt);
    // Hysteresis: a resting camera starts after a gap above 3 on some axis, and a moving one stops
    // when all gaps are within 0.1. Unit up vectors differ by at most 2 per component, so up alone
    // cannot start a move.
    const f32 threshold = moving ? 0.1f : 3.0f;
    auto outside = [&](const vec3& p, const vec3& q) {
      const vec3 d = glm::abs(p - q);
      return d.x > threshold || d.y > threshold || d.z > threshold;
    };
    const bool now = outside(eye, aimEye) || outside(target, aimTarget) || outside(up, aimUp);
    // Close enough: the pose stays exactly where it is, and only the frame is remembered for the
    // next step.
    if (!now) {
      last = frame;
      moving = false;
    } else {
      if (fps) {
        alphaRotate = 0.98f * alphaRotate + 0.02f * 0.7f;
        const glm::mat4 toFrame = glm::inverse(frame);
        const vec3 eyeAimL = point(toFrame, aimEye), targetAimL = point(toFrame, aimTarget);
        // The new frame's axes placed at the old position. Measuring the old pose here separates
        // the player's turning from the travel handled below.
        glm::mat4 carried = frame;
        carried[3] = glm::vec4(vec3(last[3]), 1.0f);
        const glm::mat4 toCarried = glm::inverse(carried);
        const vec3 eyeL = point(toCarried, eye), targetL = point(toCarried, target);
        const vec3 rotEye = eyeL * alphaRotate + eyeAimL * (1.0f - alphaRotate);
        const vec3 rotTarget = targetL * alphaRotate + targetAimL * (1.0f - alphaRotate);
        // Offset of the old origin from the new one, split along the new axes. The dot products
        // work as an inverse because the player's axes are orthonormal.
        const vec3 q = vec3(last[3]) - vec3(frame[3]);
        const vec3 b3(glm::dot(q, vec3(frame[0])), glm::dot(q, vec3(frame[1])), glm::dot(q, vec3(frame[2])));
        // Share of the travel still left behind on each axis. After a step of 1 along the player's
        // z the origin trails by 0.8; sideways it would trail by only 0.2.
        const vec3 travelled = point(frame, vec3(0.2f * b3.x, 0.9f * b3.y, 0.8f * b3.z));
        // The frame must be stored before eye and target are placed, since both are rebuilt from
        // its new axes and trailing origin.
        last = frame;
        last[3] = glm::vec4(travelled, 1.0f);
        eye = point(last, rotEye);
        target = point(last, rotTarget);
        tryNorm(glm::cross(glm::cross(target - eye, kUp), target - eye), up);
      } else {
        // The old roll has to be measured before eye and target move, because it is relative to
        // the old view line.
        const f32 rollNow = rollAngle(eye, target, up);
        eye = eye * f + aimEye * (1.0f - f);
        target = target * f + aimTarget * (1.0f - f);
        const f32 rollAim = rollAngle(aimEye, aimTarget, aimUp);
        vec3 forward, natural;
        // Up is rebuilt level for the moved pose and then rolled by the blended angle. If the new
        // pose has no level up, the old one stays.
        if (levelUp(eye, target, forward, natural))
          up = rotateAbout(natural, forward, (1.0f - f) * rollAim + f * rollNow);
        last = frame;
        alphaRotate = 0.9f;
      }
      moving = now;
    }
    // Must come before the planes, which are built from the out vectors that shake() writes.
    shake();
    // The view volume from the output pose.
    const glm::mat4 proj = glm::perspective(45.0f * 0.01745329f, 1.0f, 16.0f, 4000000.0f);
    const glm::mat4 view = glm::lookAt(outEye, outTarget, outUp);
    extractPlanes(proj * view, planes);
  }

  // After the transpose, t[i] is row i of the matrix. Each clip condition, such as z >= -w,
  // becomes a sum or difference of two rows, in the order near, far, left, right, top, bottom.
  // Dividing by the normal's length turns plane values into world distances that can be compared
  // with a radius.
  static void extractPlanes(const glm::mat4& vp, glm::vec4 (&out)[6]) {
    const glm::mat4 t = glm::transpose(vp);
    out[0] = t[3] + t[2];
    out[1] = t[3] - t[2];
    out[2] = t[3] + t[0];
    out[3] = t[3] - t[0];
    out[4] = t[3] - t[1];
    out[5] = t[3] + t[1];
    for (glm::vec4& p : out) p /= glm::length(vec3(p));
  }

  void shake() {
    static constexpr s8 kNormal[16] = {0, -1, 1, 2, -1, 0, 1, -1, 1, -1, 0, 1, -1, -2, 0, 1};
    static constexpr s8 kStrong[16] = {0, -2, 2, 2, -2, 0, 2, -2, 2, -2, 0, 2, -2, -2, 0, 2};
    vec3 strongAmp(0.0f);
    f32 strongRoll = 0, strongPivot = 0, best = 0;
    u8 separate = 0, strong = 0;
    // Waiting quakes are handled in their own pass, so one that starts here is already evaluated
    // in the next loop, at time 0.
    for (RefSlot& s : slots) {
      if (s.state == 1) {
        const f32 d = glm::length(s.epicentre - eye);
        if (s.radius >= d) {
          s.state = 2;
          s.time = 0;
          // Amplitude is scaled once, on arrival. With attenuation 50 and an eye at half the
          // radius the factor is 1 - 0.5 * 0.5 = 0.75. The guard avoids 0 / 0 when the eye sits on
          // the epicentre.
          if (s.radius > 0.0f) s.amplitude *= 1.0f - (1.0f - s.attenuation * 0.01f) * (d / s.radius);
        } else {
          s.radius += s.speed * kDt;
          s.life -= kDt;
          if (s.life <= 0.0f) s.state = 0;
        }
      }
    }
    for (RefSlot& s : slots) {
      if (s.state != 2) continue;
      f32 e;
      // Envelope of a linear rise, a flat hold and a linear fall. For quake 0 (0.5, 100, 1) it is
      // 0.5 at 0.25 s and again at 101 s; past 101.5 s the slot is freed.
      const f32 end = s.attack + s.hold + s.release;
      if (s.time <= s.attack)
        e = s.attack > 0.0f ? s.time / s.attack : 1.0f;
      else if (s.time <= s.attack + s.hold)
        e = 1.0f;
      else if (s.release > 0.0f && s.time <= end)
        e = (end - s.time) / s.release;
      else {
        s.state = 0;
        continue;
      }
      const vec3 amp = s.amplitude * e;
      // Quakes do not add up: the strongest alone supplies offset, roll, pivot and flags. On a tie
      // the lower slot wins.
      if (glm::length(amp) > best) {
        best = glm::length(amp);
        strongAmp = amp;
        strongRoll = s.roll;
        strongPivot = s.pivot;
        separate = s.separate;
        strong = s.strong;
      }
      // Weaker quakes age too, so their envelopes are right when one of them takes over.
      s.time += kDt;
    }
    const s8* table = strong ? kStrong : kNormal;
    auto at = [table](u32 i) { return f32(table[i & 15]); };
    const vec3 half = strongAmp * 0.5f;
    vec3 eo(half.x * at(a + 1u), half.y * at(a + 2u), half.z * at(a + 3u));
    vec3 to(half.x * at(b + 2u), half.y * at(b + 4u), half.z * at(b + 6u));
    // The counters advance by the largest step just read, so the next frame continues where this
    // one ended. With a = 14 the entries read are 15, 0 and 1, and a becomes 1.
    a = u8((a + 3u) & 15);
    b = u8((b + 6u) & 15);
    // Unless the quake shakes the target separately, it takes the eye's offset.
    if (!separate) to = eo;
    // Camera space (x right, y up, z forward) by the look-at frame.
    vec3 f0 = target - eye, r, uu;
    tryNorm(f0, f0);
    r = glm::normalize(glm::cross(up, f0));
    uu = glm::cross(f0, r);
    // The vector r points left (up y and forward z give +x), so x is negated to make positive
    // offsets go right.
    eo = -eo.x * r + eo.y * uu + eo.z * f0;
    to = -to.x * r + to.y * uu + to.z * f0;
    vec3 e = eye, t = target, u2 = up, dir;
    const f32 distance = glm::length(t - e);
    // The target is moved to 500 units away while offsets apply, so the swing in angle does not
    // depend on the real distance, which is restored afterwards.
    if (tryNorm(t - e, dir)) t = e + dir * 500.0f;
    // A positive pivot damps the target's offset and a negative one the eye's. At 0.5 the target
    // gets half; at -1 the eye stays still.
    const f32 p = std::clamp(strongPivot, -1.0f, 1.0f);
    if (p > 0.0f) {
      e += eo;
      t += to * (1.0f - p);
    } else if (p < 0.0f) {
      e += eo * (1.0f + p);
      t += to;
    } else {
      e += eo;
      t += to;
    }
    if (tryNorm(t - e, dir)) t = e + dir * distance;
    // Roll turns the level up about the view line and replaces the lagged up. Without roll the
    // lagged up passes through.
    if (strongRoll != 0.0f) {
      const f32 angle = at(a) * strongRoll * 0.01745329f * 0.5f;
      vec3 lvl = kUp;
      if (tryNorm(t - e, dir) && tryNorm(glm::cross(glm::cross(dir, kUp), dir), lvl)) lvl = rotateAbout(lvl, dir, angle);
      u2 = lvl;
    }
    outEye = e;
    outTarget = t;
    outUp = u2;
  }
};

struct Reference {
  // Build this after the Ours constructor and before its first frame(), since both sides must
  // leave from the same state.
  explicit Reference(const Ours& ours) {
    for (u32 i = 0; i < kControllers; ++i) {
      const uCameraCtrl& c = *ours.mCameras[i];
      RefCamera& r = mCameras[i];
      r.fps = c.mQFPS.mbStickPlayMode != 0;  // the cut of the first frame cleared the lag's copy
      r.smooth = g(c.mQFPS.mSmoothMtx);
      r.last = g(c.mLAG1.mLastFrame);
      r.eye = v(c.mLAG1.mCameraPos);
      r.target = v(c.mLAG1.mTargetPos);
      r.up = v(c.mLAG1.mCameraUp);
      r.moving = c.mLAG1.mbMoving;
      r.alphaRotate = c.mLAG1.mAlphaRotate;
      r.a = c.mQuake.mCounterA;
      r.b = c.mQuake.mCounterB;
      for (u32 n = 0; n < 16; ++n) {
        const auto& s = c.mQuake.mSlot[n];
        r.slots[n] = RefSlot{s.mState, s.mTime, s.mAttack, s.mHold, s.mRelease, s.mRadius, s.mSpeed, s.mAttenuation,
                             s.mLife, s.mRoll, s.mPivot, v(s.mAmplitude), v(s.mEpicentre), s.mbSeparateTarget,
                             s.mbStrongTable};
      }
    }
  }
  void frame(u32 f) {
    for (u32 i = 0; i < kControllers; ++i) mCameras[i].step(playerFrame(i, f));
  }
  RefCamera mCameras[kControllers];
};

// Relative tolerance with a floor: 0.05 at 500, but 1e-4 for anything up to 1. A NaN on either
// side fails.
bool near(f32 a, f32 b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a)); }

// Runs both for the whole walk and compares every controller's pose.
bool sameOutputs() {
  Ours ours;
  Reference ref(ours);
  for (u32 f = 1; f <= kFrames; ++f) {
    ours.frame(f);
    ref.frame(f);
  }
  // Poses are compared once, after the last frame; lag and counters carry over, so earlier
  // differences can build up into it.
  for (u32 i = 0; i < kControllers; ++i) {
    const uCameraCtrl& c = *ours.mCameras[i];
    const RefCamera& r = ref.mCameras[i];
    const ZeVector3 a[3] = {c.mCameraPos, c.mTargetPos, c.mCameraUp};
    const vec3 b[3] = {r.outEye, r.outTarget, r.outUp};
    for (u32 k = 0; k < 3; ++k)
      if (!near(a[k].x, b[k].x) || !near(a[k].y, b[k].y) || !near(a[k].z, b[k].z)) {
        std::fprintf(stderr, "controller %u vector %u: ours (%g %g %g) reference (%g %g %g)\n", i, k, a[k].x, a[k].y,
                     a[k].z, b[k].x, b[k].y, b[k].z);
        return false;
      }
  }
  // Confirms that both lag modes really ran; otherwise agreement would cover just one branch.
  return ours.mCameras[0]->mLAG1.mbFpsMode && !ours.mCameras[2]->mLAG1.mbFpsMode;
}

void BM_ControllerFrames(benchmark::State& state) {
  // Built outside the loop, so setup is neither timed nor counted as allocation. State carries
  // over between iterations while the walk restarts at frame 1.
  Ours ours;
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 f = 1; f <= kFrames; ++f) ours.frame(f);
    allocations += benchHeapAllocations() - before;
    benchmark::DoNotOptimize(ours.mCameras[0]->mCameraPos);
  }
  state.counters["allocs_per_frame"] = f64(allocations) / f64(state.iterations() * kFrames);
}
BENCHMARK(BM_ControllerFrames)->Repetitions(3);

void BM_GlmControllerFrames(benchmark::State& state) {
  // Needed just for the starting state; it is never stepped here.
  Ours ours;
  Reference ref(ours);
  for (auto _ : state) {
    for (u32 f = 1; f <= kFrames; ++f) ref.frame(f);
    benchmark::DoNotOptimize(ref.mCameras[0].outEye);
  }
}
BENCHMARK(BM_GlmControllerFrames)->Repetitions(3);

// ---- The view volume: one rebuild and 1,000 sphere tests.

class tFrustumCamera : public uCameraBase {};

struct FrustumScene {
  FrustumScene() {
    camera.mCameraPos = ZeVector3(30, 160, -110);
    camera.mTargetPos = ZeVector3(0, 148, 148);
    camera.mFov = 45.0f;
    camera.mAspect = 16.0f / 9.0f;
    camera.mFarPlane = 20000.0f;
    std::mt19937 rng(77);
    std::uniform_real_distribution<f32> pos(-3000.0f, 3000.0f), size(1.0f, 60.0f);
    // The planes must exist before the loop below measures distances to them.
    camera.updateFrustum();
    while (spheres.size() < kSpheres) {
      // Spheres lie within 900 of y = 0 and from z = -500 to 5500, mostly ahead of a camera that
      // looks towards +z.
      const f32 x = pos(rng), y = pos(rng) * 0.3f, z = pos(rng) + 2500.0f, r = size(rng);
      const ZeSphere s(ZeVector3(x, y, z), r);
      // Spheres within a hair of a plane would judge rounding, not the test.
      bool clear = true;
      for (u32 n = 0; n < uCameraBase::kPlaneNum; ++n) {
        const ZePlane& p = camera.getFrustumPlane(n);
        // A sphere touches a plane when its centre is at distance -r, so this sum is the margin of
        // the decision.
        clear = clear && std::fabs(p.distance(s.c) + r) > 0.5f;
      }
      if (clear) spheres.push_back(s);
    }
  }
  u32 ours() {
    camera.updateFrustum();
    u32 seen = 0;
    for (const ZeSphere& s : spheres) seen += camera.isSphereVisible(s);
    return seen;
  }
  // GLM's side: the same view and projection, the planes extracted from their product.
  void glmFrustum(glm::vec4 (&planes)[6]) const {
    const glm::mat4 proj = glm::perspective(camera.mFov * 0.01745329f, camera.mAspect, camera.mNearPlane, camera.mFarPlane);
    const glm::mat4 view = glm::lookAt(v(camera.mCameraPos), v(camera.mTargetPos), v(camera.mCameraUp));
    RefCamera::extractPlanes(proj * view, planes);
  }
  // The radius is read from c.w. With radius 10, a centre 12 behind a plane is rejected and one 8
  // behind is kept.
  static bool glmSees(const glm::vec4 (&planes)[6], const ZeSphere& s) {
    for (const glm::vec4& p : planes)
      if (-s.c.w > p.x * s.c.x + p.y * s.c.y + p.z * s.c.z + p.w) return false;
    return true;
  }
  u32 glmPlanes() {
    glm::vec4 planes[6];
    glmFrustum(planes);
    u32 seen = 0;
    for (const ZeSphere& s : spheres) seen += glmSees(planes, s);
    return seen;
  }
  bool sameAnswers() {
    camera.updateFrustum();
    glm::vec4 planes[6];
    glmFrustum(planes);
    u32 seen = 0;
    for (const ZeSphere& s : spheres) {
      const bool in = glmSees(planes, s);
      if (in != camera.isSphereVisible(s)) return false;
      seen += in;
    }
    // Requires between 101 and 899 visible spheres, so a test that accepts or rejects nearly
    // everything cannot pass.
    return seen > kSpheres / 10 && seen < kSpheres - kSpheres / 10;
  }
  tFrustumCamera camera;
  std::vector<ZeSphere> spheres;
};

// Built on the first call, which main() makes before any timing.
FrustumScene& frustum() {
  static FrustumScene s;
  return s;
}

void BM_FrustumAndSpheres(benchmark::State& state) {
  FrustumScene& s = frustum();
  for (auto _ : state) benchmark::DoNotOptimize(s.ours());
}
BENCHMARK(BM_FrustumAndSpheres)->Repetitions(5);

void BM_GlmFrustumAndSpheres(benchmark::State& state) {
  FrustumScene& s = frustum();
  for (auto _ : state) benchmark::DoNotOptimize(s.glmPlanes());
}
BENCHMARK(BM_GlmFrustumAndSpheres)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameOutputs()) {
    std::fprintf(stderr, "the controllers and the GLM loop disagree\n");
    return 2;
  }
  if (!frustum().sameAnswers()) {
    std::fprintf(stderr, "the view volumes disagree\n");
    return 2;
  }
  // The names include the repeats suffix that the library adds, so a changed Repetitions count
  // must be changed here too.
  return runBenchmarksWithRatios(
      {
          {"BM_ControllerFrames/repeats:3", "BM_GlmControllerFrames/repeats:3", 0.7,
           "4 play camera controllers x 1,000 frames vs the same pose arithmetic in GLM"},
          {"BM_FrustumAndSpheres/repeats:5", "BM_GlmFrustumAndSpheres/repeats:5", 0.8,
           "view-volume rebuild and 1,000 sphere tests vs GLM plane extraction"},
      },
      {{"BM_ControllerFrames/repeats:3", "allocs_per_frame", 0, "heap allocations per controller frame"}});
}
