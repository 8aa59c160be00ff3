// The leg solvers whose knee bends toward an axis chosen by the joint type:
// the three-joint leg (types 36-41 and 48-53) and the four-joint leg with an
// ankle carried by the foot goal (types 42-47). Both aim the upper bone from
// the hip at the goal, open the knee by the law of cosines about the normal
// of the bend plane, and write local poses back.
#include "render/model/uModel.h"
#include "render/model/uModelSolverInternal.h"

namespace msolveaxis {

using msolve::row;

// Bend axes in the hip joint's frame, by (type - first type of the range).
constexpr f32 kBendAxis[6][3] = {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};

ZeVector3 transformVector(const ZeVector3& v, const ZeMatrix& m) {
  return {v.x * m[0].x + v.y * m[1].x + v.z * m[2].x, v.x * m[0].y + v.y * m[1].y + v.z * m[2].y,
          v.x * m[0].z + v.y * m[1].z + v.z * m[2].z};
}
ZeVector3 transformPoint(const ZeVector3& p, const ZeMatrix& m) { return transformVector(p, m) + row(m, 3); }

// The rotation block of m with a zero translation.
ZeMatrix rotationOf(const ZeMatrix& m) { return msolve::frameRows(row(m, 0), row(m, 1), row(m, 2), {}); }

// v / |v| when |v| reaches 2^-23, else v as it is.
ZeVector3 unitOrKeep(ZeVector3 v) {
  msolve::normalizeSafe(&v);
  return v;
}

// Inverse of the 3x3 rows (r0, r1, r2) by cofactors; the identity when the
// determinant is exactly 0.
ZeMatrix inverseRows(const ZeVector3& r0, const ZeVector3& r1, const ZeVector3& r2) {
  const ZeVector3 c0 = r1.cross(r2), c1 = r2.cross(r0), c2 = r0.cross(r1);
  const f32 det = r0.dot(c0);
  if (det == 0.0f) return ZeMatrix::identity();
  const f32 inv = 1.0f / det;
  // The inverse's columns are the cofactor rows over the determinant.
  return msolve::frameRows({c0.x * inv, c1.x * inv, c2.x * inv}, {c0.y * inv, c1.y * inv, c2.y * inv},
                           {c0.z * inv, c1.z * inv, c2.z * inv}, {});
}

// The rotation by angle a about the unit axis n, through the quaternion
// (n sin(a/2), cos(a/2)) and the joint's local-matrix formula; sine and
// cosine in double precision.
ZeMatrix rotationAbout(const ZeVector3& n, f32 a) {
  const f32 half = a * 0.5f;
  const f32 s = f32(std::sin(double(half))), c = f32(std::cos(double(half)));
  const f32 x = n.x * s, y = n.y * s, z = n.z * s, w = c;
  const f32 x2 = x + x, y2 = y + y, z2 = z + z;
  return msolve::frameRows({1.0f - (y * y2 + z * z2), x * y2 + w * z2, x * z2 - w * y2},
                           {x * y2 - w * z2, 1.0f - (x * x2 + z * z2), y * z2 + w * x2},
                           {x * z2 + w * y2, y * z2 - w * x2, 1.0f - (x * x2 + y * y2)}, {});
}

// The hip-knee solve shared by both solvers, toward the point t from the hip
// at p in the parent frame P. Fails (nothing to write) when the goal sits on
// the hip or the bend plane has no direction; the chain then stays as
// animated.
struct TwoBone {
  ZeMatrix hipWorld, kneeWorld;
  bool stretched = false;
};

bool solveTwoBone(const uModel::Joint& hip, const ZeVector3& upper, f32 l1, f32 l2, const ZeVector3& axis,
                  const ZeMatrix& parent, const ZeVector3& p, const ZeVector3& t, TwoBone* out) {
  ZeVector3 d = p - t;
  f32 dist = 0.0f;
  ZeVector3 dn = d;
  if (!msolve::normalizeSafe(&dn, &dist)) return false;
  const ZeVector3 u = unitOrKeep(upper * (1.0f / l1));
  const ZeVector3 w = -u;
  const ZeVector3 h = axis.cross(u);
  // A bend axis along the upper bone spans no bend plane.
  if (!(ZeMath::sqrt(h.lengthSq()) >= msolve::kEpsilon)) return false;
  const ZeMatrix boneInv = inverseRows(h.cross(w), w, h);
  const ZeMatrix hipRot = rotationOf(msolve::localMat(hip)) * rotationOf(parent);
  const ZeVector3 hw = transformVector(h, hipRot);
  ZeVector3 e = hw.cross(d);
  ZeVector3 f = d.cross(e);
  // The hinge pointing at the goal leaves the bend plane undefined.
  if (!msolve::normalizeSafe(&e) || !msolve::normalizeSafe(&f)) return false;
  const ZeMatrix r0 = boneInv * msolve::frameRows(e, dn, f, {});

  f32 hipAngle = 0.0f, kneeAngle = 0.0f;
  out->stretched = !(l1 + l2 > dist);
  if (!out->stretched) {
    hipAngle = -msolve::acosClamped((l1 * l1 - l2 * l2 + dist * dist) / (2.0f * l1 * dist));
    kneeAngle = msolve::kPi - msolve::acosClamped((l2 * l2 - dist * dist + l1 * l1) / (2.0f * l2 * l1));
  }
  const ZeMatrix hipRotWorld = r0 * rotationAbout(f, hipAngle);
  out->hipWorld = msolve::withTranslation(hipRotWorld, p);
  out->kneeWorld =
      msolve::withTranslation(hipRotWorld * rotationAbout(f, kneeAngle), transformPoint(upper, out->hipWorld));
  return msolve::isFinite(out->hipWorld) && msolve::isFinite(out->kneeWorld);
}

// Local poses written together: all of them when every one turns into a
// finite pose, none otherwise.
struct PoseWrite {
  uModel::Joint* joint;
  ZeMatrix local;
};

template <u32 N>
bool writePoses(const PoseWrite (&writes)[N]) {
  ZeQuaternion quat[N];
  ZeVector3 trans[N];
  bool finite = true;
  for (u32 i = 0; i < N; ++i) {
    finite = finite && msolve::isFinite(writes[i].local);
    quat[i] = writes[i].joint->mQuat;
    trans[i] = writes[i].joint->mTrans;
  }
  if (!finite) return false;
  for (const PoseWrite& w : writes) {
    w.joint->setLocalMat(w.local);
    const ZeQuaternion& q = w.joint->mQuat;
    finite = finite && msolve::isFinite(q.x) && msolve::isFinite(q.y) && msolve::isFinite(q.z) &&
             msolve::isFinite(q.w);
  }
  if (finite) return true;
  for (u32 i = 0; i < N; ++i) {
    writes[i].joint->mQuat = quat[i];
    writes[i].joint->mTrans = trans[i];
  }
  return false;
}

// The foot goal G = L(foot) x base, handed to the foot adjustment in the
// foot's world matrix, and read back as the adjustment left it.
bool groundGoal(uModel& m, uModel::Joint* foot, const ZeMatrix& base, const ZeVector3& hipPos, ZeMatrix* goal) {
  const ZeMatrix g = msolve::localMat(*foot) * base;
  if (!msolve::isFinite(g)) return false;
  foot->mWorldMat = g;
  m.adjustFoot(foot, &hipPos);
  *goal = foot->mWorldMat;
  return msolve::isFinite(*goal);
}

}  // namespace msolveaxis

