// The lobby program on this machine's sockets: it listens on a TCP address,
// takes clients while the service has room, and moves their bytes through
// the service until told to stop. The lobby program's `main` is runLobby.
#pragma once

#include <map>
#include <string>

#include "platform/online/lobby/LobbyServer.h"

namespace online::lobby {

class Host {
public:
  explicit Host(Server& server) : mServer(server) {}
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  // "a.b.c.d:port" (port 0: one is picked); false and why when it cannot.
  bool listen(const std::string& address, std::string* error);
  // The address listened on, "a.b.c.d:port".
  std::string getAddress() const;
  // Accepts, reads and writes what is ready, waiting at most `waitMs`.
  void step(int waitMs, u64 nowMs);
  u32 getClientCount() const { return u32(mSockets.size()); }

private:
  void drop(u32 client);
  Server& mServer;
  int mListen = -1;
  std::string mAddress;
  std::map<u32, int> mSockets;  // client id -> socket
  u32 mNextClient = 1;
};

// gw5-lobby --listen ADDRESS:PORT --data FOLDER: prints one line with the
// address and the public key, then serves until SIGINT or SIGTERM.
int runLobby(int argc, char** argv);

}  // namespace online::lobby
