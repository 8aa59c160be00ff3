// The ranking service on the online service.
#include "network/services/NetworkRankingLive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetworkLibraryXbox.h"
#include "network/services/NetworkServiceText.h"
#include "network/services/NetworkStorage.h"
#include "platform/online/Sessions.h"

namespace {

// The log prefix shared by the two conversion functions, which serve several requests; the request
// steps log under their own method names instead.
constexpr char kRankingWhere[] = "NetworkRankingLive";
// A transfer that ends with this extended error found no rows. The read steps turn it into an
// empty score list rather than an error event.
constexpr u32 kResultNoMore = 0x80070012u;
constexpr u32 kReadWhat = 0, kReadCount = 1;

// A column's stored value read at the width of its kind.
s64 rankingSigned(const NetworkRankingColumn& c, u32 bytes) {
  u64 raw = 0;
  std::memcpy(&raw, c.mValue, bytes);
  const u32 shift = 64 - bytes * 8;
  return bytes == 8 ? s64(raw) : s64(raw << shift) >> shift;
}

// The whole value is cleared before the copy, so a narrow value leaves no bytes of an earlier,
// wider one behind it. A size of 0 marks a column without a value, and then bytes may be null.
void rankingStore(NetworkRankingColumn* c, u8 kind, const void* bytes, u32 size) {
  c->mKind = kind;
  std::memset(c->mValue, 0, sizeof c->mValue);
  if (size) std::memcpy(c->mValue, bytes, size);
}

}  // namespace

NetworkRankingLive::NetworkRankingLive()
    : mpRead(std::make_unique<online::StatsRead>()),
      mpScores(std::make_unique<NetworkRankingScoreList>()),
      mpBoards(std::make_unique<NetworkRankingBoardList>()) {
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  // Without a mediator the index is -1. The service calls clamp it to 0, while the identity checks
  // compare it with 0 and so treat it as no user.
  mCurrentUser = mediator ? mediator->getCurrentUserIndex() : -1;
}

NetworkRankingLive::~NetworkRankingLive() { release(); }

void NetworkRankingLive::init(Callback callback, void* user) {
  NetworkRanking::init(callback, user);
  reset();
}

// Puts the object back to idle. The requests go first, since their steps work on the boards,
// scores and results cleared after them. The time of the last stats call is left alone here, so
// the spacing still counts across a reset.
void NetworkRankingLive::reset() {
  deleteRequests();
  mpBoards->mCount = 0;
  mpScores->reset();
  std::memset(mResults, 0, sizeof mResults);
  mbPending = mbActive = mbCheck = 0;
  std::memset(mPendingRecord, 0, sizeof mPendingRecord);
}

// May run more than once, as the destructor calls it again: each part tests its own pending flag,
// pointer or ownership flag before it acts.
void NetworkRankingLive::release() {
  // Transfers still running write into this object: they end first.
  if (mReadTransfer.mbPending) online::get().cancelStats(&mReadTransfer);
  if (mWriteTransfer.mbPending) online::get().cancelStats(&mWriteTransfer);
  mpStorage.reset();
  deleteRequests();
  dropStatsSession();
}

// Only user index 0 has a name here. For any other index the buffer is zeroed, so the caller reads
// an empty string and not old contents.
void NetworkRankingLive::copyName(char* buffer, u32 size, u32 max) const {
  if (mCurrentUser == 0) copySelfName("NetworkRankingLive::getSelfDisplayName", buffer, size, max);
  else if (buffer && size) std::memset(buffer, 0, size);
}

// Zero stands for "no user": it is returned without a mediator and for any current index other
// than 0. Callers have to test for it, as getSelfUniqueId does.
u64 NetworkRankingLive::ownXuid() const {
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  return mediator && mCurrentUser == 0 ? mediator->getXuid(0) : 0;
}

bool NetworkRankingLive::getSelfUniqueId(NetworkUniqueId* out) {
  const u64 xuid = ownXuid();
  if (!out || xuid == 0) {
    NETLOG(kNetLogError, "%s: XUserGetXUID() failed Return=%d\n", "NetworkRankingLive::getSelfUniqueId", -1);
    return false;
  }
  return out->importFrom(4, &xuid, sizeof xuid);
}

// Limits how often stats reads are sent. Before the first call mLastStats holds no usable time, so
// mbStatsCalled lets that call through at once. stepStatsRead asks this on each pass and simply
// stays in its step while the answer is false.
bool NetworkRankingLive::spacingPassed() const {
  return !mbStatsCalled || networkNow() - mLastStats >= kStatsSpacing;
}

void NetworkRankingLive::markStatsCall() {
  mbStatsCalled = 1;
  mLastStats = networkNow();
}

// The object comes from plain new, so whoever receives the pointer has to delete it.
NetworkRanking* NetworkRankingLive::make(void*) { return new NetworkRankingLive(); }

// ---- Start, end and the network check --------------------------------------------

void NetworkRankingLive::startRequest() { start(kSlotStart, &thunkLive<&NetworkRankingLive::moveStart>); }
void NetworkRankingLive::endRequest() { start(kSlotEnd, &thunkLive<&NetworkRankingLive::moveEnd>); }

// Step functions return 0 to be called again and 1 when the request is over. Here the step stays 0
// while the library is starting, so lib->start(1) is polled once per pass: 0 means still busy, a
// negative value is the error, and a positive one means started. A missing library counts as -1.
s32 NetworkRankingLive::moveStart(NetworkRequest& r) {
  if (r.mStep == 0) {
    sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox();
    const s32 done = lib ? lib->start(1) : -1;
    if (done == 0) return 0;
    const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
    if (done < 0) r.fail(kErrorFailed, 0, u32(done));
    else if (mCurrentUser != 0 || !mediator || !mediator->isSignedInOnline(0)) r.fail(kErrorNotOnline, 0, 0);
  }
  // fail() moves the request to kStepFail, so both failures above reach this test in the same pass
  // and raise one error event.
  if (r.mStep == NetworkRequest::kStepFail) {
    raiseRequestError(mpCallback, mpUser, kEventStart, r);
    return 1;
  }
  // Setting mbCheck arms the connection check in move(), which therefore does not run before a
  // successful start.
  mbActive = mbCheck = 1;
  raise(kEventStart, 0, 0, nullptr);
  return 1;
}

