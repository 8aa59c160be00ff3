// The two-player jump point: the zone from the placement, the take, step-away
// and jump requests, the four object actions and the players' bracing and
// jumping actions.
#include "game/object/uOmCoopJumpBroad.h"

#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "resource/rMotionList.h"

using Jump = uOmCoopJumpBroad;

// Runs a spot where one player braces and another triggers a shared jump. A prompt callback parks
// the pressing player in cOmEventPL_ActPre and sends a request; onRequest settles it against the
// shared reservation, and onNetEvent turns the answer into an object action or sends the player
// back to action 0. The object's actions then start the matching event actions on the players,
// which carry on by their own step counters and find the spot again through a handle. The
// reservation is taken on a granted take and given back whenever the object's wait action starts,
// so the paths that end a use lead back to wait.
ZE_DTI_DEFINE_NOINSTANCE(uOmCoopJumpBroad, uObjModel, 0, 0)
ZE_DTI_DEFINE(Jump::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(Jump::cActWait, Jump::cActBase, 0, 0)
ZE_DTI_DEFINE(Jump::cActWaitJumpReady, Jump::cActBase, 0, 0)
ZE_DTI_DEFINE(Jump::cActWaitJumpReadyCancel, Jump::cActBase, 0, 0)
ZE_DTI_DEFINE(Jump::cActJump, Jump::cActBase, 0, 0)
ZE_DTI_DEFINE(Jump::cActPlBase, cOmCoopEventPl, 0, 0)
ZE_DTI_DEFINE(Jump::cActPlJumpReady, Jump::cActPlBase, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(Jump::cActPlJumpBase, Jump::cActPlBase, 0, 0)
ZE_DTI_DEFINE(Jump::cActPlJumpSecond, Jump::cActPlJumpBase, 0, 0)
ZE_DTI_DEFINE(Jump::cActPlJump, Jump::cActPlJumpBase, 0, 0)
ZE_DTI_DEFINE(uOmf111, uOmCoopJumpBroad, 0, uOmf111::kKindId)
ZE_DTI_DEFINE(uOmf112, uOmCoopJumpBroad, 0, uOmf112::kKindId)

namespace {

// The row index is the action number, so the order must match kActWait 0, kActWaitJumpReady 1,
// kActWaitJumpReadyCancel 2 and kActJump 3. A row added here also needs getActionCount raised from
// 4.
const uPawn::ActionRow kJumpRows[4] = {{&Jump::cActWait::DTI, 0},
                                       {&Jump::cActWaitJumpReady::DTI, 0},
                                       {&Jump::cActWaitJumpReadyCancel::DTI, 0},
                                       {&Jump::cActJump::DTI, 0}};

// Offset of the bracing point from the spot, passed to placeFacingBack with the spot's position
// and yaw. It has no height part and is about 105 units long: the root of 16.905 squared plus
// 103.637 squared.
constexpr ZeVector3 kReadyOffset{-16.905f, 0.0f, 103.637f};

// Null gives false, so callers can test the player and the range 113 to 118 in one call and then
// use the pointer.
bool isJumpAction(const uPlayer* player) {
  return player && player->mActionNo >= Jump::kActFirst && player->mActionNo <= Jump::kActLast;
}
bool isReadyAction(s32 no) { return no == Jump::kActBroadReady || no == Jump::kActUpReady; }

// A started event action is pending until the player's next step: both
// count as running one.
bool runsEventAction(const uPlayer& player) {
  // The second test matters in the step right after startEventAction, when mActionNo may still
  // show the old action. Without it cActWaitJumpReady::move would take the player for gone and
  // drop the brace it had just started.
  return player.mActionNo == uPawn::kEventAction || player.getAction(uPawn::kEventAction);
}

// Accepts null because callers pass players they could not resolve, such as an empty slot in
// cActJump::start or a lost player in an aborted eventMove.
void backToAction0(uPlayer* player) {
  if (player) player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

}  // namespace

uOmCoopJumpBroad::~uOmCoopJumpBroad() {
  // The actions go first: the wait action's take prompt was registered with mJumpZone, so the zone
  // has to outlast it.
  clearActions();
  removeZone(mJumpZone);
}

void uOmCoopJumpBroad::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // Requested last, once the resources are loaded and the action table that the number 0 indexes
  // has been built.
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

const uPawn::ActionRow* uOmCoopJumpBroad::getActionTable() { return kJumpRows; }

// Together with releasePlayer this splits the range 113 to 118 without overlap: 113 and 116 are
// accepted here, 114, 115, 117 and 118 there. Both only raise a status bit and leave the action
// number alone; the player's own step has to act on it.
bool uOmCoopJumpBroad::cancelReady(uPlayer* player) {
  if (!isJumpAction(player) || !isReadyAction(player->mActionNo)) return false;
  player->mStatus |= kStatusCancel;
  return true;
}

bool uOmCoopJumpBroad::releasePlayer(uPlayer* player) {
  if (!isJumpAction(player) || isReadyAction(player->mActionNo)) return false;
  player->mStatus |= uPlayer::kStatusDone;
  return true;
}

// A null shape keeps the zone already held. Otherwise the old zone is handed in and the result
// replaces it, so mJumpZone remains the one pointer to the zone that the destructor removes.
void uOmCoopJumpBroad::setJumpShape(AreaHitShape* shape) {
  if (!shape) return;
  mJumpZone = setZoneFromShape(mJumpZone, shape, kZoneAngle, kZonePlain);
}

void uOmCoopJumpBroad::getReadyPoint(ZeVector3* outPos, ZeVector3* outAngles) const {
  cSub::placeFacingBack(mPos, getAngleY(), kReadyOffset, *outPos, *outAngles);
}

// The size comes from the player passed in, which in buildPrompts is the bracing one, not the one
// who will press jump. A player without a record gets the default.
f32 uOmCoopJumpBroad::getBoostZoneSize(const uPlayer& player) {
  const sParameter::PLAYER_INFO_STRUCT* row = coopobject::playerRecordOf(player);
  return row ? row->mBoostZoneSize : sParameter::PLAYER_INFO_STRUCT::kBoostZoneSizeDefault;
}

f32 uOmCoopJumpBroad::getJumpOffset(const uPlayer& player) {
  const sParameter::PLAYER_INFO_STRUCT* row = coopobject::playerRecordOf(player);
  return row ? row->mJumpOffset : sParameter::PLAYER_INFO_STRUCT::kJumpOffsetDefault;
}

// ---- Prompts

void uOmCoopJumpBroad::onTakePrompt(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmCoopJumpBroad* jump = owner ? owner->castTo<uOmCoopJumpBroad>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!jump || !player) return;
  // The player is put into the waiting event action before the request goes out. Started
  // afterwards, it could replace an action that the answer had already begun. A refused take must
  // therefore send the player back to action 0, which onNetEvent does.
  player->startEventAction(&cOmEventPL_ActPre::DTI, jump, 0);
  jump->request(slot, kCodeTake, 0);
}

void uOmCoopJumpBroad::onStepAwayPrompt(cUnit* owner, s32 slot, s32 argument, s32, f32) {
  uOmCoopJumpBroad* jump = owner ? owner->castTo<uOmCoopJumpBroad>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!jump || !player) return;
  player->setWeaponDraw(1, 1, 1);
  // Once the object has moved on to the jump, a late step-away press must not pull the player out
  // of the jump action with a new event action.
  if (jump->mActionNo == kActJump) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, jump, argument);
  jump->request(slot, kCodeStepAway, 0);
}

