// The common humanoid enemy's attacks through its intel: 32 enemies against
// 4 players, each frame each enemy's intel asked for one of the attacks
// 43-105 in turn (the grabs after a catch excepted) (the combat decider repeats the request, the request filter
// and the preparation turn it into the owner's request), then the owner's
// action switch (end, start, move) and the intel's path step. Beside it the
// same calls with the switch written by hand over a
// std::vector<std::unique_ptr<>> of the same action classes. Both sides run
// 600 frames from the same seed and must end with the same action numbers,
// flags, end bytes, places and intel numbers; the enemies' frames must not
// allocate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchEm10Switch.h"
#include "bench/game/BenchPlainPlayer.h"
#include "core/math/ZeRandom.h"
#include "game/enemy/em10/cEm10Action.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/player/uPlayer.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace em10attackbench {
class uAttack10;
using RefSwitch = BenchHandSwitch<uAttack10>;
// The benchmark's enemy: the family's actions and intel, none of the unit's
// own frame steps around the action switch.
class uAttack10 : public uEm10 {
  ZE_DTI_DECLARE(uAttack10)
public:
  void preAction() override {}
  void afterAction() override {}
};
// The hand-written side's enemy: its requests go to its hand-written switch.
class uAttackRef10 : public uAttack10 {
  ZE_DTI_DECLARE(uAttackRef10)
public:
  bool requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) override;
  RefSwitch* mpSwitch = nullptr;
};
}  // namespace em10attackbench
ZE_DTI_DEFINE(em10attackbench::uAttack10, uEm10, 0, 0x0300fe93)
ZE_DTI_DEFINE(em10attackbench::uAttackRef10, em10attackbench::uAttack10, 0, 0x0300fe94)

namespace em10attackbench {

constexpr u32 kEnemyNum = 32, kPlayerNum = 4, kCheckFrames = 600;
constexpr s32 kFirstAttack = 43, kAttackNum = 63;  // 43-105
// The grabs that follow a catch (the spear's 87, the parasite's 100) are
// started by the grab node catching a player, never chosen as attacks; each
// start makes the caught player's event action. The cycle asks for the
// grab's opening (88, 101) in their place.
s32 chosenAttack(s32 no) { return no == 87 ? 88 : no == 100 ? 101 : no; }
constexpr f32 kDeltaSec = 1.0f / 30.0f;
constexpr u32 kSeed = 0xa77ac;

s32 attackOf(u32 frame, u32 enemy) {
  return chosenAttack(kFirstAttack + s32((frame * 7 + enemy * 5) % u32(kAttackNum)));
}
ZeVector3 enemyPlace(u32 i) { return {f32(i % 8) * 150.0f - 525.0f, 0.0f, f32(i / 8) * 150.0f}; }
ZeVector3 playerPlace(u32 n) { return {f32(n) * 200.0f - 300.0f, 0.0f, 900.0f}; }

// As the enemy takes a request: its end byte cleared, then the switch's.
bool uAttackRef10::requestAction(s32 no, u32, cUnit* partner, s32 priority, s32) {
  mbActEnd = 0;
  return mpSwitch && mpSwitch->request(no, partner, priority);
}

// One side: its enemies and their intels.
struct Side {
  std::vector<uAttack10*> mEnemies;
  std::vector<uEmIntel10*> mIntels;
  u32 mFrame = 0;
};

struct World {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mPlayers[kPlayerNum] = {};
  Side mOurs, mRef;
  std::vector<RefSwitch> mSwitches;

