// The session manager on the online service: from network start-up to
// shut-down it steps the session requests, keeps the member table, exchanges
// the session's custom messages over the reliable session, migrates the host
// role when the host leaves, routes voice, and reports everything to its owner
// through one event callback.
#pragma once

#include <memory>
#include <vector>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "network/session/NetworkSessionManager.h"
#include "network/session/NetworkSessionMember.h"
#include "platform/online/Sessions.h"
#include "platform/online/net/Net.h"

class NetworkSocket;
class NetworkCursor;
class NetworkMultipleUdpLive;

class NetworkSessionManagerLive : public NetworkSessionManager {
public:
  static constexpr u32 kMemberMax = 16;
  static constexpr u8 kNone = 255;
  static constexpr u32 kManagementBytes = 80896;
  static constexpr u32 kPassBytes = 256;
  static constexpr u16 kSessionPort = 1001;
  static constexpr u16 kPeerPort = 1000;
  static constexpr f32 kLeaveTimeout = 5.0f;
  // How long a leave waits for its reliable data to be acknowledged: a full
  // send pool (8 KB) at the slowest pace the rate adaptation sets goes in 4 s.
  static constexpr f32 kDrainTimeout = 5.0f;
  static constexpr u32 kVoiceMax = 1024;
  enum SessionType : u32 { kTypeNone = 0, kTypeOnline = 1, kTypeSystemLink = 2 };
  enum Event : u32 {
    kEventNetworkStarted = 1, kEventNetworkStopped = 2, kEventSessionLost = 3, kEventCreated = 4,
    kEventSearched = 5, kEventJoined = 6, kEventMemberJoined = 7, kEventLeft = 8, kEventSessionFailed = 12,
    kEventHostChanged = 14, kEventOpened = 15, kEventQuit = 16, kEventMemberLeft = 17, kEventState = 21,
    kEventMemberRemoved = 22, kEventEntry = 27, kEventData = 29, kEventUnsupported = 39,
  };
  enum Code : u32 {
    kErrMemory = 0x80000001u, kErrRefused = 0x80050000u, kErrCancelled = 0x80050001u,
    kErrPlatform = 0x80050011u, kErrAsync = 0x80050012u, kErrConnection = 0x80050031u,
    kErrFull = 0x80050038u, kErrClosed = 0x80050039u, kErrDuplicate = 0x8005003Fu, kErrPort = 0x80050040u,
    kErrPassPhrase = 0x80050044u,
  };
  enum Custom : u8 {
    kCmMatchSession = 1, kCmNotifyState = 2, kCmArbitrateNonce = 3, kCmArbitrateResult = 4, kCmOpenSession = 5,
    kCmCloseSession = 6, kCmKickMember = 7, kCmEntrySession = 8, kCmMigrateHost = 9, kCmTerminateSession = 10,
    kCmMemberInfo = 11, kCmVoiceHeadsetStatus = 12, kCmEstablish = 13, kCmSessionChat = 14, kCmReselectHost = 15,
    kCmRemoveMember = 16,
  };
  enum CustomEvent : u32 { kEventChat = 19, kEventMatchList = 25, kEventTerminated = 31 };
  static constexpr u32 kErrKicked = 0x80050036u;
  static constexpr u32 kChatMax = 512;
  static constexpr u32 kMatchMax = 16;
  // What event 19 hands over: the sender's user and the text, NUL-ended.
  struct ChatRecord {
    u64 mXuid = 0;
    char mName[16] = {};
    u32 mTag = 0;
    u32 mLength = 0;
    char mText[kChatMax + 1] = {};
  };
  // The fields of one joining machine that connectMember takes.
  struct Joiner {
    u32 mUserCount = 0;
    u32 mUserIndex[4] = {};
    u64 mXuid[4] = {};
    u64 mOfflineXuid[4] = {};
    net::TitleAddress mAddress;
    u8 mKeyId[8] = {};
    u32 mbPrivate[4] = {};
    u8 mbHasVoice[4] = {};
    u8 mMemberIndex[4] = {kNone, kNone, kNone, kNone};
    u8 mbEntry = 0;
    u32 mUserState = 0;
    char mName[4][16] = {};
    const u8* mpPassPhrase = nullptr;  // 256 bytes, or none
  };
  struct ErrorRecord {
    u32 mCode = 0, mKind = 0, mDetail = 0;
  };

