// The area hit's height: the height field of each shape kind.
#include <gtest/gtest.h>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"

namespace areahittest {

// Every other size field differs from the height, so a wrong field shows.
TEST(AreaHitHeight, TheHeightFieldOfEachShapeKind) {
  struct Case {
    s32 type;
    f32 height;
  } cases[] = {{AreaHitShape::kBox, 11},     {AreaHitShape::kSphere, 0},    {AreaHitShape::kCylinder, 33},
               {AreaHitShape::kPolygon, 44}, {AreaHitShape::kBoxRotate, 55}, {AreaHitShape::kCone, 66}};
  for (const Case& c : cases) {
    cAreaHit zone;
    AreaHitShape* shape = zone.init(c.type, nullptr);
    ASSERT_NE(shape, nullptr) << c.type;
    if (auto* box = shape->castTo<AHShapeBox>()) {
      box->mPosY = 7;
      box->mHeight = 11;
    } else if (auto* sphere = shape->castTo<AHShapeSphere>()) {
      sphere->mRadius = 22;
    } else if (auto* cylinder = shape->castTo<AHShapeCylinder>()) {
      cylinder->mRadius = 7;
      cylinder->mHeight = 33;
    } else if (auto* polygon = shape->castTo<AHShapePolygon>()) {
      polygon->PosY = 7;
      polygon->Height = 44;
    } else if (auto* turned = shape->castTo<AHShapeBoxRotate>()) {
      turned->mHeight = 55;
    } else if (auto* cone = shape->castTo<AHShapeCone>()) {
      cone->mTopRadius = 7;
      cone->mBottomRadius = 8;
      cone->mHeight = 66;
    }
    EXPECT_EQ(zone.getHeight(), c.height) << c.type;
    EXPECT_EQ(cAreaHit::getHeight(shape), c.height) << c.type;
  }
  cAreaHit empty;
  EXPECT_EQ(empty.getHeight(), 0.0f);
  EXPECT_EQ(cAreaHit::getHeight(nullptr), 0.0f);
}

}  // namespace areahittest

// ---- Set-up, unit points, facing, line of sight, following and the update.

#include <cmath>
#include <cstring>
#include <vector>

#include "core/unit/uCoord.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace areahittest {

constexpr f32 kPi = 3.14159265f;

TEST(AreaHitSetUp, InitResetsTheZoneAndMakesTheShape) {
  uCoord owner;
  cAreaHit zone;
  zone.mFlags = 0x1234;
  zone.mResult = 0x11;
  zone.mbLock = true;
  zone.mbEnable = false;
  zone.mOffset = zone.mPosition = zone.mAngle = ZeVector3(1, 2, 3);
  zone.mCheckAngle = zone.mCheckRange = 1.0f;
  AreaHitShape* shape = zone.init(AreaHitShape::kCone, &owner);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(zone.getShape(), shape);
  EXPECT_EQ(zone.getShapeType(), AreaHitShape::kCone);
  EXPECT_EQ(zone.mOwnerClassId, uCoord::DTI.getId());
  EXPECT_TRUE(zone.mbEnable);
  EXPECT_FALSE(zone.mbLock);
  EXPECT_EQ(zone.mFlags | zone.mResult, 0u);
  EXPECT_EQ(zone.mOffset, ZeVector3(0, 0, 0));
  EXPECT_EQ(zone.mCheckAngle + zone.mCheckRange, 0.0f);
  // An unknown type leaves no shape: every test is false.
  EXPECT_EQ(zone.init(9, nullptr), nullptr);
  EXPECT_EQ(zone.getShapeType(), 0);
  EXPECT_FALSE(zone.isPointInside(ZeVector3(0, 0, 0), 0.0f));
  EXPECT_FALSE(zone.isUnitInside(&owner));
  EXPECT_FALSE(zone.isFacing(&owner));
  zone.init(AreaHitShape::kSphere, nullptr);
  zone.clear();
  EXPECT_FALSE(zone.mbEnable);
  EXPECT_EQ(zone.getShape(), nullptr);
}

