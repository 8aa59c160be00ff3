// The three transports.
#include "network/transport/NetworkTransport.h"

#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "network/transport/NetworkPeer.h"
#include "platform/online/net/Net.h"

namespace {
// Moves game frames between peers and three kinds of socket, with up to 16 peers behind each. Both
// datagram classes drain their socket in move(), match the sender's address to a member slot and
// append the bytes to that member's buffer. Their receive() reads only from that buffer, one
// datagram or frame per call, so move() has to run first. The stream class hands what it reads to
// its links through push(), and keeps the unsent end of a frame so that it goes out before newer
// data.
net::Layer* transportLayer() {
  sNetworkLibrary* lib = sNetworkLibrary::get();
  return lib ? lib->getLayer() : nullptr;
}
// The same swap serves both ways: add() stores the port in network order, and send() applies it
// again to get the host order back.
u16 toNet16(u16 v) { return sNetworkLibrary::swap16(v); }
}  // namespace

NetworkMultipleUdpLive::~NetworkMultipleUdpLive() {
  if (mSocket >= 0)
    if (net::Layer* l = transportLayer()) l->closeSocket(mSocket);
  mSocket = -1;
}

// Zeroing the counts is enough to empty the buffers, since receive() and move() go by
// mBufRecvPeerNum alone. mDropped is kept across resets.
void NetworkMultipleUdpLive::reset() {
  for (Entry& e : mTable) e = Entry();
  for (u32& n : mBufRecvPeerNum) n = 0;
  mError.clear();
  mSocket = -1;
}

void NetworkMultipleUdpLive::move() {
  net::Layer* l = transportLayer();
  if (mSocket < 0 || !l) return;
  // One datagram per pass, until the socket would block or fails.
  for (;;) {
    u32 address = 0;
    u16 port = 0;
    const s32 n = l->receiveFrom(mSocket, mStaging, kDatagramMax, &address, &port);
    if (n < 0) {
      const s32 e = l->lastError();
      if (e == net::kErrWouldBlock) break;
      if (e == net::kErrMessageSize) continue;  // longer than any game datagram: dropped
      NETLOG(kNetLogError, "%s: XSocketRecvFrom() failed Error=%d\n", "NetworkMultipleUdpLive::move", e);
      // From here on receive() returns -1 for every member until mError is cleared.
      mError.set(0x80030022u, 0, u32(e));
      break;
    }
    s32 member = -1;
    // Free slots have port 0 and are passed over. The scan does not stop at a match, so if an
    // address was added twice the higher slot gets the datagram.
    for (u32 i = 0; i < kMemberMax; ++i)
      if (mTable[i].mPort != 0 && mTable[i].mAddress == address && mTable[i].mPort == toNet16(port)) member = s32(i);
    if (member < 0) {
      ++mDropped;
      continue;
    }
    u32& used = mBufRecvPeerNum[member];
    // Each datagram costs its size plus a 2-byte length. With full datagrams of 1,272 bytes three
    // fit (3,822 bytes); a fourth would need 5,096 of the 5,056 and is dropped, while the other
    // members are unaffected.
    if (used + 2 + u32(n) > MAX_SIZE_BUF_PEER) {
      NETLOG(kNetLogWarning,
             "NetworkMultipleUdpLive::move: mBufRecvPeer over. please check NetworkMultipleUdpLive::MAX_SIZE_BUF_PEER\n");
      ++mDropped;
      continue;
    }
    // The length is stored in the machine's own byte order, as it never leaves this process. It is
    // copied with memcpy because `used` may be odd.
    const u16 len = u16(n);
    std::memcpy(mBufRecvPeer[member] + used, &len, 2);
    std::memcpy(mBufRecvPeer[member] + used + 2, mStaging, u32(n));
    used += 2 + u32(n);
  }
}

