// Camera-attached effect unit: plays an effect list in front of the cameras
// of the viewports it is shown in. The transition system makes a pair of them
// for its screen-change effect.
#pragma once

#include "core/unit/cUnit.h"

class cResource;

class uEfCam : public cUnit {
  ZE_DTI_DECLARE(uEfCam)
public:
  uEfCam() = default;
  ~uEfCam() override;

  // Keeps one reference to the list (null drops the held one).
  void setEffectList(cResource* list);
  cResource* getEffectList() const { return mpEffectList; }
  void move() override;

  // Progress of the effect, 0 to 100.
  f32 getProgress() const { return mProgress; }
  void setProgress(f32 progress) { mProgress = progress; }

  u32 mEffectFlag = 0;
  u32 mMode = 0;
  u8 mOption[2] = {};
  // Progress added each frame while the effect plays.
  f32 mSpeed = 1.0f;

private:
  cResource* mpEffectList = nullptr;
  f32 mProgress = 0.0f;
};
