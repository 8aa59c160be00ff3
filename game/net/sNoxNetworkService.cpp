// The community and ranking tasks: the community service read for the
// active user's country, language and friends, and the leaderboard rules
// (which board a result goes to, its rating and columns). Each service
// exists only while its task runs.
#include <algorithm>
#include <cstring>
#include <new>

#include "game/flow/info/cGameSys.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "platform/online/Online.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/sNoxNetwork.h"
#include "network/core/sNetworkLibrary.h"
#include "network/lobby/LyrInterface.h"
#include "network/session/NetworkSessionManager.h"
#include "network/services/NetworkCommunityLive.h"
#include "network/services/NetworkRankingLive.h"

namespace {

// The factories and the hook are shared by the whole program, not held per sNoxNetwork. Step 0 of
// a task reads its factory, so installing one later has no effect on a service already made, and a
// null factory ends the task at once.
sNoxNetwork::CommunityFactory sCommunityFactory = nullptr;
void* sCommunityFactoryUser = nullptr;
sNoxNetwork::RankingFactory sRankingFactory = nullptr;
void* sRankingFactoryUser = nullptr;
sNoxNetwork::RankingInputHook sRankingInputHook = nullptr;
void* sRankingInputUser = nullptr;

// Keeps a user number within 0 to 3 for the per-user arrays: a negative one becomes 0, a larger
// one keeps its low two bits, so -1 gives 0 and 5 gives 1.
s32 userIndex(s32 n) { return n < 0 ? 0 : n & 3; }

}  // namespace

void sNoxNetwork::setCommunityFactory(CommunityFactory factory, void* user) {
  sCommunityFactory = factory;
  sCommunityFactoryUser = user;
}

// Has to run before the first step of either task, since a step 0 that finds no factory drops its
// task back to 0.
void sNoxNetwork::installOnlineServices() {
  setCommunityFactory(&NetworkCommunityLive::make, nullptr);
  setRankingFactory(&NetworkRankingLive::make, nullptr);
}

// ---- Community

void sNoxNetwork::setActiveUser(s32 n) {
  n = userIndex(n);
  mActiveUser = n;
  // What was read for this user earlier is forgotten first, so a read that fails leaves the unread
  // marks and an empty friend list rather than old values.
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

// The user pointer is the sNoxNetwork handed to init. The code arrives unsigned and is turned
// signed here, so one with its top bit set, such as 0x80004005, becomes negative and counts as a
// failure.
void sNoxNetwork::communityEventCallback(u32 event, u32 code, u32 count, const void* data, void* user) {
  if (user) static_cast<sNoxNetwork*>(user)->onCommunityEvent(event, s32(code), count, data);
}

// Turns a service event into the state communityTaskStep waits on. mCommunityResult has three
// meanings: 0 while the answer is pending, 1 for success, and the negative code itself for a
// failure. A success code of 0 therefore has to be stored as 1, or the task would go on waiting.
void sNoxNetwork::onCommunityEvent(u32 event, s32 code, u32 count, const void* data) {
  if (code < 0 && data) {
    // On failure the data is taken as error words, so it must hold at least the size of
    // mCommunityError.
    std::memcpy(mCommunityError, data, sizeof mCommunityError);
    NETLOG(kNetLogWarning, "community error event 0x%x 0x%x 0x%x\n", mCommunityError[0], mCommunityError[1],
           mCommunityError[2]);
  }
  const bool ok = code >= 0;
  const s32 result = ok ? 1 : code;
  u32 word = 0;
  // The first four bytes are copied out rather than read through a cast, which asks no alignment
  // of the data. The word has meaning for events 4 and 5; without data it stays 0.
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
      // A drop is kept apart from mCommunityResult, so it does not pass for the answer to the
      // request being waited for.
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
      // A failed read leaves the table alone, so the count that setActiveUser set to 0 is not
      // replaced by rubbish.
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

// The service is released before it is deleted, and the pointer is cleared so that the next
// communityTaskStep does not call move on it. A second call does nothing.
void sNoxNetwork::destroyCommunity() {
  if (!mpCommunity) return;
  mpCommunity->release();
  delete mpCommunity;
  mpCommunity = nullptr;
}

// Advances the community task by at most one step a call: 1 makes and starts the service, 2 reads
// the account, 3 shuts the service down, 0 is idle. Each request step clears mCommunityResult,
// issues the request and moves on; later calls do nothing until an event makes the result nonzero.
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
        // Cleared before startRequest1, not after: an answer that came during the call would
        // otherwise be wiped and the task would wait without end.
        mCommunityResult = 0;
        std::memset(mCommunityError, 0, sizeof mCommunityError);
        mpCommunity->startRequest1();
        mCommunityStep = 1;
        mCommunityDrop = 0;
      } else if (mCommunityResult >= 1) {
        mCommunityTask = 2, mCommunityStep = 0;
      } else if (mCommunityResult < 0) {
        // A failed start still goes through task 3, because the service object exists by now and
        // has to be ended and destroyed.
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
        // The step runs 0, 1, 10, 11, 20, 21. Issuing a request adds 1 and its answer adds 9, so a
        // multiple of ten means a request is due and a number ending in 1 means one is pending.
        // The answer at 21 leads to the shutdown.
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
        // Any nonzero result ends the task, a failure too, so a shutdown that fails cannot leave
        // the service alive and the busy flag set.
        destroyCommunity();
        if (LyrInterface* lobby = LyrInterface::get()) lobby->clearListeners();
        mCommunityTask = mCommunityStep = 0;
        mbCommunityBusy = 0;
      }
      break;
    default:
      // Also the resting case: task 0 lands here, so the step and the busy flag stay 0 while
      // nothing runs.
      mCommunityTask = mCommunityStep = 0;
      mbCommunityBusy = 0;
      break;
  }
}

