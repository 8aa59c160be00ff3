// The game renderer: its start values, the draw-buffer guard, the scene
// begin, the gamma that follows the setting, the start display mode and the
// refresh-rate list.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/render/sNoxRender.h"
#include "game/view/light_linker/sLightLinker.h"

namespace {
// Rates are stored in the order given and counted in mRateCount, so a test can pass an unsorted or
// empty list.
sRender::ModeEntry modeWithRates(s32 w, s32 h, std::initializer_list<u8> rates) {
  sRender::ModeEntry mode{};
  mode.mScreen = mode.mBackBuffer = {w, h};
  for (const u8 r : rates) mode.mRates[mode.mRateCount++] = r;
  return mode;
}
}  // namespace

TEST(NoxRender, StartValuesAndTheBufferGuard) {
  // The main system has to be alive before sNoxRender::get() is asked, since the renderer is
  // reached through it.
  sNoxMain main;
  sNoxRender* render = sNoxRender::get();
  ASSERT_NE(render, nullptr);
  // The guard cases below rely on this limit: their total of 0x2001FF is just over it.
  EXPECT_EQ(render->mBufferLimit, 0x200000u);
  EXPECT_TRUE(render->mEnableBufferLimit);
  EXPECT_EQ(render->mFuncLighting, 9);
  EXPECT_EQ(render->mFuncNormal, 4);
  EXPECT_EQ(render->mFuncSpecular, 5);
  EXPECT_EQ(render->mShadowAlphaRef, 1.0f);
  ZePropertyList list;
  render->registerProperties(&list);
  EXPECT_STREQ(list.getAt(0)->mpName, "mDispBoundary");
  for (const char* name : {"mOMSimpleCulling", "mFuncLighting", "mBufferMaxUsed", "mVFCulling", "Gamma"})
    EXPECT_NE(list.findByName(name), nullptr) << name;
  // Two contexts' bytes over the limit: the low byte carries the flag.
  for (const bool guard : {true, false}) {
    render->mEnableBufferLimit = guard;
    // Cleared by hand on each pass; otherwise the first pass's maximum would satisfy the second
    // pass's check.
    render->mBufferMaxUsed = 0;
    render->beginScene(nullptr);
    // The sum is 0x2001FF. Its low byte is dropped, giving 0x200100, and the flag is put there as
    // 1 when the guard is on. The recorded maximum keeps the full sum.
    EXPECT_EQ(render->noteBufferTotal(0x1000FF + 0x100100), guard ? 0x200101u : 0x200100u);
    EXPECT_EQ(render->mBufferMaxUsed, 0x2001FFu);
    // 5 fits in the low byte, so it vanishes from the result and only the held flag is left. The
    // smaller total doesn't lower the maximum.
    EXPECT_EQ(render->noteBufferTotal(5), guard ? 1u : 0u) << "held until the next scene";
    EXPECT_EQ(render->mBufferMaxUsed, 0x2001FFu);
  }
  // The scene begin clears the flag.
  render->mEnableBufferLimit = true;
  // Raises the flag first, so that the check after beginScene shows it being cleared and not
  // merely unset.
  render->noteBufferTotal(0x300000);
  main.move();
  cTrans* scene = render->getTrans(0);
  ASSERT_NE(scene, nullptr);
  render->beginScene(scene);
  EXPECT_FALSE(render->isOverBufferLimit());
  // The per-view hook is the light linker's shadow step.
  const u32 steps = sLightLinker::get()->mShadowSteps[1];
  render->prepareScene(1);
  EXPECT_EQ(sLightLinker::get()->mShadowSteps[1], steps + 1);
}

TEST(NoxRender, GammaFollowsTheSettingOnlyWhenItChanges) {
  sNoxMain main;
  sNoxRender* render = sNoxRender::get();
  cSystemInfo& system = sInfoMan::get()->getLiveSystemInfo();
  struct Case {
    s32 setting;
    f32 gamma;
  } cases[] = {{30, 1.25f}, {10, 0.75f}, {20, 1.0f}, {0, 0.5f}, {40, 1.5f}};
  // The expected gamma is 0.5 + setting / 40, so 30 gives 0.5 + 0.75 = 1.25. Neighbouring cases
  // differ, so each move sees a changed setting.
  for (const Case& c : cases) {
    system.mLive.mWord20 = c.setting;
    render->move();
    EXPECT_FLOAT_EQ(render->getGamma(), c.gamma) << c.setting;
  }
  // The setting is still 40 from the last case, which would give 1.5; a move that applied it again
  // would overwrite the 2.0.
  render->setGamma(2.0f);
  render->move();
  EXPECT_EQ(render->getGamma(), 2.0f) << "the setting did not change";
}

TEST(NoxRender, DisplayModeAndRefreshRates) {
  struct Size {
    s32 w, h, wantW, wantH;
  } sizes[] = {{1600, 900, 1280, 720}, {1920, 1080, 1280, 720}, {1280, 800, 1280, 800}, {1024, 768, 1024, 768},
               {1920, 720, 1920, 720}};
  // Sizes larger than 1280x720 on both sides come down to it. 1280x800 and 1920x720 exceed it on
  // one side only and stay.
  for (const Size& c : sizes) {
    const sRender::Size got = sNoxRender::chooseStartSize({c.w, c.h});
    EXPECT_EQ(got.mWidth, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(got.mHeight, c.wantH) << c.w << "x" << c.h;
  }
  struct Rates {
    std::initializer_list<u8> rates;
    s32 want;
  } rates[] = {{{24, 50, 72}, 50}, {{48, 72}, 48}, {{50, 59, 75}, 59}, {{58, 62}, 58}, {{}, 60}};
  // The target is 60. In {48, 72} both are 12 away and the lower, earlier one wins; an empty list
  // gives 60 itself.
  for (const Rates& c : rates) EXPECT_EQ(sNoxRender::nearestRate(modeWithRates(1280, 720, c.rates)), c.want);
  const sRender::ModeEntry modes[] = {modeWithRates(1280, 720, {120, 60}), modeWithRates(1920, 1080, {60, 144, 75})};
  u8 out[8] = {};
  // Five rates go in, but 60 is in both modes and is kept once, so four come out, in ascending
  // order.
  ASSERT_EQ(sNoxRender::collectRates(modes, 2, out, 8), 4u);
  EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{60, 75, 120, 144}));
  EXPECT_EQ(sNoxRender::collectRates(modes, 2, out, 2), 2u) << "never past the caller's room";
  EXPECT_EQ(sNoxRender::collectRates(modes, 0, out, 8), 0u);
  // Without a listed mode the start size stays and the rate is 60.
  sNoxMain main;
  sNoxRender* render = sNoxRender::get();
  render->mBaseDisplaySize = {1600, 900};
  render->chooseDisplayMode();
  // The mode list depends on the machine running the test, so the fallback is checked only when
  // the list is empty.
  if (render->getModeCount() == 0) {
    EXPECT_EQ(render->mDisplayModeRate, 60);
    EXPECT_EQ(render->mDisplayModeSize.mWidth, 1280);
  }
  EXPECT_FALSE(render->isDisplayModeListed("1x1", "60"));
  EXPECT_FALSE(sNoxRender::hasTechniqueVariation(nullptr, 1, 3)) << "no material, no variation";
  render->setFuncLighting(7);
  EXPECT_EQ(render->getFuncLighting(), 7);
}
