// Cover points and flocks of the AI system.
// - A "CoverPoint" query (a 300-1200 ring around the unit, two visibility
//   scores through the way point nearest the unit, two distance scores) over
//   4,000 seeded way points carrying visibility words, with a warmed work
//   record, beside a hand-written loop over a std::vector of the same points
//   (the nearest way point by a scan, the same tests, the same integer
//   scores, std::sort); the same kept way points with the same totals are
//   asserted first.
// - Flocks of 50 and 256 seeded bodies: buildFlocks + buildHulls beside a
//   union-find over the same neighbour rule and Andrew's monotone chain; the
//   same member and outline point sets are asserted first.
// - A warmed query, and a frame of registration, move and flock build, must
//   not allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/math/ZeRandom.h"
#include "game/ai/cAIPositionEvaluationFunc.h"
#include "game/ai/path/cAIPositionPickUp.h"
#include "game/ai/path/cAIPositionPickUpWork.h"
#include "game/ai/path/cAITerrainAnalyzer.h"
#include "game/ai/resource/rAIWayPoint.h"
#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIFlockFinder.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "game/ai/toolkit/cAIWayPoint.h"
#include "render/model/uModel.h"
#include "tests/game/ai/toolkit/FlockReferenceSupport.h"

namespace {

// ---- Cover points -------------------------------------------------------------------------------

constexpr u32 kWayPoints = 4000;
// Both axes of the square run to 3000. The unit stands at x 1500, z 1350, so the 1200 ring spans x
// 300 to 2700 and z 150 to 2550 and never leaves the stage.
constexpr f32 kStageSide = 3000.0f;
// Eight directions of two bits fill bits 0 to 15, so the second field starts at 16 and the two use
// up one 32-bit word.
constexpr u32 kLowBit = 16;  // the low visibility's field, above the high one's in word 0
constexpr f32 kNear = 300.0f, kFar = 1200.0f, kRangeY = 500.0f;
// Each level sum runs from 0 to 6, so these move a total by up to 1800 and -1500, while the two
// distance scores together take off less than 40.
constexpr s32 kHighWeight = 300, kLowWeight = -250;
constexpr f32 kRangeRatio = -0.01f, kDistRatio = -0.02f;

struct RefPoint {
  u32 id;
  ZeVector3 pos;
  u32 word;
};

struct RefResult {
  u32 id;
  s32 total;
};

// The reference: the query's tests and scores written out over plain arrays.
class CoverReference {
public:
  static constexpr f32 kPi = 3.1415927f;
  static constexpr f32 kTwoPi = 6.2831855f;
  static constexpr u32 kDirections = 8;

  // Brings an angle into 0 up to but not including two pi. A negative whole turn gives two pi
  // minus 0, which the last line folds to 0; NaN passes through and is caught by the caller.
  static f32 wrap(f32 a) {
    a = a >= 0.0f ? std::fmod(a, kTwoPi) : kTwoPi - std::fmod(-a, kTwoPi);
    return a >= kTwoPi ? 0.0f : a;
  }
  // The 2-bit level stored at `at` (field at `bit`) looking towards `towards`.
  static u32 level(const RefPoint& at, const ZeVector3& towards, u32 bit) {
    // The difference points from `towards` to `at`, so adding pi turns it round to the looking
    // direction, measured from +z towards +x. From the origin towards (100, 50) it gives about
    // 1.11, which is index 1: bits 2 and 3 of the field, or 18 and 19 with kLowBit.
    const f32 angle = wrap(std::atan2(at.pos.x - towards.x, at.pos.z - towards.z) + kPi);
    if (!(angle >= 0.0f)) return 0;
    const f32 index = std::trunc(angle / (kTwoPi / f32(kDirections)));
    // Without the bound, index 8 would read the low field in place of the high one, or shift a
    // 32-bit word by 32.
    return index < f32(kDirections) ? (at.word >> (u32(index) * 2 + bit)) & 3u : 0;
  }

