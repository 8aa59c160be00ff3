// The requests of a running session: entry and state words, opening and
// closing to joins, removing a member, the match (with arbitration for a
// ranked session), start, terminate and end of play, and the inquiry of
// search rows.
#include <cstring>

#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkSessionStable.h"
#include "platform/online/session/StringCheck.h"

namespace {
// The error record of a failed request as its event carries it.
void failNow(NetworkRequest& r, u32 code, u32 kind = 0, u32 detail = 0) { r.fail(code, kind, detail); }
}  // namespace

// A return of 1 ends the request and 0 asks for another call. A failure is only recorded by
// failNow; its event is raised by the later call that finds kStepFail. The owner's flag A refuses
// a change of entry until moveEnd or moveTerminate clears it.
s32 NetworkSessionManagerLive::moveEntry(NetworkRequest& r) {
  if (r.mStep == NetworkRequest::kStepFail) return reportFailure(r, kEventEntered);
  if (!mpTransport) return failNow(r, kErrRefused), 0;
  if (mpTransport->getOwnerFlagA()) {
    NETLOG(kNetLogNote, "%s: Session is already matched\n", "NetworkSessionManagerLive::moveEntry");
    return failNow(r, kErrMatched), 0;
  }
  // Only the argument 1 enters; 0, 2 or another value withdraws.
  const u8 entry = r.getArgument(0) == 1;
  putCustomMessageEntrySession(entry);
  NetworkSessionMember& self = mMembers[0];
  self.mbEntry = entry;
  // One event for each local user, as a member index belongs to a user and not to the machine. The
  // second bound keeps a count above kUserMax from reading past mMemberIndex.
  for (u32 u = 0; u < self.mUserCount && u < NetworkSessionMember::kUserMax; ++u)
    raise(kEventEntered, self.mMemberIndex[u], 0, 1, &self.mbEntry);
  return 1;
}

s32 NetworkSessionManagerLive::moveNotifyState(NetworkRequest& r) {
  if (r.mStep == NetworkRequest::kStepFail) return reportFailure(r, kEventStateSent);
  if (!mpTransport) return failNow(r, kErrRefused), 0;
  const u32 state = r.getArgument(0);
  putCustomMessageNotifyState(state);
  mMembers[0].mUserState = state;
  raise(kEventStateSent, mOwnMember, 0, 1, &mMembers[0].mUserState);
  return 1;
}

s32 NetworkSessionManagerLive::moveOpen(NetworkRequest& r) {
  if (r.mStep == NetworkRequest::kStepFail) return reportFailure(r, kEventOpened);
  if (!isHost()) return failNow(r, kErrNotHost), 0;
  // Any nonzero argument closes and zero opens, so the event's data is 1 for a closed session and
  // 0 for an open one. Without a transport only the event is raised.
  const u32 close = r.getArgument(0) != 0;
  if (mpTransport) {
    if (close) {
      closeXSession();
      putSmall(kCmCloseSession, NetworkSessionStable::kAllButSelf);
    } else {
      openXSession();
      putSmall(kCmOpenSession, NetworkSessionStable::kAllButSelf);
    }
  }
  raise(kEventOpened, 0, 0, 1, &close);
  return 1;
}

// The message is sent once in step 0, then step 1 polls for the member's connection on each call.
// This method sets no timeout, so the wait ends when the connection is gone or the request is
// cancelled.
s32 NetworkSessionManagerLive::moveKick(NetworkRequest& r) {
  const u8 member = u8(r.getArgument(0));
  switch (r.mStep) {
    case 0:
      if (!isHost()) return failNow(r, kErrNotHost), 0;
      putCustomMessageKickMember(member);
      r.mStep = 1;
      [[fallthrough]];
    case 1:
      if (r.mbCancel) return failNow(r, kErrKickCancelled), 0;
      // A member that has no connection to begin with passes this test at once, and the kick
      // completes in its first call.
      if (getConnectionIndexOfMember(member) != kNone) return 0;
      raise(kEventKicked, member, 0, 0, nullptr);
      return 1;
    default: return reportFailure(r, kEventKicked);
  }
}

