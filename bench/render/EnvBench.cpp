// The environment map's time sharing and the mirror's reflection geometry,
// on the null device:
// - an environment map with an interval of 8 frames and time sharing on,
//   over a scene of 200 units, for 64 frames, beside the same cube rebuilt
//   whole every frame (interval 1): the commands recorded per frame are
//   about (6 + M) / 8 of the faces and levels, and no frame allocates;
// - a mirror in view: the reflected eye, far corners and six planes for
//   10,000 viewers beside a GLM loop computing the same (compared first),
//   and 600 frames of a mirror out of view, which record one clear in all.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/env/uEnvMap.h"
#include "render/env/uMirror.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

constexpr u32 kEnvBenchUnits = 200;
constexpr u32 kEnvBenchFrames = 64;
constexpr u32 kEnvBenchArena = 16u << 20;
constexpr u32 kEnvBenchViewers = 10000;
constexpr u32 kEnvBenchOutOfView = 600;

class tEnvBenchUnit : public cUnit {
public:
  // One clear for each draw call makes the number of recorded commands follow the number of passes
  // the units are drawn in.
  void draw(cTrans* context) override { context->clear(0, 0, 1.0f, 0); }
};

// Shared by the benchmarks that record commands. It owns the render singletons and the buffers
// behind mContext, which every restart hands out again from the beginning.
struct EnvBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sUnit* mpUnits = nullptr;
  sCamera* mpCameras = nullptr;
  std::vector<u8> mArena, mVertices;
  std::vector<u16> mIndices;
  cTrans mContext;

  EnvBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_env_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpUnits = new sUnit;
    mpCameras = new sCamera;
    for (u32 i = 0; i < kEnvBenchUnits; ++i) {
      auto* u = new tEnvBenchUnit;
      u->setState(cUnit::kStateActive);
      // Marked for both passes, so that the same units can be drawn into cube faces and into
      // reflections.
      u->setTransMode(cTrans::kPassEnvFace | cTrans::kPassReflection);
      mpUnits->addUnit(12, u);
    }
    mArena.resize(kEnvBenchArena + 16);
    mVertices.resize(1u << 20);
    mIndices.resize(1u << 14);
    restart();
  }
  // The units and cameras go before the shader and renderer they were created after. The folder is
  // removed with an error code, so a failed removal does not throw from the destructor.
  ~EnvBenchScene() {
    delete mpUnits;
    delete mpCameras;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  void restart() {
    // Moves the start to a 16-byte boundary: an address 4 past one moves by 12, an aligned one by
    // 0. The 16 spare bytes of mArena cover the shift.
    u8* start = mArena.data() + (16 - reinterpret_cast<std::uintptr_t>(mArena.data()) % 16) % 16;
    mContext.beginFrame(start, kEnvBenchArena, nullptr, mVertices.data(), 0, u32(mVertices.size()), nullptr,
                        mIndices.data(), 0, u32(mIndices.size()));
    mContext.beginScene(0, 0);
    mpRender->resetSubScenes();
  }
};

// Built by the first benchmark that asks for it and destroyed at exit, so the plane check in main
// runs without it.
EnvBenchScene& envBenchScene() {
  static EnvBenchScene scene;
  return scene;
}

// The caller holds the returned texture and has to release it.
rRenderTargetTexture* envBenchCube() {
  auto* t = new rRenderTargetTexture;
  t->mpTexture = new cTrans::CubeTexture(64, 5, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0);
  return t;
}

