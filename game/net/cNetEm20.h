// The heavy enemy 20's co-op sync record: the enemy base record, then the
// action random word and "mDestDir", and "mDestPos" while the action is one
// of the climbs and jumps (5-9); little-endian. A received record is checked
// whole before anything is applied; a received hang escape (25) starts the
// held player's escape before the enemy snaps.
#pragma once

#include "game/net/cNetEnemy.h"

class uEm20;

class cNetEm20 : public cNetEnemy {
  ZE_DTI_DECLARE(cNetEm20)
public:
  static constexpr u32 kExtraBytes = 8, kDestPosBytes = 12;
  static constexpr s32 kDestPosFirst = 5, kDestPosLast = 9;
  static constexpr s32 kHoldFirst = 1, kHoldLast = 4;
  // The enemy's side of a hang escape: the held player escapes first.
  static constexpr s32 kEscapeAction = 25;
  // Directions and positions outside this range are refused.
  static constexpr f32 kLimit = 1e8f;
  struct Extra {
    u32 mRandom = 0;
    f32 mDestDir = 0;
    ZeVector3 mDestPos{0, 0, 0};
  };
  struct Record {
    Base mBase;
    Extra mExtra;
  };
  cNetEm20() = default;
  // The length of a record for an action.
  static u32 getRecordBytes(s32 action);
  static bool hasDestPos(s32 action) { return action >= kDestPosFirst && action <= kDestPosLast; }
  // The owner's record; 0 without owner or room.
  u32 write(u8* out, u32 size);
  // Parses and checks a received record: exactly the length of its action,
  // an action of the table, a finite direction and position within the
  // range. False, with one diagnostic, when refused.
  bool validate(const u8* data, u32 size, Record* out) const;
  // A checked record applied to the owner, ending in the request of its
  // action (network flag 1, so it is not sent back).
  bool read(const u8* data, u32 size);

private:
  uEm20* getEm20() const;
  static void startTargetEscape(uEm20* em);
};
