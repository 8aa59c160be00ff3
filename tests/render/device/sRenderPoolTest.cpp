// The renderer's pools: temporary textures, shared declarations, depth views,
// the device list and the deferred releases; and the two small helpers that
// live beside them.
#include <gtest/gtest.h>

#include <cstring>

#include "core/ZeString.h"
#include "core/object/ZeRuntime.h"
#include "render/device/sRenderTempTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"

namespace {

class RenderPool : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
    // Counts in these tests are taken relative to this value, so the entries the renderer makes
    // for itself do not disturb them.
    mBase = mpRender->getTempTextureCount();  // the renderer's own light mask
  }
  cTrans::Texture* get(const char* pool, const char* name, u32 w = 64) {
    return mpRender->getTempTexture(pool, name, w, 64, 1, gpu::kFormatR8G8B8A8Unorm, 0, 0);
  }
  u32 mBase = 0;
};

TEST_F(RenderPool, TempTexturesAreSharedByNameThenByDescription) {
  cTrans::Texture* a = get("filter", "blur");
  cTrans::Texture* b = get("filter", "blur");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  sRender::TempTexture* entry = mpRender->getTempTextureEntry(mBase);
  EXPECT_EQ(entry->mUseCount, 2);
  // One reference belongs to the pool entry and one to each of the two callers.
  EXPECT_EQ(a->getRefCount(), 3);
  EXPECT_TRUE(a->getFlags() & cTrans::Element::kFlagRenderTarget);

  cTrans::Texture* other = get("shadow", "map");  // another pool, same description
  EXPECT_EQ(other, a);
  // The texture is shared, yet each pair of pool and name gets an entry of its own.
  EXPECT_EQ(mpRender->getTempTextureCount(), mBase + 2);
  cTrans::Texture* second = get("shadow", "depth");  // that pool holds it already
  EXPECT_NE(second, a);

  mpRender->releaseTempTexture(second, "shadow", "depth");
  mpRender->releaseTempTexture(other, "shadow", "map");
  mpRender->releaseTempTexture(b, "filter", "blur");
  EXPECT_EQ(a->getRefCount(), 2);  // its entry and the first caller
  mpRender->releaseTempTexture(a, "filter", "blur");
  mpRender->sweepTempTextures();
  EXPECT_EQ(mpRender->getTempTextureCount(), mBase);
}

TEST_F(RenderPool, TheTwoHundredFiftySeventhRequestIsRefused) {
  std::vector<cTrans::Texture*> held;
  std::vector<std::string> names;
  // The loop starts at mBase so that the entries total exactly 256. The list is complete before
  // any c_str() is taken, so no pointer moves.
  for (u32 i = mBase; i < 256; ++i) names.push_back("t" + std::to_string(i));
  for (u32 i = 0; i < names.size(); ++i) held.push_back(get("pool", names[i].c_str(), 8 + i));
  EXPECT_EQ(mpRender->getTempTextureCount(), 256u);
  // Width 4 matches none of the held textures, whose widths start at 8, so only a new entry could
  // serve it.
  EXPECT_EQ(get("pool", "one more", 4), nullptr);
  for (u32 i = 0; i < names.size(); ++i) mpRender->releaseTempTexture(held[i], "pool", names[i].c_str());
  mpRender->sweepTempTextures();
  EXPECT_EQ(mpRender->getTempTextureCount(), mBase);
}

TEST_F(RenderPool, EqualDeclarationWordsShareOneObjectAndThePoolGrows) {
  const u32 words[] = {0x8C00, 0x34C30, 0};
  cTrans::VertexDecl* a = mpRender->getVertexDecl(words);
  cTrans::VertexDecl* b = mpRender->getVertexDecl(words);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->getRefCount(), 3);
  std::vector<cTrans::VertexDecl*> more;
  for (u32 i = 1; i <= 300; ++i) {
    // The number i starts at bit 2. At i = 256 it lands on bit 10, already set by 3u << 10, which
    // leaves offset 0; at 257 the word equals that of i = 1. The 300 requests thus give 256
    // different lists, and the one above makes 257.
    const u32 distinct[] = {(i << 2) | (3u << 10) | (1u << 15), 0};
    more.push_back(mpRender->getVertexDecl(distinct));
  }
  EXPECT_EQ(mpRender->getVertexDeclNum(), 257u);  // 256 offsets of 8 bits wrap
  EXPECT_EQ(more[0], more[256]);
  for (cTrans::VertexDecl* d : more) d->release();
  a->release();
  b->release();
}

