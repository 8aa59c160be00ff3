// The explosives a player works: the hanging one a player drops (the host
// grants the press, every member runs the drop) and the one a player kicks
// over, which explodes where it lands; and the player's side of both.
#include <cmath>

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Two player-worked explosives run here as action state machines, paired with event actions on the
// player. A press starts a waiting event on the player and sends a request; the host reserves the
// object and answers with a grant or a refusal through onNetEvent. A grant starts the object's
// action, which starts the player's event, and from then on the two drive each other: the event
// walks the player to a spot, plays the motion and releases the object. Both sides count their
// progress in mStep[0], and the object's sub flags and player bits let a newly created object
// resume a drop.
ZE_DTI_DEFINE_NOINSTANCE(uOmExplosive_Fell, uOmExplosive, 0, 0)
ZE_DTI_DEFINE(uOmExplosive_Fell_cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmExplosive_Fell_cActWait, uOmExplosive_Fell_cActBase, 0, 0)
ZE_DTI_DEFINE(uOmExplosive_Fell_cActLetFall, uOmExplosive_Fell_cActBase, 0, 0)
ZE_DTI_DEFINE(uOmExplosive_Fell_cActFall, uOmExplosive_Fell_cActBase, 0, 0)
ZE_DTI_DEFINE(uOmExplosive_Fell_cActFallen, uOmExplosive_Fell_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08db_cActWait, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08db_cActFall, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08db_cActExplode, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(cOmExplosiveEventPL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOm08baEventPL_ActFall, cOmExplosiveEventPL, 0, 0)
ZE_DTI_DEFINE(cOm08dbEventPL_ActKick, cOmExplosiveEventPL, 0, 0)

namespace {

// The row position is the Act value, so the order must follow the enum in uOmExplosive_Fell and
// the length must match getActionCount. Rows 3 and 5 share the fall class and rows 1 and 6 the
// explode class; only the second number tells them apart.
const uPawn::ActionRow kFellRows[7] = {
    {&uOmExplosive_Fell_cActWait::DTI, 0}, {&uOmExplosive_cActExplode::DTI, 0},
    {&uOmExplosive_Fell_cActLetFall::DTI, 0}, {&uOmExplosive_Fell_cActFall::DTI, 0},
    {&uOmExplosive_Fell_cActFallen::DTI, 0}, {&uOmExplosive_Fell_cActFall::DTI, 1},
    {&uOmExplosive_cActExplode::DTI, 1}};
// These rows follow uOm08db's own enum, where 1 is the fall and 2 the explosion. The base class's
// kActExplode is 1, so using that constant on this object would select the fall.
const uPawn::ActionRow k08dbRows[3] = {
    {&uOm08db_cActWait::DTI, 0}, {&uOm08db_cActFall::DTI, 0}, {&uOm08db_cActExplode::DTI, 0}};

// A press also sends kWhatGrant: it asks for the grant, and fellRouteRequest passes it on
// unchanged or turns it into kWhatRefuse.
constexpr s32 kWhatGrant = 0, kWhatRefuse = 1;
// Player slots run from 0 to 3, so 4 cannot be mistaken for a single player.
constexpr u32 kEveryPlayer = 4;
// Attribute 4 becomes 0x104 and attribute 6 becomes 0x106; the low byte is left as it was.
constexpr u16 kAttrMirror = 0x100;  // added to a motion attribute to play it mirrored

// Slots can come from a network event or from getFirstPlayerBit, so the range is checked here.
// Callers must handle null both for a bad slot and for a missing player manager.
uPlayer* fellPlayerOf(s32 slot) {
  sPlayer* players = sPlayer::get();
  return players && slot >= 0 && slot < 4 ? players->getPlayer(slot) : nullptr;
}

// Without the frame manager the step is 0, so timers and the player's placement stand still
// instead of jumping.
f32 fellFrameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// A live contact forces life 0 (and tells the others); life 0 asks for the
// explosion, sent.
void fellCheckContact(uOmExplosive& object, s32 explodeAction) {
  // The contact counts only if it is a pawn that is active and still has life. The test of the
  // object's own life makes setLife and sendDestroyed run once: on the next call life is already 0
  // and only the request below is made.
  cUnit* victim = object.mHit.getVictim();
  const uPawn* contact = victim ? victim->castTo<uPawn>() : nullptr;
  if (contact && contact->getState() == cUnit::kStateActive && contact->mLife > 0 && object.mLife > 0) {
    object.setLife(0);
    object.sendDestroyed();
  }
  // This stands outside the contact test, so a life that reached 0 in another way also leads to
  // the explosion.
  if (object.mLife <= 0) object.requestAction(explodeAction, 0);
}

// Both explosives use the same button and prompt id from uOmExplosive_Fell; only the art, the zone
// and the callback differ. The result is null when there is no button manager.
cActionButton* fellAddPrompt(uOmExplosive& object, s32 art, cAreaHit* zone, cActionButton::Callback press) {
  sActionButton* buttons = sActionButton::get();
  return buttons ? buttons->entry(&object, 1, kEveryPlayer, uOmExplosive_Fell::kButton, 1,
                                  uOmExplosive_Fell::kPromptId, art, 0.0f, zone, nullptr, 0, nullptr, -1, press, 0, 0,
                                  0.0f, nullptr, 0)
                 : nullptr;
}

// Takes the pointer by reference and clears it, so a second call does nothing and a start may call
// it before adding a new prompt.
void fellRemovePrompt(cActionButton*& prompt) {
  if (sActionButton* buttons = sActionButton::get(); buttons && prompt) buttons->remove(prompt);
  prompt = nullptr;
}

// The host's side of a press: the reservation, then every member's event.
void fellRouteRequest(uObjModel& object, s32 player, s32 what, s32 arg) {
  // A request from a slot without a player is dropped with no answer to anyone.
  if (!fellPlayerOf(player)) return;
  // The reservation settles rival presses. If players 0 and 2 both press and 0 is reserved first,
  // the failed reservation for 2 turns its request into a refusal, which takes that player out of
  // the waiting event.
  if (what == kWhatGrant && !object.tryReserveShared(player)) what = kWhatRefuse;
  const sNoxNetwork* network = sNoxNetwork::get();
  // Without a session there is nobody to send to, so the event is handled in place and both cases
  // end in the same onNetEvent.
  if (network && network->isSessionUp())
    object.sendNetRequest(player, what, arg);
  else
    object.onNetEvent(player, what, arg);
}

// Shared by both onPress callbacks, whose castTo yields null for an owner of another class; such a
// press is ignored.
void fellPressAt(uObjModel* object, s32 slot) {
  uPlayer* player = fellPlayerOf(slot);
  if (!object || !player) return;
  // The waiting event has to come before the request. Offline the answer is handled in place, and
  // starting the wait afterwards could replace the event that the grant had just led to.
  player->startEventAction(&cOmEventPL_ActPre::DTI, object, 0);
  object->request(slot, kWhatGrant, 0);
}

}  // namespace

// ---- The hanging explosive

uOmExplosive_Fell::~uOmExplosive_Fell() {
  // The actions are cleared in this destructor because their end methods cast the owner back to
  // this class; once the body is left, the object is only its base class.
  removeZone();
  clearActions();
}

// Used by both preDelete and the destructor; clearing mpZone keeps the second call from handing
// over a zone that is already gone.
void uOmExplosive_Fell::removeZone() {
  uObjModel::removeZone(mpZone);
  mpZone = nullptr;
}

void uOmExplosive_Fell::preDelete() {
  removeZone();
  uOmExplosive::preDelete();
}

const uPawn::ActionRow* uOmExplosive_Fell::getActionTable() { return kFellRows; }

// Either of the two bits in 0x600 is enough. Without a main state the object is not held.
bool uOmExplosive_Fell::isHeld() {
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->getStatusFlag() & kStatusSkip);
}

