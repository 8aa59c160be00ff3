// The start-up controller's frame: the menu masks, the screen runner, the
// entry and the resume after a game, the main menu's way back to the title,
// the hand-over rule, and the branches of the main menu other than play.
#include "tests/game/flow/startup/cDemoStartUpTestWorld.h"

namespace {

using startuptest::kBack;
using startuptest::kCancel;
using startuptest::kDone;
using startuptest::StartUpWorld;

TEST(StartUpMasks, FollowSignInOnlineServiceNetworkAndUnlockFlags) {
  struct Case {
    bool mbSignedIn;
    u32 mOnlineState;  // 2: signed in to the online service
    bool mbNetwork;    // the network system is online
    u32 mUnlock;       // the live system record's unlock flags
    s32 mTop, mPlay;
  } cases[] = {
      {false, 0, false, 0, 0x31, 0x01}, {false, 0, true, 3, 0x31, 0x01}, {true, 0, false, 0, 0x3B, 0x33},
      {true, 2, false, 0, 0x3F, 0x33},  {true, 0, true, 0, 0x3B, 0xB7},  {true, 0, false, 1, 0x3B, 0x3B},
      {true, 0, false, 2, 0x3B, 0x73},  {true, 2, true, 3, 0x3F, 0xFF},
  };
  StartUpWorld world;
  for (const Case& c : cases) {
    if (c.mbSignedIn)
      world.mService.signIn(0, "Tess");
    else
      world.mService.signOut(0);
    world.mService.mOnlineState[0] = c.mOnlineState;
    world.storage().refreshUsers();
    startuptest::hookLog().mbOnline = c.mbNetwork;
    world.info().getLiveSystemInfo().mLive.mProgressFlags = c.mUnlock;
    world.frame();
    EXPECT_EQ(world.game().mTopMenuMask, c.mTop) << c.mbSignedIn << " " << c.mOnlineState << " " << c.mUnlock;
    EXPECT_EQ(world.game().mPlayMenuMask, c.mPlay) << c.mbSignedIn << " " << c.mbNetwork << " " << c.mUnlock;
    EXPECT_EQ(world.game().mOnline, c.mbNetwork ? 1 : 0);
  }
}

// The runner's three steps: the result, the owner link and the kill; a
// screen that cannot be made reports -1 at once.
TEST(StartUpRunner, ReportsDoneCancelAndBackWhereSupported) {
  struct Case {
    startuptest::Result mResult;
    bool mbBackSupported;
    s32 mExpected;
  } cases[] = {
      {kDone, false, 1}, {kCancel, false, -1}, {kBack, true, -2}, {kBack, false, 1}, {kCancel, true, -1}};
  StartUpWorld world;
  for (const Case& c : cases) {
    world.restartStartUp();
    cDemoStartUp& startUp = world.startUp();
    auto* top = static_cast<uIdTopMenu00*>(uIdScreens::create(uIdTopMenu00::DTI));
    ASSERT_TRUE(cDemoBase::placeHeld(top, 0));
    startUp.mpTopMenu = top;
    world.result("uIdStartUp21", c.mResult);
    s32 r = 0;
    uIdBase* seen = nullptr;
    for (int n = 0; n < 10 && r == 0; ++n) {
      r = startUp.runScreen(uIdStartUp21::DTI, c.mbBackSupported);
      if (uIdBase* s = startUp.mpScreen.get()) {
        seen = s;
        EXPECT_EQ(s->mOwner.get(), top);
        EXPECT_TRUE(s->isFix());
        EXPECT_EQ(s->getMoveLine(), cDemoStartUp::kScreenLine);
      }
      sUnit::get()->move();
    }
    EXPECT_EQ(r, c.mExpected) << c.mResult << " " << c.mbBackSupported;
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(startUp.mpScreen.get(), nullptr);
    EXPECT_EQ(startUp.mRunStep, 0);
  }
}

TEST(StartUpRunner, WaitsForTheTopMenuCameraAndReportsAScreenThatCannotBeMade) {
  StartUpWorld world;
  cDemoStartUp& startUp = world.startUp();
  auto* top = static_cast<uIdTopMenu00*>(uIdScreens::create(uIdTopMenu00::DTI));
  ASSERT_TRUE(cDemoBase::placeHeld(top, 0));
  startUp.mpTopMenu = top;
  // A camera flight with more than 18 frames left holds the screen back
  // until it has played that far.
  sFps::get()->mDeltaFrame = 1.0f;
  sUnit::get()->move();
  top->setCameraByKey(98, 1);
  sUnit::get()->move();
  ASSERT_TRUE(top->hasCameraMoved());
  EXPECT_EQ(startUp.runScreen(uIdRecord00::DTI), 0);
  EXPECT_TRUE(world.screens().empty());
  for (int n = 0; n < 40 && top->hasCameraMoved(); ++n) sUnit::get()->move();
  EXPECT_FALSE(top->hasCameraMoved());
  EXPECT_EQ(startUp.runScreen(uIdRecord00::DTI), 0);
  EXPECT_EQ(world.screens(), std::vector<std::string>{"uIdRecord00"});

  uIdScreens::setRefused("uIdRecord00", true);
  cDemoStartUp other;
  EXPECT_EQ(other.runScreen(uIdRecord00::DTI), -1);
  EXPECT_EQ(other.mRunStep, 0);
  EXPECT_EQ(world.screens().size(), 1u);
}

// Only the play, extras and options choices hand over to the game.
TEST(StartUpHandOver, OnlyGameChoicesSetTheGameStep) {
  const s32 expected[] = {6, 5, 5, 6, 6, 5, 5};
  StartUpWorld world;
  for (s32 top = 0; top < 7; ++top) {
    world.restartStartUp();
    world.game().mDemoStep = 5;
    world.game().mTopMenuNo = top;
    world.startUp().mR0 = cDemoStartUp::kStepHandOver;
    world.frame();
    EXPECT_EQ(world.game().mDemoStep, expected[top]) << top;
  }
}

// A cancel on the main menu, or a main menu that cannot be made, fades out
// and goes back to the title: the session settings are reset and the users
// released.
TEST(StartUpMainMenu, CancelOrMissingMenuGoesBackToTheTitle) {
  for (bool missing : {false, true}) {
    StartUpWorld world;
    if (missing)
      uIdScreens::setRefused("uIdStartUp00", true);
    else
      world.result("uIdStartUp00", kCancel);
    world.game().mMenuReturn = 0;
    ASSERT_TRUE(world.runUntil([&] { return world.game().mDemoStep == 2; })) << missing;
    EXPECT_EQ(world.startUp().mR0, cDemoStartUp::kStepTitle);
    EXPECT_EQ(world.storage().getDefaultUser(), -1);
    EXPECT_EQ(world.screens(),
              missing ? std::vector<std::string>{} : std::vector<std::string>{"uIdStartUp00"});
    EXPECT_NE(world.startUp().mpTopMenu.get(), nullptr) << "the top menu is left to the destructor";
  }
}

// Where the menus take up again after a game, by mMenuReturn.
TEST(StartUpResume, TakesUpWhereTheMenuReturnSays) {
  struct Case {
    s32 mMenuReturn;
    s32 mPlayKind;
    s32 mPlayMenuNo;
    const char* mFirstScreen;
    s32 mPresence;  // -1: not set
    s32 mMenuReturnAfter;
  } cases[] = {
      {0, 0, 0, "uIdStartUp00", 2, 0}, {1, 0, 0, "uIdStartUp00", 2, 0},  {2, 0, 0, "uIdViewer00", 12, 0},
      {3, 0, 0, "uIdStartUp00", 2, 3}, {5, 0, 1, "uIdStartUp05", -1, 0}, {6, 0, 6, "uIdStartUp21", 5, 0},
      {6, 1, 6, "uIdStartUp25", 5, 0}, {7, 0, 2, "uIdStartUp08", 2, 0},  {8, 0, 0, "uIdOption00", 2, 0},
  };
  StartUpWorld world;
  for (const Case& c : cases) {
    world.restartStartUp();
    world.game().mMenuReturn = c.mMenuReturn;
    world.game().mPlayKind = c.mPlayKind;
    world.game().mPlayMenuNo = c.mPlayMenuNo;
    world.storage().requestPresence(-1, 0);
    ASSERT_TRUE(world.runUntil([&] { return !world.screens().empty(); })) << c.mMenuReturn;
    EXPECT_EQ(world.screens().front(), c.mFirstScreen) << c.mMenuReturn << " " << c.mPlayKind;
    EXPECT_EQ(world.storage().mPresenceIndex, c.mPresence) << c.mMenuReturn;
    EXPECT_EQ(world.game().mMenuReturn, c.mMenuReturnAfter) << c.mMenuReturn;
    EXPECT_NE(world.startUp().mpTopMenu.get(), nullptr);
  }
}

// Records, leaderboards and credits come back to the main menu and never
// hand over; the credits stop the scene and set its camera.
TEST(StartUpMainMenu, SimpleBranchesComeBackToTheMainMenu) {
  struct Case {
    s32 mTop;
    const char* mScreen;
    s32 mPresence;
  } cases[] = {{1, "uIdRecord00", 10}, {2, "uIdLeaderboard00", 11}, {5, "uIdCredit00", 13}};
  for (const Case& c : cases) {
    StartUpWorld world;
    world.done("uIdStartUp00", [&](cGameSys& g) { g.mTopMenuNo = c.mTop; });
    s32 presenceSeen = -1;
    world.answer(c.mScreen, {{kDone, [&](cGameSys&, uIdBase& s) {
                                presenceSeen = world.storage().mPresenceIndex;
                                EXPECT_EQ(s.mOwner.get() != nullptr, c.mTop != 5)
                                    << "credits have no owner link";
                              }}});
    ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 3; })) << c.mScreen;
    EXPECT_EQ(world.screens(), (std::vector<std::string>{"uIdStartUp00", c.mScreen, "uIdStartUp00"}));
    EXPECT_EQ(presenceSeen, c.mPresence);
    EXPECT_EQ(world.storage().mPresenceIndex, 2);
    EXPECT_EQ(world.game().mDemoStep, 5);
    uIdTopMenu00* top = world.startUp().mpTopMenu.get();
    ASSERT_NE(top, nullptr);
    // The credits leave the chain: the scene flies from page 0 to the exit view.
    EXPECT_EQ(top->mCameraMotion, c.mTop == 5 ? 27 : 7);
  }
}

