// Storage system base: users, notifications, presence, invitations, the save
// folder and the data protection, over the online layer.
#include "game/flow/system/sStorage.h"

#include <cstdio>
#include <cstring>

#include "core/ZeError.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/Online.h"
#include "platform/os/FileTransfer.h"
#include "platform/os/RegistryStore.h"

ZE_DTI_DEFINE(sStorage, cSystem, 0, 0)

sStorage* sStorage::spBase = nullptr;
sStorage::FolderSource sStorage::spFolderSource = nullptr;

namespace {

constexpr u32 kSystemFlagInputOff = 0x1000;  // input ignored while the overlay is open
constexpr const char* kMaker = "ORVANE";
constexpr const char* kDefaultTitle = "GREYWARD 5";

// Notification ids that end the frame's flags: the service says the rest of
// the frame's state is moot (session and connection teardown).
constexpr u32 kClearingIds[] = {0x10013, 0x2000002, 0x2000007, 0x2000008, 0x2000009,
                                0x4000001, 0x4000002, 0x4000003, 0x6000003};
constexpr u32 kConnectionId = 0x2000003;

// Presence rows: mode, then up to two context settings (id, value, whether
// the request's argument is added).
struct PresenceRow {
  u32 mMode;
  u32 mCount;
  struct {
    u32 mId;
    u32 mValue;
    bool mbArg;
  } mContext[2];
};
// The row's place is the index given to requestPresence, and updatePresence tests for 14 and 15 by
// number, so rows must not be reordered.
constexpr PresenceRow kPresence[sStorage::kPresenceNum] = {
    {0, 1, {{4, 0, false}}},  {0, 1, {{4, 1, false}}},  {0, 1, {{4, 2, false}}},
    {1, 2, {{0, 0, true}, {1, 0, false}}}, {1, 2, {{0, 0, true}, {1, 1, false}}},
    {2, 1, {{3, 0, false}}},  {2, 1, {{3, 3, false}}},  {2, 1, {{3, 1, false}}},
    {2, 1, {{3, 2, false}}},  {2, 1, {{3, 4, false}}},  {0, 1, {{4, 3, false}}},
    {0, 1, {{4, 4, false}}},  {0, 1, {{4, 5, false}}},  {0, 1, {{4, 6, false}}},
    {3, 1, {{6, 0, false}}},  {3, 1, {{6, 1, false}}},
};

}  // namespace

sStorage::sStorage() {
  spBase = this;
  // The order matters: clearUsers writes default records, whose mbStale is 0, and resetUsers then
  // marks them stale. The refresh comes last so that the state it reads is not wiped.
  clearUsers();
  resetUsers();
  mListener = online::get().createListener(kListenerAreas);
  refreshUsers();
}

sStorage::~sStorage() {
  closePendingHandle();
  if (mListener) online::get().closeListener(mListener);
  mListener = 0;
  if (spBase == this) spBase = nullptr;
}

void sStorage::closePendingHandle() {
  // Zero means no operation is in flight, so repeated calls, the destructor's among them, close a
  // handle once.
  if (!mPendingHandle) return;
  online::get().closeHandle(mPendingHandle);
  mPendingHandle = 0;
}

// ---- Users

void sStorage::setUserStale(s32 u, u8 stale) {
  // Dropping indices outside 0-3 lets setActiveUserStale pass on the active user unchecked, even
  // when it is -1.
  if (u < 0 || u >= kUserNum) return;
  auto guard = lock();
  mUser[u].mbStale = stale;
}

bool sStorage::isActiveUserMissing() const {
  if (mDefaultUser < 0 && mOverrideUser < 0) return true;
  return !isSignedIn(getActiveUser());
}

void sStorage::setActiveUserStale(u8 stale) { setUserStale(getActiveUser(), stale); }

s32 sStorage::getActiveState() const {
  const s32 u = getActiveUser();
  // Without a valid active user the answer is 0, which equals kStateNone.
  return u >= 0 && u < kUserNum ? mUser[u].mState : 0;
}

