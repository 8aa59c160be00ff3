// Attacks of the parasite that has come out of a common humanoid enemy's
// destroyed head: the random lash, the opening of the bite from behind and
// the bite that takes a player's head. The parasite is a unit of its own
// ("mpSkarnUnit") that plays its list-0 motions in step with the enemy.
// Moves in cEm10ActAtkSkarn.cpp.
#pragma once

#include "game/enemy/em10/cEm10Action.h"

class cEm10ActAtkSkarnRand : public cEm10Action {
  GW_EM10_ACTION_BODY(98, cEm10ActAtkSkarnRand)
  // The body only turns; the lash is the parasite's own motion, played twice.
  void move() override;
  static constexpr f32 kTurnRate = 25;
  static constexpr s32 kTurnJitter = 10;
};

// The bite itself: the player runs its bite event action while the enemy
// stands face to face with it and kills it at frame 100.
class cEm10ActAtkSkarnEat : public cEm10Action {
  GW_EM10_ACTION_BODY(100, cEm10ActAtkSkarnEat)
  void start() override;
  void move() override;
  static constexpr f32 kAhead = 70, kKillFrame = 100;
  static constexpr s32 kKillDamage = 10000;
  static constexpr s32 kVibrationLastPoint = 33, kVibration = 31;
};

// The opening of the bite from behind: attack node 19 is the bite's reach
// (what its hit leads to is the hit handler's); a kind-2 parasite can be
// struck through its node 10 up to frame 100.
class cEm10ActAtkSkarnEatBackStart : public cEm10Action {
  GW_EM10_ACTION_BODY(102, cEm10ActAtkSkarnEatBackStart)
  void move() override;
  static constexpr u32 kBiteNode = 19;
  static constexpr s32 kBiteHitParam = 0x10003;
  static constexpr f32 kParasiteOpenFrame = 100;
  static constexpr s32 kRankEvent = 6;
  // The effect its start spawns on the parasite is the family's action
  // effect, which the row's end stops.
};
