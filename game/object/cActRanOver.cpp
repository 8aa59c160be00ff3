// The run-over: the player's steps from the plane in front of the truck to death.
#include "game/object/cActRanOver.h"

#include <cmath>

#include "core/math/ZeMatrix.h"
#include "game/flow/stage/aS104.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/sFps.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"

// Plays the scene as a step machine in mStep[0], advanced by eventMove once start has stopped the
// player. Step 0 places and poses him, step 1 lets the motion run, step 2 holds the last pose, and
// then he dies. mTimer is shared by steps 1 and 2, so each step sets it for the next one. Losing
// the stage, the player or the truck aborts the action at any step.
ZE_DTI_DEFINE(cActRanOver, cEventAct, 0, 0)

namespace {
constexpr s32 kEffectStage = 104;
constexpr u32 kEffectRunOver = 0x11;
}  // namespace

uPlayer* cActRanOver::player() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

uOm1303_Truck* cActRanOver::truck() const {
  cUnit* partner = getPartner();
  return partner ? partner->castTo<uOm1303_Truck>() : nullptr;
}

ZeVector3 cActRanOver::placeOnPlane(const ZeVector3& truck, const ZeVector3& player) {
  // The half turn makes this (0, 0, -450). With the truck at z 1000 the plane is at z 550; a
  // player at z 556 gives s = 6 along the normal (0, 0, -1) and lands on 550, while one at z 570
  // gives s = 20 and is not moved.
  const ZeVector3 ahead = ZeMatrix::rotationY(kPi).transformVector(ZeVector3(0.0f, 0.0f, kPlaneAhead));
  const f32 length = ahead.length();
  if (!(length > 0.0f)) return player;
  const ZeVector3 normal = ahead * (1.0f / length);
  const ZeVector3 onPlane = truck + ahead;
  // The segment p - 10n .. p + 10n meets the plane at p + s n.
  const f32 s = (onPlane - player).dot(normal);
  // Written as a negated comparison so that a NaN distance also leaves the player where he is.
  if (!(std::fabs(s) <= kPlaneReach)) return player;
  return player + normal * s;
}

void cActRanOver::init(cUnit* partner, s32 argument) {
  cEventAct::init(partner, argument);
  mpStage = truck104::findStage();
}

void cActRanOver::start() {
  cEventAct::start();
  mTimer = 0.0f;
  uPlayer* p = player();
  if (!p) return;
  p->stopForEvent(1, 0, 1);
  p->mStatus |= uOm1303_Truck::kRunOverStatus;
  p->mHit.mSleep = true;
  p->stopVoice();
  aStageScript::setGameFlag(kSceneFlag, true);
}

s32 cActRanOver::eventMove() {
  uPlayer* p = player();
  uOm1303_Truck* t = truck();
  if (!mpStage || !p || !t) return kStateAborted;
  // Tested on every call, not just in step 0, so the flag is dropped again if it is raised while
  // the scene runs.
  if (aStageScript::gameFlag(uOm1303_Truck::kFlagRamming)) aStageScript::setGameFlag(uOm1303_Truck::kFlagRamming, false);
  // The frame's seconds, as the scene's own clock.
  const sFps* fps = sFps::get();
  const f32 dt = fps ? fps->mDeltaSec : 1.0f / 30.0f;
  switch (mStep[0]) {
    case 0: {
      // The stage and object corrections are switched off before the new place is written below.
      p->setStageAdjust(false);
      p->mObjAdj.setAllSkip(true);
      p->resetChainWeights();
      p->setAngleY(kPi);
      aStageScript::writePosChecked(&p->mPos, placeOnPlane(t->mPos, p->mPos));
      truck104::useStageMotions(*p, mpStage);
      p->setMotion(0, p->mBodyType ? uOm1303_Truck::kMotionRunOverAlt : uOm1303_Truck::kMotionRunOver, 0.0f, 0.0f,
                   1.0f, 4);
      if (sNoxEffect* effects = sNoxEffect::get()) {
        sNoxEffect::EffectKey key;
        key.mWord[sNoxEffect::EffectKey::kKind] = 1;
        key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0;
        key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectStage;
        key.mWord[sNoxEffect::EffectKey::kNo] = kEffectRunOver;
        effects->spawnOnUnit(key, p);
      }
      p->setAdhesionEnable(1);
      mTimer = 1.0f;
      mStep[0] = 1;
      return kStateRunning;
    }
    case 1:
      // Whichever comes first ends the step: the motion stopping or the one second set in step 0
      // running out.
      if (!p->isMotionStop() && mTimer > 0.0f) {
        mTimer -= dt;
        return kStateRunning;
      }
      // Speed 0 on layer 0 holds the pose for the second that step 2 counts down.
      p->mMotion[0].mSpeed = 0.0f;
      mTimer = 1.0f;
      mStep[0] = 2;
      return kStateRunning;
    case 2:
      mTimer -= dt;
      if (mTimer > 0.0f) return kStateRunning;
      // The killer has to be set before the death, so that it is already known when the death is
      // handled.
      p->setKiller(t);
      p->dieInstantly();
      mStep[0] = 3;
      return kStateRunning;
    // Step 3 stays here and keeps reporting a running action; eventMove does not finish it by
    // itself.
    default:
      return kStateRunning;
  }
}
