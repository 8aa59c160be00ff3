// Play records: kill records carried between the machines, shots and the
// chapter counters of the live game record, the users' statistics, deaths
// and play time. A benchmark run records nothing.
#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <mutex>

#include "core/ZeError.h"
#include "core/object/ZeDTI.h"
#include "core/unit/cUnit.h"
#include "core/unit/uCoord.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/pawn/weapon/uWpShellCommon.h"

namespace aGameRecord {
// Chapter counters of the live game record, by slot.
enum Counter : u32 { kDeaths = 0, kKills = 1, kShots = 2, kHits = 3 };
constexpr s32 kRankEventSpecialKill = 12;
constexpr u32 kPlayerAssisted = 0x100;
// Running averages of the users' records that the co-op figures feed.
enum Average : u32 { kAvgAssisting = 0, kAvgAssisted = 1, kAvgReviving = 2, kAvgDown = 3 };
constexpr s32 kPartnerRescueEvaluation = 20;
constexpr u32 kSysChapterAwards = 0x200000;
constexpr u8 kKillerAll = 15;
// The chapters whose first clear opens a library document: the chapter at
// list position j opens document j + 1 (document 0 is open from the start),
// a bit of the record's third seeded word.
constexpr u32 kLibraryWord = 2;
constexpr s32 kDocumentChapters[] = {1, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15};
constexpr s32 kLastChapter = 15;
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
  sInfoMan* info = sInfoMan::get();
  const cGameSys* game = sInfoMan::env().mpGameSys;
  if (!info || !game) return false;
  const s32 user = game->getUserIndex(slot);
  if (user < 0 || user >= sInfoMan::kUserNum || !info->isSignedIn(user)) return false;
  const s32 depth = info->getStackDepth();
  info->pushUser(user);
  // A user the stack refuses is not pushed, and so is not popped either.
  if (info->getStackDepth() == depth) return false;
  fn(*info);
  info->popUser();
  return true;
}

// The users' chapter records: four difficulties of sixteen chapters.
bool isChapterEntry(s32 difficulty, s32 chapter) {
  return difficulty >= 0 && difficulty < 4 && chapter >= 0 && chapter < 16;
}

// Class-id kind bytes and the weapon id range.
constexpr u32 kKindPlayer = 0x01, kKindEnemy = 0x03, kKindObject = 0x06, kKindItem = 0x07;
constexpr u32 kBareHandKind = 256;
// Object kinds whose hits count as hits on a target.
constexpr u32 kTargetObjectKinds[] = {20,    24,    32,    38,    2340,  4618,  4619,  4620,
                                      4621,  4656,  4657,  40961, 40962, 40967, 40968, 40969,
                                      40970, 40974, 40975, 53250, 56320, 61448};
constexpr u32 kTargetItemKind = 1286;
// Weapon statistics slots of the kill record's multi-kill rules.
constexpr s32 kSlotGrenadeA = 28, kSlotGrenadeB = 31, kSlotSpecialKills = 30;
// Award bits of the kill record and the hit awards.
enum : u8 {
  kBitGrenadeThird = 0x01,
  kBitSpecialSecond = 0x02,
  kBitBarrelFirst = 0x04,
  kBitBarrelThirdA = 0x08,
  kBitBarrelThirdB = 0x10,
  kBitWp36 = 0x20,
  kBitCriticalPart = 0x40,
};
constexpr s32 kAwardShellOnWeapon = 37, kAwardKnifeOnWeapon = 38;

u32 classIdOf(const cUnit* unit) { return unit ? unit->getDTI()->getId() : 0; }
u32 kindByteOf(u32 id) { return id >> 24; }
u32 kindNoOf(u32 id) { return (id >> 8) & 0xffff; }
bool isWeaponId(u32 id) { return kindByteOf(id) == kKindItem; }
bool isEm10(const cUnit* unit) { return unit && unit->getDTI()->isKindOf(&uEm10::DTI); }

// Classes of later enemies, objects and weapons that the rules name: looked
// up by name, so that a class not built yet matches no unit.
bool isOfClass(const cUnit* unit, const char* name) {
  const ZeDTI* record = ZeDTI::findByName(name, nullptr);
  return unit && record && unit->getDTI()->isKindOf(record);
}

// What the enemy unit tells the kill record beyond its class; a unit that is
// no enemy has none of these marks.
struct EnemyMarks {
  bool mbSpecialKill = false;  // its special-kill flag
  bool mbStateBit0 = false;    // bit 0 of its state flags
  bool mbPartBit0 = false;     // bit 0 of its part flags
  s32 mSpecialForm = 0;        // 1 or 2: a special variant of the commonest family
};
template <class T>
const T* asClass(const cUnit* unit) {
  return unit && unit->isKindOf(&T::DTI) ? static_cast<const T*>(unit) : nullptr;
}

