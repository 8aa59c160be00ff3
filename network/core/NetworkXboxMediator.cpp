// The sign-in object over the online service and the socket layer.
#include "network/core/NetworkXboxMediator.h"

#include <cstring>
#include <new>

#include "network/core/sNetworkLibraryXbox.h"
#include "platform/online/Sessions.h"
#include "platform/os/Clock.h"

NetworkXboxMediator* NetworkXboxMediator::spInstance = nullptr;
// Shared by all instances: getCurrentXSession reads it, and kNoSession means that no session is
// current.
u64 NetworkXboxMediator::sCurrentSession = NetworkXboxMediator::kNoSession;

namespace {
// Byte offset in the stored invite record of the 32-bit word that hasAcceptedInvite reads.
constexpr u32 kInvitePrivateWord = 80;
constexpr u32 kSigninInfoOfflineOnly = online::kSigninInfoOffline;

net::Layer* layer() {
  sNetworkLibrary* lib = sNetworkLibrary::get();
  return lib ? lib->getLayer() : nullptr;
}
// The service that signed the user in signs for it, whichever service is
// current when the layer asks.
bool signForProfile(void* service, const u8* message, u32 size, u8 signature[64]) {
  return static_cast<online::Online*>(service)->signForUser(0, message, size, signature);
}
// The 32-bit millisecond count wraps after about 49.7 days, so times are compared by unsigned
// difference and not by order.
u32 nowMs() { return u32(os::clock().now() / 1000000ull); }
const char* membershipText(u8 m) { return m == 2 ? "GOLD" : m == 1 ? "SILVER" : "NONE"; }
}  // namespace

// The order matters: updateSigninState sets the online count that updatePrivilegeCommunications
// then reads. The socket layer may be absent, in which case the link fields keep their defaults
// and no identity is handed over.
NetworkXboxMediator::NetworkXboxMediator() : mpVoice(std::make_unique<NetworkXboxVoice>()) {
  spInstance = this;
  if (net::Layer* l = layer()) {
    mEthernetStatus = l->getLinkStatus();
    if (mEthernetStatus) mLinkState = 1;
  }
  refreshTitleAddress();
  updateSigninState();
  updatePrivilegeCommunications();
  initAchievements();
  // The presence interval counts from here, so the first presence write also has to wait for it.
  mPresenceTime = nowMs();
  // The socket layer carries the profile's identity from the start.
  if (net::Layer* l = layer()) {
    net::Identity id;
    if (online::get().getNetIdentity(0, id.mPublicKey, &id.mUserId, &id.mOfflineId))
      l->setIdentity(id, signForProfile, &online::get());
  }
}

NetworkXboxMediator::~NetworkXboxMediator() {
  // A pending achievement write was given the address of a member of this object, so it is
  // cancelled before the members go away.
  finalAchievements();
  mpVoice.reset();
  // A later instance may have replaced this one as the current instance; it must stay registered
  // then.
  if (spInstance == this) spInstance = nullptr;
}

void NetworkXboxMediator::refreshTitleAddress() {
  net::Layer* l = layer();
  net::TitleAddress a;
  // Having no layer is handled like an address that is still pending.
  const u32 flags = l ? l->getTitleAddress(&a) : net::kAddressPending;
  if (flags == net::kAddressPending) {
    // While pending, the address is blank, but the flags and machine id keep their last values.
    mTitleAddress = net::TitleAddress();
    return;
  }
  mTitleAddress = a;
  mTitleFlags = flags;
  u32 online = 0;
  std::memcpy(&online, a.mBytes + 4, 4);
  // The machine id is taken from the address when the four bytes from offset 4 are not all zero;
  // otherwise the earlier id stays.
  if (online != 0) std::memcpy(mMachineId, a.fingerprint(), 8);
}

// Drives the deferred work: achievements queued by writeAchievements and the presence stored by
// setPresence are sent from here, so neither reaches the service unless this keeps being called.
void NetworkXboxMediator::update() {
  if (net::Layer* l = layer()) mEthernetStatus = l->getLinkStatus();
  if (mpVoice) mpVoice->move();
  updateAchievements();
  writePendingPresence();
}

