// The community service on the online service.
#include "network/services/NetworkCommunityLive.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibrary.h"
#include "network/services/NetworkServiceText.h"

namespace {

constexpr u32 kNoCurrentUser = 0x80070003u;
constexpr u32 kReadFailed = 0x80070011u;
// Looked for in the extended result of a friend transfer that ended without success; there it
// means an empty list, not an error.
constexpr u32 kCommunityNoMore = 0x80070012u;
// Looked for in the direct return of enumerateFriends, where it too ends the request with an empty
// list.
constexpr u32 kEnumerationEnd = 18;

struct RegionCountry {
  u8 mRegion;
  u8 mCountry;
};
// Gamer card regions to the game's countries; every other region is 48.
constexpr RegionCountry kRegionCountries[] = {
    {1, 46},  {5, 2},   {6, 1},   {8, 4},   {9, 5},   {10, 3},  {16, 6},  {18, 43}, {23, 8},  {24, 12}, {25, 9},
    {31, 41}, {32, 10}, {99, 45}, {101, 44}, {109, 40}, {34, 11}, {35, 13}, {37, 14}, {39, 15}, {41, 7},  {42, 16},
    {44, 19}, {45, 20}, {46, 18}, {49, 17}, {50, 21}, {53, 22}, {56, 23}, {57, 24}, {59, 25}, {62, 26}, {74, 27},
    {75, 29}, {76, 28}, {77, 30}, {82, 31}, {84, 32}, {86, 33}, {87, 34}, {88, 35}, {89, 36}, {90, 42}, {91, 37},
    {92, 39}, {93, 38}, {103, 47},
};

// The two letters after '_' in a locale name ("de_AT.UTF-8" → "AT").
void territoryOfLocale(const char* locale, char out[3]) {
  // Cleared first, so each early return leaves an empty string: "de" has no '_' and gives "".
  out[0] = out[1] = out[2] = 0;
  const char* under = locale ? std::strchr(locale, '_') : nullptr;
  // The order matters: when under[1] is the terminator the test stops there and under[2], past the
  // end of the string, is not read.
  if (!under || !std::isalpha(u8(under[1])) || !std::isalpha(u8(under[2]))) return;
  out[0] = char(std::toupper(u8(under[1])));
  out[1] = char(std::toupper(u8(under[2])));
}

// A variable that is set but empty counts as unset, which lets localeTerritory go on to LANG. The
// text belongs to the environment, so callers use it at once and do not keep it.
const char* localeVariable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

NetworkCommunityLive::NetworkCommunityLive() {
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  // Without a mediator the index stays -1 and hasUser is false; the country request then answers
  // with zeros, and the friend list and friends dialog requests with an error.
  mCurrentUser = mediator ? mediator->getCurrentUserIndex() : -1;
}

NetworkCommunityLive::~NetworkCommunityLive() {
  // Named with its class because virtual dispatch in a destructor stops at this class anyway.
  NetworkCommunityLive::release();
  // The write is cancelled only here. release leaves it running, since clear must not lose a
  // change to the binary, but its completion record is a member and must not outlive the object.
  if (mWriteBlock.mbPending) online::get().cancel(&mWriteBlock);
}

NetworkCommunity* NetworkCommunityLive::make(void*) { return new NetworkCommunityLive(); }

void NetworkCommunityLive::init(Callback callback, void* user) {
  mpCallback = callback;
  mpUser = user;
  clear();
}

void NetworkCommunityLive::clear() {
  // The user binary and its write state are kept.
  release();
  mOwnId = NetworkUniqueId();
  mFriends.mCount = 0;
  mFriends.reset();
}

void NetworkCommunityLive::release() {
  // Calls still running would write into this object.
  if (mFriendsTransfer.mbPending) online::get().cancelStats(&mFriendsTransfer);
  // Both transfers fill members of this object, so they are stopped before the requests that wait
  // on them are deleted.
  if (mReadBlock.mbPending) online::get().cancel(&mReadBlock);
  for (u32 i = 0; i < kRequestMax; ++i) deleteRequest(i);
}

void NetworkCommunityLive::move() {
  NetworkCommunity::move();
  // The write of the binary has no request slot and raises no event; it advances only through this
  // call, after the requests have been stepped.
  updateUserBinary();
}

bool NetworkCommunityLive::setCurrentUserIndex(s32 index) {
  return takeUserIndex("NetworkCommunityLive::setCurrentUserIndex", index, &mCurrentUser);
}

bool NetworkCommunityLive::getSelfUniqueId(NetworkUniqueId* out) const {
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  // Without user 0 or a mediator the id imported is 0, and the result is whatever importFrom
  // answers for it. A null out gives false before any import.
  const u64 xuid = hasUser() && mediator ? mediator->getXuid(0) : 0;
  return out && out->importFrom(4, &xuid, sizeof xuid);
}

void NetworkCommunityLive::copyName(char* buffer, u32 size, u32 max) const {
  // Without user 0 the buffer is left untouched, so the caller should put a default in it first.
  if (hasUser()) copySelfName("NetworkCommunityLive::getSelfDisplayName", buffer, size, max);
}

bool NetworkCommunityLive::isFriend(const NetworkUniqueId& id) const {
  u64 xuid = 0;
  // The id must be both set and exportable as a 64-bit user id; otherwise the answer is false
  // without asking the service.
  if (!hasUser() || !id.isInitialized() || !id.exportTo(&xuid, sizeof xuid)) return false;
  bool friends = false;
  const u32 answer = online::get().areUsersFriends(0, &xuid, 1, &friends);
  if (answer != online::kResultSuccess) {
    NETLOG(kNetLogError, "%s: XUserAreUsersFriends() failed Return=%d\n", "NetworkCommunityLive::isFriend", s32(answer));
    return false;
  }
  return friends;
}

// ---- Tables ----------------------------------------------------------------------

u32 NetworkCommunityLive::countryOf(u32 region, const char* territory) {
  // The default for a region the table lacks, such as the 0 used for an absent setting.
  u32 country = kCountryOther;
  for (const RegionCountry& rc : kRegionCountries)
    if (rc.mRegion == region) country = rc.mCountry;
  const char* t = territory ? territory : "";
  // The two territory checks run after the table and override it: region 56 gives 23, but with
  // "KP" it gives 48; region 103 gives 47, but 48 with "CU", "AF" or "AQ". The territory must be
  // in upper case, as territoryOfLocale writes it.
  if (region == 56 && !std::strcmp(t, "KP")) country = kCountryOther;
  if (region == 103 && (!std::strcmp(t, "CU") || !std::strcmp(t, "AF") || !std::strcmp(t, "AQ"))) country = kCountryOther;
  return country;
}

u32 NetworkCommunityLive::languageOf(const char* locale) {
  if (!locale) return kLanguageOther;
  char lang[3] = {};
  u32 letters = 0;
  while (letters < 2 && std::isalpha(u8(locale[letters]))) {
    lang[letters] = char(std::tolower(u8(locale[letters])));
    ++letters;
  }
  // Reading locale[2] is in bounds because two letters came before it. "fr_FR.UTF-8" has '_' there
  // and passes as "fr"; "C" has one letter and "fra" has three, so both give 12.
  if (letters < 2 || std::isalpha(u8(locale[2]))) return kLanguageOther;  // not a two-letter language
  static constexpr struct {
    char mName[3];
    u8 mCode;
  } kLanguages[] = {{"en", 1}, {"fr", 2}, {"de", 3}, {"it", 4}, {"ja", 5}, {"ko", 6}, {"pt", 7}, {"es", 10}};
  for (const auto& l : kLanguages)
    if (!std::strcmp(lang, l.mName)) return l.mCode;
  // Chinese is the one language split by territory: "zh_TW" gives 11 and "zh_CN" gives 9, while
  // plain "zh" or "zh_HK" falls through to 12.
  if (!std::strcmp(lang, "zh")) {
    char territory[3];
    territoryOfLocale(locale, territory);
    if (!std::strcmp(territory, "TW")) return 11;
    if (!std::strcmp(territory, "CN")) return 9;
  }
  return kLanguageOther;
}

void NetworkCommunityLive::localeTerritory(char out[3]) {
  const char* address = localeVariable("LC_ADDRESS");
  territoryOfLocale(address ? address : localeVariable("LANG"), out);
}

// ---- Requests ----------------------------------------------------------------------

s32 NetworkCommunityLive::moveRequest1(NetworkRequest&) {
  // The request does no work of its own: the event is raised on the first step, and returning 1
  // ends it.
  raise(kEventStart, 0, 0, nullptr);
  return 1;
}

s32 NetworkCommunityLive::moveRequest2(NetworkRequest&) {
  raise(kEventEnd, 0, 0, nullptr);
  return 1;
}

s32 NetworkCommunityLive::moveGetAccountSelfCountry(NetworkRequest& r) {
  static constexpr char kWhere[] = "NetworkCommunityLive::moveGetAccountSelfCountry";
  if (!hasUser()) {
    // Having no user is not an error here: the event carries code 0 and count 0 with a record of
    // three zeros, so a receiver tells it from a real country by the count.
    const u32 zero[3] = {};
    raise(kEventCountry, 0, 0, zero);
    return 1;
  }
  const u32 id = kRegionSetting;
  u32 bytes = 0;
  // The first call passes no buffer and a size of 0, so kResultInsufficientBuffer is the expected
  // answer; even a success is treated as a failure. The second call then reads into one setting.
  u32 answer = online::get().readProfileSettings(0, 1, &id, &bytes, nullptr);
  if (answer != online::kResultInsufficientBuffer) {
    NETLOG(kNetLogError, "%s: XUserReadProfileSettings(1) failed Return=%d\n", kWhere, s32(answer));
    // The failure is stored in the request before raiseRequestError, which is handed that request
    // to report from.
    r.fail(0x80000000u, 33, answer);
    raiseRequestError(mpCallback, mpUser, kEventCountry, r);
    return 1;
  }
  online::ProfileSetting setting;
  bytes = sizeof setting;
  answer = online::get().readProfileSettings(0, 1, &id, &bytes, &setting);
  if (answer != online::kResultSuccess) {
    NETLOG(kNetLogError, "%s: XUserReadProfileSettings(2) failed Error=0x%X\n", kWhere, answer);
    r.fail(0x80000000u, 34, answer);
    raiseRequestError(mpCallback, mpUser, kEventCountry, r);
    return 1;
  }
  // An absent region reads as any other.
  const u32 region = setting.mbPresent ? u32(setting.mInteger) : 0;
  NETLOG(kNetLogInfo, "%s: XPROFILE_GAMERCARD_REGION=%d\n", kWhere, s32(region));
  char territory[3];
  localeTerritory(territory);
  // Kept in a member because the event passes its address, not a copy.
  mCountry = countryOf(region, territory);
  raise(kEventCountry, 0, 1, &mCountry);
  return 1;
}

s32 NetworkCommunityLive::moveGetAccountSelfLanguage(NetworkRequest&) {
  const char* locale = localeVariable("LANG");
  mLanguage = languageOf(locale);
  NETLOG(kNetLogInfo, "%s: LANG=%s language=%d\n", "NetworkCommunityLive::moveGetAccountSelfLanguage",
         locale ? locale : "", s32(mLanguage));
  raise(kEventLanguage, 0, 1, &mLanguage);
  return 1;
}

s32 NetworkCommunityLive::moveGetFriendList(NetworkRequest& r) {
  static constexpr char kWhere[] = "NetworkCommunityLive::moveGetFriendList";
  // Every ending without an error goes through here, so an empty list still reports count 1: the
  // count is that of tables, and the number of friends is in mFriends.mCount.
  auto done = [&] {
    raise(kEventFriends, 0, 1, &mFriends);
    return 1;
  };
  // Step 0 starts the transfer; step 1 is entered again on each move until it has ended. Returning
  // 0 keeps the request alive, 1 ends it.
  if (r.mStep == 0) {
    if (!hasUser()) {
      r.fail(kNoCurrentUser);
      raiseRequestError(mpCallback, mpUser, kEventFriends, r);
      return 1;
    }
    // Emptied before the service is asked, so the endings that report no friends cannot show
    // entries from an earlier request.
    mFriends.mCount = 0;
    mFriends.reset();
    const u32 answer = online::get().enumerateFriends(0, 0, kFriendMax, &mListed, &mFriendsTransfer);
    if (answer == kEnumerationEnd) return done();
    // A user who is not signed in gets an empty list and a warning in the log, not an error event.
    if (answer == online::kResultNotLoggedOn) {
      NETLOG(kNetLogWarning, "%s: userIndex=%d is not signed in to LIVE\n", kWhere, mCurrentUser);
      return done();
    }
    if (answer != online::kResultPending) {
      NETLOG(kNetLogError, "%s: XFriendsCreateEnumerator() failed Return=%d\n", kWhere, s32(answer));
      r.fail(0x80000000u, 2, answer);
      raiseRequestError(mpCallback, mpUser, kEventFriends, r);
      return 1;
    }
    r.mStep = 1;
    return 0;
  }
  if (mFriendsTransfer.mbPending) return 0;
  // A transfer that ended without success is still a good answer when its extended result only
  // says there was nothing more to list.
  if (mFriendsTransfer.mResult != online::kResultSuccess) {
    if (mFriendsTransfer.mExtended == kCommunityNoMore) return done();
    NETLOG(kNetLogError, "%s: XEnumerate(2) failed Return=%d Error=0x%X\n", kWhere, -1, mFriendsTransfer.mExtended);
    r.fail(0x80000000u, 1, mFriendsTransfer.mExtended);
    raiseRequestError(mpCallback, mpUser, kEventFriends, r);
    return 1;
  }
  for (const online::FriendRecord& f : mListed) {
    // The table has kFriendMax places; this check keeps the increment below from passing its end,
    // whatever number of records the service delivered.
    if (mFriends.mCount >= kFriendMax) break;
    // Records with any request bit set are left out, and as the count grows only after this test
    // they leave no gap in the table.
    if (f.mState & online::kFriendRequestBits) continue;
    Friend& e = mFriends.mEntries[mFriends.mCount++];
    e.mId.importFrom(4, &f.mUser, sizeof f.mUser);
    copyServiceName(f.mName, e.mName, sizeof e.mName, e.mLongName, sizeof e.mLongName);
  }
  mListed.clear();
  return done();
}

s32 NetworkCommunityLive::moveEditFriendList(NetworkRequest& r) {
  if (!hasUser()) {
    r.fail(kNoCurrentUser);
    raiseRequestError(mpCallback, mpUser, kEventFriendsDialog, r);
    return 1;
  }
  const u32 answer = online::get().showFriendsDialog(0);
  if (answer != online::kResultSuccess) {
    NETLOG(kNetLogError, "%s: XShowFriensUI() failed Return=%d\n", "NetworkCommunityLive::moveEditFriendList",
           s32(answer));
    r.fail(0x80000000u, 28, answer);
    raiseRequestError(mpCallback, mpUser, kEventFriendsDialog, r);
    return 1;
  }
  raise(kEventFriendsDialog, 0, 0, nullptr);
  return 1;
}

void NetworkCommunityLive::showUserDialog(u32 argument, const NetworkUniqueId& id) {
  // Slot 8 holds a dialog request that has not finished. It reads mDialogId when stepped, so a
  // second call is dropped rather than changing whom the first one shows.
  if (getRequest(8)) return;
  mDialogId = id;
  showDialog(argument, 0, 0);
}

s32 NetworkCommunityLive::moveShowDialog(NetworkRequest& r) {
  u64 xuid = 0;
  if (mDialogId.isInitialized()) mDialogId.exportTo(&xuid, sizeof xuid);
  else NETLOG(kNetLogError, "NetworkUniqueId::exportTo: this is not initialized.\n");
  // With no current user the index is -1, which max turns into 0 before the cast; a bare cast
  // would give a huge index.
  online::get().showUserDialog(u32(std::max(mCurrentUser, 0)), xuid, r.getArgument(0));
  raise(kEventUserDialog, 0, 0, nullptr);
  return 1;
}

void NetworkCommunityLive::getUserBinaryOf(const NetworkUniqueId& id, u32 capacity, u32 offset) {
  // A read in slot 9 uses mReadId both to start and to label its answer, so a new call is dropped
  // while one is there.
  if (getRequest(9)) return;
  mReadId = id;
  // The capacity and offset travel as arguments 1 and 2 and are used only once the whole setting
  // has arrived.
  getUserBinary(0, capacity, offset);
}

s32 NetworkCommunityLive::moveGetUserBinary(NetworkRequest& r) {
  static constexpr char kWhere[] = "NetworkCommunityLive::moveGetUserBinary";
  if (r.mStep == 0) {
    u64 xuid = 0;
    if (mReadId.isInitialized()) mReadId.exportTo(&xuid, sizeof xuid);
    mReadData.clear();
    mReadBlock = online::Completion();
    mReadBlock.mbPending = true;
    const u32 answer =
        online::get().readSettingOf(u32(std::max(mCurrentUser, 0)), xuid, kBinarySetting, &mReadData, &mReadBlock);
    if (answer != online::kResultPending) {
      NETLOG(kNetLogError, "%s: XUserReadProfileSettingsByXuid(1) failed Return=%d\n", kWhere, s32(answer));
      r.fail(kReadFailed, 35, answer);
      raiseRequestError(mpCallback, mpUser, kEventBinary, r);
      return 1;
    }
    r.mStep = 1;
    return 0;
  }
  if (mReadBlock.mbPending) return 0;
  if (mReadBlock.mResult != online::kResultSuccess) {
    NETLOG(kNetLogError, "%s: XUserReadProfileSettingsByXuid(2) failed Error=%d\n", kWhere, s32(mReadBlock.mResult));
    r.fail(kReadFailed, 35, mReadBlock.mResult);
    raiseRequestError(mpCallback, mpUser, kEventBinary, r);
    return 1;
  }
  // A fresh record, so bytes of an earlier, longer read do not remain behind a shorter one.
  mRead = BinaryRead();
  mRead.mId = mReadId;
  const u32 offset = r.getArgument(2);
  // The stored setting may be shorter or longer than 256 bytes; anything past 256 is ignored.
  const u32 size = u32(std::min<size_t>(mReadData.size(), kBinaryBytes));
  // The test also keeps size - offset from wrapping. At or past the end, the event is still
  // raised, with offset and length 0.
  if (offset < size) {
    mRead.mOffset = offset;
    // With 256 bytes stored, offset 200 and capacity 100, the length is min(56, 100, 256) = 56.
    mRead.mLength = std::min({size - offset, r.getArgument(1), kBinaryBytes});
    std::memcpy(mRead.mData, mReadData.data() + offset, mRead.mLength);
  }
  raise(kEventBinary, 0, 1, &mRead);
  return 1;
}

s32 NetworkCommunityLive::moveRequest10(NetworkRequest&) {
  // The record comes with count 0, so a receiver has to go by the event number to know that there
  // is data.
  const u32 record[3] = {u32(-1), 0, 0};
  raise(kEventUnsupported, u32(-1), 0, record);
  return 1;
}

// ---- The user binary ---------------------------------------------------------------

void NetworkCommunityLive::setUserBinary(const void* data, u32 length, u32 offset) {
  if (offset >= kBinaryBytes || (!data && length)) return;
  // Bytes past the end are dropped: offset 250 with length 10 copies 6. The offset check above
  // keeps the subtraction from wrapping.
  const u32 n = std::min(kBinaryBytes - offset, length);
  std::memcpy(mBinary + offset, data, n);
  mbDirty = 1;
  // Counts the changes, so that updateUserBinary can tell whether one came after its write began.
  ++mGeneration;
}

// Called on each move. It either waits for the running write, settles a finished one, or starts a
// new one, so at most one write is in flight.
void NetworkCommunityLive::updateUserBinary() {
  static constexpr char kWhere[] = "NetworkCommunityLive::updateUserBinary";
  const f32 now = networkNow();
  if (mbWritePending) {
    if (mWriteBlock.mbPending) return;
    mbWritePending = 0;
    // Spacing runs from the end of a write, failed or not, so a failed write also waits the full
    // 300 seconds before the next try.
    mLastWrite = now;
    // A change made while the write ran is still to be written; a failed
    // write is tried again.
    if (mWriteBlock.mResult == online::kResultSuccess && mWriteGeneration == mGeneration) mbDirty = 0;
    NETLOG(kNetLogInfo, "%s: XUserWriteProfileSettings() done\n", kWhere);
    return;
  }
  // mLastWrite starts at 0, so the first write too is held back until networkNow has passed 300.
  if (!mbDirty || !hasUser() || now - mLastWrite <= kWriteSpacing) return;
  mWriteBlock = online::Completion();
  // Set before the call, so that a completion arriving before the call returns is not overwritten
  // by it.
  mWriteBlock.mbPending = true;
  const u32 answer = online::get().writeSetting(0, kBinarySetting, mBinary, kBinaryBytes, &mWriteBlock);
  if (answer != online::kResultPending) {
    NETLOG(kNetLogError, "%s: XUserWriteProfileSettings() failed Return=%d\n", kWhere, s32(answer));
    // Nothing was started, so the flag is taken back; otherwise the destructor would cancel a
    // write that does not exist. The binary stays dirty and mLastWrite is unchanged, so the next
    // move tries again.
    mWriteBlock.mbPending = false;
    return;
  }
  // If a write starts at generation 3 and setUserBinary makes it 4 meanwhile, the numbers differ
  // at completion, mbDirty stays set and the newer bytes get a write of their own.
  mWriteGeneration = mGeneration;
  mbWritePending = 1;
}
