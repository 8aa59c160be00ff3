// A known frame drawn with the system shader package as the render core
// draws it: the screen cleared by tQdScreenClear, two batcher rectangles in
// pixel coordinates by tQdPrimStandard, then the present copy
// (tQdBackBufferCopy) into the swap chain with gamma 1.0 and 1.2. The frame
// as presented (read before the swap) must match an image computed here,
// within one unit per channel.
#include <cmath>
#include <map>

#include "tests/platform/gl/DeviceSuiteSupport.h"
#include "tools/shaderpack/SystemShaders.h"

namespace {

namespace spw = shaderPackageWriter;
using namespace gpu;

constexpr u32 kShotW = 32, kShotH = 16;
constexpr u8 kShotClear[4] = {40, 80, 120, 255};

struct ShotQuadVertex {
  f32 mX, mY, mZ;
  u8 mColour[4];
  f32 mU, mV;
};
struct ShotPrimVertex {
  f32 mPos[3];
  u8 mColour[4];
  s16 mUV[4];
  u8 mTex1[4];
  u8 mTex2[4];
};
static_assert(sizeof(ShotPrimVertex) == 32);

struct ShotRect {
  u32 x, y, w, h;
  u8 colour[4];
};
constexpr ShotRect kShotRects[] = {{4, 2, 10, 6, {255, 0, 0, 255}}, {18, 7, 9, 8, {0, 200, 40, 128}}};

class GlFrameScreenshotTest : public DeviceSuiteFixture {
protected:
  void SetUp() override {
    GlConfig config;
    config.mCapturePresent = true;
    setGlConfig(config);
    DeviceSuiteFixture::SetUp();
  }
  void TearDown() override {
    DeviceSuiteFixture::TearDown();
    resetGlConfig();
  }

  const spw::Technique& technique(const char* name) {
    for (const spw::Technique& t : mPackage.techniques)
      if (t.hash == spw::hashName(name)) return t;
    ADD_FAILURE() << name << " is not in the package";
    return mPackage.techniques.front();
  }
  // The offset the package gives a parameter in a technique's block.
  u32 offsetOf(const char* technique, const char* member) {
    for (const systemShaders::Placement& p : systemShaders::placements())
      if (p.technique == technique && p.member == member) return p.offset;
    ADD_FAILURE() << member << " has no place in " << technique;
    return 0;
  }
  // Binds the vertex and pixel stages of a variation; the vertex blob for the
  // input layout.
  const std::vector<u8>& bindVariation(const spw::Technique& t, u32 variation) {
    const u32 word = t.pipeline.at(variation);
    const std::vector<u8>& vsCode = t.vertex.at((word >> 11) & 0x7FF).code;
    const std::vector<u8>& psCode = t.pixel.at(word & 0x7FF).code;
    VertexShader* vs = nullptr;
    PixelShader* ps = nullptr;
    EXPECT_EQ(mpDevice->createVertexShader(vsCode.data(), u32(vsCode.size()), &vs), kOk);
    EXPECT_EQ(mpDevice->createPixelShader(psCode.data(), u32(psCode.size()), &ps), kOk);
    context().setVertexShader(keep(vs));
    context().setPixelShader(keep(ps));
    return vsCode;
  }
  void bindVertices(const InputElement* elements, u32 count, const std::vector<u8>& vsCode, const void* data,
                    u32 bytes, u32 stride) {
    InputLayout* layout = nullptr;
    ASSERT_EQ(mpDevice->createInputLayout(elements, count, vsCode.data(), u32(vsCode.size()), &layout), kOk);
    context().setInputLayout(keep(layout));
    Buffer* vb = buffer(bytes, kBindVertexBuffer, data);
    const u32 offset = 0;
    context().setVertexBuffers(0, 1, &vb, &stride, &offset);
    context().setTopology(kTopologyTriangleStrip);
  }

