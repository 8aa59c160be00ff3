// Co-op records of the object-model manager: game-flow 7, with which the host
// tells the guest the work id it gave a synced placed object, so that both
// machines number that object alike.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

class sObjModel;

class cNetRecordObjModel {
public:
  static constexpr u8 kSpawnType = 7;
  // Payload: u32 argument (the work id), u8 placement list, u8 zero,
  // s16 placement number; little-endian.
  static constexpr u32 kSpawnPayloadBytes = 8;
  static constexpr size_t kSpawnRecordBytes = cNetRecord::kHeaderBytes + kSpawnPayloadBytes;

  struct Spawn {
    u16 mWorkId = 0;
    u8 mList = 0;
    s16 mNo = 0;
  };

  // Writes the whole record; answers its size, or 0 when it does not fit.
  static size_t writeSpawn(u8* out, size_t size, u8 member, const Spawn& spawn);
  // Parses and checks a received record against the manager: the header
  // (game flow, type 7, a present sender that is the session's host), a work
  // id 1 to table size - 1, the zero byte, a registered placement list, a
  // record number inside it, and a placement whose class is a synced kind.
  // `out` is filled only when every check passes; answers the failing
  // field's name or null.
  static const char* checkSpawn(const u8* data, size_t size, sObjModel& manager, Spawn* out);
  // checkSpawn with its one diagnostic.
  static bool validateSpawn(const u8* data, size_t size, sObjModel& manager, Spawn* out);

  static constexpr const char* kFaultHost = "sender (not the host)";
  static constexpr const char* kFaultReserved = "zero byte";
  static constexpr const char* kFaultList = "placement list";
  static constexpr const char* kFaultNo = "placement number";
  static constexpr const char* kFaultKind = "placement kind (not synced)";
};
