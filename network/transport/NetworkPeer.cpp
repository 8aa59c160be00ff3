// The five peer link kinds.
#include "network/transport/NetworkPeer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "network/core/sNetworkLibraryXbox.h"
#include "network/transport/NetworkUnitPacket.h"

namespace {
// Gives a connection one way to use several kinds of link: connectStep() is polled until it
// returns 1, send() and receive() then move packets, and close() undoes the link. Failures are
// described in mError, which NetworkConnectionStable collects on its next move(). Loopback hands a
// sender its own packets back, the datagram links can carry a first part and a typed second part,
// and the stream link rebuilds packets from a run of bytes. The network links work through a
// transport named in their address, so that address must be set before connecting.
constexpr u32 kSendFailed = 0x80030021u;
constexpr u32 kReceiveFailed = 0x80030022u;
constexpr u32 kConnectFailed = 0x80030011u;
constexpr u32 kBufferFull = 0x80030032u;
constexpr u32 kNoTransport = 0x80030002u;
constexpr u32 kExtraNone = 0x80000000u;
// Null while no network library exists; NetworkPeerLive::connectStep() turns that into an error.
net::Layer* peerLayer() {
  sNetworkLibrary* lib = sNetworkLibrary::get();
  return lib ? lib->getLayer() : nullptr;
}
}  // namespace

// The caller owns the result and must expect null, both for an unknown kind and when memory runs
// out.
NetworkPeer* NetworkPeer::create(u32 kind) {
  switch (kind) {
    case kLoopback: return new (std::nothrow) NetworkPeerLoopback;
    case kUdp: return new (std::nothrow) NetworkPeerUdp;
    case kLive: return new (std::nothrow) NetworkPeerLive;
    // The flag decides who opens the socket: an active link does, a passive one only registers
    // with its transport.
    case kTcpActive: return new (std::nothrow) NetworkPeerTcp(true);
    case kTcpPassive: return new (std::nothrow) NetworkPeerTcp(false);
    default: return nullptr;
  }
}

// ---- Loopback

s32 NetworkPeerLoopback::send(const u8* first, u32 firstSize, const u8*, u32, u8) {
  if (firstSize == 0) return 0;
  // A packet is stored whole or refused, since a partial one would make receive() misread what
  // follows. The second part is not carried on this link.
  if (mUsed + firstSize > kBufferBytes) {
    mError.set(kSendFailed, kBufferBytes, kExtraNone);
    return -1;
  }
  std::memcpy(mBuffer + mUsed, first, firstSize);
  mUsed += firstSize;
  return s32(firstSize);
}

s32 NetworkPeerLoopback::receive(u8* first, u32* firstSize, u8*, u32* secondSize, u8* type) {
  if (mUsed < netunit::kHeaderBytes) return 0;
  // The buffer has no framing of its own, so the size comes from the packet's header, where bytes
  // 2 and 3 hold the body length, high byte first: 0x01 0x10 means 272.
  const u32 size = netunit::kHeaderBytes + u32(mBuffer[2] << 8 | mBuffer[3]);
  if (size > mUsed) return 0;
  if (size > *firstSize) {
    // Never deliverable to this caller: fails rather than blocks the buffer.
    mError.set(kBufferFull, size, kExtraNone);
    return -1;
  }
  std::memcpy(first, mBuffer, size);
  // Brings the next header to offset 0; the ranges may overlap, hence memmove.
  std::memmove(mBuffer, mBuffer + size, mUsed - size);
  mUsed -= size;
  *firstSize = size;
  if (secondSize) *secondSize = 0;
  if (type) *type = 0;
  return s32(size);
}

// ---- Local-network datagrams

s32 NetworkPeerUdp::send(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type) {
  if (firstSize == 0 && secondSize == 0) return 0;
  if (!mAddress.mpTransport) {
    mError.set(kNoTransport, 0, 0);
    return -1;
  }
  u8 frame[2 + 1024 + 3 + 1500];
  if (firstSize > 1024 || 2 + firstSize + 3 + secondSize > NetworkMultipleUdp::kFrameMax) {
    mError.set(kSendFailed, firstSize, kExtraNone);
    return -1;
  }
  u32 n = 0;
  frame[n++] = u8(firstSize >> 8);
  frame[n++] = u8(firstSize);
  std::memcpy(frame + n, first, firstSize), n += firstSize;
  // This length counts the type byte too, so 1 means no second part. Parts of 100 and 40 bytes
  // store 41 here and make a frame of 2 + 100 + 3 + 40 = 145.
  frame[n++] = u8((secondSize + 1) >> 8);
  frame[n++] = u8(secondSize + 1);
  frame[n++] = type;
  // The comma keeps both the copy and the advance under the if.
  if (secondSize) std::memcpy(frame + n, second, secondSize), n += secondSize;
  const s32 r = mAddress.mpTransport->send(mAddress.mMember, frame, n);
  if (r < 0) {
    const NetworkSocket* s = mAddress.mpTransport->getSocket();
    mError.set(kSendFailed, s ? s->getError() : 0, 0);
    return -1;
  }
  return s32(n);
}

