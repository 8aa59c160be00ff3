// The messages inside the lobby channel: a kind byte, then big-endian
// fields. A property is its id, a length byte and that many value bytes; a
// context its id and value. A message whose fields do not all fit, or that
// does not end where its last field does, is malformed and ends the channel.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/online/Online.h"
#include "platform/online/lobby/LobbyChannel.h"

namespace online::lobby {

using os::u16;
using os::u64;

enum Kind : u8 {
  kChallenge = 1,   // lobby: 32 random bytes, first after the handshake
  kSignIn = 2,      // user id, profile key, name, signature
  kSignInAns = 3,   // result
  kPublish = 4,     // session information, flags, slots, properties, contexts
  kPublishAns = 5,  // result, session id
  kDelete = 6,      // session id
  kSearch = 7,      // procedure index, users, properties and contexts to match
  kSearchAns = 8,   // rows
  kPing = 9,        // token
  kPong = 10,       // token
  kRefused = 11,    // the kind refused, the result
  kJoin = 12,       // session id, public and private users joining
  kLeave = 13,      // session id
  kModify = 14,     // session id, public and private slot maxima
  kMigrate = 15,    // session information with the new host's address and key
  kUpdateAns = 16,  // the kind answered, the result
  kArbitrate = 17,  // session id, nonce
  kArbitrateAns = 18,  // the registrants of that nonce: count, user ids
  kInvite = 19,        // the invited user, session information, the inviter's signature
  kInviteNotice = 20,  // the inviter's user id and profile key, session information, signature
  kStatsWrite = 21,    // user id, views (view, rating property, properties)
  kStatsWriteAns = 22, // result
  kStatsRead = 23,     // token, mode, start, count, query (view, columns), user ids
  kStatsReadAns = 24,  // token, result, total, rows
  kFriendAsk = 25,     // the user asked to be a friend
  kFriendAns = 26,     // result
  kFriendList = 27,    // (nothing)
  kFriendListAns = 28, // friends: user id, state, name
  kSettingWrite = 29,  // setting id, length, bytes (the writer's own)
  kSettingWriteAns = 30,  // result
  kSettingRead = 31,   // token, owner's user id, setting id
  kSettingReadAns = 32,   // token, result, length, bytes
  kStorage = 33,       // token, operation, facility, owner, view, name, bytes (an upload's)
  kStorageAns = 34,    // token, operation, result, bytes (a download's) or files (an enumeration's)
};

enum Result : u8 {
  kOk = 0,
  kBadSignature = 1,
  kIdHeld = 2,       // the user id is bound to another profile key
  kBadName = 3,
  kFull = 4,         // clients, or this client's sessions
  kNotSignedIn = 5,
  kTooFast = 6,      // over the requests a second
  kNotOnline = 7,    // not an online session id
  kNotYours = 8,     // the session is another client's
  kNoSession = 9,    // no published session has the id
  kNoSlots = 10,     // fewer open slots than users
  kNotMember = 11,   // only the host or a member may change the row
  kNobody = 12,      // the invited user is not signed in
  kNotAllowed = 13,  // a statistics row for a user who is neither the writer nor in its session
};

constexpr u32 kClientMax = 256;
constexpr u32 kSessionsPerClient = 4;
constexpr u32 kNameMax = 15;
constexpr u32 kRequestsPerSecond = 20;
// A client that has not signed in this long after connecting is closed, so
// idle connections cannot hold the lobby's places.
constexpr u64 kSignInMs = 10000;
// A client that reads so little that this much waits for it is closed.
constexpr u32 kPendingOutputMax = 1024 * 1024;
constexpr u32 kRowMax = 32;
constexpr u32 kPropertyMax = 32;
constexpr u32 kContextMax = 16;
constexpr u32 kPropertyValueMax = 64;
constexpr u32 kSessionInfoBytes = 60;
// The properties every row carries: the host's name and user id.
constexpr u32 kPropertyHostName = 0x40008109u;
constexpr u32 kPropertyHostId = 0x20008107u;
constexpr char kSignInContext[] = "gw5-lobby sign-in";
constexpr char kInviteContext[] = "gw5-lobby invite";

struct Property {
  u32 mId = 0;
  std::vector<u8> mValue;
  bool operator==(const Property&) const = default;
};
struct Context {
  u32 mId = 0, mValue = 0;
  bool operator==(const Context&) const = default;
};

// A published session as rows show it.
struct SessionRow {
  u8 mInfo[kSessionInfoBytes] = {};  // id, host address, key
  u32 mFlags = 0;
  u32 mMaxPublic = 0, mMaxPrivate = 0, mFilledPublic = 0, mFilledPrivate = 0;
  std::vector<Property> mProperties;
  std::vector<Context> mContexts;
};

// Big-endian writes.
struct Writer {
  std::vector<u8> mBytes;
  Writer& u8v(u32 v) {
    mBytes.push_back(u8(v));
    return *this;
  }
  Writer& u16v(u32 v) { return u8v(v >> 8).u8v(v); }
  Writer& u32v(u32 v) { return u16v(v >> 16).u16v(v); }
  Writer& u64v(u64 v) { return u32v(u32(v >> 32)).u32v(u32(v)); }
  Writer& bytes(const void* p, u32 n) {
    mBytes.insert(mBytes.end(), static_cast<const u8*>(p), static_cast<const u8*>(p) + n);
    return *this;
  }
};

// Strict reads: after the first field that does not fit every read fails.
class Reader {
public:
  Reader(const u8* p, u32 n) : mp(p), mRest(n) {}
  bool bytes(void* out, u32 n) {
    if (mbBad || n > mRest) return mbBad = true, false;
    if (out && n) std::memcpy(out, mp, n);
    mp += n, mRest -= n;
    return true;
  }
  u32 u8v() {
    u8 b = 0;
    bytes(&b, 1);
    return b;
  }
  u32 u16v() { return u8v() << 8 | u8v(); }
  u32 u32v() { return u16v() << 16 | u16v(); }
  u64 u64v() {
    const u64 hi = u32v();
    return hi << 32 | u32v();
  }
  bool fail() { return mbBad = true, false; }
  bool done() const { return !mbBad && mRest == 0; }
  bool bad() const { return mbBad; }

private:
  const u8* mp;
  u32 mRest;
  bool mbBad = false;
};

// Names of 1 to 15 printable characters.
inline bool nameAllowed(const std::string& name) {
  if (name.empty() || name.size() > kNameMax) return false;
  for (char c : name)
    if (u8(c) < 0x20 || u8(c) > 0x7E) return false;
  return true;
}

// Friendships are mutual: one side's ask is a request (state
// kFriendRequestBits' 0x40000000 for the asker, 0x80000000 for the asked)
// until the other side asks too. At most kFriendMax each way.
constexpr u32 kFriendMax = 100;
constexpr u32 kFriendAsked = 0x40000000u, kFriendAsking = 0x80000000u, kFriendConfirmed = 1;
// A user's title settings: binary ones of at most this many bytes,
constexpr u32 kSettingBytesMax = 1000;
// and at most this many of them.
constexpr u32 kSettingsPerUserMax = 16;
// Statistics: at most 5 views a write, 100 ids or rows a read.
constexpr u32 kStatsViewsMax = 5;
enum StatsReadMode : u8 { kStatsByRank = 0, kStatsByUsers = 1 };
void writeStatsView(Writer& w, const StatsView& view);
bool readStatsView(Reader& r, StatsView* view);
void writeStatsQuery(Writer& w, const StatsQuery& query);
bool readStatsQuery(Reader& r, StatsQuery* query);
void writeStatsRows(Writer& w, const StatsRead& read);
bool readStatsRows(Reader& r, StatsRead* read);

void writeProperties(Writer& w, const std::vector<Property>& list);
bool readProperties(Reader& r, std::vector<Property>* list);
void writeContexts(Writer& w, const std::vector<Context>& list);
bool readContexts(Reader& r, std::vector<Context>* list);
void writeRow(Writer& w, const SessionRow& row);
bool readRow(Reader& r, SessionRow* row);
// The bytes a client signs to sign in.
// The bytes an inviter signs.
std::vector<u8> inviteTranscript(const u8* lobbyKey, u64 from, u64 to, const u8* info);
std::vector<u8> signInTranscript(const u8* lobbyKey, const u8* challenge, u64 user, const u8* profileKey,
                                 const std::string& name);

}  // namespace online::lobby
