// The demo area and its title-flow steps on a whole main system: where the
// menus resume, when a step is made, the logo sequence by region and nation,
// the movie steps, the title's timers, quit, options and profile load, and
// the sign-out wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/flow/area/aDemo.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/interface/screen/uIdTitle00.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/screen/uFade.h"
#include "game/view/screen/uOrvLogo.h"
#include "game/view/sound/sNoxSound.h"
#include "input/sPad.h"
#include "media/uMovie.h"
#include "platform/online/Online.h"
#include "render/device/sRender.h"
#include "render/filter/uImagePlaneFilter.h"
#include "tests/game/flow/area/aDemoTestWorld.h"
#include "tools/interface/MsgWriter.h"

namespace {

using demotest::World;

// Stands in for the movie files and the full-screen target.
class rDemoTestFile : public cResource {
  ZE_DTI_DECLARE(rDemoTestFile)
public:
  rDemoTestFile() = default;
};
ZE_DTI_DEFINE(rDemoTestFile, cResource, 0, 0)

std::vector<std::string> sDemoFetched;
cResource* demoTestFetch(const char* className, const char* path) {
  sDemoFetched.push_back(std::string(className) + ":" + path);
  return new rDemoTestFile;
}

template <class T>
T* firstOnLine(u32 line) {
  for (cUnit* u = sUnit::get()->getLine(line)->getTop(); u; u = u->mpNext)
    if (T* t = u->castTo<T>(); t && t->isAlive()) return t;
  return nullptr;
}

class DemoAreaTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mWorld.isOnline());
    sDemoFetched.clear();
  }
  // Starts the area and runs it until its step object exists.
  void startAt(s32 step) {
    mWorld.game().mDemoStep = step;
    mArea.start();
    mWorld.game().mDemoStep = step;
    ASSERT_TRUE(mWorld.runUntil(&mArea, [&] { return mArea.getRoutine() == 4; }));
  }
  void frame() { mWorld.frame(&mArea); }
  template <class Done>
  bool runUntil(Done done, u32 limit = 20000) {
    return mWorld.runUntil(
        &mArea,
        [&] {
          eachFrame();
          return done();
        },
        limit);
  }
  // What a test does between two frames.
  virtual void eachFrame() {}
  cDemoTitle* title() { return mArea.getStep() ? mArea.getStep()->castTo<cDemoTitle>() : nullptr; }
  cGameSys& game() { return mWorld.game(); }

  World mWorld;
  aDemo mArea;
};

// ---- The area.

