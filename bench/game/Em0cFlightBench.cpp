// The 0c parasite's flight frame: 64 flying 0c, each with its four
// tentacles, steered to a point (half of them to a point under the floor),
// flown one frame step through the flight model, probed for the ground with
// the centre line and the three side lines, and their tentacles' switch
// timers run. Beside it, a hand-written loop over plain records doing the same
// arithmetic and the same four stage segments (the goal's reference: at least
// 0.8x). Both sides first run every enemy and must end on the same place,
// velocity, landing and tentacle timers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

constexpr u32 kEnemyNum = 64;
constexpr u32 kTentacles = uEm0c::kTentacleNum;
constexpr f32 kSpeed = 12.0f;
constexpr f32 kFloorHalf = 2000.0f;
constexpr u32 kStageType = 3, kFloorAttr = 0x4100;
constexpr u32 kProbeKind = 2, kCentreMask = 0x4000, kSideMask = 0x3fffef00;
constexpr f32 kTimerStart = 100.0f;  // no tentacle switches its motion inside a run
const ZeVector3 kProbeSide[3] = {{18.0f, 0, 2.0f}, {-18.0f, 0, 2.0f}, {0, 0, -20.0f}};

// One enemy's flight state, the start of every frame on both sides.
struct Start {
  ZeVector3 mPos, mVelocity, mDestPos;
};

// What a frame leaves, on either side.
struct Out {
  ZeVector3 mPos, mVelocity;
  bool mLanded;
  f32 mTimer[kTentacles];
};

u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

std::vector<Start> makeStarts() {
  std::vector<Start> starts(kEnemyNum);
  u32 seed = 0x0c5eedu;
  for (u32 i = 0; i < kEnemyNum; ++i) {
    const u32 px = nextRandom(seed) % 3000, pz = nextRandom(seed) % 3000;
    const u32 height = nextRandom(seed) % 8;
    const u32 vx = nextRandom(seed) % 21, vz = nextRandom(seed) % 21;
    const u32 dx = nextRandom(seed) % 400, dz = nextRandom(seed) % 400;
    Start& s = starts[i];
    s.mPos = {f32(px) - 1500.0f, 1.0f + f32(height), f32(pz) - 1500.0f};
    s.mVelocity = {f32(vx) - 10.0f, -2.0f, f32(vz) - 10.0f};
    // Odd enemies dive under the floor (and land), even ones climb.
    const f32 dy = (i & 1) ? -200.0f : 300.0f;
    s.mDestPos = {s.mPos.x + f32(dx) - 200.0f, dy, s.mPos.z + f32(dz) - 200.0f};
  }
  return starts;
}

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  std::unique_ptr<rCollision> mFloor;
  std::vector<uEm0c*> mEnemies;

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mTimeSpeed = 1.0f;
    SbcBuilder::Mesh mesh = SbcTestMeshes::floor(kFloorHalf, 0.0f);
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kFloorAttr;
    mFloor = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *mFloor);
    sNoxCollision::get()->registerSbc(mFloor.get(), kStageType, true, 0);
    for (u32 i = 0; i < kEnemyNum; ++i) {
      auto* e = static_cast<uEm0c*>(sEnemy::get()->create(&uEm0c::DTI, sEnemy::kMoveLine, true, 1));
      if (!e) return;
      e->buildActionTable(e->getActionTable(), e->getActionCount());
      for (u32 t = 0; t < kTentacles; ++t) e->mpTentacle[t] = uEm0c::createTentacle(e, s32(t));
      e->setState(cUnit::kStateActive);
      e->mStateFlag = 0x8;  // an action's state word: no hover sound check
      mEnemies.push_back(e);
    }
    sEnemy::get()->update();
  }
  bool ready() const {
    if (mEnemies.size() != kEnemyNum) return false;
    for (uEm0c* e : mEnemies)
      for (u32 t = 0; t < kTentacles; ++t)
        if (!e->getTentacle(t)) return false;
    return true;
  }

  void frame(const std::vector<Start>& starts) {
    for (u32 i = 0; i < kEnemyNum; ++i) {
      uEm0c* e = mEnemies[i];
      const Start& s = starts[i];
      e->mPos = e->mPrevPos = s.mPos;
      e->mVelocity = s.mVelocity;
      e->mDestPos = s.mDestPos;
      e->mbFly = 1;
      e->mScrAdj.mHitFlag = 0;
      for (u32 t = 0; t < kTentacles; ++t) e->getTentacle(t)->mSwitchTimer = kTimerStart;
      e->approachPoint(kSpeed);
      e->update();
      e->dropToGround(false);
      for (u32 t = 0; t < kTentacles; ++t) e->getTentacle(t)->move();
    }
  }
  Out out(u32 i, const Start& s) const {
    const uEm0c* e = mEnemies[i];
    Out o{e->mPos, e->mVelocity, e->mPos.y != s.mPos.y && e->mPos.y == 0.0f, {}};
    for (u32 t = 0; t < kTentacles; ++t) o.mTimer[t] = e->getTentacle(t)->mSwitchTimer;
    return o;
  }
};

