// The enemy manager: lifecycle, the move, spawning from placements, counters,
// holders, attack slots, claims and the limited sound requests.
#include "game/flow/manager/sEnemy.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/math/ZeRandom.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/flow/manager/sWorkUpdate.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"

// Runs the enemies as a work list: placements or direct calls create units, and move then updates
// them, counts the living and reports each dead enemy once. Around that list it keeps shared
// limits that enemies ask for before acting: counters, one holder per player, timed attack slots,
// player claims and a sound quota that move renews. Limits are tested and taken under the
// manager's lock, so two callers cannot both win the last place. In the usual co-op path only the
// host spawns, and it then sends the spawn to the peer.
ZE_DTI_DEFINE(sEnemy, sWork, 0, 0)

sEnemy* sEnemy::spInstance = nullptr;

namespace enemycpp {
sEnemy::StagePort gDefaultStagePort;
// Never null: setStagePort puts the default port back when it is given null, so stagePort can be
// used without a test.
sEnemy::StagePort* gpStagePort = &gDefaultStagePort;
// Every live unit of the enemy kind: kind byte 3, any id, any variant.
constexpr u32 kEnemyKindCode = (sEnemy::kEnemyKind << 24) | 0x00ffffffu;
constexpr f32 kAttackFreeMinSec = 3.0f, kAttackFreeSpanSec = 3.0f;  // a freed slot stays free 3-6 s
constexpr f32 kAttackBusyMinSec = 1.0f, kAttackBusySpanSec = 1.0f;  // a slot that falls busy by itself: 1-2 s
// Bits of a player's mClaim: the first marks the player as taken, the second lets a claim succeed
// during an event action.
constexpr u32 kClaimed = 0x1, kClaimInEvent = 0x4;
constexpr u32 kPlayerExempt = 0x80000;
constexpr s32 kControlNetwork = 2;
}  // namespace enemycpp

void sEnemy::setStagePort(StagePort* port) {
  enemycpp::gpStagePort = port ? port : &enemycpp::gDefaultStagePort;
}
sEnemy::StagePort& sEnemy::stagePort() { return *enemycpp::gpStagePort; }

// ---- Lifecycle

sEnemy::sEnemy() {
  spInstance = this;
  mLodCtrl.mpOwner = this;
  // Bounds the placement groups that spawnAll walks.
  mSetListMax = kSetListMax;
  sWork::reset();
  createTable(kWorkIdNum);
  // The qualified call names this class's version, the one that would run during construction
  // anyway, since a derived part does not exist yet.
  sEnemy::reset();
}

sEnemy::~sEnemy() {
  sEnemy::clear();
  // A manager made later has already replaced the pointer and must stay registered.
  if (spInstance == this) spInstance = nullptr;
}

void sEnemy::registerProperties(ZePropertyList* list) {
  sWork::registerProperties(list);
  // Each group marker needs its closing kGroupEnd marker, or the entries that follow would fall
  // into the wrong group.
  list->addMarker(this, ZeProperty::kGroup, "LOD Control");
  list->addMember(this, "mLodCtrl", ZeProperty::kClass, &mLodCtrl);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "ARMY wait");
  list->addMember(this, "mArmyWaitFlag", ZeProperty::kBool, &mArmyWaitFlag);
  list->addMember(this, "mArmyWaitTimer", ZeProperty::kF32, &mArmyWaitTimer);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void sEnemy::cleanup() {
  sWork::cleanup();
  // Puts the counter limits back to their default as well, while clear keeps the limits that were
  // set.
  sEnemy::reset();
}

void sEnemy::reset() {
  sWork::reset();
  resetGroupState(false);
  mLodCtrl.init();
}

void sEnemy::clear() {
  sWork::clear();
  sWork::reset();
  resetGroupState(true);
}

void sEnemy::resetGroupState(bool keepCounterMax) {
  mMoveLine = kMoveLine;
  // The guard covers the two helpers called below, which take no lock themselves.
  Lock guard = lock();
  mSpawnSerial = 0;
  mLivingNum = 0;
  mDeadNum = 0;
  resetCounters(keepCounterMax);
  mFocus = FocusPlayer{};
  mFocus2 = FocusPlayer{};
  mArmyWaitFlag = false;
  mArmyWaitTimer = 0.0f;
  for (cUnitHandle& holder : mpHolder) holder.clear();
  resetAttackSlots();
}