TEST(AreaHitSetUp, SizesTypeChangesAndShapeCopies) {
  cAreaHit zone;
  zone.init(AreaHitShape::kBox, nullptr);
  zone.setBoxSize(40, 10, 60);
  zone.setPos(ZeVector3(100, 5, 200));
  const auto* box = zone.getShape()->castTo<AHShapeBox>();
  EXPECT_EQ(box->mHeight, 10.0f);
  EXPECT_EQ(box->mPos[0], ZeVector3(80, 5, 230));
  EXPECT_EQ(zone.getShapeHeight(), 10.0f);
  // Another kind at the same place; the same kind changes nothing.
  zone.setShapeType(AreaHitShape::kCylinder);
  EXPECT_EQ(zone.getShape()->getPos(), ZeVector3(100, 5, 200));
  AreaHitShape* kept = zone.getShape();
  zone.setShapeType(AreaHitShape::kCylinder);
  EXPECT_EQ(zone.getShape(), kept);
  zone.setShapeSize(30, 0);
  zone.setShapeHeight(70);
  EXPECT_EQ(zone.getShape()->castTo<AHShapeCylinder>()->mRadius, 30.0f);
  EXPECT_EQ(zone.getShapeHeight(), 70.0f);
  zone.setShapeType(AreaHitShape::kCone);
  zone.setShapeSize(30, 50);
  EXPECT_EQ(zone.getShape()->castTo<AHShapeCone>()->mTopRadius, 50.0f);

  // A copy of a rotated box: corners, height, centre and wrapped angles; the
  // radian fields, not the degree views; the angle flag sets the zone's bit.
  AHShapeBoxRotate source;
  source.mCtr = ZeVector3(5, 6, 7);
  source.mHeight = 12.0f;
  source.mPos[1] = ZeVector3(9, 0, 9);
  source.setAngle(ZeVector3(0, 2.0f, 0));
  source.AngleFlag = true;
  source.CheckAngle = 0.5f;
  source.CheckRange = 1.5f;
  zone.setShapeFrom(&source);
  const auto* copy = zone.getShape()->castTo<AHShapeBoxRotate>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(static_cast<const AreaHitShape*>(copy), &source);
  EXPECT_EQ(copy->mCtr, ZeVector3(5, 6, 7));
  EXPECT_EQ(copy->mHeight, 12.0f);
  EXPECT_EQ(copy->mPos[1], ZeVector3(9, 0, 9));
  EXPECT_FLOAT_EQ(copy->getAngle().y, 2.0f);
  EXPECT_NE(zone.mFlags & cAreaHit::kFlagAngle, 0u);
  EXPECT_EQ(zone.getPosition(), ZeVector3(5, 6, 7));
  EXPECT_EQ(zone.mCheckAngle, 0.5f);
  EXPECT_EQ(zone.mCheckRange, 1.5f);
  // A polygon keeps its triangles as stored (no fix).
  AHShapePolygon polygon;
  zone.setShapeFrom(&polygon);
  const auto* copied = zone.getShape()->castTo<AHShapePolygon>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getTriangle(0)->no0, 0u);
  EXPECT_NE(copied->getTriangle(0), polygon.getTriangle(0));
  zone.setShapeFrom(nullptr);
  EXPECT_EQ(zone.getShape(), nullptr);
}

