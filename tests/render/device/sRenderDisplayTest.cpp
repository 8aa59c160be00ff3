// The renderer's display side on the null device: the mode and refresh
// tables, nearest mode and rate, the present rectangle, the display setters
// and their change bits, the choice masks and the settings items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "render/camera/sCamera.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using Size = sRender::Size;

// The denominator defaults to 1, so a plain 60 means 60/1 Hz. Fractional rates are passed as a
// ratio: 60000 over 1001 is 59.94 Hz.
gpu::ModeDesc displayMode(u32 w, u32 h, u32 numerator, u32 denominator = 1) {
  gpu::ModeDesc m;
  m.mWidth = w;
  m.mHeight = h;
  m.mRefreshNumerator = numerator;
  m.mRefreshDenominator = denominator;
  return m;
}

// Records the block and release calls in the order they arrive, so a test can compare the whole
// sequence. The other hooks do nothing because they have to be overridden but are not checked
// here.
class DisplayKeyHook final : public sAppInputHook {
public:
  void setBlockSystemKeys(bool on) override { mCalls.push_back(on ? "block" : "release"); }
  void setAccessibilityKeys(bool) override {}
  void showCursorUnclipped() override {}
  void stopPadVibration() override {}
  std::vector<std::string> mCalls;
};

class RenderDisplay : public RenderFixture {
protected:
  void TearDown() override {
    // The base tear-down comes first and the app is deleted after it. The input hook is global
    // state, so it is cleared here to keep one test's hook from reaching the next.
    RenderFixture::TearDown();
    delete mpApp;
    mpApp = nullptr;
    sApp::setInputHook(nullptr);
  }
  // Replaces the whole null-device configuration: everything except the modes and the output flag
  // goes back to its default. Call it before makeRender(), as the tests here do.
  void useModes(std::vector<gpu::ModeDesc> modes, bool hasOutput = true) {
    gpu::NullConfig config;
    config.mModes = std::move(modes);
    config.mHasOutput = hasOutput;
    gpu::setNullConfig(config);
  }
  // Enumerates again as if the screen had the size given.
  void enumerateAt(Size screen) {
    // The field is written directly, without a setter, and has to be set before the enumeration,
    // which reads it to choose the modes whose refresh rates are collected.
    mpRender->mScreenSize = screen;
    mpRender->enumerateDisplayModes();
  }
  std::vector<std::string> modeNames() const {
    std::vector<std::string> names;
    for (u32 i = 0; i < mpRender->getModeCount(); ++i) names.push_back(mpRender->getMode(i).mName);
    return names;
  }
  std::vector<std::string> choiceNames(const sRender::Choice* choices) const {
    std::vector<std::string> names;
    // A choice table has no count; it ends at the first entry with a null name. Even a full table
    // therefore needs one more entry as its terminator.
    for (u32 i = 0; choices[i].mpName; ++i) names.push_back(choices[i].mpName);
    return names;
  }
  sApp* mpApp = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(RenderDisplay, ModesAreListedAtEachAspectOfTheirWidth) {
  useModes({displayMode(1440, 1080, 143856, 1000), displayMode(800, 600, 60),
            displayMode(1440, 1080, 60000, 1001), displayMode(1440, 1080, 60),
            // Skipped: too narrow, too low, a width not a multiple of 8.
            displayMode(632, 480, 60), displayMode(1024, 472, 60), displayMode(1444, 1080, 60)});
  makeRender();
  enumerateAt({1440, 810});
  // The table runs aspect by aspect (16:9, 16:10, 4:3), and within an aspect in device order.
  // Width 1440 gives 1440 * 9 / 16 = 810, then 900, then 1080; width 800 gives 450, 500 and 600.
  // The three 1440x1080 modes share one entry per aspect.
  EXPECT_EQ(modeNames(), (Names{"1440x810", "800x450", "1440x900", "800x500", "1440x1080", "800x600"}));
  // A mode's screen size and its back buffer differ: the 810-line frame sits in the 1080-line
  // buffer the device really offers, which leaves 270 lines for the bars.
  const sRender::ModeEntry& letterbox = mpRender->getMode(0);
  EXPECT_EQ(letterbox.mBackBuffer.mWidth, 1440);
  EXPECT_EQ(letterbox.mBackBuffer.mHeight, 1080);
  ASSERT_EQ(letterbox.mRateCount, 2u);
  EXPECT_EQ(letterbox.mRates[0], 144);  // 143.856 Hz
  EXPECT_EQ(letterbox.mRates[1], 60);   // 59.94 Hz and 60 Hz
  EXPECT_EQ(mpRender->getMode(1).mBackBuffer.mHeight, 600);
  EXPECT_EQ(mpRender->mDisplaySize.mWidth, 1440);
  EXPECT_EQ(mpRender->mDisplaySize.mHeight, 1080);
  // Choices are sorted by width and then height, unlike the mode table. Each choice's mValue holds
  // the mode index, so 1440x810 is choice 3 but has the value 0.
  EXPECT_EQ(choiceNames(mpRender->getModeChoices()),
            (Names{"800x450", "800x500", "800x600", "1440x810", "1440x900", "1440x1080"}));
  EXPECT_EQ(mpRender->getModeChoices()[3].mValue, 0);

  // Rates of the current screen size: in order of appearance, choices sorted.
  ASSERT_EQ(mpRender->getRefreshCount(), 2u);
  const sRender::RefreshEntry& first = mpRender->getRefresh(0);
  EXPECT_STREQ(first.mName, "144Hz");
  EXPECT_EQ(first.mCount, 1u);
  EXPECT_EQ(first.mNumerator, 143856u);
  EXPECT_EQ(first.mDenominator, 1000u);
  const sRender::RefreshEntry& second = mpRender->getRefresh(1);
  EXPECT_EQ(second.mRate, 60u);
  // The count is of device modes at the current size that round to this rate. The 800x600 mode at
  // 60 Hz is left out; with it the count would be 3.
  EXPECT_EQ(second.mCount, 2u);
  EXPECT_EQ(second.mNumerator, 60000u);  // the first mode seen with the rate
  EXPECT_EQ(choiceNames(mpRender->getRefreshChoices()), (Names{"60Hz", "144Hz"}));
  EXPECT_TRUE(mpRender->isFullScreenAvailable());
}

TEST_F(RenderDisplay, TablesStopAtTheirLimits) {
  std::vector<gpu::ModeDesc> modes;
  // Widths run from 640 to 640 + 8 * 199 = 2232 in steps of 8, so none is dropped for its width.
  for (u32 i = 0; i < 200; ++i) modes.push_back(displayMode(640 + 8 * i, 480, 60));
  // Twenty rates, 50 to 69 Hz, at a single size overfill both the refresh table and the rate list
  // of that one mode.
  for (u32 r = 0; r < 20; ++r) modes.push_back(displayMode(1280, 720, 50 + r));
  useModes(modes);
  makeRender();
  enumerateAt({1280, 720});
  EXPECT_EQ(mpRender->getModeCount(), sRender::kModeMax);
  EXPECT_EQ(mpRender->getRefreshCount(), sRender::kRefreshMax);
  // choiceNames() stops at a null name, so this also shows that a full choice list is still
  // terminated.
  EXPECT_EQ(choiceNames(mpRender->getRefreshChoices()).size(), sRender::kRefreshMax);
  const s32 hd = mpRender->findNearestDisplayMode({1280, 720});
  ASSERT_GE(hd, 0);
  EXPECT_EQ(mpRender->getMode(u32(hd)).mScreen.mHeight, 720);
  EXPECT_EQ(mpRender->getMode(u32(hd)).mRateCount, sRender::kRefreshMax);
}

TEST_F(RenderDisplay, WithoutAnOutputFourFixedModesAndNoFullScreenItems) {
  // The device modes passed in are ignored when there is no output; the four names expected below
  // come from a fixed list.
  useModes(gpu::NullConfig::defaultModes(), false);
  // The app is created before the renderer so that it is there to receive the renderer's settings
  // items.
  mpApp = new sApp(0);
  makeRender();
  EXPECT_FALSE(mpRender->isFullScreenAvailable());
  EXPECT_EQ(modeNames(), (Names{"800x600", "1024x768", "1152x720", "1280x720"}));
  EXPECT_EQ(mpRender->getMode(2).mRateCount, 0u);
  ASSERT_EQ(mpRender->getRefreshCount(), 1u);
  EXPECT_STREQ(mpRender->getRefresh(0).mName, "60Hz");
  // The 60Hz entry stands in for a real rate: its count is 0 because no device mode backs it.
  EXPECT_EQ(mpRender->getRefresh(0).mCount, 0u);

  sApp::Item* fullScreen = mpApp->getItem(u32(mpApp->findItem("FullScreen", 0xFFFF)));
  sApp::Item* refresh = mpApp->getItem(u32(mpApp->findItem("RefreshRate", 0xFFFF)));
  ASSERT_TRUE(fullScreen && refresh);
  // The items still exist without an output, but they refuse values.
  EXPECT_FALSE(fullScreen->setText("on"));
  EXPECT_FALSE(refresh->isAllowed(60));
  // Creating the renderer can leave change bits set. They are cleared so that the check sees only
  // what the two setters do, called here without going through the items.
  mpRender->mChangeFlags = 0;
  mpRender->setFullScreen(true);
  mpRender->setRefreshRate(75);
  EXPECT_FALSE(mpRender->mFullScreen);
  EXPECT_EQ(mpRender->mChangeFlags, 0u);
}

TEST_F(RenderDisplay, NearestModeAndRateTakeTheFirstOfEqualDistance) {
  useModes({displayMode(1280, 720, 60), displayMode(1280, 800, 60)});
  makeRender();
  enumerateAt({1280, 720});
  // Width 1280 gives 720 lines at 16:9 and 800 at 16:10. At 4:3 it would need 960 lines, more than
  // either mode has, so there are just two entries.
  ASSERT_EQ(modeNames(), (Names{"1280x720", "1280x800"}));
  // Height 760 is 40 lines from both 720 and 800, and the earlier entry wins. At 761 the distances
  // are 41 and 39, so the second is taken.
  EXPECT_EQ(mpRender->findNearestDisplayMode({1280, 760}), 0);
  EXPECT_EQ(mpRender->findNearestDisplayMode({1280, 761}), 1);
  EXPECT_EQ(mpRender->findNearestDisplayMode({0, 0}), 0);

  // The mode is built by hand because findNearestRefreshRate() needs just its rate list and the
  // renderer's current rate. From 60, both 50 and 70 are 10 away and the first wins; from 61 the
  // distances are 11 and 9, so 70 wins.
  sRender::ModeEntry mode = {};
  mode.mRates[0] = 50;
  mode.mRates[1] = 70;
  mode.mRates[2] = 75;
  mode.mRateCount = 3;
  struct Case {
    u32 current, expected;
  } cases[] = {{60, 50}, {61, 70}, {100, 75}, {0, 50}};
  for (const Case& c : cases) {
    mpRender->mRefreshRate = c.current;
    EXPECT_EQ(mpRender->findNearestRefreshRate(mode), c.expected) << c.current;
  }
  // With no rates to choose from the answer is 0, which callers have to expect for modes listed
  // without an output.
  mode.mRateCount = 0;
  EXPECT_EQ(mpRender->findNearestRefreshRate(mode), 0u);
}

TEST_F(RenderDisplay, FullScreenFrameIsCentredInItsBackBuffer) {
  // Without adjustment the frame keeps its size and the spare lines are split evenly. For 810
  // lines in 1080 the top is (1080 - 810) / 2 = 135 and the bottom is 135 + 810 = 945.
  struct Case {
    std::vector<gpu::ModeDesc> modes;
    Size screen;
    bool adjust;
    sApp::Rect expected;
  } cases[] = {
      {{displayMode(1440, 1080, 60)}, {1440, 810}, false, {0, 135, 1440, 945}},
      {{displayMode(1920, 1200, 60)}, {1920, 1080}, false, {0, 60, 1920, 1140}},
      // The display (its largest mode) against the back buffer: pixels half
      // as tall, so the frame is squeezed to half its height.
      {{displayMode(1024, 768, 60), displayMode(1024, 1536, 60)}, {1024, 576}, true, {0, 240, 1024, 528}},
      // Pixels twice as tall: stretched past the back buffer, so narrowed instead.
      {{displayMode(1024, 768, 60), displayMode(2560, 960, 60)}, {1024, 576}, true, {256, 96, 768, 672}},
      // Past a factor of two: left as it is.
      {{displayMode(1024, 768, 60), displayMode(2560, 768, 60)}, {1024, 576}, true, {0, 96, 1024, 672}},
      // Equal pixel shapes: nothing to adjust.
      {{displayMode(1440, 1080, 60)}, {1440, 810}, true, {0, 135, 1440, 945}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen.mHeight) + (c.adjust ? " adjusted" : ""));
    // The configuration has to be in place before each makeRender(), so every case builds its own
    // renderer.
    useModes(c.modes);
    makeRender();
    mpRender->changeDisplayMode(c.screen, true, false);
    // The factor is the display's shape over the buffer's. For 1024x1536 against 1024x768 it is
    // (2/3) / (4/3) = 0.5: 576 lines become 288, from 240 to 528. For 2560x960 it is 2: 1152 lines
    // would not fit in 768, so the width is halved to 512 instead, from 256 to 768. For 2560x768
    // it is 2.5, beyond the limit of two, and the frame stays unadjusted.
    mpRender->updatePresentRect(c.adjust);
    // These two checks make sure the requested mode was really taken; otherwise the rectangle
    // would belong to another mode or to a window.
    ASSERT_TRUE(mpRender->mFullScreen);
    ASSERT_EQ(mpRender->mScreenSize.mHeight, c.screen.mHeight);
    const sApp::Rect r = mpRender->mPresentRect;
    EXPECT_EQ(r.mLeft, c.expected.mLeft);
    EXPECT_EQ(r.mTop, c.expected.mTop);
    EXPECT_EQ(r.mRight, c.expected.mRight);
    EXPECT_EQ(r.mBottom, c.expected.mBottom);
    delete mpRender;
    // Cleared so that the pointer does not stay dangling after the last case.
    mpRender = nullptr;
  }
}

