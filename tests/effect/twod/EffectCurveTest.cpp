// Effect curves: the segment search, the float, colour, two-component and
// integer evaluators over one table of keys, and the block forms' header
// fields (one block against the independent script's bytes).
#include <gtest/gtest.h>

#include <vector>

#include "effect/twod/EffectCurve.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectkit::FloatKey;

// Keys at frames 0, 8, 16, bases 2, 10, 6, ranges 0.
const std::vector<FloatKey> kKeys = {{0, 2, 0}, {8, 10, 0}, {16, 6, 0}};

// Drops the block's 4-byte header word, since the evaluators take bare keys and get the count,
// kind and loop flag as arguments. The block must hold at least those 4 bytes.
std::vector<u8> keyBytes(const std::vector<u8>& block) {
  return std::vector<u8>(block.begin() + 4, block.end());
}

TEST(EffectCurve, FloatCurvesFollowTheirKindAndLoop) {
  // Worked values: at frame 4 the weight is 4/8, so 2 + (10 - 2) x 0.5 = 6. Looping, frame 20
  // wraps by the last key's 16 to 4 and gives the same 6. At frame 12 a looping curve heads from
  // 10 back to key 0's 2, hence 6, while the plain curve heads to the last key's 6 and gives 8.
  const std::vector<u8> keys = keyBytes(effectkit::buildFloatCurve(kKeys, 0, false));
  // The 7.5 of the Hermite case fits end tangents equal to the step out of each key, 8 and -4: the
  // midpoint 6 plus (8 + 4) / 8. The last segment has no following key to take a step from, so
  // without a loop it falls back to linear.
  struct Case {
    const char* mWhat;
    u32 mKind;
    bool mLoop;
    u32 mInput;
    f32 mValue;
  } cases[] = {
      {"linear inside segment 0", 0, false, 4, 6},
      {"linear inside segment 1", 0, false, 12, 8},
      {"linear past the last key", 0, false, 20, 6},
      {"linear on a key", 0, false, 8, 10},
      {"looping: wraps to 4", 0, true, 20, 6},
      {"looping: the last key closes the loop, key 0 stands in", 0, true, 12, 6},
      {"looping: on the last frame, key 0", 0, true, 16, 2},
      {"Hermite", 1, false, 4, 7.5f},
      {"Hermite on the last segment without loop: linear", 1, false, 12, 8},
      {"cubic with fewer than four keys: linear", 2, false, 4, 6},
      {"kind 6", 6, false, 4, 0},
      {"kind 6 on a key", 6, false, 8, 0},
  };
  // All ranges in kKeys are 0, so the random weight 0.5 passed here has no effect on the values.
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(EffectCurve::evalFloat(keys.data(), 3, c.mLoop, c.mKind, c.mInput, 0.5f), c.mValue)
        << c.mWhat;
  const std::vector<u8> spread = keyBytes(effectkit::buildFloatCurve({{5, 2, 4}}, 0, false));
  EXPECT_FLOAT_EQ(EffectCurve::evalFloat(spread.data(), 1, false, 0, 900, 0.25f), 3.0f)
      << "one key: base + range x r at any input";
  // The pointer is valid and only the count is 0, so the count alone decides the result.
  EXPECT_EQ(EffectCurve::evalFloat(spread.data(), 0, false, 0, 5, 0.25f), 0.0f) << "no keys";
}