void uOmCoopJumpBroad::onJumpPrompt(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmCoopJumpBroad* jump = owner ? owner->castTo<uOmCoopJumpBroad>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!jump || !player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, jump, 0);
  jump->request(slot, kCodeJump, 0);
}

// Test callback of the take prompt, which is registered in the zone-test mode. It adds no
// condition of its own.
s32 uOmCoopJumpBroad::alwaysTrue(cUnit*, s32, s32) { return 1; }

// ---- The host's grants and every member's side

void uOmCoopJumpBroad::onRequest(s32 n, s32 code, s32 grant) {
  // A slot without a player (a peer's 4-7, or an empty one) must never hold
  // the shared entry: its members would drop the grant and the spot would
  // stay reserved for nobody.
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  switch (code) {
    case kCodeTake:
      // A spot already held gives grant 0, which is still passed on below: the refused player is
      // waiting in the pre-action and needs the answer to get out of it.
      grant = tryReserveShared(n) ? 1 : 0;
      break;
    case kCodeStepAway:
      if (getSharedBits() == 0) return;
      returnSharedToHost();
      break;
    case kCodeJump: {
      // With nothing reserved the argument is passed on as it came. onJumpPrompt sends 0, so the
      // presser receives a refusal.
      if (getSharedBits() == 0) break;
      uPlayer* partner = player->getPartner(0);
      grant = 0;
      // Here n is the player who pressed jump and the partner is the one expected to brace. A
      // partner who exists must be running cActPlJumpReady, or the grant stays 0; with no partner
      // at all the jump is granted and cActJump::start decides whether both slots are filled.
      if (!partner) {
        grant = 1;
      } else if (partner->isEventActionOf(&cActPlJumpReady::DTI)) {
        partner->cancelHit();
        partner->setHitEnable(0, 1);
        grant = 1;
      }
      returnSharedToHost();
      break;
    }
    default:
      return;
  }
  coopobject::passOn(*this, n, code, grant);
}

