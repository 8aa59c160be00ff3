// The session task machine: the screens' requests carried out over frames on
// the session manager this system owns while a task needs it (created by the
// initialise task, destroyed by the close task), one manager request at a
// time, each waited for through the session event that answers it. The
// session's life runs create or search and join, entry, start, in game, end,
// leave, delete and close by itself; every drop leads to leave or close.
#include <cstring>
#include <new>

#include "core/app/sApp.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/area/sNoxArea.h"
#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibrary.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "platform/os/Clock.h"

namespace {

// Null makes the initialise step build a plain NetworkSessionManagerLive. Whatever a factory
// returns is owned by this system and ends with delete in destroyManager, so a factory must hand
// out a fresh heap object on each call.
sNoxNetwork::ManagerFactory sManagerFactory = nullptr;
void* sManagerFactoryUser = nullptr;

// With no live game system the mode reads as story, so the records and the task machine still take
// a defined path.
s32 gameMode() {
  const cGameSys* sys = sNoxNetwork::liveGameSys();
  return sys ? sys->mPlayMode : cGameSys::kModeStory;
}
bool hasMember() {
  const cGameSys* sys = sNoxNetwork::liveGameSys();
  return sys && sys->hasMember();
}
void setCoop(bool on) {
  if (cGameSys* sys = sNoxNetwork::liveGameSys()) sys->mOnlineSession = on ? 1 : 0;
}
void clearFailed() {
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(sNoxNetwork::kStatusSessionFailed);
}

// The property ids of the context record's eight values.
constexpr u32 kPropertyIds[8] = {0x10000007u, 0x10000006u, 0x10000005u, 0x10000008u,
                                 0x10000010u, 0x10000009u, 0x1000000Eu, 0x1000000Fu};

}  // namespace

void sNoxNetwork::setManagerFactory(ManagerFactory factory, void* user) {
  sManagerFactory = factory;
  sManagerFactoryUser = user;
}

// The division takes now() as nanoseconds: a reading of 2,500,000,000 becomes 2500 ms. The mask
// bounds the value, so a later reading can be smaller than an earlier one and differences have to
// allow for the wrap, as inGameStep does.
u64 sNoxNetwork::clockMs() { return (os::clock().now() / 1000000ull) & kClockMask; }

bool sNoxNetwork::isLinkActive() const {
  const sNetworkLibraryXbox* library = getLibrary();
  return library && library->isLinkActive();
}

// Needs the link and a manager but no session. A true result also proves mpManager non-null, which
// callers rely on before using it.
bool sNoxNetwork::isOnline() const { return isLinkActive() && mpManager; }

// While one of these words is set the request methods return without touching their results: the
// running task already has a departure to carry out, and a new task set over it would cancel that.
// mbCoopEnded is not part of the test and is checked separately by the steps.
bool sNoxNetwork::hasDrop() const { return mNetworkDrop != 0 || mSessionDrop != 0 || mbEndRequested != 0; }

bool sNoxNetwork::holdsSession() const { return mpManager && mpManager->hasTransport(); }

bool sNoxNetwork::holdsLiveSession() const { return isLinkActive() && holdsSession(); }

// The records are built in arrays of this class's sizes and handed to the manager, so a size that
// differs between the two has to stop the build.
static_assert(sNoxNetwork::kContextRecordWords == NetworkSessionManagerLive::kContextRecordWords);
static_assert(sNoxNetwork::kSearchRecordBytes == NetworkSessionManagerLive::kSearchRecordBytes);

// Step 0 is where a task issues its manager request. Entering at a later step skips that request,
// as handOverJoin does with step 2 of the entry task.
void sNoxNetwork::setTask(s32 task, s32 step) {
  mTask = task;
  mStep = step;
}

// Clearing the busy flag lets a waiting screen go on and read the -1. Without errorCode the error
// record keeps what it held, so an earlier cause stays readable.
void sNoxNetwork::refuse(s32* result, bool errorCode) {
  if (result) *result = -1;
  mbBusy = 0;
  if (errorCode) mErrorRecord[0] = kErrNoAnswer;
}

