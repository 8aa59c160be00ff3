// The player manager: slots, creation and removal, hit groups, start
// positions, the per-frame shared state, gold and treasure, mine effects.
#include "game/flow/manager/sPlayer.h"

#include <algorithm>
#include <cmath>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sWork.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/pad/sNoxPad.h"

// Keeps the player units in a fixed table of slots and carries the state they share. Creation
// reads the live save block, fills a slot and hands the unit to the unit manager; removal empties
// the slot first and kills the unit after. Each moveFrame drops slots whose unit is gone, removes
// players that are no longer live, steps the timers and swaps the event position buffers, so a
// position pushed in one frame becomes readable after the next step. Hooks registered by the
// constructor let sInfoMan, cGameSys and sWork query slots through spInstance. Many setters take
// the system lock around a single write.
ZE_DTI_DEFINE(sPlayer, cSystem, 0, 0)

sPlayer* sPlayer::spInstance = nullptr;
u32 sPlayer::sSerial = 0;
sPlayer::Port* sPlayer::spPort = nullptr;

namespace player_manager {

// Main-system status flag: the game is stopped (no water splash).
constexpr u32 kStatusNoSplash = 0x800;
constexpr f32 kPosLimit = 1e8f;

// A null unit counts as not live, so callers can pass a slot's handle result straight in. Any
// state other than init or active fails, and moveFrame removes a player on exactly this test.
bool isLive(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

// The comparison is written as a negated range check so that NaN, which fails both comparisons, is
// rejected along with infinities and values of 1e8 or more in size. Callers keep the position they
// had when this returns false.
bool isPosUsable(const f32 (&v)[3]) {
  for (f32 c : v)
    if (!(c > -kPosLimit && c < kPosLimit)) return false;
  return true;
}

}  // namespace player_manager

void sPlayer::setPort(Port* port) { spPort = port; }


sPlayer::sPlayer() {
  spInstance = this;
  // The fields are set before the hooks go in, so a query that arrives through a hook finds
  // initialised tables.
  resetFields();
  sInfoMan::setCaptureSource(&sPlayer::captureSlot);
  cGameSys::setComputerQuery(&sPlayer::isComputerSlot);
  // The item search's pick-up filter asks the searching player's partner think.
  sWork::setThinkQuery([](uPlayer* player) { return player ? player->getPartnerThink() : nullptr; });
}

sPlayer::~sPlayer() {
  cleanup();
  // The constructor overwrites spInstance without a check. If a newer manager has already taken
  // over, the hooks belong to it, and destroying this one must leave them in place.
  if (spInstance == this) {
    spInstance = nullptr;
    sInfoMan::setCaptureSource(nullptr);
    cGameSys::setComputerQuery(nullptr);
    sWork::setThinkQuery(nullptr);
  }
}

// Used as a plain function pointer by cGameSys, so it finds the manager through spInstance. No
// manager, a slot out of range and an empty slot all answer false.
bool sPlayer::isComputerSlot(s32 slot) {
  const uPlayer* p = spInstance ? spInstance->getPlayer(slot) : nullptr;
  return p && p->mControlKind == cGameSys::kControlComputer;
}

bool sPlayer::captureSlot(s32 slot, cPlayerInfo::Capture* out) {
  uPlayer* p = spInstance ? spInstance->getPlayer(slot) : nullptr;
  // A non-null player also proves that slot is in range, which the mTreasure[slot] access further
  // down relies on.
  if (!p || !out) return false;
  out->mClassId = p->getKindId();
  out->mLife = p->mLife;
  out->mLifeMax = p->mLifeMax;
  const ZeVector3 angle = p->getAngle();
  const f32 pos[3] = {p->mPos.x, p->mPos.y, p->mPos.z}, ang[3] = {angle.x, angle.y, angle.z};
  for (s32 i = 0; i < 3; ++i) out->mPos[i] = pos[i], out->mAngle[i] = ang[i];
  out->mStateWord[0] = s32(p->mGold);
  out->mStateWord[1] = s32(p->mGoldSub);
  // The ring and the slot after it: slots 0-9 of the inventory.
  for (s32 i = 0; i < 10; ++i) {
    cPlayerInfo::Capture::CapturedItem& item = out->mItem[i];
    // The entry is reset before the empty-slot test, so an empty inventory slot leaves a default
    // item in the capture and not whatever the caller's buffer held.
    item = cPlayerInfo::Capture::CapturedItem();
    const cItem* e = p->mItemManager.getSlot(i);
    if (!e) continue;
    // The save entry keeps levels, sub-values and a launcher's loaded round.
    cPlayerInfo::Item saved;
    cItemManager::writeEntry(*e, &saved);
    item.mId = saved.mId;
    item.mCount = saved.mCount;
    std::copy(std::begin(saved.mValue), std::end(saved.mValue), item.mValue);
    item.mEquip = saved.mEquip;
    item.mLevelWord = saved.mLevelWord;
    std::copy(std::begin(saved.mState), std::end(saved.mState), item.mState);
    item.mStateWord = saved.mStateWord;
  }
  // Each tally entry is packed into one word, id in the low half and count in the high half: id
  // 0x0123 with count 2 becomes 0x00020123. createPlayerFromInfo unpacks the same layout, so the
  // two must change together.
  out->mbHasControl = false;
  const Treasure* table = spInstance->mTreasure[slot];
  for (s32 i = 0; i < kTreasureNum; ++i) out->mList[i] = s32(u32(table[i].mId) | u32(table[i].mCount) << 16);
  return true;
}

void sPlayer::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageBegin, "MineEffSe");
  // Exposes the minimum gap in seconds between mine sounds to the property list. restartPlayers
  // and resetFields both put the default back, so a value set through the list lasts only until
  // one of them runs.
  list->addMember(this, "MINE_TIMER_SE", ZeProperty::kF32, &MINE_TIMER_SE);
  list->addMarker(this, ZeProperty::kPageEnd, "");
}

