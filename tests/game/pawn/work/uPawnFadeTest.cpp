// The camera-distance fade: the "TransDist" settings, the distance rule and
// the timed fade of a controller's own camera, the mode stack, a child that
// takes its parent character's fade, and the material values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/sNoxCamera.h"
#include "game/view/uCameraCtrl.h"
#include "render/camera/sCamera.h"
#include "render/material/cMaterial.h"
#include "render/resource/rModel.h"
#include "render/trans/cTrans.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

using pawnact::BorrowedSystem;
using pawnact::tActPawn;

class tFadeCharacter : public uCharacter {
  ZE_DTI_DECLARE(tFadeCharacter)
};
class tFadeEnemy : public uEnemy {
  ZE_DTI_DECLARE(tFadeEnemy)
};
class tFadeWeapon : public uWeapon {
  ZE_DTI_DECLARE(tFadeWeapon)
};

}  // namespace
ZE_DTI_DEFINE(tFadeCharacter, uCharacter, 0, 0)
ZE_DTI_DEFINE(tFadeEnemy, uEnemy, 0, 0)
ZE_DTI_DEFINE(tFadeWeapon, uWeapon, 0, 0)
namespace {

class PawnFade : public ::testing::Test {
protected:
  void SetUp() override {
    mSaved = uPawn::sTransDist;
    uPawn::setGlobalParams(uPawn::TransDist{});
    for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) mCameras->setView(v, nullptr, false);
    mCameras->setView(0, &mCtrl, true);
    mCtrl.mCameraPos = ZeVector3(0, 0, 0);
    mPawn.mDeltaTime = 1.0f;
  }
  void TearDown() override {
    for (u32 v = 0; v < sNoxCamera::kViewNum; ++v) mCameras->setView(v, nullptr, false);
    uPawn::setGlobalParams(mSaved);
  }
  // The pawn's centre at `dist` along z from the camera, then one update.
  void fadeAt(f32 dist) {
    mPawn.mBoundSphere = ZeVector4(0, 0, dist, 10.0f);
    mPawn.updateViewFade();
  }

  BorrowedSystem<sNoxCamera> mCameras;
  BorrowedSystem<sFps> mFps;
  uCameraCtrl mCtrl;
  tActPawn mPawn;
  uPawn::TransDist mSaved;
};

TEST_F(PawnFade, TransDistRegistersTheSevenSharedDistances) {
  ZePropertyList list;
  mPawn.registerProperties(&list);
  struct Case {
    const char* mName;
    f32 mValue;
  };
  const Case cases[] = {{"OFF", 60}, {"ON ", 100}, {"OFF(Scope)", 30}, {"ON (Scope)", 50},
                        {"OFF(Cut)", 100}, {"ON (Cut)", 140}, {"ASOBI", 5}};
  for (const Case& c : cases) {
    ZeProperty* p = list.findProperty(ZeProperty::kF32, c.mName);
    ASSERT_NE(p, nullptr) << c.mName;
    EXPECT_EQ(*static_cast<f32*>(p->mpValue), c.mValue) << c.mName;
  }
  EXPECT_NE(list.findProperty(ZeProperty::kGroup, "TransDist"), nullptr);
}

TEST_F(PawnFade, DistanceRuleHidesFadesAndShows) {
  mCtrl.mFadeFlags = uCameraCtrl::kFadeByDistance;
  struct Case {
    f32 mDist;
    f32 mFactor;
    bool mHidden;
  };
  const Case cases[] = {{80, 0.5f, false}, {60, 1.0f, true}, {100, 1.0f, false}, {150, 1.0f, false}, {70, 0.25f, false}};
  for (const Case& c : cases) {
    mPawn.setViewFade(0, 1.0f);
    fadeAt(c.mDist);
    EXPECT_EQ(mPawn.mbViewHidden[0] != 0, c.mHidden) << c.mDist;
    if (!c.mHidden) {
      EXPECT_FLOAT_EQ(mPawn.getViewFade(0), c.mFactor) << c.mDist;
    }
  }
  // The scope pair, and the cut pair winning over it.
  mCtrl.mbScope[0] = 1;
  fadeAt(40);
  EXPECT_FLOAT_EQ(mPawn.getViewFade(0), 0.5f);
  mCtrl.mFadeFlags |= uCameraCtrl::kFadeCut;
  fadeAt(120);
  EXPECT_FLOAT_EQ(mPawn.getViewFade(0), 0.5f);
}

