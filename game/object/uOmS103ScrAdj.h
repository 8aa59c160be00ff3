// The movable collision walls of stage 103: an invisible unit that carries
// one of the stage's movable collision parts. The stage script moves the unit
// and switches its collision on and off; placement 1 drives the stage's
// collision key 8, placement 2 key 9, placement 3 is a fixed wall that is
// only placed, placement 0 records the request and switches nothing.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"

class aStageBase;

class uOmS103ScrAdj : public uObjModel {
  ZE_DTI_DECLARE(uOmS103ScrAdj)
public:
  static constexpr u32 kKindId = 0x06F11000;
  static constexpr u32 kKeyWall1 = 8, kKeyWall2 = 9;
  static constexpr s32 kFixedWall = 3;
  static constexpr f32 kFixedYaw = 1.5707964f;
  static constexpr f32 kCoordLimit = 1e8f;

  uOmS103ScrAdj() { mSetNo = 0; }

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  u32 getResourceCount() override { return 0; }

  // The stage script's switch: taken on the unit's next move.
  void setCollisionRequest(u8 on) {
    mRequestedState = on;
    mbRequest = 1;
  }
  // The collision key of the placement (0 for none).
  u32 collisionKey() const;
  // One move's work on the stage's collision (the request, then the
  // follow); move runs it only while the current stage is stage 103.
  void applyRequest(aStageBase& stage);
  // Tool buttons.
  void setTest();
  void setTest2();

  u8 mbCollision = 0;
  ZeVector3 mTestPos{0, 0, 0};
  ZeVector3 mTestBefore{0, 0, 0};
  ZeVector3 mTestAfter{0, 0, 0};
  bool mTestInit = false;
  u8 mbRequest = 0;
  u8 mRequestedState = 0;
  u8 mbFollow = 1;

private:
  void placePart(aStageBase* stage, const ZeVector3& at, bool reset);
  void moveTo(const ZeVector3& at);
};
