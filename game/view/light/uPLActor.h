// Actor point lights: a point light on an actor's joint that counts as
// reaching every object, and its variant that follows joint 4 of the enemy
// line's "pl0800" unit.
#pragma once

#include "render/light/uPointLight.h"

class uPLActor : public uPointLight {
  ZE_DTI_DECLARE(uPLActor)
public:
  uPLActor() { mbReachesAll = true; }
  // The point light's move: a dead parent is dropped, and mWorldPos is mPos
  // through the parent's joint (mPos itself without one).
  void move() override;
  bool intersectsBox(const ZeAABB&) override { return true; }
  // mPos through a frame (a player's joint 4 for the light linker and the
  // game's light system), divided by the homogeneous w (not when it is 0).
  ZeVector3 placedBy(const ZeMatrix& frame) const;
};

class uPLActorEm84 : public uPLActor {
  ZE_DTI_DECLARE(uPLActorEm84)
public:
  static constexpr u32 kEnemyLine = 9;
  static constexpr const char* kHostName = "pl0800";
  static constexpr s32 kHostJoint = 4;
  uPLActorEm84() = default;
  void move() override;
};
