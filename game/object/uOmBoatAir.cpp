// The ridable boat: its tables, rules and state message.
#include "game/object/uOmBoatAir.h"

#include <algorithm>
#include <cmath>

#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOmBoatAirActions.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/stage/aStageScript.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundEngine.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sound/uSoundEngine.h"
#include "resource/rMotionList.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Runs a boat for a driver and a passenger. A prompt's callback sends a request to onRequest,
// which checks it and counts the engaged players, and onNetEvent then starts the matching actions
// on the boat and its riders; boardBoth, unboardBoth and swapSeats change the seats themselves.
// update pushes the hull out of walls and floats it, and moveLast turns the contact it recorded
// into a crash. The seats live in mPlayerMask, the ridden bit and point number in mShared[0], and
// most requests count only while the boat is in its wait action.
ZE_DTI_DEFINE(uOmBoatAir, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOm1306, uOmBoatAir, 0, uOm1306::kKindId)

namespace {
// The second value is the crash argument. Rows 5-10 carry 0-5, row 11 is the seat change, and rows
// 12-14 carry 6-8; crashArgumentOf undoes this split, so the two must change together.
const uPawn::ActionRow kBoatRows[uOmBoatAir::kActionNum] = {
    {&cOmBoatAirAction_om_act_wait::DTI, 0},   {&cOmBoatAirAction_om_act_ride_on::DTI, 0},
    {&cOmBoatAirAction_om_act_ride_off::DTI, 0}, {&cOmBoatAirAction_om_act_damage::DTI, 0},
    {&cOmBoatAirAction_om_act_die::DTI, 0},    {&cOmBoatAirAction_om_act_crash::DTI, 0},
    {&cOmBoatAirAction_om_act_crash::DTI, 1},  {&cOmBoatAirAction_om_act_crash::DTI, 2},
    {&cOmBoatAirAction_om_act_crash::DTI, 3},  {&cOmBoatAirAction_om_act_crash::DTI, 4},
    {&cOmBoatAirAction_om_act_crash::DTI, 5},  {&cOmBoatAirAction_om_act_change::DTI, 0},
    {&cOmBoatAirAction_om_act_crash::DTI, 6},  {&cOmBoatAirAction_om_act_crash::DTI, 7},
    {&cOmBoatAirAction_om_act_crash::DTI, 8},
};
}  // namespace

void uOmBoatAir::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // This comes after the load because it needs the engine resource that setResource put aside.
  createEngineSound();
  // The hull's damage shapes take the boat's own flag word in place of the
  // object base's shield word: shots strike the hull without a sight check.
  mHit.setDamageNodeAttr2(kHullDamageFlags);
}

const uPawn::ActionRow* uOmBoatAir::getActionTable() { return kBoatRows; }

const uWork::ResourceRow* uOmBoatAir::getResourceTable() {
  // Row 2 is the riders' motions: the boat's second motion list.
  static const ResourceRow kRows[kResourceNum] = {
      {"pawn\\om\\om1306\\model\\om1306", &rModel::DTI},
      {"pawn\\om\\om1306\\motion\\om1306", &rMotionList::DTI},
      {"pawn\\om\\om1306\\motion\\om1306_pl", &rMotionList::DTI},
      {"pawn\\om\\om1306\\soft\\om1306", &rObjAdj::DTI},
      {"sound\\se\\om\\se_om1306", &rSoundRequest::DTI},
      {"sound\\se\\om\\se_om1306", &rSoundEngine::DTI},
      {"pawn\\om\\om1306\\soft\\om1306", &rHit::DTI},
      {"sound\\se\\om\\se_om1306", &rSoundMotionSe::DTI},
  };
  return kRows;
}

