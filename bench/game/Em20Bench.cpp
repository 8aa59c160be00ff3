// Enemy 20's damage hooks and hanging grab. 10,000 seeded hit records, each
// through the 20's damage rule (instant kill, light reaction, the stage-114
// floor), its damage cap and its hit rule (hit bits, shrink request,
// single-hit bytes, ordinary reaction and the direction it records), beside
// a hand-written switch over the same bits (the goal's reference: at least
// 0.8x); both sides first run every record and must agree on every output.
// Beside them, the frames of a hold (the enemy's half with its damage over
// time and the held player's event) counted for heap allocations: none after
// the pose has started.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEnemyWorld.h"
#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "render/model/uModel.h"

namespace {

constexpr u32 kRecordNum = 10000;
constexpr u32 kHoldFrames = 240;
constexpr u32 kEnemyClass = 0x03001000;  // an enemy attacker's kind: a non-zero weapon category

// The bits the rules test, drawn one by one: the record's flag word (its
// second attribute word) and second flag word (its first).
constexpr u32 kFlagPool[] = {0x2,       0x8000,    0x80000,   0x800000,  0x1000000,
                             0x2000000, 0x4000000, 0x8000000, 0x20000000};
constexpr u32 kSecondPool[] = {0x200, 0x4000, 0x8000};
constexpr s16 kLives[] = {18000, 12500, 11000, 9000};
struct Progress {
  s32 mStage, mProgress;
};
constexpr Progress kProgress[] = {{114, 1000}, {114, 1328}, {114, 1329}, {100, 0}};
// The part of each hit node (index = node number).
constexpr s32 kParts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0};
constexpr u32 kPartNum = sizeof(kParts) / sizeof(kParts[0]);

// What the records vary beside the bits: the attacker (0 none, 1 a live
// player, 2 a live enemy, 3 a dead enemy), whether the attacker's kind has a
// weapon category, the hit node, the enemy's life and action flag, the game
// progress and the attack block's words.
struct Record {
  u32 mFlags, mSecond;
  u32 mAttacker;
  bool mCategory;
  u8 mNode;
  s16 mLife;
  u32 mActFlag;
  u32 mProgress;
  s32 mPoints;
  u32 mAtkWord2, mAtkWord3;
  ZeVector3 mDir;
};
struct Out {
  s32 mPoints;
  s32 mResult;
  u32 mAtkWord2;
  s16 mLife;
  u32 mBits;
  u8 mShrink, mHeavy, mFreeze, mOrdinary;
  s32 mSector;
};

std::vector<Record> makeRecords() {
  std::vector<Record> records(kRecordNum);
  u32 seed = 0x20beefu;
  for (Record& r : records) {
    const u32 flags = enemybench::drawBits(kFlagPool, 5, seed);
    const u32 second = enemybench::drawBits(kSecondPool, 4, seed);
    const u32 attacker = enemybench::nextRandom(seed) % 4;
    const u32 category = enemybench::nextRandom(seed) % 2;
    const u32 node = enemybench::nextRandom(seed) % kPartNum;
    const u32 life = enemybench::nextRandom(seed) % 4;
    const u32 actFlag = enemybench::nextRandom(seed) % 4;
    const u32 progress = enemybench::nextRandom(seed) % 4;
    const u32 points = enemybench::nextRandom(seed) % 9000;
    const u32 kill = enemybench::nextRandom(seed) % 6;
    const u32 react = enemybench::nextRandom(seed) % 4;
    const u32 dx = enemybench::nextRandom(seed) % 200;
    const u32 dz = enemybench::nextRandom(seed) % 200;
    r.mFlags = flags;
    r.mSecond = second;
    r.mAttacker = attacker;
    r.mCategory = category != 0;
    r.mNode = u8(node);
    r.mLife = kLives[life];
    r.mActFlag = actFlag == 0 ? 1u : 0u;
    r.mProgress = progress;
    r.mPoints = s32(points);
    r.mAtkWord2 = kill == 0 ? 0x8000u : 0u;
    r.mAtkWord3 = react == 0 ? 0x2u : 0u;
    r.mDir = ZeVector3(f32(dx) - 100.0f, 0.0f, f32(dz) - 100.0f);
  }
  return records;
}

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uEm20* mpEnemy = nullptr;
  uEm20* mpOther = nullptr;
  uEm20* mpDead = nullptr;
  uPlayer* mpPlayer = nullptr;
  cAtkParam mAttack;
  cEm20ActAtkHanging* mpHold = nullptr;
  cEm20ActAtkHanging_PL mEvent;

  Engine() {
    enemybench::useRootAtBaseRate(mRoot);
    mpEnemy = enemybench::makeEnemy<uEm20>();
    mpOther = enemybench::makeEnemy<uEm20>();
    mpDead = enemybench::makeEnemy<uEm20>();
    mpPlayer = enemybench::makePlayer(30000);
    if (!mpEnemy || !mpOther || !mpDead || !mpPlayer) return;
    sEnemy::get()->update();
    mpDead->mbDeadFlag = 1;
    mpEnemy->mHit.setPartTable(kParts, kPartNum);
    mpEnemy->mpTarget = mpPlayer;
    mpHold = static_cast<cEm20ActAtkHanging*>(mpEnemy->getAction(24));
  }
  bool ready() const { return mpHold != nullptr; }
  cUnit* attacker(u32 n) const {
    switch (n) {
      case 1: return mpPlayer;
      case 2: return mpOther;
      case 3: return mpDead;
      default: return nullptr;
    }
  }

  // The hit records the hit pass would hand the enemy, one per record.
  std::vector<DmgInfo> mRecords;
  void makeHitRecords(const std::vector<Record>& records) {
    mRecords.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      const Record& r = records[i];
      DmgInfo& d = mRecords[i];
      d.Attribute1 = r.mSecond;
      d.Attribute2 = r.mFlags;
      d.NodeNo = r.mNode;
      d.DmgVec = r.mDir;
      d.mpAttacker = attacker(r.mAttacker);
      d.mAttackerKindId = r.mCategory ? kEnemyClass : 0;
    }
  }

  // The record through the enemy's hooks in the hit pass's order: the
  // damage rule, the cap, the hit rule.
  Out ours(const Record& r, DmgInfo& record) {
    uEm20* e = mpEnemy;
    auto& progress = sInfoMan::get()->getLiveGameInfo().mProgress;
    progress.mStage = kProgress[r.mProgress].mStage;
    progress.mProgress = kProgress[r.mProgress].mProgress;
    e->mLife = r.mLife;
    e->mActFlag = r.mActFlag;
    e->mDmgReq = 0;
    e->mIsShrink = 0;
    mAttack.mHitParam.Attribute2 = r.mAtkWord2;
    mAttack.mHitParam.Attribute3 = r.mAtkWord3;
    mAttack.mResult = 0;
    s32 points = r.mPoints;
    e->adjustDamage(points, &mAttack);
    record.DmgPoint = points;
    e->mHitSector = -1;
    const s32 taken = e->calcDamage(&record);
    e->onHit(&record);
    return {taken,       mAttack.mResult, mAttack.mHitParam.Attribute2, e->mLife,
            e->mDmgReq,  e->mIsShrink,    e->mbHitHeavy,                e->mbHitFreeze,
            e->mbOrdinaryHit, e->mHitSector};
  }
};