  // Leaves the kept points in mResult, best first. With no points `nearest` stays null, but then
  // the second loop doesn't run either, so it is never dereferenced.
  void query(const ZeVector3& centre) {
    mResult.clear();
    const RefPoint* nearest = nullptr;
    f32 best = 1e30f;
    for (const RefPoint& p : mPoint) {
      // Measured in three dimensions and over all points, not just those in the ring. The strict
      // comparison keeps the first of two equally near points.
      const f32 d = (p.pos - centre).length();
      if (d < best) nearest = &p, best = d;
    }
    for (const RefPoint& p : mPoint) {
      const f32 dx = p.pos.x - centre.x, dz = p.pos.z - centre.z;
      const f32 dXZ = std::sqrt(dx * dx + dz * dz), dY = std::fabs(p.pos.y - centre.y);
      // The ring is horizontal and inclusive at both ends, with height tested apart. Written as a
      // negation, it also drops a point whose distance is NaN.
      if (!(kNear <= dXZ && dXZ <= kFar && dY <= kRangeY)) continue;
      // Two looks are added: from the candidate towards the unit, and from the unit's nearest way
      // point towards the candidate.
      const u32 high = level(p, centre, 0) + level(*nearest, p.pos, 0);
      const u32 low = level(p, centre, kLowBit) + level(*nearest, p.pos, kLowBit);
      const f32 distance = (p.pos - centre).length();
      // Unsigned sums let the negative weight wrap without signed overflow, and the cast back to
      // s32 restores the sign. Each distance score is truncated by itself: high 4, low 2 and
      // distance 680 give 1200 - 500 - 6 - 13 = 681, whereas truncating their sum would take off
      // 20.
      const u32 total = u32(kHighWeight) * high + u32(kLowWeight) * low +
                        u32(truncateScore(distance * kRangeRatio)) +
                        u32(truncateScore(distance * kDistRatio));
      mResult.push_back({p.id, s32(total)});
    }
    // std::sort leaves equal totals in no fixed order, so a comparison with the query must not
    // depend on the order among ties.
    std::sort(mResult.begin(), mResult.end(),
              [](const RefResult& a, const RefResult& b) { return a.total > b.total; });
  }

