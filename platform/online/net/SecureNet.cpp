// The secure datagram layer: virtual sockets in one carrier socket, and
// associations between title instances.
//
// Handshake (three messages, all fields big-endian unless noted):
//   1 hello   I->R  key id, I's connection id, I's X25519 ephemeral, I's title
//                   address, I's Ed25519 key, I's user and offline ids
//   2 reply   R->I  I's and R's connection ids, R's ephemeral, title address,
//                   key, ids, R's signature, a sealed empty confirmation
//   3 confirm I->R  R's connection id, I's signature, a sealed confirmation
// Both sign the transcript (key id, connection ids, ephemerals, both title
// addresses, both keys and both sets of ids); each key must hash to the
// fingerprint in its title address. The traffic keys are crypto_kx's session
// keys mixed with the registered session key (keyed BLAKE2b), so a peer
// without that key cannot open the confirmation and never connects.
// Data: receiver's connection id, a 64-bit counter (little-endian, the
// nonce), ChaCha20-Poly1305-IETF over {destination port, source port,
// payload}; a window of 64 counters refuses replays.
// Broadcasts go plain: {magic, title id, title version, virtual port}, payload.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <sodium.h>
#include <thread>
#include <vector>

#include "platform/online/net/Carrier.h"
#include "platform/os/Clock.h"

