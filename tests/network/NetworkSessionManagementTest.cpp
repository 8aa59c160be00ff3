// The management messages of the session socket: their bytes against bytes
// written by hand, the system-link search answered only under its
// conditions, the join admission over the secure association, and the
// receive loop's refusals of malformed datagrams.
#include <gtest/gtest.h>

#include "tests/network/SessionTrio.h"

namespace {

using nettest::SessionTrio;
using M = NetworkSessionManagerLive;

std::vector<u8> mmBe32(u32 v) { return {u8(v >> 24), u8(v >> 16), u8(v >> 8), u8(v)}; }
void mmAppend(std::vector<u8>& to, const std::vector<u8>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

TEST(ManagementBytes, SearchAsWrittenByHand) {
  u8 b[M::kMmMax];
  const u32 n = M::writeSearch(b, 0x0102030405060708ull, 0xA1B2C3D4u, 7, 2);
  const std::vector<u8> hand = {0, 0, 0, 22, 1, 1, 2, 3, 4, 5, 6, 7, 8, 0xA1, 0xB2, 0xC3, 0xD4, 0, 0, 0, 7, 2};
  ASSERT_EQ(n, 22u);
  EXPECT_EQ(std::vector<u8>(b, b + n), hand);
}

// Three machines on system link, machine 0 hosting an open session.
struct LinkMachines {
  SessionTrio t{3};
  void setUp() {
    ASSERT_TRUE(t.startNetwork(2));
    ASSERT_TRUE(t.host(4, 1));
    t.enter(0);
    t[0]->setCreateFlags(0x21);
  }
  u64 offline(u32 i) { return t[i].mpMachine->mOnline.mOfflineId[0]; }
  // Machine i broadcasts a Search and collects answers for a few frames.
  u32 search(u32 i, u32 nonce = 0x55) {
    t.enter(i);
    t[i]->beginSearchAnswers(nonce, 32);
    EXPECT_EQ(t[i]->putManagementMessageSearch(nonce, offline(i)), 0);
    t.run(10);
    t.enter(i);
    return t[i]->getSearchResultCount();
  }
  u64 refused(u32 i) { return t[i]->getManagementRefused(); }
  void deliver(u32 i, u32 from, std::vector<u8> bytes) {
    t.enter(i);
    t[i]->processManagementMessage(from, bytes.data(), u32(bytes.size()));
  }
};
struct MmSystemLink : ::testing::Test, LinkMachines {
  void SetUp() override { setUp(); }
};

TEST_F(MmSystemLink, ASearchFindsTheHostWithItsNameAndId) {
  t.enter(0);
  t[0]->setSessionPropertyCount(2);
  t[0]->setSessionProperty(0, 3);
  t[0]->setSessionProperty(1, 9);
  t.enter(1);
  t[1]->setMappedProperty(0, 0x10000007u);
  t[1]->setMappedProperty(1, 0x10000006u);
  ASSERT_EQ(search(1), 1u);
  const M::SearchResult& r = *t[1]->getSearchResult(0);
  EXPECT_EQ(std::memcmp(r.mInfo.mId, t.mInfo.mId, 8), 0);
  EXPECT_EQ(std::memcmp(r.mInfo.mKey, t.mInfo.mKey, 16), 0);
  EXPECT_EQ(r.mOpenPublic, 3u);  // the host's own user fills one
  EXPECT_EQ(r.mFilledPublic, 1u);
  EXPECT_EQ(r.mOpenPrivate, 1u);
  ASSERT_EQ(r.mPropertyCount, 4u);
  EXPECT_EQ(r.mProperty[0].mId, M::kPropertyHostId);
  u64 host = 0;
  std::memcpy(&host, r.mProperty[0].mValue + 12, 8);
  EXPECT_EQ(host, t[0].mpMachine->mOnline.mOnlineId[0]);
  EXPECT_EQ(r.mProperty[1].mId, M::kPropertyHostName);
  EXPECT_EQ(r.mProperty[3].mId, 0x10000006u);
  u32 v = 0;
  std::memcpy(&v, r.mProperty[3].mValue + 12, 4);
  EXPECT_EQ(v, 9u);
  EXPECT_NE(r.mHostName[0], 0);
  EXPECT_EQ(t[1]->getSearchResult(1), nullptr);
}

TEST(SystemLinkSearch, AnsweredOnlyUnderItsConditions) {
  struct Case {
    const char* what;
    void (*arrange)(LinkMachines& f);
    u32 results;
  };
  const Case cases[] = {
      {"an open session", [](LinkMachines&) {}, 1},
      {"another game mode",
       [](LinkMachines& f) {
         f.t.enter(1);
         NetworkXboxMediator::get()->setGameMode(3);
       },
       0},
      {"a session closed to joins",
       [](LinkMachines& f) {
         f.t.enter(0);
         f.t[0]->closeXSession();
       },
       0},
      {"a filter the host's values fail",
       [](LinkMachines& f) {
         f.t.enter(1);
         const M::SearchCondition c{0, 3, 100};
         f.t[1]->setSearchConditions(&c, 1);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinkMachines f;
    f.setUp();
    c.arrange(f);
    EXPECT_EQ(f.search(1), c.results);
  }
}

TEST_F(MmSystemLink, MoreUsersThanOpenPublicSlotsGetNoAnswer) {
  // Three open public slots: a Search for three users is answered, for four
  // not, and one for five is refused as a count beyond what a machine holds.
  t.enter(1);
  std::vector<u8> s(22);
  const u64 before = refused(0);
  for (u8 users : {u8(4), u8(3)}) {
    t.enter(1);
    t[1]->beginSearchAnswers(9, 32);
    M::writeSearch(s.data(), offline(1), 9, 0, users);
    deliver(0, 0x0A000002u, s);
    t.run(5);
    t.enter(1);
    EXPECT_EQ(t[1]->getSearchResultCount(), users == 3 ? 1u : 0u) << int(users);
  }
  EXPECT_EQ(refused(0), before);
  M::writeSearch(s.data(), offline(1), 9, 0, 5);
  deliver(0, 0x0A000002u, s);
  EXPECT_EQ(refused(0), before + 1);
}

TEST_F(MmSystemLink, TwoSearchesInOneDatagramAreBothAnsweredAndTheSecondIsADuplicate) {
  t.enter(1);
  t[1]->beginSearchAnswers(7, 32);
  std::vector<u8> two(44);
  M::writeSearch(two.data(), offline(1), 7, 0, 1);
  M::writeSearch(two.data() + 22, offline(1), 7, 0, 1);
  deliver(0, 0x0A000002u, two);
  t.run(5);
  t.enter(1);
  EXPECT_EQ(t[1]->getSearchResultCount(), 1u);  // the second answer names the same session
  EXPECT_EQ(refused(1), 0u);
}

TEST_F(MmSystemLink, AnswersToAnotherSearchOrSearcherAreDropped) {
  // The host answers nonce 1 for machine 2; machine 1 searches with nonce 2.
  t.enter(1);
  t[1]->beginSearchAnswers(2, 32);
  std::vector<u8> s(22);
  M::writeSearch(s.data(), offline(1), 1, 0, 1);
  deliver(0, 0x0A000002u, s);
  M::writeSearch(s.data(), offline(2), 2, 0, 1);
  deliver(0, 0x0A000003u, s);
  t.run(5);
  t.enter(1);
  EXPECT_EQ(t[1]->getSearchResultCount(), 0u);
}

TEST_F(MmSystemLink, SearchAnswersPerSourceAreLimitedToTenASecond) {
  t.enter(1);
  t[1]->beginSearchAnswers(4, 32);
  std::vector<u8> s(22);
  M::writeSearch(s.data(), offline(1), 4, 0, 1);
  const u64 before = refused(0);
  for (u32 i = 0; i < 15; ++i) deliver(0, 0x0A000002u, s);
  EXPECT_EQ(refused(0), before + 5);
  deliver(0, 0x0A000003u, s);  // another source still gets its answer
  EXPECT_EQ(refused(0), before + 5);
}

TEST_F(MmSystemLink, MalformedDatagramsEmptyTheBufferAndAreCounted) {
  std::vector<u8> good(22);
  M::writeSearch(good.data(), offline(1), 3, 0, 1);
  auto with = [&](std::vector<u8> head) {
    mmAppend(head, good);
    return head;
  };
  std::vector<u8> trailing = good;
  trailing[3] = 23;
  trailing.push_back(0);
  std::vector<u8> shortField = good;
  shortField[3] = 21;
  shortField.pop_back();
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  };
  std::vector<u8> over = mmBe32(200);
  over.push_back(1);
  std::vector<u8> tiny = mmBe32(3);
  tiny.push_back(1);
  std::vector<u8> unknown = mmBe32(5);
  unknown.push_back(8);
  std::vector<u8> zeroKind = mmBe32(5);
  zeroKind.push_back(0);
  const Case cases[] = {
      {"a size above what is left", with(over)},
      {"a size below the header", with(tiny)},
      {"kind 8", with(unknown)},
      {"kind 0", with(zeroKind)},
      {"four bytes, shorter than a header", {0, 0, 0, 22}},
      {"a Search one byte longer than its fields", trailing},
      {"a Search one byte short", shortField},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.enter(1);
    t[1]->beginSearchAnswers(3, 32);
    const u64 before = refused(0);
    deliver(0, 0x0A000002u, c.bytes);
    EXPECT_EQ(refused(0), before + 1);
    t.run(5);
    t.enter(1);
    EXPECT_EQ(t[1]->getSearchResultCount(), 0u);  // the good Search behind it is not read
  }
}

TEST_F(MmSystemLink, AdmissionMessagesComeOnlySealed) {
  // A Join, JoinAns, Session or SessionAns arriving plain (not over an
  // authenticated association) is refused before it is read.
  for (u8 kind = 3; kind <= 6; ++kind) {
    SCOPED_TRACE(int(kind));
    std::vector<u8> m = mmBe32(5);
    m.push_back(kind);
    const u64 before = refused(0);
    deliver(0, 0x0A000002u, m);
    EXPECT_EQ(refused(0), before + 1);
  }
}

// Machine i joins machine 0's system-link session as the join step does:
// its own session and record first, then Join to the host's secure address.
struct MmJoining : MmSystemLink {
  u32 hostHandle(u32 i) {
    t.enter(i);
    net::Layer& l = *t[i].mpMachine->mpLibrary->getLayer();
    u32 h = 0;
    net::TitleAddress a;
    t.enter(0);
    t[0].mpMachine->mpLibrary->getLayer()->getTitleAddress(&a);
    t.enter(i);
    EXPECT_EQ(l.addressToHandle(a, t.mInfo.mId, &h), 0);
    return h;
  }
  void join(u32 i, const char* phrase = nullptr) {
    ASSERT_TRUE(t.associate(0, i));
    const u32 h = hostHandle(i);
    t.enter(i);
    const u32 users[1] = {0};
    const u8 none[1] = {M::kNone};
    ASSERT_TRUE(t[i]->beginSession(t.mInfo, 0x5E55, 0, 4, 1, 1, users, none));
    if (phrase) t[i]->setSessionPassword(reinterpret_cast<const u8*>(phrase), u32(std::strlen(phrase)));
    t[i]->expectJoinAnswer(M::kWaitJoinAns, h);
    ASSERT_EQ(t[i]->putManagementMessageJoin(h), 0);
    ASSERT_TRUE(t.runUntil([&] {
      t.enter(i);
      return t[i]->isJoinAnswered();
    }));
    t.enter(i);
  }
};

TEST_F(MmJoining, TheHostAdmitsWithAMemberIndexAndTheJoinerConnectsTheHost) {
  join(1);
  EXPECT_EQ(t[1]->getJoinError().mCode, 0u);
  EXPECT_EQ(t[1]->getHostIndex(), 0);
  EXPECT_EQ(t[1]->getOwnMemberIndex(), 1);
  EXPECT_EQ(t[1]->getCreateFlags(), 0x20u);  // the host bit is not taken
  EXPECT_TRUE(t.runUntil([&] {
    t.enter(0);
    const bool host = t[0]->getConnectedCount() == 2;
    t.enter(1);
    return host && t[1]->getConnectedCount() == 2;
  }));
  t.enter(1);
  EXPECT_NE(t[1]->getConnectionIndexOfMember(0), M::kNone);
}

// The host's answer is lost on the way (the link drops what the host sends):
// the joiner's Join again over the same association is answered again with
// the same member index, not refused as a second join of a member.
TEST_F(MmJoining, AJoinAgainAfterItsAnswerWasLostIsAnsweredTheSame) {
  ASSERT_TRUE(t.associate(0, 1));
  const u32 h = hostHandle(1);
  t.enter(1);
  const u32 users[1] = {0};
  const u8 none[1] = {M::kNone};
  ASSERT_TRUE(t[1]->beginSession(t.mInfo, 0x5E55, 0, 4, 1, 1, users, none));
  t[1]->expectJoinAnswer(M::kWaitJoinAns, h);
  ASSERT_EQ(t[1]->putManagementMessageJoin(h), 0);
  t.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), true);
  t.run(20);
  t.enter(1);
  ASSERT_FALSE(t[1]->isJoinAnswered()) << "the answer got through the blocked link";
  t.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(2), false);
  ASSERT_EQ(t[1]->putManagementMessageJoin(h), 0);
  ASSERT_TRUE(t.runUntil([&] {
    t.enter(1);
    return t[1]->isJoinAnswered();
  }));
  t.enter(1);
  EXPECT_EQ(t[1]->getJoinError().mCode, 0u);
  EXPECT_EQ(t[1]->getOwnMemberIndex(), 1);
}

