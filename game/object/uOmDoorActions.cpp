// The door's 18 object actions: waiting closed with its prompts, open or
// open for good, opened by hand, kicked, opened by an enemy or by itself,
// closing, rattled, banged on, breaking apart and gone; and the services
// they use (motions, swing attack, self-closing, co-op boxes, the break).
#include <cmath>

#include "core/math/ZeMatrixInverse.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopShutLeaf.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmDoorEvents.h"
#include "game/object/uOmLock.h"
#include "game/object/uOmSwitch.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"

// Runs the door as a state machine: one action holds the leaf until it requests another row, and
// the two waits are the resting rows between movements. For a player or enemy, the action starts a
// paired event on that actor and watches mImpact, which the event raises when its push or blow
// arrives. Opening rows then swing the leaf and end in the open wait, while closing and rattling
// end in the closed wait. A double door works through mpLinkedDoor, with one leaf leading and the
// other following. A dead door is diverted to the break row, which ends in the dead row.
ZE_DTI_DEFINE(cOmDoorAction, cAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActWait, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActOpenHand, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActOpenKick, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActOpenEM, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActOpenAuto, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActClose, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActMiss, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActBang, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActBreak, cOmDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmDoorActDead, cOmDoorAction, 0, 0)

namespace {

// A row's position is the number passed to requestAction, so the order must stay in step with the
// kRow constants. The second value reaches the action as mArg. For the waits it is the open state;
// for hand, kick and rattle, 0 is a leaf alone, 1 a leaf that also starts its partner, and 2 the
// following partner.
const uPawn::ActionRow kDoorRows[uOmDoor::kRowNum] = {
    {&cOmDoorActWait::DTI, 2},     {&cOmDoorActWait::DTI, 1},     {&cOmDoorActWait::DTI, 6},
    {&cOmDoorActOpenHand::DTI, 0}, {&cOmDoorActOpenHand::DTI, 1}, {&cOmDoorActOpenHand::DTI, 2},
    {&cOmDoorActOpenKick::DTI, 0}, {&cOmDoorActOpenKick::DTI, 1}, {&cOmDoorActOpenKick::DTI, 2},
    {&cOmDoorActOpenEM::DTI, 0},   {&cOmDoorActOpenAuto::DTI, 0}, {&cOmDoorActClose::DTI, 0},
    {&cOmDoorActMiss::DTI, 0},     {&cOmDoorActMiss::DTI, 1},     {&cOmDoorActMiss::DTI, 2},
    {&cOmDoorActBang::DTI, 0},     {&cOmDoorActBreak::DTI, 0},    {&cOmDoorActDead::DTI, 0},
};

constexpr f32 kForcedSoundFrame = 28.0f;
constexpr f32 kHandCollisionOffFrame = 45.0f;
constexpr f32 kKickFrameBase = 27.0f, kKickFrameFrom = 20.0f, kKickFrameScale = 0.0625f;
constexpr f32 kSwingFirst = 27.0f, kSwingLast = 31.0f, kSwingOff = 35.0f;
// Compared with a squared distance, so the real limit is 100 units.
constexpr f32 kCloseBoxDistSq = 10000.0f;
constexpr s32 kBoxPointsHeavy = 150, kBoxPointsLight = 50;
constexpr f32 kBoxInvincibility = 0.1f;
constexpr s32 kBoxPush = 100;
constexpr s32 kMessageLocked = 256;

f32 distSq(const ZeVector3& a, const ZeVector3& b) {
  const ZeVector3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Without an actor that has a position, the door keeps its current side, so losing the partner
// does not flip the motion that gets picked.
u8 sideOf(const uOmDoor& door, cUnit* actor) {
  const uCoord* coord = actor ? actor->castTo<uCoord>() : nullptr;
  if (!coord) return door.mDoorSide;
  ZeVector3 at;
  coord->copyPos(&at);
  return door.isBackSide(at) ? 1 : 0;
}

}  // namespace

const uPawn::ActionRow* uOmDoor::getActionTable() { return kDoorRows; }

// ---- Motions, sounds and switches

void uOmDoor::playDoorMotion(u32 index, u32 attr, f32 frame) {
  // Motions lie in pairs, front side first and back side next, so mDoorSide must be set before
  // this call. With index 4, for example, side 1 plays motion 5.
  mbNoMotion = setMotionLayer0(index + mDoorSide, 0.0f, frame, 1.0f, attr) ? 0 : 1;
}

// A motion that could not be started counts as ended, otherwise the action waiting for it would
// never leave its row.
bool uOmDoor::isDoorMotionEnded() const {
  return mbNoMotion || (mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
}

f32 uOmDoor::getDoorMotionFrame() const { return mMotion[0].mFrame; }

void uOmDoor::setDoorMotionAttr(u32 attr) { mMotion[0].mAttr = u16(attr); }

bool uOmDoor::isDoorMotionEventBit() const { return (mMotion[0].mSequence[0] & 1u) != 0; }

void uOmDoor::playDoorSe(s32 n) { playSeAt(n, mPos); }

void uOmDoor::setClosedCollision(bool on) {
  mDoorState = on ? u8(mDoorState | kDoorSolid) : u8(mDoorState & ~kDoorSolid);
}

// For a door without kFlagSwingHits, a request to switch on ends up switching the three attack
// nodes off, so callers need not test the flag.
void uOmDoor::setSwingAttack(bool on) {
  const bool swing = on && (mDoorAttr & kFlagSwingHits);
  for (u32 n = 0; n < 3; ++n) mHit.enableAttackNode(n, swing, swing ? kSwingAttackValue : 0, kSwingHitEntry);
}

bool uOmDoor::runsEvent(const uPawn& actor) {
  return actor.mActionNo == uPawn::kEventAction || (actor.mbActionChanged && actor.mEventAction.get());
}

bool uOmDoor::shouldAutoClose() {
  // Self-closing is decided on the host alone. Area 1 of either leaf holds both open, but the area
  // of a dead partner no longer counts.
  if (!uOmSwitch::isHostHere() || !(mDoorAttr & kFlagAutoClose)) return false;
  // A camera pushed over the views (a cut-in or a scene) holds the door.
  if (const sNoxCamera* camera = sNoxCamera::get(); camera && camera->mCamStack >= 0) return false;
  if (mpArea[1] && mpArea[1]->mResult) return false;
  const uOmDoor* linked = mpLinkedDoor.get();
  if (linked && !linked->isDoorDead() && linked->mpArea[1] && linked->mpArea[1]->mResult) return false;
  return true;
}

// Predicts the result of pushBlockingBox without touching the box, so both must use the same
// points. A box with 150 life breaks under a heavy blow (150 - 150 = 0) but survives a light one
// (150 - 50 = 100).
bool uOmDoor::wouldBoxBreak(s32 kind) {
  const uOmCoopBox* box = findBlockingBox(kSideBoth);
  if (!box) return false;
  return box->mLife - (kind == 0 ? kBoxPointsHeavy : kBoxPointsLight) <= 0;
}

void uOmDoor::pushBlockingBox(s32 kind) {
  uOmCoopBox* box = findBlockingBox(kSideBoth);
  if (!box || !box->isUsable()) return;
  box->receiveBlow(mPos, kind == 0 ? kBoxPointsHeavy : kBoxPointsLight, kBoxInvincibility, kBoxPush);
}

// The cause and side are stored before the request because the break action's start reads them to
// choose the effect and its direction.
void uOmDoor::breakDoor(s32 cause, u8 side, u32 netFlags) {
  mPlayerMask = u8(mPlayerMask | kStatusDead);
  setLife(0);
  mBreakCause = cause;
  mBreakSide = side;
  uPawn::requestAction(kRowBreak, netFlags, nullptr, -1, 0);
}

// An action that ends normally on a door that died meanwhile still asks for a wait row. Turning
// that request into a break here keeps a dead door from coming to rest as open or closed, and
// spares each action its own test.
bool uOmDoor::requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) {
  if ((no == kRowOpenWait || no == kRowClosedWait) && isDoorDead()) {
    mBreakCause = 0;
    mBreakSide = 1;
    no = kRowBreak;
  }
  return uPawn::requestAction(no, netFlags, partner, priority, spare);
}

// ---- Prompts

bool uOmDoor::canPlayerUse(cUnit* unit, s32 playerNo) {
  uOmDoor* door = unit ? unit->castTo<uOmDoor>() : nullptr;
  if (!door || door->isDoorDead()) return false;
  uPlayer* player = uOmSwitch::playerOf(playerNo);
  if (!player) return false;
  ZeVector3 at;
  player->copyPos(&at);
  const bool back = door->isBackSide(at);
  // The box that matters is the one on the far side from the player: someone in front is refused
  // by a box behind the door, and the other way round.
  if (!back && door->findBlockingBox(kSideBack)) return false;
  if (back && door->findBlockingBox(kSideFront)) return false;
  const uOmDoor* linked = door->mpLinkedDoor.get();
  if (door->isLocked() && linked && linked->mActionNo == kRowBang) return false;
  return true;
}

s32 uOmDoor::canPlayerUseTest(cUnit* owner, s32 slot, s32) { return canPlayerUse(owner, slot) ? 1 : 0; }

void uOmDoor::onButtonPress(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmDoor* door = owner ? owner->castTo<uOmDoor>() : nullptr;
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!door || !player) return;
  // The flag is tested again at the press because it may have changed since the prompt was made.
  // The message goes to the pressing player alone: slot 2 gives the mask 4.
  if (!(door->mDoorAttr & kFlagUsable)) {
    if (sMessage* messages = sMessage::get()) messages->openMessage(0, 0, kMessageLocked, 1.0f, 1u << slot, -1);
    return;
  }
  door->setPlayerBit(slot);
  player->startEventAction(&cOmEventPL_ActPre::DTI, door, 0);
  door->request(slot, kRequestPress, door->isSecondary() ? 1 : 0);
}

