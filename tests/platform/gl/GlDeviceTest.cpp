// The GL backend's own cases: techniques drawn from shader blobs, blob and
// compile refusals, and the faults GL makes silently (incomplete mip chains,
// stencil increments, integer attributes, front faces in both clip modes),
// the screenshot of a presented frame, occlusion queries and stream output.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/gpu/GlShaderBlob.h"
#include "tests/platform/gl/DeviceSuiteSupport.h"
#include "tests/platform/gl/GlTestShaders.h"

namespace {

using namespace gpu;

struct GlVertex {
  f32 mX, mY, mZ;
  u8 mColour[4];
};

class GlDeviceTest : public DeviceSuiteFixture {
protected:
  void SetUp() override {
    gpu::resetGlConfig();
    DeviceSuiteFixture::SetUp();
    if (!IsSkipped() && !HasFatalFailure()) {
      ASSERT_TRUE(isGl()) << "gl_tests run with SDL_VIDEODRIVER=x11";
    }
  }
  void TearDown() override {
    DeviceSuiteFixture::TearDown();
    gpu::resetGlConfig();
  }
  // Starts again with other switches.
  void restart(const GlConfig& config) {
    stopDevice();
    setGlConfig(config);
    startDevice();
  }

  VertexShader* vertexShader(const std::vector<u8>& blob) {
    VertexShader* s = nullptr;
    mpDevice->createVertexShader(blob.data(), u32(blob.size()), &s);
    return keep(s);
  }
  PixelShader* pixelShader(const std::vector<u8>& blob) {
    PixelShader* s = nullptr;
    mpDevice->createPixelShader(blob.data(), u32(blob.size()), &s);
    return keep(s);
  }
  // A target of w x h bound with its viewport, and a no-cull raster state.
  Texture* target(u32 w, u32 h, Texture* depth = nullptr) {
    Texture* t = texture(w, h, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
    RenderTargetView* v = targetView(t);
    context().setRenderTargets(1, &v, depth ? depthView(depth) : nullptr);
    Viewport vp;
    vp.mWidth = w, vp.mHeight = h;
    context().setViewports(1, &vp);
    const f32 black[4] = {0, 0, 0, 0};
    context().clearRenderTargetView(v, black);
    return t;
  }
  RasterizerState* raster(u32 cull, bool frontCounterClockwise = false) {
    RasterizerDesc d;
    d.mCullMode = cull;
    d.mFrontCounterClockwise = frontCounterClockwise;
    RasterizerState* s = nullptr;
    mpDevice->createRasterizerState(d, &s);
    return keep(s);
  }
  void drawClear(const f32 colour[4]) {
    Buffer* cb = buffer(16, kBindConstantBuffer, colour);
    context().setVertexShader(vertexShader(gltest::clearVs()));
    context().setPixelShader(pixelShader(gltest::clearPs()));
    context().setConstantBuffers(kStagePixel, 0, 1, &cb);
    context().setInputLayout(nullptr);
    context().setTopology(kTopologyTriangleList);
    context().draw(3, 0);
  }
  // Vertices through the colour technique (POSITION float3, COLOR rgba8).
  void drawColoured(const std::vector<GlVertex>& vertices, u32 topology = kTopologyTriangleList) {
    const std::vector<u8> vs = gltest::colourVs();
    const InputElement elements[] = {{"POSITION", 0, kFormatR32G32B32Float, 0, 0, 0, 0},
                                     {"COLOR", 0, kFormatR8G8B8A8Unorm, 0, 12, 0, 0}};
    InputLayout* layout = nullptr;
    ASSERT_EQ(mpDevice->createInputLayout(elements, 2, vs.data(), u32(vs.size()), &layout), kOk);
    keep(layout);
    Buffer* vb = buffer(u32(vertices.size() * sizeof(GlVertex)), kBindVertexBuffer, vertices.data());
    const u32 stride = sizeof(GlVertex), offset = 0;
    context().setInputLayout(layout);
    context().setVertexBuffers(0, 1, &vb, &stride, &offset);
    context().setVertexShader(vertexShader(vs));
    context().setPixelShader(pixelShader(gltest::colourPs()));
    context().setTopology(topology);
    context().draw(u32(vertices.size()), 0);
  }
  static u32 pixel(const std::vector<u8>& rgba, u32 w, u32 x, u32 y) {
    u32 v;
    std::memcpy(&v, &rgba[(size_t(y) * w + x) * 4], 4);
    return v;
  }
};

TEST_F(GlDeviceTest, ClearTechniqueFillsTheTarget) {
  Texture* t = target(8, 6);
  const f32 colour[4] = {0.2f, 0.6f, 1.0f, 1.0f};
  drawClear(colour);
  const std::vector<u8> got = readBack(t);
  for (u32 i = 0; i < 8 * 6; ++i) ASSERT_EQ(pixel(got, 8, i % 8, i / 8), 0xFFFF9933u) << i;
  EXPECT_EQ(mpGl->counters().mSkippedDraws, 0u);
}

// A clear of a whole target waits for the target's next use: whatever comes
// next sees it made, and a second clear before any use replaces it.
TEST_F(GlDeviceTest, ClearsWaitingForTheTargetsNextUseAreSeenByIt) {
  const f32 red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  constexpr u32 kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u;
  enum Then { kClearAgain, kUploadAPart, kCopyFromIt, kDrawIntoAPart };
  struct Case {
    Then then;
    u32 corner, rest;  // pixel (0,0), and every other pixel
  } cases[] = {{kClearAgain, kGreen, kGreen},
               {kUploadAPart, kBlue, kRed},
               {kCopyFromIt, kRed, kRed},
               {kDrawIntoAPart, kGreen, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.then));
    Texture* t = target(4, 4);
    context().clearRenderTargetView(targetView(t), red);
    Texture* read = t;
    switch (c.then) {
      case kClearAgain: context().clearRenderTargetView(targetView(t), green); break;
      case kUploadAPart: {
        const Box corner = {0, 0, 0, 1, 1, 1};
        context().updateSubresource(t, 0, &corner, &kBlue, 4, 4);
        break;
      }
      case kCopyFromIt:
        read = texture(4, 4, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
        context().copyResource(read, t);
        break;
      case kDrawIntoAPart: {
        const Rect corner = {0, 0, 1, 1};
        RasterizerDesc d;
        d.mCullMode = 1;
        d.mScissor = true;
        RasterizerState* scissored = nullptr;
        ASSERT_EQ(mpDevice->createRasterizerState(d, &scissored), kOk);
        context().setRasterizerState(keep(scissored));
        context().setScissorRects(1, &corner);
        drawClear(green);
        context().setRasterizerState(nullptr);
        break;
      }
    }
    const std::vector<u8> got = readBack(read);
    ASSERT_EQ(got.size(), 64u);
    EXPECT_EQ(pixel(got, 4, 0, 0), c.corner);
    for (u32 i = 1; i < 16; ++i) ASSERT_EQ(pixel(got, 4, i % 4, i / 4), c.rest) << i;
  }
}

// The script's blobs follow the layout alone; drawn, they give the writer's frame.
TEST_F(GlDeviceTest, IndependentBlobsDrawLikeTheWriters) {
  std::ifstream vsFile(GW_PY_GLBLOB_VS, std::ios::binary), psFile(GW_PY_GLBLOB_PS, std::ios::binary);
  const std::vector<u8> vs{std::istreambuf_iterator<char>(vsFile), {}}, ps{std::istreambuf_iterator<char>(psFile), {}};
  ASSERT_FALSE(vs.empty() || ps.empty());
  EXPECT_EQ(vs, gltest::clearVs());
  EXPECT_EQ(ps, gltest::clearPs());
  Texture* t = target(4, 4);
  const f32 colour[4] = {1.0f, 0.2f, 0.0f, 0.6f};
  Buffer* cb = buffer(16, kBindConstantBuffer, colour);
  context().setVertexShader(vertexShader(vs));
  context().setPixelShader(pixelShader(ps));
  context().setConstantBuffers(kStagePixel, 0, 1, &cb);
  context().setTopology(kTopologyTriangleList);
  context().draw(3, 0);
  const std::vector<u8> got = readBack(t);
  for (u32 i = 0; i < 16; ++i) ASSERT_EQ(pixel(got, 4, i % 4, i / 4), 0x990033FFu) << i;
}

TEST_F(GlDeviceTest, BadBlobsFailCreationAndTheirDrawsAreSkipped) {
  struct Case {
    const char* what;
    size_t offset, count;  // bytes changed
    u8 value;
  } cases[] = {
      {"magic", 0, 1, 0x00},
      {"stage", 6, 1, 7},
      {"block count", 7, 1, 200},
      {"unterminated technique", 16, 32, 'x'},
  };
  const std::vector<u8> good = gltest::clearPs();
  u64 failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> bad = good;
    std::memset(&bad[c.offset], c.value, c.count);
    PixelShader* s = nullptr;
    EXPECT_TRUE(failed(mpDevice->createPixelShader(bad.data(), u32(bad.size()), &s)));
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(mpGl->counters().mShaderFailures, ++failures);
  }
  // An unterminated source: the last byte is not the zero.
  std::vector<u8> cut = good;
  cut.back() = '\n';
  PixelShader* s = nullptr;
  EXPECT_TRUE(failed(mpDevice->createPixelShader(cut.data(), u32(cut.size()), &s)));
  // A source that does not compile fails too, with the driver's log.
  glBlobWriter::Blob broken;
  broken.stage = glBlobWriter::kPixel;
  broken.technique = "tBroken";
  broken.source = "#version 330 core\nvoid main() { undefinedCall(); }\n";
  const std::vector<u8> brokenBytes = glBlobWriter::build(broken);
  EXPECT_TRUE(failed(mpDevice->createPixelShader(brokenBytes.data(), u32(brokenBytes.size()), &s)));
  EXPECT_EQ(mpGl->counters().mShaderFailures, failures + 2);
  // A draw with no usable vertex shader is skipped and counted.
  target(2, 2);
  context().setVertexShader(nullptr);
  context().draw(3, 0);
  EXPECT_EQ(mpGl->counters().mSkippedDraws, 1u);
}

// A vertex, index or instance count from data that reaches past its buffer
// is cut to what the buffer holds (the picture of what is there), or the
// draw is refused when nothing of it is there; each is counted.
TEST_F(GlDeviceTest, DrawsReachingPastTheirBuffersAreCutToThemOrRefused) {
  constexpr u32 kIndexR16 = 57;
  // One clockwise (front-facing) triangle over the whole target.
  const std::vector<GlVertex> cover = {{-1, -1, 0, {255, 0, 0, 255}}, {-1, 3, 0, {255, 0, 0, 255}},
                                       {3, -1, 0, {255, 0, 0, 255}}};
  const u16 indices[3] = {0, 1, 2};
  struct Case {
    const char* what;
    u32 kind;  // 0 draw, 1 indexed, 2 instanced
    u32 count, start, instances;
    bool clamped, drawn;
  } cases[] = {
      {"within the buffer", 0, 3, 0, 1, false, true},
      {"vertex count past the buffer", 0, 3000, 0, 1, true, true},
      {"first vertex past the buffer", 0, 3, 3, 1, true, false},
      {"index count past the buffer", 1, 3000, 0, 1, true, true},
      {"first index past the buffer", 1, 3, 3, 1, true, false},
      {"instanced vertex count past the buffer", 2, 0x7fffffff, 0, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture* t = target(4, 4);
    ASSERT_NO_FATAL_FAILURE(drawColoured(cover));  // binds the stream; drawn once as it is
    const f32 black[4] = {0, 0, 0, 0};
    context().clearRenderTargetView(targetView(t), black);
    Buffer* ib = buffer(sizeof indices, kBindIndexBuffer, indices);
    context().setIndexBuffer(ib, kIndexR16, 0);
    const u64 before = mpGl->counters().mClampedDraws;
    if (c.kind == 0) context().draw(c.count, c.start);
    if (c.kind == 1) context().drawIndexed(c.count, c.start, 0);
    if (c.kind == 2) context().drawInstanced(c.count, c.instances, c.start, 0);
    const std::vector<u8> got = readBack(t);
    EXPECT_EQ(mpGl->counters().mClampedDraws - before, c.clamped ? 1u : 0u);
    EXPECT_EQ(pixel(got, 4, 1, 1), c.drawn ? 0xFF0000FFu : 0u);
  }
  EXPECT_EQ(mpGl->counters().mErrors, 0u);
}

// Targets hold rows top-down; a clockwise triangle is front-facing in either
// clip mode, and a counter-clockwise one is culled.
TEST_F(GlDeviceTest, ClockwiseFacesFrontAndRowsRunTopDownInBothClipModes) {
  for (bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "clip control" : "shader fix-up");
    GlConfig config;
    config.mUseClipControl = clip;
    restart(config);
    ASSERT_TRUE(isGl());
    if (clip && !mpGl->usesClipControl()) continue;
    EXPECT_EQ(mpGl->usesClipControl(), clip);
    Texture* t = target(8, 8);
    context().setRasterizerState(raster(3));  // cull back faces
    const u8 red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
    // Top half, clockwise on screen: drawn red. Bottom half, counter-clockwise: culled.
    std::vector<GlVertex> v = {{-1, 1, 0, {}}, {1, 1, 0, {}}, {-1, 0, 0, {}}, {1, 1, 0, {}}, {1, 0, 0, {}}, {-1, 0, 0, {}},
                               {-1, 0, 0, {}}, {-1, -1, 0, {}}, {1, 0, 0, {}}};
    for (u32 i = 0; i < 6; ++i) std::memcpy(v[i].mColour, red, 4);
    for (u32 i = 6; i < 9; ++i) std::memcpy(v[i].mColour, green, 4);
    drawColoured(v);
    const std::vector<u8> got = readBack(t);
    EXPECT_EQ(pixel(got, 8, 3, 1), 0xFF0000FFu) << "top rows come first";
    EXPECT_EQ(pixel(got, 8, 3, 6), 0u) << "the counter-clockwise triangle is culled";
  }
}

TEST_F(GlDeviceTest, IntegerAttributesReachTheShaderAsIntegers) {
  Texture* t = target(4, 4);
  context().setRasterizerState(raster(1));
  struct Vertex {
    f32 mX, mY, mZ;
    u8 mIndices[4];
  };
  const Vertex v[3] = {{-1, -1, 0, {51, 102, 153, 255}}, {-1, 3, 0, {51, 102, 153, 255}}, {3, -1, 0, {51, 102, 153, 255}}};
  const std::vector<u8> vs = gltest::integerVs();
  const InputElement elements[] = {{"POSITION", 0, kFormatR32G32B32Float, 0, 0, 0, 0},
                                   {"BLENDINDICES", 0, kFormatR8G8B8A8Uint, 0, 12, 0, 0}};
  InputLayout* layout = nullptr;
  ASSERT_EQ(mpDevice->createInputLayout(elements, 2, vs.data(), u32(vs.size()), &layout), kOk);
  keep(layout);
  Buffer* vb = buffer(sizeof(v), kBindVertexBuffer, v);
  const u32 stride = sizeof(Vertex), offset = 0;
  context().setInputLayout(layout);
  context().setVertexBuffers(0, 1, &vb, &stride, &offset);
  context().setVertexShader(vertexShader(vs));
  context().setPixelShader(pixelShader(gltest::colourPs()));
  context().setTopology(kTopologyTriangleList);
  context().draw(3, 0);
  EXPECT_EQ(pixel(readBack(t), 4, 1, 1), 0xFF996633u);
}

// A texture of fewer levels than its full chain samples its texels, not black.
TEST_F(GlDeviceTest, ShortMipChainsSample) {
  std::vector<u8> texels(4 * 4 * 4);
  for (size_t i = 0; i < texels.size(); i += 4) texels[i] = 200, texels[i + 1] = 100, texels[i + 2] = 50, texels[i + 3] = 255;
  Texture* tex = texture(4, 4, kFormatR8G8B8A8Unorm, kBindShaderResource, 1, 1, texels.data());
  ShaderResourceView* view = nullptr;
  ASSERT_EQ(mpDevice->createShaderResourceView(tex, nullptr, &view), kOk);
  keep(view);
  SamplerDesc sd;
  sd.mFilter = 0x15;  // trilinear
  SamplerState* sampler = nullptr;
  ASSERT_EQ(mpDevice->createSamplerState(sd, &sampler), kOk);
  keep(sampler);
  Texture* t = target(2, 2);
  context().setShaderResources(kStagePixel, 2, 1, &view);
  context().setSamplers(kStagePixel, 5, 1, &sampler);
  context().setVertexShader(vertexShader(gltest::clearVs()));
  context().setPixelShader(pixelShader(gltest::texturedPs()));
  context().setTopology(kTopologyTriangleList);
  context().draw(3, 0);
  EXPECT_EQ(pixel(readBack(t), 2, 0, 0), 0xFF3264C8u);
}

// BC1 samples the same through the driver's S3TC and through our decoder.
TEST_F(GlDeviceTest, Bc1SamplesAlikeWithAndWithoutS3tc) {
  // c0 red (0xF800) above c1 blue (0x001F): four colours; every index 2, a
  // third of the way from c0 to c1: (170, 0, 85).
  std::vector<u8> blocks;
  for (u32 i = 0; i < 4; ++i) blocks.insert(blocks.end(), {0x00, 0xF8, 0x1F, 0x00, 0xAA, 0xAA, 0xAA, 0xAA});
  for (bool s3tc : {true, false}) {
    SCOPED_TRACE(s3tc ? "S3TC" : "decoded");
    GlConfig config;
    config.mUseS3tc = s3tc;
    restart(config);
    ASSERT_TRUE(isGl());
    if (s3tc && !mpGl->usesS3tc()) continue;
    Texture* tex = texture(8, 8, kFormatBC1Unorm, kBindShaderResource, 1, 1, blocks.data());
    ASSERT_NE(tex, nullptr);
    ShaderResourceView* view = nullptr;
    ASSERT_EQ(mpDevice->createShaderResourceView(tex, nullptr, &view), kOk);
    keep(view);
    Texture* t = target(2, 2);
    context().setShaderResources(kStagePixel, 2, 1, &view);
    context().setVertexShader(vertexShader(gltest::clearVs()));
    context().setPixelShader(pixelShader(gltest::texturedPs()));
    context().setTopology(kTopologyTriangleList);
    context().draw(3, 0);
    const std::vector<u8> got = readBack(t);
    ASSERT_EQ(got.size(), 16u);
    const u8 want[4] = {170, 0, 85, 255};
    for (u32 k = 0; k < 4; ++k) EXPECT_LE(std::abs(int(got[k]) - int(want[k])), 1) << "channel " << k;
  }
}

// INCR_SAT stops at 255, INCR wraps: D3D's names map to the other GL ops.
TEST_F(GlDeviceTest, StencilIncrementsSaturateOrWrapAsNamed) {
  struct Case {
    u32 op;
    u32 want;
  } cases[] = {{4, 255}, {7, 1}};  // from 254, three draws
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    Texture* depth = texture(4, 4, kFormatD24UnormS8Uint, kBindDepthStencil);
    target(4, 4, depth);
    DepthStencilView* dv = nullptr;
    mpDevice->createDepthStencilView(depth, nullptr, &dv);
    keep(dv);
    context().clearDepthStencilView(dv, kClearDepth | kClearStencil, 1.0f, 254);
    DepthStencilDesc d;
    d.mDepthEnable = false;
    d.mStencilEnable = true;
    d.mFront.mPass = d.mBack.mPass = c.op;
    DepthStencilState* state = nullptr;
    ASSERT_EQ(mpDevice->createDepthStencilState(d, &state), kOk);
    keep(state);
    context().setDepthStencilState(state, 0);
    const f32 colour[4] = {1, 1, 1, 1};
    for (u32 i = 0; i < 3; ++i) drawClear(colour);
    context().setDepthStencilState(nullptr, 0);
    const std::vector<u8> bytes = readBack(depth);
    ASSERT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes[3], c.want);
  }
}

