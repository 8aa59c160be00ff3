// The member table of the session manager: lookups, adding, connecting and
// dropping members, slot accounting, opening and closing the session to
// joins, the reliable session's connection events and the per-frame checks.
#include <cstring>

#include "network/core/NetworkXboxVoice.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkPeer.h"
#include "network/transport/NetworkSessionStable.h"
#include "network/transport/NetworkSocket.h"
#include "network/transport/NetworkTransport.h"

namespace {
const char* yes(bool b) { return b ? "true" : "false"; }
}  // namespace

// ---- Lookups

u8 NetworkSessionManagerLive::getConnectionIndexOfMember(u32 member) const {
  return getConnectionIndexOfMember(member, nullptr);
}

// Scans the active records in connection order and stops at the first user holding this member
// index. If connection 3 carries members 5 and 6, asking for 6 returns 3 and sets the position to
// 1. Without a match it returns kNone and leaves the position unwritten, so callers preset it and
// test the connection first.
u8 NetworkSessionManagerLive::getConnectionIndexOfMember(u32 member, u32* position) const {
  for (u32 c = 0; c < kMemberMax; ++c) {
    const NetworkSessionMember& m = mMembers[c];
    if (!m.mbActive) continue;
    for (u32 u = 0; u < m.mUserCount && u < NetworkSessionMember::kUserMax; ++u) {
      if (m.mMemberIndex[u] != member) continue;
      if (position) *position = u;
      return u8(c);
    }
  }
  return kNone;
}

// A connection can carry several members; it is represented by its first user's index. An index
// past the table, an inactive record or one without users gives kNone.
u8 NetworkSessionManagerLive::getMemberIndexOfConnection(u32 connection) const {
  if (connection >= kMemberMax || !mMembers[connection].mbActive || mMembers[connection].mUserCount == 0) return kNone;
  return mMembers[connection].mMemberIndex[0];
}

bool NetworkSessionManagerLive::getEnableVoice(u32 member) const {
  u32 u = 0;
  const u8 c = getConnectionIndexOfMember(member, &u);
  // The kNone test has to come first: 255 is far past the 16 records, so indexing with it would
  // read outside the table. The other per-member queries follow the same order.
  return c != kNone && mMembers[c].mbEnableVoice[u];
}

void NetworkSessionManagerLive::setEnableVoice(u32 member, bool on) {
  u32 u = 0;
  const u8 c = getConnectionIndexOfMember(member, &u);
  if (c != kNone) mMembers[c].mbEnableVoice[u] = on ? 1 : 0;
}

bool NetworkSessionManagerLive::exportMemberUserId(u32 member, NetworkUniqueId* out) const {
  u32 u = 0;
  const u8 c = getConnectionIndexOfMember(member, &u);
  if (c == kNone || !out) return false;
  return out->importFrom(4, &mMembers[c].mXuid[u], sizeof(u64));
}

bool NetworkSessionManagerLive::isMemberTalking(u32 member) const {
  u32 u = 0;
  const u8 c = getConnectionIndexOfMember(member, &u);
  NetworkXboxVoice* engine = voice();
  if (c == kNone || !engine) return false;
  // Slot 0 is this machine: only its first user's voice is known.
  if (c == 0 && mMembers[0].mUserIndex[u] != 0) return false;
  return engine->isTalking(mMembers[c].mXuid[u]);
}

bool NetworkSessionManagerLive::hasVoiceHeadset(u32 member) const {
  u32 u = 0;
  const u8 c = getConnectionIndexOfMember(member, &u);
  return c != kNone && mMembers[c].mbHasVoice[u];
}

bool NetworkSessionManagerLive::isPrivateMember(u32 member) const {
  u32 u = 0;
  const u8 c = getConnectionIndexOfMember(member, &u);
  return c != kNone && mMembers[c].mbPrivate[u];
}

// ---- Members

void NetworkSessionManagerLive::clearMembers() {
  // Resets the records but not the filled slot counts, the host index or the transport. Members
  // who still occupy slots have to go through disconnectLocal or disconnectRemote, which give the
  // slots back.
  for (NetworkSessionMember& m : mMembers) m.clear();
  mConnectedCount = 0;
  mOwnMember = kNone;
}