TEST_F(DemoAreaTest, StartChoosesTheStepAndArchivesByMenuReturn) {
  struct Case {
    s32 mMenuReturn;
    s32 mDemoStep;  // before start
    u32 mSystemFlag;
    s32 mStep, mPlayMenu, mTopMenu, mMenuReturnAfter;
    u32 mArchives;
    bool mbNowLoading;
    u32 mCoopClears;
  } cases[] = {
      {0, 2, 0, 2, 0, 0, 0, 0x01, false, 1},
      {0, 2, 0x20, 0, 0, 0, 0, 0x01, false, 1},  // boot: the logos
      {1, 2, 0, 5, 0, 0, 1, 0x01, true, 1},
      {2, 2, 0, 5, 0, 2, 2, 0x41, true, 0},  // the menus resume at their top menu
      {3, 2, 0, 5, 7, 2, 3, 0x09, true, 1},
      {4, 2, 0, 5, 7, 2, 4, 0x09, true, 0},
      {5, 2, 0, 5, 6, 2, 5, 0x11, true, 1},
      {6, 2, 0, 5, 6, 2, 6, 0x11, true, 0},
      {7, 2, 0, 5, 0, 2, 7, 0x01, true, 0},
      {8, 2, 0, 5, 0, 4, 8, 0x03, true, 1},
      {3, 7, 0, 7, 0, 0, 3, 0x01, false, 1},  // a pending sign-out wait keeps its step
  };
  static u32 sDemoCoopClears;
  cDemoStartUp::hooks().mClearCoopSession = [] { ++sDemoCoopClears; };
  for (const Case& c : cases) {
    sDemoCoopClears = 0;
    SCOPED_TRACE(c.mMenuReturn);
    game().mMenuReturn = c.mMenuReturn;
    game().mDemoStep = c.mDemoStep;
    game().mTopMenuNo = 2;
    game().mPlayMenuNo = 3;
    mWorld.main().mSystemFlag = c.mSystemFlag;
    mWorld.main().setNowLoading(false, 0.0f);
    sStorage::getBase()->setActiveUser(2);
    aDemo area;
    area.start();
    EXPECT_EQ(aDemo::get(), &area);
    EXPECT_EQ(game().mDemoStep, c.mStep);
    EXPECT_EQ(game().mMenuReturn, c.mMenuReturnAfter);
    if (c.mDemoStep != 7) {
      EXPECT_EQ(game().mPlayMenuNo, c.mPlayMenu);
      EXPECT_EQ(game().mTopMenuNo, c.mTopMenu);
    }
    EXPECT_EQ(sLoadMan::get()->mMenuFlags, c.mArchives);
    EXPECT_EQ(mWorld.main().isNowLoading(), c.mbNowLoading);
    EXPECT_EQ(mWorld.main().mSystemFlag & 0x20u, 0u);
    EXPECT_EQ(sStorage::getBase()->getOverrideUser(), c.mbNowLoading ? -1 : 2);
    EXPECT_EQ(sDemoCoopClears, c.mCoopClears);
    area.end();
    EXPECT_EQ(aDemo::get(), nullptr);
  }
  cDemoStartUp::hooks() = cDemoStartUp::defaultHooks();
}

// The menus clear to black. Views laid out while they run start from the
// engine's grey (the loading screen lays them out after a game, and a page
// without a backdrop showed it); the next frame has every shown view black
// again.
// The pause's quit of a story game says where it goes: the story's set-up
// leaves the menu return 1, with which the demo area runs the start-up
// menus (their top menu first), not the title, so the words name the top
// menu.
TEST_F(DemoAreaTest, TheStoryQuitsWordsNameWhereItLands) {
  game().mMenuReturn = 1;
  game().mDemoStep = 2;
  aDemo area;
  area.start();
  EXPECT_EQ(game().mDemoStep, 5);
  for (u32 n : {1848u, 1849u}) {
    const std::string words = msgWriter::interfaceText(n);
    EXPECT_NE(words.find("top menu"), std::string::npos) << n << ": " << words;
    EXPECT_EQ(words.find("title"), std::string::npos) << n << ": " << words;
  }
}

TEST_F(DemoAreaTest, ViewsLaidOutWhileTheMenusRunClearToBlack) {
  constexpr u32 kBlack = 0xFF000000u;
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  game().mMenuReturn = 1;
  mArea.start();
  frame();
  const auto shownViews = [&] {
    std::vector<u32> colours;
    for (u32 i = 0; i < sCamera::kViewportNum; ++i)
      if (cameras->getViewport(i)->mAttr & sCamera::kAttrScreen)
        colours.push_back(cameras->getViewport(i)->mClearColor);
    return colours;
  };
  game().setSceneState(1, true);
  cameras->updateViewLayout();
  cameras->updateViewLayout();
  ASSERT_FALSE(shownViews().empty());
  ASSERT_NE(shownViews(), std::vector<u32>(shownViews().size(), kBlack)) << "the new layout starts grey";
  frame();
  for (const u32 c : shownViews()) EXPECT_EQ(c, kBlack);
  game().setSceneState(0, true);
}

