// The partner's target work beside plain references, in one run:
// - a search frame of the target choice (the spotting searches, the second
//   candidate, the search round the owner, the four boss lists, the soldier
//   lists and the front and back round the leader, with the switch margin)
//   over 64 enemies in the enemy manager, beside a hand loop over a
//   std::vector of the same records with the same filters in the same order;
//   the chosen target and the spotting marks are checked equal first. The
//   enemies stand far from the stage's triangles and no placed object is
//   near, so every view and line test is clear; the reference leaves them
//   out. The weapon check is a loop over the same 24 entries.
// - one enemy-10 aim search (the type-8 pair, the frame's first joint, the
//   six joints, the row's aim joint: up to ten joints, each a stage segment
//   and an object segment) on the demo stage's courtyard, for 64 seeded
//   poses, beside the same segments through Bullet's rayTest on the same
//   triangles; the first free joint is checked equal for every pose first.
//   The object manager holds no object of the line test's kinds, so
//   Bullet's side has only the stage.
// Both count heap allocations per frame; the aim search must make none.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchBulletStage.h"
#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPartnerPair.h"
#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/ai/partner/PartnerStageScene.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/collision/SbcBuilder.h"
#include "tools/stage/Courtyard.h"

namespace {

constexpr u32 kEnemies = 64;
constexpr u32 kSeed = 0x7A46E7;
constexpr f32 kPi = 3.14159265f;
// The search scene's centre: far from the courtyard's triangles.
const ZeVector3 kSearchOrigin(20000, 0, 0);

// ---- The engine: the game's systems, a leader (slot 0) and its computer
// partner (slot 1) with a control unit and a think.
struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpLeader = nullptr;
  uPlayer* mpOwner = nullptr;
  uPlIntel* mpIntel = nullptr;
  cPlIntelNpcThink* mpThink = nullptr;
  rCollision mCourtyard;
  BenchBulletStage& mBullet;
  bool mbReady = false;

  // Bullet's world is made before the game's systems start (their
  // allocator set-up must not see it).
  explicit Engine(BenchBulletStage& bullet) : mBullet(bullet) {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 114;
    if (!(mpThink = makeBenchPartnerPair(mpLeader, mpOwner))) return;
    mpIntel = mpOwner->mpPlIntel.get();
    // The owner's gun: a 258 with its magazine, in hand.
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) mpOwner->mItemManager.getEntry(n)->Alive = false;
    cItem* gun = mpOwner->mItemManager.getEntry(0);
    gun->Id = 258, gun->Num = 10, gun->Max = 10, gun->SlotNo = cItemManager::kSlotNoEquip, gun->EquipType = 1;
    gun->Alive = true;
    // The demo stage's courtyard as the stage collision, and its copy in
    // Bullet's world.
    if (!SbcBuilder::buildInto(courtyard::collisionMesh(courtyard::kPoolStage, 0x100), mCourtyard)) return;
    sNoxCollision* stage = sNoxCollision::get();
    if (!stage) return;
    stage->registerSbc(&mCourtyard, sCollision::kTypeAll, true, 0);
    mBullet.addMesh(mCourtyard);
    mBullet.build();
    mbReady = true;
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
};
std::unique_ptr<Engine> gEngine;

// ======================================================================
// The search frame

// One enemy as the reference holds it: what the filters read.
struct Foe {
  u32 mKind = 0, mVariant = 0;
  ZeVector3 mPos{0, 0, 0};
  s32 mLife = 0;
  bool mbVisible = true;
  u8 mMark[4] = {};
  u8 mButton[4] = {};
  // The enemy row's reach (stay = its end distance, enter = its start).
  f32 mReachStay = 0, mReachEnter = 0;
  bool mbHasRow = false;
};

