// Play records: kill records carried between the machines, shots and the
// chapter counters of the live game record, the users' statistics, deaths
// and play time. A benchmark run records nothing.
#include <algorithm>
#include <mutex>

#include "core/ZeError.h"
#include "core/unit/cUnit.h"
#include "game/flow/aGame.h"
#include "game/flow/cGameInfo.h"
#include "game/flow/cGameSys.h"
#include "game/flow/cSystemInfo.h"
#include "game/flow/sInfoMan.h"
#include "game/flow/sPlayer.h"
#include "game/net/cNetRecord.h"
#include "game/pawn/uPlayer.h"

namespace aGameRecord {
// Chapter counters of the live game record, by slot.
enum Counter : u32 { kDeaths = 0, kKills = 1, kShots = 2, kHits = 3 };
constexpr s32 kRankEventSpecialKill = 12;
// One bit per slot, bits 0 to 3. It doubles as the highest mask that validate accepts.
constexpr u8 kKillerAll = 15;
// Award numbers of the kill record's award bits, bit 0 first.
constexpr s32 kAwardOfBit[7] = {39, 40, 41, 42, 43, 47, 36};
// Weapon kinds inside 256-332 that are not counted as shots.
constexpr u16 kUncountedKinds[] = {256, 257, 262, 263, 264, 266, 270, 289, 290, 291,
                                   292, 308, 309, 310, 316, 317, 318, 319, 332};
// Story enemies whose kill credits every slot.
constexpr u32 kCreditAllKinds[] = {32, 35, 64, 65, 67, 68, 69, 70, 130};

// Runs `fn` with the slot's user pushed on the information manager, when
// that user is signed in; answers whether it ran.
template <class Fn>
bool withUserOf(s32 slot, Fn&& fn) {
  // Returns false without calling fn when the slot has no user or the user is not signed in. Both
  // callers hold mLock across the call, so one thread's push and pop are not mixed with another's.
  sInfoMan* info = sInfoMan::get();
  const cGameSys* game = sInfoMan::env().mpGameSys;
  if (!info || !game) return false;
  const s32 user = game->getUserIndex(slot);
  if (user < 0 || user >= sInfoMan::kUserNum || !info->isSignedIn(user)) return false;
  // Taken before the push, because an unchanged depth afterwards is the sign that pushUser refused
  // the user.
  const s32 depth = info->getStackDepth();
  info->pushUser(user);
  // A user the stack refuses is not pushed, and so is not popped either.
  if (info->getStackDepth() == depth) return false;
  fn(*info);
  info->popUser();
  return true;
}

bool creditsAll(const aGame::KillInfo& info, s32 stage) {
  // Kinds in the list match whatever the stage. Kind 34 matches in stage 105 alone, and kind 66
  // only for variants below 2.
  for (u32 kind : kCreditAllKinds)
    if (info.mKindNo == kind) return true;
  if (info.mKindNo == 34 && stage == 105) return true;
  return info.mKindNo == 66 && info.mVariant < 2;
}
}  // namespace aGameRecord

// ---- The kill record on the wire.

void aGame::KillRecord::write(u8 (&out)[kBytes]) const {
  // The byte order here must match the reads in validate. Signed fields travel as their bit
  // pattern, so a statistics index of -1 goes out as 255 and the s8 cast on the other side makes
  // it -1 again.
  cNetRecord::Writer w(out, kBytes);
  w.writeU8(mKind);
  w.writeU8(u8(mStatIndex));
  w.writeU8(mSpecial);
  w.writeU8(mKillerMask);
  w.writeU8(u8(mWeaponSlot));
  w.writeU8(mCritical);
  w.writeU8(mAwards);
  w.writeU8(0);
}

// Everything is read into a local record, so a refused one leaves out untouched. A null out only
// checks the data.
bool aGame::KillRecord::validate(const u8* data, size_t size, KillRecord* out) {
  static constexpr const char* kName = "kill record";
  if (!data || size != kBytes) return cNetRecord::report(kName, cNetRecord::kFaultLength);
  cNetRecord::Reader r(data, size);
  KillRecord record;
  u8 stat = 0, weapon = 0;
  r.readU8(record.mKind);
  r.readU8(stat);
  r.readU8(record.mSpecial);
  r.readU8(record.mKillerMask);
  r.readU8(weapon);
  r.readU8(record.mCritical);
  r.readU8(record.mAwards);
  r.readU8(record.mZero);
  record.mStatIndex = s8(stat);
  record.mWeaponSlot = s8(weapon);
  // Bytes from 128 up turn negative in the s8 cast: 255 is the allowed -1, while 200 becomes -56
  // and is refused here.
  if (record.mStatIndex < -1 || record.mStatIndex > kStatIndexMax)
    return cNetRecord::report(kName, "statistics index");
  if (record.mKillerMask > aGameRecord::kKillerAll) return cNetRecord::report(kName, "killer mask");
  if (record.mWeaponSlot < -1 || record.mWeaponSlot > kWeaponSlotMax) return cNetRecord::report(kName, "weapon slot");
  if (out) *out = record;
  return true;
}

