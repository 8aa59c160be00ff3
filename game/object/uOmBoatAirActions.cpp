// The boat's object actions.
#include "game/object/uOmBoatAirActions.h"

#include <cmath>


#include "game/flow/manager/sObjModel.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetPlayer.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/player/uPlayer.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/sTransition.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/stage/aStageBase.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/model/uChainEx.h"
#include "game/view/sound/sNoxSound.h"

// Runs the boat through waiting, boarding, leaving, seat change, damage and crash, and in parallel
// runs the actions of the riders who take part. The two sides meet through flags: a boat action
// polls both riders until their own actions have raised kRiderDoneBit, then boards, unboards or
// swaps them, while mRideOffSignal on the boat tells leaving riders when to jump. Overridden start
// methods call the base start first, because it clears the step counters and, for riders, binds
// the boat and rider handles that the rest depends on. Global script flags, status bits and saved
// views taken in a start are given back in the matching end, which also covers an action cut
// short.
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

// The main system's status bit held while a passage has the views.
constexpr u32 kBoatRiderCameraBit = 0x200;

// The screen transition over the cut a passage makes: a quarter-second
// fade in, unless a transition already runs.
constexpr f32 kBoatTransitionSec = 0.25f, kBoatFadeIn = 0.0f;
void boatRequestTransition() {
  sTransition* transition = sTransition::get();
  if (!transition || transition->isFading()) return;
  transition->setFadeSec(kBoatTransitionSec, kBoatFadeIn);
}

// Without a main state the answer is false, so the boat drives as usual.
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
  // The busy flag set here has no counterpart in the callers: cOmBoatAirAction::end() zeroes
  // mStopFlags, so the hold lasts exactly as long as the action.
  boat.mVehicle.resetMotion();
  boat.mStopFlags |= uOmBoatAir::kStopBusy;
}

// The riders' reactions to a crash: the passenger chafes (speaking only
// with `speak`), the driver takes the cockpit blow; a rider down to its
// last point or dead is left alone.
bool boatRiderCanReact(const uPlayer* rider, u32 seatBit) {
  // The seat bit must still be set, so a rider that is already leaving, whose bits are cleared at
  // the jump, is not pulled into a reaction. Life 2 reacts, life 1 and life 0 do not.
  return rider && (rider->mState & seatBit) && rider->mLife > 0 && rider->mLife != 1;
}
void boatRidersReact(uOmBoatAir& boat, s32 speak);

// A layer's motion ended, or none plays there.
bool boatLayerEnded(const uOmBoatAir& boat, u32 layer) {
  // An empty layer counts as ended, so an action waiting on a layer cannot hang when nothing was
  // started there.
  const uModel::Motion& m = boat.mMotion[layer];
  return m.mMotionNo == uModel::kNoMotion ||
         (m.mState & (uModel::Motion::kStateReachedEnd | uModel::Motion::kStatePassEnd)) != 0;
}

// The frame's drive with `drag`, steering pose, cruise blend and scrape
// weights.
void boatDriveFrame(uOmBoatAir& boat, f32 drag, u8* scrapeMotion) {
  const f32 dt = boat.getObjectStep();
  // Kept from before the drive because the cruise blend below is worked out from how far the boat
  // moved in this frame, not from its nominal speed. In event mode driveStep is skipped.
  const ZeVector3 before = boat.mPos;
  if (!boatInEventMode()) boat.driveStep(dt, drag);
  const uOmBoatAir::SteerPose pose = uOmBoatAir::steerPoseOf(boat.mVehicle.mSteerView);
  // The steering pose spreads its three weights over layers 0 to 2, the hull and the two turns.
  for (u32 n = 0; n < 3; ++n) boat.mMotion[n].mBlend = pose.mWeight[n];
  boat.stepRudders(boat.mVehicle.mSteerView, dt);
  const uOmBoatAir::CruiseBlend cruise = boat.cruiseBlendOf((boat.mPos - before).length() * dt);
  // The two cruise layers share one total weight of 1: an mWeight of 0.25 gives 0.75 to layer 3
  // and 0.25 to layer 4. They also get the same speed, so the blended motions advance at one rate.
  boat.mMotion[kBoatLayerCruise].mBlend = 1.0f - cruise.mWeight;
  boat.mMotion[kBoatLayerCruiseFast].mBlend = cruise.mWeight;
  boat.mMotion[kBoatLayerCruise].mSpeed = boat.mMotion[kBoatLayerCruiseFast].mSpeed = cruise.mSpeed;
  boat.updateWake(dt);
  boat.updateRamAttack();
  // The crash passes null here: it drives the boat but leaves the scrape layer at the weight its
  // own start gave it.
  if (!scrapeMotion) return;
  // *scrapeMotion remembers whether the scrape was showing last frame. The frame a scrape begins
  // it gets the full weight 1, later frames take the cruise speed as weight, and the first frame
  // without a scrape puts it back to 0.
  const bool scraping = boat.mScrapeFlag != 0;
  if (*scrapeMotion && scraping) {
    boat.mMotion[kBoatLayerCruise].mBlend = boat.mMotion[kBoatLayerCruiseFast].mBlend = 0.0f;
    boat.mMotion[kBoatLayerScrape].mBlend = cruise.mSpeed;
  } else if (*scrapeMotion) {
    // The cruise layers need no restoring here, since their weights were already written above in
    // this same frame; the scrape branches merely override them.
    boat.mMotion[kBoatLayerScrape].mBlend = 0.0f;
    *scrapeMotion = 0;
  } else if (scraping) {
    *scrapeMotion = 1;
    boat.mMotion[kBoatLayerCruise].mBlend = boat.mMotion[kBoatLayerCruiseFast].mBlend = 0.0f;
    boat.mMotion[kBoatLayerScrape].mBlend = 1.0f;
  }
}
}  // namespace

namespace {
// Each rider is checked against its own seat bit, and `speak` reaches the passenger alone. mbWait
// is raised just when the reaction really started, because it is the reaction's own end(), or a
// change of life during it, that lowers it again.
void boatRidersReact(uOmBoatAir& boat, s32 speak) {
  const auto react = [&boat](uPlayer* rider, ZeDTI* record, s32 arg) {
    if (rider && rider->startEventAction(record, &boat, arg)) rider->mbWait = 1;
  };
  uPlayer* passenger = boat.getPassenger();
  uPlayer* driver = boat.getDriver();
  if (boatRiderCanReact(passenger, uOmBoatAir::kSeatPassengerBit))
    react(passenger, &cOmBoatAirAction_pl_act_damage_chafe::DTI, speak);
  if (boatRiderCanReact(driver, uOmBoatAir::kSeatDriverBit))
    react(driver, &cOmBoatAirAction_pl_act_damage_cockpit::DTI, 0);
}
}  // namespace

