// LyrConnection: the frame, the buffers, the connect and close procedures.
#include "network/lobby/LyrConnection.h"

#include <algorithm>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "network/core/NetworkResolver.h"
#include "network/core/sNetworkLibrary.h"
#include "network/transport/NetworkSocket.h"
#include "platform/online/net/TlsStream.h"

namespace {

// Carries framed messages over a TLS stream, with the connection opened and closed by step
// machines that the caller runs repeatedly. Each message has a big-endian header (body length,
// sequence, group, number, direction, status) and then its body. beginMessage(), the write calls
// and endMessage() queue one in the send buffer, and flush() hands the queue to the stream.
// Incoming bytes enter through receive() or feed(), and checkBufError() passes each whole message
// to dispatch(), whose handlers read the body with the read calls.
enum LyrConnectStep : u8 {
  kLyrConnectStart = 0,
  kLyrConnectCheck = 10,
  kLyrConnectResolveStart = 11,
  kLyrConnectResolve = 12,
  kLyrConnectOpen = 13,
  kLyrConnectPoll = 14,
  kLyrConnectHandshake = 15,
  kLyrConnectFailed = 99,
};
constexpr u8 kLyrCloseRequested = 11;

u16 readBig16(const u8* p) { return u16(p[0] << 8 | p[1]); }
void writeBig16(u8* p, u16 v) {
  p[0] = u8(v >> 8);
  p[1] = u8(v);
}

}  // namespace

LyrConnection::LyrConnection() { reset(); }

LyrConnection::~LyrConnection() { releaseTransport(); }

// Clears buffers and steps but does not release the resolver, socket or TLS stream;
// releaseTransport() does that. The sequence starts at a random number.
void LyrConnection::reset() {
  std::memset(mSendBuffer, 0, sizeof mSendBuffer);
  std::memset(mReceiveBuffer, 0, sizeof mReceiveBuffer);
  std::memset(mHeader, 0, sizeof mHeader);
  mSendCount = 0;
  mReceiveCount = 0;
  mMessageStart = 0;
  mWrite = 0;
  mbBuildFailed = false;
  mConnectStep = 0;
  mCloseStep = 0;
  mSequence = u16(ZeRandom::next());
}

// ---- Building -------------------------------------------------------------

s32 LyrConnection::beginMessage(u32 command) {
  // Must come before the offsets are taken, because flush() moves the queued bytes.
  if (kSendBytes - mSendCount < kBuildReserve) flush();
  const LyrCommand& c = commands()[command < commandCount() ? command : 0];
  mMessageStart = mSendCount;
  mWrite = mSendCount;
  mbBuildFailed = false;
  if (!fits(kHeaderBytes)) return mSequence;
  u8* h = mSendBuffer + mWrite;
  // A placeholder; endMessage() writes the body length once it is known.
  writeBig16(h, 0);
  if (c.mDirection == kAnswer) {
    // An answer repeats the sequence of the message last copied into mHeader, so the peer can
    // match it to its request.
    h[2] = mHeader[2];
    h[3] = mHeader[3];
  } else {
    ++mSequence;
    writeBig16(h + 2, mSequence);
  }
  h[4] = c.mGroup;
  h[5] = c.mNumber;
  h[6] = c.mDirection;
  h[7] = kStatusOk;
  mWrite += kHeaderBytes;
  return mSequence;
}

// Failure is sticky: once a field does not fit, smaller later ones are refused too, so no message
// goes out with a gap. endMessage() reports it.
bool LyrConnection::fits(u32 bytes) {
  if (mbBuildFailed || bytes > kSendBytes - mWrite) {
    mbBuildFailed = true;
    return false;
  }
  return true;
}

void LyrConnection::writeU8(u8 v) {
  if (fits(1)) mSendBuffer[mWrite++] = v;
}

void LyrConnection::writeU16(u16 v) {
  if (!fits(2)) return;
  writeBig16(mSendBuffer + mWrite, v);
  mWrite += 2;
}

void LyrConnection::writeU32(u32 v) {
  if (!fits(4)) return;
  u8* p = mSendBuffer + mWrite;
  p[0] = u8(v >> 24);
  p[1] = u8(v >> 16);
  p[2] = u8(v >> 8);
  p[3] = u8(v);
  mWrite += 4;
}

void LyrConnection::writeString(const char* text) { writeString(text, text ? u32(std::strlen(text)) : 0); }

void LyrConnection::writeString(const char* text, u32 length) { writeBinary(text, length); }

void LyrConnection::writeBinary(const void* data, u32 length) {
  // The prefix and data are checked together, so a prefix is not written without its data. Five
  // bytes take seven: 00 05, then the data.
  if (length > 0xFFFF || !fits(2 + length)) {
    mbBuildFailed = true;
    return;
  }
  writeU16(u16(length));
  if (length) std::memcpy(mSendBuffer + mWrite, data, length);
  mWrite += length;
}

