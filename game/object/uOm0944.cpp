// The lever lift: rows, floors, the host's answer to a pull, and its waits,
// the pull and the two rides.
#include "game/object/uOm0944.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/stage/aStageBase.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

using Lever = uOm0944;

// Runs a lever-operated lift as a chain of actions: a wait at one end, the pull, a ride, then the
// wait at the other end. A pull enters through onRequest, and onNetEvent turns an accepted one
// into a direction and the pull action, which copies that direction and asks for the matching
// ride. The waits, the pull and the rides each choose the active stage collision keys through
// setFloor, while placeMovingFloor ties the moving part to the platform joint. The player bits and
// the shared reservation are given back when the ride ends.
ZE_DTI_DEFINE(uOm0944, uOmSwitch, 0, Lever::kKindId)
ZE_DTI_DEFINE(uOm0944::cActWaitToUp, uOmSwitch::cActWaitToOn, 0, 0)
ZE_DTI_DEFINE(uOm0944::cActWaitToDown, uOmSwitch::cActWaitToOn, 0, 0)
ZE_DTI_DEFINE(uOm0944::cActSwitchOn, uOmSwitch::cActSwitchOn, 0, 0)
ZE_DTI_DEFINE(uOm0944::cActLiftUp, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0944::cActLiftDown, uOm0944::cActLiftUp, 0, 0)

namespace om0944 {

constexpr uWork::ResourceRow kRows[6] = {
    {"pawn\\om\\om0944\\model\\om0944", &rModel::DTI},
    {"pawn\\om\\om0944\\motion\\om0944", &rMotionList::DTI},
    {"pawn\\om\\om0944\\motion\\om0944_pm", &rMotionList::DTI},
    {"pawn\\om\\om0944\\motion\\om0944_pf", &rMotionList::DTI},
    {"sound\\se\\om\\se_om0944", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om0944", &rSoundMotionSe::DTI},
};

// Rows stand in the order of the Act enum, because requestAction is given those numbers:
// kActLiftUp is 4, so the fifth row must be cActLiftUp.
const uPawn::ActionRow kActions[Lever::kActNum] = {
    {&Lever::cActWaitToUp::DTI, 0}, {&Lever::cActWaitToDown::DTI, 0}, {&uOmSwitch::cActDisable::DTI, 0},
    {&Lever::cActSwitchOn::DTI, 0}, {&Lever::cActLiftUp::DTI, 0},     {&Lever::cActLiftDown::DTI, 0},
};

// Keys 1-4 by floor state: the moving floor, the bottom, the top, the moving part.
constexpr bool kFloorKeys[3][4] = {{false, true, false, false}, {false, false, true, false}, {true, false, false, true}};

Lever* leverOf(const uOmSwitch::cActBase& action) {
  uOmSwitch* sw = action.getSwitch();
  return sw ? sw->castTo<Lever>() : nullptr;
}

bool sessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

// Motion n of the lift's list held at its last frame on layer 0.
void holdAtEnd(Lever& lever, u32 n) { lever.playMotion(n, 4, 1.0e6f); }

}  // namespace om0944


Lever::uOm0944() = default;
// Inside a destructor the call goes to this class's own preDelete, which may therefore run a
// second time here and has to bear that.
Lever::~uOm0944() { preDelete(); }

const uWork::ResourceRow* Lever::getResourceTable() { return om0944::kRows; }
const uPawn::ActionRow* Lever::getActionTable() { return om0944::kActions; }

void Lever::registerProperties(ZePropertyList* list) {
  uOmSwitch::registerProperties(list);
  list->addMember(this, "mMode", ZeProperty::kU8, &mMode);
}

void Lever::init() {
  uObjModel::init();
  // The lift stands where it was placed: left to the stage's push-out, it
  // stood on its own moving floor (key 1, placed at its platform) and
  // climbed with it.
  setStageAdjust(false);
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  if (sAreaHit* zones = sAreaHit::get()) {
    sAreaHit::Desc desc;
    desc.mType = kZoneKind;
    desc.mFlags = kZoneFlags;
    desc.mBoxSize = ZeVector3(260, 250, 300);
    mLiftZone.set(zones->createFromDesc(desc, this));
  }
  // The lift starts at the top: kActWaitToDown holds the end of the upward motion and turns on the
  // top floor.
  requestAction(kActWaitToDown, kNetFlagLocal, nullptr, -1, 0);
  std::fill(std::begin(mHold), std::end(mHold), u8(0));
  std::fill(std::begin(mHoldOld), std::end(mHoldOld), u8(0));
  if (getFirstPlayerBit() < 0) spawnEffect(kEffectRest, true);
}

void Lever::preDelete() {
  uOmSwitch::preDelete();
  mLiftZone.remove();
}

void Lever::moveObject() {
  uOmSwitch::moveObject();
  if (mbAttrDone) return;
  if (aStageBase* stage = cFSMOrder::getStageArea()) stage->addCollisionAttrParam(mKey[0], this, kPlatformJoint);
  mbAttrDone = 1;
}

void Lever::setFloor(Floor floor) {
  aStageBase* stage = cFSMOrder::getStageArea();
  if (!stage) return;
  // Every key is written on each call, so no part of the former floor stays on. kFloorTop, for
  // example, reads the row {false, false, true, false}: key 3 goes on and keys 1, 2 and 4 go off.
  for (s32 k = 0; k < 4; ++k) stage->setCollisionPartEnable(0, u32(mKey[k]), om0944::kFloorKeys[floor][k]);
}

// Reads the platform joint as it is posed at the moment of the call, so the floor follows the
// motion only while an action keeps calling this.
void Lever::placeMovingFloor(s32 slot, bool reset) {
  aStageBase* stage = cFSMOrder::getStageArea();
  if (!stage) return;
  const ZeMatrix platform = getJointMatrix(kPlatformJoint);
  stage->setCollisionPartState(slot, u32(mKey[0]), &platform, reset);
}

s32 Lever::spawnEffect(u32 n, bool onJoint) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return -1;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = u32(kEffectList);
  key.mWord[sNoxEffect::EffectKey::kNo] = n;
  return onJoint ? effects->spawnOnUnit(key, this, kPlatformJoint) : effects->spawnById(key, ZeVector3(0, 0, 0));
}

