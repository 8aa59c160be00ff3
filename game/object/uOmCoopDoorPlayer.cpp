// The players' part of the co-op door: taking position (ready) and the kick.
#include "core/unit/cUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOmCoopDoor.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/sound/sNoxSound.h"
#include "render/model/uModel.h"

// Walks a player through the co-op door's two event actions: taking up position and waiting, then
// the kick. Both build on a base that holds handles to the player and the door, a step number and
// a flag for a motion that failed to play. start() poses the player and sets flags, eventMove()
// advances the steps, and end() takes the pose changes back. The player's action and the door meet
// in the door's mSignal, which the player raises when the door may react, and in requests sent by
// player slot. A helper for side zones is shared with other co-op objects.
ZE_DTI_DEFINE(cOmCoopEventPl, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmCoopDoorActionPl, cOmCoopEventPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopDoorAction_pl_act_push_ready, cOmCoopDoorActionPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopDoorAction_pl_act_push_kick, cOmCoopDoorActionPl, 0, 0)

cAreaHit* coopobject::makeSideZone(uObjModel& object, s32 kind, u32 flags, const ZeVector3& centre,
                                   const ZeVector3& box, f32 yaw, f32 angleDeg) {
  // Null comes back both when there is no zone manager and when the zone could not be created, so
  // callers must accept a side without a zone.
  sAreaHit* zones = sAreaHit::get();
  if (!zones) return nullptr;
  sAreaHit::Desc desc;
  desc.mType = kind;
  desc.mFlags = flags;
  desc.mPos = centre;
  desc.mBoxSize = box;
  desc.mAngle = ZeVector3(0, yaw, 0);
  cAreaHit* zone = zones->createFromDesc(desc, &object);
  if (zone) {
    zone->setShapeParam1(yaw);
    // angleDeg is the half angle to either side, while the shape takes the whole window in
    // radians: 45 gives 2 * 45 * pi / 180, about 1.57.
    zone->setShapeParam2(2.0f * angleDeg * cSub::kPi / 180.0f);
  }
  return zone;
}

namespace {

// The event frame of the running motion: a bit of its first event sequence
// turns on; a motion without sequences has it half-way through.
bool doorPlEventFrame(const uModel& model) {
  const uModel::Motion& motion = model.mMotion[0];
  // This fallback stays true from the half-way frame on, so a caller that wants one event must
  // keep its own latch, as mbSoundPlayed does.
  if (!motion.mpSequenceTable[0]) return motion.mFrame >= motion.mFrameMax * 0.5f;
  // Compares with the previous sequence bits: 01 followed by 11 leaves 10 and fires, while a bit
  // that stays on gives 0.
  return (motion.mSequence[0] & ~motion.mPrevSequence[0]) != 0;
}

u32 doorPlMotion(const uPlayer& player, u32 index) {
  // 0xF00 carries the 15 under which start() sets the door's player motion list. It is OR-ed in,
  // so the index plus the step must stay below 0x100.
  return 0xF00u | (index + (player.mSex == 1 ? cOmCoopDoorAction_pl_act_push_ready::kMotionAltStep : 0u));
}

// Push-out shapes of the player while it stands at the door.
void doorPlPushOut(uPlayer* player, u32 attribute, u32 word) {
  player->mObjAdj.setNodeAttrAll(attribute);
  for (u32 i = 0; i < player->mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = player->mObjAdj.getNode(i)) node->mAttr2 = word;
}

void doorPlMainStatus(bool on) {
  if (cNoxMainState* state = cNoxMainState::get()) {
    if (on)
      state->setStatusFlag(cOmCoopDoorAction_pl_act_push_kick::kMainStatusKick);
    else
      state->clearStatusFlag(cOmCoopDoorAction_pl_act_push_kick::kMainStatusKick);
  }
}

}  // namespace

// Asked several times a frame by every step of the event: the class was
// checked once, when holdUnits stored the handle (the only writer), and a
// handle to a deleted unit reads null, so the unit is that player or none.
uPlayer* cOmCoopEventPl::getPlayer() const { return static_cast<uPlayer*>(mpPlayer.get()); }

// Both handles are stored even if one unit is missing, so getPlayer() can still find the player
// for end() after a start that failed for want of a door. The return value is stricter: it is null
// unless both are there.
uPlayer* cOmCoopEventPl::holdUnits(cUnit* door) {
  cUnit* owner = getOwner();
  uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
  mpPlayer = player;
  mpDoor = door;
  mStepNo = 0;
  mbNoMotion = 0;
  return player && door ? player : nullptr;
}

