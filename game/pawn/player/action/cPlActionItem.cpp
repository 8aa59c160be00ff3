// The item actions 87-102: pick up, pick up and use, put down, dump, use on
// self and on the partner, hand to the partner and load from a supply.
#include "game/pawn/player/action/cPlActionItem.h"

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetPlayer.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/cItemSetInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"

// Runs the player's item actions in pairs: the first half plays a motion up to its sync frame,
// holds it and raises the done bit; the second reads the grant in mItemGetResult, changes the
// inventory and plays the same motion on. Each half is a small phase machine, with move() stepping
// through getPhase() and end() giving back whatever is still held. The halves share state through
// the player, such as mbPickUpHeight, and end() reads mActionNo to see whether the second half
// follows. Branches on fromPeer() keep the inventory of a network-controlled player to what the
// peer announces. Stops go through stopKeepingCover, which puts the crouch and wall bits back
// after stopForEvent.
void plitem::stopKeepingCover(uPlayer* p, s32 kind, s32 flag, s32 clearQueue) {
  const u32 cover = p->mState & (kStateCrouch | kStateWall);
  p->stopForEvent(kind, flag, clearQueue);
  p->mState |= cover;
}

// Returns a reference, not a copy: into sParameter when it exists, else to one static set of
// defaults. Callers therefore need no null test.
const plitem::Frames& plitem::frames() {
  static const Frames kDefaults;
  const sParameter* params = sParameter::get();
  return params ? params->mItemFrames : kDefaults;
}

