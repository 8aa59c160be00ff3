// Pick-up prompts, pick-up notices and pick-up reservations of the item
// manager. Each frame every player slot gets the nearest item whose pick-up
// zone holds it; two action-button requests per slot (pick up, hand over)
// follow that item, and the action-button system is told of a change only
// when a descriptor really changed.
#include <cmath>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"

namespace sitemprompt {

constexpr f32 kProbeHeight = 25.0f;
constexpr f32 kProbeAhead = 55.0f;
constexpr f32 kProbeStart = 1e12f;
constexpr u32 kProbeAheadFlag = 0x100000;
constexpr s32 kActWeaponChange = 32;

struct PromptDefault {
  s32 mKindNo, mMode, mCheckCode, mMessage;
};
constexpr PromptDefault kDefaults[sItem::kPromptKindNum] = {{29, 2, 0x101, 1}, {30, 2, 0x104, 0x71}};

uItem* itemOf(s32 serial) {
  sItem* items = sItem::get();
  return items ? items->findBySerial(u32(serial)) : nullptr;
}

// The player's four item callbacks. The pick-up is the player's item-get
// command (target, action 87 and the reservation); the hand-over prompt offers
// the item to the computer partner, which the player's fetch call sends for it.
void pickUp(cUnit*, s32 slot, s32 serial, s32, f32) {
  if (uPlayer* player = sItem::getPlayer(slot)) player->beginItemGet(itemOf(serial));
}

// Not while the player's own pick-up runs (its pick-up byte) or a weapon
// change: a computer player, asked every frame the prompt shows, would
// press again before the first take is done, and its second reservation
// of the same item is refused.
s32 canTake(cUnit*, s32 slot, s32 serial) {
  uPlayer* player = sItem::getPlayer(slot);
  uItem* item = itemOf(serial);
  if (!player || !item || player->canTakeItem(item->mDropItem.mItemSetInfo.ItemId, 0, 1) != 1) return 0;
  return (player->mItemUse & uPlayer::kItemUsePickUp) || player->mActionNo == kActWeaponChange ? 0 : 1;
}

s32 canHandOver(cUnit*, s32 slot, s32 serial) { return uPlayer::canPartnerFetchItem(slot, itemOf(serial)) ? 1 : 0; }

void handOver(cUnit*, s32 slot, s32 serial, s32, f32) { uPlayer::callPartnerToFetch(slot, itemOf(serial)); }

bool sameDesc(const cActionButton::Desc& a, const cActionButton::Desc& b) {
  return a.mEnable == b.mEnable && a.mPlayer == b.mPlayer && a.mKindNo == b.mKindNo && a.mMode == b.mMode &&
         a.mCheckCode == b.mCheckCode && a.mMessage == b.mMessage && a.mValue == b.mValue &&
         a.mpFlagSource == b.mpFlagSource && a.mpEventRecord == b.mpEventRecord &&
         a.mEventArgument == b.mEventArgument && a.mpTargetPawn == b.mpTargetPawn &&
         a.mTargetAction == b.mTargetAction && a.mpCallback == b.mpCallback && a.mFirst == b.mFirst &&
         a.mSecond == b.mSecond && a.mThird == b.mThird && a.mpTest == b.mpTest &&
         a.mTestArgument == b.mTestArgument;
}

u32 exSlotFlagOf(u32 id) {
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(id);
  return row ? row->mExSlotFlag : 0;
}

}  // namespace sitemprompt

// ---- Descriptors and their requests

void sItem::setPromptDefaults() {
  using namespace sitemprompt;
  for (s32 kind = 0; kind < kPromptKindNum; ++kind)
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      cActionButton::Desc& desc = mPromptDesc[kind][slot];
      desc = cActionButton::Desc();
      desc.mPlayer = slot;
      desc.mKindNo = kDefaults[kind].mKindNo;
      desc.mMode = kDefaults[kind].mMode;
      desc.mCheckCode = kDefaults[kind].mCheckCode;
      desc.mMessage = kDefaults[kind].mMessage;
      desc.mTargetAction = -1;
      desc.mpCallback = kind == 0 ? &pickUp : &handOver;
      desc.mpTest = kind == 0 ? &canTake : &canHandOver;
    }
}

void sItem::releasePrompts() {
  sActionButton* buttons = sActionButton::get();
  for (auto& row : mpPromptButton)
    for (cActionButton*& request : row) {
      if (!request) continue;
      request->mActive = 0;
      if (buttons) buttons->remove(request);
      request = nullptr;
    }
}

