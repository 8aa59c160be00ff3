// The lobby's service: sign-in, published sessions and searches.
#include "platform/online/lobby/LobbyServer.h"

#include <algorithm>
#include <sodium.h>

#include "platform/online/StatsStore.h"
#include "platform/online/net/Net.h"

namespace online::lobby {

// Holds the lobby's clients and published sessions and answers their requests. Incoming bytes go
// to receive, which feeds the client's channel and passes each whole message to handle; that
// applies the rate limit and picks a method by the kind byte. Answers are queued in the channel,
// and the caller takes them from output. False up this chain means the channel cannot go on, while
// a well-formed request that is turned down gets an answer and returns true. Sessions name clients
// by the caller's ids, so disconnect must clear them.
struct Server::Client {
  Channel mChannel;
  u8 mChallenge[32] = {};
  // Set once the challenge has been sent; a sign-in before that ends the channel.
  bool mbChallenged = false;
  bool mbSignedIn = false;
  u64 mUser = 0;
  std::string mName;
  // No real second has this value, so the first request starts a fresh count.
  u64 mSecond = ~0ull;
  u32 mRequests = 0;
  u64 mConnectedMs = 0;
  explicit Client(Channel c) : mChannel(std::move(c)) {}
};

// The public key is taken from the secret one, so the two cannot disagree.
Server::Server(const u8 secretKey[kSecretKeyBytes]) : mpStats(std::make_unique<StatsStore>()) {
  std::memcpy(mSecretKey, secretKey, kSecretKeyBytes);
  crypto_sign_ed25519_sk_to_pk(mPublicKey, mSecretKey);
}

Server::~Server() { sodium_memzero(mSecretKey, sizeof mSecretKey); }

// Refuses an id still in use as well as a full lobby; replacing the entry would leave the old
// client's sessions to the new one.
bool Server::connect(u32 client, u64 nowMs) {
  if (mClients.size() >= kClientMax || mClients.count(client)) return false;
  auto c = std::make_unique<Client>(Channel::lobby(mSecretKey));
  c->mConnectedMs = nowMs;
  mClients[client] = std::move(c);
  return true;
}

// Only lists the clients and changes nothing, so the caller can disconnect them while it walks the
// result. One connected at 2000 is listed from 12000 on.
std::vector<u32> Server::expired(u64 nowMs) const {
  std::vector<u32> out;
  for (const auto& c : mClients)
    if (!c.second->mbSignedIn && nowMs >= c.second->mConnectedMs + kSignInMs) out.push_back(c.first);
  return out;
}

// The pointer reaches into the client's channel and is good only until that client is
// disconnected; an unknown id gives null.
std::vector<u8>* Server::output(u32 client) {
  const auto found = mClients.find(client);
  return found == mClients.end() ? nullptr : &found->second->mChannel.output();
}

// Sessions the client hosts go away whole; in the sessions of others only its membership ends and
// its slots open again. Names, key bindings, friendships and settings are held by user id and
// stay.
void Server::disconnect(u32 client) {
  mClients.erase(client);
  erasePublished(client, nullptr);
  for (Published& p : mSessions) leave(p, client);
}

// Gives back the slots that the client's join took. A client has at most one entry in a session,
// so the walk can end at the first, which it must, as the erase invalidates the iterator.
void Server::leave(Published& p, u32 client) {
  for (auto m = p.mMembers.begin(); m != p.mMembers.end(); ++m) {
    if (m->mClient != client) continue;
    // A host that publishes its row again brings new filled counts, which may be lower than what
    // members took; the minimum keeps the unsigned count from wrapping.
    p.mRow.mFilledPublic -= std::min(p.mRow.mFilledPublic, m->mPublic);
    p.mRow.mFilledPrivate -= std::min(p.mRow.mFilledPrivate, m->mPrivate);
    p.mMembers.erase(m);
    return;
  }
}

// The host's sessions (one when an id is given) leave the table.
void Server::erasePublished(u32 host, const u8* sessionId) {
  const size_t before = mSessions.size();
  mSessions.erase(std::remove_if(mSessions.begin(), mSessions.end(),
                                 [&](const Published& p) {
                                   return p.mHost == host && (!sessionId || std::memcmp(p.mRow.mInfo, sessionId, 8) == 0);
                                 }),
                  mSessions.end());
  // With nothing erased, the positions held by the indexes are still right.
  if (mSessions.size() == before) return;
  // Erasing moves later sessions down, so positions in the indexes no longer point at their rows.
  mbIndexStale = true;
  // Arbitration registrants live as long as their session; without this, a later session with the
  // same id would inherit them.
  mRegistrants.erase(std::remove_if(mRegistrants.begin(), mRegistrants.end(),
                                    [&](const Registrant& g) {
                                      return std::none_of(mSessions.begin(), mSessions.end(), [&](const Published& p) {
                                        return std::memcmp(p.mRow.mInfo, g.mSession, 8) == 0;
                                      });
                                    }),
                     mRegistrants.end());
}

// False when the values lack one of the ids.
bool Server::indexKey(const std::vector<u32>& ids, const std::vector<Property>& values, std::string* key) {
  // The key is, for each id in order, the 4 id bytes, a length byte and the value; one property
  // with an 8-byte value makes 13 bytes. The length keeps neighbouring values from running
  // together. The id is in this machine's byte order, which is enough for a key that is compared
  // only in memory.
  key->clear();
  for (const u32 id : ids) {
    const auto found = std::find_if(values.begin(), values.end(), [&](const Property& p) { return p.mId == id; });
    if (found == values.end()) return false;
    const u8 length = u8(found->mValue.size());
    key->append(reinterpret_cast<const char*>(&id), 4);
    key->push_back(char(length));
    key->append(reinterpret_cast<const char*>(found->mValue.data()), length);
  }
  return true;
}

// A row that lacks one of the ids goes into no list, which is right, since a search for those ids
// could not match it.
void Server::indexRow(Index& index, u32 row) {
  std::string key;
  if (indexKey(index.mIds, mSessions[row].mRow.mProperties, &key)) index.mLists[key].push_back(row);
}

void Server::answer(Client& c, const Writer& w) { c.mChannel.send(w.mBytes.data(), u32(w.mBytes.size())); }

bool Server::receive(u32 client, const u8* bytes, u32 size, u64 nowMs) {
  const auto found = mClients.find(client);
  if (found == mClients.end()) return false;
  Client& c = *found->second;
  // The comma expression counts the refusal and yields false.
  if (!c.mChannel.feed(bytes, size)) return ++mRefused, false;
  // Sent once, as soon as the handshake is done and before messages from the same bytes are
  // handled.
  if (c.mChannel.isEstablished() && !c.mbChallenged) {
    net::randomBytes(c.mChallenge, sizeof c.mChallenge);
    answer(c, Writer().u8v(kChallenge).bytes(c.mChallenge, 32));
    c.mbChallenged = true;
  }
  std::vector<u8> m;
  for (;;) {
    const int r = c.mChannel.next(&m);
    // No whole message is left. The waiting output is measured here, after the answers were
    // queued, so a client that asks but does not read is refused once over 1 MiB waits.
    if (r == 0) return c.mChannel.output().size() <= kPendingOutputMax || (++mRefused, false);
    if (r < 0 || !handle(client, c, m, nowMs)) return ++mRefused, false;
  }
}

bool Server::handle(u32 id, Client& c, const std::vector<u8>& m, u64 nowMs) {
  if (m.empty()) return false;
  // The reader starts past the kind byte; the methods see only the fields.
  Reader r(m.data() + 1, u32(m.size() - 1));
  const u8 kind = m[0];
  // Requests beyond the rate are answered refused, not served.
  if (nowMs / 1000 != c.mSecond) c.mSecond = nowMs / 1000, c.mRequests = 0;
  // Every kind counts, pings and sign-ins too: the 21st message with the same nowMs / 1000 gets
  // kTooFast, and the next second starts again from zero.
  if (++c.mRequests > kRequestsPerSecond) {
    ++mThrottled;
    answer(c, Writer().u8v(kRefused).u8v(kind).u8v(kTooFast));
    return true;
  }
  switch (kind) {
    case kSignIn: return signIn(c, r);
    case kPing: {
      const u32 token = r.u32v();
      if (!r.done()) return false;
      answer(c, Writer().u8v(kPong).u32v(token));
      return true;
    }
    case kPublish:
      // A break leaves for the shared kNotSignedIn answer below the switch.
      if (!c.mbSignedIn) break;
      return publish(id, c, r);
    case kDelete: {
      u8 session[8];
      r.bytes(session, 8);
      if (!r.done()) return false;
      if (!c.mbSignedIn) break;
      erasePublished(id, session);
      return true;
    }
    case kJoin:
    case kLeave:
    case kModify:
    case kMigrate:
    case kArbitrate:
    case kInvite:
      return update(id, c, kind, r);
    case kStatsWrite:
      return writeStats(id, c, r);
    case kStatsRead:
      return readStats(c, r);
    case kStorage:
      return storageRequest(c, r);
    case kFriendAsk:
    case kFriendList:
    case kSettingWrite:
    case kSettingRead:
      return community(c, kind, r);
    case kSearch: {
      r.u32v();  // the procedure index: the properties sent are its mapped ones
      const u32 users = r.u32v();
      std::vector<Property> match;
      std::vector<Context> contexts;
      if (!readProperties(r, &match) || !readContexts(r, &contexts) || !r.done()) return false;
      if (!c.mbSignedIn) break;
      std::vector<const SessionRow*> rows;
      search(users, match, &rows, contexts);
      Writer w;
      // The search stops at kRowMax rows, so the count fits its byte. The rows are pointers into
      // the session table and must be written out before that table changes.
      w.u8v(kSearchAns).u8v(u32(rows.size()));
      for (const SessionRow* row : rows) writeRow(w, *row);
      answer(c, w);
      return true;
    }
    // Unknown kinds end the channel, as do the kinds that only the lobby sends.
    default: return false;
  }
  answer(c, Writer().u8v(kRefused).u8v(kind).u8v(kNotSignedIn));
  return true;
}

// The requests on a published row, arbitration and invites: fields first,
// then the sign-in, then what the row allows.
bool Server::update(u32 id, Client& c, u8 kind, Reader& r) {
  u8 session[8] = {}, info[kSessionInfoBytes] = {}, signature[64] = {};
  u32 a = 0, b = 0;
  u64 nonce = 0, to = 0;
  switch (kind) {
    case kJoin: r.bytes(session, 8), a = r.u8v(), b = r.u8v(); break;
    case kLeave: r.bytes(session, 8); break;
    case kModify: r.bytes(session, 8), a = r.u16v(), b = r.u16v(); break;
    // A migration carries no separate id: the first 8 bytes of the session information are the id,
    // so the session keeps it when it changes hosts.
    case kMigrate: r.bytes(info, kSessionInfoBytes), std::memcpy(session, info, 8); break;
    case kArbitrate: r.bytes(session, 8), nonce = r.u64v(); break;
    case kInvite: to = r.u64v(), r.bytes(info, kSessionInfoBytes), r.bytes(signature, 64); break;
    default: return false;
  }
  // One test covers all the reads above; past it the fields are complete and nothing is left over.
  if (!r.done()) return false;
  auto reply = [&](u8 result) { answer(c, Writer().u8v(kUpdateAns).u8v(kind).u8v(result)); };
  if (!c.mbSignedIn) return reply(kNotSignedIn), true;
  if (kind == kInvite) {
    // Relayed as signed: the receiver checks the signature itself.
    u8 result = kNobody;
    // The loop does not stop at a match, so a user signed in on several connections gets the
    // notice on each.
    for (auto& other : mClients) {
      Client& o = *other.second;
      if (!o.mbSignedIn || o.mUser != to) continue;
      // Sign-in stores the binding before it sets mbSignedIn, which is why the result is used
      // without a test.
      const auto key = mBindings.find(c.mUser);
      Writer w;
      w.u8v(kInviteNotice).u64v(c.mUser).bytes(key->second.data(), 32).bytes(info, kSessionInfoBytes);
      w.bytes(signature, 64);
      answer(o, w);
      result = kOk;
    }
    return reply(result), true;
  }
  auto row = std::find_if(mSessions.begin(), mSessions.end(),
                          [&](const Published& p) { return std::memcmp(p.mRow.mInfo, session, 8) == 0; });
  if (row == mSessions.end()) return reply(kNoSession), true;
  Published& p = *row;
  const bool member = std::any_of(p.mMembers.begin(), p.mMembers.end(), [&](const Member& m) { return m.mClient == id; });
  SessionRow& s = p.mRow;
  switch (kind) {
    case kJoin:
      // Here kNotMember also answers a client that is already in the session, or hosts it.
      if (member || p.mHost == id) return reply(kNotMember), true;
      // Both numbers come from single bytes, so the sum cannot wrap. With a maximum of 8 and 6
      // filled, 2 more fit and 3 get kNoSlots. Filled never exceeds the maximum, which keeps the
      // subtractions from wrapping.
      if (a + b == 0 || s.mMaxPublic - s.mFilledPublic < a || s.mMaxPrivate - s.mFilledPrivate < b)
        return reply(kNoSlots), true;
      s.mFilledPublic += a, s.mFilledPrivate += b;
      // The entry keeps the numbers joined with, so that leaving gives back the same ones.
      p.mMembers.push_back({id, a, b});
      return reply(kOk), true;
    case kLeave:
      if (!member) return reply(kNotMember), true;
      leave(p, id);
      return reply(kOk), true;
    case kModify:
      if (!member && p.mHost != id) return reply(kNotMember), true;
      // A maximum below what is filled is refused; it would break the rule that the subtractions
      // in join and search rest on.
      if (a < s.mFilledPublic || b < s.mFilledPrivate) return reply(kNoSlots), true;
      s.mMaxPublic = a, s.mMaxPrivate = b;
      return reply(kOk), true;
    case kMigrate: {
      if (!member && p.mHost != id) return reply(kNotMember), true;
      // The new host takes the row; the old host (if still here) becomes a
      // member with no users of its own counted.
      const u32 oldHost = p.mHost;
      // The new host's own entry goes first and frees its slots, so a host is not also a member of
      // its session.
      leave(p, id);
      p.mHost = id;
      if (oldHost != id && mClients.count(oldHost)) p.mMembers.push_back({oldHost, 0, 0});
      std::memcpy(s.mInfo, info, kSessionInfoBytes);
      // The two host properties are rewritten in the form publish gives them: the name with an
      // ending zero, the user id as 8 big-endian bytes. They can be part of an index key, hence
      // the stale mark.
      for (Property& q : s.mProperties) {
        if (q.mId == kPropertyHostName) q.mValue.assign(c.mName.begin(), c.mName.end()), q.mValue.push_back(0);
        if (q.mId == kPropertyHostId) q.mValue = Writer().u64v(c.mUser).mBytes;
      }
      mbIndexStale = true;
      return reply(kOk), true;
    }
    case kArbitrate: {
      if (!member && p.mHost != id) return reply(kNotMember), true;
      // A user who registers again with the same nonce is not added twice but still gets the list.
      const bool known = std::any_of(mRegistrants.begin(), mRegistrants.end(), [&](const Registrant& g) {
        return std::memcmp(g.mSession, session, 8) == 0 && g.mNonce == nonce && g.mUser == c.mUser;
      });
      if (!known) {
        Registrant g{{}, nonce, c.mUser};
        std::memcpy(g.mSession, session, 8);
        mRegistrants.push_back(g);
      }
      Writer w;
      std::vector<u64> users;
      // The answer holds those registered so far, so an early caller sees fewer users than a later
      // one.
      for (const Registrant& g : mRegistrants)
        if (std::memcmp(g.mSession, session, 8) == 0 && g.mNonce == nonce) users.push_back(g.mUser);
      // The count is one byte on the wire.
      if (users.size() > 255) users.resize(255);
      w.u8v(kArbitrateAns).u8v(u32(users.size()));
      for (u64 u : users) w.u64v(u);
      answer(c, w);
      return true;
    }
    default: return false;
  }
}

// Besides the writer itself, this allows a user who is signed in and a member of a session that
// the writer hosts. Being a plain member gives no right to write for others.
bool Server::mayWriteFor(u32 id, const Client& c, u64 user) const {
  if (user == c.mUser) return true;
  for (const Published& p : mSessions) {
    if (p.mHost != id) continue;
    for (const Member& m : p.mMembers) {
      const auto it = mClients.find(m.mClient);
      if (it != mClients.end() && it->second->mbSignedIn && it->second->mUser == user) return true;
    }
  }
  return false;
}

bool Server::writeStats(u32 id, Client& c, Reader& r) {
  const u64 user = r.u64v();
  const u32 count = r.u8v();
  // Tested before the loop, which fills an array of kStatsViewsMax views.
  if (count > kStatsViewsMax) return false;
  StatsView views[kStatsViewsMax];
  for (u32 i = 0; i < count; ++i)
    if (!readStatsView(r, &views[i])) return false;
  if (!r.done()) return false;
  if (!c.mbSignedIn) {
    answer(c, Writer().u8v(kStatsWriteAns).u8v(kNotSignedIn));
    return true;
  }
  if (!mayWriteFor(id, c, user)) {
    answer(c, Writer().u8v(kStatsWriteAns).u8v(kNotAllowed));
    return true;
  }
  // The row's name is the one its user signed in with.
  std::string name;
  // A user who passed the check above is signed in, so at least one client matches; with several,
  // the last in the map gives the name.
  for (const auto& [cid, other] : mClients)
    if (other->mbSignedIn && other->mUser == user) name = other->mName;
  for (u32 i = 0; i < count; ++i) mpStats->write(user, name, views[i]);
  answer(c, Writer().u8v(kStatsWriteAns).u8v(kOk));
  return true;
}

bool Server::readStats(Client& c, Reader& r) {
  const u32 token = r.u32v();
  const u32 mode = r.u8v();
  const u32 start = r.u32v();
  const u32 count = r.u8v();
  StatsQuery query;
  if (!readStatsQuery(r, &query)) return false;
  const u32 idCount = r.u8v();
  // The id count must be checked before the loop below fills its fixed array. A bad mode or count
  // ends the channel instead of getting an answer.
  if (mode > kStatsByUsers || count > kStatsRowMax || idCount > kStatsRowMax) return false;
  u64 ids[kStatsRowMax];
  for (u32 i = 0; i < idCount; ++i) ids[i] = r.u64v();
  if (!r.done()) return false;
  Writer w;
  // The token goes back unchanged, so the client can tell which request this answers. Total and
  // rows follow only after kOk.
  w.u8v(kStatsReadAns).u32v(token);
  if (!c.mbSignedIn) {
    w.u8v(kNotSignedIn);
    answer(c, w);
    return true;
  }
  auto read = std::make_unique<StatsRead>();
  if (mode == kStatsByRank) mpStats->readByRank(start, count, query, read.get());
  else mpStats->readByUsers(idCount, ids, query, read.get());
  w.u8v(kOk);
  writeStatsRows(w, *read);
  answer(c, w);
  return true;
}

bool Server::storageRequest(Client& c, Reader& r) {
  const u32 token = r.u32v();
  const u32 op = r.u8v();
  const u32 facility = r.u8v();
  const u64 owner = r.u64v();
  const u32 view = r.u32v();
  const u32 nameBytes = r.u8v();
  if (nameBytes > kStorageNameMax) return false;
  std::string name(nameBytes, '\0');
  r.bytes(name.data(), nameBytes);
  std::vector<u8> bytes;
  // Only an upload carries bytes. Their size is checked before the resize, so a large number in a
  // short message cannot claim more memory than kStorageBlobMax.
  if (op == kStorageUpload) {
    const u32 n = r.u32v();
    if (n > kStorageBlobMax) return false;
    bytes.resize(n);
    r.bytes(bytes.data(), n);
  }
  if (!r.done() || op < kStorageUpload || op > kStorageEnumerate) return false;
  Writer w;
  w.u8v(kStorageAns).u32v(token).u8v(op);
  if (!c.mbSignedIn) {
    answer(c, w.u8v(kNotSignedIn));
    return true;
  }
  std::vector<StorageFile> files;
  // Stays as it is for an enumeration outside title storage.
  u8 result = kNotAllowed;
  switch (op) {
    // The signed-in user goes in beside the owner that the message names; the first is known from
    // the sign-in, the second is only a claim.
    case kStorageUpload: result = mStorage.upload(c.mUser, facility, owner, view, name, bytes); break;
    case kStorageDownload: result = mStorage.download(c.mUser, facility, owner, view, name, &bytes); break;
    case kStorageDelete: result = mStorage.remove(c.mUser, facility, owner, view, name); break;
    default:
      if (facility == kStorageTitle) result = mStorage.enumerate(name, &files);
      break;
  }
  w.u8v(result);
  // The buffer of an upload serves here as the download's result. Data follows only after kOk, so
  // the receiver must look at the result first.
  if (result == kOk && op == kStorageDownload) w.u32v(u32(bytes.size())).bytes(bytes.data(), u32(bytes.size()));
  if (result == kOk && op == kStorageEnumerate) {
    w.u8v(u32(files.size()));
    for (const StorageFile& f : files) w.u8v(u32(f.mName.size())).bytes(f.mName.data(), u32(f.mName.size())).u32v(f.mSize);
  }
  answer(c, w);
  return true;
}

// Friendships and title settings: fields first, then the sign-in.
bool Server::community(Client& c, u8 kind, Reader& r) {
  u64 user = 0;
  u32 token = 0, setting = 0;
  std::vector<u8> bytes;
  if (kind == kFriendAsk) user = r.u64v();
  // The comma keeps the reads in wire order: token, user, then the setting id that the next line
  // reads.
  if (kind == kSettingRead) token = r.u32v(), user = r.u64v();
  if (kind == kSettingWrite || kind == kSettingRead) setting = r.u32v();
  if (kind == kSettingWrite) {
    const u32 n = r.u16v();
    if (n > kSettingBytesMax) return false;
    bytes.resize(n);
    r.bytes(bytes.data(), n);
  }
  if (!r.done()) return false;
  const u8 answerKind = kind == kFriendAsk       ? kFriendAns
                        : kind == kFriendList    ? kFriendListAns
                        : kind == kSettingWrite  ? kSettingWriteAns
                                                 : kSettingReadAns;
  Writer w;
  w.u8v(answerKind);
  if (kind == kSettingRead) w.u32v(token);
  if (!c.mbSignedIn) {
    answer(c, w.u8v(kNotSignedIn));
    return true;
  }
  // Tells whether one user has asked another, in that direction only. It looks up with find, so
  // asking about an unknown user adds no entry.
  const auto asked = [&](u64 from, u64 to) {
    const auto it = mAsked.find(from);
    return it != mAsked.end() && std::find(it->second.begin(), it->second.end(), to) != it->second.end();
  };
  switch (kind) {
    case kFriendAsk: {
      std::vector<u64>& mine = mAsked[c.mUser];
      if (user == c.mUser || user == 0) {
        w.u8v(kNotAllowed);
      } else if (!asked(c.mUser, user) && mine.size() >= kFriendMax) {
        w.u8v(kFull);
      } else {
        // Asking again is answered kOk without a second entry, even when the list is full; with
        // 100 asked, only a new user gets kFull.
        if (!asked(c.mUser, user)) mine.push_back(user);
        w.u8v(kOk);
      }
      break;
    }
    case kFriendList: {
      // Those this user asked (confirmed when they asked back), then those
      // who asked it and wait.
      std::vector<std::pair<u64, u32>> list;
      // When A has asked B, A sees B as kFriendAsked and B sees A as kFriendAsking; once B asks
      // too, both see kFriendConfirmed.
      if (const auto it = mAsked.find(c.mUser); it != mAsked.end())
        for (u64 other : it->second) list.push_back({other, asked(other, c.mUser) ? kFriendConfirmed : kFriendAsked});
      for (const auto& [other, theirs] : mAsked)
        if (other != c.mUser && list.size() < 2 * kFriendMax && !asked(c.mUser, other) &&
            std::find(theirs.begin(), theirs.end(), c.mUser) != theirs.end())
          list.push_back({other, kFriendAsking});
      // The user's own asks come first in the list, so a cut falls on those who wait for an
      // answer.
      if (list.size() > kFriendMax) list.resize(kFriendMax);
      w.u8v(kOk).u8v(u32(list.size()));
      for (const auto& [other, state] : list) {
        const auto name = mNames.find(other);
        // A user with no recorded name is still listed, with an empty one.
        const std::string text = name == mNames.end() ? std::string() : name->second;
        w.u64v(other).u32v(state).u8v(u32(text.size())).bytes(text.data(), u32(text.size()));
      }
      break;
    }
    case kSettingWrite:
      // Only binary settings, and only the writer's own.
      if (settingType(setting) != kSettingBinary) {
        w.u8v(kNotAllowed);
        break;
      }
      // A user keeps so many settings; one already held may change.
      if (!mSettings.count({c.mUser, setting}) && settingsOf(c.mUser) >= kSettingsPerUserMax) {
        w.u8v(kFull);
        break;
      }
      mSettings[{c.mUser, setting}] = std::move(bytes);
      w.u8v(kOk);
      break;
    default: {
      // The owner comes from the message, so a user's settings can be read by others. A setting
      // that is not there is answered kOk with length 0, the same as an empty one.
      const auto it = mSettings.find({user, setting});
      const std::vector<u8> none;
      const std::vector<u8>& value = it == mSettings.end() ? none : it->second;
      w.u8v(kOk).u16v(u32(value.size())).bytes(value.data(), u32(value.size()));
      break;
    }
  }
  answer(c, w);
  return true;
}

bool Server::signIn(Client& c, Reader& r) {
  const u64 user = r.u64v();
  u8 profileKey[32], signature[64];
  r.bytes(profileKey, 32);
  const u32 nameBytes = r.u8v();
  // This limit is wider than kNameMax: a name of 16 to 64 bytes is read and answered kBadName,
  // while a longer one ends the channel.
  if (nameBytes > kPropertyValueMax) return false;
  std::string name(nameBytes, '\0');
  r.bytes(name.data(), nameBytes);
  r.bytes(signature, 64);
  // Until the challenge has been sent its bytes are zero, and a signature over them would not show
  // that it was made for this connection.
  if (!r.done() || !c.mbChallenged) return false;
  u8 result = kOk;
  // Built from the lobby's own key and the challenge it sent, so a signature made for another
  // lobby or connection does not verify.
  const std::vector<u8> t = signInTranscript(mPublicKey, c.mChallenge, user, profileKey, name);
  const auto bound = mBindings.find(user);
  // The first test that fails gives the result. A client already signed in gets kOk for its own
  // user id and kIdHeld for another, and nothing changes.
  if (c.mbSignedIn)
    result = c.mUser == user ? kOk : kIdHeld;
  else if (!nameAllowed(name))
    result = kBadName;
  else if (crypto_sign_verify_detached(signature, t.data(), t.size(), profileKey) != 0)
    result = kBadSignature;
  else if (bound != mBindings.end() && !net::secureEquals(bound->second.data(), profileKey, 32))
    result = kIdHeld;
  if (result == kOk && !c.mbSignedIn) {
    std::array<u8, 32> key;
    std::memcpy(key.data(), profileKey, 32);
    // The first sign-in binds the user id to its profile key; emplace leaves a binding that exists
    // alone. If user 7 came first with key A, a sign-in as 7 with key B gets kIdHeld.
    mBindings.emplace(user, key);
    c.mbSignedIn = true;
    c.mUser = user;
    c.mName = name;
    mNames[c.mUser] = name;
    // A challenge signs in once.
    net::randomBytes(c.mChallenge, sizeof c.mChallenge);
  }
  answer(c, Writer().u8v(kSignInAns).u8v(result));
  return true;
}

bool Server::publish(u32 id, Client& c, Reader& r) {
  SessionRow row;
  if (!readRow(r, &row) || !r.done()) return false;
  u8 result = kOk;
  // The session being published is left out of the count, so a host with four can publish one of
  // them again, while a fifth id gets kFull.
  const u32 held = u32(std::count_if(mSessions.begin(), mSessions.end(), [&](const Published& p) {
    return p.mHost == id && std::memcmp(p.mRow.mInfo, row.mInfo, 8) != 0;
  }));
  // Online session ids begin with a byte of 0x80 to 0x9F.
  if (row.mInfo[0] < 0x80 || row.mInfo[0] > 0x9F)
    result = kNotOnline;
  else if (held >= kSessionsPerClient)
    result = kFull;
  // Runs last and overrides the results above: an id held by another host is always kNotYours.
  for (const Published& p : mSessions)
    if (p.mHost != id && std::memcmp(p.mRow.mInfo, row.mInfo, 8) == 0) result = kNotYours;
  if (result == kOk) {
    // The host's name and id are the lobby's word, not the publisher's.
    row.mProperties.erase(std::remove_if(row.mProperties.begin(), row.mProperties.end(),
                                         [](const Property& p) {
                                           return p.mId == kPropertyHostName || p.mId == kPropertyHostId;
                                         }),
                          row.mProperties.end());
    // Leaves room for the two properties added below: 32 sent become 30 and then 32 again, the
    // most readProperties accepts.
    if (row.mProperties.size() + 2 > kPropertyMax) row.mProperties.resize(kPropertyMax - 2);
    Property name{kPropertyHostName, std::vector<u8>(c.mName.begin(), c.mName.end())};
    name.mValue.push_back(0);
    Property user{kPropertyHostId, Writer().u64v(c.mUser).mBytes};
    row.mProperties.push_back(std::move(name));
    row.mProperties.push_back(std::move(user));
    auto same = std::find_if(mSessions.begin(), mSessions.end(), [&](const Published& p) {
      return p.mHost == id && std::memcmp(p.mRow.mInfo, row.mInfo, 8) == 0;
    });
    if (same != mSessions.end()) {
      // Only the row is replaced; the members stay. Its new values may belong under other index
      // keys, so the indexes are marked stale.
      same->mRow = std::move(row);
      mbIndexStale = true;
    } else {
      mSessions.push_back({id, std::move(row), {}});
      // A session added at the end moves no other, so up-to-date indexes just gain its position.
      // Stale ones are left for the next search to rebuild.
      if (!mbIndexStale)
        for (Index& index : mIndexes) indexRow(index, u32(mSessions.size() - 1));
    }
  }
  Writer w;
  w.u8v(kPublishAns).u8v(result);
  return answer(c, w), true;
}

void Server::search(u32 users, const std::vector<Property>& match, std::vector<const SessionRow*>* rows,
                    const std::vector<Context>& contexts) {
  rows->clear();
  // Changes only mark the indexes, and the next search rebuilds them all at once, so several
  // changes in a row cost one rebuild.
  if (mbIndexStale) {
    for (Index& index : mIndexes) {
      index.mLists.clear();
      for (u32 i = 0; i < mSessions.size(); ++i) indexRow(index, i);
    }
    mbIndexStale = false;
  }
  // Used on indexed rows as well: open slots and contexts are not in the index key, and slot
  // counts change without marking the indexes stale.
  auto fits = [&](const SessionRow& s) {
    if (s.mMaxPublic - s.mFilledPublic < users) return false;
    for (const Property& m : match) {
      const auto found = std::find_if(s.mProperties.begin(), s.mProperties.end(),
                                      [&](const Property& q) { return q.mId == m.mId; });
      if (found == s.mProperties.end() || found->mValue != m.mValue) return false;
    }
    // A searched context the row does not carry does not match either.
    for (const Context& m : contexts)
      if (std::find(s.mContexts.begin(), s.mContexts.end(), m) == s.mContexts.end()) return false;
    return true;
  };
  if (match.empty()) {
    // The comma adds the row before the size is tested, so the walk ends with exactly kRowMax
    // rows.
    for (const Published& p : mSessions)
      if (fits(p.mRow) && (rows->push_back(&p.mRow), rows->size() == kRowMax)) return;
    return;
  }
  std::vector<u32> ids;
  // The ids keep the order of the request, so the same ids in another order count as a different
  // index.
  for (const Property& m : match) ids.push_back(m.mId);
  auto index = std::find_if(mIndexes.begin(), mIndexes.end(), [&](const Index& x) { return x.mIds == ids; });
  if (index == mIndexes.end()) {
    // A new set of ids gets its index while there is room; past that the
    // search walks every session.
    if (mIndexes.size() == kIndexMax) {
      for (const Published& p : mSessions)
        if (fits(p.mRow) && (rows->push_back(&p.mRow), rows->size() == kRowMax)) return;
      return;
    }
    mIndexes.push_back({ids, {}});
    index = mIndexes.end() - 1;
    // The stale rebuild above ran before this index existed, so it is filled here from the whole
    // table.
    for (u32 i = 0; i < mSessions.size(); ++i) indexRow(*index, i);
  }
  std::string key;
  if (!indexKey(ids, match, &key)) return;
  // Looked up with find, so a search for values that no row has does not leave an empty list
  // behind.
  const auto list = index->mLists.find(key);
  if (list == index->mLists.end()) return;
  // Lists are filled in ascending position, so rows come out in table order, as they do when the
  // table is walked.
  for (const u32 i : list->second)
    if (fits(mSessions[i].mRow) && (rows->push_back(&mSessions[i].mRow), rows->size() == kRowMax)) return;
}

}  // namespace online::lobby
