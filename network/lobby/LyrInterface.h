// The lobby client: the one LyrInterface of the process, over its
// connection. It runs the connect and close procedures from its frame step,
// dispatches every received message by the command table to its handler,
// runs the entry sequence of a KSA server and hands answers and notices to
// up to six listeners. Handlers live in one file per command family.
#pragma once

#include <string>

#include "network/lobby/LyrConnection.h"
#include "network/lobby/LyrHandlers.h"
#include "network/lobby/LyrRecords.h"

// Indices of the command-table entries the client builds.
enum LyrSendCommand : u32 {
  kLyrSendLineCheckAnswer = 1,
  kLyrSendShutRequest = 4,
  kLyrSendConnectionAnswer = 9,
  kLyrSendTicketGiveAnswer = 14,
  kLyrSendWarningAnswer = 16,
  kLyrSendCommonKeyRequest = 18,
  kLyrSendNextConnectRequest = 42,
  kLyrSendTermsVersionRequest = 44,
  kLyrSendTermsRequest = 46,
  kLyrSendMaintenanceInfoRequest = 48,
  kLyrSendAnnounceInfoRequest = 50,
  kLyrSendBinaryVersionRequest = 52,
  kLyrSendBinaryHeadRequest = 54,
  kLyrSendBinaryDataRequest = 56,
  kLyrSendBinaryFootRequest = 58,
};

class LyrInterface : public LyrConnection {
public:
  static constexpr u32 kListenerMax = 6;
  static constexpr u32 kStackBytes = 24576;
  static constexpr u32 kTicketBytes = 1024;
  static constexpr u32 kErrorTextBytes = 512;
  static constexpr u32 kKscMax = 80;
  static constexpr u32 kTermsChunk = 8192;
  static constexpr u32 kFileChunk = 8192;
  static constexpr f32 kIdleSeconds = 90.0f;
  enum Kind : u8 { kKsb = 0, kKsc = 1, kKsa = 2 };
  enum State : u8 { kIdle = 0, kConnected = 10, kClosing = 90 };
  enum Event : u32 {
    kEventEntryDone = 1,
    kEventError = 0x8000,
    kEventAlert = 0x8002,
    kEventClosed = 0x8005,
    kEventShut = 0x8006,
    kEventKscInfo = 0x8008,
    kEventBinaryVersion = 0x8009,
    kEventBinaryHead = 0x800A,
    kEventBinaryData = 0x800B,
    kEventBinaryFoot = 0x800C,
  };
  using Callback = void (*)(u32 event, u32 zero, s32 status, s32 count, const void* data, void* user);

  // The [LOBBY] settings: the two development hosts every server list is
  // made of, and the certificates a server must chain to.
  struct Settings {
    std::string mHostFirst;
    std::string mHostSecond;
    std::string mTrustFile;
  };
  // Reads the [LOBBY] settings.
  static Settings readSettings();

  LyrInterface();
  explicit LyrInterface(const Settings& settings);
  ~LyrInterface() override;
  static LyrInterface* get() { return spInstance; }

  void move();
  // Connects to the current server of the current kind.
  void requestConnect();
  void requestClose();
  void selectServer(u32 index, u32 kind);
  void clearListeners();
  // False for a slot outside 0-5.
  bool setListener(u32 slot, Callback callback, void* user);
  // Frees every slot registered with `user`.
  void removeListener(void* user);
  void notify(u32 event, s32 status, s32 count, const void* data);

  // ---- Scratch stack: LIFO blocks, zeroed; null (with the logged reason)
  // for size 0, a full stack or padding that does not fit; a grant cut to
  // what is free. popStack releases the latest block with its padding.
  void* pushStack(u32 size, u32 alignment, u32* granted);
  void popStack();
  u32 getStackUsed() const { return mStackUsed; }
  // A field list with its slots and data area pushed on the stack (null
  // when the stack cannot hold the slots); popFieldList releases all three.
  LyrFieldList* pushFieldList(u32 dataBytes, u8** data, u32* dataGranted);
  void popFieldList();
  // Reads the typed field list of the message being handled: false when it
  // announces more fields than the list holds.
  bool readFieldList(LyrFieldList* list, u8* data, u32 dataSize);

  // ---- Requests the client builds.
  s32 sendReqShut();
  s32 sendReqCommonKey();
  s32 sendReqNextConnect();
  s32 sendReqTermsVersion();
  s32 sendReqTerms(u32 version, u32 offset, u32 length);
  s32 sendReqMaintenanceInfo();
  s32 sendReqAnnounceInfo();
  s32 sendReqBinaryVersion(u32 file);
  s32 sendReqBinaryHead(u32 file);
  s32 sendReqBinaryData(u32 file, u32 version, u32 offset, u32 length);
  s32 sendReqBinaryFoot(u32 file);

