// The unit manager's three passes over 10,000 units in 32 lines with 1 to 8
// job-run participants, beside the same passes over std::vectors of the same
// lines on an OpenMP team of as many threads (both leave every unit's value
// alike, checked before timing); and the world matrices of 10,000 coordinate
// units beside plain records doing the same products.
#include <benchmark/benchmark.h>

#include <cstdio>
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

// Our side: the units in 32 lines, each line's jobs run at its end (move and
// move-last on the job threads, move-after on the calling thread).
struct UnitLines {
  bsBenchMain mMain;
  sUnit mUnits;
  std::vector<buWorkUnit*> mAll;
  explicit UnitLines(u32 participants) {
    mMain.setParticipants(participants);
    for (u32 i = 0; i < kBenchUnitNum; ++i) {
      mAll.push_back(new buWorkUnit);
      mUnits.addUnit(i % sUnit::kLineNum, mAll.back());
    }
  }
  void frame() {
    mUnits.move();
    mUnits.moveAfter();
    mUnits.moveLast();
  }
};

// The reference: the same units in 32 vectors, one parallel loop per line and
// pass on an OpenMP team of `threads` (the loop's end waits as a line's job
// run does), move-after on one thread; each unit's time step set in the move
// pass, as the manager sets it.
struct VectorLines {
  std::vector<std::unique_ptr<buWorkUnit>> mAll;
  std::vector<buWorkUnit*> mLines[sUnit::kLineNum];
  int mThreads;
  f32 mDeltaTime;
  VectorLines(u32 threads, f32 deltaTime) : mThreads(int(threads)), mDeltaTime(deltaTime) {
    for (u32 i = 0; i < kBenchUnitNum; ++i) {
      mAll.emplace_back(new buWorkUnit);
      mLines[i % sUnit::kLineNum].push_back(mAll.back().get());
    }
  }
  void frame() {
#pragma omp parallel num_threads(mThreads)
    {
      for (std::vector<buWorkUnit*>& line : mLines) {
        const int n = int(line.size());
#pragma omp for
        for (int i = 0; i < n; ++i) {
          line[size_t(i)]->mDeltaTime = mDeltaTime;
          line[size_t(i)]->move();
        }
      }
#pragma omp single
      for (std::vector<buWorkUnit*>& line : mLines)
        for (buWorkUnit* u : line) u->moveAfter();
      for (std::vector<buWorkUnit*>& line : mLines) {
        const int n = int(line.size());
#pragma omp for
        for (int i = 0; i < n; ++i) line[size_t(i)]->moveLast();
      }
    }
  }
};

void BM_UnitPasses(benchmark::State& state) {
  UnitLines lines(u32(state.range(0)));
  lines.mUnits.move();  // initialise every unit outside the timing
  for (auto _ : state) lines.frame();
  state.SetItemsProcessed(state.iterations() * kBenchUnitNum);
}
BENCHMARK(BM_UnitPasses)->DenseRange(1, 8)->UseRealTime()->MeasureProcessCPUTime();

// The time step the manager gives a unit of a default line.
f32 managerDeltaTime() {
  UnitLines lines(1);
  lines.mUnits.move();
  return lines.mAll[0]->mDeltaTime;
}

void BM_VectorPasses(benchmark::State& state) {
  VectorLines lines(u32(state.range(0)), managerDeltaTime());
  for (auto _ : state) lines.frame();
  state.SetItemsProcessed(state.iterations() * kBenchUnitNum);
}
BENCHMARK(BM_VectorPasses)->DenseRange(1, 8)->UseRealTime()->MeasureProcessCPUTime();

// After the same frames (our first move also starts the units), every unit
// of both sides holds the same value.
bool samePasses(u32 threads) {
  UnitLines ours(threads);
  VectorLines theirs(threads, managerDeltaTime());
  for (u32 f = 0; f < 3; ++f) {
    ours.frame();
    theirs.frame();
  }
  for (u32 i = 0; i < kBenchUnitNum; ++i)
    if (ours.mAll[i]->mValue != theirs.mAll[i]->mValue) return false;
  return true;
}