// mSendCount advances only on success, so flush() cannot send part of a message. On refusal the
// write position returns to the message's start and the messages queued before it are kept.
s32 LyrConnection::endMessage() {
  const u32 size = mWrite - mMessageStart;
  if (isHandlingTruncated()) {
    // An answer to a message that is being refused is never sent.
    mWrite = mMessageStart;
    mbBuildFailed = false;
    return -1;
  }
  if (mbBuildFailed || size < kHeaderBytes || size - kHeaderBytes > 0xFFFF) {
    ++mRefusedCount;
    NETLOG(kNetLogError, "LyrConnection::endMessage: message does not fit the send buffer\n");
    mWrite = mMessageStart;
    mbBuildFailed = false;
    return -1;
  }
  writeBig16(mSendBuffer + mMessageStart, u16(size - kHeaderBytes));
  mSendCount = mWrite;
  return 0;
}

// Must not run between beginMessage() and endMessage(), since it shifts the buffer without
// adjusting their offsets. A missing stream or a send error drops the whole queue and returns -1;
// a partial send returns 0.
s32 LyrConnection::flush() {
  if (!mSendCount) return 0;
  if (!mpTls) {
    mSendCount = 0;
    return -1;
  }
  const s32 n = mpTls->send(mSendBuffer, mSendCount);
  if (n < 0) {
    mSendCount = 0;
    return -1;
  }
  // The tail the stream did not take goes first next time.
  std::memmove(mSendBuffer, mSendBuffer + n, mSendCount - u32(n));
  mSendCount -= u32(n);
  return 0;
}

// ---- Reading --------------------------------------------------------------

const u8* LyrConnection::take(u32 bytes) {
  if (mbOverrun || bytes > remaining()) {
    mbOverrun = true;
    mpRead = mpBodyEnd;
    return nullptr;
  }
  const u8* p = mpRead;
  mpRead += bytes;
  return p;
}

u8 LyrConnection::readU8() {
  const u8* p = take(1);
  return p ? p[0] : 0;
}

u16 LyrConnection::readU16() {
  const u8* p = take(2);
  return p ? readBig16(p) : 0;
}

u32 LyrConnection::readU32() {
  const u8* p = take(4);
  return p ? u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3] : 0;
}

u64 LyrConnection::readU64() {
  // Read in its own statement so that the high word is taken first.
  const u64 high = readU32();
  return high << 32 | readU32();
}

// Consumes the full sent length even when the text is cut. A length of 10 into a capacity of 8
// copies 7 characters and keeps the cleared last byte as terminator.
void LyrConnection::readString(char* out, u32 capacity) {
  if (out && capacity) std::memset(out, 0, capacity);
  const u32 length = readU16();
  const u8* p = take(length);
  if (p && out && capacity) std::memcpy(out, p, std::min(length, capacity - 1));
}

// Returns the bytes copied, which can be fewer than were sent, and adds no terminator. A null out
// still consumes the field.
u32 LyrConnection::readBinary(void* out, u32 capacity) {
  if (out && capacity) std::memset(out, 0, capacity);
  const u32 length = readU16();
  const u8* p = take(length);
  if (!p || !out) return 0;
  const u32 n = std::min(length, capacity);
  if (n) std::memcpy(out, p, n);
  return n;
}

void LyrConnection::skip(u32 bytes) { take(bytes); }

// ---- Receiving --------------------------------------------------------------

bool LyrConnection::feed(const void* data, u32 size) {
  if (size > kReceiveBytes - mReceiveCount) return false;
  std::memcpy(mReceiveBuffer + mReceiveCount, data, size);
  mReceiveCount += size;
  return true;
}

s32 LyrConnection::receive() {
  if (!mpTls) return -1;
  const u32 space = kReceiveBytes - mReceiveCount;
  // A full buffer also gives 0; checkBufError() has to make room before more is read.
  if (!space) return 0;
  const s32 n = mpTls->receive(mReceiveBuffer + mReceiveCount, space);
  if (n > 0) mReceiveCount += u32(n);
  return n;
}

s32 LyrConnection::checkBufError() {
  // Messages are handled in place; what follows the last whole one moves to
  // the front once, at the end.
  s32 result = 0;
  u32 at = 0;
  while (mReceiveCount - at >= kHeaderBytes) {
    std::memcpy(mHeader, mReceiveBuffer + at, kHeaderBytes);
    const u32 length = readBig16(mHeader);
    // A message that can never fit the buffer would wait for ever.
    if (length + kHeaderBytes > kReceiveBytes) {
      NETLOG(kNetLogError, "LyrConnection::checkBufError: message of %u bytes cannot fit\n", length);
      result = -1;
      break;
    }
    // The rest of this message has not arrived yet, so its bytes wait for a later call.
    if (mReceiveCount - at < length + kHeaderBytes) break;
    mpRead = mReceiveBuffer + at + kHeaderBytes;
    mpBodyEnd = mpRead + length;
    mbOverrun = false;
    const s32 handled = dispatch(mHeader);
    const bool overrun = mbOverrun;
    mpRead = mpBodyEnd = nullptr;
    // Advances by the stated length, not by what the handler read, so unread trailing fields are
    // skipped.
    at += length + kHeaderBytes;
    if (handled == -1) {
      result = -1;
      break;
    }
    if (overrun) {
      NETLOG(kNetLogError, "LyrConnection::checkBufError: data buffer over reading\n");
      result = -1;
      break;
    }
  }
  // With whole messages of 12 and 20 bytes and 5 bytes of a third, at is 32 and those 5 bytes move
  // to the front.
  mReceiveCount -= at;
  if (at && mReceiveCount) std::memmove(mReceiveBuffer, mReceiveBuffer + at, mReceiveCount);
  return result;
}