// ---- Ranking

s32 sNoxNetwork::selectBoard(s32 a, s32 b) {
  // The numbers must agree with the boards mapRankingBoards sets up. Story takes seven boards for
  // each a, so a 2 and b 3 give 17; the other modes take eight for each a, so versus with a 0 and
  // b 5 gives 49. Without game state the mode counts as story. The choice stays in mBoard for the
  // later reads.
  const cGameSys* sys = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
  const s32 mode = sys ? sys->mPlayMode : cGameSys::kModeStory;
  if (mode == cGameSys::kModeVersus) return mBoard = b + 8 * a + 44;
  if (mode == cGameSys::kModeSkirm) return mBoard = b + 8 * a + 28;
  return mBoard = b + 7 * a;
}

// The gate for requests: one is taken while the task rests in kRankingReady, so startOnlineTask
// must have run its course first. Taking it just sets the task and step 0; the service is called
// from the next rankingTaskStep, which leaves the caller time to store its arguments after a true
// return.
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
  // Starts from 0 alone, the state before the first start and after task 7 has destroyed the
  // service, so a second service is not made over a live one.
  if (mRankingTask != 0) return;
  mRankingTask = 1;
  mRankingStep = 0;
  mbRankingBusy = 1;
}

// Returns 0 whether or not the request was taken; the outcome is read from the ranking state. In
// story mode a is the difficulty and b the chapter group.
s32 sNoxNetwork::requestScoreWrite(s32 a, s32 b) {
  if (acceptRanking(2)) {
    mWriteArg[0] = a, mWriteArg[1] = b;
    mRankingResult = 0;
  }
  return 0;
}
void sNoxNetwork::requestMyRank() { acceptRanking(4); }
void sNoxNetwork::requestScoreList(s32 start, s32 count) {
  // These two fields serve both ways: here they hold the range asked for, and after a successful
  // read the rows kept and the board's total. The range has to be set again for each request.
  if (acceptRanking(5)) mRangeStart = start, mRangeCount = count;
}
void sNoxNetwork::requestFriendScores() { acceptRanking(6); }
// Passes the same gate as the other requests, so it shuts the service down from the ready state
// and does not break into a running task.
void sNoxNetwork::cancelOnlineTask() { acceptRanking(7); }

