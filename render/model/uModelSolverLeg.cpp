// The two analytic two-bone solvers whose goal the foot ground adjustment
// may move: the four-joint leg with bones along -y (joint types 3 and 4) and
// the three-joint limb with bones along x (types 55 and 56). Both solve in
// world space from the joint pass's base matrix and write local poses back.
#include "render/model/uModel.h"
#include "render/model/uModelSolverInternal.h"

namespace msolveleg {

using msolve::chainJoint;

// The joint at the given number when it exists and is the child of parent;
// the solvers' chains are defined by numbers, and a number map whose chain
// is not a parent chain would write poses into unrelated joints.
uModel::Joint* childJoint(const uModel& m, u32 no, const uModel::Joint* parent) {
  uModel::Joint* j = chainJoint(m, no);
  if (!j || !parent || j->mParent != u32(parent - m.mJoint)) return nullptr;
  return j;
}

// The local poses a solve writes. A pose that comes out not finite (goal or
// ancestors far outside float range) puts every joint of the chain back, so
// that a chain the numbers cannot pose stays as animated.
struct PoseWrite {
  uModel::Joint* joint;
  ZeMatrix local;
};

template <u32 N>
void writePoses(const PoseWrite (&writes)[N]) {
  ZeQuaternion quat[N];
  ZeVector3 trans[N];
  bool finite = true;
  for (u32 i = 0; i < N; ++i) {
    uModel::Joint* j = writes[i].joint;
    quat[i] = j->mQuat;
    trans[i] = j->mTrans;
    j->setLocalMat(writes[i].local);
    finite = finite && msolve::isFinite(j->mQuat.x) && msolve::isFinite(j->mQuat.y) &&
             msolve::isFinite(j->mQuat.z) && msolve::isFinite(j->mQuat.w) && msolve::isFinite(j->mTrans);
  }
  if (finite) return;
  for (u32 i = 0; i < N; ++i) {
    writes[i].joint->mQuat = quat[i];
    writes[i].joint->mTrans = trans[i];
  }
}

// The animated goal G = L(source) x base as a world matrix with the fourth
// column (0, 0, 0, 1).
ZeMatrix animatedGoal(const uModel::Joint& source, const ZeMatrix& base) {
  ZeMatrix g = msolve::localMat(source) * base;
  g[0].w = g[1].w = g[2].w = 0.0f;
  g[3].w = 1.0f;
  return g;
}

// G written into the world matrix of the joint that meets the ground for the
// foot adjustment, which may move and turn it; T afterwards.
ZeMatrix groundGoal(uModel& m, const ZeMatrix& g, uModel::Joint* contact, const ZeVector3& start) {
  contact->mWorldMat = g;
  m.adjustFoot(contact, &start);
  return contact->mWorldMat;
}

// The three lengths the two bend angles come from; false when any is below
// the solvers' shortest length (or not a number).
bool usableLengths(f32 d, f32 l1, f32 l2) {
  return d >= msolve::kEpsilon && l1 >= msolve::kEpsilon && l2 >= msolve::kEpsilon && msolve::isFinite(d) &&
         msolve::isFinite(l1) && msolve::isFinite(l2);
}

// The bend frames turned by t in the plane of their axes a and b, written
// out rather than multiplied by a rotation: Rx(t) x rows (f, a, b) for the
// leg, Rz(t) x rows (a, b, f) for the limb. A zero angle (a straight limb)
// needs no sine or cosine.
void turnPair(f32 t, const ZeVector3& a, const ZeVector3& b, ZeVector3* outA, ZeVector3* outB) {
  if (t == 0.0f) {
    *outA = a;
    *outB = b;
    return;
  }
  const f32 s = ZeMath::sin(t), c = ZeMath::cos(t);
  *outA = a * c + b * s;
  *outB = b * c - a * s;
}
ZeMatrix legFrame(f32 t, const ZeVector3& r, const ZeVector3& u, const ZeVector3& v, const ZeVector3& at) {
  ZeVector3 y, z;
  turnPair(t, u, v, &y, &z);
  return msolve::frameRows(r, y, z, at);
}
ZeMatrix limbFrame(f32 t, const ZeVector3& u, const ZeVector3& v, const ZeVector3& r, const ZeVector3& at) {
  ZeVector3 x, y;
  turnPair(t, u, v, &x, &y);
  return msolve::frameRows(x, y, r, at);
}

}  // namespace msolveleg