// Clearing mbPending as well means that a connection loss noticed earlier in the same pass is not
// reported after the end event.
s32 NetworkRankingLive::moveEnd(NetworkRequest&) {
  mbActive = mbCheck = mbPending = 0;
  raise(kEventEnd, 0, 0, nullptr);
  return 1;
}

// One pass of the service. A lost connection is noted first, then the requests run and can see
// mbPending, and only afterwards is the flag cleared and the network event raised. Requests thus
// get exactly one pass in which to drop their work, and their own error events come before the
// network event.
void NetworkRankingLive::move() {
  const NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  if (mbCheck && mediator) {
    NetworkXboxMediator::Error e;
    if (!mediator->checkNetworkConnection(mCurrentUser, true, &e)) {
      mPendingRecord[0] = kErrorNetwork;
      mPendingRecord[1] = e.mCode;
      mPendingRecord[2] = e.mDetail;
      // Disarming the check makes a lasting outage raise one network event instead of one per
      // pass. Only a new successful start arms it again.
      mbCheck = 0;
      mbPending = 1;
    }
  }
  NetworkRanking::move();
  if (mbPending) {
    mbPending = 0;
    raise(kEventNetwork, u32(-1), 0, mPendingRecord);
  }
}

// ---- Conversions ----------------------------------------------------------------

void NetworkRankingLive::buildQuery(const NetworkRankingBoard& board, online::StatsQuery* query) {
  *query = online::StatsQuery();
  query->mView = board.mView;
  if (board.mbSkill) {
    // convertStatsResultsToScoreList reads these four columns by position, 0 to 3, so the order
    // here and there must stay the same.
    static constexpr u16 kSkillColumns[] = {online::kStatsSkill, online::kStatsGamesPlayed, online::kStatsMu,
                                            online::kStatsSigma};
    for (u16 c : kSkillColumns) query->mColumns[query->mColumnCount++] = c;
    return;
  }
  const u32 n = std::min(board.mIdCount, NetworkRankingBoard::kIdMax);
  for (u32 p = 0; p < n; ++p) {
    // The rating comes back in the row's own mRating, so it is not asked for as a column. Every id
    // after it therefore sits one place lower in the result than in mIds, which the reader allows
    // for through kindsColumn.
    if (p == board.mRatingPos) continue;
    query->mColumns[query->mColumnCount] = board.mColumn[p];
    query->mProperties[query->mColumnCount++] = board.mIds[p];
  }
}

// Turns one record into the properties of a single stats write. On a normal board, property 0 is
// the rating, property 1 packs the kinds of the columns, and the rest are the columns themselves,
// widened to 64 bits. The kinds are stored because widening loses the original type;
// convertStatsResultsToScoreList needs them to restore it. False means that the board is unmapped
// or the record does not fit, and the output must not be sent.
bool NetworkRankingLive::convertUpdaterToViewProperties(const NetworkRankingBoard& board,
                                                        const NetworkRankingUpdater& record, online::StatsView* out,
                                                        bool log) {
  *out = online::StatsView();
  if (!board.mbMapped) return false;
  // The user id is used only for the log lines here. The caller exports it again and passes it to
  // the write call separately.
  u64 xuid = 0;
  if (record.mId.isInitialized()) record.mId.exportTo(&xuid, sizeof xuid);
  // A skill board takes just two 32-bit values, from columns 0 and 1, and goes to the fixed skill
  // view whatever mView the board holds. The record's rating and column count are not looked at.
  if (board.mbSkill) {
    out->mView = NetworkRanking::kSkillView;
    out->mCount = 2;
    const s32 score = s32(rankingSigned(record.mColumn[0], 4));
    const s32 team = s32(rankingSigned(record.mColumn[1], 4));
    out->mProperties[0] = {online::kStatsRelativeScore, {online::kStatsInt32, score, 0}};
    out->mProperties[1] = {online::kStatsSessionTeam, {online::kStatsInt32, team, 0}};
    if (log) {
      NETLOG(kNetLogInfo, "%s: ViewID=%d XUID=0x%016llX\n", kRankingWhere, s32(out->mView),
             static_cast<unsigned long long>(xuid));
      NETLOG(kNetLogInfo, " 0 X_PROPERTY_RELEATIVE_SCORE %08d\n", score);
      NETLOG(kNetLogInfo, " 1 X_PROPERTY_SESSION_TEAM    %08d\n", team);
    }
    return true;
  }
  const u32 n = std::min(board.mIdCount, NetworkRankingBoard::kIdMax);
  // The columns take the ids left after rating and kinds, at most six.
  const u32 c = record.mColumnCount;
  // Two ids are taken by the rating and the kinds, so a board with 5 ids accepts up to 3 columns.
  // Testing n < 2 before the subtraction matters, because n - 2 is unsigned and would wrap to a
  // huge limit.
  if (c > kColumnsWritten || n < 2 || c > n - 2) return false;
  out->mView = board.mView;
  out->mRatingProperty = board.mIds[board.mRatingPos];
  out->mProperties[0] = {board.mIds[board.mRatingPos], {online::kStatsInt64, record.mRating, 0}};
  u64 kinds = 0;
  // Each column's kind takes one byte, column 0 lowest: kinds 3, 1 and 5 would pack to 0x050103.
  // The reader unpacks them with the same shifts, so stored rows depend on this layout and on the
  // numeric values of the kinds.
  for (u32 i = 0; i < c; ++i) kinds |= u64(record.mColumn[i].mKind) << (8 * i);
  out->mProperties[1] = {board.mIds[board.mKindsPos], {online::kStatsInt64, s64(kinds), 0}};
  // p walks the board's ids and steps over the two reserved places. With the rating at 0 and the
  // kinds at 3, three columns get the ids at 1, 2 and 4. The limit checked above keeps p within
  // the ids as long as the two reserved places differ.
  u32 p = 0;
  for (u32 i = 0; i < c; ++i) {
    while (p == board.mRatingPos || p == board.mKindsPos) ++p;
    online::StatsProperty& prop = out->mProperties[2 + i];
    prop.mId = board.mIds[p++];
    const NetworkRankingColumn& col = record.mColumn[i];
    switch (col.mKind) {
    case NetworkRankingColumn::kInt8: prop.mValue = {online::kStatsInt64, rankingSigned(col, 1), 0}; break;
    case NetworkRankingColumn::kInt16: prop.mValue = {online::kStatsInt64, rankingSigned(col, 2), 0}; break;
    case NetworkRankingColumn::kInt32: prop.mValue = {online::kStatsInt64, rankingSigned(col, 4), 0}; break;
    case NetworkRankingColumn::kInt64: prop.mValue = {online::kStatsInt64, rankingSigned(col, 8), 0}; break;
    // A float is widened to a double for the service and narrowed again on reading, which gives
    // the same value back. memcpy is used because mValue is raw bytes.
    case NetworkRankingColumn::kFloat: {
      f32 f;
      std::memcpy(&f, col.mValue, 4);
      prop.mValue = {online::kStatsDouble, 0, f64(f)};
      break;
    }
    case NetworkRankingColumn::kDouble: {
      f64 d;
      std::memcpy(&d, col.mValue, 8);
      prop.mValue = {online::kStatsDouble, 0, d};
      break;
    }
    // Times are widened without a sign: 0xFFFFFFFF is written as 4294967295, not -1. Reading cuts
    // the value back to 32 bits.
    case NetworkRankingColumn::kTime: prop.mValue = {online::kStatsInt64, s64(u64(u32(col.get()))), 0}; break;
    default: prop.mValue = online::StatsValue(); break;
    }
  }
  out->mCount = c + 2;
  if (log) {
    NETLOG(kNetLogInfo, "%s: ViewID=%d XUID=0x%016llX\n", kRankingWhere, s32(out->mView),
           static_cast<unsigned long long>(xuid));
    for (u32 i = 0; i < out->mCount; ++i) {
      const online::StatsProperty& prop = out->mProperties[i];
      if (prop.mValue.mType == online::kStatsDouble)
        NETLOG(kNetLogInfo, "%2d 0x%08X %f\n", s32(i), prop.mId, prop.mValue.mReal);
      else
        NETLOG(kNetLogInfo, "%2d 0x%08X %lld\n", s32(i), prop.mId, static_cast<long long>(prop.mValue.mInteger));
    }
  }
  return true;
}

