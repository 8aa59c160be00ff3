// The vertical ladder: climbed rung by rung to its placed height ("mHeight",
// which its placement record copies in). It waits with one prompt on the
// zone of its shape 0; a climber frees it for the next one 2 s after it
// starts. Its hit set holds one attack node per player slot.
#pragma once

#include <cmath>

#include "core/math/ZeVector.h"
#include "game/object/uOmLadder.h"

class uOmLadderV : public uOmLadder {
  ZE_DTI_DECLARE(uOmLadderV)
public:
  static constexpr u32 kZoneV = 0xb000010, kZoneVAngle = 0xb200010, kZoneVToward = 0x400000;
  static constexpr f32 kNodeSize = 40.0f;
  static constexpr s32 kHitParam = 0x1e0012;
  static constexpr f32 kCycleRise = 50.0f, kExitDrop = 150.0f, kReleaseSeconds = 2.0f;
  uOmLadderV();
  ~uOmLadderV() override { clearActions(); }
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override { clearActions(); }
  bool requestUseByEnemy(cUnit* enemy) override;
  // The placed height; a non-finite one counts as 0.
  f32 getHeight() const { return std::isfinite(mHeight) ? mHeight : 0.0f; }
  f32 mHeight = 350.0f;
};

#define GW_LADDERV_CLASS(name)                      \
  class name : public uOmLadderV {                  \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_LADDERV_CLASS(uOmf200)
GW_LADDERV_CLASS(uOmf201)
#undef GW_LADDERV_CLASS
