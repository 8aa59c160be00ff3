// The machine's network under a layer: two UDP sockets (unicast, and the
// broadcast receiver shared with other copies through address reuse), the
// interface address, getaddrinfo lookups and TCP stream sockets.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/online/net/Carrier.h"
#include "platform/online/net/PlainUdp.h"
#include "platform/online/net/SimNet.h"

namespace net {

namespace {

// Connects the socket layer to the system's sockets, or to a SimNet machine behind the same
// Carrier interface, and turns errno values into the Winsock-style numbers callers compare with.
// UdpCarrier and SimCarrier give the same receive results, so a layer built by create() or
// createOnSim() need not know which one it has. The stream functions keep no state beyond the
// descriptor and, like the UDP sockets, do not wait for the network. An errno without a case of
// its own, such as ECONNREFUSED, becomes kErrInvalid.
s32 errnoToWinsock(int e) {
  switch (e) {
    case EAGAIN: return kErrWouldBlock;
    case EINPROGRESS: return kErrInProgress;
    case EHOSTUNREACH:
    case ENETUNREACH: return kErrHostUnreachable;
    case EADDRINUSE: return kErrAddressInUse;
    case EACCES: return kErrAccess;
    case EMSGSIZE: return kErrMessageSize;
    case ECONNRESET:
    case EPIPE: return kErrConnectionReset;
    case ENOTCONN: return kErrNotConnected;
    case ENETDOWN: return kErrNetDown;
    default: return kErrInvalid;
  }
}

// Takes `address` already in network order and `port` in host order, so only the port is swapped;
// swapping the address as well would reverse its bytes.
sockaddr_in makeAddress(u32 address, u16 port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = address;
  sa.sin_port = htons(port);
  return sa;
}

// Address reuse has to be set before bind() to have an effect, which is why it is chosen here and
// not by the caller after binding. The broadcast option is needed because Linux refuses sends to a
// broadcast address without it.
int udpSocket(bool reuse) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) return -1;
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  if (reuse) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  return fd;
}

// The first IPv4 address of an interface that is up and not loopback;
// loopback when there is none.
u32 interfaceAddress(bool* up) {
  *up = false;
  ifaddrs* list = nullptr;
  u32 found = htonl(INADDR_LOOPBACK);
  if (::getifaddrs(&list) != 0) return found;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface can be listed without an address, so the null test must come before the family
    // is read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    found = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
    *up = true;
    break;
  }
  ::freeifaddrs(list);
  return found;
}