void uOmExplosive_Fell::init() {
  uOmExplosive::init();
  requestAction(kActWait, kNetFlagLocal);
  // The zone belongs to the object, not to the wait action, so it outlasts action changes; the
  // mpZone test keeps a repeated init from creating a second one.
  if (sAreaHit* zones = sAreaHit::get(); zones && !mpZone) {
    sAreaHit::Desc desc;
    desc.mType = 3;
    desc.mFlags = kZoneFlags;
    desc.mPos = ZeVector3(0, -200, 0);
    desc.mShapeSize = 150.0f;
    desc.mHeight = 300.0f;
    mpZone = zones->createFromDesc(desc, this);
  }
  // Picks up the state of an object that was already used. The fallen bit wins over a player bit,
  // since a finished drop needs no player; a player bit alone means a drop was under way, and it
  // is started again with that player as partner.
  if (testSubFlag(kBitFallen)) {
    requestAction(kActFallen, kNetFlagLocal);
  } else if (const s32 engaged = getFirstPlayerBit(); engaged >= 0) {
    requestAction(kActLetFall, kNetFlagLocal, fellPlayerOf(engaged));
  }
}

// Goes straight to uObjModel::update, passing over the two classes in between. The alternate
// damage node is set from its bit on each update that is not held, so setAltExplode only has to
// change the bit.
void uOmExplosive_Fell::update() {
  if (isHeld()) return;
  uObjModel::update();
  mHit.enableDamageNode(kAltNode, testSubFlag(kBitAltExplode), 0, 0);
}

