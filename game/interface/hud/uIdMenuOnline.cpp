// Menu screen base: the online steps. Each runs once a frame through its
// sub-steps (the second byte of the routine word) and reports every failure
// in the message box, then waits for the player's acknowledgement and for
// the session task to go idle before it answers -1.
#include <algorithm>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/base/sId.h"
#include "game/interface/hud/uIdMenu.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/Online.h"

namespace {

// Runs creating, searching for, joining and matching a session as steps that are polled once a
// frame. A step returns 0 while it runs, 1 on success, -1 once a failure box has been dismissed,
// and in some joins -2 when the caller may look for another session. Sub-step 0 sends a request to
// sNoxNetwork, the following ones poll its answer, and failures meet in stepAcknowledge; mBoxKind,
// mBoxTimer, mNetError and mSessionRecord carry state between frames. guardNetwork runs ahead of
// the waiting sub-steps, which then use the network pointer. Success leaves the sub-step where it
// ended, so chaining two steps needs a reset to 0, as in stepSearchAndJoin.
enum OnlineSubStep : u8 {
  kSubBegin = 0,
  kSubWait = 1,
  kSubHost = 2,
  kSubHostAnswer = 3,
  kSubAcknowledge = 10,
  kSubSettle = 11,
};
// Message box numbers kept in mBoxKind. Two of them are refined when they pass through
// setNetErrorBox: kBoxNoPrivilege by the lobby state and kBoxJoinFailed by the network's error
// code. The others are shown as given.
enum OnlineBox : s32 {
  kBoxNone = 0,
  kBoxBusy = 1,
  kBoxCreating = 2,
  kBoxCreateFailed = 3,
  kBoxSearching = 4,
  kBoxSearchFailed = 5,
  kBoxJoining = 6,
  kBoxWaitHost = 7,
  kBoxJoinCancelled = 8,
  kBoxJoinFailed = 9,
  kBoxQuickRefused = 10,
  kBoxFull = 12,
  kBoxClosed = 13,
  kBoxNotFound = 14,
  kBoxTask6 = 15,
  kBoxTask6Failed = 16,
  kBoxPeerLeft = 30,
  kBoxNoPrivilege = 32,
  kBoxStatus = 33,
  kBoxOffline = 34,
};
// Compared with the network's error code after a failed creation; a match shows the lobby or
// privilege box in place of the plain creation failure.
constexpr u32 kErrNoPrivilege = 0x80050031u;
constexpr u32 kErrNotFound = 0x80050037u, kErrFull = 0x80050038u, kErrClosed = 0x80050039u;
constexpr u32 kErrCancelled = 0x80050047u;
constexpr u32 kStatusLeaving = 0x2000;
// Own member state while a host decides. The value 0 is both the refusal and the resting state, so
// a join has to set kMemberAsking before it starts polling, or it would read a refusal at once.
constexpr s32 kMemberRefused = 0, kMemberAsking = 1, kMemberAccepted = 2, kMemberFull = 0xFE,
              kMemberClosed = 0xFF;
// Flag on our own member entry that finishJoin waits for before it adopts the host's settings.
constexpr u8 kMemberSlotRecord = 0x02;
constexpr f32 kMinBoxSeconds = 1.0f;

cGameSys* onlineGame() { return sInfoMan::env().mpGameSys; }
sNoxNetwork* onlineNet() { return sNoxNetwork::get(); }
sId* onlineIds() { return sId::get(); }

u32 onlineDecide() {
  const sNoxPad* pad = sNoxPad::get();
  return pad ? pad->getDecideMask() : 0;
}
u32 onlineCancel() {
  const sNoxPad* pad = sNoxPad::get();
  return pad ? pad->getCancelMask() : 0;
}
f32 onlineDeltaSec() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

}  // namespace

// Picks the box for a link that cannot be used: a refused or unreachable lobby has its own box,
// and any other lobby state falls back to the privilege box.
s32 uIdMenu::lostLinkBox() {
  switch (online::get().getLobbyState()) {
    case online::Online::kLobbyRefused: return kBoxLobbyRefused;
    case online::Online::kLobbyUnreachable: return kBoxLobbyLost;
    default: return kBoxNoPrivilege;
  }
}

