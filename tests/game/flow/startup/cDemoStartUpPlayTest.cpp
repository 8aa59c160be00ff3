// The start-up controller's play menu as scripted screen sequences: story
// (new game and continue), chapter start, online co-op, item management and
// shop with their saves, and the default difficulty.
#include <filesystem>

#include "core/object/ZePropertyAssign.h"
#include "game/flow/info/cGameInfo.h"
#include "tests/game/flow/startup/cDemoStartUpTestWorld.h"

namespace {

using startuptest::Answer;
using startuptest::kBack;
using startuptest::kCancel;
using startuptest::kDone;
using startuptest::Result;
using startuptest::StartUpWorld;
using startuptest::results;

using Screens = std::vector<std::string>;

// The main menu's play choice, then the play menu's choice.
void choosePlay(StartUpWorld& world, s32 playMenuNo) {
  world.done("uIdStartUp00", [](cGameSys& g) { g.mTopMenuNo = 0; });
  world.done("uIdStartUp01", [playMenuNo](cGameSys& g) { g.mPlayMenuNo = playMenuNo; });
}


// New game: the all-chapters screen only with flag 0x200000; cancels step
// back one screen.
TEST(StartUpStory, NewGameScreensFollowTheAllChaptersFlag) {
  struct Case {
    bool mbAllChapters;
    std::vector<Result> m02, m0b, m04;
    Screens mScreens;
  } cases[] = {
      {false, {kDone}, {}, {kDone}, {"uIdStartUp00", "uIdStartUp01", "uIdStartUp02", "uIdStartUp04"}},
      {false,
       {kDone, kDone},
       {},
       {kCancel, kDone},
       {"uIdStartUp00", "uIdStartUp01", "uIdStartUp02", "uIdStartUp04", "uIdStartUp02", "uIdStartUp04"}},
      {true,
       {kDone, kDone},
       {kDone, kCancel, kDone},
       {kCancel, kDone},
       {"uIdStartUp00", "uIdStartUp01", "uIdStartUp02", "uIdStartUp0b", "uIdStartUp04", "uIdStartUp0b",
        "uIdStartUp02", "uIdStartUp0b", "uIdStartUp04"}},
  };
  for (const Case& c : cases) {
    StartUpWorld world;
    if (c.mbAllChapters) world.clearAllChapters();
    choosePlay(world, 0);
    auto list = [](const std::vector<Result>& r) {
      std::vector<Answer> out;
      for (Result x : r) out.push_back(Answer{x, nullptr});
      return out;
    };
    world.answer("uIdStartUp02", list(c.m02));
    world.answer("uIdStartUp0b", list(c.m0b));
    world.answer("uIdStartUp04", list(c.m04));
    world.main().setStatusFlag(0x40000);
    ASSERT_TRUE(world.runToHandOver()) << c.mbAllChapters;
    EXPECT_EQ(world.screens(), c.mScreens);
    EXPECT_EQ(world.hasFlag(cDemoStartUp::kFlagAllChapters), c.mbAllChapters);

    const cGameInfo::Progress& p = world.info().getLiveGameInfo().mProgress;
    EXPECT_EQ(p.mStage, 601);
    EXPECT_EQ(p.mVariant, 0);
    EXPECT_EQ(p.mProgress, 1000);
    EXPECT_EQ(p.mChapterStart, 1);
    EXPECT_EQ(p.mMainPlayer, 0);
    EXPECT_EQ(p.mContinue, 1);
    EXPECT_FALSE(world.hasStatus(0x40000));
    const cGameSys& g = world.game();
    EXPECT_EQ(g.mStageEntryKind, 0);
    EXPECT_EQ(g.mMenuReturn, 1);
    EXPECT_EQ(g.mActiveMask, 3u);
    EXPECT_EQ(g.mLocalMask, 1u);
    EXPECT_EQ(g.mControlKind[0], cGameSys::kControlLocal);
    EXPECT_EQ(g.mControlKind[1], cGameSys::kControlComputer);
    EXPECT_EQ(g.mUserIndex[0], 0);
    EXPECT_EQ(g.mUserIndex[1], -1);
    EXPECT_EQ(g.mNetworkMode, 0);
    EXPECT_EQ(g.mSessionState, 1);
    EXPECT_EQ(world.storage().mPresenceIndex, 3);
    EXPECT_EQ(world.startUp().mpTopMenu.get(), nullptr);
    EXPECT_EQ(world.startUp().mpScreen.get(), nullptr);
  }
}

// A start-stage word set from the command line ("--property
// mStartStage=303") starts the new story on that stage instead of the
// opening; none, or one outside the stages, keeps the opening.
TEST(StartUpStory, TheStartStageWordPicksTheNewGamesStage) {
  const struct {
    const char* mAssignment;
    s32 mStage;
  } cases[] = {{nullptr, 601}, {"mStartStage=303", 303}, {"mStartStage=0", 601}, {"mStartStage=1000", 601},
               {"mStartStage=-5", 601}};
  for (const auto& c : cases) {
    StartUpWorld world;
    if (c.mAssignment) {
      ASSERT_EQ(ZePropertyAssign::assign(&world.main(), c.mAssignment), ZePropertyAssign::kSet);
    }
    choosePlay(world, 0);
    world.done("uIdStartUp02");
    world.done("uIdStartUp04");
    ASSERT_TRUE(world.runToHandOver()) << (c.mAssignment ? c.mAssignment : "none");
    EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mStage, c.mStage) << (c.mAssignment ? c.mAssignment : "none");
  }
}

