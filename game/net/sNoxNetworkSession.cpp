// The co-op network layer's session requests as the menus make them; their
// outcomes come from the session script until the session service lands.
#include <algorithm>
#include <cstring>

#include "game/net/sNoxNetwork.h"

namespace {
// A name from outside ends inside its field and shows no control
// characters (each becomes '?').
void cleanName(u8* text, u32 bytes) {
  // The terminator goes in before the scan, so a field filled to its last byte still ends inside
  // itself; bytes must be at least 1. Bytes after the first zero stay as they were, and values
  // from 0x80 up pass through: "Al", a tab and "x" become "Al?x".
  text[bytes - 1] = 0;
  for (u32 i = 0; i < bytes && text[i]; ++i)
    if (text[i] < 0x20 || text[i] == 0x7F) text[i] = '?';
}
}  // namespace

// At most kMemberRecordBytes are copied, and a shorter record replaces only the leading bytes of
// the stored one. A bad index or a null record changes nothing.
void sNoxNetwork::storeMemberRecord(s32 member, const u8* record, size_t size) {
  if (member < 0 || member >= kMemberMax || !record) return;
  std::memcpy(mMember[member].mRecord, record, std::min<size_t>(size, kMemberRecordBytes));
  // Cleaning works on the stored copy, so the caller's const buffer is left alone and needs no
  // terminator of its own.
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
#include "game/flow/system/sStorage.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordGame.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibrary.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "platform/online/Online.h"

namespace {

// Clearing the flag also rearms onSessionEvent: while it is set, a later failure does not
// overwrite mErrorRecord.
void clearFailedFlag() {
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(sNoxNetwork::kStatusSessionFailed);
}

// Copied with memcpy because event data is a plain byte pointer with no promise of alignment. Null
// reads as 0; otherwise four bytes must be readable.
u32 firstWord(const void* data) {
  u32 v = 0;
  if (data) std::memcpy(&v, data, 4);
  return v;
}
u8 firstByte(const void* data) { return data ? *static_cast<const u8*>(data) : 0; }

}  // namespace

// The user pointer carries the network object through the plain function callback. The code
// arrives unsigned and turns signed here, which is what makes failures testable as negative:
// 0x80000001 becomes -2147483647.
void sNoxNetwork::sessionEventCallback(u32 event, u32 member, u32 code, u32 count, const void* data, void* user) {
  if (user) static_cast<sNoxNetwork*>(user)->onSessionEvent(event, member, s32(code), count, data);
}

// A failing event first leaves its data in mErrorRecord, then the switch turns the event into
// result fields and member table changes that other code polls. Events that remove somebody go
// through onSessionMemberLeft, and messages go to receiveMessage.
void sNoxNetwork::onSessionEvent(u32 event, u32 member, s32 code, u32 count, const void* data) {
  cNoxMainState* main = cNoxMainState::get();
  // With a main state present, the first failure wins: later ones leave mErrorRecord alone until
  // the flag is cleared, so the record shows the cause and not its after-effects. Failure data
  // must hold at least sizeof mErrorRecord bytes.
  if (code < 0 && data && !(main && (main->mStatusFlag & kStatusSessionFailed))) {
    std::memcpy(mErrorRecord, data, sizeof mErrorRecord);
    NETLOG(kNetLogWarning, "error event 0x%x 0x%x 0x%x\n", mErrorRecord[0], mErrorRecord[1], mErrorRecord[2]);
    if (main) main->setStatusFlag(kStatusSessionFailed);
  }
  const u32 c = u32(code);
  cGameSys* sys = liveGameSys();
  const bool ok = code >= 0;
  const bool known = member < kMemberMax;
  // The lock is held through the whole switch, so the handlers called below, receiveMessage and
  // onSessionMemberLeft among them, run with it taken.
  Lock guard = lock();
  switch (event) {
    // These requests have no state of their own beyond the common request result, so one branch
    // serves them.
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
      // A lost network counts as our own departure. If no own entry was taken yet, mOwnMember lies
      // outside the table and the call only clears the failed flag.
      onSessionMemberLeft(mOwnMember);
      break;
    case kEvCreate:
      NETLOG(kNetLogError, "create 0x%x my member index is %d.\n", c, s32(member));
      // A success that names no usable member is turned into -1, because the entry could not be
      // filled. mCreateResult is copied after both branches so that it picks up this -1 as well.
      if (ok && known) {
        setResult(code);
        Member& own = takeOwnEntry(member);
        own.mFlags |= kMemberInGame;
        sInfoMan* info = sInfoMan::get();
        const s32 mainPlayer = info ? info->getMainPlayerNo() : 0;
        // The player byte holds 0x80 for "has a slot" plus the slot in its low two bits: main
        // player 1 gives 0x81. findMemberOfPlayerSlot searches for exactly this form.
        own.mPlayerByte = u8(0x80 + (mainPlayer & 3));
        // This must follow takeOwnEntry, which fills the own record handed to the slot here.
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
        // Unlike the creator, a joiner gets no player byte and no joined count yet. Those come
        // with the co-op start or the host's slot assignment.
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
      // Only the first host is adopted. Once one is known, another host change ends co-op instead
      // of moving the session over; clearSearchState forgets the host so that the next session can
      // adopt again.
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
      // A failed lock request leaves the last known lock state standing.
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
      // The event's member is not used here: the reply is about our own entry, and the range test
      // covers the time before takeOwnEntry has run.
      if (ok && mOwnMember < kMemberMax) mMember[mOwnMember].mEntry = firstByte(data);
      break;
    case kEvEntryOther:
      NETLOG(kNetLogError, "entry other 0x%x entry is %s\n", c, firstByte(data) ? "true" : "false");
      if (known) mMember[member].mEntry = firstByte(data);
      break;
    case kEvMessage:
      if (data && count) receiveMessage(member, static_cast<const u8*>(data), count);
      break;
    case kEvTerminate:
      NETLOG(kNetLogError, "terminate 0x%x\n", c);
      // Zero means no answer yet, 1 means terminated, and a negative value is the failure code, so
      // a poller can tell the three apart.
      mTerminateResult = ok ? 1 : code;
      break;
    case kEvTerminateOther:
      NETLOG(kNetLogError, "terminate other 0x%x\n", c);
      mTerminateResult = ok ? 1 : code;
      if (sys) sys->mOnlineSession = 0;
      break;
    case kEvP2pDrop:
      NETLOG(kNetLogError, "p2p drop 0x%x\n", c);
      // Only the drop code is noted. Unlike the session drop above, no member is removed here.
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
      // Ends the wait that listResults began when it sent the pings.
      mbPingPending = 0;
      break;
    default:
      break;
  }
}

// Common to create and join. The index is used unchecked, so a caller must have tested it against
// kMemberMax, as both event branches do. Afterwards the session counts as up, and our name and
// presence stand in the table.
sNoxNetwork::Member& sNoxNetwork::takeOwnEntry(u32 member) {
  mOwnMember = u8(member);
  mbSessionUp = 1;
  installRecordQueries();
  Member& own = mMember[member];
  own.mbPresent = 1;
  // Without an info manager the record keeps what it held; the terminator below is written either
  // way.
  if (const sInfoMan* info = sInfoMan::get()) std::memcpy(own.mRecord, info->getUserName(), kMemberRecordBytes);
  own.mRecord[kMemberRecordBytes - 1] = 0;
  if (cGameSys* sys = liveGameSys()) sys->mMemberIndex = s32(member);
  ++mPresentCount;
  return own;
}

void sNoxNetwork::passUnitsToHost(u32 n) {
  // The three managers are cast to their common base so that one loop can serve them. One that
  // does not exist is skipped.
  for (sWork* w : {static_cast<sWork*>(sEnemy::get()), static_cast<sWork*>(sObjModel::get()),
                   static_cast<sWork*>(sItem::get())})
    if (w) w->passOwnership(u8(n));
}

// Leaves its verdict in mMatchResult: 1 for a usable match, a negative value otherwise. The list
// must name at least two members including us, and outside the story mode it must also cover the
// members in ready slots.
void sNoxNetwork::handleMatch(s32 code, u32 count, const u8* data) {
  if (code < 0) {
    mMatchResult = code;
    return;
  }
  // The list is cut at 16 entries: a count of 20 is taken as 16. A count of 1 is still stored in
  // mMatchCount, but then fails because a match needs two.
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
  // Set early as the answer for the story mode, or for when there is no game system; the slot
  // check below can still take it back.
  mMatchResult = 1;
  const cGameSys* sys = liveGameSys();
  if (!sys || sys->mPlayMode == cGameSys::kModeStory) return;
  // Every slot of a member in the versus must have that member matched.
  for (s32 p = 0; p < 4; ++p) {
    if (sys->getLobbyState(p) != cGameSys::kLobbyReady) continue;
    const s32 kind = sys->getSlotKind(p);
    // Only slot kinds 1 and 2 have to be in the list. A ready slot of another kind, such as the
    // host's own kind 3, is passed over.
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
  // A byte of 0x82 answers for slot 2. The explicit range test on p is needed because p & 3 alone
  // would let 4 match slot 0. If two entries claimed one slot, the lower index would win.
  for (u8 n = 0; n < kMemberMax; ++n)
    if ((mMember[n].mPlayerByte & 0x80) && (mMember[n].mPlayerByte & 3) == (p & 3) && p >= 0 && p < 4) return n;
  return kNoMember;
}

// Zero is returned both for an entry byte of 0 and for a slot nobody holds, so a caller can't tell
// these apart.
u8 sNoxNetwork::getMemberInfoByte(s32 p) const {
  const u8 n = findMemberOfPlayerSlot(p);
  return n < kMemberMax ? mMember[n].mEntry : 0;
}

// Fills the id that showMemberGamerCard later reads for the same slot, so this has to succeed
// before the card can show that slot's current holder.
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
  // An id that was never set, or that can't give its 8 bytes, shows no card rather than the card
  // of user 0.
  if (!id.isInitialized() || !id.exportTo(&user, sizeof user)) return;
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  const s32 current = mediator ? mediator->getCurrentUserIndex() : 0;
  // The card needs a local user to open for; without a mediator or a chosen user (negative index),
  // index 0 is used.
  online::get().showGamerCard(u32(current < 0 ? 0 : current), user);
}
}  // namespace

void sNoxNetwork::showMemberGamerCard(s32 p) {
  if (p >= 0 && p < 4) showCardOf(mSlotUserId[p]);
}

void sNoxNetwork::showResultGamerCard(s32 n) {
  // n counts within the shown list, not the raw search rows. mListed turns it into the row number
  // that the manager knows.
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

// The common exit for drops, leaves and the end-of-co-op message. Several of these can arrive for
// one departure; since the entry is emptied the first time, later ones only clear the failed flag
// and do not lower the counts again.
void sNoxNetwork::onSessionMemberLeft(u32 member) {
  if (member >= kMemberMax || !mMember[member].mbPresent) {
    clearFailedFlag();
    return;
  }
  cGameSys* sys = liveGameSys();
  const s32 mode = sys ? sys->mPlayMode : cGameSys::kModeStory;
  const s32 gameHost = sys ? sys->mHostIndex : -1;
  if (mode == cGameSys::kModeVersus || mode == cGameSys::kModeSkirm) {
    removeMemberVersus(member);
  } else if (member == mHostMember) {
    // Co-op can't go on without its host, so the whole table is emptied, our own entry included.
    // Absent members pass through without touching the counts.
    for (u32 n = 0; n < kMemberMax; ++n) removeMember(n);
  } else {
    removeMember(member);
  }
  // When the game's host is the one who left, the failed flag stays up. With no game system
  // gameHost is -1, which matches no member, so the flag is cleared.
  if (s32(member) != gameHost) clearFailedFlag();
  // Removal empties the entry but leaves mHostMember alone, so this comparison still works after
  // it.
  if (member == mHostMember) mbCoopEnded = 1;
}

// Takes a member out of co-op play: a network-driven slot goes to the computer, its units are
// passed on, and its slot claims are released.
void sNoxNetwork::removeMember(u32 n) {
  if (n >= kMemberMax) return;
  cGameSys* sys = liveGameSys();
  Member& e = mMember[n];
  if (mPartner == n) mPartner = kNoMember;
  if (e.mbPresent) {
    --mPresentCount;
    // One present member means nobody is left to play with: going from 2 to 1 ends the online
    // session.
    if (mPresentCount <= 1 && sys) sys->mOnlineSession = 0;
  }
  if (e.mPlayerByte & 0x80) {
    const s32 p = e.mPlayerByte & 3;
    if (n != mHostMember) {
      // Only a slot still driven over the network is handed to the computer. A slot under another
      // control keeps its control and its name.
      if (sys && sys->getControlKind(p) == cGameSys::kControlNetwork) {
        sys->setControlKind(p, cGameSys::kControlComputer);
        const u8 none[cGameSys::kNameBytes] = {};
        sys->setSlotCaps(p, none);
        if (sPlayer* players = sPlayer::get()) players->getPlayerSynced(p);
      }
      passUnitsToHost(n);
    }
    // The joined count goes with the player byte, so a member who was present but never got a slot
    // lowers only mPresentCount.
    --mJoinedCount;
  }
  // Without this release, takeSlotRecord would go on refusing records for the slot from whoever
  // takes it next.
  for (u8& m : mSlotMember)
    if (m == n) m = kNoMember;
  // Last, because presence and the player byte are read above. The empty entry also makes a second
  // call for the same index harmless to the counts.
  e = Member();
}

// Presence is not tested here, unlike in removeMember: the present count falls unconditionally, so
// the caller must have checked mbPresent, as onSessionMemberLeft does.
void sNoxNetwork::removeMemberVersus(u32 n) {
  if (n >= kMemberMax) return;
  cGameSys* sys = liveGameSys();
  Member& e = mMember[n];
  --mPresentCount;
  if (mPresentCount <= 1 && sys) sys->mOnlineSession = 0;
  if (e.mPlayerByte & 0x80) {
    const s32 p = e.mPlayerByte & 3;
    if (n != mHostMember) {
      // In a versus match the leaver's character goes to the computer with its life set to 0. In
      // the other lobby mode only the units are passed on.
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
      // One bit for each slot: a member leaving slot 2 sets 4. The host's slot is marked too,
      // since this stands outside the host test above.
      mLeftMask |= 1u << p;
      if (sys) sys->setLobbyState(p, cGameSys::kLobbyLeaving);
    }
  }
  e = Member();
}

// ---- Search results

void sNoxNetwork::clearSearchState() {
  // Puts the session state back to "nothing joined". The member entries and both counts have to be
  // reset together, because removal lowers the counts according to what the entries say.
  for (Member& m : mMember) m = Member();
  mbSessionLocked = 0;
  mPresentCount = 0;
  mJoinedCount = 0;
  mMatchResult = mMatchCount = mTerminateResult = mStartResult = 0;
  std::memset(mMatchList, 0, sizeof mMatchList);
  mSessionDrop = mNetworkDrop = 0;
  mbCoopEnded = mbEndedByHost = mbEndRequested = 0;
  mListedCount = 0;
  mbPingPending = 0;
  // With no host known, the next host change event is adopted instead of ending co-op.
  mHostMember = mPartner = kNoMember;
  // 254 marks that we have no entry yet: tests against kMemberMax fail on it, and sendSessionType1
  // then takes the name from the info manager.
  mOwnMember = 254;
}

// Copies the manager's search rows into mResults and asks for their pings. The replies come back
// later through onSessionEvent, where the code names the row, so row numbers must stay the same
// until then.
void sNoxNetwork::listResults(NetworkSessionManagerLive& manager, s32 searchKind, ResultContext contexts,
                              void* user) {
  const u32 rows = manager.getSearchResultCount();
  mResultCount = s32(rows < kResultMax ? rows : kResultMax);
  mListedCount = 0;
  for (s32 i = 0; i < mResultCount; ++i) {
    char host[32] = {};
    manager.getSearchHostName(host, sizeof host, u32(i));
    u32 values[8] = {};
    // A callback that fails may have written some of the values already, so they are zeroed again.
    // Without a callback they stay 0.
    if (contexts && !contexts(u32(i), values, user)) std::memset(values, 0, sizeof values);
    // Only search kinds 0 and 1 enter rows in mListed. For other kinds the rows are stored and
    // pinged, but the getters that go through listedResult find nothing.
    storeResult(i, host, values, searchKind == 0 || searchKind == 1, manager.getSearchAllSlots(u32(i)),
                manager.getSearchFilledSlots(u32(i)));
  }
  if (mResultCount) {
    for (s32 i = 0; i < mResultCount; ++i) mPingRows[i] = u32(i);
    manager.pingSessions(u32(mResultCount), mPingRows);
    mbPingPending = 1;
  }
}

void sNoxNetwork::storeResult(s32 row, const char* hostText, const u32 (&values)[8], bool listed, u32 slots,
                              u32 filled) {
  if (row < 0 || row >= s32(kResultMax)) return;
  SearchResult& r = mResults[row];
  // Resetting first drops the previous search's ping values, and the zeroed text gives the strncpy
  // below its terminator when the name is cut.
  r = SearchResult();
  if (hostText) std::strncpy(r.mHostText, hostText, sizeof r.mHostText - 1);
  cleanName(reinterpret_cast<u8*>(r.mHostText), sizeof r.mHostText);
  r.mAttr[0] = u8(values[0] & 3);
  // Value 6 is 16 bits wide, so its byte here holds only the low half and mAttr6 keeps the whole:
  // 0x1234 leaves 0x34 in mAttr[6] and 0x1234 in mAttr6.
  for (u32 k = 1; k < 8; ++k) r.mAttr[k] = u8(values[k]);
  r.mAttr6 = u16(values[6]);
  r.mSlots = u8(std::min<u32>(slots, 0xff));
  // Filled never exceeds the stored slots, so free places can be worked out by subtraction: 4
  // slots with 6 filled is stored as 4 and 4.
  r.mFilled = u8(std::min<u32>(filled, r.mSlots));
  // Lets a single stored row count by itself: takeSessionAccept sets the count to 0 and stores row
  // 0, which makes it 1.
  if (row >= mResultCount) mResultCount = row + 1;
  if (listed && mListedCount < s32(kResultMax)) mListed[mListedCount++] = u8(row);
}

// Turns a place in the shown list into its stored row; with mListed holding 2 and 5, n = 1 gives
// row 5. Null for a place outside the list, which the getters below answer with 0.
const sNoxNetwork::SearchResult* sNoxNetwork::listedResult(s32 n) const {
  return n >= 0 && n < mListedCount ? &mResults[mListed[n]] : nullptr;
}

void sNoxNetwork::copyResultText(char* out, u32 length, s32 n) const {
  const SearchResult* r = listedResult(n);
  if (!r || !out) return;
  // Raw bytes are copied, at most the field's size. With no such row out is left untouched, so a
  // caller should set it beforehand.
  std::memcpy(out, r->mHostText, std::min<u32>(length, sizeof r->mHostText));
}

u32 sNoxNetwork::getResultAttr0(s32 n) const {
  const SearchResult* r = listedResult(n);
  // Two bits were kept when storing, so 3 is the one value left to rule out; it reads as 0.
  return r && r->mAttr[0] < 3 ? r->mAttr[0] : 0;
}
u32 sNoxNetwork::getResultAttr1(s32 n) const {
  const SearchResult* r = listedResult(n);
  // Too large a value is cut to the limit here, 200 reading as 48, while the next getter replaces
  // one with 0.
  return r ? std::min<u32>(r->mAttr[1], 48) : 0;
}
u32 sNoxNetwork::getResultAttr2(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r && r->mAttr[2] < 16 ? r->mAttr[2] : 0;
}
u32 sNoxNetwork::getResultAttr3(s32 n) const {
  const SearchResult* r = listedResult(n);
  // Two different fallbacks: an out-of-range value reads as 1, a missing row as 0.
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
u32 sNoxNetwork::getResultSlots(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mSlots : 0;
}
u32 sNoxNetwork::getResultFilledSlots(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mFilled : 0;
}
u32 sNoxNetwork::getResultByte(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mAttr[7] : 0;
}
s32 sNoxNetwork::getResultPingQuality(s32 n) const {
  const SearchResult* r = listedResult(n);
  if (!r) return 0;
  // The valid range is 1 to 5. Anything else, such as 0 or 9, reads as 1, so that 0 is left to
  // mean no such row.
  return r->mPingQuality >= 1 && r->mPingQuality <= 5 ? r->mPingQuality : 1;
}
f32 sNoxNetwork::getResultPingTime(s32 n) const {
  const SearchResult* r = listedResult(n);
  return r ? r->mPingTime : 0.0f;
}

// ---- The session channel

namespace {

constexpr const char* kAnnounceName = "session announce";
constexpr const char* kAcceptName = "session accept";
constexpr const char* kGameInfoName = "game-info block";
// Both records carry the name from byte 4 and their own bytes from 36 on: the announcement uses 36
// and 37, the acceptance 36 to 43. Senders and readers use these offsets as plain numbers, so a
// change has to be made in both.
constexpr u32 kAnnounceBytes = 40, kAcceptBytes = 44;
// Bits 2-5 of a join request's target: bit 3 alone.
constexpr u32 kJoinKindBits = 0x2;

u32 targetOf(const u8* bytes) { return cNetRecord::Header::read(bytes).mTarget; }

size_t writeSessionHeader(u8* out, u8 member, u8 type, u32 target) {
  // The target keeps 12 bits, so 0x1008 would go out as 0x008. The returned length lets a message
  // that is only a header be sent directly.
  cNetRecord::Header{cNetRecord::kChannelSession, type, member, 0, u16(target & 0xfff), 0}.write(out);
  return cNetRecord::kHeaderBytes;
}

}  // namespace

// Sends a bare header. What the target means depends on the type: the refusal names a member by
// its index, while the end of co-op uses index + 1 so that 0 can address everybody.
bool sNoxNetwork::sendSessionMessage(u8 type, u32 target) {
  if (!isSessionUp()) return false;
  u8 bytes[cNetRecord::kHeaderBytes];
  return sendRecord(bytes, writeSessionHeader(bytes, mOwnMember, type, target));
}

// The member's second setting byte: 1 while this machine plays on the
// keyboard with the keyboard mode on (its mode word reads 1 for off), else 0.
u8 sNoxNetwork::keyboardPlayByte() {
  const sNoxPad* pad = sNoxPad::get();
  const sInfoMan* info = sInfoMan::get();
  if (!pad || !info || pad->getInputKind() != sNoxPad::kInputKeyboardMouse) return 0;
  return info->getSettingWord(sInfoMan::kPcSetting4) == 0 ? 1 : 0;
}

bool sNoxNetwork::sendSessionType1(s32 flags) {
  if (!isSessionUp()) return false;
  // A join request made without an accepted invitation (the storage's
  // invitation-taken byte clear) is raised by one.
  const sStorage* storage = sStorage::getBase();
  if (flags != 0 && !(storage && storage->mbInvitationTaken)) ++flags;
  // Bit 3 gives the kind bits takeAnnounce accepts. Flags of 1 without an invitation become 2,
  // then 0xA: its low two bits mark a join, and 0xA >> 2 is 2, which equals kJoinKindBits. Flags
  // of 0 send 0x8, a plain announcement.
  const u32 target = u32(flags) | 0x8;
  u8 bytes[kAnnounceBytes] = {};
  writeSessionHeader(bytes, mOwnMember, kSessionAnnounce, target);
  if (mOwnMember < kMemberMax)
    std::memcpy(bytes + 4, mMember[mOwnMember].mRecord, kMemberRecordBytes);
  else if (const sInfoMan* info = sInfoMan::get())
    std::memcpy(bytes + 4, info->getUserName(), kMemberRecordBytes);
  bytes[4 + kMemberRecordBytes - 1] = 0;
  bytes[36] = u8(getUserCountry(0));
  bytes[37] = keyboardPlayByte();
  return sendRecord(bytes, sizeof bytes);
}

bool sNoxNetwork::sendSessionType3(s32 slot) {
  if (!isSessionUp() || slot < 0 || slot >= 4) return false;
  // Sent from a copy, so stamping the sender and slot does not alter the kept record. A write that
  // yields 0 bytes sends nothing.
  cNetRecordGameSlot record = mSlotRecord[slot];
  record.mMember = mOwnMember;
  record.mSlot = slot;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGameSlot::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof(bytes));
  return n && sendRecord(bytes, n);
}

bool sNoxNetwork::sendSessionType5() {
  if (!isSessionUp()) return false;
  // The start goes out first; if it can't be sent, no member or count is changed here.
  if (!sendSessionMessage(kSessionStart, mHostMember)) return false;
  // The sender counts the host and itself in the game: its own preferred
  // slot for itself, the other for the host.
  const sInfoMan* info = sInfoMan::get();
  // A joiner preferring slot 1 marks itself 0x81 and the host 0x80. The host works out the same
  // slots in takeSessionStart from its own preference, so both tables agree only if the two
  // preferences differ.
  const s32 own = info ? info->getMainPlayerNo() & 1 : 0;
  if (mHostMember < kMemberMax) {
    mMember[mHostMember].mFlags |= kMemberInGame;
    mMember[mHostMember].mPlayerByte = u8(0x80 | (own ^ 1));
  }
  if (mOwnMember < kMemberMax) {
    mMember[mOwnMember].mFlags |= kMemberInGame;
    mMember[mOwnMember].mPlayerByte = u8(0x80 | own);
  }
  mJoinedCount = 2;
  if (cGameSys* sys = liveGameSys()) sys->mOnlineSession = 1;
  return true;
}

bool sNoxNetwork::sendSessionAccept(u8 member) {
  if (!isSessionUp() || member >= kMemberMax) return false;
  u8 bytes[kAcceptBytes] = {};
  writeSessionHeader(bytes, mOwnMember, kSessionAccept, member);
  if (mOwnMember < kMemberMax) std::memcpy(bytes + 4, mMember[mOwnMember].mRecord, kMemberRecordBytes);
  bytes[4 + kMemberRecordBytes - 1] = 0;
  const cGameSys* sys = liveGameSys();
  // The high nibble 2 means accepted and the low nibble is the game mode: mode 1 goes out as 0x21.
  // takeSessionAccept reads any other high nibble as a refusal.
  bytes[36] = u8(((sys ? sys->mPlayMode : 0) & 0xf) | 0x20);
  bytes[37] = u8(getUserCountry(0));
  u32 context[kContextRecordWords] = {};
  buildContextRecord(context);
  // Values 2, 3, 6 and 7 of the context (each a {present, value} pair).
  const auto value = [&](u32 k) { return context[2 + 2 * k]; };
  bytes[38] = u8(value(2));
  bytes[39] = u8(value(3));
  // Value 6 travels low byte first, 0x1234 as 0x34 then 0x12, and takeSessionAccept puts it
  // together again in that order.
  bytes[40] = u8(value(6)), bytes[41] = u8(value(6) >> 8);
  bytes[42] = u8(value(7));
  bytes[43] = u8((sys && sys->getMember(2) == 1 ? 1 : 0) | (sys && sys->getMember(3) == 1 ? 2 : 0));
  return sendRecord(bytes, sizeof bytes);
}

// Sorts session messages by type. The target is interpreted separately by each type's branch or
// taker, and a message for another member returns false without a change.
bool sNoxNetwork::takeSessionMessage(const Record& record) {
  const u32 target = targetOf(record.mBytes);
  const u8 sender = record.mMember;
  switch (record.mType) {
    case kSessionAnnounce:
      return takeAnnounce(record);
    case kSessionRefuse:
      // Addressed to the member it names.
      if (target != mOwnMember || sender != mHostMember) return false;
      mOwnMemberState = kOwnStateRefused;
      return true;
    case kSessionSlotRecord:
      return takeSlotRecord(record);
    case kSessionGameInfo:
      if (target != mOwnMember) return false;
      if (sender != mHostMember && sender != mPartner) return cNetRecord::report(kGameInfoName, cNetRecord::kFaultMember);
      // Kept to be applied whole later (mode 0 checks every word it takes).
      if (const char* bad = cGameInfo::findBadNetBlock(record.mBytes + 4, 0))
        return cNetRecord::report(kGameInfoName, bad);
      // Copied only after the sender and the contents passed, so a bad block can't replace a good
      // one kept earlier. swapSlotPreference and adoptHostSettings take it from here.
      std::memcpy(mGameInfoBlock, record.mBytes + 4, kGameInfoBlockBytes);
      mbGameInfoBlock = 1;
      mOwnMemberState = kOwnStateAccepted;
      return true;
    case kSessionStart:
      return takeSessionStart(record);
    case kSessionAccept:
      return takeSessionAccept(record);
    case kSessionEndCoop:
      // 0 addresses everybody, otherwise it is the member index + 1: member 3 listens for 4.
      if (target != 0 && target != u32(mOwnMember) + 1) return false;
      onSessionMemberLeft(sender);
      return true;
    case kSessionSlotAssign:
      return takeSlotAssignment(record);
    case kSessionSettings:
      return takeMemberSettings(record);
    case kSessionGameSettings:
      return takeGameSettings(record);
    default:
      return false;
  }
}

// Join (type 1, on the host): a join request whose kind bits are not bit 3
// alone is refused (type 2 to the member, type 10 for it); an accepted one
// gets type 6. Either way the record and the two setting bytes are kept.
bool sNoxNetwork::takeAnnounce(const Record& record) {
  if (!isHost()) return false;
  const u8 sender = record.mMember;
  if (!isMemberPresent(sender) || sender == mOwnMember)
    return cNetRecord::report(kAnnounceName, cNetRecord::kFaultMember);
  const u32 target = targetOf(record.mBytes);
  if (target & 3) {
    // A target of 0xA gives 2 here and goes on; 0x6 gives 1 and is refused.
    if ((target >> 2 & 0xf) != kJoinKindBits) {
      mPartner = sender;
      sendSessionMessage(kSessionRefuse, sender);
      sendSessionMessage(kSessionEndCoop, u32(sender) + 1);
      // A refused sender's record is blanked and the function returns before the copies below, so
      // its new name and setting bytes are not stored.
      std::memset(mMember[sender].mRecord, 0, kMemberRecordBytes);
      mPartner = kNoMember;
      return true;
    }
    sendSessionAccept(sender);
  }
  // Stored before the slot is assigned, because sendSlotAssignment copies this name and the two
  // setting bytes into the slot table it sends.
  std::memcpy(mMember[sender].mRecord, record.mBytes + 4, kMemberRecordBytes);
  cleanName(mMember[sender].mRecord, kMemberRecordBytes);
  mMember[sender].mSetting[0] = record.mBytes[36];
  mMember[sender].mSetting[1] = record.mBytes[37];
  // Outside the campaign every announcement is answered with a slot: the
  // lists' joins announce an update, and the lobby needs the slot.
  const cGameSys* sys = liveGameSys();
  if (sys && sys->mPlayMode != cGameSys::kModeStory) sendSlotAssignment(sender);
  return true;
}

// Type 6, addressed: the host took us (its session the only result, the
// game mode its own) or refused us (high nibble of +36 not 2).
bool sNoxNetwork::takeSessionAccept(const Record& record) {
  if (targetOf(record.mBytes) != mOwnMember) return false;
  if (record.mMember != mHostMember) return cNetRecord::report(kAcceptName, cNetRecord::kFaultMember);
  const u8* p = record.mBytes;
  if ((p[36] >> 4) != 2) {
    mOwnMemberState = kOwnStateRefused;
    return true;
  }
  // The mode is checked before the result list or the play mode changes, so a bad record leaves
  // both as they were.
  if ((p[36] & 0xf) > cGameSys::kModeSkirm) return cNetRecord::report(kAcceptName, "game mode");
  char host[kMemberRecordBytes] = {};
  readString(host, sizeof host, p + 4, p + 4 + kMemberRecordBytes);
  u32 values[8] = {};
  values[0] = p[36] & 0xf;
  values[1] = p[37], values[2] = p[38], values[3] = p[39];
  values[4] = p[43] & 1, values[5] = p[43] >> 1 & 1;
  values[6] = u32(p[40]) | u32(p[41]) << 8;
  values[7] = p[42];
  // Both counts go to 0 so that the session stored next is the only row and the only listed one.
  mResultCount = 0;
  mListedCount = 0;
  storeResult(0, host, values, true);
  // The own state does not become accepted here. That waits for the game-info block or, in the
  // lobby modes, for the slot assignment.
  if (cGameSys* sys = liveGameSys()) sys->mPlayMode = p[36] & 0xf;
  return true;
}

// Type 5 on the host: the sender takes the slot other than the host's
// preference, and co-op play starts.
bool sNoxNetwork::takeSessionStart(const Record& record) {
  cNetRecordGameStart start;
  // Everything after this uses the record's member as a table index, so validation has to come
  // first.
  if (!start.validate(record.mBytes, record.mSize, mOwnMember)) return false;
  Member& m = mMember[start.mMember];
  m.mFlags |= kMemberInGame;
  const sInfoMan* info = sInfoMan::get();
  // If the host prefers slot 0, the sender gets slot 1 and the byte 0x81; a preference of 1 gives
  // slot 0 and 0x80.
  const s32 slot = (info ? info->getMainPlayerNo() & 1 : 0) ^ 1;
  m.mPlayerByte = u8(0x80 | slot);
  ++mJoinedCount;
  if (cGameSys* sys = liveGameSys()) {
    sys->setControlKind(slot, cGameSys::kControlNetwork);
    sys->setSlotCaps(slot, m.mRecord);
    sys->mOnlineSession = 1;
  }
  return true;
}

bool sNoxNetwork::takeSlotRecord(const Record& record) {
  // Our own record come back (packed here already): it has gone out.
  if (record.mMember == mOwnMember && mOwnMember < kMemberMax) {
    mMember[mOwnMember].mFlags |= kMemberSlotRecord;
    return true;
  }
  cNetRecordGameSlot slot;
  if (!slot.validate(record.mBytes, record.mSize)) return false;
  // The first member to send a record for a slot holds it, and another member's is refused until
  // removeMember frees the slot. Repeats from the holder replace the kept record.
  u8& holder = mSlotMember[slot.mSlot];
  if (holder != kNoMember && holder != slot.mMember) return cNetRecord::report("slot", cNetRecord::kFaultMember);
  holder = slot.mMember;
  mSlotRecord[slot.mSlot] = slot;
  mbSlotRecord[slot.mSlot] = 1;
  mMember[slot.mMember].mFlags |= kMemberSlotRecord;
  return true;
}

bool sNoxNetwork::sendSessionType4() {
  if (!isSessionUp()) return false;
  sInfoMan* info = sInfoMan::get();
  if (!info) return false;
  const s32 partner = findOtherMember(nullptr);
  if (partner < 0 || partner >= kMemberMax) return false;
  u8 bytes[cNetRecord::kHeaderBytes + kGameInfoBlockBytes] = {};
  writeSessionHeader(bytes, mOwnMember, kSessionGameInfo, u32(partner));
  {
    // The info lock covers only the copy and is released before sending, so the network call does
    // not hold up other users of the record.
    auto guard = info->lock();
    info->getLiveGameInfo().copyNetBlock(bytes + cNetRecord::kHeaderBytes);
  }
  return sendRecord(bytes, sizeof bytes);
}

namespace {

// The live user's preference flipped: the live record's main player, where
// the start-up's co-op set-up takes the local slot from.
s32 flipMainPlayer(sInfoMan& info) {
  // Only the lowest bit counts, so the result is 0 or 1: 0 gives 1, while 1 and 3 give 0.
  const s32 flipped = (info.getMainPlayerNo() & 1) ^ 1;
  info.setMainPlayerNo(flipped);
  return flipped;
}

}  // namespace

void sNoxNetwork::swapSlotPreference() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  auto guard = info->lock();
  cGameInfo& live = info->getLiveGameInfo();
  const s32 before = info->getMainPlayerNo();
  const s32 flipped = (before & 1) ^ 1;
  // Without a kept block, or with one from a different lobby, the local game info stays as it is
  // and only the preference flips.
  if (!mbGameInfoBlock || !live.isSameLobbyBlock(mGameInfoBlock)) {
    flipMainPlayer(*info);
    return;
  }
  // The kept block of this lobby is the live user's now (with the host's
  // main player); the preference flips under the same lock and the records
  // follow it.
  live.applyNetBlock(mGameInfoBlock, 0);
  const bool changed = before != flipped;
  // This must come after applyNetBlock, which brings the host's main player with it and would
  // otherwise overwrite the flipped one.
  info->setMainPlayerNo(flipped);
  if (changed) {
    info->refreshLiveSystemRecord();
    info->refreshLiveGameRecord();
  }
}

// A joiner's own save holds its own stage (stage 0 for a new profile), whose
// lobby values never match the host's: the preference swap would keep them
// and the joiner would load a stage the host is not on. The host's block is
// taken as a received one (its stage, chapter and progress words and the
// stage's data); the main player and the statistics stay this machine's,
// the main player flipped onto the slot the host leaves free.
void sNoxNetwork::adoptHostSettings() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return;
  auto guard = info->lock();
  cGameInfo& live = info->getLiveGameInfo();
  // A block that can't be applied is reported, but the main player is still flipped below, so the
  // joiner keeps clear of the host's slot either way.
  if (mbGameInfoBlock && !live.applyNetBlock(mGameInfoBlock, 1))
    cNetRecord::report(kGameInfoName, cGameInfo::findBadNetBlock(mGameInfoBlock, 1));
  flipMainPlayer(*info);
}