  std::vector<RefPoint> mPoint;
  std::vector<RefResult> mResult;
};

class CoverScene {
public:
  // Builds the same problem twice: as modules of the AI system and as the plain array of
  // mReference. Filter limits, weights and ratios come from the shared constants, so a change
  // there reaches both sides.
  explicit CoverScene(sAI& ai) {
    mpSource = new cAIWayPoint("WayPoint");
    ai.appendModule(mpSource);
    auto* analyzers = new cAITerrainAnalyzerList("TerrainAnalyzerList");
    // The analyzer names are the keys that the evaluations below use in mAnalyzerName, so the
    // strings must match. The two differ in the bit where their field starts.
    analyzers->addAnalyzer(
        new cAITerrainVisibilityAnalyzer("VisibilityHigh", 0, 0, 1100.0f, 180.0f, 4, 8, 1, 0x3fffff00, 63));
    analyzers->addAnalyzer(new cAITerrainVisibilityAnalyzer("VisibilityLow", 0, kLowBit, 1100.0f, 50.0f, 4, 8,
                                                            1, 0x3fffff00, 63));
    ai.appendModule(analyzers);
    auto* list = new cAIPositionEvaluationFuncList("Main", true);
    auto* func = new cAIPositionEvaluationFunc("CoverPoint");
    func->setFilter(new cPositionFilterDoughnutAroundPos(kNear, kFar, kRangeY, true));
    for (auto [weight, name] :
         {std::pair{kHighWeight, "VisibilityHigh"}, std::pair{kLowWeight, "VisibilityLow"}}) {
      auto* through = new cPositionEvaluationVisibilityThroughToPos;
      through->mWeight = weight;
      through->mAnalyzerName = name;
      func->addEvaluation(through);
    }
    // Two separate evaluations, not one with the summed ratio, to match the reference's two
    // truncated distance scores.
    func->addEvaluation(new cPositionEvaluationDistToPos(1, kRangeRatio));
    func->addEvaluation(new cPositionEvaluationDistToPos(1, kDistRatio));
    list->addFunc(func);
    mpPickUp = new cAIPositionPickUp("PositionPickUp", mpSource, list);
    ai.appendModule(mpPickUp);

    ZeRandom::setState(ZeRandom::kStartWords);
    ZeRandom::seed(0x66C0);
    mpPoints = new rAIWayPoint;
    for (u32 n = 0; n < kWayPoints; ++n) {
      // Each draw has its own statement because the evaluation order of function arguments is
      // unspecified, and another order would give another scene from the same seed.
      const f32 x = ZeRandom::nextFloat() * kStageSide;
      const f32 y = ZeRandom::nextFloat() * 800.0f;
      const f32 z = ZeRandom::nextFloat() * kStageSide;
      const u32 word = ZeRandom::next();
      auto* node = mpPoints->addNode(new rAIWayPoint::Node);
      node->mID = n;
      node->mPos = ZeVector3(x, y, z);
      node->mpAttribute = {word};
      // Id, position and word are copied from the node just made, so both sides see identical
      // floats and bits.
      mReference.mPoint.push_back({n, node->mPos, word});
    }
    // Built after the last node is added and before the way points are handed to the source.
    mpPoints->buildCellTree();
    mpSource->setWayPoint(mpPoints);
    // Room for every point, so the timed loop never pays for growing its result vector.
    mReference.mResult.reserve(kWayPoints);
    mModel.mPos = ZeVector3(kStageSide * 0.5f, 300.0f, kStageSide * 0.45f);
    // The work record points at a member of this object, so the scene must stay at one address;
    // gCover holds it by pointer.
    mWork.mpSubject = &mModel;
  }
  // Detaches the way points from the source before releasing them. It goes through mpSource, so
  // the scene must be destroyed while the AI system still exists.
  ~CoverScene() {
    mpSource->setWayPoint(nullptr);
    mpPoints->release();
  }
  bool query() { return mpPickUp->pickUp(&mWork, "CoverPoint"); }

  cAIWayPoint* mpSource = nullptr;
  cAIPositionPickUp* mpPickUp = nullptr;
  rAIWayPoint* mpPoints = nullptr;
  uModel mModel;
  cAIPositionPickUpWork mWork;
  CoverReference mReference;
};

// Benchmark functions receive only their state, so the scenes reach them through globals that main
// fills and empties.
std::unique_ptr<CoverScene> gCover;

void BM_CoverPoint(benchmark::State& state) {
  CoverScene& scene = *gCover;
  u64 allocations = 0, queries = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    benchmark::DoNotOptimize(scene.query());
    // Only the query lies between the two readings. The sum is divided as a double, so a single
    // allocation in a long run still shows as a non-zero counter.
    allocations += benchHeapAllocations() - before;
    ++queries;
    benchmark::DoNotOptimize(scene.mWork.getResultEntry(0));
  }
  state.counters["allocs"] = double(allocations) / double(queries);
}
BENCHMARK(BM_CoverPoint)->Unit(benchmark::kMicrosecond);

void BM_CoverPointVector(benchmark::State& state) {
  CoverScene& scene = *gCover;
  for (auto _ : state) {
    scene.mReference.query(scene.mModel.mPos);
    benchmark::DoNotOptimize(scene.mReference.mResult.data());
  }
}
BENCHMARK(BM_CoverPointVector)->Unit(benchmark::kMicrosecond);

