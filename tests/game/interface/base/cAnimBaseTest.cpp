// Keyframe tracks: the modes of each kind, looping, step keys, the colour and
// rectangle conversions, key recording and the list operations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/interface/base/cAnimBase.h"

namespace {

constexpr u32 kHold = cAnimBase::kModeHold, kRamp = cAnimBase::kModeRamp, kStep = cAnimBase::kModeStep,
              kLinear = cAnimBase::kModeLinear, kRampToo = cAnimBase::kModeRampToo, kCubic = cAnimBase::kModeCubic;

std::vector<u32> framesOf(const cAnimBase& track) {
  std::vector<u32> out;
  for (u32 i = 0; i < track.getKeyNum(); ++i) out.push_back(track.getKey(i)->mFrame);
  return out;
}

// Keys 0 -> 0 and 10 -> 100 in x, then each kind's mode table at frame 5.
TEST(AnimTrack, ModesOfEachKindFollowTheTable) {
  struct Case {
    u32 mMode;
    f32 mVector3;  // x at frame 5
    u32 mColourAlpha;
    s32 mRectLeft;
  } cases[] = {
      {kHold, 0, 0, 0},    {kRamp, 5, 0, 0},         {kStep, 0, 0, 0},  {kLinear, 50, 127, 50},
      {kRampToo, 5, 0, 0}, {kCubic, 50.0f, 127, 0}, {9, 0, 0, 0},
  };
  for (const Case& k : cases) {
    cAnimVector3 v;
    v.mLoop = false;
    v.setKey({0, 0, 0}, 0, k.mMode);
    v.setKey({100, 0, 0}, 10, k.mMode);
    EXPECT_FLOAT_EQ(v.evaluate(5.0f).x, k.mVector3) << k.mMode;
    cAnimColor c;
    c.mLoop = false;
    c.setKey(0x00FFFFFF, 0, k.mMode);
    c.setKey(0xFFFFFFFF, 10, k.mMode);
    EXPECT_EQ(c.evaluate(5.0f) >> 24, k.mColourAlpha) << k.mMode;
    cAnimRect r;
    r.mLoop = false;
    r.setKey({0, 0, 0, 0}, 0, k.mMode);
    r.setKey({100, 0, 0, 0}, 10, k.mMode);
    EXPECT_EQ(r.evaluate(5.0f).left, k.mRectLeft) << k.mMode;
  }
}

TEST(AnimTrack, WorkedValues) {
  cAnimVector3 linear;  // loops by default
  EXPECT_TRUE(linear.mLoop);
  linear.setKey({0, 0, 0}, 2, kLinear);
  linear.setKey({8, 0, 0}, 6, kLinear);
  EXPECT_FLOAT_EQ(linear.evaluate(3.0f).x, 2.0f);

  // The first key stands in for the key before it.
  cAnimVector3 cubic;
  cubic.setKey({0, 0, 0}, 0, kCubic);
  cubic.setKey({10, 0, 0}, 10, kCubic);
  cubic.setKey({0, 0, 0}, 20, kCubic);
  EXPECT_FLOAT_EQ(cubic.evaluate(5.0f).x, 5.625f);

  // Looping from the last key: the next key is the first, t = -0.125.
  cAnimVector3 wrap;
  wrap.setKey({20, 0, 0}, 0, kLinear);
  wrap.setKey({60, 0, 0}, 4, kLinear);
  EXPECT_FLOAT_EQ(wrap.evaluate(4.5f).x, 65.0f);

  // Without looping: the last key holds; with it, frames wrap modulo 11.
  cAnimVector3 clamp;
  clamp.mLoop = false;
  clamp.setKey({0, 0, 0}, 0, kLinear);
  clamp.setKey({100, 0, 0}, 10, kLinear);
  EXPECT_FLOAT_EQ(clamp.evaluate(5.0f).x, 50.0f);
  EXPECT_FLOAT_EQ(clamp.evaluate(12.0f).x, 100.0f);
  clamp.mLoop = true;
  EXPECT_FLOAT_EQ(clamp.evaluate(16.0f).x, clamp.evaluate(5.0f).x);

  cAnimVector3 ramp;
  ramp.setKey({1, 1, 1}, 4, kRamp);
  EXPECT_EQ(ramp.evaluate(6.5f), ZeVector3(3.5f, 3.5f, 3.5f));

  // Colour channels truncate: alpha 0 -> 255 halfway is 127; rectangles too.
  cAnimColor colour;
  colour.setKey(0x00000000, 0, kLinear);
  colour.setKey(0xFF000000, 2, kLinear);
  EXPECT_EQ(colour.evaluate(1.0f), 0x7F000000u);
  cAnimRect rect;
  rect.setKey({0, 0, 0, 0}, 0, kLinear);
  rect.setKey({5, 0, 0, 0}, 2, kLinear);
  EXPECT_EQ(rect.evaluate(1.0f).left, 2);
}

TEST(AnimTrack, StepKeyAppliesOnlyOnItsFrameAndNoKeysNeverWrite) {
  cAnimVector3 track;
  track.mLoop = false;
  track.mVal = {7, 7, 7};
  track.update(3.0f);
  EXPECT_EQ(track.mVal, ZeVector3(7, 7, 7));  // no keys: the value stays
  track.setKey({1, 2, 3}, 8, kStep);
  track.update(7.0f);  // before the first key
  EXPECT_EQ(track.mVal, ZeVector3(7, 7, 7));
  track.update(8.5f);
  EXPECT_EQ(track.mVal, ZeVector3(7, 7, 7));
  track.update(8.0f);
  EXPECT_EQ(track.mVal, ZeVector3(1, 2, 3));
  track.mVal = {0, 0, 0};
  track.update(9.0f);
  EXPECT_EQ(track.mVal, ZeVector3(0, 0, 0));
}

// Two keys at one frame (a file can hold them) and NaN frames give a key's
// value or the current one, never a division by zero or an undefined cast.
TEST(AnimTrack, EqualFramesAndNaNFramesStayDefined) {
  cAnimRect rect;
  rect.setKey({3, 0, 0, 0}, 5, kLinear);
  rect.setKey({9, 0, 0, 0}, 7, kLinear);
  rect.getKey(1)->mFrame = 5;  // as a document may give them
  EXPECT_EQ(rect.evaluate(5.0f).left, 9);
  cAnimColor colour;
  colour.mLoop = false;
  colour.setKey(0x10203040, 0, kLinear);
  colour.setKey(0x50607080, 4, kLinear);
  // Frame 0's key blends at t = NaN: each channel converts as the
  // processor's conversion does, to the lowest integer, whose low byte is 0.
  EXPECT_EQ(colour.evaluate(std::nanf("")), 0u);
  cAnimVector3 cubic;
  cubic.setKey({1, 1, 1}, 3, kCubic);
  cubic.setKey({2, 2, 2}, 3, kCubic);  // replaces: one key
  EXPECT_EQ(cubic.getKeyNum(), 1u);
  EXPECT_EQ(cubic.evaluate(3.0f), ZeVector3(2, 2, 2));
}

TEST(AnimTrackKeys, RecordingKeepsOrderAndReplacesAtAFrame) {
  cAnimVector3 track;
  track.setKey({5, 0, 0}, 5, kHold);
  track.setKey({1, 0, 0}, 1, kCubic);
  track.setKey({3, 0, 0}, 3, kLinear);
  EXPECT_EQ(framesOf(track), (std::vector<u32>{1, 3, 5}));
  cAnimVector3::Key* again = track.setKey({9, 9, 9}, 3, kRamp);
  EXPECT_EQ(track.getKeyNum(), 3u);
  EXPECT_EQ(again, track.getKeyOf(1));
  EXPECT_EQ(again->mValue, ZeVector3(9, 9, 9));
  EXPECT_EQ(again->mMode, kRamp);
  // A new key copies the mode of the key before it; none at a taken frame.
  cAnimBase::KeyBase* made = track.createKeyAt(4);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mMode, kRamp);
  EXPECT_EQ(track.createKeyAt(4), nullptr);
  EXPECT_EQ(track.createKeyAt(0)->mMode, kLinear);  // nothing before: the default
  EXPECT_EQ(framesOf(track), (std::vector<u32>{0, 1, 3, 4, 5}));
}

