// The chain solver: the random pulse and external forces, the spring and
// pose-following force models, semi-implicit Euler sub-steps, the angle
// limits, the damping and the pose output.
#include <cmath>

#include "core/math/ZeRandom.h"
#include "render/chain/rChain.h"
#include "render/chain/uChain.h"
#include "render/chain/uChainMath.h"
#include "render/model/uModel.h"

namespace {

// Advances one chain by one update and writes the result into the model's output matrices.
// solveChain places the fixed joints and prepares the outer forces, then runs mSolve iterations
// with as many passes as the chain has joints. A pass computes forces, resolves collision, applies
// the angle limits and integrates, in that order, on the shared JointWork array. Damping follows
// once at the end, and writePose turns the solved positions into rotations. The mMat it stores is
// read by the spring forces and angle limits of the next update.
constexpr f32 kEps = 1.1920929e-07f;        // 2^-23
// The square of kEps, so that squared lengths can be compared without taking a root.
constexpr f32 kEpsSq = 1.4210855e-14f;      // 2^-46
constexpr f32 kPi = 3.14159265f;

using JointInfo = rChain::JointInfo;

using chainmath::rowLength4;
using chainmath::rowOf;
using chainmath::translationOf;
void setTranslation(ZeMatrix& m, const ZeVector3& p) { m[3] = ZeVector4(p.x, p.y, p.z, 1.0f); }
// v x the upper 3x3 of m.
ZeVector3 mul3(const ZeVector3& v, const ZeMatrix& m) { return rowOf(m, 0) * v.x + rowOf(m, 1) * v.y + rowOf(m, 2) * v.z; }
// A zero vector comes back unchanged, so the result is not always of unit length.
ZeVector3 normalised(const ZeVector3& v) {
  const f32 l = v.length();
  return l > 0.0f ? v * (1.0f / l) : v;
}

// One draw: the low 16 bits of the global generator's next word.
f32 drawRandom() { return f32(ZeRandom::next() & 0xFFFFu); }

// The three draws are separate statements because C++ does not fix the order in which call
// arguments are evaluated, and the sequence has to be X, Y, Z. A draw of 32768 gives half the
// amplitude; the full amplitude is never quite reached, and the sign is that of the amplitude.
ZeVector3 drawForce(const ZeVector3& amplitude) {
  const f32 rx = drawRandom();
  const f32 ry = drawRandom();
  const f32 rz = drawRandom();
  return ZeVector3(rx * amplitude.x, ry * amplitude.y, rz * amplitude.z) * (1.0f / 65536.0f);
}

// Fades a rotation out: t = 0 gives q and t = 1 the identity, so a quarter turn at t = 0.5 becomes
// 45 degrees. A negative w flips the weight of q to stay on the shorter arc.
ZeQuaternion slerpToIdentity(const ZeQuaternion& q, f32 t) {
  const f32 dot = q.w;  // q . (0, 0, 0, 1)
  const f32 c = std::fabs(dot);
  f32 w0, w1;
  if (c >= 0.9999999f) {
    w0 = 1.0f - t;
    w1 = t;
  } else {
    const f32 theta = std::acos(c);
    const f32 s = std::sin(theta);
    w0 = std::sin((1.0f - t) * theta) / s;
    w1 = std::sin(t * theta) / s;
  }
  if (dot < 0.0f) w0 = -w0;
  return ZeQuaternion{q.x * w0, q.y * w0, q.z * w0, q.w * w0 + w1};
}

// Rz(z) Rx(x) Ry(y) for row vectors, the convention toEulerXMiddle splits.
ZeMatrix eulerXMiddle(const ZeVector3& a) {
  const f32 sx = std::sin(a.x), cx = std::cos(a.x);
  const f32 sy = std::sin(a.y), cy = std::cos(a.y);
  const f32 sz = std::sin(a.z), cz = std::cos(a.z);
  ZeMatrix m;
  m[0] = ZeVector4(cz * cy + sz * sy * sx, sz * cx, sz * cy * sx - cz * sy, 0);
  m[1] = ZeVector4(cz * sy * sx - sz * cy, cz * cx, cz * cy * sx + sz * sy, 0);
  m[2] = ZeVector4(cx * sy, -sx, cx * cy, 0);
  return m;
}

}  // namespace

