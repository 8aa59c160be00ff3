// The player's own action buttons (32 entries), the item-use and weapon
// handlers they and the control handlers call, and the partner calls with
// their voice choice.
#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/item/cItemSetInfo.h"
#include "game/flow/manager/sItem.h"

namespace plbutton {

// Supplies the tests and actions behind a player's 32 action buttons, and turns item, weapon and
// partner commands into action requests. getActionButtonDesc copies a table row into a button
// descriptor; the row's test and action then run with a player slot, from which the player is
// looked up afresh. When another item must come to hand first, the wanted action number waits in
// the action queue while a change or put-away action is requested. Voice calls meet in
// pickPartnerCallVoice, which reads the cue kind and time that speakCueToPartner and
// stepPartnerCue leave behind.
constexpr s32 kSlotHand = 10;
constexpr u32 kNoSlot = cItem::kNoSlot;
constexpr s32 kActPutFirst = 91, kActChange = 32, kActChangeReady = 33, kActKnife = 34, kActKnifeFromWeapon = 37;
constexpr s32 kActDump = 93, kActUseSelf = 95, kActUsePartner = 97, kActHandOver = 99;
constexpr s32 kKnifeSelector = 9;
constexpr u32 kUseKindSupply = 1;
constexpr u32 kHandOverKind = 2, kHandOverKindComputer = 3;
constexpr u32 kNoLinkedId = 0xFFFFFFFFu;
constexpr u32 kPartnerUseIds[] = {772, 773, 775, 777};
constexpr u32 kNoCallIdFirst = 300, kNoCallIdLast = 303;
constexpr u32 kStateNoHandOver = 0x10 | 0x20;
constexpr u32 kReachFar = 17, kReachRevive = 31;
constexpr f32 kReviveRadiusFactor = 1.5f;
constexpr u8 kCueNone = 10;
constexpr f32 kCallHold = 0.5f;
constexpr f32 kFarSquared = 1000000.0f;
constexpr s32 kFarVoiceOffset = 100;
constexpr s32 kCueTime = 3;

uPlayer* playerOf(s32 slot) { return uPlayer::getBySlot(slot); }
uPlayer* asPlayer(cUnit* unit) { return uPlayer::asPlayerUnit(unit); }
// A live player that is not inactive.
uPlayer* activePlayer(cUnit* unit) {
  // One null result covers no unit, a unit that is not a player, a dead player and an inactive
  // one, so callers test a single pointer.
  uPlayer* p = asPlayer(unit);
  return p && p->isAlive() && !p->isInactive() ? p : nullptr;
}
cItem* equip(uPlayer* p) { return p->mItemManager.getSlot(cItemManager::kSelectEquip1); }
bool handHeld(uPlayer* p) { return p->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == u32(kSlotHand); }
const sParameter::ITEM_INFO_STRUCT* rowOf(const cItem* e) { return e ? sParameter::findItemInfo(e->Id) : nullptr; }
bool supplyInHand(uPlayer* p) {
  const cItem* e = equip(p);
  const sParameter::ITEM_INFO_STRUCT* row = rowOf(e);
  // A row exists only when the slot held an item, so e needs no null test of its own before Num is
  // read.
  return row && row->mItemExecX == kUseKindSupply && e->Num > 0;
}
void takeAim(uPlayer* p) { p->takeAimFromPad(); }
bool request(uPlayer* p, s32 no, s32 priority = -1) { return p->requestAction(no, 0, nullptr, priority, 0); }
bool reach(uPlayer* from, uPlayer* to, u32 flags) { return from->canReach(to, flags); }

// The item handlers: the control state names the slot; another than the one
// in hand is equipped first, the handler's number waiting in the queue.
bool useItemBy(s32 slot, s32 no, u32 cPadEx::*word, s32 priority) {
  uPlayer* p = playerOf(slot);
  if (!p) return false;
  const cPadEx* pad = p->getPlIntel();
  // Without a pad the wanted slot reads as kNoSlot, which skips the change below and acts on
  // whatever is in hand.
  const u32 wanted = pad ? pad->*word : kNoSlot;
  if (wanted != kNoSlot && wanted != p->mItemManager.getSlotNo(cItemManager::kSelectEquip1)) {
    // The number is queued before the change is asked for. With slot 10 in hand and slot 3 wanted
    // for a dump, 93 is queued here, changeWeaponFirst then queues 32, and 91 is the action
    // actually requested.
    p->pushActionQueue(no);
    return uPlayer::changeWeaponFirst(slot);
  }
  // The aim is taken whether or not the request was accepted; only the request's result goes back
  // to the caller.
  const bool ok = request(p, no, priority);
  takeAim(p);
  return ok;
}

// Action-button adapters: (owner, slot, first, second, third) and (owner, slot, argument).
template <bool (*F)(s32)>
void act(cUnit*, s32 slot, s32, s32, f32) {
  F(slot);
}
template <void (*F)(s32)>
void actVoid(cUnit*, s32 slot, s32, s32, f32) {
  F(slot);
}
template <bool (*F)(s32)>
s32 test(cUnit*, s32 slot, s32) {
  return F(slot) ? 1 : 0;
}
// The condition number is a template argument because a table row holds a plain function pointer
// and has no field for a parameter; each number used gets its own function.
template <s32 Cond>
s32 cond(cUnit*, s32 slot, s32) {
  return uPlayer::testButtonCondition(Cond, slot) ? 1 : 0;
}
template <s32 Rule>
s32 trav(cUnit*, s32 slot, s32) {
  return uPlayer::testTraversal(Rule, slot) ? 1 : 0;
}
// Code repeats the third number of the row that uses it (54, 100 and 101), so the two must be
// changed together.
template <s32 Code>
s32 held(cUnit*, s32 slot, s32) {
  return uPlayer::canUseHeldPrompt(slot, Code) ? 1 : 0;
}
template <s32 No>
void move(cUnit*, s32 slot, s32, s32, f32) {
  uPlayer::startPromptMove(slot, No);
}
// Test for rows whose action is filled in but whose condition must not pass: the emotion row and
// moves 113 and 116.
s32 never(cUnit*, s32, s32) { return 0; }
s32 mine(cUnit*, s32 slot, s32) { return uPlayer::canPlaceMinePrompt(slot) ? 1 : 0; }
s32 downed(cUnit* owner, s32 slot, s32) { return uPlayer::canFinishDownedPrompt(owner, slot) ? 1 : 0; }
s32 alone(cUnit*, s32 slot, s32) { return uPlayer::isAloneAtLifeOne(slot) ? 1 : 0; }
void emotion(cUnit*, s32 slot, s32, s32, f32) { uPlayer::runCommand(129, slot, nullptr, 0); }
void putDown(cUnit*, s32 slot, s32, s32, f32) { uPlayer::startItemPut(slot); }
void reload(cUnit*, s32 slot, s32, s32, f32) { uPlayer::startReloadPrompt(slot); }
void treatWithItem(cUnit*, s32 slot, s32, s32, f32) { uPlayer::startItemUseOnPartner(slot); }
// The co-op load pairs the player with its partner.
void coopLoad(cUnit*, s32 slot, s32 first, s32 second, f32 third) {
  // The partner, not the player who pressed, is handed on as the owner, while slot still names the
  // presser. Without a partner that is a player, the press does nothing.
  uPlayer* p = playerOf(slot);
  if (uPlayer* partner = p ? asPlayer(p->getPartner(1)) : nullptr)
    uPlayer::onCoopItemLoadButton(partner, slot, first, second, third);
}
// The downed player's prompt (rows 27-30, the owner the downed player): the
// melee command on it.
constexpr s32 kFinishDownedAction = 50, kFinishDownedJoint = 0;
// The roles cross here: slot names the player who acts, and owner, the downed player, becomes the
// command's target.
void finishDowned(cUnit* owner, s32 slot, s32, s32, f32) {
  uPlayer::runCommand(kFinishDownedAction, slot, owner, kFinishDownedJoint);
}

using C = uPlayer;
// Row order is part of the contract, since rows are fetched by index and pickPartnerCallVoice
// looks at buttons 24 (cover ready) and 26 (co-op load) by number. Inserting a row in the middle
// shifts them. Several rows have a null action, so an action pointer must be tested before it is
// called.
const uPlayer::ButtonRow kRows[uPlayer::kActionButtonNum] = {
    {2, 0x101, 57, &uPlayer::onStatus800Button, &cond<C::kCondStatus800>},
    {59, 0x104, 256, &actVoid<&uPlayer::callPartnerVoice>, &test<&uPlayer::canCallPartnerVoice>},
    {23, 0x10c, 56, &treatWithItem, &test<&uPlayer::canTreatPartner>},
    {24, 0x10c, 55, &uPlayer::onCoopTreatButton, &test<&uPlayer::canReviveByHand>},
    {47, 0x101, 56, &act<&uPlayer::useItemOnPartner>, &test<&uPlayer::canUseItemOnPartner>},
    {58, 0x104, 189, &actVoid<&uPlayer::callPartnerToAct>, &test<&uPlayer::canCallPartnerToAct>},
    {60, 0x104, 256, &emotion, &never},
    {36, 0x101, 14, &move<40>, &trav<C::kTravFlag800>},
    {36, 0x101, 14, &move<41>, &trav<C::kTravFlag40000>},
    {37, 0x101, 9, &move<42>, &trav<C::kTravDrop>},
    {38, 0x101, 7, &move<44>, &trav<C::kTravStep>},
    {39, 0x101, 9, &move<43>, &trav<C::kTravFlag200>},
    {40, 0x101, 8, &move<45>, &trav<C::kTravFlag2000>},
    {48, 0x101, 58, &act<&uPlayer::useItemOnSelf>, &test<&uPlayer::canUseItemOnSelf>},
    {48, 0x101, 111, &act<&uPlayer::useItemOnSelf>, &cond<C::kCondUseKind4>},
    {41, 0x104, 49, &move<113>, &never},
    {42, 0x104, 50, &move<116>, &never},
    {46, 0x104, 47, &act<&uPlayer::handItemToPartner>, &test<&uPlayer::canHandItemToPartner>},
    {55, 0x101, 54, &putDown, &held<54>},
    {57, 0x101, 100, nullptr, &held<100>},
    {63, 0x106, 100, nullptr, &mine},
    {34, 0x101, 101, &putDown, &held<101>},
    {63, 0x103, 256, &reload, &cond<C::kCondCoverReloadIn>},
    {63, 0x103, 65, &reload, &cond<C::kCondCoverReloadAim>},
    {63, 0x106, 63, nullptr, &cond<C::kCondCoverReady>},
    {56, 0x101, 99, &act<&uPlayer::startItemDump>, &cond<C::kCondUseKind3>},
    {45, 0x104, 97, &coopLoad, &cond<C::kCondCoopItemLoad>},
    {25, 0x101, 172, &finishDowned, &downed},
    {25, 0x101, 172, &finishDowned, &downed},
    {25, 0x101, 172, &finishDowned, &downed},
    {25, 0x101, 172, &finishDowned, &downed},
    {62, 0x519, 55, nullptr, &alone},
};

// Voices the partner's cue follows.
bool cuesPartner(s32 voice) {
  // Both ends of a range count, and a single voice is written as a pair of equal numbers. Voice 28
  // falls between {27, 27} and {29, 31} and gives no cue.
  static constexpr s16 kRanges[][2] = {{10, 13}, {16, 16}, {27, 27}, {29, 31}, {37, 42}, {82, 87}, {89, 90}};
  for (const auto& r : kRanges)
    if (voice >= r[0] && voice <= r[1]) return true;
  return false;
}

}  // namespace plbutton

