// The reliable session: member slots, their link and route state machines,
// the session control units, transmission over the members' routes and the
// delivery of received units.
#include "network/transport/NetworkSessionStable.h"

#include <algorithm>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "network/core/sNetworkLibrary.h"
#include "platform/online/net/Net.h"

using namespace netunit;

// Keeps a table of member slots, each with a connection, a link state, a route state and a send
// and a receive pool for each of two channels, and carries units to members directly or over one
// relay. The frame step, move, steps each connection, settles pending drops and closes, advances
// link and route, runs control units and transmits, then judges congestion and the host over the
// whole table. Connection events mostly set flags that those steps act on later. Data units wait
// in the receive pools until the owner calls receive. init must run first: it draws the nonce and
// opens the loopback slot that stands for this machine.
s32 NetworkSessionStable::sAttemptLimit = 16;
s32 NetworkSessionStable::sCongestionThreshold = 4;
f32 NetworkSessionStable::sHostLossTime = 10.0f;
f32 NetworkSessionStable::sSlowestPacing = 0.25f;
f32 NetworkSessionStable::sDefaultPacing = 0.032f;
s32 NetworkSessionStable::sSmallestPack = 512;
bool NetworkSessionStable::sRelayRaw = true;

namespace {

// The longest span of pacing intervals one channel-0 round may make up for.
constexpr f32 kCatchUpSeconds = 1.0f;

f32 clampSessionResend(f32 v) { return std::clamp(v, 0.1f, 1.0f); }
}  // namespace

// Brings a slot back to blank but leaves its connection pointer and member id alone, so a caller
// has to dispose of the connection itself. The send pools get new start sequences here, which is
// why set reads them only after this call.
void NetworkSessionStable::resetSlot(Slot& s) {
  s.mLinkState = s.mRouteState = 0;
  s.mSleepDuration = 0;
  s.mRelay = kNoSlot;
  s.mRelayCost = 3.0f;
  s.mbSyncClosePending = s.mbDropPending = s.mbClosePending = s.mbEstablished = false;
  s.mbDirectUp = s.mbLinkFailed = s.mbRelayUp = false;
  s.mError[0] = s.mError[1] = 0;
  s.mError[2] = 0x80000000u;
  s.mNonce = 0;
  const u16 ms = u16(u32(mNow * 1000.0f));
  // The start sequence is a random draw plus the clock's milliseconds, cut to 16 bits. It differs
  // from use to use, so the other end cannot assume it and must be told, in the connection blob or
  // in a sync packet.
  s.mSend0.attach(s.mSend0Bytes, sizeof s.mSend0Bytes, true, u16(secretDraw() + ms));
  s.mSend1.attach(s.mSend1Bytes, sizeof s.mSend1Bytes, true, u16(secretDraw() + ms));
  // The receive pools start at 0 as a placeholder; until mbSynced says that the sender's sequences
  // have been set, packets with units are refused.
  s.mRecv0.attach(s.mRecv0Bytes, sizeof s.mRecv0Bytes, false, 0);
  s.mRecv1.attach(s.mRecv1Bytes, sizeof s.mRecv1Bytes, false, 0);
  s.mbSynced = s.mbAckDue = false;
  s.mbDrainMarked = false;
  s.mDrainMark = 0;
  s.mLastSend[0] = s.mLastSend[1] = -1.0f;
  s.mResend = 6.0f;
  s.mPacing = sDefaultPacing;
  s.mBytesPerPack = 1024;
  s.mLastDown = 0;
  s.mSavedPacing = sDefaultPacing;
  s.mSavedBytes = 1024;
  s.mbSaved = false;
  s.mLastUpCheck = s.mLastDownCheck = 0;
  s.mState5Time = 0;
  // Worse than any loss figure expected, so the first usable relay answer wins the comparison.
  s.mBestRelayLoss = 0xffff;
  s.mAttemptTime = 0;
  s.mAttempts = 0;
  s.mbSleeping = false;
  s.mSleepStart = 0;
  s.mLastCongestionSample = 0;
  s.mPrevBacklog = s.mCongestion = 0;
  for (u32& n : s.mRawLength) n = 0;
  s.mRawIndex = 0;
  s.mRelaySearchTime = 0;
  s.mScore = 0;
}

// Starts a new session in an object that may have been used before: old connections are closed
// first, then the static defaults are copied into the session's own limits.
void NetworkSessionStable::init(bool fixedHostLoss, Callback callback, void* user, const NetworkUniqueId& own,
                                const void* loopback) {
  closeAll();
  mNow = networkNow();
  mbFixedHostLoss = fixedHostLoss;
  mpCallback = callback;
  mpUser = user;
  mOwnerFlagA = mOwnerFlagB = 0;
  std::memset(mNonceDrop, 0, sizeof mNonceDrop);
  mHost = mSelf = kNoSlot;
  for (u8 i = 0; i < kSlotMax; ++i) {
    resetSlot(mSlots[i]);
    mContexts[i] = {this, i};
  }
  mAttemptLimit = sAttemptLimit;
  mCongestionThreshold = sCongestionThreshold;
  mHostLossTime = sHostLossTime;
  mSlowestPacing = sSlowestPacing;
  mSmallestPack = sSmallestPack;
  mbKick = false;
  mbHostSeen = false;
  mOwnId = own;
  // Zero means "nonce not known" throughout the session, so a draw that sums to zero is repeated.
  // The nonce and the own id must both stand before set is called below, because set copies them
  // into the blob the other end checks.
  do {
    mMyNonce = secretDraw() + u32(mNow * 1000.0f);
  } while (mMyNonce == 0);
  NETLOG(kNetLogNote, "NetworkSessionStable::init: my nonce is 0x%08x\n", mMyNonce);
  mSelf = set(NetworkPeer::kLoopback, mOwnId);
  if (mSelf != kNoSlot) connect(mSelf, loopback, false);
}

void NetworkSessionStable::closeAll() {
  for (u8 i = 0; i < kSlotMax; ++i) close(i);
}

// Puts a member into the first free slot and returns its index, or kNoSlot when allocation fails
// or the table is full. The slot stays idle, with link state 0, until connect is called on it.
u8 NetworkSessionStable::set(u32 linkKind, const NetworkUniqueId& member) {
  NetworkPeer* link = NetworkPeer::create(linkKind);
  auto* c = link ? new (std::nothrow) NetworkConnectionStable(link) : nullptr;
  if (!c) {
    delete link;
    NETLOG(kNetLogError, "NetworkSessionStable::set: connection is NULL.\n");
    return kNoSlot;
  }
  for (u8 i = 0; i < kSlotMax; ++i) {
    Slot& s = mSlots[i];
    if (s.mpConnection) continue;
    resetSlot(s);
    u8 blob[kBlobBytes];
    // Blob layout: 64 id bytes, the nonce at 64, the channel-0 start sequence at 68 and the
    // channel-1 one at 70. connectionEvent reads the same offsets at the other end, so both must
    // change together.
    std::memcpy(blob, mOwnId.bytes(), 64);
    netbytes::put32(blob + 64, mMyNonce);
    netbytes::put16(blob + 68, s.mSend0.getSequence());
    netbytes::put16(blob + 70, s.mSend1.getSequence());
    s.mpConnection = c;
    c->init(&NetworkSessionStable::onConnectionEvent, &mContexts[i], i, blob, kBlobBytes);
    s.mId = member;
    s.mNonce = 0;
    return i;
  }
  NETLOG(kNetLogError, "NetworkSessionStable::set: cannot get connection work.\n");
  delete c;
  return kNoSlot;
}

// Frees the connection and blanks the slot without telling the owner; the closing path in move
// raises the event itself. Closing the own slot also clears mSelf.
void NetworkSessionStable::close(u8 slot) {
  if (slot >= kSlotMax) return;
  Slot& s = mSlots[slot];
  if (s.mpConnection) {
    s.mpConnection->closeLink();
    delete s.mpConnection;
    s.mpConnection = nullptr;
  }
  resetSlot(s);
  if (slot == mSelf) mSelf = kNoSlot;
}

