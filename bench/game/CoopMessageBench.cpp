// The co-op game-flow and player records through their handlers. 100,000
// recorded messages of a seeded mix from the guest (the ready relay, a slot's status bytes, the round value, the guest player's
// place and yaw) each go through sNoxNetwork::receiveMessage, beside a plain
// loop that reads the same fields at their offsets and copies them into the
// same records with no checks (goal: at least 0.7x). Both sides first run
// the whole recording and must leave the same state. Beside them, a frame's
// 1,000 messages through the handlers are counted for heap allocations: none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/game/BenchCoopReceive.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

// This many messages make up one recording and one benchmark iteration. The startup check also
// expects exactly this number to be taken, so each generated message has to be one its handler
// accepts.
constexpr u32 kRecordMessageNum = 100000;
constexpr u32 kRecordFrameMessages = 1000;
constexpr u8 kRecordPeer = 1;
constexpr s32 kPeerSlot = 1;

// A message as raw bytes with the length in use. The largest kind is read up to offset 20 (header,
// three position floats, yaw), so 24 bytes hold every message of the mix.
struct RecordMessage {
  u8 mBytes[24];
  u32 mSize;
};

// Members are built in this order and destroyed in reverse: the scoped clock refers to the manual
// clock declared before it, and the engine's main object lives wholly inside that scope. If the
// session doesn't open, the constructor returns early with a null player, which ready() reports.
struct RecordEngine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uPlayer* mpPeerPlayer = nullptr;

  RecordEngine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    static_assert(kPeerSlot == 1, "the session's peer drives slot 1");
    if (!openBenchHostSession(kRecordPeer)) return;
    mpPeerPlayer = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, kPeerSlot);
    if (mpPeerPlayer) {
      mpPeerPlayer->mControlKind = uPlayer::kControlNetwork;
      mpPeerPlayer->setState(cUnit::kStateActive);
    }
  }
  bool ready() const { return mpPeerPlayer && sNoxNetwork::get()->isHost(); }
};

std::unique_ptr<RecordEngine> gRecordEngine;
std::vector<RecordMessage> gRecordMessages;

// A linear congruential generator modulo 2^32. The two lowest bits of such a state repeat every 4
// steps, so without the shift the message kind, taken modulo 4 on every second draw, would
// alternate in a fixed pattern. Results stay below 2^24.
u32 nextRecordRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Builds a header followed by 32-bit words in the host's byte order. The size comes from
// messageLength for the type, not from the number of words, so the caller must pass words that
// match that type's length; at most five fit behind the header.
RecordMessage flowMessage(u8 type, u16 target, std::initializer_list<u32> words) {
  RecordMessage m{};
  cNetRecord::Header{cNetRecord::kChannelGameFlow, type, kRecordPeer, 0, target, 0}.write(m.mBytes);
  m.mSize = cNetRecord::messageLength(cNetRecord::kChannelGameFlow, type);
  u32 at = cNetRecord::kHeaderBytes;
  for (const u32 w : words) std::memcpy(m.mBytes + at, &w, 4), at += 4;
  return m;
}

std::vector<RecordMessage> recordRecordMessages() {
  std::vector<RecordMessage> out;
  out.reserve(kRecordMessageNum);
  // The fixed seed gives the same recording on every run. Each message draws twice, kind then
  // value, whatever its kind.
  u32 seed = 0x5e55a11u;
  for (u32 i = 0; i < kRecordMessageNum; ++i) {
    const u32 kind = nextRecordRandom(seed) % 4;
    const u32 value = nextRecordRandom(seed);
    if (kind == 0) {
      // Header only: the slot, 0 to 7, travels in the target field.
      out.push_back(flowMessage(sNoxNetwork::kGameFlowReady, u16(value % 8), {}));
    } else if (kind == 2) {
      // The slot's two status bytes; the guest speaks for its own slot.
      out.push_back(flowMessage(sNoxNetwork::kGameFlowSlotStatus, kPeerSlot,
                                {u32(kPeerSlot) | (value & 0xffff) << 8}));
    } else if (kind == 3) {
      out.push_back(flowMessage(sNoxNetwork::kGameFlowRoundValue, 0, {value}));
    } else {
      cNetRecordPlayer22 place;
      place.mMember = kRecordPeer, place.mSlot = kPeerSlot;
      // Whole coordinates and half-step yaws are exact in a float, so the outcomes can be compared
      // with == and need no tolerance.
      place.mPos[0] = f32(value % 1000), place.mPos[2] = -f32(value % 777), place.mYaw = f32(value % 6) * 0.5f;
      RecordMessage m{};
      m.mSize = u32(place.write(m.mBytes, sizeof m.mBytes));
      out.push_back(m);
    }
  }
  return out;
}