TEST_F(RenderDisplay, WindowFrameCoversTheScreenSize) {
  makeRender();
  // In a window the flag is remembered but does not change the rectangle, which is the default
  // 1280x720 screen from corner to corner.
  mpRender->updatePresentRect(true);
  EXPECT_TRUE(mpRender->getAdjustAspect());
  const sApp::Rect r = mpRender->mPresentRect;
  EXPECT_EQ(r.mLeft, 0);
  EXPECT_EQ(r.mTop, 0);
  EXPECT_EQ(r.mRight, 1280);
  EXPECT_EQ(r.mBottom, 720);
}

TEST_F(RenderDisplay, SimpleSettersAnswerAtOnce) {
  makeRender();
  mpRender->mChangeFlags = 0;
  mpRender->setVSync(true);
  // VSync and the present interval are one setting: turning VSync on stores interval 1, and the
  // final interval of 0 below turns it off again.
  EXPECT_TRUE(mpRender->getVSync());
  EXPECT_EQ(mpRender->getPresentInterval(), 1u);
  struct Case {
    // Intervals above 3 become 0; they are neither clamped to 3 nor ignored. The 7 follows a
    // stored 3, so a setter that ignored it would still answer 3.
    u32 set, stored;
  } intervals[] = {{3, 3}, {7, 0}, {4, 0}, {2, 2}, {0, 0}};
  for (const Case& c : intervals) {
    mpRender->setPresentInterval(c.set);
    EXPECT_EQ(mpRender->getPresentInterval(), c.stored) << c.set;
  }
  EXPECT_FALSE(mpRender->getVSync());
  mpRender->setStereoActive(true);
  EXPECT_FALSE(mpRender->isStereoActive());  // no stereo handle
  EXPECT_EQ(mpRender->mChangeFlags, 0u);
}