// Held together with update, so that actions and their timers do not run on while the object
// itself is frozen.
void uOmExplosive_Fell::stepActionHook() {
  if (!isHeld()) stepAction();
}

// False means the hit was refused and nothing changed; true means damage was applied, whether or
// not the object survived. The attacker is recorded only for the hit that takes life to 0 or
// below, before the explosion is requested.
bool uOmExplosive_Fell::onDamage() {
  const DmgInfo* record = freshHit();
  if (!record || (record->Attribute1 & kFlagNoTrip)) return false;
  // Weapon 334 always counts here: only the list's others are refused.
  if (isRefusedWeapon(record->mAttackerKindId, kFlagHeavyShot) || mActionNo == kActExplode) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  if (mLife > 0) return true;
  mKillerSlot = recordAttacker(record);
  requestAction(testSubFlag(kBitAltExplode) ? kActExplodeAlt : kActExplode, kNetFlagLocal);
  return true;
}

void uOmExplosive_Fell::onPress(cUnit* owner, s32 slot, s32, s32, f32) {
  fellPressAt(owner ? owner->castTo<uOmExplosive_Fell>() : nullptr, slot);
}

void uOmExplosive_Fell::onRequest(s32 player, s32 what, s32 arg) { fellRouteRequest(*this, player, what, arg); }

// Runs for a sent event as well as for the direct offline call.
void uOmExplosive_Fell::onNetEvent(s32 slot, s32 what, s32) {
  uPlayer* player = fellPlayerOf(slot);
  if (!player) return;
  if (what == kWhatRefuse) {
    player->requestAction(0, kNetFlagLocal);
  } else if (what == kWhatGrant) {
    // The player bit marks the drop as under way. init reads it to resume the drop, and
    // cOm08baEventPL_ActFall::end tests it before putting the object back to waiting.
    setPlayerBitLocked(slot);
    requestAction(kActLetFall, kNetFlagLocal, player);
  }
}

uOmExplosive_Fell* uOmExplosive_Fell_cActBase::getFell() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmExplosive_Fell>() : nullptr;
}

// Also the way back from a broken-off drop, so it undoes what the drop left behind: the bodies are
// set to the model, an old prompt is replaced and the reservation goes back to the host.
void uOmExplosive_Fell_cActWait::start() {
  for (u8& b : mStep) b = 0;
  uOmExplosive_Fell* object = getFell();
  if (!object) return;
  object->mHavok.placeBodiesAtModel(object, 0);
  fellRemovePrompt(mpPrompt);
  mpPrompt = fellAddPrompt(*object, uOmExplosive_Fell::kPromptArt, object->mpZone, &uOmExplosive_Fell::onPress);
  object->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 4);
  object->returnSharedToHost();
  object->mbExploded = 0;
}

// Here the bodies drive the model, the reverse of start. Contact is checked before damage is
// handled.
void uOmExplosive_Fell_cActWait::move() {
  uOmExplosive_Fell* object = getFell();
  if (!object) return;
  object->mHavok.applyBodiesToModel(object, 0);
  fellCheckContact(*object, uOmExplosive::kActExplode);
  object->updateDamage();
}

