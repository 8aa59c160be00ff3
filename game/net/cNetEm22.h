// Enemy 22's co-op sync record: the enemy base record, then the action
// random word, "mDestDir" and the wait time (its bits in the pawn's first
// sync word), and "mDestPos" while the action is a jump, the side jump, the
// jump down or the climb (7-12, 15, 16). Little-endian. Records from the
// peer are checked whole before anything is applied.
#pragma once

#include "game/net/cNetEnemy.h"

class uEm22;

class cNetEm22 : public cNetEnemy {
  ZE_DTI_DECLARE(cNetEm22)
public:
  static constexpr u32 kExtraBytes = 12, kDestBytes = 12;
  static constexpr f32 kLimit = 1e8f;
  struct Extra {
    u32 mRandom = 0;
    f32 mDestDir = 0;
    f32 mWaitTime = 0;
    ZeVector3 mDestPos{0, 0, 0};
  };
  struct Record {
    Base mBase;
    Extra mExtra;
  };
  cNetEm22() = default;

  // The actions whose record carries "mDestPos".
  static bool carriesDestPos(s32 action);
  // The length of a record for an action.
  static u32 getRecordBytes(s32 action);
  // The owner's record; 0 without owner or room.
  u32 write(u8* out, u32 size);
  // Parses and checks a received record: the length its action asks for, an
  // action of the owner's table, a finite direction, wait time and position
  // within the range. False, with one diagnostic, when refused.
  bool validate(const u8* data, u32 size, Record* out) const;
  // A checked record applied to the owner: waits stop the easing, the
  // locomotion keeps it, the rest snap; then the action is requested with
  // network flag 1.
  bool read(const u8* data, u32 size);

private:
  uEm22* getEm22() const;
};
