// The network system's side of the session manager's events over a whole
// main system: the first failure's record and the main status flag, the
// own entry on create and join, the host change, the match rules, members
// leaving in the campaign and in versus, and the search results' getters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/sNoxNetwork.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/net/SimNet.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"

namespace {

using N = sNoxNetwork;

// Drives the network system by handing it session events directly through `event`, with no session
// manager behind them, then reads the outcome from its getters, the game system's slots and the
// main status flag. The event tests announce a host, then a create or a join, and only then
// matches, arrivals and departures, since the later events are judged against the own member and
// the host set by the earlier ones. The last tests step whole frames, start the library on a
// simulated network and start it with no layer at all.
class SessionEvents : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    // A kept failure blocks later ones until the session state is cleared, so one left behind
    // would hide the failure a test raises.
    net().clearSessionState();
    net().clearSearchState();
  }
  // What `count` and `data` mean depends on the event: a member list and its length for a match,
  // one value for an entry or state word, a byte size for a ping. The defaults stand for a plain
  // success.
  void event(u32 e, u32 member, s32 code = 0, u32 count = 0, const void* data = nullptr) {
    net().onSessionEvent(e, member, code, count, data);
  }
  bool failedFlag() const { return cNoxMainState::get()->mStatusFlag & N::kStatusSessionFailed; }
  // The host (member 0, slot 0) created; the guest (member 1) joined and
  // holds slot 1 as a network slot.
  void hostWithGuest() {
    game().mActiveMask = 3;
    sInfoMan::get()->setMainPlayerNo(0);
    // Exactly one host change, ahead of the create: a second one would end co-op play.
    event(N::kEvHostChange, 0);
    event(N::kEvCreate, 0);
    event(N::kEvJoinOther, 1);
    // The arguments are the member, then the slot; both happen to be 1 here.
    net().assignPlayerSlot(1, 1);
    game().setControlKind(1, cGameSys::kControlNetwork);
    // Set by hand so that a test can see it fall back to 0 when the guest leaves.
    game().mOnlineSession = 1;
  }
};

TEST_F(SessionEvents, TheFirstFailureKeepsItsRecordAndLaterOnesChangeNothing) {
  // The first word repeats the code passed with the event. As s32 these codes are negative, which
  // marks a failure.
  const u32 first[3] = {0x80050037u, 7, 0x1234}, second[3] = {0x80050038u, 39, 5};
  event(N::kEvCreate, 0, s32(first[0]), 1, first);
  EXPECT_TRUE(failedFlag());
  EXPECT_EQ(net().getRequestResult(), s32(first[0]));
  EXPECT_EQ(net().getCreateResult(), s32(first[0]));
  // Only the error record and the flag belong to the first failure; the request result follows the
  // latest one.
  event(N::kEvJoin, 0, s32(second[0]), 1, second);
  EXPECT_EQ(std::memcmp(net().getErrorRecord(), first, sizeof first), 0);
  EXPECT_EQ(net().getRequestResult(), s32(second[0]));  // the join task takes it over
  // The state is cleared: the next failure is kept again.
  net().clearSessionState();
  EXPECT_FALSE(failedFlag());
  // The count is 0 here and 1 above, yet all three words are kept both times: the record does not
  // depend on the count.
  event(N::kEvSearch, 0, s32(second[0]), 0, second);
  EXPECT_EQ(std::memcmp(net().getErrorRecord(), second, sizeof second), 0);
  EXPECT_EQ(net().getSearchResult(), s32(second[0]));
}

