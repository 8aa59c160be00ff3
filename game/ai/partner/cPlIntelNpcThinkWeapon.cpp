// The partner think's weapon choice: fixed lists of weapon ids walked in a
// fixed order by purpose and by the target's range flags; within a list the
// most upgraded usable entry wins.
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/ai/partner/cPlIntelNpcOwner.h"

#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpLauncher.h"

namespace npcthinkweapon {
struct List {
  const u32* mIds;
  s32 mNum;
};
constexpr u32 kA[] = {281, 279, 278, 260}, kB[] = {285, 265, 275, 259}, kC[] = {261, 288, 284},
              kD[] = {283, 282, 267}, kE[] = {262, 263, 264}, kF[] = {297, 287, 286, 273, 272, 258}, kG[] = {290},
              kH[] = {271, 277}, kI[] = {268}, kJ[] = {269};
template <size_t N>
constexpr List list(const u32 (&ids)[N]) {
  return List{ids, s32(N)};
}
constexpr List A = list(kA), B = list(kB), C = list(kC), D = list(kD), E = list(kE), F = list(kF), G = list(kG),
               H = list(kH), I = list(kI), J = list(kJ);
// The levels that count towards an entry's score.
constexpr s32 kScoredLevels[] = {cItem::kLvPower,    cItem::kLvReloadSpeed, cItem::kLvBulletMax, cItem::kLvCritical,
                                 cItem::kLvThrough, cItem::kLvRange,       cItem::kLvScope};
constexpr u32 kNone = cPlIntelNpcThink::kNoSlot;
constexpr u32 kSituationFrozen = 0x38000;
constexpr f32 kNoLimit = 100000.0f;
// The grenade and the launcher's round that a target the partner may not
// target refuses.
constexpr u32 kGrenadeRefused = 264, kLauncher = 268, kRoundRefused = 334;
// Control-state commands: ready the gun (27, 28), fire with its trigger
// (30, 110), reload (31), change equip (32, 33).
constexpr u32 kCmdReady = 28, kCmdFire = 30, kCmdTrigger = 110, kCmdReload = 31, kCmdEquip = 32, kCmdEquipGo = 33;

s32 score(const cItem& e) {
  s32 sum = 0;
  for (s32 n : kScoredLevels)
    if (e.mLevel[n] != 0) sum += s32(e.mLevel[n]) - 1;
  return sum;
}
bool isBigKind(u32 kind) { return (kind >= 0x42 && kind <= 0x46) || (kind >= 0xc0 && kind <= 0xc5); }
}  // namespace npcthinkweapon

using namespace npcthinkweapon;

s32 cPlIntelNpcThink::pickFromList(const u32* ids, s32 num, uPawn* target, bool anyState) const {
  uPlayer* owner = getOwner();
  if (!owner || !ids) return s32(kNone);
  cItemManager& items = owner->mItemManager;
  const cItem* best = nullptr;
  s32 bestScore = -1;
  for (s32 i = 0; i < num && !(best && cItem::hasInfiniteLevel(best)); ++i)
    for (s32 n = 0; n < cItemManager::kItemNum; ++n) {
      const cItem* e = items.findItem(ids[i], n);
      if (!e) break;
      if (!(cItemManager::hasBullet(e) || items.canReload(e) || anyState)) continue;
      if (cItem::hasInfiniteLevel(e)) {
        best = e;
        break;
      }
      if (const s32 s = score(*e); s > bestScore) {
        best = e;
        bestScore = s;
      }
    }
  if (!best) return s32(kNone);
  if (target && !isTargetable(target)) {
    if (best->Id == kGrenadeRefused) return s32(kNone);
    const uWpLauncher* launcher = best->mpUnit.get() ? best->mpUnit.get()->castTo<uWpLauncher>() : nullptr;
    if (best->Id == kLauncher && launcher && launcher->mShellId == kRoundRefused) return s32(kNone);
  }
  // Only a live slot leaves here: an entry without one counts as none.
  return best->SlotNo < u32(cItemManager::kItemNum) ? s32(best->SlotNo) : s32(kNone);
}

