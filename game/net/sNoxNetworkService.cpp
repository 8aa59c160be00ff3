// The community and ranking tasks: the community service read for the
// active user's country, language and friends, and the leaderboard rules
// (which board a result goes to, its rating and columns). Each service
// exists only while its task runs.
#include <algorithm>
#include <cstring>
#include <new>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/sNoxNetwork.h"
#include "network/core/sNetworkLibrary.h"
#include "network/lobby/LyrInterface.h"
#include "network/session/NetworkSessionManager.h"

namespace {

sNoxNetwork::CommunityFactory sCommunityFactory = nullptr;
void* sCommunityFactoryUser = nullptr;

s32 userIndex(s32 n) { return n < 0 ? 0 : n & 3; }

}  // namespace

void sNoxNetwork::setCommunityFactory(CommunityFactory factory, void* user) {
  sCommunityFactory = factory;
  sCommunityFactoryUser = user;
}

// ---- Community

void sNoxNetwork::setActiveUser(s32 n) {
  n = userIndex(n);
  mActiveUser = n;
  mCountry[n] = kCountryUnread;
  mLanguage[n] = kLanguageUnread;
  mFriends[n].mCount = 0;
  if (mCommunityTask == 0) {
    mCommunityTask = 1;
    mCommunityStep = 0;
    mbCommunityBusy = 1;
  } else {
    mbCommunityBusy = 0;
  }
}

u32 sNoxNetwork::getFriendCount(s32 n) const { return mFriends[userIndex(n)].mCount; }

void sNoxNetwork::communityEventCallback(u32 event, u32 code, u32 count, const void* data, void* user) {
  if (user) static_cast<sNoxNetwork*>(user)->onCommunityEvent(event, s32(code), count, data);
}

void sNoxNetwork::onCommunityEvent(u32 event, s32 code, u32 count, const void* data) {
  if (code < 0 && data) {
    std::memcpy(mCommunityError, data, sizeof mCommunityError);
    NETLOG(kNetLogWarning, "community error event 0x%x 0x%x 0x%x\n", mCommunityError[0], mCommunityError[1],
           mCommunityError[2]);
  }
  const bool ok = code >= 0;
  const s32 result = ok ? 1 : code;
  u32 word = 0;
  if (data && ok) std::memcpy(&word, data, 4);
  switch (event) {
    case 1:
      NETLOG(kNetLogInfo, "network init 0x%x\n", u32(code));
      mCommunityResult = result;
      break;
    case 2:
      NETLOG(kNetLogInfo, "network final 0x%x\n", u32(code));
      mCommunityResult = result;
      break;
    case 3:
      NETLOG(kNetLogWarning, "network drop 0x%x 0x%x 0x%x 0x%x\n", u32(code), mCommunityError[0], mCommunityError[1],
             mCommunityError[2]);
      mCommunityDrop = code;
      break;
    case 4:
      mCommunityResult = result;
      if (ok) mCountry[mActiveUser] = s32(word);
      NETLOG(kNetLogInfo, "community account self country 0x%x country is %d\n", u32(code), mCountry[mActiveUser]);
      break;
    case 5:
      mCommunityResult = result;
      if (ok) mLanguage[mActiveUser] = s32(word);
      NETLOG(kNetLogInfo, "community account self language 0x%x language is %d\n", u32(code),
             mLanguage[mActiveUser]);
      break;
    case 6: {
      mCommunityResult = result;
      NetworkCommunity::FriendTable& table = mFriends[mActiveUser];
      if (ok && data) {
        // At most 100 are kept, whatever the count says.
        const auto* in = static_cast<const NetworkCommunity::FriendTable*>(data);
        table.mCount = std::min<u32>(in->mCount, NetworkCommunity::kFriendMax);
        for (u32 i = 0; i < table.mCount; ++i) table.mEntries[i] = in->mEntries[i];
      }
      NETLOG(kNetLogInfo, "community friend list get 0x%x friend is %d\n", u32(code), s32(table.mCount));
      break;
    }
    case 7:
      NETLOG(kNetLogInfo, "community friend list edit 0x%x\n", u32(code));
      mCommunityResult = result;
      break;
    case 8:
      NETLOG(kNetLogInfo, "community presence update notice 0x%x\n", u32(code));
      mCommunityResult = result;
      break;
    default:
      break;
  }
  (void)count;
}

