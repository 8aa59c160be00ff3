// Decal placement on the stage: the box query around the point, the face
// test, the projection of each triangle into the decal unit and the
// placements that make nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "core/app/sApp.h"
#include "core/math/ZeRandom.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/effect/sNoxEffect.h"
#include "platform/os/Clock.h"
#include "render/decal/uAdhesion.h"
#include "render/prim/sPrim.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

class EffectDecalPlace : public ::testing::Test {
protected:
  void SetUp() override {
    mpEffects = sNoxEffect::get();
    ASSERT_NE(mpEffects, nullptr);
    ASSERT_EQ(sNoxCollision::get(), &mWorld.collision());
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    mParam.BaseSize = ZeRangeF{10.0f, 0.0f};
    mParam.Intensity = ZeRangeF{0.5f, 0.0f};
    mParam.Color = 0xC8112233u;
    mParam.mAppear = 0.5f;
    mParam.mKeep = 1.0f;
    mParam.mVanish = 0.5f;
    mParam.setBaseMap(&mBaseMap);
  }
  void TearDown() override { mpEffects->releaseAll(); }
  // Every stored triangle point inside the box reaching `size` from the
  // point on every axis (with the lift off the face), and every triangle's
  // normal along n.
  void expectTrianglesIn(const ZeVector3& point, f32 size, const ZeVector3& n) {
    u32 nodes = 0;
    for (const AdhesionTriangle* t = mpEffects->getAdhesionUnit()->getTriangleHead(); t; t = t->mpNext, ++nodes) {
      EXPECT_GT(t->mNormal.dot(n), 0.999f);
      for (const ZeVector3& p : t->mPos) {
        const ZeVector3 d = p - point;
        EXPECT_LE(std::fabs(d.x), size + 1.01f);
        EXPECT_LE(std::fabs(d.y), size + 1.01f);
        EXPECT_LE(std::fabs(d.z), size + 1.01f);
      }
    }
    EXPECT_GT(nodes, 0u);
  }

  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sApp mApp;
  sNoxMain mMain;
  pawntest::TestWorld mWorld;
  rTexture mBaseMap;  // held by the parameter; outlives it
  AdhesionParam mParam;
  sNoxEffect* mpEffects = nullptr;
};

TEST_F(EffectDecalPlace, AFloorDecalLandsInItsBoxFacingUpWithTheRecordSetters) {
  const ZeVector3 point(-200.0f, 0.0f, 30.0f);
  mpEffects->placeDecal(&mParam, &point, nullptr, nullptr, nullptr);
  ASSERT_EQ(mpEffects->getAdhParamNum(), 1u);
  const sNoxEffect::ADHParam* group = mpEffects->getAdhParam(0);
  ASSERT_GE(group->mAdhNum, 1u);
  EXPECT_EQ(group->mpSrcParam, &mParam);
  EXPECT_FLOAT_EQ(group->mDecalSize, 10.0f);
  expectTrianglesIn(point, 10.0f, ZeVector3(0, 1, 0));
  const uAdhesion* unit = mpEffects->getAdhesionUnit();
  EXPECT_EQ(unit->getLightGroup(), sNoxEffect::kAdhesionLightGroup);
  const AdhesionRecord* r = unit->getRecord(s32(group->mAdhNo[0]));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mpBase, &mBaseMap);
  EXPECT_EQ(r->mColor, 0x00112233u);  // the fade starts from nothing
  EXPECT_EQ(r->mIntensity, 127u);  // 0.5 x 255, truncated
  EXPECT_EQ(r->mVertexShort, -1);
  EXPECT_EQ(r->mStateWord2 & 0x880u, 0x880u);
  // The batcher's default blend (source alpha over its inverse): a word of 0
  // would blend to nothing and the hole would never show.
  EXPECT_EQ(r->mStateWord1, sPrim::DefaultParam.mWord0);
  EXPECT_EQ(r->mSortBias, 1);
  EXPECT_EQ(r->mUV[0], 0.0f);
  EXPECT_EQ(r->mUV[3], 1.0f);
  // The decal's own texture space: the point is the box's centre.
  const ZeVector3 centre = r->mTexMatrix.transformPoint(point);
  EXPECT_NEAR(centre.x, 0.5f, 1e-3f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-3f);
}

TEST_F(EffectDecalPlace, AWallDecalFacesTheRoomAndSizeThenAngleAreDrawnInOrder) {
  mParam.BaseSize = ZeRangeF{8.0f, 4.0f};
  mParam.RotY = ZeRangeF{10.0f, 90.0f};
  ZeRandom::seed(77);
  u32 state[4];
  ZeRandom::getState(state);
  const f32 sizeDraw = ZeRandom::nextFloat();
  const f32 angleDraw = ZeRandom::nextFloat();
  ZeRandom::setState(state);
  const ZeVector3 point(100.0f, 150.0f, 0.0f);  // on the wall at x = 100, facing -x
  mpEffects->placeDecal(&mParam, &point, nullptr, nullptr, nullptr);
  ASSERT_EQ(mpEffects->getAdhParamNum(), 1u);
  const sNoxEffect::ADHParam* group = mpEffects->getAdhParam(0);
  EXPECT_FLOAT_EQ(group->mDecalSize, 8.0f + sizeDraw * 4.0f);
  EXPECT_NEAR(group->mDecalAngle, (10.0f + angleDraw * 90.0f) * 3.14159265f / 180.0f, 1e-5f);
  ASSERT_GE(group->mAdhNum, 1u);
  // Turned by its angle in the wall's plane, the square reaches up to its
  // diagonal along the wall's axes.
  expectTrianglesIn(point, group->mDecalSize * 1.41422f, ZeVector3(-1, 0, 0));
}

