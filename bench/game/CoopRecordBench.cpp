// The players' and the enemy kinds' sync records on both machines. 100,000
// seeded states, spread over the player and every kind of the kinds' table and
// the lasher, each written by
// the owner's copy (base and the kind's extra part for the action) and read
// back by the peer's copy: parsed whole through the record's checks (length
// for the action, action inside the table, finite values, the lasher's
// rotation; a player's state word and attachment). Beside it a hand-written
// copy of the same fields (a flat struct of the base and the extra words,
// copied out and in with memcpy and the same checks; the goal's reference: at
// least 0.7x). What is timed
// is the write and the read, on both sides: applying a read record to a live
// enemy (the pose outcome, the matrices, the action request) is no part of
// it, and the reference has nothing like it. Both first run every state and
// must agree on the length and on the action and life (a player's partner
// number) read back, and every
// state is also applied once, untimed, to show the checked records are ones
// the enemy takes. The records' loop is also counted for heap allocations:
// none per record.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/net/cNetEmKinds.h"
#include "game/net/cNetPlayer.h"
#include "game/net/cNetRecordPawn.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kStateNum = 100000;
constexpr u32 kRows = 160;  // action rows for every kind's numbers
constexpr u32 kBufferBytes = 128;

// Every kind of the kinds' table, and the lasher.
#define GW_COOP_BENCH_KIND(Record, Enemy) &Enemy::DTI,
const ZeDTI* const kKinds[] = {GW_NET_EM_KIND_TABLE(GW_COOP_BENCH_KIND) & uEm32::DTI};
#undef GW_COOP_BENCH_KIND
constexpr u32 kKindNum = u32(sizeof kKinds / sizeof kKinds[0]);
// The kind number past the enemies' names the player.
constexpr u32 kPlayerKind = kKindNum;
constexpr u32 kSideNum = kKindNum + 1;

struct State {
  u32 mKind;
  s32 mAction;
  s16 mLife;
  u32 mRandom;
  f32 mDestDir;
  ZeVector3 mPos, mDestPos;
  u32 mSync[4];
};

u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

std::vector<State> makeStates() {
  std::vector<State> states(kStateNum);
  u32 seed = 0xc0095eedu;
  for (State& s : states) {
    const u32 kind = nextRandom(seed) % kSideNum;
    const u32 action = nextRandom(seed) % kRows;
    const u32 life = nextRandom(seed) % 1001;
    const u32 random = nextRandom(seed);
    const u32 dir = nextRandom(seed) % 628;
    const u32 px = nextRandom(seed) % 4000, pz = nextRandom(seed) % 4000;
    const u32 dx = nextRandom(seed) % 4000, dz = nextRandom(seed) % 4000;
    const u32 sync0 = nextRandom(seed), sync1 = nextRandom(seed), sync2 = nextRandom(seed);
    const u32 sync3 = nextRandom(seed) % 1000;  // a float's bits where the fourth word is one
    s.mKind = kind;
    s.mAction = s32(action);
    s.mLife = s16(life);
    s.mRandom = random;
    s.mDestDir = f32(dir) * 0.01f - 3.14f;
    s.mPos = {f32(px) - 2000.0f, 0.0f, f32(pz) - 2000.0f};
    s.mDestPos = {f32(dx) - 2000.0f, 10.0f, f32(dz) - 2000.0f};
    s.mSync[0] = sync0, s.mSync[1] = sync1, s.mSync[2] = sync2;
    const f32 f = f32(sync3);
    std::memcpy(&s.mSync[3], &f, 4);
  }
  return states;
}

// The peer copy's record read alone, for each kind (the enemy's own read
// takes its record, made by its kind, as that kind's, then the record's
// checks).
using Check = bool (*)(const uEnemy&, const u8*, u32, cNetEnemy::Base*);
template <class Record, class Enemy>
bool checkAs(const uEnemy& e, const u8* data, u32 size, cNetEnemy::Base* out) {
  const cNetEnemy* net = static_cast<const Enemy&>(e).getNetRecord();
  return net && static_cast<const Record*>(net)->check(data, size, out);
}
#define GW_COOP_BENCH_CHECK(Record, Enemy) &checkAs<Record, Enemy>,
const Check kChecks[] = {GW_NET_EM_KIND_TABLE(GW_COOP_BENCH_CHECK) & checkAs<cNetEm32, uEm32>};
#undef GW_COOP_BENCH_CHECK
static_assert(sizeof kChecks / sizeof kChecks[0] == kKindNum);