namespace plitem {

constexpr s32 kStageOfParent = 204;
constexpr u32 kSystemSoundPut = 21;
constexpr s32 kPartnerRequestFetch = 2, kPartnerRequestPut = 3;
constexpr s32 kVoiceCueUse = 0, kVoiceCueHand = 6;
constexpr s32 kVoiceCueTime = 3;
constexpr s32 kPlayerMsgSlot = -1;
constexpr f32 kTurnBackFrameUse = 84.0f, kTurnBackFrameHand = 40.0f;
// Both limits are compared strictly. An item exactly 80 above the player still gets the low
// launcher motion, and ammo exactly 60 above is no longer low for a load.
constexpr f32 kHigherThanPlayer = 80.0f, kLoadLowBelow = 60.0f;
// The first load action requests 21 or 23 on the weapon, the second 22 or 24, so the weapon's own
// action follows the player's height choice in both halves.
constexpr s32 kWeaponActLoadHigh = 21, kWeaponActLoadLow = 23, kWeaponActLoadedHigh = 22,
              kWeaponActLoadedLow = 24;
constexpr u32 kActivityLoaded = 0x10;
constexpr f32 kPartnerHandReplyTime = 5.0f;

// ---- Layer 0

f32 frameOf(const uPlayer* p) { return p->mMotion[0].mFrame; }
bool endOf(const uPlayer* p) { return (p->mMotion[0].mState & uModel::Motion::kStatePassEnd) != 0; }
bool crouched(const uPlayer* p) { return (p->mState & kStateCrouch) != 0; }
bool wallStick(const uPlayer* p) { return (p->mState & kStateWall) != 0; }
// Only the value 1 is a grant; whatever else mItemGetResult holds is handled as a refusal.
bool granted(const uPlayer* p) { return p->mItemGetResult == 1; }
// True for a player driven over the network. Such a player's items are changed by applyPeerChange,
// and the local take, clear and release calls are skipped.
bool fromPeer(const uPlayer* p) { return p->isNetworkControlled(); }

// Layer 0 carries the motion that frameOf and endOf read, so an action timed by those two must
// start its motion here or on that same layer.
void play(uPlayer* p, u32 motion, f32 blend = plitem::kBlend, f32 frame = 0.0f, f32 speed = 1.0f) {
  p->playLayerMotion(0, motion, blend, frame, speed, plitem::kAttr);
}
// The second action plays the first one's motion on from two frames past its sync frame.
void playOn(uPlayer* p, u32 motion, f32 sync) { play(p, motion, 0.0f, sync + frames().mSecondOffset); }
void playRefused(uPlayer* p, u32 motion) { play(p, motion, kRefusedBlend); }

// The sync frame reached: the pose held and the done bit, for the control step.
void holdDone(uPlayer* p) {
  // The hold keeps the pose while the second action is awaited; that action restarts the motion
  // itself through playOn.
  p->mMotion[0].mAttr |= kAttrHold;
  p->mStatus |= cPlAction::kStatusDone;
}

// The motion's end: the done bit and the next phase.
void doneAtEnd(cPlAction* action, uPlayer* p, u8 next) {
  if (!endOf(p)) return;
  p->mStatus |= cPlAction::kStatusDone;
  action->setPhase(next);
}
// The sync frame reached: held with the done bit, and the next phase.
void holdAtSync(cPlAction* action, uPlayer* p, f32 sync, u8 next) {
  // Tested with >= because a frame step can jump over the sync frame. With a sync of 20, frame
  // 19.5 waits and 20.5 holds.
  if (frameOf(p) < sync) return;
  holdDone(p);
  action->setPhase(next);
}

// ---- The weapon-slot ring

cOpeWepSlot* ring(uPlayer* p) { return p->mpOpeWepSlot; }
// A player without a ring counts as having a closed one, so a true result also means that ring(p)
// can be dereferenced.
bool ringOpen(uPlayer* p) { return ring(p) && ring(p)->mOpenTime > 0.0f; }
// Re-arms the lock time rather than adding to it, so actions call this on every move() for as long
// as the ring should stay locked.
void lockRingWhileOpen(uPlayer* p) {
  if (ringOpen(p)) ring(p)->mLockTime = kRingLock;
}
void unlockRing(uPlayer* p) {
  if (ring(p)) ring(p)->mLockTime = 0.0f;
}
void closeChoice(uPlayer* p, s32 choice) {
  if (ring(p)) ring(p)->closeChoice(choice);
}

void stop(uPlayer* p, s32 kind, s32 clearQueue) { stopKeepingCover(p, kind, 0, clearQueue); }
// The stop with the ring kept open a moment when it was open.
void stopKeepingRing(uPlayer* p, s32 kind, s32 clearQueue) {
  // Sampled before the stop, so the decision rests on whether the ring was open when the action
  // began.
  const bool open = ringOpen(p);
  stop(p, kind, clearQueue);
  if (open) ring(p)->mOpenTime = kRingOpenAfterStop;
}

// Without sPlayer no rescue is reported, and hitsOnForUse then passes 1.
bool rescueFlag() {
  const sPlayer* players = sPlayer::get();
  return players && (players->mFlag & kRescueFlag) != 0;
}
void clearRescueFlag() {
  if (sPlayer* players = sPlayer::get()) players->clearFlagLocked(kRescueFlag);
}
// The uses pass 0 while a rescue runs.
void hitsOnForUse(uPlayer* p) { p->setHitEnable(rescueFlag() ? 0 : 1, 1); }

// ---- The item of the action's target

const cItemSetInfo* targetRecord(const uPlayer* p) {
  // Finds the item record by the unit the action is aimed at. Null means no item manager or no
  // record for that target, and callers must handle both.
  sItem* items = sItem::get();
  return items ? items->findPartByOwner(p->getItemActionTarget()) : nullptr;
}
uItem* targetItem(const uPlayer* p) {
  sItem* items = sItem::get();
  return items ? items->findByOwner(p->getItemActionTarget()) : nullptr;
}
// A missing item gives 0, as if it lay at the player's own height.
f32 heightAbove(const uPlayer* p, const uItem* item) { return (item ? item->mPos.y : p->mPos.y) - p->mPos.y; }

// The pick-up height: the flag (1 low) and the motion.
u32 chooseHeight(uPlayer* p) {
  // Inclusive: an item at exactly kHighPickUp is high. The flag is set before the ride test, so a
  // riding player still gets a height for refusedMotion to read.
  const bool high = heightAbove(p, targetItem(p)) >= kHighPickUp;
  p->mbPickUpHeight = high ? 0 : 1;
  if (p->mState & kStateRide) return kMotionRide;
  return high ? kMotionHigh : kMotionLow;
}
bool low(const uPlayer* p) { return p->mbPickUpHeight == 1; }
u32 refusedMotion(const uPlayer* p) { return low(p) ? kMotionRefusedLow : kMotionRefusedHigh; }

// False for a null item, for a unit that is not a uWp21 and for one that was not placed at the
// fixed spot.
bool isPlacedCharge(uItem* item) {
  const uWp21* charge = item ? item->castTo<uWp21>() : nullptr;
  return charge && charge->mbFixedSpotPlaced;
}

// ---- Inventory

cItem* equipped(uPlayer* p) { return p->mItemManager.getSlot(cItemManager::kSelectEquip1); }
// An empty equip slot reads as id 0, which the callers' switches send to their default case.
u32 equippedId(uPlayer* p) {
  const cItem* e = equipped(p);
  return e ? e->Id : 0;
}
s32 equippedSlot(uPlayer* p) { return s32(p->mItemManager.getSlotNo(cItemManager::kSelectEquip1)); }
// An item without a row in the table is kind 0, which matches neither of the two kinds that have a
// use motion.
u32 useKind(uPlayer* p) {
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(equippedId(p));
  return row ? row->mItemExecX : 0;
}

void sendSlot(uPlayer* p, s32 slot) {
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendPlayerType17(p, slot);
}
void sendItemTaken(uPlayer* p) {
  if (p->mpNetPlayer) p->mpNetPlayer->onItemTaken();
}
void applyPeerChange(uPlayer* p) {
  if (p->mpNetPlayer) p->mpNetPlayer->applyPendingItem();
}

// An emptied entry is cleared, the rescue flag goes and the peer learns the slot.
void endUse(uPlayer* p, s32 useResult) {
  // Done before the peer test, so the ring is released for a network-controlled player too.
  unlockRing(p);
  if (fromPeer(p)) return;
  cItem* e = equipped(p);
  // Read before the entry can be cleared, so the message names the cell the item was used from.
  const s32 slot = equippedSlot(p);
  // Only result 0 lets the entry go. The use actions start with result 2, so a use that never ran
  // clears nothing. After result 0, an entry with Num 0 is cleared and one with Num 2 stays.
  if (useResult == 0 && e && e->Num <= 0) e->clear(true);
  clearRescueFlag();
  sendSlot(p, slot);
}

void spawnUseEffect(uPlayer* p, bool onPartner) {
  uItem* unit = p->mItemManager.getItemUnit(cItemManager::kSelectEquip1);
  sNoxEffect* effects = sNoxEffect::get();
  // The effect hangs on the equipped item's unit, so without one there is nothing to spawn it on.
  if (!unit || !effects) return;
  sNoxEffect::EffectKey key;
  const bool recovery = equippedId(p) == kIdRecovery;
  // The key depends on item and receiver: a kIdRecovery item gives 0x20 on self and 0x21 on the
  // partner, any other item 0x08 and 0x09.
  key.mWord[3] = onPartner ? (recovery ? 0x21u : 0x09u) : (recovery ? 0x20u : 0x08u);
  effects->spawnOnUnit(key, unit, 0);
}

uPlayer* partnerOf(const uPlayer* p) {
  const sPlayer* players = sPlayer::get();
  uPlayer* partner = players ? players->getPlayer(p->mPartnerNo) : nullptr;
  // A partner number that leads back to the player gives null, so nobody is treated as their own
  // partner.
  return partner != p ? partner : nullptr;
}

// Players who are not computer controlled have no thinking to notify and are skipped.
void noticeThink(uPlayer* p, s32 kind, u32 id) {
  if (!p->isComputerControlled()) return;
  if (uPlIntel* intel = p->mpPlIntel.get()) intel->noticeItem(kind, id);
}

// A partner AI's request on this item unit (or of this kind) is closed.
void closePartnerRequest(uPlayer* p, s32 kind, const cUnit* unit) {
  if (!p->isComputerControlled() || p->mPartnerRequestKind != kind) return;
  // With a unit given, a request for a different unit stays open. A null unit matches on the kind
  // alone, which is how the put action calls it.
  if (unit && p->mpPartnerRequestTarget.get() != unit) return;
  p->pollPartnerRequest();
}

// The pick-up byte: on from the first action of a get pair until the pair
// is over (the second's end, or the first's end without the second next).
// While it holds, the player is offered no other item (uPlayer::canPickUpPrompt).
void beginPickUp(uPlayer* p) { p->mItemUse |= uPlayer::kItemUsePickUp; }
void endPickUp(uPlayer* p, s32 unlessNext = -1) {
  // mActionNo already names the following action when end() runs. Action 87 passes 88, so the byte
  // survives the change to 88 and is dropped on a change to any other action. The default of -1
  // matches none of the item actions.
  if (p->mActionNo != unlessNext) p->mItemUse &= u8(~uPlayer::kItemUsePickUp);
}

void releaseReservation(uPlayer* p) {
  if (sItem* items = sItem::get()) items->clearPickUpReservation(p);
}

// Wall-stick handling of the use and hand actions.
void leaveWallForTurn(uPlayer* p) {
  // Puts the wall adjustment to sleep while the player turns to the partner; nothing happens off
  // the wall. Each action that calls this must reach backToWall in its end() or leave that to the
  // second action of the pair.
  if (!wallStick(p)) return;
  p->setScrAdjSleepTimed(0, 0.0f);
  p->mScrAdj.mbSleep = true;
}
void backToWall(uPlayer* p) {
  if (wallStick(p)) p->setScrAdjSleepTimed(1, p->mActionTarget.mYaw);
}

// Steps 1 of 98 and 100: from `frame` on a wall-sticker turns back toward the
// wall once, then the turn runs; the done bit at the motion's end.
void turnBackToWall(cPlAction* action, uPlayer* p, f32 frame) {
  // Counts through three states: 0 not begun, 1 turning, 2 finished. The value stays on the action
  // between frames, so the turn is ordered once and never restarted.
  u8& turning = action->mStep[1];
  // Action 98 passes 84: at frame 83 nothing happens, at frame 84 the turn is ordered and its
  // first step runs in the same call.
  if (wallStick(p) && frameOf(p) >= frame) {
    if (!turning) {
      p->turnControllerTo(p->mActionTarget.mYaw, kTurnBackTime);
      turning = 1;
    }
    // A false return from turnByController means that the turn is over.
    if (turning == 1 && !p->turnByController()) turning = 2;
  }
}

// Sound a, b or c of the unit's own sounds by the player's view.
void playUnitSound(uPlayer* p, uItem* unit, s32 a, s32 b, s32 c) {
  sNoxSound* sound = sNoxSound::get();
  if (!sound || !unit) return;
  // The order of the three entries matters, since getSeByView picks one of them by the player's
  // view.
  const s32 entries[3] = {a, b, c};
  sound->playSeOnJointEx(unit->mSoundResource.get(), uWeapon::getSeByView(p, entries), unit, unit);
}

// What the cells the peer's copy keeps (0-11) hold: id and count each.
struct Cells {
  // Zeroed, so a cell without an entry reads as id 0 and count 0 and can be compared with one that
  // was filled later.
  u32 mId[sNoxNetwork::kPlayerType17Slots] = {};
  s32 mNum[sNoxNetwork::kPlayerType17Slots] = {};
};
Cells cellsOf(uPlayer* p) {
  Cells cells;
  for (s32 cell = 0; cell < sNoxNetwork::kPlayerType17Slots; ++cell)
    if (const cItem* e = p->mItemManager.getSlot(cell)) cells.mId[cell] = e->Id, cells.mNum[cell] = e->Num;
  return cells;
}
// A take fills a new cell, tops up stacks or loads rounds into the weapons
// that take them: each cell it changed goes to the peer, whose copy of the
// player then holds the same items in the same cells (its equip changes
// name a cell; an empty one there would equip another item).
// Whether cells can reach a peer at all (the test the cell message's sender
// makes): offline a take takes no snapshot to compare.
bool cellsReachPeer() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp() && !network->isCoopEnded();
}
void sendChangedCells(uPlayer* p, const Cells& before) {
  // The second snapshot is compared cell by cell on both id and count. If a take raises cell 3
  // from 30 to 45 rounds and touches nothing else, only cell 3 is sent.
  const Cells after = cellsOf(p);
  for (s32 cell = 0; cell < sNoxNetwork::kPlayerType17Slots; ++cell)
    if (after.mId[cell] != before.mId[cell] || after.mNum[cell] != before.mNum[cell]) sendSlot(p, cell);
}

