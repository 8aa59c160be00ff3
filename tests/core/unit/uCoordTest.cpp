// Coordinate units: Euler angles in the six orders, the quaternion sign, the
// checked setters, and the world matrix under parents, parent joints and the
// parent flags, including parents that are killed or deleted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "core/unit/uCoord.h"

class tuCoord : public uCoord {
  ZE_DTI_DECLARE(tuCoord)
public:
  // Joint n of this test unit: its world matrix moved by n along y.
  const ZeMatrix& getJointMatrix(s32 no) override {
    mJoint = mWorldMat;
    mJoint[3].y += f32(no);
    return mJoint;
  }
  ZeMatrix mJoint;
};
ZE_DTI_DEFINE(tuCoord, uCoord, 0, 0)

namespace {

constexpr f32 kCoordTestPi = 3.14159265f;

void expectMatrixNear(const ZeMatrix& a, const ZeMatrix& b, f32 tol = 2e-6f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a[r][c], b[r][c], tol) << "row " << r << " col " << c;
}

// S x R x T x P with the parent matrix P, written out by hand.
ZeMatrix coordTestExpected(const ZeVector3& scale, const ZeMatrix& rotTrans, const ZeMatrix& parent) {
  ZeMatrix s;
  s[0].x = scale.x;
  s[1].y = scale.y;
  s[2].z = scale.z;
  return s * rotTrans * parent;
}

}  // namespace

TEST(CoordAngles, DefaultsAndTheOrderZXYQuarterTurn) {
  tuCoord u;
  EXPECT_EQ(u.mOrder, 4u);
  EXPECT_EQ(u.mParentFlags, 3u);
  EXPECT_EQ(u.mParentNo, -1);
  EXPECT_EQ(u.getParent(), nullptr);
  EXPECT_EQ(u.mScale, ZeVector3(1, 1, 1));
  EXPECT_EQ(u.mQuat.w, 1.0f);
  EXPECT_EQ(u.getState(), cUnit::kStateInit);  // cUnit's defaults first

  u.setAngle({0, kCoordTestPi / 2, 0});
  EXPECT_NEAR(u.mQuat.x, 0, 1e-7f);
  EXPECT_NEAR(u.mQuat.y, std::sin(kCoordTestPi / 4), 1e-6f);
  EXPECT_NEAR(u.mQuat.z, 0, 1e-7f);
  EXPECT_NEAR(u.mQuat.w, std::cos(kCoordTestPi / 4), 1e-6f);
}

TEST(CoordAngles, EveryOrderRoundTripsAndMatchesItsMatrixProduct) {
  // Outer angles anywhere in (-pi, pi); the middle one (its axis depends on the order) inside (-pi/2, pi/2).
  const f32 outer[][2] = {{0.3f, 1.1f}, {-2.5f, 0.4f}, {0.0f, -3.0f}, {2.9f, -1.0f}};
  const f32 middle[] = {-0.7f, 1.2f, 0.0f, -1.4f};
  const int middleAxis[6] = {1, 2, 0, 2, 0, 1};  // XYZ, XZY, YXZ, YZX, ZXY, ZYX
  for (u16 order = 0; order < 6; ++order)
    for (int i = 0; i < 4; ++i) {
      ZeVector3 a;
      const int m = middleAxis[order];
      a[m] = middle[i];
      a[(m + 1) % 3] = outer[i][0];
      a[(m + 2) % 3] = outer[i][1];
      tuCoord u;
      u.mOrder = order;
      u.setAngle(a);
      EXPECT_GE(u.mQuat.w, 0.0f);
      // The quaternion's matrix is the product of the elementary rotations in this order.
      u.updateLocalMatrix();
      ZeMatrix direct;
      ZeMatrix::makeEulerOrder(direct, order, a);
      expectMatrixNear(u.mLocalMat, direct, 3e-6f);
      ZeVector3 back = u.getAngle();
      EXPECT_NEAR(back.x, a.x, 2e-5f) << "order " << order;
      EXPECT_NEAR(back.y, a.y, 2e-5f) << "order " << order;
      EXPECT_NEAR(back.z, a.z, 2e-5f) << "order " << order;
    }
}

