// The start-up controller's score-attack and versus branch as scripted
// screen sequences: the local lobby, the online lobby's host and match
// paths (over the test's network hooks), the leaderboard, the session set-up
// for the game, and lobby choices outside their tables refused.
#include "tests/game/flow/startup/cDemoStartUpTestWorld.h"

namespace {

using startuptest::Answer;
using startuptest::kBack;
using startuptest::kCancel;
using startuptest::kDone;
using startuptest::StartUpWorld;

using Screens = std::vector<std::string>;

// Main menu play, play menu score attack, then the entry screen's choice.
void chooseScoreAttack(StartUpWorld& world, std::function<void(cGameSys&)> entry) {
  world.done("uIdStartUp00", [](cGameSys& g) { g.mTopMenuNo = 0; });
  world.done("uIdStartUp01", [](cGameSys& g) { g.mPlayMenuNo = 6; });
  world.done("uIdStartUp20", std::move(entry));
}

TEST(StartUpLobby, LocalLobbySetsUpTheScoreAttackGame) {
  StartUpWorld world;
  chooseScoreAttack(world, [](cGameSys& g) { g.mPlayKind = 0; });
  world.answer("uIdStartUp21", {{kDone, [](cGameSys& g, uIdBase&) { g.mSide[0] = 4; }},
                                {kDone, [](cGameSys& g, uIdBase&) { g.mSide[0] = 9; }}});
  world.answer("uIdStartUp22",
               {{kCancel, nullptr}, {kDone, [](cGameSys& g, uIdBase&) { g.mStageChoice = 3; }}});
  startuptest::hookLog().mbKeyboard = true;
  ASSERT_TRUE(world.runToHandOver());
  EXPECT_EQ(world.screens(), (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp20", "uIdStartUp21",
                                      "uIdStartUp22", "uIdStartUp21", "uIdStartUp22"}));
  const cGameInfo::Progress& p = world.info().getLiveGameInfo().mProgress;
  EXPECT_EQ(p.mStage, 403);
  EXPECT_EQ(p.mProgress, 20000);
  EXPECT_EQ(p.mVariant, 0);
  EXPECT_EQ(p.mChapterStart, 0);
  const cGameSys& g = world.game();
  EXPECT_EQ(g.mKeyboardFlag[0], 1);
  EXPECT_EQ(g.mVersusState[0], 2);
  EXPECT_EQ(g.mActiveMask, 1u);
  EXPECT_EQ(g.mLocalMask, 1u);
  EXPECT_EQ(g.mJoinMember, 0) << "a slot whose versus state is 2 is not a joined member";
  EXPECT_EQ(g.mControlKind[0], cGameSys::kControlLocal);
  EXPECT_EQ(g.mUserIndex[0], 0);
  EXPECT_EQ(g.mUserIndex[1], -1);
  EXPECT_FLOAT_EQ(g.mMatchTimeSetting, 120.0f);
  EXPECT_EQ(g.mPlayMode, cGameSys::kModeSkirm);
  EXPECT_EQ(g.mMenuReturn, 6);
  EXPECT_EQ(g.mStageEntryKind, 2);
  EXPECT_EQ(g.mSessionState, 9);
  EXPECT_EQ(g.mNetworkMode, 2);
  EXPECT_EQ(g.mCharaNo[0] & ~1, 0) << "the normal kind puts a random costume bit there";
  EXPECT_EQ(g.mMatchCharaNo[0], g.mCharaNo[0]);
  EXPECT_EQ(world.storage().mPresenceIndex, 7);
  EXPECT_EQ(startuptest::hookLog().mHostRequests, 0u);
}

