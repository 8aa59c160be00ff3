// The flying parasite's seize and let-go, and the seized player's events.
#include "game/enemy/humanoid/em0c/cEm0cActCatch.h"

#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/cActionButton.h"
#include "game/view/collision/sNoxCollision.h"
#include "resource/rMotionList.h"

// The seize and the let-go run as two halves that watch each other: the enemy's action rides on
// the player as its carrier, while an event action pushed onto the player plays the matching
// motions. They link through mbPartnerLinked, which the seize clears and the caught event sets,
// and through the enemy's state word, which the caught event reads as it moves. Prompts opened by
// the seize either switch the enemy to its let-go or start a partner's rescue action. When the
// state word loses its hold bits, the caught event hands over to the escape event; the let-go
// action pushes the release event instead.
ZE_DTI_DEFINE(cEm0cActCatch, cEm0cAction, 0, 0)
ZE_DTI_DEFINE(cEm0cActRelease, cEm0cAction, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(cEm0cPlEvent, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm0cPlEvent_Caught, cEm0cPlEvent, 0, 0)
ZE_DTI_DEFINE(cEm0cPlEvent_Release, cEm0cPlEvent, 0, 0)
ZE_DTI_DEFINE(cEm0cPlEvent_Escape, cEm0cPlEvent, 0, 0)

namespace em0c_catch {
// The seize's word 0x40020008 and the let-go's 0x40000008 both share a bit with this mask, so the
// player stays caught until the release event replaces the caught one. A damage word such as
// 0x100008 shares none, and that is what frees the player through escape.
constexpr u32 kHoldBits = 0x40020000;
constexpr u32 kEventBegun = 0x20000000;
constexpr f32 kSeizeOffsetY = 50.0f;
constexpr s32 kSeizeMotion = 16, kSeizeMotionAlt = 19, kReleaseMotion = 12;
constexpr u32 kSeizeAttr = 80, kSeizeAttrMirrored = 336, kAttrHold = 4;
constexpr s32 kSeSeize = 187, kSeizeSeJoint = 3;
// Prompts: the seized player's shake-off and the partners' rescue.
constexpr s32 kOwnKind = 3, kOwnMode = 0, kOwnCheck = 1556, kOwnMessage = 28;
constexpr f32 kOwnValue = 20.0f;
constexpr s32 kRescueKind = 17, kRescueMode = 1, kRescueCheck = 268;
constexpr s32 kRescueMessage = 43, kRescueMessageMode1 = 185;
constexpr s32 kReleaseAction = 11, kRescuePlayerAction = 62;
constexpr s32 kCaughtPosture = 4, kFreePosture = 5;
constexpr s32 kMotionCaught = 0, kMotionRelease = 1, kMotionEscapeFront = 2, kMotionEscapeBack = 3;
constexpr u8 kTypeAlt = 1, kAltMotionBase = 10;
constexpr s32 kEscapeBehind = 2;
constexpr f32 kHalfPi = 1.5707964f;
constexpr s32 kVoiceThanks = 0, kVoiceThanksTime = 3;

s32 playMode() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys ? sys->mPlayMode : cGameSys::kModeStory;
}
bool isDone(const uModel::Motion& m) { return (m.mState & uModel::Motion::kStateReachedEnd) != 0; }
}  // namespace em0c_catch

// ---- Seize

void cEm0cActCatch::start() {
  using namespace em0c_catch;
  if (!begin(false)) return;
  uEm0c* e = mpEm0c;
  e->mHit.enableDamageNode(kSeizeNode, true, u32(-1), 0);
  uPawn* target = e->getTarget();
  uPlayer* player = target ? target->castTo<uPlayer>() : nullptr;
  mpPlayer = player;
  if (!player) {
    e->mpTarget = nullptr;
    finish();
    e->sendOwnerChange();
    return;
  }
  // Both push-outs go off because the enemy is placed right on the player's position; left on,
  // they could shove the two apart. end turns them back on.
  e->mObjAdj.mbSleep = true;
  e->mbScrAdjOn = 0;
  e->mScrAdj.mOfs = e->mScrAdj.mOfsEff = ZeVector3(0, kSeizeOffsetY, 0);
  e->setCarrier(player);
  e->setPosChecked(player->mPos);
  e->setAngle(ZeVector3(0, player->getAngleY(), 0));
  play(player->mSex == kTypeAlt ? kSeizeMotionAlt : kSeizeMotion, 0.0f,
       player->mHandType == 1 ? kSeizeAttrMirrored : kSeizeAttr);
  // Cleared before the event starts, since the event's first move sets it and move waits for that.
  // A value left from an earlier seize would let step 0 pass too soon.
  e->mbPartnerLinked = 0;
  player->startEventAction(&cEm0cPlEvent_Caught::DTI, e, 0, 0);
  openPrompts(player);
}