// Extras: the viewer menu's choice picks the screen; the third viewer's
// done byte starts the viewer play.
TEST(StartUpExtras, TheThirdViewerStartsTheViewerPlay) {
  StartUpWorld world;
  world.done("uIdStartUp00", [](cGameSys& g) { g.mTopMenuNo = 3; });
  world.answer("uIdViewer00", {{kDone, [](cGameSys& g, uIdBase&) { g.mViewerWord[0] = 0; }},
                               {kDone, [](cGameSys& g, uIdBase&) { g.mViewerWord[0] = 2; }},
                               {kDone, [](cGameSys& g, uIdBase&) {
                                  g.mViewerWord[0] = 2;
                                  g.mViewerWord[1] = 7;
                                }}});
  world.done("uIdViewer01");
  world.answer("uIdViewer03", {{kCancel, nullptr}, {kDone, nullptr}});
  world.main().setStatusFlag(0x40000);
  ASSERT_TRUE(world.runToHandOver());
  EXPECT_EQ(world.screens(),
            (std::vector<std::string>{"uIdStartUp00", "uIdViewer00", "uIdViewer01", "uIdViewer00",
                                      "uIdViewer03", "uIdViewer00", "uIdViewer03"}));
  const cGameInfo::Progress& p = world.info().getLiveGameInfo().mProgress;
  EXPECT_EQ(p.mStage, 604);
  EXPECT_EQ(p.mVariant, 0);
  EXPECT_EQ(p.mProgress, 0);
  EXPECT_EQ(p.mMainPlayer, 0);
  cGameSys& g = world.game();
  EXPECT_EQ(g.mStageEntryKind, 2);
  EXPECT_EQ(g.mViewerByte, 1);
  EXPECT_EQ(g.mNetworkMode, 2);
  EXPECT_EQ(g.mMenuReturn, 2);
  EXPECT_FALSE(world.hasStatus(0x40000));
  EXPECT_EQ(world.startUp().mpTopMenu.get(), nullptr);
}

