// The cover spots' and the window's stage work. (1) 50 cover spots (crouch
// and wall spots alike) renew their squared distances to the four players
// each frame, beside a plain loop over the same positions in std::vectors;
// both give the same distances before timing, and a frame allocates
// nothing. (2) The window's two drop tests (a vertical line 200 before and
// 200 behind it, down from 5 above its sill) on stage 100's courtyard mesh,
// for eight windows (four over the walkway deck's south edge, whose front
// drops to the paving), beside the same lines through
// btCollisionWorld::rayTest on the same triangles; both find the same drops
// before timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeRandom.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/cCoverSpot.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/stage/Courtyard.h"

namespace {

constexpr s32 kPlayerNum = 4;
constexpr u32 kSpots = 50;
constexpr u32 kWindows = 8;
constexpr u32 kSeed[4] = {0x198u, 0xc0fe5u, 0x5107u, 0x77u};

struct World {
  // Bullet's world first: the game's allocator set-up must not see it.
  BenchBulletStage bullet;
  gametest::ModelRoot root;
  os::ManualClock clock{1};
  os::ScopedClock scoped{clock};
  sNoxMain main;
  rCollision courtyard;
  std::vector<cCoverSpot> spots = std::vector<cCoverSpot>(kSpots);
  std::vector<ZeVector3> spotAt;
  std::vector<std::unique_ptr<uOmWindow>> windows;
  // The plain loop's copies.
  std::vector<ZeVector3> playerAt = std::vector<ZeVector3>(kPlayerNum);
  std::vector<f32> plainDist = std::vector<f32>(kSpots * kPlayerNum);
  std::vector<u8> plainDrop = std::vector<u8>(2 * kWindows);
  bool ready = false;

  World() {
    sResource::get()->setRootDirectory(root.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    ZeRandom::setState(kSeed);
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) {
      uPlayer* p = players->createPlayer(&uBenchPlainPlayer::DTI, n);
      if (!p) return;
      const f32 x = ZeRandom::nextFloat() * 3000.0f - 1500.0f;
      const f32 z = ZeRandom::nextFloat() * 2000.0f - 1000.0f;
      p->mPos = ZeVector3(x, 0.0f, z);
      playerAt[n] = p->mPos;
    }
    for (u32 i = 0; i < kSpots; ++i) {
      const f32 x = ZeRandom::nextFloat() * 3600.0f - 1800.0f;
      const f32 z = ZeRandom::nextFloat() * 2600.0f - 1300.0f;
      spotAt.emplace_back(x, 0.0f, z);
    }
    if (!SbcBuilder::buildInto(courtyard::collisionMesh(courtyard::kPoolStage, 0x100), courtyard)) return;
    sNoxCollision* stage = sNoxCollision::get();
    if (!stage) return;
    stage->registerSbc(&courtyard, sCollision::kTypeAll, true, 0);
    bullet.addMesh(courtyard);
    bullet.build();
    for (u32 i = 0; i < kWindows; ++i) {
      auto window = std::make_unique<uOmWindow>();
      // The even ones in the yard's window wall and along the paving, the
      // odd ones on the walkway deck's south edge, facing the paving.
      const bool deck = (i & 1) != 0;
      window->mPos = deck ? ZeVector3(-300.0f + 300.0f * f32(i), courtyard::kWalkwayTop + 10.0f, 1100.0f)
                          : ZeVector3(820.0f - 400.0f * f32(i), 100.0f, -1100.0f);
      window->setAngleY(deck ? 3.1415927f : 0.0f);
      windows.push_back(std::move(window));
    }
    ready = true;
  }
  ~World() {
    for (s32 n = 0; n < kPlayerNum; ++n) sPlayer::get()->removePlayerAt(n);
  }