// The membership is asked for only when there is no game system or its member 0 is zero; a
// non-zero member 0 skips the check altogether.
bool uIdMenu::lacksOnlinePrivilege() const {
  const cGameSys* g = onlineGame();
  return (!g || g->getMember(0) == 0) && !sNetworkLibraryXbox::isGoldMember();
}

// Common way into the acknowledge sub-step for a failure. The error code is stored first because
// the choice of box below depends on it.
void uIdMenu::setNetErrorBox(s32 kind) {
  sNoxNetwork* n = onlineNet();
  mNetError = n ? n->getErrorCode() : 0;
  if (kind == kBoxNoPrivilege) kind = lostLinkBox();
  // Narrows a general join failure by its code. For example, kErrClosed with mNetworkMode 0 gives
  // kBoxFull, while any other mode gives kBoxClosed; an unlisted code keeps kBoxJoinFailed.
  // Callers that test for full or not found rely on this having run.
  if (kind == kBoxJoinFailed) {
    const cGameSys* g = onlineGame();
    if (mNetError == kErrNotFound)
      kind = kBoxNotFound;
    else if (mNetError == kErrFull)
      kind = kBoxFull;
    else if (mNetError == kErrClosed)
      kind = g && g->mNetworkMode != 0 ? kBoxClosed : kBoxFull;
    else if (mNetError == kErrCancelled)
      kind = kBoxJoinCancelled;
  }
  mBoxKind = kind;
  // Puts the member state back to rest, so that an answer from the failed attempt is not left
  // standing for the next one.
  if (n) n->setOwnMemberState(kMemberRefused);
  setSubStep(kSubAcknowledge);
}

void uIdMenu::setNetErrorBoxAfterStorage(s32 kind) {
  if (sStorage* storage = sStorage::getBase()) storage->closePendingHandle();
  setNetErrorBox(kind);
}

// Offline and privilege checks of a first sub-step: true when one refused.
bool uIdMenu::checkEntry(u32) {
  // A false return also tells the caller that the network exists, which is why the callers use
  // onlineNet() right afterwards without testing it.
  const sNoxNetwork* n = onlineNet();
  if (!n || n->isNetworkOffline())
    mBoxKind = kBoxOffline;
  else if (lacksOnlinePrivilege())
    mBoxKind = lostLinkBox();
  else
    return false;
  setSubStep(kSubAcknowledge);
  return true;
}

// A lost link or a partner gone while waiting: true when one was found.
bool uIdMenu::checkLinks() {
  const sNoxNetwork* n = onlineNet();
  if (!n) return false;
  // A failed link is looked at before a departed peer, so when both are reported the link's box
  // wins.
  if (n->hasLinkFailure())
    setNetErrorBox(kBoxNoPrivilege);
  else if (n->hasPeerLeft())
    setNetErrorBox(kBoxPeerLeft);
  else
    return false;
  return true;
}

// Sub-steps 10 and 11: the player acknowledges the box, then the session
// task settles under box 1.
s32 uIdMenu::stepAcknowledge(u32 trg, bool createSound) {
  // The press and the -1 are at least one frame apart: the frame that takes the press returns 0
  // and moves to sub-step 11, and only a later call that finds the session task idle answers -1.
  // In any sub-step other than 10 and 11 the method does nothing and returns 0.
  sId* id = onlineIds();
  if (getSubStep() == kSubAcknowledge) {
    if (id) id->setMap(0, 0);
    if ((trg & onlineDecide()) || (id && id->isIdHitSecondLast(0, 0, 0))) {
      if (id) id->resetSlots(1, 0);
      if (createSound)
        playSe69();
      else
        playSe78();
      setSubStep(kSubSettle);
    }
    return 0;
  }
  if (getSubStep() != kSubSettle) return 0;
  const sNoxNetwork* n = onlineNet();
  if (n && n->isSessionTaskBusy()) {
    mBoxKind = kBoxBusy;
    return 0;
  }
  mBoxKind = kBoxNone;
  return -1;
}

