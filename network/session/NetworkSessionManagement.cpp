// The management messages of the session socket (port 1001): the system-link
// search and its answers, the join admission, and the session description an
// invited machine asks its inviter for. Each datagram is read with a strict
// cursor: a message whose fields do not all fit, whose counts pass what the
// receiver holds, or whose fields do not end at its size is dropped whole.
#include <cstdio>
#include <cstring>

#include "network/session/NetworkCursor.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkSessionStable.h"
#include "network/transport/NetworkSocket.h"

namespace {

// Messages are built by the write functions, sent by the putManagementMessage functions and taken
// apart by the handle functions, so each layout exists twice and both sides must change together.
// processManagementMessage() walks a datagram, checks sizes and kinds, and passes each payload to
// its handler. Handlers read the whole payload into locals before they touch any session state.
// Searches and their answers are broadcast and matched by nonce and searcher id, while joins and
// session requests need an association the secure layer knows. The join steps arm mJoinWait and
// mJoinFrom, and the answer handlers clear the wait and set mbJoinAnswered and mJoinError for
// them.
constexpr u32 kBroadcast = 0xFFFFFFFFu;
// The create-flag bits a joiner takes from its host: the session's kind and
// its join rules, never bits the platform does not define.
constexpr u32 kAdoptedFlags = 0x3Fu | 0xF00u;

void putU8(NetworkByteQueue& q, u8 v) { q.write(&v, 1); }
// The high half goes first, whatever the byte order of the machine.
void putU64(NetworkByteQueue& q, u64 v) {
  q.writeU32(u32(v >> 32));
  q.writeU32(u32(v));
}
// The header with its size written last, from what was actually written.
void beginMessage(NetworkByteQueue& q, u8 kind) {
  // Four zero bytes hold the place of the size, and the kind follows as the fifth byte, where
  // processManagementMessage() reads it as m[4].
  q.writeU32(0);
  putU8(q, kind);
}
// The buffer given here must be the one the queue writes to, since the size goes over its first
// four bytes. It counts the header too and is stored high byte first: 300 bytes become 00 00 01
// 2C.
u32 endMessage(NetworkByteQueue& q, u8* out) {
  const u32 n = q.getCount();
  out[0] = u8(n >> 24), out[1] = u8(n >> 16), out[2] = u8(n >> 8), out[3] = u8(n);
  return n;
}
// The fields are packed one by one into 8 + 36 + 16 = 60 bytes, so the layout on the wire does not
// depend on that of the struct. The id comes first, and handleSearchAns() relies on this when it
// compares ids before unpacking.
void packInfo(const online::SessionInfo& info, u8* out) {
  std::memcpy(out, info.mId, 8);
  std::memcpy(out + 8, info.mHostAddress, 36);
  std::memcpy(out + 44, info.mKey, 16);
}
void unpackInfo(const u8* in, online::SessionInfo* info) {
  std::memcpy(info->mId, in, 8);
  std::memcpy(info->mHostAddress, in + 8, 36);
  std::memcpy(info->mKey, in + 44, 16);
}
// The scan stops at max, so a name that fills its buffer needs no terminator.
u32 nameLength(const char* name, u32 max) {
  u32 n = 0;
  while (n < max && name[n]) ++n;
  return n;
}
// The output needs 17 bytes. Each step writes two digits and a terminator, which the next step
// overwrites, and the last one ends the string.
void hexId(const u8* id, char* out) {
  for (u32 i = 0; i < 8; ++i) std::snprintf(out + 2 * i, 3, "%02X", id[i]);
}
void setProperty(NetworkXboxMediator::Property& p, u32 id, u8 type, u64 value) {
  p = NetworkXboxMediator::Property();
  p.mId = id;
  p.mValue[4] = type;  // the type byte sits 8 bytes into the property
  // A 32-bit value is narrowed before the copy. Copying four bytes straight from the 64-bit value
  // would pick the high half on a big-endian machine.
  if (type == NetworkSessionManagerLive::kTypeInt32) {
    const u32 v = u32(value);
    std::memcpy(p.mValue + 12, &v, 4);
  } else {
    std::memcpy(p.mValue + 12, &value, 8);
  }
}

}  // namespace

// ---- Writers

u32 NetworkSessionManagerLive::writeSearch(u8* out, u64 offlineId, u32 nonce, u32 gameMode, u8 users) {
  NetworkByteQueue q(out, kMmMax);
  beginMessage(q, kMmSearch);
  putU64(q, offlineId);
  q.writeU32(nonce);
  q.writeU32(gameMode);
  putU8(q, users);
  return endMessage(q, out);
}

u32 NetworkSessionManagerLive::writeSearchAns(u8* out, u32 nonce, u64 searcher) const {
  NetworkXboxMediator* m = mediator();
  NetworkByteQueue q(out, kMmMax);
  beginMessage(q, kMmSearchAns);
  putU64(q, searcher);
  // The host's id is sent only when its current user is user 0, and otherwise 0 goes out in its
  // place.
  putU64(q, m && mCurrentUser == 0 ? m->getXuid(0) : 0);
  q.writeU32(nonce);
  u8 info[60];
  packInfo(mInfo, info);
  q.writeBlock(info, 60);
  q.writeU32(mMaxPublic);
  q.writeU32(mMaxPrivate);
  // Open slots are sent as 0 when more are filled than the maximum allows, since the unsigned
  // subtraction would wrap to a huge number.
  q.writeU32(mMaxPublic > mFilledPublic ? mMaxPublic - mFilledPublic : 0);
  q.writeU32(mMaxPrivate > mFilledPrivate ? mMaxPrivate - mFilledPrivate : 0);
  // The searcher learns only whether a pass phrase is set, not the phrase.
  putU8(q, mPassPhrase[0] != 0);
  putU8(q, u8(mPropertyCount));
  // The values of all property slots are written whatever mPropertyCount says, so the message
  // keeps its layout. The count before them tells the reader how many to use.
  for (u32 v : mPropertyValue) q.writeU32(v);
  const u16 n = u16(nameLength(mDisplayName, 15));
  q.writeU16(n);
  // An empty name writes its length and no block, and the reader likewise takes a block only after
  // a length other than 0.
  if (n) q.writeBlock(mDisplayName, n);
  return endMessage(q, out);
}