// Null when the action has no owner or the owner is another kind of unit, which is why the callers
// test the result before use.
uOmBoatAir* cOmBoatAirAction::getBoat() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmBoatAir>() : nullptr;
}

// Clears what the previous action may have left on the boat: the death mark and the jump signal. A
// stale mRideOffSignal would make riders jump as soon as their leaving action looked at it, before
// the boat had reached its release frame.
void cOmBoatAirAction::start() {
  for (u8& b : mStep) b = 0;
  if (uOmBoatAir* boat = getBoat()) {
    boat->mObjState = s32(u32(boat->mObjState) & ~uOmBoatAir::kDeathMark);
    boat->mRideOffSignal = 0;
  }
}

void cOmBoatAirAction::end() {
  // Drops the whole flag word, not just kStopBusy. Overriding end methods call this first and then
  // do their own clean-up.
  if (uOmBoatAir* boat = getBoat()) boat->mStopFlags = 0;
}

void cOmBoatAirAction_om_act_wait::start() {
  cOmBoatAirAction::start();
  // Must agree with the scrape layer's weight of 0 set at the bottom. boatDriveFrame changes that
  // weight on transitions, so a 1 left here would be taken for a scrape already showing.
  mScrapeMotion = 0;
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  // Indexed by layer: motions 0, 1 and 2 for hull and turns, 14 and 15 for the cruise pair, 10 for
  // the scrape. The blend weights of layers 0 to 4 follow from the next drive frame.
  static constexpr u32 kWaitMotions[6] = {0, 1, 2, 14, 15, 10};
  for (u32 n = 0; n < 6; ++n) boat->setMotion(n, kWaitMotions[n], 10.0f, 0.0f, 1.0f, 0);
  boat->mMotion[kBoatLayerScrape].mBlend = 0.0f;
}

void cOmBoatAirAction_om_act_wait::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  // The extra drag applies while the boat scrapes; otherwise it is 0 and driveStep gets no added
  // resistance from here.
  boatDriveFrame(*boat, boat->mScrapeFlag ? uOmBoatAir::kScrapeDrag : 0.0f, &mScrapeMotion);
  boat->stepHull(boat->getObjectStep());
}

void cOmBoatAirAction_om_act_ride_on::start() {
  cOmBoatAirAction::start();
  if (uOmBoatAir* boat = getBoat()) {
    // Layer 3 alone plays the boarding motion.
    boat->setMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    boat->setMotion(kBoatLayerCruise, 16, 0.0f, 0.0f, 1.0f, 0);
    for (u32 layer : {kBoatLayerCruiseFast, kBoatLayerScrape})
      boat->setMotion(layer, uModel::kNoMotion, 10.0f, 0.0f, 1.0f, 0);
    // The weights are set by hand because boatDriveFrame, which normally writes them each frame,
    // does not run during boarding.
    boat->mMotion[kBoatLayerCruise].mBlend = 1.0f;
    boat->mMotion[kBoatLayerCruiseFast].mBlend = boat->mMotion[kBoatLayerScrape].mBlend = 0.0f;
    boatHold(*boat);
  }
  // Raised outside the boat check, as end() lowers it outside its own, so the pair stays balanced
  // even when no boat is found.
  aStageScript::setGameFlag(uOmBoatAir::kBoardingFlag, true);
}

// Puts both players at the stage's exit for a point. It does nothing, and leaves them where they
// are, when the point is out of range, its table entry is negative, there is no start table, or
// the lookup fell back to the default record.
void uOmBoatAir::placeAtExit(s32 point) {
  if (point < 0 || point >= kPointNum) return;
  const s32 exit = kExitPosTable[point];
  const cStartPosTable* table = cStartPosTable::get();
  // Only a record the stage has: the table's default would put the players
  // somewhere the stage never named.
  if (exit < 0 || !table) return;
  const cStartPosTable::Record* record = table->getRecord(kExitGroup, kExitArea, exit);
  if (!record || record == &table->getDefault()) return;
  // Slot 0 takes the record's own position and yaw, slot 1 the partner values derived from the
  // same record, so the two do not land on one spot. Pitch and roll are zeroed for both.
  for (s32 slot = 0; slot < 2; ++slot) {
    uPlayer* player = coopobject::playerOf(slot);
    if (!player) continue;
    const ZeVector3 pos =
        slot == 0 ? ZeVector3(record->mPos.x, record->mPos.y, record->mPos.z) : record->partnerPos();
    player->mPos = pos;
    player->setAngle(ZeVector3(0, slot == 0 ? record->mAngle.y : record->partnerYaw(), 0));
    player->resetPosition();
    // A player still in some other action is sent back to action 0, so it does not carry on a
    // leaving motion at the new place.
    if (player->mActionNo != 0) player->requestAction(0, 0, nullptr, -1, 0);
  }
}

namespace {
// On the river stages the boat is put at its point's placement.
void boatPlaceAt(uOmBoatAir& boat, const uOmBoatAir::Placement& at) {
  // Elsewhere the boat keeps the position and angle it has.
  if (!uOmBoatAir::isRiverStage()) return;
  boat.setGuardedPos(at.mPos);
  boat.setAngle(at.mAngle);
}
}  // namespace

// Step 0 waits until both riders have finished their boarding motions. The step is advanced before
// the boarding is carried out, so boardBoth() and the placement happen once however long the
// action goes on.
void cOmBoatAirAction_om_act_ride_on::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat || mStep[0] != 0) return;
  if (!boatRidersDone(*boat)) return;
  mStep[0] = 1;
  boat->boardBoth();
  boat->setPushOutRestart(false);
  // The boat is moved after the riders have been boarded, to the boarding placement of its current
  // point; leaving uses startPlacement instead.
  boatPlaceAt(*boat, uOmBoatAir::boardPlacement(boat->getPointNo()));
}

