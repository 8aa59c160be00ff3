// The common humanoid enemy's damage rules: 100,000 seeded hit records over
// uEm10 and its variants, each taken by onHit, then calcDamage and
// playHitReaction when it is accepted. Beside it, a hand-written
// table-driven version of the same rules on plain records, which plays what it
// decides through the same engine calls (the goal's reference: at least 0.8x),
// and the same table deciding only (shown, no goal). All three first run every
// record and must agree on each one: accepted or refused, the damage points,
// the damage bits, the damage stock, the hit direction, the marked extra bits
// and the sounds and effects of the reaction.
//
// The records have no attacker unit (no forced stagger, no rank event, no
// co-op message) and the enemies no parasite head, stand on stage 0 and keep
// action random words with bit 0 set and bit 3 clear (no forced break and no
// emergence); within that, every bit the rules test is drawn.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/effect/sNoxEffect.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kRecordNum = 100000;
// Part map: node 0 body (kind 1), node 1 head (kind 2), node 2 arm (kind 7), node 3 kind 11.
const s32 kParts[] = {1, 2, 7, 11};
constexpr u32 kNodeNum = 4;

enum Variant : u8 { kEm10, kEm11, kEm12, kEm13, kEm14, kEm23, kEm24, kEm92, kVariantNum };
const ZeDTI* const kClasses[kVariantNum] = {&uEm10::DTI, &uEm11::DTI, &uEm12::DTI, &uEm13::DTI,
                                            &uEm14::DTI, &uEm23::DTI, &uEm24::DTI, &uEm92::DTI};
// Attackers' class ids: none, a weapon class, an enemy.
const u32 kAttackers[] = {0, 0x070143da, uEm10::DTI.getId()};
constexpr u32 kAttackerNum = 3;

// The bits the rules test, drawn one by one.
constexpr u32 kHitPool[] = {0x2,     0x4,       0x8,       0x800,     0x1000,    0x2000,     0x8000,
                            0x80000, 0x1000000, 0x2000000, 0x4000000, 0x8000000, 0x10000000, 0x20000000};
constexpr u32 kExtraPool[] = {0x8, 0x40, 0x80, 0x200, 0x800, 0x8000, 0x10000, 0x40000, 0x1000000, 0x40000000};

u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Directions the hits come from.
const ZeVector3 kDirections[] = {{0, 0, 1},  {0, 0, -1},      {1, 0, 0},
                                 {-1, 0, 0}, {0.7f, 0, 0.7f}, {-0.7f, 0, -0.7f}};
constexpr u32 kDirectionNum = 6;

struct Hit {
  u8 mEnemy, mNode, mAttacker, mDirection;
  s32 mPoints;
  u32 mHitBits, mExtraBits, mActRandom;
  f32 mCritical;
};

std::vector<Hit> makeHits() {
  std::vector<Hit> hits(kRecordNum);
  u32 seed = 0x5eed10u;
  for (Hit& h : hits) {
    const u32 enemy = nextRandom(seed) % kVariantNum;
    const u32 node = nextRandom(seed) % kNodeNum;
    const u32 attacker = nextRandom(seed) % kAttackerNum;
    const u32 points = nextRandom(seed) % 700;
    u32 hitBits = 0, extraBits = 0;
    for (u32 bit : kHitPool) {
      const u32 roll = nextRandom(seed) % 6;
      if (roll == 0) hitBits |= bit;
    }
    for (u32 bit : kExtraPool) {
      const u32 roll = nextRandom(seed) % 8;
      if (roll == 0) extraBits |= bit;
    }
    const u32 random = nextRandom(seed);
    const u32 critical = nextRandom(seed) % 13;
    const u32 direction = nextRandom(seed) % kDirectionNum;
    h.mEnemy = u8(enemy);
    h.mNode = u8(node);
    h.mAttacker = u8(attacker);
    h.mDirection = u8(direction);
    h.mPoints = s32(points);
    h.mHitBits = hitBits;
    h.mExtraBits = extraBits;
    h.mActRandom = (random & ~8u) | 1u;
    h.mCritical = f32(critical);
  }
  return hits;
}