// The network layer gone in the middle of a step reads as going offline.
void uIdMenu::guardNetwork() {
  // Covers sub-steps 1 to 9. Sub-step 0 is left to the step's own entry code. From 10 on it must
  // stay out: setting sub-step 10 again on each frame would undo the player's acknowledgement, and
  // the step could never reach its -1.
  if (onlineNet() || getSubStep() == kSubBegin || getSubStep() >= kSubAcknowledge) return;
  mBoxKind = kBoxOffline;
  setSubStep(kSubAcknowledge);
}

// ---- Create

s32 uIdMenu::stepStartCampaignSession() {
  const cGameSys* g = onlineGame();
  // Rule word 1 equal to 2 counts as done at once, with no session created and no box drawn.
  if (g && g->getRuleWord(1) == 2) return 1;
  return stepCreateSession();
}

// Creates a two-place session. The order of the checks matters: the privilege comes first, then
// the local case, which succeeds even when the network is offline, and only then the network
// itself.
s32 uIdMenu::stepCreateSession() {
  const u32 trg = getMenuTrg(-1);
  guardNetwork();
  s32 result = 0;
  if (getSubStep() == kSubBegin) {
    const cGameSys* g = onlineGame();
    const s32 rule = g ? g->getMember(1) : 0;
    sNoxNetwork* n = onlineNet();
    if (lacksOnlinePrivilege()) {
      mBoxKind = lostLinkBox();
      setSubStep(kSubAcknowledge);
    } else if (rule == 2) {
      return 1;  // a local session: nothing to ask of the network
    } else if (!n || n->isNetworkOffline()) {
      mBoxKind = kBoxOffline;
      setSubStep(kSubAcknowledge);
    } else {
      // The arguments follow the order used in stepCreateCounted, places and then the private ones
      // among them. A rule of 1 therefore asks for two places with one private, and other values
      // for two places with none.
      n->requestCreateSession(2, rule == 1 ? 1 : 0);
      mBoxKind = kBoxCreating;
      mBoxTimer = kMinBoxSeconds;
      setSubStep(kSubWait);
    }
  } else if (getSubStep() == kSubWait) {
    result = stepCreateWait();
  } else {
    result = stepAcknowledge(trg, true);
  }
  drawMessageBox();
  return result;
}

// Creates a session sized from the first entries of mPresence. The count passed in must not exceed
// that array's length, since the loop checks only that the game system exists.
s32 uIdMenu::stepCreateCounted(s32 slots) {
  const u32 trg = getMenuTrg(-1);
  guardNetwork();
  s32 result = 0;
  if (getSubStep() == kSubBegin) {
    if (!checkEntry(trg)) {
      const cGameSys* g = onlineGame();
      s32 places = 0, second = 0;
      // The session slot kinds the lobby flow writes (1 public, 2 private,
      // 3 the host).
      for (s32 i = 0; i < slots && g; ++i) {
        const s32 word = g->mPresence[i];
        // Entries 1 to 3 each count as a place and entries of 2 are counted again as private. With
        // the words 3, 1, 2, 0 the request is for 3 places, 1 of them private.
        if (word >= 1 && word <= 3) ++places;
        if (word == 2) ++second;
      }
      if (sInfoMan* info = sInfoMan::get()) info->setMainPlayerNo(0);
      onlineNet()->requestCreateSession(places, second);
      mBoxKind = kBoxCreating;
      mBoxTimer = kMinBoxSeconds;
      setSubStep(kSubWait);
    }
  } else if (getSubStep() == kSubWait) {
    result = stepCreateWait();
  } else {
    result = stepAcknowledge(trg, true);
  }
  drawMessageBox();
  return result;
}

// The create box stays up for at least a second, then the result decides.
s32 uIdMenu::stepCreateWait() {
  // The result is not read while the timer runs, so even an immediate failure leaves the creating
  // box up first. The frame that brings the timer to zero or below still returns 0, and the result
  // is read on the next call.
  if (mBoxTimer > 0.0f) {
    mBoxTimer -= onlineDeltaSec();
    return 0;
  }
  const sNoxNetwork* n = onlineNet();
  const s32 created = n ? n->getCreateResult() : 0;
  // 0 means still pending and 1 created; anything else is a failure. A missing network also yields
  // 0, so the pointer is known to be set for the error code below.
  if (created == 0) return 0;
  if (created == 1) {
    mBoxKind = kBoxNone;
    return 1;
  }
  mNetError = n->getErrorCode();
  mBoxKind = mNetError == kErrNoPrivilege ? lostLinkBox() : kBoxCreateFailed;
  setSubStep(kSubAcknowledge);
  return 0;
}

