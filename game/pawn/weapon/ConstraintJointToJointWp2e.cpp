// The vehicle gun's belt constraint.
#include "game/pawn/weapon/ConstraintJointToJointWp2e.h"

#include <cmath>

#include "game/pawn/sub/cSub.h"

// Drives joints 6, 7 and 8, one per call: apply checks that the needed joints exist, measures how
// far joint 1 is turned about x, then dispatches on the number of the joint handed in. Joints 6
// and 7 each get two candidate points built from world matrices, mixed by fixed weights and
// written with the base joint's axes. Joint 7 reads joint 6's world matrix, so joint 6 must be
// placed first for both to belong to the same pose.
ZE_DTI_DEFINE(ConstraintJointToJointWp2e, ConstraintJointToJoint, 0, 0)

namespace constraint_wp2e {

// The joints the constraint reads and drives, by joint number.
enum JointNo : u8 { kBase = 0, kSwing = 1, kBarrel = 2, kGuide = 6, kBelt = 7, kRider = 8 };
constexpr u8 kNeeded[] = {0, 1, 2, 5, 6, 7, 8};

uModel::Joint* findJoint(uModel* model, u8 no) {
  // The map turns a joint number into an array index; an index past the model's joint count is
  // refused like an unmapped one.
  const u8 index = model->mpJointNoMap[no];
  if (index == uModel::kNoJoint || index >= model->mJointNum || !model->mJoint) return nullptr;
  return &model->mJoint[index];
}

ZeVector3 position(const ZeMatrix& m) { return {m[3].x, m[3].y, m[3].z}; }

// The point `offset` away from the matrix's position, along its axes.
ZeVector3 offsetIn(const ZeMatrix& frame, const ZeVector3& from, const ZeVector3& offset) {
  return {from.x + offset.x * frame[0].x + offset.y * frame[1].x + offset.z * frame[2].x,
          from.y + offset.x * frame[0].y + offset.y * frame[1].y + offset.z * frame[2].y,
          from.z + offset.x * frame[0].z + offset.y * frame[1].z + offset.z * frame[2].z};
}

// The base joint's axes at the new position.
void setWorldAt(uModel::Joint* joint, const ZeMatrix& axes, const ZeVector3& at) {
  // The axes go in first because the copy also brings the source's position row, which the next
  // line replaces.
  joint->mWorldMat = axes;
  joint->mWorldMat[3] = {at.x, at.y, at.z, 1.0f};
}

}  // namespace constraint_wp2e

void ConstraintJointToJointWp2e::apply(uModel::Joint* joint, uModel* owner) {
  using namespace constraint_wp2e;
  if (!joint || !owner) return;
  // Checked before anything is written, so the dereferences below cannot meet a null and an
  // incomplete model keeps its matrices.
  for (u8 no : kNeeded)
    if (!findJoint(owner, no)) return;
  const uModel::Joint& base = *findJoint(owner, kBase);
  const uModel::Joint& swingJoint = *findJoint(owner, kSwing);
  ZeMatrix swingLocal;
  swingJoint.getLocalMat(&swingLocal);
  const f32 swing = cSub::wrapAngle(ZeMatrix::toEulerXMiddle(swingLocal).x);
  switch (joint->mNo) {
    case kRider: ConstraintJointToJoint::apply(joint, owner); break;
    case kGuide: placeGuide(joint, base, *findJoint(owner, kBarrel), swing); break;
    case kBelt: placeBelt(joint, base, *findJoint(owner, kGuide), swing); break;
    default: break;
  }
}

void ConstraintJointToJointWp2e::placeGuide(uModel::Joint* joint, const uModel::Joint& base,
                                            const uModel::Joint& barrel, f32 swing) {
  using namespace constraint_wp2e;
  ZeVector3 offset = kGuideOffsetA;
  if (swing > 0.0f) {
    const f32 s = std::sin(swing);
    // The shift grows from zero with the sine, so the offset does not jump at zero swing. At 30
    // degrees s is 0.5 and the offset becomes (29.322, 22.652, -18.753).
    offset = {offset.x + 10.0f * s, offset.y + 23.0f * s, offset.z - 10.0f * s};
  }
  const ZeVector3 p1 = offsetIn(base.mWorldMat, position(base.mWorldMat), offset);
  const ZeVector3 p2 = offsetIn(barrel.mWorldMat, position(barrel.mWorldMat), kGuideOffsetC);
  setWorldAt(joint, base.mWorldMat, p1 * 0.7f + p2 * 0.3f);
}

void ConstraintJointToJointWp2e::placeBelt(uModel::Joint* joint, const uModel::Joint& base,
                                           const uModel::Joint& guide, f32 swing) {
  using namespace constraint_wp2e;
  const ZeVector3 p1 = offsetIn(base.mWorldMat, position(base.mWorldMat), kBeltOffsetA);
  const ZeVector3 p2 = offsetIn(base.mWorldMat, position(guide.mWorldMat), kBeltOffsetGuide);
  const ZeVector3 mostly1 = p1 * 0.8f + p2 * 0.2f;
  // At zero swing and above the belt hangs toward the guide.
  const ZeVector3 sideways = swing < 0.0f ? mostly1 : p1 * 0.2f + p2 * 0.8f;
  // Height keeps the 80/20 mix at any swing; only x and z change weights with its sign. With p1 at
  // 10 and p2 at 0 on each axis, a negative swing gives 8, 8, 8 and any other gives 2, 8, 2.
  setWorldAt(joint, base.mWorldMat, {sideways.x, mostly1.y, sideways.z});
}
