// The in-game area's versus and score-attack rules: kill bonuses and combos,
// bonus time, the match timer and its end, versus hit and kill reports, and
// the respawn spot.
#include "core/math/ZeRandom.h"
#include "game/flow/area/aGame.h"
#include "game/flow/area/aGameState.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/sNoxNetwork.h"

namespace aGameMatch {

struct KillBonusRow {
  u16 mKind;
  s32 mPoints;
  // Picks the combo bonus column, 0 or 1, that addKillBonus hands on with the points. Any other
  // value would make getComboBonus return 0.
  s32 mColumn;
};
constexpr KillBonusRow kKillBonus[] = {
    {18, 400, 0},  {20, 400, 0},   {13, 800, 0},  {14, 900, 0},   {11, 400, 0},
    {12, 700, 0},  {19, 1000, 0},  {50, 800, 0},  {52, 6000, 1},  {36, 5000, 1},
    {34, 7000, 1}, {35, 10000, 1}, {32, 5000, 1}, {38, 15000, 1}, {98, 2000, 0},
};
constexpr s32 kKillBonusDefault = 300;

// Combo bonus by count 1-9, then by tens (10-19 ... 40-49), then 50 and more.
constexpr s32 kComboLow[10][2] = {{0, 0},      {0, 0},      {20, 500},   {50, 1000},  {100, 1500},
                                  {200, 2000}, {250, 2500}, {300, 3000}, {350, 3500}, {400, 4000}};
// Indexed by combo / 10 - 1, so row 0 starts at a combo of 10 and the last row also serves
// everything above 49.
constexpr s32 kComboTens[5][2] = {{500, 4500}, {600, 5000}, {700, 5500}, {850, 6000}, {1000, 7000}};

// Weapon kinds 256-335: points of a hit in the survivor kinds; -1 by distance.
constexpr s16 kWeaponPoints[] = {
    0,    100,  100, 50,   -1,   500, 1000, 300,  300,  50,   // 256-265
    1500, 1500, 500, 3000, 100,  100, 100,  100,  0,    50,   // 266-275
    0,    50,   -1,  -1,   0,    -1,  1500, 1500, 500,  50,   // 276-285
    100,  100,  500, 0,    100,  100, 100,  500,  500,  500,  // 286-295
    0,    100,  0,   0,    0,    0,   0,    0,    0,    0,    // 296-305
    0,    0,    0,   1000, 2980, 0,   1000, 500,  500,  500,  // 306-315
    300,  300,  300, 0,    500,  500, 500,  500,  3000, 100,  // 316-325
    0,    0,    0,   0,    0,    0,   0,    500,  500,  500,  // 326-335
};
constexpr u32 kWeaponFirst = 256;

constexpr u32 kGameFlowMatchTime = 25;
constexpr u32 kGameFlowTimeBonus = 29;
constexpr u32 kGameFlowBonusTime = 30;
constexpr u32 kGameFlowBonusEnd = 31;
constexpr s32 kPhaseIntro = 0;
constexpr s32 kPhaseRunning = 1;
constexpr s32 kPhaseEnded = 3;

bool isOnline() {
  const cGameSys* game = sInfoMan::env().mpGameSys;
  return game && game->mOnlineSession != 0;
}
// Guards the indexing of mMatch, so a negative or too large team must be turned away here first.
bool isTeam(s32 team) { return team >= 0 && team < aGame::kSlotNum; }
// Scores and damage counts stop at the ends of their type; a score also at 0.
void addSaturated(s32& value, s32 n, s64 floor) {
  // The sum is made in 64 bits because two s32 values can overflow before the clamp sees them:
  // 2147483000 + 1000 ends at 2147483647 instead of wrapping to a negative score.
  const s64 moved = s64(value) + n;
  value = s32(moved < floor ? floor : moved > s64(0x7fffffff) ? s64(0x7fffffff) : moved);
}

// The match start at the stage start; the states 6 and 8 are registered
// where the other states are.
const bool kMatchHooked = aGame::setHook(aGame::kHookStartMatch, &aGame::startMatch);

}  // namespace aGameMatch

// ---- Tables

