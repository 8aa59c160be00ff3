// A session manager that keeps every message the co-op layer sends to all
// members, whole and in order, and delivers none: the tests open their
// session through it (openSession's manager) and read back what went out.
// The scripted session tasks' manager copies its sends here too.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "network/session/NetworkSessionManager.h"

namespace nettest {

// A sent message kept whole: what its header says and its bytes.
struct SentRecord {
  u8 mChannel = 0;
  u8 mType = 0;
  u8 mMember = 0;
  u16 mSize = 0;
  u8 mBytes[sNoxNetwork::kRecordBytesMax];
};

class RecordingSessionManager : public NetworkSessionManager {
public:
  // A game-flow message as (type, argument): the target of a message that
  // is the header alone, the u32 after the header of an 8-byte one, the
  // target of any longer record.
  struct GameFlow {
    u32 mType = 0;
    s32 mArgument = 0;
  };

  bool isEstablished() const override { return true; }
  u8 getConnectionIndexOfMember(u32) const override { return kNoSlot; }
  // Without its transport every send fails (what the layer does then).
  bool hasTransport() const override { return mbTransport; }
  void setTransport(bool on) { mbTransport = on; }
  // A test that plays many frames of co-op sends without end: past
  // kKeptMax its messages are counted, not kept.
  static constexpr u32 kKeptMax = 1u << 16;
  void sendToAll(const u8* data, s32 size) override {
    if (!data || size < s32(cNetRecord::kHeaderBytes) || size > s32(sNoxNetwork::kRecordBytesMax)) {
      ++mOddNum;
      return;
    }
    if (mSent.size() >= kKeptMax) {
      ++mUnkeptNum;
      return;
    }
    SentRecord& r = mSent.emplace_back();
    const cNetRecord::Header header = cNetRecord::Header::read(data);
    r.mChannel = header.mChannel;
    r.mType = header.mType;
    r.mMember = header.mMember;
    r.mSize = u16(size);
    for (s32 i = 0; i < size; ++i) r.mBytes[i] = data[i];
  }

  u32 num() const { return u32(mSent.size()); }
  const SentRecord* get(u32 i) const { return i < mSent.size() ? &mSent[i] : nullptr; }
  // Sends the layer would never make (no header, or too long): none expected.
  u32 getOddNum() const { return mOddNum; }
  // A session hands every message back to its sender too, on a later frame
  // (a host's relay of a guest's wait point marks the guest on the host only
  // then). This does it: the messages sent since the last call go
  // to `network` in order, as from its own member; its receive takes the
  // kinds that act on the sender's copy and lets the others go. `seen`, when
  // given, sees each one after it. Answers how many were taken.
  template <class Seen = std::nullptr_t> u32 loopBack(sNoxNetwork& network, Seen seen = nullptr) {
    u32 taken = 0;
    while (mLooped < mSent.size()) {
      // A handler may send: the log may grow (and move) under the copy.
      const SentRecord r = mSent[mLooped++];
      taken += network.receiveMessage(network.getOwnMember(), r.mBytes, r.mSize) ? 1u : 0u;
      if constexpr (!std::is_null_pointer_v<Seen>) seen(r);
    }
    return taken;
  }

  // Forgets what was sent (and gives the transport back).
  void forget() {
    mSent.clear();
    mSent.shrink_to_fit();
    mLooped = 0;
    mOddNum = mUnkeptNum = 0;
    mbTransport = true;
  }

  // The records of one channel and type, whole.
  std::vector<std::vector<u8>> records(u8 channel, u8 type) const {
    std::vector<std::vector<u8>> out;
    for (const SentRecord& r : mSent)
      if (r.mChannel == channel && r.mType == type) out.emplace_back(r.mBytes, r.mBytes + r.mSize);
    return out;
  }
  // The game-flow channel's messages in order.
  std::vector<GameFlow> gameFlow() const {
    std::vector<GameFlow> out;
    for (const SentRecord& r : mSent) {
      if (r.mChannel != cNetRecord::kChannelGameFlow) continue;
      GameFlow m{r.mType, s32(cNetRecord::Header::read(r.mBytes).mTarget)};
      if (r.mSize == cNetRecord::kHeaderBytes + 4)
        m.mArgument = s32(u32(r.mBytes[4]) | u32(r.mBytes[5]) << 8 | u32(r.mBytes[6]) << 16 | u32(r.mBytes[7]) << 24);
      out.push_back(m);
    }
    return out;
  }
  u32 gameFlowNum() const { return u32(gameFlow().size()); }
  std::optional<GameFlow> gameFlowAt(u32 i) const {
    const std::vector<GameFlow> all = gameFlow();
    return i < all.size() ? std::optional<GameFlow>(all[i]) : std::nullopt;
  }
  // The arguments of one game-flow type, in order.
  std::vector<s32> gameFlow(u32 type) const {
    std::vector<s32> out;
    for (const GameFlow& m : gameFlow())
      if (m.mType == type) out.push_back(m.mArgument);
    return out;
  }

private:
  std::vector<SentRecord> mSent;
  size_t mLooped = 0;  // the sent messages loopBack has handed back
  u32 mOddNum = 0, mUnkeptNum = 0;
  bool mbTransport = true;
};

RecordingSessionManager& sentLog();
class SentLogClearer : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { sentLog().forget(); }
};
// The one the tests of a process share: a session opened with it sends into
// it. Each test starts with it empty; a test clears it where it starts to
// look.
inline RecordingSessionManager& sentLog() {
  static RecordingSessionManager log;
  [[maybe_unused]] static const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SentLogClearer);  // gtest owns it
    return true;
  }();
  return log;
}

// A session this machine hosts (member 0) whose messages go into the tests'
// log; with `guest`, member 1 joins it (which turns co-op play on). False
// without a network system.
inline bool openRecordedSession(bool guest) {
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network || !network->openSession(0, 0, &sentLog())) return false;
  const u8 record[sNoxNetwork::kMemberRecordBytes] = {'G', 'u', 'e', 's', 't'};
  return !guest || network->addMember(1, record);
}

}  // namespace nettest
