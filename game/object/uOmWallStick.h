// The wall spot: a stage object where a player stands with the back to a
// wall. A player asks it for cover; it fills the player's action target with
// its place, facing and side (the side flag gives kind 2, else 1) and
// requests the wall approach with itself as the partner.
#pragma once

#include "game/object/cCoverSpot.h"
#include "game/object/uObjModel.h"

class uPlayer;

class uOmWallStick : public uObjModel {
  ZE_DTI_DECLARE(uOmWallStick)
public:
  static constexpr u32 kKindId = 0x06F10400u;
  // The player action of the wall approach.
  static constexpr s32 kActStickOn = 17;
  uOmWallStick() = default;
  // The kind of the cover this spot gives: 2 with the side flag, else 1.
  s32 getCoverKind() const { return mbStickSide ? 2 : 1; }
  // False when the request was refused.
  virtual bool requestCoverAction(uPlayer* player);
  u8 mbStickSide = 0;
  // 0: the spot is switched off (no cover for anyone).
  u8 mbEnable = 1;
  // The placement's zone (as the crouch spot's) and the target byte.
  static constexpr u32 kZoneAngle = 0xB200C10, kZonePlain = 0xB000C10;
  ~uOmWallStick() override { removeZone(mpZone); }
  void setAreaShape(AreaHitShape* shape) { mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain); }
  cAreaHit* mpZone = nullptr;
  u8 mUseTarget = 4;
  // ---- The enemies' use of the spot.
  // The move renews the spot's distances to the players.
  void move() override;
  cCoverSpot mCover;
  // The is-usable-by query: the placement's user kinds and, for a computer
  // partner, its cover request against the spot's back.
  bool acceptsPlayer(s32 slot) override { return cCoverSpot::isUsableBy(slot, mUseTarget, mPos, getAngleY()); }
};