void cOmBoatAirAction_om_act_ride_on::end() {
  cOmBoatAirAction::end();
  if (uOmBoatAir* boat = getBoat()) {
    // This sits in end(), so the engine starts and the riders are released whichever way the
    // boarding stops, even before both riders were done.
    boat->startEngineSound();
    boat->releaseRiders();
  }
  aStageScript::setGameFlag(uOmBoatAir::kBoardingFlag, false);
}

namespace {
// On the river stages the leaving is a passage: the stage's motion blur
// with the point's set, the views saved and given to the stage's event
// camera, the camera-demo sound; its end gives everything back.
void boatBeginLeavingPassage(s32 point) {
  aStageBase* stage = sNoxArea::get() ? sNoxArea::get()->getStageArea() : nullptr;
  if (stage) stage->startMotionBlur(point);
  if (sNoxCamera* cameras = sNoxCamera::get()) {
    // The views are saved before the scene state, the layout and the camera change, so that
    // popViewState() in boatEndLeavingPassage has the earlier state to return to. Each push needs
    // that one pop.
    cameras->pushViewState();
    if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(cOmBoatAirActionPl::kScenePassage, true);
    cameras->updateViewLayout();
    cameras->updateViewLayout();
    // Without a stage, or with a stage that has no event camera, the views keep the camera they
    // have; the rest of the passage still goes ahead.
    if (uCameraCtrl* event = stage ? stage->getCameraCtrl() : nullptr) cameras->setCameraForAllViews(event);
  }
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kBoatRiderCameraBit);
  boatRequestTransition();
  if (sNoxSound* sound = sNoxSound::get()) sound->setModeCameraDemo();
}

// Mirrors boatBeginLeavingPassage and is called under the same river-stage test. It requests a
// transition of its own, which is dropped if one is still fading.
void boatEndLeavingPassage() {
  aStageBase* stage = sNoxArea::get() ? sNoxArea::get()->getStageArea() : nullptr;
  if (stage) stage->stopMotionBlur();
  if (sNoxCamera* cameras = sNoxCamera::get()) cameras->popViewState();
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kBoatRiderCameraBit);
  boatRequestTransition();
  if (sNoxSound* sound = sNoxSound::get()) sound->setModeDefault();
}

void boatHideButtonGuides() {
  // Goes over four slots, unlike placeAtExit with its two; a slot without a player or without a
  // cockpit display is passed over.
  for (s32 slot = 0; slot < 4; ++slot)
    if (uPlayer* player = coopobject::playerOf(slot))
      if (uIdCockpit00* hud = player->mpIdCockpit.get()) hud->hideButtonGuide();
}
}  // namespace

void cOmBoatAirAction_om_act_ride_off::start() {
  cOmBoatAirAction::start();
  mUnboarded = 0;
  // This limit does not start to run until the riders have been told to jump; move() leaves it
  // alone during step 0.
  mTimer = uOmBoatAir::kRideOffLimit;
  mbNoMotion = false;
  if (uOmBoatAir* boat = getBoat()) {
    boat->setPushOutRestart(true);
    // The boat takes no damage while its riders leave; end() turns the nodes on again.
    boat->mHit.enableAllDamageNodes(false, 0, 0);
    if (uOmBoatAir::isRiverStage()) {
      boatPlaceAt(*boat, uOmBoatAir::startPlacement(boat->getPointNo()));
      boatBeginLeavingPassage(boat->getPointNo());
    }
    boat->spawnIdleWake();
    boat->removeRideCamera();
    // Raised for the whole leaving and lowered in end(), which works the flag out again from
    // getPointNo(), so the point must not change in between.
    aStageScript::setGameFlag(u32(uOmBoatAir::pointFlagOf(boat->getPointNo())), true);
    aStageScript::setGameFlag(uOmBoatAir::kLeavingFlag, true);
    boat->setMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    // Layers 0 and 3 are missing from the list on purpose: layer 0 holds the hull motion and layer
    // 3 plays the leaving motion started next.
    for (u32 layer : {1u, 2u, 4u, 5u}) boat->setMotion(layer, uModel::kNoMotion, 10.0f, 0.0f, 1.0f, 0);
    // Remembers that the motion could not be started. Step 0 then lets the riders go at once
    // instead of waiting for a frame that will not come.
    mbNoMotion = !boat->setMotion(kBoatLayerCruise, 3, 10.0f, 0.0f, 1.0f, 4);
    boatHold(*boat);
    // Keeps the heading and takes out pitch and roll, so the riders jump from a level boat.
    boat->setAngle(ZeVector3(0, boat->getAngleY(), 0));
    boat->stopEngineSound();
    boat->mRideOffSignal = 0;
    boatHideButtonGuides();
    boat->mNetPlayerBits = 0;
  }
}

// Works in two steps. Step 0 holds until the leaving motion reaches its release frame, has ended
// or never started, then signals the riders. Step 1 waits for both to finish and unboards them
// once.
void cOmBoatAirAction_om_act_ride_off::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  if (mStep[0] == 0) {
    // The frame count is one of three ways past this wait. Checking the end state as well matters
    // for a motion shorter than kRideOffReleaseFrame, whose frame would otherwise never get there.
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
  // The countdown is a fallback: a rider whose action was cut short may never report itself done,
  // and the boat unboards both anyway once the limit is used up. Time without a driver is not
  // counted, because of the return above.
  mTimer -= boat->getObjectStep();
  if (mTimer > 0.0f && !boatRidersDone(*boat)) return;
  // Also read by end(), which uses it to tell a completed leaving from an interrupted one.
  mUnboarded = 1;
  boat->unboardBoth();
}

void cOmBoatAirAction_om_act_ride_off::end() {
  cOmBoatAirAction::end();
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  boat->mHit.enableAllDamageNodes(true, 0, 0);
  boat->releaseRiders();
  aStageScript::setGameFlag(u32(uOmBoatAir::pointFlagOf(boat->getPointNo())), false);
  aStageScript::setGameFlag(uOmBoatAir::kLeavingFlag, false);
  // Gives back views, motion blur, status bit and sound mode before the players are moved to the
  // exit.
  if (uOmBoatAir::isRiverStage()) boatEndLeavingPassage();
  boat->spawnIdleWake();
  // Leaving already: the ridden bit only, no second request.
  if (!mUnboarded) boat->unboardBoth(false);
  // Comes last because it writes stage coordinates into the players' positions, whereas a seated
  // rider's position is relative to the boat; the release and unboarding therefore go first.
  boat->placeAtExit(boat->getPointNo());
}