// Owns both descriptors, with -1 meaning closed. The address and port stay readable after close();
// isOpen() goes by the unicast socket alone.
class UdpCarrier final : public Carrier {
public:
  ~UdpCarrier() override { close(); }
  bool open(u32 address, u16 port) override {
    // Lets open() be called again without losing a descriptor. It closes the broadcast socket too,
    // so openBroadcast() has to come after open().
    close();
    mFd = udpSocket(false);
    if (mFd < 0) return false;
    sockaddr_in sa = makeAddress(address, port);
    if (::bind(mFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      close();
      return false;
    }
    // With port 0 the system picks one at bind(), so the real port is read back before mPort is
    // set.
    socklen_t len = sizeof sa;
    ::getsockname(mFd, reinterpret_cast<sockaddr*>(&sa), &len);
    mPort = ntohs(sa.sin_port);
    // A socket bound to any address has none to tell others, so an interface's is used and the
    // link state comes from that search. A given address that could be bound counts as link up.
    mAddress = address ? address : interfaceAddress(&mbLinkUp);
    if (address) mbLinkUp = true;
    return true;
  }
  bool openBroadcast(u16 port) override {
    closeBroadcast();
    mBroadcastFd = udpSocket(true);
    if (mBroadcastFd < 0) return false;
    sockaddr_in sa = makeAddress(0, port);
    if (::bind(mBroadcastFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      closeBroadcast();
      return false;
    }
    return true;
  }
  void closeBroadcast() override {
    if (mBroadcastFd >= 0) ::close(mBroadcastFd);
    mBroadcastFd = -1;
  }
  void close() override {
    closeBroadcast();
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
  }
  bool isOpen() const override { return mFd >= 0; }
  u32 localAddress() const override { return mAddress; }
  u16 localPort() const override { return mPort; }
  bool linkUp() const override { return mbLinkUp; }
  s32 sendTo(const u8* data, u32 size, u32 address, u16 port) override {
    if (mFd < 0) return kErrNotSocket;
    sockaddr_in sa = makeAddress(address, port);
    const ssize_t n = ::sendto(mFd, data, size, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    // 0 stands for the whole datagram sent; a short count is reported as would block.
    return n == ssize_t(size) ? 0 : n < 0 ? errnoToWinsock(errno) : kErrWouldBlock;
  }
  s32 receive(u8* buffer, u32 size, u32* address, u16* port, bool* broadcast, bool withBroadcasts) override {
    // The unicast socket is asked first, so a waiting broadcast is read only when no unicast
    // datagram is there.
    for (int which = 0; which < (withBroadcasts ? 2 : 1); ++which) {
      const int fd = which == 0 ? mFd : mBroadcastFd;
      if (fd < 0) continue;
      sockaddr_in sa{};
      socklen_t len = sizeof sa;
      // MSG_TRUNC makes the result the datagram's full length even when the buffer is smaller.
      // With a buffer of 1272, a 1400-byte datagram gives n = 1400 and the caller gets 1273;
      // without the flag it would look like a valid 1272.
      const ssize_t n = ::recvfrom(fd, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
      if (n < 0) {
        // ECONNREFUSED is the echo of an earlier send to a port nobody listens on, not a fault of
        // this socket, so it counts as nothing waiting and the loop moves on.
        if (errno == EAGAIN || errno == EINTR || errno == ECONNREFUSED) continue;
        return -1;
      }
      if (n == 0) {
        // Cancels the loop's increment: `which` goes from 0 to -1 and back to 0.
        --which;  // the same socket again
        continue;
      }
      *address = sa.sin_addr.s_addr;
      *port = ntohs(sa.sin_port);
      *broadcast = which == 1;
      // A datagram larger than the buffer is cut: report it as too long so
      // the layer refuses it.
      return n > ssize_t(size) ? s32(size) + 1 : s32(n);
    }
    return 0;
  }
  bool resolve(const std::string& name, std::vector<u32>* addresses) override {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Fixing one socket type keeps getaddrinfo() from listing an address once per type. The lookup
    // may block, so it does not belong on the frame thread.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return false;
    for (addrinfo* i = list; i; i = i->ai_next)
      addresses->push_back(reinterpret_cast<const sockaddr_in*>(i->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(list);
    return true;
  }

private:
  int mFd = -1;
  int mBroadcastFd = -1;
  u32 mAddress = 0;
  u16 mPort = 0;
  bool mbLinkUp = false;
};

// The machine's address is fixed by the constructor, so the one given to open() is not used.
// mbOpen and a non-zero mBroadcastPort record which ports must be unbound again.
class SimCarrier final : public Carrier {
public:
  SimCarrier(SimNet& sim, u32 address) : mSim(sim), mAddress(address) {}
  ~SimCarrier() override { close(); }
  bool open(u32 address, u16 port) override {
    close();
    // The port goes in by pointer and is kept afterwards, so mPort holds the value bind() left
    // there.
    if (!mSim.bind(mAddress, &port, false)) return false;
    mPort = port;
    mbOpen = true;
    return true;
  }
  bool openBroadcast(u16 port) override {
    closeBroadcast();
    mSim.bind(mAddress, &port, true);
    mBroadcastPort = port;
    return true;
  }
  void closeBroadcast() override {
    if (mBroadcastPort) mSim.unbind(mAddress, mBroadcastPort, true);
    mBroadcastPort = 0;
  }
  void close() override {
    closeBroadcast();
    if (mbOpen) mSim.unbind(mAddress, mPort, false);
    mbOpen = false;
  }
  bool isOpen() const override { return mbOpen; }
  u32 localAddress() const override { return mAddress; }
  u16 localPort() const override { return mPort; }
  bool linkUp() const override { return true; }
  s32 sendTo(const u8* data, u32 size, u32 address, u16 port) override {
    if (!mbOpen) return kErrNotSocket;
    mSim.send(mAddress, mPort, address, port, data, size);
    // Success means the datagram was handed to the SimNet, not that it will arrive.
    return 0;
  }
  s32 receive(u8* buffer, u32 size, u32* address, u16* port, bool* broadcast, bool withBroadcasts) override {
    SimNet::Datagram d;
    bool fromBroadcast = false;
    // Empty datagrams are taken and dropped until one with bytes turns up or nothing is left; each
    // pass tries the unicast port first.
    do {
      if (mbOpen && mSim.receive(mAddress, mPort, false, &d)) {
        fromBroadcast = false;
      } else if (withBroadcasts && mBroadcastPort && mSim.receive(mAddress, mBroadcastPort, true, &d)) {
        fromBroadcast = true;
      } else {
        return 0;
      }
    } while (d.mBytes.empty());
    const u32 n = u32(d.mBytes.size());
    std::memcpy(buffer, d.mBytes.data(), std::min(n, size));
    *address = d.mFromAddress;
    *port = d.mFromPort;
    *broadcast = fromBroadcast;
    // The copy above stops at `size`, and size + 1 marks the datagram as too long, as UdpCarrier
    // does.
    return n > size ? s32(size) + 1 : s32(n);
  }
  bool resolve(const std::string& name, std::vector<u32>* addresses) override {
    const std::vector<u32>* found = mSim.findHost(name);
    if (!found) return false;
    *addresses = *found;
    return true;
  }

private:
  SimNet& mSim;
  u32 mAddress;
  u16 mPort = 0;
  u16 mBroadcastPort = 0;
  bool mbOpen = false;
};

}  // namespace

std::unique_ptr<Carrier> createUdpCarrier() { return std::make_unique<UdpCarrier>(); }
std::unique_ptr<Carrier> createSimCarrier(SimNet& sim, u32 address) {
  return std::make_unique<SimCarrier>(sim, address);
}

namespace stream {

s32 open(s32* error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) {
    *error = errnoToWinsock(errno);
    return -1;
  }
  // Address reuse lets a port be bound again while old connections on it linger; TCP_NODELAY sends
  // small writes at once instead of gathering them.
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

void close(s32 fd) {
  if (fd >= 0) ::close(fd);
}

s32 setBuffers(s32 fd, u32 send, u32 receive, s32* error) {
  int s = int(send), r = int(receive);
  if (::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &s, sizeof s) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &r, sizeof r) != 0) {
    *error = errnoToWinsock(errno);
    return -1;
  }
  return 0;
}

s32 bind(s32 fd, u32 address, u16 port, s32* error) {
  sockaddr_in sa = makeAddress(address, port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    *error = errnoToWinsock(errno);
    return -1;
  }
  return 0;
}

s32 listen(s32 fd, s32 backlog, s32* error) {
  if (::listen(fd, backlog) != 0) {
    *error = errnoToWinsock(errno);
    return -1;
  }
  return 0;
}

s32 accept(s32 fd, s32* error) {
  // On Linux an accepted socket does not inherit the listener's non-blocking mode, so both flags
  // are asked for again.
  const int n = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (n < 0) *error = errnoToWinsock(errno);
  return n;
}

s32 connect(s32 fd, u32 address, u16 port, s32* error) {
  sockaddr_in sa = makeAddress(address, port);
  // A non-blocking connect normally ends here with EINPROGRESS. It is reported as would block, as
  // Winsock does, and poll() then tells when the connection stands.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    *error = errno == EINPROGRESS ? kErrWouldBlock : errnoToWinsock(errno);
    return -1;
  }
  return 0;
}

s32 poll(s32 fd) {
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, 0) < 0) return -1;
  // Tested before POLLOUT because a refused connection can raise both, and would otherwise pass
  // for connected.
  if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return -1;
  return (p.revents & POLLOUT) ? 1 : 0;
}

s32 send(s32 fd, const void* data, u32 size, s32* error) {
  // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; without it SIGPIPE would end the
  // process by default. The count returned may be less than `size`.
  const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
  if (n < 0) {
    *error = errnoToWinsock(errno);
    return -1;
  }
  return s32(n);
}

s32 receive(s32 fd, void* buffer, u32 size, s32* error) {
  // 0 is the peer's orderly close, while an empty queue gives -1 with kErrWouldBlock.
  const ssize_t n = ::recv(fd, buffer, size, 0);
  if (n < 0) {
    *error = errnoToWinsock(errno);
    return -1;
  }
  return s32(n);
}

s32 localAddress(s32 fd, u32* address, u16* port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return -1;
  *address = sa.sin_addr.s_addr;
  *port = ntohs(sa.sin_port);
  return 0;
}

s32 peerAddress(s32 fd, u32* address, u16* port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return -1;
  *address = sa.sin_addr.s_addr;
  *port = ntohs(sa.sin_port);
  return 0;
}

}  // namespace stream