// Works only from link state 0, so a second call on a running slot does nothing.
void NetworkSessionStable::connect(u8 slot, const void* address, bool discoverMtu) {
  if (slot >= kSlotMax) return;
  Slot& s = mSlots[slot];
  if (!s.mpConnection || s.mLinkState != 0) return;
  s.mpConnection->connect(address, discoverMtu);
  s.mLinkState = 1;
  // The relay search starts along with the direct attempt instead of after its failure. Should the
  // direct link come up first, stepLink sets the route state back to 0.
  if (s.mRouteState == 0) s.mRouteState = 1;
}

// Announces the leave on each connection but keeps the slots; they are closed separately.
void NetworkSessionStable::leaveAll() {
  for (Slot& s : mSlots)
    if (s.mpConnection) s.mpConnection->closeLeave();
}

// Notes for each slot the sequence just behind everything now queued on channel 0. Units queued
// later lie past the mark and do not prolong the wait. The sum wraps at 16 bits: sequence 65500
// with 100 sequence bytes held gives mark 64.
void NetworkSessionStable::markDrain() {
  for (Slot& s : mSlots) {
    s.mbDrainMarked = s.mpConnection != nullptr;
    s.mDrainMark = u16(s.mSend0.getSequence() + s.mSend0.getSequenceBytes());
  }
}

// Tests the marks set by markDrain. A slot without a mark holds nothing up, so without an earlier
// markDrain the answer is true at once.
bool NetworkSessionStable::isDrained() const {
  for (u8 i = 0; i < kSlotMax; ++i) {
    const Slot& s = mSlots[i];
    // A member without a route, or one the transmit step does not serve yet,
    // would never answer: the leave does not wait on it.
    if (i == mSelf || !s.mbDrainMarked || !isEstablished(i) || routeOf(i) == kNoSlot || s.mNonce == 0 ||
        !s.mbSynced)
      continue;
    if (netunit::isAfter(s.mDrainMark, s.mSend0.getSequence())) return false;
  }
  return true;
}

// The first error stays. A close often sets off further errors, and the owner should hear the
// cause, not the last consequence.
void NetworkSessionStable::setError(Slot& s, u32 code, u32 value) {
  if (s.mError[0]) return;
  s.mError[0] = code;
  s.mError[1] = value;
}

// Asks for the slot to be closed in the next pass of move without announcing it to the other
// members. Slots out of range, such as kNoSlot, are ignored, so mSelf may be passed unchecked.
void NetworkSessionStable::setSyncClose(u8 slot, u32 code, u32 value) {
  if (slot >= kSlotMax) return;
  setError(mSlots[slot], code, value);
  mSlots[slot].mbSyncClosePending = true;
}

// Stronger than setSyncClose: move also spreads the member's nonce, so that the others can give it
// up too.
void NetworkSessionStable::setDrop(u8 slot, u32 code, u32 value) {
  if (slot >= kSlotMax) return;
  setError(mSlots[slot], code, value);
  mSlots[slot].mbDropPending = true;
}

void NetworkSessionStable::drop(u8 slot) { setDrop(slot, kErrorOwnerDrop, 0); }

void NetworkSessionStable::sleep(u32 seconds) {
  u8 b[4];
  netbytes::put32(b, seconds);
  queueControl(kSleep, b, 4, 0, kAll);
}

void NetworkSessionStable::awake() { queueControl(kAwake, nullptr, 0, 0, kAll); }

// Control units need only a synced slot, data units an established one as well. kAll takes in the
// own loopback slot, kAllButSelf does not. The first match ends the search, so a slot named twice
// among the targets still gets the unit once.
bool NetworkSessionStable::selected(u8 slot, u32 targetCount, const u8* targets, bool data) const {
  const Slot& s = mSlots[slot];
  if (!s.mpConnection || !s.mbSynced || (data && !s.mbEstablished)) return false;
  for (u32 i = 0; i < targetCount; ++i) {
    const u8 t = targets[i];
    if (t == kAll || (t == kAllButSelf && slot != mSelf) || t == slot) return true;
  }
  return false;
}

// Queues without checking the slot's state; queueControl does that through selected. A full pool
// drops the member, since a reliable stream with a unit left out could not be continued.
void NetworkSessionStable::queueControlTo(u8 slot, u8 code, const u8* rest, u32 size, u32 channel) {
  Slot& s = mSlots[slot];
  NetworkUnitPacketPool& pool = channel == 0 ? s.mSend0 : s.mSend1;
  if (pool.putControl(code, rest, size) != 0) {
    NETLOG(kNetLogWarning, "NetworkSessionStable[%d] put send pool over (0x%x)\n", slot, kErrorPoolOver);
    setDrop(slot, kErrorPoolOver, 0);
  }
}

void NetworkSessionStable::queueControl(u8 code, const u8* rest, u32 size, u32 channel, u8 target) {
  for (u8 i = 0; i < kSlotMax; ++i)
    if (selected(i, 1, &target, false)) queueControlTo(i, code, rest, size, channel);
}

// Queues one data unit for each selected member. A size that is negative or above kPutMax is
// treated as a fault of this machine: it closes the own slot, and with it the session, instead of
// cutting the data short.
void NetworkSessionStable::put(const u8* data, s32 size, u32 channel, u32 targetCount, const u8* targets,
                               u8 priority) {
  if (size < 0) {
    NETLOG(kNetLogError, "NetworkSessionStable::put: data overflow -> %d\n", size);
    setSyncClose(mSelf, kErrorPoolOver, 0);
    return;
  }
  if (u32(size) > kPutMax) {
    NETLOG(kNetLogError, "NetworkSessionStable::put: data too big -> %d\n", size);
    setSyncClose(mSelf, kErrorTooBig, u32(size));
    return;
  }
  if (channel > 1 || !targets) return;
  for (u8 i = 0; i < kSlotMax; ++i) {
    if (!selected(i, targetCount, targets, true)) continue;
    Slot& s = mSlots[i];
    // Under load, less important channel-1 data is left out before it reaches the pool. With a
    // sampled backlog of 3072 bytes the bar is 3072 * 256 / 4096 - 16 = 176, so priority 175 is
    // skipped and 176 goes. Priorities 254 and 255 pass at any backlog. The backlog is that of
    // channel 0, sampled about once a second.
    if (channel == 1 && priority < 254 && s32(priority) < s32(s.mPrevBacklog * 256 / 4096) - 16) continue;
    NetworkUnitPacketPool& pool = channel == 0 ? s.mSend0 : s.mSend1;
    if (pool.put(true, data, u32(size)) != 0) {
      NETLOG(kNetLogWarning, "NetworkSessionStable[%d] put send pool over (0x%x)\n", i, kErrorPoolOver);
      setDrop(i, kErrorPoolOver, 0);
    }
  }
}

// Stores an entry as a two-byte length and its bytes; transmit walks the queue by these lengths.
// Returns false if the entry could not fit even an empty queue, or if the member is reached over a
// relay while sRelayRaw is off.
bool NetworkSessionStable::putRaw(const u8* data, s32 size, u32 queue, u8 slot) {
  if (size <= 0 || !data || slot >= kSlotMax || !isEstablished(slot) || queue >= kRawQueues ||
      u32(size) + 2 > kRawBytes)
    return false;
  if (!sRelayRaw && routeOf(slot) != slot) return false;
  Slot& s = mSlots[slot];
  // A full queue is emptied as a whole: old sound is worth less than new, and clearing everything
  // never leaves half an entry behind.
  if (s.mRawLength[queue] + u32(size) + 2 > kRawBytes) s.mRawLength[queue] = 0;
  u8* p = s.mRaw[queue] + s.mRawLength[queue];
  netbytes::put16(p, u16(size));
  std::memcpy(p + 2, data, u32(size));
  s.mRawLength[queue] += u32(size) + 2;
  return true;
}

void NetworkSessionStable::putControl(const u8* data, u32 size, u8 target) {
  // One unit must fit one packet of the route: 998 bytes after the code at
  // the MTU of 1024 every connection here uses.
  if (size > kFirstPartMax - kHeaderBytes - kUnitHeader - 1) return;
  queueControl(kOwnerControl, data, size, 0, target);
}

