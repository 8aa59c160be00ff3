// The backend-neutral device suite: the same cases run on the null backend
// (platform_tests) and on GL (gl_tests). Clears of each render-target format,
// region copies, update-subresource rows, MSAA resolves and the depth-stencil
// texel order, dynamic buffers unmapped with their written ranges, all read
// back through staging copies.
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "tests/platform/gl/DeviceSuiteSupport.h"

namespace {

using namespace gpu;
using s64 = long long;

class DeviceSuite : public DeviceSuiteFixture {};

// Channels of a packed texel: (shift, bits) per channel, in texel order.
struct Channel {
  u32 mShift, mBits;
};
struct ClearCase {
  u32 mFormat;
  std::vector<u8> mTexel;
  u32 mTexelSize;
  std::vector<Channel> mChannels;  // compared within one unit; empty: exact bytes
};

u64 loadTexel(const u8* p, u32 size) {
  u64 v = 0;
  std::memcpy(&v, p, size);
  return v;
}

TEST_F(DeviceSuite, ClearsReadBackPerTargetFormat) {
  // 0.2 and 0.6 are whole in 8 bits (51, 153): no rounding tie anywhere.
  const f32 colour[4] = {0.0f, 0.2f, 1.0f, 0.6f};
  const ClearCase cases[] = {
      {kFormatR8G8B8A8Unorm, {0x00, 0x33, 0xFF, 0x99}, 4, {}},
      {kFormatB8G8R8A8Unorm, {0xFF, 0x33, 0x00, 0x99}, 4, {}},
      {kFormatA8Unorm, {0x99}, 1, {}},
      {kFormatR10G10B10A2Unorm, {0x00, 0x34, 0xF3, 0xBF}, 4, {{0, 10}, {10, 10}, {20, 10}, {30, 2}}},
      {kFormatB5G6R5Unorm, {0xBF, 0x01}, 2, {{0, 5}, {5, 6}, {11, 5}}},
      {kFormatB5G5R5A1Unorm, {0xDF, 0x80}, 2, {{0, 5}, {5, 5}, {10, 5}, {15, 1}}},
      // Half floats 0, 0.2 (0x3266), 1 (0x3C00), 0.6 (0x38CD).
      {kFormatR16G16B16A16Float, {0x00, 0x00, 0x66, 0x32, 0x00, 0x3C, 0xCD, 0x38}, 8,
       {{0, 16}, {16, 16}, {32, 16}, {48, 16}}},
      // 11-bit 0.2 = exponent 12, mantissa 38; 10-bit 1.0 = exponent 15.
      {kFormatR11G11B10Float, {0x00, 0x30, 0x19, 0x78}, 4, {{0, 11}, {11, 11}, {22, 10}}},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.mFormat);
    Texture* t = texture(4, 3, c.mFormat, kBindRenderTarget);
    if (!t && !isGl()) continue;  // the null backend renders to fewer formats
    ASSERT_NE(t, nullptr);
    context().clearRenderTargetView(targetView(t), colour);
    const std::vector<u8> bytes = readBack(t);
    ASSERT_EQ(bytes.size(), 12u * c.mTexelSize);
    for (u32 i = 0; i < 12; ++i) {
      const u8* texel = &bytes[i * c.mTexelSize];
      if (c.mChannels.empty()) {
        ASSERT_EQ(std::vector<u8>(texel, texel + c.mTexelSize), c.mTexel) << "texel " << i;
        continue;
      }
      const u64 got = loadTexel(texel, c.mTexelSize), want = loadTexel(c.mTexel.data(), c.mTexelSize);
      for (const Channel& ch : c.mChannels) {
        const s64 a = s64((got >> ch.mShift) & ((1ull << ch.mBits) - 1));
        const s64 b = s64((want >> ch.mShift) & ((1ull << ch.mBits) - 1));
        ASSERT_LE(std::abs(a - b), 1) << "texel " << i << " channel at bit " << ch.mShift;
      }
    }
  }
  const f32 exact[4] = {0.0f, 0.2f, 1.0f, 0.6f};
  Texture* t = texture(2, 2, kFormatR32G32B32A32Float, kBindRenderTarget);
  ASSERT_NE(t, nullptr);
  context().clearRenderTargetView(targetView(t), exact);
  const std::vector<u8> bytes = readBack(t);
  ASSERT_EQ(bytes.size(), 64u);
  EXPECT_EQ(std::memcmp(bytes.data() + 48, exact, 16), 0);
}