// ---- Search

s32 uIdMenu::stepOnlineCheck() {
  const u32 trg = getMenuTrg(-1);
  guardNetwork();
  s32 result = 0;
  sNoxNetwork* n = onlineNet();
  if (getSubStep() == kSubBegin) {
    if (!checkEntry(trg)) {
      n->requestSearchSessions();
      mBoxKind = kBoxSearching;
      mBoxTimer = kMinBoxSeconds;
      setSubStep(kSubWait);
    }
  } else if (getSubStep() == kSubWait) {
    // 0 is pending, 1 is a finished search and anything else a failure. On success the choice is
    // put on the first entry, the one stepJoinSelected would then join by default.
    const s32 found = n ? n->getSearchResult() : 0;
    if (found == 1) {
      n->setChosenResult(0);
      mBoxKind = kBoxNone;
      result = 1;
    } else if (found != 0) {
      mBoxKind = kBoxSearchFailed;
      setSubStep(kSubAcknowledge);
    }
  } else {
    result = stepAcknowledge(trg, false);
  }
  drawMessageBox();
  return result;
}

// ---- Join

// Sub-step 0 of the joins: the entry checks, then the join under box 6.
void uIdMenu::beginJoin(u32 trg, s32 index) {
  // On a refusal checkEntry has already set the box and the acknowledge sub-step, so nothing may
  // be sent after it.
  if (checkEntry(trg)) return;
  onlineNet()->requestJoinSession(index);
  mBoxKind = kBoxJoining;
  setSubStep(kSubWait);
}

// Sub-step 1 of the joins: true once joined; a failure sets its box.
bool uIdMenu::joinAnswered() {
  const sNoxNetwork* n = onlineNet();
  // False stands for three cases: no answer yet, a lost link or peer, and a failed join. The last
  // two have also moved the sub-step to kSubAcknowledge, which is how a caller such as
  // stepJoinFirst tells them from waiting.
  if (checkLinks() || n->getJoinResult() == 0) return false;
  if (n->getJoinResult() == 1) return true;
  setNetErrorBox(kBoxJoinFailed);
  return false;
}

// Joins the chosen search result and then waits for the host in two stages: first for its yes or
// no, where the player may still cancel, then for our slot record to be registered, where
// cancelling is no longer offered.
s32 uIdMenu::stepJoinSelected() {
  const u32 trg = getMenuTrg(-1);
  guardNetwork();
  s32 result = 0;
  sNoxNetwork* n = onlineNet();
  switch (getSubStep()) {
    case kSubBegin:
      beginJoin(trg, n ? n->getChosenResult() : 0);
      break;
    case kSubWait:
      if (!joinAnswered()) break;
      mBoxKind = kBoxWaitHost;
      n->sendSessionType1(0);
      // Has to be set before the next sub-step polls it, since the resting value 0 would be taken
      // for a refusal.
      n->setOwnMemberState(kMemberAsking);
      setSubStep(kSubHost);
      break;
    case kSubHost: {
      if (checkLinks()) break;
      sId* id = onlineIds();
      if (id) id->setMap(0, 0);
      // The cancel is examined before the host's answer, so a cancel in the same frame as an
      // acceptance wins. The session task is started before the box goes up, and stepAcknowledge
      // later waits for that task to go idle.
      if ((trg & onlineCancel()) || (id && id->isIdHit(0, 0, 0))) {
        if (id) id->resetSlots(1, 0);
        playSe64();
        n->endCoopPlay();
        n->startSessionTask(0);
        setNetErrorBox(kBoxJoinCancelled);
      } else if (n->getOwnMemberState() == kMemberRefused) {
        // The box asked for is the general failure, but setNetErrorBox may turn it into full,
        // closed or not found if the network holds a matching code.
        n->startSessionTask(0);
        setNetErrorBox(kBoxJoinFailed);
      } else if (n->getOwnMemberState() == kMemberAccepted) {
        acceptJoin();
      }
      break;
    }
    case kSubHostAnswer:
      if (!checkLinks() && finishJoin()) result = 1;
      break;
    default:
      result = stepAcknowledge(trg, false);
      break;
  }
  drawMessageBox();
  return result;
}