// The granted take of a pick-up: a player from the peer applies what the peer
// announced; any other takes the item when it can, else gives the reservation back.
cItem* takeTarget(uPlayer* p, u32 id) {
  cItem* taken = nullptr;
  // Fetched before the take, because the partner request further down is matched against this unit
  // after the item has changed hands.
  uItem* unit = targetItem(p);
  if (fromPeer(p)) {
    // The result stays null on this path, so the caller does not count it as a local take.
    applyPeerChange(p);
  } else if (p->canTakeItem(id, 0, 1) == 1) {
    const bool tell = cellsReachPeer();
    // Must be taken before takeItemUnit, or the changed cells could not be told apart.
    const Cells before = tell ? cellsOf(p) : Cells{};
    taken = p->takeItemUnit(unit);
    if (tell) sendChangedCells(p, before);
  } else {
    releaseReservation(p);
  }
  // Only a computer-controlled player who was asked to fetch exactly this unit closes the request
  // here.
  if (p->isComputerControlled() && unit && p->mPartnerRequestKind == kPartnerRequestFetch &&
      p->mpPartnerRequestTarget.get() == unit) {
    p->pollPartnerRequest();
    noticeThink(p, kNoticeTaken, id);
  }
  sendItemTaken(p);
  return taken;
}

void playSystemSoundAt(uItem* unit, u32 no) {
  sNoxSound* sound = sNoxSound::get();
  if (!sound || !unit) return;
  const f32 pos[3] = {unit->mPos.x, unit->mPos.y, unit->mPos.z};
  sound->playSystemSeAt(s32(no), pos);
}

}  // namespace plitem


// ---- Item get (87, 88)

void cPlAction_pl_act_item_get_first::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stopKeepingRing(p, 1, 1);
  beginPickUp(p);
  // A crouching player begins in phase 0, which plays a motion before the pick-up; anyone else
  // goes straight to choosing the pick-up motion.
  setPhase(crouched(p) ? 0 : 1);
  p->mbPickUpHeight = 0;
  mItemId = 0;
  mSyncFrame = 0.0f;
}

