// Difficulty and rank points: per-slot points that play events move, the
// player levels they give (which scale the damage dealt and taken), and the
// session's game level that the host derives from all players' changes.
#include <algorithm>
#include <mutex>

#include "core/ZeError.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"

namespace aGameRank {
// Top index of the gain, loss and damage rows, which hold eleven entries for levels 0 to 10. A
// higher maximum needs longer rows.
constexpr s32 kLevelMax = 10;
constexpr s32 kPointsPerLevel = 1000;
// One more than the tables' top points, 10999. Multiplying points by (max level + 1) and dividing
// by this spreads them evenly over 0 to max level, so 10999 points with a maximum of 3 give 4 *
// 10999 / 11000 = 3.
constexpr s32 kPointsScale = 11000;
constexpr s32 kMatchMaxLevel = 10;
constexpr s32 kVersusStart = 6000;
constexpr s32 kSkirmNormalStart = 6000;
constexpr s32 kSkirmOtherStart = 8000;
constexpr s32 kContinuePenalty = -1200;

// Indexed by difficulty 0 to 3. In the last row the start and both band ends are 10999, so
// deriveSlot brings the points back there whatever the events did, until setLevelRange replaces
// the band.
constexpr aGame::DifficultyRow kDifficulty[4] = {
    {3, 4125, 10999, 0},
    {7, 4812, 10999, 2750},
    {9, 8250, 10999, 7700},
    {10, 10999, 10999, 10999},
};
// Unscaled points by event number; negative entries go through the loss row, positive ones through
// the gain row. Event 4 moves nothing.
constexpr f32 kEventDelta[aGame::kRankEventNum] = {-400, -500, -650, -1200, 0, 1, 45, 50, 2, 30, 15, 60, 80, 1};
// Scale rows by rank level; every difficulty carries the same values.
constexpr f32 kGainRow[11] = {1.5f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
// Losses grow with the rank level while gains shrink, which pulls points back toward the middle;
// level 5 is neutral in both rows.
constexpr f32 kLossRow[11] = {0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f, 1.1f, 1.2f, 1.3f, 1.5f, 2.0f};

// Story factors by player level: a low level deals more and takes less, a high level the reverse.
// 100 damage dealt at level 0 becomes 250, and 100 taken becomes 50.
constexpr f32 kStoryDeal[11] = {2.5f, 2.0f, 1.8f, 1.4f, 1.2f, 1.0f, 0.97f, 0.94f, 0.91f, 0.88f, 0.85f};
constexpr f32 kStoryTake[11] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.3f, 1.5f, 2.0f, 3.0f, 10.0f};
constexpr f32 kFlat15[11] = {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f};
constexpr f32 kFlat07[11] = {0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f};
constexpr f32 kFlat10[11] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

s32 clampTo(s64 v, s32 lo, s32 hi) { return s32(std::clamp<s64>(v, lo, hi)); }

// damage x factor truncated toward zero, at least 1 for a positive damage,
// at most the damage cap.
s32 scale(s32 damage, f32 factor) {
  // The product is compared with the cap before the cast, because converting a float outside the
  // s32 range is undefined. The negative bound is a float that still fits in s32.
  const f32 product = f32(damage) * factor;
  s32 result = product >= f32(aGame::kDamageMax) ? aGame::kDamageMax : s32(std::max(product, -2147483520.0f));
  // A weak hit must not vanish through truncation: 1 * 0.85 would give 0 and is raised to 1. Zero
  // and negative damage are left alone.
  if (damage > 0 && result < 1) result = 1;
  return std::min(result, aGame::kDamageMax);
}

s32 liveDifficulty() { return sInfoMan::getLiveDifficulty(1); }

}  // namespace aGameRank

// The sum is formed in 64 bits so that it cannot wrap before the clamp. A counter whose max is
// still zero or less stays at 0.
aGame::RankCounter& aGame::RankCounter::add(s32 n) {
  value = aGameRank::clampTo(s64(value) + n, 0, std::max(max, 0));
  return *this;
}

// Clamps against the current max, so max has to be assigned before the value.
void aGame::RankCounter::set(s32 n) { value = aGameRank::clampTo(n, 0, std::max(max, 0)); }

const aGame::DifficultyRow& aGame::difficultyRow(s32 difficulty) {
  if (difficulty < 0 || difficulty > 3) {
    // A damaged record: play on with the first row.
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "aGame: difficulty %d outside its table", difficulty);
    return aGameRank::kDifficulty[0];
  }
  return aGameRank::kDifficulty[difficulty];
}

f32 aGame::rankEventDelta(s32 event) {
  return event >= 0 && event < kRankEventNum ? aGameRank::kEventDelta[event] : 0.0f;
}