u32 NetworkSessionManagerLive::writeJoin(u8* out) const {
  const NetworkSessionMember& self = mMembers[0];
  NetworkXboxVoice* v = voice();
  NetworkByteQueue q(out, kMmMax);
  beginMessage(q, kMmJoin);
  q.writeBlock(mInfo.mId, 8);
  // A user count above kUserMax is written as 0, which keeps the loop inside the member arrays.
  // The host then refuses the message, as it accepts 1 to kUserMax users.
  const u32 users = self.mUserCount <= NetworkSessionMember::kUserMax ? self.mUserCount : 0;
  putU8(q, u8(users));
  for (u32 u = 0; u < users; ++u) {
    putU8(q, u8(self.mUserIndex[u]));
    putU8(q, self.mbPrivate[u] != 0);
    putU8(q, v && v->hasHeadset(self.mUserIndex[u]));
    q.writeBlock(self.mName[u], 16);
    putU64(q, self.mXuid[u]);
    putU64(q, self.mOfflineXuid[u]);
  }
  q.writeBlock(mOwnAddress.mBytes, 36);
  const u8 p = u8(nameLength(reinterpret_cast<const char*>(mPassPhrase), 255));
  putU8(q, p);
  if (p) q.writeBlock(mPassPhrase, p);
  return endMessage(q, out);
}

u32 NetworkSessionManagerLive::writeJoinAns(u8* out, u32 admitted, const u8* memberIndexes, const u32* privateFlags,
                                            const ErrorRecord& error) const {
  const NetworkSessionMember& self = mMembers[0];
  NetworkXboxVoice* v = voice();
  // With admitted 0 the two arrays are not read, so a refusal may pass null for both.
  if (admitted > NetworkSessionMember::kUserMax) admitted = 0;
  NetworkByteQueue q(out, kMmMax);
  beginMessage(q, kMmJoinAns);
  putU8(q, u8(admitted));
  for (u32 u = 0; u < admitted; ++u) {
    putU8(q, memberIndexes[u]);
    putU8(q, privateFlags[u] != 0);
  }
  // The error record goes little-endian, word by word.
  u8 record[12];
  const u32 words[3] = {error.mCode, error.mKind, error.mDetail};
  // Byte i comes from word i / 4, shifted by 8 times i % 4: the code 0x01020304 goes out as 04 03
  // 02 01. handleJoinAns() puts the words together with the same arithmetic.
  for (u32 i = 0; i < 12; ++i) record[i] = u8(words[i / 4] >> (8 * (i % 4)));
  q.writeBlock(record, 12);
  putU8(q, mpTransport && mpTransport->getOwnerFlagB());
  putU8(q, self.mbEntry);
  q.writeU32(self.mUserState);
  const u32 users = self.mUserCount <= NetworkSessionMember::kUserMax ? self.mUserCount : 0;
  putU8(q, u8(users));
  for (u32 u = 0; u < users; ++u) {
    putU8(q, self.mMemberIndex[u]);
    putU8(q, u8(self.mUserIndex[u]));
    putU8(q, self.mbPrivate[u] != 0);
    putU8(q, v && v->hasHeadset(self.mUserIndex[u]));
    q.writeBlock(self.mName[u], 16);
    putU64(q, self.mXuid[u]);
    putU64(q, self.mOfflineXuid[u]);
  }
  q.writeU32(mCreateFlags);
  q.writeBlock(mOwnAddress.mBytes, 36);
  return endMessage(q, out);
}

u32 NetworkSessionManagerLive::writeSession(u8* out, const u8* sessionId) const {
  NetworkByteQueue q(out, kMmMax);
  beginMessage(q, kMmSession);
  q.writeBlock(sessionId, 8);
  q.writeBlock(mOwnAddress.mBytes, 36);
  return endMessage(q, out);
}

u32 NetworkSessionManagerLive::writeSessionAns(u8* out) const {
  NetworkXboxMediator* m = mediator();
  NetworkByteQueue q(out, kMmMax);
  beginMessage(q, kMmSessionAns);
  putU8(q, mPlatformFlags);
  q.writeU32(mCreateFlags);
  u8 info[60];
  packInfo(mInfo, info);
  q.writeBlock(info, 60);
  putU8(q, m ? u8(m->getRanked()) : 0);
  q.writeU32(m ? m->getGameMode() : 0);
  // The order is filled public, filled private, maximum public, maximum private.
  // handleSessionAns() takes its maxima from places 2 and 3.
  const u8 slots[4] = {u8(mFilledPublic), u8(mFilledPrivate), u8(mMaxPublic), u8(mMaxPrivate)};
  q.write(slots, 4);
  // Only invited users ask, and they need no pass phrase: it is not sent.
  putU8(q, 0);
  return endMessage(q, out);
}