TEST_F(RenderDisplay, FormatClassNeedsItsCapabilityBit) {
  makeRender();
  struct Case {
    u32 rtFormat, formatClass;
    // Class 1 needs bit 0x4, class 2 needs 0x8 and class 3 needs 0x2, so the bits do not follow
    // the class order. Class 4 needs none, and 5 and above are refused even with all four bits
    // set.
    bool taken;
  } cases[] = {{0x1, 0, false},  // equal: nothing
               {0x4, 1, true},  {0x2, 1, false}, {0x8, 2, true},  {0x4, 2, false},  {0x2, 3, true},
               {0x8, 3, false}, {0x0, 4, true},  {0xF, 5, false}, {0xF, 200, false}};
  for (const Case& c : cases) {
    // The class is reset directly for each case because the setter does nothing when the class
    // asked for is already set.
    mpRender->mHdrMode = 0;
    mpRender->mChangeFlags = 0;
    mpRender->mCaps.mRTFormat = c.rtFormat;
    mpRender->setHdrMode(c.formatClass);
    EXPECT_EQ(mpRender->getHdrMode(), c.taken ? c.formatClass : 0u) << c.formatClass;
    EXPECT_EQ(mpRender->mChangeFlags, c.taken ? u32(sRender::kChangeHdr) : 0u) << c.formatClass;
  }
}

