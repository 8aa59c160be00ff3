// The area camera's record, properties and reset.
#include "game/view/camera/uCameraAnimation.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uCameraAnimation, uCameraBase, 0, 0)

void uCameraAnimation::registerProperties(ZePropertyList* list) {
  uCameraBase::registerProperties(list);
  list->addMember(this, "Timer", ZeProperty::kF32, &Timer);
}

void uCameraAnimation::reset() {
  aimAtPose();
  Timer = 0.0f;
  mKeyNum = 0;
  mRefreshFlag = kRequestEnter;
  mInterFlag = kRequestEnter;
  mInterSec = 0.0f;
  mTracking = 0.0f;
  mbAdjust = false;
  mbFinal = false;
  mbInitial = true;
}
