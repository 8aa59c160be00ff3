// 256 scripted pawns each running "Motion" (its event action reporting the
// motion's end), "Damage" (the attacker mask by the record's kind) and
// "ObjAdj" (the push-out switch) every frame, beside a plain loop doing the
// same flag and mask work on the same pawns. Both loops leave the same flags
// before they are timed; the order frame allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"
#include "geometry/ZeGeom.h"

namespace {
constexpr u32 kPawnNum = 256;

class tBenchPawn : public uPawn {
  ZE_DTI_DECLARE(tBenchPawn)
};
ZE_DTI_DEFINE(tBenchPawn, uPawn, 0, 0x06FFF100u)

struct Scripted {
  std::unique_ptr<tBenchPawn> mPawn = std::make_unique<tBenchPawn>();
  cFSMOrderPawn* mpSet = nullptr;
  cFSMOrderPawn::FuncParamMotion mMotion;
  cFSMOrderPawn::FuncParamDamage mDamage;
  cFSMOrderPawn::FuncParamObjAdj mObjAdj;
};

struct World {
  World() {
    mMachine.mFSMName = "bench";
    mMachine.addState("A");
    mMachine.mInitialStateName = "A";
    for (u32 n = 0; n < kPawnNum; ++n) {
      auto s = std::make_unique<Scripted>();
      s->mPawn->setState(cUnit::kStateActive);
      s->mpSet = new cFSMOrderPawn(s->mPawn.get());
      s->mPawn->mpFsmOrder = s->mpSet;
      s->mpSet->startMachine(&mMachine);
      s->mMotion.mFlagNo = 1;
      s->mDamage.mFlagNo = 2;
      s->mDamage.mActType = u8(n % 7);
      s->mObjAdj.mType = u8(n % 5);
      // Every other pawn's motion has reached its end.
      if (n % 2) s->mPawn->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
      run(*s, &cFSMOrderPawn::motionEnter, &s->mMotion);
      run(*s, &cFSMOrderPawn::motionUpdate, &s->mMotion);
      s->mPawn->stepAction();  // the motion action starts
      if (n % 2) s->mPawn->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
      run(*s, &cFSMOrderPawn::damageEnter, &s->mDamage);
      mScripted.push_back(std::move(s));
    }
  }
  template <class F>
  static void run(Scripted& s, F order, cAIFSMFuncParam* param) {
    s.mpSet->mAgent.getCurrentCore()->mpParam = param;
    (s.mpSet->*static_cast<cFSMOrder::Order>(order))(&s.mpSet->mAgent);
  }
  cAIFSM mMachine;
  std::vector<std::unique_ptr<Scripted>> mScripted;
};

World& world() {
  static World* w = new World;
  return *w;
}

u32 flagsOf(const Scripted& s) { return u32(s.mpSet->mFreeFlag[0]) | u32(s.mPawn->mbObjAdjSwitch) << 8; }

u32 frameOurs() {
  u32 sum = 0;
  for (const std::unique_ptr<Scripted>& s : world().mScripted) {
    s->mPawn->stepAction();
    World::run(*s, &cFSMOrderPawn::damageUpdate, &s->mDamage);
    World::run(*s, &cFSMOrderPawn::objAdj, &s->mObjAdj);
    sum += flagsOf(*s);
  }
  return sum;
}

// The same work written out: the motion's condition into flag 1, the
// attacker mask by the record's kind (no recorded hit, no hitter, no player
// near: none) into flag 2, the push-out set's first node looked for. Each step is reached the way the machine reaches
// an order (its record stored in the agent's current state, then a call
// through a pointer), so both sides pay the same dispatch.
using PlainStep = void (*)(Scripted&, cAIFSMFuncParam*);
// The motion's condition reads the record's switches as the order does: the
// end reports unless ignored, a player's hit or the intel's answer when asked.
void plainMotion(Scripted& s, cAIFSMFuncParam* param) {
  const auto* motion = static_cast<const cFSMOrderPawn::FuncParamMotion*>(param);
  uPawn* pawn = s.mPawn.get();
  const u32 attr = motion->mAttrEx;
  const bool ended = (pawn->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
  const bool condition = ((attr & cFSMOrderPawn::kMotEndOnHit) && cFSMOrderPawn::isHitByPlayer(pawn)) ||
                         (!(attr & cFSMOrderPawn::kMotIgnoreEnd) && ended) ||
                         ((attr & cFSMOrderPawn::kMotEndOnIntel) && cFSMOrderPawn::askEnemyIntel(pawn));
  s.mpSet->setFreeFlag(condition ? motion->mFlagBool : !motion->mFlagBool, motion->mFlagNo);
}
// The attacker rules by the record's kind: the recorded attacker of the
// pawn's last hit (0, 5, 6; kinds above 8 keep none), its recorded hitters
// that are players (1, 3, 4), the players touching it (2).
void plainDamage(Scripted& s, cAIFSMFuncParam* param) {
  const auto* damage = static_cast<const cFSMOrderPawn::FuncParamDamage*>(param);
  const uPawn& p = *s.mPawn;
  u32 mask = 0;
  switch (damage->mActType) {
    case 0:
    case 5:
    case 6:
      if (p.getDTI()->getId() >> 24 <= 8) {
        const DmgInfo* record = p.mHit.getDmgInfo();
        if (record && record->mpAttacker.get()) mask = damage->mAttacker;
      }
      break;
    case 1:
    case 3:
    case 4:
      for (u32 i = 0; i < p.mHitterNum && i < uPawn::kHitterNum; ++i)
        if (const cUnit* hitter = p.mHitter[i].get(); hitter && hitter->isKindOf(&uPlayer::DTI))
          mask |= 1u << (static_cast<const uPlayer*>(hitter)->mPlayerNo & 3u);
      break;
    case 2:
      if (const sPlayer* players = sPlayer::get()) {
        ZeVector3 centre;
        p.copyPos(&centre);
        const ZeSphere around(centre, 100.0f);
        for (s32 slot = 0; slot < 4 && !mask; ++slot) {
          uPlayer* player = players->getPlayer(slot);
          ZeCapsule body;
          const u32 bit = player ? 1u << (player->mPlayerNo & 3u) : 0;
          if ((damage->mAttacker & bit) && player->getBodyShape(&body) && ZeGeom::testSphereCapsule(around, body))
            mask = bit;
        }
      }
      break;
    default:
      break;
  }
  if (mask & damage->mAttacker) s.mpSet->setFreeFlag(damage->mFlagBool, damage->mFlagNo);
}
void plainObjAdj(Scripted& s, cAIFSMFuncParam* param) {
  const auto* objAdj = static_cast<const cFSMOrderPawn::FuncParamObjAdj*>(param);
  uPawn& p = *s.mPawn;
  bool node = false;
  for (u32 n = 0; n < p.mObjAdj.getNum() && !node; ++n) node = p.mObjAdj.getNode(n) != nullptr;
  if (node) p.mbObjAdjSwitch = objAdj->mType == 0 ? 1 : 0;
}
PlainStep volatile gPlainSteps[3] = {plainMotion, plainDamage, plainObjAdj};

void runPlain(Scripted& s, u32 step, cAIFSMFuncParam* param) {
  s.mpSet->mAgent.getCurrentCore()->mpParam = param;
  gPlainSteps[step](s, param);
}

u32 framePlain() {
  u32 sum = 0;
  for (const std::unique_ptr<Scripted>& s : world().mScripted) {
    runPlain(*s, 0, &s->mMotion);
    runPlain(*s, 1, &s->mDamage);
    runPlain(*s, 2, &s->mObjAdj);
    sum += flagsOf(*s);
  }
  return sum;
}

void BM_ScriptedPawnFrame(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(frameOurs());
  state.counters["heap_allocs_per_frame"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
}
void BM_PlainPawnFlagWork(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(framePlain());
}

BENCHMARK(BM_ScriptedPawnFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PlainPawnFlagWork)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  const u32 ours = frameOurs(), plain = framePlain();
  if (ours != plain) {
    std::fprintf(stderr, "PawnOrderBench: the frames disagree (%u, %u)\n", ours, plain);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_ScriptedPawnFrame", "BM_PlainPawnFlagWork", 0.6, "256 scripted pawns: Motion, Damage, ObjAdj"}},
      {{"BM_ScriptedPawnFrame", "heap_allocs_per_frame", 0, "the scripted pawns' frame allocates nothing"}});
}