// The host took us: our slot's settings go to the host. A record naming a
// slot other than 0 or 1 cannot be taken and fails the join.
void uIdMenu::acceptJoin() {
  sNoxNetwork* n = onlineNet();
  cGameSys* g = onlineGame();
  sInfoMan* info = sInfoMan::get();
  const u8 slot = mSessionRecord.slot();
  if (slot > 1 || !g || !info) {
    mBoxKind = kBoxJoinFailed;
    n->setOwnMemberState(kMemberRefused);
    setSubStep(kSubAcknowledge);
    return;
  }
  // Flips between the two slots: a record naming slot 0 gives 1, and one naming slot 1 gives 0.
  // This holds only because larger slot numbers were turned away above.
  const s32 other = slot ^ 1;
  info->getLiveGameInfo().restoreSaved();
  const cSystemInfo::Live& live = info->getLiveSystemInfo().mLive;
  g->setSlotValueC(other, live.mSlotWord[other]);
  g->setSlotValueD(other, mSessionRecord.flag() == 1 ? live.mWordD : 0);
  g->setRuleWord(2, mSessionRecord.rule());
  // The game system's slot values and rule word are written before the slot record is packed and
  // sent; keep new settings for that slot ahead of this line as well.
  n->packSlotRecord(other, other);
  n->sendSessionType3(other);
  mBoxKind = kBoxNone;
  setSubStep(kSubHostAnswer);
}

// Once the host has our slot record, the host's settings become ours.
bool uIdMenu::finishJoin() {
  sNoxNetwork* n = onlineNet();
  cGameSys* g = onlineGame();
  const sNoxNetwork::Member* own = n->getMember(n->getOwnMember());
  // Returns false without changing anything until the record flag appears, so it can be called
  // again on each frame. Everything below runs once, on the frame the flag is first seen.
  if (!own || !(own->mFlags & kMemberSlotRecord) || !g) return false;
  const u8 slot = mSessionRecord.slot();
  n->adoptHostSettings();
  n->applySlotRecord(slot);
  g->mActiveMask = 1u << slot;
  // The host's wait points heard while waiting here were not ours to meet:
  // a mark kept from its arrangement would let our own arrangement open
  // before the host's.
  for (s32 kind = 0; kind < sNoxNetwork::kWaitKindNum; ++kind) n->clearSyncFlag(kind);
  n->sendSessionType5();
  // The wait for the host is over, so the member state goes back to its resting value.
  n->setOwnMemberState(kMemberRefused);
  u8 caps[cGameSys::kNameBytes];
  std::copy(mSessionRecord.bytes, mSessionRecord.bytes + cGameSys::kNameBytes, caps);
  g->setSlotCaps(slot, caps);
  n->storeMemberRecord(n->getHostMember(), mSessionRecord.bytes, kSessionRecordBytes);
  g->mSessionState = cGameSys::kSessionJoined;
  std::copy(caps, caps + cGameSys::kNameBytes, g->mSessionSettings);
  mBoxKind = kBoxNone;
  return true;
}

// The host's answer by our member state: 0 waiting goes on (-0), 1 joined.
s32 uIdMenu::closeByMemberState(s32 state) {
  sNoxNetwork* n = onlineNet();
  // Still asking keeps the current box and sub-step. Any state other than asking or accepted
  // closes the session and shows a box, also returning 0, so the caller sees -1 only after the
  // acknowledgement.
  if (state == kMemberAsking) return 0;
  if (state == kMemberAccepted) {
    mBoxKind = kBoxNone;
    n->setOwnMemberState(kMemberRefused);
    return 1;
  }
  n->requestCloseSession();
  // Full and closed come from the member state itself and pass through unchanged; any other
  // refusal goes in as the general failure and can still be narrowed by the error code.
  setNetErrorBoxAfterStorage(state == kMemberFull     ? kBoxFull
                             : state == kMemberClosed ? kBoxClosed
                                                      : kBoxJoinFailed);
  return 0;
}

