// Shared queries: the held-item motion code table, the movement probe and the
// ground under a scenario area hit on the pawn test world, targeting words,
// the unit search by name, the camera queries without a camera and the
// property lookup.
#include <gtest/gtest.h>

#include <string>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/uPawn.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"
#include "tests/game/flow/manager/sPlayerTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace cSubQueryTest {

TEST(cSubKindCode, TableOfTheRules) {
  struct Case {
    u32 code, item, out;
  } cases[] = {
      {0x0216, 266, 0x573}, {0x0316, 0, 0x573},   {0x0316, 529, 0x571},
      {0x0405, 256, 0},     {0x0323, 772, 0x56F},  // the item rule overrides 115
      {0x0210, 256, 0x274}, {0x0510, 318, 0x572}, {0x0223, 0, 0x273},
      {0x0110, 0, 0},       {0x0216, 777, 0x26F}, {0x0510, 266, 0x56E},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cSub::mapKindCode(c.code, c.item), c.out) << std::hex << c.code << " " << std::dec << c.item;
}

class cSubProbe : public ::testing::Test {
protected:
  pawntest::TestWorld mWorld;
};

TEST_F(cSubProbe, DropsToTheFloorAndStaysOffTheWall) {
  ZeVector3 out;
  EXPECT_EQ(cSub::probeMovePoint(out, {0, 0, 0}, {50, 30, 0}, false), 1u);
  EXPECT_NEAR(out.x, 50.0f, 1e-4f);
  EXPECT_NEAR(out.y, 0.0f, 1e-3f);
  // Past the wall at x = 100: held 40 short of it, on the floor.
  EXPECT_NE(cSub::probeMovePoint(out, {0, 0, 0}, {150, 0, 0}, false), 0u);
  EXPECT_NEAR(out.x, 100.0f - cSub::kWallClearance, 1e-3f);
  EXPECT_NEAR(out.y, 0.0f, 1e-3f);
}

TEST_F(cSubProbe, RisesOntoGroundAboveAndGivesZeroWithoutGround) {
  const f32 z = pawntest::kStepZ;
  ZeVector3 out;
  EXPECT_NE(cSub::probeMovePoint(out, {0, 0, z}, {200, 0, z}, false), 0u);
  EXPECT_NEAR(out.y, pawntest::kStepHeight, 1e-3f);
  // Far from every zone: no ground, the wall-probe point stays.
  EXPECT_EQ(cSub::probeMovePoint(out, {20000, 0, 20000}, {20100, 5, 20000}, false), 0u);
  EXPECT_EQ(out, ZeVector3(20100, 5, 20000));
}

// Scenario list 2 of the test world's stage: entry 0 a cylinder 200 high
// whose centre lies 100 under the flat floor, entry 1 a sphere there, entry 2
// empty, entry 3 a cylinder far from every zone.
class cSubAreaHitGround : public cSubProbe {
protected:
  void SetUp() override {
    auto* list = new SCE_AH_LIST;
    list->appendEntry(trigger(new AHShapeCylinder, {50, -100, 0}, 200));
    list->appendEntry(trigger(new AHShapeSphere, {50, -100, 0}, 0));
    list->appendEntry(nullptr);
    list->appendEntry(trigger(new AHShapeCylinder, {20000, 30, 20000}, 200));
    mScenario.mAccessList[2] = list;
  }
  cScenario* trigger(AreaHitShape* shape, const ZeVector3& centre, f32 height) {
    shape->setPos(centre);
    if (auto* cylinder = shape->castTo<AHShapeCylinder>()) cylinder->mHeight = height;
    cScenario* t = mScenario.createTrigger(0);
    t->setShape(shape);
    return t;
  }
  sScenario mScenario;
};

TEST_F(cSubAreaHitGround, ProbesFromTheShapesTopAndAnswersWithOrWithoutGround) {
  const ZeVector3 untouched(1, 2, 3);
  struct Case {
    s32 list, entry;
    bool result;
    ZeVector3 out;
  } cases[] = {
      {2, 0, true, {50, 0, 0}},                // the floor lies within the shape's height
      {2, 1, true, {50, -100, 0}},             // a sphere has no height: nothing above is probed
      {2, 3, true, {20000, 30, 20000}},        // no ground: the centre
      {2, -1, false, untouched}, {2, 2, false, untouched}, {2, 4, false, untouched},
      {3, 0, false, untouched},  {-1, 0, false, untouched}, {9, 0, false, untouched},
  };
  for (const Case& c : cases) {
    ZeVector3 out = untouched;
    EXPECT_EQ(cSub::getAreaHitGroundPos(c.list, c.entry, out), c.result) << c.list << " " << c.entry;
    EXPECT_NEAR(out.x, c.out.x, 1e-3f) << c.list << " " << c.entry;
    EXPECT_NEAR(out.y, c.out.y, 1e-3f) << c.list << " " << c.entry;
    EXPECT_NEAR(out.z, c.out.z, 1e-3f) << c.list << " " << c.entry;
  }
}

