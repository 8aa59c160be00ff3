// The platform session table's online sessions through the local lobby:
// publishing, the row following the session, and the search.
#include <cstring>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/session/LocalSessions.h"

namespace online {

namespace {

bool isOnlineId(const u8* sessionId) { return sessionId[0] >= 0x80 && sessionId[0] <= 0x9F; }

void packInfo(const SessionInfo& info, u8 out[lobby::kSessionInfoBytes]) {
  std::memcpy(out, info.mId, 8);
  std::memcpy(out + 8, info.mHostAddress, 36);
  std::memcpy(out + 44, info.mKey, 16);
}

void put32(u8* p, u32 v) {
  for (u32 i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}
void put64(u8* p, u64 v) {
  for (u32 i = 0; i < 8; ++i) p[i] = u8(v >> (8 * i));
}

// A lobby property value (big-endian numbers, strings NUL-ended) read as
// the id's type says; false for a type or length the results do not carry.
bool numberOf(const lobby::Property& p, u32 bytes, u64* value) {
  if (p.mValue.size() != bytes) return false;
  u64 v = 0;
  for (u8 b : p.mValue) v = v << 8 | b;
  *value = v;
  return true;
}

// The game's mapped property ids, slots 0-7, and the slot of each bit of a
// procedure's mask.
constexpr u32 kMappedIds[8] = {0x10000007u, 0x10000006u, 0x10000005u, 0x10000008u,
                               0x10000010u, 0x10000009u, 0x1000000Eu, 0x1000000Fu};
constexpr u32 kMaskSlots[5] = {2, 1, 3, 5, 4};

}  // namespace

lobby::Client* LocalSessions::lobbyFor(const u8* sessionId) const {
  return mpLobby && isOnlineId(sessionId) ? mpLobby->getLobbyClient() : nullptr;
}

void LocalSessions::publish(const Session& s, Completion* completion) {
  lobby::Client* client = lobbyFor(s.mInfo.mId);
  lobby::SessionRow row;
  packInfo(s.mInfo, row.mInfo);
  row.mFlags = s.mFlags;
  row.mMaxPublic = s.mMaxPublic;
  row.mMaxPrivate = s.mMaxPrivate;
  for (const Member& m : s.mMembers) (m.mbPrivate ? row.mFilledPrivate : row.mFilledPublic) += 1;
  mpLobby->describeSession(&row);
  // The first publish since the lobby came back (before the pump saw it)
  // has the other hosted sessions published again first.
  if (!mbLobbySeen) republishHosted(&s);
  if (!client->publish(row)) {
    if (completion) complete(completion, kResultFailure);
    return;
  }
  // Every publish is answered in turn: one nothing waits for holds its
  // place, so a later create takes its own answer.
  if (completion) completion->mbPending = true;
  mPublishing.push_back(completion);
}

void LocalSessions::republishHosted(const Session* except) {
  mbLobbySeen = true;
  for (const auto& [handle, s] : mSessions)
    if (&s != except && s.mbHost && lobbyFor(s.mInfo.mId)) publish(s, nullptr);
}

void LocalSessions::completePublish(u32 result) {
  if (Completion* c = mPublishing.front()) complete(c, result);
  mPublishing.erase(mPublishing.begin());
}

void LocalSessions::pumpLobby() {
  lobby::Client* client = mpLobby ? mpLobby->getLobbyClient() : nullptr;
  if (!client) {
    // The channel went: what waited for it fails.
    while (!mPublishing.empty()) completePublish(kResultFailure);
    if (mpSearching) complete(mpSearching, kResultFailure), mpSearching = nullptr;
    mbLobbySeen = false;
    return;
  }
  // A lobby signed in again (after an outage, or a lobby started anew) knows
  // none of this machine's sessions: the hosted online ones are published
  // again, so they are listed again.
  if (!mbLobbySeen) republishHosted(nullptr);
  for (u8 result : client->mPublishResults) {
    if (mPublishing.empty()) break;
    completePublish(result == lobby::kOk ? kResultSuccess : kResultFailure);
  }
  client->mPublishResults.clear();
  // Row updates and refusals are the lobby's word on requests nothing waits
  // for; a refused publish or search is its answer.
  for (const auto& refusal : client->mRefusals) {
    if (refusal.first == lobby::kPublish && !mPublishing.empty()) completePublish(kResultFailure);
    if (refusal.first == lobby::kSearch && mpSearching) complete(mpSearching, kResultFailure), mpSearching = nullptr;
  }
  client->mRefusals.clear();
  client->mUpdates.clear();
  if (mpSearching && !client->mSearches.empty()) {
    const bool fits = writeSearchResults(client->mSearches.front(), mSearchMax, mpSearchOut, mSearchBytes);
    complete(mpSearching, fits ? kResultSuccess : kResultFailure);
    mpSearching = nullptr;
  }
  client->mSearches.clear();
}

u32 LocalSessions::showInviteDialog(u32 user, u64 session) {
  const Session* s = find(session);
  lobby::Client* client = s ? lobbyFor(s->mInfo.mId) : nullptr;
  if (!client || user >= kUserMax) return kResultFailure;
  u8 info[lobby::kSessionInfoBytes];
  packInfo(s->mInfo, info);
  mInvitedUsers.clear();
  for (u64 id : mpLobby->getFriends())
    if (client->invite(id, info)) mInvitedUsers.push_back(id);
  return mInvitedUsers.empty() ? kResultFailure : kResultSuccess;
}

u32 LocalSessions::getInvitedUsers(u64* out, u32 max) const {
  u32 n = 0;
  for (; n < max && n < mInvitedUsers.size(); ++n) out[n] = mInvitedUsers[n];
  return n;
}

std::vector<u32> LocalSessions::procedureProperties(u32 procedure) {
  if (procedure == 0 || procedure > 32) return {};
  std::vector<u32> ids{kMappedIds[0]};
  const u32 mask = procedure - 1;
  for (u32 bit = 0; bit < 5; ++bit)
    if (mask & (1u << bit)) ids.push_back(kMappedIds[kMaskSlots[bit]]);
  return ids;
}

u32 LocalSessions::searchBytes(u32 maxResults) {
  using namespace search_layout;
  const u32 rows = maxResults < lobby::kRowMax ? maxResults : lobby::kRowMax;
  const u32 row = kRowBytes + lobby::kPropertyMax * (kPropertyBytes + 2 * lobby::kPropertyValueMax) +
                  lobby::kContextMax * kContextBytes;
  return kHeaderBytes + rows * row;
}

bool LocalSessions::writeSearchResults(const std::vector<lobby::SessionRow>& rows, u32 maxResults, u8* out,
                                       u32 size) {
  using namespace search_layout;
  const u32 count = u32(rows.size()) < maxResults ? u32(rows.size()) : maxResults;
  if (!out || size < kHeaderBytes + count * kRowBytes) return false;
  std::memset(out, 0, kHeaderBytes + count * kRowBytes);
  put32(out, count);
  put32(out + 4, kHeaderBytes);
  u32 at = kHeaderBytes + count * kRowBytes;  // where properties, contexts and strings go
  for (u32 i = 0; i < count; ++i) {
    const lobby::SessionRow& r = rows[i];
    u8* row = out + kHeaderBytes + i * kRowBytes;
    std::memcpy(row, r.mInfo, lobby::kSessionInfoBytes);
    put32(row + kOpenPublic, r.mMaxPublic > r.mFilledPublic ? r.mMaxPublic - r.mFilledPublic : 0);
    put32(row + kOpenPrivate, r.mMaxPrivate > r.mFilledPrivate ? r.mMaxPrivate - r.mFilledPrivate : 0);
    put32(row + kFilledPublic, r.mFilledPublic);
    put32(row + kFilledPrivate, r.mFilledPrivate);
    // The properties of a type the layout carries.
    std::vector<const lobby::Property*> kept;
    for (const lobby::Property& p : r.mProperties) {
      const u32 type = p.mId >> 28;
      u64 v = 0;
      if ((type == kPropertyInt32 && numberOf(p, 4, &v)) || (type == kPropertyInt64 && numberOf(p, 8, &v)) ||
          type == kPropertyWideString)
        kept.push_back(&p);
    }
    const u32 props = u32(kept.size()), contexts = u32(r.mContexts.size());
    if (size - at < props * kPropertyBytes + contexts * kContextBytes) return false;
    put32(row + kPropertyCount, props);
    put32(row + kContextCount, contexts);
    put32(row + kPropertiesAt, at);
    u32 strings = at + props * kPropertyBytes;
    put32(row + kContextsAt, strings);
    for (const lobby::Context& c : r.mContexts) {
      put32(out + strings, c.mId);
      put32(out + strings + 4, c.mValue);
      strings += kContextBytes;
    }
    for (const lobby::Property* p : kept) {
      u8* q = out + at;
      std::memset(q, 0, kPropertyBytes);
      put32(q, p->mId);
      const u8 type = u8(p->mId >> 28);
      q[8] = type;
      u64 v = 0;
      if (type == kPropertyWideString) {
        u32 n = 0;
        while (n < p->mValue.size() && p->mValue[n]) ++n;
        if (size - strings < 2 * n) return false;
        for (u32 k = 0; k < n; ++k) out[strings + 2 * k] = p->mValue[k], out[strings + 2 * k + 1] = 0;
        put32(q + 12, 2 * n);
        put32(q + 16, strings);
        strings += 2 * n;
      } else {
        numberOf(*p, type == kPropertyInt32 ? 4 : 8, &v);
        type == kPropertyInt32 ? put32(q + 16, u32(v)) : put64(q + 16, v);
      }
      at += kPropertyBytes;
    }
    at = strings;
  }
  return true;
}

u32 LocalSessions::search(u32 procedure, u32 user, u32 maxResults, u32 users, u32 propertyCount,
                          const SearchProperty* properties, u32 contextCount, const SearchContext* contexts,
                          u32* bytes, void* buffer, Completion* completion) {
  if (!bytes || user >= kUserMax || maxResults == 0 || (propertyCount && !properties) ||
      (contextCount && !contexts) || contextCount > lobby::kContextMax)
    return kResultFailure;
  lobby::Client* client = mpLobby ? mpLobby->getLobbyClient() : nullptr;
  if (!client) return kResultFailure;
  const u32 need = searchBytes(maxResults);
  if (!buffer) {
    *bytes = need;
    return kResultInsufficientBuffer;
  }
  if (!completion || *bytes < need || mpSearching) return kResultFailure;
  // The procedure names the properties the lobby matches; the others of the
  // query are not part of it.
  std::vector<lobby::Property> match;
  for (u32 id : procedureProperties(procedure))
    for (u32 i = 0; i < propertyCount; ++i) {
      if (properties[i].mId != id) continue;
      lobby::Writer w;
      (id >> 28) == search_layout::kPropertyInt64 ? w.u64v(properties[i].mValue) : w.u32v(u32(properties[i].mValue));
      match.push_back({id, w.mBytes});
      break;
    }
  // Every context of the query (game type and mode) must be the row's.
  std::vector<lobby::Context> within;
  for (u32 i = 0; i < contextCount; ++i) within.push_back({contexts[i].mId, contexts[i].mValue});
  client->mSearches.clear();
  if (!client->search(procedure, users, match, within)) return kResultFailure;
  completion->mbPending = true;
  mpSearching = completion;
  mpSearchOut = static_cast<u8*>(buffer);
  mSearchBytes = *bytes;
  mSearchMax = maxResults < lobby::kRowMax ? maxResults : lobby::kRowMax;
  return kResultPending;
}

}  // namespace online
