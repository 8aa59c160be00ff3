// The key-framed camera: the tangent rules, the Hermite evaluation, the
// frame requests and the key limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/view/camera/uCameraAnimation.h"

namespace cameraanimtest {

using Key = uCameraAnimation::Key;
using Block = uCameraAnimation::ChannelBlock;

// A key whose eye x is v at time t.
Key keyAt(f32 t, f32 v, u32 type = uCameraAnimation::kSmooth) {
  Key k;
  k.mEye = {v, 0, 0};
  k.mTarget = {v, 0, 100};
  k.mTime = t;
  k.mType = type;
  k.mFov = 50.0f;
  return k;
}

// Value, in-tangent and out-tangent of key j of channel c.
struct Triple {
  f32 v, in, out;
};
// Reads one key straight from the channel's words: word 0 is the key count n, then come n words,
// one per key, then three words per key. With n = 3, key 1 starts at word 1 + 3 + 3 = 7. The block
// must be relocated first, and j must stay below n, as nothing here checks it.
Triple tripleOf(const Block& block, u32 c, u32 j) {
  const u32* channel = block.mpChannel[c];
  const u32 n = channel[0];
  const u32* t = channel + 1 + n + 3 * j;
  Triple r;
  // The words are typed u32 but hold floats; copying the bytes reads them without breaking the
  // aliasing rules.
  std::memcpy(&r.v, t, 4);
  std::memcpy(&r.in, t + 1, 4);
  std::memcpy(&r.out, t + 2, 4);
  return r;
}

Block built(const std::vector<Key>& keys) {
  Block block;
  uCameraAnimation::buildChannels(u32(keys.size()), keys.data(), &block);
  uCameraAnimation::relocate(&block);
  return block;
}

TEST(CameraAnimation, TangentRulesByKeyPosition) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<Triple> expected;  // per key, eye x channel
  };
  // A tangent is normally a slope times the length of its segment. In the second case the values
  // rise by 10 per unit of time, so the middle key gets 10 x 1 in and 10 x 2 out. A type 1 key
  // gives the bare slope instead, (10 - 0) / (2 - 0) = 5, which also replaces the next key's
  // in-tangent. After a type 2 key the next value 30 is stored as 10, which keeps the segment
  // flat, while that key's own out still comes from the real values, 30 - 10 = 20.
  const Case cases[] = {
      {"single key holds", {keyAt(2, 7)}, {{7, 0, 0}}},
      {"first forward, inner m x dt each side, last backward",
       {keyAt(0, 0), keyAt(1, 10), keyAt(3, 30)},
       {{0, 10, 10}, {10, 10, 20}, {30, 20, 20}}},
      {"a cut key: in 0, out the forward difference",
       {keyAt(0, 0), keyAt(1, 10), keyAt(1, 20), keyAt(2, 40)},
       {{0, 10, 10}, {10, 10, 0}, {20, 0, 20}, {40, 20, 20}}},
      {"type 1 slopes out and into the next key",
       {keyAt(0, 0, uCameraAnimation::kSlope), keyAt(2, 10), keyAt(4, 30)},
       {{0, 10, 5}, {10, 5, 15}, {30, 20, 20}}},
      {"type 2: out 0, the next key holds the value before it",
       {keyAt(0, 0), keyAt(1, 10, uCameraAnimation::kStep), keyAt(2, 30)},
       {{0, 10, 10}, {10, 15, 0}, {10, 0, 20}}},
      {"equal times give slope 0 for type 1",
       {keyAt(0, 0), keyAt(1, 10, uCameraAnimation::kSlope), keyAt(1, 20), keyAt(2, 40)},
       {{0, 10, 10}, {10, 10, 0}, {20, 0, 20}, {40, 20, 20}}},
  };
  for (const Case& c : cases) {
    const Block block = built(c.keys);
    ASSERT_EQ(block.mChannelNum, uCameraAnimation::kChannelNum) << c.name;
    EXPECT_EQ(block.mEnd, c.keys.back().mTime) << c.name;
    for (u32 j = 0; j < c.expected.size(); ++j) {
      const Triple got = tripleOf(block, 0, j);
      EXPECT_FLOAT_EQ(got.v, c.expected[j].v) << c.name << " key " << j;
      EXPECT_FLOAT_EQ(got.in, c.expected[j].in) << c.name << " key " << j;
      EXPECT_FLOAT_EQ(got.out, c.expected[j].out) << c.name << " key " << j;
    }
  }
}