// Rebuilds record 0 from the local users. It neither joins the platform session nor counts slots.
// No users or a null list is refused before the record is touched, a count above kUserMax is cut,
// and without memberIndexes each user gets index 0.
bool NetworkSessionManagerLive::addMemberSelf(u32 count, const u32* users, const u8* memberIndexes) {
  constexpr const char* fn = "NetworkSessionManagerLive::addMemberSelf";
  if (count == 0 || !users) return false;
  if (count > NetworkSessionMember::kUserMax) count = NetworkSessionMember::kUserMax;
  NetworkSessionMember& m = mMembers[0];
  m.clear();
  std::memcpy(m.mKeyId, mInfo.mId, 8);
  std::memcpy(m.mXnAddr, mOwnAddress.mBytes, 36);
  m.mbActive = 1;
  m.mUserCount = u8(count);
  NetworkXboxMediator* med = mediator();
  NetworkXboxVoice* v = voice();
  for (u32 i = 0; i < count; ++i) {
    m.mMemberIndex[i] = memberIndexes ? memberIndexes[i] : 0;
    m.mUserIndex[i] = users[i];
    // The mediator is asked for ids of user index 0 alone; other local users keep what clear()
    // left in their id fields.
    if (users[i] == 0 && med) {
      m.mXuid[i] = med->getXuid(0);
      m.mOfflineXuid[i] = med->getOfflineXuid(0);
    }
    m.mbPrivate[i] = mbAllPrivate;
    m.mbHasVoice[i] = v && users[i] == 0 && v->hasHeadset(0);
    m.mbEnableVoice[i] = getVoiceSetting();
    online::get().getUserName(users[i], m.mName[i], NetworkSessionMember::kNameBytes);
    NETLOG(kNetLogNote, "%s: UserIndex=%d hasVoice=%s enableVoice=%s\n", fn, s32(users[i]), yes(m.mbHasVoice[i]),
           yes(m.mbEnableVoice[i]));
  }
  // The first local user's index stands for the whole machine from here on; isHost compares it
  // with the host index.
  mOwnMember = m.mMemberIndex[0];
  return true;
}

// Turns private requests into grants in list order and lowers the rest to public in place. With 4
// private slots, 3 of them filled, flags {1, 1, 0} become {1, 0, 0}: the first takes the last free
// slot, the second finds none. A flag counts as a request when it is exactly 1.
void NetworkSessionManagerLive::grantPrivateSlots(u32 count, u32* privateFlags) const {
  // The counts are unsigned, so a filled count above the maximum must be caught here; the plain
  // subtraction would wrap to a huge number of free slots.
  u32 free = mMaxPrivate > mFilledPrivate ? mMaxPrivate - mFilledPrivate : 0;
  for (u32 i = 0; i < count; ++i) {
    if (privateFlags[i] == 1 && free > 0) {
      --free;
      continue;
    }
    privateFlags[i] = 0;
  }
}

// The ids a joiner claims for each of its users must be those the secure
// layer authenticated for its address: a machine proves one identity, and
// a user it names beside its own would be somebody else's.
bool NetworkSessionManagerLive::authenticated(const Joiner& j, u32 inAddr) const {
  sNetworkLibraryXbox* lib = library();
  net::Layer* l = lib ? lib->getLayer() : nullptr;
  u64 userId = 0, offlineId = 0;
  // A missing layer, a failed lookup and a zero user id all count as not authenticated, so a
  // joiner cannot match by claiming zero ids.
  if (!l || l->handleToAddress(inAddr, nullptr, nullptr, &userId, &offlineId) != 0 || userId == 0) return false;
  for (u32 k = 0; k < j.mUserCount && k < NetworkSessionMember::kUserMax; ++k)
    if (j.mXuid[k] != userId || j.mOfflineXuid[k] != offlineId) return false;
  return true;
}