// Phase 0 plays the lead-in for a crouching player, 1 picks motion and sync frame by item id, 2
// waits for that frame, and 3 idles until the action is changed.
void cPlAction_pl_act_item_get_first::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  const Frames& f = frames();
  switch (getPhase()) {
    case 0:
      play(p, 0x1A2, plitem::kBlend, 0.0f, 2.0f);
      setPhase(1);
      break;
    case 1: {
      // The crouch test comes first because only a crouching player has a lead-in motion to wait
      // for; for the others the end bit would belong to some earlier motion.
      if (crouched(p) && !endOf(p)) break;
      if (wallStick(p)) p->mbSkipMotionAdjust = 1;
      const cItemSetInfo* record = targetRecord(p);
      // With no item left at the target the action reports done at once, so the player does not
      // wait for a sync frame that no motion would reach.
      if (!record) {
        mItemId = 0;
        p->mStatus |= kStatusDone;
        setPhase(3);
        break;
      }
      mItemId = record->ItemId;
      uItem* item = targetItem(p);
      switch (mItemId) {
        case kIdCharge:
          // mbPickUpHeight is set by hand in this case, as the second action derives its charge
          // motion and start frame from that flag alone.
          if (isPlacedCharge(item)) {
            play(p, 0x1CB);
            p->mbPickUpHeight = 0;
            mSyncFrame = f.mGetChargeSpot;
          } else {
            play(p, 0x1C9);
            p->mbPickUpHeight = 1;
            mSyncFrame = f.mGetCharge;
          }
          break;
        case kIdHand:
          play(p, 0x133);
          p->mbPickUpHeight = 1;
          mSyncFrame = f.mGetHand;
          break;
        case kId134:
        case kIdLauncher: {
          // Uses a limit of its own instead of chooseHeight: at 81 above the player the motion is
          // 0x1CE and the flag 0, at 80 it is 0x1CD and the flag 1.
          const bool high = heightAbove(p, item) > kHigherThanPlayer;
          p->mbPickUpHeight = high ? 0 : 1;
          play(p, high ? 0x1CE : 0x1CD);
          mSyncFrame = f.mGet134;
          break;
        }
        case kIdAmmo:
          // Called for the height flag it stores; the motion it returns is not used, since ammo
          // has its own pair.
          chooseHeight(p);
          play(p, low(p) ? 0x1D3 : 0x1CF);
          mSyncFrame = f.mGetAmmo;
          break;
        default:
          play(p, chooseHeight(p));
          mSyncFrame = f.mGet;
          break;
      }
      setPhase(2);
      break;
    }
    case 2:
      if (frameOf(p) < mSyncFrame) break;
      holdDone(p);
      setPhase(3);
      break;
    default:
      break;
  }
}

void cPlAction_pl_act_item_get_first::end() {
  using namespace plitem;
  cPlAction::end();
  uPlayer* p = getPlayer();
  if (!p) return;
  // The pick-up byte stays on if 88 follows, so no other item is offered between the two halves.
  endPickUp(p, 88);
  // A peer's player gives its reservation back from its own machine.
  if (fromPeer(p) || (p->mActionNo == 88 && granted(p))) return;
  // Reached when the pair broke off or the grant was refused. With a grant and 88 next, the
  // reservation must stay, as takeTarget still needs it or releases it itself.
  releaseReservation(p);
}

void cPlAction_pl_act_item_get_second::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stopKeepingRing(p, 1, 1);
  mpTaken = nullptr;
  // mEndFrame is where the cancel bit begins, mCutFrame where the action ends early. Both start at
  // the special items' value, and the default case below changes them.
  mEndFrame = mCutFrame = frames().mGetEndSpecial;
  mbTaken = 0;
  mItemId = 0;
}

void cPlAction_pl_act_item_get_second::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  const Frames& f = frames();
  switch (getPhase()) {
    case 0: {
      const cItemSetInfo* record = targetRecord(p);
      mItemId = record ? record->ItemId : 0;
      if (wallStick(p)) p->mbSkipMotionAdjust = 1;
      const bool ok = granted(p);
      switch (mItemId) {
        case kIdCharge:
          if (ok)
            playOn(p, low(p) ? 0x1C9 : 0x1CB, low(p) ? f.mGetCharge : f.mGetChargeSpot);
          else
            playRefused(p, refusedMotion(p));
          break;
        case kIdHand:
          if (ok) {
            playUnitSound(p, targetItem(p), 11, 13, 12);
            playOn(p, 0x133, f.mGetHand);
          } else {
            playRefused(p, kMotionRefusedLow);
          }
          break;
        case kId134:
        case kIdLauncher:
          if (ok)
            playOn(p, low(p) ? 0x1CD : 0x1CE, f.mGet134);
          else
            playRefused(p, refusedMotion(p));
          break;
        case kIdAmmo:
          if (ok)
            playOn(p, low(p) ? 0x1D3 : 0x1CF, f.mGetAmmo);
          else
            playRefused(p, refusedMotion(p));
          break;
        default: {
          // Height is measured again here, while the item is still lying at the target; takeTarget
          // runs only after the switch.
          const u32 motion = chooseHeight(p);
          if (ok) {
            playOn(p, motion, f.mGet);
            mEndFrame = f.mGetEnd;
          } else {
            playRefused(p, refusedMotion(p));
          }
          // Tested before the take, so it concerns what the player already carried. It replaces
          // both frames, even after a refusal or after mGetEnd was set just above.
          if (equippedId(p) == kIdHand) mEndFrame = mCutFrame = f.mGetEndHand;
          break;
        }
      }
      // Null after a refusal, for a player from the peer and when the item cannot be taken;
      // mbTaken is then 0.
      if (ok) mpTaken = takeTarget(p, mItemId);
      mbTaken = mpTaken ? 1 : 0;
      // An item that landed in the carry cell is equipped at once.
      if (mpTaken && mpTaken->SlotNo == u32(kSlotCarry)) p->equipSlot(kSlotCarry, 0);
      // A crouching player goes through phases 2 and 3, which wait for the whole motion and add a
      // closing one. The others use phase 1, where the motion can be cancelled or cut.
      setPhase(crouched(p) ? 2 : 1);
      break;
    }
    case 1:
      // The cancel bit is raised on every frame from mEndFrame on, while done comes at the
      // motion's end or once the frame is past mCutFrame, whichever is first.
      if (frameOf(p) >= mEndFrame) p->mStatus |= uPlayer::kStatusCancel;
      if (endOf(p) || frameOf(p) > mCutFrame) {
        p->mStatus |= kStatusDone;
        setPhase(4);
      }
      break;
    case 2:
      if (!endOf(p)) break;
      play(p, 0x1A0);
      setPhase(3);
      break;
    case 3:
      doneAtEnd(this, p, 4);
      break;
    default:
      break;
  }
}

void cPlAction_pl_act_item_get_second::end() {
  using namespace plitem;
  cPlAction::end();
  uPlayer* p = getPlayer();
  if (p) endPickUp(p);
  // A completed take leaves no reservation to return. After a refusal, or a take that gave
  // nothing, it is given back here.
  if (!p || mbTaken || fromPeer(p)) return;
  releaseReservation(p);
}

// ---- Item get and use (89, 90)

