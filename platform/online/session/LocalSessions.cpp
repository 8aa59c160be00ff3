// The platform session table this machine keeps.
#include "platform/online/session/LocalSessions.h"

#include <algorithm>
#include <cstring>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/net/Net.h"

namespace online {

namespace {
// Ids are eight raw bytes with no alignment promise, so memcpy builds the key instead of a pointer
// cast. Storing and looking up offers must both go through this for the keys to match.
u64 idOf(const u8* sessionId) {
  u64 id = 0;
  std::memcpy(&id, sessionId, 8);
  return id;
}
// Tells whether a joiner still has a user of this machine in the session, and so whether the lobby
// still has to hear a leave for it.
bool hasLocalMember(const LocalSessions::Session& s) {
  for (const LocalSessions::Member& m : s.mMembers)
    if (m.mbLocal) return true;
  return false;
}
}  // namespace

// Dereferences the completion unchecked, so callers rule out null first. The result is in place
// before the pending flag drops.
void LocalSessions::complete(Completion* completion, u32 result) {
  completion->mResult = result;
  completion->mButton = 0;
  completion->mbPending = false;
}

// The pointer stays good while other sessions come and go, since map nodes don't move; only
// removing this session ends it.
LocalSessions::Session* LocalSessions::at(u64 session) {
  auto it = mSessions.find(session);
  return it == mSessions.end() ? nullptr : &it->second;
}

const LocalSessions::Session* LocalSessions::find(u64 session) const {
  auto it = mSessions.find(session);
  return it == mSessions.end() ? nullptr : &it->second;
}

// A disabled offer keeps its data but reads as null here, so the QoS responder refuses probes for
// it until it is enabled again.
const LocalSessions::QosOffer* LocalSessions::qosOffer(const u8* sessionId) const {
  if (!sessionId) return nullptr;
  auto it = mOffers.find(idOf(sessionId));
  return it == mOffers.end() || !it->second.mbEnabled ? nullptr : &it->second;
}

u32 LocalSessions::create(u32 flags, u32 user, u32 maxPublic, u32 maxPrivate, SessionInfo* info,
                          Completion* completion, u64* handle) {
  if (!info || !completion || !handle || user >= kUserMax) return kResultFailure;
  // Each maximum is checked alone first so that their sum can't wrap around and pass.
  if (maxPublic > kSlotMax || maxPrivate > kSlotMax || maxPublic + maxPrivate > kSlotMax) return kResultFailure;
  Session s;
  s.mFlags = flags;
  s.mUser = user;
  s.mMaxPublic = maxPublic;
  s.mMaxPrivate = maxPrivate;
  s.mbHost = flags & 1;
  if (s.mbHost) {
    // Ids of the online service's peer sessions begin 0x80-0x9F, the
    // system-link ones below 0x80.
    net::randomBytes(info->mId, 8);
    // Only the top bits of the first random byte are forced: 0xF7 becomes 0x97 for a peer session
    // and 0x77 for a system-link one.
    info->mId[0] = (flags & 0x10) || (flags & 0x2) ? u8(0x80 | (info->mId[0] & 0x1F)) : u8(info->mId[0] & 0x7F);
    net::randomBytes(info->mKey, 16);
  }
  // Copied after the id and key are drawn, so a host's caller and the table hold the same ones. A
  // joiner's info is taken as it was passed in.
  s.mInfo = *info;
  *handle = ++mNextHandle;
  const Session& made = mSessions.emplace(*handle, std::move(s)).first->second;
  // A hosted online session is made once the lobby published it.
  if (made.mbHost && lobbyFor(made.mInfo.mId))
    publish(made, completion);
  else
    complete(completion, kResultSuccess);
  // Pending is the answer on both paths, even when the completion has already been written.
  return kResultPending;
}

u32 LocalSessions::remove(u64 session) {
  auto it = mSessions.find(session);
  if (it == mSessions.end()) return kResultFailure;
  // The lobby is told and the offer dropped while the entry still exists, because both need the id
  // stored in it. A host deletes the row; a joiner leaves it only if local users remain, as
  // leaveLocal has already left for the last one.
  if (lobby::Client* client = lobbyFor(it->second.mInfo.mId)) {
    if (it->second.mbHost) client->remove(it->second.mInfo.mId);
    else if (hasLocalMember(it->second)) client->leave(it->second.mInfo.mId);
  }
  mOffers.erase(idOf(it->second.mInfo.mId));
  mSessions.erase(it);
  return kResultSuccess;
}

// Users join whole or not at all: a user already in the session, or more
// users than the slots of their kind (kResultSessionFull) leave the table as
// it was.
u32 LocalSessions::join(Session& s, u32 count, const u64* ids, bool local, const u32* privateSlots) {
  if (count == 0 || !ids) return kResultFailure;
  // Counts start from the members present and then add the newcomers, so the limit check sees the
  // final occupancy.
  u32 publicUsed = 0, privateUsed = 0;
  for (const Member& m : s.mMembers) (m.mbPrivate ? privateUsed : publicUsed) += 1;
  for (u32 i = 0; i < count; ++i) {
    const bool priv = privateSlots && privateSlots[i];
    (priv ? privateUsed : publicUsed) += 1;
    // Ids are compared within their own kind only: local user 0 and a remote user with id 0 are
    // different members.
    for (const Member& m : s.mMembers)
      if (m.mbLocal == local && m.mId == ids[i]) return kResultFailure;
    for (u32 k = 0; k < i; ++k)
      if (ids[k] == ids[i]) return kResultFailure;
  }
  // With 4 public slots and 3 taken, two more public users give 5 and neither is added. Members
  // are appended only below this point, which keeps the join all or nothing.
  if (publicUsed > s.mMaxPublic || privateUsed > s.mMaxPrivate) return kResultSessionFull;
  for (u32 i = 0; i < count; ++i) s.mMembers.push_back({ids[i], local, privateSlots && privateSlots[i] != 0});
  return kResultSuccess;
}

u32 LocalSessions::joinLocal(u64 session, u32 count, const u32* users, const u32* privateSlots) {
  Session* s = at(session);
  // The count limit also protects the fixed ids array below.
  if (!s || !users || count > kUserMax) return kResultFailure;
  u64 ids[kUserMax];
  for (u32 i = 0; i < count; ++i) {
    if (users[i] >= kUserMax) return kResultFailure;
    ids[i] = users[i];
  }
  const u32 r = join(*s, count, ids, true, privateSlots);
  // The host's users fill its row as published again (the lobby takes a
  // host's filled slots from its publish); a joiner's take their slots
  // there with a join.
  if (lobbyFor(s->mInfo.mId) && r == kResultSuccess && s->mbHost) publish(*s, nullptr);
  // The lobby takes counts, not users: three users with private flags {0, 1, 0} join as 2 public
  // and 1 private. A null flag array makes them all public.
  if (lobby::Client* client = lobbyFor(s->mInfo.mId); client && r == kResultSuccess && !s->mbHost) {
    u32 privateUsers = 0;
    for (u32 i = 0; i < count; ++i) privateUsers += privateSlots && privateSlots[i] ? 1 : 0;
    client->join(s->mInfo.mId, count - privateUsers, privateUsers);
  }
  return r;
}

u32 LocalSessions::joinRemote(u64 session, u32 count, const u64* xuids, const u32* privateSlots) {
  Session* s = at(session);
  if (!s || count > kSlotMax) return kResultFailure;
  return join(*s, count, xuids, false, privateSlots);
}

u32 LocalSessions::leaveRemote(u64 session, u32 count, const u64* xuids) {
  Session* s = at(session);
  if (!s || !xuids) return kResultFailure;
  // Ids that aren't in the session are skipped, and the call still succeeds.
  for (u32 i = 0; i < count; ++i)
    std::erase_if(s->mMembers, [&](const Member& m) { return !m.mbLocal && m.mId == xuids[i]; });
  return kResultSuccess;
}

u32 LocalSessions::leaveLocal(u64 session, u32 count, const u32* users) {
  Session* s = at(session);
  if (!s || !users) return kResultFailure;
  for (u32 i = 0; i < count; ++i)
    std::erase_if(s->mMembers, [&](const Member& m) { return m.mbLocal && m.mId == users[i]; });
  // A joiner's lobby place is given up only when its last local user is gone. A host's row stays
  // until the session is removed.
  if (lobby::Client* client = lobbyFor(s->mInfo.mId); client && !s->mbHost && !hasLocalMember(*s))
    client->leave(s->mInfo.mId);
  return kResultSuccess;
}

u32 LocalSessions::modify(u64 session, u32 maxPublic, u32 maxPrivate) {
  Session* s = at(session);
  if (!s || maxPublic + maxPrivate > kSlotMax) return kResultFailure;
  // Members already in are not evicted. If a maximum drops below its use, later joins of either
  // kind answer kResultSessionFull until enough users leave.
  s->mMaxPublic = maxPublic;
  s->mMaxPrivate = maxPrivate;
  if (lobby::Client* client = lobbyFor(s->mInfo.mId); client && s->mbHost) client->modify(s->mInfo.mId, maxPublic, maxPrivate);
  return kResultSuccess;
}

u32 LocalSessions::migrateHost(u64 session, u32 user, SessionInfo* info, Completion* completion) {
  Session* s = at(session);
  if (!s || !info || !completion || user >= kUserMax) return kResultFailure;
  // This machine hosts from now on; the session keeps its id and key, and
  // its host address becomes the one the caller wrote.
  std::memcpy(s->mInfo.mHostAddress, info->mHostAddress, sizeof info->mHostAddress);
  s->mbHost = true;
  s->mUser = user;
  *info = s->mInfo;
  if (lobby::Client* client = lobbyFor(s->mInfo.mId)) {
    // Packed by hand as id at 0, host address at 8 and key at 44, ending at byte 60.
    u8 packed[lobby::kSessionInfoBytes];
    std::memcpy(packed, s->mInfo.mId, 8);
    std::memcpy(packed + 8, s->mInfo.mHostAddress, 36);
    std::memcpy(packed + 44, s->mInfo.mKey, 16);
    client->migrate(packed);
  }
  complete(completion, kResultSuccess);
  return kResultPending;
}

u32 LocalSessions::start(u64 session, Completion* completion) {
  Session* s = at(session);
  if (!s || !completion) return kResultFailure;
  const bool was = s->mbStarted;
  s->mbStarted = true;
  // Starting a session twice is reported through the completion; the return value is pending
  // either way.
  complete(completion, was ? kResultFailure : kResultSuccess);
  return kResultPending;
}

u32 LocalSessions::end(u64 session, Completion* completion) {
  Session* s = at(session);
  if (!s || !completion) return kResultFailure;
  const bool was = s->mbStarted;
  s->mbStarted = false;
  // Registrants belong to one started period, so the next one begins with no nonces.
  s->mArbitration.clear();
  complete(completion, was ? kResultSuccess : kResultFailure);
  return kResultPending;
}

// The answer is {u32 count, count x u64 user id}: the users registered for
// the nonce, this machine's and the remote ones.
u32 LocalSessions::arbitrationRegister(u64 session, u64 nonce, u32* bytes, void* buffer) {
  Session* s = at(session);
  if (!s || !bytes) return kResultFailure;
  // Three members need 4 + 24 = 28 bytes.
  const u32 need = 4 + 8 * u32(s->mMembers.size());
  // A null or short buffer is a size query: the needed size is written back and nothing is
  // registered.
  if (!buffer || *bytes < need) {
    *bytes = need;
    return kResultInsufficientBuffer;
  }
  std::vector<u64>& registrants = s->mArbitration[nonce];
  // Registering a nonce again replaces its list with the current members instead of adding to it.
  registrants.clear();
  for (const Member& m : s->mMembers) registrants.push_back(m.mId);
  u8* out = static_cast<u8*>(buffer);
  const u32 n = u32(registrants.size());
  std::memcpy(out, &n, 4);
  // The ids begin at offset 4, which needn't be aligned for u64, hence the byte copy.
  if (n) std::memcpy(out + 4, registrants.data(), 8 * n);
  *bytes = need;
  return kResultSuccess;
}

u32 LocalSessions::qosListen(const u8* sessionId, const u8* data, u32 bytes, u32 flags) {
  if (!sessionId) return kResultFailure;
  const u64 id = idOf(sessionId);
  // Release wins over every other flag, and releasing an id without an offer succeeds too.
  if (flags & kQosRelease) {
    mOffers.erase(id);
    return kResultSuccess;
  }
  // Checked before the entry is made, so refused data leaves the offers untouched. The size limit
  // is also what the responder's answer buffer is sized for.
  if ((flags & kQosSetData) && (bytes > kQosDataMax || (bytes && !data))) return kResultFailure;
  // The first call for an id creates its offer disabled, so data can be set before listening
  // starts. If enable and disable come together, disable wins by being applied last.
  QosOffer& o = mOffers[id];
  if (flags & kQosSetData) o.mData.assign(data, data + bytes);
  if (flags & kQosEnable) o.mbEnabled = true;
  if (flags & kQosDisable) o.mbEnabled = false;
  return kResultSuccess;
}

u32 LocalSessions::cancel(Completion* completion) {
  if (!completion) return kResultFailure;
  // A cancelled create keeps its place: the lobby's answer to it is still due.
  std::replace(mPublishing.begin(), mPublishing.end(), completion, static_cast<Completion*>(nullptr));
  // Forgetting the pointer keeps a later search answer from being written to a completion its
  // caller may have reused.
  if (mpSearching == completion) mpSearching = nullptr;
  // Only the pending flag changes; the result field keeps whatever it held.
  completion->mbPending = false;
  return kResultSuccess;
}

}  // namespace online