// ---- The versus lobby

namespace {

constexpr const char* kAssignName = "slot assignment";
constexpr const char* kSettingsName = "member settings";
// The 164 bytes are 8 leading ones, four 32-byte records ending at 136, and seven 4-byte rows
// ending at 164. A new row has to raise this size as well.
constexpr u32 kAssignBytes = 164, kSettingsBytes = 12;
// Offsets of the slot table in type 7: four capability records, then seven
// rows of one byte per slot.
constexpr u32 kAssignCaps = 8, kAssignKind = 136, kAssignState = 140, kAssignWord = 144, kAssignCountry = 148,
              kAssignTeam = 152, kAssignHolder = 156, kAssignByteB = 160;
constexpr u8 kAssignNoHolder = 0x80;
// The ranges of the lobby words a peer writes.
constexpr u8 kLobbyStageNum = 8, kLobbyTeamNum = 4, kLobbyCharaNum = 10, kLobbyRankNone = 6;

}  // namespace

// Gives the member a free slot and sends the whole slot table, or sends one of two refusal codes
// in the slot byte. The member's name and setting bytes must already be in its entry.
bool sNoxNetwork::sendSlotAssignment(u8 member) {
  cGameSys* sys = liveGameSys();
  if (!isHost() || !sys || member >= kMemberMax) return false;
  u8 slot = kSlotLobbyClosed;
  // Once the host's own slot is ready the lobby takes no one in, and the answer stays "closed".
  // Otherwise a free slot is looked for, with private members searched for as such.
  if (sys->getLobbyState(0) != cGameSys::kLobbyReady) {
    const bool privateSlot = mpManager && mpManager->isPrivateMember(member);
    const s32 free = sys->findFreeSlot(privateSlot);
    slot = free < 0 ? kSlotNoneFree : u8(free);
  }
  // Both refusal codes lie outside the slot range, so a refused member changes nothing in the
  // table. The updates come before the record is built so that the sent table already shows the
  // new member.
  if (slot < cGameSys::kSlotNum) {
    Member& m = mMember[member];
    m.mPlayerByte = u8(0x80 | slot);
    m.mFlags |= kMemberInGame;
    sys->setSlotCaps(slot, m.mRecord);
    sys->mSlotSetting[slot][0] = m.mSetting[0];
    sys->mSlotSetting[slot][1] = m.mSetting[1];
    sys->setLobbyState(slot, cGameSys::kLobbyJoined);
  }
  u8 bytes[kAssignBytes] = {};
  writeSessionHeader(bytes, mOwnMember, kSessionSlotAssign, u32(sys->mPlayMode));
  bytes[4] = member;
  bytes[5] = slot;
  bytes[6] = u8(sys->mPlayKind);
  bytes[7] = u8(sys->mStageChoice);
  for (s32 p = 0; p < cGameSys::kSlotNum; ++p) {
    std::memcpy(bytes + kAssignCaps + 32 * p, sys->mMemberRecord[p], 32);
    bytes[kAssignKind + p] = u8(sys->getSlotKind(p));
    bytes[kAssignState + p] = u8(sys->getLobbyState(p));
    bytes[kAssignWord + p] = u8(sys->mSlotWord[p]);
    bytes[kAssignCountry + p] = sys->mSlotSetting[p][0];
    bytes[kAssignTeam + p] = u8(sys->mTeamNo[p]);
    const u8 holder = findMemberOfPlayerSlot(p);
    // Bit 7 marks a slot without a holder, so the receiver can tell that from member 0.
    bytes[kAssignHolder + p] = holder < kMemberMax ? holder : kAssignNoHolder;
    bytes[kAssignByteB + p] = sys->mSlotSetting[p][1];
  }
  return sendRecord(bytes, sizeof bytes);
}

