// The lobby channel's handshake and frames.
#include "platform/online/lobby/LobbyChannel.h"

#include <cstring>
#include <sodium.h>

#include "platform/online/net/Net.h"

namespace online::lobby {

namespace {
// Runs both ends of a signed key exchange, then seals and opens length-prefixed frames. feed()
// gathers input in mInput and steps handshake() until mState is kEstablished; from then on next()
// takes frames off the same buffer and send() appends them to mOutput, which the caller writes
// out. The client goes from kAwaitAccept straight to kEstablished, the lobby from kAwaitHello
// through kAwaitHeader. Key material lives in Keys, and fail() drops it for good.
constexpr u8 kChannelMagic[5] = {'G', 'W', '5', 'L', 1};
constexpr char kChannelContext[] = "gw5-lobby channel";

// What the lobby signs: the context and both ephemeral keys.
void channelTranscript(const u8* clientKey, const u8* lobbyKey, u8* out) {
  // sizeof counts the closing zero, so the context takes 18 bytes and the transcript 18 + 64 = 82.
  std::memcpy(out, kChannelContext, sizeof kChannelContext);
  std::memcpy(out + sizeof kChannelContext, clientKey, 32);
  std::memcpy(out + sizeof kChannelContext + 32, lobbyKey, 32);
}
constexpr u32 kTranscriptBytes = sizeof kChannelContext + 64;
}  // namespace

struct Channel::Keys {
  u8 mLobbyKey[64] = {};  // the lobby's secret key, or the client's pinned public key
  u8 mEphemeralPublic[32] = {};
  u8 mEphemeralSecret[32] = {};
  u8 mRx[32] = {};
  u8 mTx[32] = {};
  crypto_secretstream_xchacha20poly1305_state mPush{};
  crypto_secretstream_xchacha20poly1305_state mPull{};
  // Wipes the keys and stream states whenever a Keys is deleted, on failure as well as on
  // destruction.
  ~Keys() { sodium_memzero(this, sizeof *this); }
};

Channel::Channel() = default;
Channel::Channel(Channel&& o) noexcept { *this = std::move(o); }
Channel& Channel::operator=(Channel&& o) noexcept {
  if (this == &o) return *this;
  delete mpKeys;
  mbLobby = o.mbLobby;
  mState = o.mState;
  mpKeys = o.mpKeys;
  o.mpKeys = nullptr;
  // A moved-from channel has no keys, and kBroken keeps feed(), next() and send() from reaching
  // for them.
  o.mState = kBroken;
  mInput = std::move(o.mInput);
  mOutput = std::move(o.mOutput);
  return *this;
}
Channel::~Channel() { delete mpKeys; }

Channel Channel::client(const u8 lobbyPublicKey[kPublicKeyBytes]) {
  Channel c;
  // The channel starts as kBroken, so this early return hands back one that refuses to be used.
  if (sodium_init() < 0) return c;
  c.mpKeys = new Keys;
  std::memcpy(c.mpKeys->mLobbyKey, lobbyPublicKey, 32);
  u8 seed[crypto_kx_SEEDBYTES];
  net::randomBytes(seed, sizeof seed);
  crypto_kx_seed_keypair(c.mpKeys->mEphemeralPublic, c.mpKeys->mEphemeralSecret, seed);
  sodium_memzero(seed, sizeof seed);
  c.mOutput.insert(c.mOutput.end(), kChannelMagic, kChannelMagic + 5);
  c.mOutput.insert(c.mOutput.end(), c.mpKeys->mEphemeralPublic, c.mpKeys->mEphemeralPublic + 32);
  c.mState = kAwaitAccept;
  return c;
}

Channel Channel::lobby(const u8 lobbySecretKey[kSecretKeyBytes]) {
  Channel c;
  if (sodium_init() < 0) return c;
  c.mbLobby = true;
  c.mpKeys = new Keys;
  std::memcpy(c.mpKeys->mLobbyKey, lobbySecretKey, 64);
  c.mState = kAwaitHello;
  return c;
}

// Returns false so that callers can return its result directly. They must do so at once:
// references into Keys and pointers into mInput are dead afterwards.
bool Channel::fail() {
  mState = kBroken;
  delete mpKeys;
  mpKeys = nullptr;
  mInput.clear();
  return false;
}

bool Channel::feed(const u8* bytes, u32 size) {
  if (mState == kBroken) return false;
  // The reader drains next() after each feed: a frame's length is checked
  // before its bytes are waited for.
  mInput.insert(mInput.end(), bytes, bytes + size);
  // Stops at kEstablished so that frames arriving right behind the handshake stay in mInput for
  // next(). A step that consumed nothing is waiting for more bytes.
  while (mState != kEstablished && mState != kBroken) {
    const size_t before = mInput.size();
    if (!handshake()) return false;
    if (mInput.size() == before) break;
  }
  return mState != kBroken;
}

// One handshake step when its bytes are all here.
bool Channel::handshake() {
  Keys& k = *mpKeys;
  switch (mState) {
    case kAwaitHello: {
      if (mInput.size() < kHelloBytes) return true;
      if (std::memcmp(mInput.data(), kChannelMagic, 5) != 0) return fail();
      // Points into mInput, so the hello may be erased only after the session keys and the
      // transcript are made.
      const u8* clientKey = mInput.data() + 5;
      u8 seed[crypto_kx_SEEDBYTES];
      net::randomBytes(seed, sizeof seed);
      crypto_kx_seed_keypair(k.mEphemeralPublic, k.mEphemeralSecret, seed);
      sodium_memzero(seed, sizeof seed);
      if (crypto_kx_server_session_keys(k.mRx, k.mTx, k.mEphemeralPublic, k.mEphemeralSecret, clientKey) != 0)
        return fail();
      u8 transcript[kTranscriptBytes];
      channelTranscript(clientKey, k.mEphemeralPublic, transcript);
      u8 accept[kAcceptBytes];
      std::memcpy(accept, k.mEphemeralPublic, 32);
      // The accept is laid out as key at 0, signature at 32 and stream header at 96, 120 bytes in
      // all.
      crypto_sign_detached(accept + 32, nullptr, transcript, sizeof transcript, k.mLobbyKey);
      crypto_secretstream_xchacha20poly1305_init_push(&k.mPush, accept + 96, k.mTx);
      mOutput.insert(mOutput.end(), accept, accept + kAcceptBytes);
      mInput.erase(mInput.begin(), mInput.begin() + kHelloBytes);
      mState = kAwaitHeader;
      return true;
    }
    case kAwaitAccept: {
      if (mInput.size() < kAcceptBytes) return true;
      const u8* lobbyKey = mInput.data();
      u8 transcript[kTranscriptBytes];
      channelTranscript(k.mEphemeralPublic, lobbyKey, transcript);
      // Checked before any session key is derived. The signature covers this client's fresh
      // ephemeral key, so an accept recorded from another handshake does not verify.
      if (crypto_sign_verify_detached(mInput.data() + 32, transcript, sizeof transcript, k.mLobbyKey) != 0) {
        mbKeyRefused = true;
        return fail();
      }
      if (crypto_kx_client_session_keys(k.mRx, k.mTx, k.mEphemeralPublic, k.mEphemeralSecret, lobbyKey) != 0)
        return fail();
      if (crypto_secretstream_xchacha20poly1305_init_pull(&k.mPull, mInput.data() + 96, k.mRx) != 0) return fail();
      u8 header[kStreamHeaderBytes];
      crypto_secretstream_xchacha20poly1305_init_push(&k.mPush, header, k.mTx);
      mOutput.insert(mOutput.end(), header, header + kStreamHeaderBytes);
      mInput.erase(mInput.begin(), mInput.begin() + kAcceptBytes);
      sodium_memzero(k.mEphemeralSecret, 32);
      mState = kEstablished;
      return true;
    }
    case kAwaitHeader: {
      if (mInput.size() < kStreamHeaderBytes) return true;
      if (crypto_secretstream_xchacha20poly1305_init_pull(&k.mPull, mInput.data(), k.mRx) != 0) return fail();
      mInput.erase(mInput.begin(), mInput.begin() + kStreamHeaderBytes);
      sodium_memzero(k.mEphemeralSecret, 32);
      mState = kEstablished;
      return true;
    }
    default: return true;
  }
}

int Channel::next(std::vector<u8>* message) {
  if (mState == kBroken) return -1;
  if (mState != kEstablished || mInput.size() < 4) return 0;
  const u32 length = u32(mInput[0]) << 24 | u32(mInput[1]) << 16 | u32(mInput[2]) << 8 | mInput[3];
  // The lower bound keeps length - kSealBytes from wrapping: 17 gives an empty message, 27 a
  // message of 10 bytes.
  if (length < kSealBytes || length > kFrameMax) return fail(), -1;
  if (mInput.size() < 4 + size_t(length)) return 0;
  message->resize(length - kSealBytes);
  unsigned long long opened = 0;
  u8 tag = 0;
  // Opening advances the stream state, so frames must be opened once each and in order. send()
  // seals with tag 0, and another tag breaks the channel.
  if (crypto_secretstream_xchacha20poly1305_pull(&mpKeys->mPull, message->data(), &opened, &tag, mInput.data() + 4,
                                                 length, nullptr, 0) != 0 ||
      tag != 0)
    return fail(), -1;
  mInput.erase(mInput.begin(), mInput.begin() + 4 + length);
  return 1;
}

bool Channel::send(const u8* message, u32 size) {
  if (mState != kEstablished || size > kMessageMax) return false;
  const u32 length = size + kSealBytes;
  const size_t at = mOutput.size();
  mOutput.resize(at + 4 + length);
  // Taken after the resize, which may move the buffer. A 10-byte message gets length 27 and adds
  // 31 bytes to the output.
  u8* p = mOutput.data() + at;
  p[0] = u8(length >> 24), p[1] = u8(length >> 16), p[2] = u8(length >> 8), p[3] = u8(length);
  crypto_secretstream_xchacha20poly1305_push(&mpKeys->mPush, p + 4, nullptr, message, size, nullptr, 0, 0);
  return true;
}

}  // namespace online::lobby