// Options: a changed system record is saved, an unchanged one is not; the
// back-to-top byte starts a benchmark of the chosen kind.
TEST(StartUpOptions, SaveOnlyAChangedRecordAndStartABenchmark) {
  for (bool change : {false, true}) {
    StartUpWorld world;
    world.done("uIdStartUp00", [](cGameSys& g) { g.mTopMenuNo = 4; });
    world.answer("uIdOption00", {{kDone, [&](cGameSys&, uIdBase&) {
                                    if (change) world.info().getLiveSystemInfo().mLive.mSensitivity = 4;
                                  }}});
    ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 3; }));
    EXPECT_EQ(world.screens().back(), "uIdStartUp00");
    EXPECT_EQ(world.sawAlert(sNoxStorage::kAlertSaving), change) << change;
    EXPECT_EQ(world.storage().mBusy, 0);
  }
  StartUpWorld world;
  world.done("uIdStartUp00", [](cGameSys& g) { g.mTopMenuNo = 4; });
  world.answer("uIdOption00",
               {{kBack, [](cGameSys&, uIdBase& s) { static_cast<uIdOption00&>(s).mPanelCursor = 1; }}});
  ASSERT_TRUE(world.runToHandOver());
  cGameSys& g = world.game();
  EXPECT_EQ(g.mDemoPlay, 1);
  EXPECT_EQ(g.mBenchmarkKind, 1);
  EXPECT_EQ(g.mMenuReturn, 8);
  EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mStage, 804);
  EXPECT_EQ(startuptest::hookLog().mBenchmarkStarts, 1u);
  EXPECT_EQ(startuptest::hookLog().mBenchmarkClears, 1u);
  EXPECT_EQ(world.startUp().mpTopMenu.get(), nullptr);
}