TEST_F(RenderDisplay, AntiAliasingFollowsTheFormatClass) {
  gpu::NullConfig config;
  config.mQualityLevels = {{gpu::kFormatR16G16B16A16Float, 8, 0}};  // no 8 samples at class 3
  gpu::setNullConfig(config);
  makeRender();
  mpRender->mChangeFlags = 0;
  mpRender->setAntiAliasing(4);  // never supported
  EXPECT_EQ(mpRender->getAntiAliasing(), 0u);
  EXPECT_EQ(mpRender->mChangeFlags, 0u);
  mpRender->setAntiAliasing(3);
  EXPECT_EQ(mpRender->getAntiAliasing(), 3u);
  EXPECT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeAntiAliasing));
  // The stored setting stays at 3 while the getter answers 0, because the getter checks support
  // against the current format class. Reading the field instead of the getter can give a level the
  // current format does not support.
  mpRender->setHdrMode(3);
  EXPECT_EQ(mpRender->mAntiAliasing, 3u);
  EXPECT_EQ(mpRender->getAntiAliasing(), 0u);
}

TEST_F(RenderDisplay, ChoiceMasksFollowTheCapabilities) {
  makeRender();
  // A reference, so the edits below change the capabilities the renderer itself reads.
  sRender::Caps& caps = mpRender->mCaps;
  caps.mLDRMSAA = 0x7;
  caps.mLDRCSAA = 0x5;
  caps.mHDRMSAA = 0x1F;
  caps.mHDRCSAA = 0xF;
  struct Case {
    const char* adapter;
    // The mask is the MSAA bits with the CSAA bits above them, shifted by 5. For class 0 that is
    // 0x7 | (0x5 << 5) = 0x0A7, and for class 3 it is 0x1F | (0xF << 5) = 0x1FF. CSAA is added
    // only when the adapter name has NVIDIA in capitals. Class 0 reads the LDR masks, 3 and 4 the
    // HDR ones.
    u32 formatClass, mask;
  } cases[] = {{"NVIDIA GeForce", 0, 0x0A7},
               {"Other Adapter", 0, 0x007},
               {"nvidia", 0, 0x007},
               {"NVIDIA GeForce", 3, 0x1FF},
               {"Other Adapter", 4, 0x01F}};
  for (const Case& c : cases) {
    std::strcpy(caps.mDeviceName, c.adapter);
    mpRender->mHdrMode = c.formatClass;
    EXPECT_EQ(mpRender->getAntiAliasingChoices(), c.mask) << c.adapter << " " << c.formatClass;
  }
  struct HdrCase {
    // Bit n of the result offers class n, and class 0 is always offered. With every capability bit
    // the mask is 0xB, classes 0, 1 and 3: setHdrMode() also accepts 2 and 4, but they are not
    // offered as choices.
    u32 rtFormat, mask;
  } hdr[] = {{0x0, 0x1}, {0x4, 0x3}, {0x2, 0x9}, {0xF, 0xB}};
  for (const HdrCase& c : hdr) {
    caps.mRTFormat = c.rtFormat;
    EXPECT_EQ(mpRender->getHdrChoices(), c.mask) << c.rtFormat;
  }
}