// The difficulty does not change the result. The rank level is clamped because it indexes the rows
// directly.
f32 aGame::rankScale(s32 difficulty, s32 rankLevel, bool gain) {
  difficultyRow(difficulty);  // the diagnostic of a row outside the table
  const s32 level = std::clamp(rankLevel, 0, aGameRank::kLevelMax);
  return gain ? aGameRank::kGainRow[level] : aGameRank::kLossRow[level];
}

// Four stages never move points; force lifts the exclusion of stage 111 alone.
bool aGame::isRankExcludedStage(s32 stage, bool force) {
  if (stage == 109 || stage == 309 || stage == 506 || stage == 508) return true;
  return stage == 111 && !force;
}

namespace aGameRank {
bool hasActivePlayer(s32 slot) {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return game && game->isActiveSlot(slot);
}
}  // namespace aGameRank

s32 aGame::getGameLevel() {
  std::lock_guard guard(mLock);
  return mGameLevel.value;
}

s32 aGame::getGamePoints() {
  std::lock_guard guard(mLock);
  return mGamePoints.value;
}

s32 aGame::getPlayerLevel(s32 slot) {
  if (!isSlot(slot) || !aGameRank::hasActivePlayer(slot)) return 0;
  std::lock_guard guard(mLock);
  return mLevel[slot].value;
}

s32 aGame::getRankPoints(s32 slot) {
  if (!isSlot(slot) || !aGameRank::hasActivePlayer(slot)) return 0;
  std::lock_guard guard(mLock);
  return mPoints[slot].value;
}

// Unlike getPlayerLevel and getRankPoints, this also answers for a slot with no active player,
// with the stored level.
s32 aGame::getRankLevel(s32 slot) {
  if (!isSlot(slot)) return 0;
  std::lock_guard guard(mLock);
  return mRankLevel[slot].value;
}

// The rank level follows at once, with the counter clamping any excess: 25000 gives 25, held to
// 10. The band and the player level are not applied until deriveSlot runs.
void aGame::setRankPoints(s32 slot, s32 n) {
  if (!isStory() || !isSlot(slot)) return;
  std::lock_guard guard(mLock);
  mPoints[slot].set(n);
  mRankLevel[slot].set(n / aGameRank::kPointsPerLevel);
}

void aGame::setGamePoints(s32 n) {
  if (!isStory()) return;
  std::lock_guard guard(mLock);
  mGamePoints.set(n);
}

// Leaves the points alone, so the host's next updateGameLevel derives the level from them again.
void aGame::setGameLevel(s32 n) {
  if (!isStory()) return;
  std::lock_guard guard(mLock);
  mGameLevel.set(n);
}

// For a network slot the level set here stands, since updateGameLevel skips such slots; for a
// local active slot it is derived again from the points.
void aGame::setPlayerLevel(s32 slot, s32 n) {
  if (!isStory() || !isSlot(slot)) return;
  std::lock_guard guard(mLock);
  mLevel[slot].set(n);
}

// Adds n unscaled. mFrameSum takes the full n even when the slot's own counter stops at a bound.
void aGame::addRankPointsDirect(s32 slot, s32 n, bool force) {
  if (!isStory() || !isSlot(slot) || isRankExcludedStage(currentStage(), force)) return;
  std::lock_guard guard(mLock);
  mPoints[slot].add(n);
  mFrameSum += n;
}

void aGame::addRankEvent(s32 slot, s32 event) {
  if (!isStory() || isRankExcludedStage(currentStage(), false)) return;
  if (!isSlot(slot) || !aGameRank::hasActivePlayer(slot) || event < 0 || event >= kRankEventNum) return;
  // recordEnemyKill can arrive here on a thread that already holds mLock, so the lock has to stay
  // re-entrant.
  std::lock_guard guard(mLock);
  const f32 delta = aGameRank::kEventDelta[event];
  // The rank level moves when points are derived or set, not here, so events between two updates
  // share one scale.
  const f32 scale = rankScale(aGameRank::liveDifficulty(), mRankLevel[slot].value, delta > 0.0f);
  s32 amount = 0;
  // The cast truncates, so the half is added by sign. Event 6 at rank level 0 gives 1.5 * 45 =
  // 67.5, so 68; event 0 at level 10 gives 2.0 * -400 = -800.
  if (delta != 0.0f) amount = s32(scale * delta + (delta > 0.0f ? 0.5f : -0.5f));  // half away from zero
  mPoints[slot].add(amount);
  mFrameSum += amount;
}

void aGame::addRankEventByUnit(cUnit* unit, s32 event) {
  if (!isStory() || !unit) return;
  if (const uPlayer* player = unit->castTo<uPlayer>()) addRankEvent(player->mPlayerNo, event);
}

