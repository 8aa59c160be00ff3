// The session manager's base: the request table and its exclusions, the
// request record, the sends without a transport, and the byte queue.
#include <gtest/gtest.h>

#include <vector>

#include "network/session/NetworkSessionManager.h"
#include "tests/network/NetHarness.h"

namespace {

// Each step finishes when its request's private word 0 is set by the test.
struct Probe : NetworkSessionManager {
  std::vector<u32> stepped;  // request slots, in stepping order
  bool established = false;
  bool isEstablished() const override { return established; }
  u8 getConnectionIndexOfMember(u32 member) const override { return member < 4 ? u8(member) : kNoSlot; }
  // Records the step under its slot and reports whether the test has marked the request done. The
  // manager drops a request once its step returns nonzero, so a request stays in its slot until
  // finish() sets the word.
  s32 track(u32 slot, NetworkRequest& r) {
    stepped.push_back(slot);
    return r.mPrivate[0] != 0;
  }
  // The slot must hold a request, because the pointer is used without a check. The cast is needed
  // because getRequest hands out a const pointer.
  void finish(u32 slot) { const_cast<NetworkRequest*>(getRequest(slot))->mPrivate[0] = 1; }
  s32 moveNetworkStart(NetworkRequest& r) override { return track(kReqNetworkStart, r); }
  s32 moveNetworkStop(NetworkRequest& r) override { return track(kReqNetworkStop, r); }
  s32 moveCreate(NetworkRequest& r) override { return track(kReqCreate, r); }
  s32 moveSearch(NetworkRequest& r) override { return track(kReqSearch, r); }
  s32 moveJoin(NetworkRequest& r) override { return track(kReqJoin, r); }
  s32 moveQuit(NetworkRequest& r) override { return track(kReqQuit, r); }
  s32 moveLeave(NetworkRequest& r) override { return track(kReqLeave, r); }
  s32 moveChat(NetworkRequest& r) override { return track(kReqChat, r); }
  // Turns a slot number into the public call that fills it, so the cases below can be plain pairs
  // of numbers. The chat slot has no case here and falls to the default, which starts nothing.
  void begin(u32 slot) {
    switch (slot) {
      case kReqNetworkStart: startNetwork(1); break;
      case kReqNetworkStop: stopNetwork(); break;
      case kReqCreate: createSession(1, 2); break;
      case kReqSearch: searchSession(0); break;
      case kReqJoin: joinSession(0); break;
      case kReqQuit: quitSession(); break;
      case kReqLeave: leaveSession(); break;
      default: break;
    }
  }
  // The list is never emptied, so this answers for the whole life of the probe. That is why each
  // case below builds a new one.
  bool steppedIn(u32 slot) const {
    for (u32 s : stepped)
      if (s == slot) return true;
    return false;
  }
};

TEST(NetworkSessionManager, RequestsWaitForTheSlotsTheirTableNames) {
  using M = NetworkSessionManager;
  // (running request, request started after it, whether the second waits)
  const struct {
    // The order within a pair matters: a leave started during a quit waits, while a quit started
    // during a leave does not.
    u32 first, second;
    bool waits;
  } cases[] = {
      {M::kReqNetworkStart, M::kReqCreate, true},  {M::kReqNetworkStop, M::kReqJoin, true},
      {M::kReqQuit, M::kReqCreate, true},          {M::kReqLeave, M::kReqJoin, true},
      {M::kReqCreate, M::kReqJoin, false},         {M::kReqCreate, M::kReqSearch, false},
      {M::kReqNetworkStart, M::kReqSearch, false}, {M::kReqCreate, M::kReqQuit, true},
      {M::kReqJoin, M::kReqQuit, true},            {M::kReqNetworkStart, M::kReqQuit, true},
      {M::kReqQuit, M::kReqLeave, true},           {M::kReqCreate, M::kReqLeave, true},
      {M::kReqLeave, M::kReqQuit, false},          {M::kReqCreate, M::kReqNetworkStop, true},
      {M::kReqQuit, M::kReqNetworkStop, true},     {M::kReqNetworkStop, M::kReqNetworkStart, true},
      {M::kReqCreate, M::kReqNetworkStart, false}, {M::kReqSearch, M::kReqCreate, false},
  };
  for (const auto& c : cases) {
    Probe p;
    p.init(nullptr, nullptr);
    p.begin(c.first);
    p.move();
    // The first request must really be running, or a second one that starts at once would prove
    // nothing about the exclusion.
    ASSERT_TRUE(p.isStarted(c.first));
    p.begin(c.second);
    p.move();
    // A waiting request keeps its slot but is neither stepped nor marked as started. For a create
    // followed by a quit, both checks must give false after this move.
    EXPECT_EQ(p.steppedIn(c.second), !c.waits) << c.first << " then " << c.second;
    EXPECT_EQ(p.isStarted(c.second), !c.waits);
    // The waiting request starts once the first has finished and gone.
    p.finish(c.first);
    p.move();
    EXPECT_EQ(p.getRequest(c.first), nullptr);
    // One move removes the finished request, and the waiting one is checked only after a further
    // move, so the test does not depend on whether both can happen in the same move.
    p.move();
    EXPECT_TRUE(p.steppedIn(c.second) && p.isStarted(c.second)) << c.first << " then " << c.second;
  }
}

TEST(NetworkSessionManager, AStartWhileTheSlotIsTakenDoesNothingAndSerialsRise) {
  Probe p;
  p.init(nullptr, nullptr);
  p.createSession(1, 2);
  const NetworkRequest* first = p.getRequest(Probe::kReqCreate);
  ASSERT_NE(first, nullptr);
  p.createSession(3, 4);
  EXPECT_EQ(p.getRequest(Probe::kReqCreate), first);
  // An equal pointer alone could also mean that the slot was filled again in place. The argument
  // still being 2 rather than 4 shows that the second call changed nothing.
  EXPECT_EQ(first->getArgument(1), 2u);
  p.chat("hi", nullptr, 0);
  // Serials are compared across two slots, so they rise over the whole manager and not per slot.
  EXPECT_GT(p.getRequest(Probe::kReqChat)->getSerial(), first->getSerial());
  nettest::LogCapture log;
  sNetworkLibraryXbox lib;
  sNetworkLibrary::setInstance(&lib);
  // The create request holds two arguments, so 2 is the first number out of range. It reads as 0
  // and leaves a log line.
  EXPECT_EQ(first->getArgument(2), 0u);
  EXPECT_TRUE(log.has("NetworkRequest::getArgument: arg no over 2 <= 2\n"));
  // Neither the create nor the chat request has finished, so the shutdown deletes requests that
  // are still moving and says so in the log.
  p.final();
  EXPECT_TRUE(log.has("NetworkSessionManager::deleteRequest: request is moving.\n"));
  // The library object is a local that is destroyed before the probe, so the global pointer is
  // cleared first.
  sNetworkLibrary::setInstance(nullptr);
}

TEST(NetworkRequest, TimeOutCountsFromItsOwnSettingAndNeverAtZero) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  nettest::Machine& m = net.add(1);
  net.move(m);
  NetworkRequest r;
  r.setup(&m, nullptr, 0, nullptr);
  clock.advanceMs(100000);
  net.move(m);
  EXPECT_FALSE(r.isTimeout());
  r.setTimeout(5.0f);
  clock.advanceMs(5000);
  net.move(m);
  // Exactly 5,000 ms is not yet over the limit; 16 ms later it is. The comparison is strict.
  EXPECT_FALSE(r.isTimeout());
  clock.advanceMs(16);
  net.move(m);
  EXPECT_TRUE(r.isTimeout());
  // Setting the same limit again starts a new count from now, so a request that had timed out no
  // longer counts as such.
  r.setTimeout(5.0f);
  EXPECT_FALSE(r.isTimeout());
  r.fail(1, 2, 3);
  u32 code = 0, kind = 0, detail = 0;
  r.getResult(&code, &kind, &detail);
  EXPECT_EQ(r.mStep, NetworkRequest::kStepFail);
  EXPECT_EQ(code + kind + detail, 6u);
}

