// The co-op network layer's session requests as the menus make them; their
// outcomes come from the session script until the session service lands.
#include <algorithm>
#include <cstring>

#include "game/net/sNoxNetwork.h"

namespace {
// A name from outside ends inside its field and shows no control
// characters (each becomes '?').
void cleanName(u8* text, u32 bytes) {
  text[bytes - 1] = 0;
  for (u32 i = 0; i < bytes && text[i]; ++i)
    if (text[i] < 0x20 || text[i] == 0x7F) text[i] = '?';
}
}  // namespace

void sNoxNetwork::storeMemberRecord(s32 member, const u8* record, size_t size) {
  if (member < 0 || member >= kMemberMax || !record) return;
  mRequests.mStoredMember = member;
  std::memcpy(mMember[member].mRecord, record, std::min<size_t>(size, kMemberRecordBytes));
  cleanName(mMember[member].mRecord, kMemberRecordBytes);
}

// ---- The session manager's events

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecord.h"
#include "game/pawn/player/uPlayer.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibrary.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "platform/online/Online.h"

namespace {

cGameSys* sessionGameSys() { return sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr; }

void clearFailedFlag() {
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(sNoxNetwork::kStatusSessionFailed);
}

u32 firstWord(const void* data) {
  u32 v = 0;
  if (data) std::memcpy(&v, data, 4);
  return v;
}
u8 firstByte(const void* data) { return data ? *static_cast<const u8*>(data) : 0; }

bool presenceOf(u8 member) {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isMemberPresent(member);
}

}  // namespace

void sNoxNetwork::sessionEventCallback(u32 event, u32 member, u32 code, u32 count, const void* data, void* user) {
  if (user) static_cast<sNoxNetwork*>(user)->onSessionEvent(event, member, s32(code), count, data);
}

