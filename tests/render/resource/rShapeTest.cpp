// Shapes on the null device: the script's file (key textures, formats and
// data), save against the script's expected bytes, refusals and failures.
#include "render/resource/rShape.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ShapeWriter.h"

namespace {

// Refuses the n-th request of the "Resource" heap (counting from 0) while it
// stands in the slot.
class ShpFailingHeap final : public ZeAllocator {
public:
  // The previous heap is read in the initialiser list, before the body replaces it in the slot.
  // The destructor puts it back, so such heaps must be destroyed in the reverse order of their
  // making.
  explicit ShpFailingHeap(u32 failAt)
      : ZeAllocator("ShpFailing", 0), mpPrevious(getSlot(kSlotResource)), mFailAt(failAt) {
    setSlot(kSlotResource, this);
  }
  ~ShpFailingHeap() override { setSlot(kSlotResource, mpPrevious); }
  void* alloc(u32 size, u32 alignment) override {
    // The count also advances on a refusal, so exactly one request fails: with mFailAt 2, requests
    // 0 and 1 pass, 2 gets null and 3 passes again.
    return mCount++ == mFailAt ? nullptr : mpPrevious->alloc(size, alignment);
  }
  // The blocks belong to the previous heap, so they can still be freed there after this object is
  // gone.
  void free(void* p) override { mpPrevious->free(p); }
  u32 getSize(void* p) override { return mpPrevious->getSize(p); }
  ZeAllocator* mpPrevious;
  u32 mFailAt;
  u32 mCount = 0;
};

// Must follow the script's own formula, because its files are compared with this data. Values wrap
// at 256: byte 70 of key 1 is 50 + 210 = 260, stored as 4.
std::vector<u8> shpPattern(u32 key, u32 size) {
  std::vector<u8> bytes(size);
  for (u32 i = 0; i < size; ++i) bytes[i] = u8(key * 50 + i * 3);
  return bytes;
}

// One 4 x 4 target of part 7 and one 8-bit alpha key filling it.
shapeWriter::Shape shpOneKey() {
  shapeWriter::Shape s;
  s.targets.push_back({7, 4, 4, 0});
  shapeWriter::Key k;
  // 4 x 4 texels of one byte, so the data fills its level exactly.
  k.data = shpPattern(0, 16);
  s.keys.push_back(k);
  return s;
}

class ShapeResource : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
  }
  // With no keys, index 0 is already out of range and must give null.
  void expectEmpty(const rShape& shp) {
    EXPECT_EQ(shp.mTargetNum, 0u);
    EXPECT_EQ(shp.mTotalKeyNum, 0u);
    EXPECT_EQ(shp.getTexture(0), nullptr);
    EXPECT_EQ(shp.getKey(0), nullptr);
  }
};

TEST_F(ShapeResource, ScriptFileMakesOneTexturePerKeyAndSavesMappedFormats) {
  const std::vector<u8> bytes = readFileBytes(GW_PY_SHAPE);
  const u32 live = mpControl->getLiveObjectCount();
  {
    rShape shp;
    ASSERT_TRUE(loadBytes(shp, bytes));
    ASSERT_EQ(shp.mTargetNum, 3u);
    ASSERT_EQ(shp.mTotalKeyNum, 4u);
    // 511 is the highest part a file may name; 512 is refused below.
    EXPECT_EQ(shp.getTarget(2)->getPart(), 511u);
    struct Expect {
      // The dimensions are those of the key's target, and the fourth key uses the first target
      // again. BC1 stores 4 x 4 blocks of 8 bytes, so 8 x 8 texels take 4 x 8 = 32 bytes.
      u32 width, height, format, size;
    } const kKeys[] = {{4, 4, gpu::kFormatA8Unorm, 16},
                       {8, 2, gpu::kFormatR8G8B8A8Unorm, 64},
                       {8, 8, gpu::kFormatBC1Unorm, 32},
                       {4, 4, gpu::kFormatR32Float, 64}};
    for (u32 k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const cTrans::Texture* t = shp.getTexture(k);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->getWidth(), kKeys[k].width);
      EXPECT_EQ(t->getHeight(), kKeys[k].height);
      EXPECT_EQ(t->getLevelCount(), 1u);
      EXPECT_EQ(t->getFormat(), kKeys[k].format);
      EXPECT_EQ(shp.getKey(k)->getFormat(), kKeys[k].format);  // held mapped
      EXPECT_EQ(t->getFlags() & 0xFFFF, rShape::kTextureFlags);
      // The device copy holds the key's data (code 21 is not swapped here).
      EXPECT_EQ(read(t->mpTexture[0]), shpPattern(k, kKeys[k].size));
    }
    // Code 28 became format 65 and goes out as 65; format 28 goes out as 21.
    bool ok = false;
    const std::vector<u8> saved = saveBytes(shp, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(saved, readFileBytes(GW_PY_SHAPE ".saved"));
    rShape again;
    ASSERT_TRUE(loadBytes(again, saved));
    EXPECT_EQ(again.getTexture(0)->getFormat(), u32(gpu::kFormatA8Unorm));
    EXPECT_EQ(again.getTexture(1)->getFormat(), u32(gpu::kFormatR8G8B8A8Unorm));
    // Only the first save changes the codes; from then on the bytes stay the same.
    EXPECT_EQ(saveBytes(again), saved);
  }
  // Released textures wait on the deferred list, and without the purge they would still count as
  // live.
  mpRender->purgeDeferred();
  EXPECT_EQ(mpControl->getLiveObjectCount(), live);  // every key texture released
}

