// The timed button prompts of event scenes: the prompt kinds, who must press,
// the decision (host and offline) and what the decision frame does with it.
#include "core/math/ZeRandom.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"

// Runs one timed button prompt of an event scene from its start to its consequence. setActButton()
// starts it through request() and sets who must press; runPrompt() then lets update() time players
// out, decide() judge and, from the decision frame on, applyDecision() act. The masks mRequired,
// mDone and mSuccess use bit 0 for slot 0 and bit 1 for slot 1; in the result a set bit is a
// failed player. Online, presses, time-outs and results travel as packed message words, which
// onPromptMessage() feeds back into the same state.
ZE_DTI_DEFINE(sEventPlayer::cEventActionButton, ZeObject, 0, 0)

namespace eventplayer_button {
constexpr u32 kPromptMessage = 22;
constexpr s32 kOnlineTimeOut = 15;
constexpr s32 kNetworkCode = 2590;  // 2591 for a player kind with an id part
constexpr s32 kNetworkPromptKind = 255;
constexpr s32 kNetworkCheckType = 10;  // bits 8-15 of the network codes
enum : u8 { kMode0 = 0, kMode1 = 1, kMode3 = 3 };

void sendPromptMessage(s32 argument) {
  if (sNoxNetwork* net = sNoxNetwork::get()) net->sendGameFlowMessage(kPromptMessage, argument);
}

// The prompt keeps no link to its owner, so the press goes through the event player singleton and
// is dropped when there is none.
void onPress(cUnit*, s32 slot, s32, s32, f32) {
  if (sEventPlayer* player = sEventPlayer::get()) player->mActionButton.press(slot);
}

// Compares addresses only and does not read through the prompt, so it can be asked about a pointer
// whose prompt the action-button system has already dropped. Every access through mpPrompt in this
// code comes after this test.
bool isPromptListed(const cActionButton* prompt) {
  const sActionButton* buttons = sActionButton::get();
  if (!buttons || !prompt) return false;
  for (u32 n = 0; n < buttons->getRequestCount(); ++n)
    if (buttons->getRequest(n) == prompt) return true;
  return false;
}

bool isComputer(s32 slot) {
  const cGameSys* gs = sEventPlayer::gameSys();
  return gs && gs->isComputerSlot(slot);
}

// Without a game system slot 0 counts as local and slot 1 does not, while the computer, network
// and online tests all answer false.
bool isLocal(s32 slot) {
  const cGameSys* gs = sEventPlayer::gameSys();
  return gs ? gs->isLocalSlot(slot) : slot == 0;
}

bool isNetwork(s32 slot) {
  const cGameSys* gs = sEventPlayer::gameSys();
  return gs && gs->isNetworkSlot(slot);
}

bool isOnline() {
  const cGameSys* gs = sEventPlayer::gameSys();
  return gs && gs->mOnlineSession;
}
}  // namespace eventplayer_button

// clang-format off
const sEventPlayer::cEventActionButton::KindRow sEventPlayer::cEventActionButton::kKindTable[11] = {
    {eventplayer_button::kMode0, 0, 256, {1, 1, 1}, {{{0, 0}}, {{0, 0}}, {{0, 0}}}},
    {eventplayer_button::kMode0, 1, 24, {1, 2, 3}, {{{265, 0}}, {{265, 0}, {267, 0}}, {{265, 0}, {267, 0}, {268, 0}}}},
    {eventplayer_button::kMode1, 0, 120, {1, 2, 3}, {{{265, 0}}, {{265, 0}, {267, 0}}, {{265, 0}, {267, 0}, {268, 0}}}},
    {eventplayer_button::kMode3, 3, 24, {1, 1, 2}, {{{785, 0}}, {{785, 0}}, {{783, 0}, {785, 0}}}},
    {eventplayer_button::kMode3, 3, 24, {1, 1, 2}, {{{785, 0}}, {{785, 0}}, {{783, 0}, {785, 0}}}},
    {eventplayer_button::kMode3, 3, 24, {1, 3, 3}, {{{265, 0}}, {{267, 0}, {268, 0}, {265, 0}}, {{268, 0}, {265, 0}, {785, 0}}}},
    {eventplayer_button::kMode0, 0, 120, {1, 2, 3}, {{{265, 0}}, {{265, 0}, {268, 0}}, {{267, 0}, {268, 0}, {265, 0}}}},
    {eventplayer_button::kMode1, 1, 13, {1, 1, 1}, {{{1556, 10}}, {{1556, 12}}, {{1556, 15}}}},
    {eventplayer_button::kMode1, 0, 120, {1, 2, 3}, {{{265, 0}}, {{265, 0}, {268, 0}}, {{267, 0}, {268, 0}, {265, 0}}}},
    {eventplayer_button::kMode0, 1, 43, {1, 1, 1}, {{{785, 0}}, {{785, 0}}, {{785, 0}}}},
    {eventplayer_button::kMode3, 3, 120, {1, 1, 1}, {{{785, 0}}, {{785, 0}}, {{785, 0}}}},
};
// clang-format on

