// One socket of the online service's socket layer, for the local-network and
// stream transports; the library creates it and keeps it in its pool.
#pragma once

#include "core/ZeTypes.h"

struct NetworkAddress {
  u32 mAddress = 0;  // IPv4 as in memory
  u16 mPort = 0;     // host order
};

class NetworkSocket {
public:
  enum Kind : u32 { kStream = 1, kDatagram = 2, kSecure = 3 };
  enum Error : u32 {
    kErrorLayer = 0x80010000u,
    kErrorKind = 0x80010001u,
    kErrorOpen = 0x80010002u,
    kErrorAddress = 0x80010003u,
    kErrorCreate = 0x80010011u,
    kErrorOptions = 0x80010012u,
    kErrorNotConnected = 0x80010013u,
    kErrorWouldBlock = 0x80010014u,
    kErrorClosed = 0x80010015u,
  };
  NetworkSocket() = default;
  virtual ~NetworkSocket() { close(); }
  virtual s32 open(u32 kind);
  virtual void shutdown() { close(); }
  virtual s32 connect(const NetworkAddress& address);
  virtual s32 poll();
  virtual s32 bind(u16 port);
  virtual s32 accept(NetworkSocket* other);
  virtual bool isConnected() const { return mbConnected; }
  virtual s32 getLocalAddress(NetworkAddress* out);
  virtual s32 getPeerAddress(NetworkAddress* out);
  virtual void close();
  virtual s32 send(const void* data, u32 size, const NetworkAddress* address);
  // Stream only: the bytes the stream took (0 when it would block), -1 on
  // an error; a short write is no error here.
  s32 sendPart(const void* data, u32 size);
  virtual s32 receive(void* buffer, u32 size, NetworkAddress* from);
  virtual u32 getKind() const { return mKind; }
  u32 getError() const { return mError; }
  s32 getHandle() const { return mHandle; }

private:
  s32 fail(u32 error) {
    mError = error;
    return -1;
  }
  bool applyOptions();
  u32 mError = 0;
  s32 mHandle = -1;
  bool mbConnected = false;
  u32 mKind = 0;
};