// The two cube benchmarks differ only in the interval and the sharing flag passed here; scene,
// cube and frame count are the same.
void envBenchCubeFrames(benchmark::State& state, u32 interval, bool sharing) {
  EnvBenchScene& scene = envBenchScene();
  auto* env = new uEnvMap;
  env->setState(cUnit::kStateActive);
  rRenderTargetTexture* cube = envBenchCube();
  env->setCubeMap(cube);
  env->setUpdateInterval(interval);
  env->setTimeSharedRendering(sharing);
  u64 commands = 0;
  const auto frames = [&] {
    for (u32 f = 0; f < kEnvBenchFrames; ++f) {
      // Each frame begins with an empty context, so getTagNum after the draw is that frame's
      // commands alone.
      scene.restart();
      env->draw(&scene.mContext);
      commands += scene.mContext.getTagNum();
    }
  };
  frames();
  // The round before this fills the cube once and lets first-use allocations happen. Its commands
  // are dropped, so that the mean covers the measured rounds only.
  commands = 0;
  runFramesCountingAllocations(state, frames, "heap_allocs_per_frame", kEnvBenchFrames);
  // The division counts on one call of frames, 64 frames, for each benchmark iteration.
  state.counters["commands_per_frame"] = f64(commands) / (f64(state.iterations()) * kEnvBenchFrames);
  // The environment map goes first because it still refers to the cube that is released next.
  delete env;
  cube->release();
}

void BM_EnvMapTimeShared(benchmark::State& state) { envBenchCubeFrames(state, 8, true); }
void BM_EnvMapWholeCube(benchmark::State& state) { envBenchCubeFrames(state, 1, false); }
BENCHMARK(BM_EnvMapTimeShared);
BENCHMARK(BM_EnvMapWholeCube);

// ---- The mirror's reflection geometry.

uMirror* envBenchMirror() {
  auto* m = new uMirror;
  m->setState(cUnit::kStateActive);
  m->mPos = {20, 150, -40};
  m->setAngle(ZeVector3(0.1f, 0.7f, 0.0f));
  m->mRectSize = {200, 300};
  // Position, angle and size are set before move(), after which the callers read the plane, the
  // world position and the matrices. The caller deletes the mirror.
  m->move();
  return m;
}

std::vector<ZeVector3> envBenchViewers(const uMirror& m) {
  std::vector<ZeVector3> out;
  // The fixed seed makes each call return the same viewers, so the check and both benchmarks work
  // on equal input. It must not be zero, since the xorshift steps below would then stay at zero.
  u32 seed = 0x5EED1234u;
  const auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    // The upper 24 bits fit a float exactly, so the result runs from 0 up to but not including 1:
    // 0x800000 gives 0.5.
    return f32(seed >> 8) / f32(1u << 24);
  };
  const ZeVector3 n(m.mPlane.x, m.mPlane.y, m.mPlane.z);
  for (u32 i = 0; i < kEnvBenchViewers; ++i) {
    const f32 x = next() * 800 - 400, y = next() * 400 - 200, d = 50 + next() * 2000;
    // The x and y offset runs along the world axes and not the mirror's own, so d alone does not
    // give a viewer's distance from the plane.
    out.push_back(m.mWorldPos + ZeVector3(x, y, 0) + n * d);
  }
  return out;
}

