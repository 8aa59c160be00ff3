// The player's five most asked state queries: down or dead (game flow, co-op
// layer), inactive (enemies and stage objects, some forty call sites), able
// to act (control handlers, partner logic), grabbable (an enemy's grab) and
// in danger (the move, the wait action). A frame asks all five of each of the
// 4 players. Beside it, a hand-written loop over plain structs holding just
// the fields the rules read, the rules copied over them. Eight seeded sets of
// 4 players are cycled frame by frame, each with its own online flag and
// story progress, so the answers (and branches) change from frame to frame.
// Both sides must give the same answers on every set, with and without a
// scripted event running, before anything is timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/app/sMain.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"

namespace {

constexpr u32 kPlayers = 4;
constexpr u32 kSets = 8;
constexpr u32 kQueries = 5;
constexpr u32 kEventRunning = 0x20000000;
constexpr u32 kNoPartner = ~0u;

struct Main : sMain, cNoxMainState {
  Main() : cNoxMainState(this) {}
};

// ---- The hand-written side: the fields the five rules read, nothing else.
struct RefPlayer {
  s16 life = 0, lifeMax = 0;
  f32 downTimer = 0.0f;
  u32 status = 0, plFlag = 0, kindId = 0;
  u8 downByte = 0, dangerByte = 0, storyDangerOff = 0;
  u32 equipId = 0;  // 0: nothing in hand
  u32 partner = kNoPartner;
};
struct RefGame {
  u32 online = 0;
  u32 mainFlag = 0;
  s32 progress = 0;
};
struct RefSet {
  RefPlayer players[kPlayers];
  u32 online = 0;
  s32 progress = 0;
};

inline bool refDead(const RefPlayer& p) { return p.life <= 0; }
inline bool refDownOrDead(const RefPlayer& p) {
  return refDead(p) || (p.life == 1 && p.downTimer <= 0.0f) || (p.status & 0x2) || (p.plFlag & 0x2);
}
inline bool refInactive(const RefPlayer& p, const RefGame& g) {
  return refDownOrDead(p) || (g.mainFlag & kEventRunning);
}
inline bool refUp(const RefPlayer& p) { return p.life != 1 && !refDead(p) && p.downByte == 0; }
inline bool refAbleToAct(const RefPlayer& p, const RefPlayer* set, const RefGame& g) {
  if (!refUp(p)) return false;
  if (g.online) return true;
  return p.partner == kNoPartner || !refDead(set[p.partner]);
}
inline bool refGrabbable(const RefPlayer& p) { return refUp(p) && p.equipId != 0x130; }
inline bool refStoryDanger(const RefPlayer& p, const RefGame& g) {
  if (p.storyDangerOff) return false;
  if (g.progress >= 11600 && g.progress <= 11619) return true;
  return ((p.kindId >> 8) & 0xffff) == 0 && (p.kindId & 0xff) == 0 && g.progress >= 11626 &&
         g.progress <= 11634;
}
inline bool refDanger(const RefPlayer& p, const RefGame& g) {
  return (p.life > 1 && s32(p.life) * 4 <= s32(p.lifeMax)) || p.life == 1 || p.dangerByte || p.downByte ||
         refStoryDanger(p, g);
}

// One frame's answers as a word: five bits a player.
u32 refFrame(const RefPlayer* set, const RefGame& g) {
  u32 bits = 0;
  for (u32 i = 0; i < kPlayers; ++i) {
    const RefPlayer& p = set[i];
    const u32 answers = u32(refDownOrDead(p)) | u32(refInactive(p, g)) << 1 |
                        u32(refAbleToAct(p, set, g)) << 2 | u32(refGrabbable(p)) << 3 |
                        u32(refDanger(p, g)) << 4;
    bits |= answers << (i * kQueries);
  }
  return bits;
}

u32 ourFrame(uPlayer* const* set) {
  u32 bits = 0;
  for (u32 i = 0; i < kPlayers; ++i) {
    uPlayer& p = *set[i];
    const u32 answers = u32(p.isDownOrDead()) | u32(p.isInactive()) << 1 | u32(p.isAbleToAct()) << 2 |
                        u32(p.isGrabbableByEnemy()) << 3 | u32(p.isInDangerState()) << 4;
    bits |= answers << (i * kQueries);
  }
  return bits;
}

// ---- The two worlds, filled from one seeded draw.
struct World {
  explicit World(u32 seed) {
    sInfoMan::env().mpGameSys = &game;
    std::mt19937 rng(seed);
    const s16 lives[] = {100, 60, 26, 25, 2, 1, 1, 0, -3};
    const u32 equips[] = {0, 0x130, 0x131, 0x211};
    const s32 progresses[] = {0, 1159, 11599, 11600, 11610, 11619, 11620, 11626, 11630, 11634, 11635};
    for (u32 s = 0; s < kSets; ++s) {
      RefSet& ref = refs[s];
      const u32 online = rng() % 2;
      const u32 progressPick = rng() % std::size(progresses);
      ref.online = online;
      ref.progress = progresses[progressPick];
      for (u32 i = 0; i < kPlayers; ++i) {
        const u32 lifePick = rng() % std::size(lives);
        const u32 downTimerPick = rng() % 3;
        const u32 statusBits = rng() % 8 == 0 ? 0x2u : 0u;
        const u32 plFlagBits = rng() % 8 == 0 ? 0x2u : 0u;
        const u32 downByte = rng() % 6 == 0 ? 1u : 0u;
        const u32 dangerByte = rng() % 8 == 0 ? 1u : 0u;
        const u32 storyOff = rng() % 4 == 0 ? 1u : 0u;
        const u32 equipPick = rng() % std::size(equips);
        const u32 hasPartner = rng() % 4 != 0 ? 1u : 0u;

        players.push_back(std::make_unique<uPlayer>());
        uPlayer& p = *players.back();
        RefPlayer& r = ref.players[i];
        r.life = p.mLife = lives[lifePick];
        r.lifeMax = p.mLifeMax = 100;
        r.downTimer = p.mDownTimer = downTimerPick == 0 ? 0.0f : downTimerPick == 1 ? 5.0f : -1.0f;
        r.status = p.mStatus = statusBits;
        r.plFlag = p.mPlFlag = plFlagBits;
        r.downByte = p.mDownByte = u8(downByte);
        r.dangerByte = p.mDangerByte = u8(dangerByte);
        r.storyDangerOff = p.mbStoryDangerOff = u8(storyOff);
        r.kindId = p.getKindId();
        r.equipId = equips[equipPick];
        if (r.equipId) {
          cItem* e = p.mItemManager.takeEntry(cItemManager::kTakeFirstFree);
          e->Id = r.equipId;
          e->Num = 1;
          e->Alive = true;
          p.mItemManager.setEquip(s32(e->SlotNo));
        }
        r.partner = hasPartner ? i ^ 1u : kNoPartner;
        sets[s][i] = &p;
      }
      for (u32 i = 0; i < kPlayers; ++i)
        if (ref.players[i].partner != kNoPartner) sets[s][i]->mpPartner[1] = sets[s][ref.players[i].partner];
    }
  }
  ~World() { sInfoMan::env() = sInfoMan::Environment(); }