// A unit's test point: its joint, the fixed point or its offset position,
// 25 higher except for a player standing low, 55 ahead when asked.
TEST(AreaHitUnitPoint, WhereEachFlagPutsIt) {
  uPawn pawn;
  pawn.mPos = ZeVector3(10, 0, 20);
  pawn.mScrAdj.mOfs = ZeVector3(0, 3, 0);
  uModel::Joint joint;
  joint.mWorldMat.m[3] = ZeVector4{1, 2, 3, 1};
  u8 map[256];
  std::memset(map, 0xFF, sizeof map);
  map[9] = 0;
  pawn.mJoint = &joint;
  pawn.mJointNum = 1;
  pawn.mpJointNoMap = map;
  cAreaHit zone;
  zone.init(AreaHitShape::kSphere, nullptr);
  zone.mFixedPos = ZeVector3(-5, -5, -5);
  zone.mPointJointNo = 9;
  const struct {
    u32 mFlags;
    ZeVector3 mBase;
  } cases[] = {
      {0, {10, 28, 20}},
      {cAreaHit::kFlagPointFixed, {-5, 20, -5}},
      {cAreaHit::kFlagPointJoint, {1, 27, 3}},
      {cAreaHit::kFlagPointJoint | cAreaHit::kFlagPointFixed, {1, 27, 3}},
  };
  for (const auto& c : cases) {
    zone.mFlags = c.mFlags;
    ZeVector3 test, base;
    ASSERT_TRUE(zone.getUnitPoint(&pawn, &test, &base));
    EXPECT_EQ(base, c.mBase) << std::hex << c.mFlags;
    EXPECT_EQ(test, base);
  }
  zone.mFlags = cAreaHit::kFlagPointJoint;
  zone.mPointJointNo = 255;  // none: the zero point, raised
  ZeVector3 test, base;
  zone.getUnitPoint(&pawn, &test, &base);
  EXPECT_EQ(base, ZeVector3(0, 25, 0));
  // Ahead: along (cos x sin y, -sin x, cos x cos y) of the unit's angles.
  zone.mFlags = cAreaHit::kFlagAhead;
  pawn.setAngle(ZeVector3(0, kPi / 2, 0));
  zone.getUnitPoint(&pawn, &test, &base);
  EXPECT_NEAR(test.x, 65.0f, 1e-3f);
  EXPECT_NEAR(test.z, 20.0f, 1e-3f);
  EXPECT_FALSE(zone.getUnitPoint(nullptr, &test, &base));
  EXPECT_EQ(test, ZeVector3(0, 0, 0));
  pawn.mJoint = nullptr;
  pawn.mJointNum = 0;
  pawn.mpJointNoMap = uModel::sNoJointMap;

  // A player whose status has the low bit is tested at its own height, so a
  // box from the floor 10 high holds it only then.
  uPlayer player;
  cAreaHit floorBox;
  floorBox.init(AreaHitShape::kBox, nullptr);
  floorBox.setBoxSize(100, 10, 100);
  floorBox.setPos(ZeVector3(0, 0, 0));
  EXPECT_FALSE(floorBox.isUnitInside(&player));
  player.mStatus |= cAreaHit::kPlayerStatusLow;
  EXPECT_TRUE(floorBox.isUnitInside(&player));
}

TEST(AreaHitUnitTest, FacingWithinHalfTheShapesTowardWindow) {
  uCoord unit;
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
  cAreaHit zone;
  zone.init(AreaHitShape::kSphere, nullptr);
  zone.setPos(ZeVector3(0, 0, 500));  // straight ahead (+z)
  zone.getShape()->CheckToward = kPi / 2;
  EXPECT_TRUE(zone.isFacing(&unit));
  zone.setPos(ZeVector3(500, 0, 500));  // 45 degrees off: the edge is outside
  EXPECT_FALSE(zone.isFacing(&unit));
  zone.setPos(ZeVector3(400, 0, 500));
  EXPECT_TRUE(zone.isFacing(&unit));
  // The unit test asks for it under the facing flag.
  zone.init(AreaHitShape::kSphere, nullptr);
  zone.getShape()->castTo<AHShapeSphere>()->mRadius = 100.0f;
  zone.setPos(ZeVector3(0, 25, -50));  // behind the unit, but holding it
  zone.getShape()->CheckToward = kPi / 2;
  EXPECT_TRUE(zone.isUnitInside(&unit));
  zone.mFlags = cAreaHit::kFlagFacing;
  EXPECT_FALSE(zone.isUnitInside(&unit));
}

