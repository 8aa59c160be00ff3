// The render core's own frame on the GL backend, unchanged: the renderer made
// on the GL device, the system shader package installed, the camera system's
// viewport 0 with its default attributes. Its scene clear (the viewport's
// clear colour, LHDR-encoded), the reduction and tone map, the blank-area
// clears and the present copy must reach the presented back buffer as the
// viewport's clear colour, the batcher's screen primitives (rectangles, a
// strip, a polyline), drawn by a unit after the tone map, over it, and a model
// with a depth-writing material through its depth pre-pass and shaded pass;
// all with no GL error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <fstream>
#include <string>
#include <utility>

#include "core/app/ZeRegistry.h"
#include "core/unit/sUnit.h"
#include "platform/gpu/GlDevice.h"
#include "platform/gpu/NullDevice.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/material/cMaterial.h"
#include "render/model/uModel.h"
#include "render/prim/sPrim.h"
#include "render/resource/rModel.h"
#include "render/resource/rShader.h"
#include "render/resource/rShape.h"
#include "render/resource/rShapeWeight.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransElement.h"
#include "render/shader/sShader.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/ShapeWeightWriter.h"
#include "tools/formats/ShapeWriter.h"
#include "tools/formats/TexWriter.h"
#include "tools/model/CharacterBuilder.h"
#include "tools/model/FlatBoxes.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/model/SceneVertex.h"
#include "tools/shaderpack/SystemShaders.h"

namespace {

struct GlFrameRect {
  s32 x, y, w, h;
  u32 colour;  // ARGB
};
// An opaque rectangle and a half-transparent one partly over it.
constexpr GlFrameRect kGlFrameRects[] = {{100, 50, 200, 100, 0xFFE01020}, {250, 120, 300, 200, 0x8010C040}};
constexpr GlFrameRect kGlFrameStrip = {600, 400, 100, 50, 0xFF3040F0};
// A line along row y from pixel x to pixel x + w (its end pixels either way).
constexpr GlFrameRect kGlFrameLine = {100, 600, 200, 1, 0xFFF0E0D0};

// Records the screen primitives in the phase after the tone map.
class tuGlFrameRects : public cUnit {
  ZE_DTI_DECLARE(tuGlFrameRects)
public:
  void draw(cTrans* c) override {
    sPrim* prim = sPrim::get();
    sPrim::Context* pc = prim ? prim->begin(c, 13, this) : nullptr;
    if (!pc) return;
    for (const GlFrameRect& r : kGlFrameRects)
      pc->drawRect(f32(r.x), f32(r.y), f32(r.w), f32(r.h), 0.0f, r.colour, sPrim::DefaultParam, 0, 0);
    // A screen strip over the strip rectangle's corners, and a screen
    // polyline through pixel centres.
    const GlFrameRect& s = kGlFrameStrip;
    const f32 strip[4][2] = {{f32(s.x), f32(s.y)}, {f32(s.x + s.w), f32(s.y)}, {f32(s.x), f32(s.y + s.h)},
                             {f32(s.x + s.w), f32(s.y + s.h)}};
    if (sPrim::Record* r = pc->recordPrimitive(sPrim::DefaultParam, 11, 0, 4, 4, 0))
      fill(r->vertices(), strip, 4, s.colour);
    const f32 line[2][2] = {{kGlFrameLine.x + 0.5f, kGlFrameLine.y + 0.5f},
                            {kGlFrameLine.x + kGlFrameLine.w + 0.5f, kGlFrameLine.y + 0.5f}};
    if (sPrim::Record* r = pc->recordPrimitive(sPrim::DefaultParam, 9, 0, 2, 2, 0))
      fill(r->vertices(), line, 2, kGlFrameLine.colour);
  }

private:
  // Screen-mapped vertices (TEXCOORD1 (0, 1, 0, 0)) of one colour.
  static void fill(sPrim::Vertex* v, const f32 (*at)[2], u32 n, u32 argb) {
    for (u32 i = 0; i < n; ++i) {
      v[i] = sPrim::Vertex{};
      v[i].mPos[0] = at[i][0], v[i].mPos[1] = at[i][1];
      v[i].mColour[0] = u8(argb >> 16), v[i].mColour[1] = u8(argb >> 8), v[i].mColour[2] = u8(argb);
      v[i].mColour[3] = u8(argb >> 24);
      v[i].mTex1[1] = 1;
      v[i].mTex2[0] = 128, v[i].mTex2[1] = 128, v[i].mTex2[2] = 16;
    }
  }
};

}  // namespace

ZE_DTI_DEFINE(tuGlFrameRects, cUnit, 0, 0)