uPlayer* uPlayer::getBySlot(s32 slot) {
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}

uPlayer* uPlayer::asPlayerUnit(cUnit* unit) {
  // The player system has to confirm the unit before the downcast, because static_cast makes no
  // check itself.
  sPlayer* players = sPlayer::get();
  return unit && players && players->isPlayer(unit) ? static_cast<uPlayer*>(unit) : nullptr;
}

// ---- The table

const uPlayer::ButtonRow* uPlayer::getButtonRow(u32 row) {
  // The index is unsigned, so a negative number passed in wraps to a large one and also yields
  // null.
  return row < kActionButtonNum ? &plbutton::kRows[row] : nullptr;
}

// Rows 27-30 carry the player as callback data for the fixed slots; the
// set-up gives every row its player slot.
cActionButton::Desc uPlayer::getActionButtonDesc(u32 row) {
  // A row out of range returns the descriptor as constructed, with none of the fields below filled
  // in.
  cActionButton::Desc desc;
  const ButtonRow* r = getButtonRow(row);
  if (!r) return desc;
  desc.mEnable = 1;
  desc.mKindNo = r->mKind;
  desc.mMode = cActionButton::kModeTest;
  desc.mCheckCode = r->mFlags;
  desc.mMessage = r->mButton;
  desc.mpCallback = r->mpAction;
  desc.mpTest = r->mpCondition;
  return desc;
}