// Line of sight against the test world's wall at x = 100 (up to 400) and its
// ceiling at 300: the unit stands at x = 0, the zone's centre beyond.
struct SightCase {
  const char* mpWhat;
  u32 mFlags;
  ZeVector3 mCentre;
  u32 mWallFilter;
  u32 mCeilingFilter;
  bool mbInside;
};

TEST(AreaHitUnitTest, LineOfSightAsEachFlagAsksForIt) {
  constexpr u32 kPlain = pawntest::kTestAttr, kSharedOut = 0x1000, kThin = 0x100 | 0x40000;
  const SightCase cases[] = {
      {"no sight flag: the wall is no matter", 0, {200, 25, 0}, kPlain, kPlain, true},
      {"stage, wall between", cAreaHit::kFlagSightStage, {200, 25, 0}, kPlain, kPlain, false},
      {"stage, nothing between", cAreaHit::kFlagSightStage, {50, 25, 0}, kPlain, kPlain, true},
      {"stage mask takes bit 0x1000", cAreaHit::kFlagSightStage, {200, 25, 0}, kSharedOut, kPlain, false},
      {"shared mask leaves bit 0x1000 out", cAreaHit::kFlagSightShared, {200, 25, 0}, kSharedOut, kPlain, true},
      {"shared mask, wall between", cAreaHit::kFlagSightShared, {200, 25, 0}, kPlain, kPlain, false},
      {"route: up through the ceiling", cAreaHit::kFlagSightRoute, {0, 350, 0}, kPlain, kPlain, false},
      {"route: a thin ceiling is passed on leg A", cAreaHit::kFlagSightRoute, {0, 350, 0}, kPlain, kThin, true},
      {"route: around the wall is no way", cAreaHit::kFlagSightRoute, {200, 25, 0}, kPlain, kPlain, false},
      {"route before the shared flag", cAreaHit::kFlagSightRoute | cAreaHit::kFlagSightShared, {0, 350, 0}, kPlain,
       kThin, true},
      {"objects: none placed", cAreaHit::kFlagSightObjects, {200, 25, 0}, kPlain, kPlain, true},
  };
  pawntest::TestWorld world;
  for (const SightCase& c : cases) {
    world.setFilter(pawntest::TestWorld::kMeshWall, c.mWallFilter);
    world.setFilter(pawntest::TestWorld::kMeshCeiling, c.mCeilingFilter);
    uCoord unit;
    cAreaHit zone;
    zone.init(AreaHitShape::kSphere, nullptr);
    zone.getShape()->castTo<AHShapeSphere>()->mRadius = 1000.0f;
    zone.setPos(c.mCentre);
    zone.mFlags = c.mFlags;
    EXPECT_EQ(zone.isUnitInside(&unit), c.mbInside) << c.mpWhat;
  }
  // From the unit to the owner, at the owner's height plus 5: the wall is
  // between them whatever the zone's centre.
  world.setFilter(pawntest::TestWorld::kMeshWall, kPlain);
  uCoord owner;
  owner.mPos = ZeVector3(200, 0, 0);
  owner.updateLocalMatrix();
  owner.updateWorldMatrix();
  uCoord unit;
  unit.updateLocalMatrix();
  unit.updateWorldMatrix();
  cAreaHit zone;
  zone.init(AreaHitShape::kSphere, &owner);
  zone.getShape()->castTo<AHShapeSphere>()->mRadius = 1000.0f;
  zone.setPos(ZeVector3(50, 25, 0));
  zone.mFlags = cAreaHit::kFlagSightStage;
  EXPECT_TRUE(zone.isUnitInside(&unit));
  zone.mFlags |= cAreaHit::kFlagSightFromOwner;
  EXPECT_FALSE(zone.isUnitInside(&unit));
  owner.mPos = ZeVector3(50, 0, 0);
  owner.updateLocalMatrix();
  owner.updateWorldMatrix();
  EXPECT_TRUE(zone.isUnitInside(&unit));
}