bool uOmBoatAir::setResource(cResource* resource, s32 index) {
  // The engine table is kept apart, whatever its path, for createEngineSound to use; a null
  // resource goes on to the base.
  if (resource && resource->isKindOf(&rSoundEngine::DTI)) {
    mEngineResource.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void uOmBoatAir::createEngineSound() {
  rSoundEngine* engine = mEngineResource.getAs<rSoundEngine>();
  // Without an engine table the boat simply has no sound object, and a second call does not make
  // another. The users of mpSoundEngine test it for null.
  if (!engine || mpSoundEngine) return;
  mpSoundEngine = uSoundEngine::create();
  mpSoundEngine->setEngine(engine, this, 0);
}

void uOmBoatAir::startEngineSound() {
  if (mpSoundEngine) mpSoundEngine->playResourceCurve();
  mEngineSoundState = kEnginePlaying;
}

void uOmBoatAir::stopEngineSound() {
  if (mpSoundEngine) mpSoundEngine->stopResourceCurve();
  // Off is not the same as stopped: stepEngine restarts a stopped sound once the boat is shown
  // again, but an off one stays silent until startEngineSound.
  mEngineSoundState = kEngineOff;
}

void uOmBoatAir::stepActionHook() {
  // Ridden, the boat moves and shows with its driver: drawn exactly while
  // the driver is, nothing more while the driver is not in play.
  // A driver slot left empty keeps the boat as it is.
  if (const uPlayer* driver = isRidden() ? getDriver() : nullptr) {
    // Both the draw and the visible bit must be set on an active driver; one of them alone hides
    // the boat.
    const bool active = driver->getState() == cUnit::kStateActive;
    const u32 shown = cUnit::kFlagTrans | cUnit::kFlagVisible;
    setDrawEnable(active && (driver->mFlags & shown) == shown);
    // Returning here skips the action, the damage check and the engine for this step, so the boat
    // stands still together with its driver.
    if (!active || !(driver->mFlags & cUnit::kFlagMove)) return;
  }
  stepAction();
  const f32 dt = getObjectStep();
  checkDamage(dt);
  if (u32(mObjState) & kDeathMark) setRoutine(kRoutineEnd, 0);
  stepEngine(dt);
}

uOmBoatAir::~uOmBoatAir() { preDelete(); }

// This may run twice, since the destructor calls it too. Each part leaves its handle or pointer
// empty, so the second run finds nothing to end or delete.
void uOmBoatAir::preDelete() {
  // No wait action is requested here, as the boat's actions are cleared at the end of this method.
  if (isRidden()) unboardBoth(false);
  if (mWakeEffect >= 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mWakeEffect);
  mWakeEffect = -1;
  removeRideCamera();
  releasePrompts();
  if (mpSoundEngine) {
    mpSoundEngine->stopResourceCurve();
    delete mpSoundEngine;
    mpSoundEngine = nullptr;
  }
  clearActions();
}

bool uOmBoatAir::setupObject() {
  const bool done = uObjModel::setupObject();
  if (sItem::getStageNo() == kStageRiver) {
    sInfoMan* info = sInfoMan::get();
    // Without game info the area is -1, which is not in the table, so pointForArea gives point 7
    // and the boat starts at x 13828, z -24972, facing 160 degrees.
    setPointNo(pointForArea(info ? info->getLiveGameInfo().mProgress.mVariant : -1));
    placeAt(startPlacement(getPointNo()));
    resetPosition();
    setDrawEnable(true);
  }
  mObjAdj.setAllSkip(true);
  setMotion(0, 0, 10.0f, 0.0f, 1.0f, 0);
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  createPrompts();
  // The shared word may already say that the boat is ridden; the seats it names are then filled
  // again at once.
  if (isRidden()) boardBoth();
  return done;
}

bool uOmBoatAir::isRiverStage() {
  const s32 stage = sItem::getStageNo();
  return stage == kStageRiver || stage == kStageRiverB;
}

void uOmBoatAir::createPrompts() {
  sActionButton* buttons = sActionButton::get();
  if (!buttons) return;
  const s32 id = getCoopPromptId();
  for (s32 n = 0; n < 4; ++n) {
    // The ride-off prompt doubles as the mark that slot n has its set. A later call therefore only
    // adds prompts for players who have appeared since.
    if (!coopobject::playerOf(n) || mRideOffPrompt[n]) continue;
    for (s32 side = 0; side < 2; ++side) {
      // The +x box faces yaw -90 degrees, the -x box +90.
      const f32 sign = side == 0 ? 1.0f : -1.0f;
      // The centre lies one reach beyond the side offset and the box is two reaches wide, so on
      // the +x side it runs from the offset to the offset plus two reaches.
      const ZeVector3 centre(sign * (kPromptSideOffset + kPromptReach), -kPromptHalfHeight, 0);
      const ZeVector3 box(2.0f * kPromptReach, 2.0f * kPromptHalfHeight, 2.0f * kPromptHalfLength);
      // Every slot has its own pair of zones, marked with that slot's bit: slot 2 gives the value
      // 4 beside the common flags.
      mRideOnZone[n][side] = coopobject::makeSideZone(*this, kPromptKindZone, (1u << n) | kPromptZoneFlags, centre,
                                                      box, -sign * 0.5f * 3.14159265f, kPromptAngleDeg);
      mRideOnPrompt[n][side] = buttons->entry(this, 1, n, kRideOnCategory, kRideOnMode, id, kRideOnCaption, 0.0f,
                                              mRideOnZone[n][side], nullptr, 0, nullptr, -1, &onRideOnButton, 0, 0,
                                              0.0f, &canRideOn, 0);
    }
    mRideOffPrompt[n] = buttons->entry(this, 1, n, kRideOffCategory, kRideOffMode, kRideOffButton, kRideOffCaption,
                                       0.0f, nullptr, nullptr, 0, nullptr, -1, &onRideOffButton, 0, 0, 0.0f,
                                       &canRideOff, 0);
    mChangePrompt[n] = buttons->entry(this, 1, n, kChangeCategory, kChangeMode, id, kChangeCaption, 0.0f, nullptr,
                                      nullptr, 0, nullptr, -1, &onChangeButton, 0, 0, 0.0f, &canChangeSeat, 0);
  }
}

void uOmBoatAir::releasePrompts() {
  sActionButton* buttons = sActionButton::get();
  const auto drop = [buttons](cActionButton*& prompt) {
    if (buttons && prompt) buttons->remove(prompt);
    // The pointer is emptied even when the button manager is already gone, so createPrompts can
    // start afresh.
    prompt = nullptr;
  };
  for (s32 n = 0; n < 4; ++n) {
    for (s32 side = 0; side < 2; ++side) {
      // A prompt goes before its zone, because it was registered with a pointer to that zone.
      drop(mRideOnPrompt[n][side]);
      removeZone(mRideOnZone[n][side]);
      mRideOnZone[n][side] = nullptr;
    }
    drop(mRideOffPrompt[n]);
    drop(mChangePrompt[n]);
  }
}

namespace {
uOmBoatAir* boatOf(cUnit* owner) { return owner ? owner->castTo<uOmBoatAir>() : nullptr; }
// The player status bits the prompts read: braced at an object, and the
// first status bit.
constexpr u32 kBoatPromptBraced = 0x40, kBoatPromptBusy = 0x01;
}  // namespace

// This does not look at whether the boat is ridden; onRequest turns such a press away.
s32 uOmBoatAir::canRideOn(cUnit* owner, s32 slot, s32) {
  const uOmBoatAir* boat = boatOf(owner);
  return boat && coopobject::playerOf(slot) && !(boat->mStopFlags & kStopBusy);
}

// The index of the first list shape that contains the boat is used directly as a point number.
// Where shapes overlap, the earlier one wins, and -1 means that no landing place is here.
s32 uOmBoatAir::findRideOffArea() const {
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr;
  if (!list) return -1;
  // The list is cut at the number of points, so that each index found is one setPointNo accepts.
  const u32 count = std::min(list->getEntryNum(), u32(kPointNum));
  for (u32 n = 0; n < count; ++n)
    if (list->checkPoint(n, mPos, 0.0f)) return s32(n);
  return -1;
}

s32 uOmBoatAir::canRideOff(cUnit* owner, s32 slot, s32) {
  uOmBoatAir* boat = boatOf(owner);
  const uPlayer* player = coopobject::playerOf(slot);
  if (!boat || !player || boat->mActionNo != kActWait) return 0;
  // The driver must be settled in the boat's own waiting action and locked to it, so the prompt is
  // not offered halfway through boarding.
  if (player->mActionNo != cOmBoatAirActionPl::kActBoatWait || !(player->mState & uPlayer::kStateLocked)) return 0;
  if ((player->mStatus & kBoatPromptBraced) || (boat->mStopFlags & kStopBusy)) return 0;
  if (!boat->isRidden() || boat->getDriver() != player) return 0;
  // Outside the river stages the driver may get off anywhere, and the point number stays as it is.
  if (!isRiverStage()) return 1;
  const s32 area = boat->findRideOffArea();
  if (area < 0) return 0;
  // This check has a side effect that the button needs: onRideOffButton sends the point stored
  // here as the landing place.
  boat->setPointNo(area);
  return 1;
}

s32 uOmBoatAir::canChangeSeat(cUnit* owner, s32 slot, s32) {
  const uOmBoatAir* boat = boatOf(owner);
  const uPlayer* player = coopobject::playerOf(slot);
  // Flipping the lowest bit pairs the slots: 0 with 1, and 2 with 3.
  const uPlayer* partner = coopobject::playerOf(slot ^ 1);
  if (!boat || !player || !partner || boat->mActionNo != kActWait) return 0;
  // A computer-controlled player is offered the change only while the partner is braced.
  if (player->isComputerControlled() && !(partner->mStatus & kBoatPromptBraced)) return 0;
  if (!(player->mState & uPlayer::kStateLocked) || (player->mStatus & (kBoatPromptBraced | kBoatPromptBusy))) return 0;
  if (boat->mStopFlags & kStopBusy) return 0;
  // Whoever is not driving may ask at any speed. The driver may ask only with the boat idle and a
  // partner who is not computer-controlled.
  if (!boat->isRidden() || boat->getDriver() != player) return 1;
  return !partner->isComputerControlled() && boat->mVehicle.mState == cVehicle::kStateIdle;
}

void uOmBoatAir::onRideOnButton(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmBoatAir* boat = boatOf(owner);
  uPlayer* player = coopobject::playerOf(slot);
  if (!boat || !player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, boat, 0);
  boat->request(slot, kReqRideOn, boat->getPointNo());
}

void uOmBoatAir::onRideOffButton(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmBoatAir* boat = boatOf(owner);
  uPlayer* player = coopobject::playerOf(slot);
  if (!boat || !player) return;
  player->startEventAction(&cOmEventPL_ActPreNoMot::DTI, boat, 0);
  sNoxNetwork* network = sNoxNetwork::get();
  uPlayer* other = coopobject::playerOf(slot ^ 1);
  if (network && network->isSessionUp() && other) {
    // The other machine's rider asks its own host copy: player message 26.
    network->sendObjectUse(other, boat, kReqRideOff, boat->getPointNo());
    // The session path ends here, so the busy mark below is set only when the request was handled
    // on this machine.
    return;
  }
  boat->request(slot, kReqRideOff, boat->getPointNo());
  // The busy mark takes all three prompts away, since canRideOn, canRideOff and canChangeSeat each
  // test it.
  boat->mStopFlags |= kStopBusy;
}

void uOmBoatAir::onChangeButton(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmBoatAir* boat = boatOf(owner);
  uPlayer* player = coopobject::playerOf(slot);
  if (!boat || !player || boat->mActionNo == kActRideOff) return;
  if (boat->getDriver() == player) {
    player->startEventAction(&cOmEventPL_ActPreNoMot::DTI, boat, 0);
    // The driver's controls go to zero before the change, or the last throttle would go on driving
    // the boat during it.
    boat->resetDriveInput();
  } else {
    player->startEventAction(&cOmEventPL_ActPre::DTI, boat, 0);
  }
  boat->request(slot, kReqChange, boat->getPointNo());
}

void uOmBoatAir::onRideOnCancelButton(cUnit* owner, s32 slot, s32, s32, f32) {
  if (uOmBoatAir* boat = boatOf(owner)) boat->request(slot, kReqRideOnCancel, boat->getPointNo());
}

void uOmBoatAir::onChangeCancelButton(cUnit* owner, s32 slot, s32, s32, f32) {
  if (uOmBoatAir* boat = boatOf(owner)) boat->request(slot, kReqChangeCancel, boat->getPointNo());
}

// Play counts as running when there is no main state at all. In a session it also needs everyone
// to be ready.
bool uOmBoatAir::isPlayRunning() {
  const cNoxMainState* main = cNoxMainState::get();
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isSessionUp() && !network->isEveryoneReady(false)) return false;
  return !main || !(main->mStatusFlag & 0x80000000u);
}

// Returns the crash action it requested, or -1 when nothing was taken.
s32 uOmBoatAir::checkDamage(f32 dt) {
  if (!isPlayRunning()) return -1;
  // The timer runs down before it is tested, so a hit counts again in the very step that brings it
  // to zero. It does not run while play is halted.
  countDownMuteki(dt);
  if (mMutekiTimer > 0.0f || !isRidden() || (mStopFlags & kStopRiderInactive)) return -1;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return -1;
  // Boarding, leaving, changing seats and dying run to their end; a hit during them starts no
  // crash.
  if (mActionNo == kActRideOn || mActionNo == kActRideOff || mActionNo == kActDie || mActionNo == kActChange) return -1;
  const uCoord* attacker = cHit::getAttackerRoot(record);
  if (!attacker || attacker == this) return -1;
  // The amount passed is 0: the boat answers a hit with a crash action, and the record adds its
  // own timer.
  damage(0, record->MutekiTimer);
  // A big hit takes the row two further on, which is crash argument 8 in place of 6.
  const s32 row = (record->Attribute1 & kHitBigFlag) ? kActCrash6 + 2 : kActCrash6;
  requestAction(row, kNetFlagLocal, nullptr, -1, 0);
  return row;
}

void uOmBoatAir::stepEngine(f32 dt) {
  if (mbEngineSmoothing) mThrottleSound = smoothEngineThrottle(mThrottleSound, wantedEngineThrottle(mVehicle), dt);
  mEngineValue = engineValue(mThrottleSound);
  if (uSoundEngine* engine = mpSoundEngine) {
    engine->mCtrlParam = mEngineValue;
    const u32 shown = cUnit::kFlagTrans | cUnit::kFlagVisible;
    // The sound follows what is shown: it stops when the boat is hidden and picks up again when it
    // returns, going only between playing and stopped.
    if (getState() == cUnit::kStateActive && (mFlags & shown) == shown) {
      if (mEngineSoundState == kEngineStopped) {
        engine->playResourceCurve();
        mEngineSoundState = kEnginePlaying;
      }
    } else if (mEngineSoundState == kEnginePlaying) {
      engine->stopResourceCurve();
      mEngineSoundState = kEngineStopped;
    }
    engine->move();
  }
  // Wrapped at a full turn so that the angle does not grow without limit. fmod keeps the sign, so
  // a negative throttle turns the propeller the other way.
  mPropellerAngle = std::fmod(mPropellerAngle + dt * mThrottleSound * kPropellerRate, 6.2831853f);
}

void uOmBoatAir::moveLast() {
  // Cleared first, because testWall may set it again further down for this frame.
  mScrapeFlag = 0;
  uObjModel::moveLast();
  if (isRidden()) {
    const uPlayer* driver = getDriver();
    const uPlayer* passenger = getPassenger();
    // One inactive rider is enough to let go of the controls. The flag set here also makes
    // checkDamage ignore hits until both are active again.
    if ((driver && driver->isInactive()) || (passenger && passenger->isInactive())) {
      resetDriveInput();
      mStopFlags |= kStopRiderInactive;
    } else {
      mStopFlags &= ~kStopRiderInactive;
    }
  }
  if (!isPlayRunning() || mActionNo != kActWait || mScrAdj.mbSleep) return;
  // These are the values update saved around its push-out, so this works only after update has
  // run.
  takeWallContact(mBeforePushOut, mbWallTouched != 0);
}

// A scrape ends here and is not sent. A crash is requested before the state goes out, as the state
// message carries the action number.
s32 uOmBoatAir::takeWallContact(const ZeVector3& beforePushOut, bool touched) {
  const s32 crash = testWall(beforePushOut, touched);
  if (crash == kWallScrape) return crash;
  requestAction(crash, kNetFlagLocal, nullptr, -1, 0);
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendBoatState(this);
  return crash;
}

namespace {
constexpr f32 kBoatPi = 3.14159265358979f;
constexpr f32 kBoatDeg = kBoatPi / 180.0f;

// Points 0-7 of the placement tables: x, z and yaw in degrees.
struct tBoatPoint {
  f32 x, z, yaw;
};
// Yaw is in degrees here and placementOf adds the height: point 3 becomes (-7761, kRideHeight,
// -72116) with a yaw of about -2.635 radians.
constexpr tBoatPoint kStartPoints[8] = {
    {16812, -78687, 180}, {24299, -60048, 180}, {10927, -59305, -90}, {-7761, -72116, -151},
    {-15856, -79316, -97}, {-9750, -58543, -79}, {-28533, -35376, -90}, {13828, -24972, 160},
};
constexpr tBoatPoint kBoardPoints[8] = {
    {16561, -78329, -14}, {24299, -60048, 180}, {11199, -59128, 75}, {-7855, -71840, 16},
    {-15667, -79040, 64}, {-9338, -58426, 87}, {-28717, -35230, -74}, {13751, -25088, 167},
};
// Points 11-15 copy points 6, 5, 0, 1 and 5; 8-10 are all zero.
constexpr s32 kPointSource[uOmBoatAir::kPointNum] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, 6, 5, 0, 1, 5};

uOmBoatAir::Placement placementOf(const tBoatPoint (&table)[8], s32 point) {
  // Point 12 reads row 5, at x -9750 and z -58543 in the start table. Points 8-10 and numbers out
  // of range have no row and give the origin.
  const s32 source = point >= 0 && point < uOmBoatAir::kPointNum ? kPointSource[point] : -1;
  if (source < 0) return {ZeVector3(0, 0, 0), ZeVector3(0, 0, 0)};
  const tBoatPoint& p = table[source];
  return {ZeVector3(p.x, uOmBoatAir::kRideHeight, p.z), ZeVector3(0, p.yaw * kBoatDeg, 0)};
}
}  // namespace

