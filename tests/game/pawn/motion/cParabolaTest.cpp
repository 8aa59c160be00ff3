// Thrown-object flight on the pawn test world: launch set-up, the first
// sweep, spin, stage bounces and their counting, the material stop, unit
// contacts, the time-out and the per-update query budget.
#include "game/pawn/motion/cParabola.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/QuatOfRotation.h"
#include "core/unit/uCoord.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/adjust/cObjAdj.h"
#include "game/pawn/motion/cTurbo.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

constexpr f32 kStep = 1.0f / 30.0f;
constexpr u32 kGroup = 2;
// Thrown objects pass through surfaces whose filter carries bit 11.
constexpr u32 kThrowThrough = 0x800 | pawntest::kTestAttr;
// Open air between the step zone and the first ramp.
constexpr f32 kAirZ = 3000.0f;

class ParabolaFlight : public ::testing::Test {
protected:
  ParabolaFlight() { fps.mDeltaSec = kStep; }
  void launch(const ZeVector3& at, const ZeVector3& speed, u32 axis = 0) {
    flight.mMoveSpd = speed;
    flight.start(at, ZeQuaternion{}, axis);
  }
  // Updates until the flight answers something other than "flying".
  u32 flyToEvent(cObjAdj* pushOut = nullptr, u32 limit = 300) {
    for (u32 i = 0; i < limit; ++i)
      if (u32 result = flight.update(kStep, kGroup, pushOut)) return result;
    return cParabola::kResultFly;
  }

  pawntest::TestWorld world;
  sFps fps;
  cParabola flight;
};

TEST_F(ParabolaFlight, StartAddsTheExtraSpeedToEachLaunchMode) {
  const ZeVector3 from(0, 100, 0), target(400, 100, 0), added(0, 5, 0);
  // No launch request and position-only keep the caller's speed.
  for (u32 mode : {0u, 3u}) {
    cParabola p;
    p.mMoveSpd = ZeVector3(1, 2, 3);
    p.mAddSpd = added;
    if (mode == 3) p.setThrowPos(target);
    p.start(from, ZeQuaternion{}, 0);
    EXPECT_EQ(p.mMoveSpd, ZeVector3(1, 7, 3)) << mode;
    EXPECT_EQ(p.mThrowSet, 0u);
    EXPECT_EQ(p.mRadius, 10.0f);
  }
  ZeVector3 solved;
  f32 time = 0;
  cSub::calcThrowSpeed(target - from, 0.5f, solved, time);
  cParabola toward;
  toward.setThrowTarget(target, 0.5f);
  toward.start(from, ZeQuaternion{}, 0);
  EXPECT_EQ(toward.mMoveSpd, solved);
  EXPECT_EQ(toward.mEstTime, time);
  // The extra speed is in the throw's frame: with the target along +x its
  // right (x) becomes -z and its forward (z) becomes +x.
  cParabola extra;
  extra.setThrowTargetDist(target, 0.5f, ZeVector3(10, 20, 30));
  extra.start(from, ZeQuaternion{}, 0);
  EXPECT_NEAR(extra.mThrowDist.x, 30.0f, 1e-4f);
  EXPECT_NEAR(extra.mThrowDist.y, 20.0f, 1e-4f);
  EXPECT_NEAR(extra.mThrowDist.z, -10.0f, 1e-4f);
  EXPECT_NEAR(extra.mMoveSpd.x, solved.x + 30.0f, 1e-3f);
  EXPECT_NEAR(extra.mMoveSpd.z, solved.z - 10.0f, 1e-3f);
}

TEST_F(ParabolaFlight, FirstSweepHasNoLengthSoTheFloorIsMetOnTheSecond) {
  launch(ZeVector3(0, 1, 0), ZeVector3(0, -300, 0));
  pawntest::Counting counting(world.collision());
  EXPECT_EQ(flight.update(kStep, kGroup, nullptr), cParabola::kResultFly);
  EXPECT_EQ(counting.queries(), 1u);
  EXPECT_LT(flight.mPos.y, 0.0f);  // integrated through the floor, not yet swept
  EXPECT_EQ(flight.update(kStep, kGroup, nullptr), cParabola::kResultBounce);
  EXPECT_EQ(flight.mbHitScr, 1);
  EXPECT_NEAR(flight.mHitPos.y, 0.0f, 1e-3f);
  EXPECT_EQ(flight.mHitFlag & sCollision::kSurfaceFloor, sCollision::kSurfaceFloor);
  EXPECT_GT(flight.mMoveSpd.y, 0.0f);
  EXPECT_EQ(flight.mRadius, 10.0f);  // no push-out set: start's radius
}

