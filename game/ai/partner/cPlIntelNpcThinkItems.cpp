// The partner's items: ammunition for the leader, the inventory tidy-up,
// the permission queries of the player code, the item search and the state
// providers, and the supply check of step 8.
#include "game/ai/partner/cPlIntelNpcOwner.h"
#include "game/ai/partner/cPlIntelNpcThink.h"

#include <algorithm>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/cItemSetInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/cAction.h"

namespace npcthinkitems {
constexpr u32 kFirstAid = 774, kShellBox = 268, kLauncherHeld = 290;
// Main-system status bits that close the weapon ring.
constexpr u32 kRingClosed = 0x40000000 | 0x20000000;
// The action ids of the buttons the partner may press only by leave.
constexpr s32 kVerdictIds[] = {3, 7, 33, 34, 41, 49, 50, 89, 90, 91, 93, 94, 121, 142, 143};
// The leader's buttons that leave an enemy to it.
constexpr s32 kLeaderIds[] = {11,  12,  73,  74,  75,  76,  77,  79,  78,  106, 19,  20,  80,  81,  82,  83,  84,  86,
                              85,  107, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 150, 151, 152, 153, 154, 155,
                              156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172};
static_assert(std::size(kLeaderIds) == 53);
// Group-1 ids that go on to the ammunition rules instead of the carry rule.
constexpr u32 kThrownIds[] = {262, 263, 264, 266, 316, 317, 318};
constexpr f32 kLeaderTakeAge = 1.0f;

// The high byte of an id or kind is its group, so 268 gives 1, 529 gives 2, 774 gives 3 and 1025
// gives 4. The take, fetch and tidy rules below all compare these group numbers.
u32 groupOf(u32 kindOrId) { return kindOrId >> 8; }
bool isIn(s32 v, const s32* b, const s32* e) { return std::find(b, e, v) != e; }
// Null when there is no player, no mpPlIntel or no think set on it. Callers use that as the test
// for whether a player is run by a partner think at all.
const cPlIntelNpcThink* thinkOf(const uPlayer* player) {
  const uPlIntel* intel = player ? player->mpPlIntel.get() : nullptr;
  return intel ? intel->mpNpcThink : nullptr;
}
// Reads player without a check, so callers must pass a live one. With no main state only the
// player's own status decides.
bool isRingUsable(const uPlayer* player) {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStatusFlag() & kRingClosed)) return false;
  return !(player->mStatus & npcowner::kStatusNoItemUse);
}
bool isRingOpen(const uPlayer* player) { return player->mpOpeWepSlot && player->mpOpeWepSlot->isRingOpen(); }
// A joint number of 0 or more counts as in use, and one such among the four slots is enough.
bool anyMoveTargetInUse(const uPlayer* player) {
  for (s32 n = 0; n < 4; ++n)
    if (player->getAttachJoint(n) >= 0) return true;
  return false;
}
// An entry that is the live one of a slot the inventory can move from or onto.
bool isLiveSlot(cItemManager& items, cItem& e) {
  // The bound on SlotNo is tested before the signed cast, so kNoSlot or other large values never
  // reach getSlot. The comparison with &e then drops an entry whose slot number now leads to a
  // different entry.
  return e.Alive && e.SlotNo < u32(cItemManager::kSlotAny) && items.getSlot(s32(e.SlotNo)) == &e;
}
}  // namespace npcthinkitems

// An item id of 0 stands for no request, which is why clearRequestItem writes 0 and requestItemId
// returns 0 for a player without a record.
bool npcowner::hasRequestRecord(const uPlayer* player) {
  return player && player->mpOpeWepSlot && player->mpOpeWepSlot->mRequestItemId != 0;
}

f32 npcowner::orderTimer(const uPlayer* player) { return player ? player->mSignalDelay : 0.0f; }

s32 npcowner::stanceKind(const uPlayer* player) { return player ? player->mReadyWaitKind : 0; }

f32 npcowner::holdValue(const uPlayer* player) {
  // Status timer 0 counts the seconds of status 0x40 (0 outside it).
  if (!player || !(player->mStatus & kStatusStageHold)) return 0.0f;
  return player->mStatusTimer[0];
}

