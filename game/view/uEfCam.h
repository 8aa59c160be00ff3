// Camera-attached effect unit: plays an effect list in front of the cameras
// of the viewports it is shown in. The transition system makes a pair of them
// for its screen-change effect.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "effect/uEffectVFR.h"

class uEfCam : public uEffectVFR {
  ZE_DTI_DECLARE(uEfCam)
public:
  uEfCam() = default;
  void move() override;

  // Progress of the effect, 0 to 100.
  f32 getProgress() const { return mProgress; }
  void setProgress(f32 progress) { mProgress = progress; }

  // Points the unit at a player's views; the unit itself.
  uEfCam* setView(s32 playerNo, u32 viewMask) {
    mPlayerNo = playerNo;
    setTransView(viewMask);
    return this;
  }
  // The player the unit was made for (-1 none) and its owner.
  s32 mPlayerNo = -1;
  cUnitHandle mpOwner;
  u32 mEffectFlag = 0;
  u32 mMode = 0;
  u8 mOption[2] = {};
  // Progress added each frame while the effect plays.
  f32 mSpeed = 1.0f;

private:
  f32 mProgress = 0.0f;
};
