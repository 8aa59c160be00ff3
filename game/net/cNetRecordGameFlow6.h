// Game-flow record 6: the host spawns an enemy on the others with its work
// id, placement (or class) and state. `validate` parses and checks every byte
// before it fills a field; a refused record leaves the object as it was and
// gives one diagnostic.
#pragma once

#include <cstddef>

#include "core/math/ZeVector.h"
#include "game/net/cNetRecord.h"

class ZeDTI;
class sEnemy;
class uEnemy;

// Payload (offsets from the message start): +4 u16 work id, two zero bytes,
// +8 u8 state flags (the dead flag), +9 u8 placement group (255: not
// placed), +10 u16 placement number or, not placed, the class id's kind
// number, four zero bytes, +16 s16 life, +18 s16 maximum, +20 u8 the class
// id's top byte and +21 u8 its low byte (not placed; else 0), +22 u8 montage
// (255 none), +23 and +24 u8 two state bytes, +25 u8 boolean, +26 u8 the
// uEm10 byte, +27 u8 the uEm12 byte (other classes: 0), +28 and +30 u16 two
// state words, +32 position, +44 Euler angles, eight zero bytes.
struct cNetRecordGameFlow6 {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 6;
  static constexpr u32 kPayloadBytes = 60;
  static constexpr u8 kGroupNotPlaced = 255;
  static constexpr u8 kNoMontage = 255;

  u8 mMember = 0;
  u16 mWorkId = 0;
  u8 mStateFlags = 0;
  u8 mGroup = kGroupNotPlaced;
  u16 mNo = 0;
  s16 mLife = 0;
  s16 mLifeMax = 0;
  u8 mClassTop = 0;
  u8 mClassLow = 0;
  u8 mMontage = kNoMontage;
  u8 mStateByte[2] = {};
  u8 mbFlag = 0;
  u8 mClassByte[2] = {};
  u16 mStateWord[2] = {};
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};

  // The class id of an unplaced enemy: (top << 16 | kind number) << 8 | low.
  u32 getClassId() const { return (u32(mClassTop) << 16 | mNo) << 8 | mClassLow; }
  // The host's enemy as the record carries it: placed by its placement, else
  // by its class.
  static cNetRecordGameFlow6 of(const uEnemy& enemy);
  size_t write(u8* out, size_t size) const;
  // Checks the host as sender, a work id inside the manager's table, the
  // zero bytes, finite angles and a position inside +-1e8, booleans of 0 or
  // 1, a life of 0 to its maximum; placed: a loaded placement list, a record
  // number inside it naming an enemy class and the class bytes 0; not
  // placed: a class of the id deriving from uEnemy, not abstract
  // (`outClass` gets it).
  bool validate(const u8* data, size_t size, sEnemy& manager, const ZeDTI** outClass = nullptr);
  // The received state on the enemy made or found for the record.
  void apply(uEnemy& enemy) const;
};
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelGameFlow, cNetRecordGameFlow6::kType,
                                       cNetRecordGameFlow6::kPayloadBytes));
