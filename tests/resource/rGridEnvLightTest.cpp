// Grid environment light: the point query against a numpy reference and the
// cases its steps single out, save round trips, and the load checks.
#include "resource/rGridEnvLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/FormatSamples.h"
#include "tools/formats/LgeWriter.h"

namespace {

// One axis-aligned volume: centre 0, half size 2, reach 1.5, 2×2×2 probes
// whose value k of probe i is 100·i + k; bounds ±4 in a 2×2×2 grid of which
// only the last cell has a run.
LgeWriter singleVolume() {
  LgeWriter w;
  const f32 center[3] = {0, 0, 0}, half[3] = {2, 2, 2}, reach[3] = {1.5f, 1.5f, 1.5f};
  const u32 n[3] = {2, 2, 2};
  w.volumes.push_back(LgeWriter::box(center, half, 0, reach, n));
  // Each value tells which probe and which place it came from: i = 194 is value 5 of probe 7 and
  // holds 705.
  for (size_t i = 0; i < w.volumes[0].probes.size(); ++i) w.volumes[0].probes[i] = f32(100 * (i / 27) + i % 27);
  for (u32 a = 0; a < 3; ++a) {
    w.min[a] = -4;
    w.max[a] = 4;
    w.grid[a] = 2;
  }
  // The list is one run, volume 0 and then the end mark -1. A cell holds the index where its run
  // starts, or -1 for none. Cells are 8 / 2 = 4 wide, so the last one covers 0 to 4 on each axis.
  w.list = {0, -1};
  w.cells = {-1, -1, -1, -1, -1, -1, -1, 0};
  return w;
}

// The 36 values a single probe answers unweighted.
void probeLight(const LgeWriter::Volume& v, u32 probe, f32 scale, f32* out) {
  std::memset(out, 0, 36 * sizeof(f32));
  // The 27 values are stored in threes and answered as three blocks of 12: k = 5 goes to 2 · 12 +
  // 1 = 25. Only 9 places of each block are filled, so the other 3 rely on the memset.
  for (u32 k = 0; k < 27; ++k) out[(k % 3) * 12 + k / 3] = scale * v.probes[probe * 27 + k];
}

TEST(GridEnvLight, MatchesTheNumpyReference) {
  rGridEnvLight light;
  ASSERT_TRUE(loadBytes(light, readFileBytes(GW_PY_GRIDLIGHT)));
  // The suffix is joined by literal concatenation, so GW_PY_GRIDLIGHT has to be a string literal.
  const std::vector<u8> ref = readFileBytes(GW_PY_GRIDLIGHT ".ref");
  // A record is the point (12 bytes), the answered flag (4) and 36 floats (144). The loop
  // condition leaves out an incomplete record at the end.
  constexpr u32 kRecord = 16 + 144;
  ASSERT_GT(ref.size(), 0u);
  u32 answered = 0, lit = 0;
  for (u32 at = 0; at + kRecord <= ref.size(); at += kRecord) {
    f32 p[3], expected[36];
    u32 ok;
    std::memcpy(p, &ref[at], 12);
    std::memcpy(&ok, &ref[at + 12], 4);
    std::memcpy(expected, &ref[at + 16], sizeof expected);
    f32 out[36];
    std::fill(out, out + 36, -7.0f);
    ASSERT_EQ(light.getLight(out, p), ok != 0) << p[0] << " " << p[1] << " " << p[2];
    if (!ok) continue;
    ++answered;
    bool nonZero = false;
    for (u32 i = 0; i < 36; ++i) {
      EXPECT_NEAR(out[i], expected[i], 1e-5) << "value " << i << " at " << p[0] << " " << p[1] << " " << p[2];
      nonZero = nonZero || expected[i] != 0;
    }
    lit += nonZero;
  }
  // The seeded scene covers both kinds of answer.
  EXPECT_GT(answered, 100u);
  EXPECT_GT(lit, 50u);
}

TEST(GridEnvLight, AnswersTheCasesItsStepsSingleOut) {
  const LgeWriter w = singleVolume();
  rGridEnvLight light;
  ASSERT_TRUE(loadBytes(light, w.build()));
  const f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
  f32 core[36], half[36], zeros[36] = {};
  probeLight(w.volumes[0], 7, 1.0f, core);   // probe (1, 1, 1), the core point's
  probeLight(w.volumes[0], 7, 0.5f, half);
  // The point at x = 2.5 is 1.25 half sizes from the centre, half way between 1 and the reach of
  // 1.5, hence the weight 0.5. At 4 the ratio is 2, beyond the reach, yet the cell has a run, so
  // the answer is true with zeros; a cell without a run answers false.
  struct Case {
    const char* what;
    f32 p[3];
    bool answered;
    const f32* expected;
  } const kCases[] = {
      {"core point: weight 1, the probe unchanged", {0.0f, 0.0f, 0.0f}, true, core},
      {"total weight 0.5 is not scaled up", {2.5f, 0.0f, 0.0f}, true, half},
      {"bounds max takes the last cell; no volume reaches it", {4.0f, 4.0f, 4.0f}, true, zeros},
      {"past bounds max", {4.0f, 4.0001f, 4.0f}, false, nullptr},
      {"below bounds min", {-4.5f, 0.0f, 0.0f}, false, nullptr},
      {"empty cell", {-3.0f, -3.0f, -3.0f}, false, nullptr},
      {"not a number", {kNaN, 1.0f, 1.0f}, false, nullptr},
      {"infinite", {std::numeric_limits<f32>::infinity(), 1.0f, 1.0f}, false, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    f32 out[36];
    std::fill(out, out + 36, -7.0f);
    ASSERT_EQ(light.getLight(out, c.p), c.answered);
    // A refused query must leave the output untouched, so the -7 fill is expected back. The
    // condition also keeps the null expected pointer of those cases from being read.
    for (u32 i = 0; i < 36; ++i) EXPECT_FLOAT_EQ(out[i], c.answered ? c.expected[i] : -7.0f) << i;
  }
}

TEST(GridEnvLight, SavesWhatItLoadedByteForByte) {
  for (const std::vector<u8>& bytes :
       {readFileBytes(GW_PY_GRIDLIGHT), singleVolume().build(), formatSamples::gridLight()}) {
    rGridEnvLight light;
    ASSERT_TRUE(loadBytes(light, bytes));
    bool ok = false;
    EXPECT_EQ(saveBytes(light, &ok), bytes);
    EXPECT_TRUE(ok);
  }
  rGridEnvLight empty;
  // Starts as true so that the failed save has to set it to false; the loop above starts from
  // false for the opposite reason.
  bool ok = true;
  EXPECT_TRUE(saveBytes(empty, &ok).empty());
  EXPECT_FALSE(ok);
}

TEST(GridEnvLight, RefusesFilesItsQueryCouldNotFollow) {
  const LgeWriter base = singleVolume();
  const std::vector<u8> good = base.build();
  // Changes four bytes in a fresh copy of the good file. There is no bounds check, so at + 4 must
  // not exceed the file size.
  auto patched = [&](u32 at, u32 value) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[at], &value, 4);
    return bytes;
  };
  auto f32Bits = [](f32 v) {
    u32 u;
    std::memcpy(&u, &v, 4);
    return u;
  };
  // Takes the writer by value, so base stays unchanged for the other cases. The change is a plain
  // function pointer, which only lambdas without captures convert to.
  auto withWriter = [](LgeWriter w, void (*change)(LgeWriter&)) {
    change(w);
    return w.build();
  };
  // The list and grid offsets are read from the header, so the patches below follow wherever the
  // writer put those blocks.
  u32 listAt, gridAt;
  std::memcpy(&listAt, &good[56], 4);
  std::memcpy(&gridAt, &good[60], 4);
  const u32 volume = 64;
  // Most cases change one field of a good file. The smallest positive float is above a min of 0,
  // but divided by the grid size 2 it rounds to 0, so the bounds are ordered and still give no
  // cell width. In the run without its end, the last cell starts at entry 1 of {-1, 0} and meets
  // no -1 after it.
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } const kCases[] = {
      {"magic", patched(0, 0x4C544746)},
      {"version", patched(4, 5)},
      {"volume count past the file", patched(8, 1000)},
      {"list count past the file", patched(12, 100000)},
      {"grid size zero", patched(16, 0)},
      {"cell product overflow", [&] {
         std::vector<u8> b = patched(16, 0x10000);
         std::memcpy(&b[20], &b[16], 4);
         std::memcpy(&b[24], &b[16], 4);
         return b;
       }()},
      {"bounds max not above min", patched(40, f32Bits(-4.0f))},
      {"bounds not finite", patched(28, f32Bits(-std::numeric_limits<f32>::infinity()))},
      {"bounds range too small for the grid size", [&] {
         std::vector<u8> b = patched(28, f32Bits(0.0f));
         const u32 smallest = 1;  // the smallest positive float
         std::memcpy(&b[40], &smallest, 4);
         return b;
       }()},
      {"volume records outside", patched(52, u32(good.size()) - 8)},
      {"volume records unaligned", patched(52, 66)},
      {"list outside", patched(56, u32(good.size()))},
      {"grid outside", patched(60, u32(good.size()) - 4)},
      {"reach of exactly 1", patched(volume + 64, f32Bits(1.0f))},
      {"reach not a number", patched(volume + 68, 0x7FC00000u)},
      {"probe block outside", patched(volume + 80, u32(good.size()) - 100)},
      {"no probes along an axis", patched(volume + 84, 0)},
      {"probe counts past the file", patched(volume + 88, 0x00100000u)},
      {"list entry not a volume", patched(listAt, 1)},
      {"grid entry past the list", patched(gridAt + 7 * 4, 2)},
      {"run without its end", withWriter(base, [](LgeWriter& w) { w.list = {-1, 0}; w.cells.back() = 1; })},
      {"truncated", std::vector<u8>(good.begin(), good.begin() + 40)},
      {"empty", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rGridEnvLight light;
    light.setPath("bad.lge");
    ImageErrorCapture capture;
    EXPECT_FALSE(loadBytes(light, c.bytes));
    EXPECT_EQ(light.getVolumeNum(), 0u);
    // Lies in the last cell, the only one with a run in the good file, so data left over from a
    // refused load could answer here.
    const f32 p[3] = {3, 3, 3};
    f32 out[36];
    EXPECT_FALSE(light.getLight(out, p));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("bad.lge"), std::string::npos);
  }
}

TEST(GridEnvLight, ASecondLoadReplacesTheFirst) {
  rGridEnvLight light;
  ASSERT_TRUE(loadBytes(light, readFileBytes(GW_PY_GRIDLIGHT)));
  ASSERT_TRUE(loadBytes(light, singleVolume().build()));
  EXPECT_EQ(light.getVolumeNum(), 1u);
  // Inside the volume, whose half size is 2, but in a cell without a run: the grid decides, not
  // the volume's extent.
  const f32 p[3] = {-1, -1, -1};
  f32 out[36];
  EXPECT_FALSE(light.getLight(out, p));  // the new grid's first cell is empty
}

}  // namespace