TEST(CameraAnimation, EvaluatesHermiteClampsAndAnswersFalsePastTheEnd) {
  const Block block = built({keyAt(0, 0), keyAt(1, 10), keyAt(3, 30)});
  uCameraAnimation::Pose pose;
  // u = 0.5 between keys 0 and 1: 0.5 v0 + 0.125 out0 + 0.5 v1 - 0.125 in1.
  ASSERT_TRUE(uCameraAnimation::evaluate(&block, 0.5f, &pose));
  // This comes to 0 + 1.25 + 5 - 1.25 = 5: equal tangents cancel at the middle and leave the mean
  // of both values.
  EXPECT_FLOAT_EQ(pose.mEye.x, 0.5f * 0 + 0.125f * 10 + 0.5f * 10 - 0.125f * 10);
  EXPECT_FLOAT_EQ(pose.mTarget.z, 100.0f);
  EXPECT_FLOAT_EQ(pose.mFov, 50.0f);
  ASSERT_TRUE(uCameraAnimation::evaluate(&block, 3.0f, &pose)) << "the end time itself is still on the path";
  EXPECT_FALSE(uCameraAnimation::evaluate(&block, 3.5f, &pose));
  EXPECT_FLOAT_EQ(pose.mEye.x, 30.0f) << "past the end the last key holds";

  Block unrelocated;
  const Key one = keyAt(0, 1);
  uCameraAnimation::buildChannels(1, &one, &unrelocated);
  // Time 0 lies on this one-key path, so the false answer comes from the missing relocation and
  // not from the time.
  EXPECT_FALSE(uCameraAnimation::evaluate(&unrelocated, 0.0f, &pose));
}

TEST(CameraAnimation, ResetThenPlayCutsEveryFrameAfterTheFirstAndEndsFinal) {
  uCameraAnimation camera;
  camera.mCameraPos = {1, 2, 3};
  camera.Timer = 5.0f;
  camera.mbAdjust = true;
  camera.mTracking = 0.5f;
  camera.reset();
  EXPECT_EQ(camera.mCameraAim, ZeVector3(1, 2, 3));
  EXPECT_EQ(camera.Timer, 0.0f);
  EXPECT_EQ(camera.getKeyNum(), 0u);
  EXPECT_EQ(camera.getAnimation(), nullptr);
  EXPECT_EQ(camera.mRefreshFlag, 1u);
  EXPECT_EQ(camera.mInterFlag, 1u);
  EXPECT_EQ(camera.mInterSec, 0.0f);
  EXPECT_EQ(camera.mTracking, 0.0f);
  EXPECT_FALSE(camera.mbAdjust);
  EXPECT_TRUE(camera.mbInitial);

  Key first = keyAt(0, 0);
  first.mFov = 0.0f;
  first.mRoll = 90.0f;
  Key last = keyAt(1, 100);
  last.mFov = 0.0f;
  last.mRoll = 90.0f;
  ASSERT_TRUE(camera.addKey(first));
  ASSERT_TRUE(camera.addKey(last));
  // Must follow the added keys and precede the first update, since reset left no animation to
  // play.
  camera.buildOwnChannels();
  // The four updates of 0.5 play the times 0, 0.5, 1.0 and 1.5, because the first one shows time
  // 0. That is why a path of length 1 is not yet final after three updates.
  camera.update(0.5f);
  EXPECT_EQ(camera.mFovAim, 40.0f) << "fov 0 means 40";
  // Looking down +z with a roll of 90 degrees about the view line.
  EXPECT_NEAR(camera.mUpAim.x, -1.0f, 1e-5f);
  EXPECT_NEAR(camera.mUpAim.y, 0.0f, 1e-5f);
  EXPECT_FALSE(camera.mbInitial);
  EXPECT_EQ(camera.mRefreshFlag, 1u) << "the first frame keeps the reset's request";
  camera.update(0.5f);
  EXPECT_EQ(camera.mRefreshFlag, 2u);
  EXPECT_EQ(camera.mInterFlag, 2u);
  EXPECT_EQ(camera.mInterSec, 0.0f);
  EXPECT_FALSE(camera.mbFinal);
  camera.update(0.5f);  // Timer 1.0: the end itself
  EXPECT_FALSE(camera.mbFinal);
  camera.update(0.5f);  // Timer 1.5
  EXPECT_TRUE(camera.mbFinal);
  EXPECT_FLOAT_EQ(camera.mCameraAim.x, 100.0f);
}

TEST(CameraAnimation, KeyLimits) {
  uCameraAnimation camera;
  for (u32 n = 0; n < uCameraAnimation::kKeyMax; ++n) ASSERT_TRUE(camera.addKey(keyAt(f32(n), f32(n))));
  EXPECT_FALSE(camera.addKey(keyAt(99, 99))) << "a 33rd key is refused";
  EXPECT_EQ(camera.getKeyNum(), uCameraAnimation::kKeyMax);
  camera.buildOwnChannels();
  // Only the first 15 keys fit the channels: the path ends at key 14.
  EXPECT_EQ(camera.getAnimation()->mEnd, 14.0f);
  // A channel's first word is its key count. The camera took 32 keys, but the 17 after the
  // fifteenth never reach the path.
  EXPECT_EQ(camera.getAnimation()->mpChannel[7][0], uCameraAnimation::kChannelKeyMax);
}

}  // namespace cameraanimtest