bool cOmCoopEventPl::isMotionOver() const {
  const uPlayer* player = getPlayer();
  // A missing motion or player counts as over, otherwise a step that waits for the end of a motion
  // would wait forever.
  return mbNoMotion || !player || coopobject::isMotionOver(*player);
}

void cOmCoopEventPl::play(u32 motion, f32 blend, f32 frame, u32 attr, u32 options) {
  uPlayer* player = getPlayer();
  mbNoMotion = !player || !player->playMotionOnLayer(0, motion, blend, frame, 1.0f, attr, options);
}

uOmCoopDoor* cOmCoopDoorActionPl::getDoor() const {
  // The handle holds a plain cUnit, since the gate's actions use the same base, so the class is
  // checked on each call.
  cUnit* unit = mpDoor.get();
  return unit ? unit->castTo<uOmCoopDoor>() : nullptr;
}

void cOmCoopDoorActionPl::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  uOmCoopDoor* door = partner && partner->isAlive() ? partner->castTo<uOmCoopDoor>() : nullptr;
  uPlayer* player = holdUnits(door);
  // Past this line door is not null either, because holdUnits returns the player only together
  // with a door.
  if (!player) return;
  player->mStatus = 0;
  player->mStatus2 = 0;
  player->mSituationCode = 0;
  player->setMotionList(door->getPlayerMotionList(), 15);
}

// ---- Ready

cOmCoopDoorAction_pl_act_push_ready::~cOmCoopDoorAction_pl_act_push_ready() { removeLetGo(); }

// Runs from end() and again from the destructor; the cleared pointer makes the second run do
// nothing.
void cOmCoopDoorAction_pl_act_push_ready::removeLetGo() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpLetGoPrompt) buttons->remove(mpLetGoPrompt);
  mpLetGoPrompt = nullptr;
}

void cOmCoopDoorAction_pl_act_push_ready::start() {
  cOmCoopDoorActionPl::start();
  uPlayer* player = getPlayer();
  uOmCoopDoor* door = getDoor();
  if (!player || !door) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 0);
  doorPlPushOut(player, 1, 11);
  if (door->isDoor()) player->setScrAdjSleep(1, player->mPos);
  player->setStatusFlags(kStatusReady, 0.0f);
  mTimer = 0.0f;
  const s32 slot = s32(player->mPlayerNo);
  if (door->isArea()) door->updatePartnerPrompt(slot, true);
  door->getDoorPoint(player, true);
  door->request(slot, uOmCoopDoor::kCodeReady, 0);
}

// A door goes through steps 0, 1, 2, 3, 4; an area jumps from 0 to 2, without the step-in motion
// and its sound. Losing the player or the door aborts the action at any step.
s32 cOmCoopDoorAction_pl_act_push_ready::eventMove() {
  uPlayer* player = getPlayer();
  uOmCoopDoor* door = getDoor();
  if (!player || !door) return kStateAborted;
  // Set again on each move while the action runs, and taken off in end().
  player->mPlayerMask = u8(player->mPlayerMask | 0x4);
  if (player->mLife == 1) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    return kStateRunning;
  }
  mTimer -= door->getObjectStep();
  const s32 slot = s32(player->mPlayerNo);
  auto entryLetGo = [&]() {
    // The last step calls this on every move for an area, so an existing prompt must stop a second
    // entry.
    if (mpLetGoPrompt) return;
    if (sActionButton* buttons = sActionButton::get())
      mpLetGoPrompt = buttons->entry(door, 0, slot, uOmCoopDoor::kCategoryLetGo, uOmCoopDoor::kModeAlways,
                                     uOmCoopDoor::kButtonLetGo, uOmCoopDoor::kCaptionLetGo, 0.0f, nullptr, nullptr, 0,
                                     nullptr, -1, &uOmCoopDoor::onLetGoPrompt, 0, 0, 0.0f, nullptr, 0);
  };
  switch (mStepNo) {
    case 0:
      if (mTimer > 0.0f || player->moveByController(false)) break;
      if (door->isArea()) {
        if (door->getVariant() != 3) player->setWeaponDraw(0, 1, 1);
        mTimer = kAreaWaitSeconds;
        mStepNo = 2;
        break;
      }
      play(doorPlMotion(*player, kMotionReadyIn), 10.0f, 0.0f, 0);
      mStepNo = 1;
      break;
    case 1:
      // A motion that failed to play has no event frame, so mbNoMotion lets the sound, the prompt
      // and the door's signal through at once.
      if (!mbSoundPlayed && (mbNoMotion || doorPlEventFrame(*player))) {
        mbSoundPlayed = 1;
        if (sNoxSound* sound = sNoxSound::get())
          sound->playSeOnJoint(door->mSoundResource.get(), kReadySound, player, player, kReadyJoint);
        entryLetGo();
        door->mSignal = 1;
      }
      if (isMotionOver()) mStepNo = 2;
      break;
    case 2: {
      player->setStatusFlags(kStatusReady, 0.0f);
      player->mSituationCode = door->isArea() ? kSituationArea : kSituationDoor;
      // A door player counts as set from here; an area player gets the same flag one step later,
      // when its ready motion has ended.
      if (door->isDoor()) player->setStatusFlags(kStatusSet, 0.0f);
      const bool areaAlt = door->isArea() && door->getVariant() == 3;
      play(areaAlt ? kAreaReadyMotion : doorPlMotion(*player, kMotionReady), 30.0f, 0.0f, 4);
      mStepNo = 3;
      break;
    }
    case 3:
      // For an area this is the first signal, since step 1, where a door player gives it, was
      // skipped.
      door->mSignal = 1;
      if (isMotionOver()) {
        if (door->isArea()) player->setStatusFlags(kStatusSet, 0.0f);
        const bool areaAlt = door->isArea() && door->getVariant() == 3;
        play(areaAlt ? kAreaWaitMotion : doorPlMotion(*player, kMotionWait), 30.0f, 0.0f, 0);
        mStepNo = 4;
      }
      break;
    default:
      if (door->isArea()) entryLetGo();
      break;
  }
  // A door's prompt is entered during step 1, but is enabled only from step 2 on.
  if (mStepNo >= 2 && mpLetGoPrompt) mpLetGoPrompt->mEnable = 1;
  return kStateRunning;
}