// ---- Kills.

bool aGame::isCountedWeaponKind(u32 kind) {
  // Kinds outside 256-332 count without a look at the table: 255 counts, 256 is listed and does
  // not, 258 is inside the range but unlisted and counts.
  if (kind < 256 || kind > 332) return true;
  for (u16 k : aGameRecord::kUncountedKinds)
    if (kind == k) return false;
  return true;
}

// Takes no lock itself; recordEnemyKill calls it with mLock held. A handle whose unit is gone
// gives null, so the argument must not be null or it would match such a handle.
bool aGame::isKillRecorded(const cUnit* enemy) const {
  for (const cUnitHandle& held : mRecorded)
    if (held.get() == enemy) return true;
  return false;
}

bool aGame::recordEnemyKill(cUnit* enemy, const KillInfo& info) {
  if (!enemy) return false;
  KillRecord record;
  {
    // The check and the append share one lock, so two hits on different threads cannot both pass.
    // The block ends before applyKillRecord, whose statistics calls take mLock again.
    std::lock_guard guard(mLock);
    // Several hits can kill one enemy in one frame: only the first records.
    if (isKillRecorded(enemy)) return false;
    std::erase_if(mRecorded, [](const cUnitHandle& held) { return !held.get(); });
    mRecorded.emplace_back(enemy);
    record.mKind = u8(info.mKindNo);
    // An index out of range becomes -1, which applyKillRecord skips and validate on the receiving
    // side accepts.
    record.mStatIndex = s8(info.mStatIndex >= 0 && info.mStatIndex <= kStatIndexMax ? info.mStatIndex : -1);
    record.mSpecial = info.mbSpecial ? 1 : 0;
    // Killer, weapon, critical and awards are filled only for a kill by a player slot. Slot 2, for
    // example, gives the mask 1 << 2 = 4.
    if (isSlot(info.mKillerSlot)) {
      record.mKillerMask = u8(1u << info.mKillerSlot);
      record.mWeaponSlot = s8(info.mWeaponSlot >= 0 && info.mWeaponSlot <= kWeaponSlotMax ? info.mWeaponSlot : -1);
      record.mCritical = record.mWeaponSlot >= 0 && info.mbCritical ? 1 : 0;
      // Keeps seven bits, one for each entry of kAwardOfBit.
      record.mAwards = info.mAwards & 0x7f;
    }
  }
  // Replaces the mask after the lock is released; the weapon slot and awards stay as the killer's
  // hit set them.
  if (isStory() && aGameRecord::creditsAll(info, currentStage())) record.mKillerMask = aGameRecord::kKillerAll;
  if (isHost()) {
    // The co-op layer applies it on every machine; here, for this machine's slots.
    for (s32 slot = 0; slot < kSlotNum; ++slot)
      if (record.mKillerMask >> slot & 1) applyKillRecord(slot, record, false);
  } else {
    // Nothing is counted on this path: the record only goes out, and counting happens when
    // takeKillRecord is handed a record for a slot.
    u8 bytes[KillRecord::kBytes];
    record.write(bytes);
    port().sendKillRecord(bytes);
  }
  return true;
}

bool aGame::takeKillRecord(s32 slot, const u8* data, size_t size) {
  KillRecord record;
  // A record that is malformed, or whose mask does not name this slot, is dropped before anything
  // is counted.
  if (!isSlot(slot) || !KillRecord::validate(data, size, &record)) return false;
  if (!(record.mKillerMask >> slot & 1)) return false;
  applyKillRecord(slot, record, true);
  return true;
}

void aGame::applyKillRecord(s32 slot, const KillRecord& record, bool fromNetwork) {
  if (!isSlot(slot)) return;
  // Runs once per credited slot, so a local kill with mask 3 adds 2. This count and the rank event
  // come before the benchmark test; the statistics below come after it.
  if (!fromNetwork) ++mKillCount;
  if (record.mSpecial) addRankEvent(slot, aGameRecord::kRankEventSpecialKill);
  if (isBenchmarkRun()) return;
  if (sInfoMan* info = sInfoMan::get()) info->addPlayerStat(u32(slot), aGameRecord::kKills, 1);
  if (record.mStatIndex >= 0) recordEnemyStat(0, slot, record.mStatIndex);
  // A critical kill is counted twice for the weapon, once as kind 3 and once as kind 4.
  if (record.mWeaponSlot >= 0) {
    recordWeaponStat(3, slot, record.mWeaponSlot);
    if (record.mCritical) recordWeaponStat(4, slot, record.mWeaponSlot);
  }
  sInfoMan* info = sInfoMan::get();
  // Awards 0x21 has bits 0 and 5 set, which unlocks 39 and 47.
  for (s32 bit = 0; bit < 7 && info; ++bit)
    if (record.mAwards >> bit & 1) info->unlockAwardForPlayers(aGameRecord::kAwardOfBit[bit], slot);
}

// ---- Users' statistics.

