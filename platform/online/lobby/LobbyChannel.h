// The lobby's channel, either end, over any byte stream: a key exchange of
// ephemeral keys (crypto_kx) in which the lobby signs both ephemeral keys
// with its Ed25519 key (the client checks that signature against the key it
// pinned), then one secretstream each way. A frame on the stream is a 4-byte
// big-endian length and that many bytes of one sealed message; a frame over
// 64 KiB, a message that does not open, or a hello that is not ours breaks
// the channel for good.
#pragma once

#include <vector>

#include "platform/os/OsTypes.h"

namespace online::lobby {

using os::u32;
using os::u8;

constexpr u32 kPublicKeyBytes = 32;
constexpr u32 kSecretKeyBytes = 64;
constexpr u32 kFrameMax = 64 * 1024;  // sealed bytes of one frame
constexpr u32 kSealBytes = 17;        // what sealing adds to a message
constexpr u32 kMessageMax = kFrameMax - kSealBytes;
// "GW5L", version 1, the client's ephemeral key.
constexpr u32 kHelloBytes = 4 + 1 + 32;
// The lobby's ephemeral key, its signature, the lobby's stream header.
constexpr u32 kAcceptBytes = 32 + 64 + 24;
constexpr u32 kStreamHeaderBytes = 24;

class Channel {
public:
  // A client pins the lobby's public key; the lobby holds its secret key.
  static Channel client(const u8 lobbyPublicKey[kPublicKeyBytes]);
  static Channel lobby(const u8 lobbySecretKey[kSecretKeyBytes]);
  Channel(Channel&&) noexcept;
  Channel& operator=(Channel&&) noexcept;
  ~Channel();

  // Bytes that arrived; false once the channel is broken.
  bool feed(const u8* bytes, u32 size);
  // The next opened message: 1 one is in *message, 0 none yet, -1 broken.
  int next(std::vector<u8>* message);
  // Seals a message into the output; false when not established or too long.
  bool send(const u8* message, u32 size);
  // The bytes to write to the stream; the writer erases what it wrote.
  std::vector<u8>& output() { return mOutput; }
  bool isEstablished() const { return mState == kEstablished; }
  bool isBroken() const { return mState == kBroken; }
  // The peer's answer to the hello was not signed by the pinned key: the
  // other end is not the lobby the key names (or the key is not its key).
  bool isKeyRefused() const { return mbKeyRefused; }

private:
  enum State : u8 { kAwaitHello, kAwaitAccept, kAwaitHeader, kEstablished, kBroken };
  struct Keys;
  Channel();
  bool handshake();
  bool fail();

  bool mbLobby = false;
  bool mbKeyRefused = false;
  State mState = kBroken;
  Keys* mpKeys = nullptr;
  std::vector<u8> mInput;
  std::vector<u8> mOutput;
};

}  // namespace online::lobby
