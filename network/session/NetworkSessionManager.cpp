// The session manager's base: the request table and its scheduler, the
// sends by member index, and the byte queue; and the community service's base.
#include "network/session/NetworkSessionManager.h"

#include <cstring>
#include <new>

#include "network/core/sNetworkLibrary.h"
#include "network/transport/NetworkSessionStable.h"

// ---- Byte queue

void NetworkByteQueue::drop(u32 n) {
  // The unread bytes are kept at the front of mpData, so taking n bytes slides the rest down. With
  // 6 bytes held, drop(4) moves bytes 4 and 5 to 0 and 1 and leaves mCount at 2. The ranges can
  // overlap, hence memmove. n must not exceed mCount, or the unsigned subtraction wraps; the read
  // methods check this before they call.
  std::memmove(mpData, mpData + n, mCount - n);
  mCount -= n;
}

bool NetworkByteQueue::write(const void* data, u32 size) {
  // Compares against the free space instead of adding size to mCount, because that sum could wrap
  // for a huge size. With capacity 8 and 6 bytes held, a size of 3 is refused and nothing is
  // stored. Null data is accepted only with size 0.
  if (size > mCapacity - mCount || (!data && size)) return false;
  if (size) std::memcpy(mpData + mCount, data, size);
  mCount += size;
  return true;
}

bool NetworkByteQueue::writeU16(u16 v) {
  u8 b[2];
  // The value goes through a byte array, so readU16 can undo it with the matching get16 whatever
  // the alignment of the queue position.
  netbytes::put16(b, v);
  return write(b, 2);
}

bool NetworkByteQueue::writeU32(u32 v) {
  u8 b[4];
  netbytes::put32(b, v);
  return write(b, 4);
}

bool NetworkByteQueue::writeBlock(const void* data, u16 size) {
  // Room for the two-byte length and the payload is checked together, so a full queue never ends
  // up with a length whose payload did not fit. A block of 10 bytes needs 12 free.
  if (u32(size) + 2 > mCapacity - mCount) return false;
  writeU16(size);
  return write(data, size);
}

// Reads the length that writeBlock put in front, then the payload. A return of 0 stands for an
// empty block as well as for a failed read, so callers can't tell the two apart by the result.
u32 NetworkByteQueue::readBlock(void* buffer, u32 capacity) {
  u16 n = 0;
  if (!readU16(&n)) return 0;
  if (n > mCount || n > capacity || (!buffer && n)) return 0;
  if (n) std::memcpy(buffer, mpData, n);
  drop(n);
  return n;
}

bool NetworkByteQueue::readUniqueId(NetworkUniqueId* id) {
  if (mCount < NetworkUniqueId::kBytes || !id) return false;
  // The id has to be taken before drop(), which moves later bytes over these.
  id->setBytes(mpData);
  drop(NetworkUniqueId::kBytes);
  return true;
}

// Takes all of size or nothing. A null out skips the bytes: they leave the queue without being
// copied.
bool NetworkByteQueue::read(void* out, u32 size) {
  if (mCount < size) return false;
  if (out) std::memcpy(out, mpData, size);
  drop(size);
  return true;
}

bool NetworkByteQueue::readU32(u32* v) {
  u8 b[4];
  if (!read(b, 4)) return false;
  // A null v still consumes the four bytes, which lets a caller step over a field.
  if (v) *v = netbytes::get32(b);
  return true;
}

bool NetworkByteQueue::readU16(u16* v) {
  u8 b[2];
  if (!read(b, 2)) return false;
  if (v) *v = netbytes::get16(b);
  return true;
}

bool NetworkByteQueue::readU8(u8* v) { return read(v, 1); }

// ---- Session manager base

