// The shotgun kind: one shot is a spread of pellets, shaped by nine values
// that the tools can edit as properties.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpShotGun : public uWeapon {
  ZE_DTI_DECLARE(uWpShotGun)
public:
  uWpShotGun() = default;
  void registerProperties(ZePropertyList* list) override;

  static constexpr u32 kPatternNum = 15;
  // The pellet pattern, degrees: pellet n flies off the aim by its point
  // (pitch, yaw) and starts off the origin by it, across the aim.
  static constexpr f32 kPattern[kPatternNum][2] = {
      {0, 0},     {0, 1},     {0, -1}, {0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {-0.7f, -0.7f},  {1, 0},
      {-1, 0},    {0.5f, 0}, {-0.5f, 0}, {0, 0.5f},  {0, -0.5f},    {-0.35f, 0.35f}, {0.35f, -0.35f}};
  // The yaw spread's factor by range level 0-6.
  static constexpr u32 kRangeLevelNum = 7;
  static constexpr f32 kRangeYawFactor[kRangeLevelNum] = {1, 1.5f, 2, 3, 4, 5, 6};
  // Pellet segments: the stage walls they stop at, the length past the laser
  // length, and the shells' step length.
  static constexpr u64 kSegmentGroupMask = 0x3FFFFF00u;
  static constexpr u32 kSegmentAttrMask = 0x80005400u;
  static constexpr f32 kLengthPast = 10.0f;
  static constexpr f32 kPelletStep = 500.0f;

  // The pellets of one shot of the entry: its level row's pellet column at
  // its range level, 0-15 (none for ids without a level row).
  static s32 getPelletCount(const cItem* entry);
  // The yaw factor of a range level, clamped to 0-6.
  static f32 getRangeYawFactor(u32 level);
  // One shot: SHOT_NUM pellets, each a shell from the shell manager with one
  // attack node, along the aim spread by the pattern and two draws each.
  // Only for a weapon entry and a player holder.
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override;

  // The spread, in the order the properties list them.
  f32 SHOT_GUN_RANGE = 12.0f;
  f32 SHOT_GUN_OFFSET = 30.0f;
  f32 SHOT_GUN_X_HOSEI = 1.0f;
  f32 SHOT_GUN_Y_HOSEI = 0.5f;
  f32 SHOT_GUN_Z_OFFSET = 35.0f;
  s32 SHOT_NUM = 7;
  f32 RAND_RATE = 0.9f;
  f32 RAND_BASE = 0.1f;
  f32 HIT_RADIUS = 5.0f;
};
