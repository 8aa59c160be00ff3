// The player's action switch: four players, each requesting a new action of
// a 172-row table every frame, so every frame ends one action, starts the
// next and moves it. The rows are the action base's own bodies (the
// benchmark's player kind fills every row with cPlAction), so what is timed
// is the switch and not what the game's actions do. Beside it, the same
// switch written by hand over a std::vector<std::unique_ptr<>> table with the
// same calls and writes. Both must end with the same status words, numbers
// and phases.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/action/cPlActionTable.h"
#include "game/pawn/player/uPlayer.h"

// The benchmark's player kind: every numbered row runs the action base.
namespace playeractionbench {
class uBenchSwitcher : public uPlayer {
  ZE_DTI_DECLARE(uBenchSwitcher)
public:
  const ActionRow* getActionTable() override {
    static const Rows rows;
    return rows.mRow;
  }
  u32 getActionCount() override { return cPlActionTable::kNum; }

private:
  struct Rows {
    ActionRow mRow[cPlActionTable::kNum] = {};
    Rows() {
      for (s32 n = 0; n < s32(cPlActionTable::kEmptyRow); ++n) mRow[n] = {&cPlAction::DTI, 0};
    }
  };
};
}  // namespace playeractionbench
ZE_DTI_DEFINE(playeractionbench::uBenchSwitcher, uPlayer, 0, 0x010000fb)

namespace {

using playeractionbench::uBenchSwitcher;
constexpr u32 kPlayers = 4;
constexpr u32 kDone = cPlAction::kStatusDone;
constexpr s32 kRows = s32(cPlActionTable::kEmptyRow);  // the numbers that have an action

// The frame's requested number, and whether layer 0's motion has ended and
// the status word is cleared: the same inputs for both sides.
s32 requestOf(u32 frame, u32 player) { return s32((frame * 7 + player * 43) % u32(kRows)); }
bool motionEndOf(u32 frame, u32 player) { return (frame + player) % 3 != 0; }
bool clearsStatus(u32 frame) { return frame % 2 == 0; }

// ---- The hand-written switch.
struct RefPlayer;

struct RefAction {
  virtual ~RefAction() = default;
  virtual void start(RefPlayer& p);
  virtual void move(RefPlayer& p);
  virtual void end(RefPlayer& p);
  virtual void finish(RefPlayer& p);
  // The fields the player's actions keep: owner, partner, argument, step
  // bytes and player.
  RefPlayer* mpOwner = nullptr;
  RefPlayer* mpPartner = nullptr;
  s32 mArg = 0;
  u8 mStep[4] = {};
  RefPlayer* mpPlayer = nullptr;
};

struct RefPlayer {
  std::vector<std::unique_ptr<RefAction>> mTable;
  RefAction* mpRunning = nullptr;
  RefPlayer* mpLink[2] = {};
  const std::vector<RefPlayer*>* mpPlayers = nullptr;
  s32 mActionNo = 0, mActionPrev = 0, mRequestPriority = -1;
  bool mbChanged = false;
  f32 mActionTime = 0.0f, mTimeStep = 1.0f;
  u32 mStatus = 0;
  u8 mbStarted = 0, mbKeepPartner = 0, mbMotionEnd = 0;

