// The transport of one online session: up to 16 member slots, each with a
// connection over a peer link (the local member's own slot over a loopback
// link), an end-to-end reliable channel 0 and unreliable channel 1 per
// member, relaying through a third member when no direct connection comes
// up, rate adaptation, a watch on the host and synchronised drops.
#pragma once

#include "network/core/NetworkBuffer.h"
#include "network/transport/NetworkConnectionStable.h"

// Keeps member state in one fixed table, mSlots, addressed by a u8 slot number from 0 to 15.
// Events of a connection enter through the static onConnectionEvent, with connectionEvent and
// sessionPacket as the per-slot handlers, and what the owner is to hear goes out through raise to
// the one callback given to init. The private step functions work on a single slot, while
// evaluateCongestion and watchHost take none and concern the session as a whole. The inline
// getters read the same table and answer an out-of-range slot with a neutral value.
class NetworkSessionStable {
public:
  static constexpr u32 kSlotMax = 16;
  // The special numbers overlap: 255 is both kAll and kNoSlot, 254 both kAllButSelf and
  // kSearching. Which one is meant depends on whether the u8 is a target or a stored slot index,
  // so the two uses must not be mixed in one variable. They lie above the last slot, 15, so a slot
  // < kSlotMax test rejects them.
  static constexpr u8 kAll = 255;
  static constexpr u8 kAllButSelf = 254;
  static constexpr u8 kNoSlot = 255;
  static constexpr u8 kSearching = 254;
  static constexpr u32 kPutMax = 419;
  static constexpr u32 kBlobBytes = 72;
  static constexpr u32 kNonceDropMax = 32;
  static constexpr u32 kRawQueues = 4;
  static constexpr u32 kRawBytes = 1024;
  static constexpr s32 kSleepMax = 300;
  enum Event : u32 { kEventEstablished = 1, kEventData = 2, kEventClosed = 3, kEventOwnerControl = 4, kEventRaw = 5 };
  // The codes have the top bit set and do not fit an s32, so they travel as u32, like the code
  // argument of Callback. Read as signed they would be negative.
  enum Error : u32 {
    kErrorControl = 0x80030003u,
    kErrorTooBig = 0x80030004u,
    kErrorPoolOver = 0x80030032u,
    kErrorSleep = 0x80030036u,
    kErrorDropped = 0x80030037u,
    kErrorCongested = 0x80030039u,
    kErrorOwnerDrop = 0x8003003au,
    kErrorNoEstablish = 0x8003003bu,
    kErrorHostLost = 0x8003003fu,
    kErrorSelfClosed = 0x80030041u,
    kErrorKicked = 0x80030042u,
    kErrorLeft = 0x80030044u,
  };
  // The numbers are explicit, with a gap between 5 and 8, because a code is queued as a plain byte
  // for other members. Renumbering an entry would make two builds read the same byte differently.
  enum Control : u8 {
    kSleep = 1, kAwake = 2, kSyncDrop = 3, kOwnerControl = 4, kYouAreDropped = 5, kRelayAuthRequest = 8,
    kRelayAuthAnswer = 9, kRelayRequest = 10, kRelayAnswer = 11, kDirectAttempt = 12,
  };
  struct RawRecord {
    u32 mSize;
    const u8* mpData;
    u32 mQueue;
  };
  using Callback = void (*)(u32 event, s32 slot, u32 code, u32 count, const void* record, void* user);

  NetworkSessionStable() = default;
  ~NetworkSessionStable() { closeAll(); }
  // A copy would share the raw connection pointers in mSlots, and both destructors would run
  // closeAll over them. The copied mContexts would also still point at the first session.
  NetworkSessionStable(const NetworkSessionStable&) = delete;
  NetworkSessionStable& operator=(const NetworkSessionStable&) = delete;