  NetworkSessionManagerLive();
  ~NetworkSessionManagerLive() override;

  void init(Callback callback, void* user) override;
  virtual void reset();
  void final() override;
  void move() override;
  void pumpLink() override;
  bool isEstablished() const override { return mbEstablished; }
  u8 getConnectionIndexOfMember(u32 member) const override;
  u8 getConnectionIndexOfMember(u32 member, u32* position) const;
  u8 getMemberIndexOfConnection(u32 connection) const;

  // ---- The session as the create and join steps leave it: the platform
  // session, the reliable session with this machine's slot, record 0 for the
  // local users and the host index.
  // hostMember: the host's member index, kNone when this machine hosts.
  bool beginSession(const online::SessionInfo& info, u64 handle, u8 hostMember, u32 maxPublic, u32 maxPrivate,
                    u32 userCount, const u32* users, const u8* memberIndexes);
  void setSessionPassword(const u8* phrase, u32 size);
  // The whole join's time limit (kJoinTimeout unless set). A member whose
  // host runs slower than real time, as a test's host on its injected clock
  // does on a loaded machine, allows it longer.
  void setJoinTimeout(f32 seconds) { mJoinTimeout = seconds; }
  // The data QoS listening offers to probing machines; the host's only while
  // a reliable session exists. Longer than kSessionBinaryMax: cut.
  static constexpr u32 kSessionBinaryMax = 64;
  void setSessionBinary(const void* data, u32 length);
  void setMemberIndexInData(bool on) { mbMemberIndexInData = on; }