EnemyMarks marksOf(const cUnit* unit) {
  EnemyMarks marks;
  const uEnemy* enemy = asClass<uEnemy>(unit);
  if (!enemy) return marks;
  marks.mbSpecialKill = enemy->mbSpecialKill != 0;
  marks.mbStateBit0 = (enemy->mStateFlag & 1) != 0;
  marks.mbPartBit0 = (enemy->mPartFlag & 1) != 0;
  if (const uEm10* em10 = asClass<uEm10>(unit)) marks.mSpecialForm = em10->mSpecialForm;
  return marks;
}

// The enemy kind number of the kill record: the special variants of the
// commonest family read as 13 and 14.
u32 killKindOf(const cUnit* enemy, const EnemyMarks& marks) {
  if (isEm10(enemy) && (marks.mSpecialForm == 1 || marks.mSpecialForm == 2))
    return marks.mSpecialForm == 1 ? 13u : 14u;
  return kindNoOf(classIdOf(enemy));
}

// The kill record's first bytes, from the enemy alone.
aGame::KillInfo describeEnemy(const cUnit* enemy) {
  const EnemyMarks marks = marksOf(enemy);
  aGame::KillInfo info;
  info.mKindNo = killKindOf(enemy, marks);
  info.mStatIndex = aGame::getStatIndexOf(enemy, false);
  info.mbSpecial = marks.mbSpecialKill;
  info.mVariant = classIdOf(enemy) & 0xff;
  return info;
}

aGame::KillRecord recordOf(const aGame::KillInfo& info) {
  aGame::KillRecord record;
  record.mKind = u8(info.mKindNo);
  record.mStatIndex = s8(info.mStatIndex);
  record.mSpecial = info.mbSpecial ? 1 : 0;
  return record;
}

bool isLocalControl(const cGameSys* game, s32 slot) {
  return game && game->getControlKind(slot) != cGameSys::kControlNetwork;
}

// The unit to credit for a hit by `unit`, as a player, or null.
uPlayer* playerBehind(cUnit* unit) {
  DmgInfo hit;
  hit.setAttacker(unit);
  uCoord* root = cHit::getAttackerRoot(&hit);
  return root ? root->castTo<uPlayer>() : nullptr;
}

bool creditsAll(const aGame::KillInfo& info, s32 stage) {
  for (u32 kind : kCreditAllKinds)
    if (info.mKindNo == kind) return true;
  if (info.mKindNo == 34 && stage == 105) return true;
  return info.mKindNo == 66 && info.mVariant < 2;
}
}  // namespace aGameRecord

// ---- The kill record on the wire.

void aGame::KillRecord::write(u8 (&out)[kBytes]) const {
  cNetRecord::Writer w(out, kBytes);
  w.writeU8(mKind);
  w.writeU8(u8(mStatIndex));
  w.writeU8(mSpecial);
  w.writeU8(mKillerMask);
  w.writeU8(u8(mWeaponSlot));
  w.writeU8(mCritical);
  w.writeU8(mAwards);
  w.writeU8(mTeamBonus);
}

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
  r.readU8(record.mTeamBonus);
  record.mStatIndex = s8(stat);
  record.mWeaponSlot = s8(weapon);
  if (record.mStatIndex < -1 || record.mStatIndex > kStatIndexMax)
    return cNetRecord::report(kName, "statistics index");
  if (record.mKillerMask > aGameRecord::kKillerAll) return cNetRecord::report(kName, "killer mask");
  if (record.mWeaponSlot < -1 || record.mWeaponSlot > kWeaponSlotMax)
    return cNetRecord::report(kName, "weapon slot");
  if (record.mTeamBonus > 1) return cNetRecord::report(kName, "team bonus");
  if (out) *out = record;
  return true;
}

// ---- Kills.

bool aGame::isCountedWeaponKind(u32 kind) {
  if (kind < 256 || kind > 332) return true;
  for (u16 k : aGameRecord::kUncountedKinds)
    if (kind == k) return false;
  return true;
}

bool aGame::isKillRecorded(const cUnit* enemy) const {
  for (const cUnitHandle& held : mRecorded)
    if (held.get() == enemy) return true;
  return false;
}

// Under mLock. Marks the enemy's kill as recorded (forgetting enemies that
// have gone); false when it was already.
bool aGame::markKillRecorded(cUnit* enemy) {
  if (isKillRecorded(enemy)) return false;
  std::erase_if(mRecorded, [](const cUnitHandle& held) { return !held.get(); });
  mRecorded.emplace_back(enemy);
  return true;
}

