// Leaderboard views in memory.
#include "platform/online/StatsStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace online {

namespace {
s64 statsInteger(const StatsValue& v) { return v.mType == kStatsDouble ? s64(v.mReal) : v.mInteger; }
}  // namespace

void StatsStore::write(u64 user, const std::string& name, const StatsView& view) {
  View& v = mViews[view.mView];
  const bool known = v.mRows.count(user) != 0;
  Row& row = v.mRows[user];
  if (known) v.mOrder.erase(keyOf(row));
  struct Reorder {
    View& mView;
    Row& mRow;
    ~Reorder() { mView.mOrder.insert(keyOf(mRow)); }
  } reorder{v, row};
  row.mUser = user;
  row.mName = name;
  row.mWrite = ++mWrites;
  const u32 count = std::min(view.mCount, kStatsPropertyMax);
  for (u32 i = 0; i < count; ++i) row.mValues[view.mProperties[i].mId] = view.mProperties[i].mValue;
  if (view.mView == kStatsSkillView) {
    // Welford's running mean and deviation of the relative scores.
    const auto score = row.mValues.find(kStatsRelativeScore);
    const f64 x = score == row.mValues.end() ? 0.0 : f64(statsInteger(score->second));
    ++row.mGames;
    const f64 delta = x - row.mMean;
    row.mMean += delta / f64(row.mGames);
    row.mSquares += delta * (x - row.mMean);
    const f64 sigma = std::sqrt(row.mSquares / f64(row.mGames));
    row.mRating = s64(std::floor(row.mMean - 3.0 * sigma));
    return;
  }
  for (u32 i = 0; i < count; ++i)
    if (view.mProperties[i].mId == view.mRatingProperty) row.mRating = statsInteger(view.mProperties[i].mValue);
}

void StatsStore::fill(const Row& row, u32 rank, const StatsSpec& spec, StatsRow* out) {
  *out = StatsRow();
  out->mUser = row.mUser;
  out->mRank = rank;
  out->mRating = row.mRating;
  std::strncpy(out->mName, row.mName.c_str(), kStatsNameBytes - 1);
  out->mColumnCount = std::min(spec.mColumnCount, kStatsColumnMax);
  const f64 sigma = row.mGames ? std::sqrt(row.mSquares / f64(row.mGames)) : 0.0;
  for (u32 i = 0; i < out->mColumnCount; ++i) {
    StatsValue& v = out->mColumns[i];
    if (spec.mView == kStatsSkillView) {
      switch (spec.mColumns[i]) {
      case kStatsSkill: v = {kStatsInt64, row.mRating, 0}; break;
      case kStatsGamesPlayed: v = {kStatsInt64, s64(row.mGames), 0}; break;
      case kStatsMu: v = {kStatsDouble, 0, row.mMean}; break;
      case kStatsSigma: v = {kStatsDouble, 0, sigma}; break;
      default: break;
      }
      continue;
    }
    const auto it = row.mValues.find(spec.mProperties[i]);
    if (it != row.mValues.end()) v = it->second;
  }
}

void StatsStore::readByRank(u32 start, u32 count, const StatsSpec& spec, StatsRead* out) const {
  out->mTotal = out->mRowCount = 0;
  const auto view = mViews.find(spec.mView);
  if (view == mViews.end()) return;
  const View& v = view->second;
  out->mTotal = u32(v.mRows.size());
  const u32 first = start ? start - 1 : 0;
  if (first >= v.mOrder.size()) return;
  auto it = std::next(v.mOrder.begin(), first);
  const u32 most = std::min(count, kStatsRowMax);
  for (u32 rank = first + 1; it != v.mOrder.end() && out->mRowCount < most; ++it, ++rank)
    fill(v.mRows.at(std::get<2>(*it)), rank, spec, &out->mRows[out->mRowCount++]);
}

void StatsStore::readByUsers(u32 count, const u64* ids, const StatsSpec& spec, StatsRead* out) const {
  out->mTotal = out->mRowCount = 0;
  const auto view = mViews.find(spec.mView);
  if (view != mViews.end()) out->mTotal = u32(view->second.mRows.size());
  for (u32 k = 0; k < count && out->mRowCount < kStatsRowMax; ++k) {
    StatsRow& r = out->mRows[out->mRowCount++];
    r = StatsRow();
    r.mUser = ids[k];
    if (view == mViews.end()) continue;
    const auto row = view->second.mRows.find(ids[k]);
    if (row == view->second.mRows.end()) continue;
    const u32 rank = u32(std::distance(view->second.mOrder.begin(), view->second.mOrder.find(keyOf(row->second)))) + 1;
    fill(row->second, rank, spec, &r);
  }
}

u32 StatsStore::total(u32 view) const {
  const auto it = mViews.find(view);
  return it == mViews.end() ? 0 : u32(it->second.mRows.size());
}

}  // namespace online
