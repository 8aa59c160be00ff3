// The reliable connection: handshake, channels, pings, MTU steps, time-outs.
#include "network/transport/NetworkConnectionStable.h"

#include <algorithm>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "network/core/sNetworkLibrary.h"
#include "platform/online/net/Net.h"

using namespace netunit;

// Drives one peer link from idle through link connecting, authenticating and answered to
// established. Each move() sends what the pools hold on both channels, drains the link into the
// receive pools and then acts on the control units found there. Hellos repeat until one side gets
// an answer; after that everySecond() keeps the ping ring, the resend interval and the MTU search.
// All timing uses mNow, which init() and move() set, so init(), connect() and start() come before
// the moves. A failure drops the state to idle and is raised to the callback.
f32 NetworkConnectionStable::sLinkRetryInterval = 20.0f;
f32 NetworkConnectionStable::sAuthTimeout = 20.0f;
f32 NetworkConnectionStable::sNoRecvTimeout = 20.0f;

namespace {

// Adds the clock in milliseconds to the draw and keeps the low 16 bits, so the sum may wrap: at 70
// s the clock adds 70000, which counts as 4464.
u16 initialSequence(f32 now) { return u16(secretDraw() + u32(now * 1000.0f)); }

// Two round trips, held between 0.1 and 1 second: 0.02 gives 0.1, 0.2 gives 0.4, and 3.0 gives
// 1.0.
f32 clampResend(f32 rtt) { return std::clamp(rtt * 2.0f, 0.1f, 1.0f); }
}  // namespace

// The connection owns its link. Nothing is sent to the peer here; closeRelay() or closeLeave() has
// to come first for that.
NetworkConnectionStable::~NetworkConnectionStable() {
  reset();
  delete mpLink;
}

// The clock is read before the sequences are drawn from it, and the pools are attached before
// reset() clears them. The receive pools start at 0 because their real start comes in the peer's
// hello.
void NetworkConnectionStable::init(Callback callback, void* user, s32 index, const u8* blob, u32 blobSize) {
  mpCallback = callback;
  mpUser = user;
  mNow = networkNow();
  mSend0.attach(mPoolBytes[0], kBufferBytes, true, initialSequence(mNow));
  mSend1.attach(mPoolBytes[1], kBufferBytes, true, initialSequence(mNow));
  mRecv0.attach(mPoolBytes[2], kBufferBytes, false, 0);
  mRecv1.attach(mPoolBytes[3], kBufferBytes, false, 0);
  mIndex = index;
  mBlobSize = std::min(blobSize, kBlobMax);
  if (blob && mBlobSize) std::memcpy(mBlob, blob, mBlobSize);
  mRetryInterval = sLinkRetryInterval;
  mAuthTimeoutValue = sAuthTimeout;
  mNoRecvTimeoutValue = sNoRecvTimeout;
  mTotalSent = mTotalReceived = 0;
  reset();
}

// Keeps the link, callback, blob, time-outs and byte totals; the totals are zeroed only by init().
void NetworkConnectionStable::reset() {
  mSend0.clear();
  mSend1.clear();
  mRecv0.clear();
  mRecv1.clear();
  mOutUsed = 0;
  mbFlushedEarly = false;
  mbAckDue = false;
  mLastSend[0] = mLastSend[1] = -1.0f;
  mResend = 6.0f;
  mPeerBlobSize = 0;
  mPingSlot = 0;
  // Zero marks an unanswered ping, so a fresh ring holds 3.0, the worst sample everySecond()
  // takes, and shows no loss.
  for (f32& p : mPings) p = 3.0f;
  mRtt = 3.0f;
  mLostPings = mAnsweredPings = 0;
  mSentSecond = mRecvSecond = mSentLastSecond = mRecvLastSecond = mSentMinute = mRecvMinute = 0;
  mPacketsSecond = mPacketsLastSecond = mPacketsMinute = 0;
  mbPausePending = mbNoRecvCheck = mbProbeDue = mbProbeReceived = false;
  mLargestProbe = 512;
  mProbesSent = 0;
  mMtu = 1024;
  // A connection told not to discover keeps 1024 across its resets.
  mbMtuSettled = !mbDiscoverMtu;
  mProbesLeft = 8;
  mState = kIdle;
}