struct KindList {
  const cPlIntelNpcThink::KindRow* mpRows;
  s32 mNum;
};
constexpr cPlIntelNpcThink::KindRow kBossA[] = {{0x42, 2}, {0x42, 3}};
constexpr cPlIntelNpcThink::KindRow kBossB[] = {{0xc3, 0xff}};
constexpr cPlIntelNpcThink::KindRow kBossC[] = {{0xc0, 0xff}, {0xc2, 0xff}, {0x45, 2}};
constexpr cPlIntelNpcThink::KindRow kBossD[] = {
    {0x40, 0},    {0x41, 0},    {0x42, 0},    {0x43, 0xff}, {0xc5, 0xff}, {0x44, 0xff},
    {0x45, 0},    {0x46, 0xff}, {0x84, 0xff}, {0x80, 0xff}, {0x81, 0xff}, {0x82, 0xff}};
constexpr cPlIntelNpcThink::KindRow kSoldiers[] = {{0x20, 0xff}, {0x22, 0xff}, {0x23, 0xff}, {0x24, 0xff},
                                                   {0x25, 0xff}, {0x26, 0xff}, {0x34, 0},    {0x0c, 0xff},
                                                   {0x0d, 0xff}, {0x0e, 0xff}, {0x82, 0xff}};
constexpr cPlIntelNpcThink::KindRow kSoldiersAgain[] = {{0x0c, 0xff}};

// Search flags the reference reads.
constexpr u32 kNearest = 0x2, kRange = 0x10, kYaw = 0x20, kMark = 0x10000, kMarked = 0x20000,
              kNotOne = 0x4000, kTargetable = 0x100000;

struct Reference {
  std::vector<Foe> mFoes;
  std::vector<cPlIntelNpcThink::KindRow> mDefaultKinds;
  u32 mItemIds[cItemManager::kItemNum] = {};
  s32 mItemNums[cItemManager::kItemNum] = {};
  bool mItemAlive[cItemManager::kItemNum] = {};
  // The scene as the think sees it.
  ZeVector3 mOwnerPos, mOwnerRef, mLeaderPos, mLeaderRef;
  f32 mOwnerYaw = 0, mLeaderYaw = 0;
  f32 mFactor = 1;
  s32 mSlot = 1;
  // The think's memory the frame reads and writes.
  s32 mOld = -1, mOldLock = 0, mOldMode = 0, mOldParam = 0, mOldReason = 0;
  s32 mTargetNear = -1, mCand = -1, mCand2 = -1;
  bool mbCand2Reachable = false;
  s32 mNearCount = 0;
  s32 mTarget = -1, mLock = 0, mMode = 0, mParam = 0, mReason = 0;