s32 npcowner::holdKind(const uPlayer* player) {
  return player && (player->mStatus & kStatusStageHold) ? player->mCoopWaitKind : 0;
}

// Unlike most queries here, a missing player answers true, so a caller that heals on false does
// nothing without one.
bool npcowner::refusesHeal(const uPlayer* player) { return !player || (player->mStatus & kStatusNoItemUse); }

// The kind test must precede the static_cast, since mpKiller may hold a unit that is not a pawn.
uPawn* npcowner::threatUnit(const uPlayer* player) {
  cUnit* unit = player ? player->mpKiller.get() : nullptr;
  return unit && unit->isKindOf(&uPawn::DTI) ? static_cast<uPawn*>(unit) : nullptr;
}

f32 npcowner::escapeLimit(const uPlayer* player) { return player ? player->getDyingTime() : 0.0f; }

bool npcowner::isEscapeWithinLimit(const uPlayer* player) {
  return player && player->mDownTimer <= escapeLimit(player);
}

// True when the unit of the item in that slot is the very object the player is attached to. An
// empty slot or a player without a parent gives false.
bool npcowner::evalParentState(const uPlayer* player, s32 slot) {
  const uCoord* parent = player ? player->getParent() : nullptr;
  if (!parent) return false;
  // The slot lookup does not change the manager.
  const cItem* entry = const_cast<cItemManager&>(player->mItemManager).getSlot(slot);
  return entry && entry->mpUnit.get() == parent;
}

bool npcowner::isExtraPlayer(const uPlayer* player) { return player && (player->mPlFlag & kPlFlagExtraPlayer); }

bool npcowner::isTimedHold(const uPlayer* player) { return player && player->isPadLocked(); }

s32 npcowner::sideByte(const uPlayer* player) { return player ? player->mSideFlag : 0; }

// n only selects the test: 0 asks that the evaluation is not high, and any other value asks that
// it is not low. A missing player counts as below.
bool npcowner::isPartnerCountBelow(const uPlayer* player, s32 n) {
  if (!player) return true;
  if (n == 0) return !player->isPartnerEvaluationHigh();
  return !player->isPartnerEvaluationLow();
}

// The range is checked on the signed value before the casts, as a negative n would otherwise turn
// into a huge index. Unused records read as 0.
s32 npcowner::followRecordWord(const uPlayer* player, s32 n) {
  if (!player || n < 0 || n >= s32(uCharacter::kRecordNum) || !player->isRequestUsed(u32(n))) return 0;
  return player->getRequestWord(u32(n));
}

u32 npcowner::overrideWord(const uPlayer* player) { return player ? player->mPlFlag : 0; }

// Returns the mPlayerNo of the player this enemy has hold of, or -1, so the result can be compared
// directly with another player's mPlayerNo.
s32 npcowner::grabSlotOf(const uPawn* enemy) {
  const sPlayer* players = sPlayer::get();
  if (!enemy || !players) return -1;
  for (s32 slot = 0; slot < sPlayer::kSlotNum; ++slot) {
    const uPlayer* p = players->getPlayer(slot);
    // The status alone does not say who is holding the player. The event action must also be
    // running, because the partner of that action is what names the enemy.
    if (!p || !(p->mStatus & (kStatusGrabbed | kStatusHeld)) || p->mActionNo != uPawn::kEventAction) continue;
    const cAction* running = p->getRunningAction();
    if (running && running->getPartner() == enemy) return s32(p->mPlayerNo);
  }
  return -1;
}

bool npcowner::isStatus3Flagged(const uPlayer* player) {
  return player && (player->mState & (uPlayer::kStateCrouch | uPlayer::kStateWall));
}
s32 npcowner::requestItemId(const uPlayer* player) {
  return hasRequestRecord(player) ? player->mpOpeWepSlot->mRequestItemId : 0;
}
void npcowner::clearRequestItem(uPlayer* player) {
  if (hasRequestRecord(player)) player->mpOpeWepSlot->mRequestItemId = 0;
}

using namespace npcthinkitems;
using namespace npcowner;

// ---- Ammunition for the leader

