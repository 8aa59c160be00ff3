// The end of a match: places and awarded points, the versus and score-attack
// records of the users; and the match's messages and warning sounds (intro,
// hurry, time bonus, result).
#include <algorithm>
#include <mutex>

#include "core/ZeError.h"
#include "core/math/ZeRandom.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/view/sound/sNoxSound.h"

namespace aGameMatchResult {

// Indexed by the set from getIntroMessageSet, then by the position in the intro.
constexpr s32 kIntroSets[4][aGame::kIntroMessageNum] = {
    {40, 41, 42}, {44, 45, 46}, {40, 43, 42}, {44, 47, 46}};
// A run of consecutive message ids: {65, 3} stands for 65, 66 and 67.
struct MessageRange {
  s32 mFirst, mCount;
};
constexpr MessageRange kResultMessages[] = {{65, 3}, {68, 2}, {70, 3}, {73, 3}, {76, 2}};
constexpr s32 kHurryKillScoring = 54;
constexpr s32 kHurryFirst = 52;
constexpr s32 kTimeBonusFirst = 61;
constexpr s32 kTimeBonusCount = 4;
constexpr f32 kTimeBonusLift = 60.0f;
constexpr s32 kSoundHurry = 108;
constexpr s32 kSoundHurryOver = 112;
constexpr u32 kPointBalance = 1;  // the first balance word is the money
constexpr u32 kWinCap = 100;
constexpr s32 kVersusCharaNum = 10;
constexpr s32 kStageNum = 8;

s32 pickOf(s32 count, f32 random) {
  // A random value of 1.0 would give the count itself, one past the end, so the result is held
  // between 0 and count - 1. With a count of 2, 0.5 gives 1 and 1.0 also gives 1.
  const s32 n = s32(random * f32(count));
  return n < 0 ? 0 : n >= count ? count - 1 : n;
}

u32 addCapped(u32 a, u32 b) {
  // Added in 64 bits, because a 32-bit sum could wrap to a small number and slip under the cap.
  const u64 sum = u64(a) + b;
  return sum > cSystemInfo::kCounterCap ? cSystemInfo::kCounterCap : u32(sum);
}

void playSound(s32 request, const void* owner) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(request, owner);
}

}  // namespace aGameMatchResult

// ---- Messages

s32 aGame::getIntroMessageSet(const cGameSys& game) {
  // Score attack borrows rows 0 and 2 of the table. In the other modes the kind is the row, and a
  // kind outside 0 to 3 falls back to row 0.
  if (game.mPlayMode == cGameSys::kModeSkirm) return game.mPlayKind == 0 ? 0 : 2;
  return game.mPlayKind >= 0 && game.mPlayKind <= 3 ? game.mPlayKind : 0;
}

s32 aGame::getIntroMessage(s32 set, s32 index) {
  // The -1 matches the value that mMatchMessage takes when no message is set.
  if (set < 0 || set > 3 || index < 0 || index >= kIntroMessageNum) return -1;
  return aGameMatchResult::kIntroSets[set][index];
}

// The random value chooses between messages 52 and 53. Where kills score, message 54 is fixed and
// the value is ignored.
s32 aGame::getHurryMessage(const cGameSys& game, f32 random) {
  const bool killScoring =
      game.isVersusNonSurvivor() || (game.mPlayMode == cGameSys::kModeSkirm && game.mPlayKind != 0);
  return killScoring ? aGameMatchResult::kHurryKillScoring
                     : aGameMatchResult::kHurryFirst + aGameMatchResult::pickOf(2, random);
}

s32 aGame::getResultMessage(s32 group, f32 random) {
  const s32 last =
      s32(sizeof(aGameMatchResult::kResultMessages) / sizeof(aGameMatchResult::kResultMessages[0])) - 1;
  // The group is a place or a grade, and one beyond the table uses the nearest row. Group 1 with
  // 0.6 gives 68 + 1 = 69.
  const aGameMatchResult::MessageRange& range = aGameMatchResult::kResultMessages[std::clamp(group, 0, last)];
  return range.mFirst + aGameMatchResult::pickOf(range.mCount, random);
}

// The message system has no window of its own yet: a match message is noted
// (window 12, style 13, mode 3, alpha 255 when it has one) and counts as
// closed at once, so nothing waits on a window that never closes.
void aGame::openMatchMessage(s32 id) {
  // Holds the latest id until a match state sets it back to -1, while the list keeps the ids in
  // the order they were opened.
  mMatchMessage = id;
  mMatchMessages.push_back(id);
}

// With this fixed at false, the intro is paced by its gap time and the match end by its hold time
// alone.
bool aGame::isMatchMessageShown() const { return false; }

