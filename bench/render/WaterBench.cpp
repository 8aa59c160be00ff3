// The still waters' processor work beside plain code doing the same:
// - the flat water's grid of 96 x 96 cells (97 x 97 vertices, setDivideNum)
//   vs a plain loop filling the same vertex and index arrays (compared
//   first);
// - the reflective water's mirrored view vs GLM's left-handed look-at of the
//   mirrored eye along the mirrored forward axis, up flipped (the matrices
//   compared within 1e-5 first);
// - the texture blend of a 6-face, 9-level cube: the quads it records are
//   printed (one a face and level, 54);
// - one frame of the reflective pool at HIGH (its two images and caustics)
//   and at LOW, and of the flat water, recorded on the null device: the
//   items each records and the heap allocations a frame makes (none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <random>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/common/BenchRecordedItems.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/math/ZeMatrix.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/resource/rShader.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"
#include "render/water/uFlatWater.h"
#include "render/water/uRefWater.h"
#include "render/water/uTextureBlend.h"

namespace {

// ---- The flat water's grid

constexpr s32 kFlatCells = 96;
constexpr u32 kFlatFloats = uFlatWater::kVertexBytes / 4;

struct PlainFlatGrid {
  std::vector<f32> mVertices;
  std::vector<u16> mIndices;
  void run(u32 dx, u32 dz) {
    const u32 n = dx + 1;
    mVertices.resize(size_t(n) * (dz + 1) * kFlatFloats);
    mIndices.resize(size_t(dz) * (dx + 2) * 2);
    for (u32 i = 0; i <= dz; ++i)
      for (u32 j = 0; j <= dx; ++j) {
        const f32 x = f32(j) / f32(dx), z = f32(i) / f32(dz);
        const f32 v[kFlatFloats] = {x, 0, z, x, z, 1, 0, 0, 0, 0, 1, 0, 1, 0};
        std::memcpy(&mVertices[(size_t(i) * n + j) * kFlatFloats], v, sizeof v);
      }
    u32 k = 0;
    for (u32 i = 0; i < dz; ++i) {
      for (u32 j = 0; j <= dx; ++j) {
        mIndices[k++] = u16(n * i + j);
        mIndices[k++] = u16(n * (i + 1) + j);
      }
      if (i + 1 < dz) {
        mIndices[k++] = u16(n * (i + 1) + n - 1);
        mIndices[k++] = u16(n * (i + 1));
      }
    }
    mIndices[k++] = u16(n * (dz - 1) + n - 1);
    mIndices[k++] = u16(n * (dz - 1) + n - 1);
  }
};

uFlatWater& flatWater() {
  static uFlatWater* unit = new uFlatWater;
  return *unit;
}

void BM_FlatGrid(benchmark::State& state) {
  uFlatWater& w = flatWater();
  for (auto _ : state) {
    w.setDivideNum({kFlatCells, kFlatCells});
    benchmark::DoNotOptimize(w.mpVertexBuffer);
  }
}
BENCHMARK(BM_FlatGrid);

void BM_PlainFlatGrid(benchmark::State& state) {
  PlainFlatGrid plain;
  for (auto _ : state) {
    plain.run(kFlatCells, kFlatCells);
    benchmark::DoNotOptimize(plain.mVertices.data());
    benchmark::DoNotOptimize(plain.mIndices.data());
  }
}
BENCHMARK(BM_PlainFlatGrid);

bool sameFlatGrids() {
  uFlatWater& w = flatWater();
  w.setDivideNum({kFlatCells, kFlatCells});
  PlainFlatGrid plain;
  plain.run(kFlatCells, kFlatCells);
  const auto* v = static_cast<const u8*>(w.mpVertexBuffer->lock(false));
  const bool vertices = v && std::memcmp(v, plain.mVertices.data(), plain.mVertices.size() * 4) == 0;
  w.mpVertexBuffer->unlock();
  const auto* ix = static_cast<const u8*>(w.mpIndexBuffer->lock());
  const bool indices = ix && std::memcmp(ix, plain.mIndices.data(), plain.mIndices.size() * 2) == 0;
  w.mpIndexBuffer->unlock();
  if (!vertices || !indices) std::fprintf(stderr, "flat grids differ (vertices %d, indices %d)\n", vertices, indices);
  return vertices && indices;
}

// ---- The mirrored view

constexpr u32 kViewNum = 1024;
constexpr f32 kWaterHeight = 50.0f;
// GLM's look-at takes its forward axis from target - eye: a target far
// ahead keeps that difference exact enough for eyes 2000 from the origin.
constexpr f32 kAheadReach = 1000.0f;

struct View {
  ZeMatrix mView;
  glm::vec3 mEye, mForward, mUp;
};

// Views of cameras around the water looking every way but straight up or
// down (GLM's look-at), with their eye, forward and up axes.
const std::vector<View>& views() {
  static const std::vector<View> out = [] {
    std::mt19937 random(190);
    std::uniform_real_distribution<f32> place(-2000.0f, 2000.0f), yaw(-3.14159f, 3.14159f), pitch(-1.3f, 1.3f);
    std::vector<View> v(kViewNum);
    for (View& x : v) {
      const f32 ex = place(random);
      const f32 ey = place(random);
      const f32 ez = place(random);
      const f32 a = yaw(random);
      const f32 b = pitch(random);
      const glm::vec3 eye(ex, ey, ez), ahead(std::sin(a) * std::cos(b), std::sin(b), std::cos(a) * std::cos(b));
      // GLM's columns are our rows.
      const glm::mat4 m = glm::lookAtLH(eye, eye + ahead * kAheadReach, glm::vec3(0, 1, 0));
      x.mView = ZeMatrix::identity();
      for (int k = 0; k < 4; ++k) x.mView.m[k] = {m[k][0], m[k][1], m[k][2], m[k][3]};
      const glm::vec3 forward(m[0][2], m[1][2], m[2][2]), up(m[0][1], m[1][1], m[2][1]);
      x.mEye = eye;
      x.mForward = forward;
      x.mUp = up;
    }
    return v;
  }();
  return out;
}

// The mirrored camera by GLM: the eye and the forward axis reflected in
// y = h and the reflected up turned over (the mirrored camera hangs upside
// down). Its columns are our rows.
glm::mat4 glmMirrored(const View& v, f32 h) {
  const glm::vec3 eye(v.mEye.x, 2.0f * h - v.mEye.y, v.mEye.z);
  const glm::vec3 forward(v.mForward.x, -v.mForward.y, v.mForward.z);
  const glm::vec3 up(-v.mUp.x, v.mUp.y, -v.mUp.z);
  return glm::lookAtLH(eye, eye + forward * kAheadReach, up);
}

bool sameMirroredViews() {
  for (const View& v : views()) {
    const ZeMatrix ours = uRefWater::mirroredView(v.mView, kWaterHeight);
    const glm::mat4 ref = glmMirrored(v, kWaterHeight);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const f32 tolerance = i == 3 ? 1e-5f * 4000.0f : 1e-5f;  // the translation row scales with the eye
        if (std::fabs(ours.m[i][j] - ref[i][j]) > tolerance) {
          std::fprintf(stderr, "mirrored views differ at [%d][%d]: %g vs %g\n", i, j, ours.m[i][j], ref[i][j]);
          return false;
        }
      }
  }
  return true;
}