// The reverse of the write: fills the list from the rows and gives each column back the type
// recorded in the kinds column. The result is the board's total as the service reports it, which
// can be larger than the number of entries filled in.
u32 NetworkRankingLive::convertStatsResultsToScoreList(const NetworkRankingBoard& board, const online::StatsRead& read,
                                                       NetworkRankingScoreList* out, bool log) {
  out->mTotal = read.mTotal;
  out->mCount = 0;
  const u32 rows = std::min(read.mRowCount, online::kStatsRowMax);
  if (log) NETLOG(kNetLogInfo, "Rank  Gamertag         Rating           Columns\n");
  const u32 n = std::min(board.mIdCount, NetworkRankingBoard::kIdMax);
  // The place of the kinds among the returned columns, which lack the rating. With the rating at 0
  // and the kinds at 1 it is column 0; with the rating at 2 and the kinds at 0 nothing moves and
  // it is also column 0.
  const u32 kindsColumn = board.mKindsPos > board.mRatingPos ? board.mKindsPos - 1u : board.mKindsPos;
  for (u32 i = 0; i < rows; ++i) {
    const online::StatsRow& row = read.mRows[i];
    // Rows without a rank are left out. Entries are packed by mCount, so entry numbers can fall
    // behind row numbers.
    if (row.mRank == 0) continue;
    NetworkRankingScore& e = out->mEntries[out->mCount];
    e.mId.importFrom(4, &row.mUser, sizeof row.mUser);
    copyServiceName(row.mName, e.mName, sizeof e.mName, e.mLongName, sizeof e.mLongName);
    e.mRank = row.mRank;
    e.mRating = row.mRating;
    e.mColumnCount = 0;
    // The entries are reused between reads, so old columns are cleared before the new ones are
    // filled in.
    for (NetworkRankingColumn& c : e.mColumn) c = NetworkRankingColumn();
    const u32 columns = std::min(row.mColumnCount, online::kStatsColumnMax);
    if (board.mbSkill) {
      // Missing columns read as 0, so a short row still gives a complete entry with four columns.
      const s64 skill = columns > 0 ? row.mColumns[0].mInteger : 0;
      const s64 games = columns > 1 ? row.mColumns[1].mInteger : 0;
      const f64 mu = columns > 2 ? row.mColumns[2].mReal : 0.0;
      const f64 sigma = columns > 3 ? row.mColumns[3].mReal : 0.0;
      rankingStore(&e.mColumn[0], NetworkRankingColumn::kInt64, &skill, 8);
      rankingStore(&e.mColumn[1], NetworkRankingColumn::kInt64, &games, 8);
      rankingStore(&e.mColumn[2], NetworkRankingColumn::kDouble, &mu, 8);
      rankingStore(&e.mColumn[3], NetworkRankingColumn::kDouble, &sigma, 8);
      e.mColumnCount = 4;
      ++out->mCount;
      continue;
    }
    // Without the kinds no column can be typed, and since every row answers the same query, the
    // list ends here. Rows already converted stay; this one is not counted, as mCount has not
    // moved yet.
    if (n == 0 || columns <= kindsColumn) {
      NETLOG(kNetLogError, "%s: Cannnot found kindsColumn\n", kRankingWhere);
      break;
    }
    const u64 kinds = u64(row.mColumns[kindsColumn].mInteger);
    u32 k = 0;
    for (u32 j = 0; j < columns && e.mColumnCount < NetworkRankingUpdater::kColumnMax; ++j) {
      if (j == kindsColumn) continue;
      // k counts only the value columns, so it matches the index used when the kinds were packed.
      // If the kinds are in column 0, then result column 1 reads byte 0 and column 2 byte 1. The
      // 64 bits hold eight kinds; a later column gets kind 0 rather than a shift past the width.
      const u8 kind = k < 8 ? u8(kinds >> (8 * k)) : 0;
      ++k;
      const online::StatsValue& v = row.mColumns[j];
      NetworkRankingColumn& c = e.mColumn[e.mColumnCount++];
      switch (kind) {
      case NetworkRankingColumn::kInt8: {
        const s8 x = s8(v.mInteger);
        rankingStore(&c, kind, &x, 1);
        break;
      }
      case NetworkRankingColumn::kInt16: {
        const s16 x = s16(v.mInteger);
        rankingStore(&c, kind, &x, 2);
        break;
      }
      case NetworkRankingColumn::kInt32:
      case NetworkRankingColumn::kTime: {
        const u32 x = u32(v.mInteger);
        rankingStore(&c, kind, &x, 4);
        break;
      }
      case NetworkRankingColumn::kInt64: rankingStore(&c, kind, &v.mInteger, 8); break;
      case NetworkRankingColumn::kFloat: {
        const f32 x = f32(v.mReal);
        rankingStore(&c, kind, &x, 4);
        break;
      }
      case NetworkRankingColumn::kDouble: rankingStore(&c, kind, &v.mReal, 8); break;
      // A kind with no case keeps its number and its place in the entry but has a zeroed value, so
      // the columns after it do not move.
      default: rankingStore(&c, kind, nullptr, 0); break;
      }
    }
    if (log)
      NETLOG(kNetLogInfo, "%5d %-16s %16lld (%2d)\n", s32(e.mRank), e.mName, static_cast<long long>(e.mRating),
             s32(e.mColumnCount));
    ++out->mCount;
  }
  return read.mTotal;
}

