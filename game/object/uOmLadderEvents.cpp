// The ladders' events on the character: placed at exact offsets from the
// ladder, playing the ladder's character motions (list 15, 0xf00 + index).
#include <cmath>

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/system/sFps.h"
#include "game/object/cOmLadderEvent.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmLadderV.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "resource/rMotionList.h"

// Moves a character onto a ladder and runs it through standing up, kicking or climbing. The shared
// start checks both units, installs the ladder's motion list for the character's body and detaches
// it from a parent; the derived start then sets a glide to a point in the ladder's frame. From
// there eventMove advances mSub one step at a time: glide, first motion plus the ladder's
// mbEventReady flag, any further motions, then a request for action 0. After that request
// eventMove still reports running, so the step must not fall back or the request would repeat.
// Derived end methods undo their own settings before calling the base.
ZE_DTI_DEFINE(cOmLadderEvent, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmLadderEvent_stand, cOmLadderEvent, 0, 0)
ZE_DTI_DEFINE(cOmLadderEvent_kick, cOmLadderEvent, 0, 0)
ZE_DTI_DEFINE(cOmLadderEvent_climb, cOmLadderEvent, 0, 0)
ZE_DTI_DEFINE(cOmLadderEventV_climb, cOmLadderEvent, 0, 0)

namespace omladderevent {

constexpr f32 kPlayerGlide = 0.1f, kEnemyLift = 0.8f, kEnemyClimb = 0.5f;
constexpr u32 kPlMotion = 0xf00;

// Whatever does not cast to uPlayer counts as an enemy here.
bool isEnemy(const uCharacter& c) { return const_cast<uCharacter&>(c).castTo<uPlayer>() == nullptr; }

// The unit's time scale times the frame's seconds: the frame's seconds
// already hold the frame's length (its delta time counts base frames).
f32 frameStep(const uPawn& unit) {
  // Without sFps the step is 0, so glides and the release timer stand still. At time scale 0.5 a
  // frame of 0.04 s counts as 0.02 s.
  const sFps* fps = sFps::get();
  return unit.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

void resetThink(uCharacter& c) {
  // Only computer-controlled players have a move state to reset; for other characters this does
  // nothing.
  if (uPlayer* player = c.castTo<uPlayer>(); player && player->isComputerControlled())
    if (cPlIntelNpcThink* think = player->getPartnerThink()) think->resetMoveState();
}

}  // namespace omladderevent

using namespace omladderevent;

// ---- The base

uCharacter* cOmLadderEvent::getCharacter() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uCharacter>() : nullptr;
}

uOmLadder* cOmLadderEvent::getLadder() const {
  cUnit* partner = getPartner();
  // Null when the partner is no longer valid or is not a ladder, so callers test the result each
  // time they fetch it.
  return partner && isPartnerValid() ? partner->castTo<uOmLadder>() : nullptr;
}

void cOmLadderEvent::start() {
  cEventAct::start();
  mSub = 0;
  mbRelease = 0;
  uCharacter* c = getCharacter();
  uOmLadder* ladder = getLadder();
  // Derived start methods return early on 0, eventMove then finishes at its first call, and end
  // leaves the character untouched.
  mbUsable = c && ladder ? 1 : 0;
  if (!mbUsable) return;
  mBody = uOmLadder::bodyIndexOf(*c);
  // Body 0 uses list 1, bodies 1 and 2 share list 2, and body 3 (enemies) uses list 3.
  const u32 slot = mBody == 0 ? 1 : mBody == 3 ? 3 : 2;
  c->setMotionList(ladder->mpMotionList[slot], uOmLadder::kCharList);
  c->resetLayerWeights();
  if (uPlayer* player = c->castTo<uPlayer>()) {
    player->stopForEvent(1, 0, 1);
    player->setWaitPosture(1);
  }
  // The glide targets are world points from toWorld, so the character is taken off its parent
  // before any glide is set up.
  if (c->getParent()) {
    c->resetWorldTransform();
    c->setParent(nullptr, -1);
  }
}

