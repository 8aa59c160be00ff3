// The storage system's base: the sign-in state of the local users as the
// online service reports it, which user storage acts for, the service's
// notifications turned into one flag word per frame, rich presence, accepted
// invitations, the signed-in user's save folder and the protection of the
// save file's head. The game's storage system derives from it.
#pragma once

#include <string>

#include "core/object/cSystem.h"

class sStorage : public cSystem {
  ZE_DTI_DECLARE(sStorage)
public:
  static constexpr s32 kUserNum = 4;
  static constexpr u32 kProtectMax = 0x10000;
  static constexpr u32 kNameMax = 32;
  static constexpr u32 kPresenceNum = 16;
  static constexpr u32 kListenerAreas = 0x2F;

  enum NotifyFlag : u32 {
    kFlagOverlayOpened = 0x1,
    kFlagOverlayClosed = 0x2,
    kFlagSigninChanged = 0x4,  // the mask of changed users in bits 16-31
    kFlagStorageDevices = 0x8,
    kFlagInputDevices = 0x10,
    kFlagConnectionUp = 0x20,
    kFlagConnectionDown = 0x40,
  };
  enum State : s32 { kStateNone = 0, kStateLocal = 1, kStateOnline = 2, kStateMultiplayer = 3 };
  enum Change : u32 { kChangeSignedOut = 1, kChangeSignedIn = 2 };

  struct User {
    s32 mState = 0;
    s32 mPrevState = 0;
    u8 mbStale = 0;
    u8 mbOnlineId = 0;
    u8 mbOnlineSave = 0;
    s32 mPresence = -1;
    s32 mPresenceArg = 0;
    u8 mVersus[64] = {};
    u64 mOfflineId = 0;
  };

  sStorage();
  ~sStorage() override;
  static sStorage* getBase() { return spBase; }

  void cleanup() override {}
  void move() override;

  // ---- User queries (an index outside 0-3 answers the stated default).
  bool isSignedIn(s32 u) const { return u >= 0 && u < kUserNum && mUser[u].mState != kStateNone; }
  bool isSignedInOnline(s32 u) const { return u >= 0 && u < kUserNum && mUser[u].mState >= kStateOnline; }
  bool isNotSignedIn(s32 u) const { return u < 0 || u >= kUserNum || mUser[u].mState == kStateNone; }
  bool isUserStale(s32 u) const { return u < 0 || u >= kUserNum || mUser[u].mbStale != 0; }
  void setUserStale(s32 u, u8 stale);
  bool isAwardUser(s32 u) const { return isSignedIn(u) && !isUserStale(u) && mUser[u].mbOnlineSave != 0; }
  bool hasOnlineId(s32 u) const { return u >= 0 && u < kUserNum && mUser[u].mbOnlineId != 0; }
  const User& getUser(s32 u) const { return mUser[u >= 0 && u < kUserNum ? u : 0]; }

  // ---- The active user: the override when set, else the default.
  s32 getActiveUser() const { return mOverrideUser >= 0 ? mOverrideUser : mDefaultUser; }
  void setActiveUser(s32 u) { mOverrideUser = u; }
  bool isActiveUserMissing() const;
  // The active user has no storage slot (0-3) to save to.
  bool isActiveSlotMissing() const { return getActiveUser() < 0 || getActiveUser() >= kUserNum; }
  bool isActiveSignedIn() const { return isSignedIn(getActiveUser()); }
  bool isActiveUserStale() const { return isUserStale(getActiveUser()); }
  void setActiveUserStale(u8 stale);
  s32 getActiveState() const;
  s32 getActivePrevState() const;
  void setActivePrevState(s32 v);
  void markOnlineSave();

  bool setDefaultUser(s32 u);
  void takePendingUser();
  void releaseUsers();
  void releasePendingUser();
  void resetUsers();
  void clearUsers();
  s32 getDefaultUser() const { return mDefaultUser; }
  s32 getPendingUser() const { return mPendingUser; }
  void setPendingUser(s32 u) { mPendingUser = u; }
  s32 getOverrideUser() const { return mOverrideUser; }

  bool showSignIn(s32 kind, u32 panes);
  u32 getSignInChanges() const;
  // Reads user 0's state from the online service (users 1-3 never sign in).
  void refreshUsers();

  void requestPresence(s32 index, s32 argument) {
    mPresenceIndex = index;
    mPresenceArg = argument;
  }
  void setStampHigh(s32 argument) { mPresenceArg = argument; }

  // The signed-in user's save folder: the main save folder and the user's
  // name as one path component (the offline id in hex when the name cannot
  // be one). Empty when there is no such folder to be had.
  std::string getSaveFolder() const;
  // The same, making the user's folder: 0 made or there, -1 not possible.
  s32 createSaveFolder() const;
  // The name as a single safe path component, or empty.
  static std::string toPathComponent(const char* name, u64 offlineId);

  // Protects `size` bytes into `target` (`capacity` bytes) with `associated`
  // bound to them; the block's size, 0 on any failure (also when it would
  // not fit). Unprotect answers the plain size, 0 on any failure.
  u32 protectData(const void* source, u32 size, void* target, u32 capacity, const void* associated = nullptr,
                  u32 associatedBytes = 0);
  u32 unprotectData(const void* source, u32 size, void* target, u32 capacity, const void* associated = nullptr,
                    u32 associatedBytes = 0);

  // Closes the online service's handle of the operation in flight, if any;
  // afterwards none is pending.
  void closePendingHandle();

  void takeInvitation();
  bool isInvitationPending() const { return mbInvitationPending != 0; }

  // Main save folder provider: the main system's when it exists; tests
  // point it at their own folder.
  using FolderSource = std::string (*)();
  static void setFolderSource(FolderSource source) { spFolderSource = source; }

  u32 mFlags = 0;
  u8 mbInvitationsHeld = 1;
  u8 mbInvitationPending = 0;
  u8 mbInvitationTaken = 0;
  u8 mbInvitationKind = 0;
  s32 mVersusReadNum = 0;
  s32 mVersusReadCount = 0;
  s32 mFileRequest = 0;
  u32 mLastError = 0;
  s32 mDefaultUser = -1;
  s32 mOverrideUser = -1;
  s32 mPendingUser = -1;
  s32 mInvitationUser = -1;
  u32 mDataSize = 0;
  s32 mPresenceIndex = 0;
  s32 mPresenceArg = 0;
  u64 mPendingHandle = 0;  // the online service's overlapped operation in flight; 0 none

protected:
  User mUser[kUserNum];

private:
  void pumpNotification();
  void updatePresence();
  void pollInvitation();
  void resetUserRecord(User& user);
  static std::string mainSaveFolder();

  u64 mListener = 0;
  static sStorage* spBase;
  static FolderSource spFolderSource;
};
