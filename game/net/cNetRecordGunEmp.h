// Co-op records of the mounted guns: a player asks the gun's keeper for a
// stand gun (item event 14), and the keeper tells the peer which enemy took
// a gun that enemies man (item event 15). Each `validate` checks every byte
// before it fills a field; a refused record leaves the object as it was and
// gives one diagnostic.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

class cUnit;

// The live unit of a network kind (2 enemy, 4 item) and work id, or null;
// the receiver hands the managers' lookup, tests their own.
using cNetGunEmpLookup = cUnit* (*)(u8 netKind, u32 workId);

// Item event 14: payload u32 network id of the gun (kind 4), u32 the asking
// player's slot. The slot is one the sender drives; the gun a stand gun.
struct cNetRecordGunEmpTake {
  static constexpr u8 kChannel = cNetRecord::kChannelItemEvent;
  static constexpr u8 kType = 14;
  static constexpr u32 kPayloadBytes = 8;

  u8 mMember = 0;
  u32 mGunNetId = 0;
  s32 mSlot = 0;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, s32 tableSize, cNetGunEmpLookup lookup);
  // The answer on the keeper's machine: the gun's take handler for the
  // slot's player (it checks again that the player may take it).
  bool apply(cNetGunEmpLookup lookup) const;
  // The item and enemy managers' live units.
  static cUnit* findLiveUnit(u8 netKind, u32 workId);
};

// Item event 5: the gun's work id in the header's target, then +4 u16 the
// work id of the enemy that took it, two zero bytes, +8 f32 the gun's yaw.
// The gun is a stand gun, the enemy a common humanoid enemy; the gun takes
// the yaw before it goes to the enemy.
struct cNetRecordGunEmpEnemyTake {
  static constexpr u8 kChannel = cNetRecord::kChannelItemEvent;
  static constexpr u8 kType = 5;
  static constexpr u32 kPayloadBytes = 8;

  u8 mMember = 0;
  u32 mGunNetId = 0;
  u32 mEnemyNetId = 0;
  f32 mYaw = 0;
  // The owner member of an item's work id, -1 for none.
  using OwnerLookup = s32 (*)(u32 workId);

  size_t write(u8* out, size_t size) const;
  // `itemTableSize`, `enemyTableSize`: the two managers' work-id table sizes.
  // Only the gun's owner sends it (`owner`: the item manager's by default).
  bool validate(const u8* data, size_t size, s32 itemTableSize, s32 enemyTableSize, cNetGunEmpLookup lookup,
                OwnerLookup owner = &itemOwnerOf);
  static s32 itemOwnerOf(u32 workId);
  bool apply(cNetGunEmpLookup lookup) const;
};