// The same way points kept with the same totals, best first; the query also
// warms the work record.
bool coverSidesAgree() {
  CoverScene& scene = *gCover;
  if (!scene.query()) return false;
  scene.mReference.query(scene.mModel.mPos);
  cAIPositionPickUpWork& work = scene.mWork;
  const std::vector<RefResult>& theirs = scene.mReference.mResult;
  // The ring covers about 47% of the square, so some 1,900 points are expected; under 1,000 the
  // scene is no longer a fair load.
  if (work.getResultNum() != theirs.size() || theirs.size() < kWayPoints / 4) {
    std::fprintf(stderr, "CoverPoint kept %u way points, the loop %zu\n", work.getResultNum(), theirs.size());
    return false;
  }
  // Multisets of id and total make the check independent of how each side orders ties; the
  // descending order is tested separately in the loop.
  std::multiset<std::pair<u32, s32>> ours, reference;
  std::set<s32> totals;
  for (u32 i = 0; i < work.getResultNum(); ++i) {
    const s32 total = work.getResultEntry(i)->mTotal;
    if (i && total > work.getResultEntry(i - 1)->mTotal) return false;
    ours.emplace(work.getResult(i)->mID, total);
    reference.emplace(theirs[i].id, theirs[i].total);
    // Kept distances lie between 300 and 1300, so the distance scores alone could give only about
    // 31 different totals. More than 100 shows that the visibility words were read.
    totals.insert(total);
  }
  if (ours != reference) std::fprintf(stderr, "CoverPoint and the loop score differently\n");
  // The visibility words must move the totals, not only the distances.
  return ours == reference && totals.size() > 100;
}

// ---- Flocks -------------------------------------------------------------------------------------

using FlockReference::PointXZ;
using PointSets = std::set<std::set<PointXZ>>;

// The reference's groups and outlines, in arrays kept between builds.
class FlockByUnionFind {
public:
  // Any body can be the root of its group, so there is one slot per body. The arrays only grow and
  // are cleared in place, which keeps their capacity; mGroupNum marks how many slots belong to
  // this build.
  void build(const cAIFlockManager& manager) {
    const u32 n = manager.getElementNum();
    FlockReference::groupBodies(manager, mSets);
    mGroup.resize(std::max<size_t>(mGroup.size(), n));
    mHull.resize(std::max<size_t>(mHull.size(), n));
    for (u32 i = 0; i < n; ++i) mGroup[i].clear();
    for (u32 i = 0; i < n; ++i) {
      const cAIFlockManager::ElementInfo& e = *manager.getElement(i);
      mGroup[mSets.root(i)].emplace_back(e.mPos.x, e.mPos.z);
    }
    mGroupNum = n;
    for (u32 i = 0; i < n; ++i) {
      // Fewer than three bodies have no outline. The clear matters because the slot may still hold
      // one from an earlier build.
      if (mGroup[i].size() >= 3)
        FlockReference::monotoneChain(mGroup[i], mHull[i]);
      else
        mHull[i].clear();
    }
  }
  // Slots that are no group's root are empty and skipped. Sets drop order and repeated points, so
  // neither side's numbering or starting corner matters.
  void sets(PointSets& members, PointSets& hulls) const {
    for (u32 i = 0; i < mGroupNum; ++i) {
      if (mGroup[i].empty()) continue;
      members.insert({mGroup[i].begin(), mGroup[i].end()});
      if (mGroup[i].size() >= 3) hulls.insert({mHull[i].begin(), mHull[i].end()});
    }
  }
  // Reads each outline's size, giving the benchmark a value that depends on the whole build.
  u32 hullPoints() const {
    u32 sum = 0;
    for (u32 i = 0; i < mGroupNum; ++i) sum += u32(mHull[i].size());
    return sum;
  }

private:
  FlockReference::UnionFind mSets;
  std::vector<std::vector<PointXZ>> mGroup;  // by root
  std::vector<std::vector<PointXZ>> mHull;
  u32 mGroupNum = 0;
};

struct Body {
  ZeVector3 pos;
  f32 radius, bottom, top;
};

