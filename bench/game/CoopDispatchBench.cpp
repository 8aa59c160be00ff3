// The co-op receive dispatch. 100,000 recorded messages of a seeded mix (the
// ready relay, a network player's overheat notice and voice, a hit report to
// the owner of a shared enemy, and types no handler takes) each go through
// sNoxNetwork::receiveMessage, beside a plain switch over the same
// (channel, type) table that calls the same handlers (goal: at least 0.8x).
// Both sides first run the whole recording and must take the same messages
// and leave the same state. Beside them, a frame's dispatch of 1,000 of the
// messages is counted for heap allocations: none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "bench/game/BenchCoopReceive.h"
#include "bench/game/BenchPlainPlayer.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/net/cNetRecordHit.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

constexpr u32 kMessageNum = 100000;
constexpr u32 kFrameMessages = 1000;
constexpr u8 kPeer = 1;

struct Message {
  u8 mBytes[64];
  u32 mSize;
};

struct Engine {
  gametest::ModelRoot mRoot;
  os::ManualClock mClock{1};
  os::ScopedClock mScoped{mClock};
  sNoxMain mMain;
  uEm0b* mpEnemy = nullptr;
  uPlayer* mpPeerPlayer = nullptr;

  Engine() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    if (!openBenchHostSession(kPeer)) return;
    mpPeerPlayer = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, 1);
    if (mpPeerPlayer) {
      mpPeerPlayer->mControlKind = uPlayer::kControlNetwork;
      mpPeerPlayer->setState(cUnit::kStateActive);
    }
    mpEnemy = static_cast<uEm0b*>(sEnemy::get()->create(&uEm0b::DTI, sEnemy::kMoveLine, true, 1));
    if (mpEnemy) {
      mpEnemy->buildActionTable(mpEnemy->getActionTable(), mpEnemy->getActionCount());
      mpEnemy->setState(cUnit::kStateActive);
      mpEnemy->mLife = mpEnemy->mLifeMax = 30000;
    }
    sEnemy::get()->update();
  }
  bool ready() const { return mpEnemy && mpEnemy->mWorkId && mpPeerPlayer && sNoxNetwork::get()->isHost(); }
};

std::unique_ptr<Engine> gEngine;
std::vector<Message> gMessages;

u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

template <class Record>
Message messageOf(const Record& record) {
  Message m{};
  m.mSize = u32(record.write(m.mBytes, sizeof m.mBytes));
  return m;
}

std::vector<Message> recordMessages() {
  std::vector<Message> out;
  out.reserve(kMessageNum);
  u32 seed = 0xd15ba7c4u;
  for (u32 i = 0; i < kMessageNum; ++i) {
    const u32 kind = nextRandom(seed) % 5;
    const u32 value = nextRandom(seed);
    Message m{};
    if (kind == 0) {
      // Ready, slot 0-7 in the header's target.
      cNetRecord::Header header{cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowReady, kPeer, 0, u16(value % 8), 0};
      const u32 word = header.pack();
      m = Message{{u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)}, 4};
    } else if (kind == 1) {
      cNetRecordPlayer2 overheat;
      overheat.mMember = kPeer, overheat.mSlot = 1;
      m = messageOf(overheat);
    } else if (kind == 2) {
      cNetRecordPlayer15 voice;
      voice.mMember = kPeer, voice.mSlot = 1, voice.mVoice = s32(value % 256), voice.mPriority = 1;
      m = messageOf(voice);
    } else if (kind == 3) {
      cNetRecordEnemyHit hit;
      hit.mMember = kPeer, hit.mWorkId = gEngine->mpEnemy->mWorkId;
      hit.mHit.mDmgVec = ZeVector3(0, 0, 1), hit.mHit.mDmgPoint = s32(value % 3), hit.mRandom = value;
      m = messageOf(hit);
    } else {
      // A type no handler of its channel takes.
      cNetRecord::Header header{u8(1 + value % 8), u8(200 + value % 50), kPeer, 0, 0, 0};
      const u32 word = header.pack();
      m = Message{{u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)}, 4};
    }
    out.push_back(m);
  }
  return out;
}