void BM_MirroredView(benchmark::State& state) {
  const std::vector<View>& list = views();
  for (auto _ : state)
    for (const View& v : list) {
      ZeMatrix m = uRefWater::mirroredView(v.mView, kWaterHeight);
      benchmark::DoNotOptimize(m);
    }
  state.SetItemsProcessed(state.iterations() * kViewNum);
}
BENCHMARK(BM_MirroredView);

void BM_MirroredViewGlm(benchmark::State& state) {
  const std::vector<View>& list = views();
  for (auto _ : state)
    for (const View& v : list) {
      glm::mat4 m = glmMirrored(v, kWaterHeight);
      benchmark::DoNotOptimize(m);
    }
  state.SetItemsProcessed(state.iterations() * kViewNum);
}
BENCHMARK(BM_MirroredViewGlm);

// ---- The texture blend's quads

constexpr u32 kBlendArena = 1u << 20;
constexpr u32 kCubeEdge = 256, kCubeLevels = 9;

// A texture resource over a cube texture of render targets.
rTexture* cubeTexture(u32 levels) {
  auto* t = new rTexture;
  t->mpTexture = new cTrans::CubeTexture(kCubeEdge, levels, 28, cTrans::Element::kFlagRenderTarget, 0);
  t->mWidth = t->mHeight = kCubeEdge;
  return t;
}

u32 cubeBlendQuads() {
  std::vector<u8> arena(kBlendArena + 16), vertices(1u << 16);
  std::vector<u16> indices(1u << 10);
  u8* start = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  auto* blend = new uTextureBlend;
  blend->mpDestTex = cubeTexture(kCubeLevels);
  blend->mpSrcTex0 = cubeTexture(1);
  blend->mpSrcTex1 = cubeTexture(1);
  cTrans context;
  context.beginFrame(start, kBlendArena, nullptr, vertices.data(), 0, u32(vertices.size()), nullptr, indices.data(),
                     0, u32(indices.size()));
  context.beginScene(0, 0);
  blend->draw(&context);
  const u32 quads = benchrecord::drawCount(context);
  delete blend;  // releases the three textures
  return quads;
}

// ---- One frame of the still waters

constexpr u32 kFrameArena = 4u << 20;

class StillCamera : public uCamera {
public:
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = mView;
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = mProj;
    return out;
  }
  ZeMatrix mView, mProj;
};