// Admits one machine: converts its address, applies the host's admission checks, assigns member
// indexes, joins it to the platform session, takes a transport slot, fills the record and starts
// connecting. Returns 0 on success, -2 when the address cannot be converted and -1 for other
// refusals, with the reason in error. Success means the connection was started; the established
// event completes it.
s32 NetworkSessionManagerLive::connectMember(const Joiner& j, u32* inAddr, u8* connection, ErrorRecord* error) {
  constexpr const char* fn = "NetworkSessionManagerLive::connectMember";
  ErrorRecord scratch;
  ErrorRecord& e = error ? *error : scratch;
  e = ErrorRecord();
  const u32 count = j.mUserCount;
  if (count == 0 || count > NetworkSessionMember::kUserMax || !mpTransport) {
    e = {kErrRefused, 0, 0};
    return -1;
  }
  sNetworkLibraryXbox* lib = library();
  net::Layer* l = lib ? lib->getLayer() : nullptr;
  u32 address = NetworkSessionMember::kNoAddress;
  const s32 converted = l ? l->addressToHandle(j.mAddress, j.mKeyId, &address) : -1;
  if (converted != 0) {
    NETLOG(kNetLogNote, "%s: XNetXnAddrToInAddr() failed Return=%d\n", fn, converted);
    e = {kErrPlatform, 10, u32(converted)};
    return -2;
  }
  // Handed out before the admission checks, so the caller has the joiner's address even when the
  // join is refused further down.
  if (inAddr) *inAddr = address;
  const bool host = isHost();
  // Admission is decided by the host. On other machines connectMember skips this block and goes
  // straight to the member indexes. Within it, authentication comes first because the invitation
  // and duplicate checks below rely on the claimed ids.
  if (host) {
    if (!authenticated(j, address)) {
      NETLOG(kNetLogWarning, "%s: the joiner's ids are not those of its address\n", fn);
      e = {kErrRefused, 0, 0};
      return -1;
    }
    if (mbClosed) {
      e = {kErrClosed, 0, 0};
      return -1;
    }
    static const u8 none[kPassBytes] = {};
    const u8* theirs = j.mpPassPhrase ? j.mpPassPhrase : none;
    // A user this host invited was given the description without the
    // phrase, so it joins without one (its id is the authenticated one).
    bool invited = false;
    for (u32 i = 0; i < mInvitedCount; ++i) invited = invited || mInvited[i] == j.mXuid[0];
    if (!invited && !net::secureEquals(mPassPhrase, none, kPassBytes) &&
        !net::secureEquals(mPassPhrase, theirs, kPassBytes)) {
      e = {kErrPassPhrase, 0, 0};
      return -1;
    }
    // Duplicates are found by offline id over every active record, record 0 included, so a joiner
    // using one of the host's own offline ids is refused too. One match refuses the whole machine,
    // not just that user.
    for (const NetworkSessionMember& m : mMembers) {
      if (!m.mbActive) continue;
      for (u32 u = 0; u < m.mUserCount; ++u)
        for (u32 k = 0; k < count; ++k)
          if (m.mOfflineXuid[u] == j.mOfflineXuid[k]) {
            NETLOG(kNetLogNote, "%s: Duplicate join OfflineXUID=0x%016llX\n", fn, (unsigned long long)j.mOfflineXuid[k]);
            e = {kErrDuplicate, 0, 0};
            return -1;
          }
    }
  }
  u8 indexes[NetworkSessionMember::kUserMax];
  std::memcpy(indexes, j.mMemberIndex, sizeof indexes);
  // The first index decides for the whole machine: if it is set, the given indexes are used as
  // they are, otherwise new ones are picked for all its users. Running out of indexes is reported
  // as a full session, before the platform session or the slot counts have changed.
  if (j.mMemberIndex[0] == kNone && getNewMemberIndex(count, indexes) == kNone) {
    NETLOG(kNetLogNote, "%s: Cannot get new member index\n", fn);
    e = {kErrFull, 0, 0};
    return -1;
  }
  u32 privateFlags[NetworkSessionMember::kUserMax] = {};
  for (u32 u = 0; u < count; ++u) {
    privateFlags[u] = j.mbPrivate[u];
    NETLOG(kNetLogNote, "%s: XSessionJoinRemote() XUID=0x%016llX Invited=%s\n", fn, (unsigned long long)j.mXuid[u],
           j.mbPrivate[u] ? "TRUE" : "FALSE");
  }
  // The host may lower private requests to public here; other machines take the flags as given.
  // From this point the granted flags are used for the platform join, the slot counts and the
  // record, so that releaseSlots later gives back the same kind of slot that was taken.
  if (host) grantPrivateSlots(count, privateFlags);
  if (const u32 r = online::sessions().joinRemote(mHandle, count, j.mXuid, privateFlags); r != online::kResultSuccess) {
    NETLOG(kNetLogNote, "%s: XSessionJoinRemote() failed Error=0x%X\n", fn, r);
    e = {kErrAsync, 14, r};
    return -1;
  }
  useSlots(privateFlags, count);
  syncQosListen();
  NetworkUniqueId id;
  id.importFrom(4, j.mAddress.mBytes, net::kTitleAddressBytes);
  // The transport's slot number doubles as the index into mMembers, which is how onConnectionEvent
  // finds the record from a connection index. Hence the check against kMemberMax as well as
  // kNoSlot.
  const u8 c = mpTransport->set(NetworkPeer::kLive, id);
  if (c == NetworkSessionStable::kNoSlot || c >= kMemberMax) {
    NETLOG(kNetLogNote, "%s: Cannot add connection object\n", fn);
    releaseSlots(privateFlags, count);
    e = {kErrRefused, 0, 0};
    return -1;
  }
  NetworkSessionMember& m = mMembers[c];
  m.clear();
  m.mbActive = 1;
  m.mUserCount = u8(count);
  m.mInAddr = address;
  std::memcpy(m.mKeyId, j.mKeyId, 8);
  std::memcpy(m.mXnAddr, j.mAddress.mBytes, 36);
  m.mbEntry = j.mbEntry;
  m.mUserState = j.mUserState;
  for (u32 u = 0; u < count; ++u) {
    m.mMemberIndex[u] = indexes[u];
    m.mUserIndex[u] = j.mUserIndex[u];
    m.mXuid[u] = j.mXuid[u];
    m.mOfflineXuid[u] = j.mOfflineXuid[u];
    m.mbPrivate[u] = privateFlags[u];
    m.mbHasVoice[u] = j.mbHasVoice[u];
    std::memcpy(m.mName[u], j.mName[u], NetworkSessionMember::kNameBytes);
    // The name comes from the joining machine and may fill all its bytes, so the last one is
    // forced to NUL before the name is used as a string.
    m.mName[u][NetworkSessionMember::kNameBytes - 1] = 0;
    m.mbEnableVoice[u] = getVoiceSetting();
    // If one of these users holds the host's member index, the transport is told that this
    // connection leads to the host.
    if (indexes[u] == mHostIndex) mpTransport->setHostIndex(c);
  }
  // Tells disconnectRemote that the platform session has to be left for these users.
  m.mbJoinedPlatform = 1;
  // A connecting member is not yet in mConnectedCount; the established event adds it, and the
  // disconnect methods subtract it only from the connected state upwards.
  m.mState = NetworkSessionMember::kStateConnecting;
  if (connection) *connection = c;
  // The address pointer refers to the record in the member table, not to the local variable. The
  // record is filled and active before connect is called, because onConnectionEvent ignores an
  // established event for an inactive record.
  NetworkPeerLive::Address a{mpDatagram.get(), &m.mInAddr, kPeerPort, NetworkPeerLive::TYPE_VDP, j.mAddress, {}};
  std::memcpy(a.mKeyId, j.mKeyId, 8);
  mpTransport->connect(c, &a, false);
  return 0;
}