// The position in this table is the point and the value is the area, which pointForArea searches
// the other way round.
const s32 uOmBoatAir::kCheckPointTable[kPointNum] = {3, 5, 2, 7, 6, 8, 4, 9, 16, 16, 16, 11, 12, 13, 14, 15};
const s32 uOmBoatAir::kExitPosTable[kPointNum] = {3, 5, 2, 7, 6, 8, 4, 0, -1, -1, -1, -1, 12, 13, 14, 15};
const uOmBoatAir::CrashRow uOmBoatAir::kCrashRows[9] = {
    {60, 4, -1}, {30, 5, -1}, {60, 8, -1}, {30, 9, -1}, {60, 6, -1},
    {30, 7, -1}, {0, 11, -1}, {10, 12, -1}, {5, 10, 90},
};

uOmBoatAir::uOmBoatAir() {
  // The boat writes its model's tuning again after constructing it; the
  // values are the model's own.
  mVehicle = cVehicle();
  mVehicle.mRideHeight = kRideHeight;
  mbKeepHeight = 1;
  setupPushOut();
}

// Three equal cylinders stand in a line along the hull, ahead, middle and behind, so a wall
// touching only one end still pushes the boat.
void uOmBoatAir::setupPushOut() {
  const f32 along[3] = {kAdjAhead, 0.0f, kAdjBehind};
  cScrAdj* cylinders[3] = {&mScrAdj, &mScrAdjMid, &mScrAdjBack};
  for (s32 n = 0; n < 3; ++n) {
    cScrAdj& c = *cylinders[n];
    c.setup(kAdjRadius, kAdjHeight, ZeVector3(0, kAdjDrop, along[n]), cScrAdj::kDefaultFilter);
    c.mSlopeAngleU = c.mSlopeAngleD = kAdjSlopeDeg;
    c.mSlopeRaiseU = c.mSlopeRaiseD = kAdjStep;
  }
}