// ---- Sends

s32 NetworkSessionManagerLive::putManagement(const u8* data, u32 size, u32 address, const char* fn) {
  if (!mpSocket) {
    NETLOG(kNetLogError, "%s: no session socket\n", fn);
    return -1;
  }
  const NetworkAddress to{address, kSessionPort};
  return mpSocket->send(data, size, &to) == s32(size) ? 0 : -1;
}

s32 NetworkSessionManagerLive::putManagementMessageSearch(u32 nonce, u64 offlineId) {
  NetworkXboxMediator* m = mediator();
  u32 users[4] = {}, count = 0;
  if (m) m->getUserIndexList(&count, users);
  u8 b[kMmMax];
  // At least one user is announced even when none is listed, because handleSearch() refuses a
  // search for 0 users.
  const u32 n = writeSearch(b, offlineId, nonce, m ? m->getGameMode() : 0, u8(count ? count : 1));
  NETLOG(kNetLogInfo, " -> MM[b]: Search nonce=0x%0X (%d)\n", nonce, s32(n));
  return putManagement(b, n, kBroadcast, "putManagementMessageSearch");
}

// The answer is broadcast, so it reaches machines that did not ask. The nonce and the searcher's
// id are sent back in it to let the asker pick out its own.
s32 NetworkSessionManagerLive::putManagementMessageSearchAns(u32 nonce, u64 searcher) {
  u8 b[kMmMax];
  const u32 n = writeSearchAns(b, nonce, searcher);
  NETLOG(kNetLogInfo, " -> MM[b]: SearchAns nonce=0x%0X (%d)\n", nonce, s32(n));
  return putManagement(b, n, kBroadcast, "putManagementMessageSearchAns");
}

// Each call builds the message anew from mMembers[0], which lets moveJoin() simply call it again
// when no answer has come.
s32 NetworkSessionManagerLive::putManagementMessageJoin(u32 hostAddress) {
  u8 b[kMmMax];
  const u32 n = writeJoin(b);
  NETLOG(kNetLogInfo, " -> MM[h]: Join (%d)\n", s32(n));
  return putManagement(b, n, hostAddress, "putManagementMessageJoin");
}

s32 NetworkSessionManagerLive::putManagementMessageJoinAns(u32 joinerAddress, u32 admitted, const u8* memberIndexes,
                                                           const u32* privateFlags, const ErrorRecord& error) {
  u8 b[kMmMax];
  const u32 n = writeJoinAns(b, admitted, memberIndexes, privateFlags, error);
  NETLOG(kNetLogInfo, " -> MM[c]: JoinAns (%d)\n", s32(n));
  return putManagement(b, n, joinerAddress, "putManagementMessageJoinAns");
}

s32 NetworkSessionManagerLive::putManagementMessageSession(u32 target, const u8* sessionId) {
  u8 b[kMmMax];
  const u32 n = writeSession(b, sessionId);
  NETLOG(kNetLogInfo, " -> MM[s]: Session (%d)\n", s32(n));
  return putManagement(b, n, target, "putManagementMessageSession");
}

s32 NetworkSessionManagerLive::putManagementMessageSessionAns(u32 target) {
  u8 b[kMmMax];
  const u32 n = writeSessionAns(b);
  NETLOG(kNetLogInfo, " -> MM[s]: SessionAns (%d)\n", s32(n));
  return putManagement(b, n, target, "putManagementMessageSessionAns");
}

// ---- Search state the search and join steps set

void NetworkSessionManagerLive::beginSearchAnswers(u32 nonce, u32 capacity) {
  mSearchNonce = nonce;
  mResultCapacity = capacity < kResultMax ? capacity : kResultMax;
  mResultCount = 0;
  mbSearching = true;
}

// The mapping ties one of eight property slots to a platform property id. Slots that were not
// mapped are skipped when properties are published, stored in a result or read back.
void NetworkSessionManagerLive::setMappedProperty(u32 slot, u32 id) {
  if (slot >= 8) return;
  mMappedProperty[slot] = id;
  mbMapped[slot] = true;
}

void NetworkSessionManagerLive::setSearchConditions(const SearchCondition* conditions, u32 count) {
  mConditionCount = conditions ? (count < 8 ? count : 8) : 0;
  for (u32 i = 0; i < mConditionCount; ++i) mCondition[i] = conditions[i];
}

// All conditions must hold, so an empty list accepts every session. A slot the answer does not
// carry reads as 0: with 4 values sent, a condition on slot 6 with operator 2 and value 1 holds,
// since 0 differs from 1. An unknown operator rejects the session.
bool NetworkSessionManagerLive::matchesSearchFilter(const u32* values, u32 count) const {
  for (u32 i = 0; i < mConditionCount; ++i) {
    const SearchCondition& c = mCondition[i];
    const u32 v = c.mSlot < count && c.mSlot < 8 ? values[c.mSlot] : 0;
    bool ok;
    switch (c.mOperator) {
      case 1: ok = v == c.mValue; break;
      case 2: ok = v != c.mValue; break;
      case 3: ok = v > c.mValue; break;
      case 4: ok = v >= c.mValue; break;
      case 5: ok = v < c.mValue; break;
      case 6: ok = v <= c.mValue; break;
      default: ok = false; break;
    }
    if (!ok) return false;
  }
  return true;
}