void sNoxNetwork::acceptRequest(s32 task) {
  std::memset(mErrorRecord, 0, sizeof mErrorRecord);
  clearFailed();
  // Not yet initialised: the initialise task runs first and hands on.
  if (!mbInitialized) {
    // A create request made before initialisation leaves mPendingTask at kTaskCreate and runs
    // kTaskInitialise. When the network start is answered with a positive result, sessionTaskStep
    // sets the pending task at step 0. The request's arguments must therefore sit in members,
    // since they are used frames later.
    mPendingTask = task;
    task = kTaskInitialise;
  }
  setTask(task, 0);
  mbBusy = 1;
}

// ---- Requests

void sNoxNetwork::requestCreateSession(s32 a, s32 b) {
  clearLostReason();
  // Drop words count only once initialised. Before that there is no session to leave, so words
  // still set must not block the request that brings the manager up.
  if (mbInitialized && hasDrop()) return;
  mCreateA = u32(a), mCreateB = u32(b);
  mCreateResult = 0;
  acceptRequest(kTaskCreate);
}

void sNoxNetwork::requestSearchSessions() {
  clearLostReason();
  if (mbInitialized && hasDrop()) return;
  mSearchResult = 0;
  // Empties the old list at once, so requestJoinSession cannot pick a row of the previous search
  // while the new one runs.
  mListedCount = 0;
  acceptRequest(kTaskSearch);
}

void sNoxNetwork::requestJoinAny() {
  clearLostReason();
  if (mbInitialized && hasDrop()) return;
  // A negative index marks a join without a chosen row. The join task then stops at step 3 once
  // the host is known, where a chosen row would go straight on.
  mJoinIndex = -1;
  mJoinResult = 0;
  acceptRequest(kTaskJoin);
}

// n is a row of the displayed list, and mListed turns it into the manager's own result index: with
// mListed holding 4 and 7, row 1 joins result 7. The search results live in the manager, so this
// needs one that is already up and does not go through acceptRequest, which could start the
// initialise task instead.
void sNoxNetwork::requestJoinSession(s32 n) {
  clearLostReason();
  if (hasDrop()) return;
  if (!isOnline()) return refuse(&mJoinResult, true);
  setTask(kTaskJoin, 0);
  mJoinIndex = n >= 0 && n < mListedCount ? s32(mListed[n]) : -1;
  mbBusy = 1;
  mJoinResult = 0;
  std::memset(mErrorRecord, 0, sizeof mErrorRecord);
  clearFailed();
}

void sNoxNetwork::requestEntry(u8 flag) {
  if (hasDrop()) return;
  if (!isOnline()) return refuse(&mRequestResult, true);
  setTask(kTaskEntry, 0);
  mEntryFlag = flag;
  mStartResult = 0;
  mbBusy = 1;
}

// Takes over from the waiting step of the entry task. The match task leads to start or leave by
// itself, so the entry step need not be running when the answer comes.
void sNoxNetwork::requestMatch() {
  if (hasDrop()) return;
  if (!isOnline()) return refuse(&mMatchResult, true);
  setTask(kTaskMatch, 0);
  mStartResult = 0;
  mbBusy = 1;
}

void sNoxNetwork::requestTerminate() {
  if (hasDrop()) return;
  // Terminate is valid from the in-game task alone, because a positive answer returns there. In
  // another task both results become -1, but the error code is written only when the cause is
  // being offline.
  if (!isOnline() || mTask != kTaskInGame) {
    refuse(&mTerminateResult, !isOnline());
    mRequestResult = -1;
    return;
  }
  setTask(kTaskTerminate, 0);
  mbBusy = 1;
}

