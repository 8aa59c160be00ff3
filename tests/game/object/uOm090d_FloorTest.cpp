// The moving floor of stage 314: a move from A to B with its grinding and
// its arrival, the parts and the attribute owner it carries, and the
// velocity rules of its actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/object/uOm090d_Floor.h"
#include "tests/game/object/setpiece/StagePartsFixture.h"

namespace {

using Floor = uOm090d_Floor;

// Runs the moving floor among prepared stage parts and checks where it stands, how fast it goes
// and which effects it plays. order() hands it four numbers and an action as a script would, and
// play() or frame() then advances the world. The floor turns its progress into a place between A
// at 0 and B at 1 and puts the loaded parts there too. Watched effects are journalled by number
// with 1 for a start and 0 for an end, so the tests can compare whole sequences.
class MovingFloor : public setpiece::StagePartsFixture {
protected:
  void SetUp() override {
    StagePartsFixture::SetUp();
    loadParts(0, {Floor::kCollisionKey});
    loadParts(1, {Floor::kCarriedKey});
    // All three effects are watched, 21 included, so that one playing out of place would show up
    // in the exact journal lists below.
    for (u32 n : {20u, 21u, 22u}) {
      effecttest::addListUnderRoot(effecttest::keyOf(1, 0, 314, n));
      watchEffect(effecttest::keyOf(1, 0, 314, n), std::to_string(n).c_str());
    }
  }
  Floor& floor() {
    Floor& f = make<Floor>(Floor::kPointA, 0.0f, "floor");
    return f;
  }
  // The script's part: the four words, then the action.
  static void order(Floor& f, s32 action, f32 progress, f32 accel, f32 velocity, f32 velocityMax) {
    // The words must be set before the action is requested, because the action copies them when it
    // starts.
    f.setParams(progress, accel, velocity, velocityMax);
    f.requestAction(action, uPawn::kNetFlagLocal);
  }
};

TEST_F(MovingFloor, AMoveSlidesItFromAToBGrindingAndThudsOnArrival) {
  Floor& f = floor();
  EXPECT_EQ(f.mHitSetGroup[0], 31u);
  EXPECT_EQ(f.mHitSetGroup[1], 32u);
  frame();
  EXPECT_TRUE(f.mPos == Floor::kPointA);
  EXPECT_TRUE(journal("effect").empty()) << "resting at A plays nothing";
  order(f, Floor::kActMove, 0.0f, 1.0f, 0.0f, 0.3f);
  // Long enough for the whole move and some rest after it, so the exact checks below also show
  // that progress stops at 1 and does not run past B.
  play({}, 200);
  EXPECT_EQ(f.mProgress, 1.0f);
  EXPECT_TRUE(f.mPos == Floor::kPointB);
  EXPECT_TRUE(partAt(Floor::kCollisionKey) == Floor::kPointB);
  EXPECT_TRUE(partAt(Floor::kCarriedKey, 1) == Floor::kPointB);
  EXPECT_EQ(f.mVelocity, 0.3f) << "held at the maximum";
  // Sparks while it slides, gone as it stands; the thud of B once.
  EXPECT_EQ(journal("effect"), (std::vector<std::string>{"effect 20 1", "effect 22 1", "effect 20 0"}));
  EXPECT_EQ(f.mMotion[0].mMotionNo, 0u);
  // The first attribute slot names this floor as its parent, which ties that collision part to the
  // floor's movement.
  EXPECT_EQ(mStage->getMoveScr(0).mpParent.get(), &f);
  EXPECT_EQ(mStage->getMoveScr(0).mMoveScrNo, s32(Floor::kCollisionKey));
  EXPECT_EQ(mStage->getMoveScr(1).mMoveScrNo, -1) << "registered once";
  // Halfway there it stands at the mean of the landings.
  EXPECT_TRUE(Floor::placeAt(0.5f) == ZeVector3(-3750, 900, -17332.5f));
}

TEST_F(MovingFloor, EachActionTakesTheWordsAndKeepsItsVelocityRule) {
  Floor& f = floor();
  frame();
  // In a second, acceleration 2 brings a resting floor to 0.16, so the second row is held at its
  // maximum of 0.1. The third row brakes from 0.05 and ends at 0, not below it.
  const struct {
    const char* mName;
    s32 mAction;
    f32 mWords[4];
    f32 mProgress, mVelocity;  // after one second
  } cases[] = {
      {"move from rest, acceleration 2", Floor::kActMove, {0.0f, 2.0f, 0.0f, 1.0f}, 0.0f, 0.16f},
      {"move, clamped at the maximum", Floor::kActMove, {0.0f, 2.0f, 0.0f, 0.1f}, 0.0f, 0.1f},
      {"stop from 0.05, acceleration 1", Floor::kActStop, {0.5f, 1.0f, 0.05f, 1.0f}, 0.5f, 0.0f},
      {"auto leaves the segment", Floor::kActAuto, {0.9f, 1.0f, 0.0f, 0.5f}, 1.4f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    // One floor serves every row; each order replaces all four words, so nothing is carried over
    // from the row before.
    order(f, c.mAction, c.mWords[0], c.mWords[1], c.mWords[2], c.mWords[3]);
    frame();
    EXPECT_EQ(f.mAccel, c.mWords[1]) << "the start copies the words";
    EXPECT_EQ(f.mVelocityMax, c.mWords[3]);
    // With the frame above this makes 30, one full second.
    play({}, 29);
    EXPECT_NEAR(f.mVelocity, c.mVelocity, 1e-4f);
    // Auto goes by the maximum and leaves the velocity at 0: 0.9 plus 0.5 for one second is 1.4,
    // with no stop at 1.
    if (c.mAction == Floor::kActAuto) {
      EXPECT_NEAR(f.mProgress, c.mProgress, 1e-3f);
      EXPECT_LT(f.mPos.z, Floor::kPointB.z) << "beyond B";
    }
  }
  play({}, 30);
  EXPECT_NEAR(f.mProgress, 1.9f, 2e-3f) << "auto goes on";
}

TEST_F(MovingFloor, StoppingMidwayEndsTheSparksInItsFirstStillStep) {
  Floor& f = floor();
  // With no acceleration and the velocity already at its maximum, the floor slides at a steady
  // speed from the start.
  order(f, Floor::kActMove, 0.5f, 0.0f, 0.3f, 0.3f);
  play({}, 3);
  EXPECT_EQ(journal("effect"), (std::vector<std::string>{"effect 20 1"}));
  // Passing its current progress keeps the floor where it is, short of B, so the sparks end
  // without the arrival effect 22.
  order(f, Floor::kActWait, f.mProgress, 0.0f, 0.0f, 0.0f);
  play({}, 2);
  EXPECT_EQ(journal("effect"), (std::vector<std::string>{"effect 20 1", "effect 20 0"})) << "no arrival between";
}

}  // namespace