// What a read gives back, on either side.
struct Out {
  u32 mBytes;
  s32 mAction;
  s16 mLife;
};

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPawn::ActionRow mRows[kRows] = {};
  uEnemy* mpOwner[kKindNum] = {};
  uEnemy* mpCopy[kKindNum] = {};
  // The player on the machine that drives it and its copy on the peer.
  uPlayer* mpPlayer = nullptr;
  uPlayer* mpPlayerCopy = nullptr;

  uEnemy* make(const ZeDTI* dti) {
    auto* e = static_cast<uEnemy*>(sEnemy::get()->create(const_cast<ZeDTI*>(dti), sEnemy::kMoveLine, true, 1));
    if (!e) return nullptr;
    e->buildActionTable(mRows, kRows);
    e->setState(cUnit::kStateActive);
    return e;
  }
  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    sFps::get()->mTimeSpeed = 1.0f;
    for (u32 k = 0; k < kKindNum; ++k) mpOwner[k] = make(kKinds[k]), mpCopy[k] = make(kKinds[k]);
    sEnemy::get()->update();
    mpPlayer = makePlayer(0);
    mpPlayerCopy = makePlayer(1);
  }
  static uPlayer* makePlayer(s32 slot) {
    uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, slot);
    if (!p) return nullptr;
    p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    return p->mpNetPlayer ? p : nullptr;
  }
  bool ready() const {
    for (u32 k = 0; k < kKindNum; ++k)
      if (!mpOwner[k] || !mpCopy[k]) return false;
    return mpPlayer && mpPlayerCopy;
  }

  // The write and the read, the timed work.
  bool run(const State& s, Out* out, u8* buffer) {
    if (s.mKind == kPlayerKind) return runPlayer(s, out, buffer);
    const u32 n = write(s, buffer);
    cNetEnemy::Base base;
    if (!n || !kChecks[s.mKind](*mpCopy[s.mKind], buffer, n, &base)) return false;
    const s16 life = base.mLife < 0 ? 0 : base.mLife > base.mLifeMax ? base.mLifeMax : base.mLife;
    *out = {n, base.mAction, life};
    return true;
  }
  bool runPlayer(const State& s, Out* out, u8* buffer) {
    const u32 n = writePlayer(s, buffer);
    cNetPlayer::Record record;
    if (!n || !mpPlayerCopy->mpNetPlayer->check(buffer, n, &record)) return false;
    *out = {n, record.mAction, s16(record.mState >> 16 & 0xf)};
    return true;
  }
  // The same record written and applied to the peer's live enemy or player.
  bool apply(const State& s, Out* out, u8* buffer) {
    if (s.mKind == kPlayerKind) {
      const u32 n = writePlayer(s, buffer);
      if (!n || !mpPlayerCopy->mpNetPlayer->read(buffer, n)) return false;
      *out = {n, s.mAction, s16(mpPlayer->mPartnerNo)};
      return true;
    }
    const u32 n = write(s, buffer);
    uEnemy* copy = mpCopy[s.mKind];
    if (!n || !copy->readNet(buffer, n)) return false;
    *out = {n, copy->mActionNo, copy->mLife};
    return true;
  }
  u32 write(const State& s, u8* buffer) {
    uEnemy* e = mpOwner[s.mKind];
    e->mActionNo = s.mAction;
    e->mActionPrev = s.mAction + 1;  // no repeat: a whole record every time
    e->mLife = s.mLife, e->mLifeMax = 1000;
    e->mbDeadFlag = 0x80;
    e->mActRandom = s.mRandom;
    e->mDestDir = s.mDestDir;
    e->mPos = s.mPos;
    e->mDestPos = s.mDestPos;
    for (u32 i = 0; i < 4; ++i) e->mSyncWords[i] = s.mSync[i];
    return e->writeNet(buffer, kBufferBytes);
  }
  // The player's fields the record and its extra parts carry.
  u32 writePlayer(const State& s, u8* buffer) {
    uPlayer* p = mpPlayer;
    p->mActionNo = s.mAction;
    p->mPartnerNo = u8(s.mRandom & 1);
    p->mPos = s.mPos;
    p->mActRandom = s.mRandom;
    p->mCtlWalkAngleY = s.mDestDir;
    f32 rate;
    std::memcpy(&rate, &s.mSync[3], 4);
    p->mCtlWalkSideRate = rate;
    p->mCtlWaistAngleY = p->mCtlAimAngleY = p->mCtlAimRateX = s.mDestDir;
    p->mCtlAccel = p->mCtlBreak = p->mCtlSteer = rate;
    uPlayer::NetSync& n = p->mNetSync;
    n.mStance = s.mDestDir;
    n.mActVec = s.mDestPos;
    for (u32 i = 0; i < 3; ++i) n.mActWord[i] = s.mSync[i], n.mActVec2[i] = s.mSync[i], n.mActVec3[i] = s.mSync[i];
    n.mActByte[0] = n.mActByte[1] = s.mSync[0] & 0xff;
    return u32(p->mpNetPlayer->write(buffer, kBufferBytes, 0));
  }
};