// ---- The host's answer to a pull

void Lever::onRequest(s32 n, s32 type, s32) {
  uPlayer* player = playerOf(n);
  if (!player) {
    ++mDroppedRequests;
    return;
  }
  // There are three outcomes: a reservation gained here is answered as accepted at once; without
  // one the request is sent on if a session is up; with no session the player goes straight back
  // to action 0.
  if (tryReserveShared(n))
    onNetEvent(n, type, 1);
  else if (om0944::sessionUp())
    sendNetRequest(n, type, 0);
  else
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void Lever::onNetEvent(s32 n, s32 type, s32 accepted) {
  uPlayer* player = playerOf(n);
  if (!player) {
    ++mDroppedRequests;
    return;
  }
  if (!accepted) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (type != kWhatOn) return;
  setHold(n, 1);
  setPlayerBit(n);
  // Set before the pull action is requested, since that action's start copies it. At the bottom
  // (state 1) it becomes 1, for up; in any other state 0, for down.
  mDirection = mState == kStateBottom ? 1 : 0;
  requestAction(kActLeverOn, 0, player, -1, 0);
}

// ---- Waiting at the bottom and at the top

void Lever::cActWaitToUp::start() {
  uOmSwitch::cActWaitToOn::start();
  Lever* lever = om0944::leverOf(*this);
  if (!lever) return;
  // Layer 0 keeps the pose in which a downward ride ends, and layer 1 lays the lever's rest motion
  // over it at full weight.
  om0944::holdAtEnd(*lever, kMotionDown);
  lever->setMotion(1, kMotionLeverRest, 0.0f, 0.0f, 1.0f, 4);
  lever->mMotion[1].mBlend = 1.0f;
  lever->setSwitchState(kStateBottom);
  lever->setFloor(kFloorBottom);
}

void Lever::cActWaitToUp::end() {
  uOmSwitch::cActWaitToOn::end();
  // The overlay's weight goes back to 0 so that the rest motion does not cover the pull that
  // follows.
  if (Lever* lever = om0944::leverOf(*this)) lever->mMotion[1].mBlend = 0.0f;
}

void Lever::cActWaitToDown::start() {
  uOmSwitch::cActWaitToOn::start();
  Lever* lever = om0944::leverOf(*this);
  if (!lever) return;
  om0944::holdAtEnd(*lever, kMotionUp);
  lever->setMotion(1, kMotionLeverRest, 0.0f, 0.0f, 1.0f, 4);
  lever->mMotion[1].mBlend = 1.0f;
  lever->setSwitchState(kStateTop);
  lever->setFloor(kFloorTop);
}

void Lever::cActWaitToDown::move() {
  Lever* lever = om0944::leverOf(*this);
  if (!lever) return;
  // The moving floor is put at the platform once it is posed, then left.
  if (mStep[0] == 1 || mStep[0] == 2) lever->placeMovingFloor(1, mStep[0] == 1);
  // Counted from 0, the first frame places nothing, the second places the floor with a reset, the
  // third places it without one, and at 3 both the count and the placing stop.
  if (mStep[0] < 3) ++mStep[0];
}

void Lever::cActWaitToDown::end() {
  uOmSwitch::cActWaitToOn::end();
  if (Lever* lever = om0944::leverOf(*this)) lever->mMotion[1].mBlend = 0.0f;
}

// ---- The pull

void Lever::cActSwitchOn::start() {
  uOmSwitch::cActSwitchOn::start();
  Lever* lever = om0944::leverOf(*this);
  if (!lever) return;
  mTarget = lever->mDirection;
  lever->setFloor(kFloorTravel);
}

void Lever::cActSwitchOn::move() {
  Lever* lever = om0944::leverOf(*this);
  if (!lever) return;
  switch (mStep[0]) {
    case 0:
      if (lever->mbReady != 1) break;
      lever->playMotion(kMotionPull, 4);
      mStep[0] = 1;
      break;
    case 1:
      if (!isMotionEnded(*lever)) break;
      lever->mbActivated = 1;
      if (lever->mMode == kModeNoRide) {
        lever->playMotion(kMotionNoRelease, 4);
        mStep[0] = 2;
        break;
      }
      lever->playMotion(kMotionRelease, 0);
      // The ride is asked for as soon as the pull motion ends, and step 3 keeps the request from
      // being repeated while this action still runs.
      lever->requestAction(mTarget == 1 ? kActLiftUp : kActLiftDown, kNetFlagLocal, nullptr, -1, 0);
      mStep[0] = 3;
      break;
    case 2:
      if (!isMotionEnded(*lever)) break;
      lever->requestAction(kActWaitToDown, kNetFlagLocal, nullptr, -1, 0);
      lever->mbActivated = 0;
      // The puller is let go here too (a ride's end lets him go): left
      // engaged, he would hold the lift for good.
      lever->clearPlayerBits();
      mStep[0] = 3;
      break;
    default:
      break;
  }
}

// ---- The rides

void Lever::cActLiftUp::start() {
  // Left at 3 from an earlier ride, the counter would make move skip the motions and the release.
  mRideStep = 0;
  Lever* lever = om0944::leverOf(*this);
  if (!lever) return;
  lever->setSwitchState(rideState());
  lever->setFloor(kFloorTravel);
  // Both slots begin with a reset at the platform's current place; move then updates them without
  // one.
  lever->placeMovingFloor(0, true);
  lever->placeMovingFloor(1, true);
  lever->spawnEffect(rideEffect(), false);
}

void Lever::cActLiftUp::move() {
  Lever* lever = om0944::leverOf(*this);
  if (!lever) return;
  switch (mRideStep) {
    case 0:
      lever->playMotion(rideMotion(), 4);
      mRideStep = 1;
      break;
    case 1:
      if (!isMotionEnded(*lever)) break;
      lever->playMotion(kMotionNoRelease, 4);
      mRideStep = 2;
      break;
    case 2:
      if (!isMotionEnded(*lever)) break;
      lever->requestAction(endAction(), kNetFlagLocal, nullptr, -1, 0);
      lever->clearPlayerBits();
      lever->returnSharedToHost();
      mRideStep = 3;
      break;
    default:
      break;
  }
  // Runs on every frame of the ride, step 3 included, so the floor stays with the platform until
  // the end action takes over.
  lever->placeMovingFloor(0, false);
  lever->placeMovingFloor(1, false);
}