// ---- Weapon and item handlers

bool uPlayer::putAwayFirst(s32 no) {
  // False means nothing was done and the caller should go on with its own request; true means the
  // put-away was requested and the caller must stop. A negative number queues no follow-up.
  if (!plbutton::handHeld(this)) return false;
  if (no >= 0) pushActionQueue(no);
  requestAction(plbutton::kActPutFirst, 0, nullptr, 1, 0);
  takeAimFromPad();
  return true;
}

bool uPlayer::changeWeaponFirst(s32 slot) {
  uPlayer* p = plbutton::playerOf(slot);
  if (!p) return false;
  if (p->putAwayFirst(plbutton::kActChange)) return true;
  p->takeAimFromPad();
  return plbutton::request(p, plbutton::kActChange);
}

bool uPlayer::changeWeaponReady(s32 slot) {
  uPlayer* p = plbutton::playerOf(slot);
  if (!p) return false;
  // The requested slot is stored before the put-away test, since that test can return early and
  // the slot would be lost. A request of kNoSlot leaves the earlier mEquipRequest as it was.
  if (const cPadEx* pad = p->getPlIntel())
    if (pad->RequestEquipSlotNo != plbutton::kNoSlot) p->mEquipRequest = s32(pad->RequestEquipSlotNo);
  if (p->putAwayFirst(plbutton::kActChangeReady)) return true;
  return plbutton::request(p, plbutton::kActChangeReady);
}

