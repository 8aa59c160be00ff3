// The actor's half of a door's actions: a player pushes a door open, kicks
// it or rattles it; an enemy pushes it open or bangs on it. Each walks into
// its stand pose at the door, plays its door motion from the door's lists
// and raises the door's impact byte when its push or blow reaches the door.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cEventAct.h"

class cActionButton;
class uCharacter;
class uEnemy;
class uOmDoor;
class uPlayer;

namespace omdoorevent {
// The motion's attack-frame bit (bit 1 of its first event sequence); a
// motion without sequences has it from its middle frame on.
constexpr u32 kAttackFrameBit = 0x2;
bool attackFrameBit(const uCharacter& actor);
}  // namespace omdoorevent

class cOmDoorEventPL : public cEventAct {
  ZE_DTI_DECLARE(cOmDoorEventPL)
public:
  static constexpr u32 kMotionList = 0xf00, kMotionBaseAlt = 20;
  static constexpr u32 kStatusDoor = 0x40000;
  enum PlMotion : u32 { kMotionHand = 0, kMotionKick = 1, kMotionRattle = 2 };
  void start() override;
  uPlayer* getPlayer() const;
  uOmDoor* getDoor() const;
  // Plays base + index; a motion that cannot play counts as ended.
  void play(u32 index, f32 blend, f32 frame);
  bool isMotionOver() const;
  // Steps 0 and 1: into the stand pose; true once there (step 2 next).
  // Failure aborts the event.
  bool approach(uCharacter& actor, f32 seconds, s32& result);
  // The actor back to its action 0.
  void toAction0();
  cUnitRef<uPlayer> mpPlayer;
  cUnitRef<uOmDoor> mpDoor;
  u32 mMotionBase = 0;
  u8 mbNoMotion = 0;
  cPosHokan mHokan;
};

class cOmDoorEventPL_ActOpenHand : public cOmDoorEventPL {
  ZE_DTI_DECLARE(cOmDoorEventPL_ActOpenHand)
public:
  static constexpr u32 kStatusHand = 0x10000;
  static constexpr f32 kKickWindowFirst = 0.0f, kKickWindowLast = 90.0f;
  ~cOmDoorEventPL_ActOpenHand() override;
  void end() override;
  s32 eventMove() override;
  void removeKickPrompt();
  cActionButton* mpKickPrompt = nullptr;
};

class cOmDoorEventPL_ActOpenKick : public cOmDoorEventPL {
  ZE_DTI_DECLARE(cOmDoorEventPL_ActOpenKick)
public:
  static constexpr u32 kStatusKick = 0x20000;
  static constexpr f32 kKickStartFrame = 10.0f, kImpactFrame = 27.0f;
  static constexpr u32 kChainCharacter = 0x0002;
  static constexpr f32 kChainWeightA = 0.98f, kChainWeightB = 1.0f;
  void start() override;
  void end() override;
  s32 eventMove() override;
  bool isChainCharacter() const;
};

class cOmDoorEventPL_ActMiss : public cOmDoorEventPL {
  ZE_DTI_DECLARE(cOmDoorEventPL_ActMiss)
public:
  static constexpr u8 kPlayerStateRattle = 2;
  static constexpr s32 kBlowJoint = 22;
  s32 eventMove() override;
};

class cOmDoorEventEM : public cEventAct {
  ZE_DTI_DECLARE(cOmDoorEventEM)
public:
  static constexpr u32 kMotionList = 0xf00;
  void start() override;
  void end() override {}
  uEnemy* getEnemy() const;
  uOmDoor* getDoor() const;
  void play(u32 index, f32 blend);
  bool isMotionOver() const;
  bool approach(uCharacter& actor, f32 seconds, s32& result);
  cUnitRef<uEnemy> mpEnemy;
  cUnitRef<uOmDoor> mpDoor;
  u8 mbNoMotion = 0;
  cPosHokan mHokan;
};

class cOmDoorEventEM_ActOpen : public cOmDoorEventEM {
  ZE_DTI_DECLARE(cOmDoorEventEM_ActOpen)
public:
  static constexpr f32 kImpactFrame = 40.0f;
  s32 eventMove() override;
};

class cOmDoorEventEM_ActBang : public cOmDoorEventEM {
  ZE_DTI_DECLARE(cOmDoorEventEM_ActBang)
public:
  static constexpr f32 kApproachSeconds = 1.5f;
  s32 eventMove() override;
  // One frame of blows: a blow lands on an attack-frame frame after one
  // without a blow; answers whether it landed.
  static bool blowLands(bool attackBit, u8& blowFlag);
  u8 mbBlow = 0;
};
