// The scripted online service and the service switch of the online layer.
#include <algorithm>
#include <cstring>
#include <sodium.h>

#include "platform/online/Online.h"

namespace online {

namespace {
ScriptedOnline& offlineService() {
  static ScriptedOnline service;  // nobody signs in
  return service;
}
Online* sInstalled = nullptr;
}  // namespace

// Without an installed service, callers get the fallback where no user is signed in, so the
// reference can be used without a check. Passing null to set() goes back to that fallback. Only
// the pointer is kept, so an installed service has to outlive its use here.
Online& get() { return sInstalled ? *sInstalled : offlineService(); }
void set(Online* service) { sInstalled = service; }

bool ScriptedOnline::isSignedIn(u32 user) { return user < kUserMax && mUsers[user].mbSignedIn; }

// A name that doesn't fit is cut to size - 1 characters and still terminated; size 1 yields an
// empty string. Size 0 is refused first because size - 1 would wrap.
bool ScriptedOnline::getUserName(u32 user, char* buffer, u32 size) {
  if (!isSignedIn(user) || !buffer || size == 0) return false;
  const size_t length = std::min<size_t>(std::strlen(mUsers[user].mName), size - 1);
  std::memcpy(buffer, mUsers[user].mName, length);
  buffer[length] = '\0';
  return true;
}

// Works in two steps: a call without `results` reports the bytes needed, and a second call with a
// buffer of that size fills it.
u32 ScriptedOnline::readProfileSettings(u32 user, u32 count, const u32* ids, u32* resultsBytes,
                                        ProfileSetting* results) {
  if (!isSignedIn(user) || !ids || !resultsBytes) return kResultFailure;
  const u32 needed = count * u32(sizeof(ProfileSetting));
  if (!results) {
    ++mSizeQueryCount;
    *resultsBytes = needed;
    // The size query has its own scripted result, apart from mReadResult, so either step can be
    // made to fail alone.
    return mSizeQueryResult;
  }
  ++mReadCount;
  // The buffer check comes before the scripted result, so a short buffer is reported as such even
  // when reads are set to fail.
  if (*resultsBytes < needed) return kResultInsufficientBuffer;
  if (mReadResult != kResultSuccess) return mReadResult;
  const User& u = mUsers[user];
  for (u32 i = 0; i < count; ++i) {
    ProfileSetting answer;
    auto found = u.mSettings.find(ids[i]);
    if (found != u.mSettings.end()) answer = found->second;
    // Set after the copy, so answer i carries ids[i] even for a setting that was never stored and
    // is otherwise default.
    answer.mId = ids[i];
    // The pointers handed out lead into the user's stored text or binary, not into a copy, so they
    // hold only until that setting is changed. Sizes are in bytes without a terminator: five
    // char16_t units give 10. If an id has both, the text wins.
    if (auto text = u.mTexts.find(ids[i]); text != u.mTexts.end()) {
      answer.mpData = text->second.data();
      answer.mDataBytes = u32(text->second.size() * sizeof(char16_t));
    } else if (auto bin = u.mBinaries.find(ids[i]); bin != u.mBinaries.end()) {
      answer.mpData = bin->second.data();
      answer.mDataBytes = u32(bin->second.size());
    }
    results[i] = answer;
  }
  return kResultSuccess;
}

void ScriptedOnline::signIn(u32 user, const char* name) {
  if (user >= kUserMax) return;
  mUsers[user].mbSignedIn = true;
  // strncpy zero-fills behind a shorter name, so nothing of a longer earlier name is left over.
  std::strncpy(mUsers[user].mName, name ? name : "", sizeof(mUsers[user].mName) - 1);
}

// Only the flag changes: the name, settings and identity stay and are there again at the next
// signIn.
void ScriptedOnline::signOut(u32 user) {
  if (user < kUserMax) mUsers[user].mbSignedIn = false;
}

void ScriptedOnline::setInteger(u32 user, u32 id, s64 value) {
  if (user >= kUserMax) return;
  ProfileSetting& s = mUsers[user].mSettings[id];
  s.mbPresent = true;
  s.mInteger = value;
}

void ScriptedOnline::setReal(u32 user, u32 id, f64 value) {
  if (user >= kUserMax) return;
  ProfileSetting& s = mUsers[user].mSettings[id];
  s.mbPresent = true;
  s.mReal = value;
}

// The characters go to mTexts, while the mSettings entry only marks the id as present;
// readProfileSettings joins the two by id.
void ScriptedOnline::setText(u32 user, u32 id, const std::u16string& text) {
  if (user >= kUserMax) return;
  mUsers[user].mSettings[id].mbPresent = true;
  mUsers[user].mTexts[id] = text;
}

void ScriptedOnline::setBinary(u32 user, u32 id, const std::basic_string<u8>& bytes) {
  if (user >= kUserMax) return;
  mUsers[user].mSettings[id].mbPresent = true;
  mUsers[user].mBinaries[id] = bytes;
}

}  // namespace online