void sEnemy::killAll() {
  sWork::killAll();
  {
    Lock guard = lock();
    // The counts go to 0 but the limits stay. The inner scope ends the lock before
    // clearFocusPlayer is called.
    resetCounters(true);
  }
  clearFocusPlayer();
}

void sEnemy::resetCounters(bool keepMax) {
  for (Counter& c : mCounter) {
    c.mCount = 0;
    if (!keepMax) c.mMax = kCounterMaxDefault;
  }
}

void sEnemy::resetAttackSlots() {
  for (AttackSlot& slot : mAttackSlot) slot = AttackSlot{};
}

// ---- Work-list slots

uNoxModel* sEnemy::create(const ZeDTI* dti, u32 moveLine, bool append, u32 takeWorkId) {
  // The class test makes the casts to uEnemy below valid; another class is refused before a unit
  // is made.
  if (!dti || !dti->isKindOf(&uEnemy::DTI)) return nullptr;
  uNoxModel* unit = sWork::create(dti, moveLine, append, takeWorkId);
  if (!unit) return nullptr;
  Lock guard = lock();
  // Serials run 1-255 and wrap to 1: 0 stays "no serial".
  mSpawnSerial = u8(mSpawnSerial == 255 ? 1 : mSpawnSerial + 1);
  static_cast<uEnemy*>(unit)->mSpawnSerial = mSpawnSerial;
  // An enemy with a work id in a session is shared with the peer.
  const sNoxNetwork* net = sNoxNetwork::get();
  if (unit->mWorkId && net && net->isSessionUp()) static_cast<uEnemy*>(unit)->mNetShared = 1;
  // Counts the new enemy at once; the next move starts again from 0 and recounts.
  ++mLivingNum;
  return unit;
}

// Takes the two digits after the first "em" of the file name, in either case: "item10.x" gives 10
// and "Em07_a.x" gives 7, while "temp_em10" gives -1 because its first "em" has no digits behind
// it.
s32 sEnemy::getSetListIndex(const char* path) {
  if (!path) return -1;
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  // Searched from the base name on, so a dot in a folder name does not cut the name short.
  const char* dot = std::strrchr(base, '.');
  const size_t length = dot ? size_t(dot - base) : std::strlen(base);
  // Written as i + 1 < length because length is unsigned: length - 1 would wrap to a huge value
  // for an empty name.
  for (size_t i = 0; i + 1 < length; ++i) {
    // The cast to u8 matters, since tolower is undefined for a negative char.
    if (std::tolower(u8(base[i])) != 'e' || std::tolower(u8(base[i + 1])) != 'm') continue;
    // The first "em" decides: without two digits behind it the name has no
    // list index (negative, which entrySetList refuses).
    if (i + 3 < length && std::isdigit(u8(base[i + 2])) && std::isdigit(u8(base[i + 3])))
      return (base[i + 2] - '0') * 10 + (base[i + 3] - '0');
    return -1;
  }
  return -1;
}

bool sEnemy::keepWork(uNoxModel* unit) { return keepWorkOfKind(unit, getWorkKind(unit)); }

// The bits add up, so a uEm10 carries those of its base classes too. They are stored beside the
// work list, and later walks test a bit instead of the class again.
u32 sEnemy::getWorkKind(uNoxModel* unit) {
  u32 kind = 0;
  if (uNoxModel::isUnitKind(unit, enemycpp::kEnemyKindCode)) kind |= kWorkEnemyCode;
  if (unit->isKindOf(&uPawn::DTI)) kind |= kWorkPawn;
  if (unit->isKindOf(&uEnemy::DTI)) kind |= kWorkEnemy;
  if (unit->isKindOf(&uEm10::DTI)) kind |= kWorkEm10;
  return kind;
}

// Decides whether a unit stays in the list and counts it in the same step, so it must run once per
// unit and move. A second call would raise mLivingNum twice.
bool sEnemy::keepWorkOfKind(uNoxModel* unit, u32 kind) {
  const u32 state = unit->getState();
  if (state != cUnit::kStateInit && state != cUnit::kStateActive) return false;
  if (!(kind & kWorkEnemyCode)) return false;
  // A kept unit that is no pawn has no life to read and is counted neither as living nor as dead.
  if (kind & kWorkPawn) {
    if (static_cast<uPawn*>(unit)->mLife > 0)
      ++mLivingNum;
    else
      mbDeadSeen = true;
  }
  return true;
}