void uOmCoopJumpBroad::onNetEvent(s32 n, s32 code, s32 grant) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  switch (code) {
    case kCodeTake:
      // A grant does not touch the player directly. It starts the object's ready action with this
      // player as its partner, and that action's start puts the player into the brace, replacing
      // the pre-action.
      if (grant)
        requestAction(kActWaitJumpReady, kNetFlagLocal, player, -1, 0);
      else
        backToAction0(player);
      break;
    case kCodeStepAway:
      // Going back to wait also returns the reservation and registers the take prompt again, both
      // in cActWait::start.
      requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
      backToAction0(player);
      break;
    case kCodeJump:
      if (grant) {
        // The presser is passed along, but cActJump::start picks its two players by slot 0 and 1,
        // so it does not matter here which of them pressed.
        requestAction(kActJump, kNetFlagLocal, player, -1, 0);
        player->cancelHit();
      } else {
        backToAction0(player);
      }
      break;
    default:
      break;
  }
}

// ---- The object's actions

uOmCoopJumpBroad* uOmCoopJumpBroad::cActBase::getJump() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCoopJumpBroad>() : nullptr;
}

// A partner that is dead or not a player counts as none, so callers need just the null test.
uPlayer* uOmCoopJumpBroad::cActBase::getPartnerPlayer() const {
  cUnit* partner = getPartner();
  return partner && partner->isAlive() ? partner->castTo<uPlayer>() : nullptr;
}

void uOmCoopJumpBroad::cActBase::start() { mStepNo = 0; }

uOmCoopJumpBroad::cActWait::~cActWait() { removeTake(); }

// Clears the pointer even when the button system is gone, so running it from both end and the
// destructor removes the prompt once.
void uOmCoopJumpBroad::cActWait::removeTake() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpTakePrompt) buttons->remove(mpTakePrompt);
  mpTakePrompt = nullptr;
}

void uOmCoopJumpBroad::cActWait::start() {
  cActBase::start();
  uOmCoopJumpBroad* jump = getJump();
  if (!jump) return;
  // Freed before the checks below, so the spot becomes available again even if no prompt can be
  // registered.
  jump->returnSharedToHost();
  sActionButton* buttons = sActionButton::get();
  // The prompt is registered only here and is not retried while waiting, so setJumpShape has to
  // supply the zone before this action starts. The mpTakePrompt test prevents a second prompt.
  if (!jump->mJumpZone || !buttons || mpTakePrompt) return;
  mpTakePrompt = buttons->entry(jump, 1, kSlotAny, kCategoryTake, kModeZoneTest, kButtonTake, jump->getCaption(), 0.0f,
                                jump->mJumpZone, nullptr, 0, nullptr, -1, &uOmCoopJumpBroad::onTakePrompt, 0, 0, 0.0f,
                                &uOmCoopJumpBroad::alwaysTrue, 0);
}