cGameSys* sPlayer::gameSys() { return sInfoMan::env().mpGameSys; }

cGameInfo* sPlayer::gameInfo() {
  sInfoMan* info = sInfoMan::get();
  return info ? &info->getLiveGameInfo() : nullptr;
}

u32 sPlayer::newSerial() {
  cSystem::Lock guard = spInstance ? spInstance->lock() : cSystem::Lock();
  // Zero is skipped when the counter wraps, so a serial handed out is never 0. Without a manager
  // there is no lock to take and the guard is empty.
  if (++sSerial == 0) sSerial = 1;
  return sSerial;
}

uBefPlayer* sPlayer::getBefPlayer() const { return static_cast<uBefPlayer*>(mpBefPlayer.get()); }
uAftPlayer* sPlayer::getAftPlayer() const { return static_cast<uAftPlayer*>(mpAftPlayer.get()); }

// ---- Slot queries

uPlayer* sPlayer::getPlayer(s32 n) const { return n >= 0 && n < kSlotNum ? mpPlayer[n].get() : nullptr; }

// Compares addresses only, so a pointer that matches no slot is never dereferenced. A unit found
// in a slot must also be live; one on its way out answers false.
bool sPlayer::isPlayer(const cUnit* unit) const {
  if (!unit) return false;
  for (const auto& slot : mpPlayer)
    if (slot.get() == unit) return player_manager::isLive(unit);
  return false;
}

bool sPlayer::isPlayerActive(s32 n) const { return player_manager::isLive(getPlayer(n)); }

uPlayer* sPlayer::getFirstLocalPlayer() const {
  for (const auto& slot : mpPlayer)
    if (uPlayer* p = slot.get(); p && p->mControlKind == cGameSys::kControlLocal) return p;
  return nullptr;
}

uPlayer* sPlayer::findPlayerByKind(u32 id) const {
  // Takes the 16-bit character id out of the middle of the kind id word: 0x01000203 shifted right
  // by 8 and masked gives 0x0002, so the costume byte and the kind byte don't affect the match.
  for (const auto& slot : mpPlayer)
    if (uPlayer* p = slot.get(); p && ((p->getKindId() >> 8) & 0xffff) == id) return p;
  return nullptr;
}

// Besides returning the player, this copies the slot's control kind and user index from the game
// system into the unit, so a change made there after creation reaches the player.
uPlayer* sPlayer::getPlayerSynced(s32 n) const {
  uPlayer* p = getPlayer(n);
  if (cGameSys* gs = gameSys(); p && gs) {
    p->mControlKind = gs->getControlKind(n);
    p->mUserNo = u8(gs->getUserIndex(n));
  }
  return p;
}

// Mode 0 returns the first live player in slot order within range, mode 1 the nearest and mode 2
// the farthest. A maxDist of zero or less means no limit. Null comes back for any other mode or
// when nobody qualifies.
uPlayer* sPlayer::findPlayerByDistance(s32 mode, const ZeVector3& point, f32 maxDist) {
  if (mode < 0 || mode > 2) return nullptr;
  cSystem::Lock guard = lock();
  uPlayer* found = nullptr;
  f32 best = 0.0f;
  for (const auto& slot : mpPlayer) {
    uPlayer* p = slot.get();
    if (!player_manager::isLive(p)) continue;
    const f32 dx = p->mPos.x - point.x, dy = p->mPos.y - point.y, dz = p->mPos.z - point.z;
    const f32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (maxDist > 0.0f && d > maxDist) continue;
    if (mode == 0) return p;
    // Nearest: a later slot wins a tie; farthest: an earlier one does.
    if (!found || (mode == 1 ? d <= best : d > best)) {
      found = p;
      best = d;
    }
  }
  return found;
}

