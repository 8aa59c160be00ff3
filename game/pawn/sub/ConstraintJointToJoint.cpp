// Joint-to-joint constraint: world = scale x offset x local x target joint.
#include "game/pawn/sub/ConstraintJointToJoint.h"

#include "core/object/ZePropertyList.h"
#include "game/pawn/sub/cSub.h"

// Looks the target up anew on each apply, through the weakly held model and its joint number map,
// and writes the product straight into the constrained joint, so the target's world matrix must
// already be current.
ZE_DTI_DEFINE(ConstraintJointToJoint, uModel::Constraint, 0, 0)

void ConstraintJointToJoint::registerProperties(ZePropertyList* list) {
  list->addAccessor<&ConstraintJointToJoint::getModel, &ConstraintJointToJoint::setModel>(
      this, "mpModel", ZeProperty::kClassRef, ZeProperty::kAttrReference);
  list->addMember(this, "mJointNo", ZeProperty::kS32, &mJointNo);
  list->addMember(this, "mPosOfs", ZeProperty::kVector3, &mPosOfs);
  list->addMember(this, "mAngOfs", ZeProperty::kVector3, &mAngOfs);
}

void ConstraintJointToJoint::apply(uModel::Joint* joint, uModel* owner) {
  uModel* model = mpModel.get();
  if (!model || !joint || !owner) return;
  ZeMatrix scale;
  scale[0].x = owner->mScale.x;
  scale[1].y = owner->mScale.y;
  scale[2].z = owner->mScale.z;
  ZeMatrix local;
  joint->getLocalMat(&local);
  if (mJointNo < 0) {
    // The root: no offsets.
    joint->mWorldMat = scale * local * model->getJointMatrix(-1);
    return;
  }
  // Joint number 300 reads map entry 44. The entry is an index into mJoint, checked before use;
  // when a check fails, the joint keeps the matrix it had.
  const u8 index = model->mpJointNoMap[static_cast<u32>(mJointNo) & 0xFFu];
  if (index == uModel::kNoJoint || index >= model->mJointNum || !model->mJoint) return;
  ZeMatrix offset;
  cSub::matrixFromPosAngles(offset, mPosOfs, mAngOfs);
  joint->mWorldMat = scale * offset * local * model->mJoint[index].mWorldMat;
}