s32 aGame::getKillBonus(u32 kindNo, s32* column) {
  // The column is written on both ways out, so a caller's variable is set for unlisted kinds too;
  // a null pointer skips it.
  for (const aGameMatch::KillBonusRow& row : aGameMatch::kKillBonus) {
    if (row.mKind != kindNo) continue;
    if (column) *column = row.mColumn;
    return row.mPoints;
  }
  if (column) *column = 0;
  return aGameMatch::kKillBonusDefault;
}

s32 aGame::getComboBonus(s32 combo, s32 column) {
  if (column != 0 && column != 1) return 0;
  if (combo < 1) return 0;
  if (combo < 10) return aGameMatch::kComboLow[combo][column];
  // A combo of 37 gives 37 / 10 - 1 = 2, the 30-39 row, so 700 or 5500. A combo of 120 gives 11
  // and is held at row 4.
  const s32 ten = combo / 10 - 1;
  return aGameMatch::kComboTens[ten < 4 ? ten : 4][column];
}

s32 aGame::getWeaponPoints(u32 weaponKind) {
  const u32 n = weaponKind - aGameMatch::kWeaponFirst;
  // The subtraction above is unsigned and wraps for kinds below 256, hence the test of the kind
  // itself. Entries of -1 are returned as they are, so a caller has to look for them before adding
  // points.
  if (weaponKind < aGameMatch::kWeaponFirst || n >= sizeof(aGameMatch::kWeaponPoints) / sizeof(s16)) return 0;
  return aGameMatch::kWeaponPoints[n];
}

s32 aGame::getDistancePoints(f32 distance) {
  // The bounds are exclusive: exactly 900 falls through to 200 points, and exactly 150 gives the
  // full 1000.
  if (distance > 900.0f) return 100;
  if (distance > 600.0f) return 200;
  if (distance > 150.0f) return 500;
  return 1000;
}

s32 aGame::chooseRespawnSpot(u8& mask, s32 start) {
  if (mask == 0xff) mask = 0;
  s32 spot = start & 7;
  // Walks round the eight spots from the start until one is free. With mask 0x06 and start 1,
  // spots 1 and 2 are taken, spot 3 is returned and the mask becomes 0x0E. A full mask was emptied
  // above, so a free spot exists.
  for (s32 step = 0; step < 8 && (mask >> spot & 1); ++step) spot = (spot + 1) & 7;
  mask = u8(mask | (1u << spot));
  return spot;
}

s32 aGame::getTimeScore(f32 seconds, s32 random1to9) {
  if (!(seconds > 0.0f)) return 0;
  // Rounds down to whole hundreds, leaving the last digit for the random part: 12.34 seconds gives
  // 12340, then 12300, and with a random 4 the result is 12304. Less than a tenth of a second
  // scores 0, without the random part.
  const s32 score = s32(seconds * 1000.0f) / 100 * 100;
  return score > 0 ? score + random1to9 : 0;
}

s32 aGame::getKillLimit() const {
  const cGameSys* game = gameSys();
  return game && game->mVariant ? kKillLimitVariant : kKillLimit;
}

// ---- Match data

void aGame::resetMatch() {
  cGameSys* game = gameSys();
  if (game) {
    game->mMatchPhase = aGameMatch::kPhaseIntro;
    game->mMatchTime = game->mMatchTimeSetting;
    game->mTimeBonus = 0;
    game->mTimeBonusDisp = 0;
    game->mTimeScore = 0;
    for (s32 n = 0; n < 4; ++n) game->setExtraByte(n, 0);
  }
  for (MatchSlot& slot : mMatch) slot = MatchSlot();
  for (RespawnSlot& slot : mRespawn) slot = RespawnSlot();
  for (MatchResult& result : mResult) result = MatchResult();
  mResultsStored = 0;
  mEndAckMask = 0;
  mIntroSet = 0;
  mIntroIndex = 0;
  mIntroReady = 0;
  mIntroCountdown = 0.0f;
  mMatchMessage = -1;
  mSpotMask = 0;
  mSessionKills = 0;
  mHurry = 0;
  mEndPhase = 0;
  // The host's own clock must start from the same setting as mMatchTime, since updateMatchTimer
  // decides the end of the match by this one.
  mHostTime = game ? game->mMatchTimeSetting : 0.0f;
  mSyncTime = 0.0f;
}