// Returns keep when the end task was started and 0 otherwise, so a caller passing 0 cannot tell
// the two apart by the return value. A non-zero keep lets a session outside story mode stay held
// after its end.
s32 sNoxNetwork::startSessionTask(s32 keep) {
  setCoop(false);
  // Cleared before the checks on purpose of effect: if the request is refused while the in-game
  // task runs, inGameStep finds the flag down and moves to the end task itself, unless a drop
  // sends it to leave or close first.
  mbSessionAlive = 0;
  // A session made without the manager (openSession) ends here; whoever
  // made it keeps its busy flag.
  if (!mpManager) {
    if (keep == 0) clearSessionState();
    mRequestResult = -1;
    return 0;
  }
  if (hasDrop() || !isOnline()) {
    refuse(&mRequestResult, false);
    return 0;
  }
  setTask(kTaskEnd, 0);
  mbBusy = 1;
  mbKeepSession = keep != 0;
  return keep;
}

// Starts the leave task, which runs on through delete and close without a further request.
void sNoxNetwork::requestSessionTask11() {
  if (hasDrop()) return;
  if (!isOnline()) return refuse(&mRequestResult, true);
  setTask(kTaskLeave, 0);
  mbBusy = 1;
}

void sNoxNetwork::requestCloseSession() {
  if (hasDrop()) return;
  if (!isOnline()) return refuse(&mRequestResult, true);
  setTask(kTaskClose, 0);
  mbBusy = 1;
}

void sNoxNetwork::forwardHostRequest(bool lock) {
  const cGameSys* sys = liveGameSys();
  // Host means that this machine's member index equals the host index. The call goes straight to
  // the manager without a task or busy flag, so it can be made while another task waits.
  const bool host = sys && sys->mMemberIndex == sys->mHostIndex;
  if (!host || hasDrop() || !isOnline()) return refuse(&mRequestResult, true);
  mRequestResult = 0;
  mpManager->setSessionOpen(lock ? 1 : 0);
}

// ---- Records

u32 sNoxNetwork::versionAndMode(bool inGameArea) const {
  const cNoxMainState* main = cNoxMainState::get();
  const u32 flags = main ? main->mSystemFlag : 0;
  const u32 k = (flags & 1) ? 30 : (flags & 2) ? 20 : 0;
  const s32 mode = gameMode();
  // The low byte is the mode, the next byte k + 5. With system flag bit 0 set and mode 1 this
  // gives 0x20000 + 0x2300 + 1 = 0x22301; with neither flag the middle byte is 5. Bit 0 wins when
  // both flags are set.
  u32 word = 0x20000u | ((k + 5) << 8) | u32(mode & 0xFF);
  // The search record asks for the word without this bit, so a versus or skirm session described
  // from within the game area does not equal what a search looks for.
  if (inGameArea && (mode == cGameSys::kModeVersus || mode == cGameSys::kModeSkirm)) word |= 1u << 24;
  return word;
}

void sNoxNetwork::buildContextRecord(u32 (&record)[kContextRecordWords]) const {
  std::memset(record, 0, sizeof record);
  const cGameSys* sys = liveGameSys();
  sInfoMan* info = sInfoMan::get();
  const s32 mode = gameMode();
  const sNoxArea* area = sNoxArea::get();
  // Values whose source object is absent stay 0, while the count still follows the mode, so the
  // record keeps its shape.
  u32 values[8] = {};
  u32 count = 0;
  values[0] = versionAndMode(area && area->isGameArea());
  values[1] = u32(getUserCountry(0));
  if (mode == cGameSys::kModeStory) {
    count = 8;
    if (info) {
      const cGameInfo::Progress& p = info->getLiveGameInfo().mProgress;
      values[2] = u32(p.mStageEntry);
      values[3] = u32(p.mDifficulty);
      values[6] = u32(p.mStage);
      values[7] = u32(p.mMainPlayer);
    }
    if (sys) values[4] = u32(sys->getMember(2)), values[5] = u32(sys->getMember(3));
  } else {
    count = mode == cGameSys::kModeVersus ? 6 : 3;
    if (sys) {
      values[2] = u32(sys->mStageChoice);
      if (mode == cGameSys::kModeVersus) {
        values[3] = u32(sys->mPlayKind);
        u32 kinds = 0, entered = 0;
        for (s32 p = 0; p < cGameSys::kSlotNum; ++p)
          if (sys->getSlotKind(p) != 0) {
            ++kinds;
            if (sys->getLobbyState(p) != 0) ++entered;
          }
        // Slots in use, and how many of those have a non-zero lobby state: three used slots with
        // one entered give 3 and 1. Entered can therefore not exceed used.
        values[4] = kinds, values[5] = entered;
      }
    }
  }
  record[0] = count;
  // Word 0 is the count, followed by pairs of 1 and the value. A count of 3 fills words 0 to 6 as
  // 3, 1, v0, 1, v1, 1, v2; the rest stay zero from the memset.
  for (u32 i = 0; i < count; ++i) record[1 + 2 * i] = 1, record[2 + 2 * i] = values[i];
}

