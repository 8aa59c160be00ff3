// Grid environment light held as separate blocks: the same answers and saved
// bytes as the file form, the same refusals, and each form replacing the other.
#include "resource/rGridEnvLight.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/LgeWriter.h"

namespace {

// Two overlapping turned volumes over a 3×2×2 grid, probes from a fixed rule.
LgeWriter blocksScene() {
  LgeWriter w;
  const f32 c0[3] = {-1, 0, 0.5f}, h0[3] = {2, 1.5f, 1}, r0[3] = {1.5f, 2, 1.25f};
  const f32 c1[3] = {1.5f, 0.5f, 0}, h1[3] = {1, 2, 1.5f}, r1[3] = {2, 1.5f, 1.5f};
  const u32 n0[3] = {2, 3, 2}, n1[3] = {3, 2, 2};
  w.volumes.push_back(LgeWriter::box(c0, h0, 0.3f, r0, n0));
  w.volumes.push_back(LgeWriter::box(c1, h1, -0.7f, r1, n1));
  w.volumes[1].kept[0] = 0xAB;
  // The whole division i / 27 is the probe's number, and as 41 and 27 share no factor the pattern
  // shifts from one probe to the next. For v = 1 and i = 50 the value is 0.5 + 9 · 0.5 - 1 = 4.
  for (size_t v = 0; v < 2; ++v)
    for (size_t i = 0; i < w.volumes[v].probes.size(); ++i)
      w.volumes[v].probes[i] = f32(v + 1) * 0.25f + f32(i % 41) * 0.5f - f32(i / 27);
  for (u32 a = 0; a < 3; ++a) {
    w.min[a] = -4;
    w.max[a] = 4;
  }
  w.grid[0] = 3;
  w.grid[1] = 2;
  w.grid[2] = 2;
  // Comes after the volumes, bounds and grid size are set; no other line here sets the list and
  // cells that blocksOf copies.
  w.fillGrid();
  return w;
}

// Copies everything by value, so a test can break the result and leave w as it was. The volumes
// must keep their order because list entries are volume numbers, and the list must keep its order
// because grid cells are indices into it.
rGridEnvLight::Blocks blocksOf(const LgeWriter& w) {
  rGridEnvLight::Blocks b;
  for (const LgeWriter::Volume& v : w.volumes) {
    rGridEnvLight::Blocks::VolumeBlock vb;
    std::memcpy(vb.mMatrix, v.matrix, sizeof vb.mMatrix);
    std::memcpy(vb.mReach, v.reach, sizeof vb.mReach);
    std::memcpy(vb.mKept, v.kept, sizeof vb.mKept);
    std::memcpy(vb.mN, v.n, sizeof vb.mN);
    vb.mProbes = v.probes;
    b.mVolumes.push_back(vb);
  }
  b.mList = w.list;
  b.mGrid = w.cells;
  for (u32 a = 0; a < 3; ++a) {
    b.mGridSize[a] = w.grid[a];
    b.mMin[a] = w.min[a];
    b.mMax[a] = w.max[a];
  }
  return b;
}

TEST(GridEnvLightBlocks, AnswerAndSaveAsTheFileForm) {
  const LgeWriter w = blocksScene();
  // One run of one volume takes two entries, {0, -1}. More than two means several runs or a run of
  // several volumes, so the comparison covers more than the simplest list.
  ASSERT_GT(w.list.size(), 2u);
  rGridEnvLight file, blocks;
  ASSERT_TRUE(loadBytes(file, w.build()));
  ASSERT_TRUE(blocks.setBlocks(blocksOf(w)));
  EXPECT_TRUE(blocks.isSeparate());
  EXPECT_FALSE(file.isSeparate());
  u32 lit = 0;
  for (f32 x = -4; x <= 4; x += 0.37f) {
    for (f32 y = -4; y <= 4; y += 0.53f) {
      for (f32 z = -4; z <= 4; z += 0.61f) {
        const f32 p[3] = {x, y, z};
        f32 a[36], b[36];
        // Both buffers start from the same value, so the memcmp below holds for refused points as
        // well: neither form may write there what the other does not.
        std::fill(a, a + 36, -7.0f);
        std::fill(b, b + 36, -7.0f);
        const bool answered = file.getLight(a, p);
        ASSERT_EQ(blocks.getLight(b, p), answered);
        ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << x << " " << y << " " << z;
        lit += answered && a[0] != 0;
      }
    }
  }
  EXPECT_GT(lit, 20u);
  // Saved from blocks: the independent writer's bytes.
  bool ok = false;
  EXPECT_EQ(saveBytes(blocks, &ok), w.build());
  EXPECT_TRUE(ok);
}

TEST(GridEnvLightBlocks, RefuseWhatTheFileFormRefuses) {
  using Blocks = rGridEnvLight::Blocks;
  const Blocks good = blocksOf(blocksScene());
  // The one error line must contain field. Grid sizes of 0x10000 multiply to 2^48, which is 0 in
  // 32 bits, and a cell equal to the list size is the first index past the list.
  struct Case {
    const char* what;
    std::function<void(Blocks&)> change;
    const char* field;
  } const kCases[] = {
      {"reach 1", [](Blocks& b) { b.mVolumes[1].mReach[2] = 1; }, "volume reach"},
      {"no probes along an axis", [](Blocks& b) { b.mVolumes[0].mN[1] = 0; }, "probe count"},
      {"probe block short", [](Blocks& b) { b.mVolumes[0].mProbes.pop_back(); }, "probe block"},
      {"probe counts overflowing", [](Blocks& b) { b.mVolumes[0].mN[0] = b.mVolumes[0].mN[1] = 0x80000000u; },
       "probe block"},
      {"list entry past the volumes", [](Blocks& b) { b.mList[0] = 2; }, "volume list entry"},
      {"grid cell past the list", [](Blocks& b) { b.mGrid[0] = s32(b.mList.size()); }, "grid cell"},
      {"run without an end", [](Blocks& b) { b.mList.back() = 0; }, "run without end"},
      {"grid of another size", [](Blocks& b) { b.mGridSize[2] = 3; }, "grid size"},
      {"grid sizes overflowing", [](Blocks& b) { b.mGridSize[0] = b.mGridSize[1] = b.mGridSize[2] = 0x10000u; },
       "grid size"},
      {"bounds max below min", [](Blocks& b) { b.mMax[1] = -5; }, "bounds"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Blocks b = good;
    c.change(b);
    rGridEnvLight light;
    ImageErrorCapture capture;
    EXPECT_FALSE(light.setBlocks(std::move(b)));
    EXPECT_EQ(light.getVolumeNum(), 0u);
    EXPECT_FALSE(light.isSeparate());
    // This point is inside the scene's bounds, so only the absence of loaded data can explain the
    // refusal.
    const f32 p[3] = {0, 0, 0};
    f32 out[36];
    EXPECT_FALSE(light.getLight(out, p));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(c.field), std::string::npos) << capture.lines()[0];
  }
}

TEST(GridEnvLightBlocks, EachFormReplacesTheOther) {
  const LgeWriter w = blocksScene();
  rGridEnvLight light;
  ASSERT_TRUE(loadBytes(light, w.build()));
  rGridEnvLight::Blocks one = blocksOf(w);
  one.mVolumes.pop_back();
  // With volume 1 gone, an entry of 1 would be refused as past the volumes. Entries are renamed,
  // not removed, so the cells still point at the starts of their runs: {0, 1, -1} would become {0,
  // 0, -1}.
  for (s32& e : one.mList)
    if (e == 1) e = 0;
  ASSERT_TRUE(light.setBlocks(std::move(one)));
  EXPECT_EQ(light.getVolumeNum(), 1u);
  ASSERT_TRUE(loadBytes(light, w.build()));
  EXPECT_FALSE(light.isSeparate());
  EXPECT_EQ(light.getVolumeNum(), 2u);
  bool ok = false;
  EXPECT_EQ(saveBytes(light, &ok), w.build());
  light.clear();
  EXPECT_EQ(light.getVolumeNum(), 0u);
  EXPECT_TRUE(saveBytes(light, &ok).empty());
}

}  // namespace
