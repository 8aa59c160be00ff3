// The camera-bound effects: the camera frame, the repeat wrap, the dying
// screen effect on a player down at life 1, and the rain switched by the
// stage's rain areas for the camera and for a player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAHEffect.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uEfCamDying.h"
#include "game/view/effect/uEfCamRain.h"
#include "game/view/effect/uEfPlRain.h"
#include "game/view/light_linker/sLightLinker.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace efcamtest {

using Group = uEffectVFR::Group;

ZeVector3 row(const ZeMatrix& m, int r) { return ZeVector3(m.m[r].x, m.m[r].y, m.m[r].z); }

void expectNear(const ZeVector3& a, const ZeVector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// A rain area: a floor box 200 across from y = 0 up to 300 around x.
EffectArrayElement* rainArea(bool on, f32 x = 0.0f) {
  auto* box = static_cast<AHShapeBox*>(AreaHitShape::createByType(AreaHitShape::kBox));
  box->mPos[0] = ZeVector3(x - 100, 0, 100);
  box->mPos[1] = ZeVector3(x + 100, 0, 100);
  box->mPos[2] = ZeVector3(x + 100, 0, -100);
  box->mPos[3] = ZeVector3(x - 100, 0, -100);
  box->mPosY = 0.0f;
  box->mHeight = 300.0f;
  auto* rain = new AHEffectRain;
  rain->mRainOn = on;
  auto* entry = new EffectArrayElement;
  entry->setShape(box);
  entry->setEffectData(rain, 0);
  return entry;
}

class CameraEffects : public ::testing::Test {
protected:
  void SetUp() override {
    mpCameras = sNoxCamera::get();
    ASSERT_NE(mpCameras, nullptr);
    for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) mpCameras->setView(v, nullptr, false);
  }
  void TearDown() override {
    for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) mpCameras->setView(v, nullptr, false);
    if (sLightLinker* linker = sLightLinker::get()) linker->setAHEffResource(nullptr);
    if (mpAreas) mpAreas->release();
  }
  void holdAreas(std::initializer_list<EffectArrayElement*> entries) {
    if (mpAreas) mpAreas->release();
    mpAreas = new rAHEffect;
    mpAreas->setEffectNum(u32(entries.size()));
    u32 n = 0;
    for (EffectArrayElement* e : entries) mpAreas->setEffect(e, n++);
    sLightLinker::get()->setAHEffResource(mpAreas);
  }

  playerrig::PlayerWorld mWorld;
  sNoxCamera* mpCameras = nullptr;
  rAHEffect* mpAreas = nullptr;
};

TEST_F(CameraEffects, TheFrameFollowsTheViewportCameraOrStandsAtTheOrigin) {
  uEfCam effect;
  EXPECT_NE(effect.mMode & uEffectVFR::kMoveExUpdateMode, 0u);
  EXPECT_EQ(effect.mMode & uEffectVFR::kSyncUpdateMode, 0u);
  EXPECT_TRUE(effect.isForceUpdate());
  effect.mOfs = ZeVector3(1, 2, 3);
  effect.setTransView(0x02);
  effect.updateWorldMatrix();
  expectNear(effect.mPos, ZeVector3(1, 2, 3), "no camera: the offset from the origin");
  expectNear(row(effect.mWorldMat, 2), ZeVector3(0, 0, 1), "no turn");

  uCameraCtrl cam1;
  cam1.mCameraPos = ZeVector3(100, 50, 0);
  mpCameras->setView(1, &cam1, true);
  const struct {
    ZeVector3 target;
    ZeVector3 z;
    const char* what;
  } headings[] = {
      {ZeVector3(200, 80, 0), ZeVector3(1, 0, 0), "the heading alone: local z along +x"},
      {ZeVector3(100, 500, 0), ZeVector3(0, 0, 1), "looking straight up falls back to +z"},
      {ZeVector3(100, 50, -40), ZeVector3(0, 0, -1), "opposite: the half turn"},
      {ZeVector3(100, 50, 40), ZeVector3(0, 0, 1), "ahead: no turn"},
  };
  for (const auto& h : headings) {
    cam1.mTargetPos = h.target;
    effect.updateWorldMatrix();
    expectNear(row(effect.mWorldMat, 2), h.z, h.what);
    expectNear(row(effect.mWorldMat, 1), ZeVector3(0, 1, 0), h.what);
  }
  // The offset turns with the camera and the scale goes into the rows.
  cam1.mTargetPos = ZeVector3(200, 50, 0);
  effect.mScale = ZeVector3(2, 3, 4);
  effect.updateWorldMatrix();
  expectNear(effect.mPos, ZeVector3(100 + 3, 50 + 2, -1), "the offset in the camera frame");
  expectNear(row(effect.mWorldMat, 2), ZeVector3(4, 0, 0), "row z times 4");
  expectNear(row(effect.mUnscaledWorldMat, 2), ZeVector3(1, 0, 0), "unscaled");

  // With the y-angle flag: local y along the view, local z the camera's up.
  effect.mScale = ZeVector3(1, 1, 1);
  effect.mYAngleFlag = true;
  effect.updateWorldMatrix();
  expectNear(row(effect.mWorldMat, 1), ZeVector3(1, 0, 0), "y along the view");
  expectNear(row(effect.mWorldMat, 2), ZeVector3(0, 1, 0), "z up");

  // Bit 0 of the viewport mask picks viewport 0.
  uCameraCtrl cam0;
  cam0.mCameraPos = ZeVector3(-7, 0, 0);
  cam0.mTargetPos = ZeVector3(-7, 0, 10);
  mpCameras->setView(0, &cam0, true);
  effect.setTransView(0x03);
  effect.mOfs = ZeVector3(0, 0, 0);
  effect.updateWorldMatrix();
  expectNear(effect.mPos, ZeVector3(-7, 0, 0), "viewport 0's camera");
}

