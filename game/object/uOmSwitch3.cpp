// The lever's class record, rows, boxes, prompt callbacks and co-op routing.
#include "game/object/uOmSwitch3.h"

#include <algorithm>
#include <iterator>

#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

// Builds the lever and turns prompt presses into lever actions. A press callback checks the lever
// and the player, picks a what and hands it to use(); onRequest() then reserves the lever or
// passes the request on, and onNetEvent() lets actionFor() pair the what with mPosition to choose
// the action. Those actions write mPosition as they start, so what a later press can do depends on
// it.
ZE_DTI_DEFINE(uOmSwitch3, uOmSwitch, 0, 0x0608bc04u)

uOmSwitch3::~uOmSwitch3() {
  clearActions();
  for (cOmZoneRef& area : mpLeverArea) area.remove();
}

void uOmSwitch3::init() {
  // Goes past uOmSwitch::init() straight to uObjModel's, so the calls below must do the rest of
  // the lever's set-up themselves.
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  std::fill(std::begin(mLeverHold), std::end(mLeverHold), u8(0));
  std::fill(std::begin(mLeverHoldOld), std::end(mLeverHoldOld), u8(0));
  // Only x and z follow joint 0; the height is fixed. A joint at (10, 40, 0) in the lever's frame
  // puts the centre of all the boxes at (10, -5, 70).
  const ZeVector3 local = getLocalJoint0();
  for (cOmZoneRef& area : mpLeverArea) {
    // set() only overwrites the pointer, so without this a repeated init() would lose its handle
    // on the old box.
    area.remove();
    area.set(makeBox(ZeVector3(local.x, -5, local.z + 70), 0.0f, ZeVector3(70, 70, 70), 0.0f, cSub::kPi));
  }
}

void uOmSwitch3::preDelete() {
  clearActions();
  for (cOmZoneRef& area : mpLeverArea) area.remove();
}

const uWork::ResourceRow* uOmSwitch3::getResourceTable() { return getSwitchRows(); }
u32 uOmSwitch3::getResourceCount() { return getSwitchRowCount(); }

const uPawn::ActionRow* uOmSwitch3::getActionTable() {
  static const ActionRow rows[kLeverActionNum] = {
      {&cActWait::DTI, kActWait},
      {&cActMidGrab::DTI, kActMidGrab},
      {&cActMidLoop::DTI, kActMidLoop},
      {&cActMidRelease::DTI, kActMidRelease},
      {&cActMid2Push::DTI, kActMid2Push},
      {&cActMid2Pull::DTI, kActMid2Pull},
      {&cActPushLoop::DTI, kActPushLoop},
      {&cActPushRelease::DTI, kActPushRelease},
      {&cActPush2Mid::DTI, kActPush2Mid},
      {&cActPullLoop::DTI, kActPullLoop},
      {&cActPullRelease::DTI, kActPullRelease},
      {&cActPull2Mid::DTI, kActPull2Mid},
      {&cActMessage::DTI, kActLeverMessage},
  };
  return rows;
}

// ---- Small operations

s32 uOmSwitch3::callLeverCallback() {
  // No live target or no function gives 0, which a callback may also answer; onPressGrab() asks
  // hasLeverCallback() first to tell the two apart.
  cUnit* target = mpLeverCallbackTarget.get();
  return target && mLeverCallback ? mLeverCallback(target, mLeverCallbackArg) : 0;
}

// Hides the base's non-virtual use(), so a call through a uOmSwitch reference takes the other one.
// The numbers differ as well: 2 is kWhatPush here but kWhatMessage there.
void uOmSwitch3::use(s32 playerNo, s32 what) { pressWith(*this, playerNo, what); }

bool uOmSwitch3::fireLever(cUnit* player) {
  callLeverCallback();
  requestAction(kActPushLoop, 0, player, -1, 0);
  return true;
}

