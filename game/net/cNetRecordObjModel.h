// Co-op records of the object-model manager: game-flow 7, with which the host
// spawns a synced object on the others with its own work id and state, so
// that both machines number and show that object alike.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "core/math/ZeVector.h"
#include "game/net/cNetRecord.h"

class ZeDTI;
class sObjModel;
class uObjModel;

class cNetRecordObjModel {
public:
  static constexpr u8 kSpawnType = 7;
  // Payload (offsets from the message start): +4 u16 work id, +6 u16 spawn
  // parameter, +8 u8 state flags, +9 u8 placement group (255: not placed),
  // +10 u16 placement number (group 255: the class id's kind number), +12
  // u32 current action, +16 s16 life, +18 s16 maximum, +20 u8 the class
  // id's low byte, +21 u8 the state byte, two zero bytes, +24 position,
  // +36 f32 yaw, +40 u32 parameter word 0; little-endian.
  static constexpr u32 kSpawnPayloadBytes = 40;
  static constexpr size_t kSpawnRecordBytes = cNetRecord::kHeaderBytes + kSpawnPayloadBytes;
  static constexpr u8 kGroupNotPlaced = 255;
  // An object's class id: kind 6 in the top byte, the kind number, the low byte.
  static constexpr u32 classIdOf(u16 kindNo, u8 low) { return 0x06u << 24 | u32(kindNo) << 8 | low; }

  struct Spawn {
    u16 mWorkId = 0;
    u8 mList = 0;  // the placement group; kGroupNotPlaced for a unit made by class
    s16 mNo = 0;   // the placement number, or the kind number of an unplaced unit
    u16 mSpawnParam = 0;
    u8 mStateFlags = 0;
    s32 mAction = 0;
    s16 mLife = 0;
    s16 mLifeMax = 0;
    u8 mClassLow = 0;
    u8 mStateByte = 0;
    ZeVector3 mPos{0, 0, 0};
    f32 mYaw = 0.0f;
    u32 mParam0 = 0;
  };
  // The record the host sends for its unit: placed units by their
  // placement, others by class.
  static Spawn of(const uObjModel& unit);

  // Writes the whole record; answers its size, or 0 when it does not fit.
  static size_t writeSpawn(u8* out, size_t size, u8 member, const Spawn& spawn);
  // Parses and checks a received record against the manager: the header
  // (game flow, type 7, a present sender that is the session's host), a work
  // id 1 to table size - 1, the zero bytes, a finite position inside +-1e8
  // and yaw; a placement: a registered list, a record number inside it and a
  // synced kind; by class: a class of that id deriving from uObjModel of a
  // synced kind, not abstract; an action inside the class's table. `out` is
  // filled only when every check passes (`outClass`
  // with the class of an unplaced unit); answers the failing field's name or
  // null.
  static const char* checkSpawn(const u8* data, size_t size, sObjModel& manager, Spawn* out,
                                const ZeDTI** outClass = nullptr);
  // checkSpawn with its one diagnostic.
  static bool validateSpawn(const u8* data, size_t size, sObjModel& manager, Spawn* out,
                            const ZeDTI** outClass = nullptr);
  // The received state on the unit made or found for the record: position,
  // angles (0, yaw, 0), the spawn parameter, state flags, life and maximum,
  // the state byte, parameter word 0, and the action when the unit's table
  // has it. Answers false (one diagnostic) for an action outside the unit's
  // table (checkSpawn already refused one outside its class's), after
  // everything else is taken.
  static bool applySpawn(const Spawn& spawn, uObjModel& unit);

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
    kTypeGlass = 8,        // glass broke: +4 u32 breaking weapon kind word, +8 u8 break kind, +9 u8 side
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
  // The object channel's payloads by type (0 for the destroyed notice and
  // for the types that are not these records): a load, not a jump, on
  // every record written or read.
  static constexpr u8 kObjectPayloadBytes[] = {
      0, 0,
      20,  // kTypeState
      4,   // kTypeEvent
      4,   // kTypePlayerState
      8,   // kTypeShared
      12,  // kTypePosition
      8,   // kTypeBreak
      8,   // kTypeGlass
      0,   // kTypeDestroyed
      36,  // kTypeBoat
  };
  static_assert(sizeof kObjectPayloadBytes == kTypeBoat + 1u, "one payload length for each object type");
  static constexpr u32 payloadBytesOf(u8 channel, u8 type) {
    if (channel == cNetRecord::kChannelUnitId) return type == kTypeRequest ? 8 : 0;
    if (channel != cNetRecord::kChannelObject || type >= sizeof kObjectPayloadBytes) return 0;
    return kObjectPayloadBytes[type];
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
  // from the member that drives it). `outUnit` gets the object, `out` the
  // message (refused after the parse, it may hold the parsed fields).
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
  static constexpr const char* kFaultGone = "work id (the object is gone)";
  static constexpr const char* kFaultBoatAction = "action (outside the boat's table)";
  static constexpr const char* kFaultFinite = "value (not finite)";
  static constexpr const char* kFaultSender = "sender (may not speak for the object)";

  static constexpr const char* kFaultHost = "sender (not the host)";
  static constexpr const char* kFaultReserved = "zero byte";
  static constexpr const char* kFaultList = "placement list";
  static constexpr const char* kFaultNo = "placement number";
  static constexpr const char* kFaultKind = "placement kind (not synced)";
  static constexpr const char* kFaultClass = "class id (not a synced object)";
  static constexpr const char* kFaultPos = "position";
  static constexpr const char* kFaultAction = "action (outside the table)";
};

static_assert(cNetRecord::matchesTable(cNetRecord::kChannelGameFlow, cNetRecordObjModel::kSpawnType,
                                       cNetRecordObjModel::kSpawnPayloadBytes));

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