TEST_F(DemoAreaTest, StepIsMadeOnlyOnceTheTitleExistsAndFollowsTheDemoStep) {
  game().mMenuReturn = 0;
  mArea.start();
  game().mDemoStep = aDemo::kStepIdle;
  frame();  // routine 0 -> 1
  frame();  // the title archives are asked for
  EXPECT_EQ(mArea.getRoutine(), 2);
  EXPECT_EQ(mArea.getTitle(), nullptr);
  game().mDemoStep = aDemo::kStepTitle;  // changed while loading: taken after the title unit
  ASSERT_TRUE(runUntil([&] { return mArea.getRoutine() == 4; }));
  ASSERT_NE(mArea.getTitle(), nullptr);
  EXPECT_TRUE(mArea.getTitle()->isFix());
  EXPECT_EQ(mArea.getTitle()->getMoveLine(), aDemo::kTitleLine);
  EXPECT_EQ(sStorage::getBase()->mbInvitationsHeld, 0);
  EXPECT_EQ(mArea.getStepNo(), aDemo::kStepTitle);
  EXPECT_NE(title(), nullptr);

  // Idle: the area runs on with no step at all.
  game().mDemoStep = aDemo::kStepIdle;
  frame();
  frame();
  EXPECT_EQ(mArea.getStep(), nullptr);
  EXPECT_EQ(mArea.getStepNo(), aDemo::kStepIdle);

  // Hand-over: the game area is asked for and the title is next.
  sNoxArea::get()->requestArea(nullptr);
  game().mDemoStep = aDemo::kStepGame;
  frame();
  frame();
  EXPECT_STREQ(sNoxArea::get()->getRequest(), aDemo::kGameArea);
  EXPECT_EQ(game().mDemoStep, aDemo::kStepTitle);

  // The benchmark start runs the start-up controller in demo play.
  game().mDemoStep = aDemo::kStepBenchmark;
  game().mDemoParam = 1;
  game().mMenuReturn = 3;
  frame();
  frame();
  ASSERT_NE(mArea.getStep(), nullptr);
  EXPECT_NE(mArea.getStep()->castTo<cDemoStartUp>(), nullptr);
  EXPECT_EQ(game().mDemoPlay, 1);
  EXPECT_EQ(game().mBenchmarkKind, 1);
  EXPECT_EQ(game().mMenuReturn, 0);

  // The end kills the title unit and drops the menu archives.
  uIdTitle00* unit = mArea.getTitle();
  mArea.end();
  EXPECT_FALSE(unit->isFix());
  EXPECT_EQ(unit->getState(), cUnit::kStateKill);
  EXPECT_EQ(mArea.getStep(), nullptr);
  EXPECT_TRUE(sLoadMan::get()->getList(sLoadMan::kListMenu).empty());
}

TEST_F(DemoAreaTest, TitleScreenQueriesAnswerDefaultsWithoutAUnit) {
  EXPECT_EQ(aDemo::getTitleRoutine(), 0);
  EXPECT_EQ(aDemo::isTitleDone(), 1);
  EXPECT_EQ(aDemo::getTitleResult(), 1);
  EXPECT_TRUE(aDemo::isTitleVoiceDone());
  mArea.start();
  // The title call is asked of the area sound bank by region.
  for (u32 region : {0u, 1u}) {
    mWorld.main().mRegion = region;
    aDemo::playTitleBgm();
    EXPECT_EQ(sNoxSound::get()->mAreaReqNo, region == 0 ? 158 : 157);
    EXPECT_EQ(sNoxSound::get()->mAreaEmitter, &mArea);
    EXPECT_EQ(mArea.getTitleVoice(), region == 0 ? 158 : 157);
  }
  // Nothing plays without an area bank: the call reads done and is forgotten.
  EXPECT_TRUE(aDemo::isTitleVoiceDone());
  EXPECT_EQ(mArea.getTitleVoice(), -1);
  aDemo::playMenuClose(false);
  EXPECT_EQ(sNoxSound::get()->mAreaReqNo, 1);
}

// ---- Logos.