  void init(bool fixedHostLoss, Callback callback, void* user, const NetworkUniqueId& own, const void* loopback);
  void closeAll();
  void move();
  u8 set(u32 linkKind, const NetworkUniqueId& member);
  void close(u8 slot);
  void connect(u8 slot, const void* address, bool discoverMtu);
  void leaveAll();
  // A leave's drain: markDrain notes how far each member's reliable channel
  // is filled; isDrained tells when every member that can still be reached
  // has acknowledged all of it (what is put after the mark is not waited on).
  void markDrain();
  bool isDrained() const;
  void drop(u8 slot);
  void sleep(u32 seconds);
  void awake();
  void put(const u8* data, s32 size, u32 channel, u32 targetCount, const u8* targets, u8 priority);
  bool putRaw(const u8* data, s32 size, u32 queue, u8 slot);
  void putControl(const u8* data, u32 size, u8 target);
  void receive();
  bool isEstablished(u8 slot) const;
  void setEstablishLimits(s32 attempts, s32 congestion);
  void setHostLossTime(f32 seconds);
  void setRate(s32 bytes, s32 divisor);
  void setLinkRetryInterval(f32 s);
  void setAuthTimeout(f32 s);
  void setNoRecvTimeout(f32 s);
  u8 getSelfIndex() const { return mSelf; }
  // Stores the value unchecked, so kNoSlot, the start value of mHost, can be put back. Code that
  // indexes with the host has to test the range first.
  void setHostIndex(u8 slot) { mHost = slot; }
  u8 getHostIndex() const { return mHost; }
  u8 getRelayIndex(u8 slot) const;
  void setOwnerFlagA(u8 v) { mOwnerFlagA = v; }
  u8 getOwnerFlagA() const { return mOwnerFlagA; }
  void setOwnerFlagB(u8 v) { mOwnerFlagB = v; }
  u8 getOwnerFlagB() const { return mOwnerFlagB; }
  void enableKick() { mbKick = true; }
  f32 getRtt(u8 slot) const;
  u32 getBandwidth(u8 slot) const;
  void setOwnerValue(u8 slot, f32 v);
  f32 getOwnerValue(u8 slot) const;
  // Static, so it changes the setting for every session in the process at once.
  static void setDefaultRelayRaw(bool on) { sRelayRaw = on; }

  // For tests and the debug page.
  u32 getMyNonce() const { return mMyNonce; }
  // An out-of-range slot gives 0, which is also the start value of a slot's nonce, so 0 does not
  // tell the two cases apart.
  u32 getMemberNonce(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mNonce : 0; }
  u32 getBacklog(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mSend0.getUsed() : 0; }
  u32 getUnreliableBacklog(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mSend1.getUsed() : 0; }
  u16 getReceiveSequence(u8 slot, u32 channel) const {
    // Both pools have the same type, so the conditional yields the pool itself and copies nothing.
    // Any channel other than 0, not just 1, reads the unreliable pool.
    return slot < kSlotMax ? (channel == 0 ? mSlots[slot].mRecv0 : mSlots[slot].mRecv1).getSequence() : 0;
  }
  u16 getSendSequence(u8 slot, u32 channel) const {
    return slot < kSlotMax ? (channel == 0 ? mSlots[slot].mSend0 : mSlots[slot].mSend1).getSequence() : 0;
  }
  u32 getCongestion(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mCongestion : 0; }
  f32 getPacing(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mPacing : 0.0f; }
  f32 getResend(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mResend : 0.0f; }
  s32 getBytesPerPack(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mBytesPerPack : 0; }
  bool hasDirectRoute(u8 slot) const { return slot < kSlotMax && mSlots[slot].mbDirectUp; }
  bool hasRelayRoute(u8 slot) const { return slot < kSlotMax && mSlots[slot].mbRelayUp; }
  bool hasConnection(u8 slot) const { return slot < kSlotMax && mSlots[slot].mpConnection; }
  // Null means either that the slot is out of range or that it has no connection.
  NetworkConnectionStable* getConnection(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mpConnection : nullptr; }
  bool isNonceDropped(u32 nonce) const;
  u32 getNonceDropCount() const;
  u32 getLinkState(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mLinkState : 0; }
  u32 getRouteState(u8 slot) const { return slot < kSlotMax ? mSlots[slot].mRouteState : 0; }

private:
  // The byte arrays alone take 2 * (8192 + 2048) + 4 * 1024 = 24576 bytes, so sixteen slots put
  // 384 KiB inside the session object. Keep that in mind when placing a session on a stack or
  // raising a size.
  struct Slot {
    u32 mLinkState = 0, mRouteState = 0;
    s32 mSleepDuration = 0;
    u8 mRelay = kNoSlot;
    f32 mRelayCost = 3.0f;
    bool mbSyncClosePending = false, mbDropPending = false, mbClosePending = false, mbEstablished = false,
         mbDirectUp = false, mbLinkFailed = false, mbRelayUp = false;
    u32 mError[3] = {0, 0, 0x80000000u};
    NetworkConnectionStable* mpConnection = nullptr;
    NetworkUniqueId mId;
    u32 mNonce = 0;
    u8 mSend0Bytes[8192], mSend1Bytes[2048], mRecv0Bytes[8192], mRecv1Bytes[2048];
    NetworkUnitPacketPool mSend0, mSend1, mRecv0, mRecv1;
    bool mbSynced = false, mbAckDue = false;
    // The end of what the reliable channel held at markDrain.
    bool mbDrainMarked = false;
    // 0 is an ordinary sequence number, so mbDrainMarked and not a special value says whether the
    // mark counts. Sequences are 16 bits and wrap: a mark of 2 lies 4 past 65534, which a plain
    // less-than would misorder.
    u16 mDrainMark = 0;
    // -1 lies below the 0 at which mNow starts, so the start value differs from a send at time 0.
    f32 mLastSend[2] = {-1.0f, -1.0f};
    f32 mResend = 6.0f, mPacing = 0.032f;
    s32 mBytesPerPack = 1024;
    // The saved pacing and bytes start equal to mPacing and mBytesPerPack, so a changed default
    // has to be changed in both places.
    f32 mLastDown = 0, mSavedPacing = 0.032f;
    s32 mSavedBytes = 1024;
    bool mbSaved = false;
    f32 mLastUpCheck = 0, mLastDownCheck = 0;
    f32 mState5Time = 0;
    s32 mBestRelayLoss = 0xffff;
    f32 mAttemptTime = 0;
    s32 mAttempts = 0;
    bool mbSleeping = false;
    f32 mSleepStart = 0;
    f32 mLastCongestionSample = 0;
    u32 mPrevBacklog = 0, mCongestion = 0;
    u8 mRaw[kRawQueues][kRawBytes];
    // Only the lengths get a start value; mRaw has none, so its bytes mean nothing until written.
    u32 mRawLength[kRawQueues] = {};
    u8 mRawIndex = 0;
    f32 mRelaySearchTime = 0;
    s32 mScore = 0;
  };
  // A callback carries a single user pointer, but an event needs both the session and the slot;
  // this record supplies the two together.
  struct EventContext {
    NetworkSessionStable* mpSession;
    u8 mSlot;
  };

