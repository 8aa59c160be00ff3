// The start-up controller's demo edition (its demo menu's three demos) and
// show mode (the booth's start by its set-up) as scripted screen sequences,
// with the session each hands over.
#include "core/object/ZePropertyAssign.h"
#include "game/flow/info/cGameInfo.h"
#include "game/interface/screen/uIdTrial.h"
#include "tests/game/flow/startup/cDemoStartUpTestWorld.h"

namespace {

using startuptest::Answer;
using startuptest::kBack;
using startuptest::kCancel;
using startuptest::kDone;
using startuptest::kOpen;
using startuptest::Result;
using startuptest::StartUpWorld;
using startuptest::results;

using Screens = std::vector<std::string>;


// The role choice's answer: done with a role written.
Answer role(s32 r) {
  return Answer{kDone, [r](cGameSys&, uIdBase&) { trial::showSetup().mRole = r; }};
}

// The world with the main system's flag bits of the edition and its show
// set-up cleared again at the end.
struct TrialWorld : StartUpWorld {
  explicit TrialWorld(u32 flags) {
    main().mSystemFlag |= flags;
    trial::showSetup() = trial::ShowSetup{};
  }
  ~TrialWorld() { trial::showSetup() = trial::ShowSetup{}; }
  void chooseDemo(s32 demo) {
    done("uIdStartUp00", [](cGameSys& g) { g.mTopMenuNo = 0; });
    done("uIdStartUp01", [demo](cGameSys& g) { g.mPlayMenuNo = demo; });
  }
};

// The demo edition offers play and options, and its demo menu the online
// demo only with the multiplayer privilege.
TEST(StartUpDemoEdition, MasksOfferTheOnlineDemoOnlyWithThePrivilege) {
  for (bool privilege : {false, true}) {
    TrialWorld world(trial::kDemoEditionFlag);
    world.mService.mbMultiplayer[0] = privilege;
    world.mService.mOnlineState[0] = 2;
    world.storage().refreshUsers();
    world.frame();
    EXPECT_EQ(world.game().mTopMenuMask, 0x11) << privilege;
    EXPECT_EQ(world.game().mPlayMenuMask, privilege ? 0x7 : 0x5) << privilege;
  }
}

// Each demo of the demo menu: its screens with their ways back, and the
// session it hands over.
TEST(StartUpDemoEdition, EachDemoRunsItsScreensAndHandsOverItsSession) {
  struct Case {
    const char* mName;
    s32 mDemo;
    std::vector<std::pair<const char*, std::vector<Answer>>> mAnswers;
    Screens mScreens;  // after the main menu and the demo menu
    u32 mLocalMask;
    s32 mSlotOneControl;
    s32 mNetworkMode;
    s32 mEntryKind;
  };
  std::vector<Case> cases;
  cases.push_back({"alone, cancelled once to the demo menu", trial::kDemoMenuOffline,
                   {{"uIdTrial00", results({kCancel, kDone})}},
                   {"uIdTrial00", "uIdStartUp01", "uIdTrial00"}, 1u, cGameSys::kControlComputer, 0, 0});
  cases.push_back({"online: a host cancels the lobby, then joins as a guest", trial::kDemoMenuOnline,
                   {{"uIdTrial01", {role(1), role(2)}},
                    {"uIdTrial00", results({kDone})},
                    {"uIdTrial03", results({kCancel, kDone})}},
                   {"uIdTrial01", "uIdTrial00", "uIdTrial03", "uIdTrial01", "uIdTrial03"}, 1u,
                   cGameSys::kControlNetwork, 1, 2});
  cases.push_back({"split: the join cancelled back to the stage choice", trial::kDemoMenuSplit,
                   {{"uIdTrial00", results({kDone, kDone})},
                    {"uIdTrial04",
                     {Answer{kCancel, nullptr},
                      Answer{kDone, [](cGameSys& g, uIdBase&) { g.mSecondPadUser = 1; }}}}},
                   {"uIdTrial00", "uIdTrial04", "uIdTrial00", "uIdTrial04"}, 3u, cGameSys::kControlLocal, 0, 0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.mName);
    TrialWorld world(trial::kDemoEditionFlag);
    world.chooseDemo(c.mDemo);
    if (c.mDemo == trial::kDemoMenuOffline) world.done("uIdStartUp01", [](cGameSys& g) { g.mPlayMenuNo = 0; });
    for (auto& [screen, answers] : c.mAnswers) world.answer(screen, std::move(answers));
    ASSERT_TRUE(world.runToHandOver());
    Screens expected{"uIdStartUp00", "uIdStartUp01"};
    expected.insert(expected.end(), c.mScreens.begin(), c.mScreens.end());
    EXPECT_EQ(world.screens(), expected);
    const cGameSys& g = world.game();
    EXPECT_EQ(g.mLocalMask, c.mLocalMask);
    EXPECT_EQ(g.mControlKind[0], cGameSys::kControlLocal);
    EXPECT_EQ(g.mControlKind[1], c.mSlotOneControl);
    EXPECT_EQ(g.mNetworkMode, c.mNetworkMode);
    EXPECT_EQ(g.mStageEntryKind, c.mEntryKind);
    EXPECT_EQ(g.mMenuReturn, 1) << "back to the menus after the demo";
    EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mChapterStart, 0);
    if (c.mDemo == trial::kDemoMenuSplit) {
      EXPECT_EQ(g.mUserIndex[1], 1);
    }
  }
}

