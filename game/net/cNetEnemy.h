// The co-op sync records of the enemies: the 32-byte base record that every
// enemy family's record starts with, and one kind per humanoid family. The
// enemy-10 kind adds its extra part (random word, "mDestDir", "mDestPos",
// broken regions, weapon hold state, "mWepNum", and the aim or visible part
// of some actions). Records from the peer are parsed and checked whole
// before anything is applied: a refused record changes nothing.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"
#include "core/unit/cUnitHandle.h"
#include "game/net/cNetRecord.h"

class uEnemy;
class uEm10;

class cNetEnemy : public ZeObject {
  ZE_DTI_DECLARE(cNetEnemy)
public:
  static constexpr u32 kBaseBytes = 32;
  // The base record, little-endian: action, life, maximum life, state
  // flags, sync byte, target network id, position, yaw, second sync word.
  // (The two lives lie apart here, unlike in the enemy and the record: side
  // by side, the compiler reads both of the enemy's in one wide load, which
  // stalls when a 16-bit life has just been stored.)
  struct Base {
    s32 mAction = 0;
    s16 mLife = 0;
    u8 mState = 0;
    s8 mSyncByte = 0;
    s16 mLifeMax = 0;
    u16 mTargetId = 0;
    ZeVector3 mPos{0, 0, 0};
    f32 mYaw = 0;
    u32 mSyncWord = 0;
  };
  cNetEnemy() = default;
  static Base makeBase(const uEnemy& enemy);
  static void writeBase(cNetRecord::Writer& writer, const Base& base);
  // An enemy's base straight into the kBaseBytes at `out`: each field read
  // from the enemy as it is stored there, with no Base between.
  static void putBaseOf(u8* out, const uEnemy& enemy);
  // Reads and checks the base: a finite position and yaw, an action in the
  // enemy's table or the event action. Null when it passes, else the field
  // (`out` then holds what was read, for no use).
  static const char* readBase(cNetRecord::Reader& reader, const uEnemy& enemy, Base* out);
  // The same from the front of a record of `size` bytes.
  static const char* readBase(const u8* data, size_t size, const uEnemy& enemy, Base* out);
  // readBase's checks of a base already parsed.
  static const char* checkBase(const Base& base, const uEnemy& enemy);
  // The base's fields in order, through a Reader or Writer, or through a
  // SpanReader or SpanWriter over a run of kBaseBytes taken at once. Always
  // inline: out of line, the span's cursor sits in memory and is loaded
  // again after every field stored (a byte store may alias it).
  template <class W>
  [[gnu::always_inline]] static void putBase(W& w, const Base& b) {
    w.writeS32(b.mAction);
    w.writeS16(b.mLife);
    w.writeS16(b.mLifeMax);
    w.writeU8(b.mState);
    w.writeU8(u8(b.mSyncByte));
    w.writeU16(b.mTargetId);
    putVector(w, b.mPos);
    w.writeF32(b.mYaw);
    w.writeU32(b.mSyncWord);
  }
  template <class R>
  [[gnu::always_inline]] static bool getBase(R& r, Base* b) {
    u8 sync = 0;
    if (!r.readS32(b->mAction) || !r.readS16(b->mLife) || !r.readS16(b->mLifeMax) || !r.readU8(b->mState) ||
        !r.readU8(sync) || !r.readU16(b->mTargetId) || !getVector(r, &b->mPos) || !r.readF32(b->mYaw) ||
        !r.readU32(b->mSyncWord))
      return false;
    b->mSyncByte = s8(sync);
    return true;
  }
  template <class W>
  [[gnu::always_inline]] static void putVector(W& w, const ZeVector3& v) {
    w.writeF32(v.x);
    w.writeF32(v.y);
    w.writeF32(v.z);
  }
  template <class R>
  [[gnu::always_inline]] static bool getVector(R& r, ZeVector3* v) {
    return r.readF32(v->x) && r.readF32(v->y) && r.readF32(v->z);
  }
  // Bit 7 of the state flags: the enemy is dead.
  static constexpr u8 kStateDead = 0x80;
  // Life clamped to 0 ... maximum, state flags, sync byte and word, the
  // target resolved from its network id (none unless a pawn), the received
  // action, position and yaw for the interpolation. Then an enemy that has
  // not run its first frame (unit state 1, and the received state flags
  // without the dead bit) is placed at once at the received position
  // (within range) and angles: true then, and the read ends there.
  [[nodiscard]] bool applyBase(uEnemy& enemy, const Base& base);

  cUnitHandle mpOwner;  // the enemy the record belongs to
  s32 mRecvAction = 0;
  ZeVector3 mRecvPos{0, 0, 0};
  ZeVector3 mRecvAngle{0, 0, 0};
  s32 mStateBefore = 0;
};

// The enemy-10 family's record: the base, then 24 bytes (random word,
// "mDestDir", "mDestPos", "mBreakRegionBit", the weapon hold state, s16
// "mWepNum"); actions 108-138 add 16 (two aim bytes, two unused, the aim
// vector as three words), action 150 adds the visible flag (u32).
class cNetEm10 : public cNetEnemy {
  ZE_DTI_DECLARE(cNetEm10)
public:
  static constexpr u32 kExtraBytes = 24, kAimBytes = 16, kVisibleBytes = 4;
  static constexpr s32 kAimFirst = 108, kAimLast = 138, kVisibleAction = 150;
  static constexpr s32 kNeckHangEscape = 154, kBackHoldEscape = 156;
  // What a received action makes of the easing toward the received pose:
  // the pose placed at once, the easing stopped where it is, or left to run.
  enum Outcome : u8 { kOutcomeSnap, kOutcomeStop, kOutcomeHold };
  static Outcome outcomeOf(s32 action);
  struct Extra {
    u32 mRandom = 0;
    f32 mDestDir = 0;
    ZeVector3 mDestPos{0, 0, 0};
    u8 mBreakRegionBit = 0;
    u8 mHoldState = 0;
    s16 mWepNum = 0;
    u8 mAim[2] = {};
    u32 mAimVector[3] = {};
    u32 mVisible = 0;
  };
  struct Record {
    Base mBase;
    Extra mExtra;
  };
  cNetEm10() = default;
  // The length of a record for an action.
  static u32 getRecordBytes(s32 action);
  // The owner's record into the buffer; 0 without owner or room.
  u32 write(u8* out, u32 size);
  // Parses and checks a received record for the owner; false (one
  // diagnostic) when it is refused.
  bool validate(const u8* data, u32 size, Record* out) const;
  // A checked record applied to the owner, ending in the request of the
  // received action (network flag 1, so it is not sent back).
  bool read(const u8* data, u32 size);

  // The aim part the record carries for the damage actions.
  u8 mAim[2] = {};
  u32 mAimVector[3] = {};

private:
  // The received action's outcome on the easing, after the escapes of the
  // holds start on the target player; a ladder climb always snaps.
  static void applyOutcome(uEm10& enemy, s32 action);
};