bool NetworkXboxMediator::setCurrentUserIndex(s32 index) {
  // User 0 is the one accepted index. Other values return false and leave the current user as it
  // was.
  if (index != 0) {
    NETLOG(kNetLogNote, "%s: Invalid UserIndex=%d\n", "NetworkXboxMediator::setCurrentUserIndex", index);
    return false;
  }
  mCurrentUser = 0;
  NETLOG(kNetLogNote, "%s: UserIndex=%d\n", "NetworkXboxMediator::setCurrentUserIndex", index);
  return true;
}

void NetworkXboxMediator::setUserIndexList(u32 count, const u32* indexes) {
  // A null list empties the stored one, and a longer list is cut to kUserListMax entries.
  mListCount = indexes ? (count < kUserListMax ? count : kUserListMax) : 0;
  for (u32 i = 0; i < mListCount; ++i) mList[i] = indexes[i];
}

// Puts the current user first, then the stored list without repeats of that user: current 0 with
// list 1, 0, 2 gives 0, 1, 2 and a count of 3. With null indexes it just counts, so a caller can
// size its array; otherwise the array needs room for the stored list plus one.
void NetworkXboxMediator::getUserIndexList(u32* count, u32* indexes) const {
  if (!count) return;
  *count = 0;
  // Without a current user the answer is an empty list, even if a user list was stored.
  if (mCurrentUser < 0) return;
  u32 n = 0;
  if (indexes) indexes[n] = u32(mCurrentUser);
  ++n;
  for (u32 i = 0; i < mListCount; ++i) {
    if (mList[i] == u32(mCurrentUser)) continue;
    if (indexes) indexes[n] = mList[i];
    ++n;
  }
  *count = n;
}

// A new sign-in gives the layer the profile's identity (or takes it away).
void NetworkXboxMediator::onSigninChanged() {
  // Sign-in state goes first because the next two calls depend on it: the privileges read the
  // online count and the voice update reads the state.
  updateSigninState();
  updatePrivilegeCommunications();
  updateVoiceLocalTalker();
  net::Layer* l = layer();
  if (!l) return;
  net::Identity id;
  if (online::get().getNetIdentity(0, id.mPublicKey, &id.mUserId, &id.mOfflineId))
    l->setIdentity(id, signForProfile, &online::get());
  else
    l->setIdentity(net::Identity(), nullptr, nullptr);
  // Read after the identity is set or removed, so the stored address comes from the layer in its
  // new state.
  refreshTitleAddress();
}

