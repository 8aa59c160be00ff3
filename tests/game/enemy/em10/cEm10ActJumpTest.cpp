// The common humanoid enemy's jumps: the jump's rise and landing (159.64 up
// in 13 frames, no landing before frame 14, the crouch landing bit used up),
// the jump down's take-off frames, creep and landings by kind, and the high
// jump's approach and climbs by height.
#include <gtest/gtest.h>

#include "core/unit/sArea.h"
#include "game/enemy/em10/cEm10ActClimb.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

// A stage with a fall plane (water) for the high jump's splash.
class tHighJumpHost : public cArea {
  ZE_DTI_DECLARE(tHighJumpHost)
};
ZE_DTI_DEFINE(tHighJumpHost, cArea, 0, 0)
class tHighJumpStage : public aStageBase {
  ZE_DTI_DECLARE(tHighJumpStage)
public:
  // Nothing to load or run: the splash test only needs this stage to be current so that it can set
  // its fall plane fields.
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  ZeDTI* getHostArea() override { return &tHighJumpHost::DTI; }
};
ZE_DTI_DEFINE(tHighJumpStage, aStageBase, 0, 0)

namespace em10test {
namespace {

class Jump : public Em10ActionTest {
protected:
  // The cast is unchecked, so the class passed in must be uEm10 or derive from it. Unlike
  // makeEnemy, this gives the kind's own class rather than the journaling enemy, so these tests
  // read the motion number from mMotion instead of mPlayed.
  uEm10* makeKind(const ZeDTI* dti) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(dti, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    return e;
  }
};

TEST_F(Jump, RisesAlongItsArcAndLandsOnlyPastTheApex) {
  JournalEm10* e = makeEnemy({0, 0, 0});
  // The enemy does not face 0.5 yet, so the first move stays in step 0; setting the angle to
  // exactly 0.5 below lets the next one take off.
  e->mDestDir = 0.5f;
  e->mThinkAttr = cEm10ActJumpBase::kThinkCrouchLanding;
  auto* jump = start<cEm10ActJump>(e);
  jump->move();
  EXPECT_EQ(jump->step(), 0) << "turning first";
  e->setAngle({0, 0.5f, 0});
  jump->move();
  ASSERT_EQ(jump->step(), 1);
  // A negative y here is upward: the enemy climbs from this value.
  EXPECT_EQ(e->mVelocity.y, -26.0f);
  EXPECT_TRUE(e->mIsFly);
  motion(e, 20, true);
  jump->move();
  ASSERT_EQ(jump->step(), 2);
  EXPECT_EQ(e->mScrAdj.mFilter, em10::kMaskJump);
  // This passes if either bit of the mask is set, while the check after landing needs both to be
  // clear.
  EXPECT_NE(e->mActFlag & 0x1000100u, 0u);
  e->mScrAdj.mHitFlag = 1;  // ground all along: only the descent may land
  motion(e, 0);
  for (s32 i = 0; i < 13; ++i) jump->move();
  EXPECT_EQ(jump->step(), 2);
  // The height fits a rise of 26 a frame that loses 1.96 each frame from the first: 13 x 26 - 1.96
  // x 91 = 159.64. Frame 13 still rises by 0.52 and frame 14 would fall by 1.44, so that is the
  // first frame that may land.
  EXPECT_NEAR(e->mPos.y, 159.64f, 1e-3f);
  EXPECT_NEAR(cSub::distXZ({0, 0, 0}, e->mPos), 13 * 300 * kFrame, 1e-2f) << "300 a second ahead";
  jump->move();
  ASSERT_EQ(jump->step(), 3) << "landed on frame 14";
  EXPECT_EQ(e->mPlayed.back(), (JournalEm10::Played{0, 0x75c, 0})) << "the crouch landing";
  EXPECT_EQ(e->mThinkAttr & cEm10ActJumpBase::kThinkCrouchLanding, 0u);
  EXPECT_EQ(e->mScrAdj.mFilter, em10::kMaskNormal);
  EXPECT_FALSE(e->mIsFly);
  EXPECT_EQ(e->mActFlag & 0x1000100u, 0u);
  motion(e, 30, true);
  jump->move();
  EXPECT_EQ(e->mbActEnd, 1);
}

TEST_F(Jump, JumpDownTakesOffAndLandsByKind) {
  const struct {
    const ZeDTI* mClass;
    // The weapon type matters as well as the class: uEm10 takes off at frame 60 with type 0 but at
    // 40 with 13 or 8, each with its own landing motion.
    s32 mWepType;
    f32 mTakeOff;
    // Units per second along z before the take-off; one move covers this times kFrame.
    f32 mCreep;
    u32 mLanding;
  } cases[] = {
      {&uEm10::DTI, 0, 60, 40, 0x30f}, {&uEm10::DTI, 13, 40, 10, 0x251}, {&uEm10::DTI, 8, 40, 10, 0x7b5},
      {&uEm12::DTI, 0, 40, 10, 0x75b}, {&uEm24::DTI, 0, 40, 10, 0x75b}, {&uEm23::DTI, 0, 120, 0, 0x225},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mClass->getName());
    uEm10* e = makeKind(c.mClass);
    e->mWepType = c.mWepType;
    auto* down = start<cEm10ActJumpDown>(e);
    EXPECT_EQ(e->mScrAdj.mFilter, em10::kMaskJump);
    EXPECT_TRUE(e->mObjAdj.mbSleep);
    down->move();
    ASSERT_EQ(down->step(), 1);
    EXPECT_FALSE(e->mFootAdjust);
    EXPECT_EQ(down->getTakeOffFrame(), c.mTakeOff);
    // Taken after the first move, so the difference below holds the creep of a single move.
    const f32 z = e->mPos.z;
    // One frame short must hold step 1 and the exact frame must leave it: 59 stays and 60 goes for
    // a take-off at 60.
    motion(e, c.mTakeOff - 1);
    down->move();
    EXPECT_NEAR(e->mPos.z - z, c.mCreep * kFrame, 1e-4f);
    EXPECT_EQ(down->step(), 1);
    motion(e, c.mTakeOff);
    down->move();
    ASSERT_EQ(down->step(), 2);
    // The normal mask returns at the take-off here, whereas the upward jump keeps its jump mask
    // until it lands.
    EXPECT_EQ(e->mScrAdj.mFilter, em10::kMaskNormal);
    e->mScrAdj.mHitFlag = 1;
    down->move();
    ASSERT_EQ(down->step(), 3);
    EXPECT_EQ(e->mMotion[0].mMotionNo, c.mLanding);
    EXPECT_TRUE(e->mFootAdjust);
    e->mScrAdj.mHitFlag = 0;
    down->move();
    EXPECT_EQ(e->mbActEnd, 1) << "off the ground again: done";
  }
}

TEST_F(Jump, HighJumpApproachesThenClimbsByHeight) {
  JournalEm10* far = makeEnemy();
  // At 200 away the enemy only closes in, by 1% of 200 = 2 in z with its height untouched; the
  // cases below start 100 away and climb on their first move.
  far->mDestPos = {0, 300, 200};
  auto* approach = start<cEm10ActHighJump>(far);
  approach->move();
  EXPECT_EQ(approach->step(), 0);
  EXPECT_NEAR(far->mPos.z, 2, 1e-4f) << "1% of the way";
  EXPECT_EQ(far->mPos.y, 0);
  const struct {
    const ZeDTI* mClass;
    // 305 and 306 straddle the switch between uEm10's two climbs: 305 still takes the lower one.
    f32 mH;
    u32 mMotion;
    f32 mEnd;
  } cases[] = {
      {&uEm23::DTI, 400, 0x21f, 66}, {&uEm10::DTI, 305, 0x77a, 83}, {&uEm10::DTI, 306, 0x77c, 100},
      {&uEm24::DTI, 306, 0x725, 95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mH);
    uEm10* e = makeKind(c.mClass);
    e->mDestPos = {0, c.mH, 100};
    auto* hj = start<cEm10ActHighJump>(e);
    hj->move();
    ASSERT_EQ(hj->step(), 1) << c.mClass->getName();
    EXPECT_EQ(e->mMotion[0].mMotionNo, c.mMotion);
    EXPECT_EQ(hj->mClimbEndFrame, c.mEnd);
    EXPECT_NE(e->mActFlag & 0x800u, 0u);
    if (c.mClass == &uEm23::DTI) {
      EXPECT_NEAR(e->mPos.y, c.mH * 0.5f, 1e-3f) << "the half-way hop";
    }
    // One frame past the climb's end, so the step must change whichever way that frame is
    // compared.
    motion(e, c.mEnd + 1);
    hj->move();
    ASSERT_EQ(hj->step(), 2);
    e->mScrAdj.mHitFlag = 1;
    hj->move();
    EXPECT_EQ(hj->step(), 3);
    EXPECT_EQ(e->mActFlag & 0x1000800u, 0u);
    EXPECT_FALSE(e->mIsFly);
  }
}

TEST_F(Jump, AHelmetedEnemyClimbingOutOfWaterSplashesOnTheFallPlane) {
  sArea area;
  area.requestJump(&tHighJumpStage::DTI);
  // The requested stage becomes current only through this move, so it has to run before
  // getCurrent.
  area.move();
  aStageBase* stage = aStageBase::getCurrent();
  ASSERT_NE(stage, nullptr);
  stage->mbFallPlane = true;
  // Kept 10 below the water quad at 100, so a splash at y 90 proves that its height comes from the
  // plane and not from the surface found.
  stage->mFallPlaneHeight = 90.0f;
  // The water's surface 100 above the floor (the climbing enemies stand in it).
  mWorld.addQuad({-500, 100, -500}, {500, 100, -500}, {500, 100, 500}, {-500, 100, 500}, 0x80000);
  effecttest::addListUnderRoot(effecttest::keyOf(0, 0, 0, 0x4f));  // the splash
  // by class and by depth: a helmeted enemy (or the large one, its kind)
  // splashes when the surface lies within 170 above its feet
  const struct {
    const ZeDTI* mClass;
    // With the surface at 100, feet at 0 are 100 deep and within the 170; feet at -100 are 200
    // deep, so even uEm12 makes no splash.
    f32 mFeet;
    bool mSplash;
  } cases[] = {{&uEm12::DTI, 0, true}, {&uEm24::DTI, 0, true}, {&uEm10::DTI, 0, false}, {&uEm12::DTI, -100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mClass->getName() << " " << c.mFeet);
    uEm10* e = makeKind(c.mClass);
    e->mPos = {30, c.mFeet, 40};
    e->mDestPos = {30, c.mFeet + 300, 100};
    // Clears the previous case's splash, which would otherwise be counted again for this one.
    sNoxEffect::get()->killAllEffects();
    auto* hj = start<cEm10ActHighJump>(e);
    hj->move();
    ASSERT_EQ(hj->step(), 1);
    const std::vector<uNoxEffect*> splash = effecttest::listedOf(effecttest::keyOf(0, 0, 0, 0x4f));
    EXPECT_EQ(splash.size(), c.mSplash ? 1u : 0u);
    if (splash.empty()) continue;
    EXPECT_EQ(splash[0]->mPlacePos, ZeVector3(e->mPos.x, 90, e->mPos.z)) << "on the plane at the enemy's x and z";
  }
}

}  // namespace
}  // namespace em10test