void NetworkConnectionStable::closeLink() {
  if (mpLink) mpLink->close();
  mState = kIdle;
}

// Changes this connection and the default that later init() calls copy; other connections already
// set up keep their value.
void NetworkConnectionStable::setLinkRetryInterval(f32 s) { mRetryInterval = sLinkRetryInterval = s; }
void NetworkConnectionStable::setAuthTimeout(f32 s) { mAuthTimeoutValue = sAuthTimeout = s; }
void NetworkConnectionStable::setNoRecvTimeout(f32 s) { mNoRecvTimeoutValue = sNoRecvTimeout = s; }

void NetworkConnectionStable::connect(const void* address, bool discoverMtu) {
  if (mpLink) mpLink->setAddress(address);
  mbDiscoverMtu = discoverMtu;
  if (!discoverMtu) {
    mMtu = 1024;
    mbMtuSettled = true;
  }
}

// Works only from idle, so a second call does not disturb a handshake under way. The link gets a
// full interval before its first retry().
void NetworkConnectionStable::start(f32 rtt) {
  if (mState != kIdle) return;
  mRtt = rtt;
  mResend = clampResend(rtt);
  mLastRetry = mNow;
  mState = kLinkConnecting;
}

// Goes idle before raising the event, so a callback that reads the state or calls start() finds
// the connection already down.
void NetworkConnectionStable::fail(u32 code, u32 value, u32 extra) {
  mState = kIdle;
  const u32 record[3] = {code, value, extra};
  raise(kEventFailed, code, 1, record);
}

s32 NetworkConnectionStable::put(u32 channel, bool data, const u8* payload, u32 size) {
  if (channel > 1) return s32(kErrorChannel);
  return (channel == 0 ? mSend0 : mSend1).put(data, payload, size);
}

void NetworkConnectionStable::move() {
  mNow = networkNow();
  if (mpLink && mpLink->mError.mCode) {
    const NetworkErrorRecord e = mpLink->mError;
    mpLink->mError.clear();
    fail(e.mCode, e.mValue, e.mExtra);
    return;
  }
  switch (mState) {
    case kLinkConnecting:
      if (mNow > mLastRetry + mRetryInterval) {
        mLastRetry = mNow;
        mpLink->retry();
      }
      // Only a positive result moves on; a negative one is picked up from the link's mError by the
      // next move().
      if (mpLink->connectStep() > 0) {
        mAuthStart = mNow;
        mLastHello = 0.0f;
        mState = kAuthenticating;
      }
      return;
    case kAuthenticating:
    case kAnswered:
      if (mNow > mAuthStart + mAuthTimeoutValue) {
        NETLOG(kNetLogNote, "NetworkConnectionStable[%d] connect auth timeout (%dsec)\n", mIndex, s32(mAuthTimeoutValue));
        u32 v;
        std::memcpy(&v, &mAuthTimeoutValue, 4);
        fail(kErrorAuthTimeout, v, 0x80000000u);
        return;
      }
      // Channel 1 does not resend, so a lost hello is made good by a new one each second, also
      // while answered.
      if (mNow >= mLastHello + 1.0f) {
        mLastHello = mNow;
        sendHello(kHello);
      }
      send(0);
      send(1);
      receive();
      if (mState == kIdle) return;
      handleControls();
      return;
    case kEstablished: break;
    default: return;
  }
  if (mNow >= mLastTick + 1.0f) everySecond();
  // Takes a marked pause out of the silence: with the last move at 100, the reference at 99 and
  // now 130, the reference becomes 129 and the silence 1 second instead of 31.
  if (mbNoRecvCheck && mbPausePending) {
    mbPausePending = false;
    mNoRecvReference += mNow - mLastMove;
  }
  send(0);
  send(1);
  // What waits in the buffer is taken before the silence is judged: after a
  // long frame of this machine (a load on the frame thread) the peer's
  // packets of those seconds are there, and the peer was not silent.
  receive();
  if (mState != kEstablished) return;
  if (mbNoRecvCheck) {
    if (mNow >= mNoRecvReference + mNoRecvTimeoutValue) {
      NETLOG(kNetLogNote, "NetworkConnectionStable[%d] norecv timeout (%dsec)\n", mIndex, s32(mNoRecvTimeoutValue));
      u32 v;
      std::memcpy(&v, &mNoRecvTimeoutValue, 4);
      fail(kErrorNoReceive, v, 0x80000000u);
      return;
    }
  }
  if (mbProbeReceived) {
    mbProbeReceived = false;
    u8 v[4];
    netbytes::put32(v, mLargestProbe);
    sendControl1(kMtuAnswer, v, 4);
    NETLOG(kNetLogNote, "NetworkConnectionStable[%d] mtu check packet recv -> %d\n", mIndex, s32(mLargestProbe));
  }
  handleControls();
  mLastMove = mNow;
}

