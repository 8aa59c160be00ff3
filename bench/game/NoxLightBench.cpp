// The game light system's set-up beside the registry's own on the same
// scene: 10,000 sphere set-ups over 64 point lights (16 per-pixel and
// simple) and 16 shadow lights, no light linker and no unit, so both write
// the same records (compared before timing). The game's set-up allocates
// nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/render/RenderBenchSetup.h"
#include "game/view/light/sNoxLight.h"
#include "render/device/sRender.h"
#include "render/light/uPointLight.h"
#include "render/light/uShadowLight.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"

namespace {

constexpr u32 kNoxBenchSetups = 10000;
constexpr u32 kNoxBenchLights = 64;
constexpr u32 kNoxBenchPerPixel = 16;
constexpr u32 kNoxBenchShadows = 16;
// Bytes for each context's arena, 8 MiB. With a restart every 1,000 set-ups, one set-up may record
// about 8,388 bytes on average before the arena is full.
constexpr u32 kNoxBenchArena = 8u << 20;
constexpr u32 kNoxBenchRestart = 1000;

class tNoxBenchShadow : public uShadowLight {
public:
  f32 getIntensityAt(const ZeVector3& p) override {
    return mIntensity * uLight::rangeStrength((p - mPos).length(), 100.0f, 900.0f);
  }
  bool intersectsBox(const ZeAABB&) override { return true; }
  bool containsPoint(const ZeSphere&) override { return true; }
  ZeVector3 mPos;
};

// Xorshift generator. The state must not be zero, because zero maps to itself and every later draw
// would be zero.
u32 noxNext(u32& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}
// Keeps the top 24 bits, which a float holds exactly, so the result is in [0, 1) and never rounds
// up to 1: the largest draw gives 16777215 / 16777216.
f32 noxUnit(u32& state) { return f32(noxNext(state) >> 8) / 16777216.0f; }

struct NoxBenchScene {
  std::filesystem::path mFolder;
  sRender* mpRender = nullptr;
  sShader* mpShader = nullptr;
  sNoxLight* mpLights = nullptr;
  std::vector<uPointLight*> mLights;
  std::vector<tNoxBenchShadow*> mShadows;
  std::vector<ZeSphere> mQueries;
  // Index 0 belongs to the game's set-up and index 1 to the registry's, here and in the contexts.
  // The contexts record into these arenas, so they are declared after them and destroyed first.
  std::vector<u8> mArena[2];
  cTrans mContext[2];