  void resetSlot(Slot& s);
  void setError(Slot& s, u32 code, u32 value);
  void setSyncClose(u8 slot, u32 code, u32 value);
  void setDrop(u8 slot, u32 code, u32 value);
  bool selected(u8 slot, u32 targetCount, const u8* targets, bool data) const;
  void queueControl(u8 code, const u8* rest, u32 size, u32 channel, u8 target);
  void queueControlTo(u8 slot, u8 code, const u8* rest, u32 size, u32 channel);
  u8 routeOf(u8 slot) const;
  void stepLink(u8 slot);
  void stepRoute(u8 slot);
  void controlPass(u8 slot);
  s32 execControlOne(u8 slot, const u8* p, u32 len);
  void transmit(u8 slot);
  void sendSync(u8 slot);
  void sealAndAppend(NetworkConnectionStable& c, u8* packet, bool* flushedEarly);
  static void onConnectionEvent(u32 event, s32 index, u32 code, u32 count, const void* record, void* user);
  void connectionEvent(u32 event, u8 slot, u32 code, u32 count, const void* record);
  void sessionPacket(u8 slot, const NetworkConnectionStable::SessionPacket& record);
  // With no callback set the event is dropped, not kept for later. The slot widens from u8 to s32,
  // so kNoSlot would arrive as 255 and not as -1.
  void raise(u32 event, u8 slot, u32 code, u32 count, const void* record) {
    if (mpCallback) mpCallback(event, slot, code, count, record, mpUser);
  }
  // Rate adaptation and the host watch.
  void evaluateCongestion();
  void downPerformance(u8 slot);
  void upPerformance(u8 slot);
  void watchHost();

  static s32 sAttemptLimit, sCongestionThreshold;
  static f32 sHostLossTime, sSlowestPacing, sDefaultPacing;
  static s32 sSmallestPack;
  static bool sRelayRaw;

  Callback mpCallback = nullptr;
  void* mpUser = nullptr;
  bool mbFixedHostLoss = false;
  u8 mScratch[1024];
  u8 mDelivery[1024];
  u8 mOwnerFlagA = 0, mOwnerFlagB = 0;
  u32 mNonceDrop[kNonceDropMax] = {};
  u8 mHost = kNoSlot, mSelf = kNoSlot;
  Slot mSlots[kSlotMax];
  // The records live inside the session, so a pointer to one stays valid just as long as the
  // session does.
  EventContext mContexts[kSlotMax];
  NetworkUniqueId mOwnId;
  u32 mMyNonce = 0;
  f32 mNow = 0, mHostSeen = 0, mLastNoHostLog = 0;
  // Needed beside mHostSeen because 0 is a possible time there and cannot stand for "not seen
  // yet".
  bool mbHostSeen = false;
  s32 mAttemptLimit = 16, mCongestionThreshold = 4;
  // A slot starts at a pacing of 0.032, so the larger 0.25 here shows that a higher pacing means
  // slower sending. The smallest pack is one halving away from the starting 1024.
  f32 mHostLossTime = 10.0f, mSlowestPacing = 0.25f;
  s32 mSmallestPack = 512;
  bool mbKick = false;
};
