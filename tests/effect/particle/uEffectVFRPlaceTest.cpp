// Effect placement: the axis turned onto a direction (shortest arc, the
// opposite case, the parent's space), the placements, the world matrix by
// relation type and a lost parent.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/particle/uEffectVFR.h"
#include "render/model/uModel.h"
#include "resource/cResource.h"

namespace {

// Compares component by component, so the sign counts: q and -q are the same rotation, but the
// negated one fails here.
void expectQuat(const ZeQuaternion& q, f32 x, f32 y, f32 z, f32 w, const char* what) {
  EXPECT_NEAR(q.x, x, 1e-4f) << what;
  EXPECT_NEAR(q.y, y, 1e-4f) << what;
  EXPECT_NEAR(q.z, z, 1e-4f) << what;
  EXPECT_NEAR(q.w, w, 1e-4f) << what;
}

void expectRow(const ZeVector4& row, f32 x, f32 y, f32 z, const char* what) {
  EXPECT_NEAR(row.x, x, 1e-5f) << what;
  EXPECT_NEAR(row.y, y, 1e-5f) << what;
  EXPECT_NEAR(row.z, z, 1e-5f) << what;
}

// A parent turned a quarter about +Z (x -> y) and moved to (10, 0, 0).
void turnParent(uCoord& parent) {
  // The reset supplies row 2 and the unused parts. Rows 0 and 1 hold where +X and +Y go and row 3
  // the position, so the local point (1, 0, 0) lands at (10, 1, 0), a value the tests below keep
  // using.
  parent.mWorldMat = ZeMatrix();
  parent.mWorldMat.m[0] = ZeVector4(0, 1, 0, 0);
  parent.mWorldMat.m[1] = ZeVector4(-1, 0, 0, 0);
  parent.mWorldMat.m[3] = ZeVector4(10, 0, 0, 1);
}

TEST(EffectPlacement, TheAxisTurnsOntoTheDirection) {
  const f32 h = 0.70710677f;
  // Computed in float on purpose: pi/2 has no exact float, so this comes out as a tiny nonzero
  // number, which the exact comparison below relies on.
  const f32 halfTurnW = std::cos(3.14159265358979f * 0.5f);
  const struct {
    // Types 0, 2 and 4 turn the unit's +X, +Y and +Z onto mDir. For example, +X onto +Y is 90
    // degrees about +Z, giving (0, 0, sin 45, cos 45) = (0, 0, h, h).
    u32 mAxis;
    ZeVector3 mDir;
    ZeQuaternion mQuat;
  } cases[] = {
      {0, {0, 1, 0}, {0, 0, h, h}},
      {2, {1, 0, 0}, {0, 0, -h, h}},
      {2, {0, 1, 0}, {0, 0, 0, 1}},
      {2, {0, -1, 0}, {0, 0, -1, halfTurnW}},  // opposite: about +Y x +X = -Z
      {4, {0, 0, -1}, {0, 1, 0, halfTurnW}},   // about +Z x +X = +Y
      {0, {-1, 0, 0}, {0, 0, 1, halfTurnW}},   // +X: the helper is +Y
  };
  for (const auto& c : cases) {
    uEffectVFR unit;
    // The axis type goes in first because setDir works out the rotation from the axis in force
    // when it is called.
    unit.setAxisType(c.mAxis);
    unit.setDir(c.mDir);
    expectQuat(unit.mQuat, c.mQuat.x, c.mQuat.y, c.mQuat.z, c.mQuat.w, "axis");
  }
  uEffectVFR unit;
  unit.setAxisType(2);
  unit.setDir(ZeVector3(0, -1, 0));
  EXPECT_NE(unit.mQuat.w, 0.0f) << "the float cosine of a quarter turn, not 0";
  // An exact match, since the 1e-4 tolerance of expectQuat could not tell this w from 0.
  EXPECT_EQ(unit.mQuat.w, halfTurnW);

  // A zero direction, and axis type 6, keep the rotation.
  unit.mQuat = ZeQuaternion{0, 0, 0, 1};
  unit.setDir(ZeVector3(0, 0, 0));
  expectQuat(unit.mQuat, 0, 0, 0, 1, "zero");
  // Written straight to the field, so setDir does not run and the rotation stays identity until an
  // axis type that turns is set.
  unit.mDir = ZeVector3(1, 0, 0);
  unit.setAxisType(6);
  expectQuat(unit.mQuat, 0, 0, 0, 1, "axis type 6");
  unit.setAxisType(2);  // applies mDir again
  expectQuat(unit.mQuat, 0, 0, -h, h, "mAxisType set again");

  // Emission started over along a direction: the placing direction is it,
  // the axis turned onto it.
  unit.startAt(ZeVector3(0, 1, 0));
  EXPECT_EQ(unit.mPlaceDir, ZeVector3(0, 1, 0));
  // The axis type is still 2, so +Y already lies on the direction and identity replaces the
  // quarter turn left by the step above.
  expectQuat(unit.mQuat, 0, 0, 0, 1, "startAt");
}

TEST(EffectPlacement, AFollowedParentsSpaceTakesTheDirection) {
  uCoord parent;
  turnParent(parent);
  uEffectVFR unit;
  // No relation type is set beforehand, so the first check depends on the default being one that
  // takes on the parent's turn.
  unit.bindToParent(ZeQuaternion{}, &parent, -1, ZeVector3(0, 0, 0), 4);
  unit.setAxisType(0);
  unit.setDir(ZeVector3(0, 1, 0));  // world +Y is the parent's +X
  expectQuat(unit.mQuat, 0, 0, 0, 1, "followed");
  // Type 2 takes the position but not the turn, so the direction stays in world space and +X needs
  // a quarter turn about +Z to reach +Y.
  unit.mRelationType = 2;
  unit.setDir(ZeVector3(0, 1, 0));
  expectQuat(unit.mQuat, 0, 0, 0.70710677f, 0.70710677f, "position follow: world space");
}

TEST(EffectPlacement, RelationTypesFollowTheParent) {
  // Types 0 and 1 take the parent's position and turn. Type 2 still has its offset turned by the
  // parent, (1, 0, 0) to (0, 1, 0) plus (10, 0, 0), but keeps its own axes. Type 3 ignores the
  // parent and stays at its own mPos.
  const struct {
    u8 mRelation;
    ZeVector3 mPos;
    bool mTurned;
  } cases[] = {
      {0, {10, 1, 0}, true}, {1, {10, 1, 0}, true}, {2, {10, 1, 0}, false}, {3, {5, 5, 5}, false},
  };
  for (const auto& c : cases) {
    uCoord parent;
    turnParent(parent);
    uEffectVFR unit;
    unit.mRelationType = c.mRelation;
    unit.mPos = ZeVector3(5, 5, 5);
    unit.bindToParent(ZeQuaternion{}, &parent, -1, ZeVector3(1, 0, 0), 4);
    unit.mScale = ZeVector3(2, 3, 4);
    unit.updateWorldMatrix();
    expectRow(unit.mWorldMat.m[3], c.mPos.x, c.mPos.y, c.mPos.z, "translation");
    // The update also writes the resulting position back to mPos; with type 3 that is the 5 set
    // above.
    EXPECT_EQ(unit.mPos.x, c.mPos.x);
    if (c.mTurned)
      expectRow(unit.mWorldMat.m[0], 0, 2, 0, "row 0 turned, times the scale");
    else
      expectRow(unit.mWorldMat.m[0], 2, 0, 0, "row 0 its own, times the scale");
    expectRow(unit.mWorldMat.m[2], 0, 0, 4, "row 2");
    expectRow(unit.mUnscaledWorldMat.m[2], 0, 0, 1, "unscaled");
  }
}

// End type 0 finishes the unit at once, 1 raises kEndRequest, and 2 does neither, so the unit
// lives on without its parent.
TEST(EffectPlacement, ALostParentLeavesTheUnitWhereItStoodAndAppliesTheEndType) {
  for (u8 endType : {u8(0), u8(1), u8(2)}) {
    auto* parent = new uCoord;
    turnParent(*parent);
    uEffectVFR unit;
    unit.addGroup(nullptr, 0);
    unit.mEndType = endType;
    unit.bindToParent(ZeQuaternion{}, parent, -1, ZeVector3(1, 0, 0), 4);
    // Must run while the parent is alive: it produces the pose at (10, 1, 0) that the unit keeps
    // afterwards.
    unit.updateWorldMatrix();
    // kill() leaves the object allocated, so its matrix can still be written until the delete at
    // the end of the loop. Had the unit followed it, x would read 99.
    parent->kill();
    parent->mWorldMat.m[3] = ZeVector4(99, 0, 0, 1);  // moves after it died: not followed
    unit.updateWorldMatrix();
    EXPECT_EQ(unit.getParent(), nullptr);
    EXPECT_TRUE(unit.isParentLost());
    expectRow(unit.mWorldMat.m[3], 10, 1, 0, "stays");
    expectRow(unit.mWorldMat.m[0], 0, 1, 0, "keeps its turn");
    // With the link gone, the parent's turn has to move into mQuat, or the next update would
    // rebuild the matrix unturned.
    expectQuat(unit.mQuat, 0, 0, 0.70710677f, 0.70710677f, "the turn as its own rotation");
    EXPECT_EQ(unit.isFinished(), endType == 0);
    EXPECT_EQ((unit.mMode & uEffectVFR::kEndRequest) != 0, endType == 1);
    unit.updateWorldMatrix();
    expectRow(unit.mWorldMat.m[3], 10, 1, 0, "and stays, now free");
    delete parent;
  }
  // A parent deleted outright counts as lost too.
  auto* parent = new uCoord;
  uEffectVFR unit;
  unit.mEndType = 1;
  unit.bindToParent(ZeQuaternion{}, parent, -1, ZeVector3(0, 0, 0), 4);
  delete parent;
  unit.updateWorldMatrix();
  EXPECT_TRUE(unit.isParentLost());
  EXPECT_NE(unit.mMode & uEffectVFR::kEndRequest, 0u);
}

TEST(EffectPlacement, PlacementsAtAPositionOrAMatrix) {
  uEffectVFR unit;
  uModel model;
  unit.setParentUnit(&model);
  EXPECT_NE(unit.mControl & uEffectVFR::kStatusParentModel, 0u) << "the parent is a model";
  // Set before placeAt, which builds the world matrix itself; no updateWorldMatrix call comes
  // before the checks.
  unit.mScale = ZeVector3(2, 2, 2);
  unit.placeAt(ZeQuaternion{0, 0, 0.70710677f, 0.70710677f}, ZeVector3(1, 2, 3), 2);
  EXPECT_EQ(unit.getParent(), nullptr);
  EXPECT_EQ(unit.mControl & uEffectVFR::kStatusParentModel, 0u);
  EXPECT_EQ(unit.mParentNo, -1);
  EXPECT_EQ(unit.mOrder, 2u);
  expectRow(unit.mWorldMat.m[0], 0, 2, 0, "scaled turn");
  expectRow(unit.mWorldMat.m[3], 1, 2, 3, "position");

  ZeMatrix m;
  m.m[0] = ZeVector4(0, 1, 0, 0);
  m.m[1] = ZeVector4(-1, 0, 0, 0);
  m.m[3] = ZeVector4(5, 6, 7, 1);
  unit.placeByMatrix(m, ZeVector3(1, 0, 0), 1);
  // The offset goes through the matrix: (1, 0, 0) turns to (0, 1, 0), and adding (5, 6, 7) gives
  // (5, 7, 7).
  EXPECT_NEAR(unit.mPos.x, 5, 1e-5f);
  EXPECT_NEAR(unit.mPos.y, 7, 1e-5f);
  EXPECT_NEAR(unit.mPos.z, 7, 1e-5f);
  expectQuat(unit.mQuat, 0, 0, 0.70710677f, 0.70710677f, "by matrix");
  // mScale is still (2, 2, 2), yet the row has length 1: placeByMatrix takes the matrix over
  // without applying the scale.
  expectRow(unit.mWorldMat.m[0], 0, 1, 0, "the matrix as it is");
}

TEST(EffectPlacement, SetUpOperationsPlaceThenTakeMasksAndTheList) {
  // The list and the parent effect are declared before the unit that refers to them, so they are
  // destroyed after it.
  cResource list;
  uEffectVFR parentEffect;
  uEffectVFR unit;
  // Leftover values from an earlier use, which setupAtPos has to clear: the serial to -1, the
  // parent effect to null and the counter to 0.
  unit.mChildSerial = 7;
  unit.mpParentEffect = &parentEffect;
  unit.mDrawCounter = 99;
  // At a hit on a wall facing +X: +Y turned onto the normal.
  unit.setupAtPos(&list, 0x3, 0x5, ZeVector3(1, 0, 0), ZeVector3(4, 5, 6), 4, 2);
  EXPECT_EQ(unit.getEffectList(), &list);
  EXPECT_EQ(unit.mGeneratorMask[0], 0x3u);
  EXPECT_EQ(unit.mGeneratorMask[1], 0x5u);
  EXPECT_EQ(unit.mChildSerial, -1);
  EXPECT_EQ(unit.mpParentEffect.get(), nullptr);
  EXPECT_EQ(unit.mDrawCounter, 0u);
  EXPECT_EQ(unit.getAxisType(), 2u);
  expectQuat(unit.mQuat, 0, 0, -0.70710677f, 0.70710677f, "+Y onto +X");
  unit.updateWorldMatrix();
  // Row 1 is where the unit's +Y ends up, here the wall's normal (1, 0, 0).
  expectRow(unit.mWorldMat.m[1], 1, 0, 0, "the unit's +Y");
  expectRow(unit.mWorldMat.m[3], 4, 5, 6, "at the hit");

  uCoord parent;
  turnParent(parent);
  // The same unit is set up again and again from here on, so every call has to replace what the
  // one before it left behind. The world matrix is read without an update in between.
  unit.setupOnJoint(&list, 1, 1, ZeVector3(0, 0, 1), &parent, -1, ZeVector3(1, 0, 0), 4, 4);
  EXPECT_EQ(unit.getParent(), &parent);
  expectRow(unit.mWorldMat.m[3], 10, 1, 0, "on the parent");

  const ZeQuaternion turn{0, 0, 0.70710677f, 0.70710677f};
  unit.attachAtPos(&list, 1, 1, turn, ZeVector3(1, 2, 3), 4);
  EXPECT_EQ(unit.getAxisType(), 6u) << "a rotation given: no axis to turn";
  EXPECT_EQ(unit.getParent(), nullptr);
  unit.setupOnJointQuat(&list, 1, 1, turn, &parent, -1, ZeVector3(0, 0, 0), 4);
  EXPECT_EQ(unit.getAxisType(), 6u);
  // Two quarter turns about +Z make a half turn: +X goes to +Y and then to -X.
  expectRow(unit.mWorldMat.m[0], -1, 0, 0, "its turn and the parent's");
  unit.attachByMatrix(&list, 1, 1, parent.mWorldMat, ZeVector3(0, 0, 0), 4);
  EXPECT_EQ(unit.getAxisType(), 6u);
  // The link comes from the setupOnJointQuat call above; attachAtPos, by contrast, drops it.
  EXPECT_EQ(unit.getParent(), &parent) << "a matrix keeps the parent link";
  unit.setEffectList(nullptr);
}

}  // namespace