void cPlAction_pl_act_item_get_use_first::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stop(p, 0, 1);
  p->setHitEnable(1, 1);
  beginPickUp(p);
  mSyncFrame = frames().mGet;
}

void cPlAction_pl_act_item_get_use_first::end() {
  cPlAction::end();
  // Keeps the pick-up byte when action 90 follows, in the same way as 87 does for 88.
  if (uPlayer* p = getPlayer()) plitem::endPickUp(p, 90);
}

void cPlAction_pl_act_item_get_use_second::end() {
  cPlAction::end();
  if (uPlayer* p = getPlayer()) plitem::endPickUp(p);
}

void cPlAction_pl_act_item_get_use_first::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    // This pair always uses the low motion and does not look at the item's height, so the second
    // action can continue it without a stored flag.
    play(p, kMotionLow);
    setPhase(1);
  } else if (getPhase() == 1) {
    holdAtSync(this, p, mSyncFrame, 2);
  }
}

void cPlAction_pl_act_item_get_use_second::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stop(p, 0, 1);
  p->setHitEnable(1, 1);
}

void cPlAction_pl_act_item_get_use_second::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    if (granted(p)) {
      if (fromPeer(p)) {
        applyPeerChange(p);
      } else {
        // The target unit is passed on directly, with no inventory cell named, so no cell message
        // follows, only the notice that the item was taken.
        p->useItemUnitNow(targetItem(p));
        sendItemTaken(p);
      }
    }
    // Played with or without a grant, so phase 1 always has a running motion whose end it can wait
    // for.
    playOn(p, kMotionLow, frames().mGet);
    setPhase(1);
  } else if (getPhase() == 1) {
    doneAtEnd(this, p, 2);
  }
}

// ---- Item put (91, 92)

namespace plitem {
// True only for the charge item inside the scenario area; every other put happens where the player
// stands.
bool atSpecialSpot(uPlayer* p) { return equippedId(p) == kIdCharge && p->isInScenarioArea(); }

// The put motion and its sync frame by the equipped id (the mine on both layers).
void playPut(uPlayer* p, u32 id, bool spot, bool second) {
  const Frames& f = frames();
  // Picks the start for either half: the second continues from the sync frame, the first begins at
  // frame 0.
  auto put = [&](u32 motion, f32 sync) {
    if (second)
      playOn(p, motion, sync);
    else
      play(p, motion);
    return sync;
  };
  switch (id) {
    case kIdMine: {
      // On stage 204, a player attached to a parent skips the motion adjustment for this put.
      if (sItem::getStageNo() == kStageOfParent && p->getParent()) p->mbSkipMotionAdjust = 1;
      put(0x51D, f.mPutMine);
      // Layer 1 starts at the same frame as layer 0, mPutMine plus mSecondOffset, so that the two
      // layers stay in step.
      if (second)
        p->playLayerMotion(1, 0x540, 0.0f, f.mPutMine + f.mSecondOffset, 1.0f, plitem::kAttr);
      else
        p->playLayerMotion(1, 0x540, plitem::kBlend, 0.0f, 1.0f, plitem::kAttr);
      break;
    }
    case kIdCharge:
      if (spot)
        put(0x1CA, f.mPutChargeSpot);
      else
        put(0x1C8, f.mPutCharge);
      break;
    case kIdHand:
      put(0x132, f.mPutHand);
      break;
    case kId134:
    case kIdLauncher:
      put(0x1CC, f.mPut134);
      break;
    case kIdAmmo:
      put(0x1D3, f.mPutAmmo);
      break;
    default:
      put(0x132, f.mPut);
      break;
  }
}

// Must list the same ids with the same frames as playPut. If an id changes in only one of them,
// the first action holds at one frame and the second continues from another.
f32 putSyncFrame(u32 id, bool spot) {
  const Frames& f = frames();
  switch (id) {
    case kIdMine:
      return f.mPutMine;
    case kIdCharge:
      return spot ? f.mPutChargeSpot : f.mPutCharge;
    case kIdHand:
      return f.mPutHand;
    case kId134:
    case kIdLauncher:
      return f.mPut134;
    case kIdAmmo:
      return f.mPutAmmo;
    default:
      return f.mPut;
  }
}
}  // namespace plitem

void cPlAction_pl_act_item_put_first::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stop(p, 0, 0);
  p->setHitEnable(1, 1);
  mbSpecialSpot = atSpecialSpot(p) ? 1 : 0;
  mItemId = equippedId(p);
  // The walk to the fixed spot is only ordered here; move() carries it out before the put motion
  // begins.
  if (mbSpecialSpot) p->moveToPointFacing(ZeVector3(kSpotX, 0.0f, kSpotZ), kSpotYaw, kSpotTime);
}

void cPlAction_pl_act_item_put_first::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    // Phase 0 repeats until the walk is over.
    if (mbSpecialSpot && p->moveByController(false)) return;
    // Read again after the walk, so motion and sync frame fit what is equipped at that moment.
    mItemId = equippedId(p);
    playPut(p, mItemId, mbSpecialSpot != 0, false);
    mSyncFrame = putSyncFrame(mItemId, mbSpecialSpot != 0);
    setPhase(1);
  } else if (getPhase() == 1) {
    holdAtSync(this, p, mSyncFrame, 2);
  }
}

void cPlAction_pl_act_item_put_second::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stop(p, 0, 0);
  p->setHitEnable(1, 1);
  mbSpecialSpot = atSpecialSpot(p) ? 1 : 0;
  mItemId = equippedId(p);
}

void cPlAction_pl_act_item_put_second::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    cItem* e = equipped(p);
    // Entry and unit are both fetched before putItemDown, because the steps after it still work on
    // the unit the player has let go.
    uItem* unit = p->mItemManager.getItemUnit(cItemManager::kSelectEquip1);
    mItemId = e ? e->Id : 0;
    playPut(p, mItemId, mbSpecialSpot != 0, true);
    if (granted(p) && e) {
      // These five ids pass false as the last argument of putItemDown; the mine and all remaining
      // items pass true.
      const bool own = mItemId == kIdCharge || mItemId == kIdHand || mItemId == kId134 || mItemId == kIdLauncher ||
                       mItemId == kIdAmmo;
      if (mItemId == kIdMine)
        p->putItemDown(1, 1, e, unit, true);
      else
        p->putItemDown(0, 1, e, unit, !own);
      // Fixing the charge in place comes after the put, and only if its unit exists and is a
      // weapon.
      if (mItemId == kIdCharge && mbSpecialSpot)
        if (uWeapon* weapon = unit ? unit->castTo<uWeapon>() : nullptr) weapon->placeAtFixedSpot();
      if (mItemId == kIdCharge || mItemId == kId134 || mItemId == kIdLauncher || mItemId == kIdAmmo)
        playSystemSoundAt(unit, kSystemSoundPut);
    }
    // Runs with or without a grant and with no unit named, so an open put request is closed
    // whatever its target was.
    closePartnerRequest(p, kPartnerRequestPut, nullptr);
    setPhase(1);
  } else if (getPhase() == 1) {
    doneAtEnd(this, p, 2);
  }
}

