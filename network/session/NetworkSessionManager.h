// The base of the session manager: the session transport, a table of 21
// requests that the game starts with one call each and that the per-frame
// scheduler steps until they finish (with which requests wait for which),
// the sends and receives of the transport by member index, and the byte
// queue of the session's messages.
#pragma once

#include "network/core/NetworkBuffer.h"
#include "network/core/sNetwork.h"
#include "network/session/NetworkRequest.h"

class NetworkSessionStable;

// A buffer read from the front (reads remove what they take) and written at
// the end; multi-byte values are big-endian.
class NetworkByteQueue {
public:
  NetworkByteQueue(u8* data, u32 capacity, u32 count = 0) : mpData(data), mCapacity(capacity), mCount(count) {}
  u32 getCount() const { return mCount; }
  const u8* getData() const { return mpData; }
  void clear() { mCount = 0; }
  bool write(const void* data, u32 size);
  bool writeU16(u16 v);
  bool writeU32(u32 v);
  // u16 n and the n bytes, or nothing when 2 + n do not fit.
  bool writeBlock(const void* data, u16 size);
  // With at least 2 bytes held the size is taken; the data follows only when
  // it is wholly held and fits the capacity (the size read), else 0 and the
  // data bytes stay at the front.
  u32 readBlock(void* buffer, u32 capacity);
  bool readUniqueId(NetworkUniqueId* id);
  bool readU32(u32* v);
  bool readU16(u16* v);
  bool readU8(u8* v);
  bool read(void* out, u32 size);

private:
  void drop(u32 n);
  u8* mpData;
  u32 mCapacity;
  u32 mCount;
};

class NetworkSessionManager : public NetworkService {
public:
  static constexpr u32 kRequestMax = 21;
  static constexpr u8 kNoSlot = 255;
  static constexpr u32 kMemberSlots = 16;
  // (event, member index, code, count, data, user value)
  using Callback = void (*)(u32 event, u32 member, u32 code, u32 count, const void* data, void* user);
  enum RequestSlot : u32 {
    kReqNetworkStart = 1, kReqNetworkStop = 2, kReqCreate = 3, kReqSearch = 4, kReqUnsupported = 5,
    kReqJoin = 6, kReqMatch = 7, kReqOpen = 8, kReqStart = 9, kReqEnd = 10, kReqQuit = 11, kReqLeave = 12,
    kReqInquire = 13, kReqPing = 14, kReqChat = 15, kReqNotifyState = 16, kReqKick = 17, kReqEntry = 18,
    kReqTerminate = 19, kReqInvite = 20,
  };

  NetworkSessionManager() = default;
  ~NetworkSessionManager() override;
  NetworkSessionManager(const NetworkSessionManager&) = delete;
  NetworkSessionManager& operator=(const NetworkSessionManager&) = delete;

  virtual void init(Callback callback, void* user);
  virtual void clear();
  void final() override;
  void move() override;
  virtual bool hasTransport() const { return mpTransport != nullptr; }
  void setOwnerByte(u8 value) { mOwnerByte = value; }
  static void setRelayRaw(u32 value);
  void setVoiceSetting(u8 value) { mVoiceSetting = value; }
  u8 getVoiceSetting() const { return mVoiceSetting; }
  void cancelSearch() { cancel(kReqSearch); }
  void cancelPing() { cancel(kReqPing); }

  // ---- Request starts (nothing happens while the request's slot is taken).
  void startNetwork(u32 mode);
  void stopNetwork();
  void createSession(u32 a, u32 b);
  void searchSession(u32 a);
  void unsupportedRequest(u32 a);
  void joinSession(u32 a);
  void leaveSession();
  // The QoS requests over search-result rows (at most kQosRowMax; a longer
  // list fails the request).
  static constexpr u32 kQosRowMax = 32;
  void inquireSessions(u32 count, const u32* rows);
  void pingSessions(u32 count, const u32* rows);
  void setSessionOpen(u8 close);
  void quitSession();
  // Chat to the members listed (none: every other member); the text is kept
  // at its first kChatTextMax bytes.
  static constexpr u32 kChatTextMax = 512;
  void chat(const char* text, const u8* members, u8 count);
  void notifyState(u32 state);
  void kickMember(u8 member);
  void showInviteDialog();
  void entrySession(u8 entry);
  void matchSession();
  void startSession();
  void terminateSession();
  void endSession();

