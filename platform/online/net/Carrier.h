// What a layer sends its datagrams through: the machine's UDP sockets (one for
// unicast, one bound with address reuse for the broadcasts of the system-link
// port) or a machine of a SimNet. Also the host-name lookups and stream
// sockets, which only the machine's network has. Private to the layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/online/net/Net.h"

namespace net {

class Carrier {
public:
  virtual ~Carrier() = default;
  // Binds the unicast socket; false when that cannot be done (no network).
  virtual bool open(u32 address, u16 port) = 0;
  virtual bool openBroadcast(u16 port) = 0;
  virtual void closeBroadcast() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // The address others reach us at: the bound one, or an interface's when
  // bound to any (loopback when no other is up); port in host order.
  virtual u32 localAddress() const = 0;
  virtual u16 localPort() const = 0;
  virtual bool linkUp() const = 0;
  // 0 sent, else an error number (10035, 10065...).
  virtual s32 sendTo(const u8* data, u32 size, u32 address, u16 port) = 0;
  // Bytes of one datagram, 0 none waiting, -1 error; `broadcast` tells which
  // socket it came from. The broadcast receiver is read only when asked.
  // Empty datagrams are passed over: one would read as "none waiting" and
  // leave the rest unread until the next frame.
  virtual s32 receive(u8* buffer, u32 size, u32* address, u16* port, bool* broadcast, bool withBroadcasts) = 0;
  virtual bool resolve(const std::string& name, std::vector<u32>* addresses) = 0;
};

std::unique_ptr<Carrier> createUdpCarrier();
std::unique_ptr<Carrier> createSimCarrier(SimNet& sim, u32 address);
std::unique_ptr<Layer> createLayer(std::unique_ptr<Carrier> carrier, const Settings& settings);

// Stream sockets of the machine (TCP), non-blocking. -1 and an error number
// in *error on failure.
namespace stream {
s32 open(s32* error);
void close(s32 fd);
s32 setBuffers(s32 fd, u32 send, u32 receive, s32* error);
s32 bind(s32 fd, u32 address, u16 port, s32* error);
s32 listen(s32 fd, s32 backlog, s32* error);
s32 accept(s32 fd, s32* error);
s32 connect(s32 fd, u32 address, u16 port, s32* error);
s32 poll(s32 fd);
s32 send(s32 fd, const void* data, u32 size, s32* error);
s32 receive(s32 fd, void* buffer, u32 size, s32* error);
s32 localAddress(s32 fd, u32* address, u16* port);
s32 peerAddress(s32 fd, u32* address, u16* port);
}  // namespace stream

}  // namespace net