// Counts each user as private when its flag is 1 and as public otherwise; null flags make all of
// them public. Flags {1, 0} add one to each count. No maximum is enforced here: the host limits
// private slots beforehand through grantPrivateSlots.
void NetworkSessionManagerLive::useSlots(const u32* privateFlags, u32 count) {
  for (u32 i = 0; i < count; ++i) ++(privateFlags && privateFlags[i] == 1 ? mFilledPrivate : mFilledPublic);
  NETLOG(kNetLogNote, "%s: PublicSlots=%2d/%2d PrivateSlots=%2d/%2d\n", "NetworkSessionManagerLive::useSlots",
         s32(mFilledPublic), s32(mMaxPublic), s32(mFilledPrivate), s32(mMaxPrivate));
}

void NetworkSessionManagerLive::releaseSlots(const u32* privateFlags, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    u32& filled = privateFlags && privateFlags[i] == 1 ? mFilledPrivate : mFilledPublic;
    // Stops at zero, since an unsigned count would wrap to a huge value and grantPrivateSlots
    // would then see no free slot.
    if (filled) --filled;
  }
  NETLOG(kNetLogNote, "%s: PublicSlots=%2d/%2d PrivateSlots=%2d/%2d\n", "NetworkSessionManagerLive::releaseSlots",
         s32(mFilledPublic), s32(mMaxPublic), s32(mFilledPrivate), s32(mMaxPrivate));
}