void aGame::recordEnemyStat(s32 kind, s32 slot, s32 index) {
  if (isBenchmarkRun() || !isSlot(slot) || index < 0 || index > kStatIndexMax) return;
  std::lock_guard guard(mLock);
  aGameRecord::withUserOf(slot, [&](sInfoMan& info) {
    if (kind == 0) info.addEnemyKill(u32(index));
    // Deaths by enemy have no counter in the system record yet.
  });
}

// Returns 0 when the call is refused or the kind is unknown, and 1 when the slot has no signed-in
// user. For a recorded shot (kind 1) it returns the user's shot total including this one.
s32 aGame::recordWeaponStat(s32 kind, s32 slot, s32 weaponSlot) {
  const cGameSys* game = gameSys();
  if (isBenchmarkRun() || !game || !isSlot(slot) || game->getControlKind(slot) == cGameSys::kControlNetwork) return 0;
  if (weaponSlot < 0 || weaponSlot > kWeaponSlotMax) return 0;
  std::lock_guard guard(mLock);
  s32 result = 1;
  const bool recorded = aGameRecord::withUserOf(slot, [&](sInfoMan& info) {
    switch (kind) {
      case 1:
        info.addWeaponShot(u32(weaponSlot));
        result = s32(info.getLiveSystemInfo().mLive.mWeapon[weaponSlot].mShots);
        break;
      case 3:
        info.addWeaponKill(u32(weaponSlot), false);
        // The award check runs for kind 3 only; applyKillRecord always sends kind 3 before kind 4
        // for the same kill.
        info.checkWeaponKillAwards();
        result = 1;
        break;
      case 4:
        info.addWeaponKill(u32(weaponSlot), true);
        result = 1;
        break;
      default:
        result = 0;
        break;
    }
  });
  return recorded ? result : 1;
}

s32 aGame::countShotFired(s32 slot, u32 weaponKind, s32 weaponSlot) {
  const cGameSys* game = gameSys();
  if (isBenchmarkRun() || !game || !isSlot(slot) || game->getControlKind(slot) == cGameSys::kControlNetwork) return 0;
  if (!isCountedWeaponKind(weaponKind)) return 0;
  // The slot's own counter goes up even when recordWeaponStat then finds no signed-in user.
  if (sInfoMan* info = sInfoMan::get()) info->addPlayerStat(u32(slot), aGameRecord::kShots, 1);
  return recordWeaponStat(1, slot, weaponSlot);
}

// ---- Deaths and time.

void aGame::recordPlayerDeath(s32 slot) {
  const cGameSys* game = gameSys();
  if (!isSlot(slot) || !game || game->getControlKind(slot) == cGameSys::kControlNetwork) return;
  {
    std::lock_guard guard(mLock);
    // A slot's death is recorded once until resetPlayRecords clears the mark. The lock is dropped
    // before recordEnemyStat takes it again.
    if (mDeathDone[slot]) return;
    mDeathDone[slot] = 1;
  }
  const s32 source = mDamageSource[slot];
  if (source >= 0 && source <= 99) recordEnemyStat(1, slot, source);
}

void aGame::updatePlayTime(f32 seconds) {
  if (isBenchmarkRun()) return;
  sInfoMan* info = sInfoMan::get();
  if (info) info->addPlayTime(seconds);
  const cGameSys* game = gameSys();
  sPlayer* players = sPlayer::get();
  if (!game || !players) return;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    uPlayer* player = game->isActiveSlot(slot) ? players->getPlayer(slot) : nullptr;
    if (!player) continue;
    // A life of exactly 1 counts as down, as death does. The time restarts on going down, adds up
    // while down and keeps its last value after the player is up.
    const bool down = player->mLife == 1 || player->isDead();
    if (down) {
      if (!mDown[slot]) mDownTime[slot] = 0.0f;
      mDown[slot] = 1;
      mDownTime[slot] += seconds;
    } else if (mDown[slot]) {
      mDown[slot] = 0;
      // Forgets the source on recovery, so a later death is not put down to an earlier hit.
      mDamageSource[slot] = -1;
    }
    if (!mDeathDone[slot] && player->isDead()) recordPlayerDeath(slot);
  }
}

f32 aGame::accuracyOf(u32 shots, u32 hits) {
  // Avoids a division by zero. Hits are capped at shots: 6 of 8 gives 75, and 12 hits from 10
  // shots gives 100, not 120.
  if (shots == 0) return 0.0f;
  return f32(std::min(shots, hits)) * 100.0f / f32(shots);
}

void aGame::resetPlayRecords() {
  // Shares mLock with recordPlayerDeath, which tests and sets mDeathDone. The list of recorded
  // enemies and the kill count are not touched here.
  std::lock_guard guard(mLock);
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    mDamageSource[slot] = -1;
    mDeathDone[slot] = 0;
    mAssisted[slot] = 0;
    mAssistTime[slot] = 0.0f;
    mDown[slot] = 0;
    mDownTime[slot] = 0.0f;
  }
  mTeamKillMask = 0;
}