// A camera 200 above the pool's near edge looking over it; the pool with
// its caustics below, the flat water under the same camera.
struct StillScene {
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  u8* mpArenaStart = nullptr;
  cTrans mCtx;
  sCamera* mpCameras = nullptr;
  StillCamera* mpCamera = nullptr;
  cTrans::Texture* mpScene = nullptr;
  cTrans::Texture* mpDepth = nullptr;
  rTexture* mpNormal = nullptr;
  uRefWater* mpPool = nullptr;
  uFlatWater* mpFlat = nullptr;

  StillScene() {
    mArena.assign(kFrameArena + 16, 0);
    mVertices.assign(1u << 16, 0);
    mIndices.assign(1u << 12, 0);
    mpArenaStart = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mpCameras = new sCamera;
    mpCamera = new StillCamera;
    ZeMatrix::makeLookAt(mpCamera->mView, {500, 200, -200}, {500, 0, 600}, {0, 1, 0});
    ZeMatrix::makePerspective(mpCamera->mProj, 10.0f, 100000.0f, 1.0f, 16.0f / 9.0f);
    mpCameras->setViewportCamera(0, mpCamera);
    mpScene = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpDepth = new cTrans::Texture(1280, 720, 1, 28, cTrans::Element::kFlagRenderTarget, 0, 0);
    mpNormal = new rTexture;
    mpNormal->mpTexture = new cTrans::Texture(64, 64, 1, 28, 0, 0, 0);
    mpNormal->mWidth = mpNormal->mHeight = 64;
    mpPool = new uRefWater;
    mpNormal->addRef();
    mpPool->mpNormalTex = mpNormal;
    mpPool->mBelow.mEnable = mpPool->mAbove.mEnable = true;
    mpPool->move();
    mpFlat = new uFlatWater;
    mpNormal->addRef();
    mpFlat->mpNormalmapTex = mpNormal;
    mpFlat->mpShaderPackage = new rShader;  // the unit's reference, released with it
    mpFlat->move();
  }
  ~StillScene() {
    delete mpPool;
    delete mpFlat;
    mpNormal->release();
    mpScene->release();
    mpDepth->release();
    mpCameras->setViewportCamera(0, nullptr);
    delete mpCamera;
    delete mpCameras;
  }
  void record(cUnit* unit, u32 quality) {
    sShader::get()->setWaterQuality(quality);
    sRender::get()->resetSubScenes();
    mCtx.beginFrame(mpArenaStart, kFrameArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                    mIndices.data(), 0, u32(mIndices.size()));
    mCtx.beginScene(0, 0);
    const s32 rect[4] = {0, 0, 1280, 720};
    mCtx.setViewProjection(mpCamera->mView, mpCamera->mProj, rect);
    cTrans::PassState* s = mCtx.getState();
    s->mpRefTexture = mpScene;
    s->mpRefDepthTexture = mpDepth;
    s->mPassFlags = (s->mPassFlags & ~cTrans::kPassKindMask) | cTrans::kPassOrdinary;
    unit->draw(&mCtx);
  }
};

StillScene& stillScene() {
  static StillScene* scene = new StillScene;
  return *scene;
}

// Arguments: 0 the pool at HIGH, 1 the pool at LOW, 2 the flat water.
void BM_StillWaterFrame(benchmark::State& state) {
  StillScene& scene = stillScene();
  const s64 which = state.range(0);
  cUnit* unit = which == 2 ? static_cast<cUnit*>(scene.mpFlat) : static_cast<cUnit*>(scene.mpPool);
  const u32 quality = which == 1 ? 0u : 1u;
  scene.record(unit, quality);  // the first frame may make what later frames reuse
  state.counters["items"] = f64(scene.mCtx.getTagNum());
  runFramesCountingAllocations(state, [&] {
    scene.record(unit, quality);
    benchmark::DoNotOptimize(scene.mCtx.getTagNum());
  });
}
BENCHMARK(BM_StillWaterFrame)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The render system on the null device: the grids and the blend's targets
  // are made through it.
  const std::filesystem::path folder = renderbench::makeSettingsFolder("gw_water_bench_");
  sRender* render = sRender::newInstance();
  sShader* shader = new sShader;
  int result = 1;
  if (sameFlatGrids() && sameMirroredViews()) {
    std::printf("texture blend of a 6-face %u-level cube: %u quads\n", kCubeLevels, cubeBlendQuads());
    result = runBenchmarksWithRatios(
        {{"BM_FlatGrid", "BM_PlainFlatGrid", 0.9, "the flat water's 97 x 97 grid vs a plain loop filling the same arrays"},
         {"BM_MirroredView", "BM_MirroredViewGlm", 1.0, "the mirrored view vs GLM lookAtLH of the mirrored eye"}},
        {{"BM_StillWaterFrame/0", "allocs/frame", 0, "a frame of the pool at HIGH: heap allocations"},
         {"BM_StillWaterFrame/1", "allocs/frame", 0, "a frame of the pool at LOW: heap allocations"},
         {"BM_StillWaterFrame/2", "allocs/frame", 0, "a frame of the flat water: heap allocations"}});
    delete &stillScene();
  }
  delete &flatWater();
  delete shader;
  delete render;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}
