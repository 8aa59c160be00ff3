// The player's part of the crank: placed at its stand point, taking hold
// and winding with his arms at the crank's speed, and letting go of a wheel.
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmCrank.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"

// Brings the player to the crank and has him wind it, through events owned by the player with the
// crank as partner. The winding event steps mStep[0] from placing, through taking hold and a wait
// for the blend, to step 4, where his motion runs at the crank's wind speed. For a wheel, cActWind
// reads that motion's frame back to decide when the wheel turns. Step 5, reached when a crank that
// locks is full, holds until the event is ended from outside. The winding event's end releases
// prompts and camera and passes the crank on to its run back.
ZE_DTI_DEFINE(uOmCrank::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmCrank::cActPlWind, uOmCrank::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmCrank::cActPlLeave, uOmCrank::cActPlBase, 0, 0)

namespace omcrankpl {

f32 stepSeconds(const uPlayer& player) {
  const sFps* fps = sFps::get();
  return player.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

// Ticks of 1/30 s, the unit mTimer counts in. Unlike stepSeconds(), it ignores the player's time
// scale.
f32 frameSteps() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec / uOmCrank::kTick : 0.0f;
}

void play(uOmCrank& crank, uPlayer& player, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
  if (crank.isWheel())
    player.playMotionAlt(no, blend, frame, speed, attr);
  else
    player.playMotion(no, blend, frame, speed, attr);
}

}  // namespace omcrankpl

// ---- The base

uOmCrank* uOmCrank::cActPlBase::getCrank() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uOmCrank>() : nullptr;
}

uPlayer* uOmCrank::cActPlBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

// mbUsable is fixed in start(), but both units are looked up on each call, so a crank that becomes
// invalid during the event aborts it. After kStateRunning both pointers can be used without a null
// check.
s32 uOmCrank::cActPlBase::checkUnits() const { return mbUsable && getPlayer() && getCrank() ? kStateRunning : kStateAborted; }

void uOmCrank::cActPlBase::start() {
  cEventAct::start();
  mStep[0] = 0;
  uPlayer* player = getPlayer();
  uOmCrank* crank = getCrank();
  mbUsable = player && crank ? 1 : 0;
  if (!mbUsable) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  player->mObjAdj.setAllSkip(true);
  player->resetLayerWeights();
  // The crank brings the player's motions: its second list is installed as list 15, which the
  // 0xf00 motion numbers refer to.
  player->setMotionList(crank->mpMotionList[1], kPlMotionList);
}

void uOmCrank::cActPlBase::end() {
  if (uPlayer* player = mbUsable ? getPlayer() : nullptr) {
    player->mObjAdj.setAllSkip(false);
    player->mPlayerMask = u8(player->mPlayerMask & ~kPawnFlagCrank);
  }
  cEventAct::end();
}

// ---- Winding