// Score-attack kind 2: the later joined slots play on the second local pad
// when its user names one of the four users.
TEST(StartUpLobby, KindTwoGivesTheSecondPadTheLaterSlots) {
  struct Case {
    s32 mSecondPadUser;
    u32 mLocalMask;
    s32 mControl1, mUser1;
  } cases[] = {{1, 3, cGameSys::kControlLocal, 1},
               {-1, 1, cGameSys::kControlNetwork, -1},
               {7, 1, cGameSys::kControlNetwork, -1}};
  for (const Case& c : cases) {
    StartUpWorld world;
    chooseScoreAttack(world, [](cGameSys& g) { g.mPlayKind = 0; });
    world.done("uIdStartUp21");
    world.done("uIdStartUp22", [c](cGameSys& g) {
      g.mPlayKind = 2;
      g.mSecondPadUser = c.mSecondPadUser;
      g.mVersusState[1] = 1;
      g.mSide[1] = 2;
      g.mVariant = 1;
    });
    ASSERT_TRUE(world.runToHandOver());
    const cGameSys& g = world.game();
    EXPECT_EQ(g.mActiveMask, 3u);
    EXPECT_EQ(g.mJoinMember, 2);
    EXPECT_EQ(g.mLocalMask, c.mLocalMask) << c.mSecondPadUser;
    EXPECT_EQ(g.mControlKind[1], c.mControl1) << c.mSecondPadUser;
    EXPECT_EQ(g.mUserIndex[1], c.mUser1) << c.mSecondPadUser;
    EXPECT_EQ(g.mNetworkMode, 2);
    EXPECT_EQ(world.storage().mPresenceIndex, 9) << "the variant byte";
  }
}

// Stage and side choices index tables: a value outside them is refused,
// reported, and the lobby is left for the entry screen with nothing set up.
TEST(StartUpLobby, ChoicesOutsideTheTablesAreRefused) {
  struct Case {
    s32 mStage, mSide, mLocalSlot;
  } cases[] = {{8, 0, 0}, {-1, 0, 0}, {0, 10, 0}, {0, -1, 0}, {0, 0, 4}};
  for (const Case& c : cases) {
    StartUpWorld world;
    storagetest::ErrorLines errors;
    chooseScoreAttack(world, [](cGameSys& g) { g.mPlayKind = 0; });
    world.done("uIdStartUp21");
    world.done("uIdStartUp22", [c](cGameSys& g) {
      g.mStageChoice = c.mStage;
      g.mSide[0] = c.mSide;
      g.mLocalSlot = c.mLocalSlot;
    });
    world.answer("uIdStartUp20", {{startuptest::kOpen, nullptr}});
    ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 6; })) << c.mStage << " " << c.mSide;
    EXPECT_EQ(world.screens().back(), "uIdStartUp20");
    EXPECT_EQ(world.game().mDemoStep, 5);
    EXPECT_NE(world.info().getLiveGameInfo().mProgress.mStage / 100, 4);
    EXPECT_EQ(errors.mLines.size(), 1u);
    EXPECT_EQ(world.game().mVersusState[0], 0) << "the lobby session was reset";
  }
}

// The online lobby as host: entry, type 0, the host's set-up screen, the
// confirmation; the host hands request 1 to the session.
TEST(StartUpLobby, OnlineHostPath) {
  StartUpWorld world;
  startuptest::hookLog().mMember = 3;
  chooseScoreAttack(world, [](cGameSys& g) { g.mPlayKind = 1; });
  world.answer("uIdStartUp25", {{kDone, nullptr}, {kDone, nullptr}});
  world.answer("uIdStartUp21", {{kCancel, nullptr}, {kDone, nullptr}});
  world.answer("uIdStartUp23", {{kDone, [](cGameSys& g, uIdBase&) { g.mStageChoice = 7; }}});
  world.result("uIdStartUp24", kDone);
  ASSERT_TRUE(world.runToHandOver());
  EXPECT_EQ(world.screens(),
            (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp20", "uIdStartUp25", "uIdStartUp21",
                     "uIdStartUp25", "uIdStartUp21", "uIdStartUp23", "uIdStartUp24"}));
  const cGameSys& g = world.game();
  EXPECT_EQ(g.mLobbyMember, 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(g.mMemberRecord[0]), "Tess");
  EXPECT_EQ(g.mSecondPadUser, -1);
  EXPECT_EQ(g.mSide[1], 3);
  EXPECT_EQ(g.mNetworkMode, 0);
  EXPECT_EQ(startuptest::hookLog().mHostRequests, 1u);
  EXPECT_EQ(startuptest::hookLog().mLastHostRequest, 1);
  EXPECT_EQ(startuptest::hookLog().mLobbyRecords, 1u);
  EXPECT_EQ(world.storage().mPresenceIndex, 8);
  EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mStage, 407);
}