void cOmBoatAirAction_om_act_change::start() {
  cOmBoatAirAction::start();
  if (uOmBoatAir* boat = getBoat()) {
    boat->setMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
    boatHold(*boat);
    // No damage is taken while nobody is firmly in a seat; end() switches the nodes back on.
    boat->mHit.enableAllDamageNodes(false, 0, 0);
    boat->spawnIdleWake();
  }
}

// The swap waits for both riders' change motions. The step guard matters here, as a second
// swapSeats() would put them back in their old seats.
void cOmBoatAirAction_om_act_change::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat || mStep[0] != 0) return;
  if (!boatRidersDone(*boat)) return;
  mStep[0] = 1;
  boat->swapSeats();
}

void cOmBoatAirAction_om_act_change::end() {
  cOmBoatAirAction::end();
  if (uOmBoatAir* boat = getBoat()) {
    // Also reached when the change is cut off before the swap; the riders are released in whatever
    // seats they hold then.
    boat->releaseRiders();
    boat->mHit.enableAllDamageNodes(true, 0, 0);
  }
}

void cOmBoatAirAction_om_act_damage::start() {
  cOmBoatAirAction::start();
  // The base start does not touch mStopFlags, so the flag is set after it and stays until the base
  // end.
  if (uOmBoatAir* boat = getBoat()) boat->mStopFlags |= uOmBoatAir::kStopBusy;
}

void cOmBoatAirAction_om_act_damage::move() {
  // The damage action lasts no longer than its first move: it asks straight away for the wait
  // action, and the step keeps it from asking again until the switch happens.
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
  // Set anew on each move, since the base start has just cleared the mark. Starting any other boat
  // action takes it off again.
  if (uOmBoatAir* boat = getBoat()) boat->mObjState = s32(u32(boat->mObjState) | uOmBoatAir::kDeathMark);
}

void cOmBoatAirAction_om_act_crash::start() {
  cOmBoatAirAction::start();
  // The argument picks one of nine crash rows. Values outside 0 to 8 use row 0, so -1 and 9 both
  // behave like 0 and never index past the table.
  const s32 a = mArg >= 0 && mArg < 9 ? mArg : 0;
  mResumeFrame = uOmBoatAir::kCrashRows[a].mResumeFrame;
  mEndFrame = uOmBoatAir::kCrashRows[a].mEndFrame;
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  boat->setAngle(ZeVector3(0, boat->getAngleY(), 0));
  // A boat without its motion list has no crash motion to wait for.
  mbNoMotion = !boat->setMotion(kBoatLayerCruise, u32(uOmBoatAir::kCrashRows[a].mMotion), 10.0f, 0.0f, 1.0f, 0);
  // The drive stays off until the resume frame, so nobody else writes these weights; the crash
  // motion must be given full weight here.
  boat->mMotion[kBoatLayerCruise].mBlend = 1.0f;
  boat->mMotion[kBoatLayerCruiseFast].mBlend = boat->mMotion[kBoatLayerScrape].mBlend = 0.0f;
  if (a == 8) {
    // A big hit only slows the boat: no splash, the riders undisturbed.
    boat->mVehicle.mSpeed *= 0.7f;
  } else {
    // The turn layers are silenced along with the cruise pair, and the vehicle's motion is
    // cleared, so the boat stops dead. Row 8 keeps its turn weights and 70 percent of its speed
    // instead: a speed of 10 becomes 7.
    boat->mMotion[1].mBlend = boat->mMotion[2].mBlend = 0.0f;
    boat->mVehicle.resetMotion();
    boat->spawnBoatEffect(uOmBoatAir::kEffectCrashSplash);
    // Row 6 passes 0, so the passenger still chafes but says nothing; rows 0 to 5 and 7 pass 1.
    boatRidersReact(*boat, a == 6 ? 0 : 1);
  }
  boat->endWake();
  boat->mStopFlags |= uOmBoatAir::kStopBusy;
  // The old state has to be saved before it is zeroed on the next line; in the other order both
  // fields would be 0.
  boat->mVehicle.mPrevState = boat->mVehicle.mState;
  boat->mVehicle.mState = 0;
}

void cOmBoatAirAction_om_act_crash::move() {
  uOmBoatAir* boat = getBoat();
  if (!boat) return;
  const uModel::Motion& layer = boat->mMotion[kBoatLayerCruise];
  // The crash drives on without the scrape's drag.
  if (layer.mFrame >= mResumeFrame) boatDriveFrame(*boat, 0.0f, nullptr);
  // The crash is over when there is no motion, when the motion has ended, or when a positive end
  // frame is reached. The test for mEndFrame above 0 lets a row with 0 play to its end; without
  // it, frame 0 would already satisfy the comparison.
  if (mbNoMotion || boatLayerEnded(*boat, kBoatLayerCruise) || (mEndFrame > 0.0f && layer.mFrame >= mEndFrame)) {
    // Announced by the machine that drives the boat.
    boat->requestAction(uOmBoatAir::kActWait, 0, nullptr, -1, 0);
    // Puts back the cruise motions 14 and 15 that the wait action uses on these same layers, so
    // the crash pose does not linger until that action starts.
    boat->setMotion(kBoatLayerCruise, 14, 10.0f, 0.0f, 1.0f, 0);
    boat->setMotion(kBoatLayerCruiseFast, 15, 10.0f, 0.0f, 1.0f, 0);
    boat->mMotion[kBoatLayerCruise].mBlend = 1.0f;
    boat->mMotion[kBoatLayerCruiseFast].mBlend = 0.0f;
  }
}

// ---- The riders' event actions.

ZE_DTI_DEFINE_NOINSTANCE(cOmBoatAirActionPl, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_ride_on_ready, cOmBoatAirActionPl, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_change_ready, cOmBoatAirAction_pl_act_ride_on_ready, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_ride_on_cancel, cOmBoatAirActionPl, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_change_cancel, cOmBoatAirActionPl, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_ride_on, cOmBoatAirActionPl, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_ride_off, cOmBoatAirActionPl, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_damage_chafe, cOmBoatAirActionPl, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_damage_cockpit, cOmBoatAirActionPl, 0, 0)
ZE_DTI_DEFINE(cOmBoatAirAction_pl_act_change, cOmBoatAirActionPl, 0, 0)