void uOmCoopJumpBroad::cActWait::end() { removeTake(); }

void uOmCoopJumpBroad::cActWaitJumpReady::start() {
  cActBase::start();
  uOmCoopJumpBroad* jump = getJump();
  uPlayer* player = getPartnerPlayer();
  if (!jump || !player) return;
  // The player may have become unable to interact between the request and this start. The object
  // then returns to wait, which frees the reservation.
  if (player->canInteract(0))
    player->startEventAction(&cActPlJumpReady::DTI, jump, 0);
  else
    jump->requestAction(kActWait, 0, nullptr, -1, 0);
}

void uOmCoopJumpBroad::cActWaitJumpReady::move() {
  uOmCoopJumpBroad* jump = getJump();
  if (!jump) return;
  const uPlayer* player = getPartnerPlayer();
  // The object holds the spot only while the player is present, able to interact and in an event
  // action, running or pending. As soon as one of these fails it goes back to wait and gives up
  // the reservation, so a player knocked out of the brace does not block the spot.
  if (player && player->canInteract(0) && runsEventAction(*player)) return;
  jump->requestAction(kActWait, 0, nullptr, -1, 0);
  jump->returnSharedToHost();
}

void uOmCoopJumpBroad::cActWaitJumpReadyCancel::start() {
  cActBase::start();
  uOmCoopJumpBroad* jump = getJump();
  uPlayer* player = getPartnerPlayer();
  if (!jump || !player) return;
  if (player->canInteract(0))
    backToAction0(player);
  else
    jump->requestAction(kActWait, 0, nullptr, -1, 0);
}