s32 cPlIntelNpcThink::findAmmoForLeader() const {
  // Walks the ammunition ids in order and returns the owner's slot for the first one that passes,
  // so lower ids win. The slot is that of the largest stack; kNoSlot means there is nothing to
  // hand over.
  uPlayer* owner = getOwner();
  uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return s32(kNoSlot);
  cItemManager& own = owner->mItemManager;
  cItemManager& lead = leader->mItemManager;
  for (u32 k = 0; k < kAmmoNum; ++k) {
    const u32 id = kAmmoFirst + k;
    const s32 state = mAmmoHandState[k];
    // State 2 blocks an id until updateAmmoState or onAmmoAsked sets it to something else.
    // Ammunition that fits none of the leader's weapons is passed over as well.
    if (state == 2 || !lead.findWeaponUsingAmmo(id, 0)) continue;
    const s32 max = lead.sumMax(id);
    // A maximum of 0 means the leader has no stack to fill, so it is treated as full and a free
    // slot is required instead.
    const bool stacksFull = max == 0 || lead.sumNum(id) >= max;
    if (stacksFull && lead.findFreeSlotNo(id, false) == kNoSlot) continue;
    // Without a request the leader must hold less than half of the owner's count, rounded down.
    // With 30 on the owner, 14 on the leader passes and 15 does not; with 1 on the owner the half
    // is 0 and nothing is given. State 1 skips this test.
    if (state != 1 && lead.totalCountOfItem(id) >= own.totalCountOfItem(id) / 2) continue;
    const cItem* largest = own.findLargestStack(id);
    if (largest && largest->SlotNo != kNoSlot) return s32(largest->SlotNo);
  }
  return s32(kNoSlot);
}

// Compares the totals as they stand at the call. If the leader still has less than the owner, the
// id goes to state 2 and findAmmoForLeader stops offering it; equal counts give 0.
void cPlIntelNpcThink::updateAmmoState(u32 id) {
  uPlayer* owner = getOwner();
  uPlayer* leader = mpLeader.get();
  if (!owner || !leader || id < kAmmoFirst || id >= kAmmoFirst + kAmmoNum) return;
  const bool leaderHasLess = leader->mItemManager.totalCountOfItem(id) < owner->mItemManager.totalCountOfItem(id);
  mAmmoHandState[id - kAmmoFirst] = leaderHasLess ? 2 : 0;
}

// Acts only if the leader's open request is for this very id, and uses that request up. If the
// owner has less than the leader the state becomes 1, which lifts the half rule in
// findAmmoForLeader and makes checkSupply ignore the id.
void cPlIntelNpcThink::onAmmoAsked(u32 id) {
  uPlayer* owner = getOwner();
  uPlayer* leader = mpLeader.get();
  if (!owner || !leader || id < kAmmoFirst || id >= kAmmoFirst + kAmmoNum) return;
  if (u32(requestItemId(leader)) != id) return;
  clearRequestItem(leader);
  const bool ownerHasLess = owner->mItemManager.totalCountOfItem(id) < leader->mItemManager.totalCountOfItem(id);
  mAmmoHandState[id - kAmmoFirst] = ownerHasLess ? 1 : 0;
}

s32 cPlIntelNpcThink::getAmmoState(u32 id) const {
  // Without a leader, or for an id outside the table, the answer is 2, the same as for an id that
  // is not to be offered.
  if (!mpLeader.get() || id < kAmmoFirst || id >= kAmmoFirst + kAmmoNum) return 2;
  return mAmmoHandState[id - kAmmoFirst];
}

// ---- Inventory tidy-up