void uOmDoor::onKickButtonPress(cUnit* owner, s32 slot, s32 value, s32, f32) {
  uOmDoor* door = owner ? owner->castTo<uOmDoor>() : nullptr;
  uPlayer* player = uOmSwitch::playerOf(slot);
  if (!door || !player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, door, 0);
  // One bit per leaf: 1 kicks the primary, 2 the secondary and 3 both.
  const s32 mask = value == kKickValueBoth ? 3 : (door->isSecondary() ? 2 : 1);
  // The request goes through the primary leaf, whose bit 0 is itself.
  door->getPrimary()->request(slot, kRequestKick, mask);
  // The hand event enables its kick prompt only while this is set, so one press uses up the kick
  // for that opening.
  door->mbKickArmed = 0;
}

// ---- The common start

void cOmDoorAction::start() {
  // Derived starts call this first, since it finds the door and resets the step bytes that their
  // move methods count on being zero.
  for (u8& b : mStep) b = 0;
  cUnit* owner = getOwner();
  mpDoor = owner ? owner->castTo<uOmDoor>() : nullptr;
}

uPlayer* cOmDoorAction::getPlayerActor() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uPlayer>() : nullptr;
}

uEnemy* cOmDoorAction::getEnemyActor() const {
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uEnemy>() : nullptr;
}

