#include "game/view/sNoxCamera.h"

ZE_DTI_DEFINE(sNoxCamera, cSystem, 0, 0)

sNoxCamera* sNoxCamera::spInstance = nullptr;

sNoxCamera::sNoxCamera() { spInstance = this; }

sNoxCamera::~sNoxCamera() {
  if (spInstance == this) spInstance = nullptr;
}
