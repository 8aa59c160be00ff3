// The network library's single view of the local user: whether user 0 is
// signed in (locally or to the online service), its ids and membership, the
// communications privilege, the mute and friends checks, presence contexts and
// search parameters, accepted invites, arbitration registration, the
// achievement write queue, the link and connection state, this machine's
// title address and the voice engine. It hands the profile's network identity
// to the socket layer. Only user index 0 is served.
#pragma once

#include <memory>

#include "core/ZeTypes.h"
#include "network/core/NetworkXboxVoice.h"
#include "platform/online/Online.h"
#include "platform/online/net/Net.h"

// Caches the local user's online state, so the inline queries read members and are as fresh as the
// last update. sNetwork::move calls update once a frame, after the library's own step. The object
// owns the voice object, and that object comes back through get() to ask whether a remote talker
// is muted, so the static instance pointer ties the two together. The platform session handle is
// static as well and belongs to the process, not to one mediator.
class NetworkXboxMediator {
public:
  enum Membership : u8 { kMembershipNone = 0, kMembershipSilver = 1, kMembershipGold = 2 };
  enum Communications : u32 { kAllowed = 0, kFriendsOnly = 1, kDisallowed = 2 };
  static constexpr u32 kAchievementMax = 64;
  static constexpr u32 kPresenceContext = 0x8001;
  static constexpr u32 kContextGameType = 0x800A;
  static constexpr u32 kContextGameMode = 0x800B;
  static constexpr u32 kPresenceIntervalMs = 1000;
  // Keeps bits 8 to 11 alone: setExtraSessionFlags(0x1234) stores 0x200.
  static constexpr u32 kExtraFlagsMask = 0xF00;
  static constexpr u32 kStatusInitial = 0x001510F1u;
  // Equals the size of Property: a 4-byte id and 20 value bytes, with no padding between them.
  // Change the two together.
  static constexpr u32 kPropertyBytes = 24;
  static constexpr u32 kUserListMax = 2;
  // All bits set, so a handle of 0 stays distinct from having no session.
  static constexpr u64 kNoSession = ~0ull;
  // The error record's codes of the connection check.
  enum CheckCode : u32 { kCheckNotSignedIn = 40, kCheckLinkDown = 41, kCheckServiceDown = 42 };

  struct SigninInfo {
    u64 mOfflineXuid = 0;
    u32 mFlags = 0;
    u32 mState = 0;
    u32 mGuestNumber = 0;
    u32 mSponsorUserIndex = 0;
    char mUserName[16] = {};
  };
  struct Context {
    u32 mId = 0;
    u32 mValue = 0;
  };
  // The value is raw bytes, so whoever fills or reads it has to agree on the type behind the id.
  struct Property {
    u32 mId = 0;
    u8 mValue[20] = {};
  };
  struct Error {
    u32 mCode = 0;
    u32 mDetail = 0;
  };

  NetworkXboxMediator();
  ~NetworkXboxMediator();
  // Copying is barred because the static pointer names one object, and that object owns the voice
  // engine and the search arrays.
  NetworkXboxMediator(const NetworkXboxMediator&) = delete;
  NetworkXboxMediator& operator=(const NetworkXboxMediator&) = delete;
  static NetworkXboxMediator* get() { return spInstance; }
  // Stores the pointer without taking ownership. sNetwork::init sets it to null before it starts a
  // new library, so callers of get() must be ready for null.
  static void setInstance(NetworkXboxMediator* mediator) { spInstance = mediator; }

  void update();
  void refreshTitleAddress();
  void readTitleAddress() { refreshTitleAddress(); }
  bool setCurrentUserIndex(s32 index);
  s32 getCurrentUserIndex() const { return mCurrentUser; }
  void setUserIndexList(u32 count, const u32* indexes);
  void getUserIndexList(u32* count, u32* indexes) const;

  // Sign-in notification: the three updates below, and the layer's identity.
  void onSigninChanged();
  void updateSigninState();
  void updatePrivilegeCommunications();
  void updateVoiceLocalTalker();
  void initVoice(u32 user, u64 window, u32 value, u32 value2);
  bool queryVoice(u32 a, u32 b) const;
  // The mediator keeps ownership. The pointer is null until a voice object exists and must not be
  // held past the mediator's life.
  NetworkXboxVoice* getVoice() const { return mpVoice.get(); }

  u32 getSigninState() const { return mSigninState; }
  bool isSignedInOnline(u32 user) const { return user == 0 && mSigninState == online::kSigninOnline; }
  // True for any state other than none, so a user who is signed in online passes this test as well
  // as isSignedInOnline.
  bool isSignedIn(u32 user) const { return user == 0 && mSigninState != online::kSigninNone; }
  // Another user index gives 0, which equals kMembershipNone, so a caller can't tell a wrong index
  // from a user without membership.
  u32 getMembership(u32 user) const { return user == 0 ? mMembership : 0; }
  u32 getSignedInOnlineCount() const { return mOnlineCount; }
  u32 getSignedInCount() const { return mSignedInCount; }
  // Returns a reference to the member, not a snapshot; copy it if the values must survive a later
  // sign-in change.
  const SigninInfo& getSigninInfo() const { return mSigninInfo; }
  u32 getCommunications() const { return mCommunications; }
  // The voice object calls this with one id at a time for user 0 when it sets playback priorities.
  bool isMutedRemoteUser(const u64* ids, u32 count, u32 user) const;