TEST_F(CameraEffects, RepeatWrapBringsAParticleBackFromTheOppositeFaceWithItsTrail) {
  // The wrap box: the half sizes of the generator's spawn volume (base
  // values; the ranges between them do not count).
  std::vector<u8> generator(uEffectVFR::GeneratorField::kSize, 0);
  const f32 size[6] = {10, 99, 20, 99, 30, 99};
  std::memcpy(generator.data() + uEffectVFR::GeneratorField::kShapeSize, size, sizeof size);
  uEfCam effect;
  effect.mRepeatFlag = true;
  Group& group = *effect.addGroup(generator.data(), 4);
  struct Keys {
    uEffectVFR::ParticleRecord* mpRecord;
    ZeVector3* mKey;
    u8& mKeySelect;
    u8& mbAlive;
  };
  std::vector<Keys> p;
  for (int i = 0; i < 4; ++i) {
    auto* r = static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(group));
    ASSERT_NE(r, nullptr);
    p.push_back({r, r->mPos, r->mKeySelect, r->mbAlive});
  }
  p[0].mKey[0] = ZeVector3(15, 0, 0);  // past +x by half the half-extent
  p[0].mKey[1] = ZeVector3(14, 1, 0);  // its trail, one step behind
  p[1].mKey[1] = ZeVector3(0, -25, 31);
  p[1].mKeySelect = 1;
  p[2].mKey[0] = ZeVector3(5, 5, 5);  // inside: untouched
  p[3].mKey[0] = ZeVector3(50, 0, 0);
  p[3].mbAlive = 0;  // a dead particle is left alone
  effect.move();
  expectNear(p[0].mKey[0], ZeVector3(-5, 0, 0), "back inside from -x");
  expectNear(p[0].mKey[1], ZeVector3(-6, 1, 0), "the trail moved alike");
  expectNear(p[1].mKey[1], ZeVector3(0, 15, -29), "y and z apart, on the current key");
  expectNear(p[1].mKey[0], ZeVector3(0, 40, -60), "its other key by the same offset");
  expectNear(p[2].mKey[0], ZeVector3(5, 5, 5), "inside");
  expectNear(p[3].mKey[0], ZeVector3(50, 0, 0), "dead");

  // The box lives in the group's space: turned a quarter about y, moved, scaled by 2 in x.
  group.mMatrix.m[0] = ZeVector4(0, 0, -1, 0);
  group.mMatrix.m[2] = ZeVector4(1, 0, 0, 0);
  group.mMatrix.m[3] = ZeVector4(100, 0, 0, 1);
  group.mScale = ZeVector3(2, 1, 1);
  // Local (12, 0, 0) is world (100, 0, -24): past +x.
  p[0].mKeySelect = 0;
  p[0].mKey[0] = ZeVector3(100, 0, -24);
  p[0].mKey[1] = ZeVector3(100, 0, -24);
  // The wrap alone: a move would bring the group's matrix back to the
  // generator's placement.
  effect.repeatWrap();
  expectNear(p[0].mKey[0], ZeVector3(100, 0, 16), "local -8");
  expectNear(p[0].mKey[1], ZeVector3(100, 0, 16), "the trail too");

  // Off without the flag or for an inactive group.
  p[0].mKey[0] = ZeVector3(100, 0, -24);
  group.mState &= ~Group::kActive;
  effect.move();
  expectNear(p[0].mKey[0], ZeVector3(100, 0, -24), "inactive group");
  group.mState |= Group::kActive;
  effect.mRepeatFlag = false;
  effect.move();
  expectNear(p[0].mKey[0], ZeVector3(100, 0, -24), "no repeat flag");
}

