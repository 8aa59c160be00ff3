// The enemy's motion layers: request records by entry count, the onlyIfNew
// rule, the blend easing and the four blend handlers against their formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/enemy/uEnemy.h"

namespace {

using Request = uEnemy::MotionRequest;

// The number of motion entries before the first -1 decides which helper plays the request, and
// mLayerMode shows which one ran: one entry leaves 0, two leave 1 and three leave 2.
TEST(EnemyMotionRequest, EntryCountPicksTheHelper) {
  uEnemy e;
  // A null request and a request without motions are told apart by the result: 0 for null, -1 for
  // an empty one.
  EXPECT_EQ(e.playMotionRequest(nullptr, 0), 0);
  const Request none = {{-1, -1, -1, -1}, 0, 0, 0, 1, {0, 0}};
  EXPECT_EQ(e.playMotionRequest(&none, 0), -1);
  const struct {
    Request r;
    s32 mode;
  } cases[] = {
      {{{0x105, -1, -1, -1}, 0, 4, 0, 1, {0, 0}}, 0},
      {{{0x105, 0x106, -1, -1}, 1, 4, 0, 1, {0, 0}}, 1},
      {{{0x105, 0x106, 0x107, -1}, 0, 4, 0, 1, {0, 0}}, 2},
  };
  for (const auto& c : cases) {
    // 9 is a mode that no case expects, so a request that runs no helper fails even where the
    // expected mode is 0.
    e.mLayerMode = 9;
    e.playMotionRequest(&c.r, 0);
    EXPECT_EQ(e.mLayerMode, c.mode);
  }
}

TEST(EnemyMotionRequest, FourEntriesOrAnotherFamilyPlayNothingButStoreTheFrame) {
  uEnemy e;
  const Request four = {{0x101, 0x102, 0x103, 0x104}, 0, 4, 0, 1, {0, 0}};
  const Request family2 = {{0x101, -1, -1, -1}, 2, 4, 0, 1, {0, 0}};
  for (const Request* r : {&four, &family2}) {
    // One enemy serves both requests, so the mode, frame and stored frame are put back before
    // each. Otherwise the second round could pass on what the first one left.
    e.mLayerMode = 7;
    e.mMotion[0].mFrame = 12.5f;
    e.mMotFrameOld = 0;
    e.playMotionRequest(r, 0);
    EXPECT_EQ(e.mLayerMode, 7) << "no helper ran";
    EXPECT_EQ(e.mMotFrameOld, 12.5f);
  }
}

// With onlyIfNew set, asking for the motion that already plays returns false and leaves weights
// and mode as they are. The odd weights and mode 1 are there because a restart would overwrite
// them with 1, 0 and mode 0.
TEST(EnemyMotionHelpers, OnlyIfNewOnTheCurrentMotionChangesNothing) {
  uEnemy e;
  e.mMotion[0].mMotionNo = u16(uEnemy::packMotion(2, 7));
  e.mMotion[0].mBlend = 0.25f;
  e.mMotion[1].mBlend = 0.75f;
  e.mLayerMode = 1;
  EXPECT_FALSE(e.changeMotion(2, 7, 4, 0, 1, 1));
  EXPECT_FALSE(e.changeLayerMotion(2, 7, 4, 0, 1, 1));
  // 0x207 is the packed form of group 2, motion 7, so the request path meets the same rule as the
  // two direct calls above.
  const Request same = {{0x207, -1, -1, -1}, 0, 4, 0, 1, {0, 0}};
  e.playMotionRequest(&same, 1);
  EXPECT_EQ(e.mMotion[0].mBlend, 0.25f);
  EXPECT_EQ(e.mMotion[1].mBlend, 0.75f);
  EXPECT_EQ(e.mLayerMode, 1);
  // Another motion resets the weights: layer 0 alone.
  e.changeMotion(2, 8, 4, 0, 1, 1);
  EXPECT_EQ(e.mMotion[0].mBlend, 1.0f);
  EXPECT_EQ(e.mMotion[1].mBlend, 0.0f);
  EXPECT_EQ(e.mLayerMode, 0);
}

// The steps build on each other: the helper's byte goes to 1 with changeMotion, stays 1 through
// playMotionEx, toggles to 0 and ends at 2. Reordering them changes the expected values.
TEST(EnemyMotionHelpers, JointHelperTakesTheLayerFlagByte) {
  uEnemy e;
  e.mpJointEx = new cJointEx(&e);  // owned by the character
  e.mJointExOn = 1;
  e.changeMotion(1, 2, 0, 0, 1, 0);
  EXPECT_EQ(e.mpJointEx->mLayerFlagOn, 1);
  for (u32 i = 0; i < uModel::kLayerMax; ++i) EXPECT_NE(e.mMotion[i].mAttr & cJointEx::kLayerFlag, 0) << i;
  // The character's byte is changed before the Ex call so that a copy would show up as 2 in the
  // joint helper.
  e.mJointExOn = 2;
  e.playMotionEx(1, 3, 0, 0, 1, 0, 0);
  EXPECT_EQ(e.mpJointEx->mLayerFlagOn, 1) << "the Ex helper leaves the joint helper alone";
  // mJointExOn is still 2 here, so a helper byte of 0 can only come from toggling the 1, not from
  // copying the character's byte.
  const Request toggle = {{0x104, -1, -1, -1}, 2 | uEnemy::kMotReqJointExToggle, 4, 0, 1, {0, 0}};
  e.playMotionRequest(&toggle, 0);
  EXPECT_EQ(e.mpJointEx->mLayerFlagOn, 0) << "flag 0x20 toggles the helper's byte";
  e.changeLayerMotion(1, 5, 0, 0, 1, 0);
  EXPECT_EQ(e.mpJointEx->mLayerFlagOn, 2);
  EXPECT_EQ(e.mMotion[0].mAttr & cJointEx::kLayerFlag, 0) << "2 clears the flag";
}

// From 0 toward 1 the first step adds 0.1 * 1, and the second adds 0.1 * 0.9, which gives 0.19.
// The value nears its target without jumping to it.
TEST(EnemyLayerBlend, EasingClosesATenthOfTheGap) {
  uEnemy e;
  e.mBlendMixTarget = 1.0f;
  e.mBlendDirTarget = -1.0f;
  e.stepLayerBlend();
  EXPECT_FLOAT_EQ(e.mBlendMix, 0.1f);
  EXPECT_FLOAT_EQ(e.mBlendDir, -0.1f);
  e.stepLayerBlend();
  EXPECT_FLOAT_EQ(e.mBlendMix, 0.19f);
}

// The centre layer gets 1 - |d|, layer 1 takes the rest for a negative d and layer 2 for a
// positive one, so the three weights sum to 1.
TEST(EnemyLayerBlend, DirectionSplitOfModeTwo) {
  const struct {
    f32 d, w0, w1, w2;
  } cases[] = {{-0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0, 0.5f}, {0, 1, 0, 0}};
  for (const auto& c : cases) {
    uEnemy e;
    e.mLayerMode = 2;
    // Current value and target are set alike, so the easing finds no gap and the handler sees
    // exactly d.
    e.mBlendDir = e.mBlendDirTarget = c.d;
    e.stepLayerBlend();
    EXPECT_FLOAT_EQ(e.mMotion[0].mBlend, c.w0);
    EXPECT_FLOAT_EQ(e.mMotion[1].mBlend, c.w1);
    EXPECT_FLOAT_EQ(e.mMotion[2].mBlend, c.w2);
  }
}

// Layers 0 and 3 give the cycle lengths of the two rows. At row 0.5 the common length is 30 + (60
// - 30) * 0.5 = 45, and a speed of own length / 45 makes both rows finish a cycle together.
TEST(EnemyLayerBlend, SixLayersMatchCycles) {
  uEnemy e;
  e.mLayerMode = 3;
  e.mBlendRow = 0.5f;
  e.mMotion[0].mFrameMax = 30;
  e.mMotion[3].mFrameMax = 60;
  e.stepLayerBlend();
  for (u32 i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(e.mMotion[i].mSpeed, 30.0f / 45.0f);
  for (u32 i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(e.mMotion[i].mSpeed, 60.0f / 45.0f);
  // A combined length of 0 keeps the speeds.
  e.mMotion[0].mFrameMax = e.mMotion[3].mFrameMax = 0;
  // 2 is a marker no handler would produce here; it must survive because a length of 0 can't be
  // divided by.
  for (u32 i = 0; i < 6; ++i) e.mMotion[i].mSpeed = 2.0f;
  e.stepLayerBlend();
  for (u32 i = 0; i < 6; ++i) EXPECT_EQ(e.mMotion[i].mSpeed, 2.0f);
}

TEST(EnemyLayerBlend, ModeOutsideTheTableRunsNoHandler) {
  // The valid modes are 0 to 3, so these are one below the table, the first past it and one far
  // outside.
  for (s32 mode : {-1, 4, 100}) {
    uEnemy e;
    e.mLayerMode = mode;
    e.mBlendMix = e.mBlendMixTarget = 0.5f;
    for (u32 i = 0; i < 6; ++i) e.mMotion[i].mBlend = 0.3f;
    e.stepLayerBlend();
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(e.mMotion[i].mBlend, 0.3f);
  }
}

// The handlers against the formulas in double precision, on seeded targets.
TEST(EnemyLayerBlend, HandlersEqualTheFormulas) {
  const u32 seed[4] = {11, 22, 33, 44};
  ZeRandom::setState(seed);
  for (int round = 0; round < 200; ++round) {
    const f32 dirTarget = ZeRandom::nextFloat() * 2.0f - 1.0f;
    const f32 mixTarget = ZeRandom::nextFloat();
    const f32 row = ZeRandom::nextFloat();
    // Both lengths are whole frames of at least 1, which keeps the common length above 0 and the
    // speed formula in use.
    const f32 g = 1.0f + std::floor(ZeRandom::nextFloat() * 100.0f);
    const f32 f = 1.0f + std::floor(ZeRandom::nextFloat() * 100.0f);
    for (s32 mode = 1; mode <= 3; ++mode) {
      // A fresh enemy for each mode starts the easing from 0, which the 0.1 factors below rely on.
      uEnemy e;
      e.mLayerMode = mode;
      e.mBlendDirTarget = dirTarget;
      e.mBlendMixTarget = mixTarget;
      e.mBlendRow = row;
      e.mMotion[0].mFrameMax = g;
      e.mMotion[3].mFrameMax = f;
      e.stepLayerBlend();
      const double d = 0.1 * dirTarget, mix = 0.1 * mixTarget;
      // With dirTarget 0.6, d is 0.06: centre 0.94, left 0, right 0.06. A d of 0 falls on the left
      // side with weight 0.
      const double centre = 1.0 - std::fabs(d), left = d <= 0 ? std::fabs(d) : 0, right = d > 0 ? d : 0;
      if (mode == 1) {
        EXPECT_NEAR(e.mMotion[0].mBlend, 1.0 - mix, 1e-6);
        EXPECT_NEAR(e.mMotion[1].mBlend, mix, 1e-6);
      } else if (mode == 2) {
        EXPECT_NEAR(e.mMotion[0].mBlend, centre, 1e-6);
        EXPECT_NEAR(e.mMotion[1].mBlend, left, 1e-6);
        EXPECT_NEAR(e.mMotion[2].mBlend, right, 1e-6);
      } else {
        // The row value is used as set, without easing. With row 0.25 and d -0.1 the weights are
        // 0.675, 0.075, 0, 0.225, 0.025 and 0, which sum to 1.
        const double w[6] = {(1 - row) * centre, (1 - row) * left, (1 - row) * right,
                             row * centre,       row * left,       row * right};
        for (u32 i = 0; i < 6; ++i) EXPECT_NEAR(e.mMotion[i].mBlend, w[i], 1e-6);
        const double length = (double(f) - g) * row + g;
        EXPECT_NEAR(e.mMotion[0].mSpeed, g / length, 1e-5);
        EXPECT_NEAR(e.mMotion[5].mSpeed, f / length, 1e-5);
      }
    }
  }
}

}  // namespace