std::vector<u8> patternTexels(u32 w, u32 h, u32 seed) {
  std::vector<u8> texels(size_t(w) * h * 4);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = u8(i * 7 + seed);
  return texels;
}

TEST_F(DeviceSuite, RegionCopiesMoveOnlyTheBox) {
  const std::vector<u8> source = patternTexels(8, 8, 3);
  Texture* from = texture(8, 8, kFormatR8G8B8A8Unorm, kBindShaderResource | kBindRenderTarget, 1, 1, source.data());
  Texture* to = texture(8, 8, kFormatR8G8B8A8Unorm, kBindShaderResource | kBindRenderTarget);
  ASSERT_TRUE(from && to);
  const f32 grey[4] = {0.2f, 0.2f, 0.2f, 0.2f};
  context().clearRenderTargetView(targetView(to), grey);
  const Box box = {2, 1, 0, 6, 5, 1};
  context().copySubresourceRegion(to, 0, 1, 3, 0, from, 0, &box);
  std::vector<u8> want(8 * 8 * 4, 0x33);
  for (u32 y = 0; y < 4; ++y)
    std::memcpy(&want[((3 + y) * 8 + 1) * 4], &source[((1 + y) * 8 + 2) * 4], 16);
  EXPECT_EQ(readBack(to), want);
}

// A copy's source stays bound while the destination's framebuffer is made,
// also once the source's is the oldest of a full cache: each copy here makes
// one new framebuffer (its fresh destination's) and takes the source's again,
// so a cache that gives up its oldest entry rather than the one used longest
// ago deletes the source's in the middle of a copy.
TEST_F(DeviceSuite, CopiesFromOneSourceIntoManyFreshTargetsAllCopy) {
  const std::vector<u8> source = patternTexels(8, 8, 5);
  Texture* from = texture(8, 8, kFormatR8G8B8A8Unorm, kBindShaderResource | kBindRenderTarget, 1, 1, source.data());
  ASSERT_NE(from, nullptr);
  const std::vector<u8> grey(8 * 8 * 4, 0x33);
  const Box whole = {0, 0, 0, 8, 8, 1};
  for (u32 i = 0; i < 300; ++i) {
    Texture* to = texture(8, 8, kFormatR8G8B8A8Unorm, kBindShaderResource | kBindRenderTarget, 1, 1, grey.data());
    ASSERT_NE(to, nullptr);
    context().copySubresourceRegion(to, 0, 0, 0, 0, from, 0, &whole);
    ASSERT_EQ(readBack(to), source) << "copy " << i;
  }
}

TEST_F(DeviceSuite, UpdateSubresourceWritesRowsOfAnyPitch) {
  Texture* t = texture(8, 4, kFormatR8G8B8A8Unorm, kBindShaderResource | kBindRenderTarget);
  ASSERT_NE(t, nullptr);
  const f32 black[4] = {};
  context().clearRenderTargetView(targetView(t), black);
  // Pitches of whole texels and one GL cannot express (not a texel multiple).
  for (u32 pitch : {12u + 4u, 12u + 3u}) {
    SCOPED_TRACE(pitch);
    std::vector<u8> rows(size_t(pitch) * 2, 0xEE);  // padding the update must not copy
    for (u32 y = 0; y < 2; ++y)
      for (u32 i = 0; i < 12; ++i) rows[y * pitch + i] = u8(pitch + y * 12 + i);
    const Box box = {4, 1, 0, 7, 3, 1};
    context().updateSubresource(t, 0, &box, rows.data(), pitch, 0);
    const std::vector<u8> got = readBack(t);
    ASSERT_EQ(got.size(), 8u * 4 * 4);
    for (u32 y = 0; y < 4; ++y)
      for (u32 x = 0; x < 8; ++x) {
        const bool inside = x >= 4 && x < 7 && y >= 1 && y < 3;
        for (u32 k = 0; k < 4; ++k) {
          const u8 want = inside ? u8(pitch + (y - 1) * 12 + (x - 4) * 4 + k) : 0;
          ASSERT_EQ(got[(y * 8 + x) * 4 + k], want) << x << "," << y;
        }
      }
  }
}