// Registers the seized player's own prompt first, so it exists even when the shape list or the
// area manager is missing and the rescue prompts are skipped. move enables the prompts once the
// event is linked.
void cEm0cActCatch::openPrompts(uPlayer* player) {
  using namespace em0c_catch;
  uEm0c* e = mpEm0c;
  sActionButton* buttons = sActionButton::get();
  if (!buttons) return;
  const s32 seized = s32(player->mPlayerNo);
  mpOwnButton = buttons->entry(e, 1, seized, kOwnKind, kOwnMode, kOwnCheck, kOwnMessage, kOwnValue, nullptr,
                               nullptr, 0, nullptr, -1, &cEm0cActCatch::onShakeOffButton, 0, 0, 0.0f, nullptr, 0);
  cResource* shapes = e->mAreaHitShapeResource.get();
  rAreaHitShape* list = shapes ? shapes->castTo<rAreaHitShape>() : nullptr;
  sAreaHit* areas = sAreaHit::get();
  if (!list || !areas) return;
  const AreaHitShape* shape = list->getShape(0);
  // The zone takes the listed shape's kind and place; the shape's own sizes
  // stay the kind's defaults (zones have no copy of a listed shape yet).
  mpZone = areas->create(shape ? shape->getType() : 0, e);
  if (mpZone) {
    if (shape) mpZone->setPos(shape->getPos());
    // Removes the seized player's bit so that player isn't let into the rescue zone: for player 1,
    // 0x900081f & ~0x2 gives 0x900081d.
    mpZone->mFlags = kZoneFlags & ~(1u << u32(seized & 3));
  }
  const s32 message = playMode() == 1 ? kRescueMessageMode1 : kRescueMessage;
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    mpRescueButton[slot] =
        buttons->entry(e, 1, slot, kRescueKind, kRescueMode, kRescueCheck, message, 0.0f, mpZone, nullptr, 0,
                       nullptr, -1, &cEm0cActCatch::onRescueButton, 0, kRescueJoint, 0.0f, nullptr, 0);
}

// Works after a partial openPrompts and can run twice, as each pointer is checked and then nulled.
// The buttons go first because the rescue ones were given the zone.
void cEm0cActCatch::closePrompts() {
  sActionButton* buttons = sActionButton::get();
  if (mpOwnButton && buttons) buttons->remove(mpOwnButton);
  mpOwnButton = nullptr;
  for (cActionButton*& b : mpRescueButton) {
    if (b && buttons) buttons->remove(b);
    b = nullptr;
  }
  sAreaHit* areas = sAreaHit::get();
  if (mpZone && areas) areas->remove(mpZone);
  mpZone = nullptr;
}

void cEm0cActCatch::lose() {
  using namespace em0c_catch;
  mpPlayer = nullptr;
  dropCarrier();
  mpEm0c->mStateFlag &= ~kEventBegun;
  mpEm0c->requestAction(0, 0, nullptr, -1, 0);
  mpEm0c->sendOwnerChange();
}

void cEm0cActCatch::move() {
  using namespace em0c_catch;
  if (!hasEm0c()) return;
  uEm0c* e = mpEm0c;
  uPlayer* player = mpPlayer.get();
  // The player's event is checked before the steps, so an event replaced by something else ends
  // the hold in step 0 or 1. From step 2 on the action has already finished and the loss needs no
  // answer.
  if (!player || !player->isEventActionOf(&cEm0cPlEvent_Caught::DTI)) {
    if (step() < 2) lose();
    return;
  }
  if (step() == 0) {
    if (!e->mbPartnerLinked) return;
    step() = 1;
    // Clears state bit 16, the value the freeze death writes to its layers as kPausedLayer, only
    // after the caught event has linked, so the two sides go on together.
    e->mMotion[0].mState &= u16(~16u);
    e->mStateFlag |= kEventBegun;
    player->setKiller(e);
    ZeVector3 at;
    player->getJointPos(&at, kSeizeSeJoint, 0.0f);
    e->playSeAt(kSeSeize, at);
  }
  if (step() == 1) {
    if (mpOwnButton) mpOwnButton->mEnable = 1;
    for (cActionButton* b : mpRescueButton)
      if (b) b->mEnable = 1;
    if (!player->isDead() && !isDone()) return;
    step() = 2;
    e->setCarrier(nullptr);
    e->mStateFlag &= ~kEventBegun;
    finish();
  }
}

