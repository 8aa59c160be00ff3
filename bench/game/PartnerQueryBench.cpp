// The partner's "NpcNearPoint" query (the ring 0-250 round the think's
// shifted point, 150 high, scored by the distance from the unshifted point)
// over 400 and 4,000 seeded way points, asked for a partner player, beside a
// hand loop over a std::vector of the same points applying the same ring
// and the same integer score, std::sort; the same kept points with the same
// totals, best first, are asserted first. A warmed query must not allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeRandom.h"
#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/path/cAIPositionPickUpWork.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "game/pawn/player/uPlIntel.h"

namespace {

// The asked point is the middle of a 1200 by 1200 field. The ring covers about 0.136 of that area
// and the height limit keeps about three quarters, so roughly 40 of 400 points or 400 of 4,000 are
// kept.
constexpr f32 kSide = 1200.0f;
// The negative ratio turns distance into a score where nearer is higher, so sorting by descending
// total puts the nearest point first.
constexpr f32 kNear = 0.0f, kFar = 250.0f, kRangeY = 150.0f, kRatio = -1.0f;
const ZeVector3 kAsked(600.0f, 100.0f, 600.0f);
constexpr u32 kCounts[] = {400, 4000};

struct RefPoint {
  u32 id;
  ZeVector3 pos;
};
struct RefResult {
  u32 id;
  s32 total;
};

// The reference: the ring and the score written out over a plain vector.
struct Reference {
  // The ring is measured from a point 100 below the origin, the score from the origin itself. A
  // point at (600, 0, 700) has dXZ 100 and dY 0 and is kept; its distance from kAsked is 141.4, so
  // truncateScore gets -141.4.
  void query(const ZeVector3& origin) {
    const ZeVector3 ref(origin.x, origin.y - 100.0f, origin.z);
    mResult.clear();
    for (const RefPoint& p : mPoint) {
      const f32 dx = p.pos.x - ref.x, dz = p.pos.z - ref.z;
      const f32 dXZ = std::sqrt(dx * dx + dz * dz), dY = std::fabs(p.pos.y - ref.y);
      if (!(kNear <= dXZ && dXZ <= kFar && dY <= kRangeY)) continue;
      mResult.push_back({p.id, truncateScore((p.pos - origin).length() * kRatio)});
    }
    // std::sort may leave equal totals in any order, so agrees() can't compare ids place by place.
    std::sort(mResult.begin(), mResult.end(), [](const RefResult& a, const RefResult& b) { return a.total > b.total; });
  }
  std::vector<RefPoint> mPoint;
  std::vector<RefResult> mResult;
};

class Scene {
public:
  Scene(sAI& ai, u32 count) {
    // Both scenes append to the same sAI, so the count keeps their module names apart.
    const std::string suffix = std::to_string(count);
    mpSource = new cAIWayPoint(("WayPoint" + suffix).c_str());
    ai.appendModule(mpSource);
    auto* list = new cAIPositionEvaluationFuncList("Main", true);
    auto* func = new cAIPositionEvaluationFunc("NpcNearPoint");
    func->setFilter(new cPositionFilterDoughnutAroundNearPos(kNear, kFar, kRangeY, true));
    func->addEvaluation(new cPositionEvaluationNearRange(1, kRatio));
    list->addFunc(func);
    mpPickUp = new cAIPositionPickUp(("PositionPickUp" + suffix).c_str(), mpSource, list);
    ai.appendModule(mpPickUp);
    // Restoring the start words before seeding keeps earlier draws, such as the other scene's, out
    // of this set.
    ZeRandom::setState(ZeRandom::kStartWords);
    ZeRandom::seed(0x4E50 + count);
    mpPoints = new rAIWayPoint;
    for (u32 n = 0; n < count; ++n) {
      // One statement per coordinate fixes the order of the draws; as constructor arguments their
      // order would be unspecified.
      const f32 x = ZeRandom::nextFloat() * kSide;
      const f32 y = ZeRandom::nextFloat() * 400.0f - 200.0f;
      const f32 z = ZeRandom::nextFloat() * kSide;
      auto* node = mpPoints->addNode(new rAIWayPoint::Node);
      node->mID = n;
      node->mPos = ZeVector3(x, y, z);
      mReference.mPoint.push_back({n, node->mPos});
    }
    // Built only once every node has its position, and before the source is given the points.
    mpPoints->buildCellTree();
    mpSource->setWayPoint(mpPoints);
    // A point gives at most one result, so the hand loop never has to grow this vector.
    mReference.mResult.reserve(count);
    // The partner: a player whose control unit carries the think that asked.
    mIntel.mpNpcThink = new cPlIntelNpcThink;
    // These two points must match the ones Reference::query works from: (600, 100, 600) for the
    // score and (600, 0, 600) for the ring.
    mIntel.mpNpcThink->mQueryOrigin = kAsked;
    mIntel.mpNpcThink->mQueryRef = ZeVector3(kAsked.x, kAsked.y - 100.0f, kAsked.z);
    mPlayer.mpPlIntel = &mIntel;
    mWork.mpSubject = &mPlayer;
  }
  // The player drops its pointer to mIntel, a member of this scene, before either is destroyed,
  // and the source lets go of the points before they are released.
  ~Scene() {
    mPlayer.mpPlIntel = nullptr;
    mpSource->setWayPoint(nullptr);
    mpPoints->release();
  }
  bool query() { return mpPickUp->pickUp(&mWork, "NpcNearPoint"); }

