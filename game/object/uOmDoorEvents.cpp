// The players' and enemies' door events: the walk into the stand pose, the
// door motions of the actor and the moment its push or blow reaches the door.
#include "game/object/uOmDoorEvents.h"

#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "render/model/uModel.h"

// Plays the actor's half of a door action, with the player or enemy as owner and the door as
// partner. mStep[0] leads an event through finding the stand pose, gliding into it, playing the
// motion and finishing; the kick skips the glide. The events steer the door by raising its
// mImpact, which the door's own action waits for before it moves the leaf. The actor and door are
// looked up again at each step, since either may disappear. On the way out the actor is sent back
// to action 0.
ZE_DTI_DEFINE(cOmDoorEventPL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmDoorEventPL_ActOpenHand, cOmDoorEventPL, 0, 0)
ZE_DTI_DEFINE(cOmDoorEventPL_ActOpenKick, cOmDoorEventPL, 0, 0)
ZE_DTI_DEFINE(cOmDoorEventPL_ActMiss, cOmDoorEventPL, 0, 0)
ZE_DTI_DEFINE(cOmDoorEventEM, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmDoorEventEM_ActOpen, cOmDoorEventEM, 0, 0)
ZE_DTI_DEFINE(cOmDoorEventEM_ActBang, cOmDoorEventEM, 0, 0)

namespace {

constexpr f32 kApproachSeconds = 0.1f;
constexpr u32 kMotionAttrRun = 4;
constexpr u32 kEnemyHoldAttr = 0x10;
constexpr u8 kStepPose = 0, kStepApproach = 1, kStepMotion = 2;

bool motionEnded(const uModel& model) { return (model.mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }

// Steps 0 and 1 of every event with a pose approach.
bool approachPose(uCharacter& actor, uOmDoor& door, cPosHokan& hokan, f32 seconds, u8& step, s32& result) {
  // The first call only plans the path and later calls follow it. True is returned once, in the
  // step of arrival; result is touched only when the door has no stand pose for the side. The
  // door's action must have set mDoorSide before this runs.
  if (step == kStepPose) {
    ZeVector3 pos = actor.mPos, angle;
    const ZeVector3 from = actor.mPos, fromAngle = actor.getAngle();
    if (!door.getStandPose(pos, angle, door.mDoorSide)) {
      result = cEventAct::kStateAborted;
      return false;
    }
    hokan.setup(&from, &fromAngle, &pos, &angle, seconds, true);
    step = kStepApproach;
    return false;
  }
  if (step != kStepApproach) return false;
  ZeVector3 pos = actor.mPos, angle = actor.getAngle();
  const sFps* fps = sFps::get();
  // The glide follows the actor's own time scale, so a slowed actor takes longer than the given
  // seconds. Without a frame timer it advances by zero.
  const bool going = hokan.step(actor.mTimeScale * (fps ? fps->mDeltaSec : 0.0f), &pos, &angle);
  actor.setPosChecked(pos);
  actor.setAngle(angle);
  if (going) return false;
  step = kStepMotion;
  return true;
}

}  // namespace

// A motion without a sequence table has no marked attack frame, so its second half stands in: with
// 60 frames this is true from frame 30 to the end. A caller that wants a single blow must
// therefore remember that it has struck.
bool omdoorevent::attackFrameBit(const uCharacter& actor) {
  const uModel::Motion& motion = actor.mMotion[0];
  if (!motion.mpSequenceTable[0]) return motion.mFrame >= motion.mFrameMax * 0.5f;
  return (motion.mSequence[0] & kAttackFrameBit) != 0;
}

// ---- The player's events

uPlayer* cOmDoorEventPL::getPlayer() const { return mpPlayer.get(); }
uOmDoor* cOmDoorEventPL::getDoor() const { return mpDoor.get(); }
uEnemy* cOmDoorEventEM::getEnemy() const { return mpEnemy.get(); }
uOmDoor* cOmDoorEventEM::getDoor() const { return mpDoor.get(); }

void cOmDoorEventPL::start() {
  cEventAct::start();
  if (mState == kStateAborted) return;
  cUnit* owner = getOwner();
  cUnit* partner = getPartner();
  mpPlayer = owner ? owner->castTo<uPlayer>() : nullptr;
  mpDoor = partner ? partner->castTo<uOmDoor>() : nullptr;
  uPlayer* player = getPlayer();
  uOmDoor* door = getDoor();
  if (!player || !door) {
    mState = kStateAborted;
    return;
  }
  // Added to each motion index in play, so one set of constants serves both motion sets. It must
  // be set before the first play, which is why derived starts call this one first.
  mMotionBase = player->mSex == 1 ? kMotionBaseAlt : 0;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->resetLayerWeights();
  player->setMotionList(door->mpMotionList[1], 15);
  player->mStatus |= kStatusDoor;
}

// A failed start is remembered and isMotionOver then reports the motion as over, so the event ends
// instead of waiting for a motion that never runs.
void cOmDoorEventPL::play(u32 index, f32 blend, f32 frame) {
  uPlayer* player = getPlayer();
  mbNoMotion = !player || !player->playMotionOnLayer(0, kMotionList | (mMotionBase + index), blend, frame, 1.0f,
                                                     kMotionAttrRun, 3);
}

bool cOmDoorEventPL::isMotionOver() const {
  const uPlayer* player = getPlayer();
  return mbNoMotion || !player || motionEnded(*player);
}

// False means either still on the way or aborted; callers must look at result to tell the two
// apart.
bool cOmDoorEventPL::approach(uCharacter& actor, f32 seconds, s32& result) {
  uOmDoor* door = getDoor();
  return door && approachPose(actor, *door, mHokan, seconds, mStep[0], result);
}

void cOmDoorEventPL::toAction0() {
  if (uPlayer* player = getPlayer()) player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

// Hand: the player pushes; the door's kick prompt is armed while the
// door's motion is in its first 90 frames.
cOmDoorEventPL_ActOpenHand::~cOmDoorEventPL_ActOpenHand() { removeKickPrompt(); }

void cOmDoorEventPL_ActOpenHand::removeKickPrompt() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpKickPrompt) buttons->remove(mpKickPrompt);
  mpKickPrompt = nullptr;
}