// Once set, mbEstablished stays until the slot is reset, even while the link is lost and a relay
// is being sought. Ask routeOf whether the member can be reached right now.
bool NetworkSessionStable::isEstablished(u8 slot) const {
  return slot < kSlotMax && mSlots[slot].mpConnection && mSlots[slot].mbEstablished;
}

u8 NetworkSessionStable::getRelayIndex(u8 slot) const { return isEstablished(slot) ? mSlots[slot].mRelay : kNoSlot; }

// Gives the slot whose connection carries packets for this member: its own when the direct link is
// up, else its relay's, else kNoSlot. A relay counts only while it is itself linked directly, so a
// path has at most one hop between. kSearching is no slot index and fails the range test.
u8 NetworkSessionStable::routeOf(u8 slot) const {
  if (slot >= kSlotMax) return kNoSlot;
  const Slot& s = mSlots[slot];
  if (!s.mpConnection) return kNoSlot;
  if (s.mbDirectUp) return slot;
  if (s.mRelay < kSlotMax) {
    const Slot& r = mSlots[s.mRelay];
    if (r.mpConnection && r.mbDirectUp) return s.mRelay;
  }
  return kNoSlot;
}

// In seconds, with 3.0 standing for "unknown". Over a relay it adds our leg to the cost the relay
// reported: 0.05 to the relay plus 0.08 beyond it gives 0.13.
f32 NetworkSessionStable::getRtt(u8 slot) const {
  if (!isEstablished(slot)) return 3.0f;
  const u8 r = routeOf(slot);
  if (r == kNoSlot) return 3.0f;
  if (r == slot) return mSlots[slot].mpConnection->getRtt();
  return mSlots[r].mpConnection->getRtt() + mSlots[slot].mRelayCost;
}

u32 NetworkSessionStable::getBandwidth(u8 slot) const {
  if (!isEstablished(slot)) return 0;
  if (routeOf(slot) == kNoSlot) return 1024;
  const Slot& s = mSlots[slot];
  // Bytes per second: 1024 bytes every 0.032 s make 32000. The lower bound of 0.017 s limits what
  // a very short pacing can claim.
  return u32(f32(s.mBytesPerPack) / std::max(s.mPacing, 0.017f));
}

void NetworkSessionStable::setOwnerValue(u8 slot, f32 v) {
  if (isEstablished(slot)) mSlots[slot].mpConnection->setOwnerValue(v);
}

f32 NetworkSessionStable::getOwnerValue(u8 slot) const {
  return isEstablished(slot) ? mSlots[slot].mpConnection->getOwnerValue() : 0.0f;
}

// Writes the static defaults as well as the session's copies, so the next init starts with the
// same limits. setHostLossTime and setRate do likewise.
void NetworkSessionStable::setEstablishLimits(s32 attempts, s32 congestion) {
  mAttemptLimit = sAttemptLimit = attempts;
  mCongestionThreshold = sCongestionThreshold = congestion;
}

void NetworkSessionStable::setHostLossTime(f32 seconds) { mHostLossTime = sHostLossTime = seconds; }

// Sets the floor that downPerformance slows towards, given as bytes per second and packs per
// second. setRate(2048, 4) gives packs of 512 bytes every 0.25 s, the same as the initial statics.
// A divisor of zero or less is ignored, which also keeps the divisions valid.
void NetworkSessionStable::setRate(s32 bytes, s32 divisor) {
  if (divisor <= 0) return;
  mSmallestPack = sSmallestPack = bytes / divisor;
  mSlowestPacing = sSlowestPacing = 1.0f / f32(divisor);
}

// Reaches the connections that exist now; one made by a later set is not touched. The two setters
// below work the same way.
void NetworkSessionStable::setLinkRetryInterval(f32 s) {
  for (Slot& slot : mSlots)
    if (slot.mpConnection) slot.mpConnection->setLinkRetryInterval(s);
}
void NetworkSessionStable::setAuthTimeout(f32 s) {
  for (Slot& slot : mSlots)
    if (slot.mpConnection) slot.mpConnection->setAuthTimeout(s);
}
void NetworkSessionStable::setNoRecvTimeout(f32 s) {
  for (Slot& slot : mSlots)
    if (slot.mpConnection) slot.mpConnection->setNoRecvTimeout(s);
}

bool NetworkSessionStable::isNonceDropped(u32 nonce) const {
  // Unused list entries are zero and so is an unknown nonce; without this test every member whose
  // nonce is still unknown would count as dropped.
  if (nonce == 0) return false;
  for (u32 n : mNonceDrop)
    if (n == nonce) return true;
  return false;
}

u32 NetworkSessionStable::getNonceDropCount() const {
  u32 n = 0;
  for (u32 v : mNonceDrop) n += v != 0;
  return n;
}

// ---- The frame step

void NetworkSessionStable::move() {
  // One clock reading serves the whole frame, so the time comparisons of all slots agree.
  mNow = networkNow();
  for (u8 i = 0; i < kSlotMax; ++i) {
    Slot& s = mSlots[i];
    if (!s.mpConnection) continue;
    s.mpConnection->move();
    if (!s.mpConnection) continue;  // closed from an event
    // Checked every frame, not just when the notice arrives, so a member whose nonce becomes known
    // after the notice is closed as well.
    if (s.mNonce != 0 && isNonceDropped(s.mNonce)) {
      NETLOG(kNetLogNote, "NetworkSessionStable::move: [%d]'s nonce was found in mNonceDrop. sync_close now -> 0x%08x\n",
             i, kErrorDropped);
      setSyncClose(i, kErrorDropped, 0);
    }
    // The three pending flags fall through in one pass: a drop leads to a close, a close to a sync
    // close. Their order in the code matters, as each step sets the flag that the next one tests.
    if (s.mbDropPending) {
      s.mbDropPending = false;
      queueControlTo(i, kYouAreDropped, nullptr, 0, 1);
      s.mbClosePending = true;
    }
    if (s.mbClosePending) {
      s.mbClosePending = false;
      // The member is named by its nonce because slot numbers are local: each machine fills its
      // own first free slot. Without a known nonce there is nothing to tell the others.
      if (s.mNonce != 0) {
        u8 b[4];
        netbytes::put32(b, s.mNonce);
        queueControl(kSyncDrop, b, 4, 0, kAllButSelf);
      }
      s.mbSyncClosePending = true;
    }
    if (s.mbSyncClosePending) {
      // Closing the own slot ends the session for every slot. Those after it in the table close
      // later in this same loop, those before it in the next frame.
      if (i == mSelf) {
        for (u8 j = 0; j < kSlotMax; ++j) {
          if (j == i || !mSlots[j].mpConnection) continue;
          mSlots[j].mpConnection->closeLeave();
          setSyncClose(j, kErrorSelfClosed, 0);
        }
      }
      // The error is copied out first because close blanks the slot. The event comes after the
      // close, so the owner's callback already finds the slot free.
      const u32 record[3] = {s.mError[0], s.mError[1], 0x80000000u};
      const u32 code = s.mError[0];
      close(i);
      raise(kEventClosed, i, code, 1, record);
      continue;
    }
    // The link goes before the route: a direct link that has just come up cancels the relay search
    // before stepRoute could send another request.
    stepLink(i);
    stepRoute(i);
    controlPass(i);
    // A control unit can raise an owner event, and the owner may close the slot from it.
    if (!s.mpConnection) continue;
    transmit(i);
    const f32 rtt = getRtt(i);
    // Resending waits twice the round trip or twice the pacing, whichever is longer, within 0.1 to
    // 1 second. A round trip of 0.08 s with pacing 0.032 gives 0.16 s; the 3.0 s of an unknown
    // route is cut to 1.
    s.mResend = clampSessionResend(std::max(2.0f * s.mPacing, 2.0f * rtt));
    // A member that announced a sleep and did not wake within the time it asked for is dropped.
    if (s.mbSleeping && mNow >= s.mSleepStart + f32(s.mSleepDuration)) {
      s.mbSleeping = false;
      setDrop(i, kErrorSleep, u32(s.mSleepDuration));
    }
  }
  evaluateCongestion();
  watchHost();
}