namespace plbutton {
bool knife(s32 slot, s32 no) {
  uPlayer* p = playerOf(slot);
  if (!p) return false;
  // With slot 10 in hand this call only puts the item away: -1 queues nothing, so the knife action
  // is not requested here and mEquipRequest stays unchanged.
  if (p->putAwayFirst(-1)) return true;
  if (cPadEx* pad = p->getPlIntel()) pad->resetAim(p);
  p->mEquipRequest = kKnifeSelector;
  return request(p, no);
}
}  // namespace plbutton

bool uPlayer::readyKnife(s32 slot) { return plbutton::knife(slot, plbutton::kActKnife); }
bool uPlayer::readyKnifeFromWeapon(s32 slot) { return plbutton::knife(slot, plbutton::kActKnifeFromWeapon); }

bool uPlayer::startItemDump(s32 slot) {
  // The dump is requested at priority 1, where using and handing over pass -1.
  return plbutton::useItemBy(slot, plbutton::kActDump, &cPadEx::mRequestDropSlotNo, 1);
}
bool uPlayer::useItemOnSelf(s32 slot) {
  return plbutton::useItemBy(slot, plbutton::kActUseSelf, &cPadEx::mRequestUseSlotNo, -1);
}
bool uPlayer::handItemToPartner(s32 slot) {
  return plbutton::useItemBy(slot, plbutton::kActHandOver, &cPadEx::mRequestGiveSlotNo, -1);
}

bool uPlayer::useItemOnPartner(s32 slot) {
  uPlayer* p = plbutton::playerOf(slot);
  if (!p) return false;
  // The links are refreshed before link 0 is read. The partner number and the keep flag are then
  // set ahead of the use request, so they are in place even when the use has to wait in the queue
  // behind a weapon change.
  p->refreshPartnerLinks();
  if (uPlayer* link = plbutton::asPlayer(p->getPartner(0)); link && link->isAlive()) {
    p->mPartnerNo = link->mPlayerNo;
    p->mbKeepPartner = 1;
  }
  return plbutton::useItemBy(slot, plbutton::kActUsePartner, &cPadEx::mRequestUseSlotNo, -1);
}

bool uPlayer::returnToWait(s32 slot) {
  uPlayer* p = plbutton::playerOf(slot);
  if (!p) return false;
  // Leaving cover aim counts as the whole job, so neither the aim reset nor action 0 follows it.
  if (p->leaveCoverAim()) return true;
  if (cPadEx* pad = p->getPlIntel()) pad->resetAim(p);
  return plbutton::request(p, 0);
}

