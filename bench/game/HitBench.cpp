// Hit resolution of 64 pawns of 8 damage spheres against 200 attack spheres
// and capsules (single- and multi-target, limits, shields, a wall): the hit
// sets' frame start, the collision system's pair step and the hit pass,
// beside a brute-force loop over every attack-body pair feeding the same
// pair callbacks and the same hit pass (the same records, checked before
// timing). Also the pair step alone on 1 and 4 job threads, and the heap
// allocations of a frame, which must be none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionCollider.h"
#include "tests/game/pawn/hit/HitScene.h"

namespace {

using hittest::Scene;
using hittest::SceneOutcome;
using hittest::SceneSpec;
using Node = cHitTree::Node;

constexpr u32 kSeed = 12;
constexpr u32 kCheckFrames = 4;

// The scene alternates between its two places, so contacts start and end.
struct World {
  hittest::HitStage stage;
  SceneSpec spec{kSeed};
  Scene scene{spec};
  u32 frame = 0;
  void place() {
    if (frame++ % 2) {
      scene.step();
    } else {
      for (size_t i = 0; i < scene.pawns().size(); ++i) scene.pawns()[i]->place(spec.mPawnPos[i]);
    }
  }
};

void ourFrame(World& w) {
  w.place();
  w.stage.frame(w.scene.pawns());
}

bool touches(const Node* a, const Node* d) {
  const ZeGeomSphere* body = d->getShape(0) ? d->getShape(0)->castTo<ZeGeomSphere>() : nullptr;
  if (!body || !a->getShape(0)) return false;
  const ZeVector3 c = body->mSphere.c;
  const f32 r = body->mSphere.radius();
  if (const ZeGeomSphere* s = a->getShape(0)->castTo<ZeGeomSphere>()) {
    const f32 reach = s->mSphere.radius() + r;
    return (s->mSphere.c - c).lengthSq() <= reach * reach;
  }
  const ZeGeomCapsule* capsule = a->getShape(0)->castTo<ZeGeomCapsule>();
  if (!capsule) return false;
  const f32 reach = capsule->mCapsule.r + r;
  return (cNoxTree::closestPointOnSegment(c, capsule->mCapsule.p0, capsule->mCapsule.p1) - c).lengthSq() <=
         reach * reach;
}

// The reference: the same frame start and hit pass, every attack node
// against every body of the frame in entry order instead of the pair step.
void bruteFrame(World& w) {
  w.place();
  auto& pawns = w.scene.pawns();
  w.stage.system().beginFrame();
  for (auto& pawn : pawns) pawn->mHit.beginFrame();
  for (auto& attacker : pawns) {
    cHit& set = attacker->mHit;
    for (u32 i = 0; i < set.mUseNum; ++i) {
      Node* a = set.getNode(i);
      if (!a || !a->isAttack() || !a->mActiveOld) continue;
      for (auto& victim : pawns) {
        if (victim.get() == attacker.get()) continue;
        cHit& other = victim->mHit;
        for (u32 k = 0; k < other.mUseNum; ++k) {
          Node* d = other.getNode(k);
          if (!d || !d->isDamage() || !d->mActiveOld || !touches(a, d)) continue;
          ZeContact contact;
          contact.point = d->getJointPoint(0);
          cHit::testAttackPair(&set, 0, a, d, &contact, 0, 0, 0, 0);
        }
      }
    }
  }
  for (auto& pawn : pawns) pawn->mHit.resolve();
}

bool sameRecords(const SceneOutcome& a, const SceneOutcome& b) {
  for (size_t i = 0; i < a.mDamage.size(); ++i)
    if (a.mDamage[i].mHitNum != b.mDamage[i].mHitNum || a.mDamage[i].mAttackNode != b.mDamage[i].mAttackNode ||
        !(a.mDamage[i].mPos == b.mDamage[i].mPos)) {
      std::fprintf(stderr, "HitBench: body %zu: %u hits by %d at (%g, %g, %g) beside %u by %d at (%g, %g, %g)\n", i,
                   a.mDamage[i].mHitNum, a.mDamage[i].mAttackNode, a.mDamage[i].mPos.x, a.mDamage[i].mPos.y,
                   a.mDamage[i].mPos.z, b.mDamage[i].mHitNum, b.mDamage[i].mAttackNode, b.mDamage[i].mPos.x,
                   b.mDamage[i].mPos.y, b.mDamage[i].mPos.z);
      return false;
    }
  for (size_t i = 0; i < a.mRecord.size(); ++i) {
    const SceneOutcome::Record &x = a.mRecord[i], &y = b.mRecord[i];
    if (x.mFlag != y.mFlag || x.mDmgPoint != y.mDmgPoint || x.mAttacker != y.mAttacker || !(x.mPos == y.mPos))
      return false;
  }
  return true;
}

// Frames of one side; one world at a time (the collision system is the
// process's one).
std::vector<SceneOutcome> run(bool brute) {
  World w;
  // Entry order on both sides: a held shield makes multi-target records
  // depend on the order of contacts.
  w.stage.system().getCollider()->getList(0)->setTree(false);
  std::vector<SceneOutcome> out;
  for (u32 f = 0; f < kCheckFrames; ++f) {
    brute ? bruteFrame(w) : ourFrame(w);
    out.push_back(SceneOutcome::read(w.scene));
  }
  return out;
}

bool sameOutput() {
  const std::vector<SceneOutcome> ours = run(false), brute = run(true);
  u32 hits = 0;
  for (u32 f = 0; f < kCheckFrames; ++f) {
    if (!sameRecords(ours[f], brute[f])) {
      std::fprintf(stderr, "HitBench: frame %u: the pair step and the brute-force loop left other records\n", f);
      return false;
    }
    for (const SceneOutcome::Damage& d : ours[f].mDamage) hits += d.mHitNum;
  }
  std::printf("HitBench: %u hits over %u frames, the same on both sides\n", hits, kCheckFrames);
  return hits > 0;
}

void BM_HitFrame(benchmark::State& state) {
  World w;
  for (u32 f = 0; f < 4; ++f) ourFrame(w);  // lists and buffers reach their size
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    ourFrame(w);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] = double(benchHeapAllocations() - before) / double(state.iterations());
}
BENCHMARK(BM_HitFrame);

