// The ranking service on the scripted online service: updates through the
// statistics session, reads by range, ids and friends with their spacing,
// the skill board, the network check, the board list and attachments.
#include <gtest/gtest.h>

#include <cstring>

#include "network/services/NetworkRankingLive.h"
#include "platform/online/Sessions.h"
#include "platform/online/StatsStore.h"
#include "tests/network/NetHarness.h"

namespace {

using nettest::FakeClock;
using nettest::LogCapture;
using nettest::NetContext;

// One event as the callback saw it. mRecord holds the three words that come with a failure, and
// stays zero for an event that succeeded or carried no data.
struct Seen {
  u32 mEvent;
  s32 mCode;
  u32 mCount;
  u32 mRecord[3];
};

// One machine with a ranking service whose events land in a vector. A test makes a request, runs
// frames until the ending event comes, then looks at the events, at lastScores and at the calls
// the scripted service logged. Clearing events does not touch that log, so call counts add up over
// a whole test.
struct RankingFixture : ::testing::Test {
  FakeClock clock;
  NetContext net;
  nettest::Machine* m = nullptr;
  std::unique_ptr<NetworkRankingLive> ranking;
  std::vector<Seen> events;
  NetworkRankingScoreList lastScores;
  // The ids in view order for board 28: position 0 carries the kinds, position 5 the rating, and
  // positions 1 to 4 are left for the record's columns.
  static constexpr u32 kIds[] = {0x2000000A, 0x2000000C, 0x20000011, 0x20000012, 0x20000013, 0x2000000B};