// What one hit gives, on either side.
struct Outcome {
  u8 mAccepted;
  s32 mDamage, mStock, mSector;
  u32 mDmgReq, mExtraAfter;
  s32 mReaction[4];  // sound numbers and effect key words, 0 past the last
  bool operator==(const Outcome&) const = default;
};

// ---- The engine side.

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uEm10* mpEnemy[kVariantNum] = {};

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mDeltaFrame = 1.0f;
    for (u32 v = 0; v < kVariantNum; ++v) {
      auto* e = static_cast<uEm10*>(sEnemy::get()->create(kClasses[v], sEnemy::kMoveLine, true, 1));
      if (!e) continue;
      e->mHit.setPartTable(kParts, kNodeNum);
      e->setState(cUnit::kStateActive);
      e->mLife = e->mLifeMax = 1500;
      e->mThinkAttr = 0;
      e->mActFlag = 0;
      mpEnemy[v] = e;
    }
    sEnemy::get()->update();
  }
  bool ready() const {
    for (const uEm10* e : mpEnemy)
      if (!e) return false;
    return true;
  }
  static DmgInfo record(const Hit& h) {
    DmgInfo r;
    r.Flag = true;
    r.DmgPoint = h.mPoints;
    r.NodeNo = h.mNode;
    r.Attribute2 = h.mHitBits;
    r.Attribute1 = h.mExtraBits;
    r.CriticalRatio = h.mCritical;
    r.mAttackerKindId = kAttackers[h.mAttacker];
    r.DmgVec = kDirections[h.mDirection];
    return r;
  }
  // One hit as the game takes it; `out` (when given) gets what it gave.
  void take(const Hit& h, Outcome* out) {
    uEm10* e = mpEnemy[h.mEnemy];
    e->mDmgReq = 0;
    e->mbDieAtOnce = 0;
    e->mActRandom = h.mActRandom;
    DmgInfo r = record(h);
    const bool accepted = e->onHit(&r);
    s32 d = 0;
    if (accepted) {
      d = e->calcDamage(&r);
      e->playHitReaction(&r, e);
    }
    if (!out) return;
    *out = {u8(accepted), d, e->mDamageStock, accepted ? e->mHitSector : 0, e->mDmgReq, r.Attribute1, {}};
    if (!accepted) return;
    const uEm10::HitReaction plan = e->planHitReaction(&r, e);
    for (u32 i = 0; i < plan.mNum; ++i)
      out->mReaction[i] = plan.mEntry[i].mKind == uEm10::HitReaction::kEffectOnUnit
                              ? s32(plan.mEntry[i].mKey[3])
                              : plan.mEntry[i].mNumber;
  }
};

// ---- The hand-written table version. Given the enemies, it also plays what
// it decides through the same engine calls: the hit direction, the reaction's
// sounds and effects, and the head break's effect, sound, stump, piece and
// co-op notice; without them it decides only.

struct Table {
  struct Row {
    bool mFamily13;                  // the heavy family: double stock, limit, no head break
    bool mEm14, mEm24, mHeavyReact;  // uEm14; uEm24; uEm24 or uEm23
    s32 mStockLimit;                 // heavy family's stagger limit
    u32 mBreakWidth;
    bool mForcedByBit;  // hit bit 0x1000 breaks the head
    u32 mHelmetBit;     // damage bits for hit bit 0x2000000
  };
  static constexpr Row kRows[kVariantNum] = {
      {false, false, false, false, 0, 8, true, 0x4}, {false, false, false, false, 0, 8, true, 0x4},
      {false, false, false, false, 0, 8, true, 0x4}, {true, false, false, false, 1200, 16, false, 0x4},
      {false, true, false, false, 0, 8, true, 0x4},  {true, false, false, true, 3600, 8, true, 0},
      {true, false, true, true, 1400, 8, true, 0},   {false, false, false, false, 0, 12, false, 0x4},
  };
  struct BitRule {
    u32 mHitAny, mExtraAny, mHitNone, mBits;
    bool mbNotHeavy;
  };
  static constexpr BitRule kBitRules[] = {
      {0x8000, 0, 0, 0x8000, false},
      {0x1000000, 0, 0, 0x2, false},
      {0x4000000, 0, 0, 0x10000, false},
      {0x8000000, 0, 0, 0x20000, false},
      {0x30800000, 0, 0, 0x20000000, false},
      {0x2, 0, 0, 0x4040, false},
      {0x2, 0x10000, 0, 0x10, false},
      {0x2, 0x8, 0, 0x10000000, false},
      {0x4, 0, 0, 0x4001, false},
      {0x8, 0, 0, 0x8000000, true},
      {0, 0x3000000, 0, 0x8, false},
      {0, 0x40000000, 0, 0x800, false},
      {0, 0x800, 0x8002, 0x40000, false},
  };
  static constexpr u32 kMark = 0x10000000;

