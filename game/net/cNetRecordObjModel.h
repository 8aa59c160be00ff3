// Co-op records of the object-model manager: game-flow 7, with which the host
// tells the guest the work id it gave a synced placed object, so that both
// machines number that object alike.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "core/math/ZeVector.h"
#include "game/net/cNetRecord.h"

class sObjModel;
class uObjModel;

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

  // ---- An object's own records: the host request (channel 3) and the
  // object messages (channel 7, the work id in the header's target).
  enum ObjType : u8 {
    kTypeRequest = 3,      // channel 3: +4 u16 work id, +6 a, b, c, 3 spare
    kTypeState = 2,        // +4 u8 mask, spare, +6 s16 life, +8 four u32 shared words
    kTypeEvent = 3,        // +4 a, b, c, spare
    kTypePlayerState = 4,  // +4 u8 player, +5 u8 engaged, +6 u16 low half of the player's word
    kTypeShared = 5,       // flag nibble 1; +4 u32 index, +8 u32 word
    kTypePosition = 6,     // +4 three f32
    kTypeBreak = 7,        // a physics object broke: +4 u32 breaker class id, +8 s8 killer slot, 3 spare
    kTypeGlass = 8,        // glass broke: +4 u32 physics state word, +8 u8, +9 u8 low bytes of shared words 0, 1
    kTypeDestroyed = 9,    // no payload: the object was destroyed on its owner's machine (life 0)
    // The boat's state from its owner: +4 s32 action, +8 position, +20 Euler
    // angles (three f32 each), +32 u8 mask (seats in bits 4-7), a zero
    // byte, +34 s16 life, +36 f32 driving speed.
    kTypeBoat = 10,
  };
  // The boat's action table rows (a state naming another is refused).
  static constexpr s32 kBoatActionNum = 15;
  static constexpr u32 kSharedNum = 4;
  static constexpr f32 kPositionRange = 1e8f;
  // Each component strictly within the range (NaN is not).
  static bool isInRange(std::initializer_list<f32> values) {
    for (f32 v : values)
      if (!(v > -kPositionRange && v < kPositionRange)) return false;
    return true;
  }
  struct Message {
    u8 mChannel = cNetRecord::kChannelObject;
    u8 mType = kTypeEvent;
    u8 mMember = 0;
    u16 mWorkId = 0;
    // Request and event: the three low bytes of a | b << 8 | c << 16.
    u32 mArgs = 0;
    u8 mMask = 0;
    s16 mLife = 0;
    u32 mShared[kSharedNum] = {};
    u8 mPlayer = 0;
    u8 mEngaged = 0;
    u16 mValue = 0;
    u32 mIndex = 0;
    u32 mWord = 0;
    ZeVector3 mPos{0, 0, 0};
    // The boat's state: the action, the angles and the speed (position,
    // mask and life above).
    s32 mAction = 0;
    ZeVector3 mAngle{0, 0, 0};
    f32 mSpeed = 0.0f;
  };
  static constexpr u32 payloadBytesOf(u8 channel, u8 type) {
    if (channel == cNetRecord::kChannelUnitId) return type == kTypeRequest ? 8 : 0;
    if (channel != cNetRecord::kChannelObject) return 0;
    switch (type) {
      case kTypeState: return 20;
      case kTypeEvent: case kTypePlayerState: return 4;
      case kTypeShared: return 8;
      case kTypePosition: return 12;
      case kTypeBreak: case kTypeGlass: return 8;
      case kTypeBoat: return 36;
      default: return 0;
    }
  }
  // The types above; the destroyed notice has no payload.
  static bool isObjectRecord(u8 channel, u8 type) {
    return payloadBytesOf(channel, type) != 0 || (channel == cNetRecord::kChannelObject && type == kTypeDestroyed);
  }
  static u32 packArgs(s32 a, s32 b, s32 c) { return (u32(a) | u32(b) << 8 | u32(c) << 16) & 0xffffffu; }
  // Writes one object record; its size, or 0 for another type or no room.
  static size_t writeMessage(u8* out, size_t size, const Message& message);
  // Parses an object record and checks what needs no game: the header, the
  // length, a work id inside the table (of `workIdNum` entries), a player
  // a shared index below 4, a break's killer slot of -1 (none) to 3, and a
  // boat state's action row, finite values and zero byte. Answers the failing field or null; `out` is
  // filled only when it passes.
  static const char* parseMessage(const u8* data, size_t size, s32 workIdNum, Message* out);
  // parseMessage, then against the game: the object of the work id, and the
  // sender's right (object events from the host; state, player state, shared
  // word, position and the destroyed notice from the entry's owner; a request naming a player slot
  // from the member that drives it). `outUnit` gets the object.
  static const char* checkMessage(const u8* data, size_t size, sObjModel& manager, Message* out,
                                  uObjModel** outUnit);
  static bool validateMessage(const u8* data, size_t size, sObjModel& manager, Message* out, uObjModel** outUnit);
  // Hands a checked message to its object: the object's own records from
  // this member change nothing but the event and the request.
  static bool applyMessage(const Message& message, uObjModel& unit, u8 ownMember);
  // Records dropped for a bad field or sender since the start.
  static u32 getDroppedNum();
  // Counts a refused object record taken elsewhere (the action and the
  // hovercraft's state); answers `taken`.
  static bool countDrop(bool taken);

  static constexpr const char* kFaultObject = "work id (no object)";
  static constexpr const char* kFaultPlayer = "player (above 3)";
  static constexpr const char* kFaultIndex = "shared index (above 3)";
  static constexpr const char* kFaultKiller = "killer slot (not -1 to 3)";
  static constexpr const char* kFaultNotPhysics = "work id (not a physics object)";
  static constexpr const char* kFaultNotGlass = "work id (not glass)";
  static constexpr const char* kFaultNotBoat = "work id (not a boat)";
  static constexpr const char* kFaultAction = "action (outside the boat's table)";
  static constexpr const char* kFaultFinite = "value (not finite)";
  static constexpr const char* kFaultSender = "sender (may not speak for the object)";

  static constexpr const char* kFaultHost = "sender (not the host)";
  static constexpr const char* kFaultReserved = "zero byte";
  static constexpr const char* kFaultList = "placement list";
  static constexpr const char* kFaultNo = "placement number";
  static constexpr const char* kFaultKind = "placement kind (not synced)";
};

static_assert(cNetRecord::matchesTable(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeState,
                                       cNetRecordObjModel::payloadBytesOf(cNetRecord::kChannelObject,
                                                                          cNetRecordObjModel::kTypeState)));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelObject, cNetRecordObjModel::kTypePosition,
                                       cNetRecordObjModel::payloadBytesOf(cNetRecord::kChannelObject,
                                                                          cNetRecordObjModel::kTypePosition)));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeDestroyed, 0));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeBoat,
                                       cNetRecordObjModel::payloadBytesOf(cNetRecord::kChannelObject,
                                                                          cNetRecordObjModel::kTypeBoat)));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeGlass,
                                       cNetRecordObjModel::payloadBytesOf(cNetRecord::kChannelObject,
                                                                          cNetRecordObjModel::kTypeGlass)));