// ---- Update -------------------------------------------------------------------

void NetworkRankingLive::updateRequest(const NetworkRankingUpdater* records, u32 count) {
  if (mpRequests[kSlotUpdate]) return;
  // The count is kept as given, even above kUpdateMax. The copy below stops at the limit, and the
  // first step then refuses the whole update with kErrorCount instead of silently writing part of
  // it.
  mRecordCount = count;
  for (u32 i = 0; i < kUpdateMax; ++i) {
    if (records && i < count) mRecords[i] = records[i];
    else mRecords[i].clear();
  }
  start(kSlotUpdate, &thunkLive<&NetworkRankingLive::moveUpdateRanking>);
}

// Gives up only a session created by the update itself; a shared one belongs to someone else and
// is left untouched. The current session is reset only if this object set it. With the flags
// cleared, a second call does nothing.
void NetworkRankingLive::dropStatsSession() {
  if (!mbOwnSession) return;
  if (sNetworkLibraryXbox* lib = sNetworkLibraryXbox::getXbox()) lib->delayedXSessionDelete(mStatsSession);
  if (mbSetCurrent) NetworkXboxMediator::setCurrentXSession(NetworkXboxMediator::kNoSession);
  mbOwnSession = mbSetCurrent = 0;
  mStatsSession = 0;
}

// The one way out for a failed update. Running transfers are cancelled before the session they use
// is given up. Both the update event and the end event are raised with the error, so a listener
// waiting for either one is told.
s32 NetworkRankingLive::failUpdate(NetworkRequest& r) {
  if (mWriteTransfer.mbPending) online::get().cancelStats(&mWriteTransfer);
  if (mSessionBlock.mbPending) online::sessions().cancel(&mSessionBlock);
  mpStorage.reset();
  dropStatsSession();
  raiseRequestError(mpCallback, mpUser, kEventUpdate, r);
  raiseRequestError(mpCallback, mpUser, kEventUpdateEnd, r);
  return 1;
}