// Drives the direct link: 1 starts an attempt, 2 waits for its outcome, 3 is up, 4 cleans up after
// a failure, 5 waits before the next attempt. The outcome comes through mbDirectUp and
// mbLinkFailed, which the connection events set.
void NetworkSessionStable::stepLink(u8 i) {
  Slot& s = mSlots[i];
  switch (s.mLinkState) {
    case 1:
      // Flags left from the last attempt would end the new one in state 2 before it had begun.
      s.mbDirectUp = s.mbLinkFailed = false;
      s.mpConnection->start(getRtt(i));
      s.mLinkState = 2;
      break;
    case 2:
      if (s.mbLinkFailed) {
        s.mLinkState = 4;
      } else if (s.mbDirectUp) {
        s.mpConnection->setNoRecvCheck(true);
        s.mLinkState = 3;
      }
      break;
    case 3:
      if (s.mbLinkFailed) s.mLinkState = 4;
      break;
    case 4:
      s.mpConnection->closeRelay();
      s.mbDirectUp = false;
      // The loopback slot has no other end to fall in step with and no relay to turn to, so it
      // starts again at once.
      if (i == mSelf) {
        s.mLinkState = 1;
      } else {
        // The next direct attempt waits a minute and a random part of the
        // authentication time: both ends wait alike, and with a fixed wait
        // two ends out of step would try at times that never meet.
        s.mState5Time = mNow + f32(ZeRandom::next() % 20000) * 0.001f;
        s.mLinkState = 5;
        s.mbSleeping = false;
        if (s.mRouteState == 0) s.mRouteState = 1;
      }
      break;
    case 5:
      // mState5Time already holds the random part, so the whole wait lies between 60 and just
      // under 80 seconds.
      if (mNow >= s.mState5Time + 60.0f) {
        // The other end waits with its link closed and would not hear this
        // attempt: told over the relay, it tries at once, so the two
        // attempts overlap whatever their waits drew.
        queueControlTo(i, kDirectAttempt, nullptr, 0, 0);
        s.mLinkState = 1;
      }
      break;
    default: break;
  }
  // Runs every frame whatever the state, so a direct link takes the place of a relay as soon as it
  // is up. Clearing mRelay also makes relay answers that arrive late go unused.
  if (s.mbDirectUp) {
    s.mRouteState = 0;
    s.mRelay = kNoSlot;
    s.mRelayCost = 3.0f;
    s.mBestRelayLoss = 0xffff;
    s.mbRelayUp = false;
  }
}

// Drives the way round a missing direct link: 0 needs none, 1 begins, 2 asks the others for a
// relay, 3 proves the path end to end, 4 uses it. Losing the route in 3 or 4 leads back to 1.
void NetworkSessionStable::stepRoute(u8 i) {
  Slot& s = mSlots[i];
  if (i == mSelf) {
    s.mRouteState = 0;
    return;
  }
  switch (s.mRouteState) {
    case 1:
      // While the direct link is down its silence is expected and must not count as a failure.
      // stepLink turns the check on again when the link comes up.
      s.mpConnection->setNoRecvCheck(false);
      s.mRelayCost = 3.0f;
      // Unlike kNoSlot, kSearching lets the kRelayAnswer handler accept offers for this slot. It
      // also fails the slot range test below, so state 2 goes on until an answer puts in a real
      // index.
      s.mRelay = kSearching;
      s.mBestRelayLoss = 0xffff;
      s.mbRelayUp = false;
      s.mAttemptTime = 0;
      s.mAttempts = 0;
      s.mRouteState = 2;
      break;
    case 2:
      if (s.mRelay < kSlotMax) {
        s.mAttemptTime = 0;
        s.mRelaySearchTime = mNow;
        s.mRouteState = 3;
        break;
      }
      if (mNow < s.mAttemptTime + 1.0f) break;
      s.mAttemptTime = mNow;
      ++s.mAttempts;
      // One request a second up to the limit; with a limit of 16 the 17th try gives up. With
      // mbKick set, a member with a known nonce is dropped, and one without is closed only by the
      // host when the host loss time is not fixed. With mbKick clear, this machine takes itself
      // out of the session.
      if (s.mAttempts <= mAttemptLimit) {
        queueControl(kRelayRequest, s.mId.bytes(), 64, 0, kAllButSelf);
      } else if (mbKick && s.mNonce != 0) {
        NETLOG(kNetLogNote, "NetworkSessionStable::move: [%d] cannot establish. kick now. -> 0x%08x\n", i, kErrorKicked);
        setDrop(i, kErrorKicked, 0);
      } else if (mbKick) {
        if (!mbFixedHostLoss && mSelf == mHost) {
          NETLOG(kNetLogNote, "NetworkSessionStable::move: [%d] cannot establish, first connect failed.\n", i);
          setSyncClose(i, kErrorNoEstablish, u32(s.mAttempts));
        }
      } else {
        NETLOG(kNetLogNote, "NetworkSessionStable::move: [%d] cannot establish, but drop sync disable. -> 0x%08x\n", i,
               kErrorNoEstablish);
        setSyncClose(mSelf, kErrorNoEstablish, u32(s.mAttempts));
      }
      break;
    case 3:
      if (routeOf(i) == kNoSlot) {
        NETLOG(kNetLogNote, "NetworkSessionStable::move: relay closed. %d -> %d\n", i, s.mRelay);
        s.mRouteState = 1;
        break;
      }
      if (s.mbRelayUp) {
        NETLOG(kNetLogNote, "NetworkSessionStable::move: relay establish. [%d] -> [%d] -> [%d]\n", mSelf, s.mRelay, i);
        s.mRelaySearchTime = mNow;
        s.mRouteState = 4;
        break;
      }
      if (mNow >= s.mAttemptTime + 1.0f) {
        s.mAttemptTime = mNow;
        // Repeated each second until the relay is proven. The sync comes first because the far end
        // refuses our units until it knows our sequences; the request itself can be queued only
        // once his are known here.
        sendSync(i);
        if (s.mbSynced) {
          u8 b[8];
          netbytes::put32(b, s.mNonce);
          netbytes::put32(b + 4, mMyNonce);
          queueControlTo(i, kRelayAuthRequest, b, 8, 0);
        }
      }
      break;
    case 4:
      if (routeOf(i) == kNoSlot) {
        NETLOG(kNetLogNote, "NetworkSessionStable::move: relay closed. %d -> %d\n", i, s.mRelay);
        s.mRouteState = 1;
        break;
      }
      // Looks for a better relay every 35 seconds. Resetting the best loss lets the new answers
      // compete afresh, instead of against a figure that may be long out of date; the present
      // relay stays in use until one of them arrives.
      if (mNow >= s.mRelaySearchTime + 35.0f) {
        s.mRelaySearchTime = mNow;
        s.mBestRelayLoss = 0xffff;
        queueControl(kRelayRequest, s.mId.bytes(), 64, 0, kAllButSelf);
      }
      break;
    default: break;
  }
}

// Takes a packet whose header is already complete, since its size is read back from the length
// field at byte 2. The flag is set but never cleared here, so a caller starts it at false and can
// read it after several calls.
void NetworkSessionStable::sealAndAppend(NetworkConnectionStable& c, u8* packet, bool* flushedEarly) {
  seal(packet);
  const u32 size = kHeaderBytes + netbytes::get16(packet + 2);
  c.appendSessionPacket(packet, size);
  if (c.wasFlushedEarly()) *flushedEarly = true;
}

// Sends the start of both send pools outside the pools themselves, because the receiver cannot
// place pool units before it has these numbers. Nothing resends it; stepRoute repeats it until the
// relay is up.
void NetworkSessionStable::sendSync(u8 i) {
  Slot& s = mSlots[i];
  const u8 r = routeOf(i);
  if (r == kNoSlot || s.mNonce == 0) return;
  NetworkConnectionStable& c = *mSlots[r].mpConnection;
  Header h;
  h.mSqnTop = s.mSend0.getSequence();
  h.mSqnLow = s.mSend1.getSequence();
  h.mSource = mMyNonce;
  h.mDestination = s.mNonce;
  h.mFlags = kFlagSession | kFlagChannel1 | kFlagSync;
  writeHeader(mScratch, h);
  NETLOG(kNetLogNote, "NetworkSessionStable::move: oob sqn send. [%d] -> [%d] -> [%d] sqntop:0x%04x sqnlow:0x%04x\n",
         mSelf, r, i, h.mSqnTop, h.mSqnLow);
  bool early = false;
  sealAndAppend(c, mScratch, &early);
  c.flush(nullptr, 0, 0);
}