bool cPlIntelNpcThink::tidyInventory(bool force) {
  // Performs at most one move per call. False means tidying was not permitted just now; true means
  // the pass ran, even if it found no pair or is still waiting.
  uPlayer* owner = getOwner();
  if (!owner) return false;
  const uPlayer* leader = mpLeader.get();
  // force skips these two tests and also the wait further down.
  if (!force) {
    if (hasRequestRecord(owner) && !isRingUsable(owner)) return false;
    if (leader && isRingOpen(leader)) return false;
  }
  cItemManager& items = owner->mItemManager;
  cItem* from = nullptr;
  cItem* onto = nullptr;
  // The first aid item is tried before the general search, with the first live entry that combines
  // with it. When a pair is found, the loop below does not start because from is already set.
  if (cItem* aid = items.findItem(kFirstAid); aid && isLiveSlot(items, *aid)) {
    for (cItem& e : items.mItem)
      if (&e != aid && isLiveSlot(items, e) && cItemManager::getCombineResult(kFirstAid, e.Id) != 0) {
        from = aid, onto = &e;
        break;
      }
  }
  for (s32 i = 0; !from && i < cItemManager::kItemNum - 1; ++i) {
    cItem& a = items.mItem[i];
    if (!isLiveSlot(items, a) || a.Id == kShellBox) continue;
    for (s32 j = 0; j < cItemManager::kItemNum; ++j) {
      cItem& b = items.mItem[j];
      if (j == i || !isLiveSlot(items, b) || b.Id == kShellBox) continue;
      // For equal ids the smaller stack moves onto the larger: 5 onto 20 passes, while 20 onto 5
      // is skipped. Equal stacks pass in either direction.
      if (a.Id == b.Id && a.Num > b.Num) continue;
      const u32 ga = groupOf(a.Id), gb = groupOf(b.Id);
      // A pair from groups 1 and 2 is never moved together here, whichever of the two is the
      // source.
      if ((ga == 1 && gb == 2) || (ga == 2 && gb == 1)) continue;
      if (!items.canMoveOnto(s32(a.SlotNo), s32(b.SlotNo))) continue;
      from = &a, onto = &b;
      break;
    }
  }
  if (!from) {
    // The wait starts over once there is nothing to combine, so time gathered for an earlier pair
    // does not carry over to a later one.
    mTidyTime = 0;
    return true;
  }
  mTidyTime += frameTime();
  // The pair is searched for afresh in each call, and only the time is kept. The move therefore
  // uses slots valid in this call, not ones remembered from when the wait began.
  if (mTidyTime <= mTidyWait && !force) return true;
  mTidyTime = 0;
  items.moveOnto(owner, s32(from->SlotNo), s32(onto->SlotNo));
  return true;
}

// ---- Buttons

s32 cPlIntelNpcThink::buttonVerdict(uPlayer* player, const cActionButton* button) const {
  // The result is 0 when these rules do not apply, 1 for leave and -1 for refusal. allowsButton
  // refuses only on -1, so a button outside kVerdictIds stays usable.
  const uPlayer* leader = mpLeader.get();
  const cPlIntelNpcThink* think = thinkOf(player);
  if (!leader || !think || !button || button->mMode != kSubClassVerdict) return 0;
  if (!isIn(button->mMessage, std::begin(kVerdictIds), std::end(kVerdictIds))) return 0;
  // This refusal comes first and outranks both grounds for leave below.
  if (hasButtonBit(player)) return -1;
  // A leader that has kept the stage hold status for at least mTakeHoldRange gives leave by
  // itself, without the think's own flag.
  if ((leader->mStatus & kStatusStageHold) && holdValue(leader) >= mTakeHoldRange) return 1;
  return (think->mFrameFlagsC & 0x8000) ? 1 : -1;
}

bool cPlIntelNpcThink::allowsButton(uPlayer* player, const cActionButton* button) const {
  if (!button || button->mMode != kSubClassVerdict) return true;
  return buttonVerdict(player, button) != -1;
}

bool cPlIntelNpcThink::allowsButtonUnit(uPlayer* player) const { return mpLeader.get() && thinkOf(player); }

bool cPlIntelNpcThink::allowsSpecialAction(s32 code) const {
  // Either one of the two flag bits is enough, but only for these two codes.
  return (code == 36 || code == 102) && (mFrameFlagsC & 0x60000000) != 0;
}