TEST_F(RenderDisplay, ResolutionInAWindowTakesTheModesScreenSize) {
  useModes({displayMode(1440, 1080, 60), displayMode(1280, 720, 60)});
  makeRender();
  mpRender->mChangeFlags = 0;
  // An index below zero or past the table is ignored without raising a change bit.
  for (s32 bad : {-1, 200}) {
    mpRender->setResolution(bad);
    EXPECT_EQ(mpRender->mChangeFlags, 0u) << bad;
  }
  // Pins down what index 0 means before it is used, since the table is ordered by aspect.
  ASSERT_STREQ(mpRender->getMode(0).mName, "1440x810");
  mpRender->setResolution(0);
  EXPECT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeSize));
  EXPECT_EQ(mpRender->getResolution(), 0);
  EXPECT_EQ(mpRender->mBackBufferSize.mHeight, 810);  // a window shows the screen size as it is
  // The mode index belongs to full screen only; a window leaves it at -1 even when its size
  // matches a mode.
  EXPECT_EQ(mpRender->mModeIndex, -1);
  EXPECT_EQ(mpRender->mPresentRect.mBottom, 810);
  // A size that is in no table entry has no resolution index, so the getter answers -1.
  mpRender->mScreenSize = {1000, 700};
  EXPECT_EQ(mpRender->getResolution(), -1);

  mpControl->setPresentOccluded(true);
  mpRender->mChangeFlags = 0;
  // While presenting is occluded the request is dropped, not queued: neither the size nor a change
  // bit is kept.
  mpRender->setResolution(1);
  EXPECT_EQ(mpRender->mChangeFlags, 0u);
  EXPECT_EQ(mpRender->mScreenSize.mWidth, 1000);
}

