// The capsule and box volume rules of the cube-map and shadow lights.
#include "render/light/cLightVolume.h"

#include <cmath>

#include "core/unit/cUnit.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"
#include "render/light/uLight.h"

namespace {
// Decides whether a light's volume reaches a box, a sphere or a point, and how strongly. The box
// volume is described by a centre, a quaternion and six face distances; moveBox derives from them
// the matrices, the inverse and the bounding sphere that the strength and culling queries read.
// Those derived values stay as they were until moveBox runs again, so it must follow a change to
// the description. The quaternion helpers use row vectors, as the matrices do.
ZeMatrix startMatrix() {
  ZeMatrix m;
  m.m[0].x = m.m[1].y = m.m[2].z = 500.0f;
  return m;
}
}  // namespace

// Half extents of 500 match the default face distances, and the default bounding radius is their
// diagonal, 500 * √3 = 866.0254.
const ZeMatrix cLightVolume::Box::kStartMatrix = startMatrix();

bool cLightVolume::sphereIntersectsBox(cUnit* unit, const ZeAABB& box) {
  ZeVector3 s;
  unit->getPosition(&s);
  // getPosition returns the bounding sphere in one vector, with the radius in w.
  return ZeGeom::testAABBSphere(box, ZeSphere(s, s.w));
}

bool cLightVolume::sphereTouchesSphere(cUnit* unit, const ZeSphere& sphere) {
  ZeVector3 s;
  unit->getPosition(&s);
  const f32 reach = s.w + sphere.radius();
  const ZeVector3 d(s.x - sphere.c.x, s.y - sphere.c.y, s.z - sphere.c.z);
  // Comparing squares avoids a root, and touching counts: radii 3 and 2 with centres 5 apart give
  // 25 >= 25.
  return reach * reach >= d.lengthSq();
}

bool cLightVolume::capsuleStrength(const ZeVector3& a, const ZeVector3& b, f32 start, f32 end, const ZeVector3& p,
                                   f32* strength) {
  const f32 d = std::sqrt(ZeGeom::distSqPointSegment(ZeSegment(a, b), p));
  // A point at exactly `end` still passes. On false `strength` is not written, so the caller must
  // not read it.
  if (d > end) return false;
  *strength = uLight::rangeStrength(d, start, end);
  return true;
}

ZeVector3 cLightVolume::capsuleSphere(const ZeVector3& a, const ZeVector3& b, f32 end) {
  const ZeVector3 m = (a + b) * 0.5f;
  // For a segment from x = 0 to x = 10 and `end` 3 the centre is x = 5 and the radius 5 + 3 = 8,
  // which just reaches the rounded tips at -3 and 13.
  return ZeVector3(m.x, m.y, m.z, (m - a).length() + end);
}