void uOmExplosive_Fell_cActWait::end() { fellRemovePrompt(mpPrompt); }

// Chooses the side and hands over to the player. This action has no move of its own: the fall is
// requested by cOm08baEventPL_ActFall once the player has reached the spot.
void uOmExplosive_Fell_cActLetFall::start() {
  for (u8& b : mStep) b = 0;
  uOmExplosive_Fell* object = getFell();
  if (!object) return;
  object->setSubFlag(uOmExplosive_Fell::kBitMirrored, false);
  ZeVector3 spot[2];
  object->localToWorld(&spot[0], nullptr, ZeVector3(-uOmExplosive_Fell::kSpotX, 0, uOmExplosive_Fell::kSpotZ));
  object->localToWorld(&spot[1], nullptr, ZeVector3(uOmExplosive_Fell::kSpotX, 0, uOmExplosive_Fell::kSpotZ));
  s32 mirror = 0;
  // Without the placement unit (0, 0) the drop stays unmirrored.
  sEnemy* enemies = sEnemy::get();
  // The drop is mirrored when the unit is farther from the +X spot than from the -X one. At 140
  // from +X and 120 from -X it is mirrored; at equal distances it is not. The choice goes into the
  // sub flag for the object's motion and into the event argument for the player's, so both must be
  // set together.
  if (const uNoxModel* anchor = enemies ? enemies->findBySetNo(0, 0) : nullptr)
    if ((anchor->mPos - spot[1]).length() > (anchor->mPos - spot[0]).length()) {
      object->setSubFlag(uOmExplosive_Fell::kBitMirrored, true);
      mirror = 1;
    }
  cUnit* partner = getPartner();
  if (uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr)
    player->startEventAction(&cOm08baEventPL_ActFall::DTI, object, mirror);
}

// The skip set here lasts as long as the action; end lifts it again.
void uOmExplosive_Fell_cActFall::start() {
  for (u8& b : mStep) b = 0;
  if (uOmExplosive_Fell* object = getFell()) object->mObjAdj.setAllSkip(true);
}

void uOmExplosive_Fell_cActFall::move() {
  uOmExplosive_Fell* object = getFell();
  if (!object) return;
  switch (mStep[0]) {
    case 0: {
      const bool mirrored = object->testSubFlag(uOmExplosive_Fell::kBitMirrored);
      object->setMotion(0, 1, 0.0f, 0.0f, 1.0f, u16(mirrored ? 4 + kAttrMirror : 4));
      mStep[0] = 1;
      break;
    }
    case 1:
      if (uOmSwitch::isMotionEnded(*object)) {
        // The bit is set before the fallen action is requested, so that its start finds the object
        // already in its end pose and leaves the motion alone.
        object->setSubFlag(uOmExplosive_Fell::kBitFallen, true);
        mStep[0] = 2;
      }
      break;
    case 2:
      object->requestAction(uOmExplosive_Fell::kActFallen, uPawn::kNetFlagLocal);
      // The reservation taken for the press is held through the whole fall and given back only
      // here, or in the wait action's start if the drop is broken off.
      object->returnSharedToHost();
      mStep[0] = 3;
      break;
    default:
      break;
  }
}

void uOmExplosive_Fell_cActFall::end() {
  if (uOmExplosive_Fell* object = getFell()) object->mObjAdj.setAllSkip(false);
}

void uOmExplosive_Fell_cActFallen::start() {
  for (u8& b : mStep) b = 0;
  uOmExplosive_Fell* object = getFell();
  if (!object) return;
  // Needed again although the fall had set it, because the fall's end switches the skip off.
  object->mObjAdj.setAllSkip(true);
  if (!object->testSubFlag(uOmExplosive_Fell::kBitFallen)) {
    // Re-created fallen elsewhere: straight to the motion's end pose.
    const bool mirrored = object->testSubFlag(uOmExplosive_Fell::kBitMirrored);
    object->setMotion(0, 1, 0.0f, 0.0f, 1.0f, u16(mirrored ? 6 + kAttrMirror : 6));
    object->setSubFlag(uOmExplosive_Fell::kBitFallen, true);
  }
}