// Takes the lowest free slot; its index is the member id for send() and receive(). A nonzero port
// is what marks the slot as taken, so `port` must not be 0.
s32 NetworkMultipleUdpLive::add(u32 address, u16 port) {
  for (u32 i = 0; i < kMemberMax; ++i) {
    if (mTable[i].mPort != 0) continue;
    mTable[i].mFamily = 2;
    mTable[i].mPort = toNet16(port);
    mTable[i].mAddress = address;
    mBufRecvPeerNum[i] = 0;
    NETLOG(kNetLogInfo, "%s: %08x:%d\n", "NetworkMultipleUdpLive::add", address, port);
    return s32(i);
  }
  NETLOG(kNetLogError, "%s: cannot add address.\n", "NetworkMultipleUdpLive::add");
  mError.set(0x80030005u, 16, 0);
  return -1;
}

// Datagrams still buffered for the member are discarded with it. The other members keep their ids,
// because the table is not compacted.
void NetworkMultipleUdpLive::remove(u32 address, u16 port) {
  for (u32 i = 0; i < kMemberMax; ++i) {
    if (mTable[i].mPort == 0 || mTable[i].mAddress != address || mTable[i].mPort != toNet16(port)) continue;
    mTable[i] = Entry();
    mBufRecvPeerNum[i] = 0;
    NETLOG(kNetLogInfo, "%s: %08x:%d\n", "NetworkMultipleUdpLive::remove", address, port);
    return;
  }
}

s32 NetworkMultipleUdpLive::send(s32 member, const u8* data, u32 size) {
  if (member < 0 || u32(member) >= kMemberMax) {
    NETLOG(kNetLogError, "%s: peer_id is invalid -> %d\n", "NetworkMultipleUdpLive::send", member);
    mError.set(0x80030001u, u32(member), 0);
    return -1;
  }
  net::Layer* l = transportLayer();
  if (mSocket < 0 || !l) {
    NETLOG(kNetLogError, "%s: socket is NULL\n", "NetworkMultipleUdpLive::send");
    mError.set(0x80030002u, 0, 0);
    return -1;
  }
  const Entry& e = mTable[member];
  const s32 n = l->sendTo(mSocket, data, size, e.mAddress, toNet16(e.mPort));
  if (n >= 0) return n;
  const s32 err = l->lastError();
  // A full socket is not recorded in mError: the caller may try again, and a recorded error would
  // stop receive() for every member.
  if (err == net::kErrWouldBlock) return -1;
  if (err == net::kErrHostUnreachable) return -2;
  NETLOG(kNetLogError, "%s: XSocketSendTo() failed Error=%d\n", "NetworkMultipleUdpLive::send", err);
  mError.set(0x80030021u, u32(member), u32(err));
  return -1;
}

s32 NetworkMultipleUdpLive::receive(s32 member, u8* buffer, u32 capacity) {
  if (mError.mCode) {
    NETLOG(kNetLogError, "%s: error in move -> %d\n", "NetworkMultipleUdpLive::receive", s32(mError.mCode));
    return -1;
  }
  if (member < 0 || u32(member) >= kMemberMax) {
    NETLOG(kNetLogError, "%s: peer_id is invalid -> %d\n", "NetworkMultipleUdpLive::receive", member);
    mError.set(0x80030001u, u32(member), 0);
    return -1;
  }
  if (mSocket < 0) {
    NETLOG(kNetLogError, "%s: socket is NULL\n", "NetworkMultipleUdpLive::receive");
    mError.set(0x80030002u, 0, 0);
    return -1;
  }
  u32& used = mBufRecvPeerNum[member];
  // Fewer than two bytes cannot hold even the length word, so nothing is waiting.
  if (used <= 1) return 0;
  u16 len;
  std::memcpy(&len, mBufRecvPeer[member], 2);
  if (len > capacity) return 0;
  std::memcpy(buffer, mBufRecvPeer[member] + 2, len);
  // Closes the gap so that the next length word is again at offset 0. With 300 bytes used and a
  // datagram of 100, the last 198 move down and `used` becomes 198.
  std::memmove(mBufRecvPeer[member], mBufRecvPeer[member] + 2 + len, used - 2 - len);
  used -= 2u + len;
  return len;
}

// ---- NetworkMultipleUdp

void NetworkMultipleUdp::setMember(s32 member, const NetworkAddress& address) {
  if (member >= 0 && u32(member) < kMemberMax) mMembers[member] = address;
}

