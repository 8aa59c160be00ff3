// The light linker's point queries: light and shadow-light weights, the
// model ambient record, the effect tint and wind, the enemies' eye colours.
#include <gtest/gtest.h>

#include <thread>

#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/light/uPLActor.h"
#include "game/view/light/uPLCamera.h"
#include "game/view/model/uScrModel.h"
#include "render/light/uPointLight.h"
#include "tests/game/view/light_linker/LightLinkerTestSupport.h"

namespace {

using namespace linkertest;
using LL = sLightLinker;

// Links of a linker and one sphere each (radius 0: none), in resource order;
// the sphere's weight is 1 up to `mStart` and falls to 0 at `mEnd`.
class LinkerQuery : public LinkerFixture {
protected:
  struct LinkSpec {
    ZeVector3 mAt;
    f32 mStart, mEnd;
    s32 mPriority = 20;
    bool mEffect = false;  // an effect linker with the sphere as its effect boundary
  };
  void TearDown() override {
    if (mpLinker) mpLinker->reset();
    if (mpResource) mpResource->release();
    LinkerFixture::TearDown();
  }
  void links(const std::vector<LinkSpec>& specs) {
    mpResource = new LL::rLightLinker;
    for (const LinkSpec& spec : specs) {
      std::vector<std::string> classes = {"sLightLinker::uLinker"};
      if (spec.mEffect) classes.push_back("sLightLinker::uEffLinker");
      if (spec.mEnd > 0) classes.push_back("sLightLinker::uSphere");
      ASSERT_TRUE(addScheduledLink(mpResource, classes));
    }
    mpLinker->setLinkResource(mpResource);
    buildViews();  // the first step also makes the links' units
    for (u32 i = 0; i < specs.size(); ++i) {
      LL::LightLink* link = mpLinker->getLink(i);
      ASSERT_NE(link->mpLinker, nullptr);
      link->mpLinker->mPos = specs[i].mAt;
      link->mpLinker->mPriority = specs[i].mPriority;
      link->mpLinker->update();
      if (specs[i].mEffect) {
        // The effect linker takes the sphere as its effect region.
        for (u32 u = 0; u < link->mpPlayer->getTrackNum(); ++u)
          if (auto* b = unitAs<LL::uSphere>(link, u)) b->mBndGroup = LL::uBoundary::kGroupEffect;
        mpLinker->mEnableEffect = true;
      }
      link->collectUnits();
      for (u32 u = 0; u < link->mpPlayer->getTrackNum(); ++u) {
        auto* sphere = unitAs<LL::uSphere>(link, u);
        if (!sphere) continue;
        sphere->mStart = specs[i].mStart;
        sphere->mEnd = specs[i].mEnd;
        sphere->update();
      }
    }
  }
  template <class T>
  static T* unitAs(LL::LightLink* link, u32 track) {
    cUnit* u = link->mpPlayer->getUnit(track);
    return u ? u->castTo<T>() : nullptr;
  }
  // A light unit of the fixture listed by link `n` (or by none for -1).
  template <class T = uPointLight>
  T* light(s32 n, bool shadowLight = false) {
    T* l = make<T>();
    if (n < 0) return l;
    LL::LightLink* link = mpLinker->getLink(u32(n));
    if (shadowLight)
      link->mpShadowLight[link->mShadowLightNum++] = l;
    else
      link->mpLight[link->mLightNum++] = l;
    return l;
  }
  LL::rLightLinker* mpResource = nullptr;
};

// Link 0 has no region; link 1 a sphere at the origin, full up to 100 and
// gone at 300.
TEST_F(LinkerQuery, LightFactorByLinkAndPoint) {
  links({{ZeVector3(0, 0, 0), 0, 0}, {ZeVector3(0, 0, 0), 100.0f, 300.0f}});
  uPointLight* free = light(-1);
  uPointLight* base = light(0);
  uPointLight* region = light(1);
  const struct {
    const char* mWhat;
    uPointLight* mLight;
    f32 mX;
    bool mOn;
    f32 mWeight;
  } rows[] = {
      {"unlinked outside", free, 1000.0f, true, 1.0f},
      {"unlinked inside", free, 0.0f, true, 1.0f},
      {"link 0 outside every region", base, 1000.0f, true, 1.0f},
      {"link 0 inside a full region", base, 50.0f, false, 0.0f},
      {"link 0 halfway out", base, 200.0f, true, 0.5f},
      {"region light halfway", region, 200.0f, true, 0.5f},
      {"region light full", region, 50.0f, true, 1.0f},
      {"region light outside", region, 1000.0f, false, -1.0f},
      // Just inside the sphere's end: the weight is written, the light off.
      {"region light too faint", region, 299.99f, false, 0.00005f},
  };
  for (const auto& r : rows) {
    f32 w = -1.0f;
    EXPECT_EQ(mpLinker->getLightFactorAt(&w, ZeVector3(r.mX, 0, 0), r.mLight), r.mOn) << r.mWhat;
    EXPECT_NEAR(w, r.mWeight, 2e-5f) << r.mWhat;
  }
  // The colour is the light's times its weight; off leaves it as it was.
  region->mColor = ZeVector4(0.5f, 1.0f, 0.25f, 1.0f);
  ZeVector3 c(7, 7, 7);
  ASSERT_TRUE(mpLinker->getLightColorAt(&c, ZeVector3(200, 0, 0), region));
  EXPECT_EQ(c, ZeVector3(0.25f, 0.5f, 0.125f));
  EXPECT_FALSE(mpLinker->getLightColorAt(&c, ZeVector3(1000, 0, 0), region));
  EXPECT_EQ(c, ZeVector3(0.25f, 0.5f, 0.125f));
}

TEST_F(LinkerQuery, LightFactorOfUnitsTakesTheirOwnPoints) {
  links({{ZeVector3(0, 0, 0), 0, 0}, {ZeVector3(0, 0, 0), 100.0f, 300.0f}});
  uPointLight* region = light(1);
  auto* model = make<uNoxModel>();
  model->mPos = ZeVector3(200, 0, 0);
  model->updateLocalMatrix();
  model->updateWorldMatrix();
  f32 w = -1.0f;
  EXPECT_TRUE(mpLinker->getLightFactor(&w, model, region, 0));
  EXPECT_FLOAT_EQ(w, 0.5f);
  EXPECT_FALSE(mpLinker->getLightFactor(&w, nullptr, region, 0)) << "no unit";
  // A camera light weighs by its own place.
  auto* cameraLight = light<uPLCamera>(1);
  cameraLight->mWorldPos = ZeVector3(50, 0, 0);
  EXPECT_TRUE(mpLinker->getLightFactor(&w, model, cameraLight, 0));
  EXPECT_EQ(w, 1.0f);
  // An actor light on a player without joint 4 takes the player's position.
  auto* actor = light<uPLActor>(1);
  actor->mPos = ZeVector3(0, 1000, 0);
  uPlayer player;
  player.mPos = ZeVector3(200, 0, 0);
  player.updateLocalMatrix();
  player.updateWorldMatrix();
  EXPECT_TRUE(mpLinker->getLightFactor(&w, &player, actor, 0));
  EXPECT_FLOAT_EQ(w, 0.5f);
  // A screen model takes its viewport's eye; a viewport without a camera
  // gives weight 0, on.
  uScrModel screen;
  mpView->look(ZeVector3(250, 0, 0), ZeVector3(250, 0, 100));
  EXPECT_TRUE(mpLinker->getLightFactor(&w, &screen, region, 0));
  EXPECT_FLOAT_EQ(w, 0.25f);
  w = -1.0f;
  EXPECT_TRUE(mpLinker->getLightFactor(&w, &screen, region, 1));
  EXPECT_EQ(w, 0.0f);
}

TEST_F(LinkerQuery, ShadowLightsOfLinkZeroGiveWayToAnyFullRegion) {
  links({{ZeVector3(0, 0, 0), 0, 0}, {ZeVector3(0, 0, 0), 100.0f, 300.0f}});
  uPointLight* free = light(-1, true);
  uPointLight* base = light(0, true);
  uPointLight* region = light(1, true);
  const struct {
    uPointLight* mLight;
    f32 mX;
    bool mOn;
  } rows[] = {{free, 0.0f, true},      {base, 1000.0f, true},  {base, 200.0f, true}, {base, 100.0f, false},
              {base, 299.9f, true},    {region, 299.9f, false}, {region, 299.0f, true}, {region, 1000.0f, false}};
  for (const auto& r : rows) {
    f32 w = -1.0f;
    EXPECT_EQ(mpLinker->isShadowLightOnAt(&w, ZeVector3(r.mX, 0, 0), r.mLight), r.mOn) << r.mX;
    // Only an unlinked shadow light writes its weight.
    EXPECT_EQ(w, r.mLight == free ? 1.0f : -1.0f) << r.mX;
  }
  f32 w = -1.0f;
  EXPECT_FALSE(mpLinker->isShadowLightOn(&w, nullptr, base));
}

// Link 1's sphere fades to 0 at 1000, link 0's at 250: at 200 link 1 is
// first at 0.8 and link 0 second at 0.2.
TEST_F(LinkerQuery, ModelAmbientBlendsTheTwoLinkersFactors) {
  links({{ZeVector3(0, 0, 0), 0.0f, 250.0f}, {ZeVector3(0, 0, 0), 0.0f, 1000.0f}});
  LL::uLinker* first = mpLinker->getLink(1)->mpLinker;
  LL::uLinker* second = mpLinker->getLink(0)->mpLinker;
  for (u32 k = 0; k < 9; ++k) {
    first->mSHFactor[k] = ZeVector4(f32(k + 1), 0, 0, 1);
    second->mSHFactor[k] = ZeVector4(0, f32(k + 1), 0, 1);
  }
  auto* model = make<uNoxModel>();
  model->mPos = ZeVector3(200, 0, 0);
  model->updateLocalMatrix();
  model->updateWorldMatrix();
  mpLinker->computeModelAmbient(model);
  EXPECT_TRUE(model->mbCubeMapInterp);
  EXPECT_TRUE(model->mbAmbientValid);
  EXPECT_EQ(model->mCubeMapInterpMode, 4.0f);
  EXPECT_NEAR(model->mCubeMapWeight[0], 0.6f, 1e-5f);
  EXPECT_NEAR(model->mCubeMapWeight[1], 0.2f, 1e-5f);
  EXPECT_EQ(model->mEnvPower[0], ZeVector4(1, 0, 0, 0));
  EXPECT_EQ(model->mEnvPower[1], ZeVector4(1, 0, 0, 0));
  for (u32 k = 0; k < 9; ++k) {
    EXPECT_NEAR(model->mAmbient[k].x, 0.6f * f32(k + 1), 1e-4f) << k;
    EXPECT_NEAR(model->mAmbient[k].y, 0.2f * f32(k + 1), 1e-4f) << k;
    EXPECT_NEAR(model->mAmbient[k].w, 0.8f, 1e-5f) << k;
  }
  // The channel scale of each vector: red for 0-2, green 3-5, blue 6-8.
  first->mAmbientColor = ZeVector4(1.0f, 0.5f, 0.25f, 1.0f);
  first->mAmbientIntensity = 2.0f;
  mpLinker->computeModelAmbient(model);
  EXPECT_NEAR(model->mAmbient[1].x, 0.6f * 2.0f * 2.0f, 1e-4f);
  EXPECT_NEAR(model->mAmbient[4].x, 0.6f * 5.0f * 1.0f, 1e-4f);
  EXPECT_NEAR(model->mAmbient[7].x, 0.6f * 8.0f * 0.5f, 1e-4f);
  // No pair of linkers: the reset record.
  mpLinker->getLink(0)->mpLinker = nullptr;
  mpLinker->computeModelAmbient(model);
  EXPECT_FALSE(model->mbCubeMapInterp);
  EXPECT_FALSE(model->mbAmbientValid);
  EXPECT_EQ(model->mEnvPower[0], ZeVector4(0, 0.5f, 0, 0));
  EXPECT_EQ(model->mEnvColor[1], ZeVector4(1, 1, 1, 1));
  EXPECT_EQ(model->mCubeMapWeight[0], 0.0f);
  mpLinker->computeModelAmbient(nullptr);
}

// An ambient texture's 27 coefficients fill the first nine floats of each
// channel's three vectors; another resource is refused.
TEST_F(LinkerQuery, AmbientTextureFillsTheFactors) {
  auto* linker = make<LL::uLinker>();
  rTexture* t = texture("stage\\s100\\cube\\amb");
  for (u32 k = 0; k < 27; ++k) t->mCubeBlock[k] = f32(k + 1);
  linker->setAmbientTexture(t);
  ZeVector4 f[9];
  ASSERT_TRUE(linker->getAmbientData(f));
  EXPECT_EQ(f[0], ZeVector4(1, 2, 3, 4));
  EXPECT_EQ(f[2], ZeVector4(9, 0, 0, 0));
  EXPECT_EQ(f[3], ZeVector4(10, 11, 12, 13));
  EXPECT_EQ(f[8].x, 27.0f);
  EXPECT_EQ(t->mRefCount, 2);
  rScheduler other;
  linker->setAmbientTexture(&other);
  EXPECT_TRUE(linker->getAmbientData(f)) << "kept";
  linker->setAmbientTexture(nullptr);
  EXPECT_FALSE(linker->getAmbientData(f));
  EXPECT_EQ(t->mRefCount, 1);
}

// A first link without boundaries counts as fully inside: outside every
// region link 0 weighs 1 and the second (link 0 itself) 0.
TEST_F(LinkerQuery, ModelAmbientOfLinkZeroAloneAndFromJobThreads) {
  links({{ZeVector3(0, 0, 0), 0, 0}});
  mpLinker->getLink(0)->mpLinker->mSHFactor[0] = ZeVector4(1, 2, 3, 4);
  mpLinker->setMultiThreaded(true);
  std::vector<uNoxModel*> models;
  for (u32 i = 0; i < 100; ++i) models.push_back(make<uNoxModel>());
  std::vector<std::thread> jobs;
  for (u32 t = 0; t < 4; ++t)
    jobs.emplace_back([&, t] {
      for (u32 i = t; i < models.size(); i += 4) mpLinker->computeModelAmbient(models[i]);
    });
  for (std::thread& j : jobs) j.join();
  for (const uNoxModel* m : models) {
    EXPECT_EQ(m->mCubeMapWeight[0], 1.0f);
    EXPECT_EQ(m->mCubeMapWeight[1], 0.0f);
    EXPECT_EQ(m->mAmbient[0], ZeVector4(1, 2, 3, 4));
  }
}

TEST_F(LinkerQuery, EffectTintAndWindComeFromTheLastEffectLink) {
  links({{ZeVector3(0, 0, 0), 0, 0}, {ZeVector3(0, 0, 0), 0.0f, 400.0f, 20, true}});
  LL::uEffLinker* eff = mpLinker->getLink(1)->mpEffLinker;
  ASSERT_NE(eff, nullptr);
  ASSERT_EQ(mpLinker->getLink(1)->mEffBoundaryNum, 1u);
  eff->mEffColor[0].mColor = ZeVector4(1, 0, 0, 1);
  eff->mEffColor[0].mBlendRate = 1.0f;
  eff->mEffColor[1].mColor = ZeVector4(1, 0, 0, 1);
  eff->mEffColor[1].mBlendRate = 0.99f;
  const ZeVector3 at(300, 0, 0);  // the effect sphere weighs 0.25 there
  const struct {
    u32 mSet, mIn, mOut;
  } rows[] = {{1, 0x00808080u, 0x3F9F6060u},  // (159, 96, 96), alpha 255 x 0.25
              {2, 0x00808080u, 0x00808080u},  // rate 0.99: untinted
              {5, 0x00808080u, 0x00808080u}};
  for (const auto& r : rows) EXPECT_EQ(mpLinker->getEffectColor(at, r.mIn, r.mSet), r.mOut) << r.mSet;
  eff->mEffWind.mDir = ZeVector3(0, 0, 1);
  eff->mEffWind.mPower = 8.0f;
  EXPECT_EQ(mpLinker->getEffectWind(at), ZeVector3(0, 0, 2));
  EXPECT_EQ(mpLinker->getEffectWind(ZeVector3(900, 0, 0)), ZeVector3(0, 0, 0));
  // A later link without an effect linker: colours come back unchanged,
  // the wind stays the last effect link's.
  mpResource->addLightLink(new LL::LightLink);
  EXPECT_EQ(mpLinker->getEffectColor(at, 0x00808080u, 1), 0x00808080u);
  EXPECT_EQ(mpLinker->getEffectWind(at), ZeVector3(0, 0, 2));
}

TEST_F(LinkerQuery, EyeColoursBlendByTheFirstWeight) {
  EXPECT_EQ(mpLinker->getGhastEyeColor(ZeVector3(0, 0, 0)), ZeVector4(1, 1, 1, 1)) << "no links";
  links({{ZeVector3(0, 0, 0), 0, 0}, {ZeVector3(0, 0, 0), 100.0f, 300.0f}});
  mpLinker->getLink(0)->mpLinker->mViewFilter.mGhastEyeColor = ZeVector4(0, 0, 1, 1);
  mpLinker->getLink(1)->mpLinker->mViewFilter.mGhastEyeColor = ZeVector4(1, 0, 0, 1);
  mpLinker->getLink(1)->mpLinker->mViewFilter.mGhastPupilColor = ZeVector4(0, 1, 0, 0);
  EXPECT_EQ(mpLinker->getGhastEyeColor(ZeVector3(200, 0, 0)), ZeVector4(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(mpLinker->getGhastPupilColor(ZeVector3(50, 0, 0)), ZeVector4(0, 1, 0, 0));
  EXPECT_EQ(mpLinker->getGhastEyeColor(ZeVector3(900, 0, 0)), ZeVector4(0, 0, 1, 1)) << "link 0 alone";
}

}  // namespace