// Each upload reaches its own texture however the uploads before it were
// laid out, also when a released texture's name is handed to the next one
// and when one travels in several bands of whole rows (64 x 64 x 4 is
// 16 KiB, 160 x 160 x 4 is 100 KiB, 640 x 640 x 4 is 1.6 MiB: two bands).
TEST_F(DeviceSuite, UploadsReachTheirTextureAcrossReleasesAndLayouts) {
  struct Case {
    u32 mSize, mPadding;  // texels a side, bytes after each row
  };
  const Case cases[] = {{64, 16}, {64, 0}, {160, 0}, {160, 12}, {640, 0}, {640, 12}, {64, 0}};
  Texture* previous = nullptr;
  for (u32 i = 0; i < std::size(cases); ++i) {
    const Case c = cases[i];
    SCOPED_TRACE(i);
    TextureDesc d;
    d.mWidth = d.mHeight = c.mSize;
    d.mFormat = kFormatR8G8B8A8Unorm;
    d.mBindFlags = kBindShaderResource;
    if (previous) previous->release();  // its name is free for the texture made next
    previous = nullptr;
    Texture* t = nullptr;
    ASSERT_EQ(mpDevice->createTexture(Dimension::kTexture2D, d, nullptr, &t), kOk);
    previous = t;
    const u32 rowBytes = c.mSize * 4, pitch = rowBytes + c.mPadding;
    std::vector<u8> rows(size_t(pitch) * c.mSize, 0xEE);
    std::vector<u8> want;
    for (u32 y = 0; y < c.mSize; ++y)
      for (u32 x = 0; x < rowBytes; ++x) {
        const u8 v = u8(x * 3 + y * 5 + i * 11);
        rows[size_t(y) * pitch + x] = v;
        want.push_back(v);
      }
    context().updateSubresource(t, 0, nullptr, rows.data(), pitch, 0);
    ASSERT_EQ(readBack(t), want);
  }
  if (previous) previous->release();
}

