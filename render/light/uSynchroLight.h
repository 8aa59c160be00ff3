// The lights an effect unit owns: a point light and a spot light that the
// owner places and colours every frame. In the second pass each copies the
// owner's visibility, or kills itself once the owner is gone; the parent
// kind's move runs in the third pass instead of the first.
#pragma once

#include "render/light/SynchroLink.h"
#include "render/light/uPointLight.h"
#include "render/light/uSpotLight.h"

class uSynchroPointLight : public uPointLight {
  ZE_DTI_DECLARE(uSynchroPointLight)
public:
  uSynchroPointLight() = default;
  explicit uSynchroPointLight(cUnit* owner) : mLink(owner) {}
  void move() override {}
  void moveLast() override { uPointLight::move(); }
  void moveAfter() override;

  SynchroLink mLink;
};

class uSynchroSpotLight : public uSpotLight {
  ZE_DTI_DECLARE(uSynchroSpotLight)
public:
  uSynchroSpotLight() = default;
  explicit uSynchroSpotLight(cUnit* owner) : mLink(owner) {}
  void move() override {}
  void moveLast() override { uSpotLight::move(); }
  // Also runs the spot move at once, so that the world position and axis
  // follow what the owner wrote this frame.
  void moveAfter() override;

  SynchroLink mLink;
};