  void SetUp() override {
    m = &net.add(1);
    net.enter(*m);
    svc().mStatsNames[ownXuid()] = "player1";
    ranking = std::make_unique<NetworkRankingLive>();
    ranking->init(&RankingFixture::onEvent, this);
    // A score board: kinds first, rating at 5.
    ranking->mapBoard(28, 81, 5, 0, 6, kIds);
    ranking->mapBoardTrueSkill(76, NetworkRanking::kSkillView);
  }
  // The service goes first, while the network and the machine still exist. The update test ends
  // with a session still held as the current one, so it is let go here.
  void TearDown() override {
    ranking.reset();
    NetworkXboxMediator::setCurrentXSession(NetworkXboxMediator::kNoSession);
  }
  online::ScriptedOnline& svc() { return m->mOnline; }
  u64 ownXuid() { return svc().mOnlineId[0]; }
  // The meaning of data depends on the sign of code: three words on a failure, the event's own
  // record on success. The scores are copied out so that a test can read them after the callback
  // has returned.
  static void onEvent(u32 event, u32 code, u32 count, const void* data, void* user) {
    auto* f = static_cast<RankingFixture*>(user);
    Seen s{event, s32(code), count, {}};
    if (s32(code) < 0 && data) std::memcpy(s.mRecord, data, sizeof s.mRecord);
    if (event == NetworkRankingLive::kEventScores && s32(code) >= 0)
      f->lastScores = *static_cast<const NetworkRankingScoreList*>(data);
    f->events.push_back(s);
  }
  void frame() {
    net.move(*m);
    ranking->move();
  }
  // Frames (10 ms each) until an event of the kind came; false after 5 s.
  const Seen* runUntil(u32 event) {
    // Events already recorded are looked at before any frame runs, so an old event of the same
    // kind ends the wait at once; clear events before repeating a request. The result points into
    // the vector and does not survive a clear or another event.
    for (u32 i = 0; i < 500; ++i) {
      for (const Seen& s : events)
        if (s.mEvent == event) return &s;
      clock.advanceMs(10);
      frame();
    }
    return nullptr;
  }
  u32 countOf(u32 event) const {
    u32 n = 0;
    for (const Seen& s : events) n += s.mEvent == event;
    return n;
  }
  static NetworkRankingUpdater record(u32 board, u64 xuid, s64 rating) {
    NetworkRankingUpdater r;
    r.mBoard = board;
    r.mId.importFrom(4, &xuid, sizeof xuid);
    r.mRating = rating;
    return r;
  }
  // Counts logged statistics calls by kind. In these tests updates show up as kind 1, range reads
  // as kind 2 and friends reads as kind 3.
  u32 statsCalls(u32 kind) const {
    u32 n = 0;
    for (const auto& c : m->mOnline.mStatsCalls) n += c.mKind == kind;
    return n;
  }
  // True only when the start event came with code 0. An earlier start event still in the vector
  // would be taken for this one.
  bool started() {
    ranking->startRequest();
    const Seen* s = runUntil(NetworkRankingLive::kEventStart);
    return s && s->mCode == 0;
  }
};

TEST_F(RankingFixture, UpdatesRefuseCountsSkipUnmappedBoardsAndWriteOncePerUser) {
  // Cases: a count outside 1-5 ends with (0x80090002, n, 0).
  for (u32 n : {0u, 6u}) {
    events.clear();
    // Six records, so that the larger count still has an array behind it. Nothing needs filling
    // in, as the count alone decides.
    NetworkRankingUpdater recs[6];
    ranking->updateRequest(recs, n);
    ASSERT_TRUE(runUntil(NetworkRankingLive::kEventUpdateEnd));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].mEvent, u32(NetworkRankingLive::kEventUpdate));
    EXPECT_EQ(events[0].mCode, -1);
    EXPECT_EQ(events[0].mRecord[0], NetworkRankingLive::kErrorCount);
    EXPECT_EQ(events[0].mRecord[1], n);
    EXPECT_EQ(events[0].mRecord[2], 0u);
  }
  // Both requests ended before any write reached the service.
  EXPECT_EQ(statsCalls(1), 0u);

  // One user, three records: one of an unmapped board, one with more
  // columns than a view takes.
  events.clear();
  NetworkRankingUpdater recs[3] = {record(28, ownXuid(), 500), record(200, ownXuid(), 1), record(28, ownXuid(), 9)};
  recs[2].mColumnCount = 7;
  ranking->updateRequest(recs, 3);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventUpdateEnd));
  EXPECT_EQ(statsCalls(1), 1u);
  EXPECT_EQ(svc().mStatsCalls.back().mCount, 1u);  // the refused record not written
  EXPECT_EQ(countOf(NetworkRankingLive::kEventRecord), 2u);  // none for board 200
  // Results are found by the record's position in the request, so the skipped board at position 1
  // does not shift the last record down.
  EXPECT_EQ(ranking->getUpdateResult(0), 0u);
  EXPECT_EQ(ranking->getUpdateResult(2), NetworkRankingLive::kErrorCount);
  // A statistics session of its own: created, joined, started, ended, deleted.
  EXPECT_EQ(m->mSessions.countOf(8), 1u);
  EXPECT_EQ(m->mSessions.countOf(9), 1u);
  EXPECT_EQ(m->mSessions.countOf(10), 1u);
  EXPECT_EQ(m->mSessions.countOf(11), 1u);
  EXPECT_EQ(m->mSessions.lastOf(8)->mValues[0], 4u);
  u64 current = 0;
  EXPECT_FALSE(NetworkXboxMediator::getCurrentXSession(&current));

  // Two users: a write each; a session held already is used as it is.
  NetworkXboxMediator::setCurrentXSession(0x777);
  events.clear();
  NetworkRankingUpdater two[2] = {record(28, ownXuid(), 10), record(28, 0xBEEF, 20)};
  ranking->updateRequest(two, 2);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventUpdateEnd));
  // One write from the request before plus one for each of the two users.
  EXPECT_EQ(statsCalls(1), 3u);
  EXPECT_EQ(svc().mStatsCalls.back().mXuid, 0xBEEFu);
  EXPECT_EQ(svc().mStatsCalls.back().mSession, 0x777u);
  // Still the single create from the first update: the held session was used, and the check below
  // shows that it stays current afterwards.
  EXPECT_EQ(m->mSessions.countOf(8), 1u);
  EXPECT_TRUE(NetworkXboxMediator::getCurrentXSession(&current));
}