// The story rules screen sees the privilege and the user's game settings;
// the story set-up takes the per-slot words and, when enabled, the option
// flag word; main player 1 puts the local player in slot 1.
TEST(StartUpStory, ContinueUsesTheSavedPlayerAndItsSlot) {
  StartUpWorld world;
  world.mService.mbMultiplayer[0] = true;
  world.mService.mOnlineState[0] = 2;
  world.storage().refreshUsers();
  {
    cGameInfo& live = world.info().getLiveGameInfo();
    live.mProgress.mContinue = 1;
    live.mProgress.mMainPlayer = 1;
    live.mProgress.mChapter = 5;
    live.mProgress.mStage = 501;
    live.commit();
    cSystemInfo& sys = world.info().getLiveSystemInfo();
    sys.mLive.mClearMask[0] = 0xFFFF;  // every chapter cleared keeps main player 1 through the restore
    sys.mLive.mSlotWord[0] = 11;
    sys.mLive.mSlotWord[1] = 22;
    sys.mLive.mSlotWord[3] = 1;
    sys.mLive.mOptionFlags = 0x55;
    sys.mLive.mWord2 = 7;
    sys.mLive.mWordC = 8;
    sys.mLive.mWordD = 1;
    sys.commit();
  }
  choosePlay(world, 0);
  world.answer("uIdStartUp03", results({kDone, kDone}));
  s32 sessionWords[4] = {-1, -1, -1, -1};
  world.answer("uIdStartUp04", {{kCancel, nullptr}, {kDone, [&](cGameSys& g, uIdBase&) {
                                                       for (int n = 0; n < 4; ++n)
                                                         sessionWords[n] = g.mSessionWord[n];
                                                     }}});
  ASSERT_TRUE(world.runToHandOver());
  EXPECT_EQ(world.screens(), (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp03", "uIdStartUp04",
                                      "uIdStartUp03", "uIdStartUp04"}));
  EXPECT_EQ(sessionWords[0], 0) << "the user has the multiplayer privilege";
  EXPECT_EQ(sessionWords[1], 7);
  EXPECT_EQ(sessionWords[2], 8);
  EXPECT_EQ(sessionWords[3], 1);
  const cGameSys& g = world.game();
  EXPECT_TRUE(world.hasStatus(0x40000));
  EXPECT_EQ(g.mStageEntryKind, 1);
  EXPECT_EQ(g.mLocalMask, 2u);
  EXPECT_EQ(g.mControlKind[1], cGameSys::kControlLocal);
  EXPECT_EQ(g.mControlKind[0], cGameSys::kControlComputer);
  EXPECT_EQ(g.mSlotValueC[1], 22);
  EXPECT_EQ(g.mSlotValueC[0], 11);
  EXPECT_EQ(g.mSlotValueD[0], 0x55);
  EXPECT_EQ(g.mSlotValueD[1], 0x55);
  EXPECT_EQ(world.storage().mPresenceIndex, 3);
  EXPECT_EQ(world.storage().mPresenceArg, 5);
  EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mStage, 501);
}

