// Device resource elements: the deferred release, declarations from packed
// words and the element writer, buffers, the occlusion ring, variation digits
// and external regions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "render/trans/cTransElement.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using Element = cTrans::Element;
using VertexDecl = cTrans::VertexDecl;

// Elements are released through the render object and buffers are listed in it, so it is made
// after the base setup and before a test body creates the first element.
class TransElement : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    makeRender();
  }
};

// Counts its deletions.
class CountedElement : public cTrans::Element {
public:
  // The counter must outlive the element, since a deferred element is deleted in some later purge
  // and writes through this pointer then.
  explicit CountedElement(int* deleted) : mpDeleted(deleted) {}
  ~CountedElement() override { ++*mpDeleted; }
  int* mpDeleted;
};

// An element may be deleted once its stamp is at least two frames old. At frame 20 the stamp 18
// goes at once while 19 and 20 are deferred; the purge at frame 21 frees 19, and the one at frame
// 22 frees 20.
TEST_F(TransElement, TheLastReleaseDefersAnElementStillInUse) {
  int deleted = 0;
  mpRender->setFrame(20);
  auto* now = new CountedElement(&deleted);
  now->stamp(20);  // this frame
  auto* previous = new CountedElement(&deleted);
  previous->stamp(19);
  auto* old = new CountedElement(&deleted);
  old->stamp(18);  // two frames ago
  // A new element starts with one reference, so this pair goes to 2 and back to 1 and must not
  // delete it.
  old->addRef();
  old->release();
  EXPECT_EQ(deleted, 0);
  old->release();
  EXPECT_EQ(deleted, 1);
  now->release();
  previous->release();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(mpRender->getDeferredCount(), 2u);
  mpRender->setFrame(21);
  mpRender->purgeDeferred();  // the previous frame's element survives
  EXPECT_EQ(deleted, 2);
  mpRender->setFrame(22);
  mpRender->purgeDeferred();
  EXPECT_EQ(deleted, 3);
}

