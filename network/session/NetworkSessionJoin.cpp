// The create request (this machine hosts a new session) and the join request
// for a search row: the platform session first, then the reliable session
// and the member table, the Join to the host's secure address and the wait
// for its answer and its Establish.
#include <cstring>

#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkSessionStable.h"

// Hosting and joining run as two polled state machines, moveCreate() and moveJoin(), which keep
// their place in the request's mStep and return 0 while unfinished and 1 on success. Both set the
// flags and slot maxima first, then go through startXSessionCreate() and isXSessionCreated() to
// get a platform handle, and only then call beginSession(). A join by search row goes from step 0
// straight to step 5, while a join by invite first asks the inviter for the session in steps 1 and
// 2. The answers arrive through the message handlers, which the join steps see only as
// mbJoinAnswered, mJoinError and the changed members. Step values without a case of their own land
// in the default branch, which tears down and reports the failure.
u32 NetworkSessionManagerLive::buildCreateFlags(bool host) {
  NetworkXboxMediator* m = mediator();
  u32 flags;
  if (mSessionType == kTypeOnline) {
    const u32 extra = m ? m->getExtraSessionFlags() : 0;
    flags = m && m->getRanked() ? (extra | 0x3Eu) : ((extra | 0x2Eu) & ~0x300u);
  } else {
    if (m) m->setRanked(false);
    flags = 0x20u;
  }
  if (m) mPlatformFlags = m->addPlatformFlag(mOwnAddress, mSessionType == kTypeOnline ? 4 : 8);
  return host ? flags | 1u : flags;
}

// The row must have an open public slot, or nothing is changed and the caller fails the join as
// full. The maxima are rebuilt from the two halves a search row carries: 3 filled and 5 open
// public slots give mMaxPublic 8. They must be set before startXSessionCreate(), which passes them
// to the platform.
bool NetworkSessionManagerLive::applySessionInfo(u32 row) {
  const SearchResult* r = getSearchResult(row);
  if (!r || r->mOpenPublic == 0) return false;
  mMaxPublic = r->mFilledPublic + r->mOpenPublic;
  mMaxPrivate = r->mFilledPrivate + r->mOpenPrivate;
  getSearchHostName(mDisplayName, sizeof mDisplayName, row);
  NETLOG(kNetLogNote, "%s: (Join to LIVE session by search)\n", "NetworkSessionManagerLive::applySessionInfo");
  NETLOG(kNetLogNote, "  PublicSlots=%2d/%2d PrivateSlots=%2d/%2d\n", s32(r->mFilledPublic), s32(mMaxPublic),
         s32(r->mFilledPrivate), s32(mMaxPrivate));
  return true;
}

// The platform session for the flags and slots set: its handle kept in the
// request's private words.
bool NetworkSessionManagerLive::startXSessionCreate(NetworkRequest& r) {
  mCreate = online::Completion();
  // mHandle stays at kNoSession while the create is pending. The 64-bit handle waits in two 32-bit
  // request words, high half in mPrivate[1] and low half in mPrivate[2], and the next step joins
  // them again.
  mHandle = NetworkXboxMediator::kNoSession;
  u64 handle = NetworkXboxMediator::kNoSession;
  const u32 s =
      online::sessions().create(mCreateFlags, mCurrentUser, mMaxPublic, mMaxPrivate, &mNewInfo, &mCreate, &handle);
  // Only a pending result counts as a started create. Any other value, even an immediate one,
  // fails the request, because the next step waits on mCreate.
  if (s != online::kResultPending) {
    NETLOG(kNetLogNote, "%s: XSessionCreate(1) failed Error=0x%X\n", "NetworkSessionManagerLive::startXSessionCreate",
           s);
    r.fail(kErrAsync, 11, s);
    return false;
  }
  r.mPrivate[1] = u32(handle >> 32), r.mPrivate[2] = u32(handle);
  return true;
}

