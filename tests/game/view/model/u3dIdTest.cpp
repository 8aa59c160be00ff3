// The 3D interface model unit: its teardown gives back and deletes what it
// holds in one order, the montage number reaches the model unit only when
// there is one, and the sub-resource is held by one counted reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/view/light/sNoxLight.h"
#include "game/view/model/u3dId.h"
#include "render/model/cShape.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"
#include "tests/render/light/LightTestSupport.h"
#include "render/light/uHemiSphereLight.h"
#include "render/light/uInfiniteLight.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

namespace {

// Logged objects add their name here when destroyed. It sits outside the tests because a
// destructor has no other way to report to them, so the list is cleared before use.
std::vector<std::string> gTorn;

// Base needs a virtual destructor, which the override below enforces, so deleting through a Base
// pointer still logs. The derived destructor body runs before Base's, so an object is logged as
// its teardown starts, ahead of anything Base itself destroys.
template <class Base>
struct tLogged : Base {
  explicit tLogged(const char* name) : mpName(name) {}
  ~tLogged() override { gTorn.emplace_back(mpName); }
  const char* mpName;
};

TEST(ThreeDId, TeardownGivesBackTheResourcesThenDeletesTheUnitsThenTheSubResource) {
  gTorn.clear();
  auto* unit = new u3dId;
  // The resources go straight into the fields, which takes no extra reference. The one each was
  // created with becomes the unit's, so the release in the unit's destructor is the last and
  // destroys the object.
  unit->mpSchedulerResource = new tLogged<rScheduler>("scheduler resource");
  unit->mpModelResource = new tLogged<rModel>("model resource");
  unit->mpMontageResource = new tLogged<rModelMontage>("montage resource");
  unit->mpScheduler = new tLogged<uScheduler>("scheduler unit");
  unit->mpModel = new tLogged<u3dIdModel>("model unit");
  unit->mpHemiLight = new tLogged<uHemiSphereLight>("hemisphere light");
  unit->mpInfiniteLight = new tLogged<uInfiniteLight>("infinite light");
  // Unlike the fields above, setSubResource adds a reference of its own: 1 from new, 2 after the
  // call, 1 after the release below. Without that release the object would outlive the unit and be
  // missing from the log.
  auto* sub = new tLogged<rModelMontage>("sub-resource");
  unit->setSubResource(sub);
  sub->release();  // the unit's reference is the last
  delete unit;
  const std::vector<std::string> order = {"scheduler resource", "model resource",   "montage resource",
                                          "scheduler unit",     "model unit",       "hemisphere light",
                                          "infinite light",     "sub-resource"};
  EXPECT_EQ(gTorn, order);
  gTorn.clear();
  delete new u3dId;  // nothing held: nothing given back
  EXPECT_TRUE(gTorn.empty());
}

TEST(ThreeDId, TheMontageNumberReachesTheModelUnitOnlyWhenThereIsOne) {
  u3dId unit;
  unit.setMontageNo(201);
  EXPECT_EQ(unit.getMontageNo(), 201u);
  // Setting the field passes no number on, so the model unit learns one at the next setMontageNo.
  // Using 103 after 201 shows that the later call is what arrived. The unit deletes this model
  // unit in its destructor.
  unit.mpModel = new u3dIdModel;
  unit.setMontageNo(103);
  EXPECT_EQ(unit.getMontageNo(), 103u);
  EXPECT_EQ(unit.mpModel->mMontageNo, 103u);
}

TEST(ThreeDId, TheSubResourceIsHeldByOneReferenceAndNullLetsItGo) {
  // Each count starts at 1, the test's own reference. Setting first makes it 2, replacing it with
  // second takes it back to 1 and raises second to 2, and null lowers second to 1.
  auto* first = new rModelMontage;
  auto* second = new rModelMontage;
  {
    u3dId unit;
    unit.setSubResource(first);
    EXPECT_EQ(first->mRefCount, 2);
    unit.setSubResource(second);
    EXPECT_EQ(first->mRefCount, 1);
    EXPECT_EQ(second->mRefCount, 2);
    EXPECT_EQ(unit.getSubResource(), second);
    unit.setSubResource(nullptr);
    EXPECT_EQ(second->mRefCount, 1);
    EXPECT_EQ(unit.getSubResource(), nullptr);
    // Held again at the end of the scope, so the unit's destructor has a reference to drop; the
    // count of 1 after the scope shows that it did.
    unit.setSubResource(first);
  }
  EXPECT_EQ(first->mRefCount, 1);
  first->release();
  second->release();
}

}  // namespace