void cOmCoopDoorAction_pl_act_push_ready::end() {
  removeLetGo();
  uPlayer* player = getPlayer();
  uOmCoopDoor* door = getDoor();
  // The player and the door are tested apart: either may be gone by now, and the other still has
  // to be put back.
  if (player) {
    doorPlPushOut(player, 0, 0);
    if (door && door->isDoor()) player->setScrAdjSleep(0, player->mPos);
    player->mPlayerMask = u8(player->mPlayerMask & ~0x4);
  }
  if (door) {
    if (player) {
      door->clearManagerBit(s32(player->mPlayerNo));
      player->mSituationCode = 0;
    }
    door->updatePartnerPrompt(0, false);
  }
  cOmCoopDoorActionPl::end();
}

// ---- Kick

void cOmCoopDoorAction_pl_act_push_kick::start() {
  cOmCoopDoorActionPl::start();
  uPlayer* player = getPlayer();
  uOmCoopDoor* door = getDoor();
  if (!player || !door) return;
  player->stopForEvent(1, 0, 1);
  doorPlPushOut(player, 1, 0);
  if (door->isDoor()) player->setScrAdjSleep(1, player->mPos);
  if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(0, true);
  doorPlMainStatus(true);
  door->getDoorPoint(player, false);
  const bool alt = player->mSex == 1;
  // The motion for mSex 1 plays from its first frame; the other one is entered at kKickStartFrame.
  play(doorPlMotion(*player, kMotionKick), 10.0f, alt ? 0.0f : kKickStartFrame, 4);
  player->setStatusFlags(kStatusKick, 0.0f);
  player->setStateByte(kPawnStateKick);
}

s32 cOmCoopDoorAction_pl_act_push_kick::eventMove() {
  uPlayer* player = getPlayer();
  uOmCoopDoor* door = getDoor();
  if (!player || !door) return kStateAborted;
  // Step 1 means the kick has ended and action 0 was requested, so a further call must not request
  // it again.
  if (mStepNo != 0) return kStateFinished;
  // Raised on every move of the kick, so a door that clears the signal meanwhile still gets it on
  // the next one.
  door->mSignal = 1;
  if (!isMotionOver()) return kStateRunning;
  player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  mStepNo = 1;
  return kStateFinished;
}

void cOmCoopDoorAction_pl_act_push_kick::end() {
  if (sNoxCamera* camera = sNoxCamera::get()) camera->resetViewLayout();
  uPlayer* player = getPlayer();
  uOmCoopDoor* door = getDoor();
  if (player) {
    doorPlPushOut(player, 0, 0);
    if (door && door->isDoor()) player->setScrAdjSleep(0, player->mPos);
  }
  // Cleared outside the player test, so the status goes off even if the player has vanished during
  // the kick.
  doorPlMainStatus(false);
  cOmCoopDoorActionPl::end();
}
