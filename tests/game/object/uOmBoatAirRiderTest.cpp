// The boat's riders: boarding seats both with the driver's ride camera, the
// seat change swaps them, leaving puts them ashore; the ready actions offer
// their cancel only after their time; crashes and hits make the riders react;
// the hit check, the drive-input reset and the ride-off areas of the river
// stages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tools/effect/EflBuilder.h"
#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/flow/stage/aStageScript.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rSoundEngine.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "game/view/sound/uSoundEngine.h"
#include "tests/game/object/BoatAirTestSupport.h"
#include "sound/rSoundRequest.h"
#include "tools/sound/DemoSounds.h"
#include "tools/sound/ObjectSounds.h"
#include "tools/stage/StageBoatEffects.h"

namespace {

class BoatRiders : public boattest::BoatRideWorld {
protected:
  void SetUp() override {
    BoatRideWorld::SetUp();
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* p = boatTestPlayer(slot);
      p->mLife = p->mLifeMax = 1000;
    }
  }
  void TearDown() override {
    boatTestPlayer(0)->mpCameraCtrl = nullptr;
    BoatRideWorld::TearDown();
  }
  std::unique_ptr<uCameraCtrl> mCamera{new uCameraCtrl};
};

// Boarding seats the driver at the wheel and the passenger behind it, both
// locked to the boat and parented to it, the driver in its boat wait with the
// vehicle camera on top; the seat change swaps the bits; leaving puts both
// ashore where their seats were, free and in their stand.
TEST_F(BoatRiders, BoardChangeAndLeaveSeatTheRidersAndTheCamera) {
  uPlayer* p0 = boatTestPlayer(0);
  uPlayer* p1 = boatTestPlayer(1);
  p0->mpCameraCtrl = mCamera.get();
  needOne(true);
  mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
  EXPECT_EQ(p0->mbWait, 1) << "the object-event byte";
  EXPECT_NE(riderAction<cOmBoatAirAction_pl_act_ride_on>(p0), nullptr);
  EXPECT_NE(riderAction<cOmBoatAirAction_pl_act_ride_on>(p1), nullptr);
  ASSERT_GT(stepUntilWaiting(5), 0);
  ASSERT_TRUE(mBoat.isRidden());
  EXPECT_EQ(p0->mActionNo, cOmBoatAirActionPl::kActBoatWait);
  EXPECT_EQ(p1->mActionNo, 0);
  stepBoatRiders();  // the boarding actions end
  EXPECT_EQ(p0->mbWait, 0);
  EXPECT_EQ(p1->mbWait, 0);
  const struct {
    uPlayer* mRider;
    u32 mSeat;
    ZeVector3 mLocal;
  } seats[] = {{p0, uOmBoatAir::kSeatDriverBit, ZeVector3(0, 0, 0)},
               {p1, uOmBoatAir::kSeatPassengerBit, ZeVector3(0, 38.77f, 138.27f)}};
  for (const auto& s : seats) {
    EXPECT_EQ(s.mRider->mState & (uOmBoatAir::kSeatDriverBit | uOmBoatAir::kSeatPassengerBit), s.mSeat);
    EXPECT_TRUE(s.mRider->mState & uPlayer::kStateLocked);
    EXPECT_EQ(s.mRider->mpRideObj.get(), &mBoat);
    EXPECT_EQ(s.mRider->getParent(), &mBoat);
    EXPECT_FLOAT_EQ(s.mRider->mPos.y, s.mLocal.y);
    EXPECT_FLOAT_EQ(s.mRider->mPos.z, s.mLocal.z);
  }
  // The ride camera of the driver.
  ASSERT_NE(mCamera->mVehicleEntry, 0u);
  EXPECT_EQ(mCamera->getCallbackPriority(mCamera->mVehicleEntry), 3);
  const uCameraVehicle& v = mCamera->mVeh;
  EXPECT_EQ(v.mpVehicle.get(), &mBoat);
  EXPECT_EQ(v.mJoint, 0);
  EXPECT_EQ(v.mpRider.get(), p0);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(v.mTargetOfs[i], ZeVector3(-10, 95, 500));
    EXPECT_EQ(v.mEyeOfs[i], ZeVector3(-40, 230, -190));
  }
  EXPECT_FLOAT_EQ(v.mFovA, 50.0f);
  EXPECT_FLOAT_EQ(v.mFovB, 50.0f);
  EXPECT_FLOAT_EQ(v.mTransSmooth, 0.9f);
  EXPECT_FLOAT_EQ(v.mOffsetSmooth, 0.1f);

  // The seat change: the wheel goes to player 1, and player 0's camera entry
  // goes with it.
  p0->mCtlAccel = 0.8f;
  mBoat.mVehicle.mThrottle = 0.8f;
  mBoat.onRequest(0, uOmBoatAir::kReqChange, 0);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActChange);
  EXPECT_GT(stepUntilWaiting(5), 0);
  EXPECT_EQ(p0->mCtlAccel, 0.0f) << "the old driver's input is zeroed";
  EXPECT_EQ(mBoat.mVehicle.mThrottle, 0.0f);
  EXPECT_EQ(mCamera->mVehicleEntry, 0u);
  EXPECT_EQ(p1->mState & (uOmBoatAir::kSeatDriverBit | uOmBoatAir::kSeatPassengerBit), uOmBoatAir::kSeatDriverBit);
  EXPECT_EQ(p0->mState & (uOmBoatAir::kSeatDriverBit | uOmBoatAir::kSeatPassengerBit), uOmBoatAir::kSeatPassengerBit);
  EXPECT_EQ(p1->mActionNo, cOmBoatAirActionPl::kActBoatWait);

  // Leaving with the boat turned a quarter: the passenger (player 0 now)
  // lands beside the hull where its seat was.
  mBoat.mPos = ZeVector3(100, 11.34f, 200);
  mBoat.setAngle(ZeVector3(0, 1.5707964f, 0));
  mBoat.onRequest(1, uOmBoatAir::kReqRideOff, 4);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
  EXPECT_GT(stepUntilWaiting(10), 0);
  EXPECT_FALSE(mBoat.isRidden());
  for (uPlayer* p : {p0, p1}) {
    EXPECT_EQ(p->mState & (uOmBoatAir::kSeatDriverBit | uOmBoatAir::kSeatPassengerBit | uPlayer::kStateLocked), 0u);
    EXPECT_EQ(p->mpRideObj.get(), nullptr);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(p->mActionNo, 0);
  }
  EXPECT_NEAR(p0->mPos.x, 100 + 138.27f, 0.5f);
  EXPECT_NEAR(p0->mPos.z, 200 - 0.0f, 0.5f);
}

