// The common humanoid enemy's knock-downs: 64 enemies, each against one of
// four players (slots 0-3), cycling a seeded mix of fly-offs (115), rises
// face up and face down (106, 107: their starts open a prompt for each of the
// four players) and deaths (139, 141, 142) for 600 frames through the action
// step, the after-action and frame-begin passes and the physics system's
// query pass, over a scripted motion state (frame, end flag, ground contact).
// Goal: no heap allocation a frame after warm-up.
//
// And the sphere queries the fly-offs queue while airborne (1 m about joint
// 0, pushing loose bodies near the hips): the centres one 600-frame run
// queued are replayed through the physics system's queue and pass, beside
// btCollisionWorld::contactTest of a 1-m sphere over a Bullet world holding
// the same 2,601 boxes (both worlds run 300 broadphase passes first, so each
// tree is balanced as a running game's is). Before timing, every centre must
// find the same boxes on both sides. Goal: at least 0.8x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/enemy/em10/cEm10ActDead.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/em10/cEm10ActRise.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "platform/physics/Physics.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace em10knockbench {
class uBenchEm10 : public uEm10 {
  ZE_DTI_DECLARE(uBenchEm10)
};
}  // namespace em10knockbench
ZE_DTI_DEFINE(em10knockbench::uBenchEm10, uEm10, 0, 0x0300fe91)

namespace {

using em10knockbench::uBenchEm10;

constexpr u32 kEnemyNum = 64, kPlayerNum = 4;
constexpr u32 kFrames = 600;
constexpr f32 kDelta = 1.0f / 30.0f;
// A fly-off is airborne for its first frames, then on the floor.
constexpr u32 kAirFrames = 20;
constexpr u32 kContactFloor = 0x2;
// An action still running after this many frames is ended by the script and
// counted as stuck (none should be).
constexpr u32 kStuckFrames = 900;
constexpr f32 kSphereRadius = 100.0f;  // cm, the fly-off's strike sphere

enum Kind : u32 { kFlyoff, kRiseUp, kRiseDown, kDeadNormal, kDeadFaceUp, kDeadFaceDown, kKindNum };
// The seeded mix draws from this table: fly-offs twice as often.
constexpr Kind kMix[] = {kFlyoff, kFlyoff,     kRiseUp,     kRiseDown,
                         kFlyoff, kDeadNormal, kDeadFaceUp, kDeadFaceDown};
constexpr u32 kMixNum = sizeof(kMix) / sizeof(kMix[0]);

// Loose boxes on a lattice under the enemies' flights (metres).
constexpr s32 kBoxSide = 51;
constexpr u32 kBoxNum = u32(kBoxSide * kBoxSide);
constexpr f32 kBoxStep = 0.8f, kBoxHalf = 0.2f, kBoxY = 0.2f;
phys::Vec3 boxPos(u32 i) {
  const f32 x = -20.0f + kBoxStep * f32(i % u32(kBoxSide));
  const f32 z = -20.0f + kBoxStep * f32(i / u32(kBoxSide));
  return {x, kBoxY, z};
}

struct Script {
  f32 mFrame;
  bool mEnd;
};
Script scriptAt(u32 f) {
  const u32 m = f % 40;
  return {f32(m), m == 39};
}
u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 16;
}
ZeVector3 playerPos(u32 n) { return {f32(n) * 300.0f - 450.0f, 0.0f, 3000.0f}; }
ZeVector3 enemyPos(u32 i) { return {-1400.0f + 400.0f * f32(i % 8), 0.0f, -1400.0f + 400.0f * f32(i / 8)}; }
void place(uCoord* unit, const ZeVector3& p) {
  unit->mPos = p;
  unit->updateLocalMatrix();
  unit->updateWorldMatrix();
}

// The physics world steps only while the boxes settle in: a step lets the
// broadphase move the still boxes to its fixed tree and balance it, as a
// running game's world has it (an unbalanced tree costs every query and
// overflows the library's traversal stack, a heap block each time).
bool gStepping = false;
constexpr u32 kSettleSteps = 300;
sNoxHavok::FrameState benchFrame(void*) {
  sNoxHavok::FrameState state;
  state.mDeltaSec = kDelta;
  // Else no step: the frame's physics work is the queued passes alone.
  state.mPaused = !gStepping;
  state.mStageNo = sNoxHavok::kStageOpenBlast;
  return state;
}

// ---- Bullet's copy of the boxes.

