// Per-primitive visibility of the model unit: refines the plane mask that the
// whole-model frustum test gave with the primitive's bound records (spheres,
// boxes and, at cull level 3, oriented boxes), against the six frustum
// planes of the current pass. Bit i of a mask: wholly inside plane i; -1:
// outside.
#include <cmath>

#include "render/model/uModel.h"
#include "render/model/uModelInternal.h"
#include "render/resource/rModel.h"

namespace mvis {

constexpr s32 kAllInside = 63;
constexpr s32 kOutside = -1;
constexpr u32 kPlaneNum = 6;
constexpr u32 kCullLevelMask = 0xFF;
constexpr u32 kCullLevelBoxes = 3;  // adds the oriented-box tests
constexpr u32 kClassScaled = 0x100;
constexpr u32 kClassRotatedOrScaled = 0x300;
constexpr u32 kClassMask = 0x700;

f32 planeDistance(const ZeVector4& p, f32 x, f32 y, f32 z) { return p.x * x + p.y * y + p.z * z + p.w; }

// Sphere test over the planes still clear in *m; false when outside one.
bool testSphere(const ZeVector4* planes, f32 x, f32 y, f32 z, f32 r, s32* m) {
  for (u32 i = 0; i < kPlaneNum; ++i) {
    if (*m & (1 << i)) continue;
    const f32 e = planeDistance(planes[i], x, y, z);
    if (e < -r) return false;
    if (e >= r) *m |= 1 << i;
  }
  return true;
}

bool testBox(const ZeVector4* planes, const f32 lo[3], const f32 hi[3], const f32 shift[3], s32* m) {
  f32 k[3], h[3];
  for (int a = 0; a < 3; ++a) {
    k[a] = (lo[a] + hi[a]) * 0.5f;
    h[a] = hi[a] - k[a];
    k[a] += shift[a];
  }
  for (u32 i = 0; i < kPlaneNum; ++i) {
    if (*m & (1 << i)) continue;
    const ZeVector4& n = planes[i];
    const f32 e = planeDistance(n, k[0], k[1], k[2]);
    const f32 r = std::fabs(n.x) * h[0] + std::fabs(n.y) * h[1] + std::fabs(n.z) * h[2];
    if (e + r < 0.0f) return false;
    if (e - r > 0.0f) *m |= 1 << i;
  }
  return true;
}

// Oriented box: the box matrix (16 floats) and three half extents, placed by t.
bool testOrientedBox(const ZeVector4* planes, const f32 box[19], const ZeMatrix& t, s32* m) {
  ZeMatrix b;
  for (int r = 0; r < 4; ++r) b[r] = {box[r * 4], box[r * 4 + 1], box[r * 4 + 2], box[r * 4 + 3]};
  const ZeMatrix w = b * t;
  for (u32 i = 0; i < kPlaneNum; ++i) {
    if (*m & (1 << i)) continue;
    const ZeVector4& n = planes[i];
    f32 q[4];
    for (int k = 0; k < 4; ++k) q[k] = w[k].x * n.x + w[k].y * n.y + w[k].z * n.z + w[k].w * n.w;
    const f32 r = box[16] * std::fabs(q[0]) + box[17] * std::fabs(q[1]) + box[18] * std::fabs(q[2]);
    if (q[3] + r < 0.0f) return false;
    if (q[3] - r > 0.0f) *m |= 1 << i;
  }
  return true;
}

const ZeVector4* framePlanes(const cTrans* context) {
  return context && context->getState() ? context->getState()->mPlane : nullptr;
}

}  // namespace mvis

s32 uModel::testPrimSkinned(cTrans* context, const void* primitive, s32 planeMask) {
  if (planeMask == mvis::kAllInside) return mvis::kAllInside;
  const ZeVector4* planes = mvis::framePlanes(context);
  const auto* prim = static_cast<const rModel::Primitive*>(primitive);
  if (!planes || !prim) return planeMask;
  const u32 cull = mRenderInfo.mVFCullLevel;
  s32 result = mvis::kOutside;
  const u32 boundNum = prim->mpBound ? prim->mBoundNum : 0;
  for (u32 b = 0; b < boundNum; ++b) {
    const rModel::Bound& bound = prim->mpBound[b];
    // A record naming no joint of this model counts as outside.
    if (bound.mJoint >= mJointNum) continue;
    const ZeMatrix& j = mJoint[bound.mJoint].mWorldMat;
    const f32 r = bound.mSphere[3] * ((cull & mvis::kClassScaled) ? umodel::largestRowLength(j) : 1.0f);
    const ZeVector3 c = j.transformPoint({bound.mSphere[0], bound.mSphere[1], bound.mSphere[2]});
    s32 m = planeMask;
    if (!mvis::testSphere(planes, c.x, c.y, c.z, r, &m)) continue;
    if ((cull & mvis::kCullLevelMask) == mvis::kCullLevelBoxes && m > 0 && m < mvis::kAllInside &&
        !mvis::testOrientedBox(planes, bound.mBox, j, &m))
      continue;
    result &= m;
  }
  return result;
}

s32 uModel::testPrimRigid(cTrans* context, const void* primitive, s32 planeMask) {
  if (planeMask == mvis::kAllInside) return mvis::kAllInside;
  const ZeVector4* planes = mvis::framePlanes(context);
  const auto* prim = static_cast<const rModel::Primitive*>(primitive);
  // A primitive without a bound record has nothing to be culled by.
  if (!planes || !prim || !prim->mpBound || prim->mBoundNum == 0) return planeMask;
  const rModel::Bound& f = prim->mpBound[0];
  const u32 cull = mRenderInfo.mVFCullLevel;
  const ZeMatrix& w = mWorldMat;
  s32 m = planeMask;
  bool inside;
  if (!(cull & mvis::kClassMask)) {
    const f32 none[3] = {0, 0, 0};
    inside = mvis::testBox(planes, f.mMin, f.mMax, none, &m);
  } else if (!(cull & mvis::kClassRotatedOrScaled)) {
    const f32 shift[3] = {w[3].x, w[3].y, w[3].z};
    inside = mvis::testBox(planes, f.mMin, f.mMax, shift, &m);
  } else {
    const ZeVector3 c = w.transformPoint({f.mSphere[0], f.mSphere[1], f.mSphere[2]});
    inside = mvis::testSphere(planes, c.x, c.y, c.z, f.mSphere[3] * umodel::largestRowLength(w), &m);
  }
  if (!inside) return mvis::kOutside;
  if ((cull & mvis::kCullLevelMask) == mvis::kCullLevelBoxes && m > 0 && m < mvis::kAllInside &&
      !mvis::testOrientedBox(planes, f.mBox, (cull & mvis::kClassMask) ? w : ZeMatrix::identity(), &m))
    return mvis::kOutside;
  return m;
}