TEST(DemoLogoNation, TerritoryOfTheLocaleGivesTheNation) {
  struct Case {
    const char* mLocale;
    s32 mNation;
  } cases[] = {{"en_US.UTF-8", 244},
               {"en_US", 244},
               {"es_US@euro", 244},
               {"fr_CA.UTF-8", 39},
               {"en_CA", 39},
               {"en_GB.UTF-8", 0},
               {"C", 0},
               {"", 0},
               {"en_USA", 0},
               {"en_", 0},
               {"_US", 244}};
  for (const Case& c : cases) EXPECT_EQ(cDemoLogo::nationOfLocale(c.mLocale), c.mNation) << c.mLocale;
  EXPECT_EQ(cDemoLogo::nationOfLocale(nullptr), 0);
}

TEST_F(DemoAreaTest, LogoSequenceByRegionNationAndHeldDecide) {
  struct Case {
    u32 mRegion;
    const char* mLocale;
    bool mbHoldDecide;
    std::vector<s32> mKinds;
  } cases[] = {
      {0, "ja_JP.UTF-8", false, {5, 0, 3, 1, 4}},
      {1, "en_US.UTF-8", false, {5, 0, 3, 1, 4}},
      {1, "fr_CA.UTF-8", false, {5, 0, 3, 1, 4}},
      {1, "en_GB.UTF-8", false, {0, 3, 1, 4}},
      {2, "en_US.UTF-8", false, {0, 3, 1, 4}},
      {1, "en_US.UTF-8", true, {5, 0}},  // decide held as the maker logo ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mLocale);
    mWorld.main().mRegion = c.mRegion;
    demotest::localeName() = c.mLocale;
    sPad::get()->mPad[0].On = c.mbHoldDecide ? sPad::get()->mDecideButton : 0;
    aDemo area;
    game().mDemoStep = aDemo::kStepLogo;
    area.start();
    game().mDemoStep = aDemo::kStepLogo;
    std::vector<s32> kinds;
    const uOrvLogo* last = nullptr;
    ASSERT_TRUE(mWorld.runUntil(&area, [&] {
      const uOrvLogo* logo = firstOnLine<uOrvLogo>(cDemoLogo::kLogoLine);
      if (logo && logo != last) kinds.push_back(s32(logo->mLogoIndex));
      last = logo;
      return game().mDemoStep == aDemo::kStepLogoMovie;
    }));
    EXPECT_EQ(kinds, c.mKinds);
    area.end();
    sUnit::get()->move();
    EXPECT_EQ(firstOnLine<uOrvLogo>(cDemoLogo::kLogoLine), nullptr);
  }
  sPad::get()->mPad[0].On = 0;
}

TEST_F(DemoAreaTest, PressedDecideSkipsOnePartnerLogoToBlack) {
  startAt(aDemo::kStepLogo);
  ASSERT_TRUE(runUntil([&] {
    const uOrvLogo* logo = firstOnLine<uOrvLogo>(cDemoLogo::kLogoLine);
    return logo && logo->mLogoIndex == 3;
  }));
  uOrvLogo* partner = firstOnLine<uOrvLogo>(cDemoLogo::kLogoLine);
  sPad::get()->mPad[1].Trg = sPad::get()->mDecideButton;
  frame();
  sPad::get()->mPad[1].Trg = 0;
  EXPECT_FALSE(partner->isFix());
  EXPECT_NE(partner->getState(), cUnit::kStateActive);
  const uFade* fade = sTransition::get()->getFade();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->getGoal(), u32(cDemoBase::kFadeBlack));  // covering the screen
  frame();
  const uOrvLogo* next = firstOnLine<uOrvLogo>(cDemoLogo::kLogoLine);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->mLogoIndex, 1u);
}

// ---- Movies.

TEST_F(DemoAreaTest, MissingMovieEndsItsStep) {
  // No movie file class is registered in this program: the movie is missing.
  mWorld.main().mRegion = 0;
  startAt(aDemo::kStepLogoMovie);
  u32 frames = 0;
  ASSERT_TRUE(runUntil([&] {
    ++frames;
    EXPECT_EQ(firstOnLine<uMovie>(cDemoMovie::kMovieLine), nullptr);
    return game().mDemoStep == aDemo::kStepTitle;
  }));
  EXPECT_LT(frames, 10u);
  const cDemoMovie* movie = mArea.getStep()->castTo<cDemoMovie>();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->getMovieIndex(), 0);
  EXPECT_FALSE(movie->isSkipped());
}