// Answers whether the owner should keep off an enemy. The leader's buttons decide first, then the
// hold they leave behind, and only then the distances; enemies that are not active are never left
// to the leader.
bool cPlIntelNpcThink::isLeftToLeader(uPawn* enemy) {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  const sEnemy* enemies = sEnemy::get();
  if (!owner || !leader || !enemy || !enemies || !enemies->isActiveEnemy(enemy)) return false;
  const sActionButton* buttons = sActionButton::get();
  const s32 slot = s32(leader->mPlayerNo);
  for (s32 id : kLeaderIds)
    if (buttons && buttons->getPlayerButton(slot, id)) {
      // Each hit refills the hold, so the answer stays true after the button disappears until the
      // hold has run down. Without it the owner could step in between two button displays.
      mLeaderButtonHold = mLeaderButtonTime;
      return true;
    }
  if (mLeaderButtonHold > 0.0f) return true;
  if (enemy->getPerPlayerByte(slot) != 1) return false;
  const ZeVector3 at = posOf(enemy), ownerPos = posOf(owner), leaderPos = posOf(leader);
  // The owner must be nearer than the leader by the near margin, or the enemy is left to the
  // leader. The far margin is then demanded too, unless this enemy is holding the owner itself.
  if (!cSub::isNearerXZBy(at, ownerPos, leaderPos, mLeaveMarginNear)) return true;
  return grabSlotOf(enemy) != s32(owner->mPlayerNo) && !cSub::isNearerXZBy(at, ownerPos, leaderPos, mLeaveMarginFar);
}

// Uses the same two tests as an unforced tidyInventory, so a change to one should be weighed for
// the other.
bool cPlIntelNpcThink::canUseRingWithLeader() const {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner) return false;
  if (hasRequestRecord(owner) && !isRingUsable(owner)) return false;
  return !(leader && isRingOpen(leader));
}

// ---- Items and who takes them

bool cPlIntelNpcThink::isLeadersItem(cUnit* item, bool near) const {
  const uPlayer* leader = mpLeader.get();
  if (!leader || mbLeaderIsNpc || !item) return false;
  const sActionButton* buttons = sActionButton::get();
  // A button message shown to the leader for this item claims it at any distance; near only adds
  // the radius test below.
  if (buttons && buttons->isShowingMessageOf(s32(leader->mPlayerNo), 1, item)) return true;
  if (!near || !item->isKindOf(&uPawn::DTI)) return false;
  const f32 r = mLeaderItemRadius;
  // Both sides are squared, which avoids a root; an item exactly on the radius still counts as the
  // leader's.
  return cSub::distXZSq(posOf(leader), posOf(static_cast<uPawn*>(item))) <= r * r;
}

namespace npcthinkitems {
// What the owner may take of an item by its id and kind alone: its room for
// it, the kind groups, the weapon and ammunition rules.
bool mayTakeKind(uPlayer* player, const uPlayer* leader, u32 id, u32 kind) {
  if (!player->canTakeItem(id, 1, 0)) return false;
  const u32 group = groupOf(kind);
  // Kinds of groups 5 to 7 are never taken by the owner.
  if (group >= 5 && group <= 7) return false;
  cItemManager& leaderItems = const_cast<uPlayer*>(leader)->mItemManager;
  if (group == 1) {
    const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
    if (row && row->mItemExecB == 3) return false;
    // Other group 1 items are taken only if the leader already carries the same id. The ids in
    // kThrownIds fall through, and as their kind is in neither group 2 nor group 4 they are
    // accepted at the end.
    if (std::find(std::begin(kThrownIds), std::end(kThrownIds), id) == std::end(kThrownIds))
      return leaderItems.findItem(id) != nullptr;
  }
  // Ammunition is worth taking if a weapon of either player uses it, so the owner can also collect
  // for the leader. Id 529 is refused regardless.
  if (group == 2 &&
      (id == 529 || (!leaderItems.findWeaponUsingAmmo(id, 0) && !player->mItemManager.findWeaponUsingAmmo(id, 0))))
    return false;
  // Group 4 is limited to ids 1025 to 1027; the groups not named above pass once there is room.
  return group != 4 || (id >= 1025 && id <= 1027);
}

// A search of the item list asks for every candidate, and the candidates
// share a few ids. While the item system holds its owner lookup for that
// search nothing the id rules read changes, so their answers are kept per
// hold (its serial), think, player, id and kind.
struct KindAnswer {
  // An unused entry has serial 0 and can never match, because mayTakeKindKept does not consult the
  // table for that serial.
  u32 mSerial = 0;
  const void* mpThink = nullptr;
  const uPlayer* mpPlayer = nullptr;
  u32 mId = 0, mKind = 0;
  bool mbTake = false;
};
constexpr u32 kKindAnswerNum = 8;
// Each thread has its own table and write position, so no lock is needed.
thread_local KindAnswer tKindAnswers[kKindAnswerNum];
thread_local u32 tKindAnswerNext = 0;

// mayTakeKind for the think asking, answered from the hold's kept answers
// (serial 0: no hold).
bool mayTakeKindKept(const void* think, uPlayer* player, const uPlayer* leader, u32 id, u32 kind, u32 serial) {
  if (serial == 0) return mayTakeKind(player, leader, id, kind);
  for (const KindAnswer& a : tKindAnswers)
    if (a.mSerial == serial && a.mpThink == think && a.mpPlayer == player && a.mId == id && a.mKind == kind)
      return a.mbTake;
  const bool take = mayTakeKind(player, leader, id, kind);
  // The table is a ring: the ninth new answer overwrites the first. Old entries need no clearing,
  // since a new hold brings another serial and they stop matching.
  tKindAnswers[tKindAnswerNext] = KindAnswer{serial, think, player, id, kind, take};
  tKindAnswerNext = (tKindAnswerNext + 1) % kKindAnswerNum;
  return take;
}
}  // namespace npcthinkitems

