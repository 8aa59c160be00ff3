// The common humanoid enemy's climbs: the ledge test and the three ledge
// forms by height (step-up, pull-up, run-up and jump, whose reach ends 544.4
// above the start), the high wall's quick variant, and the window's frame
// marks by class.
#include <gtest/gtest.h>

#include "game/enemy/em10/cEm10ActClimb.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

// Drives each climb one move() at a time and checks the step it lands in. A test starts an action
// on an enemy, sets the motion frame with motion(), whose last argument marks the motion as ended,
// then calls move() and reads the step, position and flags. The quads a test adds stay in mWorld
// for its later cases, so those cases share the same walls.
class Climb : public Em10ActionTest {
protected:
  // An enemy at the foot of a ledge face 50 ahead (+z), facing it; the top
  // of the climb `h` above it.
  JournalEm10* atLedge(f32 h, bool wall = true) {
    JournalEm10* e = makeEnemy();
    if (wall) {
      // The same rectangle is added twice with its corners in opposite order, which gives one face
      // towards the enemy and one away from it.
      mWorld.addQuad({-200, 0, 50}, {200, 0, 50}, {200, 600, 50}, {-200, 600, 50});
      mWorld.addQuad({-200, 600, 50}, {200, 600, 50}, {200, 0, 50}, {-200, 0, 50});
    }
    e->setIntelTargetPos({0, h, 10});
    e->mDestDir = 0;
    return e;
  }
};

TEST_F(Climb, LedgeFormsByHeightAndNoLedgeEndsWithoutMoving) {
  const struct {
    f32 mH;
    u8 mStep;
    u32 mMotion;  // 0: none played yet
  } cases[] = {{150, 4, 0x301}, {151, 5, 0}, {211, 1, 0x30d}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mH);
    JournalEm10* e = atLedge(c.mH);
    auto* hang = start<cEm10ActHangWall>(e);
    EXPECT_EQ(e->mBaseMotions, std::vector<s32>{1});
    // The journal is emptied so that the motions checked below come from move() and not from the
    // start.
    e->mPlayed.clear();
    hang->move();
    EXPECT_EQ(hang->step(), c.mStep);
    EXPECT_EQ(e->mbActEnd, 0);
    if (c.mMotion) {
      ASSERT_FALSE(e->mPlayed.empty());
      EXPECT_EQ(e->mPlayed.back().mNo, c.mMotion);
    }
    // The pull-up takes two moves: the first only brings the body under the edge, the second hangs
    // it 148 below the top (151 - 148 = 3) and joins the step-up in step 4.
    if (c.mStep == 5) {
      EXPECT_FLOAT_EQ(e->mPos.z, 10) << "under the top";
      hang->move();
      EXPECT_FLOAT_EQ(e->mPos.y, c.mH - 148);
      EXPECT_EQ(e->mPlayed.back().mNo, 0x311u);
      EXPECT_TRUE(e->mScrAdj.mbSleep && e->mObjAdj.mbSleep) << "holding on";
      EXPECT_EQ(hang->step(), 4);
    }
    // The step-up and the pull-up share this ending. The 211 case is still in step 1 here and
    // skips it.
    if (hang->step() == 4) {
      motion(e, 50, true);
      hang->move();
      EXPECT_EQ(e->mbActEnd, 1);
      EXPECT_FLOAT_EQ(e->mPos.y, c.mH) << "on top";
      EXPECT_FALSE(e->mScrAdj.mbSleep || e->mObjAdj.mbSleep) << "let go";
    }
  }
  JournalEm10* e = atLedge(300, false);
  place(e, {1000, 0, 0});  // clear of the walls the cases above built
  // The destination moves sideways with the enemy, so the approach still runs straight ahead along
  // z.
  e->mDestPos.x = 1000;
  auto* hang = start<cEm10ActHangWall>(e);
  const ZeVector3 before = e->mPos;
  hang->move();
  EXPECT_EQ(e->mbActEnd, 1) << "no ledge";
  EXPECT_NEAR(e->mPos.z, before.z + 0.1f, 1e-4f) << "only the approach moved it";
}

TEST_F(Climb, TheJumpReachesEdgesUpTo544Above) {
  const struct {
    f32 mEdge;
    bool mCaught;
  } cases[] = {{544, true}, {545, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mEdge);
    JournalEm10* e = atLedge(600);
    // Only the destination's height changes; the wall stays 600 high in both cases. An edge at 544
    // means hanging at 544 - 154 = 390.
    e->mDestPos.y = c.mEdge;
    auto* hang = start<cEm10ActHangWall>(e);
    hang->move();
    ASSERT_EQ(hang->step(), 1);
    motion(e, 20, true);
    hang->move();
    ASSERT_EQ(hang->step(), 2);
    // Upward speed is negative here: the body rises from a velocity of -40.
    EXPECT_EQ(e->mVelocity.y, -40.0f);
    // The motion must not count as ended during the flight, because its end is what finishes a
    // missed jump further down.
    motion(e, 1);
    for (s32 i = 0; i < 40 && hang->step() == 2; ++i) hang->move();
    if (c.mCaught) {
      EXPECT_EQ(hang->step(), 3);
      EXPECT_FLOAT_EQ(e->mPos.y, c.mEdge - 154) << "hanging below the top";
      EXPECT_EQ(e->mPlayed.back().mNo, 0x310u);
    } else {
      // A miss does not end by itself: after 40 moves the action still waits in step 2, and only
      // the motion's end finishes it and clears mIsFly.
      EXPECT_EQ(hang->step(), 2);
      motion(e, 40, true);
      hang->move();
      EXPECT_EQ(e->mbActEnd, 1);
      EXPECT_FALSE(e->mIsFly);
    }
  }
}