void sNoxNetwork::onSessionEvent(u32 event, u32 member, s32 code, u32 count, const void* data) {
  cNoxMainState* main = cNoxMainState::get();
  if (code < 0 && data && !(main && (main->mStatusFlag & kStatusSessionFailed))) {
    std::memcpy(mErrorRecord, data, sizeof mErrorRecord);
    NETLOG(kNetLogWarning, "error event 0x%x 0x%x 0x%x\n", mErrorRecord[0], mErrorRecord[1], mErrorRecord[2]);
    if (main) main->setStatusFlag(kStatusSessionFailed);
  }
  const u32 c = u32(code);
  cGameSys* sys = sessionGameSys();
  const bool ok = code >= 0;
  const bool known = member < kMemberMax;
  Lock guard = lock();
  switch (event) {
    case kEvNetworkInit:
    case kEvNetworkFinal:
    case kEvDelete:
    case kEvInquire:
    case kEvLeave:
    case kEvKick:
    case kEvInvite:
    case kEvStart:
    case kEvEnd:
      NETLOG(kNetLogError, "session event %u 0x%x\n", event, c);
      setResult(code);
      break;
    case kEvNetworkDrop:
      NETLOG(kNetLogError, "network drop 0x%x\n", c);
      mNetworkDrop = code;
      onSessionMemberLeft(mOwnMember);
      break;
    case kEvCreate:
      NETLOG(kNetLogError, "create 0x%x my member index is %d.\n", c, s32(member));
      if (ok && known) {
        setResult(code);
        Member& own = takeOwnEntry(member);
        own.mFlags |= kMemberInGame;
        sInfoMan* info = sInfoMan::get();
        const s32 mainPlayer = info ? info->getMainPlayerNo() : 0;
        own.mPlayerByte = u8(0x80 + (mainPlayer & 3));
        if (sys) sys->setSlotCaps(mainPlayer & 3, own.mRecord);
        ++mJoinedCount;
      } else {
        mRequestResult = ok ? -1 : code;
      }
      mCreateResult = mRequestResult;
      break;
    case kEvSearch:
      NETLOG(kNetLogError, "search 0x%x searched-session-num is %d.\n", c, s32(count));
      setResult(code);
      mSearchResult = mRequestResult;
      break;
    case kEvJoin:
      NETLOG(kNetLogError, "join 0x%x my member index is %d.\n", c, s32(member));
      if (ok && known) {
        setResult(code);
        takeOwnEntry(member);
        if (u8(member) == mHostMember) mbCoopEnded = 1;
      } else {
        mRequestResult = ok ? -1 : code;
      }
      break;
    case kEvJoinOther:
      NETLOG(kNetLogError, "join other 0x%x member index is %d\n", c, s32(member));
      if (known) {
        mMember[member].mbPresent = 1;
        ++mPresentCount;
      }
      break;
    case kEvSessionDrop:
      NETLOG(kNetLogError, "session drop 0x%x\n", c);
      mSessionDrop = code;
      onSessionMemberLeft(mOwnMember);
      break;
    case kEvDropOther:
      NETLOG(kNetLogError, "drop other 0x%x 0x%x 0x%x 0x%x\n", c, mErrorRecord[0], mErrorRecord[1], mErrorRecord[2]);
      onSessionMemberLeft(member);
      break;
    case kEvHostChange:
      NETLOG(kNetLogError, "host change 0x%x change to %d.\n", c, s32(member));
      if (!known) break;  // no such member: nothing to adopt
      if (mHostMember == kNoMember) {
        mHostMember = u8(member);
        if (sys) sys->mHostIndex = s32(member);
      } else {
        mbCoopEnded = 1;
      }
      break;
    case kEvLock:
      NETLOG(kNetLogError, "lock 0x%x lock is %s\n", c, firstByte(data) ? "true" : "false");
      setResult(code);
      if (ok) mbSessionLocked = firstByte(data);
      break;
    case kEvLeaveOther:
      NETLOG(kNetLogError, "leave other 0x%x member index is %d.\n", c, s32(member));
      onSessionMemberLeft(member);
      break;
    case kEvNotify:
      NETLOG(kNetLogError, "notify 0x%x state is %d from %d\n", c, s32(firstWord(data)), s32(member));
      setResult(code);
      if (ok && known) mMember[member].mNotifiedState = s32(firstWord(data));
      break;
    case kEvNotifyOther:
      NETLOG(kNetLogError, "notify other 0x%x state is %d from %d\n", c, s32(firstWord(data)), s32(member));
      if (known) mMember[member].mNotifiedState = s32(firstWord(data));
      break;
    case kEvMatch:
    case kEvMatchOther:
      NETLOG(kNetLogError, "match 0x%x, num %d\n", c, s32(count));
      handleMatch(code, count, static_cast<const u8*>(data));
      break;
    case kEvEntry:
      NETLOG(kNetLogError, "entry 0x%x entry is %s\n", c, firstByte(data) ? "true" : "false");
      setResult(code);
      if (ok && mOwnMember < kMemberMax) mMember[mOwnMember].mEntry = firstByte(data);
      break;
    case kEvEntryOther:
      NETLOG(kNetLogError, "entry other 0x%x entry is %s\n", c, firstByte(data) ? "true" : "false");
      if (known) mMember[member].mEntry = firstByte(data);
      break;
    case kEvMessage:
      if (data && count) dispatchMessage(member, static_cast<const u8*>(data), count);
      break;
    case kEvTerminate:
      NETLOG(kNetLogError, "terminate 0x%x\n", c);
      mTerminateResult = ok ? 1 : code;
      break;
    case kEvTerminateOther:
      NETLOG(kNetLogError, "terminate other 0x%x\n", c);
      mTerminateResult = ok ? 1 : code;
      if (sys) sys->mOnlineSession = 0;
      break;
    case kEvP2pDrop:
      NETLOG(kNetLogError, "p2p drop 0x%x\n", c);
      mSessionDrop = code;
      break;
    case kEvP2pDropOther:
      NETLOG(kNetLogError, "p2p drop other 0x%x 0x%x 0x%x 0x%x\n", c, mErrorRecord[0], mErrorRecord[1],
             mErrorRecord[2]);
      break;
    case kEvPing:
      // The code names the row.
      if (count != 0 && data && c < kResultMax) {
        SearchResult& r = mResults[c];
        const u8* p = static_cast<const u8*>(data);
        u32 quality = 0;
        std::memcpy(&quality, p, 4);
        std::memcpy(&r.mPingTime, p + 4, 4);
        r.mPingQuality = s32(quality);
        NETLOG(kNetLogError, "ping result [%d]:%d,%f\n", s32(c), r.mPingQuality, double(r.mPingTime));
      }
      break;
    case kEvPingDone:
      NETLOG(kNetLogError, "ping complete 0x%x\n", c);
      mbPingPending = 0;
      break;
    default:
      break;
  }
}