bool sEnemy::isSpawnStopped() {
  const cNoxMainState* main = cNoxMainState::get();
  // Without a main state nothing is stopped.
  return main && (main->mSystemFlag & kSystemSpawnStop);
}

bool sEnemy::isSetDone(s32 list, s32 no) {
  // Bit 7 of the group or bit 15 of the number: not from a placement.
  if ((list & 0x80) || (no & 0x8000)) return false;
  const cNoxMainState* main = cNoxMainState::get();
  // Without a main state no placement reads as done.
  return main && main->checkSetFlag(u32(list & 0xff), u32(no & 0xffff));
}

void sEnemy::setSetDone(s32 list, s32 no) {
  // Group and number as the placement fields hold them: 0xff and numbers
  // with bit 15 read negative and mark nothing.
  if (isSetDone(list, no) || s8(list) < 0 || s16(no) < 0) return;
  if (cNoxMainState* main = cNoxMainState::get()) main->setSetFlag(u32(list & 0xff), u32(no & 0xffff));
}

void sEnemy::clearSetDone(s32 list, s32 no) {
  // Does nothing unless the mark is set. The signed tests match those of setSetDone, so both
  // accept the same groups and numbers.
  if (!isSetDone(list, no) || s8(list) < 0 || s16(no) < 0) return;
  if (cNoxMainState* main = cNoxMainState::get()) main->clearSetFlag(u32(list & 0xff), u32(no & 0xffff));
}

// ---- Move

void sEnemy::move() {
  // Both are cleared before the update because keepWorkOfKind fills them while it walks the units.
  mLivingNum = 0;
  mbDeadSeen = false;
  const bool joined = updateWith([this](uNoxModel* unit, u32 kind) { return keepWorkOfKind(unit, kind); });
  // An inactive manager still refreshes its list and living count, but its timers, tokens, dead
  // reports and sound quota stand still.
  if (!mbActive) return;
  const f32 deltaFrames = enemyshared::deltaFrames();
  const f32 deltaSec = enemyshared::deltaSec();
  updateFocusPlayer(deltaFrames);
  updateFocusPlayer2(deltaFrames);
  updateArmyWait(getArmyLevel(), deltaSec);
  updateTokens();
  updateObjectGrants();
  mLodCtrl.update(deltaSec);
  moveCheck();
  // The dead report walks the units only when the update step kept one at no
  // life or the unit set changed (the units that joined were not tested);
  // nothing between the two steps changes a unit's life.
  if (mbDeadSeen || joined) reportDead();
  updateAttackSlots(deltaSec);
  Lock guard = lock();
  // Renews the sound quota, so kSoundLimit holds per kind and per active move.
  std::fill(std::begin(mSoundCount), std::end(mSoundCount), u8(0));
}

void sEnemy::reportDead() {
  // Local pointers, as in updateTokens; they are read again after a unit's
  // own code has run.
  uNoxModel* const* units = getUpdatedUnits().data();
  const u32* kinds = getWorkKinds().data();
  size_t num = getUpdatedUnits().size();
  for (size_t i = 0; i < num; ++i) {
    // The kind bit proves the class, so the static_cast below needs no further test.
    if (!(kinds[i] & kWorkEnemy)) continue;
    uEnemy* enemy = static_cast<uEnemy*>(units[i]);
    // mbDeadReported keeps an enemy that stays listed after its death from being counted again in
    // later moves.
    if (!enemy || enemy->mLife > 0 || enemy->mbDeadReported) continue;
    enemy->onFoundDead();
    // Written after the enemy's own code has run, so onFoundDead must not destroy the enemy.
    enemy->mbDeadReported = 1;
    ++mDeadNum;
    units = getUpdatedUnits().data();
    kinds = getWorkKinds().data();
    num = getUpdatedUnits().size();
  }
}

// ---- Queries

