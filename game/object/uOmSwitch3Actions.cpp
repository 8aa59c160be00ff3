// The lever's thirteen actions and eleven player events, each a row of one
// table: what it pushes, plays and writes, and where its motion's end leads.
#include <cmath>
#include <iterator>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmSwitch3.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

// Runs the lever as a state machine driven by one table, with the action number in mArg choosing
// the row for both the lever and the player. An action's start() launches the player's event,
// enters prompts, writes the position and plays the lever's motion; its move() asks for the
// following action, and its end() takes the prompts back. The loops wait for a prompt press, or
// for an enemy to stop holding, while the grab is carried on by the player's event, which asks for
// the middle loop itself.
ZE_DTI_DEFINE(uOmSwitch3::cActLever, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch3::cActDummy, uOmSwitch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSwitch3::cEventBase, uOmSwitch::cEventBase, 0, 0)
#define GW_LEVER_DEFINE(name) ZE_DTI_DEFINE(uOmSwitch3::name, uOmSwitch3::cActLever, 0, 0)
GW_LEVER_DEFINE(cActWait)
GW_LEVER_DEFINE(cActMidGrab)
GW_LEVER_DEFINE(cActMidLoop)
GW_LEVER_DEFINE(cActMidRelease)
GW_LEVER_DEFINE(cActMid2Push)
GW_LEVER_DEFINE(cActMid2Pull)
GW_LEVER_DEFINE(cActPushLoop)
GW_LEVER_DEFINE(cActPushRelease)
GW_LEVER_DEFINE(cActPush2Mid)
GW_LEVER_DEFINE(cActPullLoop)
GW_LEVER_DEFINE(cActPullRelease)
GW_LEVER_DEFINE(cActPull2Mid)
GW_LEVER_DEFINE(cActMessage)
#undef GW_LEVER_DEFINE
#define GW_LEVER_EVENT_DEFINE(name) ZE_DTI_DEFINE(uOmSwitch3::name, uOmSwitch3::cEventBase, 0, 0)
GW_LEVER_EVENT_DEFINE(cEventSwitchGrab)
GW_LEVER_EVENT_DEFINE(cEventSwitchMidLoop)
GW_LEVER_EVENT_DEFINE(cEventSwitchMidRelease)
GW_LEVER_EVENT_DEFINE(cEventSwitchMid2Push)
GW_LEVER_EVENT_DEFINE(cEventSwitchMid2Pull)
GW_LEVER_EVENT_DEFINE(cEventSwitchPushLoop)
GW_LEVER_EVENT_DEFINE(cEventSwitchPushRelease)
GW_LEVER_EVENT_DEFINE(cEventSwitchPush2Mid)
GW_LEVER_EVENT_DEFINE(cEventSwitchPullLoop)
GW_LEVER_EVENT_DEFINE(cEventSwitchPullRelease)
GW_LEVER_EVENT_DEFINE(cEventSwitchPull2Mid)
#undef GW_LEVER_EVENT_DEFINE

namespace omlever {

using L = uOmSwitch3;
// The player's part of a step: placed and grabbing, a loop motion, a
// release (back to the player's own action at its end), a move that runs
// until the lever's next action replaces it.
enum EventKind : u8 { kEvNone, kEvGrab, kEvLoop, kEvRelease, kEvMove };
// The action reads the lever's fields and the event the player's, so one row keeps both sides of a
// step together.
struct Step {
  ZeDTI* mpEvent;
  EventKind mKind;
  u32 mPlayerMotion, mPlayerAttr;
  s32 mLeverMotion;  // -1: none
  s32 mNext;         // the action its motion's end leads to; -1: none
  u8 mPosition;      // written at the start; 0: none
  bool mbLoop;       // the release and direction prompts
};
// Rows are indexed by LeverAction and must keep its order. A push from the middle takes row 4
// (lever motion 11), whose end leads to row 6, which plays motion 12 and writes kPosPushed; until
// then mPosition still says kPosMiddle. A row left out at the end would be zero-filled, and 0 in
// mNext means kActWait, not none.
const Step kSteps[L::kLeverActionNum] = {
    {nullptr, kEvNone, 0, 0, 9, -1, L::kPosMiddle, false},
    {&L::cEventSwitchGrab::DTI, kEvGrab, 0xf08, 4, -1, -1, 0, false},
    {&L::cEventSwitchMidLoop::DTI, kEvLoop, 0xf09, 0, 9, -1, L::kPosMiddle, true},
    {&L::cEventSwitchMidRelease::DTI, kEvRelease, 0xf0a, 4, 9, L::kActWait, 0, false},
    {&L::cEventSwitchMid2Push::DTI, kEvMove, 0xf0b, 4, 11, L::kActPushLoop, 0, false},
    {&L::cEventSwitchMid2Pull::DTI, kEvMove, 0xf0f, 4, 15, L::kActPullLoop, 0, false},
    {&L::cEventSwitchPushLoop::DTI, kEvLoop, 0xf0c, 0, 12, -1, L::kPosPushed, true},
    {&L::cEventSwitchPushRelease::DTI, kEvRelease, 0xf0d, 4, 14, L::kActWait, 0, false},
    {&L::cEventSwitchPush2Mid::DTI, kEvMove, 0xf0e, 4, 14, L::kActMidLoop, 0, false},
    {&L::cEventSwitchPullLoop::DTI, kEvLoop, 0xf03, 0, 16, -1, L::kPosPulled, true},
    {&L::cEventSwitchPullRelease::DTI, kEvRelease, 0xf11, 4, 18, L::kActWait, 0, false},
    {&L::cEventSwitchPull2Mid::DTI, kEvMove, 0xf12, 4, 18, L::kActMidLoop, 0, false},
    {nullptr, kEvNone, 0, 0, -1, -1, 0, false},
};
const Step* stepOf(s32 n) { return n >= 0 && n < s32(std::size(kSteps)) ? &kSteps[n] : nullptr; }
// The grab's standing point in the lever's frame, at joint 0.
const ZeVector3 kGrabOffset(-0.138f, 0, 76.304f);

}  // namespace omlever

