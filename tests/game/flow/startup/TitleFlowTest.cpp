// The title flow as a player meets it, on a whole main system over the local
// profile: the boot hands over to the demo area, the logos and the title run,
// start signs in and loads the profile (a first run makes new save data), the
// menus' options save a change, and a second run of the program loads it.
// Also an invitation accepted at the title, over the scripted service.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/flow/area/aDemo.h"
#include "game/flow/area/aInit.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/view/area/sNoxArea.h"
#include "game/interface/screen/uIdTitle00.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/screen/uOrvLogo.h"
#include "input/sPad.h"
#include "platform/online/Online.h"
#include "tests/game/flow/area/aDemoTestWorld.h"
#include "tests/game/flow/system/LoaderWait.h"

namespace {

using demotest::World;

constexpr s32 kFlowOption = 5;
constexpr s32 kFlowOptionValue = 77;
constexpr u32 kTitleStart = 0x0008;

class TitleFlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mWorld.isOnline());
    for (const char* name :
         {"LoadResource", "CoreResource", "coreEff", "TitleResource", "MenuResource", "ShopResource",
          "VersusResource", "SkirmResource", "RecordResource", "ViewerResource", "CreditResource"})
      mWorld.writeArchive(sLoadMan::archivePath(name));
    mWorld.writeArchive(sInfoMan::get()->makeLanguagePath(sLoadMan::archivePath("MsgResource").c_str()));
    scriptScreens();
  }

  // The screens answer like a player who picks the options in the main menu
  // once and changes one key there.
  void scriptScreens() {
    uIdScreens::setScript("uIdStartUp00", [this](uIdBase& screen) {
      ++mMainMenuRuns;
      if (!mbPickOptions) return;
      mWorld.game().mTopMenuNo = 4;
      screen.mDone = 1;
      mbPickOptions = false;
    });
    uIdScreens::setScript("uIdOption00", [](uIdBase& screen) {
      sInfoMan::get()->setOption(kFlowOption, kFlowOptionValue);
      screen.mDone = 1;
    });
  }

  // Boots the program: the boot area until it asks for the demo area, which
  // then takes over, as the area system would run them.
  void boot() {
    sNoxArea::get()->requestArea(nullptr);
    auto init = std::make_unique<aInit>();
    init->start();
    ASSERT_TRUE(mWorld.runUntil(init.get(), [] {
      const char* request = sNoxArea::get()->getRequest();
      return request && std::string(request) == aInit::kNextArea;
    }));
    init->end();
    init.reset();
    mpDemo = std::make_unique<aDemo>();
    mpDemo->start();
    EXPECT_EQ(mWorld.game().mDemoStep, aDemo::kStepLogo);
  }
  // From the logos through the title, sign-in and the profile load into the
  // main menu.
  void toMainMenu() {
    std::vector<s32> steps;
    mbPressStart = true;
    ASSERT_TRUE(mWorld.runUntil(mpDemo.get(), [&] {
      if (steps.empty() || steps.back() != mpDemo->getStepNo()) steps.push_back(mpDemo->getStepNo());
      pressStartAtTheTitle();
      return mMainMenuRuns > 0;
    }));
    EXPECT_EQ(steps, (std::vector<s32>{aDemo::kStepNone, aDemo::kStepLogo, aDemo::kStepLogoMovie,
                                       aDemo::kStepTitle, aDemo::kStepStartUp}));
    EXPECT_EQ(mWorld.main().mSystemFlag & cDemoTitle::kSystemFlagTitle, 0u);
    EXPECT_EQ(sNoxStorage::get()->mbInPlay, 1);
  }
  // The next frame's pad words of a player at the title: start at the
  // prompt, then decide on the menu's first entry.
  void pressStartAtTheTitle() {
    sNoxPad* pads = sNoxPad::get();
    pads->mTrg[0] = 0;
    const uIdTitle00* title = mpDemo->getTitle();
    if (!mbPressStart || !title) return;
    if (title->mRoutine == uIdTitle00::kRoutinePrompt && title->mStep == 2)
      pads->mTrg[0] = kTitleStart;
    else if (title->mRoutine == uIdTitle00::kRoutineMenu && title->mStep == 1)
      pads->mTrg[0] = pads->getDecideMask();
    else if (title->mResult == uIdTitle00::kResultStart)
      mbPressStart = false;
  }
  bool sawAlert(s32 type) const {
    return std::find(mWorld.mAlerts.begin(), mWorld.mAlerts.end(), type) != mWorld.mAlerts.end();
  }
  std::string saveFile() const { return mWorld.home() + "/Documents/ORVANE/GREYWARD 5/Tess/savedata.bin"; }

  World mWorld;
  std::unique_ptr<aDemo> mpDemo;
  bool mbPressStart = false;
  bool mbPickOptions = false;
  u32 mMainMenuRuns = 0;
};