bool aGame::recordEnemyKill(cUnit* enemy, const KillInfo& info) {
  if (!enemy) return false;
  KillRecord record;
  {
    std::lock_guard guard(mLock);
    // Several hits can kill one enemy in one frame: only the first records.
    if (!markKillRecorded(enemy)) return false;
    record.mKind = u8(info.mKindNo);
    record.mStatIndex = s8(info.mStatIndex >= 0 && info.mStatIndex <= kStatIndexMax ? info.mStatIndex : -1);
    record.mSpecial = info.mbSpecial ? 1 : 0;
    if (isSlot(info.mKillerSlot)) {
      record.mKillerMask = u8(1u << info.mKillerSlot);
      record.mWeaponSlot =
          s8(info.mWeaponSlot >= 0 && info.mWeaponSlot <= kWeaponSlotMax ? info.mWeaponSlot : -1);
      record.mCritical = record.mWeaponSlot >= 0 && info.mbCritical ? 1 : 0;
    }
    // An attacker with no player behind it (a barrel) earns its awards for every slot.
    record.mAwards = info.mAwards & 0x7f;
  }
  if (isStory() && aGameRecord::creditsAll(info, currentStage()))
    record.mKillerMask = aGameRecord::kKillerAll;
  // The host applies it and the co-op layer tells the others; a guest
  // sends it to the host.
  if (isHost() && !applyHostKillRecord(record)) return true;
  u8 bytes[KillRecord::kBytes];
  record.write(bytes);
  port().sendKillRecord(bytes);
  return true;
}

bool aGame::applyHostKillRecord(KillRecord& record) {
  const cGameSys* game = gameSys();
  if (game && game->mPlayMode != cGameSys::kModeStory && !isOnlineStageReady()) return false;
  if (game && game->mPlayMode == cGameSys::kModeVersus && record.mKillerMask != aGameRecord::kKillerAll) {
    const s32 lowest = std::countr_zero(u32(record.mKillerMask) | 1u << kSlotNum);
    // The bonus time is written under the area's lock by the match update.
    std::lock_guard guard(mLock);
    record.mTeamBonus = isSlot(lowest) && isTeamBonus(game->getTeamOf(lowest)) ? 1 : 0;
  }
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (record.mKillerMask >> slot & 1) applyKillRecord(slot, record, false);
  return true;
}

bool aGame::takeKillRecord(s32 slot, const u8* data, size_t size) {
  KillRecord record;
  if (!isSlot(slot) || !KillRecord::validate(data, size, &record)) return false;
  if (!(record.mKillerMask >> slot & 1)) return false;
  applyKillRecord(slot, record, true);
  return true;
}

void aGame::applyKillRecord(s32 slot, const KillRecord& record, bool fromNetwork) {
  if (!isSlot(slot)) return;
  if (!fromNetwork) ++mKillCount;
  if (record.mSpecial) addRankEvent(slot, aGameRecord::kRankEventSpecialKill);
  creditMatchKill(slot, record.mKind, record.mWeaponSlot, fromNetwork, record.mTeamBonus != 0);
  if (isBenchmarkRun()) return;
  if (sInfoMan* info = sInfoMan::get()) info->addPlayerStat(u32(slot), aGameRecord::kKills, 1);
  if (record.mStatIndex >= 0) recordEnemyStat(0, slot, record.mStatIndex);
  if (record.mWeaponSlot >= 0) {
    recordWeaponStat(3, slot, record.mWeaponSlot);
    if (record.mCritical) recordWeaponStat(4, slot, record.mWeaponSlot);
  }
  sInfoMan* info = sInfoMan::get();
  for (s32 bit = 0; bit < 7 && info; ++bit)
    if (record.mAwards >> bit & 1) info->unlockAwardForPlayers(aGameRecord::kAwardOfBit[bit], slot);
}

// ---- The hit-driven records.

s32 aGame::getStatIndexOf(const cUnit* unit, bool asCause) {
  const sInfoMan* info = sInfoMan::get();
  if (!unit || !info) return -1;
  const u32 id = aGameRecord::classIdOf(unit);
  sInfoMan::EnemyStatKey key;
  key.mKind = u8(aGameRecord::kindByteOf(id));
  key.mId = u16(aGameRecord::kindNoOf(id));
  key.mVariant = u8(id & 0xff);
  key.mbEm10 = aGameRecord::isEm10(unit);
  if (const uEm10* em10 = aGameRecord::asClass<uEm10>(unit)) key.mBody = em10->mBodyNo;
  key.mSpecialForm = aGameRecord::marksOf(unit).mSpecialForm;
  return info->findEnemyStatRow(key, asCause);
}

