// Co-op records of the item manager: the network id of an item the host
// dropped (game-flow 8) and a player's item announcements (item events 11 put,
// 12 throw, 13 release). Each `validate` parses and checks every byte before
// it fills a field; a refused record leaves the object as it was and gives one
// diagnostic.
#pragma once

#include <cstddef>

#include "core/math/ZeVector.h"
#include "game/net/cNetRecord.h"

class uItem;

// Game-flow record 8: the host spawns an item on the others with its work id
// and placement. Payload (offsets from the message start): +4 u16 work id,
// +6 u16 spawn parameter, +8 u8 state flags (the dead flag), +9 u8 placement
// group (0, or 255: not placed), +10 u16 placement number, +12 s16 item id
// and +14 s16 count of its placement record, +16 u8 flags (bit 0 pick-up
// lock, bit 1 kept locked, bit 2 hit on reveal), +17 u8 pick-up state (0
// unchanged, 1 disable, 2 enable), +18 u8 the state byte (the fall hit), a
// zero byte, +20 s16 the placement's offset yaw (radians x 10430.378), two
// zero bytes, +24 the placement position, +36 f32 the placement yaw.
struct cNetRecordGameFlow8 {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 8;
  static constexpr u32 kPayloadBytes = 36;
  static constexpr u8 kGroupNotPlaced = 255;
  enum Flag : u8 { kFlagPickUpLock = 1, kFlagKeepLocked = 2, kFlagHitOnReveal = 4 };
  enum PickUp : u8 { kPickUpUnchanged = 0, kPickUpDisable = 1, kPickUpEnable = 2 };

  u8 mMember = 0;
  u16 mWorkId = 0;
  u16 mSpawnParam = 0;
  u8 mStateFlags = 0;
  u8 mGroup = kGroupNotPlaced;
  u16 mNo = 0;
  s16 mItemId = 0;
  s16 mCount = 0;
  u8 mFlags = 0;
  u8 mPickUp = kPickUpUnchanged;
  u8 mStateByte = 0;
  s16 mOffsetYaw = 0;
  ZeVector3 mPos{0, 0, 0};
  f32 mYaw = 0.0f;

  // The record of the host's item: a placed item by its placement, any
  // other by its placement record.
  static cNetRecordGameFlow8 of(const uItem& item);
  size_t write(u8* out, size_t size) const;
  // `tableSize`: the item manager's work-id table size; `placedNum`: the
  // count of its placements. Checks the host as sender, a work id inside the
  // table, the zero bytes, a finite position inside +-1e8 and yaw, the
  // pick-up state, a count of -1 or above, and for a placed item group 0
  // and a number below `placedNum`, else an item id of a registered item
  // class.
  bool validate(const u8* data, size_t size, s32 tableSize, s32 placedNum);
  // The received state on the item made or found for the record.
  void apply(uItem& item) const;
};
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelGameFlow, cNetRecordGameFlow8::kType,
                                       cNetRecordGameFlow8::kPayloadBytes));

// Item event record (item-event channel, types 11-13): a player put, threw
// or released an item. Payload: u32 network id of the item unit, u32 item id,
// u32 player slot, u32 inventory slot, s32 count. The item id must name a
// registered item class (kind 7), the slot one the peer drives, the inventory
// slot one of the 24 entries.
struct cNetRecordItemEvent {
  static constexpr u8 kChannel = cNetRecord::kChannelItemEvent;
  static constexpr u8 kTypePut = 11;
  static constexpr u8 kTypeThrow = 12;
  static constexpr u8 kTypeRelease = 13;
  static constexpr u32 kPayloadBytes = 20;
  static constexpr u32 kInventorySlotNum = 24;

  u8 mMember = 0;
  u8 mType = kTypePut;
  u32 mNetId = 0;
  u32 mItemId = 0;
  s32 mSlot = 0;
  s32 mInventorySlot = 0;
  s32 mCount = 0;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, s32 tableSize);
  // An item id of a registered class of kind 7 (items and weapons).
  static bool isItemClass(u32 id);
};

// An item's pose from its owner, the work id in the header's target: type 1
// when an action starts (+4 u32 action, +8 position, +20 motion vector, +32
// angles, +44 u8 state flags, 3 zero bytes) and type 4, its periodic state
// (the same without the action: +4 position, +16 motion, +28 angles, +40 u8
// state flags, 3 zero bytes). The state flags are the item's dead flag, for
// every kind; an item whose flags have bit 0 set takes no later type 4.
struct cNetRecordItemPose {
  static constexpr u8 kTypeAction = 1;
  static constexpr u8 kTypeState = 4;
  static constexpr u32 kActionPayloadBytes = 44, kStatePayloadBytes = 40;
  using OwnerLookup = s32 (*)(u32 workId);