TEST(NetworkSessionManager, SendsDoNothingWithoutATransport) {
  Probe p;
  p.init(nullptr, nullptr);
  const u8 data[4] = {1, 2, 3, 4};
  // The probe gives member 9 no connection, so the list mixes known members with an unknown one.
  // The sends have no result to check: they only have to return.
  const u8 members[3] = {1, 9, 2};
  p.sendToAll(data, 4);
  p.sendToMembers(data, 4, 3, members);
  p.sendToMember(data, 4, 9);
  p.receiveAll();
  EXPECT_FALSE(p.hasTransport());
  EXPECT_EQ(p.getMemberRtt(1), 0.0f);
  EXPECT_EQ(p.getMemberBandwidth(1), 0u);
}

TEST(NetworkByteQueue, CountedBlocksAgainstBytesWrittenByHand) {
  u8 storage[16];
  NetworkByteQueue q(storage, sizeof storage);
  const u8 text[3] = {'a', 'b', 'c'};
  ASSERT_TRUE(q.writeBlock(text, 3));
  ASSERT_TRUE(q.writeU32(0x01020304u));
  const u8 expected[9] = {0x00, 0x03, 'a', 'b', 'c', 0x01, 0x02, 0x03, 0x04};
  // The block takes a two-byte count, high byte first, and its three characters; the word adds
  // four bytes: 2 + 3 + 4 = 9.
  ASSERT_EQ(q.getCount(), 9u);
  EXPECT_EQ(std::memcmp(storage, expected, 9), 0);
  const u8 big[10] = {};
  EXPECT_FALSE(q.writeBlock(big, 6));  // 8 bytes do not fit the 7 left
  EXPECT_EQ(q.getCount(), 9u);
  u8 out[2];
  // Too small a destination: the size is taken, the data stays in front.
  EXPECT_EQ(q.readBlock(out, 2), 0u);
  // Only the two count bytes are gone: 9 - 2 = 7. The caller can still fetch the three characters
  // with a plain read, and the word after them stays aligned.
  EXPECT_EQ(q.getCount(), 7u);
  u8 back[3];
  EXPECT_TRUE(q.read(back, 3));
  u32 v = 0;
  EXPECT_TRUE(q.readU32(&v));
  EXPECT_EQ(v, 0x01020304u);
  // The queue is empty by now, so the read has to fail before it touches the null destination.
  EXPECT_FALSE(q.readU16(nullptr));
  // A size larger than what is held gives nothing.
  u8 shortBlock[4] = {0x00, 0x09, 'x', 'y'};
  // The third argument says how many bytes the storage already holds, so this queue starts full
  // and ready to read.
  NetworkByteQueue r(shortBlock, 4, 4);
  u8 dest[16];
  EXPECT_EQ(r.readBlock(dest, 16), 0u);
  EXPECT_EQ(r.getCount(), 2u);
}