TEST_F(EffectDecalPlace, PlacementsThatMakeNothing) {
  const ZeVector3 floor(-200.0f, 0.0f, 30.0f);
  const ZeVector3 corner(100.0f, 0.0f, 0.0f);  // the wall's foot: faces 90 degrees apart
  u32 hitWords[sNoxCollision::HitPolygon::kWordNum] = {};
  hitWords[4] = 0x8000;
  AdhesionParam noMap;
  struct Case {
    const char* what;
    const AdhesionParam* param;
    const ZeVector3* point;
    const u32* hit;
    bool fastMode;
    s32 adhesionSetting;
  } cases[] = {
      {"a corner", &mParam, &corner, nullptr, false, 1},
      {"the fast mode", &mParam, &floor, nullptr, true, 1},
      {"the decal setting off", &mParam, &floor, nullptr, false, 0},
      {"no parameter", nullptr, &floor, nullptr, false, 1},
      {"no point", &mParam, nullptr, nullptr, false, 1},
      {"a hit marked for no decal", &mParam, &floor, hitWords, false, 1},
      {"no base map", &noMap, &floor, nullptr, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mpEffects->mFastMode = c.fastMode;
    mMain.mAdhesionQuality = c.adhesionSetting;
    mpEffects->placeDecal(c.param, c.point, nullptr, nullptr, c.hit);
    mpEffects->updateDecalFades(0.0f);
    EXPECT_EQ(mpEffects->getAdhParamNum(), 0u);
    if (uAdhesion* unit = mpEffects->getAdhesionUnit()) {
      EXPECT_EQ(unit->getLiveNum(), 0u);
      EXPECT_EQ(unit->getTriangleHead(), nullptr);
    }
  }
  // The same hit words without the bit place a decal.
  mpEffects->mFastMode = false;
  mMain.mAdhesionQuality = 1;
  hitWords[4] = 0x4000;
  mpEffects->placeDecal(&mParam, &floor, nullptr, nullptr, hitWords);
  EXPECT_EQ(mpEffects->getAdhParamNum(), 1u);
}

TEST_F(EffectDecalPlace, AGroundDecalLandsOnTheFloorBelowThePoint) {
  auto* resource = new rAdhesion;
  auto* param = new AdhesionParam;
  param->BaseSize = ZeRangeF{20.0f, 0.0f};
  param->setBaseMap(&mBaseMap);
  resource->setParam(2, 1u << 1, param);
  uPawn pawn;
  pawn.mAdhesionResource.set(resource);
  uPawn bare;
  EXPECT_EQ(mpEffects->placeGroundDecal(&bare, {-200, 100, 30}, 2), 0u);
  EXPECT_EQ(mpEffects->placeGroundDecal(&pawn, {-200, 100, 30}, 1), 0u) << "no group-2 set for the mask";
  EXPECT_EQ(mpEffects->getAdhParamNum(), 0u);
  mpEffects->mFastMode = true;
  EXPECT_NE(mpEffects->placeGroundDecal(&pawn, {-200, 100, 30}, 2), 0u);
  mpEffects->mFastMode = false;
  EXPECT_EQ(mpEffects->placeGroundDecal(&pawn, {-200, 300, 30}, 2), 0u) << "the floor is 315 below: out of reach";
  EXPECT_EQ(mpEffects->getAdhParamNum(), 0u);
  // From 100 above: the line runs 115 above to 85 below the point and
  // meets the floor; the decal is placed 15 above it.
  EXPECT_EQ(mpEffects->placeGroundDecal(&pawn, {-200, 100, 30}, 2), 0u);
  ASSERT_EQ(mpEffects->getAdhParamNum(), 1u);
  const sNoxEffect::ADHParam* group = mpEffects->getAdhParam(0);
  EXPECT_NEAR(group->mHitPos.y, 15.0f, 1e-3f);
  EXPECT_NEAR(group->mHitPos.x, -200.0f, 1e-3f);
  ASSERT_GE(group->mAdhNum, 1u);
  expectTrianglesIn(group->mHitPos, 20.0f, ZeVector3(0, 1, 0));
  EXPECT_EQ(mpEffects->getResourceNum(), 1u);  // the unit's decal resource is held
  pawn.mAdhesionResource.release();
  resource->release();
}

}  // namespace
