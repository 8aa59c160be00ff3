// The custom messages between the members of a running session, carried as
// control units of the reliable session: their senders and the handler that
// reads each whole (a message whose fields do not all fit or do not end at
// its size is dropped) and believes host-only kinds only from the host's
// connection.
#include <cstring>

#include "network/session/NetworkCursor.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkSessionStable.h"

namespace {
bool zeroId(const u8* a) {
  static const u8 zero[8] = {};
  return std::memcmp(a, zero, 8) == 0;
}
// Kinds only the host sends.
bool hostOnly(u8 kind) {
  using M = NetworkSessionManagerLive;
  // A kind missing from this list is accepted from any member's connection, so a new host-only
  // kind must be added here. kCmMigrateHost is left out because it comes from the member about to
  // become host; its case makes a check of its own.
  switch (kind) {
    case M::kCmMatchSession:
    case M::kCmArbitrateNonce:
    case M::kCmOpenSession:
    case M::kCmCloseSession:
    case M::kCmKickMember:
    case M::kCmTerminateSession:
    case M::kCmMemberInfo:
    case M::kCmEstablish:
    case M::kCmRemoveMember: return true;
    default: return false;
  }
}
}  // namespace

// ---- Senders

void NetworkSessionManagerLive::putMatchList(u8 kind, u32 count, const u8* members) {
  // Layout: kind, sender, count, then one byte per member, which handleMatchList() reads back.
  // Four members make 7 bytes. The count is cut before it is narrowed to a byte, so byte and list
  // agree.
  u8 b[3 + kMatchMax];
  if (count > kMatchMax) count = kMatchMax;
  b[0] = kind, b[1] = mOwnMember, b[2] = u8(count);
  if (count) std::memcpy(b + 3, members, count);
  NETLOG(kNetLogInfo, kind == kCmMatchSession ? " -> CM[o]: MatchSession (%d)\n" : " -> CM[o]: TerminateSession (%d)\n",
         s32(3 + count));
  putCustom(NetworkSessionStable::kAllButSelf, b, 3 + count);
}

void NetworkSessionManagerLive::putCustomMessageMatchSession(u32 count, const u8* members) {
  putMatchList(kCmMatchSession, count, members);
}

void NetworkSessionManagerLive::putCustomMessageTerminateSession(u32 count, const u8* members) {
  putMatchList(kCmTerminateSession, count, members);
}

void NetworkSessionManagerLive::putCustomMessageEntrySession(u8 entry) {
  // Any value but 1 goes out as 0, matching the receiver's test for 1.
  const u8 b[3] = {kCmEntrySession, mOwnMember, u8(entry == 1)};
  NETLOG(kNetLogInfo, " -> CM[o]: EntrySession (%d)\n", 3);
  putCustom(NetworkSessionStable::kAllButSelf, b, 3);
}

void NetworkSessionManagerLive::putCustomMessageNotifyState(u32 state) {
  u8 b[6];
  NetworkByteQueue q(b, sizeof b);
  const u8 head[2] = {kCmNotifyState, mOwnMember};
  q.write(head, 2);
  q.writeU32(state);
  NETLOG(kNetLogInfo, " -> CM[o]: NotifyState (%d)\n", 6);
  putCustom(NetworkSessionStable::kAllButSelf, b, 6);
}

void NetworkSessionManagerLive::putCustomMessageArbitrateNonce(u64 nonce) {
  u8 b[10];
  NetworkByteQueue q(b, sizeof b);
  const u8 head[2] = {kCmArbitrateNonce, mOwnMember};
  q.write(head, 2);
  // High word first, the order in which the receiver's u64v() puts the halves together.
  q.writeU32(u32(nonce >> 32));
  q.writeU32(u32(nonce));
  // One answer is expected per connected member besides this one: 4 connected give 3. The test
  // keeps a count of 0 from wrapping round. It is set before the message goes out, so it is in
  // place before any answer.
  mArbitrationExpected = mConnectedCount ? mConnectedCount - 1 : 0;
  NETLOG(kNetLogInfo, " -> CM[o]: ArbitrateNonce (%d)\n", 10);
  putCustom(NetworkSessionStable::kAllButSelf, b, 10);
}