// The rotation that takes a to b for row vectors; both must be of unit length. s is twice the
// cosine of the half angle, which gives w as s / 2 and the axis part without any trigonometry. For
// perpendicular vectors the dot product is 0, s is 1.414 and w is 0.707.
ZeQuaternion uChain::shortestArc(const ZeVector3& a, const ZeVector3& b) {
  const f32 c = a.dot(b);
  if (c >= -0.999f) {
    const f32 s = std::sqrt(2.0f * (1.0f + c));
    const ZeVector3 v = a.cross(b) * (1.0f / s);
    return ZeQuaternion{v.x, v.y, v.z, s * 0.5f};
  }
  // Near opposite directions s goes to zero and the cross product no longer gives a usable axis,
  // so a half turn about some axis perpendicular to a is used. The reference is an axis a has
  // almost no part of, or Z when both X and Y have a share, so it is never parallel to a.
  const ZeVector3 ref = std::fabs(a.x) < 0.01f ? ZeVector3(1, 0, 0)
                        : std::fabs(a.y) < 0.01f ? ZeVector3(0, 1, 0)
                                                  : ZeVector3(0, 0, 1);
  const ZeVector3 axis = normalised(a.cross(ref));
  // sin(pi/2) and cos(pi/2) as the float computations give them.
  const f32 s = std::sin(kPi * 0.5f), w = std::cos(kPi * 0.5f);
  return ZeQuaternion{axis.x * s, axis.y * s, axis.z * s, w};
}

// Expects a unit quaternion and fills only rows 0 to 2; a caller that needs a position must set
// row 3 itself.
ZeMatrix uChain::rotationOf(const ZeQuaternion& q) {
  const f32 x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
  ZeMatrix m;
  m[0] = {1.0f - (q.y * y2 + q.z * z2), q.x * y2 + q.w * z2, q.x * z2 - q.w * y2, 0.0f};
  m[1] = {q.x * y2 - q.w * z2, 1.0f - (q.x * x2 + q.z * z2), q.y * z2 + q.w * x2, 0.0f};
  m[2] = {q.x * z2 + q.w * y2, q.y * z2 - q.w * x2, 1.0f - (q.x * x2 + q.y * y2), 0.0f};
  return m;
}

void uChain::solveChain(u32 chain) {
  const rChain* resource = getChainResource();
  const rChain::ChainInfo* info = resource ? resource->getChainInfo(chain) : nullptr;
  JointWork* work = chain < mChainInfoNum ? mpJointWork[chain] : nullptr;
  if (!info || !work) return;
  const u32 n = info->mJointNum;
  // The chain's time for this whole update, shared out over the passes below and used undivided by
  // the damping.
  const f32 hc = mStepTime * info->mTimeScale;

  // The random pulse; timer and phase are the unit's and advance once per chain.
  bool pulse = false;
  if (mExforceFlag) {
    const f32 d = mTimeScale * info->mTimeScale;
    mRandomTimer -= d;
    if (mRandomTimer < 0.0f) {
      mRandomTimer = mRandomForceStep;
      mRandomPhase = 0.0f;
      work[0].mRandomForce = drawForce(mRandomExforce);
      pulse = true;
    }
    // The phase covers half a sine wave over mRandomForceStep. With a step of 60 and d = 1, one
    // chain's force peaks after 30 updates and fades out by 60. Under four updates per pulse the
    // wave would be sampled too coarsely, so the phase is held at the peak.
    if (mRandomForceStep / d >= 4.0f) mRandomPhase += (kPi / mRandomForceStep) * d;
    else mRandomPhase = kPi * 0.5f;
  }
  for (u32 j = 0; j < n; ++j) {
    JointWork& w = work[j];
    const JointInfo& ji = *resource->getJointInfo(chain, j);
    // Fixed joints take their animated place. Free joints are carried along with the unit's
    // movement unless mTransApplyWorld is set, in which case applyPoseForces uses the movement as
    // a force instead.
    if (ji.mFlags & JointInfo::kFlagFixed) w.mPos = translationOf(getAnimatedMatrix(w.mJointNo));
    else if (!mTransApplyWorld) w.mPos += mMoveDelta;
    if (!mExforceFlag) {
      w.mExForce = ZeVector3(0, 0, 0);
      continue;
    }
    // With mRandomDumpingFlag each joint draws its own pulse; otherwise the joints share the one
    // stored on joint 0.
    if (pulse) w.mRandomForce = mRandomDumpingFlag ? drawForce(mRandomExforce) : work[0].mRandomForce;
    w.mExForce = mConstantExforce + w.mRandomForce * std::sin(mRandomPhase);
    if (!mExforceApplyWorld) w.mExForce = mul3(w.mExForce, mBaseRotMat);
  }

  beginCollisionSolve(chain);
  // There are mSolve * n passes, so together they cover hc: hc = 1, mSolve = 2 and n = 5 give ten
  // passes of 0.1. The test avoids a division by zero when there is nothing to run.
  const f32 h = mSolve && n ? hc / f32(mSolve * n) : 0.0f;
  for (u32 it = 0; it < mSolve; ++it) {
    // The shapes move once per iteration, and the n passes below test against the same placement.
    stepCollision(chain);
    for (u32 s = 0; s < n; ++s) {
      if (info->mKind == 1) applySpringForces(chain);
      else if (info->mKind == 2) applyPoseForces(chain);
      collide(chain);
      // The limits come after collision and so have the last word on a position before it is
      // integrated.
      applyAngleLimits(chain);
      for (u32 j = 0; j < n; ++j) {
        const JointInfo& ji = *resource->getJointInfo(chain, j);
        if (ji.mFlags & JointInfo::kFlagFixed) continue;
        JointWork& w = work[j];
        // A mass of zero or less cannot divide, so the force then acts directly as an
        // acceleration. The position below uses the velocity just updated.
        w.mVel += ji.mMass > 0.0f ? w.mForce * (h / ji.mMass) : w.mForce * h;
        w.mPos += w.mVel * h;
      }
    }
  }

  const f32 k = info->mSpeedDumpScale * mSpeedDump;
  for (u32 j = 0; j < n; ++j) {
    JointWork& w = work[j];
    w.mVel *= 1.0f - resource->getJointInfo(chain, j)->mDrag * hc;
    // The random variant draws once per joint and applies between none and just under the full
    // amount of k.
    if (!mRandomDumpingFlag) w.mVel *= 1.0f - k * hc;
    else w.mVel *= 1.0f - (drawRandom() / 65536.0f) * k * hc;
  }
  writePose(chain);
}