TEST_F(ParabolaFlight, ThrowGroupPassesThroughMarkedSurfaces) {
  world.setFilter(pawntest::TestWorld::kMeshFloor, kThrowThrough);
  launch(ZeVector3(0, 50, 0), ZeVector3(0, -600, 0));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(flight.update(kStep, kGroup, nullptr), cParabola::kResultFly);
  EXPECT_LT(flight.mPos.y, -50.0f);
  // Any other group asks with every attribute.
  launch(ZeVector3(0, 50, 0), ZeVector3(0, -600, 0));
  u32 result = 0;
  for (int i = 0; i < 5 && !result; ++i) result = flight.update(kStep, 1, nullptr);
  EXPECT_EQ(result, cParabola::kResultBounce);
}

TEST_F(ParabolaFlight, StraightUpTumblesInsteadOfRolling) {
  flight.mRollSpd = ZeVector3(3, 0, 0);
  launch(ZeVector3(0, 100, kAirZ), ZeVector3(0, 300, 0), 1);
  flight.update(kStep, kGroup, nullptr);
  EXPECT_EQ(flight.mHitCounter, 1);
  const f32 half = 0.5f * 3.0f * kStep;
  EXPECT_NEAR(flight.mQuat.x, std::sin(half), 1e-6f);
  EXPECT_NEAR(flight.mQuat.w, std::cos(half), 1e-6f);
  EXPECT_NEAR(flight.mQuat.y, 0.0f, 1e-6f);
  EXPECT_NEAR(flight.mQuat.z, 0.0f, 1e-6f);
}

TEST_F(ParabolaFlight, RollingTurnsTheChosenAxisAcrossTheFlight) {
  // Moving along +x the rolling axis is up × v = -z; axis 1 is the object's X.
  launch(ZeVector3(0, 100, kAirZ), ZeVector3(100, 0, 0), 1);
  for (int i = 0; i < 60; ++i) flight.update(kStep, kGroup, nullptr);
  EXPECT_EQ(flight.mHitCounter, 0);
  ZeMatrix m;
  rotationRowsOfQuat(flight.mQuat, m);
  EXPECT_NEAR(m[0].z, -1.0f, 1e-3f);
  // Axis 4 is -X: the object's X turns to +z.
  cParabola negative;
  negative.mMoveSpd = ZeVector3(100, 0, 0);
  negative.start(ZeVector3(0, 100, kAirZ), ZeQuaternion{}, 4);
  for (int i = 0; i < 60; ++i) negative.update(kStep, kGroup, nullptr);
  rotationRowsOfQuat(negative.mQuat, m);
  EXPECT_NEAR(m[0].z, 1.0f, 1e-3f);
}

TEST_F(ParabolaFlight, CeilingBounceIsNotCountedAndSitsFiveBelow) {
  // Slanted, so the bounce mirrors rather than turning straight down.
  launch(ZeVector3(-200, 250, 0), ZeVector3(300, 600, 0));
  ASSERT_EQ(flyToEvent(), cParabola::kResultBounce);
  EXPECT_EQ(flight.mHitFlag & sCollision::kSurfaceCeiling, sCollision::kSurfaceCeiling);
  EXPECT_NEAR(flight.mHitPos.y, 295.0f, 1e-3f);
  EXPECT_EQ(flight.mHitCounter, 0);
  EXPECT_LT(flight.mMoveSpd.y, 0.0f);
  EXPECT_NEAR(flight.mPos.y, 295.0f - 10.0f + flight.mMoveSpd.y * kStep, 1e-2f);
}

TEST_F(ParabolaFlight, DecayOneStopsOnTheFirstFloorHit) {
  flight.mDecay = 1.0f;
  launch(ZeVector3(0, 50, 0), ZeVector3(50, -300, 0));
  ASSERT_EQ(flyToEvent(), cParabola::kResultStop);
  EXPECT_EQ(flight.mRno, cParabola::kRnoStop);
  EXPECT_TRUE(flight.mbLanding);
  EXPECT_EQ(flight.mHitCounter, 1);
  EXPECT_EQ(flight.mMoveSpd, ZeVector3());
  EXPECT_EQ(flight.RefrectPower, 0u);
  // Placed on the hit point, then still advanced by the update's own step.
  EXPECT_GE(flight.mPos.y, 0.0f);
  EXPECT_LT(flight.mPos.y, 10.0f);
  // Stopped: every further update answers 0 and leaves it.
  const ZeVector3 at = flight.mPos;
  EXPECT_EQ(flight.update(kStep, kGroup, nullptr), cParabola::kResultFly);
  EXPECT_EQ(flight.mPos, at);
}

