// The escape's actors: the event action every player and creature actor
// runs in a step (placed from the step table, playing the step's motion,
// reporting the lead-in's end), the prompt steps' player action with its
// window, and the failure steps' countdown to the missing player's death.
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sFps.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/vex/uOma00c_VexAction.h"
#include "game/object/vex/uOmVex_S504.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/rMotionList.h"

using Vex = uOma00c_VexAction;

namespace vexactors {

// The motion state bits: the next advance reaches the end; the end was reached.
constexpr u16 kPassEnd = 0x1, kReachedEnd = 0x4;
// Where a player's step-1 prop hangs: joint and local place, by player.
constexpr s32 kPropJoint[2] = {8, 13};
const ZeVector3 kPropPlace[2] = {ZeVector3(0, 0, 0), ZeVector3(-2.1f, -3.9f, 0)};
constexpr u8 kPropGroup = 0;

bool isUnchangedAngle(const ZeVector3& a) { return a.x == 1.0f && a.y == 0.0f && a.z == 0.0f; }

// The record's place and turn onto the actor.
void place(uPawn& actor, const Vex::ActorRecord& record) {
  if (uCoord::isPosInRange(record.mPos)) actor.mPos = record.mPos;
  if (!isUnchangedAngle(record.mAngle)) actor.setAngle(record.mAngle);
  actor.resetPosition();
}

// The placed unit of group 0 with the player's number: in step 1 it hangs
// from the player's hand, in any other step it is put away.
void placeProp(uPlayer& player, s32 step) {
  sObjModel* objects = sObjModel::get();
  const s32 n = player.mPlayerNo;
  uNoxModel* prop = objects && n < 2 ? objects->findBySetNo(kPropGroup, s16(n)) : nullptr;
  if (!prop) return;
  if (step == 1) {
    prop->setDraw(true);
    prop->setParent(&player, kPropJoint[n]);
    prop->mPos = kPropPlace[n];
    prop->mSetGroup = player.mSetGroup;
    if (auto* pawn = prop->castTo<uPawn>()) pawn->setViewportMask(u8(player.mFlags >> 24));
  } else {
    prop->setParent(nullptr, -1);
    prop->setDraw(false);
  }
}

f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

}  // namespace vexactors

// ---- The base

Vex* Vex::cActActorBase::getDirector() const {
  cUnit* partner = getPartner();
  return partner && partner->isAlive() ? partner->castTo<Vex>() : nullptr;
}

uPawn* Vex::cActActorBase::getActor() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPawn>() : nullptr;
}

void Vex::cActActorBase::start() {
  cEventAct::start();
  uPawn* actor = getActor();
  Vex* d = getDirector();
  if (!actor || !d) return;
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  if (mSlot < 2)
    if (uPlayer* player = actor->castTo<uPlayer>()) {
      player->stopForEvent(1, 0, 1);
      player->resetLayerWeights();
    }
  actor->mObjAdj.setAllSkip(true);
  actor->mScrAdj.mbSleep = true;
  if (mSlot < kSlotNum) actor->setMotionList(d->mpMotionList[mSlot], kPlayerList);
  onStart(*actor, *d);
}

void Vex::cActActorBase::end() {
  uPawn* actor = getActor();
  Vex* d = getDirector();
  if (actor && d) {
    actor->mObjAdj.setAllSkip(false);
    actor->mScrAdj.mbSleep = false;
    onEnd(*actor, *d);
  }
  cEventAct::end();
}

s32 Vex::cActActorBase::eventMove() {
  uPawn* actor = getActor();
  Vex* d = getDirector();
  if (!actor || !d) return kStateAborted;
  return onEventMove(*actor, *d);
}

// ---- A step's motion

