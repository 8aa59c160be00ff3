// The co-op sync records of the creature, boss and gimmick enemy kinds: the
// enemy base record, then each kind's extra part (some of it only for some
// actions), and what a received record makes of the enemy before its action
// is requested (the easing stopped, held or the pose snapped). A kind whose
// walk goes on sends a short enemy message instead of a record. Records from
// the peer are parsed and checked whole before anything is applied.
#pragma once

#include "game/net/cNetEnemy.h"

class uEnemy;

// X(record class, enemy class): the kinds whose record is told by a table
// row of cNetEmKinds.cpp alone.
#define GW_NET_EM_KIND_TABLE(X)  \
  X(cNetEm30, uEm30)             \
  X(cNetEm34, uEm34)             \
  X(cNetEm40, uEm40)             \
  X(cNetEm41Arm, uEm41Arm)       \
  X(cNetEm41Core, uEm41Core)     \
  X(cNetEm42, uEm42)             \
  X(cNetEm42Core, uEm42Core)     \
  X(cNetEm42Slime, uEm42Slime)   \
  X(cNetEm42Tentacle, uEm42Tentacle) \
  X(cNetEm43, uEm43)             \
  X(cNetEm46, uEm46)             \
  X(cNetEmc5, uEmc5)             \
  X(cNetEm44, uEm44)             \
  X(cNetEm45, uEm45)             \
  X(cNetEm4502, uEm4502)         \
  X(cNetEm50, uEm50)             \
  X(cNetEm52, uEm52)             \
  X(cNetEm60, uEm60)             \
  X(cNetEm71, uEm71)             \
  X(cNetEmc3, uEmc3)             \
  X(cNetEm61, uEm61)             \
  X(cNetEm62, uEm62)             \
  X(cNetEm63, uEm63)             \
  X(cNetEm65, uEm65)             \
  X(cNetEm66, uEm66)             \
  X(cNetEm6c, uEm6c)             \
  X(cNetEm6f, uEm6f)             \
  X(cNetEm6d, uEm6d)             \
  X(cNetEm70, uEm70)             \
  X(cNetEm80, uEm80)             \
  X(cNetEm82, uEm82)             \
  X(cNetEm83, uEm83)             \
  X(cNetEm84, uEm84)             \
  X(cNetEm87, uEm87)             \
  X(cNetEm8e, uEm8e)             \
  X(cNetEmc0, uEmc0)             \
  X(cNetEmc2, uEmc2)

#define GW_NET_EM_KIND_DECLARE(Record, Enemy)                  \
  class Record : public cNetEnemy {                            \
    ZE_DTI_DECLARE(Record)                                     \
  public:                                                      \
    Record() = default;                                        \
    /* The owner's record; 0 without owner or room, and 0 (with \
       the short message sent) while its walk goes on. */      \
    u32 write(u8* out, u32 size);                              \
    /* A received record checked whole, applied, and its action \
       requested (network flag 1); false (one diagnostic) when  \
       refused. */                                             \
    bool read(const u8* data, u32 size);                       \
    /* read's parse and checks alone, applying nothing; the     \
       parsed base in `out`. */                                 \
    bool check(const u8* data, u32 size, Base* out) const;     \
  };
GW_NET_EM_KIND_TABLE(GW_NET_EM_KIND_DECLARE)
#undef GW_NET_EM_KIND_DECLARE

// The lasher's record also carries its rotation, its tongue's part-link word
// and anchor; the received rotation is kept here.
class cNetEm32 : public cNetEnemy {
  ZE_DTI_DECLARE(cNetEm32)
public:
  static constexpr u32 kExtraBytes = 52;
  cNetEm32() = default;
  u32 write(u8* out, u32 size);
  bool read(const u8* data, u32 size);
  // read's parse and checks alone, applying nothing; the parsed base in `out`.
  bool check(const u8* data, u32 size, Base* out) const;
  ZeQuaternion mRecvQuat{0, 0, 0, 1};
};

namespace netemkinds {
// The length of a kind's record for an action (its table row's parts), for
// tests and fuzz targets; 0 for a class without a row.
u32 getRecordBytes(const ZeDTI* record, s32 action);
// The same for an enemy of a kind with such a record (or of a kind derived
// from one, which keeps its parent's).
u32 getRecordBytes(const uEnemy& enemy, s32 action);
// The short enemy message an enemy's kind sends for its repeated walks
// (16: "mDestDir"; 15: "mDestDir" and "mDestPos", which the common
// humanoid's path also sends for each way point); 0 for a kind that sends
// neither. A receiver takes only the type the enemy's kind sends.
u8 getShortType(const uEnemy& enemy);
// The held target player breaks free as it did on the owner's machine: a
// living player target starts the escape event of the record.
void startEscape(uEnemy& enemy, const ZeDTI* record);
}  // namespace netemkinds