namespace {
// A rider's status bits for a vehicle wait: held at an object, braced, its
// event ready.
constexpr u32 kBoatRiderWaitBits = 0x1000 | 0x40 | 0x80 | 0x800;
// Already contained in kBoatRiderWaitBits. The two ready actions take it off again after
// boatPrepareVehicleWait.
constexpr u32 kBoatRiderEventReadyBit = 0x800;
// Weapon slot 14 items that keep the passenger's first weapon flag off.
constexpr u32 kBoatNoDrawItemA = 269, kBoatNoDrawItemB = 312;

// Seconds for this rider, scaled by its own time scale: at a scale of 0.5 the timers here run half
// as fast. Without a frame clock the result is 0 and they stand still.
f32 boatRiderDt(const uPlayer& rider) {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec * rider.mTimeScale : 0.0f;
}

// A rider is readied for a vehicle wait: stopped (fully unless it rides as
// passenger), the wait bits, the object-pose word 0, damage on, no object
// push-out, wait posture 0, the driver's weapon away. The seat bits tell
// driver and passenger; one not yet aboard is neither.
void boatPrepareVehicleWait(uPlayer& rider) {
  const bool passenger = (rider.mState & uOmBoatAir::kSeatPassengerBit) != 0;
  rider.stopForEvent(passenger ? 0 : 1, 0, 1);
  rider.mStatus |= kBoatRiderWaitBits;
  // Overwrites whatever word was there, so a caller that wants another pose has to set it after
  // this function.
  rider.mSituationCode = 0;
  rider.setHitEnable(1, 1);
  rider.mObjAdj.setAllSkip(true);
  rider.setWaitPosture(0);
  if (rider.mState & uOmBoatAir::kSeatDriverBit) rider.setWeaponDraw(0, 0, 1);
}

// The ready pose, one step a call: the first starts the ready motion (the
// driver's seat 356, anyone else's stand 376); later the ready bit comes,
// the driver's at once, anyone else's once 376 ended and 377 follows.
constexpr u32 kBoatReadyDriverMotion = 356, kBoatReadyMotion = 376, kBoatReadyHoldMotion = 377;
constexpr u32 kBoatRiderReadyBit = 0x10000000;
// `step` belongs to the calling action and is kept by reference. A driver needs two calls, one for
// the motion and one for the bit. Anyone else stays at step 1 until motion 376 is over; if it
// failed to start, isMotionOver() is true at once and the wait does not hang.
void boatStepVehicleReady(cOmBoatAirActionPl& action, uPlayer& rider, u8& step) {
  const bool driver = (rider.mState & uOmBoatAir::kSeatDriverBit) != 0;
  if (step == 0) {
    action.play(driver ? kBoatReadyDriverMotion : kBoatReadyMotion, driver ? 10.0f : 30.0f, 0);
    step = 1;
    return;
  }
  if (step != 1) return;
  if (!driver) {
    if (!action.isMotionOver()) return;
    action.play(kBoatReadyHoldMotion, 30.0f, 0);
  }
  rider.mStatus |= kBoatRiderReadyBit;
  step = 2;
}

// Weapons as the ride on and ride off hold them: the driver's put away, the
// passenger's shown unless slot 14 holds one of the two items that keep it
// hidden.
void boatRiderWeapons(uPlayer& rider, bool driver) {
  if (driver) {
    rider.setWeaponDraw(0, 0, 1);
    return;
  }
  // Items 269 and 312 give 0 and keep the weapon hidden; any other item gives 1.
  const u32 held = rider.getSlot14ItemId();
  rider.setWeaponDraw(held == kBoatNoDrawItemA || held == kBoatNoDrawItemB ? 0 : 1, 0, 1);
}

// A rider seated, leaving or changing seats settles its chain (hair, cloth)
// without the extension the last pose gave it.
void boatZeroChainExtension(uPlayer& rider) {
  if (uChainEx* chain = rider.getChain()) chain->mExtValue = 0.0f;
}
}  // namespace

// Holding the handle is not enough: the unit must also still be an active object in the model
// manager. Otherwise this returns null, and eventMove() breaks the rider's action off.
uOmBoatAir* cOmBoatAirActionPl::getBoat() const {
  cUnit* unit = mpBoat.get();
  auto* model = unit ? unit->castTo<uNoxModel>() : nullptr;
  const sObjModel* objects = sObjModel::get();
  if (!model || !objects || !objects->isActiveObject(model)) return nullptr;
  return model->castTo<uOmBoatAir>();
}

uPlayer* cOmBoatAirActionPl::getRider() const {
  cUnit* unit = mpRider.get();
  return unit ? unit->castTo<uPlayer>() : nullptr;
}

// Compares with the boat's driver rather than reading the rider's seat bit. A lost boat gives
// false, so callers then treat the rider as a passenger.
bool cOmBoatAirActionPl::isDriver() const {
  const uPlayer* rider = getRider();
  const uOmBoatAir* boat = getBoat();
  return rider && boat && boat->getDriver() == rider;
}

// The female version of a motion lies a fixed kFemaleMotionStep after the male one, so this fits
// motions that exist as such pairs. Motions shared by both are passed to play() directly.
u32 cOmBoatAirActionPl::riderMotion(u32 motion) const {
  const uPlayer* rider = getRider();
  return rider && rider->mSex ? motion + kFemaleMotionStep : motion;
}

// Each call renews mbNoMotion, so isMotionOver() speaks for the latest motion requested. A failed
// start counts as over at once, and the steps waiting on it go on.
void cOmBoatAirActionPl::play(u32 motion, f32 blend, u32 attr) {
  uPlayer* rider = getRider();
  mbNoMotion = !rider || !rider->playMotionOnLayer(0, motion, blend, 0.0f, 1.0f, attr, 3);
}

bool cOmBoatAirActionPl::isMotionOver() const {
  const uPlayer* rider = getRider();
  return mbNoMotion || !rider || coopobject::isMotionOver(*rider);
}