void cOmLadderEvent::end() {
  if (uCharacter* c = mbUsable ? getCharacter() : nullptr) c->mObjAdj.setAllSkip(false);
  cEventAct::end();
}

void cOmLadderEvent::approach(const ZeVector3& point, f32 yaw, f32 seconds) {
  uCharacter* c = getCharacter();
  if (!c) return;
  const ZeVector3 from = c->mPos, fromAngle = c->getAngle();
  // Only yaw changes, wrapped first; the character's x and z angles are kept through the glide.
  const ZeVector3 toAngle(fromAngle.x, cSub::wrapAngle(yaw), fromAngle.z);
  mHokan.setup(&from, &fromAngle, &point, &toAngle, seconds, true);
}

bool cOmLadderEvent::stepApproach() {
  uCharacter* c = getCharacter();
  if (!c) return false;
  ZeVector3 pos = c->mPos, angle = c->getAngle();
  // True while the glide still runs. The position and angle are also written on the call that
  // returns false, so the character stands on the final point before the first motion plays.
  const bool moving = mHokan.step(frameStep(*c), &pos, &angle);
  c->setPosChecked(pos);
  c->setAngle(angle);
  return moving;
}

void cOmLadderEvent::play(u32 index, f32 blend, u32 attr) {
  if (uCharacter* c = getCharacter()) c->playMotion(kPlMotion + index, blend, 0.0f, 1.0f, attr);
}

bool cOmLadderEvent::isMotionOver() const {
  const uCharacter* c = getCharacter();
  // A missing character counts as a finished motion, so a step waiting on it cannot hang.
  return !c || uOmSwitch::isMotionEnded(*c);
}

// ---- Standing the ladder up

void cOmLadderEvent_stand::start() {
  cOmLadderEvent::start();
  if (!mbUsable) return;
  uCharacter* c = getCharacter();
  uOmLadder* ladder = getLadder();
  // Yaws are in radians while lifterYawDeg gives degrees: an offset of 90 adds about 1.571 to the
  // ladder's yaw.
  const f32 yaw = ladder->getAngleY() + uOmLadder::lifterYawDeg(mBody) * cSub::kPi / 180.0f;
  approach(ladder->toWorld(uOmLadder::lifterPoint(mBody)), yaw, isEnemy(*c) ? kEnemyLift : kPlayerGlide);
  c->mObjAdj.setAllSkip(true);
}

s32 cOmLadderEvent_stand::eventMove() {
  uCharacter* c = getCharacter();
  uOmLadder* ladder = getLadder();
  if (!mbUsable || !c || !ladder) return kStateFinished;
  if (mSub == 0) {
    if (!stepApproach()) {
      play(6, 60.0f, 6);
      ladder->mbEventReady = 1;
      mSub = 1;
    }
  } else if (mSub == 1 && isMotionOver()) {
    c->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    // Step 2 has no branch, so action 0 is requested once.
    mSub = 2;
  }
  return kStateRunning;
}

// ---- Kicking it down (players)

void cOmLadderEvent_kick::start() {
  cOmLadderEvent::start();
  if (!mbUsable) return;
  uCharacter* c = getCharacter();
  uOmLadder* ladder = getLadder();
  approach(ladder->toWorld(uOmLadder::kickerPoint(ladder->getVariant())), ladder->getAngleY(), kPlayerGlide);
  mbStarted = 1;
  c->mObjAdj.setAllSkip(true);
}

s32 cOmLadderEvent_kick::eventMove() {
  uCharacter* c = getCharacter();
  uOmLadder* ladder = getLadder();
  if (!mbUsable || !c || !ladder) return kStateFinished;
  if (mSub == 0) {
    if (!stepApproach()) {
      // Variants 1 and 2 play motion 4, the others 5, matching the table entry used for ladder
      // variants elsewhere.
      play(uOmLadder::tableEntry(ladder->getVariant()) ? 4 : 5, 0.0f, 4);
      ladder->mbEventReady = 1;
      mSub = 1;
    }
  } else if (mSub == 1 && isMotionOver()) {
    c->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    mSub = 2;
  }
  return kStateRunning;
}