void sNoxNetwork::onRankingEvent(u32 event, s32 code, u32 count, const void* data) {
  // The first error is the one kept: once the first word is nonzero later errors are ignored,
  // until task 1 clears the words for a new service.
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
      // Recorded without touching mRankingResult. The ready state acts on it, so a request under
      // way is left to get its own answer first.
      mRankingDrop = code;
      break;
    case 5:
      // Logged and no more: the result is untouched, so this event does not end the wait of a
      // write.
      NETLOG(kNetLogInfo, "ranking regist[%d] 0x%x\n", s32(count), u32(code));
      break;
    case 8:
      mRankingResult = result;
      if (code >= 0 && data) {
        // Rows and columns as the service gives them, cut to what is kept.
        const auto* in = static_cast<const NetworkRankingScoreList*>(data);
        mScoreList.mStart = in->mStart;
        mScoreList.mTotal = in->mTotal;
        // The count is cut before the loop, which bounds both the reads from the service's list
        // and the writes to the kept one.
        mScoreList.mCount = std::min<u32>(in->mCount, NetworkRankingScoreList::kEntryMax);
        for (u32 i = 0; i < mScoreList.mCount; ++i) {
          NetworkRankingScore& e = mScoreList.mEntries[i];
          e = in->mEntries[i];
          // The whole row was copied as delivered, so its column count is cut to the columns kept
          // here and both names get a closing zero before anything reads them as strings.
          e.mColumnCount = std::min<u32>(e.mColumnCount, kScoreColumnsKept);
          e.mName[sizeof e.mName - 1] = 0;
          e.mLongName[sizeof e.mLongName - 1] = 0;
        }
      }
      NETLOG(kNetLogInfo, "ranking get score list 0x%x score:%d\n", u32(code), s32(mScoreList.mCount));
      break;
    case 1:
    case 2:
    case 4:
    case 6:
    case 7:
      mRankingResult = result;
      break;
    default:
      break;
  }
}

void sNoxNetwork::setRankingFactory(RankingFactory factory, void* user) {
  sRankingFactory = factory;
  sRankingFactoryUser = user;
}

void sNoxNetwork::setRankingInputHook(RankingInputHook hook, void* user) {
  sRankingInputHook = hook;
  sRankingInputUser = user;
}

void sNoxNetwork::rankingEventCallback(u32 event, u32 code, u32 count, const void* data, void* user) {
  if (user) static_cast<sNoxNetwork*>(user)->onRankingEvent(event, s32(code), count, data);
}

void sNoxNetwork::destroyRanking() {
  if (!mpRanking) return;
  mpRanking->release();
  delete mpRanking;
  mpRanking = nullptr;
}

// The leaderboard layout: the 52 boards by rows of views and columns, then
// the skill board of the versus placements.
void sNoxNetwork::mapRankingBoards() {
  // The number passed to mapBoard beside each id list (4, 6 or 7) is the length of that list, so a
  // list that grows or shrinks needs its call changed too.
  static constexpr u32 kCampaignIds[] = {0x2000000A, 0x2000000C, 0x2000000D, 0x2000000B};
  static constexpr u32 kScoreIds[] = {0x2000000A, 0x2000000C, 0x20000011, 0x20000012, 0x20000013, 0x2000000B};
  static constexpr u32 kScoreIds7[] = {0x2000000A, 0x2000000C, 0x20000011, 0x20000012,
                                       0x20000013, 0x20000014, 0x2000000B};
  static constexpr u32 kCampaignViews[28] = {74, 75, 76, 77, 78, 79, 80, 38, 39, 40, 41, 42, 43, 49,
                                             50, 51, 52, 53, 54, 55, 61, 62, 63, 64, 65, 66, 67, 73};
  static constexpr u32 kScoreViews[8] = {81, 1, 2, 3, 4, 5, 6, 7};
  static constexpr u32 kScoreViews7[8] = {9, 8, 10, 11, 12, 13, 14, 15};
  // The campaign views are listed in board order, 7 * difficulty + group with 6 as the
  // difficulty's total. Board 13 is the total of difficulty 1 and has view 49. Reordering the
  // table would send results to other boards.
  for (u32 b = 0; b < 28; ++b) mpRanking->mapBoard(b, kCampaignViews[b], 3, 0, 4, kCampaignIds);
  for (u32 b = 0; b < 8; ++b) mpRanking->mapBoard(28 + b, kScoreViews[b], 5, 0, 6, kScoreIds);
  // Boards 36 to 43 have one id more than the other score boards; they are the boards of score
  // kind 1, the kind for which buildRankingRecords sets a fifth column.
  for (u32 b = 0; b < 8; ++b) mpRanking->mapBoard(36 + b, kScoreViews7[b], 6, 0, 7, kScoreIds7);
  for (u32 b = 0; b < 8; ++b) mpRanking->mapBoard(44 + b, 84 + b, 5, 0, 6, kScoreIds);
  mpRanking->mapBoardTrueSkill(kPlacementBoard, NetworkRanking::kSkillView);
}

