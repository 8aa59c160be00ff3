// The local online service: one profile on this machine, user 0, kept in a
// folder of its own (display name, a random offline id, profile settings and
// the key that protects the save file's head). It is signed in while its
// profile exists; users 1-3 never are, and nothing here reaches a network.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/online/Online.h"
#include "platform/online/net/Net.h"
#include "platform/online/session/LocalSessions.h"

namespace online {

namespace lobby {
class Link;
}  // namespace lobby

class LocalOnline : public Online, public LobbyAccess, public net::ServicePing {
public:
  static constexpr u32 kKeyBytes = 32;
  // Protected block: a random nonce, then the data and its 16-byte tag.
  static constexpr u32 kNonceBytes = 24;
  static constexpr u32 kTagBytes = 16;
  static constexpr u32 kMaxProtectBytes = 0x10000;

  LocalOnline();
  ~LocalOnline() override;
  LocalOnline(const LocalOnline&) = delete;
  LocalOnline& operator=(const LocalOnline&) = delete;

  // "$XDG_DATA_HOME/ORVANE/GREYWARD 5/profile" (a relative or missing
  // XDG_DATA_HOME means "~/.local/share"); empty when there is no home.
  static std::string defaultFolder();

  // Opens the profile in `folder`, making the folder (mode 0700) and a new
  // profile with a new key when none exists. False (signed out, one
  // diagnostic) when the folder cannot be made or the profile is unreadable.
  bool open(const std::string& folder);
  bool isOpen() const { return mbOpen; }
  const std::string& getName() const { return mName; }
  u64 getOfflineId() const { return mOfflineId; }

  bool isSignedIn(u32 user) override;
  // 2 while the profile is signed in to the local lobby, else 1 (open) or 0.
  u32 getSigninState(u32 user) override;
  // Multiplayer needs the lobby's sign-in.
  bool checkPrivilege(u32 user, u32 privilege) override;
  bool getUserName(u32 user, char* buffer, u32 size) override;
  LobbyState getLobbyState() const override;
  u32 readProfileSettings(u32 user, u32 count, const u32* ids, u32* resultsBytes,
                          ProfileSetting* results) override;
  bool getSigninInfo(u32 user, u32 flag, u64* id) override;
  u64 createListener(u32 areas) override;
  bool nextNotification(u64 listener, u32* id, u64* parameter) override;
  void closeListener(u64 listener) override;
  u32 setContext(u32 user, u32 context, u32 value) override;
  bool writePresence(u32 user, u32 mode) override;
  u32 protectData(u32 flags, const void* source, u32 size, const void* associated, u32 associatedBytes,
                  void* target, u32* targetBytes) override;
  u32 unprotectData(const void* source, u32 size, const void* associated, u32 associatedBytes, void* target,
                    u32* targetBytes, u32* flags) override;
  bool getNetIdentity(u32 user, u8* publicKey, u64* userId, u64* offlineId) override;
  bool signForUser(u32 user, const u8* message, u32 size, u8* signature) override;
  // Privileges 252 and 251 from the profile's settings 0x100500FC and
  // 0x100500FB (communications allowed unless set to 0); the multiplayer
  // privilege needs the sign-in to the local lobby (useLobby).
  u32 queryPrivilege(u32 user, u32 privilege, u32* answer) override;
  // The files "mute" and "friends": one hexadecimal id a line, at most 256
  // (a longer list is refused whole, as is a link or a file open to others).
  u32 queryMuteList(u32 user, u64 id, bool* muted) override;
  u32 areUsersFriends(u32 user, const u64* ids, u32 count, bool* friends) override;
  // The community dialogs have no window here: each opens and closes at
  // once (system-UI notifications 1 then 0), for the signed-in user only and
  // not while the sign-in dialog is up. The friends dialog's list is the
  // "friends" file: it is read again (refused, the dialog fails) and, while
  // signed in to the lobby, its friendships are asked again. The user dialog
  // needs a user id; the last one shown is kept.
  u32 showFriendsDialog(u32 user) override;
  u32 showUserDialog(u32 user, u64 id, u32 argument) override;
  struct UserDialog {
    u64 mId = 0;
    u32 mArgument = 0;
  };
  const UserDialog& getLastUserDialog() const { return mLastUserDialog; }
  u32 setProperty(u32 user, u32 property, u32 bytes, const void* value) override;
  // "achievements": appended records of the id and a MAC keyed with the
  // profile key; an id written before is not written again, a record whose
  // MAC does not hold is skipped. The write ends at once.
  u32 writeAchievements(u32 count, const Achievement* list, Completion* completion) override;
  // The achievement ids the file holds, in their order (tests, debug page).
  std::vector<u32> readAchievements();