// ---- Climbing the free-standing ladder

void cOmLadderEvent_climb::start() {
  cOmLadderEvent::start();
  if (!mbUsable) return;
  uCharacter* c = getCharacter();
  uOmLadder* ladder = getLadder();
  // The foot point lies 30 units out along the ladder's z axis; adding pi turns the character to
  // face against the ladder's own yaw.
  approach(ladder->toWorld(ZeVector3(0, 0, 30)), ladder->getAngleY() + cSub::kPi,
           isEnemy(*c) ? kEnemyClimb : kPlayerGlide);
  mbStarted = 1;
  c->setStageAdjust(false);
  c->mObjAdj.setAllSkip(true);
  mCycle = 0;
}

s32 cOmLadderEvent_climb::eventMove() {
  uCharacter* c = getCharacter();
  uOmLadder* ladder = getLadder();
  if (!mbUsable || !c || !ladder) return kStateFinished;
  // Held at unit scale on each call while the event runs; end puts mSavedScale back.
  if (uEm10* em = c->castTo<uEm10>()) em->mScale = ZeVector3(1, 1, 1);
  const bool second = uOmLadder::tableEntry(ladder->getVariant()) != 0;
  switch (mSub) {
    case 0:
      if (stepApproach()) break;
      play(0, 30.0f, 4);
      if (c->mpJointEx) c->mpJointEx->applyLayerFlag();
      ladder->mbEventReady = 1;
      mSub = 1;
      break;
    case 1:
      if (!isMotionOver()) break;
      play(1, 0.0f, 0);
      mSub = 2;
      break;
    case 2:
      if (!isMotionOver()) break;
      // The count rises before the test. Variants 1 and 2 play motions 0, 1, 2; the others play 0,
      // 1, 1, 3, with one more pass of the climbing loop.
      if (++mCycle >= (second ? 1 : 2)) {
        play(second ? 2 : 3, 0.0f, 4);
        mSub = 3;
      } else {
        play(1, 0.0f, 0);
      }
      break;
    case 3:
      if (!isMotionOver()) break;
      c->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
      resetThink(*c);
      mSub = 4;
      break;
    default:
      break;
  }
  return kStateRunning;
}

void cOmLadderEvent_climb::end() {
  if (uCharacter* c = mbUsable ? getCharacter() : nullptr) {
    // Pairs with setStageAdjust(false) in start; skipping it would leave the character without
    // stage adjustment after the climb.
    c->setStageAdjust(true);
    if (uEm10* em = c->castTo<uEm10>()) em->mScale = em->mSavedScale;
  }
  cOmLadderEvent::end();
}

// ---- The vertical ladder

void cOmLadderEventV_climb::start() {
  cOmLadderEvent::start();
  if (!mbUsable) return;
  uCharacter* c = getCharacter();
  uOmLadder* ladder = getLadder();
  // Bodies 1 and 2 stand 35 units out from the ladder, the others 40. mStart keeps this point as
  // the base for the heights set during the climb.
  const f32 out = mBody == 1 || mBody == 2 ? 35.0f : 40.0f;
  mStart = ladder->toWorld(ZeVector3(0, 0, out));
  approach(mStart, ladder->getAngleY() + cSub::kPi, isEnemy(*c) ? kEnemyClimb : kPlayerGlide);
  c->setStageAdjust(false);
  c->mObjAdj.setAllSkip(true);
  mCycle = 0;
  mReleaseTimer = uOmLadderV::kReleaseSeconds;
}