void aGame::addRankEventByHit(const DmgInfo* hit, s32 event) {
  if (!isStory() || !hit) return;
  uCoord* root = cHit::getAttackerRoot(hit);
  if (const uPlayer* player = root ? root->castTo<uPlayer>() : nullptr) addRankEvent(player->mPlayerNo, event);
}

// Turns a range of player levels into a band of points for each slot. The points themselves move
// at the next deriveSlot, and the game level's band is untouched.
void aGame::setLevelRange(s32 low, s32 high) {
  if (!isStory() || low > high) return;
  std::lock_guard guard(mLock);
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    // Before the counters are set up there is no level range to speak of.
    const s32 levels = mLevel[slot].max;
    if (levels <= 0) continue;
    const s32 ranks = mRankLevel[slot].max;
    // Dividing before multiplying keeps the band on whole rank levels. With 7 levels and 10 ranks,
    // a range of 3 to 5 gives 30 / 7 = 4 and 50 / 7 = 7, a band of 4000 to 7999.
    mBandLow[slot] = (low * ranks / levels) * aGameRank::kPointsPerLevel;
    mBandHigh[slot] = (high * ranks / levels) * aGameRank::kPointsPerLevel + 999;
  }
}

// Without an active player in the slot, or before the tables are chosen, the damage is only
// capped.
s32 aGame::scaleDamageToPlayer(s32 slot, s32 damage) {
  if (isSlot(slot) && aGameRank::hasActivePlayer(slot) && mTakeTable) {
    std::lock_guard guard(mLock);
    return aGameRank::scale(damage, mTakeTable[std::clamp(mLevel[slot].value, 0, aGameRank::kLevelMax)]);
  }
  return std::min(damage, kDamageMax);
}

s32 aGame::scaleDamageByAttacker(uPlayer* attacker, s32 damage) {
  return attacker ? scaleDamageBySlot(attacker->mPlayerNo, damage) : damage;
}

s32 aGame::scaleDamageBySlot(s32 attackerSlot, s32 damage) {
  // A negative slot means no player dealt the damage, which passes through without even the cap.
  if (attackerSlot < 0) return damage;
  if (!mDealTable || !isSlot(attackerSlot)) return std::min(damage, kDamageMax);
  std::lock_guard guard(mLock);
  return aGameRank::scale(damage, mDealTable[std::clamp(mLevel[attackerSlot].value, 0, aGameRank::kLevelMax)]);
}

// With no game system the story tables apply. The scale functions look up these rows by player
// level, so flat rows make the level irrelevant outside the story.
void aGame::chooseDamageTables() {
  const cGameSys* game = gameSys();
  if (!game || game->mPlayMode == cGameSys::kModeStory) {
    mDealTable = aGameRank::kStoryDeal;
    mTakeTable = aGameRank::kStoryTake;
  } else if (game->isSkirmNormal() && game->mVariant) {
    mDealTable = aGameRank::kFlat15;
    mTakeTable = aGameRank::kFlat07;
  } else {
    mDealTable = game->isVersusSurvivor() ? aGameRank::kFlat15 : aGameRank::kFlat10;
    mTakeTable = aGameRank::kFlat10;
  }
}

// Points into the slot's band and then into [0, max]; rank level and level
// derived from them.
void aGame::deriveSlot(s32 slot) {
  // Callers hold mLock. The ends are ordered first because std::clamp is undefined when its low
  // bound exceeds the high one.
  const s32 lo = std::min(mBandLow[slot], mBandHigh[slot]);
  const s32 hi = std::max(mBandLow[slot], mBandHigh[slot]);
  mPoints[slot].set(std::clamp(mPoints[slot].value, lo, hi));
  mRankLevel[slot].set(mPoints[slot].value / aGameRank::kPointsPerLevel);
  // Uses the points after the band clamp: with a maximum of 7, 4812 points give 8 * 4812 / 11000 =
  // 3.
  mLevel[slot].set(s32((s64(mLevel[slot].max) + 1) * mPoints[slot].value / aGameRank::kPointsScale));
}