const sWork::SearchKind sEnemy::kDefaultKinds[] = {
    {0x10, 0xff, 0}, {0x11, 0xff, 0}, {0x12, 0xff, 0}, {0x13, 0xff, 0}, {0x14, 0xff, 0}, {0x15, 0xff, 0},
    {0x1f, 0xff, 0}, {0x92, 0xff, 0}, {0x0b, 0xff, 0}, {0x0c, 0xff, 0}, {0x0d, 0xff, 0}, {0x0e, 0xff, 0},
    {0x52, 0xff, 0}, {0x30, 0xff, 0}, {0x31, 0xff, 0}, {0x32, 0xff, 0}, {0x34, 0x00, 0}, {0x20, 0xff, 0},
    {0x21, 0xff, 0}, {0x22, 0xff, 0}, {0x23, 0xff, 0}, {0x24, 0xff, 0}, {0x25, 0xff, 0}, {0x26, 0xff, 0},
    {0x40, 0xff, 0}, {0x41, 0xff, 0}, {0x42, 0xff, 0}, {0x43, 0xff, 0}, {0xc5, 0xff, 0}, {0x44, 0xff, 0},
    {0x45, 0xff, 0}, {0x46, 0xff, 0}, {0xc0, 0xff, 0}, {0xc2, 0xff, 0}, {0xc3, 0xff, 0}, {0x83, 0xff, 0},
    {0x80, 0xff, 0}, {0x81, 0xff, 0}, {0x82, 0xff, 0},
};
// Derived from the table, so adding or removing a row needs no second edit.
const s32 sEnemy::kDefaultKindNum = s32(sizeof(kDefaultKinds) / sizeof(kDefaultKinds[0]));

uEnemy* sEnemy::searchEnemy(const SearchParam& param) {
  SearchParam whole = param;
  // The search range is widened on a copy: the caller's mFirst and mLast are ignored and its
  // parameter stays unchanged.
  whole.mFirst = 0;
  whole.mLast = 0x7fffffff;
  if (!whole.mpKinds) {
    whole.mpKinds = kDefaultKinds;
    whole.mKindNum = kDefaultKindNum;
  }
  uNoxModel* found = search(whole);
  // The search may find a unit that is no enemy when the caller gives its own kinds; that reads as
  // nothing found.
  return found && uNoxModel::isUnitKind(found, enemycpp::kEnemyKindCode) ? found->castTo<uEnemy>() : nullptr;
}

bool sEnemy::isActiveEnemy(cUnit* unit) const {
  const uEnemy* enemy = unit ? unit->castTo<uEnemy>() : nullptr;
  // The owner test rules out an enemy listed by another work manager, even if it is moving.
  return enemy && enemy->mpWorkOwner == this && enemy->isMove();
}

uEnemy* sEnemy::findBySerial(u32 serial) const {
  const UnitList& list = getWorkList();
  for (size_t i = 0; i < list.size(); ++i) {
    uEnemy* enemy = (getWorkKindAt(i) & kWorkEnemy) ? static_cast<uEnemy*>(list[i].get()) : nullptr;
    // Serials wrap after 255, so in a long session two live enemies can share one; the first in
    // list order is returned.
    if (enemy && enemy->mSpawnSerial == serial) return enemy;
  }
  return nullptr;
}

// ---- Spawning

uNoxModel* sEnemy::spawnFromSet(s32 list, s32 no, u32 takeWorkId) {
  // A placement yields nothing while spawning is stopped, once it is marked done, or while a unit
  // with its group and number is still found.
  if (isSpawnStopped() || isSetDone(list, no) || findBySetNo(u8(list), s16(no))) return nullptr;
  const rLayout* layout = getSetList(list);
  const rLayout::SetInfo* record = layout && no >= 0 ? layout->getSetInfo(u32(no)) : nullptr;
  if (!record) return nullptr;
  const ZeDTI* dti = getSetClass(list, no);
  cSetInfoPawn* info = record->mpInfo ? record->mpInfo->castTo<cSetInfoPawn>() : nullptr;
  // Class and record are both checked before create, so a bad placement leaves no half-made unit
  // in the list.
  if (!dti || !info) return nullptr;
  uNoxModel* unit = create(dti, kMoveLine, true, takeWorkId);
  if (!unit) return nullptr;
  // Narrowed as setSetDone reads them: group 0xff becomes -1, which later marks nothing as done.
  unit->mSetGroup = s32(s8(list));
  unit->mSetNo = s32(s16(no));
  // The same on every machine that spawns the placement.
  if (uEm10* em10 = unit->castTo<uEm10>()) em10->mUnitSeed = uEm10::placementSeed(list, no);
  info->applyToUnit(unit);
  // Comes last, so the FSM receives a unit that already has its placement numbers and the record's
  // values.
  stagePort().dispatchUnitToFsm(unit);
  return unit;
}