TEST_F(RankingFixture, AWriteFailureAndAFailedCreateCarryTheirRecords) {
  svc().mStatsResult = online::kResultFailure;
  svc().mStatsExtended = 0x1234;
  NetworkRankingUpdater r = record(28, ownXuid(), 1);
  ranking->updateRequest(&r, 1);
  const Seen* s = runUntil(NetworkRankingLive::kEventUpdate);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mRecord[0], NetworkRankingLive::kErrorWrite);
  EXPECT_EQ(s->mRecord[1], 19u);
  EXPECT_EQ(s->mRecord[2], 0x1234u);
  // The session it made is gone again.
  u64 current = 0;
  EXPECT_FALSE(NetworkXboxMediator::getCurrentXSession(&current));

  // Statistics calls are still set to fail as well, so kErrorFailed in place of kErrorWrite shows
  // that the request ended at the create and never came to a write.
  events.clear();
  m->mSessions.mCreateStartResult = online::kResultFailure;
  ranking->updateRequest(&r, 1);
  s = runUntil(NetworkRankingLive::kEventUpdate);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mRecord[0], NetworkRankingLive::kErrorFailed);
  EXPECT_EQ(s->mRecord[1], 11u);
}

// Follows four columns of different kinds twice: through the conversion alone, where the
// properties can be checked one by one, and then through a write and a read by id, where the kinds
// stored with the row tell how to turn each value back.
TEST_F(RankingFixture, ColumnsByKindRoundTripThroughTheService) {
  NetworkRankingUpdater r = record(28, ownXuid(), 4242);
  r.mColumnCount = 4;
  // Only the low byte is kept here, 0xFB. The conversion widens it with its sign to -5, and the
  // read gives 0xFB again.
  r.mColumn[0].set(NetworkRankingColumn::kInt8, u64(s64(-5)) & 0xFF);
  r.mColumn[1].set(NetworkRankingColumn::kInt16, 0x8001);
  const f32 f = 1.5f;
  u32 fbits = 0;
  std::memcpy(&fbits, &f, 4);
  r.mColumn[2].set(NetworkRankingColumn::kFloat, fbits);
  // The upper half is there to be lost: a time travels as its low 32 bits, 0x12345678.
  r.mColumn[3].set(NetworkRankingColumn::kTime, 0xFFFFFFFF12345678ull);

  online::StatsView view;
  ASSERT_TRUE(NetworkRankingLive::convertUpdaterToViewProperties(*ranking->getBoard(28), r, &view));
  // The rating, the kinds and the four columns.
  EXPECT_EQ(view.mCount, 6u);
  EXPECT_EQ(view.mProperties[0].mId, 0x2000000Bu);  // the rating's id
  EXPECT_EQ(view.mProperties[0].mValue.mInteger, 4242);
  EXPECT_EQ(view.mProperties[1].mId, 0x2000000Au);  // the kinds
  EXPECT_EQ(u64(view.mProperties[1].mValue.mInteger), 0x07050201ull);
  EXPECT_EQ(view.mProperties[2].mId, 0x2000000Cu);
  EXPECT_EQ(view.mProperties[2].mValue.mInteger, -5);
  EXPECT_EQ(view.mProperties[3].mValue.mInteger, s64(s16(0x8001)));
  EXPECT_EQ(view.mProperties[4].mValue.mType, online::kStatsDouble);
  // 1.5 has an exact form in both float and double, so the widened value can be compared without a
  // tolerance.
  EXPECT_EQ(view.mProperties[4].mValue.mReal, 1.5);
  EXPECT_EQ(view.mProperties[5].mValue.mInteger, 0x12345678);

  ranking->updateRequest(&r, 1);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventUpdateEnd));
  NetworkUniqueId own;
  ASSERT_TRUE(ranking->getSelfUniqueId(&own));
  ranking->readByUserIds(28, &own, 1);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventScores));
  ASSERT_EQ(lastScores.mCount, 1u);
  const NetworkRankingScore& e = lastScores.mEntries[0];
  EXPECT_STREQ(e.mName, "player1");
  EXPECT_STREQ(e.mLongName, "player1");
  EXPECT_EQ(e.mRank, 1u);
  EXPECT_EQ(e.mRating, 4242);
  EXPECT_EQ(e.mColumnCount, 4u);
  EXPECT_EQ(e.mColumn[0].mKind, NetworkRankingColumn::kInt8);
  EXPECT_EQ(e.mColumn[0].get(), 0xFBu);
  EXPECT_EQ(e.mColumn[1].get(), 0x8001u);
  EXPECT_EQ(e.mColumn[2].get(), fbits);
  EXPECT_EQ(e.mColumn[3].get(), 0x12345678u);
  // A read by ids has no starting rank and reports 0, while a range read reports the rank it was
  // asked to start from.
  EXPECT_EQ(lastScores.mStart, 0u);
}