  bool isPlayer(const RefPlayer* other) const {
    for (const RefPlayer* p : *mpPlayers)
      if (p == other) return true;
    return false;
  }
  bool request(s32 no, s32 priority) {
    if (!mbKeepPartner)
      for (RefPlayer*& link : mpLink)
        if (!isPlayer(link)) link = nullptr;
    mbKeepPartner = 0;
    if (u32(no) >= mTable.size() || !mTable[u32(no)] || priority < mRequestPriority) return false;
    RefAction* action = mTable[u32(no)].get();
    if (action->mpPartner != this) action->mpPartner = this;
    if (!mbChanged) mActionPrev = mActionNo;
    mActionNo = no;
    mbChanged = true;
    mActionTime = 0.0f;
    return true;
  }
  void step() {
    mRequestPriority = -1;
    if (mbChanged) {
      mbChanged = false;
      RefAction* next = mTable[u32(mActionNo)].get();
      if (mpRunning) mpRunning->end(*this);
      mpRunning = next;
      next->start(*this);
    }
    if (mpRunning) {
      if (!mpRunning->mpPartner) mpRunning->mpPartner = nullptr;
      mpRunning->move(*this);
    }
    mActionTime += mTimeStep;
  }
};

void RefAction::start(RefPlayer& p) {
  for (u8& s : mStep) s = 0;
  if (mpPlayer != mpOwner) mpPlayer = mpOwner;
  p.mbStarted = 1;
}
void RefAction::move(RefPlayer& p) {
  if (!mpPlayer) return;
  if (mStep[0] == 0 && mpPlayer->mbMotionEnd) {
    mpPlayer->mStatus |= kDone;
    mStep[0] = 1;
  }
}
void RefAction::end(RefPlayer& p) {
  if (!mpPlayer) return;
  for (u32 n = 0; n < cPlAction::kFinishCallMax && !(mpPlayer->mStatus & kDone); ++n) {
    finish(p);
    ++mStep[0];
  }
  if (!(mpPlayer->mStatus & kDone)) mpPlayer->mStatus |= kDone;
}
void RefAction::finish(RefPlayer& p) {
  if (mpPlayer) mpPlayer->mStatus |= kDone;
}

// ---- The two worlds.
struct World {
  World() {
    fps.mDeltaFrame = 1.0f;
    for (u32 i = 0; i < kPlayers; ++i) {
      players.push_back(std::make_unique<uBenchSwitcher>());
      uPlayer& p = *players.back();
      p.buildActionTable(p.getActionTable(), p.getActionCount());
      auto ref = std::make_unique<RefPlayer>();
      ref->mpPlayers = &refList;
      for (s32 n = 0; n < s32(cPlActionTable::kNum); ++n) {
        ref->mTable.push_back(n < kRows ? std::make_unique<RefAction>() : nullptr);
        if (RefAction* action = ref->mTable.back().get()) action->mpOwner = action->mpPartner = ref.get();
      }
      refList.push_back(ref.get());
      refs.push_back(std::move(ref));
    }
  }
  void frame() {
    ++frameNo;
    for (u32 i = 0; i < kPlayers; ++i) {
      uPlayer& p = *players[i];
      p.mbActionStarted = 0;
      if (clearsStatus(frameNo)) p.mStatus = 0;
      u16& layer = p.mMotion[0].mState;
      layer = motionEndOf(frameNo, i) ? u16(layer | uModel::Motion::kStatePassEnd)
                                      : u16(layer & ~uModel::Motion::kStatePassEnd);
      p.requestAction(requestOf(frameNo, i), uPawn::kNetFlagLocal);
      p.stepAction();
    }
  }
  void refFrame() {
    ++refFrameNo;
    for (u32 i = 0; i < kPlayers; ++i) {
      RefPlayer& p = *refs[i];
      p.mbStarted = 0;
      if (clearsStatus(refFrameNo)) p.mStatus = 0;
      p.mbMotionEnd = motionEndOf(refFrameNo, i) ? 1 : 0;
      p.request(requestOf(refFrameNo, i), -1);
      p.step();
    }
  }
  bool agree() const {
    for (u32 i = 0; i < kPlayers; ++i) {
      const uPlayer& p = *players[i];
      const RefPlayer& r = *refs[i];
      if (p.mStatus != r.mStatus || p.mActionNo != r.mActionNo || p.mActionPrev != r.mActionPrev ||
          p.mbActionStarted != r.mbStarted || p.mActionTime != r.mActionTime)
        return false;
      for (s32 n = 0; n < kRows; ++n)
        if (p.getAction(n)->mStep[0] != r.mTable[u32(n)]->mStep[0]) return false;
    }
    return true;
  }

  sFps fps;
  std::vector<std::unique_ptr<uPlayer>> players;
  std::vector<std::unique_ptr<RefPlayer>> refs;
  std::vector<RefPlayer*> refList;
  u32 frameNo = 0, refFrameNo = 0;
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

// The allocations are counted once around the whole loop: reading the
// counters every frame would cost more than the frame itself.
void BM_PlayerActionSwitch(benchmark::State& state) {
  World& w = world();
  w.frame();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) w.frame();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerActionSwitch);

void BM_HandWrittenActionSwitch(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    w.refFrame();
    benchmark::DoNotOptimize(w.refs.data());
  }
}
BENCHMARK(BM_HandWrittenActionSwitch);

// Both sides end every frame of a long run in the same state.
bool sidesAgree() {
  World check;
  for (u32 f = 0; f < 600; ++f) {
    check.frame();
    check.refFrame();
    if (!check.agree()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the player action switch and the hand-written switch disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_PlayerActionSwitch", "BM_HandWrittenActionSwitch", 0.8,
        "4 players, a request a frame (end, start, move) vs a hand-written vector<unique_ptr> switch"}},
      {{"BM_PlayerActionSwitch", "allocs_per_frame", 0, "heap allocations per frame of the player switch"}});
  gWorld.reset();
  return result;
}