  // ---- Transport by member index (nothing, or 0, without a transport).
  u32 getMemberBandwidth(u32 member) const;
  f32 getMemberRtt(u32 member) const;
  // Virtual: a test's manager records what the game sends.
  virtual void sendToAll(const u8* data, s32 size);
  void sendToAllUnreliable(const u8* data, s32 size, u8 priority);
  void sendToOthers(const u8* data, s32 size);
  void sendToOthersUnreliable(const u8* data, s32 size, u8 priority);
  void sendToMembers(const u8* data, s32 size, u32 count, const u8* members);
  void sendToMembersUnreliable(const u8* data, s32 size, u32 count, const u8* members, u8 priority);
  void sendToMember(const u8* data, s32 size, u32 member);
  void sendToMemberUnreliable(const u8* data, s32 size, u32 member, u8 priority);
  void receiveAll();
  // The link alone, while the frame that steps the manager is held (a long
  // frame of the renderer): the datagrams read and the transport stepped, so
  // the members hear this machine and it acknowledges their data. No request
  // steps and nothing is delivered (receiveAll does that in the frame).
  virtual void pumpLink();
  void sleep(u32 seconds);
  void awake();
  void setEstablishLimits(s32 attempts, s32 congestion);
  void setHostLossTime(f32 seconds);
  void setLinkRetryInterval(f32 seconds);
  void setAuthTimeout(f32 seconds);
  void setNoRecvTimeout(f32 seconds);
  void setRate(s32 bytes, s32 divisor);

  // ---- What the derived class answers.
  virtual bool isEstablished() const = 0;
  virtual u8 getConnectionIndexOfMember(u32 member) const = 0;

  // For tests and the debug page.
  const NetworkRequest* getRequest(u32 slot) const { return slot < kRequestMax ? mpRequests[slot] : nullptr; }
  bool isStarted(u32 slot) const { return slot < kRequestMax && mbStarted[slot]; }
  NetworkSessionStable* getTransport() const { return mpTransport; }

protected:
  // The text and members of the chat under way.
  char mChatText[kChatTextMax + 1] = {};
  u32 mChatLength = 0;
  u8 mChatMembers[16] = {};
  u8 mChatMemberCount = 0;
  // The rows of the inquire and the ping under way.
  u32 mInquireRows[kQosRowMax] = {};
  u32 mPingRows[kQosRowMax] = {};
  // The request steps, one per request kind; each returns 1 when finished.
  virtual s32 moveNetworkStart(NetworkRequest& r) { return 1; }
  virtual s32 moveNetworkStop(NetworkRequest& r) { return 1; }
  virtual s32 moveCreate(NetworkRequest& r) { return 1; }
  virtual s32 moveSearch(NetworkRequest& r) { return 1; }
  virtual s32 moveUnsupported(NetworkRequest& r) { return 1; }
  virtual s32 moveJoin(NetworkRequest& r) { return 1; }
  virtual s32 moveLeave(NetworkRequest& r) { return 1; }
  virtual s32 moveInquire(NetworkRequest& r) { return 1; }
  virtual s32 movePing(NetworkRequest& r) { return 1; }
  virtual s32 moveOpen(NetworkRequest& r) { return 1; }
  virtual s32 moveQuit(NetworkRequest& r) { return 1; }
  virtual s32 moveChat(NetworkRequest& r) { return 1; }
  virtual s32 moveNotifyState(NetworkRequest& r) { return 1; }
  virtual s32 moveKick(NetworkRequest& r) { return 1; }
  virtual s32 moveInvite(NetworkRequest& r) { return 1; }
  virtual s32 moveEntry(NetworkRequest& r) { return 1; }
  virtual s32 moveMatch(NetworkRequest& r) { return 1; }
  virtual s32 moveStart(NetworkRequest& r) { return 1; }
  virtual s32 moveTerminate(NetworkRequest& r) { return 1; }
  virtual s32 moveEnd(NetworkRequest& r) { return 1; }