// The ready actions offer their cancel prompt only after 1.2 s (ride on) or
// 1.0 s (seat change); a press of it cancels, and the prompt goes with the
// ready action.
TEST_F(BoatRiders, TheCancelPromptComesAfterTheReadyTime) {
  ASSERT_NE(sActionButton::get(), nullptr);
  const struct {
    s32 mType;
    bool mBoardFirst;
    s32 mPlayer;
    s32 mFrames;  // at 60 a second
  } cases[] = {{uOmBoatAir::kReqRideOn, false, 0, 72}, {uOmBoatAir::kReqChange, true, 0, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mType);
    if (c.mBoardFirst) boardAlone();
    needOne(false);
    uPlayer* p = boatTestPlayer(c.mPlayer);
    mBoat.onRequest(c.mPlayer, c.mType, 0);
    auto* ready = riderAction<cOmBoatAirAction_pl_act_ride_on_ready>(p);
    ASSERT_NE(ready, nullptr);
    stepBoatRiders();  // started, ready time running
    s32 frames = 1;
    while (!ready->mpCancelPrompt && frames < 200) {
      stepBoatRiders();
      ++frames;
    }
    EXPECT_NEAR(frames, c.mFrames, 1);
    ASSERT_NE(ready->mpCancelPrompt, nullptr);
    EXPECT_EQ(ready->mpCancelPrompt->mMessage, cOmBoatAirActionPl::kCancelCaption);
    // The press: the ready mark goes and the rider cancels.
    if (c.mType == uOmBoatAir::kReqRideOn)
      uOmBoatAir::onRideOnCancelButton(&mBoat, c.mPlayer, 0, 0, 0.0f);
    else
      uOmBoatAir::onChangeCancelButton(&mBoat, c.mPlayer, 0, 0, 0.0f);
    EXPECT_EQ(mBoat.mReady[c.mPlayer], 0);
    EXPECT_TRUE(p->isEventActionOf(&cOmBoatAirAction_pl_act_ride_on_cancel::DTI) ||
                p->isEventActionOf(&cOmBoatAirAction_pl_act_change_cancel::DTI));
    stepRidersFor(30);
    EXPECT_EQ(p->mActionNo, c.mType == uOmBoatAir::kReqChange ? cOmBoatAirActionPl::kActBoatWait : 0)
        << "a driver cancels back into its boat wait";
  }
}

// Crashes make the riders react: a wall crash both (the passenger speaking),
// an ordinary hit both (the passenger silent), a big hit neither; a rider on
// its last point is left alone.
TEST_F(BoatRiders, CrashesMakeTheRidersReactByTheirKind) {
  boardAlone();
  stepBoatRiders();
  uPlayer* driver = boatTestPlayer(0);
  uPlayer* passenger = boatTestPlayer(1);
  const struct {
    s32 mRow;
    bool mReact;
    s32 mSpeak;
  } cases[] = {{uOmBoatAir::kActCrash0 + 1, true, 1}, {uOmBoatAir::kActCrash6, true, 0},
               {uOmBoatAir::kActCrash6 + 2, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mRow);
    driver->requestAction(cOmBoatAirActionPl::kActBoatWait, 0, nullptr, -1, 0);
    passenger->requestAction(0, 0, nullptr, -1, 0);
    stepBoatRiders();
    mBoat.requestAction(c.mRow, uPawn::kNetFlagLocal, nullptr, -1, 0);
    mBoat.stepAction();
    auto* chafe = riderAction<cOmBoatAirAction_pl_act_damage_chafe>(passenger);
    auto* cockpit = riderAction<cOmBoatAirAction_pl_act_damage_cockpit>(driver);
    EXPECT_EQ(chafe != nullptr, c.mReact);
    EXPECT_EQ(cockpit != nullptr, c.mReact);
    if (chafe) {
      EXPECT_EQ(chafe->mArg, c.mSpeak);
    }
    EXPECT_EQ(passenger->mbWait, c.mReact ? 1 : 0);
    passenger->mbWait = 0;
    driver->mbWait = 0;
  }
  // The reactions end back in the riders' seats' actions; the chafe's event
  // byte clears as soon as the passenger's life changes.
  stepBoatRiders();
  driver->requestAction(cOmBoatAirActionPl::kActBoatWait, 0, nullptr, -1, 0);
  passenger->requestAction(0, 0, nullptr, -1, 0);
  stepBoatRiders();
  mBoat.requestAction(uOmBoatAir::kActCrash0 + 1, uPawn::kNetFlagLocal, nullptr, -1, 0);
  mBoat.stepAction();
  stepBoatRiders();
  EXPECT_EQ(passenger->mbWait, 1);
  passenger->mLife -= 10;
  stepBoatRiders();
  EXPECT_EQ(passenger->mbWait, 0) << "life changed";
  stepRidersFor(120);
  EXPECT_EQ(passenger->mActionNo, 0);
  EXPECT_EQ(driver->mActionNo, cOmBoatAirActionPl::kActBoatWait);
  // Down to one point: no reaction.
  passenger->mLife = 1;
  mBoat.requestAction(uOmBoatAir::kActCrash0 + 1, uPawn::kNetFlagLocal, nullptr, -1, 0);
  stepRidersFor(1);
  EXPECT_EQ(riderAction<cOmBoatAirAction_pl_act_damage_chafe>(passenger), nullptr);
}