void sNoxNetwork::destroyCommunity() {
  if (!mpCommunity) return;
  mpCommunity->release();
  delete mpCommunity;
  mpCommunity = nullptr;
}

void sNoxNetwork::communityTaskStep() {
  if (mpCommunity) mpCommunity->move();
  switch (mCommunityTask) {
    case 1:
      if (mCommunityStep == 0) {
        // Until the online services' community exists there is none to make:
        // the task ends as an allocation failure does.
        mpCommunity = sCommunityFactory ? sCommunityFactory(sCommunityFactoryUser) : nullptr;
        if (!mpCommunity) {
          mCommunityTask = mCommunityStep = 0;
          mbCommunityBusy = 0;
          break;
        }
        mpCommunity->init(&sNoxNetwork::communityEventCallback, this);
        mCommunityResult = 0;
        std::memset(mCommunityError, 0, sizeof mCommunityError);
        mpCommunity->startRequest1();
        mCommunityStep = 1;
        mCommunityDrop = 0;
      } else if (mCommunityResult >= 1) {
        mCommunityTask = 2, mCommunityStep = 0;
      } else if (mCommunityResult < 0) {
        mCommunityTask = 3, mCommunityStep = 0;
      }
      break;
    case 2:
      // Country, language, friends in turn; a failed read does not stop it.
      if (mCommunityStep == 0 || mCommunityStep == 10 || mCommunityStep == 20) {
        mCommunityResult = 0;
        if (mCommunityStep == 0) mpCommunity->getAccountSelfCountry();
        if (mCommunityStep == 10) mpCommunity->getAccountSelfLanguage();
        if (mCommunityStep == 20) mpCommunity->getFriendList();
        ++mCommunityStep;
      } else if (mCommunityResult != 0) {
        if (mCommunityStep == 21)
          mCommunityTask = 3, mCommunityStep = 0;
        else
          mCommunityStep += 9;
      }
      break;
    case 3:
      if (mCommunityStep == 0) {
        mCommunityResult = 0;
        mpCommunity->startRequest2();
        mCommunityStep = 1;
      } else if (mCommunityResult != 0) {
        destroyCommunity();
        if (LyrInterface* lobby = LyrInterface::get()) lobby->clearListeners();
        mCommunityTask = mCommunityStep = 0;
        mbCommunityBusy = 0;
      }
      break;
    default:
      mCommunityTask = mCommunityStep = 0;
      mbCommunityBusy = 0;
      break;
  }
}

// ---- Ranking

s32 sNoxNetwork::selectBoard(s32 a, s32 b) {
  const cGameSys* sys = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
  const s32 mode = sys ? sys->mPlayMode : cGameSys::kModeStory;
  if (mode == cGameSys::kModeVersus) return mBoard = b + 8 * a + 44;
  if (mode == cGameSys::kModeSkirm) return mBoard = b + 8 * a + 28;
  return mBoard = b + 7 * a;
}

bool sNoxNetwork::acceptRanking(s32 task) {
  if (mRankingTask != kRankingReady) {
    if (mRankingDrop == 0) {
      mRankingResult = -1;
      mbRankingBusy = 0;
    }
    return false;
  }
  mRankingTask = task;
  mRankingStep = 0;
  mbRankingBusy = 1;
  return true;
}

void sNoxNetwork::startOnlineTask() {
  if (mRankingTask != 0) return;
  mRankingTask = 1;
  mRankingStep = 0;
  mbRankingBusy = 1;
}