// The detailed queries and the log run when the state differs from the stored one, so repeated
// calls are cheap. The two counts at the end are set on every call.
void NetworkXboxMediator::updateSigninState() {
  constexpr const char* fn = "NetworkXboxMediator::updateSigninState";
  online::Online& service = online::get();
  const u32 state = service.getSigninState(0);
  if (state != mSigninState) {
    // Reset before the query, so a failed privilege check or a local sign-in leaves no membership
    // from the earlier state.
    mMembership = kMembershipNone;
    if (state == online::kSigninOnline) {
      u32 answer = 0;
      const u32 r = service.queryPrivilege(0, online::kPrivilegeMultiplayer, &answer);
      if (r != online::kResultSuccess)
        NETLOG(kNetLogNote, "%s: XUserCheckPrivilege() failed Return=%d\n", fn, s32(r));
      else
        mMembership = answer == 1 ? kMembershipGold : kMembershipSilver;
    }
    if (state != online::kSigninNone) {
      // Starting from an empty record keeps the previous profile's name and ids from showing
      // through if a query fails.
      mSigninInfo = SigninInfo();
      mSigninInfo.mState = state;
      mSigninInfo.mFlags = kSigninInfoOfflineOnly;
      if (!service.getSigninInfo(0, kSigninInfoOfflineOnly, &mSigninInfo.mOfflineXuid)) {
        NETLOG(kNetLogNote, "%s: XUserGetSigninInfo() failed Return=%d\n", fn, s32(online::kResultFailure));
        mSigninInfo.mOfflineXuid = 0;
      }
      service.getUserName(0, mSigninInfo.mUserName, sizeof mSigninInfo.mUserName);
      NETLOG(kNetLogNote, "%s: Signed in  UserIndex=%d\n", fn, 0);
      NETLOG(kNetLogNote, "  State             =%s\n",
             state == online::kSigninOnline ? "eXUserSigninState_SignedInToLive" : "eXUserSigninState_SignedInLocally");
      NETLOG(kNetLogNote, "  XUID              =0x%016llX\n", (unsigned long long)getXuid(0));
      NETLOG(kNetLogNote, "  OfflineXUID       =0x%016llX\n", (unsigned long long)mSigninInfo.mOfflineXuid);
      NETLOG(kNetLogNote, "  Flags             =0x%08X\n", mSigninInfo.mFlags);
      NETLOG(kNetLogNote, "  GuestNumber       =%d\n", s32(mSigninInfo.mGuestNumber));
      NETLOG(kNetLogNote, "  SponsorUserIndex  =%d\n", s32(mSigninInfo.mSponsorUserIndex));
      NETLOG(kNetLogNote, "  UserName          =%s\n", mSigninInfo.mUserName);
      NETLOG(kNetLogNote, "  Membership        =%s\n", membershipText(mMembership));
    } else {
      // A stored invite belongs to the profile that accepted it, so signing out drops both the
      // flag and the bytes.
      mbInviteStored = false;
      std::memset(mInvite, 0, sizeof mInvite);
      mSigninInfo.mOfflineXuid = 0;
      NETLOG(kNetLogNote, "%s: Signed out UserIndex=%d\n", fn, 0);
    }
    mSigninState = state;
  }
  // Only user 0 is tracked, so both counts are 0 or 1. A local sign-in gives an online count of 0
  // and a signed-in count of 1.
  mOnlineCount = mSigninState == online::kSigninOnline ? 1 : 0;
  mSignedInCount = mSigninState != online::kSigninNone ? 1 : 0;
}

void NetworkXboxMediator::updatePrivilegeCommunications() {
  constexpr const char* fn = "NetworkXboxMediator::updatePrivilegeCommunications";
  // With nobody online no query is made, and the result stays kAllowed.
  mCommunications = kAllowed;
  if (mOnlineCount >= 1) {
    online::Online& service = online::get();
    u32 answer = 0;
    const u32 r = service.queryPrivilege(online::kAnyUser, online::kPrivilegeCommunications, &answer);
    mPrivilegeAnswer[0] = r == online::kResultSuccess ? answer : 0;
    // The narrower friends-only privilege is asked for when the general one is refused or its
    // query fails. General 0 and friends 1 gives kFriendsOnly; 0 for both gives kDisallowed.
    if (r != online::kResultSuccess || answer != 1) {
      u32 friends = 0;
      const u32 r2 = service.queryPrivilege(online::kAnyUser, online::kPrivilegeCommunicationsFriendsOnly, &friends);
      if (r2 != online::kResultSuccess) NETLOG(kNetLogNote, "%s: XUserCheckPrivilege() failed Return=%d\n", fn, s32(r2));
      mPrivilegeAnswer[1] = r2 == online::kResultSuccess ? friends : 0;
      // A failed second query also ends in kDisallowed, the strictest result.
      mCommunications = r2 == online::kResultSuccess && friends == 1 ? kFriendsOnly : kDisallowed;
    }
  }
  NETLOG(kNetLogNote, mCommunications == kAllowed       ? "%s: ALLOWED\n"
                      : mCommunications == kFriendsOnly ? "%s: FRIENDS_ONLY\n"
                                                        : "%s: DISALLOWED\n",
         fn);
}