void cEm0cActCatch::end() {
  if (!hasEm0c()) return;
  closePrompts();
  mpEm0c->mHit.enableDamageNode(kSeizeNode, false, u32(-1), 0);
  setPushOut(true);
  dropCarrier();
  cEm0cAction::end();
}

// Only switches the enemy to action 11; the let-go's start then frees the player. A slot outside
// 0-3 or an owner of another class is ignored.
void cEm0cActCatch::onShakeOffButton(cUnit* owner, s32 slot, s32, s32, f32) {
  uEm0c* e = owner ? owner->castTo<uEm0c>() : nullptr;
  sPlayer* players = sPlayer::get();
  uPlayer* player = players && slot >= 0 && slot < kSlotNum ? players->getPlayer(slot) : nullptr;
  if (e && player) e->requestAction(em0c_catch::kReleaseAction, 0, player, -1, 0);
}

// Acts on the partner only: it turns the rescuer toward the joint and starts its action. Nothing
// here makes the enemy let go.
void cEm0cActCatch::onRescueButton(cUnit* owner, s32 slot, s32, s32 joint, f32) {
  uEm0c* e = owner ? owner->castTo<uEm0c>() : nullptr;
  sPlayer* players = sPlayer::get();
  uPlayer* player = players && slot >= 0 && slot < kSlotNum ? players->getPlayer(slot) : nullptr;
  if (!e || !player) return;
  const ZeVector3 at = e->getJointWorld(joint);
  player->setAngleY(cSub::yawTo(player->mPos, at));
  player->requestAction(em0c_catch::kRescuePlayerAction, 0, nullptr, -1, 0);
}

// ---- Let go

void cEm0cActRelease::start() {
  using namespace em0c_catch;
  if (!begin(false)) return;
  uEm0c* e = mpEm0c;
  dropCarrier();
  play(kReleaseMotion, 0.0f, kAttrHold);
  uPawn* target = e->getTarget();
  uPlayer* player = target ? target->castTo<uPlayer>() : nullptr;
  if (!player) return;
  if (player->isDead())
    player->requestAction(0, 0, nullptr, -1, 0);
  else
    player->startEventAction(&cEm0cPlEvent_Release::DTI, e, 0, 0);
}

void cEm0cActRelease::move() {
  if (!hasEm0c()) return;
  if (step()) {
    mpEm0c->requestAction(0, 1, nullptr, -1, 0);
    return;
  }
  if (isDone()) {
    finish();
    mpEm0c->sendOwnerChange();
  }
}

// ---- Player events

void cEm0cPlEvent::start() {
  using namespace em0c_catch;
  cUnit* owner = getOwner();
  uPlayer* player = owner ? owner->castTo<uPlayer>() : nullptr;
  // Set before the base start so that eventMove can reach the player even when that start aborts.
  mpPlayer = player;
  cEventAct::start();
  if (mState == kStateAborted) return;
  cUnit* partner = getPartner();
  mpEm0c = partner ? partner->castTo<uEm0c>() : nullptr;
  if (!player) return;
  // Offset to the second motion set: with base 10, kMotionEscapeFront (2) plays as motion 12.
  mMotionBase = player->mSex == kTypeAlt ? kAltMotionBase : 0;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  // All three events pass through here, so the release and the escape mark the player grabbed
  // again until their first eventMove clears it.
  player->setStatusFlags(kGrabbedStatus, 2.0f);
  player->resetLayerWeights();
  player->setWeaponDraw(0, 1, 1);
  if (uEm0c* e = mpEm0c.get()) player->setMotionList(e->getSeizedMotionList(), kMotionList);
}

void cEm0cPlEvent::playOnPlayer(s32 n) {
  if (uPlayer* p = mpPlayer.get())
    p->playMotion(uEnemy::packMotion(kMotionList, s32(mMotionBase) + n), 0.0f, 0.0f, 1.0f, em0c_catch::kAttrHold);
}

bool cEm0cPlEvent::isPlayerMotionFinished() const {
  const uPlayer* p = mpPlayer.get();
  return p && em0c_catch::isDone(p->mMotion[0]);
}

