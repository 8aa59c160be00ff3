// Terrain analyzers over a scripted segment query: height bands, visibility
// levels per direction, near-corner bits, their readers, the checks that make
// a badly set analyzer unusable, and the list's look-up by name and class.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/path/cAITerrainAnalyzer.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "geometry/ZeGeomRecords.h"
#include "tools/ai/AiWriter.h"

namespace cAITerrainAnalyzerTest {

// The scripted stage: answers each segment query with result flags and a hit.
std::function<u32(const ZeSegment&, u8, ZeVector3*)> gStage;
std::vector<ZeSegment> gAsked;

u32 scriptedQuery(const ZeSegment& segment, u8 mode, u32 type, u32 filter, ZeVector3* hit) {
  gAsked.push_back(segment);
  return gStage ? gStage(segment, mode, hit) : 0;
}

class ScriptedStage : public ::testing::Test {
protected:
  ScriptedStage() {
    gAsked.clear();
    gStage = nullptr;
    cAITerrainAnalyzer::setSegmentQuery(&scriptedQuery);
  }
  ~ScriptedStage() override { cAITerrainAnalyzer::setSegmentQuery(nullptr); }
};

cAIPositionCandidate viewOf(const std::vector<u32>& words) {
  cAIPositionCandidate view;
  view.mAttributeNum = u32(words.size());
  view.mpAttribute = words.empty() ? nullptr : words.data();
  return view;
}

TEST(TerrainAnalyzer, BitsNeededAndDefaultNames) {
  const s32 bits[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {255, 8}};
  for (auto [n, expected] : bits) EXPECT_EQ(cAITerrainAnalyzer::bitsNeeded(n), expected) << n;
  EXPECT_STREQ(cAITerrainAnalyzer().mName.getText(), "cAITerrainAnalyzer");
  EXPECT_STREQ(cAITerrainHeightAnalyzer().mName.getText(), "Height");
  EXPECT_STREQ(cAITerrainVisibilityAnalyzer().mName.getText(), "Visibility");
  EXPECT_STREQ(cAITerrainHavokVisibilityAnalyzer().mName.getText(), "Visibility");
  EXPECT_STREQ(cAITerrainNearCornerAnalyzer().mName.getText(), "NearCorner");
  cAITerrainVisibilityAnalyzer v;
  EXPECT_EQ(v.mLevelStepNum, 1);
  EXPECT_EQ(v.mDirectionNum, 1);
  EXPECT_EQ(v.mCollisionType, 1u);
  EXPECT_EQ(v.mCollisionFilter, 0x3fffff00u);
  EXPECT_EQ(v.mCollisionContactFlag, 63u);
  EXPECT_EQ(cAITerrainNearCornerAnalyzer().mUseBitNum, 4);
  cAITerrainAnalyzer::Request request;
  EXPECT_FALSE(cAITerrainAnalyzer().analyze(request));
}

TEST(TerrainAnalyzer, HeightBandsClampAndComeShifted) {
  cAITerrainHeightAnalyzer height("Height", 1, 4, 1000.0f, 0.0f, 4);
  EXPECT_EQ(height.getStep(), 250);
  EXPECT_EQ(height.mUseBitNum, 2);
  const f32 ys[][2] = {{249, 0}, {250, 1}, {999, 3}, {1250, 3}, {-300, 0}, {500, 2}};
  for (auto [y, band] : ys) {
    cAITerrainAnalyzer::Request request;
    request.mPos = ZeVector3(0, y, 0);
    ASSERT_TRUE(height.analyze(request));
    EXPECT_EQ(request.mWordIndex, 1u);
    EXPECT_EQ(request.mValue, u32(band) << 4) << y;
    const std::vector<u32> words = {0xFFFFFFFF, request.mValue};
    EXPECT_EQ(height.getHeight(viewOf(words)), u32(band));
  }
  cAITerrainHeightAnalyzer flat("Flat", 0, 0, 3.0f, 0.0f, 4);  // 3 / 4: no step
  cAITerrainAnalyzer::Request request;
  EXPECT_FALSE(flat.analyze(request));
}

// Walls by direction: the ray of direction i (eighths of a turn) hits at
// wall[i] from its start, or nowhere when negative.
void wallsByDirection(const std::vector<f32>& wall, u32 flags) {
  gStage = [wall, flags](const ZeSegment& s, u8, ZeVector3* hit) -> u32 {
    const ZeVector3 d = s.b - s.a;
    f32 angle = std::atan2(d.x, d.z);
    if (angle < 0) angle += 6.2831855f;
    const u32 i = u32(angle / (6.2831855f / 8.0f)) % 8;
    if (wall[i] < 0 || wall[i] > d.length()) return 0;
    *hit = s.a + d * (wall[i] / d.length());
    return flags;
  };
}

TEST_F(ScriptedStage, VisibilityLevelsPerDirectionUnshifted) {
  cAITerrainVisibilityAnalyzer high("VisibilityHigh", 0, 16, 1100.0f, 180.0f, 4, 8, 1, 0x3bf3f300, 63);
  EXPECT_EQ(high.getLevelStep(), 275);
  EXPECT_EQ(high.getBitsPerDirection(), 2);
  EXPECT_EQ(high.mUseBitNum, 16);
  wallsByDirection({540, 560, -1, 300, 1200, 0, 1099, 275}, 0x1);
  cAITerrainAnalyzer::Request request;
  request.mPos = ZeVector3(10, 20, 30);
  ASSERT_TRUE(high.analyze(request));
  const u32 levels[8] = {1, 2, 3, 1, 3, 0, 3, 1};
  u32 expected = 0;
  for (u32 i = 0; i < 8; ++i) expected |= levels[i] << (2 * i);
  EXPECT_EQ(request.mValue, expected);
  EXPECT_EQ(request.mWordIndex, 0u);
  ASSERT_EQ(gAsked.size(), 8u);
  EXPECT_TRUE(gAsked[0].a == ZeVector3(10, 200, 30));  // raised by the offset
  // The ray of direction 0 leaves at half a step: (sin, 0, cos) of pi/8.
  EXPECT_NEAR(gAsked[0].b.x, 10 + 1100 * std::sin(0.39269908f), 1e-3);
  EXPECT_NEAR(gAsked[0].b.z, 30 + 1100 * std::cos(0.39269908f), 1e-3);
  // The reader: the word as stored (shifted to mStartBit), by direction angle.
  const std::vector<u32> words = {request.mValue << 16};
  const cAIPositionCandidate view = viewOf(words);
  const f32 eighth = 6.2831855f / 8.0f;
  for (u32 i = 0; i < 8; ++i) EXPECT_EQ(high.getLevel(view, (f32(i) + 0.25f) * eighth), levels[i]) << i;
  EXPECT_EQ(high.getLevel(view, std::nextafter(6.2831855f, 0.0f)), levels[7]);
  EXPECT_EQ(high.getLevel(view, 6.2831855f), 0u) << "2pi names no direction";
  EXPECT_EQ(high.getLevel(viewOf({}), 0.1f), 0u) << "no word to read";
  // Flags that share no bit with the contact flag see as far as the range.
  wallsByDirection({1, 1, 1, 1, 1, 1, 1, 1}, 0x40);
  ASSERT_TRUE(high.analyze(request));
  EXPECT_EQ(request.mValue, 0xFFFFu);
  // Without a physics world the physics form asks the stage the same way.
  cAITerrainHavokVisibilityAnalyzer physics("VisibilityLow", 0, 0, 1100.0f, 50.0f, 4, 8, 1, 0x3bf3f300, 63);
  wallsByDirection({540, 560, -1, 300, 1200, 0, 1099, 275}, 0x1);
  ASSERT_TRUE(physics.analyze(request));
  EXPECT_EQ(request.mValue, expected);
}

// A wall along z = 10 from x0 to x1, and optionally a point hemmed in sideways.
void wallAhead(f32 x0, f32 x1, bool hemmed) {
  gStage = [=](const ZeSegment& s, u8 mode, ZeVector3*) -> u32 {
    if (mode == 1) return hemmed ? 1u : 0u;
    if ((s.a.z - 10) * (s.b.z - 10) > 0 || s.a.z == s.b.z) return 0;
    const f32 t = (10 - s.a.z) / (s.b.z - s.a.z);
    const f32 x = s.a.x + (s.b.x - s.a.x) * t;
    return x >= x0 && x <= x1 ? 1u : 0u;
  };
}

TEST_F(ScriptedStage, NearCornersMarkWallsThatEndBeside) {
  struct Case {
    f32 x0, x1;
    bool hemmed;
    f32 slide;
    u32 bits;
  } cases[] = {
      {-100, 100, false, 4, 0},  // a straight wall
      {-100, 2, false, 4, 1},    // it ends on the +x side
      {-2, 100, false, 4, 1},    // on the -x side
      {50, 60, false, 4, 0},     // nothing ahead
      {-100, 2, true, 4, 0},     // hemmed in sideways
      {-100, 2, false, 0, 0},    // no slide: the same segment three times
  };
  for (const Case& c : cases) {
    cAITerrainNearCornerAnalyzer corner("NearCorner", 1, 8, 20.0f, 0.0f, c.slide, 0.0f, 4, 1, 0x3fffff00, 63);
    wallAhead(c.x0, c.x1, c.hemmed);
    cAITerrainAnalyzer::Request request;
    ASSERT_TRUE(corner.analyze(request));
    EXPECT_EQ(request.mValue, c.bits) << c.x0 << " " << c.x1 << " " << c.slide;
    const std::vector<u32> words = {0, request.mValue << 8};
    EXPECT_EQ(corner.isNearAnyCorner(viewOf(words)), c.bits != 0);
    EXPECT_EQ(corner.isNearCorner(viewOf(words), 0), c.bits != 0);
    EXPECT_FALSE(corner.isNearCorner(viewOf(words), 1));
    EXPECT_FALSE(corner.isNearAnyCorner(viewOf({0xFFFFFFFF}))) << "word 1 is past the count";
    EXPECT_FALSE(corner.isNearCorner(viewOf({0xFFFFFFFF}), 0));
  }
}

TEST_F(ScriptedStage, BadlySetAnalyzersAreUnusable) {
  gStage = [](const ZeSegment&, u8, ZeVector3*) -> u32 { return 1; };
  cAITerrainVisibilityAnalyzer noLevels("a", 0, 0, 1100.0f, 0, 0, 8, 1, 0x3fffff00, 63);
  cAITerrainVisibilityAnalyzer noDirections("b", 0, 0, 1100.0f, 0, 4, 0, 1, 0x3fffff00, 63);
  cAITerrainVisibilityAnalyzer noStep("c", 0, 0, 3.0f, 0, 4, 8, 1, 0x3fffff00, 63);
  cAITerrainVisibilityAnalyzer pastBit31("d", 0, 20, 1100.0f, 0, 4, 8, 1, 0x3fffff00, 63);
  cAITerrainNearCornerAnalyzer noCorners("e", 0, 0, 20.0f, 0, 4, 0, 0, 1, 0x3fffff00, 63);
  cAITerrainHeightAnalyzer noBands("f", 0, 0, 1000.0f, 0.0f, 0);
  cAITerrainAnalyzer* all[] = {&noLevels, &noDirections, &noStep, &pastBit31, &noCorners, &noBands};
  const std::vector<u32> words = {0xFFFFFFFF};
  for (cAITerrainAnalyzer* a : all) {
    cAITerrainAnalyzer::Request request;
    EXPECT_FALSE(a->isUsable()) << a->mName.getText();
    EXPECT_FALSE(a->analyze(request)) << a->mName.getText();
    EXPECT_EQ(a->readField(viewOf(words)), 0u) << a->mName.getText();
  }
  EXPECT_EQ(pastBit31.getLevel(viewOf(words), 0.1f), 0u);
  EXPECT_FALSE(noCorners.isNearAnyCorner(viewOf(words)));
  // Set right again, the analyzer works after setup.
  pastBit31.mStartBit = 16;
  pastBit31.setup();
  EXPECT_TRUE(pastBit31.isUsable());
  EXPECT_EQ(pastBit31.getLevel(viewOf(words), 0.1f), 3u);
}

TEST_F(ScriptedStage, TheWriterStoresEachFieldAtItsStartBit) {
  // Walls 300 away (level 1) in every direction; the low analyzer sees them too.
  wallsByDirection({300, 300, 300, 300, 300, 300, 300, 300}, 0x1);
  cAITerrainVisibilityAnalyzer high("VisibilityHigh", 0, 0, 1100.0f, 180.0f, 4, 8, 1, 0x3bf3f300, 63);
  cAITerrainVisibilityAnalyzer low("VisibilityLow", 0, 16, 1100.0f, 50.0f, 4, 8, 1, 0x3bf3f300, 63);
  cAITerrainHeightAnalyzer height("Height", 1, 4, 40.0f, -40.0f, 4);  // bands of 20: both points in band 2
  cAITerrainHeightAnalyzer off("Off", 1, 0, 40.0f, -40.0f, 4, false);  // disabled: writes nothing
  cAITerrainAnalyzer* analyzers[] = {&high, &low, &height, &off};
  WayDesc way = AiWriter::triangleWay();
  way.nodes[0].attributes = {0xFFFFFFFF, 0xFFFFFFFF};  // old bits in every field
  way.nodes[1].attributes.clear();
  AiWriter::analyzeWay(way, analyzers, 4);
  const std::vector<u32> first = {0x55555555, 0xFFFFFFEF}, second = {0x55555555, 0x20};
  EXPECT_EQ(way.nodes[0].attributes, first);
  EXPECT_EQ(way.nodes[1].attributes, second);
  // Read back from the file the writer makes: level 1 in every direction of both.
  rAIWayPoint points;
  std::vector<u8> bytes = AiWriter::writeWay(way);
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  ASSERT_TRUE(points.load(&stream));
  const cAIPositionCandidate view(*points.getNode(0));
  for (s32 d = 0; d < 8; ++d) {
    EXPECT_EQ(high.getLevelAt(view, d), 1u);
    EXPECT_EQ(low.getLevelAt(view, d), 1u);
  }
  EXPECT_EQ(height.getHeight(view), 2u);
}

TEST(TerrainAnalyzerList, FindsByExactNameAndClassAndOwnsItsAnalyzers) {
  cAITerrainAnalyzerList list("TerrainAnalyzerList");
  auto* height = new cAITerrainHeightAnalyzer("Shared", 0, 0, 1000.0f, 0.0f, 4);
  auto* high = new cAITerrainVisibilityAnalyzer("VisibilityHigh", 0, 0, 1100.0f, 180.0f, 4, 8, 1, 0x3bf3f300, 63);
  auto* shared = new cAITerrainVisibilityAnalyzer("Shared", 0, 16, 1100.0f, 50.0f, 4, 8, 1, 0x3bf3f300, 63);
  EXPECT_TRUE(list.addAnalyzer(height));
  EXPECT_TRUE(list.addAnalyzer(high));
  EXPECT_TRUE(list.addAnalyzer(shared));
  EXPECT_FALSE(list.addAnalyzer(nullptr));
  EXPECT_EQ(list.getAnalyzerNum(), 3u);
  EXPECT_EQ(list.getAnalyzer(3), nullptr);
  EXPECT_EQ(list.findAnalyzer("VisibilityHigh", &cAITerrainVisibilityAnalyzer::DTI), high);
  EXPECT_EQ(list.findAnalyzer("visibilityhigh", &cAITerrainVisibilityAnalyzer::DTI), nullptr);
  EXPECT_EQ(list.findAnalyzer("VisibilityHigh", &cAITerrainAnalyzer::DTI), high);
  EXPECT_EQ(list.findAnalyzer("Shared", &cAITerrainVisibilityAnalyzer::DTI), shared);  // not the height one
  EXPECT_EQ(list.findAnalyzer("Shared", &cAITerrainHeightAnalyzer::DTI), height);
  EXPECT_EQ(list.findAnalyzer("VisibilityHigh", &cAITerrainHavokVisibilityAnalyzer::DTI), nullptr);
  list.clear();
  EXPECT_EQ(list.getAnalyzerNum(), 0u);
  list.addAnalyzer(new cAITerrainHeightAnalyzer);  // deleted with the list
}

}  // namespace cAITerrainAnalyzerTest
