// The ranking service's base: the board table and the records.
#include "network/services/NetworkRanking.h"

#include <cstring>
#include <new>

#include "network/core/sNetworkLibrary.h"
#include "network/services/NetworkServiceText.h"

// The value is stored as raw bits whatever the kind: all 8 bytes are kept for an 8-bit kind too,
// and a float has to be passed as its bit pattern, not converted to an integer.
void NetworkRankingColumn::set(u8 kind, u64 value) {
  mKind = kind;
  std::memcpy(mValue, &value, sizeof mValue);
}

u64 NetworkRankingColumn::get() const {
  u64 v = 0;
  std::memcpy(&v, mValue, sizeof v);
  return v;
}

void NetworkRankingUpdater::clear() { *this = NetworkRankingUpdater(); }

void NetworkRankingScoreList::reset() {
  mStart = mCount = mTotal = 0;
  for (NetworkRankingScore& e : mEntries) e = NetworkRankingScore();
}

void NetworkRanking::init(Callback callback, void* user) {
  mpCallback = callback;
  mpUser = user;
}

void NetworkRanking::move() {
  for (u32 i = 0; i < kRequestMax; ++i) {
    NetworkRequest* r = mpRequests[i];
    if (!r) continue;
    // A step that returns nonzero has finished; the reset lets the next line free its slot in the
    // same pass.
    if (r->isMoving() && r->step() != 0) r->reset();
    if (!r->isMoving()) deleteRequest(i);
  }
}

bool NetworkRanking::start(u32 slot, NetworkRequest::Step step, u32 count, const u32* args) {
  // An occupied slot refuses the new request, and the one running goes on undisturbed.
  if (slot >= kRequestMax || mpRequests[slot]) return false;
  auto* r = new (std::nothrow) NetworkRequest;
  if (!r) return false;
  r->setup(this, step, count, args);
  mpRequests[slot] = r;
  return true;
}

void NetworkRanking::deleteRequest(u32 slot) {
  if (slot >= kRequestMax || !mpRequests[slot]) return;
  NetworkRequest* r = mpRequests[slot];
  if (r->isMoving()) NETLOG(kNetLogWarning, "NetworkRanking::deleteRequest: request is moving.\n");
  r->reset();
  delete r;
  mpRequests[slot] = nullptr;
}

bool NetworkRanking::setCurrentUserIndex(s32 index) {
  return takeUserIndex("NetworkRanking::setCurrentUserIndex", index, &mCurrentUser);
}

bool NetworkRanking::mapBoard(u32 board, u32 view, u8 ratingPos, u8 kindsPos, u32 n, const u32* ids) {
  // The position checks also refuse n = 0, since no position is below it.
  if (board >= kBoardMax || ratingPos >= n || kindsPos >= n || n > NetworkRankingBoard::kIdMax || !ids) return false;
  NetworkRankingBoard& b = mBoards[board];
  // Counted before the reset below clears mbMapped, so mapping the same board again does not count
  // it twice.
  if (!b.mbMapped) ++mMappedCount;
  b = NetworkRankingBoard();
  b.mView = view;
  b.mRatingPos = ratingPos;
  b.mKindsPos = kindsPos;
  b.mIdCount = n;
  // Columns are numbered from 1 in position order, the rating's position
  // passed over.
  u16 next = 1;
  for (u32 i = 0; i < n; ++i) {
    b.mIds[i] = ids[i];
    // With n = 3 and ratingPos = 1 the columns become 1, 0xFFFE, 2. The kinds position gets an
    // ordinary number.
    b.mColumn[i] = i == ratingPos ? NetworkRankingBoard::kRatingColumn : next++;
  }
  b.mbMapped = 1;
  return true;
}

void NetworkRanking::mapBoardTrueSkill(u32 board, u32 view) {
  if (board >= kBoardMax) return;
  NetworkRankingBoard& b = mBoards[board];
  if (!b.mbMapped) ++mMappedCount;
  // Drops what an earlier mapBoard left, so an ordinary board can be turned into a skill board.
  b = NetworkRankingBoard();
  b.mView = view;
  b.mIds[0] = 0x1000800au;
  b.mIds[1] = 0x1000800bu;
  b.mIdCount = 4;
  b.mbSkill = 1;
  b.mbMapped = 1;
}