  // The armoured variants' own damage factors (uEm23's pieces come off its
  // head hits; uEm24's trunk takes more from behind, its head nothing
  // without hit bit 0x1).
  static s32 scaled(s32 d, f32 factor) { return s32(f32(d) * factor); }
  s32 scaleEm23(u32 hit, s32 partKind, u32 random, uEm10* e, s32 d) {
    d = (hit & 0x400) ? scaled(d, 0.25f) : !(hit & 0x80000) ? scaled(d, 0.33f) : d;
    if (partKind != 2) return d;
    static constexpr u32 kPieceBits[3] = {0x2, 0x4, 0x8};
    const s32 piece = (mEm23Pieces & kPieceBits[0]) && random % 12u == 0  ? 0
                      : (mEm23Pieces & kPieceBits[1]) && (random & 7u) == 0 ? 1
                      : (mEm23Pieces & kPieceBits[2]) && random % 36u == 0  ? 2
                                                                             : -1;
    if (piece >= 0) {
      mEm23Pieces &= ~kPieceBits[piece];
      if (e) static_cast<uEm23*>(e)->playPieceBreak(u32(piece));
    }
    return d;
  }
  static s32 scaleEm24(u32 hit, s32 partKind, s32 sector, s32 d) {
    const bool trunk = partKind == 1 || (partKind >= 3 && partKind <= 6);
    if (trunk && sector == 2) d = scaled(d, 1.2f);
    if (hit & 0x1800)
      d = scaled(d, 0.33f);
    else if (hit & 0x2000)
      d = scaled(d, sItem::getStageNo() >= 300 && sItem::getStageNo() <= 399 ? 0.65f : 0.8f);
    else if (!(hit & 0x80000))
      d = scaled(d, 0.5f);
    return partKind == 2 && !(hit & 0x1) ? 0 : d;
  }

  s32 mStock[kVariantNum] = {};
  u32 mEm23Pieces = 0x2 | 0x4 | 0x8;  // the armour pieces uEm23 still wears
  s32 mSound[kAttackerNum] = {};  // the normal hit sound by attacker, 0 none
  // Attackers the large enemy refuses outright: objects (kind byte 6) and
  // hand weapons (kind byte 7, weapon byte 1).
  bool mHandWeapon[kAttackerNum] = {};
  s64 mPlayed = 0;                // what the reactions played, summed
  uEm10* const* mpEnemy = nullptr;