sEventPlayer::cEventActionButton::~cEventActionButton() { clear(); }

// Picks the column of a kind row: levels up to 3 give 0, levels 4 to 6 give 1, and 7 or more give
// 2.
s32 sEventPlayer::cEventActionButton::levelTier(s32 gameLevel) {
  if (gameLevel < 4) return 0;  // also without an in-game area (-1)
  return gameLevel <= 6 ? 1 : 2;
}

// Returns one bit per slot that must press. Modes 0 and 1 name one slot and hand the duty to the
// other when the named one is a computer: mode 0 with a computer in slot 0 gives 2. Mode 3 asks
// both and drops computers, so a computer in slot 1 gives 1, and two computers give 0, for which
// decide() makes no result.
s32 sEventPlayer::cEventActionButton::requiredMask(s32 mode) {
  switch (mode) {
    case eventplayer_button::kMode0:
      return eventplayer_button::isComputer(0) ? 2 : 1;
    case eventplayer_button::kMode1:
      return eventplayer_button::isComputer(1) ? 1 : 2;
    case eventplayer_button::kMode3:
      return (eventplayer_button::isComputer(0) ? 0 : 1) | (eventplayer_button::isComputer(1) ? 0 : 2);
    default:
      return 0;
  }
}

void sEventPlayer::cEventActionButton::request(s32 kind, s32 gameLevel) {
  if (kind < 0 || kind > 10) return;
  const KindRow& row = kKindTable[kind];
  const s32 tier = levelTier(gameLevel);
  // The choice counts in the table are 1 to 3 and must not be 0, since they divide here. For kind
  // 1 at tier 2 the count is 3, so a random value of 7 gives choice 1 and button code 267.
  mChoice = s32(ZeRandom::next() % row.mChoiceNum[tier]);
  cActionButton::Desc desc;
  desc.mPlayer = cActionButton::kPlayerAny;
  desc.mKindNo = 1;
  desc.mCheckCode = row.mChoice[tier][mChoice][0];
  desc.mMessage = row.mPromptKind;
  desc.mValue = f32(row.mChoice[tier][mChoice][1]);
  desc.mTargetAction = 0;
  desc.mpCallback = &eventplayer_button::onPress;
  // Only mode 1 names slot 1; modes 0 and 3 both look at slot 0 here.
  const s32 named = row.mMode == eventplayer_button::kMode1 ? 1 : 0;
  if (eventplayer_button::isNetwork(named)) {
    // The peer's player answers on its own machine; this one only shows it.
    const sPlayer* players = sPlayer::get();
    const uPlayer* unit = players ? players->getPlayer(named) : nullptr;
    desc.mCheckCode = unit && unit->getKindGroup() != 0 ? eventplayer_button::kNetworkCode + 1
                                                        : eventplayer_button::kNetworkCode;
    desc.mMessage = eventplayer_button::kNetworkPromptKind;
    // With no callback, a press on this machine does not reach press() through this prompt; the
    // peer's press comes in through onPromptMessage().
    desc.mpCallback = nullptr;
  }
  mButtonCode = desc.mCheckCode;
  // The action-button system may have dropped the prompt (a reset clears
  // every request): a prompt no longer listed is made again.
  if (mpPrompt && eventplayer_button::isPromptListed(mpPrompt)) {
    mpPrompt->setFromDesc(nullptr, desc);
  } else if (sActionButton* buttons = sActionButton::get()) {
    mpPrompt = buttons->entryFromDesc(nullptr, desc);
  } else {
    mpPrompt = nullptr;
  }
  // This wipes mRequired too, so the caller has to set the required players after request(), not
  // before it.
  mSuccess = mDone = mRequired = 0;
  // -1 means not decided yet, 0 means that nobody failed, and 1 to 3 are the bits of the failed
  // players.
  mResult = mFinalResult = -1;
  mDeathRule = row.mDeathRule;
  mbApplied = false;
}

void sEventPlayer::cEventActionButton::addRequired(s32 player, bool any) {
  if (player < 0 || player > 1) return;
  mRequired |= 1 << player;
  if (any) mRequired |= kAnyBit;
}

bool sEventPlayer::cEventActionButton::isSuccess(s32 player) const {
  // Player -1 asks for all the required players together, and the answer is false when none is
  // required. With mRequired 3 and mSuccess 1, -1 gives false while player 0 gives true.
  if (player == -1) return (mRequired & 3) && (mSuccess & mRequired & 3) == (mRequired & 3);
  return player >= 0 && player <= 1 && (mSuccess >> player & 1);
}