// True once the platform session stands; a failure or the session's failure
// flag fails the request.
bool NetworkSessionManagerLive::isXSessionCreated(NetworkRequest& r) {
  if (mbFailure) {
    online::sessions().cancel(&mCreate);
    r.fail(kErrCancelled);
    return false;
  }
  // Returning false here without fail() means "not yet": the caller returns 0 with mStep unchanged
  // and asks again on the next call. The other false returns have already failed the request, so
  // callers need not tell the cases apart.
  if (mCreate.mbPending) return false;
  if (mCreate.mResult != online::kResultSuccess) {
    NETLOG(kNetLogNote, "%s: XSessionCreate(2) failed Error=0x%X\n", "NetworkSessionManagerLive::isXSessionCreated",
           mCreate.mResult);
    r.fail(kErrAsync, 11, mCreate.mResult);
    return false;
  }
  return true;
}

s32 NetworkSessionManagerLive::moveCreate(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::moveCreate";
  NetworkXboxMediator* m = mediator();
  switch (r.mStep) {
    case 0: {
      // A handle or a transport left from another session refuses the request, since the steps
      // below overwrite the session's members.
      if (mHandle != NetworkXboxMediator::kNoSession || mpTransport) {
        NETLOG(kNetLogNote, "%s: Already XSession created\n", fn);
        r.fail(kErrRefused, 36);
        return 0;
      }
      if (!m || mSessionType == kTypeNone) {
        r.fail(kErrCancelled);
        return 0;
      }
      const u32 total = r.getArgument(0), priv = r.getArgument(1);
      // This check keeps the subtraction for mMaxPublic from wrapping. With total 8 and priv 2 the
      // session gets 6 public and 2 private slots; priv 9 of 8 is refused.
      if (total == 0 || priv > total) {
        r.fail(kErrRefused, 0);
        return 0;
      }
      mOwnAddress = m->getTitleAddress();
      // A negative index means no current user, and user 0 is used in its place.
      mCurrentUser = u32(m->getCurrentUserIndex() < 0 ? 0 : m->getCurrentUserIndex());
      mHostInAddr = NetworkSessionMember::kNoAddress;
      mCreateFlags = buildCreateFlags(true);
      m->setContextGameTypeAndGameMode(mCurrentUser);
      // An online session is published with the mapped properties' values.
      if (mSessionType == kTypeOnline)
        for (u32 j = 0; j < mPropertyCount; ++j)
          if (mbMapped[j]) online::get().setProperty(mCurrentUser, mMappedProperty[j], 4, &mPropertyValue[j]);
      mTotalSlots = total;
      mMaxPublic = total - priv, mMaxPrivate = priv;
      mNewInfo = online::SessionInfo();
      std::memcpy(mNewInfo.mHostAddress, mOwnAddress.mBytes, 36);
      if (startXSessionCreate(r)) r.mStep = 1;
      return 0;
    }
    case 1: {
      if (!isXSessionCreated(r)) return 0;
      const u64 handle = u64(r.mPrivate[1]) << 32 | r.mPrivate[2];
      u32 users[4] = {}, count = 0;
      m->getUserIndexList(&count, users);
      // With no users listed, the current user alone joins, so the count passed on is at least 1.
      if (count == 0) users[0] = mCurrentUser, count = 1;
      const u32 priv = r.getArgument(1);
      u32 flags[4] = {};
      // Local users take private slots only when the whole session is private: 4 private of 4
      // total sets the flags to 1, 2 of 4 leaves them 0.
      for (u32 i = 0; i < count; ++i) flags[i] = priv == mTotalSlots;
      const u32 j = online::sessions().joinLocal(handle, count, users, flags);
      const u32 maxPublic = mMaxPublic, maxPrivate = mMaxPrivate;
      if (!beginSession(mNewInfo, handle, kNone, maxPublic, maxPrivate, count, users, nullptr)) {
        // The handle goes into mHandle on this path as well, so that it is recorded before the
        // default branch calls releaseXSession().
        mHandle = handle;
        r.fail(kErrRefused, 0);
        return 0;
      }
      // The result of joinLocal() is looked at only after beginSession() has succeeded, so a
      // failure here is cleaned up as a begun session and does not set mHandle itself.
      if (j != online::kResultSuccess) {
        NETLOG(kNetLogNote, "%s: XSessionJoinLocal() failed Error=0x%X\n", fn, j);
        r.fail(kErrAsync, 13, j);
        return 0;
      }
      mSavedCreateFlags = mCreateFlags;
      mbClosed = false;
      mMembers[0].mbJoinedPlatform = 1;
      mMembers[0].mState = NetworkSessionMember::kStateConnecting;
      openXSession();
      mpTransport->enableKick();
      // The list of member indexes is passed only for two or more local users. A single user is
      // reported by the event's own index, with count 0 and a null list.
      raise(kEventCreated, mHostIndex, 0, mMembers[0].mUserCount >= 2 ? mMembers[0].mUserCount : 0,
            mMembers[0].mUserCount >= 2 ? mMembers[0].mMemberIndex : nullptr);
      raise(kEventHostChanged, mHostIndex, 0, 0, nullptr);
      return 1;
    }
    default:
      disconnectAll();
      releaseXSession();
      return reportFailure(r, kEventCreated);
  }
}

