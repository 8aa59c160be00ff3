// The players' part of the two-lever switch: walking to the lever and
// holding it until both are ready (ready), and the pull.
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"

// Runs a player's side of the lever switch as event actions that advance through mStepNo in
// eventMove(). The shared base binds player and switch in start() and gives the player's
// adjustments back in end(). Ready moves the player to the grip, marks the slot kInPosition and
// waits there until mPlayerState turns kReleased; Pull plays the pull and marks the slot kPulled.
// Both talk to the switch through its per-slot arrays, so start() has to store the lever in
// mPlayerLever before eventMove() can find it.
ZE_DTI_DEFINE(uOmCoopSwitch_S301::cActPlBase, cOmCoopEventPl, 0, 0)
ZE_DTI_DEFINE(uOmCoopSwitch_S301::cActPlReady, uOmCoopSwitch_S301::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmCoopSwitch_S301::cActPlPull, uOmCoopSwitch_S301::cActPlBase, 0, 0)

namespace {

using Switch = uOmCoopSwitch_S301;

// The player's lever motions: the right lever's attributes carry 0x100.
u32 plAttr(s32 lever, u32 left) { return lever == 1 ? left | 0x100u : left; }

// The end of a layer-0 motion as the switch's steps read it: the reached-end
// bit, not the pass-end bit the doors' steps read.
bool reachedEnd(const uModel& model) { return (model.mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }

// The pull counts as done once the lever's motion ends or its model raises
// the second state byte's first bit.
bool leverPulled(const uModel& lever) {
  // A lever whose motion has no length (mFrameMax 0) counts as pulled at once, so the pull cannot
  // wait forever on a motion that never runs.
  return reachedEnd(lever) || (lever.mMotion[0].mState & 0x100u) || lever.mMotion[0].mFrameMax <= 0.0f;
}

}  // namespace

uOmCoopSwitch_S301* uOmCoopSwitch_S301::cActPlBase::getSwitch() const {
  // The handle may stop resolving while the action runs, so the result has to be tested on each
  // use, directly or through checkedLever().
  cUnit* unit = mpDoor.get();
  return unit ? unit->castTo<uOmCoopSwitch_S301>() : nullptr;
}

void uOmCoopSwitch_S301::cActPlBase::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  uOmCoopSwitch_S301* sw = partner && partner->isAlive() ? partner->castTo<uOmCoopSwitch_S301>() : nullptr;
  // The switch is dereferenced below after a test of the player alone, so holdUnits() has to
  // return null when it is given a null switch.
  uPlayer* player = holdUnits(sw);
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  player->mObjAdj.setAllSkip(true);
  player->setScrAdjSleep(1, player->mPos);
  player->setMotionList(sw->getPlayerMotionList(player->mSex), 15);
}

void uOmCoopSwitch_S301::cActPlBase::end() {
  // Takes back the skip and the sleep set in start(); without this the player would carry the
  // event's adjustment state into normal play.
  if (uPlayer* player = getPlayer()) {
    player->mObjAdj.setAllSkip(false);
    player->setScrAdjSleep(0, player->mPos);
  }
  cOmCoopEventPl::end();
}

bool uOmCoopSwitch_S301::cActPlBase::isMotionEnded() const {
  const uPlayer* player = getPlayer();
  // No motion or no player counts as ended, so a step waiting here moves on instead of stalling.
  return mbNoMotion || !player || reachedEnd(*player);
}

s32 uOmCoopSwitch_S301::cActPlBase::eventMove() { return getPlayer() && getSwitch() ? kStateRunning : kStateAborted; }

// Gives the lever stored for this player's slot, or -1 if the player, the switch, the slot or the
// lever unit fails its test. A result of 0 or more therefore proves that getPlayer() and
// getSwitch() are not null and that the slot fits the per-slot arrays, which placeAt() and both
// eventMove() methods rely on.
s32 uOmCoopSwitch_S301::cActPlBase::checkedLever() const {
  const uPlayer* player = getPlayer();
  const uOmCoopSwitch_S301* sw = getSwitch();
  if (!player || !sw || player->mPlayerNo >= kSlotNum) return -1;
  const s32 lever = sw->mPlayerLever[player->mPlayerNo];
  return lever < kLeverNum && sw->getLever(lever) ? lever : -1;
}

// Puts the player dist behind the grip in the lever's own frame: a dist of 50 gives the local
// point (0, 0, -50), turned by the facing and moved to the grip. The player's own height is kept,
// because the grip's height is not the floor's.
void uOmCoopSwitch_S301::cActPlBase::placeAt(f32 dist, bool turn) {
  uPlayer* player = getPlayer();
  uOmCoopSwitch_S301* sw = getSwitch();
  const s32 lever = checkedLever();
  if (lever < 0) return;
  const ZeVector3 facing = sw->getLeverFacing(lever);
  ZeVector3 point;
  cSub::transformPoint(point, ZeVector3(0, 0, -dist), sw->getGrip(lever), facing);
  point.y = player->mPos.y;
  player->setPosChecked(point);
  if (turn) player->setAngle(facing);
}