bool uOmBoatAir::pushOut() {
  const ZeVector3 saved = mPos;
  ZeVector3 pos = mPos;
  // Objects push first, then the three cylinders in turn, each starting from the position the one
  // before it left.
  mObjAdj.applyAdjust(pos, ZeVector3(0, 0, 0), false, true);
  u32 contact = 0;
  for (cScrAdj* c : {&mScrAdj, &mScrAdjMid, &mScrAdjBack})
    contact |= c->adjust(pos, mQuat, ZeMatrix(), kAdjProbeTop, kAdjProbeBottom, kAdjSweepDrop);
  // Only the sideways push is kept. The height belongs to floatStep, which would otherwise work
  // against the walls' correction.
  pos.y = saved.y;
  // If the pushed position is refused, the boat and its model stay where they were, but the wall
  // contact is still reported.
  if (setGuardedPos(pos)) {
    mMoveDelta = mPos - saved;
    shiftModel(mMoveDelta);
  }
  return (contact & kAdjWallFlag) != 0;
}

void uOmBoatAir::moveObject() {
  // On this stage the script's flag decides whether the boat is drawn; on others the draw state is
  // left alone.
  if (sItem::getStageNo() == kStageRiver) setDrawEnable(!aStageScript::gameFlag(kHideFlag));
  moveRoutine();
}

void uOmBoatAir::placeAt(const Placement& at) {
  setGuardedPos(at.mPos);
  setAngle(at.mAngle);
}

// Only the last word differs between the boat's effects; the first three name the object they
// belong to.
sNoxEffect::EffectKey uOmBoatAir::effectKeyOf(u32 n) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindObject;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x06;
  key.mWord[sNoxEffect::EffectKey::kNo] = n;
  return key;
}

s32 uOmBoatAir::spawnBoatEffect(u32 n) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return -1;
  // The effect system answers 0 for no effect (no list on file).
  const s32 handle = effects->spawnOnUnit(effectKeyOf(n), this);
  // Zero and negative answers both become -1, so the callers can test a handle with >= 0.
  return handle > 0 ? handle : -1;
}

// Safe to repeat as a reset: the handle becomes -1, the state 0 and the hold time starts over.
void uOmBoatAir::endWake() {
  if (mWakeEffect >= 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mWakeEffect);
  mWakeEffect = -1;
  mWakeState = 0;
  mWakeTimer = kWakeHold;
}

void uOmBoatAir::spawnIdleWake() {
  // The running wake is ended first, or its handle would be overwritten and the effect could no
  // longer be ended from here.
  endWake();
  mWakeEffect = spawnBoatEffect(u32(wakeEntryOf(cVehicle::kStateIdle)));
  mWakeState = cVehicle::kStateIdle;
  mWakeTimer = kWakeHold;
}

void uOmBoatAir::updateWake(f32 dt) {
  if (mWakeTimer > 0.0f) mWakeTimer -= dt;
  // Off the surface there is no wake, whatever the state or the hold time.
  if (!mVehicle.mOnSurface) {
    endWake();
    return;
  }
  const s32 state = mVehicle.mState;
  // A new state waits until the hold time is over, which keeps the wake from flickering between
  // two states. A landing or a refresh request replaces it at once.
  if (!((mWakeTimer <= 0.0f && state != mWakeState) || mbLanded || mWakeRefresh)) return;
  const s32 entry = wakeEntryOf(state);
  // A state without an entry leaves the running wake alone, but it is still recorded below so that
  // it is not looked at again each frame.
  if (entry >= 0) {
    if (mWakeEffect >= 0)
      if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mWakeEffect);
    mWakeEffect = spawnBoatEffect(u32(entry));
  }
  mWakeState = state;
  mWakeTimer = kWakeHold;
}