// Type 7 from the host: the game mode; our own slot takes the lobby bytes
// and the whole table, another member's only its slot; a closed lobby or
// no free slot is the named member's answer.
bool sNoxNetwork::takeSlotAssignment(const Record& record) {
  if (isHost() || record.mMember != mHostMember) return cNetRecord::report(kAssignName, cNetRecord::kFaultMember);
  const u8* p = record.mBytes;
  const u32 mode = targetOf(p);
  const u8 member = p[4], slot = p[5];
  if (mode > u32(cGameSys::kModeSkirm)) return cNetRecord::report(kAssignName, "game mode");
  if (member >= kMemberMax) return cNetRecord::report(kAssignName, cNetRecord::kFaultMember);
  if (slot >= cGameSys::kSlotNum && slot != kSlotLobbyClosed && slot != kSlotNoneFree)
    return cNetRecord::report(kAssignName, cNetRecord::kFaultSlot);
  if (p[6] > 3) return cNetRecord::report(kAssignName, "sub-kind");
  if (p[7] >= kLobbyStageNum) return cNetRecord::report(kAssignName, "stage");
  // The table is checked to its end before the first write below, so a bad row can't leave the
  // lobby half updated.
  for (s32 i = 0; i < cGameSys::kSlotNum; ++i) {
    const u8 holder = p[kAssignHolder + i];
    // Kind 3 is the host's own slot.
    if (p[kAssignKind + i] > 3 || !cGameSys::isLobbyState(p[kAssignState + i]))
      return cNetRecord::report(kAssignName, "slot table");
    if (!(holder & kAssignNoHolder) && holder >= kMemberMax) return cNetRecord::report(kAssignName, "slot member");
  }
  cGameSys* sys = liveGameSys();
  if (!sys) return false;
  sys->mPlayMode = s32(mode);
  const bool own = member == mOwnMember;
  if (slot >= cGameSys::kSlotNum) {
    // The refusal code itself becomes our own state, which tells a closed lobby from a full one. A
    // refusal of another member does not touch it.
    if (own) mOwnMemberState = slot;
    return true;
  }
  if (own) {
    sys->mPlayKind = p[6];
    sys->mStageChoice = p[7];
    sys->mLocalSlot = slot;
    mOwnMemberState = kOwnStateAccepted;
  }
  for (s32 i = 0; i < cGameSys::kSlotNum; ++i) {
    // A newcomer knows nothing of the lobby and takes all four rows; for somebody else's
    // assignment, only the row that changed is taken.
    if (!own && i != slot) continue;
    u8 caps[32];
    std::memcpy(caps, p + kAssignCaps + 32 * i, sizeof caps);
    cleanName(caps, sizeof caps);
    sys->setSlotCaps(i, caps);
    sys->setTeamNo(i, p[kAssignTeam + i]);
    sys->setSlotKind(i, p[kAssignKind + i]);
    sys->setLobbyState(i, p[kAssignState + i]);
    sys->mSlotWord[i] = p[kAssignWord + i];
    sys->mSlotSetting[i][0] = p[kAssignCountry + i];
    sys->mSlotSetting[i][1] = p[kAssignByteB + i];
    const u8 holder = p[kAssignHolder + i];
    // A slot without a holder still took its table values above, but there is no member entry to
    // fill.
    if (holder & kAssignNoHolder) continue;
    Member& m = mMember[holder];
    m.mPlayerByte = u8(0x80 | i);
    m.mFlags |= kMemberInGame;
    std::memcpy(m.mRecord, caps, sizeof caps);
    m.mSetting[0] = p[kAssignCountry + i];
    m.mSetting[1] = p[kAssignByteB + i];
  }
  return true;
}

