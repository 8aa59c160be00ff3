// The player's firearm actions: raise (27), hold (28, the knife's 35, the
// fixed gun's 109), lower (29), fire (30, the knife's 39, the fixed gun's
// 110), reload (31), change weapon (32) and change while aiming (33). They
// play the layered aim motions, ask the held weapon for its weapon actions,
// count rounds through the inventory and open the windows (0x20000000) and
// mark the ends (0x10000000) the control handlers read.
#pragma once

#include "game/flow/param/sParameter.h"
#include "game/pawn/player/action/cPlAction.h"

class cItem;
class uWeapon;

namespace plweapon {
// The tuning the actions read: the parameter system's members.
inline const sParameter::WeaponActionTuning& tuning() { return sParameter::weaponActionTuning(); }
// Status bits.
constexpr u32 kStatusWeapon = 0x4, kStatusKnife = 0x8, kStatusLowering = 0x1000, kStatusChanging = 0x4000;
constexpr u32 kStatusReloading = 0x10000, kStatusAutoFire = 0x04000000, kStatusFiring = 0x08000000;
constexpr u32 kStatusDone = 0x10000000, kStatusWindow = 0x20000000, kStatusReadyCancel = 0x40000000;
// Motions: the three aim layers of each use.
constexpr u32 kReadyBegin[3] = {0x516, 0x517, 0x515}, kReadyLoop[3] = {0x51A, 0x51B, 0x519};
constexpr u32 kFire[3] = {0x51D, 0x51E, 0x51C}, kReload[3] = {0x520, 0x521, 0x51F};
constexpr u32 kReloadMirror[3] = {0x551, 0x552, 0x550};
constexpr u32 kReadyEnd = 0x518, kThrowAway = 0x528;
constexpr u32 kChangeMotion = 0x614, kChangeSecond = 0x514, kChangeAlt = 0x1F0;
constexpr u32 kReloadCover = 0x54B;
// The changes in cover: a two-handed or big weapon, a carried one, anything else.
constexpr u32 kChangeCoverBig = 0x1A5, kChangeCoverCarry = 0x1A6, kChangeCoverPlain = 0x1A7;
// Foot-turn motions of layers 3-5: still (standing, after a shot, reloading)
// and turning one way or the other.
constexpr u32 kFootStill[3][3] = {{0x53D, 0x53E, 0x53C}, {0x540, 0x541, 0x53F}, {0x549, 0x54A, 0x548}};
constexpr u32 kFootTurnA[3] = {0x545, 0x547, 0x543}, kFootTurnB[3] = {0x544, 0x546, 0x542};
// Weapon actions of the held weapon.
constexpr s32 kWpReadyBegin = 6, kWpReadyLoop = 8, kWpReadyEnd = 9, kWpFire = 10, kWpReload = 11;
constexpr s32 kWpChangeReady = 13, kWpGunEmpLoop = 19, kWpGunEmpFire = 20, kWpFireErase = 27;
// The one-shot launcher that is thrown away once empty.
constexpr u32 kIdOneShotLauncher = 0x10D;
// Held ids whose fire end tells the peer nothing.
bool isQuietFireEnd(u32 id);
// The weapon action a player action asks for first (0 none).
s32 firstWeaponAction(s32 actionNo);
// The start frame of a loop continued from the previous action: layer 0's
// progress times the loop length, within 0 .. length - 1 (0 without a length).
f32 readyLoopPhase(f32 frame, f32 frameMax);
// The refill of a reload: the rounds taken from the stock.
s32 refillCount(s32 capacity, s32 num, s32 stock);
}  // namespace plweapon

class cPlActWeaponBase : public cPlAction {
  ZE_DTI_DECLARE(cPlActWeaponBase)
public:
  cPlActWeaponBase() = default;
  // The shared helpers of the firearm actions.
  static f32 getReadyLoopPhase(uPlayer* player, bool always);
  static void setAimLayerWeights(uPlayer* player, f32 upScale, f32 downScale);
  static void playAimSet(uPlayer* player, const u32 (&motions)[3], f32 blend, f32 frame, f32 speed, u32 attr);
  static void playFireMotions(uPlayer* player, u32 flags);
  // The feet on layers 3-5: the turning set of the aim turn's direction, or
  // the still set of `kind` (0 standing, 1 after a shot, 2 reloading) once the
  // turn stops; `force` plays the set even when the state already matches.
  static void playFootTurnMotions(uPlayer* player, s32 kind, f32 startFrame, f32 speed, bool force);
  // The per-frame aim of a held firearm: the feet, the body turned by the aim
  // turn (held inside the cover's range while aiming out of cover) and the
  // feet's aim weights.
  static void updateAim(uPlayer* player);
  // The turn of this frame cut so that the body stays inside the cover's yaw
  // range (radians in, radians out).
  static f32 cutCoverTurn(const uPlayer* player, f32 yaw, f32 turn);
  // The place beside the cover point a reload from a cover aim starts from.
  static void returnToCoverPoint(uPlayer* player);
  static cItem* heldEntry(uPlayer* player);
  static uWeapon* heldWeapon(uPlayer* player);
  static void requestWeapon(uPlayer* player, s32 no);
  static f32 frameStep(uPlayer* player);
  // The weapon row of an entry that is a weapon (null otherwise).
  static const sParameter::WEAPON_INFO_STRUCT* weaponRow(const cItem* entry);
  // The co-op sync record: its counter cleared at a start, the weapon values
  // sent every move.
  static void clearSync(uPlayer* player);
  static void syncWeapon(uPlayer* player);
};