TEST(AnimTrackKeys, ListOperationsAndTheirBounds) {
  cAnimColor track;
  track.setLinearKey(0xFF000000, 2);
  track.setLinearKey(0xFF00FF00, 4);
  EXPECT_EQ(track.prevKey(track.getKey(0)), nullptr);
  EXPECT_EQ(track.prevKey(track.getKey(1)), track.getKey(0));
  EXPECT_EQ(track.nextKey(track.getKey(1)), track.getKey(0));  // looping, two keys
  track.mLoop = false;
  EXPECT_EQ(track.nextKey(track.getKey(1)), nullptr);
  EXPECT_EQ(track.findKeyAt(1, false), nullptr);
  EXPECT_EQ(track.findKeyAt(3, false), track.getKey(0));
  // Out of range and foreign keys: null, nothing.
  EXPECT_EQ(track.getKey(2), nullptr);
  cAnimColor::Key foreign;
  track.eraseKey(&foreign);
  track.eraseKey(nullptr);
  EXPECT_EQ(track.getKeyNum(), 2u);
  // A key of another kind is refused.
  auto* other = new cAnimRect::Key;
  EXPECT_FALSE(track.insertKey(3, other));
  track.setKeyAt(other, 0);
  EXPECT_EQ(track.getKey(0)->mFrame, 2u);
  delete other;
  // Insert replaces at a taken frame; erase removes one key.
  auto* key = new cAnimColor::Key;
  EXPECT_TRUE(track.insertKey(4, key));
  EXPECT_EQ(track.getKey(1), key);
  track.eraseKey(key);
  EXPECT_EQ(framesOf(track), (std::vector<u32>{2}));
  // The largest frame 0xFFFFFFFF: a looping search finds nothing.
  track.setLinearKey(0xFFFFFFFF, 0xFFFFFFFFu);
  track.mLoop = true;
  EXPECT_EQ(track.findKeyAt(3, true), nullptr);
  EXPECT_EQ(track.wrapFrame(7.5f), 7.5f);
}