void aGame::addKillBonus(s32 team, u32 kindNo, bool doubled) {
  s32 column = 0;
  const s32 points = getKillBonus(kindNo, &column);
  addKillScore(team, doubled ? points * 2 : points, column);
}

void aGame::addKillScore(s32 team, s32 points, s32 column) {
  if (!aGameMatch::isTeam(team)) return;
  // The mutex is recursive because addScoreRecord calls in here while already holding it.
  std::lock_guard<std::recursive_mutex> guard(mLock);
  MatchSlot& slot = mMatch[team];
  slot.mScore += points;
  ++slot.mKills;
  ++mSessionKills;
  ++slot.mCombo;
  // Each kill restarts the countdown, so the combo lasts as long as kills come within
  // kComboSeconds of each other.
  slot.mComboTimer = kComboSeconds;
  slot.mComboOn = 1;
  s32 bonus = getComboBonus(slot.mCombo, column);
  if (bonus > 0) {
    // The floor applies to a bonus that is already above zero, so the first kill of a combo earns
    // nothing even in bonus time.
    if (slot.mBonusTime) {
      if (bonus < kBonusTimeFloor) bonus = kBonusTimeFloor;
      ++slot.mBonusCombo;
    }
    // Combo points wait here and reach mScore when updateMatchSlots closes the combo. Three kills
    // in column 0 add 0, 20 and 50, so 70 is pending.
    slot.mComboPoints += bonus;
  }
}

void aGame::startBonusTime(s32 playerSlot) {
  const cGameSys* game = gameSys();
  if (!game || game->mPlayMode == cGameSys::kModeStory || !isHost() ||
      game->mMatchPhase == aGameMatch::kPhaseEnded)
    return;
  const s32 team = game->getTeamOf(playerSlot);
  if (!aGameMatch::isTeam(team)) return;
  {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    // Bonus time belongs to the team, not the player. Starting it again while it runs refills the
    // timer and restarts its combo count.
    mMatch[team].mBonusTime = 1;
    mMatch[team].mBonusTimer = kBonusSeconds;
    mMatch[team].mBonusCombo = 0;
  }
  if (sNoxNetwork* network = sNoxNetwork::get())
    network->sendGameFlowMessage(aGameMatch::kGameFlowBonusTime, team);
}

void aGame::addMatchTime(f32 seconds) {
  const cGameSys* game = gameSys();
  if (!game || !isHost() || game->mMatchPhase != aGameMatch::kPhaseRunning) return;
  // Online the host sends the bonus as whole seconds and returns without touching either clock;
  // offline the bonus is applied at once.
  if (aGameMatch::isOnline()) {
    if (sNoxNetwork* network = sNoxNetwork::get())
      network->sendGameFlowMessage(aGameMatch::kGameFlowTimeBonus, s32(seconds));
    return;
  }
  applyMatchTime(seconds);
}

void aGame::addTime(s32 n) {
  std::lock_guard<std::recursive_mutex> guard(mLock);
  addMatchTime(f32(n));
}

void aGame::applyMatchTime(f32 seconds) {
  cGameSys* game = gameSys();
  if (!game) return;
  game->mTimeBonus = s32(seconds);
  game->mTimeBonusDisp = 1;
  // Takes the time before and after the bonus, so it has to run before mMatchTime is raised.
  showTimeBonusMessage(game->mMatchTime, game->mMatchTime + seconds);
  game->mMatchTime += seconds;
  // Without this the bonus would be lost offline, where updateMatchTimer copies mHostTime over
  // mMatchTime on its next call.
  mHostTime += seconds;
}

bool aGame::isMatchRunning() const {
  const cGameSys* game = gameSys();
  if (!game || game->mPlayMode == cGameSys::kModeStory) return false;
  if (!mInit || u8(mRno) != kStatePlay) return false;
  // The host goes by mEndPhase, which leaves 0 as soon as the timer ends the match, while online
  // the match phase is still unchanged at that moment.
  return isHost() ? mEndPhase == 0 : game->mMatchPhase == aGameMatch::kPhaseRunning;
}

