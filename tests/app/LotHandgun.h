// Stage 100 starts the players bare-handed; the tests that aim or shoot hand
// player 0 the lot's handgun as a pick-up does: into his inventory's slot 0
// with a full magazine, and into his hand, the stage's item no longer on
// offer.
#pragma once

#include "core/object/ZeObject.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmCoin.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"

namespace apptest {

// The gun, or null when it is not on any move line or not taken.
inline uWeapon* handTheLotsHandgun(uPlayer* player) {
  const ZeDTI* gunClass = ZeDTI::findByName("uWp02", &ZeObject::DTI);
  uWeapon* gun = nullptr;
  for (u32 line = 0; line < sUnit::kLineNum && gunClass && !gun; ++line) {
    sUnit::MoveLine* units = sUnit::get()->getLine(line);
    for (cUnit* unit = units ? units->getTop() : nullptr; unit && !gun; unit = unit->mpNext)
      if (unit->getDTI() == gunClass && unit->isAlive()) gun = static_cast<uWeapon*>(unit);
  }
  const u8 levels[cItem::kLevelNum] = {};
  if (!gun || !player->mItemManager.requestItemSet(0x102, -2, 0, levels, *player, gun)) return nullptr;
  // The stage's item retires as a pick-up retires it: left on, its pick-up
  // zone follows the gun into the hand and is the nearest of every pick-up
  // prompt the holder is offered.
  if (sItem* items = sItem::get()) items->pickUpItem(gun->mItemSerial, false);
  player->equipSlot(0, 1);
  return gun;
}

// The computer partner's items of the second stage's fighting progress:
// the lot's handgun in hand and a pack of its rounds, in place of what the
// story start hands it (all but the bare-hand entry go). False when there
// is no gun to hand or the rounds find no room.
inline bool armWithTheLotsHandgun(uPlayer* partner) {
  for (s32 k = 0; k < cItemManager::kItemNum; ++k)
    if (const cItem* e = partner->mItemManager.getEntry(k); e && e->Alive && e->SlotNo != cItemManager::kSlotNoEquip)
      partner->mItemManager.clearEntry(k);
  if (!handTheLotsHandgun(partner)) return false;
  constexpr u32 kRounds = 513;
  const u8 levels[cItem::kLevelNum] = {};
  return partner->mItemManager.addItem(kRounds, 60, 300, 0, 0, 1, levels, nullptr, -1, nullptr) != nullptr;
}

// Stage 100's coin floats on player 0's line of fire at head height and
// takes a shot fired ahead: the tests that shoot the wall lift it up out of
// the way first.
inline void liftStageOneHundredsCoin() {
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n); unit && unit->castTo<uOm08fa>()) {
      unit->mPos.y += 2000.0f;
      unit->updateLocalMatrix();
      unit->updateWorldMatrix();
    }
}

// Stands `unit` on the player's line of fire `distance` ahead of the shot's
// origin; nothing without a unit or before the player has aimed.
inline void standOnTheLineOfFire(const uPlayer* player, uNoxModel* unit, f32 distance) {
  const ZeVector3 ahead = player->mShotTarget - player->mShotOrigin;
  if (!unit || ahead.length() <= 1.0f) return;
  unit->mPos = player->mShotOrigin + ahead * (distance / ahead.length());
  unit->updateLocalMatrix();
  unit->updateWorldMatrix();
}

}  // namespace apptest