namespace {
// Which request slots hold a slot back while they are started.
constexpr u32 waitMask(u32 slot) {
  using M = NetworkSessionManager;
  switch (slot) {
    case M::kReqNetworkStart: return 1u << M::kReqNetworkStop;
    case M::kReqNetworkStop:
      return 1u << M::kReqNetworkStart | 1u << M::kReqCreate | 1u << M::kReqJoin | 1u << M::kReqQuit |
             1u << M::kReqLeave;
    // Create and join share a mask that names neither of them, so they don't wait for each other.
    case M::kReqCreate:
    case M::kReqJoin:
      return 1u << M::kReqNetworkStart | 1u << M::kReqNetworkStop | 1u << M::kReqQuit | 1u << M::kReqLeave;
    // Leave waits for quit, but quit does not wait for leave, so a quit can start while a leave is
    // running.
    case M::kReqQuit:
      return 1u << M::kReqNetworkStart | 1u << M::kReqNetworkStop | 1u << M::kReqCreate | 1u << M::kReqJoin;
    case M::kReqLeave:
      return 1u << M::kReqNetworkStart | 1u << M::kReqNetworkStop | 1u << M::kReqCreate | 1u << M::kReqJoin |
             1u << M::kReqQuit;
    // Slots without a rule start on the next move() after they are queued.
    default: return 0;
  }
}
}  // namespace

// The qualified call names this class's own final(); the derived part of the object is already
// gone at this point.
NetworkSessionManager::~NetworkSessionManager() { NetworkSessionManager::final(); }

void NetworkSessionManager::init(Callback callback, void* user) {
  mpCallback = callback;
  mpUser = user;
  NetworkSessionManager::clear();
}

// Only overwrites the pointers and frees nothing. On an object that still owns a transport or
// requests, final() has to come first, or they leak.
void NetworkSessionManager::clear() {
  mpTransport = nullptr;
  for (u32 i = 0; i < kRequestMax; ++i) {
    mpRequests[i] = nullptr;
    mbStarted[i] = 0;
  }
}

// Frees what the manager owns. Pointers are nulled as they are freed, so the destructor can run
// this again after an explicit call. By the time the requests are reset, mpTransport is already
// null.
void NetworkSessionManager::final() {
  if (mpTransport) {
    mpTransport->closeAll();
    delete mpTransport;
    mpTransport = nullptr;
  }
  for (u32 i = 0; i < kRequestMax; ++i) deleteRequest(i);
}

// Sets a default on the transport type, not on mpTransport, so it needs no live transport.
void NetworkSessionManager::setRelayRaw(u32 value) { NetworkSessionStable::setDefaultRelayRaw(value != 0); }

// Looks at the started flags, not at the request pointers. While a create is started, a queued
// network stop is held back because its mask has the create bit; a queued join is not.
bool NetworkSessionManager::waits(u32 slot) const {
  const u32 mask = waitMask(slot);
  for (u32 i = 0; i < kRequestMax; ++i)
    if ((mask & (1u << i)) && mbStarted[i]) return true;
  return false;
}

// Runs one tick: the transport first, then at most one step for each request. Slots are visited by
// index, so when two queued requests exclude each other, the lower slot starts first, whatever
// order they were asked for in.
void NetworkSessionManager::move() {
  if (mpTransport) mpTransport->move();
  for (u32 i = 0; i < kRequestMax; ++i) {
    NetworkRequest* r = mpRequests[i];
    if (!r) continue;
    if (!mbStarted[i]) {
      // A held-back request stays in its slot and is tried again on the next call.
      if (waits(i)) continue;
      mbStarted[i] = 1;
    }
    // A nonzero result from step() ends the request. Its slot stays occupied during the step, so a
    // start() on the same slot from inside it is ignored.
    if (r->isMoving() && r->step() != 0) r->reset();
    if (!r->isMoving()) {
      deleteRequest(i);
      // Clearing the flag releases the slots that wait on this one; those with a higher index can
      // start within this same pass.
      mbStarted[i] = 0;
    }
  }
}

