// The crouch spot: a stage object behind low cover. A player asks it for
// cover; it fills the player's action target with its own place and facing
// and requests the crouch approach. Enemies' use of the spot comes later.
#pragma once

#include "game/object/cCoverSpot.h"
#include "game/object/uObjModel.h"

class uPlayer;

class uOmCrouch : public uObjModel {
  ZE_DTI_DECLARE(uOmCrouch)
public:
  static constexpr u32 kKindId = 0x06F10300u;
  // The player action of the crouch approach.
  static constexpr s32 kActCrouchOn = 10;
  uOmCrouch() = default;
  // Action target = this spot's position and yaw, word 0, object = this
  // spot; then action 10 (stays local, no partner) and the player becomes
  // the spot's user. False when the request was refused.
  virtual bool requestCoverAction(uPlayer* player);
  // The player that took the spot last (weakly held).
  cUnitHandle mpUser;
  // 0: the spot is switched off (no cover for anyone).
  u8 mbEnable = 1;
  // ---- The enemies' use of the spot.
  // The move renews the spot's distances to the players.
  void move() override;
  cCoverSpot mCover;
  // The is-usable-by query: the placement's user kinds and, for a computer
  // partner, its cover request against the spot's back.
  bool acceptsPlayer(s32 slot) override { return cCoverSpot::isUsableBy(slot, mUseTarget, mPos, getAngle().y); }
  // ---- The placement's zone (zone words 0xB200C10 with the angle window,
  // 0xB000C10 without) and the target byte.
  static constexpr u32 kZoneAngle = 0xB200C10, kZonePlain = 0xB000C10;
  ~uOmCrouch() override { removeZone(mpZone); }
  void setAreaShape(AreaHitShape* shape) { mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain); }
  cAreaHit* mpZone = nullptr;
  u8 mUseTarget = 4;
};