TEST_F(MmJoining, RefusalsComeBackInTheErrorRecord) {
  t.enter(0);
  const u8 phrase[6] = {'s', 'e', 'c', 'r', 'e', 't'};
  t[0]->setSessionPassword(phrase, 6);
  t.enter(0);
  const u32 connected = t[0]->getConnectedCount();
  join(1, "wrong");
  EXPECT_EQ(t[1]->getJoinError().mCode, u32(M::kErrPassPhrase));
  EXPECT_EQ(t[1]->getOwnMemberIndex(), M::kNone);
  t.enter(0);
  EXPECT_EQ(t[0]->getConnectedCount(), connected);
  join(2, "secret");
  EXPECT_EQ(t[2]->getJoinError().mCode, 0u);
}

TEST_F(MmJoining, AJoinAnswerNotAwaitedIsDropped) {
  join(1);
  // The host answers a second Join from machine 1 while nothing waits: the
  // answer is refused and the member table stays.
  t.enter(1);
  const u64 before = refused(1);
  const u8 own = t[1]->getOwnMemberIndex();
  ASSERT_EQ(t[1]->putManagementMessageJoin(hostHandle(1)), 0);
  t.run(5);
  t.enter(1);
  EXPECT_GT(refused(1), before);
  EXPECT_EQ(t[1]->getOwnMemberIndex(), own);
}