// Writes the copied records, one step per pass. With a current session the path is check, write,
// attach, report. Without one, a session is created, joined and started before the write, and
// ended and dropped after it. A failing step calls r.fail() and breaks out of the switch, which
// leads to failUpdate; a step that goes on or waits returns 0.
s32 NetworkRankingLive::moveUpdateRanking(NetworkRequest& r) {
  enum : u32 { kCheck, kCreate, kCreateWait, kStart, kStartWait, kWrite, kWriteWait, kEnd, kEndWait, kAttach,
               kAttachWait, kReport };
  static constexpr char kWhere[] = "NetworkRankingLive::moveUpdateRanking";
  NetworkXboxMediator* mediator = NetworkXboxMediator::get();
  online::SessionTable& sessions = online::sessions();
  // A dropped network ends a waiting update.
  if (mbPending && r.mStep != NetworkRequest::kStepFail) {
    if (mWriteTransfer.mbPending && online::get().cancelStats(&mWriteTransfer) != online::kResultSuccess)
      NETLOG(kNetLogError, "%s: XCancelOverlapped() failed Return=%d\n", kWhere, -1);
    r.fail(kErrorDropped);
  }
  switch (r.mStep) {
  // A count of 0 or above kUpdateMax ends here, before a session exists, so later steps can index
  // mRecords up to mRecordCount.
  case kCheck: {
    if (mRecordCount < 1 || mRecordCount > kUpdateMax) {
      r.fail(kErrorCount, mRecordCount, 0);
      break;
    }
    u64 held = 0;
    mbShared = NetworkXboxMediator::getCurrentXSession(&held) ? 1 : 0;
    // Borrowing the current session skips creating and starting one. mbShared is remembered so
    // that kEnd does not end a session that others still use.
    if (mbShared) {
      mStatsSession = held;
      r.mStep = kWrite;
      return 0;
    }
    r.mStep = kCreate;
    return 0;
  }
  case kCreate: {
    if (mediator) {
      mediator->setRanked(false);
      mediator->setContextGameTypeAndGameMode(u32(std::max(mCurrentUser, 0)));
    }
    const u32 locals = mediator ? mediator->getSignedInCount() : 1;
    mSessionInfo = online::SessionInfo();
    mSessionBlock = online::Completion();
    // Marked pending before the call, so that a completion arriving early is not overwritten
    // afterwards. The start and end steps do the same.
    mSessionBlock.mbPending = true;
    u64 handle = 0;
    const u32 answer = sessions.create(4, u32(std::max(mCurrentUser, 0)), 0, locals, &mSessionInfo, &mSessionBlock,
                                       &handle);
    if (answer != online::kResultPending) {
      NETLOG(kNetLogError, "%s: XSessionCreate() failed Return=%d Error=0x%X\n", kWhere, s32(answer), answer);
      r.fail(kErrorFailed, 11, answer);
      break;
    }
    mStatsSession = handle;
    // Ownership is taken only once the create call has been accepted, so a refused call leaves
    // dropStatsSession nothing to delete. If the create fails later, in the wait step, the session
    // is already owned and gets dropped.
    mbOwnSession = 1;
    u64 current = 0;
    if (!NetworkXboxMediator::getCurrentXSession(&current)) {
      NetworkXboxMediator::setCurrentXSession(handle);
      mbSetCurrent = 1;
    }
    r.mStep = kCreateWait;
    return 0;
  }
  case kCreateWait: {
    if (mSessionBlock.mbPending) return 0;
    if (mSessionBlock.mResult != online::kResultSuccess) {
      NETLOG(kNetLogError, "%s: XSessionCreate() failed Return=%d Error=0x%X\n", kWhere, -1, mSessionBlock.mResult);
      r.fail(kErrorFailed, 11, mSessionBlock.mResult);
      break;
    }
    // At least one local player joins even if nobody is counted as signed in, and at most
    // kUserMax, the size of the arrays. With two signed in, users is {0, 1} and both get a private
    // slot. This call answers at once, so it needs no wait step.
    const u32 locals = mediator ? std::max(mediator->getSignedInCount(), 1u) : 1;
    u32 users[online::kUserMax] = {}, privateSlots[online::kUserMax] = {};
    for (u32 i = 0; i < locals && i < online::kUserMax; ++i) users[i] = i, privateSlots[i] = 1;
    const u32 joined = sessions.joinLocal(mStatsSession, std::min(locals, online::kUserMax), users, privateSlots);
    if (joined != online::kResultSuccess) {
      NETLOG(kNetLogError, "%s: XSessionJoinLocal() failed Return=%d Error=0x%X\n", kWhere, s32(joined), joined);
      r.fail(kErrorFailed, 13, joined);
      break;
    }
    r.mStep = kStart;
    return 0;
  }
  case kStart: {
    mSessionBlock = online::Completion();
    mSessionBlock.mbPending = true;
    const u32 answer = sessions.start(mStatsSession, &mSessionBlock);
    if (answer != online::kResultPending && answer != online::kResultSuccess) {
      NETLOG(kNetLogError, "%s: XSessionStart() failed Return=%d Error=0x%X\n", kWhere, s32(answer), answer);
      r.fail(kErrorFailed, 18, answer);
      break;
    }
    // The call may finish immediately. Clearing the flag by hand lets the wait step pass, as it
    // would otherwise wait for a completion that is not expected.
    if (answer == online::kResultSuccess) mSessionBlock.mbPending = false;
    r.mStep = kStartWait;
    return 0;
  }
  case kStartWait:
    if (mSessionBlock.mbPending) return 0;
    if (mSessionBlock.mResult != online::kResultSuccess) {
      NETLOG(kNetLogError, "%s: XSessionStart() failed Return=%d Error=0x%X\n", kWhere, -1, mSessionBlock.mResult);
      r.fail(kErrorFailed, 18, mSessionBlock.mResult);
      break;
    }
    r.mStep = kWrite;
    return 0;
  case kWrite: {
    // The records as views, the unmapped and refused ones left out.
    mViewCount = mViewNext = 0;
    bool oneUser = true;
    const NetworkUniqueId* first = nullptr;
    for (u32 i = 0; i < mRecordCount; ++i) {
      const NetworkRankingUpdater& rec = mRecords[i];
      // An unmapped board leaves the result at 0, but kReport raises no record event for it. A
      // record with too many columns gets kErrorCount and does not stop the others.
      mResults[i] = 0;
      const NetworkRankingBoard* b = getBoard(rec.mBoard);
      if (!b || !b->mbMapped) {
        NETLOG(kNetLogError, "%s: Invalid mBoardId=%d is not mapped\n", kWhere, s32(rec.mBoard));
        continue;
      }
      if (!convertUpdaterToViewProperties(*b, rec, &mViews[mViewCount], true)) {
        NETLOG(kNetLogError, "%s: record %d has %d columns, more than its board takes\n", kWhere, s32(i),
               s32(rec.mColumnCount));
        mResults[i] = kErrorCount;
        continue;
      }
      u64 xuid = 0;
      if (rec.mId.isInitialized()) rec.mId.exportTo(&xuid, sizeof xuid);
      mViewUser[mViewCount++] = xuid;
      if (!first) first = &rec.mId;
      else if (!rec.mId.equals(first)) oneUser = false;
    }
    if (mViewCount > 0 && oneUser) {
      // All for one user: one write of every view.
      for (u32 i = 1; i < mViewCount; ++i) mViewUser[i] = mViewUser[0];
      // One call sends all the views, so the index is put on the last one and the wait step finds
      // nothing more to send. With three views, mViewNext is 2 and becomes 3, which ends the
      // writing. With different users it starts at 0 and views 1 and 2 each get a call of their
      // own.
      mViewNext = mViewCount - 1;
    }
    // Kept in the request, because the wait step runs in a later pass and needs it for its log
    // text.
    r.mPrivate[0] = oneUser ? 1 : 0;
    r.mStep = kWriteWait;
    // Nothing is left to write, but a session created for this update must still be ended, so this
    // goes to kEnd and not straight to the report.
    if (mViewCount == 0) {
      r.mStep = kEnd;
      return 0;
    }
    const u32 count = oneUser ? mViewCount : 1;
    const u32 answer = online::get().writeStats(mStatsSession, mViewUser[0], count, mViews, &mWriteTransfer);
    if (answer != online::kResultPending) {
      NETLOG(kNetLogError, "%s: XSessionWriteStats() (%s) failed Return=%d Error=0x%08X\n", kWhere,
             oneUser ? "all" : "each", s32(answer), answer);
      r.fail(kErrorWrite, 19, answer);
      break;
    }
    return 0;
  }
  case kWriteWait: {
    if (mWriteTransfer.mbPending) return 0;
    const bool oneUser = r.mPrivate[0] != 0;
    if (mWriteTransfer.mResult != online::kResultSuccess) {
      NETLOG(kNetLogError, "%s: XSessionWriteStats() (%s) failed Return=%d Error=0x%08X\n", kWhere,
             oneUser ? "all" : "each", -1, mWriteTransfer.mExtended);
      r.fail(kErrorWrite, 19, mWriteTransfer.mExtended);
      break;
    }
    // Moves on only after the previous write has succeeded, as all of them share mWriteTransfer.
    // The first failure fails the whole update and the remaining views are not sent.
    if (++mViewNext < mViewCount) {
      const u32 answer =
          online::get().writeStats(mStatsSession, mViewUser[mViewNext], 1, &mViews[mViewNext], &mWriteTransfer);
      if (answer != online::kResultPending) {
        NETLOG(kNetLogError, "%s: XSessionWriteStats() (each) failed Return=%d Error=0x%08X\n", kWhere, s32(answer),
               answer);
        r.fail(kErrorWrite, 19, answer);
        break;
      }
      return 0;
    }
    r.mStep = kEnd;
    return 0;
  }
  case kEnd: {
    if (mbShared) {
      r.mStep = kAttach;
      return 0;
    }
    mSessionBlock = online::Completion();
    mSessionBlock.mbPending = true;
    const u32 answer = sessions.end(mStatsSession, &mSessionBlock);
    if (answer != online::kResultPending && answer != online::kResultSuccess) {
      NETLOG(kNetLogError, "%s: XSessionEnd() failed Return=%d Error=0x%X\n", kWhere, s32(answer), answer);
      r.fail(kErrorFailed, 12, answer);
      break;
    }
    if (answer == online::kResultSuccess) mSessionBlock.mbPending = false;
    r.mStep = kEndWait;
    return 0;
  }
  case kEndWait:
    if (mSessionBlock.mbPending) return 0;
    if (mSessionBlock.mResult != online::kResultSuccess) {
      NETLOG(kNetLogError, "%s: XSessionEnd() failed Return=%d Error=0x%X\n", kWhere, -1, mSessionBlock.mResult);
      r.fail(kErrorFailed, 12, mSessionBlock.mResult);
      break;
    }
    // The attachment step does not use the stats session, so the session is given up before that
    // wait begins.
    dropStatsSession();
    r.mStep = kAttach;
    return 0;
  case kAttach: {
    const NetworkRankingUpdater& rec = mRecords[0];
    const NetworkRankingBoard* b = getBoard(rec.mBoard);
    // The next step is set first, so every early return below goes on to the report. The scores
    // are already written by now, and a missing attachment or a storage failure does not turn the
    // update into an error.
    r.mStep = kReport;
    if (rec.mAttachmentBytes == 0 || !rec.mpAttachment || !b || !b->mbMapped) return 0;
    mpStorage = std::make_unique<NetworkStorageLive>();
    mpStorage->setCurrentUserIndex(mCurrentUser);
    // Only the first record's attachment is stored, and it goes under the signed-in user's id, not
    // the id in the record.
    if (mpStorage->openByXuid(ownXuid(), b->mView) != 0 ||
        mpStorage->write(rec.mpAttachment, rec.mAttachmentBytes) != 0) {
      mpStorage.reset();
      return 0;
    }
    r.mStep = kAttachWait;
    return 0;
  }
  case kAttachWait:
    // A poll result of 1 means still running. Any other answer ends the wait, and the outcome is
    // not asked for.
    if (mpStorage && mpStorage->poll(nullptr) == 1) return 0;
    if (mpStorage) mpStorage->close();
    mpStorage.reset();
    r.mStep = kReport;
    return 0;
  case kReport:
    // Events come in a fixed order: one for each mapped record with its index, then one with all
    // results, then the end. The pointers lead into mResults, which the next update overwrites, so
    // a listener should copy what it wants to keep.
    for (u32 i = 0; i < mRecordCount; ++i) {
      const NetworkRankingBoard* b = getBoard(mRecords[i].mBoard);
      if (b && b->mbMapped) raise(kEventRecord, 0, i, &mResults[i]);
    }
    raise(kEventUpdate, 0, mRecordCount, mResults);
    raise(kEventUpdateEnd, 0, 0, nullptr);
    return 1;
  default:
    break;
  }
  return r.mStep == NetworkRequest::kStepFail ? failUpdate(r) : 0;
}