sNoxNetwork::Member& sNoxNetwork::takeOwnEntry(u32 member) {
  mOwnMember = u8(member);
  mbSessionUp = 1;
  cNetRecord::setPresenceQuery(&presenceOf);
  Member& own = mMember[member];
  own.mbPresent = 1;
  if (const sInfoMan* info = sInfoMan::get()) std::memcpy(own.mRecord, info->getUserName(), kMemberRecordBytes);
  own.mRecord[kMemberRecordBytes - 1] = 0;
  if (cGameSys* sys = sessionGameSys()) sys->mMemberIndex = s32(member);
  ++mPresentCount;
  return own;
}

void sNoxNetwork::passUnitsToHost(u32 n) {
  for (sWork* w : {static_cast<sWork*>(sEnemy::get()), static_cast<sWork*>(sObjModel::get()),
                   static_cast<sWork*>(sItem::get())})
    if (w) w->passOwnership(u8(n));
}

void sNoxNetwork::handleMatch(s32 code, u32 count, const u8* data) {
  if (code < 0) {
    mMatchResult = code;
    return;
  }
  const s32 members = s32(count > 15 ? 16 : count);
  mMatchCount = members;
  if (count < 2 || !data) {
    mMatchResult = -1;
    return;
  }
  bool own = false;
  for (s32 i = 0; i < members; ++i) {
    mMatchList[i] = data[i];
    NETLOG(kNetLogError, "(%2d/%d) match member list: %d\n", i + 1, members, s32(data[i]));
    own = own || data[i] == mOwnMember;
  }
  if (!own) {
    mMatchResult = -1;
    return;
  }
  mMatchResult = 1;
  const cGameSys* sys = sessionGameSys();
  if (!sys || sys->mPlayMode == cGameSys::kModeStory) return;
  // Every slot of a member in the versus must have that member matched.
  for (s32 p = 0; p < 4; ++p) {
    if (sys->getSlotState(p) != 2) continue;
    const s32 kind = sys->getControlKind(p);
    if (kind != 1 && kind != 2) continue;
    const u8 m = findMemberOfPlayerSlot(p);
    bool listed = false;
    for (s32 i = 0; i < mMatchCount; ++i) listed = listed || mMatchList[i] == m;
    if (!listed) {
      mMatchResult = -1;
      return;
    }
  }
}

u8 sNoxNetwork::findMemberOfPlayerSlot(s32 p) const {
  for (u8 n = 0; n < kMemberMax; ++n)
    if ((mMember[n].mPlayerByte & 0x80) && (mMember[n].mPlayerByte & 3) == (p & 3) && p >= 0 && p < 4) return n;
  return kNoMember;
}

u8 sNoxNetwork::getMemberInfoByte(s32 p) const {
  const u8 n = findMemberOfPlayerSlot(p);
  return n < kMemberMax ? mMember[n].mEntry : 0;
}

bool sNoxNetwork::checkMemberRecord(s32 p) {
  if (p < 0 || p >= 4) return false;
  const u8 n = findMemberOfPlayerSlot(p);
  if (n == kNoMember || !mpManager) return false;
  return mpManager->exportMemberUserId(n, &mSlotUserId[p]);
}

