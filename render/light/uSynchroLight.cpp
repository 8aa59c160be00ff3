// The synchro lights' second pass.
#include "render/light/uSynchroLight.h"

// Kills an effect light whose owner is no longer alive and otherwise applies the owner link,
// before the spot light recomputes its cone.
ZE_DTI_DEFINE(uSynchroPointLight, uPointLight, ZeDTI::kHidden, 0)
ZE_DTI_DEFINE(uSynchroSpotLight, uSpotLight, ZeDTI::kHidden, 0)

void uSynchroPointLight::moveAfter() {
  if (!mLink.getLiveOwner()) {
    kill();
    return;
  }
  mLink.apply(this);
}

void uSynchroSpotLight::moveAfter() {
  if (!mLink.getLiveOwner()) {
    kill();
    return;
  }
  mLink.apply(this);
  uSpotLight::move();
}
