// Peer links: datagrams between this machine and one member, as a first part
// (packets) and an optional typed second part (raw data such as voice).
// Kind 1 loopback, 2 local-network datagrams, 3 secure datagrams of the
// online service, 4 and 5 stream (active, passive).
#pragma once

#include "network/transport/NetworkTransport.h"
#include "platform/online/net/Net.h"

// Hides the differing transports behind one datagram interface, so the code above sends, receives
// and connects alike over each of them. A peer is made by kind through create, given its address
// by setAddress, moved along with connectStep, and then carries two-part datagrams through send
// and receive. The address record arrives as an untyped pointer that the peers shown here cast to
// their own nested Address, so the record must match the kind of the peer it is given to.
class NetworkPeer {
public:
  enum Kind : u32 { kLoopback = 1, kUdp = 2, kLive = 3, kTcpActive = 4, kTcpPassive = 5 };
  static NetworkPeer* create(u32 kind);
  virtual ~NetworkPeer() = default;
  virtual void setAddress(const void* record) {}
  virtual s32 send(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type) = 0;
  virtual s32 receive(u8* first, u32* firstSize, u8* second, u32* secondSize, u8* type) = 0;
  // Ignores the bytes and returns 0 unless overridden; of the peers declared here, the stream one
  // takes pushed bytes.
  virtual s32 push(const u8* bytes, u32 size) { return 0; }
  virtual s32 connectStep() = 0;
  virtual void retry() {}
  virtual void close() = 0;
  NetworkErrorRecord mError;
};

class NetworkPeerLoopback : public NetworkPeer {
public:
  static constexpr u32 kBufferBytes = 8192;
  s32 send(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type) override;
  s32 receive(u8* first, u32* firstSize, u8* second, u32* secondSize, u8* type) override;
  // Nothing has to be negotiated in memory, so the first step already returns 1. Emptying the
  // buffer keeps datagrams of an earlier link from showing up on the new one.
  s32 connectStep() override {
    mUsed = 0;
    return 1;
  }
  void close() override { mUsed = 0; }

private:
  u8 mBuffer[kBufferBytes];
  u32 mUsed = 0;
};

class NetworkPeerUdp : public NetworkPeer {
public:
  struct Address {
    s32 mMember;
    NetworkMultipleUdp* mpTransport;
  };
  void setAddress(const void* record) override { mAddress = *static_cast<const Address*>(record); }
  s32 send(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type) override;
  s32 receive(u8* first, u32* firstSize, u8* second, u32* secondSize, u8* type) override;
  s32 connectStep() override;
  void close() override;

private:
  // Member -1 and a null transport stand until setAddress has run.
  Address mAddress{-1, nullptr};
};

class NetworkPeerLive : public NetworkPeer {
public:
  enum Type : u32 { TYPE_TCP = 1, TYPE_UDP = 2, TYPE_VDP = 3 };
  static constexpr u32 kFirstMax = 1256;
  static constexpr u32 kPlainMax = 1264;
  static constexpr f32 kConnectTimeout = 6.5f;
  struct Address {
    NetworkMultipleUdpLive* mpTransport;
    u32* mpInAddr;  // the converted address, -1 while none
    u16 mPort;
    u32 mType;
    net::TitleAddress mTitleAddress;
    u8 mKeyId[8];
  };
  // The base destructor does not close anything, so each peer that holds a link closes it here.
  // Within a destructor the call binds to this class's own close, not to one overridden further
  // down.
  ~NetworkPeerLive() override { close(); }
  // The secure datagram: its layout (the bytes written, at most 1,272) and
  // its checked reading (false for a datagram whose lengths do not hold).
  static u32 layOut(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type, u8* out);
  struct Parsed {
    const u8* mpFirst;
    u32 mFirstSize;
    const u8* mpSecond;
    u32 mSecondSize;
    u8 mType;
  };
  static bool parse(const u8* datagram, u32 size, Parsed* out);
  void setAddress(const void* record) override;
  s32 send(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type) override;
  s32 receive(u8* first, u32* firstSize, u8* second, u32* secondSize, u8* type) override;
  s32 connectStep() override;
  void close() override;

private:
  s32 failConnect(u32 value, u32 extra, s32 result, bool forget);
  Address mAddress{};
  u32 mOwnInAddr = 0xFFFFFFFFu;
  s32 mPeerId = -1;
  u32 mStep = 0;
  f32 mStartTime = 0.0f;
};

class NetworkPeerTcp : public NetworkPeer {
public:
  // Room for five of the largest frames (5 x 1040 = 5200 bytes) with 800 bytes to spare.
  static constexpr u32 kBufferBytes = 6000;
  static constexpr u32 kFrameMax = 1040;
  struct Address {
    u32 mAddress;
    u16 mPort;
    NetworkSingleTcp* mpTransport;
    u8 mConnectBlock[64];
    u32 mConnectBlockSize;
  };
  explicit NetworkPeerTcp(bool active) : mbActive(active) {}
  ~NetworkPeerTcp() override { close(); }
  // Copies the whole record, connect block included, so the caller's record may go away
  // afterwards; the transport it points at may not.
  void setAddress(const void* record) override { mAddress = *static_cast<const Address*>(record); }
  s32 send(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type) override;
  s32 receive(u8* first, u32* firstSize, u8* second, u32* secondSize, u8* type) override;
  s32 push(const u8* bytes, u32 size) override;
  s32 connectStep() override;
  void close() override;

private:
  bool mbActive;
  bool mbConnecting = false;
  bool mbAdded = false;
  Address mAddress{};
  u8 mBuffer[kBufferBytes];
  u32 mUsed = 0;
};