// Reads only positions, velocities and matrices and writes only mForce, so the order of the joints
// does not affect the result. solveChain has already checked the resource, the chain and the work
// array.
void uChain::applySpringForces(u32 chain) {
  const rChain* resource = getChainResource();
  const rChain::ChainInfo* info = resource->getChainInfo(chain);
  JointWork* work = mpJointWork[chain];
  for (u32 j = 0; j < info->mJointNum; ++j) {
    const JointInfo& ji = *resource->getJointInfo(chain, j);
    if (ji.mFlags & JointInfo::kFlagFixed) continue;
    JointWork& w = work[j];
    ZeVector3 f(0, -(ji.mMass * mGravity * info->mGravityScale), 0);
    for (u32 l = 0; l < w.mLinkNum; ++l) {
      const JointWork& L = work[w.mLinkIndex[l]];
      const ZeVector3 d = L.mPos - w.mPos;
      const f32 len = d.length();
      // Joints lying on each other have no direction, so the rest direction stands in and the
      // spring can still push them apart.
      const ZeVector3 u = len >= kEps ? d * (1.0f / len) : w.mRestDir[l];
      f32 s = len - w.mRestLength[l];
      if (w.mLinkRelation[l] == kRelationSame && mLooseRange > kEps) {
        // A dead zone for links of the kRelationSame kind. With a rest length of 10 and a range of
        // 0.1, a length of 10.5 gives no force, and a length of 12 counts as a stretch of 1
        // instead of 2.
        const f32 loose = mLooseRange * w.mRestLength[l];
        s = std::fabs(s) < loose ? 0.0f : s > 0.0f ? s - loose : s + loose;
      }
      f += u * (s * ji.mSpring);
      if (w.mLinkRelation[l] == kRelationParent) {
        // mRestDir points from the joint to its parent, so subtracting it from the parent's
        // position gives the place the joint would have at rest. The turned direction takes on any
        // scale in the parent's mMat, hence the unscaled length.
        const ZeVector3 target = L.mPos - mul3(w.mRestDir[l], L.mMat) * w.mRestLengthUnscaled[l];
        f += (target - w.mPos) * (ji.mBendStiffness * mBendRegistRatio);
      }
      // Damps only relative velocity, so linked joints moving together are not slowed.
      f -= (w.mVel - L.mVel) * ji.mLinkDump;
    }
    // Replaces the force of the previous pass, including what friction took from it.
    w.mForce = w.mExForce + f;
  }
}