void uModel::solveLegIkAxis(u8 n, const ZeMatrix& base, u8 type) {
  using namespace msolveaxis;
  const u32 k = u32(type - 36) % 12;
  if (type < 36 || k >= 6) return;
  Joint* hip = msolve::chainJoint(*this, n);
  Joint* knee = msolve::chainJoint(*this, n + 1u);
  Joint* foot = msolve::chainJoint(*this, n + 2u);
  if (!hip || !knee || !foot) return;
  const f32 l1 = ZeMath::sqrt(knee->mOffset.lengthSq());
  const f32 l2 = ZeMath::sqrt(foot->mOffset.lengthSq());
  if (!(l1 >= msolve::kEpsilon) || !(l2 >= msolve::kEpsilon)) return;
  const ZeMatrix parent = msolve::parentFrame(*this, *hip, base);
  const ZeVector3 hipPos = transformPoint(hip->mOffset, parent);
  if (!msolve::isFinite(parent) || !msolve::isFinite(hipPos)) return;
  ZeMatrix goal;
  if (!groundGoal(*this, foot, base, hipPos, &goal)) return;

  TwoBone legs;
  const ZeVector3 axis(kBendAxis[k][0], kBendAxis[k][1], kBendAxis[k][2]);
  if (!solveTwoBone(*hip, knee->mOffset, l1, l2, axis, parent, hipPos, row(goal, 3), &legs)) return;
  const ZeMatrix kneeInv = msolve::rigidInverse(legs.kneeWorld);
  ZeMatrix footWorld = goal;
  if (legs.stretched) {
    // The end of the straightened limb, still turned as the goal is.
    const ZeMatrix kneeLocal = goal * kneeInv;
    footWorld = msolve::withTranslation(rotationOf(kneeLocal) * rotationOf(legs.kneeWorld),
                                        transformPoint(foot->mOffset, legs.kneeWorld));
  }
  const PoseWrite writes[] = {{hip, legs.hipWorld * msolve::rigidInverse(parent)},
                              {knee, legs.kneeWorld * msolve::rigidInverse(legs.hipWorld)},
                              {foot, footWorld * kneeInv}};
  if (writePoses(writes)) foot->mWorldMat = footWorld;
}

