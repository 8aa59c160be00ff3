// The pawn's place in the world: the bounding sphere that follows a joint,
// the drop onto the stage below, and the joint helpers the families read
// joint positions and matrices through.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "game/pawn/work/uPawn.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"
#include "render/resource/rModel.h"

namespace pawnplace {
constexpr f32 kGroundCastLift = 100.0f;  // the ground cast starts this far above the position
constexpr f32 kOffsetRaise = 50.0f;

// Row 3 of these matrices holds the translation; the first three rows hold the axes.
ZeVector3 translationOf(const ZeMatrix& m) { return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z); }

// A hit outside the range the units accept is never applied.
bool isInUnitRange(const ZeVector3& v) {
  // Both limits are exclusive. A NaN coordinate fails its comparisons too and so counts as out of
  // range.
  const f32 r = uPawn::kNetPosRange;
  return v.x > -r && v.x < r && v.y > -r && v.y < r && v.z > -r && v.z < r;
}

// Ignores w. A row of zero length comes back as the zero vector, which avoids a division by zero.
ZeVector3 normalised(const ZeVector4& row) {
  const f32 len = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
  return len > 0.0f ? ZeVector3(row.x / len, row.y / len, row.z / len) : ZeVector3(0, 0, 0);
}
}  // namespace pawnplace

using namespace pawnplace;

// ---- Bounds

void uPawn::updateBounds() {
  if (!mpModel) return;
  if (!mbSimpleCulling) return uNoxModel::updateBounds();
  // The offset is taken once per change of bounds joint, not every frame, so code that changes
  // mBoundsJoint has to raise the flag as well.
  if (mbBoundsJointChanged && mBoundsJoint >= 0) {
    mbBoundsJointChanged = 0;
    ZeMatrix base;
    getJointMatOrIdentity(&base, mBoundsJoint);
    mBoundsOffset = translationOf(base) * -1.0f;
  }
  // The box stays inverted, min above max: this path fills in the sphere only.
  mBoundMin = {FLT_MAX, FLT_MAX, FLT_MAX, 0};
  mBoundMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0};
  ZeMatrix frame = mWorldMat;
  if (mBoundsJoint >= 0) {
    getJointWorldMat(&frame, mBoundsJoint);
    // The offset is the negated base translation, so subtracting it adds that translation: a base
    // y of -90 gives an offset of 90, and a joint at y 100 puts the frame at 10.
    frame.m[3].x -= mBoundsOffset.x;
    frame.m[3].y -= mBoundsOffset.y;
    frame.m[3].z -= mBoundsOffset.z;
  }
  const ZeVector4& sphere = mpModel->mBoundSphere;
  const ZeVector3 centre = frame.transformPoint(ZeVector3(sphere.x, sphere.y, sphere.z));
  // A sphere has one radius, so the largest axis scale is used and the sphere still covers a model
  // scaled unevenly.
  const f32 scale = std::max({mScale.x, mScale.y, mScale.z});
  mBoundSphere = {centre.x, centre.y, centre.z, sphere.w * scale};
}

// ---- Ground

void uPawn::resetWorldTransform() {
  mPos = translationOf(mWorldMat);
  mScale = ZeVector3(1, 1, 1);
  ZeMatrix rotation;
  for (int r = 0; r < 3; ++r) {
    // Unit axes strip the scale out of the rows, leaving toEuler a pure rotation; mScale has just
    // been set to 1 to match.
    const ZeVector3 axis = normalised(mWorldMat.m[r]);
    rotation.m[r] = ZeVector4{axis.x, axis.y, axis.z, 0};
  }
  setAngle(ZeMatrix::toEuler(rotation, mOrder));
}

bool uPawn::snapToGround(bool keepParentYaw) {
  const uCoord* parent = getParent();
  const f32 parentYaw = parent ? parent->getAngle().y : 0.0f;
  // Has to run before the cast: it turns mPos into the world position the line starts from. Its
  // result stays in place even when the function returns false for want of a stage or a hit.
  resetWorldTransform();
  // Pitch and roll are dropped here; without a parent the yaw becomes 0.
  if (keepParentYaw) setAngle(ZeVector3(0, parentYaw, 0));
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  // Starting above the feet lets a pawn that has sunk a little into the floor still find it: at y
  // 20 the line starts at 120 and runs down by kGroundDepth.
  const ZeVector3 top(mPos.x, mPos.y + kGroundCastLift, mPos.z);
  const ZeVector3 bottom(top.x, top.y - sNoxCollision::kGroundDepth, top.z);
  ZeVector3 hit;
  ZePlane plane;
  const u32 flags = stage->checkLine(ZeSegment(top, bottom), &hit, &plane, nullptr, 0xFFFFFFFFu,
                                     sNoxCollision::kAllAttrMask, 0);
  if (flags == 0) return false;
  if (isInUnitRange(hit)) mPos.y = hit.y;
  return true;
}

// ---- Joints

const uModel::Joint* uPawn::findJoint(s32 joint) const {
  if (joint < 0 || joint > 255) return nullptr;
  return getJoint(joint);
}

void uPawn::jointToWorld(ZeVector3* out, s32 joint, const ZeVector3& point) const {
  // A negative joint means the pawn's own world matrix, while a joint number that is not found
  // hands the point back untransformed.
  const uModel::Joint* j = joint < 0 ? nullptr : findJoint(joint);
  if (joint >= 0 && !j) {
    *out = point;
    return;
  }
  const ZeMatrix& m = j ? j->mWorldMat : mWorldMat;
  const ZeVector3 p = m.transformPoint(point);
  // The w the point would get from the matrix. For an affine matrix it is 1 and the divide changes
  // nothing; a w of 0 skips the divide.
  const f32 w = point.x * m.m[0].w + point.y * m.m[1].w + point.z * m.m[2].w + m.m[3].w;
  *out = w != 0.0f ? p * (1.0f / w) : p;
}

void uPawn::getJointPos(ZeVector3* out, s32 joint, f32 height) const {
  // A joint that is not found falls back to the pawn's position, and the height is added either
  // way.
  const uModel::Joint* j = findJoint(joint);
  *out = j ? translationOf(j->mWorldMat) : mPos;
  out->y += height;
}

void uPawn::getJointWorldMat(ZeMatrix* out, s32 joint) const {
  const uModel::Joint* j = findJoint(joint);
  *out = j ? j->mWorldMat : mWorldMat;
}

void uPawn::getJointMatOrIdentity(ZeMatrix* out, s32 joint) const {
  // Only the low byte picks the map entry, so joint -1 reads entry 255.
  const u8 index = mpJointNoMap[u32(joint) & 0xFF];
  *out = index == kNoJoint ? ZeMatrix::identity() : rModel::getJointBaseMatrix(this, index);
}

void uPawn::getOffsetPos(ZeVector3* out) const { *out = mPos + mScrAdj.mOfs; }

void uPawn::getOffsetPosRaised(ZeVector3* out) const {
  getOffsetPos(out);
  out->y += kOffsetRaise;
}