// ---- Board list ----------------------------------------------------------------

void NetworkRankingLive::boardListRequest(u32 maxCount) {
  start(kSlotBoards, &thunkLive<&NetworkRankingLive::moveBoardList>, 1, &maxCount);
}

s32 NetworkRankingLive::moveBoardList(NetworkRequest& r) {
  // Limited by both the request and the number of mapped boards. With boards 2 and 5 mapped and a
  // maximum of 1, only board 2 is listed.
  const u32 count = std::min(mMappedCount, r.getArgument(0));
  mpBoards->mCount = 0;
  for (u32 b = 0; b < kBoardMax && mpBoards->mCount < count; ++b) {
    if (!mBoards[b].mbMapped) continue;
    NetworkRankingBoardList::Entry& e = mpBoards->mEntries[mpBoards->mCount++];
    e = NetworkRankingBoardList::Entry();
    e.mBoard = e.mBoardAgain = e.mBoardLast = b;
    // The total is the one from the latest read of this board; beginRead sets it to 0 and a read
    // that returns rows fills it in.
    e.mTotal = mBoards[b].mTotal;
    // The name is built from the view number in eight hex digits, so view 0x1A becomes
    // "VIEW0000001A".
    std::snprintf(e.mName, sizeof e.mName, "VIEW%08X", mBoards[b].mView);
  }
  raise(kEventBoards, 0, mpBoards->mCount, mpBoards.get());
  return 1;
}