// Sends one member's pools over the connection of its route. Pacing, pack size and resend time
// come from the route's slot, while pools, acknowledgements and raw queues are the member's own.
// Nothing goes out until the nonce is known and the receive side is synced.
void NetworkSessionStable::transmit(u8 i) {
  Slot& s = mSlots[i];
  const u8 r = routeOf(i);
  if (r == kNoSlot || s.mNonce == 0 || !s.mbSynced) return;
  Slot& route = mSlots[r];
  NetworkConnectionStable& c = *route.mpConnection;
  if (c.getState() != NetworkConnectionStable::kEstablished) return;
  c.clearFlushedEarly();
  bool early = false;
  const u32 capacity = std::min(c.getMtu(), kFirstPartMax);
  // Channel 0, paced by the route's figures: bytes per pack for each pacing
  // interval gone since the last round. A frame longer than the interval
  // (a loaded machine) sends what the intervals it spanned allow, up to a
  // second's worth, not one pack a frame: else a slow frame rate cuts the
  // rate below the pace set, the send pool fills and the member is dropped.
  if (mNow >= s.mLastSend[0] + route.mPacing) {
    const f32 pacing = std::max(route.mPacing, 0.001f);
    // The part of an interval left over counts towards the next round.
    if (mNow - s.mLastSend[0] > kCatchUpSeconds) s.mLastSend[0] = mNow - kCatchUpSeconds;
    // With pacing 0.032 and 0.1 s gone, 3 intervals are due: at 1024 bytes a pack the budget is
    // 3072 bytes. The last send time moves on by 0.096 s, and the remaining 0.004 s count for the
    // next round.
    const u32 intervals = std::max<u32>(1, u32((mNow - s.mLastSend[0]) / pacing));
    const u32 budget = intervals * u32(std::max(route.mBytesPerPack, 1));
    s.mLastSend[0] = std::min(mNow, s.mLastSend[0] + f32(intervals) * pacing);
    u32 built = 0;
    for (;;) {
      u16 top = 0;
      u32 units = 0;
      const u32 body = s.mSend0.build(mScratch + kHeaderBytes, capacity - kHeaderBytes, mNow, route.mResend, &top,
                                      &units, nullptr);
      // With no units to send, an acknowledgement that is due still goes out once as a packet
      // without a body. The flag can be cleared for any packet built here, since each of them
      // carries the acknowledgement.
      if (body == 0 && !s.mbAckDue) break;
      s.mbAckDue = false;
      Header h;
      h.mBodyLength = u16(body);
      h.mSqnTop = top;
      // On channel 0 the low field acknowledges what we have received; on a sync packet the same
      // field holds the channel-1 start sequence.
      h.mSqnLow = s.mRecv0.getSequence();
      h.mSource = mMyNonce;
      h.mDestination = s.mNonce;
      h.mFlags = kFlagSession | kFlagChannel0;
      writeHeader(mScratch, h);
      sealAndAppend(c, mScratch, &early);
      built += body;
      // The budget is tested after a packet is added, so the last packet may go beyond it.
      // Stopping before it could hold back a unit larger than a small budget for good.
      if (body == 0 || built >= budget) break;
    }
  }
  // Channel 1: one packet a frame, thinned by the route's loss and congestion.
  bool channel1 = false;
  const u8 q = s.mRawIndex;
  {
    u16 top = 0;
    u32 units = 0;
    const u32 body = s.mSend1.build(mScratch + kHeaderBytes, capacity - kHeaderBytes, mNow, 0.0f, &top, &units, nullptr);
    // Waiting raw data forces a channel-1 packet even without units, because the raw part has no
    // header of its own and needs one to travel behind.
    if (body > 0 || s.mRawLength[q] > 0) {
      Header h;
      h.mBodyLength = u16(body);
      h.mSqnTop = top;
      h.mSqnLow = s.mRecv1.getSequence();
      h.mSource = mMyNonce;
      h.mDestination = s.mNonce;
      h.mFlags = kFlagSession | kFlagChannel1;
      writeHeader(mScratch, h);
      // Turns loss plus congestion into a chance of sending: at 1 or 2 every packet goes, at 4
      // half of them (byte below 128), at 8 a quarter, above 512 none.
      const u32 m = std::max<u32>(1, c.getLossIndicator() + s.mCongestion);
      const u32 byte = ZeRandom::next() & 0xFF;
      if (byte < 512 / m) {
        sealAndAppend(c, mScratch, &early);
        channel1 = true;
      }
      // The units leave the pool whether or not the packet was sent. Channel 1 does not resend, so
      // what the thinning holds back is lost, and stale units do not pile up.
      s.mSend1.dropFront(units);
      s.mLastSend[1] = mNow;
    }
  }
  // The raw part rides behind a channel-1 packet, whole entries only.
  u32 rawTaken = 0;
  // After an early flush the channel-1 packet may already be gone, and the raw part would travel
  // without it; the entries then stay queued.
  if (channel1 && !early) {
    const u32 room = capacity > c.getOutgoingUsed() ? capacity - c.getOutgoingUsed() : 0;
    u32 at = 0, out = 0;
    while (at + 2 <= s.mRawLength[q]) {
      const u32 n = netbytes::get16(s.mRaw[q] + at);
      // Stops at the first entry that does not fit instead of trying a shorter one behind it,
      // which keeps the entries in order.
      if (out + n > room || out + n > sizeof mDelivery) break;
      std::memcpy(mDelivery + out, s.mRaw[q] + at + 2, n);
      out += n;
      // The length fields are consumed but not sent: an entry of 160 bytes takes 160 bytes of the
      // datagram and 162 of the queue. That is why two counters run side by side.
      at += 2 + n;
    }
    rawTaken = at;
    c.flush(mDelivery, out, q);
  } else {
    c.flush(nullptr, 0, 0);
  }
  if (rawTaken) {
    std::memmove(s.mRaw[q], s.mRaw[q] + rawTaken, s.mRawLength[q] - rawTaken);
    s.mRawLength[q] -= rawTaken;
  }
  // The queues take turns, one each frame, even when nothing was sent, so a busy queue cannot shut
  // out the others.
  s.mRawIndex = u8((s.mRawIndex + 1) % kRawQueues);
}

// ---- Received units

void NetworkSessionStable::controlPass(u8 i) {
  Slot& s = mSlots[i];
  for (NetworkUnitPacketPool* pool : {&s.mRecv1, &s.mRecv0}) {
    pool->read([&](const NetworkUnitPacketPool::Unit& u) {
      if (u.mbData || !s.mpConnection) return false;
      // An empty unit has no code byte to read and is passed over.
      if (u.mLength == 0) return true;
      const s32 r = execControlOne(i, u.mpPayload, u.mLength);
      if (r < 0) setDrop(i, kErrorControl, u32(-r));
      return true;
    });
  }
}

// Hands data units to the owner, for established members only. Each is copied into mDelivery,
// which the next unit and the raw part of transmit overwrite, so the owner must be done with the
// bytes when its callback returns.
void NetworkSessionStable::receive() {
  for (u8 i = 0; i < kSlotMax; ++i) {
    Slot& s = mSlots[i];
    if (!s.mpConnection || !s.mbEstablished) continue;
    for (NetworkUnitPacketPool* pool : {&s.mRecv0, &s.mRecv1}) {
      pool->read([&](const NetworkUnitPacketPool::Unit& u) {
        if (!u.mbData) return false;
        const u32 n = std::min<u32>(u.mLength, sizeof mDelivery);
        std::memcpy(mDelivery, u.mpPayload, n);
        raise(kEventData, i, 0, n, mDelivery);
        return true;
      });
    }
  }
}

