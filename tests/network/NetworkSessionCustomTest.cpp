// The custom messages of a running session between three machines: the
// match list, states and entry flags, arbitration, kicks, chat, and the
// refusals of messages that are short, come from a member that may not send
// them, or hand the host role to a member no reselection picks.
#include <gtest/gtest.h>

#include "platform/online/session/StringCheck.h"
#include "tests/network/SessionTrio.h"

namespace {

using nettest::SessionTrio;
using M = NetworkSessionManagerLive;

// Sets up one running session, with machine 0 as host and machines 1 and 2 as guests, and drives
// it in two ways. A test either makes a request and runs frames until the event shows up on the
// receiving machine, or hands raw bytes to the receive callback through deliver. The outcome is
// read from the events recorded per machine and from the manager's getters. Calls on t[i] follow
// t.enter(i), and the tests use one number for both machine and member, so the join order below
// matters.
struct CmSession : ::testing::Test {
  SessionTrio t{3};
  void SetUp() override {
    // Fatal asserts, because a failed step makes gtest skip the test body, which would otherwise
    // run on a session that never formed.
    ASSERT_TRUE(t.startNetwork(1));
    ASSERT_TRUE(t.host(4, 0, 0x80));
    ASSERT_TRUE(t.join(1));
    ASSERT_TRUE(t.join(2));
    ASSERT_TRUE(t.allReady());
  }
  // Machine i receives `bytes` as a custom message from member `member`'s
  // connection.
  void deliver(u32 i, u8 member, std::vector<u8> bytes) {
    // The callback runs inside this call, so a test can check the result without running frames.
    // In the messages built here the first byte is the kind and the second repeats the sender's
    // member index.
    t.enter(i);
    // Connections are numbered apart from members, so the index has to be looked up on the
    // receiving machine. The assert leaves only this helper, not the calling test.
    const u8 c = t[i]->getConnectionIndexOfMember(member);
    ASSERT_NE(c, M::kNone);
    t[i]->onConnectionEvent(NetworkSessionStable::kEventOwnerControl, c, 0, u32(bytes.size()), bytes.data());
  }
  // Returns the record of machine i's newest chat event. It is filled only if such an event exists
  // with exactly the record's size, so callers first make sure that a chat has arrived.
  M::ChatRecord chat(u32 i) {
    M::ChatRecord r;
    const nettest::SessionEvent* e = t[i].last(M::kEventChat);
    if (e && e->mData.size() == sizeof r) std::memcpy(&r, e->mData.data(), sizeof r);
    return r;
  }
};

TEST_F(CmSession, TheMatchListReachesTheOthersAndTerminateClearsTheMatchedFlag) {
  t.enter(0);
  const u8 list[3] = {0, 1, 2};
  t[0]->putCustomMessageMatchSession(3, list);
  // The list needs frames to cross the network; 60 is the limit, and the wait ends as soon as both
  // guests have the event.
  ASSERT_TRUE(t.runUntil([&] { return t[1].count(M::kEventMatchList) && t[2].count(M::kEventMatchList); }, 60));
  EXPECT_EQ(t[1].last(M::kEventMatchList)->mMember, 0u);
  EXPECT_EQ(t[1].last(M::kEventMatchList)->mData, (std::vector<u8>{0, 1, 2}));
  t.enter(1);
  EXPECT_EQ(t[1]->getTransport()->getOwnerFlagA(), 1);
  t.enter(0);
  // A count of zero goes with a null list, and the event on the other side reports that count as
  // 0.
  t[0]->putCustomMessageTerminateSession(0, nullptr);
  ASSERT_TRUE(t.runUntil([&] { return t[1].count(M::kEventTerminated) != 0; }, 60));
  EXPECT_EQ(t[1].last(M::kEventTerminated)->mCount, 0u);
  t.enter(1);
  EXPECT_EQ(t[1]->getTransport()->getOwnerFlagA(), 0);
  // An empty match list with nobody entered still passes the check.
  deliver(2, 0, {M::kCmMatchSession, 0, 0});
  // The list sent earlier had three members, so a count of 0 shows that this event comes from the
  // empty list.
  EXPECT_EQ(t[2].last(M::kEventMatchList)->mCount, 0u);
}

TEST_F(CmSession, StateAndEntryAreRaisedForTheSendersUsers) {
  t.enter(2);
  t[2]->putCustomMessageNotifyState(0xCAFE0001u);
  t[2]->putCustomMessageEntrySession(1);
  const u32 before = t[0].count(M::kEventEntry);
  // Waits for the entry alone. It was sent after the state, and the checks below count on the
  // state having arrived by then too.
  ASSERT_TRUE(t.runUntil([&] { return t[0].count(M::kEventEntry) > before && t[1].count(M::kEventEntry) > before; }, 60));
  for (u32 i : {0u, 1u}) {
    t.enter(i);
    const u8 c = t[i]->getConnectionIndexOfMember(2);
    EXPECT_EQ(t[i]->getMember(c).mUserState, 0xCAFE0001u);
    EXPECT_EQ(t[i]->getMember(c).mbEntry, 1);
    EXPECT_EQ(t[i].last(M::kEventState)->mMember, 2u);
    EXPECT_EQ(t[i].last(M::kEventEntry)->mMember, 2u);
  }
}

TEST_F(CmSession, ArbitrationIsAnsweredBeforeTheStartAndIgnoredAfter) {
  t.enter(0);
  t[0]->putCustomMessageArbitrateNonce(0x1122334455667788ull);
  // The connected count includes the host itself, so with three machines 3 - 1 = 2 answers are
  // expected.
  EXPECT_EQ(t[0]->getArbitrationExpected(), t[0]->getConnectedCount() - 1);
  ASSERT_TRUE(t.runUntil([&] {
    t.enter(0);
    return t[0]->getMember(t[0]->getConnectionIndexOfMember(1)).mbArbitrated == 1;
  }, 60));
  // The scripted session table records its calls by number; call 7 is the registration that
  // carries the nonce.
  const online::ScriptedSessions::Call* call = t[1].mpMachine->mSessions.lastOf(7);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->mIds[0], 0x1122334455667788ull);
  // Once started, a second nonce is not registered.
  t.enter(1);
  // Sets the started state by hand, with no start request. The first nonce already left one
  // registration, so the count is compared with its earlier value and not with zero.
  t[1]->getTransport()->setOwnerFlagB(1);
  const u32 before = t[1].mpMachine->mSessions.countOf(7);
  deliver(1, 0, {M::kCmArbitrateNonce, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(t[1].mpMachine->mSessions.countOf(7), before);
  // A registration the platform refuses ends the session with kind 38.
  t.enter(2);
  // Owner flag B was set on machine 1 only, so machine 2 still tries to register the nonce and
  // meets this failure code.
  t[2].mpMachine->mSessions.mArbitrationResult = 0x80004005u;
  deliver(2, 0, {M::kCmArbitrateNonce, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_NE(t[2].last(M::kEventSessionFailed), nullptr);
  EXPECT_EQ(t[2].last(M::kEventSessionFailed)->word(0), u32(M::kErrPlatform));
  EXPECT_EQ(t[2].last(M::kEventSessionFailed)->word(1), 38u);
}

// The third byte names the member and the last four carry a value with the high byte first: 0, 0,
// 0, 9 arrives as 9 in word 2. The kick of member 2 has to go first, since the one naming member 1
// ends the session under test.
TEST_F(CmSession, AKickNamingThisMachineEndsItsSessionAndNamingAnotherChangesNothing) {
  deliver(1, 0, {M::kCmKickMember, 0, 2, 0, 0, 0, 9});
  EXPECT_EQ(t[1].count(M::kEventSessionFailed), 0u);
  deliver(1, 0, {M::kCmKickMember, 0, 1, 0, 0, 0, 9});
  const nettest::SessionEvent* e = t[1].last(M::kEventSessionFailed);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->mCode, M::kErrKicked);
  EXPECT_EQ(e->word(0), M::kErrKicked);
  EXPECT_EQ(e->word(1), 0u);
  EXPECT_EQ(e->word(2), 9u);
}

TEST_F(CmSession, HostOnlyKindsFromAnotherMemberAndShortMessagesAreDropped) {
  struct Case {
    const char* what;
    u8 from;
    std::vector<u8> bytes;
  };
  // The first three rows have a valid form, so only the sender can be the reason for the drop. The
  // others break the length: a kick takes 7 bytes and gets 5, a state takes 2 + 4 = 6 and gets 5,
  // an entry takes 3 and gets 4.
  const Case cases[] = {
      {"a kick from a member that is not the host", 2, {M::kCmKickMember, 2, 1, 0, 0, 0, 0}},
      {"a close from a member that is not the host", 2, {M::kCmCloseSession, 2}},
      {"a match list from a member that is not the host", 2, {M::kCmMatchSession, 2, 0}},
      {"a short kick from the host", 0, {M::kCmKickMember, 0, 1, 0, 0}},
      {"a state one byte short", 2, {M::kCmNotifyState, 2, 0, 0, 1}},
      {"an entry with a byte too many", 2, {M::kCmEntrySession, 2, 1, 0}},
      {"a match list longer than it says", 0, {M::kCmMatchSession, 0, 1, 0, 1}},
      {"a match list of 17", 0, std::vector<u8>{M::kCmMatchSession, 0, 17}},
      {"a chat whose text length differs from its field", 2, {M::kCmSessionChat, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 'a'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the total number of events, so an event of an unexpected kind fails the row too.
    // The closed state is compared separately because it is not read from the events.
    const size_t events = t[1].mEvents.size();
    t.enter(1);
    const bool closed = t[1]->isClosed();
    deliver(1, c.from, c.bytes);
    EXPECT_EQ(t[1].mEvents.size(), events);
    EXPECT_EQ(t[1]->isClosed(), closed);
  }
}

TEST_F(CmSession, HostRoleOnlyToTheMemberReselectionPicks) {
  // Member 2 claims the host role while member 1 is the pick.
  const u8 head[4] = {M::kCmMigrateHost, 2, 0, 60};
  std::vector<u8> claim(head, head + 4);
  // Pads with zeros to 64 bytes, so 60 bytes follow the head, the same number the head ends with.
  claim.resize(64);
  deliver(1, 2, claim);
  t.enter(1);
  EXPECT_EQ(t[1]->getHostIndex(), 0);
  EXPECT_FALSE(t[1]->isMigrationPending());
}

TEST_F(CmSession, ChatIsCutAt512WithoutControlCharactersAndNotShownWhenDisallowed) {
  std::string text(700, 'x');
  // Both control characters lie within the first 512 bytes, which fixes the order of the steps:
  // cutting first gives 512 - 2 = 510, while removing them first would leave 698 and a cut to 512.
  text[1] = '\n';
  text[2] = 0x1B;
  // Machine 2's user may not communicate: the text does not reach it.
  t.enter(2);
  // Both switches must be off before the update, which derives the privilege from them; the assert
  // confirms the result before the chat is sent.
  t[2].mpMachine->mOnline.mbCommunications[0] = false;
  t[2].mpMachine->mOnline.mbFriendsOnly[0] = false;
  t[2].mpMachine->mpMediator->updatePrivilegeCommunications();
  ASSERT_EQ(t[2].mpMachine->mpMediator->getCommunications(), u32(NetworkXboxMediator::kDisallowed));
  t.enter(1);
  t[1]->putCustomMessageSessionChat(NetworkSessionStable::kAllButSelf, 77, text.data(), u32(text.size()));
  ASSERT_TRUE(t.runUntil([&] { return t[0].count(M::kEventChat) != 0; }, 60));
  // An absent message gives nothing to wait for, so a few more frames give a late copy the chance
  // to reach machine 2.
  t.run(5);
  EXPECT_EQ(t[2].count(M::kEventChat), 0u);
  const M::ChatRecord r = chat(0);
  EXPECT_EQ(r.mTag, 77u);
  EXPECT_EQ(r.mLength, 510u);  // 512 sent, two control characters removed
  EXPECT_EQ(std::strlen(r.mText), 510u);
  EXPECT_EQ(r.mXuid, t[1].mpMachine->mOnline.mOnlineId[0]);
  EXPECT_EQ(t[0].last(M::kEventChat)->mMember, 1u);
}

// The chat request: a printable text goes to the members named (or every
// other member); a text with a control character or malformed UTF-8 is
// refused before anything is sent; a user who may not communicate sends
// nothing and hears of nothing.
TEST_F(CmSession, TheChatRequestChecksTheTextBeforeSendingIt) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // The first text holds a complete two-byte character, so bytes above 0x7F are accepted when well
  // formed. The last one stops after two bytes of a three-byte sequence.
  const Case cases[] = {
      {"printable", "caf\xC3\xA9 ready", true},
      {"a line feed", "a\nb", false},
      {"a cut sequence", "ab\xE2\x82", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Events pile up from row to row; without the clearing, an earlier chat would satisfy or spoil
    // the counts below.
    for (u32 i = 0; i < 3; ++i) t[i].mEvents.clear();
    const u8 to[1] = {2};
    t.enter(1);
    t[1]->chat(c.text.c_str(), to, 1);
    t.run(10);
    const nettest::SessionEvent* sent = t[1].last(M::kEventChatSent);
    // The sender hears of the outcome in both cases; only the code tells an accepted text from a
    // refused one.
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(t[0].count(M::kEventChat), 0u);  // only the member named
    if (c.accepted) {
      EXPECT_EQ(sent->mCode, 0u);
      ASSERT_EQ(t[2].count(M::kEventChat), 1u);
      EXPECT_EQ(std::string(chat(2).mText), c.text);
    } else {
      EXPECT_EQ(sent->mCode, 0x80050041u);
      EXPECT_EQ(sent->word(1), 30u);
      EXPECT_EQ(sent->word(2), online::kStringRefused);
      EXPECT_EQ(t[2].count(M::kEventChat), 0u);
    }
  }
  // A text past 512 bytes is cut before the character that would not fit.
  for (u32 i = 0; i < 3; ++i) t[i].mEvents.clear();
  // 511 bytes plus a two-byte character make 513. A cut at 512 would split the character, so 511
  // bytes are sent, and the request still reports success.
  std::string longText(511, 'x');
  longText += "\xC3\xA9 and more";
  t.enter(1);
  t[1]->chat(longText.c_str(), nullptr, 0);
  ASSERT_TRUE(t.runUntil([&] { return t[0].count(M::kEventChat) != 0; }, 60));
  EXPECT_EQ(chat(0).mLength, 511u);
  EXPECT_EQ(t[1].last(M::kEventChatSent)->mCode, 0u);
  // Communications disallowed: no message and no event.
  for (u32 i = 0; i < 3; ++i) t[i].mEvents.clear();
  t.enter(1);
  t[1].mpMachine->mOnline.mbCommunications[0] = false;
  t[1].mpMachine->mOnline.mbFriendsOnly[0] = false;
  t[1].mpMachine->mpMediator->updatePrivilegeCommunications();
  t[1]->chat("hello", nullptr, 0);
  t.run(10);
  EXPECT_EQ(t[1].count(M::kEventChatSent), 0u);
  EXPECT_EQ(t[0].count(M::kEventChat) + t[2].count(M::kEventChat), 0u);
}

TEST_F(CmSession, TheInviteDialogOpensOrReportsItsFailureAsEvent12Kind29) {
  online::ScriptedSessions& table = t[1].mpMachine->mSessions;
  t.enter(1);
  t[1]->showInviteDialog();
  t.run(2);
  EXPECT_EQ(t[1].count(M::kEventInviteShown), 1u);
  ASSERT_NE(table.lastOf(12), nullptr);
  EXPECT_EQ(table.lastOf(12)->mValues, std::vector<u32>{0});
  // A table without the lobby has no friends to offer: the dialog fails.
  for (const u32 refusal : {online::kResultFailure, 0x8007048Fu}) {
    SCOPED_TRACE(refusal);
    table.mInviteResult = refusal;
    // Drops the events of the previous round, so the failure found below belongs to this refusal.
    // Its code is the same for both, and the platform's own result comes through in word 2.
    t[1].mEvents.clear();
    t.enter(1);
    t[1]->showInviteDialog();
    t.run(2);
    EXPECT_EQ(t[1].count(M::kEventInviteShown), 0u);
    const nettest::SessionEvent* e = t[1].last(M::kEventSessionFailed);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->mCode, 0x80050011u);
    EXPECT_EQ(e->word(1), 29u);
    EXPECT_EQ(e->word(2), refusal);
  }
}

}  // namespace

namespace {

using CmRunning = CmSession;

// The steps build on each other: entry by all three, the match, then start and end. CmRunning is
// another name for the same fixture, so these tests are listed as their own suite.
TEST_F(CmRunning, EntryMatchStartAndEndInTheirOrder) {
  for (u32 i = 0; i < 3; ++i) {
    t.enter(i);
    t[i]->entrySession(1);
  }
  // The host waits for its own entry to complete and for the entry events of the two guests,
  // because the match list is expected to name all three.
  ASSERT_TRUE(t.runUntil([&] { return t[0].count(M::kEventEntered) && t[0].count(M::kEventEntry) >= 2; }, 60));
  t.run(5);
  t.enter(0);
  t[0]->matchSession();
  ASSERT_TRUE(t.runUntil([&] { return t[0].count(M::kEventMatched) && t[1].count(M::kEventMatchList); }, 60));
  EXPECT_EQ(t[0].last(M::kEventMatched)->mData, (std::vector<u8>{0, 1, 2}));
  // Matched: entry is refused.
  t.enter(1);
  // Machine 1 already has such an event from its first entry, so only a higher count shows the
  // answer to this request.
  const u32 entered = t[1].count(M::kEventEntered);
  t[1]->entrySession(0);
  ASSERT_TRUE(t.runUntil([&] { return t[1].count(M::kEventEntered) > entered; }, 10));
  EXPECT_EQ(t[1].last(M::kEventEntered)->mCode, M::kErrMatched);
  // Start, start again, end, end again.
  struct Step {
    void (NetworkSessionManager::*request)();
    u32 event, code;
  };
  // The order of the rows matters: the second start fails because the first succeeded, and the
  // second end because the session has already ended.
  const Step steps[] = {{&NetworkSessionManager::startSession, M::kEventStarted, 0},
                        {&NetworkSessionManager::startSession, M::kEventStarted, M::kErrMatched},
                        {&NetworkSessionManager::endSession, M::kEventEnded, 0},
                        {&NetworkSessionManager::endSession, M::kEventEnded, M::kErrNotStarted}};
  for (const Step& s : steps) {
    t.enter(0);
    const u32 before = t[0].count(s.event);
    (t[0].mpManager->*s.request)();
    ASSERT_TRUE(t.runUntil([&] { return t[0].count(s.event) > before; }, 10));
    EXPECT_EQ(t[0].last(s.event)->mCode, s.code);
  }
  t.enter(0);
  EXPECT_EQ(t[0]->getTransport()->getOwnerFlagA(), 0);
}

TEST_F(CmRunning, HostOnlyRequestsFailElsewhereAndAKickRemovesTheMember) {
  struct Case {
    void (*request)(NetworkSessionManager& m);
    u32 event;
  };
  // The requests take different arguments, so each is wrapped in a lambda without captures, which
  // converts to the plain function pointer of the row.
  const Case cases[] = {{[](NetworkSessionManager& m) { m.setSessionOpen(1); }, M::kEventOpened},
                        {[](NetworkSessionManager& m) { m.kickMember(2); }, M::kEventKicked},
                        {[](NetworkSessionManager& m) { m.matchSession(); }, M::kEventMatched},
                        {[](NetworkSessionManager& m) { m.terminateSession(); }, M::kEventTerminatedHere}};
  for (const Case& c : cases) {
    t.enter(1);
    c.request(*t[1].mpManager);
    ASSERT_TRUE(t.runUntil([&] { return t[1].count(c.event) != 0; }, 10));
    EXPECT_EQ(t[1].last(c.event)->mCode, M::kErrNotHost);
  }
  t.enter(0);
  t[0]->kickMember(2);
  // The refusals above were due within 10 frames; a real kick has to reach the other machine and
  // gets up to 900. Machine 2 is then checked without a further wait, so its session must have
  // ended by the time the host reports the kick.
  ASSERT_TRUE(t.runUntil([&] { return t[0].count(M::kEventKicked) != 0; }, 900));
  EXPECT_EQ(t[0].last(M::kEventKicked)->mCode, 0u);
  EXPECT_EQ(t[0].last(M::kEventKicked)->mMember, 2u);
  ASSERT_NE(t[2].last(M::kEventSessionFailed), nullptr);
  EXPECT_EQ(t[2].last(M::kEventSessionFailed)->mCode, M::kErrKicked);
}

TEST_F(CmRunning, AnInquiryOfNoRowsAndTheUnsupportedRequest) {
  t.enter(1);
  t[1]->inquireSessions(0, 0);
  t.frame();
  // Even with no rows to fetch, the answer is not raised in the first frame; it comes in the
  // second, exactly once and with code 0.
  EXPECT_EQ(t[1].count(M::kEventInquired), 0u);
  t.frame();
  ASSERT_EQ(t[1].count(M::kEventInquired), 1u);
  EXPECT_EQ(t[1].last(M::kEventInquired)->mCode, 0u);
  t.enter(1);
  t[1]->unsupportedRequest(0);
  ASSERT_TRUE(t.runUntil([&] { return t[1].count(M::kEventUnsupported) != 0; }, 10));
  const nettest::SessionEvent& e = *t[1].last(M::kEventUnsupported);
  EXPECT_EQ(e.mCode, u32(M::kErrPlatform));
  EXPECT_EQ(e.word(1), 0u);
  EXPECT_EQ(e.word(2), 0xFFFFFFFFu);
}

}  // namespace

namespace {

// Upper limits belong to the better band: 150 ms still gives 5 and 151 gives 4. Above 450 the
// value stays at 2, even at 5000 ms.
TEST(PingQuality, AtTheEdgesOfItsBands) {
  const struct {
    u32 ms, quality;
  } cases[] = {{0, 5}, {150, 5}, {151, 4}, {300, 4}, {301, 3}, {450, 3}, {451, 2}, {5000, 2}};
  for (const auto& c : cases) EXPECT_EQ(M::getPingQuality(c.ms), c.quality) << c.ms;
}

}  // namespace