namespace {

TEST(ThreeDId, CreateMakesItsUnitsLinkedWithTheirDefaults) {
  u3dId* unit = u3dId::create();
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->mpScheduler, nullptr);
  ASSERT_NE(unit->mpModel, nullptr);
  EXPECT_EQ(unit->mpModel->mpOwner, unit);
  EXPECT_TRUE(unit->mpModel->mFlags & u3dIdModel::kUnitFlag);
  ASSERT_NE(unit->mpHemiLight, nullptr);
  EXPECT_EQ(unit->mpHemiLight->mColor.x, 4.0f);
  EXPECT_EQ(unit->mpHemiLight->mDir.y, 0.963708f);
  EXPECT_EQ(unit->mpHemiLight->mDir.z, -0.261899f);
  ASSERT_NE(unit->mpInfiniteLight, nullptr);
  EXPECT_EQ(unit->mFov, 40.0f);
  EXPECT_EQ(unit->mEye.z, 300.0f);
  EXPECT_EQ(unit->mOrthoWidth, 40.0f);
  EXPECT_EQ(unit->mNear, 1.0f);
  EXPECT_EQ(unit->mFar, 20000.0f);
  delete unit;
}

TEST(ThreeDId, SettersTakeOnlyTheirOwnKind) {
  u3dId* unit = u3dId::create();
  ASSERT_NE(unit, nullptr);
  auto* montage = new rModelMontage;
  unit->setModelResource(montage);  // not a model: none held
  EXPECT_EQ(unit->getModelResource(), nullptr);
  EXPECT_EQ(unit->mpModel->mpModel, nullptr);
  unit->setMontageResource(montage);
  EXPECT_EQ(unit->getMontageResource(), montage);
  EXPECT_EQ(unit->mpModel->getMontage(), montage);
  auto* model = new rModel;
  // The wrong kind is not merely ignored: the montage held before is let go, and both the unit and
  // its model unit end with null.
  unit->setMontageResource(model);
  EXPECT_EQ(unit->getMontageResource(), nullptr);
  EXPECT_EQ(unit->mpModel->getMontage(), nullptr);
  unit->setSchedulerResource(model);
  EXPECT_EQ(unit->getSchedulerResource(), nullptr);
  // A new model clears the part selection and shows every part.
  unit->mpModel->mMontageNo = 5;
  // Part 3 is hidden and the number set to 5 first, so that the reset by setModelResource has
  // something to undo.
  unit->mpModel->setPartDisp(false, 3);
  unit->setModelResource(model);
  EXPECT_EQ(unit->getModelResource(), model);
  EXPECT_EQ(unit->mpModel->mMontageNo, 0u);
  EXPECT_TRUE(unit->mpModel->getPartDisp(3));
  // One reference is the test's and one the unit's, and the model unit may hold the same model by
  // a third: 3 if its mpModel is this model, 2 if not.
  EXPECT_EQ(model->mRefCount, 2 + (unit->mpModel->mpModel == model ? 1 : 0));
  delete unit;
  EXPECT_EQ(model->mRefCount, 1);
  EXPECT_EQ(montage->mRefCount, 1);
  model->release();
  montage->release();
}

// The model turns about the pivot; a position out of bounds is not taken;
// the orthographic view is square at every move.
TEST(ThreeDId, TheMoveTurnsAboutThePivotWithinBounds) {
  u3dId* unit = u3dId::create();
  ASSERT_NE(unit, nullptr);
  const struct {
    // The wanted position is pos + pivot - turned pivot, with angles in degrees. In the first case
    // 90 about y turns (10, 0, 0) into (0, 0, -10), so (0, 0, 0) + (10, 0, 0) - (0, 0, -10) gives
    // (10, 0, 10). With a zero pivot, as in the second, the angles do not shift the position.
    ZeVector3 pos, pivot, angle, want;
  } cases[] = {
      {{0, 0, 0}, {10, 0, 0}, {0, 90, 0}, {10, 0, 10}},  // the pivot point stays where it was
      {{5, 6, 7}, {0, 0, 0}, {30, 40, 50}, {5, 6, 7}},
      {{0, 0, 0}, {0, 10, 0}, {90, 0, 0}, {0, 10, -10}},
      {{0, 0, 0}, {10, 0, 0}, {0, 0, 90}, {10, -10, 0}},
  };
  for (const auto& c : cases) {
    unit->mPos = c.pos;
    unit->mPivot = c.pivot;
    unit->mAngle = c.angle;
    unit->move();
    const ZeVector3& got = unit->mpModel->mPos;
    EXPECT_NEAR(got.x, c.want.x, 1e-4f) << c.angle.x << " " << c.angle.y << " " << c.angle.z;
    EXPECT_NEAR(got.y, c.want.y, 1e-4f);
    EXPECT_NEAR(got.z, c.want.z, 1e-4f);
  }
  // A copy, since a reference would follow the model through the move and the comparison would
  // hold whatever happened.
  const ZeVector3 kept = unit->mpModel->mPos;
  unit->mPos = ZeVector3(2e8f, 0, 0);
  // Made different from the default width of 40, so the equality below must come from move, which
  // squares the view even when it refuses the position.
  unit->mOrthoHeight = 10.0f;
  unit->move();
  EXPECT_EQ(unit->mpModel->mPos.x, kept.x) << "outside the bounds: kept";
  EXPECT_EQ(unit->mOrthoHeight, unit->mOrthoWidth);
  delete unit;
}

