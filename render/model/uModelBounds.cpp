// The model unit's world bounds after each world-matrix update: from the
// joint-bound spheres of the visible primitives for a jointed model, from
// the resource's sphere and box for a jointless one.
#include <cmath>

#include "render/model/uModel.h"
#include "render/model/uModelInternal.h"
#include "render/resource/rModel.h"

namespace {

constexpr f32 kBoundsFloatMax = 3.4028235e38f;
// Bit 8 of the matrix class: the joint matrices may be scaled.
constexpr u32 kBoundsScaleBit = 0x100;

ZeVector3 boundsTransform(const ZeMatrix& m, f32 x, f32 y, f32 z) {
  return {x * m[0].x + y * m[1].x + z * m[2].x + m[3].x, x * m[0].y + y * m[1].y + z * m[2].y + m[3].y,
          x * m[0].z + y * m[1].z + z * m[2].z + m[3].z};
}

struct BoundsBox {
  ZeVector3 mMin{kBoundsFloatMax, kBoundsFloatMax, kBoundsFloatMax};
  ZeVector3 mMax{-kBoundsFloatMax, -kBoundsFloatMax, -kBoundsFloatMax};
  void add(const ZeVector3& c, f32 r) {
    for (int a = 0; a < 3; ++a) {
      mMin[a] = std::fmin(mMin[a], c[a] - r);
      mMax[a] = std::fmax(mMax[a], c[a] + r);
    }
  }
};

}  // namespace

void uModel::updateBounds() {
  if (!mpModel) return;
  const rModel& model = *mpModel;
  BoundsBox box;
  if (mJointNum > 0) {
    const bool scaled = mRenderInfo.mVFCullLevel & kBoundsScaleBit;
    for (u32 i = 0; i < model.mPrimitiveNum; ++i) {
      const rModel::Primitive& p = model.mPrimitive[i];
      if (!getPartDisp(p.mPartNo) || p.mBoundNum == 0 || !p.mpBound) continue;
      for (u32 k = 0; k < p.mBoundNum; ++k) {
        const rModel::Bound& b = p.mpBound[k];
        // A sphere on a joint the unit does not have bounds nothing.
        if (b.mJoint >= mJointNum) continue;
        const ZeMatrix& m = mJoint[b.mJoint].mWorldMat;
        const ZeVector3 c = boundsTransform(m, b.mSphere[0], b.mSphere[1], b.mSphere[2]);
        box.add(c, scaled ? b.mSphere[3] * umodel::largestRowLength(m) : b.mSphere[3]);
      }
    }
    // With no sphere at all the extremes stay: centre 0, an infinite radius
    // and an inverted box, so such a model is never culled by its sphere.
    const f32 dx = box.mMax.x - box.mMin.x, dy = box.mMax.y - box.mMin.y, dz = box.mMax.z - box.mMin.z;
    mBoundSphere = {(box.mMin.x + box.mMax.x) * 0.5f, (box.mMin.y + box.mMax.y) * 0.5f,
                    (box.mMin.z + box.mMax.z) * 0.5f, 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz)};
  } else {
    const ZeVector4& s = model.mBoundSphere;
    const ZeVector3 c = boundsTransform(mWorldMat, s.x, s.y, s.z);
    const f32 scale = std::fmax(std::fmax(mScale.x, mScale.y), mScale.z);
    mBoundSphere = {c.x, c.y, c.z, s.w * scale};
    for (u32 corner = 0; corner < 8; ++corner) {
      const f32 x = (corner & 1) ? model.mBoxMax.x : model.mBoxMin.x;
      const f32 y = (corner & 2) ? model.mBoxMax.y : model.mBoxMin.y;
      const f32 z = (corner & 4) ? model.mBoxMax.z : model.mBoxMin.z;
      box.add(boundsTransform(mWorldMat, x, y, z), 0.0f);
    }
  }
  mBoundMin.x = box.mMin.x, mBoundMin.y = box.mMin.y, mBoundMin.z = box.mMin.z;
  mBoundMax.x = box.mMax.x, mBoundMax.y = box.mMax.y, mBoundMax.z = box.mMax.z;
}