TEST_F(RenderDisplay, SwitchingPresentationSetsItsBitsAndTheSystemKeys) {
  DisplayKeyHook keys;
  sApp::setInputHook(&keys);
  useModes({displayMode(1440, 1080, 60), displayMode(1280, 720, 60)});
  mpApp = new sApp(0);
  // Set before the renderer is created. The size is deliberately not that of any mode, so the
  // switch has to find the nearest.
  mpApp->mWindowSize = {1270, 700};
  makeRender();
  mpRender->mChangeFlags = 0;
  mpRender->setFullScreen(true);
  EXPECT_TRUE(mpRender->mFullScreen);
  // The window's 1270 x 700 becomes the nearest mode's 1280 x 720.
  EXPECT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeFullScreen | sRender::kChangeSize));
  ASSERT_GE(mpRender->mModeIndex, 0);
  EXPECT_EQ(mpRender->getMode(u32(mpRender->mModeIndex)).mScreen.mHeight, 720);

  // A refresh change still pending when full screen is left is dropped: the bits expected below no
  // longer include it.
  mpRender->mChangeFlags = sRender::kChangeRefreshRate;
  mpRender->setFullScreen(false);
  EXPECT_FALSE(mpRender->mFullScreen);
  EXPECT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeFullScreen | sRender::kChangeWindowFrame));
  EXPECT_EQ(mpRender->mScreenSize.mWidth, 1280);  // the client size snapped to its nearest mode
  EXPECT_EQ(mpRender->mModeIndex, -1);
  // One call for each switch that was taken: entering full screen blocks the system keys, leaving
  // it releases them.
  EXPECT_EQ(keys.mCalls, (Names{"block", "release"}));

  // A switch the swap chain cannot show yet is not taken.
  mpControl->setPresentOccluded(true);
  mpRender->mChangeFlags = 0;
  mpRender->setFullScreen(true);
  EXPECT_FALSE(mpRender->mFullScreen);
  EXPECT_EQ(mpRender->mChangeFlags, 0u);
  // The renderer is deleted while the hook, a local of this test, still exists.
  delete mpRender;
  mpRender = nullptr;
}