void sEventPlayer::cEventActionButton::press(s32 player) {
  // The first outcome of a player stands: a second press, or a press after a time-out, finds the
  // done bit set and changes nothing.
  if (player < 0 || player > 1 || (mDone >> player & 1)) return;
  mSuccess |= 1 << player;
  mDone |= 1 << player;
  // Bit 8 above the slot marks a press and the low byte stays 0, so slot 1 sends 0x10100. Its
  // time-out in update() lacks that bit and sends 0x100.
  if (isGuest()) eventplayer_button::sendPromptMessage(((player & 0xFFFFFF) | 0x100) << 8);
  const s32 required = mRequired & 3;
  const bool any = (mRequired & kAnyBit) != 0;
  // With the any bit one required player's press closes the prompt; otherwise it stays active
  // until all of them have pressed.
  if (any ? (mSuccess & required) != 0 : (mSuccess & required) == required) mActive = 0;
  if (eventplayer_button::isPromptListed(mpPrompt)) {
    mpPrompt->mPressed = 0;
    mpPrompt->mRestart = 0;
  }
}

void sEventPlayer::cEventActionButton::update(s32 framesLeft) {
  const bool online = eventplayer_button::isOnline();
  // Online the local players time out 15 frames ahead of the decision frame, so a guest's time-out
  // record leaves before that frame. With the decision at frame 100, time runs out at frame 85
  // online and at frame 100 offline.
  if (online ? framesLeft <= eventplayer_button::kOnlineTimeOut : framesLeft <= 0) {
    for (s32 n = 0; n < 2; ++n) {
      // Only required local players who have not answered are timed out. The done bit is set
      // without the success bit, which decide() reads as a failure, and it also stops the record
      // from being sent again on later calls.
      if (!(mRequired >> n & 1) || !eventplayer_button::isLocal(n) || (mDone >> n & 1)) continue;
      mDone |= 1 << n;
      if (isGuest()) eventplayer_button::sendPromptMessage(n << 8);
    }
    mActive = 0;
  }
  if (!mActive || !eventplayer_button::isPromptListed(mpPrompt)) return;
  bool wanted = false;
  for (s32 n = 0; n < 2; ++n)
    if ((mRequired >> n & 1) && eventplayer_button::isLocal(n) && !(mDone >> n & 1)) wanted = true;
  // A prompt for the peer has no local player to wait for, so it is enabled by its code instead.
  // 2590 >> 8 is 10 and matches; 265 >> 8 is 1 and does not.
  if ((eventplayer_button::isNetwork(0) || eventplayer_button::isNetwork(1)) &&
      ((mpPrompt->mCheckCode >> 8) & 0xFF) == eventplayer_button::kNetworkCheckType)
    wanted = true;
  if (wanted) mpPrompt->mEnable = 1;
}

void sEventPlayer::cEventActionButton::decide() {
  // The test for -1 makes the decision, and the message that carries it, happen once per request.
  if (!isDecider() || mResult != -1 || !(mRequired & 3)) return;
  const s32 required = mRequired & 3;
  const bool any = (mRequired & kAnyBit) != 0;
  // With the any bit one finished player is enough to decide; without it all the required players
  // must have pressed or timed out.
  if (any ? (mDone & required) == 0 : (mDone & required) != required) return;
  mResult = 0;
  if ((required & 1) && !(mSuccess & 1)) mResult |= 1;
  if ((required & 2) && !(mSuccess & 2)) mResult |= 2;
  // With both players required and only slot 0 successful, mResult is 2 and the word is 0x20001:
  // the result in the high half, the marker 1 in the low half. Online mFinalResult stays -1 here
  // until that word comes back through takePeerResult().
  if (eventplayer_button::isOnline())
    eventplayer_button::sendPromptMessage((mResult << 16) + 1);
  else
    mFinalResult = mResult;
}

bool sEventPlayer::cEventActionButton::takePeerResult(s32 result) {
  if (result < 0 || result > 3) return false;
  mFinalResult = result;
  return true;
}

bool sEventPlayer::cEventActionButton::takePeerPress(s32 player) {
  if (player < 0 || player > 1 || (mDone >> player & 1)) return false;
  mSuccess |= 1 << player;
  mDone |= 1 << player;
  const s32 required = mRequired & 3;
  if ((mSuccess & required) == required) mActive = 0;
  return true;
}

void sEventPlayer::cEventActionButton::clear() {
  if (mpPrompt) {
    // A prompt that the system no longer lists is only forgotten, not removed a second time.
    if (sActionButton* buttons = sActionButton::get())
      if (eventplayer_button::isPromptListed(mpPrompt)) buttons->remove(mpPrompt);
    mpPrompt = nullptr;
  }
  mActive = 0;
  mRequired = mSuccess = mDone = 0;
  mResult = mFinalResult = -1;
  mbApplied = false;
}

// ---- The event player's side.