struct RefBodies {
  btDefaultCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher{&mConfig};
  btDbvtBroadphase mBroadphase;
  btCollisionWorld mWorld{&mDispatcher, &mBroadphase, &mConfig};
  btBoxShape mBox{btVector3(kBoxHalf, kBoxHalf, kBoxHalf)};
  btSphereShape mSphere{kSphereRadius * 0.01f};
  std::vector<btCollisionObject> mObjects = std::vector<btCollisionObject>(kBoxNum);
  std::vector<u32> mFound;

  struct Touching : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* mpProbe;
    std::vector<u32>* mpFound;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      if (point.getDistance() > 0.0f) return 0;
      const btCollisionObject* other =
          a->getCollisionObject() == mpProbe ? b->getCollisionObject() : a->getCollisionObject();
      const u32 index = u32(other->getUserIndex());
      if (std::find(mpFound->begin(), mpFound->end(), index) == mpFound->end()) mpFound->push_back(index);
      return 0;
    }
  };

  RefBodies() {
    mFound.reserve(64);
    for (u32 i = 0; i < kBoxNum; ++i) {
      const phys::Vec3 at = boxPos(i);
      mObjects[i].setCollisionShape(&mBox);
      mObjects[i].setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      mObjects[i].setUserIndex(int(i));
      mWorld.addCollisionObject(&mObjects[i]);
    }
    mWorld.updateAabbs();
  }
  ~RefBodies() {
    for (btCollisionObject& o : mObjects) mWorld.removeCollisionObject(&o);
  }
  // The boxes a 1-m sphere at `at` (metres) touches, in box order.
  const std::vector<u32>& touching(const phys::Vec3& at) {
    mFound.clear();
    btCollisionObject probe;
    probe.setCollisionShape(&mSphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    Touching collect;
    collect.mpProbe = &probe;
    collect.mpFound = &mFound;
    mWorld.contactTest(&probe, collect);
    std::sort(mFound.begin(), mFound.end());
    return mFound;
  }
};