// The test keeps its own reference, so the count stays above zero through all 80000 pairs. A lost
// update would leave a count other than 1 or delete the element while threads still use it. The
// joins come first, so the count is read when nothing changes it any more.
TEST_F(TransElement, ReferenceCountsAreAtomic) {
  int deleted = 0;
  auto* e = new CountedElement(&deleted);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([e] {
      for (int i = 0; i < 10000; ++i) {
        e->addRef();
        e->release();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(e->getRefCount(), 1);
  e->release();
  EXPECT_EQ(deleted, 1);
}

// With the fields packed as in word() below, 0x8C00 is stream 0, offset 0, type 3, semantic 1, and
// 0x34C30 is offset 12, type 19, semantic 6. The 0 ends the list. The stride is the end of the
// last element, 12 + 4 = 16, and a stream without elements has stride 0.
TEST_F(TransElement, DeclarationsComeFromPackedWords) {
  const u32 words[] = {0x8C00, 0x34C30, 0};
  VertexDecl* decl = VertexDecl::create(words);
  ASSERT_NE(decl, nullptr);
  ASSERT_EQ(decl->getElementNum(), 2u);
  const gpu::InputElement* e = decl->getHandle();
  EXPECT_STREQ(e[0].mpSemanticName, "POSITION");
  EXPECT_EQ(e[0].mSemanticIndex, 0u);
  EXPECT_EQ(e[0].mFormat, u32(gpu::kFormatR32G32B32Float));
  EXPECT_EQ(e[0].mAlignedByteOffset, 0u);
  EXPECT_STREQ(e[1].mpSemanticName, "COLOR");
  EXPECT_EQ(e[1].mFormat, u32(gpu::kFormatR8G8B8A8Unorm));
  EXPECT_EQ(e[1].mAlignedByteOffset, 12u);
  EXPECT_EQ(decl->getStride(0), 16u);
  EXPECT_EQ(decl->getStride(1), 0u);
  decl->release();
}

// Packs stream in bits 0-1, offset from bit 2, type from bit 10, semantic from bit 15 and index
// from bit 19. Nothing is masked, so a stream above 3, an offset above 255, a type above 31 or a
// semantic above 15 would spill into the next field. For example, word(0, 0, 3, 1, 0) is 0xC00 +
// 0x8000 = 0x8C00.
u32 word(u32 stream, u32 offset, u32 type, u32 semantic, u32 index) {
  return stream | (offset << 2) | (type << 10) | (semantic << 15) | (index << 19);
}

TEST_F(TransElement, PairedCoordinatesShiftLaterTextureIndices) {
  // TEXCOORD 0, a pair (index 1), TEXCOORD 2 and a pair claiming index 0.
  const u32 words[] = {word(0, 0, 2, 7, 0), word(0, 8, 4, 8, 1), word(0, 24, 2, 7, 2), word(0, 32, 2, 8, 0), 0};
  VertexDecl* decl = VertexDecl::create(words);
  ASSERT_NE(decl, nullptr);
  const gpu::InputElement* e = decl->getHandle();
  EXPECT_EQ(e[0].mSemanticIndex, 0u);
  // A pair is not counted against its own index: none comes before this one, so its 1 stays 1.
  EXPECT_EQ(e[1].mSemanticIndex, 1u);
  EXPECT_EQ(e[2].mSemanticIndex, 1u);  // 2 minus one pair before it
  EXPECT_EQ(e[3].mSemanticIndex, 0u);  // 0 minus one pair: never below 0
  decl->release();

  // The count runs on across declarations, so the test compares its growth and not its value. Each
  // refused word has one bad field, type 25 or semantic 10, beside a good one, so neither check
  // can hide behind the other.
  const u32 refused = VertexDecl::getRefusedCount();
  const u32 badType[] = {word(0, 0, 25, 1, 0), 0};
  const u32 badSemantic[] = {word(0, 0, 3, 10, 0), 0};
  EXPECT_EQ(VertexDecl::create(badType), nullptr);
  EXPECT_EQ(VertexDecl::create(badSemantic), nullptr);
  EXPECT_EQ(VertexDecl::getRefusedCount(), refused + 2);
}

// Writes one element into a prefilled buffer and returns the bytes its type occupies. Bytes the
// writer leaves alone keep the fill value, which is how the tests see what was not stored. The
// buffer has 16 bytes because the widest type used here, four floats, needs them all.
std::vector<u8> written(u32 type, u32 semantic, const f32 (&v)[4], u8 fill = 0xCC) {
  const u32 words[] = {word(0, 0, type, semantic, 0), 0};
  VertexDecl* decl = VertexDecl::create(words);
  std::vector<u8> bytes(16, fill);
  VertexDecl::writeElement(v, decl, bytes.data(), 0, 0);
  bytes.resize(VertexDecl::typeSize(type));
  decl->release();
  return bytes;
}

TEST_F(TransElement, WriteElementConvertsPerType) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  // Scaled values are truncated, not rounded. Type 5 maps -1..1 by (v + 1) * 127.5, so 0.5 gives
  // 191.25 and then 191; type 7 multiplies by 255, so 0.5 gives 127. Type 8 keeps the low byte,
  // 300 - 256 = 44. Type 9 stores 70000, which is 0x11170, as 0x1170 with the low byte first. Type
  // 19 swaps the first and third components, so x = 1 lands in the third byte.
  struct Case {
    u32 type;
    f32 v[4];
    std::vector<u8> bytes;
  } cases[] = {
      {5, {-1, 0, 1, 0.5f}, {0, 127, 255, 191}},
      {6, {-128, 0, 127, 1.9f}, {0, 128, 255, 129}},
      {7, {0.5f, 1, 0, 0.999f}, {127, 255, 0, 254}},
      {8, {300, -1, nan, 1e10f}, {44, 255, 0, 0}},  // low bits; NaN and overflow give the minimum
      {9, {-2, 70000, 0, 0}, {0xFE, 0xFF, 0x70, 0x11}},
      {10, {1, -1, 0, 0}, {0xFF, 0x7F, 0x01, 0x80}},
      {12, {1, 0.5f, 0, 0}, {0xFF, 0xFF, 0xFF, 0x7F}},
      {11, {1, 1, 1, 1}, {0xCC, 0xCC, 0xCC, 0xCC}},  // stores nothing
      {17, {1, 1.00146484375f, 0, 0}, {0x00, 0x3C, 0x01, 0x3C}},  // half floats truncate (1.5 ulp)
      {19, {1, 0.5f, 0, 0.2f}, {0, 127, 255, 51}},
      {22, {1, -1, 0.5f, 0}, {0xFF, 0x7F, 0x01, 0x80, 0xFF, 0x3F, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(written(c.type, 1, c.v), c.bytes);
  }
}

TEST_F(TransElement, HalfFloatsFollowTheTruncatingRule) {
  // The largest finite half is 65504, and 65536 already becomes infinity. Subnormal halves count
  // steps of 2^-24: 2^-15 is 512 steps, or 0x0200. A value too small for one step loses its sign
  // as well, so -1e-10 gives 0x0000 and not 0x8000.
  struct Case {
    f32 value;
    u16 half;
  } cases[] = {
      {1.0f, 0x3C00},     {65504.0f, 0x7BFF},  {65536.0f, 0x7C00}, {-1e30f, 0xFC00},
      {std::numeric_limits<f32>::infinity(), 0x7C00},
      {6.103515625e-05f, 0x0400},  // smallest normal
      {3.0517578125e-05f, 0x0200}, // subnormal
      {-5.960464477539063e-08f, 0x8001},
      {1e-10f, 0x0000}, {-1e-10f, 0x0000},  // below the range: +0
  };
  for (const Case& c : cases) EXPECT_EQ(VertexDecl::toHalf(c.value), c.half) << c.value;
  // Plain truncation would drop the one set mantissa bit and turn this NaN into infinity, 0x7C00.
  // The conversion must keep the mantissa nonzero, hence 0x7C01.
  u32 nanBits = 0x7F800001u;  // mantissa top ten bits zero: half NaN mantissa 1
  f32 nan;
  std::memcpy(&nan, &nanBits, 4);
  EXPECT_EQ(VertexDecl::toHalf(nan), 0x7C01);
}

// Semantic 8 stores x and y of the source in the third and fourth components and leaves the first
// two as they were, so two coordinate sets can share one element. The 7s in z and w must not
// appear in the output.
TEST_F(TransElement, PairsGoIntoTheUpperHalf) {
  const f32 v[4] = {1, 0, 7, 7};
  EXPECT_EQ(written(5, 8, v, 0x11), (std::vector<u8>{0x11, 0x11, 255, 127}));
  std::vector<u8> f = written(4, 8, v, 0);
  f32 zw[2];
  std::memcpy(zw, f.data() + 8, 8);
  EXPECT_EQ(zw[0], 1.0f);
  EXPECT_EQ(zw[1], 0.0f);
  EXPECT_EQ(f[0], 0);
  EXPECT_EQ(written(18, 8, v, 0), (std::vector<u8>{0, 0, 0, 0, 0x00, 0x3C, 0x00, 0x00}));
  EXPECT_EQ(written(14, 8, v, 0), (std::vector<u8>{0, 0, 0, 0, 0xFF, 0x7F, 0x00, 0x00}));
}

TEST_F(TransElement, BuffersFollowTheirFlags) {
  auto* dynamic = new cTrans::VertexBuffer(Element::kFlagDynamic, 64);
  auto* plain = new cTrans::IndexBuffer(0, 64);
  auto* staging = new cTrans::VertexBuffer(Element::kFlagStaging, 64);
  EXPECT_EQ(dynamic->mpVertexBuffer->getDesc().mUsage, u32(gpu::kUsageDynamic));
  EXPECT_EQ(plain->mpIndexBuffer->getDesc().mUsage, u32(gpu::kUsageDefault));
  EXPECT_TRUE(plain->mpIndexBuffer->getDesc().mBindFlags & gpu::kBindIndexBuffer);
  EXPECT_EQ(staging->mpVertexBuffer->getDesc().mUsage, u32(gpu::kUsageStaging));
  const u32 listed = mpRender->getDeviceResourceCount();
  // The staging buffer was created last, yet the last listed resource is the plain one.
  EXPECT_EQ(mpRender->getDeviceResource(listed - 1), plain);  // the staging one is not listed

  void* p = dynamic->lock(false);
  ASSERT_NE(p, nullptr);
  // A second lock is refused whichever flag it passes, and unlocking makes the buffer lockable
  // again.
  EXPECT_EQ(dynamic->lock(true), nullptr);  // locked twice
  dynamic->unlock();
  EXPECT_NE(dynamic->lock(true), nullptr);
  dynamic->unlock();
  dynamic->release();
  plain->release();
  staging->release();
}

TEST_F(TransElement, ManagedBuffersCopyUpOnUnlock) {
  auto* managed = new cTrans::VertexBuffer(Element::kFlagManaged, 16);
  ASSERT_NE(managed->mpManaged, nullptr);
  auto* p = static_cast<u8*>(managed->lock(false));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, 16);
  // Lock gives out the managed memory, so the device buffer still holds zeros after the memset.
  // The copy is made by unlock, and without that call the new contents would not reach the device.
  EXPECT_EQ(read(managed->mpVertexBuffer)[0], 0x00);
  managed->unlock();
  EXPECT_EQ(read(managed->mpVertexBuffer)[15], 0x5A);
  EXPECT_EQ(managed->mpVertexData, nullptr);
  managed->release();
}

// A lock that returns null must leave kFlagLocked clear. If the flag stayed set, the next lock
// would be refused as a second one and the buffer could not be used again.
TEST_F(TransElement, NoDeviceBufferOrAFailedMapGivesNull) {
  auto* empty = new cTrans::VertexBuffer(Element::kFlagDynamic, 0);
  EXPECT_EQ(empty->mpVertexBuffer, nullptr);
  EXPECT_EQ(empty->lock(false), nullptr);
  EXPECT_FALSE(empty->getFlags() & Element::kFlagLocked);
  empty->release();

  auto* buffer = new cTrans::IndexBuffer(Element::kFlagDynamic, 32);
  // Just one map is made to fail, so the second lock below can show that the buffer recovers.
  mpControl->failNext(gpu::NullFault::kMap, 1, gpu::kErrNotImplemented);
  EXPECT_EQ(buffer->lock(), nullptr);
  EXPECT_FALSE(buffer->getFlags() & Element::kFlagLocked);
  EXPECT_NE(buffer->lock(), nullptr);  // the next map works: it was left unlocked
  buffer->unlock();
  buffer->release();
}

// The ring has four slots and holds at most three finished queries, because a full ring with equal
// indices would look like an empty one. A begin is refused when the slot after the write index is
// the read index.
TEST_F(TransElement, TheOcclusionRingDropsABeginWhenFull) {
  auto* query = new cTrans::OcclusionQuery;
  EXPECT_EQ(query->mResultSize, 8u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(query->begin());
    EXPECT_FALSE(query->begin());  // never begun twice
    EXPECT_TRUE(query->end());
  }
  EXPECT_EQ(query->mWriteIndex, 3u);
  EXPECT_FALSE(query->begin());  // (3 + 1) mod 4 is the read index
  // The 99 makes sure that read stores a result, since the expected sample count is 0.
  u64 samples = 99;
  EXPECT_EQ(query->read(&samples), 3u);
  EXPECT_EQ(samples, 0u);
  EXPECT_TRUE(query->begin());
  // The same full state with the write index at 0: (0 + 1) mod 4 is 1, the read index. mBegun is
  // cleared so that the refusal comes from the full ring and not from a query already begun.
  query->mReadIndex = 1;
  query->mWriteIndex = 0;
  query->mBegun = 0;
  EXPECT_FALSE(query->begin());
  query->mWriteIndex = 3;  // leave the ring as the device has it: query 3 begun
  query->mBegun = 1;
  query->end();
  query->release();
}

TEST_F(TransElement, VariationDigitsAreMixedRadix) {
  cTrans::Technique t;
  // Each word holds the number of values from bit 24 up and the stride below it. The strides 1, 2
  // and 6 are products of the sizes before them, 1, 2 and 2 * 3. So 11 = 1 + 2 * 2 + 1 * 6 has
  // digits 1, 2, 1, and clearing the middle one gives 11 - 4 = 7.
  t.mSwitches = {(2u << 24) | 1, (3u << 24) | 2, (4u << 24) | 6};
  EXPECT_EQ(t.replaceVariationDigit(11, 1, 0), 7u);
  EXPECT_EQ(t.replaceVariationDigit(23, 2, 0), 5u);
  EXPECT_EQ(t.getVariationDigit(23, 1), 2u);
  EXPECT_EQ(t.getVariationDigit(23, 2), 3u);
  EXPECT_EQ(t.getVariationDigit(23, 7), 0u);
  EXPECT_EQ(t.replaceVariationDigit(23, 7, 1), 23u);  // unknown switch: unchanged
  cTrans::Technique none;
  // Without any switch the result is variation 0, unlike an unknown switch in a filled table,
  // which returns the number unchanged.
  EXPECT_EQ(none.replaceVariationDigit(5, 0, 1), 0u);
  cTrans::Technique zeroStride;
  // Reading a digit divides by its stride, so a stride of 0 has to be caught before the division.
  zeroStride.mSwitches = {(2u << 24) | 0, (2u << 24) | 1};
  EXPECT_EQ(zeroStride.getVariationDigit(3, 1), 1u);  // a stride of 0 holds no digit
  EXPECT_EQ(zeroStride.replaceVariationDigit(3, 0, 1), 3u);  // nothing to replace
}

// restoreDeviceObjects creates a swap chain when there is a window, a rectangle that is not empty
// and no full screen. Each step here supplies one more condition, and the region stays idle until
// the last is met.
TEST_F(TransElement, ExternalRegionsStayIdleWithoutAWindowOrInFullScreen) {
  auto* region = static_cast<cTrans::ExternalRegion*>(cTrans::ExternalRegion::DTI.newInstance());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->mpSwapChain, nullptr);  // no window
  int window = 0;
  region->mpWindow = &window;
  region->restoreDeviceObjects();
  EXPECT_EQ(region->mpSwapChain, nullptr);  // empty rectangle
  const s32 rect[4] = {0, 0, 64, 48};
  std::memcpy(region->mRect, rect, sizeof(rect));
  mpRender->mFullScreen = true;
  region->restoreDeviceObjects();
  EXPECT_EQ(region->mpSwapChain, nullptr);
  mpRender->mFullScreen = false;
  region->restoreDeviceObjects();
  ASSERT_NE(region->mpSwapChain, nullptr);
  EXPECT_NE(region->mpBackBuffer, nullptr);

  int notified = 0;
  region->mpClientUser = &notified;
  // The lambda captures nothing, so it can be stored as a plain function pointer and reaches the
  // counter through mpClientUser. It adds 1 plus both arguments, so the expected 1 stands for one
  // call whose arguments add up to 0.
  region->mpClient = [](void* user, u32 a, u32 b) { *static_cast<int*>(user) += 1 + int(a + b); };
  mpRender->present();
  EXPECT_EQ(notified, 1);
  region->releaseDeviceObjects();
  EXPECT_EQ(region->mpSwapChain, nullptr);
  region->release();
}

}  // namespace