// ---- Actions

uOmSwitch3* uOmSwitch3::cActLever::getLever() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmSwitch3>() : nullptr;
}

void uOmSwitch3::cActLever::start() {
  // Stays 0 until move() has requested the next action, then 1, so that the request is made once
  // and not on every step.
  mStep[0] = 0;
  uOmSwitch3* lever = getLever();
  const omlever::Step* step = omlever::stepOf(mArg);
  if (!lever || !step) return;
  uCharacter* partner = getCharacter();
  uPlayer* player = getPlayer();
  sActionButton* buttons = sActionButton::get();
  // The player is freed before the message opens. With no player or no message set, nothing is
  // opened here, and move() leads back to kActWait.
  if (mArg == kActLeverMessage) {
    if (!player) return;
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    if (sMessage* messages = sMessage::get(); messages && lever->mbLeverMessage)
      messages->openMessage(lever->mLeverMessageTable, u32(lever->mLeverMessageList), u32(lever->mLeverMessageNo),
                            lever->mLeverMessageTime, player->mPlayerNo, 1);
    return;
  }
  if (mArg == kActWait) {
    lever->updateWorldMatrix();
    if (buttons)
      mGrab.set(buttons->entry(lever, 1, 4, kButtonPress, cActionButton::kModeFlags, kPromptId, lever->mLeverArt, 0.0f,
                               lever->mpLeverArea[0].get(), nullptr, 0, nullptr, -1, &onPressGrab, 0, 0, 0.0f, nullptr,
                               0));
    // Gives back the reservation that onRequest() takes before it grants a press, so that the next
    // grab can be reserved.
    lever->returnSharedToHost();
  }
  // The pushed loop takes any character (an enemy may hold it); the rest a player.
  if (step->mpEvent && (mArg == kActPushLoop ? partner != nullptr : player != nullptr))
    partner->startEventAction(step->mpEvent, lever, mArg);
  // An enemy in the pushed loop gets no prompts; it leaves through the check in move(). A player's
  // prompts are entered on their own slot, unlike the grab prompt, which uses slot 4 because the
  // holder is not yet known.
  if (step->mbLoop && player) {
    const s32 slot = s32(player->mPlayerNo);
    if (buttons) {
      mRelease.set(buttons->entry(lever, 1, slot, kButtonRelease, cActionButton::kModeFlags, kPromptId, kArtLetGo,
                                  0.0f, lever->mpLeverArea[0].get(), nullptr, 0, nullptr, -1,
                                  &uOmSwitch3::onPressRelease, 0, 0, 0.0f, nullptr, 0));
      mDirection.set(buttons->entry(lever, 1, slot, kButtonDirection, cActionButton::kModeFlags, kDirectionPromptId,
                                    lever->mLeverArt, 0.0f, lever->mpLeverArea[1].get(), nullptr, 0, nullptr, -1,
                                    &onPressDirection, 0, 0, 0.0f, nullptr, 0));
    }
    lever->returnSharedToHost();
  }
  // Rows with 0 leave the old position standing, so a release from the pushed end reads kPosPushed
  // until kActWait writes kPosMiddle.
  if (step->mPosition) lever->mPosition = step->mPosition;
  if (step->mLeverMotion >= 0) lever->playMotion(u32(step->mLeverMotion), 4);
}

void uOmSwitch3::cActLever::move() {
  uOmSwitch3* lever = getLever();
  const omlever::Step* step = omlever::stepOf(mArg);
  if (!lever || !step || mStep[0]) return;
  if (mArg == kActLeverMessage) {
    const uPlayer* player = getPlayer();
    const sMessage* messages = sMessage::get();
    if (player && messages && messages->isMessageShown(player->mPlayerNo)) return;
    lever->requestAction(kActWait, 0, nullptr, -1, 0);
    mStep[0] = 1;
    return;
  }
  if (mArg == kActPushLoop) {
    // An enemy holds the lever pushed for as long as its event runs.
    uCharacter* partner = getCharacter();
    // Leaving the event action counts as letting go, so the callback runs as it does for a
    // player's release. kActPushRelease then starts no event on the enemy, since that row needs a
    // player; only the lever's motion 14 plays before kActWait.
    if (partner && partner->castTo<uEnemy>() && partner->mActionNo != uPawn::kEventAction) {
      lever->callLeverCallback();
      lever->requestAction(kActPushRelease, 0, partner, -1, 0);
      mStep[0] = 1;
    }
    return;
  }
  // Loops, the wait and the grab have no next action, so the end of a motion never moves them on.
  if (step->mNext < 0 || !isMotionEnded(*lever)) return;
  if (step->mNext == kActWait)
    lever->requestAction(kActWait, 0, nullptr, -1, 0);
  else
    lever->requestAction(step->mNext, kNetFlagLocal, getPlayer(), -1, 0);
  mStep[0] = 1;
}

