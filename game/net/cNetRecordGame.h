// Co-op records of the in-game area: the slot record of the session handshake,
// the area-jump record, the stage change, score records and event-prompt
// presses. Each keeps its byte layout on the wire and is written and read
// field by field; `validate` parses and checks every byte before it fills a
// field, so a refused record leaves the object as it was and gives one
// diagnostic (cNetRecord::report).
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

// Session type 3: the header's target is the slot, then the 172-byte slot
// record of that slot. Only the slot the sending member drives may be sent.
// Game flow 34 carries the same record, any slot's, from the host alone.
struct cNetRecordGameSlot {
  static constexpr u8 kChannel = cNetRecord::kChannelSession;
  static constexpr u8 kType = 3;
  static constexpr u8 kShareChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kShareType = 34;
  static constexpr u32 kRecordBytes = 172;
  static constexpr u32 kPayloadBytes = kRecordBytes;
  static constexpr s32 kItemNum = 12;
  static constexpr s32 kUpgradeBytes = 9;
  static constexpr u8 kNoEntry = 255;

  u8 mChannel = kChannel;  // kChannel with kType, or kShareChannel with kShareType
  u8 mMember = 0;
  s32 mSlot = 0;
  u8 mSetting = 0;        // +0
  u8 mValueC = 0;         // +1 slot value C
  u8 mEquip1 = kNoEntry;  // +2 entry in equip state 1, 255 none
  u8 mEquip2 = kNoEntry;  // +3 entry in equip state 2, 255 none
  s16 mSettingA = 0;      // +4
  s16 mSettingB = 0;      // +6
  u32 mSettingWord = 0;   // +8
  u32 mValueD = 0;        // +12 slot value D
  s16 mItemId[kItemNum] = {};  // 0 or -1 (0xffff): an empty entry
  s16 mCount[kItemNum] = {};
  // The nine upgrade levels of each entry, in the inventory's order (power,
  // fire speed, reload speed, bullet max, ...): 0-13, the bullet level any.
  u8 mUpgrade[kItemNum][kUpgradeBytes] = {};

  // An entry id the record may carry: empty, or one the item tables know.
  static bool isKnownItem(s16 id);
  static bool isUpgradeLevel(s32 level, u8 value);

  // The 172 record bytes alone (without header and target).
  size_t writeRecord(u8* out, size_t size) const;
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
};

// The area-jump record's named fields, as they go to the peer (game-flow
// type 11). The header's target is 0 for the host's offer, 1 for an answer.
// Payload: s32 jump number, u8 raise-progress flag, a zero byte, u16
// progress number, the four placement bytes, the position (3 x f32) and the
// yaw (f32); the receiver turns the player by the yaw alone (0, yaw, 0).
struct cNetRecordGameJump {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 11;
  static constexpr u32 kPayloadBytes = 28;
  static constexpr u32 kTargetOffer = 0, kTargetAnswer = 1;
  // Jump numbers the stages use; anything else is an unknown jump, which
  // places nobody (see aGame::placeJumpPlayers).
  static constexpr s32 kJumpNumMax = 63;

  u8 mMember = 0;
  u32 mTarget = kTargetOffer;
  s32 mJumpNo = -1;
  u8 mRaiseProgress = 0;
  u16 mProgressNo = 0;
  u8 mPlaceKind = 0;  // 1 explicit, 2 from the stage's placement table
  u8 mSetPos = 0;
  u8 mSetAngle = 0;
  u8 mPlaceIndex = 0;
  f32 mPos[3] = {};
  f32 mAngle[3] = {};  // only the yaw (mAngle[1]) goes on the wire

  static bool isKnownJump(s32 jumpNo) { return jumpNo >= 0 && jumpNo <= kJumpNumMax; }

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  // The record's own checks: placement kind 0-2, finite position and angle.
  // An offer (target 0) must also name an entry of the event table.
  // Null when it passes, else the failing field.
  const char* check() const;
};

// Game-flow type 4, a stage change: u16 stage, u8 area, u8 fade kind. A stage
// whose area class "aS%03d" does not exist requests nothing.
struct cNetRecordGameStage {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 4;
  static constexpr u32 kPayloadBytes = 4;
  static constexpr s32 kStageMax = 999;

  u8 mMember = 0;
  s32 mStage = 0;
  s32 mArea = 0;
  s32 mFadeKind = 0;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  // Whether the stage's area class is registered.
  static bool hasStageClass(s32 stage);
};

// The score record (8 bytes): s32 points, s8 player slot (negative: none),
// then u8 kill kind (0 hit, 1 kill, 2 melee kill), u8 victim slot and a zero
// byte. One record moves one player's team score, so a versus hit or kill
// is two records: the attacker's gain and the victim's loss. The victim
// slot names the player whose hit or fall is recorded; the record whose
// slot is that victim is the loss, the other is the gain and carries what
// the kill kind means (a kill steps the combo, a melee kill adds match
// time). A guest sends its records to the host (host request 11), only
// about a victim slot it drives; the host applies them and tells the others
// (game flow 23, from the host only).
struct cNetRecordGameScore {
  static constexpr u8 kChannel = cNetRecord::kChannelUnitId;
  static constexpr u8 kType = 11;
  static constexpr u8 kRelayChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kRelayType = 23;
  static constexpr u32 kPayloadBytes = 8;
  // The largest score the results show; a record moves at most this much.
  static constexpr s32 kPointsMax = 9999999;
  enum KillKind : u8 { kKindHit, kKindKill, kKindMeleeKill };

  u8 mChannel = kChannel;  // kChannel with kType, or kRelayChannel with kRelayType
  u8 mMember = 0;
  s32 mPoints = 0;
  s8 mSlot = -1;
  u8 mKillKind = kKindHit;
  u8 mVictim = 0;

