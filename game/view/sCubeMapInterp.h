// The cube-map blend system: blends the environment maps between areas. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/object/cSystem.h"
#include "resource/cResourceRef.h"

class uNoxModel;

class sCubeMapInterp : public cSystem {
  ZE_DTI_DECLARE(sCubeMapInterp)
public:
  sCubeMapInterp();
  ~sCubeMapInterp() override;
  static sCubeMapInterp* get() { return spInstance; }
  void shutdown();

  // The stage's interpolation resource ("cmi"), held by one reference; null drops it.
  void setResource(cResource* resource) { mResource.set(resource); }
  cResource* getResource() const { return mResource.get(); }

  // An interpolation resource is active: game models may blend two maps.
  bool isInterpActive() const { return mResource.get() != nullptr; }
  // Refills a game model's environment fields for where it stands. The blend
  // itself comes with this system's own work; until then the fields stay.
  void setModelEnv(uNoxModel* model) {}

private:
  static sCubeMapInterp* spInstance;
  cResourceRef mResource;
};
