// The mounted guns a player rides: per player slot a use prompt, a partner
// call prompt and a use zone, one zone they share, and the turn sounds.
#pragma once

#include "game/pawn/weapon/uWpGunEmp.h"

class cActionButton;
class cAreaHit;
class uEnemy;
class uPlayer;

class uWpGunEmpRide : public uWpGunEmp {
  ZE_DTI_DECLARE(uWpGunEmpRide)
public:
  static constexpr s32 kSlotNum = 4;

  // The request byte: a take pending, a player on the gun (the user's
  // slot in bits 4-5, uWpGunEmp's kReqUserShift).
  static constexpr u8 kReqTake = 0x1, kReqUsed = 0x2;
  // The player's on-gun state bit and the second status word's bit that
  // keeps a player on the gun from counting as its user.
  static constexpr u32 kStateOnGun = 0x4000, kStatus2NotUser = 0x10;
  // Player actions: climbing on, on the gun, getting off, standing.
  static constexpr s32 kPlActTake = 107, kPlActOnGun = 109, kPlActGetOff = 108, kPlActStand = 0;
  static constexpr s32 kInventorySlot = 10;
  // The turn counts as turning past these changes a frame.
  static constexpr f32 kTurnPitchStep = 0.004f, kTurnYawPerSecond = 0.08726647f;

  uWpGunEmpRide() = default;
  ~uWpGunEmpRide() override;

  void preDelete() override;
  // The alive routine's start: the weapon's, then the placed hook.
  void aliveStart() override;
  void moveActive() override;
  void update() override;
  // The shot of weapon action 20: a player's shell (launched with the
  // mouse aim, the stand gun's shell told to the peer), or for an enemy
  // user the second shell placed at the muzzle and counted.
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override;

  // ---- Prompts and zones.
  // Placed in the stage: the mouse aim outside stage 205, push-out on, and
  // for each present player a use zone with its use and partner-call
  // prompts; the zone they share.
  virtual void onPlaced();
  // The use prompt's text: 262 with the pad as the player's input, else
  // 261 for control types 1 and 3 and 262 for the others.
  static s32 usePromptIdOf(bool padInput, s32 controlType);
  static constexpr s32 kPromptKind = 33, kPromptMode = 3, kPromptMessage = 124;
  static constexpr s32 kCallPromptId = 260, kCallPromptMessage = 114;
  static constexpr u32 kUseZoneFlags = 0xB200010, kSharedZoneFlags = 0xB100020;
  static constexpr s32 kNoMouseAimStage = 205;
  // Every push-out node of a placed stand gun is on with this attribute.
  static constexpr u32 kPushOutNodeAttr = 9;
  static constexpr u32 kShellStandPlayer = 330;
  // The prompts' action and checks.
  static void onUsePrompt(cUnit* gun, s32 slot);
  static bool onCallPrompt(cUnit* gun, s32 slot);
  // Each frame the use prompts' text follows the players' input.
  void refreshUsePrompts();

  // ---- Taking the gun.
  // A Ride gun nobody uses.
  static bool canUse(const cUnit* gun);
  // ... that the player in the slot (0-3) may take: present, not on a gun.
  static bool canUseBy(const cUnit* gun, s32 slot);
  static bool isUsedBy(const cUnit* gun, s32 slot);
  // The player in the slot asks to get off (action 108).
  static void requestGetOff(cUnit* gun, s32 slot);
  // The player asks for the gun: bit 0 set; in co-op the gun's owner is
  // asked through the take record, else the handler answers at once.
  virtual void requestTake(uPlayer* player);
  // The owner's answer to a take request: the player climbs on (action 107)
  // and is bound when it may still take the gun (a peer's request can come
  // after another player took it), else it stands (action 0).
  virtual void onTakeRequest(uPlayer* player);
  // The player on the gun (from its mount action and the co-op layer):
  // bound unless already, its camera in stages 111 and 205, on-gun state
  // bits, action 109 for the player and 19 for the gun.
  void setUserPlayer(uPlayer* player);
  // The player gets off: see releaseUser; silent keeps it where it is.
  using uWpGunEmp::detachUserAtExit;
  void detachUserAtExit(uPlayer* player, bool silent);
  // The first operation after the weapon's: an enemy takes the gun (the
  // mounted guns that enemies man give it).
  virtual void takeByEnemy(uEnemy* enemy) {}
  // Removes the four slots' prompts and zones and the shared zone.
  void removePrompts();
  // A bound player leaves the gun where it stands.
  virtual void releaseUserSilently();

  // Prompts and zones are owned by the prompt and area-hit systems, which
  // ignore a request to remove one they no longer list.
  cActionButton* mpUsePrompt[kSlotNum] = {};
  cActionButton* mpCallPrompt[kSlotNum] = {};
  cAreaHit* mpUseZone[kSlotNum] = {};
  cAreaHit* mpSharedZone = nullptr;
  s32 mEnemyShotCount = 0;
  f32 mTurnSeTimer = 0.0f;
  f32 mTurnSePeriod = 0.0f;
  f32 mPrevYaw = 0.0f;
  f32 mPrevPitch = 1.0f;
  u32 mTurnStartSe = 0;
  u32 mTurnLoopSe = 0;
  u32 mTurnStopSe = 0;
  u8 mTurnSeState = 0;
  u8 mbTurnSeOn = 0;

protected:
  // The turn sounds of a frame of `dt` seconds.
  void stepTurnSounds(f32 dt);
  void setTurnSounds(u32 start, u32 loop, u32 stop, f32 period);
};