TEST_F(ParabolaFlight, DecayOneWallHitDropsAlongTheWall) {
  flight.mDecay = 1.0f;
  launch(ZeVector3(50, 200, 0), ZeVector3(600, 0, 0));
  ASSERT_EQ(flyToEvent(), cParabola::kResultBounce);
  EXPECT_EQ(flight.mHitFlag & sCollision::kSurfaceWall, sCollision::kSurfaceWall);
  EXPECT_EQ(flight.mMoveSpd.x, 0.0f);
  EXPECT_EQ(flight.mMoveSpd.z, 0.0f);
  EXPECT_EQ(flight.mRno, cParabola::kRnoFly);
  EXPECT_NEAR(flight.mPos.x, 90.0f, 1e-2f);  // one radius off the wall
}

TEST_F(ParabolaFlight, FiveCountedBouncesStopOtherwise) {
  launch(ZeVector3(0, 200, 0), ZeVector3(20, 0, 0));
  u32 bounces = 0;
  u32 result = cParabola::kResultFly;
  for (int i = 0; i < 300 && result != cParabola::kResultStop; ++i) {
    result = flight.update(kStep, kGroup, nullptr);
    if (result == cParabola::kResultBounce) ++bounces;
  }
  EXPECT_EQ(result, cParabola::kResultStop);
  EXPECT_EQ(bounces, 4u);
  EXPECT_EQ(flight.mHitCounter, 5);
  EXPECT_EQ(flight.mHitFlag & sCollision::kSurfaceFloor, sCollision::kSurfaceFloor);
}

TEST_F(ParabolaFlight, StopMaterialKeepsTheBounceSpeed) {
  world.setAttrWords(pawntest::TestWorld::kMeshFloor, cParabola::kMaterialStop);
  launch(ZeVector3(0, 50, 0), ZeVector3(400, -300, 0));
  ASSERT_EQ(flyToEvent(), cParabola::kResultStop);
  EXPECT_EQ(flight.mScrMaterial, cParabola::kMaterialStop);
  EXPECT_EQ(flight.mScrAttr.mWord[0], cParabola::kMaterialStop);
  EXPECT_TRUE(flight.mbLanding);
  EXPECT_GT(flight.mMoveSpd.y, 0.0f);  // 0.4 of the mirrored speed, less one step of gravity
  EXPECT_NEAR(flight.mMoveSpd.x, 160.0f, 1e-2f);
  EXPECT_EQ(flight.RefrectPower, 2u);  // |0.4·v| is below 400
}

TEST_F(ParabolaFlight, TimesOutAfterTenSecondsOfFrameTime) {
  fps.mDeltaSec = 0.5f;  // frame time, not the flight's step
  launch(ZeVector3(0, 100, kAirZ), ZeVector3(0, 0, 0));
  u32 updates = 0;
  u32 result = cParabola::kResultFly;
  while (result == cParabola::kResultFly && updates < 100) {
    result = flight.update(kStep, kGroup, nullptr);
    ++updates;
  }
  EXPECT_EQ(result, cParabola::kResultStop);
  EXPECT_EQ(updates, 20u);
  EXPECT_EQ(flight.mHitFlag, cParabola::kHitTimeOut);
  EXPECT_EQ(flight.mHitPlane, ZeVector3(0, 1, 0));
  EXPECT_EQ(flight.mHitPos, flight.mPos);
  EXPECT_EQ(flight.mMoveSpd, ZeVector3());
}

// A carrier whose push-out node 0 is an upright capsule, with contacts put
// in by hand against sphere nodes of other units.
struct Carrier {
  uCoord unit;
  cObjAdj set;
  cObjAdj::Node* node = nullptr;
  cObjAdjTree tree;
  std::vector<cObjAdj::Node*> others;
  Carrier(const ZeVector3& low, const ZeVector3& high, f32 radius) {
    set.setup(&unit, 1);
    node = set.addNode(cObjAdj::Node::kTypeActive, 5, cNoxTree::kShapeCapsule);
    node->mRadius = radius;
    node->setShapeFromPoints(radius, &low, &high);
  }
  ~Carrier() {
    for (cObjAdj::Node* n : others) delete n;
  }
  void touch(cUnit* who, const ZeVector3& centre, f32 radius) {
    cObjAdj::Node* other = tree.createSphereNode(who)->castTo<cObjAdj::Node>();
    other->setShapeFromPoints(radius, &centre, nullptr);
    others.push_back(other);
    ZeContact contact;
    contact.distance = 1;
    node->addContact(other, contact);
    set.mAdjNum = node->mAdjNum;
    set.mpAdjUnit = who;
  }
};

