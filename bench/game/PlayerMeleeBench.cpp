// The melee attack's placement search: a target point inside a closed box of
// the test world and the player outside it, so all 8 probes are blocked and
// the search turns through the whole circle. Beside it, 8 direct stage
// segment queries with the same segments. Both must find the same 8 blocked
// segments first. Then four players running melee attacks one after another
// (placement, knife, homing, node, landed hit, blow window, end), counting
// the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/sUnit.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/cHitTree.h"
#include "game/pawn/player/action/cPlActionAttack.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"
#include "geometry/collision/rCollision.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

constexpr u32 kPlayers = 4;
constexpr u32 kFramesPerAttack = 40;
const ZeVector3 kTarget(0.0f, 100.0f, 0.0f);
const ZeVector3 kFrom(400.0f, 100.0f, 0.0f);
const ZeVector3 kOffset(0.0f, 0.0f, 125.0f);

struct Scene {
  std::unique_ptr<sUnit> units = std::make_unique<sUnit>();
  sFps fps;
  sNoxCollision* collision = new sNoxCollision();
  std::vector<std::unique_ptr<rCollision>> meshes;
  std::vector<std::unique_ptr<uPlayer>> players;
  cHitTree::Node landed;  // what a player's hit set reports as its hitting node
  ZeVector3 probeEnds[plattack::kProbeNum];
  u32 frameNo = 0;

  Scene() {
    fps.mDeltaSec = 1.0f / 60.0f;
    fps.mDeltaFrame = 1.0f;
    // The test world's flat zone, and a closed box around the target point.
    addMesh(SbcTestMeshes::floor(500.0f, 0.0f));
    addMesh(SbcTestMeshes::wall(100.0f, 500.0f, 400.0f));
    addMesh(SbcTestMeshes::ceiling(300.0f, 500.0f));
    SbcBuilder::Mesh box;
    box.mParts.resize(1);
    SbcTestMeshes::addBox(box.mParts[0], {-250, 1, -250}, {250, 290, 250});
    addMesh(box);
    // The probe ends the search visits, turned 45 degrees each.
    f32 yaw = cSub::yawTo(kTarget, kFrom);
    for (u32 n = 0; n < plattack::kProbeNum; ++n) {
      probeEnds[n] = plattack::placeAround(kTarget, ZeVector3(kOffset.x, kOffset.y, kOffset.z + plattack::kProbeReach), yaw);
      yaw = cSub::wrapAngle(yaw + plattack::kProbeTurn);
    }
    for (u32 i = 0; i < kPlayers; ++i) {
      players.push_back(std::make_unique<uPlayer>());
      uPlayer& p = *players.back();
      p.setState(cUnit::kStateActive);
      p.buildActionTable(p.getActionTable(), p.getActionCount());
      p.mActionTarget.mPos = kTarget;
      p.mPos = kFrom;
    }
  }
  ~Scene() {
    players.clear();
    delete collision;
  }
  void addMesh(SbcBuilder::Mesh mesh) {
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = 0x100;
    auto m = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *m);
    collision->registerSbc(m.get(), 3, true, 0);
    meshes.push_back(std::move(m));
  }

  // Ours: the placement search.
  f32 search() {
    return plattack::findPlacementYaw(kFrom, kTarget, kOffset, cSub::yawTo(kTarget, kFrom), &plattack::isStageBlocked,
                                      collision);
  }
  // The reference: the same 8 segments asked directly.
  u32 direct() {
    sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
    query.mAttrMask = plattack::kProbeMask;
    sCollision::HitInfo hit;
    u32 blocked = 0;
    for (const ZeVector3& end : probeEnds) blocked += collision->findSegment(ZeSegment(kFrom, end), 0, &hit, &query) ? 1 : 0;
    return blocked;
  }

  // One frame of every player's melee run: a new attack every 40 frames.
  void frame() {
    const u32 step = frameNo % kFramesPerAttack, attack = frameNo / kFramesPerAttack;
    ++frameNo;
    for (u32 i = 0; i < kPlayers; ++i) {
      uPlayer& p = *players[i];
      p.mPos = kFrom;
      uModel::Motion& layer = p.mMotion[0];
      if (step == 0) {
        const u32 n = (attack + i * 5) % 24;
        p.requestAction(n == 23 ? plattack::kHookAgainNo : plattack::kFirstAttackNo + s32(n), uPawn::kNetFlagLocal);
      }
      layer.mFrame = f32(step) * 2.0f;
      layer.mSequence[0] = step >= 5 && step <= 15 ? 0x102u : 0u;
      const bool end = step + 1 == kFramesPerAttack;
      layer.mState = end ? u16(layer.mState | uModel::Motion::kStatePassEnd)
                         : u16(layer.mState & ~uModel::Motion::kStatePassEnd);
      p.mHit.mpHitNode = step == 8 ? &landed : nullptr;
      p.stepAction();
    }
  }
};

std::unique_ptr<Scene> gScene;
Scene& scene() {
  if (!gScene) gScene = std::make_unique<Scene>();
  return *gScene;
}

void BM_MeleePlacementSearch(benchmark::State& state) {
  Scene& s = scene();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(s.search());
  state.counters["allocs_per_search"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeleePlacementSearch);

void BM_DirectSegmentQueries(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) benchmark::DoNotOptimize(s.direct());
}
BENCHMARK(BM_DirectSegmentQueries);

// The allocations are counted once around the whole loop.
void BM_MeleeFrames(benchmark::State& state) {
  Scene& s = scene();
  for (u32 n = 0; n < kFramesPerAttack * 2; ++n) s.frame();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) s.frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MeleeFrames);

// Both sides see 8 blocked segments, and the search keeps the last yaw; the
// frames really run the attacks: one attack and the next one's start land.
bool sidesAgree() {
  Scene& s = scene();
  const f32 last = cSub::wrapAngle(cSub::yawTo(kTarget, kFrom) + 7.0f * plattack::kProbeTurn);
  if (s.direct() != plattack::kProbeNum || !(std::fabs(cSub::angleDiff(s.search(), last)) < 1e-5f)) return false;
  for (u32 n = 0; n <= kFramesPerAttack; ++n) s.frame();
  for (const auto& p : s.players) {
    cAction* running = p->getRunningAction();
    if (!running || !running->castTo<cPlAction_pl_act_attack_ex>() || p->mAfterMeleeTimer != plattack::kMeleeAfterTime)
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the melee placement search and the direct queries disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_MeleePlacementSearch", "BM_DirectSegmentQueries", 0.9,
        "melee placement, 8 blocked probes vs 8 direct stage segment queries"}},
      {{"BM_MeleePlacementSearch", "allocs_per_search", 0, "heap allocations per placement search"},
       {"BM_MeleeFrames", "allocs_per_frame", 0, "heap allocations per frame of 4 players' melee attacks"}});
  gScene.reset();
  return result;
}