// With -1 the lowest empty slot is returned; with a real index that index comes back only if it is
// empty. In both cases -1 means nothing is available, so callers test for a negative result.
s32 sPlayer::findFreeSlot(s32 n) {
  cSystem::Lock guard = lock();
  if (n == -1) {
    if (mPlayerNum >= kSlotNum) return -1;
    for (s32 i = 0; i < kSlotNum; ++i)
      if (!mpPlayer[i].get()) return i;
    return -1;
  }
  if (n < 0 || n >= kSlotNum) return -1;
  return mpPlayer[n].get() ? -1 : n;
}

// The first player in slot order who isn't local decides: 0 for a computer, 2 for a network
// player. With a computer in slot 0 and a network player in slot 1 the result is 0. Local players
// alone, or no players, give 1.
s32 sPlayer::getPlayKind() const {
  for (const auto& slot : mpPlayer) {
    const uPlayer* p = slot.get();
    if (!p) continue;
    if (p->mControlKind == cGameSys::kControlComputer) return 0;
    if (p->mControlKind == cGameSys::kControlNetwork) return 2;
  }
  return 1;
}

bool sPlayer::isDemoPlay() const {
  const cGameSys* gs = gameSys();
  return gs && gs->mDemoPlay != 0;
}

void sPlayer::raiseLifeOneToTwo() const {
  for (const auto& slot : mpPlayer)
    if (uPlayer* p = slot.get(); p && p->mLife == 1 && !p->isInactive()) p->mLife = 2;
}

bool sPlayer::isPartnerWaitLong() const {
  for (const auto& slot : mpPlayer) {
    const uPlayer* p = slot.get();
    // The partner think test comes before the query on it, so a computer player without one is
    // passed over.
    if (player_manager::isLive(p) && p->mControlKind == cGameSys::kControlComputer && p->hasPartnerThink() &&
        p->getPartnerWaitLong() == 1)
      return true;
  }
  return false;
}

bool sPlayer::isPartnerNavBlocked() const {
  for (const auto& slot : mpPlayer) {
    const uPlayer* p = slot.get();
    if (player_manager::isLive(p) && p->mControlKind == cGameSys::kControlComputer && p->hasPartnerThink() &&
        p->getPartnerNavBlocking())
      return true;
  }
  return false;
}

bool sPlayer::updateCoopReady(s32 n) {
  s32 count = 0;
  for (const auto& slot : mpPlayer)
    if (const uPlayer* p = slot.get(); p && p->mbPairReady) ++count;
  // The result is stored as well as returned. moveFrame calls this with 2 every frame, so a value
  // left by a call with another n lasts only until the next step.
  mbCoopReady = count >= n;
  return mbCoopReady;
}

// ---- Creation and removal

uPlayer* sPlayer::createPlayer(const ZeDTI* dti, s32 n) {
  // The type is checked before anything is allocated, so a null or unrelated class creates no
  // object. The later cast guards the result again and deletes an object that turns out not to be
  // a player.
  if (!dti || !dti->isKindOf(&uPlayer::DTI)) return nullptr;
  n = findFreeSlot(n);
  if (n < 0) return nullptr;
  ZeObject* object = const_cast<ZeDTI*>(dti)->newInstance();
  if (!object) return nullptr;
  uPlayer* unit = object->castTo<uPlayer>();
  if (!unit) {
    delete object;
    return nullptr;
  }
  if (sUnit* units = sUnit::get()) units->addUnit(kPlayerMoveLine, unit);
  unit->setFix(true);
  unit->mSerial = newSerial();
  // removePlayer trusts this byte to find the slot, so it must match the index under which the
  // unit is stored just below.
  unit->mPlayerNo = u8(n);
  cSystem::Lock guard = lock();
  mpPlayer[n] = unit;
  ++mPlayerNum;
  return unit;
}

uPlayer* sPlayer::createPlayerFromInfo(s32 n) {
  cGameInfo* info = gameInfo();
  if (!info || n < 0 || n >= kSlotNum) return nullptr;
  cPlayerInfo::PlayerBlock& block = info->mPlayer.block(cPlayerInfo::kLive);
  const cPlayerInfo::Header& h = block.mHeader[n];
  // The header's present mark decides whether the slot has saved data; without it no unit is made,
  // even for a slot the game system calls active.
  if (!h.mPresent) return nullptr;
  // The kind id word 0x01IIIIVV: kind, character id, costume.
  const u32 classId = ((u32(h.mKind) << 16 | (u32(h.mId) & 0xffff)) << 8) | (u32(h.mVariant) & 0xff);
  uPlayer* unit = createPlayer(ZeDTI::findById(classId), n);
  if (!unit) return nullptr;

  if (const cGameSys* gs = gameSys()) {
    unit->mControlKind = gs->getControlKind(n);
    unit->mTeamNo = u8(gs->mTeamNo[n]);
    unit->mUserNo = u8(gs->getUserIndex(n));
  }
  // A player saved down or nearly so comes back with 3 (or its maximum).
  s32 life = h.mLife <= 2 ? 3 : h.mLife;
  const s16 lifeMax = s16(h.mLifeMax);
  if (life < 0) life = 0;
  if (life > lifeMax) life = lifeMax;
  unit->mLife = s16(life);
  unit->mLifeMax = lifeMax;
  if (player_manager::isPosUsable(h.mPos)) unit->mPos = ZeVector3{h.mPos[0], h.mPos[1], h.mPos[2]};
  unit->setAngle(ZeVector3{h.mAngle[0], h.mAngle[1], h.mAngle[2]});
  unit->mGold = u32(h.mStateWord[0]);
  unit->mGoldSub = u32(h.mStateWord[1]);
  unit->setupInventory(block.mItem[n], block.mItemCount[n]);
  // The slot's tally words hold the item id in the low half and the count in the high half.
  cSystem::Lock guard = lock();
  for (s32 i = 0; i < kTreasureNum; ++i) {
    const u32 word = u32(block.mList[n][i]);
    mTreasure[n][i] = Treasure{u16(word & 0xffff), u16(word >> 16)};
  }
  return unit;
}