u32 sNoxNetwork::buildSearchRecord(u8 (&record)[kSearchRecordBytes]) const {
  std::memset(record, 0, sizeof record);
  const cGameSys* sys = liveGameSys();
  const s32 mode = gameMode();
  u32 count = 0, mask = 0;
  auto add = [&](u8 valueNumber, u32 value) {
    // A four-byte count leads the record and entries of 12 bytes follow, the first at byte 4 and
    // the second at 16. Entry 0 plus the five rows of mode 0 make six at most, 76 bytes, so a new
    // row for that mode needs kSearchRecordBytes checked.
    u8* entry = record + 4 + 12 * count++;
    entry[0] = valueNumber;
    entry[1] = 1;  // equal
    const u32 one = 1;
    std::memcpy(entry + 4, &one, 4);
    std::memcpy(entry + 8, &value, 4);
  };
  add(0, versionAndMode(false));
  if (mSearchKind == 1 && sys) {
    // The filter rows of the mode, in order: the parameter word, the entry
    // it adds and its mask bit.
    struct Row {
      s32 mMode, mParam;
      u8 mValue;
      bool mbCountry, mbZero;
      u32 mBit;
    };
    static constexpr Row kRows[] = {
        {0, 1, 2, false, false, 1}, {0, 2, 1, true, false, 2}, {0, 0, 3, false, false, 4},
        {0, 3, 4, false, true, 16}, {0, 4, 5, false, true, 8},  {1, 5, 3, false, false, 4},
        {1, 6, 2, false, false, 1}, {1, 2, 1, true, false, 2},  {2, 6, 2, false, false, 1},
        {2, 2, 1, true, false, 2},
    };
    for (const Row& row : kRows) {
      const s32 word = sys->getParamWord(row.mParam);
      // A parameter word of 0 or less means no filter, so the row adds neither entry nor mask bit.
      if (row.mMode != mode || word <= 0) continue;
      // Choices are stored one up to keep 0 free for no filter: word 3 asks for value 2. Country
      // rows ignore the choice's number and ask for the user's own country; zero rows ask for 0.
      add(row.mValue, row.mbCountry ? u32(getUserCountry(0)) : row.mbZero ? 0 : u32(word - 1));
      mask |= row.mBit;
    }
  }
  std::memcpy(record, &count, 4);
  // The mask tells which filters are present, and the search step passes mask + 1 as the procedure
  // index. In mode 0 with parameters 0 and 1 set, bits 4 and 1 give mask 5 and index 6; no filter
  // gives index 1.
  return mask;
}

void sNoxNetwork::setRankedAndMode() {
  NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  // With a member present the mediator's settings are left as they are; the search step skips its
  // procedure index on the same condition.
  if (hasMember() || !mediator) return;
  const cGameSys* sys = liveGameSys();
  mediator->setRanked(gameMode() == cGameSys::kModeVersus && sys && sys->isIdle());
  mediator->setGameMode(0);
}

void sNoxNetwork::updateSessionByMode() {
  if (!mpManager) return;
  u32 record[kContextRecordWords];
  buildContextRecord(record);
  setRankedAndMode();
  mpManager->setSessionProperties(record);
}

// ---- The step