namespace {
// The card of the user whose id's first 8 value bytes are the 64-bit id.
void showCardOf(const NetworkUniqueId& id) {
  u64 user = 0;
  if (!id.isInitialized() || !id.exportTo(&user, sizeof user)) return;
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  const s32 current = mediator ? mediator->getCurrentUserIndex() : 0;
  online::get().showGamerCard(u32(current < 0 ? 0 : current), user);
}
}  // namespace

void sNoxNetwork::showMemberGamerCard(s32 p) {
  if (p >= 0 && p < 4) showCardOf(mSlotUserId[p]);
}

void sNoxNetwork::showResultGamerCard(s32 n) {
  if (n < 0 || n >= mListedCount || !mpManager) return;
  NetworkUniqueId id;
  if (mpManager->getSearchHostUserId(mListed[n], &id)) showCardOf(id);
}

bool sNoxNetwork::isMemberTalking(s32 p) const {
  const u8 n = p >= 0 && p < 4 ? findMemberOfPlayerSlot(p) : kNoMember;
  return n != kNoMember && mpManager && mpManager->isMemberTalking(n);
}

void sNoxNetwork::resetCurrentUser() {
  if (NetworkXboxMediator* mediator = NetworkXboxMediator::get()) mediator->setCurrentUserIndex(0);
}

void sNoxNetwork::onSessionMemberLeft(u32 member) {
  if (member >= kMemberMax || !mMember[member].mbPresent) {
    clearFailedFlag();
    return;
  }
  cGameSys* sys = sessionGameSys();
  const s32 mode = sys ? sys->mPlayMode : cGameSys::kModeStory;
  const s32 gameHost = sys ? sys->mHostIndex : -1;
  if (mode == cGameSys::kModeVersus || mode == cGameSys::kModeSkirm) {
    removeMemberVersus(member);
  } else if (member == mHostMember) {
    for (u32 n = 0; n < kMemberMax; ++n) removeMember(n);
  } else {
    removeMember(member);
  }
  if (s32(member) != gameHost) clearFailedFlag();
  if (member == mHostMember) mbCoopEnded = 1;
}

void sNoxNetwork::removeMember(u32 n) {
  if (n >= kMemberMax) return;
  cGameSys* sys = sessionGameSys();
  Member& e = mMember[n];
  if (mPartner == n) mPartner = kNoMember;
  if (e.mbPresent) {
    --mPresentCount;
    if (mPresentCount <= 1 && sys) sys->mOnlineSession = 0;
  }
  if (e.mPlayerByte & 0x80) {
    const s32 p = e.mPlayerByte & 3;
    if (n != mHostMember) {
      if (sys && sys->getControlKind(p) == cGameSys::kControlNetwork) {
        sys->setControlKind(p, cGameSys::kControlComputer);
        const u8 none[cGameSys::kNameBytes] = {};
        sys->setSlotCaps(p, none);
        if (sPlayer* players = sPlayer::get()) players->getPlayerSynced(p);
      }
      passUnitsToHost(n);
    }
    --mJoinedCount;
  }
  for (u8& m : mSlotMember)
    if (m == n) m = kNoMember;
  e = Member();
}

void sNoxNetwork::removeMemberVersus(u32 n) {
  if (n >= kMemberMax) return;
  cGameSys* sys = sessionGameSys();
  Member& e = mMember[n];
  --mPresentCount;
  if (mPresentCount <= 1 && sys) sys->mOnlineSession = 0;
  if (e.mPlayerByte & 0x80) {
    const s32 p = e.mPlayerByte & 3;
    if (n != mHostMember) {
      if (sys && sys->mPlayMode == cGameSys::kModeVersus && n != mOwnMember) {
        sys->setControlKind(p, cGameSys::kControlComputer);
        if (sPlayer* players = sPlayer::get()) {
          players->getPlayerSynced(p);
          if (uPlayer* player = players->getPlayer(p)) player->setLife(0);
        }
      }
      passUnitsToHost(n);
    }
    if (n != mOwnMember) {
      mLeftMask |= 1u << p;
      if (sys) sys->setSlotState(p, 3);
    }
  }
  e = Member();
}