  static bool listed(const Foe& f, const cPlIntelNpcThink::KindRow* rows, s32 n) {
    for (s32 k = 0; k < n; ++k)
      if (rows[k].mKind == f.mKind && (rows[k].mVariant == 0xff || rows[k].mVariant == f.mVariant)) return true;
    return false;
  }
  static f32 distXZ(const ZeVector3& a, const ZeVector3& b) {
    const f32 dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
  }
  s32 search(u32 flags, const ZeVector3& origin, f32 radius, f32 height, f32 yaw, f32 range, s32 exclude,
             const cPlIntelNpcThink::KindRow* rows, s32 n, s32* outCount = nullptr) {
    if (!rows) rows = mDefaultKinds.data(), n = s32(mDefaultKinds.size());
    radius *= mFactor;
    s32 best = -1, count = 0;
    f32 bestDist = 0;
    s32 stored[kEnemies];
    s32 storedNum = 0;
    for (s32 i = 0; i < s32(mFoes.size()); ++i) {
      const Foe& f = mFoes[size_t(i)];
      if (!listed(f, rows, n) || i == exclude) continue;
      const f32 d = distXZ(origin, f.mPos);
      if ((flags & kRange) && !(radius > 0 && d <= radius && std::fabs(f.mPos.y - origin.y) <= height)) continue;
      if (flags & kYaw) {
        const f32 diff = std::remainder(std::atan2(f.mPos.x - origin.x, f.mPos.z - origin.z) - yaw, 2.0f * kPi);
        if (std::fabs(diff) > range) continue;
      }
      if ((flags & kTargetable) && !(f.mLife > 0 && f.mbVisible)) continue;
      if ((flags & kMarked) && f.mMark[mSlot] != 1) continue;
      if ((flags & kNotOne) && f.mButton[mSlot] == 1) continue;
      stored[storedNum++] = i;
      ++count;
      if (best < 0 || d < bestDist) best = i, bestDist = d;
    }
    if (flags & kMark)
      for (s32 k = 0; k < storedNum; ++k) mFoes[size_t(stored[k])].mMark[mSlot] = 1;
    if (outCount) *outCount = count;
    return (flags & kNearest) ? best : -1;
  }
  bool hasWeapon() const {
    constexpr u32 kGuns[] = {297, 287, 286, 273, 272, 258};
    for (s32 n = 0; n < cItemManager::kItemNum; ++n)
      if (mItemAlive[n] && mItemNums[n] > 0)
        for (u32 id : kGuns)
          if (mItemIds[n] == id) return true;
    return false;
  }
  void set(s32 unit, s32 lock, s32 mode, s32 param, s32 reason) {
    mTarget = unit, mLock = unit >= 0 ? lock : 0, mMode = mode, mParam = param, mReason = reason;
  }
  void frame() {
    constexpr u32 s = 0x100;
    const f32 view = 100.0f * kPi / 180.0f;
    search(s | 0x110070, mOwnerRef, 3000, 1000, mOwnerYaw, view, -1, nullptr, 0);
    search(s | 0x110050, mOwnerRef, 200, 1000, mOwnerYaw, view, -1, nullptr, 0);
    s32 old = mOld;
    mTarget = -1, mLock = mMode = mParam = mReason = 0;
    // The second candidate and its reach.
    mCand2 = search(0x100052, mOwnerRef, 2200, 200, 0, 0, -1, kSoldiers, 11);
    if (mCand2 < 0) mCand2 = search(0x100052, mOwnerRef, 2200, 200, 0, 0, -1, kSoldiersAgain, 1);
    if (mCand2 < 0) mCand2 = mTargetNear;
    if (mCand2 >= 0 && mFoes[size_t(mCand2)].mbHasRow) {
      const Foe& c = mFoes[size_t(mCand2)];
      const f32 dx = c.mPos.x - mOwnerPos.x, dz = c.mPos.z - mOwnerPos.z, dy = std::fabs(c.mPos.y - mOwnerPos.y);
      const f32 d2 = dx * dx + dz * dz;
      mbCand2Reachable = mbCand2Reachable ? d2 <= c.mReachStay * c.mReachStay && dy <= 200
                                          : d2 <= c.mReachEnter * c.mReachEnter && dy <= 180;
    }
    // Round the owner's joint 0 (its position: no skeleton).
    search(0x100052, mOwnerPos, 300, 200, 0, 0, -1, nullptr, 0, &mNearCount);
    mTargetNear = search(0x100052, mLeaderRef, 3000, 200, 0, 0, -1, kBossA, 2);
    const KindList lists[] = {{kBossB, 1}, {kBossC, 3}, {kBossD, 12}};
    for (const KindList& l : lists)
      if (mTargetNear < 0) mTargetNear = search(0x100042, mLeaderRef, 3000, 200, 0, 0, -1, l.mpRows, l.mNum);
    if (mTargetNear >= 0) set(mTargetNear, 1, 1, 0, 8);
    if (mTarget < 0 && hasWeapon()) {
      mCand = search(s | 0x100052, mLeaderRef, 1100, 1000, 0, 0, -1, kSoldiers, 11);
      if (mCand < 0) mCand = search(s | 0x100052, mLeaderRef, 1100, 1000, 0, 0, -1, kSoldiersAgain, 1);
    }
    if (mTarget >= 0) return;
    // Front and back round the leader.
    const u32 around = s | 0x120072 | kNotOne;
    const s32 front = search(around, mLeaderRef, 3000, 1000, mLeaderYaw, 1.7453293f, -1, nullptr, 0);
    const s32 back =
        search(around, mLeaderRef, 3000, 1000, std::remainder(mLeaderYaw + kPi, 2.0f * kPi), 1.5707964f, -1,
               nullptr, 0);
    s32 cand = -1, reason = 0, mode = 0;
    auto nearer = [](const ZeVector3& p, const ZeVector3& a, const ZeVector3& b, f32 margin) {
      const f32 dA = distXZ(p, a), dB = distXZ(p, b);
      return dA <= dB && !(std::fabs(dA - dB) < margin);
    };
    if (front >= 0 && back >= 0)
      cand = nearer(mLeaderPos, mFoes[size_t(front)].mPos, mFoes[size_t(back)].mPos, 300) ? front : back;
    else
      cand = front >= 0 ? front : back;
    if (cand >= 0) {
      reason = cand == front ? 2 : 3;
      mode = 2;
      if (mOldMode == 1) old = -1;
    }
    s32 chosen = -1, lock = 0, param = 0;
    if (cand >= 0 && old >= 0) {
      if (nearer(mOwnerPos, mFoes[size_t(cand)].mPos, mFoes[size_t(old)].mPos, 30))
        chosen = cand, lock = 1, param = reason;
      else
        chosen = old, lock = mOldLock, param = mOldParam;
    } else if (cand >= 0) {
      chosen = cand, lock = 1, param = reason;
    } else if (old >= 0) {
      chosen = old, lock = mOldLock, param = mOldParam;
    }
    if (chosen >= 0) set(chosen, lock, mode, param, 6);
  }
};