TEST_F(TitleFlowTest, FirstRunMakesSaveDataTheMenusSaveAndASecondRunLoadsIt) {
  // First run: decide held through the logos passes over the partner logos.
  sPad::get()->mPad[0].On = sPad::get()->mDecideButton;
  boot();
  toMainMenu();
  sPad::get()->mPad[0].On = 0;
  EXPECT_TRUE(sawAlert(sNoxStorage::kAlertMakeNew));
  EXPECT_FALSE(sawAlert(sNoxStorage::kAlertLoaded));
  ASSERT_TRUE(std::filesystem::exists(saveFile()));
  EXPECT_NE(sInfoMan::get()->getOption(kFlowOption), kFlowOptionValue);

  // The options change a key; the menus save it and come back.
  mbPickOptions = true;
  const u32 runs = mMainMenuRuns;
  ASSERT_TRUE(mWorld.runUntil(mpDemo.get(), [&] { return mMainMenuRuns > runs + 1; }));
  EXPECT_EQ(sNoxStorage::get()->mBusy, 0);
  EXPECT_EQ(sNoxStorage::get()->mResult, 0);
  EXPECT_TRUE(sawAlert(sNoxStorage::kAlertSaved));
  const std::vector<u8> saved = storagetest::readFileBytes(saveFile());
  ASSERT_FALSE(saved.empty());
  mpDemo->end();
  mpDemo.reset();

  // Second run of the program: the records start from their defaults and
  // the profile load brings the change back.
  mWorld.mAlerts.clear();
  mMainMenuRuns = 0;
  mWorld.makeMain();
  EXPECT_NE(sInfoMan::get()->getOption(kFlowOption), kFlowOptionValue);
  boot();
  toMainMenu();
  EXPECT_EQ(sInfoMan::get()->getOption(kFlowOption), kFlowOptionValue);
  EXPECT_TRUE(sawAlert(sNoxStorage::kAlertLoaded));
  EXPECT_FALSE(sawAlert(sNoxStorage::kAlertMakeNew));
  EXPECT_FALSE(sawAlert(sNoxStorage::kAlertDamaged));
  EXPECT_EQ(storagetest::readFileBytes(saveFile()), saved);  // loading wrote nothing
  mpDemo->end();
}

// At the title (system flag 0x80) an accepted invitation needs no
// confirmation box: the storage system takes it at once, sends the game back
// to the demo area through the sign-out wait, and the title comes back.
TEST(TitleFlowInvitation, AnInvitationAcceptedAtTheTitleSkipsTheBoxAndReturnsThroughTheWait) {
  online::ScriptedOnline service;
  service.signIn(0, "Tess");
  service.mOfflineId[0] = 0x2424;
  World world(&service);
  auto demo = std::make_unique<aDemo>();
  demo->start();
  ASSERT_TRUE(world.runUntil(demo.get(), [&] {
    const cDemoTitle* title = demo->getStep() ? demo->getStep()->castTo<cDemoTitle>() : nullptr;
    return title && title->mR1 == 3;
  }));
  ASSERT_EQ(world.main().mSystemFlag & 0x80u, 0x80u);

  service.mbInvitation = true;
  const u32 demoAreas = sNoxScreens::sDemoAreaCount;
  std::vector<s32> steps;
  bool restarted = false;
  loaderwait::LoaderWait wait;
  for (u32 i = 0; i < 2000 && !(restarted && demo->getStepNo() == aDemo::kStepTitle); ++i) {
    world.frame(demo.get());
    if (wait.uncounted()) --i;
    if (steps.empty() || steps.back() != world.game().mDemoStep) steps.push_back(world.game().mDemoStep);
    if (!restarted && sNoxScreens::sDemoAreaCount != demoAreas) {
      // The area system runs the demo area anew.
      demo->end();
      demo = std::make_unique<aDemo>();
      demo->start();
      restarted = true;
    }
  }
  ASSERT_TRUE(restarted);
  EXPECT_EQ(demo->getStepNo(), aDemo::kStepTitle);
  EXPECT_EQ(service.mMessageBoxCount, 0u);
  EXPECT_EQ(service.mInvitationTaken, 1u);
  EXPECT_EQ(steps, (std::vector<s32>{aDemo::kStepTitle, aDemo::kStepWaitSignOut, aDemo::kStepTitle}));
  EXPECT_NE(std::find(world.mAlerts.begin(), world.mAlerts.end(), sNoxStorage::kAlertInvitation),
            world.mAlerts.end());
  EXPECT_EQ(sNoxStorage::get()->mMode, sNoxStorage::kModeNone);
  EXPECT_EQ(sNoxScreens::sOverlay, 0);
  demo->end();
}

}  // namespace