TEST_F(CameraEffects, TheDyingEffectShowsOnceAtLifeOneAndHidesWhileTheSceneIsNotShown) {
  uPlayer* player = mWorld.create(0, uPlayer::kControlPad);
  uPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(partner, nullptr);
  player->mpPartner[1] = partner;
  uEfCamDying* dying = uEfCamDying::create();
  ASSERT_NE(dying, nullptr);
  EXPECT_EQ(dying->getMoveLine(), uEfCamDying::kMoveLine);
  EXPECT_TRUE(dying->isFix());
  EXPECT_EQ(dying->mFlags & cUnit::kFlagTrans, 0u) << "not drawn yet";
  EXPECT_TRUE(dying->mYAngleFlag);
  EXPECT_NE(dying->mMode & uEffectVFR::kSchedulerMode, 0u);
  dying->setPlayer(player);
  dying->setPlayerNo(0);
  EXPECT_EQ(dying->getTransView(), mpCameras->getViewMaskOfPlayer(0));
  dying->setState(cUnit::kStateActive);

  // The partner treating the player keeps the context visible without a game area.
  partner->mActionNo = uEfCamDying::kTreatAction;
  player->mLife = 5;
  dying->move();
  EXPECT_EQ(dying->mbShown, 0);
  player->mLife = 1;
  dying->finish();
  dying->move();
  EXPECT_EQ(dying->mbShown, 1);
  EXPECT_NE(dying->mFlags & cUnit::kFlagTrans, 0u);
  EXPECT_FALSE(dying->isFinished()) << "restarted";
  dying->finish();
  dying->move();
  EXPECT_TRUE(dying->isFinished()) << "shown once: no second restart";

  // Out of context: hidden, then back in the state it had.
  partner->mActionNo = 0;
  dying->move();
  EXPECT_EQ(dying->mFlags & cUnit::kFlagTrans, 0u);
  EXPECT_EQ(dying->mbHiddenByContext, 1);
  partner->mActionNo = uEfCamDying::kTreatAction;
  dying->move();
  EXPECT_NE(dying->mFlags & cUnit::kFlagTrans, 0u) << "shown again";
  EXPECT_EQ(dying->mbHiddenByContext, 0);

  player->mLife = 40;
  dying->move();
  EXPECT_EQ(dying->mbShown, 0);
  EXPECT_TRUE(dying->isFinished());

  // Without a live partner nothing changes.
  player->mLife = 1;
  player->mpPartner[1] = nullptr;
  dying->move();
  EXPECT_EQ(dying->mbShown, 0);
  dying->kill();
}

TEST_F(CameraEffects, CameraRainSleepsFromItsFirstStepUntilARainAreaWakesIt) {
  uEfCamRain rain;
  rain.setState(cUnit::kStateActive);
  rain.mWorldMat.m[3] = ZeVector4(0, 50, 0, 1);
  rain.move();
  EXPECT_FALSE(rain.isSleep()) << "no area resource: nothing happens";
  EXPECT_EQ(rain.mFirstStep, 0u);

  holdAreas({rainArea(false, 5000.0f)});
  rain.move();
  EXPECT_TRUE(rain.isSleep()) << "asleep from the first step with the resource";
  EXPECT_EQ(rain.mFirstStep, 1u);
  rain.mbRunning = 0;
  holdAreas({rainArea(true, 5000.0f), rainArea(true)});
  rain.move();
  EXPECT_FALSE(rain.isSleep());
  EXPECT_EQ(rain.mbRunning, 1);
  EXPECT_FALSE(rain.isFinished());

  // Two areas hold the point: the smaller entry number decides.
  holdAreas({rainArea(false), rainArea(true)});
  rain.move();
  EXPECT_EQ(rain.mbRunning, 0);
  EXPECT_TRUE(rain.isFinished());
  EXPECT_EQ(rain.mFirstStep, 1u) << "the first step is counted once";
}