// The reference: the same fields in a flat struct (the base's, then as many
// extra words as the kind's record has for the action), copied with memcpy,
// the floats checked as the record's reader checks them.
struct Flat {
  s32 mAction;
  s16 mLife, mLifeMax;
  u8 mState, mSync;
  u16 mTarget;
  f32 mPos[3], mYaw;
  u32 mSyncWord;
  u32 mExtra[24];
};

bool within(f32 x) { return std::isfinite(x) && x > -1e8f && x < 1e8f; }

// The player's record the same way: its 28 bytes of base and as many extra
// words as its action carries, the state word, attachment and floats checked.
struct FlatPlayer {
  s32 mAction;
  u32 mState;
  f32 mPos[3], mYaw;
  u8 mAttached, mJoint;
  u16 mParentId;
  u32 mExtra[6];
};
static_assert(offsetof(FlatPlayer, mExtra) == cNetPlayer::kRecordBytes);

// Per player action: the record's length (0: no row), its float words and
// the first of them.
struct PlayerRow {
  u8 mBytes, mFloats, mFirst;
};

bool runFlatPlayer(const PlayerRow* rows, const State& s, Out* out, u8* buffer) {
  const PlayerRow row = rows[u32(s.mAction)];
  const u32 n = row.mBytes;
  if (!n) return false;
  FlatPlayer p{};
  p.mAction = s.mAction;
  p.mState = u32(s.mRandom & 1) << 16 | 13u << 8;
  p.mPos[0] = s.mPos.x, p.mPos[1] = s.mPos.y, p.mPos[2] = s.mPos.z;
  p.mYaw = s.mDestDir;
  p.mExtra[0] = s.mRandom;
  std::memcpy(&p.mExtra[1], &s.mDestDir, 4);
  std::memcpy(&p.mExtra[2], &s.mDestPos, 12);
  p.mExtra[5] = s.mSync[0];
  std::memcpy(buffer, &p, n);
  FlatPlayer q;
  std::memcpy(&q, buffer, n);
  if (q.mAction < 0 || q.mAction >= s32(kRows) || !rows[u32(q.mAction)].mBytes) return false;
  if ((q.mState >> 25) != 0 || (q.mState >> 8 & 0xf) > 13 || (q.mState >> 16 & 0xf) >= 4) return false;
  if (q.mAttached > 1) return false;
  if (!within(q.mPos[0]) || !within(q.mPos[1]) || !within(q.mPos[2]) || !std::isfinite(q.mYaw)) return false;
  for (u32 i = row.mFirst; i < u32(row.mFirst + row.mFloats); ++i) {
    f32 f;
    std::memcpy(&f, &q.mExtra[i], 4);
    if (!std::isfinite(f)) return false;
  }
  *out = {n, q.mAction, s16(q.mState >> 16 & 0xf)};
  return true;
}

struct FlatRecord {
  const u32* mRecordBytes;  // per kind and action, the record's length
  Flat mIn{};

  const PlayerRow* mpPlayerRows = nullptr;

  bool run(const State& s, Out* out, u8* buffer) const {
    if (s.mKind == kPlayerKind) return runFlatPlayer(mpPlayerRows, s, out, buffer);
    const u32 n = mRecordBytes[s.mKind * kRows + u32(s.mAction)];
    Flat p{};
    p.mAction = s.mAction;
    p.mLife = s.mLife;
    p.mLifeMax = 1000;
    p.mState = 0x80;
    p.mPos[0] = s.mPos.x, p.mPos[1] = s.mPos.y, p.mPos[2] = s.mPos.z;
    // The extra words: R, D, P, then the sync words (what most kinds carry).
    p.mExtra[0] = s.mRandom;
    std::memcpy(&p.mExtra[1], &s.mDestDir, 4);
    std::memcpy(&p.mExtra[2], &s.mDestPos, 12);
    for (u32 i = 0; i < 4; ++i) p.mExtra[5 + i] = s.mSync[i];
    std::memcpy(buffer, &p, n);
    Flat q;
    std::memcpy(&q, buffer, n);
    if (q.mAction < 0 || q.mAction >= s32(kRows)) return false;
    if (!within(q.mPos[0]) || !within(q.mPos[1]) || !within(q.mPos[2]) || !within(q.mYaw)) return false;
    const u32 extraWords = (n - cNetEnemy::kBaseBytes) / 4;
    for (u32 i = 1; i < extraWords && i < 5; ++i) {
      f32 f;
      std::memcpy(&f, &q.mExtra[i], 4);
      if (!within(f)) return false;
    }
    const s16 life = q.mLife < 0 ? 0 : q.mLife > q.mLifeMax ? q.mLifeMax : q.mLife;
    *out = {n, q.mAction, life};
    return true;
  }
};