// With mArg 1 the partner leaf is sent to followRow with the same player. That leaf runs with mArg
// 2 and starts no event, so the player gets a single event for both leaves.
uPlayer* cOmDoorAction::startForPlayer(s32 followRow, ZeDTI& event) {
  uOmDoor* door = getDoor();
  uPlayer* player = getPlayerActor();
  if (mArg == 1)
    if (uOmDoor* linked = door->mpLinkedDoor.get())
      linked->requestAction(followRow, uPawn::kNetFlagLocal, player, -1, 0);
  // The side has to be known before the event runs, because the event's approach asks the door for
  // the stand pose on mDoorSide.
  door->mDoorSide = sideOf(*door, player);
  if (mArg != 2 && player) player->startEventAction(&event, door, mArg);
  return player;
}


// Reports that the leaf may move, either because the event raised mImpact or because the event has
// vanished and would never raise it. mStep[1] gives the event one step of grace before its absence
// counts. A follower ignores that absence and waits for the leader, which copies the impact to it
// here.
bool cOmDoorAction::awaitImpact(const uPawn& actor) {
  uOmDoor* door = getDoor();
  // The actor's event may start a step later than this action.
  const bool eventGone = mStep[1] && mArg != 2 && !uOmDoor::runsEvent(actor);
  mStep[1] = 1;
  if (!door->mImpact && !eventGone) return false;
  if (mArg == 1)
    if (uOmDoor* linked = door->mpLinkedDoor.get()) linked->mImpact = 1;
  return true;
}