// Restores the full slot maxima if the session was closed, then starts QoS listening if this
// machine hosts. Each half checks its own flag, so calling it again on an open, listening session
// does nothing. Without a session handle neither flag changes.
void NetworkSessionManagerLive::openXSession() {
  constexpr const char* fn = "NetworkSessionManagerLive::openXSession";
  if (mHandle == NetworkXboxMediator::kNoSession) return;
  if (mbClosed) {
    if (const u32 r = online::sessions().modify(mHandle, mMaxPublic, mMaxPrivate); r != online::kResultSuccess)
      NETLOG(kNetLogNote, "%s: XSessionModify() failed Return=%d\n", fn, s32(r));
    mbClosed = false;
  }
  if (isHost() && !mbListening) {
    // The set-data flag is passed only when there is data to offer.
    const u32 flags = mQosBytes ? online::kQosEnable | online::kQosSetData : online::kQosEnable;
    online::sessions().qosListen(mInfo.mId, mQosData, mQosBytes, flags);
    NETLOG(kNetLogNote, "%s: XNetQosListen() dwFlags=0x%X\n", fn, flags);
    mbListening = true;
  }
}

// Closes the session to joins by shrinking its maxima to the slots now filled: with 8 public slots
// and 3 taken, the platform is told 3, which leaves none open. mMaxPublic and mMaxPrivate keep
// their values, so openXSession can restore them.
void NetworkSessionManagerLive::closeXSession() {
  constexpr const char* fn = "NetworkSessionManagerLive::closeXSession";
  if (mHandle == NetworkXboxMediator::kNoSession) return;
  if (!mbClosed) {
    if (const u32 r = online::sessions().modify(mHandle, mFilledPublic, mFilledPrivate); r != online::kResultSuccess)
      NETLOG(kNetLogNote, "%s: XSessionModify() failed Return=%d\n", fn, s32(r));
    mbClosed = true;
  }
  if (isHost() && mbListening) {
    const u32 flags = mQosBytes ? online::kQosDisable | online::kQosSetData : online::kQosDisable;
    online::sessions().qosListen(mInfo.mId, mQosData, mQosBytes, flags);
    NETLOG(kNetLogNote, "%s: XNetQosListen() dwFlags=0x%X\n", fn, flags);
    mbListening = false;
  }
}

// Brings QoS listening in line with mbClosed. The slot limits are not modified, because the method
// called finds mbClosed already as it wants it. On a machine that is not the host, openXSession
// returns without listening.
void NetworkSessionManagerLive::syncQosListen() {
  if (mbClosed && mbListening) closeXSession();
  if (!mbClosed && !mbListening) openXSession();
}

void NetworkSessionManagerLive::releaseXSession() {
  constexpr const char* fn = "NetworkSessionManagerLive::releaseXSession";
  // The completion is a member of this object and belongs to the session being given up, so a
  // pending migration is cancelled before the handle goes.
  if (mbMigrationPending) {
    if (const u32 r = online::sessions().cancel(&mMigration); r != online::kResultSuccess)
      NETLOG(kNetLogNote, "%s: XCancelOverlapped() failed Return=%d\n", fn, s32(r));
    mbMigrationPending = false;
  }
  if (mbListening) {
    online::sessions().qosListen(mInfo.mId, nullptr, 0, online::kQosRelease);
    NETLOG(kNetLogNote, "%s: XNetQosListen() dwFlags=XNET_QOS_LISTEN_RELEASE\n", fn);
    mbListening = false;
  }
  if (mHandle != NetworkXboxMediator::kNoSession) {
    // Deletion is handed to the library and the handle is forgotten at once, so a second call
    // finds nothing to delete. mInfo stays intact; disconnectAll still needs its id to unregister
    // the key.
    if (sNetworkLibraryXbox* lib = library()) lib->delayedXSessionDelete(mHandle);
    mHandle = NetworkXboxMediator::kNoSession;
    if (NetworkXboxMediator::getCurrentXSession(nullptr))
      NetworkXboxMediator::setCurrentXSession(NetworkXboxMediator::kNoSession);
  }
}

