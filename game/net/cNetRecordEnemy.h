// Co-op records of the enemy manager and its enemies: the game-flow message
// the host sends when it spawns a scripted enemy (type 12, the enemy's work
// id); the enemy's hand-over (2), owner change (3), kind request (8) and
// death (4), re-parent (11) on the enemy channel; its event to the host (unit-id 4).
//
// `validate` parses and checks every byte before it fills a field: a refused
// record leaves the object as it was and gives one diagnostic.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

class sWork;

// Game-flow record, type 12: a placed enemy the host spawned got its work
// id. Payload: u16 work id, u16 spawn parameter, u8 montage number, u8
// placement group, u16 placement number. Only the co-op host spawns placed
// enemies, so only the host may send it; the id must name an entry of the
// enemy manager's table other than the reserved entry 0, and the group one
// of its placement lists.
struct cNetRecordEnemySpawn {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 12;
  static constexpr u32 kPayloadBytes = 8;

  u8 mMember = 0;
  u16 mWorkId = 0;
  u16 mSpawnParam = 0;
  u8 mMontage = 0;
  u8 mGroup = 0;
  u16 mSetNo = 0;

  // Header and payload into `out`; the byte count, 0 when it does not fit.
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
};

class uCoord;
class uEnemy;
class uPawn;

namespace netrecordenemy {
// The enemy a work id names in the manager's table; null when the id lies
// outside it (0 included) or its entry is not in use or holds no enemy.
// `outOwner`, when given, gets the entry's owner.
uEnemy* enemyAt(const sWork& manager, u32 workId, u8* outOwner = nullptr);
}  // namespace netrecordenemy

// The enemy's own messages on the enemy channel carry the enemy's work id
// in the header's target, which must name a live enemy in the enemy
// manager's table. `mNetId` is the enemy's network id (kind 2 over it).
//
// Hand-over, type 2: the owner hands the enemy to the member that drives a
// player. Payload: s32 action (-1 none), s16 life, u8 target player, u8
// zero. Only the member that the receiver's entry names as owner
// may send it; the action lies in the enemy's table or is -1; the player is
// 0-3; the life is clamped to 0 ... the enemy's maximum.
struct cNetRecordEnemyHandOver {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 2;
  static constexpr u32 kPayloadBytes = 8;

  u8 mMember = 0;
  u32 mNetId = 0;
  s32 mAction = -1;
  s16 mLife = 0;
  u8 mPlayer = 0;
  uEnemy* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  // The member that drives the player takes the enemy over; any other member
  // changes nothing.
  bool apply(sWork& manager) const;
};

// Owner change back to the host, type 3. Payload: s16 life, u16 zero. Only from the entry's owner; the life is clamped.
struct cNetRecordEnemyOwner {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 3;
  static constexpr u32 kPayloadBytes = 4;

  u8 mMember = 0;
  u32 mNetId = 0;
  s16 mLife = 0;
  uEnemy* mpEnemy = nullptr;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  bool apply(sWork& manager) const;
};

// Death, type 4: the owner's intel marked the enemy dead. No payload. Only
// from the entry's owner, and only for an enemy shared with the peer; the
// receiver's copy dies too (unless already dead) and the entry goes back to
// the host with no claim.
struct cNetRecordEnemyDeath {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 4;
  static constexpr u32 kPayloadBytes = 0;

  u8 mMember = 0;
  u32 mNetId = 0;
  uEnemy* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  bool apply(sWork& manager) const;
};

// Kind request, type 8. Payload: u8 a, b, c, u8 zero; from
// any present member, read by the receiving kind.
struct cNetRecordEnemyRequest {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 8;
  static constexpr u32 kPayloadBytes = 4;

  u8 mMember = 0;
  u32 mNetId = 0;
  u8 mArg[3] = {};
  uEnemy* mpEnemy = nullptr;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  bool apply() const;
};

// Unit-id event, type 4 (channel 3, to the host): the enemy's event with
// three bytes. Payload: u16 work id, u8 a, b, c, three zero bytes; from any
// present member.
struct cNetRecordEnemyEvent {
  static constexpr u8 kChannel = cNetRecord::kChannelUnitId;
  static constexpr u8 kType = 4;
  static constexpr u32 kPayloadBytes = 8;

