// Effect unit base: the list reference and the joint binding.
#include "effect/uEffectVFR.h"

#include "resource/cResource.h"

ZE_DTI_DEFINE(uEffectVFR, cUnit, 0, 0)

uEffectVFR::~uEffectVFR() { setEffectList(nullptr); }

void uEffectVFR::setEffectList(cResource* list) {
  if (list == mpEffectList) return;
  if (list) list->addRef();
  if (mpEffectList) mpEffectList->release();
  mpEffectList = list;
}

void uEffectVFR::setupOnJoint(cResource* list, cUnit* parent, s32 joint) {
  setEffectList(list);
  mParent = parent;
  mJoint = parent ? joint : -1;
}