void sItem::rebuildPrompts() {
  releasePrompts();
  setPromptDefaults();
  sActionButton* buttons = sActionButton::get();
  if (!buttons) return;
  // The requests are made wanted, and the descriptors carry that byte, so a
  // refill from a changed descriptor keeps the prompt on offer; whether it
  // shows is the availability test's answer.
  for (s32 kind = 0; kind < kPromptKindNum; ++kind)
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      mPromptDesc[kind][slot].mEnable = 1;
      if (cActionButton* request = buttons->entryFromDesc(nullptr, mPromptDesc[kind][slot]))
        mpPromptButton[kind][slot] = request;
    }
}

s32 sItem::getPickUpPromptText(s32 slot) {
  return slot >= 0 && slot < kSlotNum ? mPromptDesc[0][slot].mMessage : sActionButton::kHiddenMessage;
}

uItem* sItem::findPromptItem(s32 slot) {
  if (slot < 0 || slot >= kSlotNum) return nullptr;
  return findBySerial(u32(mPromptDesc[0][slot].mFirst));
}

void sItem::refreshPrompts() {
  using namespace sitemprompt;
  struct Probe {
    s32 mIndex = -1;
    f32 mDist2 = kProbeStart;
    ZeVector3 mNear{0, 0, 0};
    ZeVector3 mFar{0, 0, 0};
  };
  Probe probes[kSlotNum];
  uPlayer* players[kSlotNum];
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    players[slot] = getPlayer(slot);
    if (!players[slot]) continue;
    Probe& probe = probes[slot];
    probe.mNear = players[slot]->mPos + ZeVector3{0, kProbeHeight, 0};
    const f32 yaw = players[slot]->getAngle().y;
    probe.mFar = probe.mNear + ZeVector3{std::sin(yaw), 0, std::cos(yaw)} * kProbeAhead;
  }

  // The item's pick-up zone is read here directly (as the item's pick-up
  // accessors read it), and its centre only when its last result holds a slot.
  const std::vector<uNoxModel*>& list = getUpdatedUnits();
  const auto updatedItemAt = [&](size_t n) {
    return n < list.size() && (getWorkKindAt(n) & kWorkItem) ? static_cast<uItem*>(list[n]) : nullptr;
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const uItem* item = updatedItemAt(i);
    const cAreaHit* zone = item ? item->mDropItem.mpAreaHit : nullptr;
    if (!zone || !zone->mbEnable) continue;
    const u32 mask = zone->mResult & 0xf;
    if (!mask) continue;
    const bool ahead = (zone->mFlags & kProbeAheadFlag) != 0;
    const ZeVector3 center = zone->getCenterPos();
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      if (!(mask >> slot & 1)) continue;
      Probe& probe = probes[slot];
      const ZeVector3 d = (ahead ? probe.mFar : probe.mNear) - center;
      const f32 dist2 = d.x * d.x + d.y * d.y + d.z * d.z;
      if (dist2 < probe.mDist2) {
        probe.mDist2 = dist2;
        probe.mIndex = s32(i);
      }
    }
  }

  sActionButton* buttons = sActionButton::get();
  for (s32 kind = 0; kind < kPromptKindNum; ++kind) {
    for (s32 slot = 0; slot < kSlotNum; ++slot) {
      cActionButton::Desc& desc = mPromptDesc[kind][slot];
      if (probes[slot].mIndex < 0) {
        // The request takes the cleared serials too: left as it was, it went
        // on naming the last item near the player, whose test still passed,
        // and offered that item's pick-up wherever he walked (taking the
        // button from every prompt of a higher kind: a card reader's).
        desc.mFirst = 0;
        desc.mTestArgument = 0;
        if (cActionButton* request = mpPromptButton[kind][slot]) {
          request->mFirst = 0;
          request->mTestArgument = 0;
        }
        continue;
      }
      uItem* item = updatedItemAt(size_t(probes[slot].mIndex));
      const u32 id = uItem::getItemId(item);
      if (!item || id == kNoItem) break;
      uPlayer* player = players[slot];
      if (!player) continue;

      const cActionButton::Desc before = desc;
      desc.mPlayer = slot;
      desc.mFirst = s32(item->mItemSerial);
      desc.mTestArgument = s32(item->mItemSerial);
      const u32 exSlot = exSlotFlagOf(id);
      if (kind == 0) {
        if (player->canTakeItem(item->mDropItem.mItemSetInfo.ItemId, 0, 1) == 1) {
          desc.mMode = 2;
          desc.mCheckCode = 0x101;
          desc.mpCallback = &pickUp;
          desc.mpTest = &canTake;
          const cItem* equip = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
          if (id == 0x211 && equip && equip->Id == 0x135) {
            desc.mKindNo = 29;
            desc.mMessage = 98;
          } else {
            desc.mMessage = 1;
            desc.mKindNo = (id >> 8) == 5 || (id >> 8) == 6 ? 28 : 29;
          }
          if (exSlot == 3) desc.mKindNo = 49;
        } else {
          desc.mMode = 0;
          desc.mCheckCode = 0x100;
          desc.mKindNo = 65;
          desc.mMessage = 59;
          desc.mpCallback = nullptr;
          desc.mpTest = nullptr;
        }
      } else {
        desc.mMessage = exSlot == 3 ? 173 : 113;
      }

      cActionButton* request = mpPromptButton[kind][slot];
      if (request && !sameDesc(before, desc)) {
        request->setFromDesc(nullptr, desc);
        if (buttons) {
          Lock guard = buttons->lock();
          buttons->mbListChanged = true;
        }
      }
    }
  }
}