void NetworkConnectionStable::everySecond() {
  mLastTick = mNow;
  const f32 slot = mPings[mPingSlot];
  // A lost or slow ping counts as 3 seconds, so loss raises the round-trip time: from 0.2, one
  // lost ping gives 0.9 * 0.2 + 0.1 * 3.0 = 0.48.
  const f32 sample = slot > 0.0f && slot <= 3.0f ? slot : 3.0f;
  if (slot != 0.0f)
    ++mAnsweredPings;
  else
    ++mLostPings;
  mRtt = 0.9f * mRtt + 0.1f * sample;
  mResend = clampResend(mRtt);
  u8 ping[5];
  ping[0] = mPingSlot;
  // The send time comes back unchanged in the pong, so the two machines' clocks need not agree.
  netbytes::put32(ping + 1, u32(mNow * 1000.0f));
  mPings[mPingSlot] = 0.0f;
  sendControl1(kPing, ping, 5);
  mPingSlot = u8((mPingSlot + 1) % 8);
  if (!mbMtuSettled) {
    // Each size gets eight probes, one per tick, before giving way to one 128 smaller: 1024, 896,
    // 768, 640. With no answer at all, 512 is settled on at the 33rd tick without being probed.
    if (mProbesLeft <= 0) {
      mMtu -= 128;
      mProbesLeft = 8;
      NETLOG(kNetLogNote, "NetworkConnectionStable[%d] MTU down -> %d\n", mIndex, s32(mMtu));
      if (mMtu <= 512) {
        mMtu = 512;
        mbMtuSettled = true;
        NETLOG(kNetLogNote, "NetworkConnectionStable[%d] MTU is %d\n", mIndex, s32(mMtu));
      }
    }
    if (!mbMtuSettled) {
      --mProbesLeft;
      mbProbeDue = true;
    }
  }
  mSentLastSecond = mSentSecond;
  mRecvLastSecond = mRecvSecond;
  mPacketsLastSecond = mPacketsSecond;
  mSentMinute += mSentSecond;
  mRecvMinute += mRecvSecond;
  mPacketsMinute += mPacketsSecond;
  mSentSecond = mRecvSecond = mPacketsSecond = 0;
  if (mNow >= mLastMinute + 60.0f) {
    mLastMinute = mNow;
    NETLOG(kNetLogNote, "NetworkConnectionStable[%d] 1min send %d/%d recv %d\n", mIndex, s32(mSentMinute),
           s32(mPacketsMinute), s32(mRecvMinute));
    mSentMinute = mRecvMinute = mPacketsMinute = 0;
  }
}

u32 NetworkConnectionStable::getLossIndicator() const {
  u32 n = 0;
  // mPingSlot is the oldest slot. The four newest are left out because their pongs may still be on
  // the way: at 6, slots 6, 7, 0 and 1 count, and the result runs from 0 to 8.
  for (u32 i = 0; i < 4; ++i)
    if (mPings[(mPingSlot + i) % 8] == 0.0f) n += 2;
  return n;
}

bool NetworkConnectionStable::sendDatagram(const u8* packet, u32 size) {
  const s32 r = mpLink->send(packet, size, nullptr, 0, 0);
  if (r <= 0) return false;
  mSentSecond += u32(r);
  mTotalSent += u32(r);
  ++mPacketsSecond;
  return true;
}