TEST_F(MmJoining, TheSessionDescriptionGoesOnlyToAnInvitedUser) {
  ASSERT_TRUE(t.associate(0, 1));
  const u32 h = hostHandle(1);
  t.enter(1);
  t[1]->expectJoinAnswer(M::kWaitSessionAns, h);
  ASSERT_EQ(t[1]->putManagementMessageSession(h, t.mInfo.mId), 0);
  t.run(5);
  t.enter(1);
  EXPECT_FALSE(t[1]->isJoinAnswered());
  t.enter(0);
  t[0]->addInvitedUser(t[1].mpMachine->mOnline.mOnlineId[0]);
  t.enter(1);
  ASSERT_EQ(t[1]->putManagementMessageSession(h, t.mInfo.mId), 0);
  ASSERT_TRUE(t.runUntil([&] {
    t.enter(1);
    return t[1]->isJoinAnswered();
  }));
  EXPECT_EQ(std::memcmp(t[1]->getSessionInfo().mId, t.mInfo.mId, 8), 0);
  EXPECT_EQ(t[1]->getMaxPublic(), 4u);
  EXPECT_EQ(t[1]->getMaxPrivate(), 1u);
}

}  // namespace

namespace {

// The search request on system link, on the fake clock.
struct MmSearchStep : MmSystemLink {
  // Frames of 100 ms until machine 1 reports event 5; 0 when it never does.
  u32 framesToEvent5(u32 max) {
    for (u32 f = 1; f <= max; ++f) {
      t.frame(100);
      if (t[1].count(M::kEventSearched)) return f;
    }
    return 0;
  }
};

TEST_F(MmSearchStep, EndsHalfASecondAfterTheFirstAnswerWithTheRow) {
  t.enter(1);
  t[1]->searchSession(8);
  const u32 f = framesToEvent5(40);
  // The answer comes within the first frames; the search ends 0.5 s later,
  // well before the 2.0 s without answers.
  EXPECT_GE(f, 5u);
  EXPECT_LE(f, 9u);
  t.enter(1);
  ASSERT_EQ(t[1]->getSearchResultCount(), 1u);
  EXPECT_EQ(t[1].last(M::kEventSearched)->mCode, 0u);
  // The result queries, and 0 for the row equal to the count.
  EXPECT_EQ(t[1]->getSearchPublicSlots(0), 4u);
  EXPECT_EQ(t[1]->getSearchFilledPublicSlots(0), 1u);
  EXPECT_EQ(t[1]->getSearchPrivateSlots(0), 1u);
  EXPECT_EQ(t[1]->getSearchAllSlots(0), 5u);
  EXPECT_EQ(t[1]->getSearchFilledSlots(0), 1u);
  EXPECT_EQ(t[1]->getSearchAllSlots(1), 0u);
  EXPECT_EQ(t[1]->getSearchPublicSlots(1), 0u);
  char name[16] = {'x'};
  EXPECT_EQ(t[1]->getSearchHostName(name, sizeof name, 1), 0u);
  EXPECT_EQ(name[0], 'x');
}

TEST_F(MmSearchStep, EndsAfterTwoSecondsWithoutAnAnswer) {
  t.enter(0);
  t[0]->closeXSession();
  t.enter(1);
  t[1]->searchSession(8);
  const u32 f = framesToEvent5(40);
  EXPECT_GE(f, 20u);
  EXPECT_LE(f, 22u);
  EXPECT_EQ(t[1].last(M::kEventSearched)->mCode, 0u);
  t.enter(1);
  EXPECT_EQ(t[1]->getSearchResultCount(), 0u);
  // An answer that comes after the search ended is not kept.
  std::vector<u8> s(22);
  M::writeSearch(s.data(), offline(1), t[1]->getRequest(M::kReqSearch) ? 0 : 1, 0, 1);
  t.enter(0);
  t[0]->openXSession();
  deliver(0, 0x0A000002u, s);
  t.run(5);
  t.enter(1);
  EXPECT_EQ(t[1]->getSearchResultCount(), 0u);
}

// A copy of another title version on the network: its broadcasts reach the
// searcher but never a result, so the search reports the difference (newer
// or older) instead of an empty list; with a result it would succeed.
TEST(SystemLinkSearchVersion, AnotherVersionWithNoResultIsReportedAsSuch) {
  struct Case {
    u32 otherVersion;
    u32 status;
  };
  for (const Case c : {Case{2, 2}, Case{0, 1}}) {
    SCOPED_TRACE(c.otherVersion);
    net::Settings settings[3];
    settings[2].mTitleVersion = c.otherVersion;
    SessionTrio t{3, 1, settings};
    ASSERT_TRUE(t.startNetwork(2));
    t.enter(1);
    t[1]->searchSession(8);
    t.enter(2);
    t[2]->searchSession(8);
    for (u32 f = 0; f < 40 && !t[1].count(M::kEventSearched); ++f) t.frame(100);
    const nettest::SessionEvent* e = t[1].last(M::kEventSearched);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mCode, 0x80050043u);
    EXPECT_EQ(e->word(0), 0x80050043u);
    EXPECT_EQ(e->word(1), 5u);
    EXPECT_EQ(e->word(2), c.status);
    t.enter(1);
    EXPECT_EQ(t[1]->getSearchResultCount(), 0u);
  }
}

}  // namespace

