// The online search: the size query, the search into a buffer of that size
// and its rows read as results (bytes written by hand), the table's refusals
// as 0x80050011 and 0x80050012 kind 16, and results whose offsets point
// outside the buffer refused whole.
#include <gtest/gtest.h>

#include "platform/online/Sessions.h"
#include "tests/network/SessionTrio.h"

namespace {

using nettest::SessionTrio;
using M = NetworkSessionManagerLive;

// One row: id 0x80..., 2 open and 1 filled public slot, the host's name
// "ann" and a 32-bit property.
std::vector<u8> oneRow() {
  // Little-endian, unlike the session messages: one row, and the rows begin at offset 8. The 60
  // bytes of session info that follow end at offset 68.
  std::vector<u8> b = {1, 0, 0, 0, 8, 0, 0, 0};
  for (u32 i = 0; i < 60; ++i) b.push_back(i == 0 ? 0x80 : u8(i));
  // The row ends at offset 100, where the two properties of 24 bytes each begin. They end at 148,
  // where the name starts as 16-bit characters, so its length of 6 bytes means three letters.
  const u8 tail[] = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  // open public/private, filled public/private
                     2, 0, 0, 0, 0, 0, 0, 0,                          // 2 properties, no context
                     100, 0, 0, 0, 148, 0, 0, 0,                      // their offsets
                     0x09, 0x81, 0, 0x40, 0, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0, 148, 0, 0, 0, 0, 0, 0, 0,
                     0x07, 0, 0, 0x10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0,
                     'a', 0, 'n', 0, 'n', 0};
  b.insert(b.end(), std::begin(tail), std::end(tail));
  return b;
}

// A table whose search answers as the test says.
struct SearchTable : online::ScriptedSessions {
  // The defaults describe a search that goes well: the size query reports a buffer that is too
  // small, and the search itself stays pending until the test answers.
  u32 mSizeResult = online::kResultInsufficientBuffer;
  u32 mSearchResult = online::kResultPending;
  u32 mProcedure = 0, mUsers = 0, mMax = 0;
  u8* mpOut = nullptr;
  online::Completion* mpDone = nullptr;
  u32 search(u32 procedure, u32, u32 maxResults, u32 users, u32, const online::SearchProperty*, u32,
             const online::SearchContext*, u32* bytes, void* buffer, online::Completion* completion) override {
    mProcedure = procedure, mUsers = users, mMax = maxResults;
    // The call without a buffer is the size query. It asks for 400 bytes, more than the
    // hand-written answer needs.
    if (!buffer) return *bytes = 400, mSizeResult;
    mpOut = static_cast<u8*>(buffer), mpDone = completion;
    if (mSearchResult == online::kResultPending) completion->mbPending = true;
    return mSearchResult;
  }
  // Plays the platform finishing the search, so the search must have been called with a buffer
  // before. The bytes and the result are in place before the pending flag falls, since that flag
  // is what the waiting request looks at.
  void answer(const std::vector<u8>& bytes, u32 result = online::kResultSuccess) {
    if (!bytes.empty()) std::memcpy(mpOut, bytes.data(), bytes.size());
    mpDone->mResult = result;
    mpDone->mbPending = false;
  }
};

struct OnlineSearch : ::testing::Test {
  SearchTable table;  // outlives the machine that uses it
  SessionTrio t{1};
  void SetUp() override {
    // The table is replaced before the network starts, so the machine never uses another one in
    // these tests.
    t[0].mpMachine->mpTable = &table;
    ASSERT_TRUE(t.startNetwork(1));
    t.enter(0);
  }
};