// Returns false while waiting, and also when the player is lost, after requesting the given row.
// In the step of the impact it returns true with impactNow set; the caller must then set mStep[0],
// or the impact would be handled again next step. From then on it returns true with impactNow
// false.
bool cOmDoorAction::playerRowGoes(s32 row, bool& impactNow) {
  impactNow = false;
  uPlayer* player = getPlayerActor();
  if (!player) {
    getDoor()->requestAction(row, uPawn::kNetFlagLocal, nullptr, -1, 0);
    return false;
  }
  if (mStep[0] != 0) return true;
  impactNow = awaitImpact(*player);
  return impactNow;
}

// An mImpact left over from an earlier action would release the enemy's wait at once, so it is
// cleared here.
void cOmDoorAction::startForcedOpen(u32 attr) {
  uOmDoor* door = getDoor();
  door->mImpact = 0;
  door->mOpenState = uOmDoor::kStateOpening;
  door->playDoorMotion(uOmDoor::kMotionForced, attr);
  door->setClosedCollision(false);
}

// mStep[1] keeps the sound to a single play. The test is >= because a step can jump over the exact
// frame, for example from 27.5 to 28.5.
void cOmDoorAction::moveForcedOpen() {
  uOmDoor* door = getDoor();
  if (!mStep[1] && door->getDoorMotionFrame() >= kForcedSoundFrame) {
    mStep[1] = 1;
    door->playDoorSe(uOmDoor::kSeForced);
  }
  if (door->isDoorMotionEnded()) door->requestAction(uOmDoor::kRowOpenWait, 0, nullptr, -1, 0);
}

// ---- Waiting: closed (1), open (2), open for good (6)

cOmDoorActWait::~cOmDoorActWait() { removePrompts(); }

// Called from start, end and the destructor; nulling each slot keeps a prompt from being removed
// twice.
void cOmDoorActWait::removePrompts() {
  sActionButton* buttons = sActionButton::get();
  for (cActionButton*& prompt : mpPrompt) {
    if (prompt && buttons) buttons->remove(prompt);
    prompt = nullptr;
  }
}

void cOmDoorActWait::start() {
  cOmDoorAction::start();
  uOmDoor* door = getDoor();
  if (!door) return;
  door->mOpenState = u8(mArg);
  door->mBusy = 0;
  door->setSwingAttack(false);
  removePrompts();
  switch (mArg) {
    case uOmDoor::kOpenClosed: {
      door->playDoorMotion(uOmDoor::kMotionClosed);
      sActionButton* buttons = sActionButton::get();
      if ((door->mDoorAttr & uOmDoor::kFlagUsable) && buttons)
        for (s32 n = 0; n < 4; ++n) {
          // Each present player gets a prompt of their own. A player who appears later has none
          // until this wait is started again.
          if (!uOmSwitch::playerOf(n)) continue;
          mpPrompt[n] = buttons->entry(door, 1, n, uOmDoor::kPromptKind, uOmDoor::kPromptMode,
                                       uOmDoor::kPromptCheck, uOmDoor::kPromptMessage, 0.0f, door->mpArea[0],
                                       nullptr, 0, nullptr, -1, &uOmDoor::onButtonPress, 0, 0, 0.0f,
                                       &uOmDoor::canPlayerUseTest, 0);
        }
      // Reservations for both leaves are held on the primary. Coming to rest closed frees this
      // leaf's bit: 1 for a linked secondary, otherwise 0.
      const bool secondary = door->isSecondary() && door->mpLinkedDoor.get();
      door->getPrimary()->removeReservationBit(secondary ? 1 : 0);
      break;
    }
    case uOmDoor::kOpenOpen: door->playDoorMotion(uOmDoor::kMotionOpen); break;
    case uOmDoor::kOpenWide:
      // The flag is dropped from the door itself, not just for this action, so it will not close
      // itself after a later ordinary opening either.
      door->mDoorAttr &= ~uOmDoor::kFlagAutoClose;
      door->playDoorMotion(uOmDoor::kMotionOpen);
      break;
    default: break;
  }
}