void NetworkSessionManagerLive::setSessionProperty(u32 slot, u32 value) {
  if (slot < 8) mPropertyValue[slot] = value;
}

// Word 0 is the count, then each slot has a flag word and a value word: slot 1 uses words 3 and 4.
// A slot whose flag is 0 keeps its earlier value but still counts towards the property count.
void NetworkSessionManagerLive::setSessionProperties(const u32* record) {
  if (!record) return;
  const u32 count = record[0] < 8 ? record[0] : 8;
  for (u32 i = 0; i < count; ++i)
    if (record[1 + 2 * i]) setSessionProperty(i, record[2 + 2 * i]);
  setSessionPropertyCount(count);
}

// The values are cleared first, so an unknown row and slots without a matching property both read
// as 0. Only the return value tells an unknown row from a session whose values really are 0.
bool NetworkSessionManagerLive::getSearchContext(u32 row, u32 (&values)[8]) const {
  std::memset(values, 0, sizeof values);
  const SearchResult* r = getSearchResult(row);
  if (!r) return false;
  for (u32 slot = 0; slot < 8; ++slot) {
    if (!mbMapped[slot]) continue;
    for (u32 i = 0; i < r->mPropertyCount && i < kResultPropertyMax; ++i)
      if (r->mProperty[i].mId == mMappedProperty[slot] && r->mProperty[i].mValue[4] == kTypeInt32)
        std::memcpy(&values[slot], r->mProperty[i].mValue + 12, 4);
  }
  return true;
}

bool NetworkSessionManagerLive::getSearchHostUserId(u32 row, NetworkUniqueId* out) const {
  const SearchResult* r = getSearchResult(row);
  if (!r || !out) return false;
  // The type is checked along with the id, because only a 64-bit property fills the eight bytes
  // read from mValue + 12.
  for (u32 i = 0; i < r->mPropertyCount && i < kResultPropertyMax; ++i)
    if (r->mProperty[i].mId == kPropertyHostId && r->mProperty[i].mValue[4] == kTypeInt64)
      return out->importFrom(4, r->mProperty[i].mValue + 12, sizeof(u64));
  return false;
}

// The filter is stored twice: as conditions for matchesSearchFilter(), which runs on this machine,
// and as property values handed to the mediator when the session type is not system link. A null
// record clears both and the flag for searching without users.
void NetworkSessionManagerLive::setSearchFilter(const u8* record) {
  NetworkXboxMediator* m = mediator();
  if (!record) {
    setSearchConditions(nullptr, 0);
    mbSearchWithoutUsers = false;
    if (m && mSessionType != kTypeSystemLink) m->setSearchParameters(mProcedure, m->getRanked(), m->getGameMode(), 0, nullptr);
    return;
  }
  auto word = [&](u32 at) {
    u32 v = 0;
    std::memcpy(&v, record + at, 4);
    return v;
  };
  const u32 count = word(0) < 8 ? word(0) : 8;
  SearchCondition conditions[8];
  NetworkXboxMediator::Property properties[8];
  for (u32 i = 0; i < count; ++i) {
    // Entries are 12 bytes each after the count word, with the slot in byte 0, the operator in
    // byte 1 and the value at 8. Entry 2 thus starts at 28 and has its value at 36.
    const u8* entry = record + 4 + 12 * i;
    conditions[i].mSlot = entry[0];
    conditions[i].mOperator = entry[1];
    std::memcpy(&conditions[i].mValue, entry + 8, 4);
    setProperty(properties[i], entry[0] < 8 ? mMappedProperty[entry[0]] : 0, kTypeInt32, conditions[i].mValue);
  }
  setSearchConditions(conditions, count);
  // This word lies behind room for all eight entries, at 4 + 96 = 100, however few of them are
  // used. The record must therefore reach at least 104 bytes.
  mbSearchWithoutUsers = word(4 + 12 * 8) != 0;
  if (m && mSessionType != kTypeSystemLink) m->setSearchParameters(mProcedure, m->getRanked(), m->getGameMode(), count, properties);
}

// A user already listed is not added twice, and once the table is full further users are ignored
// without notice. handleSession() then refuses those users, since it answers only listed ones.
void NetworkSessionManagerLive::addInvitedUser(u64 userId) {
  for (u32 i = 0; i < mInvitedCount; ++i)
    if (mInvited[i] == userId) return;
  if (mInvitedCount < sizeof mInvited / sizeof mInvited[0]) mInvited[mInvitedCount++] = userId;
}

// ---- Receive

bool NetworkSessionManagerLive::isSealed(u32 from) const {
  sNetworkLibraryXbox* lib = library();
  net::Layer* l = lib ? lib->getLayer() : nullptr;
  return from != kBroadcast && l && l->handleToAddress(from, nullptr, nullptr, nullptr, nullptr) == 0;
}

bool NetworkSessionManagerLive::allowSearchAnswer(u32 from) {
  const u32 second = u32(networkNow());
  // The counts cover one whole value of networkNow(). As soon as it changes, the table is emptied
  // and every source starts again.
  if (second != mAnswerSecond) {
    mAnswerSecond = second;
    mAnswerSources = 0;
  }
  for (u32 i = 0; i < mAnswerSources; ++i)
    if (mAnswerFrom[i] == from) return mAnswerCount[i] < kSearchAnswersPerSecond ? (++mAnswerCount[i], true) : false;
  // More sources than the table holds in one second: the rest wait.
  if (mAnswerSources == sizeof mAnswerFrom / sizeof mAnswerFrom[0]) return false;
  mAnswerFrom[mAnswerSources] = from;
  mAnswerCount[mAnswerSources++] = 1;
  return true;
}