void sNoxNetwork::destroyManager() {
  if (!mpManager) return;
  // The order matters: the manager is shut down while still registered, taken off the library's
  // list before its memory goes, and the pointer is cleared last so that isOnline and holdsSession
  // turn false.
  mpManager->final();
  removeSessionManager(mpManager);
  delete mpManager;
  mpManager = nullptr;
  // The session's member queries of the record checks go with it.
  cNetRecord::setPresenceQuery(nullptr);
  cNetRecord::setSlotMemberQuery(nullptr);
  forgetSession();
}

void sNoxNetwork::forgetSession() {
  // Held to the end of the reset, so that other code taking the same lock cannot see a
  // half-cleared member table.
  Lock guard = lock();
  // Its own entry raised the session-up word, which the manager's link
  // hid while it lived: left up, the closed session's members would be
  // waited for at every later point (the stage load's without end).
  mbSessionUp = 0;
  for (Member& m : mMember) m = Member();
  mPartner = kNoMember;
  mJoinedCount = mPresentCount = 0;
  mLeftMask = 0;
  mJumpOfferMask = 0;
  mNoticeAskSlot = -1;
  for (u8& m : mSlotMember) m = kNoMember;
  for (u8& b : mbSlotRecord) b = 0;
  for (f32& t : mWaitTimer) t = 0.0f;
}

// Leave for a session drop or the co-op end, close for a network drop.
bool sNoxNetwork::leaveOnDrop(bool busy) {
  // A network drop is tested first because it skips leave and delete, which are requests to a
  // session that the lost network can no longer serve.
  if (mNetworkDrop) {
    setTask(kTaskClose, 0);
  } else if (mSessionDrop || mbCoopEnded) {
    setTask(kTaskLeave, 0);
  } else {
    return false;
  }
  if (busy) mbBusy = 1;
  return true;
}