TEST_F(RankingFixture, RangeReadsRankByRatingAskAtMostAHundredAndWaitASecond) {
  // Three users; two tie, the earlier write ranks first.
  NetworkRankingUpdater recs[3] = {record(28, 0xA, 300), record(28, 0xB, 700), record(28, 0xC, 300)};
  svc().mStatsNames[0xA] = "alpha";
  svc().mStatsNames[0xB] = "bravo";
  svc().mStatsNames[0xC] = "charlie";
  ranking->updateRequest(recs, 3);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventUpdateEnd));
  events.clear();
  ranking->readByRange(28, 1, 150);
  ranking->readByRange(28, 2, 1);  // the same frame: ignored
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventScores));
  EXPECT_EQ(statsCalls(2), 1u);
  // 150 rows were asked for and the request was cut to 100.
  EXPECT_EQ(svc().mStatsCalls.back().mCount, 100u);
  ASSERT_EQ(lastScores.mCount, 3u);
  EXPECT_EQ(lastScores.mStart, 1u);
  EXPECT_EQ(lastScores.mTotal, 3u);
  EXPECT_STREQ(lastScores.mEntries[0].mName, "bravo");
  EXPECT_STREQ(lastScores.mEntries[1].mName, "alpha");
  EXPECT_STREQ(lastScores.mEntries[2].mName, "charlie");
  EXPECT_EQ(lastScores.mEntries[2].mRank, 3u);
  EXPECT_EQ(ranking->getBoard(28)->mTotal, 3u);

  // The next read waits until a second has passed since the last call.
  events.clear();
  ranking->readByRange(28, 2, 5);
  // 90 frames of 10 ms make 900 ms, still inside the second, so the request is held and the call
  // count stays at 1. The wait after the loop carries it past the limit.
  for (u32 i = 0; i < 90; ++i) {
    clock.advanceMs(10);
    frame();
  }
  EXPECT_EQ(statsCalls(2), 1u);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventScores));
  EXPECT_EQ(statsCalls(2), 2u);
  // Five rows from rank 2 on, but only ranks 2 and 3 exist.
  EXPECT_EQ(lastScores.mCount, 2u);
  EXPECT_EQ(lastScores.mStart, 2u);

  // An unmapped board fails with (0x80000003, 0, 0).
  events.clear();
  ranking->readByRange(99, 1, 5);
  const Seen* s = runUntil(NetworkRankingLive::kEventScores);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mRecord[0], NetworkRankingLive::kErrorUnmapped);
}