void uOmCoopSwitch_S301::cActPlBase::playLever(s32 lever, u32 motion, f32 blend, f32 speed, u32 attr) {
  uOmCoopSwitch_S301* sw = getSwitch();
  // Right lever motions are the left ones shifted by kLeverRight, so callers pass the left number
  // for either lever.
  if (uOmCoopSwitch_S301_Lever* unit = sw ? sw->getLever(lever) : nullptr)
    unit->setMotionLayer0(lever == 1 ? kLeverRight + motion : motion, blend, 0.0f, speed, attr);
}

// ---- Ready

uOmCoopSwitch_S301::cActPlReady::~cActPlReady() { removeReleasePrompt(); }

void uOmCoopSwitch_S301::cActPlReady::removeReleasePrompt() {
  // Clearing the pointer afterwards lets end() and the destructor both call this without removing
  // the prompt twice.
  if (sActionButton* buttons = sActionButton::get(); buttons && mpReleasePrompt) buttons->remove(mpReleasePrompt);
  mpReleasePrompt = nullptr;
}

void uOmCoopSwitch_S301::cActPlReady::start() {
  // Has to come first: the base start binds the units that getPlayer() and getSwitch() return.
  cActPlBase::start();
  uPlayer* player = getPlayer();
  uOmCoopSwitch_S301* sw = getSwitch();
  if (!player || !sw) return;
  if (sActionButton* buttons = sActionButton::get())
    mpReleasePrompt = buttons->entry(sw, 0, s32(player->mPlayerNo), kCategoryRelease, kModeTest, kButtonRelease,
                                     kCaptionRelease, 0.0f, nullptr, nullptr, 0, nullptr, -1, &Switch::releaseLever, 0,
                                     0, 0.0f, &Switch::canRelease, 0);
  if (player->mPlayerNo < kSlotNum && mArg >= 0 && mArg < kLeverNum) sw->mPlayerLever[player->mPlayerNo] = u8(mArg);
  sw->removeLeverPrompts(mArg);
  player->setWeaponDraw(0, 1, 1);
}

s32 uOmCoopSwitch_S301::cActPlReady::eventMove() {
  const s32 lever = checkedLever();
  if (lever < 0) return kStateAborted;
  uPlayer* player = getPlayer();
  uOmCoopSwitch_S301* sw = getSwitch();
  const u32 slot = player->mPlayerNo;
  // At life 1 the hold is given up: action 0 is requested and no step runs, so the slot is not
  // reported ready.
  if (player->mLife == 1) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    return kStateRunning;
  }
  player->mPlayerMask = u8(player->mPlayerMask | 0x4);
  switch (mStepNo) {
    case 0: {
      const ZeVector3 facing = sw->getLeverFacing(lever);
      ZeVector3 point;
      cSub::transformPoint(point, ZeVector3(0, 0, -kApproachDist), sw->getGrip(lever), facing);
      point.y = player->mPos.y;
      const ZeVector3 from = player->mPos, fromAngle = player->getAngle();
      mHokan.setup(&from, &fromAngle, &point, &facing, kApproachSeconds, true);
      mStepNo = 1;
      break;
    }
    case 1: {
      ZeVector3 pos = player->mPos, angle = player->getAngle();
      const bool running = mHokan.step(player->getTimerStep(), &pos, &angle);
      // The position is applied before running is tested, so the last step's end point is still
      // used before the lever motion begins.
      player->setPosChecked(pos);
      player->setAngle(angle);
      if (running) break;
      play(0xF00, 30.0f, 0.0f, plAttr(lever, 4));
      playLever(lever, kLeverTake, 30.0f, 1.0f, 4);
      mStepNo = 2;
      break;
    }
    case 2:
      if (isMotionEnded()) mStepNo = 10;
      break;
    case 10:
      placeAt(kHoldDist, true);
      player->setStatusFlags(kStatusAtLever, 0.0f);
      sw->mSituation[slot] = kSituationLever;
      // Stored before the request goes out, so a handler that runs at once already finds the slot
      // in position.
      sw->mPlayerState[slot] = kInPosition;
      sw->request(s32(slot), kCodeReady, 0);
      // The prompt is enabled here and not in start(), so the player cannot let go while still
      // walking or taking the lever.
      if (mpReleasePrompt) mpReleasePrompt->mEnable = 1;
      play(0xF01, 10.0f, 0.0f, plAttr(lever, 0));
      playLever(lever, kLeverHold, 30.0f, 1.0f, 0);
      mStepNo = 11;
      break;
    case 11:
      // Nothing in this action writes kReleased; the step holds until the switch's side changes
      // the slot's state.
      if (sw->mPlayerState[slot] != kReleased) break;
      placeAt(kHoldDist, false);
      play(0xF03, 30.0f, 0.0f, plAttr(lever, 4));
      playLever(lever, kLeverLetGo, 30.0f, 1.0f, 4);
      mStepNo = 12;
      break;
    case 12:
      if (isMotionEnded()) {
        player->requestAction(0, 0, nullptr, -1, 0);
        mStepNo = 13;
      }
      break;
    default:
      break;
  }
  return kStateRunning;
}