TEST_F(CameraEffects, PlayerRainTestsAboveThePlayerAndDrawsWithItsFade) {
  uPlayer* player = mWorld.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  player->mPos = ZeVector3(0, -50, 0);  // just below the area's floor
  player->updateLocalMatrix();
  player->updateWorldMatrix();
  holdAreas({rainArea(true)});
  uEfPlRain rain;
  rain.setState(cUnit::kStateActive);
  rain.mPlayer = 0;
  rain.move();
  EXPECT_EQ(rain.getParent(), player);
  EXPECT_NE(rain.mFlags & cUnit::kFlagTrans, 0u);
  EXPECT_EQ(rain.mbRunning, 1) << "100 above the player is inside";
  uEfCamRain camera;
  camera.mWorldMat.m[3] = ZeVector4(0, -50, 0, 1);
  camera.setState(cUnit::kStateActive);
  camera.mbRunning = 0;
  camera.move();
  EXPECT_EQ(camera.mbRunning, 0) << "the camera rain tests its own point";

  // Rain off: finished while running, asleep once stopped.
  holdAreas({rainArea(false)});
  rain.move();
  EXPECT_EQ(rain.mbRunning, 0);
  EXPECT_TRUE(rain.isFinished());
  EXPECT_FALSE(rain.isSleep());
  rain.move();
  EXPECT_TRUE(rain.isSleep());
  holdAreas({rainArea(true)});
  rain.move();
  EXPECT_FALSE(rain.isSleep()) << "the restart wakes it";
  EXPECT_EQ(rain.mbRunning, 1);

  // Without its player it stands free and undrawn.
  rain.mPlayer = 3;
  rain.move();
  EXPECT_EQ(rain.getParent(), nullptr);
  EXPECT_EQ(rain.mFlags & cUnit::kFlagTrans, 0u);
}

TEST_F(CameraEffects, PlayerRainFadesTheFadeTakingTypesByItsParentsViewFade) {
  // The types that take the parent pawn's view fade.
  const struct {
    u32 type;
    bool fade;
  } cases[] = {{0, true}, {1, true}, {2, true}, {18, true}, {19, true}, {20, true}, {23, true}, {3, false},
               {17, false}, {5, false}};
  for (const auto& c : cases) EXPECT_EQ(uEfPlRain::takesFade(c.type), c.fade) << c.type;
}

// The routine each draw type takes in the two pawn-faded units: faded (F),
// standard (S) or nothing (N); and the factor each takes from a pawn fade.
TEST_F(CameraEffects, ThePawnFadedUnitsChooseTheirRoutinesByOneTable) {
  enum Kind { F, S, N };
  auto kindOf = [](bool takesFade, u32 type) {
    if (takesFade && uEffectVFR::getFadedDrawRoutine(type, false) && uEffectVFR::getFadedDrawRoutine(type, true))
      return F;
    return type == 9 || type == 10 || type == 11 || type == 17 || type > 30 ? N : S;
  };
  const Kind table[32][2] = {
      {F, F}, {F, F}, {F, F}, {S, S}, {S, S}, {F, S}, {S, S}, {S, S},  // 0-7
      {S, S}, {N, N}, {N, N}, {N, N}, {F, S}, {S, S}, {S, S}, {S, S},  // 8-15
      {S, S}, {N, N}, {F, F}, {F, F}, {F, F}, {S, S}, {S, S}, {S, F},  // 16-23
      {S, S}, {S, S}, {S, S}, {S, S}, {S, S}, {S, S}, {S, S}, {N, N},  // 24-31
  };
  for (u32 type = 0; type < 32; ++type) {
    EXPECT_EQ(kindOf(uAutoEffect::takesFade(type), type), table[type][0]) << "auto effect, type " << type;
    EXPECT_EQ(kindOf(uEfPlRain::takesFade(type), type), table[type][1]) << "player rain, type " << type;
  }
  // g - (1 - g) x 0.15, not below 0; the rain takes g itself.
  const struct {
    f32 g, autoFade;
  } fades[] = {{0.8f, 0.77f}, {0.5f, 0.425f}, {0.2f, 0.08f}, {0.12f, 0.0f}, {1.0f, 1.0f}};
  for (const auto& f : fades) EXPECT_NEAR(uAutoEffect::fadeOf(f.g), f.autoFade, 1e-6f) << f.g;
}

}  // namespace efcamtest