s32 aGame::getWeaponStatSlotOf(const cUnit* attacker, const cUnit* killer) {
  if (!attacker) return -1;
  const u32 id = aGameRecord::classIdOf(attacker);
  if (killer && id == aGameRecord::classIdOf(killer))
    return sInfoMan::weaponStatSlotOfItem(aGameRecord::kBareHandKind);
  if (aGameRecord::isWeaponId(id)) return sInfoMan::weaponStatSlotOfItem(aGameRecord::kindNoOf(id));
  return -1;
}

bool aGame::isCountedTarget(u32 targetClassId, bool versus) {
  const u32 kind = aGameRecord::kindNoOf(targetClassId);
  switch (aGameRecord::kindByteOf(targetClassId)) {
    case aGameRecord::kKindPlayer:
      return versus;
    case aGameRecord::kKindEnemy:
      return true;
    case aGameRecord::kKindObject:
      return std::find(std::begin(aGameRecord::kTargetObjectKinds), std::end(aGameRecord::kTargetObjectKinds),
                       kind) != std::end(aGameRecord::kTargetObjectKinds);
    case aGameRecord::kKindItem:
      return (kind >= 256 && kind <= 511) || kind == aGameRecord::kTargetItemKind;
    default:
      return false;
  }
}

void aGame::noteDamageFromHit(uPlayer* player, const DmgInfo* hit) {
  uCoord* root = cHit::getAttackerRoot(hit);
  noteDamageFromUnit(player, root);
}

void aGame::noteDamageFromUnit(uPlayer* player, cUnit* unit) {
  const s32 slot = player ? s32(player->mPlayerNo) : -1;
  if (!isSlot(slot) || !aGameRecord::isLocalControl(gameSys(), slot)) return;
  mDamageSource[slot] = getStatIndexOf(unit, true);
}

bool aGame::countHit(cUnit* hitting, cUnit* target, s32 hitPart) {
  const cGameSys* game = gameSys();
  if (isBenchmarkRun() || !game || !hitting || !target) return false;
  uPlayer* player = aGameRecord::playerBehind(hitting);
  const s32 slot = player ? s32(player->mPlayerNo) : -1;
  if (!isSlot(slot) || !aGameRecord::isLocalControl(game, slot)) return false;
  // The hit awards: a common shell on one of the marked weapons, a knife on another.
  sInfoMan* info = sInfoMan::get();
  if (info && hitting->castTo<uWpShellCommon>() &&
      (aGameRecord::isOfClass(target, "uWp6c") || aGameRecord::isOfClass(target, "uWp54") ||
       aGameRecord::isOfClass(target, "uWp6d")))
    info->unlockAwardForPlayers(aGameRecord::kAwardShellOnWeapon, slot);
  if (info && hitting->castTo<uWpKnife>() && aGameRecord::isOfClass(target, "uWp81"))
    info->unlockAwardForPlayers(aGameRecord::kAwardKnifeOnWeapon, slot);
  const u32 id = aGameRecord::classIdOf(hitting);
  if (!aGameRecord::isWeaponId(id) || !isCountedWeaponKind(aGameRecord::kindNoOf(id))) return false;
  if (!isCountedTarget(aGameRecord::classIdOf(target), game->mPlayMode == cGameSys::kModeVersus))
    return false;
  if (info) info->addPlayerStat(u32(slot), aGameRecord::kHits, 1);
  // The hit goes to the record of the weapon the player holds.
  const cItem* held = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  const s32 weaponSlot = held ? sInfoMan::weaponStatSlotOfItem(held->Id) : -1;
  if (weaponSlot >= 0) {
    // A part outside 0-99 counts the hit and marks no shot.
    const u32 part = hitPart >= 0 && hitPart <= 99 ? u32(hitPart) : 128u;
    std::lock_guard guard(mLock);
    aGameRecord::withUserOf(slot, [&](sInfoMan& user) { user.addWeaponHit(u32(weaponSlot), part); });
  }
  return true;
}

s32 aGame::countAttackerKill(cUnit* attacker) {
  std::lock_guard guard(mLock);
  std::erase_if(mAttackerKills, [](const AttackerKills& held) { return !held.mpUnit.get(); });
  for (AttackerKills& held : mAttackerKills)
    if (held.mpUnit.get() == attacker) return ++held.mKills;
  AttackerKills entry;
  entry.mpUnit = attacker;
  entry.mKills = 1;
  mAttackerKills.push_back(entry);
  return 1;
}

