// The player's cover actions: crouching behind low cover (10-16) and the
// back to a wall (17-26: stick on and off, wait, stepping out to aim, firing
// or slashing from the wall, a failed step-out, stepping back). The cover
// object fills the action target (position, yaw, kind word) and requests the
// approach; the actions place the player, play the cover motions and set the
// cover bits of mState and the windows of mStatus the control handlers read.
#pragma once

#include "game/pawn/player/action/cPlAction.h"

namespace plcover {
// mState cover bits.
constexpr u32 kStateCrouch = 0x100, kStateCrouchAim = 0x200, kStateWall = 0x400, kStateWallAim = 0x800;
constexpr u32 kStateWallCover = 0x1000, kStateWallDirect = 0x2000, kStateLeave = 0x8000;
// mStatus bits: firearm or knife stance, on foot, in a cover start, the
// cancel window and the ready window.
constexpr u32 kStatusFirearm = 0x4, kStatusKnife = 0x8, kStatusOnFoot = 0x1000, kStatusCoverStart = 0x20;
constexpr u32 kStatusWindow = 0x20000000, kStatusReady = 0x40000000;
constexpr u32 kStatus2Standing = 0x20;
// Motions (list 1 unless the number says otherwise).
constexpr u32 kCrouchOn = 0x1a0, kCrouchWait = 0x1a1, kCrouchOff = 0x1a2, kCrouchTurnL = 0x1a3, kCrouchTurnR = 0x1a4;
constexpr u32 kStickA = 0x199, kStickB = 0x19a, kStickWait = 0x500;
constexpr u32 kStepOutKind1 = 0x19d, kStepOutOther = 0x19b, kStepBackKind1 = 0x19e, kStepBackOther = 0x19c;
constexpr u32 kDirect[3] = {0x516, 0x517, 0x515};
constexpr u32 kKnifeDraw[3] = {0x62a, 0x62b, 0x629}, kKnifeSlash[3] = {0x52a, 0x52b, 0x529};
// The mirrored stance plays the other step-out motion with this attribute.
constexpr u32 kAttrMirror = 0x100;
// The partner counts as close within this distance on the ground plane.
constexpr f32 kPartnerCloseDist = 50.0f;
// The weapon actions the step-out and step-back ask the weapon for.
constexpr s32 kWpStepOut = 6, kWpStepBack = 9;
// The step-out offset by mSex (0 or 1; above 1 reads as 1), wall kind (1, or
// any other) and stance, from the two step-out tuning offsets.
ZeVector3 stepOutOffset(u32 sex, s32 kind, bool mirrored, const ZeVector3& offset1, const ZeVector3& offset2);
// The yaw difference toward the saved aim point (degrees) held to the
// window: a positive one by the maximum, a negative one by the minimum.
f32 clampCoverYaw(f32 degrees, f32 minDeg, f32 maxDeg);
// The motion of sticking on (off = false) or off, by kind and hand type.
u32 stickMotion(s32 kind, bool off, bool swapHands);
}  // namespace plcover

// ---- Crouch cover

class cPlAction_pl_act_wall_crouch_on : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_crouch_on)
public:
  cPlAction_pl_act_wall_crouch_on() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_wall_crouch_off : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_crouch_off)
public:
  cPlAction_pl_act_wall_crouch_off() = default;
  void start() override;
  void move() override;
  void end() override;
};

class cPlAction_pl_act_wall_crouch_wait : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_crouch_wait)
public:
  cPlAction_pl_act_wall_crouch_wait() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_wall_crouch_turn_l : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_crouch_turn_l)
public:
  cPlAction_pl_act_wall_crouch_turn_l() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_wall_crouch_turn_r : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_crouch_turn_r)
public:
  cPlAction_pl_act_wall_crouch_turn_r() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_wall_crouch_t_ready : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_crouch_t_ready)
public:
  cPlAction_pl_act_wall_crouch_t_ready() = default;
  void start() override;
  void move() override;
  void end() override;
};

class cPlAction_pl_act_wall_crouch_f_ready : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_crouch_f_ready)
public:
  cPlAction_pl_act_wall_crouch_f_ready() = default;
  void start() override;
  void move() override;
};

// ---- Wall cover

class cPlAction_pl_act_wall_stick_on : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_on)
public:
  cPlAction_pl_act_wall_stick_on() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_wall_stick_off : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_off)
public:
  cPlAction_pl_act_wall_stick_off() = default;
  void start() override;
  void move() override;
  void end() override;
};

class cPlAction_pl_act_wall_stick_wait : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_wait)
public:
  cPlAction_pl_act_wall_stick_wait() = default;
  void start() override;
  void move() override;
  void end() override;
};

// The wall turns change nothing but the action numbers: no start of the
// base, so the player stays unknown and the base's end does nothing.
class cPlAction_pl_act_wall_stick_turn_l : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_turn_l)
public:
  cPlAction_pl_act_wall_stick_turn_l() = default;
  void start() override {}
  void move() override {}
};

class cPlAction_pl_act_wall_stick_turn_r : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_turn_r)
public:
  cPlAction_pl_act_wall_stick_turn_r() = default;
  void start() override {}
  void move() override {}
};

class cPlAction_pl_act_wall_stick_t_ready : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_t_ready)
public:
  cPlAction_pl_act_wall_stick_t_ready() = default;
  void start() override;
  void move() override;
  void end() override;

  u8 mbMirrored = 0;  // the stance of the held weapon is mirrored
  u8 mbAimSaved = 0;
  ZeVector3 mSavedAim{0, 0, 0};  // the sight-line hit point at the start
};

class cPlAction_pl_act_wall_stick_t_ready_weapon_direct : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_t_ready_weapon_direct)
public:
  cPlAction_pl_act_wall_stick_t_ready_weapon_direct() = default;
  void start() override;
  void move() override;
  void end() override;
};

// Slashing from the wall: the knife is drawn, becomes the equip at the swap
// frame and slashes; the finish equips the knife whenever the action is
// cut before the swap, so it always ends with the knife in hand.
class cPlAction_pl_act_wall_stick_t_ready_knife_direct : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_t_ready_knife_direct)
public:
  cPlAction_pl_act_wall_stick_t_ready_knife_direct() = default;
  void start() override;
  void move() override;
  void end() override;
  void finish() override;
  s32 mSpare = 0;
};

class cPlAction_pl_act_wall_stick_t_ready_fail : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_t_ready_fail)
public:
  cPlAction_pl_act_wall_stick_t_ready_fail() = default;
  void start() override;
  void move() override;
  void end() override;
  s32 mSpare = 0;
};

class cPlAction_pl_act_wall_stick_f_ready : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_wall_stick_f_ready)
public:
  cPlAction_pl_act_wall_stick_f_ready() = default;
  void start() override;
  void move() override;
  void end() override;
};
