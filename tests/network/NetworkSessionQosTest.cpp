// The ping and inquire requests over search rows, on machines whose session
// tables are the ones this machine keeps: the host's QoS answers give each
// row its quality (the round trip is the frame length on the fake clock) or
// its session data; a host that does not answer is reported with quality 1.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/online/session/LocalSessions.h"
#include "tests/network/SessionTrio.h"

namespace {

using M = NetworkSessionManagerLive;

struct QosMachines {
  online::LocalSessions tables[2];  // outlive the machines
  nettest::SessionTrio t{2};
  // Brings machine 1 to the point where it holds exactly one search row, the session that machine
  // 0 hosts with three bytes of session data. The tables are installed and attached before the
  // network starts.
  bool setUp() {
    for (u32 i = 0; i < 2; ++i) {
      t[i].mpMachine->mpTable = &tables[i];
      t.enter(i);
      tables[i].attachLayer(t[i].mpMachine->mpLibrary->getLayer());
    }
    if (!t.startNetwork(2)) return false;
    t.enter(0);
    t[0]->createSession(4, 0);
    if (!t.runUntil([&] { return t[0].count(M::kEventCreated) != 0; })) return false;
    t.enter(0);
    const u8 data[3] = {'a', 'b', 'c'};
    t[0]->setSessionBinary(data, 3);
    t.enter(1);
    t[1]->searchSession(8);
    if (!t.runUntil([&] { return t[1].count(M::kEventSearched) != 0; }, 900)) return false;
    t.enter(1);
    return t[1]->getSearchResultCount() == 1;
  }
  // Runs frames of the given length until machine 1 has the event, 400 at most. The frame length
  // matters: on the fake clock it becomes the measured round trip.
  bool until(u32 event, u32 ms) {
    for (u32 f = 0; f < 400 && !t[1].count(event); ++f) t.frame(ms);
    return t[1].count(event) != 0;
  }
  // Mirrors the data of a ping event, quality first, because pair() copies the bytes straight into
  // it.
  struct Pair {
    u32 mQuality;
    f32 mSeconds;
  };
  Pair pair() const {
    Pair p{};
    const nettest::SessionEvent* e = const_cast<nettest::SessionTrio&>(t)[1].last(M::kEventPinged);
    // Without an event of the right size the pair stays zero, and a quality of 0 matches none of
    // the expected values.
    if (e && e->mData.size() == sizeof p) std::memcpy(&p, e->mData.data(), sizeof p);
    return p;
  }
};

TEST(NetworkSessionQos, APingGivesTheQualityOfTheMedianRoundTrip) {
  struct Case {
    u32 ms;
    u32 quality;
  };
  // The lengths sit on both sides of each step. The limits are inclusive: 150 ms still gives 5 and
  // 151 gives 4, then 300 and 450 end the next two steps.
  for (const Case c : {Case{150, 5}, Case{151, 4}, Case{300, 4}, Case{301, 3}, Case{450, 3}, Case{451, 2}}) {
    SCOPED_TRACE(c.ms);
    QosMachines q;
    ASSERT_TRUE(q.setUp());
    q.t.enter(1);
    const u32 rows[1] = {0};
    q.t[1]->pingSessions(1, rows);
    ASSERT_TRUE(q.until(M::kEventPingDone, c.ms));
    ASSERT_EQ(q.t[1].count(M::kEventPinged), 1u);
    EXPECT_EQ(q.t[1].last(M::kEventPinged)->mCode, 0u);  // the row
    EXPECT_EQ(q.pair().mQuality, c.quality);
    EXPECT_FLOAT_EQ(q.pair().mSeconds, f32(c.ms) * 0.001f);
    EXPECT_EQ(q.t[1].last(M::kEventPingDone)->mCode, 0u);
  }
}

TEST(NetworkSessionQos, AHostThatDoesNotAnswerIsQualityOne) {
  QosMachines q;
  ASSERT_TRUE(q.setUp());
  q.t.enter(0);
  q.t[0]->closeXSession();  // no longer listening
  q.t.enter(1);
  const u32 rows[1] = {0};
  // The row is still in machine 1's results, so the ping is accepted and only the answer is
  // lacking. The request must still report the row and finish.
  q.t[1]->pingSessions(1, rows);
  ASSERT_TRUE(q.until(M::kEventPingDone, 100));
  ASSERT_EQ(q.t[1].count(M::kEventPinged), 1u);
  EXPECT_EQ(q.pair().mQuality, 1u);
  EXPECT_EQ(q.pair().mSeconds, 0.0f);
}

TEST(NetworkSessionQos, AnInquiryReportsTheHostsDataThenEnds) {
  QosMachines q;
  ASSERT_TRUE(q.setUp());
  q.t.enter(1);
  const u32 rows[1] = {0};
  q.t[1]->inquireSessions(1, rows);
  ASSERT_TRUE(q.until(M::kEventInquired, 50));
  const nettest::SessionEvent* data = q.t[1].last(M::kEventInquiredData);
  ASSERT_NE(data, nullptr);
  // By the time the closing event arrives, the single row has delivered its data exactly once.
  EXPECT_EQ(q.t[1].count(M::kEventInquiredData), 1u);
  EXPECT_EQ(data->mCode, 0u);
  EXPECT_EQ(data->mData, (std::vector<u8>{'a', 'b', 'c'}));
  EXPECT_EQ(q.t[1].last(M::kEventInquired)->mCode, 0u);
  // Session data longer than the QoS data limit travels cut to the limit.
  q.t.enter(0);
  std::vector<u8> big(M::kSessionBinaryMax + 36);
  for (u32 i = 0; i < big.size(); ++i) big[i] = u8(i);
  q.t[0]->setSessionBinary(big.data(), u32(big.size()));
  // The closing event of the first inquiry is still recorded and would end the wait below at once.
  q.t[1].mEvents.clear();
  q.t.enter(1);
  q.t[1]->inquireSessions(1, rows);
  ASSERT_TRUE(q.until(M::kEventInquired, 50));
  ASSERT_NE(q.t[1].last(M::kEventInquiredData), nullptr);
  // The first bytes are kept and the 36 beyond the limit are lost, without an error.
  EXPECT_EQ(q.t[1].last(M::kEventInquiredData)->mData, std::vector<u8>(big.begin(), big.begin() + M::kSessionBinaryMax));
}

TEST(NetworkSessionQos, RowsOutsideTheResultsAreRefused) {
  QosMachines q;
  ASSERT_TRUE(q.setUp());
  q.t.enter(1);
  // There is one result, so row 1 is the first outside. It refuses the whole request: row 0 is
  // valid but is not pinged either.
  const u32 rows[2] = {0, 1};
  q.t[1]->pingSessions(2, rows);
  ASSERT_TRUE(q.until(M::kEventPingDone, 50));
  EXPECT_EQ(q.t[1].last(M::kEventPingDone)->mCode, 0x80050000u);
  EXPECT_EQ(q.t[1].count(M::kEventPinged), 0u);
  q.t.enter(1);
  // The entries are all row 0, which exists, so only their number, one above the limit, is the
  // reason for the refusal.
  const u32 many[M::kQosRowMax + 1] = {};
  q.t[1]->inquireSessions(M::kQosRowMax + 1, many);
  ASSERT_TRUE(q.until(M::kEventInquired, 50));
  EXPECT_EQ(q.t[1].last(M::kEventInquired)->mCode, 0x80050000u);
}

}  // namespace