// ---- Search results

void sNoxNetwork::clearSearchState() {
  for (Member& m : mMember) m = Member();
  mbSessionLocked = 0;
  mPresentCount = 0;
  mJoinedCount = 0;
  mMatchResult = mMatchCount = mTerminateResult = 0;
  std::memset(mMatchList, 0, sizeof mMatchList);
  mSessionDrop = mNetworkDrop = 0;
  mbCoopEnded = mbEndRequested = 0;
  mListedCount = 0;
  mbPingPending = 0;
  mHostMember = mPartner = kNoMember;
  mOwnMember = 254;
}

void sNoxNetwork::listResults(NetworkSessionManagerLive& manager, s32 searchKind, ResultContext contexts,
                              void* user) {
  const u32 rows = manager.getSearchResultCount();
  mResultCount = s32(rows < kResultMax ? rows : kResultMax);
  mListedCount = 0;
  for (s32 i = 0; i < mResultCount; ++i) {
    char host[32] = {};
    manager.getSearchHostName(host, sizeof host, u32(i));
    u32 values[8] = {};
    if (contexts && !contexts(u32(i), values, user)) std::memset(values, 0, sizeof values);
    storeResult(i, host, values, searchKind == 0 || searchKind == 1);
  }
  if (mResultCount) {
    for (s32 i = 0; i < mResultCount; ++i) mPingRows[i] = u32(i);
    manager.pingSessions(u32(mResultCount), mPingRows);
    mbPingPending = 1;
  }
}

void sNoxNetwork::storeResult(s32 row, const char* hostText, const u32 (&values)[8], bool listed) {
  if (row < 0 || row >= s32(kResultMax)) return;
  SearchResult& r = mResults[row];
  r = SearchResult();
  if (hostText) std::strncpy(r.mHostText, hostText, sizeof r.mHostText - 1);
  cleanName(reinterpret_cast<u8*>(r.mHostText), sizeof r.mHostText);
  r.mAttr[0] = u8(values[0] & 3);
  for (u32 k = 1; k < 8; ++k) r.mAttr[k] = u8(values[k]);
  r.mAttr6 = u16(values[6]);
  if (row >= mResultCount) mResultCount = row + 1;
  if (listed && mListedCount < s32(kResultMax)) mListed[mListedCount++] = u8(row);
}

const sNoxNetwork::SearchResult* sNoxNetwork::listedResult(s32 n) const {
  return n >= 0 && n < mListedCount ? &mResults[mListed[n]] : nullptr;
}

void sNoxNetwork::copyResultText(char* out, u32 length, s32 n) const {
  const SearchResult* r = listedResult(n);
  if (!r || !out) return;
  std::memcpy(out, r->mHostText, std::min<u32>(length, sizeof r->mHostText));
}

u32 sNoxNetwork::getResultAttr0(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r && r->mAttr[0] < 3 ? r->mAttr[0] : 0;
}
u32 sNoxNetwork::getResultAttr1(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? std::min<u32>(r->mAttr[1], 48) : 0;
}
u32 sNoxNetwork::getResultAttr2(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r && r->mAttr[2] < 16 ? r->mAttr[2] : 0;
}
u32 sNoxNetwork::getResultAttr3(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? (r->mAttr[3] < 4 ? r->mAttr[3] : 1) : 0;
}
u32 sNoxNetwork::getResultAttr4(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mAttr[4] : 0;
}
u32 sNoxNetwork::getResultAttr5(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mAttr[5] : 0;
}
u32 sNoxNetwork::getResultAttr6(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mAttr6 : 0;
}
u32 sNoxNetwork::getResultByte(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mAttr[7] : 0;
}
s32 sNoxNetwork::getResultPingQuality(s32 n) const {
  const SearchResult* r = listedResult(n);
  if (!r) return 0;
  return r->mPingQuality >= 1 && r->mPingQuality <= 5 ? r->mPingQuality : 1;
}
f32 sNoxNetwork::getResultPingTime(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mPingTime : 0.0f;
}