// Derived starts must call this first: getBoat(), getRider() and isDriver() work from the handles
// set here, and the boat's motion list has to be on the rider before play() is used.
void cOmBoatAirActionPl::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  mpBoat = partner;
  cUnit* owner = getOwner();
  mpRider = owner ? owner->castTo<uPlayer>() : nullptr;
  mbNoMotion = 0;
  uPlayer* rider = getRider();
  if (!rider) return;
  // Wipes the status bits of the previous action, among them kRiderDoneBit. Left standing, it
  // could make the boat take this rider for finished before the new motion had begun.
  rider->mStatus = 0;
  rider->mStatus2 = 0;
  if (uOmBoatAir* boat = getBoat()) rider->setMotionList(boat->getRiderMotionList(), 15);
}

// Checks rider and boat on each move so that riderMove() can take both as plain references. A
// rider that has lost its boat is sent to abortAction(), which gets it out of the boat's event
// instead of leaving it stuck there.
s32 cOmBoatAirActionPl::eventMove() {
  uPlayer* rider = getRider();
  if (!rider) return kStateAborted;
  uOmBoatAir* boat = getBoat();
  if (!boat) {
    rider->requestAction(abortAction(), 0, nullptr, -1, 0);
    return kStateAborted;
  }
  return riderMove(*rider, *boat);
}

// ---- Ready to board or to change seats.

cOmBoatAirAction_pl_act_ride_on_ready::~cOmBoatAirAction_pl_act_ride_on_ready() { removeCancel(); }

// May be called repeatedly: end() and the destructor both do, and after the first call the pointer
// is null. It is cleared even without a button manager.
void cOmBoatAirAction_pl_act_ride_on_ready::removeCancel() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpCancelPrompt) buttons->remove(mpCancelPrompt);
  mpCancelPrompt = nullptr;
}

// Rotates the side offset by the boat's yaw in the ground plane. At yaw 0 the point is 200 below
// the boat's x with the same z; at a quarter turn x stays and z grows by 200. The caller passes
// the rider's own height, so the target does not lift or sink it.
ZeVector3 cOmBoatAirAction_pl_act_ride_on_ready::waitPointOf(const uOmBoatAir& boat, f32 height) {
  // Boat space (-200, 0, 0): off the boat's left side.
  const f32 yaw = boat.getAngleY();
  const f32 x = kWaitPointSide;
  return ZeVector3(boat.mPos.x + x * std::cos(yaw), height, boat.mPos.z - x * std::sin(yaw));
}

void cOmBoatAirAction_pl_act_ride_on_ready::start() {
  cOmBoatAirActionPl::start();
  // Time until the cancel prompt is offered, not until the waiting ends.
  mTimer = kReadyRideOnSec;
  uPlayer* rider = getRider();
  if (!rider) return;
  rider->stopForEvent(0, 0, 1);
  boatPrepareVehicleWait(*rider);
  // Has to follow boatPrepareVehicleWait, which sets the word to 0.
  rider->mSituationCode = kObjectPoseBoat;
  if (const uOmBoatAir* boat = getBoat()) {
    uPlayer::ActionTarget& target = rider->mActionTarget;
    target.mPos = waitPointOf(*boat, rider->mPos.y);
    // The yaw runs from the wait point to the boat, so the rider stands beside the boat and faces
    // it.
    target.mYaw = cSub::yawTo(target.mPos, boat->mPos);
  }
  // The preparation above sets this bit with the other wait bits, so it can be taken off only
  // afterwards.
  rider->mStatus &= ~kBoatRiderEventReadyBit;
}

void cOmBoatAirAction_pl_act_change_ready::start() {
  // Calls the common base and not the ride-on version it derives from, because riders already
  // aboard must not be given a wait point beside the boat.
  cOmBoatAirActionPl::start();
  mTimer = kReadyChangeSec;
  uPlayer* rider = getRider();
  if (!rider) return;
  const bool driver = isDriver();
  rider->stopForEvent(0, 0, 1);
  boatPrepareVehicleWait(*rider);
  rider->mStatus &= ~kBoatRiderEventReadyBit;
  // boatPrepareVehicleWait puts the weapon away for a driver; the other rider has its weapon out
  // while waiting.
  if (!driver) rider->setWeaponDraw(1, 0, 1);
  if (driver) {
    rider->syncScrAdj();
    // Clears the input held at this moment, so the boat does not go on steering by it while the
    // driver waits.
    if (uOmBoatAir* boat = getBoat()) boat->resetDriveInput();
  }
}

// Never finishes by itself: it returns running on each path, and the waiting lasts until another
// action replaces it. The pose uses mStep[1] as its counter.
s32 cOmBoatAirAction_pl_act_ride_on_ready::riderMove(uPlayer& rider, uOmBoatAir& boat) {
  boatStepVehicleReady(*this, rider, mStep[1]);
  mTimer -= boatRiderDt(rider);
  // The stored prompt doubles as the guard against a second entry. If entry() gives back null, the
  // next move tries again.
  if (mTimer > 0.0f || mpCancelPrompt) return kStateRunning;
  if (sActionButton* buttons = sActionButton::get())
    mpCancelPrompt = buttons->entry(&boat, 1, rider.mPlayerNo, kCancelCategory, kCancelMode, kCancelButton,
                                    kCancelCaption, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                                    isChange() ? &uOmBoatAir::onChangeCancelButton : &uOmBoatAir::onRideOnCancelButton,
                                    0, 0, 0.0f, nullptr, 0);
  return kStateRunning;
}

// Withdraws the rider's readiness along with the prompt, so the boat does not go on counting a
// player who has stopped waiting. The player number is checked before it indexes the four ready
// entries.
void cOmBoatAirAction_pl_act_ride_on_ready::end() {
  removeCancel();
  if (uOmBoatAir* boat = getBoat(); boat && getRider()) {
    const s32 n = getRider()->mPlayerNo;
    boat->clearPlayerBit(n);
    if (n >= 0 && n < 4) boat->mReady[n] = 0;
  }
  cOmBoatAirActionPl::end();
}

// ---- Cancels.

void cOmBoatAirAction_pl_act_ride_on_cancel::start() {
  cOmBoatAirActionPl::start();
  mTimer = kCancelSec;
  if (uPlayer* rider = getRider()) rider->stopForEvent(1, 0, 1);
}