void uModel::solveLegIk(const ZeMatrix& base, u8 n, f32 side) {
  using namespace msolve;
  Joint* hip = chainJoint(*this, n);
  Joint* knee = msolveleg::childJoint(*this, u32(n) + 1, hip);
  Joint* ankle = msolveleg::childJoint(*this, u32(n) + 2, knee);
  Joint* foot = msolveleg::childJoint(*this, u32(n) + 3, ankle);
  if (!foot) return;

  const ZeMatrix p = parentFrame(*this, *hip, base);
  const ZeVector3 a = p.transformPoint(hip->mOffset);
  const ZeVector3 hint = p.transformVector(hip->mTrans * side);

  const ZeMatrix t = msolveleg::groundGoal(*this, msolveleg::animatedGoal(*ankle, base), foot, a);
  // The goal on the ankle is the foot's pose: the foot keeps its animated
  // rotation and its bind offset, and the ankle goal is T seen through that
  // local pose, so the foot lands on T.
  ZeMatrix footLocal = withTranslation(localMat(*foot), foot->mOffset);
  footLocal[0].w = footLocal[1].w = footLocal[2].w = 0.0f;
  const ZeMatrix ankleGoal = rigidInverse(footLocal) * t;
  const ZeVector3 c = row(ankleGoal, 3);

  const ZeVector3 u = a - c;
  f32 d = 0.0f;
  const f32 l1 = ZeMath::sqrt(knee->mOffset.lengthSq());
  const f32 l2 = ZeMath::sqrt(ankle->mOffset.lengthSq());
  ZeVector3 uDir = u;
  normalizeSafe(&uDir, &d);
  if (!msolveleg::usableLengths(d, l1, l2)) return;

  const bool reachable = l1 + l2 > d;
  f32 hipAngle = 0.0f, kneeAngle = 0.0f;
  if (reachable) {
    hipAngle = -acosClamped((l1 * l1 - l2 * l2 + d * d) / (2.0f * l1 * d));
    kneeAngle = kPi - acosClamped(lawOfCosines(l1, l2, d));
  }

  // The knee bends towards u x hint: rows (r, u, v) of the bend frame.
  ZeVector3 v = (-hint).cross(u);
  ZeVector3 r = u.cross(v);
  if (!normalizeSafe(&v) || !normalizeSafe(&r)) return;

  const ZeMatrix hipWorld = msolveleg::legFrame(hipAngle, r, uDir, v, a);
  const ZeMatrix kneeWorld =
      msolveleg::legFrame(hipAngle + kneeAngle, r, uDir, v, hipWorld.transformPoint(knee->mOffset));
  const ZeMatrix ankleWorld =
      reachable ? ankleGoal : withTranslation(ankleGoal, kneeWorld.transformPoint(ankle->mOffset));

  const msolveleg::PoseWrite writes[] = {
      {foot, footLocal},
      {hip, timesRigidInverse(hipWorld, p)},
      {knee, timesRigidInverse(kneeWorld, hipWorld)},
      {ankle, timesRigidInverse(ankleWorld, kneeWorld)},
  };
  msolveleg::writePoses(writes);
}

void uModel::solveLimbIkAxisX(const ZeMatrix& base, u8 n, f32 side) {
  using namespace msolve;
  Joint* upper = chainJoint(*this, n);
  Joint* middle = msolveleg::childJoint(*this, u32(n) + 1, upper);
  Joint* end = msolveleg::childJoint(*this, u32(n) + 2, middle);
  if (!end) return;

  const ZeMatrix p = parentFrame(*this, *upper, base);
  const ZeVector3 a = p.transformPoint(upper->mOffset);
  const ZeVector3 hint = p.transformVector(upper->mTrans);

  // The pole point comes from the animated goal, so a ground move of the
  // goal turns the limb towards the ground contact without turning its bend
  // plane with it.
  const ZeMatrix g = msolveleg::animatedGoal(*end, base);
  const ZeVector3 pole = a + hint.cross(a - row(g, 3));
  const ZeMatrix t = msolveleg::groundGoal(*this, g, end, a);

  const ZeVector3 u = a - row(t, 3);
  f32 d = 0.0f;
  const f32 l1 = ZeMath::sqrt(middle->mOffset.lengthSq());
  const f32 l2 = ZeMath::sqrt(end->mOffset.lengthSq());
  ZeVector3 uDir = u;
  normalizeSafe(&uDir, &d);
  if (!msolveleg::usableLengths(d, l1, l2)) return;

  f32 upperAngle = side < 0.0f ? kPi : 0.0f;
  f32 middleAngle = 0.0f;
  if (l1 + l2 > d) {
    const f32 a1 = acosClamped((l1 * l1 - l2 * l2 + d * d) / (2.0f * l1 * d));
    const f32 a2 = acosClamped(lawOfCosines(l1, l2, d));
    upperAngle = side > 0.0f ? -a1 : kPi + a1;
    middleAngle = side > 0.0f ? kPi - a2 : -(kPi - a2);
  }
  const bool reachable = l1 + l2 > d;

  ZeVector3 v = (a - pole).cross(u);
  ZeVector3 r = u.cross(v);
  if (!normalizeSafe(&v) || !normalizeSafe(&r)) return;
  // Rows (u, s v, s r) of the bend frame, s the side.
  v *= side;
  r *= side;

  const ZeMatrix upperWorld = msolveleg::limbFrame(upperAngle, uDir, v, r, a);
  const ZeVector3 middlePos = upperWorld.transformPoint(middle->mOffset);
  // A straight limb (no middle angle) keeps the upper joint's rotation.
  const ZeMatrix middleWorld = middleAngle == 0.0f
                                   ? withTranslation(upperWorld, middlePos)
                                   : msolveleg::limbFrame(upperAngle + middleAngle, uDir, v, r, middlePos);
  const ZeMatrix endWorld = reachable ? t : withTranslation(t, middleWorld.transformPoint(end->mOffset));

  const msolveleg::PoseWrite writes[] = {
      {upper, timesRigidInverse(upperWorld, p)},
      {middle, timesRigidInverse(middleWorld, upperWorld)},
      {end, timesRigidInverse(endWorld, middleWorld)},
  };
  msolveleg::writePoses(writes);
}
