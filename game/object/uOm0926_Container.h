// The container the dock crane carries: a fixed physics body whose motions
// the crane starts, stepped in the third pass so that it follows the crane's
// motion of the same frame.
#pragma once

#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"

class uOm0926_Container : public uObjModel {
  ZE_DTI_DECLARE(uOm0926_Container)
public:
  static constexpr u32 kKindId = 0x06092600u;
  static constexpr u8 kMotionFixed = 7;

  uOm0926_Container();
  ~uOm0926_Container() override;
  void init() override;
  void move() override {}
  void moveLast() override;
  void moveAfter() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
  bool setResource(cResource* resource, s32 index) override;
  void moveObject() override;
  bool onDamage() override;

  // Placed at the stage's origin with no turn, its motion n begun (the
  // crane's carrying moves hold it in step with their own).
  void startCarry(u32 motion, f32 frame = 0.0f, f32 speed = 1.0f);

  cHavok mHavok;
};