// The first call starts the stand motion and does not count time; kCancelSec runs from the second.
// Then the rider goes back to action 0.
s32 cOmBoatAirAction_pl_act_ride_on_cancel::riderMove(uPlayer& rider, uOmBoatAir&) {
  if (mStep[0] == 0) {
    rider.playMotion(kMotionStand, cOmEventPL_ActPre::kStandBlend, 0.0f, 1.0f, 0);
    mStep[0] = 1;
    return kStateRunning;
  }
  mTimer -= boatRiderDt(rider);
  if (mTimer > 0.0f) return kStateRunning;
  rider.requestAction(0, 0, nullptr, -1, 0);
  return kStateFinished;
}

void cOmBoatAirAction_pl_act_change_cancel::start() {
  cOmBoatAirActionPl::start();
  mTimer = kCancelSec;
  // Taken once at the start, so the motion played and the action requested at the end agree on the
  // same seat.
  mbDriver = isDriver() ? 1 : 0;
  uPlayer* rider = getRider();
  if (!rider) return;
  rider->stopForEvent(0, 0, 1);
  if (mbDriver) {
    rider->syncScrAdj();
    rider->setWeaponDraw(0, 0, 1);
  }
}

s32 cOmBoatAirAction_pl_act_change_cancel::riderMove(uPlayer& rider, uOmBoatAir&) {
  if (mStep[0] == 0) {
    if (mbDriver)
      play(kMotionDriverSit, 10.0f, 0);
    else
      rider.playMotion(kMotionStand, cOmEventPL_ActPre::kStandBlend, 0.0f, 1.0f, 0);
    mStep[0] = 1;
    return kStateRunning;
  }
  mTimer -= boatRiderDt(rider);
  if (mTimer > 0.0f) return kStateRunning;
  // A driver returns to its wait in the boat, the other rider to action 0.
  rider.requestAction(mbDriver ? kActBoatWait : 0, 0, nullptr, -1, 0);
  return kStateFinished;
}

// ---- Boarding.

void cOmBoatAirAction_pl_act_ride_on::start() {
  cOmBoatAirActionPl::start();
  uPlayer* rider = getRider();
  uOmBoatAir* boat = getBoat();
  if (!rider || !boat) return;
  // Kept in a member because end() must undo the driver's view changes even if the boat can no
  // longer be found by then.
  mbDriver = boat->getDriver() == rider ? 1 : 0;
  rider->stopForEvent(1, 0, 1);
  rider->syncScrAdj();
  boatRiderWeapons(*rider, mbDriver);
  rider->setParent(boat, 0);
  // Set after the parent, so zero means the boat's own origin. The boarding motion starts there
  // without blending, as the rider has just been shifted.
  rider->mPos = ZeVector3(0, 0, 0);
  rider->setAngle(ZeVector3(0, 0, 0));
  boatZeroChainExtension(*rider);
  play(riderMotion(mbDriver ? kMotionDriverOn : kMotionPassengerOn), 0.0f, 4);
  if (!mbDriver) return;
  // The passage takes the views: view slot 0 follows the driver.
  if (cGameSys* sys = sInfoMan::env().mpGameSys) {
    // The old slot state must be read before it is replaced; end() puts it back.
    mSavedSlotState = sys->getSlotState(0);
    sys->setSlotState(0, rider->mPlayerNo);
    sys->setSceneState(kScenePassage, true);
  }
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kBoatRiderCameraBit);
}

s32 cOmBoatAirAction_pl_act_ride_on::riderMove(uPlayer& rider, uOmBoatAir&) {
  if (mStep[0] != 0 || !isMotionOver()) return kStateRunning;
  mStep[0] = 1;
  // This is what the boat's ride-on action waits for. The rider's action itself keeps running
  // until it is replaced, so the rider holds its place while the partner catches up.
  rider.mStatus |= uOmBoatAir::kRiderDoneBit;
  if (mbDriver)
    rider.mMotion[0].mState &= ~0x100000u;
  else
    rider.playMotion(kMotionStand, 10.0f, 0.0f, 1.0f, 0);
  return kStateRunning;
}

void cOmBoatAirAction_pl_act_ride_on::end() {
  // Only the driver changed the views, so only the driver restores them; a passenger doing so
  // would write back a slot state it never saved.
  if (mbDriver) {
    if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSlotState(0, mSavedSlotState);
    if (sNoxCamera* cameras = sNoxCamera::get()) cameras->resetViewLayout();
    if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kBoatRiderCameraBit);
    boatRequestTransition();
  }
  if (uPlayer* rider = getRider()) rider->mbWait = 0;
  cOmBoatAirActionPl::end();
}

// ---- Leaving.

void cOmBoatAirAction_pl_act_ride_off::start() {
  cOmBoatAirActionPl::start();
  uPlayer* rider = getRider();
  if (!rider) return;
  const bool driver = isDriver();
  rider->stopForEvent(1, 0, 1);
  rider->syncScrAdj();
  boatRiderWeapons(*rider, driver);
  if (driver) {
    play(kMotionDriverSit, 10.0f, 0);
  } else {
    // The passenger is set to a fixed spot on the boat, turned by minus 90 degrees, before it
    // waits for the signal. The driver stays where it sits.
    rider->mPos = ZeVector3(0, 38.0f, 138.27f);
    rider->setAngle(ZeVector3(0, -1.5707964f, 0));
    rider->playMotion(kMotionStand, 10.0f, 0.0f, 1.0f, 0);
  }
}

s32 cOmBoatAirAction_pl_act_ride_off::riderMove(uPlayer& rider, uOmBoatAir& boat) {
  if (mStep[0] == 0) {
    if (!boat.mRideOffSignal) return kStateRunning;
    // Read before the seat bits are cleared two lines below, since the choice of the leaving
    // motion still depends on it.
    const bool driver = (rider.mState & uOmBoatAir::kSeatDriverBit) != 0;
    rider.setObjectLock(false);
    rider.mState &= ~(uOmBoatAir::kSeatDriverBit | uOmBoatAir::kSeatPassengerBit);
    boatZeroChainExtension(rider);
    play(riderMotion(driver ? kMotionDriverOff : kMotionPassengerOff), 30.0f, 4);
    mStep[0] = 1;
    return kStateRunning;
  }
  if (mStep[0] == 1 && isMotionOver()) {
    // The step moves to 2, so the done bit is raised once; the action then idles until it is
    // replaced.
    rider.mStatus |= uOmBoatAir::kRiderDoneBit;
    mStep[0] = 2;
  }
  return kStateRunning;
}

