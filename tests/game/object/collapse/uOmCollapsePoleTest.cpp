// The collapsing poles: each step's table row (scripted motion, standing or
// hidden), the wait for a director at 79/0, the fall in a run leg inside the
// pole zone after a delay of frames with its dust, and a pole that starts
// leg 2 lying.
#include <gtest/gtest.h>

#include "game/object/collapse/uOmCollapsePole.h"
#include "tests/game/object/collapse/CollapseTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

using collapsetest::Collapse;
using Pole = uOmCollapsePole;

class CollapsePoles : public collapsetest::World {
protected:
  template <class T> Pole& pole(s16 no, const ZeVector3& at) {
    Pole& p = make<T>(at, 0.0f, nullptr);
    p.mSetGroup = 40;
    p.mSetNo = no;
    if (!mpList) mpList = motionList(70);
    p.setMotionList(mpList, 0);
    return p;
  }
  static u32 motionOf(const Pole& p) { return p.mMotion[0].mMotionNo; }
  static sNoxEffect::EffectKey dust(u32 n) { return effecttest::keyOf(1, 0, 301, n); }
  rMotionList* mpList = nullptr;
};

TEST_F(CollapsePoles, EachStepGivesItsRowsMotionsAndLeavesTheOthersStandingOrHidden) {
  buildDirector();
  const s16 numbers[] = {6, 63, 7, 46, 5};
  Pole* poles[5];
  for (s32 i = 0; i < 5; ++i) poles[i] = &pole<uOm08e6>(numbers[i], ZeVector3(-20000.0f - 500.0f * i, 0, 0));
  frame();  // the director's action 0 installed: the steps below are set straight
  const struct {
    s32 mAction;
    u8 mState[5];
    s32 mMotion[5];  // -1: hidden
  } steps[] = {
      {4, {3, 3, 10, 10, 10}, {1, 3, 0, 0, 0}},
      {2, {9, 9, 9, 2, 9}, {-1, -1, -1, 7, -1}},
      {18, {9, 9, 9, 9, 9}, {-1, -1, -1, -1, -1}},
      {12, {10, 10, 10, 10, 10}, {0, 0, 0, 0, 0}},
      {1, {1, 1, 1, 1, 1}, {5, 5, 5, 5, 5}},
      {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.mAction);
    d().mActionNo = step.mAction;
    frame();
    frame();
    for (s32 i = 0; i < 5; ++i) {
      SCOPED_TRACE(numbers[i]);
      EXPECT_EQ(poles[i]->mState, step.mState[i]);
      EXPECT_EQ(poles[i]->isDraw(), step.mMotion[i] >= 0);
      if (step.mMotion[i] >= 0) {
        EXPECT_EQ(motionOf(*poles[i]), u32(step.mMotion[i]));
      }
    }
  }
}

TEST_F(CollapsePoles, APoleWaitsForTheDirectorAtItsPlace) {
  Pole& p = pole<uOm08e6>(7, ZeVector3(-20000, 0, 0));
  play({}, 3);
  EXPECT_EQ(p.mDirector.get(), nullptr);
  EXPECT_EQ(motionOf(p), u32(uModel::kNoMotion)) << "a pole without its director does nothing";
  // A unit of another class at 79/0 is not a director.
  Pole& stranger = pole<uOm08e7>(0, ZeVector3(-21000, 0, 0));
  stranger.mSetGroup = 79;
  play({}, 2);
  EXPECT_EQ(p.mDirector.get(), nullptr);
  stranger.mSetGroup = 40;
  stranger.mSetNo = 8;
  buildDirector();
  play({}, 3);
  EXPECT_EQ(p.mDirector.get(), &d());
  EXPECT_EQ(motionOf(p), 0u) << "standing";
  // The director gone: forgotten, found again when one comes.
  d().kill();
  play({}, 2);
  EXPECT_EQ(p.mDirector.get(), nullptr);
}

// In a leg, poles inside the pole zone fall after 1-30 frames (frames even
// when the pole runs slowed): odd numbers with motion 1 and dust 2, even
// ones with motion 3 and dust 3. A pole of leg 2's fallen list lies there
// from the leg's start and never falls again.
TEST_F(CollapsePoles, InALegThePoleZoneFellsThePolesAndAFallenOneStaysDown) {
  for (u32 n : {2u, 3u}) {
    effecttest::addListUnderRoot(dust(n));
    watchEffect(dust(n), n == 2 ? "dust2" : "dust3");
  }
  buildDirector();
  const ZeVector3 inZone = kZoneAt[Collapse::kZonePoles];
  Pole& odd = pole<uOm08e6>(7, inZone);
  Pole& even = pole<uOm08e7>(8, inZone + ZeVector3(20, 0, 0));
  Pole& outside = pole<uOm08e6>(9, ZeVector3(-20000, 0, 0));
  odd.mTimeScale = even.mTimeScale = 0.25f;
  frame();
  d().mActionNo = 3;
  u32 frames = 0;
  while (frames < 40 && (motionOf(odd) != 1 || motionOf(even) != 3)) {
    frame();
    ++frames;
  }
  // The longer of the two delays (1 to 30 frames) and three frames round
  // it (the leg's start, the zone finding the poles, the motion showing);
  // a delay counted in time at the quarter speed would take up to 120.
  EXPECT_LE(frames, 33u) << "the delay is frames, 1 to 30";
  EXPECT_EQ(motionOf(odd), 1u);
  EXPECT_EQ(motionOf(even), 3u);
  EXPECT_EQ(motionOf(outside), 0u);
  EXPECT_NE(frameOf("effect dust2 1"), 0u) << dump();
  EXPECT_NE(frameOf("effect dust3 1"), 0u) << dump();
  // Leg 2: 61 of its fallen list lies (odd: motion 2) without dust; the
  // poles that fell in leg 1 lie too.
  Pole& fallen = pole<uOm08e6>(61, inZone + ZeVector3(40, 0, 0));
  clearJournal();
  d().mActionNo = 6;
  play({}, 40);
  EXPECT_EQ(motionOf(fallen), 2u);
  EXPECT_EQ(motionOf(odd), 2u);
  EXPECT_EQ(motionOf(even), 4u);
  EXPECT_EQ(journal("effect"), std::vector<std::string>{}) << dump();
}

}  // namespace
