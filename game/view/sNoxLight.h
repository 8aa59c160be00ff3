// The game's light system: the light registry the running game makes, so the
// stage's lights and shadow lights register and light its draws. Its own
// set-up rules (cube-map ambient, light linking, the per-model limits) are
// not here yet: it keeps the registry's set-up.
#pragma once

#include "render/light/sLight.h"

class sNoxLight : public sLight {
  ZE_DTI_DECLARE(sNoxLight)
public:
  sNoxLight();
  ~sNoxLight() override;
  static sNoxLight* get() { return spInstance; }

private:
  static sNoxLight* spInstance;
};