TEST_F(RankingFixture, FriendsReadsTakeConfirmedFriendsOnlyAndNoneGivesAnEmptyList) {
  // No friends: an empty list, no statistics read.
  ranking->readByFriends(28, 100);
  const Seen* s = runUntil(NetworkRankingLive::kEventScores);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mCode, 0);
  EXPECT_EQ(lastScores.mCount, 0u);
  EXPECT_EQ(statsCalls(3), 0u);

  // 0xB and the own user get rows too, so their absence from the result can only come from the
  // choice of friends and not from missing scores.
  NetworkRankingUpdater recs[3] = {record(28, 0xA, 1), record(28, 0xB, 2), record(28, ownXuid(), 3)};
  ranking->updateRequest(recs, 3);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventUpdateEnd));
  // Only 0xA is asked for. 0xB has the same low bit but a high one besides, 0xC has just a high
  // bit, and the own id is left out although its state equals that of 0xA.
  svc().mFriendRecords[0] = {{0xA, 1, "alpha"}, {0xB, 0x40000001u, "bravo"}, {0xC, 0x80000000u, "c"},
                             {ownXuid(), 1, "self"}};
  events.clear();
  ranking->readByFriends(28, 100);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventScores));
  ASSERT_EQ(statsCalls(3), 1u);
  EXPECT_EQ(svc().mStatsCalls.back().mIds, std::vector<u64>{0xA});
  EXPECT_EQ(lastScores.mCount, 1u);

  // Nothing more to enumerate reads as an empty list.
  svc().mStatsResult = online::kResultFailure;
  svc().mStatsExtended = 0x80070012u;
  events.clear();
  ranking->readByRange(28, 1, 10);
  s = runUntil(NetworkRankingLive::kEventScores);
  ASSERT_TRUE(s);
  // The extended error turns the failed call into a success. lastScores held one entry from the
  // friends read, so a count of 0 means that an empty list was really delivered.
  EXPECT_EQ(s->mCode, 0);
  EXPECT_EQ(lastScores.mCount, 0u);
}

TEST_F(RankingFixture, TheSkillBoardReadsSkillGamesMuAndSigma) {
  // Relative scores 10, 20, 30: mu 20, sigma sqrt(200/3), skill floor(mu - 3 sigma).
  for (s32 score : {10, 20, 30}) {
    // Without this the second pass would find the first pass's end event and go on before its own
    // update had finished.
    events.clear();
    NetworkRankingUpdater r = record(76, ownXuid(), 0);
    r.mColumn[0].set(NetworkRankingColumn::kInt32, u32(score));
    r.mColumn[1].set(NetworkRankingColumn::kInt32, 1);
    ranking->updateRequest(&r, 1);
    ASSERT_TRUE(runUntil(NetworkRankingLive::kEventUpdateEnd));
  }
  online::StatsView v;
  NetworkRankingUpdater r = record(76, ownXuid(), 0);
  r.mColumn[0].set(NetworkRankingColumn::kInt32, u32(-3));
  ASSERT_TRUE(NetworkRankingLive::convertUpdaterToViewProperties(*ranking->getBoard(76), r, &v));
  EXPECT_EQ(v.mView, NetworkRanking::kSkillView);
  // The skill board sends its two score columns and no rating or kinds, although this record never
  // set a column count.
  EXPECT_EQ(v.mCount, 2u);
  EXPECT_EQ(v.mProperties[0].mValue.mInteger, -3);
  online::StatsQuery query;
  NetworkRankingLive::buildQuery(*ranking->getBoard(76), &query);
  EXPECT_EQ(query.mColumnCount, 4u);
  EXPECT_EQ(query.mColumns[0], 61);
  EXPECT_EQ(query.mColumns[3], 64);

  events.clear();
  ranking->readByRange(76, 1, 10);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventScores));
  ASSERT_EQ(lastScores.mCount, 1u);
  const NetworkRankingScore& e = lastScores.mEntries[0];
  ASSERT_EQ(e.mColumnCount, 4u);
  f64 mu = 0, sigma = 0;
  // Mu and sigma come back as the raw bytes of a double, so they are copied out and not read
  // through get().
  std::memcpy(&mu, e.mColumn[2].mValue, 8);
  std::memcpy(&sigma, e.mColumn[3].mValue, 8);
  EXPECT_EQ(s64(e.mColumn[1].get()), 3);
  EXPECT_DOUBLE_EQ(mu, 20.0);
  EXPECT_NEAR(sigma, 8.16496580927726, 1e-9);
  // The squared distances 100, 0 and 100 over three games give a variance of 66.67. 20 - 24.49 is
  // -4.49, which floor takes to -5; cutting off the fraction would give -4. The rating of this
  // board is the same number.
  EXPECT_EQ(s64(e.mColumn[0].get()), -5);  // floor(20 - 24.49)
  EXPECT_EQ(e.mRating, -5);
}