void NetworkSessionManagerLive::disconnectLocal() {
  NetworkSessionMember& m = mMembers[0];
  if (!m.mbActive) return;
  if (NetworkXboxVoice* v = voice(); v && m.mbVoiceRegistered) v->leaveLocalTalker(m.mUserCount, m.mUserIndex);
  // Once the network is lost mbNetworkReady is false and the platform call is skipped, but the
  // slots, the connected count and the record below are still brought up to date.
  if (mbNetworkReady && m.mbJoinedPlatform)
    if (const u32 r = online::sessions().leaveLocal(mHandle, m.mUserCount, m.mUserIndex); r != online::kResultSuccess)
      NETLOG(kNetLogNote, "%s: XSessionLeaveLocal() failed Return=%d\n", "NetworkSessionManagerLive::disconnectLocal",
             s32(r));
  releaseSlots(m.mbPrivate, m.mUserCount);
  syncQosListen();
  if (m.mState >= NetworkSessionMember::kStateConnected && mConnectedCount) --mConnectedCount;
  // Clearing comes last because the steps above read the users, flags and state from this record.
  m.clear();
}

void NetworkSessionManagerLive::disconnectRemote(u8 c, bool announce) {
  // Connection 0 is this machine, which disconnectLocal handles.
  if (c == 0 || c >= kMemberMax) return;
  NetworkSessionMember& m = mMembers[c];
  if (!m.mbActive) return;
  if (announce)
    for (u32 u = 0; u < m.mUserCount; ++u) raise(kEventMemberLeft, m.mMemberIndex[u], 0, 0, nullptr);
  if (NetworkXboxVoice* v = voice(); v && m.mbVoiceRegistered) v->unregisterRemoteTalker(m.mXuid, m.mUserCount);
  if (mbNetworkReady && m.mbJoinedPlatform)
    if (const u32 r = online::sessions().leaveRemote(mHandle, m.mUserCount, m.mXuid); r != online::kResultSuccess)
      NETLOG(kNetLogNote, "%s: XSessionLeaveRemote() failed Return=%d\n", "NetworkSessionManagerLive::disconnectRemote",
             s32(r));
  releaseSlots(m.mbPrivate, m.mUserCount);
  syncQosListen();
  if (mpTransport) mpTransport->close(c);
  if (m.mState >= NetworkSessionMember::kStateConnected && mConnectedCount) --mConnectedCount;
  // Takes the address out of the record, so it has to run before clear().
  if (sNetworkLibraryXbox* lib = library()) lib->releaseInAddr(&m.mInAddr, true);
  m.clear();
}

void NetworkSessionManagerLive::leaveAll() {
  if (mpTransport) mpTransport->leaveAll();
}

void NetworkSessionManagerLive::disconnectAll() {
  // Remote members go first, while the transport and the platform session they are released from
  // still exist. They leave without member-left events.
  for (u8 c = 1; c < kMemberMax; ++c) disconnectRemote(c, false);
  disconnectLocal();
  mConnectedCount = 0;
  sNetworkLibraryXbox* lib = library();
  if (lib) lib->releaseInAddr(&mHostInAddr, false);
  // An existing transport is taken as the sign that a session was begun; without one no key is
  // unregistered.
  const bool hadSession = mpTransport != nullptr;
  releaseXSession();
  mQosBytes = 0;
  if (net::Layer* l = lib ? lib->getLayer() : nullptr; l && hadSession) l->unregisterKey(mInfo.mId);
  if (mpTransport) {
    // The transport goes before mpDatagram is replaced below, because connectMember gave its peers
    // a raw pointer to that socket.
    mpTransport->closeAll();
    delete mpTransport;
    mpTransport = nullptr;
  }
  // The reliable session's datagram socket goes with it.
  mpDatagram = std::make_unique<NetworkMultipleUdpLive>();
  mOwnMember = kNone;
  mHostIndex = mPreviousHost = kNone;
}