struct CommunityProbe : NetworkCommunity {
  u32 steps = 0;
  s32 moveGetUserBinary(NetworkRequest& r) override {
    ++steps;
    // The third argument decides the outcome: 0 finishes in the first step, while another value
    // keeps the request in its slot.
    return r.getArgument(2) == 0 ? 1 : 0;
  }
};

TEST(NetworkCommunity, StartsFillTheirSlotAndFinishedRequestsGo) {
  CommunityProbe c;
  c.init(nullptr, nullptr);
  c.getUserBinary(5, 256);
  ASSERT_NE(c.getRequest(9), nullptr);
  EXPECT_EQ(c.getRequest(9)->getArgumentCount(), 3u);
  c.move();
  EXPECT_EQ(c.steps, 1u);
  EXPECT_EQ(c.getRequest(9), nullptr);
  c.getUserBinary(5, 256, 10);
  // Slot 9 is taken, so this start is ignored. Had it replaced the first, its 0 would end the
  // request in the next move; instead two more steps run, 1 + 2 = 3, and the slot stays filled.
  c.getUserBinary(6, 256, 0);
  c.move();
  c.move();
  EXPECT_EQ(c.steps, 3u);
  EXPECT_NE(c.getRequest(9), nullptr);
  c.startRequest10(1, 2, 3);
  EXPECT_EQ(c.getRequest(10)->getArgument(3), 0u);
  NetworkCommunity::FriendTable table;
  table.mCount = 5;
  table.mEntries[3].mName[0] = 'x';
  // A reset clears the entries as well as the count, so no old name can show up when the table is
  // filled again.
  table.reset();
  EXPECT_EQ(table.mCount, 0u);
  EXPECT_EQ(table.mEntries[3].mName[0], 0);
}

}  // namespace