// Sent to everybody, but only the member named in the third byte acts on it. The four zero bytes
// are the detail that ends up in that member's error record.
void NetworkSessionManagerLive::putCustomMessageKickMember(u8 member) {
  u8 b[7];
  NetworkByteQueue q(b, sizeof b);
  const u8 head[3] = {kCmKickMember, mOwnMember, member};
  q.write(head, 3);
  q.writeU32(0);
  NETLOG(kNetLogInfo, " -> CM[o]: KickMember (%d)\n", 7);
  putCustom(NetworkSessionStable::kAllButSelf, b, 7);
}

void NetworkSessionManagerLive::putCustomMessageSessionChat(u8 target, u32 tag, const char* text, u32 length) {
  if (!text) length = 0;
  if (length > kChatMax) length = kChatMax;
  u8 b[2 + 4 + 4 + 2 + kChatMax];
  NetworkByteQueue q(b, sizeof b);
  const u8 head[2] = {kCmSessionChat, mOwnMember};
  q.write(head, 2);
  q.writeU32(tag);
  // The length travels twice, here and as the block's own 16-bit count, and the receiver drops the
  // message unless both match the bytes left. A text of 5 makes 2 + 4 + 4 + 2 + 5 = 17 bytes.
  q.writeU32(length);
  q.writeBlock(text, u16(length));
  NETLOG(kNetLogInfo, target == NetworkSessionStable::kAllButSelf ? " -> CM[o]: SessionChat (%d)\n"
                                                                  : " -> CM[c]: SessionChat (%d)\n",
         s32(q.getCount()));
  putCustom(target, b, q.getCount());
}

// ---- The match list

s32 NetworkSessionManagerLive::checkMatchList() {
  // Compares the entered connections with the match list. Answers 1 when this machine is on it, 0
  // when it is missing from an unranked match, and -1 when it is missing from a ranked one and the
  // session has been left. Others missing do not change the answer.
  constexpr const char* fn = "NetworkSessionManagerLive::checkMatchList";
  NetworkXboxMediator* med = mediator();
  const bool ranked = med && med->getRanked();
  s32 answer = 1;
  for (u32 c = 0; c < kMemberMax; ++c) {
    NetworkSessionMember& m = mMembers[c];
    if (!m.mbActive || !m.mbEntry || m.mUserCount == 0 || m.mUserCount > NetworkSessionMember::kUserMax) continue;
    // A connection is judged by the last of its users. The count check above keeps this index
    // inside the array.
    const u8 last = m.mMemberIndex[m.mUserCount - 1];
    bool found = false;
    for (u32 i = 0; i < mMatchCount; ++i) found = found || mMatchList[i] == last;
    if (found) continue;
    if (c != 0) {
      NETLOG(kNetLogNote, "%s: Not appear Member %d on MatchList\n", fn, m.mMemberIndex[0]);
      // In a ranked match a member not on the list is also taken out of the platform session. The
      // flag falls even when that call fails, so it is not tried again.
      if (ranked && m.mbJoinedPlatform) {
        const u32 r = online::sessions().leaveRemote(mHandle, m.mUserCount, m.mXuid);
        if (r != 0) NETLOG(kNetLogNote, "%s: XSessionLeaveRemote() failed Return=%d\n", fn, s32(r));
        m.mbJoinedPlatform = 0;
      }
      continue;
    }
    NETLOG(kNetLogNote, "%s: Not appear myself on MatchList\n", fn);
    // Connection 0 is this machine's own and comes first in the walk. Unranked, the walk goes on
    // to the others; ranked, it stops here before any of them is looked at.
    answer = 0;
    if (ranked) {
      if (mpTransport) mpTransport->leaveAll();
      const u32 record[3] = {kErrPlatform, 38, 0};
      raise(kEventSessionFailed, 0, kErrPlatform, 1, record);
      return -1;
    }
  }
  return answer;
}

// Serves both list kinds. The stored list is replaced only by a message that was read whole, and
// the event follows only if checkMatchList() answers 1.
void NetworkSessionManagerLive::handleMatchList(u8 c, NetworkCursor& q, bool terminate) {
  u8 n = 0, list[kMatchMax] = {};
  q.u8v(&n);
  // An impossible count spoils the cursor for good, so done() refuses the message; n becomes 0 so
  // that nothing is copied into the list.
  if (n > kMatchMax) q.fail(), n = 0;
  q.bytes(list, n);
  if (!q.done()) return;
  mMatchCount = n;
  std::memcpy(mMatchList, list, sizeof list);
  if (!mpTransport || checkMatchList() != 1) return;
  // Set ahead of the event, so a callback already sees the new state.
  mpTransport->setOwnerFlagA(terminate ? 0 : 1);
  raise(terminate ? kEventTerminated : kEventMatchList, mMembers[c].mMemberIndex[0], 0, mMatchCount, mMatchList);
}