namespace online {

namespace {
constexpr u32 kScriptedMarker = 0x54524053u;  // "S@RT"
constexpr u32 kScriptedHead = 12;              // marker, flags, sum of the associated bytes

// The result depends on byte order as well as values. With zero bytes the start value comes back
// and `data` isn't touched, so it may then be null.
u32 sumOf(const void* data, u32 bytes) {
  u32 sum = 0x9E3779B9u;
  const u8* p = static_cast<const u8*>(data);
  for (u32 i = 0; i < bytes; ++i) sum = (sum ^ p[i]) * 16777619u;
  return sum;
}
}  // namespace

// mOnlineState counts only while the user is signed in. The isSignedIn test also bounds `user`
// before it is used as an index.
u32 ScriptedOnline::getSigninState(u32 user) {
  if (!isSignedIn(user)) return kSigninNone;
  return mOnlineState[user] >= kSigninOnline ? kSigninOnline : kSigninLocal;
}

bool ScriptedOnline::checkPrivilege(u32 user, u32 privilege) {
  return privilege == kPrivilegeMultiplayer && getSigninState(user) == kSigninOnline && mbMultiplayer[user];
}

bool ScriptedOnline::getSigninInfo(u32 user, u32 flag, u64* id) {
  // Cleared before any check, so a failed call leaves 0 rather than an old id.
  if (id) *id = 0;
  if (!id || !isSignedIn(user)) return false;
  *id = flag == kSigninInfoOnline ? mOnlineId[user] : mOfflineId[user];
  return true;
}

// 1 is the only valid handle and 0 means the listener could not be made. Opening again lifts an
// earlier close but keeps the queue, so notifications queued beforehand are still delivered.
u64 ScriptedOnline::createListener(u32 areas) {
  mListenerAreas = areas;
  mbListenerClosed = false;
  return mbListenerWorks ? 1 : 0;
}

bool ScriptedOnline::nextNotification(u64 listener, u32* id, u64* parameter) {
  // An entry is removed only after both outputs are known to be there, so a refused call loses no
  // notification.
  if (listener != 1 || mbListenerClosed || mNotifications.empty() || !id || !parameter) return false;
  *id = mNotifications.front().mId;
  *parameter = mNotifications.front().mParameter;
  mNotifications.pop_front();
  return true;
}

void ScriptedOnline::closeListener(u64 listener) {
  if (listener == 1) mbListenerClosed = true;
}

u32 ScriptedOnline::showSignin(u32 panes, u32 flags) {
  mShowSigninPanes = panes;
  mShowSigninFlags = flags;
  return mShowSigninResult;
}

u32 ScriptedOnline::setContext(u32 user, u32 context, u32 value) {
  if (!isSignedIn(user)) return kResultFailure;
  // Stored by context alone: the user only decides whether the call is accepted, and a later write
  // replaces the value whoever makes it.
  mContext[context] = value;
  return kResultSuccess;
}

bool ScriptedOnline::writePresence(u32 user, u32 mode) {
  if (user != 0 || !isSignedIn(user)) return false;
  mPresenceMode = mode;
  ++mPresenceWrites;
  return true;
}

// Only looks at the invitation; takeAcceptedInvitation uses it up. Both answer for user 0 alone.
bool ScriptedOnline::hasAcceptedInvitation(u32 user, u8* kind) {
  if (user != 0 || !mbInvitation) return false;
  if (kind) *kind = mInvitationKind;
  return true;
}

void ScriptedOnline::takeAcceptedInvitation(u32 user) {
  if (user != 0 || !mbInvitation) return;
  mbInvitation = false;
  ++mInvitationTaken;
}

u32 ScriptedOnline::showMessageBox(u32 user, const MessageBox& box, Completion* completion) {
  ++mMessageBoxCount;
  mMessageBoxUser = user;
  mLastBox = box;
  // The completion is touched only when the box is scripted to stay open. Its address is then
  // kept, so it must live until the box is finished.
  if (mMessageBoxResult == kResultPending && completion) {
    completion->mbPending = true;
    mpBoxCompletion = completion;
  }
  return mMessageBoxResult;
}

// Writes a 12-byte head followed by the source bytes unchanged, so 5 bytes become 17. A call
// without `target` reports that size and returns kResultBufferTooSmall.
u32 ScriptedOnline::protectData(u32 flags, const void* source, u32 size, const void* associated,
                                u32 associatedBytes, void* target, u32* targetBytes) {
  ++mProtectCalls;
  if (!source || !targetBytes || size > 0xFFFFu) return kResultFailure;
  if (mProtectResult != kResultSuccess) return mProtectResult;
  const u32 needed = kScriptedHead + size;
  if (!target) {
    *targetBytes = needed;
    return kResultBufferTooSmall;
  }
  if (*targetBytes < needed) return kResultBufferTooSmall;
  // The sum ties the block to the associated bytes: unprotectData must be given the same ones or
  // it refuses. A null pointer counts as no bytes, whatever the length says.
  const u32 head[3] = {kScriptedMarker, flags, sumOf(associated, associated ? associatedBytes : 0)};
  std::memcpy(target, head, sizeof(head));
  std::memcpy(static_cast<u8*>(target) + kScriptedHead, source, size);
  *targetBytes = needed;
  return kResultSuccess;
}

// The reverse of protectData, with the same size query. It counts into the same mProtectCalls and
// follows the same scripted result.
u32 ScriptedOnline::unprotectData(const void* source, u32 size, const void* associated, u32 associatedBytes,
                                  void* target, u32* targetBytes, u32* flags) {
  ++mProtectCalls;
  if (!source || !targetBytes || size < kScriptedHead) return kResultFailure;
  if (mProtectResult != kResultSuccess) return mProtectResult;
  u32 head[3];
  std::memcpy(head, source, sizeof(head));
  if (head[0] != kScriptedMarker || head[2] != sumOf(associated, associated ? associatedBytes : 0))
    return kResultFailure;
  // Can't wrap, since a size below the head was refused above; a 17-byte block gives 5.
  const u32 needed = size - kScriptedHead;
  if (!target) {
    *targetBytes = needed;
    return kResultBufferTooSmall;
  }
  if (*targetBytes < needed) return kResultBufferTooSmall;
  std::memcpy(target, static_cast<const u8*>(source) + kScriptedHead, needed);
  *targetBytes = needed;
  // Flags come back only with the data, not from a size query or a failure.
  if (flags) *flags = head[1];
  return kResultSuccess;
}

bool ScriptedOnline::writeAward(u32 user, u32 award) {
  if (!isSignedIn(user)) return false;
  mAwards.push_back({user, award});
  return true;
}

// Reads exactly 32 bytes. The hash is keyed with a fixed label and its first 8 bytes become the
// id, so a public key gives the same id each time.
u64 userIdOf(const u8* publicKey) {
  u8 h[32];
  crypto_generichash(h, sizeof h, publicKey, 32, reinterpret_cast<const u8*>("greyward5 user"), 14);
  u64 id = 0;
  std::memcpy(&id, h, 8);
  // Never 0 (no user), whatever the key.
  return id ? id : 1;
}

void ScriptedOnline::makeNetIdentity(u32 user, u32 seed) {
  // sodium_init returns 1 when the library is already set up, so only a negative value is a
  // failure and repeated calls are fine.
  if (user >= kUserMax || sodium_init() < 0) return;
  // The seed fills the first four bytes and the rest stay zero, so equal seeds give equal key
  // pairs.
  u8 seedBytes[crypto_sign_SEEDBYTES] = {};
  std::memcpy(seedBytes, &seed, sizeof seed);
  u8 publicKey[crypto_sign_PUBLICKEYBYTES];
  crypto_sign_seed_keypair(publicKey, mNetSecret[user], seedBytes);
  mbNetIdentity[user] = true;
}

// Needs both makeNetIdentity and a sign-in. Each output is optional, and a refused call writes
// none of them.
bool ScriptedOnline::getNetIdentity(u32 user, u8* publicKey, u64* userId, u64* offlineId) {
  if (user >= kUserMax || !mbNetIdentity[user] || !isSignedIn(user)) return false;
  // The public key is the second half of the secret key.
  if (publicKey) std::memcpy(publicKey, mNetSecret[user] + 32, 32);
  if (userId) *userId = userIdOf(mNetSecret[user] + 32);
  if (offlineId) *offlineId = mOfflineId[user];
  return true;
}

bool ScriptedOnline::signForUser(u32 user, const u8* message, u32 size, u8* signature) {
  if (user >= kUserMax || !mbNetIdentity[user] || !message || !signature) return false;
  // The signature buffer needs crypto_sign_BYTES. The length output is null because a detached
  // signature has a fixed size.
  return crypto_sign_detached(signature, nullptr, message, size, mNetSecret[user]) == 0;
}

}  // namespace online

