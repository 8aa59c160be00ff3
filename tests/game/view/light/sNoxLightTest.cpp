// The game light system: its 32 groups, the null white texture, and the
// set-up's game rules (linked lights and shadow lights, back lights per
// view, actor lights on a player's joint, projected-map slots, full
// lighting, the model's cube-map ambient) against the registry's own set-up.
#include "game/view/light/sNoxLight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/cube_map/sCubeMapInterp.h"
#include "game/view/light/uPLActor.h"
#include "game/view/light/uSpotMapLight.h"
#include "render/light/uBackLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uShadowLight.h"
#include "render/light/uSpotLight.h"
#include "resource/sResource.h"
#include "tests/game/view/light_linker/LightLinkerTestSupport.h"
#include "tools/formats/TexWriter.h"

namespace {

using namespace linkertest;
using namespace lighttest;
using LL = sLightLinker;

class tFlatShadow : public uShadowLight {
public:
  f32 getIntensityAt(const ZeVector3&) override { return mIntensity; }
  bool intersectsBox(const ZeAABB&) override { return true; }
  bool containsPoint(const ZeSphere&) override { return true; }
};

// A player whose joint 4 has a matrix of the test's choosing.
class tJointPlayer : public uPlayer {
public:
  const ZeMatrix& getJointMatrix(s32 no) override { return no == 4 ? mJoint4 : mWorldMat; }
  ZeMatrix mJoint4;
};

ZeVector4 times(const ZeVector4& v, f32 s) { return ZeVector4(v.x * s, v.y * s, v.z * s, v.w * s); }
bool same(const ZeMatrix& a, const ZeMatrix& b) {
  for (int r = 0; r < 4; ++r)
    if (!(a[r] == b[r])) return false;
  return true;
}
// A matrix written as an array of four transposed registers, turned back.
ZeMatrix arrayMatrix(const cTrans& context, u32 id) {
  const std::vector<ZeVector4> t = array(context, id);
  ZeMatrix m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = t.size() == 4 ? t[size_t(c)][r] : NAN;
  return m;
}
ZeVector3 colourOf(const ZeVector4& record) { return ZeVector3(record.x, record.y, record.z); }

constexpr u8 kAllAttr = uLight::kAttrPerPixel | uLight::kAttrSimple | uLight::kAttrSH;
constexpr u32 kAllFlags = sLight::kSetupSH | sLight::kSetupPerPixel | sLight::kSetupSimple;

class NoxLight : public LinkerFixture {
protected:
  sLight* makeRegistry() override {
    mpManager = new sResource(sResource::kRingSize, 1);
    mpManager->setRootDirectory(mFolder.string().c_str());
    if (mWithNullWhite) writeTexture("system/texture/NullWhite");
    writeTexture("stage/s100/probe");
    return new sNoxLight;
  }
  void TearDown() override {
    if (mpLinker) mpLinker->reset();
    if (mpResource) mpResource->release();
    LinkerFixture::TearDown();
    delete mpManager;
  }
  void writeTexture(const std::string& path) {
    const std::filesystem::path file = mFolder / "nativePC" / (path + ".tex");
    std::filesystem::create_directories(file.parent_path());
    const std::vector<u8> bytes = texWriter::sample();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  sNoxLight* nox() { return static_cast<sNoxLight*>(mpLights); }

  template <class T>
  T* lamp(const ZeVector3& at, u8 attr = kAllAttr) {
    T* l = make<T>();
    if constexpr (requires { l->mPos; }) l->mPos = at;
    l->mAttr = attr;
    l->move();
    return l;
  }
  // Link 0 without a region; link 1 with a sphere at the origin, full up to
  // 100 and gone at 300 (a quarter at 250).
  void regionLinks() {
    mpResource = new LL::rLightLinker;
    for (const bool sphere : {false, true}) {
      std::vector<std::string> classes = {"sLightLinker::uLinker"};
      if (sphere) classes.push_back("sLightLinker::uSphere");
      ASSERT_TRUE(addScheduledLink(mpResource, classes));
    }
    mpLinker->setLinkResource(mpResource);
    // One step makes the links' units; the view units (which load shader
    // files through the fixture's resource manager) are not needed.
    mpLinker->move();
    LL::LightLink* link = mpLinker->getLink(1);
    for (u32 u = 0; u < link->mpPlayer->getTrackNum(); ++u)
      if (cUnit* unit = link->mpPlayer->getUnit(u))
        if (auto* s = unit->castTo<LL::uSphere>()) {
          s->mStart = 100.0f;
          s->mEnd = 300.0f;
          s->update();
        }
    link->collectUnits();
  }
  void listIn(u32 n, cUnit* light, bool shadowLight = false) {
    LL::LightLink* link = mpLinker->getLink(n);
    if (shadowLight)
      link->mpShadowLight[link->mShadowLightNum++] = light;
    else
      link->mpLight[link->mLightNum++] = light;
  }
  void setup(const ZeVector3& at, cUnit* unit = nullptr, u32 flags = kAllFlags) {
    mpLights->setupLightingAt(&mCtx, at, 0xFFFFFFFF, flags, unit);
  }
  cTrans::Param param(u32 id) const { return mCtx.getParam(id); }

  bool mWithNullWhite = true;
  sResource* mpManager = nullptr;
  LL::rLightLinker* mpResource = nullptr;
};

TEST_F(NoxLight, ThirtyTwoNamedGroupsAndTheRecord) {
  ASSERT_EQ(mpLights->getGroupCount(), 32u);
  const sLight::GroupName* names = mpLights->getGroupNames();
  const struct {
    u32 mBit;
    const char* mName;
  } rows[] = {{0, "SCR"}, {15, "MUZ_EM_ETC"}, {20, "SCR_FREE4"}, {25, "OBJ_EM84"}, {27, "ITEM_WEP"}, {31, "SOFT"}};
  for (const auto& row : rows) {
    EXPECT_STREQ(names[row.mBit].mpName, row.mName);
    EXPECT_EQ(names[row.mBit].mValue, 1u << row.mBit);
  }
  EXPECT_STREQ(sNoxLight::DTI.getParent()->getName(), "sLight");
  EXPECT_EQ(sNoxLight::get(), mpLights);
}

// With the linker off, no unit, no back light and no projected-map light the
// game's set-up writes what the registry's writes, and the white texture.
TEST_F(NoxLight, PlainSceneMatchesTheRegistry) {
  ASSERT_NE(nox()->getNullWhite(), nullptr);
  auto* sun = lamp<uInfiniteLight>({0, 0, 0}, uLight::kAttrPerPixel | uLight::kAttrSH);
  sun->mDir = {0.6f, -0.8f, 0.0f};
  auto* p = lamp<uPointLight>({10, 20, 30});
  p->mColor = {2, 3, 4, 1};
  auto* spot = lamp<uSpotLight>({0, 100, 0}, uLight::kAttrPerPixel);
  spot->mCone = 40.0f;
  auto* shade = make<tFlatShadow>();
  shade->mGroup = 0xFFFF;
  shade->mIntensity = 0.25f;
  const u32 ids[] = {gQdLightParam, gQdPerPixelLightMaskEffect, gQdLightSimple, gQdSimpleLightMaskEffect, gQdSHc};
  mpLights->sLight::setupLightingAt(&mCtx, {0, 0, 0}, 0xFFFFFFFF, kAllFlags, nullptr);
  std::vector<std::vector<ZeVector4>> registry;
  for (u32 id : ids) registry.push_back(array(mCtx, id));
  restart(0);
  setup({0, 0, 0});
  for (u32 n = 0; n < std::size(ids); ++n) EXPECT_EQ(array(mCtx, ids[n]), registry[n]) << "parameter " << n;
  EXPECT_NE(param(QdSamplerAlbedoMapEx).mBits, 0u);
  const sNoxLight::ProbeIds& probe = nox()->getProbeIds();
  EXPECT_EQ(array(mCtx, probe.mParam), std::vector<ZeVector4>(3, ZeVector4(0, 0, 0, 0)));
  for (u32 n = 0; n < 4; ++n) {
    EXPECT_EQ(param(probe.mMap[n]), param(QdSamplerAlbedoMapEx)) << n;
    EXPECT_TRUE(same(arrayMatrix(mCtx, probe.mInvMatrix[n]), ZeMatrix::identity())) << n;
  }
}

// The projected-map slot extras follow the light's slot, only for a unit.
TEST_F(NoxLight, SpotMapLightFillsItsOwnSlot) {
  auto* first = lamp<uSpotLight>({0, 100, 0}, uLight::kAttrPerPixel);
  auto* mapped = lamp<uSpotMapLight>({0, 200, 0}, uLight::kAttrPerPixel);
  lamp<uSpotLight>({0, 300, 0}, uLight::kAttrPerPixel);
  ASSERT_EQ(first->mLightKind, uLight::kKindSpot);
  mapped->mCone = 60.0f;
  mapped->mEnd = 500.0f;
  rTexture* probeMap = static_cast<rTexture*>(
      mpManager->getResource(&rTexture::DTI, "stage\\s100\\probe", sResource::kLoadNow));
  ASSERT_NE(probeMap, nullptr);
  mapped->setLightProbeMap(probeMap);
  probeMap->release();
  ZeMatrix m = ZeMatrix::rotationY(0.5f);
  m.m[3] = ZeVector4(1, 2, 3, 1);
  mapped->mMapMatrix = m;
  auto* model = make<uNoxModel>();
  setup({0, 0, 0}, model);
  const sNoxLight::ProbeIds& probe = nox()->getProbeIds();
  const std::vector<ZeVector4> params = array(mCtx, probe.mParam);
  ASSERT_EQ(params.size(), 3u);
  EXPECT_TRUE(near(params[1], ZeVector4(0.8660254f, 0.5f, 500.0f, 288.675f), 1e-3f)) << params[1];
  EXPECT_EQ(params[0], ZeVector4(0, 0, 0, 0));
  EXPECT_EQ(array(mCtx, gQdLightParam).size(), 12u) << "the projected-map light takes a spot record";
  const cTrans::Param white = param(QdSamplerAlbedoMapEx);
  EXPECT_NE(param(probe.mMap[1]), white);
  EXPECT_NE(param(probe.mMap[1]).mBits, 0u);
  EXPECT_TRUE(same(arrayMatrix(mCtx, probe.mInvMatrix[1]), m));
  for (u32 n : {0u, 2u, 3u}) {
    EXPECT_EQ(param(probe.mMap[n]), white) << n;
    EXPECT_TRUE(same(arrayMatrix(mCtx, probe.mInvMatrix[n]), ZeMatrix::identity())) << n;
  }
  // Without a unit the slot keeps its defaults.
  restart(0);
  setup({0, 0, 0});
  EXPECT_EQ(array(mCtx, probe.mParam)[1], ZeVector4(0, 0, 0, 0));
  EXPECT_EQ(param(probe.mMap[1]), white);
  EXPECT_TRUE(same(arrayMatrix(mCtx, probe.mInvMatrix[1]), ZeMatrix::identity()));
  // A projected-map light without a map gets the white texture.
  mapped->setLightProbeMap(nullptr);
  restart(0);
  setup({0, 0, 0}, model);
  EXPECT_EQ(param(probe.mMap[1]), white);
}

// An actor light lighting a player stands on its joint 4; for any other
// unit it keeps its world position.
TEST_F(NoxLight, ActorLightFollowsThePlayersJoint) {
  auto* actor = lamp<uPLActor>({0, 20, 5}, uLight::kAttrPerPixel | uLight::kAttrSimple);
  actor->mStart = 100.0f;
  actor->mEnd = 600.0f;
  tJointPlayer player;
  player.mJoint4.m[3] = ZeVector4(50, 100, 0, 1);
  setup({0, 0, 0}, &player);
  EXPECT_EQ(array(mCtx, gQdLightParam)[1], ZeVector4(50, 120, 5, 1.0f / 500.0f));
  EXPECT_EQ(array(mCtx, gQdLightSimple)[1], ZeVector4(50, 120, 5, 1.0f / 500.0f));
  auto* model = make<uNoxModel>();
  restart(0);
  setup({0, 0, 0}, model);
  EXPECT_EQ(array(mCtx, gQdLightParam)[1], ZeVector4(0, 20, 5, 1.0f / 500.0f));
}

TEST_F(NoxLight, FullLightingModelTakesFourSlotsAtTheLowestSetting) {
  for (u32 n = 0; n < 5; ++n) lamp<uPointLight>({f32(n), 0, 0}, uLight::kAttrPerPixel | uLight::kAttrSimple);
  mpShader->mLightLimit[0] = mpShader->mLightLimit[1] = 1;
  auto* model = make<uNoxModel>();
  setup({0, 0, 0}, model);
  EXPECT_EQ(array(mCtx, gQdLightParam).size(), 4u);
  model->mFullLighting = 1;
  restart(0);
  setup({0, 0, 0}, model);
  EXPECT_EQ(array(mCtx, gQdLightParam).size(), 16u);
  EXPECT_EQ(array(mCtx, gQdLightSimple).size(), 8u);
}

// A linked light at a quarter: its SH at a quarter, its colour at a quarter
// of its shadowed strength; out of its region it takes no part at all.
TEST_F(NoxLight, LinkedLightWeighsByItsRegion) {
  regionLinks();
  auto* p = lamp<uPointLight>({0, 50, 0});
  p->mColor = {2, 4, 8, 1};
  auto* shade = make<tFlatShadow>();
  shade->mGroup = 0xFFFF;
  shade->mIntensity = 0.5f;
  listIn(1, p);
  const ZeVector3 at(250, 0, 0);
  mpLinker->mEnableLightLinker = false;
  setup(at);
  const std::vector<ZeVector4> full = array(mCtx, gQdSHc);
  mpLinker->mEnableLightLinker = true;
  restart(0);
  setup(at);
  const std::vector<ZeVector4> quarter = array(mCtx, gQdSHc);
  ASSERT_EQ(quarter.size(), 7u);
  for (u32 k = 0; k < 6; ++k) EXPECT_TRUE(near(quarter[k], times(full[k], 0.25f), 1e-5f)) << k;
  EXPECT_EQ(colourOf(array(mCtx, gQdLightParam)[0]), ZeVector3(0.25f, 0.5f, 1.0f)) << "mColor x 0.25 x 0.5";
  // The same through a unit standing there.
  auto* model = make<uNoxModel>();
  model->mPos = at;
  model->updateLocalMatrix();
  model->updateWorldMatrix();
  restart(0);
  setup({0, 0, 0}, model);
  EXPECT_EQ(colourOf(array(mCtx, gQdLightParam)[0]), ZeVector3(0.25f, 0.5f, 1.0f));
  // Outside the region: no slot and no SH.
  restart(0);
  setup({1000, 0, 0});
  EXPECT_EQ(scalar(mCtx, gQdLightEnable0), 0u);
  EXPECT_EQ(array(mCtx, gQdSHc)[0], ZeVector4(0, 0, 0, 0));
}

// Link 0's shadow light gives way inside a full region; the game's groups
// from bit 16 up are never darkened.
TEST_F(NoxLight, LinkedShadowLightAndUnshadowedGroups) {
  regionLinks();
  auto* p = lamp<uPointLight>({0, 50, 0}, uLight::kAttrPerPixel);
  p->mGroup = 1u << 0 | 1u << 20;
  auto* free4 = lamp<uPointLight>({0, 60, 0}, uLight::kAttrPerPixel);
  free4->mGroup = 1u << 20;
  auto* shade = make<tFlatShadow>();
  shade->mGroup = 0xFFFF;
  shade->mIntensity = 1.0f;
  listIn(0, shade, true);
  const struct {
    ZeVector3 mAt;
    bool mLinker;
    f32 mFirst;  // the first light's strength
  } cases[] = {
      {{50, 0, 0}, false, 0.0f},   // darkened fully
      {{50, 0, 0}, true, 1.0f},    // inside the full region: the shadow light is off
      {{1000, 0, 0}, true, 0.0f},  // outside every region it applies
  };
  for (const auto& c : cases) {
    mpLinker->mEnableLightLinker = c.mLinker;
    restart(0);
    setup(c.mAt);
    const std::vector<ZeVector4> r = array(mCtx, gQdLightParam);
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].x, c.mFirst) << c.mAt.x << " " << c.mLinker;
    EXPECT_EQ(r[4].x, 1.0f) << "group bit 20";
  }
}