void uOmCoopSwitch_S301::cActPlReady::end() {
  cActPlBase::end();
  removeReleasePrompt();
  uPlayer* player = getPlayer();
  uOmCoopSwitch_S301* sw = getSwitch();
  if (!player) return;
  const u32 slot = player->mPlayerNo;
  if (sw && slot < kSlotNum) {
    sw->mPlayerState[slot] = kFree;
    sw->mSituation[slot] = 0;
    // The slot is cleared and the lever freed before the prompts return, and they return only
    // while the switch still waits, not once it has moved on to another action.
    sw->freeLever(s32(slot));
    if (sw->mActionNo == kActWait) sw->createLeverPrompts(mArg);
    sw->clearManagerBit(s32(slot));
  }
  player->mStatus &= ~kStatusAtLever;
  player->setWeaponDraw(1, 1, 1);
  player->mPlayerMask = u8(player->mPlayerMask & ~0x4);
}

// ---- Pull

void uOmCoopSwitch_S301::cActPlPull::start() {
  cActPlBase::start();
  uPlayer* player = getPlayer();
  uOmCoopSwitch_S301* sw = getSwitch();
  // Reset before the early return, so end() never closes an effect handle this run did not create.
  mEffect = -1;
  mTimer = 0.0f;
  if (!player || !sw) return;
  // Must follow the base start, which turns hits on; the other order would leave the player open
  // to damage during the pull.
  player->setHitEnable(0, 1);
  if (player->mPlayerNo < kSlotNum && mArg >= 0 && mArg < kLeverNum) sw->mPlayerLever[player->mPlayerNo] = u8(mArg);
  sw->removeLeverPrompts(mArg);
  player->setWeaponDraw(0, 1, 1);
}

s32 uOmCoopSwitch_S301::cActPlPull::eventMove() {
  const s32 lever = checkedLever();
  if (lever < 0) return kStateAborted;
  uPlayer* player = getPlayer();
  uOmCoopSwitch_S301* sw = getSwitch();
  uOmCoopSwitch_S301_Lever* unit = sw->getLever(lever);
  switch (mStepNo) {
    case 0:
      placeAt(kHoldDist, true);
      play(0xF02, 20.0f, 0.0f, plAttr(lever, 4));
      playLever(lever, kLeverPull, 0.0f, 1.0f, 4);
      mEffect = spawnStageEffect(kEffectPull, unit);
      mStepNo = 1;
      break;
    case 1:
      // The lever's motion decides when the pull counts, not the player's.
      if (!leverPulled(*unit)) break;
      sw->mPlayerState[player->mPlayerNo] = kPulled;
      mTimer = kOpenSeconds;
      mStepNo = 2;
      break;
    case 2:
      mTimer -= player->getTimerStep();
      // Both the timer and the player's motion must be over, so the longer of the two decides when
      // control returns.
      if (mTimer > 0.0f || !isMotionEnded()) break;
      player->requestAction(0, 0, nullptr, -1, 0);
      mStepNo = 3;
      break;
    default:
      break;
  }
  return kStateRunning;
}

void uOmCoopSwitch_S301::cActPlPull::end() {
  cActPlBase::end();
  uPlayer* player = getPlayer();
  uOmCoopSwitch_S301* sw = getSwitch();
  // Uses mArg and not checkedLever(), which gives -1 without a player, so the lever goes back to
  // rest even if the player is gone.
  if (sw && mArg >= 0 && mArg < kLeverNum) {
    if (uOmCoopSwitch_S301_Lever* unit = sw->getLever(mArg))
      unit->setMotionLayer0(mArg == 1 ? kLeverRight + kLeverRest : kLeverRest, 30.0f, 0.0f, 0.0f, 4);
  }
  if (sw && player && player->mPlayerNo < kSlotNum) {
    sw->mPlayerState[player->mPlayerNo] = kFree;
    sw->mPlayerLever[player->mPlayerNo] = kLeverNone;
  }
  if (player) {
    player->setWeaponDraw(1, 1, 1);
    // The pull's start and the host's release turn damage off; nothing
    // later turns it on again, so the player would stay unhurt for good.
    player->setHitEnable(1, 1);
  }
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect >= 0) effects->endOwnerEffect(mEffect);
  mEffect = -1;
}