// Units in chains of four: each takes the previous one as its parent.
std::vector<std::unique_ptr<buCoord>> makeCoords() {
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
  return all;
}

void coordFrame(std::vector<std::unique_ptr<buCoord>>& all) {
  for (auto& u : all) {
    u->updateLocalMatrix();
    u->updateWorldMatrix();
  }
}

void BM_CoordWorldMatrix(benchmark::State& state) {
  std::vector<std::unique_ptr<buCoord>> all = makeCoords();
  for (auto _ : state) {
    coordFrame(all);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBenchUnitNum);
}
BENCHMARK(BM_CoordWorldMatrix);

// The same products on plain records of the same rotations, positions and
// scales: quaternion rows, parent product and scale.
struct PlainCoord {
  ZeQuaternion q;
  ZeVector3 pos, scale;
  ZeMatrix local, world;
  PlainCoord* parent;
};

std::vector<PlainCoord> makePlainCoords() {
  const std::vector<std::unique_ptr<buCoord>> coords = makeCoords();
  std::vector<PlainCoord> all(kBenchUnitNum);
  for (u32 i = 0; i < kBenchUnitNum; ++i) {
    all[i].q = coords[i]->mQuat;
    all[i].pos = coords[i]->mPos;
    all[i].scale = coords[i]->mScale;
    all[i].parent = (i % 4) ? &all[i - 1] : nullptr;
  }
  return all;
}

void plainFrame(std::vector<PlainCoord>& all) {
  for (PlainCoord& p : all) {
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
}

void BM_PlainWorldMatrix(benchmark::State& state) {
  std::vector<PlainCoord> all = makePlainCoords();
  for (auto _ : state) {
    plainFrame(all);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBenchUnitNum);
}
BENCHMARK(BM_PlainWorldMatrix);

// Both give every unit the same world matrix.
bool sameWorldMatrices() {
  std::vector<std::unique_ptr<buCoord>> ours = makeCoords();
  std::vector<PlainCoord> plain = makePlainCoords();
  coordFrame(ours);
  plainFrame(plain);
  for (u32 i = 0; i < kBenchUnitNum; ++i)
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (ours[i]->mWorldMat[r][c] != plain[i].world[r][c]) return false;
  return true;
}

}  // namespace

ZE_DTI_DEFINE(buWorkUnit, cUnit, 0, 0)
ZE_DTI_DEFINE(buCoord, uCoord, 0, 0)

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (u32 threads : {1u, 4u, 8u})
    if (!samePasses(threads)) {
      std::fprintf(stderr, "sUnitBench: %u thread(s): the unit passes leave other values than the vector loops\n",
                   threads);
      return 1;
    }
  if (!sameWorldMatrices()) {
    std::fprintf(stderr, "sUnitBench: the coordinate units' world matrices differ from the plain records'\n");
    return 1;
  }
  std::vector<BenchRatio> pairs;
  std::vector<BenchScaling> scalings;
  for (const char* n : {"1", "2", "4", "8"}) {
    pairs.push_back({std::string("BM_UnitPasses/") + n + "/process_time/real_time",
                     std::string("BM_VectorPasses/") + n + "/process_time/real_time", 0,
                     std::string("unit passes, ") + n + " participant(s) vs vector loops on OpenMP"});
    if (n[0] != '1')
      scalings.push_back({std::string("BM_UnitPasses/") + n + "/process_time/real_time",
                          "BM_UnitPasses/1/process_time/real_time", u32(n[0] - '0'), 0, 0,
                          std::string("unit passes, ") + n + " participants vs 1"});
  }
  pairs.push_back({"BM_CoordWorldMatrix", "BM_PlainWorldMatrix", 0, "coordinate unit world matrices vs plain records"});
  return runBenchmarksWithRatios(pairs, {}, scalings);
}