void sPlayer::createPlayers() {
  sUnit* units = sUnit::get();
  if (!getBefPlayer()) {
    auto* bef = new uBefPlayer;
    bef->setFix(true);
    if (units) units->insertUnit(0, bef);
    mpBefPlayer = bef;
  }
  if (!getAftPlayer()) {
    auto* aft = new uAftPlayer;
    aft->setFix(true);
    if (units) units->addUnit(7, aft);
    mpAftPlayer = aft;
  }
  const cGameSys* gs = gameSys();
  for (s32 n = 0; n < kSlotNum; ++n)
    if (gs && gs->isActiveSlot(n)) createPlayerFromInfo(n);
  // Runs after all slots are filled, because it sets masks only on players that already exist.
  setupHitGroups();
  for (const auto& slot : mpPlayer)
    if (uPlayer* p = slot.get()) {
      // Players begin with their pads stopped and any pending hit cancelled;
      // setAllControlStop(false) is the call here that releases all of them.
      p->setPadStop(true);
      p->cancelHit();
    }
}

uPlayer* sPlayer::createPlayerInSlot(s32 n, u32 itemKind, u32 itemNo, s32 team) {
  // An occupied slot is refused before any item or control setting is written, so a failed call
  // doesn't disturb the player standing there.
  if (n >= 0 && n < kSlotNum && mpPlayer[n].get()) return nullptr;
  cGameInfo* info = gameInfo();
  cGameSys* gs = gameSys();
  if (info && n >= 0 && n < kSlotNum) info->setPlayerItems(u32(n), itemKind, itemNo);
  if (gs) {
    // The host runs the new computer player; a guest mirrors it.
    const bool host = gs->mMemberIndex == gs->mHostIndex;
    gs->setControlKind(n, host ? cGameSys::kControlComputer : cGameSys::kControlNetwork);
    gs->setUserIndex(n, -1);
    gs->setTeamNo(n, team);
  }
  // Control kind, user index and team must already be in the game system here, since
  // createPlayerFromInfo copies them from there into the unit. The slot's active bit is set only
  // once the unit exists.
  uPlayer* unit = createPlayerFromInfo(n);
  if (unit && gs) gs->mActiveMask |= 1u << n;
  return unit;
}

// Drops the handle and the count together. The callers hold the lock and have checked that n is in
// range; the unit itself isn't touched.
void sPlayer::emptySlot(s32 n) {
  mpPlayer[n].clear();
  if (mPlayerNum > 0) --mPlayerNum;
}

void sPlayer::removePlayer(uPlayer* unit) {
  if (!unit) return;
  {
    // Only the unit its slot byte names is taken out: another unit (a stale
    // one, or a player that never had a slot) changes no slot and no count.
    cSystem::Lock guard = lock();
    const s32 n = unit->mPlayerNo;
    if (n < kSlotNum && mpPlayer[n].get() == unit) emptySlot(n);
  }
  // The slot is already empty at this point, so lookups by slot no longer return the unit while it
  // is being taken down. These calls also run after the lock has been released.
  unit->setFix(false);
  unit->preDelete();
  unit->kill();
}

void sPlayer::removePlayerAt(s32 n) {
  if (n >= 0 && n < kSlotNum) removePlayer(mpPlayer[n].get());
}

void sPlayer::removePlayerInSlot(s32 n) {
  // Unlike removePlayerAt, this also clears the slot's active bit, and does so even when the slot
  // holds no unit. createPlayers then skips the slot.
  if (cGameSys* gs = gameSys(); gs && n >= 0 && n < 32) gs->mActiveMask &= ~(1u << n);
  if (n >= 0 && n < kSlotNum && mpPlayer[n].get()) removePlayer(mpPlayer[n].get());
}

// ---- Operations on the players

void sPlayer::setAllControlStop(bool stop) {
  for (const auto& slot : mpPlayer)
    if (uPlayer* p = slot.get()) {
      p->setPadStop(stop);
      p->cancelHit();
    }
}