void cOmDoorActWait::move() {
  uOmDoor* door = getDoor();
  if (!door) return;
  door->mImpact = 0;
  if (mArg == uOmDoor::kOpenClosed) {
    const u8 armed = door->isSealed() ? 0 : 1;
    for (cActionButton* prompt : mpPrompt)
      if (prompt) prompt->mEnable = armed;
    door->setClosedCollision(true);
    return;
  }
  // A door that is open for good leaves here, so neither self-closing nor a nearby box can shut
  // it.
  if (mArg != uOmDoor::kOpenOpen) return;
  door->setClosedCollision(false);
  if (door->shouldAutoClose()) {
    door->requestAction(uOmDoor::kRowClose, 0, nullptr, -1, 0);
    return;
  }
  // A box close by on the side the door was opened from shuts it, whatever the auto-close flag
  // says. A box offset by 60 and 80 units gives 3600 + 6400 = 10000 and still counts.
  const uOmCoopBox* box = door->findBlockingBox(door->mDoorSide == 0 ? uOmDoor::kSideFront : uOmDoor::kSideBack);
  if (box && distSq(box->mPos, door->mPos) <= kCloseBoxDistSq)
    door->requestAction(uOmDoor::kRowClose, 0, nullptr, -1, 0);
}

void cOmDoorActWait::end() { removePrompts(); }

// ---- Opened by hand

void cOmDoorActOpenHand::start() {
  cOmDoorAction::start();
  uOmDoor* door = getDoor();
  if (!door) return;
  door->mImpact = 0;
  door->mOpenState = uOmDoor::kStateOpening;
  startForPlayer(uOmDoor::kRowHandFollow, cOmDoorEventPL_ActOpenHand::DTI);
}