void uOmSwitch3::trackHoldButton(const uPlayer& player) {
  if (!player.getIntelPad()) return;
  const s32 slot = s32(player.mPlayerNo);
  const u8 bit = (heldWordOf(player) & kHoldButton) ? 1 : 0;
  if (slot < 0 || slot >= kSlotNum || bit == mLeverHold[slot]) return;
  // The old value is the one before the last change, not last frame's: after a press and release
  // it reads 1 beside a current 0, until the button changes again.
  mLeverHoldOld[slot] = mLeverHold[slot];
  mLeverHold[slot] = bit;
}

void uOmSwitch3::countDownTimer() { mLeverTimer -= getTimerStep(); }

// ---- Prompt callbacks

void uOmSwitch3::onPressGrab(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmSwitch3* lever = owner ? owner->castTo<uOmSwitch3>() : nullptr;
  if (!lever || !playerOf(slot)) return;
  // A script's callback may refuse the grab: the lever shows its message.
  if (lever->hasLeverCallback())
    lever->use(slot, lever->callLeverCallback() == 1 ? kWhatGrab : kWhatLeverMessage);
  else
    lever->use(slot, kWhatGrab);
}

void uOmSwitch3::onPressRelease(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmSwitch3* lever = owner ? owner->castTo<uOmSwitch3>() : nullptr;
  if (!lever || !playerOf(slot)) return;
  lever->callLeverCallback();
  lever->use(slot, kWhatLetGo);
}

void uOmSwitch3::onPressDirection(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmSwitch3* lever = owner ? owner->castTo<uOmSwitch3>() : nullptr;
  const uPlayer* player = playerOf(slot);
  if (!lever || !player) return;
  // Exactly one direction: any other button held with it blocks both.
  const u32 word = heldWordOf(*player);
  if (word == kPushWord && lever->mPosition != kPosPushed)
    lever->use(slot, kWhatPush);
  else if (word == kPullWord && lever->mPosition != kPosPulled)
    lever->use(slot, kWhatPull);
}

// ---- Co-op routing

s32 uOmSwitch3::actionFor(s32 what, u8 position) {
  // Crossing from end to end takes two presses: a push at kPosPulled gives kActPull2Mid, which
  // leads to the middle, and a second push there gives kActMid2Push.
  switch (what) {
    case kWhatGrab:
      return kActMidGrab;
    case kWhatLetGo:
      return position == kPosMiddle ? kActMidRelease
             : position == kPosPushed ? kActPushRelease
             : position == kPosPulled ? kActPullRelease
                                      : -1;
    case kWhatPush:
      return position == kPosMiddle ? kActMid2Push : position == kPosPulled ? kActPull2Mid : -1;
    case kWhatPull:
      return position == kPosMiddle ? kActMid2Pull : position == kPosPushed ? kActPush2Mid : -1;
    case kWhatLeverMessage:
      return kActLeverMessage;
    default:
      return -1;
  }
}

void uOmSwitch3::onRequest(s32 playerNo, s32 what, s32) {
  // A what outside 0-4 or a slot past the players changes nothing.
  if (playerNo < 0 || playerNo >= kSlotNum || what < 0 || what >= kLeverWhatNum) return;
  // A reservation taken here is granted at once. When it fails and there is no session to ask, the
  // player goes back to action 0.
  if (tryReserveShared(playerNo)) {
    onNetEvent(playerNo, what, 1);
    return;
  }
  const sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isSessionUp())
    sendNetRequest(playerNo, what, 0);
  else if (uPlayer* player = playerOf(playerNo))
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void uOmSwitch3::onNetEvent(s32 playerNo, s32 what, s32 granted) {
  uPlayer* player = playerOf(playerNo);
  if (!player) return;
  if (!granted) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  // The position is read at the grant, not at the press, so a late grant acts on where the lever
  // is by then.
  const s32 action = actionFor(what, mPosition);
  if (action >= 0) requestAction(action, 0, player, -1, 0);
}
