// The players' cover and dodge frame: four players made by the player system
// in slots 0-3 (control kinds local pad, computer partner, network, local
// pad), each with its own crouch spot and wall spot, run through the unit
// manager's passes. A fixed script takes crouch cover, turns, rises and
// ducks, stands up, sticks to the wall, steps out and back, fires and
// slashes from the wall, fails a step-out, sticks again and steps off, then
// dodges. The warm-up runs the script once and must reach every action;
// over the next 600 frames heap allocations per frame must be none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "bench/game/BenchPlayerPasses.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr s32 kPlayerNum = 4;
constexpr s32 kControlKind[kPlayerNum] = {uPlayer::kControlPad, uPlayer::kControlComputer,
                                          uPlayer::kControlNetwork, uPlayer::kControlPad};
constexpr s64 kFrames = 600;
constexpr s32 kCrouchSpot = -1, kWallSpot = -2;  // steps that ask a spot instead of an action
constexpr s32 kObjectLine = 10;

// The script: what to ask for and for how many frames (the motion of each
// step ends in its last frame).
struct Step {
  s32 mNo;
  s32 mFrames;
};
constexpr Step kScript[] = {
    {kCrouchSpot, 12}, {12, 8}, {13, 6}, {12, 4}, {15, 20}, {16, 12}, {12, 4}, {11, 12},
    {kWallSpot, 12},   {19, 8}, {22, 12}, {26, 12}, {19, 4}, {23, 12}, {19, 4}, {24, 16},
    {19, 4},           {25, 12}, {kWallSpot, 12}, {19, 4}, {18, 12}, {0, 4}, {81, 12}, {78, 30},
    {79, 10},          {80, 10}, {83, 12}, {0, 4}};
constexpr s32 kStepNum = s32(sizeof(kScript) / sizeof(kScript[0]));
constexpr s32 kActionMax = 90;