std::vector<Record> gRecords;
std::unique_ptr<Engine> gEngine;

// The reference: the rules written out as one pass over the words, with the
// attacker's state, category and part taken from the record as they are.
Out reference(const Record& r) {
  Out o{};
  const Progress& at = kProgress[r.mProgress];
  const bool story = at.mStage == 114;
  o.mPoints = r.mPoints;
  o.mAtkWord2 = r.mAtkWord2;
  o.mLife = r.mLife;
  if ((r.mAtkWord2 & 0x8000) && !(story && at.mProgress <= 1328)) {
    o.mPoints = 18000;
    o.mAtkWord2 |= 0x10000000;
    o.mResult = 2;
  }
  if (r.mAtkWord3 & 0x2) o.mResult = 1;
  const bool guarded = story && at.mProgress < 1329;
  if (guarded && o.mLife <= 11000) o.mPoints = 0, o.mLife = 11000;
  if (guarded) {
    const s32 cap = s32(f32(o.mLife) * 0.2f);
    if (o.mPoints > cap) o.mPoints = cap;
  }
  const u32 a2 = r.mFlags, a1 = r.mSecond;
  const bool alive = r.mAttacker == 1 || r.mAttacker == 2;
  const bool player = r.mAttacker == 1;
  const bool weapon = r.mCategory;
  const s32 part = kParts[r.mNode];
  u32 b = 0;
  bool s = false, noted = false;
  o.mHeavy = (a1 & 0x8000) ? 1 : 0;
  o.mFreeze = (a2 & 0x8000000) ? 1 : 0;
  noted = o.mHeavy || o.mFreeze;
  if (a2 & 0x2) b |= 1u | (player ? 0x40u << gEngine->mpPlayer->mPlayerNo : 0u), noted = true;
  if (a1 & 0x200) b |= 8, s = true, noted = true;
  if (s) {
    if (a2 & 0x1000000) b |= 0x10;
    if (a2 & 0x8000) b |= 0x20, noted = true;
  }
  switch (alive ? (weapon ? 1 : 2) : 0) {
    case 1:
      if (a2 & 0x20800000) s = true, noted = true;
      if (a2 & 0x1000000) b |= 0x10, s = true, noted = true;
      if (a2 & 0xa000000) b |= 4, s = true, noted = true;
      if ((a2 & 0x88000) == 0x88000) b |= 0x20, s = true, noted = true;
      if (a2 & 0x4000000) b |= 4, s = true;
      break;
    case 2:
      if (a2 & 0x4000000) b |= 4, s = true;
      if (a1 & 0x4200) s = true, noted = true;
      if (a2 & 0x8000) b |= 0x20, s = true, noted = true;
      if (a2 & 0x1000000) b |= 0x10, s = true, noted = true;
      break;
    default:
      if (a2 & 0x4000000) b |= 4, s = true;
      break;
  }
  if (a2 & 0x2000000) b |= 4, s = true;
  switch (part) {
    case 1: b |= 2; break;
    case 6:
    case 7: b |= 4; break;
    default: break;
  }
  o.mBits = b;
  o.mShrink = s ? 1 : 0;
  o.mOrdinary = !(r.mActFlag & 1) && !(b & 0x31) && !s ? 1 : 0;
  const ZeMatrix& world = gEngine->mpEnemy->mWorldMat;
  o.mSector = noted || o.mOrdinary ? uEnemy::getHitDirectionSector(r.mDir, world, 0) : -1;
  return o;
}

