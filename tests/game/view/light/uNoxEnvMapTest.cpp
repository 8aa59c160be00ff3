// The game's environment map: its flag and property, the baked cube only
// when none is set, the draw rule (no forced fill, the first level of each
// blur range, the cycle counted modulo 3) and the move that does nothing.
#include "game/view/light/uNoxEnvMap.h"

#include <gtest/gtest.h>

#include <set>

#include "core/unit/uCoord.h"
#include "render/camera/sCamera.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/game/view/light/LightUnitTestSupport.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

class NoxEnvMap : public LightFixture {
protected:
  void SetUp() override {
    LightFixture::SetUp();
    mpCameras = new sCamera;
  }
  void TearDown() override {
    for (rRenderTargetTexture* t : mCubes) t->release();
    LightFixture::TearDown();
    delete mpCameras;
  }
  rRenderTargetTexture* cube(u32 edge, u32 levels) {
    auto* t = new rRenderTargetTexture;
    t->mpTexture = new cTrans::CubeTexture(edge, levels, gpu::kFormatR8G8B8A8Unorm,
                                           cTrans::Element::kFlagRenderTarget, 0);
    mCubes.push_back(t);
    return t;
  }
  template <class T>
  T* unit(u32 levels = 5) {
    auto* u = make<T>();
    u->setCubeMap(cube(64, levels));
    return u;
  }
  // One frame's face passes and the levels its blur pass drew.
  struct Frame {
    u32 mFaces = 0;
    std::set<u32> mLevels;
  };
  Frame drawFrame(uEnvMap* u) {
    restart(0);
    mpRender->resetSubScenes();
    u->draw(&mCtx);
    Frame f;
    f.mFaces = u32(lighttest::passesNamed(mCtx, "EnvMapFace").size());
    for (const lighttest::Pass& p : lighttest::passesNamed(mCtx, "BlurEnvCube"))
      for (const lighttest::Item& i : p.mItems)
        if (i.mCode == CMD_DRAW) f.mLevels.insert(i.mOrder);
    return f;
  }
  sCamera* mpCameras = nullptr;
  std::vector<rRenderTargetTexture*> mCubes;
};

TEST_F(NoxEnvMap, FlagPropertyAndAMoveThatKeepsADeadParent) {
  uEnvMap engine;
  auto* u = make<uNoxEnvMap>();
  EXPECT_EQ(u->mFlags & uNoxEnvMap::kFlagGameEnv, uNoxEnvMap::kFlagGameEnv);
  EXPECT_TRUE(u->mBlurMip0);
  EXPECT_EQ(lightunittest::namesAfter(u, lightunittest::propertyCount(&engine)),
            std::vector<std::string>{"mBlurMip0"});
  lightunittest::tJointCoord parent;
  u->mpParent = &parent;
  parent.setState(cUnit::kStateKill);
  u->move();
  EXPECT_EQ(u->mpParent.get(), &parent);
}

TEST_F(NoxEnvMap, InitKeepsACubeSetBeforeAndWithoutTheBakedOneDrawsNothing) {
  auto* kept = unit<uNoxEnvMap>();
  rRenderTargetTexture* mine = kept->getCubeMap();
  kept->init();
  EXPECT_EQ(kept->getCubeMap(), mine);
  // No resource manager, so no baked cube: one diagnostic, nothing drawn.
  RenderErrorCapture capture;
  ZeMessageSink& sink = ZeMessageSink::global();
  std::string warnings;
  sink.mOutput[ZeMessageSink::kOutputWarning] = [](const char* text, void* user) {
    static_cast<std::string*>(user)->append(text);
  };
  sink.mpUser[ZeMessageSink::kOutputWarning] = &warnings;
  auto* bare = make<uNoxEnvMap>();
  bare->init();
  EXPECT_EQ(bare->getCubeMap(), nullptr);
  EXPECT_EQ(warnings, "uNoxEnvMap: no baked cube \"tool\\bake\\QdCubeInterp\"\n");
  bare->draw(&mCtx);
  EXPECT_EQ(lighttest::items(mCtx).size(), 0u);
}

TEST_F(NoxEnvMap, BlurRangeTakesItsFirstLevelOnlyWithBlurMip0) {
  struct Case {
    bool mip0;
    std::set<u32> levels;
  } cases[] = {{true, {0, 1, 2, 3, 4}}, {false, {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    auto* game = unit<uNoxEnvMap>(5);
    game->mBlurMip0 = c.mip0;
    const Frame f = drawFrame(game);
    EXPECT_EQ(f.mFaces, 6u);
    EXPECT_EQ(f.mLevels, c.levels) << c.mip0;
    EXPECT_EQ(game->mLevelsDone[0], 0u) << "a new cycle";
  }
  // Off, it blurs what the engine unit blurs.
  auto* engine = unit<uEnvMap>(5);
  EXPECT_EQ(drawFrame(engine).mLevels, (std::set<u32>{1, 2, 3, 4}));
}

TEST_F(NoxEnvMap, FirstFillIsNeitherReadNorClearedAndTheCycleCountsToThree) {
  auto* u = unit<uNoxEnvMap>(5);
  u->setUpdateInterval(3);
  u->setTimeSharedRendering(true);
  u->mFirstFill = true;
  EXPECT_EQ(drawFrame(u).mFaces, 3u);  // the time-shared share, not all six
  EXPECT_TRUE(u->mFirstFill);
  u->setTimeSharedRendering(false);
  EXPECT_EQ(drawFrame(u).mFaces, 6u);
  // Interval 1: every draw ends a cycle.
  u->setUpdateInterval(1);
  std::vector<u32> counts;
  for (int i = 0; i < 4; ++i) {
    drawFrame(u);
    counts.push_back(u->mCycleCount);
  }
  EXPECT_EQ(counts, (std::vector<u32>{1, 2, 0, 1}));
}

}  // namespace