void uOmBoatAir::stepPartnerLine() {
  if (sItem::getStageNo() != kStageRiver) return;
  uPlayer* driver = isRidden() ? getDriver() : nullptr;
  if (!driver || !driver->isComputerControlled()) {
    // The flag is cleared whenever no computer-controlled player drives, so the line may be spoken
    // again the next time one takes the wheel.
    aStageScript::setGameFlag(kPartnerLineFlag, false);
    return;
  }
  const cNoxMainState* main = cNoxMainState::get();
  // The flag makes the line come once per turn at the wheel, although this runs on every update.
  if (aStageScript::gameFlag(kPartnerLineFlag) || (main && (main->getStatusFlag() & kPartnerLineBlockBit))) return;
  driver->requestNpcMessage(9, 0, 64, 49, 5.0f, 255, 1.0f);
  aStageScript::setGameFlag(kPartnerLineFlag, true);
}

void uOmBoatAir::update() {
  // Saved before the push-out, because testWall compares the two positions to learn where the wall
  // was.
  mBeforePushOut = mPos;
  mbWallTouched = 0;
  // The first update only clears its flag and pushes nothing, so it cannot report a wall contact.
  if (mbFirstUpdate)
    mbFirstUpdate = 0;
  else
    mbWallTouched = pushOut() ? 1 : 0;
  uObjModel::update();
  followHullCollision(sNoxArea::get() ? sNoxArea::get()->getStageArea() : nullptr);
  // Without an earlier frame the boat's own position is used, so the vertical step sees no
  // movement that did not happen.
  const ZeVector3 previous = mbHasPrevFrame ? mPrevFramePos : mPos;
  mbLanded = floatStep(getObjectStep(), previous) ? 1 : 0;
  if (mbLanded) {
    spawnBoatEffect(kEffectSplash);
    ++mSplashCount;
  }
  // Stored after floating, so the next frame measures from the final height of this one.
  mPrevFramePos = mPos;
  mbHasPrevFrame = 1;
  stepPartnerLine();
  // A refresh request holds only until the end of the update that follows it.
  mWakeRefresh = 0;
}

void uOmBoatAir::followHullCollision(aStageBase* stage) {
  if (stage) stage->setCollisionPartState(kDeckCollisionSlot, kDeckCollisionKey, &getJointMatrix(0), false);
}

uOmBoatAir::Placement uOmBoatAir::startPlacement(s32 point) { return placementOf(kStartPoints, point); }
uOmBoatAir::Placement uOmBoatAir::boardPlacement(s32 point) { return placementOf(kBoardPoints, point); }

// Area 7 is found at position 3 and gives point 3. Area 16 stands at 8, 9 and 10, and the first of
// them is taken; an unknown area gives point 7.
s32 uOmBoatAir::pointForArea(s32 area) {
  for (s32 i = 0; i < kPointNum; ++i)
    if (kCheckPointTable[i] == area) return i;
  return 7;
}

// Action 6 gives argument 1 and action 14 gives 8. Action 11 lies between the two runs as the seat
// change and, like the other actions, gives -1.
s32 uOmBoatAir::crashArgumentOf(s32 action) {
  if (action >= kActCrash0 && action < kActChange) return action - kActCrash0;
  if (action >= kActCrash6 && action < kActionNum) return action - kActCrash6 + 6;
  return -1;
}

// The angle is in degrees from the heading. At exactly 30 the head-on test comes first and gives
// argument 1; 45 gives 3 and -45 gives 5. A boat that is not fast only scrapes.
s32 uOmBoatAir::wallOutcome(f32 h, bool fast) {
  // Head-on and from behind: crash argument 1; the front quarters 3 and 5;
  // a contact from the side (60 to 135 degrees) only ever scrapes.
  s32 crash = kWallScrape;
  if ((h >= -30.0f && h <= 30.0f) || std::fabs(h) >= 135.0f)
    crash = kActCrash0 + 1;
  else if (h >= 30.0f && h <= 60.0f)
    crash = kActCrash0 + 3;
  else if (h >= -60.0f && h <= -30.0f)
    crash = kActCrash0 + 5;
  return fast ? crash : kWallScrape;
}

// Squares are compared to spare the root: with a top speed of 1000 the boat is fast above 700,
// tested as 490000, and exactly 700 is not enough.
bool uOmBoatAir::isFast() const {
  const f32 limit = 0.7f * mVehicle.mMaxSpeed;
  return mVehicle.mVelocity.lengthSq() > limit * limit;
}

// In a forward state, throttle 0.3 and reverse 0.8 make -0.5, which becomes 0. With no throttle
// held the value stays at -0.8, and idle gives 0 whatever the inputs are.
f32 uOmBoatAir::wantedEngineThrottle(const cVehicle& vehicle) {
  f32 wanted = vehicle.mThrottle - vehicle.mReverse;
  if (vehicle.mState == cVehicle::kStateIdle) wanted = 0.0f;
  // Braking from forward speed does not spin the engine backwards.
  const bool forward = vehicle.mState >= cVehicle::kStateSlow && vehicle.mState <= cVehicle::kStateFast;
  if (forward && wanted < 0.0f && vehicle.mThrottle > 0.0f) wanted = 0.0f;
  return wanted;
}

// A step of 0.1 s closes a fifth of the gap, so 0 toward 1 gives 0.2. From half a second upward
// the wanted value is reached at once, and a step of zero or less goes halfway.
f32 uOmBoatAir::smoothEngineThrottle(f32 current, f32 wanted, f32 dt) {
  const f32 g = dt <= 0.0f ? 0.5f : std::min(2.0f * dt, 1.0f);
  return (1.0f - g) * current + g * wanted;
}

// The effect numbers do not follow the order of the states, so they are listed one by one. The -1
// for other states tells updateWake to start nothing.
s32 uOmBoatAir::wakeEntryOf(s32 state) {
  switch (state) {
    case cVehicle::kStateIdle: return 0;
    case cVehicle::kStateSlow: return 2;
    case cVehicle::kStateCruise: return 1;
    case cVehicle::kStateFast: return 8;
    case cVehicle::kStateReverse: return 3;
    default: return -1;
  }
}

// Only the forward states can ram. The 0 for idle and reverse makes updateRamAttack switch the
// node off.
s32 uOmBoatAir::ramParamOf(s32 state) {
  return state >= cVehicle::kStateSlow && state <= cVehicle::kStateFast ? 149 + state : 0;
}

// Steering of -0.5 gives the weights 1, 0.25 and 0 and a rudder yaw of -22.5 degrees in radians.
// At most one of the two side weights is above zero, and it reaches 0.5 at full steering.
uOmBoatAir::SteerPose uOmBoatAir::steerPoseOf(f32 s) {
  return {{1.0f, std::max(-s, 0.0f) / 2.0f, std::max(s, 0.0f) / 2.0f}, s * 45.0f * kBoatDeg};
}