bool aGame::recordEnemyKill(cUnit* enemy, const DmgInfo* hit) {
  if (!enemy) return false;
  // Held to the end, so that two hits on one enemy count no attacker twice.
  std::lock_guard guard(mLock);
  if (isKillRecorded(enemy)) return false;
  const aGameRecord::EnemyMarks marks = aGameRecord::marksOf(enemy);
  KillInfo info = aGameRecord::describeEnemy(enemy);
  uCoord* root = cHit::getAttackerRoot(hit);
  cUnit* attacker = root ? hit->mpAttacker.get() : nullptr;
  if (root && root->castTo<uPawn>()) {
    // Only the commonest family's plain members count for the multi-kill awards.
    const bool counts = enemy->castTo<uEm10>() && marks.mSpecialForm != 1 && marks.mSpecialForm != 2;
    if (const uPlayer* player = root->castTo<uPlayer>()) {
      info.mKillerSlot = player->mPlayerNo;
      info.mWeaponSlot = getWeaponStatSlotOf(attacker, player);
    }
    if (info.mWeaponSlot < 0) {
      if (counts && aGameRecord::isOfClass(attacker, "uOmExplosive")) {
        const s32 kills = countAttackerKill(attacker);
        const u32 variant = aGameRecord::classIdOf(attacker) & 0xff;
        if (variant == 5 && kills == 1) info.mAwards |= aGameRecord::kBitBarrelFirst;
        if ((variant == 6 || variant == 7) && kills == 3) info.mAwards |= aGameRecord::kBitBarrelThirdA;
        if (((variant >= 1 && variant <= 4) || (variant >= 8 && variant <= 11)) && kills == 3)
          info.mAwards |= aGameRecord::kBitBarrelThirdB;
      }
      if (aGameRecord::isOfClass(attacker, "uWp36")) info.mAwards |= aGameRecord::kBitWp36;
    } else {
      if (counts && sInfoMan::weaponStatSlotFlag(info.mWeaponSlot, 1) == 1 && marks.mbStateBit0) {
        info.mbCritical = true;
        if (marks.mbPartBit0) info.mAwards |= aGameRecord::kBitCriticalPart;
      }
      if (counts &&
          (info.mWeaponSlot == aGameRecord::kSlotGrenadeA ||
           info.mWeaponSlot == aGameRecord::kSlotGrenadeB) &&
          countAttackerKill(attacker) == 3)
        info.mAwards |= aGameRecord::kBitGrenadeThird;
      const bool special = aGameRecord::isOfClass(enemy, "uEm0b") || aGameRecord::isOfClass(enemy, "uEm0c") ||
                           (enemy->castTo<uEm10>() && (marks.mSpecialForm == 1 || marks.mSpecialForm == 2));
      if (info.mWeaponSlot == aGameRecord::kSlotSpecialKills && special && countAttackerKill(attacker) == 2)
        info.mAwards |= aGameRecord::kBitSpecialSecond;
    }
  }
  return recordEnemyKill(enemy, info);
}

// The machine whose enemy routine or finisher saw the death records it: the
// host applies it, a guest sends it to the host (host request 7). A
// humanoid a guest drives dies on the guest, whoever shot it.
bool aGame::recordEnemyKillByPlayer(cUnit* enemy, s32 slot, s32 weaponSlot) {
  if (!enemy) return false;
  KillRecord record;
  {
    std::lock_guard guard(mLock);
    if (!markKillRecorded(enemy)) return false;
    record = aGameRecord::recordOf(aGameRecord::describeEnemy(enemy));
  }
  record.mKillerMask = isSlot(slot) ? u8(1u << slot) : aGameRecord::kKillerAll;
  record.mWeaponSlot = s8(weaponSlot >= 0 && weaponSlot <= kWeaponSlotMax ? weaponSlot : -1);
  // On the host applied here, then the co-op layer tells the others, as any
  // kill the host applies.
  if (isHost() && !applyHostKillRecord(record)) return true;
  u8 bytes[KillRecord::kBytes];
  record.write(bytes);
  port().sendKillRecord(bytes);
  return true;
}

bool aGame::recordKillDirect(s32 slot, s32 weaponSlot, cUnit* enemy, bool fromNetwork) {
  if (!isSlot(slot) || !enemy) return false;
  KillRecord record;
  {
    std::lock_guard guard(mLock);
    if (!markKillRecorded(enemy)) return false;
    record = aGameRecord::recordOf(aGameRecord::describeEnemy(enemy));
  }
  record.mKillerMask = u8(1u << slot);
  record.mWeaponSlot = s8(weaponSlot >= 0 && weaponSlot <= kWeaponSlotMax ? weaponSlot : -1);
  applyKillRecord(slot, record, fromNetwork);
  return true;
}