// Runs one control unit: a code byte, then its arguments. Zero means done or deliberately ignored;
// a negative value makes controlPass drop the sender, as happens for arguments that are too short
// and for unknown codes. The length must be at least 1.
s32 NetworkSessionStable::execControlOne(u8 i, const u8* p, u32 len) {
  Slot& s = mSlots[i];
  const u8 code = p[0];
  const u8* a = p + 1;
  const u32 n = len - 1;
  switch (code) {
    case kSleep: {
      if (n < 4) return -1;
      // A member cannot ask the others to wait on it for longer than five minutes.
      s.mSleepDuration = s32(std::min<u32>(netbytes::get32(a), kSleepMax));
      s.mbSleeping = true;
      s.mSleepStart = mNow;
      NETLOG(kNetLogNote, "NetworkSessionStable::execControlOne:[%d] status changed -> SLEEP(%dsec)\n", i,
             s.mSleepDuration);
      return 0;
    }
    case kAwake:
      s.mbSleeping = false;
      NETLOG(kNetLogNote, "NetworkSessionStable::execControlOne:[%d] status changed -> ESTABLISH(AWAKE)\n", i);
      return 0;
    case kSyncDrop: {
      if (n < 4) return -1;
      const u32 nonce = netbytes::get32(a);
      if (nonce == 0) return -2;
      NETLOG(kNetLogNote, "NetworkSessionStable::execControlOne:[%d] sync drop control -> 0x%08x\n", i, nonce);
      // Nobody drops us or the host by saying so; a member other than the
      // host may only drop one that we cannot reach ourselves.
      const u32 hostNonce = mHost < kSlotMax ? mSlots[mHost].mNonce : 0;
      if (nonce == mMyNonce || nonce == hostNonce) return 0;
      if (i != mHost) {
        for (u8 j = 0; j < kSlotMax; ++j)
          if (mSlots[j].mpConnection && mSlots[j].mNonce == nonce && routeOf(j) != kNoSlot) return 0;
      }
      if (isNonceDropped(nonce)) return 0;
      // Newest first; when the list is full the oldest nonce falls off the end. The member itself
      // is closed by move, which looks its nonce up in this list.
      std::memmove(mNonceDrop + 1, mNonceDrop, sizeof(u32) * (kNonceDropMax - 1));
      mNonceDrop[0] = nonce;
      return 0;
    }
    case kOwnerControl:
      raise(kEventOwnerControl, i, 0, n, a);
      return 0;
    case kYouAreDropped:
      // Only the host may tell us we are out; anyone else saying so goes.
      if (i != mHost) return -5;
      NETLOG(kNetLogNote, "NetworkSessionStable::execControlOne:[%d] said i'm drop. sync_close me.\n", i);
      setSyncClose(mSelf, kErrorDropped, 0);
      return 0;
    case kRelayAuthRequest:
    case kRelayAuthAnswer: {
      if (n < 8) return -1;
      // The first number is who the sender takes us for, the second who the sender is. Both must
      // match what we hold, which proves that the relay joined the right two members.
      const u32 first = netbytes::get32(a), second = netbytes::get32(a + 4);
      // His nonce is not known here yet, so nothing can be compared. That is no fault of his, and
      // he asks again a second later.
      if (s.mNonce == 0) return 0;
      if (first == 0) {
        NETLOG(kNetLogError, "NetworkSessionStable::execControlOne:[%d] relay auth error -> he think:0x%08x\n", i, first);
        return -8;
      }
      if (first != mMyNonce) {
        NETLOG(kNetLogError, "NetworkSessionStable::execControlOne:[%d] relay auth error -> mine:0x%08x <=> he think:0x%08x\n",
               i, mMyNonce, first);
        return -8;
      }
      if (second == 0) {
        NETLOG(kNetLogError, "NetworkSessionStable::execControlOne:[%d] relay auth error -> his:0x%08x\n", i, second);
        return -8;
      }
      if (second != s.mNonce) {
        NETLOG(kNetLogError, "NetworkSessionStable::execControlOne:[%d] relay auth error -> i think:0x%08x <=> his:0x%08x\n",
               i, s.mNonce, second);
        return -8;
      }
      if (code == kRelayAuthRequest) {
        if (s.mRelay >= kSlotMax) {
          // He asks for a relay while we still believe in the direct link, so his end has lost it.
          // Marking ours failed makes this side look for a relay too; his next request can then be
          // answered.
          if (s.mbDirectUp) s.mbLinkFailed = true;
          return 0;
        }
        u8 b[8];
        netbytes::put32(b, second);
        netbytes::put32(b + 4, mMyNonce);
        queueControlTo(i, kRelayAuthAnswer, b, 8, 0);
      }
      // Request and answer both prove the path, so either one brings the relay up at the end that
      // receives it.
      s.mbRelayUp = true;
      if (!s.mbEstablished) {
        s.mbEstablished = true;
        raise(kEventEstablished, i, 0, 0, nullptr);
      }
      return 0;
    }
    case kRelayRequest: {
      if (n < 64) return -1;
      // Answer layout: the 64 id bytes sought, the member's nonce at 64, our round trip to it in
      // milliseconds at 68, and at 72 a kind that is 2 when we can relay. If the member is not
      // found the zero nonce stays, and the asker ignores the answer.
      u8 b[64 + 9] = {};
      std::memcpy(b, a, 64);
      NetworkUniqueId sought;
      sought.setBytes(a);
      for (u8 j = 0; j < kSlotMax; ++j) {
        const Slot& t = mSlots[j];
        if (!t.mpConnection || !t.mId.equals(&sought)) continue;
        netbytes::put32(b + 64, t.mNonce);
        if (j != mSelf && t.mbDirectUp) {
          netbytes::put32(b + 68, u32(t.mpConnection->getRtt() * 1000.0f));
          b[72] = 2;
        } else {
          netbytes::put32(b + 68, 3000);
          b[72] = 0;
        }
        break;
      }
      queueControlTo(i, kRelayAnswer, b, sizeof b, 0);
      return 0;
    }
    case kRelayAnswer: {
      if (n < 73) return -1;
      // A relay must be linked to us directly, so an answer that itself came over a relay is of no
      // use.
      if (!s.mbDirectUp) return 0;
      NetworkUniqueId sought;
      sought.setBytes(a);
      const u32 nonce = netbytes::get32(a + 64);
      const u32 costMs = netbytes::get32(a + 68);
      const u8 kind = a[72];
      for (u8 j = 0; j < kSlotMax; ++j) {
        Slot& t = mSlots[j];
        if (!t.mpConnection || j == i || j == mSelf || !t.mId.equals(&sought)) continue;
        if (nonce == 0) return 0;
        if (t.mNonce == 0) {
          // For a member never reached directly this is where its nonce is first learned; sendSync
          // cannot address it without one. A nonce already held is kept when the answer names
          // another.
          t.mNonce = nonce;
        } else if (t.mNonce != nonce) {
          NETLOG(kNetLogWarning, "NetworkSessionStable::execControlOne: relay route [%d] nonce is different 0x%08x:0x%08x\n",
                 j, t.mNonce, nonce);
        }
        if (kind == 2 && t.mRelay != kNoSlot) {
          const s32 loss = s32(s.mpConnection->getLossIndicator());
          // The relay is chosen by the loss on our own leg to it; the reported cost is stored for
          // getRtt but not compared. On equal loss the earlier answer stays.
          if (loss < t.mBestRelayLoss) {
            t.mBestRelayLoss = loss;
            t.mRelay = i;
            t.mRelayCost = f32(costMs) / 1000.0f;
            NETLOG(kNetLogNote,
                   "NetworkSessionStable::execControlOne: relay route (SELF)[%d](0x%08x) -> (RELAY)[%d](0x%08x) -> "
                   "(FORWARD)[%d](0x%08x)\n",
                   mSelf, mMyNonce, i, s.mNonce, j, t.mNonce);
          }
        }
        return 0;
      }
      return 0;
    }
    case kDirectAttempt:
      // In the other states an attempt is already running, the link is up, or it is being cleaned
      // up, so the hint matters only during the wait.
      if (s.mLinkState == 5) {
        NETLOG(kNetLogNote, "NetworkSessionStable::execControlOne:[%d] direct attempt -> trying too\n", i);
        s.mLinkState = 1;
      }
      return 0;
    default: return -9;
  }
}