s32 cEm0cPlEvent_Caught::eventMove() {
  using namespace em0c_catch;
  uPlayer* player = mpPlayer.get();
  uEm0c* e = mpEm0c.get();
  const sEnemy* enemies = sEnemy::get();
  if (!player) return kStateAborted;
  // Covers an enemy removed while holding: the player goes back to action 0 rather than staying in
  // a hold whose other half is gone.
  if (!e || !enemies || !enemies->isActiveEnemy(e) || mState == kStateAborted) {
    player->requestAction(0, 1, nullptr, -1, 0);
    return kStateAborted;
  }
  if (!(e->mStateFlag & kHoldBits)) return escape();
  player->updateEscapeRate();
  if (mStep[0] == 0) {
    mStep[0] = 1;
    player->setWaitPosture(kCaughtPosture);
    playOnPlayer(kMotionCaught);
    e->mbPartnerLinked = 1;
    bool free = false;
    // The coin is drawn for each seize, but the line test runs only when it comes up 1. The
    // close-up also needs a clear line from the enemy to kCloseUpPoint and a player whose mSex
    // isn't 1; with no stage collision the line counts as clear.
    const bool coin = (ZeRandom::next() & 1u) != 0;
    if (coin) {
      const ZeVector3 from = e->mPos;
      const ZeVector3 to = e->mWorldMat.transformPoint(ZeVector3(kCloseUpPoint[0], kCloseUpPoint[1], kCloseUpPoint[2]));
      sNoxCollision* stage = sNoxCollision::get();
      ZeVector3 hit;
      ZePlane plane;
      sNoxCollision::HitPolygon polygon;
      free = !stage || !stage->checkLine(ZeSegment(from, to), &hit, &plane, &polygon, ~0u,
                                         sNoxCollision::kGameDefaultMask, 0);
    }
    player->mCloseUpCamera = coin && free && player->mSex != kTypeAlt ? 1 : 0;
    return mState;
  }
  if (mStep[0] == 1) {
    if (!isPlayerMotionFinished()) return mState;
    mStep[0] = 2;
  }
  return kStateFinished;
}

s32 cEm0cPlEvent_Caught::escape() {
  using namespace em0c_catch;
  uPlayer* player = mpPlayer.get();
  uEm0c* e = mpEm0c.get();
  mStep[0] = 99;
  const uPlayer* partner = player->getPartner(0);
  // A partner outside the kHalfPi range around the player's facing selects kMotionEscapeBack;
  // having no partner counts as in front.
  const bool behind = partner && !cSub::isYawInRange(player->mPos, partner->mPos, player->getAngleY(), kHalfPi);
  player->startEventAction(&cEm0cPlEvent_Escape::DTI, e, behind ? kEscapeBehind : 0, 0);
  const s32 rescuer = e->mLastAttacker;
  // With -1 or the player's own number as last attacker there is neither a thanks timer nor a
  // rescue record.
  if (rescuer != -1 && rescuer != s32(player->mPlayerNo)) {
    player->mThanksTimer = kThanksTime;
    if (aGame* game = aGame::get()) game->recordPartnerRescue(player->mPlayerNo, rescuer);
  }
  return kStateFinished;
}

s32 cEm0cPlEvent_Release::eventMove() {
  using namespace em0c_catch;
  uPlayer* player = mpPlayer.get();
  if (!player) return kStateAborted;
  if (mState == kStateAborted) {
    player->requestAction(0, 1, nullptr, -1, 0);
    return kStateAborted;
  }
  player->updateEscapeRate();
  if (mStep[0] == 0) {
    mStep[0] = 1;
    player->mStatus &= ~kGrabbedStatus;
    player->setWaitPosture(kFreePosture);
    playOnPlayer(kMotionRelease);
    return mState;
  }
  if (mStep[0] == 1) {
    if (!isPlayerMotionFinished()) return mState;
    mStep[0] = 2;
    player->requestAction(0, 1, nullptr, -1, 0);
  }
  return kStateFinished;
}

s32 cEm0cPlEvent_Escape::eventMove() {
  using namespace em0c_catch;
  uPlayer* player = mpPlayer.get();
  if (!player) return kStateAborted;
  player->updateEscapeRate();
  if (mStep[0] == 0) {
    mStep[0] = 1;
    player->mStatus &= ~kGrabbedStatus;
    player->setWaitPosture(kFreePosture);
    playOnPlayer(mArg == kEscapeBehind ? kMotionEscapeBack : kMotionEscapeFront);
    return mState;
  }
  if (mStep[0] == 1) {
    if (!isPlayerMotionFinished()) return mState;
    mStep[0] = 2;
    player->requestAction(0, 1, nullptr, -1, 0);
    // The voice depends on the timer that escape sets for a rescue; if it has run out before the
    // motion ends, no cue is made.
    if (player->mThanksTimer > 0.0f) player->setVoiceCue(em0c_catch::kVoiceThanks, em0c_catch::kVoiceThanksTime);
  }
  return kStateFinished;
}