void uOmExplosive_Fell_cActFallen::move() {
  uOmExplosive_Fell* object = getFell();
  if (!object) return;
  object->updateDamage();
  // The motion change happens once, on the second call; step 2 has no branch. Damage is handled on
  // every call, so the fallen object can still be shot.
  if (mStep[0] == 0) {
    mStep[0] = 1;
  } else if (mStep[0] == 1) {
    object->setMotion(0, 0xFFFF, 10.0f, 0.0f, 1.0f, 0);
    mStep[0] = 2;
  }
}

// ---- The kicked explosive

uOm08db::~uOm08db() { stopLoop(); }

// Handle 0 is valid and -1 means none. Resetting it lets the wait, the explosion and the
// destructor all call this without ending an effect twice.
void uOm08db::stopLoop() {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect >= 0) effects->endOwnerEffect(mEffect);
  mEffect = -1;
}

const uPawn::ActionRow* uOm08db::getActionTable() { return k08dbRows; }

void uOm08db::onPress(cUnit* owner, s32 slot, s32, s32, f32) {
  fellPressAt(owner ? owner->castTo<uOm08db>() : nullptr, slot);
}

void uOm08db::onRequest(s32 player, s32 what, s32 arg) { fellRouteRequest(*this, player, what, arg); }

// Unlike the hanging explosive, this one gives the reservation back as soon as the grant arrives
// and sets no player bit.
void uOm08db::onNetEvent(s32 slot, s32 what, s32) {
  uPlayer* player = fellPlayerOf(slot);
  if (!player) return;
  if (what == kWhatRefuse) {
    player->requestAction(0, kNetFlagLocal);
  } else if (what == kWhatGrant) {
    returnSharedToHost();
    requestAction(kActFall, kNetFlagLocal, player);
  }
}

void uOm08db_cActWait::start() {
  for (u8& b : mStep) b = 0;
  uOm08db* object = getOwner() ? getOwner()->castTo<uOm08db>() : nullptr;
  if (!object) return;
  // With no area shape the prompt is still added, with whatever mpZone holds, which is null on a
  // first start and after end.
  if (AreaHitShape* shape = object->getAreaShape(0))
    mpZone = object->setZoneFromShape(nullptr, shape, uOmExplosive_Fell::kZoneFlags, uOmExplosive_Fell::kZoneFlags);
  mpPrompt = fellAddPrompt(*object, uOm08db::kPromptArt, mpZone, &uOm08db::onPress);
  // The old loop must be stopped before the new handle overwrites mEffect, or nothing could end it
  // any more.
  object->stopLoop();
  if (sNoxEffect* effects = sNoxEffect::get())
    object->mEffect = effects->spawnCommonEffectSet(object, uOm08db::kLoopEffectSet);
  object->mbExploded = 0;
  object->playSeEx(0, object, 2);
}

void uOm08db_cActWait::move() {
  if (uOm08db* object = getOwner() ? getOwner()->castTo<uOm08db>() : nullptr) object->updateDamage();
}

void uOm08db_cActWait::end() {
  fellRemovePrompt(mpPrompt);
  uObjModel::removeZone(mpZone);
  mpZone = nullptr;
}

// With a player, the fall waits for the kick's cue; without one, mbKickDone is set at once and the
// object falls by itself.
void uOm08db_cActFall::start() {
  for (u8& b : mStep) b = 0;
  uOm08db* object = getOwner() ? getOwner()->castTo<uOm08db>() : nullptr;
  if (!object) return;
  cUnit* partner = getPartner();
  if (uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr) {
    player->startEventAction(&cOm08dbEventPL_ActKick::DTI, object, 0);
    object->mbKickDone = 0;
  } else {
    object->mbKickDone = 1;
  }
  // getOmFlag reports the object as used from the kick onwards, not only from the blast.
  object->mbExploded = 1;
  // Taken before the motion begins, as this is the fixed upper end of the line tested in move.
  object->getJointPos(&object->mFallStart, 0, 0.0f);
}