// ---- Connection events

void NetworkSessionStable::onConnectionEvent(u32 event, s32, u32 code, u32 count, const void* record, void* user) {
  auto* ctx = static_cast<EventContext*>(user);
  ctx->mpSession->connectionEvent(event, ctx->mSlot, code, count, record);
}

// Turns events of one connection into flags and fields of its slot. Most consequences are left to
// move, so that a connection is not deleted while it is still delivering its event.
void NetworkSessionStable::connectionEvent(u32 event, u8 i, u32 code, u32 count, const void* record) {
  Slot& s = mSlots[i];
  if (!s.mpConnection) {
    NETLOG(kNetLogNote, "NetworkSessionStable::setNetworkConnectionEvent: [%d].object is NULL.\n", i);
    return;
  }
  switch (event) {
    case NetworkConnectionStable::kEventEstablished: {
      const u8* blob = static_cast<const u8*>(record);
      NetworkUniqueId peer;
      if (count == kBlobBytes) peer.setBytes(blob);
      if (count != kBlobBytes || !peer.equals(&s.mId)) {
        s.mbLinkFailed = true;
        NETLOG(kNetLogNote, "NetworkSessionStable::setNetworkConnectionEvent: [%d] auth error.\n", i);
        return;
      }
      const u32 nonce = netbytes::get32(blob + 64);
      // A known member with another nonce is a different run of that member. The pools still
      // belong to the first run, so the link is refused, not mixed with it.
      if (nonce == 0 || (s.mNonce != 0 && s.mNonce != nonce)) {
        s.mbLinkFailed = true;
        NETLOG(kNetLogNote, "NetworkSessionStable::setNetworkConnectionEvent: [%d] auth error.\n", i);
        return;
      }
      s.mNonce = nonce;
      // Sequences are taken once per use of the slot. When a link returns after a loss, or after a
      // time over a relay, the pools carry on where they stood; setting them again would lose or
      // repeat units.
      if (!s.mbSynced) {
        s.mRecv0.setSequence(netbytes::get16(blob + 68));
        s.mRecv1.setSequence(netbytes::get16(blob + 70));
        s.mbSynced = true;
      }
      NETLOG(kNetLogNote, "NetworkSessionStable::setNetworkConnectionEvent: [%d] nonce:0x%08x sqntop:0x%04x sqnlow:0x%04x\n",
             i, nonce, netbytes::get16(blob + 68), netbytes::get16(blob + 70));
      s.mbDirectUp = true;
      // The owner hears of the member once, however often its link changes afterwards.
      if (!s.mbEstablished) {
        s.mbEstablished = true;
        raise(kEventEstablished, i, 0, 0, nullptr);
      }
      return;
    }
    case NetworkConnectionStable::kEventFailed: {
      const u32* r = static_cast<const u32*>(record);
      s.mbLinkFailed = true;
      // Cleared at once, without waiting for stepLink, so that routeOf stops offering the dead
      // link in the same frame.
      s.mbDirectUp = false;
      NETLOG(kNetLogWarning, "NetworkSessionStable::setNetworkConnectionEvent: [%d] error. 0x%08x 0x%08x 0x%08x\n", i,
             r ? r[0] : code, r ? r[1] : 0, r ? r[2] : 0);
      return;
    }
    case NetworkConnectionStable::kEventSessionPacket:
      sessionPacket(i, *static_cast<const NetworkConnectionStable::SessionPacket*>(record));
      return;
    case NetworkConnectionStable::kEventCloseRelay:
      s.mbLinkFailed = true;
      s.mbDirectUp = false;
      NETLOG(kNetLogNote, "NetworkSessionStable::setNetworkConnectionEvent: [%d] close-relay.\n", i);
      return;
    case NetworkConnectionStable::kEventCloseLeave:
      setError(s, kErrorLeft, 0);
      // The member is leaving by itself, so this skips the notice a drop would send it but still
      // spreads its nonce to the others.
      s.mbClosePending = true;
      NETLOG(kNetLogNote, "NetworkSessionStable::setNetworkConnectionEvent: [%d] close-leave.\n", i);
      return;
    default: return;
  }
}

// Takes a packet that came in on the connection of slot via, which need not be its author: it is
// either passed on to another member or matched to its author by the source nonce.
void NetworkSessionStable::sessionPacket(u8 via, const NetworkConnectionStable::SessionPacket& record) {
  u8* packet = const_cast<u8*>(record.mpFirst);
  const Header h = readHeader(packet);
  const u8* body = packet + kHeaderBytes;
  if (h.mDestination != mMyNonce) {
    // Relaying: only between established members, to one with a route.
    if (h.mDestination == 0 || !isEstablished(via) || mSlots[via].mNonce != h.mSource) return;
    for (u8 t = 0; t < kSlotMax; ++t) {
      if (t == via || t == mSelf || !mSlots[t].mpConnection || mSlots[t].mNonce != h.mDestination) continue;
      const u8 r = routeOf(t);
      // The last leg must be direct as well; sending it on to a second relay could make packets
      // circle.
      if (r != t || !isEstablished(t)) return;
      u8 copy[kFirstPartMax];
      const u32 size = kHeaderBytes + h.mBodyLength;
      // The packet is sealed anew for the next leg in a copy, so the received bytes stay as they
      // came.
      std::memcpy(copy, packet, size);
      NetworkConnectionStable& c = *mSlots[r].mpConnection;
      bool early = false;
      sealAndAppend(c, copy, &early);
      c.flush(record.mpSecond, record.mSecondSize, record.mSecondType);
      return;
    }
    return;
  }
  u8 from = kNoSlot;
  for (u8 j = 0; j < kSlotMax; ++j)
    if (mSlots[j].mpConnection && mSlots[j].mNonce != 0 && mSlots[j].mNonce == h.mSource) from = j;
  if (from == kNoSlot) return;
  Slot& s = mSlots[from];
  // It counts only over the member's own connection or a relay: a member
  // reached directly speaks only on its own connection.
  if (via != from && (s.mbDirectUp || !isEstablished(via) || !mSlots[via].mbDirectUp)) return;
  if (h.mFlags & kFlagSync) {
    // The sender repeats its sync each second. Taking a later one would move the receive sequences
    // under units already in the pools, so only the first counts.
    if (!s.mbSynced) {
      s.mRecv0.setSequence(h.mSqnTop);
      s.mRecv1.setSequence(h.mSqnLow);
      s.mbSynced = true;
      NETLOG(kNetLogNote,
             "NetworkSessionStable::setNetworkConnectionEvent: [%d] oob sqn received. sqntop:0x%04x sqnlow:0x%04x\n", from,
             h.mSqnTop, h.mSqnLow);
      if (s.mbDirectUp) s.mbLinkFailed = true;
    }
    return;
  }
  // Units that arrive before the sync cannot be placed, and a body that does not divide into whole
  // units is refused before it reaches a pool.
  if (!s.mbSynced || !wholeUnits(body, h.mBodyLength)) return;
  if ((h.mFlags & kFlagChannel1) && !(h.mFlags & kFlagChannel0)) {
    const s32 r = s.mRecv1.setPoolLow(body, h.mBodyLength, h.mSqnTop);
    if (r < 0) {
      setDrop(from, u32(r), 0);
      return;
    }
    if (s.mbEstablished) {
      const RawRecord raw{record.mSecondSize, record.mpSecond, record.mSecondType};
      // Raised for each accepted channel-1 packet, even when its second part is empty, so the
      // owner must look at the size.
      raise(kEventRaw, from, 0, 1, &raw);
    }
    return;
  }
  // The acknowledgement is tested before the body is stored but applied only afterwards, so a
  // packet with an impossible acknowledgement changes neither pool.
  if (!s.mSend0.ackValid(h.mSqnLow)) return;
  const s32 r = s.mRecv0.setPoolTop(body, h.mBodyLength, h.mSqnTop);
  if (r < 0) {
    setDrop(from, u32(r), 0);
    return;
  }
  s.mSend0.ack(h.mSqnLow);
  // When the pool returns 0, only a packet with a body asks for an acknowledgement. If empty ones
  // did too, two idle ends would go on acknowledging each other without end.
  if (r == 3 || (r == 0 && h.mBodyLength > 0)) s.mbAckDue = true;
}