// Like stepJoinSelected up to the question to the host, but it offers no cancel while waiting and
// ends as soon as the member state says accepted, without the exchange of slot records.
s32 uIdMenu::stepJoinRequested() {
  const u32 trg = getMenuTrg(-1);
  guardNetwork();
  s32 result = 0;
  sNoxNetwork* n = onlineNet();
  const cNoxMainState* main = cNoxMainState::get();
  switch (getSubStep()) {
    case kSubBegin:
      beginJoin(trg, n ? n->getChosenResult() : 0);
      break;
    case kSubWait:
      if (!joinAnswered()) break;
      n->sendSessionType1(0);
      n->setOwnMemberState(kMemberAsking);
      setSubStep(kSubHost);
      break;
    case kSubHost:
      // A departed peer and a set kStatusLeaving bit are handled before the member state, so an
      // acceptance arriving in the same frame is not acted on.
      if (n->hasPeerLeft())
        setNetErrorBox(kBoxPeerLeft);
      else if (main && (main->mStatusFlag & kStatusLeaving))
        setNetErrorBox(kBoxStatus);
      else
        result = closeByMemberState(n->getOwnMemberState());
      break;
    default:
      result = stepAcknowledge(trg, false);
      break;
  }
  drawMessageBox();
  return result;
}

// Joins the first search result and reports success once the join itself is answered, without
// waiting for the host's decision.
s32 uIdMenu::stepJoinFirst() {
  const u32 trg = getMenuTrg(-1);
  guardNetwork();
  s32 result = 0;
  sNoxNetwork* n = onlineNet();
  switch (getSubStep()) {
    case kSubBegin:
      beginJoin(trg, 0);
      break;
    case kSubWait:
      if (joinAnswered()) {
        n->sendSessionType1(0);
        mBoxKind = kBoxNone;
        result = 1;
        break;
      }
      // Full or not found: nothing to join, the caller looks elsewhere.
      if (getSubStep() == kSubAcknowledge && (mBoxKind == kBoxFull || mBoxKind == kBoxNotFound)) {
        mBoxKind = kBoxBusy;
        setSubStep(kSubHost);
      }
      break;
    case kSubHost:
      // Waits until the failed attempt's task is idle, so that the caller can start another
      // request after the -2.
      if (!n->isSessionTaskBusy()) result = -2;
      break;
    default:
      result = stepAcknowledge(trg, false);
      break;
  }
  drawMessageBox();
  return result;
}

s32 uIdMenu::stepQuickMatch() {
  const u32 trg = getMenuTrg(-1);
  guardNetwork();
  s32 result = 0;
  sNoxNetwork* n = onlineNet();
  cGameSys* g = onlineGame();
  // Same test as checkLinks, but failures go through the variant that closes the pending storage
  // handle first. It uses the network pointer unchecked and may be called only after sub-step 0.
  auto links = [&] {
    if (n->hasLinkFailure())
      setNetErrorBoxAfterStorage(kBoxNoPrivilege);
    else if (n->hasPeerLeft())
      setNetErrorBoxAfterStorage(kBoxPeerLeft);
    else
      return false;
    return true;
  };
  switch (getSubStep()) {
    case kSubBegin:
      if (g) {
        g->setRuleWord(0, 0);
        g->setRuleWord(4, 1);
      }
      if (!n || n->isNetworkOffline()) {
        mBoxKind = kBoxOffline;
        setSubStep(kSubAcknowledge);
        break;
      }
      n->requestJoinAny();
      mBoxKind = kBoxSearching;
      setSubStep(kSubWait);
      break;
    case kSubWait:
      if (links() || n->getJoinResult() == 0) break;
      if (n->getJoinResult() != 1) {
        setNetErrorBoxAfterStorage(kBoxJoinFailed);
        break;
      }
      n->sendSessionType1(1);
      n->setOwnMemberState(kMemberAsking);
      setSubStep(kSubHost);
      break;
    case kSubHost:
      // The refusal is tested ahead of the links, so a refused player gets kBoxQuickRefused even
      // if the peer has also gone. With the joined record present, network mode 0 is finished at
      // once, while other modes go on to wait for the host's acceptance.
      if (n->getOwnMemberState() == kMemberRefused)
        setNetErrorBoxAfterStorage(kBoxQuickRefused);
      else if (links() || !n->hasJoinedRecord())
        break;
      else if (g && g->mNetworkMode != 0)
        setSubStep(kSubHostAnswer);
      else {
        mBoxKind = kBoxNone;
        result = 1;
      }
      break;
    case kSubHostAnswer:
      if (!links()) result = closeByMemberState(n->getOwnMemberState());
      break;
    default:
      result = stepAcknowledge(trg, false);
      break;
  }
  drawMessageBox();
  return result;
}