TEST(EffectCurve, CubicCurvesTakeTheirFourKeyWindow) {
  // Keys at frames 0, 10, 20, 30 with values 0, 1, 4, 9 (u squared on the
  // window 0-3), and 0, 255, 255, 0.
  const std::vector<u8> squares =
      keyBytes(effectkit::buildFloatCurve({{0, 0, 0}, {10, 1, 0}, {20, 4, 0}, {30, 9, 0}}, 2, false));
  // Through 0, 255, 255, 0 the cubic is 255 x u x (3 - u) / 2, which peaks at u = 1.5 with
  // 286.875. Float curves return that overshoot as it is; the colour evaluator has to clamp it.
  const std::vector<u8> hump =
      keyBytes(effectkit::buildFloatCurve({{0, 0, 0}, {10, 255, 0}, {20, 255, 0}, {30, 0, 0}}, 2, false));
  struct Case {
    const char* mWhat;
    const std::vector<u8>* mKeys;
    bool mLoop;
    u32 mInput;
    f32 mValue;
  } cases[] = {
      {"first segment: t", &squares, false, 5, 0.25f},
      {"middle segment: t + 1", &squares, false, 15, 2.25f},
      {"last segment: t + 2", &squares, false, 25, 6.25f},
      {"overshoot above the keys", &hump, false, 15, 286.875f},
      // Looping, segment 0: keys 2, 0, 1, 2 (values 4, 0, 1, 4) at 1.5.
      {"looping, first segment wraps back", &squares, true, 5, 0.0625f},
      // Looping, segment 2 (n - 2): keys 1, 2, 0, 1 (values 1, 4, 0, 1) at 1.5.
      {"looping, last segment wraps forward", &squares, true, 25, 2.125f},
  };
  // At u = 1.5 the window's four values weigh -1/16, 9/16, 9/16 and -1/16. The wrapped window 4,
  // 0, 1, 4 thus gives (-4 + 0 + 9 - 4) / 16 = 0.0625, and 1, 4, 0, 1 gives 34 / 16 = 2.125.
  for (const Case& c : cases)
    EXPECT_NEAR(EffectCurve::evalFloat(c.mKeys->data(), 4, c.mLoop, 2, c.mInput, 0), c.mValue, 1e-4f)
        << c.mWhat;
}

TEST(EffectCurve, TheSegmentSearchAnswersSegmentsAndSingleKeys) {
  const std::vector<u8> keys = keyBytes(effectkit::buildFloatCurve(kKeys, 0, false));
  // The looping inputs wrap by 16: 32 lands on frame 0 and answers the first key, 38 lands on
  // frame 6 and answers segment 0 with weight 6/8. Without a loop, frame 10 lies 2 of 8 frames
  // into segment 1, hence 0.25.
  struct Case {
    u32 mN, mInput;
    bool mLoop;
    u32 mResult, mIndex;
    f32 mWeight;
  } cases[] = {
      {1, 4, false, EffectCurve::kFirstKey, 0, 0},       {3, 0, false, EffectCurve::kFirstKey, 0, 0},
      {3, 16, false, EffectCurve::kLastKey, 2, 0},       {3, 8, false, EffectCurve::kExactKey, 1, 0},
      {3, 10, false, EffectCurve::kInSegment, 1, 0.25f}, {3, 32, true, EffectCurve::kFirstKey, 0, 0},
      {3, 38, true, EffectCurve::kInSegment, 0, 0.75f},
  };
  for (const auto& c : cases) {
    // Start values no case expects, so a search that returns without writing its outputs fails the
    // checks below.
    u32 index = 99;
    f32 weight = -1;
    // The 12 is the stride in bytes of a float key. The search reads only frames, so the caller
    // has to pass the stride of its own key layout.
    EXPECT_EQ(EffectCurve::findSegment(c.mN, c.mInput, keys.data(), 12, c.mLoop, &index, &weight), c.mResult)
        << c.mInput;
    EXPECT_EQ(index, c.mIndex) << c.mInput;
    EXPECT_FLOAT_EQ(weight, c.mWeight) << c.mInput;
  }
  // A looping curve whose frames do not advance has no cycle to wrap into.
  const std::vector<u8> flat = keyBytes(effectkit::buildFloatCurve({{4, 1, 0}, {4, 2, 0}}, 0, true));
  u32 index = 9;
  f32 weight = 9;
  EXPECT_EQ(EffectCurve::findSegment(2, 100, flat.data(), 12, true, &index, &weight), EffectCurve::kFirstKey);
  EXPECT_EQ(index, 0u);
}

TEST(EffectCurve, ColourCurvesClampEachChannelAndKeepTheByteOrder) {
  // Four keys; channel 0 runs 0, 255, 255, 0 (a cubic overshoot up), channel
  // 1 the opposite (down), channel 2 blends A 0 toward B 200 by r, channel 3
  // stays 7.
  const std::vector<u8> keys = keyBytes(effectkit::buildColourCurve({{0, {0, 255, 0, 7}, {0, 255, 200, 7}},
                                                                     {10, {255, 0, 0, 7}, {255, 0, 200, 7}},
                                                                     {20, {255, 0, 0, 7}, {255, 0, 200, 7}},
                                                                     {30, {0, 255, 0, 7}, {0, 255, 200, 7}}},
                                                                    2, false));
  u8 out[4];
  // Channel 1 runs 255, 0, 0, 255 and reaches -31.875 here. Without the clamp neither that nor
  // 286.875 would fit a byte.
  EffectCurve::evalVector(keys.data(), 4, false, 2, 15, 0.5f, out);  // segment 1, u = 1.5: 286.875
  EXPECT_EQ(out[0], 255u);
  EXPECT_EQ(out[1], 0u) << "a negative overshoot";
  EffectCurve::evalVector(keys.data(), 4, false, 0, 5, 0.5f, out);
  EXPECT_EQ(out[0], 127u) << "127.5 truncated";
  EXPECT_EQ(out[1], 127u);
  EXPECT_EQ(out[2], 100u) << "A to B by r";
  EXPECT_EQ(out[3], 7u);
  EffectCurve::evalVector(keys.data(), 4, false, 5, 5, 0.0f, out);
  EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0) << "kind 5: every byte 0";
}