// ---- Rate adaptation and the host watch

void NetworkSessionStable::evaluateCongestion() {
  u32 n = 0, heavy = 0, medium = 0, bad = 0, mild = 0;
  const s32 limit = mAttemptLimit, threshold = mCongestionThreshold;
  for (u8 i = 0; i < kSlotMax; ++i) {
    Slot& s = mSlots[i];
    const u8 r = routeOf(i);
    if (!isEstablished(i) || r == kNoSlot) continue;
    ++n;
    if (mNow >= s.mLastCongestionSample + 1.0f) {
      s.mLastCongestionSample = mNow;
      const u32 backlog = s.mSend0.getUsed();
      // Sampled once a second: the count rises while a backlog of 512 bytes or more grows, falls
      // by one when it holds or shrinks, and clears below that. One short burst therefore weighs
      // little.
      if (backlog > 511) {
        if (backlog > s.mPrevBacklog)
          s.mCongestion = std::min<u32>(s.mCongestion + 1, 65535);
        else if (s.mCongestion > 0)
          --s.mCongestion;
      } else {
        s.mCongestion = 0;
      }
      s.mPrevBacklog = backlog;
      if (s.mCongestion > 7) NETLOG(kNetLogWarning, "NetworkSessionStable[%d] congestion worse %d\n", i, s.mCongestion);
    }
    s.mScore = s32(mSlots[r].mpConnection->getLossIndicator() + s.mCongestion);
    if (s.mScore >= limit)
      ++heavy;
    else if (s.mScore >= limit / 2)
      ++medium;
    if (s.mScore >= threshold)
      ++bad;
    else if (s.mScore >= threshold / 2)
      ++mild;
  }
  if (n > 2) {
    // The count n takes in the own loopback slot, so n - 1 means all the others. When everybody is
    // heavily congested the trouble is most likely at this end, and this machine leaves instead of
    // dropping them all.
    if (heavy >= n - 1) {
      setSyncClose(mSelf, kErrorCongested, 0);
    } else if (medium >= n - 1) {
      for (Slot& s : mSlots)
        if (s.mpConnection) s.mpConnection->pause();
    }
  }
  if (bad > 0) {
    // While mild cases are few, only the bad members are slowed. With n = 6, two mild members
    // leave the rest alone, but three slow everybody.
    const bool few = mild < n / 2;
    for (u8 i = 0; i < kSlotMax; ++i) {
      if (i == mSelf || !isEstablished(i) || routeOf(i) == kNoSlot) continue;
      if (!few || mSlots[i].mScore >= threshold) downPerformance(i);
    }
  } else if (mild == 0) {
    for (u8 i = 0; i < kSlotMax; ++i)
      if (i != mSelf && isEstablished(i)) upPerformance(i);
  }
}

// Goes half of the remaining way to the slowest figures, at most once a second. From 0.032 s and
// 1024 bytes with floors of 0.25 s and 512, one step gives 0.141 s and 768 bytes. Small remainders
// are closed in one go, as halving alone would never arrive.
void NetworkSessionStable::downPerformance(u8 i) {
  Slot& s = mSlots[i];
  if (mNow < s.mLastDownCheck + 1.0f) return;
  s.mLastDownCheck = mNow;
  // Only the first step of a slowdown saves the figures; later ones would overwrite the good rate
  // with one already reduced.
  if (!s.mbSaved) {
    s.mSavedPacing = s.mPacing;
    s.mSavedBytes = s.mBytesPerPack;
    s.mbSaved = true;
  }
  s.mLastDown = mNow;
  if (s.mPacing < mSlowestPacing) {
    const f32 half = (mSlowestPacing - s.mPacing) / 2.0f;
    s.mPacing = half < 0.008f ? mSlowestPacing : s.mPacing + half;
    NETLOG(kNetLogNote, "NetworkSessionStable::downPerformance:[%d] down -> pack: %fs\n", i, double(s.mPacing));
  }
  if (s.mBytesPerPack > mSmallestPack) {
    const s32 half = (s.mBytesPerPack - mSmallestPack) / 2;
    s.mBytesPerPack = half <= 15 ? mSmallestPack : s.mBytesPerPack - half;
    NETLOG(kNetLogNote, "NetworkSessionStable::downPerformance:[%d] down -> byte: %dbyte\n", i, s.mBytesPerPack);
  }
}

void NetworkSessionStable::upPerformance(u8 i) {
  Slot& s = mSlots[i];
  if (mNow < s.mLastUpCheck + 1.0f) return;
  s.mLastUpCheck = mNow;
  // After a quiet second the target itself creeps back towards the defaults, by 2 ms and 4 bytes,
  // and never beyond them.
  if (mNow - s.mLastDown > 1.0f) {
    s.mSavedPacing = std::max(sDefaultPacing, s.mSavedPacing - 0.002f);
    s.mSavedBytes = std::min(1024, s.mSavedBytes + 4);
    s.mLastDown = mNow;
  }
  f32 targetPacing = s.mSavedPacing;
  s32 targetBytes = s.mSavedBytes;
  // The first rise after a slowdown aims a quarter short of the old rate, since that rate led to
  // congestion. From 0.141 s and 768 bytes with 0.032 and 1024 saved, the targets are about 0.059
  // s and 960 bytes, and this step reaches about 0.100 s and 864.
  if (s.mbSaved) {
    targetPacing = s.mSavedPacing + (s.mPacing - s.mSavedPacing) / 4.0f;
    targetBytes = s.mSavedBytes - (s.mSavedBytes - s.mBytesPerPack) / 4;
    s.mSavedPacing = targetPacing;
    s.mSavedBytes = targetBytes;
    s.mbSaved = false;
  }
  if (s.mPacing > targetPacing) {
    const f32 d = s.mPacing - targetPacing;
    s.mPacing = d <= 0.017f ? targetPacing : s.mPacing - d / 2.0f;
    NETLOG(kNetLogNote, "NetworkSessionStable::upPerformance[%d] up -> pack: %fs\n", i, double(s.mPacing));
  }
  if (s.mBytesPerPack < targetBytes) {
    const s32 d = targetBytes - s.mBytesPerPack;
    s.mBytesPerPack = d <= 32 ? targetBytes : s.mBytesPerPack + d / 2;
    NETLOG(kNetLogNote, "NetworkSessionStable::upPerformance[%d] up -> byte: %dbyte\n", i, s.mBytesPerPack);
  }
}

// Ends the session when the host stays out of reach for too long. The clock runs only after the
// host has been reached once, so a join still in progress is not cut off here.
void NetworkSessionStable::watchHost() {
  if (mHost >= kSlotMax || mHost == mSelf) return;
  if (mSlots[mHost].mpConnection && routeOf(mHost) != kNoSlot) {
    if (!mbHostSeen) NETLOG(kNetLogNote, "NetworkSessionStable::move: host exist. %d\n", mHost);
    mbHostSeen = true;
    mHostSeen = mNow;
    return;
  }
  if (!mbHostSeen) return;
  const f32 missing = mNow - mHostSeen;
  // Without a fixed time the limit follows the relay search, which makes one attempt a second: 16
  // attempts allow 22 seconds, so a search for a way round to the host can finish first.
  const f32 limit = mbFixedHostLoss ? mHostLossTime : f32(mAttemptLimit + 6);
  if (missing >= limit) {
    setSyncClose(mSelf, kErrorHostLost, u32(mHostLossTime));
    return;
  }
  if (missing > 7.0f && mNow >= mLastNoHostLog + 1.0f) {
    mLastNoHostLog = mNow;
    NETLOG(kNetLogNote, "NetworkSessionStable::move: no host. %d\n", s32(missing));
  }
}