  u8 mMember = 0;
  u16 mWorkId = 0;
  u8 mArg[3] = {};
  uEnemy* mpEnemy = nullptr;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  bool apply() const;
};

// Head break, type 7: the owner broke the enemy's head. Payload: u8 the
// break request byte, u8 the broken-region byte, u8 the enemy's
// sync byte, u8 zero. Only from the entry's owner; the receiver stores the
// three bytes, so its move step plays the head explosion.
struct cNetRecordEnemyHeadBreak {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 7;
  static constexpr u32 kPayloadBytes = 4;

  u8 mMember = 0;
  u32 mNetId = 0;
  u8 mBreakRegionReq = 0;
  u8 mBreakRegionBit = 0;
  u8 mSyncByte = 0;
  uEnemy* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  bool apply() const;
};

// Head shot, player type 28: the sender's player (the header's target) shot
// an enemy's head off. Payload: u16 the enemy's network id, u16 zero; only
// about a player the sender drives. The receiver's copy of that player cues
// its partner's voice when the partner sees the head break.
struct cNetRecordPlayerHeadShot {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kType = 28;
  static constexpr u32 kPayloadBytes = 4;

  u8 mMember = 0;
  s32 mSlot = 0;
  u16 mNetId = 0;
  uEnemy* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  // validate, then the voice cue of the player of the slot.
  static bool take(const u8* data, size_t size, const sWork& manager);
};

#include "core/math/ZeVector.h"
#include "game/net/cNetRecordGunEmp.h"

// Weapon throw, type 5: the owner's enemy let go of its weapon item at the
// release frame. Payload (60 bytes): u16 work id of the item, u8 the
// sender's member, u8 flags (bit 0
// thrown, bit 1 set up again), s16 the item's id, u16 zero, the item's
// position and Euler angles, two throw vectors (the landing point or the
// velocity, then the spin) and f32 the throw's decay. Only from the
// enemy's owner about a common humanoid enemy, for a live kind-7 item of
// the item table whose id matches; every float finite and positions within
// the item limit.
struct cNetRecordEnemyThrow {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 5;
  static constexpr u32 kPayloadBytes = 60;
  static constexpr u8 kFlagThrown = 0x1, kFlagReSetUp = 0x2;

  u8 mMember = 0;
  u32 mNetId = 0;
  u16 mItemWorkId = 0;
  u8 mFlags = 0;
  u16 mItemId = 0;
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};
  ZeVector3 mVec[2] = {{0, 0, 0}, {0, 0, 0}};
  f32 mValue = 0;
  uEnemy* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager, s32 itemTableSize, cNetGunEmpLookup lookup);
  // The peer's copy of the item is placed and thrown as the owner threw it,
  // and the enemy lets go of it; the item's entry goes to the sender.
  bool apply(cNetGunEmpLookup lookup) const;
};

// Way point, type 15: the owner's enemy heads for a new point of its path.
// Payload (16 bytes): f32 the enemy's `mDestDir` and its `mDestPos` (3 ×
// f32). Only from the enemy's owner, about any shared
// enemy; every float finite and the position within the unit limit.
struct cNetRecordEnemyWayPoint {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 15;
  static constexpr u32 kPayloadBytes = 16;

  u8 mMember = 0;
  u32 mNetId = 0;
  f32 mDestDir = 0;
  ZeVector3 mDestPos{0, 0, 0};
  uEnemy* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  // The peer's copy heads where the owner's does.
  bool apply() const;
};

// Weapon use, type 13: the owner's enemy let its held weapon throw what it
// holds, and the peer's copy of the weapon throws its own the same way.
// Payload (20 bytes): u16 work id of the weapon item, u16 zero, f32 the use's value (a bolt's speed, a
// charge's throw power) and its vector (the charge's target; zero for a
// bolt). Only from the enemy's owner about a common humanoid enemy, for a
// bowgun or a held charge of the item table that this enemy holds; the
// value finite, the vector within the item limit.
struct cNetRecordEnemyWeaponUse {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 13;
  static constexpr u32 kPayloadBytes = 20;
  static constexpr s32 kUseNetSe = 19;  // the enemy's sound of a use seen on another machine