// The common frame for settings records: a and b mean different things for each kind, and the last
// four bytes stay 0 when no array is given.
bool sNoxNetwork::sendSettingsRecord(u8 kind, s32 slot, u8 a, u8 b, const u8* four) {
  if (!isSessionUp() || slot < 0 || slot >= cGameSys::kSlotNum) return false;
  u8 bytes[kSettingsBytes] = {};
  writeSessionHeader(bytes, mOwnMember, kSessionSettings, 0);
  bytes[4] = kind;
  bytes[5] = u8(slot);
  bytes[6] = a;
  bytes[7] = b;
  if (four) std::memcpy(bytes + 8, four, 4);
  return sendRecord(bytes, sizeof bytes);
}

bool sNoxNetwork::sendLobbySettings() {
  cGameSys* sys = liveGameSys();
  if (!sys || !isHost()) return false;
  u8 teams[4];
  for (s32 p = 0; p < cGameSys::kSlotNum; ++p) teams[p] = u8(sys->mTeamNo[p]);
  // The slot byte is 0 only because it must be valid; this kind speaks for the whole lobby. The
  // stage travels in byte 6 and the play kind in byte 7, as takeMemberSettings reads them.
  if (!sendSettingsRecord(kSettingsLobby, 0, u8(sys->mStageChoice), u8(sys->mPlayKind), teams)) return false;
  if (sys->mPlayMode == cGameSys::kModeVersus)
    for (s32 p = 1; p < cGameSys::kSlotNum; ++p)
      if (sys->getSlotKind(p) != 0 && sys->getLobbyState(p) != 0) sendMenuNotice(p, cGameSys::kLobbySet);
  return true;
}