s32 NetworkPeerUdp::receive(u8* first, u32* firstSize, u8* second, u32* secondSize, u8* type) {
  if (!mAddress.mpTransport) return 0;
  const s32 n = mAddress.mpTransport->receive(mAddress.mMember);
  if (n < 0) {
    mError.set(kReceiveFailed, 0, 0);
    return -1;
  }
  if (n == 0) return 0;
  const u8* f = mAddress.mpTransport->getShared();
  const u32 a = u32(f[0] << 8 | f[1]);
  if (a <= *firstSize) {
    std::memcpy(first, f + 2, a);
    *firstSize = a;
  } else {
    *firstSize = 0;
  }
  const u32 b = u32(f[a + 2] << 8 | f[a + 3]);
  if (b != 1 && secondSize) {
    const u32 size = b - 1;
    if (type) *type = f[a + 4];
    if (size <= *secondSize) {
      std::memcpy(second, f + a + 5, size);
      *secondSize = size;
    } else {
      *secondSize = 0;
    }
  } else if (secondSize) {
    *secondSize = 0;
  }
  return n;
}

s32 NetworkPeerUdp::connectStep() {
  // Datagrams need no handshake at this level, so this succeeds at once, even without a transport;
  // the first send() with data then reports that.
  if (mAddress.mpTransport) mAddress.mpTransport->reset(mAddress.mMember);
  return 1;
}

void NetworkPeerUdp::close() {
  if (mAddress.mpTransport) mAddress.mpTransport->reset(mAddress.mMember);
}

// ---- Secure datagrams of the online service

void NetworkPeerLive::setAddress(const void* record) {
  mAddress = *static_cast<const Address*>(record);
  // The handle may live in a slot outside this link. Only the pointer is kept, so such a slot must
  // outlive the link's use of it.
  if (!mAddress.mpInAddr) mAddress.mpInAddr = &mOwnInAddr;
  // Forgets the transport entry without removing it, so an open link needs close() before it gets
  // a new address.
  mPeerId = -1;
  mStep = 0;
}

// Returns to step 0 so the next connectStep() starts over, and passes result through so callers
// can fail in one statement. With forget, the entry is removed while the handle that identifies it
// is still there; the 0xFFFFFFFF marker then makes the next attempt convert the address again.
s32 NetworkPeerLive::failConnect(u32 value, u32 extra, s32 result, bool forget) {
  mError.set(kConnectFailed, value, extra);
  mStep = 0;
  if (forget && mAddress.mpInAddr) {
    // The transport's entry names the address that is forgotten: it goes
    // too, or the next conversion's datagrams would come from a stranger.
    if (mPeerId >= 0 && mAddress.mpTransport) mAddress.mpTransport->remove(*mAddress.mpInAddr, mAddress.mPort);
    mPeerId = -1;
    *mAddress.mpInAddr = 0xFFFFFFFFu;
  }
  return result;
}