TEST(AnimTrackKeys, ResizeLeavesHolesThatTheTrackSkipsUntilTidied) {
  cAnimVector3 track;
  track.mVal = {4, 4, 4};
  track.resizeKeys(3);
  track.setKeyAt(new cAnimVector3::Key, 2);
  EXPECT_EQ(track.evaluate(0.0f), ZeVector3(4, 4, 4));
  track.setLinearKey({1, 1, 1}, 6);  // tidies first
  EXPECT_EQ(track.getKeyNum(), 2u);
  EXPECT_EQ(framesOf(track), (std::vector<u32>{0, 6}));
}

TEST(AnimTrackKeys, SortCopyAndDuplicateFrames) {
  cAnimRect track;
  track.resizeKeys(4);
  const u32 frames[4] = {4, 1, 1, 2};
  for (u32 i = 0; i < 4; ++i) {
    auto* key = new cAnimRect::Key;
    key->mFrame = frames[i];
    key->mValue.left = s32(i);
    track.setKeyAt(key, i);
  }
  track.sortKeys();
  EXPECT_EQ(framesOf(track), (std::vector<u32>{1, 1, 2, 4}));
  EXPECT_EQ(track.getKeyOf(0)->mValue.left, 1);  // stable
  track.fixDuplicateFrames();
  EXPECT_EQ(framesOf(track), (std::vector<u32>{1, 2, 3, 4}));
  cAnimRect copy;
  copy.setLinearKey({9, 9, 9, 9}, 30);
  track.mLoop = false;
  track.copyTo(&copy);
  EXPECT_FALSE(copy.mLoop);
  EXPECT_EQ(framesOf(copy), framesOf(track));
  EXPECT_EQ(copy.getKeyOf(3)->mValue.left, 0);
}

}  // namespace