void uOmCoopJumpBroad::cActWaitJumpReadyCancel::move() {
  if (uOmCoopJumpBroad* jump = getJump()) jump->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

void uOmCoopJumpBroad::cActJump::start() {
  cActBase::start();
  uOmCoopJumpBroad* jump = getJump();
  uPlayer* first = coopobject::playerOf(0);
  uPlayer* second = coopobject::playerOf(1);
  // The jump needs both slots. If one is empty, the other player is sent back to action 0 so that
  // nobody stays in the pre-action; move still brings the object back to wait.
  if (!jump || !first || !second) {
    backToAction0(first);
    backToAction0(second);
    return;
  }
  // Slot 0 always gives the boost and slot 1 always jumps, whoever braced;
  // both anchor at the spot with player 0's yaw.
  const f32 yaw = first->getAngleY();
  for (uPlayer* player : {first, second}) {
    player->mActionTarget.mPos = jump->mPos;
    player->mActionTarget.mYaw = yaw;
  }
  first->startEventAction(&cActPlJumpSecond::DTI, jump, 0);
  first->setHitEnable(0, 1);
  second->startEventAction(&cActPlJump::DTI, jump, 0);
}

void uOmCoopJumpBroad::cActJump::move() {
  uOmCoopJumpBroad* jump = getJump();
  if (!jump) return;
  // The first move sees 0 and leaves 1; the second goes on and requests wait. The object is thus
  // done after two steps, while the players' actions run on by themselves until their motions end.
  if (mStepNo++ == 0) return;
  jump->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

// ---- The players' actions

uOmCoopJumpBroad* uOmCoopJumpBroad::cActPlBase::getJump() const {
  cUnit* unit = mpDoor.get();
  return unit ? unit->castTo<uOmCoopJumpBroad>() : nullptr;
}

void uOmCoopJumpBroad::cActPlBase::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  uOmCoopJumpBroad* jump = partner && partner->isAlive() ? partner->castTo<uOmCoopJumpBroad>() : nullptr;
  // The partner of a player's event action is the spot itself. holdUnits records both units and
  // returns the player; it has to give null for a null jump, since jump is used below without
  // another test.
  uPlayer* player = holdUnits(jump);
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  player->setMotionList(jump->getPlayerMotionList(player->mSex), 15);
  player->mObjAdj.setAllSkip(true);
  jump->mSignal = 0;
}

void uOmCoopJumpBroad::cActPlBase::end() {
  // Undoes the skip set in start and again in placeJumper; one clearing covers both.
  if (uPlayer* player = getPlayer()) player->mObjAdj.setAllSkip(false);
  cOmCoopEventPl::end();
}

// Derived steps call this first and stop on kStateAborted. That check is what lets them use the
// player and the spot afterwards without testing for null.
s32 uOmCoopJumpBroad::cActPlBase::eventMove() { return getPlayer() && getJump() ? kStateRunning : kStateAborted; }

// Bracing

uOmCoopJumpBroad::cActPlJumpReady::~cActPlJumpReady() { removePrompts(); }

void uOmCoopJumpBroad::cActPlJumpReady::start() {
  cActPlBase::start();
  mTimer = 0.0f;
}

void uOmCoopJumpBroad::cActPlJumpReady::buildPrompts(uPlayer* player, uOmCoopJumpBroad* jump) {
  player->setStatusFlags(kStatusReady | kStatusSet, 0.0f);
  player->mSituationCode = 0;
  sActionButton* buttons = sActionButton::get();
  sAreaHit* zones = sAreaHit::get();
  if (!buttons) return;
  const s32 slot = s32(player->mPlayerNo);
  mpReleasePrompt = buttons->entry(jump, 0, slot, kCategoryRelease, kModeAlways, kButtonRelease, kCaptionRelease, 0.0f,
                                   nullptr, nullptr, 0, nullptr, -1, &uOmCoopJumpBroad::onStepAwayPrompt, mArg, 0, 0.0f,
                                   nullptr, 0);
  if (!zones) return;
  for (s32 i = 0; i < 4; ++i) {
    // Skips the bracing player and empty slots. With slot 0 bracing and a player in slot 1, only i
    // = 1 gets a zone, with flags 0x0B000110 | 0x2 = 0x0B000112, and a prompt for slot 1 tied to
    // that zone.
    if (i == slot || !coopobject::playerOf(i)) continue;
    // A zone around the bracing player, for player i only.
    sAreaHit::Desc desc;
    desc.mType = 3;
    desc.mFlags = (1u << i) | kZoneFlags;
    desc.mPos = ZeVector3(0, kZoneRise, 0);
    desc.mShapeSize = getBoostZoneSize(*player);
    desc.mHeight = kZoneHeight;
    mpJumpZone[i] = zones->createFromDesc(desc, player);
    mpJumpPrompt[i] = buttons->entry(jump, 1, i, kCategoryJump, kModeZone, kButtonTake, kCaptionBroad, 0.0f,
                                     mpJumpZone[i], nullptr, 0, nullptr, -1, &uOmCoopJumpBroad::onJumpPrompt, 0, 0,
                                     0.0f, nullptr, 0);
  }
}

// Called by end and by the destructor. Each pointer is nulled after removal, so the second call
// finds nothing left to remove.
void uOmCoopJumpBroad::cActPlJumpReady::removePrompts() {
  sActionButton* buttons = sActionButton::get();
  auto drop = [buttons](cActionButton*& prompt) {
    if (buttons && prompt) buttons->remove(prompt);
    prompt = nullptr;
  };
  drop(mpReleasePrompt);
  for (s32 i = 0; i < 4; ++i) {
    drop(mpJumpPrompt[i]);
    removeZone(mpJumpZone[i]);
    mpJumpZone[i] = nullptr;
  }
}

s32 uOmCoopJumpBroad::cActPlJumpReady::eventMove() {
  uPlayer* player = getPlayer();
  uOmCoopJumpBroad* jump = getJump();
  if (cActPlBase::eventMove() == kStateAborted) {
    backToAction0(player);
    return kStateAborted;
  }
  // Raised on every running step and cleared in end, so the bit lasts as long as the brace.
  player->mPlayerMask = u8(player->mPlayerMask | 0x4);
  switch (mStepNo) {
    case 0: {
      ZeVector3 pos, angles;
      jump->getReadyPoint(&pos, &angles);
      const ZeVector3 from = player->mPos, fromAngles = player->getAngle();
      mWalkUp.setup(&from, &fromAngles, &pos, &angles, kWalkUpSeconds, true);
      mStepNo = 1;
      buildPrompts(player, jump);
      break;
    }
    case 1: {
      ZeVector3 pos = player->mPos, angles = player->getAngle();
      const bool going = mWalkUp.step(player->getTimerStep(), &pos, &angles);
      // Applied before the test of going, so the values of the final walk step are used too and
      // the brace motion starts from where the walk ended.
      player->setPosChecked(pos);
      player->setAngle(angles);
      if (going) break;
      play(0xF00, 10.0f, 0.0f, 4, 2);
      player->setWeaponDraw(0, 1, 1);
      mStepNo = 2;
      break;
    }
    case 2:
      if (!isMotionOver()) break;
      player->mActionTarget.mPos = jump->mPos;
      player->mActionTarget.mYaw = jump->getAngleY();
      play(0xF01, 10.0f, 0.0f, 0, 3);
      mStepNo = 3;
      break;
    // Step 3 lands here and changes nothing: the brace has no end of its own and lasts until
    // another action replaces it or a unit is lost.
    default:
      break;
  }
  // Step 0 has already set mStepNo to 1 by now, so the delay starts counting in the same pass that
  // registers the prompt. The step that brings mTimer to 0.5 only adds; the one after it enables
  // the prompt.
  if (mStepNo >= 1) {
    // The release is offered only some time after it was registered, so
    // the press that took the spot cannot step away at once.
    if (mTimer < kReleaseDelay)
      mTimer += jump->getObjectStep();
    else if (mpReleasePrompt)
      mpReleasePrompt->mEnable = 1;
  }
  return kStateRunning;
}

void uOmCoopJumpBroad::cActPlJumpReady::end() {
  removePrompts();
  if (uPlayer* player = getPlayer()) player->mPlayerMask = u8(player->mPlayerMask & ~0x4);
  cActPlBase::end();
}

// Jumping

bool uOmCoopJumpBroad::cActPlJumpBase::placeJumper() {
  uPlayer* player = getPlayer();
  uOmCoopJumpBroad* jump = getJump();
  if (!player) return false;
  if (!jump) {
    backToAction0(player);
    return false;
  }
  player->mObjAdj.setAllSkip(true);
  player->setWeaponDraw(0, 1, 1);
  // Both jumpers are placed from the same spot and yaw and differ only by the jump offset in their
  // own player records. The spot's full angles are then set on top.
  player->warpFacing(jump->mPos, jump->getAngleY(), ZeVector3(0, 0, getJumpOffset(*player)), false, true, false);
  player->setAngle(jump->getAngle());
  // Must come after cActPlBase::start, which has just turned damage reception on. With the order
  // reversed the jumper could be hit during the motion.
  player->setHitEnable(0, 1);
  player->setStatusFlags2(0x1);
  return true;
}

void uOmCoopJumpBroad::cActPlJumpBase::end() {
  // The jump's start turns the player's damage reception off and nothing
  // else turns it back on: left so, a player who once jumped could never
  // take damage again. Turning it on here covers every way the jump ends
  // (landed, aborted, cut off by another action), as the card door's
  // opening does at its end.
  if (uPlayer* player = getPlayer()) player->setHitEnable(1, 1);
  cActPlBase::end();
}

// Step 0 starts the motion and holds it, step 1 waits for the shared release, and the last step
// waits for the motion's end and lets finishJump request action 0. Both halves run these same
// steps and differ in playJump and finishJump.
s32 uOmCoopJumpBroad::cActPlJumpBase::eventMove() {
  uPlayer* player = getPlayer();
  if (cActPlBase::eventMove() == kStateAborted) {
    backToAction0(player);
    return kStateAborted;
  }
  switch (mStepNo) {
    case 0:
      playJump();
      player->mMotion[0].mAttr = u16(player->mMotion[0].mAttr | kLayerHold);
      // This half's paired motion is started and held. The player system
      // lets both halves go only once it counts both pawns ready, and no one
      // else raises the byte for a jump: without it both jumpers would hang
      // on the held motion for good (the next action clears the byte).
      player->mbPairReady = 1;
      mStepNo = 1;
      break;
    case 1: {
      const sPlayer* players = sPlayer::get();
      // A missing player system counts as not yet released, so the motion stays held.
      if (!players || !players->getStateByte()) break;
      player->mMotion[0].mAttr = u16(player->mMotion[0].mAttr & ~kLayerHold);
      mStepNo = 2;
      break;
    }
    default:
      if (!isMotionOver()) break;
      finishJump(player);
      return kStateFinished;
  }
  return kStateRunning;
}

void uOmCoopJumpBroad::cActPlJumpSecond::start() {
  cActPlBase::start();
  if (!placeJumper()) return;
  if (uPlayer* player = getPlayer()) player->resetChain();
}

void uOmCoopJumpBroad::cActPlJumpSecond::playJump() {
  // The booster's own signal byte belongs to the pawn, which has none yet;
  // nothing at the spot waits on it.
  play(kMotionJump, 10.0f, 0.0f, 4, 3);
}

void uOmCoopJumpBroad::cActPlJumpSecond::finishJump(uPlayer* player) {
  player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 1);
}