// Rebuilt from zero in slot order, with the users of each marked machine. If slot 0 has members 0
// and 1, slot 2 has member 4 and both are marked, the list is {0, 1, 4}. moveMatch must therefore
// finish setting mbArbitrated before it calls this.
void NetworkSessionManagerLive::buildMatchList() {
  mMatchCount = 0;
  for (u32 c = 0; c < kMemberMax; ++c) {
    const NetworkSessionMember& m = mMembers[c];
    if (!m.mbActive || !m.mbArbitrated) continue;
    for (u32 u = 0; u < m.mUserCount && u < NetworkSessionMember::kUserMax && mMatchCount < kMatchMax; ++u)
      mMatchList[mMatchCount++] = m.mMemberIndex[u];
  }
}

s32 NetworkSessionManagerLive::moveMatch(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::moveMatch";
  NetworkXboxMediator* med = mediator();
  switch (r.mStep) {
    case 0:
      if (!isHost() || !mpTransport) return failNow(r, kErrNotHost), 0;
      r.setTimeout(kMatchTimeout);
      if (!med || !med->getRanked()) {
        for (NetworkSessionMember& m : mMembers) m.mbArbitrated = m.mbActive && m.mbEntry;
        r.mStep = 3;
        break;
      }
      // Marks left from an earlier match would count as answers in step 1, so they are cleared
      // before the nonce goes out.
      for (NetworkSessionMember& m : mMembers) m.mbArbitrated = 0;
      putCustomMessageArbitrateNonce(mSessionNonce);
      r.mStep = 1;
      return 0;
    case 1: {
      u32 answered = 0;
      for (u32 c = 1; c < kMemberMax; ++c) answered += mMembers[c].mbActive && mMembers[c].mbArbitrated;
      // With 3 answers expected and 2 in, the request waits. When the time is up it goes on with
      // those 2, and the silent machine stays out of the match list.
      if (answered < mArbitrationExpected && !r.isTimeout()) return 0;
      if (med->registerForArbitration(mSessionNonce) != 0) {
        NETLOG(kNetLogNote, "%s: Arbitration failed\n", fn);
        return failNow(r, kErrPlatform, 38), 0;
      }
      // The host marks itself only after its own registration succeeded, but before
      // buildMatchList, which would otherwise leave its users out.
      mMembers[0].mbArbitrated = 1;
      r.mStep = 3;
      break;
    }
    case 3: break;
    default: return reportFailure(r, kEventMatched);
  }
  buildMatchList();
  putCustomMessageMatchSession(mMatchCount, mMatchList);
  raise(kEventMatched, 0, 0, mMatchCount, mMatchList);
  return 1;
}

// Start and end of play share their steps: the precondition on the started
// flag, the platform call and its wait.
s32 NetworkSessionManagerLive::moveStartOrEnd(NetworkRequest& r, bool start) {
  const char* fn = start ? "NetworkSessionManagerLive::moveStart" : "NetworkSessionManagerLive::moveEnd";
  const char* name = start ? "XSessionStart" : "XSessionEnd";
  const u32 kind = start ? 18 : 12, event = start ? kEventStarted : kEventEnded;
  switch (r.mStep) {
    case 0: {
      if (!mpTransport) return failNow(r, start ? kErrRefused : kErrNotStarted), 0;
      // Start needs flag B clear and end needs it set. A completed start sets it and a completed
      // end clears it, so the two requests have to alternate.
      if (start && mpTransport->getOwnerFlagB()) {
        NETLOG(kNetLogNote, "%s: Session is already started\n", fn);
        return failNow(r, kErrMatched), 0;
      }
      if (!start && !mpTransport->getOwnerFlagB()) {
        NETLOG(kNetLogNote, "%s: Session is not started\n", fn);
        return failNow(r, kErrNotStarted), 0;
      }
      // The completion is a member because the platform call finishes after this method has
      // returned. It is reset so that step 1 cannot take the result of an earlier start or end for
      // this one.
      mStartEnd = online::Completion();
      const u32 s = start ? online::sessions().start(mHandle, &mStartEnd) : online::sessions().end(mHandle, &mStartEnd);
      if (s != online::kResultPending) {
        NETLOG(kNetLogNote, "%s: %s(1) failed Return=%d\n", fn, name, s32(s));
        return failNow(r, kErrPlatform, kind, s), 0;
      }
      r.mStep = 1;
      return 0;
    }
    case 1:
      // Checked before the completion, so a session failure cancels the platform call and ends the
      // request as cancelled even if a result has just come in.
      if (mbFailure) {
        online::sessions().cancel(&mStartEnd);
        return failNow(r, kErrCancelled), 0;
      }
      if (mStartEnd.mbPending) return 0;
      if (mStartEnd.mResult != online::kResultSuccess) {
        NETLOG(kNetLogNote, "%s: %s(2) failed Error=0x%X\n", fn, name, mStartEnd.mResult);
        return failNow(r, kErrAsync, kind, mStartEnd.mResult), 0;
      }
      // The flags change only after the platform has confirmed. End clears flag A along with B, so
      // that moveEntry is accepted again.
      if (start) {
        mpTransport->setOwnerFlagB(1);
        mStartTime = networkNow();
      } else {
        mpTransport->setOwnerFlagB(0);
        mpTransport->setOwnerFlagA(0);
      }
      raise(event, 0, 0, 0, nullptr);
      return 1;
    default: return reportFailure(r, event);
  }
}