// Sends a zero-filled packet of the size under test, as the receiver notes only its size. The bit
// is set only if the datagram left, because handleControls() accepts just those sizes: 1024 / 128
// - 4 sets bit 4.
void NetworkConnectionStable::sendProbe() {
  mbProbeDue = false;
  const u32 size = mMtu;
  if (size > kBufferBytes) return;
  Header h;
  h.mBodyLength = u16(size - kHeaderBytes);
  h.mSqnTop = mSend1.getSequence();
  h.mSqnLow = mRecv1.getSequence();
  h.mFlags = kFlagConnection | kFlagChannel1 | kFlagMtuProbe;
  std::memset(mBuild, 0, size);
  writeHeader(mBuild, h);
  seal(mBuild);
  if (sendDatagram(mBuild, size)) mProbesSent |= u8(1u << (size / 128 - 4));
}

s32 NetworkConnectionStable::send(u32 channel) {
  if (channel > 1) {
    fail(kErrorChannel, channel, 0);
    return s32(kErrorChannel);
  }
  if (channel == 1 && mbProbeDue) sendProbe();
  // At most one packet per channel leaves for one clock value.
  if (!(mNow > mLastSend[channel])) return 0;
  NetworkUnitPacketPool& pool = channel == 0 ? mSend0 : mSend1;
  // Until the MTU is settled getMtu() gives the default packet size, so only probes try the larger
  // ones.
  const u32 capacity = std::min(getMtu(), kBufferBytes);
  u16 top = 0;
  u32 units = 0;
  const u32 body = pool.build(mBuild + kHeaderBytes, capacity - kHeaderBytes, mNow, mResend, &top, &units, nullptr);
  // A due acknowledgement goes out even without units, as a bare header whose mSqnLow carries it.
  if (body == 0 && !(channel == 0 && mbAckDue)) return 0;
  if (channel == 0) mbAckDue = false;
  Header h;
  h.mBodyLength = u16(body);
  h.mSqnTop = top;
  h.mSqnLow = (channel == 0 ? mRecv0 : mRecv1).getSequence();
  h.mSource = h.mDestination = u32(mIndex);
  h.mFlags = u8(kFlagConnection | (channel == 0 ? kFlagChannel0 : kFlagChannel1));
  writeHeader(mBuild, h);
  seal(mBuild);
  if (!sendDatagram(mBuild, kHeaderBytes + body)) return 0;
  // Channel 1 units are gone once sent, while channel 0 units stay until acknowledged. A failed
  // datagram returns before this, so its units remain queued for a later move.
  if (channel == 1) pool.dropFront(units);
  mLastSend[channel] = mNow;
  return 1;
}

void NetworkConnectionStable::receive() {
  for (;;) {
    u32 firstSize = kBufferBytes, secondSize = kBufferBytes;
    u8 type = 0;
    const s32 n = mpLink->receive(mFirst, &firstSize, mSecond, &secondSize, &type);
    if (n <= 0) break;
    mRecvSecond += u32(n);
    mTotalReceived += u32(n);
    u32 at = 0;
    while (u32 size = nextPacket(mFirst + at, firstSize - at)) {
      u8* p = mFirst + at;
      mNoRecvReference = mNow;
      if (open(p, size)) {
        const Header h = readHeader(p);
        const u8* body = p + kHeaderBytes;
        if ((h.mFlags & kFlagSession) && !(h.mFlags & kFlagConnection)) {
          // The record points into mFirst and mSecond, which are reused by the next link receive,
          // so the callback must copy what it wants to keep.
          const SessionPacket record{firstSize - at, p, secondSize, mSecond, type};
          raise(kEventSessionPacket, 0, 1, &record);
        } else if (h.mFlags & kFlagMtuProbe) {
          mbProbeReceived = true;
          mLargestProbe = std::max(mLargestProbe, size);
        } else if (!wholeUnits(body, h.mBodyLength)) {
          // A body that is not whole units never reaches a pool.
        } else if ((h.mFlags & kFlagChannel1) && !(h.mFlags & kFlagChannel0)) {
          const s32 r = mRecv1.setPoolAll(body, h.mBodyLength);
          if (r < 0) {
            fail(u32(r), 0, 0x80000000u);
            return;
          }
        } else if (mSend0.ackValid(h.mSqnLow)) {
          // An acknowledgement beyond what we sent is not ours: the packet is dropped.
          const s32 r = mRecv0.setPoolTop(body, h.mBodyLength, h.mSqnTop);
          if (r < 0) {
            fail(u32(r), 0, 0x80000000u);
            return;
          }
          mSend0.ack(h.mSqnLow);
          // A resent packet we already hold is answered too: otherwise a lost
          // acknowledgement would leave the sender resending for ever.
          if (r == 3 || (r == 0 && h.mBodyLength > 0)) mbAckDue = true;
        }
      }
      at += size;
    }
  }
}