// ---- Item dump (93, 94)

void cPlAction_pl_act_item_dump_first::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stopKeepingRing(p, 0, 1);
  p->setHitEnable(1, 1);
  // Closes the ring with the dump as its result, after the stop has dealt with the open time.
  closeChoice(p, cOpeWepSlot::kChoiceDump);
  mItemId = equippedId(p);
}

void cPlAction_pl_act_item_dump_first::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  // Called in every phase, so an open ring stays locked for as long as the action runs.
  lockRingWhileOpen(p);
  if (getPhase() == 0) {
    mItemId = equippedId(p);
    const bool ammo = mItemId == kIdAmmo;
    play(p, ammo ? 0x1D0 : 0x131);
    mSyncFrame = ammo ? frames().mDumpAmmo : frames().mDump;
    setPhase(1);
  } else if (getPhase() == 1) {
    holdAtSync(this, p, mSyncFrame, 2);
  }
}

void cPlAction_pl_act_item_dump_second::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stopKeepingRing(p, 0, 1);
  p->setHitEnable(1, 1);
  lockRingWhileOpen(p);
  mItemId = equippedId(p);
}

void cPlAction_pl_act_item_dump_second::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    lockRingWhileOpen(p);
    cItem* e = equipped(p);
    mItemId = e ? e->Id : 0;
    const bool ammo = mItemId == kIdAmmo;
    // Start frame and motion follow the same ammo test as in the first action; an empty slot falls
    // to the common motion 0x131.
    playOn(p, ammo ? 0x1D0 : 0x131, ammo ? frames().mDumpAmmo : frames().mDump);
    // A player from the peer only plays the motion here; the cell is cleared on the machine that
    // owns the player, which then sends the slot.
    if (!fromPeer(p) && e) {
      // Saved before clear(), since the message must name the cell the entry had.
      const s32 slot = s32(e->SlotNo);
      e->clear(true);
      sendSlot(p, slot);
    }
    setPhase(1);
  } else if (getPhase() == 1) {
    if (!endOf(p)) {
      lockRingWhileOpen(p);
      return;
    }
    p->mStatus |= kStatusDone;
    // The lock was renewed on each earlier frame, so it has to be lifted by hand once the motion
    // has ended.
    if (ringOpen(p)) unlockRing(p);
    setPhase(2);
  }
}

// ---- Item use on self (95, 96)

void cPlAction_pl_act_item_use_my_first::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stop(p, 1, 1);
  hitsOnForUse(p);
  closeChoice(p, cOpeWepSlot::kChoiceUse);
  // Stays 0 for an item of neither kind. Phase 1 then finds the sync frame already reached and
  // reports done without a motion of its own.
  mSyncFrame = 0.0f;
}

void cPlAction_pl_act_item_use_my_first::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  lockRingWhileOpen(p);
  if (getPhase() == 0) {
    const u32 kind = useKind(p);
    // Kinds 1 and 4 each have a crouching and a standing motion. The second action repeats this
    // choice and must stay in line with it.
    if (kind == 1) {
      play(p, crouched(p) ? 0x1A8 : 0x536);
      mSyncFrame = frames().mUseKind1;
    } else if (kind == 4) {
      play(p, crouched(p) ? 0x1AB : 0x1D1);
      mSyncFrame = frames().mUseKind4;
    }
    p->updateEscapeRate();
    setPhase(1);
  } else if (getPhase() == 1) {
    holdAtSync(this, p, mSyncFrame, 2);
  }
}

void cPlAction_pl_act_item_use_my_first::end() {
  using namespace plitem;
  cPlAction::end();
  if (uPlayer* p = getPlayer()) unlockRing(p);
}

void cPlAction_pl_act_item_use_my_second::start() {
  using namespace plitem;
  cPlAction::start();
  // Set before the player test, so end() always has a value that does not count as a finished use.
  mUseResult = 2;
  uPlayer* p = getPlayer();
  if (!p) return;
  stopKeepingRing(p, 1, 1);
  hitsOnForUse(p);
}

void cPlAction_pl_act_item_use_my_second::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  lockRingWhileOpen(p);
  switch (getPhase()) {
    case 0: {
      const u32 kind = useKind(p);
      // The motion needs an equipped entry as well as the grant; the use below tests its slot
      // separately.
      if (granted(p) && equipped(p)) {
        if (kind == 1) {
          spawnUseEffect(p, false);
          playOn(p, crouched(p) ? 0x1A8 : 0x536, frames().mUseKind1);
        } else if (kind == 4) {
          playOn(p, crouched(p) ? 0x1AB : 0x1D1, frames().mUseKind4);
        }
      }
      if (granted(p)) {
        const s32 slot = equippedSlot(p);
        // The arguments name the player as receiver and pass 0 last; the use on the partner passes
        // 1 there. The result is kept for endUse.
        if (slot != kSlotNone) mUseResult = p->useItemOn(p, slot, 0);
        clearRescueFlag();
      }
      setPhase(1);
      break;
    }
    case 1:
      if (!endOf(p)) break;
      // Relies on the entry keeping its id until endUse clears it in end(). This item adds a
      // closing motion in phase 10, and done is raised only when that one ends.
      if (equippedId(p) == kIdCloser) {
        play(p, crouched(p) ? 0x1AC : 0x1D2, 30.0f);
        setPhase(10);
      } else {
        p->mStatus |= kStatusDone;
        setPhase(2);
      }
      break;
    case 10:
      doneAtEnd(this, p, 11);
      break;
    default:
      break;
  }
}

void cPlAction_pl_act_item_use_my_second::end() {
  using namespace plitem;
  cPlAction::end();
  if (uPlayer* p = getPlayer()) endUse(p, mUseResult);
}

// ---- Item use on the partner (97, 98)