s32 NetworkSessionManagerLive::moveStart(NetworkRequest& r) { return moveStartOrEnd(r, true); }
s32 NetworkSessionManagerLive::moveEnd(NetworkRequest& r) { return moveStartOrEnd(r, false); }

s32 NetworkSessionManagerLive::moveTerminate(NetworkRequest& r) {
  if (r.mStep == NetworkRequest::kStepFail) return reportFailure(r, kEventTerminatedHere);
  if (!isHost() || !mpTransport) return failNow(r, kErrNotHost), 0;
  u8 list[kMatchMax];
  u32 n = 0;
  // Each listed member is traced to its machine, and machines that left or withdrew their entry
  // drop out. The new list is built apart because mMatchList is still being read.
  for (u32 i = 0; i < mMatchCount; ++i) {
    const u8 c = getConnectionIndexOfMember(mMatchList[i]);
    if (c == kNone || !mMembers[c].mbEntry) continue;
    const NetworkSessionMember& m = mMembers[c];
    for (u32 u = 0; u < m.mUserCount && u < NetworkSessionMember::kUserMax && n < kMatchMax; ++u) {
      bool seen = false;
      // Two listed users of one machine lead to the same slot twice. With members 3 and 4 both in
      // slot 2 the list would become {3, 4, 3, 4} without this test; with it, {3, 4}.
      for (u32 k = 0; k < n; ++k) seen = seen || list[k] == m.mMemberIndex[u];
      if (!seen) list[n++] = m.mMemberIndex[u];
    }
  }
  mMatchCount = n;
  std::memcpy(mMatchList, list, n);
  putCustomMessageTerminateSession(mMatchCount, mMatchList);
  mpTransport->setOwnerFlagA(0);
  raise(kEventTerminatedHere, 0, 0, mMatchCount, mMatchList);
  return 1;
}

// Does nothing for a null lookup. The pointer is cleared even if the release fails, so a second
// call cannot release the same lookup again.
void NetworkSessionManagerLive::releaseQosLookup(online::QosLookup** lookup) {
  if (!*lookup) return;
  if (online::sessions().qosRelease(*lookup) != online::kResultSuccess)
    NETLOG(kNetLogNote, "%s: XNetQosRelease failed\n", "NetworkSessionManagerLive::releaseQosLookup");
  *lookup = nullptr;
}