  // ---- Caller buffers of the entry sequence (size 0: not wanted).
  void setTermsBuffer(char* buffer, u32 size) { mpTerms = buffer, mTermsBufferSize = size; }
  void setMaintenanceBuffer(char* buffer, u32 size) { mpMaintenance = buffer, mMaintenanceSize = size; }
  void setAnnounceBuffer(char* buffer, u32 size) { mpAnnounce = buffer, mAnnounceSize = size; }
  void setWarningBuffer(char* buffer, u32 size) { mpWarning = buffer, mWarningSize = size; }

  // ---- State.
  u8 getState() const { return mState; }
  u8 getEntryStep() const { return mEntryStep; }
  u8 getEntryMode() const { return mEntryMode; }
  u8 getKsbStep() const { return mKsbStep; }
  u8 getKscStep() const { return mKscStep; }
  u8 getKind() const { return mKind; }
  u32 getChosen(u32 kind) const { return mChosen[kind % 3]; }
  bool isShutRequested() const { return mbShutRequested; }
  bool isConnectRequested() const { return mbConnectRequest; }
  bool isCloseRequested() const { return mbCloseRequest; }
  u32 getErrorCode() const { return mErrorCode; }
  const char* getErrorText() const { return mErrorText; }
  u32 getTermsSize() const { return mTermsSize; }
  u32 getTermsReceived() const { return mTermsReceived; }
  u32 getTermsVersion() const { return mTermsVersion; }
  LyrServerRecord& getServer(u32 kind) { return mCurrent[kind % 3]; }
  LyrServerRecord& getKsaRecord(u32 index) { return mKsaList[index & 1]; }
  LyrServerRecord& getKsbRecord(u32 index) { return mKsbList[index & 3]; }
  const LyrKscEntry& getKscEntry(u32 index) const { return mKsc[index % kKscMax]; }
  u32 getKscCount() const { return mKscCount; }
  u32 getKscVersion() const { return mKscVersion; }
  // The server's time now: its last time word, the word sent with it and
  // the whole seconds since they arrived.
  u32 getServerTimeEstimate() const;
  const u8* getTicket(u16* length) const {
    *length = mTicketLength;
    return mTicket;
  }
  u32 getWarningCode() const { return mWarningCode; }
  u8 getLoginMode() const { return mLoginMode; }
  u8 getLoginResult() const { return mLoginResult; }
  const char* getLoginText() const { return mLoginText; }
  u32 getAccountWord(u32 i) const { return mAccountWord[i & 1]; }
  u32 getCandidateCount() const { return mCandidateCount; }
  const LyrCandidate& getCandidate(u32 i) const { return mCandidates[i % 3]; }
  const LyrCandidate& getUserObject() const { return mUserObject; }
  const LyrInvitationBox& getCircleInvitations() const { return mCircleInvites; }
  const LyrInvitationBox& getLayerInvitations() const { return mLayerInvites; }
  const LyrMailHeader* getNewMail(u32* count) const {
    *count = mNewMailCount;
    return mNewMail;
  }
  const LyrMailHeader* getReceivedMail(u32* count) const {
    *count = mReceivedMailCount;
    return mReceivedMail;
  }
  const LyrMailHeader* getSentMail(u32* count) const {
    *count = mSentMailCount;
    return mSentMail;
  }
  const LyrMailBody& getMailBody() const { return mMailBody; }

  // The switches and client values that no part of the program sets.
  void setCircleNotices(bool on) { mbCircleNotices = on; }
  void setSearchMode(u8 mode) { mSearchMode = mode; }
  void setIdentityMode(u8 mode) { mIdentityMode = mode; }
  void setClientWord(u32 word) { mClientWord = word; }
  void setClientText(const char* text);

  s32 dispatch(const u8* header) override;
  const char* kindName() const;

#define LYR_HANDLER_DECLARE(name) s32 name();
  LYR_HANDLERS(LYR_HANDLER_DECLARE)
#undef LYR_HANDLER_DECLARE

private:
  using Handler = s32 (LyrInterface::*)();
  static const Handler kHandlers[kLyrHandlerCount];

  void construct();
  bool isConfiguredHost(const char* host) const;
  void stepEntry();
  s32 recvStatus(bool ng);
  s32 fail();  // event 0x8000 (status -1) and close

  // Record readers (the wire forms of the records).
  void readUserId(LyrUserId* out);
  void readExtraFields(LyrExtraFields* out);
  void readCircle(LyrCircle* out);
  void readCircleMember(LyrCircleMember* out);
  void readLayer(LyrLayer* out);
  void readListLayer(LyrListLayer* out);
  void readLayerMember(LyrLayerMember* out);
  void readInvitation(LyrInvitation* out);
  void readInvitationDetails(LyrInvitationDetails* out, bool circle);
  void readChatSender(LyrChatSender* out);
  void readMailHeader(LyrMailHeader* out);
  void readSearchUser(LyrSearchUser* out);
  void readCandidate(LyrCandidate* out);
  void readAccountList();
  void readKscRecord(LyrKscEntry* out, LyrServerRecord* server);
  // The number of tagged items or records announced, cut to what the rest
  // of the body can hold at `least` bytes each.
  u32 readItemCount(u32 least);