// Datagrams from an address that no member has are ignored. One that does not fit its member's
// buffer is lost too, as feed() then copies nothing.
void NetworkMultipleUdp::move() {
  if (!mpSocket) return;
  u8 datagram[kFrameMax];
  for (;;) {
    NetworkAddress from;
    const s32 n = mpSocket->receive(datagram, sizeof datagram, &from);
    if (n <= 0) break;
    for (u32 i = 0; i < kMemberMax; ++i)
      if (mMembers[i].mPort && mMembers[i].mAddress == from.mAddress && mMembers[i].mPort == from.mPort) {
        feed(s32(i), datagram, u32(n));
        break;
      }
  }
}

// Appends the bytes with no length of their own; receive() finds the borders from the two lengths
// inside each frame.
bool NetworkMultipleUdp::feed(s32 member, const u8* data, u32 size) {
  if (member < 0 || u32(member) >= kMemberMax || mCounts[member] + size > kBufferBytes) return false;
  std::memcpy(mBuffers[member] + mCounts[member], data, size);
  mCounts[member] += size;
  return true;
}

// Empties the member's buffer only; its address stays set, so the member can go on receiving.
s32 NetworkMultipleUdp::reset(s32 member) {
  if (member < 0 || u32(member) >= kMemberMax) {
    NETLOG(kNetLogError, "NetworkMultipleUdp::reset: peer_id is invalid -> %d\n", member);
    return -1;
  }
  if (!mpSocket) {
    NETLOG(kNetLogError, "NetworkMultipleUdp::reset: socket is NULL\n");
    return -1;
  }
  mCounts[member] = 0;
  return 0;
}

s32 NetworkMultipleUdp::send(s32 member, const u8* frame, u32 size) {
  if (member < 0 || u32(member) >= kMemberMax) {
    NETLOG(kNetLogError, "NetworkMultipleUdp::send: peer_id is invalid -> %d\n", member);
    return -1;
  }
  if (!mpSocket) {
    NETLOG(kNetLogError, "NetworkMultipleUdp::send: socket is NULL\n");
    return -1;
  }
  return mpSocket->send(frame, size, &mMembers[member]);
}

// A frame is a 2-byte length, the first part, a second 2-byte length and the second part. It is
// copied to mShared, which the next frame received for any member overwrites, so getShared() must
// be read before that.
s32 NetworkMultipleUdp::receive(s32 member) {
  if (member < 0 || u32(member) >= kMemberMax) {
    NETLOG(kNetLogError, "NetworkMultipleUdp::receive: peer_id is invalid -> %d\n", member);
    return -1;
  }
  if (!mpSocket) {
    NETLOG(kNetLogError, "NetworkMultipleUdp::receive: socket is NULL\n");
    return -1;
  }
  u8* b = mBuffers[member];
  u32& used = mCounts[member];
  if (used <= 1) return 0;
  const u32 first = u32(b[0] << 8 | b[1]);
  // With a bad first length the start of the next frame cannot be found, so everything buffered
  // for the member is thrown away.
  if (first < 1 || first > 1024) {
    const u8* a = reinterpret_cast<const u8*>(&mMembers[member].mAddress);
    NETLOG(kNetLogError, "NetworkMultipleUdp::receive: invalid packet %d from %d.%d.%d.%d:%d\n", s32(first), a[0], a[1],
           a[2], a[3], mMembers[member].mPort);
    used = 0;
    return 0;
  }
  // The second length ends at offset first + 4. For a first part of 16 bytes it sits at offsets 18
  // and 19, so 20 bytes are needed before it can be read.
  if (used < first + 4) return 0;
  const u32 second = u32(b[first + 2] << 8 | b[first + 3]);
  const u32 length = first + second + 4;
  if (length > kFrameMax) {
    // Never deliverable: the member's buffer would wait on it for ever.
    used = 0;
    return 0;
  }
  // An incomplete frame stays in the buffer until later datagrams bring the rest.
  if (used < length) return 0;
  std::memcpy(mShared, b, length);
  std::memmove(b, b + length, used - length);
  used -= length;
  return s32(length);
}

// ---- NetworkSingleTcp