  // The game-wide values of set s, as each side keeps them.
  void enterSet(u32 s) {
    game.mOnline = refs[s].online;
    info.getLiveGameInfo().mProgress.mProgress = refs[s].progress;
  }
  void enterRefSet(u32 s) {
    refGame.online = refs[s].online;
    refGame.progress = refs[s].progress;
  }
  u32 frame() {
    const u32 s = frameNo++ % kSets;
    enterSet(s);
    return ourFrame(sets[s]);
  }
  u32 refFrameStep() {
    const u32 s = refFrameNo++ % kSets;
    enterRefSet(s);
    return refFrame(refs[s].players, refGame);
  }
  void setEvent(bool on) {
    if (on) {
      main.setStatusFlag(kEventRunning);
      refGame.mainFlag |= kEventRunning;
    } else {
      main.clearStatusFlag(kEventRunning);
      refGame.mainFlag &= ~kEventRunning;
    }
  }

  Main main;
  cGameSys game;
  sInfoMan info;
  std::vector<std::unique_ptr<uPlayer>> players;
  uPlayer* sets[kSets][kPlayers] = {};
  RefSet refs[kSets];
  RefGame refGame;
  u32 frameNo = 0, refFrameNo = 0;
};

constexpr u32 kSeed = 0x49A11u;

std::unique_ptr<World> gWorld;
World& world() {
  if (!gWorld) gWorld = std::make_unique<World>(kSeed);
  return *gWorld;
}

void BM_PlayerQueries(benchmark::State& state) {
  World& w = world();
  benchmark::DoNotOptimize(w.frame());
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.frame());
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerQueries);

void BM_StructQueries(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.refFrameStep());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StructQueries);

// Every set of several seeds answers alike on both sides, with and without a
// scripted event; the answers must also not be all one way.
bool sidesAgree() {
  u32 trues = 0, falses = 0;
  for (u32 seed = 0; seed < 16; ++seed) {
    World check(kSeed + seed);
    for (bool event : {false, true}) {
      check.setEvent(event);
      for (u32 s = 0; s < kSets; ++s) {
        const u32 ours = check.frame();
        const u32 ref = check.refFrameStep();
        if (ours != ref) {
          std::fprintf(stderr, "seed %u set %u event %d: queries answer %05x, the struct loop %05x\n", seed,
                       s, int(event), ours, ref);
          return false;
        }
        const u32 ones = u32(__builtin_popcount(ours));
        trues += ones;
        falses += kPlayers * kQueries - ones;
      }
    }
    check.setEvent(false);
  }
  if (trues == 0 || falses == 0) {
    std::fprintf(stderr, "the seeded states answer every query the same way\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the player queries and the struct loop disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_PlayerQueries", "BM_StructQueries", 0.9,
        "5 queries x 4 players (down or dead, inactive, able to act, grabbable, danger) vs a "
        "struct-of-fields loop"}},
      {{"BM_PlayerQueries", "allocs_per_frame", 0, "heap allocations per frame of the queries"}});
  gWorld.reset();
  return result;
}