bool same(const Out& a, const Out& b) {
  return a.mPoints == b.mPoints && a.mResult == b.mResult && a.mAtkWord2 == b.mAtkWord2 &&
         a.mLife == b.mLife && a.mBits == b.mBits && a.mShrink == b.mShrink && a.mHeavy == b.mHeavy &&
         a.mFreeze == b.mFreeze && a.mOrdinary == b.mOrdinary && a.mSector == b.mSector;
}

bool sidesAgree() {
  u32 wrong = 0;
  for (size_t i = 0; i < gRecords.size(); ++i)
    if (!same(gEngine->ours(gRecords[i], gEngine->mRecords[i]), reference(gRecords[i]))) ++wrong;
  if (wrong) std::fprintf(stderr, "%u of %u records disagree\n", wrong, kRecordNum);
  return wrong == 0;
}

void BM_Em20HitHooks(benchmark::State& state) {
  for (auto _ : state) {
    u32 sum = 0;
    for (size_t i = 0; i < gRecords.size(); ++i) {
      const Out o = gEngine->ours(gRecords[i], gEngine->mRecords[i]);
      sum += o.mBits + u32(o.mPoints) + o.mShrink + u32(o.mSector);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Em20HitHooks)->Unit(benchmark::kMicrosecond);

void BM_Em20HitSwitch(benchmark::State& state) {
  auto& progress = sInfoMan::get()->getLiveGameInfo().mProgress;
  for (auto _ : state) {
    u32 sum = 0;
    for (const Record& r : gRecords) {
      // The same progress writes as the hooks' side.
      progress.mStage = kProgress[r.mProgress].mStage;
      progress.mProgress = kProgress[r.mProgress].mProgress;
      const Out o = reference(r);
      sum += o.mBits + u32(o.mPoints) + o.mShrink + u32(o.mSector);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Em20HitSwitch)->Unit(benchmark::kMicrosecond);

// The hold's frames from the pose on (motion 43, frames 60 to 300: the damage
// over time runs); its start and the pose step (buttons, the escape button)
// are left out of the count.
void holdBegin(Engine& g) {
  g.mpPlayer->mLife = 30000;
  g.mpEnemy->mbActEnd = 0;
  g.mpEnemy->mActionNo = 24;
  g.mpHold->start();
  g.mEvent.setOwner(g.mpPlayer);
  g.mEvent.init(g.mpEnemy, 0);
  g.mEvent.start();
  g.mpEnemy->mbPartnerLinked = 1;
  g.mpHold->move();
}
void holdFrames(Engine& g) {
  uModel::Motion& m = g.mpEnemy->mMotion[0];
  for (u32 i = 0; i < kHoldFrames; ++i) {
    g.mpEnemy->mMotFrameOld = m.mFrame;
    m.mMotionNo = uEnemy::packMotion(0, 43);
    m.mFrame = 60.0f + f32(i);
    m.mState = 0;
    g.mpPlayer->mMotion[0].mFrame = 60.0f + f32(i);
    g.mpPlayer->mMotion[0].mState = 0;
    g.mpPlayer->mActionNo = uPawn::kEventAction;
    g.mpHold->move();
    g.mEvent.eventMove();
  }
}

void BM_Em20HoldFrames(benchmark::State& state) {
  holdBegin(*gEngine);
  holdFrames(*gEngine);  // warm-up
  gEngine->mpHold->end();
  u64 counted = 0;
  for (auto _ : state) {
    holdBegin(*gEngine);
    const u64 before = benchHeapAllocations();
    holdFrames(*gEngine);
    counted += benchHeapAllocations() - before;
    gEngine->mpHold->end();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(counted) / kHoldFrames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Em20HoldFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gRecords = makeRecords();
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the enemies or the player could not be made\n");
    return 1;
  }
  gEngine->makeHitRecords(gRecords);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the hooks and the hand-written switch disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_Em20HitHooks", "BM_Em20HitSwitch", 0.8,
        "10,000 hit records through the 20's damage and hit rules vs a hand-written switch"}},
      {{"BM_Em20HoldFrames", "allocs_per_frame", 0, "heap allocations per hold frame"}});
  gEngine.reset();
  return result;
}