const ZeDTI* sEnemy::getSetClass(s32 list, s32 no) {
  const rLayout* layout = getSetList(list);
  const rLayout::SetInfo* record = layout && no >= 0 ? layout->getSetInfo(u32(no)) : nullptr;
  const ZeDTI* dti = record ? ZeDTI::findByName(record->mUnitClass.getText(), &uEnemy::DTI) : nullptr;
  // An abstract class cannot be made, so it counts as no class.
  return dti && !dti->isAbstract() ? dti : nullptr;
}

// Counts the request even when it is then refused. The status flag or the local-spawn stage lets
// any machine spawn for itself; otherwise only the host goes on, and it announces the unit to the
// peer.
uNoxModel* sEnemy::spawnEnemy(s32 list, s32 no, bool unmarkFirst) {
  cGameSys* sys = enemyshared::gameSys();
  {
    Lock guard = lock();
    if (sys) ++sys->mSpawnRequestCount;
  }
  ZeObject* object = getSetInfo(list, no);
  if (!object || !object->castTo<cSetInfoEnemy>()) return nullptr;
  // Must come before the spawn, because spawnFromSet refuses a placement still marked done.
  if (unmarkFirst) clearSetDone(list, no);

  const cNoxMainState* main = cNoxMainState::get();
  if ((main && (main->mStatusFlag & kStatusLocalSpawn)) || enemyshared::stageNo() == kLocalSpawnStage)
    return spawnFromSet(list, no, 0);

  // In co-op only the host spawns; the guest takes the enemy from the host's message.
  if (localMember() != hostMember()) return nullptr;
  uNoxModel* unit = spawnSet(list, no);
  if (!unit) return nullptr;
  static_cast<uEnemy*>(unit)->onHostSpawn();
  if (sNoxNetwork* net = sNoxNetwork::get())
    net->sendEnemySpawn(unit);
  Lock guard = lock();
  // Counts units the host really made, unlike mSpawnRequestCount above.
  if (sys) ++sys->mHostSpawnCount;
  return unit;
}

void sEnemy::spawnAll() {
  if (isSpawnStopped()) return;
  for (s32 list = 0; list < mSetListMax; ++list) {
    const s32 count = getSetCount(list);
    for (s32 no = 0; no < count; ++no) {
      const rLayout* layout = getSetList(list);
      const rLayout::SetInfo* record = layout ? layout->getSetInfo(u32(no)) : nullptr;
      if (!record || !ZeDTI::findByName(record->mUnitClass.getText(), &ZeObject::DTI)) continue;
      const cSetInfoPawn* info = record->mpInfo ? record->mpInfo->castTo<cSetInfoPawn>() : nullptr;
      if (!info) continue;
      // 1 spawns and leaves the done mark as it is, 2 clears the mark first so that the placement
      // can come again, and 3 clears it without spawning.
      switch (info->mJumpInit) {
        case 1:
          spawnSet(list, no);
          break;
        case 2:
          clearSetDone(list, no);
          spawnSet(list, no);
          break;
        case 3:
          clearSetDone(list, no);
          break;
        default:
          break;
      }
    }
  }
}

void sEnemy::callPlacementSlot(uEnemy* enemy) {
  // A group or number that reads negative marks nothing, so enemies made without a placement can
  // pass through.
  if (enemy) setSetDone(enemy->mSetGroup, enemy->mSetNo);
}

// ---- Claims and attack slots

bool sEnemy::claimPlayer(uPlayer* player) {
  if (!player || !enemyshared::isPlayer(player)) return false;
  // A player driven over the network is refused here, as is one with the exempt status bit.
  if (player->mControlKind == enemycpp::kControlNetwork || (player->mStatus & enemycpp::kPlayerExempt))
    return false;
  // Test and mark share one lock, so of two enemies claiming the same player only one gets true.
  Lock guard = lock();
  if (player->mClaim & enemycpp::kClaimed) return false;
  if (player->mActionNo == uPawn::kEventAction && !(player->mClaim & enemycpp::kClaimInEvent)) return false;
  player->mClaim = u8(player->mClaim | enemycpp::kClaimed);
  return true;
}