// Chapter start: chapter screen, story screens, the same hand-over.
TEST(StartUpChapter, ChapterStartRunsItsScreensAndSetsTheContinueStatus) {
  StartUpWorld world;
  choosePlay(world, 1);
  world.game().mChapterNo = 9;
  world.answer("uIdStartUp05", results({kDone, kDone}));
  world.answer("uIdStartUp02", results({kCancel, kDone}));
  world.result("uIdStartUp04", kDone);
  ASSERT_TRUE(world.runToHandOver());
  EXPECT_EQ(world.screens(), (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp05", "uIdStartUp02",
                                      "uIdStartUp05", "uIdStartUp02", "uIdStartUp04"}));
  EXPECT_TRUE(world.hasStatus(0x40000));
  EXPECT_EQ(world.game().mChapterNo, 0);
  EXPECT_EQ(world.game().mStageEntryKind, 0);
  EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mMainPlayer, 0);
}

// The default difficulty: 1, or the profile's setting 0x10040015 (1 gives
// 0, 2 gives 2) for a signed-in user.
TEST(StartUpStory, DefaultDifficultyComesFromTheProfileSetting) {
  struct Case {
    bool mbSignedIn;
    s64 mSetting;  // -1: absent
    s32 mDifficulty;
  } cases[] = {{false, -1, 1}, {true, -1, 1}, {true, 1, 0}, {true, 2, 2}, {true, 3, 1}, {true, 0, 1}};
  for (const Case& c : cases) {
    StartUpWorld world(c.mbSignedIn);
    if (c.mSetting >= 0) world.mService.setInteger(0, 0x10040015, c.mSetting);
    world.info().readProfile();
    world.info().setDifficulty(3);
    choosePlay(world, 0);
    world.result("uIdStartUp02", kDone);
    world.result("uIdStartUp04", kDone);
    ASSERT_TRUE(world.runToHandOver());
    EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mDifficulty, c.mDifficulty)
        << c.mbSignedIn << " " << c.mSetting;
  }
}

// Online co-op: join word 1 runs 07 then 09; 0 runs 08; -1 steps back to
// the entry screen and -2 returns to the play menu.
TEST(StartUpCoop, JoinPathsAndTheirSetUp) {
  {
    StartUpWorld world;
    choosePlay(world, 2);
    world.answer("uIdStartUp06", {{kDone, [](cGameSys& g, uIdBase&) { g.mJoinWord = 1; }},
                                  {kDone, [](cGameSys& g, uIdBase&) { g.mJoinWord = 1; }}});
    world.result("uIdStartUp07", kDone);
    world.answer("uIdStartUp09", results({kCancel, kDone}));
    world.result("uIdStartUp07", kDone);
    ASSERT_TRUE(world.runToHandOver());
    EXPECT_EQ(world.screens(), (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp06", "uIdStartUp07",
                                        "uIdStartUp09", "uIdStartUp06", "uIdStartUp07", "uIdStartUp09"}));
    const cGameSys& g = world.game();
    EXPECT_EQ(g.mSessionWord[0], 1) << "no multiplayer privilege";
    EXPECT_EQ(g.mNetworkMode, 1);
    EXPECT_EQ(g.mStageEntryKind, 2);
    EXPECT_EQ(g.mControlKind[0], cGameSys::kControlLocal);
    EXPECT_EQ(g.mControlKind[1], cGameSys::kControlNetwork);
    EXPECT_STREQ(reinterpret_cast<const char*>(g.mMemberRecord[0]), "Tess");
    EXPECT_TRUE(world.hasStatus(0x40000));
    EXPECT_EQ(world.storage().mPresenceIndex, 4);
    EXPECT_EQ(startuptest::hookLog().mClearCoop, 1u) << "the play menu's done clears the co-op session";
  }
  {
    StartUpWorld world;
    choosePlay(world, 2);
    world.answer("uIdStartUp06", {{kDone, nullptr}});
    world.result("uIdStartUp08", kBack);
    world.answer("uIdStartUp01", {{startuptest::kOpen, nullptr}});
    ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 5; }));
    EXPECT_EQ(world.screens(),
              (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp06", "uIdStartUp08", "uIdStartUp01"}));
  }
}