void NetworkSessionManagerLive::processManagementMessage(u32 from, u8* data, u32 size) {
  constexpr const char* fn = "NetworkSessionManagerLive::processManagementMessage";
  u32 at = 0;
  // One datagram may carry several messages back to back. In 50 bytes a first message of 22 leaves
  // 28, and a second one claiming 30 is refused while the first has already been handled.
  while (at < size) {
    const u32 left = size - at;
    if (left < kMmHeader) {
      NETLOG(kNetLogError, "%s: MM invalid size %d < %d\n", fn, s32(left), s32(kMmHeader));
      ++mManagementRefused;
      return;
    }
    const u8* m = data + at;
    const u32 n = u32(m[0]) << 24 | u32(m[1]) << 16 | u32(m[2]) << 8 | m[3];
    const u8 kind = m[4];
    // The lower bound matters as much as the upper one: a size below the header would make the
    // payload length wrap, and a size of 0 would keep the loop on the same message for good.
    if (n > left || n < kMmHeader) {
      NETLOG(kNetLogError, "%s: MM%d invalid size %d > %d\n", fn, kind, s32(n), s32(left));
      ++mManagementRefused;
      return;
    }
    if (kind < kMmSearch || kind > kMmDummy) {
      NETLOG(kNetLogError, "%s: Unknown MM%d received\n", fn, kind);
      ++mManagementRefused;
      return;
    }
    // Admission and the session description travel only over an
    // authenticated association.
    if (kind >= kMmJoin && kind <= kMmSessionAns && !isSealed(from)) {
      NETLOG(kNetLogWarning, "%s: MM%d not sealed, dropped\n", fn, kind);
      ++mManagementRefused;
    } else {
      const u8* p = m + kMmHeader;
      const u32 pn = n - kMmHeader;
      switch (kind) {
        case kMmSearch: handleSearch(from, p, pn); break;
        case kMmSearchAns: handleSearchAns(p, pn); break;
        case kMmJoin: handleJoin(from, p, pn); break;
        case kMmJoinAns: handleJoinAns(from, p, pn); break;
        case kMmSession: handleSession(from, p, pn); break;
        case kMmSessionAns: handleSessionAns(from, p, pn); break;
        default: NETLOG(kNetLogInfo, " <- MM[c]: Dummy (%d)\n", s32(n)); break;
      }
    }
    at += n;
  }
}

void NetworkSessionManagerLive::handleSearch(u32 from, const u8* p, u32 n) {
  NetworkCursor c(p, n);
  u64 searcher = 0;
  u32 nonce = 0, mode = 0;
  u8 users = 0;
  c.u64v(&searcher), c.u32v(&nonce), c.u32v(&mode), c.u8v(&users);
  if (!c.done() || users < 1 || users > NetworkSessionMember::kUserMax) {
    ++mManagementRefused;
    return;
  }
  NETLOG(kNetLogInfo, " <- MM[b]: Search nonce=0x%0X (%d)\n", nonce, s32(n + kMmHeader));
  NetworkXboxMediator* m = mediator();
  if (!m || !mpTransport || !isHost() || mSessionType != kTypeSystemLink || mbClosed) return;
  // Our own broadcast is no search of another machine.
  if (searcher != 0 && searcher == m->getOfflineXuid(0)) return;
  if (mode != m->getGameMode()) return;
  // The first comparison guards the subtraction against wrapping. With 8 public slots and 6
  // filled, a search for 3 users gets no answer, since only 2 are open.
  if (mMaxPublic < mFilledPublic || mMaxPublic - mFilledPublic < users) return;
  // The limit is asked last, so that searches this session would not answer anyway use up none of
  // a source's count.
  if (!allowSearchAnswer(from)) {
    ++mManagementRefused;
    return;
  }
  putManagementMessageSearchAns(nonce, searcher);
}