// The landing is found with a line from where joint 0 started to where it is now, not from the
// last frame's position. A fast fall therefore cannot step over a thin floor between two frames.
void uOm08db_cActFall::move() {
  uOm08db* object = getOwner() ? getOwner()->castTo<uOm08db>() : nullptr;
  if (!object) return;
  if (mStep[0] == 0) {
    if (!object->mbKickDone) return;
    object->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 4);
    mStep[0] = 1;
    return;
  }
  if (mStep[0] != 1) return;
  ZeVector3 now;
  object->getJointPos(&now, 0, 0.0f);
  sNoxCollision* stage = sNoxCollision::get();
  ZeVector3 hit = now;
  ZePlane plane;
  if (stage && stage->checkLine(ZeSegment(object->mFallStart, now), &hit, &plane, nullptr, 1, 0x3fffff00u, 0)) {
    object->requestAction(uOm08db::kActExplode, uPawn::kNetFlagLocal);
    mStep[0] = 2;
  }
}

void uOm08db_cActExplode::move() {
  uOm08db* object = getOwner() ? getOwner()->castTo<uOm08db>() : nullptr;
  if (!object) return;
  switch (mStep[0]) {
    case 0: {
      // Nodes 0 and 1 get this object's own entries, not the ones in kBlastEntry.
      object->armNode(0, 0x1E0005, 15);
      object->armNode(1, 0x1E0006, 0xFFFF09B0u);
      object->queueBlast();
      object->mObjAdj.setAllSkip(true);
      object->stopLoop();
      // The blast effect on the ground under it, else 60 above it.
      sNoxCollision* stage = sNoxCollision::get();
      // The line runs from 30 above the position to 70 below. For an object at height 100 it
      // covers 130 down to 30; a hit gives the effect's place and its normal, and a miss puts the
      // effect at 160, pointing straight up.
      const ZeVector3 from = object->mPos + ZeVector3(0, 30, 0), to = object->mPos - ZeVector3(0, 70, 0);
      ZeVector3 at = to;
      ZePlane plane;
      ZeVector3 up(0, 1, 0);
      if (stage && stage->checkLine(ZeSegment(from, to), &at, &plane, nullptr, 2, 0x3fffff00u, 0))
        up = plane.n;
      else
        at = object->mPos + ZeVector3(0, 60, 0);
      if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnUnitCommonEffects(object, at, up, nullptr);
      object->playSeAt(uOmExplosive::kSeBlast, object->mPos);
      // The object is only hidden here. It stays alive until the timer below runs out.
      object->setAllPartsDisp(false);
      mTimer = uOmExplosive::kWreckSeconds;
      mStep[0] = 1;
      break;
    }
    // Each of these steps takes one call, so the countdown starts on the fourth. With frames of
    // 1/30 s the 2 seconds then last about 60 more calls before the object is removed.
    case 1:
    case 2:
      ++mStep[0];
      break;
    default:
      mTimer -= fellFrameSeconds();
      if (mTimer < 0.0f) object->kill();
      break;
  }
}

// ---- The player's side

uPlayer* cOmExplosiveEventPL::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

uOmExplosive* cOmExplosiveEventPL::getExplosive() const {
  cUnit* partner = getPartner();
  return partner ? partner->castTo<uOmExplosive>() : nullptr;
}

// Without both a player and an explosive, nothing is changed on the player; eventMove then aborts
// on the same test.
void cOmExplosiveEventPL::start() {
  cEventAct::start();
  for (u8& b : mStep) b = 0;
  uPlayer* player = getPlayer();
  if (!player || !getExplosive()) return;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->setHitEnable(1, 1);
}

// The first call only sets up the path from the current pose to the spot and returns false, so
// arrival is reported on the second call at the earliest. Callers must keep calling it while
// mStep[0] is 0 or 1 and set the next step themselves once it returns true.
bool cOmExplosiveEventPL::place(const ZeVector3& spot) {
  uPlayer* player = getPlayer();
  uOmExplosive* object = getExplosive();
  if (!player || !object) return false;
  if (mStep[0] == 0) {
    ZeVector3 to, angles;
    object->localToWorld(&to, &angles, spot);
    const ZeVector3 from = player->mPos, fromAngle = player->getAngle();
    mHokan.setup(&from, &fromAngle, &to, &angles, kPlaceRate, true);
    mStep[0] = 1;
    return false;
  }
  ZeVector3 pos = player->mPos, angle = player->getAngle();
  const bool moving = mHokan.step(player->mDeltaTime * fellFrameSeconds(), &pos, &angle);
  player->mPos = pos;
  player->setAngle(angle);
  return !moving;
}