// Copies through memcpy because the fields sit in a byte array, where a cast to a float pointer
// would break aliasing and perhaps alignment.
f32 floatAt(const u8* p) {
  f32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// The reference: the fields read at their offsets and copied into the same
// records, with no dispatch and no checks.
bool plainCopy(sNoxNetwork& net, const RecordMessage& m) {
  const u8* d = m.mBytes;
  // The channel is five bits starting at bit 7 of the header word: the top bit of byte 0 and the
  // low four of byte 1. Channel 6 has 0 in the first and 3 in the second, so 0 | 3 << 1 = 6; the
  // mask drops the target bits that share byte 1.
  const u32 channel = (u32(d[0]) >> 7 | u32(d[1]) << 1) & 31, type = d[3];
  // The target is the twelve bits above the channel: the high half of byte 1, then byte 2. Target
  // 5 is 0x5 in that high half with byte 2 zero.
  const u32 target = u32(d[1]) >> 4 | u32(d[2]) << 4;
  cGameSys& sys = *sInfoMan::env().mpGameSys;
  if (channel == cNetRecord::kChannelPlayer) {
    uPlayer* p = gRecordEngine->mpPeerPlayer;
    p->mPos = ZeVector3(floatAt(d + 4), floatAt(d + 8), floatAt(d + 12));
    p->setAngleY(floatAt(d + 16));
    p->resetPosition();
    return true;
  }
  // The recording holds just two channels, so whatever isn't a player record is game flow and the
  // type alone selects the case.
  switch (type) {
    case sNoxNetwork::kGameFlowReady: return net.takeReady(s32(target & 31));
    case sNoxNetwork::kGameFlowSlotStatus:
      sys.mSlotEntry[d[4] & 3].mStatus[0] = d[5];
      sys.mSlotEntry[d[4] & 3].mStatus[1] = d[6];
      return true;
    case sNoxNetwork::kGameFlowRoundValue: std::memcpy(&sys.mRoundValue, d + 4, 4); return true;
    default: return false;
  }
}

// Compared member by member through the defaulted ==, so a field added here joins the startup
// check once runRecords fills it.
struct RecordOutcome {
  u32 mTaken = 0;
  u8 mReady = 0;
  u8 mStatus[2] = {};
  u32 mRoundValue = 0;
  f32 mPos[3] = {};
  bool operator==(const RecordOutcome&) const = default;
};

template <class Take>
RecordOutcome runRecords(Take take) {
  sNoxNetwork& net = *sNoxNetwork::get();
  // The mask is cleared so that each run collects its own ready slots. The status bytes, round
  // value and position need no reset for timing, as the last message of each kind overwrites what
  // came before.
  net.clearReadyMask();
  RecordOutcome o;
  for (const RecordMessage& m : gRecordMessages) o.mTaken += take(net, m) ? 1 : 0;
  const cGameSys& sys = *sInfoMan::env().mpGameSys;
  o.mReady = net.getReadyMask();
  o.mStatus[0] = sys.mSlotEntry[kPeerSlot].mStatus[0], o.mStatus[1] = sys.mSlotEntry[kPeerSlot].mStatus[1];
  o.mRoundValue = sys.mRoundValue;
  const ZeVector3& pos = gRecordEngine->mpPeerPlayer->mPos;
  o.mPos[0] = pos.x, o.mPos[1] = pos.y, o.mPos[2] = pos.z;
  return o;
}

// Passes as sender the same peer number that the recording wrote into every message.
bool throughHandlers(sNoxNetwork& net, const RecordMessage& m) {
  return net.receiveMessage(kRecordPeer, m.mBytes, m.mSize);
}

void BM_CoopRecords(benchmark::State& state) {
  // The timed part includes clearing the mask and reading the outcome back, equally for both
  // sides.
  for (auto _ : state) benchmark::DoNotOptimize(runRecords(throughHandlers).mTaken);
}
BENCHMARK(BM_CoopRecords)->Unit(benchmark::kMillisecond);

void BM_CoopRecordsPlainCopy(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(runRecords(plainCopy).mTaken);
}
BENCHMARK(BM_CoopRecordsPlainCopy)->Unit(benchmark::kMillisecond);

void BM_CoopRecordsFrame(benchmark::State& state) {
  countFrameAllocations(state, gRecordMessages, kRecordFrameMessages, throughHandlers);
}
BENCHMARK(BM_CoopRecordsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The engine must exist before any run, since runRecords reaches the session, game state and
  // peer player through it and the singletons.
  gRecordEngine = std::make_unique<RecordEngine>();
  if (!gRecordEngine->ready()) {
    std::fprintf(stderr, "the session or the peer's player could not be made\n");
    return 1;
  }
  gRecordMessages = recordRecordMessages();
  const RecordOutcome a = runRecords(throughHandlers), b = runRecords(plainCopy);
  // Equal outcomes alone aren't enough: two sides that both refused the same messages would also
  // match, so the count must equal the whole recording before anything is timed.
  if (!(a == b) || a.mTaken != kRecordMessageNum) {
    std::fprintf(stderr, "the handlers and the plain copy disagree (%u / %u taken)\n", a.mTaken, b.mTaken);
    return 1;
  }
  std::printf("%u of %u messages taken on both sides\n", a.mTaken, kRecordMessageNum);
  // Benchmarks are looked up by their registered names, so renaming a function above means
  // changing its string here too.
  const int result = runBenchmarksWithRatios(
      {{"BM_CoopRecords", "BM_CoopRecordsPlainCopy", 0.7,
        "100,000 game-flow and player records through their handlers vs a plain copy of the same fields"}},
      {{"BM_CoopRecordsFrame", "allocs_per_frame", 0, "heap allocations per frame of 1,000 handled records"}});
  // Tears the engine down while main is still running instead of leaving it to static destruction.
  gRecordEngine.reset();
  return result;
}