void aGame::showIntroMessage(s32 id) { openMatchMessage(id); }
void aGame::showHurryMessage(s32 id) { openMatchMessage(id); }
void aGame::showResultMessage(s32 id) { openMatchMessage(id); }

// Moves the warning between off, on and over. The forced call at the match end silences a running
// warning and leaves it in the over state, from which neither branch below can restart it.
void aGame::updateHurry(bool forced) {
  const cGameSys* game = gameSys();
  if (!game) return;
  if (forced) {
    if (mHurry == kHurryOn) {
      aGameMatchResult::playSound(aGameMatchResult::kSoundHurryOver, this);
      mHurry = kHurryOver;
    }
    return;
  }
  if (mHurry == kHurryOff && game->mMatchTime <= kHurrySeconds) {
    const f32 random = ZeRandom::nextFloat();
    showHurryMessage(getHurryMessage(*game, random));
    aGameMatchResult::playSound(aGameMatchResult::kSoundHurry, this);
    // Setting the state keeps the message and the sound from being repeated on each later call
    // below the limit.
    mHurry = kHurryOn;
  } else if (mHurry == kHurryOn && game->mMatchTime > kHurrySeconds) {
    aGameMatchResult::playSound(aGameMatchResult::kSoundHurryOver, this);
    // Time bonuses can lift the clock above the limit again. Going back to off, not over, lets the
    // warning return when time runs short once more.
    mHurry = kHurryOff;
  }
}

void aGame::showTimeBonusMessage(f32 before, f32 after) {
  // The message needs both ends: the time was below the hurry limit and the bonus brought it to at
  // least 60 seconds. A rise to 55 shows nothing.
  if (before >= kHurrySeconds || after < aGameMatchResult::kTimeBonusLift) return;
  const f32 random = ZeRandom::nextFloat();
  showIntroMessage(aGameMatchResult::kTimeBonusFirst +
                   aGameMatchResult::pickOf(aGameMatchResult::kTimeBonusCount, random));
}

// ---- Results

s32 aGame::getSkirmCategory(const cGameSys& game) {
  // The variant is tested first and gives category 2 whatever the play kind.
  if (game.mVariant) return 2;
  return game.mPlayKind != 0 ? 1 : 0;
}

// A place is the number of active slots with a strictly higher score. Scores of 500, 300, 300 and
// 100 give places 0, 1, 1 and 3. Inactive slots also get 0, so a reader must check the mask before
// taking 0 as a win.
void aGame::placeByScore(const s32 (&score)[kSlotNum], u32 activeMask, s32 (&place)[kSlotNum]) {
  for (s32 n = 0; n < kSlotNum; ++n) {
    place[n] = 0;
    if (!(activeMask >> n & 1)) continue;
    // Ties share the place of the first slot with that score.
    for (s32 m = 0; m < kSlotNum; ++m)
      if ((activeMask >> m & 1) && score[m] > score[n]) ++place[n];
  }
}

void aGame::storeMatchResults() {
  const cGameSys* game = gameSys();
  if (!game || mResultsStored) return;
  // Set before the work starts, so that a repeated call cannot pay the points or count the game
  // twice.
  mResultsStored = 1;
  if (game->mPlayMode == cGameSys::kModeVersus)
    storeVersusResults();
  else if (game->mPlayMode == cGameSys::kModeSkirm)
    storeSkirmResults();
}