// The same geometry with GLM: the reflection of the eye, the far corners and
// the six planes through the same points.
struct GlmMirror {
  glm::mat4 mWorld, mReflection;
  glm::vec4 mPlane;
  glm::vec2 mSize;
  f32 mFar;
  explicit GlmMirror(const uMirror& m) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        // Row r of ours lands in GLM's column r, so each GLM matrix holds the transpose of ours.
        // planes() transposes it back before multiplying with the vector on the left.
        mWorld[r][c] = m.mWmat.m[r][c];
        mReflection[r][c] = m.mReflection.m[r][c];
      }
    mPlane = glm::vec4(m.mPlane.x, m.mPlane.y, m.mPlane.z, m.mPlane.w);
    mSize = glm::vec2(m.mRectSize.x, m.mRectSize.y);
    mFar = m.mFar;
  }
  static glm::vec4 plane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // The normal of a, b, c is negated at the end together with its distance: (0,0,0), (1,0,0),
    // (0,1,0) has the cross product (0,0,1) and returns (0,0,-1) with distance 0. Points nearly on
    // one line keep their unscaled normal, which avoids dividing by a length near zero.
    glm::vec3 n = glm::cross(b - a, c - a);
    const f32 len = glm::length(n);
    if (len >= 1.1920929e-7f) n /= len;
    return -glm::vec4(n, -glm::dot(n, a));
  }
  void planes(const glm::vec3& eye, glm::vec4 out[6]) const {
    const f32 d = glm::dot(glm::vec3(mPlane), eye) + mPlane.w;
    // Row vectors: the point on the left.
    const glm::vec4 e4 = glm::vec4(eye, 1.0f) * glm::transpose(mReflection);
    const glm::vec3 reflected = glm::vec3(e4) / (e4.w != 0.0f ? e4.w : 1.0f);
    const f32 hw = mSize.x * 0.5f, hh = mSize.y * 0.5f;
    const glm::vec3 local[4] = {{hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}, {-hw, hh, 0}};
    // Each far corner continues the line from the reflected eye through the mirror's corner. With
    // the eye 100 in front and mFar at 1,000, the line goes on for ten times its length so far. At
    // or behind the plane the scale is 0 and far corners fall on the near ones.
    const f32 scale = d > 0.0f ? mFar / d : 0.0f;
    glm::vec3 c[4], f[4];
    for (int i = 0; i < 4; ++i) {
      c[i] = glm::vec3(glm::vec4(local[i], 1.0f) * glm::transpose(mWorld));
      const glm::vec3 diff = c[i] - reflected;
      const f32 len = glm::length(diff);
      const glm::vec3 u = len < 1.1920929e-7f ? diff : diff / len;
      f[i] = c[i] + u * (len * scale);
    }
    // Plane 0 is the mirror itself, 1 to 4 each hold one mirror edge and a far corner, and 5 is
    // the far end. Its points are taken in reverse order so that it faces the opposite way to
    // plane 0.
    out[0] = plane(c[0], c[1], c[2]);
    out[1] = plane(c[1], c[0], f[0]);
    out[2] = plane(c[2], c[1], f[1]);
    out[3] = plane(c[3], c[2], f[2]);
    out[4] = plane(c[0], c[3], f[3]);
    out[5] = plane(f[2], f[1], f[0]);
  }
};

bool envBenchSamePlanes() {
  uMirror* m = envBenchMirror();
  const GlmMirror g(*m);
  bool same = true;
  for (const ZeVector3& e : envBenchViewers(*m)) {
    ZeVector4 ours[6];
    ZeVector3 c[4], f[4];
    m->getReflectionPlanes(e, ours, c, f);
    glm::vec4 ref[6];
    g.planes(glm::vec3(e.x, e.y, e.z), ref);
    // The distance w gets a wider tolerance than the unit normals because it grows with the world
    // coordinates. A NaN on either side fails the comparison and counts as a mismatch.
    for (int k = 0; k < 6; ++k)
      same = same && std::fabs(ours[k].x - ref[k].x) < 1e-3f && std::fabs(ours[k].y - ref[k].y) < 1e-3f &&
             std::fabs(ours[k].z - ref[k].z) < 1e-3f && std::fabs(ours[k].w - ref[k].w) < 0.5f;
  }
  delete m;
  return same;
}

void BM_MirrorPlanes(benchmark::State& state) {
  uMirror* m = envBenchMirror();
  const std::vector<ZeVector3> viewers = envBenchViewers(*m);
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    f32 sum = 0;
    for (const ZeVector3& e : viewers) {
      ZeVector4 planes[6];
      ZeVector3 c[4], f[4];
      m->getReflectionPlanes(e, planes, c, f);
      // Plane 5 is built from the far corners, so summing its distance keeps that work from being
      // optimised away. The GLM loop sums the same value.
      sum += planes[5].w;
    }
    benchmark::DoNotOptimize(sum);
    allocations += benchHeapAllocations() - before;
  }
  state.counters["heap_allocs"] = f64(allocations) / f64(state.iterations());
  delete m;
}
BENCHMARK(BM_MirrorPlanes);

