// The boat's object actions.
#include "game/object/uOmBoatAirActions.h"


#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE_NOINSTANCE(cOmBoatAirAction, cAction, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_om_act_wait, cOmBoatAirAction, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_om_act_ride_on, cOmBoatAirAction, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_om_act_ride_off, cOmBoatAirAction, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_om_act_change, cOmBoatAirAction, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_om_act_damage, cOmBoatAirAction, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_om_act_die, cOmBoatAirAction, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_om_act_dummy, cOmBoatAirAction, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_om_act_crash, cOmBoatAirAction, 0, 0)

namespace {
// The main system's event mode: the boat does not drive.
constexpr u32 kBoatEventModeBit = 0x400;
// Motion layers of the boat: the hull, the two turns, the cruise pair and
// the scrape.
constexpr u32 kBoatLayerCruise = 3, kBoatLayerCruiseFast = 4, kBoatLayerScrape = 5;

bool boatInEventMode() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && (main->mStatusFlag & kBoatEventModeBit) != 0;
}

// Both riders are done with their boarding, leaving or seat change.
bool boatRidersDone(const uOmBoatAir& boat) {
  return uOmBoatAir::isRiderDone(boat.getDriver()) && uOmBoatAir::isRiderDone(boat.getPassenger());
}

// The ride actions' hold: the model cleared, the prompts off.
void boatHold(uOmBoatAir& boat) {
  boat.mVehicle.resetMotion();
  boat.mStopFlags |= uOmBoatAir::kStopBusy;
}

// A layer's motion ended, or none plays there.
bool boatLayerEnded(const uOmBoatAir& boat, u32 layer) {
  const uModel::Motion& m = boat.mMotion[layer];
  return m.mMotionNo == uModel::kNoMotion ||
         (m.mState & (uModel::Motion::kStateReachedEnd | uModel::Motion::kStatePassEnd)) != 0;
}

// The frame's drive with `drag`, steering pose, cruise blend and scrape
// weights.
void boatDriveFrame(uOmBoatAir& boat, f32 drag, u8* scrapeMotion) {
  const f32 dt = boat.getObjectStep();
  const ZeVector3 before = boat.mPos;
  if (!boatInEventMode()) boat.driveStep(dt, drag);
  const uOmBoatAir::SteerPose pose = uOmBoatAir::steerPoseOf(boat.mVehicle.mSteerView);
  for (u32 n = 0; n < 3; ++n) boat.mMotion[n].mBlend = pose.mWeight[n];
  const uOmBoatAir::CruiseBlend cruise = boat.cruiseBlendOf((boat.mPos - before).length() * dt);
  boat.mMotion[kBoatLayerCruise].mBlend = 1.0f - cruise.mWeight;
  boat.mMotion[kBoatLayerCruiseFast].mBlend = cruise.mWeight;
  boat.mMotion[kBoatLayerCruise].mSpeed = boat.mMotion[kBoatLayerCruiseFast].mSpeed = cruise.mSpeed;
  if (!scrapeMotion) return;
  const bool scraping = boat.mScrapeFlag != 0;
  if (*scrapeMotion && scraping) {
    boat.mMotion[kBoatLayerCruise].mBlend = boat.mMotion[kBoatLayerCruiseFast].mBlend = 0.0f;
    boat.mMotion[kBoatLayerScrape].mBlend = cruise.mSpeed;
  } else if (*scrapeMotion) {
    boat.mMotion[kBoatLayerScrape].mBlend = 0.0f;
    *scrapeMotion = 0;
  } else if (scraping) {
    *scrapeMotion = 1;
    boat.mMotion[kBoatLayerCruise].mBlend = boat.mMotion[kBoatLayerCruiseFast].mBlend = 0.0f;
    boat.mMotion[kBoatLayerScrape].mBlend = 1.0f;
  }
}
}  // namespace

uOmBoatAir* cOmBoatAirAction::getBoat() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmBoatAir>() : nullptr;
}

void cOmBoatAirAction::start() {
  for (u8& b : mStep) b = 0;
  if (uOmBoatAir* boat = getBoat()) {
    boat->mObjState = s32(u32(boat->mObjState) & ~uOmBoatAir::kDeathMark);
    boat->mRideOffSignal = 0;
  }
}

void cOmBoatAirAction::end() {
  if (uOmBoatAir* boat = getBoat()) boat->mStopFlags = 0;
}

void cOmBoatAirAction_om_act_wait::start() {
  cOmBoatAirAction::start();
  mScrapeMotion = 0;
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  static constexpr u32 kWaitMotions[6] = {0, 1, 2, 14, 15, 10};
  for (u32 n = 0; n < 6; ++n) boat->setMotion(n, kWaitMotions[n], 10.0f, 0.0f, 1.0f, 0);
  boat->mMotion[kBoatLayerScrape].mBlend = 0.0f;
}

void cOmBoatAirAction_om_act_wait::move() {
  if (uOmBoatAir* boat = getBoat())
    boatDriveFrame(*boat, boat->mScrapeFlag ? uOmBoatAir::kScrapeDrag : 0.0f, &mScrapeMotion);
}

void cOmBoatAirAction_om_act_ride_on::start() {
  cOmBoatAirAction::start();
  if (uOmBoatAir* boat = getBoat()) boatHold(*boat);
}

void cOmBoatAirAction_om_act_ride_on::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat || mStep[0] != 0) return;
  if (!boatRidersDone(*boat)) return;
  mStep[0] = 1;
  boat->boardBoth();
}

void cOmBoatAirAction_om_act_ride_on::end() {
  cOmBoatAirAction::end();
  if (uOmBoatAir* boat = getBoat()) boat->releaseRiders();
}