// Resets and frees the request, and leaves mbStarted to the caller. Deleting one that is still
// moving is carried out too, with a warning.
void NetworkSessionManager::deleteRequest(u32 slot) {
  if (slot >= kRequestMax || !mpRequests[slot]) return;
  NetworkRequest* r = mpRequests[slot];
  if (r->isMoving()) NETLOG(kNetLogWarning, "NetworkSessionManager::deleteRequest: request is moving.\n");
  r->reset();
  delete r;
  mpRequests[slot] = nullptr;
}

void NetworkSessionManager::cancel(u32 slot) {
  // Only raises the flag. The request keeps its slot until move() finds that it no longer moves.
  if (NetworkRequest* r = mpRequests[slot]; r && !r->mbCancel) r->mbCancel = 1;
}

// Queues a request; its first step comes from a later move(). A slot holds one request at a time,
// so a call for an occupied slot is dropped without notice, as is one whose allocation fails.
// Callers pass addresses of their own locals, so args is valid only during this call.
void NetworkSessionManager::start(u32 slot, NetworkRequest::Step step, u32 count, const u32* args) {
  if (slot >= kRequestMax || mpRequests[slot]) return;
  auto* r = new (std::nothrow) NetworkRequest;
  if (!r) return;
  r->setup(this, step, count, args);
  mpRequests[slot] = r;
}