// ---- The engine side.

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  // Made before the main system and gone after it: the physics system routes
  // the library's blocks to its own bounded heap while it lives.
  RefBodies mRef;
  sNoxMain mMain;
  struct Slot {
    uBenchEm10* mpEnemy = nullptr;
    cEm10Action* mpAction[kKindNum] = {};
    u32 mKind = 0;
    u32 mFrame = 0;
    u32 mRandom = 0;
  };
  std::vector<Slot> mSlots;
  std::vector<std::unique_ptr<cAction>> mActions;
  std::vector<phys::Handle> mBoxes;
  // One queued sphere of a fly-off: its centre (metres) and its owner.
  struct Query {
    phys::Vec3 mAt;
    cUnit* mpOwner;
  };
  std::vector<Query> mQueries;
  std::vector<u32> mFrameEnds;  // mQueries' end index after each frame
  bool mbRecording = false;
  u32 mStarts[kKindNum] = {};
  u32 mPromptButtons = 0, mStuck = 0;

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDelta;
    sFps::get()->mDeltaFrame = 1.0f;
    sNoxHavok* havok = sNoxHavok::get();
    havok->setFrameSource(benchFrame, nullptr);
    phys::World* world = havok->getWorld();
    phys::Shape* box = phys::createBox({kBoxHalf, kBoxHalf, kBoxHalf}, 0.0f);
    for (u32 i = 0; i < kBoxNum; ++i) {
      phys::BodyDesc desc;
      desc.mpShape = box;
      desc.mMotion = phys::kMotionFixed;
      desc.mPosition = boxPos(i);
      mBoxes.push_back(world->addBody(desc));
    }
    phys::release(box);
    gStepping = true;
    for (u32 i = 0; i < kSettleSteps; ++i) {
      havok->move();
      mRef.mWorld.performDiscreteCollisionDetection();
    }
    gStepping = false;
    for (u32 n = 0; n < kPlayerNum; ++n) {
      uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      p->setState(cUnit::kStateActive);
      p->mLife = p->mLifeMax = 100;
      place(p, playerPos(n));
    }
    for (u32 i = 0; i < kEnemyNum; ++i) {
      auto* e = static_cast<uBenchEm10*>(sEnemy::get()->create(&uBenchEm10::DTI, sEnemy::kMoveLine, true, 1));
      if (!e) continue;
      e->setState(cUnit::kStateActive);
      e->mLife = e->mLifeMax = 100;
      place(e, enemyPos(i));
      e->mpTarget = sPlayer::get()->getPlayer(s32(i % kPlayerNum));
      Slot slot;
      slot.mpEnemy = e;
      slot.mRandom = 0x9e37u + 7919u * i;
      cEm10Action* actions[kKindNum] = {new cEm10ActDmgFlyoff,    new cEm10ActRiseFaceUp,
                                        new cEm10ActRiseFaceDown, new cEm10ActDeadNormal,
                                        new cEm10ActDeadFaceUp,   new cEm10ActDeadFaceDown};
      for (u32 k = 0; k < kKindNum; ++k) {
        mActions.emplace_back(actions[k]);
        actions[k]->setOwner(e);
        slot.mpAction[k] = actions[k];
      }
      mSlots.push_back(slot);
    }
    sEnemy::get()->update();
    for (u32 i = 0; i < mSlots.size(); ++i) begin(mSlots[i], i);
  }
  ~Engine() {
    mSlots.clear();
    mActions.clear();
    if (sNoxHavok* havok = sNoxHavok::get())
      for (phys::Handle body : mBoxes) havok->getWorld()->removeBody(body);
  }

  // The next action of the mix, on a body back at its place with the marks
  // of the last one gone (a corpse is given its life back).
  void begin(Slot& s, u32 index) {
    uBenchEm10* e = s.mpEnemy;
    s.mKind = kMix[nextRandom(s.mRandom) % kMixNum];
    s.mFrame = 0;
    place(e, enemyPos(index));
    e->mLife = e->mLifeMax;
    e->mActFlag = 0;
    e->mbLying = 0;
    e->mbActEnd = 0;
    e->mHit.mSleep = false;
    e->mObjAdj.mbSleep = false;
    e->mMotion[0].mFrame = 0;
    e->mMotion[0].mState = 0;
    // The blow comes from a direction of the unit's own, the slow or fast flight by turns.
    const f32 yaw = 2.39996323f * f32(index) + 0.5f * f32(s.mRandom & 7);
    e->mHitVec = {std::cos(yaw), 0.0f, std::sin(yaw)};
    e->mHitSector = s32(index & 1) + 1;
    e->mHitRegion = 0;
    e->mScrAdj.mHitFlag = s.mKind == kFlyoff ? 0 : kContactFloor;
    cEm10Action* a = s.mpAction[s.mKind];
    a->start();
    ++mStarts[s.mKind];
    if (s.mKind == kRiseUp || s.mKind == kRiseDown) {
      const auto* prompt = static_cast<const cEm10ActPrompt*>(a);
      for (u32 p = 0; p < u32(cEm10ActPrompt::kPromptMax); ++p)
        for (u32 n = 0; n < u32(cEm10ActPrompt::kSlotNum); ++n)
          mPromptButtons += prompt->mpButton[p][n] ? 1 : 0;
    }
  }

  void frame() {
    for (u32 i = 0; i < mSlots.size(); ++i) {
      Slot& s = mSlots[i];
      uBenchEm10* e = s.mpEnemy;
      const Script m = scriptAt(s.mFrame);
      e->mMotion[0].mFrame = m.mFrame;
      e->mMotion[0].mState = m.mEnd ? uModel::Motion::kStateReachedEnd : 0;
      e->mScrAdj.mHitFlag = s.mKind == kFlyoff && s.mFrame < kAirFrames ? 0 : kContactFloor;
      cEm10Action* a = s.mpAction[s.mKind];
      a->move();
      place(e, e->mPos);
      e->afterAction();
      e->frameBegin();
      ++s.mFrame;
      const bool stuck = s.mFrame >= kStuckFrames;
      if (e->mbActEnd || stuck) {
        mStuck += stuck ? 1 : 0;
        a->end();
        begin(s, i);
      }
    }
    sNoxHavok* havok = sNoxHavok::get();
    if (mbRecording) {
      for (u32 q = 0; q < havok->getQueryCount(); ++q) {
        const sHavok::QueryEntry* entry = havok->getQuery(q);
        cUnit* owner = entry->mOwner.get();
        mQueries.push_back({entry->mPosition, owner});
      }
      mFrameEnds.push_back(u32(mQueries.size()));
    }
    havok->move();
  }

  // The recorded spheres of one 600-frame run through the queue and its pass.
  void replayQueued() {
    sNoxHavok* havok = sNoxHavok::get();
    u32 q = 0;
    for (u32 end : mFrameEnds) {
      for (; q < end; ++q) {
        const phys::Vec3& at = mQueries[q].mAt;
        havok->checkSphereOverlap(ZeVector3(at.x * 100.0f, at.y * 100.0f, at.z * 100.0f), kSphereRadius,
                                  mQueries[q].mpOwner);
      }
      havok->move();
    }
  }
  // The same spheres with contactTest over Bullet's copy of the boxes; the
  // sum of the boxes found.
  u32 replayBullet() {
    u32 found = 0;
    for (const Query& q : mQueries) found += u32(mRef.touching(q.mAt).size());
    return found;
  }
};