// ---- Connection events of the reliable session

void NetworkSessionManagerLive::onConnectionEvent(u32 event, u8 c, u32 code, u32 count, const void* data) {
  constexpr const char* fn = "NetworkSessionManagerLive::onConnectionEvent";
  if (c >= kMemberMax || !mpTransport) return;
  NetworkSessionMember& m = mMembers[c];
  switch (event) {
    case NetworkSessionStable::kEventEstablished: {
      // A repeated established event, or one for a record already dropped, is ignored; otherwise
      // mConnectedCount would count the member twice.
      if (!m.mbActive || m.mState >= NetworkSessionMember::kStateConnected) return;
      m.mState = NetworkSessionMember::kStateConnected;
      ++mConnectedCount;
      // This machine's own connection becomes ready at once, with no establish message, voice
      // registration or joined events.
      if (c == mpTransport->getSelfIndex()) {
        m.mState = NetworkSessionMember::kStateReady;
        return;
      }
      if (isHost()) putSmall(kCmEstablish, c);
      if (NetworkXboxVoice* v = voice()) v->registerRemoteTalker(m.mXuid, m.mUserCount);
      m.mbVoiceRegistered = 1;
      // While this machine's own join request runs, the member stays at connected and is not
      // announced here. Otherwise the owner gets joined, entry and state for each user, in that
      // order, and the member becomes ready.
      if (!joinInProgress()) {
        for (u32 u = 0; u < m.mUserCount; ++u) {
          raise(kEventMemberJoined, m.mMemberIndex[u], 0, 0, nullptr);
          raise(kEventEntry, m.mMemberIndex[u], 0, 1, &m.mbEntry);
          raise(kEventState, m.mMemberIndex[u], 0, 1, &m.mUserState);
        }
        m.mState = NetworkSessionMember::kStateReady;
      }
      // The host introduces the newcomer and the ready members to each other. A count of 2 is the
      // host and its first joiner, with nobody to introduce. When connection 2 follows a ready
      // connection 1, the count is 3: connection 1 is told about 2, then 2 about 1.
      if (isHost() && mConnectedCount > 2) {
        for (u8 k = 1; k < kMemberMax; ++k) {
          if (k == c || mMembers[k].mState != NetworkSessionMember::kStateReady) continue;
          putMemberInfo(k, c);
          putMemberInfo(c, k);
        }
      }
      return;
    }
    case NetworkSessionStable::kEventData: {
      const u8* p = static_cast<const u8*>(data);
      if (!p) return;
      u8 member = getMemberIndexOfConnection(c);
      if (mbMemberIndexInData) {
        // The member named in the data must be one of its connection's.
        if (count == 0 || getConnectionIndexOfMember(p[0]) != c) return;
        member = p[0];
        ++p;
        --count;
      }
      raise(kEventData, member, 0, count, p);
      return;
    }
    case NetworkSessionStable::kEventClosed: {
      // The closing of this machine's own connection means the whole session is lost. The
      // three-word record gives the code and its details when present; otherwise the event's code
      // is used with zeros.
      if (c == mpTransport->getSelfIndex()) {
        const u32* record = static_cast<const u32*>(data);
        setFailure(kEventSessionLost, record ? record[0] : code, record ? record[1] : 0, record ? record[2] : 0);
        return;
      }
      if (!m.mbActive) return;
      // The reliable session has closed the connection already.
      if (joinInProgress() || m.mState < NetworkSessionMember::kStateConnected) {
        NETLOG(kNetLogNote, "%s: connectionIndex=%d, reselectHost=%s\n", fn, c, "false");
        disconnectRemote(c, true);
        return;
      }
      NETLOG(kNetLogNote, "%s: connectionIndex=%d, reselectHost=%s\n", fn, c, "true");
      if (m.mMemberIndex[0] == mPreviousHost) {
        // Whoever becomes host, the lost machine's users are gone; the new
        // host in an online peer session drops them once it has migrated.
        const u8 next = reselectSessionHost(c, true);
        if (next != mOwnMember) disconnectRemote(c, true);
        return;
      }
      disconnectRemote(c, true);
      return;
    }
    case NetworkSessionStable::kEventOwnerControl:
      processCustomMessage(c, static_cast<const u8*>(data), count);
      return;
    case NetworkSessionStable::kEventRaw: {
      const auto* raw = static_cast<const NetworkSessionStable::RawRecord*>(data);
      NetworkXboxMediator* med = mediator();
      NetworkXboxVoice* v = voice();
      if (!raw || !med || !v || !m.mbActive) return;
      // Queue numbers name the sending machine's users; voice is at most
      // kVoiceMax bytes a datagram.
      if (raw->mQueue >= m.mUserCount || raw->mQueue >= NetworkSessionMember::kUserMax || raw->mSize > kVoiceMax)
        return;
      // The queue number selects the speaking user: queue 1 from a machine with two users is its
      // second user, whose id and voice setting apply below.
      const u32 u = raw->mQueue;
      // Voice is dropped when communication is disallowed, the member is not registered with
      // voice, or its voice is switched off; the next check drops users muted for the current
      // user. What remains goes to the voice engine.
      if (med->getCommunications() == NetworkXboxMediator::kDisallowed || !m.mbVoiceRegistered || !m.mbEnableVoice[u])
        return;
      if (med->isMutedRemoteUser(&m.mXuid[u], 1, mCurrentUser)) return;
      v->putVoiceData(m.mXuid[u], raw->mSize, raw->mpData);
      return;
    }
    default: return;
  }
}

