// Scenario triggers' frame step beside a plain loop: 512 triggers of boot
// types 0-6 in nine rows, each with its own zone whose hit bits a script sets
// every frame. One side runs sScenario::move, the other walks a std::vector
// of plain records applying the same boot rules. Both count the same
// firings, checked equal before timing; the triggers' frames allocate nothing.
//
// Link units offered spawned units: 500 enemies of two classes offered to 64
// link units, a quarter of them class targets, beside a loop over the same
// keys in std::unordered_set tables; both count the same matches.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

#include "bench/common/BenchFrameAllocations.h"
#include "bench/common/BenchRatio.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/pawn/enemy/uEnemy.h"

namespace {
constexpr u32 kScenarioBenchTriggers = 512;
constexpr u32 kScenarioBenchBoots = 7;
u64 gScenarioBenchTasks = 0;

s32 scenarioBenchTask(cScenarioArg*) {
  ++gScenarioBenchTasks;
  return cScenarioArg::kTaskContinue;
}

// The hit bits the script gives trigger i in frame f: player 0 inside one
// frame in three, shifted per trigger.
u32 scenarioBenchBits(u32 frame, u32 i) { return (frame + i) % 3 == 0 ? 0x11u : 0u; }

// The plain record of the reference loop.
struct PlainTrigger {
  u32 mBoot = 0;
  u32 mBits = 0;
  u32 mPrev = 0;
  bool mFired = false;
  bool mEnded = false;
};

struct ScenarioBenchWorld {
  ScenarioBenchWorld() {
    for (u32 i = 0; i < kScenarioBenchTriggers; ++i) {
      const u32 boot = i % kScenarioBenchBoots;
      cScenario* t = ours.entryAreaHit(&scenarioBenchTask, nullptr, boot, nullptr,
                                       boot >= 1 && boot <= 4 ? new AHShapeSphere : nullptr, 0x10,
                                       s32(i % sScenario::kRowNum));
      mZone.push_back(t->getAreaHit());
      PlainTrigger plain;
      plain.mBoot = boot;
      mine.push_back(plain);
    }
  }
  void scriptOurs(u32 frame) {
    for (u32 i = 0; i < mZone.size(); ++i)
      if (mZone[i]) mZone[i]->mResult = scenarioBenchBits(frame, i);
  }
  // The boot rules of types 0-4 on plain records; 5 and 6 wait for a push
  // that never comes, as the prompts of this world do.
  u64 handFrame(u32 frame) {
    u64 fired = 0;
    for (u32 i = 0; i < mine.size(); ++i) {
      PlainTrigger& t = mine[i];
      t.mBits = t.mBoot >= 1 && t.mBoot <= 4 ? scenarioBenchBits(frame, i) : 0;
      const bool inside = (t.mBits & 0x10) != 0, was = (t.mPrev & 0x10) != 0;
      bool fire = false;
      switch (t.mBoot) {
        case 0:
          ++gScenarioBenchTasks;
          break;
        case 1:
          fire = t.mFired || inside;
          break;
        case 2:
          fire = inside;
          if (!inside && was) t.mEnded = true;
          break;
        case 3:
          if (t.mFired) continue;
          fire = inside;
          break;
        case 4:
          fire = inside && !was;
          break;
        default:
          continue;
      }
      if (fire) {
        ++gScenarioBenchTasks;
        t.mFired = true;
        ++fired;
      }
      t.mPrev = t.mBits;
    }
    return fired;
  }
  u64 oursFrame(u32 frame) {
    scriptOurs(frame);
    ours.move();
    u64 fired = 0;
    for (s32 r = 0; r < sScenario::kRowNum; ++r)
      for (u32 n = 0; n < ours.getRowNum(r); ++n) fired += ours.getRowTrigger(r, n)->isFiredNow() ? 1 : 0;
    return fired;
  }