s32 sNoxNetwork::requestScoreWrite(s32 a, s32 b) {
  if (acceptRanking(2)) {
    mWriteArg[0] = a, mWriteArg[1] = b;
    mRankingResult = 0;
  }
  return 0;
}
void sNoxNetwork::requestMyRank() { acceptRanking(4); }
void sNoxNetwork::requestScoreList(s32 start, s32 count) {
  if (acceptRanking(5)) mRangeStart = start, mRangeCount = count;
}
void sNoxNetwork::requestFriendScores() { acceptRanking(6); }
void sNoxNetwork::cancelOnlineTask() { acceptRanking(7); }

void sNoxNetwork::onRankingEvent(u32 event, s32 code, u32 count, const void* data) {
  if (code < 0 && data && mRankingError[0] == 0) {
    std::memcpy(mRankingError, data, sizeof mRankingError);
    NETLOG(kNetLogWarning, "ranking error event 0x%x 0x%x 0x%x\n", mRankingError[0], mRankingError[1],
           mRankingError[2]);
  }
  const s32 result = code >= 0 ? 1 : code;
  switch (event) {
    case 3:
      NETLOG(kNetLogWarning, "network drop 0x%x 0x%x 0x%x 0x%x\n", u32(code), mRankingError[0], mRankingError[1],
             mRankingError[2]);
      mRankingDrop = code;
      break;
    case 5:
      NETLOG(kNetLogInfo, "ranking regist[%d] 0x%x\n", s32(count), u32(code));
      break;
    case 1:
    case 2:
    case 4:
    case 6:
    case 7:
    case 8:
      mRankingResult = result;
      break;
    default:
      break;
  }
}

// The ranking service itself is the online services'; until it exists its
// start fails as an allocation does and the task ends.
void sNoxNetwork::rankingTaskStep() {
  switch (mRankingTask) {
    case 1:
      mRankingTask = mRankingStep = 0;
      mbRankingBusy = 0;
      break;
    case kRankingReady:
      if (mRankingDrop) mRankingTask = 7, mRankingStep = 0, mbRankingBusy = 1;
      break;
    case 8:
      break;
    default:
      mRankingTask = mRankingStep = 0;
      mbRankingBusy = 0;
      break;
  }
}

// ---- Leaderboard rules

u64 sNoxNetwork::campaignRating(u64 sum) { return ~sum; }

bool sNoxNetwork::campaignEntry(const CampaignRecords& records, s32 difficulty, s32 group, RankingEntry* out) {
  u64 sum = 0;
  bool any = false;
  for (u32 row = 0; row < kChapterRows; ++row) {
    if (group >= 0 && records.mGroup[row] != group) continue;
    if (!records.mbSet[row]) return false;  // every chapter of it must be set
    sum += records.mValue[row];
    any = true;
  }
  if (!any) return false;
  out->mBoard = group >= 0 ? 7 * difficulty + group : 7 * difficulty + 6;
  out->mRating = campaignRating(sum);
  out->mColumn[1] = sum;
  return true;
}

s64 sNoxNetwork::versusRating(s32 teamScore) { return teamScore / 100; }

void sNoxNetwork::versusPlacements(const s32 (&standing)[4], s32 (&place)[4]) {
  // Highest standing first; equal standings share a place, and the next
  // standing takes the next place (2, 2, 0, 1 place 0, 0, 2, 1).
  for (u32 i = 0; i < 4; ++i) {
    s32 above = 0;
    for (u32 k = 0; k < 4; ++k) {
      if (standing[k] <= standing[i]) continue;
      bool first = true;  // each higher standing counted once
      for (u32 j = 0; j < k; ++j) first = first && standing[j] != standing[k];
      above += first;
    }
    place[i] = above;
  }
}

s32 sNoxNetwork::bestScoreRecord(const ScoreRecord (&records)[10]) {
  s32 best = -1;
  for (s32 i = 0; i < 10; ++i)
    if (records[i].mbSet && (best < 0 || records[i].mValue > records[best].mValue)) best = i;
  return best;
}
