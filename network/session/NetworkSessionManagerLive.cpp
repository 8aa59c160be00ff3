// The session manager's life cycle, its per-frame move, the network start-up,
// shut-down and leave requests, member indexes, host reselection and
// migration, voice routing and the custom messages those use.
#include "network/session/NetworkSessionManagerLive.h"

#include <cstring>

#include "network/core/sNetworkLibraryXbox.h"
#include "network/transport/NetworkPeer.h"
#include "network/transport/NetworkSessionStable.h"
#include "network/transport/NetworkSocket.h"
#include "network/transport/NetworkTransport.h"

namespace {
bool sameId(const u8* a, const u8* b) { return std::memcmp(a, b, 8) == 0; }
}  // namespace

NetworkSessionManagerLive::NetworkSessionManagerLive() : mpDatagram(std::make_unique<NetworkMultipleUdpLive>()) {
  mBuffer.attach(mBufferBytes, sizeof mBufferBytes);
}

NetworkSessionManagerLive::~NetworkSessionManagerLive() { NetworkSessionManagerLive::final(); }

void NetworkSessionManagerLive::init(Callback callback, void* user) {
  NetworkSessionManager::init(callback, user);
  reset();
}

// The management socket is not touched here, so it survives a reset; a later network start finds
// it in step 3 and keeps it instead of opening a second one.
void NetworkSessionManagerLive::reset() {
  // A session or requests still held are ended first, not forgotten.
  if (mpTransport) disconnectAll();
  for (u32 i = 0; i < kRequestMax; ++i) deleteRequest(i);
  NetworkSessionManager::clear();
  mSessionType = kTypeNone;
  mbEstablished = mbNetworkReady = mbFailure = mbMigrationPending = false;
  mTotalSlots = 0;
  mBuffer.init();
  mHandle = NetworkXboxMediator::kNoSession;
  mHostInAddr = NetworkSessionMember::kNoAddress;
  mManagementFilled = 0;
  mResultCount = 0;
  mbSearching = false;
  mJoinWait = kWaitNone;
  mbJoinAnswered = false;
  mJoinError = ErrorRecord();
  mInvitedCount = 0;
  mMatchCount = 0;
  mArbitrationExpected = 0;
  mbListening = false;
  mInfo = online::SessionInfo();
  std::memset(mDisplayName, 0, sizeof mDisplayName);
  net::secureZero(mPassPhrase, sizeof mPassPhrase);
  net::secureZero(mPassPhrase2, sizeof mPassPhrase2);
  std::memset(mFailure, 0, sizeof mFailure);
  clearMembers();
}

// Also run by the destructor, possibly after an explicit call, so what is released here has to
// tolerate a second pass; mpSocket is nulled for that reason.
void NetworkSessionManagerLive::final() {
  releaseQosLookup(&mpInquireLookup);
  releaseQosLookup(&mpPingLookup);
  if (sNetworkLibraryXbox* lib = library()) lib->releaseInAddr(&mHostInAddr, false);
  releaseXSession();
  disconnectAll();
  if (mpSocket) {
    if (sNetworkLibraryXbox* lib = library()) lib->releaseSocket(mpSocket);
    mpSocket = nullptr;
  }
  NetworkSessionManager::final();
}

// The order matters. Datagrams are read before the base class steps the requests, so a step sees
// this frame's input. The failure check comes last, so requests get to see mbFailure and the
// connections are not torn down while handlers are still running.
void NetworkSessionManagerLive::move() {
  if (mSessionType != kTypeNone) checkNetworkConnection();
  checkBroadcastVersionStatus();
  if (mpSocket) {
    // Each datagram is handled on its own with the address it came from:
    // the answers and refusals depend on who sent it and how.
    for (u32 taken = 0; taken < kManagementBytes; ) {
      NetworkAddress from;
      const s32 n = mpSocket->receive(mManagement, kManagementBytes, &from);
      if (n <= 0) break;
      taken += u32(n);
      processManagementMessage(from.mAddress, mManagement, u32(n));
    }
  }
  if (mpDatagram) mpDatagram->move();
  NetworkSessionManager::move();
  moveXSessionMigrateHost();
  if (mpTransport && mbNetworkReady) {
    checkVoiceHeadsetStatus();
    moveVoiceSend();
  }
  // The record is copied before the callback runs, so the game's data does not change if mFailure
  // is written again. The connections are already closed when the game hears of the failure.
  if (mbFailure) {
    disconnectAll();
    const u32 record[3] = {mFailure[1], mFailure[2], mFailure[3]};
    raise(mFailure[0], 0, mFailure[1], 1, record);
    mbFailure = false;
  }
}