bool cPlIntelNpcThink::canOwnerTake(uPlayer* player, cUnit* holder) const {
  const uPlayer* leader = mpLeader.get();
  sItem* items = sItem::get();
  if (!leader || !thinkOf(player) || !items) return false;
  // The holder's item and its part: the part is that same item's, so one
  // look-up answers both.
  uItem* item = items->findByOwner(holder);
  // The lock on the item is read every time and must stay outside the kept answers, which cover
  // only the id and kind.
  if (!item || item->mbPickUpLock) return false;
  // The rules ask nothing of each other, so the kept answer of the id and
  // kind goes first: most of a search's refusals are of the kind, and the
  // leader's own item is then looked for only among the rest.
  const u32 id = item->mDropItem.mItemSetInfo.ItemId;
  const u32 kind = kindNumberOf(item);
  return mayTakeKindKept(this, player, leader, id, kind, items->getOwnerLookupSerial()) && !isLeadersItem(item, true);
}

// Decides whether the owner may set off for a unit now, whatever the item is; what it may carry is
// the business of canOwnerTake. Every test up to the pending candidate is a plain refusal.
bool cPlIntelNpcThink::mayFetchItem(cUnit* unit) const {
  uPlayer* owner = getOwner();
  if (!mpLeader.get() || !owner || !thinkOf(owner) || !unit) return false;
  if (hasButtonBit(owner) || (owner->mPlFlag & 0x20)) return false;
  const s32 stage = liveStageNo();
  if ((stage == 200 || stage == 204 || stage == 315) && owner->mNetFlags != 0) return false;
  if (mState == 14 || mState == 15 || overrideWord(owner) != 0 || (mFrameFlagsB & 0x2)) return false;
  if (owner->mItemManager.getSlotNo(14) == u32(cItemManager::kSlotSpecial)) return false;
  if (mStartTimer2 > 0.0f || mStayOrderTimer > 0.0f) return false;
  const bool isItem = unit->isKindOf(&uItem::DTI);
  if (isItem && isLeadersItem(unit, true)) return false;
  if (hasPendingCandidate()) return false;
  // This returns before the supply test, so a group 4 item is not fetched during a fight even when
  // supplies are needed.
  if (isItem && groupOf(kindNumberOf(unit)) == 4) return !isTargetEngaged();
  // Need of supplies, or the time left after it began, lets the owner go even while a target is
  // engaged.
  if (mSupplyTimer > 0.0f || mbNeedSupply) return true;
  return !isTargetEngaged();
}