void aGame::recordPlayerDeathByHit(uPlayer* player, const DmgInfo* hit) {
  const s32 slot = player ? s32(player->mPlayerNo) : -1;
  if (!isSlot(slot) || !aGameRecord::isLocalControl(gameSys(), slot)) return;
  {
    std::lock_guard guard(mLock);
    if (mDeathDone[slot]) return;
    mDeathDone[slot] = 1;
  }
  reportVersusKill(player, hit);
  recordEnemyStat(1, slot, getStatIndexOf(cHit::getAttackerRoot(hit), true));
}

void aGame::recordPlayerCaught(uPlayer* player, cUnit* enemy) {
  const s32 slot = player ? s32(player->mPlayerNo) : -1;
  if (!isSlot(slot) || !aGameRecord::isLocalControl(gameSys(), slot)) return;
  {
    std::lock_guard guard(mLock);
    if (mDeathDone[slot]) return;
    mDeathDone[slot] = 1;
  }
  // The grabbing enemy is the attacker of the versus report.
  DmgInfo grab;
  grab.setAttacker(enemy);
  reportVersusKill(player, &grab);
  recordEnemyStat(1, slot, getStatIndexOf(enemy, true));
}

// ---- Users' statistics.

void aGame::recordEnemyStat(s32 kind, s32 slot, s32 index) {
  if (isBenchmarkRun() || !isSlot(slot) || index < 0 || index > kStatIndexMax) return;
  std::lock_guard guard(mLock);
  aGameRecord::withUserOf(slot, [&](sInfoMan& info) {
    // The enemy record's second counter holds the deaths it caused.
    if (kind == 0)
      info.addEnemyKill(u32(index));
    else if (kind == 1)
      info.getLiveSystemInfo().addEnemySecond(u32(index), 1);
  });
}

s32 aGame::recordWeaponStat(s32 kind, s32 slot, s32 weaponSlot) {
  const cGameSys* game = gameSys();
  if (isBenchmarkRun() || !game || !isSlot(slot) || game->getControlKind(slot) == cGameSys::kControlNetwork)
    return 0;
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
  if (isBenchmarkRun() || !game || !isSlot(slot) || game->getControlKind(slot) == cGameSys::kControlNetwork)
    return 0;
  if (!isCountedWeaponKind(weaponKind)) return 0;
  if (sInfoMan* info = sInfoMan::get()) info->addPlayerStat(u32(slot), aGameRecord::kShots, 1);
  return recordWeaponStat(1, slot, weaponSlot);
}

void aGame::addPlayerStatistic(s32 slot, u32 kind) {
  if (!isSlot(slot) || kind >= kPlayerStatNum) return;
  std::lock_guard guard(mLock);
  ++mPlayerStatistic[slot][kind];
}

u32 aGame::getPlayerStatistic(s32 slot, u32 kind) {
  if (!isSlot(slot) || kind >= kPlayerStatNum) return 0;
  std::lock_guard guard(mLock);
  return mPlayerStatistic[slot][kind];
}

// ---- Deaths and time.

void aGame::recordPlayerDeath(s32 slot) {
  const cGameSys* game = gameSys();
  if (!isSlot(slot) || !game || game->getControlKind(slot) == cGameSys::kControlNetwork) return;
  {
    std::lock_guard guard(mLock);
    if (mDeathDone[slot]) return;
    mDeathDone[slot] = 1;
  }
  const s32 source = mDamageSource[slot];
  if (source >= 0 && source <= 99) recordEnemyStat(1, slot, source);
}

void aGame::updatePlayTime(f32 seconds) {
  if (isBenchmarkRun()) return;
  // The chapter time runs on through a pause; the user's lasting play time
  // (shown on the records screen) leaves paused time out.
  if (sInfoMan* info = sInfoMan::get()) {
    info->addPlayerTime(seconds);
    const cNoxMainState* main = cNoxMainState::get();
    if (!main || !(main->mStatusFlag & kStatusPause)) info->addPlayTime(seconds);
  }
  const cGameSys* game = gameSys();
  sPlayer* players = sPlayer::get();
  if (!game || !players) return;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    uPlayer* player = game->isActiveSlot(slot) ? players->getPlayer(slot) : nullptr;
    if (!player) continue;
    const bool down = player->mLife == 1 || player->isDead();
    const bool assisted = (player->mStatus & aGameRecord::kPlayerAssisted) && !down;
    if (assisted) {
      if (!mAssisted[slot]) mAssistTime[slot] = 0.0f;
      mAssisted[slot] = 1;
      mAssistTime[slot] += seconds;
    } else {
      mAssisted[slot] = 0;
    }
    if (down) {
      if (!mDown[slot]) mDownTime[slot] = 0.0f;
      mDown[slot] = 1;
      mDownTime[slot] += seconds;
    } else if (mDown[slot]) {
      mDown[slot] = 0;
      mDamageSource[slot] = -1;
      const uPlayer* partner = player->getPartner(1);
      recordRevive(slot, partner ? s32(partner->mPlayerNo) : -1);
    }
    if (!mDeathDone[slot] && player->isDead()) recordPlayerDeath(slot);
  }
}

