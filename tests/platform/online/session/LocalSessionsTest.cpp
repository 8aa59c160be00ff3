// The session table this machine keeps: ids by kind, users joining whole or
// not at all within their slots, start and end, arbitration answers as
// written by hand, QoS offers and the delete.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/online/session/LocalSessions.h"

namespace {

using online::Completion;
using online::u32;
using online::u64;
using online::u8;
using online::LocalSessions;
using online::SessionInfo;

// Takes a session table through the life of a session: create, join and leave, start and end,
// arbitration, QoS offers, host migration and remove. The table, session info and completion live
// in the fixture, so each test starts with its own. The make helper creates a session from blank
// info, checks that the completion is already finished when the call returns, and hands back the
// handle that later calls and find need. The tests then compare the returned codes with the state
// that find exposes.
struct LocalSessionsTest : ::testing::Test {
  LocalSessions table;
  SessionInfo info;
  Completion done;
  u64 handle = 0;
  u64 make(u32 flags, u32 maxPublic = 2, u32 maxPrivate = 1) {
    info = SessionInfo();
    done = Completion();
    // Set by hand so that the check after create proves the call itself cleared it.
    done.mbPending = true;
    EXPECT_EQ(table.create(flags, 0, maxPublic, maxPrivate, &info, &done, &handle), online::kResultPending);
    EXPECT_FALSE(done.mbPending);
    EXPECT_EQ(done.mResult, online::kResultSuccess);
    return handle;
  }
};

TEST_F(LocalSessionsTest, AHostGetsAnIdOfItsKindAndAJoinerKeepsWhatItFound) {
  struct Case {
    u32 flags;
    bool online;
  };
  // Bit 0x01 is set in all four, and each gets a newly made id; the create with 0x20 further down
  // lacks it and keeps the id it was given.
  for (const Case c : {Case{0x21, false}, Case{0x3F, true}, Case{0x13, true}, Case{0x2F, true}}) {
    SCOPED_TRACE(c.flags);
    make(c.flags);
    // The mask tests the top three bits, so an online id starts with a byte from 0x80 to 0x9F,
    // while an offline one stays below 0x80.
    EXPECT_EQ((info.mId[0] & 0xE0) == 0x80, c.online);
    EXPECT_EQ(info.mId[0] < 0x80, !c.online);
    ASSERT_NE(table.find(handle), nullptr);
    EXPECT_EQ(std::memcmp(table.find(handle)->mInfo.mKey, info.mKey, 16), 0);
  }
  SessionInfo found;
  found.mId[0] = 0x42;
  found.mKey[3] = 9;
  info = found;
  ASSERT_EQ(table.create(0x20, 0, 4, 0, &info, &done, &handle), online::kResultPending);
  EXPECT_EQ(std::memcmp(&info, &found, sizeof info), 0);
  EXPECT_FALSE(table.find(handle)->mbHost);
  // Slot maxima beyond what a session holds are refused.
  EXPECT_EQ(table.create(0x21, 0, 30, 3, &info, &done, &handle), online::kResultFailure);
  // Two public slots are within bounds, so the refusal comes from the second argument, 4.
  EXPECT_EQ(table.create(0x21, 4, 2, 0, &info, &done, &handle), online::kResultFailure);
}

TEST_F(LocalSessionsTest, UsersJoinWholeWithinTheirSlotsOrNotAtAll) {
  const u64 s = make(0x21, 3, 1);
  const u32 host[1] = {0};
  ASSERT_EQ(table.joinLocal(s, 1, host, nullptr), online::kResultSuccess);
  struct Case {
    const char* what;
    std::vector<u64> ids;
    // Runs parallel to ids: 1 asks for a private slot, 0 for a public one.
    std::vector<u32> priv;
    u32 result;
  };
  // The rows build on each other. The host takes one of 3 public slots and 0xA1 the second,
  // leaving one public and one private. The pair 0xD1 and 0xD2 fits only if the refused calls
  // before it seated nobody. Naming 0xC1 twice gives kResultFailure although two private users
  // would not fit either, so the repeat outranks the full session.
  const Case cases[] = {
      {"one public", {0xA1}, {0}, online::kResultSuccess},
      {"the same user again", {0xA1}, {0}, online::kResultFailure},
      {"two public with one public slot left", {0xB1, 0xB2}, {0, 0}, online::kResultSessionFull},
      {"one twice in one call", {0xC1, 0xC1}, {1, 1}, online::kResultFailure},
      {"two private with one private slot", {0xC1, 0xC2}, {1, 1}, online::kResultSessionFull},
      {"a public and a private", {0xD1, 0xD2}, {0, 1}, online::kResultSuccess},
      {"one more of either", {0xE1}, {1}, online::kResultSessionFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(table.joinRemote(s, u32(c.ids.size()), c.ids.data(), c.priv.data()), c.result);
  }
  // The host, 0xA1, 0xD1 and 0xD2.
  EXPECT_EQ(table.find(s)->mMembers.size(), 4u);
  // This user held a public slot, so 0xE1, just refused as private, can now join as public.
  const u64 gone = 0xD1;
  EXPECT_EQ(table.leaveRemote(s, 1, &gone), online::kResultSuccess);
  const u64 again[1] = {0xE1};
  const u32 pub[1] = {0};
  EXPECT_EQ(table.joinRemote(s, 1, again, pub), online::kResultSuccess);
  EXPECT_EQ(table.leaveLocal(s, 1, host), online::kResultSuccess);
  EXPECT_EQ(table.find(s)->mMembers.size(), 3u);
  EXPECT_EQ(table.joinRemote(s + 1, 1, again, pub), online::kResultFailure);
}

TEST_F(LocalSessionsTest, StartAndEndAnswerThroughTheirCompletion) {
  const u64 s = make(0x21);
  Completion c;
  // The return value stays kResultPending even when the request fails; the outcome is in the
  // completion. Ending a session that has not started is such a failure.
  ASSERT_EQ(table.end(s, &c), online::kResultPending);
  EXPECT_EQ(c.mResult, online::kResultFailure);
  ASSERT_EQ(table.start(s, &c), online::kResultPending);
  EXPECT_EQ(c.mResult, online::kResultSuccess);
  EXPECT_TRUE(table.find(s)->mbStarted);
  ASSERT_EQ(table.start(s, &c), online::kResultPending);
  EXPECT_EQ(c.mResult, online::kResultFailure);
  // Succeeds because the refused second start left the session started.
  ASSERT_EQ(table.end(s, &c), online::kResultPending);
  EXPECT_EQ(c.mResult, online::kResultSuccess);
  EXPECT_FALSE(table.find(s)->mbStarted);
}

TEST_F(LocalSessionsTest, ArbitrationAnswersTheRegistrantsAsWrittenByHand) {
  const u64 s = make(0x3F, 4, 0);
  const u32 host[1] = {1};
  const u64 remote[1] = {0x0102030405060708ull};
  ASSERT_EQ(table.joinLocal(s, 1, host, nullptr), online::kResultSuccess);
  ASSERT_EQ(table.joinRemote(s, 1, remote, nullptr), online::kResultSuccess);
  u32 bytes = 0;
  // A null buffer asks for the size: 4 bytes of count plus 8 for each of two registrants gives 20.
  ASSERT_EQ(table.arbitrationRegister(s, 0x77, &bytes, nullptr), online::kResultInsufficientBuffer);
  ASSERT_EQ(bytes, 20u);
  u8 small[19] = {};
  // A separate count, so that bytes still holds 20 for the call that succeeds.
  u32 smallBytes = sizeof small;
  EXPECT_EQ(table.arbitrationRegister(s, 0x77, &smallBytes, small), online::kResultInsufficientBuffer);
  std::vector<u8> out(bytes);
  ASSERT_EQ(table.arbitrationRegister(s, 0x77, &bytes, out.data()), online::kResultSuccess);
  // The count 2 in four bytes, then 1 for the local user and the remote id in eight bytes each,
  // all with the low byte first.
  const std::vector<u8> hand = {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(out, hand);
  EXPECT_EQ(table.find(s)->mArbitration.at(0x77).size(), 2u);
}

TEST_F(LocalSessionsTest, AQosOfferIsKeptPerSessionIdUntilReleasedOrDeleted) {
  const u64 s = make(0x21);
  const u8 data[3] = {7, 8, 9};
  EXPECT_EQ(table.qosOffer(info.mId), nullptr);
  ASSERT_EQ(table.qosListen(info.mId, data, 3, online::kQosEnable | online::kQosSetData), online::kResultSuccess);
  ASSERT_NE(table.qosOffer(info.mId), nullptr);
  EXPECT_EQ(table.qosOffer(info.mId)->mData, std::vector<u8>(data, data + 3));
  ASSERT_EQ(table.qosListen(info.mId, nullptr, 0, online::kQosDisable), online::kResultSuccess);
  EXPECT_EQ(table.qosOffer(info.mId), nullptr);
  // Enabling without kQosSetData brings back the 3 bytes given earlier, so disabling hides the
  // offer but keeps its data.
  ASSERT_EQ(table.qosListen(info.mId, nullptr, 0, online::kQosEnable), online::kResultSuccess);
  EXPECT_EQ(table.qosOffer(info.mId)->mData.size(), 3u);
  std::vector<u8> big(LocalSessions::kQosDataMax + 1);
  EXPECT_EQ(table.qosListen(info.mId, big.data(), u32(big.size()), online::kQosSetData), online::kResultFailure);
  // The offer is still enabled here, so its absence afterwards is due to the remove.
  EXPECT_EQ(table.remove(s), online::kResultSuccess);
  EXPECT_EQ(table.qosOffer(info.mId), nullptr);
  EXPECT_EQ(table.find(s), nullptr);
  EXPECT_EQ(table.remove(s), online::kResultFailure);
}

TEST_F(LocalSessionsTest, TheNewHostKeepsTheSessionWithItsOwnAddress) {
  const u64 s = make(0x20);
  // A copy, since the call below works on the table's own entry.
  const SessionInfo before = table.find(s)->mInfo;
  SessionInfo mine;
  mine.mHostAddress[0] = 10;
  mine.mHostAddress[3] = 7;
  Completion c;
  c.mbPending = true;
  ASSERT_EQ(table.migrateHost(s, 0, &mine, &c), online::kResultPending);
  EXPECT_FALSE(c.mbPending);
  // The caller filled in only an address; id and key are written into its struct from the session.
  EXPECT_EQ(std::memcmp(mine.mId, before.mId, 8), 0);
  EXPECT_EQ(std::memcmp(mine.mKey, before.mKey, 16), 0);
  EXPECT_EQ(mine.mHostAddress[3], 7);
  EXPECT_TRUE(table.find(s)->mbHost);
}

}  // namespace