// Reads the datagrams first so that the base class steps the transport with fresh input.
// Management messages, voice and failure reports wait for the next move().
void NetworkSessionManagerLive::pumpLink() {
  if (mpDatagram) mpDatagram->move();
  NetworkSessionManager::pumpLink();
}

// Only latches the failure; move() acts on it at the end of the frame, so this can be called from
// the middle of a message or a migration. One record is kept: a second failure before then
// replaces the first.
void NetworkSessionManagerLive::setFailure(u32 event, u32 code, u32 kind, u32 detail) {
  mFailure[0] = event, mFailure[1] = code, mFailure[2] = kind, mFailure[3] = detail;
  mbFailure = true;
}

s32 NetworkSessionManagerLive::reportFailure(NetworkRequest& r, u32 event) {
  u32 record[3];
  r.getResult(&record[0], &record[1], &record[2]);
  raise(event, 0, record[0], 1, record);
  return 1;
}

// Creates the transport for both roles. With hostMember kNone this machine is the host: it takes
// free member indexes, counts its own slots and is established at once. Otherwise hostMember names
// the existing host and mbEstablished is left as it was. Refused while a transport exists or
// without local users.
bool NetworkSessionManagerLive::beginSession(const online::SessionInfo& info, u64 handle, u8 hostMember, u32 maxPublic,
                                             u32 maxPrivate, u32 userCount, const u32* users,
                                             const u8* memberIndexes) {
  if (mpTransport || !userCount || !users) return false;
  mInfo = info;
  mHandle = handle;
  NetworkXboxMediator::setCurrentXSession(handle);
  sNetworkLibraryXbox* lib = library();
  if (net::Layer* l = lib ? lib->getLayer() : nullptr) l->registerKey(info.mId, info.mKey);
  mMaxPublic = maxPublic, mMaxPrivate = maxPrivate;
  mTotalSlots = maxPublic + maxPrivate;
  mFilledPublic = mFilledPrivate = 0;
  // A session made here is all private when every slot is; a joiner keeps
  // what its invitation said (a search row's join cleared it).
  if (hostMember == kNone) mbAllPrivate = maxPublic == 0 && maxPrivate > 0;
  auto* session = new (std::nothrow) NetworkSessionStable;
  if (!session) return false;
  mpTransport = session;
  NetworkUniqueId own;
  own.importFrom(4, mOwnAddress.mBytes, net::kTitleAddressBytes);
  session->init(false, &NetworkSessionManagerLive::sessionEvent, this, own, nullptr);
  u8 indexes[NetworkSessionMember::kUserMax];
  // Indexes passed in are used as they are, so they must agree with what the other members hold;
  // without them the lowest free ones are taken from the own table.
  if (memberIndexes) {
    std::memcpy(indexes, memberIndexes, userCount < 4 ? userCount : 4);
  } else if (getNewMemberIndex(userCount, indexes) == kNone) {
    return false;
  }
  if (!addMemberSelf(userCount, users, indexes)) return false;
  if (hostMember == kNone) {
    // The host is kept twice: mHostIndex is a member index, while the transport is given its own
    // slot number. Both have to change together, as migrateHost also does.
    mHostIndex = mPreviousHost = mOwnMember;
    session->setHostIndex(session->getSelfIndex());
    useSlots(mMembers[0].mbPrivate, mMembers[0].mUserCount);
    mbEstablished = true;
  } else {
    mHostIndex = mPreviousHost = hostMember;
  }
  readDisplayName(0);
  return true;
}

void NetworkSessionManagerLive::setSessionPassword(const u8* phrase, u32 size) {
  // Clearing the whole field first means a shorter phrase leaves no tail of the previous one, and
  // a null phrase simply removes the password.
  net::secureZero(mPassPhrase, kPassBytes);
  // At most 255 characters: the field always ends in a NUL, and a Join
  // carries the phrase's length in one byte.
  if (phrase) std::memcpy(mPassPhrase, phrase, size < kPassBytes - 1 ? size : kPassBytes - 1);
}