// Zero angles give the bits of the quaternion of their matrix in every order
// (the +0 ones are taken from a table).
TEST(CoordAngles, ZeroAnglesGiveTheQuaternionOfTheirMatrix) {
  const ZeVector3 zeros[] = {{0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, 0.0f}, {0.0f, -0.0f, -0.0f}};
  for (u16 order = 0; order < 6; ++order)
    for (const ZeVector3& a : zeros) {
      tuCoord u;
      u.mOrder = order;
      u.mQuat = {0.5f, 0.5f, 0.5f, 0.5f};
      u.setAngle(a);
      ZeMatrix m;
      ZeMatrix::makeEulerOrder(m, order, a);
      ZeQuaternion want = quatOfRotationRows(m);
      if (want.w < 0) want = {-want.x, -want.y, -want.z, -want.w};
      EXPECT_EQ(std::memcmp(&u.mQuat, &want, sizeof want), 0) << "order " << order;
    }
}

TEST(CoordAngles, UnknownOrderIsNoRotationAndNegativeWIsFlipped) {
  tuCoord u;
  u.mOrder = 6;
  u.mQuat = {0.5f, 0.5f, 0.5f, 0.5f};
  u.setAngle({1, 2, 3});
  EXPECT_EQ(u.mQuat.x, 0.0f);
  EXPECT_EQ(u.mQuat.w, 1.0f);
  u.mQuat = {0.5f, 0.5f, 0.5f, 0.5f};
  EXPECT_EQ(u.getAngle(), ZeVector3(0, 0, 0));

  // 270 degrees about Z: (0, 0, sin 135, cos 135) has w < 0 and is stored negated.
  tuCoord v;
  v.setAngle({0, 0, 1.5f * kCoordTestPi});
  EXPECT_NEAR(v.mQuat.z, -std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(v.mQuat.w, std::sqrt(0.5f), 1e-6f);

  v.setAngle({0.2f, 0.3f, 0.4f});
  v.setAngleY(-0.6f);
  ZeVector3 a = v.getAngle();
  EXPECT_NEAR(a.x, 0.2f, 1e-5f);
  EXPECT_NEAR(a.y, -0.6f, 1e-5f);
  EXPECT_NEAR(a.z, 0.4f, 1e-5f);
}

// The yaw-only read gives getAngle()'s y bit for bit, in every order, over
// seeded angles and the pitch locks (x at +-90 degrees in the usual order);
// the two-argument setAngleY is setAngle with y replaced.
TEST(CoordAngles, YawReadMatchesTheFullReadBitForBit) {
  u32 state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (f32(state >> 8) / 16777216.0f - 0.5f) * 4.0f * kCoordTestPi;
  };
  for (u16 order = 0; order < 7; ++order) {
    for (int i = 0; i < 200; ++i) {
      tuCoord u;
      u.mOrder = 4;
      const f32 ax = i % 10 == 0 ? 0.5f * kCoordTestPi : i % 10 == 1 ? -0.5f * kCoordTestPi : next();
      const f32 ay = next();
      const f32 az = next();
      u.setAngle({ax, ay, az});
      u.mOrder = order;
      const f32 full = u.getAngle().y;
      const f32 fast = u.getAngleY();
      EXPECT_EQ(std::memcmp(&full, &fast, sizeof full), 0)
          << order << " " << i << ": " << full << " vs " << fast;
    }
  }
  // No yaw at all: unturned, only pitched, only rolled (a zero over a
  // positive cosine, answered without atan2), and a half turn.
  const ZeVector3 noYaw[] = {{0, 0, 0}, {0.7f, 0, 0}, {0, 0, -1.2f}, {-0.4f, 0, 0}, {0, kCoordTestPi, 0}};
  for (const ZeVector3& angles : noYaw) {
    tuCoord u;
    u.mOrder = 4;
    u.setAngle(angles);
    const f32 full = u.getAngle().y;
    const f32 fast = u.getAngleY();
    EXPECT_EQ(std::memcmp(&full, &fast, sizeof full), 0) << angles.x << " " << angles.z << ": " << full;
  }
  tuCoord a, b;
  a.setAngle({0.2f, 0.3f, 0.4f});
  b.mQuat = a.mQuat;
  a.setAngleY(-0.6f);
  b.setAngleY(b.getAngle(), -0.6f);
  EXPECT_EQ(a.mQuat.x, b.mQuat.x);
  EXPECT_EQ(a.mQuat.y, b.mQuat.y);
  EXPECT_EQ(a.mQuat.z, b.mQuat.z);
  EXPECT_EQ(a.mQuat.w, b.mQuat.w);
}