struct SearchScene {
  std::vector<uEm10*> mUnits;  // in the enemy manager's order
  Reference mRef;
  s32 mOldIndex = -1;

  // The leader at the scene's centre facing +z, the owner beside it.
  static void placePlayers() {
    Engine& e = *gEngine;
    partnerstagescene::placePawn(e.mpLeader, kSearchOrigin, 0.0f);
    partnerstagescene::placePawn(e.mpOwner, kSearchOrigin + ZeVector3(150, 0, -100), 0.3f);
    e.mpThink->mOwnerRefPos = e.mpOwner->mPos + ZeVector3(0, 100, 0);
    e.mpThink->mLeaderRefPos = e.mpLeader->mPos + ZeVector3(0, 100, 0);
  }
  SearchScene() {
    Engine& e = *gEngine;
    placePlayers();
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<f32> reach(300.0f, 3500.0f), turn(-kPi, kPi), lift(0.0f, 300.0f);
    for (u32 i = 0; i < kEnemies; ++i) {
      const f32 r = reach(random);
      const f32 a = turn(random);
      const f32 y = lift(random);
      const f32 yaw = turn(random);
      const ZeVector3 pos = kSearchOrigin + ZeVector3(std::sin(a) * r, y, std::cos(a) * r);
      // Every fourth a soldier (kind 0x23), the rest of the enemy-10 line.
      uEm10* unit = i % 4 == 0 ? partnerstagescene::placeEnemy<uEm23>(0, s32(i), pos, yaw)
                               : partnerstagescene::placeEnemy<uEm10>(0, s32(i), pos, yaw);
      if (!unit) return;
      if (i % 9 == 4) unit->mLife = 0;                  // dead
      if (i % 11 == 7) unit->mPerPlayerByte[1] = 1;    // offers the partner a button
      mUnits.push_back(unit);
    }
    // The reference's records, in the manager's order.
    sEnemy* enemies = sEnemy::get();
    for (s32 n = 0; n < enemies->getWorkNum(); ++n) {
      uNoxModel* unit = enemies->getWork(n);
      if (!unit) continue;
      auto* pawn = static_cast<uPawn*>(unit);
      Foe f;
      const u32 word = unit->getKindWord();
      f.mKind = (word >> 8) & 0xffff, f.mVariant = word & 0xff;
      f.mPos = pawn->mPos;
      f.mLife = pawn->mLife;
      f.mbVisible = pawn->isVisible();
      if (const auto* enemy = unit->castTo<uEnemy>())
        for (s32 k = 0; k < 4; ++k) f.mButton[k] = enemy->getPerPlayerByte(k);
      if (const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo(f.mKind, f.mVariant)) {
        f.mbHasRow = true;
        f.mReachStay = row->mDistAwayEdCov, f.mReachEnter = row->mDistAwayStCov;
      }
      mRef.mFoes.push_back(f);
    }
    for (s32 k = 0; k < sEnemy::kDefaultKindNum; ++k)
      mRef.mDefaultKinds.push_back({sEnemy::kDefaultKinds[k].mId, sEnemy::kDefaultKinds[k].mVariant});
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) {
      const cItem* item = e.mpOwner->mItemManager.getEntry(n);
      mRef.mItemIds[n] = item->Id, mRef.mItemNums[n] = item->Num, mRef.mItemAlive[n] = item->Alive;
    }
    mRef.mOwnerPos = e.mpOwner->mPos, mRef.mOwnerRef = e.mpThink->mOwnerRefPos;
    mRef.mLeaderPos = e.mpLeader->mPos, mRef.mLeaderRef = e.mpThink->mLeaderRefPos;
    mRef.mOwnerYaw = e.mpOwner->getAngleY(), mRef.mLeaderYaw = e.mpLeader->getAngleY();
    mRef.mFactor = e.mpThink->rangeFactor();
  }
  bool ready() const { return mUnits.size() == kEnemies; }
  s32 indexOf(const cUnit* unit) const {
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (sEnemy::get()->getWork(n) == unit) return n;
    return -1;
  }
  // The frame's start: a slow-cycle frame with last frame's target.
  void prepareOurs(uPawn* old) {
    cPlIntelNpcThink& t = *gEngine->mpThink;
    t.mCycleTimerSlow = 0, t.mCycleSlow = 0, t.mCycleTimerScan = 0.1f, t.mCycleScan = 0;
    t.mpTargetOld = old;
    t.mTargetLock = 1, t.mTargetMode = 2, t.mTargetParam = 2, t.mTargetReason = 6;
    t.mbTargetReachable = 0;
  }
  void prepareReference(s32 old) {
    mRef.mOld = old;
    mRef.mOldLock = 1, mRef.mOldMode = 2, mRef.mOldParam = 2, mRef.mOldReason = 6;
  }
  uPawn* oldUnit() const { return mOldIndex >= 0 ? static_cast<uPawn*>(sEnemy::get()->getWork(mOldIndex)) : nullptr; }
  void ours() {
    prepareOurs(oldUnit());
    gEngine->mpThink->chooseTarget();
  }
  void reference() {
    prepareReference(mOldIndex);
    mRef.frame();
  }
  // Both from no target, then both with the first frame's target as the
  // old one: the same targets, values and spotting marks.
  bool same() {
    cPlIntelNpcThink& t = *gEngine->mpThink;
    for (s32 round = 0; round < 3; ++round) {
      ours();
      reference();
      const s32 mine = indexOf(t.mpTarget.get());
      if (mine != mRef.mTarget || t.mTargetLock != mRef.mLock || t.mTargetMode != mRef.mMode ||
          t.mTargetParam != mRef.mParam || t.mTargetReason != mRef.mReason) {
        std::fprintf(stderr, "round %d: target %d (%d %d %d %d) against the reference's %d (%d %d %d %d)\n", round,
                     mine, t.mTargetLock, t.mTargetMode, t.mTargetParam, t.mTargetReason, mRef.mTarget, mRef.mLock,
                     mRef.mMode, mRef.mParam, mRef.mReason);
        return false;
      }
      if (t.mNearSearchResult != mRef.mNearCount || indexOf(t.mpTargetCand2.get()) != mRef.mCand2 ||
          indexOf(t.mpTargetCand.get()) != mRef.mCand) {
        std::fprintf(stderr, "round %d: the candidate searches differ\n", round);
        return false;
      }
      for (s32 n = 0; n < s32(mRef.mFoes.size()); ++n)
        if (static_cast<uPawn*>(sEnemy::get()->getWork(n))->mPlayerMark[1] != mRef.mFoes[size_t(n)].mMark[1]) {
          std::fprintf(stderr, "round %d: enemy %d's spotting mark differs\n", round, n);
          return false;
        }
      // The next round keeps a far enemy as the old target: the switch
      // margin decides.
      mOldIndex = round == 0 ? mine : s32(kEnemies) - 3;
    }
    return mRef.mTarget >= 0;
  }
};
SearchScene* gSearch = nullptr;

