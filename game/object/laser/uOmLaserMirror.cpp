// The laser mirror: the piece, its normal and yaw snap, its effects and
// capsule, the host's decision on requests and every member's side of it,
// and the prompt callbacks.
#include "game/object/laser/uOmLaserMirror.h"

#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/pad/sNoxPad.h"
#include "geometry/collision/sCollisionCollider.h"
#include "render/model/uModel.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Turns button presses into changes of the mirror's action and keeps its beam, glow and blocking
// capsule up to date. A press goes from a prompt callback to request(); onRequest decides on it
// and passes the verdict, through the session if one is up and directly otherwise, to onRequest2,
// which starts an action on the mirror or resets the player. The current action number matters to
// both ends: it decides how a release is carried out and which press cancels a turn.
ZE_DTI_DEFINE_NOINSTANCE(uOmLaserMirror, uOmLaserSub, 1, 0)
ZE_DTI_DEFINE(uOm092d, uOmLaserMirror, 0, 0x06092d00u)

namespace {

// Rows follow the order of the Action enum and the array is sized by kActionNum, so a new action
// needs both an enum value and a row. Four rows share cActTurn, which tells them apart by
// comparing mArg with these numbers.
const uPawn::ActionRow kMirrorRows[uOmLaserMirror::kActionNum] = {
    {&uOmLaserMirror::cActWait::DTI, uOmLaserMirror::kActWait},
    {&uOmLaserMirror::cActReady::DTI, uOmLaserMirror::kActReady},
    {&uOmLaserMirror::cActCatch::DTI, uOmLaserMirror::kActCatch},
    {&uOmLaserMirror::cActTurn::DTI, uOmLaserMirror::kActTurnDown},
    {&uOmLaserMirror::cActTurn::DTI, uOmLaserMirror::kActTurnUp},
    {&uOmLaserMirror::cActTurn::DTI, uOmLaserMirror::kActTurnDownNow},
    {&uOmLaserMirror::cActTurn::DTI, uOmLaserMirror::kActTurnUpNow},
    {&uOmLaserMirror::cActLeave::DTI, uOmLaserMirror::kActLeave},
};

// The motion row without a path keeps list 0 empty, so the pm list is list 1 and the pf list is
// list 2, as getPlayerMotionList expects. uOm092d::getResourceCount returns the row count as a
// plain 9 and has to change with the rows.
const uWork::ResourceRow k092dRows[] = {
    {"pawn\\om\\om092d\\model\\om092D", &rModel::DTI},
    {nullptr, &rMotionList::DTI},
    {"pawn\\om\\om092d\\motion\\om092d_pm", &rMotionList::DTI},
    {"pawn\\om\\om092d\\motion\\om092d_pf", &rMotionList::DTI},
    {"pawn\\om\\om092d\\soft\\om092d", &rHit::DTI},
    {"pawn\\om\\om092d\\soft\\om092d", &rObjAdj::DTI},
    {"pawn\\om\\om092d\\soft\\om092d", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om092d", &rSoundRequest::DTI},
    {"effect\\cef\\om\\om092d", &rCommonEffect::DTI},
};

// A quarter turn leads from one of these to another: 45 + 90 is 135, and 135 + 90 is 225, which is
// the same direction as -135.
const f32 kDiagonals[4] = {45.0f * uOmLaserMirror::kDegToRad, 135.0f * uOmLaserMirror::kDegToRad,
                           -45.0f * uOmLaserMirror::kDegToRad, -135.0f * uOmLaserMirror::kDegToRad};

bool isSessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

}  // namespace

uOmLaserMirror::uOmLaserMirror() : mLaser(this) {}

uOmLaserMirror::~uOmLaserMirror() {
  mGrabZone.remove();
  mTurnReleasePrompt.remove();
  clearActions();
  // mCollCapsule is declared after mCollNode and so is destroyed before it; the node has to let go
  // of the shape while both still exist.
  mCollNode.setShape(nullptr, 0);
}

void uOmLaserMirror::preDelete() {
  mGrabZone.remove();
  mTurnReleasePrompt.remove();
  clearActions();
  // The destructor repeats the three removals above but does not end effects, so a running turn or
  // glow effect has to be ended here.
  endEffect(kEffectSlotTurn);
  endEffect(kEffectSlotGlow);
  uOmLaserSub::preDelete();
}

void uOmLaserMirror::registerProperties(ZePropertyList* list) {
  uOmLaserSub::registerProperties(list);
  list->addMember(this, "mLaser", ZeProperty::kClass, &mLaser);
}

const uPawn::ActionRow* uOmLaserMirror::getActionTable() { return kMirrorRows; }

void uOmLaserMirror::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  mLaser.setOwner(this);
  mObjAdj.setAllSkip(true);
  // The mirror stands where it is placed. Its stage push-out helper would
  // find the capsule the mirror registers for the players and push the
  // mirror out of its own capsule, a step every frame.
  mScrAdj.mbSleep = true;
  // The zone has to exist before the wait action is requested, because that action hands
  // mGrabZone.get() to its prompts. The action table comes before the request too, since kActWait
  // is a number in it.
  createGrabZone();
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  updateLocalMatrix();
  updateWorldMatrix();
  snapYaw();
  placeCapsule();
}