void NetworkSessionManagerLive::handleSearchAns(const u8* p, u32 n) {
  constexpr const char* fn = "NetworkSessionManagerLive::processManagementMessageSearchAns";
  NetworkCursor c(p, n);
  u64 searcher = 0, host = 0;
  u32 nonce = 0, slots[4] = {}, values[8] = {};
  u8 info[60] = {}, pass = 0, count = 0;
  char name[16] = {};
  u16 nameBytes = 0;
  u32 infoBytes = 0, got = 0;
  c.u64v(&searcher), c.u64v(&host), c.u32v(&nonce), c.block(info, 60, &infoBytes);
  for (u32& s : slots) c.u32v(&s);
  c.u8v(&pass), c.u8v(&count);
  for (u32& v : values) c.u32v(&v);
  c.u16v(&nameBytes);
  // A name may have at most 15 bytes, which leaves the last byte of name as its terminator. The
  // other two limits keep the later loops and the unpacking inside their arrays.
  if (nameBytes > 15 || count > 8 || infoBytes != 60) c.fail();
  if (nameBytes) c.block(name, 15, &got);
  if (!c.done() || got != nameBytes) {
    ++mManagementRefused;
    return;
  }
  NETLOG(kNetLogInfo, " <- MM[b]: SearchAns nonce=0x%0X (%d)\n", nonce, s32(n + kMmHeader));
  if (!mbSearching) {
    NETLOG(kNetLogInfo, "Not searching\n");
    return;
  }
  if (nonce != mSearchNonce) {
    NETLOG(kNetLogInfo, "Differ request nonce 0x%0X != 0x%0X\n", nonce, mSearchNonce);
    return;
  }
  NetworkXboxMediator* m = mediator();
  // This must give the same id that the search was sent with. It is 0 when the current user is not
  // user 0, and then only answers to a searcher id of 0 match.
  const u64 own = m && mCurrentUser == 0 ? m->getOfflineXuid(0) : 0;
  if (searcher != own) {
    NETLOG(kNetLogInfo, "Differ OfflineXUID 0x%016llX != 0x%016llX\n", (unsigned long long)searcher,
           (unsigned long long)own);
    return;
  }
  if (mResultCount >= mResultCapacity) {
    NETLOG(kNetLogInfo, "Search results buffer is full\n");
    return;
  }
  for (u32 i = 0; i < mResultCount; ++i)
    if (std::memcmp(mResults[i].mInfo.mId, info, 8) == 0) {
      char hex[17];
      hexId(info, hex);
      NETLOG(kNetLogInfo, "Duplicate session SessionID=0x%s\n", hex);
      return;
    }
  if (!matchesSearchFilter(values, count)) {
    NETLOG(kNetLogInfo, "Not match\n");
    return;
  }
  // The row is claimed only after every check has passed, and it is reset because the table is
  // used again from one search to the next.
  SearchResult& r = mResults[mResultCount++];
  r = SearchResult();
  unpackInfo(info, &r.mInfo);
  r.mOpenPublic = slots[2], r.mOpenPrivate = slots[3];
  // The message carries maxima and open slots, while a row holds filled and open ones. A maximum
  // of 8 with 5 open gives 3 filled, and more open than the maximum gives 0.
  r.mFilledPublic = slots[0] > slots[2] ? slots[0] - slots[2] : 0;
  r.mFilledPrivate = slots[1] > slots[3] ? slots[1] - slots[3] : 0;
  // The step through u8 keeps bytes above 0x7F from being sign-extended into a different 16-bit
  // character.
  for (u32 i = 0; i < 15 && name[i]; ++i) r.mHostName[i] = char16_t(u8(name[i]));
  u32 k = 0;
  // The host's id and name always take the first two properties, so the mapped slots get what
  // remains of kResultPropertyMax. The name property holds no text, which is in mHostName.
  setProperty(r.mProperty[k++], kPropertyHostId, kTypeInt64, host);
  setProperty(r.mProperty[k++], kPropertyHostName, kTypeWideString, 0);
  for (u32 j = 0; j < count; ++j) {
    if (!mbMapped[j]) continue;
    if (k == kResultPropertyMax) {
      NETLOG(kNetLogError, "%s: properties buffer over %d (propertyList %d)\n", fn, s32(kResultPropertyMax), s32(k));
      break;
    }
    setProperty(r.mProperty[k++], mMappedProperty[j], kTypeInt32, values[j]);
  }
  r.mPropertyCount = k;
}

void NetworkSessionManagerLive::handleJoin(u32 from, const u8* p, u32 n) {
  constexpr const char* fn = "NetworkSessionManagerLive::processManagementMessageJoin";
  NetworkCursor c(p, n);
  Joiner j;
  u8 users = 0, phraseBytes = 0;
  u8 phrase[kPassBytes] = {};
  u32 got = 0;
  c.fixedBlock(j.mKeyId, 8), c.u8v(&users);
  // The message is marked as bad and the count set to 0 together, so the loop below can't run past
  // the arrays of the joiner.
  if (users < 1 || users > NetworkSessionMember::kUserMax) c.fail(), users = 0;
  for (u32 u = 0; u < users; ++u) {
    u8 f[3] = {};
    c.bytes(f, 3);
    j.mUserIndex[u] = f[0], j.mbPrivate[u] = f[1] != 0, j.mbHasVoice[u] = f[2] != 0;
    c.block(j.mName[u], 16);
    j.mName[u][15] = 0;
    c.u64v(&j.mXuid[u]), c.u64v(&j.mOfflineXuid[u]);
  }
  c.fixedBlock(j.mAddress.mBytes, 36), c.u8v(&phraseBytes);
  if (phraseBytes) c.block(phrase, kPassBytes - 1, &got);
  // A phrase longer than kPassBytes - 1 makes the two lengths differ and the whole Join is
  // dropped. The last byte of the buffer therefore stays 0.
  if (!c.done() || got != phraseBytes) {
    ++mManagementRefused;
    net::secureZero(phrase, sizeof phrase);
    return;
  }
  NETLOG(kNetLogInfo, " <- MM[c]: Join (%d)\n", s32(n + kMmHeader));
  j.mUserCount = users;
  // The joiner points at the local buffer, so the pointer holds only during this call. Each way
  // out clears the buffer first, and a new return must do the same.
  j.mpPassPhrase = phrase;
  if (mpTransport && isHost()) {
    // A Join again over the association of a member admitted with these
    // users: its answer was lost on the way, and the same answer goes again.
    for (const NetworkSessionMember& m : mMembers) {
      if (!m.mbActive || m.mInAddr != from || m.mUserCount != users) continue;
      bool same = true;
      // The offline ids are compared in order, so the same users sent in another order are not
      // taken as a repeat and go on to connectMember().
      for (u32 u = 0; u < users; ++u) same = same && m.mOfflineXuid[u] == j.mOfflineXuid[u];
      if (!same) continue;
      NETLOG(kNetLogInfo, "%s: the Join of an admitted member again: answered again\n", fn);
      putManagementMessageJoinAns(from, users, m.mMemberIndex, m.mbPrivate, ErrorRecord());
      net::secureZero(phrase, sizeof phrase);
      return;
    }
  }
  if (mpTransport && isHost() && !mpRequests[kReqQuit]) {
    u32 inAddr = NetworkSessionMember::kNoAddress;
    u8 connection = kNone;
    ErrorRecord e;
    const s32 r = connectMember(j, &inAddr, &connection, &e);
    if (r == 0) {
      const NetworkSessionMember& m = mMembers[connection & 15];
      putManagementMessageJoinAns(inAddr, users, m.mMemberIndex, m.mbPrivate, e);
    } else if (inAddr != NetworkSessionMember::kNoAddress) {
      NETLOG(kNetLogNote, "%s: refused 0x%X kind %d\n", fn, e.mCode, s32(e.mKind));
      putManagementMessageJoinAns(inAddr, 0, nullptr, nullptr, e);
      // The address is released unless a member already speaks over it (a
      // second Join of a machine already in the session).
      bool held = false;
      for (const NetworkSessionMember& m : mMembers) held = held || (m.mbActive && m.mInAddr == inAddr);
      if (!held)
        if (sNetworkLibraryXbox* lib = library()) lib->releaseInAddr(&inAddr, false);
    }
  }
  net::secureZero(phrase, sizeof phrase);
}