  void drawScreenQuad(const spw::Technique& t, u32 variation, const u8 colour[4]) {
    const std::vector<u8>& vs = bindVariation(t, variation);
    ShotQuadVertex v[4] = {{-1, 1, 0, {}, 0, 0}, {1, 1, 0, {}, 1, 0}, {-1, -1, 0, {}, 0, 1}, {1, -1, 0, {}, 1, 1}};
    for (ShotQuadVertex& q : v) std::memcpy(q.mColour, colour, 4);
    const InputElement elements[] = {{"POSITION", 0, kFormatR32G32B32Float, 0, 0, 0, 0},
                                     {"COLOR", 0, kFormatR8G8B8A8Unorm, 0, 12, 0, 0},
                                     {"TEXCOORD", 0, kFormatR32G32Float, 0, 16, 0, 0}};
    bindVertices(elements, 3, vs, v, sizeof(v), sizeof(ShotQuadVertex));
    context().draw(4, 0);
  }

  // The batcher's screen rectangles: pixel positions, TEXCOORD1 (0, 1, 0, 0)
  // and TEXCOORD2 (128, 128, 16, 0) as its rectangle writers fill them.
  void drawRects() {
    const spw::Technique& t = technique("tQdPrimStandard");
    const std::vector<u8>& vs = bindVariation(t, 24);  // untextured, digit four set as the batcher sets it
    std::vector<u8> cb(16 * 12, 0);
    const f32 inv[4] = {1.0f / kShotW, -1.0f / kShotH, 0, 0};
    std::memcpy(&cb[offsetOf("tQdPrimStandard", "InvViewportSize")], inv, 16);
    Buffer* cbuf = buffer(u32(cb.size()), kBindConstantBuffer, cb.data());
    context().setConstantBuffers(kStageVertex, 0, 1, &cbuf);
    const InputElement elements[] = {{"POSITION", 0, kFormatR32G32B32Float, 0, 0, 0, 0},
                                     {"COLOR", 0, kFormatR8G8B8A8Unorm, 0, 12, 0, 0},
                                     {"TEXCOORD", 0, kFormatR16G16B16A16Snorm, 0, 16, 0, 0},
                                     {"TEXCOORD", 1, kFormatR8G8B8A8Uint, 0, 24, 0, 0},
                                     {"TEXCOORD", 2, kFormatR8G8B8A8Uint, 0, 28, 0, 0}};
    for (const ShotRect& r : kShotRects) {
      const f32 x0 = f32(r.x), y0 = f32(r.y), x1 = f32(r.x + r.w), y1 = f32(r.y + r.h);
      const f32 corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
      ShotPrimVertex v[4] = {};
      for (u32 i = 0; i < 4; ++i) {
        v[i].mPos[0] = corners[i][0], v[i].mPos[1] = corners[i][1], v[i].mPos[2] = 0.5f;
        std::memcpy(v[i].mColour, r.colour, 4);
        v[i].mTex1[1] = 1;
        v[i].mTex2[0] = 128, v[i].mTex2[1] = 128, v[i].mTex2[2] = 16;
      }
      bindVertices(elements, 5, vs, v, sizeof(v), sizeof(ShotPrimVertex));
      context().draw(4, 0);
    }
  }

