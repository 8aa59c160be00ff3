// The game's screen units on the null device:
// - a frame of four views, each drawing the radial blur (world mode, its
//   centre projected, its fade by distance) and the afterimage (the first
//   view capturing, the others laying the capture over), beside a
//   hand-written recorder that makes the same cTrans calls and records in a
//   straight line (the two command lists, arena and vertices, compared byte
//   for byte first); after the first draw a frame allocates nothing;
// - a frame of the screen fade and the letterbox bars (move and draw), which
//   allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/unit/sUnit.h"
#include "game/view/screen/uAfterimage.h"
#include "game/view/screen/uCinemaScope.h"
#include "game/view/screen/uFade.h"
#include "game/view/screen/uZoneFilter.h"
#include "render/device/sRender.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

// The sizes are in bytes, 1 MiB of command arena and 64 KiB of vertices, fixed for the whole run:
// each frame is recorded over the previous one in the same memory.
constexpr u32 kScreenBenchArena = 1u << 20;
constexpr u32 kScreenBenchVertices = 1u << 16;
constexpr u32 kScreenBenchViews = 4;
// Each rectangle is left, top, right, bottom in pixels, so a width is [2] - [0]. Together the four
// tile the 1280 by 720 scene as quadrants.
constexpr s32 kScreenBenchRects[kScreenBenchViews][4] = {
    {0, 0, 640, 360}, {640, 0, 1280, 360}, {0, 360, 640, 720}, {640, 360, 1280, 720}};

