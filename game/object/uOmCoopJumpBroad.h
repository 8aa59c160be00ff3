// The two-player jump object (the broad jump of 6 m and the jump up of 4 m):
// while two players stand in the co-op jump actions (113-118) it moves and
// animates them with event actions of its own, which come with the object's
// own work. What the players' control steps read of it is here: the cancel
// bit that calls off a jump-ready player's wait and the done bit that
// releases a jumping one.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"

class uPlayer;

class uOmCoopJumpBroad : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopJumpBroad)
public:
  static constexpr s32 kActFirst = 113, kActLast = 118;
  // The ready waits (the first actions of each jump).
  static constexpr s32 kActBroadReady = 113, kActUpReady = 116;
  static constexpr u32 kStatusCancel = 0x400;
  uOmCoopJumpBroad() = default;
  // A player waiting in 113 or 116 is called off (mStatus 0x400); false for
  // any other action.
  bool cancelReady(uPlayer* player);
  // A player in the jump proper (114, 115, 117, 118) is let go (the done
  // bit); false for any other action.
  bool releasePlayer(uPlayer* player);
  // The two jumpers, held weakly.
  cUnitRef<uPlayer> mpPlayer[2];
  // The placement's zone (as the crouch spot's).
  static constexpr u32 kZoneAngle = 0xB200C10, kZonePlain = 0xB000C10;
  ~uOmCoopJumpBroad() override { removeZone(mpZone); }
  void setAreaShape(AreaHitShape* shape) { mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain); }
  cAreaHit* mpZone = nullptr;
};