  void setNotifyLiveInviteAccepted(u32 user);
  void storeAcceptedInvite(u32 user) { setNotifyLiveInviteAccepted(user); }
  bool hasAcceptedInvite(u32 user, bool* privateSlot) const;
  bool getAcceptedInvite(u32 user, u8* record, bool clear);

  u64 getXuid(u32 user) const;
  u64 getOfflineXuid(u32 user) const;

  // Stored as exactly 0 or 1 in a u32.
  void setRanked(bool ranked) { mRanked = ranked ? 1 : 0; }
  void setGameMode(u32 mode) { mGameMode = mode; }
  u32 getGameMode() const { return mGameMode; }
  u32 getRanked() const { return mRanked; }
  u32 setContextGameTypeAndGameMode(u32 user);
  void setPresence(u32 user, u32 value);
  void setSearchParameters(u32 procedure, u32 ranked, u32 gameMode, u32 propertyCount, const Property* properties);
  void getSearchParameters(u32* procedure, u16* propertyCount, u16* contextCount, const Property** properties,
                           const Context** contexts) const;
  void setExtraSessionFlags(u32 flags) { mExtraFlags = flags & kExtraFlagsMask; }
  u32 getExtraSessionFlags() const { return mExtraFlags; }

  void writeAchievements(u32 user, u32 id);
  void updateAchievements();
  u32 getAchievementCount() const { return mAchievementCount; }

  // The platform session of this process (kNoSession when none).
  static void setCurrentXSession(u64 handle) { sCurrentSession = handle; }
  static bool getCurrentXSession(u64* handle);
  s32 registerForArbitration(u64 nonce);

  bool checkNetworkConnection(s32 user, bool needOnline, Error* error) const;
  u8 addPlatformFlag(const net::TitleAddress& address, u8 flags) const;
  static bool isValidSessionId(const u8* id);
  static bool isSameSessionId(const u8* a, const u8* b);

  u32 getLinkState() const { return mLinkState; }
  void setLinkState(u32 state) { mLinkState = state; }
  u32 getEthernetStatus() const { return mEthernetStatus; }
  const net::TitleAddress& getTitleAddress() const { return mTitleAddress; }
  const u8* getMachineId() const { return mMachineId; }
  u32 getConnectionStatus() const { return mConnectionStatus; }
  void setConnectionStatus(u32 status) { mConnectionStatus = status; }
  // Needs both tests: the voice object can exist without an engine when the platform refused to
  // create one.
  bool hasVoiceEngine() const { return mpVoice && mpVoice->hasEngine(); }

private:
  void initAchievements();
  void finalAchievements();
  void writePendingPresence();
  static NetworkXboxMediator* spInstance;
  static u64 sCurrentSession;

  // Signed so that -1 can stand for no user before an index is set.
  s32 mCurrentUser = -1;
  u32 mOnlineCount = 0, mSignedInCount = 0;
  u32 mListCount = 0;
  u32 mList[kUserListMax] = {};
  u32 mSigninState = online::kSigninNone;
  SigninInfo mSigninInfo;
  u8 mMembership = kMembershipNone;
  u32 mPrivilegeAnswer[2] = {};
  u32 mCommunications = kAllowed;
  u32 mRanked = 0, mGameMode = 0;
  // setExtraSessionFlags applies the mask, so write through it to keep other bits out.
  u32 mExtraFlags = 0;
  u32 mProcedure = 0;
  u16 mPropertyCount = 0, mContextCount = 0;
  std::unique_ptr<Property[]> mpProperties;
  std::unique_ptr<Context[]> mpContexts;
  net::TitleAddress mTitleAddress;
  u32 mTitleFlags = 0;
  u8 mMachineId[8] = {};
  u32 mEthernetStatus = 0;
  std::unique_ptr<NetworkXboxVoice> mpVoice;
  online::Achievement mQueue[kAchievementMax];
  u32 mAchievementCount = 0;
  // Same capacity as mQueue, so even a full queue of 64 entries fits.
  online::Achievement mWriting[kAchievementMax];
  u32 mWritingCount = 0;
  online::Completion mAchievementBlock;
  bool mbAchievementStarted = false;
  u32 mPresenceTime = 0;
  u32 mPresenceValue = 0;
  bool mbPresencePending = false;
  u32 mConnectionStatus = kStatusInitial;
  u32 mLinkState = 0;
  u8 mInvite[online::kInviteBytes] = {};
  bool mbInviteStored = false;
};