// The match path: 26, then 27 when the join word is set, 28 and the
// confirmation; back steps go one screen back, -2 leaves the lobby.
TEST(StartUpLobby, OnlineMatchPathStepsBackAndLeaves) {
  StartUpWorld world;
  chooseScoreAttack(world, [](cGameSys& g) { g.mPlayKind = 1; });
  world.answer("uIdStartUp20", {{kDone, [](cGameSys& g, uIdBase&) { g.mPlayKind = 1; }}});
  world.answer("uIdStartUp25", {{kDone, [](cGameSys& g, uIdBase&) { g.mMatchWord = 1; }},
                                {kDone, [](cGameSys& g, uIdBase&) { g.mMatchWord = 1; }}});
  world.answer("uIdStartUp26", {{kDone, [](cGameSys& g, uIdBase&) { g.mJoinWord = 1; }},
                                {kDone, [](cGameSys& g, uIdBase&) { g.mJoinWord = 1; }}});
  world.answer("uIdStartUp27", {{kDone, nullptr}, {kBack, nullptr}, {kDone, nullptr}});
  world.answer("uIdStartUp28", {{kCancel, nullptr}, {kDone, [](cGameSys& g, uIdBase&) {
                                                       g.mLocalSlot = 1;
                                                       g.mVersusState[1] = 1;
                                                       g.mSide[1] = 5;
                                                     }}});
  world.result("uIdStartUp24", kDone);
  ASSERT_TRUE(world.runToHandOver());
  EXPECT_EQ(world.screens(),
            (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp20", "uIdStartUp25", "uIdStartUp26",
                     "uIdStartUp27", "uIdStartUp28", "uIdStartUp27", "uIdStartUp20", "uIdStartUp25",
                     "uIdStartUp26", "uIdStartUp27", "uIdStartUp28", "uIdStartUp24"}));
  const cGameSys& g = world.game();
  EXPECT_EQ(g.mNetworkMode, 1) << "a guest";
  EXPECT_EQ(g.mControlKind[1], cGameSys::kControlLocal);
  EXPECT_EQ(g.mControlKind[0], cGameSys::kControlNetwork);
  EXPECT_EQ(g.mLocalMask, 2u);
  EXPECT_EQ(startuptest::hookLog().mHostRequests, 0u);
}

// The leaderboard runs from the entry screen and comes back to it; a cancel
// on the entry screen returns to the play menu in story mode.
TEST(StartUpLobby, LeaderboardAndCancelOfTheEntry) {
  StartUpWorld world;
  chooseScoreAttack(world, [](cGameSys& g) { g.mLeaderboard = 1; });
  s32 presenceDuring = -1;
  world.answer("uIdLeaderboard20",
               {{kCancel, [&](cGameSys&, uIdBase&) { presenceDuring = world.storage().mPresenceIndex; }}});
  world.result("uIdStartUp20", kCancel);
  world.answer("uIdStartUp01", {{startuptest::kOpen, nullptr}});
  ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 6; }));
  EXPECT_EQ(world.screens(), (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp20", "uIdLeaderboard20",
                                      "uIdStartUp20", "uIdStartUp01"}));
  EXPECT_EQ(presenceDuring, 6);
  EXPECT_EQ(world.game().mPlayMode, cGameSys::kModeStory);
  EXPECT_EQ(world.storage().mPresenceIndex, 2);
}

}  // namespace