void NetworkSessionManager::startNetwork(u32 mode) {
  // thunk wraps the member function as a plain Step. The slot decides both what the request waits
  // for and which other calls it blocks.
  start(kReqNetworkStart, &thunk<&NetworkSessionManager::moveNetworkStart>, 1, &mode);
}
void NetworkSessionManager::stopNetwork() {
  start(kReqNetworkStop, &thunk<&NetworkSessionManager::moveNetworkStop>, 0, nullptr);
}
void NetworkSessionManager::createSession(u32 a, u32 b) {
  const u32 args[2] = {a, b};
  start(kReqCreate, &thunk<&NetworkSessionManager::moveCreate>, 2, args);
}
void NetworkSessionManager::searchSession(u32 a) {
  start(kReqSearch, &thunk<&NetworkSessionManager::moveSearch>, 1, &a);
}
void NetworkSessionManager::unsupportedRequest(u32 a) {
  start(kReqUnsupported, &thunk<&NetworkSessionManager::moveUnsupported>, 1, &a);
}
void NetworkSessionManager::joinSession(u32 a) { start(kReqJoin, &thunk<&NetworkSessionManager::moveJoin>, 1, &a); }
void NetworkSessionManager::leaveSession() {
  start(kReqLeave, &thunk<&NetworkSessionManager::moveLeave>, 0, nullptr);
}
void NetworkSessionManager::inquireSessions(u32 count, const u32* rows) {
  // start() would refuse an occupied slot as well, but only after the rows of the pending request
  // had been overwritten.
  if (mpRequests[kReqInquire]) return;
  for (u32 i = 0; i < count && i < kQosRowMax; ++i) mInquireRows[i] = rows ? rows[i] : 0;
  start(kReqInquire, &thunk<&NetworkSessionManager::moveInquire>, 1, &count);
}
void NetworkSessionManager::pingSessions(u32 count, const u32* rows) {
  if (mpRequests[kReqPing]) return;
  // Null rows give zero entries, and at most kQosRowMax rows are stored.
  for (u32 i = 0; i < count && i < kQosRowMax; ++i) mPingRows[i] = rows ? rows[i] : 0;
  start(kReqPing, &thunk<&NetworkSessionManager::movePing>, 1, &count);
}
void NetworkSessionManager::setSessionOpen(u8 close) {
  // Request arguments are passed as u32 values, so the byte is widened into a local first.
  const u32 arg = close;
  start(kReqOpen, &thunk<&NetworkSessionManager::moveOpen>, 1, &arg);
}
void NetworkSessionManager::quitSession() { start(kReqQuit, &thunk<&NetworkSessionManager::moveQuit>, 0, nullptr); }
void NetworkSessionManager::chat(const char* text, const u8* members, u8 count) {
  // The text and member list live in the manager, not in the request, so they must not change
  // while a chat is pending.
  if (mpRequests[kReqChat]) return;
  // n becomes the text length in bytes, capped at kChatTextMax; null text counts as empty. If a
  // three-byte character has its lead byte at kChatTextMax - 1, the byte at the cut is a
  // continuation byte, so n steps back by one and the whole character is left out.
  u32 n = 0;
  while (text && n < kChatTextMax && text[n]) ++n;
  // A cut never splits a character: its continuation bytes go with it.
  if (n == kChatTextMax)
    while (n > 0 && (u8(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(mChatText, text ? text : "", n);
  mChatText[n] = 0;
  mChatLength = n;
  // A null member list gives a count of 0, and a longer list is cut to the size of mChatMembers.
  mChatMemberCount = members ? u8(count < sizeof mChatMembers ? count : sizeof mChatMembers) : 0;
  if (mChatMemberCount) std::memcpy(mChatMembers, members, mChatMemberCount);
  const u32 arg = mChatMemberCount;
  start(kReqChat, &thunk<&NetworkSessionManager::moveChat>, 1, &arg);
}
void NetworkSessionManager::notifyState(u32 state) {
  start(kReqNotifyState, &thunk<&NetworkSessionManager::moveNotifyState>, 1, &state);
}
void NetworkSessionManager::kickMember(u8 member) {
  const u32 arg = member;
  start(kReqKick, &thunk<&NetworkSessionManager::moveKick>, 1, &arg);
}
void NetworkSessionManager::showInviteDialog() {
  start(kReqInvite, &thunk<&NetworkSessionManager::moveInvite>, 0, nullptr);
}
void NetworkSessionManager::entrySession(u8 entry) {
  const u32 arg = entry;
  start(kReqEntry, &thunk<&NetworkSessionManager::moveEntry>, 1, &arg);
}
void NetworkSessionManager::matchSession() {
  start(kReqMatch, &thunk<&NetworkSessionManager::moveMatch>, 0, nullptr);
}
void NetworkSessionManager::startSession() {
  start(kReqStart, &thunk<&NetworkSessionManager::moveStart>, 0, nullptr);
}
void NetworkSessionManager::terminateSession() {
  start(kReqTerminate, &thunk<&NetworkSessionManager::moveTerminate>, 0, nullptr);
}
void NetworkSessionManager::endSession() { start(kReqEnd, &thunk<&NetworkSessionManager::moveEnd>, 0, nullptr); }

// ---- Transport by member index

u32 NetworkSessionManager::getMemberBandwidth(u32 member) const {
  return mpTransport ? mpTransport->getBandwidth(getConnectionIndexOfMember(member)) : 0;
}

f32 NetworkSessionManager::getMemberRtt(u32 member) const {
  return mpTransport ? mpTransport->getRtt(getConnectionIndexOfMember(member)) : 0.0f;
}

// Common exit for the sends. Without a transport or with no targets, nothing is sent and the
// caller is not told.
void NetworkSessionManager::put(const u8* data, s32 size, u32 channel, u32 count, const u8* targets, u8 priority) {
  if (mpTransport && count) mpTransport->put(data, size, channel, count, targets, priority);
}

void NetworkSessionManager::sendToAll(const u8* data, s32 size) {
  // One target byte with a special value stands for the whole group, so the count is 1 and no
  // member lookup is needed.
  const u8 all = NetworkSessionStable::kAll;
  put(data, size, 0, 1, &all, 255);
}
void NetworkSessionManager::sendToAllUnreliable(const u8* data, s32 size, u8 priority) {
  const u8 all = NetworkSessionStable::kAll;
  // The unreliable sends use channel 1 with the caller's priority; the others use channel 0 with a
  // fixed 255.
  put(data, size, 1, 1, &all, priority);
}
void NetworkSessionManager::sendToOthers(const u8* data, s32 size) {
  const u8 others = NetworkSessionStable::kAllButSelf;
  put(data, size, 0, 1, &others, 255);
}
void NetworkSessionManager::sendToOthersUnreliable(const u8* data, s32 size, u8 priority) {
  const u8 others = NetworkSessionStable::kAllButSelf;
  put(data, size, 1, 1, &others, priority);
}

// Translates member indices to connection indices before sending. Members without a connection are
// skipped and take no room: for three members of which the second has none, two targets are passed
// on. If none is left, put() sends nothing.
void NetworkSessionManager::putMembers(const u8* data, s32 size, u32 count, const u8* members, u32 channel,
                                       u8 priority) {
  if (!mpTransport || !members) return;
  u8 slots[kMemberSlots];
  u32 n = 0;
  for (u32 i = 0; i < count && n < kMemberSlots; ++i)
    if (const u8 s = getConnectionIndexOfMember(members[i]); s != kNoSlot) slots[n++] = s;
  put(data, size, channel, n, slots, priority);
}

void NetworkSessionManager::sendToMembers(const u8* data, s32 size, u32 count, const u8* members) {
  putMembers(data, size, count, members, 0, 255);
}

void NetworkSessionManager::sendToMembersUnreliable(const u8* data, s32 size, u32 count, const u8* members,
                                                    u8 priority) {
  putMembers(data, size, count, members, 1, priority);
}

void NetworkSessionManager::sendToMember(const u8* data, s32 size, u32 member) {
  if (!mpTransport) return;
  const u8 s = getConnectionIndexOfMember(member);
  // A member without a connection is skipped, so kNoSlot never reaches the transport as a target.
  if (s != kNoSlot) put(data, size, 0, 1, &s, 255);
}

void NetworkSessionManager::sendToMemberUnreliable(const u8* data, s32 size, u32 member, u8 priority) {
  if (!mpTransport) return;
  const u8 s = getConnectionIndexOfMember(member);
  if (s != kNoSlot) put(data, size, 1, 1, &s, priority);
}

// Advances the transport without stepping any request. move() advances it as well, so calling both
// gives it two moves.
void NetworkSessionManager::pumpLink() {
  if (mpTransport) mpTransport->move();
}

void NetworkSessionManager::receiveAll() {
  // Unlike pumpLink(), receiving also requires an established session.
  if (mpTransport && isEstablished()) mpTransport->receive();
}
void NetworkSessionManager::sleep(u32 seconds) {
  if (mpTransport) mpTransport->sleep(seconds);
}
void NetworkSessionManager::awake() {
  if (mpTransport) mpTransport->awake();
}
// This and the setters below go straight to the live transport. Nothing is stored here, so a value
// set while there is no transport is lost.
void NetworkSessionManager::setEstablishLimits(s32 attempts, s32 congestion) {
  if (mpTransport) mpTransport->setEstablishLimits(attempts, congestion);
}
void NetworkSessionManager::setHostLossTime(f32 seconds) {
  if (mpTransport) mpTransport->setHostLossTime(seconds);
}
void NetworkSessionManager::setLinkRetryInterval(f32 seconds) {
  if (mpTransport) mpTransport->setLinkRetryInterval(seconds);
}
void NetworkSessionManager::setAuthTimeout(f32 seconds) {
  if (mpTransport) mpTransport->setAuthTimeout(seconds);
}
void NetworkSessionManager::setNoRecvTimeout(f32 seconds) {
  if (mpTransport) mpTransport->setNoRecvTimeout(seconds);
}
void NetworkSessionManager::setRate(s32 bytes, s32 divisor) {
  if (mpTransport) mpTransport->setRate(bytes, divisor);
}

// ---- Community base

void NetworkCommunity::FriendTable::reset() {
  for (Friend& f : mEntries) {
    f.mId = NetworkUniqueId();
    std::memset(f.mName, 0, sizeof f.mName);
    std::memset(f.mLongName, 0, sizeof f.mLongName);
  }
  mCount = 0;
}

void NetworkCommunity::init(Callback callback, void* user) {
  mpCallback = callback;
  mpUser = user;
  NetworkCommunity::clear();
}

// Forgets the requests without freeing them; release() is what frees them.
void NetworkCommunity::clear() {
  for (auto& r : mpRequests) r = nullptr;
}

void NetworkCommunity::release() {
  for (u32 i = 0; i < kRequestMax; ++i) deleteRequest(i);
}

// Works like the session manager's loop but without started flags or wait masks: each queued
// request gets a step on every call, independent of the other slots.
void NetworkCommunity::move() {
  for (u32 i = 0; i < kRequestMax; ++i) {
    NetworkRequest* r = mpRequests[i];
    if (!r) continue;
    if (r->isMoving() && r->step() != 0) r->reset();
    if (!r->isMoving()) deleteRequest(i);
  }
}

// The slot is nulled after the delete, which lets start() use it again and makes a repeated call
// do nothing.
void NetworkCommunity::deleteRequest(u32 slot) {
  if (slot >= kRequestMax || !mpRequests[slot]) return;
  NetworkRequest* r = mpRequests[slot];
  if (r->isMoving()) NETLOG(kNetLogWarning, "NetworkCommunity::deleteRequest: request is moving.\n");
  r->reset();
  delete r;
  mpRequests[slot] = nullptr;
}

// As in the session manager, one request per slot: asking again while the first is pending has no
// effect, and the new arguments are dropped.
void NetworkCommunity::start(u32 slot, NetworkRequest::Step step, u32 count, const u32* args) {
  if (slot >= kRequestMax || mpRequests[slot]) return;
  auto* r = new (std::nothrow) NetworkRequest;
  if (!r) return;
  r->setup(this, step, count, args);
  mpRequests[slot] = r;
}

// The slot numbers here are plain literals. Each must be distinct and below kRequestMax, or
// start() ignores the request.
void NetworkCommunity::startRequest1() { start(1, &thunk<&NetworkCommunity::moveRequest1>, 0, nullptr); }
void NetworkCommunity::startRequest2() { start(2, &thunk<&NetworkCommunity::moveRequest2>, 0, nullptr); }
void NetworkCommunity::getAccountSelfCountry() {
  start(4, &thunk<&NetworkCommunity::moveGetAccountSelfCountry>, 0, nullptr);
}
void NetworkCommunity::getAccountSelfLanguage() {
  start(5, &thunk<&NetworkCommunity::moveGetAccountSelfLanguage>, 0, nullptr);
}
void NetworkCommunity::getFriendList() { start(6, &thunk<&NetworkCommunity::moveGetFriendList>, 0, nullptr); }
void NetworkCommunity::editFriendList() { start(7, &thunk<&NetworkCommunity::moveEditFriendList>, 0, nullptr); }
void NetworkCommunity::showDialog(u32 a, u32 b, u32 c) {
  const u32 args[3] = {a, b, c};
  start(8, &thunk<&NetworkCommunity::moveShowDialog>, 3, args);
}
void NetworkCommunity::getUserBinary(u32 id, u32 capacity, u32 offset) {
  // The step receives these by position, so their order has to stay in line with
  // moveGetUserBinary.
  const u32 args[3] = {id, capacity, offset};
  start(9, &thunk<&NetworkCommunity::moveGetUserBinary>, 3, args);
}
void NetworkCommunity::startRequest10(u32 a, u32 b, u32 c, u32 d) {
  const u32 args[4] = {a, b, c, d};
  start(10, &thunk<&NetworkCommunity::moveRequest10>, 4, args);
}