// Brings the registration in line with the sign-in state. The registered check makes it harmless
// to call repeatedly: a talker is neither added twice nor removed twice.
void NetworkXboxMediator::updateVoiceLocalTalker() {
  if (!mpVoice || !mpVoice->hasEngine()) return;
  if (mSigninState == online::kSigninNone) {
    if (mpVoice->isLocalRegistered()) mpVoice->unregisterLocalTalker(0);
  } else if (!mpVoice->isLocalRegistered()) {
    mpVoice->registerLocalTalker(0, getOfflineXuid(0));
  }
}

void NetworkXboxMediator::initVoice(u32 user, u64 window, u32 value, u32 value2) {
  if (!mpVoice) return;
  // A user other than 0 raises the last value by one, so 3 becomes 4 for user 1.
  mpVoice->init(window, value, user != 0 ? value2 + 1 : value2);
  // Earlier talker updates returned without effect while there was no engine, so a user who signed
  // in before this point is registered now.
  updateVoiceLocalTalker();
}

bool NetworkXboxMediator::queryVoice(u32 a, u32 b) const {
  // The voice engine answers its own queries; the null engine knows only
  // whether user 0 has a headset.
  return mpVoice && a == 0 && b == 0 && mpVoice->hasHeadset(0);
}

// Checks the ids in two passes: one muted id makes the answer true, and under kFriendsOnly the
// group must also pass the friends check. A null list or a user who is not online gives false.
bool NetworkXboxMediator::isMutedRemoteUser(const u64* ids, u32 count, u32 user) const {
  constexpr const char* fn = "NetworkXboxMediator::isMutedRemoteUser";
  if (!isSignedInOnline(user) || !ids) return false;
  online::Online& service = online::get();
  for (u32 i = 0; i < count; ++i) {
    bool muted = false;
    const u32 r = service.queryMuteList(user, ids[i], &muted);
    if (r != online::kResultSuccess) {
      if (r != online::kResultNotLoggedOn) NETLOG(kNetLogNote, "%s: XUserMuteListQuery() failed Return=%d\n", fn, s32(r));
      // A failed mute query is skipped, so this id alone does not make the answer true.
      continue;
    }
    if (muted) return true;
  }
  if (mCommunications == kFriendsOnly) {
    bool friends = false;
    const u32 r = service.areUsersFriends(user, ids, count, &friends);
    if (r != online::kResultSuccess && r != online::kResultNotLoggedOn)
      NETLOG(kNetLogNote, "%s: XUserAreUsersFriends() failed Return=%d\n", fn, s32(r));
    // Here a failed query does count as muted, unlike in the loop above, because friendship could
    // not be confirmed.
    if (r != online::kResultSuccess || !friends) return true;
  }
  return false;
}

void NetworkXboxMediator::setNotifyLiveInviteAccepted(u32 user) {
  // The invite is read into a local record first, so a failed call leaves an invite stored earlier
  // intact.
  u8 record[online::kInviteBytes];
  const u32 r = online::get().getAcceptedInvite(user, record);
  if (user != 0 || r != online::kResultSuccess) {
    NETLOG(kNetLogNote, "%s: XInviteGetAcceptedInfo() failed Return=%d\n",
           "NetworkXboxMediator::setNotifyLiveInviteAccepted", s32(r));
    return;
  }
  std::memcpy(mInvite, record, sizeof mInvite);
  mbInviteStored = true;
}

bool NetworkXboxMediator::hasAcceptedInvite(u32 user, bool* privateSlot) const {
  if (user != 0) return false;
  // The slot flag is written when an invite is stored; otherwise the caller's variable keeps its
  // value.
  if (privateSlot && mbInviteStored) {
    u32 word = 0;
    // Copying the word out of the byte array avoids an unaligned read.
    std::memcpy(&word, mInvite + kInvitePrivateWord, 4);
    *privateSlot = word == 1;
  }
  return mbInviteStored;
}