void cPlAction_pl_act_item_use_partner_first::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stop(p, 1, 1);
  hitsOnForUse(p);
  closeChoice(p, cOpeWepSlot::kChoiceUse);
  // Without a partner no turn is ordered and the motion plays in the direction the player already
  // faces.
  if (const uPlayer* partner = partnerOf(p)) p->aimControllerAt(partner->mPos, kTurnTime);
  leaveWallForTurn(p);
}

void cPlAction_pl_act_item_use_partner_first::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  lockRingWhileOpen(p);
  if (getPhase() == 0) {
    // The use motion waits until the player has finished turning to the partner.
    if (p->turnByController()) return;
    play(p, crouched(p) ? 0x1A8 : 0x538);
    p->updateEscapeRate();
    setPhase(1);
  } else if (getPhase() == 1) {
    holdAtSync(this, p, frames().mUsePartner, 2);
  }
}

void cPlAction_pl_act_item_use_partner_first::end() {
  using namespace plitem;
  cPlAction::end();
  uPlayer* p = getPlayer();
  if (!p) return;
  unlockRing(p);
  // When 98 follows, the wall adjustment stays asleep and the rescue flag stays set, as the second
  // action still needs both.
  if (p->mActionNo == 98) return;
  backToWall(p);
  if (rescueFlag()) clearRescueFlag();
}

void cPlAction_pl_act_item_use_partner_second::start() {
  using namespace plitem;
  cPlAction::start();
  // The same starting value as in the use on self: if no use takes place, endUse leaves the entry
  // alone.
  mUseResult = 2;
  uPlayer* p = getPlayer();
  if (!p) return;
  stopKeepingRing(p, 1, 1);
  hitsOnForUse(p);
  leaveWallForTurn(p);
}

void cPlAction_pl_act_item_use_partner_second::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  lockRingWhileOpen(p);
  if (getPhase() == 0) {
    uPlayer* partner = partnerOf(p);
    if (granted(p)) {
      spawnUseEffect(p, true);
      const s32 slot = equippedSlot(p);
      // Skipped without a slot or a partner; mUseResult then stays 2 and the item is kept.
      if (slot != kSlotNone && partner) mUseResult = p->useItemOn(partner, slot, 1);
      clearRescueFlag();
      if (partner) partner->updateEscapeRate();
      // The remainder spreads the voice over 52 to 54: a counter of 7 gives 7 % 3 = 1 and so voice
      // 53.
      if (p->isComputerControlled()) p->playVoice(52 + s32(p->mPawnCounter % 3), 0, 1, 0);
    }
    // Outside the grant test, so the partner gets this cue after a refusal too.
    if (sPlayer* players = sPlayer::get(); players && partner)
      players->setVoiceCueLocked(partner, kVoiceCueUse, kVoiceCueTime);
    playOn(p, crouched(p) ? 0x1A8 : 0x538, frames().mUsePartner);
    setPhase(1);
  } else if (getPhase() == 1) {
    // Runs on every frame up to the end of the motion, as the turn back overlaps its last part.
    turnBackToWall(this, p, kTurnBackFrameUse);
    if (endOf(p)) {
      p->mStatus |= kStatusDone;
      setPhase(2);
    }
  }
}

void cPlAction_pl_act_item_use_partner_second::end() {
  using namespace plitem;
  cPlAction::end();
  uPlayer* p = getPlayer();
  if (!p) return;
  // The wall adjustment comes back on every way out of the action, including an interruption
  // before the turn back began.
  backToWall(p);
  endUse(p, mUseResult);
}

// ---- Item hand to the partner (99, 100)

void cPlAction_pl_act_item_hand_partner_first::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stopKeepingRing(p, 1, 1);
  p->setHitEnable(1, 1);
  closeChoice(p, cOpeWepSlot::kChoiceHand);
  lockRingWhileOpen(p);
  if (const uPlayer* partner = partnerOf(p)) p->aimControllerAt(partner->mPos, kTurnTime);
  leaveWallForTurn(p);
}

void cPlAction_pl_act_item_hand_partner_first::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    if (p->turnByController()) return;
    play(p, crouched(p) ? 0x1AA : 0x139);
    setPhase(1);
  } else if (getPhase() == 1) {
    holdAtSync(this, p, frames().mHand, 2);
  }
}

// Without the base end: the done bit is not forced.
void cPlAction_pl_act_item_hand_partner_first::end() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  // If 100 follows, the return to the wall is left to that action's own end().
  if (p && p->mActionNo != 100) backToWall(p);
}

void cPlAction_pl_act_item_hand_partner_second::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stopKeepingRing(p, 1, 1);
  p->setHitEnable(1, 1);
  if (ring(p)) ring(p)->mRequestItemId = 0;
  leaveWallForTurn(p);
}

void cPlAction_pl_act_item_hand_partner_second::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    uPlayer* partner = partnerOf(p);
    // Slot and id are read before the item leaves, because the notices below still need the id.
    const s32 slot = equippedSlot(p);
    const u32 id = equippedId(p);
    if (granted(p) && slot != kSlotNone && partner) {
      // Online, the hand-over goes out as messages and handItemTo is not called here; offline the
      // item moves directly.
      if (uPlayer::isOnlineGame()) {
        if (p->mpNetPlayer) p->mpNetPlayer->sendHandOver(partner, slot);
        cNetRecordPlayerHandOver::send(p, partner, slot);
      } else {
        p->handItemTo(partner, slot);
      }
      if (id != 0) {
        if (partner->isComputerControlled()) {
          // The exchange is scored on both sides: a computer-controlled receiver gains 2 and a
          // computer-controlled giver loses 2.
          partner->addPartnerEvaluation(2);
          noticeThink(partner, kNoticeReceived, id);
        }
        if (p->isComputerControlled()) {
          p->addPartnerEvaluation(-2);
          noticeThink(p, kNoticeGiven, id);
          // The giver stays silent while an earlier cue of kind 0 still has time left, so quick
          // hand-overs do not repeat the line.
          if (!(p->mSubCueKind == 0 && p->mSubCueTime > 0.0f)) {
            // The counter's lowest bit picks the line: an even count gives 32, an odd one 33.
            p->playVoice((p->mPawnCounter & 1) == 0 ? 32 : 33, 0, 1, 0);
            if (sPlayer* players = sPlayer::get()) players->setSubCueLocked(p, 0, kPartnerHandReplyTime);
          }
        }
      }
    }
    if (sPlayer* players = sPlayer::get(); players && partner)
      players->setVoiceCueLocked(partner, kVoiceCueHand, kVoiceCueTime);
    playOn(p, crouched(p) ? 0x1AA : 0x139, frames().mHand);
    setPhase(1);
  } else if (getPhase() == 1) {
    turnBackToWall(this, p, kTurnBackFrameHand);
    if (endOf(p)) {
      // The ring is unlocked here, at the motion's end, since this action's end() only sees to the
      // wall.
      unlockRing(p);
      p->mStatus |= kStatusDone;
      setPhase(2);
    }
  }
}