TEST_F(ParabolaFlight, EnemyContactKeepsVerticalSpeedAndEndsUnitContacts) {
  const ZeVector3 at(0, 100, kAirZ);
  Carrier carrier(at, at + ZeVector3(0, 20, 0), 10);
  uEnemy enemy;
  carrier.touch(&enemy, at + ZeVector3(0, 50, 0), 20);
  launch(at, ZeVector3(100, 200, 0));
  flight.update(kStep, kGroup, &carrier.set);
  EXPECT_EQ(flight.mRadius, 10.0f);
  EXPECT_EQ(flight.mbHitUnit, 1);
  EXPECT_EQ(flight.getHitUnit(), &enemy);
  EXPECT_EQ(flight.mHitFlag, cParabola::kHitUnit);
  EXPECT_EQ(flight.Result, cParabola::kResultBounce);
  EXPECT_EQ(flight.mbUnitHitEnd, 1);
  EXPECT_EQ(flight.mMoveSpd.x, 0.0f);
  EXPECT_NEAR(flight.mMoveSpd.y, 0.4f * 200.0f - cParabola::kGravity * kStep, 1e-3f);
  EXPECT_NEAR(carrier.set.mAdjVec.length(), 1.0f, 1e-5f);
  // Later contacts are no longer taken, and a new start does not restore them.
  flight.update(kStep, kGroup, &carrier.set);
  EXPECT_EQ(flight.mbHitUnit, 0);
  flight.start(at, ZeQuaternion{}, 0);
  flight.update(kStep, kGroup, &carrier.set);
  EXPECT_EQ(flight.mbHitUnit, 0);
}

TEST_F(ParabolaFlight, SkippedPlayersAndEnemiesAreIgnoredUnlessForced) {
  uEnemy enemy;  // not of the uEm10 family
  uEm10 em10;
  uPlayer player;
  struct Case {
    cUnit* unit;
    u8 skip, force, taken;
  } cases[] = {
      {&enemy, 1, 0, 1}, {&em10, 1, 0, 0}, {&player, 1, 0, 0}, {&em10, 1, 1, 1}, {&player, 0, 0, 1},
  };
  const ZeVector3 at(0, 100, kAirZ);
  for (const Case& c : cases) {
    Carrier carrier(at, at + ZeVector3(0, 20, 0), 10);
    carrier.touch(c.unit, at + ZeVector3(0, 50, 0), 20);
    cParabola p;
    p.mbSkipPlayerHit = c.skip;
    p.mbForceUnitHit = c.force;
    p.mMoveSpd = ZeVector3(100, 200, 0);
    p.start(at, ZeQuaternion{}, 0);
    p.update(kStep, kGroup, &carrier.set);
    EXPECT_EQ(p.mbHitUnit, c.taken) << c.unit->getDTI()->getName();
    EXPECT_EQ(p.getHitUnit(), c.unit);  // kept even when ignored
  }
}

// A throw of a player's weapon at a teammate: ignored unless the session's
// setting word 2 is 1.
TEST_F(ParabolaFlight, TeammatesOfTheThrowerAreIgnoredUnlessTheSessionAllows) {
  uPlayer thrower, mate, foe;
  thrower.mTeamNo = mate.mTeamNo = 1;
  foe.mTeamNo = 2;
  const ZeVector3 at(0, 100, kAirZ);
  cGameSys game;
  cGameSys* const saved = sInfoMan::env().mpGameSys;
  sInfoMan::env().mpGameSys = &game;
  struct Case {
    uPlayer* hit;
    s32 word2;
    u8 taken;
  } cases[] = {{&mate, 0, 0}, {&mate, 1, 1}, {&foe, 0, 1}};
  for (const Case& c : cases) {
    game.setRuleWord(2, c.word2);
    uPawn weapon;
    weapon.setParentWork(&thrower);
    Carrier carrier(at, at + ZeVector3(0, 20, 0), 10);
    carrier.set.mpUnit = &weapon;
    carrier.touch(c.hit, at + ZeVector3(0, 50, 0), 20);
    cParabola p;
    p.mMoveSpd = ZeVector3(100, 200, 0);
    p.start(at, ZeQuaternion{}, 0);
    p.update(kStep, kGroup, &carrier.set);
    EXPECT_EQ(p.mbHitUnit, c.taken) << c.word2;
  }
  sInfoMan::env().mpGameSys = saved;
}