bool sNoxNetwork::sendMemberSettings(s32 slot) {
  const cGameSys* sys = liveGameSys();
  if (!sys || slot < 0 || slot >= cGameSys::kSlotNum) return false;
  return sendSettingsRecord(kSettingsMemberWords, slot, u8(sys->mSide[slot]), u8(sys->mRecordState[slot]), nullptr);
}

bool sNoxNetwork::sendMemberKeyboardFlag(s32 slot) {
  const cGameSys* sys = liveGameSys();
  if (!sys || slot < 0 || slot >= cGameSys::kSlotNum) return false;
  // Sent as exactly 0 or 1, because the receiver refuses anything above 1. The kind is shared with
  // sendSlotByteB, and the receiver updates both fields from it.
  return sendSettingsRecord(kSettingsByteB, slot, sys->mKeyboardFlag[slot] ? 1 : 0, 0, nullptr);
}

bool sNoxNetwork::sendSlotTeam(s32 slot) {
  const cGameSys* sys = liveGameSys();
  if (!sys || slot < 0 || slot >= cGameSys::kSlotNum) return false;
  return sendSettingsRecord(kSettingsTeam, slot, u8(sys->mTeamNo[slot]), 0, nullptr);
}

bool sNoxNetwork::sendSlotByteA(s32 slot) {
  const cGameSys* sys = liveGameSys();
  if (!sys || slot < 0 || slot >= cGameSys::kSlotNum) return false;
  return sendSettingsRecord(kSettingsByteA, slot, sys->mSlotByteA[slot], 0, nullptr);
}

