// A player's control unit: it runs in the line before the players and fills
// its player's control state from the pad, the partner AI or the peer. This
// form is the factory the player's set-up calls and the calls the player
// makes of it (its kill hook and its restart, counted); the control step and
// the per-action handlers are not here yet.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uPlayer;

class uPlIntel : public cUnit {
  ZE_DTI_DECLARE(uPlIntel)
public:
  static constexpr u32 kMoveLine = 5;

  uPlIntel() = default;

  // The control unit of a player, in its move line and kept alive until its
  // player kills it; null without a unit manager or unit heap.
  static uPlIntel* create(uPlayer* owner);

  // The player is about to kill it (its slot 13).
  virtual void onOwnerGone() { ++mOwnerGoneCount; }
  // The player restarts (its slot 25).
  virtual void restart() { ++mRestartCount; }

  cUnitRef<uPlayer> mpOwner;
  u32 mOwnerGoneCount = 0;
  u32 mRestartCount = 0;
};