void uOmSwitch3::cActLever::end() {
  // The rows that move the lever enter no prompts of their own, so once these are gone none is up
  // until the next loop or wait.
  mGrab.remove();
  mRelease.remove();
  mDirection.remove();
}

// ---- Player events

uOmSwitch3* uOmSwitch3::cEventBase::getLever() const {
  uOmSwitch* sw = getSwitch();
  return sw ? sw->castTo<uOmSwitch3>() : nullptr;
}

void uOmSwitch3::cEventBase::start() {
  uOmSwitch::cEventBase::start();
  uOmSwitch3* lever = getLever();
  if (!lever) mbUsable = 0;
  const omlever::Step* step = omlever::stepOf(mArg);
  if (!mbUsable || !step) return;
  // mbUsable vouches for the owner here, which is why it is used without a null check.
  uCharacter* owner = getCharacter();
  // A held lever keeps an enemy off the stage push-out.
  if (owner->castTo<uEnemy>()) owner->mScrAdj.mbSleep = true;
  if (step->mKind != omlever::kEvGrab) return;
  lever->updateWorldMatrix();
  // The standing point takes x and z from the joint but its height from the lever's root. With the
  // joint at (100, 40, 200), the root at height 0 and no rotation, the player is placed at
  // (99.862, 0, 276.304).
  const ZeMatrix& joint = lever->getJointMatrix(0);
  ZeVector3 angle = lever->getAngle();
  ZeVector3 point;
  cSub::transformPoint(point, omlever::kGrabOffset, ZeVector3(joint.m[3].x, lever->mWorldMat.m[3].y, joint.m[3].z),
                       angle);
  // The half turn makes the player face the lever. It must follow transformPoint(), which needs
  // the lever's own angle; turned earlier, the point would land on the far side.
  angle.y = cSub::wrapAngle(angle.y + cSub::kPi);
  placeTo(point, angle);
}

s32 uOmSwitch3::cEventBase::eventMove() {
  uOmSwitch3* lever = getLever();
  uCharacter* owner = getCharacter();
  const omlever::Step* step = omlever::stepOf(mArg);
  if (!mbUsable || !lever || !owner || !step) return kStateFinished;
  uPlayer* player = owner->castTo<uPlayer>();
  const bool enemy = owner->castTo<uEnemy>() != nullptr;
  // Only the pushed loop runs on a character other than a player.
  if (!player && !(enemy && step->mKind == omlever::kEvLoop)) return kStateFinished;
  if (enemy) owner->mScrAdj.mbSleep = true;
  const auto play = [&] {
    owner->setMotionLayer0(step->mPlayerMotion, 0.0f, 0.0f, 1.0f, step->mPlayerAttr);
    lever->mbReady = 1;
  };
  switch (step->mKind) {
    case omlever::kEvGrab:
      if (mStep[0] == 0) {
        if (!stepPlace()) return kStateRunning;
        play();
        mStep[0] = 1;
      } else if (mStep[0] == 1) {
        if (!isMotionEnded(*owner)) return kStateRunning;
        // The grab's row has no next action, so this request is what takes the lever into its
        // middle loop, with the owner passed on as the partner.
        lever->requestAction(kActMidLoop, kNetFlagLocal, owner, -1, 0);
        mStep[0] = 2;
      } else {
        return kStateFinished;
      }
      return kStateRunning;
    case omlever::kEvLoop:
      // A player's event finishes on the step after its motion starts. An enemy's keeps running,
      // and the pushed loop's move() relies on that to know the lever is still held.
      if (mStep[0] == 0) {
        play();
        mStep[0] = 1;
        return kStateRunning;
      }
      // An enemy holds on until its own part takes it elsewhere.
      return enemy ? kStateRunning : kStateFinished;
    case omlever::kEvRelease:
      if (mStep[0] == 0) {
        play();
        mStep[0] = 1;
      } else if (mStep[0] == 1 && isMotionEnded(*owner)) {
        // Player and lever end a release separately: this waits for the player's motion, while the
        // lever returns to kActWait when its own motion ends.
        owner->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
        mStep[0] = 2;
      }
      return kStateRunning;
    // Never finishes by itself, even after the motion has ended; the loop event started by the
    // lever's next action takes over.
    case omlever::kEvMove:
      if (mStep[0] == 0) {
        play();
        mStep[0] = 1;
      }
      return kStateRunning;
    default:
      return kStateFinished;
  }
}