// An occlusion query counts the pixels its draws pass; while rasterising is
// off (a test's unseen frames) it answers that it has no count.
TEST_F(GlDeviceTest, OcclusionQueryCountsSamples) {
  target(8, 8);
  Query* q = nullptr;
  ASSERT_EQ(mpDevice->createQuery(kQueryOcclusion, &q), kOk);
  keep(q);
  u64 samples = 0;
  EXPECT_EQ(context().getData(q, &samples, 8, 0), 1) << "not begun: not ready, as on null";
  context().setRasterizerState(raster(1));
  context().begin(q);
  // The top half: 8 x 4 pixels.
  std::vector<GlVertex> v = {{-1, 1, 0, {255, 255, 255, 255}}, {1, 1, 0, {255, 255, 255, 255}},
                             {-1, 0, 0, {255, 255, 255, 255}}, {1, 0, 0, {255, 255, 255, 255}}};
  drawColoured(v, kTopologyTriangleStrip);
  context().end(q);
  Result r = 1;
  for (u32 i = 0; i < 1000000 && r == 1; ++i) r = context().getData(q, &samples, 8, 0);
  ASSERT_EQ(r, kOk);
  EXPECT_EQ(samples, 32u);
  // With rasterising off the draw is skipped: the query answers no count
  // (0xFFFFFFFF), not the 0 pixels it saw; on again, it counts again.
  for (const bool rasterising : {false, true}) {
    mpGl->setRasterising(rasterising);
    context().begin(q);
    drawColoured(v, kTopologyTriangleStrip);
    context().end(q);
    r = 1;
    for (u32 i = 0; i < 1000000 && r == 1; ++i) r = context().getData(q, &samples, 8, 0);
    ASSERT_EQ(r, kOk);
    EXPECT_EQ(samples, rasterising ? 32u : 0xFFFFFFFFu) << "rasterising " << rasterising;
  }
}