void uOmCoopJumpBroad::cActPlJumpSecond::end() {
  // Taken before the base end runs, because the handles may no longer resolve afterwards.
  const bool both = getPlayer() && getJump();
  cActPlJumpBase::end();
  if (both)
    if (sNoxCamera* camera = sNoxCamera::get()) camera->resetViewLayout();
}

void uOmCoopJumpBroad::cActPlJump::start() {
  cActPlBase::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  // Set before placeJumper warps the player, with the position from before the warp. The matching
  // call with 0 in end uses wherever the player is by then.
  player->setScrAdjSleep(1, player->mPos);
  if (!placeJumper()) return;
  player->pushViewFadeMode(1);
  mbFadePushed = 1;
}

void uOmCoopJumpBroad::cActPlJump::playJump() { play(kMotionJump, 0.0f, 0.0f, 4, 1); }

void uOmCoopJumpBroad::cActPlJump::finishJump(uPlayer* player) {
  if (player->isComputerControlled())
    if (cPlIntelNpcThink* think = player->getPartnerThink()) think->resetMoveState();
  player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

void uOmCoopJumpBroad::cActPlJump::end() {
  uPlayer* player = getPlayer();
  if (player) player->setScrAdjSleep(0, player->mPos);
  // start can return before the push when placeJumper fails, so the pop depends on mbFadePushed;
  // an unmatched pop would disturb a mode pushed elsewhere.
  if (player && mbFadePushed) player->popViewFadeMode();
  mbFadePushed = 0;
  cActPlJumpBase::end();
}

// ---- The two spots

namespace {
// Row order matters: getPlayerMotionList takes row 1 for mSex 1 and row 0 for any other value.
// Both spots report two rows, so these tables must keep that length.
constexpr uWork::ResourceRow kJumpF111Rows[] = {{"pawn\\om\\omf111\\motion\\omf111_pm", &rMotionList::DTI},
                                                {"pawn\\om\\omf111\\motion\\omf111_pf", &rMotionList::DTI}};
constexpr uWork::ResourceRow kJumpF112Rows[] = {{"pawn\\om\\omf112\\motion\\omf112_pm", &rMotionList::DTI},
                                                {"pawn\\om\\omf112\\motion\\omf112_pf", &rMotionList::DTI}};
}  // namespace

const uWork::ResourceRow* uOmf111::getResourceTable() { return kJumpF111Rows; }
const uWork::ResourceRow* uOmf112::getResourceTable() { return kJumpF112Rows; }