// Following the owner: its position once, its rotation once, a joint every
// update; continuous following restarts the offset each update.
TEST(AreaHitFollow, OwnerPositionRotationAndJoint) {
  uCoord owner;
  owner.mPos = ZeVector3(100, 0, 0);
  cAreaHit zone;
  zone.init(AreaHitShape::kSphere, &owner);
  zone.mFlags = cAreaHit::kFlagFollowPos;
  zone.update();
  EXPECT_EQ(zone.getCenterPos(), ZeVector3(100, 0, 0));
  EXPECT_EQ(zone.mFlags & cAreaHit::kFlagFollowPos, 0u) << "once";
  owner.mPos = ZeVector3(300, 0, 0);
  zone.update();
  EXPECT_EQ(zone.getCenterPos(), ZeVector3(100, 0, 0)) << "moving the owner later does not move the zone";
  zone.mFlags = cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowAlways;
  zone.update();
  zone.update();
  EXPECT_EQ(zone.getCenterPos(), ZeVector3(300, 0, 0)) << "continuous: restarted each update";

  // The rotation turns the zone's position and gives the window its yaw.
  cAreaHit turned;
  turned.init(AreaHitShape::kBoxRotate, &owner);
  turned.setPos(ZeVector3(0, 0, 100));
  turned.setAngle(ZeVector3(0, 0.25f, 0));
  turned.setShapeParam1(0.5f);
  turned.mFlags = cAreaHit::kFlagFollowRot | cAreaHit::kFlagAngle;
  owner.setAngle(ZeVector3(0, kPi / 2, 0));
  turned.update();
  const auto* box = turned.getShape()->castTo<AHShapeBoxRotate>();
  EXPECT_NEAR(box->mCtr.x, 100.0f, 1e-3f);
  EXPECT_NEAR(box->mCtr.z, 0.0f, 1e-3f);
  EXPECT_NEAR(box->getAngle().y, kPi / 2 + 0.25f, 1e-4f);
  EXPECT_NEAR(box->CheckAngle, kPi / 2 + 0.5f, 1e-4f);
  EXPECT_EQ(turned.mFlags & cAreaHit::kFlagFollowRot, 0u);
}

// The joint rule: each update's joint term replaces the last one's, so a
// zone on a joint stays on it. Adding the term at every update, as the zone
// once did, would carry the zone one joint distance further each frame.
TEST(AreaHitFollow, AJointTermReplacesTheLastOneInsteadOfPilingUp) {
  uPawn owner;
  uModel::Joint joint;
  joint.mWorldMat.m[3] = ZeVector4{40, 10, 0, 1};
  u8 map[256];
  std::memset(map, 0xFF, sizeof map);
  map[3] = 0;
  owner.mJoint = &joint;
  owner.mJointNum = 1;
  owner.mpJointNoMap = map;
  for (bool always : {false, true}) {
    cAreaHit zone;
    zone.init(AreaHitShape::kSphere, &owner);
    zone.mShapeJointNo = 3;
    zone.mFlags = cAreaHit::kFlagFollowJoint | (always ? u32(cAreaHit::kFlagFollowAlways) : 0u);
    ZeVector3 piled(0, 0, 0);
    for (s32 frame = 0; frame < 4; ++frame) {
      joint.mWorldMat.m[3].x = 40.0f + 10.0f * f32(frame);
      zone.update();
      piled += ZeVector3(joint.mWorldMat.m[3].x, 10, 0);
      EXPECT_EQ(zone.getCenterPos(), ZeVector3(joint.mWorldMat.m[3].x, 10, 0)) << always << " frame " << frame;
    }
    EXPECT_GT(piled.x, 4.0f * 40.0f) << "the piled rule runs away";
  }
  owner.mJoint = nullptr;
  owner.mJointNum = 0;
  owner.mpJointNoMap = uModel::sNoJointMap;
}