// Bodies as dense as the flock tests' scenes (40 in 200 x 200): groups of
// one to a dozen and more, heights that sometimes part neighbours.
class FlockScene {
public:
  FlockScene(sAI& ai, u32 bodies) : mName("Flock" + std::to_string(bodies)) {
    mpManager = new cAIFlockManager(mName.c_str(), bodies);
    ai.appendModule(mpManager);
    // Keeps one body per 1,000 square units at any count: a side of about 224 for 50 bodies and
    // 506 for 256.
    const f32 side = 200.0f * std::sqrt(f32(bodies) / 40.0f);
    ZeRandom::setState(ZeRandom::kStartWords);
    ZeRandom::seed(0xF10C + bodies);
    for (u32 i = 0; i < bodies; ++i) {
      const f32 x = ZeRandom::nextFloat() * side;
      const f32 z = ZeRandom::nextFloat() * side;
      const f32 radius = 5.0f + ZeRandom::nextFloat() * 15.0f;
      const f32 bottom = ZeRandom::nextFloat() * 30.0f;
      const f32 height = 1.0f + ZeRandom::nextFloat() * 20.0f;
      mBody.push_back({ZeVector3(x, 0.0f, z), radius, bottom, bottom + height});
    }
    // One frame is run so that the manager already holds the bodies when the finder and the
    // reference first build.
    frame();
    mpFinder = std::make_unique<cAIFlockFinder>(mName.c_str());
  }
  // This frame's registration and the move that hands it to the finders.
  void frame() {
    for (const Body& b : mBody) mpManager->addElementSpan(b.pos, b.radius, b.bottom, b.top, 1);
    mpManager->move();
  }
  // The order matters: outlines are made for the flocks that the first call has just grouped.
  void build() {
    mpFinder->buildFlocks(0);
    mpFinder->buildHulls();
  }
  // Coordinates are compared exactly, without tolerance, since both sides should pass on the
  // registered floats unchanged.
  void sets(PointSets& members, PointSets& hulls) const {
    for (u32 f = 0; f < mpFinder->getFlockNum(); ++f) {
      const cAIFlockFinder::FlockInfo& flock = *mpFinder->getFlock(f);
      std::set<PointXZ> m, h;
      for (u32 i = 0; i < flock.getMemberPointNum(); ++i)
        m.emplace(flock.mpMemberPoint[i].x, flock.mpMemberPoint[i].z);
      members.insert(m);
      // The same limit of three members as in the reference, counted in bodies, not in distinct
      // points.
      if (flock.mMemberNum < 3) continue;
      for (u32 i = 0; i < flock.mHullNum; ++i) h.emplace(flock.mpHull[i].x, flock.mpHull[i].z);
      hulls.insert(h);
    }
  }

  std::string mName;
  cAIFlockManager* mpManager = nullptr;
  std::vector<Body> mBody;
  std::unique_ptr<cAIFlockFinder> mpFinder;
  FlockByUnionFind mReference;
};

// Keyed by body count, which is also the benchmark argument. `at` throws for a missing key, so
// each Arg value needs an entry in kBodyCounts.
std::map<u32, std::unique_ptr<FlockScene>> gFlocks;
constexpr u32 kBodyCounts[] = {50, 256};

void BM_FlockBuild(benchmark::State& state) {
  FlockScene& scene = *gFlocks.at(u32(state.range(0)));
  u64 allocations = 0, builds = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    scene.build();
    allocations += benchHeapAllocations() - before;
    ++builds;
    benchmark::DoNotOptimize(scene.mpFinder->getFlock(0));
  }
  state.counters["allocs"] = double(allocations) / double(builds);
}
BENCHMARK(BM_FlockBuild)->Arg(50)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_FlockUnionFind(benchmark::State& state) {
  FlockScene& scene = *gFlocks.at(u32(state.range(0)));
  for (auto _ : state) {
    // Reads the elements left by the manager's latest frame, so registration is not part of this
    // time.
    scene.mReference.build(*scene.mpManager);
    benchmark::DoNotOptimize(scene.mReference.hullPoints());
  }
}
BENCHMARK(BM_FlockUnionFind)->Arg(50)->Arg(256)->Unit(benchmark::kMicrosecond);

