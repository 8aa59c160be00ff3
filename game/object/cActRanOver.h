// The player's event action of being run over by stage 104's truck (the
// partner): the player turned to face it, moved onto the plane in front of
// its bumper, the run-over motion, then a frozen second and death with the
// truck as the killer. Stage 104 looks for it on the players to hand their
// cameras the scene.
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/work/cEventAct.h"

class aS104;
class uOm1303_Truck;
class uPlayer;

class cActRanOver : public cEventAct {
  ZE_DTI_DECLARE(cActRanOver)
public:
  static constexpr u32 kSceneFlag = 64;
  static constexpr f32 kPlaneAhead = 450.0f, kPlaneReach = 10.0f;
  static constexpr f32 kPi = 3.14159265358979f;
  cActRanOver() = default;
  void init(cUnit* partner, s32 argument) override;
  void start() override;
  s32 eventMove() override;
  // Where the player stands once moved onto the plane in front of the truck
  // at `truck`: the plane 450 toward -z, met within 10 along its normal;
  // elsewhere the player keeps his place.
  static ZeVector3 placeOnPlane(const ZeVector3& truck, const ZeVector3& player);
  uPlayer* player() const;
  uOm1303_Truck* truck() const;

  aS104* mpStage = nullptr;
  f32 mTimer = 0.0f;
};