// The frame as presented (read before the swap) is the one drawn, rows top-down.
TEST_F(GlDeviceTest, PresentedFrameMatchesTheComputedImage) {
  GlConfig config;
  config.mCapturePresent = true;
  restart(config);
  ASSERT_TRUE(isGl());
  SwapChainDesc sd;
  sd.mBufferDesc.mWidth = 16;
  sd.mBufferDesc.mHeight = 8;
  SwapChain* chain = nullptr;
  ASSERT_EQ(mpFactory->createSwapChain(mpDevice, sd, &chain), kOk);
  keep(chain);
  Texture* back = nullptr;
  ASSERT_EQ(chain->getBuffer(0, &back), kOk);
  keep(back);
  RenderTargetView* v = targetView(back);
  context().setRenderTargets(1, &v, nullptr);
  Viewport vp;
  vp.mWidth = 16, vp.mHeight = 8;
  context().setViewports(1, &vp);
  const f32 blue[4] = {0, 0, 1, 1};
  context().clearRenderTargetView(v, blue);
  context().setRasterizerState(raster(1));
  // A rectangle over pixels x 4-11, y 2-3 (clip x -0.5..0.5, y 0.5..0).
  const u8 c[4] = {255, 128, 0, 255};
  std::vector<GlVertex> rect = {{-0.5f, 0.5f, 0, {}}, {0.5f, 0.5f, 0, {}}, {-0.5f, 0, 0, {}}, {0.5f, 0, 0, {}}};
  for (GlVertex& p : rect) std::memcpy(p.mColour, c, 4);
  drawColoured(rect, kTopologyTriangleStrip);
  ASSERT_EQ(chain->present(0, 0), kOk);
  std::vector<u8> shown;
  u32 w = 0, h = 0;
  ASSERT_TRUE(mpGl->readPresented(&shown, &w, &h));
  ASSERT_EQ(w, 16u);
  ASSERT_EQ(h, 8u);
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 16; ++x) {
      const bool inRect = x >= 4 && x < 12 && y >= 2 && y < 4;
      const u8 want[4] = {u8(inRect ? 255 : 0), u8(inRect ? 128 : 0), u8(inRect ? 0 : 255), 255};
      for (u32 k = 0; k < 4; ++k)
        ASSERT_LE(std::abs(int(shown[(y * 16 + x) * 4 + k]) - int(want[k])), 1) << x << "," << y << " channel " << k;
    }
}