bool sEnemy::takeAttackSlot(cUnit* unit) {
  uPlayer* player = unit ? unit->castTo<uPlayer>() : nullptr;
  if (!player || !enemyshared::isPlayer(player) || player->mPlayerNo >= kPlayerNum) return false;
  Lock guard = lock();
  AttackSlot& entry = mAttackSlot[player->mPlayerNo];
  // -1 means no limit: the attack is allowed and no slot is used up.
  if (entry.mAvailable == -1) return true;
  if (entry.mAvailable == 0) return false;
  for (s32 j = 0; j < entry.mCount && j < kAttackSlotMax; ++j) {
    // Takes the lowest free slot: with mask 0110, slot 1 goes, the mask becomes 0100 and
    // mAvailable drops from 2 to 1.
    if (!(entry.mFreeMask & (1u << j))) continue;
    entry.mFreeMask &= ~(1u << j);
    entry.mFreeTimer[j] = 0.0f;
    // A slot taken by an attacker stays busy for this fixed time; one that falls busy by itself
    // gets a random time in updateAttackSlots.
    entry.mBusyTimer[j] = kAttackBusySec;
    --entry.mAvailable;
    return true;
  }
  return false;
}

void sEnemy::setAttackerLimit(s32 n) {
  // The slot table has 16 slots per player: a larger limit is held at 16.
  n = std::min(n, kAttackSlotMax);
  Lock guard = lock();
  for (AttackSlot& entry : mAttackSlot) {
    // A new limit forgets slots already taken, for each player.
    entry = AttackSlot{};
    if (n <= 0) {
      // Zero or less switches the limit off: takeAttackSlot then always grants, and
      // updateAttackSlots skips the entry.
      entry.mAvailable = entry.mCount = -1;
      continue;
    }
    entry.mAvailable = entry.mCount = n;
    // One bit per slot: a limit of 3 gives 0111. The test for 32 avoids a shift by the full width,
    // which is undefined.
    entry.mFreeMask = n == 32 ? ~0u : (1u << n) - 1;
    for (s32 j = 0; j < n; ++j) {
      const f32 r = ZeRandom::nextFloat();
      // Every slot draws its own time, so the slots do not all fall busy in the same frame.
      entry.mFreeTimer[j] = enemycpp::kAttackFreeMinSec + enemycpp::kAttackFreeSpanSec * r;
    }
  }
}

void sEnemy::updateAttackSlots(f32 deltaSec) {
  Lock guard = lock();
  for (s32 slot = 0; slot < kPlayerNum; ++slot) {
    AttackSlot& entry = mAttackSlot[slot];
    // Entries without a limit have no timers to run, and those of an inactive player stay frozen.
    if (entry.mCount < 0 || !enemyshared::isPlayerActive(slot)) continue;
    for (s32 j = 0; j < entry.mCount && j < kAttackSlotMax; ++j) {
      const u32 bit = 1u << j;
      if (entry.mFreeMask & bit) {
        entry.mFreeTimer[j] -= deltaSec;
        // On lapsing, the slot changes state with a fresh time: 0.3 s left and a step of 0.5 s
        // turn it busy, and the 0.2 s overshoot is dropped. Mask and mAvailable must change
        // together, as takeAttackSlot relies on both.
        if (entry.mFreeTimer[j] > 0.0f) continue;
        const f32 r = ZeRandom::nextFloat();
        entry.mFreeTimer[j] = 0.0f;
        entry.mBusyTimer[j] = enemycpp::kAttackBusyMinSec + enemycpp::kAttackBusySpanSec * r;
        entry.mFreeMask &= ~bit;
        --entry.mAvailable;
      } else {
        entry.mBusyTimer[j] -= deltaSec;
        // The way back: a lapsed busy slot becomes free again, whether an attacker took it or it
        // fell busy by itself.
        if (entry.mBusyTimer[j] > 0.0f) continue;
        const f32 r = ZeRandom::nextFloat();
        entry.mBusyTimer[j] = 0.0f;
        entry.mFreeTimer[j] = enemycpp::kAttackFreeMinSec + enemycpp::kAttackFreeSpanSec * r;
        entry.mFreeMask |= bit;
        ++entry.mAvailable;
      }
    }
    // The upper bound cannot be below 0 here, since negative counts were skipped above; clamp
    // needs its bounds in order.
    entry.mAvailable = std::clamp(entry.mAvailable, 0, entry.mCount);
  }
}