// Runs one step of the current task per call. Most tasks issue their manager request in step 0 and
// then wait on a result word: 0 is still waiting, positive is success, negative is failure. The
// word must be 0 when the wait begins, or an old answer would be taken for the new one.
void sNoxNetwork::sessionTaskStep() {
  NetworkSessionManagerLive* m = mpManager;
  const s32 mode = gameMode();
  switch (mTask) {
    case kTaskInitialise:
      if (mStep == 0) {
        clearSearchState();
        m = sManagerFactory ? sManagerFactory(sManagerFactoryUser) : new (std::nothrow) NetworkSessionManagerLive;
        if (!m) {
          setTask(kTaskIdle, 0);
          mbBusy = 0;
          // The three results are set together because the request that started the initialisation
          // may have been a create, a search or a join, and each screen reads its own word.
          mCreateResult = mSearchResult = mJoinResult = -1;
          break;
        }
        mpManager = m;
        m->init(&sNoxNetwork::sessionEventCallback, this);
        addSessionManager(m);
        // Cleared before the network start, so an answer delivered from inside that call still
        // counts.
        mRequestResult = 0;
        m->startNetwork(hasMember() ? 2 : 1);
        for (u32 i = 0; i < 8; ++i) m->setMappedProperty(i, kPropertyIds[i]);
        mStep = 1;
      } else if (mRequestResult < 0) {
        mCreateResult = mSearchResult = mJoinResult = mRequestResult;
        setTask(kTaskClose, 0);
      } else if (mRequestResult > 0) {
        if (sInfoMan* info = sInfoMan::get()) info->refreshSigninInfo();
        setTask(mPendingTask, 0);
        mbInitialized = 1;
      }
      break;
    case kTaskCreate:
      if (mStep == 0) {
        clearSearchState();
        updateSessionByMode();
        if (NetworkXboxMediator* mediator = NetworkXboxMediator::get())
          mediator->setExtraSessionFlags(mode == cGameSys::kModeStory ? 0 : 0x400);
        mRequestResult = 0;
        if (m) m->createSession(mCreateA, mCreateB);
        mStep = 1;
      } else if (mRequestResult < 0) {
        // Close directly, without leave or delete: mbCreated and mbJoined are raised only on
        // success, so there is no session to take down.
        setTask(kTaskClose, 0);
      } else if (mRequestResult > 0) {
        // Outside story mode a new session goes through entry and waits there for the match; story
        // mode starts it straight away.
        if (mode != cGameSys::kModeStory) {
          setTask(kTaskEntry, 0);
          mEntryFlag = 1;
        } else {
          setTask(kTaskStart, 0);
        }
        mbCreated = mbJoined = 1;
      }
      break;
    case kTaskSearch:
      if (mStep == 0) {
        if (mbPingPending && m) m->cancelPing();
        // The steps run 0, then 5 or 6, then 1 and 2. Step 5 waits for a cancelled ping to finish,
        // so that step 6 does not clear the search state while a ping of the old results is still
        // out.
        mStep = mbPingPending ? 5 : 6;
      } else if (mStep == 5) {
        if (!mbPingPending) mStep = 6;
      } else if (mStep == 6) {
        clearSearchState();
        u8 record[kSearchRecordBytes];
        const u32 mask = buildSearchRecord(record);
        if (m) {
          if (!hasMember()) {
            setRankedAndMode();
            m->setSearchProcedureIndex(mask + 1);
          }
          m->setSearchFilter(record);
        }
        mRequestResult = 0;
        if (m) m->searchSession(kResultMax);
        mStep = 1;
      } else if (mStep == 1) {
        if (mRequestResult < 0) {
          setTask(kTaskClose, 0);
        } else if (mRequestResult > 0) {
          // Step 2 is the resting place while the player looks at the list. The busy flag is down
          // so a join request can replace the task, and a network drop is the one event acted on
          // here.
          mStep = 2;
          mbBusy = 0;
          if (m) listResults(*m, mSearchKind, &sNoxNetwork::resultContext, m);
        }
      } else if (mStep == 2 && mNetworkDrop) {
        mbBusy = 1;
        setTask(kTaskClose, 0);
      }
      break;
    case kTaskJoin:
      if (mStep == 0) {
        mRequestResult = 0;
        if (m) m->joinSession(u32(mJoinIndex));
        mStep = 1;
      } else if (mStep == 1) {
        if (mRequestResult > 0) {
          mbJoined = 1;
          mStep = 2;
        } else if (mRequestResult < 0) {
          mJoinResult = mRequestResult;
          setTask(kTaskClose, 0);
        }
      } else if (mStep == 2) {
        if (mNetworkDrop) {
          mJoinResult = mNetworkDrop;
          setTask(kTaskClose, 0);
        } else if (mSessionDrop || mbCoopEnded) {
          mJoinResult = -1;
          setTask(kTaskLeave, 0);
        } else if (mHostMember == kNoMember) {
          // the host is not known yet
        } else if (mHostMember == mOwnMember) {
          mJoinResult = -1;
          mErrorRecord[0] = kErrNoAnswer;
          setTask(kTaskLeave, 0);
        } else if (mJoinIndex >= 0) {
          handOverJoin();
        } else {
          // A join without a chosen row reports success here and rests with the busy flag down,
          // receiving each frame until mListedCount is positive. It then turns busy again and goes
          // on like a chosen join.
          mStep = 3;
          mbBusy = 0;
          mJoinResult = 1;
        }
      } else if (mStep == 3) {
        if (mNetworkDrop) {
          setTask(kTaskClose, 0);
        } else if (mSessionDrop || mbCoopEnded) {
          setTask(kTaskLeave, 0);
        } else if (mListedCount <= 0) {
          if (m) m->receiveAll();
        } else {
          mbBusy = 1;
          handOverJoin();
        }
      }
      break;
    case kTaskEntry:
      if (mStep == 0) {
        // holdsSession also proves m non-null. Without a session the -1 is set here, so the next
        // call leaves as it would after a refused entry.
        if (holdsSession()) {
          m->entrySession(mEntryFlag);
          mRequestResult = 0;
        } else {
          mRequestResult = -1;
        }
        mStep = 1;
      } else if (mStep == 1) {
        if (mRequestResult > 0) {
          mbBusy = 0;
          mStep = 2;
        } else if (mRequestResult < 0) {
          setTask(kTaskLeave, 0);
        }
      } else if (mStep == 2) {
        // The drop test comes first and breaks out, so a match result that arrived together with a
        // drop cannot start a session that is being left.
        if (leaveOnDrop(true)) break;
        if (mMatchResult > 0) {
          setTask(kTaskStart, 0);
          mbBusy = 1;
        } else if (mMatchResult < 0) {
          setTask(kTaskLeave, 0);
          mbBusy = 1;
        }
        if (m) m->receiveAll();
      }
      break;
    case kTaskMatch:
      if (mStep == 0) {
        mMatchResult = 0;
        if (holdsSession())
          m->matchSession();
        else
          mMatchResult = -1;
        mTerminateResult = 0;
        mStep = 1;
      } else if (mMatchResult > 0) {
        setTask(kTaskStart, 0);
      } else if (mMatchResult < 0) {
        setTask(kTaskLeave, 0);
      }
      break;
    case kTaskStart:
      if (mStep == 0) {
        if (m) m->startSession();
        mStep = 1;
        mRequestResult = 0;
      } else if (mRequestResult < 0) {
        // A joiner's screen waits on mJoinResult and a lobby's on mStartResult, so both get the
        // outcome.
        mJoinResult = mStartResult = mRequestResult;
        mbBusy = 0;
        setTask(kTaskLeave, 0);
      } else if (mRequestResult > 0) {
        mbBusy = 0;
        mpItemBoxReceiver = nullptr;
        setTask(kTaskInGame, 0);
        // Tells endStep that there is a started session to end; without it the end task skips the
        // manager call.
        mbStarted = 1;
        mJoinResult = mStartResult = 1;
        mStartMemberCount = mPresentCount;
        mbSessionAlive = 1;
      }
      break;
    case kTaskInGame:
      inGameStep();
      break;
    case kTaskTerminate:
      if (mStep == 0) {
        if (holdsSession())
          m->terminateSession();
        else
          mTerminateResult = -1;
        mStep = 1;
      } else if (mTerminateResult > 0) {
        // Success goes back to the game and not to leave: the session itself goes on.
        setTask(kTaskInGame, 0);
        mbBusy = 0;
      } else if (mTerminateResult < 0) {
        setTask(kTaskLeave, 0);
      }
      break;
    case kTaskEnd:
      endStep();
      break;
    case kTaskLeave:
      if (mStep == 0) {
        if (mbJoined && m) {
          m->quitSession();
          mRequestResult = 0;
        } else {
          // Nothing was joined, so the step answers itself and the chain still reaches delete and
          // close.
          mRequestResult = 1;
        }
        mStep = 1;
      } else if (mRequestResult != 0) {
        setTask(kTaskDelete, 0);
        mbJoined = 0;
      }
      break;
    case kTaskDelete:
      if (mStep == 0) {
        mRequestResult = 0;
        if (m)
          m->leaveSession();
        else
          mRequestResult = 1;
        mStep = 1;
      } else if (mRequestResult != 0) {
        setTask(kTaskClose, 0);
        mbCreated = 0;
      }
      break;
    case kTaskClose:
      if (mStep == 0) {
        mRequestResult = 0;
        if (m)
          m->stopNetwork();
        else
          mRequestResult = 1;
        mStep = 1;
      } else if (mRequestResult != 0) {
        // Done only after the network stop has been answered. m dangles from here on and must not
        // be used further down in this function.
        destroyManager();
        setTask(kTaskIdle, 0);
        mbBusy = 0;
        mbInitialized = 0;
      }
      break;
    default:
      // Idle: nothing runs and no member is kept.
      mStep = 0;
      mbInitialized = 0;
      // A session opened without the manager keeps its members.
      if (mpManager || mbSessionUp) break;
      for (Member& e : mMember) e = Member();
      setCoop(false);
      break;
  }
  // The traffic history: bytes sent and the frame's time, 32 frames deep.
  mTrafficBytes[mTrafficIndex] = mSentBytes;
  mTrafficSeconds[mTrafficIndex] = frameSeconds();
  mSentBytes = 0;
  // The mask works as a wrap only while kTrafficFrames is a power of two: with 32, index 31 goes
  // to 0.
  mTrafficIndex = (mTrafficIndex + 1) & (kTrafficFrames - 1);
}