void BM_PartnerSearchFrame(benchmark::State& state) {
  for (auto _ : state) {
    gSearch->ours();
    benchmark::DoNotOptimize(gEngine->mpThink->mTargetMode);
  }
}
BENCHMARK(BM_PartnerSearchFrame)->Repetitions(3);

void BM_VectorSearchFrame(benchmark::State& state) {
  for (auto _ : state) {
    gSearch->reference();
    benchmark::DoNotOptimize(gSearch->mRef.mTarget);
  }
}
BENCHMARK(BM_VectorSearchFrame)->Repetitions(3);

void BM_PartnerSearchFrameAllocations(benchmark::State& state) {
  runFramesCountingAllocations(state, [] { gSearch->ours(); }, "allocs_per_frame");
}
BENCHMARK(BM_PartnerSearchFrameAllocations)->Iterations(600)->Repetitions(3);

// ======================================================================
// The aim search

constexpr u32 kPoses = 64;
// The figure's joints by number (0 the root at the feet) and their places
// in the enemy's own frame, facing +z.
constexpr s32 kJointNos[] = {0, 1, 4, 8, 13, 18, 22};
constexpr u32 kJointNum = sizeof(kJointNos) / sizeof(kJointNos[0]);
const ZeVector3 kJointAt[kJointNum] = {{0, 0, 0},       {0, 95, 0},    {0, 165, 5},  {0, 130, 0},
                                       {-35, 100, 15}, {35, 100, 15}, {-12, 8, 0}};