TEST_F(DemoAreaTest, AttractMovieLeadsToTheLogosWhenItEndsAndToTheTitleWhenSkipped) {
  cDemoMovie::setFetch(demoTestFetch);
  sRender::get()->mBackBufferSize = {1024, 768};
  struct Case {
    const char* mName;
    bool mbPress, mbFullScreenInactive;
    s32 mNext;
  } cases[] = {{"runs out", false, false, aDemo::kStepLogo},
               {"skipped", true, false, aDemo::kStepTitle},
               {"full screen, inactive", false, true, aDemo::kStepTitle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    sDemoFetched.clear();
    sRender::get()->mFullScreen = c.mbFullScreenInactive;
    aDemo area;
    game().mDemoStep = aDemo::kStepLoopMovie;
    area.start();
    game().mDemoStep = aDemo::kStepLoopMovie;
    ASSERT_TRUE(mWorld.runUntil(&area, [&] {
      const uMovie* movie = firstOnLine<uMovie>(cDemoMovie::kMovieLine);
      return movie && movie->getMovieState() == uMovie::kMoviePlaying;
    }));
    EXPECT_EQ(sDemoFetched, (std::vector<std::string>{"rRenderTargetTexture:movie\\fullscreen",
                                                      "rMovieOnDisk:movie\\op_a"}));
    uMovie* movie = firstOnLine<uMovie>(cDemoMovie::kMovieLine);
    EXPECT_TRUE(movie->isAudioEnable());
    EXPECT_TRUE(movie->isFix());
    const uImagePlaneFilter* filter = firstOnLine<uImagePlaneFilter>(cDemoMovie::kMovieLine);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->mPass, cDemoMovie::kPlanePass);
    // 16:9 on a 4:3 back buffer: the full width, centred between bars.
    EXPECT_TRUE(filter->mEnableViewRect);
    EXPECT_EQ(std::vector<s32>(filter->mViewRect, filter->mViewRect + 4), (std::vector<s32>{0, 96, 1024, 672}));
    movie->setLength(2000);
    ASSERT_TRUE(mWorld.runUntil(
        &area, [&] { return area.getStep()->mR1 == 3; }, 10));
    if (c.mbPress) sPad::get()->mPad[0].Trg = sPad::kStart;
    mWorld.frame(&area);
    sPad::get()->mPad[0].Trg = 0;
    ASSERT_TRUE(mWorld.runUntil(
        &area, [&] { return game().mDemoStep != aDemo::kStepLoopMovie; }, 400));
    EXPECT_EQ(game().mDemoStep, c.mNext);
    EXPECT_EQ(firstOnLine<uMovie>(cDemoMovie::kMovieLine), nullptr);
    EXPECT_EQ(sNoxSound::get()->getMode(), sNoxSound::kModeDefault);
    area.end();
  }
  sRender::get()->mFullScreen = false;
}

// ---- Title.

class DemoTitleTest : public DemoAreaTest {
protected:
  // Runs the title until it waits for start at the prompt.
  void toPressStart() {
    startAt(aDemo::kStepTitle);
    ASSERT_TRUE(runUntil([&] { return title() && title()->mR0 == 1 && title()->mR1 == 3; }));
  }
  // A choice the test asks for is the prompt's result once it takes input.
  void eachFrame() override {
    uIdTitle00* t = mArea.getTitle();
    if (!t || !mChoice || t->mRoutine != uIdTitle00::kRoutinePrompt || t->mStep != 2) return;
    t->mResult = u8(mChoice);
    mChoice = 0;
    mChoiceFrame = mWorld.mFrame;
  }
  s32 mChoice = 0;
  u32 mChoiceFrame = 0;
};