  bool isRelay() const { return mChannel == kRelayChannel; }
  bool hasSlot() const { return mSlot >= 0; }
  // The victim's own record: its points are what the hit or fall costs.
  bool isLoss() const { return mSlot == s8(mVictim); }
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
};

// Game-flow type 22, event-prompt traffic, one u32 argument:
//   press    ((player & 0xffffff) | 0x100) << 8
//   time-out player << 8
//   result   (result << 16) + 1
// Presses and time-outs are taken by the host only, for a player slot (0-1)
// the sending member drives; results only from the host, result 0-3.
struct cNetRecordGamePrompt {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 22;
  static constexpr u32 kPayloadBytes = 4;
  enum Kind : u8 { kKindPress, kKindTimeOut, kKindResult };

  u8 mMember = 0;
  u8 mKind = kKindPress;
  s32 mPlayer = 0;
  s32 mResult = 0;

  static u32 packPress(s32 player) { return ((u32(player) & 0xffffff) | 0x100) << 8; }
  static u32 packTimeOut(s32 player) { return u32(player) << 8; }
  static u32 packResult(s32 result) { return (u32(result) << 16) + 1; }
  // Whether a whole message's argument is a result (its bit 0).
  static bool isResult(const u8* data, size_t size) {
    return size >= cNetRecord::kHeaderBytes + kPayloadBytes && (data[cNetRecord::kHeaderBytes] & 1) != 0;
  }

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
};

// Game-flow type 3, a wait point reached: u8 member, u8 wait kind (0-12), two
// zero bytes. Only the host sends it: its own points, and the guests' it
// was asked to relay.
struct cNetRecordGameWait {
  static constexpr u8 kChannel = cNetRecord::kChannelGameFlow;
  static constexpr u8 kType = 3;
  static constexpr u32 kPayloadBytes = 4;
  static constexpr u8 kKindNum = 13;

  u8 mMember = 0;  // the sender (header)
  u8 mWaiter = 0;  // the member that reached the point
  u8 mKind = 0;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
};

// Session type 5, the session start: no payload; the header's target is the
// member it is addressed to. Taken by the host only.
struct cNetRecordGameStart {
  static constexpr u8 kChannel = cNetRecord::kChannelSession;
  static constexpr u8 kType = 5;
  static constexpr u32 kPayloadBytes = 0;

  u8 mMember = 0;
  u32 mTarget = 0;

  size_t write(u8* out, size_t size) const;
  // `ownMember` is this machine's member index: the record must name it.
  bool validate(const u8* data, size_t size, u8 ownMember);
};

// Unit-id types 9 and 10, a guest's request to the host: u32 argument.
//   9  progress number, 1-65535 (the jump record carries it in 16 bits)
//   10 game flag number below `flagNum`, plus 0x8000 when it is to be cleared;
//      no other bit
// Taken by the host only.
struct cNetRecordGameUnitId {
  static constexpr u8 kChannel = cNetRecord::kChannelUnitId;
  static constexpr u8 kTypeProgress = 9;
  static constexpr u8 kTypeGameFlag = 10;
  static constexpr u32 kPayloadBytes = 4;
  // Bit 15 set: the flag is set; clear: it is cleared.
  static constexpr u32 kFlagSet = 0x8000;

  u8 mMember = 0;
  u8 mType = kTypeProgress;
  u32 mArgument = 0;

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size, u32 flagNum);
};

// Unit-id type 7, a kill record from a guest to the host: the 8 record bytes
// after the header (their own checks are the in-game area's).
struct cNetRecordGameKill {
  static constexpr u8 kChannel = cNetRecord::kChannelUnitId;
  static constexpr u8 kType = 7;
  static constexpr u32 kPayloadBytes = 8;

  u8 mMember = 0;
  u8 mBytes[kPayloadBytes] = {};

  size_t write(u8* out, size_t size) const;
  // The header and the host-only rule; the record bytes are copied out.
  bool validate(const u8* data, size_t size);
};

// Each record's payload is the one the receiver's length table holds it to.
static_assert(cNetRecord::matchesTable(cNetRecordGameSlot::kChannel, cNetRecordGameSlot::kType,
                                       cNetRecordGameSlot::kPayloadBytes));
static_assert(cNetRecord::messageLength(cNetRecordGameSlot::kShareChannel, cNetRecordGameSlot::kShareType) ==
              cNetRecord::kHeaderBytes + cNetRecordGameSlot::kPayloadBytes);
static_assert(cNetRecord::matchesTable(cNetRecordGameStage::kChannel, cNetRecordGameStage::kType,
                                       cNetRecordGameStage::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordGameScore::kChannel, cNetRecordGameScore::kType,
                                       cNetRecordGameScore::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordGameScore::kRelayChannel, cNetRecordGameScore::kRelayType,
                                       cNetRecordGameScore::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordGamePrompt::kChannel, cNetRecordGamePrompt::kType,
                                       cNetRecordGamePrompt::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordGameWait::kChannel, cNetRecordGameWait::kType,
                                       cNetRecordGameWait::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordGameStart::kChannel, cNetRecordGameStart::kType,
                                       cNetRecordGameStart::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordGameUnitId::kChannel, cNetRecordGameUnitId::kTypeProgress,
                                       cNetRecordGameUnitId::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordGameUnitId::kChannel, cNetRecordGameUnitId::kTypeGameFlag,
                                       cNetRecordGameUnitId::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecordGameKill::kChannel, cNetRecordGameKill::kType,
                                       cNetRecordGameKill::kPayloadBytes));