f32 uOmBoatAir::hullPitchOf(s32 state) {
  switch (state) {
    case cVehicle::kStateSlow: return -3.0f;
    case cVehicle::kStateCruise: return -2.8f;
    case cVehicle::kStateFast: return -2.5f;
    default: return 0.0f;
  }
}

// The lean has the opposite sign to the turn and a fixed size, 2 degrees when slow and 10 in the
// other moving states. Without a turn the hull is level.
f32 uOmBoatAir::hullRollOf(s32 state, f32 yawRate) {
  if (state == cVehicle::kStateIdle) return 0.0f;
  const f32 lean = state == cVehicle::kStateSlow ? 2.0f : 10.0f;
  return yawRate > 0.0f ? -lean : yawRate < 0.0f ? lean : 0.0f;
}

// With a full distance of 100 and a motion speed of 3, a distance of 50 gives 0.5 and so a speed
// of 2. A distance setting of zero would divide zero by zero; the finite tests turn that into 1.
uOmBoatAir::CruiseBlend uOmBoatAir::cruiseBlendOf(f32 d) const {
  f32 m = std::min(d, mCruiseBlendDist) / mCruiseBlendDist;
  if (!std::isfinite(m)) m = 1.0f;
  const f32 l = std::min(d, mCruiseFullDist) / mCruiseFullDist;
  f32 speed = mCruiseMotionSpeed * l + (1.0f - l);
  if (!std::isfinite(speed)) speed = 1.0f;
  return {m, speed};
}

// The angles move toward the state's target by a share of what is left: at a step of 0.1 s the
// pitch closes 40 percent of its gap, and it cannot pass the target.
void uOmBoatAir::stepHullAttitude(f32 dt, f32* pitchDeg, f32* rollDeg) const {
  const f32 pitch = hullPitchOf(mVehicle.mState), roll = hullRollOf(mVehicle.mState, mVehicle.mYawRate);
  *pitchDeg += (pitch - *pitchDeg) * std::min(4.0f * dt, 1.0f);
  *rollDeg += (roll - *rollDeg) * 2.0f * dt;
}

void uOmBoatAir::updateRamAttack() {
  const s32 param = ramParamOf(mVehicle.mState);
  // Last frame's strike, still in the node before this frame's hits begin.
  const cHitTree::Node* node = mHit.getNode(kRamNode);
  const cAtkParam* strike = node && node->isAttack() ? node->getAtkParam() : nullptr;
  cUnit* struck = strike && strike->mHitNum > 0 ? strike->mHitUnit[0].mpUnit.get() : nullptr;
  // This comes after the old strike was read, because switching the node begins a new round of
  // hits.
  mHit.enableAttackNode(kRamNode, param != 0, kRamValue, param != 0 ? param : -1);
  if (!struck) return;
  // The ram sound plays for whatever was struck, except a player who is still alive.
  const bool player = struck->castTo<uPlayer>() && struck->isAlive();
  if (!player) playSeEx(kRamSe, this, -1);
}

void uOmBoatAir::stepRudders(f32 steer, f32 dt) {
  // The rudders turn toward the steering at their own pace: a step of 0.1 s covers a fifth of the
  // way, and half a second or more covers it all.
  const f32 target = steerPoseOf(steer).mRudderYaw;
  mRudderYaw += (target - mRudderYaw) * std::min(2.0f * dt, 1.0f);
}

namespace {
// A joint's local rotation with some of its angles (Rx Ry Rz) replaced; the
// rotation is kept with a non-negative w.
void setJointAngles(uModel::Joint* joint, const f32* x, const f32* y, const f32* z) {
  if (!joint) return;
  ZeMatrix local;
  joint->getLocalMat(&local);
  // The angles whose pointers are null come back unchanged from the matrix, and the joint's
  // position is copied over, so only the named angles change.
  ZeVector3 angles = ZeMatrix::toEulerYMiddleRev(local);
  if (x) angles.x = *x;
  if (y) angles.y = *y;
  if (z) angles.z = *z;
  ZeMatrix rotated;
  ZeMatrix::makeEulerRotation(rotated, angles, ZeVector3(local.m[3].x, local.m[3].y, local.m[3].z));
  joint->setLocalMat(rotated);
  ZeQuaternion& q = joint->mQuat;
  // A quaternion and its negative are the same rotation, so turning all four signs does not move
  // the joint.
  if (q.w < 0.0f) q = ZeQuaternion{-q.x, -q.y, -q.z, -q.w};
}
}  // namespace

void uOmBoatAir::updateMotion() {
  uObjModel::updateMotion();
  // The poses go on after the base has set the joints from the motion, or the motion would
  // overwrite them.
  applyJointPoses();
}

void uOmBoatAir::applyJointPoses() {
  const f32 pitch = mHullPitch * kBoatDeg, roll = mHullRoll * kBoatDeg;
  // The hull keeps the turn its motion gives it; only pitch and roll are replaced.
  setJointAngles(getJoint(kHullJoint), &pitch, nullptr, &roll);
  for (s32 no : kRudderJoints) setJointAngles(getJoint(no), nullptr, &mRudderYaw, nullptr);
  setJointAngles(getJoint(kPropellerJoint), nullptr, nullptr, &mPropellerAngle);
}

void uOmBoatAir::driveStep(f32 dt, f32 drag) {
  ZeVector3 pos, angle;
  mVehicle.stepDrive(dt, &pos, &angle, mPos, getAngle(), drag);
  setGuardedPos(pos);
  setAngle(angle);
}

// True only in the step where the boat comes onto the water after being off it, so one landing
// makes one splash.
bool uOmBoatAir::floatStep(f32 dt, const ZeVector3& previous) {
  ZeVector3 pos;
  mVehicle.stepVertical(dt, &pos, mPos, previous);
  setGuardedPos(pos);
  return !mVehicle.mPrevOnWater && mVehicle.mOnWater;
}

s32 uOmBoatAir::testWall(const ZeVector3& beforePushOut, bool touched) {
  if (!touched) return kWallScrape;
  // The direction the push-out came from, relative to the heading.
  const f32 h = cSub::yawDiffTo(mPos, beforePushOut, getAngleY()) / kBoatDeg;
  const s32 crash = wallOutcome(h, isFast());
  if (crash == kWallScrape) mScrapeFlag = 1;
  return crash;
}

s32 uOmBoatAir::getEngagedCount() const {
  s32 count = 0;
  for (s32 n = 0; n < 4; ++n) count += testPlayerBit(n);
  return count;
}