TEST_F(RankingFixture, StartNeedsTheOnlineSignInAndADroppedNetworkFailsWaitingReadsOnce) {
  // A service made without a user: the start is refused.
  NetworkXboxMediator::setInstance(nullptr);
  NetworkRankingLive nobody;
  // Put back before init and start, so the refusal comes from what the service found when it was
  // constructed, not from a mediator missing at the start.
  NetworkXboxMediator::setInstance(m->mpMediator);
  nobody.init(&RankingFixture::onEvent, this);
  nobody.startRequest();
  nobody.move();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].mRecord[0], NetworkRankingLive::kErrorNotOnline);
  EXPECT_FALSE(nobody.isActive());

  // Signed in locally: the sign-in prompt opens and closes, still not online.
  events.clear();
  svc().mOnlineState[0] = online::kSigninLocal;
  m->mpMediator->updateSigninState();
  ranking->startRequest();
  frame();
  const u32 shown = 1, closed = 0;
  // The prompt's opening and closing are told apart by a frame in between, so that the service
  // moves once while the prompt is up.
  m->mpLibrary->onNotify(online::kNotifySystemUi, &shown);
  frame();
  m->mpLibrary->onNotify(online::kNotifySystemUi, &closed);
  const Seen* s = runUntil(NetworkRankingLive::kEventStart);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mCode, -1);
  EXPECT_EQ(s->mRecord[0], NetworkRankingLive::kErrorFailed);
  EXPECT_FALSE(ranking->isActive());

  svc().mOnlineState[0] = online::kSigninOnline;
  m->mpMediator->updateSigninState();
  // The refused start is still recorded, and started() would take it for the answer to the new
  // one.
  events.clear();
  ASSERT_TRUE(started());
  EXPECT_TRUE(ranking->isActive());
  // Holds the answer back, so the read has been issued but is still waiting when the link drops.
  svc().mbHoldStats = true;
  ranking->readByRange(28, 1, 10);
  frame();
  ASSERT_EQ(statsCalls(2), 1u);
  // The link goes down: event 3 once, and the waiting read fails.
  m->mpMediator->setLinkState(0);
  // The link is down for this single move of the service and up again before the frames that
  // follow. One move is enough to notice the drop, and the later frames must not report it again.
  ranking->move();
  m->mpMediator->setLinkState(1);
  for (u32 i = 0; i < 5; ++i) frame();
  EXPECT_EQ(countOf(NetworkRankingLive::kEventNetwork), 1u);
  s = runUntil(NetworkRankingLive::kEventScores);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->mRecord[0], NetworkRankingLive::kErrorDropped);
  events.clear();
  ranking->endRequest();
  EXPECT_TRUE(runUntil(NetworkRankingLive::kEventEnd));
  EXPECT_FALSE(ranking->isActive());
}