// A benchmark run asked for by the title (mDemoPlay set) starts at once.
TEST(StartUpEntry, ABenchmarkRunStartsAtOnce) {
  for (u8 kind : {0, 1}) {
    StartUpWorld world;
    world.game().mDemoPlay = 1;
    world.game().mBenchmarkKind = kind;
    ASSERT_TRUE(world.runToHandOver());
    EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mStage, kind ? 804 : 803);
    EXPECT_TRUE(world.screens().empty());
  }
}

// An accepted invitation: the confirmation, then straight into the lobby
// it is for; declined, back to the title.
TEST(StartUpEntry, AnAcceptedInvitationGoesToItsLobby) {
  {
    StartUpWorld world;
    world.storage().mbInvitationTaken = 1;
    world.answer("uIdStartUp0a", {{kDone, [](cGameSys& g, uIdBase& s) {
                                     g.mPlayMode = 0;
                                     static_cast<uIdStartUp0a&>(s).mAccept = 1;
                                   }}});
    u8 taken = 0;
    world.answer("uIdStartUp08", {{startuptest::kOpen, nullptr}});
    ASSERT_TRUE(world.runToScreen("uIdStartUp08"));
    taken = static_cast<uIdStartUp08*>(world.startUp().mpScreen.get())->mInvitation;
    EXPECT_EQ(world.screens(), (std::vector<std::string>{"uIdStartUp0a", "uIdStartUp08"}));
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(world.storage().mbInvitationTaken, 0);
    EXPECT_EQ(world.game().mPlayMenuNo, 2);
    EXPECT_EQ(world.game().mMenuReturn, 0);
    EXPECT_TRUE(sLoadMan::get()->mMenuFlags & sLoadMan::kMenuMenu);
  }
  for (bool missing : {false, true}) {
    StartUpWorld world;
    world.storage().mbInvitationTaken = 1;
    if (missing)
      uIdScreens::setRefused("uIdStartUp0a", true);
    else
      world.result("uIdStartUp0a", kDone);  // closed without the accept byte
    ASSERT_TRUE(world.runUntil([&] { return world.game().mDemoStep == 2; })) << missing;
    EXPECT_EQ(world.storage().mbInvitationTaken, 0);
  }
}

}  // namespace