void Vex::cActActorAct::onStart(uPawn& actor, Vex& d) {
  mCountdown = 0.0f;
  const ActorRecord* record = getStepActor(mArg, mSlot);
  if (!record) return;
  if (record->mMotion == kHide) {
    actor.setDraw(false);
  } else if (record->mMotion >= 0) {
    actor.setDraw(true);
    const u32 motion = kMotionBase + u32(record->mMotion);
    const u32 attr = record->mbLoop ? kAttrLoop : kAttrOnce;
    const f32 speed = getStepSpeed(mArg);
    if (uPlayer* player = actor.castTo<uPlayer>()) {
      player->setWaitPosture(getStepPosture(mArg));
      player->setMoveOverride(1, ZeVector3(0, 0, 0));
      player->playMotionOpt1(motion, 0.0f, 0.0f, speed, attr);
      player->setItemUnitLinks(nullptr);
      vexactors::placeProp(*player, mArg);
    } else {
      actor.setMotionLayer0(motion, 0.0f, 0.0f, speed, attr);
    }
    vexactors::place(actor, *record);
  }
  // The failure steps count player 0's death scene down to the death; a
  // scene shorter than the lead kills at the next step.
  if (isFailureStep(mArg) && mSlot == 0) {
    if (aGame* game = aGame::get()) game->mGameOverKind = kGameOverKind;
    const auto* found = static_cast<const rMotionList::Motion*>(actor.findMotion(actor.mMotion[0].mMotionNo));
    if (found) mCountdown = f32((s32(found->mFrameNum) - s32(kDeathLead)) / 2);
    mStep[1] = 1;  // armed
  }
}

s32 Vex::cActActorAct::onEventMove(uPawn& actor, Vex& d) {
  if (!mStep[0] && (actor.mMotion[0].mState & vexactors::kPassEnd)) {
    mStep[0] = 1;
    if (mSlot == 0) d.mbReady = 1;
  }
  // Only the fall of an armed countdown kills, once.
  if (mStep[1]) {
    if (mCountdown > 0.0f) mCountdown -= actor.getDeltaTime();
    if (mCountdown <= 0.0f) {
      mStep[1] = 0;
      for (s32 n = 0; n < kPlayerNum; ++n)
        if (uPlayer* p = coopobject::playerOf(n)) p->mStatus = uPlayer::kStatusDead;
      // The machine that did not decide holds the presses its peers sent:
      // the missing player follows from them as on the host.
      const s32 missing = d.findMissingPlayer();
      if (uPlayer* fail = coopobject::playerOf(missing >= 0 ? missing : d.getFailPlayer())) fail->dieInstantly();
    }
  }
  return kStateRunning;
}

// ---- A prompt step's player

void Vex::cActActorAB::onStart(uPawn& actor, Vex&) {
  const ActorRecord* record = getStepActor(mArg, mSlot);
  if (!record) return;
  uPlayer* player = actor.castTo<uPlayer>();
  if (player && player->mpOpeWepSlot) player->mpOpeWepSlot->reset();
  if (record->mMotion < 0) {
    actor.setDraw(false);
    return;
  }
  actor.setDraw(true);
  const u32 motion = kMotionBase + u32(record->mMotion);
  const f32 speed = getStepSpeed(mArg);
  if (player) {
    player->setWaitPosture(3);
    player->setMoveOverride(1, ZeVector3(0, 0, 0));
    player->playMotionOpt1(motion, 0.0f, 0.0f, speed, kAttrOnce);
  } else {
    actor.setMotionLayer0(motion, 0.0f, 0.0f, speed, kAttrOnce);
  }
  vexactors::place(actor, *record);
}

s32 Vex::cActActorAB::onEventMove(uPawn& actor, Vex& d) {
  const s32 n = mSlot;
  if (!mStep[0] && (actor.mMotion[0].mState & vexactors::kReachedEnd)) {
    mStep[0] = 1;
    if (n == 0 || d.mbReady) {
      d.mbReady = 1;
      if (n < kPlayerNum && !(d.mPlayerMask & closedBit(n))) {
        d.setPlayerClosed(n, true);
        d.setPlayerHit(n, false);
      }
    }
  }
  if (n < 2 && !mStep[1]) {
    if (mWindow > 0.0f) mWindow -= d.mTimeScale * vexactors::frameSeconds();
    if (mWindow <= 0.0f) {
      mStep[1] = 1;
      if (!(d.mPlayerMask & closedBit(n))) {
        d.setPlayerClosed(n, true);
        d.setPlayerHit(n, false);
      }
    }
  }
  return kStateRunning;
}
