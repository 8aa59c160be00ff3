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

void uEffectVFR::setupAtPos(cResource* list, const ZeVector3& position, const ZeVector3& direction, u32 relation,
                            u8 axisType) {
  setupOnJoint(list, nullptr, -1);
  mPlacePos = position;
  mPlaceDir = direction;
  mRelation = relation;
  mControl = (mControl & ~0xFFu) | axisType;
}

void uEffectVFR::attachOnModel(cResource* list, const ZeMatrix& matrix, const ZeVector3& offset, u32 relation) {
  setupOnJoint(list, nullptr, -1);
  mPlaceMatrix = matrix;
  mPlacePos = ZeVector3(matrix.m[3].x, matrix.m[3].y, matrix.m[3].z);
  mPlaceOffset = offset;
  mRelation = relation;
}

void uEffectVFR::attachAtPos(cResource* list, const ZeVector3& position, const ZeVector3& offset, u32 relation) {
  setupOnJoint(list, nullptr, -1);
  mPlacePos = position;
  mPlaceOffset = offset;
  mRelation = relation;
}

void uEffectVFR::setupOnJoint(cResource* list, cUnit* parent, s32 joint, const ZeVector3& offset,
                              const ZeVector3& direction, u32 relation, u8 axisType) {
  setupOnJoint(list, parent, joint);
  mPlaceOffset = offset;
  mPlaceDir = direction;
  mRelation = relation;
  mControl = (mControl & ~0xFFu) | axisType;
}
