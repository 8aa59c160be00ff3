// The flying parasite's seize of a player and its let-go, and the three
// event actions it pushes onto the seized player (caught, let go, escape).
// The drain of the seized player's life is the intel's work.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/enemy/humanoid/em0c/cEm0cAction.h"
#include "game/pawn/work/cEventAct.h"

class cActionButton;
class cAreaHit;
class uEm0c;
class uPlayer;

class cEm0cActCatch : public cEm0cAction {
  ZE_DTI_DECLARE(cEm0cActCatch)
public:
  static constexpr s32 kSlotNum = 4;
  static constexpr s32 kSeizeNode = 13;
  static constexpr s32 kRescueJoint = 104;
  // The zone's flags: the players it lets in are bits 0-3.
  static constexpr u32 kZoneFlags = 0x900081f;
  cEm0cActCatch() = default;
  void start() override;
  void move() override;
  void end() override;

  // The seized player's own prompt: the enemy lets go at once.
  static void onShakeOffButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  // A partner's rescue prompt: the partner aims at the enemy's joint and knifes it (player action 62).
  static void onRescueButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);

  cUnitRef<uPlayer> mpPlayer;
  cActionButton* mpOwnButton = nullptr;
  cActionButton* mpRescueButton[kSlotNum] = {};
  cAreaHit* mpZone = nullptr;

private:
  void openPrompts(uPlayer* player);
  void closePrompts();
  // The player left the event or is gone: the enemy lets go and waits.
  void lose();
};

class cEm0cActRelease : public cEm0cAction {
  ZE_DTI_DECLARE(cEm0cActRelease)
public:
  cEm0cActRelease() = default;
  void start() override;
  void move() override;
};

// The seized player's event base: the shared start stops the player for the
// event, hides its weapon, marks it grabbed and installs the enemy's seized
// motions as the player's motion list 15.
class cEm0cPlEvent : public cEventAct {
  ZE_DTI_DECLARE(cEm0cPlEvent)
public:
  static constexpr s32 kMotionList = 15;
  static constexpr u32 kGrabbedStatus = 0x100;
  cEm0cPlEvent() = default;
  void start() override;
  // Plays motion 15:(base + n) on the player.
  void playOnPlayer(s32 n);
  bool isPlayerMotionFinished() const;

  cUnitRef<uEm0c> mpEm0c;
  cUnitRef<uPlayer> mpPlayer;
  u8 mMotionBase = 0;
};

class cEm0cPlEvent_Caught : public cEm0cPlEvent {
  ZE_DTI_DECLARE(cEm0cPlEvent_Caught)
public:
  // The close-up segment's end in the enemy's own space.
  static constexpr f32 kCloseUpPoint[3] = {372.557f, 471.672f, -146.795f};
  static constexpr f32 kThanksTime = 5.0f;
  cEm0cPlEvent_Caught() = default;
  s32 eventMove() override;

private:
  s32 escape();
};

class cEm0cPlEvent_Release : public cEm0cPlEvent {
  ZE_DTI_DECLARE(cEm0cPlEvent_Release)
public:
  cEm0cPlEvent_Release() = default;
  s32 eventMove() override;
};

class cEm0cPlEvent_Escape : public cEm0cPlEvent {
  ZE_DTI_DECLARE(cEm0cPlEvent_Escape)
public:
  cEm0cPlEvent_Escape() = default;
  s32 eventMove() override;
};