// ---- Reads ---------------------------------------------------------------------

void NetworkRankingLive::readByRange(u32 board, u32 start, u32 count) {
  const u32 args[3] = {board, start, std::min(count, kReadMax)};
  // The class name is needed because the parameter start hides the method of the same name.
  NetworkRanking::start(kSlotRead, &thunkLive<&NetworkRankingLive::moveGetRankingScoreListByRange>, 3, args);
}

void NetworkRankingLive::readByUserIds(u32 board, const NetworkUniqueId* ids, u32 count) {
  // mReadIds is shared by the reads, and a running one may still be using it, so it must not be
  // changed while the slot is taken.
  if (mpRequests[kSlotRead]) return;
  mReadIds.clear();
  for (u32 i = 0; ids && i < std::min(count, kReadMax); ++i) {
    u64 xuid = 0;
    if (ids[i].isInitialized()) ids[i].exportTo(&xuid, sizeof xuid);
    // An id that is not initialized is still added, as 0. A null array gives an empty list, which
    // ends in an empty score event without a call to the service.
    mReadIds.push_back(xuid);
  }
  const u32 args[2] = {board, u32(mReadIds.size())};
  start(kSlotRead, &thunkLive<&NetworkRankingLive::moveGetRankingScoreListByUniqueId>, 2, args);
}

void NetworkRankingLive::readByFriends(u32 board, u32 maxFriends) {
  // The limit applies to the friends fetched. Requests not yet accepted are removed later, so
  // fewer users than this may be read.
  const u32 args[2] = {board, std::min(maxFriends, kReadMax)};
  start(kSlotRead, &thunkLive<&NetworkRankingLive::moveGetRankingScoreListByFriendList>, 2, args);
}

// mReadTransfer serves both the friend list and the stats, so this one cancel covers whichever is
// running.
s32 NetworkRankingLive::failRead(NetworkRequest& r) {
  if (mReadTransfer.mbPending) online::get().cancelStats(&mReadTransfer);
  raiseRequestError(mpCallback, mpUser, kEventScores, r);
  return 1;
}

s32 NetworkRankingLive::endScores(NetworkRequest& r, u32 board, bool empty) {
  if (empty) {
    mpScores->mCount = 0;
  } else {
    // Indexing without a check is possible because beginRead has already refused boards that are
    // unknown or unmapped.
    NetworkRankingBoard& b = mBoards[board];
    const u32 startRank = mpScores->mStart;
    b.mTotal = convertStatsResultsToScoreList(b, *mpRead, mpScores.get(), true);
    mpScores->mStart = startRank;
  }
  raise(kEventScores, 0, mpScores->mCount, mpScores.get());
  (void)r;
  return 1;
}

// The steps after the board check: wait for the spacing, call, wait, convert.
s32 NetworkRankingLive::stepStatsRead(NetworkRequest& r, u32 board, bool byRank, u32 start, u32 count) {
  static constexpr char kWhere[] = "NetworkRankingLive::moveGetRankingScoreList";
  enum : u32 { kSpacing = 1, kWait = 2 };
  // Tested before the step, so a dropped connection ends the read in any state. The friend list
  // read relies on this when it comes here from its own step number.
  if (mbPending) {
    if (mReadTransfer.mbPending && online::get().cancelStats(&mReadTransfer) != online::kResultSuccess)
      NETLOG(kNetLogError, "%s: XCancelOverlapped() failed Return=%d\n", kWhere, -1);
    r.fail(kErrorDropped);
    return failRead(r);
  }
  if (r.mStep == kSpacing) {
    if (!spacingPassed()) return 0;
    online::StatsQuery query;
    buildQuery(mBoards[board], &query);
    *mpRead = online::StatsRead();
    // mpRead and mReadTransfer are members because the service fills them over later passes, after
    // this function has returned.
    const u32 user = u32(std::max(mCurrentUser, 0));
    const u32 answer = byRank ? online::get().readStatsByRank(user, start, count, query, mpRead.get(), &mReadTransfer)
                              : online::get().readStatsByUsers(user, u32(mReadIds.size()), mReadIds.data(), query,
                                                               mpRead.get(), &mReadTransfer);
    // Counted even when the call is refused, so failed attempts are spaced like successful ones.
    markStatsCall();
    if (answer != online::kResultPending) {
      if (byRank) {
        NETLOG(kNetLogError, "%s: XUserCreateStatsEnumeratorByRank() failed Return=%d\n", kWhere, s32(answer));
        r.fail(kErrorFailed, 31, answer);
      } else {
        NETLOG(kNetLogError, "%s: XUserReadStats(1) failed Return=%d\n", kWhere, s32(answer));
        r.fail(kErrorFailed, 33, answer);
      }
      return failRead(r);
    }
    r.mStep = kWait;
    return 0;
  }
  if (mReadTransfer.mbPending) return 0;
  if (mReadTransfer.mResult != online::kResultSuccess) {
    // No rows is a valid answer: the listener gets the scores event with a count of 0, and the
    // board's total stays at the 0 set by beginRead.
    if (mReadTransfer.mExtended == kResultNoMore) return endScores(r, board, true);
    NETLOG(kNetLogError, "%s: %s failed Return=%d Error=0x%X\n", kWhere, byRank ? "XEnumerate(2)" : "XUserReadStats(3)",
           -1, mReadTransfer.mExtended);
    r.fail(kErrorFailed, byRank ? 11 : 33, mReadTransfer.mExtended);
    return failRead(r);
  }
  return endScores(r, board, false);
}

// A read's board must be mapped (else the read fails and is over); its
// total and the list's head are cleared.
bool NetworkRankingLive::beginRead(NetworkRequest& r, u32 board, u32 start, const char* where) {
  const NetworkRankingBoard* b = getBoard(board);
  if (!b || !b->mbMapped) {
    NETLOG(kNetLogError, "%s: Invalid mBoardId=%d is not mapped\n", where, s32(board));
    r.fail(kErrorUnmapped);
    // The error event is raised here already, so a caller that gets false must return 1 at once
    // and raise nothing more.
    failRead(r);
    return false;
  }
  mBoards[board].mTotal = 0;
  mpScores->mStart = start;
  mpScores->mCount = 0;
  return true;
}