void BM_HitFrameBruteForce(benchmark::State& state) {
  World w;
  for (u32 f = 0; f < 4; ++f) bruteFrame(w);
  for (auto _ : state) {
    bruteFrame(w);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HitFrameBruteForce);

// The pair step alone (the collision system's frame step with the hit
// list's requests) on the given number of participants, jobs switched on.
void BM_HitPairStep(benchmark::State& state) {
  sMain main;
  main.mCPULogicalProcessorNum = sMain::kJobThreadMax;
  main.setJobThreadNum(u32(state.range(0)));
  main.move();
  World w;
  sCollision::Collider* collider = w.stage.system().getCollider();
  collider->mBuildAABB = collider->mCorrectSAP = collider->mContact = collider->mContactEnd = 1;
  for (u32 f = 0; f < 4; ++f) ourFrame(w);
  for (auto _ : state) {
    w.place();
    w.stage.system().beginFrame();
    for (auto& pawn : w.scene.pawns()) pawn->mHit.beginFrame();
    const auto start = std::chrono::steady_clock::now();
    w.stage.system().move();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    for (auto& pawn : w.scene.pawns()) pawn->mHit.resolve();
  }
  state.counters["threads"] = double(main.getJobThreadNum());
}
BENCHMARK(BM_HitPairStep)->Arg(1)->Arg(4)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sameOutput()) return 1;
  return runBenchmarksWithRatios(
      {
          {"BM_HitFrame", "BM_HitFrameBruteForce", 4.0,
           "hit frame of 64 pawns x 8 bodies against 200 attacks vs a brute-force loop over every pair"},
          {"BM_HitPairStep/4/manual_time", "BM_HitPairStep/1/manual_time", 3.0,
           "hit pair step on 4 job threads vs 1"},
      },
      {
          {"BM_HitFrame", "allocs/frame", 0, "a hit frame allocates nothing"},
      });
}