// Carries both send sequences, which become the peer's receive sequences, then the blob size and
// the blob: at most 8 + 128 bytes.
void NetworkConnectionStable::sendHello(u8 code) {
  u8 m[8 + kBlobMax];
  netbytes::put16(m, mSend0.getSequence());
  netbytes::put16(m + 2, mSend1.getSequence());
  netbytes::put32(m + 4, mBlobSize);
  std::memcpy(m + 8, mBlob, mBlobSize);
  sendControl1(code, m, 8 + mBlobSize);
}

void NetworkConnectionStable::sendControl1(u8 code, const u8* rest, u32 size) {
  // A full pool ends the connection, so the state may be idle when this returns.
  if (mSend1.putControl(code, rest, size) != 0) {
    NETLOG(kNetLogNote, "NetworkConnectionStable[%d] put send pool over (0x%x)\n", mIndex, kErrorPoolOver);
    fail(kErrorPoolOver, 0, 0x80000000u);
  }
}

void NetworkConnectionStable::handleHello(const u8* p, u32 len, bool answer) {
  // A hello is refused unless it is whole: 8 bytes and a blob of at most 128
  // that ends within the unit.
  if (len < 8) return;
  const u32 blob = netbytes::get32(p + 4);
  if (blob > kBlobMax || blob > len - 8) return;
  // Sequences and blob come from the first hello only; a repeated one must not move the receive
  // pools back after units have arrived.
  if (mState == kAuthenticating) {
    mRecv0.setSequence(netbytes::get16(p));
    mRecv1.setSequence(netbytes::get16(p + 2));
    mPeerBlobSize = blob;
    std::memcpy(mPeerBlob, p + 8, blob);
    mState = kAnswered;
  }
  if (mState != kAnswered) return;
  if (!answer) {
    sendHello(kHelloAnswer);
    return;
  }
  // Goes on the reliable channel to bring a peer still in answered to established; a peer already
  // there ignores it.
  mSend0.putControl(kEstablishedUnit, nullptr, 0);
  mLastMove = mNow;
  mNoRecvReference = mNow;
  mState = kEstablished;
  raise(kEventEstablished, 0, mPeerBlobSize, mPeerBlob);
}