namespace {

class GlRenderFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A folder of its own: the tests run in parallel processes.
    std::string pattern = (std::filesystem::temp_directory_path() / "gw_gl_render_frame_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mFolder = pattern;
    ZeRegistry::get().setLocation(ZeRegistry::kKindPath, (mFolder / "config.ini").string().c_str());
    std::ofstream(mFolder / "config.ini") << "[DISPLAY]\nFullScreen=off\n";
    gpu::GlConfig config;
    config.mCapturePresent = true;
    gpu::setGlConfig(config);
  }
  void TearDown() override {
    stop();
    gpu::resetGlConfig();
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  void stop() {
    if (mpRender) mpRender->finishTranslation();
    delete mpUnits;
    if (mpShader) mpShader->setSystemTexture(nullptr, 0);
    mModel.unload();
    mBody.unload();
    mShape.unload();
    mShapeWeight.unload();
    mWhite.unload();
    delete mpPrim;
    delete mpCamera;
    mPackage.unload();
    delete mpShader;
    delete mpRender;
    mpUnits = nullptr, mpPrim = nullptr, mpCamera = nullptr, mpShader = nullptr, mpRender = nullptr;
    mpGl = nullptr;
  }

  // False (the test skipped or failed as the device suite does) when no GL
  // device came up.
  bool start() {
    // The renderer ends the program when its device does not come up: ask
    // the device layer first.
    if (!glDeviceComesUp()) {
      const char* ci = std::getenv("CI");
      if (ci && std::string(ci) == "true") ADD_FAILURE() << "no GL device";
      return false;
    }
    mpRender = sRender::newInstance();
    mpGl = mpRender ? gpu::glControl(mpRender->getDevice()) : nullptr;
    if (!mpGl) {
      const char* ci = std::getenv("CI");
      if (ci && std::string(ci) == "true") ADD_FAILURE() << "no GL device";
      return false;
    }
    // The device's own window is hidden, so a test present answers occluded
    // and the start-up display change would wait for ever: it is dropped.
    mpRender->mChangeFlags = 0;
    mpShader = new sShader;
    EXPECT_TRUE(loadBytes(mPackage, shaderPackageWriter::build(systemShaders::buildPackage())));
    mpCamera = new sCamera;
    return true;
  }
  // The renderer, shaders and camera system on the null backend, in the same
  // process and window system as the GL runs.
  void startNull() {
    gpu::GlConfig config;
    config.mSelectNull = true;
    gpu::setGlConfig(config);
    mpRender = sRender::newInstance();
    ASSERT_NE(mpRender, nullptr);
    ASSERT_EQ(gpu::glControl(mpRender->getDevice()), nullptr);
    ASSERT_NE(gpu::nullControl(mpRender->getDevice()), nullptr);
    mpRender->mChangeFlags = 0;
    mpShader = new sShader;
    EXPECT_TRUE(loadBytes(mPackage, shaderPackageWriter::build(systemShaders::buildPackage())));
    mpCamera = new sCamera;
  }
  static bool glDeviceComesUp() {
    gpu::Factory* factory = nullptr;
    if (gpu::failed(gpu::createFactory(&factory)) || !factory) return false;
    gpu::Device* device = nullptr;
    const bool up = !gpu::failed(factory->createDevice(nullptr, 0, &device)) && device;
    if (device) device->release();
    factory->release();
    return up;
  }
  void frame() {
    if (mpPrim) mpPrim->beginFrame();
    mpRender->beginFrame();
    mpCamera->move();
    mpRender->move();
    mpRender->present();
  }

  // `built` loaded as unit 0 of a new unit system and a free camera as unit
  // 1 on viewport 0; null when the model does not load.
  uFreeCamera* placeModelAndCamera(const modelWriter::Model& built) {
    if (!loadBytes(mModel, modelWriter::build(built))) return nullptr;
    mpUnits = new sUnit;
    auto* unit = new uModel;
    unit->setModelResource(&mModel);
    unit->setState(cUnit::kStateActive);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    if (!mpUnits->addUnit(0, unit)) return nullptr;
    auto* camera = new uFreeCamera;
    camera->setState(cUnit::kStateActive);
    if (!mpUnits->addUnit(1, camera)) return nullptr;
    mpCamera->setViewportCamera(0, camera);
    return camera;
  }

  // The colour of a world point's pixel in a presented image through
  // `camera`'s view and projection; false off the screen.
  bool colourAt(uFreeCamera* camera, const std::vector<u8>& shown, const ZeVector3& p, int out[3]) {
    const s32 w = mpRender->getScreenSize().mWidth, h = mpRender->getScreenSize().mHeight;
    camera->mAspect = f32(w) / f32(h);
    ZeMatrix view, projection;
    camera->getViewMatrix(&view);
    camera->getProjectionMatrix(&projection);
    const ZeMatrix m = view * projection;
    f32 c[4];
    for (u32 k = 0; k < 4; ++k) c[k] = p.x * m[0][k] + p.y * m[1][k] + p.z * m[2][k] + m[3][k];
    const s32 x = s32((c[0] / c[3] * 0.5f + 0.5f) * f32(w)), y = s32((0.5f - c[1] / c[3] * 0.5f) * f32(h));
    if (c[3] <= 0 || x < 0 || x >= w || y < 0 || y >= h || shown.size() < size_t(w) * h * 4) return false;
    for (u32 k = 0; k < 3; ++k) out[k] = shown[(size_t(y) * w + x) * 4 + k];
    return true;
  }

  // Runs three frames (one deep: the third present shows the second) and
  // answers the presented image, rows top-down, RGBA.
  std::vector<u8> presentedFrame() {
    for (u32 i = 0; i < 3; ++i) frame();
    mpRender->finishTranslation();
    std::vector<u8> shown;
    u32 w = 0, h = 0;
    EXPECT_TRUE(mpGl->readPresented(&shown, &w, &h));
    EXPECT_EQ(w, u32(mpRender->getScreenSize().mWidth));
    EXPECT_EQ(h, u32(mpRender->getScreenSize().mHeight));
    if (shown.size() != size_t(w) * h * 4 || w != u32(mpRender->getScreenSize().mWidth)) shown.clear();
    return shown;
  }
  // Counts pixels off the expected colour by more than one unit (a negative
  // expected channel is not checked), reporting the first few.
  template <class Expected>
  u32 countWrongPixels(const std::vector<u8>& shown, Expected expected) {
    const u32 w = u32(mpRender->getScreenSize().mWidth);
    u32 bad = 0;
    for (u32 i = 0; i * 4 < shown.size(); ++i) {
      int want[4];
      expected(s32(i % w), s32(i / w), want);
      for (u32 k = 0; k < 4; ++k)
        if (want[k] >= 0 && std::abs(int(shown[i * 4 + k]) - want[k]) > 1 && bad++ < 8)
          ADD_FAILURE() << "pixel " << i % w << "," << i / w << " channel " << k << ": " << int(shown[i * 4 + k])
                        << " want " << want[k];
    }
    return bad;
  }
  // The batcher unit in the scene over viewport 0's clear.
  void addRectangles() {
    mpCamera->getViewport(0)->mClearColor = 0xFF2060A0;
    mpPrim = new sPrim;
    mpUnits = new sUnit;
    auto* unit = new tuGlFrameRects;
    unit->setState(cUnit::kStateActive);
    unit->setTransMode(1);
    ASSERT_TRUE(mpUnits->addUnit(0, unit));
  }

  // What the render core asked of the device in one frame after two: its
  // calls, in the null backend's names, and the bytes of every draw
  // context's dynamic vertex and index buffers as the device holds them.
  struct FrameRecord {
    std::vector<std::string> mCalls;
    std::vector<std::vector<u8>> mBuffers;
  };
  FrameRecord recordThirdFrame() {
    FrameRecord record;
    gpu::Device* device = mpRender->getDevice();
    gpu::NullControl* null = gpu::nullControl(device);
    auto setLog = [&](bool on) { mpGl ? mpGl->setCallLog(on) : null->setCallLog(on); };
    frame();
    frame();
    mpRender->finishTranslation();
    setLog(true);
    frame();
    mpRender->finishTranslation();
    setLog(false);
    record.mCalls = mpGl ? mpGl->takeCallLog() : null->takeCallLog();
    for (u32 i = 0; i < sRender::kContextMax; ++i) {
      cTrans* t = mpRender->getTrans(i);
      gpu::Buffer* buffers[2] = {t->mpDynamicVertexBuffer ? t->mpDynamicVertexBuffer->mpVertexBuffer : nullptr,
                                 t->mpDynamicIndexBuffer ? t->mpDynamicIndexBuffer->mpIndexBuffer : nullptr};
      for (gpu::Buffer* b : buffers) {
        if (!b) continue;
        std::vector<u8> bytes;
        EXPECT_TRUE(mpGl ? mpGl->readBuffer(b, &bytes) : null->readSubresource(b, 0, &bytes));
        record.mBuffers.push_back(std::move(bytes));
      }
    }
    return record;
  }

  // A box model in viewport 0's scene over its clear, its material solid and
  // writing depth, in the system's white. The viewport has no camera, so the
  // scene's clip space is world space: the box covers x and y from -0.5 to
  // 0.5 (the middle of the screen) at depths 0.25 to 0.75.
  void addDepthWritingBox() {
    mpCamera->getViewport(0)->mClearColor = 0xFF2060A0;
    ASSERT_TRUE(loadBytes(mWhite, texWriter::white()));
    mpShader->setSystemTexture(&mWhite, 0);
    ASSERT_TRUE(loadBytes(mModel, modelWriter::build(charBuild::boxModel({{{0, 0, 0.5f}, {0.5f, 0.5f, 0.25f}, 0}}, {0}))));
    mpUnits = new sUnit;
    auto* box = new uModel;
    box->setModelResource(&mModel);
    ASSERT_EQ(box->mMaterialNum, 1u);
    ASSERT_TRUE(box->mpMaterial[0]->getZWrite());
    box->mRenderInfo.mVFCullLevel = 0;  // no camera, no frustum
    box->setState(cUnit::kStateActive);
    box->updateLocalMatrix();
    box->updateWorldMatrix();
    ASSERT_TRUE(mpUnits->addUnit(0, box));
  }

  void expectNoGlFaults() {
    const gpu::GlCounters c = mpGl->counters();
    EXPECT_EQ(c.mErrors, 0u);
    EXPECT_EQ(c.mShaderFailures, 0u);
    EXPECT_EQ(c.mSkippedDraws, 0u);
  }

  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  gpu::GlControl* mpGl = nullptr;
  sShader* mpShader = nullptr;
  rShader mPackage;
  sCamera* mpCamera = nullptr;
  sPrim* mpPrim = nullptr;
  sUnit* mpUnits = nullptr;
  rTexture mWhite;
  rModel mModel;
  rModel mBody;
  rShape mShape;
  rShapeWeight mShapeWeight;
};


// Each channel of an ARGB word.
void unpackColour(u32 argb, int out[4]) {
  out[0] = int((argb >> 16) & 0xFF), out[1] = int((argb >> 8) & 0xFF), out[2] = int(argb & 0xFF);
  out[3] = int(argb >> 24);
}

TEST_F(GlRenderFrameTest, ViewportClearReachesThePresentedFrame) {
  if (!start()) GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  sCamera::Viewport* vp = mpCamera->getViewport(0);
  ASSERT_NE(vp, nullptr);
  ASSERT_TRUE(vp->mAttr & 0x2) << "viewport 0 clears its scene by default";
  // Even channels, each its own: the halving below loses nothing, and a swap
  // of red and blue would show. The scene holds the clear colour halved
  // (range 2) and the tone map doubles it back.
  vp->mClearColor = 0xFF2060A0;
  const std::vector<u8> shown = presentedFrame();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(countWrongPixels(shown, [](s32, s32, int want[4]) { unpackColour(0xFF2060A0, want); }), 0u);
  expectNoGlFaults();
}

// The batcher's screen rectangles (type 13, source alpha over the scene, no
// alpha write after the tone map), a screen strip (type 11) and a screen
// polyline (type 9) on top of the tone-mapped clear; the image is computed
// here.
TEST_F(GlRenderFrameTest, BatcherRectanglesDrawOverTheScene) {
  if (!start()) GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  mpCamera->getViewport(0)->mClearColor = 0xFF2060A0;
  mpPrim = new sPrim;
  mpUnits = new sUnit;
  auto* unit = new tuGlFrameRects;
  unit->setState(cUnit::kStateActive);
  unit->setTransMode(1);
  ASSERT_TRUE(mpUnits->addUnit(0, unit));
  const std::vector<u8> shown = presentedFrame();
  ASSERT_FALSE(shown.empty());
  const u32 bad = countWrongPixels(shown, [](s32 x, s32 y, int want[4]) {
    unpackColour(0xFF2060A0, want);
    for (const GlFrameRect& r : kGlFrameRects) {
      if (x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h) continue;
      int c[4];
      unpackColour(r.colour, c);
      const double a = c[3] / 255.0;
      // Alpha is not written after the tone map (colour mask 7).
      for (u32 k = 0; k < 3; ++k) want[k] = int(std::lround(c[k] * a + want[k] * (1.0 - a)));
    }
    const GlFrameRect& s = kGlFrameStrip;
    if (x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h) unpackColour(s.colour, want);
    const GlFrameRect& l = kGlFrameLine;
    if (y == l.y && x > l.x && x < l.x + l.w) unpackColour(l.colour, want);
    if (y == l.y && (x == l.x || x == l.x + l.w)) want[0] = want[1] = want[2] = -1;
    want[3] = 255;
  });
  EXPECT_EQ(bad, 0u);
  expectNoGlFaults();
}

// The same batcher frame on GL and on the null backend: the render core asks
// both for the same calls in the same order and fills the same vertex and
// index bytes; GL's image of that frame is checked above.
TEST_F(GlRenderFrameTest, BothBackendsAreAskedForTheSameCallsAndVertexBytes) {
  if (!start()) GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  addRectangles();
  const FrameRecord gl = recordThirdFrame();
  expectNoGlFaults();
  stop();
  startNull();
  addRectangles();
  const FrameRecord null = recordThirdFrame();

  // The frame thread maps the next frame's dynamic buffers while the render
  // thread translates this one, so maps and unmaps fall between the draw
  // calls at no fixed place: they are held apart and compared as counts.
  auto split = [](std::vector<std::string> calls) {
    std::vector<std::string> maps;
    auto isMap = [](const std::string& c) { return c == "Map" || c == "Map for writing" || c == "Unmap"; };
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(maps), isMap);
    calls.erase(std::remove_if(calls.begin(), calls.end(), isMap), calls.end());
    std::sort(maps.begin(), maps.end());
    return std::make_pair(calls, maps);
  };
  ASSERT_FALSE(null.mCalls.empty());
  EXPECT_EQ(split(gl.mCalls), split(null.mCalls));
  // The frame draws the batcher's primitives through the dynamic buffers, and
  // presents once.
  EXPECT_GE(std::count(null.mCalls.begin(), null.mCalls.end(), "DrawIndexed") +
                std::count(null.mCalls.begin(), null.mCalls.end(), "Draw"),
            3);
  EXPECT_EQ(std::count(null.mCalls.begin(), null.mCalls.end(), "Present"), 1);
  ASSERT_EQ(gl.mBuffers.size(), null.mBuffers.size());
  ASSERT_FALSE(null.mBuffers.empty());
  for (size_t i = 0; i < gl.mBuffers.size(); ++i) EXPECT_TRUE(gl.mBuffers[i] == null.mBuffers[i]) << "buffer " << i;
  // The batcher's rectangle colours are in the vertex bytes.
  bool found = false;
  const u8 colour[4] = {0xE0, 0x10, 0x20, 0xFF};  // kGlFrameRects[0] as its vertices hold it
  for (const std::vector<u8>& b : null.mBuffers)
    found = found || std::search(b.begin(), b.end(), std::begin(colour), std::end(colour)) != b.end();
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

// The box draws twice, through tQdMaterialZPass and tQdMaterialStandard: on
// the null backend every draw of the frame is made and none refused; on GL
// with no fault, the box's pixels are the shaded pass's lit white (never the
// pre-pass's black, so its depth matched the pre-pass's everywhere) and the
// rest is the clear colour.
TEST_F(GlRenderFrameTest, DepthWritingModelDrawsThroughItsPrePass) {
  startNull();
  addDepthWritingBox();
  gpu::NullControl* null = gpu::nullControl(mpRender->getDevice());
  const FrameRecord record = recordThirdFrame();
  EXPECT_EQ(std::count(record.mCalls.begin(), record.mCalls.end(), "refused DrawIndexed"), 0);
  EXPECT_GE(std::count(record.mCalls.begin(), record.mCalls.end(), "DrawIndexed"), 2);
  EXPECT_EQ(null->totalCounters().get(gpu::NullCount::kRefused), 0u);
  stop();

  gpu::GlConfig config;  // the GL device again, as the fixture sets it up
  config.mCapturePresent = true;
  gpu::setGlConfig(config);
  if (!start()) GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  addDepthWritingBox();
  const std::vector<u8> shown = presentedFrame();
  ASSERT_FALSE(shown.empty());
  expectNoGlFaults();
  const s32 w = mpRender->getScreenSize().mWidth, h = mpRender->getScreenSize().mHeight;
  u32 inside = 0, black = 0, wrong = 0;
  int clear[4];
  unpackColour(0xFF2060A0, clear);
  for (s32 y = 0; y < h; ++y)
    for (s32 x = 0; x < w; ++x) {
      const u8* px = &shown[(size_t(y) * w + x) * 4];
      // A pixel's edge from the box's edge (at a quarter of the screen each
      // way): the edges themselves are left out.
      const s32 dx = std::min(std::abs(4 * x + 2 - w), std::abs(4 * x + 2 - 3 * w));
      const s32 dy = std::min(std::abs(4 * y + 2 - h), std::abs(4 * y + 2 - 3 * h));
      if (dx < 8 || dy < 8) continue;
      const bool in = 4 * x > w && 4 * x < 3 * w && 4 * y > h && 4 * y < 3 * h;
      if (in) {
        ++inside;
        if (std::max({px[0], px[1], px[2]}) < 32) ++black;
        // Lit white: grey, a quarter of it at least.
        if (std::abs(int(px[0]) - int(px[1])) > 2 || std::abs(int(px[1]) - int(px[2])) > 2 || px[0] < 60) ++wrong;
      } else if (std::abs(int(px[0]) - clear[0]) > 1 || std::abs(int(px[1]) - clear[1]) > 1 ||
                 std::abs(int(px[2]) - clear[2]) > 1) {
        ++wrong;
      }
    }
  EXPECT_GT(inside, u32(w * h / 8));
  EXPECT_EQ(black, 0u);
  EXPECT_EQ(wrong, 0u);
}

}  // namespace