void cOmBoatAirAction_om_act_ride_off::start() {
  cOmBoatAirAction::start();
  mUnboarded = 0;
  mTimer = uOmBoatAir::kRideOffLimit;
  mbNoMotion = false;
  if (uOmBoatAir* boat = getBoat()) {
    mbNoMotion = !boat->setMotion(kBoatLayerCruise, 3, 10.0f, 0.0f, 1.0f, 4);
    boatHold(*boat);
    boat->setAngle(ZeVector3(0, boat->getAngleY(), 0));
    boat->mRideOffSignal = 0;
    boat->mNetPlayerBits = 0;
  }
}

void cOmBoatAirAction_om_act_ride_off::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  if (mStep[0] == 0) {
    const uModel::Motion& layer = boat->mMotion[kBoatLayerCruise];
    if (!mbNoMotion && !boatLayerEnded(*boat, kBoatLayerCruise) && layer.mFrame < uOmBoatAir::kRideOffReleaseFrame)
      return;
    boat->setMotion(kBoatLayerCruise, 14, 10.0f, 0.0f, 1.0f, 0);
    boat->mRideOffSignal = 1;  // the riders jump now
    mStep[0] = 1;
    return;
  }
  if (mStep[0] != 1 || mUnboarded) return;
  uPlayer* driver = boat->getDriver();
  if (!driver) return;  // a missing driver holds the step
  mTimer -= boat->getObjectStep();
  if (mTimer > 0.0f && !boatRidersDone(*boat)) return;
  mUnboarded = 1;
  boat->unboardBoth();
}

void cOmBoatAirAction_om_act_ride_off::end() {
  cOmBoatAirAction::end();
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  boat->releaseRiders();
  // Leaving already: the ridden bit only, no second request.
  if (!mUnboarded) boat->unboardBoth(false);
}

void cOmBoatAirAction_om_act_change::start() {
  cOmBoatAirAction::start();
  if (uOmBoatAir* boat = getBoat()) boatHold(*boat);
}

void cOmBoatAirAction_om_act_change::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat || mStep[0] != 0) return;
  if (!boatRidersDone(*boat)) return;
  mStep[0] = 1;
  boat->swapSeats();
}

void cOmBoatAirAction_om_act_change::end() {
  cOmBoatAirAction::end();
  if (uOmBoatAir* boat = getBoat()) boat->releaseRiders();
}

void cOmBoatAirAction_om_act_damage::start() {
  cOmBoatAirAction::start();
  if (uOmBoatAir* boat = getBoat()) boat->mStopFlags |= uOmBoatAir::kStopBusy;
}

void cOmBoatAirAction_om_act_damage::move() {
  if (uOmBoatAir* boat = getBoat(); boat && mStep[0] == 0) {
    mStep[0] = 1;
    boat->requestAction(uOmBoatAir::kActWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
  }
}

void cOmBoatAirAction_om_act_die::start() {
  cOmBoatAirAction::start();
  if (uOmBoatAir* boat = getBoat()) boat->mStopFlags |= uOmBoatAir::kStopBusy;
}

void cOmBoatAirAction_om_act_die::move() {
  if (uOmBoatAir* boat = getBoat()) boat->mObjState = s32(u32(boat->mObjState) | uOmBoatAir::kDeathMark);
}

void cOmBoatAirAction_om_act_crash::start() {
  cOmBoatAirAction::start();
  const s32 a = mArg >= 0 && mArg < 9 ? mArg : 0;
  mResumeFrame = uOmBoatAir::kCrashRows[a].mResumeFrame;
  mEndFrame = uOmBoatAir::kCrashRows[a].mEndFrame;
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  boat->setAngle(ZeVector3(0, boat->getAngleY(), 0));
  // A boat without its motion list has no crash motion to wait for.
  mbNoMotion = !boat->setMotion(kBoatLayerCruise, u32(uOmBoatAir::kCrashRows[a].mMotion), 10.0f, 0.0f, 1.0f, 0);
  boat->mMotion[kBoatLayerCruise].mBlend = 1.0f;
  boat->mMotion[kBoatLayerCruiseFast].mBlend = boat->mMotion[kBoatLayerScrape].mBlend = 0.0f;
  if (a == 8) {
    // A big hit only slows the boat: no splash, the riders undisturbed.
    boat->mVehicle.mSpeed *= 0.7f;
  } else {
    boat->mMotion[1].mBlend = boat->mMotion[2].mBlend = 0.0f;
    boat->mVehicle.resetMotion();
  }
  boat->mStopFlags |= uOmBoatAir::kStopBusy;
  boat->mVehicle.mPrevState = boat->mVehicle.mState;
  boat->mVehicle.mState = 0;
}

void cOmBoatAirAction_om_act_crash::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  const uModel::Motion& layer = boat->mMotion[kBoatLayerCruise];
  // The crash drives on without the scrape's drag.
  if (layer.mFrame >= mResumeFrame) boatDriveFrame(*boat, 0.0f, nullptr);
  if (mbNoMotion || boatLayerEnded(*boat, kBoatLayerCruise) || (mEndFrame > 0.0f && layer.mFrame >= mEndFrame)) {
    // Announced by the machine that drives the boat.
    boat->requestAction(uOmBoatAir::kActWait, 0, nullptr, -1, 0);
    boat->setMotion(kBoatLayerCruise, 14, 10.0f, 0.0f, 1.0f, 0);
    boat->setMotion(kBoatLayerCruiseFast, 15, 10.0f, 0.0f, 1.0f, 0);
    boat->mMotion[kBoatLayerCruise].mBlend = 1.0f;
    boat->mMotion[kBoatLayerCruiseFast].mBlend = 0.0f;
  }
}
