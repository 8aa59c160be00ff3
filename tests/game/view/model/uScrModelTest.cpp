// The scroll models: the scenery defaults, the hide bit hiding and showing
// a shown model (one hidden before stays hidden), the stop bit freezing the
// pose and the UV offsets, the pose taken once (unless moving every frame),
// the scrolled UV offsets of standard materials only, and the light group
// kept across a model change.
#include <gtest/gtest.h>

#include <memory>

#include "core/unit/sUnit.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/model/uScrModel.h"
#include "platform/os/Clock.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rModel.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

struct ScrModelFixture : ::testing::Test {
  void SetUp() override { sResource::get()->setRootDirectory(mRoot.string().c_str()); }
  void stop(u32 word) {
    mMain.setStopFlagWord(word, sNoxMain::kStopSys);
    mMain.updateStopAndScriptFlags();
  }
  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
};

using ScrModel = ScrModelFixture;

bool offsetIs(const cMaterialStandard& m, u32 i, f32 u, f32 v) {
  const ZeVector2 o = m.getUVOffset(i);
  return o.x == u && o.y == v;
}

TEST_F(ScrModel, SceneryDefaults) {
  uScrModel model;
  EXPECT_EQ(model.getTransMode(), uScrModel::kTransModeScenery);
  EXPECT_EQ(model.mShadowCastGroup, 0u);
  EXPECT_EQ(model.mShadowRecvGroup, 2u);
  EXPECT_EQ(model.mLightMapLightMask_, 0.75f);
  EXPECT_FALSE(model.mbMoveEveryFrame);
  model.setViewFlag(2, 1);
  model.setViewFlag(4, 1);  // ignored
  EXPECT_EQ(model.getViewFlag(2), 1);
  EXPECT_EQ(model.getViewFlag(4), 0);
  model.clearViewFlags();
  EXPECT_EQ(model.getViewFlag(2), 0);
}

// (Without the game's main system, whose resource manager refuses a missing
// file by ending the program.)
TEST(ScrModelResource, TheLightGroupIsKeptAcrossAModelChange) {
  uScrModel model;
  model.mLightGroup = 7;
  auto* resource = new rModel;
  model.setModelResource(resource);
  EXPECT_EQ(model.mLightGroup, 7u);
  model.setModelResource(nullptr);
  EXPECT_EQ(model.mLightGroup, 7u);
  resource->release();
}

TEST_F(ScrModel, TheHideBitHidesAShownModelAndShowsItAgain) {
  uScrModel shown, hidden;
  for (uScrModel* m : {&shown, &hidden}) m->setState(cUnit::kStateActive);
  hidden.mFlags &= ~cUnit::kFlagTrans;
  stop(uScrModel::kStopHideScenery);
  EXPECT_FALSE(shown.isStopped());
  EXPECT_FALSE(hidden.isStopped());
  EXPECT_FALSE(shown.mFlags & cUnit::kFlagTrans);
  EXPECT_TRUE(shown.mbHiddenByPause);
  EXPECT_FALSE(hidden.mbHiddenByPause);
  stop(0);
  shown.isStopped();
  hidden.isStopped();
  EXPECT_TRUE(shown.mFlags & cUnit::kFlagTrans);
  EXPECT_FALSE(hidden.mFlags & cUnit::kFlagTrans) << "hidden before the bit: stays hidden";
  stop(uScrModel::kStopScenery);
  EXPECT_TRUE(shown.isStopped());
  EXPECT_TRUE(shown.mbStopped);
}

TEST_F(ScrModel, ThePoseIsTakenOnceInTheFirstUnstoppedFrame) {
  uScrModel model;
  model.setState(cUnit::kStateActive);
  stop(uScrModel::kStopScenery);
  model.mPos = ZeVector3(0, 10, 0);
  model.move();
  EXPECT_EQ(model.getMode(), 0) << "stopped: not posed";
  EXPECT_EQ(model.mWorldMat[3].y, 0.0f);
  stop(0);
  model.move();
  EXPECT_EQ(model.mWorldMat[3].y, 10.0f);
  model.mPos = ZeVector3(0, 20, 0);
  for (u32 i = 0; i < 300; ++i) model.move();
  EXPECT_EQ(model.mWorldMat[3].y, 10.0f) << "the pose stays, also past 256 frames";
  model.mbMoveEveryFrame = true;
  model.move();
  EXPECT_EQ(model.mWorldMat[3].y, 20.0f);
}

// The light linker's effect scene keys scenery every frame: with its switch
// on the model is posed every frame, stopped or not.
TEST_F(ScrModel, TheLinkersEffectSceneMovesSceneryEveryFrame) {
  std::unique_ptr<sLightLinker> own;
  if (!sLightLinker::get()) own = std::make_unique<sLightLinker>();
  sLightLinker* linker = sLightLinker::get();
  ASSERT_NE(linker, nullptr);
  uScrModel model;
  model.setState(cUnit::kStateActive);
  model.move();
  linker->mEnableEffectScene = true;
  stop(uScrModel::kStopScenery);
  model.mPos = ZeVector3(0, 30, 0);
  model.move();
  EXPECT_EQ(model.mWorldMat[3].y, 30.0f) << "posed again, the stop bit notwithstanding";
  linker->mEnableEffectScene = false;
  model.mPos = ZeVector3(0, 40, 0);
  model.move();
  EXPECT_EQ(model.mWorldMat[3].y, 30.0f);
}

TEST_F(ScrModel, StandardMaterialsScrollByTheirSpeedsUnlessStopped) {
  uScrModelUV model;
  model.setState(cUnit::kStateActive);
  cMaterialStandard standard;
  cMaterial plain;
  cMaterial* materials[2] = {&standard, &plain};
  model.mpMaterial = materials;
  model.mMaterialNum = 2;
  model.mSpeedUV0 = ZeVector2{0.5f, 0.25f};
  model.mSpeedUV1 = ZeVector2{1, 2};
  model.mSpeedUV2 = ZeVector2{-1, 3};
  model.mDeltaTime = 2.0f;
  model.move();
  EXPECT_TRUE(offsetIs(standard, 0, 1.0f, 0.5f));
  EXPECT_TRUE(offsetIs(standard, 1, 2, 4));
  EXPECT_TRUE(offsetIs(standard, 2, -2, 6));
  stop(uScrModel::kStopScenery);
  model.move();
  EXPECT_TRUE(offsetIs(standard, 0, 1.0f, 0.5f)) << "stopped: no scroll";
  model.mpMaterial = nullptr;
  model.mMaterialNum = 0;
}

}  // namespace