void sPlayer::setupHitGroups() {
  const cGameSys* gs = gameSys();
  for (s32 i = 0; i < kSlotNum; ++i) {
    uPlayer* p = mpPlayer[i].get();
    if (!p) continue;
    // Bits 4-6: the enemy and object groups every player's attacks reach.
    u32 hostile = 0x70;
    if (gs && gs->isActiveSlot(i)) {
      // Outside story mode a slot is hostile when its team differs; in story mode one setting
      // decides for all of them. With slot 0 on team 0 and only slot 1 on another team, slot 0
      // gets 0x70 | 0x2 = 0x72 and its own group is 0x1.
      for (s32 j = 0; j < kSlotNum; ++j) {
        if (j == i) continue;
        const bool hostileSlot = gs->mPlayMode != cGameSys::kModeStory ? gs->mTeamNo[j] != gs->mTeamNo[i]
                                                                         : gs->getMember(2) == 1;
        if (hostileSlot) hostile |= 1u << j;
      }
    }
    p->mHostileMask = hostile;
    p->mOwnGroup = 1u << i;
    // The words the hit file's set-up and the player's shots take, and the
    // nodes already made from a hit file loaded before this call.
    p->setHitMasks(hostile, 1u << i);
  }
}

void sPlayer::placeAtStart(s32 n) {
  uPlayer* p = getPlayer(n);
  const cGameSys* gs = gameSys();
  cGameInfo* info = gameInfo();
  if (!p || !gs || !info) return;
  s32 k;
  bool twoSide;
  // Story mode picks the record by the stage entry and puts odd slots at the partner's place. The
  // other modes give each slot its own record, so nobody needs the partner's place.
  if (gs->mPlayMode == cGameSys::kModeStory) {
    k = info->mProgress.mStageEntry;
    twoSide = true;
  } else {
    // The start-order word the lobbies drew, not the side word: in score
    // attack that holds the character chosen.
    k = gs->mStartOrder[n];
    twoSide = false;
  }
  const s32 stage = info->mProgress.mStage;
  // Stages below 100 override both branches: record 0 is used and the players share it as a pair,
  // whatever the mode.
  if (stage < 100) {
    k = 0;
    twoSide = true;
  }
  const cStartPosTable* table = cStartPosTable::get();
  // The stage number splits into hundreds and remainder, so 203 looks up group 2, stage 3. When no
  // record is found the player keeps his position and angle but is still synced and restarted.
  const cStartPosTable::Record* r = table ? table->getRecord(stage / 100, stage % 100, k) : nullptr;
  if (r) {
    // Side 1 stands at the partner's place of the record.
    const bool second = twoSide && (n & 1);
    const ZeVector3 at = second ? r->partnerPos() : ZeVector3{r->mPos.x, r->mPos.y, r->mPos.z};
    const f32 v[3] = {at.x, at.y, at.z};
    if (player_manager::isPosUsable(v)) p->mPos = at;
    p->setAngle(ZeVector3{0.0f, second ? r->partnerYaw() : r->mAngle.y, 0.0f});
  }
  // A warp, not a move: the stage push-out would sweep the player from
  // where he stood before (the origin for a new one) and stop him at the
  // first wall between.
  p->syncWarpPosition(true, true);
  p->restartStage();
}

void sPlayer::restartPlayers() {
  for (const auto& slot : mpPlayer)
    if (uPlayer* p = slot.get()) p->restartStage();
  // An entry of -1 means no effect is held, and playMineEffect skips the kill for it. The ring
  // index goes back to 0 with the entries.
  for (s32& e : mMineEffect) e = -1;
  mMineEffectNo = 0;
  mMineCount = 0;
  mMineSeTimer = 0.0f;
  MINE_TIMER_SE = kMineTimerSeDefault;
}

void sPlayer::resetAllActions() {
  for (const auto& slot : mpPlayer) {
    uPlayer* p = slot.get();
    if (!p) continue;
    // A weapon from the special slot is released before the action is reset. stepAction then runs
    // at once, so action 0 is processed here without waiting for the player's own step.
    const cItem* equip = p->mItemManager.getSlot(cItemManager::kSelectEquip1);
    if (equip && equip->SlotNo == u32(cItemManager::kSlotSpecial)) releaseSlot10Weapon(p, 0, 1, true);
    p->requestAction(0);
    p->stepAction();
  }
}

void sPlayer::resetPartnerMoves() {
  for (const auto& slot : mpPlayer) {
    uPlayer* p = slot.get();
    if (player_manager::isLive(p) && p->mControlKind == cGameSys::kControlComputer && p->hasPartnerThink())
      p->resetPartnerMove();
  }
}

void sPlayer::raiseDownedLife() {
  // Same test as raiseLifeOneToTwo, but the change goes through the unit's setLife under the lock
  // and isn't written straight to mLife.
  for (const auto& slot : mpPlayer)
    if (uPlayer* p = slot.get(); p && p->mLife == 1 && !p->isInactive()) setLifeLocked(p, 2);
}

