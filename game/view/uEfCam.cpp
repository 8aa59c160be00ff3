// Camera-attached effect unit.
#include "game/view/uEfCam.h"

ZE_DTI_DEFINE(uEfCam, uEffectVFR, 0, 0)

void uEfCam::move() {
  if (!getEffectList() || mProgress >= 100.0f) return;
  mProgress += mSpeed * mDeltaTime;
  // Held at exactly 100, where the check above stops further progress.
  if (mProgress > 100.0f) mProgress = 100.0f;
}