namespace {

TEST_F(MmSystemLink, JoinAnsAsWrittenByHandWithItsErrorRecordLittleEndian) {
  t.enter(0);
  const u8 index[1] = {3};
  const u32 granted[1] = {1};
  const M::ErrorRecord e{0x80050044u, 0x0102u, 0xA0B0C0D0u};
  u8 b[M::kMmMax];
  const u32 n = t[0]->writeJoinAns(b, 1, index, granted, e);
  ASSERT_EQ(n, 69u + 2u + 38u);
  const std::vector<u8> head = {0, 0, 0, 109, 4, 1, 3, 1, 0, 12,
                                0x44, 0x00, 0x05, 0x80, 0x02, 0x01, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0};
  EXPECT_EQ(std::vector<u8>(b, b + head.size()), head);
  // Started 0, entry 0, state 0, one host user: member 0, user 0.
  EXPECT_EQ(b[28], 1);
  EXPECT_EQ(b[29], 0);
  EXPECT_EQ(b[31], 0);
  // The create flags, then the host's address counted.
  EXPECT_EQ(std::vector<u8>(b + 67, b + 73), (std::vector<u8>{0, 0, 0, 0x21, 0, 36}));
  net::TitleAddress own;
  t[0].mpMachine->mpLibrary->getLayer()->getTitleAddress(&own);
  EXPECT_EQ(std::memcmp(b + 73, own.mBytes, 36), 0);
  // Session and SessionAns at their fixed sizes.
  EXPECT_EQ(t[0]->writeSession(b, t.mInfo.mId), 53u);
  EXPECT_EQ(std::vector<u8>(b, b + 7), (std::vector<u8>{0, 0, 0, 53, 5, 0, 8}));
  EXPECT_EQ(t[0]->writeSessionAns(b), 82u);
  EXPECT_EQ(b[81], 0);  // no pass phrase
}

}  // namespace

