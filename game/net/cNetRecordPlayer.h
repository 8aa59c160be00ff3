// Co-op records of the player manager: the put-item message (player channel,
// type 17) that a player sends when it puts an item down, naming the
// inventory slot that the item left; and the player's own item notices: its
// weapon overheated (2), two ring cells swapped (9) and an item asked of
// the partner (18). `validate` parses and checks every byte
// before it fills a field; a refused record leaves the object as it was and
// gives one diagnostic.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

class uPlayer;

// An inventory slot as the player's driver holds it; the player number in
// the header's target. Payload: u8 inventory slot (0-11), u8 its equip
// state (0-4), s16 item id (0: empty), u16 count, the nine upgrade bytes, u8
// the launcher state. The player must be one the sender drives; a known id
// (or 0). The receiver's entry follows: cleared for 0, the count for the
// same id, else a new entry of the id.
struct cNetRecordPlayer17 {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kType = 17;
  static constexpr u32 kPayloadBytes = 16;
  static constexpr s32 kInventorySlotNum = 12;
  static constexpr u32 kLevelNum = 9;
  static constexpr u8 kEquipStateMax = 4;

  u8 mMember = 0;
  s32 mSlot = 0;
  s32 mInventorySlot = 0;
  u8 mState = 0;
  s16 mItemId = 0;
  u16 mCount = 0;
  u8 mLevel[kLevelNum] = {};
  // The launcher (item 268) with its unit: the round it is loaded with, as
  // the round's weapon id less 256 (0 none); the receiver loads id + 256.
  u8 mLauncher = 0;
  static constexpr u32 kLauncherShellBase = 256;
  static u8 launcherState(u32 shellId);
  static bool isLauncherState(u8 state);

  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  bool apply() const;
  static bool take(const u8* data, size_t size);
};

// The player records' header target is the player number. Type 15:
// u16 voice, u8 priority, u8 flags: a voice the peer's player spoke. The
// player must be one the peer drives, the voice one of the voice banks'
// kVoiceNum. The receiver plays it and never sends it on.
struct cNetRecordPlayer15 {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kType = 15;
  static constexpr u32 kPayloadBytes = 4;
  static constexpr s32 kVoiceNum = 256;
  u8 mMember = 0;
  s32 mSlot = 0;
  s32 mVoice = 0;
  s32 mPriority = 0;
  u32 mFlags = 0;
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  bool apply() const;
  static bool take(const u8* data, size_t size);
};

// The player notices name a player the sender drives in the target. Each
// `validate` also checks the cells against that player's inventory (or its
// partner's), and `apply` acts on the receiving machine's player units.

// Payload: u8 a value (not read), three zero bytes. The player's held weapon
// counts as overheated.
struct cNetRecordPlayer2 {
  static constexpr u8 kType = 2;
  static constexpr u32 kPayloadBytes = 4;
  u8 mMember = 0;
  s32 mSlot = 0;
  u8 mValue = 0;
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  // Only a weapon with overheating enabled takes the mark.
  bool apply() const;
  // validate, then apply: the receive path's one call.
  static bool take(const u8* data, size_t size);
};

// Payload: u8 cell a, u8 cell b, two zero bytes: the ring swapped cells a
// and b.
struct cNetRecordPlayer9 {
  static constexpr u8 kType = 9;
  static constexpr u32 kPayloadBytes = 4;
  u8 mMember = 0;
  s32 mSlot = 0;
  s32 mCellA = 0, mCellB = 0;
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  bool apply() const;
  static bool take(const u8* data, size_t size);
};

// Payload: u8 the partner's player number, u8 the partner's cell, u16 the
// item id in it, u8 own cell (bit 7: none, only asking), three zero bytes.
// The partner cell must still hold that item, with a row in the partner's
// inventory.
struct cNetRecordPlayer18 {
  static constexpr u8 kType = 18;
  static constexpr u32 kPayloadBytes = 8;
  static constexpr u8 kNoCell = 0x80;
  u8 mMember = 0;
  s32 mSlot = 0;
  s32 mPartner = 0;
  s32 mPartnerCell = 0, mOwnCell = -1;
  u16 mItemId = 0;
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  // Shows the request on the sender's player's ring with the asked item's id.
  bool apply() const;
  static bool take(const u8* data, size_t size);
};