namespace {
// Carries what rankingIdOfSlot needs through the untyped user pointer. It owns nothing and lives
// on the stack of issueRankingWrite, so it must not be kept past that call.
struct RankingIdContext {
  sNoxNetwork* mpNetwork;
  NetworkRanking* mpRanking;
  NetworkSessionManagerLive* mpManager;
  const sNoxNetwork::RankingInputs* mpInputs;
};
// Campaign and score attack rows carry the service's own id; versus rows
// the id of the slot's member.
bool rankingIdOfSlot(s32 slot, NetworkUniqueId* out, void* user) {
  auto* c = static_cast<RankingIdContext*>(user);
  const sInfoMan* info = sInfoMan::get();
  const cGameSys* sys = info ? sInfoMan::env().mpGameSys : nullptr;
  if (sys && sys->mPlayMode == cGameSys::kModeVersus) {
    // A slot without a member, or one whose id cannot be exported, returns false, and
    // buildRankingRecords then leaves its row out.
    const u8 member = c->mpNetwork->findMemberOfPlayerSlot(slot);
    return member != sNoxNetwork::kNoMember && c->mpManager && c->mpManager->exportMemberUserId(member, out);
  }
  if (!c->mpRanking) return false;
  // The service's own id is its current user's: the slot's user while the
  // row is made, user 0 again after.
  const s32 index = c->mpInputs->mSlot[slot & 3].mUser;
  c->mpRanking->setCurrentUserIndex(index < 0 ? 0 : index);
  // The answer is held in a local so that user 0 is put back on failure as well as on success.
  const bool known = c->mpRanking->getSelfUniqueId(out);
  c->mpRanking->setCurrentUserIndex(0);
  return known;
}
}  // namespace

// Gathers the inputs afresh for each phase, builds the rows and sends them. False means there was
// no row: nothing was sent and mRankingResult was not cleared, so there is no answer to wait for.
bool sNoxNetwork::issueRankingWrite(u32 phase) {
  RankingInputs inputs;
  fillRankingInputs(inputs, mWriteArg[0], mWriteArg[1]);
  RankingIdContext context{this, mpRanking, mpManager, &inputs};
  mWriteCount = buildRankingRecords(inputs, mWriteArg[0], mWriteArg[1], phase, &rankingIdOfSlot, &context, mWrite);
  if (mWriteCount == 0) return false;
  mRankingResult = 0;
  mpRanking->updateRequest(mWrite, mWriteCount);
  return true;
}

