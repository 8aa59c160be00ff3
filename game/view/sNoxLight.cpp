/*
 * Publishes the latest light system constructed, until that object is destroyed.
 */
#include "game/view/sNoxLight.h"

ZE_DTI_DEFINE(sNoxLight, sLight, 0, 0)

sNoxLight* sNoxLight::spInstance = nullptr;

sNoxLight::sNoxLight() { spInstance = this; }

sNoxLight::~sNoxLight() {
  if (spInstance == this) spInstance = nullptr;
}
