// The flying parasite's co-op sync record: the 32-byte enemy base, then its
// heading ("mDestDir") and target point ("mDestPos"), 48 bytes little-endian.
// A received record is parsed and checked whole before anything is applied.
#pragma once

#include "game/net/cNetEnemy.h"

class uEm0c;

class cNetEm0c : public cNetEnemy {
  ZE_DTI_DECLARE(cNetEm0c)
public:
  static constexpr u32 kExtraBytes = 16;
  static constexpr u32 kRecordBytes = kBaseBytes + kExtraBytes;
  // Values from the peer beyond this on any axis are refused.
  static constexpr f32 kRange = 100000000.0f;
  struct Record {
    Base mBase;
    f32 mDestDir = 0;
    ZeVector3 mDestPos{0, 0, 0};
  };
  cNetEm0c() = default;
  // The owner's record into the buffer: its length, 0 without owner or room.
  u32 write(u8* out, u32 size);
  // Parses and checks a received record for the owner; false (one
  // diagnostic) when it is refused.
  bool validate(const u8* data, u32 size, Record* out) const;
  // A checked record applied to the owner, ending in the request of the
  // received action (network flag 1: not sent back); false and nothing
  // changed when refused.
  bool read(const u8* data, u32 size);

private:
  uEm0c* getOwnerEm0c() const;
};
