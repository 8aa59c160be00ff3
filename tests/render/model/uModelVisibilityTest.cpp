// Primitive visibility: plane masks refined by skinned bound records (each on
// its joint) and by a rigid primitive's first record in the unit's matrix,
// with oriented boxes at cull level 3; broken records count as outside, a
// rigid primitive without records stays visible.
#include <vector>

#include "tests/render/model/uModelJointTestSupport.h"

namespace {

// A frustum box: x in [-20, 20], y and z in [-10, 10]; planes 0-5 are
// x >= -20, x <= 20, y >= -10, y <= 10, z >= -10, z <= 10.
void visibilityPlanes(cTrans& ctx) {
  ctx.mpState = &ctx.mState[0];
  const ZeVector4 planes[6] = {{1, 0, 0, 20}, {-1, 0, 0, 20}, {0, 1, 0, 10},
                               {0, -1, 0, 10}, {0, 0, 1, 10}, {0, 0, -1, 10}};
  for (int i = 0; i < 6; ++i) ctx.mState[0].mPlane[i] = planes[i];
}

rModel::Bound visibilitySphere(u32 joint, f32 x, f32 y, f32 z, f32 r) {
  rModel::Bound b{};
  b.mJoint = joint;
  b.mSphere[0] = x;
  b.mSphere[1] = y;
  b.mSphere[2] = z;
  b.mSphere[3] = r;
  for (int a = 0; a < 3; ++a) {
    b.mMin[a] = b.mSphere[a] - r;
    b.mMax[a] = b.mSphere[a] + r;
  }
  // The oriented box: a cube of half size r / 2 at the centre.
  for (int i = 0; i < 16; ++i) b.mBox[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  b.mBox[12] = x;
  b.mBox[13] = y;
  b.mBox[14] = z;
  b.mBox[16] = b.mBox[17] = b.mBox[18] = r * 0.5f;
  return b;
}

}  // namespace

class ModelPrimVisibility : public ::testing::Test {
protected:
  void SetUp() override {
    visibilityPlanes(mCtx);
    mHand.build({255, 0}, {0, 1});
    unit().mRenderInfo.mVFCullLevel = 1;
  }
  uModel& unit() { return mHand.mUnit; }
  s32 skinned(const std::vector<rModel::Bound>& bounds, s32 mask) {
    rModel::Primitive prim{};
    prim.mBoundNum = u8(bounds.size());
    prim.mpBound = bounds.empty() ? nullptr : bounds.data();
    return unit().testPrimSkinned(&mCtx, &prim, mask);
  }
  s32 rigid(const std::vector<rModel::Bound>& bounds, s32 mask) {
    rModel::Primitive prim{};
    prim.mBoundNum = u8(bounds.size());
    prim.mpBound = bounds.empty() ? nullptr : bounds.data();
    return unit().testPrimRigid(&mCtx, &prim, mask);
  }