void uModel::solveLegIkAxisAnkle(u8 n, const ZeMatrix& base, u8 type) {
  using namespace msolveaxis;
  const u32 k = u32(type - 42);
  if (type < 42 || k >= 6) return;
  Joint* hip = msolve::chainJoint(*this, n);
  Joint* knee = msolve::chainJoint(*this, n + 1u);
  Joint* ankle = msolve::chainJoint(*this, n + 2u);
  Joint* foot = msolve::chainJoint(*this, n + 3u);
  if (!hip || !knee || !ankle || !foot) return;
  const f32 l1 = ZeMath::sqrt(knee->mOffset.lengthSq());
  const f32 l2 = ZeMath::sqrt(ankle->mOffset.lengthSq());
  if (!(l1 >= msolve::kEpsilon) || !(l2 >= msolve::kEpsilon)) return;
  const ZeMatrix parent = msolve::parentFrame(*this, *hip, base);
  const ZeVector3 hipPos = transformPoint(hip->mOffset, parent);
  if (!msolve::isFinite(parent) || !msolve::isFinite(hipPos)) return;
  ZeMatrix goal;
  if (!groundGoal(*this, foot, base, hipPos, &goal)) return;

  // The ankle keeps its animated rotation in the goal's frame and stands
  // where the foot offset from it ends on the goal.
  const ZeMatrix ankleRot = rotationOf(msolve::localMat(*ankle)) * rotationOf(goal);
  const ZeVector3 ankleGoal = row(goal, 3) + transformVector(-foot->mOffset, ankleRot);
  TwoBone legs;
  const ZeVector3 axis(kBendAxis[k][0], kBendAxis[k][1], kBendAxis[k][2]);
  if (!solveTwoBone(*hip, knee->mOffset, l1, l2, axis, parent, hipPos, ankleGoal, &legs)) return;
  const ZeMatrix kneeInv = msolve::rigidInverse(legs.kneeWorld);
  ZeMatrix ankleWorld = msolve::withTranslation(ankleRot, ankleGoal);
  if (legs.stretched) {
    // The ankle stops at the end of the straightened leg; the foot's local
    // translation spans the rest of the way to the goal.
    const ZeMatrix ankleLocal = ankleWorld * kneeInv;
    ankleWorld = msolve::withTranslation(rotationOf(ankleLocal) * rotationOf(legs.kneeWorld),
                                         transformPoint(ankle->mOffset, legs.kneeWorld));
  }
  const PoseWrite writes[] = {{hip, legs.hipWorld * msolve::rigidInverse(parent)},
                              {knee, legs.kneeWorld * msolve::rigidInverse(legs.hipWorld)},
                              {ankle, ankleWorld * kneeInv},
                              {foot, goal * msolve::rigidInverse(ankleWorld)}};
  if (writePoses(writes)) ankle->mWorldMat = ankleWorld;
}