// Drives the ranking task: 1 makes and starts the service, 2 writes scores, 4 reads the own rank,
// 5 and 6 read lists, 7 shuts down, and finished requests return to kRankingReady. The request
// tasks use mpRanking without a test because they are accepted from the ready state, which is
// first reached after task 1 has made the service.
void sNoxNetwork::rankingTaskStep() {
  if (mpRanking) mpRanking->move();
  NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  // mRankingResult is left alone, so the outcome of the request can still be read once the busy
  // flag falls.
  const auto toReady = [&] {
    mRankingTask = kRankingReady;
    mRankingStep = 0;
    mbRankingBusy = 0;
  };
  switch (mRankingTask) {
    case 1:
      if (mRankingStep == 0) {
        // Without the online services' ranking there is none to make: the
        // task ends as an allocation failure does.
        mpRanking = sRankingFactory ? sRankingFactory(sRankingFactoryUser) : nullptr;
        if (!mpRanking) {
          mRankingTask = mRankingStep = 0;
          mbRankingBusy = 0;
          break;
        }
        mpRanking->init(&sNoxNetwork::rankingEventCallback, this);
        mRankingResult = 0;
        // A zero first word also lets onRankingEvent store an error again.
        std::memset(mRankingError, 0, sizeof mRankingError);
        mpRanking->startRequest();
        mapRankingBoards();
        mRankingStep = 1;
        mRankingDrop = 0;
      } else if (mRankingResult >= 1) {
        if (sInfoMan* info = sInfoMan::get()) info->refreshSigninInfo();
        toReady();
      } else if (mRankingResult < 0) {
        // The service was made even though its start failed, so task 7 has to end and destroy it.
        mRankingTask = 7, mRankingStep = 0;
      }
      break;
    case 2:
      if (mRankingStep == 0) {
        mWriteCount = 0;
        if (mediator) {
          const cGameSys* sys = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
          u32 users[2] = {};
          u32 n = 0;
          for (s32 slot = 0; slot < 2 && sys; ++slot) {
            const s32 user = sys->getUserIndex(slot);
            if (user >= 0 && mediator->isSignedInOnline(u32(user))) users[n++] = u32(user);
          }
          // The list is set when both slots have a user signed in online: users 0 and 2 give {0,
          // 2}. With one or none it is emptied, and the end of the task empties it again.
          n == 2 ? mediator->setUserIndexList(2, users) : mediator->setUserIndexList(0, nullptr);
        }
        // With no row to write there will be no answer, so the task goes straight to step 3
        // instead of waiting at step 1.
        mRankingStep = issueRankingWrite(0) ? 1 : 3;
      } else if (mRankingStep == 1 && mRankingResult != 0) {
        const cGameSys* sys = sInfoMan::get() ? sInfoMan::env().mpGameSys : nullptr;
        if (sys && sys->mPlayMode == cGameSys::kModeVersus) {
          issueRankingWrite(1);
          mRankingResult = 0;
          mRankingStep = 2;
        } else {
          mRankingStep = 3;
        }
      } else if (mRankingStep == 2 && mRankingResult != 0) {
        mRankingStep = 3;
      }
      // Tested apart from the chain above, so a step set to 3 in this call finishes in the same
      // call.
      if (mRankingStep == 3) {
        toReady();
        if (mediator) mediator->setUserIndexList(0, nullptr);
      }
      break;
    case kRankingReady:
      // A drop noted during a request is acted on here, once that request has returned to the
      // ready state.
      if (mRankingDrop) mRankingTask = 7, mRankingStep = 0, mbRankingBusy = 1;
      break;
    case 4:
      if (mRankingStep == 0) {
        mpRanking->getSelfUniqueId(&mOwnId);
        mScoreList.reset();
        mpRanking->readByUserIds(u32(mBoard), &mOwnId, 1);
        mRankingStep = 1;
        mRankingResult = 0;
      } else if (mRankingResult != 0) {
        // A successful read without a row gives rank 0, meaning not ranked; a failed read keeps
        // the rank known before.
        if (mRankingResult > 0) mOwnRank = mScoreList.mCount ? s32(mScoreList.mEntries[0].mRank) : 0;
        toReady();
      }
      break;
    case 5:
    case 6:
      if (mRankingStep == 0) {
        // Emptied before the read, so a failure shows no rows rather than those of the last board.
        mScoreList.reset();
        if (mRankingTask == 5)
          mpRanking->readByRange(u32(mBoard), u32(mRangeStart), u32(mRangeCount));
        else
          mpRanking->readByFriends(u32(mBoard), NetworkRankingScoreList::kEntryMax);
        mRankingStep = 1;
        mRankingResult = 0;
      } else if (mRankingResult != 0) {
        if (mRankingResult > 0) {
          // From here on the fields describe the answer: a list with 100 kept rows of 5000 leaves
          // 100 and 5000.
          mRangeStart = s32(mScoreList.mCount);
          mRangeCount = s32(mScoreList.mTotal);
        }
        toReady();
      }
      break;
    case 7:
      if (mRankingStep == 0) {
        mRankingResult = 0;
        mpRanking->endRequest();
        mRankingStep = 1;
      } else if (mRankingResult != 0) {
        // As with the community, any answer ends the task, so a failed shutdown still frees the
        // service and allows a new start.
        destroyRanking();
        if (LyrInterface* lobby = LyrInterface::get()) lobby->clearListeners();
        mRankingTask = mRankingStep = 0;
        mbRankingBusy = 0;
      }
      break;
    case 8:
      break;
    default:
      mRankingTask = mRankingStep = 0;
      mbRankingBusy = 0;
      break;
  }
}

