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
};

class uEm1d : public uEm10, public uEmNeckFields {
  ZE_DTI_DECLARE(uEm1d)
public:
  static constexpr u32 kKindId = 0x03001d00;
  const char* getName() override { return "Em1d"; }
  const ResourceRow* getResourceTable() override;
};

class uEm1e : public uEm10, public uEmNeckFields {
  ZE_DTI_DECLARE(uEm1e)
public:
  static constexpr u32 kKindId = 0x03001e00;
  const char* getName() override { return "Em1e"; }
  s32 getBaseType() const override { return 0x11; }
  const ResourceRow* getResourceTable() override;
};