// The reference: one switch over the channel and type, each case the
// handler the layer's dispatch ends in.
bool plainDispatch(sNoxNetwork& net, u32 sender, const u8* data, u32 size) {
  if (size < cNetRecord::kHeaderBytes || size > sNoxNetwork::kRecordBytesMax) return false;
  const u32 word = u32(data[0]) | u32(data[1]) << 8 | u32(data[2]) << 16 | u32(data[3]) << 24;
  if (((word >> 4) & 7) != (sender & 7)) return false;
  const u32 channel = (word >> 7) & 31, type = word >> 24;
  switch (channel) {
    case cNetRecord::kChannelGameFlow:
      if (type == sNoxNetwork::kGameFlowReady)
        return size == cNetRecord::kHeaderBytes && net.takeReady(s32((word >> 12) & 31));
      return false;
    case cNetRecord::kChannelPlayer:
      if (type == cNetRecordPlayer2::kType) return cNetRecordPlayer2::take(data, size);
      if (type == cNetRecordPlayer15::kType) return cNetRecordPlayer15::take(data, size);
      return false;
    case cNetRecord::kChannelEnemy:
      if (type == cNetRecordEnemyHit::kType) {
        cNetRecordEnemyHit hit;
        return hit.validate(data, size) && hit.apply();
      }
      return false;
    default:
      return false;
  }
}

// What a run leaves: the messages taken and the state they wrote.
struct Outcome {
  u32 mTaken = 0;
  u8 mReady = 0;
  u32 mRandom = 0;
  bool operator==(const Outcome&) const = default;
};

template <class Dispatch>
Outcome runAll(Dispatch dispatch) {
  sNoxNetwork& net = *sNoxNetwork::get();
  net.clearReadyMask();
  gEngine->mpEnemy->mActRandom = 0;
  Outcome o;
  for (const Message& m : gMessages) o.mTaken += dispatch(net, m) ? 1 : 0;
  o.mReady = net.getReadyMask();
  o.mRandom = gEngine->mpEnemy->mActRandom;
  return o;
}

bool ours(sNoxNetwork& net, const Message& m) { return net.receiveMessage(kPeer, m.mBytes, m.mSize); }
bool plain(sNoxNetwork& net, const Message& m) { return plainDispatch(net, kPeer, m.mBytes, m.mSize); }

void BM_CoopDispatch(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(runAll(ours).mTaken);
}
BENCHMARK(BM_CoopDispatch)->Unit(benchmark::kMillisecond);

void BM_CoopDispatchSwitch(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(runAll(plain).mTaken);
}
BENCHMARK(BM_CoopDispatchSwitch)->Unit(benchmark::kMillisecond);

void BM_CoopDispatchFrame(benchmark::State& state) { countFrameAllocations(state, gMessages, kFrameMessages, ours); }
BENCHMARK(BM_CoopDispatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gEngine = std::make_unique<Engine>();
  if (!gEngine->ready()) {
    std::fprintf(stderr, "the session, the peer's player or the enemy could not be made\n");
    return 1;
  }
  gMessages = recordMessages();
  // The sender's own kind of record must reach a handler on both sides.
  const Outcome a = runAll(ours), b = runAll(plain);
  if (!(a == b) || a.mTaken == 0) {
    std::fprintf(stderr, "the dispatch and the plain switch disagree (%u / %u taken)\n", a.mTaken, b.mTaken);
    return 1;
  }
  std::printf("%u of %u messages taken on both sides\n", a.mTaken, kMessageNum);
  const int result = runBenchmarksWithRatios(
      {{"BM_CoopDispatch", "BM_CoopDispatchSwitch", 0.8,
        "100,000 mixed co-op messages through the layer's dispatch vs a plain switch calling the same handlers"}},
      {{"BM_CoopDispatchFrame", "allocs_per_frame", 0, "heap allocations per frame of 1,000 dispatched messages"}});
  gEngine.reset();
  return result;
}
