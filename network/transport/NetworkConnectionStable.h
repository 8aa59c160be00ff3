// The point-to-point protocol over one peer link: a hello handshake carrying
// sequences and an authentication blob, a reliable ordered channel 0 and an
// unreliable channel 1, pings for round-trip time and loss, MTU discovery,
// time-outs and an orderly close. It also carries the session's packets.
#pragma once

#include "network/transport/NetworkPeer.h"
#include "network/transport/NetworkUnitPacket.h"

class NetworkConnectionStable {
public:
  static constexpr u32 kBufferBytes = 1024;
  static constexpr u32 kBlobMax = 128;
  enum State : u32 { kIdle = 0, kLinkConnecting = 1, kAuthenticating = 2, kAnswered = 3, kEstablished = 4 };
  enum Event : u32 { kEventEstablished = 2, kEventFailed = 3, kEventSessionPacket = 4, kEventCloseRelay = 5,
                     kEventCloseLeave = 6 };
  enum Control : u8 { kHello = 129, kHelloAnswer = 130, kEstablishedUnit = 131, kCloseRelay = 132, kCloseLeave = 133,
                      kPing = 145, kPong = 146, kMtuAnswer = 149 };
  static constexpr u32 kErrorAuthTimeout = 0x80030033u;
  static constexpr u32 kErrorNoReceive = 0x80030035u;
  static constexpr u32 kErrorPoolOver = 0x80030032u;
  static constexpr u32 kErrorChannel = 0x80030001u;

  // The record of a session-level packet event.
  struct SessionPacket {
    u32 mBytes;
    const u8* mpFirst;  // this packet first, then the rest of the first part
    u32 mSecondSize;
    const u8* mpSecond;
    u8 mSecondType;
  };
  using Callback = void (*)(u32 event, s32 index, u32 code, u32 count, const void* record, void* user);

  explicit NetworkConnectionStable(NetworkPeer* link) : mpLink(link) {}
  ~NetworkConnectionStable();
  void init(Callback callback, void* user, s32 index, const u8* blob, u32 blobSize);
  void closeLink();
  void reset();
  void move();
  void connect(const void* address, bool discoverMtu);
  void start(f32 rtt);
  void closeRelay() { close(kCloseRelay); }
  void closeLeave() { close(kCloseLeave); }
  s32 getIndex() const { return mIndex; }
  void setNoRecvCheck(bool on) { mbNoRecvCheck = on; }
  void pause() { mbPausePending = true; }
  void setLinkRetryInterval(f32 s);
  void setAuthTimeout(f32 s);
  void setNoRecvTimeout(f32 s);
  static void setDefaultLinkRetryInterval(f32 s) { sLinkRetryInterval = s; }
  static void setDefaultAuthTimeout(f32 s) { sAuthTimeout = s; }
  static void setDefaultNoRecvTimeout(f32 s) { sNoRecvTimeout = s; }
  void setOwnerValue(f32 v) { mOwnerValue = v; }
  f32 getOwnerValue() const { return mOwnerValue; }