TEST_F(OnlineSearch, TheRowsOfTheTablesBufferBecomeTheResults) {
  t[0]->searchSession(5);
  ASSERT_TRUE(t.runUntil([&] { return table.mpDone != nullptr; }));
  EXPECT_EQ(table.mMax, 5u);
  // A few frames without an answer must produce neither a failure nor an event.
  t.run(3);
  EXPECT_FALSE(t[0]->hasFailure());
  EXPECT_EQ(t[0].count(M::kEventSearched), 0u);  // waits for the lobby
  table.answer(oneRow());
  ASSERT_TRUE(t.runUntil([&] { return t[0].last(M::kEventSearched) != nullptr; }));
  EXPECT_EQ(t[0].last(M::kEventSearched)->mCode, 0u);
  ASSERT_EQ(t[0]->getSearchResultCount(), 1u);
  char name[16] = {};
  EXPECT_EQ(t[0]->getSearchHostName(name, sizeof name, 0), 3u);
  EXPECT_STREQ(name, "ann");
  // The row lists open and filled slots apart; the total is 2 open + 1 filled = 3.
  EXPECT_EQ(t[0]->getSearchPublicSlots(0), 3u);
  EXPECT_EQ(t[0]->getSearchFilledSlots(0), 1u);
  const M::SearchResult& r = *t[0]->getSearchResult(0);
  EXPECT_EQ(r.mInfo.mId[0], 0x80);
  // The key is the last part of the 60 info bytes, so its final byte carries the value 59.
  EXPECT_EQ(r.mInfo.mKey[15], 59);
  ASSERT_EQ(r.mPropertyCount, 2u);
  EXPECT_EQ(r.mProperty[1].mId, 0x10000007u);
  // The 9 is byte 16 of its property, and the value begins after the four id bytes: 16 - 4 = 12.
  EXPECT_EQ(r.mProperty[1].mValue[12], 9);
  EXPECT_EQ(t[0]->getSearchResultCount(), 1u);
  EXPECT_EQ(t[0]->getSearchPublicSlots(1), 0u);  // a row equal to the count
}

TEST_F(OnlineSearch, RefusalsFailWithKind16) {
  // The search can fail at three points: in the size query, in the call with the buffer, and in
  // the completion after a pending call. Only the first is reported as a platform error, the
  // others as asynchronous ones.
  const struct {
    u32 mSize, mSearch, mDone, mCode;
  } cases[] = {
      {online::kResultFailure, 0, 0, M::kErrPlatform},
      {online::kResultInsufficientBuffer, online::kResultFailure, 0, M::kErrAsync},
      {online::kResultInsufficientBuffer, online::kResultPending, online::kResultFailure, M::kErrAsync},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mCode + c.mSearch + c.mDone);
    // Clearing the stored completion keeps the wait below from being satisfied by the search of an
    // earlier round.
    table.mSizeResult = c.mSize, table.mSearchResult = c.mSearch, table.mpDone = nullptr;
    t[0].mEvents.clear();
    t[0]->searchSession(5);
    // Only the last case leaves a search pending that needs an answer; the others end by
    // themselves.
    if (c.mDone) {
      ASSERT_TRUE(t.runUntil([&] { return table.mpDone != nullptr; }));
      table.answer({}, c.mDone);
    }
    ASSERT_TRUE(t.runUntil([&] { return t[0].last(M::kEventSearched) != nullptr; }));
    const nettest::SessionEvent& e = *t[0].last(M::kEventSearched);
    EXPECT_EQ(e.mCode, c.mCode);
    EXPECT_EQ(e.word(1), 16u);
  }
}

TEST(OnlineSearchResults, OffsetsOutsideTheBufferAreRefused) {
  M m;
  const std::vector<u8> good = oneRow();
  ASSERT_TRUE(m.readOnlineResults(good.data(), u32(good.size()), 32));
  EXPECT_EQ(m.getSearchResultCount(), 1u);
  // The last argument limits the rows taken. A limit of 0 is a success with no results, not a
  // refusal.
  EXPECT_TRUE(m.readOnlineResults(good.data(), u32(good.size()), 0));
  EXPECT_EQ(m.getSearchResultCount(), 0u);
  // Each case changes one byte of a good buffer of 154 bytes. Two rows of 92 bytes would end at 8
  // + 184 = 192, and nine properties at 100 + 9 * 24 = 316. A string of 5 bytes lies inside, but
  // is not a whole number of 16-bit characters.
  const struct {
    const char* mName;
    u32 mAt;
    u8 mValue;
  } cases[] = {
      {"row count past the end", 0, 2},
      {"first row past the end", 4, 200},
      {"properties past the end", 8 + 84, 250},
      {"property count past the end", 8 + 76, 9},
      {"string past the end", 100 + 16, 250},
      {"odd string length", 100 + 12, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    std::vector<u8> bad = good;
    bad[c.mAt] = c.mValue;
    EXPECT_FALSE(m.readOnlineResults(bad.data(), u32(bad.size()), 32));
    // A refused buffer leaves no partial results.
    EXPECT_EQ(m.getSearchResultCount(), 0u);
  }
}

}  // namespace