TEST(EffectCurve, TwoComponentCurvesTakeTheirWeightsInOrder) {
  const std::vector<u8> keys =
      keyBytes(effectkit::buildFloat2Curve({{0, 1, 4, 10, 8}, {10, 3, 4, 20, 8}}, 0, false));
  // One weight for each component. Swapped weights would give 4 and 17 instead of 3 and 19, so the
  // order shows in the results.
  const f32 weights[2] = {0.25f, 0.5f};
  f32 out[2];
  EffectCurve::evalFloat2(keys.data(), 2, false, 0, 5, weights, out);
  EXPECT_FLOAT_EQ(out[0], 3.0f);   // 2 + 4 x 0.25
  EXPECT_FLOAT_EQ(out[1], 19.0f);  // 15 + 8 x 0.5
}

TEST(EffectCurve, IntegerCurvesDrawTheirWordAndTruncate) {
  const std::vector<u8> keys = keyBytes(effectkit::buildIntCurve({{0, 10, 4}, {10, 20, 0}}, 0, false));
  // Here the input comes before the key count, the other way round from evalFloat. The range is
  // inclusive: range 4 draws from five values, hence the mod 5.
  EXPECT_EQ(EffectCurve::evalInt(keys.data(), 0, 2, false, 0, 7), 12u) << "10 + 7 mod 5";
  // Each key draws from the same word before the blend: key 0 gives 12, and key 1 with range 0
  // stays 20 because 7 mod 1 is 0.
  EXPECT_EQ(EffectCurve::evalInt(keys.data(), 3, 2, false, 0, 7), 14u) << "12 x 0.7 + 20 x 0.3 = 14.4";
  EXPECT_EQ(EffectCurve::evalInt(keys.data(), 3, 2, false, 6, 7), 0u) << "kind 6";
}

TEST(EffectCurve, BlockFormsUnpackTheirHeader) {
  const std::vector<u8> block = effectkit::buildFloatCurve(kKeys, 1, false);
  EXPECT_EQ(block, effecttest::layoutCase("case.crv")) << "the independent script writes the same block";
  // Written by hand: 3 keys, kind 1 (bits 27-29), then the keys 4 bytes on.
  const std::vector<u8> header = {3, 0, 0, 0x08};
  // Compares the first four bytes only. Kind 1 at bit 27 is 0x08 in the top byte, which the
  // little-endian word stores last.
  EXPECT_TRUE(std::equal(header.begin(), header.end(), block.begin()));
  EXPECT_FLOAT_EQ(EffectCurve::evalFloatBlock(block.data(), 4, 0), 7.5f);
  const std::vector<u8> looping = effectkit::buildFloatCurve(kKeys, 0, true);
  EXPECT_EQ(looping[3], 0x40) << "loop: bit 30";
  EXPECT_FLOAT_EQ(EffectCurve::evalFloatBlock(looping.data(), 12, 0), 6.0f);
  // Every field gets a value other than zero, so fields that overlapped in the word would spoil
  // each other's reading.
  const EffectCurve::Header h{effectkit::curveHeader(200, 5, true, 3, true)};
  EXPECT_EQ(h.getKeyNum(), 200u);
  EXPECT_EQ(h.getKind(), 5u);
  EXPECT_TRUE(h.isLoop());
  EXPECT_EQ(h.getSource(), 3u);
  EXPECT_TRUE(h.isOnce());
  EXPECT_EQ(EffectCurve::blockSize(h.mWord, EffectCurve::kFloat2KeySize), 4u + 200 * 20);
  const std::vector<u8> ints = effectkit::buildIntCurve({{0, 10, 4}}, 0, false);
  EXPECT_EQ(EffectCurve::evalIntBlock(ints.data(), 50, 7), 12u);
}

}  // namespace