  u32 getState() const { return mState; }
  f32 getRtt() const { return mRtt; }
  f32 getResendInterval() const { return mResend; }
  u32 getMtu() const { return mbMtuSettled ? mMtu : netunit::kDefaultPacket; }
  bool isMtuSettled() const { return mbMtuSettled; }
  // 2 per unanswered ping among the four oldest of the eight slots.
  u32 getLossIndicator() const;
  u32 getLostPings() const { return mLostPings; }
  u64 getBytesSent() const { return mTotalSent; }
  u64 getBytesReceived() const { return mTotalReceived; }
  // For tests: the channel's send pool sequence and receive pool expectation.
  u16 getSendSequence(u32 channel) const { return (channel == 0 ? mSend0 : mSend1).getSequence(); }
  u16 getReceiveSequence(u32 channel) const { return (channel == 0 ? mRecv0 : mRecv1).getSequence(); }
  // Queue a unit (tests and the session's own control traffic use channel 0/1).
  s32 put(u32 channel, bool data, const u8* payload, u32 size);
  // Session packets: append a sealed packet to the outgoing first part, and
  // flush it with an optional second part.
  bool appendSessionPacket(const u8* packet, u32 size);
  void flush(const u8* second, u32 secondSize, u8 type);
  bool wasFlushedEarly() const { return mbFlushedEarly; }
  void clearFlushedEarly() { mbFlushedEarly = false; }
  u32 getOutgoingUsed() const { return mOutUsed; }
  NetworkPeer* getLink() const { return mpLink; }
  // The units delivered on either channel go to this reader (data units).
  using DataReader = void (*)(void* user, u32 channel, const u8* payload, u32 size);
  void setDataReader(DataReader reader, void* user) {
    mpDataReader = reader;
    mpDataUser = user;
  }

private:
  void fail(u32 code, u32 value, u32 extra);
  s32 send(u32 channel);
  void sendProbe();
  void receive();
  void handleControls();
  void handleHello(const u8* p, u32 len, bool answer);
  void sendHello(u8 code);
  void sendControl1(u8 code, const u8* rest, u32 size);
  bool sendDatagram(const u8* packet, u32 size);
  void close(u8 code);
  void everySecond();
  void raise(u32 event, u32 code, u32 count, const void* record) {
    if (mpCallback) mpCallback(event, mIndex, code, count, record, mpUser);
  }

  static f32 sLinkRetryInterval, sAuthTimeout, sNoRecvTimeout;
  Callback mpCallback = nullptr;
  void* mpUser = nullptr;
  NetworkPeer* mpLink;
  u8 mBuild[kBufferBytes];
  u8 mFirst[kBufferBytes];
  u8 mSecond[kBufferBytes];
  u8 mOut[kBufferBytes];
  u32 mOutUsed = 0;
  bool mbFlushedEarly = false;
  u8 mPoolBytes[4][kBufferBytes];
  NetworkUnitPacketPool mSend0, mSend1, mRecv0, mRecv1;
  f32 mOwnerValue = 0.0f;
  bool mbAckDue = false;
  f32 mLastSend[2] = {};
  f32 mResend = 6.0f;
  s32 mIndex = 0;
  u8 mBlob[kBlobMax] = {};
  u32 mBlobSize = 0;
  u8 mPeerBlob[kBlobMax] = {};
  u32 mPeerBlobSize = 0;
  u32 mState = kIdle;
  f32 mNow = 0, mLastRetry = 0, mRetryInterval = 20.0f, mAuthStart = 0, mAuthTimeoutValue = 20.0f, mLastHello = 0;
  u8 mPingSlot = 0;
  f32 mPings[8];
  f32 mRtt = 3.0f;
  u32 mLostPings = 0, mAnsweredPings = 0;
  f32 mLastTick = 0, mLastMinute = 0, mLastMove = 0;
  u32 mSentSecond = 0, mRecvSecond = 0, mSentLastSecond = 0, mRecvLastSecond = 0, mSentMinute = 0, mRecvMinute = 0;
  u32 mPacketsSecond = 0, mPacketsLastSecond = 0, mPacketsMinute = 0;
  u64 mTotalSent = 0, mTotalReceived = 0;
  f32 mNoRecvReference = 0, mNoRecvTimeoutValue = 20.0f;
  bool mbPausePending = false, mbNoRecvCheck = false, mbProbeDue = false, mbProbeReceived = false;
  u32 mLargestProbe = 512, mMtu = 1024;
  // The probe sizes sent since the reset, a bit per 128-byte step from 512:
  // only an answer naming one of them settles the MTU.
  u8 mProbesSent = 0;
  bool mbMtuSettled = false;
  bool mbDiscoverMtu = true;
  s32 mProbesLeft = 8;
  DataReader mpDataReader = nullptr;
  void* mpDataUser = nullptr;
};