namespace {

// Viewport 0 through a camera: a floor (its top at height 0), a wall
// standing on it ahead and the players' costume biped between them, all in
// the standard technique, whose one light comes from above, the right and
// the front (+x, +y, +z), over a quarter of it ambient. The floor's level
// face is lit most, the wall's face toward the camera (-z) takes the ambient
// part alone, and the biped, turned 70 degrees about the vertical, shows the
// camera its back lit a little from the side. At projected points of each
// the presented frame shows three colours, none of them the clear one.
TEST_F(GlRenderFrameTest, ViewZeroShowsFloorWallAndBipedThroughItsCamera) {
  if (!start()) GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  constexpr u32 kClear = 0xFF2060A0;
  mpCamera->getViewport(0)->mClearColor = kClear;
  ASSERT_TRUE(loadBytes(mWhite, texWriter::white()));
  mpShader->setSystemTexture(&mWhite, 0);
  modelWriter::Model level;
  level.materials.push_back(flatBoxes::material(false));
  flatBoxes::layOut(&level, {{{0, -10, 0}, {1000, 10, 1000}}, {{0, 200, 510}, {1000, 200, 10}}});
  ASSERT_TRUE(loadBytes(mModel, modelWriter::build(level)));
  ASSERT_TRUE(loadBytes(mBody, modelWriter::build(playerBuild::costumeModel())));
  mpUnits = new sUnit;
  uModel* body = nullptr;
  for (rModel* model : {&mModel, &mBody}) {
    auto* unit = new uModel;
    unit->setModelResource(model);
    if (model == &mBody) {
      body = unit;
      unit->mPos = ZeVector3(-100, 0, 0);
      const f32 half = 0.5f * -70.0f * 0.017453292f;
      unit->mQuat = ZeQuaternion{0, std::sin(half), 0, std::cos(half)};
    }
    unit->setState(cUnit::kStateActive);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    ASSERT_TRUE(mpUnits->addUnit(0, unit));
  }
  auto* camera = new uFreeCamera;
  camera->mCameraPos = ZeVector3(0, 150, -350);
  camera->mTargetPos = ZeVector3(0, 110, 200);
  camera->mFov = 45.0f;
  camera->setState(cUnit::kStateActive);
  ASSERT_TRUE(mpUnits->addUnit(1, camera));
  mpCamera->setViewportCamera(0, camera);
  // The units' first moves: the biped poses its joints.
  for (u32 i = 0; i < 2; ++i) mpUnits->move();
  // Its back faces the camera's right, a little toward the light.
  const ZeVector3 back = body->mWorldMat.transformVector(ZeVector3(0, 0, -1));
  ASSERT_GT(back.x, 0.9f) << back.x << " " << back.z;

  const std::vector<u8> shown = presentedFrame();
  ASSERT_FALSE(shown.empty());
  expectNoGlFaults();
  const s32 w = mpRender->getScreenSize().mWidth, h = mpRender->getScreenSize().mHeight;
  camera->mAspect = f32(w) / f32(h);
  ZeMatrix view, projection;
  camera->getViewMatrix(&view);
  camera->getProjectionMatrix(&projection);
  const ZeMatrix m = view * projection;
  // The pixel a world point lands on, rows top-down; its colour.
  auto pixelAt = [&](const ZeVector3& p, s32* x, s32* y) {
    f32 c[4];
    for (u32 k = 0; k < 4; ++k) c[k] = p.x * m[0][k] + p.y * m[1][k] + p.z * m[2][k] + m[3][k];
    *x = s32((c[0] / c[3] * 0.5f + 0.5f) * f32(w));
    *y = s32((0.5f - c[1] / c[3] * 0.5f) * f32(h));
  };
  struct Sample {
    const char* mName;
    ZeVector3 mAt;
    int mColour[3];
  } samples[] = {{"floor", ZeVector3(-150, 0, -50), {}},
                 {"wall", ZeVector3(-200, 250, 500), {}},
                 {"biped", body->mWorldMat.transformPoint(ZeVector3(0, 135, -11)), {}},  // the chest's back
                 // Inside the top of the head: the pixel shows the hair, lit from above.
                 {"biped's head", body->mWorldMat.transformPoint(ZeVector3(0, 168, -2)), {}}};
  for (Sample& s : samples) {
    s32 x = 0, y = 0;
    pixelAt(s.mAt, &x, &y);
    ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h) << s.mName << " at " << x << "," << y;
    const u8* px = &shown[(size_t(y) * w + x) * 4];
    for (u32 k = 0; k < 3; ++k) s.mColour[k] = px[k];
  }
  int clear[4];
  unpackColour(kClear, clear);
  auto apart = [](const int* a, const int* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) > 8;
  };
  auto rgb = [](const int* c) { return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]); };
  // The head (its back, turned as the chest's) stands before the wall too.
  EXPECT_TRUE(apart(samples[3].mColour, samples[1].mColour)) << "head " << rgb(samples[3].mColour);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_TRUE(apart(samples[i].mColour, clear)) << samples[i].mName << " shows the clear colour";
    for (u32 j = i + 1; j < 3; ++j)
      EXPECT_TRUE(apart(samples[i].mColour, samples[j].mColour))
          << samples[i].mName << " " << rgb(samples[i].mColour) << ", " << samples[j].mName << " " << rgb(samples[j].mColour);
  }
}

}  // namespace

