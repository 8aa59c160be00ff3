// Co-op record of a fired projectile: a player's weapon launched a
// projectile and gave it a work id (player messages 14, and 20 for the one
// weapon that announces through the alternative). Payload: u32 player slot,
// u32 network id of the projectile (kind 4 over its work id). `validate`
// parses and checks every byte before it fills a field; a refused record
// leaves the object as it was and gives one diagnostic.
#pragma once

#include <cstddef>

#include "game/net/cNetRecord.h"

class uPlayer;
class uWpShell;

struct cNetRecordShellFired {
  static constexpr u8 kChannel = cNetRecord::kChannelPlayer;
  static constexpr u8 kTypeFired = 14;
  static constexpr u8 kTypeFiredAlt = 20;
  static constexpr u32 kPayloadBytes = 8;
  // The sender's projectile of a work id: a live projectile of the item
  // table and its entry's owner member (-1 when there is none).
  using ShellLookup = uWpShell* (*)(u32 workId, s32* owner);

  u8 mMember = 0;
  u8 mType = kTypeFired;
  s32 mSlot = 0;
  u32 mWorkId = 0;

  size_t write(u8* out, size_t size) const;
  // The slot must be a network slot that the sending member itself drives,
  // the work id a live projectile the sender owns.
  bool validate(const u8* data, size_t size, ShellLookup lookup);
  // A projectile that has lost its owner is credited to the sender's player.
  bool apply(uPlayer* player) const;
  static uWpShell* findLiveShell(u32 workId, s32* owner);
};