namespace online {

// The return value says whether the query ran; `answer` says whether the privilege is held. A user
// who isn't online therefore gets success with 0.
u32 ScriptedOnline::queryPrivilege(u32 user, u32 privilege, u32* answer) {
  ++mPrivilegeQueries;
  if (answer) *answer = 0;
  if (mPrivilegeResult != kResultSuccess) return mPrivilegeResult;
  if (user == kAnyUser) {
    // kUserMax stands for "none found yet". With user 0 local and users 2 and 3 online, 2 is
    // picked and only its privileges count. If nobody is online, the bound check below ends the
    // query.
    user = kUserMax;
    for (u32 u = 0; u < kUserMax && user == kUserMax; ++u)
      if (getSigninState(u) == kSigninOnline) user = u;
  }
  if (user >= kUserMax || getSigninState(user) != kSigninOnline) return kResultSuccess;
  bool held = false;
  if (privilege == kPrivilegeMultiplayer) held = mbMultiplayer[user];
  if (privilege == kPrivilegeCommunications) held = mbCommunications[user];
  if (privilege == kPrivilegeCommunicationsFriendsOnly) held = mbFriendsOnly[user];
  if (answer) *answer = held ? 1 : 0;
  return kResultSuccess;
}

u32 ScriptedOnline::queryMuteList(u32 user, u64 id, bool* muted) {
  if (muted) *muted = false;
  // Being signed out is reported ahead of the scripted result, and `muted` is already false on
  // either exit.
  if (!isSignedIn(user)) return kResultNotLoggedOn;
  if (mMuteResult != kResultSuccess) return mMuteResult;
  if (muted) *muted = std::find(mMuted[user].begin(), mMuted[user].end(), id) != mMuted[user].end();
  return kResultSuccess;
}

// True only when every id is a friend; an empty or null list gives false. It shares mMuteResult
// with queryMuteList, so both are made to fail together.
u32 ScriptedOnline::areUsersFriends(u32 user, const u64* ids, u32 count, bool* friends) {
  if (friends) *friends = false;
  if (!isSignedIn(user)) return kResultNotLoggedOn;
  if (mMuteResult != kResultSuccess) return mMuteResult;
  bool all = ids && count > 0;
  for (u32 i = 0; all && i < count; ++i)
    all = std::find(mFriends[user].begin(), mFriends[user].end(), ids[i]) != mFriends[user].end();
  if (friends) *friends = all;
  return kResultSuccess;
}

u32 ScriptedOnline::setProperty(u32 user, u32 property, u32 bytes, const void* value) {
  // A null value is accepted with zero bytes and stores an empty property.
  if (!isSignedIn(user) || (!value && bytes)) return kResultFailure;
  const u8* p = static_cast<const u8*>(value);
  mProperties[property].assign(p, p + bytes);
  return kResultSuccess;
}

u32 ScriptedOnline::writeAchievements(u32 count, const Achievement* list, Completion* completion) {
  ++mAchievementStarts;
  if (mAchievementStartResult != kResultPending || !completion || !list) return mAchievementStartResult;
  // Ids are recorded at the start, whatever mAchievementResult is, and an id already in the list
  // isn't added twice.
  for (u32 i = 0; i < count; ++i)
    if (std::find(mAchievements.begin(), mAchievements.end(), list[i].mId) == mAchievements.end())
      mAchievements.push_back(list[i].mId);
  completion->mResult = mAchievementResult;
  // The result is already in place here; holding only keeps the completion pending.
  completion->mbPending = mbHoldAchievements;
  mpAchievementCompletion = completion;
  return kResultPending;
}

u32 ScriptedOnline::cancel(Completion* completion) {
  if (!completion) return kResultFailure;
  completion->mbPending = false;
  // Forgets the completion so that no pointer to it remains here once the caller has cancelled.
  if (completion == mpAchievementCompletion) mpAchievementCompletion = nullptr;
  dropHeldSetting(completion);
  return kResultSuccess;
}

// Copies kInviteBytes, so `record` must have that much room. The invite stays and can be read
// again.
u32 ScriptedOnline::getAcceptedInvite(u32 user, u8* record) {
  if (!isSignedIn(user) || !mbInviteRecord || !record) return kResultFailure;
  std::memcpy(record, mInviteRecord, kInviteBytes);
  return kResultSuccess;
}

}  // namespace online