  template <s32 (NetworkSessionManager::*F)(NetworkRequest&)>
  static s32 thunk(void* owner, NetworkRequest& r) {
    return (static_cast<NetworkSessionManager*>(owner)->*F)(r);
  }
  void raise(u32 event, u32 member, u32 code, u32 count, const void* data) {
    if (mpCallback) mpCallback(event, member, code, count, data, mpUser);
  }
  void deleteRequest(u32 slot);
  void cancel(u32 slot);
  void start(u32 slot, NetworkRequest::Step step, u32 count, const u32* args);
  bool waits(u32 slot) const;
  void put(const u8* data, s32 size, u32 channel, u32 count, const u8* targets, u8 priority);
  void putMembers(const u8* data, s32 size, u32 count, const u8* members, u32 channel, u8 priority);

  Callback mpCallback = nullptr;
  void* mpUser = nullptr;
  NetworkSessionStable* mpTransport = nullptr;
  NetworkRequest* mpRequests[kRequestMax] = {};
  u8 mbStarted[kRequestMax] = {};
  u8 mOwnerByte = 1;
  u8 mVoiceSetting = 1;
};

// The base of the community service: 11 request slots stepped the same way.
class NetworkCommunity : public NetworkService {
public:
  static constexpr u32 kRequestMax = 11;
  static constexpr u32 kFriendMax = 100;
  using Callback = void (*)(u32 event, u32 code, u32 count, const void* data, void* user);
  struct Friend {
    NetworkUniqueId mId;
    u8 mName[20];
    u8 mLongName[52];
  };
  struct FriendTable {
    u32 mCount = 0;
    Friend mEntries[kFriendMax];
    void reset();
  };

  NetworkCommunity() = default;
  ~NetworkCommunity() override { release(); }
  NetworkCommunity(const NetworkCommunity&) = delete;
  NetworkCommunity& operator=(const NetworkCommunity&) = delete;

  virtual void init(Callback callback, void* user);
  virtual void clear();
  virtual void release();
  void final() override { release(); }
  void move() override;

  void startRequest1();
  void startRequest2();
  void getAccountSelfCountry();
  void getAccountSelfLanguage();
  void getFriendList();
  void editFriendList();
  void showDialog(u32 a, u32 b, u32 c);
  void getUserBinary(u32 id, u32 capacity, u32 offset);
  void getUserBinary(u32 id, u32 capacity) { getUserBinary(id, capacity, 0); }
  void startRequest10(u32 a, u32 b, u32 c, u32 d);
  void startRequest10(u32 a, u32 b, u32 c) { startRequest10(a, b, c, 0); }

  const NetworkRequest* getRequest(u32 slot) const { return slot < kRequestMax ? mpRequests[slot] : nullptr; }

protected:
  virtual s32 moveRequest1(NetworkRequest&) { return 1; }
  virtual s32 moveRequest2(NetworkRequest&) { return 1; }
  virtual s32 moveGetAccountSelfCountry(NetworkRequest&) { return 1; }
  virtual s32 moveGetAccountSelfLanguage(NetworkRequest&) { return 1; }
  virtual s32 moveGetFriendList(NetworkRequest&) { return 1; }
  virtual s32 moveEditFriendList(NetworkRequest&) { return 1; }
  virtual s32 moveShowDialog(NetworkRequest&) { return 1; }
  virtual s32 moveGetUserBinary(NetworkRequest&) { return 1; }
  virtual s32 moveRequest10(NetworkRequest&) { return 1; }
  template <s32 (NetworkCommunity::*F)(NetworkRequest&)>
  static s32 thunk(void* owner, NetworkRequest& r) {
    return (static_cast<NetworkCommunity*>(owner)->*F)(r);
  }
  void start(u32 slot, NetworkRequest::Step step, u32 count, const u32* args);
  void deleteRequest(u32 slot);

  Callback mpCallback = nullptr;
  void* mpUser = nullptr;
  NetworkRequest* mpRequests[kRequestMax] = {};
};
