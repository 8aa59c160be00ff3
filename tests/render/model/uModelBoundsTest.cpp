// World bounds of a model unit: the box around the joint-bound spheres of
// visible primitives (radii scaled only with the scale bit), and for a model
// without joints the resource's sphere and the eight corners of its box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "render/model/uModel.h"
#include "render/resource/rModel.h"

namespace {

struct BoundsSphere {
  u32 joint;
  f32 x, y, z, r;
};

// Two joints; one primitive per part number, each with its spheres.
std::unique_ptr<rModel> boundsModel(const std::vector<std::pair<u16, std::vector<BoundsSphere>>>& prims) {
  auto m = std::make_unique<rModel>();
  m->mJointNum = 2;
  for (u8 j = 0; j < 2; ++j) {
    rModel::Joint r{};
    r.mNo = j;
    r.mParent = j == 0 ? 255 : 0;
    r.mSymmetry = j;
    m->mJoint.push_back(r);
    m->mJointLocal.push_back(ZeMatrix::identity());
    m->mJointBase.push_back(ZeMatrix::identity());
    m->mJointMap[j] = j;
  }
  size_t total = 0;
  for (const auto& p : prims) total += p.second.size();
  m->mBound.reserve(total);  // the primitives point into it
  for (const auto& p : prims) {
    rModel::Primitive prim{};
    prim.mPartNo = p.first;
    prim.mBoundNum = u8(p.second.size());
    prim.mpBound = p.second.empty() ? nullptr : m->mBound.data() + m->mBound.size();
    for (const BoundsSphere& s : p.second) {
      rModel::Bound b{};
      b.mJoint = s.joint;
      b.mSphere[0] = s.x, b.mSphere[1] = s.y, b.mSphere[2] = s.z, b.mSphere[3] = s.r;
      m->mBound.push_back(b);
    }
    m->mPrimitive.push_back(prim);
  }
  m->mPrimitiveNum = u32(m->mPrimitive.size());
  return m;
}

ZeMatrix boundsScaled(f32 s, const ZeVector4& move) {
  ZeMatrix m;
  for (int r = 0; r < 3; ++r) m[r][r] = s;
  m[3] = move;
  return m;
}

}  // namespace

TEST(ModelBounds, BoxAroundVisibleJointSpheres) {
  std::unique_ptr<rModel> model =
      boundsModel({{1, {{0, 5, 0, 0, 1}}}, {2, {{1, 0, 0, 0, 0.5f}, {7, 100, 100, 100, 100}}}, {3, {}}});
  uModel u;
  u.setModelResource(model.get());
  ASSERT_EQ(u.mJointNum, 2u);
  u.mJoint[0].mWorldMat = ZeMatrix::identity();
  u.mJoint[1].mWorldMat = boundsScaled(2.0f, {0, 0, 10, 1});
  u.setPartDisp(false, 2);
  u.updateBounds();
  // One sphere of radius 1 at (5, 0, 0): the sphere around the box.
  EXPECT_EQ(u.mBoundMin.x, 4.0f);
  EXPECT_EQ(u.mBoundMin.y, -1.0f);
  EXPECT_EQ(u.mBoundMax.x, 6.0f);
  EXPECT_EQ(u.mBoundMax.z, 1.0f);
  EXPECT_EQ(u.mBoundSphere, ZeVector4(5, 0, 0, 0.5f * std::sqrt(12.0f)));

  // Part 2 shown: the joint-1 sphere sits at (0, 0, 10); the sphere on joint 7
  // (which the unit does not have) is left out. Radii double only with the
  // scale bit.
  u.setPartDisp(true, 2);
  u.updateBounds();
  EXPECT_EQ(u.mBoundMax.z, 10.5f);
  EXPECT_EQ(u.mBoundMin.x, -0.5f);
  u.mRenderInfo.mVFCullLevel = 0x303;
  u.updateBounds();
  EXPECT_EQ(u.mBoundMax.z, 11.0f);
  EXPECT_EQ(u.mBoundMin.x, -1.0f);
  EXPECT_EQ(u.mBoundMax.x, 6.0f) << "joint 0's radius: its rows are unit length";
}

TEST(ModelBounds, NothingVisibleIsNeverCulled) {
  std::unique_ptr<rModel> model = boundsModel({{1, {{0, 5, 0, 0, 1}}}, {600, {{0, 0, 0, 0, 1}}}});
  uModel u;
  u.setModelResource(model.get());
  u.setAllPartsDisp(false);
  u.updateBounds();
  EXPECT_EQ(u.mBoundSphere.x, 0.0f);
  EXPECT_EQ(u.mBoundSphere.w, std::numeric_limits<f32>::infinity());
  EXPECT_GT(u.mBoundMin.x, u.mBoundMax.x);
  // A part number past the part set is hidden, whatever the set says.
  u.setAllPartsDisp(true);
  u.setPartDisp(false, 1);
  u.updateBounds();
  EXPECT_EQ(u.mBoundSphere.w, std::numeric_limits<f32>::infinity());
}

TEST(ModelBounds, JointlessByScaleAndEightCorners) {
  auto model = std::make_unique<rModel>();
  model->mBoundSphere = {1, 0, 0, 2};
  model->mBoxMin = {-1, -2, -3, 0};
  model->mBoxMax = {1, 2, 3, 0};
  uModel u;
  u.updateBounds();  // no model: nothing written, nothing read
  u.setModelResource(model.get());
  u.mScale = ZeVector3(1, 3, 2);
  // A quarter turn about y, then a move: x -> -z, z -> x.
  u.mWorldMat = ZeMatrix::identity();
  u.mWorldMat[0] = {0, 0, -1, 0};
  u.mWorldMat[2] = {1, 0, 0, 0};
  u.mWorldMat[3] = {10, 20, 30, 1};
  u.updateBounds();
  EXPECT_EQ(u.mBoundSphere, ZeVector4(10, 20, 29, 6));
  EXPECT_EQ(u.mBoundMin.x, 7.0f);
  EXPECT_EQ(u.mBoundMax.x, 13.0f);
  EXPECT_EQ(u.mBoundMin.y, 18.0f);
  EXPECT_EQ(u.mBoundMax.y, 22.0f);
  EXPECT_EQ(u.mBoundMin.z, 29.0f);
  EXPECT_EQ(u.mBoundMax.z, 31.0f);
}