void aGame::storeVersusResults() {
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  if (!game || !info) return;
  s32 score[kSlotNum] = {};
  s32 place[kSlotNum] = {};
  const u32 active = game->mActiveMask & 0xf;
  {
    // The lock covers just the copying of the scores; the rest works on the local array.
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (s32 n = 0; n < kSlotNum; ++n) {
      const s32 team = game->getTeamOf(n);
      // Each slot takes its team's score, so teammates tie. Teams at 800 and 500 with two players
      // each give places 0, 0, 2 and 2.
      score[n] = isSlot(team) ? mMatch[team].mScore : 0;
    }
  }
  placeByScore(score, active, place);
  const s32 players = game->countActiveSlots();
  for (s32 n = 0; n < kSlotNum; ++n) {
    // Inactive slots are reset too, so no result of an earlier match remains in them.
    mResult[n] = MatchResult();
    if (!(active >> n & 1)) continue;
    mResult[n].mPlace = place[n];
    mResult[n].mPoints = game->getVersusBonus(players, place[n]);
  }
  const s32 local = game->mLocalSlot;
  // Results are worked out for all active slots, but the balance and the record below belong to
  // the local player alone.
  if (!game->isActiveSlot(local)) return;
  const s32 points = mResult[local].mPoints;
  cSystemInfo& user = info->getLiveSystemInfo();
  user.addBalance(aGameMatchResult::kPointBalance, u32(points));
  const s32 kind = game->mPlayKind;
  const s32 stage = game->mStageChoice;
  // The character chosen is the side word; the character number word holds
  // the costume bit of the match entry.
  const s32 chara = game->mSide[local];
  if (kind < 0 || kind > 3 || stage < 0 || stage >= aGameMatchResult::kStageNum || chara < 0 ||
      chara >= aGameMatchResult::kVersusCharaNum) {
    // A session record out of range: the balance stands, no record is kept.
    ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                          "aGame: versus record (%d, %d, %d) outside its table", kind, stage, chara);
    return;
  }
  cSystemInfo::VersusRecord& record = user.mLive.mVersus[kind][stage][chara];
  record.mUsed = 1;
  // The record is unsigned, so a negative score is stored as 0 instead of turning into a huge
  // best.
  record.mBest = std::max<u32>(record.mBest, u32(std::max(score[local], 0)));
  // The total is kept in hundreds and the remainder is dropped: 1250 points add 12.
  record.mTotal = aGameMatchResult::addCapped(record.mTotal, u32(points / 100));
  record.mGames = aGameMatchResult::addCapped(record.mGames, 1);
  // A shared first place counts as a win as well. The counter stops at 100.
  if (place[local] == 0 && record.mFirst < aGameMatchResult::kWinCap) ++record.mFirst;
  // The slot shows the character with the user's best score here; on a tie
  // the one just played.
  s32 best = chara;
  // The search starts from the character just played and replaces it only for a strictly higher
  // best, which is what settles ties in its favour.
  for (s32 c = 0; c < aGameMatchResult::kVersusCharaNum; ++c) {
    const cSystemInfo::VersusRecord& other = user.mLive.mVersus[kind][stage][c];
    if (other.mUsed && other.mBest > user.mLive.mVersus[kind][stage][best].mBest) best = c;
  }
  game->mMatchCharaNo[local] = best;
  info->commitLiveRecords();
}

void aGame::storeSkirmResults() {
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  if (!game || !info) return;
  const s32 category = getSkirmCategory(*game);
  s32 kills = 0, bestCombo = 0, total = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Score attack keeps its shared figures in entry 0, whichever slot earned them. The time score
    // is added before grading, so it can raise the grade.
    total = mMatch[0].mScore + game->mTimeScore;
    kills = mMatch[0].mKills;
    bestCombo = mMatch[0].mBestCombo;
  }
  const s32 grade = cGameSys::gradeOfValue(category, total);
  // The award is the threshold of the grade reached, not the score itself, and it is the same for
  // each active player.
  const s32 points = cGameSys::getGradeThreshold(grade);
  const s32 stage = game->mStageChoice;
  for (s32 n = 0; n < kSlotNum; ++n) {
    mResult[n] = MatchResult();
    if (!game->isActiveSlot(n)) continue;
    mResult[n].mGrade = grade;
    mResult[n].mPoints = points;
    const s32 user = game->getUserIndex(n);
    // Slots of other machines and users who are not signed in still get their result above, but no
    // balance or record.
    if (!game->isLocalSlot(n) || !info->isSignedIn(user)) continue;
    cSystemInfo& record = info->getSystemInfoOf(user);
    record.addBalance(aGameMatchResult::kPointBalance, u32(points));
    const s32 chara = game->mSide[n];
    if (stage < 0 || stage >= aGameMatchResult::kStageNum || chara < 0 ||
        chara >= aGameMatchResult::kVersusCharaNum) {
      ZeMessageSink::report(ZeMessageSink::kOutputWarning,
                            "aGame: score-attack record (%d, %d, %d) outside its table", category, stage,
                            chara);
      // Skips the record of this slot only; the loop goes on with the other players.
      continue;
    }
    cSystemInfo::SkirmRecord& entry = record.mLive.mSkirm[category][stage][chara];
    // Only a better score replaces an entry, and an equal one does not. The comparison is made in
    // 64 bits because the stored score is unsigned while the total can be negative.
    if (entry.mUsed && s64(entry.mScore) >= total) continue;
    entry.mUsed = 1;
    entry.mScore = u32(std::max(total, 0));
    entry.mWord[0] = u32(std::max(kills, 0));
    entry.mWord[1] = u32(std::max(bestCombo, 0));
    entry.mByte[0] = u8(chara);
    entry.mByte[1] = 0;
    // In the categories above 0 the second byte takes the character of the first other active
    // slot. That number has not been range-checked, so it is clamped to 0 to 9.
    if (category > 0)
      for (s32 m = 0; m < kSlotNum; ++m)
        if (m != n && game->isActiveSlot(m)) {
          entry.mByte[1] = u8(std::clamp(game->mSide[m], 0, aGameMatchResult::kVersusCharaNum - 1));
          break;
        }
  }
  // Committed once after the loop, when the entries of all local users are in place.
  info->commitLiveRecords();
}