// Searches the rows of the last list read, not the service. The first row with the rank decides:
// if its id cannot be used nothing is shown, even if a later row shares the rank. A rank not in
// the list does nothing.
void sNoxNetwork::showGamerCardOfRank(s32 rank) {
  for (u32 i = 0; i < mScoreList.mCount && i < NetworkRankingScoreList::kEntryMax; ++i) {
    if (s32(mScoreList.mEntries[i].mRank) != rank) continue;
    u64 user = 0;
    if (!mScoreList.mEntries[i].mId.isInitialized() || !mScoreList.mEntries[i].mId.exportTo(&user, sizeof user)) return;
    const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
    const s32 current = mediator ? mediator->getCurrentUserIndex() : 0;
    // Without a mediator or a current user the card is opened on behalf of user 0.
    online::get().showGamerCard(u32(current < 0 ? 0 : current), user);
    return;
  }
}

// ---- What the write task takes from the game

namespace {
// The records a write reads of one user: the chapter records at the
// difficulty (campaign) and the ten score records of the kind and
// selection (score attack), read with that user made the live one.
void readUserRecords(sInfoMan& info, s32 user, s32 mode, s32 difficulty, s32 kind, s32 selection,
                     sNoxNetwork::RankingSlot& slot) {
  // Makes the user the live one until popUser below. The two calls must stay paired, so no return
  // may be put between them.
  info.pushUser(user);
  const cSystemInfo& records = info.getLiveSystemInfo();
  if (mode == cGameSys::kModeStory) {
    for (u32 row = 0; row < sNoxNetwork::kChapterRows; ++row) {
      const sInfoMan::RecordRow* chapter = sInfoMan::getRecordRow(s32(row));
      const cSystemInfo::ChapterResult* entry = records.getPlayerSmallEntry(difficulty, s32(row));
      // A row without a chapter gets group -1, which matches no group asked for by number, though
      // the total over all groups still takes the row in.
      slot.mCampaign.mGroup[row] = chapter ? chapter->mGroup : -1;
      slot.mCampaign.mbSet[row] = entry && entry->mSet;
      slot.mCampaign.mValue[row] = entry ? entry->mPoints : 0;
    }
  } else if (mode == cGameSys::kModeSkirm) {
    for (s32 n = 0; n < 10; ++n) {
      const cSystemInfo::SkirmRecord* entry = records.getTableEntry3D(kind, selection, n);
      // A missing record leaves the slot's entry unset, and bestScoreRecord passes over it.
      if (!entry) continue;
      slot.mScore[n] = {entry->mUsed != 0, s64(entry->mScore)};
      slot.mScoreWord[n][0] = entry->mWord[0];
      slot.mScoreWord[n][1] = entry->mWord[1];
      slot.mScoreByte[n][0] = entry->mByte[0];
      slot.mScoreByte[n][1] = entry->mByte[1];
    }
  }
  info.popUser();
}
}  // namespace

void sNoxNetwork::fillRankingInputs(RankingInputs& in, s32 a, s32 b) {
  in = RankingInputs();
  sInfoMan* info = sInfoMan::get();
  const cGameSys* sys = info ? sInfoMan::env().mpGameSys : nullptr;
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  if (sys) {
    in.mMode = sys->mPlayMode;
    in.mSubKind = sys->mPlayKind;
    // The selection within a kind is the stage played.
    in.mSelection = sys->mStageChoice;
    in.mbSkirmNormal = sys->isSkirmNormal();
    in.mbSkirmKind2 = sys->isSkirmKind2();
    in.mbSecondRound = sys->mVariant != 0;
    // True for a member other than the host in kind 2; buildRankingRecords then writes that
    // member's own slot instead of the first two.
    in.mbGuestInMode2 = sys->isSkirmKind2() && sys->mMemberIndex != sys->mHostIndex;
    in.mOwnSlot = sys->mLocalSlot;
    // Gives 0 for normal play, 2 for its second round and 1 for the rest. buildRankingRecords
    // works out the same number for the board, so the two must change together or records of one
    // kind would go to another's board.
    const s32 kind = in.mbSkirmNormal ? (in.mbSecondRound ? 2 : 0) : 1;
    for (s32 p = 0; p < 4; ++p) {
      RankingSlot& slot = in.mSlot[p];
      slot.mUser = sys->getUserIndex(p);
      // The order matters: the negative test comes before the cast, which would turn -1 into a
      // huge user number.
      slot.mbSignedIn = slot.mUser >= 0 && mediator && mediator->isSignedInOnline(u32(slot.mUser));
      slot.mMember = findMemberOfPlayerSlot(p);
      slot.mCountry = getUserCountry(slot.mUser);
      slot.mTeam = sys->mTeamNo[p];
      const s32 team = sys->getTeamOf(p);
      // A slot whose team is outside the match table scores 0 instead of reading past it.
      slot.mTeamScore = team >= 0 && team < cGameSys::kSlotNum ? sys->mMatchEntry[team].mScore : 0;
      // Only the first two slots' users post campaign and score records.
      if (p < 2 && slot.mbSignedIn && slot.mUser < sInfoMan::kUserNum)
        readUserRecords(*info, slot.mUser, in.mMode, a, kind, in.mSelection, slot);
    }
  }
  // Runs last and even without game state, so it can replace what was read above or supply all of
  // it.
  if (sRankingInputHook) sRankingInputHook(in, a, b, sRankingInputUser);
}