// A rider action whose boat is no longer a live object of the manager stops
// and sends the rider back: a driver to its boat wait, anyone else to 0.
TEST_F(BoatRiders, ARiderWhoseBoatIsGoneGoesBack) {
  boardAlone();
  stepBoatRiders();
  uPlayer* driver = boatTestPlayer(0);
  uPlayer* passenger = boatTestPlayer(1);
  mBoat.requestAction(uOmBoatAir::kActCrash0 + 1, uPawn::kNetFlagLocal, nullptr, -1, 0);
  mBoat.stepAction();
  stepBoatRiders();  // the reactions start
  mBoat.mpWorkOwner = nullptr;
  stepBoatRiders();
  EXPECT_EQ(driver->mActionNo, cOmBoatAirActionPl::kActBoatWait);
  EXPECT_EQ(passenger->mActionNo, 0);
  mBoat.mpWorkOwner = sObjModel::get();
}

// The hit check: only a ridden boat with its riders in play, outside the
// ride actions, counts another unit's hit: a flagged one crashes with row 14,
// any other with 12; the invincibility time keeps the next one off.
TEST_F(BoatRiders, TheHitCheckCountsOnlyAnotherUnitsHitWhileRidden) {
  ASSERT_TRUE(mBoat.mHit.setup(&mBoat, 1, true));
  DmgInfo* record = mBoat.mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  uPlayer* shooter = boatTestPlayer(0);
  const auto hitWith = [&](u32 attribute, cUnit* attacker) {
    record->Flag = true;
    record->Attribute1 = attribute;
    record->MutekiTimer = 0.5f;
    record->setAttacker(attacker);
    mBoat.mMutekiTimer = 0.0f;
    return mBoat.checkDamage(1.0f / 60.0f);
  };
  EXPECT_EQ(hitWith(0, shooter), -1) << "not ridden";
  boardAlone();
  EXPECT_EQ(hitWith(0, &mBoat), -1) << "its own hit";
  mBoat.mStopFlags |= uOmBoatAir::kStopRiderInactive;
  EXPECT_EQ(hitWith(0, shooter), -1) << "a rider is inactive";
  mBoat.mStopFlags = 0;
  EXPECT_EQ(hitWith(uOmBoatAir::kHitBigFlag, shooter), uOmBoatAir::kActCrash6 + 2);
  mBoat.stepAction();
  mBoat.requestAction(uOmBoatAir::kActWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
  mBoat.stepAction();
  EXPECT_EQ(hitWith(0, shooter), uOmBoatAir::kActCrash6);
  EXPECT_GT(mBoat.mMutekiTimer, 0.0f) << "the record's invincibility";
  record->Flag = true;
  EXPECT_EQ(mBoat.checkDamage(0.1f), -1) << "still invincible";
  mBoat.requestAction(uOmBoatAir::kActChange, uPawn::kNetFlagLocal, nullptr, -1, 0);
  EXPECT_EQ(hitWith(0, shooter), -1) << "seat change";
  // The hit set goes with the world's allocator.
  mBoat.mHit.clear();
}

// A rider down or in an event zeroes the drive each third pass and keeps the
// boat from harm; back in play, the stop bit goes.
TEST_F(BoatRiders, AnInactiveRiderZeroesTheDriveAndShieldsTheBoat) {
  boardAlone();
  stepBoatRiders();
  uPlayer* driver = boatTestPlayer(0);
  uPlayer* passenger = boatTestPlayer(1);
  mBoat.mVehicle.mThrottle = 1.0f;
  mBoat.mVehicle.mSteer = -0.5f;
  driver->mCtlAccel = 1.0f;
  passenger->mLife = 0;  // down
  mBoat.moveLast();
  EXPECT_EQ(mBoat.mStopFlags & uOmBoatAir::kStopRiderInactive, uOmBoatAir::kStopRiderInactive);
  EXPECT_EQ(mBoat.mVehicle.mThrottle, 0.0f);
  EXPECT_EQ(mBoat.mVehicle.mSteer, 0.0f);
  EXPECT_EQ(driver->mCtlAccel, 0.0f);
  passenger->mLife = 1000;
  mBoat.moveLast();
  EXPECT_EQ(mBoat.mStopFlags & uOmBoatAir::kStopRiderInactive, 0u);
}

// The engine sound's control value follows the smoothed throttle and the
// propeller turns twelve times a second at full throttle.
TEST_F(BoatRiders, TheEngineValueAndThePropellerFollowTheThrottle) {
  mBoat.mVehicle.mThrottle = 1.0f;
  mBoat.mVehicle.mState = cVehicle::kStateFast;
  for (s32 i = 0; i < 600; ++i) mBoat.stepEngine(1.0f / 60.0f);
  EXPECT_NEAR(mBoat.mThrottleSound, 1.0f, 1e-4f);
  EXPECT_NEAR(mBoat.mEngineValue, 0.9f, 1e-4f);
  const f32 before = mBoat.mPropellerAngle;
  mBoat.stepEngine(0.01f);
  const f32 turned = std::remainder(mBoat.mPropellerAngle - before, 6.2831853f);
  EXPECT_NEAR(turned, 0.01f * 75.398224f, 1e-3f);
  mBoat.mVehicle.mState = cVehicle::kStateIdle;
  for (s32 i = 0; i < 600; ++i) mBoat.stepEngine(1.0f / 60.0f);
  EXPECT_NEAR(mBoat.mEngineValue, 0.05f, 1e-4f) << "idle";
}

// With the demo tree's writer's lists on file the boat's wakes and splashes
// spawn on the hull, each from the list its key names; without them there
// is no effect (-1). One file by its hand-written path and bytes.
TEST_F(BoatRiders, TheWrittenEffectListsGiveTheWakesAndSplashes) {
  ASSERT_NE(sNoxEffect::get(), nullptr);
  EXPECT_EQ(mBoat.spawnBoatEffect(uOmBoatAir::kEffectSplash), -1) << "no list on file";
  ASSERT_TRUE(stagetool::writeBoatEffectFiles(mRoot.string()));
  sNoxEffect::get()->forgetMissingLists();  // the miss above is remembered
  EXPECT_EQ(stagetool::boatEffectNumbers(), (std::vector<u32>{0, 1, 2, 3, 4, 6, 8}));
  std::ifstream file(mRoot.string() + "/nativePC/effect/efl/om/om1306/om130608.efl", std::ios::binary);
  const std::vector<u8> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, effectkit::emptyList());
  for (const u32 n : stagetool::boatEffectNumbers()) {
    const s32 handle = mBoat.spawnBoatEffect(n);
    ASSERT_GT(handle, 0) << n;
    const uNoxEffect* effect = sNoxEffect::get()->findOwnerEffect(handle);
    ASSERT_NE(effect, nullptr) << n;
    char path[40];
    std::snprintf(path, sizeof(path), "effect\\efl\\om\\om1306\\om1306%02x", n);
    EXPECT_STREQ(effect->getEffectList()->getPath(), path);
    EXPECT_EQ(effect->getParent(), &mBoat) << "on the hull";
    sNoxEffect::get()->endOwnerEffect(handle);
  }
  // The wake of a fast boat now holds an effect.
  mBoat.mVehicle.mState = cVehicle::kStateFast;
  mBoat.mVehicle.mOnSurface = 1;
  mBoat.mWakeRefresh = 1;
  mBoat.updateWake(1.0f / 60.0f);
  EXPECT_GT(mBoat.mWakeEffect, 0);
  mBoat.endWake();
}