// Returns true just on the call that ends the match; after that mEndPhase is no longer 0 and the
// call returns early.
bool aGame::updateMatchTimer(f32 seconds) {
  cGameSys* game = gameSys();
  if (!game || !isHost() || mEndPhase != 0) return false;
  mHostTime -= seconds;
  if (mHostTime < 0.0f) mHostTime = 0.0f;
  // Offline the shown time is reloaded from the host clock on each call, so the subtraction in
  // updateMatch does not add up over frames.
  if (!aGameMatch::isOnline()) game->mMatchTime = mHostTime;
  mSyncTime += seconds;
  if (mSyncTime >= 1.0f) {
    // Subtracting keeps the remainder, so the one-second rhythm does not drift: 1.02 leaves 0.02
    // for the next second.
    mSyncTime -= 1.0f;
    if (sNoxNetwork* network = sNoxNetwork::get())
      network->sendGameFlowMessage(aGameMatch::kGameFlowMatchTime, s32(mHostTime));
  }
  const bool skirm = game->mPlayMode == cGameSys::kModeSkirm;
  // Time running out ends any match; the kill limit counts in skirm alone.
  if (mHostTime > 0.0f && !(skirm && mSessionKills >= getKillLimit())) return false;
  if (skirm) {
    const f32 random = ZeRandom::nextFloat();
    // Scores the time left, so a skirm that ran down to zero gets 0. A random value of 0.5 gives 1
    // + 4 = 5 as the last digit.
    game->mTimeScore = getTimeScore(mHostTime, 1 + s32(random * 9.0f));
  }
  if (aGameMatch::isOnline()) {
    // Online the peer acknowledges the end first (end phase 1); the co-op
    // layer makes it phase 3 on both machines once they agree.
    mEndPhase = 1;
    mEndAckMask = 0;
    return true;
  }
  // Offline nobody else has to agree: the match ends here.
  mEndPhase = 2;
  // updateMatch reads this phase later in the same pass: it then skips the countdown and goes on
  // to endMatch.
  game->mMatchPhase = aGameMatch::kPhaseEnded;
  return true;
}

void aGame::updateMatchSlots(f32 seconds) {
  const cGameSys* game = gameSys();
  if (!game) return;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  for (s32 n = 0; n < kSlotNum; ++n) {
    if (!game->isActiveSlot(n)) continue;
    MatchSlot& slot = mMatch[n];
    if (slot.mComboOn) {
      slot.mComboTimer -= seconds;
      // The host alone closes a combo and pays it out. Elsewhere the timer runs on below zero and
      // the combo stays open in this loop.
      if (slot.mComboTimer <= 0.0f && isHost()) {
        if (slot.mCombo > slot.mBestCombo) slot.mBestCombo = slot.mCombo;
        slot.mScore += slot.mComboPoints;
        slot.mCombo = slot.mComboPoints = 0;
        slot.mComboOn = 0;
        slot.mComboTimer = 0.0f;
      }
    }
    if (slot.mBonusTime) {
      slot.mBonusTimer -= seconds;
      if (slot.mBonusTimer <= 0.0f && isHost()) {
        slot.mBonusTime = 0;
        slot.mBonusTimer = 0.0f;
        if (sNoxNetwork* network = sNoxNetwork::get())
          network->sendGameFlowMessage(aGameMatch::kGameFlowBonusEnd, n);
      }
    }
    updateRespawn(n, seconds);
  }
}

bool aGame::updateMatch() {
  cGameSys* game = gameSys();
  const cNoxMainState* main = cNoxMainState::get();
  if (!game || game->mPlayMode == cGameSys::kModeStory) return false;
  const f32 seconds = aGameState::frameSeconds();
  sPlayer* players = sPlayer::get();
  if (game->mMatchPhase == aGameMatch::kPhaseIntro) {
    if (players) players->setAllControlStop(true);
    mIntroCountdown -= seconds;
    if (mIntroCountdown > 0.0f) return false;
    mIntroCountdown = 0.0f;
    game->mMatchPhase = aGameMatch::kPhaseRunning;
    if (players) players->setAllControlStop(false);
    return false;
  }
  // Tested after the intro block, so a pause freezes the match clocks and slot timers but not the
  // intro countdown.
  if (main && (main->mStatusFlag & kStatusPause)) return false;
  updateMatchTimer(seconds);
  if (isHost() && mEndPhase == 1 && isMatchEndAcknowledged()) mEndPhase = 2;
  if (game->mMatchPhase != aGameMatch::kPhaseEnded) {
    game->mMatchTime -= seconds;
    if (game->mMatchTime < 0.0f) game->mMatchTime = 0.0f;
    updateHurry(false);
  }
  updateMatchSlots(seconds);
  updateSurvivorLevels();
  if (game->mMatchPhase == aGameMatch::kPhaseEnded) endMatch();
  return false;
}

