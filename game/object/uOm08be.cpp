// Stage 103's platform: the rests at either end, the ride between them with
// the shaft's guard collision, the players stopped while it rises, and the
// end of the ride.
#include "game/object/uOm08be.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Moves a lift between two fixed points on a timer and rests it at either end. The resting action
// snaps the platform to its end and sets the guard; the riding action advances a timer that, with
// the direction, decides position, guard and arrival. A rise also takes over the cameras and stops
// the players, and flags in the action record what move() or end() still has to undo. Actions
// reach the platform through their owner and do nothing without it.
ZE_DTI_DEFINE(uOm08be, uObjModel, 0, uOm08be::kKindId)
ZE_DTI_DEFINE(cOm08beActStatic, cAction, 0, 0)
ZE_DTI_DEFINE(cOm08beActDynamic, cAction, 0, 0)

namespace {

// The order follows the Act enum, whose values are the ones passed to requestAction: row 3
// (kActRaise) is the ride with argument 1. The argument tells apart the two rows that share a
// class.
const uPawn::ActionRow kPlatformRows[4] = {{&cOm08beActStatic::DTI, 0},
                                           {&cOm08beActStatic::DTI, 1},
                                           {&cOm08beActDynamic::DTI, 0},
                                           {&cOm08beActDynamic::DTI, 1}};

// getResourceCount() returns 7 as a literal, so a row added or removed here must change it too.
constexpr uWork::ResourceRow kPlatformResources[7] = {
    {"pawn\\om\\om08be\\model\\om08BE", &rModel::DTI},       {"pawn\\om\\om08be\\soft\\om08be", &rHit::DTI},
    {"pawn\\om\\om08be\\soft\\om08be", &rObjAdj::DTI},       {"effect\\cef\\om\\om08be", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI},                              {"sound\\se\\om\\se_om08be", &rSoundRequest::DTI},
    {"pawn\\om\\om08be\\havok\\om08BE", &rHkCollision::DTI},
};

// Both places fail the test in clearPlayersOff (x -4473 is not above -4315, y -1000 is not below
// -1100), so a player just moved does not qualify again.
const ZeVector3 kOffPlace[2] = {ZeVector3(-4473, -1000, 2830), ZeVector3(-4473, -1000, 3100)};

uOm08be* platformOf(const cAction& action) {
  cUnit* owner = action.getOwner();
  return owner ? owner->castTo<uOm08be>() : nullptr;
}

// Without the frame clock the step is 0, so the ride stands still.
f32 platformDelta(const uOm08be& p) {
  const sFps* fps = sFps::get();
  return p.mTimeScale * (fps ? fps->mDeltaFrame : 0.0f);
}

}  // namespace

uOm08be::~uOm08be() { preDelete(); }

void uOm08be::preDelete() { clearActions(); }

const uWork::ResourceRow* uOm08be::getResourceTable() { return kPlatformResources; }
const uPawn::ActionRow* uOm08be::getActionTable() { return kPlatformRows; }

bool uOm08be::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, false, false, false);
  return uObjModel::setResource(resource, index);
}

void uOm08be::init() {
  uObjModel::init();
  setAngleY(kYaw);
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActTop, kNetFlagLocal);
}

void uOm08be::setGuard(bool on) {
  if (aStageBase* stage = aStageBase::getCurrent()) stage->setCollisionPartEnable(0, kGuardKey, on);
}

// The timer runs from 0 to 20 and kRate is 1/20, so their product is the share of the way covered:
// raising at 10 gives y of about -866.05. Nothing is clamped here; move() caps the timer first, or
// the platform would overshoot.
ZeVector3 uOm08be::placeAt(bool raising, f32 timer) {
  const ZeVector3 from = raising ? bottom() : top();
  const ZeVector3 to = raising ? top() : bottom();
  return from + (to - from) * (timer * kRate);
}

void uOm08be::clearPlayersOff() {
  sPlayer* players = sPlayer::get();
  if (!players) return;
  for (s32 n = 0; n < 2; ++n) {
    uPlayer* player = players->getPlayer(n);
    if (!player || !(player->mPos.x > kOffX || player->mPos.y < kOffY)) continue;
    player->mPos = kOffPlace[n];
    player->mScrAdj.setMove(kOffPlace[n], true);
  }
}

// Releasing leaves kStatusRising set; the ride's end() clears that bit. The exemption changes even
// when there is no main state.
void uOm08be::stopPlayers(bool on) {
  cNoxMainState* state = cNoxMainState::get();
  if (on) {
    if (state) {
      state->setStopFlag(kStopFlags, kStopKind);
      state->setStatusFlag(kStatusRising);
    }
    mExemptFlags |= kPlatformFlagBits;
  } else {
    if (state) state->clearStopFlag(kStopFlags, kStopKind);
    mExemptFlags &= u8(~kPlatformFlagBits);
  }
}

uCameraCtrl* uOm08be::playerCamera() {
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(0) : nullptr;
  return player ? player->getCameraCtrl() : nullptr;
}