s32 cOmLadderEventV_climb::eventMove() {
  uCharacter* c = getCharacter();
  if (!mbUsable || !c) return kStateFinished;
  uOmLadder* base = getLadder();
  uOmLadderV* ladder = base ? base->castTo<uOmLadderV>() : nullptr;
  // A lost ladder jumps to the closing step, which keeps steps 0 and 1 from using a null pointer
  // and still hands the character back to action 0.
  if (!ladder) mSub = 3;
  if (uEm10* em = c->castTo<uEm10>()) em->mScale = ZeVector3(1, 1, 1);
  // The ladder is free for the next climber 2 s after this one started.
  if (ladder && !mbRelease) {
    mReleaseTimer -= frameStep(*c);
    if (mReleaseTimer <= 0.0f) {
      // Only a climbed state is changed, so another state set meanwhile survives. mbRelease then
      // stops the timer and tells end that the ladder is no longer this climber's to free.
      if (ladder->mLadderState == uOmLadder::kStateClimbed) ladder->mLadderState = uOmLadder::kStateStanding;
      mbRelease = 1;
    }
  }
  switch (mSub) {
    case 0:
      if (stepApproach()) break;
      play(0, 30.0f, 4);
      ladder->mbEventReady = 1;
      mSub = 1;
      break;
    case 1: {
      // While in this step a player's attack node, indexed by player number, follows joint 4, or
      // mPos if that joint is missing. It runs ahead of the motion check so that it updates every
      // frame, not just between rungs.
      if (uPlayer* player = c->castTo<uPlayer>(); player && player->mPlayerNo < 4) {
        const uModel::Joint* joint = player->getJoint(4);
        const ZeVector3 at = joint ? ZeVector3(joint->mWorldMat.m[3].x, joint->mWorldMat.m[3].y,
                                               joint->mWorldMat.m[3].z)
                                   : player->mPos;
        if (cHitTree::Node* node = ladder->mHit.getNode(player->mPlayerNo)) {
          node->setShapeFromPoints(uOmLadderV::kNodeSize, &at, nullptr);
          ladder->mHit.enableAttackNode(player->mPlayerNo, true, ladder->mHitSetGroup[0], uOmLadderV::kHitParam);
        }
      }
      if (!isMotionOver()) break;
      const s32 cycles = uOmLadder::climbCycles(ladder->getHeight());
      ZeVector3 pos = c->mPos;
      // Motions 1 and 2 alternate, and the exit depends on which came last. Height 400 gives
      // trunc(200 x 0.02 + 0.5) = 4 cycles: 1, 2, 1, 2, then exit 3. An odd count ends with 4, and
      // height 200 gives 0 cycles and goes straight to 3.
      if (mCycle < cycles) {
        play(mCycle % 2 == 0 ? 1 : 2, 0.0f, 4);
        ++mCycle;
        // Height is computed from mStart and the cycle count rather than added to the current y,
        // so errors do not build up from rung to rung.
        pos.y = mStart.y + uOmLadderV::kCycleRise * f32(mCycle);
      } else {
        play(mCycle % 2 == 0 ? 3 : 4, 0.0f, 4);
        // The exit height comes from the ladder's real height, which absorbs whatever the rounded
        // cycle count left over.
        pos.y = mStart.y + ladder->getHeight() - uOmLadderV::kExitDrop;
        mSub = 2;
      }
      c->setPosChecked(pos);
      break;
    }
    case 2:
      if (isMotionOver()) mSub = 3;
      break;
    case 3:
      c->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
      resetThink(*c);
      mSub = 10;
      break;
    default:
      break;
  }
  return kStateRunning;
}

void cOmLadderEventV_climb::end() {
  uCharacter* c = mbUsable ? getCharacter() : nullptr;
  if (c) {
    c->setStageAdjust(true);
    if (uEm10* em = c->castTo<uEm10>()) em->mScale = em->mSavedScale;
  }
  uOmLadder* ladder = getLadder();
  // Frees the ladder if the event ends before the timer did. Once mbRelease is set, a climbed
  // state may belong to the next climber and must stay.
  if (ladder && !mbRelease && ladder->mLadderState == uOmLadder::kStateClimbed)
    ladder->mLadderState = uOmLadder::kStateStanding;
  // Switches off the attack node that step 1 enabled, under the same player number limit.
  if (ladder && c)
    if (uPlayer* player = c->castTo<uPlayer>(); player && player->mPlayerNo < 4)
      ladder->mHit.enableAttackNode(player->mPlayerNo, false, 0, 0);
  cOmLadderEvent::end();
}