s32 uIdMenu::stepSessionTask6() { return stepMatchUntil(false); }
s32 uIdMenu::stepStartSession() { return stepMatchUntil(true); }

// Task 6 runs the match and then the start task; the step ends on the
// match's outcome, or on the start's.
s32 uIdMenu::stepMatchUntil(bool started) {
  const u32 trg = getMenuTrg(-1);
  guardNetwork();
  sNoxNetwork* n = onlineNet();
  // The request goes out once, here. If the network is missing nothing is sent, and on the next
  // call guardNetwork turns the wait into the offline box.
  if (getSubStep() == kSubBegin) {
    if (n) n->requestSessionTask6();
    mBoxKind = kBoxTask6;
    setSubStep(kSubWait);
    return 0;
  }
  if (getSubStep() != kSubWait) return stepAcknowledge(trg, false);
  // A refused match is a refused start too.
  const s32 match = n ? n->getTask6Result() : 0;
  // When waiting for the start, a match of 0 or more defers to the start result, while a negative
  // match is used directly. With a match of 1 and a start result of 0 the step keeps waiting; with
  // a match of -1 it fails without asking for the start result.
  const s32 done = !n ? 0 : started && match >= 0 ? n->getStartResult() : match;
  if (done == 1) return 1;
  if (done != 0) setNetErrorBox(kBoxTask6Failed);
  return 0;
}

// ---- The list pages' and the lobby's joins

namespace {
// The sub-step of a full or vanished session: box 1 until the task is idle.
constexpr u8 kSubGone = 4;
constexpr u32 kSlotLimit = 4;
// The third byte of the routine word: 1 once stepSearchAndJoin's search is over.
constexpr u32 kSearchDoneBit = 1u << 16;
}  // namespace

// Wraps stepJoinSelected so that a full or vanished session ends in -2 with no message to dismiss.
// A record slot of 4 or more is refused before anything is sent; slots 2 and 3 pass here but are
// still turned down in acceptJoin.
s32 uIdMenu::stepJoinListedSession() {
  const sNoxNetwork* n = onlineNet();
  if (getSubStep() == kSubBegin && mSessionRecord.slot() >= kSlotLimit) {
    mBoxKind = kBoxNoPrivilege;
    setSubStep(kSubAcknowledge);
    drawMessageBox();
    return 0;
  }
  // Must be handled before stepJoinSelected is called, which has no case for this sub-step and
  // would return 0 for as long as it lasted.
  if (getSubStep() == kSubGone) {
    drawMessageBox();
    if (n && n->isSessionTaskBusy()) return 0;
    mBoxKind = kBoxNone;
    return -2;
  }
  const s32 result = stepJoinSelected();
  if (getSubStep() == kSubAcknowledge && (mBoxKind == kBoxFull || mBoxKind == kBoxNotFound)) {
    mBoxKind = kBoxBusy;
    setSubStep(kSubGone);
  }
  return result;
}

// Runs two steps one after the other and remembers in mRno which of them is active. -2 means
// either that the search listed nothing or that the first session could not be taken.
s32 uIdMenu::stepSearchAndJoin() {
  if (!(mRno & kSearchDoneBit)) {
    const s32 found = stepOnlineCheck();
    if (found <= 0) return found;
    const sNoxNetwork* n = onlineNet();
    if (!n || n->getListedCount() == 0) return -2;
    mRno |= kSearchDoneBit;
    // Both steps share the sub-step byte, so the join has to start again from 0; otherwise it
    // would begin polling for a join that was never requested.
    setSubStep(kSubBegin);
    return 0;
  }
  const s32 joined = stepJoinFirst();
  // Any final answer, good or bad, clears the mark, so the next use begins with a new search.
  if (joined != 0) mRno &= ~kSearchDoneBit;
  return joined;
}
