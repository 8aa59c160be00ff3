// The light system as the render core calls it: lighting set-up of a draw
// context for a point. Until the light units exist this form keeps what it
// was asked (counts and the last arguments); the game's light system
// overrides both operations.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"

class cTrans;

class sLight : public cSystem {
  ZE_DTI_DECLARE(sLight)
public:
  // One operation's calls: how many, and the arguments of the last.
  struct Calls {
    u32 mCount = 0;
    cTrans* mpTrans = nullptr;
    ZeVector4 mPoint = {0, 0, 0, 0};
    u32 mLightMask = 0;
    u32 mFixed = 0;
    u32 mLast = 0;
    const void* mpObject = nullptr;  // the lit object (sphere selection)
    ZeVector4 mPointMax = {0, 0, 0, 0};  // box selection: mPoint is the minimum, this the maximum
  };

  sLight();
  ~sLight() override;
  static sLight* get() { return spInstance; }

  // The context's lighting parameters from the lights the mask selects,
  // evaluated at the point.
  virtual void setupLighting(cTrans* trans, const f32 point[3], u32 lightMask, u32 fixed, u32 last);
  virtual void setupLightingAt(cTrans* trans, const ZeVector4& position, u32 lightMask, u32 fixed, u32 last);
  // The context's lights of the groups in the mask that reach the sphere
  // (centre and radius); option bits 3 and 4 choose the parameter sets.
  virtual void setLightsForSphere(cTrans* trans, const ZeVector4& sphere, u32 groupMask, u32 options,
                                  const void* object);
  // The same for a box (minimum and maximum corners).
  virtual void setLightsForBox(cTrans* trans, const ZeVector4& boxMin, const ZeVector4& boxMax, u32 groupMask,
                               u32 options, const void* object);

  Calls getLightingCalls();
  Calls getLightingAtCalls();
  Calls getLightsForSphereCalls();
  Calls getLightsForBoxCalls();

private:
  static sLight* spInstance;
  Calls mLighting;
  Calls mLightingAt;
  Calls mLightsForSphere;
  Calls mLightsForBox;
};