namespace net {

// Copies the four bytes as they lie, with no byte swap, so the value has the same form as the
// carrier address that makeTitleAddress copied in.
u32 TitleAddress::ipv4() const {
  u32 v;
  std::memcpy(&v, mBytes, 4);
  return v;
}
// The port is stored high byte first, unlike the address, which is a raw copy. Port 3074 is stored
// as bytes 12 and 2 and read back as 12 * 256 + 2.
u16 TitleAddress::port() const { return u16(mBytes[8] << 8 | mBytes[9]); }

namespace {
// State behind a seeded run of randomBytes. While mbOn is false the key is unused and draws come
// from the system generator.
struct SeededRandomBytes {
  std::mutex mLock;
  bool mbOn = false;
  // Derived from the seed by seedRandomBytes; fixed between two seedings, so only mDraws tells one
  // draw from the next.
  u8 mKey[crypto_stream_chacha20_KEYBYTES] = {};
  u64 mDraws = 0;
};
// A function-local static is built on first use, and C++ makes that safe across threads, so no
// start-up order matters.
SeededRandomBytes& seededRandomBytes() {
  static SeededRandomBytes s;
  return s;
}

// An ephemeral key pair from randomBytes' seed, so a seeded run makes the
// same pairs.
void makeKxKeypair(u8* publicKey, u8* secretKey) {
  // The seed determines the secret key, so it is wiped as soon as the pair exists.
  u8 seed[crypto_kx_SEEDBYTES];
  randomBytes(seed, sizeof seed);
  crypto_kx_seed_keypair(publicKey, secretKey, seed);
  sodium_memzero(seed, sizeof seed);
}
}  // namespace

// Fills bytes from the seeded stream when seeding is on, else from libsodium's generator. If
// libsodium cannot start, the buffer is left as it was. Any thread may call it: the lock covers
// the seeded state, and the unseeded path runs outside it.
void randomBytes(void* bytes, u32 size) {
  if (sodium_init() < 0) return;
  SeededRandomBytes& s = seededRandomBytes();
  {
    std::lock_guard<std::mutex> hold(s.mLock);
    if (s.mbOn) {
      // Each draw is its own stream (the draw count is the nonce).
      u8 nonce[crypto_stream_chacha20_NONCEBYTES];
      // The stream cipher takes an 8-byte nonce, exactly the size of mDraws. Since each draw
      // starts a new stream, its bytes do not depend on how long earlier draws were: draw 1 is the
      // same whether draw 0 took 4 bytes or 32.
      std::memcpy(nonce, &s.mDraws, sizeof nonce);
      // Counted under the same lock as the copy above, so two threads cannot draw with the same
      // nonce and receive equal bytes.
      ++s.mDraws;
      crypto_stream_chacha20(static_cast<u8*>(bytes), size, nonce, s.mKey);
      return;
    }
  }
  randombytes_buf(bytes, size);
}

// Turns seeded draws on for a nonzero seed and off for 0. The draw count restarts either way, so
// seeding twice with the same value replays the same bytes from the first draw.
void seedRandomBytes(u64 seed) {
  if (sodium_init() < 0) return;
  SeededRandomBytes& s = seededRandomBytes();
  std::lock_guard<std::mutex> hold(s.mLock);
  s.mbOn = seed != 0;
  s.mDraws = 0;
  sodium_memzero(s.mKey, sizeof s.mKey);
  // Hashes the 8 seed bytes to the full key length the cipher needs.
  if (s.mbOn) crypto_generichash(s.mKey, sizeof s.mKey, reinterpret_cast<const u8*>(&seed), sizeof seed, nullptr, 0);
}

// One host name query with its own thread. The thread writes mAddresses first and mStatus last; a
// reader must see mStatus leave kErrInProgress before it touches mAddresses.
struct Lookup {
  std::atomic<s32> mStatus{kErrInProgress};
  std::vector<u32> mAddresses;
  std::thread mThread;
};

namespace {

// First byte of each carrier message that is not a broadcast. The values 1 to 4 differ from the
// magic's first byte, 0x47, so dispatch can tell an envelope from these messages.
enum Message : u8 { kHello = 1, kReply = 2, kConfirm = 3, kData = 4 };
constexpr u32 kBroadcastMagic = 0x47573542u;  // "GW5B"
// Kind, key id, connection id, ephemeral, title address, public key, then two 8-byte ids: 129
// bytes. receiveHello reads at fixed offsets that follow from this sum, so a changed field must
// change sendHello, receiveHello and this line together.
constexpr u32 kHelloBytes = 1 + 8 + 4 + 32 + 36 + 32 + 16;
// 205 bytes: the signature starts at 125 and the sealed confirmation's tag at 189. receiveReply
// uses those offsets directly.
constexpr u32 kReplyBytes = 1 + 4 + 4 + 32 + 36 + 32 + 16 + 64 + 16;
// The signature starts at 5 and the tag at 69, 85 bytes in all.
constexpr u32 kConfirmBytes = 1 + 4 + 64 + 16;
// Kind, receiver's connection id and counter. These 13 bytes travel in clear but are authenticated
// as associated data.
constexpr u32 kDataHeader = 1 + 4 + 8;
constexpr u32 kTag = crypto_aead_chacha20poly1305_ietf_ABYTES;
// Magic, title id and title version at 4 bytes each, then a 2-byte virtual port.
constexpr u32 kBroadcastHeader = 14;
// Largest message accepted: 13 header bytes, 4 for the two virtual ports, the payload and the
// 16-byte tag. The stack buffers for receiving, sealing and opening data depend on it.
constexpr u32 kCarrierMax = kDataHeader + 4 + kMaxDatagram + kTag;
constexpr u32 kMaxPendingResponses = 32;
constexpr u32 kHelloPerSourcePerSecond = 8;
// Spacing of resends for both hellos and replies.
constexpr u64 kHelloIntervalNs = 500000000ull;
// An unanswered attempt ends after 10 s, so with a hello every 0.5 s the peer is tried about
// twenty times.
constexpr u64 kHandshakeGiveUpNs = 10000000000ull;
// How long an answered hello may hold a slot and its keys while its confirmation is awaited.
constexpr u64 kResponseLifeNs = 5000000000ull;
constexpr u32 kSocketMax = 64;
// Datagrams a socket holds until it is read; the ring is made with the
// socket, so receiving never allocates.
constexpr u32 kQueueMax = 64;
constexpr u16 kDefaultSystemLinkPort = 3074;

void put16(u8* p, u16 v) {
  p[0] = u8(v >> 8);
  p[1] = u8(v);
}
void put32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (24 - 8 * i));
}
void put64(u8* p, u64 v) {
  for (int i = 0; i < 8; ++i) p[i] = u8(v >> (56 - 8 * i));
}
u16 get16(const u8* p) { return u16(p[0] << 8 | p[1]); }
u32 get32(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
u64 get64(const u8* p) { return u64(get32(p)) << 32 | get32(p + 4); }
// Builds the 12-byte IETF nonce: four zero bytes, then the counter low byte first. Counter 258
// gives 0 0 0 0 2 1 0 0 0 0 0 0. Distinct counters give distinct nonces, which the cipher requires
// under one key.
void nonceOf(u64 counter, u8* nonce) {
  std::memset(nonce, 0, 12);
  for (int i = 0; i < 8; ++i) nonce[4 + i] = u8(counter >> (8 * i));
}

// A shortened BLAKE2b hash of the 32-byte public key. It ties a title address to an identity,
// since a different key gives a different fingerprint.
void fingerprintOf(const u8* publicKey, u8* out) { crypto_generichash(out, kFingerprintBytes, publicKey, 32, nullptr, 0); }

// One key per direction, so both ends can count from the same number without sharing a key and
// nonce pair.
struct Keys {
  u8 mTx[32] = {};
  u8 mRx[32] = {};
  void wipe() {
    sodium_memzero(mTx, sizeof mTx);
    sodium_memzero(mRx, sizeof mRx);
  }
};

// What both ends sign: everything the handshake agreed on.
struct Transcript {
  u8 mKeyId[8];
  u32 mInitiatorId, mResponderId;
  u8 mInitiatorEphemeral[32], mResponderEphemeral[32];
  u8 mInitiatorAddress[36], mResponderAddress[36];
  u8 mInitiatorKey[32], mResponderKey[32];
  u64 mInitiatorUser, mInitiatorOffline, mResponderUser, mResponderOffline;
  // Hashes field by field with fixed widths and big-endian integers, so struct padding and host
  // byte order cannot make the two ends differ. The 18-byte text serves as the hash key and keeps
  // this hash apart from other uses of BLAKE2b. Order and widths are part of the protocol: both
  // ends must change together.
  void hash(u8* out) const {
    crypto_generichash_state st;
    crypto_generichash_init(&st, reinterpret_cast<const u8*>("greyward5 secure 1"), 18, 32);
    u8 buf[4 + 4 + 8 * 4];
    put32(buf, mInitiatorId);
    put32(buf + 4, mResponderId);
    put64(buf + 8, mInitiatorUser);
    put64(buf + 16, mInitiatorOffline);
    put64(buf + 24, mResponderUser);
    put64(buf + 32, mResponderOffline);
    crypto_generichash_update(&st, mKeyId, 8);
    crypto_generichash_update(&st, buf, sizeof buf);
    crypto_generichash_update(&st, mInitiatorEphemeral, 32);
    crypto_generichash_update(&st, mResponderEphemeral, 32);
    crypto_generichash_update(&st, mInitiatorAddress, 36);
    crypto_generichash_update(&st, mResponderAddress, 36);
    crypto_generichash_update(&st, mInitiatorKey, 32);
    crypto_generichash_update(&st, mResponderKey, 32);
    crypto_generichash_final(&st, out, 32);
  }
};

// Traffic key = BLAKE2b(key: the registered session key; kx key, transcript).
void mixKey(const u8* sessionKey, const u8* kxKey, const u8* transcript, u8* out) {
  u8 in[64];
  std::memcpy(in, kxKey, 32);
  std::memcpy(in + 32, transcript, 32);
  crypto_generichash(out, 32, in, sizeof in, sessionKey, kKeyBytes);
  sodium_memzero(in, sizeof in);
}

// Checks a signature over 33 bytes: the role letter, then the transcript hash. The letter keeps a
// responder's signature from passing as an initiator's over the same transcript. SecureNet::sign
// builds the same 33 bytes.
bool signedBy(const u8* publicKey, char role, const u8* transcript, const u8* signature) {
  u8 m[33];
  m[0] = u8(role);
  std::memcpy(m + 1, transcript, 32);
  return crypto_sign_verify_detached(signature, m, sizeof m, publicKey) == 0;
}

// What we hold about one peer under one session key. It can be initiator or responder in turn:
// connect and receiveReply use the ephemeral fields, receiveConfirm fills the same record from a
// Response, and establish sets the traffic state for both.
struct Association {
  u32 mHandle = 0;
  u32 mGeneration = 0;  // see Layer::getHandleGeneration
  TitleAddress mPeer;
  u8 mKeyId[8] = {};
  bool mbConverted = false;  // our side asked for it (conversion)
  u32 mStatus = kStatusIdle;
  u32 mPeerIp = 0;
  u16 mPeerPort = 0;
  // Initiator side of a handshake under way.
  u8 mEphemeralPublic[32] = {}, mEphemeralSecret[32] = {};
  // The id the peer puts in messages to us, through which replies and data find this record.
  // mPeerId is the opposite: the id we put in messages to the peer.
  u32 mLocalId = 0;
  u64 mStartNs = 0, mLastHelloNs = 0;
  // Kept after sending so that a repeated reply can be answered with the very same bytes.
  u8 mConfirm[kConfirmBytes] = {};
  bool mbConfirmMade = false;
  // Established.
  Keys mKeys;
  u32 mPeerId = 0;
  // Counter for the next datagram sent. It starts at 1 because the handshake confirmation already
  // used 0 under this key.
  u64 mTxCounter = 1;
  u64 mRxHighest = 0;
  // Bit i is set when counter mRxHighest - i has been received, so bit 0 stands for mRxHighest
  // itself.
  u64 mRxWindow = 0;
  u8 mPeerKey[32] = {};
  u64 mPeerUser = 0, mPeerOffline = 0;
  bool mbAuthenticated = false;
  void wipe() {
    mKeys.wipe();
    sodium_memzero(mEphemeralSecret, sizeof mEphemeralSecret);
  }
};

// A hello we answered, waiting for its confirmation.
struct Response {
  u64 mStartNs = 0, mLastReplyNs = 0;
  u32 mSourceIp = 0;
  u16 mSourcePort = 0;
  u32 mLocalId = 0;
  Transcript mTranscript{};
  Keys mKeys;
  // The finished reply, resent unchanged. Building it again would mean sealing anew with counter 0
  // under the same key.
  u8 mReply[kReplyBytes] = {};
};

// One ring slot. mAddress holds the sender's association handle for sealed data and its carrier
// address for a broadcast.
struct Received {
  u32 mAddress;
  u16 mPort;
  u16 mSize;
  u8 mBytes[kMaxDatagram];
};

// A slot of the socket table. Datagram and secure sockets use the ring and the virtual port; a
// stream socket uses mStreamFd and has no ring.
struct VirtualSocket {
  u32 mKind = 0;
  bool mbUsed = false;
  bool mbBound = false;
  bool mbNonBlocking = false;
  bool mbBroadcast = false;
  u16 mPort = 0;
  s32 mStreamFd = -1;  // stream sockets
  bool mbListening = false;
  std::unique_ptr<Received[]> mpRing;
  u32 mHead = 0, mCount = 0;
};

// A datagram delayed by the simulated link. It owns a copy, because the pump's receive buffer is
// reused for the next read.
struct Held {
  u64 mDueNs;
  u32 mAddress;
  u16 mPort;
  bool mbBroadcast;
  std::vector<u8> mBytes;
};

// The layer itself. It has no timers or receiving thread: handshakes and delivery advance when
// pump runs or a read finds its socket empty. Its state has no lock, so calls must not overlap;
// the exception is a Lookup, whose thread touches the carrier and its own record.
class SecureNet final : public Layer {
public:
  SecureNet(std::unique_ptr<Carrier> carrier, const Settings& settings)
      : mpCarrier(std::move(carrier)), mSettings(settings) {
    if (sodium_init() < 0) mbStarted = false;
    // The xorshift generator in impairDraw stays at 0 forever once it is 0, so a zero seed is
    // replaced by a nonzero constant.
    mImpairState = settings.mSimSeed ? settings.mSimSeed : 0x9E3779B9u;
  }
  ~SecureNet() override {
    for (auto& a : mAssociations) a.second.wipe();
    for (auto& r : mResponses) r.second.mKeys.wipe();
    for (auto& k : mKeys) sodium_memzero(k.second.data(), k.second.size());
    for (u32 i = 0; i < kSocketMax; ++i)
      if (mSockets[i].mbUsed) closeSocket(s32(i));
    mpCarrier->close();
  }

  // ---- Start-up
  s32 startup(const u8* params, u32 size) override {
    if (params && size && params[0] != 13) return kErrInvalid;
    mbStarted = true;
    return 0;
  }
  // Needs startup first, else kErrNetDown. It returns 0 even when the carrier did not open;
  // getTitleAddress and the status calls show whether there is a network.
  s32 startService() override {
    if (!mbStarted) return kErrNetDown;
    mbService = true;
    openCarrier();
    return 0;
  }
  s32 socketStartup(u16 version, u16* reported) override {
    if (reported) *reported = 0x0202;
    // Another version still returns 0 but leaves sockets off, and socket() then fails with
    // kErrNetDown. The caller learns the supported version through reported.
    mbSockets = version == 0x0202;
    return 0;
  }
  void socketCleanup() override {
    for (u32 i = 0; i < kSocketMax; ++i)
      if (mSockets[i].mbUsed) closeSocket(s32(i));
    mbSockets = false;
  }
  void cleanupService() override {
    mpCarrier->close();
    mbService = false;
  }

  void openCarrier() {
    if (mpCarrier->isOpen()) return;
    // Without a network the layer still starts: the address stays pending
    // and the link down until an interface comes up (the next open attempt).
    if (!mpCarrier->open(mSettings.mAddress, mSettings.mPort)) return;
    mpCarrier->openBroadcast(mSystemLinkPort);
    makeTitleAddress();
  }

  // Lays out the 36 bytes: carrier address at 0, port at 8, a random hardware address at 10,
  // fingerprint from 16, the rest zero. It runs after each successful open, since the address and
  // port are known only then.
  void makeTitleAddress() {
    TitleAddress& a = mTitle;
    std::memset(a.mBytes, 0, sizeof a.mBytes);
    const u32 ip = mpCarrier->localAddress();
    std::memcpy(a.mBytes, &ip, 4);
    put16(a.mBytes + 8, mpCarrier->localPort());
    u8 mac[6];
    randomBytes(mac, 6);
    mac[0] = u8((mac[0] & 0xFE) | 0x02);  // locally administered, unicast
    std::memcpy(a.mBytes + 10, mac, 6);
    // Without an identity the fingerprint stays zero, and addressToHandle refuses such an address.
    // setIdentity fills it in later if the carrier is already open, so identity and opening may
    // come in either order.
    if (mbIdentity) fingerprintOf(mIdentity.mPublicKey, a.mBytes + 16);
  }

  // ---- Identity and addresses
  void setIdentity(const Identity& identity, Signer signer, void* user) override {
    mIdentity = identity;
    mpSigner = signer;
    mpSignerUser = user;
    // A null signer means no identity: connect then returns kErrNetDown and incoming hellos are
    // refused.
    mbIdentity = signer != nullptr;
    if (mpCarrier->isOpen()) fingerprintOf(mIdentity.mPublicKey, mTitle.mBytes + 16);
  }
  bool hasIdentity() const override { return mbIdentity; }
  u32 getTitleAddress(TitleAddress* out) override {
    // Retries the open when the service started without a network, so a caller that polls for its
    // address also brings the link up.
    if (mbService && !mpCarrier->isOpen()) openCarrier();
    if (!mpCarrier->isOpen()) return kAddressPending;
    if (out) *out = mTitle;
    return kAddressDhcp;
  }
  u32 getLinkStatus() override { return mpCarrier->isOpen() && mpCarrier->linkUp() ? 1 : 0; }
  u32 getConnectionStatus() override {
    return mbService && mpCarrier->isOpen() && mbIdentity ? kConnectionEstablished : 0;
  }
  u32 getNatType() override { return mpCarrier->isOpen() ? 1 : 0; }

  // ---- Keys and associations
  s32 registerKey(const u8* id, const u8* key) override {
    if (!id || !key) return kErrInvalid;
    std::array<u8, 8> k;
    std::memcpy(k.data(), id, 8);
    // Registering an id again replaces its key for later handshakes. Associations already
    // connected keep the traffic keys derived from the earlier one.
    auto& slot = mKeys[k];
    std::memcpy(slot.data(), key, kKeyBytes);
    return 0;
  }
  s32 unregisterKey(const u8* id) override {
    if (!id) return kErrInvalid;
    std::array<u8, 8> k;
    std::memcpy(k.data(), id, 8);
    auto found = mKeys.find(k);
    if (found == mKeys.end()) return kErrInvalid;
    // Erasing a map node does not clear its memory, so the key is overwritten first.
    sodium_memzero(found->second.data(), found->second.size());
    mKeys.erase(found);
    // Associations under that key end with it.
    for (auto it = mAssociations.begin(); it != mAssociations.end();) {
      if (std::memcmp(it->second.mKeyId, id, 8) == 0) {
        it->second.wipe();
        it = mAssociations.erase(it);
      } else {
        ++it;
      }
    }
    return 0;
  }
  // Returns a pointer into the map, or null for an unknown id. Map nodes do not move, so it stays
  // valid until that id is unregistered.
  const u8* findKey(const u8* id) const {
    std::array<u8, 8> k;
    std::memcpy(k.data(), id, 8);
    auto found = mKeys.find(k);
    return found == mKeys.end() ? nullptr : found->second.data();
  }
  // Identity here is the fingerprint with the key id, not the network address: a peer that returns
  // from another port is still the same association, while a second session key makes a second
  // one.
  Association* findByPeer(const u8* fingerprint, const u8* keyId) {
    for (auto& [h, a] : mAssociations)
      if (std::memcmp(a.mPeer.fingerprint(), fingerprint, kFingerprintBytes) == 0 &&
          std::memcmp(a.mKeyId, keyId, 8) == 0)
        return &a;
    return nullptr;
  }
  Association* findByLocalId(u32 id) {
    for (auto& [h, a] : mAssociations)
      if (a.mLocalId == id) return &a;
    return nullptr;
  }
  u32 newHandle() {
    for (;;) {
      u32 h;
      randomBytes(&h, 4);
      // Never 0, never -1, never an address of ours or the peer's: handles
      // carry nothing of the address.
      if (h == 0 || h == 0xFFFFFFFFu || mAssociations.count(h) || h == mSettings.mBroadcast) continue;
      return h;
    }
  }
  // Checks both tables because they share one id space: a response's id becomes its association's
  // mLocalId in receiveConfirm, and a clash would send a peer's data to the wrong record.
  u32 newLocalId() {
    for (;;) {
      u32 id;
      randomBytes(&id, 4);
      if (id && !findByLocalId(id) && !mResponses.count(id)) return id;
    }
  }
  // The caller must have checked findByPeer, or one peer would get two records. The returned
  // reference outlives later insertions, as map nodes stay in place.
  Association& addAssociation(const TitleAddress& peer, const u8* keyId) {
    const u32 h = newHandle();
    Association& a = mAssociations[h];
    a.mHandle = h;
    a.mGeneration = nextGeneration();
    a.mPeer = peer;
    std::memcpy(a.mKeyId, keyId, 8);
    a.mPeerIp = peer.ipv4();
    a.mPeerPort = peer.port();
    return a;
  }
  s32 addressToHandle(const TitleAddress& address, const u8* keyId, u32* handle) override {
    if (!handle || !keyId) return kErrInvalid;
    if (!findKey(keyId)) return kErrInvalid;
    static const u8 zero[kFingerprintBytes] = {};
    // Port 0 cannot be sent to, and an address without a fingerprint gives receiveReply nothing to
    // compare the peer's key with.
    if (address.port() == 0 || std::memcmp(address.fingerprint(), zero, kFingerprintBytes) == 0) return kErrInvalid;
    Association* a = findByPeer(address.fingerprint(), keyId);
    if (!a) a = &addAssociation(address, keyId);
    a->mbConverted = true;
    // A repeated conversion returns the same handle but raises its generation, so a holder of the
    // old count can see that it happened.
    a->mGeneration = nextGeneration();
    *handle = a->mHandle;
    return 0;
  }
  s32 handleToAddress(u32 handle, TitleAddress* address, u8* keyId, u64* userId, u64* offlineId) override {
    auto found = mAssociations.find(handle);
    if (found == mAssociations.end()) return kErrInvalid;
    const Association& a = found->second;
    if (address) *address = a.mPeer;
    if (keyId) std::memcpy(keyId, a.mKeyId, 8);
    // The ids come from the signed transcript, so 0 is reported until a handshake has completed.
    if (userId) *userId = a.mbAuthenticated ? a.mPeerUser : 0;
    if (offlineId) *offlineId = a.mbAuthenticated ? a.mPeerOffline : 0;
    return 0;
  }
  u32 getHandleGeneration(u32 handle) override {
    auto found = mAssociations.find(handle);
    return found == mAssociations.end() ? 0 : found->second.mGeneration;
  }
  // One count for every association of the layer: a handle unregistered and
  // drawn again for another association never meets its old count.
  u32 nextGeneration() {
    // 0 is skipped on wrap-around because getHandleGeneration returns it for an unknown handle.
    if (++mGenerations == 0) ++mGenerations;
    return mGenerations;
  }
  s32 unregisterHandle(u32 handle) override {
    auto found = mAssociations.find(handle);
    if (found == mAssociations.end()) return kErrInvalid;
    found->second.wipe();
    mAssociations.erase(found);
    return 0;
  }
  // Only starts the handshake; the result shows later in getConnectStatus as pumping goes on. A
  // call while pending or connected changes nothing, and a call after kStatusLost starts afresh.
  s32 connect(u32 handle) override {
    auto found = mAssociations.find(handle);
    if (found == mAssociations.end()) return kErrInvalid;
    Association& a = found->second;
    if (!mbIdentity || !mpCarrier->isOpen()) return kErrNetDown;
    if (a.mStatus == kStatusPending || a.mStatus == kStatusConnected) return 0;
    beginHello(a);
    return 0;
  }
  u32 getConnectStatus(u32 handle) override {
    auto found = mAssociations.find(handle);
    return found == mAssociations.end() ? kStatusIdle : found->second.mStatus;
  }

  void beginHello(Association& a) {
    makeKxKeypair(a.mEphemeralPublic, a.mEphemeralSecret);
    // A new id for each attempt means that a late reply to an earlier attempt finds no association
    // and is refused.
    a.mLocalId = newLocalId();
    a.mStatus = kStatusPending;
    a.mStartNs = os::clock().now();
    a.mbConfirmMade = false;
    sendHello(a);
  }
  // Used for the first hello and for resends. A resend carries the same id and ephemeral, by which
  // receiveHello recognises it and repeats its reply instead of starting another handshake.
  void sendHello(Association& a) {
    u8 m[kHelloBytes];
    u8* p = m;
    *p++ = kHello;
    std::memcpy(p, a.mKeyId, 8), p += 8;
    put32(p, a.mLocalId), p += 4;
    std::memcpy(p, a.mEphemeralPublic, 32), p += 32;
    std::memcpy(p, mTitle.mBytes, 36), p += 36;
    std::memcpy(p, mIdentity.mPublicKey, 32), p += 32;
    put64(p, mIdentity.mUserId), p += 8;
    put64(p, mIdentity.mOfflineId);
    a.mLastHelloNs = os::clock().now();
    mpCarrier->sendTo(m, sizeof m, a.mPeerIp, a.mPeerPort);
  }
  bool sign(char role, const u8* transcript, u8* signature) {
    u8 m[33];
    m[0] = u8(role);
    std::memcpy(m + 1, transcript, 32);
    // Returns false when there is no signer or the signer fails; the caller then refuses the
    // message and sends nothing.
    return mpSigner && mpSigner(mpSignerUser, m, sizeof m, signature);
  }

  // ---- Receiving
  void pump() override {
    pumpFor(nullptr);
    pollServicePing();
  }
  // Reads the carrier until it has nothing left or, for a socket's read,
  // until that socket has a datagram: the rest waits for the next read or
  // the frame's pump, and a read that finds one costs no further empty read.
  void pumpFor(const VirtualSocket* wanted) {
    if (!mpCarrier->isOpen()) return;
    u8 buffer[kCarrierMax + 1];
    while (!wanted || wanted->mCount == 0) {
      u32 address = 0;
      u16 port = 0;
      bool broadcast = false;
      const s32 n = mpCarrier->receive(buffer, sizeof buffer - 1, &address, &port, &broadcast, wantsBroadcasts());
      // Zero means nothing waits and a negative value an error; both end this pass, and the next
      // pump tries again.
      if (n <= 0) break;
      if (impaired()) {
        hold(buffer, u32(n), address, port, broadcast);
        continue;
      }
      dispatch(buffer, u32(n), address, port, broadcast);
    }
    releaseHeld();
    stepHandshakes();
  }

  // Only a plain datagram socket hears broadcasts: without one the broadcast
  // receiver is not read at all.
  bool wantsBroadcasts() const {
    for (const VirtualSocket& s : mSockets)
      if (s.mbUsed && s.mbBound && s.mKind == kDatagram) return true;
    return false;
  }
  bool impaired() const { return mSettings.mSimLossPercent || mSettings.mSimDelayMs || mSettings.mSimJitterMs; }
  // A 32-bit xorshift with its own state, apart from randomBytes, so simulated loss does not shift
  // the draws that make keys and handles in a seeded run.
  u32 impairDraw() {
    u32 x = mImpairState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return mImpairState = x;
  }
  void hold(const u8* data, u32 size, u32 address, u16 port, bool broadcast) {
    // With 5 percent loss, remainders 0 to 4 of 100 are dropped; with 100, every datagram is.
    if (mSettings.mSimLossPercent && impairDraw() % 100 < mSettings.mSimLossPercent) return;
    u64 delayMs = mSettings.mSimDelayMs;
    // The jitter is inclusive: a delay of 50 and a jitter of 20 give 50 to 70 ms. Two datagrams
    // may therefore change order, as on a real link.
    if (mSettings.mSimJitterMs) delayMs += impairDraw() % (mSettings.mSimJitterMs + 1);
    // Bounds the memory of the simulation; further datagrams are dropped as if lost.
    if (mHeld.size() >= 4096) return;
    mHeld.push_back({os::clock().now() + delayMs * 1000000ull, address, port, broadcast,
                     std::vector<u8>(data, data + size)});
  }
  void releaseHeld() {
    if (mHeld.empty()) return;
    const u64 now = os::clock().now();
    for (size_t i = 0; i < mHeld.size();) {
      if (mHeld[i].mDueNs <= now) {
        Held h = std::move(mHeld[i]);
        // Moved out and erased before dispatch, so the entry is gone from the list while its
        // handler runs. The index stays put because the next entry has slid into this place.
        mHeld.erase(mHeld.begin() + long(i));
        dispatch(h.mBytes.data(), u32(h.mBytes.size()), h.mAddress, h.mPort, h.mbBroadcast);
      } else {
        ++i;
      }
    }
  }

  void refuse() { ++mRefused; }

  // Sorts by magic, then by kind. The three handshake kinds must have their exact size, which is
  // what lets their handlers read fixed offsets without further checks; receiveData checks its own
  // minimum.
  void dispatch(const u8* m, u32 n, u32 address, u16 port, bool broadcast) {
    if (n > kCarrierMax || n == 0) return refuse();
    if (n >= kBroadcastHeader && get32(m) == kBroadcastMagic) return receiveBroadcast(m, n, address, port);
    if (broadcast) return refuse();  // only envelopes come in on the broadcast port
    switch (m[0]) {
      case kHello: return n == kHelloBytes ? receiveHello(m, address, port) : refuse();
      case kReply: return n == kReplyBytes ? receiveReply(m, address, port) : refuse();
      case kConfirm: return n == kConfirmBytes ? receiveConfirm(m, address, port) : refuse();
      case kData: return receiveData(m, n);
      default: return refuse();
    }
  }

  void receiveBroadcast(const u8* m, u32 n, u32 address, u16 port) {
    if (get32(m + 4) != mSettings.mTitleId) return refuse();
    const u32 version = get32(m + 8);
    // Our own broadcast comes back to our receiver too; it is not news.
    if (port == mpCarrier->localPort() && (address == mpCarrier->localAddress() || (address & 0xFF) == 127)) return;
    if (version != mSettings.mTitleVersion) {
      // 1 when the sender's version is older than ours and 2 when it is newer. It is kept until
      // readVersionStatus takes it; the payload is not delivered.
      mVersionStatus = version < mSettings.mTitleVersion ? 1 : 2;
      return;
    }
    const u16 vport = get16(m + 12);
    // The envelope carries one virtual port, so the receiver sees it as the source port too.
    deliver(vport, address, vport, m + kBroadcastHeader, n - kBroadcastHeader, true);
  }

  // Allows 8 new hellos per address and port in each clock second. Clearing the map at a new
  // second bounds its growth, and also means that 8 late in one second and 8 early in the next all
  // pass.
  bool allowHello(u32 address, u16 port) {
    const u64 now = os::clock().now();
    const u64 second = now / 1000000000ull;
    if (second != mRateSecond) {
      mRateSecond = second;
      mRate.clear();
    }
    u32& count = mRate[u64(address) << 16 | port];
    if (count >= kHelloPerSourcePerSecond) return false;
    ++count;
    return true;
  }

  // Answers a hello with a signed, sealed reply and remembers it in mResponses. The hello itself
  // is unsigned, so nothing in it is taken as proved yet: only a valid confirmation makes an
  // association.
  void receiveHello(const u8* m, u32 address, u16 port) {
    if (!mbIdentity) return refuse();
    const u8* keyId = m + 1;
    const u8* sessionKey = findKey(keyId);
    if (!sessionKey) return refuse();
    Transcript t{};
    std::memcpy(t.mKeyId, keyId, 8);
    t.mInitiatorId = get32(m + 9);
    std::memcpy(t.mInitiatorEphemeral, m + 13, 32);
    std::memcpy(t.mInitiatorAddress, m + 45, 36);
    std::memcpy(t.mInitiatorKey, m + 81, 32);
    t.mInitiatorUser = get64(m + 113);
    t.mInitiatorOffline = get64(m + 121);
    u8 fp[kFingerprintBytes];
    fingerprintOf(t.mInitiatorKey, fp);
    // The key must match the fingerprint in the sender's own address. Our own key is refused as
    // well, so a layer does not connect to itself.
    if (std::memcmp(fp, t.mInitiatorAddress + 16, kFingerprintBytes) != 0 ||
        std::memcmp(t.mInitiatorKey, mIdentity.mPublicKey, 32) == 0)
      return refuse();
    // A repeated hello of a handshake we answered gets the same reply.
    for (auto& [id, r] : mResponses) {
      // This comes before the rate and table limits, so resends by a waiting peer use up neither.
      if (r.mSourceIp == address && r.mSourcePort == port && r.mTranscript.mInitiatorId == t.mInitiatorId &&
          std::memcmp(r.mTranscript.mInitiatorEphemeral, t.mInitiatorEphemeral, 32) == 0) {
        mpCarrier->sendTo(r.mReply, kReplyBytes, address, port);
        return;
      }
    }
    // Crossed hellos: the end with the smaller fingerprint stays the
    // initiator; the other gives its own attempt up and answers.
    if (Association* mine = findByPeer(fp, keyId); mine && mine->mStatus == kStatusPending) {
      const u8* myFp = mTitle.fingerprint();
      // If the fingerprints start with 0x20 and 0x90, the 0x20 end returns here and awaits a
      // reply, while the 0x90 end drops its attempt and answers. Both see the same two values, so
      // exactly one handshake goes on.
      if (std::memcmp(myFp, fp, kFingerprintBytes) < 0) return;
      mine->mStatus = kStatusIdle;
      sodium_memzero(mine->mEphemeralSecret, 32);
    }
    // A full table is tested first, so a hello refused for that reason is not counted against its
    // sender.
    if (mResponses.size() >= kMaxPendingResponses || !allowHello(address, port)) return refuse();

    Response r;
    r.mStartNs = r.mLastReplyNs = os::clock().now();
    r.mSourceIp = address;
    r.mSourcePort = port;
    r.mLocalId = newLocalId();
    t.mResponderId = r.mLocalId;
    u8 ephemeralSecret[32];
    makeKxKeypair(t.mResponderEphemeral, ephemeralSecret);
    std::memcpy(t.mResponderAddress, mTitle.mBytes, 36);
    std::memcpy(t.mResponderKey, mIdentity.mPublicKey, 32);
    t.mResponderUser = mIdentity.mUserId;
    t.mResponderOffline = mIdentity.mOfflineId;
    Keys kx;
    // The responder takes the server role and the initiator the client role, which makes one end's
    // sending key the other's receiving key. A nonzero result means the peer's ephemeral key was
    // not acceptable.
    const bool ok = crypto_kx_server_session_keys(kx.mRx, kx.mTx, t.mResponderEphemeral, ephemeralSecret,
                                                  t.mInitiatorEphemeral) == 0;
    sodium_memzero(ephemeralSecret, sizeof ephemeralSecret);
    if (!ok) return refuse();
    u8 th[32];
    // The hash covers the responder's fields too, so they must all be filled in before this point.
    t.hash(th);
    mixKey(sessionKey, kx.mTx, th, r.mKeys.mTx);
    mixKey(sessionKey, kx.mRx, th, r.mKeys.mRx);
    kx.wipe();
    r.mTranscript = t;
    u8* p = r.mReply;
    *p++ = kReply;
    put32(p, t.mInitiatorId), p += 4;
    put32(p, t.mResponderId), p += 4;
    std::memcpy(p, t.mResponderEphemeral, 32), p += 32;
    std::memcpy(p, t.mResponderAddress, 36), p += 36;
    std::memcpy(p, t.mResponderKey, 32), p += 32;
    put64(p, t.mResponderUser), p += 8;
    put64(p, t.mResponderOffline), p += 8;
    if (!sign('R', th, p)) return refuse();
    p += 64;
    // The tag goes at offset 189 and covers the 189 bytes before it, signature included.
    sealConfirm(r.mKeys.mTx, r.mReply, u32(p - r.mReply), p);
    mResponses[r.mLocalId] = r;
    mpCarrier->sendTo(r.mReply, kReplyBytes, address, port);
  }

  // The confirmation: an empty message sealed with counter 0, bound to the
  // bytes before it.
  static void sealConfirm(const u8* key, const u8* ad, u32 adSize, u8* out) {
    u8 nonce[12];
    nonceOf(0, nonce);
    unsigned long long len = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(out, &len, nullptr, 0, ad, adSize, nullptr, nonce, key);
  }
  static bool openConfirm(const u8* key, const u8* ad, u32 adSize, const u8* tag) {
    u8 nonce[12];
    nonceOf(0, nonce);
    unsigned long long len = 0;
    return crypto_aead_chacha20poly1305_ietf_decrypt(nullptr, &len, nullptr, tag, kTag, ad, adSize, nonce, key) == 0;
  }

  // Checks the reply in steps: peer fingerprint, signature, key exchange, sealed confirmation.
  // Only after all of them does it connect. A refused reply leaves the attempt pending, so a
  // genuine one can still succeed.
  void receiveReply(const u8* m, u32 address, u16 port) {
    Association* a = findByLocalId(get32(m + 1));
    if (!a) return refuse();
    // The responder repeats its reply until it gets our confirmation, so a reply in this state
    // means that it did not arrive. Until it does, the responder has no record for our data and
    // refuses it.
    if (a->mStatus == kStatusConnected && a->mbConfirmMade && a->mPeerId == get32(m + 5)) {
      // Our confirmation was lost: send it again.
      mpCarrier->sendTo(a->mConfirm, kConfirmBytes, a->mPeerIp, a->mPeerPort);
      return;
    }
    if (a->mStatus != kStatusPending) return refuse();
    const u8* sessionKey = findKey(a->mKeyId);
    if (!sessionKey) return refuse();
    Transcript t{};
    std::memcpy(t.mKeyId, a->mKeyId, 8);
    // Our half comes from local state, not from the reply. If the hello was altered on its way,
    // the two hashes differ and the signature check fails.
    t.mInitiatorId = a->mLocalId;
    t.mResponderId = get32(m + 5);
    std::memcpy(t.mInitiatorEphemeral, a->mEphemeralPublic, 32);
    std::memcpy(t.mResponderEphemeral, m + 9, 32);
    std::memcpy(t.mInitiatorAddress, mTitle.mBytes, 36);
    std::memcpy(t.mResponderAddress, m + 41, 36);
    std::memcpy(t.mInitiatorKey, mIdentity.mPublicKey, 32);
    std::memcpy(t.mResponderKey, m + 77, 32);
    t.mInitiatorUser = mIdentity.mUserId;
    t.mInitiatorOffline = mIdentity.mOfflineId;
    t.mResponderUser = get64(m + 109);
    t.mResponderOffline = get64(m + 117);
    // The peer must be the one whose address we converted.
    u8 fp[kFingerprintBytes];
    fingerprintOf(t.mResponderKey, fp);
    // Both tests matter: the key must belong to the address that was converted, and the address
    // the peer states must carry that same key's fingerprint.
    if (std::memcmp(fp, a->mPeer.fingerprint(), kFingerprintBytes) != 0 ||
        std::memcmp(t.mResponderAddress + 16, fp, kFingerprintBytes) != 0)
      return refuse();
    u8 th[32];
    t.hash(th);
    if (!signedBy(t.mResponderKey, 'R', th, m + 125)) return refuse();
    Keys kx, keys;
    if (crypto_kx_client_session_keys(kx.mRx, kx.mTx, a->mEphemeralPublic, a->mEphemeralSecret,
                                      t.mResponderEphemeral) != 0)
      return refuse();
    mixKey(sessionKey, kx.mTx, th, keys.mTx);
    mixKey(sessionKey, kx.mRx, th, keys.mRx);
    kx.wipe();
    // Opens only if the responder derived the same traffic key, which takes the registered session
    // key as well as the exchange.
    if (!openConfirm(keys.mRx, m, kReplyBytes - kTag, m + kReplyBytes - kTag)) {
      keys.wipe();
      return refuse();
    }
    u8* p = a->mConfirm;
    *p++ = kConfirm;
    put32(p, t.mResponderId), p += 4;
    if (!sign('I', th, p)) {
      keys.wipe();
      return refuse();
    }
    p += 64;
    sealConfirm(keys.mTx, a->mConfirm, u32(p - a->mConfirm), p);
    a->mbConfirmMade = true;
    // Replies and data go from here on to the address this reply came from, even if the title
    // address named another.
    establish(*a, keys, t.mResponderId, t.mResponderKey, t.mResponderUser, t.mResponderOffline, address, port);
    keys.wipe();
    sodium_memzero(a->mEphemeralSecret, 32);
    mpCarrier->sendTo(a->mConfirm, kConfirmBytes, address, port);
  }

  // Common end of both roles. Keys and counters are replaced together: old receive counters would
  // refuse the new peer's low numbers, and restarting the send counter is sound only because the
  // key is new.
  void establish(Association& a, const Keys& keys, u32 peerId, const u8* peerKey, u64 user, u64 offline, u32 address,
                 u16 port) {
    a.mKeys = keys;
    a.mPeerId = peerId;
    a.mTxCounter = 1;
    a.mRxHighest = 0;
    a.mRxWindow = 0;
    std::memcpy(a.mPeerKey, peerKey, 32);
    a.mPeerUser = user;
    a.mPeerOffline = offline;
    a.mbAuthenticated = true;
    a.mPeerIp = address;
    a.mPeerPort = port;
    a.mStatus = kStatusConnected;
    a.mGeneration = nextGeneration();
  }

  // Completes the responder's side. The signature proves the initiator holds its identity key, and
  // the tag that it holds the session key.
  void receiveConfirm(const u8* m, u32 address, u16 port) {
    auto found = mResponses.find(get32(m + 1));
    if (found == mResponses.end()) return refuse();
    Response& r = found->second;
    if (r.mSourceIp != address || r.mSourcePort != port) return refuse();
    u8 th[32];
    r.mTranscript.hash(th);
    if (!signedBy(r.mTranscript.mInitiatorKey, 'I', th, m + 5)) return refuse();
    if (!openConfirm(r.mKeys.mRx, m, kConfirmBytes - kTag, m + kConfirmBytes - kTag)) return refuse();
    TitleAddress peer;
    std::memcpy(peer.mBytes, r.mTranscript.mInitiatorAddress, 36);
    // A peer that connects again keeps its handle: the existing record gets new keys and a new
    // generation.
    Association* a = findByPeer(peer.fingerprint(), r.mTranscript.mKeyId);
    if (!a) a = &addAssociation(peer, r.mTranscript.mKeyId);
    // Our own attempt is overtaken by this handshake, so its secret is no longer needed.
    if (a->mStatus == kStatusPending) sodium_memzero(a->mEphemeralSecret, 32);
    // The initiator knows us by the id sent in the reply, so the association must take it over for
    // data to find it.
    a->mLocalId = r.mLocalId;
    // We are the responder now; a confirmation made in an earlier role must not be resent.
    a->mbConfirmMade = false;
    establish(*a, r.mKeys, r.mTranscript.mInitiatorId, r.mTranscript.mInitiatorKey, r.mTranscript.mInitiatorUser,
              r.mTranscript.mInitiatorOffline, address, port);
    r.mKeys.wipe();
    // r refers into this entry, so it must not be used after the erase. A duplicate confirmation
    // then finds nothing and is refused.
    mResponses.erase(found);
  }

  // Finds the association by connection id alone; the sender's network address plays no part. The
  // tag then proves who sent it.
  void receiveData(const u8* m, u32 n) {
    if (n < kDataHeader + 4 + kTag) return refuse();
    Association* a = findByLocalId(get32(m + 1));
    if (!a || a->mStatus != kStatusConnected) return refuse();
    u64 counter = 0;
    for (int i = 0; i < 8; ++i) counter |= u64(m[5 + i]) << (8 * i);
    // With mRxHighest at 100, counter 37 is still in the window at bit 63 and 36 is too old. The
    // distance test must come first, since shifting a 64-bit value by 64 or more is undefined.
    if (counter == 0 || (counter <= a->mRxHighest && (a->mRxHighest - counter >= 64 ||
                                                      (a->mRxWindow >> (a->mRxHighest - counter)) & 1)))
      return refuse();
    u8 nonce[12];
    nonceOf(counter, nonce);
    u8 plain[kCarrierMax];
    unsigned long long len = 0;
    // The 13 header bytes are passed as associated data, so a changed id or counter makes opening
    // fail.
    if (crypto_aead_chacha20poly1305_ietf_decrypt(plain, &len, nullptr, m + kDataHeader, n - kDataHeader, m,
                                                  kDataHeader, nonce, a->mKeys.mRx) != 0 ||
        len < 4)
      return refuse();
    // The window moves only after the tag has been checked; otherwise an invented high counter
    // would shut out the peer's real datagrams.
    if (counter > a->mRxHighest) {
      const u64 shift = counter - a->mRxHighest;
      // From 100 to 103 the window shifts by 3 and bit 0 marks 103, with 101 and 102 still open. A
      // jump of 64 or more forgets all earlier marks.
      a->mRxWindow = shift >= 64 ? 1 : (a->mRxWindow << shift) | 1;
      a->mRxHighest = counter;
    } else {
      a->mRxWindow |= u64(1) << (a->mRxHighest - counter);
    }
    // The plaintext begins with the destination port and then the source port. The handle is given
    // as the sender's address, so the title can answer with sendTo on it.
    deliver(get16(plain), a->mHandle, get16(plain + 2), plain + 4, u32(len) - 4, false);
    sodium_memzero(plain, size_t(len));
  }

  void deliver(u16 vport, u32 source, u16 sourcePort, const u8* data, u32 size, bool broadcast) {
    for (VirtualSocket& s : mSockets) {
      // A plain envelope never reaches a secure socket: what that hears is
      // authenticated.
      if (!s.mbUsed || !s.mbBound || s.mKind == kStream || s.mPort != vport || (broadcast && s.mKind == kSecure))
        continue;
      // A full ring keeps what it has and refuses the newcomer.
      if (s.mCount >= kQueueMax || size > kMaxDatagram || !s.mpRing) return refuse();
      // With the head at 60 and 10 waiting, the slot is 70 % 64 = 6.
      Received& r = s.mpRing[(s.mHead + s.mCount++) % kQueueMax];
      r.mAddress = source;
      r.mPort = sourcePort;
      r.mSize = u16(size);
      std::memcpy(r.mBytes, data, size);
      // A sealed datagram goes to the first matching socket, a broadcast on to the others bound to
      // the port.
      if (!broadcast) return;
    }
  }

  // Ends or repeats whatever waits for an answer. It must run regularly: giving up, resending
  // hellos and resending replies all happen here.
  void stepHandshakes() {
    const u64 now = os::clock().now();
    for (auto& [h, a] : mAssociations) {
      if (a.mStatus != kStatusPending) continue;
      if (now - a.mStartNs >= kHandshakeGiveUpNs) {
        a.mStatus = kStatusLost;
        sodium_memzero(a.mEphemeralSecret, 32);
      } else if (now - a.mLastHelloNs >= kHelloIntervalNs) {
        sendHello(a);
      }
    }
    for (auto it = mResponses.begin(); it != mResponses.end();) {
      Response& r = it->second;
      if (now - r.mStartNs >= kResponseLifeNs) {
        r.mKeys.wipe();
        // erase returns the next entry, so the loop continues without the increment below.
        it = mResponses.erase(it);
        continue;
      }
      if (now - r.mLastReplyNs >= kHelloIntervalNs) {
        r.mLastReplyNs = now;
        mpCarrier->sendTo(r.mReply, kReplyBytes, r.mSourceIp, r.mSourcePort);
      }
      ++it;
    }
  }

  // ---- Sockets
  VirtualSocket* at(s32 s) {
    if (s < 0 || u32(s) >= kSocketMax || !mSockets[s].mbUsed) {
      mLastError = kErrNotSocket;
      return nullptr;
    }
    return &mSockets[s];
  }
  s32 fail(s32 error) {
    mLastError = error;
    return kSocketError;
  }
  s32 socket(u32 kind) override {
    if (!mbSockets) return fail(kErrNetDown);
    for (u32 i = 0; i < kSocketMax; ++i) {
      VirtualSocket& s = mSockets[i];
      if (s.mbUsed) continue;
      s = VirtualSocket();
      // Any kind other than stream or datagram becomes a secure socket.
      s.mKind = kind == kStream ? kStream : kind == kDatagram ? kDatagram : kSecure;
      if (s.mKind == kStream) {
        s32 error = 0;
        s.mStreamFd = stream::open(&error);
        if (s.mStreamFd < 0) return fail(error);
      } else {
        // The non-throwing form turns a failed allocation into an error code. mbUsed is set only
        // afterwards, so a failure leaves the slot free.
        s.mpRing.reset(new (std::nothrow) Received[kQueueMax]);
        if (!s.mpRing) return fail(kErrInvalid);
      }
      s.mbUsed = true;
      return s32(i);
    }
    return fail(kErrInvalid);
  }
  s32 closeSocket(s32 s) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mStreamFd >= 0) stream::close(v->mStreamFd);
    // Received payloads are cleared before the assignment below frees the ring.
    if (v->mpRing) sodium_memzero(v->mpRing.get(), sizeof(Received) * kQueueMax);
    *v = VirtualSocket();
    return 0;
  }
  s32 setNonBlocking(s32 s, bool on) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    v->mbNonBlocking = on;
    return 0;
  }
  s32 setReuseAddress(s32 s, bool) override { return at(s) ? 0 : kSocketError; }
  s32 setBroadcast(s32 s, bool on) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    // A secure socket speaks only over associations: broadcasts are plain.
    if (v->mKind == kSecure && on) return fail(kErrInvalid);
    v->mbBroadcast = on;
    return 0;
  }
  s32 setBufferSizes(s32 s, u32 send, u32 receive) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    s32 error = 0;
    if (v->mStreamFd >= 0 && stream::setBuffers(v->mStreamFd, send, receive, &error) != 0) return fail(error);
    return 0;
  }
  s32 bind(s32 s, u32 address, u16 port) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mKind == kStream) {
      s32 error = 0;
      return stream::bind(v->mStreamFd, address, port, &error) == 0 ? 0 : fail(error);
    }
    // Port 0 asks for a free one, searched from 49152 upward. The loop ends when the 16-bit
    // counter wraps from 65535 to 0. The address argument has no effect on virtual sockets.
    if (port == 0) {
      for (u16 p = 49152; p != 0; ++p)
        if (!portTaken(p)) {
          port = p;
          break;
        }
    }
    v->mPort = port;
    v->mbBound = true;
    return 0;
  }
  bool portTaken(u16 port) const {
    for (const VirtualSocket& s : mSockets)
      if (s.mbUsed && s.mbBound && s.mKind != kStream && s.mPort == port) return true;
    return false;
  }
  s32 listen(s32 s, s32 backlog) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mKind != kStream) return fail(kErrInvalid);
    s32 error = 0;
    if (stream::listen(v->mStreamFd, backlog, &error) != 0) return fail(error);
    v->mbListening = true;
    return 0;
  }
  s32 accept(s32 s) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    s32 error = 0;
    const s32 fd = stream::accept(v->mStreamFd, &error);
    if (fd < 0) return fail(error);
    for (u32 i = 0; i < kSocketMax; ++i) {
      if (mSockets[i].mbUsed) continue;
      mSockets[i] = VirtualSocket();
      mSockets[i].mbUsed = true;
      mSockets[i].mKind = kStream;
      mSockets[i].mStreamFd = fd;
      return s32(i);
    }
    // No slot was free, so the accepted connection is closed here; nothing else holds its
    // descriptor.
    stream::close(fd);
    return fail(kErrInvalid);
  }
  s32 connectSocket(s32 s, u32 address, u16 port) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mKind != kStream) return fail(kErrInvalid);
    s32 error = 0;
    return stream::connect(v->mStreamFd, address, port, &error) == 0 ? 0 : fail(error);
  }
  s32 pollConnected(s32 s) override {
    VirtualSocket* v = at(s);
    if (!v || v->mKind != kStream) return -1;
    return stream::poll(v->mStreamFd);
  }
  // For a datagram or secure socket, address is a broadcast address or an association handle.
  // Anything but a broadcast is sealed, whichever of the two kinds sends it, and needs a connected
  // association.
  s32 sendTo(s32 s, const void* data, u32 size, u32 address, u16 port) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mKind == kStream) return send(s, data, size);
    if (size > kMaxDatagram) return fail(kErrMessageSize);
    if (!mpCarrier->isOpen()) return fail(kErrNetDown);
    // Gives an unbound socket a port, so the datagram carries a source port to which the peer's
    // answer can be delivered.
    if (!v->mbBound) bind(s, 0, 0);
    const u8* bytes = static_cast<const u8*>(data);
    if (address == mSettings.mBroadcast || address == 0xFFFFFFFFu) {
      if (!v->mbBroadcast) return fail(kErrAccess);
      u8 m[kBroadcastHeader + kMaxDatagram];
      put32(m, kBroadcastMagic);
      put32(m + 4, mSettings.mTitleId);
      put32(m + 8, mSettings.mTitleVersion);
      put16(m + 12, port);
      std::memcpy(m + kBroadcastHeader, bytes, size);
      const s32 e = mpCarrier->sendTo(m, kBroadcastHeader + size, mSettings.mBroadcast, mSystemLinkPort);
      return e == 0 ? s32(size) : fail(e);
    }
    auto found = mAssociations.find(address);
    if (found == mAssociations.end() || found->second.mStatus != kStatusConnected) return fail(kErrHostUnreachable);
    Association& a = found->second;
    u8 plain[4 + kMaxDatagram];
    put16(plain, port);
    put16(plain + 2, v->mPort);
    std::memcpy(plain + 4, bytes, size);
    u8 m[kCarrierMax];
    m[0] = kData;
    // The receiver's id, as its findByLocalId expects, not our own.
    put32(m + 1, a.mPeerId);
    // Counted up before the send and not taken back on failure: a counter must not seal two
    // different payloads. The gap does no harm, as the receiver accepts skipped numbers.
    const u64 counter = a.mTxCounter++;
    for (int i = 0; i < 8; ++i) m[5 + i] = u8(counter >> (8 * i));
    u8 nonce[12];
    nonceOf(counter, nonce);
    unsigned long long len = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(m + kDataHeader, &len, plain, 4 + size, m, kDataHeader, nullptr, nonce,
                                              a.mKeys.mTx);
    sodium_memzero(plain, 4 + size);
    const s32 e = mpCarrier->sendTo(m, kDataHeader + u32(len), a.mPeerIp, a.mPeerPort);
    // Reports the payload size, without header, ports or tag.
    return e == 0 ? s32(size) : fail(e);
  }
  s32 receiveFrom(s32 s, void* buffer, u32 size, u32* address, u16* port) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mKind == kStream) return receive(s, buffer, size);
    // The carrier is read when this socket has nothing left, not before
    // each datagram: a frame's reads cost one pass over the carrier.
    if (v->mCount == 0) pumpFor(v);
    if (v->mCount == 0) return fail(kErrWouldBlock);
    Received& r = v->mpRing[v->mHead];
    v->mHead = (v->mHead + 1) % kQueueMax;
    --v->mCount;
    const u32 n = r.mSize;
    // The datagram has already left the ring, so the caller gets the first size bytes and the rest
    // is lost, with address and port not written.
    if (n > size) {
      std::memcpy(buffer, r.mBytes, size);
      return fail(kErrMessageSize);
    }
    std::memcpy(buffer, r.mBytes, n);
    if (address) *address = r.mAddress;
    if (port) *port = r.mPort;
    return s32(n);
  }
  s32 send(s32 s, const void* data, u32 size) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mKind != kStream) return fail(kErrInvalid);
    s32 error = 0;
    const s32 n = stream::send(v->mStreamFd, data, size, &error);
    return n >= 0 ? n : fail(error);
  }
  s32 receive(s32 s, void* buffer, u32 size) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mKind != kStream) return fail(kErrInvalid);
    s32 error = 0;
    const s32 n = stream::receive(v->mStreamFd, buffer, size, &error);
    return n >= 0 ? n : fail(error);
  }
  s32 getLocalAddress(s32 s, u32* address, u16* port) override {
    VirtualSocket* v = at(s);
    if (!v) return kSocketError;
    if (v->mKind == kStream) return stream::localAddress(v->mStreamFd, address, port) == 0 ? 0 : fail(kErrInvalid);
    if (address) *address = mpCarrier->localAddress();
    if (port) *port = v->mPort;
    return 0;
  }
  s32 getPeerAddress(s32 s, u32* address, u16* port) override {
    VirtualSocket* v = at(s);
    if (!v || v->mKind != kStream) return fail(kErrInvalid);
    return stream::peerAddress(v->mStreamFd, address, port) == 0 ? 0 : fail(kErrNotConnected);
  }
  // The last failure stays until another replaces it; a success does not reset it, so read it only
  // after a call has failed.
  s32 lastError() override { return mLastError; }
  u32 readVersionStatus() override {
    const u32 v = mVersionStatus;
    mVersionStatus = 0;
    return v;
  }

  // ---- System-link port
  s32 getSystemLinkPort(u16* port) override {
    if (port) *port = mSystemLinkPort;
    return 0;
  }
  s32 setSystemLinkPort(u16 port) override {
    if (port == 0) return kErrInvalid;
    mSystemLinkPort = port;
    // Moves the broadcast receiver to the new port at once. With the carrier closed, openCarrier
    // uses the stored port later.
    if (mpCarrier->isOpen()) mpCarrier->openBroadcast(port);
    return 0;
  }

  // ---- Service QoS: the service is the local lobby, measured by one round
  // trip over its channel; without one configured the lookup answers at
  // once, contacted, with the figures of an unknown link.
  s32 qosServiceLookup(QosResult** result) override {
    if (!result || mbQosBusy) return kErrInvalid;
    mQos = QosResult();
    mQos.mUpBitsPerSecond = 10000000;
    mQos.mDownBitsPerSecond = 10000000;
    const s32 started = mpServicePing ? mpServicePing->startPing() : 0;
    mbQosPinging = started > 0;
    // Three outcomes: 0 completes at once as contacted, a negative value completes without
    // contact, and a positive one leaves the flags clear until the ping ends.
    if (started == 0) mQos.mFlags = kQosComplete | kQosContacted;
    if (started < 0) mQos.mFlags = kQosComplete;
    mbQosBusy = true;
    *result = &mQos;
    return 0;
  }
  void qosRelease(QosResult* result) override {
    if (result != &mQos) return;
    if (mbQosPinging && mpServicePing) mpServicePing->cancelPing();
    mbQosPinging = false;
    mbQosBusy = false;
  }
  void setServicePing(ServicePing* ping) override {
    if (mbQosPinging && mpServicePing) mpServicePing->cancelPing();
    // Completes a lookup whose ping was just cancelled, uncontacted, so its caller does not wait
    // for an answer that cannot come.
    if (mbQosPinging) mQos.mFlags = kQosComplete;
    mbQosPinging = false;
    mpServicePing = ping;
  }
  void pollServicePing() {
    if (!mbQosPinging) return;
    u32 rtt = 0;
    const s32 state = mpServicePing->pollPing(&rtt);
    if (state == 0) return;
    mbQosPinging = false;
    mQos.mFlags = state > 0 ? u32(kQosComplete | kQosContacted) : u32(kQosComplete);
    // The field has 16 bits: a round trip of 70000 ms is stored as 65535 instead of wrapping to
    // 4464.
    if (state > 0) mQos.mRttMinMs = mQos.mRttMedMs = u16(rtt < 0xFFFF ? rtt : 0xFFFF);
  }

  // ---- Host names
  Lookup* lookupStart(const char* name) override {
    if (!name) return nullptr;
    auto* lookup = new Lookup;
    const std::string host(name);
    // The thread keeps a plain pointer to the carrier, so each lookup must be released, which
    // joins its thread, before the layer is destroyed.
    Carrier* carrier = mpCarrier.get();
    lookup->mThread = std::thread([lookup, host, carrier] {
      std::vector<u32> found;
      const bool ok = carrier->resolve(host, &found);
      lookup->mAddresses = std::move(found);
      // Release order pairs with the acquire load in lookupStatus: whoever sees the final status
      // also sees the addresses stored above.
      lookup->mStatus.store(ok ? 0 : kErrHostUnreachable, std::memory_order_release);
    });
    return lookup;
  }
  s32 lookupStatus(Lookup* lookup) override {
    return lookup ? lookup->mStatus.load(std::memory_order_acquire) : kErrInvalid;
  }
  u32 lookupAddresses(Lookup* lookup, u32* out, u32 max) override {
    if (!lookup || lookupStatus(lookup) != 0) return 0;
    const u32 n = std::min<u32>(max, u32(lookup->mAddresses.size()));
    for (u32 i = 0; i < n; ++i) out[i] = lookup->mAddresses[i];
    return n;
  }
  void lookupRelease(Lookup* lookup) override {
    if (!lookup) return;
    // Destroying a thread that is still joinable ends the program, and the thread writes into this
    // record, so it is joined first. This can block until the name query returns.
    if (lookup->mThread.joinable()) lookup->mThread.join();
    delete lookup;
  }

  u64 getRefusedCount() const override { return mRefused; }