  // ---- Members.
  bool addMemberSelf(u32 userCount, const u32* users, const u8* memberIndexes);
  s32 connectMember(const Joiner& joiner, u32* inAddr, u8* connection, ErrorRecord* error);
  void disconnectLocal();
  void disconnectRemote(u8 connection, bool announce);
  void disconnectAll();
  // Tells every member this machine leaves (close-leave), before a final.
  void leaveAll();
  void clearMembers();
  void useSlots(const u32* privateFlags, u32 count);
  void releaseSlots(const u32* privateFlags, u32 count);
  void grantPrivateSlots(u32 count, u32* privateFlags) const;
  void openXSession();
  void closeXSession();
  void syncQosListen();
  void listenXnQos() {}
  void releaseXSession();
  void onConnectionEvent(u32 event, u8 connection, u32 code, u32 count, const void* data);
  void checkBroadcastVersionStatus();
  void checkVoiceHeadsetStatus();
  void checkNetworkConnection();
  u8 getNewMemberIndex(u32 count, u8* out) const;
  u8 reselectSessionHost(u8 lost, bool announce);
  void migrateHost(const online::SessionInfo& info, u8 newHost);
  void moveXSessionMigrateHost();
  void moveVoiceSend();
  void processCustomMessage(u8 connection, const u8* data, u32 size);
  // The custom messages the request steps send.
  void putCustomMessageMatchSession(u32 count, const u8* members);
  void putCustomMessageTerminateSession(u32 count, const u8* members);
  void putCustomMessageEntrySession(u8 entry);
  void putCustomMessageNotifyState(u32 state);
  void putCustomMessageArbitrateNonce(u64 nonce);
  void putCustomMessageKickMember(u8 member);
  // A text above 512 bytes is sent as its first 512.
  void putCustomMessageSessionChat(u8 target, u32 tag, const char* text, u32 length);
  // 1 when every entered record appears in the match list, 0 when this
  // machine is missing, -1 when that ends a ranked session.
  s32 checkMatchList();
  u32 getMatchCount() const { return mMatchCount; }
  const u8* getMatchList() const { return mMatchList; }
  u32 getArbitrationExpected() const { return mArbitrationExpected; }
  // ---- Management messages on the session socket: system-link search,
  // join admission and the session description for an invited machine.
  enum Management : u8 {
    kMmSearch = 1, kMmSearchAns = 2, kMmJoin = 3, kMmJoinAns = 4, kMmSession = 5, kMmSessionAns = 6, kMmDummy = 7,
  };
  static constexpr u32 kMmHeader = 5;
  static constexpr u32 kMmMax = 512;  // above the largest message (a Join of four users and a 255-byte phrase)
  static constexpr u32 kResultMax = 32;
  static constexpr u32 kResultPropertyMax = 12;
  static constexpr u32 kSearchAnswersPerSecond = 10;
  static constexpr u32 kPropertyHostName = 0x40008109u, kPropertyHostId = 0x20008107u;
  enum PropertyType : u8 { kTypeInt32 = 1, kTypeInt64 = 2, kTypeWideString = 4 };
  // One system-link search answer as the search step keeps it.
  struct SearchResult {
    online::SessionInfo mInfo;
    u32 mOpenPublic = 0, mOpenPrivate = 0, mFilledPublic = 0, mFilledPrivate = 0;
    u32 mPropertyCount = 0;
    NetworkXboxMediator::Property mProperty[kResultPropertyMax];
    char16_t mHostName[16] = {};
  };
  struct SearchCondition {
    u8 mSlot = 0, mOperator = 0;
    u32 mValue = 0;
  };
  // The message writers: the bytes written (the message's own size field).
  static u32 writeSearch(u8* out, u64 offlineId, u32 nonce, u32 gameMode, u8 users);
  u32 writeSearchAns(u8* out, u32 nonce, u64 searcher) const;
  u32 writeJoin(u8* out) const;
  u32 writeJoinAns(u8* out, u32 admitted, const u8* memberIndexes, const u32* privateFlags,
                   const ErrorRecord& error) const;
  u32 writeSession(u8* out, const u8* sessionId) const;
  u32 writeSessionAns(u8* out) const;
  s32 putManagementMessageSearch(u32 nonce, u64 offlineId);
  s32 putManagementMessageSearchAns(u32 nonce, u64 searcher);
  s32 putManagementMessageJoin(u32 hostAddress);
  s32 putManagementMessageJoinAns(u32 joinerAddress, u32 admitted, const u8* memberIndexes, const u32* privateFlags,
                                  const ErrorRecord& error);
  s32 putManagementMessageSession(u32 target, const u8* sessionId);
  s32 putManagementMessageSessionAns(u32 target);
  // Handles the management messages of one datagram from `from` (a secure
  // address when it came sealed, else the sender's IPv4 address).
  void processManagementMessage(u32 from, u8* data, u32 size);
  // The search and join steps say what answers they wait for.
  void beginSearchAnswers(u32 nonce, u32 capacity);
  void endSearchAnswers() { mbSearching = false; }
  u32 getSearchResultCount() const { return mResultCount; }
  const SearchResult* getSearchResult(u32 row) const { return row < mResultCount ? &mResults[row] : nullptr; }
  // ---- Search result queries: 0 (or nothing) without results or for a row
  // at or above the count.
  u32 getSearchHostName(char* out, u32 size, u32 row) const;
  u32 getSearchFilledSlots(u32 row) const;
  u32 getSearchAllSlots(u32 row) const;
  u32 getSearchFilledPrivateSlots(u32 row) const;
  u32 getSearchPrivateSlots(u32 row) const;
  u32 getSearchFilledPublicSlots(u32 row) const;
  u32 getSearchPublicSlots(u32 row) const;
  enum RunningEvent : u32 {
    kEventInquiredData = 9, kEventPinged = 37, kEventPingDone = 38, kEventChatSent = 18, kEventInviteShown = 23,
    kEventInquired = 10, kEventEntered = 26, kEventStateSent = 20, kEventKicked = 22, kEventMatched = 24,
    kEventStarted = 28, kEventTerminatedHere = 30, kEventEnded = 32,
  };
  static constexpr u32 kErrNotHost = 0x80050032u, kErrKickCancelled = 0x80050033u, kErrNotStarted = 0x80050045u,
                       kErrMatched = 0x80050046u;
  static constexpr f32 kMatchTimeout = 5.0f;
  void setSessionNonce(u64 nonce) { mSessionNonce = nonce; }
  // The quality a ping shows for a median round trip in milliseconds: 5 up
  // to 150 ms, 4 up to 300, 3 up to 450, else 2 (1 is a host that never
  // answered).
  static u32 getPingQuality(u32 medianMs);
  f32 getStartTime() const { return mStartTime; }
  static constexpr f32 kSearchTimeout = 2.0f, kSearchAfterAnswer = 0.5f, kJoinTimeout = 10.0f;
  // The Join and its answer are single datagrams: unanswered, the Join goes
  // again this often until the join's timeout.
  static constexpr f32 kJoinResend = 1.0f;
  static constexpr u32 kErrNoRow = 0x80050002u, kErrEstablish = 0x80050034u, kErrJoinTimeout = 0x80050037u,
                       kErrHostRefusedSlots = 0x80155202u;
  // The session of a search row becomes the one to join: false when it has
  // no open public slot.
  bool applySessionInfo(u32 row);
  static constexpr u32 kErrTitleVersion = 0x80050043u;
  void setMappedProperty(u32 slot, u32 id);
  void setSearchConditions(const SearchCondition* conditions, u32 count);
  bool matchesSearchFilter(const u32* values, u32 count) const;
  void setSessionProperty(u32 slot, u32 value);
  void setSessionPropertyCount(u32 count) { mPropertyCount = count < 8 ? count : 8; }
  // The session context record (u32 count, then eight {present, value}
  // pairs): each present value becomes the property of its mapped slot.
  static constexpr u32 kContextRecordWords = 17;
  void setSessionProperties(const u32* record);
  // The search record (u32 count, eight 12-byte conditions {slot, operator,
  // 2 unused, 1, value}, the search-without-users switch; 104 bytes): the
  // system-link answers' conditions and, online, the mediator's search
  // properties (each mapped id equal to its value). Null clears both.
  static constexpr u32 kSearchRecordBytes = 104;
  void setSearchFilter(const u8* record);
  // A result row's values of the mapped properties (0 where it has none);
  // false for a row past the results.
  bool getSearchContext(u32 row, u32 (&values)[8]) const;
  void setSearchProcedureIndex(u32 procedure) { mProcedure = procedure; }
  u32 getSearchProcedureIndex() const { return mProcedure; }
  bool searchesWithoutUsers() const { return mbSearchWithoutUsers; }
  // Which answer the join step waits for: JoinAns from the host (step 7) or
  // SessionAns from the inviter (by invite), both from `from`.
  enum JoinWait : u32 { kWaitNone = 0, kWaitJoinAns = 1, kWaitSessionAns = 2 };
  void expectJoinAnswer(u32 wait, u32 from) { mJoinWait = wait, mJoinFrom = from, mbJoinAnswered = false; }
  bool isJoinAnswered() const { return mbJoinAnswered; }
  const ErrorRecord& getJoinError() const { return mJoinError; }
  // A user this machine invited to its session (the Session exchange answers
  // only those).
  void addInvitedUser(u64 userId);
  u32 getCreateFlags() const { return mCreateFlags; }
  u64 getManagementRefused() const { return mManagementRefused; }

