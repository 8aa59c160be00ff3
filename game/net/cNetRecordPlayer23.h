// The player's parent link (player channel, type 23): the owner tells the
// peer which unit and joint its player rides (a vehicle, a lift), or that it
// rides none. `validate` parses and checks every byte and resolves the
// player and the parent before anything changes; a refused record changes
// nothing and gives one diagnostic.
#pragma once

#include <cstddef>

#include "core/ZeTypes.h"
#include "game/net/cNetRecord.h"

class uCoord;
class uPlayer;

// The target is the player number. Payload: u16 parent network id (0: no
// parent), u8 joint (0xff: the parent's own matrix, always so without a
// parent), a zero byte.
struct cNetRecordPlayer23 {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kType = 23;
  static constexpr u32 kPayloadBytes = 4;
  static constexpr s32 kJointNone = 0xff;

  u8 mMember = 0;
  s32 mSlot = 0;
  u32 mParentId = 0;
  s32 mJoint = -1;
  // Set by validate.
  uPlayer* mpPlayer = nullptr;
  uCoord* mpParent = nullptr;

  size_t write(u8* out, size_t size) const;
  // The slot is the peer's and holds a remote player (control kind 2); the id
  // is 0 with joint -1, or names a live unit other than the player whose
  // joint map holds the joint (or the joint is -1).
  bool validate(const u8* data, size_t size);
  // The link on the player (validated records only).
  bool apply() const;
  // validate, then apply: the receive path's one call.
  bool receive(const u8* data, size_t size);
  // The player's new link to the peer, while a co-op session is up; a parent
  // that has no network id is not sent (the peer could not find it).
  static bool send(const uPlayer* player, uCoord* parent, s32 joint);
};
static_assert(cNetRecord::matchesTable(cNetRecordPlayer23::kChannel, cNetRecordPlayer23::kType,
                                       cNetRecordPlayer23::kPayloadBytes));