s32 NetworkSessionManagerLive::moveJoin(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::moveJoin";
  NetworkXboxMediator* m = mediator();
  sNetworkLibraryXbox* lib = library();
  net::Layer* layer = lib ? lib->getLayer() : nullptr;
  switch (r.mStep) {
    case 0: {
      // The timeout is set once, at the start, and every later wait of the join tests it through
      // isTimeout().
      r.setTimeout(mJoinTimeout);
      if (mHandle != NetworkXboxMediator::kNoSession || mpTransport) {
        r.fail(kErrRefused, 36);
        return 0;
      }
      if (!m || !layer || mSessionType == kTypeNone) {
        r.fail(kErrCancelled);
        return 0;
      }
      mOwnAddress = m->getTitleAddress();
      mCurrentUser = u32(m->getCurrentUserIndex() < 0 ? 0 : m->getCurrentUserIndex());
      mHostInAddr = NetworkSessionMember::kNoAddress;
      const u32 row = r.getArgument(0);
      // The row value 0xFFFFFFFF selects the invite path, so it can't be used as a search row.
      if (row == 0xFFFFFFFFu) {
        // By the accepted invite: the inviter describes the session.
        u8 invite[online::kInviteBytes];
        if (!m->getAcceptedInvite(0, invite, true)) {
          r.fail(kErrNoRow);
          return 0;
        }
        u32 word = 0;
        // The fields are copied out by offset and follow one another: the id at 20 for 8 bytes,
        // the host address at 28 for 36, the key at 64 for 16, then this word at 80. memcpy avoids
        // any need for alignment in the byte buffer.
        std::memcpy(&word, invite + 80, 4);
        mbAllPrivate = word == 1;
        std::memcpy(mInfo.mId, invite + 20, 8);
        std::memcpy(mInfo.mHostAddress, invite + 28, 36);
        std::memcpy(mInfo.mKey, invite + 64, 16);
        // The key is registered before the address is turned into a handle, and each later failure
        // on this path in steps 0 to 2 unregisters it again.
        if (const s32 k = layer->registerKey(mInfo.mId, mInfo.mKey); k != 0) {
          NETLOG(kNetLogNote, "%s: XNetRegisterKey() failed Return=%d\n", fn, k);
          r.fail(kErrAsync, 8, u32(k));
          return 0;
        }
        net::TitleAddress host;
        std::memcpy(host.mBytes, mInfo.mHostAddress, 36);
        if (const s32 a = layer->addressToHandle(host, mInfo.mId, &mHostInAddr); a != 0) {
          NETLOG(kNetLogNote, "%s: XNetXnAddrToInAddr() failed Return=%d\n", fn, a);
          layer->unregisterKey(mInfo.mId);
          r.fail(kErrAsync, 10, u32(a));
          return 0;
        }
        layer->connect(mHostInAddr);
        r.mStep = 1;
        return 0;
      }
      const SearchResult* found = getSearchResult(row);
      if (!found) {
        r.fail(kErrNoRow);
        return 0;
      }
      mNewInfo = found->mInfo;
      mbAllPrivate = 0;
      // The order matters: applySessionInfo() sets the maxima, and buildCreateFlags(false) leaves
      // out the host bit it would add for a host. Both results go into startXSessionCreate(), and
      // mTotalSlots is the sum of the maxima.
      if (!applySessionInfo(row)) {
        r.fail(kErrFull);
        return 0;
      }
      mCreateFlags = buildCreateFlags(false);
      m->setContextGameTypeAndGameMode(mCurrentUser);
      mTotalSlots = mMaxPublic + mMaxPrivate;
      if (startXSessionCreate(r)) r.mStep = 5;
      return 0;
    }
    case 1:
      // Session goes once the association with the inviter stands.
      if (layer->getConnectStatus(mHostInAddr) != net::kStatusConnected) {
        if (!r.isTimeout()) return 0;
        lib->releaseInAddr(&mHostInAddr, false);
        layer->unregisterKey(mInfo.mId);
        r.fail(kErrJoinTimeout);
        return 0;
      }
      // The wait is armed before the request is sent, because handleSessionAns() drops an answer
      // unless mJoinWait and mJoinFrom already match it.
      expectJoinAnswer(kWaitSessionAns, mHostInAddr);
      putManagementMessageSession(mHostInAddr, mInfo.mId);
      r.mStep = 2;
      return 0;
    case 2: {
      if (!mbJoinAnswered && !r.isTimeout()) return 0;
      const u8 id[8] = {mInfo.mId[0], mInfo.mId[1], mInfo.mId[2], mInfo.mId[3],
                        mInfo.mId[4], mInfo.mId[5], mInfo.mId[6], mInfo.mId[7]};
      // The association with the inviter has served its purpose, answered or not. It is released
      // here, and step 5 resolves the host's address into mHostInAddr afresh.
      lib->releaseInAddr(&mHostInAddr, false);
      layer->unregisterKey(id);
      if (!mbJoinAnswered) {
        // Ending the wait makes handleSessionAns() drop an answer that comes after the timeout.
        mJoinWait = kWaitNone;
        r.fail(kErrJoinTimeout);
        return 0;
      }
      if (mJoinError.mCode != 0) {
        r.fail(mJoinError.mCode, mJoinError.mKind, mJoinError.mDetail);
        return 0;
      }
      // The answer set the session information, the create flags and the
      // slot maxima.
      mNewInfo = mInfo;
      mTotalSlots = mMaxPublic + mMaxPrivate;
      if (startXSessionCreate(r)) r.mStep = 5;
      return 0;
    }
    case 5: {
      if (!isXSessionCreated(r)) return 0;
      const u64 handle = u64(r.mPrivate[1]) << 32 | r.mPrivate[2];
      u32 users[4] = {}, count = 0;
      m->getUserIndexList(&count, users);
      if (count == 0) users[0] = mCurrentUser, count = 1;
      const u8 none[4] = {kNone, kNone, kNone, kNone};
      const u32 maxPublic = mMaxPublic, maxPrivate = mMaxPrivate;
      // The joiner's users start with kNone as member indexes, since the host assigns the real
      // ones. handleJoinAns() fills them in, and mHostIndex with them.
      if (!beginSession(mNewInfo, handle, kNone - 1, maxPublic, maxPrivate, count, users, none)) {
        mHandle = handle;
        r.fail(kErrMemory);
        return 0;
      }
      mHostIndex = mPreviousHost = kNone;
      mMembers[0].mState = NetworkSessionMember::kStateConnecting;
      const s32 a = layer->addressToHandle(*reinterpret_cast<const net::TitleAddress*>(mInfo.mHostAddress),
                                           mInfo.mId, &mHostInAddr);
      if (a != 0) {
        NETLOG(kNetLogNote, "%s: XNetXnAddrToInAddr() failed Return=%d\n", fn, a);
        r.fail(kErrAsync, 10, u32(a));
        return 0;
      }
      layer->connect(mHostInAddr);
      r.mStep = 6;
      return 0;
    }
    case 6:
      // The Join goes once the secure association with the host stands.
      if (layer->getConnectStatus(mHostInAddr) != net::kStatusConnected) {
        if (r.isTimeout()) r.fail(kErrJoinTimeout);
        return 0;
      }
      expectJoinAnswer(kWaitJoinAns, mHostInAddr);
      putManagementMessageJoin(mHostInAddr);
      mJoinSentAt = networkNow();
      r.mStep = 7;
      return 0;
    case 7: {
      if (!mbJoinAnswered) {
        if (r.isTimeout()) {
          r.fail(kErrJoinTimeout);
        } else if (networkNow() - mJoinSentAt >= kJoinResend) {
          // The Join or its answer was lost: the host answers a Join again
          // from a member it admitted with the same answer.
          putManagementMessageJoin(mHostInAddr);
          mJoinSentAt = networkNow();
        }
        return 0;
      }
      // A refusal by the host for lack of slots arrives as kErrAsync with kind 14 and is turned
      // into kErrFull, the same code a full search row gives. Other errors pass through unchanged.
      const ErrorRecord e = mJoinError;
      if (e.mCode != 0) {
        if (e.mCode == kErrAsync && e.mKind == 14 && e.mDetail == kErrHostRefusedSlots)
          r.fail(kErrFull, 39, e.mDetail);
        else
          r.fail(e.mCode, e.mKind, e.mDetail);
        return 0;
      }
      mbEstablished = false;
      const NetworkSessionMember& self = mMembers[0];
      // The local users join the platform session only after the answer, because handleJoinAns()
      // has by then replaced mbPrivate with what the host granted. useSlots() below must count
      // with the same flags.
      const u32 j = online::sessions().joinLocal(mHandle, self.mUserCount, self.mUserIndex, self.mbPrivate);
      if (j != online::kResultSuccess) {
        NETLOG(kNetLogNote, "%s: XSessionJoinLocal() failed Error=0x%X\n", fn, j);
        r.fail(kErrAsync, 13, j);
        return 0;
      }
      useSlots(self.mbPrivate, self.mUserCount);
      mMembers[0].mbJoinedPlatform = 1;
      r.mStep = 9;
      return 0;
    }
    case 9: {
      if (mbFailure) {
        r.fail(mFailure[1], mFailure[2], mFailure[3]);
        return 0;
      }
      bool connecting = false;
      // Index 0 is this machine, so the search for members still connecting starts at 1. One such
      // member is enough to hold the join back, even when mbEstablished is already set.
      for (u32 c = 1; c < kMemberMax; ++c)
        connecting = connecting || (mMembers[c].mbActive && mMembers[c].mState == NetworkSessionMember::kStateConnecting);
      if (!mbEstablished || connecting) {
        // The timeout is tested only while something is still awaited, so a join that is complete
        // succeeds even if its time has just run out.
        if (r.isTimeout()) r.fail(kErrEstablish);
        return 0;
      }
      mpTransport->enableKick();
      syncQosListen();
      const NetworkSessionMember& self = mMembers[0];
      // The event for this machine's own join is raised first, then the members already present
      // are reported one user at a time, each with its entry flag and user state.
      raise(kEventJoined, mOwnMember, 0, self.mUserCount >= 2 ? self.mUserCount : 0,
            self.mUserCount >= 2 ? self.mMemberIndex : nullptr);
      for (u32 c = 1; c < kMemberMax; ++c) {
        NetworkSessionMember& o = mMembers[c];
        if (!o.mbActive || o.mState != NetworkSessionMember::kStateConnected) continue;
        for (u32 u = 0; u < o.mUserCount && u < NetworkSessionMember::kUserMax; ++u) {
          raise(kEventMemberJoined, o.mMemberIndex[u], 0, 0, nullptr);
          raise(kEventEntry, o.mMemberIndex[u], 0, 1, &o.mbEntry);
          raise(kEventState, o.mMemberIndex[u], 0, 1, &o.mUserState);
        }
        if (o.mMemberIndex[0] == mHostIndex) raise(kEventHostChanged, mHostIndex, 0, 0, nullptr);
        // Moving the member from connected to ready marks it as announced.
        o.mState = NetworkSessionMember::kStateReady;
      }
      return 1;
    }
    default:
      // The wait is ended before the teardown, so an answer that arrives late is dropped by the
      // handlers and can't change the members.
      mJoinWait = kWaitNone;
      disconnectAll();
      releaseXSession();
      return reportFailure(r, kEventJoined);
  }
}