  World() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = kDeltaSec;
    sFps::get()->mDeltaFrame = 1.0f;
    sInfoMan::env().mpGameSys->mActiveMask = 0xf;
    for (u32 n = 0; n < kPlayerNum; ++n) {
      mPlayers[n] = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, s32(n));
      mPlayers[n]->setState(cUnit::kStateActive);
      mPlayers[n]->mLife = mPlayers[n]->mLifeMax = 100;
      mPlayers[n]->mPos = playerPlace(n);
    }
    mSwitches.resize(kEnemyNum);
    for (u32 i = 0; i < kEnemyNum; ++i) {
      add(mOurs, &uAttack10::DTI, i);
      auto* ref = static_cast<uAttackRef10*>(add(mRef, &uAttackRef10::DTI, i));
      mSwitches[i].build(ref);
      ref->mpSwitch = &mSwitches[i];
    }
    sEnemy::get()->update();
  }
  uAttack10* add(Side& side, const ZeDTI* dti, u32 i) {
    auto* e = static_cast<uAttack10*>(sEnemy::get()->create(dti, sEnemy::kMoveLine, true, 0));
    e->setState(cUnit::kStateActive);
    e->mLife = e->mLifeMax = 100;
    e->mPos = enemyPlace(i);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    uEmIntel10* intel = uEmIntel10::create(e);
    e->setIntel(intel);
    intel->setState(cUnit::kStateActive);
    intel->mThinkMode = uEmIntel10::kThinkCombat;
    intel->setTarget(mPlayers[i % kPlayerNum]);
    side.mEnemies.push_back(e);
    side.mIntels.push_back(intel);
    return e;
  }

  // One frame of a side: the decider repeats the attack asked for, the
  // owner's switch runs it, the path step follows.
  template <class Switch>
  static void frame(Side& side, Switch&& step) {
    const u32 f = side.mFrame++;
    for (u32 i = 0; i < kEnemyNum; ++i) {
      uEmIntel10* intel = side.mIntels[i];
      intel->mThinkReqNo = attackOf(f, i);
      intel->decideCombat();
      step(i);
      intel->followWalkPath();
    }
  }
  void oursFrame() {
    frame(mOurs, [&](u32 i) { mOurs.mEnemies[i]->stepAction(); });
  }
  void refFrame() {
    frame(mRef, [&](u32 i) { mSwitches[i].step(); });
  }

  bool sidesAgree() const {
    for (u32 i = 0; i < kEnemyNum; ++i) {
      const uAttack10& a = *mOurs.mEnemies[i];
      const uAttack10& b = *mRef.mEnemies[i];
      const uEmIntel10& ia = *mOurs.mIntels[i];
      const uEmIntel10& ib = *mRef.mIntels[i];
      if (a.mActionNo != b.mActionNo || a.mActFlag != b.mActFlag || a.mbActEnd != b.mbActEnd ||
          a.mIsFly != b.mIsFly || !(a.mPos == b.mPos) || a.mActionTime != b.mActionTime ||
          ia.mThinkReqNo != ib.mThinkReqNo || ia.mGunStance != ib.mGunStance) {
        std::fprintf(stderr, "enemy %u: action %d/%d, flags %x/%x, end %d/%d\n", i, a.mActionNo, b.mActionNo,
                     a.mActFlag, b.mActFlag, a.mbActEnd, b.mbActEnd);
        return false;
      }
    }
    return true;
  }
};

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>();
  return *gWorld;
}

bool sidesAgree() {
  World& w = world();
  ZeRandom::seed(kSeed);
  for (u32 f = 0; f < kCheckFrames; ++f) w.oursFrame();
  ZeRandom::seed(kSeed);
  for (u32 f = 0; f < kCheckFrames; ++f) w.refFrame();
  if (!w.sidesAgree()) {
    std::fprintf(stderr, "the enemies' attacks and the hand-written switch disagree\n");
    return false;
  }
  return true;
}

// A second of frames an iteration: one frame is too short to time on a busy
// machine.
constexpr u32 kTimedFrames = 30;

void BM_Em10AttackFrames(benchmark::State& state) {
  World& w = world();
  runFramesCountingAllocations(state, [&] {
    for (u32 f = 0; f < kTimedFrames; ++f) w.oursFrame();
  }, "allocs/30 frames");
}
BENCHMARK(BM_Em10AttackFrames);

void BM_HandWrittenAttackFrames(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    for (u32 f = 0; f < kTimedFrames; ++f) w.refFrame();
    benchmark::DoNotOptimize(w.mSwitches.data());
  }
}
BENCHMARK(BM_HandWrittenAttackFrames);

}  // namespace em10attackbench

int main(int argc, char** argv) {
  using namespace em10attackbench;
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    gWorld.reset();
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_Em10AttackFrames", "BM_HandWrittenAttackFrames", 0.9,
        "32 enemies cycling attacks 43-105 (decider, preparation, switch, path step) vs a hand-written switch"}},
      {{"BM_Em10AttackFrames", "allocs/30 frames", 0, "heap allocations in 30 frames of the 32 enemies"}});
  gWorld.reset();
  return result;
}