// With rasterising off a draw is skipped and counted (a clear still runs),
// the present of that frame has no picture to read, and once it is on
// again the next frame draws and reads as before.
TEST_F(GlDeviceTest, DrawsAreSkippedWhileRasterisingIsOffAndThatFrameReadsNoPicture) {
  GlConfig config;
  config.mCapturePresent = true;
  restart(config);
  ASSERT_TRUE(isGl());
  SwapChainDesc sd;
  sd.mBufferDesc.mWidth = 4;
  sd.mBufferDesc.mHeight = 4;
  SwapChain* chain = nullptr;
  ASSERT_EQ(mpFactory->createSwapChain(mpDevice, sd, &chain), kOk);
  keep(chain);
  Texture* back = nullptr;
  ASSERT_EQ(chain->getBuffer(0, &back), kOk);
  keep(back);
  RenderTargetView* v = targetView(back);
  Viewport vp;
  vp.mWidth = 4, vp.mHeight = 4;
  const std::vector<GlVertex> cover = {{-1, -1, 0, {255, 0, 0, 255}}, {-1, 3, 0, {255, 0, 0, 255}},
                                       {3, -1, 0, {255, 0, 0, 255}}};
  const f32 blue[4] = {0, 0, 1, 1};
  const auto frame = [&] {
    context().setRenderTargets(1, &v, nullptr);
    context().setViewports(1, &vp);
    context().clearRenderTargetView(v, blue);
    context().setRasterizerState(raster(1));
    drawColoured(cover);
    return chain->present(0, 0);
  };
  std::vector<u8> shown;
  u32 w = 0, h = 0;
  mpGl->setRasterising(false);
  ASSERT_EQ(frame(), kOk);
  EXPECT_EQ(mpGl->counters().mUnrasterisedDraws, 1u);
  EXPECT_FALSE(mpGl->counters().mPresentedWhole);
  EXPECT_FALSE(mpGl->readPresented(&shown, &w, &h));
  EXPECT_EQ(pixel(readBack(back), 4, 1, 1), 0xFFFF0000u) << "the clear did not run";
  mpGl->setRasterising(true);
  ASSERT_EQ(frame(), kOk);
  EXPECT_EQ(mpGl->counters().mUnrasterisedDraws, 1u);
  ASSERT_TRUE(mpGl->readPresented(&shown, &w, &h));
  EXPECT_EQ(pixel(shown, 4, 1, 1), 0xFF0000FFu);
  EXPECT_EQ(mpGl->counters().mErrors, 0u);
}