// A failed lobby (its failed byte) goes back to the demo menu.
TEST(StartUpDemoEdition, AFailedLobbyReturnsToTheDemoMenu) {
  TrialWorld world(trial::kDemoEditionFlag);
  world.chooseDemo(trial::kDemoMenuOnline);
  world.answer("uIdTrial01", {role(2)});
  world.result("uIdTrial03", kBack);
  world.answer("uIdStartUp01", {{kOpen, nullptr}});
  ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 5; }));
  EXPECT_EQ(world.screens(), (Screens{"uIdStartUp00", "uIdStartUp01", "uIdTrial01", "uIdTrial03", "uIdStartUp01"}));
}

// The show mode has no main menu: its set-up says whether the stage is
// chosen (game type 0) or fixed, and whether the lobby runs; the booth
// returns to its language page after the demo.
TEST(StartUpShowMode, TheSetUpPicksTheScreensAndTheDemo) {
  const struct Case {
    s32 mType, mRole;
    Screens mScreens;
    s32 mStage;  // fixed by the type, 0: not written by the controller
    s32 mNetworkMode;
  } cases[] = {
      {0, 0, {"uIdTrial00"}, 0, 0},
      {1, 0, {}, 114, 0},
      {2, 0, {}, 105, 0},
      {0, 1, {"uIdTrial00", "uIdTrial03"}, 0, 1},
      {0, 2, {"uIdTrial03"}, 0, 1},
      {2, 2, {"uIdTrial03"}, 105, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.mType << " role " << c.mRole);
    TrialWorld world(trial::kShowModeFlag);
    trial::showSetup() = {c.mType, c.mRole};
    world.info().getLiveGameInfo().mProgress.mStage = 0;
    world.result("uIdTrial00", kDone);
    world.result("uIdTrial03", kDone);
    ASSERT_TRUE(world.runToHandOver());
    EXPECT_EQ(world.screens(), c.mScreens);
    const cGameInfo::Progress& p = world.info().getLiveGameInfo().mProgress;
    EXPECT_EQ(p.mStage, c.mStage);
    if (c.mStage) {
      EXPECT_EQ(p.mChapter, c.mType - 1);
      EXPECT_EQ(p.mProgress, c.mType == 1 ? 1300 : 2400);
    }
    EXPECT_EQ(world.game().mNetworkMode, c.mNetworkMode);
    EXPECT_EQ(world.game().mMenuReturn, 0);
  }
}

// The booth's set-up comes from the main system's show words, which a start
// sets as properties ("--property mShowOnlineRole=2").
TEST(StartUpShowMode, TheSetUpIsTheMainSystemsShowWords) {
  TrialWorld world(trial::kShowModeFlag);
  ASSERT_EQ(ZePropertyAssign::assign(&world.main(), "mShowGameType=2"), ZePropertyAssign::kSet);
  ASSERT_EQ(ZePropertyAssign::assign(&world.main(), "mShowOnlineRole=2"), ZePropertyAssign::kSet);
  EXPECT_EQ(trial::showSetup().mGameType, 2);
  EXPECT_EQ(trial::showSetup().mRole, 2);
  world.info().getLiveGameInfo().mProgress.mStage = 0;
  world.result("uIdTrial03", kDone);
  ASSERT_TRUE(world.runToHandOver());
  EXPECT_EQ(world.screens(), Screens{"uIdTrial03"}) << "a guest's booth";
  EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mStage, 105);
}

// A lobby that ends without the demo starts the booth again: back to the
// title step, which the show mode's language page stands in for.
TEST(StartUpShowMode, ALobbyLeftStartsTheBoothAgain) {
  for (Result r : {kCancel, kBack}) {
    TrialWorld world(trial::kShowModeFlag);
    trial::showSetup() = {0, 2};
    world.result("uIdTrial03", r);
    ASSERT_TRUE(world.runUntil([&] { return world.game().mDemoStep == 2; })) << r;
    EXPECT_EQ(world.screens(), (Screens{"uIdTrial03"}));
  }
}

}  // namespace