constexpr s32 kTryJoints[6] = {4, 1, 8, 13, 18, 22};

struct AimPose {
  ZeVector3 mEnemy{0, 0, 0}, mEye{0, 0, 0};
  f32 mYaw = 0;
  bool mbType8 = false;
  ZeVector3 mPoint[kJointNum];  // each joint's world place
};

struct AimScene {
  uEm10* mpEnemy = nullptr;
  std::vector<AimPose> mPoses;
  // Per pose, a skeleton whose joints hold that pose's world matrices.
  std::vector<std::unique_ptr<uModel::Joint[]>> mSkeletons;
  u8 mMap[256];
  s32 mInfoJoint = 0;
  u32 mFrame = 0;

  AimScene() {
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (u32 k = 0; k < kJointNum; ++k) mMap[kJointNos[k]] = u8(k);
    mpEnemy = partnerstagescene::placeEnemy<uEm10>(1, 0, ZeVector3(-20000, 0, 0));
    if (!mpEnemy) return;
    mInfoJoint = cSub::getEnemyInfoWord(mpEnemy);
    // Half the poses round the low cover wall (x 200..700, z -700..-670,
    // 100 high): the enemy behind it, the owner on the far side, crouched
    // or standing; the rest anywhere in the yard.
    std::mt19937 random(kSeed + 1);
    std::uniform_real_distribution<f32> wallX(220.0f, 680.0f), behind(-640.0f, -450.0f), front(-1300.0f, -800.0f),
        yardX(-1800.0f, 1800.0f), yardZ(-1300.0f, 1300.0f), eye(60.0f, 160.0f), turn(-kPi, kPi);
    for (u32 p = 0; p < kPoses; ++p) {
      AimPose pose;
      const bool wall = p % 2 == 0;
      auto& enemyX = wall ? wallX : yardX;
      auto& enemyZ = wall ? behind : yardZ;
      auto& ownerX = wall ? wallX : yardX;
      auto& ownerZ = wall ? front : yardZ;
      const f32 ex = enemyX(random);
      const f32 ez = enemyZ(random);
      const f32 ox = ownerX(random);
      const f32 oz = ownerZ(random);
      const f32 oy = eye(random);
      pose.mEnemy = ZeVector3(ex, 0, ez), pose.mEye = ZeVector3(ox, oy, oz);
      pose.mYaw = turn(random);
      pose.mbType8 = p % 4 == 1;
      const f32 c = std::cos(pose.mYaw), s = std::sin(pose.mYaw);
      auto skeleton = std::make_unique<uModel::Joint[]>(kJointNum);
      for (u32 k = 0; k < kJointNum; ++k) {
        const ZeVector3& l = kJointAt[k];
        pose.mPoint[k] = pose.mEnemy + ZeVector3(l.x * c + l.z * s, l.y, -l.x * s + l.z * c);
        skeleton[k].mNo = u8(kJointNos[k]);
        skeleton[k].mWorldMat = ZeMatrix::identity();
        skeleton[k].mWorldMat.m[3] = ZeVector4{pose.mPoint[k].x, pose.mPoint[k].y, pose.mPoint[k].z, 1.0f};
      }
      mPoses.push_back(pose);
      mSkeletons.push_back(std::move(skeleton));
    }
    mpEnemy->mpJointNoMap = mMap;
    mpEnemy->mJointNum = kJointNum;
  }
  ~AimScene() {
    if (mpEnemy) {
      mpEnemy->mJoint = nullptr;
      mpEnemy->mJointNum = 0;
      mpEnemy->mpJointNoMap = uModel::sNoJointMap;
    }
  }
  AimScene(const AimScene&) = delete;
  AimScene& operator=(const AimScene&) = delete;