// ---- Counters and holders

bool sEnemy::isCounterFull(s32 n) {
  // A counter that does not exist reads full: nothing may start on it.
  if (n < 0 || n >= kCounterNum) return true;
  Lock guard = lock();
  // With a limit of 2 the counter is full at 2. A negative limit is full even at 0.
  return mCounter[n].mCount >= mCounter[n].mMax;
}

s32 sEnemy::getCounter(s32 n) {
  // Reads 0 here although isCounterFull calls the same number full, so test that method before
  // starting anything.
  if (n < 0 || n >= kCounterNum) return 0;
  Lock guard = lock();
  return mCounter[n].mCount;
}

void sEnemy::setCounterMax(s32 n, s32 m) {
  if (n < 0 || n >= kCounterNum) return;
  Lock guard = lock();
  // The count stays: a limit set below it makes the counter full until the count falls under the
  // new limit.
  mCounter[n].mMax = m;
}

void sEnemy::setCounterMaxAll(s32 m) {
  Lock guard = lock();
  for (Counter& c : mCounter) {
    c.mMax = m;
    // Also restarts the counts. A negative limit is copied into the count, so -1 against -1 still
    // reads full.
    c.mCount = m < 0 ? m : 0;
  }
}

bool sEnemy::isHolderFree(s32 n, cUnit* unit) {
  if (n < 0 || n >= kPlayerNum) return false;
  Lock guard = lock();
  const cUnit* holder = mpHolder[n].get();
  // The unit that already holds the place also finds it free. The answer can be outdated once the
  // lock is gone; tryHold tests and takes in one step.
  return !holder || holder == unit;
}

bool sEnemy::tryHold(s32 n, cUnit* unit) {
  if (n < 0 || n >= kPlayerNum || !unit) return false;
  Lock guard = lock();
  const cUnit* holder = mpHolder[n].get();
  // Asking again is harmless: the present holder gets true and another unit false.
  if (holder) return holder == unit;
  mpHolder[n] = unit;
  return true;
}

bool sEnemy::releaseSlot(s32 n, cUnit* unit) {
  if (n < 0 || n >= kPlayerNum || !unit) return false;
  Lock guard = lock();
  // Only the holder can give the place up, so a late release by an earlier holder does not drop
  // the new one.
  if (mpHolder[n].get() != unit) return false;
  mpHolder[n].clear();
  return true;
}

// ---- Sound requests

bool sEnemy::passSoundLimit(s32 kind) {
  if (kind < 0 || kind >= kSoundKindNum) return false;
  Lock guard = lock();
  // At the limit the request is refused without being counted; it is not kept for the next move.
  if (mSoundCount[kind] >= kSoundLimit) return false;
  ++mSoundCount[kind];
  return true;
}

bool sEnemy::playSeLimited(s32 kind, cResource* resource, s32 number, const void* emitter) {
  // The quota is used up before the sound system is looked up, so true means the limit let the
  // request pass, even if no sound system exists to play it.
  if (!passSoundLimit(kind)) return false;
  if (sNoxSound* sound = sNoxSound::get()) sound->playSe(resource, number, emitter);
  return true;
}

bool sEnemy::playSeAtLimited(s32 kind, cResource* resource, s32 number, const void* emitter, const ZeVector3& pos) {
  if (!passSoundLimit(kind)) return false;
  // playSeAt takes the position as an array of floats, so the vector is unpacked first.
  const f32 p[3] = {pos.x, pos.y, pos.z};
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeAt(resource, number, emitter, p);
  return true;
}

bool sEnemy::playSeOnJointExLimited(s32 kind, cResource* resource, s32 number, const void* emitter, cUnit* unit) {
  // Shares its quota with the other limited calls of the same kind, whichever way the sound is
  // placed.
  if (!passSoundLimit(kind)) return false;
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeOnJointEx(resource, number, emitter, unit);
  return true;
}

bool sEnemy::playSeOnJointLimited(s32 kind, cResource* resource, s32 number, const void* emitter, cUnit* unit,
                                  s32 joint) {
  // A refused request returns before the joint or unit is used.
  if (!passSoundLimit(kind)) return false;
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeOnJoint(resource, number, emitter, unit, joint);
  return true;
}