  explicit Table(uEm10* const* enemies = nullptr) : mpEnemy(enemies) {
    for (u32 a = 0; a < kAttackerNum; ++a) {
      const u32 group = sParameter::getWepGroupOf(kAttackers[a]);
      const u32 kind = kAttackers[a] >> 24, weapon = (kAttackers[a] >> 16) & 0xff;
      mHandWeapon[a] = kind == 6 || (kind == 7 && weapon == 1);
      mSound[a] = group == 1 || group == 2 ? 251
                  : group == 4 || group == 8 || group == 16 || group == 32 || group == 64 || group == 128 ||
                          group == 0x8000 || group == 0x20000
                      ? 260
                      : 0;
    }
  }
  static s32 add(s32 a, s32 b) {
    const s64 sum = s64(a) + s64(b);
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : s32(sum);
  }
  void take(const Hit& h, Outcome* out) {
    const Row& row = kRows[h.mEnemy];
    const s32 part = kParts[h.mNode];
    const u32 hit = h.mHitBits, extra = h.mExtraBits;
    u32 req = 0;
    s32& stock = mStock[h.mEnemy];
    if (row.mEm24 && mHandWeapon[h.mAttacker]) {
      if (out) *out = {0, 0, stock, 0, 0, extra, {}};
      return;
    }
    if (row.mEm14 && part == 11 && h.mPoints != 0 && !(hit & 0x2)) req |= 0x4000000;
    if (row.mEm24 && part == 2 && !(hit & 0x2002)) {
      if (out) *out = {0, 0, stock, 0, req | 0x80000, extra, {}};
      return;
    }
    const bool dieAtOnce = (extra & 0xc0) != 0;
    const s32 d = h.mPoints;
    uEm10* e = mpEnemy ? mpEnemy[h.mEnemy] : nullptr;
    s32 sector = 0;
    if (e) {
      e->mHitRegion = part;
      e->mHitVec = kDirections[h.mDirection];
      sector = e->mHitSector = uEnemy::getHitDirectionSector(e->mHitVec, e->mWorldMat, 0);
    }
    s32 points = d;
    if (h.mEnemy == kEm23) points = scaleEm23(hit, part, h.mActRandom, e, d);
    if (h.mEnemy == kEm24) {
      // The deciding side has no enemy: its enemies stand unturned.
      const s32 from = e ? sector : uEnemy::getHitDirectionSector(kDirections[h.mDirection], ZeMatrix(), 0);
      points = scaleEm24(hit, part, from, d);
    }
    stock = add(stock, d);
    if (row.mFamily13) {
      stock = add(stock, (hit & 0x800) ? d / 2 : d);
      if (stock >= row.mStockLimit) {
        req |= dieAtOnce ? ((extra & 0x10000) ? 0x1010 : 0x3000) : 0x1000;
        stock = 0;
      }
    } else if (row.mEm14) {
      if (stock >= 200) {
        req |= 0x1000;
        stock = 0;
      }
    } else {
      stock = add(stock, d);
    }
    for (const BitRule& rule : kBitRules) {
      if (rule.mHitAny && !(hit & rule.mHitAny)) continue;
      if (rule.mExtraAny && !(extra & rule.mExtraAny)) continue;
      if (hit & rule.mHitNone) continue;
      if (rule.mbNotHeavy && row.mFamily13) continue;
      req |= rule.mBits;
    }
    if (hit & 0x2000000) req |= row.mHelmetBit;
    // Points and marks.
    u32 extraOut = extra;
    if (row.mEm14 && d > 0 && part == 11 && !(hit & 0x2)) extraOut |= kMark;
    if ((extra & 0x200) && (!row.mFamily13 || (extra & 0x8000))) {
      req |= 0x20;
      extraOut |= kMark;
    }
    if ((hit & 0x8) && !row.mFamily13) {
      req |= 0x8000000;
      extraOut |= kMark;
    }
    if (!row.mFamily13 && !(req & 0xa000020) && !(extra & 0x40000) && !(hit & 0x8000000) &&
        ((part == 2 && d != 0) || (extra & 0x10000))) {
      const bool breaks = s64(h.mActRandom % row.mBreakWidth) < s64(s32(h.mCritical)) ||
                          (row.mForcedByBit && (hit & 0x1000)) || (extra & 0x10000);
      if (breaks) {
        req |= 0x10;
        extraOut |= kMark;
        if (e) breakHead(e);
      }
    }
    // The reaction.
    s32 reaction[4] = {};
    u32 n = 0;
    if (mSound[h.mAttacker]) reaction[n++] = mSound[h.mAttacker];
    if (req & 0x2) reaction[n++] = 501;
    if (req & 0x8000) reaction[n++] = 503;
    if (req & 0x40) reaction[n++] = 14;
    for (u32 i = 0; i < n; ++i) mPlayed += reaction[i];
    if (e) play(e, mSound[h.mAttacker], req);
    if (out)
      *out = {1, points, stock, sector, req, extraOut, {reaction[0], reaction[1], reaction[2], reaction[3]}};
  }
  static void breakHead(uEm10* e) {
    e->startHeadBreakEffect();
    e->setBreakRegionBit(1);
    e->playSe(23);
    e->attachHeadStump();
    if (uPawn* piece = e->createChildModel()) {
      piece->setParent(e, 2);
      piece->setMotion(0, uEnemy::packMotion(0, 20), 0.0f, 0.0f, 1.0f, 4);
    }
    e->mBreakRegionReq |= 1;
    if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyType7(e);
  }
  static void play(uEm10* e, s32 sound, u32 req) {
    if (sound) e->playSeAt(sound, ZeVector3());
    const f32 at[3] = {e->mPos.x, e->mPos.y, e->mPos.z};
    if (sNoxSound* system = sNoxSound::get()) {
      if (req & 0x2) system->playSystemSeAt(501, at);
      if (req & 0x8000) system->playSystemSeAt(503, at);
    }
    if (req & 0x40)
      if (sNoxEffect* effects = sNoxEffect::get()) {
        sNoxEffect::EffectKey key;
        key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = 16, key.mWord[3] = 14;
        effects->spawnOnUnit(key, e);
      }
  }
};