  sScenario ours;
  std::vector<cAreaHit*> mZone;
  std::vector<PlainTrigger> mine;
};

void BM_ScenarioMove(benchmark::State& state) {
  ScenarioBenchWorld w;
  // The first frame makes the prompt arrays of boot types 5 and 6.
  u32 frame = 0;
  u64 fired = w.oursFrame(frame++);
  runFramesCountingAllocations(state, [&] { fired += w.oursFrame(frame++); });
  benchmark::DoNotOptimize(fired);
}

void BM_PlainVectorMove(benchmark::State& state) {
  ScenarioBenchWorld w;
  u32 frame = 0;
  u64 fired = 0;
  for (auto _ : state) fired += w.handFrame(frame++);
  benchmark::DoNotOptimize(fired);
}

BENCHMARK(BM_ScenarioMove)->Repetitions(5);
BENCHMARK(BM_PlainVectorMove)->Repetitions(5);

// ---- Link units

constexpr u32 kLinkBenchUnits = 500, kLinkBenchLinks = 64, kLinkBenchKeys = 8;

// The second enemy class of the offered units; the class targets name it.
class uLinkBenchEnemy : public uEnemy {
  ZE_DTI_DECLARE(uLinkBenchEnemy)
};

struct CountingLink : cLinkUnit {
  void apply(cUnit*) override { ++mMatches; }
  u64 mMatches = 0;
};

struct LinkBenchWorld {
  LinkBenchWorld() {
    for (u32 i = 0; i < kLinkBenchUnits; ++i) {
      auto unit = i % 2 ? std::unique_ptr<uEnemy>(new uLinkBenchEnemy) : std::make_unique<uEnemy>();
      unit->mSetGroup = s32(i % 4);
      unit->mSetNo = s32(i);
      mUnits.push_back(std::move(unit));
    }
    for (u32 l = 0; l < kLinkBenchLinks; ++l) {
      auto link = std::make_unique<CountingLink>();
      Plain plain;
      if (l % 4 == 0) {
        link->addTarget(cLinkUnit::kClass, -1, -1);
        link->getLink(0)->mName = "uLinkBenchEnemy";
        plain.mClass = &uLinkBenchEnemy::DTI;
      }
      for (u32 k = 0; k < kLinkBenchKeys; ++k) {
        const s32 no = s32((l * 37 + k * 11) % (kLinkBenchUnits * 2));  // half of them name no unit
        link->addTarget(cLinkUnit::kEnemy, no % 4, no);
        plain.mKeys.insert(keyOf(no % 4, no));
      }
      mLinks.push_back(std::move(link));
      mPlain.push_back(std::move(plain));
    }
  }
  static u64 keyOf(s32 group, s32 no) { return u64(u32(group)) << 32 | u32(no); }
  u64 offerOurs() {
    u64 total = 0;
    for (const auto& unit : mUnits)
      for (const auto& link : mLinks) link->applyToUnit(unit.get());
    for (const auto& link : mLinks) total += link->mMatches;
    return total;
  }
  u64 offerPlain() {
    u64 total = 0;
    for (const auto& unit : mUnits)
      for (const Plain& plain : mPlain)
        if (plain.mKeys.count(keyOf(unit->mSetGroup, unit->mSetNo)) ||
            (plain.mClass && unit->isKindOf(plain.mClass)))
          ++total;
    return total;
  }
  struct Plain {
    std::unordered_set<u64> mKeys;
    const ZeDTI* mClass = nullptr;
  };
  std::vector<std::unique_ptr<uEnemy>> mUnits;
  std::vector<std::unique_ptr<CountingLink>> mLinks;
  std::vector<Plain> mPlain;
};

void BM_LinkUnitsOffer(benchmark::State& state) {
  LinkBenchWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(w.offerOurs());
}

void BM_UnorderedSetOffer(benchmark::State& state) {
  LinkBenchWorld w;
  for (auto _ : state) benchmark::DoNotOptimize(w.offerPlain());
}

BENCHMARK(BM_LinkUnitsOffer)->Repetitions(5);
BENCHMARK(BM_UnorderedSetOffer)->Repetitions(5);
}  // namespace

ZE_DTI_DEFINE(uLinkBenchEnemy, uEnemy, 0, 0)

int main(int argc, char** argv) {
  {
    ScenarioBenchWorld check;
    u64 oursFired = 0, mineFired = 0, oursTasks = 0, mineTasks = 0;
    for (u32 frame = 0; frame < 30; ++frame) {
      gScenarioBenchTasks = 0;
      oursFired += check.oursFrame(frame);
      oursTasks += gScenarioBenchTasks;
      gScenarioBenchTasks = 0;
      mineFired += check.handFrame(frame);
      mineTasks += gScenarioBenchTasks;
    }
    if (oursFired != mineFired || oursTasks != mineTasks || oursFired == 0) {
      std::fprintf(stderr, "ScenarioBench: the two loops disagree (%llu/%llu firings, %llu/%llu tasks)\n",
                   (unsigned long long)oursFired, (unsigned long long)mineFired,
                   (unsigned long long)oursTasks, (unsigned long long)mineTasks);
      return 1;
    }
  }
  {
    LinkBenchWorld check;
    const u64 ours = check.offerOurs(), plain = check.offerPlain();
    if (ours != plain || ours == 0) {
      std::fprintf(stderr, "ScenarioBench: the link offers disagree (%llu/%llu matches)\n",
                   (unsigned long long)ours, (unsigned long long)plain);
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_ScenarioMove/repeats:5", "BM_PlainVectorMove/repeats:5", 0.7,
        "512 triggers of boot types 0-6 on scripted hit bits"},
       {"BM_LinkUnitsOffer/repeats:5", "BM_UnorderedSetOffer/repeats:5", 0.5,
        "500 units offered to 64 link units, a quarter class targets"}},
      {{"BM_ScenarioMove/repeats:5", "allocs/frame", 0, "heap allocations per frame of the trigger rows"}});
}