// The swap chain over SDL on Xvfb: the adapter is the GL renderer, modes of
// no refresh rate read 60/1, a hidden window's test present is occluded, and
// a swap interval the server refuses is counted without a GL error.
TEST_F(GlDeviceTest, SwapChainAnswersThroughSdl) {
  Adapter* adapter = nullptr;
  ASSERT_EQ(mpFactory->enumAdapters(0, &adapter), kOk);
  keep(adapter);
  AdapterDesc desc;
  ASSERT_EQ(adapter->getDesc(&desc), kOk);
  std::string name;
  for (char16_t c : desc.mDescription) {
    if (!c) break;
    name += char(c);
  }
  EXPECT_NE(name.find("llvmpipe"), std::string::npos) << name;

  SwapChainDesc sd;
  sd.mBufferDesc.mWidth = 8;
  sd.mBufferDesc.mHeight = 8;
  SwapChain* chain = nullptr;
  ASSERT_EQ(mpFactory->createSwapChain(mpDevice, sd, &chain), kOk);
  keep(chain);
  Output* output = nullptr;
  ASSERT_EQ(chain->getContainingOutput(&output), kOk);
  keep(output);
  u32 count = 0;
  ASSERT_EQ(output->getDisplayModeList(kFormatR8G8B8A8Unorm, 0, &count, nullptr), kOk);
  ASSERT_GE(count, 1u);
  std::vector<ModeDesc> modes(count);
  ASSERT_EQ(output->getDisplayModeList(kFormatR8G8B8A8Unorm, 0, &count, modes.data()), kOk);
  for (const ModeDesc& m : modes) {
    EXPECT_GT(m.mWidth, 0u);
    EXPECT_EQ(m.mRefreshDenominator, 1u);
    EXPECT_GT(m.mRefreshNumerator, 0u);
  }
  EXPECT_EQ(chain->present(0, 1), kStatusOccluded) << "the device's own window is hidden";
  EXPECT_EQ(chain->present(1, 0), kOk);
  EXPECT_EQ(chain->present(1, 0), kOk);
  const GlCounters c = mpGl->counters();
  EXPECT_LE(c.mSwapIntervalRefused, 1u) << "asked once, on the change only";
  EXPECT_EQ(c.mErrors, 0u);
}