// The back light lights each view from its own camera.
TEST_F(NoxLight, BackLightDiffersPerView) {
  auto* back = make<uBackLight>();
  back->mColor = {1, 1, 1, 1};
  tShadowCamera side;
  side.look(ZeVector3(1000, 0, 0), ZeVector3(0, 0, 0));
  mpCameras->setViewportCamera(1, &side);
  setup({0, 0, 0}, nullptr, sLight::kSetupSH);
  const std::vector<ZeVector4> view0 = array(mCtx, gQdSHc);
  restart(1);
  setup({0, 0, 0}, nullptr, sLight::kSetupSH);
  const std::vector<ZeVector4> view1 = array(mCtx, gQdSHc);
  mpCameras->setViewportCamera(1, nullptr);
  ASSERT_EQ(view0.size(), 7u);
  EXPECT_NE(view0, view1);
  EXPECT_NE(view0[0], ZeVector4(0, 0, 0, 0));
}

// The model's cube-map ambient, unscaled: with the linker on always, with
// it off only when valid and the stage has cube maps.
TEST_F(NoxLight, CubeMapAmbientOfTheModel) {
  auto* model = make<uNoxModel>();
  model->mbCubeMapInterp = true;
  for (ZeVector4& v : model->mAmbient) v = ZeVector4(0, 0, 0, 0);
  model->mAmbient[0].x = 1.0f;  // red band 0
  sCubeMapInterp interp;
  auto* cubes = new sCubeMapInterp::rCubeMapInterp;
  const auto ambientRed = [&] {
    restart(0);
    setup({0, 0, 0}, model, sLight::kSetupSH);
    return array(mCtx, gQdSHc)[0].w;
  };
  const f32 band0 = ambientRed();
  EXPECT_EQ(band0, 0.0f) << "linker off, no cube maps";
  interp.setResource(cubes);
  cubes->addCubeMapInfo(new sCubeMapInterp::BakeInfo);
  EXPECT_EQ(ambientRed(), 0.0f) << "not valid";
  model->mbAmbientValid = true;
  const f32 added = ambientRed();
  EXPECT_NEAR(added, 1.0f / (2.0f * std::sqrt(3.1415927f)), 1e-6f);
  model->mbAmbientValid = false;
  interp.setResource(nullptr);
  mpLinker->mEnableLightLinker = true;
  EXPECT_EQ(ambientRed(), added) << "linker on";
  model->mbCubeMapInterp = false;
  EXPECT_EQ(ambientRed(), 0.0f) << "not used";
  cubes->release();
}

class NoxLightWithoutWhite : public NoxLight {
protected:
  void SetUp() override {
    mWithNullWhite = false;
    NoxLight::SetUp();
  }
};

// (No model here: a model unit needs the white texture itself.)
TEST_F(NoxLightWithoutWhite, MissingWhiteTextureGivesNone) {
  EXPECT_EQ(nox()->getNullWhite(), nullptr);
  lamp<uSpotMapLight>({0, 0, 0}, uLight::kAttrPerPixel);
  auto* unit = make<uCoord>();
  setup({0, 0, 0}, unit);
  EXPECT_EQ(param(QdSamplerAlbedoMapEx).mBits, 0u);
  EXPECT_EQ(param(nox()->getProbeIds().mMap[0]).mBits, 0u);
  EXPECT_EQ(scalar(mCtx, gQdLightEnable0), 1u);
}

}  // namespace