void cPlAction_pl_act_item_hand_partner_second::end() {
  using namespace plitem;
  if (uPlayer* p = getPlayer()) backToWall(p);
}

// ---- Item load (101, 102)

namespace plitem {
// A missing item has height 0 and therefore counts as low.
bool ammoLow(const uPlayer* p) { return heightAbove(p, targetItem(p)) < kLoadLowBelow; }
// The id of the load's target item; without one the action is done at once.
bool readLoadTarget(cPlAction* action, uPlayer* p, u32& id) {
  const cItemSetInfo* record = targetRecord(p);
  id = record ? record->ItemId : 0;
  // On a false return the action is already in phase 2 with the done bit set, so callers must
  // leave at once and not set a phase themselves.
  if (record) return true;
  p->mStatus |= cPlAction::kStatusDone;
  action->setPhase(2);
  return false;
}
void markLoading(uPlayer* p) {
  uWeapon* weapon = p->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
  // The flag is set only when the equipped weapon is a uWp35; another weapon or an empty hand is
  // passed over.
  if (uWp35* launcher = weapon ? weapon->castTo<uWp35>() : nullptr) launcher->mItemFlag |= uWp35::kFlagLoading;
}
void requestWeaponAction(uPlayer* p, s32 no) {
  if (uWeapon* weapon = p->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1)) weapon->requestWeaponAction(no);
}
}  // namespace plitem

void cPlAction_pl_act_item_load_first::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stop(p, 0, 1);
  p->setHitEnable(1, 1);
  p->mbPickUpHeight = 0;
  mSyncFrame = 0.0f;
  mItemId = 0;
}

void cPlAction_pl_act_item_load_first::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    if (!readLoadTarget(this, p, mItemId)) return;
    if (mItemId == kIdAmmo) {
      const bool isLow = ammoLow(p);
      // Stored for the second action, which reads the flag and does not measure the ammo's height
      // again.
      p->mbPickUpHeight = isLow ? 1 : 0;
      p->playLayerMotionOpt2(0, isLow ? 0x530 : 0x52A, plitem::kBlend, 0.0f, 1.0f, plitem::kAttr);
      mSyncFrame = frames().mLoadAmmo;
      // The weapon gets its own action in the same step as the player's motion, so that both start
      // together.
      requestWeaponAction(p, isLow ? kWeaponActLoadLow : kWeaponActLoadHigh);
    } else {
      play(p, chooseHeight(p));
      mSyncFrame = frames().mLoad;
    }
    setPhase(1);
  } else if (getPhase() == 1) {
    holdAtSync(this, p, mSyncFrame, 2);
  }
}

void cPlAction_pl_act_item_load_first::end() {
  using namespace plitem;
  cPlAction::end();
  uPlayer* p = getPlayer();
  // With a grant and 102 next, the reservation is carried over to the second action.
  if (!p || fromPeer(p) || (p->mActionNo == 102 && granted(p))) return;
  releaseReservation(p);
}

void cPlAction_pl_act_item_load_second::start() {
  using namespace plitem;
  cPlAction::start();
  uPlayer* p = getPlayer();
  if (!p) return;
  stop(p, 0, 1);
  p->setHitEnable(1, 1);
  mItemId = 0;
  mbLoaded = 0;
}

void cPlAction_pl_act_item_load_second::move() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  if (getPhase() == 0) {
    if (!readLoadTarget(this, p, mItemId)) return;
    const bool ok = granted(p);
    if (mItemId == kIdAmmo) {
      if (ok) {
        // Continues the motion the first action chose, without a blend, from mLoadAmmo plus
        // mSecondOffset.
        p->playLayerMotionOpt2(0, low(p) ? 0x530 : 0x52A, 0.0f, frames().mLoadAmmo + frames().mSecondOffset, 1.0f, plitem::kAttr);
        markLoading(p);
        requestWeaponAction(p, low(p) ? kWeaponActLoadedLow : kWeaponActLoadedHigh);
      } else {
        playRefused(p, refusedMotion(p));
      }
    } else if (ok) {
      playOn(p, chooseHeight(p), frames().mLoad);
    } else {
      playRefused(p, refusedMotion(p));
    }
    // Must come before setPhase(1): finish() loads only in phase 0 and otherwise just raises the
    // done bit. It is also called after a refusal, where its own grant test stops it.
    finish();
    setPhase(1);
  } else if (getPhase() == 1) {
    doneAtEnd(this, p, 2);
  }
}

// The load itself (step 0, granted): the equipped entry filled to capacity.
void cPlAction_pl_act_item_load_second::finish() {
  using namespace plitem;
  uPlayer* p = getPlayer();
  if (!p) return;
  // A call from a later phase loads nothing and only marks the action as done.
  if (getPhase() != 0) {
    p->mStatus |= kStatusDone;
    return;
  }
  // mbLoaded keeps a second call in phase 0 from loading twice.
  if (!granted(p) || mbLoaded) return;
  if (fromPeer(p)) {
    // Leaves mbLoaded at 0; end() returns early for such a player, so no reservation is released
    // on its behalf.
    applyPeerChange(p);
    return;
  }
  p->mActivity |= kActivityLoaded;
  if (cItem* e = equipped(p)) {
    // Sets the count to the full capacity whatever was left: with a capacity of 6, both 0 and 4
    // become 6.
    e->Num = cItemManager::getCapacity(e);
    // For an entry that holds bullets, the weapon's empty mark has to go as well, or it would
    // contradict the new count.
    if (cItemManager::hasBullet(e))
      if (uWeapon* weapon = p->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1)) weapon->mbBulletEmpty = 0;
  }
  uItem* item = targetItem(p);
  sItem* items = sItem::get();
  // The supply is used up by its serial, and only if sItem still manages it.
  if (item && items && items->isManaged(item)) items->pickUpItem(item->mItemSerial, true);
  mbLoaded = 1;
}

void cPlAction_pl_act_item_load_second::end() {
  using namespace plitem;
  cPlAction::end();
  uPlayer* p = getPlayer();
  // After a load the supply has been dealt with, so the reservation is given back only if nothing
  // was loaded.
  if (!p || mbLoaded || fromPeer(p)) return;
  releaseReservation(p);
}