  // Ours: the pose on the enemy and the owner's reference point, then the search.
  bool ours(u32 frame, s32* joint) {
    Engine& e = *gEngine;
    const u32 p = frame % kPoses;
    const AimPose& pose = mPoses[p];
    mpEnemy->mJoint = mSkeletons[p].get();
    mpEnemy->mPos = pose.mEnemy;
    mpEnemy->mWepType = pose.mbType8 ? 8 : 0;
    e.mpOwner->mPos = ZeVector3(pose.mEye.x, 0, pose.mEye.z);
    e.mpOwner->mFrameCount = frame;
    cPlIntelNpcThink& t = *e.mpThink;
    t.mpTarget = mpEnemy;
    t.mOwnerRefPos = pose.mEye;
    const bool found = t.findAimJoint();
    *joint = t.mAimJoint;
    return found;
  }
  // Bullet's: the same joints in the same order, a ray to each raised by 1.
  bool reference(u32 frame, s32* joint) {
    const AimPose& pose = mPoses[frame % kPoses];
    auto pointOf = [&](s32 no) {
      const u8 k = mMap[u32(no) & 0xff];
      const ZeVector3 at = k < kJointNum ? pose.mPoint[k] : pose.mEnemy;
      return ZeVector3(at.x, at.y + 1.0f, at.z);
    };
    auto free = [&](s32 no) {
      const ZeVector3 to = pointOf(no), d = to - pose.mEye;
      if (d.x * d.x + d.y * d.y + d.z * d.z < 0.01f) return true;
      return !gEngine->mBullet.rayHits(pose.mEye, to);
    };
    auto take = [&](s32 no) {
      *joint = no;
      return true;
    };
    if (pose.mbType8)
      for (s32 i : {4, 5})
        if (free(kTryJoints[i])) return take(kTryJoints[i]);
    if (const s32 first = kTryJoints[frame % 6]; free(first)) return take(first);
    for (s32 no : kTryJoints)
      if (free(no)) return take(no);
    if (free(mInfoJoint)) return take(mInfoJoint);
    *joint = 0;
    return false;
  }
  bool same() {
    u32 found = 0;
    for (u32 f = 0; f < 6 * kPoses; ++f) {
      s32 mine = -1, theirs = -2;
      const bool a = ours(f, &mine), b = reference(f, &theirs);
      if (a != b || mine != theirs) {
        std::fprintf(stderr, "aim frame %u: joint %d (%d) against Bullet's %d (%d)\n", f, mine, a, theirs, b);
        return false;
      }
      found += a ? 1 : 0;
    }
    std::printf("aim search: %u of %u frames find a free joint\n", found, 6 * kPoses);
    return true;
  }
};
AimScene* gAim = nullptr;

