// The unit manager's three passes over 10,000 units in 32 lines with 1 to 8
// job-run participants, and the world matrices of 10,000 coordinate units,
// each beside a plain std::vector loop doing the same calls on one thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "core/math/ZeMatrix.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"

namespace {

constexpr u32 kBenchUnitNum = 10000;

// A little arithmetic per pass, enough that a pass is not only call overhead.
class buWorkUnit : public cUnit {
  ZE_DTI_DECLARE(buWorkUnit)
public:
  void move() override { step(); }
  void moveAfter() override { mValue *= 0.999f; }
  void moveLast() override { step(); }
  void step() {
    for (int i = 0; i < 256; ++i) mValue = mValue * 0.5f + mDeltaTime * f32(i);
  }
  f32 mValue = 1;
};

class buCoord : public uCoord {
  ZE_DTI_DECLARE(buCoord)
};

class bsBenchMain : public sMain {
public:
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = kJobThreadMax;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

void BM_UnitPasses(benchmark::State& state) {
  bsBenchMain main;
  main.setParticipants(u32(state.range(0)));
  sUnit units;
  for (u32 i = 0; i < kBenchUnitNum; ++i) units.addUnit(i % sUnit::kLineNum, new buWorkUnit);
  units.move();  // initialise every unit outside the timing
  for (auto _ : state) {
    units.move();
    units.moveAfter();
    units.moveLast();
  }
  state.SetItemsProcessed(state.iterations() * kBenchUnitNum);
}
BENCHMARK(BM_UnitPasses)->DenseRange(1, 8)->UseRealTime();

void BM_VectorPasses(benchmark::State& state) {
  std::vector<std::unique_ptr<buWorkUnit>> all;
  for (u32 i = 0; i < kBenchUnitNum; ++i) all.emplace_back(new buWorkUnit);
  for (auto _ : state) {
    for (auto& u : all) u->move();
    for (auto& u : all) u->moveAfter();
    for (auto& u : all) u->moveLast();
  }
  state.SetItemsProcessed(state.iterations() * kBenchUnitNum);
}
BENCHMARK(BM_VectorPasses)->UseRealTime();

// Units in chains of four: each takes the previous one as its parent.
void BM_CoordWorldMatrix(benchmark::State& state) {
  std::vector<std::unique_ptr<buCoord>> all;
  for (u32 i = 0; i < kBenchUnitNum; ++i) {
    buCoord* u = new buCoord;
    u->setState(cUnit::kStateActive);
    u->mPos = {f32(i % 7), 1, 2};
    u->setAngle({0.1f * f32(i % 5), 0.2f, 0.3f});
    u->mScale = {1, 2, 1};
    if (i % 4) u->setParent(all.back().get(), -1);
    all.emplace_back(u);
  }
  for (auto _ : state) {
    for (auto& u : all) {
      u->updateLocalMatrix();
      u->updateWorldMatrix();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBenchUnitNum);
}
BENCHMARK(BM_CoordWorldMatrix);

// The same products on plain records: quaternion rows, parent product and scale.
void BM_PlainWorldMatrix(benchmark::State& state) {
  struct Plain {
    ZeQuaternion q;
    ZeVector3 pos, scale;
    ZeMatrix local, world;
    Plain* parent;
  };
  std::vector<Plain> all(kBenchUnitNum);
  for (u32 i = 0; i < kBenchUnitNum; ++i) {
    all[i].q = {0.1f, 0.2f, 0.05f, 0.97f};
    all[i].pos = {f32(i % 7), 1, 2};
    all[i].scale = {1, 2, 1};
    all[i].parent = (i % 4) ? &all[i - 1] : nullptr;
  }
  for (auto _ : state) {
    for (Plain& p : all) {
      const f32 x = p.q.x, y = p.q.y, z = p.q.z, w = p.q.w;
      p.local[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
      p.local[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
      p.local[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
      p.local[3] = {p.pos.x, p.pos.y, p.pos.z, 1};
      p.world = p.parent ? p.local * p.parent->world : p.local;
      for (int r = 0; r < 3; ++r) {
        const f32 s = p.scale[r];
        p.world[r] = {p.world[r].x * s, p.world[r].y * s, p.world[r].z * s, p.world[r].w * s};
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBenchUnitNum);
}
BENCHMARK(BM_PlainWorldMatrix);

}  // namespace

ZE_DTI_DEFINE(buWorkUnit, cUnit, 0, 0)
ZE_DTI_DEFINE(buCoord, uCoord, 0, 0)

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({
      {"BM_UnitPasses/1/real_time", "BM_VectorPasses/real_time", 0,
       "unit passes, 1 participant vs vector loop"},
      {"BM_UnitPasses/4/real_time", "BM_VectorPasses/real_time", 0,
       "unit passes, 4 participants vs vector loop"},
      {"BM_UnitPasses/8/real_time", "BM_VectorPasses/real_time", 0,
       "unit passes, 8 participants vs vector loop"},
      {"BM_CoordWorldMatrix", "BM_PlainWorldMatrix", 0, "coordinate unit world matrices vs plain records"},
  });
}
