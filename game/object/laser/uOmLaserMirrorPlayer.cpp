// The holding player's side of the mirror: taking hold, holding, pushing it
// through a quarter turn and letting go. The player's mirror motions come
// from the mirror's motion lists (list 15); the mirror and the player talk
// through the mirror's handshake byte.
#include <cmath>

#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/model/uModel.h"

// Takes the player through ready, catch, turn and leave, one event action for each, started by the
// mirror's action of the same stage. cActPlBase looks up the player and the mirror, prepares the
// player and calls the derived hooks. The hooks keep returning kStateRunning, so a stage ends by
// being replaced: the player reports through mHandshake or requests the next action himself.
// mStep[0] holds the step, and mStep[1] is 1 when a motion could not be played, so that no step
// waits for its end.
ZE_DTI_DEFINE(uOmLaserMirror::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActPlReady, uOmLaserMirror::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActPlCatch, uOmLaserMirror::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActPlTurn, uOmLaserMirror::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmLaserMirror::cActPlLeave, uOmLaserMirror::cActPlBase, 0, 0)

namespace {

using Mirror = uOmLaserMirror;
// The second hex digit group is the entry and the F in front is list 15, so these have to agree
// with kPlMotionList. kPlPush must also stay equal to Mirror::kPlTurnMotion, because the mirror
// times its turn by that motion.
constexpr u32 kPlReady = 0xF00, kPlCatch = 0xF01, kPlPushStart = 0xF02, kPlPush = 0xF03, kPlPushEnd = 0xF04,
              kPlLeave = 0xF05;
constexpr u32 kPlMotionList = 15;
constexpr s32 kReleaseKind = 2, kReleaseMode = 0, kReleasePad = 0x206, kReleaseOther = 0x205;
constexpr s32 kHiddenText = 256;
const ZeVector3 kHoldOffset(0.0f, 35.0f, -20.0f);

void hideWeapon(uPlayer& player) { player.setWeaponDraw(0, 1, 1); }
void showWeapon(uPlayer& player) { player.setWeaponDraw(1, 1, 1); }

// A motion that cannot play (no list or entry) counts as over, so a mirror
// without its player motions cannot hold a player for ever.
void playOrMark(bool played, u8& noMotion) { noMotion = played ? 0 : 1; }

}  // namespace

uPlayer* uOmLaserMirror::cActPlBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

uOmLaserMirror* uOmLaserMirror::cActPlBase::getMirror() const {
  // A mirror that is no longer alive counts as none, and eventMove then returns kStateAborted, so
  // the player does not go on holding it.
  cUnit* partner = getPartner();
  return partner && partner->isAlive() ? partner->castTo<uOmLaserMirror>() : nullptr;
}

void uOmLaserMirror::cActPlBase::start() {
  cEventAct::start();
  uPlayer* player = getPlayer();
  uOmLaserMirror* mirror = getMirror();
  if (!player || !mirror) return;
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  player->mObjAdj.setAllSkip(true);
  // Has to come before onStart, which plays motions out of this list. The list belongs to the
  // mirror and is chosen by the player's mSex.
  player->setMotionList(mirror->getPlayerMotionList(player->mSex), kPlMotionList);
  onStart(*player, *mirror);
}

void uOmLaserMirror::cActPlBase::end() {
  uPlayer* player = getPlayer();
  uOmLaserMirror* mirror = getMirror();
  // This and removePrompt run even when the mirror is gone; only onEnd needs both units.
  if (player) player->mObjAdj.setAllSkip(false);
  if (player && mirror) onEnd(*player, *mirror);
  removePrompt();
  cEventAct::end();
}

s32 uOmLaserMirror::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  uOmLaserMirror* mirror = getMirror();
  if (!player || !mirror) return kStateAborted;
  return onEventMove(*player, *mirror);
}

// With the mirror at yaw 0 and d = 181.5 the player stands 181.5 along +z and faces yaw 180. This
// uses the unit's own yaw with plus signs, while getMirrorNormal takes joint 1's yaw with minus
// signs, so one cannot stand in for the other. A position out of range leaves the player where he
// was.
void uOmLaserMirror::cActPlBase::placeInFront(uPlayer& player, const uOmLaserMirror& mirror, f32 d) {
  const ZeVector3 angles = mirror.getAngle();
  const ZeVector3 at = mirror.mPos + ZeVector3(std::sin(angles.y), 0.0f, std::cos(angles.y)) * d;
  if (!uCoord::isPosInRange(at)) return;
  player.setPosChecked(at);
  player.setAngle(ZeVector3(angles.x, cSub::wrapAngle(angles.y + cSub::kPi), angles.z));
}