void uOmLaserMirror::createGrabZone() {
  if (mGrabZone.get()) return;
  AreaHitShape* shape = getAreaShape(0);
  cAreaHit* zone = shape ? setZoneFromShape(nullptr, shape, kZoneFlagsShape, kZoneFlags) : nullptr;
  // The zone follows the mirror continuously and its shape is drawn in the
  // mirror's frame: its offset from the mirror is none. The set-up took the
  // shape's place in the stage as the offset, which is the stage's origin
  // for a mirror made before its placement is applied, and put the zone
  // there, out of every player's reach.
  if (zone) zone->setPos(ZeVector3(0, 0, 0));
  mGrabZone.set(zone);
}

void uOmLaserMirror::placeCapsule() {
  ZeVector3 base;
  copyPos(&base);
  mCollCapsule.mCapsule = ZeCapsule(base, base + ZeVector3(0, kCapsuleHeight, 0), kCapsuleRadius);
}

void uOmLaserMirror::moveObject() {
  uOmLaserSub::moveObject();
  mLaser.updateHits();
  // Acts only when the lit state and the slot disagree. startEffect ends the slot's old effect
  // first, so calling it on every lit frame would keep restarting the glow. If a spawn yields 0
  // the slot stays empty and the next lit frame tries again.
  if (isLit() && !mEffect[kEffectSlotGlow])
    startEffect(kEffectSlotGlow);
  else if (!isLit() && mEffect[kEffectSlotGlow])
    endEffect(kEffectSlotGlow);
  if (mObjAdj.mbOff) return;
  // The capsule is moved first, then the node takes the shape and recomputes its box, and only
  // then is it registered, so it goes in with this frame's bounds.
  placeCapsule();
  sCollision* system = sCollision::get();
  if (!system || !mCollNode.setShape(&mCollCapsule, 0)) return;
  mCollNode.updateAABB();
  system->registerNode(&mCollNode, sCollision::Collider::kQueryListBit);
}

void uOmLaserMirror::kill() {
  uOmLaserSub::kill();
  mLaser.killEffects();
}

void uOmLaserMirror::update() {
  uOmLaserSub::update();
  mLaser.updateEffects();
}

// ---- Normal, yaw, effects, sounds

ZeVector3 uOmLaserMirror::getMirrorNormal() {
  ZeVector3 angles = getAngle();
  if (const uModel::Joint* joint = getJoint(kMirrorJoint)) {
    ZeMatrix world;
    joint->getWorldMat(&world);
    cSub::getMatrixAngles(angles, world);
  }
  // Only the yaw counts, so the normal stays level and of length 1: yaw 0 gives (0, 0, -1), yaw 45
  // degrees about (-0.71, 0, -0.71).
  return ZeVector3(-std::sin(angles.y), 0.0f, -std::cos(angles.y));
}

// Yaw 50 is 5 degrees off 45 and becomes 45; yaw 80 is 35 off 45 and 55 off 135, so it stays 80.
// The windows do not meet (45's ends at 75, 135's begins at 105), so at most one diagonal fits and
// their order does not matter.
f32 uOmLaserMirror::snapYawValue(f32 yaw) {
  const f32 wrapped = cSub::wrapAngle(yaw);
  for (f32 diagonal : kDiagonals)
    if (std::fabs(cSub::wrapAngle(wrapped - diagonal)) < kSnapWindowDeg * kDegToRad) return diagonal;
  return wrapped;
}

// Can be called every frame: a yaw already on a diagonal maps to itself. A yaw that is not finite
// is left alone.
void uOmLaserMirror::snapYaw() {
  const f32 yaw = getAngleY();
  if (!std::isfinite(yaw)) return;
  setAngleY(snapYawValue(yaw));
}

void uOmLaserMirror::startEffect(s32 slot) {
  if (slot < 0 || slot > 1) return;
  endEffect(slot);
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = slot == kEffectSlotTurn ? kEffectTurn : kEffectGlow;
  mEffect[slot] = effects->spawnOnUnit(key, this, kEffectJoint);
}

// The slot is emptied even without an effect system. As 0 means empty, ending a slot twice does
// nothing the second time, which the turn action relies on.
void uOmLaserMirror::endEffect(s32 slot) {
  if (slot < 0 || slot > 1) return;
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect[slot]) effects->endOwnerEffect(mEffect[slot]);
  mEffect[slot] = 0;
}

void uOmLaserMirror::playMirrorSe(s32 n) { playSeEx(n, this, 0); }