// Player type 22: the header's target is the player number; +4 position,
// +16 f32 yaw. Only the member that drives the player sends it. A position
// with a component outside +-1e8 (or not finite) is kept as it was; the yaw
// still applies.
struct cNetRecordPlayer22 {
  static constexpr u8 kType = 22;
  static constexpr u32 kPayloadBytes = 16;
  static constexpr f32 kPosLimit = 1e8f;
  u8 mMember = 0;
  s32 mSlot = 0;
  f32 mPos[3] = {};
  f32 mYaw = 0.0f;
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  bool apply() const;
  static bool take(const u8* data, size_t size);
};
static_assert(cNetRecord::messageLength(cNetRecord::kChannelPlayer, cNetRecordPlayer22::kType) ==
              cNetRecord::kHeaderBytes + cNetRecordPlayer22::kPayloadBytes);

// Player type 21, the partner action's handshake. Target: the requesting
// player. Payload: u8 kind (0 treatment, 1 item load, 2 climb rescue), u8
// phase (0 request, 1 accept, 2 refuse), u8 the partner's player number, a
// zero byte, the partner's position and f32 yaw. A request comes from the
// member that drives the requester, an answer from the one that drives the
// partner.
struct cNetRecordPlayer21 {
  static constexpr u8 kType = 21;
  static constexpr u32 kPayloadBytes = 20;
  static constexpr s32 kKindNum = 3;
  enum Phase : u8 { kPhaseRequest = 0, kPhaseAccept = 1, kPhaseRefuse = 2 };
  u8 mMember = 0;
  s32 mSlot = 0;
  s32 mKind = 0;
  u8 mPhase = kPhaseRequest;
  s32 mPartnerSlot = 0;
  f32 mPartnerPos[3] = {};
  f32 mPartnerYaw = 0.0f;
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  // The phase's step on this machine (validated records only): a request
  // for a partner driven here is answered (accept or refuse); an accept
  // starts the action on the requester's side; a refuse returns the
  // requester to action 0.
  bool apply() const;
  // validate, then apply: the receive path's one call.
  static bool take(const u8* data, size_t size);
  // Whether the partner meets the kind's precondition (kind 0: its life is
  // 1; kind 1: its action is 119; kind 2: 124).
  static bool holds(s32 kind, const uPlayer* partner);
};
static_assert(cNetRecord::messageLength(cNetRecord::kChannelPlayer, cNetRecordPlayer21::kType) ==
              cNetRecord::kHeaderBytes + cNetRecordPlayer21::kPayloadBytes);

// Player type 8, the hand-over. Target: the giving slot. Payload: u8 the
// receiving player's number, u8 1 when the items come back (the rest of a
// hand-over that found no room, or a swapped entry), two zero bytes, u16
// item id, u16 count. The peer's player hands this machine's player an
// item. The giver must be a player the sender drives, the receiver another
// player this machine controls, the id one with an item row, and the count
// at least 1, within the row's mThrowNum (when above 0) and, for items not
// coming back, within cNetPlayer::roomFor (a few ids arrive beyond it).
struct cNetRecordPlayerHandOver {
  static constexpr u8 kType = 8;
  static constexpr u32 kPayloadBytes = 8;
  u8 mMember = 0;
  s32 mSlot = 0;
  s32 mReceiverSlot = 0;
  u32 mItemId = 0;
  s32 mCount = 0;
  bool mbReturned = false;
  size_t write(u8* out, size_t size) const;
  bool validate(const u8* data, size_t size);
  // The items go into the receiver's inventory (validated records only).
  bool apply() const;
  static bool take(const u8* data, size_t size);
  // The giver's online hand-over of its entry in `slot`: the amount limited
  // by mThrowNum and the receiver's room, taken from the giver and sent.
  // Answers the amount sent (0 nothing).
  static s32 send(uPlayer* giver, uPlayer* receiver, s32 slot);
};

static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayer2::kType,
                                       cNetRecordPlayer2::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayer9::kType,
                                       cNetRecordPlayer9::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayer15::kType,
                                       cNetRecordPlayer15::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayer18::kType,
                                       cNetRecordPlayer18::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayer17::kType,
                                       cNetRecordPlayer17::kPayloadBytes));
static_assert(cNetRecord::matchesTable(cNetRecord::kChannelPlayer, cNetRecordPlayerHandOver::kType,
                                       cNetRecordPlayerHandOver::kPayloadBytes));
