// Shape weights: the weight lookup against a numpy reference and by its
// edge cases, writer and save against the script's bytes, and the refusals.
#include "render/resource/rShapeWeight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "core/memory/ZeAllocator.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ShapeWeightWriter.h"

namespace {

using shapeWeightWriter::Key;

// Refuses the n-th request of the "Resource" heap (counting from 0) while it
// stands in the slot; the others pass through.
class ShwFailingHeap final : public ZeAllocator {
public:
  explicit ShwFailingHeap(u32 failAt)
      : ZeAllocator("ShwFailing", 0), mpPrevious(getSlot(kSlotResource)), mFailAt(failAt) {
    setSlot(kSlotResource, this);
  }
  ~ShwFailingHeap() override { setSlot(kSlotResource, mpPrevious); }
  void* alloc(u32 size, u32 alignment) override {
    return mCount++ == mFailAt ? nullptr : mpPrevious->alloc(size, alignment);
  }
  void free(void* p) override { mpPrevious->free(p); }
  u32 getSize(void* p) override { return mpPrevious->getSize(p); }
  ZeAllocator* mpPrevious;
  u32 mFailAt;
  u32 mCount = 0;
};

Key shwKey(s32 frame, u32 interpolation, f32 value) {
  Key k;
  k.frame = frame;
  k.interpolation = interpolation;
  k.value = value;
  return k;
}

// Ids 10 to 13: id 10 a track of keys at 10 (step 1.0), 20 (linear 2.0), 30
// (4.0); id 11 none; id 12 an empty track; id 13 the first track again.
shapeWeightWriter::Weights shwSmallWeights() {
  shapeWeightWriter::Weights w;
  w.frameNum = 50;
  w.firstId = 10;
  w.lastId = 13;
  w.ids = {0, -1, 1, 0};
  shapeWeightWriter::Track keyed;
  keyed.rest = 0.5f;
  keyed.keys = {shwKey(10, 1, 1.0f), shwKey(20, 2, 2.0f), shwKey(30, 2, 4.0f)};
  shapeWeightWriter::Track empty;
  empty.rest = 0.75f;
  w.tracks = {keyed, empty};
  return w;
}

void shwExpectEmpty(const rShapeWeight& shw) {
  EXPECT_FALSE(shw.isLoaded());
  EXPECT_EQ(shw.mWeightNum, 0u);
  EXPECT_EQ(shw.mFrameNum, 0u);
  EXPECT_EQ(shw.getWeight(10, 20), 0.0f);
  EXPECT_EQ(shw.getTrack(0), nullptr);
}

TEST(ShapeWeight, MatchesTheNumpyReference) {
  rShapeWeight shw;
  ASSERT_TRUE(loadBytes(shw, readFileBytes(GW_PY_SHAPE_WEIGHT)));
  const std::vector<u8> ref = readFileBytes(GW_PY_SHAPE_WEIGHT ".ref");
  ASSERT_GT(ref.size(), 1000u);
  u32 kinds[6] = {};
  for (u32 at = 0; at + 12 <= ref.size(); at += 12) {
    u32 id;
    f32 frame, weight;
    std::memcpy(&id, &ref[at], 4);
    std::memcpy(&frame, &ref[at + 4], 4);
    std::memcpy(&weight, &ref[at + 8], 4);
    EXPECT_FLOAT_EQ(shw.getWeight(id, frame), weight) << "id " << id << " frame " << frame;
    const rShapeWeight::Track* track = shw.getTrack(shw.getTrackOfId(id));
    if (!track) continue;
    u32 i = 0;
    while (i < track->mKeyNum && f32(track->mpKeys[i].mFrame) <= frame) ++i;
    if (i > 0 && i < track->mKeyNum) ++kinds[std::min(track->mpKeys[i - 1].mInterpolation, 5u)];
  }
  for (u32 kind = 0; kind < 6; ++kind) EXPECT_GT(kinds[kind], 0u) << "interpolation " << kind;
}

TEST(ShapeWeight, WeightsAtTheEdgesOfIdsAndKeys) {
  rShapeWeight shw;
  ASSERT_TRUE(loadBytes(shw, shapeWeightWriter::build(shwSmallWeights())));
  EXPECT_EQ(shw.mWeightNum, 2u);
  EXPECT_EQ(shw.mFrameNum, 50u);
  struct Case {
    u32 id;
    f32 frame, weight;
    const char* what;
  } const kCases[] = {
      {9, 20, 0, "id below the first"},
      {14, 20, 0, "id above the last"},
      {0xFFFFFFFFu, 20, 0, "id far above"},
      {11, 20, 0, "id without a track"},
      {12, 20, 0.75f, "empty track: its rest value"},
      {10, 9.5f, 0.5f, "before the first key: the rest value"},
      {10, 10, 1.0f, "on the first key: it is k0 (step)"},
      {10, 19.99f, 1.0f, "step holds up to the next key"},
      {10, 20, 2.0f, "on a middle key: it is k0 (linear from 2)"},
      {10, 25, 3.0f, "halfway along the linear span"},
      {13, 25, 3.0f, "a second id of the same track"},
      {10, 30, 4.0f, "on the last key: its value"},
      {10, 1e6f, 4.0f, "after the last key: its value"},
      {10, std::numeric_limits<f32>::quiet_NaN(), 4.0f, "NaN frame: no key is greater"},
  };
  for (const Case& c : kCases) EXPECT_EQ(shw.getWeight(c.id, c.frame), c.weight) << c.what;
}

// One span from frame 0 to 10, value 2 to 4, checked against values worked
// out by hand: the Bézier frame found by bisection, Hermite slopes scaled by
// the span.
TEST(ShapeWeight, InterpolationKindsOfTheStartKey) {
  struct Case {
    u32 kind;
    f32 framesOut, framesIn, tangentOut, tangentIn;
    f32 frame, weight;
    const char* what;
  } const kCases[] = {
      {0, 0, 0, 0, 0, 5, 0.25f, "rest value"},
      {1, 0, 0, 0, 0, 5, 2.0f, "step"},
      {2, 0, 0, 0, 0, 5, 3.0f, "linear"},
      // Frame control points 0, 0, 0, 10: frame 1.25 lies at u = 0.5, where
      // the flat value curve is halfway (a parameter of e = 0.125 gives 2.086).
      {3, 0, -10, 0, 0, 1.25f, 3.0f, "Bézier solved for the frame"},
      {3, 10.0f / 3, -10.0f / 3, 2.0f / 3, -2.0f / 3, 7.5f, 3.5f, "Bézier along the line"},
      {4, 0, 0, 0, 0, 0, 5.0f, "Hermite start value, not the key's value"},
      // Flat slopes at e = 0.75: 0.15625 x 5 + 0.84375 x 7.
      {4, 0, 0, 0, 0, 7.5f, 6.6875f, "Hermite towards the end value, not the key's"},
      {4, 0, 0, 0, 0, 10, 4.0f, "on the last key: its value"},
      // Slope 0.4 per frame over 10 frames: m0 = 4; at e = 0.25 the basis
      // gives 0.84375 x 5 + 0.140625 x 4 + 0.15625 x 7 (5.369 unscaled).
      {4, 0, 0, 0.4f, 0, 2.5f, 5.875f, "Hermite slopes times the span"},
      {5, 0, 0, 0, 0, 5, 0.0f, "unknown interpolation"},
  };
  for (const Case& c : kCases) {
    shapeWeightWriter::Weights w;
    w.lastId = 0;
    w.ids = {0};
    shapeWeightWriter::Track track;
    track.rest = 0.25f;
    Key k0 = shwKey(0, c.kind, 2.0f), k1 = shwKey(10, 2, 4.0f);
    k0.valueOut = 5.0f;
    k1.valueIn = 7.0f;
    k0.framesOut = c.framesOut;
    k1.framesIn = c.framesIn;
    k0.tangentOut = c.tangentOut;
    k1.tangentIn = c.tangentIn;
    track.keys = {k0, k1};
    w.tracks = {track};
    rShapeWeight shw;
    ASSERT_TRUE(loadBytes(shw, shapeWeightWriter::build(w)));
    EXPECT_NEAR(shw.getWeight(0, c.frame), c.weight, 1e-5) << c.what;
  }
}

// Keys out of frame order are not refused; the search still ends at the
// first greater key, as on a file in order.
TEST(ShapeWeight, KeysOutOfOrderEndTheSearchAtTheFirstGreater) {
  shapeWeightWriter::Weights w;
  w.ids = {0};
  shapeWeightWriter::Track track;
  track.keys = {shwKey(0, 1, 1.0f), shwKey(50, 1, 2.0f), shwKey(20, 1, 3.0f), shwKey(30, 1, 4.0f)};
  w.tracks = {track};
  rShapeWeight shw;
  ASSERT_TRUE(loadBytes(shw, shapeWeightWriter::build(w)));
  EXPECT_EQ(shw.getWeight(0, 25), 1.0f);  // halving over the frames would land on the key at 20
  EXPECT_EQ(shw.getWeight(0, 60), 4.0f);
}

TEST(ShapeWeight, WriterAndSaveReproduceTheScriptsBytes) {
  const std::vector<u8> bytes = readFileBytes(GW_PY_SHAPE_WEIGHT);
  for (const std::vector<u8>& image : {bytes, shapeWeightWriter::sample()}) {
    rShapeWeight shw;
    ASSERT_TRUE(loadBytes(shw, image));
    bool ok = false;
    EXPECT_EQ(saveBytes(shw, &ok), image);
    EXPECT_TRUE(ok);
  }
  rShapeWeight shw;
  ASSERT_TRUE(loadBytes(shw, bytes));
  shapeWeightWriter::Weights w;
  w.frameNum = shw.mFrameNum;
  w.firstId = shw.getFirstId();
  w.lastId = shw.getLastId();
  for (u32 id = w.firstId; id <= w.lastId; ++id) w.ids.push_back(s32(shw.getTrackOfId(id)));
  for (u32 t = 0; t < shw.mWeightNum; ++t) {
    const rShapeWeight::Track* track = shw.getTrack(t);
    shapeWeightWriter::Track out;
    out.word = track->mWord;
    out.rest = track->mRest;
    for (u32 i = 0; i < track->mKeyNum; ++i) {
      const cWeightKey& k = track->mpKeys[i];
      out.keys.push_back({k.mFrame, k.mInterpolation, k.mValue, k.mTangentOut, k.mTangentIn, k.mValueOut, k.mValueIn,
                          k.mFramesOut, k.mFramesIn});
    }
    w.tracks.push_back(out);
  }
  EXPECT_EQ(shapeWeightWriter::build(w), bytes);
  EXPECT_EQ(shw.mWeightNum, 9u);
  EXPECT_EQ(shw.getFirstId(), 100u);
}

// The ids are saved with all 32 bits, so a saved file loads back the same.
TEST(ShapeWeight, IdsAbove16BitsSurviveASave) {
  shapeWeightWriter::Weights w = shwSmallWeights();
  w.firstId = 0x12345;
  w.lastId = 0x12348;
  rShapeWeight shw;
  ASSERT_TRUE(loadBytes(shw, shapeWeightWriter::build(w)));
  const std::vector<u8> saved = saveBytes(shw);
  EXPECT_EQ(saved, shapeWeightWriter::build(w));
  rShapeWeight again;
  ASSERT_TRUE(loadBytes(again, saved));
  EXPECT_EQ(again.getFirstId(), 0x12345u);
  EXPECT_EQ(again.getWeight(0x12345, 25), 3.0f);
}

TEST(ShapeWeight, RefusesBadFilesAndIsLeftEmpty) {
  const std::vector<u8> good = shapeWeightWriter::build(shwSmallWeights());
  auto patched = [&](u32 at, u32 value, u32 width = 4) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[at], &value, width);
    return bytes;
  };
  shapeWeightWriter::Weights whole = shwSmallWeights();
  whole.firstId = 0;
  whole.lastId = 0xFFFFFFFFu;
  const std::vector<u8> wholeRange = shapeWeightWriter::build(whole);
  // Layout of the fixture: ids at 20, track headers at 36, keys at 60.
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } const kCases[] = {
      {"empty", {}},
      {"magic", patched(0, 0x00574854)},
      {"version 1", patched(4, 1, 2)},
      {"truncated header", std::vector<u8>(good.begin(), good.begin() + 18)},
      {"last id below the first", patched(16, 9)},
      {"id table past the file", patched(16, 10 + 1000)},
      {"id table of 2^32 entries", wholeRange},
      {"track headers past the file", patched(6, 40, 2)},
      {"key count past the file", patched(40, 4)},
      {"key count wrapping", patched(40, 0x80000000u)},
      {"second track's keys past the file", patched(52, 1)},
      {"id naming a missing track", patched(20, 2)},
      {"id below -1", patched(20, 0xFFFFFFFEu)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rShapeWeight shw;
    shw.setPath("bad.shw");
    ASSERT_TRUE(loadBytes(shw, good));
    ImageErrorCapture capture;
    EXPECT_FALSE(loadBytes(shw, c.bytes));
    shwExpectEmpty(shw);
    bool ok = true;
    EXPECT_TRUE(saveBytes(shw, &ok).empty());
    EXPECT_FALSE(ok);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("bad.shw"), std::string::npos);
  }
}

// Every allocation of a load failing in turn: false, the resource empty,
// nothing leaked; past the last one the load succeeds.
TEST(ShapeWeight, FailedAllocationsLeaveTheResourceEmpty) {
  const std::vector<u8> good = shapeWeightWriter::build(shwSmallWeights());
  bool loaded = false;
  for (u32 n = 0; n < 16 && !loaded; ++n) {
    SCOPED_TRACE(n);
    rShapeWeight shw;
    ImageErrorCapture capture;
    {
      ShwFailingHeap heap(n);
      loaded = loadBytes(shw, good);
    }
    if (!loaded) {
      shwExpectEmpty(shw);
      EXPECT_EQ(capture.lines().size(), 1u);
    } else {
      EXPECT_EQ(shw.getWeight(13, 25), 3.0f);
      EXPECT_GE(n, 5u);  // the image and the four tables
    }
  }
  EXPECT_TRUE(loaded);
}

}  // namespace