// A joiner enters the entry task at step 2, past the entry request, and waits for the match with
// the busy flag down. In story mode the start task follows at once, and it sets the join result
// and clears the busy flag.
void sNoxNetwork::handOverJoin() {
  if (gameMode() != cGameSys::kModeStory) {
    setTask(kTaskEntry, 2);
    mEntryFlag = 0;
    mbBusy = 0;
    mJoinResult = 1;
  } else {
    setTask(kTaskStart, 0);
  }
}

void sNoxNetwork::inGameStep() {
  const cGameSys* sys = liveGameSys();
  const s32 task = mTask;
  // Stall watchdog: a window held in a move, size or menu loop during co-op
  // play stops the frames; more than 500 ms without a step is this
  // machine's own departure.
  const sApp* app = sApp::get();
  const bool inLoop = app && (app->mbInSizeMove || app->mbInMenu || app->mbSizeMoveEnded || app->mbMenuEnded);
  if (sys && sys->mOnlineSession && inLoop) {
    const u64 now = clockMs();
    // A reading below the previous one is taken as a wrap of the masked clock, not as a huge
    // unsigned gap.
    const u64 gap = now >= mPrevStepMs ? now - mPrevStepMs : now + kClockMask - mPrevStepMs;
    if (gap > kStallMs) {
      onSessionMemberLeft(mOwnMember);
      mSessionDrop = 1;
    }
  }
  if (mNetworkDrop) {
    setTask(kTaskClose, 0);
  } else if (mSessionDrop) {
    setTask(kTaskLeave, 0);
  } else if (!mbCoopEnded && mbSessionAlive) {
    // Round-trip times are refreshed for present members only; the others keep their last value.
    if (mpManager) {
      mpManager->receiveAll();
      for (u32 n = 0; n < kMemberMax; ++n)
        if (mMember[n].mbPresent) mMember[n].mRtt = mpManager->getMemberRtt(n);
    }
  } else {
    // Raising this makes hasDrop true, so screen requests are ignored while the session ends on
    // its own.
    mbEndRequested = 1;
    setTask(kTaskEnd, 0);
    mbKeepSession = 0;
  }
  // A change of task is found by comparing with the one at entry, so each branch above only has to
  // set the task, and the busy flag goes up for the whole departure.
  if (mTask != task) {
    mStep = 0;
    mbBusy = 1;
  }
}