TEST_F(PawnFade, EqualFadeBoundsGiveAStep) {
  mCtrl.mFadeFlags = uCameraCtrl::kFadeByDistance;
  uPawn::sTransDist.mOff = uPawn::sTransDist.mOn = 80.0f;
  fadeAt(80);
  EXPECT_EQ(mPawn.mbViewHidden[0], 1);
  fadeAt(80.5f);
  EXPECT_EQ(mPawn.mbViewHidden[0], 0);
  EXPECT_EQ(mPawn.getViewFade(0), 1.0f);
}

TEST_F(PawnFade, TimedFadeComesBackOnlyBeyondTheShownDistancePlusAsobi) {
  const f32 savedDown = mCameras->mViewADownSpd, savedUp = mCameras->mViewAUpSpd;
  const f32 savedSpeed = mFps->mTimeSpeed;
  mFps->mTimeSpeed = 1.0f;
  mCameras->mViewADownSpd = mCameras->mViewAUpSpd = 0.5f;
  fadeAt(90);  // state 0 -> 1
  EXPECT_EQ(mPawn.mFadeState[0], 1);
  fadeAt(90);
  EXPECT_FLOAT_EQ(mPawn.getViewFade(0), 0.5f);
  fadeAt(90);
  fadeAt(90);
  EXPECT_EQ(mPawn.mFadeState[0], 2);
  EXPECT_EQ(mPawn.getViewFade(0), 0.0f);
  fadeAt(105);  // not beyond 100 + 5
  EXPECT_EQ(mPawn.mFadeState[0], 2);
  fadeAt(105.5f);
  EXPECT_EQ(mPawn.mFadeState[0], 3);
  fadeAt(200);
  fadeAt(200);
  fadeAt(200);
  EXPECT_EQ(mPawn.mFadeState[0], 0);
  EXPECT_EQ(mPawn.getViewFade(0), 1.0f);
  // Hold and fade-off leave the factor.
  mCtrl.mFadeFlags = uCameraCtrl::kFadeHold;
  mPawn.mViewFade[0] = 0.3f;
  fadeAt(10);
  EXPECT_EQ(mPawn.getViewFade(0), 0.3f);
  mCameras->mViewADownSpd = savedDown;
  mCameras->mViewAUpSpd = savedUp;
  mFps->mTimeSpeed = savedSpeed;
}

TEST_F(PawnFade, TheModeStackHoldsThreeAndAPopShowsEveryView) {
  for (u8 mode = 1; mode <= 4; ++mode) mPawn.pushViewFadeMode(mode);
  EXPECT_EQ(mPawn.mFadeModeDepth, 3);
  EXPECT_EQ(mPawn.mFadeMode[2], 3);  // the fourth push changed nothing
  mPawn.mViewFade[1] = 0.2f;
  mPawn.mbViewHidden[1] = 1;
  mPawn.popViewFadeMode();
  EXPECT_EQ(mPawn.mFadeMode[0], 2);
  EXPECT_EQ(mPawn.getViewFade(1), 1.0f);
  EXPECT_EQ(mPawn.mbViewHidden[1], 0);
  // Mode 1 leaves the view as it is.
  mPawn.popViewFadeMode();
  EXPECT_EQ(mPawn.mFadeMode[0], 1);
  mPawn.mViewFade[0] = 0.4f;
  fadeAt(10);
  EXPECT_EQ(mPawn.getViewFade(0), 0.4f);
  EXPECT_EQ(mPawn.getViewFade(7), 1.0f);
  EXPECT_EQ(mPawn.getViewFade(-1), 1.0f);
}

TEST_F(PawnFade, OnePointZeroExactlyClearsTheHiddenByteAndGivesFullValues) {
  mPawn.mbViewHidden[0] = 1;
  mPawn.setViewFade(0, 0.999f);
  EXPECT_EQ(mPawn.mbViewHidden[0], 1);
  EXPECT_LT(mPawn.mViewValue[0][uPawn::kValueTR], 1.0f);
  mPawn.setViewFade(0, 1.0f);
  EXPECT_EQ(mPawn.mbViewHidden[0], 0);
  EXPECT_EQ(mPawn.mViewValue[0][uPawn::kValueTR], 1.0f);
}

TEST_F(PawnFade, AChildTakesItsParentCharactersFadeUnlessKeepOwn) {
  mCtrl.mFadeFlags = uCameraCtrl::kFadeByDistance;
  tFadeCharacter parent;
  parent.mViewFade[0] = 0.25f;
  parent.mbViewHidden[0] = 1;
  mPawn.setParentWork(&parent);
  fadeAt(500);
  EXPECT_EQ(mPawn.getViewFade(0), 0.25f);
  EXPECT_EQ(mPawn.mbViewHidden[0], 1);
  mPawn.mbFadeKeepOwn[0] = 1;
  fadeAt(500);
  EXPECT_EQ(mPawn.getViewFade(0), 1.0f);
  EXPECT_EQ(mPawn.mbViewHidden[0], 0);
}