// The member a host reselection picks now: the smallest first member index
// of the records that are not the host's.
u8 NetworkSessionManagerLive::expectedNewHost() const {
  // The host is skipped as a connection, so all users on its machine are passed over. With the
  // host on one connection and first indices 3 and 2 on two others, the answer is 2; with no other
  // connection it is kNone.
  const u8 host = getConnectionIndexOfMember(mHostIndex);
  u8 next = kNone;
  for (u32 c = 0; c < kMemberMax; ++c) {
    const NetworkSessionMember& m = mMembers[c];
    if (c == host || !m.mbActive || m.mUserCount == 0) continue;
    if (m.mMemberIndex[0] < next) next = m.mMemberIndex[0];
  }
  return next;
}

// ---- Receive

void NetworkSessionManagerLive::processCustomMessage(u8 c, const u8* data, u32 size) {
  constexpr const char* fn = "NetworkSessionManagerLive::processCustomMessage";
  // Two bytes are the least a message has, kind and sender; the check also keeps size - 2 below
  // from wrapping.
  if (!data || size < 2 || c >= kMemberMax) return;
  const u8 kind = data[0], sender = data[1];
  // The sender is the connection the message came on: a sender byte naming a
  // member of another connection is not believed.
  if (getConnectionIndexOfMember(sender) != c) {
    NETLOG(kNetLogWarning, "%s: CM%d from connection %d names member %d of another\n", fn, kind, c, sender);
    return;
  }
  // With no host known, host-only kinds are refused from everyone.
  if (hostOnly(kind) && (mHostIndex == kNone || getConnectionIndexOfMember(mHostIndex) != c)) {
    NETLOG(kNetLogWarning, "%s: CM%d from connection %d, not the host's\n", fn, kind, c);
    return;
  }
  // A failed read makes all later ones fail, so each case can read its fields in a row and test
  // done() once, before it changes any state.
  NetworkCursor q(data + 2, size - 2);
  NetworkSessionMember& from = mMembers[c];
  // A count out of range is taken as 0, so the loops over users never leave the member's arrays.
  const u32 users = from.mUserCount <= NetworkSessionMember::kUserMax ? from.mUserCount : 0;
  auto dropped = [&] {
    NETLOG(kNetLogWarning, "%s: CM%d of %d bytes malformed, dropped\n", fn, kind, s32(size));
  };
  switch (kind) {
    case kCmMatchSession:
    case kCmTerminateSession: handleMatchList(c, q, kind == kCmTerminateSession); return;
    case kCmNotifyState: {
      u32 state = 0;
      q.u32v(&state);
      if (!q.done()) return dropped();
      from.mUserState = state;
      // The state is kept per connection but reported per user: two users on one machine raise two
      // events.
      for (u32 u = 0; u < users; ++u) raise(kEventState, from.mMemberIndex[u], 0, 1, &from.mUserState);
      return;
    }
    case kCmArbitrateNonce: {
      u64 nonce = 0;
      q.u64v(&nonce);
      if (!q.done()) return dropped();
      if (!mpTransport) return;
      if (mpTransport->getOwnerFlagB()) {
        NETLOG(kNetLogWarning, "%s: Session is already started\n", fn);
        return;
      }
      NetworkXboxMediator* med = mediator();
      // A result of 0 means registered, and only then is the host answered, on the connection the
      // nonce came by. On any other result this machine leaves the session and reports the failure
      // instead of leaving the host to count it.
      if (med && med->registerForArbitration(nonce) == 0) {
        putSmall(kCmArbitrateResult, c);
        return;
      }
      mpTransport->leaveAll();
      NETLOG(kNetLogNote, "%s: Arbitration failed\n", fn);
      const u32 record[3] = {kErrPlatform, 38, 0};
      raise(kEventSessionFailed, 0, kErrPlatform, 1, record);
      return;
    }
    case kCmArbitrateResult:
      if (!q.done()) return dropped();
      from.mbArbitrated = 1;
      return;
    case kCmOpenSession:
    case kCmCloseSession:
    case kCmEstablish:
    case kCmReselectHost:
      // These kinds have no fields, so a message longer than its two leading bytes is dropped.
      if (!q.done()) return dropped();
      if (kind == kCmOpenSession) openXSession();
      if (kind == kCmCloseSession) closeXSession();
      if (kind == kCmEstablish) mbEstablished = true;
      if (kind == kCmReselectHost) reselectSessionHost(c, false);
      return;
    case kCmKickMember: {
      u8 member = 0;
      u32 detail = 0;
      q.u8v(&member), q.u32v(&detail);
      if (!q.done()) return dropped();
      // The kick reaches every member, and all but the one named stop here.
      if (!mpTransport || member != mOwnMember) return;
      mpTransport->leaveAll();
      const u32 record[3] = {kErrKicked, 0, detail};
      raise(kEventSessionFailed, 0, kErrKicked, 1, record);
      return;
    }
    case kCmEntrySession: {
      u8 entry = 0;
      q.u8v(&entry);
      if (!q.done()) return dropped();
      from.mbEntry = entry == 1;
      for (u32 u = 0; u < users; ++u) raise(kEventEntry, from.mMemberIndex[u], 0, 1, &from.mbEntry);
      return;
    }
    case kCmVoiceHeadsetStatus: {
      u8 n = 0, pairs[2 * NetworkSessionMember::kUserMax] = {};
      q.u8v(&n);
      // One to kUserMax pairs of user index and headset state. Two users make 2 + 1 + 4 = 7 bytes.
      if (n < 1 || n > NetworkSessionMember::kUserMax) q.fail(), n = 0;
      q.bytes(pairs, 2u * n);
      if (!q.done()) return dropped();
      // Pairs are matched by user index, not by position; a pair naming no user of this connection
      // changes nothing.
      for (u32 i = 0; i < n; ++i)
        for (u32 u = 0; u < users; ++u)
          if (from.mUserIndex[u] == pairs[2 * i]) from.mbHasVoice[u] = pairs[2 * i + 1];
      return;
    }
    case kCmMigrateHost: {
      u8 raw[60] = {};
      u32 got = 0;
      q.block(raw, sizeof raw, &got);
      // block() also accepts fewer bytes than the capacity, so the length is tested as well: a
      // short field would leave part of the session info zero.
      if (!q.done() || got != sizeof raw) return dropped();
      if (!mpTransport) return;
      online::SessionInfo info;
      // The 60 bytes are the id at 0, the host address at 8 and the key at 44: 8 + 36 + 16.
      std::memcpy(info.mId, raw, 8);
      std::memcpy(info.mHostAddress, raw + 8, 36);
      std::memcpy(info.mKey, raw + 44, 16);
      // Only the member every machine's reselection picks takes the role.
      if (sender != expectedNewHost()) {
        NETLOG(kNetLogWarning, "%s: MigrateHost from member %d, not the one chosen\n", fn, sender);
        return;
      }
      // A host that is itself quitting only records its successor; it starts no platform migration
      // for a session it is leaving.
      if (mpRequests[kReqQuit] && isHost()) {
        mHostIndex = mPreviousHost = sender;
        mpTransport->setHostIndex(c);
        return;
      }
      // No platform call is made when the session is not an online peer one, when no id came, or
      // when the id is the one already held; the role simply changes hands.
      if (!isOnlinePeerSession() || zeroId(info.mId) || std::memcmp(info.mId, mInfo.mId, 8) == 0) {
        migrateHost(info, sender);
        return;
      }
      // mNewInfo and mMigration are in use by the running call and cannot be reused, so a second
      // migration ends the session here.
      if (mbMigrationPending) {
        mpTransport->leaveAll();
        const u32 record[3] = {kErrPlatform, 15, 0};
        raise(kEventSessionFailed, 0, kErrPlatform, 1, record);
        return;
      }
      // The call finishes later and works on these two, so they are members rather than locals,
      // and both are renewed before it starts.
      mNewInfo = info;
      mPreviousHost = sender;
      mMigration = online::Completion();
      const u32 r = online::sessions().migrateHost(mHandle, 254, &mNewInfo, &mMigration);
      // Only a pending answer is a start. Anything else ends the session, with the answer as the
      // record's detail.
      if (r == online::kResultPending) {
        mbMigrationPending = true;
        mDropAfterMigration = kNone;
        return;
      }
      NETLOG(kNetLogInfo, "%s: XSessionMigrateHost(1) failed Return=%d\n", fn, s32(r));
      mpTransport->leaveAll();
      const u32 record[3] = {kErrPlatform, 15, r};
      raise(kEventSessionFailed, 0, kErrPlatform, 1, record);
      return;
    }
    case kCmMemberInfo: {
      Joiner j;
      u8 head[2] = {};
      q.bytes(head, 2);
      j.mUserCount = head[0];
      j.mbEntry = head[1];
      q.u32v(&j.mUserState);
      // Failing the cursor does not stop the loop below, so the loop has its own bound at
      // kUserMax.
      if (j.mUserCount == 0 || j.mUserCount > NetworkSessionMember::kUserMax) q.fail();
      for (u32 u = 0; u < j.mUserCount && u < NetworkSessionMember::kUserMax; ++u) {
        u8 f[4] = {};
        q.bytes(f, 4);
        j.mMemberIndex[u] = f[0], j.mUserIndex[u] = f[1], j.mbPrivate[u] = f[2], j.mbHasVoice[u] = f[3];
        // The name is counted, so a user takes 4 + 2 + name + 16 bytes. One user with a 16-byte
        // name makes 2 + 6 + 38 + 10 + 38 = 94 bytes in all. The next line then ends the name,
        // keeping 15 characters.
        q.block(j.mName[u], 16);
        j.mName[u][15] = 0;
        q.u64v(&j.mXuid[u]), q.u64v(&j.mOfflineXuid[u]);
      }
      q.fixedBlock(j.mKeyId, 8), q.fixedBlock(j.mAddress.mBytes, 36);
      if (!q.done()) return dropped();
      u32 inAddr = NetworkSessionMember::kNoAddress;
      u8 connection = kNone;
      ErrorRecord e;
      // The address is released only when connecting failed; after a success the connection goes
      // on using it.
      if (connectMember(j, &inAddr, &connection, &e) != 0)
        if (sNetworkLibraryXbox* lib = library()) lib->releaseInAddr(&inAddr, false);
      return;
    }
    case kCmSessionChat: {
      u32 tag = 0, length = 0;
      u16 bytes = 0;
      q.u32v(&tag), q.u32v(&length), q.u16v(&bytes);
      // The text is kept at its first 512 bytes; the rest is read past.
      const u8* text = data + 2 + 10;
      // For a text of 5 in 17 bytes, rest, count and length are all 5. This also bounds the loop
      // below, which reads from data directly and not through the cursor.
      if (q.rest() != bytes || bytes != length) return dropped();
      NetworkXboxMediator* med = mediator();
      if (med && med->getCommunications() == NetworkXboxMediator::kDisallowed) return;
      ChatRecord r;
      r.mXuid = from.mXuid[0];
      std::memcpy(r.mName, from.mName[0], 15);
      r.mTag = tag;
      // Control characters go, so a text cannot move a cursor or end a line.
      for (u32 i = 0; i < bytes && r.mLength < kChatMax; ++i)
        if (text[i] >= 0x20 && text[i] != 0x7F) r.mText[r.mLength++] = char(text[i]);
      // Raised once, under the connection's first user, however many users play there.
      raise(kEventChat, from.mMemberIndex[0], 0, 1, &r);
      return;
    }
    case kCmRemoveMember: {
      u8 n = 0, list[NetworkSessionMember::kUserMax] = {};
      q.u8v(&n);
      if (n < 1 || n > NetworkSessionMember::kUserMax) q.fail(), n = 0;
      q.bytes(list, n);
      if (!q.done()) return dropped();
      // The message counts only while a join is in progress; at other times it is ignored even
      // when well formed.
      if (!joinInProgress()) return;
      // The first index is enough to find the connection, which is dropped with all its users.
      // Connection 0 is this machine and is never dropped here.
      const u8 target = getConnectionIndexOfMember(list[0]);
      if (target != kNone && target != 0) disconnectRemote(target, false);
      return;
    }
    // An unknown kind is logged and otherwise ignored, so it does not disturb the session.
    default: NETLOG(kNetLogNote, "%s: Unknown CM%d received\n", fn, kind); return;
  }
}