TEST_F(Climb, HighWallQuickVariantGoesOverFromFrameTwenty) {
  const struct {
    u32 mRandom;
    bool mQuick;
  } cases[] = {{2, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mRandom);
    JournalEm10* e = atLedge(180);  // within 210: straight to the climb
    e->mActRandom = c.mRandom;
    auto* wall = start<cEm10ActHangWall2>(e);
    wall->move();
    ASSERT_EQ(wall->step(), 2);
    EXPECT_EQ(wall->mbQuick, c.mQuick ? 1 : 0);
    EXPECT_NE(e->mActFlag & 0x800u, 0u);
    wall->move();
    EXPECT_EQ(wall->step(), 2) << "climbing: the hands are below the edge";
    // Lowering the edge to the hands stands in for climbing up to it. The body then hangs 220
    // below the new edge, at -180.
    e->mDestPos.y = 40;  // now within the hand's reach (joint 8 + 40)
    wall->move();
    ASSERT_EQ(wall->step(), 3);
    EXPECT_FLOAT_EQ(e->mPos.y, 40 - 220);
    motion(e, 30, true);
    wall->move();
    ASSERT_EQ(wall->step(), 4);
    // Frame 20 without a motion end separates the variants: the quick one goes on to step 5, the
    // other stays in step 4.
    motion(e, 20);
    wall->move();
    EXPECT_EQ(wall->step(), c.mQuick ? 5 : 4);
  }
}

TEST_F(Climb, WindowMarksByClass) {
  const struct {
    const ZeDTI* mClass;
    // With the same class, variation 1 moves only the second mark, from 148 to 114.
    u32 mMotVar;
    f32 mFirst, mSecond;
  } cases[] = {{&uEm10::DTI, 0, 48, 148}, {&uEm10::DTI, 1, 48, 114}, {&uEm24::DTI, 0, 67, 150}, {&uEm13::DTI, 0, 60, 148}};
  for (const auto& c : cases) {
    // The real classes are created here, not the journal enemy, because the marks depend on the
    // class.
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(c.mClass, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    e->mMotVarNo = c.mMotVar;
    e->mDestPos = {0, 0, 50};
    auto* window = start<cEm10ActOverWindow>(e);
    window->move();
    ASSERT_EQ(window->step(), 1) << c.mClass->getName();
    EXPECT_EQ(window->mFrameMark, c.mFirst);
    EXPECT_FLOAT_EQ(e->mPos.z, 50);
    EXPECT_TRUE(e->mIsFly && e->mScrAdj.mbSleep);
    // mFrameMark holds the next mark to pass. For the first case frame 49 raises kFlagInFrame and
    // moves the mark on to 148, and frame 149 clears the flag again.
    motion(e, c.mFirst + 1);
    window->move();
    EXPECT_EQ(window->mFrameMark, c.mSecond);
    EXPECT_NE(e->mActFlag & cEm10ActOverWindow::kFlagInFrame, 0u);
    motion(e, c.mSecond + 1);
    window->move();
    EXPECT_EQ(e->mActFlag & cEm10ActOverWindow::kFlagInFrame, 0u);
    motion(e, 200, true);
    window->move();
    EXPECT_EQ(e->mbActEnd, 1);
    EXPECT_FALSE(e->mIsFly || e->mScrAdj.mbSleep);
  }
}

TEST_F(Climb, EndsClearTheMotionControlBitsTheyRaised) {
  const struct {
    s32 mAction;
    u16 mLeft;  // of 0x1009 | 0x2
    // 0x100b is 0x1000, 0x8, 0x2 and 0x1. Action 9 clears all but 0x2, actions 28 to 30 clear
    // 0x1001 and keep 0x8, and action 31 clears nothing. Only 28 and 29 turn the foot adjustment
    // back on.
    bool mFoot;
  } cases[] = {{9, 0x2, false}, {28, 0xa, true}, {29, 0xa, true}, {30, 0xa, false}, {31, 0x100b, false}};
  JournalEm10* e = makeEnemy();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mAction);
    ZeObject* made = em10::getActionRows()[c.mAction].mpClass->newInstance();
    auto* a = made ? made->castTo<cEm10Action>() : nullptr;
    ASSERT_NE(a, nullptr);
    mActions.emplace_back(a);
    a->setOwner(e);
    a->start();
    // Both values are set after start(), so whatever differs below was done by end().
    e->mMotion[0].mAttr = 0x100b;
    e->mFootAdjust = false;
    a->end();
    EXPECT_EQ(e->mMotion[0].mAttr, c.mLeft);
    EXPECT_EQ(e->mFootAdjust, c.mFoot);
  }
}

}  // namespace
}  // namespace em10test