  // ---- The local lobby ([NETWORK] Lobby "a.b.c.d:port" and LobbyKey, the
  // lobby's public key in 64 hex digits). No address: the profile stays
  // signed in locally. An address without a usable key refuses the online
  // sign-in with one line (false). Otherwise the profile signs in through
  // a link stepped with every notification poll; once signed in its state
  // is 2 (a sign-in change and 0x02000001 established are raised), and a
  // lost channel raises 0x02000001 not established and falls back to 1.
  bool useLobby(const std::string& address, const std::string& keyText);
  // Milliseconds of a monotonic clock for the link (tests inject theirs).
  using Clock = u64 (*)();
  void setClock(Clock clock) { mpClock = clock; }
  // The lobby client while signed in, else null.
  lobby::Client* getLobbyClient() override;
  // The profile's properties (32- and 64-bit ones, big-endian) and contexts
  // as set, for the rows its sessions are published with.
  void describeSession(lobby::SessionRow* row) override;
  // The ids of the "friends" file (none when it is missing or refused).
  std::vector<u64> getFriends() override;
  // An invite relayed by the lobby whose signature held becomes the accepted
  // invite (session id at 20, host address at 28, key at 64, a private slot
  // asked at 80) and raises 0x02000002 for user 0.
  u32 getAcceptedInvite(u32 user, u8* record) override;
  // Steps the link once (poll does; tests step it themselves).
  void stepLobby();
  // Leaderboards through the lobby while signed in; each call ends when its
  // answer arrives, or fails when the channel is lost first.
  u32 writeStats(u64 session, u64 xuid, u32 count, const StatsView* views, StatsTransfer* transfer) override;
  u32 readStatsByRank(u32 user, u32 start, u32 count, const StatsQuery& query, StatsRead* out,
                      StatsTransfer* transfer) override;
  u32 readStatsByUsers(u32 user, u32 count, const u64* ids, const StatsQuery& query, StatsRead* out,
                       StatsTransfer* transfer) override;
  u32 cancelStats(StatsTransfer* transfer) override;
  // The lobby's friendships: the ids of the "friends" file are asked at
  // every sign-in, and a friendship holds once both sides asked.
  u32 enumerateFriends(u32 user, u32 start, u32 max, std::vector<FriendRecord>* out,
                       StatsTransfer* transfer) override;
  // Title settings kept by the lobby: the profile's own binary ones
  // written, any user's read.
  u32 readSettingOf(u32 user, u64 owner, u32 id, std::vector<u8>* data, Completion* completion) override;
  u32 writeSetting(u32 user, u32 id, const void* data, u32 bytes, Completion* completion) override;
  // A setting call still waiting gets no answer written.
  u32 cancel(Completion* completion) override;
  // Storage kept by the lobby: this title's files, the profile's own files
  // and the game clips of any user (LobbyStorage.h).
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
  // The sign-in dialog is a new sign-in attempt to the lobby, without a
  // window: notification 9 with 1, then, once signed in or after at most
  // kSigninDialogMs, 9 with 0. Without a lobby the attempt ends at once.
  static constexpr u64 kSigninDialogMs = 5000;
  // After a lost or refused channel the sign-in is tried again, first after
  // kLobbyRetryMs, each further failure doubling the wait up to
  // kLobbyRetryMaxMs; a sign-in starts over at the first wait.
  static constexpr u64 kLobbyRetryMs = 10000, kLobbyRetryMaxMs = 160000;
  u32 showSignin(u32 panes, u32 flags) override;

  // The service QoS is a ping over the lobby channel: none without a lobby
  // address, unreachable while not signed in, lost without its pong within
  // kServicePingMs of the ping's start, when it goes out.
  static constexpr u64 kServicePingMs = 2000;
  net::ServicePing* getServicePing() override { return this; }
  s32 startPing() override;
  s32 pollPing(u32* rttMs) override;
  void cancelPing() override { mbPinging = false; }