// Copying and clearing are independent: a null record with clear set discards the invite, and
// clear false lets it be read again. A non-null record needs room for the whole stored invite.
bool NetworkXboxMediator::getAcceptedInvite(u32 user, u8* record, bool clear) {
  if (user != 0 || !mbInviteStored) return false;
  if (record) std::memcpy(record, mInvite, sizeof mInvite);
  // Dropping the flag is enough to make the invite unavailable; the bytes stay until they are
  // overwritten or the user signs out.
  if (clear) mbInviteStored = false;
  return true;
}

// Returns 0 when the service has no online id for the user, so 0 must be read as no id.
u64 NetworkXboxMediator::getXuid(u32 user) const {
  u64 id = 0;
  if (!online::get().getSigninInfo(user, online::kSigninInfoOnline, &id)) {
    NETLOG(kNetLogNote, "%s: XUserGetXUID() failed Return=%d\n", "NetworkXboxMediator::getXuid",
           s32(online::kResultFailure));
    return 0;
  }
  return id;
}

// Works like getXuid but asks for the offline id, which updateVoiceLocalTalker uses to register
// the local talker.
u64 NetworkXboxMediator::getOfflineXuid(u32 user) const {
  u64 id = 0;
  if (!online::get().getSigninInfo(user, kSigninInfoOfflineOnly, &id)) {
    NETLOG(kNetLogNote, "%s: XUserGetSigninInfo() failed Return=%d\n", "NetworkXboxMediator::getOfflineXuid",
           s32(online::kResultFailure));
    return 0;
  }
  return id;
}

u32 NetworkXboxMediator::setContextGameTypeAndGameMode(u32 user) {
  constexpr const char* fn = "NetworkXboxMediator::setContextGameTypeAndGameMode";
  if (user != 0) return 0;
  online::Online& service = online::get();
  // The game type context is inverted: a ranked game is 0 and a standard one is 1.
  service.setContext(0, kContextGameType, mRanked ? 0 : 1);
  NETLOG(kNetLogNote, mRanked ? "%s: GameType=RANKED\n" : "%s: GameType=STANDARD\n", fn);
  service.setContext(0, kContextGameMode, mGameMode);
  NETLOG(kNetLogNote, "%s: GameMode=%d\n", fn, s32(mGameMode));
  return mRanked;
}

// Stores the value without sending it. A newer value replaces one still waiting, so quick changes
// result in a single write of the last one.
void NetworkXboxMediator::setPresence(u32 user, u32 value) {
  if (user != 0 || !isSignedIn(0)) return;
  mPresenceValue = value;
  mbPresencePending = true;
}

void NetworkXboxMediator::writePendingPresence() {
  // A presence set before a sign-out stays pending and goes out after the next sign-in.
  if (!mbPresencePending || !isSignedIn(0)) return;
  const u32 now = nowMs();
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 is
  // 0x200, or 512 ms.
  if (u32(now - mPresenceTime) <= kPresenceIntervalMs) return;
  online::get().setContext(0, kPresenceContext, mPresenceValue);
  mbPresencePending = false;
  mPresenceTime = now;
}

// Copies the properties, so the caller's array need not outlive the call. A null array counts as
// no properties, and the previous set is freed before the new one is allocated.
void NetworkXboxMediator::setSearchParameters(u32 procedure, u32 ranked, u32 gameMode, u32 propertyCount,
                                              const Property* properties) {
  mProcedure = procedure;
  mPropertyCount = properties ? u16(propertyCount) : 0;
  mpProperties.reset();
  if (mPropertyCount) {
    mpProperties.reset(new (std::nothrow) Property[mPropertyCount]);
    if (mpProperties)
      std::memcpy(mpProperties.get(), properties, sizeof(Property) * mPropertyCount);
    else
      mPropertyCount = 0;
  }
  mpContexts.reset(new (std::nothrow) Context[2]);
  mContextCount = mpContexts ? 2 : 0;
  if (mpContexts) {
    // Uses the same inverted coding as setContextGameTypeAndGameMode: ranked 1 gives 0, other
    // values give 1.
    mpContexts[0] = {kContextGameType, ranked == 1 ? 0u : 1u};
    mpContexts[1] = {kContextGameMode, gameMode};
  }
}