void BM_PartnerAimSearch(benchmark::State& state) {
  s32 joint = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gAim->ours(gAim->mFrame++, &joint));
    benchmark::DoNotOptimize(joint);
  }
}
BENCHMARK(BM_PartnerAimSearch)->Repetitions(3);

void BM_BulletAimSearch(benchmark::State& state) {
  s32 joint = 0;
  u32 frame = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gAim->reference(frame++, &joint));
    benchmark::DoNotOptimize(joint);
  }
}
BENCHMARK(BM_BulletAimSearch)->Repetitions(3);

void BM_PartnerAimSearchAllocations(benchmark::State& state) {
  s32 joint = 0;
  runFramesCountingAllocations(state, [&] { gAim->ours(gAim->mFrame++, &joint); }, "allocs_per_frame");
}
BENCHMARK(BM_PartnerAimSearchAllocations)->Iterations(600)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  static BenchBulletStage bullet;
  gEngine = std::make_unique<Engine>(bullet);
  if (!gEngine->mbReady) {
    std::fprintf(stderr, "the partner and the demo stage's collision could not be made\n");
    return 2;
  }
  if (gEngine->mpThink->chooseWeaponSlot(6) == s32(cPlIntelNpcThink::kNoSlot)) {
    std::fprintf(stderr, "the partner's gun is not usable\n");
    return 2;
  }
  auto search = std::make_unique<SearchScene>();
  auto aim = std::make_unique<AimScene>();
  gSearch = search.get();
  gAim = aim.get();
  if (!search->ready() || !aim->mpEnemy) {
    std::fprintf(stderr, "the enemies could not be placed\n");
    return 2;
  }
  // The aim frames move the owner: the search scene's places come back after.
  if (!aim->same()) {
    std::fprintf(stderr, "the aim search and Bullet's rays disagree\n");
    return 2;
  }
  SearchScene::placePlayers();
  if (!search->same()) {
    std::fprintf(stderr, "the target choice and the vector loop disagree\n");
    return 2;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_PartnerSearchFrame/repeats:3", "BM_VectorSearchFrame/repeats:3", 0.5,
        "target choice search frame over 64 enemies vs the same filters over a std::vector"},
       {"BM_PartnerAimSearch/repeats:3", "BM_BulletAimSearch/repeats:3", 0.8,
        "enemy-10 aim search on the courtyard vs the same segments through Bullet rayTest"}},
      {{"BM_PartnerSearchFrameAllocations/iterations:600/repeats:3", "allocs_per_frame", 0,
        "target choice search frame: heap allocations per frame"},
       {"BM_PartnerAimSearchAllocations/iterations:600/repeats:3", "allocs_per_frame", 0,
        "aim search: heap allocations per frame, 600 frames"}});
  gAim = nullptr;
  gSearch = nullptr;
  aim.reset();
  search.reset();
  gEngine.reset();
  return result;
}