// The order of the tests is the rule: the grants at the top hold even when the owner's button bit
// is set, while those further down apply only without it.
bool cPlIntelNpcThink::mayLeaderTake(uPlayer* player, cUnit* holder) const {
  const uPlayer* owner = getOwner();
  const cPlIntelNpcThink* think = thinkOf(player);
  sItem* items = sItem::get();
  uItem* item = items ? items->findByOwner(holder) : nullptr;
  if (!owner || !mpLeader.get() || !think || !item) return false;
  const u32 group = groupOf(kindNumberOf(item));
  const u32 c = think->mFrameFlagsC;
  // A think that has been blocked for long enough gives up its claim on everything except group 5.
  if (think->mBlockedTime >= think->mBlockedLong && group != 5) return true;
  if ((c & 0x60000000) || npcowner::isStatus3Flagged(player) || mState == 3) return true;
  if (player->mPartnerRequestKind != 0 && anyMoveTargetInUse(player) && think->mbArrived) return true;
  if (player->getAttachJoint(2) >= 0 && think->mbArrived) return true;
  if (hasButtonBit(owner)) return false;
  const bool requestHere = player->mpPartnerRequestTarget.get() == holder;
  if (player->mPartnerRequestKind == 2 && requestHere && (think->mFrameFlagsD & 0x1)) return true;
  // Bit 5 is the fetch's: the item asked for, or the one it went for.
  if (((c & 0x20) && (requestHere || think->mpItemFar.get() == item)) || (c & 0x40)) return true;
  if ((c & 0x80) && group == 5) return true;
  // near is false here, so only a button message shown to the leader refuses. Passing true would
  // make mere closeness to the item a refusal.
  if (isLeadersItem(item, false)) return false;
  // An item that came from the owner may be taken while its timer is at most kLeaderTakeAge.
  if (item->mOwnerSlot == s32(owner->mPlayerNo) && item->AliveTimer <= kLeaderTakeAge) return true;
  const cNoxMainState* main = cNoxMainState::get();
  return (owner->mPlFlag & 0x10) && !(main && main->checkGameFlag(66));
}

bool cPlIntelNpcThink::holdsLauncher() const { return equipIdOf(getOwner()) == kLauncherHeld; }

// ---- Step 8: supplies

void cPlIntelNpcThink::checkSupply() {
  // Need is found in three stages, each tried only if the one before found none: no weapon slot to
  // choose, every relevant drop row low, then little life with few supply items.
  uPlayer* owner = getOwner();
  if (!owner) return;
  const u8 before = mbNeedSupply;
  mbNeedSupply = 0;
  bool need = chooseWeaponSlot(6) == s32(kNoSlot);
  cItemManager& items = owner->mItemManager;
  if (!need) {
    sItem* system = sItem::get();
    const sItem::ITEM_DROP_INFO* table = sItem::getDropTable();
    s32 relevant = 0, low = 0;
    const f32 ratio = (mThinkFlags & 0x40000000) ? mSupplyRatioWide : mSupplyRatio;
    const u32 rows = system && table ? std::min(system->getActiveDropCount(), sItem::kDropRowNum) : 0;
    for (u32 r = 0; r < rows; ++r) {
      const s16 count = s16(system->getEntryForDifficulty(table[r]).mNum);
      if (count <= 0) continue;
      const u32 id = sItem::mapItemId(table[r].mItemId);
      // Ammunition without a weapon for it is left out, as is an id in state 1. Counting them
      // would let stock the owner cannot use, or leaves to the leader, sway the result.
      if (groupOf(id) == 2 && (!items.findWeaponUsingAmmo(id, 0) || getAmmoState(id) == 1)) continue;
      ++relevant;
      const s32 have = items.totalCountOfItem(id);
      // With a row count of 30 and a ratio of 0.5, holding 15 or fewer is low and 16 is not.
      if (f32(count) * ratio >= f32(have)) ++low;
    }
    // A single well stocked row is enough to cancel the need. With no relevant row there is none
    // either, hence the test against 0.
    need = relevant != 0 && low == relevant;
  }
  if (!need) {
    const s32 ammo = items.countSupplyItems();
    const s16 life = owner->mLife, max = owner->mLifeMax;
    // With a maximum of 1000, the flagged case needs life below 500 and at most one supply item.
    // The other needs life from 2 to 250 and no supply item.
    if (mThinkFlags & 0x80000000u) need = ammo <= 1 && life < max / 2;
    else need = ammo == 0 && f32(life) <= 0.25f * f32(max) && life > 1;
  }
  mbNeedSupply = need ? 1 : 0;
  // The timer starts only when need begins. Refilling it on every call would keep mayFetchItem
  // open for the full time after the need has ended.
  if (!before && mbNeedSupply) mSupplyTimer = mSupplyTime;
}