void cOmBoatAirAction_pl_act_ride_off::end() {
  if (uPlayer* rider = getRider()) {
    // Repeats the clearing done at the jump, for an action that ends before the signal came;
    // otherwise the rider would go on counting as seated.
    rider->mState &= ~(uOmBoatAir::kSeatDriverBit | uOmBoatAir::kSeatPassengerBit);
    rider->mbWait = 0;
  }
  cOmBoatAirActionPl::end();
}

// ---- Hit reactions.

void cOmBoatAirAction_pl_act_damage_chafe::start() {
  cOmBoatAirActionPl::start();
  mTimer = 0.0f;
  uPlayer* rider = getRider();
  if (!rider) return;
  rider->stopForGrab();
  rider->syncScrAdj();
  rider->setHitEnable(1, 1);
  if (!isDriver()) rider->setWeaponDraw(1, 0, 1);
  // The life at the start is the mark against which riderMove() notices further loss.
  mStartLife = s16(rider->mLife);
}

// Runs hit, loop for one second, getting up, and then a return to action 0. As soon as the life
// differs from its starting value, mbWait is dropped early instead of at the end.
s32 cOmBoatAirAction_pl_act_damage_chafe::riderMove(uPlayer& rider, uOmBoatAir&) {
  ++mFrameCount;
  if (rider.mbWait && s16(rider.mLife) != mStartLife) rider.mbWait = 0;
  switch (mStep[0]) {
    case 0:
      // Layers 1 to 4 are faded out so that the reaction on layer 0 shows on the whole body.
      for (s32 layer = 1; layer < 5; ++layer) rider.mMotion[layer].mBlend = 0.0f;
      play(riderMotion(kMotionChafeHit), 10.0f, 0);
      mStep[0] = 1;
      return kStateRunning;
    case 1:
      if (!isMotionOver()) return kStateRunning;
      play(riderMotion(kMotionChafeLoop), 10.0f, 0);
      // Zeroed on entering the loop and counted upwards, so the loop holds for a full second of
      // the rider's own time.
      mTimer = 0.0f;
      mStep[0] = 2;
      return kStateRunning;
    case 2:
      mTimer += boatRiderDt(rider);
      if (mTimer < 1.0f) return kStateRunning;
      play(riderMotion(kMotionChafeUp), 30.0f, 0);
      mStep[0] = 3;
      return kStateRunning;
    default:
      if (!isMotionOver()) return kStateRunning;
      // Only now and then: the partner does not comment on every bump.
      if (mArg && mFrameCount % 3 == 0) rider.requestNpcMessage(9, 0, 63, 48, 5.0f, 255, 1.0f);
      rider.requestAction(0, 0, nullptr, -1, 0);
      return kStateFinished;
  }
}

void cOmBoatAirAction_pl_act_damage_chafe::end() {
  if (uPlayer* rider = getRider()) rider->mbWait = 0;
  cOmBoatAirActionPl::end();
}

void cOmBoatAirAction_pl_act_damage_cockpit::start() {
  cOmBoatAirActionPl::start();
  uPlayer* rider = getRider();
  if (!rider) return;
  rider->stopForGrab();
  rider->syncScrAdj();
  rider->setHitEnable(1, 1);
  rider->setWeaponDraw(isDriver() ? 0 : 1, 0, 1);
  mStartLife = s16(rider->mLife);
}

s32 cOmBoatAirAction_pl_act_damage_cockpit::riderMove(uPlayer& rider, uOmBoatAir&) {
  if (rider.mbWait && s16(rider.mLife) != mStartLife) rider.mbWait = 0;
  // Keeps the vehicle in step over the network during the reaction; a rider without a net player
  // has nothing to send.
  if (rider.mpNetPlayer) rider.mpNetPlayer->syncVehiclePeriodic();
  if (mStep[0] == 0) {
    // Played without riderMotion(), so both sexes share this motion.
    play(kMotionCockpitHit, 10.0f, 4);
    rider.requestVibration(30, 0);
    mStep[0] = 1;
    return kStateRunning;
  }
  if (!isMotionOver()) return kStateRunning;
  // The driver goes back to its boat wait and not to action 0, because it is still in its seat.
  rider.requestAction(kActBoatWait, 0, nullptr, -1, 0);
  return kStateFinished;
}

void cOmBoatAirAction_pl_act_damage_cockpit::end() {
  if (uPlayer* rider = getRider()) rider->mbWait = 0;
  cOmBoatAirActionPl::end();
}

// ---- Seat change.

void cOmBoatAirAction_pl_act_change::start() {
  cOmBoatAirActionPl::start();
  mbDone = 0;
  uPlayer* rider = getRider();
  uOmBoatAir* boat = getBoat();
  if (!rider || !boat) return;
  // Settled before any motion begins, as the boat exchanges the seats later, once both riders are
  // done.
  const bool driver = boat->getDriver() == rider;
  rider->stopForEvent(0, 0, 1);
  if (driver) {
    boat->removeRideCamera();
    boat->resetDriveInput();
  }
  play(riderMotion(driver ? kMotionDriverChange : kMotionPassengerChange), 0.0f, 4);
  // Needs the position from before the change, so it has to come ahead of the line that zeroes
  // mPos.
  rider->setScrAdjSleep(0, rider->mPos);
  rider->setScrAdjSleepTimed(0, 0.0f);
  rider->mPos = ZeVector3(0, 0, 0);
  rider->setAngle(ZeVector3(0, 0, 0));
  boatZeroChainExtension(*rider);
  rider->syncScrAdj();
  rider->setWeaponDraw(0, 0, 1);
  rider->mStatus2 |= 0x2;
}

s32 cOmBoatAirAction_pl_act_change::riderMove(uPlayer& rider, uOmBoatAir&) {
  if (!mbDone && isMotionOver()) {
    // Raised once per change. The action goes on running so the rider keeps its final pose until
    // the boat has swapped the seats.
    rider.mStatus |= uOmBoatAir::kRiderDoneBit;
    mbDone = 1;
  }
  return kStateRunning;
}

void cOmBoatAirAction_pl_act_change::end() {
  if (uPlayer* rider = getRider()) {
    // An interrupted change still reports itself done; without this the boat's change action would
    // go on waiting for a motion that no longer plays.
    if (!mbDone) rider->mStatus |= uOmBoatAir::kRiderDoneBit;
    rider->mbWait = 0;
  }
  cOmBoatAirActionPl::end();
}