  // Family helpers.
  s32 empty(u32 event);
  s32 oneWord(u32 event);
  s32 twoWords(u32 event);
  template <class T, void (LyrInterface::*Read)(T*)>
  s32 stackList(u32 event);
  s32 listLayers(u32 event);
  s32 listCircles(u32 event);
  s32 listSearchUsers(u32 event);
  s32 circleMembers(u32 event, bool withExtra);
  s32 invitationNotice(LyrInvitationBox* box);
  s32 invitationCount(LyrInvitation* table, u32* count);
  s32 binaryNotice(u32 event);
  s32 kickNotice(u32 event);
  s32 circleHost(u32 event, bool handover);
  s32 layerHost(u32 event);
  s32 circleRecord(u32 event, bool onlyWhenEnabled);
  s32 layerWithExtra(u32 event, u32 prefix);
  s32 layerMemberNamed(u32 event, u32 prefix);
  s32 chat(u32 eventChannel1, u32 eventChannel2, bool leadingWord, bool skipBinary);
  s32 mailList(LyrMailHeader* table, u32* count);
  // The event of a search answer by the search mode; 0 for none.
  u32 searchEvent(u32 event0, u32 event1) const;

  static LyrInterface* spInstance;
  Settings mSettings;

  struct Listener {
    Callback mpCallback = nullptr;
    void* mpUser = nullptr;
  } mListeners[kListenerMax];

  f32 mNow = 0;
  f32 mLastReceive = 0;
  f32 mConnectStart = 0;
  bool mbConnecting = false;
  // Server time.
  u32 mServerTime = 0;
  u32 mServerTimeSecond = 0;
  f32 mServerTimeArrival = 0;
  u8 mConnectRequest = 0;
  bool mbConnectRequest = false;
  bool mbCloseRequest = false;
  u8 mState = kIdle;
  u8 mEntryStep = 0;
  bool mbShutRequested = false;
  u8 mKsbStep = 0;
  u8 mKscStep = 0;
  u32 mErrorCode = 0;
  char mErrorText[kErrorTextBytes] = {};
  struct ErrorEvent {
    u32 mCode;
    char mText[kErrorTextBytes];
  };

  // Entry sequence.
  u8 mEntryMode = 0;
  u32 mTermsVersion = 0;
  bool mbTermsChanged = false;
  u32 mTermsSize = 0;
  u32 mTermsReceived = 0;
  char* mpTerms = nullptr;
  u32 mTermsBufferSize = 0;
  char* mpMaintenance = nullptr;
  u32 mMaintenanceSize = 0;
  char* mpAnnounce = nullptr;
  u32 mAnnounceSize = 0;

  // Ticket and account. The ticket and the account text go only to the host
  // the ticket came from.
  u8 mTicket[kTicketBytes] = {};
  u16 mTicketLength = 0;
  char mTicketHost[256] = {};
  u32 mWarningCode = 0;
  char* mpWarning = nullptr;
  u32 mWarningSize = 0;
  u8 mLoginMode = 0;
  u8 mLoginResult = 0;
  char mLoginText[512] = {};
  u32 mAccountWord[2] = {};
  u8 mAccountText[44] = {};
  u32 mAccountTextLength = 0;
  u8 mIdentityMode = 255;
  u32 mClientWord = 0;
  char mClientText[256] = {};
  u32 mCandidateCount = 0;
  LyrCandidate mCandidates[3] = {};
  LyrCandidate mUserObject = {};

  // KSC list.
  u32 mKscVersion = 0;
  bool mbKscChanged = false;
  u32 mKscTotal = 0;
  u32 mKscCount = 0;
  LyrKscEntry mKsc[kKscMax] = {};

  // File transfer: what the last requests asked for, which a chunk must match.
  u32 mFileVersion = 0;
  u32 mFileSize = 0;

  // Servers.
  u8 mKind = kKsa;
  u32 mChosen[3] = {};
  LyrServerRecord mCurrent[3];
  LyrServerRecord mKsbList[4];
  LyrServerRecord mKsaList[2];

  // Scratch stack.
  alignas(16) u8 mStack[kStackBytes];
  u32 mStackUsed = 0;
  u32 mStackFree = kStackBytes;
  u32 mStackMarks[16] = {};
  u32 mStackMarkCount = 0;
  u32 mFieldListBlocks = 0;

  // Layers, circles, chat, mail, search.
  LyrInvitationBox mCircleInvites = {};
  LyrInvitationBox mLayerInvites = {};
  LyrCircleMember mMembers[16] = {};
  LyrMailHeader mNewMail[10] = {};
  u32 mNewMailCount = 0;
  LyrMailHeader mReceivedMail[10] = {};
  u32 mReceivedMailCount = 0;
  LyrMailHeader mSentMail[10] = {};
  u32 mSentMailCount = 0;
  LyrMailBody mMailBody = {};
  bool mbCircleNotices = false;
  u8 mSearchMode = 0;
};