  // MemberInfo of one record as `sender` sends it: 56 + 38 bytes a user.
  static constexpr u32 kMemberInfoMax = 56 + 38 * NetworkSessionMember::kUserMax;
  static u32 writeMemberInfo(const NetworkSessionMember& subject, u8 sender, u8* out);

  // ---- Queries.
  u32 getSessionType() const { return mSessionType; }
  bool isNetworkReady() const { return mbNetworkReady; }
  bool isHost() const { return mOwnMember != kNone && mHostIndex == mOwnMember; }
  u8 getHostIndex() const { return mHostIndex; }
  u8 getPreviousHostIndex() const { return mPreviousHost; }
  u8 getOwnMemberIndex() const { return mOwnMember; }
  bool isMigrationPending() const { return mbMigrationPending; }
  bool isClosed() const { return mbClosed; }
  bool isListening() const { return mbListening; }
  bool hasFailure() const { return mbFailure; }
  u32 getConnectedCount() const { return mConnectedCount; }
  const NetworkSessionMember& getMember(u32 connection) const { return mMembers[connection & 15]; }
  const online::SessionInfo& getSessionInfo() const { return mInfo; }
  u32 getFilledPublic() const { return mFilledPublic; }
  u32 getFilledPrivate() const { return mFilledPrivate; }
  u32 getMaxPublic() const { return mMaxPublic; }
  u32 getMaxPrivate() const { return mMaxPrivate; }
  bool getEnableVoice(u32 member) const;
  void setEnableVoice(u32 member, bool on);
  // A member's user id as a kind-4 unique id (the 64-bit id first); false
  // for a member index without a connection.
  virtual bool exportMemberUserId(u32 member, NetworkUniqueId* out) const;
  // Voice activity: a remote member asked of the voice engine by its user
  // id, a local member only for user index 0.
  virtual bool isMemberTalking(u32 member) const;
  // The host user id of a search row (its host-id property); false past the
  // results.
  virtual bool getSearchHostUserId(u32 row, NetworkUniqueId* out) const;
  bool hasVoiceHeadset(u32 member) const;
  bool isPrivateMember(u32 member) const;
  NetworkSocket* getSessionSocket() const { return mpSocket; }
  void setCreateFlags(u32 flags) { mCreateFlags = mSavedCreateFlags = flags; }
  const char* getDisplayName() const { return mDisplayName; }

protected:
  s32 moveNetworkStart(NetworkRequest& r) override;
  s32 moveNetworkStop(NetworkRequest& r) override;
  s32 moveLeave(NetworkRequest& r) override;
  s32 moveQuit(NetworkRequest& r) override;
  s32 moveUnsupported(NetworkRequest& r) override;
  s32 moveSearch(NetworkRequest& r) override;
  s32 moveCreate(NetworkRequest& r) override;
  s32 moveEntry(NetworkRequest& r) override;
  s32 moveNotifyState(NetworkRequest& r) override;
  s32 moveOpen(NetworkRequest& r) override;
  s32 moveKick(NetworkRequest& r) override;
  s32 moveMatch(NetworkRequest& r) override;
  s32 moveStart(NetworkRequest& r) override;
  s32 moveEnd(NetworkRequest& r) override;
  s32 moveTerminate(NetworkRequest& r) override;
  s32 moveInquire(NetworkRequest& r) override;
  s32 movePing(NetworkRequest& r) override;
  s32 moveChat(NetworkRequest& r) override;
  s32 moveInvite(NetworkRequest& r) override;
  static constexpr u32 kErrText = 0x80050041u;
  s32 moveJoin(NetworkRequest& r) override;

private:
  static NetworkXboxMediator* mediator() { return NetworkXboxMediator::get(); }
  static sNetworkLibraryXbox* library() { return sNetworkLibraryXbox::getXbox(); }
  static NetworkXboxVoice* voice() {
    NetworkXboxMediator* m = mediator();
    return m ? m->getVoice() : nullptr;
  }
  static void sessionEvent(u32 event, s32 slot, u32 code, u32 count, const void* record, void* user);
  bool leaveSequence(NetworkRequest& r);
  void startDrain(NetworkRequest& r);
  s32 reportFailure(NetworkRequest& r, u32 event);
  void setFailure(u32 event, u32 code, u32 kind, u32 detail);
  bool isOnlinePeerSession() const { return mInfo.mId[0] >= 0x80 && mInfo.mId[0] <= 0x9F; }
  void putCustom(u8 target, const u8* data, u32 size);
  void putSmall(u8 kind, u8 target);
  void putMemberInfo(u8 target, u8 subject);
  void putMigrateHost();
  void putVoiceHeadsetStatus(u32 count, const u8* users, const u8* flags);
  bool joinInProgress() const { return mpRequests[kReqJoin] != nullptr; }
  void readDisplayName(u8 connection);
  bool authenticated(const Joiner& joiner, u32 inAddr) const;