// Block rows of a compressed upload larger than one band land where their
// box puts them: the whole level first, then a box from block row 256 with a
// padded pitch (1024 x 2304 BC1 is 1.125 MiB of 2 KiB block rows).
TEST_F(DeviceSuite, BlockUploadsOverSeveralBandsKeepTheirRows) {
  constexpr u32 kWidth = 1024, kHeight = 2304, kBlockRow = kWidth / 4 * 8, kBlockRows = kHeight / 4;
  Texture* t = texture(kWidth, kHeight, kFormatBC1Unorm, kBindShaderResource);
  ASSERT_NE(t, nullptr);
  std::vector<u8> want(size_t(kBlockRow) * kBlockRows);
  for (size_t i = 0; i < want.size(); ++i) want[i] = u8(i * 7 + i / kBlockRow);
  context().updateSubresource(t, 0, nullptr, want.data(), kBlockRow, 0);
  constexpr u32 kFirstRow = 256, kPadding = 24;
  std::vector<u8> rows(size_t(kBlockRow + kPadding) * (kBlockRows - kFirstRow), 0xEE);
  for (u32 r = kFirstRow; r < kBlockRows; ++r)
    for (u32 i = 0; i < kBlockRow; ++i) {
      const u8 v = u8(r * 3 + i * 5);
      rows[size_t(r - kFirstRow) * (kBlockRow + kPadding) + i] = v;
      want[size_t(r) * kBlockRow + i] = v;
    }
  const Box box = {0, kFirstRow * 4, 0, kWidth, kHeight, 1};
  context().updateSubresource(t, 0, &box, rows.data(), kBlockRow + kPadding, 0);

  TextureDesc d = t->getDesc();
  d.mBindFlags = 0, d.mUsage = kUsageStaging, d.mCpuAccess = kCpuRead;
  Texture* staging = nullptr;
  ASSERT_EQ(mpDevice->createTexture(Dimension::kTexture2D, d, nullptr, &staging), kOk);
  keep(staging);
  context().copyResource(staging, t);
  Mapped m;
  ASSERT_EQ(context().map(staging, 0, kMapRead, 0, &m), kOk);
  std::vector<u8> got;
  for (u32 r = 0; r < kBlockRows; ++r) {
    const u8* row = static_cast<const u8*>(m.mpData) + size_t(r) * m.mRowPitch;
    got.insert(got.end(), row, row + kBlockRow);
  }
  context().unmap(staging, 0);
  EXPECT_TRUE(got == want);
}