namespace {
void setColumn32(NetworkRankingUpdater& r, u32 i, s64 v) {
  // The value is cut to 32 bits and widened without its sign: -1 is stored as 0xFFFFFFFF, with the
  // upper half zero.
  r.mColumn[i].set(NetworkRankingColumn::kInt32, u64(u32(s32(v))));
  // The count follows the highest column set, so setting column 4 of a cleared row makes it 5;
  // setting a lower column later does not shrink it.
  if (r.mColumnCount < i + 1) r.mColumnCount = i + 1;
}
void setColumn64(NetworkRankingUpdater& r, u32 i, u64 v) {
  r.mColumn[i].set(NetworkRankingColumn::kInt64, v);
  if (r.mColumnCount < i + 1) r.mColumnCount = i + 1;
}
}  // namespace

// Fills out with the rows of one write and returns how many, working from the inputs and the id
// callback alone. Phase 0 makes the result rows of each mode; phase 1 makes the placement rows and
// gives none outside versus.
u32 sNoxNetwork::buildRankingRecords(const RankingInputs& in, s32 a, s32 b, u32 phase, SlotIdFn idOf, void* user,
                                     NetworkRankingUpdater (&out)[kWriteMax]) {
  u32 n = 0;
  const auto add = [&](s32 slot, s32 board) -> NetworkRankingUpdater* {
    if (n == kWriteMax) return nullptr;
    NetworkRankingUpdater& r = out[n];
    r.clear();
    // The count rises after the id is known, so a slot without an id leaves no gap: the next one
    // clears and fills the same row.
    if (!idOf || !idOf(slot, &r.mId, user)) return nullptr;
    r.mBoard = u32(board);
    ++n;
    return &r;
  };
  if (in.mMode == cGameSys::kModeStory) {
    if (phase != 0) return 0;
    for (s32 p = 0; p < 2; ++p) {
      const RankingSlot& slot = in.mSlot[p];
      if (slot.mUser < 0 || !slot.mbSignedIn) continue;
      // Up to two rows for each user: the group's board and the difficulty's total. With a 1 and b
      // 2 these are boards 9 and 13. The total is left out until every chapter is set, even if the
      // group is complete.
      for (const s32 group : {b, -1}) {
        RankingEntry entry;
        if (!campaignEntry(slot.mCampaign, a, group, &entry)) continue;
        NetworkRankingUpdater* r = add(p, entry.mBoard);
        if (!r) continue;
        r->mRating = s64(entry.mRating);
        setColumn32(*r, 0, slot.mCountry);
        // The rating is the sum inverted for sorting, so the plain sum goes along as a column.
        setColumn64(*r, 1, entry.mColumn[1]);
      }
    }
    return n;
  }
  if (in.mMode == cGameSys::kModeVersus) {
    bool allHeld = true;
    for (const RankingSlot& slot : in.mSlot) allHeld = allHeld && slot.mMember != kNoMember;
    // Placements compare four players, so none are written unless each slot has a member.
    if (phase == 1 && !allHeld) return 0;
    s32 standing[4], place[4];
    for (s32 p = 0; p < 4; ++p) standing[p] = in.mSlot[p].mStanding;
    versusPlacements(standing, place);
    for (s32 p = 0; p < 4; ++p) {
      const RankingSlot& slot = in.mSlot[p];
      if (slot.mMember == kNoMember) continue;
      // Selection 3 of sub kind 0 goes to board 47 in phase 0.
      NetworkRankingUpdater* r = add(p, phase == 0 ? 8 * in.mSubKind + in.mSelection + 44 : s32(kPlacementBoard));
      if (!r) continue;
      if (phase == 0) {
        r->mRating = versusRating(slot.mTeamScore);
        setColumn32(*r, 0, slot.mResult[0]);
        setColumn32(*r, 1, slot.mResult[1]);
      } else {
        setColumn32(*r, 0, place[p]);
        setColumn32(*r, 1, slot.mTeam);
      }
    }
    return n;
  }
  if (phase != 0) return 0;
  const s32 kind = in.mbSkirmNormal ? (in.mbSecondRound ? 2 : 0) : 1;
  // Slot 0 is written by default. A guest writes its own slot instead, and kind 2 without a guest
  // adds slot 1; -1 marks an unused place.
  s32 slots[2] = {0, -1};
  if (in.mbGuestInMode2) slots[0] = in.mOwnSlot;
  else if (in.mbSkirmKind2) slots[1] = 1;
  for (const s32 p : slots) {
    if (p < 0 || p > 1) continue;  // only slots 0 and 1 are considered
    const RankingSlot& slot = in.mSlot[p];
    if (slot.mUser < 0 || !slot.mbSignedIn) continue;
    const s32 best = bestScoreRecord(slot.mScore);
    if (best < 0) continue;
    // Kind 1 with selection 2 gives board 38.
    NetworkRankingUpdater* r = add(p, 8 * kind + in.mSelection + 28);
    if (!r) continue;
    r->mRating = slot.mScore[best].mValue;
    setColumn32(*r, 0, slot.mCountry);
    setColumn32(*r, 1, slot.mScoreWord[best][0]);
    setColumn32(*r, 2, slot.mScoreWord[best][1]);
    setColumn32(*r, 3, slot.mScoreByte[best][0]);
    if (kind == 1) setColumn32(*r, 4, slot.mScoreByte[best][1]);
  }
  return n;
}

