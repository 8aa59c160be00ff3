// Camera-attached effect unit.
#include "game/view/uEfCam.h"

#include "resource/cResource.h"

ZE_DTI_DEFINE(uEfCam, cUnit, 0, 0)

uEfCam::~uEfCam() { setEffectList(nullptr); }

void uEfCam::setEffectList(cResource* list) {
  if (list == mpEffectList) return;
  if (list) list->addRef();
  if (mpEffectList) mpEffectList->release();
  mpEffectList = list;
}

void uEfCam::move() {
  if (!mpEffectList || mProgress >= 100.0f) return;
  mProgress += mSpeed * mDeltaTime;
  if (mProgress > 100.0f) mProgress = 100.0f;
}