s32 NetworkRankingLive::moveGetRankingScoreListByRange(NetworkRequest& r) {
  const u32 board = r.getArgument(0);
  if (r.mStep == 0) {
    if (!beginRead(r, board, r.getArgument(1), "NetworkRankingLive::moveGetRankingScoreListByRange")) return 1;
    // The step is stored so that the checks and clearing above run once. The same pass then goes
    // straight on to the spacing test.
    r.mStep = 1;
  }
  return stepStatsRead(r, board, true, r.getArgument(1), r.getArgument(2));
}

s32 NetworkRankingLive::moveGetRankingScoreListByUniqueId(NetworkRequest& r) {
  const u32 board = r.getArgument(0);
  if (r.mStep == 0) {
    if (!beginRead(r, board, 0, "NetworkRankingLive::moveGetRankingScoreListByUniqueId")) return 1;
    if (mReadIds.empty()) return endScores(r, board, true);
    r.mStep = 1;
  }
  return stepStatsRead(r, board, false, 0, 0);
}

// Two transfers in a row through mReadTransfer: first the friend list, then the scores of the
// users left in mReadIds. From step 1 on it runs like the read by ids.
s32 NetworkRankingLive::moveGetRankingScoreListByFriendList(NetworkRequest& r) {
  static constexpr char kWhere[] = "NetworkRankingLive::moveGetRankingScoreListByFriendList";
  // The waiting step is 10 because stepStatsRead uses 1 and 2 on the same mStep; an overlap would
  // send the friend wait into the stats steps.
  enum : u32 { kFriends = 0, kFriendsWait = 10 };
  const u32 board = r.getArgument(0);
  if (r.mStep == kFriends) {
    if (!beginRead(r, board, 0, kWhere)) return 1;
    mFriends.clear();
    const u32 user = u32(std::max(mCurrentUser, 0));
    const u32 answer = online::get().enumerateFriends(user, 0, r.getArgument(1), &mFriends, &mReadTransfer);
    // Not being signed in counts as having no friends: a warning is logged and an empty list is
    // delivered, not an error.
    if (answer == online::kResultNotLoggedOn) {
      NETLOG(kNetLogWarning, "%s: userIndex=%d is not signed in to LIVE\n", kWhere, mCurrentUser);
      return endScores(r, board, true);
    }
    if (answer != online::kResultPending) {
      NETLOG(kNetLogError, "%s: XFriendsCreateEnumerator() failed Return=%d\n", kWhere, s32(answer));
      r.fail(kErrorFailed, 2, answer);
      return failRead(r);
    }
    r.mStep = kFriendsWait;
    return 0;
  }
  if (r.mStep == kFriendsWait) {
    if (mbPending) return stepStatsRead(r, board, false, 0, 0);
    if (mReadTransfer.mbPending) return 0;
    if (mReadTransfer.mResult != online::kResultSuccess) {
      if (mReadTransfer.mExtended == kResultNoMore) return endScores(r, board, true);
      NETLOG(kNetLogError, "%s: XEnumerate(2) failed Return=%d Error=0x%X\n", kWhere, -1, mReadTransfer.mExtended);
      r.fail(kErrorFailed, 2, mReadTransfer.mExtended);
      return failRead(r);
    }
    // Confirmed friends only, never the user itself.
    const u64 own = ownXuid();
    mReadIds.clear();
    for (const online::FriendRecord& f : mFriends) {
      if (mReadIds.size() >= kReadMax) break;
      // A record with any request bit set is an invitation still open in one direction or the
      // other, not a friend yet.
      if ((f.mState & online::kFriendRequestBits) || f.mUser == own) continue;
      mReadIds.push_back(f.mUser);
    }
    if (mReadIds.empty()) return endScores(r, board, true);
    r.mStep = 1;
  }
  return stepStatsRead(r, board, false, 0, 0);
}

// ---- Attachment read -------------------------------------------------------------

void NetworkRankingLive::readAttachment(u32 board, const NetworkUniqueId& id, NetworkRankingAttachment* out, u32 size) {
  if (mpRequests[kSlotAttachment]) return;
  mAttachmentId = id;
  mpAttachmentOut = out;
  const u32 args[2] = {board, size};
  start(kSlotAttachment, &thunkLive<&NetworkRankingLive::moveAttachment>, 2, args);
}

s32 NetworkRankingLive::moveAttachment(NetworkRequest& r) {
  if (r.mStep == 0) {
    const NetworkRankingBoard* b = getBoard(r.getArgument(0));
    u64 xuid = 0;
    if (mAttachmentId.isInitialized()) mAttachmentId.exportTo(&xuid, sizeof xuid);
    mpStorage = std::make_unique<NetworkStorageLive>();
    mpStorage->setCurrentUserIndex(mCurrentUser);
    // The order of these tests matters: the board and the output pointer are checked before they
    // are used, and reading starts only after a successful open. Whichever fails, the storage is
    // dropped and the event carries 0 where a finished read carries 1.
    if (!b || !b->mbMapped || !mpAttachmentOut || mpStorage->openByXuid(xuid, b->mView) != 0 ||
        mpStorage->read(mpAttachmentOut->mpBuffer, r.getArgument(1)) != 0) {
      mpStorage.reset();
      raise(kEventAttachment, 0, 0, mpAttachmentOut);
      return 1;
    }
    r.mStep = 1;
    return 0;
  }
  NetworkStorage::Result result;
  if (mpStorage->poll(&result) == 1) return 0;
  // The byte count is stored before the event is raised, so the listener can read from the object
  // it is handed how much of the buffer was filled.
  mpAttachmentOut->mBytes = result.mBytes;
  mpStorage->close();
  mpStorage.reset();
  raise(kEventAttachment, 0, 1, mpAttachmentOut);
  return 1;
}
