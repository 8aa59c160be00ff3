// The item claim: a player asks the host for the item it is about to pick
// up (host request 2), the host grants it to the first player that asks and
// answers on the player channel (type 24), addressed to the member that
// asked. A release (host request 2, target 1) gives the claim back.
//
// Each `validate` parses every byte and runs every check before it fills a
// field; a refused record leaves the object as it was and gives one
// diagnostic. A record addressed to another member is passed over quietly.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

class uItem;
class uPlayer;

// Host request 2, 8 bytes: target 0 claim, 1 release; +4 u8 player number;
// +5 u8 0; +6 u16 the item's work id. Only the host takes it, from a member
// for a player slot that member drives.
struct cNetRecordItemClaim {
  static constexpr u8 kChannel = cNetRecord::kChannelUnitId;
  static constexpr u8 kType = 2;
  static constexpr u32 kPayloadBytes = 4;
  static constexpr u16 kTargetClaim = 0, kTargetRelease = 1;
  // The asking player's answer wait, seconds.
  static constexpr f32 kAnswerWait = 5.0f;

  u8 mMember = 0;
  u16 mTarget = kTargetClaim;
  u8 mPlayer = 0;
  u16 mWorkId = 0;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  // The host's handling (validated records only). A release clears the
  // claim when the player holds it. A claim is granted when the entry has a
  // unit and nobody holds a claim on it (the claim byte becomes 1 << player),
  // granted again when that player holds it already (his claim asked
  // again), and refused otherwise; either way the answer goes to the member.
  bool apply() const;
  static bool take(const u8* data, size_t size);
};

// Player 24, 8 bytes: target = the player number; +4 u8 answer (0 granted,
// 1 refused); +5 u8 the member that asked; +6 u16 the item's work id. Only
// from the host, taken only by the member it names, for a player that
// member drives.
struct cNetRecordItemClaimAnswer {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kType = 24;
  static constexpr u32 kPayloadBytes = 4;
  static constexpr u8 kGranted = 0, kRefused = 1;

  u8 mMember = 0;
  u8 mPlayer = 0;
  u8 mAnswer = kRefused;
  u8 mRequester = 0;
  u16 mWorkId = 0;

  size_t write(u8* out, size_t size) const;
  // False without a diagnostic for an answer to another member.
  bool validate(const u8* data, size_t size);
  // While the player waits for this item and it is still there, the answer
  // ends the wait and the item stays the player's target; a waiting player
  // whose item went is refused. A grant of the item the player's wait
  // already ended granted for changes nothing (the claim asked again);
  // any other answer is released so the host frees the claim.
  bool apply() const;
  static bool take(const u8* data, size_t size);
};

// The ownership claim: a unit asks the host for exclusive use (host request
// 1); the host grants the first claim on a free entry, broadcasts the new
// owner (ownership 1) and answers the member (ownership 2). Each is 8 bytes:
// +4 u16 the unit's network id (an enemy, object model or item), then
//   host request 1: +6 u16 0;
//   ownership 1:    +6 u8 the new owner member, +7 0;
//   ownership 2:    +6 u8 the member that asked, +7 u8 answer (0 granted, 1
//                   refused).
// Ownership messages come from the host alone.
struct cNetRecordOwnership {
  static constexpr u8 kTypeClaim = 1;        // host request
  static constexpr u8 kTypeOwner = 1;        // ownership
  static constexpr u8 kTypeAnswer = 2;       // ownership
  static constexpr u8 kGranted = 0, kRefused = 1;
  static constexpr u32 kPayloadBytes = 4;

  u8 mChannel = cNetRecord::kChannelUnitId;
  u8 mType = kTypeClaim;
  u8 mMember = 0;
  u16 mNetId = 0;
  u8 mArgument = 0;  // the new owner, or the member that asked
  u8 mAnswer = 0;

  size_t write(u8* out, size_t size) const;
  // The header of one of the three, a network id of a unit kind in range;
  // owner records only from the host, claims only on the host. False
  // without a diagnostic for an answer to another member.
  bool validate(const u8* data, size_t size);
  // The host's grant and answer (claim), the new owner (owner), the unit's
  // answer (answer).
  bool apply() const;
  static bool take(const u8* data, size_t size);
};

// Each record's payload is the one the receiver's length table holds it to.
static_assert(cNetRecord::matchesTable(cNetRecordItemClaim::kChannel, cNetRecordItemClaim::kType,
                                       cNetRecordItemClaim::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordItemClaimAnswer::kChannel, cNetRecordItemClaimAnswer::kType,
                                       cNetRecordItemClaimAnswer::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelUnitId, cNetRecordOwnership::kTypeClaim,
                                       cNetRecordOwnership::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelWork, cNetRecordOwnership::kTypeAnswer,
                                       cNetRecordOwnership::kPayloadBytes));