bool uPlayer::choosePartnerUse() {
  using namespace plbutton;
  const cItem* e = equip(this);
  // An item in hand with one of these ids is used as it is, without looking at the partner's life
  // or the other slots.
  for (u32 id : kPartnerUseIds)
    if (e && e->Id == id) return request(this, kActUsePartner);
  uPlayer* partner = asPlayer(getPartner(0));
  if (!partner) return false;
  const u32 supply = mItemManager.chooseSupplyItem(partner->mLife, true, false);
  if (supply == kNoSlot) return false;
  // The slot must be stored before the change is requested, and the use is queued behind it. If
  // slot 4 was chosen, mEquipRequest becomes 4, action 32 is requested and 97 waits.
  mEquipRequest = s32(supply);
  request(this, kActChange);
  pushActionQueue(kActUsePartner);
  return true;
}

void uPlayer::onPartnerUseQueued() { choosePartnerUse(); }

// ---- Conditions

bool uPlayer::canTreatPartner(s32 slot) {
  using namespace plbutton;
  uPlayer* p = playerOf(slot);
  uPlayer* partner = p ? activePlayer(p->getPartner(1)) : nullptr;
  if (!partner || !p->canBeRevived(p, partner)) return false;
  // The supply is chosen by the partner's life, not the player's own, and finding none hides the
  // prompt.
  if (p->mItemManager.chooseSupplyItem(partner->mLife, true, false) == kNoSlot) return false;
  return !handHeld(p) && reach(p, partner, kReachFar);
}

bool uPlayer::canReviveByHand(s32 slot) {
  using namespace plbutton;
  uPlayer* p = playerOf(slot);
  uPlayer* partner = p ? activePlayer(p->getPartner(1)) : nullptr;
  if (!partner || !p->canBeRevived(p, partner) || !reach(p, partner, kReachRevive)) return false;
  // With bit 0x1 clear the hand revive is allowed at once. With it set, it is refused while the
  // partner's own link 1 stands within one and a half times the reach radius of the partner.
  if (!(p->mTreatByte & 0x1)) return true;
  const uPlayer* other = partner->getPartner(1);
  return !other ||
         !cSub::isInCylinder(partner->mPos, other->mPos, kReachRadius * kReviveRadiusFactor, kReachHeight);
}

bool uPlayer::canUseItemOnSelf(s32 slot) {
  uPlayer* p = plbutton::playerOf(slot);
  // The revive prompt takes precedence: while it is up, using an item on oneself is not offered.
  if (!p || isRevivePromptUp(slot)) return false;
  return plbutton::supplyInHand(p);
}

bool uPlayer::canUseItemOnPartner(s32 slot) {
  using namespace plbutton;
  uPlayer* p = playerOf(slot);
  if (!p || isRevivePromptUp(slot)) return false;
  uPlayer* partner = activePlayer(p->getPartner(0));
  return partner && supplyInHand(p) && reach(p, partner, kReachFar);
}

bool uPlayer::canHandItemToPartner(s32 slot) {
  using namespace plbutton;
  uPlayer* p = playerOf(slot);
  uPlayer* partner = p ? activePlayer(p->getPartner(1)) : nullptr;
  if (!partner || (p->mState & kStateNoHandOver)) return false;
  const cItem* e = equip(p);
  const sParameter::ITEM_INFO_STRUCT* row = rowOf(e);
  if (!row) return false;
  // Kind 2 passes from any giver, kind 3 only from the computer partner;
  // ammunition rows are kind 2.
  const bool kindPasses =
      row->mItemExecB == kHandOverKind || (row->mItemExecB == kHandOverKindComputer && p->isComputerControlled());
  if (!kindPasses || !partner->canPickUpItem(e->Id, 1)) return false;
  // A row with a linked id needs a count above zero, whereas an item without one may be handed
  // over even when its count is zero.
  if (row->mExSlotParentId != kNoLinkedId && e->Num <= 0) return false;
  return reach(p, partner, kReachFar);
}

bool uPlayer::canCallPartnerToAct(s32 slot) {
  using namespace plbutton;
  uPlayer* p = playerOf(slot);
  uPlayer* partner = p ? activePlayer(p->getPartner(1)) : nullptr;
  if (!partner || !partner->isComputerControlled() || !p->canCallPartner(3)) return false;
  // It is the partner's hand that is tested here, not the caller's: the partner must have slot 10
  // selected, and ids 300 to 303 in it rule the call out.
  if (!handHeld(partner)) return false;
  const cItem* e = equip(partner);
  if (e && e->Id >= kNoCallIdFirst && e->Id <= kNoCallIdLast) return false;
  return reach(p, partner, kReachFar);
}