// Owns the device objects, the units under test and the buffers both recorders write to.
// recordUnits() and recordByHand() share one context and one memory, so a recording lasts only
// until the next restart().
struct ScreenBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sUnit* mpUnits = nullptr;
  sPrim* mpPrim = nullptr;
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  uZoneFilter* mpZone = nullptr;
  uAfterimage* mpAfter = nullptr;
  uFade* mpFade = nullptr;
  uCinemaScope* mpScope = nullptr;
  ZeMatrix mView[kScreenBenchViews], mProj;
  std::vector<u8> mArena, mVertices, mSavedArena, mSavedVertices;
  std::vector<u16> mIndices;
  // Points into mArena, so that vector must keep its storage: it is filled and copied from after
  // construction, but never resized.
  u8* mpArenaStart = nullptr;
  cTrans mCtx;
  // The ids the hand-written recorder looks up once.
  u32 mConcentration = 0, mZoneSampler = 0;

  ScreenBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_screen_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpUnits = new sUnit;
    mpPrim = new sPrim;
    mpScene = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    // The 16 spare bytes pay for the alignment below, which skips 15 at most, so the full
    // kScreenBenchArena still fits behind the aligned start.
    mArena.assign(kScreenBenchArena + 16, 0);
    mVertices.assign(kScreenBenchVertices, 0);
    mIndices.assign(1u << 12, 0);
    // Rounds up to a 16-byte boundary. An address ending in 8 skips (16 - 8) % 16 = 8 bytes; one
    // already aligned gives 16 % 16 = 0, which is what the outer modulo is for.
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    ZeMatrix::makePerspective(mProj, 1.0f, 10000.0f, 1.0f, 16.0f / 9.0f);
    for (u32 v = 0; v < kScreenBenchViews; ++v) {
      // Eyes round the blur's point, 300 to 1,200 away, all looking down -z.
      mView[v] = ZeMatrix::identity();
      // The row holds the negated eye position: view 0 has its eye at (0, 150, 300), view 3 at
      // (300, 150, 1200). From the blur's point at (50, 120, 0) these are about 306 and 1,226
      // away, both between the fade's start of 200 and end of 1500, so every view draws a partly
      // faded blur.
      mView[v].m[3][0] = -100.0f * f32(v);
      mView[v].m[3][1] = -150.0f;
      mView[v].m[3][2] = -300.0f * f32(v + 1);
    }
    mpZone = new uZoneFilter;
    mpZone->mMode = uZoneFilter::kModeWorld;
    mpZone->mWPos = ZeVector3(50, 120, 0);
    mpZone->mColor = ZeVector4(0.9f, 0.8f, 0.7f, 1.0f);
    mpZone->mSamples = 12;
    mpZone->setStartZ(200.0f);
    mpZone->setEndZ(1500.0f);
    mpZone->mStencilFunc = 3;
    mpZone->mStencilRef = 1;
    mpAfter = new uAfterimage;
    mpAfter->mBlendRate = 0.5f;
    mpAfter->mColorScale = ZeVector3(1.0f, 0.9f, 0.8f);
    mpAfter->move();
    // Looked up here so that the timed loop of the hand-written recorder does no search by name.
    mConcentration = mpShader->getTechniqueIdByName(uZoneFilter::kConcentrationTechnique);
    mZoneSampler = mpShader->getParameterIdByName("ZoneSampler", 0, 1);
    mpFade = new uFade(uFade::kTypeFadeIn, uFade::kDefaultOtz, 60, 0xFF000000u);
    mpScope = new uCinemaScope;
  }
  // Takes things down in reverse: units first, then the textures, then the systems, with the
  // device last.
  ~ScreenBenchScene() {
    delete mpScope;
    delete mpFade;
    delete mpAfter;
    delete mpZone;
    mpScene->release();
    mpDepth->release();
    delete mpPrim;
    delete mpUnits;
    delete mpShader;
    delete mpRender;
    // With an error code a failed removal is ignored; the throwing form would end the program from
    // inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }

  // Rewinds the context to the start of the same buffers without clearing them. Both recorders
  // begin here, so their lists start from equal state at equal addresses.
  void restart() {
    mCtx.beginFrame(mpArenaStart, kScreenBenchArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    mCtx.beginScene(0, 0);
  }
  // Fills the context's current pass state, so it has to follow restart().
  void setView(u32 v) {
    cTrans::PassState* s = mCtx.getState();
    s->mView = mView[v];
    s->mViewI = mView[v];
    // Negating the translation row inverts the view only because these views have no rotation. Row
    // 3 of mViewI is then the eye position, which the blur's distance is measured from.
    for (int i = 0; i < 3; ++i) s->mViewI.m[3][i] = -mView[v].m[3][i];
    s->mProj = mProj;
    s->mViewProj = mView[v] * mProj;
    for (int i = 0; i < 4; ++i) s->mViewportRect[i] = kScreenBenchRects[v][i];
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }

  // ---- Ours: the units draw.
  void recordUnits() {
    restart();
    // Asked for again each frame, so view 0 captures every time, matching the v == 0 branch of
    // recordByHand().
    mpAfter->capture();
    for (u32 v = 0; v < kScreenBenchViews; ++v) {
      setView(v);
      // The blur goes first, so the afterimage of view 0 captures a scene that already holds it.
      mpZone->draw(&mCtx);
      mpAfter->draw(&mCtx);
    }
  }

  // ---- The hand-written recorder: the same calls in a straight line.
  static void stencil(cTrans& c, u32 item, u32 value) {
    auto* r = c.addRecord<cTransStencil>();
    if (!r) return;
    r->mCode = CMD_STENCIL;
    r->mItem = item;
    r->mValue = value;
  }
  // The record keeps the name's pointer, not a copy of the text, so the name must outlive the
  // command list.
  static void marker(cTrans& c, bool end, const char* name) {
    auto* m = c.addRecord<cTransPass>();
    if (!m) return;
    m->mCode = CMD_PASS;
    m->mEnd = end ? 1 : 0;
    m->mSubScene = end ? 0 : 31;
    m->mpName = end ? "" : name;
    m->mColour = uFilter::kMarkerColour;
  }
  // Replaces the pass and clears the variation while leaving the other bits of mSelect alone. The
  // mask stops a large pass number from spilling into them.
  static void select(cTrans& c, u32 technique, u32 pass) {
    c.mTechnique = technique;
    c.mSelect = (c.mSelect & ~(cTrans::kSelectPassMask | cTrans::kSelectVariationMask)) |
                (pass & cTrans::kSelectPassMask) | cTrans::kShaderStale;
  }
  // Gives 1 up to start, falls evenly to 0 at end and stays 0 beyond. With 200 and 1500, a
  // distance of 850 gives 650 / 1300 = 0.5. Equal start and end never reach the division.
  static f32 ramp(f32 d, f32 start, f32 end) { return d > end ? 0.0f : d > start ? (end - d) / (end - start) : 1.0f; }

  // Settings are read from the same two units, so changing them in the constructor reaches both
  // recorders. A change in the order or number of calls a unit makes has to be repeated here, or
  // sameCommands() fails.
  void recordByHand() {
    restart();
    const uZoneFilter& z = *mpZone;
    const uAfterimage& a = *mpAfter;
    cTrans& c = mCtx;
    const u32 white = uFilter::kWhite, raster = uFilter::kScreenRasterWord;
    for (u32 v = 0; v < kScreenBenchViews; ++v) {
      setView(v);
      cTrans::PassState* s = c.getState();
      const s32* rect = kScreenBenchRects[v];
      // The radial blur.
      s->mKey = cTrans::withPhase(s->mKey, z.mPass & 15, z.mPriority);
      marker(c, false, uZoneFilter::kMarkerName);
      // The vector from the eye to the blur's point; for view 0 it is (50, -30, -300).
      const f32 ux = z.mWPos.x - s->mViewI.m[3][0], uy = z.mWPos.y - s->mViewI.m[3][1],
                uz = z.mWPos.z - s->mViewI.m[3][2];
      const f32 d = std::sqrt(ux * ux + uy * uy + uz * uz);
      // About 0.92 for view 0 and 0.21 for view 3. The casts are there because the getters are not
      // const.
      const f32 f = ramp(d, const_cast<uZoneFilter&>(z).getStartZ(), const_cast<uZoneFilter&>(z).getEndZ());
      const ZeMatrix& vp = s->mViewProj;
      // Row vector times matrix, for x, y and w only: the centre needs no depth.
      const f32 px = z.mWPos.x * vp.m[0][0] + z.mWPos.y * vp.m[1][0] + z.mWPos.z * vp.m[2][0] + vp.m[3][0];
      const f32 py = z.mWPos.x * vp.m[0][1] + z.mWPos.y * vp.m[1][1] + z.mWPos.z * vp.m[2][1] + vp.m[3][1];
      const f32 pw = z.mWPos.x * vp.m[0][3] + z.mWPos.y * vp.m[1][3] + z.mWPos.z * vp.m[2][3] + vp.m[3][3];
      // Maps -1..1 to 0..1 with y turned downward, so a point in the middle gives 0.5. The clamp
      // lets the centre lie up to half a view outside: a projected x of 3 would give 2 and is held
      // at 1.5.
      const f32 cx = std::clamp((px / pw + 1.0f) * 0.5f, -0.5f, 1.5f), cy = std::clamp((1.0f - py / pw) * 0.5f, -0.5f, 1.5f);
      const f32 zx = s->mView.m[0][2], zy = s->mView.m[1][2], zz = s->mView.m[2][2];
      // The cosine between the viewing direction and the direction to the point, positive when the
      // point is in front. View 0 gives 300 / 305.6, about 0.98, and the blur width is scaled by
      // it.
      const f32 facing = -(ux * zx + uy * zy + uz * zz) / (d * std::sqrt(zx * zx + zy * zy + zz * zz));
      cTrans::Texture* temp = z.getTempScene();
      const s32 sceneSize[2] = {1280, 720};
      // The view is first copied to the temporary texture, because the blur draws into the scene
      // and cannot sample the texture it is writing.
      c.setRenderTarget(temp, nullptr, 0, 0, 0, -1, -1);
      select(c, tQdFilterStandard, 0);
      c.setTexture(PointSampler0, mpScene);
      c.setTexture(LinearSampler0, mpScene);
      mpRender->drawScreenQuad(rect, rect, &c, sceneSize, white, raster, uFilter::kOpaqueBlendWord);
      c.setRenderTarget(mpScene, mpDepth, 0, 0, 0, -1, -1);
      // Blends the zone's colour toward plain white as the fade drops: red 0.9 at f = 0.92 becomes
      // about 0.91, and f = 0 would leave all ones.
      const ZeVector4 colour(z.mColor.x * f + (1.0f - f), z.mColor.y * f + (1.0f - f), z.mColor.z * f + (1.0f - f),
                             z.mColor.w * f + (1.0f - f));
      // The sample count serves as the pass number, here 12.
      select(c, mConcentration, z.mSamples);
      c.setTexture(mZoneSampler, static_cast<rTexture*>(nullptr));
      c.setParam(gQdBlurStart, cTrans::Param::ofF32(z.mBlurStart));
      c.setParam(gQdBlurWidth, cTrans::Param::ofF32(z.mBlurWidth * facing));
      const f32 tw = f32(temp->getWidth()), th = f32(temp->getHeight());
      // Turns the centre from a share of the view into a share of the whole texture. In view 1, a
      // cx of 0.5 on a texture 1280 wide gives (640 + 320) / 1280 = 0.75.
      const f32 centre[4] = {(f32(rect[0]) + f32(rect[2] - rect[0]) * cx) / tw,
                             (f32(rect[1]) + f32(rect[3] - rect[1]) * cy) / th, 0.0f, 0.0f};
      c.setVector(gQdScreenCenter, centre);
      c.setVector(gQdScaleColor, &colour.x);
      c.setParam(gQdBrightPassThreshold, cTrans::Param::ofF32(z.mBrightThreshold));
      c.setTexture(PointSampler0, temp);
      c.setTexture(LinearSampler0, temp);
      stencil(c, uNoxFilter::kStencilEnable, 1);
      stencil(c, uNoxFilter::kStencilFunc, z.mStencilFunc);
      stencil(c, uNoxFilter::kStencilRef, z.mStencilRef);
      stencil(c, uNoxFilter::kStencilReadMask, uNoxFilter::kStencilMaskAll);
      stencil(c, uNoxFilter::kStencilWriteMask, uNoxFilter::kStencilMaskAll);
      // Keeping the stencil on all three outcomes means the blur tests the values without changing
      // them.
      stencil(c, uNoxFilter::kStencilFail, uNoxFilter::kStencilKeep);
      stencil(c, uNoxFilter::kStencilZFail, uNoxFilter::kStencilKeep);
      stencil(c, uNoxFilter::kStencilPass, uNoxFilter::kStencilKeep);
      const s32 sourceSize[2] = {s32(tw), s32(th)};
      mpRender->drawScreenQuad(rect, rect, &c, sourceSize, white, raster, uFilter::kOpaqueBlendWord);
      // Switched off again so the afterimage that follows is not stencil tested.
      stencil(c, uNoxFilter::kStencilEnable, 0);
      marker(c, true, nullptr);
      // The afterimage: view 0 captures, the others lay the capture over.
      s->mKey = cTrans::withPhase(s->mKey, a.mPass & 15, a.mPriority);
      const s32 texSize[2] = {s32(a.mpTexture->getWidth()), s32(a.mpTexture->getHeight())};
      if (v == 0) {
        c.setRenderTarget(a.mpTexture, nullptr, 0, 0, 0, -1, -1);
        const f32 one[4] = {1, 1, 1, 1};
        c.setVector(gQdTextureColor, one);
        select(c, tQdFilterStandard, 0);
        c.setTexture(PointSampler0, mpScene);
        c.setTexture(LinearSampler0, mpScene);
        // The capture is written from the texture's origin at the view's own size, wherever the
        // view sits on the screen.
        const s32 dest[4] = {0, 0, rect[2] - rect[0], rect[3] - rect[1]};
        mpRender->drawScreenQuad(dest, rect, &c, sceneSize, white, raster, uFilter::kOpaqueBlendWord);
        c.setViewport(rect, 0.0f, 1.0f);
        c.setRenderTarget(mpScene, mpDepth, 0, 0, 0, -1, -1);
        // The capturing view gets no overlay in this frame.
        continue;
      }
      c.setRenderTarget(mpScene, mpDepth, 0, 0, 0, -1, -1);
      select(c, tQdFilterImagePlane, uAfterimage::kOverlayPass);
      c.setMatrixTransposed(gQdConversionMatrix, a.mConversion);
      // The colour scale travels in the first three components and the blend rate in the fourth,
      // as the alpha for the blended quad below.
      const f32 overlay[4] = {a.mColorScale.x, a.mColorScale.y, a.mColorScale.z, a.mBlendRate};
      c.setVector(gQdTextureColor, overlay);
      c.setTexture(LinearSampler0, a.mpTexture);
      c.setTexture(LinearSampler1, static_cast<rTexture*>(nullptr));
      const s32 source[4] = {0, 0, texSize[0], texSize[1]};
      mpRender->drawScreenQuad(rect, source, &c, texSize, white, raster, uFilter::kAlphaBlendWord);
    }
  }

  // Both recorders from cleared buffers; true when they wrote the same.
  bool sameCommands() {
    // Cleared before each recorder, since restart() leaves old bytes in place. Otherwise leftovers
    // from the other recording could hide a difference, or unwritten gaps could show a false one.
    std::fill(mArena.begin(), mArena.end(), 0);
    std::fill(mVertices.begin(), mVertices.end(), 0);
    recordUnits();
    // Must be read before recordByHand() restarts the shared context.
    const u32 tags = mCtx.getTagNum();
    mSavedArena = mArena;
    mSavedVertices = mVertices;
    std::fill(mArena.begin(), mArena.end(), 0);
    std::fill(mVertices.begin(), mVertices.end(), 0);
    recordByHand();
    // Requiring at least one item keeps two empty recordings from passing as equal.
    const bool same = tags > 0 && tags == mCtx.getTagNum() && mSavedArena == mArena && mSavedVertices == mVertices;
    if (!same) std::fprintf(stderr, "screen bench: the recorders differ (%u and %u items)\n", tags, mCtx.getTagNum());
    return same;
  }

  void fadeAndBars() {
    restart();
    setView(0);
    mpPrim->beginFrame();
    // Refilled each frame, so the fade never runs out however many iterations are timed.
    mpFade->mRemaining = mpFade->mDuration;  // keep it running
    mpFade->move();
    mpScope->move();
    mpFade->draw(&mCtx);
    mpScope->draw(&mCtx);
  }
};

// Built on the first call and shared by all the benchmarks here, so set-up happens once and stays
// outside the timed loops.
ScreenBenchScene& screenBenchScene() {
  static ScreenBenchScene scene;
  return scene;
}

void BM_ScreenFiltersFourViews(benchmark::State& state) {
  ScreenBenchScene& scene = screenBenchScene();
  // Besides comparing, this draws the units once before counting begins, so what they allocate on
  // first use is not charged to a frame.
  if (!scene.sameCommands()) {
    state.SkipWithError("the recorders differ");
    return;
  }
  runFramesCountingAllocations(state, [&] {
    scene.recordUnits();
    benchmark::DoNotOptimize(scene.mCtx.getTagNum());
  });
}
BENCHMARK(BM_ScreenFiltersFourViews);

void BM_ScreenFiltersFourViewsByHand(benchmark::State& state) {
  ScreenBenchScene& scene = screenBenchScene();
  // Checked here as well, so the result still holds when a filter runs this benchmark alone.
  if (!scene.sameCommands()) {
    state.SkipWithError("the recorders differ");
    return;
  }
  for (auto _ : state) {
    scene.recordByHand();
    benchmark::DoNotOptimize(scene.mCtx.getTagNum());
  }
}
BENCHMARK(BM_ScreenFiltersFourViewsByHand);

void BM_FadeAndLetterbox(benchmark::State& state) {
  ScreenBenchScene& scene = screenBenchScene();
  // One uncounted frame first, to take any first-use allocations out of the count.
  scene.fadeAndBars();
  runFramesCountingAllocations(state, [&] {
    scene.fadeAndBars();
    benchmark::DoNotOptimize(scene.mCtx.getTagNum());
  });
}
BENCHMARK(BM_FadeAndLetterbox);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The strings must match the names registered by BENCHMARK above, so renaming a benchmark
  // function means changing them too.
  return runBenchmarksWithRatios(
      {{"BM_ScreenFiltersFourViews", "BM_ScreenFiltersFourViewsByHand", 0.8,
        "radial blur and afterimage, 4 views, vs a hand-written recorder"}},
      {{"BM_ScreenFiltersFourViews", "allocs/frame", 0, "screen filters: heap allocations per frame"},
       {"BM_FadeAndLetterbox", "allocs/frame", 0, "fade and letterbox: heap allocations per frame"}});
}
