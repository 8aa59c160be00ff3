// The transports under the peer links: NetworkMultipleUdpLive shares one
// secure datagram socket among up to 16 members, NetworkMultipleUdp does the
// same on plain datagrams of the local network, NetworkSingleTcp holds one
// stream socket for up to 16 stream links.
#pragma once

#include "network/transport/NetworkSocket.h"

struct NetworkErrorRecord {
  u32 mCode = 0, mValue = 0, mExtra = 0;
  void set(u32 code, u32 value, u32 extra) {
    if (mCode) return;  // the first error sticks until read
    mCode = code, mValue = value, mExtra = extra;
  }
  void clear() { mCode = mValue = mExtra = 0; }
};

class NetworkMultipleUdpLive {
public:
  static constexpr u32 kMemberMax = 16;
  static constexpr u32 MAX_SIZE_BUF_PEER = 5056;
  // A full secure datagram: 1,256 bytes of packets with their padding, the
  // length word and header of the game portion.
  static constexpr u32 kDatagramMax = 1272;
  NetworkMultipleUdpLive() { reset(); }
  ~NetworkMultipleUdpLive();
  void reset();
  void move();
  s32 add(u32 address, u16 port);
  void remove(u32 address, u16 port);
  s32 send(s32 member, const u8* data, u32 size);
  s32 receive(s32 member, u8* buffer, u32 capacity);
  bool hasSocket() const { return mSocket >= 0; }
  void setSocket(s32 socket) { mSocket = socket; }
  s32 getSocket() const { return mSocket; }
  NetworkErrorRecord mError;
  u32 getBuffered(s32 member) const { return member >= 0 && member < 16 ? mBufRecvPeerNum[member] : 0; }
  u64 getDroppedCount() const { return mDropped; }

private:
  struct Entry {
    u16 mFamily = 0;
    u16 mPort = 0;  // network order; 0 free
    u32 mAddress = 0;
  };
  s32 mSocket = -1;
  Entry mTable[kMemberMax];
  u8 mStaging[kDatagramMax];
  u8 mBufRecvPeer[kMemberMax][MAX_SIZE_BUF_PEER];
  u32 mBufRecvPeerNum[kMemberMax] = {};
  u64 mDropped = 0;
};

class NetworkMultipleUdp {
public:
  static constexpr u32 kMemberMax = 16;
  static constexpr u32 kBufferBytes = 6000;
  static constexpr u32 kFrameMax = 1500;
  void setSocket(NetworkSocket* socket) { mpSocket = socket; }
  NetworkSocket* getSocket() const { return mpSocket; }
  void setMember(s32 member, const NetworkAddress& address);
  // Reads the socket and sorts the datagrams into the members' buffers.
  void move();
  s32 reset(s32 member);
  s32 send(s32 member, const u8* frame, u32 size);
  s32 receive(s32 member);
  const u8* getShared() const { return mShared; }
  // Tests feed a member's buffer directly.
  bool feed(s32 member, const u8* data, u32 size);

private:
  NetworkSocket* mpSocket = nullptr;
  NetworkAddress mMembers[kMemberMax];
  u8 mBuffers[kMemberMax][kBufferBytes];
  u32 mCounts[kMemberMax] = {};
  u8 mShared[kFrameMax];
};

class NetworkPeerTcp;
class NetworkSingleTcp {
public:
  static constexpr u32 kLinkMax = 16;
  ~NetworkSingleTcp() { deleteSocket(); }
  s32 open(const NetworkAddress& address);
  void deleteSocket();
  s32 add(NetworkPeerTcp* link);
  void remove(NetworkPeerTcp* link);
  // The whole of `data` is taken (its size), or none of it (-1): what the
  // stream does not take at once is kept and goes before anything else, so
  // a frame is never cut short on the stream. A send while an earlier tail
  // still waits would block (-1).
  s32 send(const u8* data, u32 size);
  // Sends a waiting tail, then reads the stream and hands what came to every link.
  void move();
  NetworkSocket* getSocket() const { return mpSocket; }
  void clearBuffer() { mTailLength = 0; }
  u32 getTailLength() const { return mTailLength; }

private:
  static constexpr u32 kTailMax = 2048;
  bool flushTail();
  NetworkSocket* mpSocket = nullptr;
  u8 mTail[kTailMax];
  u32 mTailLength = 0;
  NetworkAddress mAddress;
  NetworkPeerTcp* mpLinks[kLinkMax] = {};
};