void NetworkSessionManagerLive::handleJoinAns(u32 from, const u8* p, u32 n) {
  constexpr const char* fn = "NetworkSessionManagerLive::processManagementMessageJoinAns";
  NetworkCursor c(p, n);
  u8 admitted = 0, index[4] = {}, granted[4] = {}, record[12] = {}, started = 0, hostUsers = 0;
  u32 recordBytes = 0, flags = 0;
  Joiner h;
  c.u8v(&admitted);
  if (admitted > NetworkSessionMember::kUserMax) c.fail(), admitted = 0;
  for (u32 u = 0; u < admitted; ++u) c.u8v(&index[u]), c.u8v(&granted[u]);
  c.block(record, 12, &recordBytes), c.u8v(&started), c.u8v(&h.mbEntry), c.u32v(&h.mUserState), c.u8v(&hostUsers);
  if (recordBytes != 12 || hostUsers < 1 || hostUsers > NetworkSessionMember::kUserMax) c.fail(), hostUsers = 0;
  for (u32 u = 0; u < hostUsers; ++u) {
    u8 f[4] = {};
    c.bytes(f, 4);
    h.mMemberIndex[u] = f[0], h.mUserIndex[u] = f[1], h.mbPrivate[u] = f[2] != 0, h.mbHasVoice[u] = f[3] != 0;
    c.block(h.mName[u], 16);
    h.mName[u][15] = 0;
    c.u64v(&h.mXuid[u]), c.u64v(&h.mOfflineXuid[u]);
  }
  c.u32v(&flags), c.fixedBlock(h.mAddress.mBytes, 36);
  if (!c.done()) {
    ++mManagementRefused;
    return;
  }
  // Only the answer the join waits for, from where the Join went.
  if (mJoinWait != kWaitJoinAns || from != mJoinFrom || !mpTransport) {
    NETLOG(kNetLogWarning, "%s: JoinAns not awaited, dropped\n", fn);
    ++mManagementRefused;
    return;
  }
  NETLOG(kNetLogInfo, " <- MM[h]: JoinAns (%d)\n", s32(n + kMmHeader));
  h.mUserCount = hostUsers;
  NetworkSessionMember& self = mMembers[0];
  // The second bound keeps an answer that admits more users than this machine asked for from
  // filling slots without a user. The granted flag replaces the one this machine requested.
  for (u32 u = 0; u < admitted && u < self.mUserCount; ++u) {
    self.mMemberIndex[u] = index[u];
    self.mbPrivate[u] = granted[u];
  }
  if (admitted) mOwnMember = index[0];
  u32 w[3] = {};
  for (u32 i = 0; i < 12; ++i) w[i / 4] |= u32(record[i]) << (8 * (i % 4));
  mJoinError = {w[0], w[1], w[2]};
  mHostIndex = mPreviousHost = h.mMemberIndex[0];
  // Ending the wait makes a second answer, which can follow a repeated Join, drop out at the check
  // above.
  mJoinWait = kWaitNone;
  mbJoinAnswered = true;
  // A refusal ends here: mJoinError now holds the host's reason, and moveJoin() picks it up in
  // step 7.
  if (admitted == 0) return;
  // The host sends its own flags with bit 0 set, which marks the host, so it is taken out here.
  // From 0x102F the mask leaves 0x2F, and the joiner keeps 0x2E.
  const u32 hostFlags = flags & kAdoptedFlags & ~1u;
  if (mCreateFlags != hostFlags) {
    NETLOG(kNetLogWarning, "%s: Modify session create flags 0x%X -> 0x%X\n", fn, mCreateFlags, hostFlags);
    mCreateFlags = hostFlags;
    const u32 r = online::sessions().modify(mHandle, mMaxPublic, mMaxPrivate);
    // A failed modify is only logged, and the join goes on with the host's flags in mCreateFlags.
    if (r != 0) NETLOG(kNetLogError, "%s: XSessionModify() failed Return=%d\n", fn, s32(r));
  }
  // The answer carries no session id, so the host's entry gets the id of the session being joined.
  std::memcpy(h.mKeyId, mInfo.mId, 8);
  u32 inAddr = NetworkSessionMember::kNoAddress;
  u8 connection = kNone;
  ErrorRecord e;
  if (connectMember(h, &inAddr, &connection, &e) != 0) {
    if (sNetworkLibraryXbox* lib = library()) lib->releaseInAddr(&inAddr, false);
    // The error replaces the host's good answer, so that step 7 fails the join although the host
    // admitted this machine.
    mJoinError = e;
    return;
  }
  // The transport is given the connection number from connectMember(), which is a different number
  // from the member index in mHostIndex.
  mpTransport->setHostIndex(connection);
}

