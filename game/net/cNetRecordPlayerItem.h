// Co-op records of a player's items and shots (player channel, the player
// number in the header's target): an item operation (11 held, 12 thrown or
// dropped, 13 reset), a shell launched (14) and a placed charge (20). Each
// `validate` parses every byte and runs the checks that need no unit before
// it fills a field; a refused record leaves the object as it was and gives
// one diagnostic. The sNoxNetwork handlers look the units up and apply.
#pragma once

#include <cstddef>

#include "core/math/ZeVector.h"
#include "game/net/cNetRecord.h"

// Types 11-13. Payload: u16 item work id; u8 the item's new owner (the
// host for 11, the sender for 12 and 13); u8 flags (kFlag*); s16 item id;
// u16 the count left in the sender's equipped entry; s16 the item's count
// and s16 its flag number; position; Euler angles. Type 12 adds two throw
// vectors (velocity, spin), u32 the throw's decay (its f32 bits) and u32
// the drop's rotation axis (with kFlagDrop only, else 0).
struct cNetRecordPlayerItemOp {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kTypeHeld = 11, kTypeThrown = 12, kTypeReset = 13;
  static constexpr u32 kPayloadBytes = 36, kThrownPayloadBytes = 68;
  // Flags: the two item booleans of the operation, the item made anew on
  // the receiver (the sender's entry kept a stack), the thrown item drops.
  static constexpr u8 kFlagA = 0x1, kFlagB = 0x2, kFlagCreate = 0x4, kFlagDrop = 0x8;
  static constexpr f32 kPosLimit = 1e8f;

  u8 mMember = 0;
  u8 mType = kTypeHeld;
  s32 mSlot = 0;
  u16 mWorkId = 0;
  u8 mOwner = 0;
  u8 mFlags = 0;
  s16 mItemId = 0;
  u16 mEntryCount = 0;
  s16 mItemCount = 0;
  s16 mItemFlagNo = 0;
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngles{0, 0, 0};
  ZeVector3 mVelocity{0, 0, 0};
  ZeVector3 mSpin{0, 0, 0};
  f32 mDecay = 0.0f;
  u32 mRotAxisNo = 0;

  static constexpr u32 payloadOf(u8 type) { return type == kTypeThrown ? kThrownPayloadBytes : kPayloadBytes; }
  size_t write(u8* out, size_t size) const;
  // The sender drives the player; the owner byte is the host (`hostMember`)
  // for 11 and the sender for 12 and 13; flags known for the type; a work
  // id; every float finite, the position within kPosLimit.
  bool validate(const u8* data, size_t size, u8 hostMember);
};

// Type 14. Payload: u16 work id; u8 owner member (the sender); u8 the equip
// slot of the weapon that fired; s32 the shell's item id; position;
// rotation quaternion (x, y, z, w); velocity (own frame, per 1/30 s).
struct cNetRecordPlayerShell {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kType = 14;
  static constexpr u32 kPayloadBytes = 48;
  static constexpr s32 kEquipSlotNum = 16;

  u8 mMember = 0;
  s32 mSlot = 0;
  u16 mWorkId = 0;
  u8 mOwner = 0;
  u8 mEquipSlot = 0;
  s32 mItemId = 0;
  ZeVector3 mPos{0, 0, 0};
  ZeQuaternion mQuat{};
  ZeVector3 mVelocity{0, 0, 0};

  size_t write(u8* out, size_t size) const;
  // The sender drives the player and owns the shell; a work id, an equip
  // slot of the inventory, an id of 16 bits, finite floats and a rotation
  // of some length.
  bool validate(const u8* data, size_t size);
};

// Type 20. Payload: u16 work id; u8 owner member (the sender); u8 equip
// slot; s16 item id; u16 the network id of the unit it sticks to (0 none);
// position.
struct cNetRecordPlayerCharge {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kType = 20;
  static constexpr u32 kPayloadBytes = 20;

  u8 mMember = 0;
  s32 mSlot = 0;
  u16 mWorkId = 0;
  u8 mOwner = 0;
  u8 mEquipSlot = 0;
  s16 mItemId = 0;
  u16 mTargetNetId = 0;
  ZeVector3 mPos{0, 0, 0};

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
};

static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayerItemOp::kTypeHeld,
                                       cNetRecordPlayerItemOp::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayerItemOp::kTypeThrown,
                                       cNetRecordPlayerItemOp::kThrownPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayerItemOp::kTypeReset,
                                       cNetRecordPlayerItemOp::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayerShell::kType,
                                       cNetRecordPlayerShell::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayerCharge::kType,
                                       cNetRecordPlayerCharge::kPayloadBytes));