// Each passage settles both riders' chains without their extension:
// boarding, the seat change and leaving zero its first extension value.
TEST_F(BoatRiders, EveryPassageZeroesTheRidersChainExtension) {
  uChainEx chains[2];
  for (s32 slot = 0; slot < 2; ++slot) boatTestPlayer(slot)->mpChain = &chains[slot];
  const struct {
    const char* mCase;
    s32 mRequest;
    s32 mAction;
  } passages[] = {{"boarding", uOmBoatAir::kReqRideOn, uOmBoatAir::kActRideOn},
                  {"seat change", uOmBoatAir::kReqChange, uOmBoatAir::kActChange},
                  {"leaving", uOmBoatAir::kReqRideOff, uOmBoatAir::kActRideOff}};
  needOne(true);
  for (const auto& p : passages) {
    for (uChainEx& chain : chains) chain.mExtValue = 0.7f;
    mBoat.onRequest(0, p.mRequest, 0);
    ASSERT_EQ(mBoat.mActionNo, p.mAction) << p.mCase;
    ASSERT_GT(stepUntilWaiting(10), 0) << p.mCase;
    for (const uChainEx& chain : chains) EXPECT_EQ(chain.mExtValue, 0.0f) << p.mCase;
  }
  EXPECT_FALSE(mBoat.isRidden());
  for (s32 slot = 0; slot < 2; ++slot) boatTestPlayer(slot)->mpChain.clear();
}

// Given its engine-sound resource the boat makes its sound unit on the
// hull's joint 0. The sound is off until the riders board; then it plays
// with the smoothed throttle's value, stops while the boat is hidden and
// plays again when it shows; leaving turns it off for good. Without the
// resource there is no unit and the step runs all the same.
TEST_F(BoatRiders, TheEngineSoundPlaysFromBoardingToLeaving) {
  uOm1306 bare;
  bare.createEngineSound();
  EXPECT_EQ(bare.mpSoundEngine, nullptr);
  bare.stepEngine(0.1f);

  auto* resource = new rSoundEngine;
  EXPECT_TRUE(mBoat.setResource(resource, 0));
  mBoat.createEngineSound();
  uSoundEngine* engine = mBoat.mpSoundEngine;
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->getSoundEngine(), resource);
  EXPECT_EQ(engine->mpTarModel.get(), &mBoat);
  EXPECT_EQ(engine->mJointId, 0);
  EXPECT_EQ(engine->mSoundEngineType, uSoundEngine::kTypeJoint);
  mBoat.stepEngine(0.1f);
  EXPECT_EQ(mBoat.mEngineSoundState, uOmBoatAir::kEngineOff);
  EXPECT_FALSE(engine->mbPlayResouce) << "shown, but no one aboard";

  boardAlone();
  EXPECT_EQ(mBoat.mEngineSoundState, uOmBoatAir::kEnginePlaying);
  EXPECT_TRUE(engine->mbPlayResouce);
  mBoat.mVehicle.mThrottle = 0.75f;
  mBoat.mVehicle.mState = cVehicle::kStateCruise;
  mBoat.mThrottleSound = 0.0f;
  mBoat.stepEngine(0.1f);
  // g = 0.2: t = 0.15, and (1 - t) x 0.05 + t x 0.9.
  EXPECT_FLOAT_EQ(engine->mCtrlParam, 0.85f * 0.05f + 0.15f * 0.9f);

  const struct {
    bool mShown;
    u8 mState;
  } frames[] = {{false, uOmBoatAir::kEngineStopped}, {false, uOmBoatAir::kEngineStopped},
                {true, uOmBoatAir::kEnginePlaying}};
  for (const auto& f : frames) {
    mBoat.setDrawEnable(f.mShown);
    mBoat.stepEngine(1.0f / 60.0f);
    EXPECT_EQ(mBoat.mEngineSoundState, f.mState) << f.mShown;
    EXPECT_EQ(engine->mbPlayResouce, f.mShown);
  }

  mBoat.onRequest(0, uOmBoatAir::kReqRideOff, 4);
  ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
  mBoat.stepAction();
  EXPECT_EQ(mBoat.mEngineSoundState, uOmBoatAir::kEngineOff);
  EXPECT_FALSE(engine->mbPlayResouce);
  mBoat.stepEngine(1.0f / 60.0f);
  EXPECT_EQ(mBoat.mEngineSoundState, uOmBoatAir::kEngineOff) << "shown, but left";
  EXPECT_GT(stepUntilWaiting(10), 0);
  // The unit and resource heaps go with the world: the sound unit and the
  // boat's reference are let go before them.
  mBoat.preDelete();
  EXPECT_EQ(mBoat.mpSoundEngine, nullptr);
  mBoat.mEngineResource.release();
  resource->release();
}

