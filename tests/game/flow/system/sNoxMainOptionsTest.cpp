// The main system's display options and now-loading screen: choices and
// counts from the settings items, choice texts, the display state, the
// step-by-step apply in its order, and the one owned loading unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/screen/uIdNowLoading00.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/NullDevice.h"
#include "platform/os/Clock.h"
#include "render/device/sRender.h"

namespace {

enum : u32 { kOptRes, kOptFull, kOptRate, kOptVSync, kOptFrame, kOptMsaa, kOptBlur, kOptShadow, kOptDetail, kOptPreset };

// The null display offers the sizes a test window starts at (the desktop's
// 1024x768 and the default 1280x720) at 60, 75 and 120 Hz.
struct NoxOptionsDisplay {
  NoxOptionsDisplay() {
    gpu::NullConfig config;
    for (u32 rate : {75u, 120u})
      for (u32 width : {1024u, 1280u}) {
        gpu::ModeDesc mode;
        mode.mWidth = width;
        mode.mHeight = width == 1024 ? 768 : 720;
        mode.mRefreshNumerator = rate;
        config.mModes.push_back(mode);
      }
    gpu::setNullConfig(config);
  }
  ~NoxOptionsDisplay() { gpu::resetNullConfig(); }
};

struct NoxOptionsFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  NoxOptionsDisplay mDisplay;
  sApp mApp;
  sNoxMain mMain;
  sApp::Item* item(const char* key) const {
    const s32 i = mApp.findItem(key, 0xFFFF);
    return i < 0 ? nullptr : mApp.getItem(u32(i));
  }
  // One apply step as the frame runs it: after the frame start, at which the
  // renderer takes up its switches.
  bool step() {
    sRender::get()->preFrame();
    return mMain.applyOptionsStep();
  }
  std::string text(u32 option, u32 n) {
    const char* t = mMain.getOptionText(option, n);
    return t ? t : "(null)";
  }
};

using NoxMainOptions = NoxOptionsFixture;