// Step 0 gets the handle, socket and peer entry and asks for the connection, step 1 polls its
// status, and step 2 is connected. Whatever an earlier attempt obtained and kept is not obtained
// again.
s32 NetworkPeerLive::connectStep() {
  net::Layer* l = peerLayer();
  if (!l || !mAddress.mpTransport) {
    mError.set(kNoTransport, 0, 0);
    return -1;
  }
  if (mStep >= 2) return 1;
  // A reference, so the converted handle lands in the slot that mpInAddr names.
  u32& inAddr = *mAddress.mpInAddr;
  if (mStep == 1) {
    const u32 status = l->getConnectStatus(inAddr);
    if (status == net::kStatusConnected) {
      mStep = 2;
      return 1;
    }
    if (status == net::kStatusLost) return failConnect(6, status, -7, true);
    if (networkNow() - mStartTime >= kConnectTimeout) return failConnect(6, status, -6, true);
    return 0;
  }
  if (inAddr == 0xFFFFFFFFu) {
    const s32 r = l->addressToHandle(mAddress.mTitleAddress, mAddress.mKeyId, &inAddr);
    if (r != 0) {
      NETLOG(kNetLogError, "%s: XNetXnAddrToInAddr() failed Return=%d\n", "NetworkPeerLive::connect", r);
      // Restores the marker whatever the failed call left there, so the next attempt converts
      // again.
      inAddr = 0xFFFFFFFFu;
      return failConnect(10, u32(r), -1, false);
    }
  }
  // The socket belongs to the transport, so it is made only when the transport has none yet.
  if (!mAddress.mpTransport->hasSocket()) {
    if (mAddress.mType == TYPE_TCP) NETLOG(kNetLogNote, "%s: Ignored TYPE_TCP\n", "NetworkPeerLive::connect");
    const s32 s = l->socket(mAddress.mType == TYPE_VDP ? net::kSecure : net::kDatagram);
    if (s < 0) return failConnect(u32(l->lastError()), 0, -2, false);
    if (l->setNonBlocking(s, true) != 0) {
      // The transport takes the socket over only at setSocket(), so each step that fails before it
      // must close the socket here.
      l->closeSocket(s);
      return failConnect(0, 0, -3, false);
    }
    if (l->setReuseAddress(s, true) != 0) {
      l->closeSocket(s);
      return failConnect(0, 0, -4, false);
    }
    if (l->bind(s, 0, mAddress.mPort) != 0) {
      // Read before closeSocket(), which may change the last error.
      const s32 e = l->lastError();
      l->closeSocket(s);
      return failConnect(u32(e), 0, -5, false);
    }
    mAddress.mpTransport->setSocket(s);
  }
  if (mPeerId < 0) mPeerId = mAddress.mpTransport->add(inAddr, mAddress.mPort);
  if (mPeerId < 0) {
    // The owner looks at the link's mError, so the transport's error is moved there and cleared at
    // its source.
    mError.set(mAddress.mpTransport->mError.mCode, mAddress.mpTransport->mError.mValue,
               mAddress.mpTransport->mError.mExtra);
    mAddress.mpTransport->mError.clear();
    mStep = 0;
    return -1;
  }
  if (const s32 r = l->connect(inAddr); r != 0) {
    NETLOG(kNetLogError, "%s: XNetConnect() failed Return=%d\n", "NetworkPeerLive::connect", r);
    return failConnect(0, u32(r), -8, true);
  }
  mStartTime = networkNow();
  mStep = 1;
  return 0;
}

s32 NetworkPeerLive::send(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type) {
  // Without a peer entry nothing is sent and no error is set; the owner sees 0 and counts nothing.
  if (mPeerId < 0 || !mAddress.mpTransport) return 0;
  if (mAddress.mType != TYPE_VDP) {
    // An oversized packet is logged and dropped with 0, which leaves the link up. This mode
    // carries no second part.
    if (firstSize > kPlainMax) {
      NETLOG(kNetLogError, "%s: len is over max payload (%d bytes)\n", "NetworkPeerLive::send", s32(firstSize));
      return 0;
    }
    if (firstSize == 0) return 0;
    const s32 r = mAddress.mpTransport->send(mPeerId, first, firstSize);
    if (r == -2) {
      mError.set(kSendFailed, u32(mPeerId), 10065);
      return -1;
    }
    return r;
  }
  if (firstSize > kFirstMax) {
    NETLOG(kNetLogError, "%s: len is over max payload (%d)\n", "NetworkPeerLive::send", s32(firstSize));
    return 0;
  }
  if (firstSize == 0 && secondSize == 0) return 0;
  u8 datagram[NetworkMultipleUdpLive::kDatagramMax];
  const u32 bytes = layOut(first, firstSize, second, secondSize, type, datagram);
  const s32 r = mAddress.mpTransport->send(mPeerId, datagram, bytes);
  if (r == -2) {
    mError.set(kSendFailed, u32(mPeerId), 10065);
    return -1;
  }
  if (r < 0 && mAddress.mpTransport->mError.mCode) {
    mError.set(mAddress.mpTransport->mError.mCode, mAddress.mpTransport->mError.mValue,
               mAddress.mpTransport->mError.mExtra);
    return -1;
  }
  return r;
}