TEST_F(RenderDisplay, RefreshChangeWaitsForAPendingSwitch) {
  useModes({displayMode(1280, 720, 60), displayMode(1280, 720, 75)});
  // The settings are read while the renderer is created, so they are written first. This starts it
  // in full screen at 60 Hz.
  writeConfig("[DISPLAY]\nFullScreen=on\nResolution=1280x720\nRefreshRate=60\n");
  makeRender();
  ASSERT_TRUE(mpRender->mFullScreen);
  EXPECT_EQ(mpRender->getRefreshRate(), 60u);
  // Stands for a full-screen switch that has not been applied yet. The new rate is discarded, not
  // remembered, so it has to be asked for again once the bit is gone, as below.
  mpRender->mChangeFlags = sRender::kChangeFullScreen;
  mpRender->setRefreshRate(75);
  EXPECT_EQ(mpRender->getRefreshRate(), 60u);
  EXPECT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeFullScreen));

  mpRender->mChangeFlags = 0;
  mpRender->setRefreshRate(75);
  EXPECT_EQ(mpRender->getRefreshRate(), 75u);
  EXPECT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeRefreshRate));
  mpRender->setRefreshRate(75);  // unchanged: nothing more
  EXPECT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeRefreshRate));
}

TEST_F(RenderDisplay, SettingsItemsGoThroughTheSetters) {
  mpApp = new sApp(0);
  makeRender();
  // The order matters to this test: the items are fetched below by their index, 3 for HDR, 5 for
  // Resolution and 8 for VSYNC.
  const char* keys[] = {"RenderingThread", "SLI",         "Stereo",     "HDR",   "MSAA",
                        "Resolution",      "RefreshRate", "FullScreen", "VSYNC", "AdjustAspect"};
  const u16 groups[] = {sApp::kGroupCpu,      sApp::kGroupGraphics, sApp::kGroupGraphics,
                        sApp::kGroupGraphics, sApp::kGroupGraphics, sApp::kGroupDisplay,
                        sApp::kGroupDisplay,  sApp::kGroupDisplay,  sApp::kGroupDisplay,
                        sApp::kGroupDisplay};
  ASSERT_EQ(mpApp->getItemNum(), 10u);
  for (u32 i = 0; i < 10; ++i) {
    EXPECT_STREQ(mpApp->getItem(i)->getKey(), keys[i]);
    EXPECT_EQ(mpApp->getItem(i)->getGroup(), groups[i]) << keys[i];
  }
  mpRender->mChangeFlags = 0;
  // HIGH is class 3, which needs bit 0x2: 0x1 lacks it and 0x3 has it. The capabilities change
  // after the item was made, so the item has to work out its allowed values on each call.
  mpRender->mCaps.mRTFormat = 0x1;
  sApp::Item* hdr = mpApp->getItem(3);
  EXPECT_FALSE(hdr->setText("HIGH"));  // not in the mask
  mpRender->mCaps.mRTFormat = 0x3;
  EXPECT_TRUE(hdr->setText("HIGH"));
  EXPECT_EQ(mpRender->getHdrMode(), 3u);
  EXPECT_EQ(hdr->getValue(), 3);
  EXPECT_TRUE(mpRender->mChangeFlags & sRender::kChangeHdr);

  sApp::Item* resolution = mpApp->getItem(5);
  EXPECT_TRUE(resolution->setText("1024x768"));
  EXPECT_EQ(mpRender->mScreenSize.mWidth, 1024);
  EXPECT_STREQ(resolution->getChoiceText(), "1024x768");

  sApp::Item* vsync = mpApp->getItem(8);
  // HDR and Resolution above act within setText(); this one is read back only after the frame
  // step.
  EXPECT_TRUE(vsync->setText("on"));
  mpRender->preFrame();  // switches are taken up by the frame step
  EXPECT_TRUE(mpRender->getVSync());
  delete mpRender;
  mpRender = nullptr;
}

}  // namespace

