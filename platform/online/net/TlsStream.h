// TLS 1.3 over a stream socket of a layer, for clients of outside servers
// (the lobby client): the server's certificate is checked against a trust
// file and the host name it was reached by. Nothing else is accepted: no
// older protocol version and no plain fallback.
#pragma once

#include <memory>

#include "platform/online/net/Net.h"

namespace net {

class TlsStream {
public:
  virtual ~TlsStream() = default;
  // Null when the trust file holds no certificate or the session cannot be
  // set up. `host` is the name (or dotted IPv4) the certificate must name.
  static std::unique_ptr<TlsStream> create(Layer* layer, s32 socket, const char* host, const char* trustFile);
  // One step of the handshake: 1 done, 0 waiting for the peer, -1 refused
  // (no TLS 1.3, a certificate that does not verify, the peer gone).
  virtual s32 handshake() = 0;
  // Bytes taken (0 when the socket would block; then the same bytes must be
  // offered again), -1 on an error.
  virtual s32 send(const void* data, u32 size) = 0;
  // Bytes read, 0 when nothing waits, -1 on an error or when the peer closed.
  virtual s32 receive(void* buffer, u32 size) = 0;
  // Says goodbye to the peer without waiting for its answer.
  virtual void bye() = 0;
};

}  // namespace net