class cPlAction_pl_act_weapon_ready_begin : public cPlActWeaponBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_weapon_ready_begin)
public:
  cPlAction_pl_act_weapon_ready_begin() = default;
  void start() override;
  void move() override;
  void end() override;
  u8 mbTurned = 0;
};

class cPlAction_pl_act_weapon_ready_loop : public cPlActWeaponBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_weapon_ready_loop)
public:
  cPlAction_pl_act_weapon_ready_loop() = default;
  void start() override;
  void move() override;
  f32 mLoopPhase = 0.0f;
  f32 mSavedLayerSpeed = 1.0f;
  u8 mbLayersHeld = 0;
};

class cPlAction_pl_act_weapon_ready_end : public cPlActWeaponBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_weapon_ready_end)
public:
  cPlAction_pl_act_weapon_ready_end() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_weapon_fire : public cPlActWeaponBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_weapon_fire)
public:
  cPlAction_pl_act_weapon_fire() = default;
  void start() override;
  void move() override;
  void end() override;
  // Type 0 the first shot, 1 a repeat, 2 the stop.
  void fireShot(uPlayer* player, s32 type, f32 phase);

  f32 mShotTime = 0.0f;
  f32 mShotFrames = 0.0f;
  u8 mbFireMotion = 0;
  u8 mbAimOn = 0;
  f32 mRecoilTime = 0.0f;
  f32 mVibWait = 0.0f;
  u8 mbVibPending = 0;
  f32 mPhase = 0.0f;

private:
  void shoot(uPlayer* player);
  // The camera shake of a shot's recoil, by the weapon's shock class or group.
  static void shakeForRecoil(uPlayer* player, const sParameter::WEAPON_INFO_STRUCT* row);
  void followThrough(uPlayer* player, f32 interval);
  bool hasRound(uPlayer* player) const;
  void cueLastRound(uPlayer* player);
};

class cPlAction_pl_act_weapon_reload : public cPlActWeaponBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_weapon_reload)
public:
  cPlAction_pl_act_weapon_reload() = default;
  void start() override;
  void move() override;
  void stepOperation(uPlayer* player, u8 step);
  f32 mLoopPhase = 0.0f;
  u8 mbInCover = 0;  // started in cover: the cover motion, no aim
};

class cPlAction_pl_act_weapon_change : public cPlActWeaponBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_weapon_change)
public:
  cPlAction_pl_act_weapon_change() = default;
  void start() override;
  void move() override;
  void end() override;
  void stepOperation(uPlayer* player, u8 step);
  // The slot a change of `player` equips (32 and 33 alike); a copy driven
  // from the peer takes the requested selector of its sync record.
  static s32 targetOf(uPlayer* player);
  // The requested slot a sync record of `player` names in `action`: for a
  // change the slot it equips (at its request, sent before it starts, the
  // slot it will take), else the requested selector.
  static s32 requestedSlotOf(uPlayer* player, s32 action);
  s32 mTargetSlot = 0;
  f32 mSwapFrame = 0.0f;
  f32 mCancelFrame = 0.0f;
  u8 mbCancelOpen = 0;
  u8 mbAltMotion = 0;
  u8 mOperations = 0;  // step operations run (the end completes them)
  u32 mMotion = 0;     // the first half's motion

private:
  u32 changeMotion(uPlayer* player);
};

class cPlAction_pl_act_weapon_change_ready : public cPlActWeaponBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_weapon_change_ready)
public:
  cPlAction_pl_act_weapon_change_ready() = default;
  void start() override;
  void move() override;
  void stepOperation(uPlayer* player, u8 step);
  s32 mTargetSlot = 0;
  f32 mSwapFrame = 0.0f;
  u8 mbAltMotion = 0;
  f32 mLoopPhase = 0.0f;
};
