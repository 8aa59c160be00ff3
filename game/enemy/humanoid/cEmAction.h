// The base of every enemy action: a typed enemy owner, the step bytes, and
// the common start that every enemy action runs first, so that the per-action
// state of an enemy never leaks from one action into the next. Beside it, the
// free operations enemy actions call each frame: limited turns toward a yaw,
// a point or the target player, a sound at the victim, aiming ratios and the
// scaling of attack values by the target player's damage level.
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/work/cAction.h"

class cUnit;
class uEnemy;
class uPawn;

class cEmAction : public cAction {
  ZE_DTI_DECLARE(cEmAction)
public:
  cEmAction() = default;

  // Derived starts call it first. An owner that is no enemy is refused with
  // one diagnostic and leaves mpEnemy null; derived starts, moves and ends
  // then do nothing (see hasEnemy).
  void start() override;

  bool hasEnemy() const { return mpEnemy != nullptr; }
  u8& step() { return mStep[0]; }

  // Turns, in degrees per second of game time; a positive jitter n adds the
  // action random word's signed remainder by n.
  static void turnByPendingYaw(uEnemy* enemy, f32 degreesPerSecond, s32 jitter);
  static void turnToTargetYaw(uEnemy* enemy, f32 degreesPerSecond, s32 jitter);
  static void turnToTargetPos(uEnemy* enemy, f32 degreesPerSecond, s32 jitter);
  static void turnToTargetPlayer(uEnemy* enemy, f32 degreesPerSecond, s32 jitter);
  // The limit of one frame's turn (radians).
  static f32 getTurnLimit(const uEnemy* enemy, f32 degreesPerSecond, s32 jitter);

  static bool playSeForAttacker(uPawn* pawn, s32 seNo, bool atPawn);
  static bool isPlayerUnit(const cUnit* unit);
  // A player unit that carries the player kind word (any id and variant).
  static bool isPlayerKindUnit(cUnit* unit);
  static f32 getPitchRatio(const ZeVector3& target, const ZeVector3& origin, f32 limit);
  static f32 getYawRatio(const ZeVector3& target, const ZeVector3& origin, f32 yaw, f32 limit);
  static constexpr s32 kPlayerLevelNum = 11;
  static s32 getPlayerLevel(cUnit* unit);
  // The effect of the four key words on the unit's joint (-1 the unit);
  // its handle, -1 when none was made.
  struct EffectWords {
    u32 mWord[4];
  };
  static s32 spawnEffectOn(cUnit* unit, EffectWords key, s32 joint);
  static f32 scaleByPlayerLevel(cUnit* unit, f32 value);

  uEnemy* mpEnemy = nullptr;  // the owner as an enemy; not owned

private:
  static void turnBy(uEnemy* enemy, f32 yaw, f32 step, f32 degreesPerSecond, s32 jitter);
  // turnBy from the enemy's angles as already read (its yaw is angles.y).
  static void turnByAngles(uEnemy* enemy, const ZeVector3& angles, f32 step, f32 degreesPerSecond,
                           s32 jitter);
};