  cTrans mCtx;
  HandModel mHand;
};

TEST_F(ModelPrimVisibility, SkinnedRecordsRefineTheMask) {
  const rModel::Bound out = visibilitySphere(0, 100, 0, 0, 1);
  const rModel::Bound in12 = visibilitySphere(0, -19.5f, 9.5f, -9.5f, 1);  // planes 1, 2 and 5
  const rModel::Bound in01 = visibilitySphere(0, 0, 0, 0, 15);             // planes 0 and 1
  const rModel::Bound badJoint = visibilitySphere(7, 0, 0, 0, 1);          // no joint 7
  struct Case {
    std::vector<rModel::Bound> bounds;
    s32 mask;
    s32 expected;
  };
  const Case cases[] = {
      {{}, 0x20, -1},
      {{out}, 0x20, -1},
      {{out, in12}, 0x20, 0x26},
      {{in01, in12}, 0x20, 0x22},
      {{badJoint}, 0, -1},
      {{badJoint, in01}, 0, 0x03},
      {{in01}, 0x3C, 0x3F},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(skinned(cases[i].bounds, cases[i].mask), cases[i].expected) << i;
  // A whole-inside mask is answered without reading the primitive.
  EXPECT_EQ(unit().testPrimSkinned(&mCtx, nullptr, 63), 63);
}

TEST_F(ModelPrimVisibility, SkinnedRecordsMoveWithTheirJoint) {
  // Joint 1 at x = -18, scaled by 3.
  mHand.mJoints[1].mWorldMat = ZeMatrix::identity();
  for (int r = 0; r < 3; ++r) mHand.mJoints[1].mWorldMat[r][r] = 3.0f;
  mHand.mJoints[1].mWorldMat[3] = {-18, 0, 0, 1};
  const rModel::Bound b = visibilitySphere(1, 0, 0, 0, 1);
  // Without bit 8 the radius stays 1: inside plane 0 by 2.
  EXPECT_EQ(skinned({b}, 0) & 1, 1);
  // With it the radius is 3 and plane 0 is no longer settled.
  unit().mRenderInfo.mVFCullLevel = 0x301;
  EXPECT_EQ(skinned({b}, 0) & 1, 0);
}

TEST_F(ModelPrimVisibility, OrientedBoxesAtCullLevelThree) {
  unit().mRenderInfo.mVFCullLevel = 3;
  // The sphere settles planes 1-5; the small box also settles plane 0.
  const rModel::Bound near = visibilitySphere(0, -17, 0, 0, 5);
  EXPECT_EQ(skinned({near}, 0), 63);
  unit().mRenderInfo.mVFCullLevel = 1;
  EXPECT_EQ(skinned({near}, 0), 62);
  // A sphere that crosses plane 0 around a box that lies outside it.
  unit().mRenderInfo.mVFCullLevel = 3;
  rModel::Bound crossing = visibilitySphere(0, -22, 0, 0, 5);
  crossing.mBox[12] = -24.0f;
  EXPECT_EQ(skinned({crossing}, 0), -1);
  // A sphere that settles no plane skips the box test, even an outside box.
  rModel::Bound huge = visibilitySphere(0, 0, 0, 0, 100);
  huge.mBox[12] = 1000.0f;
  EXPECT_EQ(skinned({huge}, 0), 0);
}

TEST_F(ModelPrimVisibility, RigidFirstRecordByTheMatrixClass) {
  mHand.detach();
  const rModel::Bound box = visibilitySphere(0, -19, 0, 0, 0.5f);
  const rModel::Bound second = visibilitySphere(0, 100, 0, 0, 1);  // never read
  // Identity class: the box as stored, inside every plane.
  unit().mRenderInfo.mVFCullLevel = 1;
  EXPECT_EQ(rigid({box, second}, 0), 63);
  // Translated only: the box moves with the translation, not re-fitted.
  unit().mWorldMat[3] = {-2, 0, 0, 1};
  unit().mRenderInfo.mVFCullLevel = 0x401;
  EXPECT_EQ(rigid({box}, 0), -1);
  unit().mWorldMat[3] = {1, 0, 0, 1};
  EXPECT_EQ(rigid({box}, 0), 63);
  // Rotated or scaled: the sphere, its radius scaled by the largest axis.
  unit().mWorldMat = ZeMatrix::identity();
  for (int r = 0; r < 3; ++r) unit().mWorldMat[r][r] = 2.0f;
  unit().mRenderInfo.mVFCullLevel = 0x301;
  const rModel::Bound small = visibilitySphere(0, -9, 0, 0, 1);  // world (-18, 0, 0), r 2
  EXPECT_EQ(rigid({small}, 0) & 1, 1);
  const rModel::Bound larger = visibilitySphere(0, -9, 0, 0, 1.5f);  // r 3
  EXPECT_EQ(rigid({larger}, 0) & 1, 0);
  // No record: nothing to cull by, the mask stays.
  EXPECT_EQ(rigid({}, 0x11), 0x11);
  EXPECT_EQ(unit().testPrimRigid(&mCtx, nullptr, 63), 63);
}

TEST_F(ModelPrimVisibility, RigidOrientedBoxUsesTheWorldMatrixOnceItMoves) {
  mHand.detach();
  // The sphere crosses plane 0; the box inside it lies outside once moved.
  rModel::Bound b = visibilitySphere(0, -19, 0, 0, 3);
  b.mBox[12] = -19.5f;
  b.mBox[16] = b.mBox[17] = b.mBox[18] = 0.2f;
  unit().mRenderInfo.mVFCullLevel = 3;
  EXPECT_NE(rigid({b}, 0), -1) << "as stored the box is inside";
  unit().mWorldMat = ZeMatrix::rotationY(0.0f);
  unit().mWorldMat[3] = {-1, 0, 0, 1};
  unit().mRenderInfo.mVFCullLevel = 0x303;
  EXPECT_EQ(rigid({b}, 0), -1);
}