s32 NetworkPeerLive::receive(u8* first, u32* firstSize, u8* second, u32* secondSize, u8* type) {
  if (mPeerId < 0 || !mAddress.mpTransport) return 0;
  u8 datagram[NetworkMultipleUdpLive::kDatagramMax];
  const s32 n = mAddress.mpTransport->receive(mPeerId, datagram, sizeof datagram);
  if (n == 0) return 0;
  if (n < 0) {
    const NetworkErrorRecord& e = mAddress.mpTransport->mError;
    mError.set(e.mCode, e.mValue, e.mExtra);
    return -1;
  }
  if (mAddress.mType != TYPE_VDP) {
    if (u32(n) > *firstSize) {
      mError.set(kBufferFull, u32(mPeerId), 0);
      return -1;
    }
    std::memcpy(first, datagram, u32(n));
    *firstSize = u32(n);
    if (secondSize) *secondSize = 0;
    return n;
  }
  Parsed parsed;
  // A malformed datagram is dropped with the same 0 as an empty receive and sets no error.
  if (!parse(datagram, u32(n), &parsed)) return 0;
  if (parsed.mFirstSize > *firstSize) {
    mError.set(kBufferFull, u32(mPeerId), 0);
    return -1;
  }
  std::memcpy(first, parsed.mpFirst, parsed.mFirstSize);
  *firstSize = parsed.mFirstSize;
  if (type) *type = parsed.mType;
  if (secondSize) {
    // Voice beyond the caller's buffer is cut, while a first part that does not fit fails above,
    // because its packets must arrive whole.
    const u32 kept = std::min(parsed.mSecondSize, *secondSize);
    if (kept) std::memcpy(second, parsed.mpSecond, kept);
    if (kept < parsed.mSecondSize)
      NETLOG(kNetLogWarning, "%s: Drop unbuffered VoiceData %d bytes\n", "NetworkPeerLive::receive",
             s32(parsed.mSecondSize - kept));
    *secondSize = kept;
  }
  return n;
}

// The length word, then the game portion (six header bytes, the first part,
// its padding to a multiple of 8 for the cipher), then the voice data.
u32 NetworkPeerLive::layOut(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type, u8* out) {
  // Makes the game portion a multiple of 8. For 21 bytes, 19 % 8 = 3 gives padding 5 and a portion
  // of 32. For 0 bytes the unsigned wrap gives 6, so padding 2 and a portion of 8.
  const u32 remainder = (firstSize - 2) % 8;
  const u32 padding = remainder ? 8 - remainder : 0;
  // Signed, because the first part and its padding together can pass the limit. Voice gets only
  // the room left.
  const s32 room = s32(kFirstMax) - s32(firstSize) - s32(padding);
  const u32 voice = room > 0 ? std::min<u32>(secondSize, u32(room)) : 0;
  const u32 game = 6 + firstSize + padding;
  // This length goes low byte first and the voice length below high byte first; parse() reads them
  // the same way.
  out[0] = u8(game);
  out[1] = u8(game >> 8);
  out[2] = u8(padding);
  out[3] = type;
  out[4] = u8(voice >> 8);
  out[5] = u8(voice);
  out[6] = out[7] = 0;
  if (firstSize) std::memcpy(out + 8, first, firstSize);
  std::memset(out + 8 + firstSize, 0, padding);
  // With 21 first bytes the voice starts at 2 + 32 = 34, and 10 bytes of it make a datagram of 44.
  if (voice) std::memcpy(out + 2 + game, second, voice);
  return 2 + game + voice;
}

// Every length comes from the peer: 6 <= game portion <= what arrived,
// padding at most 7 and within the portion, voice within the rest.
bool NetworkPeerLive::parse(const u8* d, u32 n, Parsed* out) {
  if (n < 8) return false;
  const u32 game = u32(d[0] | d[1] << 8);
  const u32 padding = d[2];
  const u32 voice = u32(d[4] << 8 | d[5]);
  // The order matters: once game lies between 6 and n - 2, the later subtractions cannot wrap.
  if (game < 6 || game > n - 2 || padding > 7 || padding > game - 6 || voice > n - 2 - game) return false;
  // Both pointers lead into d, so the result lasts only as long as the caller's datagram.
  out->mpFirst = d + 8;
  out->mFirstSize = game - 6 - padding;
  out->mpSecond = d + 2 + game;
  out->mSecondSize = voice;
  out->mType = d[3];
  return true;
}

void NetworkPeerLive::close() {
  // The transport entry goes first, as it is named by the handle released below.
  if (mPeerId >= 0 && mAddress.mpTransport && mAddress.mpInAddr) {
    mAddress.mpTransport->remove(*mAddress.mpInAddr, mAddress.mPort);
    mPeerId = -1;
  }
  if (mAddress.mpInAddr && *mAddress.mpInAddr != 0xFFFFFFFFu)
    if (sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox()) lib->releaseInAddr(mAddress.mpInAddr, true);
  mStep = 0;
}

// ---- Stream