  u8 mMember = 0;
  u32 mNetId = 0;
  u16 mItemWorkId = 0;
  f32 mValue = 0;
  ZeVector3 mVector{0, 0, 0};
  uEnemy* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager, s32 itemTableSize, cNetGunEmpLookup lookup);
  // The bowgun shoots its bolt at the value's speed, the held charge is
  // thrown at the vector with the value's power; the enemy's sound plays.
  bool apply(cNetGunEmpLookup lookup) const;
};

// The payload is the one the receiver's length table holds it to.
static_assert(cNetRecord::matchesTable(cNetRecordEnemyEvent::kChannel, cNetRecordEnemyEvent::kType,
                                       cNetRecordEnemyEvent::kPayloadBytes));

// The owner's small state records about an enemy: type 6 its state flags
// (+4 u8, three zero bytes), 9 a gimmick enemy's event (no payload), 10
// that enemy's timer 1 (+4 s16 value, u16 zero), 16 where it heads (+4 f32
// "mDestDir", finite). Only from the entry's owner; 9 and 10 only about the
// gimmick enemy.
struct cNetRecordEnemyState {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kTypeFlags = 6, kTypeEvent = 9, kTypeTimer = 10, kTypeDestDir = 16;
  static constexpr bool isStateType(u8 type) {
    return type == kTypeFlags || type == kTypeEvent || type == kTypeTimer || type == kTypeDestDir;
  }
  static constexpr u32 payloadBytesOf(u8 type) { return type == kTypeEvent ? 0 : 4; }

  u8 mType = kTypeFlags;
  u8 mMember = 0;
  u32 mNetId = 0;
  u8 mFlags = 0;
  s16 mValue = 0;
  f32 mDestDir = 0;
  uEnemy* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  bool apply() const;
};

// Joint aim, type 11, from the host only: the unit and joint the enemy now
// rides, which the receiver re-parents it to keeping its world place.
// Payload: u16 network id of the parent (0: none), u8 joint (255: none), u8
// zero. An id that names no unit here, or the enemy itself, refuses the
// record; a joint the parent's model does not map is no joint.
struct cNetRecordEnemyJointAim {
  static constexpr u8 kChannel = cNetRecord::kChannelEnemy;
  static constexpr u8 kType = 11;
  static constexpr u32 kPayloadBytes = 4;
  static constexpr u8 kNoJoint = 255;

  u8 mMember = 0;
  u32 mNetId = 0;
  u16 mTargetId = 0;
  u8 mValue = 0;
  uEnemy* mpEnemy = nullptr;
  uPawn* mpTarget = nullptr;  // set by validate
  s32 mJointNo = -1;          // set by validate: -1 for no joint

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, const sWork& manager);
  bool apply() const;
};

// Each record's payload is the one the receiver's length table holds it to.
#define GW_NET_ENEMY_TABLE_CHECK(Record, Type, Bytes) \
  static_assert(cNetRecord::matchesTable(cNetRecord::kChannelEnemy, Type, Bytes), #Record);
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyHandOver, cNetRecordEnemyHandOver::kType, cNetRecordEnemyHandOver::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyOwner, cNetRecordEnemyOwner::kType, cNetRecordEnemyOwner::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyDeath, cNetRecordEnemyDeath::kType, cNetRecordEnemyDeath::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyThrow, cNetRecordEnemyThrow::kType, cNetRecordEnemyThrow::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyHeadBreak, cNetRecordEnemyHeadBreak::kType, cNetRecordEnemyHeadBreak::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyRequest, cNetRecordEnemyRequest::kType, cNetRecordEnemyRequest::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyJointAim, cNetRecordEnemyJointAim::kType, cNetRecordEnemyJointAim::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyWeaponUse, cNetRecordEnemyWeaponUse::kType, cNetRecordEnemyWeaponUse::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyWayPoint, cNetRecordEnemyWayPoint::kType, cNetRecordEnemyWayPoint::kPayloadBytes)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyState6, cNetRecordEnemyState::kTypeFlags, 4)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyState9, cNetRecordEnemyState::kTypeEvent, 0)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyState10, cNetRecordEnemyState::kTypeTimer, 4)
GW_NET_ENEMY_TABLE_CHECK(cNetRecordEnemyState16, cNetRecordEnemyState::kTypeDestDir, 4)
#undef GW_NET_ENEMY_TABLE_CHECK
