// The colour grade and the light linker's screen units on the null device:
// - the sixteen correctors' fold (types cycling 1-22, each with its own
//   factors) beside the same matrices multiplied as GLM glm::mat4 products
//   (the two compared within 1e-6 first);
// - the five units of two light-linked views (tone-map control, bloom,
//   image plane, colour correction with its lookup table, TV noise)
//   recorded per frame: no heap allocation after the first frame; the
//   bloom's quads and fills per view are printed.
//
// A hand-written recorder of the five units' items is not here: the pair
// that would judge our recording against it is not run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uBloomFilter.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/filter/uTVNoiseFilter.h"
#include "render/filter/uToneMapControl.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

using CC = uColorCorrectFilter;

constexpr u32 kGradeArena = 4u << 20;
constexpr u32 kGradeVertices = 1u << 18;
constexpr u32 kGradeViews = 2;
constexpr s32 kGradeRects[kGradeViews][4] = {{0, 0, 640, 720}, {640, 0, 1280, 720}};

// Sixteen correctors, types 1-22 in turn from `first`, factors drawn from a
// fixed pattern (each value its own variable).
void makeCorrectors(CC::Corrector (&c)[CC::kCorrectorNum], u32 first) {
  for (u32 i = 0; i < CC::kCorrectorNum; ++i) {
    const f32 a = 0.1f + 0.05f * f32(i % 7);
    const f32 b = 0.2f + 0.04f * f32(i % 5);
    const f32 d = 0.3f + 0.03f * f32(i % 3);
    c[i].mType = 1 + (first + i) % CC::Corrector::kTypeMax;
    c[i].mFactor = ZeVector3(a, b, d);
    c[i].mFactor2 = ZeVector3(0.9f - a * 0.1f, 0.95f - b * 0.1f, 1.0f - d * 0.1f);
  }
}

// The row-vector chain M = Q0 x Q1 x ... as column-major glm products: a
// row-major ZeMatrix read as glm is its transpose, so each step multiplies
// from the left.
glm::mat4 foldGlm(const CC::Corrector (&c)[CC::kCorrectorNum]) {
  glm::mat4 m(1.0f);
  for (const CC::Corrector& k : c) {
    if (!k.mEnable || k.mType == 0) continue;
    ZeMatrix q;
    k.getMatrix(&q);
    glm::mat4 g;
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) g[r][col] = q.m[r][col];
    m = g * m;
  }
  return m;
}

bool sameFold(u32 first) {
  CC::Corrector c[CC::kCorrectorNum];
  makeCorrectors(c, first);
  const ZeMatrix ours = CC::foldCorrectors(c, CC::kCorrectorNum);
  const glm::mat4 ref = foldGlm(c);
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col) {
      const f32 a = ours.m[r][col], b = ref[r][col];
      if (!(std::fabs(a - b) <= 1e-6f * std::fmax(1.0f, std::fabs(b)))) return false;
    }
  return true;
}

void BM_CorrectorFold16(benchmark::State& state) {
  for (u32 k = 0; k < CC::Corrector::kTypeMax; ++k)
    if (!sameFold(k)) {
      state.SkipWithError("the folds differ");
      return;
    }
  CC::Corrector c[CC::kCorrectorNum];
  makeCorrectors(c, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    ZeMatrix m = CC::foldCorrectors(c, CC::kCorrectorNum);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_CorrectorFold16);

void BM_CorrectorFold16Glm(benchmark::State& state) {
  CC::Corrector c[CC::kCorrectorNum];
  makeCorrectors(c, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(c);
    glm::mat4 m = foldGlm(c);
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_CorrectorFold16Glm);

struct GradeScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sUnit* mpUnits = nullptr;
  sCamera* mpCameras = nullptr;
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  cTrans::Texture* mpQuarter = nullptr;
  std::vector<cUnit*> mUnits;
  uBloomFilter* mpBloom = nullptr;
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mpArenaStart = nullptr;
  cTrans mCtx;

  GradeScene() {
    mFolder = renderbench::makeSettingsFolder("gw_grade_bench_");
    mpRender = sRender::newInstance();
    mpRender->mBackBufferSize = {1280, 720};
    mpShader = new sShader;
    mpUnits = new sUnit;
    mpCameras = new sCamera;
    mpScene = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpQuarter = new cTrans::Texture(320, 180, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mArena.assign(kGradeArena + 16, 0);
    mVertices.assign(kGradeVertices, 0);
    mIndices.assign(1u << 12, 0);
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    auto* control = new uToneMapControl;
    control->setTransView(0xFF);
    mpBloom = new uBloomFilter;
    auto* plane = new uImagePlaneFilter;
    auto* grade = new CC;
    makeCorrectors(grade->mCorrector, 3);
    grade->mbForceToneCurve = true;
    grade->move();
    auto* noise = new uTVNoiseFilter;
    mUnits = {control, mpBloom, plane, grade, noise};
  }
  ~GradeScene() {
    for (cUnit* u : mUnits) delete u;
    mpQuarter->release();
    mpScene->release();
    mpDepth->release();
    delete mpCameras;
    delete mpUnits;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  void beginView(u32 v) {
    mCtx.beginScene(0, v);
    cTrans::PassState* s = mCtx.getState();
    s->mView = s->mViewI = s->mProj = s->mViewProj = ZeMatrix::identity();
    for (int i = 0; i < 4; ++i) s->mViewportRect[i] = kGradeRects[v][i];
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    s->mpRefQuarterTexture = mpQuarter;
    s->mRefWidth = 1280;
    s->mRefHeight = 720;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
  }
  void recordFrame() {
    mCtx.beginFrame(mpArenaStart, kGradeArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    for (u32 v = 0; v < kGradeViews; ++v) {
      beginView(v);
      for (cUnit* u : mUnits) {
        u->move();
        u->draw(&mCtx);
      }
    }
  }
  // The bloom's draws and fill records of view 0 alone.
  void countBloom(u32* quads, u32* fills) {
    mCtx.beginFrame(mpArenaStart, kGradeArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    beginView(0);
    mpBloom->draw(&mCtx);
    *quads = *fills = 0;
    for (u32 n = 0; n < mCtx.getTagNum(); ++n) {
      const u32 code = *static_cast<const u32*>(mCtx.getTags()[n].mpRecord);
      *quads += code == CMD_DRAW;
      *fills += code == CMD_CLEAR;
    }
  }
};

GradeScene& gradeScene() {
  static GradeScene scene;
  return scene;
}

void BM_FiveUnitsTwoViews(benchmark::State& state) {
  GradeScene& scene = gradeScene();
  scene.recordFrame();  // the first frame may make what later frames reuse
  runFramesCountingAllocations(state, [&] {
    scene.recordFrame();
    benchmark::DoNotOptimize(scene.mCtx.getTagNum());
  });
  u32 quads = 0, fills = 0;
  scene.countBloom(&quads, &fills);
  state.counters["bloom quads/view"] = quads;
  state.counters["bloom fill records/view"] = fills;
}
BENCHMARK(BM_FiveUnitsTwoViews);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_CorrectorFold16", "BM_CorrectorFold16Glm", 1.0,
        "16-corrector fold, types 1-22, vs GLM mat4 products of the same matrices"}},
      {{"BM_FiveUnitsTwoViews", "allocs/frame", 0, "five linked units, 2 views: heap allocations per frame"}});
}
