// Camera-bound rain: a camera effect that starts and stops its rain by the
// rain switch of the stage area that contains it. A stage with automatic
// rain makes one per viewport; it sleeps until an area's rain wakes it.
#pragma once

#include "game/view/effect/uEfCam.h"

class EffectArrayElement;

class uEfCamRain : public uEfCam {
  ZE_DTI_DECLARE(uEfCamRain)
public:
  uEfCamRain() = default;
  void move() override;

  // The rain entry of the held area effects whose shape holds the point:
  // the smallest entry number wins. Null without an entry or a resource
  // (then `hasResource` is false).
  static EffectArrayElement* findRainEntry(const ZeVector3& point, bool* hasResource);
  // The winner's rain switch: 1 on, 0 off, -1 for an entry whose rain data
  // is of another class.
  static s32 rainSwitchOf(const EffectArrayElement* entry);

  u32 mFirstStep = 0;
  u8 mbRunning = 1;
  u8 mViewport = 0;  // viewport mask it was made for
};