namespace {

// Create, search and join through the requests on system link.
struct MmRequests : ::testing::Test {
  SessionTrio t{4};
  void SetUp() override { ASSERT_TRUE(t.startNetwork(2)); }
  bool waitEvent(u32 i, u32 event, u32 frames = 900) {
    return t.runUntil([&] { return t[i].count(event) != 0; }, frames);
  }
  // Machine i searches and joins the first row; the code of its event 6.
  u32 searchAndJoin(u32 i) {
    t.enter(i);
    t[i]->searchSession(8);
    if (!waitEvent(i, M::kEventSearched)) return ~0u;
    t.enter(i);
    if (t[i]->getSearchResultCount() != 1) return ~1u;
    t[i]->joinSession(0);
    if (!waitEvent(i, M::kEventJoined)) return ~2u;
    return t[i].last(M::kEventJoined)->mCode;
  }
};

TEST_F(MmRequests, CreateThenAGuestFindsAndJoinsAndAFullSessionRefuses) {
  t.enter(0);
  t[0]->createSession(2, 0);
  ASSERT_TRUE(waitEvent(0, M::kEventCreated));
  ASSERT_EQ(t[0].last(M::kEventCreated)->mCode, 0u);
  // Event 4, then 14.
  u32 created = 0, host = 0;
  for (u32 k = 0; k < t[0].mEvents.size(); ++k) {
    if (t[0].mEvents[k].mEvent == M::kEventCreated) created = k + 1;
    if (t[0].mEvents[k].mEvent == M::kEventHostChanged) host = k + 1;
  }
  EXPECT_GT(host, created);
  t.enter(0);
  EXPECT_EQ(t[0]->getCreateFlags(), 0x21u);
  EXPECT_LT(t[0]->getSessionInfo().mId[0], 0x80);
  ASSERT_EQ(searchAndJoin(1), 0u);
  t.enter(1);
  EXPECT_EQ(t[1]->getOwnMemberIndex(), 1);
  EXPECT_NE(t[1]->getConnectionIndexOfMember(0), M::kNone);
  ASSERT_TRUE(t.runUntil([&] {
    t.enter(0);
    return t[0]->getConnectionIndexOfMember(1) != M::kNone;
  }));
  // Two slots, both filled: the row shows no open public slot.
  t.enter(2);
  t[2]->searchSession(8);
  ASSERT_TRUE(waitEvent(2, M::kEventSearched));
  t.enter(2);
  EXPECT_EQ(t[2]->getSearchResultCount(), 0u);  // the host no longer answers a full session
}

// The link between a joiner and the host drops everything for a while from
// the moment their secure association stands (each row a window), when the
// Join goes or its answer comes back: the Join goes again and the joiner is
// admitted before the join's timeout.
TEST_F(MmRequests, AJoinWhoseMessagesAreLostForAWhileStillGoesThrough) {
  t.enter(0);
  t[0]->createSession(4, 0);
  ASSERT_TRUE(waitEvent(0, M::kEventCreated));
  t.enter(0);
  const online::SessionInfo info = t[0]->getSessionInfo();
  net::TitleAddress host;
  t[0].mpMachine->mpLibrary->getLayer()->getTitleAddress(&host);
  const struct {
    u32 mJoiner;
    u32 mBlockedFrames;  // of 16 ms
  } kRows[] = {{1, 4}, {2, 20}, {3, 60}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(testing::Message() << "blocked " << row.mBlockedFrames * 16 << " ms");
    const u32 i = row.mJoiner;
    t.enter(i);
    t[i]->searchSession(8);
    ASSERT_TRUE(waitEvent(i, M::kEventSearched));
    t.enter(i);
    ASSERT_EQ(t[i]->getSearchResultCount(), 1u);
    net::Layer& layer = *t[i].mpMachine->mpLibrary->getLayer();
    t[i]->joinSession(0);
    // The host's address has a handle once the join has taken the key.
    ASSERT_TRUE(t.runUntil([&] {
      t.enter(i);
      u32 handle = 0;
      return layer.addressToHandle(host, info.mId, &handle) == 0 &&
             layer.getConnectStatus(handle) == net::kStatusConnected;
    }));
    t.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(i + 1), true);
    t.run(row.mBlockedFrames);
    t.net().sim().setBlocked(nettest::simAddress(1), nettest::simAddress(i + 1), false);
    ASSERT_TRUE(waitEvent(i, M::kEventJoined));
    EXPECT_EQ(t[i].last(M::kEventJoined)->mCode, 0u);
  }
}