void sNoxNetwork::endStep() {
  NetworkSessionManagerLive* m = mpManager;
  if (mStep == 0) {
    if (mbStarted && holdsSession()) {
      m->endSession();
      mRequestResult = 0;
      mbStarted = 0;
    } else {
      mRequestResult = 1;  // nothing to end
    }
    mStep = 1;
    return;
  }
  if (mStep == 1) {
    if (mRequestResult == 0) return;
    // Story mode and a failed end leave regardless of the keep flag.
    if (gameMode() == cGameSys::kModeStory || mRequestResult < 0) return setTask(kTaskLeave, 0);
    if (mbKeepSession) {
      mbBusy = 0;
      mStep = 2;
    } else if (mReturnPoint == 4 || mReturnPoint == 6) {
      // Both are cleared before returning to the entry wait: a positive mMatchResult left from the
      // last round would start the session again on the next step.
      mMatchResult = mTerminateResult = 0;
      mbBusy = 0;
      setTask(kTaskEntry, 2);
    } else {
      setTask(kTaskLeave, 0);
    }
    return;
  }
  // Step 2 holds the kept session with the busy flag down until a request sets another task or a
  // drop or the co-op end moves it on.
  leaveOnDrop(true);
}

// user must be the manager that the search step passed to listResults, since it is cast back
// without a check.
bool sNoxNetwork::resultContext(u32 row, u32 (&values)[8], void* user) {
  return static_cast<const NetworkSessionManagerLive*>(user)->getSearchContext(row, values);
}