// Both pointers are checked before anything is pushed, so false means there is no view state to
// pop later.
bool uOm08be::startRideCamera() {
  uCameraCtrl* camera = playerCamera();
  sNoxCamera* cameras = sNoxCamera::get();
  if (!camera || !cameras) return false;
  cameras->pushAndSetCamera(camera, false);
  if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(kSceneStateEvent, true);
  cameras->updateViewLayout();
  cameras->updateViewLayout();
  cameras->setCameraForAllViews(camera);
  // Its end is this ride's, not an earlier list camera's.
  camera->mbListCameraEnded = false;
  cameras->startListCamera(camera, kListCamera);
  return true;
}

// Undoes one successful startRideCamera, so callers clear mbCamera afterwards; a second call would
// pop a view state this ride never pushed.
void uOm08be::restoreCameras() {
  if (sNoxCamera* cameras = sNoxCamera::get()) {
    cameras->popViewState();
    cameras->resetViewLayout();
  }
  stopPlayers(false);
}

void cOm08beActStatic::start() {
  uOm08be* p = platformOf(*this);
  if (!p) return;
  // The guard states equal what guardOn gives at the end of each ride: off at 20 when raising, on
  // at 20 when lowering.
  if (mArg == 1) {
    p->mPos = uOm08be::top();
    uOm08be::setGuard(false);
  } else {
    p->mPos = uOm08be::bottom();
    uOm08be::clearPlayersOff();
    uOm08be::setGuard(true);
  }
}

void cOm08beActDynamic::start() {
  for (u8& b : mStep) b = 0;
  mTimer = 0.0f;
  mDirection = mArg;
  mTotal = 0.0f;
  mbStopped = 0;
  mbCamera = mbCameraDone = 0;
  uOm08be* p = platformOf(*this);
  if (!p) return;
  const bool raising = mDirection == 1;
  p->mPos = raising ? uOm08be::bottom() : uOm08be::top();
  uOm08be::setGuard(raising);
  if (raising) {
    // The players are stopped even if no camera starts; mbCamera is then 0 and the ride ends on
    // its total.
    mbCamera = uOm08be::startRideCamera() ? 1 : 0;
    p->stopPlayers(true);
    mbStopped = 1;
  }
  p->playSeAt(uOm08be::kSeMove, p->mPos);
  mbArrivalSe = 1;
}

void cOm08beActDynamic::move() {
  uOm08be* p = platformOf(*this);
  if (!p) return;
  const bool raising = mDirection == 1;
  const f32 dt = platformDelta(*p);
  mTimer += dt;
  // After arrival this block runs on every further move, since the capped timer meets the test
  // again. The stored handle, -1 for none, keeps it to one effect; it lives on the platform
  // because a lowering spawns it and a later raising ends it.
  if (mTimer >= uOm08be::kTravel) {
    mTimer = uOm08be::kTravel;
    sNoxEffect* effects = sNoxEffect::get();
    if (raising && p->mLowerEffect != -1) {
      if (effects) effects->endOwnerEffect(p->mLowerEffect);
      p->mLowerEffect = -1;
    } else if (!raising && p->mLowerEffect == -1 && effects) {
      sNoxEffect::EffectKey key;
      key.mWord[0] = 1, key.mWord[1] = 0, key.mWord[2] = 103, key.mWord[3] = 1;
      const s32 handle = effects->spawnByIdGroup20(key, p->mPos);
      // A handle of 0 is not stored, so the spawn is tried again on the next move.
      if (handle != 0) p->mLowerEffect = handle;
    }
  }
  mTotal += dt;
  uOm08be::setGuard(uOm08be::guardOn(raising, mTimer));
  p->setPosChecked(uOm08be::placeAt(raising, mTimer));
  if (mTimer >= uOm08be::kTravel && mbArrivalSe) {
    p->playSeAt(uOm08be::kSeArrive, p->mPos);
    mbArrivalSe = 0;
  }
  // Done once player 0's list camera is, with the platform up; past its
  // total whatever the camera does (none, or one that never ends).
  // The controller's end mark lasts a frame: the action keeps it.
  const uCameraCtrl* camera = uOm08be::playerCamera();
  // Lowering starts no camera, so mbCameraDone stays 0 and that ride hands over only once its
  // total passes 150.
  if (mbCamera && camera && (camera->mbListCameraEnded || !camera->mbListCameraActive)) mbCameraDone = 1;
  const bool shown = mbCameraDone && mTimer >= uOm08be::kTravel;
  if (shown || mTotal > uOm08be::kGiveUp) {
    if (raising) {
      if (mbCamera)
        p->restoreCameras();
      else
        p->stopPlayers(false);
      // Cleared so that end() finds nothing left to restore.
      mbStopped = mbCamera = 0;
    }
    p->requestAction(raising ? uOm08be::kActTop : uOm08be::kActBottom, 0);
  }
}

// Also covers a rise cut short by another action: whatever mbCamera or mbStopped still marks is
// undone here. A lowering returns early, as it stopped nobody.
void cOm08beActDynamic::end() {
  uOm08be* p = platformOf(*this);
  if (uCameraCtrl* camera = uOm08be::playerCamera()) camera->stopListCamera();
  if (!p || mDirection != 1) return;
  if (mbCamera)
    p->restoreCameras();
  else if (mbStopped)
    p->stopPlayers(false);
  mbStopped = mbCamera = 0;
  if (cNoxMainState* state = cNoxMainState::get()) state->clearStatusFlag(uOm08be::kStatusRising);
}