namespace {

// The standard material of the lit lighting digit takes the light set-up's
// records: a floor lit by a sun straight above shows the sun's colour (N.L
// 1, diffuse factor 1, no light mask), and with the sun out of the registry
// it is black,
// where the fixed-light material beside it keeps its own shading.
TEST_F(GlRenderFrameTest, LitMaterialShowsTheSunsRecordAndBlackWithoutIt) {
  if (!start()) GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  sLight lights;
  mpCamera->getViewport(0)->mClearColor = 0xFF2060A0;
  ASSERT_TRUE(loadBytes(mWhite, texWriter::white()));
  mpShader->setSystemTexture(&mWhite, 0);
  // Two floors side by side: the lit one at x < 0, the fixed-light one at x > 0.
  modelWriter::Model floors;
  floors.materials.push_back(flatBoxes::material(false, 0, true));
  floors.materials.push_back(flatBoxes::material(false, 0, false));
  flatBoxes::Box lit{{-500, -10, 0}, {500, 10, 1000}}, fixed{{500, -10, 0}, {500, 10, 1000}};
  fixed.material = 1;
  flatBoxes::layOut(&floors, {lit, fixed});
  modelWriter::setLightGroup(&floors, modelWriter::kDefaultLightGroups);
  uFreeCamera* camera = placeModelAndCamera(floors);
  ASSERT_NE(camera, nullptr);
  camera->mCameraPos = ZeVector3(0, 800, -400);
  camera->mTargetPos = ZeVector3(0, 0, 0);
  auto* sun = new uInfiniteLight;
  sun->mDir = ZeVector3(0, 1, 0);
  sun->mColor = ZeVector4(0.8f, 0.4f, 0.2f, 1.0f);
  sun->setState(cUnit::kStateActive);
  ASSERT_TRUE(mpUnits->addUnit(3, sun));
  ASSERT_EQ(lights.getLightNum(), 1u);
  for (u32 i = 0; i < 2; ++i) mpUnits->move();
  ASSERT_TRUE(sLight::isDrawable(sun, 0));

  auto pixel = [&](const std::vector<u8>& shown, const ZeVector3& p, int out[3]) {
    ASSERT_TRUE(colourAt(camera, shown, p, out));
  };
  const ZeVector3 litAt(-300, 0, 0), fixedAt(300, 0, 0);
  int litColour[3], fixedColour[3];
  std::vector<u8> shown = presentedFrame();
  ASSERT_FALSE(shown.empty());
  expectNoGlFaults();
  pixel(shown, litAt, litColour);
  pixel(shown, fixedAt, fixedColour);
  const int want[3] = {204, 102, 51};
  for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(litColour[k], want[k], 6) << "channel " << k;

  ASSERT_TRUE(lights.removeLight(sun));
  shown = presentedFrame();
  ASSERT_FALSE(shown.empty());
  int darkColour[3], fixedAgain[3];
  pixel(shown, litAt, darkColour);
  pixel(shown, fixedAt, fixedAgain);
  for (u32 k = 0; k < 3; ++k) {
    EXPECT_LE(darkColour[k], 8) << "channel " << k;
    EXPECT_EQ(fixedAgain[k], fixedColour[k]) << "the fixed light does not depend on the scene's lights";
  }
  EXPECT_GT(fixedColour[0], 60);
}

// A glossy lit floor under a sun straight above: its highlight is brightest
// where the eye looks down along the normal, so it lies under the eye and
// moves with it, while the light alone is the same all over the floor. Two
// floor points, each under one of two eyes: from each eye its own point is
// the brighter, and with the highlights off the two are the same.
TEST_F(GlRenderFrameTest, GlossyMaterialsHighlightFollowsTheEye) {
  if (!start()) GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  sLight lights;
  ASSERT_TRUE(loadBytes(mWhite, texWriter::white()));
  mpShader->setSystemTexture(&mWhite, 0);
  // No gloss map: the material reads the system white, full gloss.
  modelWriter::Model floor;
  modelWriter::Material glossy = flatBoxes::material(false, 0, true);
  glossy.switches =
      modelWriter::switchWord(sceneVertex::kRigidSkin, flatBoxes::kLitDigit, 0, flatBoxes::kGlossMapDigit, 0, 0);
  glossy.specularPow = 80.0f;
  floor.materials.push_back(glossy);
  flatBoxes::layOut(&floor, {flatBoxes::Box{{0, -10, 0}, {1500, 10, 1500}}});
  modelWriter::setLightGroup(&floor, modelWriter::kDefaultLightGroups);
  uFreeCamera* camera = placeModelAndCamera(floor);
  ASSERT_NE(camera, nullptr);
  auto* sun = new uInfiniteLight;
  sun->mDir = ZeVector3(0, 1, 0);
  sun->mColor = ZeVector4(0.6f, 0.6f, 0.6f, 1.0f);
  sun->setState(cUnit::kStateActive);
  ASSERT_TRUE(mpUnits->addUnit(3, sun));

  const ZeVector3 left(-400, 0, 0), right(400, 0, 0);
  // Each eye high above its point and a little behind it, looking at the middle.
  const auto brightness = [&](const ZeVector3& under, int* atLeft, int* atRight) {
    camera->mCameraPos = under + ZeVector3(0, 1600, -300);
    camera->mTargetPos = ZeVector3(0, 0, 0);
    for (u32 i = 0; i < 2; ++i) mpUnits->move();
    const std::vector<u8> shown = presentedFrame();
    int l[3], r[3];
    ASSERT_TRUE(colourAt(camera, shown, left, l));
    ASSERT_TRUE(colourAt(camera, shown, right, r));
    *atLeft = l[0] + l[1] + l[2];
    *atRight = r[0] + r[1] + r[2];
  };
  int a[2], b[2];
  ASSERT_NO_FATAL_FAILURE(brightness(left, &a[0], &a[1]));
  ASSERT_NO_FATAL_FAILURE(brightness(right, &b[0], &b[1]));
  expectNoGlFaults();
  std::cout << "eye over the left point: left " << a[0] << " right " << a[1] << "; over the right: left " << b[0]
            << " right " << b[1] << "\n";
  EXPECT_GT(a[0], a[1] + 30) << "the highlight is not under the eye over the left point";
  EXPECT_GT(b[1], b[0] + 30) << "the highlight is not under the eye over the right point";
  EXPECT_GT(a[1], 3 * 100) << "the light itself is missing";

  mpShader->mSpecular = false;
  ASSERT_NO_FATAL_FAILURE(brightness(left, &a[0], &a[1]));
  mpShader->mSpecular = true;
  EXPECT_NEAR(a[0], a[1], 9) << "without highlights the floor is lit the same all over";
}

}  // namespace