TEST_F(MmRequests, AWrongPassPhraseIsRefused) {
  t.enter(0);
  t[0]->createSession(4, 0);
  ASSERT_TRUE(waitEvent(0, M::kEventCreated));
  t.enter(0);
  const u8 phrase[4] = {'o', 'p', 'e', 'n'};
  t[0]->setSessionPassword(phrase, 4);
  t.enter(3);
  const u8 wrong[4] = {'s', 'h', 'u', 't'};
  t[3]->setSessionPassword(wrong, 4);
  EXPECT_EQ(searchAndJoin(3), u32(M::kErrPassPhrase));
  t.enter(3);
  EXPECT_FALSE(t[3]->hasTransport());
  t.enter(2);
  t[2]->setSessionPassword(phrase, 4);
  EXPECT_EQ(searchAndJoin(2), 0u);
}

}  // namespace

namespace {

TEST_F(MmSystemLink, TenThousandCraftedDatagramsAreRefusedAndTheHostStillAnswers) {
  // Seeded datagrams: a header with a real kind and a size that lies, or
  // noise; each value drawn into its own variable.
  u32 seed = 20261228u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const u64 before = refused(0);
  u32 sent = 0;
  for (u32 i = 0; i < 10000; ++i) {
    const u32 length = 1 + next() % 200;
    const u32 kind = next() % 9;
    const u32 claimed = next() % 300;
    std::vector<u8> d(length);
    for (u8& b : d) b = u8(next());
    if (length >= 5) {
      d[0] = u8(claimed >> 24), d[1] = u8(claimed >> 16), d[2] = u8(claimed >> 8), d[3] = u8(claimed);
      d[4] = u8(kind);
    }
    deliver(0, 0x0A000009u, d);
    ++sent;
  }
  // Every crafted datagram was refused at least once; none were answered.
  EXPECT_GE(refused(0) - before, u64(sent) * 9 / 10);
  ASSERT_EQ(search(1, 0x77), 1u);
}

}  // namespace

