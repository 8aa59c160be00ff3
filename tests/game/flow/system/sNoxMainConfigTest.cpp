// Quality presets: each preset applied and found again, the key mask of
// detection, keys whose item is missing or holds no choice, the LOD hand-off
// and the saved texts of the options screen.
#include <gtest/gtest.h>

#include <string>

#include "core/app/sApp.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"

namespace {

struct NoxConfigFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;  // its systems register the other keys' items ("Lighting", "Specular", ...)
  std::string text(const char* key) const {
    const char* t = mMain.getConfigValueText(key);
    return t ? t : "(null)";
  }
};

using NoxMainConfig = NoxConfigFixture;

TEST_F(NoxMainConfig, EachPresetAppliesItsTextsAndLodAndIsDetectedAgain) {
  struct Case {
    u32 mPreset;
    const char* mLighting;
    const char* mSpecular;
    const char* mLod;
    const char* mJoint;
    const char* mAdhesion;
    s32 mControl[4];
    f32 mDistance[2];
  } cases[] = {
      {0, "LOW", "OFF", "LOW", "LOW", "LOW", {0, 0, 0, 0}, {4000.0f, 2000.0f}},
      {1, "MEDIUM", "OFF", "MIDDLE", "LOW", "HIGH", {1, 2, 5, 0}, {2000.0f, 1000.0f}},
      {2, "HIGH", "ON", "HIGH", "HIGH", "HIGH", {2, 5, 10, 0}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    mMain.applyPreset(c.mPreset);
    EXPECT_EQ(text("Lighting"), c.mLighting) << c.mPreset;
    EXPECT_EQ(text("Specular"), c.mSpecular) << c.mPreset;
    EXPECT_EQ(text("LOD"), c.mLod) << c.mPreset;
    EXPECT_EQ(text("Joint"), c.mJoint) << c.mPreset;
    EXPECT_EQ(text("Adhesion"), c.mAdhesion) << c.mPreset;
    EXPECT_EQ(mMain.mJointQuality, c.mJoint == std::string("HIGH") ? 1 : 0) << c.mPreset;
    EXPECT_EQ(mMain.mAdhesionQuality, c.mAdhesion == std::string("HIGH") ? 1 : 0) << c.mPreset;
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(mMain.mEnemyLodControl[i], c.mControl[i]) << c.mPreset;
    EXPECT_EQ(mMain.mRenderLodDistance[0], c.mDistance[0]) << c.mPreset;
    EXPECT_EQ(mMain.mRenderLodDistance[1], c.mDistance[1]) << c.mPreset;
    EXPECT_EQ(mMain.detectPreset(), c.mPreset);
  }
  mMain.applyPreset(3);  // no such preset: nothing changes
  EXPECT_EQ(text("Lighting"), "HIGH");
  EXPECT_EQ(mMain.detectPreset(), 2u);
}

TEST_F(NoxMainConfig, DetectionSkipsMaskedKeysAndCountsUnreadableItemsAsMatching) {
  mMain.applyPreset(2);
  ASSERT_TRUE(mMain.setConfigValue("Specular", "OFF"));  // "Specular" OFF: preset 2 no longer matches, neither do 0 and 1
  EXPECT_EQ(mMain.detectPreset(), sNoxMain::kPresetNone);
  mMain.mPresetMask = 1u << 6;  // "Specular" masked, as the stage area does
  EXPECT_EQ(mMain.detectPreset(), 2u);
  mMain.mPresetMask = ~0u;
  EXPECT_EQ(mMain.detectPreset(), 0u);
  mMain.mPresetMask = 0;
  mMain.applyPreset(1);
  mMain.mLODQuality = 7;  // a value that matches no choice reads as no text and matches
  EXPECT_EQ(mMain.getConfigValueText("LOD"), nullptr);
  EXPECT_EQ(mMain.detectPreset(), 1u);
}

TEST_F(NoxMainConfig, KeyTextsAndSettingFromText) {
  EXPECT_EQ(mMain.getConfigValueText("NoSuchKey"), nullptr);
  EXPECT_EQ(mMain.getConfigValueText("FrameRate"), nullptr);  // an item, but no preset key
  EXPECT_FALSE(mMain.setConfigValue("NoSuchKey", "LOW"));
  EXPECT_TRUE(mMain.setConfigValue("Lighting", "MEDIUM"));
  EXPECT_EQ(text("Lighting"), "MEDIUM");
  EXPECT_TRUE(mMain.setConfigValue("Specular", "OFF"));
  EXPECT_EQ(text("Specular"), "OFF");
  EXPECT_TRUE(mMain.setConfigValue("Specular", "ON"));
  EXPECT_EQ(text("Specular"), "ON");
  EXPECT_TRUE(mMain.setConfigValue("FrameRate", "30"));
  EXPECT_EQ(mMain.mFrameRateMode, sNoxMain::kFrameRate30);
  EXPECT_EQ(mMain.mMaxFps, 30.0f);
}

TEST_F(NoxMainConfig, SavedTextsPutTheSettingsBack) {
  mMain.applyPreset(1);
  mMain.saveConfigTexts();
  mMain.applyPreset(2);
  mMain.setConfigValue("Lighting", "LOW");
  mMain.restoreConfigTexts();
  EXPECT_EQ(text("Lighting"), "MEDIUM");
  EXPECT_EQ(text("Specular"), "OFF");
  EXPECT_EQ(text("LOD"), "MIDDLE");
  EXPECT_EQ(mMain.detectPreset(), 1u);
}

}  // namespace
