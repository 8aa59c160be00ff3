// Co-op records of the pawns: the action request (type 1) and the hit sync
// (type 0), each on the channel of the pawn's class (players on the player
// channel by slot; enemies and placed objects on their own channels by
// network id). `validate` parses and checks every byte, finds the pawn and
// checks that the sender drives it before it fills anything; a refused record
// changes nothing and gives one diagnostic.
#pragma once

#include <cstddef>

#include "core/math/ZeVector.h"
#include "game/net/cNetRecord.h"

class uPawn;

// Who a pawn record is about: the channel of its class and, on it, the
// player slot or the network id.
struct cNetRecordPawnTarget {
  // A player attacker travels as kind 1 over its slot; the managers' kinds
  // (2 enemy, 3 placed object, 4 item) over their work ids.
  static constexpr u8 kNetKindPlayer = 1;

  u8 mChannel = 0;
  u32 mTarget = 0;  // player slot, or network id

  // The channel and target of a pawn; false for a pawn no channel carries
  // (no player, or no network work id).
  bool setFrom(const uPawn* pawn);
  // The pawn the target names on this machine; null when none.
  uPawn* find() const;
  // Whether `member` is the one that drives the pawn (and not this machine).
  static bool isDrivenBy(const uPawn* pawn, u8 member);
  // Whether this machine drives the pawn, so its requests go to the peer.
  static bool isDrivenLocally(const uPawn* pawn);
  // Whether a received action number names a row of the pawn's own table
  // (a number in range whose row is empty is refused too).
  static bool isActionInTable(const uPawn* pawn, s32 action);
  // The network id of any unit that may be an attacker: a player as kind 1,
  // a managed unit by its work id; 0 for none or a unit without one.
  static u32 netIdOf(const uPawn* unit);
  // The unit that id names here; null for 0 and for ids that name nothing.
  static uPawn* findByNetId(u32 netId);
};

// Payload: u32 target, s32 action number, u32 network flags (low 16 bits).
struct cNetRecordPawnAction {
  static constexpr u8 kType = 1;
  static constexpr u32 kPayloadBytes = 12;

  cNetRecordPawnTarget mTarget;
  u8 mMember = 0;
  s32 mAction = 0;
  u16 mFlags = 0;
  uPawn* mpPawn = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  // The pawn exists, the sender drives it and the action lies in its table.
  bool validate(const u8* data, size_t size, u8 channel);
  // The request on the pawn, kept local (flag bit 0), so it is not echoed.
  bool apply() const;
};

// Payload: u32 target, f32 damage vector x, y, z, s32 points, u8 node,
// u8 hit id high byte, u16 hit id low word, u32 the hit's unique word, f32
// critical ratio, u32 attacker network id (0 none).
struct cNetRecordPawnHit {
  static constexpr u8 kType = 0;
  static constexpr u32 kPayloadBytes = 36;

  cNetRecordPawnTarget mTarget;
  u8 mMember = 0;
  ZeVector3 mDmgVec{0, 0, 0};
  s32 mDmgPoint = 0;
  u8 mNodeNo = 0;
  u8 mHitIdHigh = 0;
  u16 mHitIdLow = 0;
  u32 mUnique = 0;
  f32 mCriticalRatio = 1.0f;
  u32 mAttacker = 0;
  uPawn* mpPawn = nullptr;  // set by validate

  size_t write(u8* out, size_t size) const;
  // The pawn exists, the sender drives it, every float is finite.
  bool validate(const u8* data, size_t size, u8 channel);
  // Into the pawn's received hit record; an unknown attacker becomes none.
  bool apply() const;
};