void NetworkSessionManagerLive::setSessionBinary(const void* data, u32 length) {
  constexpr const char* fn = "NetworkSessionManagerLive::setSessionBinary";
  // Before a session exists anyone may set the data, which is then kept for later; once there is a
  // transport, a member that is not the host is ignored.
  if (mpTransport && !isHost()) return;
  if (length > kSessionBinaryMax) {
    NETLOG(kNetLogNote, "%s: size is over cfgQosDataLimitDiv4 %d>%d\n", fn, s32(length), s32(kSessionBinaryMax));
    length = kSessionBinaryMax;
  }
  mQosBytes = data ? length : 0;
  if (mQosBytes) std::memcpy(mQosData, data, mQosBytes);
  // The stored bytes are enough while nobody is listening. When listening already runs, the new
  // data must be handed over again, or searchers would keep getting the old answer. Null data or
  // length 0 sends the enable flag without the set-data flag.
  if (!mpTransport || !mbListening) return;
  const u32 flags = mQosBytes ? online::kQosEnable | online::kQosSetData : online::kQosEnable;
  if (const u32 r = online::sessions().qosListen(mInfo.mId, mQosData, mQosBytes, flags); r != online::kResultSuccess)
    NETLOG(kNetLogNote, "%s: XNetQosListen() failed Return=%d\n", fn, s32(r));
  else
    NETLOG(kNetLogNote, "%s: XNetQosListen() dwFlags=0x%X\n", fn, flags);
}

void NetworkSessionManagerLive::sessionEvent(u32 event, s32 slot, u32 code, u32 count, const void* record,
                                             void* user) {
  // Checked before the slot is narrowed to u8: otherwise -1 would become 255, and 256 would become
  // 0, which is this machine's own connection.
  if (slot < 0 || slot >= s32(kMemberMax)) return;
  static_cast<NetworkSessionManagerLive*>(user)->onConnectionEvent(event, u8(slot), code, count, record);
}

// ---- Network start-up and shut-down

s32 NetworkSessionManagerLive::moveNetworkStart(NetworkRequest& r) {
  constexpr const char* fn = "NetworkSessionManagerLive::moveNetworkStart";
  sNetworkLibraryXbox* lib = library();
  NetworkXboxMediator* m = mediator();
  const u32 mode = r.getArgument(0);
  switch (r.mStep) {
    case 0: {
      // Only mode 2 needs the port check. Without a layer, answer stays -1 and the start fails;
      // kErrAccess is accepted as long as the port reported equals the library's own.
      if (mode == 2) {
        net::Layer* l = lib ? lib->getLayer() : nullptr;
        u16 port = 0;
        const s32 answer = l ? l->getSystemLinkPort(&port) : -1;
        if (!((answer == 0 || answer == net::kErrAccess) && port == lib->getSystemLinkPort())) {
          r.fail(kErrPort);
          return 0;
        }
      }
      r.mStep = 1;
      return 0;
    }
    case 1: {
      if (mbFailure) {
        r.fail(kErrCancelled);
        return 0;
      }
      // Polled once per call: a negative answer fails the request, 0 stays in this step, and a
      // positive one moves on.
      const s32 answer = lib ? lib->start(mode == 1 ? 1 : 3) : -1;
      if (answer < 0) {
        r.fail(kErrPlatform, 0, u32(answer));
        return 0;
      }
      if (answer == 0) return 0;
      r.mStep = 2;
      return 0;
    }
    case 2: {
      u32 count = 0, users[1 + NetworkXboxMediator::kUserListMax] = {};
      if (m) m->getUserIndexList(&count, users);
      bool ok = m && count > 0;
      // Every listed user must be index 0, so a list of {0} passes and {0, 1} fails. Mode 1 also
      // demands Gold membership, other modes just a signed-in user. Passing proves m is not null,
      // which step 3 relies on after the fallthrough.
      for (u32 i = 0; ok && i < count; ++i)
        ok = users[i] == 0 && (mode == 1 ? m->getMembership(0) == NetworkXboxMediator::kMembershipGold : m->isSignedIn(0));
      if (!ok) {
        r.fail(kErrCancelled);
        return 0;
      }
      mCurrentUser = users[0];
      r.mStep = 3;
      [[fallthrough]];
    }
    case 3: {
      mOwnAddress = m->getTitleAddress();
      mSessionType = mode == 1 ? kTypeOnline : kTypeSystemLink;
      NETLOG(kNetLogNote, mode == 1 ? "%s: mSessionType=SESSION_TYPE_XBOXLIVE\n"
                                    : "%s: mSessionType=SESSION_TYPE_SYSTEMLINK\n",
             fn);
      mPlatformFlags = m->addPlatformFlag(mOwnAddress, mode == 1 ? 4 : 8);
      if (mpSocket) {
        NETLOG(kNetLogNote, "%s: mpSocketMan is not NULL ?\n", fn);
      } else {
        mpSocket = lib->acquireSocket();
        if (!mpSocket) {
          NETLOG(kNetLogNote, "%s: sNetworkLibrary::newSocket() failed\n", fn);
          r.fail(kErrAsync);
          return 0;
        }
        s32 answer = mpSocket->open(NetworkSocket::kDatagram);
        if (answer >= 0) answer = mpSocket->bind(kSessionPort);
        if (answer < 0) {
          // The error has to be read before the socket goes back to the library. Nulling the
          // pointer lets a later start acquire a new socket.
          const u32 error = mpSocket->getError();
          lib->releaseSocket(mpSocket);
          mpSocket = nullptr;
          r.fail(kErrAsync, 0, error);
          return 0;
        }
      }
      mbNetworkReady = true;
      raise(kEventNetworkStarted, 0, 0, 0, nullptr);
      return 1;
    }
    // Failure raises the same event as success. The game tells them apart by the arguments:
    // success has count 0 and no data, failure has count 1 and the three-word record.
    default: return reportFailure(r, kEventNetworkStarted);
  }
}

