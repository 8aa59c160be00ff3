// Co-op records of the work-list managers themselves (sWork): the
// creation record that makes the peer use the sender's work id for a new unit.
//
// Each record's `validate` parses and checks all of its bytes before it fills
// a field: a refused record leaves the object as it was and gives one
// diagnostic. `apply` runs only on a validated record.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

class sWork;
class uNoxModel;

// Creation record (work channel, type 1): the unit the sender made with its
// work id. Payload: u32 network id (the manager's kind nibble over the work
// id), s32 extra-id count, u32 work key, u8 set group (0xff: not placed), u8
// zero, u16 set number, u32 kind word of the unit's class (for a unit that is
// not placed), u32 unit seed (the fixed per-unit number of a common humanoid
// enemy, drawn once by the machine that made it; 0 for every other unit).
// The work id and its extra ids must lie inside the receiving manager's
// table, and a set group inside its placement lists.
struct cNetRecordCreate {
  static constexpr u8 kChannel = cNetRecord::kChannelWork;
  static constexpr u8 kType = 1;
  static constexpr u32 kPayloadBytes = 24;

  u8 mMember = 0;
  u32 mNetId = 0;
  s32 mExtraIdNum = 0;
  u32 mWorkKey = 0;
  static constexpr u8 kNoSetGroup = 0xff;  // on the wire: a unit no placement made
  u8 mSetGroup = kNoSetGroup;
  u16 mSetNo = 0;
  u32 mKindWord = 0;
  u32 mUnitSeed = 0;

  u32 getWorkId() const { return cNetRecord::getNetWorkId(mNetId); }
  // The seed a unit's creation record carries, and its copy taking it.
  static u32 getUnitSeed(const uNoxModel* unit);
  static void setUnitSeed(uNoxModel* unit, u32 seed);
  size_t write(u8* out, size_t size) const;
  // `kind`: the receiving manager's network-id kind nibble (2, 3 or 4).
  bool validate(const u8* data, size_t size, const sWork& manager, u8 kind);
  // Gives the unit of the same placement the sender's id, or makes the unit
  // with the id forced (its local holder dies). Answers the unit or null; a
  // forced id that no allocation took is dropped so it cannot reach the next
  // unit made.
  uNoxModel* apply(sWork& manager) const;
};