void cOmDoorActOpenHand::move() {
  uOmDoor* door = getDoor();
  bool impact = false;
  if (!door || !playerRowGoes(uOmDoor::kRowOpenWait, impact)) return;
  if (impact) {
    door->playDoorMotion(uOmDoor::kMotionHand);
    door->playDoorSe(uOmDoor::kSeHand);
    mStep[0] = 1;
    return;
  }
  // The leaf stays solid through the first part of the swing. If no motion could start, there is
  // no frame to wait for and the collision goes at once.
  if (door->getDoorMotionFrame() >= kHandCollisionOffFrame || door->mbNoMotion) door->setClosedCollision(false);
  if (door->isDoorMotionEnded()) door->requestAction(uOmDoor::kRowOpenWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

// ---- Kicked open

void cOmDoorActOpenKick::start() {
  cOmDoorAction::start();
  uOmDoor* door = getDoor();
  if (!door) return;
  door->mImpact = 0;
  door->mOpenState = uOmDoor::kStateOpening;
  // The current motion is held rather than replaced, because its frame is needed at the impact to
  // work out where the forced motion starts.
  door->setDoorMotionAttr(uOmDoor::kMotionAttrHeld);
  startForPlayer(uOmDoor::kRowKickFollow, cOmDoorEventPL_ActOpenKick::DTI);
  door->setClosedCollision(false);
}

void cOmDoorActOpenKick::move() {
  uOmDoor* door = getDoor();
  bool impact = false;
  if (!door || !playerRowGoes(uOmDoor::kRowOpenWait, impact)) return;
  if (impact) {
    // On the host, a leaf that has lost two or more panels breaks under the kick instead of
    // swinging open.
    if (uOmSwitch::isHostHere() && door->mLostPanels > 1) {
      ZeVector3 at;
      getPlayerActor()->copyPos(&at);
      // In the leaf's own space the sign of z tells the player's side. At z = 3 the break side is
      // 1, which turns the effect towards negative z, away from the player.
      const ZeVector3 local = zemath::inverseOrIdentity(door->getJointMatrix(0)).transformPoint(at);
      door->breakDoor(0, local.z >= 0.0f ? 1 : 0, 0);
      return;
    }
    // Carries over how far the leaf was already open, squeezed to a sixteenth. From frame 36 the
    // result is (36 - 20) * 0.0625 + 27 = 28.
    const f32 from = (door->getDoorMotionFrame() - kKickFrameFrom) * kKickFrameScale + kKickFrameBase;
    door->playDoorMotion(uOmDoor::kMotionForced, uOmDoor::kMotionAttrKick, from);
    door->playDoorSe(uOmDoor::kSeForced);
    door->hitLock(uOmDoor::kBlowPoints, true);
    door->pushBlockingBox(0);
    door->setSwingAttack(true);
    mStep[0] = 1;
    return;
  }
  const f32 frame = door->getDoorMotionFrame();
  // Frames between 31 and 35 match neither test and leave the attack as it was; it goes off past
  // 35 or when the motion ends.
  if (frame >= kSwingFirst && frame <= kSwingLast) door->setSwingAttack(true);
  if (frame > kSwingOff) door->setSwingAttack(false);
  if (door->isDoorMotionEnded()) {
    door->setSwingAttack(false);
    door->requestAction(uOmDoor::kRowOpenWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
  }
}

// ---- Opened by an enemy, and by itself

void cOmDoorActOpenEM::start() {
  cOmDoorAction::start();
  uOmDoor* door = getDoor();
  if (!door) return;
  uEnemy* enemy = getEnemyActor();
  door->mDoorSide = sideOf(*door, enemy);
  if (enemy) enemy->startEventAction(&cOmDoorEventEM_ActOpen::DTI, door, 0);
  startForcedOpen(uOmDoor::kMotionAttrHeldRun);
}

void cOmDoorActOpenEM::move() {
  uOmDoor* door = getDoor();
  if (!door) return;
  uEnemy* enemy = getEnemyActor();
  // The leaf is already non-solid from the start of this action, so losing the enemy at any point
  // can go straight to the open wait.
  if (!enemy) {
    door->requestAction(uOmDoor::kRowOpenWait, 0, nullptr, -1, 0);
    return;
  }
  if (mStep[0] == 0) {
    if (!awaitImpact(*enemy)) return;
    door->setDoorMotionAttr(uOmDoor::kMotionAttrRun);
    mStep[0] = 1;
    // awaitImpact used this byte for its grace step; moveForcedOpen needs it back at zero, or the
    // opening sound would never play.
    mStep[1] = 0;
    return;
  }
  moveForcedOpen();
}

void cOmDoorActOpenAuto::start() {
  cOmDoorAction::start();
  uOmDoor* door = getDoor();
  if (!door) return;
  cUnit* partner = getPartner();
  // The partner is optional here; without a pawn the door opens with the side it used last.
  if (partner && isPartnerValid() && partner->castTo<uPawn>()) door->mDoorSide = sideOf(*door, partner);
  startForcedOpen(uOmDoor::kMotionAttrRun);
}

void cOmDoorActOpenAuto::move() {
  if (getDoor()) moveForcedOpen();
}

// ---- Closing

void cOmDoorActClose::move() {
  uOmDoor* door = getDoor();
  if (!door) return;
  if (mStep[0] == 0) {
    door->mOpenState = uOmDoor::kStateClosing;
    door->playDoorMotion(uOmDoor::kMotionClosing);
    mStep[0] = 1;
    return;
  }
  if (door->isDoorMotionEventBit()) door->playDoorSe(uOmDoor::kSeClose);
  // The leaf does not become solid during this motion; the closed wait restores the collision in
  // its own move.
  if (door->isDoorMotionEnded()) door->requestAction(uOmDoor::kRowClosedWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

// ---- Rattled

void cOmDoorActMiss::start() {
  cOmDoorAction::start();
  uOmDoor* door = getDoor();
  if (door) startForPlayer(uOmDoor::kRowMissFollow, cOmDoorEventPL_ActMiss::DTI);
}

void cOmDoorActMiss::move() {
  uOmDoor* door = getDoor();
  bool impact = false;
  if (!door || !playerRowGoes(uOmDoor::kRowClosedWait, impact)) return;
  if (impact) {
    door->playDoorMotion(uOmDoor::kMotionMiss);
    mStep[0] = 1;
    return;
  }
  if (door->isDoorMotionEnded()) door->requestAction(uOmDoor::kRowClosedWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

// ---- Banged on by an enemy

void cOmDoorActBang::start() {
  cOmDoorAction::start();
  uOmDoor* door = getDoor();
  if (!door) return;
  uEnemy* enemy = getEnemyActor();
  if (!enemy) return;
  door->mDoorSide = sideOf(*door, enemy);
  enemy->startEventAction(&cOmDoorEventEM_ActBang::DTI, door, 0);
}

void cOmDoorActBang::move() {
  uOmDoor* door = getDoor();
  if (!door) return;
  uEnemy* enemy = getEnemyActor();
  if (uOmSwitch::isHostHere()) {
    // As in awaitImpact, the enemy's event is not missed until the second step, because it may
    // begin later than this action.
    const bool eventGone = mStep[1] && enemy && !uOmDoor::runsEvent(*enemy);
    mStep[1] = 1;
    if (!enemy || eventGone) {
      // An event that vanished cannot release the engagement itself, so the host does it here.
      door->mEngagedEnemy = 0;
      door->requestAction(uOmDoor::kRowClosedWait, 0, nullptr, -1, 0);
      return;
    }
  }
  if (mStep[0] == 0 && door->mImpact == 1) mStep[0] = 1;
}

// ---- Breaking apart, and gone

void cOmDoorActBreak::start() {
  cOmDoorAction::start();
  mTimer = 0.0f;
  uOmDoor* door = getDoor();
  if (!door) return;
  door->mObjAdj.setAllSkip(true);
  door->mHit.mSleep = true;
  door->setSwingAttack(false);
  door->setClosedCollision(false);
  door->playDoorSe(uOmDoor::kSeBreak);
  if (uOmDoor::isBreakableVariant(door->getVariant()))
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.set(door, door->mBreakCause == 0 ? 3 : 4);
      const ZeMatrix& joint = door->getJointMatrix(0);
      ZeVector3 dir(joint.m[2].x, joint.m[2].y, joint.m[2].z);
      if (door->mBreakSide == 1) dir = ZeVector3(-dir.x, -dir.y, -dir.z);
      effects->spawnById(key, door->mPos, dir, 4);
    }
  door->mHavok.setMotionType(1);
  // The lock would otherwise outlive the door it hangs on.
  if (uOmLock* lock = door->getLiveLock()) lock->requestAction(uOmLock::kActDie, 0, door, -1, 0);
}

// Runs through setup, fall and vanish delay, then waits. During these phases the physics bodies
// drive the model; the last step returns before that, so the pieces stay where they lie. The dead
// row is requested only once the door is out of view, so nothing disappears on screen.
void cOmDoorActBreak::move() {
  uOmDoor* door = getDoor();
  if (!door) return;
  switch (mStep[0]) {
    case 0:
      mTimer = kFallSeconds;
      door->mHavok.setCollisionFilterInfo(kFilterFallen);
      door->mFlags |= kUnitFlagBreaking;
      mStep[0] = 1;
      break;
    case 1:
      if (mTimer > 0.0f) break;
      mTimer = kVanishSeconds;
      door->mbViewCull = 1;
      door->mFlags &= ~kUnitFlagBreaking;
      mStep[0] = 2;
      break;
    case 2:
      if (mTimer > 0.0f) break;
      mTimer = 0.0f;
      mStep[0] = 3;
      break;
    default:
      if (door->mbOutOfView) door->requestAction(uOmDoor::kRowDead, 0, nullptr, -1, 0);
      return;
  }
  mTimer -= door->getObjectStep();
  door->mHavok.applyBodiesToModel(door, 2);
}

// Repeats the shutdown done by the break action, so this row does not depend on a break having run
// first.
void cOmDoorActDead::start() {
  cOmDoorAction::start();
  uOmDoor* door = getDoor();
  if (!door) return;
  door->mObjAdj.setAllSkip(true);
  door->mHit.mSleep = true;
  door->setClosedCollision(false);
  door->setDrawEnable(false);
  door->mHavok.clear();
}