s32 NetworkPeerTcp::send(const u8* first, u32 firstSize, const u8*, u32, u8) {
  // An empty send is an error here, unlike on the datagram links, because receive() takes a zero
  // length for a broken stream.
  if (firstSize == 0) {
    mError.set(kSendFailed, kFrameMax, kExtraNone);
    return -1;
  }
  if (firstSize + 2 > kFrameMax) {
    mError.set(kSendFailed, kFrameMax, kExtraNone);
    return -1;
  }
  if (!mAddress.mpTransport) {
    mError.set(kNoTransport, 0, 0);
    return -1;
  }
  u8 frame[kFrameMax];
  frame[0] = u8(firstSize >> 8);
  frame[1] = u8(firstSize);
  std::memcpy(frame + 2, first, firstSize);
  // The whole frame goes, or the rest is kept for the next send, so the
  // stream never loses its framing.
  const s32 r = mAddress.mpTransport->send(frame, firstSize + 2);
  if (r < 0) {
    const NetworkSocket* s = mAddress.mpTransport->getSocket();
    mError.set(kSendFailed, s ? s->getError() : 0, 0);
    return -1;
  }
  return s32(firstSize + 2);
}

s32 NetworkPeerTcp::push(const u8* bytes, u32 size) {
  // Bytes may end inside a frame; receive() waits for the rest. A chunk is stored whole or
  // refused, since a gap would lose the framing.
  if (mUsed + size > kBufferBytes) {
    mError.set(kBufferFull, kBufferBytes, 0);
    return -1;
  }
  std::memcpy(mBuffer + mUsed, bytes, size);
  mUsed += size;
  return s32(size);
}

s32 NetworkPeerTcp::receive(u8* first, u32* firstSize, u8*, u32* secondSize, u8* type) {
  if (mUsed < 2) return 0;
  const u32 size = u32(mBuffer[0] << 8 | mBuffer[1]);
  // Judged before waiting for the body: send() makes no such length, and waiting for it could
  // block the stream for good.
  if (size == 0 || size + 2 > kFrameMax) {
    mError.set(kReceiveFailed, size, 0);
    return -1;
  }
  // With the length bytes 00 05 and only three more, this waits; with all five the call copies 5
  // and returns 7.
  if (mUsed < size + 2) return 0;
  if (size > *firstSize) {
    mError.set(kBufferFull, size, 0);
    return -1;
  }
  std::memcpy(first, mBuffer + 2, size);
  std::memmove(mBuffer, mBuffer + size + 2, mUsed - size - 2);
  mUsed -= size + 2;
  *firstSize = size;
  if (secondSize) *secondSize = 0;
  if (type) *type = 0;
  return s32(size + 2);
}

s32 NetworkPeerTcp::connectStep() {
  NetworkSingleTcp* t = mAddress.mpTransport;
  if (!t) {
    mError.set(kNoTransport, 0, 0);
    return -1;
  }
  // The passive side opens nothing and counts as connected at once.
  if (!mbActive) {
    mUsed = 0;
    // mbAdded keeps a repeated step from registering twice.
    if (!mbAdded) mbAdded = t->add(this) >= 0;
    return 1;
  }
  if (!mbConnecting) {
    NetworkAddress a{mAddress.mAddress, mAddress.mPort};
    if (const s32 r = t->open(a); r != 0) {
      mError.set(kConnectFailed, 0, u32(r));
      return -1;
    }
    if (!mbAdded) mbAdded = t->add(this) >= 0;
    // Bytes left from an earlier connection would be read as the start of a frame.
    mUsed = 0;
    mbConnecting = true;
    return 0;
  }
  NetworkSocket* s = t->getSocket();
  // 0 means still pending and a negative value failure; a missing socket counts as failure.
  const s32 p = s ? s->poll() : -1;
  if (p == 0) return 0;
  if (p < 0) {
    mbConnecting = false;
    mError.set(kConnectFailed, 0, s ? s->getError() : 0);
    return -1;
  }
  // The block goes raw, without the length prefix, and is capped at 64 bytes.
  if (mAddress.mConnectBlockSize) t->send(mAddress.mConnectBlock, std::min<u32>(mAddress.mConnectBlockSize, 64));
  return 1;
}

void NetworkPeerTcp::close() {
  if (NetworkSingleTcp* t = mAddress.mpTransport) {
    if (mbAdded) t->remove(this);
    mbAdded = false;
    // Only the active side opened the socket, so only it deletes it; a passive link leaves it with
    // the transport.
    if (mbActive) t->deleteSocket();
  }
  mbConnecting = false;
  mUsed = 0;
}