s32 uOmLaserMirror::promptWord(const uPlayer& player, s32 pad, s32 other) {
  const sNoxPad* pads = sNoxPad::get();
  // This test comes first, so a kControlPad player gets the pad word when the input is a pad or
  // there is no pad system. After it, kinds 1 and 3 get the other word and the rest the pad word.
  if (player.mControlKind == uPlayer::kControlPad && (!pads || pads->mInputKind == sNoxPad::kInputPad)) return pad;
  return player.mControlKind == 1 || player.mControlKind == 3 ? other : pad;
}

// ---- Requests

bool uOmLaserMirror::isKnownRequest(s32 player, s32 type) {
  // A true result means playerOf(player) is not null, and both callers use the pointer on the
  // strength of that. kReqNone lies inside the range and passes, so the callers deal with it
  // themselves.
  if (coopobject::playerOf(player) && type >= kReqGrab && type <= kReqTurnDown) return true;
  ++mDroppedRequests;
  return false;
}

void uOmLaserMirror::onRequest(s32 player, s32 type, s32) {
  if (!isKnownRequest(player, type) || type == kReqNone) return;
  // Only a grab has to win the shared reservation, which the wait action gives back when it
  // starts. A loser still needs an answer, because onGrabPress has already put him into an event
  // action; the refusal returns him to action 0.
  if (type == kReqGrab && !tryReserveShared(player)) {
    if (isSessionUp())
      sendNetRequest(player, kReqGrab, 0);
    else
      coopobject::playerOf(player)->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (isSessionUp())
    sendNetRequest(player, type, 1);
  else
    onRequest2(player, type, 1);
}

void uOmLaserMirror::onRequest2(s32 player, s32 type, s32 accepted) {
  if (!isKnownRequest(player, type)) return;
  uPlayer* p = coopobject::playerOf(player);
  if (!accepted) {
    p->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  switch (type) {
    case kReqGrab: requestAction(kActReady, kNetFlagLocal, p, -1, 0); break;
    case kReqRelease:
      // During a turn only the player is reset. cActTurn::onMove then finds him gone and rolls the
      // mirror back; kActLeave would cut the turn off where it stands.
      if (mActionNo < kActTurnDown || mActionNo > kActTurnUpNow)
        requestAction(kActLeave, kNetFlagLocal, p, -1, 0);
      else
        p->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kReqTurnUp: requestAction(kActTurnUp, kNetFlagLocal, p, -1, 0); break;
    case kReqTurnDown: requestAction(kActTurnDown, kNetFlagLocal, p, -1, 0); break;
    default: break;
  }
}

// ---- Prompt callbacks

void uOmLaserMirror::onGrabPress(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmLaserMirror* mirror = owner ? owner->castTo<uOmLaserMirror>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!mirror || !player) return;
  // Started before the decision is known. A grant replaces it with cActPlReady, a refusal with
  // action 0.
  player->startEventAction(&cOmEventPL_ActPre::DTI, mirror, 0);
  mirror->request(slot, kReqGrab, 0);
}

void uOmLaserMirror::onReleasePress(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmLaserMirror* mirror = owner ? owner->castTo<uOmLaserMirror>() : nullptr;
  if (mirror && coopobject::playerOf(slot)) mirror->request(slot, kReqRelease, 0);
}

namespace {

void clearPress(cActionButton* prompt) {
  prompt->mResult = 0;
  prompt->mPressed = 0;
}

}  // namespace

void uOmLaserMirror::onTurnPress(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmLaserMirror* mirror = owner ? owner->castTo<uOmLaserMirror>() : nullptr;
  if (!mirror || !coopobject::playerOf(slot)) return;
  // The prompt is reached through the running action, so a press that arrives once the hold is
  // over finds none and is dropped. With both direction bits set, up wins.
  cAction* running = mirror->getRunningAction();
  cActCatch* hold = running ? running->castTo<cActCatch>() : nullptr;
  cActionButton* prompt = hold ? hold->mPrompt.get() : nullptr;
  if (!prompt) return;
  if (prompt->mResult & kPressUp)
    mirror->request(slot, kReqTurnUp, 0);
  else if (prompt->mResult & kPressDown)
    mirror->request(slot, kReqTurnDown, 0);
  clearPress(prompt);
}

void uOmLaserMirror::onTurnCancelPress(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmLaserMirror* mirror = owner ? owner->castTo<uOmLaserMirror>() : nullptr;
  cActionButton* prompt = mirror ? mirror->mTurnReleasePrompt.get() : nullptr;
  if (!prompt || !coopobject::playerOf(slot)) return;
  // Pressing against the turn cancels it: up during kActTurnDown, down during kActTurnUp. The two
  // Now actions match neither case, so this prompt cannot cancel them.
  const bool opposite = (mirror->mActionNo == kActTurnDown && (prompt->mResult & kPressUp)) ||
                        (mirror->mActionNo == kActTurnUp && (prompt->mResult & kPressDown));
  if (!opposite) return;
  mirror->request(slot, kReqRelease, 0);
  clearPress(prompt);
}

const uWork::ResourceRow* uOm092d::getResourceTable() { return k092dRows; }
u32 uOm092d::getResourceCount() { return 9; }