// The update's walks: players by slot mask with a bit per player number, the
// first enemy inside (skipping marked ones, stopping at an empty entry or one
// that is no enemy), and the bound unit.
struct WalkWorld {
  static inline uPlayer* sPlayers[4] = {};
  static inline std::vector<cUnit*> sEnemies;
  WalkWorld() {
    for (s32 n = 0; n < 4; ++n) {
      mPlayers[n].mPlayerNo = u8(3 - n);  // numbers differ from slots
      sPlayers[n] = &mPlayers[n];
    }
    mSavedPlayers = cAreaHit::getPlayerFunc();
    mSavedEnemies = cAreaHit::getEnemyFunc();
    cAreaHit::setPlayerFunc([](s32 slot) -> cUnit* { return slot >= 0 && slot < 4 ? sPlayers[slot] : nullptr; });
    cAreaHit::setEnemyFunc([](u32 n) -> cUnit* { return n < sEnemies.size() ? sEnemies[n] : nullptr; });
  }
  ~WalkWorld() {
    cAreaHit::setPlayerFunc(mSavedPlayers);
    cAreaHit::setEnemyFunc(mSavedEnemies);
    sEnemies.clear();
    for (uPlayer*& p : sPlayers) p = nullptr;
  }
  uPlayer mPlayers[4];
  cAreaHit::PlayerFunc mSavedPlayers;
  cAreaHit::EnemyFunc mSavedEnemies;
};

TEST(AreaHitUpdateWalks, PlayersEnemiesAndTheBoundUnit) {
  WalkWorld world;
  world.mPlayers[1].mPos = ZeVector3(0, 5000, 0);  // slot 1 far away
  cAreaHit zone;
  zone.init(AreaHitShape::kBox, nullptr);
  zone.setBoxSize(200, 100, 200);
  zone.setPos(ZeVector3(0, 0, 0));
  const struct {
    u32 mFlags;
    u32 mResult;
  } players[] = {{0x10, 0x10 | 0x8 | 0x2 | 0x1}, {0x13, 0x10 | 0x8}, {0x12, 0}, {0x1C, 0x10 | 0x2 | 0x1}};
  for (const auto& c : players) {
    zone.mFlags = c.mFlags;
    zone.update();
    EXPECT_EQ(zone.mResult, c.mResult) << std::hex << c.mFlags;
  }

  uEnemy far, marked, near, after;
  far.mPos = ZeVector3(900, 0, 0);
  marked.mEmStatus = cAreaHit::kEnemyStatusMarked;
  zone.mFlags = cAreaHit::kFlagEnemy | cAreaHit::kFlagSkipMarkedEnemy;
  WalkWorld::sEnemies = {&far, &marked};
  zone.update();
  EXPECT_EQ(zone.mResult, 0u) << "the marked one is skipped";
  WalkWorld::sEnemies = {&far, &marked, &near};
  zone.update();
  EXPECT_EQ(zone.mResult, u32(cAreaHit::kResultEnemy));
  uCoord notAnEnemy;
  WalkWorld::sEnemies = {&far, &notAnEnemy, &near};
  zone.update();
  EXPECT_EQ(zone.mResult, 0u) << "the walk stops at an entry that is no enemy";
  WalkWorld::sEnemies = {&far, nullptr, &near};
  zone.update();
  EXPECT_EQ(zone.mResult, 0u) << "and at an empty one";

  zone.mFlags = cAreaHit::kFlagTarget;
  zone.update();
  EXPECT_EQ(zone.mResult, 0u) << "no bound unit";
  zone.setTarget(&after);
  zone.update();
  EXPECT_EQ(zone.mResult, u32(cAreaHit::kResultTarget));
  zone.mbEnable = false;
  zone.update();
  EXPECT_EQ(zone.mResult, 0u);
}

}  // namespace areahittest
