// The online service's socket layer as the network library calls it: start-up,
// the title address, session keys, secure associations between title
// instances, sockets (plain, secure voice-and-data and stream), the
// system-link port, the service QoS lookup and host-name lookups. Results are
// the service's: 0 success, Winsock-style error numbers (10035 would block,
// 10065 unreachable...), 997 pending, 122 size query.
//
// Every datagram socket of a layer rides in one UDP socket of the machine
// (the "carrier"), told apart by its virtual port; unicast always goes through
// an authenticated association (see SecureNet.cpp), broadcasts go plain in an
// envelope. A layer runs on the real network (create) or on a SimNet machine.
#pragma once

#include <memory>

#include "platform/os/OsTypes.h"

namespace net {

using os::f32;
using os::s32;
using os::u16;
using os::u32;
using os::u64;
using os::u8;

constexpr s32 kSocketError = -1;
constexpr s32 kInvalidSocket = -1;
// Winsock-style error numbers the callers compare with.
enum Error : s32 {
  kErrAccess = 10013,
  kErrInvalid = 10022,
  kErrWouldBlock = 10035,
  kErrInProgress = 10036,
  kErrNotSocket = 10038,
  kErrMessageSize = 10040,
  kErrAddressInUse = 10048,
  kErrNetDown = 10050,
  kErrHostUnreachable = 10065,
  kErrNotConnected = 10057,
  kErrConnectionReset = 10054,
};
constexpr s32 kResultPending = 997;

// Socket kinds as the library asks for them (protocols 6, 17 and 254).
enum SocketKind : u32 { kStream = 1, kDatagram = 2, kSecure = 3 };
// Connection status of an association.
enum ConnectStatus : u32 { kStatusIdle = 0, kStatusPending = 1, kStatusConnected = 2, kStatusLost = 3 };
// Status of the title address query.
enum AddressStatus : u32 { kAddressPending = 0, kAddressDhcp = 4 };
// The online connection status the service reports once signed in; the
// local service is "connected" as soon as the layer is up.
constexpr u32 kConnectionEstablished = 0x001510F0u;

// The 36-byte title address: IPv4 (network order, as in memory), a second
// IPv4 left 0, the UDP port (network order), a random locally administered
// Ethernet address and the BLAKE2b-160 fingerprint of the profile's signing key.
constexpr u32 kTitleAddressBytes = 36;
struct TitleAddress {
  u8 mBytes[kTitleAddressBytes] = {};
  u32 ipv4() const;  // as stored (network order in memory)
  u16 port() const;  // host order
  const u8* ethernet() const { return mBytes + 10; }
  const u8* fingerprint() const { return mBytes + 16; }
};
constexpr u32 kKeyIdBytes = 8;
constexpr u32 kKeyBytes = 16;
constexpr u32 kFingerprintBytes = 20;

// The largest datagram a layer carries for a caller (the game portion plus
// voice of the secure protocol, or a plain datagram).
constexpr u32 kMaxDatagram = 1272;

// Settings of the [NETWORK] section. Impairment of received datagrams is a
// test aid and off by default.
struct Settings {
  u32 mAddress = 0;        // IPv4 to bind (network order); 0 any
  u16 mPort = 0;           // 0: any
  u32 mBroadcast = 0xFFFFFFFFu;  // where broadcasts go (network order)
  u32 mTitleId = 0x4D5307E6u;
  u32 mTitleVersion = 1;
  u32 mSimLossPercent = 0;
  u32 mSimDelayMs = 0;
  u32 mSimJitterMs = 0;
  u32 mSimSeed = 0;
};

// Who this machine is on the network: the profile's signing key and ids. The
// secret key stays with the online service, which signs for the layer.
struct Identity {
  u8 mPublicKey[32] = {};
  u64 mUserId = 0;
  u64 mOfflineId = 0;
};
using Signer = bool (*)(void* user, const u8* message, u32 size, u8 signature[64]);

struct QosResult {
  u32 mFlags = 0;  // bit 0 complete, bit 1 contacted
  u16 mRttMinMs = 0;
  u16 mRttMedMs = 0;
  u32 mUpBitsPerSecond = 0;
  u32 mDownBitsPerSecond = 0;
};
enum QosFlag : u32 { kQosComplete = 1, kQosContacted = 2 };

// The service a layer's service QoS measures: one round trip at a time over
// the service's own channel (the local lobby's).
class ServicePing {
public:
  virtual ~ServicePing() = default;
  // 1 a round trip started, 0 no service is set up (nothing to measure), -1
  // a service is set up but cannot be reached.
  virtual s32 startPing() = 0;
  // 0 while it runs, 1 answered with the round trip in *rttMs, -1 lost or
  // unanswered in time.
  virtual s32 pollPing(u32* rttMs) = 0;
  virtual void cancelPing() = 0;
};

// One host-name lookup, run off the frame thread.
struct Lookup;

class Layer {
public:
  virtual ~Layer() = default;

  // ---- Start-up: the 13-byte start-up block (its first byte its size), the
  // online service's start-up, the socket layer asking for 0x0202.
  virtual s32 startup(const u8* params, u32 size) = 0;
  virtual s32 startService() = 0;
  virtual s32 socketStartup(u16 version, u16* reported) = 0;
  virtual void socketCleanup() = 0;
  virtual void cleanupService() = 0;
  // Receives, impairs and routes waiting datagrams, advances handshakes. Cheap
  // when nothing waits; the library calls it once a frame and every socket
  // receive calls it too.
  virtual void pump() = 0;