  u8 mManagement[kManagementBytes];
  u32 mManagementFilled = 0;
  NetworkSocket* mpSocket = nullptr;
  std::unique_ptr<NetworkMultipleUdpLive> mpDatagram;
  u32 mConnectedCount = 0;
  u32 mTotalSlots = 0;
  NetworkSessionMember mMembers[kMemberMax];
  u8 mOwnMember = kNone;
  u8 mBufferBytes[64] = {};
  NetworkBuffer mBuffer;
  net::TitleAddress mOwnAddress;
  u32 mbAllPrivate = 0;
  u8 mHostIndex = kNone, mPreviousHost = kNone, mDropAfterMigration = kNone;
  u32 mHostInAddr = NetworkSessionMember::kNoAddress;
  u32 mCreateFlags = 0, mSavedCreateFlags = 0;
  u32 mCurrentUser = 0;
  u32 mFilledPublic = 0, mFilledPrivate = 0, mMaxPublic = 0, mMaxPrivate = 0;
  online::SessionInfo mInfo;
  u64 mHandle = NetworkXboxMediator::kNoSession;
  char mDisplayName[16] = {};
  online::SessionInfo mNewInfo;
  online::Completion mMigration;
  bool mbEstablished = false;
  u32 mSessionType = kTypeNone;
  u8 mPlatformFlags = 0;
  u8 mPassPhrase[kPassBytes] = {};
  u8 mPassPhrase2[kPassBytes] = {};
  bool mbMigrationPending = false, mbClosed = false, mbNetworkReady = false, mbListening = false,
       mbFailure = false, mbMemberIndexInData = false;
  u32 mFailure[4] = {};
  u32 mBroadcastStatus = 0;
  u8 mQosData[kSessionBinaryMax] = {};
  u32 mQosBytes = 0;
  // The QoS lookups of inquire and ping (the session table's), and which of
  // their rows were reported (bit per entry).
  online::QosLookup* mpInquireLookup = nullptr;
  online::QosLookup* mpPingLookup = nullptr;
  u32 mInquireReported = 0, mPingReported = 0;
  static constexpr f32 kQosTimeout = 10.0f;
  static constexpr u32 kPingProbes = 8;
  // Step 0 of inquire and ping: the rows' hosts looked up with `probes`
  // each; false (and the request failed) on a bad row or a refused lookup.
  bool beginQosLookup(NetworkRequest& r, const u32* rows, u32 count, u32 probes, online::QosLookup** lookup);
  void releaseQosLookup(online::QosLookup** lookup);
  u8 mVoice[kVoiceMax];
  // Management messages.
  s32 putManagement(const u8* data, u32 size, u32 address, const char* fn);
  void handleSearch(u32 from, const u8* p, u32 n);
  void handleSearchAns(const u8* p, u32 n);
  void handleJoin(u32 from, const u8* p, u32 n);
  void handleJoinAns(u32 from, const u8* p, u32 n);
  void handleSession(u32 from, const u8* p, u32 n);
  void handleSessionAns(u32 from, const u8* p, u32 n);
  bool isSealed(u32 from) const;
  bool allowSearchAnswer(u32 from);
  u32 mPropertyValue[8] = {};
  u32 mPropertyCount = 0;
  u32 mProcedure = 1;
  bool mbSearchWithoutUsers = false;
  u32 mMappedProperty[8] = {};
  bool mbMapped[8] = {};
  SearchCondition mCondition[8];
  u32 mConditionCount = 0;
  SearchResult mResults[kResultMax];
  // The online search's buffer and completion; its rows are read into
  // mResults when it ends.
  std::vector<u8> mOnlineResults;
  online::Completion mSearchCompletion;
  s32 moveOnlineSearch(NetworkRequest& r);
  void cancelOnlineSearch();
public:
  // Reads online search results (the session table's layout) into the
  // results, at most `capacity` rows and 12 properties a row; false (no
  // rows) when an offset or count points outside the bytes.
  bool readOnlineResults(const u8* bytes, u32 size, u32 capacity);
private:
  u32 mResultCount = 0, mResultCapacity = 0, mSearchNonce = 0;
  bool mbSearching = false;
  u32 mJoinWait = kWaitNone, mJoinFrom = NetworkSessionMember::kNoAddress;
  f32 mJoinSentAt = 0.0f;  // the last Join's moment (networkNow)
  f32 mJoinTimeout = kJoinTimeout;
  bool mbJoinAnswered = false;
  ErrorRecord mJoinError;
  u64 mInvited[16] = {};
  u32 mInvitedCount = 0;
  u64 mManagementRefused = 0;
  // Search answers of the current second, per source.
  u32 mAnswerSecond = ~0u;
  u32 mAnswerFrom[16] = {}, mAnswerCount[16] = {};
  u32 mAnswerSources = 0;
  // Custom messages.
  void handleMatchList(u8 connection, NetworkCursor& c, bool terminate);
  u8 expectedNewHost() const;
  u32 buildCreateFlags(bool host);
  bool startXSessionCreate(NetworkRequest& r);
  bool isXSessionCreated(NetworkRequest& r);
  s32 moveStartOrEnd(NetworkRequest& r, bool start);
  void putMatchList(u8 kind, u32 count, const u8* members);
  online::Completion mCreate;
  online::Completion mStartEnd;
  u64 mSessionNonce = 0;
  f32 mStartTime = 0.0f;
  void buildMatchList();
  u8 mMatchList[kMatchMax] = {};
  u32 mMatchCount = 0;
  u32 mArbitrationExpected = 0;
};