std::unique_ptr<Engine> gEngine;

// Every recorded centre finds the same boxes in the physics world as in
// Bullet's copy, and the run used every kind and opened the rises' prompts.
bool sidesAgree(Engine& engine) {
  phys::World* world = sNoxHavok::get()->getWorld();
  phys::Shape* sphere = phys::createSphere(kSphereRadius * 0.01f);
  phys::BodyPairs pairs;
  std::vector<u32> ours;
  u32 found = 0, differ = 0;
  for (const Engine::Query& q : engine.mQueries) {
    world->bodiesInShape(sphere, q.mAt, {0, 0, 0, 1}, sNoxHavok::kSightFilterInfo, pairs);
    ours.clear();
    for (u32 i = 0; i < pairs.size(); ++i) {
      const auto it = std::find(engine.mBoxes.begin(), engine.mBoxes.end(), pairs[i].mBody);
      ours.push_back(it == engine.mBoxes.end() ? ~0u : u32(it - engine.mBoxes.begin()));
    }
    std::sort(ours.begin(), ours.end());
    const std::vector<u32>& ref = engine.mRef.touching(q.mAt);
    if (ours != ref) ++differ;
    found += u32(ref.size());
  }
  phys::release(sphere);
  const u32* n = engine.mStarts;
  const u32 rises = n[kRiseUp] + n[kRiseDown];
  std::printf(
      "600 frames: %u fly-offs, %u/%u rises face up/down (%u prompt buttons), %u/%u/%u deaths 139/141/142, "
      "%u stuck\n",
      n[kFlyoff], n[kRiseUp], n[kRiseDown], engine.mPromptButtons, n[kDeadNormal], n[kDeadFaceUp],
      n[kDeadFaceDown], engine.mStuck);
  std::printf("%zu queued spheres found %u boxes in Bullet's copy; %u centres differ\n",
              engine.mQueries.size(), found, differ);
  bool ok = differ == 0 && found > 0 && !engine.mQueries.empty() && engine.mStuck == 0 &&
            engine.mPromptButtons == rises * kPlayerNum;
  for (u32 k = 0; k < kKindNum; ++k) ok = ok && n[k] > 0;
  if (!ok) std::fprintf(stderr, "the knock-down run or its sphere queries disagree\n");
  return ok;
}

void BM_Em10KnockDowns(benchmark::State& state) {
  Engine& engine = *gEngine;
  u64 allocations = 0;
  for (auto _ : state) {
    const u64 before = benchHeapAllocations();
    for (u32 i = 0; i < kFrames; ++i) engine.frame();
    allocations += benchHeapAllocations() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations() * kFrames);
}
BENCHMARK(BM_Em10KnockDowns)->Unit(benchmark::kMillisecond);

void BM_FlyoffSpheresQueued(benchmark::State& state) {
  Engine& engine = *gEngine;
  for (auto _ : state) engine.replayQueued();
}
BENCHMARK(BM_FlyoffSpheresQueued)->Unit(benchmark::kMillisecond);

void BM_FlyoffSpheresBullet(benchmark::State& state) {
  Engine& engine = *gEngine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.replayBullet());
}
BENCHMARK(BM_FlyoffSpheresBullet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
  gEngine = std::make_unique<Engine>();
  // One recorded run is the warm-up: every kind starts and every list grows.
  gEngine->mbRecording = true;
  for (u32 i = 0; i < kFrames; ++i) gEngine->frame();
  gEngine->mbRecording = false;
  if (!sidesAgree(*gEngine)) return 1;
  const int result = runBenchmarksWithRatios(
      {{"BM_FlyoffSpheresQueued", "BM_FlyoffSpheresBullet", 0.8,
        "fly-offs' queued 1-m overlap spheres and their pass vs Bullet contactTest over the same boxes"}},
      {{"BM_Em10KnockDowns", "allocs_per_frame", 0,
        "heap allocations per frame, 64 enemies cycling fly-offs, rises with 4-player prompts and deaths"}});
  gEngine.reset();
  return result;
}