TEST(CoordSetters, CheckedSettersRefuseHugeAndNaNComponents) {
  tuCoord u;
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  u.setPosChecked({1, 2, 3});
  EXPECT_EQ(u.mPos, ZeVector3(1, 2, 3));
  u.setPosChecked({1e8f, 0, 0});
  u.setPosChecked({0, -1e8f, 0});
  u.setPosChecked({0, 0, nan});
  EXPECT_EQ(u.mPos, ZeVector3(1, 2, 3));
  u.setPosChecked({9.9e7f, -9.9e7f, 0});
  EXPECT_EQ(u.mPos, ZeVector3(9.9e7f, -9.9e7f, 0));

  u.setQuatChecked({0, 0, 0, nan});
  EXPECT_EQ(u.mQuat.w, 1.0f);
  u.setQuatChecked({0, 1, 0, 0});
  EXPECT_EQ(u.mQuat.y, 1.0f);
}

class CoordWorld : public ::testing::Test {
protected:
  void SetUp() override {
    // Parent: turned a quarter about Z, scaled by 2, at (10, 0, 0).
    mParent.setState(cUnit::kStateActive);
    mParent.setAngle({0, 0, kCoordTestPi / 2});
    mParent.mPos = {10, 0, 0};
    mParent.mScale = {2, 2, 2};
    mParent.updateLocalMatrix();
    mParent.updateWorldMatrix();
    mChild.mPos = {1, 0, 0};
    mChild.setAngle({0.3f, 0, 0});
    mChild.mScale = {3, 4, 5};
    mChild.setParent(&mParent, -1);
    mChild.updateLocalMatrix();
  }
  tuCoord mParent;
  tuCoord mChild;
};

TEST_F(CoordWorld, NoParentGivesTheLocalMatrixWithScaledAxes) {
  tuCoord u;
  u.mPos = {1, 2, 3};
  u.setAngle({0.1f, 0.2f, 0.3f});
  u.mScale = {2, 3, 4};
  u.updateLocalMatrix();
  u.updateWorldMatrix();
  expectMatrixNear(u.mWorldMat, coordTestExpected(u.mScale, u.mLocalMat, ZeMatrix::identity()));
  EXPECT_EQ(u.mWorldMat[3][0], 1.0f);  // translation not scaled
  ZeVector3 pos;
  EXPECT_EQ(*u.getWorldPos(&pos, 7), ZeVector3(1, 2, 3));
}

TEST_F(CoordWorld, ParentFlagsDecideWhatTheParentPassesOn) {
  const ZeMatrix full = coordTestExpected(mChild.mScale, mChild.mLocalMat, mParent.mWorldMat);
  const ZeMatrix product = mChild.mLocalMat * mParent.mWorldMat;
  // The child's world position is (10, 0, 0) + (1, 0, 0) turned and scaled by 2: (10, 2, 0).
  EXPECT_NEAR(product[3][0], 10.0f, 1e-5f);
  EXPECT_NEAR(product[3][1], 2.0f, 1e-5f);

  mChild.mParentFlags = uCoord::kParentAll;
  mChild.updateWorldMatrix();
  expectMatrixNear(mChild.mWorldMat, full, 1e-5f);
  // The world position, not the local one.
  ZeVector3 world;
  mChild.copyPos(&world);
  EXPECT_NEAR(world.x, 10.0f, 1e-5f);
  EXPECT_NEAR(world.y, 2.0f, 1e-5f);
  EXPECT_EQ(mChild.mPos, ZeVector3(1, 0, 0));

  mChild.mParentFlags = uCoord::kParentPos;
  mChild.updateWorldMatrix();
  ZeMatrix posOnly;
  posOnly[0] = {3, 0, 0, 0};
  posOnly[1] = {0, 4, 0, 0};
  posOnly[2] = {0, 0, 5, 0};
  posOnly[3] = product[3];
  expectMatrixNear(mChild.mWorldMat, posOnly, 1e-5f);

  mChild.mParentFlags = uCoord::kParentPosRot;
  mChild.updateWorldMatrix();
  for (int r = 0; r < 3; ++r) {
    const f32 len = std::sqrt(product[r][0] * product[r][0] + product[r][1] * product[r][1] +
                              product[r][2] * product[r][2]);
    const f32 s = mChild.mScale[r];
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(mChild.mWorldMat[r][c], product[r][c] / len * s, 1e-5f);
  }

  mChild.mParentFlags = uCoord::kParentPosScale;
  mChild.updateWorldMatrix();
  ZeMatrix posScale;
  posScale[0] = {2 * 3, 0, 0, 0};  // each row of the product has the parent's length 2
  posScale[1] = {0, 2 * 4, 0, 0};
  posScale[2] = {0, 0, 2 * 5, 0};
  posScale[3] = product[3];
  expectMatrixNear(mChild.mWorldMat, posScale, 1e-5f);
}