void cOmDoorEventPL_ActOpenHand::end() {
  removeKickPrompt();
  cOmDoorEventPL::end();
}

s32 cOmDoorEventPL_ActOpenHand::eventMove() {
  uPlayer* player = getPlayer();
  uOmDoor* door = getDoor();
  if (mState == kStateAborted || !player || !door) {
    toAction0();
    return kStateAborted;
  }
  // A door that breaks during the push ends the event normally, since there is no leaf left to
  // push.
  if (door->mActionNo == uOmDoor::kRowBreak) {
    toAction0();
    return kStateFinished;
  }
  s32 result = kStateRunning;
  if (mStep[0] < kStepMotion) {
    if (!approach(*player, kApproachSeconds, result)) {
      if (result == kStateAborted) toAction0();
      return result;
    }
    play(kMotionHand, 10.0f, 0.0f);
    player->mStatus |= kStatusHand;
    if (sActionButton* buttons = sActionButton::get())
      mpKickPrompt = buttons->entry(door, 1, s32(player->mPlayerNo), uOmDoor::kKickPromptKind,
                                    uOmDoor::kKickPromptMode, uOmDoor::kKickPromptCheck,
                                    uOmDoor::kKickPromptMessage, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                                    &uOmDoor::onKickButtonPress,
                                    mArg == 1 ? uOmDoor::kKickValueBoth : uOmDoor::kKickValueOne, 0, 0.0f, nullptr,
                                    0);
    // Arms one kick for this push; pressing the prompt clears it again.
    door->mbKickArmed = 1;
    return kStateRunning;
  }
  if (mStep[0] != kStepMotion) return kStateFinished;
  // Raised from the first step after the hand motion begins, so the leaf starts almost together
  // with the arms instead of at a marked frame.
  door->mImpact = 1;
  const f32 frame = door->getDoorMotionFrame();
  // The window is measured on the door's motion, not the player's, and the prompt is switched on
  // and off at each step as the leaf passes through it.
  if (mpKickPrompt)
    mpKickPrompt->mEnable = door->mbKickArmed && frame >= kKickWindowFirst && frame <= kKickWindowLast ? 1 : 0;
  if (!isMotionOver()) return kStateRunning;
  mStep[0] = 3;
  toAction0();
  return kStateFinished;
}

// Kick: no approach; the impact at the kick's frame 27.
bool cOmDoorEventPL_ActOpenKick::isChainCharacter() const {
  const uPlayer* player = getPlayer();
  return player && player->getCharacterId() == kChainCharacter;
}