TEST_F(GlDeviceTest, UniformBlockOffsetsAreStd140) {
  glBlobWriter::Blob ps;
  ps.stage = glBlobWriter::kPixel;
  ps.technique = "tTestBlock";
  ps.blocks = {{"cbTest", 1, 112}};
  ps.source = "#version 330 core\n"
              "layout(std140) uniform cbTest { vec4 gA; float gB; vec3 gC; mat4 gD; };\n"
              "out vec4 oColour;\n"
              "void main() { oColour = gA + vec4(gB) + vec4(gC, 1.0) + gD[0]; }\n";
  VertexShader* vs = vertexShader(gltest::clearVs());
  PixelShader* p = pixelShader(glBlobWriter::build(ps));
  std::vector<std::pair<std::string, u32>> offsets;
  ASSERT_TRUE(mpGl->blockOffsets(vs, p, "cbTest", &offsets));
  const std::vector<std::pair<std::string, u32>> want = {{"gA", 0}, {"gB", 16}, {"gC", 32}, {"gD", 48}};
  EXPECT_EQ(offsets, want);
}

// Stream output through transform feedback: three points captured into a
// buffer (read back through staging), then drawn from it by drawAuto, which
// draws as many vertices as the capture wrote. A declaration whose entries
// the blob's varyings do not match, or whose entries leave a gap in the
// stride, is refused. In both clip modes: the geometry stage, the last,
// carries the clip fix-up.
TEST_F(GlDeviceTest, StreamOutputCapturesAndDrawAutoDrawsIt) {
  for (const bool clipControl : {true, false}) {
    SCOPED_TRACE(clipControl ? "clip control" : "clip fix-up in the shaders");
    GlConfig config;
    config.mUseClipControl = clipControl;
    restart(config);
    if (clipControl && !mpGl->usesClipControl()) continue;
    ASSERT_EQ(mpGl->usesClipControl(), clipControl);
    const std::vector<u8> gs = gltest::streamGs();
    const StreamOutputEntry entry = {"POSITION", 0, 0, 4, 0};
    GeometryShader* streamGs = nullptr;
    ASSERT_EQ(mpDevice->createGeometryShaderWithStreamOutput(gs.data(), u32(gs.size()), &entry, 1, 16, &streamGs), kOk);
    keep(streamGs);
    const StreamOutputEntry two[] = {entry, {"TEXCOORD", 0, 0, 4, 0}};
    GeometryShader* refused = nullptr;
    EXPECT_EQ(mpDevice->createGeometryShaderWithStreamOutput(gs.data(), u32(gs.size()), two, 2, 32, &refused), kErrInvalidArg);
    EXPECT_EQ(refused, nullptr);
    // Interleaved entries must fill the stride: GL 3.3 cannot skip bytes.
    EXPECT_EQ(mpDevice->createGeometryShaderWithStreamOutput(gs.data(), u32(gs.size()), &entry, 1, 20, &refused),
              kErrInvalidArg);

    Buffer* captured = buffer(64, kBindStreamOutput | kBindVertexBuffer);
    const u32 zero = 0;
    context().setStreamOutTargets(1, &captured, &zero);
    context().setRenderTargets(0, nullptr, nullptr);
    context().setInputLayout(nullptr);
    context().setVertexShader(vertexShader(gltest::streamVs()));
    context().setGeometryShader(streamGs);
    context().setPixelShader(nullptr);
    context().setTopology(kTopologyPointList);
    context().draw(3, 0);
    context().setStreamOutTargets(0, nullptr, nullptr);
    context().setGeometryShader(nullptr);

    Buffer* staging = buffer(64, 0, nullptr, kUsageStaging, kCpuRead);
    context().copyResource(staging, captured);
    Mapped m;
    ASSERT_EQ(context().map(staging, 0, kMapRead, 0, &m), kOk);
    f32 values[12];
    std::memcpy(values, m.mpData, sizeof(values));
    context().unmap(staging, 0);
    for (u32 i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(values[i * 4], -0.75f + 0.5f * f32(i)) << i;
      EXPECT_FLOAT_EQ(values[i * 4 + 1], 0.0f) << i;
      EXPECT_FLOAT_EQ(values[i * 4 + 3], 1.0f) << i;
    }

    Texture* t = target(4, 1);
    const std::vector<u8> vs = gltest::pointVs();
    const InputElement element = {"POSITION", 0, kFormatR32G32B32A32Float, 0, 0, 0, 0};
    InputLayout* layout = nullptr;
    ASSERT_EQ(mpDevice->createInputLayout(&element, 1, vs.data(), u32(vs.size()), &layout), kOk);
    context().setInputLayout(keep(layout));
    const u32 stride = 16;
    context().setVertexBuffers(0, 1, &captured, &stride, &zero);
    context().setVertexShader(vertexShader(vs));
    context().setPixelShader(pixelShader(gltest::whitePs()));
    context().drawAuto();
    const std::vector<u8> got = readBack(t);
    for (u32 x = 0; x < 4; ++x) EXPECT_EQ(pixel(got, 4, x, 0), x < 3 ? 0xFFFFFFFFu : 0u) << x;
  }
}

}  // namespace