TEST_F(RankingFixture, BoardListCountsABoardMappedTwiceOnceAndAttachmentsTravelByView) {
  // Boards 28 and 76, both mapped in SetUp.
  EXPECT_EQ(ranking->getMappedCount(), 2u);
  ranking->mapBoard(28, 81, 5, 0, 6, kIds);
  EXPECT_EQ(ranking->getMappedCount(), 2u);
  // Refused maps: more than ten ids, positions past the ids.
  const u32 many[11] = {};
  EXPECT_FALSE(ranking->mapBoard(3, 1, 0, 1, 11, many));
  EXPECT_FALSE(ranking->mapBoard(3, 1, 6, 0, 6, kIds));
  // The ids and positions are acceptable here, so it is the board number 256 that gets this one
  // refused.
  EXPECT_FALSE(ranking->mapBoard(256, 1, 0, 1, 6, kIds));
  ranking->boardListRequest(1);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventBoards));
  const NetworkRankingBoardList& list = ranking->getBoardList();
  ASSERT_EQ(list.mCount, 1u);
  EXPECT_EQ(list.mEntries[0].mBoard, 28u);
  // The name is built from the view, not from the board: 81 is 0x51, written with eight hex
  // digits.
  EXPECT_STREQ(list.mEntries[0].mName, "VIEW00000051");

  // The first record's attachment goes up with the write, by own id and view.
  const char clip[] = "replay";
  NetworkRankingUpdater r = record(28, ownXuid(), 5);
  // Seven bytes, as sizeof counts the terminator. That is why the text read back can be compared
  // as a string.
  r.mAttachmentBytes = sizeof clip;
  r.mpAttachment = clip;
  ranking->updateRequest(&r, 1);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventUpdateEnd));
  char path[64];
  // The path ends in the view, 81, and not in the board number 28.
  std::snprintf(path, sizeof path, "clip/%016llX/81", static_cast<unsigned long long>(ownXuid()));
  ASSERT_EQ(svc().mStorage.count(path), 1u);
  char back[16] = {};
  // The read fills in both the size and the buffer behind the pointer, so both have to live until
  // the attachment event.
  NetworkRankingAttachment out{0, back};
  NetworkUniqueId own;
  ASSERT_TRUE(ranking->getSelfUniqueId(&own));
  ranking->readAttachment(28, own, &out, sizeof back);
  ASSERT_TRUE(runUntil(NetworkRankingLive::kEventAttachment));
  EXPECT_EQ(out.mBytes, sizeof clip);
  EXPECT_STREQ(back, "replay");
}

// Feeds the conversion counts far larger than its arrays and names without an end. It needs
// neither a machine nor a running service, only a mapped board.
TEST(NetworkRankingConversion, ServiceCountsAreCappedAndNamesEndInTheirFields) {
  NetworkRanking base;
  static constexpr u32 kIds[] = {1, 2, 3, 4};
  ASSERT_TRUE(base.mapBoard(0, 7, 3, 0, 4, kIds));
  auto read = std::make_unique<online::StatsRead>();
  read->mTotal = 5000;
  read->mRowCount = 0xFFFFFFFFu;
  for (u32 i = 0; i < online::kStatsRowMax; ++i) {
    online::StatsRow& row = read->mRows[i];
    row.mRank = i + 1;
    std::memset(row.mName, 'N', sizeof row.mName);  // no terminator
    row.mColumnCount = 0xFFFFu;
    row.mColumns[0] = {online::kStatsInt64, 0x0404040404040404ll, 0};
  }
  read->mRows[5].mRank = 0;  // no row for that user: passed over
  auto list = std::make_unique<NetworkRankingScoreList>();
  EXPECT_EQ(NetworkRankingLive::convertStatsResultsToScoreList(*base.getBoard(0), *read, list.get()), 5000u);
  // The row count is cut to the rows there are, and the one with rank 0 leaves no gap in the list.
  EXPECT_EQ(list->mCount, 99u);
  EXPECT_EQ(std::strlen(list->mEntries[0].mName), 16u);
  EXPECT_EQ(list->mEntries[0].mColumnCount, 15u);
  // A row without the kinds column stops the conversion.
  read->mRows[10].mColumnCount = 0;
  EXPECT_EQ(NetworkRankingLive::convertStatsResultsToScoreList(*base.getBoard(0), *read, list.get()), 5000u);
  // Rows 0 to 9 without row 5. The rows after row 10 are whole but no longer reached, while the
  // total returned is still the service's own 5000.
  EXPECT_EQ(list->mCount, 9u);
}

}  // namespace