  // The same points with the same totals, best first.
  bool agrees() {
    if (!query()) return false;
    mReference.query(kAsked);
    const std::vector<RefResult>& theirs = mReference.mResult;
    // Equal counts keep theirs[i] in range below, and the minimum of ten stops two nearly empty
    // results from passing as agreement.
    if (mWork.getResultNum() != theirs.size() || theirs.size() < 10) {
      std::fprintf(stderr, "NpcNearPoint kept %u way points, the loop %zu\n", mWork.getResultNum(), theirs.size());
      return false;
    }
    // Compared as multisets because ties may be ordered differently: ids 7 and 9, both at -120,
    // can come out either way round. The best-first order is checked separately in the loop.
    std::multiset<std::pair<u32, s32>> ours, reference;
    for (u32 i = 0; i < mWork.getResultNum(); ++i) {
      const s32 total = mWork.getResultEntry(i)->mTotal;
      if (i && total > mWork.getResultEntry(i - 1)->mTotal) return false;
      ours.emplace(mWork.getResult(i)->mID, total);
      reference.emplace(theirs[i].id, theirs[i].total);
    }
    return ours == reference && mWork.getResultEntry(0)->mTotal == theirs[0].total;
  }

  cAIWayPoint* mpSource = nullptr;
  cAIPositionPickUp* mpPickUp = nullptr;
  rAIWayPoint* mpPoints = nullptr;
  uPlIntel mIntel;
  uBenchPlainPlayer mPlayer;
  cAIPositionPickUpWork mWork;
  Reference mReference;
};

// Keyed by point count, the value each benchmark gets as its Arg; main must fill it first, since
// at() throws on a missing key.
std::map<u32, std::unique_ptr<Scene>> gScenes;

void BM_NpcNearPoint(benchmark::State& state) {
  Scene& scene = *gScenes.at(u32(state.range(0)));
  u64 allocations = 0, queries = 0;
  for (auto _ : state) {
    // Counted around the query alone, so allocations by the benchmark loop stay out of the figure.
    const u64 before = benchHeapAllocations();
    benchmark::DoNotOptimize(scene.query());
    allocations += benchHeapAllocations() - before;
    ++queries;
    benchmark::DoNotOptimize(scene.mWork.getResultEntry(0));
  }
  state.counters["allocs"] = double(allocations) / double(queries);
}
BENCHMARK(BM_NpcNearPoint)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_NpcNearPointVector(benchmark::State& state) {
  Scene& scene = *gScenes.at(u32(state.range(0)));
  for (auto _ : state) {
    scene.mReference.query(kAsked);
    benchmark::DoNotOptimize(scene.mReference.mResult.data());
  }
}
BENCHMARK(BM_NpcNearPointVector)->Arg(400)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int result = 1;
  auto ai = std::make_unique<sAI>();
  for (u32 count : kCounts) gScenes[count] = std::make_unique<Scene>(*ai, count);
  bool agree = true;
  // Runs on after a mismatch, so both counts get reported. These checks also make the first query
  // on each scene, which warms it before timing.
  for (u32 count : kCounts)
    if (!gScenes[count]->agrees()) {
      std::fprintf(stderr, "NpcNearPoint over %u way points and the std::vector loop disagree\n", count);
      agree = false;
    }
  if (agree)
    result = runBenchmarksWithRatios(
        {{"BM_NpcNearPoint/400", "BM_NpcNearPointVector/400", 0.8,
          "\"NpcNearPoint\" for a partner over 400 way points vs a std::vector loop, same scores, std::sort"},
         {"BM_NpcNearPoint/4000", "BM_NpcNearPointVector/4000", 0.8,
          "\"NpcNearPoint\" for a partner over 4,000 way points vs a std::vector loop, same scores, std::sort"}},
        {{"BM_NpcNearPoint/400", "allocs", 0, "heap allocations per warmed NpcNearPoint query, 400 way points"},
         {"BM_NpcNearPoint/4000", "allocs", 0, "heap allocations per warmed NpcNearPoint query, 4,000 way points"}});
  // The scenes go first because their destructors still call mpSource, a module appended to this
  // sAI.
  gScenes.clear();
  ai.reset();
  return result;
}