  void renew() {
    for (u32 i = 0; i < kSpots; ++i) spots[i].renewDistances(spotAt[i]);
  }
  void plainRenew() {
    for (u32 i = 0; i < kSpots; ++i)
      for (s32 n = 0; n < kPlayerNum; ++n) {
        const ZeVector3 d = playerAt[n] - spotAt[i];
        plainDist[i * kPlayerNum + u32(n)] = d.x * d.x + d.y * d.y + d.z * d.z;
      }
  }
  void drops() {
    for (const auto& w : windows) w->runDropTests();
  }
  // Bullet's side: the same two lines of each window, turned by its yaw.
  void bulletDrops() {
    for (u32 i = 0; i < kWindows; ++i) {
      const uOmWindow& w = *windows[i];
      const f32 yaw = w.getAngleY();
      for (u32 side = 0; side < 2; ++side) {
        const f32 ahead = side == 0 ? uOmWindow::kDropAhead : -uOmWindow::kDropAhead;
        const f32 x = w.mPos.x + std::sin(yaw) * ahead, z = w.mPos.z + std::cos(yaw) * ahead;
        const btVector3 from(x, w.mPos.y + uOmWindow::kDropTop, z);
        const btVector3 to(x, w.mPos.y + uOmWindow::kDropTop - uOmWindow::kDropDepth, z);
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        bullet.world.rayTest(from, to, result);
        const f32 hitY = result.hasHit() ? f32(result.m_hitPointWorld.y()) : f32(to.y());
        plainDrop[2 * i + side] = hitY < w.mPos.y - uOmWindow::kDropHeight ? 1 : 0;
      }
    }
  }
};

World& world() {
  static World w;
  return w;
}

bool agrees(World& w) {
  if (!w.ready) {
    std::printf("the world was not set up\n");
    return false;
  }
  w.renew();
  w.plainRenew();
  u32 differ = 0;
  for (u32 i = 0; i < kSpots; ++i)
    for (s32 n = 0; n < kPlayerNum; ++n)
      if (std::fabs(w.spots[i].getPlayerDistSq(n) - w.plainDist[i * kPlayerNum + u32(n)]) > 1e-3f * w.plainDist[i * kPlayerNum + u32(n)] + 1e-3f)
        ++differ;
  w.drops();
  w.bulletDrops();
  u32 dropDiffer = 0, dropping = 0;
  for (u32 i = 0; i < kWindows; ++i) {
    const uOmWindow& win = *w.windows[i];
    dropDiffer += win.mbFrontDrop != w.plainDrop[2 * i] || win.mbBackDrop != w.plainDrop[2 * i + 1];
    dropping += win.mbFrontDrop + win.mbBackDrop;
  }
  std::printf("cover spots: %u of %u distances differ; windows: %u sides drop, %u of %u windows differ\n", differ,
              kSpots * kPlayerNum, dropping, dropDiffer, kWindows);
  return differ == 0 && dropDiffer == 0 && dropping > 0;
}

void BM_CoverSpotDistances(benchmark::State& state) {
  World& w = world();
  // Each frame's own time, which the goal of a frame's budget judges.
  f64 seconds = 0;
  u64 frames = 0;
  runFramesCountingAllocations(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    w.renew();
    seconds += std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  });
  state.counters["us/frame"] = frames ? seconds * 1e6 / f64(frames) : 0.0;
}
BENCHMARK(BM_CoverSpotDistances);

void BM_PlainSpotDistances(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.plainRenew();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainSpotDistances);

void BM_WindowDropTests(benchmark::State& state) {
  World& w = world();
  runFramesCountingAllocations(state, [&] { w.drops(); });
}
BENCHMARK(BM_WindowDropTests);

void BM_BulletDropTests(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.bulletDrops();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BulletDropTests);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!agrees(world())) return 1;
  return runBenchmarksWithRatios(
      {{"BM_WindowDropTests", "BM_BulletDropTests", 0.5,
        "8 windows' two drop tests on the courtyard mesh vs btCollisionWorld::rayTest"},
       {"BM_CoverSpotDistances", "BM_PlainSpotDistances", 0,
        "50 cover spots x 4 players' distances vs a plain vector loop"}},
      {{"BM_CoverSpotDistances", "allocs/frame", 0, "50 spots x 4 players' distances allocate nothing"},
       {"BM_CoverSpotDistances", "us/frame", 20, "50 spots x 4 players' distances within 20 us a frame"},
       {"BM_WindowDropTests", "allocs/frame", 0, "the windows' drop tests allocate nothing"}});
}
