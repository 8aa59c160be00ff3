// The common enemy intel's cover searches: 1,000 object units in the object
// manager, 500 of them cover spots (crouch and wall spots, some not serving
// enemies), the rest plain props. Each frame 16 enemy placements run the
// advance search (a spot nearer the target than the enemy, the farthest
// such) and the retreat search (the nearest spot 750-3000 from the target,
// 750-1500 from the last cover). Beside them, a hand-written std::vector loop
// over plain records of the same 1,000 objects making the same tests (the
// bands, the distance from the last cover, the back toward the target with
// cSub::isYawInRange) and the same result point. Both sides answer the same
// points first; the searches must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace em10coverbench {
// A prop of the object list that is no cover spot.
class uBenchProp : public uObjModel {
  ZE_DTI_DECLARE(uBenchProp)
};
}  // namespace em10coverbench
ZE_DTI_DEFINE(em10coverbench::uBenchProp, uObjModel, 0, 0)

namespace em10coverbench {

constexpr u32 kObjectNum = 1000, kSpotNum = 500, kQueryNum = 16;
constexpr u32 kSeed = 0xc0fe;
// The searches' bands as the intel keeps them (squared distances).
constexpr f32 kAdvanceMargin = 10000.0f, kAdvanceBest = 202500.0f, kAdvanceFromLast = 90000.0f;
constexpr f32 kRetreatBest = 9000000.0f, kRetreatMin = 562500.0f, kRetreatLastMax = 2250000.0f;
constexpr f32 kBackRange = 1.22173f, kBeside = 50.0f;
const ZeVector3 kTargetPos{0, 0, 2500};

// One object as the hand loop keeps it.
struct Record {
  ZeVector3 mPos;
  f32 mYaw = 0.0f;
  bool mbSpot = false;  // a spot that serves enemies
};
// One placement of the enemy: where it stands and its last cover.
struct Query {
  ZeVector3 mPos;
  ZeVector3 mLastCover;
};

f32 distSq(const ZeVector3& a, const ZeVector3& b) { return (a - b).lengthSq(); }
ZeVector3 beside(const Record& r) { return r.mPos + ZeVector3(std::sin(r.mYaw), 0, std::cos(r.mYaw)) * kBeside; }
bool backFaces(const Record& r) { return cSub::isYawInRange(r.mPos, kTargetPos, r.mYaw + cSub::kPi, kBackRange); }
bool samePoint(const ZeVector3& a, const ZeVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The hand-written searches: the same tests in the same order over records.
ZeVector3 refAdvance(const std::vector<Record>& records, const Query& q, const ZeVector3& goal) {
  const f32 limit = distSq(q.mPos, kTargetPos) - kAdvanceMargin;
  f32 best = kAdvanceBest;
  ZeVector3 result = goal;
  for (const Record& r : records) {
    if (!r.mbSpot) continue;
    const f32 v = distSq(r.mPos, kTargetPos);
    if (!(best < v && v < limit) || distSq(q.mLastCover, r.mPos) < kAdvanceFromLast) continue;
    if (samePoint(r.mPos, q.mLastCover) || !backFaces(r)) continue;
    best = v;
    result = beside(r);
  }
  return result;
}
ZeVector3 refRetreat(const std::vector<Record>& records, const Query& q, const ZeVector3& from) {
  f32 best = kRetreatBest;
  ZeVector3 result = from;
  for (const Record& r : records) {
    if (!r.mbSpot) continue;
    const f32 v = distSq(r.mPos, kTargetPos);
    if (!(kRetreatMin < v && v < best)) continue;
    const f32 fromLast = distSq(q.mLastCover, r.mPos);
    if (fromLast < kRetreatMin || fromLast > kRetreatLastMax || !backFaces(r)) continue;
    best = v;
    result = beside(r);
  }
  return result;
}

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpTarget = nullptr;
  uEm10* mpEnemy = nullptr;
  uEmIntel10* mpIntel = nullptr;
  std::vector<Record> mRecords;
  std::vector<uNoxModel*> mSpots;
  Query mQueries[kQueryNum];
  // What the last frame found (both sides sum their points so nothing is
  // optimised away and the two can be compared).
  ZeVector3 mSum{0, 0, 0}, mRefSum{0, 0, 0};

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    sInfoMan::env().mpGameSys->mActiveMask = 0x1;
    mpTarget = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, 0);
    mpTarget->setState(cUnit::kStateActive);
    mpTarget->mLife = mpTarget->mLifeMax = 100;
    mpTarget->mPos = kTargetPos;
    mpEnemy = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 0));
    mpEnemy->setState(cUnit::kStateActive);
    mpEnemy->mLife = mpEnemy->mLifeMax = 100;
    mpIntel = uEmIntel10::create(mpEnemy);
    mpEnemy->setIntel(mpIntel);
    mpIntel->setTarget(mpTarget);
    mpIntel->mGunStance = 1;
    sEnemy::get()->update();
    makeObjects();
    for (u32 q = 0; q < kQueryNum; ++q) {
      const f32 a = f32(q) * 0.3926991f;
      mQueries[q].mPos = kTargetPos + ZeVector3(std::sin(a), 0, std::cos(a)) * (2500.0f + f32(q) * 60.0f);
      mQueries[q].mLastCover = kTargetPos + ZeVector3(std::sin(a + 0.4f), 0, std::cos(a + 0.4f)) * 1800.0f;
    }
  }
  // Seeded places and yaws on a disc of radius 4000 around the target; every
  // other object a spot, one spot in eight serving no enemy.
  void makeObjects() {
    sObjModel* objects = sObjModel::get();
    objects->mbActive = 1;
    ZeRandom::seed(kSeed);
    for (u32 i = 0; i < kObjectNum; ++i) {
      const bool spot = i % 2 == 0;
      const bool wall = i % 4 == 0;
      const ZeDTI* dti = !spot ? static_cast<const ZeDTI*>(&uBenchProp::DTI)
                         : wall ? static_cast<const ZeDTI*>(&uOmWallStick::DTI)
                                : &uOmCrouch::DTI;
      uNoxModel* made = objects->create(dti, sObjModel::kMoveLine, true, 0);
      made->setState(cUnit::kStateActive);
      const u32 ra = ZeRandom::next();
      const u32 rr = ZeRandom::next();
      const u32 ry = ZeRandom::next();
      const f32 angle = f32(ra % 3600) * 0.001745329f;
      const f32 radius = 200.0f + f32(rr % 3800);
      made->mPos = kTargetPos + ZeVector3(std::sin(angle) * radius, 0, std::cos(angle) * radius);
      made->setAngleY(f32(ry % 6283) * 0.001f - 3.1415f);
      const bool serves = spot && (i / 2) % 8 != 7;
      // A serving spot is placed for enemies ("UseTarget" 0x2), the others for nobody.
      const u8 users = serves ? cCoverSpot::kUserEnemy : 0;
      if (auto* c = made->castTo<uOmCrouch>()) c->mCover.mUsers = users;
      if (auto* w = made->castTo<uOmWallStick>()) w->mCover.mUsers = users;
      mRecords.push_back({made->mPos, made->getAngleY(), serves});
      if (spot) mSpots.push_back(made);
    }
    objects->update();
    // A spot measures its distances to the players in its move, as each
    // frame of the game does; the players stand still here, so once serves.
    for (uNoxModel* s : mSpots) s->move();
  }

  void frame() {
    ZeVector3 sum{0, 0, 0};
    for (const Query& q : mQueries) {
      mpEnemy->mPos = q.mPos;
      mpEnemy->mLastCoverPos = q.mLastCover;
      sum = sum + mpIntel->findAdvanceCover(q.mPos) + mpIntel->findRetreatCover(q.mPos);
    }
    mSum = sum;
  }
  void refFrame() {
    ZeVector3 sum{0, 0, 0};
    for (const Query& q : mQueries) sum = sum + refAdvance(mRecords, q, q.mPos) + refRetreat(mRecords, q, q.mPos);
    mRefSum = sum;
  }
  // Every query's two answers agree, and some find a spot while others keep
  // their fallback.
  bool sidesAgree() {
    u32 found = 0, kept = 0;
    for (const Query& q : mQueries) {
      mpEnemy->mPos = q.mPos;
      mpEnemy->mLastCoverPos = q.mLastCover;
      const ZeVector3 pairs[2][2] = {{mpIntel->findAdvanceCover(q.mPos), refAdvance(mRecords, q, q.mPos)},
                                     {mpIntel->findRetreatCover(q.mPos), refRetreat(mRecords, q, q.mPos)}};
      for (const auto& p : pairs) {
        if (!samePoint(p[0], p[1])) {
          std::fprintf(stderr, "the searches disagree: (%g, %g, %g) vs (%g, %g, %g)\n", p[0].x, p[0].y, p[0].z,
                       p[1].x, p[1].y, p[1].z);
          return false;
        }
        (samePoint(p[0], q.mPos) ? kept : found) += 1;
      }
    }
    std::printf("cover searches: %u found a spot, %u kept the fallback (%u objects, %u spots)\n", found, kept,
                kObjectNum, kSpotNum);
    return found > 0;
  }
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

void BM_Em10CoverSearch(benchmark::State& state) {
  World& w = world();
  runFramesCountingAllocations(state, [&] {
    w.frame();
    benchmark::DoNotOptimize(w.mSum);
  });
}
BENCHMARK(BM_Em10CoverSearch);

void BM_HandWrittenCoverSearch(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.refFrame();
    benchmark::DoNotOptimize(w.mRefSum);
  }
}
BENCHMARK(BM_HandWrittenCoverSearch);

}  // namespace em10coverbench

int main(int argc, char** argv) {
  using namespace em10coverbench;
  benchmark::Initialize(&argc, argv);
  if (!world().sidesAgree()) {
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_Em10CoverSearch", "BM_HandWrittenCoverSearch", 0.9,
        "16 advance and 16 retreat cover searches over 1,000 object units (500 spots) vs a hand-written vector loop"}},
      {{"BM_Em10CoverSearch", "allocs/frame", 0, "heap allocations per frame of the cover searches"}});
  gWorld.reset();
  return result;
}