// Shared by moveInquire and movePing, each with its own lookup pointer, which they leave in place
// when they finish; it is released here before the next lookup. On false the request has already
// been failed and the caller only returns 0.
bool NetworkSessionManagerLive::beginQosLookup(NetworkRequest& r, const u32* rows, u32 count, u32 probes,
                                               online::QosLookup** lookup) {
  r.setTimeout(kQosTimeout);
  releaseQosLookup(lookup);
  if (!mResultCount || count > kQosRowMax) return failNow(r, kErrRefused), false;
  online::SessionInfo hosts[kQosRowMax];
  for (u32 i = 0; i < count; ++i) {
    // Rows index the current results, which a newer search may have replaced. One row out of range
    // refuses the whole request before the lookup starts.
    if (rows[i] >= mResultCount) return failNow(r, kErrRefused), false;
    hosts[i] = mResults[rows[i]].mInfo;
  }
  if (const u32 q = online::sessions().qosLookup(count, hosts, probes, lookup); q != online::kResultSuccess) {
    NETLOG(kNetLogNote, "%s: XNetQosLookup failed Return=%d\n", "NetworkSessionManagerLive::beginQosLookup", s32(q));
    *lookup = nullptr;
    return failNow(r, kErrPlatform, 7, q), false;
  }
  return true;
}

s32 NetworkSessionManagerLive::moveInquire(NetworkRequest& r) {
  const u32 count = r.getArgument(0);
  switch (r.mStep) {
    case 0:
      mInquireReported = 0;
      if (count == 0) {
        r.mStep = 2;
        return 0;  // event 10 on the next frame
      }
      if (!beginQosLookup(r, mInquireRows, count, 0, &mpInquireLookup)) return 0;
      r.mStep = 1;
      return 0;
    case 1: {
      // Each host's data as it arrives: code = the row, the data itself.
      online::QosLookup& l = *mpInquireLookup;
      for (u32 i = 0; i < count && i < l.mEntries.size(); ++i) {
        const online::QosEntry& e = l.mEntries[i];
        // Bit i stands for position i in mInquireRows, not for the row number. With rows {6, 2},
        // data in entry 1 raises code 2 and sets bit 1, so later calls pass over that entry.
        if (!(e.mFlags & online::kQosEntryData) || (mInquireReported & (1u << i))) continue;
        mInquireReported |= 1u << i;
        raise(kEventInquiredData, 0, mInquireRows[i], u32(e.mData.size()), e.mData.data());
      }
      // A timeout or cancel is no failure here: the request ends normally with the data that has
      // arrived so far.
      if (l.mPending && !r.isTimeout() && !r.mbCancel) return 0;
      r.mStep = 2;
      [[fallthrough]];
    }
    case 2: {
      const u32 record[3] = {};
      raise(kEventInquired, 0, 0, 1, record);
      return 1;
    }
    default: return reportFailure(r, kEventInquired);
  }
}

s32 NetworkSessionManagerLive::movePing(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::movePing";
  const u32 count = r.getArgument(0);
  struct Pair {
    u32 mQuality;
    f32 mSeconds;
  };
  switch (r.mStep) {
    case 0:
      mPingReported = 0;
      if (count == 0) {
        r.mStep = 2;
        break;
      }
      if (!beginQosLookup(r, mPingRows, count, kPingProbes, &mpPingLookup)) return 0;
      r.mStep = 1;
      return 0;
    case 1: {
      online::QosLookup& l = *mpPingLookup;
      for (u32 i = 0; i < count && i < l.mEntries.size(); ++i) {
        const online::QosEntry& e = l.mEntries[i];
        if (!(e.mFlags & online::kQosEntryComplete) || (mPingReported & (1u << i))) continue;
        mPingReported |= 1u << i;
        // A median of 240 ms gives quality 4 and 0.24 s.
        const Pair p = {getPingQuality(e.mRttMedMs), f32(e.mRttMedMs) * 0.001f};
        raise(kEventPinged, 0, mPingRows[i], 1, &p);
        const u8* id = mResults[mPingRows[i]].mInfo.mId;
        NETLOG(kNetLogNote, "%s: SessionID=0x%02X%02X%02X%02X%02X%02X%02X%02X\n", fn, id[0], id[1], id[2], id[3],
               id[4], id[5], id[6], id[7]);
        NETLOG(kNetLogNote, "  bFlags=0x%X cProbesXmit=%d cProbesRecv=%d\n", e.mFlags, s32(e.mProbesSent),
               s32(e.mProbesReceived));
        NETLOG(kNetLogNote, "  wRttMinInMsecs=%d wRttMedInMsecs=%d\n", s32(e.mRttMinMs), s32(e.mRttMedMs));
        NETLOG(kNetLogNote, "  dwUpBitsPerSec=%d dwDnBitsPerSec=%d\n", s32(e.mUpBitsPerSecond),
               s32(e.mDownBitsPerSecond));
      }
      if (l.mPending && !r.isTimeout() && !r.mbCancel) return 0;
      r.mStep = 2;
      break;
    }
    case 2: break;
    default: return reportFailure(r, kEventPingDone);
  }
  // Rows whose host never answered: quality 1, no round trip.
  for (u32 i = 0; i < count && i < kQosRowMax; ++i) {
    if (mPingReported & (1u << i)) continue;
    const Pair p = {1, 0.0f};
    raise(kEventPinged, 0, mPingRows[i], 1, &p);
  }
  raise(kEventPingDone, 0, 0, 0, nullptr);
  return 1;
}