namespace {

// The swap-chain steps of a display change, in the order the device saw them.
std::vector<std::string> displaySteps(const std::vector<std::string>& log) {
  std::vector<std::string> steps;
  // rfind(prefix, 0) == 0 tests whether a call starts with the prefix. "Resize" takes in both
  // ResizeBuffers and ResizeTarget, and "refused" is kept so that a rejected call breaks the
  // comparison instead of passing unseen.
  for (const std::string& call : log)
    if (call == "Present" || call.rfind("Resize", 0) == 0 || call.rfind("SetFullscreenState", 0) == 0 ||
        call.rfind("refused", 0) == 0)
      steps.push_back(call);
  return steps;
}

TEST_F(RenderDisplay, ChangesReachTheSwapChainAfterAPresentThatCanShow) {
  makeRender();
  mpRender->present();  // the first reset after creation
  ASSERT_EQ(mpRender->mChangeFlags, 0u);
  mpRender->setFullScreen(true);
  // Only the full-screen bit is set: the default 1280x720 is already a mode, so the size does not
  // change.
  ASSERT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeFullScreen));

  // Occluded: the change waits and is retried after each present.
  mpControl->setPresentOccluded(true);
  mpControl->setCallLog(true);
  // Neither of these presents leaves a step in the log, and the bit stays set for the next try.
  mpRender->present();
  mpRender->present();
  EXPECT_EQ(displaySteps(mpControl->takeCallLog()), Names{});
  EXPECT_EQ(mpRender->mChangeFlags, u32(sRender::kChangeFullScreen));

  mpControl->setPresentOccluded(false);
  mpRender->present();
  // The log is kept whole because its last entry is checked too. Taking it also empties it, so
  // each comparison below sees only its own steps.
  std::vector<std::string> log = mpControl->takeCallLog();
  EXPECT_EQ(displaySteps(log), (Names{"Present", "Present", "Present", "ResizeBuffers 1280x720",
                                      "SetFullscreenState on", "ResizeTarget 1280x720 60/1"}));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "ClearRenderTargetView");  // the new back buffer starts black
  EXPECT_EQ(mpRender->mChangeFlags, 0u);
  // The swap chain cannot resize its buffers while references to them are held, so the surface
  // must be let go and made again. The gamma is marked to be set again as well.
  EXPECT_NE(mpRender->mpBackBufferSurface, nullptr);
  EXPECT_NE(mpRender->mpScreenTexture, nullptr);
  EXPECT_TRUE(mpRender->mGammaDirty);

  // Back into a window: the state goes first, then the buffers.
  mpRender->setFullScreen(false);
  // As on the way in, one present() makes three device presents before the swap chain is touched.
  // The target is resized last, here with no refresh rate (0/0).
  mpRender->present();
  EXPECT_EQ(displaySteps(mpControl->takeCallLog()),
            (Names{"Present", "Present", "Present", "SetFullscreenState off", "ResizeBuffers 1280x720",
                   "ResizeTarget 1280x720 0/0"}));
  EXPECT_EQ(mpRender->mChangeFlags, 0u);

  // A format-class change resets the targets without touching the swap chain.
  mpRender->setHdrMode(3);
  mpRender->present();
  EXPECT_EQ(displaySteps(mpControl->takeCallLog()), (Names{"Present", "Present", "Present"}));
  // The screen texture is remade in the format of class 3, which proves the reset took place
  // although no resize was logged.
  EXPECT_EQ(mpRender->mpScreenTexture->getFormat(), u32(gpu::kFormatR16G16B16A16Float));
}

TEST_F(RenderDisplay, AppliedChangeGivesTheCameraSystemTheNewScreen) {
  makeRender();
  // Uses up the reset left from creation, so the later present() applies only the size change.
  mpRender->present();
  sShader* shader = new sShader;
  sCamera* camera = new sCamera;
  // Only records the new size and its change bits; present() is what applies them and passes the
  // screen on to the camera system.
  mpRender->changeDisplayMode(Size{1024, 768}, false, false);
  ZeRect rect;
  camera->getScreenRect(&rect);
  EXPECT_NE(rect.right, 1024);  // not before the change is applied
  mpRender->present();
  camera->getScreenRect(&rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 1024);
  EXPECT_EQ(rect.bottom, 768);
  // The two systems are deleted in reverse order of creation, while the renderer still exists.
  delete camera;
  delete shader;
}

}  // namespace