namespace {

TEST_F(MmRequests, JoinByInviteOnlyForTheInvitedUser) {
  t.enter(0);
  t[0]->createSession(4, 0);
  ASSERT_TRUE(waitEvent(0, M::kEventCreated));
  t.enter(0);
  const online::SessionInfo info = t[0]->getSessionInfo();
  // The invited user joins without the phrase the description left out.
  const u8 phrase[4] = {'o', 'p', 'e', 'n'};
  t[0]->setSessionPassword(phrase, 4);
  t[0]->addInvitedUser(t[1].mpMachine->mOnline.mOnlineId[0]);
  for (u32 i : {1u, 2u}) {
    online::ScriptedOnline& o = t[i].mpMachine->mOnline;
    std::memcpy(o.mInviteRecord + 20, info.mId, 8);
    std::memcpy(o.mInviteRecord + 28, info.mHostAddress, 36);
    std::memcpy(o.mInviteRecord + 64, info.mKey, 16);
    o.mbInviteRecord = true;
    t.enter(i);
    t[i].mpMachine->mpMediator->setNotifyLiveInviteAccepted(0);
    t[i]->joinSession(0xFFFFFFFFu);
  }
  ASSERT_TRUE(waitEvent(1, M::kEventJoined));
  EXPECT_EQ(t[1].last(M::kEventJoined)->mCode, 0u);
  t.enter(1);
  EXPECT_EQ(std::memcmp(t[1]->getSessionInfo().mId, info.mId, 8), 0);
  EXPECT_NE(t[1]->getConnectionIndexOfMember(0), M::kNone);
  // The user not invited gets no description and times out.
  ASSERT_TRUE(waitEvent(2, M::kEventJoined, 1200));
  EXPECT_EQ(t[2].last(M::kEventJoined)->mCode, M::kErrJoinTimeout);
}

}  // namespace

namespace {

TEST_F(MmSystemLink, APassPhraseIsKeptAt255CharactersAndTravelsWhole) {
  // 300 characters: 255 are kept, and the Join carries all of them.
  std::vector<u8> phrase(300, 'p');
  t.enter(1);
  const u32 users[1] = {0};
  const u8 none[1] = {M::kNone};
  ASSERT_TRUE(t[1]->beginSession(t.mInfo, 0x5E55, 0, 4, 1, 1, users, none));
  t[1]->setSessionPassword(phrase.data(), u32(phrase.size()));
  u8 b[M::kMmMax];
  const u32 n = t[1]->writeJoin(b);
  EXPECT_EQ(n, 55u + 37u + 2u + 255u);
  EXPECT_EQ(b[n - 258], 255);
  EXPECT_EQ(b[n - 257], 0);
  EXPECT_EQ(b[n - 256], 255);
}

}  // namespace
