// The scripted service's statistics and friends list.
#include <algorithm>

#include "platform/online/Online.h"
#include "platform/online/StatsStore.h"

namespace online {

// Answers the statistics, friends, dialog and profile setting calls from memory, with results a
// script has set. Each statistics call is recorded before its arguments are checked, does its work
// at once, then passes through startStatsCall, which ends the transfer or keeps its pointer in
// mHeldStats until finishStats or cancelStats. Reads and writes share one store, made on first
// use. Setting writes are held in the same way through mHeldSettings.
StatsStore* ScriptedOnline::stats() {
  if (!mpStats) mpStats = std::make_shared<StatsStore>();
  return mpStats.get();
}

namespace {
// Started: ends at once unless held.
u32 startStatsCall(StatsTransfer* transfer, bool hold, u32 result, u32 extended, std::vector<StatsTransfer*>* held) {
  // The result is written even when the transfer is held, so finishStats has only the pending flag
  // to clear, and a result scripted later does not reach transfers already started.
  transfer->mbPending = true;
  transfer->mResult = result;
  transfer->mExtended = extended;
  // Only the pointer is kept: the transfer must outlive the hold or be cancelled first.
  if (hold) held->push_back(transfer);
  else transfer->mbPending = false;
  return kResultPending;
}
}  // namespace

u32 ScriptedOnline::writeStats(u64 session, u64 xuid, u32 count, const StatsView* views, StatsTransfer* transfer) {
  mStatsCalls.push_back({1, session, xuid, 0, {}, 0, count});
  if (!transfer || (!views && count)) return kResultFailure;
  // A scripted failure leaves the store untouched, yet the call still starts and the caller finds
  // the failure in the transfer. On success the rows can be read as soon as this returns, held or
  // not.
  if (mStatsResult == kResultSuccess) {
    const auto name = mStatsNames.find(xuid);
    for (u32 i = 0; i < count; ++i) stats()->write(xuid, name == mStatsNames.end() ? "" : name->second, views[i]);
  }
  return startStatsCall(transfer, mbHoldStats, mStatsResult, mStatsExtended, &mHeldStats);
}

u32 ScriptedOnline::readStatsByRank(u32 user, u32 start, u32 count, const StatsQuery& query, StatsRead* out,
                                    StatsTransfer* transfer) {
  mStatsCalls.push_back({2, 0, 0, user, {}, start, count});
  if (!transfer || !out || user >= kUserMax || getSigninState(user) != kSigninOnline) return kResultFailure;
  // The rows are read now, so a write made while this transfer is held does not show in them.
  stats()->readByRank(start, count, query, out);
  return startStatsCall(transfer, mbHoldStats, mStatsResult, mStatsExtended, &mHeldStats);
}

u32 ScriptedOnline::readStatsByUsers(u32 user, u32 count, const u64* ids, const StatsQuery& query, StatsRead* out,
                                     StatsTransfer* transfer) {
  // Null ids give an empty range here, so the call can be recorded before the check below refuses
  // it.
  mStatsCalls.push_back({3, 0, 0, user, std::vector<u64>(ids, ids + (ids ? count : 0)), 0, count});
  if (!transfer || !out || (!ids && count) || user >= kUserMax || getSigninState(user) != kSigninOnline)
    return kResultFailure;
  stats()->readByUsers(count, ids, query, out);
  return startStatsCall(transfer, mbHoldStats, mStatsResult, mStatsExtended, &mHeldStats);
}

u32 ScriptedOnline::enumerateFriends(u32 user, u32 start, u32 max, std::vector<FriendRecord>* out,
                                     StatsTransfer* transfer) {
  mStatsCalls.push_back({4, 0, 0, user, {}, start, max});
  // Sign-in is checked first, so a signed-out user gets this code even when the pointers are null
  // as well.
  if (user >= kUserMax || getSigninState(user) != kSigninOnline) return kResultNotLoggedOn;
  if (!transfer || !out) return kResultFailure;
  out->clear();
  // With 5 records, start 3 and max 4 give records 3 and 4; a start past the end gives an empty
  // list, not a failure.
  for (u32 i = start; i < mFriendRecords[user].size() && out->size() < max; ++i) out->push_back(mFriendRecords[user][i]);
  return startStatsCall(transfer, mbHoldStats, mStatsResult, mStatsExtended, &mHeldStats);
}

u32 ScriptedOnline::cancelStats(StatsTransfer* transfer) {
  const auto it = std::find(mHeldStats.begin(), mHeldStats.end(), transfer);
  // A transfer that has already ended is no longer in the list, so it is refused and keeps its
  // result.
  if (it == mHeldStats.end()) return kResultFailure;
  mHeldStats.erase(it);
  transfer->mbPending = false;
  transfer->mResult = kResultFailure;
  transfer->mExtended = kResultCancelled;
  return kResultSuccess;
}

void ScriptedOnline::finishStats() {
  for (StatsTransfer* t : mHeldStats) t->mbPending = false;
  mHeldStats.clear();
}

}  // namespace online

namespace online {

u32 ScriptedOnline::showFriendsDialog(u32 user) {
  ++mFriendsDialogs;
  return isSignedIn(user) ? mDialogResult : kResultFailure;
}

u32 ScriptedOnline::showUserDialog(u32 user, u64 id, u32 argument) {
  mUserDialogs.push_back({id, argument});
  return isSignedIn(user) ? mDialogResult : kResultFailure;
}

u32 ScriptedOnline::readSettingOf(u32 user, u64 owner, u32 id, std::vector<u8>* data, Completion* completion) {
  if (user >= kUserMax || !isSignedIn(user) || !data || !completion || settingType(id) != kSettingBinary)
    return kResultFailure;
  // Unlike the statistics calls, a scripted failure is returned directly and the completion stays
  // untouched.
  if (mSettingResult != kResultSuccess) return mSettingResult;
  const auto it = mSettingsOf.find({owner, id});
  if (it != mSettingsOf.end()) *data = it->second;
  else data->clear();
  completion->mResult = kResultSuccess;
  // Reads are never held: the completion has ended before the caller sees kResultPending.
  completion->mbPending = false;
  return kResultPending;
}

u32 ScriptedOnline::writeSetting(u32 user, u32 id, const void* data, u32 bytes, Completion* completion) {
  if (user >= kUserMax || !isSignedIn(user) || !completion || (!data && bytes) || settingType(id) != kSettingBinary)
    return kResultFailure;
  if (mSettingResult != kResultSuccess) return mSettingResult;
  ++mSettingWrites;
  const u8* p = static_cast<const u8*>(data);
  // Filed under the user's online id, the owner that readSettingOf looks up.
  mSettingsOf[{mOnlineId[user], id}] = std::vector<u8>(p, p + bytes);
  completion->mResult = kResultSuccess;
  completion->mbPending = mbHoldSettings;
  if (mbHoldSettings) mHeldSettings.push_back(completion);
  return kResultPending;
}

void ScriptedOnline::dropHeldSetting(Completion* completion) {
  // The completion itself is not written; it only leaves the list, so finishSettings cannot write
  // through its pointer later.
  mHeldSettings.erase(std::remove(mHeldSettings.begin(), mHeldSettings.end(), completion), mHeldSettings.end());
}

void ScriptedOnline::finishSettings() {
  for (Completion* c : mHeldSettings) c->mbPending = false;
  mHeldSettings.clear();
}

}  // namespace online