// Gives all slots the start values, then for a story entry of nonzero kind replaces them with the
// points kept in the live record, and finally writes the result back there.
void aGame::initRankPoints() {
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  const DifficultyRow& row = difficultyRow(aGameRank::liveDifficulty());
  s32 maxLevel = row.mMaxLevel;
  s32 start = row.mStartPoints;
  if (game && game->mPlayMode == cGameSys::kModeVersus) {
    maxLevel = aGameRank::kMatchMaxLevel;
    start = aGameRank::kVersusStart;
  } else if (game && game->mPlayMode == cGameSys::kModeSkirm) {
    maxLevel = aGameRank::kMatchMaxLevel;
    start = game->mPlayKind == 0 ? aGameRank::kSkirmNormalStart : aGameRank::kSkirmOtherStart;
  }
  {
    std::lock_guard guard(mLock);
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      mBandHigh[slot] = row.mBandHigh;
      mBandLow[slot] = row.mBandLow;
      // Each max is assigned before its set, which would otherwise clamp against the old one.
      mPoints[slot].max = kPointsMax;
      mPoints[slot].set(start);
      mRankLevel[slot].max = aGameRank::kLevelMax;
      mRankLevel[slot].set(mPoints[slot].value / aGameRank::kPointsPerLevel);
      mLevel[slot].max = maxLevel;
      mLevel[slot].set(s32(s64(mPoints[slot].value) * (maxLevel + 1) / aGameRank::kPointsScale));
    }
    mGameBandHigh = row.mBandHigh;
    mGameBandLow = row.mBandLow;
    mFrameSum = 0;
    mGamePoints.max = kPointsMax;
    mGamePoints.set(start);
    mGameLevel.max = aGameRank::kLevelMax;
    mGameLevel.set(mGamePoints.value / aGameRank::kPointsPerLevel);
  }
  if (!isStory() || !info) return;
  cGameInfo& live = info->getLiveGameInfo();
  const cPlayerInfo::PlayerBlock& block = live.mPlayer.block(cPlayerInfo::kLive);
  if (game && game->mStageEntryKind != 0) {
    setGamePoints(live.mSessionPoints);
    for (s32 slot = 0; slot < kSlotNum; ++slot)
      if (block.mHeader[slot].mPresent && block.mHeader[slot].mDamageLevel >= 0)
        setRankPoints(slot, block.mHeader[slot].mDamageLevel);
    const cNoxMainState* main = cNoxMainState::get();
    // The penalty is forced so that it also counts on stage 111, and it comes before deriveSlot so
    // that the band still bounds the result.
    if (main && (main->mStatusFlag & kStatusContinue))
      for (s32 slot = 0; slot < kSlotNum; ++slot) addRankPointsDirect(slot, aGameRank::kContinuePenalty, true);
    {
      std::lock_guard guard(mLock);
      for (s32 slot = 0; slot < kSlotNum; ++slot) deriveSlot(slot);
    }
    // On the host this folds the penalty into the restored game points and derives the game level,
    // which still has its start value.
    updateGameLevel();
  }
  storeRankPoints(live);
}

// The header's mDamageLevel carries rank points, not a level; initRankPoints reads it back as
// such. Slots without an active player store 0.
void aGame::storeRankPoints(cGameInfo& info) {
  std::lock_guard guard(mLock);
  info.mSessionPoints = mGamePoints.value;
  cPlayerInfo::PlayerBlock& out = info.mPlayer.block(cPlayerInfo::kLive);
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    out.mHeader[slot].mDamageLevel = aGameRank::hasActivePlayer(slot) ? mPoints[slot].value : 0;
}

void aGame::loadGamePoints(const cGameInfo& info) {
  std::lock_guard guard(mLock);
  // Sets the maximum itself, so it works before initRankPoints has run. The game level is not
  // derived here.
  mGamePoints.max = kPointsMax;
  mGamePoints.set(info.mSessionPoints);
}

void aGame::updateGameLevel() {
  if (!isStory()) return;
  const cGameSys* game = gameSys();
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    // The peer updates the slots it drives.
    if (!game || !game->isActiveSlot(slot) || game->isNetworkSlot(slot)) continue;
    s32 before;
    {
      std::lock_guard guard(mLock);
      before = mLevel[slot].value;
      deriveSlot(slot);
    }
    if (mLevel[slot].value != before)
      if (sNoxNetwork* network = sNoxNetwork::get())
        network->sendPlayerLevel(slot, mLevel[slot].value, mPoints[slot].value);
  }
  if (!isHost()) return;
  s32 before;
  {
    std::lock_guard guard(mLock);
    before = mGameLevel.value;
    const s32 players = game ? game->countActiveSlots() : 0;
    // The average change per player, truncated toward zero: 68 and -800 from two players give -732
    // / 2 = -366. With no players the whole sum is used, avoiding a division by zero.
    const s32 change = players > 0 ? s32(f32(mFrameSum) / f32(players)) : mFrameSum;
    mGamePoints.add(change);
    const s32 lo = std::min(mGameBandLow, mGameBandHigh);
    const s32 hi = std::max(mGameBandLow, mGameBandHigh);
    mGamePoints.set(std::clamp(mGamePoints.value, lo, hi));
    mGameLevel.set(mGamePoints.value / aGameRank::kPointsPerLevel);
    // Cleared under the same lock that read it, so each change counts once; the fraction lost in
    // the average is not carried over.
    mFrameSum = 0;
  }
  // Points moving within one level are not sent; they go out with the next change of level.
  if (mGameLevel.value != before)
    if (sNoxNetwork* network = sNoxNetwork::get()) network->sendGameLevel(mGameLevel.value, mGamePoints.value);
}