s32 uOmCrank::cActPlWind::eventMove() {
  uPlayer* player = getPlayer();
  uOmCrank* crank = getCrank();
  if (checkUnits() != kStateRunning) return kStateAborted;
  player->mPlayerMask = u8(player->mPlayerMask | kPawnFlagCrank);
  const s32 slot = s32(player->mPlayerNo);
  switch (mStep[0]) {
    case 0: {
      player->setWeaponDraw(0, 1, 1);
      ZeVector3 point, angle;
      crank->getStandPoint(slot, point, angle);
      const ZeVector3 from = player->mPos, fromAngle = player->getAngle();
      mHokan.setup(&from, &fromAngle, &point, &angle, kPlaceSeconds, true);
      mbPlaced = 1;
      if (sActionButton* buttons = sActionButton::get()) {
        // Both prompts enter disabled; the code below enables them only once step 4 is reached.
        mTurn.set(buttons->entry(crank, 0, slot, kButtonTurn, kModeWinding, kPromptTurn, kArtTurn, 0.0f, nullptr,
                                 nullptr, 0, nullptr, -1, &onPressTurn, 0, 0, 0.0f, &canTurn, 0));
        mLeave.set(buttons->entry(crank, 0, slot, kButtonLeave, kModeWinding, kPromptLeave, kArtLeave, 0.0f, nullptr,
                                  nullptr, 0, nullptr, -1, &onPressLeave, 0, 0, 0.0f, &canLeave, 0));
      }
      mStep[0] = 1;
      break;
    }
    case 1: {
      ZeVector3 pos = player->mPos, angle = player->getAngle();
      const bool moving = mHokan.step(omcrankpl::stepSeconds(*player), &pos, &angle);
      player->mPos = pos;
      player->setAngle(angle);
      if (moving) break;
      mBodyOffset = player->mSex == 1 ? kPlBodyOffset : 0;
      // A crank that stays wound and already holds some amount is joined where it stands: the
      // motion starts at the crank's own frame, and 20 ticks, about 0.67 s, pass before step 4.
      // Otherwise he takes hold first, and since mTimer is 0, step 3 passes on its first move.
      if (!(crank->mAttr & kAttrStayWound) || crank->getVol() == 0.0f) {
        omcrankpl::play(*crank, *player, kPlGrab + mBodyOffset, 30.0f, 0.0f, 1.0f, 4);
        mTimer = 0.0f;
        mStep[0] = 2;
      } else {
        omcrankpl::play(*crank, *player, kPlWind + mBodyOffset, 20.0f, crank->mMotion[0].mFrame, 0.0f, 0);
        mTimer = 20.0f;
        mStep[0] = 3;
      }
      // The callback is given this event's address, so end() has to remove it. A handle of 0 means
      // none is registered.
      if (crank->mbUseCamera && mCamera == 0)
        if (uCameraCtrl* camera = player->getCameraCtrl())
          mCamera = camera->addCallback(&uOmCrank::cameraCallback, this, kCameraPriority);
      break;
    }
    case 2:
      if (uOmSwitch::isMotionEnded(*player)) {
        omcrankpl::play(*crank, *player, kPlWind + mBodyOffset, 10.0f, 0.0f, 0.0f, 0);
        mStep[0] = 3;
      }
      break;
    case 3:
      mTimer -= omcrankpl::frameSteps();
      if (mTimer <= 0.0f) mStep[0] = 4;
      break;
    case 4:
      player->mMotion[0].mSpeed = crank->getWindSpeed();
      if (crank->isDone()) {
        player->mMotion[0].mSpeed = 0.0f;
        if (crank->mAttr & kAttrLockFull) {
          // A player controlled over the network sends no request: his event stays in step 4, and
          // this return also skips the prompt updates below.
          if (player->isNetworkControlled()) return kStateRunning;
          player->setHitEnable(0, 0);
          player->cancelHit();
          crank->request(slot, kWhatFull, 0);
          crank->mAttr |= kAttrLeaving;
          mStep[0] = 5;
        }
        // Step 4 comes through here every frame while the crank is full, so mbOnce limits this to
        // one request per event.
        if (liveStageNo() == 202 && !mbOnce) {
          mbOnce = 1;
          crank->request(slot, kWhatStageEnd, 0);
        }
      }
      if (cActionButton* turn = mTurn.get()) turn->mEnable = 1;
      break;
    default:
      break;
  }
  if (mStep[0] == 4 || mStep[0] == 5)
    if (cActionButton* leave = mLeave.get()) leave->mEnable = (crank->mAttr & kAttrLeaving) ? 0 : 1;
  return kStateRunning;
}

void uOmCrank::cActPlWind::end() {
  uPlayer* player = getPlayer();
  uOmCrank* crank = getCrank();
  if (mCamera != 0) {
    if (uCameraCtrl* camera = player ? player->getCameraCtrl() : nullptr) camera->removeCallback(mCamera);
    mCamera = 0;
  }
  if (crank && player) {
    crank->clearPlayerBit(s32(player->mPlayerNo));
    crank->mAttr &= ~kAttrLeaving;
    // cActRewind decides from mAttr whether the crank runs back, stays wound or locks. A run back
    // already active is not requested again.
    if (crank->mActionNo != kActRewind) crank->requestAction(kActRewind, 0, nullptr, -1, 0);
  }
  mTurn.remove();
  mLeave.remove();
  cActPlBase::end();
}

// ---- Letting go of a wheel

s32 uOmCrank::cActPlLeave::eventMove() {
  uPlayer* player = getPlayer();
  if (checkUnits() != kStateRunning) return kStateAborted;
  player->mPlayerMask = u8(player->mPlayerMask | kPawnFlagCrank);
  if (mStep[0] == 0) {
    player->playMotionAlt(kPlLeave + (player->mSex == 1 ? kPlBodyOffset : 0), 30.0f, 0.0f, 1.0f, 4);
    mStep[0] = 1;
  } else if (mStep[0] == 1 && uOmSwitch::isMotionEnded(*player)) {
    player->requestAction(0, 0, nullptr, -1, 0);
    // Step 2 keeps action 0 from being requested again on later moves.
    mStep[0] = 2;
  }
  return kStateRunning;
}