TEST_F(ParabolaFlight, UpdateStaysWithinTwoQueriesAndEightCasts) {
  // Eight contacts whose nodes lie off the cast: every update casts against
  // all of them and bounces off the stage along the node's axis (up).
  const ZeVector3 at(0, 30, 0);
  Carrier carrier(at + ZeVector3(0, 20, 0), at, 10);
  std::vector<std::unique_ptr<uCoord>> units;
  for (int i = 0; i < 8; ++i) {
    units.push_back(std::make_unique<uCoord>());
    carrier.touch(units.back().get(), at + ZeVector3(200.0f + 40.0f * f32(i), 0, 0), 15);
  }
  launch(at, ZeVector3(60, -200, 0));
  pawntest::Counting counting(world.collision());
  u32 maxQueries = 0, maxCasts = 0, bounces = 0;
  for (int i = 0; i < 120; ++i) {
    counting.reset();
    if (flight.update(kStep, kGroup, &carrier.set)) ++bounces;
    maxQueries = std::max(maxQueries, counting.queries());
    maxCasts = std::max(maxCasts, counting.casts());
  }
  EXPECT_GT(bounces, 0u);
  EXPECT_EQ(maxQueries, 2u);
  EXPECT_EQ(maxCasts, 8u);
}

// A sphere node has no axis (its two ends are its centre): after a tested
// contact a stage bounce keeps the surface's normal rather than none.
TEST_F(ParabolaFlight, SphereNodeBounceKeepsTheSurfaceNormal) {
  Carrier carrier(ZeVector3(0, 30, 0), ZeVector3(0, 30, 0), 10);
  uCoord other;
  carrier.touch(&other, ZeVector3(400, 30, 0), 15);  // off the node: cast, never found
  launch(ZeVector3(0, 30, 0), ZeVector3(50, -300, 0));
  ASSERT_EQ(flyToEvent(&carrier.set), cParabola::kResultBounce);
  EXPECT_EQ(flight.mbHitScr, 1);
  EXPECT_EQ(flight.mHitPlane, ZeVector3(0, 1, 0));
  EXPECT_GT(flight.mMoveSpd.y, 0.0f);
  EXPECT_NEAR(flight.mPos.y, 10.0f + flight.mMoveSpd.y * kStep, 1e-2f);
}

TEST(ParabolaRecord, PropertyPageInOrder) {
  cParabola p;
  ZePropertyList list;
  p.registerProperties(&list);
  const char* names[] = {"mRno",      "Result",     "mPos",      "mQuat",    "mRollSpd",    "mMoveSpd",  "mEstTime",
                         "mThrowSet", "mThrowPos",  "mThrowAng", "mThrowDist", "RotAxisNo", "mDecay",    "mbLanding",
                         "mHitCounter", "mHitPos", "mHitPlane", "mHitFlag", "mScrMaterial", "RefrectPower"};
  ASSERT_NE(list.findProperty(ZeProperty::kGroup, "cParabola"), nullptr);
  // The registered names after the page opens, in the order they were added.
  std::vector<std::string> order;
  bool inPage = false;
  for (u32 i = 0; i < list.count(); ++i) {
    const ZeProperty* property = list.getAt(i);
    if (property->mType == ZeProperty::kGroup) inPage = std::strcmp(property->mpName, "cParabola") == 0;
    else if (inPage && property->mType != ZeProperty::kGroupEnd) order.push_back(property->mpName);
  }
  EXPECT_EQ(order, std::vector<std::string>(std::begin(names), std::end(names)));
}

TEST(Turbo, RisesAfterThreeHeldUnitsAndDropsOnRelease) {
  cTurbo turbo;
  turbo.init();
  for (int i = 0; i < 11; ++i) turbo.update(0.25f, 1.0f);
  EXPECT_EQ(turbo.mTurboRate, 1.0f);
  turbo.update(0.25f, 1.0f);  // held for 3
  EXPECT_EQ(turbo.mHoldTime, 3.0f);
  EXPECT_FLOAT_EQ(turbo.mTurboRate, 1.025f);
  for (int i = 0; i < 8; ++i) turbo.update(0.25f, 1.0f);
  EXPECT_EQ(turbo.mTurboRate, 1.2f);
  EXPECT_EQ(turbo.mHoldTime, 3.0f);
  turbo.update(0.25f, 0.9f);  // exactly 0.9 is released
  EXPECT_EQ(turbo.mTurboRate, 1.0f);
  EXPECT_EQ(turbo.mHoldTime, 0.0f);
}

}  // namespace
