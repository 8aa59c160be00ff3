// Shared by the co-op tests of the in-game area: the whole main system of
// aGameTestSupport.h with a port that goes to the co-op layer for the wait
// points and the handshake, and a scripted peer that writes its records as
// the session would deliver them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/sNoxNetwork.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace cooptest {

// The recording port, but the wait points and the handshake are the co-op
// layer's.
struct CoopPort : gametest::RecordingPort {
  bool runHandshake(aGame& game) override {
    ++mHandshakes;
    return game.runHandshakeStep();
  }
  void setWaitPoint(s32 point) override {
    RecordingPort::setWaitPoint(point);
    if (sNoxNetwork* network = sNoxNetwork::get()) network->setWaitPoint(point);
  }
  bool isWaitPointDone(s32 point) override {
    sNoxNetwork* network = sNoxNetwork::get();
    return !network || network->isWaitPointDone(point);
  }
};

using Bytes = std::vector<u8>;

// A message as `member` sends it: the header word, then the payload.
inline Bytes message(u8 member, u8 channel, u8 type, u32 target, Bytes payload = {}) {
  const u32 word = u32(member) << 4 | u32(channel) << 7 | (target & 0xfff) << 12 | u32(type) << 24;
  Bytes out = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

class CoopWorld : public gametest::GameWorld {
protected:
  static constexpr u8 kHost = 0;
  static constexpr u8 kGuest = 1;

  void SetUp() override {
    GameWorld::SetUp();
    aGame::setPort(&mCoopPort);
    net().setFrameSeconds(1.0f / 30.0f);
  }
  void TearDown() override {
    net().clearSessionState();
    GameWorld::TearDown();
  }

  sNoxNetwork& net() { return *sNoxNetwork::get(); }

  // A story session of two machines: this one is `own`, the peer the other
  // member; the host drives slot 0, the guest slot 1.
  void openCoop(u8 own) {
    startStorySession();
    const u8 peer = own == kHost ? kGuest : kHost;
    ASSERT_TRUE(net().openSession(own, kHost, &nettest::sentLog()));
    u8 record[sNoxNetwork::kMemberRecordBytes] = {'P', 'e', 'e', 'r'};
    ASSERT_TRUE(net().addMember(peer, record));
    game().mActiveMask = 3;
    game().setControlKind(own == kHost ? 0 : 1, cGameSys::kControlLocal);
    game().setControlKind(own == kHost ? 1 : 0, cGameSys::kControlNetwork);
    game().mSessionState = aGame::kSessionPlaying;
    game().mJoinMember = peer;
    nettest::sentLog().forget();
  }
  u8 peer() const { return sNoxNetwork::get()->getOwnMember() == kHost ? kGuest : kHost; }

  // Delivers bytes as the session does, from the member their header names.
  bool deliver(const Bytes& bytes) {
    const u32 sender = bytes.empty() ? 0 : (bytes[0] >> 4) & 7;
    return net().receiveMessage(sender, bytes.data(), bytes.size());
  }
  // The messages this machine sent come back to it, as the session hands
  // them on a later frame (the relay of its own wait point among them).
  u32 loopBack() { return nettest::sentLog().loopBack(net()); }
  // The same, and on a guest the scripted host answers each wait point the
  // guest asked for with its relay, as a real host does: what a session
  // does for this machine's own points between two of its frames.
  void relayOwnWaits() {
    std::vector<Bytes> relays;
    nettest::sentLog().loopBack(net(), [&](const nettest::SentRecord& r) {
      if (net().isGuest() && r.mChannel == cNetRecord::kChannelUnitId && r.mType == sNoxNetwork::kUnitIdWaitPoint &&
          r.mSize > cNetRecord::kHeaderBytes)
        relays.push_back(relayedWait(net().getOwnMember(), r.mBytes[cNetRecord::kHeaderBytes]));
    });
    for (const Bytes& relay : relays) EXPECT_TRUE(deliver(relay));
  }
  template <class Record> static Bytes bytesOf(const Record& record) {
    Bytes out(sNoxNetwork::kRecordBytesMax);
    out.resize(record.write(out.data(), out.size()));
    return out;
  }
  // The peer's wait point as this machine hears it: always the host's
  // relay (a guest asks the host by host request 5; on the host the relay
  // comes back to it like every message it sends).
  Bytes peerWait(s32 kind) { return relayedWait(peer(), kind); }
  // The host's relay of `waiter`'s wait point.
  static Bytes relayedWait(u8 waiter, s32 kind) {
    cNetRecordGameWait wait;
    wait.mMember = kHost;
    wait.mWaiter = waiter;
    wait.mKind = u8(kind);
    return bytesOf(wait);
  }
  // The wait points this machine sent: a guest asks the host (host request
  // 5), the host sends the relay (game-flow 3).
  size_t sentWaitPoints() {
    return sentRecords(cNetRecord::kChannelGameFlow, cNetRecordGameWait::kType).size() +
           sentRecords(cNetRecord::kChannelUnitId, sNoxNetwork::kUnitIdWaitPoint).size();
  }
  // The sent records of one channel and type, whole.
  std::vector<Bytes> sentRecords(u8 channel, u8 type) { return nettest::sentLog().records(channel, type); }

  CoopPort mCoopPort;
};

// CoopWorld over a throw-away resource root: model units (players,
// objects) ask for the null-white texture when they are made.
class CoopModelWorld : public CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
  }
  void TearDown() override {
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

}  // namespace cooptest