void uChain::applyPoseForces(u32 chain) {
  const rChain* resource = getChainResource();
  const rChain::ChainInfo* info = resource->getChainInfo(chain);
  JointWork* work = mpJointWork[chain];
  const u32 n = info->mJointNum;
  ZeVector3 centre(0, 0, 0);
  u32 fixedNum = 0;
  for (u32 j = 0; j < n; ++j)
    if (resource->getJointInfo(chain, j)->mFlags & JointInfo::kFlagFixed) {
      centre += translationOf(getAnimatedMatrix(work[j].mJointNo));
      ++fixedNum;
    }
  f32 radius = 0.0f;
  if (fixedNum) {
    centre *= 1.0f / f32(fixedNum);
    for (u32 j = 0; j < n; ++j) {
      const f32 r = (translationOf(getAnimatedMatrix(work[j].mJointNo)) - centre).length();
      if (r > radius) radius = r;
    }
    // The margin keeps the outermost joint inside the radius. Its weight becomes 1 - 1 / 1.1,
    // about 0.09, while a joint at the centre has 1.
    radius *= 1.1f;
  }
  // Without a fixed joint, or with every joint on the centre, there is no
  // pull: gravity and the outer forces only.
  const bool pull = fixedNum && radius >= kEps;
  for (u32 j = 0; j < n; ++j) {
    const JointInfo& ji = *resource->getJointInfo(chain, j);
    if (ji.mFlags & JointInfo::kFlagFixed) continue;
    JointWork& w = work[j];
    ZeVector3 f = w.mExForce + ZeVector3(0, -(mGravity * info->mGravityScale * ji.mMass), 0);
    if (pull) {
      const ZeVector3 a = translationOf(getAnimatedMatrix(w.mJointNo));
      const f32 weight = 1.0f - (a - centre).length() / radius;
      const ZeVector3 m = mTransApplyWorld ? mMoveDelta * ji.mMass : ZeVector3(0, 0, 0);
      // mPoseSoftness = 0 gives the full pull to the animated place and 1 removes it; the movement
      // term does not depend on it.
      f += m * weight + (a - w.mPos) * ((1.0f - ji.mPoseSoftness) * weight);
    }
    w.mForce = f;
  }
}

// Holds a joint's direction within its range around the rest direction, measured in the parent's
// frame. Only the first link counts, and only if it is a parent. The distance to the parent is
// kept, so stretching is left to the springs.
void uChain::applyAngleLimits(u32 chain) {
  const rChain* resource = getChainResource();
  const rChain::ChainInfo* info = resource->getChainInfo(chain);
  JointWork* work = mpJointWork[chain];
  for (u32 j = 0; j < info->mJointNum; ++j) {
    const JointInfo& ji = *resource->getJointInfo(chain, j);
    JointWork& w = work[j];
    if ((ji.mFlags & (JointInfo::kFlagFixed | JointInfo::kFlagKeepRotation)) || !ji.mAngleLimit) continue;
    if (w.mLinkNum == 0 || w.mLinkRelation[0] != kRelationParent) continue;
    const JointWork& P = work[w.mLinkIndex[0]];
    const JointInfo& pi = *resource->getJointInfo(chain, w.mLinkIndex[0]);
    const ZeMatrix F =
        (pi.mFlags & JointInfo::kFlagKeepRotation) || P.mKind == kKindRoot ? getAnimatedMatrix(P.mJointNo) : P.mMat;
    ZeMatrix R = F;
    for (int c = 0; c < 3; ++c) {
      const f32 inv = 1.0f / rowLength4(F[c]);
      for (int r = 0; r < 4; ++r) R[r][c] *= inv;
    }
    const ZeVector3 d = P.mPos - w.mPos;
    const f32 len = d.length();
    if (len < kEps) continue;
    const ZeVector3 dir = d * (1.0f / len);
    // Dot products with the frame's rows bring the world direction into the parent's space, where
    // mRestDir and the limits apply.
    const ZeVector3 e(dir.dot(rowOf(R, 0)), dir.dot(rowOf(R, 1)), dir.dot(rowOf(R, 2)));
    ZeVector3 angles = ZeMatrix::toEulerXMiddle(rotationOf(shortestArc(w.mRestDir[0], e)));
    for (int a = 0; a < 3; ++a) {
      if (angles[a] < ji.mAngleMin[a]) angles[a] = ji.mAngleMin[a];
      // The upper limit is tested last and therefore wins if the range is reversed.
      if (angles[a] > ji.mAngleMax[a]) angles[a] = ji.mAngleMax[a];
    }
    const ZeVector3 limited = mul3(mul3(w.mRestDir[0], eulerXMiddle(angles)), R);
    const ZeVector3 pos = P.mPos - limited * len;
    // Children that come later in the joint list read this matrix as their parent frame in the
    // same pass.
    w.mMat = F;
    setTranslation(w.mMat, pos);
    const ZeVector3 g = pos - w.mPos;
    if (g.lengthSq() > kEpsSq) {
      const ZeVector3 nrm = g * (1.0f / g.length());
      const f32 vn = w.mVel.dot(nrm);
      // Only the velocity working against the correction is removed. With nrm = (0, 1, 0), a
      // velocity of (1, -2, 0) becomes (1, 0, 0).
      if (vn < 0.0f) w.mVel -= nrm * vn;
    }
    w.mPos = pos;
  }
}