TEST(cSubTargets, TargetableNeedsLifeDrawAndNoExclusion) {
  uPawn pawn;
  pawn.mLife = 10;
  pawn.setState(cUnit::kStateActive);
  EXPECT_TRUE(pawn.isTargetable());
  pawn.mExcludeFlag[0] = uPawn::kExcludeTarget0;
  EXPECT_FALSE(pawn.isTargetable());
  pawn.mExcludeFlag[0] = 0;
  pawn.mExcludeFlag[1] = uPawn::kExcludeTarget1;
  EXPECT_FALSE(pawn.isTargetable());
  pawn.mExcludeFlag[1] = 0;
  pawn.setVisible(false);
  EXPECT_FALSE(pawn.isTargetable());
  // Without the managers nothing is an enemy, item, object or player.
  EXPECT_FALSE(cSub::isTargetCandidate(&pawn));
  EXPECT_FALSE(cSub::isGameUnit(nullptr));
  EXPECT_EQ(cSub::getEnemyInfoWord(&pawn), 0);  // not an enemy class
}

class cSubPlayerWorld : public objmodeltest::MainWorld {};

TEST_F(cSubPlayerWorld, PlayersAreCandidatesOnMembershipAlone) {
  uPlayer* player = sPlayer::get()->createPlayer(&tuPlayerMgrA::DTI, 0);
  ASSERT_NE(player, nullptr);
  player->mLife = 0;
  player->mExcludeFlag[0] = uPawn::kExcludeTarget0;
  EXPECT_FALSE(player->isTargetable());
  EXPECT_TRUE(cSub::isTargetCandidate(player));
  EXPECT_TRUE(cSub::isGameUnit(player));
  EXPECT_FALSE(cSub::isEnemyOrObject(player));
  EXPECT_EQ(cSub::getEnemyInfoWord(player), 0);
  EXPECT_EQ(cSub::getEnemyInfoWordB(player), 0);
}

class NamedUnit : public cUnit {
public:
  explicit NamedUnit(const char* name) : mName(name) {}
  const char* getName() override { return mName.c_str(); }
  std::string mName;
};

TEST(cSubSearch, FindsByNameAcrossLinesAndResumes) {
  sUnit units;
  auto* a = new NamedUnit("door");
  auto* b = new NamedUnit("lamp");
  auto* c = new NamedUnit("door");
  auto* d = new NamedUnit("door");
  units.addUnit(3, a);
  units.addUnit(3, b);
  units.addUnit(5, c);
  units.addUnit(9, d);  // beyond the last line searched
  EXPECT_EQ(cSub::findUnitByName("door", 2, 6), a);
  EXPECT_EQ(cSub::findNextUnitByName(), a);  // the remembered unit is tested again first
  a->mName = "gate";
  EXPECT_EQ(cSub::findNextUnitByName(), c);
  c->mName = "gone";
  EXPECT_EQ(cSub::findNextUnitByName(), nullptr);
  EXPECT_EQ(cSub::findNextUnitByName(), nullptr);           // nothing remembered
  EXPECT_EQ(cSub::findUnitByName("Lamp", 0, 31), nullptr);  // case-sensitive
  EXPECT_EQ(cSub::findUnitByName("lamp", 5, 3), nullptr);
}

TEST(cSubCamera, WithoutACameraNothingIsWritten) {
  cSub::Ray ray;
  ray.mOrigin = {1, 2, 3};
  cSub::getCameraRay(ray);
  EXPECT_EQ(ray.mOrigin, ZeVector3(1, 2, 3));
  EXPECT_FALSE(cSub::isInFrontOfCamera({0, 0, 0}));
}

TEST(cSubProperties, FindsByTypeAndExactName) {
  ZeProperty found;
  uPawn pawn;
  pawn.mPos = {4, 5, 6};
  ASSERT_TRUE(cSub::findProperty(found, &pawn, ZeProperty::kVector3, "mPos"));
  EXPECT_EQ(found.mType, ZeProperty::kVector3);
  EXPECT_EQ(found.mpNewer, nullptr);
  EXPECT_FALSE(cSub::findProperty(found, &pawn, ZeProperty::kF32, "mPos"));
  EXPECT_FALSE(cSub::findProperty(found, &pawn, ZeProperty::kVector3, "mpos"));
  EXPECT_FALSE(cSub::findProperty(found, nullptr, ZeProperty::kVector3, "mPos"));
}

}  // namespace cSubQueryTest