  // ---- Who we are.
  virtual void setIdentity(const Identity& identity, Signer signer, void* user) = 0;
  virtual bool hasIdentity() const = 0;
  // kAddressPending until the layer is up, then a non-zero status.
  virtual u32 getTitleAddress(TitleAddress* out) = 0;
  virtual u32 getLinkStatus() = 0;  // 1 link up, 0 down
  virtual u32 getConnectionStatus() = 0;
  virtual u32 getNatType() = 0;

  // ---- Keys and associations.
  virtual s32 registerKey(const u8* id, const u8* key) = 0;
  virtual s32 unregisterKey(const u8* id) = 0;
  // An opaque non-zero handle (never -1 and never the peer's IPv4 address);
  // the same address and key give the same handle.
  virtual s32 addressToHandle(const TitleAddress& address, const u8* keyId, u32* handle) = 0;
  // The peer's authenticated address and ids of an association.
  virtual s32 handleToAddress(u32 handle, TitleAddress* address, u8* keyId, u64* userId, u64* offlineId) = 0;
  virtual s32 unregisterHandle(u32 handle) = 0;
  // A count the layer moves on each time a handle is converted again or its
  // association is established anew (the peer's handshake answered too);
  // never 0 while the handle stands, 0 once it does not. A release held back
  // for a while compares it to the count it was asked at: a moved count
  // means the association has a newer user.
  virtual u32 getHandleGeneration(u32 handle) = 0;
  virtual s32 connect(u32 handle) = 0;
  virtual u32 getConnectStatus(u32 handle) = 0;

  // ---- Sockets. Datagram and secure sockets are virtual ports of the
  // carrier; a send to a handle goes sealed over its association, a send to
  // the broadcast address goes plain to every title instance of the LAN.
  virtual s32 socket(u32 kind) = 0;
  virtual s32 closeSocket(s32 s) = 0;
  virtual s32 setNonBlocking(s32 s, bool on) = 0;
  virtual s32 setReuseAddress(s32 s, bool on) = 0;
  virtual s32 setBroadcast(s32 s, bool on) = 0;
  virtual s32 setBufferSizes(s32 s, u32 send, u32 receive) = 0;
  virtual s32 bind(s32 s, u32 address, u16 port) = 0;  // port host order
  virtual s32 listen(s32 s, s32 backlog) = 0;
  virtual s32 accept(s32 s) = 0;                      // new socket or -1
  virtual s32 connectSocket(s32 s, u32 address, u16 port) = 0;
  // 1 writable (connected), 0 not yet, -1 an exceptional condition.
  virtual s32 pollConnected(s32 s) = 0;
  virtual s32 sendTo(s32 s, const void* data, u32 size, u32 address, u16 port) = 0;
  virtual s32 receiveFrom(s32 s, void* buffer, u32 size, u32* address, u16* port) = 0;
  virtual s32 send(s32 s, const void* data, u32 size) = 0;
  virtual s32 receive(s32 s, void* buffer, u32 size) = 0;
  virtual s32 getLocalAddress(s32 s, u32* address, u16* port) = 0;
  virtual s32 getPeerAddress(s32 s, u32* address, u16* port) = 0;
  virtual s32 lastError() = 0;
  // A broadcast of another title version arrived: 1 older, 2 newer; reading
  // resets it.
  virtual u32 readVersionStatus() = 0;

  // ---- System-link port (host order here): 0, or 10013 with the port the
  // layer already uses.
  virtual s32 getSystemLinkPort(u16* port) = 0;
  virtual s32 setSystemLinkPort(u16 port) = 0;

  // ---- Service QoS. 0 and a result to poll (the pump completes it);
  // released with qosRelease. With a service ping set the lookup is its
  // round trip; without one it completes at once with unknown figures.
  virtual s32 qosServiceLookup(QosResult** result) = 0;
  virtual void qosRelease(QosResult* result) = 0;
  virtual void setServicePing(ServicePing* ping) = 0;

  // ---- Host names, off the frame thread: start gives a lookup or null;
  // status 10036 while running, 0 done, else the failure.
  virtual Lookup* lookupStart(const char* name) = 0;
  virtual s32 lookupStatus(Lookup* lookup) = 0;
  virtual u32 lookupAddresses(Lookup* lookup, u32* out, u32 max) = 0;
  virtual void lookupRelease(Lookup* lookup) = 0;

  // Counters for tests and the debug page: datagrams refused before they
  // reached a socket (bad format, failed authentication, replay, limits).
  virtual u64 getRefusedCount() const = 0;
};

// Fills `bytes` from the system's generator (libsodium's randombytes_buf),
// or, while a simulated network has seeded it, from a ChaCha20 stream of that
// seed: a test run on a SimNet then repeats exactly (association handles,
// local ids, session ids and keys, packet secrets, ephemeral key pairs).
void randomBytes(void* bytes, u32 size);
// Seeds the stream (a SimNet does, for as long as it lives); 0 returns to the
// system's generator. Never used outside simulated networks.
void seedRandomBytes(u64 seed);

class SimNet;
// A layer on the machine's network (UDP on the settings' address and port).
std::unique_ptr<Layer> create(const Settings& settings);
// A layer on a machine of a simulated network (tests), at `address`.
std::unique_ptr<Layer> createOnSim(SimNet& sim, u32 address, const Settings& settings);

}  // namespace net

namespace net {
// Compares two byte strings in time that does not depend on where they differ.
bool secureEquals(const void* a, const void* b, u32 size);
// Zeroes bytes in a way the compiler keeps.
void secureZero(void* bytes, u32 size);
}  // namespace net