TEST_F(SessionEvents, CreateFillsTheOwnEntryAndASecondHostChangeEndsCoop) {
  // Player number 1 rather than 0, so that the slot given to the own member can be told from its
  // member index, 0.
  sInfoMan::get()->setMainPlayerNo(1);
  // An index outside the table is no host.
  event(N::kEvHostChange, 200);
  EXPECT_EQ(net().getHostMember(), N::kNoMember);
  event(N::kEvHostChange, 0);
  event(N::kEvCreate, 0);
  // Success arrives as code 0 but is kept as 1; a failure is kept as its own negative code.
  EXPECT_EQ(net().getCreateResult(), 1);
  EXPECT_EQ(net().getOwnMember(), 0);
  EXPECT_EQ(net().getHostMember(), 0);
  EXPECT_TRUE(net().isHost());
  const N::Member* own = net().getMember(0);
  EXPECT_EQ(own->mbPresent, 1);
  // 0x81 is bit 7 plus the main player number 1 set above. The byte goes back to 0 when a member
  // leaves.
  EXPECT_EQ(own->mPlayerByte, 0x81);
  EXPECT_TRUE(own->mFlags & N::kMemberInGame);
  EXPECT_EQ(std::memcmp(own->mRecord, sInfoMan::get()->getUserName(), 31), 0);
  EXPECT_EQ(game().mMemberIndex, 0);
  EXPECT_EQ(game().mHostIndex, 0);
  EXPECT_EQ(net().getPresentCount(), 1);
  EXPECT_EQ(net().getJoinedCount(), 1);
  EXPECT_EQ(net().findMemberOfPlayerSlot(1), 0);
  event(N::kEvJoinOther, 3);
  EXPECT_EQ(net().getPresentCount(), 2);
  EXPECT_TRUE(net().isMemberPresent(3));
  // The entry and state words of the members.
  const u8 yes = 1;
  // The state is a four-byte word and the entry a single byte, yet both are sent with count 1: it
  // counts values here, not bytes.
  const u32 state = 7;
  event(N::kEvEntryOther, 3, 0, 1, &yes);
  event(N::kEvNotifyOther, 3, 0, 1, &state);
  EXPECT_EQ(net().getMember(3)->mEntry, 1);
  EXPECT_EQ(net().getMember(3)->mNotifiedState, 7);
  EXPECT_FALSE(net().isCoopEnded());
  // Member 3 is present and still does not become host: the change ends co-op play and the host
  // stays member 0.
  event(N::kEvHostChange, 3);
  EXPECT_TRUE(net().isCoopEnded());
  EXPECT_EQ(net().getHostMember(), 0);
}