void sEventPlayer::setActButton(u32 kind) {
  // Only a change of kind starts a prompt, so setting the same value on later frames does not
  // restart the one that is running.
  if (kind == mActButton) return;
  mActButton = kind > kActEnd ? kActEnd : kind;
  if (mActButton == 0 || mActButton == kActEnd) return;
  mActionButton.request(s32(mActButton), gameLevel());
  mActionButton.mActive = 1;
  // This must follow request(), which has just cleared the mask.
  mActionButton.mRequired =
      cEventActionButton::requiredMask(cEventActionButton::kKindTable[mActButton].mMode);
  mResultWait = kResultWait;
}

void sEventPlayer::runPrompt(s32 frame) {
  if (mActButton >= kActEnd) {
    setState(kFinish);
    return;
  }
  if (mActionButton.mbApplied) return;
  // The order matters: a time-out set by update() is seen by decide() in the same call. Offline
  // the result is therefore ready when applyDecision() runs at the decision frame, and the scene
  // need not be held.
  mActionButton.update(s32(mJumpEventSuccess) - frame);
  mActionButton.decide();
  if (frame >= s32(mJumpEventSuccess)) applyDecision(frame);
}

void sEventPlayer::applyDecision(s32 frame) {
  cEventActionButton& b = mActionButton;
  // The wait is counted down in seconds, and only while no result is known. If it runs out first,
  // the result is still -1, which fails the test for failure below, and the scene plays on as
  // after a success.
  if (b.mFinalResult < 0) {
    const sFps* fps = sFps::get();
    mResultWait -= fps ? fps->mDeltaSec : 1.0f / 30.0f;
  }
  if (b.mFinalResult < 0 && mResultWait > 0.0f) {
    // Hold the scene at the decision frame until the result is known.
    if (mpTimeline) {
      mpTimeline->setPause(true);
      mpTimeline->setFrame(mJumpEventSuccess);
    }
    playMainStream(false);
    return;
  }
  if (mpTimeline) mpTimeline->setPause(false);
  playMainStream(true);
  sPlayer* players = sPlayer::get();
  const bool demo = players && players->isDemoPlay();
  // In demo play a failure neither jumps nor costs a life.
  if (!demo && b.mFinalResult > 0) {
    u32 jump = mJumpEventFaild;
    // A player's own failure frame is used only when that player alone failed and the frame is not
    // 0. Result 3, where both failed, keeps the common frame.
    if (b.mFinalResult == 1 && mJumpEventFaild1P) jump = mJumpEventFaild1P;
    if (b.mFinalResult == 2 && mJumpEventFaild2P) jump = mJumpEventFaild2P;
    if (mpTimeline) mpTimeline->setFrame(jump);
    u32 deaths = 0;
    switch (b.mDeathRule) {
      case 0:
        deaths = 1;
        break;
      case 1:
        deaths = 2;
        break;
      case 3:
        // Rule 3 takes the life of exactly those who failed: result 2 hits slot 1 only. Rules 0
        // and 1 hit their fixed slot whoever failed, and other rules hit nobody.
        deaths = u32(b.mFinalResult) & 3;
        break;
      default:
        break;
    }
    for (s32 n = 0; n < 2; ++n)
      if (deaths >> n & 1)
        if (uPlayer* unit = players ? players->getPlayer(n) : nullptr) unit->setLife(0);
    setState(kFinish);
  }
  (void)frame;
  b.mActive = 0;
  // From here runPrompt() returns early until request() clears this flag for a new prompt.
  b.mbApplied = true;
}

bool sEventPlayer::onPromptMessage(s32 argument) {
  // A record is taken only where it can come from: results from the host (on
  // the host its own copy, which makes its final result as on the guests),
  // presses and time-outs from the guest on the host for the slot its member
  // plays.
  if (mState != kPlay || mActButton == 0 || mActButton >= kActEnd) return false;
  const u32 word = u32(argument);
  // Results are told apart by a low half of exactly 1; presses and time-outs have a low byte of 0.
  // takePeerResult() refuses values above 3.
  if ((word & 0xFFFF) == 1) return mActionButton.takePeerResult(s32(word >> 16));
  if ((word & 0xFF) != 0 || !isDecider() || !eventplayer_button::isOnline()) return false;
  const u32 body = word >> 8;
  const s32 player = s32(body & 0xFF);
  // Above the low byte only the slot byte and the press bit may be set, and the slot must be 0 or
  // 1 and played over the network. 0x10100 gives body 0x101, a press by slot 1.
  if ((body & ~0x1FFu) != 0 || player > 1 || !eventplayer_button::isNetwork(player)) return false;
  if (body & 0x100) return mActionButton.takePeerPress(player);
  if (mActionButton.mDone >> player & 1) return false;
  mActionButton.mDone |= 1 << player;  // timed out on its own machine
  return true;
}