bool uPlayer::canCallPartnerVoice(s32 slot) {
  uPlayer* p = plbutton::playerOf(slot);
  uPlayer* partner = p ? plbutton::asPlayer(p->getPartner(1)) : nullptr;
  // Passing false asks whether there is a voice to play without spending the waiting cue;
  // callPartnerVoice asks again with true.
  return partner && partner->isAlive() && p->pickPartnerCallVoice(false) != 0;
}

// ---- Partner calls

// ---- The partner fetch (the item system's prompt)

namespace plfetch {
constexpr s32 kActChange = 32, kActItemGet = 87, kActItemGetSecond = 88;
constexpr s32 kRequestFetch = 2;
constexpr u32 kIdNoFetch = 258, kUseKindAny = 3;
constexpr u32 kStageMask = 0x3fffff00u;
// The computer partner of the slot's player with its think, live; null otherwise.
uPlayer* fetchPartner(uPlayer* p) {
  uPlayer* partner = p ? plbutton::activePlayer(p->getPartner(1)) : nullptr;
  if (!partner || !partner->isComputerControlled() || !partner->getPartnerThink()) return nullptr;
  return partner;
}
}  // namespace plfetch

bool uPlayer::canPartnerFetchItem(s32 slot, cUnit* item) {
  using namespace plfetch;
  uPlayer* p = plbutton::playerOf(slot);
  // No fetch is offered while the player is changing weapons.
  if (!p || p->mActionNo == kActChange) return false;
  uPlayer* partner = fetchPartner(p);
  cPlIntelNpcThink* think = partner ? partner->getPartnerThink() : nullptr;
  if (!think || !p->canCallPartner(kRequestFetch)) return false;
  // A partner that is busy or already holds a fetch request is not asked again, and the next line
  // also excludes one in the middle of either item pick-up action.
  if (think->isBusy() || think->mRequestWord == kRequestFetch) return false;
  if (partner->mActionNo == kActItemGet || partner->mActionNo == kActItemGetSecond) return false;
  sItem* items = sItem::get();
  uItem* unit = items ? items->findByOwner(item) : nullptr;
  const cItemSetInfo* info = items ? items->findPartByOwner(item) : nullptr;
  if (!unit || !info || !unit->isDraw() || info->ItemId == kIdNoFetch) return false;
  // The pick-up rules are applied to the partner's slot, because the partner is the one who will
  // take the item.
  if (!canPickUpPrompt(partner->mPlayerNo, item)) return false;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(info->ItemId);
  // Reach is tested last and only for items that have a row of a kind other than 3; an item
  // without a row, or of kind 3, can be fetched from any distance.
  return !row || row->mItemExecX == kUseKindAny || p->canReach(partner, plbutton::kReachFar);
}

void uPlayer::callPartnerToFetch(s32 slot, cUnit* item) {
  using namespace plfetch;
  uPlayer* p = plbutton::playerOf(slot);
  uPlayer* partner = fetchPartner(p);
  sItem* items = sItem::get();
  uItem* unit = partner && items ? items->findByOwner(item) : nullptr;
  // A non-null unit implies a partner, and a partner implies p, so this one test guards every
  // pointer used below.
  if (!unit || unit->getState() != cUnit::kStateActive) return;
  p->callPartner(kRequestFetch, unit);
  partner->getPartnerThink()->mpFetchTarget = unit;
  // The request point: the item, or where the stage first stands between
  // the player and it.
  ZeVector3 at = unit->mPos;
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 hit;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    // With no stage, or no hit on the line, the point stays at the item.
    if (stage->checkLine(ZeSegment(p->mPos, unit->mPos), &hit, &plane, &polygon, ~0u, kStageMask, 0)) at = hit;
  }
  // The yaw runs from the player to the item itself, even when the point was pulled back to a
  // wall.
  const f32 yaw = cSub::yawTo(p->mPos, unit->mPos);
  p->setPartnerRequestPos(at, ZeVector3(0, yaw, 0));
}

void uPlayer::callPartnerToAct(s32 slot) {
  uPlayer* p = plbutton::playerOf(slot);
  uPlayer* partner = p ? plbutton::asPlayer(p->getPartner(1)) : nullptr;
  if (partner && partner->isComputerControlled() && partner->hasPartnerThink()) p->callPartner(3, partner);
}