s32 NetworkSessionManagerLive::moveNetworkStop(NetworkRequest& r) {
  if (!leaveSequence(r)) return 0;
  if (mpSocket) {
    if (sNetworkLibraryXbox* lib = library()) lib->releaseSocket(mpSocket);
    mpSocket = nullptr;
  }
  mSessionType = kTypeNone;
  // Clearing mbFailure keeps move() from reporting, later in this frame, a failure of the network
  // that was just stopped.
  mbNetworkReady = mbFailure = false;
  raise(kEventNetworkStopped, 0, 0, 0, nullptr);
  return 1;
}

// ---- Leave

// Step 2 waits until the members have acknowledged what was queued for them
// when it began, at most kDrainTimeout.
void NetworkSessionManagerLive::startDrain(NetworkRequest& r) {
  mpTransport->markDrain();
  // Sets a new limit in place of kLeaveTimeout, so a slow host handover does not shorten the time
  // given to the drain.
  r.setTimeout(kDrainTimeout);
  r.mStep = 2;
}

// Shared by leave, quit and network stop; true means the session is gone and the caller may raise
// its event. Steps: 0 chooses the path, 1 waits for the host role to move away, 2 drains, 3
// disconnects, and 4 reaches the default case. Each call handles one step, so the sequence spreads
// over several frames.
bool NetworkSessionManagerLive::leaveSequence(NetworkRequest& r) {
  switch (r.mStep) {
    case 0:
      // On a failure there is nothing to drain. Returning false rather than true lets move() run
      // its own disconnectAll and report at the end of this frame before the request finishes on
      // the next call.
      if (!mpTransport || mbFailure) {
        r.mStep = 4;
        return false;
      }
      r.setTimeout(kLeaveTimeout);
      if (isHost() && isOnlinePeerSession() && mConnectedCount > 1) {
        // A leaving host first asks the others to pick a successor. Step 1 then waits until
        // isHost() turns false, or until kLeaveTimeout runs out, in which case it leaves anyway.
        putSmall(kCmReselectHost, NetworkSessionStable::kAllButSelf);
        r.mStep = 1;
      } else {
        startDrain(r);
      }
      return false;
    case 1:
      if (mbFailure) {
        r.mStep = 4;
        return false;
      }
      if (!isHost() || r.isTimeout()) startDrain(r);
      return false;
    case 2:
      if (mbFailure) {
        r.mStep = 4;
        return false;
      }
      // The close-leave ends every connection at once, and whatever the
      // reliable channel still held is lost with it: a game-over choice sent
      // behind a stream of unit records would never reach the partner.
      if (!mpTransport->isDrained() && !r.isTimeout()) return false;
      mpTransport->leaveAll();
      r.mStep = 3;
      return false;
    case 3:
      disconnectAll();
      r.mStep = 4;
      return false;
    default:
      mbEstablished = false;
      return true;
  }
}