// ---- Connect and close --------------------------------------------------------

s32 LyrConnection::connectStep(const char* trustFile) {
  sNetworkLibrary* lib = sNetworkLibrary::get();
  switch (mConnectStep) {
    case kLyrConnectStart:
      mConnectStep = kLyrConnectCheck;
      return 0;
    case kLyrConnectCheck:
      // A socket already held counts as connected.
      if (mpSocket) {
        mConnectStep = 0;
        return 1;
      }
      if (!mpTarget || !lib) {
        mConnectStep = kLyrConnectFailed;
        return 0;
      }
      // A non-zero first byte marks a known address. The lookup below stores its answer in the
      // target, so a later connect skips it.
      mConnectStep = mpTarget->mAddress[0] ? kLyrConnectOpen : kLyrConnectResolveStart;
      return 0;
    case kLyrConnectResolveStart:
      mpResolver = lib ? lib->acquireResolver() : nullptr;
      if (!mpResolver) {
        mConnectStep = kLyrConnectFailed;
        return 0;
      }
      mpResolver->setHostName(mpTarget->mHost);
      mConnectStep = kLyrConnectResolve;
      return 0;
    case kLyrConnectResolve: {
      const s32 r = mpResolver->lookUp();
      if (r == 0) return 0;
      if (r > 0) {
        u32 address = 0;
        mpResolver->getAddress(0, &address);
        std::memcpy(mpTarget->mAddress, &address, 4);
      }
      // The resolver goes back to the pool on success and failure alike.
      lib->releaseResolver(mpResolver);
      mpResolver = nullptr;
      mConnectStep = r > 0 && mpTarget->mAddress[0] ? kLyrConnectOpen : kLyrConnectFailed;
      return 0;
    }
    case kLyrConnectOpen: {
      mpSocket = lib ? lib->acquireSocket() : nullptr;
      NetworkAddress a;
      std::memcpy(&a.mAddress, mpTarget->mAddress, 4);
      a.mPort = mpTarget->mPort;
      // The checks stop at the first failure, and releaseTransport() copes with a socket that was
      // never acquired.
      if (!mpSocket || mpSocket->open(NetworkSocket::kStream) != 0 || mpSocket->connect(a) != 0) {
        releaseTransport();
        mConnectStep = kLyrConnectFailed;
        return 0;
      }
      mConnectStep = kLyrConnectPoll;
      return 0;
    }
    case kLyrConnectPoll: {
      const s32 r = mpSocket->poll();
      if (r == 0) return 0;
      if (r > 0) mpTls = net::TlsStream::create(lib->getLayer(), mpSocket->getHandle(), mpTarget->mHost, trustFile);
      if (r < 0 || !mpTls) {
        if (r > 0) NETLOG(kNetLogError, "LyrConnection: no TLS session (trust file \"%s\")\n", trustFile ? trustFile : "");
        releaseTransport();
        mConnectStep = kLyrConnectFailed;
        return 0;
      }
      mConnectStep = kLyrConnectHandshake;
      return 0;
    }
    case kLyrConnectHandshake: {
      const s32 r = mpTls->handshake();
      if (r == 0) return 0;
      if (r < 0) {
        NETLOG(kNetLogError, "LyrConnection: the server gave no verified TLS 1.3 session\n");
        releaseTransport();
        mConnectStep = kLyrConnectFailed;
        return 0;
      }
      mConnectStep = 0;
      return 1;
    }
    default:
      releaseTransport();
      mConnectStep = 0;
      return -1;
  }
}

// The first call only records the request and the second does the work. Queued messages get one
// last flush(); what the stream does not take then is dropped.
bool LyrConnection::closeStep() {
  if (mCloseStep == 0) {
    mCloseStep = kLyrCloseRequested;
    return false;
  }
  if (mpTls) {
    flush();
    mpTls->bye();
  }
  releaseTransport();
  // Nothing of this connection carries over to the next one, nor of a
  // connect the close cut short.
  mConnectStep = 0;
  mSendCount = 0;
  mReceiveCount = 0;
  mCloseStep = 0;
  return true;
}

// The stream goes first because it was created on the socket's handle. Each pointer is cleared, so
// repeated calls do nothing more.
void LyrConnection::releaseTransport() {
  mpTls.reset();
  sNetworkLibrary* lib = sNetworkLibrary::get();
  if (mpResolver) {
    if (lib) lib->releaseResolver(mpResolver);
    mpResolver = nullptr;
  }
  if (mpSocket) {
    mpSocket->close();
    if (lib) lib->releaseSocket(mpSocket);
    mpSocket = nullptr;
  }
}