// Item management and shop: a reported change is committed and saved, no
// change saves nothing; the main player number is kept around the item
// screen, and the camera goes to key pair (98, 1).
TEST(StartUpItems, AChangeIsSavedAndTheMainPlayerKept) {
  struct Case {
    s32 mChoice;
    bool mbChange;
  } cases[] = {{3, false}, {3, true}, {4, false}, {4, true}};
  for (const Case& c : cases) {
    StartUpWorld world;
    {
      cGameInfo& live = world.info().getLiveGameInfo();
      live.mProgress.mMainPlayer = 1;
      live.commit();
      world.info().getLiveSystemInfo().mLive.mClearMask[0] = 0xFFFF;
      world.info().getLiveSystemInfo().commit();
    }
    choosePlay(world, c.mChoice);
    world.answer("uIdStartUp01", {{startuptest::kOpen, nullptr}});
    const char* name = c.mChoice == 3 ? "uIdItemBox00" : "uIdShop00";
    s32 playerDuring = -1;
    world.answer(name, {{kDone, [&](cGameSys& g, uIdBase& s) {
                           playerDuring = world.info().getLiveGameInfo().mProgress.mMainPlayer;
                           EXPECT_EQ(g.mActiveMask & 3u, 3u);
                           if (auto* box = s.castTo<uIdItemBox00>()) box->mbChanged = box->changed = c.mbChange;
                           if (auto* shop = s.castTo<uIdShop00>()) shop->mChange = c.mbChange;
                           world.info().setMainPlayer(0);
                         }}});
    ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 4; })) << name;
    EXPECT_EQ(world.screens().back(), "uIdStartUp01");
    EXPECT_EQ(playerDuring, 1);
    // The item screen's main player is put back; the shop's change is saved as it stands.
    EXPECT_EQ(world.info().getLiveGameInfo().mProgress.mMainPlayer, c.mChoice == 4 && c.mbChange ? 0 : 1);
    EXPECT_EQ(world.sawAlert(sNoxStorage::kAlertSaving), c.mbChange) << name;
    EXPECT_EQ(world.startUp().mpTopMenu.get()->mCameraMotion, 22);  // the flight from the item screens to page 1
    EXPECT_EQ(world.startUp().mpItemBox.get(), nullptr);
    EXPECT_EQ(world.startUp().mpShop.get(), nullptr);
  }
}

// Settings: the first screen's choice picks the second, which returns to
// the first; a first screen that cannot be made skips ahead, and after the
// second goes back to the play menu.
TEST(StartUpSettings, TheChoicePicksTheSecondScreen) {
  for (s32 choice : {0, 1, 2}) {
    StartUpWorld world;
    choosePlay(world, 5);
    world.game().mSettingsChoice = 7;
    world.done("uIdStartUp0c", [choice](cGameSys& g) { g.mSettingsChoice = choice; });
    const char* second[] = {"uIdStartUp0d", "uIdStartUp0e", "uIdStartUp0f"};
    world.result(second[choice], kDone);
    world.answer("uIdStartUp01", {{startuptest::kOpen, nullptr}});
    ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 5; }));
    EXPECT_EQ(world.screens(),
              (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp0c", second[choice], "uIdStartUp0c"}));
  }
  StartUpWorld world;
  choosePlay(world, 5);
  uIdScreens::setRefused("uIdStartUp0c", true);
  world.answer("uIdStartUp01", {{startuptest::kOpen, nullptr}});
  world.result("uIdStartUp0d", kDone);
  ASSERT_TRUE(world.runUntil([&] { return world.screens().size() == 4; }));
  EXPECT_EQ(world.screens(), (Screens{"uIdStartUp00", "uIdStartUp01", "uIdStartUp0d", "uIdStartUp01"}));
}

}  // namespace
