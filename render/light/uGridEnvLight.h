// The grid environment light: a position-dependent ambient term from a baked
// grid of light probes (an "EGTL" resource), scaled by the light's colour.
// It has no bounds: with bit 0x40 the registry's point and box queries skip it.
#pragma once

#include "render/light/uLight.h"

class rGridEnvLight;

class uGridEnvLight : public uLight {
  ZE_DTI_DECLARE(uGridEnvLight)
public:
  uGridEnvLight();
  ~uGridEnvLight() override;
  void registerProperties(ZePropertyList* list) override;
  // The grid's SH at the point times the colour; false without a grid or
  // outside it.
  bool evaluateSH(const ZeVector3& point, f32* sample) override;

  // "mpGridEnvLight": holds one reference.
  rGridEnvLight* getGridEnvLight() const { return mpGridEnvLight; }
  void setGridEnvLight(rGridEnvLight* grid);

  rGridEnvLight* mpGridEnvLight = nullptr;
  f32 mAffectiveRadius = 1000.0f;  // saved and edited; the lighting does not read it
};
