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
  Row& row = mViews[view.mView].mRows[user];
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

std::vector<const StatsStore::Row*> StatsStore::ranked(const View& view) const {
  std::vector<const Row*> rows;
  rows.reserve(view.mRows.size());
  for (const auto& [user, row] : view.mRows) rows.push_back(&row);
  std::sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) {
    return a->mRating != b->mRating ? a->mRating > b->mRating : a->mWrite < b->mWrite;
  });
  return rows;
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
  const std::vector<const Row*> rows = ranked(view->second);
  out->mTotal = u32(rows.size());
  const u32 first = start ? start - 1 : 0;
  for (u32 i = first; i < rows.size() && out->mRowCount < std::min(count, kStatsRowMax); ++i)
    fill(*rows[i], i + 1, spec, &out->mRows[out->mRowCount++]);
}

void StatsStore::readByUsers(u32 count, const u64* ids, const StatsSpec& spec, StatsRead* out) const {
  out->mTotal = out->mRowCount = 0;
  const auto view = mViews.find(spec.mView);
  const std::vector<const Row*> rows = view == mViews.end() ? std::vector<const Row*>() : ranked(view->second);
  out->mTotal = u32(rows.size());
  for (u32 k = 0; k < count && out->mRowCount < kStatsRowMax; ++k) {
    StatsRow& r = out->mRows[out->mRowCount++];
    r = StatsRow();
    r.mUser = ids[k];
    for (u32 i = 0; i < rows.size(); ++i)
      if (rows[i]->mUser == ids[k]) fill(*rows[i], i + 1, spec, &r);
  }
}

u32 StatsStore::total(u32 view) const {
  const auto it = mViews.find(view);
  return it == mViews.end() ? 0 : u32(it->second.mRows.size());
}

}  // namespace online