TEST(ThreeDId, FollowBoundsPlacesTheModelFromItsSphere) {
  u3dId* unit = u3dId::create();
  ASSERT_NE(unit, nullptr);
  auto* model = new rModel;
  model->mBoundSphere = ZeVector4(1, 2, 3, 50);
  unit->setModelResource(model);
  // With the flag set, move overwrites mPos and mPivot from the sphere: the centre (1, 2, 3)
  // becomes the pivot, and the position takes the centre's x and y with z from the radius, 50 -
  // 300 = -250.
  unit->mFollowBounds = 1;
  unit->move();
  EXPECT_EQ(unit->mPos, ZeVector3(1, 2, 50 - 300));
  EXPECT_EQ(unit->mPivot, ZeVector3(1, 2, 3));
  EXPECT_EQ(unit->mpModel->mPos, ZeVector3(1, 2, -250)) << "no turn: position plus pivot minus pivot";
  delete unit;
  model->release();
}

}  // namespace

namespace {

using namespace lighttest;

class ThreeDIdDraw : public LightFixture {};

// Only with a render texture: one "u3dId" pass clearing it, then its units.
TEST_F(ThreeDIdDraw, APassIntoTheRenderTextureOnlyWhenOneIsHeld) {
  u3dId* unit = u3dId::create();
  ASSERT_NE(unit, nullptr);
  unit->draw(&mCtx);
  EXPECT_TRUE(passesNamed(mCtx, "u3dId").empty()) << "no render texture: no pass";
  auto* texture = new rTexture;
  texture->mpTexture = new cTrans::Texture(64, 32, 1, 2, 4, 0, 0);
  unit->setRenderTexture(texture);
  unit->setModelResource(texture);  // not a model: the unit shows none
  EXPECT_EQ(unit->getModelResource(), nullptr);
  restart(0);
  unit->draw(&mCtx);
  const std::vector<Pass> passes = passesNamed(mCtx, "u3dId");
  ASSERT_EQ(passes.size(), 1u);
  ASSERT_EQ(passes[0].count(CMD_CLEAR), 1u);
  EXPECT_EQ(passes[0].first(CMD_CLEAR)->as<cTransClear>().mColour, 0u);
  EXPECT_EQ(passes[0].count(CMD_TARGET), 1u);
  delete unit;
  texture->release();
}

}  // namespace

namespace {

using namespace lighttest;

class ThreeDIdLit : public LightFixture {
protected:
  // Supplies the game's light registry to the fixture. The tests below read the probe ids through
  // sNoxLight::get() and rely on how it treats interface models.
  sLight* makeRegistry() override { return new sNoxLight; }
};

// The key light's four vectors, one enabled slot, and every probe slot at its
// default.
TEST_F(ThreeDIdLit, TheKeyLightWritesItsRecordAndTheProbeDefaults) {
  u3dId* unit = u3dId::create();
  ASSERT_NE(unit, nullptr);
  unit->mKeyOn = 1;
  unit->mpInfiniteLight->mColor = {1.0f, 0.5f, 0.25f, 0.8f};
  unit->mpInfiniteLight->mDir = {0, -1, 0};
  unit->applyLighting(&mCtx, {0, 0, 0});
  const u32 enables[4] = {scalar(mCtx, gQdLightEnable0), scalar(mCtx, gQdLightEnable1),
                          scalar(mCtx, gQdLightEnable2), scalar(mCtx, gQdLightEnable3)};
  EXPECT_EQ(enables[0], 1u);
  EXPECT_EQ(enables[1] + enables[2] + enables[3], 0u);
  // The record follows from the light's colour and direction: the colour's first three components,
  // the direction times 5e9, the direction negated, and the colour's fourth component, 0.8, in z
  // of the last vector.
  const std::vector<ZeVector4> key = array(mCtx, gQdLightParam);
  ASSERT_EQ(key.size(), 4u);
  EXPECT_EQ(key[0], ZeVector4(1.0f, 0.5f, 0.25f, 0));
  EXPECT_EQ(key[1], ZeVector4(0, -5e9f, 0, 0));
  EXPECT_EQ(key[2], ZeVector4(0, 1, 0, 0));
  EXPECT_EQ(key[3], ZeVector4(0, 0, 0.8f, 1));
  const sNoxLight::ProbeIds& probe = sNoxLight::get()->getProbeIds();
  EXPECT_EQ(array(mCtx, probe.mParam), std::vector<ZeVector4>(4, ZeVector4(0, 0, 0, 0)));
  const ZeMatrix identity;
  for (u32 n = 0; n < 4; ++n) {
    const std::vector<ZeVector4> rows = array(mCtx, probe.mInvMatrix[n]);
    ASSERT_EQ(rows.size(), 4u) << n;
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rows[r], identity.m[r]) << n;
  }
  delete unit;
}

