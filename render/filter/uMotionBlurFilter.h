// Motion-blur filter unit: a filter a camera schedule plays as its track
// "MotionBlurFilter". It is switched through its draw bit; the stage hides it
// (viewport byte 0) while a camera schedule of its own plays and shows it
// again (viewport byte 1) after.
#pragma once

#include "render/filter/uFilter.h"

class uMotionBlurFilter : public uFilter {
  ZE_DTI_DECLARE(uMotionBlurFilter)
public:
  // The track name schedules give the unit.
  static constexpr const char* kTrackName = "MotionBlurFilter";
  // Filters move on this line of the unit manager.
  static constexpr u32 kMoveLine = 4;

  uMotionBlurFilter() = default;
  void registerProperties(ZePropertyList* list) override;

  // Blur amount, 0 (none) to 1.
  f32 mBlendRate = 0.5f;
};