s32 sStorage::getActivePrevState() const {
  const s32 u = getActiveUser();
  return u >= 0 && u < kUserNum ? mUser[u].mPrevState : 0;
}

void sStorage::setActivePrevState(s32 v) {
  const s32 u = getActiveUser();
  if (u >= 0 && u < kUserNum) mUser[u].mPrevState = v;
}

void sStorage::markOnlineSave() {
  const s32 u = getActiveUser();
  if (u >= 0 && u < kUserNum) mUser[u].mbOnlineSave = 1;
}

bool sStorage::setDefaultUser(s32 u) {
  // Setting the same user again changes nothing: the override and pending users stay and no
  // refresh runs.
  if (u == mDefaultUser) return false;
  mDefaultUser = u;
  mOverrideUser = mPendingUser = -1;
  refreshUsers();
  return true;
}

void sStorage::takePendingUser() {
  // A pending user of -1 is taken as well and leaves storage without a default user.
  if (mPendingUser != mDefaultUser) mDefaultUser = mPendingUser;
  // The game pad system's main pad follows the user that storage acts for.
  if (mDefaultUser >= 0 && mDefaultUser < kUserNum) sInfoMan::env().mMainUser = mDefaultUser;
  mOverrideUser = mPendingUser = -1;
  refreshUsers();
}

void sStorage::releaseUsers() {
  // The override user is not touched, so getActiveUser can still answer it after this. When both
  // entries name the same user, the second pass just repeats the first.
  for (s32 u : {mDefaultUser, mPendingUser})
    if (u >= 0 && u < kUserNum) {
      mUser[u].mbStale = 1;
      // With -1 no presence row matches, so updatePresence writes again at its next valid request.
      mUser[u].mPresence = -1;
    }
  mDefaultUser = mPendingUser = -1;
}

void sStorage::releasePendingUser() {
  if (mPendingUser >= 0 && mPendingUser < kUserNum) {
    mUser[mPendingUser].mbStale = 1;
    mUser[mPendingUser].mPresence = -1;
  }
  mPendingUser = -1;
}

// Keeps the default user and the sign-in states; it drops the temporary choices and marks every
// record stale.
void sStorage::resetUsers() {
  mOverrideUser = mPendingUser = -1;
  mVersusReadNum = mVersusReadCount = 0;
  for (User& user : mUser) {
    user.mbStale = 1;
    user.mPresence = -1;
  }
}

void sStorage::clearUsers() {
  mDefaultUser = mOverrideUser = mPendingUser = mInvitationUser = -1;
  for (User& user : mUser) user = User{};
}

// Leaves mState and mPrevState alone, because refreshUsers calls this on a sign-out and
// getSignInChanges still needs the pair to report it.
void sStorage::resetUserRecord(User& user) {
  user.mbStale = 1;
  user.mbOnlineId = user.mbOnlineSave = 0;
  user.mPresence = -1;
  user.mOfflineId = 0;
  std::memset(user.mVersus, 0, sizeof(user.mVersus));
}