// The game's light set-up lights a 3D interface model with its unit's lights
// alone (a scene light reaches every other model): the key light's record in
// slot 0 and nothing else, for the whole model and a rigid run alike; with
// the key light off (the ambient on) no slot is lit; with both off the
// scene's light again.
TEST_F(ThreeDIdLit, TheInterfaceModelTakesItsUnitsLightsNotTheScenes) {
  // The scene light is green and the unit's key light (1, 0.5, 0.25), so the first vector of slot
  // 0 tells which of the two lit the model.
  auto* scene = make<uInfiniteLight>();
  scene->setTransView(0xFF);
  scene->mLightKind = uLight::kKindInfinite;
  scene->mColor = {0, 1, 0, 1};
  u3dId* unit = u3dId::create();
  ASSERT_NE(unit, nullptr);
  unit->mKeyOn = 1;
  unit->mpInfiniteLight->mColor = {1.0f, 0.5f, 0.25f, 0.8f};
  const ZeAABB box(ZeVector3(-1, -1, -1), ZeVector3(1, 1, 1));
  const auto slot0 = [&] { return array(mCtx, gQdLightParam).at(0); };
  const auto lit = [&] {
    return scalar(mCtx, gQdLightEnable0) + scalar(mCtx, gQdLightEnable1) + scalar(mCtx, gQdLightEnable2) +
           scalar(mCtx, gQdLightEnable3);
  };
  auto* other = make<uModel>();
  // A plain model goes first: it proves the scene light is live, without which the later absence
  // of green would say nothing.
  mpLights->setupLightingForBox(&mCtx, box, 0xFFFFFFFF, sLight::kSetupPerPixel, other);
  ASSERT_EQ(lit(), 1u) << "the scene light reaches a scene model";
  EXPECT_EQ(slot0(), ZeVector4(0, 1, 0, 0));
  const struct {
    const char* what;
    u32 flags;
  } queries[] = {{"the model's sphere", sLight::kSetupSH | sLight::kSetupPerPixel | sLight::kSetupSimple},
                 {"a rigid run's box", sLight::kSetupPerPixel | sLight::kSetupSimple}};
  for (const auto& q : queries) {
    restart(0);
    mpLights->setupLightingForBox(&mCtx, box, 0xFFFFFFFF, q.flags, unit->mpModel);
    EXPECT_EQ(lit(), 1u) << q.what;
    EXPECT_EQ(slot0(), ZeVector4(1.0f, 0.5f, 0.25f, 0)) << q.what;
    EXPECT_EQ(scalar(mCtx, gQdSimpleLightEnable0), 0u) << q.what;
  }
  unit->mKeyOn = 0;
  // The ambient alone still keeps the model on its unit's lights, so no slot is lit. That differs
  // from the fallback further down, where neither is on and the scene's green returns.
  unit->mAmbientOn = 1;
  restart(0);
  mpLights->setupLightingForBox(&mCtx, box, 0xFFFFFFFF, sLight::kSetupPerPixel, unit->mpModel);
  EXPECT_EQ(lit(), 0u) << "key light off";
  unit->mAmbientOn = 0;
  restart(0);
  mpLights->setupLightingForBox(&mCtx, box, 0xFFFFFFFF, sLight::kSetupPerPixel, unit->mpModel);
  EXPECT_EQ(slot0(), ZeVector4(0, 1, 0, 0)) << "both off";
  delete unit;
}

}  // namespace