std::vector<State> gStates;
std::vector<PlayerRow> gPlayerRows;
std::unique_ptr<Engine> gEngine;
std::vector<u32> gRecordBytes;
FlatRecord gFlat{nullptr, {}};

bool sidesAgree() {
  u8 a[kBufferBytes], b[sizeof(Flat)];
  for (const State& s : gStates) {
    Out x{}, y{}, z{};
    if (!gEngine->run(s, &x, a) || !gFlat.run(s, &y, b) || !gEngine->apply(s, &z, a)) return false;
    if (x.mBytes != y.mBytes || x.mAction != y.mAction || x.mLife != y.mLife) return false;
    if (z.mBytes != x.mBytes || z.mAction != x.mAction || z.mLife != x.mLife) return false;
  }
  return true;
}

void BM_CoopEnemyRecords(benchmark::State& state) {
  u8 buffer[kBufferBytes];
  u64 counted = 0, records = 0;
  for (auto _ : state) {
    u32 sum = 0;
    const u64 before = benchHeapAllocations();
    for (const State& s : gStates) {
      Out out;
      if (gEngine->run(s, &out, buffer)) sum += out.mBytes;
    }
    counted += benchHeapAllocations() - before;
    records += gStates.size();
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs_per_record"] = benchmark::Counter(records ? double(counted) / double(records) : 0);
}
BENCHMARK(BM_CoopEnemyRecords)->Unit(benchmark::kMillisecond);

void BM_CoopEnemyRecordsFlat(benchmark::State& state) {
  u8 buffer[sizeof(Flat)];
  for (auto _ : state) {
    u32 sum = 0;
    for (const State& s : gStates) {
      Out out;
      if (gFlat.run(s, &out, buffer)) sum += out.mBytes;
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CoopEnemyRecordsFlat)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gStates = makeStates();
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the enemies could not be made\n");
    return 1;
  }
  gRecordBytes.resize(kKindNum * kRows);
  for (u32 k = 0; k < kKindNum; ++k)
    for (u32 a = 0; a < kRows; ++a) gRecordBytes[k * kRows + a] = netemkinds::getRecordBytes(*gEngine->mpOwner[k], s32(a));
  gFlat.mRecordBytes = gRecordBytes.data();
  // The player's rows: the record's length for the action, the extra part's
  // float words as the reader checks them.
  gPlayerRows.resize(kRows);
  for (u32 a = 0; a < kRows; ++a) {
    const cNetPlayer::Extra extra = cNetPlayer::extraOf(s32(a));
    const bool row = cNetRecordPawnTarget::isActionInTable(gEngine->mpPlayerCopy, s32(a));
    const u32 floats = extra == cNetPlayer::kExtraWalk ? 2
                       : extra == cNetPlayer::kExtraStance ? 1
                       : extra == cNetPlayer::kExtraAim ? 5
                       : extra == cNetPlayer::kExtraVector || extra == cNetPlayer::kExtraVector13 ||
                               extra == cNetPlayer::kExtraVector12 || extra == cNetPlayer::kExtraTarget ||
                               extra == cNetPlayer::kExtraRide
                           ? 3
                           : 0;
    gPlayerRows[a] = {u8(row ? cNetPlayer::kRecordBytes + cNetPlayer::extraBytesOf(extra) : 0), u8(floats),
                      u8(extra == cNetPlayer::kExtraWalk ? 1 : 0)};
  }
  gFlat.mpPlayerRows = gPlayerRows.data();
  // A player's state takes an action of its table.
  for (State& st : gStates)
    while (st.mKind == kPlayerKind && !gPlayerRows[u32(st.mAction)].mBytes) st.mAction = s32((u32(st.mAction) + 1) % kRows);
  if (!sidesAgree()) {
    std::fprintf(stderr, "the records and the flat copy disagree\n");
    return 1;
  }
  const int result = runBenchmarksWithRatios(
      {{"BM_CoopEnemyRecords", "BM_CoopEnemyRecordsFlat", 0.7,
        "100,000 player and enemy sync records of every kind written and read on the peer vs a flat struct with "
        "memcpy"}},
      {{"BM_CoopEnemyRecords", "allocs_per_record", 0, "heap allocations per player or enemy record"}});
  gEngine.reset();
  return result;
}