// The reference: the same steps over plain records and the stage's segments.
struct Record {
  ZeVector3 mPos, mPrevPos, mVelocity, mDestPos;
  f32 mTimer[kTentacles];
};

// The frame step and its seconds are the enemies' own, read once.
void handFrame(const std::vector<Start>& starts, std::vector<Record>& records, f32 step, f32 dt) {
  sNoxCollision* stage = sNoxCollision::get();
  for (u32 i = 0; i < kEnemyNum; ++i) {
    Record& r = records[i];
    const Start& s = starts[i];
    r.mPos = r.mPrevPos = s.mPos;
    r.mVelocity = s.mVelocity;
    r.mDestPos = s.mDestPos;
    for (f32& timer : r.mTimer) timer = kTimerStart;
    // Steering to the point.
    const ZeVector3 to = r.mDestPos - r.mPos;
    const f32 d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    const f32 most = step * kSpeed;
    const f32 speed = d < most ? d : most;
    const ZeVector3 dir = to * (1.0f / d);
    // The flight model.
    const ZeVector3 current = r.mVelocity * step;
    const ZeVector3 moved = current + (dir * speed - current) * uEm0c::kFlyBlend;
    r.mPos = r.mPos + moved;
    r.mVelocity = moved * (1.0f / step);
    // The ground probe.
    ZeVector3 centre, hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    if (stage->checkLine(ZeSegment(r.mPrevPos, ZeVector3(r.mPrevPos.x, r.mPos.y, r.mPrevPos.z)), &centre, &plane,
                         &polygon, kProbeKind, kCentreMask, 0)) {
      u32 hits = 0;
      for (const ZeVector3& p : kProbeSide) {
        const ZeVector3 from(r.mPos.x + p.x, r.mPrevPos.y + p.y, r.mPos.z + p.z);
        const ZeVector3 end(r.mPos.x + p.x, r.mPos.y + p.y, r.mPos.z + p.z);
        if (stage->checkLine(ZeSegment(from, end), &hit, &plane, &polygon, kProbeKind, kSideMask, 0)) ++hits;
      }
      if (hits >= 2) r.mPos = centre;
    }
    for (f32& timer : r.mTimer) timer -= dt;
  }
}

std::vector<Start> gStarts;
std::unique_ptr<Engine> gEngine;
std::vector<Record> gRecords(kEnemyNum);
f32 gStep = 0, gDt = 0;

bool same(const ZeVector3& a, const ZeVector3& b) {
  return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

// Both sides end every enemy alike, and some land (the probe's lines ran).
bool sidesAgree() {
  gEngine->frame(gStarts);
  handFrame(gStarts, gRecords, gStep, gDt);
  u32 landed = 0;
  for (u32 i = 0; i < kEnemyNum; ++i) {
    const Out o = gEngine->out(i, gStarts[i]);
    const Record& r = gRecords[i];
    if (!same(o.mPos, r.mPos) || !same(o.mVelocity, r.mVelocity)) {
      std::fprintf(stderr, "enemy %u: (%g %g %g) vs (%g %g %g)\n", i, o.mPos.x, o.mPos.y, o.mPos.z, r.mPos.x,
                   r.mPos.y, r.mPos.z);
      return false;
    }
    for (u32 t = 0; t < kTentacles; ++t)
      if (std::fabs(o.mTimer[t] - r.mTimer[t]) > 1e-5f) return false;
    if (o.mLanded) ++landed;
  }
  if (landed == 0 || landed == kEnemyNum) {
    std::fprintf(stderr, "%u of %u enemies landed\n", landed, kEnemyNum);
    return false;
  }
  return true;
}

void BM_Em0cFlightFrame(benchmark::State& state) {
  for (auto _ : state) {
    gEngine->frame(gStarts);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Em0cFlightFrame)->Unit(benchmark::kMicrosecond);

void BM_Em0cFlightHand(benchmark::State& state) {
  for (auto _ : state) {
    handFrame(gStarts, gRecords, gStep, gDt);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Em0cFlightHand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gStarts = makeStarts();
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the enemies or their tentacles could not be made\n");
    return 1;
  }
  gStep = gEngine->mEnemies[0]->frameStep();
  gDt = gEngine->mEnemies[0]->getDtSec();
  if (gStep <= 0.0f) {
    std::fprintf(stderr, "the enemies have no frame step\n");
    return 1;
  }
  if (!sidesAgree()) {
    std::fprintf(stderr, "the flight frame and the hand-written loop disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_Em0cFlightFrame", "BM_Em0cFlightHand", 0.8,
        "64 flying 0c with tentacles, one frame vs a hand-written loop over the same records and stage segments"}},
      {});
  gEngine.reset();
  return result;
}
