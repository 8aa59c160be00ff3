// The player manager's item exchanges: picking a stage item up (and using it
// at once), using an item on oneself or a partner, handing it over, putting
// it down, throwing it and releasing the weapon held in the special slot 10.
// Each runs under the manager's (re-entrant) lock.
#include <algorithm>
#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/player/uPlayer.h"

namespace player_exchange {

constexpr f32 kPi = 3.14159265358979f;
constexpr u32 kStageMask = 0x3fffff00u;
constexpr u32 kThrowMask = 0x3fffef00u;
constexpr f32 kPutNear = 15.0f;
constexpr f32 kPutFar = 16.0f;
constexpr f32 kDownTest = 100.0f;
constexpr u32 kIdNoItem = 0xffff;
constexpr u32 kIdBigKey = 0x130;  // carried in slot 10; no pick-up sound

s32 kindOf(u32 id) { return s32((id >> 8) & 0xff); }

u32 mapItemId(u32 id) { return sItem::mapItemId(id); }

bool canGainLife(const uPlayer* p) { return p && !p->isNetworkControlled() && !p->isDead(); }

s16 lifeOf(const sParameter::ITEM_INFO_STRUCT* row) { return s16(s32(row->mFFree0)); }

f32 distXZ(const ZeVector3& a, const ZeVector3& b) {
  const f32 dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

ZeVector3 down(const ZeVector3& v) { return ZeVector3{v.x, v.y - kDownTest, v.z}; }

// The local vector turned by pitch (about X), then yaw (about Y).
ZeVector3 turn(const ZeVector3& v, f32 pitch, f32 yaw) {
  const f32 cp = std::cos(pitch), sp = std::sin(pitch);
  const f32 y1 = v.y * cp - v.z * sp;
  const f32 z1 = v.y * sp + v.z * cp;
  const f32 cy = std::cos(yaw), sy = std::sin(yaw);
  return ZeVector3{v.x * cy + z1 * sy, y1, -v.x * sy + z1 * cy};
}

f32 wrapAngle(f32 a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

// The unit that leaves the player's hands for an inventory entry: a new item
// made at the held unit's place (the entry keeping `stay`, emptied at 0
// unless its bullets are infinite), or the held unit itself with the entry
// cleared. Null when the new item cannot be made.
uNoxModel* takeOutOfEntry(sPlayer::Port& io, uPlayer* player, cItem* entry, uNoxModel* unit, bool create,
                          s32 stay) {
  if (!create) {
    cItem::clear(entry);
    return unit;
  }
  uNoxModel* item = io.createItem(entry->Id, player);
  if (!item) return nullptr;
  item->mPos = unit->mPos;
  item->setAngle(unit->getAngle());
  if (!player->mItemManager.isBulletInfinite(entry)) {
    entry->Num = stay;
    if (stay <= 0) cItem::clear(entry);
  }
  return item;
}

}  // namespace player_exchange

// ---- Pick up

cItem* sPlayer::pickUpItem(uPlayer* player, uNoxModel* item) {
  using namespace player_exchange;
  if (!player || !item) return nullptr;
  cSystem::Lock guard = lock();
  Port& io = port();
  uPlayer* partner = player->getPartner(1);
  ItemPart part;
  if (!io.getItemPart(item, &part) || part.mId == kIdNoItem) return nullptr;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(part.mId);
  if (!row) return nullptr;
  const s32 c = part.mCount == -1 ? row->mNum : part.mCount;
  // The row stays the picked id's; the mapped id is what the inventory keeps.
  const u32 id = mapItemId(part.mId);
  const s32 kind = kindOf(id);
  const s32 slot = player->mPlayerNo;
  cItemManager& inv = player->mItemManager;
  // A new entry is the player's own (its weapon unit on his hand joint).
  const auto makeEntry = [&](s32 count) {
    return inv.requestItemSet(id, count, cItemManager::kSlotAny, part.mLevel, *player);
  };

  s32 a = c;
  bool shown = false;
  bool keepItem = false;
  cItem* made = nullptr;
  switch (kind) {
    case 1:
      if (row->mExSlotFlag == 3) {
        // Carried in the special slot: the stage item itself is the entry's
        // unit, taken onto the player's hand joint, so it leaves the ground
        // for the hands when slot 10 is equipped.
        made = inv.requestItemSet(id, c, cItemManager::kSlotSpecial, part.mLevel, *player, item);
        if (made) a = 0;
        keepItem = true;
      } else if (row->mbStack) {
        a = inv.addStack(id, c);
      } else {
        made = makeEntry(c);
        if (made) {
          a = 0;
          // A weapon whose bit is set in the slot's upgrade mask comes fully upgraded.
          const cGameSys* gs = sInfoMan::env().mpGameSys;
          const s32 bit = sInfoMan::upgradeIndexOf(id);
          if (gs && bit >= 0 && slot < kSlotNum && (u32(gs->mSlotValueD[slot]) >> bit & 1)) made->mLevel[3] |= 0x80;
        }
      }
      shown = true;
      break;
    case 2:
      a = inv.addAmmo(id, c);
      shown = true;
      break;
    case 4:
      if (id <= 0x403)
        addGoldAll(u32(c));
      else
        addTreasureAll(u16(id));
      a = 0;
      shown = true;
      break;
    case 5:
      io.addListedNo(u8(id & 0xff), false);
      io.showItemGet(slot, id);
      a = 0;
      break;
    case 6:
      if (id == 0x608) {
        io.startBonusTime(slot);
      } else {
        io.addListedNo(u8(id & 0xff), true);
        a = 0;
      }
      break;
    default:  // 3, 0 and 7 on
      if (row->mbStack) {
        a = inv.addStack(id, c);
        shown = true;
      }
      break;
  }
  io.recordItemObtained(slot, id);

  if (a > 0) {
    if (cItem* e = makeEntry(a)) {
      made = e;
      a = 0;
    }
  }

  const bool partnerLive = partner && isPlayer(partner);
  auto showGain = [&](s32 count) {
    io.showCockpit(player, 0, id, count);
    if (partnerLive) io.showCockpit(partner, 1, id, count);
  };
  if (a == 0) {
    io.postNotice(0, player, player, id, c);
    if (id != kIdBigKey) player->playItemGetSe(id, 0);
    io.retireItem(item, keepItem);
    if (shown && kind != 4) {
      showGain(c);
    } else if (shown) {
      // Gold and treasure go to every slot: each player with a pad sees both gains.
      for (uPlayer* p : {player, partnerLive ? partner : nullptr})
        if (p && !p->isComputerControlled()) {
          io.showCockpit(p, 0, id, c);
          io.showCockpit(p, 1, id, c);
        }
    }
  } else if (c - a > 0) {
    io.postNotice(0, player, player, id, c - a);
    if (id != kIdBigKey) player->playItemGetSe(id, 0);
    io.setItemCount(item, a);
    if (shown) showGain(c - a);
    if (made && io.isManagedItem(made->mpUnit.get())) io.setPickUpEnable(made->mpUnit.get(), true);
  }
  io.releaseReservation(item);
  if (made && io.isManagedItem(made->mpUnit.get())) io.takeUp(made->mpUnit.get());
  return made;
}

s32 sPlayer::pickUpAndUseItem(uPlayer* player, uNoxModel* item) {
  using namespace player_exchange;
  if (!player || !item) return 2;
  cSystem::Lock guard = lock();
  Port& io = port();
  ItemPart part;
  if (!io.getItemPart(item, &part) || part.mId == kIdNoItem) return 2;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(part.mId);
  if (!row) return 2;
  const u32 id = mapItemId(part.mId);
  const s32 kind = kindOf(id);
  bool used = false;
  if (kind == 1 || kind == 3) {
    if (canGainLife(player)) addLifeLocked(player, lifeOf(row));
    used = true;
  }
  s32 result;
  if (used) {
    player->playItemGetSe(id, 0);
    io.retireItem(item, false);
    result = 0;
  } else {
    io.postNotice(6, player, player, id, 1);
    result = 1;
  }
  io.releaseReservation(item);
  return result;
}

// ---- Use

s32 sPlayer::useItem(uPlayer* user, uPlayer* target, s32 selector, s32 share) {
  using namespace player_exchange;
  if (!user || !target) return 2;
  cSystem::Lock guard = lock();
  cItem* e = user->mItemManager.getSlot(selector);
  if (!e || e->Num <= 0 || e->Id == kIdNoItem) return 2;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(e->Id);
  if (!row) return 2;
  const s16 gain = lifeOf(row);
  switch (kindOf(e->Id)) {
    case 1:
      if (canGainLife(target)) addLifeLocked(target, gain);
      break;
    case 3: {
      if (canGainLife(target)) {
        addLifeLocked(target, gain);
        const s32 evaluation = s32(row->mFFree0) / 100;
        target->addPartnerEvaluation(user->isLifeDanger() ? evaluation * 3 : evaluation);
      }
      if (share == 1 && user != target) {
        // A shared heal reaches the user and every reachable teammate once.
        if (canGainLife(user)) addLifeLocked(user, gain);
        const cGameSys* gs = sInfoMan::env().mpGameSys;
        const bool versus = gs && gs->mPlayMode == cGameSys::kModeVersus;
        for (const auto& slot : mpPlayer) {
          uPlayer* other = slot.get();
          if (!other || other == user || other == target || !isPlayer(other)) continue;
          if (!user->canReach(other, 0x11) || !canGainLife(other)) continue;
          if (versus && other->mTeamNo != user->mTeamNo) continue;
          addLifeLocked(other, gain);
        }
      }
      break;
    }
    default:
      port().postNotice(6, user, target, e->Id, 1);
      return 1;
  }
  if (user->mItemManager.isBulletInfinite(e)) return 1;
  --e->Num;
  return e->Num <= 0 ? 0 : 1;
}

// ---- Hand over

s32 sPlayer::handItem(uPlayer* giver, uPlayer* receiver, s32 selector) {
  using namespace player_exchange;
  if (!giver || !receiver || giver == receiver) return 2;
  cSystem::Lock guard = lock();
  Port& io = port();
  cItemManager& from = giver->mItemManager;
  cItemManager& to = receiver->mItemManager;
  cItem* e = from.getSlot(selector);
  if (!e || e->Id == kIdNoItem) return 2;
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(e->Id);
  if (!row) return 2;
  const u32 id = e->Id;
  cItem* swap = to.findEquipType3();

  if (kindOf(id) == 1 && to.findItem(id)) {
    const sParameter::WEAPON_INFO_STRUCT* weapon = sParameter::findWeaponInfo(id);
    if (weapon && !weapon->mbSecondCopy) return 2;
  }
  s32 d = row->mThrowNum;
  if (row->mThrowNum == -1 || row->mThrowNum == 0 || row->mThrowNum >= e->Num || swap) d = e->Num;
  if (row->mThrowNum != -1 && !swap && e->Num <= 0) return 2;
  const bool whole = d >= e->Num;

  // The swapped item leaves the receiver (with the unit that showed it)
  // before the handed one takes its slot.
  cItem swapped;
  s32 newSlot = cItemManager::kSlotAny;
  if (swap) {
    swapped = *swap;
    newSlot = s32(swap->SlotNo);
    to.clearEntry(swap);
  }
  // Each side's new entry is that player's own (its weapon unit on his hand).
  s32 w = swap ? d : to.addStack(id, d);
  bool made = false;
  // Only pieces the stacks did not take make a new entry: a whole hand-over
  // that the stacks took in full makes none (it would be an empty entry).
  if (w > 0) {
    if (to.requestItemSet(id, w, newSlot, e->mLevel, *receiver)) {
      made = true;
      w = 0;
    }
  }
  if (swap) {
    // The giver's entry goes whole; the swapped item takes its slot.
    const s32 giverSlot = s32(e->SlotNo);
    from.clearEntry(e);
    from.requestItemSet(swapped.Id, swapped.Num, giverSlot, swapped.mLevel, *giver);
    io.showCockpit(giver, 2, swapped.Id, swapped.Num);
    io.showCockpit(receiver, 2, swapped.Id, swapped.Num);
  }
  const s32 amount = d - w;
  if (amount <= 0 && !made) {
    io.showCockpit(giver, 4, id, 0);
    return 1;
  }
  io.showCockpit(giver, 3, id, amount);
  io.showCockpit(receiver, 2, id, amount);
  if (id == 0x301 || id == 0x305) setEventFlag(1);
  bool emptied;
  if (swap) {
    emptied = true;
  } else if (from.isBulletInfinite(e)) {
    emptied = false;
  } else {
    e->Num -= amount;
    emptied = whole || e->Num <= 0;
    if (emptied) from.clearEntry(e);
  }
  receiver->playItemGetSe(id, 0);
  return emptied ? 0 : 1;
}

// ---- Put down and throw

void sPlayer::putItem(uPlayer* player, s32 a, s32 b, cItem* entry, uNoxModel* unit, bool create) {
  using namespace player_exchange;
  if (!player || player->isNetworkControlled() || !entry || !unit) return;
  cSystem::Lock guard = lock();
  Port& io = port();
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(entry->Id);
  if (!row) return;
  const u32 id = entry->Id;
  s32 count = entry->Num;
  s32 stay = 0;
  if (id == 266 && row->mThrowNum != -1) {
    count = 1;
    stay = entry->Num - 1;
  }
  const s32 slotNo = s32(entry->SlotNo);
  uNoxModel* item = takeOutOfEntry(io, player, entry, unit, create, stay);
  if (!item) return;
  io.startHeld(item, a, b, id, count);
  io.dropToGround(item);

  const ZeVector3 ref = player->mPos;
  ZeVector3 point = ref;
  if (distXZ(item->mPos, ref) >= kPutNear) {
    // Far from the player: put it where the way from the player is clear.
    const f32 len = distXZ(item->mPos, ref);
    const ZeVector3 dir{(item->mPos.x - ref.x) / len, 0.0f, (item->mPos.z - ref.z) / len};
    const ZeVector3 beyond{item->mPos.x + dir.x * kPutNear, item->mPos.y, item->mPos.z + dir.z * kPutNear};
    ZeVector3 target = beyond, hit;
    if (io.lineTest(beyond, down(beyond), kStageMask, 0, &hit)) target = hit;
    const ZeVector3 eye{ref.x, ref.y + 5.0f, ref.z};
    point = target;
    if (io.lineTest(eye, target, kStageMask, 0, &hit) || io.lineTest(eye, target, kThrowMask, 0, &hit) ||
        io.objectSegmentTest(eye, target, 0, &hit))
      point = hit;
    if (distXZ(point, ref) > kPutFar) point = ZeVector3{ref.x + dir.x * kPutNear, point.y, ref.z + dir.z * kPutNear};
    if (io.lineTest(point, down(point), kStageMask, 0, &hit)) point.y = std::max(hit.y, point.y);
  }
  if (id == 266 || id == 309) point.y += 1.0f;
  if (id == 529) point.y += 3.0f;
  ZeVector3 angles = item->getAngle();
  if (!player->mHandType && (id == 308 || id == 309 || id == 529)) angles.y = wrapAngle(angles.y + kPi);
  item->mPos = point;
  item->setAngle(angles);
  io.releaseReservation(item);
  io.announceItem(player, item, 11, create);
  player->setWeaponDraw(0, 1, 1);
  io.sendPutMessage(player, slotNo);
}

void sPlayer::throwItem(uPlayer* player, s32 a, s32 b, cItem* entry, uNoxModel* unit, bool create, f32 frameSec) {
  using namespace player_exchange;
  if (!player || player->isNetworkControlled() || !entry || !unit) return;
  cSystem::Lock guard = lock();
  Port& io = port();
  if (!sParameter::findItemInfo(entry->Id)) return;
  const u32 id = entry->Id;
  s32 stay = entry->Num - 1;
  if (entry->Num < 1) stay = 0;
  uNoxModel* item = takeOutOfEntry(io, player, entry, unit, create, stay);
  if (!item) return;

  ZeVector3 angles = player->getAngle();
  angles.y += player->mYawOffset * (kPi / 180.0f);
  const f32 aimFactor = player->getAimFactor();
  angles.x = aimFactor * (kPi / 4.0f);
  const ZeVector3 spin{2.0f * kPi, 0.0f, 0.0f};
  if (player->mDropMode) {
    io.startDrop(item, player->mDropPoint, angles, ZeVector3{0, 0, 0}, spin, 0.2f);
  } else {
    ZeVector3 local{0.0f, 200.0f, 1000.0f};
    if (aimFactor > 0.0f) local.y = 200.0f - 200.0f * aimFactor;
    io.throwItem(item, turn(local, angles.x, angles.y), spin, 0.2f);
    // The item carries on the player's own movement of the frame.
    ZeVector3 inherited{0, 0, 0};
    if (frameSec > 0.0f)
      inherited = ZeVector3{(player->mPos.x - player->mPrevPos.x) / frameSec,
                            (player->mPos.y - player->mPrevPos.y) / frameSec,
                            (player->mPos.z - player->mPrevPos.z) / frameSec};
    io.setInheritedVelocity(item, inherited);
  }
  io.markThrown(item, player->isComputerControlled(), id == 310 || (id >= 316 && id <= 318));

  item->updateLocalMatrix();
  item->updateWorldMatrix();
  const ZeVector4& handRow = player->getJointMatrix(player->getHandJointNo())[3];
  const ZeVector3 handPos{handRow.x, handRow.y, handRow.z};
  ZeVector3 hit;
  if (io.lineTest(handPos, item->mPos, kThrowMask, 2, &hit)) item->mPos = handPos;
  if (io.objectSegmentTest(handPos, item->mPos, 8, &hit)) item->mPos = hit;
  io.announceItem(player, item, 12, create);
  player->setWeaponDraw(0, 1, 1);
}

// ---- Release of the slot-10 weapon

uNoxModel* sPlayer::releaseSlot10Weapon(uPlayer* player, s32 a, s32 b, bool reequip) {
  if (!player) return nullptr;
  cSystem::Lock guard = lock();
  Port& io = port();
  cItemManager& inv = player->mItemManager;
  cItem* e = inv.getSlot(cItemManager::kSelectEquip1);
  uNoxModel* unit = e ? e->mpUnit.get() : nullptr;
  if (!e || !unit || e->SlotNo != u32(cItemManager::kSlotSpecial)) return nullptr;
  const u32 id = e->Id;
  if (id >= 0x12c && id <= 0x12f) {
    // Fixed weapons stay where they stand.
    player->updateLocalMatrix();
    player->updateWorldMatrix();
  } else if (id == 0x130 ? io.isWp30(unit) : e->Num > 0) {
    io.startReset(unit, a, b, id, e->Num);
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
    io.announceItem(player, unit, 13, false);
  } else if (id != 0x130) {
    inv.removeEntry(e);
    unit = nullptr;
  }
  cItem::clear(e);
  if (reequip) player->equipSlot(cItemManager::kSelectEquip2, 0);
  return unit;
}