void BM_GlmMirrorPlanes(benchmark::State& state) {
  uMirror* m = envBenchMirror();
  const std::vector<ZeVector3> viewers = envBenchViewers(*m);
  const GlmMirror g(*m);
  for (auto _ : state) {
    f32 sum = 0;
    for (const ZeVector3& e : viewers) {
      glm::vec4 planes[6];
      g.planes(glm::vec3(e.x, e.y, e.z), planes);
      sum += planes[5].w;
    }
    benchmark::DoNotOptimize(sum);
  }
  delete m;
}
BENCHMARK(BM_GlmMirrorPlanes);

// Out of view (the viewer behind it) for 600 frames: the clear is recorded
// until the render side runs its callback, then never again.
void BM_MirrorOutOfView(benchmark::State& state) {
  EnvBenchScene& scene = envBenchScene();
  uMirror* m = envBenchMirror();
  auto* target = new rRenderTargetTexture;
  target->mpTexture = new cTrans::Texture(256, 256, 1, gpu::kFormatR8G8B8A8Unorm, cTrans::Element::kFlagRenderTarget, 0, 0);
  const ZeVector3 n(m->mPlane.x, m->mPlane.y, m->mPlane.z);
  // The eye looks straight at the mirror from 500 behind its plane, so it is the side it stands
  // on, and not the direction it looks in, that puts the mirror out of view.
  const ZeVector3 eye = m->mWorldPos - n * 500.0f;
  ZeMatrix view, proj;
  ZeMatrix::makeLookAt(view, eye, m->mWorldPos, ZeVector3(0, 1, 0));
  ZeMatrix::makePerspective(proj, 10, 10000, 1.0f, 16.0f / 9.0f);
  const s32 rect[4] = {0, 0, 1280, 720};
  u64 clears = 0;
  const auto frames = [&] {
    // Setting the target at the start of each round makes the mirror owe its clear again, so the
    // expected count is one for every 600 frames.
    m->setRTTex(target);
    for (u32 f = 0; f < kEnvBenchOutOfView; ++f) {
      scene.restart();
      scene.mContext.setViewProjection(view, proj, rect);
      m->draw(&scene.mContext);
      for (u32 t = 0; t < scene.mContext.getTagNum(); ++t) {
        const void* record = scene.mContext.getTags()[t].mpRecord;
        // Each record starts with its command word, so the type can be read before the record is
        // cast to the callback's layout.
        if (*static_cast<const u32*>(record) != CMD_CALLBACK) continue;
        ++clears;
        // What the render side does when it plays the command.
        const auto* cb = static_cast<const cTransCallbackRecord*>(record);
        // Nothing plays the commands on the null device here, so without this call the clear would
        // be recorded in all 600 frames.
        cb->mpFunction(cb->mpObject, cb->mArgument);
      }
    }
  };
  runFramesCountingAllocations(state, frames, "heap_allocs_per_frame", kEnvBenchOutOfView);
  state.counters["clears_per_600_frames"] = f64(clears) / f64(state.iterations());
  // The mirror still refers to the target, so it is deleted before the target is released.
  delete m;
  target->release();
}
BENCHMARK(BM_MirrorOutOfView);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The check stands before any timing, so the speeds are compared only when both loops compute
  // the same planes.
  if (!envBenchSamePlanes()) {
    std::printf("the mirror's planes and the GLM loop's disagree\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {
          {"BM_EnvMapTimeShared", "BM_EnvMapWholeCube", 5.0,
           "64 frames of a 64-edge, 5-level cube: interval 8 with time sharing vs the whole cube every frame"},
          {"BM_MirrorPlanes", "BM_GlmMirrorPlanes", 0.8,
           "10,000 viewers: reflected eye, far corners and six planes vs a GLM loop"},
      },
      {{"BM_EnvMapTimeShared", "heap_allocs_per_frame", 0, "heap allocations per time-shared frame"},
       {"BM_MirrorPlanes", "heap_allocs", 0, "heap allocations of 10,000 mirror geometries"},
       {"BM_MirrorOutOfView", "clears_per_600_frames", 1, "clears recorded by 600 frames out of view"},
       {"BM_MirrorOutOfView", "heap_allocs_per_frame", 0, "heap allocations per out-of-view frame"}});
}