TEST_F(DeviceSuite, MsaaResolveGivesTheClearedColour) {
  u32 levels = 0;
  ASSERT_EQ(mpDevice->checkMultisampleQualityLevels(kFormatR8G8B8A8Unorm, 4, &levels), kOk);
  ASSERT_GE(levels, 1u);
  Texture* ms = texture(16, 8, kFormatR8G8B8A8Unorm, kBindRenderTarget, 1, 4);
  Texture* single = texture(16, 8, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
  ASSERT_TRUE(ms && single);
  const f32 colour[4] = {0.2f, 0.6f, 1.0f, 1.0f};
  context().clearRenderTargetView(targetView(ms), colour);
  context().resolveSubresource(single, 0, ms, 0, kFormatR8G8B8A8Unorm);
  std::vector<u8> want;
  for (u32 i = 0; i < 16 * 8; ++i) want.insert(want.end(), {0x33, 0x99, 0xFF, 0xFF});
  EXPECT_EQ(readBack(single), want);
}

TEST_F(DeviceSuite, DepthStencilTexelsReadDepthLowStencilHigh) {
  Texture* t = texture(4, 4, kFormatD24UnormS8Uint, kBindDepthStencil);
  ASSERT_NE(t, nullptr);
  context().clearDepthStencilView(depthView(t), kClearDepth | kClearStencil, 0.25f, 0x5A);
  const std::vector<u8> bytes = readBack(t);
  ASSERT_EQ(bytes.size(), 64u);
  for (u32 i = 0; i < 16; ++i) {
    u32 v;
    std::memcpy(&v, &bytes[i * 4], 4);
    EXPECT_EQ(v >> 24, 0x5Au) << "stencil in the high byte";
    EXPECT_LE(std::abs(s64(v & 0xFFFFFF) - 0x400000), 1) << "depth in the low 24 bits";
  }
}

TEST_F(DeviceSuite, BufferUpdatesAndCopiesReadBackThroughStaging) {
  // 1.5 MiB and a little: the whole-buffer update travels in two bands.
  constexpr u32 kSize = (3u << 19) + 512;
  std::vector<u8> bytes(kSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = u8(i * 13 + i / 4096);
  Buffer* gpuSide = buffer(kSize, kBindVertexBuffer);
  Buffer* staging = buffer(kSize, 0, nullptr, kUsageStaging, kCpuRead);
  ASSERT_TRUE(gpuSide && staging);
  // A large update (in bands) and a small one (inside the command).
  context().updateSubresource(gpuSide, 0, nullptr, bytes.data(), 0, 0);
  const Box small = {100, 0, 0, 108, 1, 1};
  const u8 eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  context().updateSubresource(gpuSide, 0, &small, eight, 0, 0);
  std::memcpy(&bytes[100], eight, 8);
  context().copyResource(staging, gpuSide);
  Mapped m;
  ASSERT_EQ(context().map(staging, 0, kMapRead, 0, &m), kOk);
  EXPECT_EQ(std::memcmp(m.mpData, bytes.data(), bytes.size()), 0);
  context().unmap(staging, 0);
}

// A dynamic buffer unmapped with the ranges its writer used: those bytes
// reach the buffer (overlapping ranges, an empty one, any order). On GL,
// which keeps the buffer apart from the mapped memory, bytes written but not
// named stay as the last whole unmap left them; a range past the end carries
// the whole buffer.
TEST_F(DeviceSuite, AnUnmapOfWrittenRangesCarriesThoseBytes) {
  constexpr u32 kSize = 4096;
  Buffer* dynamic = buffer(kSize, kBindVertexBuffer, nullptr, kUsageDynamic, kCpuWrite);
  Buffer* staging = buffer(kSize, 0, nullptr, kUsageStaging, kCpuRead);
  ASSERT_TRUE(dynamic && staging);
  // Writes runs of bytes through one map (the buffer stays mapped).
  struct Run {
    u32 mFrom, mTo;
    u8 mValue;
  };
  auto fill = [&](std::initializer_list<Run> runs) {
    Mapped m;
    if (context().map(dynamic, 0, kMapWriteNoOverwrite, 0, &m) != kOk || !m.mpData) return false;
    for (const Run& r : runs) std::memset(static_cast<u8*>(m.mpData) + r.mFrom, r.mValue, r.mTo - r.mFrom);
    return true;
  };
  auto read = [&] {
    context().copyResource(staging, dynamic);
    std::vector<u8> bytes;
    Mapped m;
    if (context().map(staging, 0, kMapRead, 0, &m) == kOk) {
      bytes.assign(static_cast<const u8*>(m.mpData), static_cast<const u8*>(m.mpData) + kSize);
      context().unmap(staging, 0);
    }
    return bytes;
  };
  ASSERT_TRUE(fill({{0, kSize, 0x11}}));
  context().unmap(dynamic, 0);
  ASSERT_TRUE(fill({{16, 48, 0x22}, {40, 64, 0x33}, {2000, 2100, 0x44}, {3000, 3008, 0x55}}));
  const ByteRange written[] = {{3000, 3008}, {40, 64}, {500, 500}, {16, 48}};
  context().unmapWritten(dynamic, written, u32(std::size(written)));
  std::vector<u8> bytes = read();
  ASSERT_EQ(bytes.size(), kSize);
  EXPECT_EQ(bytes[15], 0x11);
  EXPECT_EQ(bytes[16], 0x22);
  EXPECT_EQ(bytes[39], 0x22);
  EXPECT_EQ(bytes[40], 0x33);
  EXPECT_EQ(bytes[63], 0x33);
  EXPECT_EQ(bytes[64], 0x11);
  EXPECT_EQ(bytes[3000], 0x55);
  EXPECT_EQ(bytes[3007], 0x55);
  EXPECT_EQ(bytes[3008], 0x11);
  EXPECT_EQ(bytes[2050], isGl() ? 0x11 : 0x44);
  // Past the end: everything the mapped memory holds.
  ASSERT_TRUE(fill({{0, 1, 0x66}}));
  const ByteRange pastEnd[] = {{0, 1}, {kSize - 4, kSize + 4}};
  context().unmapWritten(dynamic, pastEnd, u32(std::size(pastEnd)));
  bytes = read();
  ASSERT_EQ(bytes.size(), kSize);
  EXPECT_EQ(bytes[0], 0x66);
  EXPECT_EQ(bytes[2050], 0x44);
  // A buffer not mapped is refused, as by unmap.
  context().unmapWritten(dynamic, written, 1);
}

}  // namespace