void sPlayer::setEventFlag(u32 bits) {
  cSystem::Lock guard = lock();
  mEventFlag |= bits;
  // A set bit is visible in the frame copy at once. The whole word is copied, so a clear made
  // earlier in the same frame shows up now too.
  mEventFlagNow = mEventFlag;
}

void sPlayer::clearEventFlag(u32 bits) {
  cSystem::Lock guard = lock();
  // Only the master word changes. Readers of mEventFlagNow go on seeing the bit until the next
  // moveFrame or setEventFlag copies the word over.
  mEventFlag &= ~bits;
}

// ---- Locked setters

void sPlayer::addContactCount(uPlayer* unit, s32 n) {
  if (!unit) return;
  cSystem::Lock guard = lock();
  // Adds to a per-frame tally: moveFrame sets it to 0 for every live player before the push-outs
  // count again.
  unit->mContactNum += n;
}

void sPlayer::setContactShape(uPlayer* unit, s32 i, const void* shape) {
  if (!unit || i < 0 || i >= uPlayer::kContactNum) return;
  cSystem::Lock guard = lock();
  unit->mpContactShape[i] = shape;
}

void sPlayer::setContactPlayer(uPlayer* unit, s32 i, uPlayer* other) {
  if (!unit || i < 0 || i >= uPlayer::kContactNum) return;
  cSystem::Lock guard = lock();
  unit->mpContactPlayer[i] = other;
}

void sPlayer::setLifeLocked(uPlayer* unit, s32 n) {
  if (!unit) return;
  cSystem::Lock guard = lock();
  unit->setLife(n);
}

void sPlayer::addLifeLocked(uPlayer* unit, s32 n) {
  if (!unit) return;
  cSystem::Lock guard = lock();
  unit->addLife(n);
}

void sPlayer::setPlayerValue(uPlayer* unit, u8 b) {
  if (!unit) return;
  cSystem::Lock guard = lock();
  unit->mValue = b;
}

void sPlayer::setVoiceCueLocked(uPlayer* unit, u8 kind, f32 time) {
  if (!unit) return;
  cSystem::Lock guard = lock();
  unit->setVoiceCue(kind, time);
}

void sPlayer::setSubCueLocked(uPlayer* unit, u8 kind, f32 time) {
  if (!unit) return;
  cSystem::Lock guard = lock();
  unit->mSubCueKind = kind;
  unit->mSubCueTime = time;
}

void sPlayer::requestVoiceLocked(uPlayer* unit, s32 channel, s32 no, u32 flags) {
  if (!unit) return;
  cSystem::Lock guard = lock();
  unit->requestVoice(channel, no, flags);
}

// ---- Shared timers, lists and tallies

void sPlayer::startHoldTimer() {
  cSystem::Lock guard = lock();
  mHoldTimer = kHoldTime;
}

bool sPlayer::isWithinHoldTimer(f32 x) {
  cSystem::Lock guard = lock();
  // The comparison is strict, so once the timer has run down to 0 even x = 0 answers false.
  return x < mHoldTimer;
}

void sPlayer::pushEventPos(const ZeVector3& pos) {
  cSystem::Lock guard = lock();
  // Writes go to the side that isn't being read, so getEventPos results stay steady during the
  // frame. A position pushed when that side is full is dropped.
  const s32 side = 1 - mEventPosSide;
  if (mEventPosNum[side] >= kEventPosNum) return;
  mEventPos[side][mEventPosNum[side]++] = pos;
}

void sPlayer::clearEventPos() {
  for (auto& buffer : mEventPos)
    for (ZeVector3& v : buffer) v = ZeVector3{0, 0, 0};
  mEventPosNum[0] = mEventPosNum[1] = 0;
  mEventPosSide = 0;
}

const ZeVector3* sPlayer::getEventPos(s32 i) const {
  // Only entries counted on the read side are reachable; a null return ends a caller's walk. The
  // pointer refers into the buffer, whose contents are replaced in later frames, so it shouldn't
  // be kept.
  return i >= 0 && i < mEventPosNum[mEventPosSide] ? &mEventPos[mEventPosSide][i] : nullptr;
}

void sPlayer::addGold(s32 n, u32 amount) {
  uPlayer* p = getPlayer(n);
  if (!isPlayer(p)) return;
  cSystem::Lock guard = lock();
  // Unsigned sum as the tally keeps it; an add that wraps past 2^32 is taken as full.
  const u32 sum = p->mGold + amount;
  p->mGold = sum < p->mGold || sum > kGoldMax ? kGoldMax : sum;
}

void sPlayer::addTreasure(s32 n, u16 id) {
  if (!isPlayer(getPlayer(n))) return;
  {
    cSystem::Lock guard = lock();
    Treasure* table = mTreasure[n];
    // An entry already at the count limit is passed over, so the same id can go on to take a
    // second entry. Id 0 marks a free one. The lock's block ends before addGold, which takes the
    // lock itself.
    for (s32 i = 0; i < kTreasureNum; ++i)
      if (table[i].mId == id && table[i].mCount < kTreasureCountMax) {
        ++table[i].mCount;
        return;
      }
    for (s32 i = 0; i < kTreasureNum; ++i)
      if (table[i].mId == 0) {
        table[i] = Treasure{id, 1};
        return;
      }
  }
  // Every entry is taken: the piece is sold instead.
  addGold(n, port().getItemPrice(id));
}