TEST_F(DemoTitleTest, IdleTitleTimesOutToTheAttractMovieUnlessFullScreenAndInactive) {
  for (bool inactive : {false, true}) {
    SCOPED_TRACE(inactive);
    sRender::get()->mFullScreen = inactive;
    toPressStart();
    EXPECT_EQ(mWorld.main().mSystemFlag & cDemoTitle::kSystemFlagTitle, cDemoTitle::kSystemFlagTitle);
    const u32 start = mWorld.mFrame;
    runUntil([&] { return game().mDemoStep == aDemo::kStepLoopMovie; }, 3000);
    if (inactive) {
      EXPECT_EQ(game().mDemoStep, aDemo::kStepTitle);
      EXPECT_EQ(aDemo::getTitleRoutine(), uIdTitle00::kRoutinePrompt);
    } else {
      EXPECT_EQ(game().mDemoStep, aDemo::kStepLoopMovie);
      // 88 s of waiting, then the title's 1 s fade-out.
      const f32 seconds = f32(mWorld.mFrame - start) / 30.0f;
      EXPECT_NEAR(seconds, 89.0f, 0.2f);
    }
    mArea.end();
  }
  sRender::get()->mFullScreen = false;
}

TEST_F(DemoTitleTest, IdleTitleFadesOutToBlackFrameByFrame) {
  toPressStart();
  // The idle title's fade-out: a fade out from clear, its alpha growing each
  // frame up to opaque black by the time the attract movie starts.
  ASSERT_TRUE(runUntil(
      [&] {
        const uFade* fade = sTransition::get()->getFade();
        return fade && fade->getType() == uFade::kTypeFadeOut;
      },
      3000));
  std::vector<u32> alphas;
  runUntil(
      [&] {
        if (const uFade* fade = sTransition::get()->getFade()) alphas.push_back(fade->getAlpha());
        return game().mDemoStep == aDemo::kStepLoopMovie;
      },
      100);
  ASSERT_GE(alphas.size(), 20u);
  for (size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]) << i;
  EXPECT_LT(alphas.front(), 32u);
  EXPECT_EQ(alphas.back(), 255u);
  mArea.end();
}

TEST_F(DemoTitleTest, StartWaitsFiveSecondsInRegionZeroAndThreeElsewhere) {
  for (u32 region : {0u, 1u}) {
    SCOPED_TRACE(region);
    mWorld.main().mRegion = region;
    toPressStart();
    mChoice = 1;
    ASSERT_TRUE(runUntil([&] { return title()->mR0 >= cDemoTitle::kSubSignIn; }));
    const f32 seconds = f32(mWorld.mFrame - mChoiceFrame) / 30.0f;
    EXPECT_NEAR(seconds, region == 0 ? 5.0f : 3.0f, 0.1f);
    EXPECT_EQ(aDemo::getTitleRoutine(), uIdTitle00::kRoutineFlash);
    mArea.end();
  }
}

TEST_F(DemoTitleTest, WithoutATitleScreenTheTitleTakesItsDefaultsAndStarts) {
  uIdScreens::setRefused("uIdTitle00", true);
  startAt(aDemo::kStepTitle);
  EXPECT_EQ(mArea.getTitle(), nullptr);
  // Done at once, start chosen: the start wait, then sign-in.
  const u32 start = mWorld.mFrame;
  ASSERT_TRUE(runUntil([&] { return title()->mR0 >= cDemoTitle::kSubSignIn; }, 200));
  // The 3 s start wait and the title's few opening frames.
  EXPECT_NEAR(f32(mWorld.mFrame - start) / 30.0f, 3.2f, 0.1f);
}