void NetworkSessionManagerLive::handleSession(u32 from, const u8* p, u32 n) {
  constexpr const char* fn = "NetworkSessionManagerLive::processManagementMessageSession";
  NetworkCursor c(p, n);
  u8 id[8] = {};
  net::TitleAddress address;
  u32 idBytes = 0;
  c.block(id, 8, &idBytes), c.fixedBlock(address.mBytes, 36);
  if (!c.done() || idBytes != 8) {
    ++mManagementRefused;
    return;
  }
  NETLOG(kNetLogInfo, " <- MM[s]: Session (%d)\n", s32(n + kMmHeader));
  if (!mpTransport || mpRequests[kReqQuit]) return;
  // The description goes only to a user this machine invited to this very
  // session, as the secure layer authenticated the asker.
  u64 user = 0;
  sNetworkLibraryXbox* lib = library();
  net::Layer* l = lib ? lib->getLayer() : nullptr;
  bool invited = false;
  // The user id comes from the secure layer and not from the message, so an asker can't claim to
  // be someone else. An id of 0 is never treated as invited, and the session id must match the
  // current one.
  if (std::memcmp(id, mInfo.mId, 8) == 0 && l && l->handleToAddress(from, nullptr, nullptr, &user, nullptr) == 0)
    for (u32 i = 0; i < mInvitedCount; ++i) invited = invited || (user != 0 && mInvited[i] == user);
  if (!invited) {
    NETLOG(kNetLogWarning, "%s: Session asked by a user not invited, dropped\n", fn);
    ++mManagementRefused;
    return;
  }
  putManagementMessageSessionAns(from);
}

void NetworkSessionManagerLive::handleSessionAns(u32 from, const u8* p, u32 n) {
  constexpr const char* fn = "NetworkSessionManagerLive::processManagementMessageSessionAns";
  NetworkCursor c(p, n);
  u8 platform = 0, info[60] = {}, ranked = 0, slots[4] = {}, phraseBytes = 0;
  u8 phrase[kPassBytes] = {};
  u32 flags = 0, mode = 0, infoBytes = 0, got = 0;
  c.u8v(&platform), c.u32v(&flags), c.block(info, 60, &infoBytes), c.u8v(&ranked), c.u32v(&mode), c.bytes(slots, 4);
  c.u8v(&phraseBytes);
  if (phraseBytes) c.block(phrase, kPassBytes - 1, &got);
  // Until this check and the next one have passed, only locals are written, so a bad or unexpected
  // answer leaves the join as it was.
  if (!c.done() || infoBytes != 60 || got != phraseBytes) {
    ++mManagementRefused;
    net::secureZero(phrase, sizeof phrase);
    return;
  }
  if (mJoinWait != kWaitSessionAns || from != mJoinFrom) {
    NETLOG(kNetLogWarning, "%s: SessionAns not awaited, dropped\n", fn);
    ++mManagementRefused;
    net::secureZero(phrase, sizeof phrase);
    return;
  }
  NETLOG(kNetLogInfo, " <- MM[s]: SessionAns (%d)\n", s32(n + kMmHeader));
  NetworkXboxMediator* m = mediator();
  if (m) m->setRanked(ranked == 1), m->setGameMode(mode);
  mPlatformFlags = platform;
  mMaxPublic = slots[2], mMaxPrivate = slots[3];
  mJoinWait = kWaitNone;
  mbJoinAnswered = true;
  // The session information from the invite is replaced by that of the answer, so step 5 of
  // moveJoin() connects to the host named here, which may be another machine than the inviter.
  unpackInfo(info, &mInfo);
  const u32 extra = m ? m->getExtraSessionFlags() : 0;
  // This gives the same bits as buildCreateFlags(false) for an online session. With extra 0x300 a
  // ranked session gets 0x33E, while an unranked one loses 0x300 and gets 0x2E.
  mCreateFlags = ranked == 1 ? (extra | 0x3Eu) : ((extra & ~0x32Eu) | 0x2Eu);
  if (m) m->setContextGameTypeAndGameMode(mCurrentUser);
  char hex[17];
  hexId(mInfo.mId, hex);
  NETLOG(kNetLogNote, "%s: (Join to LIVE session by invite)\n", fn);
  NETLOG(kNetLogNote, "  SessionID=0x%s\n", hex);
  NETLOG(kNetLogNote, "  PublicSlots=%2d/%2d PrivateSlots=%2d/%2d\n", s32(slots[0]), s32(slots[2]), s32(slots[1]),
         s32(slots[3]));
  // With a length of 0, the password this machine already holds is left as it is.
  if (phraseBytes) setSessionPassword(phrase, phraseBytes);
  net::secureZero(phrase, sizeof phrase);
  // An empty error record marks the answer as good: step 2 of moveJoin() goes on to create the
  // platform session only when mCode is 0.
  mJoinError = ErrorRecord();
}