// At init the hull's damage shapes trade the object base's shield word for
// the boat's own flag word; its attack shape keeps a clear one.
TEST_F(BoatRiders, InitGivesTheHullsDamageShapesTheBoatsFlagWord) {
  uOm1306 boat;
  auto* hit = new rHit;
  hit->resizeNodes(3);
  const s8 types[3] = {1, 0, 1};
  for (u32 n = 0; n < 3; ++n)
    if (auto* node = hit->getNode(n)->castTo<rHit::Node>()) {
      node->mType = types[n];
      node->mRadius = 10.0f;
    }
  ASSERT_TRUE(boat.setResource(hit, 0));
  hit->release();
  ASSERT_EQ(boat.mHit.getNode(0)->mAttr2, 0x40000u) << "the object base's word first";
  boat.init();
  for (u32 n = 0; n < 3; ++n) {
    const cHit::Node* node = boat.mHit.getNode(n);
    ASSERT_NE(node, nullptr) << n;
    EXPECT_EQ(node->mAttr2, types[n] == 1 ? 0x20000u : 0u) << n;
  }
  boat.preDelete();
}

// The demo tree's boat sound: from the written set and engine table the
// boat's init makes its sound unit, whose one curve plays the set's looped
// motor, louder and higher with the engine value.
TEST_F(BoatRiders, TheWrittenEngineSoundGivesTheBoatItsUnit) {
  const demoSounds::SetFiles files = demoSounds::boatSetFiles();
  const std::string set = mRoot.string() + "/nativePC/sound/se/om/se_om1306";
  std::filesystem::create_directories(std::filesystem::path(set).parent_path());
  for (const auto& [extension, bytes] : {std::pair{".spc", &files.package}, std::pair{".srq", &files.table}})
    std::ofstream(set + extension, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
  ASSERT_TRUE(objectSounds::writeFiles(mRoot.string()));
  ASSERT_TRUE(std::filesystem::exists(set + ".eng"));

  uOm1306 boat;
  boat.init();
  ASSERT_NE(boat.mpSoundEngine, nullptr) << "the unit exists in play";
  const rSoundEngine* engine = boat.mpSoundEngine->getSoundEngine();
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(engine->getCurveCount(), 1u);
  const rSoundEngine::EngineCurveData* curve = engine->getCurve(0);
  EXPECT_EQ(curve->mReqNo, demoSounds::kBoatMotor);
  const auto* request = curve->getReqSe() ? curve->getReqSe()->castTo<rSoundRequest>() : nullptr;
  ASSERT_NE(request, nullptr);
  EXPECT_STREQ(request->getPath(), "sound\\se\\om\\se_om1306");
  const rSoundRequest::Request* motor = request->findRequest(demoSounds::kBoatMotor);
  ASSERT_TRUE(motor && motor->mpPackage);
  ASSERT_EQ(curve->getPointCount(), 2u);
  // At rest (0.05) and at full throttle (0.9) both inside the volume range,
  // the pitch rising across it.
  for (const f32 value : {0.05f, 0.9f}) {
    EXPECT_GE(value, curve->getPoint(0)->mVolumeX);
    EXPECT_LE(value, curve->getPoint(1)->mVolumeX);
  }
  EXPECT_LT(curve->getPoint(0)->mVolumeY, curve->getPoint(1)->mVolumeY);
  EXPECT_LT(curve->getPoint(0)->mPitchY, curve->getPoint(1)->mPitchY);
  boat.preDelete();
}

// On the river stages the driver may leave only inside one of the scenario's
// first sixteen areas, the first one holding the boat naming the point;
// elsewhere the driver may leave anywhere.
TEST_F(BoatRiders, OnTheRiverStagesTheDriverLeavesOnlyInsideAnArea) {
  boardAlone();
  stepBoatRiders();
  // Spheres of radius 500 along x, 2000 apart; the 17th lies past the
  // sixteen the boat reads.
  auto list = std::make_unique<rScenario>();
  list->setPath("stage\\s200\\s200_sce.sce");
  for (s32 n = 0; n < 17; ++n) {
    cScenarioData* data = new cScenarioData;
    data->mpParam = new cScenarioParam;
    auto* shape = new AHShapeSphere;
    shape->mCenterPos = ZeVector3(2000.0f * f32(n), 0, 0);
    shape->mRadius = 500.0f;
    data->mpShape = shape;
    list->addRecord(data);
  }
  // The world's scenario system when it has one.
  std::unique_ptr<sScenario> own;
  sScenario* scenario = sScenario::get();
  if (!scenario) {
    own = std::make_unique<sScenario>();
    scenario = own.get();
  }
  auto& progress = sInfoMan::get()->getLiveGameInfo().mProgress;
  const s32 savedStage = progress.mStage;
  progress.mStage = 200;  // the list's name is read for the live stage
  ASSERT_NE(scenario->buildAHList(list.get()), nullptr);
  ASSERT_NE(sScenario::get()->getAHList(0), nullptr);
  ASSERT_EQ(sScenario::get()->getAHList(0)->getEntryNum(), 17u);
  const struct {
    s32 mStage;
    f32 mX;
    s32 mAnswer, mPoint;
  } cases[] = {{200, 2000.0f * 5 + 100, 1, 5}, {208, 2000.0f * 15, 1, 15}, {200, 2000.0f * 16, 0, -1},
               {200, 1000.0f, 0, -1}, {114, 1000.0f, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mX);
    progress.mStage = c.mStage;
    mBoat.setPointNo(0);
    mBoat.mPos = ZeVector3(c.mX, 11.34f, 0);
    EXPECT_EQ(uOmBoatAir::canRideOff(&mBoat, 0, 0), c.mAnswer);
    EXPECT_EQ(mBoat.getPointNo(), c.mPoint < 0 ? 0 : c.mPoint);
  }
  EXPECT_EQ(uOmBoatAir::canRideOff(&mBoat, 1, 0), 0) << "the passenger";
  progress.mStage = savedStage;
  scenario->cleanup();
}

}  // namespace