void sPlayer::addGoldAll(u32 amount) {
  for (s32 n = 0; n < kSlotNum; ++n) addGold(n, amount);
}

void sPlayer::addTreasureAll(u16 id) {
  for (s32 n = 0; n < kSlotNum; ++n) addTreasure(n, id);
}

const sPlayer::Treasure* sPlayer::getTreasure(s32 n, s32 i) const {
  return n >= 0 && n < kSlotNum && i >= 0 && i < kTreasureNum ? &mTreasure[n][i] : nullptr;
}

void sPlayer::playMineEffect(uNoxModel* mine, uPlayer* owner) {
  if (!mine) return;
  Port& io = port();
  s32 count;
  {
    cSystem::Lock guard = lock();
    // The old value is taken under the lock, so mines in one frame get 0, 1, 2, 3 and so on. The
    // fourth spawns no effect but still reaches the sound check below.
    count = mMineCount++;
  }
  ZeVector3 point = mine->mPos;
  const bool underWater = io.isMineUnderWater(mine);
  if (underWater) {
    // Under water the effect is lifted to the surface height. If no water plane is available the
    // mine's own height is kept.
    f32 plane = 0.0f;
    if (io.getWaterPlane(&plane)) point.y = plane;
  }
  // At most three explosion effects a frame, the oldest of the three reused.
  if (count < 3) {
    s32 e;
    {
      cSystem::Lock guard = lock();
      e = mMineEffectNo;
      mMineEffectNo = e + 1 >= 3 ? 0 : e + 1;
    }
    // The index runs 0, 1, 2 and back to 0 across frames, so the entry about to be overwritten
    // holds the oldest effect. It is killed first because its handle is lost afterwards.
    if (mMineEffect[e] >= 0) io.killEffect(mMineEffect[e]);
    mMineEffect[e] = io.spawnMineEffect(point, underWater ? 0x80000u : 0u);
  }
  {
    // Testing and restarting the timer under one lock lets only one of several simultaneous mines
    // play its sound; the rest return until MINE_TIMER_SE seconds have passed.
    cSystem::Lock guard = lock();
    if (mMineSeTimer > 0.0f) return;
    mMineSeTimer = MINE_TIMER_SE;
  }
  if (owner) io.playMineSound(owner, point, underWater);
}

// ---- Frame

void sPlayer::move() {
  const sFps* fps = sFps::get();
  // Without a frame clock the delta is 0: the timers stand still, while the rest of the frame work
  // still runs.
  moveFrame(fps ? fps->mDeltaSec : 0.0f);
}

void sPlayer::moveFrame(f32 deltaSec) {
  mEventFlagNow = mEventFlag;
  if (sNoxPad* pads = sNoxPad::get()) pads->updateCursor();

  for (s32 n = 0; n < kSlotNum; ++n) {
    // An untouched slot equals an empty handle and is skipped. A handle that was filled but now
    // reads null differs from it, and that case must go on to emptySlot so the player count drops.
    if (mpPlayer[n] == cUnitRef<uPlayer>()) continue;
    uPlayer* p = mpPlayer[n].get();
    if (!p) {
      // Deleted elsewhere: the weak handle reads null.
      cSystem::Lock guard = lock();
      emptySlot(n);
      continue;
    }
    if (player_manager::isLive(p)) {
      p->refreshPartnerLinks();
      p->mFrameFlag &= ~uPlayer::kFrameFlagClear;
      // The other players' push-outs of this frame, which run after this
      // step, count their contacts with the player afresh.
      p->mContactNum = 0;
    } else {
      removePlayer(p);
    }
  }

  // Both partners down at life 1: slot 1 takes the down damage that ends it for both.
  const cGameSys* gs = gameSys();
  // With no game system the mode counts as not versus, so the rule for both players being down
  // still applies.
  const bool versus = gs && gs->mPlayMode == cGameSys::kModeVersus;
  uPlayer* p0 = mpPlayer[0].get();
  uPlayer* p1 = mpPlayer[1].get();
  if (!versus && p0 && p1 && p0->mLife == 1 && p1->mLife == 1 && !p0->isDead() && !p1->isDead())
    p1->applyDownDamage(kDownDamage, p1->mLife);

  mMineSeTimer = std::max(mMineSeTimer - deltaSec, 0.0f);
  // Opens a new allowance of three mine effects for the coming frame. The ring entries stay, since
  // effects from earlier frames may still be held there.
  mMineCount = 0;

  updateCoopReady(2);
  moveSplash();

  // The side just read is emptied and becomes the write side, and the side filled since the last
  // step becomes readable. Emptying after the flip would throw away the new positions.
  mEventPosNum[mEventPosSide] = 0;
  mEventPosSide ^= 1;

  if (mHoldTimer > 0.0f) mHoldTimer = std::max(mHoldTimer - deltaSec, 0.0f);
  stepVoiceTimer(deltaSec);
}

