// Tone-map filter unit: maps the frame's brightness through a running average
// of the scene's luminance. The event "ClearAverage" forgets that average, so
// a new stage does not adapt from the last one's light.
#pragma once

#include "render/filter/uFilter.h"

class uToneMapFilter : public uFilter {
  ZE_DTI_DECLARE(uToneMapFilter)
public:
  static constexpr const char* kClearAverageEvent = "ClearAverage";

  uToneMapFilter() = default;
  void registerProperties(ZePropertyList* list) override;

  // Drops the adapted average: the next frame adapts from scratch.
  void clearAverage();

  // The adapted luminance average and whether one is held (the filter's
  // pass writes them).
  f32 mAverage = 0.0f;
  bool mbAverage = false;
};
