// Key tracks: the frame lookup of looping and clamped tracks, the three
// interpolation kinds, each key kind's pick of its range, the build's check
// of a track and the track layout against hand-written bytes.
#include <gtest/gtest.h>

#include <vector>

#include "effect/system/sEffect.h"
#include "tools/effect/EffectKit.h"

namespace {

using effectkit::TrackHead;
using effectkit::TrackKey;

// These go in the second field of TrackHead and come back as mInterp; numbers beyond them, such as
// 3 and 7 in the tests below, stand for a kind the evaluators don't know.
constexpr u8 kLinear = 0, kHermite = 1, kCubic = 2;

// A track of F32 keys with spread 0: (frame, value) pairs.
std::vector<u8> floats(const TrackHead& head, std::vector<std::pair<u32, f32>> keys) {
  // Keys go in as given, neither sorted nor checked, so the tests below can also build tracks with
  // falling or repeated frames.
  std::vector<TrackKey> k;
  for (auto [frame, value] : keys) k.push_back({frame, effectkit::keyF32(value, 0)});
  return effectkit::buildKeyTrack(head, k);
}

TEST(KeyTrack, TheLayoutIsTheHeaderThenTheKeys) {
  const std::vector<u8> track =
      effectkit::buildKeyTrack({1, 2, 5, 1}, {{7, effectkit::keyF32(1.0f, 0.5f)}, {9, effectkit::keyF32(-2.0f, 0)}});
  // Two-byte and four-byte fields are little-endian, so 1.0f (0x3F800000) ends in 80 3F. The
  // header takes 8 bytes and an F32 key 12: frame, centre, spread.
  const std::vector<u8> expected = {
      0x02, 0x00, 0x01, 0x02, 0x00, 0x05, 0x01, 0x00,  // 2 keys, loop, cubic, time base 5, spawn only
      0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F,  // frame 7: 1.0, 0.5
      0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00,  // frame 9: -2.0, 0
  };
  EXPECT_EQ(track, expected);
  // The byte comparison covers the writer alone; reading the header back shows that sEffect finds
  // the same fields at the same places.
  const sEffect::KeyTrackHeader h = sEffect::KeyTrackHeader::read(track.data());
  EXPECT_EQ(h.mKeyNum, 2);
  EXPECT_EQ(h.mLoop, 1);
  EXPECT_EQ(h.mInterp, 2);
  EXPECT_EQ(h.mTimeBase, 5);
  EXPECT_EQ(h.mSpawnOnly, 1);
}

TEST(KeyTrack, FindKeyWrapsLoopsAndClampsTheRest) {
  // The loop length is the last frame less the first, here 60. Frame 5 becomes 65, which is (65 -
  // 20) / 50 = 0.9 into segment 1; frame 70 is frame 10 again, so the last key is never the
  // answer.
  const std::vector<u8> loopA = floats({1}, {{10, 0}, {20, 0}, {70, 0}});
  // With a length of 20 and a first key at 60, one wrap is not enough: frame 0 has to climb three
  // lengths to 60, and frame 100 has to drop two.
  const std::vector<u8> loopB = floats({1}, {{60, 0}, {70, 0}, {80, 0}});
  const std::vector<u8> clamped = floats({0}, {{0, 0}, {10, 0}, {20, 0}});
  // First and last key are the same here, so the loop length is 0 and wrapping has nothing to
  // divide by. Any frame has to answer key 0 with fraction 0.
  const std::vector<u8> one = floats({1, kCubic}, {{30, 0}});
  // The index names the key that starts the segment, and the fraction is how far the frame lies
  // toward the next key.
  struct Case {
    const std::vector<u8>* track;
    u32 frame, index;
    f32 fraction;
  } cases[] = {
      {&loopA, 10, 0, 0},    {&loopA, 70, 0, 0},    {&loopA, 5, 1, 0.9f}, {&loopA, 75, 0, 0.5f},
      {&loopA, 20, 1, 0},    {&loopB, 0, 0, 0},     {&loopB, 20, 0, 0},   {&loopB, 40, 0, 0},
      {&loopB, 100, 0, 0},   {&loopB, 75, 1, 0.5f}, {&clamped, 0, 0, 0},  {&clamped, 25, 2, 0},
      {&clamped, 15, 1, 0.5f}, {&one, 0, 0, 0},     {&one, 99, 0, 0},
  };
  for (const Case& c : cases) {
    // None of the header's fields tells the size of a key, so the caller has to pass the stride of
    // the kind it stored.
    const sEffect::KeyPos at = sEffect::findKey(c.track->data(), sEffect::KeyF32::kStride, c.frame);
    EXPECT_EQ(at.index, c.index) << "frame " << c.frame;
    EXPECT_FLOAT_EQ(at.fraction, c.fraction) << "frame " << c.frame;
  }
}

TEST(KeyTrack, FloatTracksInterpolateByTheirKind) {
  // The last key marks the end of the loop and its value 30 is not used: key 0's value takes its
  // place. Frame 2 wraps to 42, 0.9 of the way from 15 to 45, which gives 10 + 0.9 x (0 - 10) = 1.
  const std::vector<u8> loop = floats({1, kLinear}, {{5, 0}, {15, 10}, {45, 30}});
  // The expected values fit end slopes equal to this segment's rise and the next one's. At u = 0.5
  // that is 5 + 0.125 x 10 + 0.125 x 10 = 7.5.
  const std::vector<u8> hermite = floats({0, kHermite}, {{0, 0}, {10, 10}, {20, 0}});
  // The cubic through t^3 at t = 0..3.
  const std::vector<u8> cubic = floats({0, kCubic}, {{0, 0}, {10, 1}, {20, 8}, {30, 27}});
  // Key 2 closes the loop onto key 0, so the key before key 0 is key 1. The cubic runs through 10,
  // 0, 10, 20, and its middle is (-10 + 9 x 0 + 9 x 10 - 20) / 16 = 3.75.
  const std::vector<u8> loopCubic = floats({1, kCubic}, {{0, 0}, {10, 10}, {20, 20}});
  // An unknown kind spoils only the blend: between keys the result is 0, while a frame exactly on
  // a key still gives that key's value.
  const std::vector<u8> unknown = floats({0, 3}, {{0, 4}, {10, 8}});
  const std::vector<u8> spread = effectkit::buildKeyTrack({}, {{0, effectkit::keyF32(10, 4)}});
  // r is the random factor that picks from a key's range; it has no effect on keys of spread 0.
  struct Case {
    const char* what;
    const std::vector<u8>* track;
    u32 frame;
    f32 r, value;
  } cases[] = {
      {"before the first key, from key 1 toward key 0", &loop, 2, 0, 1.0f},
      {"past the last key", &loop, 50, 0, 5.0f},
      {"on the first key", &loop, 5, 0, 0},
      {"on the last key: key 0", &loop, 45, 0, 0},
      {"Hermite", &hermite, 5, 0, 7.5f},
      {"Hermite without a third key is linear", &hermite, 15, 0, 5.0f},
      {"cubic, first segment", &cubic, 5, 0, 0.125f},
      {"cubic, middle segment at t = u + 1", &cubic, 15, 0, 3.375f},
      {"cubic, last segment at t = u + 2", &cubic, 25, 0, 15.625f},
      {"looping cubic of three keys: keys 1, 0, 1, 2", &loopCubic, 5, 0, 3.75f},
      {"unknown kind between keys", &unknown, 5, 0, 0},
      {"unknown kind on a key", &unknown, 10, 0, 8},
      {"a key's range: centre + spread (2r - 1)", &spread, 0, 0.75f, 12.0f},
      {"the low end of the range", &spread, 7, 0, 6.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(sEffect::evalKeyFloat(c.track->data(), c.frame, c.r), c.value, 1e-4f) << c.what;
}

std::vector<u8> pairs(const TrackHead& head, std::vector<std::tuple<u32, u16, u16>> keys) {
  std::vector<TrackKey> k;
  for (auto [frame, a, b] : keys) k.push_back({frame, effectkit::keyPair16(a, b)});
  return effectkit::buildKeyTrack(head, k);
}

TEST(KeyTrack, IntegerKindsPickByTheWordAndCutTowardZero) {
  // For the unsigned kind the second number is a range above the first: 7 + 14 mod 4 = 9. The
  // signed kind takes it as a spread to both sides, so a spread of s gives 2s + 1 possible values.
  const std::vector<u8> u7 = pairs({}, {{0, 7, 3}});
  const std::vector<u8> u3 = pairs({}, {{0, 3, 2}});
  // The cast keeps the bit pattern, which evalKeyS16 reads back as -4.
  const std::vector<u8> s4 = pairs({}, {{0, u16(-4), 3}});
  const std::vector<u8> s0 = pairs({}, {{0, 0, 2}});
  // A Hermite from 10 to 0 with 20 after it dips to -1.84 at u = 0.8.
  const std::vector<u8> dip = pairs({0, kHermite}, {{0, 10, 0}, {10, 0, 0}, {20, 20, 0}});
  // The dip to -1.84 separates the two kinds: the unsigned result stops at 0, the signed one is
  // cut to -1.
  struct U16Case {
    const std::vector<u8>* track;
    u32 frame, word;
    u16 value;
  } u16Cases[] = {
      {&u7, 0, 0x0001000E, 9},  // only the low 16 bits: 14 mod 4
      {&u3, 0, 0x10000, 3},     {&u3, 0, 4, 4}, {&u3, 0, 5, 5},
      {&dip, 8, 0, 0},          {&dip, 0, 0, 10},
  };
  for (const U16Case& c : u16Cases)
    EXPECT_EQ(sEffect::evalKeyU16(c.track->data(), c.frame, c.word), c.value) << "word " << c.word;
  // Word 0x10000 separates them as well: its low half is 0, which would pick -2 here, while the
  // whole word picks -1.
  struct S16Case {
    const std::vector<u8>* track;
    u32 frame, word;
    s32 value;
  } s16Cases[] = {
      {&s4, 0, 20, -1},  // 20 mod 7 = 6: -4 + 6 - 3
      {&s0, 0, 0, -2},   {&s0, 0, 9, 2}, {&s0, 0, 0x10000, -1},  // the whole word: 65536 mod 5 = 1
      {&dip, 8, 0, -1},
  };
  for (const S16Case& c : s16Cases)
    EXPECT_EQ(sEffect::evalKeyS16(c.track->data(), c.frame, c.word), c.value) << "word " << c.word;
}

TEST(KeyTrack, VectorKindsTakeOneRandomPerAxis) {
  const f32 centre[3] = {1, 2, 3}, spread[3] = {1, 2, 4};
  const f32 zero[3] = {0, 0, 0};
  const std::vector<u8> vf = effectkit::buildKeyTrack(
      {0, kLinear}, {{0, effectkit::keyVec3F32(centre, spread)}, {10, effectkit::keyVec3F32(zero, zero)}});
  // Factors 1, 0.5 and 0 give the top, the centre and the bottom of the axis ranges: 1 + 1, 2 + 0
  // and 3 - 4.
  const ZeVector3 a = sEffect::evalKeyVec3F(vf.data(), 0, 1.0f, 0.5f, 0.0f);
  EXPECT_FLOAT_EQ(a.x, 2);
  EXPECT_FLOAT_EQ(a.y, 2);
  EXPECT_FLOAT_EQ(a.z, -1);
  // Key 1 is zero with no spread, so halfway the result is half of what key 0 picked with the same
  // factors.
  const ZeVector3 half = sEffect::evalKeyVec3F(vf.data(), 5, 1.0f, 0.5f, 0.0f);
  EXPECT_FLOAT_EQ(half.x, 1);
  EXPECT_FLOAT_EQ(half.z, -0.5f);

  // A spread of 0 leaves one possible value, so x stays 100 whatever the word.
  const s16 sc[3] = {100, -5, 0}, ss[3] = {0, 5, 1};
  const std::vector<u8> vs = effectkit::buildKeyTrack({}, {{0, effectkit::keyVec3S16(sc, ss)}});
  const ZeVector3 b = sEffect::evalKeyVec3S16(vs.data(), 0, {12345, 13, 1});
  EXPECT_FLOAT_EQ(b.x, 100) << "spread 0: the centre";
  EXPECT_FLOAT_EQ(b.y, -8) << "13 mod 11 = 2: -5 + 2 - 5";
  EXPECT_FLOAT_EQ(b.z, 0) << "1 mod 3 = 1: 0 + 1 - 1";
  const ZeVector3 alias = sEffect::evalVectorKey(vs.data(), 0, {12345, 13, 1});
  EXPECT_EQ(alias.y, b.y);

  // Both keys hold the same centre, so either key or any blend of them would give 1, 2, 3; zeros
  // can come only from the unknown kind.
  const std::vector<u8> unknown = effectkit::buildKeyTrack(
      {0, 3}, {{0, effectkit::keyVec3F32(centre, zero)}, {10, effectkit::keyVec3F32(centre, zero)}});
  const ZeVector3 none = sEffect::evalKeyVec3F(unknown.data(), 4, 0, 0, 0);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
  EXPECT_EQ(none.z, 0);
}

TEST(KeyTrack, ColourTracksBlendThePairAndSaturate) {
  // A factor of 0.25 takes a quarter of the way to the second colour: red 191.25 is cut to 0xBF,
  // green 63.75 to 0x3F, and the equal alphas stay 0x80.
  const std::vector<u8> one = effectkit::buildKeyTrack({}, {{0, effectkit::keyColour(0x80FF0000u, 0x8000FF00u)}});
  EXPECT_EQ(sEffect::evalKeyColor(one.data(), 3, 0.25f), 0x80BF3F00u);
  // Red 0, 255, 255, 0 on one cubic overshoots to 287 between keys 1 and 2.
  const u32 reds[4] = {0xFF000000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF000000u};
  std::vector<TrackKey> keys;
  // Both colours of a pair are equal, so the random factor cannot move the result.
  for (u32 k = 0; k < 4; ++k) keys.push_back({10 * k, effectkit::keyColour(reds[k], reds[k])});
  const std::vector<u8> cubic = effectkit::buildKeyTrack({0, kCubic}, keys);
  EXPECT_EQ(sEffect::evalKeyColor(cubic.data(), 15, 0), 0xFFFF0000u);
  keys.resize(2);
  const std::vector<u8> unknown = effectkit::buildKeyTrack({0, 7}, keys);
  EXPECT_EQ(sEffect::evalKeyColor(unknown.data(), 5, 0), 0u);

  // Input order is red, green, blue, alpha, while the packed word has alpha on top. 300 saturates
  // to 0xFF, -5 to 0, and fractions are cut.
  const f32 channels[4] = {300, -5, 127.9f, 64.2f};
  EXPECT_EQ(sEffect::packColor(channels), 0x40FF007Fu);
}

TEST(KeyTrack, TheBuildCheckRefusesTracksOutsideTheBlockAndFlattensBrokenOnes) {
  const std::vector<u8> good = floats({0, kHermite}, {{0, 1}, {10, 2}});
  const std::vector<u8> falling = floats({0}, {{10, 1}, {5, 2}});
  const std::vector<u8> sameFrame = floats({1}, {{10, 1}, {10, 2}});
  // A clamped cubic needs four keys. A looping one manages with three, because it finds its
  // neighbours by going round the loop.
  const std::vector<u8> cubic3 = floats({0, kCubic}, {{0, 1}, {10, 2}, {20, 3}});
  const std::vector<u8> loopCubic3 = floats({1, kCubic}, {{0, 1}, {10, 2}, {20, 3}});
  const std::vector<u8> loopCubic2 = floats({1, kCubic}, {{0, 1}, {10, 2}});
  // The last argument sets the key count the header claims, apart from the one key really stored.
  const std::vector<u8> noKeys = effectkit::buildKeyTrack({}, {{0, effectkit::keyF32(1, 0)}}, 0);
  const std::vector<u8> tooMany = effectkit::buildKeyTrack({}, {{0, effectkit::keyF32(1, 0)}}, 3);
  // The good track is 8 + 2 x 12 = 32 bytes. Cutting 1 still leaves key 0 whole, so the track can
  // be held constant; cutting 13 leaves 19, one short of the 20 that the header and key 0 need.
  struct Case {
    const char* what;
    const std::vector<u8>* track;
    u32 offset, cut;  // where the track starts, bytes of it missing from the block
    sEffect::KeyTrackCheck check;
  } cases[] = {
      {"a good track", &good, 0, 0, sEffect::kTrackGood},
      {"a looping cubic of three keys", &loopCubic3, 0, 0, sEffect::kTrackGood},
      {"frames falling", &falling, 0, 0, sEffect::kTrackConstant},
      {"a loop of no length", &sameFrame, 0, 0, sEffect::kTrackConstant},
      {"a clamped cubic of three keys", &cubic3, 0, 0, sEffect::kTrackConstant},
      {"a looping cubic of two keys", &loopCubic2, 0, 0, sEffect::kTrackConstant},
      {"no keys", &noKeys, 0, 0, sEffect::kTrackConstant},
      {"more keys than the block holds", &tooMany, 0, 0, sEffect::kTrackConstant},
      {"the last key cut off", &good, 0, 1, sEffect::kTrackConstant},
      {"key 0 cut off", &good, 0, 13, sEffect::kTrackOutside},
      {"an offset past the block", &good, 100, 0, sEffect::kTrackOutside},
  };
  for (const Case& c : cases) {
    // The cut is made on a copy, because several cases share one track.
    std::vector<u8> block(*c.track);
    block.resize(block.size() - c.cut);
    EXPECT_EQ(sEffect::validateKeyTrack(block.data(), u32(block.size()), c.offset, sEffect::KeyF32::kStride), c.check)
        << c.what;
  }
}

TEST(KeyTrack, ABrokenTrackFlattensToItsFirstKey) {
  const std::vector<u8> falling = floats({1, kHermite}, {{10, 3}, {5, 2}, {1, 9}});
  // The caller provides the output, with room for the header and exactly one key.
  std::vector<u8> flat(sEffect::kKeyTrackHeader + sEffect::KeyF32::kStride);
  sEffect::flattenKeyTrack(falling.data(), sEffect::KeyF32::kStride, flat.data());
  // The source loops with a Hermite and falling frames; the flattened track has to pass the very
  // check that such a source fails.
  EXPECT_EQ(sEffect::validateKeyTrack(flat.data(), u32(flat.size()), 0, sEffect::KeyF32::kStride),
            sEffect::kTrackGood);
  // The frames lie before, on and after key 0's frame 10.
  for (u32 frame : {0u, 3u, 10u, 99u}) EXPECT_EQ(sEffect::evalKeyFloat(flat.data(), frame, 0), 3.0f);
}

TEST(KeyTrack, TheDirectoryNamesEachSlotsTrack) {
  const std::vector<u8> life = floats({}, {{0, 1}});
  const std::vector<u8> table = effectkit::buildKeyTable(12, {{10, life}});
  EXPECT_EQ(sEffect::getKeyTrack(nullptr, 10), nullptr);
  EXPECT_EQ(sEffect::getKeyTrack(table.data(), 9), nullptr) << "offset 0: no track";
  const u8* track = sEffect::getKeyTrack(table.data(), 10);
  // Twelve 4-byte offsets put the first track at byte 48. This is an ASSERT because the next line
  // reads through the pointer.
  ASSERT_EQ(track, table.data() + 48);
  EXPECT_EQ(sEffect::evalKeyFloat(track, 0, 0), 1.0f);
}

}  // namespace