bool sNoxNetwork::sendSlotByteB(s32 slot) {
  const cGameSys* sys = liveGameSys();
  if (!sys || slot < 0 || slot >= cGameSys::kSlotNum) return false;
  return sendSettingsRecord(kSettingsByteB, slot, sys->mSlotSetting[slot][1], 0, nullptr);
}

bool sNoxNetwork::sendMenuNotice(s32 slot, s32 value) {
  cGameSys* sys = liveGameSys();
  if (!sys || slot < 0 || slot >= cGameSys::kSlotNum || !cGameSys::isLobbyState(value)) return false;
  if (!isHost()) {
    // A guest changes nothing in its own table here. It remembers the ask until the host's notice
    // carries the same slot and value, and repeats it if slot 0 returns to joined first.
    mNoticeAskSlot = s8(slot);
    mNoticeAskValue = u8(value);
    return sendSettingsRecord(kSettingsNoticeAsk, slot, u8(value), 0, nullptr);
  }
  // The host's table is the lobby's: it changes here and the others hear it,
  // after the game settings the notice goes with.
  sys->setLobbyState(slot, value);
  sendGameSettings();
  return sendSettingsRecord(kSettingsNotice, slot, u8(value), 0, nullptr);
}

bool sNoxNetwork::sendGameSettings() {
  const cGameSys* sys = liveGameSys();
  if (!sys || !isHost() || !isSessionUp()) return false;
  u8 bytes[cNetRecord::kHeaderBytes + 8] = {};
  writeSessionHeader(bytes, mOwnMember, kSessionGameSettings, 0);
  // The settings must fit in the 8 payload bytes set aside above; takeGameSettings reads them back
  // from the same place.
  std::memcpy(bytes + 4, sys->mGameSetting, sizeof sys->mGameSetting);
  return sendRecord(bytes, sizeof bytes);
}