struct Player {
  uPlayer* mUnit = nullptr;
  uOmCrouch* mCrouch = nullptr;
  uOmWallStick* mWall = nullptr;
  s32 mStep = 0, mSince = 0;
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  Player mPlayers[kPlayerNum];
  u64 mRan[kActionMax] = {};  // frames each action number ran
  u64 mGameAllocations = 0;
  bool mbReady = false;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) {
      Player& pl = mPlayers[n];
      pl.mUnit = players->createPlayer(&uBenchPlainPlayer::DTI, n);
      if (!pl.mUnit) {
        std::fprintf(stderr, "player %d was not made\n", n);
        return;
      }
      pl.mUnit->mControlKind = kControlKind[n];
      pl.mCrouch = new uOmCrouch;
      pl.mWall = new uOmWallStick;
      if (!sUnit::get()->addUnit(kObjectLine, pl.mCrouch) || !sUnit::get()->addUnit(kObjectLine, pl.mWall)) {
        std::fprintf(stderr, "the cover spots of player %d were not made\n", n);
        return;
      }
      const f32 x = 400.0f * f32(n);
      pl.mCrouch->mPos = {x, 0, 200};
      pl.mWall->mPos = {x + 100.0f, 0, 200};
      pl.mWall->setAngle({0, 1.0f, 0});
      pl.mWall->mbStickSide = u8(n & 1);
      pl.mStep = (n * 5) % kStepNum;
      put(*pl.mUnit, 0x103, 0);
      put(*pl.mUnit, 0x101, 9);
    }
    // The first moves run every player's set-up; a few more settle the frame.
    for (int i = 0; i < 4; ++i) runPlayerFramePasses();
    for (Player& pl : mPlayers) pl.mUnit->equipSlot(0, 1);
    mbReady = true;
  }
  ~World() {
    sPlayer* players = sPlayer::get();
    for (s32 n = 0; n < kPlayerNum; ++n) players->removePlayerAt(n);
  }

  static void put(uPlayer& p, u32 id, u32 slot) {
    cItem* e = p.mItemManager.takeEntry(cItemManager::kTakeFirstFree);
    e->Id = id;
    e->SlotNo = slot;
    e->Num = 10;
    e->Max = 15;
    e->EquipType = 0;
    e->Alive = true;
  }

  void ask(Player& pl, s32 no) {
    if (no == kCrouchSpot)
      pl.mCrouch->requestCoverAction(pl.mUnit);
    else if (no == kWallSpot)
      pl.mWall->requestCoverAction(pl.mUnit);
    else
      pl.mUnit->requestAction(no, uPawn::kNetFlagLocal);
  }

  // One frame of one player's script, before the passes run.
  void script(Player& pl) {
    const Step& step = kScript[pl.mStep];
    if (pl.mSince == 0) ask(pl, step.mNo);
    // The motion clock of layer 0, as a playing motion would leave it (this
    // player kind loads no motions).
    uModel::Motion& layer = pl.mUnit->mMotion[0];
    layer.mFrame = f32(pl.mSince);
    layer.mFrameMax = f32(step.mFrames);
    constexpr u16 kEnd = uModel::Motion::kStateReachedEnd | uModel::Motion::kStatePassEnd;
    const bool last = pl.mSince + 1 >= step.mFrames;
    layer.mState = last ? u16(layer.mState | kEnd) : u16(layer.mState & ~kEnd);
    if (++pl.mSince >= step.mFrames) {
      pl.mSince = 0;
      pl.mStep = (pl.mStep + 1) % kStepNum;
    }
  }

  // The frame's passes as the main loop runs them, the heap allocations of
  // the game's own passes counted apart from the physics library's step.
  void frame() {
    for (Player& pl : mPlayers) script(pl);
    sUnit* units = sUnit::get();
    sNoxCollision* collision = sNoxCollision::get();
    const u64 before = benchHeapAllocations();
    collision->beginFrame();
    units->move();
    collision->move();
    units->moveAfter();
    units->moveLast();
    mGameAllocations += benchHeapAllocations() - before;
    sNoxHavok::get()->move();
    for (Player& pl : mPlayers)
      if (pl.mUnit->mActionNo >= 0 && pl.mUnit->mActionNo < kActionMax) ++mRan[pl.mUnit->mActionNo];
  }

  // Every action of the script ran in what ran so far.
  bool reachedAll() const {
    bool all = true;
    for (const Step& step : kScript) {
      const s32 no = step.mNo == kCrouchSpot ? 10 : step.mNo == kWallSpot ? 17 : step.mNo;
      if (mRan[no] == 0) {
        std::fprintf(stderr, "action %d never ran\n", no);
        all = false;
      }
    }
    return all;
  }
};

std::unique_ptr<World> gWorld;

// Counted: the whole frame, and the game's passes without the physics step.
// Bullet's pair cache allocates when a warp out of or into cover makes the
// players' proxies meet or part; that is the library's, shown beside.
void BM_PlayerCoverFrame(benchmark::State& state) {
  World& w = *gWorld;
  w.mGameAllocations = 0;
  runFramesCountingAllocations(
      state, [&w] { w.frame(); }, "allocs_per_frame");
  state.counters["game_allocs_per_frame"] = double(w.mGameAllocations) / double(state.iterations());
}
BENCHMARK(BM_PlayerCoverFrame)->Iterations(kFrames)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gWorld = std::make_unique<World>();
  if (!gWorld->mbReady) return 1;
  for (s64 f = 0; f < kFrames; ++f) gWorld->frame();
  if (!gWorld->reachedAll()) {
    std::fprintf(stderr, "the warm-up did not reach every action of the script\n");
    return 1;
  }
  for (u64& n : gWorld->mRan) n = 0;
  const int result = runBenchmarksWithRatios(
      {}, {{"BM_PlayerCoverFrame/iterations:600/real_time", "game_allocs_per_frame", 0,
            "heap allocations per frame of the game's passes, 4 players in cover and dodging"}});
  const bool timedReached = gWorld->reachedAll();
  gWorld.reset();
  if (!timedReached) {
    std::fprintf(stderr, "the timed frames did not reach every action of the script\n");
    return 1;
  }
  return result;
}