void cOmDoorEventPL_ActOpenKick::start() {
  cOmDoorEventPL::start();
  if (mState != kStateAborted && isChainCharacter()) getPlayer()->setChainWeights(kChainWeightA, kChainWeightB);
}

void cOmDoorEventPL_ActOpenKick::end() {
  cOmDoorEventPL::end();
  if (isChainCharacter()) getPlayer()->resetChainWeights();
}

s32 cOmDoorEventPL_ActOpenKick::eventMove() {
  uPlayer* player = getPlayer();
  uOmDoor* door = getDoor();
  if (mState == kStateAborted || !player || !door) {
    toAction0();
    return kStateAborted;
  }
  switch (mStep[0]) {
    case 0:
      play(kMotionKick, 10.0f, kKickStartFrame);
      // The kick can follow a hand opening, whose event raised this at each step. Without the
      // reset the leaf could fly open before the foot arrives.
      door->mImpact = 0;
      player->mStatus |= kStatusKick;
      mStep[0] = 1;
      return kStateRunning;
    case 1:
      // If the kick motion could not start, its frame would never come, so the impact is given at
      // once and the door is not left waiting.
      if (mbNoMotion || player->mMotion[0].mFrame >= kImpactFrame) {
        door->mImpact = 1;
        mStep[0] = 2;
      }
      return kStateRunning;
    case 2:
      if (!isMotionOver()) return kStateRunning;
      mStep[0] = 3;
      toAction0();
      return kStateFinished;
    default: return kStateFinished;
  }
}

// Rattle: the blow at the motion's attack frame takes 150 from the lock on
// its side and pushes a blocking co-op box.
s32 cOmDoorEventPL_ActMiss::eventMove() {
  uPlayer* player = getPlayer();
  uOmDoor* door = getDoor();
  if (mState == kStateAborted || !player || !door) {
    toAction0();
    return kStateAborted;
  }
  s32 result = kStateRunning;
  if (mStep[0] < kStepMotion) {
    if (!approach(*player, kApproachSeconds, result)) {
      if (result == kStateAborted) toAction0();
      return result;
    }
    play(kMotionRattle, 10.0f, 0.0f);
    player->setStateByte(kPlayerStateRattle);
    return kStateRunning;
  }
  if (mStep[0] != kStepMotion) return kStateFinished;
  // The leaf begins to shake as soon as the motion runs, while the blow to the lock waits for the
  // attack frame below.
  door->mImpact = 1;
  // mStep[1] limits the rattle to one blow, since the attack bit may stay up over several steps. A
  // missing motion lets the blow through immediately, so the lock is still hit.
  if (!mStep[1] && (mbNoMotion || omdoorevent::attackFrameBit(*player))) {
    mStep[1] = 1;
    if (sNoxSound* sound = sNoxSound::get())
      sound->playSeOnJoint(door->mSoundResource.get(), uOmDoor::kSeBlow, player, player, kBlowJoint);
    door->hitLock(uOmDoor::kBlowPoints, true);
    door->pushBlockingBox(0);
  }
  if (!isMotionOver()) return kStateRunning;
  mStep[0] = 3;
  toAction0();
  return kStateFinished;
}

// ---- The enemy's events

void cOmDoorEventEM::start() {
  cEventAct::start();
  if (mState == kStateAborted) return;
  cUnit* owner = getOwner();
  cUnit* partner = getPartner();
  mpEnemy = owner ? owner->castTo<uEnemy>() : nullptr;
  mpDoor = partner ? partner->castTo<uOmDoor>() : nullptr;
  uEnemy* enemy = getEnemy();
  uOmDoor* door = getDoor();
  if (!enemy || !door) {
    mState = kStateAborted;
    return;
  }
  enemy->mObjAdj.setAllSkip(false);
  enemy->resetLayerWeights();
  enemy->setMotionList(door->mpMotionList[2], 15);
}

void cOmDoorEventEM::play(u32 index, f32 blend) {
  uEnemy* enemy = getEnemy();
  mbNoMotion = !enemy || !enemy->setMotionLayer0(kMotionList | index, blend, 0.0f, 1.0f, kMotionAttrRun);
}

bool cOmDoorEventEM::isMotionOver() const {
  const uEnemy* enemy = getEnemy();
  return mbNoMotion || !enemy || motionEnded(*enemy);
}

