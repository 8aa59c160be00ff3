// The online service as the game sees it: who is signed in and how, the
// user's name, ids and profile settings, system notifications, presence, the
// sign-in overlay, message boxes, accepted invitations and the protection of
// the save file's head. get() answers through an offline scripted service
// (nobody signed in) until the program installs the local service
// (startLocalService, LocalOnline.h); tests install their own ScriptedOnline.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/OsTypes.h"

namespace net {
class ServicePing;
}

namespace online {

class StatsStore;
using os::f32;
using os::f64;
using os::s32;
using os::s64;
using os::u16;
using os::u32;
using os::u64;
using os::u8;

constexpr u32 kUserMax = 4;
constexpr u32 kResultSuccess = 0;
constexpr u32 kResultInsufficientBuffer = 122;  // the size query's answer
constexpr u32 kResultFailure = 0x80004005u;
// The data protection's size query answers with the insufficient-buffer code
// in its result-word form.
constexpr u32 kResultBufferTooSmall = 0x8007007Au;
constexpr u32 kResultPending = 997;   // an overlapped call is under way
constexpr u32 kResultCancelled = 5;   // a message box could not open yet: retry

// Sign-in states of a user.
enum SigninState : u32 { kSigninNone = 0, kSigninLocal = 1, kSigninOnline = 2 };
constexpr u32 kPrivilegeMultiplayer = 254;
constexpr u32 kPrivilegeCommunications = 252;
constexpr u32 kPrivilegeCommunicationsFriendsOnly = 251;
// A privilege asked for whichever user is signed in.
constexpr u32 kAnyUser = 255;
// The answer of the mute-list and friends queries while the user is signed out.
constexpr u32 kResultNotLoggedOn = 1245;
// A mute list holds at most this many ids; a longer one is refused whole.
constexpr u32 kMuteListMax = 256;
// The accepted-invite record: session id, host address, key and the rest,
// with the private-slot word at byte 80.
constexpr u32 kInviteBytes = 84;
// Which id a sign-in information query answers.
enum SigninInfoFlag : u32 { kSigninInfoOnline = 1, kSigninInfoOffline = 2 };
// Flags of a protection context: bit 0 binds the data to this machine's
// profile only (never to an online account).
constexpr u32 kProtectOfflineOnly = 1;
// Notification areas a listener can ask for (the game asks for 0x2F).
constexpr u32 kNotifyAreasGame = 0x2F;
// Notification ids the game acts on.
enum NotificationId : u32 {
  kNotifySystemUi = 9,
  kNotifySigninChanged = 10,
  kNotifyStorageDevices = 11,
  kNotifyInputDevices = 18,
  // The online connection changed: the parameter is the new status.
  kNotifyConnection = 0x02000001,
  // An invite was accepted: the parameter is the user.
  kNotifyInviteAccepted = 0x02000002,
};

// Completion record of an overlapped call (the message box): pending until
// the service writes the result and the chosen button.
struct Completion {
  bool mbPending = false;
  u32 mResult = 0;
  u32 mButton = 0;
};

// One achievement write: the user and the achievement id.
struct Achievement {
  u32 mUser = 0;
  u32 mId = 0;
};

struct MessageBox {
  std::string mTitle;
  std::string mText;
  std::string mButtons[2];
  u32 mButtonCount = 0;
  u32 mFocus = 0;
  u32 mFlags = 0;
};

// Types of a profile setting: the top four bits of its id.
enum SettingType : u32 {
  kSettingS32 = 1,
  kSettingS64 = 2,
  kSettingF64 = 3,
  kSettingWideText = 4,
  kSettingF32 = 5,
  kSettingBinary = 6,
};
inline u32 settingType(u32 id) { return id >> 28; }

// One answer of a profile read. Text (UTF-16 units, no terminator counted)
// and binary answers point into the service's own storage, valid until the
// next read; the reader copies what it keeps.
struct ProfileSetting {
  u32 mId = 0;
  bool mbPresent = false;  // false: the user has no value for this setting
  s64 mInteger = 0;        // types 1 and 2
  f64 mReal = 0;           // types 3 and 5
  const void* mpData = nullptr;
  u32 mDataBytes = 0;      // types 4 and 6
};

// Storage of the online service: read-only files of this title, files of
// one user, and game clips of a user kept beside a statistics view.
enum StorageFacility : u32 { kStorageGameClip = 1, kStorageTitle = 2, kStorageUser = 3 };
// The service's server paths and file names are at most this long.
constexpr u32 kStoragePathMax = 1024;
constexpr u32 kStorageNameMax = 64;
// A stored file's name, wherever one is taken: 1-64 of [A-Za-z0-9._-],
// never "." or "..", so no name reaches a folder of its own.
inline bool storageNameAllowed(std::string_view name) {
  if (name.empty() || name.size() > kStorageNameMax || name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}
// A transfer ended because nothing (more) was there to enumerate.
constexpr u32 kResultNoMoreFiles = 0x80070012u;
struct StorageFile {
  std::string mName;
  u32 mSize = 0;
};
// An overlapped storage call: pending until the service writes its result
// (kResultSuccess or a failure with the service's extended error), the bytes
// moved and, for an enumeration, the files found.
struct StorageTransfer {
  bool mbPending = false;
  u32 mResult = kResultSuccess;
  u32 mExtended = 0;
  u32 mBytes = 0;
  u32 mProgress = 0;  // percent, while a download or upload runs
  std::vector<StorageFile> mFiles;
};

// Statistics: leaderboard views of rows, one per user, ranked by rating.
constexpr u32 kStatsRowMax = 100;
constexpr u32 kStatsColumnMax = 16;
constexpr u32 kStatsPropertyMax = 8;
constexpr u32 kStatsNameBytes = 16;
// The skill view: the relative score and team written, the skill, games
// played, mean and deviation read back as columns 61-64.
constexpr u32 kStatsSkillView = 0xFFFF0000u;
constexpr u32 kStatsRelativeScore = 0x1000800Au;
constexpr u32 kStatsSessionTeam = 0x1000800Bu;
enum StatsSkillColumn : u16 { kStatsSkill = 61, kStatsGamesPlayed = 62, kStatsMu = 63, kStatsSigma = 64 };
enum StatsType : u8 { kStatsNull = 0, kStatsInt32 = 1, kStatsInt64 = 2, kStatsDouble = 3 };
struct StatsValue {
  u8 mType = kStatsNull;
  s64 mInteger = 0;  // kStatsInt32 and kStatsInt64
  f64 mReal = 0;     // kStatsDouble
};
struct StatsProperty {
  u32 mId = 0;
  StatsValue mValue;
};
// One view's values of one user, with the property the view sorts by.
struct StatsView {
  u32 mView = 0;
  u32 mRatingProperty = 0;
  u32 mCount = 0;
  StatsProperty mProperties[kStatsPropertyMax];
};
// The columns a read asks for: each its number and the property it shows.
struct StatsQuery {
  u32 mView = 0;
  u32 mColumnCount = 0;
  u16 mColumns[kStatsColumnMax] = {};
  u32 mProperties[kStatsColumnMax] = {};
};
// A read's answer as the service writes it: a reader never trusts its counts.
struct StatsRow {
  u64 mUser = 0;
  u32 mRank = 0;  // 0: the user has no row
  s64 mRating = 0;
  char mName[kStatsNameBytes] = {};
  u32 mColumnCount = 0;
  StatsValue mColumns[kStatsColumnMax];
};
struct StatsRead {
  u32 mTotal = 0;  // rows of the view
  u32 mRowCount = 0;
  StatsRow mRows[kStatsRowMax];
};
// An overlapped statistics or friends call.
struct StatsTransfer {
  bool mbPending = false;
  u32 mResult = kResultSuccess;
  u32 mExtended = 0;
};
// A friend as the service lists it; state bits 0xC0000000 mark a request
// sent or received, not yet a friendship.
constexpr u32 kFriendRequestBits = 0xC0000000u;
struct FriendRecord {
  u64 mUser = 0;
  u32 mState = 0;
  char mName[kStatsNameBytes] = {};
};

class Online {
public:
  virtual ~Online() = default;
  virtual bool isSignedIn(u32 user) = 0;
  // Copies the user's name, NUL-terminated and cut to the buffer; false for
  // a user who is not signed in.
  virtual bool getUserName(u32 user, char* buffer, u32 size) = 0;
  // Reads `count` settings. With no results array it sets *resultsBytes to
  // the size the results need and answers kResultInsufficientBuffer; with an
  // array of at least that size it fills one record per id, in order.
  virtual u32 readProfileSettings(u32 user, u32 count, const u32* ids, u32* resultsBytes,
                                  ProfileSetting* results) = 0;

  // 0 none, 1 signed in locally, 2 signed in to the online service.
  virtual u32 getSigninState(u32 user) { return isSignedIn(user) ? kSigninLocal : kSigninNone; }
  virtual bool checkPrivilege(u32 user, u32 privilege) { return false; }
  // The user's online id (kSigninInfoOnline) or offline id; false (and *id
  // 0) when the user has none or is not signed in.
  virtual bool getSigninInfo(u32 user, u32 flag, u64* id) {
    if (id) *id = 0;
    return false;
  }

  // Notifications: a listener for a set of areas (0: none could be made),
  // the next waiting notification of it, and its end.
  virtual u64 createListener(u32 areas) { return 0; }
  virtual bool nextNotification(u64 listener, u32* id, u64* parameter) { return false; }
  virtual void closeListener(u64 listener) {}
  // Ends the handle of an overlapped operation (0 is no handle).
  virtual void closeHandle(u64 handle) {}

  // The sign-in overlay; kResultSuccess when it opened.
  virtual u32 showSignin(u32 panes, u32 flags) { return kResultFailure; }
  // Shows the card of user `id` to local user `user` (no window here: the
  // service answers at once).
  virtual u32 showGamerCard(u32 user, u64 id) { return kResultFailure; }

  // Presence: one context value of the user, and the presence mode.
  virtual u32 setContext(u32 user, u32 context, u32 value) { return kResultFailure; }
  virtual bool writePresence(u32 user, u32 mode) { return false; }

  // An invitation the user accepted (true once, with its kind: 1 an
  // invitation to a session, 0 a request to join one); take drops it.
  virtual bool hasAcceptedInvitation(u32 user, u8* kind) { return false; }
  virtual void takeAcceptedInvitation(u32 user) {}

  // A message box for the user. Answers kResultPending while it is open (the
  // completion record is written when it closes), kResultCancelled when it
  // cannot open yet, anything else when it cannot open at all.
  virtual u32 showMessageBox(u32 user, const MessageBox& box, Completion* completion) { return kResultFailure; }

  // Protects `size` bytes for the signed-in profile, with `associated` bytes
  // bound to the result but not carried in it. With no target it sets
  // *targetBytes to the size needed and answers kResultBufferTooSmall; with a
  // target of at least that size it fills it and answers kResultSuccess.
  virtual u32 protectData(u32 flags, const void* source, u32 size, const void* associated, u32 associatedBytes,
                          void* target, u32* targetBytes) {
    return kResultFailure;
  }
  // The reverse, the same two steps; *flags receives the context flags the
  // data was protected with.
  virtual u32 unprotectData(const void* source, u32 size, const void* associated, u32 associatedBytes,
                            void* target, u32* targetBytes, u32* flags) {
    return kResultFailure;
  }
  // Privilege `privilege` of the user (kAnyUser: of any signed-in user):
  // kResultSuccess and *answer 1 when held, 0 when not; any other result
  // is a failure.
  virtual u32 queryPrivilege(u32 user, u32 privilege, u32* answer) {
    if (answer) *answer = checkPrivilege(user, privilege) ? 1 : 0;
    return kResultSuccess;
  }
  // Whether the user muted `id`; kResultNotLoggedOn while the user is
  // signed out.
  virtual u32 queryMuteList(u32 user, u64 id, bool* muted) {
    if (muted) *muted = false;
    return kResultNotLoggedOn;
  }
  // Whether every one of the ids is a friend of the user.
  virtual u32 areUsersFriends(u32 user, const u64* ids, u32 count, bool* friends) {
    if (friends) *friends = false;
    return kResultNotLoggedOn;
  }
  // One user property (a 24-byte record's value) of the user.
  virtual u32 setProperty(u32 user, u32 property, u32 bytes, const void* value) { return kResultFailure; }
  // Starts writing `count` achievements; kResultPending when started (the
  // completion is written when it ends), anything else when it could not.
  virtual u32 writeAchievements(u32 count, const Achievement* list, Completion* completion) {
    return kResultFailure;
  }
  // Ends a started write early (its completion is written as cancelled).
  virtual u32 cancel(Completion* completion) {
    if (completion) completion->mbPending = false;
    return kResultSuccess;
  }
  // The invite the user accepted, kInviteBytes long.
  virtual u32 getAcceptedInvite(u32 user, u8* record) { return kResultFailure; }

  // The lobby's sign-in as the service last had it: none configured, signed
  // in, under way (or waiting for the next attempt), refused by the lobby
  // (its key is not the configured one, or it refused the profile), or not
  // reached (nothing answered, or a channel that was up closed).
  enum LobbyState : u8 { kLobbyNone, kLobbySignedIn, kLobbySigningIn, kLobbyRefused, kLobbyUnreachable };
  virtual LobbyState getLobbyState() const { return kLobbyNone; }

  // Queues award `award` (1-50) for the user; false when it cannot be
  // queued (no service here has award users offline).
  virtual bool writeAward(u32 user, u32 award) { return false; }

  // The user's network identity: the profile's Ed25519 public key, the user
  // id derived from it and the offline id; false when the profile has none.
  // The secret key never leaves the service: it signs for the caller.
  virtual bool getNetIdentity(u32 user, u8* publicKey, u64* userId, u64* offlineId) { return false; }
  virtual bool signForUser(u32 user, const u8* message, u32 size, u8* signature) { return false; }

  // ---- Storage. A server path names one file of a facility: this title's
  // or user `user`'s file `name`, or the clip of statistics view `view` of
  // user `owner`. Paths are the service's own; false for a name it refuses.
  virtual bool buildStoragePath(u32 user, u32 facility, const std::string& name, std::string* path) {
    return false;
  }
  virtual bool buildClipPath(u32 user, u64 owner, u32 view, std::string* path) { return false; }
  // Each call answers kResultPending once started (the transfer is written
  // when it ends) or a failure at once. `wait` ends the call before it
  // returns (the open's existence check).
  virtual u32 enumerateStorage(u32 user, const std::string& path, u32 max, StorageTransfer* transfer,
                               bool wait = false) {
    return kResultFailure;
  }
  // Reads at most `size` bytes of the file into the buffer, which must live
  // until the transfer ends.
  virtual u32 downloadStorage(u32 user, const std::string& path, void* buffer, u32 size,
                              StorageTransfer* transfer) {
    return kResultFailure;
  }
  virtual u32 uploadStorage(u32 user, const std::string& path, const void* data, u32 size,
                            StorageTransfer* transfer) {
    return kResultFailure;
  }
  virtual u32 deleteStorage(u32 user, const std::string& path, StorageTransfer* transfer) {
    return kResultFailure;
  }
  // Ends a running transfer early (written as cancelled).
  virtual void cancelStorage(StorageTransfer* transfer) {
    if (transfer) transfer->mbPending = false;
  }

  // ---- Statistics. Writes go into platform session `session` for user
  // `xuid`; reads fill *out. Each answers kResultPending once started (the
  // transfer is written when it ends) or a failure at once.
  virtual u32 writeStats(u64 session, u64 xuid, u32 count, const StatsView* views, StatsTransfer* transfer) {
    return kResultFailure;
  }
  // Ranks start .. start + count - 1 (ranks count from 1).
  virtual u32 readStatsByRank(u32 user, u32 start, u32 count, const StatsQuery& query, StatsRead* out,
                              StatsTransfer* transfer) {
    return kResultFailure;
  }
  // One row per id asked, rank 0 for a user without one.
  virtual u32 readStatsByUsers(u32 user, u32 count, const u64* ids, const StatsQuery& query, StatsRead* out,
                               StatsTransfer* transfer) {
    return kResultFailure;
  }
  // The user's friends and requests from `start`, at most `max`;
  // kResultNotLoggedOn while the user is not signed in online.
  virtual u32 enumerateFriends(u32 user, u32 start, u32 max, std::vector<FriendRecord>* out,
                               StatsTransfer* transfer) {
    return kResultNotLoggedOn;
  }
  // Ends a running statistics or friends call early (written as cancelled).
  virtual u32 cancelStats(StatsTransfer* transfer) {
    if (transfer) transfer->mbPending = false;
    return kResultSuccess;
  }

  // ---- Community. The friends dialog and the one-recipient user dialog
  // (no window here: the service answers at once).
  virtual u32 showFriendsDialog(u32 user) { return kResultFailure; }
  virtual u32 showUserDialog(u32 user, u64 id, u32 argument) { return kResultFailure; }
  // Title setting `id` of user `owner` as user `user` may read it (binary
  // settings only): kResultPending once started, the completion written
  // and *data filled when it ends; an owner without it reads as no bytes.
  virtual u32 readSettingOf(u32 user, u64 owner, u32 id, std::vector<u8>* data, Completion* completion) {
    return kResultFailure;
  }
  // Writes the user's own binary title setting `id`.
  virtual u32 writeSetting(u32 user, u32 id, const void* data, u32 bytes, Completion* completion) {
    return kResultFailure;
  }

  // What the network layer's service QoS measures; null: no service.
  virtual net::ServicePing* getServicePing() { return nullptr; }
};

// The user id of a network identity: 64 bits of the public key's BLAKE2b hash.
u64 userIdOf(const u8* publicKey);

Online& get();
// Installs a service (tests install a ScriptedOnline); null goes back to the
// default one.
void set(Online* service);

// A service whose users, names, settings and failures a test writes; it
// counts the calls it answers.
class ScriptedOnline : public Online {
public:
  struct User {
    bool mbSignedIn = false;
    char mName[64] = {};
    std::map<u32, ProfileSetting> mSettings;  // absent ids answer "not present"
    std::map<u32, std::u16string> mTexts;
    std::map<u32, std::basic_string<u8>> mBinaries;
  };

  bool isSignedIn(u32 user) override;
  bool getUserName(u32 user, char* buffer, u32 size) override;
  u32 readProfileSettings(u32 user, u32 count, const u32* ids, u32* resultsBytes,
                          ProfileSetting* results) override;

  u32 getSigninState(u32 user) override;
  bool checkPrivilege(u32 user, u32 privilege) override;
  bool getSigninInfo(u32 user, u32 flag, u64* id) override;
  u64 createListener(u32 areas) override;
  bool nextNotification(u64 listener, u32* id, u64* parameter) override;
  void closeListener(u64 listener) override;
  void closeHandle(u64 handle) override { mClosedHandles.push_back(handle); }
  u32 showSignin(u32 panes, u32 flags) override;
  // Each card shown: (user, id), in order.
  u32 showGamerCard(u32 user, u64 id) override {
    mGamerCards.push_back({user, id});
    return kResultSuccess;
  }
  struct GamerCard {
    u32 mUser;
    u64 mId;
  };
  std::vector<GamerCard> mGamerCards;
  u32 setContext(u32 user, u32 context, u32 value) override;
  bool writePresence(u32 user, u32 mode) override;
  bool hasAcceptedInvitation(u32 user, u8* kind) override;
  void takeAcceptedInvitation(u32 user) override;
  u32 showMessageBox(u32 user, const MessageBox& box, Completion* completion) override;
  // Protection here is a plain copy behind a 12-byte head (a marker, the
  // flags and a hash of the associated bytes), so a change to those bytes is
  // still found.
  u32 protectData(u32 flags, const void* source, u32 size, const void* associated, u32 associatedBytes,
                  void* target, u32* targetBytes) override;
  u32 unprotectData(const void* source, u32 size, const void* associated, u32 associatedBytes, void* target,
                    u32* targetBytes, u32* flags) override;
  // Queued when the user is signed in; the awards queued, oldest first.
  bool writeAward(u32 user, u32 award) override;
  u32 queryPrivilege(u32 user, u32 privilege, u32* answer) override;
  u32 queryMuteList(u32 user, u64 id, bool* muted) override;
  u32 areUsersFriends(u32 user, const u64* ids, u32 count, bool* friends) override;
  u32 setProperty(u32 user, u32 property, u32 bytes, const void* value) override;
  // A write ends at once unless mbHoldAchievements keeps it running.
  u32 writeAchievements(u32 count, const Achievement* list, Completion* completion) override;
  u32 cancel(Completion* completion) override;
  u32 getAcceptedInvite(u32 user, u8* record) override;
  // The lobby's sign-in as the script sets it.
  LobbyState getLobbyState() const override { return mLobbyState; }
  LobbyState mLobbyState = kLobbyNone;
  bool getNetIdentity(u32 user, u8* publicKey, u64* userId, u64* offlineId) override;
  bool signForUser(u32 user, const u8* message, u32 size, u8* signature) override;
  // Gives the user a signing key made from the seed (the same seed, the same key).
  void makeNetIdentity(u32 user, u32 seed);

  void signIn(u32 user, const char* name);
  void signOut(u32 user);
  void notify(u32 id, u64 parameter) { mNotifications.push_back({id, parameter}); }
  void setInteger(u32 user, u32 id, s64 value);
  void setReal(u32 user, u32 id, f64 value);
  void setText(u32 user, u32 id, const std::u16string& text);
  void setBinary(u32 user, u32 id, const std::basic_string<u8>& bytes);

  // Failure scripts: the size query answers this code instead of 122; the
  // filling read answers this code instead of success.
  u32 mSizeQueryResult = kResultInsufficientBuffer;
  u32 mReadResult = kResultSuccess;
  u32 mSizeQueryCount = 0;
  u32 mReadCount = 0;
  User mUsers[kUserMax];

  // Sign-in details of user 0 to 3 beyond signed in or not.
  u32 mOnlineState[kUserMax] = {};       // 2: signed in online (when signed in)
  bool mbMultiplayer[kUserMax] = {};
  u64 mOnlineId[kUserMax] = {};
  u64 mOfflineId[kUserMax] = {};
  // Notifications waiting, oldest first; a listener is made unless this is false.
  struct Notification {
    u32 mId;
    u64 mParameter;
  };
  std::deque<Notification> mNotifications;
  bool mbListenerWorks = true;
  u32 mListenerAreas = 0;
  bool mbListenerClosed = false;
  std::vector<u64> mClosedHandles;  // operation handles closed, in order
  // Overlay, presence, invitations and the message box.
  u32 mShowSigninResult = kResultSuccess;
  u32 mShowSigninPanes = 0;
  u32 mShowSigninFlags = 0;
  std::map<u32, u32> mContext;  // of the last user written
  u32 mPresenceMode = 0xFFFFFFFFu;
  u32 mPresenceWrites = 0;
  bool mbInvitation = false;
  u8 mInvitationKind = 0;
  u32 mInvitationTaken = 0;
  u32 mMessageBoxResult = kResultPending;
  u32 mMessageBoxCount = 0;
  u32 mMessageBoxUser = 0;
  MessageBox mLastBox;
  Completion* mpBoxCompletion = nullptr;
  // Protection: both steps answer this code instead when it is not success.
  u32 mProtectResult = kResultSuccess;
  u32 mProtectCalls = 0;
  struct Award {
    u32 mUser;
    u32 mAward;
  };
  std::deque<Award> mAwards;
  // Privileges 252 and 251 of each user (while signed in online), and a
  // failure code every privilege query answers instead when not success.
  bool mbCommunications[kUserMax] = {true, true, true, true};
  bool mbFriendsOnly[kUserMax] = {};
  u32 mPrivilegeResult = kResultSuccess;
  u32 mPrivilegeQueries = 0;
  std::vector<u64> mMuted[kUserMax];
  std::vector<u64> mFriends[kUserMax];
  u32 mMuteResult = kResultSuccess;  // answered instead when not success
  std::map<u32, std::vector<u8>> mProperties;
  // Achievements written (each id once), the start's answer and a hold.
  std::vector<u32> mAchievements;
  u32 mAchievementStarts = 0;
  u32 mAchievementStartResult = kResultPending;
  u32 mAchievementResult = kResultSuccess;
  bool mbHoldAchievements = false;
  Completion* mpAchievementCompletion = nullptr;
  bool mbInviteRecord = false;
  u8 mInviteRecord[kInviteBytes] = {};
  bool mbNetIdentity[kUserMax] = {};
  u8 mNetSecret[kUserMax][64] = {};

  // Storage: files by server path ("title/NAME", "user/ID/NAME" with the
  // user's online id in hex, "clip/ID/VIEW"), for users signed in online.
  // Title files are read-only. A transfer ends at once unless mbHoldStorage
  // keeps it running until finishStorage; a failure not 0 ends every
  // transfer with that extended error.
  bool buildStoragePath(u32 user, u32 facility, const std::string& name, std::string* path) override;
  bool buildClipPath(u32 user, u64 owner, u32 view, std::string* path) override;
  u32 enumerateStorage(u32 user, const std::string& path, u32 max, StorageTransfer* transfer,
                       bool wait) override;
  u32 downloadStorage(u32 user, const std::string& path, void* buffer, u32 size,
                      StorageTransfer* transfer) override;
  u32 uploadStorage(u32 user, const std::string& path, const void* data, u32 size,
                    StorageTransfer* transfer) override;
  u32 deleteStorage(u32 user, const std::string& path, StorageTransfer* transfer) override;
  void cancelStorage(StorageTransfer* transfer) override;
  void finishStorage();
  std::map<std::string, std::vector<u8>> mStorage;
  bool mbHoldStorage = false;
  u32 mStorageFailure = 0;
  u32 mStorageProgress = 40;  // what a held transfer reports
  u32 mStorageCalls = 0;
  struct HeldTransfer {
    StorageTransfer* mpTransfer;
    u32 mKind;  // 1 upload, 2 download, 3 delete, 4 enumerate
    std::string mPath;
    void* mpBuffer;
    u32 mSize;
    std::vector<u8> mData;
  };
  std::vector<HeldTransfer> mHeldTransfers;

  // Statistics in memory (StatsStore), names from the ids' entries of
  // mStatsNames; a call ends at once unless mbHoldStats keeps it running
  // until finishStats. A result not success fails every call that ends.
  u32 writeStats(u64 session, u64 xuid, u32 count, const StatsView* views, StatsTransfer* transfer) override;
  u32 readStatsByRank(u32 user, u32 start, u32 count, const StatsQuery& query, StatsRead* out,
                      StatsTransfer* transfer) override;
  u32 readStatsByUsers(u32 user, u32 count, const u64* ids, const StatsQuery& query, StatsRead* out,
                       StatsTransfer* transfer) override;
  // mFriendRecords[user]; none signed in online: kResultNotLoggedOn.
  u32 enumerateFriends(u32 user, u32 start, u32 max, std::vector<FriendRecord>* out,
                       StatsTransfer* transfer) override;
  u32 cancelStats(StatsTransfer* transfer) override;
  void finishStats();
  StatsStore* stats();
  std::map<u64, std::string> mStatsNames;
  std::vector<FriendRecord> mFriendRecords[kUserMax];
  bool mbHoldStats = false;
  u32 mStatsResult = kResultSuccess;
  u32 mStatsExtended = 0;
  struct StatsCall {
    u32 mKind;  // 1 write, 2 read by rank, 3 read by users, 4 friends
    u64 mSession;
    u64 mXuid;
    u32 mUser;
    std::vector<u64> mIds;
    u32 mStart, mCount;
  };
  std::vector<StatsCall> mStatsCalls;  // every call, in order

  // The dialogs shown, and title settings of any user by online id (a
  // write of user 0 lands under mOnlineId[0]); writes end at once unless
  // mbHoldSettings keeps them running until finishSettings.
  u32 showFriendsDialog(u32 user) override;
  u32 showUserDialog(u32 user, u64 id, u32 argument) override;
  u32 readSettingOf(u32 user, u64 owner, u32 id, std::vector<u8>* data, Completion* completion) override;
  u32 writeSetting(u32 user, u32 id, const void* data, u32 bytes, Completion* completion) override;
  void finishSettings();
  void dropHeldSetting(Completion* completion);
  u32 mDialogResult = kResultSuccess;
  u32 mFriendsDialogs = 0;
  std::vector<std::pair<u64, u32>> mUserDialogs;
  std::map<std::pair<u64, u32>, std::vector<u8>> mSettingsOf;
  u32 mSettingResult = kResultSuccess;  // answered instead by every read and write start when not success
  bool mbHoldSettings = false;
  u32 mSettingWrites = 0;
  std::vector<Completion*> mHeldSettings;

private:
  std::shared_ptr<StatsStore> mpStats;
  std::vector<StatsTransfer*> mHeldStats;
  u32 startTransfer(u32 user, HeldTransfer held, bool wait);
  void endTransfer(HeldTransfer& held);
};

}  // namespace online