s32 NetworkSessionManagerLive::moveChat(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::moveChat";
  if (r.mStep == NetworkRequest::kStepFail) return reportFailure(r, kEventChatSent);
  NetworkXboxMediator* med = mediator();
  // Disallowed chat ends the request as done with nothing sent, so a caller cannot count on
  // kEventChatSent.
  if (med && med->getCommunications() == NetworkXboxMediator::kDisallowed) return 1;  // no event
  u32 answer = 0;
  // v tells whether the verification ran and answer whether the text passed. Either one stops the
  // request before any text is sent, and the failure's detail carries the value that caused it.
  if (const u32 v = online::verifyString(mChatText, mChatLength, &answer); v != online::kResultSuccess) {
    NETLOG(kNetLogNote, "%s: XStringVerify() failed Return=%d\n", fn, s32(v));
    return failNow(r, kErrText, 30, v), 0;
  }
  if (answer != 0) {
    NETLOG(kNetLogNote, "%s: XStringVerify() Result=(HRESULT)0x%08XL\n", fn, answer);
    return failNow(r, kErrText, 30, answer), 0;
  }
  if (mpTransport) {
    // An empty member list addresses everyone else. With a list, each member is turned into its
    // connection first; those who have left and the users of this machine, slot 0, are skipped
    // without failing the request.
    if (mChatMemberCount == 0)
      putCustomMessageSessionChat(NetworkSessionStable::kAllButSelf, 0, mChatText, mChatLength);
    for (u32 i = 0; i < mChatMemberCount; ++i)
      if (const u8 c = getConnectionIndexOfMember(mChatMembers[i]); c != kNone && c != 0)
        putCustomMessageSessionChat(c, 0, mChatText, mChatLength);
  }
  raise(kEventChatSent, 0, 0, 0, nullptr);
  return 1;
}

// Does not use the fail step: if the dialog cannot be shown, kEventSessionFailed is raised
// directly and the request ends.
s32 NetworkSessionManagerLive::moveInvite(NetworkRequest&) {
  const u32 v = online::sessions().showInviteDialog(mCurrentUser, mHandle);
  if (v != online::kResultSuccess) {
    NETLOG(kNetLogNote, "%s: XShowGameInviteUI() failed Return=%d\n", "NetworkSessionManagerLive::moveInvite", s32(v));
    const u32 record[3] = {kErrPlatform, 29, v};
    raise(kEventSessionFailed, 0, kErrPlatform, 1, record);
    return 1;
  }
  // Whom the dialog invited may ask for the session's description.
  u64 invited[16];
  const u32 n = online::sessions().getInvitedUsers(invited, 16);
  for (u32 i = 0; i < n; ++i) addInvitedUser(invited[i]);
  raise(kEventInviteShown, 0, 0, 0, nullptr);
  return 1;
}

// The lowest value given here is 2, which keeps 1 distinct for the rows movePing reports as
// unanswered.
u32 NetworkSessionManagerLive::getPingQuality(u32 medianMs) {
  // Whole milliseconds, so 300 ms is 4 and 301 ms is 3 without a rounding
  // of seconds deciding it.
  if (medianMs <= 150) return 5;
  if (medianMs <= 300) return 4;
  if (medianMs <= 450) return 3;
  return 2;
}