void NetworkConnectionStable::handleControls() {
  bool stop = false;
  mRecv1.read([&](const NetworkUnitPacketPool::Unit& u) {
    // An earlier unit may have closed or failed the connection; the rest are then not acted on.
    if (stop || mState == kIdle) return false;
    if (u.mbData) {
      if (mpDataReader) mpDataReader(mpDataUser, 1, u.mpPayload, u.mLength);
      return true;
    }
    if (u.mLength == 0) return true;
    const u8* p = u.mpPayload + 1;
    const u32 len = u.mLength - 1;
    switch (u.mpPayload[0]) {
      case kHello: handleHello(p, len, false); break;
      case kHelloAnswer: handleHello(p, len, true); break;
      case kCloseRelay:
      case kCloseLeave:
        mState = kIdle;
        stop = true;
        raise(u.mpPayload[0] == kCloseRelay ? kEventCloseRelay : kEventCloseLeave, 0, 0, nullptr);
        return true;
      case kPing:
        if ((mState == kAnswered || mState == kEstablished) && len == 5) sendControl1(kPong, p, 5);
        break;
      case kPong:
        if (mState == kEstablished && len == 5 && p[0] < 8) {
          const f32 t = f32(netbytes::get32(p + 1)) / 1000.0f;
          if (!(t > mNow)) {
            const f32 d = mNow - t;
            // Zero would read as unanswered, so an instant reply is stored as 0.0001.
            mPings[p[0]] = d == 0.0f ? 0.0001f : d;
          }
        }
        break;
      case kMtuAnswer:
        // Only the size of a probe we sent counts: an answer before any
        // probe, or naming a size none had, would settle on a guess.
        if (mState == kEstablished && !mbMtuSettled && len == 4) {
          const u32 v = netbytes::get32(p);
          // The range check also keeps the shift between 0 and 4: 896 / 128 - 4 tests bit 3.
          if (v >= 512 && v <= 1024 && v % 128 == 0 && (mProbesSent >> (v / 128 - 4) & 1)) {
            mMtu = v;
            mbMtuSettled = true;
            NETLOG(kNetLogNote, "NetworkConnectionStable[%d] MTU is %d\n", mIndex, s32(mMtu));
          }
        }
        break;
      default: break;
    }
    return true;
  });
  if (stop) return;
  mRecv1.clear();
  mRecv0.read([&](const NetworkUnitPacketPool::Unit& u) {
    if (u.mbData) {
      if (mpDataReader && mState == kEstablished) mpDataReader(mpDataUser, 0, u.mpPayload, u.mLength);
      return true;
    }
    // The second way to become established, for the side that answered a hello but has seen no
    // answer to its own. The state check keeps the event from firing twice.
    if (u.mLength && u.mpPayload[0] == kEstablishedUnit && mState == kAnswered) {
      mLastMove = mNow;
      mNoRecvReference = mNow;
      mState = kEstablished;
      raise(kEventEstablished, 0, mPeerBlobSize, mPeerBlob);
    }
    return true;
  });
}

void NetworkConnectionStable::close(u8 code) {
  if (mpLink) {
    NETLOG(kNetLogNote, code == kCloseRelay ? "NetworkConnectionStable[%d] close-relay\n"
                                            : "NetworkConnectionStable[%d] close-leave\n",
           mIndex);
    // From authenticating on, the link is up and can carry a notice. It goes once, unacknowledged,
    // and must leave before the link closes and reset() empties the pool.
    if (mState >= kAuthenticating) {
      NETLOG(kNetLogNote, code == kCloseRelay ? "NetworkConnectionStable[%d] send control close-relay\n"
                                              : "NetworkConnectionStable[%d] send control close-leave\n",
             mIndex);
      mSend1.putControl(code, nullptr, 0);
      // Lets the notice out even if channel 1 has already sent at this clock value.
      mLastSend[1] = -1.0f;
      send(1);
    }
    mpLink->close();
  }
  reset();
}

bool NetworkConnectionStable::appendSessionPacket(const u8* packet, u32 size) {
  const u32 limit = std::min(kFirstPartMax, getMtu());
  // Packets gather in mOut until the next would pass the limit; the gathered ones then go without
  // a second part, and the flag lets the owner know.
  if (mOutUsed + size > limit) {
    flush(nullptr, 0, 0);
    mbFlushedEarly = true;
  }
  // After the flush mOutUsed is 0, so this holds only for a packet too large by itself.
  if (mOutUsed + size > limit) {
    mState = kIdle;
    const u32 record[3] = {kErrorPoolOver, 9, 0x80000000u};
    raise(kEventFailed, kErrorPoolOver, 1, record);
    return false;
  }
  std::memcpy(mOut + mOutUsed, packet, size);
  mOutUsed += size;
  return true;
}

void NetworkConnectionStable::flush(const u8* second, u32 secondSize, u8 type) {
  if (mOutUsed == 0 && secondSize == 0) return;
  const s32 r = mpLink->send(mOut, mOutUsed, second, secondSize, type);
  if (r > 0) {
    mSentSecond += u32(r);
    mTotalSent += u32(r);
    ++mPacketsSecond;
  }
  // Emptied also when the send failed: session packets are not resent from here.
  mOutUsed = 0;
}
