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
  struct Base {
    s32 mAction = 0;
    s16 mLife = 0;
    s16 mLifeMax = 0;
    u8 mState = 0;
    s8 mSyncByte = 0;
    u16 mTargetId = 0;
    ZeVector3 mPos{0, 0, 0};
    f32 mYaw = 0;
    u32 mSyncWord = 0;
  };
  cNetEnemy() = default;
  static Base makeBase(const uEnemy& enemy);
  static void writeBase(cNetRecord::Writer& writer, const Base& base);
  // Reads and checks the base: a finite position and yaw, an action in the
  // enemy's table or the event action. Null when it passes, else the field.
  static const char* readBase(cNetRecord::Reader& reader, const uEnemy& enemy, Base* out);
  // Life clamped to 0 ... maximum, state flags, sync byte and word, the
  // received action, position and yaw for the interpolation.
  void applyBase(uEnemy& enemy, const Base& base);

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
};
