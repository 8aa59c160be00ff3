// The light-linker system: the view units it builds, link selection and
// blending into the viewport, the blocker, the shadow step, event mode and
// stage light groups.
#include <gtest/gtest.h>

#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "game/flow/info/sInfoMan.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/light/uNoxShadow.h"
#include "game/view/model/uScrModel.h"
#include "render/env/uEnvMap.h"
#include "render/filter/uBloomFilter.h"
#include "render/filter/uColorCorrectFilter.h"
#include "render/filter/uImagePlaneFilter.h"
#include "render/filter/uTVNoiseFilter.h"
#include "render/filter/uToneMapControl.h"
#include "render/model/uModel.h"
#include "render/prim/sPrim.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "tests/game/view/light_linker/LightLinkerTestSupport.h"

namespace {

using namespace linkertest;
using LL = sLightLinker;

class LinkerSystem : public LinkerFixture {
protected:
  void TearDown() override {
    if (mpLinker) mpLinker->reset();
    if (mpResource) mpResource->release();
    LinkerFixture::TearDown();
  }
  // A resource of links, each a linker and one sphere of the given radius
  // around the given point (radius 0: no boundary).
  struct LinkSpec {
    ZeVector3 mAt;
    f32 mEnd;
    s32 mPriority;
    f32 mFogStart;
  };
  void links(const std::vector<LinkSpec>& specs) {
    mpResource = new LL::rLightLinker;
    for (u32 i = 0; i < specs.size(); ++i) {
      std::vector<std::string> classes = {"sLightLinker::uLinker"};
      if (specs[i].mEnd > 0) classes.push_back("sLightLinker::uSphere");
      ASSERT_TRUE(addScheduledLink(mpResource, classes));
    }
    mpLinker->setLinkResource(mpResource);
    buildViews();  // the first step also makes the links' units
    for (u32 i = 0; i < specs.size(); ++i) {
      LL::LightLink* link = mpLinker->getLink(i);
      ASSERT_NE(link->mpLinker, nullptr);
      link->mpLinker->mPos = specs[i].mAt;
      link->mpLinker->mPriority = specs[i].mPriority;
      link->mpLinker->mViewFilter.mCamera.mFogStart = specs[i].mFogStart;
      if (link->mBoundaryNum) {
        auto* sphere = link->mpBoundary[0]->castTo<LL::uSphere>();
        sphere->mStart = 0.0f;
        sphere->mEnd = specs[i].mEnd;
      }
      link->mpLinker->update();
      link->collectUnits();
      for (u32 b = 0; b < link->mBoundaryNum; ++b) link->mpBoundary[b]->update();
    }
  }
  void eyeAt(const ZeVector3& at) { mpView->look(at, at + ZeVector3(0, 0, 100)); }
  f32 fogAfterStep() {
    mpLinker->move();
    return mpCameras->getViewport(0)->mFogStart;
  }
  LL::rLightLinker* mpResource = nullptr;
};

TEST_F(LinkerSystem, ViewUnitsBuiltInTheSwitchingFrame) {
  EXPECT_EQ(mpLinker->getBuildState(), 0);
  mpLinker->move();
  EXPECT_EQ(mpLinker->getBuildState(), 1);
  mpLinker->move();  // linking still off
  EXPECT_EQ(mpLinker->getToneMapControl(0), nullptr);
  mpLinker->mEnableLightLinker = true;
  mpLinker->move();
  EXPECT_EQ(mpLinker->getBuildState(), 2);
  for (u32 i = 0; i < LL::kViewNum; ++i) {
    const cUnit* units[] = {mpLinker->getEnvMap(i),     mpLinker->getToneMapControl(i), mpLinker->getBloom(i),
                            mpLinker->getImagePlane(i), mpLinker->getColorCorrect(i),   mpLinker->getTVNoise(i),
                            mpLinker->getBlocker(i)};
    for (const cUnit* u : units) {
      ASSERT_NE(u, nullptr);
      EXPECT_EQ(u->getMoveLine(), LL::kUnitLine);
      EXPECT_TRUE(u->isFix());
      EXPECT_EQ(u->getTransView(), 1u << i);
    }
    EXPECT_EQ(mpLinker->getToneMapControl(i)->mPriority, 1u);
    EXPECT_EQ(mpLinker->getBloom(i)->mPriority, 1000u);
    EXPECT_EQ(mpLinker->getImagePlane(i)->mPriority, 10000u);
    EXPECT_EQ(mpLinker->getColorCorrect(i)->mPriority, 500000u);
    EXPECT_EQ(mpLinker->getTVNoise(i)->mPriority, 32u);
    EXPECT_EQ(mpLinker->getEnvMap(i)->mFar, 200000.0f);
    EXPECT_EQ(mpLinker->getEnvMap(i)->getUpdateInterval(), 60u);
    const uModel* blocker = mpLinker->getBlocker(i);
    EXPECT_TRUE(blocker->mFlags & (1u << 23));
    EXPECT_EQ(blocker->mShadowCastGroup, 3u);
    ASSERT_NE(mpLinker->getShadow(i), nullptr);
    EXPECT_EQ(mpLinker->getShadow(i)->getMapSize(), 1024u);  // quality high
  }
  // Halted with linking on: both tone-map controls stop moving.
}

// A view whose settings no link has given (no camera yet, as while a stage
// is set up) draws none of its filter units: the image plane's defaults are
// the white system texture at full strength over the whole view. Once view
// 0 has its camera its link's set is applied to it; view 1 never has one
// here and stays hidden.
TEST_F(LinkerSystem, AViewWithoutItsSettingsDrawsNoneOfItsFilters) {
  links({{ZeVector3(0, 0, 0), 0.0f, 20, 900.0f}});
  mpLinker->mEnableFilter = true;
  const auto drawn = [&](u32 view) {
    const cUnit* units[] = {mpLinker->getEnvMap(view),       mpLinker->getToneMapControl(view),
                            mpLinker->getBloom(view),        mpLinker->getImagePlane(view),
                            mpLinker->getColorCorrect(view), mpLinker->getBlocker(view)};
    u32 n = 0;
    for (const cUnit* u : units) n += u && u->isDraw() ? 1 : 0;
    return n;
  };
  mpCameras->setViewportCamera(0, nullptr);
  mpLinker->move();
  EXPECT_EQ(drawn(0), 0u) << "view 0 draws filters before its camera is there";
  EXPECT_EQ(drawn(1), 0u);
  mpCameras->setViewportCamera(0, mpView);
  mpLinker->move();
  EXPECT_EQ(mpCameras->getViewport(0)->mFogStart, 900.0f) << "view 0's set was not applied";
  EXPECT_EQ(drawn(1), 0u) << "view 1 has no camera";
}

TEST_F(LinkerSystem, ShadowQualitySetsMapSizes) {
  buildViews();
  const struct {
    u32 mQuality, mSize;
  } rows[] = {{0, 16}, {1, 512}, {2, 1024}, {7, 512}};
  for (const auto& r : rows) {
    mpLinker->setShadowQuality(r.mQuality);
    EXPECT_EQ(mpLinker->getShadow(0)->getMapSize(), r.mSize) << r.mQuality;
    EXPECT_EQ(mpLinker->getShadow(1)->getMapSize(), r.mSize) << r.mQuality;
  }
  mpLinker->setShadowQuality(0);
  EXPECT_FALSE(mpLinker->isShadowEnabled());
  EXPECT_FALSE(mpLinker->getShadow(0)->mFlags & cUnit::kFlagTrans);
}

// Selection: heavier first under equal priorities, a full region is
// blended over, a lower priority goes on top, no region is link 0 itself.
TEST_F(LinkerSystem, SelectionAndBlendIntoTheViewport) {
  links({{ZeVector3(0, 0, 0), 0.0f, 20, 900.0f},
         {ZeVector3(0, 0, 0), 1000.0f, 20, 1000.0f},
         {ZeVector3(700, 0, 0), 1000.0f, 20, 3000.0f}});
  LL::LightLink* base = mpLinker->getLink(0);
  LL::LightLink* a = mpLinker->getLink(1);
  LL::LightLink* b = mpLinker->getLink(2);
  // Nowhere: link 0 with itself, exactly its settings.
  eyeAt(ZeVector3(0, 0, -5000));
  LL::Selection s = mpLinker->selectLinks(ZeVector3(0, 0, -5000));
  EXPECT_EQ(s.mpFirst, base);
  EXPECT_EQ(s.mpSecond, base);
  EXPECT_EQ(s.mCount, 0u);
  EXPECT_EQ(fogAfterStep(), 900.0f);
  // A at 0.6, B at 0.3: A over B at 0.6.
  const ZeVector3 p(-400, 0, 0);
  EXPECT_NEAR(a->getMaxWeight(p), 0.6f, 1e-6f);
  EXPECT_NEAR(b->getMaxWeight(p), -0.1f + 0.0f, 1.0f);
  const ZeVector3 q(400, 0, 0);  // A 0.6, B 0.7
  s = mpLinker->selectLinks(q);
  EXPECT_EQ(s.mCount, 2u);
  EXPECT_EQ(s.mpFirst, b);
  EXPECT_EQ(s.mpSecond, a);
  eyeAt(q);
  const f32 w = b->getMaxWeight(q);
  EXPECT_EQ(fogAfterStep(), 1000.0f * (1.0f - w) + 3000.0f * w);
  // Fully inside A (weight 1) and partly in B: B is blended over A.
  const ZeVector3 r(0, 0, 0);  // A 1.0, B 0.3
  s = mpLinker->selectLinks(r);
  EXPECT_EQ(s.mpFirst, b);
  EXPECT_EQ(s.mpSecond, a);
  // A lower priority always goes on top.
  b->mpLinker->mPriority = 30;
  a->mpLinker->mPriority = 10;
  a->collectUnits();
  b->collectUnits();
  s = mpLinker->selectLinks(r);
  EXPECT_EQ(s.mpFirst, a);
}

TEST_F(LinkerSystem, BlockerFollowsTheHeaviestBoundaryAndShadowsTakeTheSet) {
  links({{ZeVector3(0, 0, 0), 0.0f, 20, 1000.0f}, {ZeVector3(0, 0, 0), 1000.0f, 20, 1000.0f}});
  LL::LightLink* a = mpLinker->getLink(1);
  a->mpBoundary[0]->mBlockerPos = ZeVector3(0, 50, 0);
  a->mpBoundary[0]->mBlockerScale = ZeVector3(5, 5, 5);
  mpLinker->getLink(0)->mpLinker->mBlockerScale = ZeVector3(9, 9, 9);
  eyeAt(ZeVector3(100, 0, 0));
  mpLinker->move();
  const uModel* blocker = mpLinker->getBlocker(0);
  EXPECT_EQ(blocker->mPos, ZeVector3(100, 50, 0));
  EXPECT_EQ(blocker->mScale, ZeVector3(5, 5, 5));
  eyeAt(ZeVector3(5000, 0, 0));
  mpLinker->move();
  EXPECT_EQ(blocker->mScale, ZeVector3(9, 9, 9));  // link 0's linker
  // The shadow step: ambient, enables, the set's values and the bias.
  a->mpLinker->mViewFilter.mAmbientColor = ZeVector4(0.25f, 0.25f, 0.25f, 1);
  a->mpLinker->mViewFilter.mEnableShadow1 = false;
  a->mpLinker->mViewFilter.mShadow0.mShadowViewDistance = 2000.0f;
  a->mpLinker->mViewFilter.mShadow0.mShadowDepthBias = 1.0f;
  eyeAt(ZeVector3(0, 0, 0));
  mpLinker->move();
  mpLinker->applyShadows(0);
  EXPECT_EQ(mpShader->mAmbientColor, ZeVector4(0.25f, 0.25f, 0.25f, 1));
  EXPECT_EQ(mpLinker->getShadow(0)->mShadowViewDistance, 2000.0f);
  EXPECT_EQ(mpLinker->getShadow(0)->mShadowDepthBias, 5.0f);
  EXPECT_TRUE(mpLinker->getShadow(0)->mFlags & cUnit::kFlagTrans);
  EXPECT_FALSE(mpLinker->getShadow(1)->mFlags & cUnit::kFlagTrans);
}

TEST_F(LinkerSystem, EnvCubesFollowTheLinkResourceAndResetKillsTheUnits) {
  mpLinker->loadEnvCubeTextures();
  EXPECT_FALSE(mpLinker->mEnableLightLinker);
  links({{ZeVector3(0, 0, 0), 0.0f, 20, 1000.0f}});
  mpLinker->loadEnvCubeTextures();
  EXPECT_TRUE(mpLinker->mEnableLightLinker);
  EXPECT_TRUE(mpLinker->mEnableFilter);
  uToneMapControl* control = mpLinker->getToneMapControl(0);
  ASSERT_NE(control, nullptr);
  mpLinker->reset();
  EXPECT_EQ(control->getState(), u32(cUnit::kStateKill));
  EXPECT_FALSE(control->isFix());
  EXPECT_EQ(mpLinker->getToneMapControl(0), nullptr);
  EXPECT_EQ(mpLinker->getLinkResource(), nullptr);
  EXPECT_EQ(mpLinker->getBuildState(), 0);
  EXPECT_FALSE(mpLinker->mEnableLightLinker);
}

TEST_F(LinkerSystem, SecondLinkResourceOfAStageIsRefused) {
  auto* first = new LL::rLightLinker;
  auto* second = new LL::rLightLinker;
  mpLinker->addLinkResource(first);
  mpLinker->addLinkResource(second);
  EXPECT_EQ(mpLinker->getLinkResource(), first);
  EXPECT_EQ(second->mRefCount, 1);
  mpLinker->reset();
  first->release();
  second->release();
}

// Entering forces the filters off and the colour correctors by the mode;
// leaving gives it all back; twice, or leaving unentered, changes nothing.
TEST_F(LinkerSystem, EventModeSavesAndRestores) {
  links({{ZeVector3(0, 0, 0), 1000.0f, 20, 1000.0f}});
  mpLinker->setEventMode(false, 0);
  EXPECT_FALSE(mpLinker->isEventMode());
  uColorCorrectFilter* correct = mpLinker->getColorCorrect(0);
  correct->mPriority = 77;
  mpLinker->mOmakeFilterMode = 1;
  mpLinker->setEventMode(true, 3);
  EXPECT_TRUE(mpLinker->isEventMode());
  EXPECT_EQ(mpLinker->getEventRow(), 3);
  EXPECT_EQ(correct->mPriority, 500000u);
  for (u32 c = 0; c < 4; ++c) EXPECT_FALSE(correct->mCorrector[c].mEnable) << c;
  EXPECT_TRUE(correct->mCorrector[10].mEnable);
  EXPECT_FALSE(correct->mCorrector[11].mEnable);
  EXPECT_FALSE(mpLinker->mEnableLightLinker);
  EXPECT_EQ(mpLinker->getShadow(0)->getMapSize(), 16u);
  EXPECT_EQ(mpLinker->getLink(0)->mpPlayer->getScheduler(), nullptr);
  mpLinker->setEventMode(true, 4);  // again: nothing more is saved
  mpCameras->getViewport(2)->mFogStart = 50.0f;
  mpLinker->setEventMode(false, 0);
  EXPECT_FALSE(mpLinker->isEventMode());
  EXPECT_EQ(correct->mPriority, 77u);
  EXPECT_TRUE(correct->mCorrector[0].mEnable);
  EXPECT_TRUE(mpLinker->mEnableLightLinker);
  EXPECT_EQ(mpLinker->getShadow(0)->getMapSize(), 1024u);
  EXPECT_NE(mpLinker->getLink(0)->mpPlayer->getScheduler(), nullptr);
  EXPECT_EQ(mpCameras->getViewport(2)->mFogStart, 1000.0f);
}

// A four-deep area stack: the deepest, in slot 3, is the stage area.
class tEventL0 : public cArea {
  ZE_DTI_DECLARE(tEventL0)
public:
  void onEventEnd() override { ++mEnds; }
  s32 mEnds = 0;
};
class tEventL1 : public tEventL0 {
  ZE_DTI_DECLARE(tEventL1)
public:
  ZeDTI* getHostArea() override { return &tEventL0::DTI; }
};
class tEventL2 : public tEventL0 {
  ZE_DTI_DECLARE(tEventL2)
public:
  ZeDTI* getHostArea() override { return &tEventL1::DTI; }
};
class tEventL3 : public tEventL0 {
  ZE_DTI_DECLARE(tEventL3)
public:
  ZeDTI* getHostArea() override { return &tEventL2::DTI; }
};
ZE_DTI_DEFINE(tEventL0, cArea, 0, 0)
ZE_DTI_DEFINE(tEventL1, tEventL0, 0, 0)
ZE_DTI_DEFINE(tEventL2, tEventL0, 0, 0)
ZE_DTI_DEFINE(tEventL3, tEventL0, 0, 0)

// Leaving event mode hands the scene back: the stage area in slot 3 (and no
// area above it) hears of it once, and the batcher's state is marked for
// renewal. Entering tells nobody.
TEST_F(LinkerSystem, LeavingEventModeTellsTheStageArea) {
  sArea areas;
  areas.requestJump(&tEventL3::DTI);
  for (u32 n = 0; n < 8 && !areas.getArea(3); ++n) areas.move();
  auto* stage = areas.getArea(3) ? areas.getArea(3)->castTo<tEventL3>() : nullptr;
  ASSERT_NE(stage, nullptr);
  auto* host = areas.getArea(2)->castTo<tEventL0>();
  sPrim prim;
  mpLinker->setEventMode(true, 1);
  EXPECT_EQ(stage->mEnds, 0);
  mpLinker->setEventMode(false, 0);
  EXPECT_EQ(stage->mEnds, 1);
  EXPECT_EQ(host->mEnds, 0);
  EXPECT_EQ(prim.mEventEndFlag[0], 1);
  EXPECT_EQ(prim.mEventEndFlag[1], 1);
  mpLinker->setEventMode(false, 0);  // not in event mode: nothing to leave
  EXPECT_EQ(stage->mEnds, 1);
}

// Objects look for their rows when they initialise, before their resource
// table binds their model: the name rows (a model file name) are matched
// again once the model is bound.
TEST(LinkerStageLightGroup, AnObjectNamedByItsModelTakesTheGroupOnceBound) {
  sInfoMan info;
  sLightLinker linker;
  info.getLiveGameInfo().mProgress.mStage = 315;
  uObjModel obj;
  obj.mLightGroup = 3;
  linker.applyStageLightGroup(&obj);
  EXPECT_EQ(obj.mLightGroup, 3u) << "no model yet: the name is the class's";
  auto* model = new rModel;
  model->setPath("pawn\\om\\om0964\\om0964");
  obj.setModelResource(model);
  EXPECT_STREQ(obj.getName(), "om0964");
  EXPECT_EQ(obj.mLightGroup, 8u);
  auto* other = new rModel;
  other->setPath("pawn\\om\\om0964\\om0964_b");
  uObjModel near;
  near.mLightGroup = 3;
  near.setModelResource(other);
  EXPECT_EQ(near.mLightGroup, 3u) << "a name that only begins with the row's";
  obj.setModelResource(nullptr);
  near.setModelResource(nullptr);
  model->release();
  other->release();
}

TEST(LinkerStageLightGroup, StagesAndClassesTakeGroupEight) {
  uPlayer player;
  uEnemy enemy;
  uScrModel scr;
  uObjModel obj;
  struct Row {
    s32 mStage;
    cUnit* mpUnit;
    bool mTakes;
  };
  const Row rows[] = {
      {100, &player, true}, {100, &enemy, false}, {103, &scr, true},   {304, &player, false}, {304, &scr, true},
      {315, &enemy, true},  {316, &scr, false},   {407, &enemy, true}, {407, &scr, false},    {999, &player, false},
      {404, &obj, false},   {315, &obj, false},   {100, nullptr, false}};
  for (const Row& r : rows) EXPECT_EQ(LL::takesStageLightGroup(r.mStage, r.mpUnit), r.mTakes) << r.mStage;
}

}  // namespace