  // The number of game controllers attached (negative: not known). Every
  // change between two polls gives an input-devices notification. Null
  // leaves device changes unreported.
  using DeviceCount = int (*)();
  void setDeviceCountSource(DeviceCount source);

  // Presence as last written, for the tests and the debug page.
  u32 getPresenceMode() const { return mPresenceMode; }
  u32 getContext(u32 context) const;

private:
  std::vector<u32> parseAchievements(const std::string& bytes) const;
  // The "achievements" bytes (none when missing); false when refused.
  bool readAchievementFile(std::string* bytes) const;
  struct State;
  bool openProfile(const std::string& folder);
  void loadIdentity(int dirFd, const std::string& folder);
  bool profilePresent() const;
  bool readIdList(const char* file, std::vector<u64>* ids);
  void poll();
  void queue(u32 id, u64 parameter);
  State* mpState;
  bool mbOpen = false;
  bool mbProfileSeen = false;
  std::string mFolder;
  std::string mName;
  u64 mOfflineId = 0;
  u32 mPresenceMode = 0;
  DeviceCount mpDeviceCount = nullptr;
  int mDeviceCount = -1;
  std::unique_ptr<lobby::Link> mpLobby;
  std::map<u32, std::vector<u8>> mProperties;
  Clock mpClock = nullptr;
  bool mbLobbySignedIn = false;
  std::string mLobbyAddress;
  u8 mLobbyPin[32] = {};
  bool mbSigninDialog = false;
  UserDialog mLastUserDialog;
  // Whether a community dialog may open now; then its open and close.
  u32 checkDialog(u32 user);
  void showWindowlessDialog();
  u8 mInvite[kInviteBytes] = {};
  bool mbInvite = false;
  u64 mSigninDialogEndMs = 0;
  u64 mLobbyRetryAtMs = 0;  // 0: no attempt waits
  u64 mLobbyRetryWaitMs = kLobbyRetryMs;
  bool mbLobbyFailureTold = false;  // the refusal line once per run of failures
  // How the last link to the lobby was lost (kNoFault: none lost since the
  // last sign-in).
  u8 mLobbyFault = 0;
  // [NETWORK] LobbyKey was no key at all: the lobby was not tried.
  bool mLobbyKeyRefused = false;
  bool mbPinging = false;
  u32 mPingToken = 0;
  u64 mPingSentMs = 0;
  // When the lobby step took the pong in (0: not yet): the round trip ends
  // there, however late the poll reads it.
  u64 mPongAtMs = 0;
  // The lobby client holds the pong of the ping in flight.
  bool hasPong();
  void notePong();
  u64 nowMs() const;
  void openLink();
  void takeStatsAnswers();
  void failStats();
  std::vector<StatsTransfer*> mStatsWrites;  // waiting for their answers, in order
  struct StatsWaiting {
    u32 mToken;
    StatsRead* mpOut;
    StatsTransfer* mpTransfer;
  };
  std::vector<StatsWaiting> mStatsReads;
  struct FriendsWaiting {
    std::vector<FriendRecord>* mpOut;
    StatsTransfer* mpTransfer;
    u32 mStart, mMax;
  };
  std::vector<FriendsWaiting> mFriendLists;
  std::vector<Completion*> mSettingWrites;
  struct SettingWaiting {
    u32 mToken;
    std::vector<u8>* mpOut;
    Completion* mpCompletion;
  };
  std::vector<SettingWaiting> mSettingReads;
  struct StorageWaiting {
    u32 mToken;
    u8 mOp;
    void* mpBuffer;
    u32 mSize, mMax;
    StorageTransfer* mpTransfer;
  };
  std::vector<StorageWaiting> mStorageWaits;
  u32 startStorage(u32 user, u8 op, const std::string& path, const void* bytes, u32 size, void* buffer,
                   StorageTransfer* transfer);
  u32 mStatsToken = 0;
};

// Opens the local profile in its default folder and installs the service
// for get(); false when no profile could be had (the offline service stays).
// The voice chat's engines use the machine's SDL voice devices from then on.
bool startLocalService();
// The local service's lobby sign-in (LocalOnline::useLobby) once started;
// false when refused or when there is no local service.
bool startLobbySignIn(const std::string& address, const std::string& keyText);
// The local service once started, else null.
LocalOnline* localService();

}  // namespace online