// ---- The shared voice timer

bool sPlayer::isTimerAbove(f32 value) {
  cSystem::Lock guard = lock();
  return mVoiceTimer > value;
}

void sPlayer::holdVoiceTimer() {
  cSystem::Lock guard = lock();
  // Sets the timer to the full hold value and doesn't add to it, so repeated calls can't build up
  // a longer wait.
  mVoiceTimer = kVoiceTimerHold;
}

void sPlayer::stepVoiceTimer(f32 deltaSec) {
  cSystem::Lock guard = lock();
  if (mVoiceTimer > 0.0f) mVoiceTimer = std::max(mVoiceTimer - deltaSec, 0.0f);
}

void sPlayer::playVoiceLocked(uPlayer* unit, s32 voice, s32 priority, s32 flags) {
  if (!unit) return;
  cSystem::Lock guard = lock();
  unit->playVoice(voice, priority, flags, 0);
}

void sPlayer::moveSplash() {
  if (sMain* main = sMain::get()) {
    // A paused or stopped game makes no splashes. When there is no main system these checks are
    // passed over and the water test goes ahead.
    if (main->isPaused()) return;
    const cNoxMainState* nox = cNoxMainState::get();
    if (nox && (nox->mStatusFlag & player_manager::kStatusNoSplash)) return;
  }
  Port& io = port();
  f32 plane = 0.0f;
  if (!io.getWaterPlane(&plane)) return;
  for (const auto& slot : mpPlayer) {
    uPlayer* p = slot.get();
    if (!p || p->isHeldByScrAdj() || p->getParent() || !p->isMove() || !p->isDraw()) continue;
    if (!io.isInWaterArea(p->mPos)) continue;
    // Compares the previous and the current height with the surface, so a splash marks the
    // crossing itself and isn't repeated while the player stays below.
    if (!sWork::sinksThroughPlane(p->mPos.y, p->mPrevHeight, plane)) continue;
    const ZeVector3 point{p->mPos.x, plane, p->mPos.z};
    const s32 action = p->mActionNo;
    // Actions 134 to 138 and 158 select the pair 79 and 4; every other action uses 78 and 9. The
    // point takes the surface height, not the player's, which is already below it.
    const bool swim = (action >= 134 && action <= 138) || action == 158;
    io.playSplash(point, swim ? 79 : 78, swim ? 4 : 9);
  }
}

void sPlayer::killMarkers() {
  for (cUnitHandle* marker : {&mpBefPlayer, &mpAftPlayer}) {
    if (cUnit* unit = marker->get()) {
      // The same order as in removePlayer: the fix is lifted before the kill. The handle is
      // cleared even if the unit had already gone.
      unit->setFix(false);
      unit->kill();
    }
    marker->clear();
  }
}

void sPlayer::resetFields() {
  mPlayerNum = 0;
  mVoiceTimer = 0.0f;
  mbCoopReady = false;
  for (s32& e : mMineEffect) e = -1;
  mMineEffectNo = 0;
  mMineCount = 0;
  mMineSeTimer = 0.0f;
  MINE_TIMER_SE = kMineTimerSeDefault;
  mEventFlag = mEventFlagNow = 0;
  // Clears both sides and returns the read side to 0, so nothing pushed before a reset can be read
  // after it.
  clearEventPos();
  mHoldTimer = 0.0f;
  for (auto& table : mTreasure)
    for (Treasure& t : table) t = Treasure();
}

void sPlayer::cleanup() {
  for (s32 n = 0; n < kSlotNum; ++n) {
    if (uPlayer* p = mpPlayer[n].get()) removePlayer(p);
    // removePlayer has normally emptied the slot already. This also covers a handle whose unit was
    // deleted elsewhere, and resetFields then sets the count to 0 whatever it was.
    mpPlayer[n].clear();
  }
  killMarkers();
  resetFields();
}

// ---- Aimers

void sPlayer::setAimerNode(uPawn* pawn, s32 n, s32 node) {
  // The range check comes before the lock and the write, so a bad index or a null pawn is ignored
  // without any change; setAimer follows the same rule.
  if (!pawn || n < 0 || n >= uPawn::kAimerNum) return;
  cSystem::Lock guard = lock();
  pawn->mAimerNode[n] = node;
}

void sPlayer::setAimer(uPawn* pawn, s32 n, uPlayer* player) {
  if (!pawn || n < 0 || n >= uPawn::kAimerNum) return;
  cSystem::Lock guard = lock();
  pawn->mpAimer[n] = player;
}

void sPlayer::addAimerCount(uPawn* pawn, s32 n) {
  if (!pawn) return;
  cSystem::Lock guard = lock();
  // n is added as given, so a negative value lowers the count; no limit is applied here.
  pawn->mAimerCount += n;
}