bool uOmLaserMirror::cActPlBase::isMotionPassing(const uPlayer& player) {
  return (player.mMotion[0].mState & uModel::Motion::kStatePassEnd) != 0;
}

bool uOmLaserMirror::cActPlBase::isMotionEnded(const uPlayer& player) {
  return (player.mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
}

void uOmLaserMirror::cActPlBase::setOffsetTransform(uPlayer& player, bool on) {
  player.mbViewOffsetOn = on ? 1 : 0;
  player.mViewOffsetPos = on ? kHoldOffset : ZeVector3(0, 0, 0);
  player.mViewOffsetAng = ZeVector3(0, 0, 0);
}

void uOmLaserMirror::cActPlBase::refreshReleasePrompt(uPlayer& player, uOmLaserMirror& mirror) {
  cActionButton* prompt = mPrompt.get();
  if (!prompt) return;
  // Filled again only when its word changes: a request hides the prompt
  // until the next update of the prompts (the wait's grab prompt says why).
  const s32 word = promptWord(player, kReleasePad, kReleaseOther);
  // A prompt fresh from createHoldPrompt has player 4 and word 0, so it fails this test on the
  // first step and is filled in as the release prompt. Only that fill gives it the onReleasePress
  // callback.
  if (prompt->mEnable && prompt->mCheckCode == word && prompt->mPlayer == s32(player.mPlayerNo)) return;
  prompt->request(&mirror, 1, s32(player.mPlayerNo), kReleaseKind, kReleaseMode, word, kHiddenText, 0.0f, nullptr,
                  nullptr, 0, nullptr, -1, &onReleasePress, 0, 0, 0.0f, nullptr, 0);
  mPrompt.set(prompt);  // the refresh stamps it anew
}

void uOmLaserMirror::cActPlBase::removePrompt() { mPrompt.remove(); }

namespace {

// The hold and push actions' prompt: made for any player, then refreshed
// every step as that player's release prompt.
void createHoldPrompt(cOmPromptRef& prompt, uOmLaserMirror& mirror) {
  if (sActionButton* buttons = sActionButton::get())
    prompt.set(buttons->entry(&mirror, 0, 4, Mirror::kGrabKind, 0, 0, kHiddenText, 0.0f, nullptr, nullptr, 0, nullptr,
                              -1, nullptr, 0, 0, 0.0f, nullptr, 0));
}

}  // namespace

// ---- Taking hold

void uOmLaserMirror::cActPlReady::onStart(uPlayer& player, uOmLaserMirror& mirror) {
  playOrMark(player.playMotion(kPlReady, 30.0f, 0.0f, 3.0f, 4), mStep[1]);
  hideWeapon(player);
  placeInFront(player, mirror, kHoldDist[player.mSex == 1 ? 1 : 0]);
}

s32 uOmLaserMirror::cActPlReady::onEventMove(uPlayer& player, uOmLaserMirror& mirror) {
  hideWeapon(player);
  // With no motion to wait for, the hold is reported on the first step. Moving on to step 1 makes
  // this happen once; cActReady::onMove answers by starting the catch, which replaces this action.
  if (step() == 0 && (mStep[1] || isMotionPassing(player))) {
    mirror.mHandshake = kHsHolding;
    step() = 1;
  }
  return kStateRunning;
}

void uOmLaserMirror::cActPlReady::onEnd(uPlayer& player, uOmLaserMirror&) { showWeapon(player); }

// ---- Holding

void uOmLaserMirror::cActPlCatch::onStart(uPlayer& player, uOmLaserMirror& mirror) {
  player.playMotion(kPlCatch, 30.0f, 0.0f, 1.0f, 0);
  player.mObjAdj.mbOff = 0;
  player.mObjAdj.setAllSkip(true);
  hideWeapon(player);
  setOffsetTransform(player, true);
  createHoldPrompt(mPrompt, mirror);
}

s32 uOmLaserMirror::cActPlCatch::onEventMove(uPlayer& player, uOmLaserMirror& mirror) {
  hideWeapon(player);
  // There is no way out of this step itself: the hold goes on until a release or turn request
  // changes the mirror's action, or the mirror is gone.
  refreshReleasePrompt(player, mirror);
  return kStateRunning;
}

void uOmLaserMirror::cActPlCatch::onEnd(uPlayer& player, uOmLaserMirror&) {
  player.mObjAdj.setAllSkip(false);
  showWeapon(player);
  setOffsetTransform(player, false);
}

// ---- Pushing

void uOmLaserMirror::cActPlTurn::onStart(uPlayer& player, uOmLaserMirror& mirror) {
  playOrMark(player.playMotionOpt1(kPlPushStart, 20.0f, 0.0f, 3.0f, attrBase() | 1), mStep[1]);
  player.mObjAdj.mbOff = 0;
  player.mObjAdj.setAllSkip(true);
  hideWeapon(player);
  // The Now variants do not wait for the push-start motion: the first step goes straight to the
  // push and sets the mirror turning.
  if (mArg == kActTurnDownNow || mArg == kActTurnUpNow) step() = 1;
  // Switched off for the length of the push; onEnd switches the same two nodes on again, so the
  // two loops have to stay alike.
  for (u32 n = 0; n < 2; ++n) player.mHit.enableDamageNode(n, false, 0, 0);
  setOffsetTransform(player, true);
  createHoldPrompt(mPrompt, mirror);
  // Kept in the mirror and not in this action, because onTurnCancelPress is given the mirror and
  // looks for the prompt there. It stands beside mPrompt, which carries the ordinary release.
  mirror.mTurnReleasePrompt.remove();
  if (sActionButton* buttons = sActionButton::get())
    mirror.mTurnReleasePrompt.set(buttons->entry(&mirror, 1, s32(player.mPlayerNo), kReleaseKind, kReleaseMode,
                                                 kTurnWord, kHiddenText, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                                                 &onTurnCancelPress, 0, 0, 0.0f, nullptr, 0));
}

s32 uOmLaserMirror::cActPlTurn::onEventMove(uPlayer& player, uOmLaserMirror& mirror) {
  hideWeapon(player);
  refreshReleasePrompt(player, mirror);
  switch (step()) {
    case 0:
      if (!mStep[1] && !isMotionEnded(player)) break;
      step() = 1;
      [[fallthrough]];
    case 1:
      playOrMark(player.playMotionOpt1(kPlPush, 20.0f, 0.0f, 1.5f, attrBase() | 1), mStep[1]);
      // Releases cActTurn from its substate 0, so the mirror starts to turn only once the push
      // motion has been started.
      mirror.mHandshake = kHsPushing;
      step() = 2;
      break;
    case 2:
      // Repeated every step because the mirror's yaw is changing and the player has to go round
      // with it. From yaw 45 to 135 he moves from about (111, 111) to (111, -111) in x and z
      // relative to the mirror.
      placeInFront(player, mirror, kPushDist);
      // Written by finishTurn at the end of the quarter turn; the player keeps pushing until then.
      if (mirror.mHandshake == kHsTurnDone) step() = 10;
      break;
    case 10:
      playOrMark(player.playMotionOpt1(kPlPushEnd, 30.0f, 0.0f, 1.0f, attrBase() | 4), mStep[1]);
      step() = 11;
      break;
    case 11:
      if (mStep[1] || isMotionEnded(player)) {
        // The player's side closes the turn: the mirror stays in cActTurn, snapping its yaw, until
        // this request takes it back to catch. Step 12 then idles so that the request is made
        // once.
        mirror.requestAction(kActCatch, uPawn::kNetFlagLocal, &player, -1, 0);
        step() = 12;
      }
      break;
    default: break;
  }
  return kStateRunning;
}

void uOmLaserMirror::cActPlTurn::onEnd(uPlayer& player, uOmLaserMirror& mirror) {
  player.mObjAdj.setAllSkip(false);
  // Runs for a cancelled turn as well as a finished one, so whatever onStart switched off is
  // restored on both paths.
  for (u32 n = 0; n < 2; ++n) player.mHit.enableDamageNode(n, true, 0, 0);
  showWeapon(player);
  setOffsetTransform(player, false);
  // The base class removes only mPrompt, so the prompt held by the mirror has to go here, or it
  // would still be there in the next state.
  mirror.mTurnReleasePrompt.remove();
}

// ---- Letting go

void uOmLaserMirror::cActPlLeave::onStart(uPlayer& player, uOmLaserMirror&) {
  player.mObjAdj.mbOff = 0;
  player.mObjAdj.setAllSkip(true);
  playOrMark(player.playMotion(kPlLeave, 10.0f, 0.0f, 3.0f, 0), mStep[1]);
  hideWeapon(player);
}

s32 uOmLaserMirror::cActPlLeave::onEventMove(uPlayer& player, uOmLaserMirror&) {
  hideWeapon(player);
  // Waits for the motion to pass its end, or not at all if it could not be played. Leaving the
  // event action is also the sign on which cActLeave returns the mirror to wait.
  if (step() == 0 && (mStep[1] || isMotionPassing(player))) {
    player.requestAction(0, 0, nullptr, -1, 0);
    step() = 1;
  }
  return kStateRunning;
}

void uOmLaserMirror::cActPlLeave::onEnd(uPlayer& player, uOmLaserMirror&) {
  player.mObjAdj.setAllSkip(false);
  player.requestAction(0, 0, nullptr, -1, 0);
  showWeapon(player);
}
