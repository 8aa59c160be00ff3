// The knife's raise and lower actions (34, 36, 37, 38), which swap the
// equipped firearm for the knife of slot 9 and back, and mounting and
// leaving a rideable gun emplacement (107, 108) with the fixed-gun aim that
// the hold and fire actions use while mounted (109, 110).
#pragma once

#include "game/pawn/player/action/cPlActWeapon.h"

class uNoxModel;
class uWpGunEmp;

namespace plknife {
constexpr f32 kItemHideFrame = 4.0f, kDrawStartFrame = 3.0f;
constexpr u32 kDraw[3] = {0x62A, 0x62B, 0x629}, kRaised[3] = {0x52A, 0x52B, 0x529};
constexpr u32 kLower[3] = {0x530, 0x531, 0x52F}, kToGun[3] = {0x623, 0x624, 0x622};
constexpr u32 kGunRaised[3] = {0x513, 0x514, 0x512};
constexpr u32 kMount = 0x528, kDismount = 0x529, kStand = 0x500;
constexpr f32 kStandBlend = 30.0f;  // without a parameter system
// Held items that stay in the other hand while the knife is drawn.
constexpr u32 kIdLight = 0x115, kIdBow = 0x10F;
constexpr u32 kIdTurretGun = 0x12E, kIdTurnedGun = 0x12D;
// The new yaw of a gun turned by `turn` (radians), kept within `range` of
// its rest yaw; the range is measured the short way round.
f32 clampGunYaw(f32 yaw, f32 turn, f32 rest, f32 range);
}  // namespace plknife

class cPlActKnifeBase : public cPlActWeaponBase {
  ZE_DTI_DECLARE(cPlActKnifeBase)
public:
  cPlActKnifeBase() = default;
  // The firearm slot to come back to: the equip, or the second equip while
  // the knife is equipped; none (13) is never remembered.
  static void rememberFirearm(uPlayer* player);
  // Takes the knife (on) or puts it away, keeping the remembered slot.
  static void swapKnife(uPlayer* player, bool on);
  // The fixed gun's aim: the gun's layers take the player's aim weights and
  // the gun (or its turret) turns with the aim turn within its yaw limit.
  static void updateGunEmpAim(uPlayer* player, uWpGunEmp* gun);
  s32 mTargetSlot = 0;
};

class cPlAction_pl_act_knife_ready_begin : public cPlActKnifeBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_knife_ready_begin)
public:
  cPlAction_pl_act_knife_ready_begin() = default;
  void start() override;
  void move() override;
  void stepOperation(uPlayer* player, u8 step);
  f32 mSwapFrame = 0.0f, mShowFrame = 0.0f;
  u8 mbItemShown = 1, mbTurned = 0;
  cUnitRef<uNoxModel> mpSideItem;  // the light or bow hidden during the draw
};

class cPlAction_pl_act_knife_ready_end : public cPlActKnifeBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_knife_ready_end)
public:
  cPlAction_pl_act_knife_ready_end() = default;
  void start() override;
  void move() override;
  f32 mSwapFrame = 0.0f;
  u8 mbAltMotion = 0, mbCancelOpen = 1, mbKnifeAway = 0;
};

class cPlAction_pl_act_knife_ready_begin_from_weapon_ready : public cPlActKnifeBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_knife_ready_begin_from_weapon_ready)
public:
  cPlAction_pl_act_knife_ready_begin_from_weapon_ready() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_knife_ready_end_to_weapon_ready : public cPlActKnifeBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_knife_ready_end_to_weapon_ready)
public:
  cPlAction_pl_act_knife_ready_end_to_weapon_ready() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_gunemp_ride_on : public cPlActKnifeBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_gunemp_ride_on)
public:
  cPlAction_pl_act_gunemp_ride_on() = default;
  void start() override;
  void move() override;
  void end() override;
  u8 mbMounted = 0;
};

class cPlAction_pl_act_gunemp_ride_off : public cPlActKnifeBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_gunemp_ride_off)
public:
  cPlAction_pl_act_gunemp_ride_off() = default;
  void start() override;
  void move() override;
  void end() override;
};