ZeMatrix cLightVolume::rotationOf(const ZeQuaternion& q) {
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  ZeMatrix r;
  // A zero quaternion is no orientation (the rows below would be the
  // identity): zero rows, so that the box is degenerate and has no inverse.
  if (x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f) {
    r.m[0] = r.m[1] = r.m[2] = ZeVector4(0, 0, 0, 0);
    return r;
  }
  // The quaternion must have unit length, as nothing is normalised here. A quarter turn about z,
  // (0, 0, 0.7071, 0.7071), makes this row (0, 1, 0): local X points along Y.
  r.m[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
  r.m[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
  r.m[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
  return r;
}

ZeQuaternion cLightVolume::quaternionOf(const ZeMatrix& m) {
  f32 q[4];  // x, y, z, w
  const f32 t = m.m[0][0] + m.m[1][1] + m.m[2][2];
  if (t > 0.0f) {
    const f32 s = std::sqrt(t + 1.0f);
    const f32 f = 0.5f / s;
    q[3] = s * 0.5f;
    q[0] = (m.m[1][2] - m.m[2][1]) * f;
    q[1] = (m.m[2][0] - m.m[0][2]) * f;
    q[2] = (m.m[0][1] - m.m[1][0]) * f;
  } else {
    // With a trace of 0 or less w may be near 0, so the largest diagonal element is used to keep
    // the divisor `s` well away from 0. A half turn about x has the diagonal (1, -1, -1): i = 0, s
    // = 2 and the result is (1, 0, 0, 0).
    int i = m.m[1][1] > m.m[0][0] ? 1 : 0;
    if (m.m[2][2] > m.m[i][i]) i = 2;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const f32 s = std::sqrt(m.m[i][i] - m.m[j][j] - m.m[k][k] + 1.0f);
    const f32 f = 0.5f / s;
    q[i] = s * 0.5f;
    q[3] = (m.m[j][k] - m.m[k][j]) * f;
    q[j] = (m.m[i][j] + m.m[j][i]) * f;
    q[k] = (m.m[i][k] + m.m[k][i]) * f;
  }
  // q and -q are the same rotation; the flip settles on the one with w >= 0.
  if (q[3] < 0.0f)
    for (f32& c : q) c = -c;
  return ZeQuaternion{q[0], q[1], q[2], q[3]};
}

ZeVector3 cLightVolume::Box::boxCentre() const {
  const ZeMatrix q = rotationOf(mQuat);
  // Half the difference of opposite faces: left 100 and right 300 put the centre 100 along local
  // +X of mCenter, while moveBox takes half the sum, 200, as the half extent.
  const ZeVector3 o((mRightFace - mLeftFace) * 0.5f, (mTopFace - mBottomFace) * 0.5f, (mBackFace - mFrontFace) * 0.5f);
  return mCenter + q.transformVector(o);
}

void cLightVolume::Box::moveBox(const ZeMatrix* joint) {
  const f32 h[3] = {(mLeftFace + mRightFace) * 0.5f, (mTopFace + mBottomFace) * 0.5f,
                    (mFrontFace + mBackFace) * 0.5f};
  const ZeMatrix q = rotationOf(mQuat);
  const ZeVector3 c = boxCentre();
  for (int i = 0; i < 3; ++i) {
    const ZeVector4& r = q.m[i];
    mBoxMatrix.m[i] = {r.x * h[i], r.y * h[i], r.z * h[i], 0};
  }
  mBoxMatrix.m[3] = {c.x, c.y, c.z, 1};
  // Row vectors apply the left matrix first: unit cube to local box, then the joint.
  mWorldBoxMatrix = joint ? mBoxMatrix * *joint : mBoxMatrix;
  // A zero face sum or a zero quaternion leaves no inverse: the identity.
  mInvBoxMatrix = ZeGeomMath::inverse(mWorldBoxMatrix);
  // Recomputed on each move, so a mDecayStart written directly through the property list takes
  // effect here.
  updateInvDecay();
  const ZeVector4& r3 = mWorldBoxMatrix.m[3];
  const ZeVector3 centre(r3.x, r3.y, r3.z);
  const ZeVector3 corner = mWorldBoxMatrix.transformPoint(ZeVector3(1, 1, 1));
  mBoundSphere = ZeVector3(centre.x, centre.y, centre.z, (corner - centre).length());
}

// A start of 0.8 gives 1 / 0.2 = 5, so boxStrength at 0.9 of the half extent fades to 1 - 0.1 * 5
// = 0.5 on that axis.
void cLightVolume::Box::updateInvDecay() {
  // A fade start at or beyond the face makes that face hard: no fade at all.
  for (int i = 0; i < 3; ++i) mInvDecay[i] = mDecayStart[i] < 1.0f ? 1.0f / (1.0f - mDecayStart[i]) : 0.0f;
}


void cLightVolume::Box::adjustBoxCenter() {
  // This must come before the averaging, which makes opposite faces equal and so removes the
  // offset boxCentre reads. The face sums do not change, so the box keeps its place and size.
  mCenter = boxCentre();
  mTopFace = mBottomFace = (mTopFace + mBottomFace) * 0.5f;
  mFrontFace = mBackFace = (mFrontFace + mBackFace) * 0.5f;
  mLeftFace = mRightFace = (mLeftFace + mRightFace) * 0.5f;
}

void cLightVolume::Box::setBoxAngle(const ZeVector3& angles) {
  ZeMatrix m;
  ZeMatrix::makeEulerOrder(m, ZeMatrix::kOrderZXY, angles);
  mQuat = quaternionOf(m);
}

// The angles are worked out from mQuat, not stored, so a different triple for the same orientation
// may come back than was set.
ZeVector3 cLightVolume::Box::getBoxAngle() const { return ZeMatrix::toEulerXMiddle(rotationOf(mQuat)); }