// ---- Per-frame checks

void NetworkSessionManagerLive::checkBroadcastVersionStatus() {
  constexpr const char* fn = "NetworkSessionManagerLive::checkBroadcastVersionStatus";
  sNetworkLibraryXbox* lib = library();
  net::Layer* l = lib ? lib->getLayer() : nullptr;
  if (!l) return;
  const u32 status = l->readVersionStatus();
  if (status == 1) NETLOG(kNetLogNote, "%s: XNetGetBroadcastVersionStatus()=XNET_BROADCAST_VERSION_OLDER\n", fn);
  if (status == 2) NETLOG(kNetLogNote, "%s: XNetGetBroadcastVersionStatus()=XNET_BROADCAST_VERSION_NEWER\n", fn);
  // Zero does not overwrite the stored status, so the last older or newer result stays after the
  // layer stops reporting it.
  if (status) mBroadcastStatus = status;
}

// Compares the headset state with the one stored in record 0 and sends only the changes, in one
// message. Plugging in user 0's headset sends users {0} with flags {1}; since the stored flag is
// updated at once, the next call sends nothing.
void NetworkSessionManagerLive::checkVoiceHeadsetStatus() {
  NetworkSessionMember& m = mMembers[0];
  NetworkXboxVoice* v = voice();
  if (!m.mbActive || !v) return;
  u8 users[NetworkSessionMember::kUserMax], flags[NetworkSessionMember::kUserMax];
  u32 n = 0;
  for (u32 u = 0; u < m.mUserCount && u < NetworkSessionMember::kUserMax; ++u) {
    const u8 has = m.mUserIndex[u] == 0 && v->hasHeadset(0);
    if (has == m.mbHasVoice[u]) continue;
    m.mbHasVoice[u] = has;
    NETLOG(kNetLogNote, "%s: UserIndex=%d hasVoice=%s\n", "NetworkSessionManagerLive::checkVoiceHeadsetStatus", s32(u),
           yes(has));
    users[n] = u8(m.mUserIndex[u]);
    flags[n++] = has;
  }
  if (n) putVoiceHeadsetStatus(n, users, flags);
}

void NetworkSessionManagerLive::checkNetworkConnection() {
  NetworkXboxMediator* med = mediator();
  if (!mbNetworkReady || !med) return;
  NetworkXboxMediator::Error e;
  // An established online session outlives the online service (the
  // lobby): its members reach each other over their own links, which keep
  // their own time-outs. Only the link going down or the user signing out
  // ends it; the service is needed to create and join one.
  const bool needService = mSessionType == kTypeOnline && !mbEstablished;
  if (med->checkNetworkConnection(s32(mCurrentUser), needService, &e)) return;
  setFailure(kEventSessionLost, kErrConnection, e.mCode, e.mDetail);
  // Makes the loss a single report, as later calls return at the top. It also stops the disconnect
  // methods from making platform leave calls.
  mbNetworkReady = false;
}