TEST_F(DemoTitleTest, QuitAsksAndClosesFourCountsAfterTheFade) {
  static u32 sDemoClosedAt;
  static World* sDemoWorld;
  sDemoClosedAt = 0;
  sDemoWorld = &mWorld;
  cDemoTitle::setCloseWindow([] { sDemoClosedAt = sDemoWorld->mFrame; });
  mWorld.mAnswers[cDemoTitle::kAlertQuit] = {2, 1};
  toPressStart();
  mChoice = 3;
  // No: back to the press-start wait.
  ASSERT_TRUE(runUntil([&] { return mWorld.mAlerts.size() == 1; }));
  EXPECT_EQ(mWorld.mAlerts.back(), cDemoTitle::kAlertQuit);
  frame();
  frame();
  EXPECT_EQ(title()->mR1, 3);
  EXPECT_EQ(aDemo::getTitleRoutine(), uIdTitle00::kRoutinePrompt);
  EXPECT_EQ(sDemoClosedAt, 0u);
  // Yes: the fade, then four counts.
  mChoice = 3;
  u32 fadeOver = 0;
  ASSERT_TRUE(runUntil(
      [&] {
        if (!fadeOver && title()->mR1 == 12) fadeOver = mWorld.mFrame;
        return sDemoClosedAt != 0;
      },
      200));
  EXPECT_EQ(mWorld.mAlerts, (std::vector<s32>{36, 36}));
  EXPECT_EQ(sDemoClosedAt - fadeOver, 4u);
  EXPECT_EQ(aDemo::getTitleRoutine(), uIdTitle00::kRoutineHold);
}

TEST_F(DemoTitleTest, OptionsReturnToTheTitleAlsoWhenTheScreenCannotBeMade) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    uIdScreens::setRefused("uIdOption06", refused);
    u32 optionFrames = 0;
    uIdScreens::setScript("uIdOption06", [&](uIdBase& screen) {
      if (++optionFrames == 5) screen.mDone = 1;
    });
    toPressStart();
    mChoice = 4;
    ASSERT_TRUE(runUntil([&] { return title()->mR0 == cDemoTitle::kSubOptions; }));
    ASSERT_TRUE(runUntil([&] { return title()->mR0 == cDemoTitle::kSubTitle; }, 100));
    EXPECT_EQ(optionFrames, refused ? 0u : 5u);
    EXPECT_EQ(firstOnLine<uIdOption06>(cDemoTitle::kOptionsLine), nullptr);
    mArea.end();
  }
}

TEST_F(DemoTitleTest, ProfileLoadLeadsToTheMenusOrBackToTheTitleWhenItFails) {
  struct Case {
    s32 mMakeNewAnswer;  // no save file: make one? 1 yes, 3 cancelled
    bool mbToMenus;
  } cases[] = {{3, false}, {1, true}};  // the refused one first: it leaves no save file
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mMakeNewAnswer);
    mWorld.mAnswers[sNoxStorage::kAlertMakeNew] = {c.mMakeNewAnswer};
    toPressStart();
    mChoice = 1;
    ASSERT_TRUE(runUntil([&] { return title()->mR0 == cDemoTitle::kSubProfile; }));
    EXPECT_EQ(sInfoMan::get()->getLiveUser(), 0);
    ASSERT_TRUE(runUntil(
        [&] {
          return game().mDemoStep == aDemo::kStepStartUp ||
                 (title() && title()->mR0 == cDemoTitle::kSubTitle);
        },
        2000));
    const u32 flags = mWorld.main().mSystemFlag & cDemoTitle::kSystemFlagTitle;
    if (c.mbToMenus) {
      EXPECT_EQ(game().mDemoStep, aDemo::kStepStartUp);
      EXPECT_EQ(game().mTopMenuNo, 0);
      EXPECT_EQ(flags, 0u);
      EXPECT_EQ(sNoxStorage::get()->mbInPlay, 1);
    } else {
      EXPECT_EQ(game().mDemoStep, aDemo::kStepTitle);
      EXPECT_EQ(flags, cDemoTitle::kSystemFlagTitle);
      EXPECT_EQ(sNoxStorage::get()->mbInPlay, 0);
    }
    mArea.end();
    game().mDemoStep = aDemo::kStepTitle;
  }
}

