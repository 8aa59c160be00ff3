// NetworkSocket over the socket layer of the library object.
#include "network/transport/NetworkSocket.h"

#include "network/core/sNetworkLibrary.h"
#include "platform/online/net/Net.h"

namespace {
// Looks the layer up on every call, so no socket keeps a pointer that could outlive the library
// object. The result is null while there is no library object.
net::Layer* socketLayer() {
  sNetworkLibrary* lib = sNetworkLibrary::get();
  return lib ? lib->getLayer() : nullptr;
}
}  // namespace

// Reads mKind, so open and accept set the kind before calling it. Every kind becomes non-blocking,
// which is why the other methods treat "would block" as a normal outcome.
bool NetworkSocket::applyOptions() {
  net::Layer* l = socketLayer();
  if (l->setNonBlocking(mHandle, true) != 0 || l->setReuseAddress(mHandle, true) != 0) return false;
  if (mKind == kStream) return l->setBufferSizes(mHandle, 16384, 16384) == 0;
  if (mKind == kDatagram) return l->setBroadcast(mHandle, true) == 0;
  return true;
}

s32 NetworkSocket::open(u32 kind) {
  if (mHandle >= 0) return fail(kErrorOpen);
  net::Layer* l = socketLayer();
  if (!l) return fail(kErrorCreate);
  // Any kind other than stream or datagram ends up as kSecure; no value is rejected here.
  mKind = kind == kStream ? kStream : kind == kDatagram ? kDatagram : kSecure;
  mHandle = l->socket(mKind);
  if (mHandle < 0) {
    mKind = 0;
    return fail(kErrorCreate);
  }
  if (!applyOptions()) {
    // close resets mError to 0, so the failure is reported after it, not before.
    close();
    return fail(kErrorOptions);
  }
  return 0;
}

s32 NetworkSocket::connect(const NetworkAddress& address) {
  if (mKind != kStream) return fail(kErrorKind);
  net::Layer* l = socketLayer();
  // On a non-blocking socket "would block" means the connection is under way. A return of 0
  // therefore says started, not connected; poll sets mbConnected once it is up.
  if (l->connectSocket(mHandle, address.mAddress, address.mPort) != 0 && l->lastError() != net::kErrWouldBlock)
    return fail(kErrorLayer);
  return 0;
}

s32 NetworkSocket::poll() {
  if (mKind != kStream) return fail(kErrorKind);
  const s32 r = socketLayer()->pollConnected(mHandle);
  if (r < 0) return -1;
  if (r > 0) mbConnected = true;
  return r;
}

s32 NetworkSocket::bind(u16 port) {
  net::Layer* l = socketLayer();
  if (mHandle < 0 || !l) return fail(kErrorCreate);
  if (l->bind(mHandle, 0, port) != 0) return fail(kErrorLayer);
  if (mKind == kStream && l->listen(mHandle, 3) != 0) return fail(kErrorLayer);
  // Set for datagram sockets and listeners too: here the flag means the socket has a local
  // address, which getLocalAddress requires.
  mbConnected = true;
  return 0;
}

s32 NetworkSocket::accept(NetworkSocket* other) {
  if (mKind != kStream || !other) return fail(kErrorKind);
  net::Layer* l = socketLayer();
  const s32 h = l->accept(mHandle);
  // With nobody waiting, the return is 0 and other keeps whatever socket it had. Only a real new
  // handle makes the next line close the old one.
  if (h < 0) return l->lastError() == net::kErrWouldBlock ? 0 : fail(kErrorLayer);
  other->close();
  other->mHandle = h;
  other->mKind = kStream;
  if (!other->applyOptions()) {
    other->close();
    return 0;
  }
  other->mbConnected = true;
  return 1;
}

s32 NetworkSocket::getLocalAddress(NetworkAddress* out) {
  if (!mbConnected) return fail(kErrorNotConnected);
  return socketLayer()->getLocalAddress(mHandle, &out->mAddress, &out->mPort) == 0 ? 0 : fail(kErrorLayer);
}

s32 NetworkSocket::getPeerAddress(NetworkAddress* out) {
  if (mKind != kStream) return fail(kErrorKind);
  if (!mbConnected) return fail(kErrorNotConnected);
  return socketLayer()->getPeerAddress(mHandle, &out->mAddress, &out->mPort) == 0 ? 0 : fail(kErrorLayer);
}

void NetworkSocket::close() {
  if (mHandle >= 0)
    if (net::Layer* l = socketLayer()) l->closeSocket(mHandle);
  // The reset runs even if there was no handle or no layer, so close can be repeated, and open,
  // which refuses a handle of 0 or more, works again.
  mHandle = -1;
  mError = 0;
  mbConnected = false;
  mKind = 0;
}

s32 NetworkSocket::send(const void* data, u32 size, const NetworkAddress* address) {
  net::Layer* l = socketLayer();
  if (mHandle < 0 || !l) return fail(kErrorCreate);
  s32 n;
  if (mKind == kStream) {
    n = l->send(mHandle, data, size);
  } else {
    if (!address) return fail(kErrorAddress);
    n = l->sendTo(mHandle, data, size, address->mAddress, address->mPort);
  }
  if (n < 0) return fail(l->lastError() == net::kErrWouldBlock ? kErrorWouldBlock : kErrorLayer);
  // A short count is a failure here and the caller does not learn n; sendPart is the variant that
  // reports it.
  if (u32(n) < size) return fail(kErrorWouldBlock);
  return n;
}

s32 NetworkSocket::sendPart(const void* data, u32 size) {
  net::Layer* l = socketLayer();
  if (mHandle < 0 || !l) return fail(kErrorCreate);
  if (mKind != kStream) return fail(kErrorKind);
  const s32 n = l->send(mHandle, data, size);
  if (n >= 0) {
    // With size 1000 and 600 bytes taken, this returns 600 and mError tells why it stopped. A full
    // send leaves mError as it was, so compare the count first.
    if (u32(n) < size) mError = kErrorWouldBlock;  // the rest would block
    return n;
  }
  if (l->lastError() == net::kErrWouldBlock) {
    mError = kErrorWouldBlock;
    return 0;
  }
  return fail(kErrorLayer);
}

s32 NetworkSocket::receive(void* buffer, u32 size, NetworkAddress* from) {
  net::Layer* l = socketLayer();
  if (mHandle < 0 || !l) return fail(kErrorCreate);
  s32 n;
  if (mKind == kStream) {
    n = l->receive(mHandle, buffer, size);
    // On a stream, 0 bytes means the peer has closed. It becomes an error so that a returned 0 can
    // mean "nothing yet", as in the would-block case below.
    if (n == 0) return fail(kErrorClosed);
  } else {
    if (!from) return fail(kErrorAddress);
    n = l->receiveFrom(mHandle, buffer, size, &from->mAddress, &from->mPort);
  }
  if (n < 0) return l->lastError() == net::kErrWouldBlock ? 0 : fail(kErrorLayer);
  return n;
}