// The list has to be in its slot before the motion is played from it. The motion number's high
// byte is that slot, 0x0F for 15, and mSex is added to the low byte, giving 0x0F00 or 0x0F01.
void cOmExplosiveEventPL::playObjectMotion(u32 attr) {
  uPlayer* player = getPlayer();
  uOmExplosive* object = getExplosive();
  if (!player || !object) return;
  player->setMotionList(object->mpMotionList[1], kPlMotionList);
  player->playMotion(kPlMotionBase + player->mSex, 10.0f, 0.0f, 1.0f, attr);
}

s32 cOm08baEventPL_ActFall::eventMove() {
  uPlayer* player = getPlayer();
  uOmExplosive* object = getExplosive();
  if (!player || !object) return kStateAborted;
  // The argument is the mirror value from uOmExplosive_Fell_cActLetFall. It picks both the
  // attribute, 4 or 0x104, and the sign of the spot's X, so the player stands on the side the
  // motion was mirrored for.
  const u32 attr = mArg == 1 ? 4 + kAttrMirror : 4;
  switch (mStep[0]) {
    case 0:
    case 1:
      if (!place(ZeVector3(mArg == 1 ? uOmExplosive_Fell::kSpotX : -uOmExplosive_Fell::kSpotX, 0,
                           uOmExplosive_Fell::kSpotZ)))
        break;
      // Layer 0 is left out because the object motion is about to play there.
      for (u32 layer = 1; layer < uModel::kLayerMax; ++layer) player->setMotion(layer, 0xFFFF, 0.0f, 0.0f, 1.0f, 0);
      // Requested in the same call that starts the player's motion, so that object and player
      // begin together.
      object->requestAction(player->mSex ? uOmExplosive_Fell::kActFallAlt : uOmExplosive_Fell::kActFall,
                            uPawn::kNetFlagLocal);
      playObjectMotion(attr);
      player->setWeaponDraw(0, 1, 1);
      mStep[0] = 2;
      break;
    case 2:
      // Reaching step 3 is the point of no return: from there on, end no longer puts the object
      // back.
      if (player->mMotion[0].mSequence[0] & 1) mStep[0] = 3;
      break;
    default:
      if (uOmSwitch::isMotionEnded(*player)) {
        player->requestAction(0, uPawn::kNetFlagLocal);
        mStep[0] = 4;
      }
      break;
  }
  return kStateRunning;
}

void cOm08baEventPL_ActFall::end() {
  uPlayer* player = getPlayer();
  uOmExplosive* object = getExplosive();
  if (player) player->setWeaponDraw(1, 1, 1);
  // A drop broken off before step 3 returns the object to waiting, even if its fall was already
  // requested in step 1. The player bit makes sure that only the player who was granted the drop
  // does this. The request uses 0 instead of kNetFlagLocal, as the contact explosion does.
  if (player && object && object->testPlayerBit(s32(player->mPlayerNo)) && mStep[0] < 3)
    object->requestAction(uOmExplosive_Fell::kActWait, 0);
  cEventAct::end();
}

s32 cOm08dbEventPL_ActKick::eventMove() {
  uPlayer* player = getPlayer();
  // The cast to the exact class is needed because mbKickDone exists only there.
  uOm08db* object = getExplosive() ? getExplosive()->castTo<uOm08db>() : nullptr;
  if (!player || !object) return kStateAborted;
  switch (mStep[0]) {
    case 0:
    case 1:
      if (!place(kSpot[player->mSex ? 1 : 0])) break;
      playObjectMotion(4);
      mStep[0] = 2;
      break;
    case 2:
      if (player->mMotion[0].mSequence[0] & 1) {
        // Releases uOm08db_cActFall, which has been waiting in step 0, at the motion's cue instead
        // of at its start.
        object->mbKickDone = 1;
        mStep[0] = 3;
      }
      break;
    default:
      if (uOmSwitch::isMotionEnded(*player)) {
        player->requestAction(0, uPawn::kNetFlagLocal);
        mStep[0] = 4;
      }
      break;
  }
  return kStateRunning;
}