TEST_F(ShapeResource, WriterMatchesTheScriptsBytes) {
  const u32 dxt1 = 0x31545844;
  shapeWriter::Shape s;
  s.targets = {{3, 4, 4, 0x30}, {40, 8, 2, 0x31}, {511, 8, 8, 0x32}};
  const struct {
    u16 target;
    u32 code, size;
  } kKeys[] = {{0, 28, 16}, {1, 21, 64}, {2, dxt1, 32}, {0, 41, 64}};
  for (u32 k = 0; k < 4; ++k) {
    shapeWriter::Key key;
    key.target = kKeys[k].target;
    key.code = kKeys[k].code;
    key.tag = 0x30 + k;
    key.data = shpPattern(k, kKeys[k].size);
    s.keys.push_back(key);
  }
  // Ties the writer to the script's format, on which the tests using files from the writer depend.
  EXPECT_EQ(shapeWriter::build(s), readFileBytes(GW_PY_SHAPE));
  rShape shp;
  ASSERT_TRUE(loadBytes(shp, shapeWriter::sample()));
  EXPECT_EQ(shp.mTotalKeyNum, 3u);
}

TEST_F(ShapeResource, RefusesBadFilesAndIsLeftEmpty) {
  const std::vector<u8> good = shapeWriter::build(shpOneKey());
  // Overwrites the first bytes of the value's memory, so a width of 2 suits the 16-bit fields and
  // leaves the neighbouring field alone.
  auto patched = [&](u32 at, u32 value, u32 width) {
    std::vector<u8> bytes = good;
    std::memcpy(&bytes[at], &value, width);
    return bytes;
  };
  // Rebuilds the file through the writer, because more keys or data also change counts and offsets
  // that a single patch would leave behind.
  auto withKey = [](auto change) {
    shapeWriter::Shape s = shpOneKey();
    change(s);
    return shapeWriter::build(s);
  };
  // Layout: target at 12 (part 14, width 20, height 22), key at 28 (target
  // 30, code 56, size 60), data at 64.
  struct Case {
    // The good file is 80 bytes: 12 of header, 16 of target, 36 of key and 16 of data. A data size
    // of 17 thus ends one byte past the file, and code 116, at 16 bytes a texel, would need 256.
    const char* what;
    std::vector<u8> bytes;
  } const kCases[] = {
      {"empty", {}},
      {"magic", patched(0, 0x00504854, 4)},
      {"version 1", patched(4, 1, 2)},
      {"truncated header", std::vector<u8>(good.begin(), good.begin() + 10)},
      {"targets past the file", patched(6, 9, 2)},
      {"keys past the file", patched(8, 3, 2)},
      {"target part 512", patched(14, 512, 2)},
      {"key target index past the targets", patched(30, 1, 2)},
      {"target width 0", patched(20, 0, 2)},
      {"target beyond the device's limit", patched(20, 8193, 2)},
      {"unknown format code", patched(56, 26, 4)},
      {"format the device lacks", patched(56, 9999, 4)},
      {"key data past the file", patched(60, 17, 4)},
      {"texture larger than the file's data", patched(56, 116, 4)},
      {"key data larger than its level",
       withKey([](shapeWriter::Shape& s) { s.keys[0].data.resize(32); })},
      {"second texture beyond the data",
       withKey([](shapeWriter::Shape& s) {
         shapeWriter::Key k;
         s.keys.push_back(k);  // no data of its own
       })},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    rShape shp;
    shp.setPath("bad.shp");
    // A good load comes first, so the failed one has to drop contents that are really there.
    ASSERT_TRUE(loadBytes(shp, good));
    ImageErrorCapture capture;
    EXPECT_FALSE(loadBytes(shp, c.bytes));
    expectEmpty(shp);
    bool ok = true;
    EXPECT_TRUE(saveBytes(shp, &ok).empty());
    EXPECT_FALSE(ok);
    // The capture also spans the failed save, which must not add a line of its own.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("bad.shp"), std::string::npos);
  }
}

TEST_F(ShapeResource, FailedAllocationsAndMapsLeaveTheResourceEmpty) {
  const std::vector<u8> good = shapeWriter::build(shpOneKey());
  bool loaded = false;
  // Each pass refuses one request later than the last, until the load makes fewer than n + 1
  // requests and succeeds. The limit of 16 only stops the loop if that never happens.
  for (u32 n = 0; n < 16 && !loaded; ++n) {
    SCOPED_TRACE(n);
    rShape shp;
    ImageErrorCapture capture;
    {
      // The inner block restores the slot before the checks and before shp is destroyed.
      ShpFailingHeap heap(n);
      loaded = loadBytes(shp, good);
    }
    if (!loaded) {
      expectEmpty(shp);
      EXPECT_EQ(capture.lines().size(), 1u);
    } else {
      // On success n is the number of requests the load made; a smaller number would mean that
      // some of them bypass this heap.
      EXPECT_GE(n, 4u);  // the image and the three tables
    }
  }
  EXPECT_TRUE(loaded);

  rShape shp;
  ImageErrorCapture capture;
  // Here memory is available and the device's map call fails instead; the load must still leave
  // nothing behind.
  mpControl->failNext(gpu::NullFault::kMap, 1, gpu::kErrNotImplemented);
  EXPECT_FALSE(loadBytes(shp, good));
  expectEmpty(shp);
}

// A plain TEST without the fixture, so no renderer is made. The load must refuse with one error
// line.
TEST(ShapeWithoutRenderer, RefusesToLoad) {
  rShape shp;
  ImageErrorCapture capture;
  EXPECT_FALSE(loadBytes(shp, shapeWriter::build(shpOneKey())));
  EXPECT_EQ(shp.mTotalKeyNum, 0u);
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
