// The walk's steering and strafing corrections: 1,000 players walking in the
// strafing style, each frame a new stick direction and side rate, so every
// frame leans the walk, splits the three layer weights, turns the player and
// moves it sideways and along its facing. Beside it, the same arithmetic
// written with Eigen (the yaw turned through AngleAxisf, the axes and the
// position as Vector3f). Both must end with the same lean, weights, facing and
// position.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cPlActLocomotion.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

namespace {

constexpr u32 kWalkers = 1000;
constexpr s32 kActWalk = 2;
constexpr f32 kDeltaSec = 1.0f / 60.0f;

// The frame's stick for one walker: a direction over the whole circle (so the
// fold into -90..90 is taken both ways) and a side rate in -1..1.
f32 stickAngleOf(u32 frame, u32 walker) { return f32(s32((walker * 37 + frame * 11) % 360) - 180); }
f32 sideRateOf(u32 frame, u32 walker) { return f32(s32((walker * 13 + frame * 7) % 201) - 100) * 0.01f; }

// ---- The same walk over Eigen.
struct RefWalker {
  f32 mLean = 0.0f;
  f32 mYaw = 0.0f;
  f32 mWeight[3] = {1.0f, 0.0f, 0.0f};
  Eigen::Quaternionf mQuat = Eigen::Quaternionf::Identity();
  Eigen::Vector3f mPos = Eigen::Vector3f::Zero();
};

// The compiled-in tuning of the walk (no parameter system in either world).
constexpr f32 kTurnSpeed = 150.0f * 1.2f;  // strafing style: turn speed x turn rate
constexpr f32 kSpeedX = 173.9f, kSpeedZ = 173.9f;

bool inRange(const Eigen::Vector3f& v) {
  for (int i = 0; i < 3; ++i)
    if (!(v[i] > -100000000.0f && v[i] < 100000000.0f)) return false;
  return true;
}

void refStep(RefWalker& w, f32 target, f32 sideRate) {
  const f32 dt = kDeltaSec;
  if (target > 90.0f)
    target = 180.0f - target;
  else if (target < -90.0f)
    target = -180.0f - target;
  const f32 limit = std::fabs(target - w.mLean) * dt * 10.0f;
  f32 step = target - w.mLean;
  if (step > limit) step = limit;
  if (step < -limit) step = -limit;
  w.mLean = std::fmin(std::fmax(w.mLean + step, -45.0f), 45.0f);
  const f32 lean = std::fmin(std::fmax(w.mLean * 0.0222222f, -1.0f), 1.0f);
  const f32 mag = std::fabs(lean);
  w.mWeight[0] = 1.0f - mag;
  w.mWeight[1] = lean > 0.0f ? mag : 0.0f;
  w.mWeight[2] = lean > 0.0f ? 0.0f : mag;
  w.mYaw = cSub::wrapAngle(w.mYaw + dt * kTurnSpeed * lean * 0.017453292f);
  w.mQuat = Eigen::AngleAxisf(w.mYaw, Eigen::Vector3f::UnitY());
  const Eigen::Vector3f x = w.mQuat * Eigen::Vector3f::UnitX();
  const Eigen::Vector3f z = w.mQuat * Eigen::Vector3f::UnitZ();
  const f32 a = sideRate * 90.0f * 0.017453292f;
  Eigen::Vector3f next = w.mPos + x * (std::sin(a) * dt * kSpeedX);
  if (inRange(next)) w.mPos = next;
  next = w.mPos + z * (-(1.0f - std::cos(a)) * dt * kSpeedZ);
  if (inRange(next)) w.mPos = next;
}

// ---- The two worlds.
struct World {
  World() {
    fps.mDeltaFrame = 1.0f;
    fps.mDeltaSec = kDeltaSec;
    players.reserve(kWalkers);
    for (u32 i = 0; i < kWalkers; ++i) {
      players.push_back(std::make_unique<uPlayer>());
      uPlayer& p = *players.back();
      p.buildActionTable(p.getActionTable(), p.getActionCount());
      p.mCtlPadOption = 1;
      p.requestAction(kActWalk, uPawn::kNetFlagLocal);
      p.stepAction();  // starts the walk and plays its layers
      walks.push_back(static_cast<cPlAction_pl_act_walk*>(p.getAction(kActWalk)));
    }
    refs.resize(kWalkers);
  }
  void frame() {
    ++frameNo;
    for (u32 i = 0; i < kWalkers; ++i) {
      uPlayer& p = *players[i];
      p.mCtlWalkAngleY = stickAngleOf(frameNo, i);
      p.mCtlWalkSideRate = sideRateOf(frameNo, i);
      walks[i]->move();
    }
  }
  void refFrame() {
    ++refFrameNo;
    for (u32 i = 0; i < kWalkers; ++i) refStep(refs[i], stickAngleOf(refFrameNo, i), sideRateOf(refFrameNo, i));
  }
  // The lean is the walk's own field; the weights, facing and position the
  // player's. Euler angles and back lose a few ulps a frame, so the facing and
  // position are compared within a small tolerance.
  bool agree() const {
    for (u32 i = 0; i < kWalkers; ++i) {
      const uPlayer& p = *players[i];
      const RefWalker& r = refs[i];
      if (std::fabs(walks[i]->mLean - r.mLean) > 1e-3f) return false;
      for (u32 l = 0; l < 3; ++l)
        if (std::fabs(p.mMotion[l].mBlend - r.mWeight[l]) > 1e-4f) return false;
      if (std::fabs(cSub::angleDiff(p.getAngle().y, r.mYaw)) > 1e-3f) return false;
      const Eigen::Vector3f pos(p.mPos.x, p.mPos.y, p.mPos.z);
      if ((pos - r.mPos).norm() > 0.05f) return false;
    }
    return true;
  }

  sFps fps;
  std::vector<std::unique_ptr<uPlayer>> players;
  // The running walk of each player: its move is what a frame of the action
  // switch calls (the switch itself is measured on its own elsewhere).
  std::vector<cPlAction_pl_act_walk*> walks;
  std::vector<RefWalker> refs;
  u32 frameNo = 0, refFrameNo = 0;
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

void BM_PlayerWalkSteering(benchmark::State& state) {
  World& w = world();
  w.frame();
  runFramesCountingAllocations(state, [&] { w.frame(); });
}
BENCHMARK(BM_PlayerWalkSteering);

void BM_EigenWalkSteering(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.refFrame();
    benchmark::DoNotOptimize(w.refs.data());
  }
}
BENCHMARK(BM_EigenWalkSteering);

// Both sides end every frame of a long run in the same state.
bool sidesAgree() {
  World check;
  for (u32 f = 0; f < 600; ++f) {
    check.frame();
    check.refFrame();
    if (!check.agree()) {
      std::fprintf(stderr, "walkers differ at frame %u\n", f);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the player walk and the Eigen walk disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_PlayerWalkSteering", "BM_EigenWalkSteering", 1.0,
        "1,000 strafing walkers: lean, weights, turn and corrections vs the same arithmetic in Eigen"}},
      {{"BM_PlayerWalkSteering", "allocs/frame", 0, "heap allocations per frame of the walkers"}});
  gWorld.reset();
  return result;
}