// Turns each parent's output matrix so that its rest direction points at the solved child.
// Matrices are read back from the output, so a parent with several children is turned once for
// each, starting from the previous result.
void uChain::writePose(u32 chain) {
  const rChain* resource = getChainResource();
  const rChain::ChainInfo* info = resource->getChainInfo(chain);
  JointWork* work = mpJointWork[chain];
  const bool blend = mMotionBlendRatio > kEps;
  for (u32 j = 0; j < info->mJointNum; ++j) {
    JointWork& w = work[j];
    if (w.mKind == kKindRoot) continue;
    const JointInfo& ji = *resource->getJointInfo(chain, j);
    const Pose* own = getOutput(w.mJointNo);
    ZeMatrix last = own ? own->mWorldMat : ZeMatrix::identity();
    ZeMatrix Q;
    s32 firstParent = -1;
    for (u32 l = 0; l < w.mLinkNum; ++l) {
      if (w.mLinkRelation[l] != kRelationParent) continue;
      if (firstParent < 0) firstParent = s32(l);
      JointWork& P = work[w.mLinkIndex[l]];
      const JointInfo& pi = *resource->getJointInfo(chain, w.mLinkIndex[l]);
      const Pose* out = getOutput(P.mJointNo);
      const ZeMatrix MP = out ? out->mWorldMat : ZeMatrix::identity();
      const ZeVector3 r = normalised(mul3(w.mRestDir[l], MP));
      ZeVector3 d = P.mPos - w.mPos;
      d = d.lengthSq() >= kEpsSq ? normalised(d) : w.mRestDir[l];
      const ZeQuaternion q = shortestArc(r, d);
      P.mBendQuat = q;
      const bool keep = pi.mFlags & JointInfo::kFlagKeepRotation;
      // A parent that keeps its rotation still gets its new position below. With the blend, a
      // ratio of 1 fades the turn out completely.
      Q = keep ? ZeMatrix::identity() : rotationOf(blend ? slerpToIdentity(q, mMotionBlendRatio) : q);
      ZeMatrix m = MP * Q;
      ZeVector3 at = P.mPos;
      if (blend) at += (translationOf(getAnimatedMatrix(P.mJointNo)) - P.mPos) * mMotionBlendRatio;
      setTranslation(m, at);
      setOutputMatrix(m, P.mJointNo);
      P.mMat = m;
      // Holds the parent's matrix from before the turn, so that a tip applies Q once and not
      // twice.
      last = MP;
    }
    if (w.mKind == kKindTip) {
      // With the blend all four rows are turned, the translation row too.
      ZeMatrix m = last * Q;
      // A tip has no child to turn it, so it takes over its parent's turned rotation and its own
      // solved position.
      if (!blend) setTranslation(m, w.mPos);
      w.mMat = m;
      if (!(ji.mFlags & JointInfo::kFlagKeepRotation)) {
        setOutputMatrix(m, w.mJointNo);
      } else if (Pose* o = getOutput(w.mJointNo)) {
        setTranslation(o->mWorldMat, w.mPos);
      }
    }
    // Blending moves the parent away from its solved place, so the joint is set again at its rest
    // length along the parent's Y row. This must follow the loop above, which writes the parent's
    // output.
    if (blend && firstParent >= 0)
      if (Pose* o = getOutput(w.mJointNo)) {
        const Pose* po = getOutput(work[w.mLinkIndex[firstParent]].mJointNo);
        if (po) {
          const ZeVector3 at =
              translationOf(po->mWorldMat) - rowOf(po->mWorldMat, 1) * w.mRestLengthUnscaled[firstParent];
          setTranslation(o->mWorldMat, at);
        }
      }
    w.mLastPos = w.mPos;
  }
}