s32 NetworkSessionManagerLive::moveLeave(NetworkRequest& r) {
  if (!leaveSequence(r)) return 0;
  raise(kEventLeft, 0, 0, 0, nullptr);
  return 1;
}

s32 NetworkSessionManagerLive::moveQuit(NetworkRequest& r) {
  if (!leaveSequence(r)) return 0;
  raise(kEventQuit, 0, 0, 0, nullptr);
  return 1;
}

s32 NetworkSessionManagerLive::moveUnsupported(NetworkRequest& r) {
  r.setResult(kErrPlatform, 0, 0xFFFFFFFFu);
  return reportFailure(r, kEventUnsupported);
}

// ---- Member indexes and the host role

u8 NetworkSessionManagerLive::getNewMemberIndex(u32 count, u8* out) const {
  bool used[kMemberMax] = {};
  for (const NetworkSessionMember& m : mMembers) {
    if (!m.mbActive) continue;
    for (u32 u = 0; u < m.mUserCount && u < NetworkSessionMember::kUserMax; ++u)
      if (m.mMemberIndex[u] < kMemberMax) used[m.mMemberIndex[u]] = true;
  }
  u32 free = 0;
  for (bool b : used) free += !b;
  if (count == 0 || free < count || !out) return kNone;
  u32 n = 0;
  for (u32 i = 0; i < kMemberMax && n < count; ++i) {
    if (used[i]) continue;
    out[n++] = u8(i);
    NETLOG(kNetLogNote, "%s: Issue MemberIndex=%d\n", "NetworkSessionManagerLive::getNewMemberIndex", s32(i));
  }
  return 0;
}

// Picks the lowest first-user member index among the connections left, so machines with the same
// member table reach the same answer without a vote. Note that lost is a connection index and the
// result a member index: if members 0, 2 and 5 are present and the connection of 0 is lost, the
// answer is 2. Returns kNone when nobody remains.
u8 NetworkSessionManagerLive::reselectSessionHost(u8 lost, bool announce) {
  constexpr const char* fn = "NetworkSessionManagerLive::reselectSessionHost";
  u8 next = kNone;
  for (u32 c = 0; c < kMemberMax; ++c) {
    const NetworkSessionMember& m = mMembers[c];
    if (c == lost || !m.mbActive || m.mUserCount == 0) continue;
    if (m.mMemberIndex[0] < next) next = m.mMemberIndex[0];
  }
  mPreviousHost = next;
  // Only the chosen machine goes on to migrate the session; the others just remember the choice in
  // mPreviousHost.
  if (next != mOwnMember) return next;
  mNewInfo = online::SessionInfo();
  if (!isOnlinePeerSession()) {
    migrateHost(mNewInfo, mOwnMember);
    // The drop must follow migrateHost, whose announcement goes to all other connections,
    // including the one about to be closed.
    if (announce) disconnectRemote(lost, true);
    return next;
  }
  // The running migration still owns mMigration and mNewInfo, so starting another over them would
  // corrupt its result; this is treated as a session failure instead.
  if (mbMigrationPending) {
    setFailure(kEventSessionFailed, kErrPlatform, 15, 0);
    return next;
  }
  mMigration = online::Completion();
  // The call finishes later and writes through both pointers, which is why they are members and
  // not locals. Pending is the one answer taken as a good start; moveXSessionMigrateHost picks up
  // the result, and the drop of the lost connection is put off until then.
  const u32 r = online::sessions().migrateHost(mHandle, mCurrentUser, &mNewInfo, &mMigration);
  if (r == online::kResultPending) {
    mbMigrationPending = true;
    mDropAfterMigration = announce ? lost : kNone;
  } else {
    NETLOG(kNetLogNote, "%s: XSessionMigrateHost(1) failed Return=%d Error=0x%x\n", fn, s32(r), r);
    setFailure(kEventSessionFailed, kErrPlatform, 15, r);
  }
  return next;
}