f32 aGame::accuracyOf(u32 shots, u32 hits) {
  if (shots == 0) return 0.0f;
  return f32(std::min(shots, hits)) * 100.0f / f32(shots);
}

void aGame::resetPlayRecords() {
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

// ---- Rescue and revive

void aGame::recordPartnerRescue(s32 slot, s32 assistingSlot) {
  const cGameSys* game = gameSys();
  if (!game || !isSlot(slot) || !isSlot(assistingSlot) || !mAssisted[slot]) return;
  if (game->mTeamNo[slot] != game->mTeamNo[assistingSlot] || mDown[slot]) return;
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  if (player && (player->mLife == 1 || player->isDead())) return;
  {
    std::lock_guard guard(mLock);
    const f32 time = mAssistTime[slot];
    if (!isBenchmarkRun()) {
      aGameRecord::withUserOf(slot,
                              [&](sInfoMan& info) { info.addAverage(aGameRecord::kAvgAssisted, time); });
      aGameRecord::withUserOf(assistingSlot, [&](sInfoMan& info) {
        info.addAverage(aGameRecord::kAvgAssisting, time);
        info.checkAverageAwards();
      });
    }
    mAssisted[slot] = 0;
    mAssistTime[slot] = 0.0f;
  }
  if (player) player->addPartnerEvaluation(aGameRecord::kPartnerRescueEvaluation);
}

void aGame::recordRevive(s32 slot, s32 reviverSlot) {
  const cGameSys* game = gameSys();
  if (!game || !isSlot(slot) || isBenchmarkRun()) return;
  if (game->isSkirmNormal()) return;
  if (game->mPlayMode == cGameSys::kModeVersus && !game->isVersusTeam()) return;
  std::lock_guard guard(mLock);
  const f32 time = mDownTime[slot];
  aGameRecord::withUserOf(slot, [&](sInfoMan& info) { info.addAverage(aGameRecord::kAvgDown, time); });
  if (isSlot(reviverSlot) && reviverSlot != slot)
    aGameRecord::withUserOf(reviverSlot, [&](sInfoMan& info) {
      info.addAverage(aGameRecord::kAvgReviving, time);
      info.checkAverageAwards();
    });
}

// ---- Users' records beyond the slot

void aGame::recordDeathForAllUsers(s32 index) {
  const cGameSys* game = gameSys();
  if (isBenchmarkRun() || !game || index < 0 || index > kStatIndexMax) return;
  std::lock_guard guard(mLock);
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (game->isLocalSlot(slot))
      aGameRecord::withUserOf(
          slot, [&](sInfoMan& info) { info.getLiveSystemInfo().addEnemySecond(u32(index), 1); });
}

void aGame::recordAreaReached() {
  const cGameSys* game = gameSys();
  if (isBenchmarkRun() || !game || mJumpLast < 0) return;
  std::lock_guard guard(mLock);
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (game->isLocalSlot(slot))
      aGameRecord::withUserOf(slot, [&](sInfoMan& info) { info.markAreaVisited(mJumpLast); });
}

// ---- Chapter summaries

bool aGame::sendChapterRecord(s32 slot) {
  const cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  if (!game || !info || !isSlot(slot) || game->getUserIndex(slot) < 0) return false;
  const cGameInfo::PlayerStats& stats = info->getLiveGameInfo().mStats[slot];
  ChapterSummary& summary = mChapterSummary[slot];
  summary.mPresent = stats.mValid;
  summary.mAccuracy = accuracyOf(stats.mCount[aGameRecord::kShots], stats.mCount[aGameRecord::kHits]);
  summary.mKills = stats.mCount[aGameRecord::kKills];
  summary.mDeaths = stats.mCount[aGameRecord::kDeaths];
  summary.mTime = stats.mTime;
  if (sNoxNetwork* network = sNoxNetwork::get())
    network->sendSlotSummary(slot, summary.mAccuracy, summary.mKills, summary.mDeaths, summary.mTime,
                             summary.mPresent != 0);
  return true;
}

void aGame::takeChapterRecord(s32 slot, const ChapterSummary& summary) {
  if (!isSlot(slot)) return;
  ChapterSummary taken = summary;
  // The peer's figures feed ratings and records: nothing outside their range is kept.
  if (!std::isfinite(taken.mAccuracy)) taken.mAccuracy = 0.0f;
  taken.mAccuracy = std::clamp(taken.mAccuracy, 0.0f, 100.0f);
  if (!std::isfinite(taken.mTime) || taken.mTime < 0.0f) taken.mTime = 0.0f;
  taken.mKills = std::min<u32>(taken.mKills, cGameInfo::kStatCap);
  taken.mDeaths = std::min<u32>(taken.mDeaths, cGameInfo::kStatCap);
  taken.mPresent = taken.mPresent ? 1 : 0;
  mChapterSummary[slot] = taken;
}

void aGame::recordChapterTimes() {
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  if (!game || !info || isBenchmarkRun()) return;
  // Both players' chapter times agree: the host's time is the one kept.
  if (mChapterSummary[0].mPresent && mChapterSummary[1].mPresent) {
    const s32 own = game->isLocalSlot(1) && !game->isLocalSlot(0) ? 1 : 0;
    if (isHost())
      mChapterSummary[1 - own].mTime = mChapterSummary[own].mTime;
    else
      mChapterSummary[own].mTime = mChapterSummary[1 - own].mTime;
  }
  const cGameInfo::Progress& progress = info->getLiveGameInfo().mProgress;
  for (s32 slot = 0; slot < 2; ++slot) {
    const ChapterSummary& summary = mChapterSummary[slot];
    if (!game->isLocalSlot(slot) || !summary.mPresent) continue;
    const f32 ms = std::min(summary.mTime * 1000.0f, kChapterTimeCapMs);
    const u32 seconds = u32(ms / 1000.0f);
    const cGameSys::ChapterResult rated =
        cGameSys::rateChapter(progress.mChapter, summary.mAccuracy, summary.mKills, summary.mDeaths, seconds);
    const s32 points = cGameSys::getRankPoints(rated.mGrade, progress.mDifficulty);
    std::lock_guard guard(mLock);
    aGameRecord::withUserOf(slot, [&](sInfoMan& user) {
      cSystemInfo& records = user.getLiveSystemInfo();
      if (points > 0) records.addBalance(0, u32(points));
      // A damaged record's difficulty or chapter names no entry: nothing is kept.
      if (!aGameRecord::isChapterEntry(progress.mDifficulty, progress.mChapter)) return;
      cSystemInfo::ChapterResult& entry = records.mLive.mChapter[progress.mDifficulty][progress.mChapter];
      const u32 time = u32(ms);
      // The record keeps the lowest time and the best (lowest) rating.
      if (!entry.mSet || time < entry.mPoints) entry.mPoints = time;
      if (!entry.mSet || u32(rated.mGrade) < entry.mGrade) entry.mGrade = u32(rated.mGrade);
      entry.mSet = 1;
    });
  }
}

void aGame::recordChapterResults() {
  cGameSys* game = gameSys();
  sInfoMan* info = sInfoMan::get();
  cNoxMainState* main = cNoxMainState::get();
  if (!game || !info || isBenchmarkRun()) return;
  const cGameInfo::Progress progress = info->getLiveGameInfo().mProgress;
  const s32 chapter = progress.mChapter;
  const s32 difficulty = progress.mDifficulty;
  if (!aGameRecord::isChapterEntry(difficulty, chapter)) return;
  for (s32 slot = 0; slot < 2; ++slot) {
    if (!game->isLocalSlot(slot)) continue;
    std::lock_guard guard(mLock);
    aGameRecord::withUserOf(slot, [&](sInfoMan& user) {
      cSystemInfo& records = user.getLiveSystemInfo();
      if (info->getLiveGameInfo().mStats[slot].mValid) {
        records.mLive.mClearMask[difficulty] |= 1u << chapter;
        user.checkChapterAwards(chapter);
        // The story's end opens the score-attack mode.
        if (chapter == aGameRecord::kLastChapter) records.mLive.mProgressFlags |= cSystemInfo::kProgressScoreAttack;
      }
      const ChapterSummary& summary = mChapterSummary[slot];
      if (summary.mPresent && summary.mTime * 1000.0f < f32(kChapterTimeAwardMs))
        user.unlockAwardForPlayers(18, slot);
      if (main) main->setSystemFlag(aGameRecord::kSysChapterAwards);
      const s32* opens = std::find(std::begin(aGameRecord::kDocumentChapters), std::end(aGameRecord::kDocumentChapters),
                                   chapter);
      if (opens != std::end(aGameRecord::kDocumentChapters) && records.getHighestDifficulty(chapter) >= 0)
        records.mLive.mInitWord[aGameRecord::kLibraryWord] |= s32(2u << (opens - std::begin(aGameRecord::kDocumentChapters)));
    });
  }
}