  // The whole frame; the presented image, rows top-down.
  std::vector<u8> presentFrame(f32 gamma) {
    Texture* screen = texture(kShotW, kShotH, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
    RenderTargetView* screenView = targetView(screen);
    context().setRenderTargets(1, &screenView, nullptr);
    Viewport vp;
    vp.mWidth = kShotW, vp.mHeight = kShotH;
    context().setViewports(1, &vp);
    drawScreenQuad(technique("tQdScreenClear"), 0, kShotClear);
    drawRects();

    SwapChainDesc sd;
    sd.mBufferDesc.mWidth = kShotW;
    sd.mBufferDesc.mHeight = kShotH;
    SwapChain* chain = nullptr;
    EXPECT_EQ(mpFactory->createSwapChain(mpDevice, sd, &chain), kOk);
    keep(chain);
    Texture* back = nullptr;
    EXPECT_EQ(chain->getBuffer(0, &back), kOk);
    keep(back);
    RenderTargetView* backView = targetView(back);
    context().setRenderTargets(1, &backView, nullptr);
    ShaderResourceView* input = nullptr;
    EXPECT_EQ(mpDevice->createShaderResourceView(screen, nullptr, &input), kOk);
    keep(input);
    SamplerState* point = nullptr;
    EXPECT_EQ(mpDevice->createSamplerState(SamplerDesc{}, &point), kOk);
    keep(point);
    context().setShaderResources(kStagePixel, 0, 1, &input);
    context().setSamplers(kStagePixel, 0, 1, &point);
    u32 variant = 0;
    if (gamma != 1.0f) {
      std::vector<u8> cb(16, 0);
      const f32 factor = 1.0f / gamma;
      std::memcpy(&cb[offsetOf("tQdBackBufferCopy", "gQdGammaFactor")], &factor, 4);
      Buffer* cbuf = buffer(16, kBindConstantBuffer, cb.data());
      context().setConstantBuffers(kStagePixel, 0, 1, &cbuf);
      variant = 1;
    }
    const u8 none[4] = {};
    drawScreenQuad(technique("tQdBackBufferCopy"), variant, none);
    EXPECT_EQ(chain->present(0, 0), kOk);
    std::vector<u8> shown;
    u32 w = 0, h = 0;
    EXPECT_TRUE(mpGl->readPresented(&shown, &w, &h));
    EXPECT_EQ(w, kShotW);
    EXPECT_EQ(h, kShotH);
    return shown;
  }

  spw::Package mPackage = systemShaders::buildPackage();
};

// The colour of pixel (x, y): the last rectangle covering its centre, else
// the clear colour; then the present's gamma.
void expectedPixel(u32 x, u32 y, f32 gamma, u8 out[4]) {
  std::memcpy(out, kShotClear, 4);
  for (const ShotRect& r : kShotRects)
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) std::memcpy(out, r.colour, 4);
  for (u32 k = 0; k < 3; ++k) out[k] = u8(std::lround(255.0 * std::pow(out[k] / 255.0, 1.0 / gamma)));
}

TEST_F(GlFrameScreenshotTest, PresentedFrameMatchesTheComputedImage) {
  ASSERT_TRUE(isGl());
  for (const f32 gamma : {1.0f, 1.2f}) {
    SCOPED_TRACE(testing::Message() << "gamma " << gamma);
    const std::vector<u8> shown = presentFrame(gamma);
    ASSERT_EQ(shown.size(), size_t(kShotW) * kShotH * 4);
    u32 bad = 0;
    for (u32 y = 0; y < kShotH; ++y)
      for (u32 x = 0; x < kShotW; ++x) {
        u8 want[4];
        expectedPixel(x, y, gamma, want);
        for (u32 k = 0; k < 4; ++k) {
          const int got = shown[(size_t(y) * kShotW + x) * 4 + k];
          if (std::abs(got - int(want[k])) > 1 && bad++ < 8)
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << k << ": " << got << " want " << int(want[k]);
        }
      }
    EXPECT_EQ(bad, 0u);
  }
}

// The cache frame (tQdYUY2Copy): variant 0 packs two screen pixels into one
// texel as Y0 U Y1 V, variant 1 draws them back tinted by the vertex colour.
// Packed values come from the full-range BT.601 formulas here; black packs
// to the bytes 0x00 0x80 0x00 0x80 the cache texture is cleared to.
TEST_F(GlFrameScreenshotTest, CacheFramePacksTwoPixelsToATexelAndBack) {
  ASSERT_TRUE(isGl());
  // Two rows of two pairs; each pair one colour, so no chroma is lost.
  const u8 pairs[2][2][4] = {{{200, 40, 40, 255}, {10, 120, 230, 255}}, {{255, 255, 255, 255}, {0, 0, 0, 255}}};
  std::vector<u8> screen;
  for (const auto& row : pairs)
    for (const auto& pair : row)
      for (u32 i = 0; i < 2; ++i) screen.insert(screen.end(), pair, pair + 4);
  Texture* source = texture(4, 2, kFormatR8G8B8A8Unorm, kBindShaderResource, 1, 1, screen.data());
  ShaderResourceView* sourceView = nullptr;
  ASSERT_EQ(mpDevice->createShaderResourceView(source, nullptr, &sourceView), kOk);
  keep(sourceView);
  Texture* cache = texture(2, 2, kFormatR8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);
  RenderTargetView* cacheTarget = targetView(cache);
  context().setRenderTargets(1, &cacheTarget, nullptr);
  Viewport vp;
  vp.mWidth = 2, vp.mHeight = 2;
  context().setViewports(1, &vp);
  context().setShaderResources(kStagePixel, 0, 1, &sourceView);
  const u8 white[4] = {255, 255, 255, 255};
  drawScreenQuad(technique("tQdYUY2Copy"), 0, white);
  const std::vector<u8> packed = readBack(cache);
  ASSERT_EQ(packed.size(), 16u);
  for (u32 i = 0; i < 4; ++i) {
    const u8* c = pairs[i / 2][i % 2];
    const double y = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    const double u = -0.168736 * c[0] - 0.331264 * c[1] + 0.5 * c[2] + 127.5;
    const double v = 0.5 * c[0] - 0.418688 * c[1] - 0.081312 * c[2] + 127.5;
    const double want[4] = {y, u, y, v};
    for (u32 k = 0; k < 4; ++k) EXPECT_NEAR(packed[i * 4 + k], want[k], 1.0) << "texel " << i << " byte " << k;
  }
  EXPECT_EQ(std::vector<u8>(packed.begin() + 12, packed.end()), (std::vector<u8>{0, 128, 0, 128})) << "packed black";

  // Back at full width, blue halved by the tint: a tint read in the other
  // byte order would halve red instead.
  ShaderResourceView* cacheView = nullptr;
  ASSERT_EQ(mpDevice->createShaderResourceView(cache, nullptr, &cacheView), kOk);
  keep(cacheView);
  Texture* shown = texture(4, 2, kFormatR8G8B8A8Unorm, kBindRenderTarget);
  RenderTargetView* shownTarget = targetView(shown);
  context().setRenderTargets(1, &shownTarget, nullptr);
  vp.mWidth = 4;
  context().setViewports(1, &vp);
  context().setShaderResources(kStagePixel, 0, 1, &cacheView);
  const u8 tint[4] = {255, 255, 128, 255};
  drawScreenQuad(technique("tQdYUY2Copy"), 1, tint);
  const std::vector<u8> back = readBack(shown);
  ASSERT_EQ(back.size(), screen.size());
  for (size_t i = 0; i < back.size(); ++i) {
    const double want = i % 4 == 2 ? screen[i] * 128.0 / 255.0 : screen[i];
    EXPECT_NEAR(back[i], want, 2.0) << "pixel " << i / 4 << " channel " << i % 4;
  }
}

// A world-space batcher quad (TEXCOORD1.y 0) goes through gQdViewProj as the
// render core stores it: the row-vector matrix transposed. A translation by
// +0.5 in x moves the quad over clip x -1..0 to -0.5..0.5: pixels 4-11 of 16.
TEST_F(GlFrameScreenshotTest, WorldPrimitivesGoThroughTheStoredViewProjection) {
  ASSERT_TRUE(isGl());
  Texture* screen = texture(16, 4, kFormatR8G8B8A8Unorm, kBindRenderTarget);
  RenderTargetView* screenView = targetView(screen);
  context().setRenderTargets(1, &screenView, nullptr);
  Viewport vp;
  vp.mWidth = 16, vp.mHeight = 4;
  context().setViewports(1, &vp);
  const u8 black[4] = {0, 0, 0, 255};
  drawScreenQuad(technique("tQdScreenClear"), 0, black);

  const spw::Technique& t = technique("tQdPrimStandard");
  const std::vector<u8>& vs = bindVariation(t, 24);
  // Row-vector translation: row 3 is (0.5, 0, 0, 1); stored transposed.
  f32 rowVector[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5f, 0, 0, 1}};
  f32 stored[4][4];
  for (u32 r = 0; r < 4; ++r)
    for (u32 c = 0; c < 4; ++c) stored[r][c] = rowVector[c][r];
  std::vector<u8> cb(16 * 12, 0);
  std::memcpy(&cb[offsetOf("tQdPrimStandard", "gQdViewProj")], stored, sizeof(stored));
  Buffer* cbuf = buffer(u32(cb.size()), kBindConstantBuffer, cb.data());
  context().setConstantBuffers(kStageVertex, 0, 1, &cbuf);
  const InputElement elements[] = {{"POSITION", 0, kFormatR32G32B32Float, 0, 0, 0, 0},
                                   {"COLOR", 0, kFormatR8G8B8A8Unorm, 0, 12, 0, 0},
                                   {"TEXCOORD", 0, kFormatR16G16B16A16Snorm, 0, 16, 0, 0},
                                   {"TEXCOORD", 1, kFormatR8G8B8A8Uint, 0, 24, 0, 0},
                                   {"TEXCOORD", 2, kFormatR8G8B8A8Uint, 0, 28, 0, 0}};
  const f32 corners[4][2] = {{-1, 1}, {0, 1}, {-1, -1}, {0, -1}};
  ShotPrimVertex v[4] = {};
  for (u32 i = 0; i < 4; ++i) {
    v[i].mPos[0] = corners[i][0], v[i].mPos[1] = corners[i][1], v[i].mPos[2] = 0.5f;
    v[i].mColour[0] = 30, v[i].mColour[1] = 200, v[i].mColour[2] = 90, v[i].mColour[3] = 255;
  }
  bindVertices(elements, 5, vs, v, sizeof(v), sizeof(ShotPrimVertex));
  context().draw(4, 0);
  const std::vector<u8> got = readBack(screen);
  ASSERT_EQ(got.size(), 16u * 4 * 4);
  for (u32 y = 0; y < 4; ++y)
    for (u32 x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 12;
      const u8* p = &got[(y * 16 + x) * 4];
      EXPECT_EQ(p[0], inside ? 30 : 0) << x << "," << y;
      EXPECT_EQ(p[1], inside ? 200 : 0) << x << "," << y;
    }
}