void uPlayer::callPartnerVoice(s32 slot) {
  uPlayer* p = plbutton::playerOf(slot);
  if (!p) return;
  // Played under the player system's lock and sent to the co-op peer.
  if (const s32 voice = p->pickPartnerCallVoice(true)) p->playVoice(voice, 0, 1, 1);
  // These fields are set even when no voice was chosen, so a press still clears the cue and starts
  // the half-second hold.
  p->mbEmotionCall = 1;
  p->mVoiceCueTime = 0;
  p->mVoiceCueKind = plbutton::kCueNone;
  p->mCallHoldTimer = plbutton::kCallHold;
}

// Returns the voice to speak, or 0 for none. The tests run in order of urgency: ready status, help
// status, own life of 1, partner down, then the waiting cue. The argument pressed gates the
// timers, the evaluation points and the clearing of the cue; mCallCounter only selects a variant
// and is not advanced here.
s32 uPlayer::pickPartnerCallVoice(bool pressed) {
  using namespace plbutton;
  if (mVoiceRecord.mbActive) return 0;
  uPlayer* partner = asPlayer(getPartner(1));
  // These limits keep the character-based voice numbers in range: 37 plus an id of 0 to 3 gives 37
  // to 40.
  if (!partner || partner->getCharacterId() >= 4 || getCharacterId() >= 5) return 0;
  const u32 n = mCallCounter;
  // Only the first three entries are filled, which is why readers index with n % 3. For partner id
  // 2, a counter of 3 gives 39 and a counter of 4 gives 41.
  const s32 names[5] = {s32(37 + partner->getCharacterId()), 41, 42};
  const s32 replies[4] = {getCharacterId() == 1 ? 61 : 60, 58, 59, 60};
  const bool partnerDown = partner->mLife == 1;
  // Once the partner is up again the bit is cleared, so the next time it goes down the call can be
  // made anew.
  if (!partnerDown) mCallState &= ~0x1u;
  if ((mStatus & kStatusReady) || isComputerControlled()) {
    if (!isComputerControlled()) {
      if (pressed)
        if (uPlayer* ai = partner->isComputerControlled() ? partner : nullptr) ai->startResponseHold();
      return names[n % 3];
    }
    if (partnerDown && !(mCallState & 0x1)) {
      mCallState |= 0x1;
      return (n & 1) ? 48 : 47;
    }
  }
  if (mStatus & kStatusHelp) {
    if (pressed) mTimedStatusTimer += 100.0f;
    // The help voice is given once per setting of this bit, yet a press has already extended the
    // timer by then. An odd counter gives 46, an even one 45.
    if (mCallState & 0x2) return 0;
    mCallState |= 0x2;
    return (n & 1) ? 46 : 45;
  }
  if (mLife == 1) {
    if (pressed) mHelpCallTimer += 100.0f;
    if (mCallState & 0x4) return 0;
    mCallState |= 0x4;
    return (n & 1) ? 44 : 43;
  }
  if (isComputerControlled()) {
    const s32 stage = getLiveStageNo();
    const bool quietStage = stage == 109 || stage == 301 || stage == 503;
    const cActionButton* b24 = partner->mpActionButton[24];
    const cActionButton* b26 = partner->mpActionButton[26];
    const bool prompted = (b24 && b24->mActive) || (b26 && b26->mActive);
    // The roll is made last, so no random number is drawn unless a prompt is up on an allowed
    // stage. A failed roll leaves the bit clear and a later call may roll again.
    if (!quietStage && prompted && !(mCallState & 0x10)) {
      const f32 roll = ZeRandom::nextFloat();
      if (roll <= 0.3f) {
        mCallState |= 0x10;
        return 79;
      }
    }
  } else if (partnerDown) {
    return (n & 1) ? 48 : 47;
  }
  // A cue counts only while its time is above zero, and a press uses it up. Kind 3 comes from
  // speakCueToPartner and kind 4 from stepPartnerCue; for kind 4 a counter of 5 gives voice 24.
  if (mVoiceCueTime <= 0) return 0;
  if (pressed) mVoiceCueTime = 0;
  switch (mVoiceCueKind) {
    case 1:
      if (pressed) addPartnerEvaluation(1);
      return replies[n % 4];
    case 2:
      if (pressed) addPartnerEvaluation(1);
      return 62 + s32(n % 3);
    case 3:
      return isResponse(1) ? 0 : 19 + s32(n & 1);
    case 4:
      return isResponse(2) ? 0 : 22 + s32(n % 3);
    case 5:
      return 29;
    case 7:
      return 16;
    case 8:
      return names[n % 3];
    case 0:
      if (pressed && partner->isComputerControlled()) partner->addPartnerEvaluation(100);
      return 49 + s32(n % 3);
    default:
      return 0;
  }
}