s32 cPlIntelNpcThink::chooseWeaponSlot(s32 purpose, uPawn* target, s32 count) {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return s32(kNone);
  if (owner->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == u32(cItemManager::kSlotSpecial))
    return cItemManager::kSlotSpecial;
  const bool bit28 = (mThinkFlags & 0x10000000) != 0;
  const bool e = purpose != 5 || (mSectionA == 1 && !(mThinkFlags & 0x20000000)) || mSectionC == 0 || !bit28 ||
                 purpose == 8;
  const bool f = (owner->mStatus & 0x10) || purpose == 8 || (mThinkFlags & 0x20000);
  auto pick = [&](const List& l, bool anyState = false) { return pickFromList(l.mIds, l.mNum, target, anyState); };
  s32 slot = s32(kNone);
  auto found = [&](s32 s) {
    slot = s;
    return s != s32(kNone);
  };
  // Fixed purposes.
  const List* fixed[] = {nullptr, &B, &A, &C, &D};
  if (purpose >= 1 && purpose <= 4 && found(pick(*fixed[purpose]))) return slot;
  if (!e && purpose == 5) return pick(E);
  if (purpose >= 1 && purpose <= 5) return s32(kNone);
  const bool big = isBigKind(kindNumberOf(target));
  bool rangeStages = true;
  if (!bit28) {
    if (!(mSituation & kSituationFrozen) && !f && found(pick(G)) && !big) return slot;
    if (found(pick(F))) return slot;
  } else {
    bool c = e;
    bool near = false;
    if (target) {
      const ZeVector3 spot = mTargetSpot;
      auto spotBand = [&](u8& flag, const uPawn* at) {
        bool on = flag != 0;
        cSub::updateRangeHysteresis(on, spot, posOf(at), mSpotStay, mSpotEnter, kNoLimit, kNoLimit);
        flag = on ? 1 : 0;
      };
      spotBand(mbOwnerNearSpot, owner);
      spotBand(mbLeaderNearSpot, leader);
      // No extra players yet: their flag stays as it is.
      near = mbOwnerNearSpot || mbLeaderNearSpot || mbExtraNearSpot;
    }
    if (!near) {
      const s32 s = pick(J);
      const cItem* entry = s != s32(kNone) ? owner->mItemManager.getSlot(s) : nullptr;
      if (entry && cItem::hasInfiniteLevel(entry)) return s;
    } else {
      c = false;
    }
    if (mbTargetWithin[kWithin2500] && found(pick(H))) return slot;
    if (c && found(pick(I))) return slot;
  }
  if (target) {
    if (mbTargetWithin[kWithin400] && count >= mWideSearchCount && found(pick(A))) return slot;
    if (mbTargetWithin[kWithin1000]) {
      const u32 word = target->getDTI()->getId();
      const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo((word >> 8) & 0xffff, word & 0xff);
      if (row && row->mEmLevel > 3 && found(pick(D))) return slot;
      if (found(pick(B))) return slot;
      rangeStages = false;
    }
    if (rangeStages && mbTargetWithin[kWithin5000] && found(pick(C))) return slot;
  }
  const bool bit14 = (mThinkFlags & 0x4000) != 0;
  if (found(pick(B))) return slot;
  if (!bit14 && found(pick(A))) return slot;
  for (const List* l : {&C, &D, &F})
    if (found(pick(*l))) return slot;
  if (bit14 && found(pick(A))) return slot;
  if (!f && found(pick(G))) return slot;
  if (found(pick(H))) return slot;
  if (purpose == 7) {
    for (const List* l : {&F, &B, &A, &C, &D})
      if (found(pick(*l, true))) return slot;
    if (found(pick(G))) return slot;
    if (found(pick(H, true))) return slot;
    if (bit28 && found(pick(I, true))) return slot;
  }
  return s32(kNone);
}

// ---- Trigger, reload and switch

void cPlIntelNpcThink::pullTrigger() {
  uPlayer* owner = getOwner();
  if (!owner || !mpPadEx) return;
  cItemManager& items = owner->mItemManager;
  const cItem* equip = items.getSlot(cItemManager::kSelectEquip1);
  if (!equip || cItemManager::hasBullet(equip)) {
    mpPadEx->setRequest(kCmdFire);
    mpPadEx->setRequest(kCmdTrigger);
  } else if (items.canReload(equip)) {
    mpPadEx->setRequest(kCmdReload);
  }
}

void cPlIntelNpcThink::reloadOrSwitch() {
  uPlayer* owner = getOwner();
  if (!owner || !mpPadEx) return;
  cItemManager& items = owner->mItemManager;
  const u32 reloadable = items.findReloadableSlot();
  const u32 current = items.getSlotNo(cItemManager::kSelectEquip1);
  if ((current == u32(cItemManager::kSlotSpecial) && !mbGoalDone) || reloadable == kNone || reloadable == current) {
    mFrameFlagsB |= 0x1;
    mpPadEx->setRequest(kCmdReady);
    mpPadEx->setRequest(kCmdReload);
    return;
  }
  requestEquip(s32(reloadable), true);
}

bool cPlIntelNpcThink::requestEquip(s32 slot, bool check) {
  uPlayer* owner = getOwner();
  if (!owner || !mpPadEx) return false;
  cItemManager& items = owner->mItemManager;
  const u32 current = items.getSlotNo(cItemManager::kSelectEquip1);
  // Never away from slot 10 (with the check, not before the goal is done).
  if (current == u32(cItemManager::kSlotSpecial) && (!check || !mbGoalDone)) return false;
  if (slot == s32(kNone) || u32(slot) == current) return false;
  // Only a slot that holds a live entry, or the empty hand.
  if (slot != cItemManager::kSlotNoEquip && !(slot >= 0 && slot < cItemManager::kItemNum && items.getSlot(slot)))
    return false;
  mpPadEx->RequestEquipSlotNo = u32(slot);
  mpPadEx->setRequest(kCmdEquip);
  mpPadEx->setRequest(kCmdEquipGo);
  return true;
}