// Type 8: the host's lobby bytes, teams and entry states; the words, team
// and bytes of a slot from the host or the slot's holder; a guest's entry-state request, which
// the host takes while slot 0 is given and passes on as its own notice.
bool sNoxNetwork::takeMemberSettings(const Record& record) {
  const u8* p = record.mBytes;
  const u8 kind = p[4], slot = p[5];
  if (slot >= cGameSys::kSlotNum) return cNetRecord::report(kSettingsName, cNetRecord::kFaultSlot);
  cGameSys* sys = liveGameSys();
  if (!sys) return false;
  // False on the host itself, so lobby settings and notices, which only the host may send, are
  // never taken by the host.
  const bool fromHost = record.mMember == mHostMember && !isHost();
  // A member other than the host speaks for the slot it holds only. In the
  // lobby a slot's holder is its player byte (given by type 7), before any
  // slot is driven over the network.
  const bool fromHolder = fromHost || findMemberOfPlayerSlot(slot) == record.mMember;
  // The range test relies on the per-slot kinds being numbered together. A new kind that a slot's
  // holder may send has to lie between these two to get the holder check.
  if (kind >= kSettingsMemberWords && kind <= kSettingsByteB && !fromHolder)
    return cNetRecord::report(kSettingsName, cNetRecord::kFaultSlot);
  switch (kind) {
    case kSettingsLobby:
      if (!fromHost) return cNetRecord::report(kSettingsName, cNetRecord::kFaultMember);
      if (p[7] > 3) return cNetRecord::report(kSettingsName, "sub-kind");
      if (p[6] >= kLobbyStageNum) return cNetRecord::report(kSettingsName, "stage");
      // The four teams are checked before anything is stored, so one bad team leaves the stage and
      // play kind unchanged as well.
      for (s32 i = 0; i < cGameSys::kSlotNum; ++i)
        if (p[8 + i] >= kLobbyTeamNum) return cNetRecord::report(kSettingsName, "team");
      sys->mStageChoice = p[6];
      sys->mPlayKind = p[7];
      for (s32 i = 0; i < cGameSys::kSlotNum; ++i) sys->setTeamNo(i, p[8 + i]);
      return true;
    case kSettingsMemberWords:
      if (p[6] >= kLobbyCharaNum || p[7] > kLobbyRankNone) return cNetRecord::report(kSettingsName, "character or rank");
      sys->mSide[slot] = p[6];
      sys->mRecordState[slot] = p[7];
      return true;
    case kSettingsTeam:
      if (p[6] >= kLobbyTeamNum) return cNetRecord::report(kSettingsName, "team");
      sys->setTeamNo(slot, p[6]);
      return true;
    case kSettingsByteA:
      sys->mSlotByteA[slot] = p[6];
      return true;
    case kSettingsByteB:
      // The member's keyboard option flag: the slot's keyboard flag too.
      if (p[6] > 1) return cNetRecord::report(kSettingsName, "keyboard flag");
      sys->mSlotSetting[slot][1] = p[6];
      sys->mKeyboardFlag[slot] = p[6];
      return true;
    case kSettingsNotice:
      if (!fromHost) return cNetRecord::report(kSettingsName, cNetRecord::kFaultMember);
      if (!cGameSys::isLobbyState(p[6])) return cNetRecord::report(kSettingsName, "lobby state");
      sys->setLobbyState(slot, p[6]);
      // Our ask is answered by its state; one the host passed over while
      // its own slot showed a notice goes again once the slot is joined.
      if (s32(slot) == mNoticeAskSlot && p[6] == mNoticeAskValue) mNoticeAskSlot = -1;
      if (slot == 0 && p[6] == cGameSys::kLobbyJoined && mNoticeAskSlot >= 0)
        sendSettingsRecord(kSettingsNoticeAsk, mNoticeAskSlot, mNoticeAskValue, 0, nullptr);
      return true;
    case kSettingsNoticeAsk: {
      if (!isHost()) return false;
      // A guest asks for its own slot only, and only the states a player
      // takes itself; set, removed and not-ready are the host's.
      if (p[6] > cGameSys::kLobbyLeaving) return cNetRecord::report(kSettingsName, "lobby state");
      if (findMemberOfPlayerSlot(slot) != record.mMember) return cNetRecord::report(kSettingsName, cNetRecord::kFaultSlot);
      // Only while the host's own slot is joined: not in play, nor while
      // its notice (not ready, uneven teams) shows. The asker asks again
      // when the notice ends.
      if (sys->getLobbyState(0) != cGameSys::kLobbyJoined) return false;
      // A slot the lobby settings set stays so against a plain "in play".
      if (sys->getLobbyState(slot) == cGameSys::kLobbySet && p[6] == cGameSys::kLobbyReady) return true;
      return sendMenuNotice(slot, p[6]);
    }
    default:
      return cNetRecord::report(kSettingsName, "kind");
  }
}