bool cOmDoorEventEM::approach(uCharacter& actor, f32 seconds, s32& result) {
  uOmDoor* door = getDoor();
  return door && approachPose(actor, *door, mHokan, seconds, mStep[0], result);
}

s32 cOmDoorEventEM_ActOpen::eventMove() {
  uEnemy* enemy = getEnemy();
  uOmDoor* door = getDoor();
  if (mState == kStateAborted || !enemy || !door) {
    if (enemy) enemy->requestAction(0, 0, nullptr, -1, 0);
    return kStateAborted;
  }
  s32 result = kStateRunning;
  if (mStep[0] < kStepMotion) {
    // The enemy's current motion is held while it glides into the pose; the opening motion
    // replaces it on arrival.
    if (mStep[0] == kStepPose) enemy->mMotion[0].mAttr = u16(kEnemyHoldAttr);
    if (!approach(*enemy, kApproachSeconds, result)) {
      if (result == kStateAborted) enemy->requestAction(0, 0, nullptr, -1, 0);
      return result;
    }
    play(0, 15.0f);
    return kStateRunning;
  }
  if (mStep[0] == kStepMotion) {
    // Until this frame the door's action keeps its forced motion held, so the leaf starts to swing
    // when the enemy's push reaches it.
    if (mbNoMotion || enemy->mMotion[0].mFrame >= kImpactFrame) {
      door->mImpact = 1;
      mStep[0] = 3;
    }
    return kStateRunning;
  }
  door->mImpact = 1;
  if (!isMotionOver()) return kStateRunning;
  enemy->requestAction(0, 0, door, -1, 0);
  return kStateFinished;
}

bool cOmDoorEventEM_ActBang::blowLands(bool attackBit, u8& blowFlag) {
  const bool lands = attackBit && !blowFlag;
  blowFlag = lands ? 1 : 0;
  return lands;
}

s32 cOmDoorEventEM_ActBang::eventMove() {
  uEnemy* enemy = getEnemy();
  uOmDoor* door = getDoor();
  if (mState == kStateAborted || !enemy) {
    if (enemy) enemy->requestAction(0, 0, nullptr, -1, 0);
    return kStateAborted;
  }
  if (!door || door->isDoorDead()) {
    // The door may die under the blows; the engagement is released before the enemy leaves,
    // because the normal ending further down is not reached.
    if (door) door->mEngagedEnemy = 0;
    enemy->requestAction(0, 0, nullptr, -1, 0);
    return kStateFinished;
  }
  s32 result = kStateRunning;
  if (mStep[0] < kStepMotion) {
    // Read before approach, which advances mStep[0] in the same call. An abort can come only from
    // this pose step, before mEngagedEnemy is set, so the abort branch has nothing to release.
    const bool posing = mStep[0] == kStepPose;
    const bool there = approach(*enemy, kApproachSeconds, result);
    if (result == kStateAborted) {
      enemy->requestAction(0, 0, nullptr, -1, 0);
      return result;
    }
    if (posing) {
      door->mEngagedEnemy = 1;
      enemy->mMotion[0].mAttr = u16(enemy->mMotion[0].mAttr | 1u);
      mbBlow = 0;
    }
    if (there) play(1, 30.0f);
    return kStateRunning;
  }
  door->mImpact = 1;
  if (blowLands(omdoorevent::attackFrameBit(*enemy), mbBlow)) {
    door->playDoorSe(uOmDoor::kSeBlow);
    door->hitLock(uOmDoor::kBlowPoints, false);
    // An enemy's blow takes 50 points from a blocking box, against 150 for a player's rattle or
    // kick.
    door->pushBlockingBox(1);
  }
  if (!isMotionOver()) return kStateRunning;
  // Motion 1 was started on arrival with the step at 2. When it ends, motion 2 plays and the step
  // becomes 3; then motion 3 plays and the step becomes 4. When that one ends, the enemy lets go
  // of the door, so one bout is three motions long.
  if (mStep[0] < 4) {
    play(mStep[0], 0.0f);  // step 2 plays motion 2, step 3 motion 3
    ++mStep[0];
    return kStateRunning;
  }
  door->mEngagedEnemy = 0;
  enemy->requestAction(0, 0, nullptr, -1, 0);
  return kStateFinished;
}