// Each output may be null. The returned arrays still belong to this object and stay valid until
// the next setSearchParameters call or its destruction.
void NetworkXboxMediator::getSearchParameters(u32* procedure, u16* propertyCount, u16* contextCount,
                                              const Property** properties, const Context** contexts) const {
  if (procedure) *procedure = mProcedure;
  if (propertyCount) *propertyCount = mPropertyCount;
  if (contextCount) *contextCount = mContextCount;
  if (properties) *properties = mPropertyCount ? mpProperties.get() : nullptr;
  if (contexts) *contexts = mContextCount ? mpContexts.get() : nullptr;
}

void NetworkXboxMediator::writeAchievements(u32 user, u32 id) {
  constexpr const char* fn = "NetworkXboxMediator::writeAchievements";
  if (user != 0) {
    NETLOG(kNetLogNote, "%s: UserIndex=%d is invalid\n", fn, s32(user));
    return;
  }
  if (!isSignedIn(0)) {
    NETLOG(kNetLogNote, "%s: UserIndex=%d is not signed in\n", fn, s32(user));
    return;
  }
  // A full queue drops the new achievement with a log line; the entries already waiting are kept.
  if (mAchievementCount >= kAchievementMax) {
    NETLOG(kNetLogNote, "%s: Achievements buffer is full\n", fn);
    return;
  }
  // Queues the id for user 0; updateAchievements sends the whole batch later.
  mQueue[mAchievementCount++] = {0, id};
}

void NetworkXboxMediator::initAchievements() {
  mAchievementBlock = online::Completion();
  mbAchievementStarted = false;
  mAchievementCount = 0;
}

void NetworkXboxMediator::finalAchievements() {
  // The service must let go of the completion block before it is reset below, so a pending write
  // is cancelled first.
  if (mAchievementBlock.mbPending) {
    if (const u32 r = online::get().cancel(&mAchievementBlock); r != online::kResultSuccess)
      NETLOG(kNetLogNote, "%s: XCancelOverlapped() failed Return=%d\n", "NetworkXboxMediator::finalAchievements",
             s32(r));
  }
  mAchievementBlock = online::Completion();
  mbAchievementStarted = false;
  mAchievementCount = 0;
}

// Keeps at most one write in flight. While one is pending it returns at once and new ids gather in
// the queue; once it has finished, its result is checked and the next batch can start in the same
// call.
void NetworkXboxMediator::updateAchievements() {
  constexpr const char* fn = "NetworkXboxMediator::updateAchievements";
  if (mAchievementBlock.mbPending) return;
  if (mbAchievementStarted) {
    mbAchievementStarted = false;
    // A write that fails after starting is logged and not repeated, since its entries left the
    // queue when it started.
    if (mAchievementBlock.mResult != online::kResultSuccess)
      NETLOG(kNetLogNote, "%s: XUserWriteAchievements(2) failed Return=%d\n", fn, s32(mAchievementBlock.mResult));
  }
  if (mAchievementCount == 0) return;
  // The batch is copied to its own array because writeAchievements may refill the queue from index
  // 0 while the service works on it.
  std::memcpy(mWriting, mQueue, sizeof(online::Achievement) * mAchievementCount);
  mWritingCount = mAchievementCount;
  mAchievementBlock = online::Completion();
  const u32 r = online::get().writeAchievements(mWritingCount, mWriting, &mAchievementBlock);
  if (r == online::kResultPending) {
    mbAchievementStarted = true;
    mAchievementCount = 0;
    return;
  }
  // The queue count is untouched here, so the same entries are tried again on the next update.
  NETLOG(kNetLogNote, "%s: XUserWriteAchievements(1) failed Return=%d\n", fn, s32(r));
}

bool NetworkXboxMediator::getCurrentXSession(u64* handle) {
  // The handle is written even without a session; the caller then receives kNoSession along with
  // false.
  if (handle) *handle = sCurrentSession;
  return sCurrentSession != kNoSession;
}