// With two players needed, slot 0 presses first: one is engaged, so the request becomes the ready
// kind and slot 0 waits. When slot 1 presses, the count is 2 and the ride-on goes through.
void uOmBoatAir::onRequest(s32 a, s32 type, s32 arg) {
  if (!coopobject::playerOf(a)) return;
  const s32 needed = getCoopKind();
  // An engaged bit without its ready mark is left from a press that came to nothing; counted, it
  // could start the boat with a player who is not waiting.
  const auto dropUnready = [this] {
    for (s32 n = 0; n < 4; ++n)
      if (!mReady[n]) clearPlayerBit(n);
  };
  switch (type) {
    case kReqRideOn:
      // A ridden or busy boat boards nobody: a late or repeated press from a
      // peer would reassign the seats under the riders.
      if (isRidden() || mActionNo != kActWait) return;
      dropUnready();
      setPlayerBit(a);
      if (getEngagedCount() < needed) type = kReqRideOnReady;
      break;
    case kReqRideOnCancel:
    case kReqChangeCancel:
      // Both already engaged: the boarding goes on.
      if (getEngagedCount() >= needed) return;
      clearPlayerBit(a);
      mReady[a] = 0;
      break;
    case kReqRideOff:
      if (mActionNo != kActWait) return;
      break;
    case kReqChange:
      dropUnready();
      // The change needs a boat at rest in its wait action, just as boarding and leaving do.
      if (mActionNo != kActWait) return;
      setPlayerBit(a);
      if (getEngagedCount() < needed) type = kReqChangeReady;
      break;
    default:
      break;
  }
  // Here at once, then to every member whatever the session state; in a
  // session the broadcast also comes back here, and changes nothing then
  // but a second cancel.
  onNetEvent(a, type, arg);
  sendNetRequest(a, type, arg);
}

namespace {
// A rider takes one of the boat's event actions: the object-event byte on,
// the done bit of an earlier ride cleared at once (the boat may step before
// the rider starts its action).
void boatStartRider(uOmBoatAir& boat, uPlayer* rider, ZeDTI* record, s32 arg = 0) {
  if (!rider) return;
  rider->mStatus &= ~uOmBoatAir::kRiderDoneBit;
  // The wait byte is set only when the action was really started, so a refused rider is not left
  // waiting.
  if (rider->startEventAction(record, &boat, arg)) rider->mbWait = 1;
}
}  // namespace

void uOmBoatAir::onNetEvent(s32 a, s32 type, s32 arg) {
  uPlayer* player = coopobject::playerOf(a);
  // This test also takes care of the broadcast coming back: once the first pass has moved the boat
  // out of its wait action, the repeat is dropped.
  if (mActionNo != kActWait || !player) return;
  // The partner is the other seat's player (in a session of two, the one
  // the partner link names).
  uPlayer* partner = coopobject::playerOf(a ^ 1);
  switch (type) {
    case kReqRideOn: {
      // Alone the presser drives; with a partner the one who waited does.
      const bool pair = getCoopKind() >= 2;
      const s32 driver = pair ? (a ^ 1) : a, passenger = pair ? a : (a ^ 1);
      // The low four bits hold the engaged slots and stay. If slot 1 presses while slot 0 waits,
      // the driver is 0 and the passenger 1, so a mask of 0x03 becomes 0x43.
      mPlayerMask = u8((mPlayerMask & 0x0f) | (driver & 3) << 4 | (passenger & 3) << 6);
      requestAction(kActRideOn, kNetFlagLocal, player, -1, 0);
      boatStartRider(*this, player, &cOmBoatAirAction_pl_act_ride_on::DTI);
      boatStartRider(*this, partner, &cOmBoatAirAction_pl_act_ride_on::DTI);
      break;
    }
    case kReqRideOnReady:
    case kReqChangeReady:
      // A repeated ready request must not start the player's waiting action over again.
      if (mReady[a]) break;
      mReady[a] = 1;
      boatStartRider(*this, player,
                     type == kReqRideOnReady ? static_cast<ZeDTI*>(&cOmBoatAirAction_pl_act_ride_on_ready::DTI)
                                             : static_cast<ZeDTI*>(&cOmBoatAirAction_pl_act_change_ready::DTI));
      break;
    case kReqRideOnCancel:
    case kReqChangeCancel:
      mReady[a] = 0;
      boatStartRider(*this, player,
                     type == kReqRideOnCancel ? static_cast<ZeDTI*>(&cOmBoatAirAction_pl_act_ride_on_cancel::DTI)
                                              : static_cast<ZeDTI*>(&cOmBoatAirAction_pl_act_change_cancel::DTI));
      break;
    case kReqRideOff:
      // A point above 15 from a peer is dropped with the request.
      if (!setPointNo(arg)) return;
      requestAction(kActRideOff, kNetFlagLocal, player, -1, 0);
      boatStartRider(*this, player, &cOmBoatAirAction_pl_act_ride_off::DTI);
      boatStartRider(*this, partner, &cOmBoatAirAction_pl_act_ride_off::DTI);
      break;
    case kReqChange:
      requestAction(kActChange, kNetFlagLocal, player, -1, 0);
      boatStartRider(*this, player, &cOmBoatAirAction_pl_act_change::DTI);
      boatStartRider(*this, partner, &cOmBoatAirAction_pl_act_change::DTI);
      break;
    default:
      break;
  }
}

uPlayer* uOmBoatAir::getDriver() const { return coopobject::playerOf(getDriverNo()); }
uPlayer* uOmBoatAir::getPassenger() const { return coopobject::playerOf(getPassengerNo()); }

bool uOmBoatAir::isRiderDone(const uPlayer* rider) {
  // A missing rider counts as done, and so does one who has left the event action for another;
  // otherwise the boat would wait for a done bit that does not come.
  return !rider || (rider->mStatus & kRiderDoneBit) != 0 || rider->mActionNo != uPawn::kEventAction;
}

void uOmBoatAir::attachRider(uPlayer* rider, s32 seat) {
  if (!rider) return;
  // The parent is set first, as the position and angles that follow are measured from the boat.
  rider->setParent(this, 0);
  rider->mPos = seat == 0 ? ZeVector3(0, 0, 0) : ZeVector3(0, kPassengerSeatY, kPassengerSeatZ);
  rider->setAngle(ZeVector3(0, 0, 0));
  rider->syncScrAdj();
  rider->setObjectLock(true);
  // Both seat bits are cleared before one is set, so a rider who changes seats does not end up
  // holding two.
  rider->mState = (rider->mState & ~(kSeatDriverBit | kSeatPassengerBit)) | (seat == 0 ? kSeatDriverBit : kSeatPassengerBit);
  rider->mpRideObj = this;
}

void uOmBoatAir::detachRider(uPlayer* rider, s32 seat) {
  if (!rider) return;
  // Ashore where the seat is now in the world: the matrices are brought up
  // to date first, as the drop reads the world matrix.
  if (rider->getParent() == this) {
    // The boat's matrices come before the rider's, since the rider's world matrix is built on its
    // parent's.
    updateLocalMatrix();
    updateWorldMatrix();
    rider->updateLocalMatrix();
    rider->updateWorldMatrix();
    rider->resetWorldTransform();
    rider->setParent(nullptr, 0);
  }
  // The ground is looked for only after the rider is back in world coordinates.
  rider->snapToGround(false);
  rider->syncScrAdj();
  rider->setObjectLock(false);
  rider->mState &= ~(seat == 0 ? kSeatDriverBit : kSeatPassengerBit);
  rider->mCtlAccel = rider->mCtlBreak = rider->mCtlSteer = 0.0f;
  rider->mpRideObj = nullptr;
}

