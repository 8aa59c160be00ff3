// The lobby client's socket.
#include "platform/online/lobby/LobbyLink.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace online::lobby {

// Runs a lobby client over a non-blocking TCP socket. Both constructors build the client and begin
// connecting; from then on the owner calls step again and again, which notices when the connection
// is up, sends what the client has queued and feeds it what arrives. A failure at any point leaves
// the link lost for good, with a reason, so another try needs a new object. The address parser
// writes its outputs only on success.
bool parseLobbyAddress(const std::string& text, u32* address, u16* port) {
  const size_t colon = text.rfind(':');
  // The difference counts the colon and the digits, so 6 allows ":65535" and refuses ":065535".
  // The short text also keeps strtoul from overflowing.
  if (colon == std::string::npos || colon + 1 == text.size() || text.size() - colon > 6) return false;
  const std::string digits = text.substr(colon + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long p = std::strtoul(digits.c_str(), nullptr, 10);
  in_addr a{};
  // inet_pton takes dotted IPv4 text only, so a host name is refused here. The address comes out
  // in network order, the port in host order.
  if (p > 65535 || ::inet_pton(AF_INET, text.substr(0, colon).c_str(), &a) != 1) return false;
  *address = a.s_addr;
  *port = u16(p);
  return true;
}

Link::Link(const std::string& address, const u8 lobbyKey[kPublicKeyBytes], u64 user, const u8 profileKey[kPublicKeyBytes],
           net::Signer sign, void* signUser, const std::string& name, u64 nowMs)
    : mClient(lobbyKey, user, profileKey, sign, signUser, name), mStartMs(nowMs) {
  open(address);
}

Link::Link(const std::string& address, const u8 lobbyKey[kPublicKeyBytes], u64 user,
           const u8 profileSecret[kSecretKeyBytes], const std::string& name, u64 nowMs)
    : mClient(lobbyKey, user, profileSecret, name), mStartMs(nowMs) {
  open(address);
}

void Link::open(const std::string& address) {
  u32 ip = 0;
  u16 port = 0;
  // Port 0 parses, but there is nothing to connect to on it.
  if (!parseLobbyAddress(address, &ip, &port) || port == 0) {
    mbLost = true;
    mFault = kUnreachable;
    return;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ip;
  a.sin_port = htons(port);
  mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  if (mFd >= 0) ::setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // EINPROGRESS is the normal answer of a non-blocking connect; step learns the outcome from poll.
  if (mFd < 0 || (::connect(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS)) lose();
}

Link::~Link() {
  if (mFd >= 0) ::close(mFd);
}

// The reason is worked out from the client's state at the moment of loss: a refusal comes first,
// then a channel that was signed in, and whatever remains counts as unreachable.
void Link::lose() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
  mbLost = true;
  if (mClient.isKeyRefused() || mClient.getState() == Client::kRefusedSignIn)
    mFault = kRefused;
  else if (mClient.getState() == Client::kSignedIn)
    mFault = kClosed;
  else
    mFault = kUnreachable;
}

void Link::step(u64 nowMs) {
  if (mbLost) return;
  // One clock covers connecting, handshake and sign-in: a link started at 5000 is lost at 15000
  // unless it is signed in by then.
  if (mClient.getState() == Client::kBroken || mClient.getState() == Client::kRefusedSignIn ||
      (mClient.getState() != Client::kSignedIn && nowMs >= mStartMs + kSignInMs))
    return lose();
  pollfd p{mFd, short(POLLIN | POLLOUT), 0};
  if (::poll(&p, 1, 0) < 0) return lose();
  // A connect that failed shows up here as POLLERR.
  if (p.revents & (POLLERR | POLLNVAL)) return lose();
  if (!mbConnected) {
    // Until the socket is writable the connect is still pending, so nothing is sent or read.
    if (!(p.revents & POLLOUT)) return;
    mbConnected = true;
  }
  std::vector<u8>& out = mClient.output();
  if (!out.empty() && (p.revents & POLLOUT)) {
    const ssize_t put = ::send(mFd, out.data(), out.size(), MSG_NOSIGNAL);
    if (put < 0 && errno != EAGAIN && errno != EINTR) return lose();
    // A send may take only part: of 1000 bytes with 600 taken, the last 400 stay in front for the
    // next step.
    if (put > 0) out.erase(out.begin(), out.begin() + put);
  }
  // A hang-up is read as well, so that bytes sent before it are still fed; the end itself then
  // shows as a recv of 0. One step reads at most one buffer, and the rest waits in the socket.
  if (p.revents & (POLLIN | POLLHUP)) {
    u8 buffer[16384];
    const ssize_t got = ::recv(mFd, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return lose();
    if (got > 0 && !mClient.feed(buffer, u32(got))) return lose();
  }
}

}  // namespace online::lobby