  u8 mType = kTypeAction;
  u8 mMember = 0;
  u16 mWorkId = 0;
  s32 mAction = 0;
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mMotion{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};
  u8 mStateFlags = 0;

  static constexpr u32 payloadBytesOf(u8 type) { return type == kTypeAction ? kActionPayloadBytes : kStatePayloadBytes; }
  // The item's pose as its owner sends it.
  static cNetRecordItemPose of(const uItem& item, u8 type);
  // Bit 0 of the state flags: the item is dead.
  static constexpr u8 kDeadBit = 0x1;
  size_t write(u8* out, size_t size) const;
  // The header (type 1 or 4 at its length), finite vectors, a live item
  // whose owner sent it, and for type 1 an action of the item's table.
  bool validate(const u8* data, size_t size, OwnerLookup owner);
  // Type 1: the pose (a position outside the range is left as it was), the
  // push-out helper moved along, the state flags, a flying projectile's
  // impact, then the action, kept local. Type 4: the same without the
  // action, for an item whose state flags lack bit 0. False when the item
  // has gone since.
  bool apply() const;
};

// An item unit's own messages: item-event types 2 (erased), 3 (a state word
// every machine takes) and 6 (a network word), and unit-id type 6 (a request
// the host answers). Payload:
// u32 network id of the item (kind 4), u32 word a | b << 8 | c << 16 (bits
// 24-31 clear). `validate` also needs the item to be a live managed item: the
// lookup answers the owner member of the work id, or -1 when no live managed
// item bears it. The erase comes only from the item's owner;
// the network word and the request are how the other machines ask the owner
// (a cracked weapon, a use), so any present member may send those.
class uItem;
struct cNetRecordItemState {
  static constexpr u8 kTypeErase = 2;
  static constexpr u8 kTypeState = 3;
  static constexpr u8 kTypeSix = 6;
  static constexpr u8 kUnitIdState = 6;
  // A state whose a is the explosion comes only from the item's owner: a
  // weapon takes it as bit 0 of its request byte (uWeapon::onNetState).
  static constexpr u8 kStateExplode = 1;
  static constexpr u8 kExplodeRequest = 0x1;
  static constexpr u32 kPayloadBytes = 8;
  using OwnerLookup = s32 (*)(u32 workId);

  u8 mChannel = cNetRecord::kChannelItemEvent;
  u8 mType = kTypeState;
  u8 mMember = 0;
  u32 mNetId = 0;
  u32 mWord = 0;

  static u32 pack(u8 a, u8 b, u8 c) { return u32(a) | u32(b) << 8 | u32(c) << 16; }
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, OwnerLookup owner);
  // Whether only the item's owner may send this kind: the request (3) and
  // the network word (6) come from any member.
  static bool isOwnerOnly(u8 channel, u8 type) {
    return channel == cNetRecord::kChannelItemEvent && type != kTypeSix && type != kTypeState;
  }
  // The erase (2), the request (3) and the network word (6) carry the
  // item's work id in the header's target: no payload, then a, b, c and a
  // zero byte, then the u32 word. The host request keeps the network id and
  // the word after the header.
  static constexpr bool isTargetLayout(u8 channel, u8 type) {
    return channel == cNetRecord::kChannelItemEvent && (type == kTypeErase || type == kTypeState || type == kTypeSix);
  }
  static constexpr u32 payloadBytesOf(u8 type) { return type == kTypeErase ? 0 : 4; }
  // Applies a validated record to the item it names: erase kills it, a
  // state goes to its state hook, the network word is stored, a request
  // goes to its request hook. The network word also marks a strike the peer saw
  // (the item's hit-fall flag). False when the item has gone since.
  bool apply() const;
  // The item manager's live item of a work id, and its entry's owner (-1
  // when there is none): the lookup the receiver hands to validate.
  static uItem* findLiveItem(u32 workId);
  static s32 findLiveItemOwner(u32 workId);
  // Whether `member` drives a player whose pick-up claim on the live item
  // of the work id this machine granted (the entry's reservation): a guest
  // that took a host's stage item erases it on the host too.
  static bool isClaimHolder(u32 workId, u8 member);
};

static_assert(cNetRecord::matchesTable(cNetRecord::kChannelItemEvent, cNetRecordItemPose::kTypeAction,
                                       cNetRecordItemPose::kActionPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelItemEvent, cNetRecordItemPose::kTypeState,
                                       cNetRecordItemPose::kStatePayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeErase,
                                       cNetRecordItemState::payloadBytesOf(cNetRecordItemState::kTypeErase)));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeState,
                                       cNetRecordItemState::payloadBytesOf(cNetRecordItemState::kTypeState)));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeSix,
                                       cNetRecordItemState::payloadBytesOf(cNetRecordItemState::kTypeSix)));