TEST_F(CoordWorld, NormalisingKeepsAZeroLengthRow) {
  mParent.mScale = {0, 1, 1};
  mParent.updateWorldMatrix();
  mChild.setAngle({0, 0, 0});
  mChild.mScale = {1, 1, 1};
  mChild.updateLocalMatrix();
  mChild.mParentFlags = uCoord::kParentPosRot;
  mChild.updateWorldMatrix();
  for (int c = 0; c < 4; ++c) EXPECT_EQ(mChild.mWorldMat[0][c], 0.0f);
  EXPECT_NEAR(mChild.mWorldMat[1][0], -1.0f, 1e-6f);  // the turned y axis, normalised
}

TEST_F(CoordWorld, ParentJointMatrixIsUsedForAJointNumber) {
  mChild.setParent(&mParent, 3);
  mChild.updateWorldMatrix();
  ZeMatrix joint = mParent.mWorldMat;
  joint[3].y += 3;
  expectMatrixNear(mChild.mWorldMat, coordTestExpected(mChild.mScale, mChild.mLocalMat, joint), 1e-5f);
}

TEST_F(CoordWorld, KilledOrDeletedParentIsLetGo) {
  mParent.kill();
  mChild.updateWorldMatrix();
  EXPECT_EQ(mChild.getParent(), nullptr);
  EXPECT_EQ(mChild.mParentNo, -1);
  expectMatrixNear(mChild.mWorldMat,
                   coordTestExpected(mChild.mScale, mChild.mLocalMat, ZeMatrix::identity()));

  // A deleted parent is never read through the link, even before any update noticed it.
  tuCoord* parent = new tuCoord;
  parent->setState(cUnit::kStateActive);
  parent->mPos = {5, 5, 5};
  parent->updateLocalMatrix();
  parent->updateWorldMatrix();
  mChild.setParent(parent, 2);
  EXPECT_EQ(mChild.getParent(), parent);
  delete parent;
  EXPECT_EQ(mChild.getParent(), nullptr);
  mChild.updateWorldMatrix();
  EXPECT_EQ(mChild.mParentNo, 2);  // kept as the unit left it
  expectMatrixNear(mChild.mWorldMat,
                   coordTestExpected(mChild.mScale, mChild.mLocalMat, ZeMatrix::identity()));
}

TEST(CoordProperties, ListOrderAngleViewAndWeakParent) {
  tuCoord u;
  ZePropertyList list;
  u.registerProperties(&list);
  // After cUnit's eleven: the coordinate group in its order.
  const char* names[] = {"Coord",        "mPos",   "mAngle",    "mScale",   "mQuat",
                         "mParentFlags", "mOrder", "mParentNo", "mpParent", ""};
  ASSERT_EQ(list.count(), 11u + std::size(names));
  for (u32 i = 0; i < std::size(names); ++i) EXPECT_STREQ(list.getAt(11 + i)->mpName, names[i]);
  EXPECT_EQ(list.findByName("mPos")->mAttribute & 0x600, 0x600);
  EXPECT_TRUE(list.findByName("mAngle")->mAttribute & ZeProperty::kAttrNotStored);

  // "mAngle" is a view of the quaternion.
  EXPECT_TRUE(list.findByName("mAngle")->set(ZeVector3(0, kCoordTestPi / 2, 0)));
  EXPECT_NEAR(u.mQuat.y, std::sin(kCoordTestPi / 4), 1e-6f);
  ZeVector3 read;
  ASSERT_TRUE(list.findByName("mAngle")->get(&read));
  EXPECT_NEAR(read.y, kCoordTestPi / 2, 1e-5f);
  EXPECT_TRUE(list.findByName("mOrder")->setU32(2));
  EXPECT_EQ(u.mOrder, 2u);
  EXPECT_EQ(list.findByName("mParentFlags")->getU32(), 3u);

  // The parent property holds the parent weakly.
  tuCoord* parent = new tuCoord;
  EXPECT_TRUE(list.findByName("mpParent")->setObject(parent));
  EXPECT_EQ(u.getParent(), parent);
  delete parent;
  EXPECT_EQ(list.findByName("mpParent")->getObject(), nullptr);
}
