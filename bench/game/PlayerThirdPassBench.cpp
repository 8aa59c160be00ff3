// The player's third-pass movement (push-out against units, the stage
// push-out with the player's probe lift and step-down, the physics character
// proxy step, the model shift) beside the same calls made directly on a twin
// player standing on the same floor. Both twins walk the same path and must
// end every frame on the same place (checked before timing); the player's
// own pass must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/collision/SbcTestMeshes.h"

namespace playerbench {
class uBenchPlayer : public uPlayer {
  ZE_DTI_DECLARE(uBenchPlayer)
};
}  // namespace playerbench
ZE_DTI_DEFINE(playerbench::uBenchPlayer, uPlayer, 0, 0x0100fe80)

namespace {

using playerbench::uBenchPlayer;

constexpr f32 kFloorHalf = 2000.0f;
constexpr u32 kStageType = 3, kTriangleAttr = 0x100, kStageFilter = 0x3fffff00;
constexpr f32 kRadius = 40.0f, kHeight = 100.0f;
constexpr u32 kProxyLayer = 3;
constexpr f32 kProxyValue = 150.0f;
constexpr f32 kFrameSec = 1.0f / 30.0f;
// The walk: a slow circle, so the sweep and the probe both work every frame.
constexpr f32 kWalkRadius = 300.0f, kWalkStep = 0.02f;
constexpr u32 kCheckFrames = 64;
constexpr f32 kTolerance = 1e-4f;
// The player's probe distances, written out again for the direct twin.
constexpr f32 kProbeLift = 10.0f, kProbeTop = 30.0f, kStepDown = -15.0f, kSweepDrop = -15.0f;

// Every model unit asks for the null-white texture as it is made: the root
// must be set before the two players are.
struct RootSet {
  explicit RootSet(const gametest::ModelRoot& root) { sResource::get()->setRootDirectory(root.string().c_str()); }
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  RootSet mRootSet{mRoot};
  std::unique_ptr<rCollision> mFloor;
  uBenchPlayer mOurs, mDirect;
  cHavok mOursProxy, mDirectProxy;
  f32 mAngle[2] = {};

  World() {
    sFps::get()->mDeltaSec = kFrameSec;
    addFloor();
    setUp(mOurs, mOursProxy);
    setUp(mDirect, mDirectProxy);
  }
  void addFloor() {
    SbcBuilder::Mesh mesh = SbcTestMeshes::floor(kFloorHalf, 0.0f);
    for (SbcBuilder::Part& part : mesh.mParts)
      for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kTriangleAttr;
    mFloor = std::make_unique<rCollision>();
    SbcBuilder::buildInto(mesh, *mFloor);
    sNoxCollision::get()->registerSbc(mFloor.get(), kStageType, true, 0);
  }
  static void setUp(uBenchPlayer& p, cHavok& proxy) {
    p.mPos = ZeVector3(kWalkRadius, 0, 0);
    p.mScrAdj.setup(kRadius, kHeight, {}, kStageFilter);
    p.mScrAdj.setMove(p.mPos, true);
    p.mHistory[1].mPos = p.mPos;
    proxy.createCharacterProxy(ZeCapsule({0, kRadius, 0}, {0, kHeight + kRadius, 0}, kRadius), p.mPos, kProxyLayer,
                               kProxyValue);
    p.mpHavokProxy = &proxy;
  }
  // The motion of a frame: a step along the circle, the same for both twins.
  void walk(uBenchPlayer& p, f32& angle) {
    angle += kWalkStep;
    p.mHistory[1].mPos = p.mPos;
    p.mPos = ZeVector3(kWalkRadius * std::cos(angle), p.mPos.y, kWalkRadius * std::sin(angle));
  }
  void oursFrame() {
    walk(mOurs, mAngle[0]);
    mOurs.applyMove();
  }
  // The same calls the player's move makes, made directly.
  void directFrame() {
    uBenchPlayer& p = mDirect;
    walk(p, mAngle[1]);
    const ZeVector3 start = p.mPos;
    ZeVector3 pos = start;
    p.mObjAdj.applyAdjust(pos, p.mHistory[1].mPos, true, true);
    pos.y -= kProbeLift;
    p.mScrAdj.adjust(pos, p.mQuat, ZeMatrix(), kProbeTop, kStepDown, kSweepDrop);
    p.setPosChecked(pos);
    p.mpHavokProxy->moveCharacterProxy(p.mTimeScale * kFrameSec, pos);
    p.mMoveDelta = pos - start;
    p.shiftModel(p.mMoveDelta);
  }
};

World& world() {
  static World w;
  return w;
}

bool samePlaces(World& w) {
  for (u32 frame = 0; frame < kCheckFrames; ++frame) {
    w.oursFrame();
    w.directFrame();
    const ZeVector3 d = w.mOurs.mPos - w.mDirect.mPos;
    if (std::fabs(d.x) > kTolerance || std::fabs(d.y) > kTolerance || std::fabs(d.z) > kTolerance) {
      std::fprintf(stderr, "frame %u: the player's pass differs from the direct calls by (%g, %g, %g)\n", frame, d.x,
                   d.y, d.z);
      return false;
    }
  }
  return true;
}

void BM_PlayerThirdPass(benchmark::State& state) {
  World& w = world();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    w.oursFrame();
    benchmark::DoNotOptimize(w.mOurs.mPos);
  }
  state.counters["allocs/frame"] = double(benchHeapAllocations() - before) / double(state.iterations());
}
BENCHMARK(BM_PlayerThirdPass)->Repetitions(5);

void BM_DirectThirdPass(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.directFrame();
    benchmark::DoNotOptimize(w.mDirect.mPos);
  }
}
BENCHMARK(BM_DirectThirdPass)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!samePlaces(world())) return 1;
  return runBenchmarksWithRatios(
      {
          {"BM_PlayerThirdPass", "BM_DirectThirdPass", 0.9,
           "the player's third-pass move vs the same push-out, stage push-out, proxy and shift calls made directly"},
      },
      {
          {"BM_PlayerThirdPass", "allocs/frame", 0, "the player's third-pass move allocates nothing"},
      });
}