// The effects' primitives by their kind bits, on a 16 x 16 target whose
// view-projection scales the world by 1/8 (x -8..8 over the 16 columns) and
// whose view inverse is the identity (camera right +x, up +y). A kind 4
// sprite has all four vertices at its centre (-4, 0): the vertex stage puts
// each corner at the centre + (byte 28 - 128, byte 29 - 128) x 4 x scale,
// scale 0.5 (bytes 24-25 = 128), so the corner bytes 127 / 129 span 4 world
// units: columns 2-5, rows 6-9. A kind 3 quad at world x 2..6 carries
// direction bytes 128 in both byte quads, which the screen test would read as
// a pixel rectangle: it stays in the world, columns 10-13.
TEST_F(GlFrameScreenshotTest, EffectSpritesExpandAroundTheirCentreAndWorldQuadsIgnoreTheirBytes) {
  ASSERT_TRUE(isGl());
  Texture* screen = texture(16, 16, kFormatR8G8B8A8Unorm, kBindRenderTarget);
  RenderTargetView* screenView = targetView(screen);
  context().setRenderTargets(1, &screenView, nullptr);
  Viewport vp;
  vp.mWidth = 16, vp.mHeight = 16;
  context().setViewports(1, &vp);
  const u8 black[4] = {0, 0, 0, 255};
  drawScreenQuad(technique("tQdScreenClear"), 0, black);

  const spw::Technique& t = technique("tQdPrimStandard");
  const std::vector<u8>& vs = bindVariation(t, 24);
  const f32 scale = 1.0f / 8.0f;
  // Both row-vector matrices are diagonal: stored transposed they are the same.
  const f32 viewProj[4][4] = {{scale, 0, 0, 0}, {0, scale, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const f32 identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const InputElement elements[] = {{"POSITION", 0, kFormatR32G32B32Float, 0, 0, 0, 0},
                                   {"COLOR", 0, kFormatR8G8B8A8Unorm, 0, 12, 0, 0},
                                   {"TEXCOORD", 0, kFormatR16G16B16A16Snorm, 0, 16, 0, 0},
                                   {"TEXCOORD", 1, kFormatR8G8B8A8Uint, 0, 24, 0, 0},
                                   {"TEXCOORD", 2, kFormatR8G8B8A8Uint, 0, 28, 0, 0}};
  auto draw = [&](u32 kind, ShotPrimVertex (&v)[4]) {
    std::vector<u8> cb(16 * 12, 0);
    std::memcpy(&cb[offsetOf("tQdPrimStandard", "gQdViewProj")], viewProj, sizeof(viewProj));
    std::memcpy(&cb[offsetOf("tQdPrimStandard", "gQdViewI")], identity, sizeof(identity));
    const char* const bits[3] = {"gQdPrimType0", "gQdPrimType1", "gQdPrimType2"};
    for (u32 b = 0; b < 3; ++b) {
      const u32 on = (kind >> b) & 1;
      std::memcpy(&cb[offsetOf("tQdPrimStandard", bits[b])], &on, 4);
    }
    Buffer* cbuf = buffer(u32(cb.size()), kBindConstantBuffer, cb.data());
    context().setConstantBuffers(kStageVertex, 0, 1, &cbuf);
    bindVertices(elements, 5, vs, v, sizeof(v), sizeof(ShotPrimVertex));
    context().draw(4, 0);
  };
  ShotPrimVertex sprite[4] = {};
  const u8 corner[4][2] = {{127, 129}, {129, 129}, {127, 127}, {129, 127}};
  for (u32 i = 0; i < 4; ++i) {
    sprite[i].mPos[0] = -4.0f, sprite[i].mPos[2] = 0.5f;
    sprite[i].mColour[0] = 250, sprite[i].mColour[1] = 220, sprite[i].mColour[3] = 255;
    sprite[i].mTex1[0] = 128;  // scale 128 / 256
    sprite[i].mTex2[0] = corner[i][0], sprite[i].mTex2[1] = corner[i][1];
  }
  draw(4, sprite);
  ShotPrimVertex quad[4] = {};
  const f32 at[4][2] = {{2, 2}, {6, 2}, {2, -2}, {6, -2}};
  for (u32 i = 0; i < 4; ++i) {
    quad[i].mPos[0] = at[i][0], quad[i].mPos[1] = at[i][1], quad[i].mPos[2] = 0.5f;
    quad[i].mColour[2] = 200, quad[i].mColour[3] = 255;
    for (u32 k = 0; k < 3; ++k) quad[i].mTex1[k] = quad[i].mTex2[k] = 128;
  }
  draw(3, quad);

  const std::vector<u8> got = readBack(screen);
  ASSERT_EQ(got.size(), 16u * 16 * 4);
  for (u32 y = 0; y < 16; ++y)
    for (u32 x = 0; x < 16; ++x) {
      const bool rows = y >= 6 && y < 10;
      const bool inSprite = rows && x >= 2 && x < 6, inQuad = rows && x >= 10 && x < 14;
      const u8* p = &got[(y * 16 + x) * 4];
      EXPECT_EQ(p[0], inSprite ? 250 : 0) << x << "," << y;
      EXPECT_EQ(p[2], inQuad ? 200 : 0) << x << "," << y;
    }
}

}  // namespace
