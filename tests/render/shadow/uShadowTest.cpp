// The shadow-map unit: what its construction sets up (parameter ids, sampler
// states, the random table, the noise texture, sizes and pass mask), the
// chooser of projection and filter, the map-size rule, the blur weights, the
// render targets of each technique and the temporary pool, the following of
// a target light, and the draw's refusal without a camera.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uSpotLight.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/shadow/ShadowTestSupport.h"

namespace {

using namespace lighttest;

class ShadowUnit : public ShadowFixture {};

// The table is compared by exact float equality, so the constructor must draw radius then angle
// for x and y, then radius then angle for z and w, with the same 6.283185f. Swapping two draws or
// using a finer constant for the full turn fails here.
TEST_F(ShadowUnit, ConstructionLooksUpItsParametersAndDrawsItsRandomTable) {
  const u32 seed[4] = {11, 22, 33, 44};
  ZeRandom::setState(seed);
  uShadow* s = make<uShadow>();
  // The same 64 draws, one by one.
  ZeRandom::setState(seed);
  for (u32 i = 0; i < uShadow::kRandomTableSize; ++i) {
    const f32 r1 = ZeRandom::nextFloat();
    const f32 t1 = ZeRandom::nextFloat();
    const f32 r2 = ZeRandom::nextFloat();
    const f32 t2 = ZeRandom::nextFloat();
    const ZeVector4 want(r1 * std::cos(6.283185f * t1), r1 * std::sin(6.283185f * t1), r2 * std::cos(6.283185f * t2),
                         r2 * std::sin(6.283185f * t2));
    EXPECT_EQ(s->mRandomTable[i], want) << i;
  }
  // The loop above leaves the generator 64 draws past the seed, and the second construction must
  // add 64 more. Reseeding and drawing 128 numbers one by one has to reach the same state, so a
  // constructor that draws one number too many is caught even when its table is right.
  u32 after[4], expected[4];
  make<uShadow>();
  ZeRandom::getState(expected);
  ZeRandom::setState(seed);
  for (int i = 0; i < 128; ++i) ZeRandom::nextFloat();
  ZeRandom::getState(after);
  EXPECT_EQ(std::vector<u32>(after, after + 4), std::vector<u32>(expected, expected + 4)) << "64 draws each";

  // Entry i of the unit's ids and entry i of kParamInfo must describe the same shader parameter,
  // so the two keep one order. The ASSERT ends the test before a null description would be read.
  for (u32 i = 0; i < uShadow::kParamNum; ++i) {
    const sShader::ParameterDesc* d = mpShader->getParameterDesc(s->getParamId(i));
    ASSERT_NE(d, nullptr) << uShadow::kParamInfo[i].mpName;
    EXPECT_STREQ(d->mpName, uShadow::kParamInfo[i].mpName);
    EXPECT_EQ(d->mType, uShadow::kParamInfo[i].mType);
    EXPECT_EQ(d->mCount, uShadow::kParamInfo[i].mCount);
  }
  EXPECT_EQ(u32(uShadow::kParamNum), 33u);
  struct Sampler {
    u32 param, filter, address;
  } samplers[] = {{uShadow::kSamplerShadowNear, 1, 3}, {uShadow::kSamplerBlockerFar, 1, 3},
                  {uShadow::kSamplerVSMMiddle, 2, 3},  {uShadow::kSamplerVSMCube, 2, 3},
                  {uShadow::kSamplerRandom, 1, 1}};
  // One number serves minification, magnification and mip filter, and another both address
  // directions, so a row needs just two expected values.
  for (const Sampler& c : samplers) {
    const sShader::SamplerState* st = mpShader->getParameterDesc(s->getParamId(c.param))->getSamplerState();
    EXPECT_EQ(st->getMinFilter(), c.filter) << c.param;
    EXPECT_EQ(st->getMagFilter(), c.filter) << c.param;
    EXPECT_EQ(st->getMipFilter(), c.filter) << c.param;
    EXPECT_EQ(st->getAddressU(), c.address) << c.param;
    EXPECT_EQ(st->getAddressV(), c.address) << c.param;
  }
  EXPECT_EQ(s->mMapSize, 16u);
  EXPECT_EQ(s->mBlockerMapSize, 256u);
  EXPECT_EQ(s->getTransMode(), 1u) << "drawn into scene passes only";
  EXPECT_EQ(s->mTechnique, uShadow::kTechSingleLSM);
  EXPECT_EQ(s->mpPCFNoiseTexture, nullptr) << "no resource manager here: no noise texture, no fault";
}

// Sizes go up to the next multiple of 16, with 16 as the least: 1000 / 16 is 62.5, so 63 * 16 =
// 1008, and 500 becomes 32 * 16 = 512. The result need not be a power of two.
TEST_F(ShadowUnit, MapSizeRoundsUpAndRecreatesOnlyOnChange) {
  uShadow* s = makeShadow<uShadow>();
  ASSERT_NE(s->mpDepthMap[0], nullptr);
  s->setMapSize(1000);
  EXPECT_EQ(s->mMapSize, 1008u);
  const cTrans::TextureBase* map = s->mpDepthMap[0];
  EXPECT_EQ(map->getWidth(), 1008u);
  s->setMapSize(1008);
  // 1001 also rounds to 1008. The comparison has to be made on the rounded size, since comparing
  // the raw argument would rebuild the maps for nothing.
  s->setMapSize(1001);
  EXPECT_EQ(s->mpDepthMap[0], map) << "the same size again: nothing recreated";
  s->setMapSize(0);
  EXPECT_EQ(s->mMapSize, 16u) << "no size: the smallest map";
  s->setBlockerMapSize(0);
  EXPECT_EQ(s->mBlockerMapSize, 16u);
  // A size written past the setter is rounded by the move.
  s->mMapSize = 500;
  s->move();
  EXPECT_EQ(s->mMapSize, 512u);
  EXPECT_EQ(s->mpDepthMap[0]->getWidth(), 512u);
}

// Rows read type and PCF setting in, technique and filter out. The filter depends on both inputs:
// types 2 and 3 share technique 3, yet a PCF of 2 gives filter 1 for type 2 and filter 2 for type
// 3. A PCF of 9 on type 0 ends at filter 0, as a setting of 1 does.
TEST_F(ShadowUnit, ChooserOfProjectionAndFilter) {
  uShadow* s = makeShadow<uShadow>();
  struct Case {
    u32 type, pcf, technique, pcfType;
  } cases[] = {{0, 0, 0, 1}, {0, 1, 0, 0}, {0, 2, 0, 2}, {0, 9, 0, 0}, {1, 0, 2, 1}, {1, 1, 2, 1},
               {1, 2, 2, 2}, {2, 0, 3, 0}, {2, 2, 3, 1}, {3, 1, 3, 1}, {3, 2, 3, 2}, {4, 1, 1, 0},
               {4, 0, 1, 1}, {4, 2, 1, 2}};
  for (const Case& c : cases) {
    s->setPCF(c.pcf);
    s->setShadowType(c.type);
    EXPECT_EQ(s->mTechnique, c.technique) << c.type << "/" << c.pcf;
    EXPECT_EQ(s->mPCFType, c.pcfType) << c.type << "/" << c.pcf;
    // Going through type 4 lets setPCF run under another projection for the rows of types 0 to 3.
    // The last setShadowType must then choose the filter again from the stored PCF setting and not
    // keep what type 4 gave.
    s->setShadowType(4);
    s->setPCF(c.pcf);
    s->setShadowType(c.type);
    EXPECT_EQ(s->mPCFType, c.pcfType) << "either order";
  }
  // One map both times: the targets stay; three maps to one: recreated.
  s->setShadowType(1);
  const cTrans::TextureBase* map = s->mpDepthMap[0];
  // Type 1 uses technique 2 and type 3 technique 3, but both need a single map, so a changed
  // technique alone must not rebuild the targets.
  s->setShadowType(3);
  EXPECT_EQ(s->mpDepthMap[0], map);
  s->setShadowType(0);
  EXPECT_NE(s->mpDepthMap[2], nullptr) << "the cascade's three maps";
  map = s->mpDepthMap[0];
  s->setShadowType(1);
  EXPECT_NE(s->mpDepthMap[0], map);
  EXPECT_EQ(s->mpDepthMap[1], nullptr);
  // 7: stored, nothing else.
  s->setPCF(2);
  s->setShadowType(7);
  EXPECT_EQ(s->mShadowType, 7u);
  // Technique and filter are still those of type 1 with a PCF of 2, because a type outside the
  // table changes nothing but mShadowType.
  EXPECT_EQ(s->mTechnique, uShadow::kTechUniform);
  EXPECT_EQ(s->mPCFType, 2u);
  // Variance maps take no filter variant, whichever way it is read.
  s->setShadowMapType(1);
  // The getter and the property must answer 0 straight after the map type changes, without waiting
  // for a move. The field itself is checked after the move, which has to leave it at 0 too.
  EXPECT_EQ(s->getPCFType(), 0u);
  ZePropertyList list;
  s->registerCommonProperties(&list);
  EXPECT_EQ(list.findByName("mPCFType")->getU32(), 0u);
  s->move();
  EXPECT_EQ(s->mPCFType, 0u);
}

// Type 1 fills 7 taps and type 2 fills 9, each a Gaussian exp(-i * i / (2 * d * d)) divided by the
// sum of its taps, with d the dispersion. For d = 2 the tap beside the centre is exp(-1/8) =
// 0.8825 of the centre's 0.2161, which is 0.1907.
TEST_F(ShadowUnit, BlurWeights) {
  uShadow* s = make<uShadow>();
  s->setVSMBlurType(1);
  s->setDispersion(2.0f);
  const f32 want[7] = {0.0701593f, 0.1310749f, 0.1907128f, 0.2161059f, 0.1907128f, 0.1310749f, 0.0701593f};
  for (u32 i = 0; i < 7; ++i) {
    EXPECT_NEAR(s->mBlurWeights[i].x, want[i], 1e-6f) << i;
    EXPECT_EQ(s->mBlurWeights[i].w, s->mBlurWeights[i].x);
  }
  s->setVSMBlurType(2);
  s->setDispersion(1.0f);
  // The expected sum runs over the same nine taps, so the weights add up to 1 and the blur keeps
  // the overall level of the map.
  f32 sum = 0;
  for (int i = -4; i <= 4; ++i) sum += std::exp(-f32(i * i) / 2.0f);
  for (int i = -4; i <= 4; ++i) EXPECT_NEAR(s->mBlurWeights[i + 4].x, std::exp(-f32(i * i) / 2.0f) / sum, 1e-6f);
  // No spread: the centre tap alone, no division by zero.
  s->setDispersion(0.0f);
  for (u32 i = 0; i < 9; ++i) EXPECT_EQ(s->mBlurWeights[i].x, i == 4 ? 1.0f : 0.0f) << i;
  // The linear-sampled kinds compute nothing.
  const ZeVector4 kept = s->mBlurWeights[0];
  s->setVSMBlurType(5);
  s->setDispersion(3.0f);
  // Entry 0 was left at 0 by the zero dispersion, while a Gaussian with a dispersion of 3 would
  // make it positive. Equality therefore shows that the table was not recomputed.
  EXPECT_EQ(s->mBlurWeights[0], kept);
}

// Blocker maps go with depth maps and the temporary texture with variance maps. A level count
// above 1 is a full mip chain down to one texel: 256 gives 9 levels and 512 gives 10. The single
// variance map is the exception and keeps one level.
TEST_F(ShadowUnit, RenderTargetsOfEachTechniqueAndThePool) {
  struct Case {
    const char* what;
    u32 type, mapType;
    bool point;
    u32 maps, blockers, format, levels;
    bool temp, depthTemp;
  } cases[] = {
      {"cascade, depth", 0, 0, false, 3, 3, 41, 1, false, false},
      {"single, variance", 4, 1, false, 1, 0, 35, 1, true, false},
      {"uniform, variance", 1, 1, false, 1, 0, 35, 9, true, false},
      {"spot, variance", 2, 1, false, 1, 0, 35, 9, true, false},
      {"spot, depth", 2, 0, false, 1, 1, 41, 1, false, false},
      {"point, variance", 0, 1, true, 1, 0, 35, 10, true, true},
      {"point, depth", 0, 0, true, 0, 0, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    uShadow* s = c.point ? static_cast<uShadow*>(make<uPointShadow>()) : make<uShadow>();
    // Point rows skip the type, so the 0 in their type column has no effect on the result.
    if (!c.point) s->setShadowType(c.type);
    s->setShadowMapType(c.mapType);
    s->setMapSize(c.point ? 512 : 256);
    s->init();
    u32 maps = 0, blockers = 0;
    for (u32 i = 0; i < 3; ++i) {
      maps += s->mpDepthMap[i] != nullptr;
      blockers += s->mpBlockerMap[i] != nullptr;
    }
    EXPECT_EQ(maps, c.maps) << c.what;
    EXPECT_EQ(blockers, c.blockers) << c.what;
    // The point unit with depth maps creates no map at all, so its format and level count have
    // nothing to be compared with.
    if (c.maps) {
      EXPECT_EQ(s->mpDepthMap[0]->getFormat(), c.format) << c.what;
      EXPECT_EQ(s->mpDepthMap[0]->getLevelCount(), c.levels) << c.what;
      EXPECT_EQ(s->mpDepthMap[0]->isKindOf(&cTrans::CubeTexture::DTI), c.point) << c.what;
    }
    if (c.blockers) {
      // No row sets a blocker size, so this is the 256 from construction and does not come from
      // setMapSize.
      EXPECT_EQ(s->mpBlockerMap[0]->getWidth(), 256u) << c.what;
    }
    EXPECT_EQ(s->mpTempTexture != nullptr, c.temp) << c.what;
    EXPECT_EQ(s->mpDepthTempTexture != nullptr, c.depthTemp) << c.what;
    destroy(s);
  }
  // Two units of one size and format share the pooled texture.
  uShadow* a = make<uShadow>();
  uShadow* b = make<uShadow>();
  // Neither unit calls init here: setting the map type is enough to obtain the temporary texture.
  // Both must ask for the same size and format, or the pool could not hand them one texture.
  for (uShadow* s : {a, b}) {
    s->setMapSize(128);
    s->setShadowMapType(1);
  }
  ASSERT_NE(a->mpTempTexture, nullptr);
  EXPECT_EQ(a->mpTempTexture, b->mpTempTexture);
  destroy(a);
  destroy(b);
}

// Following happens in move, not when the target is set, and needs both a target and
// mTargetLightEnable.
TEST_F(ShadowUnit, FollowsItsTargetLight) {
  uShadow* s = make<uShadow>();
  auto* spot = make<uSpotLight>();
  spot->mPos = {1, 2, 3};
  spot->mDir = {0, -1, 0};
  spot->mCone = 50;
  spot->mSpread = 20;
  spot->mEnd = 1500;
  spot->move();
  s->setTargetLight(spot);
  s->move();
  EXPECT_EQ(s->mSpotLightCone, 45.0f) << "not followed while following is off";
  s->mTargetLightEnable = true;
  s->move();
  // The unit stores the cone without the spread, 50 - 20 = 30, and keeps the spread beside it. The
  // view distance comes from the light's mEnd.
  EXPECT_EQ(s->mSpotLightCone, 30.0f);
  EXPECT_EQ(s->mSpotLightSpread, 20.0f);
  EXPECT_EQ(s->mShadowViewDistance, 1500.0f);
  EXPECT_EQ(s->mSpotLightPos, ZeVector3(1, 2, 3));
  EXPECT_EQ(s->mSpotLightDir, ZeVector3(0, -1, 0));
  auto* sun = make<uInfiniteLight>();
  sun->mDir = {0.36f, 0.8f, 0.48f};
  s->setTargetLight(sun);
  s->move();
  // The unit's direction is the light's mDir negated, so a sign lost here would cast the shadows
  // from the opposite side.
  EXPECT_EQ(s->mInfiniteLightDir, ZeVector3(-0.36f, -0.8f, -0.48f));
  // A kind follows only its own kind of light; an ending light is forgotten.
  uSingleLSM* single = make<uSingleLSM>();
  single->mTargetLightEnable = true;
  single->setTargetLight(spot);
  single->move();
  // 8192 is the distance the unit already had; taking the spot light's mEnd would have made it
  // 1500.
  EXPECT_EQ(single->mShadowViewDistance, 8192.0f);
  EXPECT_EQ(single->getTargetLight(), spot) << "kept, ignored";
  uPointShadow* point = make<uPointShadow>();
  auto* lamp = make<uPointLight>();
  lamp->mPos = {0, 250, 0};
  lamp->mEnd = 800;
  lamp->move();
  point->mTargetLightEnable = true;
  point->setTargetLight(lamp);
  point->move();
  EXPECT_EQ(point->mPointLightPos, ZeVector3(0, 250, 0));
  EXPECT_EQ(point->mShadowViewDistance, 800.0f);
  lamp->kill();
  // The target is dropped in the unit's own move after the kill, so the unit does not go on
  // reading a light that is ending.
  point->move();
  EXPECT_EQ(point->getTargetLight(), nullptr);
}

TEST_F(ShadowUnit, DrawsOnlyInScenePassesOfAViewportWithACamera) {
  uSingleLSM* s = makeShadow<uSingleLSM>();
  s->mShadowViewDistance = 3000;
  mpCameras->setViewportCamera(0, nullptr);
  // The tag count measures whether a draw wrote anything to the context; an unchanged count means
  // it returned without recording.
  const u32 before = mCtx.getTagNum();
  s->draw(&mCtx);
  EXPECT_EQ(mCtx.getTagNum(), before) << "no camera: nothing";
  EXPECT_TRUE(mpCaster->mDraws.empty());
  mpCameras->setViewportCamera(0, mpView);
  // The low eight bits of the flags hold the kind of pass and are replaced, while the higher bits
  // stay as the fixture set them.
  mCtx.getState()->mPassFlags = (mCtx.getState()->mPassFlags & ~0xFFu) | cTrans::kPassEnvFace;
  s->draw(&mCtx);
  EXPECT_EQ(mCtx.getTagNum(), before) << "the kinds skip environment faces";
  uShadow* generic = makeShadow<uShadow>();
  generic->mShadowViewDistance = 3000;
  generic->draw(&mCtx);
  EXPECT_GT(mCtx.getTagNum(), before) << "uShadow draws into them";
  beginScenePass();
  s->draw(&mCtx);
  EXPECT_EQ(passesNamed(mCtx, "ShadowCast").size(), 1u);
  EXPECT_EQ(scalarF32(mCtx, QdShadowType), 1.0f);
  EXPECT_EQ(scalarF32(mCtx, QdShadowPCF), 1.0f);
}

}  // namespace
