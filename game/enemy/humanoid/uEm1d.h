// Two humanoid enemies that reuse the common humanoid's body and rules with
// other models: what the head look-at reads of them (a neck-event byte that
// makes it measure in the model's root joint frame, and the neck's yaw
// reach), and their resource rows.
#pragma once

#include "game/enemy/humanoid/uEm10.h"

// The neck fields both carry.
struct uEmNeckFields {
  u8 mbNeckEvent = 0;
  f32 mNeckLimitY = 1.5707964f;  // radians
  // In stage 100 both stand in the stage's own motion list: it goes into
  // list slot 15 and its first motion (3840) starts.
  static constexpr s32 kStandStage = 100;
  static constexpr u32 kStageListSlot = 15, kStandMotion = 3840;
  static void takeStageMotion(uEm10* e);
};

class uEm1d : public uEm10, public uEmNeckFields {
  ZE_DTI_DECLARE(uEm1d)
public:
  static constexpr u32 kKindId = 0x03001d00;
  const char* getName() override { return "Em1d"; }
  const ResourceRow* getResourceTable() override;
  void init() override;
  void move() override { uEm10::move(); }
};

class uEm1e : public uEm10, public uEmNeckFields {
  ZE_DTI_DECLARE(uEm1e)
public:
  static constexpr u32 kKindId = 0x03001e00;
  const char* getName() override { return "Em1e"; }
  s32 getBaseType() const override { return 0x11; }
  const ResourceRow* getResourceTable() override;
  void init() override;
  void move() override { uEm10::move(); }
};