s32 NetworkSingleTcp::open(const NetworkAddress& address) {
  // The return value tells which step failed: -1 already open, -2 no library or no socket, -3
  // open, -4 connect. After -3 and -4 the socket has gone back to the library, so open() can be
  // called again.
  if (mpSocket) return -1;
  sNetworkLibrary* lib = sNetworkLibrary::get();
  if (!lib) return -2;
  mpSocket = lib->acquireSocket();
  if (!mpSocket) return -2;
  if (mpSocket->open(NetworkSocket::kStream) != 0) {
    deleteSocket();
    return -3;
  }
  if (mpSocket->connect(address) != 0) {
    deleteSocket();
    return -4;
  }
  mAddress = address;
  return 0;
}

// The tail goes even when there is no socket: the rest of a frame from an old stream must not be
// sent at the start of a new one. The links stay registered.
void NetworkSingleTcp::deleteSocket() {
  mTailLength = 0;
  if (!mpSocket) return;
  if (sNetworkLibrary* lib = sNetworkLibrary::get()) lib->releaseSocket(mpSocket);
  mpSocket = nullptr;
}

s32 NetworkSingleTcp::add(NetworkPeerTcp* link) {
  for (u32 i = 0; i < kLinkMax; ++i) {
    if (mpLinks[i]) continue;
    mpLinks[i] = link;
    NETLOG(kNetLogNote, "NetworkSingleTcp::add: %d\n", s32(i));
    return s32(i);
  }
  NETLOG(kNetLogError, "NetworkSingleTcp::add: cannot add peer.\n");
  return -1;
}

void NetworkSingleTcp::remove(NetworkPeerTcp* link) {
  for (u32 i = 0; i < kLinkMax; ++i) {
    if (mpLinks[i] != link) continue;
    mpLinks[i] = nullptr;
    NETLOG(kNetLogNote, "NetworkSingleTcp::remove: %d\n", s32(i));
    return;
  }
  NETLOG(kNetLogError, "NetworkSingleTcp::remove: cannot remove peer.\n");
}

s32 NetworkSingleTcp::send(const u8* data, u32 size) {
  if (!mpSocket) {
    NETLOG(kNetLogError, "NetworkSingleTcp::send: socket is NULL\n");
    return -1;
  }
  // A true answer from flushTail() does not mean that the tail is gone, so its length is checked
  // as well. Sending now would put this frame in the middle of the earlier one.
  if (!flushTail() || mTailLength > 0) return -1;
  if (size > kTailMax) {
    // Only what could be kept is offered: a frame is at most 1,040 bytes.
    NETLOG(kNetLogError, "NetworkSingleTcp::send: %d bytes are more than a frame\n", s32(size));
    return -1;
  }
  const s32 n = mpSocket->sendPart(data, size);
  if (n < 0) return -1;
  // If the stream takes 600 of 1,000 bytes, the last 400 become the tail and the caller still gets
  // 1,000. If it takes none, the whole frame waits in the tail.
  if (u32(n) < size) {
    mTailLength = size - u32(n);
    std::memcpy(mTail, data + n, mTailLength);
  }
  return s32(size);
}

// False only when the stream failed; a partly sent tail still gives true. Callers check mpSocket
// beforehand.
bool NetworkSingleTcp::flushTail() {
  if (mTailLength == 0) return true;
  const s32 n = mpSocket->sendPart(mTail, mTailLength);
  if (n < 0) return false;
  mTailLength -= u32(n);
  std::memmove(mTail, mTail + n, mTailLength);
  return true;
}

void NetworkSingleTcp::move() {
  if (!mpSocket || !mpSocket->isConnected()) return;
  if (!flushTail()) NETLOG(kNetLogError, "NetworkSingleTcp::move: the stream failed (0x%x)\n", mpSocket->getError());
  u8 bytes[1024];
  for (;;) {
    const s32 n = mpSocket->receive(bytes, sizeof bytes, nullptr);
    if (n <= 0) break;
    // A read can end anywhere in a frame, so a link has to put its frames together across calls.
    for (NetworkPeerTcp* link : mpLinks)
      if (link) link->push(bytes, u32(n));
  }
}
