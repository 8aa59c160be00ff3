// The null render device: real bytes behind clears, copies, resolves, updates
// and maps; refusals of bad calls; counters, the call log and injected faults.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/gpu/NullDevice.h"

namespace {

using namespace gpu;

// Gives each test its own factory, device and control handle, plus helpers that create objects and
// remember them for release. A test that creates an object directly on mpDevice must either pass
// it to keep() or release it itself. Otherwise the live count in TearDown is not zero and the test
// fails.
class NullDeviceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The configuration is shared state that some tests replace through setNullConfig, so it is
    // put back before the factory is created.
    resetNullConfig();
    ASSERT_EQ(createFactory(&mpFactory), kOk);
    ASSERT_EQ(mpFactory->createDevice(nullptr, 0, &mpDevice), kOk);
    mpControl = nullControl(mpDevice);
    ASSERT_NE(mpControl, nullptr);
  }
  void TearDown() override {
    // The order matters. Bound objects carry a reference from the context, so the bindings go
    // first and the releases below drop the last references. The live count is read while the
    // device still exists, because mpControl was obtained from it.
    mpDevice->getContext().clearState();
    for (Object* o : mObjects) o->release();
    EXPECT_EQ(mpControl->getLiveObjectCount(), 0u);
    mpDevice->release();
    mpFactory->release();
  }
  // Takes over the reference the caller got from a creation call, so the caller must not release
  // it again. Null passes through unrecorded, which lets the creation helpers wrap calls that are
  // expected to fail.
  template <class T>
  T* keep(T* o) {
    if (o) mObjects.push_back(o);
    return o;
  }
  // Drops the result code and returns null when the creation is refused. Tests that check a
  // particular code call createTexture themselves. The texture starts without initial data.
  Texture* texture(u32 w, u32 h, u32 format, u32 bind, u32 mips = 1, u32 samples = 1, u32 usage = kUsageDefault,
                   u32 cpu = 0, u32 slices = 1) {
    TextureDesc d;
    d.mWidth = w, d.mHeight = h, d.mFormat = format, d.mBindFlags = bind, d.mMipLevels = mips;
    d.mSampleCount = samples, d.mUsage = usage, d.mCpuAccess = cpu, d.mArraySize = slices;
    Texture* t = nullptr;
    mpDevice->createTexture(Dimension::kTexture2D, d, nullptr, &t);
    return keep(t);
  }
  Buffer* buffer(u32 size, u32 bind, u32 usage = kUsageDefault, u32 cpu = 0) {
    BufferDesc d;
    d.mByteWidth = size, d.mBindFlags = bind, d.mUsage = usage, d.mCpuAccess = cpu;
    Buffer* b = nullptr;
    mpDevice->createBuffer(d, nullptr, &b);
    return keep(b);
  }
  // Fetches the bytes through the control interface rather than a map, so it also works on
  // resources the processor may not map. It goes around the context's copy and map calls and
  // leaves their counters alone.
  std::vector<u8> read(Resource* r, u32 sub = 0) {
    std::vector<u8> bytes;
    EXPECT_TRUE(mpControl->readSubresource(r, sub, &bytes));
    return bytes;
  }
  // Reads the totals since the device was made or the counters were last reset, not those of the
  // current frame. A test that has already caused counts has to compare against a value taken
  // beforehand.
  u64 count(NullCount kind) { return mpControl->totalCounters().get(kind); }
  // A vertex shader of dummy byte code (any bytes do), for draws.
  static constexpr u8 kCode[4] = {1, 2, 3, 4};
  VertexShader* vertexShader() {
    VertexShader* vs = nullptr;
    EXPECT_EQ(mpDevice->createVertexShader(kCode, 4, &vs), kOk);
    return keep(vs);
  }

  Factory* mpFactory = nullptr;
  Device* mpDevice = nullptr;
  NullControl* mpControl = nullptr;
  // Holds one reference for each entry, released in order of creation by TearDown.
  std::vector<Object*> mObjects;
};

TEST_F(NullDeviceTest, ClearsPackTheColourPerFormat) {
  struct Case {
    u32 format;
    std::vector<u8> texel;
  } cases[] = {
      {kFormatR8G8B8A8Unorm, {0x00, 0x80, 0xFF, 0x40}},
      {kFormatB8G8R8A8Unorm, {0xFF, 0x80, 0x00, 0x40}},
      {kFormatR16G16B16A16Float, {0x00, 0x00, 0x04, 0x38, 0x00, 0x3C, 0x04, 0x34}},
      {kFormatR10G10B10A2Unorm, {0x00, 0x08, 0xF8, 0x7F}},  // 0, 514, 1023, 1
  };
  // The colours are chosen to land on exact bytes: 128/255 becomes 0x80 and 64/255 becomes 0x40.
  // As a half float 128/255 is 0x3804, stored low byte first as 04 38. In ten bits 128/255 x 1023
  // is 513.5 and rounds to 514, and the two-bit alpha 64/255 x 3 is 0.75 and rounds to 1.
  const f32 colour[4] = {0.0f, 128.0f / 255.0f, 1.0f, 64.0f / 255.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Texture* t = texture(3, 2, c.format, kBindRenderTarget);
    ASSERT_NE(t, nullptr);
    RenderTargetView* v = nullptr;
    ASSERT_EQ(mpDevice->createRenderTargetView(t, nullptr, &v), kOk);
    keep(v);
    mpDevice->getContext().clearRenderTargetView(v, colour);
    const std::vector<u8> bytes = read(t);
    // 3 x 2 texels with no padding between rows, so the index modulo the texel size below finds
    // the right channel in both rows.
    ASSERT_EQ(bytes.size(), 6 * c.texel.size());
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], c.texel[i % c.texel.size()]) << i;
  }
}