PlainUdpPair::~PlainUdpPair() {
  if (mFrom >= 0) ::close(mFrom);
  if (mTo >= 0) ::close(mTo);
}

bool PlainUdpPair::open() {
  mFrom = udpSocket(false);
  mTo = udpSocket(false);
  if (mFrom < 0 || mTo < 0) return false;
  // Only the receiving socket is bound, to a port the system picks; the sender gets its own port
  // with its first send.
  sockaddr_in sa = makeAddress(htonl(INADDR_LOOPBACK), 0);
  if (::bind(mTo, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return false;
  socklen_t len = sizeof sa;
  ::getsockname(mTo, reinterpret_cast<sockaddr*>(&sa), &len);
  mToPort = ntohs(sa.sin_port);
  return true;
}

s32 PlainUdpPair::send(const u8* data, u32 size) {
  sockaddr_in sa = makeAddress(htonl(INADDR_LOOPBACK), mToPort);
  return s32(::sendto(mFrom, data, size, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa));
}

s32 PlainUdpPair::receive(u8* buffer, u32 size) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  const ssize_t n = ::recvfrom(mTo, buffer, size, 0, reinterpret_cast<sockaddr*>(&sa), &len);
  // The socket is non-blocking, so EAGAIN just means no datagram has come yet.
  if (n < 0) return errno == EAGAIN ? 0 : -1;
  return s32(n);
}

std::unique_ptr<Layer> create(const Settings& settings) { return createLayer(createUdpCarrier(), settings); }
std::unique_ptr<Layer> createOnSim(SimNet& sim, u32 address, const Settings& settings) {
  return createLayer(createSimCarrier(sim, address), settings);
}

}  // namespace net
