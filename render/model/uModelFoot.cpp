// Foot ground adjustment of the model unit: a segment from the leg solver's
// start point through the foot joint, cast against the stage collision, puts
// the foot on floor and slope contacts and keeps the joint's contact bits.
#include "render/model/uModelFoot.h"

#include "core/math/ZeMath.h"
#include "geometry/collision/sCollisionQuery.h"
#include "render/model/uModel.h"

namespace mfoot {

// Lengths below 2^-23 are used as they are, never divided by.
constexpr f32 kNormalizeMin = 1.1920929e-7f;
// The f32 nearest to pi/2: half of the half-turn about z taken for a ground
// normal that points straight down.
constexpr f32 kQuarterTurn = 1.5707964f;

sCollision::QueryInfo makeQueryInfo() {
  sCollision::QueryInfo q;
  q.mTypeMask = 1;
  q.mAttrMask = 0x3FFFFF00u;
  q.mGroupMask = ~u64(0);
  q.mNodeList = 1;
  q.mpSelfNode = nullptr;
  q.mpHitUser = nullptr;
  q.mHitCallback = nullptr;
  q.mpHitArgument = nullptr;
  q.mFrontSide = 1;
  q.mSlideMode = 0;
  q.mAdjustPassLimit = 10;
  q.mSetting = 1;
  q.mVerticalSnap = 1;
  q.mFitEachPass = 0;
  q.mEndLimit1 = 3.4028235e+38f;
  q.mEndLimit0 = 3.4028235e+38f;
  q.mMinFitRadius = 0.0f;
  q.mTraverseFlags = sCollision::QueryInfo::kTraverseAll;
  q.mViewCheck = 0;
  q.mBackCheck = 0;
  q.mCastSkin = 0.00001f;
  q.mPushOutCount = 3;
  q.mPartFrame = 0;
  return q;
}

const sCollision::QueryInfo& queryInfo() {
  static const sCollision::QueryInfo info = makeQueryInfo();
  return info;
}

ZeVector3 unitOrKeep(const ZeVector3& v) {
  const f32 len = ZeMath::sqrt(v.lengthSq());
  return len < kNormalizeMin ? v : v * (1.0f / len);
}

// The rotation that tilts the up axis toward the ground normal n, with n's
// vertical part doubled so the foot follows the ground only part of the way.
ZeQuaternion tiltTowards(const ZeVector3& n) {
  const ZeVector3 v = unitOrKeep({n.x, 2.0f * n.y, n.z});
  const f32 c = v.y;
  if (c < -0.999f) {
    // Straight down: (0, 1, 0) x v has no direction, so turn half about
    // (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    const f32 s = ZeMath::sin(kQuarterTurn);
    return {0.0f, 0.0f, -s, ZeMath::cos(kQuarterTurn)};
  }
  const f32 s = ZeMath::sqrt((c + 1.0f) * 2.0f);
  const ZeVector3 axis = ZeVector3(0.0f, 1.0f, 0.0f).cross(v);
  return {axis.x / s, axis.y / s, axis.z / s, s * 0.5f};
}

// Every row r of m becomes r x R(q) (column 3 kept), after row 3 is reset.
void turnRows(ZeMatrix& m, const ZeQuaternion& q) {
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  const f32 r[3][3] = {{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)},
                       {2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)},
                       {2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)}};
  m[3] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    const ZeVector4 row = m[i];
    for (int c = 0; c < 3; ++c) m[i][c] = row.x * r[0][c] + row.y * r[1][c] + row.z * r[2][c];
  }
}

}  // namespace mfoot

bool uModel::adjustFoot(Joint* joint, const ZeVector3* start) {
  if (!mFootAdjust) return false;
  sCollision* collision = sCollision::get();
  const ZeVector3 p = *start;
  ZeMatrix& world = joint->mWorldMat;
  const ZeVector3 d = ZeVector3(world[3].x, world[3].y, world[3].z) - p;
  const ZeVector3 u = mfoot::unitOrKeep(d);
  const f32 reach = ZeMath::sqrt(d.lengthSq()) + mHeelHeight;
  sCollision::HitInfo hit;
  const u32 surface =
      collision ? collision->findSegment(ZeSegment(p, p + u * reach), 0, &hit, &mfoot::queryInfo()) : 0;
  if ((surface & (sCollision::kSurfaceFloor | sCollision::kSurfaceSlope)) == 0) {
    joint->mAttr &= u8(~(Joint::kAttrContact | Joint::kAttrContactBegan));
    return false;
  }
  const f32 h = ZeMath::sqrt((hit.mPoint - p).lengthSq()) - mHeelHeight;
  const ZeVector3 foot = p + u * h;
  if (mAnkleAdjust) mfoot::turnRows(world, mfoot::tiltTowards(hit.mPlane.n));
  world[3] = {foot.x, foot.y, foot.z, 1.0f};
  if (joint->mAttr & Joint::kAttrContact)
    joint->mAttr &= u8(~Joint::kAttrContactBegan);
  else
    joint->mAttr |= Joint::kAttrContactBegan;
  joint->mAttr |= Joint::kAttrContact;
  return true;
}