private:
  std::unique_ptr<Carrier> mpCarrier;
  Settings mSettings;
  bool mbStarted = false, mbService = false, mbSockets = false;
  Identity mIdentity;
  Signer mpSigner = nullptr;
  void* mpSignerUser = nullptr;
  bool mbIdentity = false;
  TitleAddress mTitle;
  u16 mSystemLinkPort = kDefaultSystemLinkPort;
  std::map<std::array<u8, 8>, std::array<u8, kKeyBytes>> mKeys;
  std::map<u32, Association> mAssociations;
  u32 mGenerations = 0;
  // Keyed by our own connection id, which the confirmation carries back.
  std::map<u32, Response> mResponses;
  // Hellos counted in the current second, keyed by address shifted left 16 bits with the port
  // below.
  std::map<u64, u32> mRate;
  // Starts at a value no real clock second reaches, so the first hello sets it.
  u64 mRateSecond = ~0ull;
  VirtualSocket mSockets[kSocketMax];
  std::vector<Held> mHeld;
  u32 mImpairState;
  s32 mLastError = 0;
  u32 mVersionStatus = 0;
  u64 mRefused = 0;
  QosResult mQos;
  bool mbQosBusy = false;
  bool mbQosPinging = false;
  ServicePing* mpServicePing = nullptr;
};

}  // namespace

// Takes ownership of the carrier and copies the settings. The layer does nothing on the network
// until startup and startService have been called.
std::unique_ptr<Layer> createLayer(std::unique_ptr<Carrier> carrier, const Settings& settings) {
  return std::make_unique<SecureNet>(std::move(carrier), settings);
}

}  // namespace net
