// The hit reports of shared units. A member that is not an enemy's owner
// reports the hit it worked out to the owner (enemy type 12), who applies it
// once; the member that is the hit source of an object model's or item's
// hit reports it to the others (ownership type 4), who queue it on the unit.
// The header's target carries the low 12 bits of the hit unit's work id.
#pragma once

#include <cstddef>

#include "core/math/ZeVector.h"
#include "game/net/cNetRecord.h"

class uPawn;

// The fields both reports carry, as `uPawn::sendHitNet` leaves them in the
// unit's hit sync record.
struct cNetRecordHitFields {
  ZeVector3 mDmgVec{0, 0, 0};
  s32 mDmgPoint = 0;
  u8 mNodeNo = 0;
  u8 mHitIdHigh = 0;
  u16 mHitIdLow = 0;
  u32 mUnique = 0;
  f32 mCriticalRatio = 1.0f;
  u16 mAttacker = 0;  // network id, 0 none
};

// Enemy type 12, 36 bytes: +4 damage vector, +16 u16 points, +18 node, +19
// hit id high byte, +20 hit id low word, +22 u16 attacker id, +24 unique
// word, +28 critical ratio, +32 the enemy's random word.
struct cNetRecordEnemyHit {
  static constexpr u8 kType = 12;
  static constexpr u32 kPayloadBytes = 32;

  u8 mMember = 0;
  u16 mWorkId = 0;
  cNetRecordHitFields mHit;
  u32 mRandom = 0;
  uPawn* mpEnemy = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  // The enemy exists and this machine owns it; every float finite.
  bool validate(const u8* data, size_t size);
  // Into the enemy's received hit (a later report replaces an earlier one)
  // and its random word; the hit is applied at once.
  bool apply() const;
};

// Ownership type 4, 48 bytes: +4 u16 the hit unit's id, +6 u16 attacker id,
// +8 the unit's position, +20 its yaw, +24 damage vector, +36 s32 points,
// +40 node, +41 hit id high byte, +42 hit id low word, +44 unique word.
struct cNetRecordHitReport {
  static constexpr u8 kType = 4;
  static constexpr u32 kPayloadBytes = 44;

  u8 mMember = 0;
  u16 mUnitId = 0;
  ZeVector3 mPos{0, 0, 0};
  f32 mYaw = 0.0f;
  cNetRecordHitFields mHit;
  uPawn* mpUnit = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  // The unit is an object model or item with that id here; not our own.
  bool validate(const u8* data, size_t size);
  // Queued on the unit: a report while one waits adds its points.
  bool apply() const;
};

// The payload is the one the receiver's length table holds it to.
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelWork, cNetRecordHitReport::kType,
                                       cNetRecordHitReport::kPayloadBytes));