void uOmBoatAir::setupRideCamera(uPlayer* driver) {
  removeRideCamera();
  uCameraCtrl* camera = driver ? driver->getCameraCtrl() : nullptr;
  if (!camera) return;
  uCameraVehicle& vehicle = camera->mVeh;
  vehicle.callReset();
  // An older vehicle callback is removed first, or two of them would steer the same camera.
  if (camera->mVehicleEntry != 0) camera->removeCallback(camera->mVehicleEntry);
  camera->mVehicleEntry = camera->addCallback(&uCameraVehicle::callback, &vehicle, uCameraCtrl::kVehiclePriority);
  mpRideCamera = camera;
  vehicle.mpVehicle = this;
  vehicle.mJoint = 0;
  camera->setVehicleTargetOffsets(cameraTargetOffset());
  camera->setVehicleEyeOffsets(cameraEyeOffset());
  vehicle.mRoll = 0.0f;
  vehicle.mFovA = vehicle.mFovB = kCameraFov;
  vehicle.mTransSmooth = kCameraTransSmooth;
  vehicle.mOffsetSmooth = kCameraOffsetSmooth;
  vehicle.mpRider = driver;
}

void uOmBoatAir::removeRideCamera() {
  uCameraCtrl* camera = mpRideCamera.get();
  // The handle is emptied before the ownership test, so the boat forgets the camera even when
  // another vehicle now has it.
  mpRideCamera = nullptr;
  // A camera another vehicle has taken since is that one's to give back.
  if (!camera || camera->mVeh.mpVehicle.get() != this) return;
  if (camera->mVehicleEntry != 0) camera->removeCallback(camera->mVehicleEntry);
  camera->mVehicleEntry = 0;
}

// Serves for boarding, for seating riders again in setupObject and for swapSeats. It can run on
// riders who are already seated, as attachRider sets the seat afresh.
void uOmBoatAir::boardBoth() {
  mShared[0] |= kRiddenBit;
  uPlayer* driver = getDriver();
  uPlayer* passenger = getPassenger();
  attachRider(driver, 0);
  // The two seats may name the same player, who then keeps the driver's seat and is not attached
  // twice.
  if (passenger != driver) attachRider(passenger, 1);
  requestAction(kActWait, kNetFlagLocal, driver, -1, 0);
  if (driver) driver->requestAction(cOmBoatAirActionPl::kActBoatWait, 0, nullptr, -1, 0);
  if (passenger && passenger != driver) passenger->requestAction(0, 0, nullptr, -1, 0);
  setupRideCamera(driver);
}

void uOmBoatAir::unboardBoth(bool requestWait) {
  // The ridden bit goes first, while the seat numbers stay in mPlayerMask, so getDriver and
  // getPassenger still find the riders to set down.
  mShared[0] &= ~kRiddenBit;
  removeRideCamera();
  uPlayer* driver = getDriver();
  uPlayer* passenger = getPassenger();
  detachRider(driver, 0);
  if (passenger != driver) detachRider(passenger, 1);
  if (requestWait) requestAction(kActWait, kNetFlagLocal, driver, -1, 0);
  if (driver) driver->requestAction(0, 0, nullptr, -1, 0);
  if (passenger && passenger != driver) passenger->requestAction(0, 0, nullptr, -1, 0);
}

void uOmBoatAir::swapSeats() {
  const s32 driver = getDriverNo(), passenger = getPassengerNo();
  // The two seat fields trade places and the engaged bits stay: 0x43, with driver 0 and passenger
  // 1, becomes 0x13.
  mPlayerMask = u8((mPlayerMask & 0x0f) | (passenger & 3) << 4 | (driver & 3) << 6);
  boardBoth();
  // The new passenger keeps no drive input of its time at the wheel.
  if (uPlayer* rider = getPassenger(); rider && rider != getDriver())
    rider->mCtlAccel = rider->mCtlBreak = rider->mCtlSteer = 0.0f;
}

void uOmBoatAir::resetDriveInput() {
  mVehicle.mThrottle = mVehicle.mReverse = mVehicle.mSteer = mVehicle.mSteerView = 0.0f;
  uPlayer* driver = getDriver();
  if (!driver) return;
  driver->mCtlAccel = driver->mCtlBreak = driver->mCtlSteer = 0.0f;
  // The zeros are also passed to the driver's network player, so the cleared controls do not stay
  // on this machine only.
  if (driver->mpNetPlayer) driver->mpNetPlayer->syncVehiclePeriodic();
}

void uOmBoatAir::releaseRiders() {
  for (s32 n = 0; n < 2; ++n) {
    clearPlayerBit(n);
    mReady[n] = 0;
  }
}

// Points run from 0 to 15 and fill four bits of the shared word; the mask clears the old number
// and leaves the other bits, such as the ridden one, alone. A number out of range changes nothing.
bool uOmBoatAir::setPointNo(s32 point) {
  if (point < 0 || point >= kPointNum) return false;
  mShared[0] = (mShared[0] & ~(0xfu << kPointShift)) | u32(point) << kPointShift;
  return true;
}

// Driving, floating, the push-out, placing and peers' states all set the position through here.
// One out of the record's range is refused and the last good position stays.
bool uOmBoatAir::setGuardedPos(const ZeVector3& pos) {
  if (!cNetRecordObjModel::isInRange({pos.x, pos.y, pos.z})) return false;
  mPos = pos;
  return true;
}

cNetRecordObjModel::Message uOmBoatAir::makeStateMessage(u8 member) const {
  cNetRecordObjModel::Message m;
  m.mChannel = cNetRecord::kChannelObject;
  m.mType = cNetRecordObjModel::kTypeBoat;
  m.mMember = member;
  // Only the bits of the work id that the record can carry are sent.
  m.mWorkId = u16(mWorkId & cNetRecord::kNetWorkIdMask);
  m.mAction = mActionNo;
  m.mPos = mPos;
  m.mAngle = getAngle();
  m.mMask = mPlayerMask;
  m.mLife = mLife;
  m.mSpeed = mVehicle.mSpeed;
  return m;
}

void uOmBoatAir::takeState(const cNetRecordObjModel::Message& m) {
  setGuardedPos(m.mPos);
  setAngle(m.mAngle);
  // The seats and life are taken before the action is requested, so that the action starts with
  // the sender's riders in place.
  mPlayerMask = m.mMask;
  setLife(m.mLife);
  mVehicle.mSpeed = m.mSpeed;
  requestAction(m.mAction, uPawn::kNetFlagLocal, nullptr, -1, 0);
  mNetPlayerBits = 0;
}