// Registration, move and flock build: one game frame of the flock module.
void BM_FlockFrame(benchmark::State& state) {
  FlockScene& scene = *gFlocks.at(u32(state.range(0)));
  runFramesCountingAllocations(state, [&] {
    scene.frame();
    scene.build();
    benchmark::DoNotOptimize(scene.mpFinder->getFlock(0));
  });
}
BENCHMARK(BM_FlockFrame)->Arg(50)->Arg(256)->Unit(benchmark::kMicrosecond);

// Also warms the finder's and the reference's storage before anything is timed.
bool flockSidesAgree() {
  for (u32 bodies : kBodyCounts) {
    FlockScene& scene = *gFlocks.at(bodies);
    scene.build();
    scene.mReference.build(*scene.mpManager);
    PointSets members, hulls, expectedMembers, expectedHulls;
    scene.sets(members, hulls);
    scene.mReference.sets(expectedMembers, expectedHulls);
    // The minimums keep two empty or trivial results from passing as agreement: at least 3
    // outlines, and 6 groups for 50 bodies or 32 for 256.
    if (members != expectedMembers || hulls != expectedHulls || expectedHulls.size() < 3 ||
        expectedMembers.size() < bodies / 8) {
      std::fprintf(stderr, "%u bodies: %zu flocks and %zu outlines, the union-find %zu and %zu\n", bodies,
                   members.size(), hulls.size(), expectedMembers.size(), expectedHulls.size());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Stays 1, a failing exit code, unless both checks pass and the benchmark run supplies its own
  // result.
  int result = 1;
  auto ai = std::make_unique<sAI>();  // the one AI system every scene's modules join
  gCover = std::make_unique<CoverScene>(*ai);
  for (u32 bodies : kBodyCounts) gFlocks[bodies] = std::make_unique<FlockScene>(*ai, bodies);
  // The checks come before the runs because the allocation limits of 0 apply to warmed storage,
  // and a ratio means little if the two sides compute different things.
  if (!coverSidesAgree())
    std::fprintf(stderr, "CoverPoint and the std::vector loop disagree\n");
  else if (!flockSidesAgree())
    std::fprintf(stderr, "the flocks and the union-find disagree\n");
  else
    result = runBenchmarksWithRatios(
        {{"BM_CoverPoint", "BM_CoverPointVector", 0.8,
          "\"CoverPoint\" over 4,000 way points vs a std::vector loop, same scores, std::sort"},
         {"BM_FlockBuild/50", "BM_FlockUnionFind/50", 0.5,
          "buildFlocks + buildHulls, 50 bodies vs union-find + monotone chain"},
         {"BM_FlockBuild/256", "BM_FlockUnionFind/256", 0.5,
          "buildFlocks + buildHulls, 256 bodies vs union-find + monotone chain"}},
        {{"BM_CoverPoint", "allocs", 0, "heap allocations per warmed CoverPoint query"},
         {"BM_FlockBuild/50", "allocs", 0, "heap allocations per flock build, 50 bodies"},
         {"BM_FlockBuild/256", "allocs", 0, "heap allocations per flock build, 256 bodies"},
         {"BM_FlockFrame/50", "allocs/frame", 0,
          "heap allocations per frame: 50 bodies registered, move, build"},
         {"BM_FlockFrame/256", "allocs/frame", 0,
          "heap allocations per frame: 256 bodies registered, move, build"}});
  // The scenes go before the AI system whose modules they point to. Left to static destruction,
  // they would outlive `ai`, and ~CoverScene would still call into its source.
  gFlocks.clear();
  gCover.reset();
  ai.reset();
  return result;
}