// Depth fills the low 24 bits of a texel and stencil the top 8, so in memory bytes 0 to 2 are
// depth and byte 3 is stencil. The second clear names depth alone, and the stencil value 0 passed
// with it must be ignored.
TEST_F(NullDeviceTest, DepthClearKeepsTheUnclearedStencil) {
  Texture* t = texture(2, 2, kFormatR24G8Typeless, kBindDepthStencil | kBindShaderResource);
  ViewDesc d;
  // The texture is typeless, so the view has to say how its bits are read.
  d.mFormat = kFormatD24UnormS8Uint;
  DepthStencilView* v = nullptr;
  ASSERT_EQ(mpDevice->createDepthStencilView(t, &d, &v), kOk);
  keep(v);
  Context& c = mpDevice->getContext();
  c.clearDepthStencilView(v, kClearDepth | kClearStencil, 1.0f, 0x5A);
  c.clearDepthStencilView(v, kClearDepth, 0.0f, 0);
  const std::vector<u8> bytes = read(t);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[3], 0x5A);
}

// A cleared target keeps its colour as one texel until its bytes are needed:
// every path that reads or partly writes it must see the colour, and every
// path that makes it one colour again must replace what was there. The
// expected bytes are built here texel by texel.
TEST_F(NullDeviceTest, ClearedColourSurvivesCopiesUpdatesMapsAndPartialClears) {
  constexpr u32 kSide = 4;
  const f32 red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  const f32 blue[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const std::vector<u8> redTexel = {0xFF, 0x00, 0x00, 0xFF};
  const std::vector<u8> blueTexel = {0x00, 0x00, 0xFF, 0x00};
  Context& c = mpDevice->getContext();
  // The bytes run 1, 4, 7 up to 3 x 63 + 1 = 190. They fit a byte without wrapping and are all
  // different, so a texel copied from or to the wrong place shows up.
  std::vector<u8> pattern(kSide * kSide * 4);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = u8(3 * i + 1);
  // Makes a target that can also be a copy source and hands its view back through the pointer.
  // Both go to keep(), so the callers release neither.
  auto target = [&](RenderTargetView** view) {
    Texture* t = texture(kSide, kSide, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
    EXPECT_EQ(mpDevice->createRenderTargetView(t, nullptr, view), kOk);
    keep(*view);
    return t;
  };
  auto solid = [&](const std::vector<u8>& texel) {
    std::vector<u8> out;
    for (u32 i = 0; i < kSide * kSide; ++i) out.insert(out.end(), texel.begin(), texel.end());
    return out;
  };
  // Writes one texel into the expected image at (y x 4 + x) x 4. Texel (1, 2), for example, starts
  // at byte 36.
  auto put = [](std::vector<u8>& bytes, u32 x, u32 y, const std::vector<u8>& texel) {
    std::memcpy(&bytes[(y * kSide + x) * 4], texel.data(), 4);
  };

  RenderTargetView* srcView = nullptr;
  Texture* src = target(&srcView);
  c.clearRenderTargetView(srcView, red);

  // A region of a cleared source over a destination with content.
  RenderTargetView* dstView = nullptr;
  Texture* dst = target(&dstView);
  c.updateSubresource(dst, 0, nullptr, pattern.data(), kSide * 4, kSide * kSide * 4);
  // A box is left, top, front, right, bottom, back, with the last three exclusive. This one covers
  // texels (0, 0) and (1, 0), which land at (1, 2) and (2, 2) of the destination.
  const Box box = {0, 0, 0, 2, 1, 1};
  c.copySubresourceRegion(dst, 0, 1, 2, 0, src, 0, &box);
  std::vector<u8> expected = pattern;
  put(expected, 1, 2, redTexel);
  put(expected, 2, 2, redTexel);
  EXPECT_EQ(read(dst), expected);

  // A region of content over a cleared destination.
  c.clearRenderTargetView(dstView, blue);
  Texture* patterned = texture(kSide, kSide, kFormatR8G8B8A8Unorm, kBindShaderResource);
  c.updateSubresource(patterned, 0, nullptr, pattern.data(), kSide * 4, kSide * kSide * 4);
  // The last texel of the pattern, bytes 60 to 63, goes to the first texel of the blue target. The
  // other fifteen texels must still come out blue, although no bytes were written for them one by
  // one.
  const Box corner = {3, 3, 0, 4, 4, 1};
  c.copySubresourceRegion(dst, 0, 0, 0, 0, patterned, 0, &corner);
  expected = solid(blueTexel);
  put(expected, 0, 0, std::vector<u8>(pattern.end() - 4, pattern.end()));
  EXPECT_EQ(read(dst), expected);

  // A whole copy of a cleared source, then one texel written over it.
  c.copySubresourceRegion(dst, 0, 0, 0, 0, src, 0, nullptr);
  const u8 green[4] = {0x00, 0xFF, 0x00, 0x80};
  const Box one = {3, 0, 0, 4, 1, 1};
  c.updateSubresource(dst, 0, &one, green, 4, 4);
  expected = solid(redTexel);
  put(expected, 3, 0, std::vector<u8>(green, green + 4));
  EXPECT_EQ(read(dst), expected);

  // A clear replaces content written in part.
  c.clearRenderTargetView(dstView, blue);
  EXPECT_EQ(read(dst), solid(blueTexel));

  // A whole-resource copy carries the colour to a staging copy that the
  // processor maps.
  Texture* staging = texture(kSide, kSide, kFormatR8G8B8A8Unorm, 0, 1, 1, kUsageStaging, kCpuRead | kCpuWrite);
  c.copyResource(staging, src);
  Mapped m;
  ASSERT_EQ(c.map(staging, 0, kMapRead, 0, &m), kOk);
  // Reads 64 bytes in one run, which relies on the mapped rows being packed at 16 bytes each.
  EXPECT_EQ(std::vector<u8>(static_cast<u8*>(m.mpData), static_cast<u8*>(m.mpData) + kSide * kSide * 4),
            solid(redTexel));
  c.unmap(staging, 0);

  // Depth and stencil cleared apart on a new target: both parts kept.
  Texture* depth = texture(2, 2, kFormatR24G8Typeless, kBindDepthStencil | kBindShaderResource);
  ViewDesc d;
  d.mFormat = kFormatD24UnormS8Uint;
  DepthStencilView* dsv = nullptr;
  ASSERT_EQ(mpDevice->createDepthStencilView(depth, &d, &dsv), kOk);
  keep(dsv);
  // Stencil goes first, while the depth part has never been written. The depth clear that follows
  // passes stencil 0 without the stencil flag, so 0x33 must stay. Depth 1.0 is 0xFFFFFF, which
  // gives the texel FF FF FF 33.
  c.clearDepthStencilView(dsv, kClearStencil, 0.0f, 0x33);
  c.clearDepthStencilView(dsv, kClearDepth, 1.0f, 0);
  const std::vector<u8> depthTexel = {0xFF, 0xFF, 0xFF, 0x33};
  std::vector<u8> depthBytes;
  for (u32 i = 0; i < 4; ++i) depthBytes.insert(depthBytes.end(), depthTexel.begin(), depthTexel.end());
  EXPECT_EQ(read(depth), depthBytes);
}

TEST_F(NullDeviceTest, BlockFormatsKeepFourByFourBlocksAndCopyThem) {
  // 10 x 6 in BC1: 3 x 2 blocks of 8 bytes; level 1 (5 x 3): 2 x 1 blocks.
  TextureDesc d;
  // A level count of 0 asks for the full chain: 10 x 6, 5 x 3, 2 x 1 and 1 x 1, which is the 4
  // checked below.
  d.mWidth = 10, d.mHeight = 6, d.mFormat = kFormatBC1Unorm, d.mMipLevels = 0, d.mBindFlags = kBindShaderResource;
  Texture* t = nullptr;
  ASSERT_EQ(mpDevice->createTexture(Dimension::kTexture2D, d, nullptr, &t), kOk);
  keep(t);
  EXPECT_EQ(t->getDesc().mMipLevels, 4u);
  EXPECT_EQ(read(t, 0).size(), 48u);
  EXPECT_EQ(read(t, 1).size(), 16u);
  // The pitch is that of a row of blocks, not of texels: 3 blocks of 8 bytes.
  EXPECT_EQ(mpControl->getRowPitch(t, 0), 24u);

  std::vector<u8> block(8);
  for (u8 i = 0; i < 8; ++i) block[i] = u8(0xA0 + i);
  // Texels 4 to 7 across are the second block of the first row, hence bytes 8 to 15 in the check.
  const Box second = {4, 0, 0, 8, 4, 1};
  Context& c = mpDevice->getContext();
  c.updateSubresource(t, 0, &second, block.data(), 8, 8);
  std::vector<u8> bytes = read(t);
  EXPECT_EQ(std::vector<u8>(bytes.begin() + 8, bytes.begin() + 16), block);
  // The partial edge block (8..10) may be named by the subresource's edge.
  const Box edge = {8, 4, 0, 10, 6, 1};
  // This is block column 2 in block row 1, at 1 x 24 + 2 x 8 = byte 40. The box ends at 10 and 6,
  // which are no multiples of 4, and is accepted because they are the edges of the level.
  c.updateSubresource(t, 0, &edge, block.data(), 8, 8);
  bytes = read(t);
  EXPECT_EQ(std::vector<u8>(bytes.begin() + 40, bytes.begin() + 48), block);
  // The left edge 2 falls inside a block. A compressed block cannot be written in part, so this is
  // the one refused call of the test.
  const Box unaligned = {2, 0, 0, 6, 4, 1};
  c.updateSubresource(t, 0, &unaligned, block.data(), 8, 8);
  EXPECT_EQ(count(NullCount::kRefused), 1u);

  // The copy has one level and the source four, so a single subresource is copied instead of the
  // whole resource.
  Texture* copy = texture(10, 6, kFormatBC1Unorm, kBindShaderResource);
  c.copySubresourceRegion(copy, 0, 0, 0, 0, t, 0, nullptr);
  EXPECT_EQ(read(copy), read(t));
}

TEST_F(NullDeviceTest, CopyRegionAndResolveMoveBytes) {
  Texture* src = texture(4, 4, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
  Texture* dst = texture(4, 4, kFormatR8G8B8A8Unorm, kBindShaderResource);
  std::vector<u8> pixels(64);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = u8(i);
  Context& c = mpDevice->getContext();
  c.updateSubresource(src, 0, nullptr, pixels.data(), 16, 64);
  // Two texels of row 1 starting at x = 1, bytes 20 to 27 of the source. They land at (2, 3),
  // bytes 56 to 63, the very end of the destination, so the checks below compare the first and
  // last byte moved.
  const Box box = {1, 1, 0, 3, 2, 1};
  c.copySubresourceRegion(dst, 0, 2, 3, 0, src, 0, &box);
  const std::vector<u8> out = read(dst);
  EXPECT_EQ(out[3 * 16 + 8], pixels[1 * 16 + 4]);
  EXPECT_EQ(out[3 * 16 + 15], pixels[1 * 16 + 11]);
  EXPECT_EQ(out[0], 0);
  // A box that leaves the source, or a destination past the edge: refused.
  const Box outside = {3, 3, 0, 5, 4, 1};
  c.copySubresourceRegion(dst, 0, 0, 0, 0, src, 0, &outside);
  // The box is valid in the source, but two texels placed at x = 3 would end at 5 in a texture 4
  // wide. A copy that does not fit is refused as a whole, not clipped.
  c.copySubresourceRegion(dst, 0, 3, 0, 0, src, 0, &box);
  EXPECT_EQ(count(NullCount::kRefused), 2u);
  EXPECT_EQ(count(NullCount::kCopies), 1u);

  Texture* ms = texture(4, 4, kFormatR8G8B8A8Unorm, kBindRenderTarget, 1, 4);
  ASSERT_NE(ms, nullptr);
  RenderTargetView* v = nullptr;
  ASSERT_EQ(mpDevice->createRenderTargetView(ms, nullptr, &v), kOk);
  keep(v);
  // No view description was given, so the multisampled dimension has to come from the texture's
  // sample count.
  EXPECT_EQ(v->getDesc().mDimension, ViewDimension::kTexture2DMS);
  const f32 grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  c.clearRenderTargetView(v, grey);
  c.resolveSubresource(dst, 0, ms, 0, kFormatR8G8B8A8Unorm);
  // 0.5 x 255 is 127.5 and rounds up to 128.
  EXPECT_EQ(read(dst)[0], 128);
  c.resolveSubresource(dst, 0, src, 0, kFormatR8G8B8A8Unorm);  // single-sampled source
  EXPECT_EQ(count(NullCount::kResolves), 1u);
}

TEST_F(NullDeviceTest, RefusesBadCreationsAndBinds) {
  Context& c = mpDevice->getContext();
  // Thirteen calls from here on must each be refused once: five textures, one empty buffer, two
  // views, four binds and one draw. Adding a bad call to this test means raising the number at the
  // end.
  const u64 before = count(NullCount::kRefused);
  EXPECT_EQ(texture(0, 4, kFormatR8G8B8A8Unorm, kBindShaderResource), nullptr);    // zero size
  EXPECT_EQ(texture(4, 4, 999, kBindShaderResource), nullptr);                     // unknown format
  EXPECT_EQ(texture(4, 4, kFormatR8G8B8A8Unorm, kBindRenderTarget, 1, 16), nullptr);  // no quality levels
  EXPECT_EQ(texture(4, 4, kFormatR8G8B8A8Unorm, kBindShaderResource, 4), nullptr);    // 3 levels at most
  // Refused because a staging texture may not carry a bind flag.
  EXPECT_EQ(texture(4, 4, kFormatR8G8B8A8Unorm, kBindShaderResource, 1, 1, kUsageStaging, kCpuRead), nullptr);
  EXPECT_EQ(buffer(0, kBindVertexBuffer), nullptr);
  Texture* plain = texture(4, 4, kFormatR8G8B8A8Unorm, kBindShaderResource);
  RenderTargetView* rtv = nullptr;
  EXPECT_EQ(mpDevice->createRenderTargetView(plain, nullptr, &rtv), kErrInvalidArg);  // not a render target
  EXPECT_EQ(rtv, nullptr);
  ViewDesc beyond;
  // The texture has one level, so level 1 does not exist.
  beyond.mMostDetailedMip = 1;
  ShaderResourceView* srv = nullptr;
  EXPECT_EQ(mpDevice->createShaderResourceView(plain, &beyond, &srv), kErrInvalidArg);
  Buffer* vb = buffer(64, kBindVertexBuffer);
  const u32 zero = 0;
  c.setVertexBuffers(16, 1, &vb, &zero, &zero);
  c.setConstantBuffers(kStagePixel, 0, 1, &vb);  // not a constant buffer
  // Two slots from 15 would reach slot 16, past the end. The range is what is refused here, since
  // the view itself is null.
  c.setShaderResources(kStagePixel, 15, 2, &srv);
  RenderTargetView* nine[9] = {};
  c.setRenderTargets(9, nine, nullptr);
  c.draw(3, 0);  // no vertex shader or input layout
  EXPECT_EQ(count(NullCount::kRefused) - before, 13u);
  EXPECT_EQ(count(NullCount::kDraws), 0u);
}

// Of the three draws one counts. The first lacks an input layout, the second has layout and vertex
// shader, and the third is indexed without an index buffer. No pixel shader is ever set, and the
// second draw must still be accepted.
TEST_F(NullDeviceTest, DrawsNeedAVertexShaderAndLayoutButNoPixelShader) {
  Context& c = mpDevice->getContext();
  VertexShader* vs = vertexShader();
  InputElement e;
  e.mpSemanticName = "POSITION";
  e.mFormat = kFormatR32G32B32Float;
  InputLayout* layout = nullptr;
  ASSERT_EQ(mpDevice->createInputLayout(&e, 1, kCode, 4, &layout), kOk);
  keep(layout);
  c.setVertexShader(vs);
  c.setTopology(kTopologyTriangleStrip);
  c.draw(4, 0);
  c.setInputLayout(layout);
  c.draw(4, 0);
  c.drawIndexed(3, 0, 0);  // no index buffer
  EXPECT_EQ(count(NullCount::kDraws), 1u);
  EXPECT_EQ(count(NullCount::kRefused), 2u);
}

// Every index a draw takes lies inside the index buffer, and every element of
// every vertex (or instance) it reaches inside the buffer bound to its slot;
// a draw reaching past either is refused, not counted.
TEST_F(NullDeviceTest, DrawsAreRefusedWhenTheyReadPastTheirBuffers) {
  Context& c = mpDevice->getContext();
  VertexShader* vs = vertexShader();
  // Four 16-byte vertices (a position, a coordinate pair at 12) and two
  // 4-byte instances.
  InputElement e[3];
  e[0].mpSemanticName = "POSITION", e[0].mFormat = kFormatR32G32B32Float;
  // The pair takes 4 bytes at offset 12 and so ends exactly at the 16-byte stride. This makes the
  // last vertex end on the last byte of the 64-byte buffer, with no slack to hide an error by one.
  e[1].mpSemanticName = "TEXCOORD", e[1].mFormat = kFormatR16G16Float, e[1].mAlignedByteOffset = 12;
  e[2].mpSemanticName = "COLOR", e[2].mFormat = kFormatR8G8B8A8Unorm, e[2].mInputSlot = 1;
  // Slot 1 advances once per instance rather than per vertex, so its 8 bytes limit the instance
  // count to two.
  e[2].mInputSlotClass = 1, e[2].mInstanceStepRate = 1;
  InputLayout* layout = nullptr;
  ASSERT_EQ(mpDevice->createInputLayout(e, 3, kCode, 4, &layout), kOk);
  keep(layout);
  Buffer* vb[2] = {buffer(64, kBindVertexBuffer), buffer(8, kBindVertexBuffer)};
  // The first eight indices stay within the four vertices. Index 7 at position 8 is outside them
  // unless a base vertex brings it back: 7 - 4 = 3 is the last vertex.
  const u16 indices[10] = {0, 1, 2, 3, 3, 2, 1, 0, 7, 0};
  BufferDesc d;
  d.mByteWidth = sizeof indices, d.mBindFlags = kBindIndexBuffer;
  Buffer* ib = nullptr;
  ASSERT_EQ(mpDevice->createBuffer(d, indices, &ib), kOk);
  keep(ib);
  c.setVertexShader(vs);
  c.setInputLayout(layout);
  c.setTopology(kTopologyTriangleStrip);

  // One draw with the slot 0 byte offset and index format it runs under. The cases sit on the
  // limits. A 16-byte offset leaves 48 bytes, so three vertices fit and a fourth does not. Four
  // indices from position 8 would need positions 10 and 11 of a buffer of ten. Read 32 bits wide,
  // the first two indices 0 and 1 become 65536. A draw of no vertices reads nothing, so even start
  // 100 is accepted.
  struct Case {
    const char* what;
    u32 offset0, indexFormat;
    void (*draw)(Context&);
    bool drawn;
  } cases[] = {
      {"all four vertices", 0, 57, [](Context& c) { c.draw(4, 0); }, true},
      {"a fifth vertex", 0, 57, [](Context& c) { c.draw(5, 0); }, false},
      {"the last vertex from its start", 0, 57, [](Context& c) { c.draw(1, 3); }, true},
      {"one past it", 0, 57, [](Context& c) { c.draw(2, 3); }, false},
      {"vertices 0 to 3 by index", 0, 57, [](Context& c) { c.drawIndexed(8, 0, 0); }, true},
      {"a base vertex of 1", 0, 57, [](Context& c) { c.drawIndexed(8, 0, 1); }, false},
      {"a base vertex of -1", 0, 57, [](Context& c) { c.drawIndexed(8, 0, -1); }, false},
      {"index 7", 0, 57, [](Context& c) { c.drawIndexed(9, 0, 0); }, false},
      {"index 7 brought back by the base vertex", 0, 57, [](Context& c) { c.drawIndexed(1, 8, -4); }, true},
      {"indices past the index buffer", 0, 57, [](Context& c) { c.drawIndexed(4, 8, -7); }, false},
      {"the indices read 32 bits wide", 0, 42, [](Context& c) { c.drawIndexed(2, 0, 0); }, false},
      {"three vertices after a 16-byte offset", 16, 57, [](Context& c) { c.draw(3, 0); }, true},
      {"four after it", 16, 57, [](Context& c) { c.draw(4, 0); }, false},
      {"both instances", 0, 57, [](Context& c) { c.drawInstanced(4, 2, 0, 0); }, true},
      {"a third instance", 0, 57, [](Context& c) { c.drawInstanced(4, 3, 0, 0); }, false},
      {"the second instance first", 0, 57, [](Context& c) { c.drawInstanced(4, 2, 0, 1); }, false},
      {"no vertices at all", 0, 57, [](Context& c) { c.draw(0, 100); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const u32 strides[2] = {16, 4}, offsets[2] = {k.offset0, 0};
    // Everything a case may vary is bound again each time, so no case depends on the one before
    // it.
    c.setVertexBuffers(0, 2, vb, strides, offsets);
    c.setIndexBuffer(ib, k.indexFormat, 0);
    const u64 draws = count(NullCount::kDraws), refused = count(NullCount::kRefused);
    k.draw(c);
    // A draw must raise exactly one of the two counters, so both differences are checked for each
    // case.
    EXPECT_EQ(count(NullCount::kDraws) - draws, k.drawn ? 1u : 0u);
    EXPECT_EQ(count(NullCount::kRefused) - refused, k.drawn ? 0u : 1u);
  }

  // A draw found inside is not checked again while nothing changes, but new
  // index bytes are: index 7 written over index 0 puts the same draw outside.
  const u32 strides[2] = {16, 4}, offsets[2] = {0, 0};
  c.setVertexBuffers(0, 2, vb, strides, offsets);
  c.setIndexBuffer(ib, 57, 0);
  const u64 draws = count(NullCount::kDraws);
  c.drawIndexed(8, 0, 0);
  c.drawIndexed(8, 0, 0);
  EXPECT_EQ(count(NullCount::kDraws) - draws, 2u);
  const u16 seven = 7;
  // For a buffer the box counts bytes along x, with y and z spanning 0 to 1. Bytes 0 and 1 are the
  // first 16-bit index.
  const Box first = {0, 0, 0, 2, 1, 1};
  c.updateSubresource(ib, 0, &first, &seven, 2, 2);
  const u64 refused = count(NullCount::kRefused);
  c.drawIndexed(8, 0, 0);
  // The bindings have not changed since the accepted draws, only the bytes of the index buffer. An
  // earlier result kept for this draw must therefore be dropped when the buffer is written.
  EXPECT_EQ(count(NullCount::kRefused) - refused, 1u);
  EXPECT_EQ(count(NullCount::kDraws) - draws, 2u);
}

TEST_F(NullDeviceTest, MapsFollowUsageAndAFailedMapGivesNothing) {
  Context& c = mpDevice->getContext();
  Buffer* dynamic = buffer(16, kBindVertexBuffer, kUsageDynamic, kCpuWrite);
  Buffer* plain = buffer(16, kBindVertexBuffer);
  Mapped m;
  EXPECT_EQ(c.map(plain, 0, kMapWrite, 0, &m), kErrInvalidArg);
  EXPECT_EQ(c.map(dynamic, 0, kMapWrite, 0, &m), kErrInvalidArg);  // dynamic: discard or no-overwrite
  ASSERT_EQ(c.map(dynamic, 0, kMapWriteDiscard, 0, &m), kOk);
  std::memset(m.mpData, 0x7E, 16);
  EXPECT_EQ(c.map(dynamic, 0, kMapWriteNoOverwrite, 0, &m), kErrInvalidArg);  // mapped twice
  // A failed map clears the caller's pointer, even though the first mapping is still open. Code
  // that needs that mapping has to keep its own copy of the pointer, while unmap works from the
  // resource alone.
  EXPECT_EQ(m.mpData, nullptr);
  c.unmap(dynamic, 0);
  EXPECT_EQ(read(dynamic)[15], 0x7E);

  // The injected code comes back unchanged, and the buffer does not become mapped.
  mpControl->failNext(NullFault::kMap, 1, s32(0x80004001));
  EXPECT_EQ(c.map(dynamic, 0, kMapWriteDiscard, 0, &m), s32(0x80004001));
  EXPECT_EQ(m.mpData, nullptr);
  c.unmap(dynamic, 0);  // never mapped: refused
  // The four are two maps with the wrong mode, the second map of a mapped buffer and the unmap
  // without a map. The injected failure is not counted as a refusal.
  EXPECT_EQ(count(NullCount::kRefused), 4u);
  EXPECT_EQ(c.map(dynamic, 0, kMapWriteDiscard, 0, &m), kOk);
  c.unmap(dynamic, 0);
}

TEST_F(NullDeviceTest, FaultsBudgetRemovalAndOcclusion) {
  // The fault is used up by two creations, so the third works with no reset in between.
  mpControl->failNext(NullFault::kCreate, 2, kErrFail);
  EXPECT_EQ(buffer(16, kBindVertexBuffer), nullptr);
  EXPECT_EQ(buffer(16, kBindVertexBuffer), nullptr);
  EXPECT_NE(buffer(16, kBindVertexBuffer), nullptr);

  // The budget is set relative to what is in use, which leaves exactly 1024 bytes. A 2048-byte
  // buffer fails, and one of 1024 must still fit because the limit itself is allowed.
  mpControl->setMemoryBudget(mpControl->getMemoryInUse() + 1024);
  Buffer* b = nullptr;
  BufferDesc d;
  d.mByteWidth = 2048, d.mBindFlags = kBindVertexBuffer;
  EXPECT_EQ(mpDevice->createBuffer(d, nullptr, &b), kErrOutOfMemory);
  EXPECT_EQ(b, nullptr);
  d.mByteWidth = 1024;
  EXPECT_EQ(mpDevice->createBuffer(d, nullptr, &b), kOk);
  keep(b);
  // A budget of 0 means no limit rather than no memory, since the swap chain below has to be
  // created.
  mpControl->setMemoryBudget(0);

  SwapChainDesc sd;
  sd.mBufferDesc.mWidth = 64, sd.mBufferDesc.mHeight = 32;
  SwapChain* chain = nullptr;
  ASSERT_EQ(mpFactory->createSwapChain(mpDevice, sd, &chain), kOk);
  keep(chain);
  mpControl->setPresentOccluded(true);
  EXPECT_EQ(chain->present(0, 0), kStatusOccluded);
  mpControl->setPresentOccluded(false);
  EXPECT_EQ(chain->present(0, 0), kOk);
  // The occluded present is not counted, only the one that returned kOk.
  EXPECT_EQ(mpControl->getPresentCount(), 1u);
  mpControl->setDeviceRemoved(true);
  EXPECT_EQ(chain->present(0, 0), kErrDeviceRemoved);
  EXPECT_EQ(mpDevice->getRemovedReason(), kErrDeviceRemoved);
  EXPECT_EQ(mpDevice->createBuffer(d, nullptr, &b), kErrDeviceRemoved);
  // The removal is taken back before TearDown uses the device again.
  mpControl->setDeviceRemoved(false);
}

TEST_F(NullDeviceTest, CountsPerFrameAndLogsCalls) {
  SwapChainDesc sd;
  sd.mBufferDesc.mWidth = 8, sd.mBufferDesc.mHeight = 8;
  SwapChain* chain = nullptr;
  ASSERT_EQ(mpFactory->createSwapChain(mpDevice, sd, &chain), kOk);
  keep(chain);
  Texture* back = nullptr;
  ASSERT_EQ(chain->getBuffer(0, &back), kOk);
  keep(back);
  RenderTargetView* v = nullptr;
  ASSERT_EQ(mpDevice->createRenderTargetView(back, nullptr, &v), kOk);
  keep(v);
  // The back buffer is held: resizing is refused as the real call refuses it.
  EXPECT_EQ(chain->resizeBuffers(1, 16, 16, 0, 0), kErrInvalidCall);
  // The log is turned on after the creations above, so the list checked below starts with the
  // first bind.
  mpControl->setCallLog(true);
  Context& c = mpDevice->getContext();
  c.setRenderTargets(1, &v, nullptr);
  const f32 black[4] = {};
  c.clearRenderTargetView(v, black);
  EXPECT_EQ(mpControl->frameCounters().get(NullCount::kBinds), 1u);
  EXPECT_EQ(mpControl->frameCounters().get(NullCount::kClears), 1u);
  // A present closes the frame: the frame counters return to zero and the totals keep their
  // values.
  chain->present(1, 0);
  EXPECT_EQ(mpControl->frameCounters().get(NullCount::kClears), 0u);
  EXPECT_EQ(mpControl->totalCounters().get(NullCount::kClears), 1u);
  const std::vector<std::string> log = mpControl->takeCallLog();
  EXPECT_EQ(log, (std::vector<std::string>{"OMSetRenderTargets", "ClearRenderTargetView", "Present"}));
  mpControl->resetCounters();
  EXPECT_EQ(mpControl->totalCounters().get(NullCount::kCreations), 0u);
}

// Four threads bind 500 times each, which makes 2000, and a lost counter update would show as a
// smaller number. The buffers made and released alongside test the live object count in the same
// way, through the check in TearDown.
TEST_F(NullDeviceTest, AnyThreadMayCall) {
  Buffer* b = buffer(16, kBindConstantBuffer);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        mpDevice->getContext().setConstantBuffers(kStageVertex, u32(i % 16), 1, &b);
        Buffer* extra = nullptr;
        BufferDesc d;
        d.mByteWidth = 16, d.mBindFlags = kBindVertexBuffer;
        if (mpDevice->createBuffer(d, nullptr, &extra) == kOk) extra->release();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(count(NullCount::kBinds), 2000u);
}

// Bindings pin what they bind (one reference, however often it is rebound);
// a released object stays usable while bound and goes once it is not.
TEST_F(NullDeviceTest, BindingKeepsAReleasedObjectUntilItIsUnbound) {
  Context& c = mpDevice->getContext();
  const u8 code[4] = {1, 2, 3, 4};
  VertexShader* vs = nullptr;
  ASSERT_EQ(mpDevice->createVertexShader(code, 4, &vs), kOk);
  // Taken after the shader exists, so it includes it. The shader is not given to keep(), because
  // the test releases it by hand.
  const u32 live = mpControl->getLiveObjectCount();
  c.setVertexShader(vs);
  c.setVertexShader(vs);
  // Returns the references left. Two binds of the same shader leave one pin, so the answer is 1
  // and not 2.
  EXPECT_EQ(vs->release(), 1u);  // the context's pin
  EXPECT_EQ(mpControl->getLiveObjectCount(), live);
  c.setVertexShader(nullptr);
  EXPECT_EQ(mpControl->getLiveObjectCount(), live - 1);

  // Pins of objects no longer bound are dropped as they pile up, without a
  // present or clearState.
  SamplerState* first = nullptr;
  ASSERT_EQ(mpDevice->createSamplerState(SamplerDesc{}, &first), kOk);
  keep(first);
  c.setSamplers(kStagePixel, 0, 1, &first);
  for (int i = 0; i < 600; ++i) {
    SamplerState* s = nullptr;
    ASSERT_EQ(mpDevice->createSamplerState(SamplerDesc{}, &s), kOk);
    c.setSamplers(kStagePixel, 0, 1, &s);
    // From here the binding alone keeps the sampler alive, until the next pass replaces it in slot
    // 0. The last one stays bound until TearDown clears the state.
    s->release();
  }
  // The one reference left is the test's own, so the context's pin has gone even though slot 0 was
  // never set to null.
  EXPECT_EQ(first->getRefCount(), 1u);
  // Three vertex shader calls, the first sampler and the 600 in the loop. Binding null and binding
  // the same object again both count.
  EXPECT_EQ(count(NullCount::kBinds), 604u);
}

TEST_F(NullDeviceTest, RefusesObjectsOfAnotherDevice) {
  Device* other = nullptr;
  ASSERT_EQ(mpFactory->createDevice(nullptr, 0, &other), kOk);
  Buffer* foreign = nullptr;
  BufferDesc d;
  d.mByteWidth = 16, d.mBindFlags = kBindConstantBuffer;
  ASSERT_EQ(other->createBuffer(d, nullptr, &foreign), kOk);
  BlendState* blend = nullptr;
  ASSERT_EQ(other->createBlendState(BlendDesc{}, &blend), kOk);
  TextureDesc td;
  td.mWidth = td.mHeight = 4, td.mFormat = kFormatR8G8B8A8Unorm, td.mBindFlags = kBindShaderResource;
  Texture* texture = nullptr;
  ASSERT_EQ(other->createTexture(Dimension::kTexture2D, td, nullptr, &texture), kOk);
  // The four uses that follow are a constant buffer, a blend state, an upload and a view, each
  // with an object of the other device. All four must be refused and counted on this device, with
  // no bind or upload recorded.
  Context& c = mpDevice->getContext();
  c.setConstantBuffers(kStageVertex, 0, 1, &foreign);
  c.setBlendState(blend, nullptr, ~0u);
  const u8 texel[64] = {};
  c.updateSubresource(texture, 0, nullptr, texel, 16, 64);
  ShaderResourceView* view = nullptr;
  EXPECT_EQ(mpDevice->createShaderResourceView(texture, nullptr, &view), kErrInvalidArg);
  EXPECT_EQ(count(NullCount::kRefused), 4u);
  EXPECT_EQ(count(NullCount::kBinds) + count(NullCount::kUploads), 0u);
  // These objects belong to the other device and are not in mObjects, so they are released here,
  // before their device.
  texture->release();
  foreign->release();
  blend->release();
  other->release();
}

TEST_F(NullDeviceTest, QueriesCountSamplesAndReportReadiness) {
  Context& c = mpDevice->getContext();
  const u8 code[4] = {1, 2, 3, 4};
  VertexShader* vs = nullptr;
  InputLayout* layout = nullptr;
  InputElement e;
  e.mpSemanticName = "POSITION";
  e.mFormat = kFormatR32G32B32Float;
  ASSERT_EQ(mpDevice->createVertexShader(code, 4, &vs), kOk);
  ASSERT_EQ(mpDevice->createInputLayout(&e, 1, code, 4, &layout), kOk);
  keep(vs), keep(layout);
  c.setVertexShader(vs);
  c.setInputLayout(layout);
  c.setTopology(kTopologyTriangleList);
  Query* occlusion = nullptr;
  Query* event = nullptr;
  ASSERT_EQ(mpDevice->createQuery(kQueryOcclusion, &occlusion), kOk);
  ASSERT_EQ(mpDevice->createQuery(kQueryEvent, &event), kOk);
  keep(occlusion), keep(event);
  u64 samples = 0;
  // The result 1 means not ready. It is a status and not an error, so it does not add to the
  // refusals counted at the end.
  EXPECT_EQ(c.getData(occlusion, &samples, 8, 0), 1);  // never issued: not ready
  c.begin(occlusion);
  c.draw(6, 0);
  EXPECT_EQ(c.getData(occlusion, &samples, 8, 0), kErrInvalidCall);  // still begun
  c.end(occlusion);
  EXPECT_EQ(c.getData(occlusion, &samples, 4, 0), kErrInvalidCall);  // wrong size
  ASSERT_EQ(c.getData(occlusion, &samples, 8, 0), kOk);
  // No render target is bound, so this is no count of covered pixels. The result expected is the 6
  // vertices of the draw made between begin and end.
  EXPECT_EQ(samples, 6u);
  c.begin(event);  // an event has no begin
  c.end(event);
  u32 done = 0;
  EXPECT_EQ(c.getData(event, &done, 4, 0), kOk);
  // The result asked for while the query was begun, the wrong size and the begin on an event.
  EXPECT_EQ(count(NullCount::kRefused), 3u);
}

TEST_F(NullDeviceTest, PresentFaultsAndNoOutput) {
  SwapChainDesc sd;
  sd.mBufferDesc.mWidth = 8, sd.mBufferDesc.mHeight = 8;
  SwapChain* chain = nullptr;
  ASSERT_EQ(mpFactory->createSwapChain(mpDevice, sd, &chain), kOk);
  keep(chain);
  mpControl->failNext(NullFault::kPresent, 1, kErrDeviceHung);
  EXPECT_EQ(chain->present(0, 0), kErrDeviceHung);
  EXPECT_EQ(chain->present(0, 0), kOk);
  EXPECT_EQ(chain->present(5, 0), kErrInvalidCall);  // sync interval above 4
  // Neither the injected failure nor the refused interval counts as a present.
  EXPECT_EQ(mpControl->getPresentCount(), 1u);

  NullConfig config;
  config.mHasOutput = false;
  // Set before createFactory, so that the new factory, and the adapter taken from it, have no
  // output. The fixture's own factory was made earlier and is not used from here on.
  setNullConfig(config);
  Factory* f = nullptr;
  ASSERT_EQ(createFactory(&f), kOk);
  Adapter* a = nullptr;
  ASSERT_EQ(f->enumAdapters(0, &a), kOk);
  Output* o = nullptr;
  EXPECT_EQ(a->enumOutputs(0, &o), kErrNotFound);
  EXPECT_EQ(o, nullptr);
  Device* d = nullptr;
  ASSERT_EQ(f->createDevice(a, 0, &d), kOk);
  SwapChain* windowed = nullptr;
  ASSERT_EQ(f->createSwapChain(d, sd, &windowed), kOk);
  // A windowed swap chain can be made without an output, but going full screen needs one, so the
  // switch is what fails.
  EXPECT_EQ(windowed->setFullscreenState(true, nullptr), kErrNotFound);
  windowed->release();
  d->release();
  a->release();
  f->release();
  // An ASSERT that fails above returns before this line. SetUp's own reset covers the next test of
  // this fixture in that case.
  resetNullConfig();
}

TEST_F(NullDeviceTest, OutputListsModesAndGammaCaps) {
  NullConfig config;
  config.mModes.resize(2);
  config.mModes[0].mWidth = 800, config.mModes[0].mHeight = 600;
  config.mModes[1].mWidth = 1024, config.mModes[1].mHeight = 768;
  setNullConfig(config);
  Factory* f = nullptr;
  ASSERT_EQ(createFactory(&f), kOk);
  Adapter* a = nullptr;
  ASSERT_EQ(f->enumAdapters(0, &a), kOk);
  Output* o = nullptr;
  ASSERT_EQ(a->enumOutputs(0, &o), kOk);
  u32 n = 0;
  // With no array the call just reports how many modes there are.
  ASSERT_EQ(o->getDisplayModeList(kFormatR8G8B8A8Unorm, 0, &n, nullptr), kOk);
  EXPECT_EQ(n, 2u);
  ModeDesc one;
  n = 1;
  // With room for one of two modes the call reports that there are more, yet it still fills the
  // entry it was given, in the configured order.
  EXPECT_EQ(o->getDisplayModeList(kFormatR8G8B8A8Unorm, 0, &n, &one), kErrMoreData);
  EXPECT_EQ(one.mWidth, 800u);
  Adapter* none = nullptr;
  EXPECT_EQ(f->enumAdapters(1, &none), kErrNotFound);
  o->release();
  a->release();
  f->release();
  resetNullConfig();
}

}  // namespace