TEST(DemoTitleSignIn, AnswersOfTheSignInBoxForAUserWhoIsNotSignedIn) {
  struct Case {
    const char* mName;
    std::vector<s32> mAnswers;  // to the sign-in box, in turn
    bool mbDialogOpens;
    u8 mEndStep;  // the title's step at the end
    u32 mSignInBoxes;
  } cases[] = {{"play without signing in", {2}, true, cDemoTitle::kSubToMenus, 1},
               {"back to the title", {3}, true, cDemoTitle::kSubTitle, 1},
               {"the dialog cannot open: asked again", {1, 3}, false, cDemoTitle::kSubTitle, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    online::ScriptedOnline service;  // nobody signed in
    if (!c.mbDialogOpens) service.mShowSigninResult = online::kResultFailure;
    World world(&service);
    world.mAnswers[cDemoTitle::kAlertSignIn] = {c.mAnswers.begin(), c.mAnswers.end()};
    bool pressStart = true;
    aDemo area;
    area.start();
    auto title = [&] { return area.getStep() ? area.getStep()->castTo<cDemoTitle>() : nullptr; };
    // Start at the prompt, as the title's result.
    auto answerTitle = [&] {
      uIdTitle00* t = area.getTitle();
      if (!pressStart || !t || t->mRoutine != uIdTitle00::kRoutinePrompt || t->mStep != 2) return;
      t->mResult = uIdTitle00::kResultStart;
      pressStart = false;
    };
    ASSERT_TRUE(world.runUntil(&area, [&] {
      answerTitle();
      return title() && title()->mR0 == cDemoTitle::kSubSignInCheck;
    }));
    EXPECT_EQ(world.main().mSystemFlag & 0x80u, 0u);
    ASSERT_TRUE(world.runUntil(
        &area, [&] { return title()->mR0 == c.mEndStep; }, 300));
    EXPECT_EQ(u32(std::count(world.mAlerts.begin(), world.mAlerts.end(), cDemoTitle::kAlertSignIn)),
              c.mSignInBoxes);
    EXPECT_EQ(world.main().mSystemFlag & 0x80u, c.mEndStep == cDemoTitle::kSubTitle ? 0x80u : 0u);
    if (c.mEndStep == cDemoTitle::kSubToMenus) {
      world.frame(&area);
      EXPECT_EQ(world.game().mDemoStep, aDemo::kStepStartUp);
    }
    area.end();
  }
}

// ---- Sign-out wait.

TEST_F(DemoAreaTest, SignOutWaitResumesByItsArgumentOnceTheOverlayCloses) {
  struct Case {
    s32 mArgument;
    s32 mStep, mMenuReturn;
    u8 mInPlay;
  } cases[] = {{0, 5, 3, 1}, {2, 5, 1, 1}, {1, 2, 0, 0}, {-1, 2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mArgument);
    sNoxScreens::sOverlay = 1;
    sNoxStorage::get()->mbInPlay = 0;
    mWorld.main().setSystemFlag(0x200);
    cDemoWaitSignOut wait;
    game().mDemoParam = c.mArgument;
    game().mDemoStep = aDemo::kStepWaitSignOut;
    game().mMenuReturn = 3;
    game().mTopMenuNo = 2;
    wait.move();
    EXPECT_EQ(game().mDemoStep, aDemo::kStepWaitSignOut);
    EXPECT_EQ(game().mTopMenuNo, 2);
    sNoxScreens::sOverlay = 0;
    wait.move();
    EXPECT_EQ(game().mDemoStep, c.mStep);
    EXPECT_EQ(game().mMenuReturn, c.mMenuReturn);
    EXPECT_EQ(game().mDemoParam, -1);
    EXPECT_EQ(game().mTopMenuNo, 0);
    EXPECT_EQ(sNoxStorage::get()->mbInPlay, c.mInPlay);
    EXPECT_EQ((mWorld.main().mSystemFlag & 0x200) == 0, c.mInPlay == 1);
  }
}

}  // namespace