// ---- Reservations

bool sItem::reserveForPlayer(u32 serial, s32 slot) {
  if (slot < 0 || slot >= kSlotNum) return false;
  Lock guard = lock();
  uItem* item = findBySerial(serial);
  if (!item || !item->isPickUpActive() || item->mWorkId == 0) return false;
  return tryReserveEntry(s32(item->mWorkId), u8(1u << slot));
}

void sItem::releaseForPlayer(u32 serial, s32 slot) {
  if (slot < 0 || slot >= kSlotNum) return;
  Lock guard = lock();
  uItem* item = findBySerial(serial);
  WorkIdEntry* entry = item ? getEntryOf(item) : nullptr;
  if (entry && entry->mReserve == u8(1u << slot)) entry->mReserve = 0;
}

void sItem::setReservation(u32 serial, u8 value) {
  Lock guard = lock();
  uItem* item = findBySerial(serial);
  if (WorkIdEntry* entry = item ? getEntryOf(item) : nullptr) entry->mReserve = value;
}

u8 sItem::getReservation(u32 serial) {
  Lock guard = lock();
  uItem* item = findBySerial(serial);
  const WorkIdEntry* entry = item ? getEntryOf(item) : nullptr;
  return entry ? entry->mReserve : 0;
}

void sItem::clearPickUpReservation(uPlayer* player) {
  if (!player || player->mPlayerNo >= kSlotNum) return;
  uItem* item = findBySerial(player->mTargetItemSerial);
  if (item) releaseForPlayer(item->mItemSerial, player->mPlayerNo);
  // The host keeps the claims: a guest gives its player's back to it.
  sNoxNetwork* network = sNoxNetwork::get();
  if (network && network->isGuest() && item) network->requestItemClaim(player, true);
  if (item && player->mHandOver == 1) uItem::setPickUpEnable(item, true);
}

// ---- Notices

void sItem::clearNotices() {
  for (Notice& notice : mNotice) notice = Notice();
}

void sItem::setNotice(uPlayer* player, s32 kind, cUnit* other, u32 itemId, s32 argument) {
  if (!player || player->mPlayerNo >= kSlotNum) return;
  Notice& notice = mNotice[player->mPlayerNo];
  if (notice.mbActive) return;
  notice.mbActive = 1;
  notice.mbNew = 1;
  notice.mState = 0;
  notice.mKind = kind;
  notice.mpPlayer = player;
  notice.mpOther = other;
  notice.mTimer = 0.0f;
  notice.mItemId = itemId;
  notice.mArgument = argument;
}

void sItem::advanceNotices(f32 deltaSec) {
  for (Notice& notice : mNotice) {
    if (!notice.mbActive) continue;
    notice.mbNew = 0;
    if (notice.mState == 0) {
      notice.mState = 1;
      if (notice.mKind == 0) {
        if (notice.mItemId == 0x130) {
          notice.mbActive = 0;
          continue;
        }
        const u32 keep = notice.mRecentNum < kRecentNum ? notice.mRecentNum : kRecentNum - 1;
        for (u32 i = keep; i > 0; --i) notice.mRecent[i] = notice.mRecent[i - 1];
        notice.mRecent[0] = RecentItem{notice.mItemId, 6.0f};
        notice.mRecentNum = keep + 1;
      }
    }
    notice.mTimer += deltaSec;
    if (notice.mTimer >= kNoticeTime) notice.mbActive = 0;
  }
}