void sStorage::refreshUsers() {
  online::Online& service = online::get();
  for (s32 u = 0; u < kUserNum; ++u) {
    User& user = mUser[u];
    // getSignInChanges compares this pair, so a change lasts until the next refresh. Going from
    // none to local gives 0 and 1, a sign-in; a second refresh with the same answer gives 1 and 1,
    // no change.
    user.mPrevState = user.mState;
    user.mState = kStateNone;
    // Users 1-3 still go through the two lines above, which keep them at kStateNone.
    if (u != 0) continue;
    switch (service.getSigninState(0)) {
      case online::kSigninLocal:
        user.mState = kStateLocal;
        break;
      case online::kSigninOnline:
        user.mState = service.checkPrivilege(0, online::kPrivilegeMultiplayer) ? kStateMultiplayer : kStateOnline;
        user.mbOnlineId = 1;
        break;
      default:
        resetUserRecord(user);
        // Signed out, so the id queries are skipped; the record's offline id has just been zeroed.
        continue;
    }
    u64 id = 0;
    // The flag is only raised here, so a locally signed-in user with an online id has it too. It
    // falls again when the record is reset.
    if (service.getSigninInfo(0, online::kSigninInfoOnline, &id) && id != 0) user.mbOnlineId = 1;
    // Zeroed again so that a failed query cannot leave the online id to be stored as the offline
    // one.
    id = 0;
    service.getSigninInfo(0, online::kSigninInfoOffline, &id);
    // Another profile behind the same index reads as newly signed in.
    if (user.mOfflineId != 0 && user.mOfflineId != id) user.mPrevState = kStateNone;
    // Stored after the comparison above. If the id goes from 0x10 to 0x20 while the user stays
    // online, the previous state becomes none and getSignInChanges reports a sign-in.
    user.mOfflineId = id;
  }
}

bool sStorage::showSignIn(s32 kind, u32 panes) {
  const u32 result = online::get().showSignin(panes, kind == 1 ? 2 : 1);
  // mLastError is written on failure alone, so a later success leaves the older code in place.
  if (result != online::kResultSuccess) {
    mLastError = result;
    return false;
  }
  return true;
}

u32 sStorage::getSignInChanges() const {
  auto changesOf = [this](s32 u) -> u32 {
    if (u > 3) return kChangeSignedOut;
    const User& user = mUser[u];
    if (user.mState != kStateNone && user.mPrevState == kStateNone) return kChangeSignedIn;
    if (user.mState == kStateNone && user.mPrevState != kStateNone) return kChangeSignedOut;
    return 0;
  };
  if (mDefaultUser < 0) return 0;
  // The bits of both users are joined: a default user who signed out and a pending one who signed
  // in give 1 | 2 = 3.
  u32 changes = changesOf(mDefaultUser);
  if (mPendingUser >= 0) changes |= changesOf(mPendingUser);
  return changes;
}

// ---- Frame

void sStorage::move() {
  // Notifications go first: a sign-out seen here resets the user's mPresence, and updatePresence
  // can then write presence in the same frame.
  pumpNotification();
  updatePresence();
  pollInvitation();
}

void sStorage::pumpNotification() {
  // The flags describe one frame, and at most one notification is read per call. Three queued
  // notifications therefore take three frames, and a reader must look at mFlags before the next
  // move.
  mFlags = 0;
  if (!mListener) return;
  u32 id = 0;
  u64 parameter = 0;
  if (!online::get().nextNotification(mListener, &id, &parameter)) return;
  ZeMessageSink::report(ZeMessageSink::kOutputMessage, "sStorage: notification 0x%x (0x%llx)\n", id,
                        static_cast<unsigned long long>(parameter));
  cNoxMainState* main = cNoxMainState::get();
  switch (id) {
    case online::kNotifySystemUi: {
      if (parameter & 1) {
        mFlags |= kFlagOverlayOpened;
        if (main) main->setSystemFlag(kSystemFlagInputOff);
      } else {
        mFlags |= kFlagOverlayClosed;
        if (main) main->clearSystemFlag(kSystemFlagInputOff);
      }
      // The library's sign-in step waits for the service's window to open
      // and close: it hears of it here, as of sign-in changes.
      const u32 shown = u32(parameter & 1);
      if (sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox()) lib->onNotify(online::kNotifySystemUi, &shown);
      return;
    }
    case online::kNotifySigninChanged: {
      // The shift binds before the or. A parameter of 1, user 0 changed, gives 0x4 | 0x10000 =
      // 0x10004.
      mFlags |= kFlagSigninChanged | u32(parameter & 0xFFFF) << 16;
      refreshUsers();
      // The network library's sign-in object follows in the same frame.
      const u32 users = u32(parameter);
      if (sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox()) lib->onNotify(online::kNotifySigninChanged, &users);
      return;
    }
    case online::kNotifyConnection: {
      // The network library keeps the online connection status.
      const u32 status = u32(parameter);
      if (sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox()) lib->onNotify(online::kNotifyConnection, &status);
      return;
    }
    case online::kNotifyInviteAccepted: {
      // The network library keeps the accepted invite.
      mFlags = 0;
      const u32 user = u32(parameter);
      if (sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox()) lib->onNotify(online::kNotifyInviteAccepted, &user);
      return;
    }
    case online::kNotifyStorageDevices:
      mFlags |= kFlagStorageDevices;
      return;
    case online::kNotifyInputDevices:
      mFlags |= kFlagInputDevices;
      return;
    case kConnectionId:
      mFlags |= (parameter & 1) ? kFlagConnectionUp : kFlagConnectionDown;
      return;
    default:
      for (u32 clearing : kClearingIds)
        if (id == clearing) mFlags = 0;
      return;
  }
}