s32 uPlayer::speakVoice(const void* owner, s32 voice, s32 priority, u32 flags) {
  using namespace plbutton;
  sPlayer* players = sPlayer::get();
  // Flag 0x4 silences every player and skips the priority test.
  if (flags & 0x4) {
    for (s32 n = 0; players && n < sPlayer::kSlotNum; ++n)
      if (uPlayer* p = players->getPlayer(n)) {
        p->stopVoice();
        p->mVoiceRecord.mbActive = 0;
      }
  } else if (mVoiceRecord.mbActive) {
    // A different voice of lower priority is dropped; the same voice, or one of equal priority,
    // cuts off the one playing and starts over.
    if (voice != mVoiceRecord.mVoice && priority < mVoiceRecord.mPriority) return 0;
    stopVoice();
  }
  if (isDownOrDead()) return 0;
  s32 result = 1;
  s32 played = voice;
  if ((flags & 0x2) && mControlKind != kControlPad && players) {
    // Minus one marks that no pad player has been found yet. If none turns up it stays negative,
    // fails the far test and the near voice is used.
    f32 nearest = -1.0f;
    for (s32 n = 0; n < sPlayer::kSlotNum; ++n) {
      const uPlayer* p = players->getPlayer(n);
      if (!p || p == this || p->mControlKind != kControlPad) continue;
      const ZeVector3 d = p->mPos - mPos;
      const f32 sq = d.x * d.x + d.y * d.y + d.z * d.z;
      if (nearest < 0.0f || sq < nearest) nearest = sq;
    }
    // Distances are compared squared, so the limit is 1000 units. At 1200 units the square is
    // 1,440,000, voice 20 becomes 120 and the result is 2.
    if (nearest > kFarSquared) {
      played = voice + kFarVoiceOffset;
      result = 2;
    }
  }
  playVoiceStream(played, flags, result == 2);
  // The record keeps the voice as requested, not the far variant, so that a repeat of the same
  // request still compares equal in the test above.
  setVoiceState(1, owner, voice, mVoiceStream.get(), priority, 0, flags);
  mVoiceRecord.mbFar = u8(result == 2);
  ++mVoiceSpoken;
  mVoiceCueKind = kCueNone;
  mVoiceCueTime = 0;
  return result;
}

void uPlayer::speakCueToPartner(s32 voice, s32 priority, u32 flags) {
  // The owner already in the record is kept when there is one, otherwise the speaker stands in.
  speakVoice(mVoiceRecord.mpOwner ? mVoiceRecord.mpOwner : this, voice, priority, flags);
  uPlayer* partner = plbutton::asPlayer(getPartner(1));
  // Only a partner played from a pad gets a cue, and only for the listed voices.
  if (!partner || partner->mControlKind != kControlPad || !plbutton::cuesPartner(voice)) return;
  partner->mVoiceCueTime = plbutton::kCueTime;
  partner->mVoiceCueKind = 3;
  partner->mCueThirdTime = 0.0f;
}

void uPlayer::stepPartnerCue() {
  if (!getPartner(1)) return;  // a link to a unit that is gone reads null
  // The cue fires on the call that brings the count to zero while the flag is set. A count of 2
  // returns on the first call and fires on the second; a count of 0 fires at once.
  if (mDelayedCueCount > 0) --mDelayedCueCount;
  if (mDelayedCueCount != 0 || !mbDelayedCue) return;
  mVoiceCueTime = plbutton::kCueTime;
  mVoiceCueKind = 4;
  mSubCueKind = 2;
  mSubCueTime = 0.3f;
  // The flag is cleared as the cue fires, so one delayed cue fires once.
  mbDelayedCue = 0;
  mDelayedCueCount = 0;
  pollPartnerRequest();
  // The link is read again after pollPartnerRequest rather than carried over from the test at the
  // top.
  if (uPlayer* partner = getPartner(1))
    if (partner->mpOpeWepSlot) partner->mpOpeWepSlot->mItemRequest = 0;
}
