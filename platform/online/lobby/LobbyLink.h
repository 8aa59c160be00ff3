// A lobby client on this machine's sockets: a TCP connection to the lobby's
// address, the channel pinned to its key and the profile's sign-in, stepped
// once a frame without blocking. A connection that is not signed in within
// kSignInMs of its start, or that closes, is lost.
#pragma once

#include <memory>
#include <string>

#include "platform/online/lobby/LobbyClient.h"

namespace online::lobby {

// "a.b.c.d:port" as an IPv4 address in network order and a port; false
// when it is not one.
bool parseLobbyAddress(const std::string& text, u32* address, u16* port);

class Link {
public:
  // `address` is "a.b.c.d:port"; a bad address or key is lost at once.
  // The profile signs through `sign`, as the client's own constructor.
  Link(const std::string& address, const u8 lobbyKey[kPublicKeyBytes], u64 user, const u8 profileKey[kPublicKeyBytes],
       net::Signer sign, void* signUser, const std::string& name, u64 nowMs);
  Link(const std::string& address, const u8 lobbyKey[kPublicKeyBytes], u64 user,
       const u8 profileSecret[kSecretKeyBytes], const std::string& name, u64 nowMs);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Writes what waits, reads what arrived.
  void step(u64 nowMs);
  Client& client() { return mClient; }
  bool isSignedIn() const { return !mbLost && mClient.getState() == Client::kSignedIn; }
  bool isLost() const { return mbLost; }
  // Why a lost link went: it never reached the lobby, the lobby refused it
  // (its key was not the pinned one, or it refused the sign-in), or a
  // channel that was up closed.
  enum Fault : u8 { kNoFault, kUnreachable, kRefused, kClosed };
  Fault getFault() const { return mFault; }

private:
  void open(const std::string& address);
  void lose();
  Client mClient;
  int mFd = -1;
  bool mbConnected = false;
  bool mbLost = false;
  Fault mFault = kNoFault;
  u64 mStartMs = 0;
};

}  // namespace online::lobby