  NoxBenchScene() {
    mFolder = renderbench::makeSettingsFolder("gw_nox_light_bench_");
    mpRender = sRender::newInstance();
    mpShader = new sShader;
    mpLights = new sNoxLight;
    u32 seed = 0x51094B1Du;
    for (u32 i = 0; i < kNoxBenchLights; ++i) {
      // Each draw has its own statement because the order in which call arguments are evaluated is
      // unspecified. Adding, dropping or moving a draw changes every value after it.
      const f32 x = noxUnit(seed) * 4000 - 2000;
      const f32 y = noxUnit(seed) * 400;
      const f32 z = noxUnit(seed) * 4000 - 2000;
      const f32 r = noxUnit(seed);
      const f32 g = noxUnit(seed);
      const f32 b = noxUnit(seed);
      // One of four group bits: 1, 2, 4 or 8.
      const u32 group = 1u << (noxNext(seed) % 4);
      const f32 start = 100 + noxUnit(seed) * 300;
      const f32 range = 1000 + noxUnit(seed) * 2000;
      auto* light = new uPointLight;
      light->setState(cUnit::kStateActive);
      light->mPos = ZeVector3(x, y, z);
      light->move();
      light->mColor = ZeVector4(r, g, b, 1.0f);
      light->mGroup = group;
      light->mAttr = i < kNoxBenchPerPixel ? 0x5A : 0x42;
      light->mStart = start;
      // The range is at least 1000, so the end always lies beyond the start: starts run from 100
      // to 400, ends from 1100 to 3400.
      light->mEnd = start + range;
      mLights.push_back(light);
    }
    for (u32 i = 0; i < kNoxBenchShadows; ++i) {
      const f32 x = noxUnit(seed) * 4000 - 2000;
      const f32 z = noxUnit(seed) * 4000 - 2000;
      const u32 group = 1u << (noxNext(seed) % 4);
      const f32 intensity = 0.2f + 0.6f * noxUnit(seed);
      auto* s = new tNoxBenchShadow;
      s->setState(cUnit::kStateActive);
      s->mPos = ZeVector3(x, 0, z);
      s->mGroup = u16(group);
      s->mIntensity = intensity;
      mShadows.push_back(s);
    }
    for (u32 i = 0; i < kNoxBenchSetups; ++i) {
      const f32 x = noxUnit(seed) * 4000 - 2000;
      const f32 y = noxUnit(seed) * 200;
      const f32 z = noxUnit(seed) * 4000 - 2000;
      const f32 radius = 20 + noxUnit(seed) * 200;
      mQueries.push_back(ZeSphere(ZeVector3(x, y, z), radius));
    }
    for (u32 k = 0; k < 2; ++k) {
      // The 16 spare bytes leave the full arena size available after the start is aligned.
      mArena[k].resize(kNoxBenchArena + 16);
      restart(k);
    }
  }
  // The lights go before the light system, then shader and renderer, the reverse of their
  // creation.
  ~NoxBenchScene() {
    for (uPointLight* l : mLights) delete l;
    for (tNoxBenchShadow* s : mShadows) delete s;
    delete mpLights;
    delete mpShader;
    delete mpRender;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  void restart(u32 k) {
    // Rounds the start up to 16 bytes: an address ending in 8 skips 8 bytes, while an aligned one
    // skips none thanks to the outer remainder.
    u8* start = mArena[k].data() + (16 - reinterpret_cast<std::uintptr_t>(mArena[k].data()) % 16) % 16;
    mContext[k].beginFrame(start, kNoxBenchArena, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
    mContext[k].beginScene(0, 0);
  }
  // Two neighbouring group bits, cycling through 3, 6 and 12, so each query accepts two of the
  // four light groups and every group gets used.
  static u32 groupOf(u32 i) { return 0x3u << (i % 3); }
  void game(u32 i) { mpLights->setupLightingForPoint(&mContext[0], mQueries[i], groupOf(i), 0x1A, nullptr); }
  void registry(u32 i) {
    const ZeSphere& s = mQueries[i];
    // The qualified name calls the base class's version even if the game's class overrides it.
    // Both sides use the same light system object, so they see the same lights.
    mpLights->sLight::setupLighting(&mContext[1], sLight::kQuerySphere, ZeVector3(s.c.x, s.c.y, s.c.z), s,
                                    ZeAABB::kZero, groupOf(i), 0x1A, nullptr);
  }
};

NoxBenchScene& noxBenchScene() {
  static NoxBenchScene scene;
  return scene;
}

// Copies a recorded parameter out as floats, four per element, with the count's top bit masked
// off. A missing record gives an empty list, so two missing records compare equal.
std::vector<f32> recorded(const cTrans& context, u32 id) {
  const auto* a = static_cast<const cTrans::ArrayValue*>(context.getParam(id).asPointer());
  if (!a || !a->mpData) return {};
  return std::vector<f32>(&a->mpData->x, &a->mpData->x + 4 * (a->mCount & 0x7FFFFFFFu));
}

// Both set-ups write the same records for every query.
bool sameRecords() {
  NoxBenchScene& scene = noxBenchScene();
  for (u32 i = 0; i < kNoxBenchSetups; ++i) {
    // Both contexts start afresh for each query, so the comparison covers that query's records
    // alone.
    scene.restart(0);
    scene.restart(1);
    scene.game(i);
    scene.registry(i);
    // The floats must be equal exactly, with no tolerance: both paths have to do the same
    // arithmetic in the same order.
    for (u32 id : {gQdLightParam, gQdPerPixelLightMaskEffect, gQdLightSimple, gQdSHc})
      if (recorded(scene.mContext[0], id) != recorded(scene.mContext[1], id)) return false;
  }
  return true;
}

void BM_GameLightSetups(benchmark::State& state) {
  NoxBenchScene& scene = noxBenchScene();
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kNoxBenchSetups; ++i) {
      // Restarts fall inside the timed and counted stretch, ten per pass. The registry's loop
      // makes the same ten, so the ratio stays fair.
      if (i % kNoxBenchRestart == 0) scene.restart(0);
      scene.game(i);
    }
    allocations += benchHeapAllocations() - before;
  }
  state.counters["heap_allocs_per_setup"] = f64(allocations) / (f64(state.iterations()) * kNoxBenchSetups);
  state.SetItemsProcessed(state.iterations() * kNoxBenchSetups);
}
BENCHMARK(BM_GameLightSetups);

void BM_RegistrySetups(benchmark::State& state) {
  NoxBenchScene& scene = noxBenchScene();
  for (auto _ : state) {
    for (u32 i = 0; i < kNoxBenchSetups; ++i) {
      if (i % kNoxBenchRestart == 0) scene.restart(1);
      scene.registry(i);
    }
  }
  state.SetItemsProcessed(state.iterations() * kNoxBenchSetups);
}
BENCHMARK(BM_RegistrySetups);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // This check also builds the shared scene, which keeps its construction out of the first
  // benchmark's time.
  if (!sameRecords()) {
    std::fprintf(stderr, "the game's and the registry's set-ups differ\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_GameLightSetups", "BM_RegistrySetups", 0.8,
        "10,000 game set-ups over 64 lights and 16 shadow lights vs the registry's set-up"}},
      {{"BM_GameLightSetups", "heap_allocs_per_setup", 0, "heap allocations per game set-up"}});
}
