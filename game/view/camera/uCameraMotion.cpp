// The ride camera's record and callback.
#include "game/view/camera/uCameraMotion.h"

ZE_DTI_DEFINE(uCameraMotion, uCameraBase, 0, 0)

s32 uCameraMotion::callback(void*, uCameraCallback::Request*) { return 0; }