std::unique_ptr<Engine> gEngine;
std::unique_ptr<Table> gTable, gRules;
std::vector<Hit> gHits;

void BM_Em10Damage(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    for (const Hit& h : gHits) gEngine->take(h, nullptr);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_hit"] = benchmark::Counter(double(benchHeapAllocations() - before) / kRecordNum,
                                                        benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Em10Damage)->Unit(benchmark::kMillisecond);

void BM_Em10DamageTable(benchmark::State& state) {
  for (auto _ : state) {
    for (const Hit& h : gHits) gTable->take(h, nullptr);
    benchmark::DoNotOptimize(gTable->mPlayed);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Em10DamageTable)->Unit(benchmark::kMillisecond);

void BM_Em10DamageRulesOnly(benchmark::State& state) {
  for (auto _ : state) {
    for (const Hit& h : gHits) gRules->take(h, nullptr);
    benchmark::DoNotOptimize(gRules->mPlayed);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Em10DamageRulesOnly)->Unit(benchmark::kMillisecond);

// Every record gives the same outcome on both sides; the stocks carry from
// one hit of an enemy to its next, so the run goes in order.
bool sidesAgree() {
  u32 accepted = 0, broken = 0, staggered = 0, differ = 0;
  for (u32 i = 0; i < kRecordNum; ++i) {
    Outcome ours{}, theirs{}, decided{};
    gEngine->take(gHits[i], &ours);
    gTable->take(gHits[i], &theirs);
    gRules->take(gHits[i], &decided);
    decided.mSector = theirs.mSector;  // the deciding side does not take the direction
    if (!(ours == theirs) || !(decided == theirs)) {
      if (differ++ < 5)
        std::printf(
            "record %u (variant %u node %u hit %08x extra %08x): engine %u %d %d %08x %08x, table %u %d %d "
            "%08x %08x\n",
            i, gHits[i].mEnemy, gHits[i].mNode, gHits[i].mHitBits, gHits[i].mExtraBits, ours.mAccepted,
            ours.mDamage, ours.mStock, ours.mDmgReq, ours.mExtraAfter, theirs.mAccepted, theirs.mDamage,
            theirs.mStock, theirs.mDmgReq, theirs.mExtraAfter);
    }
    accepted += ours.mAccepted;
    broken += (ours.mDmgReq & 0x10) != 0;
    staggered += (ours.mDmgReq & 0x1000) != 0;
  }
  std::printf("%u records: %u accepted, %u head breaks, %u staggers; %u differ\n", kRecordNum, accepted,
              broken, staggered, differ);
  return differ == 0 && accepted > 0 && broken > 0 && staggered > 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gHits = makeHits();
  gEngine = std::make_unique<Engine>();
  gTable = std::make_unique<Table>(gEngine->mpEnemy);
  gRules = std::make_unique<Table>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the enemies could not be made\n");
    return 1;
  }
  if (!sidesAgree()) return 1;
  const int result = runBenchmarksWithRatios(
      {{"BM_Em10Damage", "BM_Em10DamageTable", 0.8,
        "100,000 hits: onHit, calcDamage, playHitReaction vs a table version playing the same"},
       {"BM_Em10Damage", "BM_Em10DamageRulesOnly", 0, "the same vs the table version deciding only"}});
  gEngine.reset();
  gTable.reset();
  gRules.reset();
  return result;
}