namespace {

// A shape moving every vertex of a model by `push` (model units): one group
// per part the model's primitives use, each map one texel a vertex (64 a
// row, four floats, w 0), one target each.
std::vector<u8> pushShapeBytes(const modelWriter::Model& model, const f32 push[3]) {
  constexpr u16 kWidth = 64;
  constexpr u32 kFloatTexels = 116;
  const u16 height = u16((model.vertexNum + kWidth - 1) / kWidth);
  std::vector<u16> parts;
  for (const modelWriter::Primitive& p : model.primitives)
    if (std::find(parts.begin(), parts.end(), p.partNo) == parts.end()) parts.push_back(p.partNo);
  shapeWriter::Shape shape;
  for (u16 j = 0; j < parts.size(); ++j) {
    shape.targets.push_back({parts[j], kWidth, height, 1u | u32(j) << 16});
    shapeWriter::Key key;
    key.target = j;
    key.code = kFloatTexels;
    for (u32 t = 0; t < u32(kWidth) * height; ++t)
      for (f32 c : {push[0], push[1], push[2], 0.0f}) {
        u8 bytes[4];
        std::memcpy(bytes, &c, 4);
        key.data.insert(key.data.end(), bytes, bytes + 4);
      }
    shape.keys.push_back(std::move(key));
  }
  return shapeWriter::build(shape);
}

// Every target's weight 1 for the whole animation.
std::vector<u8> fullWeightBytes(u32 targets) {
  shapeWeightWriter::Weights w;
  w.frameNum = 10;
  w.lastId = targets - 1;
  for (u32 i = 0; i < targets; ++i) {
    w.ids.push_back(s32(i));
    shapeWeightWriter::Track t;
    t.rest = 1.0f;
    w.tracks.push_back(t);
  }
  return shapeWeightWriter::build(w);
}

// Two costume bipeds side by side facing the camera: S (left of the
// screen's middle line) whose primitives read their shape groups' maps, and
// U (right) whose primitives do not. With S's shape set and weighted fully,
// its vertex stages move every vertex by the push before skinning, in the
// depth pre-pass as in the shaded pass (else the less-equal test would drop
// the moved pixels): S's picture shifts by the push's projection and keeps
// its size, and U, drawn with S's maps bound before it, stays where it was.
// Without a shape S samples the default white map, which moves nothing: its
// picture is that of the same biped without the shape flag.
TEST_F(GlRenderFrameTest, ShapeOffsetsMoveOnlyTheShapedBipedInEveryPass) {
  if (!start()) GTEST_SKIP() << "no GL device: no X display or no GL 3.3 driver";
  constexpr u32 kClear = 0xFF2060A0;
  mpCamera->getViewport(0)->mClearColor = kClear;
  ASSERT_TRUE(loadBytes(mWhite, texWriter::white()));
  mpShader->setSystemTexture(&mWhite, 0);
  const modelWriter::Model plain = playerBuild::costumeModel();
  modelWriter::Model shaped = plain;
  for (modelWriter::Primitive& p : shaped.primitives) p.flags |= 1u << 24;
  ASSERT_TRUE(loadBytes(mBody, modelWriter::build(shaped)));
  ASSERT_TRUE(loadBytes(mModel, modelWriter::build(plain)));
  const f32 push[3] = {-30.0f, 0.0f, 0.0f};
  rShape& shape = mShape;
  ASSERT_TRUE(loadBytes(shape, pushShapeBytes(shaped, push)));
  rShapeWeight& weight = mShapeWeight;
  ASSERT_TRUE(loadBytes(weight, fullWeightBytes(shape.mTotalKeyNum)));

  mpUnits = new sUnit;
  uModel* units[2] = {};
  const f32 xs[2] = {-80.0f, 80.0f};
  for (u32 i = 0; i < 2; ++i) {
    auto* unit = new uModel;
    unit->setModelResource(i == 0 ? &mBody : &mModel);
    unit->mPos = ZeVector3(xs[i], 0, 0);
    unit->setState(cUnit::kStateActive);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    ASSERT_TRUE(mpUnits->addUnit(0, unit));
    units[i] = unit;
  }
  auto* camera = new uFreeCamera;
  camera->mCameraPos = ZeVector3(0, 100, -400);
  camera->mTargetPos = ZeVector3(0, 100, 0);
  camera->mFov = 45.0f;
  camera->setState(cUnit::kStateActive);
  ASSERT_TRUE(mpUnits->addUnit(1, camera));
  mpCamera->setViewportCamera(0, camera);
  auto settle = [&] {
    for (u32 i = 0; i < 2; ++i) mpUnits->move();
  };
  settle();

  const s32 w = mpRender->getScreenSize().mWidth, h = mpRender->getScreenSize().mHeight;
  camera->mAspect = f32(w) / f32(h);
  ZeMatrix view, projection;
  camera->getViewMatrix(&view);
  camera->getProjectionMatrix(&projection);
  const ZeMatrix m = view * projection;
  auto screenX = [&](const ZeVector3& p) {
    f32 c[4];
    for (u32 k = 0; k < 4; ++k) c[k] = p.x * m[0][k] + p.y * m[1][k] + p.z * m[2][k] + m[3][k];
    return (c[0] / c[3] * 0.5f + 0.5f) * f32(w);
  };
  const f32 middle = screenX(ZeVector3(0, 100, 0));
  int clear[4];
  unpackColour(kClear, clear);
  // The pixels off the clear colour on one side of the middle line: their
  // count and mean column.
  struct Side {
    u32 count = 0;
    f64 meanX = 0;
  };
  auto side = [&](const std::vector<u8>& shown, bool left) {
    Side s;
    for (s32 y = 0; y < h; ++y)
      for (s32 x = 0; x < w; ++x) {
        if ((f32(x) < middle) != left) continue;
        const u8* px = &shown[(size_t(y) * w + x) * 4];
        if (std::max({std::abs(px[0] - clear[0]), std::abs(px[1] - clear[1]), std::abs(px[2] - clear[2])}) <= 8)
          continue;
        ++s.count;
        s.meanX += x;
      }
    if (s.count) s.meanX /= s.count;
    return s;
  };
  const bool sLeft = screenX(units[0]->mPos) < middle;
  auto sameSide = [&](const std::vector<u8>& a, const std::vector<u8>& b, bool left) {
    u32 differ = 0;
    for (s32 y = 0; y < h; ++y)
      for (s32 x = 0; x < w; ++x) {
        if ((f32(x) < middle) != left) continue;
        const size_t at = (size_t(y) * w + x) * 4;
        for (u32 k = 0; k < 3; ++k)
          if (std::abs(int(a[at + k]) - int(b[at + k])) > 2) {
            ++differ;
            break;
          }
      }
    return differ;
  };

  // No shape: the default map.
  const std::vector<u8> unshaped = presentedFrame();
  ASSERT_FALSE(unshaped.empty());
  expectNoGlFaults();
  const Side before = side(unshaped, sLeft), otherBefore = side(unshaped, !sLeft);
  ASSERT_GT(before.count, 2000u);
  ASSERT_GT(otherBefore.count, 2000u);

  units[0]->mShape.setShape(&shape);
  units[0]->mShape.setWeight(0, &weight);
  ASSERT_TRUE(units[0]->mShape.getNode(0).isUsable());
  settle();
  ASSERT_EQ(units[0]->mShape.getWeights()[0], 1.0f);
  const std::vector<u8> pushed = presentedFrame();
  ASSERT_FALSE(pushed.empty());
  expectNoGlFaults();
  const Side after = side(pushed, sLeft);
  const ZeVector3 pushWorld = units[0]->mWorldMat.transformVector(ZeVector3(push[0], push[1], push[2]));
  const f32 want = screenX(units[0]->mPos + pushWorld) - screenX(units[0]->mPos);
  ASSERT_GT(std::fabs(want), 20.0f);
  EXPECT_NEAR(after.meanX - before.meanX, want, 0.25 * std::fabs(want));
  EXPECT_NEAR(f64(after.count), f64(before.count), 0.1 * before.count) << "the moved biped is drawn whole";
  EXPECT_EQ(sameSide(unshaped, pushed, !sLeft), 0u) << "the biped without the shape flag does not move";

  // The shaped biped's shape dropped, and then its resource swapped for the
  // one without the flag: the same picture.
  units[0]->mShape.setShape(nullptr);
  settle();
  const std::vector<u8> dropped = presentedFrame();
  ASSERT_FALSE(dropped.empty());
  units[0]->setModelResource(&mModel);
  units[0]->updateWorldMatrix();
  settle();
  const std::vector<u8> flagless = presentedFrame();
  ASSERT_FALSE(flagless.empty());
  expectNoGlFaults();
  EXPECT_EQ(sameSide(dropped, flagless, sLeft), 0u) << "the default map moves nothing";
  EXPECT_EQ(sameSide(unshaped, flagless, sLeft), 0u);
}

}  // namespace