void sStorage::updatePresence() {
  s32 index = mPresenceIndex, argument = mPresenceArg;
  // An index outside the table leaves the presence last written as it is.
  if (index < 0 || index >= s32(kPresenceNum)) return;
  if (mDefaultUser < 0) {
    // With no default user every request but rows 14 and 15 is shown as row 1.
    if (index != 14 && index != 15) {
      index = 1;
      argument = 0;
    }
  } else if (mDefaultUser != 0 && mPendingUser != 0) {
    // Presence is written for user 0 alone, so row 0 replaces the request when neither the default
    // nor the pending user is user 0.
    index = 0;
    argument = 0;
  }
  User& user = mUser[0];
  // This runs each frame; the service is called only when the row or argument differs from what
  // was last written.
  if (user.mPresence == index && user.mPresenceArg == argument) return;
  const PresenceRow& row = kPresence[index];
  online::Online& service = online::get();
  // The contexts are set before the presence is written. Row 3 with argument 5 sets context 0 to 0
  // + 5 = 5 and context 1 to 0, then writes mode 1.
  for (u32 i = 0; i < row.mCount; ++i)
    service.setContext(0, row.mContext[i].mId, row.mContext[i].mValue + (row.mContext[i].mbArg ? u32(argument) : 0));
  service.writePresence(0, row.mMode);
  user.mPresence = index;
  user.mPresenceArg = argument;
}

void sStorage::pollInvitation() {
  // One invitation is handled at a time: polling rests until takeInvitation clears both marks.
  if (mbInvitationPending || mbInvitationTaken) return;
  u8 kind = 0;
  if (!online::get().hasAcceptedInvitation(0, &kind)) return;
  mInvitationUser = 0;
  mbInvitationKind = kind;
  mbInvitationPending = 1;
}

void sStorage::takeInvitation() {
  if (mInvitationUser >= 0) online::get().takeAcceptedInvitation(u32(mInvitationUser));
  // Cleared even when no user was recorded, so that polling can start again.
  mbInvitationTaken = mbInvitationPending = 0;
  mInvitationUser = -1;
}

// ---- Save folder

std::string sStorage::toPathComponent(const char* name, u64 offlineId) {
  // The name becomes a folder, so an empty one, the two relative names and anything over 32 bytes
  // are refused.
  bool usable = name && name[0] && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
                std::strlen(name) <= kNameMax;
  for (const char* p = name; usable && *p; ++p) {
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not negative and taken
    // for control characters.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') usable = false;
  }
  if (usable) return name;
  // An id of 0 means none is known, and the empty answer makes the callers give up instead of
  // sharing a folder named by zeros.
  if (offlineId == 0) return {};
  // Sixteen digits and the terminator. Id 0x1a2b gives "0000000000001a2b", the same width for
  // every id.
  char hex[17];
  std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(offlineId));
  return hex;
}

