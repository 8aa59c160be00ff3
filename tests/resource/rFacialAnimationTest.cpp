// Facial animation: key search and interpolation against a numpy reference,
// the writer and save against the script's bytes, and the load checks.
#include "resource/rFacialAnimation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/FcaWriter.h"
#include "tools/formats/FormatSamples.h"

namespace {

using Key = rFacialAnimation::Key;

// Track 0 has keys at frames 10, 20 and 30 with values 1, 2 and 3, so a linear blend at any frame
// between them is the frame divided by 10.
FcaWriter twoTracks() {
  FcaWriter w;
  w.frameNum = 60;
  w.words[0] = 3;
  w.words[1] = 4;
  FcaWriter::Track t;
  t.rest = 0.25f;
  for (s32 frame : {10, 20, 30}) {
    FcaWriter::Key k;
    k.frame = frame;
    k.value = f32(frame) / 10;
    t.keys.push_back(k);
  }
  w.tracks.push_back(t);
  w.tracks.push_back({});  // a track without keys
  return w;
}

TEST(FacialAnimation, MatchesTheNumpyReference) {
  rFacialAnimation anim;
  ASSERT_TRUE(loadBytes(anim, readFileBytes(GW_PY_FACIAL)));
  const std::vector<u8> ref = readFileBytes(GW_PY_FACIAL ".ref");
  // An empty reference would let the loop below run zero times and compare nothing.
  ASSERT_GT(ref.size(), 0u);
  u32 kinds[6] = {};
  // Each reference record is 20 bytes: track, frame, the key findKey should return, the start key
  // to evaluate from, and the value.
  for (u32 at = 0; at + 20 <= ref.size(); at += 20) {
    u32 track, found, k0;
    f32 frame, value;
    std::memcpy(&track, &ref[at], 4);
    std::memcpy(&frame, &ref[at + 4], 4);
    std::memcpy(&found, &ref[at + 8], 4);
    std::memcpy(&k0, &ref[at + 12], 4);
    std::memcpy(&value, &ref[at + 16], 4);
    SCOPED_TRACE(testing::Message() << "track " << track << " frame " << frame);
    EXPECT_EQ(anim.findKey(track, frame), found);
    // The span ends at the next key, or at the start key itself when that is the last one or the
    // track has no keys.
    const u32 k1 = k0 + 1 < anim.getKeyNum(track) ? k0 + 1 : k0;
    // Uses the reference's start key and not findKey's answer, so an error in the search does not
    // also show up as a wrong value.
    EXPECT_FLOAT_EQ(anim.evaluate(k0, k1, track, frame), value);
    // Interpolations 0 to 4 are the known ones; anything higher is counted together in bucket 5.
    ++kinds[std::min(anim.getKey(track, k0).mInterpolation, 5u)];
  }
  // Fails if the reference leaves out a kind, since that branch would then go untested.
  for (u32 kind = 0; kind < 6; ++kind) EXPECT_GT(kinds[kind], 0u) << "interpolation " << kind;
}

TEST(FacialAnimation, WriterAndSaveReproduceTheScriptsBytes) {
  const std::vector<u8> bytes = readFileBytes(GW_PY_FACIAL);
  for (const std::vector<u8>& image : {bytes, formatSamples::facialAnimation()}) {
    rFacialAnimation anim;
    ASSERT_TRUE(loadBytes(anim, image));
    bool ok = false;
    EXPECT_EQ(saveBytes(anim, &ok), image);
    EXPECT_TRUE(ok);
  }
  // The second half rebuilds the file through the getters alone. Equal bytes show that they expose
  // all that the writer needs to reproduce it.
  rFacialAnimation anim;
  ASSERT_TRUE(loadBytes(anim, bytes));
  FcaWriter w;
  w.frameNum = anim.getFrameNum();
  w.words[0] = anim.getWord(0);
  w.words[1] = anim.getWord(1);
  for (u32 t = 0; t < anim.getTrackNum(); ++t) {
    FcaWriter::Track track;
    track.rest = anim.getRestValue(t);
    for (u32 i = 0; i < anim.getKeyNum(t); ++i) {
      const Key k = anim.getKey(t, i);
      // These values are assigned by position, so their order has to follow the members of
      // FcaWriter::Key.
      track.keys.push_back({k.mFrame, k.mInterpolation, k.mValue, k.mTangentOut, k.mTangentIn, k.mValueOut,
                            k.mValueIn, k.mFramesOut, k.mFramesIn});
    }
    w.tracks.push_back(track);
  }
  EXPECT_EQ(w.build(), bytes);
  EXPECT_EQ(anim.getFrameNum(), 120u);
  EXPECT_EQ(anim.getWord(1), 0xABCDu);
}

TEST(FacialAnimation, FindsKeysAndInterpolatesByTheStartKey) {
  rFacialAnimation anim;
  ASSERT_TRUE(loadBytes(anim, twoTracks().build()));
  struct Case {
    f32 frame;
    u32 key;
  } const kFind[] = {{-5, 0}, {9.99f, 0}, {10, 0}, {19.5f, 0}, {20, 1}, {30, 2}, {1000, 2}};
  // The search returns the last key at or before the frame: 19.5 gives key 0 and exactly 20 gives
  // key 1. Frames before the first key give key 0, and those after the last stay on it.
  for (const Case& c : kFind) EXPECT_EQ(anim.findKey(0, c.frame), c.key) << c.frame;
  EXPECT_EQ(anim.findKey(1, 5), 0u);   // no keys
  EXPECT_EQ(anim.findKey(7, 5), 0u);   // no such track
  // Frame 15 is halfway between key 0 with value 1 and key 1 with value 2.
  EXPECT_FLOAT_EQ(anim.evaluate(0, 1, 0, 15), 1.5f);
  // Track 0 has three keys, so index 3 is the first one outside.
  EXPECT_EQ(anim.evaluate(0, 3, 0, 15), 0.0f);  // key outside the track
  EXPECT_EQ(anim.evaluate(0, 0, 1, 15), 0.0f);

  // Zeroed keys spanning frames 0 to 10. The key values 2 and 4 differ from the out and in values
  // 5 and 7, so each result shows which pair was used.
  Key k0{}, k1{};
  k0.mFrame = 0;
  k1.mFrame = 10;
  k0.mValue = 2;
  k1.mValue = 4;
  k0.mValueOut = 5;
  k1.mValueIn = 7;
  struct Interp {
    u32 kind;
    f32 frame;
    f32 expected;
  } const kInterp[] = {
      {Key::kRest, 5, 0.25f}, {Key::kStep, 5, 2}, {Key::kLinear, 5, 3},
      {Key::kBezier, 5, 3},       // control points on the line: the line
      {Key::kHermite, 0, 5},      // start value, not the key's value
      {Key::kHermite, 10, 7},     // end value
      {Key::kHermite, 5, 6},      // flat slopes: smoothstep halfway
      {5, 5, 0},                  // unknown interpolation
  };
  for (const Interp& c : kInterp) {
    k0.mInterpolation = c.kind;
    // Handles a third of the span long, with value offsets of a third of the rise, put the Bezier
    // control points at 2.67 and 3.33 on the line from 2 to 4. Halfway is therefore 3.
    k0.mFramesOut = 10.0f / 3;
    k1.mFramesIn = -10.0f / 3;
    k0.mTangentOut = 2.0f / 3;
    k1.mTangentIn = -2.0f / 3;
    // Flat slopes apply to Hermite only. The tangents are set again at the start of each pass, so
    // the zeros do not leak into the next case.
    if (c.kind == Key::kHermite) k0.mTangentOut = k1.mTangentIn = 0;
    EXPECT_NEAR(rFacialAnimation::interpolate(k0, k1, 0.25f, c.frame), c.expected, 1e-5) << c.kind << " " << c.frame;
  }
  // Two keys on one frame: the span's start, never a division by zero.
  k0.mInterpolation = Key::kLinear;
  k1.mFrame = 0;
  EXPECT_EQ(rFacialAnimation::interpolate(k0, k1, 0, 0), 2.0f);
}

TEST(FacialAnimation, RefusesBadFilesAndKeepsNoImage) {
  const std::vector<u8> good = twoTracks().build();
  auto patched = [&](u32 at, u32 value) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  // The words at 24 and 32 are track 0's key count and key offset. Its three keys end the file, so
  // a count of 4 already runs past it. The wrapping counts are ones whose byte size overflows 32
  // bits.
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } const kCases[] = {
      {"empty", {}},
      {"magic", patched(0, 0x00414347)},
      {"version", patched(4, 1)},
      {"track count past the file", patched(8, 1000)},
      {"track count wrapping", patched(8, 0x80000000u)},
      {"key count past the file", patched(24, 4)},
      {"key count wrapping", patched(24, 0xFFFFFFFFu)},
      {"keys outside", patched(32, u32(good.size()) + 4)},
      {"keys unaligned", patched(32, 50)},
      {"truncated header", std::vector<u8>(good.begin(), good.begin() + 20)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rFacialAnimation anim;
    anim.setPath("bad.fca");
    // A good image is loaded first so that the refusal has something to discard.
    ASSERT_TRUE(loadBytes(anim, good));
    ImageErrorCapture capture;
    EXPECT_FALSE(loadBytes(anim, c.bytes));
    // The earlier image is gone as well.
    EXPECT_FALSE(anim.hasImage());
    EXPECT_EQ(anim.getTrackNum(), 0u);
    // The good image answers 1 for frame 20, so 0 shows that its keys are gone.
    EXPECT_EQ(anim.findKey(0, 20), 0u);
    bool ok = true;
    EXPECT_TRUE(saveBytes(anim, &ok).empty());
    EXPECT_FALSE(ok);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("bad.fca"), std::string::npos);
  }
}

TEST(FacialAnimation, ASecondLoadReplacesTheFirst) {
  rFacialAnimation anim;
  ASSERT_TRUE(loadBytes(anim, readFileBytes(GW_PY_FACIAL)));
  const std::vector<u8> second = twoTracks().build();
  ASSERT_TRUE(loadBytes(anim, second));
  // The frame number drops from the first file's 120 to 60, and the save must give the second
  // file's bytes with nothing left over from the first.
  EXPECT_EQ(anim.getTrackNum(), 2u);
  EXPECT_EQ(anim.getFrameNum(), 60u);
  EXPECT_EQ(saveBytes(anim), second);
}

}  // namespace