// Registers in two steps: the first call asks for the result size, the second fills a buffer of
// that size. Returns 0 on success and -1 on each failure. The results are freed on return, so
// callers learn just whether it worked.
s32 NetworkXboxMediator::registerForArbitration(u64 nonce) {
  constexpr const char* fn = "NetworkXboxMediator::registerForArbitration";
  u64 session = kNoSession;
  if (!getCurrentXSession(&session)) {
    NETLOG(kNetLogNote, "%s: XSession is not created\n", fn);
    return -1;
  }
  online::SessionTable& table = online::sessions();
  u32 bytes = 0;
  u32 r = table.arbitrationRegister(session, nonce, &bytes, nullptr);
  // With no buffer given, the insufficient-buffer result is the expected answer; even plain
  // success is treated as a failure.
  if (r != online::kResultInsufficientBuffer) {
    NETLOG(kNetLogNote, "%s: XSessionArbitrationRegister(1) failed Return=%d\n", fn, s32(r));
    return -1;
  }
  if (bytes == 0) {
    NETLOG(kNetLogNote, "%s: XSessionArbitrationRegister(1) Returned empty buffer size\n", fn);
    return -1;
  }
  std::unique_ptr<u8[]> buffer(new (std::nothrow) u8[bytes]);
  if (!buffer) {
    NETLOG(kNetLogNote, "%s: Memory allocation failed (%d)\n", fn, s32(bytes));
    return -1;
  }
  r = table.arbitrationRegister(session, nonce, &bytes, buffer.get());
  if (r != online::kResultSuccess) {
    NETLOG(kNetLogNote, "%s: XSessionArbitrationRegister(2) failed Return=%d\n", fn, s32(r));
    return -1;
  }
  return 0;
}

// Tests the link, then the service, then the sign-in, and reports the first that fails. A locally
// signed-in user 0 passes without needOnline, but with it gets kCheckNotSignedIn once link and
// service are up. User -1 skips the sign-in test.
bool NetworkXboxMediator::checkNetworkConnection(s32 user, bool needOnline, Error* error) const {
  constexpr const char* fn = "NetworkXboxMediator::checkNetworkConnection";
  Error e;
  bool ok = false;
  const sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox();
  if (mLinkState != 1) {
    NETLOG(kNetLogNote, "%s: Ethernet Link is not active\n", fn);
    e = {kCheckLinkDown, 0};
  } else if (needOnline && !(lib && lib->isReachable())) {
    NETLOG(kNetLogNote, "%s: LIVE service not respond\n", fn);
    e = {kCheckServiceDown, 0};
  } else if (user == -1 || (user == 0 && isSignedIn(0) && (!needOnline || isSignedInOnline(0)))) {
    ok = true;
  } else {
    NETLOG(kNetLogNote, "%s: userIndex=%d is not signed in\n", fn, user);
    e = {kCheckNotSignedIn, mConnectionStatus};
  }
  // The error is written on success too, with its default value, so a caller's old error does not
  // linger.
  if (error) *error = e;
  return ok;
}

u8 NetworkXboxMediator::addPlatformFlag(const net::TitleAddress&, u8 flags) const {
  // Every address this machine's layer gives is of the one platform (1).
  return u8(flags | 1);
}

// Rejects null, eight zero bytes, and 0xFF followed by seven zeros. 01 followed by zeros is valid,
// and so is FF 01 followed by zeros, because a nonzero byte after the first is enough.
bool NetworkXboxMediator::isValidSessionId(const u8* id) {
  if (!id) return false;
  bool restZero = true;
  for (u32 i = 1; i < 8; ++i) restZero = restZero && id[i] == 0;
  return !(restZero && (id[0] == 0 || id[0] == 0xFF));
}

bool NetworkXboxMediator::isSameSessionId(const u8* a, const u8* b) {
  // A null id matches nothing, not even another null. Validity is not tested, so two all-zero ids
  // compare as the same.
  return a && b && std::memcmp(a, b, 8) == 0;
}