TEST_F(NoxMainOptions, ChoicesAndCountsFollowTheItems) {
  mMain.applyPreset(1);  // before the switches: the preset's display keys sync the renderer's items
  item("ShadowQuality")->setText("MIDDLE");
  item("FrameRate")->setText("60");
  item("VSYNC")->setBool(true);
  item("MotionBlur")->setBool(false);
  mMain.fillOptionChoices();
  struct Case {
    u32 mOption;
    s32 mChoice, mCount;
  } cases[] = {{kOptShadow, 1, 3}, {kOptFrame, 1, 3}, {kOptVSync, 1, 2},
               {kOptBlur, 0, 2},   {kOptPreset, 1, 3}, {kOptFull, item("FullScreen")->getBool() ? 0 : 1, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(mMain.getOptionChoice(c.mOption), c.mChoice) << c.mOption;
    EXPECT_EQ(mMain.getOptionCount(c.mOption), c.mCount) << c.mOption;
  }
  EXPECT_EQ(mMain.getOptionCount(kOptRes), s32(item("Resolution")->getChoiceNum()));
  EXPECT_EQ(mMain.getOptionCount(kOptRate), s32(sRender::get()->getRefreshCount()));
  EXPECT_EQ(mMain.getOptionCount(kOptMsaa), s32(item("MSAA")->getChoiceNum()));
  // Plain accessors, refusing indices past the ten options.
  mMain.setOptionChoice(kOptPreset, 2);
  mMain.setOptionChoice(10, 5);
  EXPECT_EQ(mMain.getOptionChoice(kOptPreset), 2);
  EXPECT_EQ(mMain.getOptionChoice(10), 0);
}

TEST_F(NoxMainOptions, ChoiceTextsAndRefreshRates) {
  u8 rates[sNoxMain::kRefreshListMax];
  ASSERT_EQ(sNoxMain::getRefreshRates(rates), 3u);
  const u8 expected[sNoxMain::kRefreshListMax] = {60, 75, 120, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};
  for (u32 i = 0; i < sNoxMain::kRefreshListMax; ++i) EXPECT_EQ(rates[i], expected[i]) << i;
  struct Case {
    u32 mOption, mN;
    const char* mText;
  } cases[] = {
      {kOptShadow, 1, "MIDDLE"},  {kOptFrame, 2, "VARIABLE"},
      {kOptShadow, 3, "(null)"},  // no fourth choice
      {kOptFull, 0, "(null)"},    // a switch has no choice texts
      {kOptPreset, 0, "(null)"},  // no item
      {10, 0, "(null)"},          {kOptRate, 1, "75"},
      {kOptRate, 2, "120"},       {kOptRate, 15, "60"},
      {kOptRate, 16, "(null)"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.mOption, c.mN), c.mText) << c.mOption << "," << c.mN;
}

TEST_F(NoxMainOptions, DisplayStateNamesTheCurrentSizeAndRate) {
  s32 state[12];
  for (s32& w : state) w = -7;
  mMain.getDisplayState(state, 12);  // never more than the ten words
  const sApp::Item* resolution = item("Resolution");
  ASSERT_GT(resolution->getChoiceNum(), u32(state[0]));
  const sRender::Size size = sRender::get()->getScreenSize();
  EXPECT_EQ(resolution->getChoice(u32(state[0]))->mpText,
            std::to_string(size.mWidth) + "x" + std::to_string(size.mHeight));
  EXPECT_EQ(sRender::get()->getRefreshRate(), 60u);
  const s32 expected[12] = {state[0], 0, 0, 0, 2, 0, 0, 2, 2, 2, -7, -7};
  for (u32 i = 0; i < 12; ++i) EXPECT_EQ(state[i], expected[i]) << i;
}

// One change per step: a VSYNC or MSAA change ends its step; the other
// settings of options 3-8 change together, then the preset applies.
TEST_F(NoxMainOptions, ApplyStepsInTheirOrder) {
  mMain.applyPreset(2);
  item("VSYNC")->setBool(false);
  item("ShadowQuality")->setText("HIGH");
  item("FrameRate")->setText("VARIABLE");
  mMain.fillOptionChoices();  // the display as it is: no full-screen change asked
  mMain.setOptionChoice(kOptVSync, 1);
  mMain.setOptionChoice(kOptShadow, 0);
  mMain.setOptionChoice(kOptFrame, 0);
  mMain.setOptionChoice(kOptPreset, 0);
  EXPECT_TRUE(step());
  EXPECT_TRUE(item("VSYNC")->getBool());
  EXPECT_EQ(mMain.mShadowQuality, 2);  // not yet: the VSYNC change ended the step
  EXPECT_FALSE(step());
  EXPECT_EQ(mMain.mShadowQuality, 0);
  EXPECT_EQ(mMain.mFrameRateMode, sNoxMain::kFrameRate30);
  EXPECT_EQ(mMain.mMaxFps, 30.0f);
  EXPECT_EQ(mMain.detectPreset(), 0u);
  EXPECT_EQ(mMain.mLODQuality, 0);
  EXPECT_FALSE(step());
}

TEST_F(NoxMainOptions, RefreshRateAndFullScreenSteps) {
  // A windowed device with no display change pending.
  sRender* render = sRender::get();
  item("FullScreen")->setBool(false);
  render->preFrame();
  mMain.move();
  ASSERT_FALSE(render->mFullScreen);
  ASSERT_TRUE(render->isFullScreenAvailable());
  mMain.fillOptionChoices();
  ASSERT_EQ(mMain.getOptionChoice(kOptFull), 1);
  mMain.setOptionChoice(kOptRate, 2);  // 120 Hz
  EXPECT_TRUE(step());
  EXPECT_EQ(item("RefreshRate")->getValue(), 120);
  EXPECT_FALSE(step());
  // Full screen asked while windowed: the item first, then (once) the device.
  mMain.setOptionChoice(kOptFull, 0);
  EXPECT_TRUE(step());
  EXPECT_TRUE(item("FullScreen")->getBool());
  EXPECT_FALSE(render->mFullScreen);  // the device follows the item at the next frame start
  u32 steps = 0;  // then at most the one device switch of the apply
  while (step() && steps < 5) ++steps;
  EXPECT_LE(steps, 1u);
}

TEST_F(NoxMainOptions, ResolutionChoiceIsClampedToTheList) {
  mMain.fillOptionChoices();
  const s32 count = mMain.getOptionCount(kOptRes);
  mMain.setOptionChoice(kOptRes, count + 50);
  mMain.applyOptionsStep();
  EXPECT_EQ(mMain.getOptionChoice(kOptRes), count > 0 ? count - 1 : 0);
  mMain.setOptionChoice(kOptRes, -3);
  mMain.applyOptionsStep();
  EXPECT_EQ(mMain.getOptionChoice(kOptRes), 0);
}

// The frame runs the apply while the flag is set and clears it when done;
// outside an apply the FullScreen choice follows the device.
TEST_F(NoxMainOptions, FrameRunsTheApplyUntilDone) {
  sNoxArea::get()->requestArea(nullptr);  // frames without the boot area
  mMain.fillOptionChoices();
  mMain.setOptionChoice(kOptShadow, 1);
  mMain.setOptionChoice(kOptVSync, item("VSYNC")->getBool() ? 0 : 1);
  mMain.mbApplyOptions = true;
  u32 frames = 0;
  while (mMain.mbApplyOptions && frames < 8) {
    mMain.move();
    ++frames;
  }
  EXPECT_FALSE(mMain.mbApplyOptions);
  EXPECT_GE(frames, 2u);
  EXPECT_EQ(mMain.mShadowQuality, 1);
  mMain.setOptionChoice(kOptFull, 7);
  mMain.move();
  EXPECT_EQ(mMain.getOptionChoice(kOptFull), sRender::get()->mFullScreen ? 0 : 1);
}

TEST(NoxMainOptionsAlone, OptionsWithoutItemsHaveOneChoice) {
  os::ManualClock clock;
  os::ScopedClock scoped(clock);
  sNoxMain main;  // no application: no settings items
  main.fillOptionChoices();
  for (u32 option = 0; option < kOptPreset; ++option) {
    EXPECT_EQ(main.getOptionChoice(option), 0) << option;
    EXPECT_EQ(main.getOptionCount(option), 1) << option;
  }
  EXPECT_EQ(main.getOptionCount(kOptPreset), 3);
  EXPECT_EQ(main.getOptionText(kOptShadow, 0), nullptr);
  u32 steps = 0;  // at most the one full-screen try of the device: the apply ends
  while (main.applyOptionsStep() && steps < 5) ++steps;
  EXPECT_LE(steps, 1u);
}

// ---- Now loading

struct NoxLoadingFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  std::vector<uIdNowLoading00*> loadingUnits() const {
    std::vector<uIdNowLoading00*> out;
    for (u32 line = 0; line < sUnit::kLineNum; ++line)
      for (cUnit* u = sUnit::get()->getLine(line)->getTop(); u; u = u->mpNext)
        if (u->isKindOf(&uIdNowLoading00::DTI) && u->isAlive()) out.push_back(static_cast<uIdNowLoading00*>(u));
    return out;
  }
};