namespace {

using BoatExit = boattest::BoatRideWorld;

// After leaving at point 4 (exit entry 6) the players stand at stage 200's
// start-position record 6, the partner at its offset; a stage without the
// record leaves them where they landed.
TEST_F(BoatExit, LeavingPutsThePlayersAtTheExitRecordTheStageHas) {
  const std::filesystem::path folder = std::filesystem::path(mRoot.string()) / "nativePC/stage/s200/soft";
  std::filesystem::create_directories(folder);
  rStartPos positions;
  ASSERT_TRUE(positions.resizeInfo(8));
  for (u32 i = 0; i < 8; ++i) {
    positions.getInfoAt(i)->mPos = ZeVector3(f32(1000 + i), 0, 500);
    positions.getInfoAt(i)->mAng = 0.5f;
  }
  {
    ZeFile out;
    ASSERT_TRUE(out.open((folder / "s200.stp").string().c_str(), ZeFile::kModeWrite));
    ZeFileStream stream(&out);
    ASSERT_TRUE(positions.save(&stream));
    out.close();
  }
  cStartPosTable* tablePtr = cStartPosTable::get();
  ASSERT_NE(tablePtr, nullptr);
  cStartPosTable& table = *tablePtr;
  for (const bool withRecord : {false, true}) {
    table.clear();
    if (withRecord) table.buildFromNames({"aS200"});
    boardAlone();
    mBoat.onRequest(0, uOmBoatAir::kReqRideOff, 4);
    ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
    ASSERT_GT(stepUntilWaiting(10), 0);
    uPlayer* p0 = boatTestPlayer(0);
    uPlayer* p1 = boatTestPlayer(1);
    if (!withRecord) {
      EXPECT_NE(p0->mPos.x, 1006.0f) << "no record, no move";
      continue;
    }
    EXPECT_FLOAT_EQ(p0->mPos.x, 1006.0f);
    EXPECT_FLOAT_EQ(p0->mPos.z, 500.0f);
    EXPECT_FLOAT_EQ(p0->getAngleY(), 0.5f);
    const cStartPosTable::Record* record = table.getRecord(2, 0, 6);
    EXPECT_NEAR((p1->mPos - record->partnerPos()).length(), 0.0f, 1e-3f);
    EXPECT_EQ(p0->mActionNo, 0);
    table.clear();
  }
}

}  // namespace