// ---- Resource tables

namespace {

// This table and the next list the same resource types in the same order; keep them in step, since
// both serve the same uOmExplosive_Fell code.
constexpr uWork::ResourceRow kRowsFell08ba[] = {
    {"pawn\\om\\om08ba\\model\\om08BA", &rModel::DTI},
    {"pawn\\om\\om08ba\\motion\\om08ba", &rMotionList::DTI},
    {"pawn\\om\\om08ba\\soft\\om08ba", &rHit::DTI},
    {"pawn\\om\\om08ba\\soft\\om08ba", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08ba", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08ba", &rSoundMotionSe::DTI},
    {nullptr, &rHkCollision::DTI},
    {nullptr, &rAdhesion::DTI},
    {"effect\\cef\\om\\om08ba", &rCommonEffect::DTI},
    {"pawn\\om\\om08ba\\motion\\om08ba_pm", &rMotionList::DTI},
};
// Shares the motions, hit data and adjustment data of om08ba, so a change to those files affects
// both objects. The model, sounds and effects are its own.
constexpr uWork::ResourceRow kRowsFell08d8[] = {
    {"pawn\\om\\om08d8\\model\\om08D8", &rModel::DTI},
    {"pawn\\om\\om08ba\\motion\\om08ba", &rMotionList::DTI},
    {"pawn\\om\\om08ba\\soft\\om08ba", &rHit::DTI},
    {"pawn\\om\\om08ba\\soft\\om08ba", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08d8", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08d8", &rSoundMotionSe::DTI},
    {nullptr, &rHkCollision::DTI},
    {nullptr, &rAdhesion::DTI},
    {"effect\\cef\\om\\om08d8", &rCommonEffect::DTI},
    {"pawn\\om\\om08ba\\motion\\om08ba_pm", &rMotionList::DTI},
};
// Has an eleventh row for an area shape, because this object takes its prompt zone from a shape,
// while the hanging ones describe theirs in init.
constexpr uWork::ResourceRow kRowsKick08db[] = {
    {"pawn\\om\\om08db\\model\\om08DB", &rModel::DTI},
    {"pawn\\om\\om08db\\motion\\om08db", &rMotionList::DTI},
    {"pawn\\om\\om08db\\soft\\om08db", &rHit::DTI},
    {"pawn\\om\\om08db\\soft\\om08db", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08db", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08db", &rSoundMotionSe::DTI},
    {nullptr, &rHkCollision::DTI},
    {nullptr, &rAdhesion::DTI},
    {nullptr, &rCommonEffect::DTI},
    {"pawn\\om\\om08db\\motion\\om08db_pl", &rMotionList::DTI},
    {"pawn\\om\\om08db\\soft\\om08db", &rAreaHitShape::DTI},
};

}  // namespace

// The row count comes from sizeof, so rows must be the array itself and not a pointer to it: 10,
// 11 and 10 rows for the three uses below.
#define GW_EXPLOSIVE_DEFINE(name, parent, rows, kind)                                  \
  ZE_DTI_DEFINE(name, parent, 0, kind)                                                 \
  const uWork::ResourceRow* name::getResourceTable() { return rows; }                  \
  u32 name::getResourceCount() { return u32(sizeof rows / sizeof rows[0]); }
// The last argument packs kind, id and variant: 0x06001803 is kind 0x06, id 0x0018 and variant 3.
// The other two differ only in the variant byte, 7 and 11.
GW_EXPLOSIVE_DEFINE(uOm08ba, uOmExplosive_Fell, kRowsFell08ba, 0x06001803u)
GW_EXPLOSIVE_DEFINE(uOm08db, uOmExplosive, kRowsKick08db, 0x06001807u)
GW_EXPLOSIVE_DEFINE(uOm08d8, uOmExplosive_Fell, kRowsFell08d8, 0x0600180bu)
#undef GW_EXPLOSIVE_DEFINE
