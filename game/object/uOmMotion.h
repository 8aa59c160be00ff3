// Loop pieces: decor that plays motion 0 of its own list on a loop, from a
// start frame and at a speed its placement name gives ("_MS" frame, "_SP"
// percentage); no actions and no hit pass. Beside them the sign that waits
// for a blow and then plays its motion once, and the lamp that plays its
// motion at a random speed with its light.
#pragma once

#include "game/object/uObjModel.h"

class uOmMotion : public uObjModel {
  ZE_DTI_DECLARE(uOmMotion)
public:
  // The variants that play at a random speed whatever the name says.
  static bool isRandomSpeedVariant(u32 variant) { return variant == 0x1b || variant == 0x1c; }
  // [0.9, 1.1): one draw of the game's generator.
  static f32 randomSpeed();
  struct Loop {
    f32 mFrame = 0.0f;
    f32 mSpeed = 1.0f;
  };
  // The start frame and speed of a piece of the variant with this
  // placement name (null as an empty one).
  static Loop loopOf(const char* name, u32 variant);

  // The unit's own properties only: neither the pawn's nor the object base's.
  void registerProperties(ZePropertyList* list) override;
  // Leaves out the object base's init: the fade distance, the rows, the
  // loop started on layer 0 (the model clamps the frame), simple culling.
  void init() override;
  // The matrices rebuilt without any pawn movement.
  void moveLast() override;
  void moveAfter() override {}
  void moveObject() override {}
};

// A piece that plays its motion once, started by a blow (attack bit 0x400).
// Routine byte 0 is its played flag.
class uOmMotionDmg : public uObjModel {
  ZE_DTI_DECLARE(uOmMotionDmg)
public:
  static constexpr u32 kDamageNodeFlag = 0x20000;
  static constexpr u32 kBlowBit = 0x400;
  static constexpr u16 kPlayAttr = 4;
  void init() override;
  void moveObject() override;
  bool isPlayed() const { return (mRno & 0xffu) != 0; }
};

class uOm1315_Break : public uOmMotionDmg {
  ZE_DTI_DECLARE(uOm1315_Break)
public:
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};

// The lamp: its light comes with its common effects.
class uOm0938_Light : public uObjModel {
  ZE_DTI_DECLARE(uOm0938_Light)
public:
  void init() override;
  void preDelete() override { clearActions(); }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};

#define GW_OM_MOTION_DECLARE(Name, variant, ...)    \
  class Name : public uOmMotion {                   \
    ZE_DTI_DECLARE(Name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
#define GW_OM_MOTION GW_OM_MOTION_DECLARE
#include "game/object/uOmMotionTable.inc"
#undef GW_OM_MOTION
#undef GW_OM_MOTION_DECLARE