bool sNoxNetwork::takeGameSettings(const Record& record) {
  if (isHost() || record.mMember != mHostMember) return cNetRecord::report("game settings", cNetRecord::kFaultMember);
  cGameSys* sys = liveGameSys();
  if (!sys) return false;
  std::memcpy(sys->mGameSetting, record.mBytes + 4, sizeof sys->mGameSetting);
  return true;
}

// ---- Game flow's shared records

bool sNoxNetwork::shareGameInfo() {
  sInfoMan* info = sInfoMan::get();
  if (!info) return false;
  {
    auto guard = info->lock();
    // Copied into the kept block first and sent from there, so what this machine keeps and what
    // the others receive are the same bytes even if the live record changes meanwhile.
    info->getLiveGameInfo().copyNetBlock(mGameInfoBlock);
  }
  mbGameInfoBlock = 1;
  u8 bytes[cNetRecord::kHeaderBytes + kGameInfoBlockBytes] = {};
  cNetRecord::Header{cNetRecord::kChannelGameFlow, kGameFlowShareGameInfo, mOwnMember, 0, 0, 0}.write(bytes);
  std::memcpy(bytes + cNetRecord::kHeaderBytes, mGameInfoBlock, kGameInfoBlockBytes);
  const bool sent = sendRecord(bytes, sizeof bytes);
  // Set whether or not the send went out; a failure shows only in the return value. The receiver
  // sets the same point after taking the block.
  setWaitPoint(1);
  return sent;
}

bool sNoxNetwork::takeSharedGameInfo(const Record& record) {
  if (isHost() || record.mMember != mHostMember) return cNetRecord::report(kGameInfoName, cNetRecord::kFaultMember);
  sInfoMan* info = sInfoMan::get();
  if (!info) return false;
  const u8* block = record.mBytes + cNetRecord::kHeaderBytes;
  // Checked with the same mode as it is applied with, and before the lock is taken, so a bad block
  // changes neither the live record nor the kept one.
  if (const char* bad = cGameInfo::findBadNetBlock(block, 1)) return cNetRecord::report(kGameInfoName, bad);
  {
    auto guard = info->lock();
    info->getLiveGameInfo().applyNetBlock(block, 1);
  }
  std::memcpy(mGameInfoBlock, record.mBytes + cNetRecord::kHeaderBytes, kGameInfoBlockBytes);
  mbGameInfoBlock = 1;
  setWaitPoint(1);
  return true;
}

bool sNoxNetwork::shareSlotRecord(s32 slot) {
  if (slot < 0 || slot >= cGameSys::kSlotNum) return false;
  // Packs the slot afresh first, so that the copy below carries its present state and not an
  // earlier record.
  packSlotRecord(slot, -1);
  cNetRecordGameSlot record = mSlotRecord[slot];
  // The channel is what tells this record from the one sendSessionType3 sends, which leaves the
  // channel as kept.
  record.mChannel = cNetRecordGameSlot::kShareChannel;
  record.mMember = mOwnMember;
  record.mSlot = slot;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGameSlot::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof bytes);
  return n && sendRecord(bytes, n);
}

bool sNoxNetwork::takeSharedSlotRecord(const Record& record) {
  cNetRecordGameSlot slot;
  if (!slot.validate(record.mBytes, record.mSize)) return false;
  // Stored before applying because applySlotRecord is given only the slot number. takeSlotRecord,
  // in contrast, just keeps its record for later.
  mSlotRecord[slot.mSlot] = slot;
  mbSlotRecord[slot.mSlot] = 1;
  return applySlotRecord(slot.mSlot);
}