// ---- Score records

void aGame::addScoreRecord(const cNetRecordGameScore& record) {
  const cGameSys* game = gameSys();
  if (!game || !record.hasSlot() || !isSlot(record.mSlot)) return;
  const s32 team = game->getTeamOf(record.mSlot);
  if (!aGameMatch::isTeam(team)) return;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  // The floor of 0 keeps a loss from making the score negative: 300 with -500 becomes 0. A loss
  // then stops at the next line and counts neither as damage nor as a kill.
  aGameMatch::addSaturated(mMatch[team].mScore, record.mPoints, 0);
  if (record.isLoss()) return;
  if (game->isVersusSurvivor()) {
    // Damage goes to the slot that dealt it, whereas the score above goes to its team.
    MatchSlot& attacker = mMatch[record.mSlot];
    aGameMatch::addSaturated(attacker.mDamageDealt, record.mPoints, -s64(0x80000000));
    if (record.mKillKind == cNetRecordGameScore::kKindHit && record.mPoints > 0) {
      attacker.mHitFlag = 1;
      attacker.mHitValue = record.mPoints;
    }
  }
  if (record.mKillKind != cNetRecordGameScore::kKindHit && game->isVersusNonSurvivor()) {
    // Passes 0 points because the record's points were added above; this call counts the kill and
    // feeds the combo, using column 1.
    addKillScore(team, 0, 1);
    if (record.mKillKind == cNetRecordGameScore::kKindMeleeKill) applyMatchTime(5.0f);
  }
}

bool aGame::applyScoreRecord(cNetRecordGameScore record) {
  const cGameSys* game = gameSys();
  sNoxNetwork* network = sNoxNetwork::get();
  // The network lock is taken before mLock and held until the return. Keep that order, as taking
  // the two the other way round elsewhere could deadlock.
  cSystem::Lock guard = network ? network->lock() : cSystem::Lock();
  // Only while a match stage runs: never in the story.
  if (!game || !isOnlineStageReady()) return false;
  {
    // The bonus time is written under the area's lock by the match update.
    std::lock_guard<std::recursive_mutex> matchGuard(mLock);
    // Doubling comes before both the local add and the relay, so the peer receives the final
    // points. The half-maximum test is made before multiplying, which keeps the result within
    // kPointsMax.
    if (record.hasSlot() && record.mPoints > 0 && isTeamBonus(game->getTeamOf(record.mSlot)))
      record.mPoints = record.mPoints > cNetRecordGameScore::kPointsMax / 2 ? cNetRecordGameScore::kPointsMax
                                                                            : record.mPoints * 2;
    addScoreRecord(record);
  }
  if (network && network->isCoopOn()) {
    record.mChannel = cNetRecordGameScore::kRelayChannel;
    record.mMember = network->getOwnMember();
    u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGameScore::kPayloadBytes] = {};
    // Nothing is sent unless the record filled the whole buffer, so a partly written one never
    // goes out.
    if (record.write(bytes, sizeof bytes) == sizeof bytes) network->sendRecord(bytes, sizeof bytes);
  }
  return true;
}

bool aGame::takeNetScoreRecord(const u8* data, size_t size) {
  cNetRecordGameScore record;
  if (!record.validate(data, size)) return false;
  // A relayed record was already doubled by its sender and is just added. Sending it through
  // applyScoreRecord would double it again and relay it back.
  if (!record.isRelay()) return applyScoreRecord(record);
  addScoreRecord(record);
  return true;
}