std::string sStorage::mainSaveFolder() {
  if (spFolderSource) return spFolderSource();
  std::string path;
  // When the main state exists its answer is final: if it fails, the path stays empty and the
  // default title below is not tried.
  if (cNoxMainState* main = cNoxMainState::get()) {
    char buffer[1024];
    if (main->makeSaveFolder(buffer, sizeof(buffer))) path = buffer;
    return path;
  }
  if (!platform::os::makeSaveFolder(kMaker, kDefaultTitle, &path)) path.clear();
  return path;
}

std::string sStorage::getSaveFolder() const {
  char name[kNameMax + 1] = {};
  // A failed name query leaves an empty name, which sends toPathComponent to the offline id.
  if (!online::get().getUserName(0, name, sizeof(name))) name[0] = '\0';
  const std::string component = toPathComponent(name, mUser[0].mOfflineId);
  const std::string base = mainSaveFolder();
  // Joining an empty component would answer the main folder itself, which is not the user's own.
  if (component.empty() || base.empty()) return {};
  return base + "/" + component;
}

s32 sStorage::createSaveFolder() const {
  char name[kNameMax + 1] = {};
  if (!online::get().getUserName(0, name, sizeof(name))) name[0] = '\0';
  const std::string component = toPathComponent(name, mUser[0].mOfflineId);
  const std::string base = mainSaveFolder();
  if (component.empty() || base.empty()) return -1;
  // Makes the user's folder inside the main one and turns the result into 0 or -1.
  return os::makeFolderIn(base, component) ? 0 : -1;
}

// ---- Data protection

u32 sStorage::protectData(const void* source, u32 size, void* target, u32 capacity, const void* associated,
                          u32 associatedBytes) {
  if (!source || !size || !target || size > kProtectMax) return 0;
  const s32 u = getActiveUser();
  // Protection is offline-only unless a valid active user has a save marked online.
  const bool offline = u < 0 || u >= kUserNum || !mUser[u].mbOnlineSave;
  const u32 flags = offline ? online::kProtectOfflineOnly : 0;
  online::Online& service = online::get();
  u32 needed = 0;
  // The first call passes no target, only to learn the block's size. Too small a buffer is thus
  // the expected answer; any other result, or a size over the limit or capacity, ends with 0
  // before the target is written.
  if (service.protectData(flags, source, size, associated, associatedBytes, nullptr, &needed) !=
          online::kResultBufferTooSmall ||
      needed == 0 || needed > kProtectMax || needed > capacity)
    return 0;
  // Goes in as the room offered and comes back as the size written, which may be smaller than
  // needed but not larger.
  u32 made = needed;
  if (service.protectData(flags, source, size, associated, associatedBytes, target, &made) != online::kResultSuccess ||
      made == 0 || made > needed)
    return 0;
  return made;
}

u32 sStorage::unprotectData(const void* source, u32 size, void* target, u32 capacity, const void* associated,
                            u32 associatedBytes) {
  if (!source || !size || !target || size > kProtectMax) return 0;
  online::Online& service = online::get();
  // Starts as offline-only, so the save is marked online only if the service clears that bit. The
  // mark then makes the next protectData leave out the offline-only flag.
  u32 needed = 0, flags = online::kProtectOfflineOnly;
  // The same two steps as in protectData: ask for the plain size, then fill the target.
  if (service.unprotectData(source, size, associated, associatedBytes, nullptr, &needed, nullptr) !=
          online::kResultBufferTooSmall ||
      needed == 0 || needed > kProtectMax || needed > capacity)
    return 0;
  u32 made = needed;
  if (service.unprotectData(source, size, associated, associatedBytes, target, &made, &flags) !=
          online::kResultSuccess ||
      made == 0 || made > needed)
    return 0;
  // Data bound to the online account marks the user's save as online.
  if (!(flags & online::kProtectOfflineOnly)) markOnlineSave();
  // The size the service wrote, not the capacity, tells the caller how much of the target is
  // valid.
  return made;
}