namespace {

class BoatPassage : public boattest::BoatRideWorld {
protected:
  void SetUp() override {
    BoatRideWorld::SetUp();
    mSavedStage = live().mProgress.mStage;
  }
  void TearDown() override {
    live().mProgress.mStage = mSavedStage;
    cNoxMainState::get()->clearStatusFlag(0x200);
    BoatRideWorld::TearDown();
  }
  s32 mSavedStage = 0;
};

// The waiting rider: object-pose word 8, its target boat space (-200, 0, 0)
// at its own height (checked against the boat's own world matrix) facing
// the boat; its ready pose comes up (no motion files: at once).
TEST_F(BoatPassage, TheWaitingRiderStandsOffTheLeftSideFacingTheBoat) {
  needOne(false);
  for (const f32 yaw : {0.0f, 1.5707964f, -2.5f}) {
    SCOPED_TRACE(yaw);
    mBoat.mPos = ZeVector3(1000, 11.34f, 500);
    mBoat.setAngle(ZeVector3(0, yaw, 0));
    mBoat.updateLocalMatrix();
    mBoat.updateWorldMatrix();
    uPlayer* p = boatTestPlayer(0);
    p->mPos = ZeVector3(900, 40, 300);
    mBoat.onRequest(0, uOmBoatAir::kReqRideOn, 0);
    ASSERT_NE(riderAction<cOmBoatAirAction_pl_act_ride_on_ready>(p), nullptr);
    stepBoatRiders();
    EXPECT_EQ(p->mSituationCode, cOmBoatAirAction_pl_act_ride_on_ready::kObjectPoseBoat);
    const ZeVector3 side = mBoat.mWorldMat.transformPoint(ZeVector3(-200, 0, 0));
    const ZeVector3 target = p->mActionTarget.mPos;
    EXPECT_NEAR(target.x, side.x, 1e-2f);
    EXPECT_NEAR(target.z, side.z, 1e-2f);
    EXPECT_FLOAT_EQ(target.y, 40.0f) << "at the rider's own height";
    EXPECT_NEAR(cSub::angleDiff(p->mActionTarget.mYaw, cSub::yawTo(target, mBoat.mPos)), 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(cSub::angleDiff(p->mActionTarget.mYaw, yaw)), 1.5707964f, 1e-3f) << "square to the hull";
    stepRidersFor(3);
    EXPECT_NE(p->mStatus & 0x10000000u, 0u) << "the ready pose is up";
    uOmBoatAir::onRideOnCancelButton(&mBoat, 0, 0, 0, 0.0f);
    stepRidersFor(30);
    ASSERT_EQ(p->mActionNo, 0);
  }
}

// The driver's boarding takes the views: view slot 0 follows the driver,
// scene state 7, main status 0x200; its end gives them back (the layout
// reset) and takes the bit down. The passenger touches none of it.
TEST_F(BoatPassage, TheDriversBoardingTakesTheViewsUntilItEnds) {
  cGameSys& sys = game();
  sys.setSceneState(0, false);
  sys.setSlotState(0, 3);
  needOne(true);
  mBoat.onRequest(1, uOmBoatAir::kReqRideOn, 0);  // player 1 drives
  ASSERT_EQ(mBoat.getDriverNo(), 1);
  stepBoatRiders();
  EXPECT_EQ(sys.getSlotState(0), 1) << "view slot 0 shows the driver";
  EXPECT_EQ(sys.getSceneState(), cOmBoatAirActionPl::kScenePassage);
  EXPECT_NE(cNoxMainState::get()->getStatusFlag() & 0x200u, 0u);
  auto* boarding = riderAction<cOmBoatAirAction_pl_act_ride_on>(boatTestPlayer(1));
  ASSERT_NE(boarding, nullptr);
  EXPECT_EQ(boarding->mSavedSlotState, 3);
  mBoat.stepAction();  // the boat's ride on starts
  EXPECT_EQ(mBoat.mMotion[3].mMotionNo, 16u) << "the boat's boarding motion";
  EXPECT_EQ(mBoat.mMotion[4].mBlend, 0.0f);
  ASSERT_GT(stepUntilWaiting(5), 0);
  stepRidersFor(2);
  EXPECT_EQ(boatTestPlayer(1)->mActionNo, cOmBoatAirActionPl::kActBoatWait);
  EXPECT_EQ(cNoxMainState::get()->getStatusFlag() & 0x200u, 0u);
  EXPECT_NE(sys.getSceneState(), cOmBoatAirActionPl::kScenePassage) << "the layout is reset";
  EXPECT_TRUE(sTransition::get()->isFading()) << "a fade over the cut";
}

// Leaving on the river stages is a passage: the boat at its point's start
// placement, the views saved and the scene state 7, main status 0x200, the
// camera-demo sound; the end restores all of it. Elsewhere none of it.
TEST_F(BoatPassage, LeavingOnTheRiverStagesSavesTheViewsAndGivesThemBack) {
  sNoxCamera* cameras = sNoxCamera::get();
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(cameras, nullptr);
  ASSERT_NE(sound, nullptr);
  for (const s32 stage : {200, 114}) {
    SCOPED_TRACE(stage);
    const bool river = stage == 200;
    live().mProgress.mStage = stage;
    boardAlone();
    stepRidersFor(2);
    game().setSceneState(0, false);
    sound->setModeDefault();
    const s32 stack = cameras->getCamStack();
    const s32 mode = sound->getMode();
    mBoat.mPos = ZeVector3(50, 11.34f, 60);
    mBoat.onRequest(0, uOmBoatAir::kReqRideOff, 4);
    ASSERT_EQ(mBoat.mActionNo, uOmBoatAir::kActRideOff);
    mBoat.stepAction();  // started
    const uOmBoatAir::Placement at = uOmBoatAir::startPlacement(4);
    EXPECT_FLOAT_EQ(mBoat.mPos.x, river ? at.mPos.x : 50.0f);
    EXPECT_FLOAT_EQ(mBoat.mPos.z, river ? at.mPos.z : 60.0f);
    EXPECT_EQ(cameras->getCamStack(), river ? stack + 1 : stack);
    EXPECT_EQ(game().getSceneState(), river ? cOmBoatAirActionPl::kScenePassage : 0);
    EXPECT_EQ((cNoxMainState::get()->getStatusFlag() & 0x200u) != 0, river);
    EXPECT_EQ(sound->getMode(), river ? s32(sNoxSound::kModeCameraDemo) : mode);
    EXPECT_EQ(mBoat.mWakeState, cVehicle::kStateIdle) << "the idle wake";
    ASSERT_GT(stepUntilWaiting(20), 0);
    EXPECT_FALSE(mBoat.isRidden());
    EXPECT_EQ(cameras->getCamStack(), stack);
    EXPECT_EQ(game().getSceneState(), 0) << "restored";
    EXPECT_EQ(cNoxMainState::get()->getStatusFlag() & 0x200u, 0u);
    EXPECT_EQ(sound->getMode(), mode);
    stepRidersFor(2);
  }
}

// A remote driver's reset counts its sync record's time (its inputs zeroed
// again from 1 s); a local driver's sends the zeroed inputs (player message
// 7) only when one moved by 0.1 or more from what was sent.
TEST_F(BoatPassage, TheDriveResetCountsARemoteDriversTimeAndSendsALocalDriversChange) {
  openCoop(kHost);
  boardAlone();
  uPlayer* driver = mBoat.getDriver();
  ASSERT_NE(driver, nullptr);
  ASSERT_NE(driver->mpNetPlayer, nullptr);
  cNetPlayer& sync = *driver->mpNetPlayer;
  // Remote: the record's counter takes each frame's seconds.
  driver->mControlKind = uPlayer::kControlNetwork;
  sync.mSyncCounter = 0.0f;
  const f32 dt = driver->getTimerStep();
  ASSERT_GT(dt, 0.0f);
  for (s32 i = 0; i < 10; ++i) mBoat.resetDriveInput();
  EXPECT_NEAR(sync.mSyncCounter, 10.0f * dt, 1e-4f);
  EXPECT_TRUE(sentRecords(cNetRecord::kChannelPlayer, cNetPlayer::kMsgVehicle).empty());
  // Local: a last-sent throttle 0.05 away stays; 0.5 away is replaced and sent.
  driver->mControlKind = uPlayer::kControlPad;
  const struct {
    f32 mSent;
    bool mSends;
  } cases[] = {{0.05f, false}, {0.5f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mSent);
    nettest::sentLog().forget();
    sync.mSent.mRide[0] = c.mSent;
    driver->mNetSync.mHoldOff = 10.0f;  // a send only when a change resets it
    driver->mCtlAccel = 1.0f;
    mBoat.mVehicle.mThrottle = 1.0f;
    mBoat.resetDriveInput();
    EXPECT_EQ(mBoat.mVehicle.mThrottle, 0.0f);
    EXPECT_EQ(driver->mCtlAccel, 0.0f);
    EXPECT_FLOAT_EQ(sync.mSent.mRide[0], c.mSends ? 0.0f : c.mSent);
    EXPECT_EQ(sentRecords(cNetRecord::kChannelPlayer, cNetPlayer::kMsgVehicle).size(), c.mSends ? 1u : 0u);
  }
}

// On stage 200 the computer partner at the wheel says its line once (flag
// 70 up), not while main status 0x8 holds; a player at the wheel or an
// empty boat takes the flag down.
TEST_F(BoatPassage, TheComputerDriverSaysItsLineOnceOnStageTwoHundred) {
  live().mProgress.mStage = 200;
  boardAlone();
  uPlayer* driver = mBoat.getDriver();
  const struct {
    s32 mControl;
    bool mRidden, mBlocked, mFlagBefore;
    u32 mLines;
    bool mFlagAfter;
  } cases[] = {
      {uPlayer::kControlComputer, true, false, false, 1, true},
      {uPlayer::kControlComputer, true, false, true, 0, true},
      {uPlayer::kControlComputer, true, true, false, 0, false},
      {uPlayer::kControlPad, true, false, true, 0, false},
      {uPlayer::kControlComputer, false, false, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    driver->mControlKind = c.mControl;
    if (c.mRidden)
      mBoat.mShared[0] |= uOmBoatAir::kRiddenBit;
    else
      mBoat.mShared[0] &= ~uOmBoatAir::kRiddenBit;
    if (c.mBlocked)
      cNoxMainState::get()->setStatusFlag(0x8);
    else
      cNoxMainState::get()->clearStatusFlag(0x8);
    aStageScript::setGameFlag(70, c.mFlagBefore);
    const u32 before = driver->mNpcMessageCount;
    mBoat.stepPartnerLine();
    mBoat.stepPartnerLine();
    EXPECT_EQ(driver->mNpcMessageCount - before, c.mLines);
    if (c.mLines) {
      EXPECT_EQ(driver->mLastNpcMessage[2], 64);
    }
    EXPECT_EQ(aStageScript::gameFlag(70), c.mFlagAfter);
  }
  cNoxMainState::get()->clearStatusFlag(0x8);
  driver->mControlKind = uPlayer::kControlPad;
}

// Set up on stage 200 the boat stands at the start placement of its area's
// point (7 for an area no point names); ridden, it is drawn exactly while
// its driver is drawn and visible.
TEST_F(BoatPassage, OnStageTwoHundredTheSetUpPlacesTheBoatAndTheDriverDecidesItsDrawing) {
  live().mProgress.mStage = 200;
  const struct {
    s32 mArea, mPoint;
  } cases[] = {{6, 4}, {15, 15}, {99, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mArea);
    live().mProgress.mVariant = c.mArea;
    mBoat.setupObject();
    const uOmBoatAir::Placement at = uOmBoatAir::startPlacement(c.mPoint);
    EXPECT_EQ(mBoat.getPointNo(), c.mPoint);
    EXPECT_FLOAT_EQ(mBoat.mPos.x, at.mPos.x);
    EXPECT_FLOAT_EQ(mBoat.mPos.z, at.mPos.z);
    EXPECT_FLOAT_EQ(mBoat.getAngleY(), at.mAngle.y);
  }
  live().mProgress.mVariant = 0;
  boardAlone();
  uPlayer* driver = mBoat.getDriver();
  const u32 shown = cUnit::kFlagTrans | cUnit::kFlagVisible;
  const struct {
    u32 mFlags;
    bool mDrawn;
  } draws[] = {{shown, true}, {cUnit::kFlagVisible, false}, {cUnit::kFlagTrans, false}};
  for (const auto& d : draws) {
    driver->mFlags = (driver->mFlags & ~shown) | d.mFlags;
    mBoat.stepActionHook();
    EXPECT_EQ((mBoat.mFlags & cUnit::kFlagTrans) != 0, d.mDrawn) << d.mFlags;
  }
  driver->mFlags |= shown;
}

}  // namespace

namespace {

using BoatRoutine = boattest::BoatRideWorld;

// The frame's object step runs the boat's routine: its set-up (prompts for
// every player), then its main step; on stage 200 game flag 30 hides it.
TEST_F(BoatRoutine, TheObjectStepRunsTheSetUpThenTheMainStep) {
  mBoat.releasePrompts();
  mBoat.setRoutine(uObjModel::kRoutineInit, 0);
  mBoat.moveObject();  // init
  mBoat.moveObject();  // set-up
  EXPECT_NE(mBoat.mRideOffPrompt[0], nullptr);
  EXPECT_NE(mBoat.mRideOnPrompt[1][1], nullptr);
  mBoat.moveObject();  // main start
  mBoat.mVehicle.mThrottle = 1.0f;
  for (s32 i = 0; i < 30; ++i) mBoat.moveObject();
  EXPECT_GT(mBoat.mVehicle.mSpeed, 0.0f) << "the wait drives in the main step";
  auto& progress = sInfoMan::get()->getLiveGameInfo().mProgress;
  const s32 saved = progress.mStage;
  progress.mStage = 200;
  for (const bool hidden : {true, false}) {
    aStageScript::setGameFlag(uOmBoatAir::kHideFlag, hidden);
    mBoat.moveObject();
    EXPECT_EQ((mBoat.mFlags & cUnit::kFlagTrans) == 0, hidden);
  }
  progress.mStage = saved;
}

}  // namespace