void NetworkSessionManagerLive::moveXSessionMigrateHost() {
  if (!mbMigrationPending || mMigration.mbPending) return;
  if (mMigration.mResult != online::kResultSuccess) {
    NETLOG(kNetLogNote, "%s: XSessionMigrateHost(2) failed Error=0x%X\n",
           "NetworkSessionManagerLive::moveXSessionMigrateHost", mMigration.mResult);
    setFailure(kEventSessionFailed, kErrPlatform, 15, mMigration.mResult);
  } else {
    // mPreviousHost was set to this machine's own index when the migration was started, so this
    // takes the self branch of migrateHost.
    migrateHost(mNewInfo, mPreviousHost);
    if (mDropAfterMigration != kNone) disconnectRemote(mDropAfterMigration, true);
  }
  mDropAfterMigration = kNone;
  mbMigrationPending = false;
}

// Takes a connection index, not a member index: 0 is this machine, and migrateHost translates the
// new host before calling. The name used is that of the connection's first user.
void NetworkSessionManagerLive::readDisplayName(u8 connection) {
  std::memset(mDisplayName, 0, sizeof mDisplayName);
  std::memcpy(mDisplayName, mMembers[connection & 15].mName[0], 15);
}

// Runs on the new host and on the other members alike. newHost is a member index. The session info
// is replaced only by a valid id that differs from the current one.
void NetworkSessionManagerLive::migrateHost(const online::SessionInfo& info, u8 newHost) {
  constexpr const char* fn = "NetworkSessionManagerLive::migrateHost";
  const bool self = newHost == mOwnMember;
  if (NetworkXboxMediator::isValidSessionId(info.mId) && !sameId(info.mId, mInfo.mId)) {
    mInfo = info;
    char text[17];
    // Each pass writes two digits and a NUL that the next pass overwrites; the last one starts at
    // 14 and ends at 16, filling the 17 bytes exactly.
    for (u32 i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02X", info.mId[i]);
    NETLOG(kNetLogNote, "%s: Replace to new session SessionID=0x%s\n", fn, text);
    if (self) mCreateFlags = mSavedCreateFlags;
  }
  if (self) {
    readDisplayName(0);
    // Has to precede putMigrateHost, which copies mInfo, host address included, into the message
    // for the others.
    if (!(mCreateFlags & 1)) std::memcpy(mInfo.mHostAddress, mOwnAddress.mBytes, sizeof mInfo.mHostAddress);
    putMigrateHost();
    if (mpTransport) mpTransport->setHostIndex(mpTransport->getSelfIndex());
    mHostIndex = mOwnMember;
    syncQosListen();
  } else {
    const u8 c = getConnectionIndexOfMember(newHost);
    if (c != kNone) readDisplayName(c);
    mPreviousHost = mHostIndex = newHost;
    if (mpTransport) mpTransport->setHostIndex(c);
  }
  raise(kEventHostChanged, mHostIndex, 0, 0, nullptr);
}

// ---- Voice

void NetworkSessionManagerLive::moveVoiceSend() {
  NetworkXboxMediator* m = mediator();
  NetworkXboxVoice* voice = m ? m->getVoice() : nullptr;
  const NetworkSessionMember& self = mMembers[0];
  if (!voice || !self.mbActive) return;
  for (u32 i = 0; i < self.mUserCount && i < NetworkSessionMember::kUserMax; ++i) {
    // The data is fetched before the permission and enable tests, so a user who may not speak
    // still has this frame's voice data taken, and it is then dropped.
    const u32 n = voice->getVoiceData(self.mUserIndex[i], mVoice);
    if (n == 0 || m->getCommunications() == NetworkXboxMediator::kDisallowed || !self.mbEnableVoice[i]) continue;
    // Starts at 1 because connection 0 is this machine. Muting is tested per speaker and remote
    // machine, so one local user can be held back while another is still sent.
    for (u8 c = 1; c < kMemberMax; ++c) {
      const NetworkSessionMember& r = mMembers[c];
      if (!r.mbActive || !r.mbVoiceRegistered) continue;
      if (m->isMutedRemoteUser(r.mXuid, r.mUserCount, self.mUserIndex[i])) continue;
      mpTransport->putRaw(mVoice, s32(n), i, c);
    }
  }
}

// ---- Custom messages

void NetworkSessionManagerLive::putCustom(u8 target, const u8* data, u32 size) {
  if (mpTransport) mpTransport->putControl(data, size, target);
}

// Every custom message built here opens with these two bytes, the kind and the sender's member
// index; longer ones append their fields after them.
void NetworkSessionManagerLive::putSmall(u8 kind, u8 target) {
  const u8 message[2] = {kind, mOwnMember};
  putCustom(target, message, 2);
}

void NetworkSessionManagerLive::putMigrateHost() {
  u8 bytes[2 + 2 + sizeof(online::SessionInfo)];
  NetworkByteQueue q(bytes, sizeof bytes);
  const u8 head[2] = {kCmMigrateHost, mOwnMember};
  q.write(head, 2);
  u8 info[60];
  // The fields are packed one by one, id at 0, host address at 8 and key at 44, so the message
  // does not depend on how SessionInfo is laid out in memory. With the head and the block's length
  // the message is 2 + 2 + 60 = 64 bytes.
  std::memcpy(info, mInfo.mId, 8);
  std::memcpy(info + 8, mInfo.mHostAddress, 36);
  std::memcpy(info + 44, mInfo.mKey, 16);
  q.writeBlock(info, 60);
  putCustom(NetworkSessionStable::kAllButSelf, bytes, q.getCount());
}

// out must have room for kMemberInfoMax bytes. The message takes 56 bytes plus 38 for each user,
// so 94 for one user and 132 for two; the queue's write results are not looked at, so that limit
// has to grow with any added field. Returns 0 for an inactive row or a user count out of range.
u32 NetworkSessionManagerLive::writeMemberInfo(const NetworkSessionMember& s, u8 sender, u8* out) {
  if (!s.mbActive || s.mUserCount == 0 || s.mUserCount > NetworkSessionMember::kUserMax || !out) return 0;
  NetworkByteQueue q(out, kMemberInfoMax);
  const u8 head[4] = {kCmMemberInfo, sender, s.mUserCount, s.mbEntry};
  q.write(head, 4);
  q.writeU32(s.mUserState);
  for (u32 u = 0; u < s.mUserCount; ++u) {
    const u8 fields[4] = {s.mMemberIndex[u], u8(s.mUserIndex[u]), u8(s.mbPrivate[u]), s.mbHasVoice[u]};
    q.write(fields, 4);
    q.writeBlock(s.mName[u], 16);
    // Split into two words, high half first, so with the queue's big-endian words the whole 64-bit
    // id is big-endian on the wire.
    q.writeU32(u32(s.mXuid[u] >> 32));
    q.writeU32(u32(s.mXuid[u]));
    q.writeU32(u32(s.mOfflineXuid[u] >> 32));
    q.writeU32(u32(s.mOfflineXuid[u]));
  }
  q.writeBlock(s.mKeyId, 8);
  q.writeBlock(s.mXnAddr, 36);
  return q.getCount();
}

// subject is a connection index and need not be this machine: a member can be described to
// another, with the own index still given as sender. Nothing is sent for an empty row.
void NetworkSessionManagerLive::putMemberInfo(u8 target, u8 subject) {
  u8 bytes[kMemberInfoMax];
  if (const u32 n = writeMemberInfo(mMembers[subject & 15], mOwnMember, bytes)) putCustom(target, bytes, n);
}

void NetworkSessionManagerLive::putVoiceHeadsetStatus(u32 count, const u8* users, const u8* flags) {
  u8 bytes[3 + 2 * NetworkSessionMember::kUserMax];
  if (count == 0 || count > NetworkSessionMember::kUserMax) return;
  bytes[0] = kCmVoiceHeadsetStatus, bytes[1] = mOwnMember, bytes[2] = u8(count);
  // User and flag alternate from byte 3 on: two users fill bytes 3 to 6, for a message of 7 bytes.
  // The count check above keeps this inside the array.
  for (u32 i = 0; i < count; ++i) bytes[3 + 2 * i] = users[i], bytes[4 + 2 * i] = flags[i];
  putCustom(NetworkSessionStable::kAllButSelf, bytes, 3 + 2 * count);
}