// A unit's model data with four materials of base alpha 100 + i, the odd
// ones blended; the unit's material list points at them while it lives.
struct FadeMaterialSet {
  explicit FadeMaterialSet(uModel& unit) : mUnit(unit) {
    mpModel = new rModel;
    for (u32 i = 0; i < kNum; ++i) {
      rModel::Material record{};
      record.mAlphaRef = u8(100 + i);
      mpModel->mMaterial.push_back(record);
      mMaterial[i].setType(i % 2 ? cMaterial::kTypeBlendAlphaTest : cMaterial::kTypeSolid);
      mMaterial[i].setAlphaRef(u8(100 + i));
      mList[i] = &mMaterial[i];
    }
    unit.mpModel = mpModel;
    unit.mpMaterial = mList;
    unit.mMaterialNum = kNum;
  }
  ~FadeMaterialSet() {
    mUnit.mpModel = nullptr;
    mUnit.mpMaterial = nullptr;
    mUnit.mMaterialNum = 0;
    mpModel->release();
  }
  static constexpr u32 kNum = 4;
  uModel& mUnit;
  rModel* mpModel = nullptr;
  cMaterial mMaterial[kNum];
  cMaterial* mList[kNum] = {};
};

// Enemies (through the character's draw steps) and weapons (through their
// light-group hook) fade their blended materials as the player does: the
// view's alpha while the view fades, the model's alpha once it is full again;
// opaque materials are left alone.
TEST_F(PawnFade, EnemiesAndWeaponsGiveTheirBlendedMaterialsTheViewsAlpha) {
  tFadeEnemy enemy;
  tFadeWeapon weapon;
  FadeMaterialSet enemySet(enemy), weaponSet(weapon);
  cTrans context;
  context.mViewportNo = 0;
  struct Pawn {
    uPawn& mPawn;
    FadeMaterialSet& mSet;
    void draw(cTrans* context) {
      if (tFadeEnemy* e = mPawn.castTo<tFadeEnemy>()) {
        s32 planes = 0;
        e->cullForDraw(context, planes);
      } else {
        mPawn.castTo<tFadeWeapon>()->getLightGroupAt(0);
      }
    }
  } pawns[] = {{enemy, enemySet}, {weapon, weaponSet}};
  for (Pawn& p : pawns) {
    p.mPawn.setViewFade(0, 0.5f);
    p.mPawn.mViewValue[0][uPawn::kValueAR] = 0.5f;
    p.draw(&context);
    for (u32 i = 0; i < FadeMaterialSet::kNum; ++i) {
      const u32 want = i % 2 ? uPawn::fadedAlpha(0.5f, 100 + i) : 100 + i;
      EXPECT_EQ(p.mSet.mMaterial[i].getAlphaRef(), want) << p.mPawn.getDTI()->getName() << " material " << i;
    }
    EXPECT_EQ(p.mSet.mMaterial[1].getType(), u32(cMaterial::kTypeBlendAlphaTest)) << "no special list";
    p.mPawn.setViewFade(0, 1.0f);
    p.draw(&context);
    for (u32 i = 1; i < FadeMaterialSet::kNum; i += 2)
      EXPECT_EQ(p.mSet.mMaterial[i].getAlphaRef(), 100 + i)
          << p.mPawn.getDTI()->getName() << " material " << i;
  }
}

// A pawn's material values come from the camera system's tuning, or from the
// default tuning when none is up; either way building a pawn leaves the
// camera system instance (the one the renderer draws the viewports of) as it
// was.
TEST(PawnFadeTuning, BuildingAPawnLeavesTheCameraSystemInstanceAsItWas) {
  {
    BorrowedSystem<sNoxCamera> cameras;
    sNoxCamera* up = sNoxCamera::get();
    ASSERT_NE(up, nullptr);
    tActPawn pawn;
    EXPECT_EQ(sNoxCamera::get(), up);
    EXPECT_EQ(sCamera::get(), static_cast<sCamera*>(up));
  }
  if (sNoxCamera::get() || sCamera::get()) GTEST_SKIP() << "a camera system outlives the test";
  tActPawn pawn;
  EXPECT_EQ(sNoxCamera::get(), nullptr);
  EXPECT_EQ(sCamera::get(), nullptr);
  for (u32 i = 0; i < uPawn::kViewValueNum; ++i)
    EXPECT_EQ(pawn.mViewValue[0][i], sNoxCamera::kDefaultViewDown[i].mOutStart) << "value " << i;
}

}  // namespace
