// The flying parasite's seize of a player: a target that is no player, the
// seize's set-up (motion by the player's type and mirroring, the prompts),
// the caught event's link and the hold until the seize motion ends, the
// escape toward or away from a partner with the rescuer's credit, the
// shake-off prompt, the end's clean-up and the let-go.
#include "game/enemy/humanoid/em0c/cEm0cActCatch.h"

#include <gtest/gtest.h>

#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/manager/sEnemy.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/enemy/humanoid/em0c/Em0cTestSupport.h"

namespace em0c_catch_test {

class Em0cCatch : public testing::Test {
protected:
  // With an area-hit shape list (a sphere) the seize opens its rescue zone and prompts.
  uEm0c* seize(uPlayer* player, bool shapes = true) {
    uEm0c* e = em0c_test::makeEm0c(-1);
    if (shapes) {
      auto* list = new rAreaHitShape;
      list->addShape(AreaHitShape::createByType(AreaHitShape::kSphere));
      e->mAreaHitShapeResource.set(list);
      list->release();
    }
    sEnemy::get()->update();  // the enemy joins its manager's list: an active enemy
    e->mpTarget = player;
    e->requestAction(10, 1, nullptr, -1, 0);
    e->stepAction();
    return e;
  }
  static u32 buttonsOf(const cUnit* owner) {
    const sActionButton* buttons = sActionButton::get();
    u32 n = 0;
    for (u32 i = 0; buttons && i < buttons->getRequestCount(); ++i)
      if (const cActionButton* b = buttons->getRequest(i); b && b->mOwner.get() == owner) ++n;
    return n;
  }
  static void reachEnd(uModel::Motion& m) { m.mState = uModel::Motion::kStateReachedEnd; }
  // The players get their action table, so their requests are kept.
  Em0cCatch() {
    for (s32 n = 0; n < 4; ++n) {
      uPlayer* p = mWorld.player(n);
      p->buildActionTable(p->getActionTable(), p->getActionCount());
    }
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em0cCatch, ATargetThatIsNoPlayerEndsAtOnce) {
  inteltest::TestEnemy* other = mWorld.makeEnemy({0, 0, 0});
  uEm0c* e = em0c_test::makeEm0c(-1);
  e->mpTarget = other;
  e->requestAction(10, 1, nullptr, -1, 0);
  e->stepAction();
  EXPECT_EQ(e->mActionNo, 0) << "the seize asks for the wait at once";
  EXPECT_EQ(e->getTarget(), nullptr);
  EXPECT_EQ(e->getCarrier(), nullptr);
  EXPECT_EQ(buttonsOf(e), 0u);
}

TEST_F(Em0cCatch, SeizeSetUpByPlayerType) {
  const struct {
    u8 mType;
    s32 mMotion;
  } cases[] = {{0, 16}, {1, 19}};
  for (const auto& c : cases) {
    uPlayer* p = mWorld.player(1);
    p->mSex = c.mType;
    p->setAngleY(0.75f);
    uEm0c* e = seize(p);
    EXPECT_EQ(e->mStateFlag, 0x40020008u);
    EXPECT_EQ(e->getCarrier(), p);
    EXPECT_EQ(e->mPos.x, p->mPos.x);
    EXPECT_NEAR(e->getAngleY(), 0.75f, 1e-6f);
    EXPECT_EQ(e->mLayer0Index, c.mMotion) << int(c.mType);
    EXPECT_EQ(e->mScrAdj.mOfs.y, 50.0f);
    EXPECT_TRUE(p->isEventActionOf(&cEm0cPlEvent_Caught::DTI));
    // The shake-off prompt for the seized player and a rescue prompt for every slot.
    EXPECT_EQ(buttonsOf(e), 5u);
    auto* seizeAction = static_cast<cEm0cActCatch*>(e->getRunningAction());
    ASSERT_NE(seizeAction->mpOwnButton, nullptr);
    EXPECT_EQ(seizeAction->mpOwnButton->mPlayer, 1);
    EXPECT_EQ(seizeAction->mpOwnButton->mCheckCode, 1556);
    EXPECT_EQ(seizeAction->mpOwnButton->mValue, 20.0f);
    ASSERT_NE(seizeAction->mpRescueButton[3], nullptr);
    EXPECT_EQ(seizeAction->mpRescueButton[3]->mMessage, 43);
    ASSERT_NE(seizeAction->mpZone, nullptr);
    EXPECT_EQ(seizeAction->mpZone->mFlags, 0x900081du) << "the seized slot 1 left out";
    // The end removes the five prompts.
    e->requestAction(0, 1, nullptr, -1, 0);
    e->stepAction();
    EXPECT_EQ(buttonsOf(e), 0u);
    EXPECT_EQ(e->getCarrier(), nullptr);
    EXPECT_EQ(e->mScrAdj.mOfs.y, -48.0f);
    // Without a shape list only the shake-off prompt is made.
    uEm0c* bare = seize(p, false);
    EXPECT_EQ(buttonsOf(bare), 1u);
    EXPECT_EQ(e->mbScrAdjOn, 1);
  }
}

TEST_F(Em0cCatch, HoldsUntilTheSeizeMotionEnds) {
  uPlayer* p = mWorld.player(0);
  uEm0c* e = seize(p);
  e->stepAction();
  EXPECT_FALSE(e->mStateFlag & 0x20000000u) << "waits for the player's event";
  p->stepAction();  // the caught event starts and links the enemy
  EXPECT_EQ(e->mbPartnerLinked, 1);
  EXPECT_TRUE(p->mStatus & cEm0cPlEvent::kGrabbedStatus);
  e->mMotion[0].mAttr = 0;
  e->mMotion[0].mFrame = 0.0f, e->mMotion[0].mFrameMax = 100.0f;
  e->stepAction();
  EXPECT_TRUE(e->mStateFlag & 0x20000000u);
  EXPECT_EQ(e->mbActEnd, 0);
  EXPECT_EQ(e->getCarrier(), p);
  reachEnd(e->mMotion[0]);
  e->stepAction();
  EXPECT_EQ(e->mbActEnd, 1);
  EXPECT_EQ(e->getCarrier(), nullptr);
  EXPECT_FALSE(e->mStateFlag & 0x20000000u);
}

TEST_F(Em0cCatch, EscapeTowardOrAwayFromThePartner) {
  const struct {
    const char* mName;
    bool mPartner;
    ZeVector3 mPartnerPos;
    s32 mAttacker;
    s32 mArgument;
    f32 mThanks;
  } cases[] = {
      {"no partner", false, {0, 0, 0}, -1, 0, 0.0f},
      {"partner in front, rescued by it", true, {0, 0, 1500}, 2, 0, 5.0f},
      {"partner behind", true, {0, 0, 500}, 2, 2, 5.0f},
      {"own hit", true, {0, 0, 1500}, 0, 0, 0.0f},
  };
  for (const auto& c : cases) {
    uPlayer* p = mWorld.player(0);
    p->mPos = {0, 0, 1000};
    p->setAngleY(0.0f);
    p->mThanksTimer = 0.0f;
    p->mpPartner[0] = c.mPartner ? mWorld.player(2) : nullptr;
    mWorld.player(2)->mPos = c.mPartnerPos;
    uEm0c* e = seize(p);
    p->stepAction();
    e->mLastAttacker = c.mAttacker;
    // A damage reaction takes the hold bits away.
    e->requestAction(12, 1, nullptr, -1, 0);
    e->stepAction();
    p->stepAction();
    ASSERT_TRUE(p->isEventActionOf(&cEm0cPlEvent_Escape::DTI)) << c.mName;
    p->stepAction();
    auto* escape = static_cast<cEm0cPlEvent*>(p->getRunningAction());
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->mArg, c.mArgument) << c.mName;
    EXPECT_EQ(p->mThanksTimer, c.mThanks) << c.mName;
    EXPECT_FALSE(p->mStatus & cEm0cPlEvent::kGrabbedStatus) << c.mName;
    EXPECT_EQ(p->mLayer0Index, c.mArgument == 2 ? 3 : 2) << c.mName;
    reachEnd(p->mMotion[0]);
    p->mVoiceCueTime = 0;
    p->stepAction();
    EXPECT_EQ(p->mVoiceCueTime, c.mThanks > 0.0f ? 3 : 0) << c.mName;
  }
}

TEST_F(Em0cCatch, ShakeOffAndLetGo) {
  uPlayer* p = mWorld.player(3);
  uEm0c* e = seize(p);
  p->stepAction();
  cEm0cActCatch::onShakeOffButton(e, 3, 0, 0, 0.0f);
  EXPECT_EQ(e->mActionNo, 11);
  cEm0cActCatch::onShakeOffButton(e, 7, 0, 0, 0.0f);  // a slot outside the table: nothing
  e->stepAction();
  EXPECT_EQ(e->mStateFlag, 0x40000008u);
  EXPECT_EQ(buttonsOf(e), 0u);
  EXPECT_TRUE(p->isEventActionOf(&cEm0cPlEvent_Release::DTI));
  p->stepAction();
  EXPECT_EQ(p->mLayer0Index, 1);
  reachEnd(p->mMotion[0]);
  p->stepAction();
  EXPECT_EQ(p->mActionNo, 0);
  // A dead player gets no let-go event: back to action 0.
  uPlayer* dead = mWorld.player(2);
  uEm0c* other = seize(dead);
  dead->mLife = 0;
  other->requestAction(11, 1, nullptr, -1, 0);
  other->stepAction();
  EXPECT_FALSE(dead->isEventActionOf(&cEm0cPlEvent_Release::DTI));
  EXPECT_EQ(dead->mActionNo, 0);
}

}  // namespace em0c_catch_test