TEST_F(SessionEvents, MatchNeedsTwoMembersWithTheOwnAmongThem) {
  event(N::kEvHostChange, 0);
  event(N::kEvCreate, 0);
  const u8 twenty[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  const struct {
    const char* mName;
    s32 mCode;
    u32 mCount;
    u8 mList[3];
    // mResult is the verdict and mKept the length of the stored list. A rejected match still keeps
    // its list: "others only" gives -1 with 2 kept, while a failure code stores none.
    s32 mResult, mKept;
  } cases[] = {
      {"own alone", 0, 1, {0}, -1, 1},
      {"own and one", 0, 2, {1, 0}, 1, 2},
      {"others only", 0, 2, {1, 2}, -1, 2},
      {"a failure", s32(0x80050046u), 2, {0, 1}, s32(0x80050046u), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    // The failure row expects 0 kept members, so the list of two from the row before must not
    // carry over.
    net().clearSearchState();
    event(N::kEvHostChange, 0);
    event(N::kEvCreate, 0);
    event(N::kEvMatch, 0, c.mCode, c.mCount, c.mList);
    EXPECT_EQ(net().getMatchResult(), c.mResult);
    EXPECT_EQ(net().getMatchCount(), c.mKept);
  }
  // A match reported by another member goes through the same check. Of the 20 members 16 are kept,
  // so index 15 is the last, and the own member 0 is among them.
  event(N::kEvMatchOther, 0, 0, 20, twenty);
  EXPECT_EQ(net().getMatchCount(), 16);
  EXPECT_EQ(net().getMatchList()[15], 15);
  EXPECT_EQ(net().getMatchResult(), 1);
}

TEST_F(SessionEvents, InVersusEveryPlayingSlotsMemberMustBeMatched) {
  game().mPlayMode = cGameSys::kModeVersus;
  event(N::kEvHostChange, 0);
  event(N::kEvCreate, 0);
  event(N::kEvJoinOther, 1);
  event(N::kEvJoinOther, 2);
  // Member 2 takes slot 3, and the next two lines make that slot a playing one. The list {0, 1}
  // would do in the campaign, but here it lacks member 2 and gives -1.
  net().assignPlayerSlot(2, 3);
  game().setLobbyState(3, cGameSys::kLobbyReady);
  game().setSlotKind(3, 1);
  const u8 without[2] = {0, 1}, with[3] = {0, 1, 2};
  event(N::kEvMatch, 0, 0, 2, without);
  EXPECT_EQ(net().getMatchResult(), -1);
  event(N::kEvMatch, 0, 0, 3, with);
  EXPECT_EQ(net().getMatchResult(), 1);
}

TEST_F(SessionEvents, AGuestLeavingTheCampaignHandsItsSlotToTheComputer) {
  hostWithGuest();
  EXPECT_EQ(net().getPresentCount(), 2);
  // The host stays, so co-op play goes on: the present count drops from 2 to 1 and only the
  // guest's slot changes hands.
  event(N::kEvLeaveOther, 1);
  EXPECT_FALSE(net().isMemberPresent(1));
  EXPECT_EQ(net().getMember(1)->mPlayerByte, 0);
  EXPECT_EQ(game().getControlKind(1), cGameSys::kControlComputer);
  EXPECT_EQ(net().getPresentCount(), 1);
  EXPECT_EQ(game().mOnlineSession, 0);  // alone again
  EXPECT_FALSE(net().isCoopEnded());
  // A member not present: only the failure flag is cleared.
  cNoxMainState::get()->setStatusFlag(N::kStatusSessionFailed);
  event(N::kEvLeaveOther, 9);
  EXPECT_FALSE(failedFlag());
}

TEST_F(SessionEvents, TheHostsDepartureClearsEveryEntryInTheCampaignAndOnlyItsOwnInVersus) {
  for (const s32 mode : {cGameSys::kModeStory, cGameSys::kModeVersus}) {
    SCOPED_TRACE(mode);
    // The second pass needs a fresh start, because the first one ends with co-op play over and the
    // entries cleared.
    net().clearSearchState();
    game().mPlayMode = mode;
    // This machine is the guest, member 1; the host is member 0.
    event(N::kEvHostChange, 0);
    // A join without "Other" names this machine's own member, so member 1 is the own entry, and in
    // the campaign even that one is cleared.
    event(N::kEvJoin, 1);
    event(N::kEvJoinOther, 0);
    event(N::kEvJoinOther, 2);
    net().assignPlayerSlot(0, 0);
    event(N::kEvDropOther, 0);
    EXPECT_TRUE(net().isCoopEnded());
    EXPECT_FALSE(net().isMemberPresent(0));
    EXPECT_EQ(net().isMemberPresent(1), mode != cGameSys::kModeStory);
    EXPECT_EQ(net().isMemberPresent(2), mode != cGameSys::kModeStory);
  }
}

TEST_F(SessionEvents, AVersusPlayerWhoLeftMarksItsSlot) {
  game().mPlayMode = cGameSys::kModeVersus;
  event(N::kEvHostChange, 0);
  event(N::kEvCreate, 0);
  event(N::kEvJoinOther, 1);
  net().assignPlayerSlot(1, 2);
  event(N::kEvLeaveOther, 1);
  // The mask is indexed by slot, not by member: slot 2 is bit 4, while member 1 would have been
  // bit 2.
  EXPECT_EQ(net().getLeftMask() & 4u, 4u);
  EXPECT_EQ(game().getLobbyState(2), cGameSys::kLobbyLeaving);
  EXPECT_EQ(game().getControlKind(2), cGameSys::kControlComputer);
}

TEST_F(SessionEvents, ResultGettersClampAndAnswerZeroPastTheListedCount) {
  // Three of these are out of range for their getter: 200 reads as 48, 16 as 0 and 4 as 1. The
  // plain row's 12, 15 and 3 come back unchanged.
  const u32 values[8] = {2, 200, 16, 4, 9, 11, 0x1234, 77};
  net().storeResult(0, "host one", values, true);
  const u32 plain[8] = {1, 12, 15, 3, 0, 0, 0, 0};
  net().storeResult(1, "host two", plain, true);
  // Stored but not listed: it raises the result count to 3 and leaves the listed count at 2, so
  // index 2 reads as 0 below.
  net().storeResult(2, "hidden", plain, false);
  ASSERT_EQ(net().getListedCount(), 2);
  EXPECT_EQ(net().getResultCount(), 3);
  const struct {
    u32 (sNoxNetwork::*mGet)(s32) const;
    u32 mFirst, mSecond;
  } rows[] = {
      {&N::getResultAttr0, 2, 1},  {&N::getResultAttr1, 48, 12}, {&N::getResultAttr2, 0, 15},
      {&N::getResultAttr3, 1, 3},  {&N::getResultAttr4, 9, 0},   {&N::getResultAttr5, 11, 0},
      {&N::getResultAttr6, 0x1234, 0}, {&N::getResultByte, 77, 0},
  };
  for (const auto& r : rows) {
    EXPECT_EQ((net().*r.mGet)(0), r.mFirst);
    EXPECT_EQ((net().*r.mGet)(1), r.mSecond);
    EXPECT_EQ((net().*r.mGet)(2), 0u);
  }
  char text[32] = {};
  net().copyResultText(text, sizeof text, 1);
  EXPECT_STREQ(text, "host two");
  // Ping answers: count 0 changes nothing; a quality outside 1-5 reads 1.
  EXPECT_EQ(net().getResultPingQuality(0), 1);
  struct {
    u32 mQuality;
    f32 mSeconds;
  } ping{4, 0.25f};
  event(N::kEvPing, 0, 0, 0, &ping);
  EXPECT_EQ(net().getResultPingTime(0), 0.0f);
  // For a ping the code argument carries the result index and the count is the size of the answer,
  // 8 bytes: the quality word, then the seconds.
  event(N::kEvPing, 0, 0, 8, &ping);
  EXPECT_EQ(net().getResultPingQuality(0), 4);
  EXPECT_EQ(net().getResultPingTime(0), 0.25f);
  ping.mQuality = 7;
  event(N::kEvPing, 0, 1, 8, &ping);
  EXPECT_EQ(net().getResultPingQuality(1), 1);
  EXPECT_EQ(net().getResultPingQuality(2), 0);
  // A host name with control characters shows them as '?'; a member record
  // from the session ends inside its field.
  net().storeResult(3, "bad\x1b[2Jname\x7f", plain, true);
  // Getters go by listed position: the entry stored at 3 is read at 2, because the unlisted one is
  // skipped. Only the control bytes turn into '?'; the printable "[2J" stays.
  net().copyResultText(text, sizeof text, 2);
  EXPECT_STREQ(text, "bad?[2Jname?");
  // Longer than the 32-byte field, so the copy has to be cut: byte 30 is the last one kept and
  // byte 31 is the terminator.
  u8 record[40];
  std::memset(record, 'A', sizeof record);
  record[3] = '\n';
  net().storeMemberRecord(2, record, sizeof record);
  EXPECT_EQ(net().getMember(2)->mRecord[31], 0);
  EXPECT_EQ(net().getMember(2)->mRecord[3], '?');
  EXPECT_EQ(net().getMember(2)->mRecord[30], 'A');
}

TEST_F(SessionEvents, EachFrameStepKeepsItsSentBytesInTheHistory) {
  openCoop(kHost);
  const u32 frames = net().getFrameCounter();
  const u8 bytes[8] = {0x20, 0x03, 0, 0x00, 0, 0, 0, 0};
  ASSERT_TRUE(net().sendRecord(bytes, sizeof bytes));
  ASSERT_TRUE(net().sendRecord(bytes, sizeof bytes));
  // Closing the frame files its bytes, two records of 8, under index 0 and moves the index on to
  // 1.
  net().move();
  EXPECT_EQ(net().getFrameCounter(), frames + 1);
  EXPECT_EQ(net().getTrafficIndex(), 1u);
  EXPECT_EQ(net().getTrafficBytes(0), 16u);
  EXPECT_GT(net().getTrafficSeconds(0), 0.0f);
  // The index wraps after 32 frames; a quiet frame counts 0.
  for (u32 i = 0; i < 32; ++i) net().move();
  EXPECT_EQ(net().getTrafficIndex(), 1u);
  EXPECT_EQ(net().getTrafficBytes(0), 0u);
}

// A special run (system flag 2) steps the tasks only in run modes 1 and 2;
// every other frame only counts.
TEST_F(SessionEvents, ASpecialRunStepsTheTasksOnlyInRunModesOneAndTwo) {
  cNoxMainState* main = cNoxMainState::get();
  const struct {
    u32 mSystemFlag;
    s32 mRunMode;
    bool mbStepped;
  } cases[] = {{0, 0, true}, {2, 0, false}, {2, 1, true}, {2, 2, true}, {2, 3, false}, {3, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mSystemFlag << " " << c.mRunMode);
    main->mSystemFlag = c.mSystemFlag;
    net().setRunMode(c.mRunMode);
    const u32 frames = net().getFrameCounter();
    const u32 index = net().getTrafficIndex();
    net().move();
    EXPECT_EQ(net().getFrameCounter(), frames + 1);
    // The traffic index moves only when the tasks are stepped, so it tells a full step from a
    // frame that was merely counted.
    EXPECT_EQ(net().getTrafficIndex(), c.mbStepped ? ((index + 1) & 31) : index);
  }
  main->mSystemFlag = 0;
  net().setRunMode(0);
}

// The start: the library's option word 1, the mediator's voice and an
// unranked mediator, the frame count from 0.
TEST_F(SessionEvents, TheStartSetsTheLibrarysOptionAndTheVoice) {
  // The start takes a plain function and a user pointer, so the simulated network reaches the
  // factory through `user`.
  struct Sim {
    net::SimNet mNet{5};
    static std::unique_ptr<net::Layer> layer(void* user) {
      return net::createOnSim(static_cast<Sim*>(user)->mNet, 10u | (1u << 24), net::Settings());
    }
  } sim;
  // The library's log lines, as the start writes them.
  std::vector<std::pair<s32, std::string>> lines;
  sNetworkLibrary::setLogSink(
      [](void* user, s32 level, const char* line) {
        static_cast<std::vector<std::pair<s32, std::string>>*>(user)->emplace_back(level, line);
      },
      &lines);
  // Moves the frame counter off 0 first; otherwise the check for 0 below would hold even if the
  // start did not reset it.
  net().move();
  net().startNetwork(&Sim::layer, &sim);
  // The sink points at the local `lines`, so it is removed before that goes out of scope.
  sNetworkLibrary::setLogSink(nullptr, nullptr);
  // The id is a build setting: the line's form, not its value.
  const auto title = std::find_if(lines.begin(), lines.end(), [](const std::pair<s32, std::string>& l) {
    unsigned id = 0;
    char end = 0;
    // "TitleID=0x" is 10 characters, and 8 digits and the newline make 19. The length check is
    // needed because %8X also accepts fewer digits.
    return l.first == kNetLogInfo && l.second.size() == 19 &&
           std::sscanf(l.second.c_str(), "TitleID=0x%8X%c", &id, &end) == 2 && end == '\n';
  });
  EXPECT_NE(title, lines.end()) << "the title id at information level";
  ASSERT_NE(net().getLibrary(), nullptr);
  EXPECT_EQ(net().getLibrary()->getOption(), 1u);
  ASSERT_NE(NetworkXboxMediator::get(), nullptr);
  EXPECT_TRUE(NetworkXboxMediator::get()->hasVoiceEngine());
  EXPECT_EQ(NetworkXboxMediator::get()->getRanked(), 0u);
  EXPECT_EQ(net().getFrameCounter(), 0u);
  // Shut down while `sim` still exists, since the layer was created on its network.
  net().shutdownLibrary();
}

TEST(NoxNetworkDeathTest, ALibraryThatCannotStartEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The factory returns no layer. Should the start return after all, exit(0) ends the child with
  // the wrong code and the test fails.
  EXPECT_EXIT(
      {
        sNoxNetwork network;
        network.startNetwork([](void*) { return std::unique_ptr<net::Layer>(); }, nullptr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "sNetwork::init\\(\\) error\\.");
}

}  // namespace
