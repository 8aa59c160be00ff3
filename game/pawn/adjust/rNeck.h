// A character's look-at tuning ("nck", the binary object document): eye
// limits, the distance range of the look rate, the two rates and two
// switches. The character hands it to its look-at controller (cNeck).
#pragma once

#include "resource/cResource.h"

class cNeck;

class rNeck : public cResource {
  ZE_DTI_DECLARE(rNeck)
public:
  static constexpr u16 kTag = 1;

  rNeck();
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "nck"; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  // Back to the defaults.
  void unload() override;

  // The values into a look-at controller; the width serves both eye yaw limits.
  void applyTo(cNeck* neck) const;
  void copyValues(const rNeck& other);

  f32 mEyeLimitAngUp;
  f32 mEyeLimitAngBottom;
  f32 mEyeLimitAngWidth;
  f32 mRangeNear;
  f32 mRangeFar;
  f32 mRateFast;
  f32 mRateSlow;
  bool mbInfinitySearch;
  bool mbUseBodyInterp;
};
