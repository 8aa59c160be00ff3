// The lobby program's sockets and its start.
#include "platform/online/lobby/LobbyHost.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/online/StatsStore.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/lobby/LobbyLink.h"
#include "platform/os/Clock.h"

namespace online::lobby {

namespace {
// Serves lobby clients from one thread around poll(). runLobby() loads the keys, opens the stores,
// starts listening and then calls step() until a stop signal sets gLobbyStop. A step drops expired
// clients, accepts new ones, and moves bytes between the sockets and mServer, which holds the
// output waiting for a client. Host owns the descriptors, and the client id ties a socket to its
// state in mServer, so drop() removes both together.
volatile std::sig_atomic_t gLobbyStop = 0;
// Only sets a flag, since little else may be done in a signal handler; the loop in runLobby() sees
// it after the current step.
void lobbyStopSignal(int) { gLobbyStop = 1; }

}  // namespace

Host::~Host() {
  for (const auto& s : mSockets) ::close(s.second);
  if (mListen >= 0) ::close(mListen);
}

bool Host::listen(const std::string& address, std::string* error) {
  u32 ip = 0;
  u16 port = 0;
  if (!parseLobbyAddress(address, &ip, &port)) return *error = "not an address:port: " + address, false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = ip;
  a.sin_port = htons(port);
  mListen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  if (mListen < 0 || ::setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
      ::bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(mListen, 64) != 0)
    return *error = std::string("cannot listen on ") + address + ": " + std::strerror(errno), false;
  // Reads the address back, so getAddress() names the port the system picked when 0 was bound.
  socklen_t length = sizeof a;
  ::getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &length);
  char host[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
  mAddress = std::string(host) + ":" + std::to_string(ntohs(a.sin_port));
  return true;
}

std::string Host::getAddress() const { return mAddress; }

void Host::drop(u32 client) {
  const auto found = mSockets.find(client);
  if (found == mSockets.end()) return;
  ::close(found->second);
  mSockets.erase(found);
  mServer.disconnect(client);
}

void Host::step(int waitMs, u64 nowMs) {
  for (const u32 id : mServer.expired(nowMs)) drop(id);
  std::vector<pollfd> polls;
  std::vector<u32> ids;
  polls.push_back({mListen, POLLIN, 0});
  ids.push_back(0);
  for (const auto& s : mSockets) {
    const std::vector<u8>* out = mServer.output(s.first);
    // POLLOUT is asked for only with output waiting; an idle socket is usually writable, and
    // poll() would then return at once instead of sleeping.
    polls.push_back({s.second, short(POLLIN | (out && !out->empty() ? POLLOUT : 0)), 0});
    ids.push_back(s.first);
  }
  if (::poll(polls.data(), polls.size(), waitMs) <= 0) return;
  if (polls[0].revents & POLLIN) {
    for (;;) {
      const int fd = ::accept4(mListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) break;
      const u32 id = mNextClient++;
      if (!mServer.connect(id, nowMs)) {
        ::close(fd);
        continue;
      }
      // Not in polls yet, so its first bytes are read in a later step.
      mSockets[id] = fd;
    }
  }
  u8 buffer[16384];
  for (size_t i = 1; i < polls.size(); ++i) {
    const u32 id = ids[i];
    const int fd = polls[i].fd;
    if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) {
      // One read per client and step, up to 16384 bytes, keeps a busy client from holding up the
      // rest. What remains makes the next poll() report the socket again.
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        drop(id);
        continue;
      }
      if (got > 0 && !mServer.receive(id, buffer, u32(got), nowMs)) {
        drop(id);
        continue;
      }
    }
    // Fetched after receive(), so an answer just queued can go out in this same step.
    std::vector<u8>* out = mServer.output(id);
    if (out && !out->empty()) {
      const ssize_t put = ::send(fd, out->data(), out->size(), MSG_NOSIGNAL);
      // A send may be partial: with 1000 bytes queued and 600 taken, 400 stay for the next step.
      if (put > 0) out->erase(out->begin(), out->begin() + put);
      if (put < 0 && errno != EAGAIN && errno != EINTR) drop(id);
    }
  }
}

int runLobby(int argc, char** argv) {
  std::string listenAt, folder;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--listen") listenAt = argv[i + 1];
    else if (flag == "--data") folder = argv[i + 1];
  }
  if (listenAt.empty() || folder.empty()) {
    std::fprintf(stderr, "usage: gw5-lobby --listen ADDRESS:PORT --data FOLDER\n");
    return 2;
  }
  u8 secret[kSecretKeyBytes], publicKey[kPublicKeyBytes];
  std::string error;
  if (!loadOrMakeKeys(folder, secret, publicKey, &error)) {
    std::fprintf(stderr, "gw5-lobby: %s\n", error.c_str());
    return 1;
  }
  Server server(secret);
  sodium_memzero(secret, sizeof secret);
  // The leaderboards are kept in the data folder's "stats.db".
  if (!server.stats().open(folder + "/stats.db", &error)) {
    std::fprintf(stderr, "gw5-lobby: %s\n", error.c_str());
    return 1;
  }
  if (!server.storage().open(folder, &error)) {
    std::fprintf(stderr, "gw5-lobby: %s\n", error.c_str());
    return 1;
  }
  Host host(server);
  if (!host.listen(listenAt, &error)) {
    std::fprintf(stderr, "gw5-lobby: %s\n", error.c_str());
    return 1;
  }
  // Both handlers are in place before the listening line is printed, so a program waiting for that
  // line can signal at once.
  struct sigaction action {};
  action.sa_handler = lobbyStopSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::printf("gw5-lobby listening on %s key %s\n", host.getAddress().c_str(), keyText(publicKey).c_str());
  // A piped stdout is buffered, so without the flush that line could stay unseen while the lobby
  // runs.
  std::fflush(stdout);
  while (!gLobbyStop) host.step(100, os::clock().now() / 1000000ull);
  return 0;
}

}  // namespace online::lobby