using NoxMainNowLoading = NoxLoadingFixture;

TEST_F(NoxMainNowLoading, TwiceMakesOneOwnedUnitAndOffTakesItAway) {
  mMain.setNowLoading(false, 1.0f);  // nothing shown: nothing changes
  EXPECT_EQ(mMain.mStatusFlag | mMain.mSystemFlag, 0u);
  EXPECT_EQ(sNoxSound::get()->getMode(), 0u);
  EXPECT_EQ(mMain.getNowLoadingStatus(), 1);
  mMain.setNowLoading(true, 2.0f);
  mMain.setNowLoading(true, 3.0f);
  const std::vector<uIdNowLoading00*> units = loadingUnits();
  ASSERT_EQ(units.size(), 1u);
  uIdNowLoading00* unit = units[0];
  EXPECT_EQ(unit->getMoveLine(), sNoxMain::kNowLoadingLine);
  EXPECT_TRUE(unit->isFix());
  EXPECT_EQ(unit->mDelay, 2.0f);
  EXPECT_EQ(unit->mHist, 0);
  EXPECT_EQ(mMain.mStatusFlag, 0x1u);
  EXPECT_EQ(mMain.mSystemFlag, 0x40u);
  EXPECT_TRUE(sNoxSound::get()->isModeHold());
  EXPECT_TRUE(mMain.isNowLoading());
  mMain.setNowLoadingControl(9);
  EXPECT_EQ(unit->mControl, 9);
  unit->mStatus = 5;
  EXPECT_EQ(mMain.getNowLoadingStatus(), 5);
  mMain.setNowLoading(false, 1.0f);
  EXPECT_EQ(unit->getState(), u32(cUnit::kStateKill));
  EXPECT_FALSE(unit->isFix());
  EXPECT_EQ(mMain.mStatusFlag | mMain.mSystemFlag, 0u);
  EXPECT_FALSE(sNoxSound::get()->isModeHold());
  EXPECT_EQ(mMain.getNowLoadingStatus(), 1);
  mMain.setNowLoadingControl(3);  // no unit: nothing to write
  EXPECT_EQ(unit->mControl, 9);
  EXPECT_FALSE(mMain.isNowLoading());
}

// A unit deleted by someone else reads as gone: the status answers 1.
TEST_F(NoxMainNowLoading, UnitDeletedElsewhereReadsAsNone) {
  mMain.setNowLoading(true, 1.0f);
  uIdNowLoading00* unit = loadingUnits().at(0);
  unit->mStatus = 0;
  sUnit::get()->removeUnit(unit);
  delete unit;
  EXPECT_EQ(mMain.getNowLoadingStatus(), 1);
  mMain.setNowLoadingControl(1);
  mMain.setNowLoading(false, 1.0f);
  EXPECT_EQ(mMain.mSystemFlag, 0u);
}

}  // namespace