// ---- Leaderboard rules

u64 sNoxNetwork::campaignRating(u64 sum) { return ~sum; }

// Adds up the chapters of one group, or of all groups when group is negative. A single unset
// chapter among them, or no chapter at all, returns false and leaves out untouched.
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
  // Inverting the bits turns the order round, so a smaller sum rates higher: as signed ratings,
  // 100 becomes -101 and 200 becomes -201.
  out->mRating = campaignRating(sum);
  out->mColumn[1] = sum;
  return true;
}

// Whole division drops the remainder toward zero: 1250 rates 12 and -150 rates -1.
s64 sNoxNetwork::versusRating(s32 teamScore) { return teamScore / 100; }

void sNoxNetwork::versusPlacements(const s32 (&standing)[4], s32 (&place)[4]) {
  // Highest standing first; equal standings share a place, and the next
  // standing takes the next place (2, 2, 0, 1 place 0, 0, 2, 1).
  for (u32 i = 0; i < 4; ++i) {
    s32 above = 0;
    for (u32 k = 0; k < 4; ++k) {
      if (standing[k] <= standing[i]) continue;
      bool first = true;  // each higher standing counted once
      // A standing counts where it first occurs. For the third player of 2, 2, 0, 1 the first 2
      // counts, the second does not, and the 1 does, which gives place 2.
      for (u32 j = 0; j < k; ++j) first = first && standing[j] != standing[k];
      above += first;
    }
    place[i] = above;
  }
}

// Returns the index of the highest set record, or -1 when none is set. Equal values keep the
// earlier one, so 50, 80, 80 gives 1.
s32 sNoxNetwork::bestScoreRecord(const ScoreRecord (&records)[10]) {
  s32 best = -1;
  for (s32 i = 0; i < 10; ++i)
    if (records[i].mbSet && (best < 0 || records[i].mValue > records[best].mValue)) best = i;
  return best;
}