TEST_F(RenderPool, DepthViewsAreCachedBySize) {
  gpu::DepthStencilView* a = mpRender->getDepthStencilView(320, 240);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(mpRender->getDepthStencilView(320, 240), a);
  for (u32 i = 0; i < 70; ++i) EXPECT_NE(mpRender->getDepthStencilView(16 + i, 16), nullptr);
  EXPECT_EQ(mpRender->getDepthStencilView(320, 240), a);
}

TEST_F(RenderPool, TheDeviceListKeepsOrderAndGrows) {
  const u32 base = mpRender->getDeviceResourceCount();
  // Sized once and never grown, because the device list holds the addresses of these elements.
  std::vector<cTrans::Element> elements(9000);
  for (auto& e : elements) mpRender->registerDeviceResource(&e);
  EXPECT_EQ(mpRender->getDeviceResourceCount(), base + 9000);
  mpRender->unregisterDeviceResource(&elements[1]);
  // Removal closes the gap: the third element moves up to the second place instead of the last one
  // being swapped in.
  EXPECT_EQ(mpRender->getDeviceResource(base + 1), &elements[2]);
  cTrans::Element stranger;
  mpRender->unregisterDeviceResource(&stranger);  // not listed: nothing changes
  EXPECT_EQ(mpRender->getDeviceResourceCount(), base + 8999);
  // elements[1] is already gone, so its second removal must change nothing for the count to come
  // back to base.
  for (auto& e : elements) mpRender->unregisterDeviceResource(&e);
  EXPECT_EQ(mpRender->getDeviceResourceCount(), base);
}

TEST_F(RenderPool, PurgeKeepsWhatThePreviousFrameUsedAndLosesNothing) {
  mpRender->setFrame(100);
  for (int i = 0; i < 1500; ++i) {
    auto* e = new cTrans::Element;
    e->stamp(i % 2 ? 100 : 99);  // this frame or the previous one
    // The only reference goes here, but the element waits in the deferred list instead of being
    // deleted.
    e->release();
  }
  EXPECT_EQ(mpRender->getDeferredCount(), 1500u);
  mpRender->setFrame(101);
  mpRender->purgeDeferred();  // stamped 99 (use number 100) go; stamped 100 (use number 101) stay
  EXPECT_EQ(mpRender->getDeferredCount(), 750u);
  mpRender->setFrame(102);
  mpRender->purgeDeferred();
  EXPECT_EQ(mpRender->getDeferredCount(), 0u);
}

TEST(RenderHelpers, GuidsCompareWordByWord) {
  const u8 a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  u8 b[16];
  std::memcpy(b, a, 16);
  EXPECT_TRUE(ZeRuntime::isEqualGuid(a, b));
  // Only the last byte differs, so a comparison that stopped before the fourth word would miss it.
  b[15] = 0;
  EXPECT_FALSE(ZeRuntime::isEqualGuid(a, b));
}

// The result is exactly -1, 0 or 1. Byte 0xE9 is 233 and follows 'z' at 122; read as a signed char
// it would be -23 and come first. A prefix such as "ab" sorts before "abc".
TEST(RenderHelpers, CompareTextIsUnsignedWithNullAsEmpty) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {{"abc", "abc", 0}, {"abc", "abd", -1}, {"b", "abc", 1},    {"ab", "abc", -1},
               {"", nullptr, 0},  {"a", nullptr, 1},  {"\xE9", "z", 1}, {nullptr, "a", -1}};
  for (const Case& c : cases) EXPECT_EQ(ZeString::compareText(ZeString(c.a), c.b), c.expected) << c.a << "," << (c.b ? c.b : "null");
}

}  // namespace
