// The joint pass of the model unit: the unit's local matrix, the waist
// adjustment, the base matrix of the helper-joint solvers, the solver
// dispatch by joint type, the rotation-inverse joints, the blend toward the
// poses captured for motion interpolation, and the lowered first joint.
#include <cmath>

#include "core/math/ZeEase.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"

uModel::SolverProbe uModel::sSolverProbe = nullptr;

namespace mjoint {

// Shortest length a blended quaternion is divided by; below it the blend's
// starting value is kept.
constexpr f32 kNormalizeMin = 1.1920929e-7f;

f32 quatDot(const ZeQuaternion& a, const ZeQuaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// q + t (r - q), normalised; q itself when the blend has no length.
ZeQuaternion quatBlend(const ZeQuaternion& q, const ZeQuaternion& r, f32 t) {
  const ZeQuaternion b{q.x + t * (r.x - q.x), q.y + t * (r.y - q.y), q.z + t * (r.z - q.z), q.w + t * (r.w - q.w)};
  const f32 len = std::sqrt(quatDot(b, b));
  if (!(len >= kNormalizeMin)) return q;
  const f32 inv = 1.0f / len;
  return {b.x * inv, b.y * inv, b.z * inv, b.w * inv};
}

// a (x) b, Hamilton product.
ZeQuaternion quatMul(const ZeQuaternion& a, const ZeQuaternion& b) {
  return {a.w * b.x + b.w * a.x + (a.y * b.z - a.z * b.y), a.w * b.y + b.w * a.y + (a.z * b.x - a.x * b.z),
          a.w * b.z + b.w * a.z + (a.x * b.y - a.y * b.x), a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// Chain lengths: legs and the four-joint limbs reach n + 3, the others n + 2.
constexpr u8 kChain3 = 3;
constexpr u8 kChain4 = 4;

uModel::SolverCall solverRow(uModel::Solver solver, u8 chain, f32 a, f32 b = 0.0f, bool flag = false) {
  uModel::SolverCall c;
  c.mSolver = solver;
  c.mChain = chain;
  c.mSign[0] = a;
  c.mSign[1] = b;
  c.mFlag = flag;
  return c;
}

// True when every joint number n .. n + chain - 1 (modulo 256) has a joint.
bool chainPresent(const uModel& m, u8 n, u8 chain) {
  for (u32 k = 0; k < chain; ++k)
    if (m.mpJointNoMap[u8(n + k)] >= m.mJointNum) return false;
  return true;
}

void runSolver(uModel& m, const ZeMatrix& base, u8 n, u8 type) {
  const uModel::SolverCall c = uModel::getSolverCall(type);
  if (c.mSolver == uModel::kSolverNone || !chainPresent(m, n, c.mChain)) return;
  if (uModel::sSolverProbe) uModel::sSolverProbe(&m, c, n, type, base);
  const f32 s = c.mSign[0];
  switch (c.mSolver) {
    case uModel::kSolverLegIk: m.solveLegIk(base, n, s); break;
    case uModel::kSolverLimbIkAxisX: m.solveLimbIkAxisX(base, n, s); break;
    case uModel::kSolverTwoBoneLimb: m.solveTwoBoneLimb(n, base, s); break;
    case uModel::kSolverTargetLimb: m.solveTargetLimb(n, base, s, c.mFlag); break;
    case uModel::kSolverTargetLimbFixedReach: m.solveTargetLimbFixedReach(n, base, s, c.mFlag); break;
    case uModel::kSolverLegIkHinge: m.solveLegIkHinge(n, base, s, c.mSign[1], c.mFlag); break;
    case uModel::kSolverLegIkUpperHelper: m.solveLegIkUpperHelper(n, s, base); break;
    case uModel::kSolverLegIkLowerHelper: m.solveLegIkLowerHelper(n, s, base); break;
    case uModel::kSolverLegIkAxis: m.solveLegIkAxis(n, base, type); break;
    case uModel::kSolverLegIkAxisAnkle: m.solveLegIkAxisAnkle(n, base, type); break;
    case uModel::kSolverNone: break;
  }
}

// Eases mWaistAdjust toward the target from the base plane's tilt, at most
// mWaistAdjustSpeed per pass from either side.
void easeWaist(uModel& m) {
  f32 t = 1.0f - m.mBasePlane.y;
  if (t < 0.0f) t = 0.0f;
  const f32 target = ZeEase::evalEaseCurve(m.mWaistAdjustCurve.c1, m.mWaistAdjustCurve.c2, t) * m.mWaistAdjustFactor -
                     m.mWaistOffset;
  if (target > m.mWaistAdjust) {
    m.mWaistAdjust += m.mWaistAdjustSpeed;
    if (m.mWaistAdjust > target) m.mWaistAdjust = target;
  }
  if (m.mWaistAdjust > target) {
    m.mWaistAdjust -= m.mWaistAdjustSpeed;
    if (m.mWaistAdjust < target) m.mWaistAdjust = target;
  }
}

ZeMatrix baseMatrix(uModel& m) {
  ZeMatrix b = m.mLocalMat;
  uCoord* parent = m.mpParent.get();
  if (parent && (parent->getState() == cUnit::kStateInit || parent->getState() == cUnit::kStateActive))
    b = b * (m.mParentNo < 0 ? parent->mWorldMat : parent->getJointMatrix(m.mParentNo));
  b[3].y -= m.mWaistAdjust;
  return b;
}

// Blends the joint's rotation toward the one relative to its parent (array
// index); a root joint, or one whose parent has no rotation, keeps its own.
void cancelParentRotation(uModel& m, uModel::Joint& joint) {
  if (joint.mParent >= m.mJointNum) return;
  const ZeQuaternion q = joint.mQuat;
  const ZeQuaternion& p = m.mJoint[joint.mParent].mQuat;
  const f32 lenSq = quatDot(p, p);
  ZeQuaternion r = q;
  if (lenSq > 0.0f) {
    const f32 inv = 1.0f / lenSq;
    r = quatMul({-p.x * inv, -p.y * inv, -p.z * inv, p.w * inv}, q);
    if (quatDot(q, r) < 0.0f) r = {-r.x, -r.y, -r.z, -r.w};
  }
  joint.mQuat = quatBlend(q, r, m.mRotInverseWeight);
}

// Blends every joint toward the poses the interpolating layers captured; a
// higher layer hides the captured pose of the layers below it.
void blendInterpolation(uModel& m) {
  const u32 layers = m.mBlendNum < uModel::kLayerMax ? m.mBlendNum : uModel::kLayerMax;
  bool active[uModel::kLayerMax] = {};
  bool any = false;
  for (u32 k = 0; k < layers; ++k) {
    const uModel::Motion& layer = m.mMotion[k];
    active[k] = layer.mInterCount != 0.0f && layer.mpMotionJoint;
    any = any || active[k];
  }
  if (!any) return;
  for (u32 j = 0; j < m.mJointNum; ++j) {
    f32 w[3][uModel::kLayerMax] = {};
    for (u32 k = 0; k < layers; ++k) {
      if (!active[k]) continue;
      const uModel::Motion& layer = m.mMotion[k];
      f32 wk[3] = {1.0f, 1.0f, 1.0f};
      if (k > 0) {
        const uModel::MotionJoint& mj = layer.mpMotionJoint[j];
        wk[0] = mj.mRotTrack.mWeight * layer.mBlend;
        wk[1] = mj.mTransTrack.mWeight * layer.mBlend;
        wk[2] = mj.mScaleTrack.mWeight * layer.mBlend;
      }
      for (u32 c = 0; c < 3; ++c) {
        for (u32 below = 0; below < k; ++below) w[c][below] *= 1.0f - wk[c];
        w[c][k] = wk[c];
      }
    }
    uModel::Joint& joint = m.mJoint[j];
    ZeQuaternion q = joint.mQuat;
    ZeVector3 t = joint.mTrans;
    ZeVector3 s = joint.mScale;
    for (u32 k = 0; k < layers; ++k) {
      if (!active[k]) continue;
      const f32 rate = m.mMotion[k].mInterRate;
      const uModel::MotionJoint& mj = m.mMotion[k].mpMotionJoint[j];
      const f32 a = w[0][k] * rate;
      if (a > 0.0f) {
        ZeQuaternion target = mj.mInterQuat;
        if (quatDot(q, target) < 0.0f) target = {-target.x, -target.y, -target.z, -target.w};
        q = quatBlend(q, target, a);
      }
      const f32 b = w[1][k] * rate;
      if (b > 0.0f) t = t + (mj.mInterTrans - t) * b;
      const f32 c = w[2][k] * rate;
      if (c > 0.0f) s = s + (mj.mInterScale - s) * c;
    }
    joint.mQuat = q;
    joint.mTrans = {t.x, t.y, t.z, joint.mTrans.w};
    joint.mScale = {s.x, s.y, s.z, joint.mScale.w};
  }
}

}  // namespace mjoint

uModel::SolverCall uModel::getSolverCall(u8 type) {
  switch (type) {
    case 3: return mjoint::solverRow(kSolverLegIk, mjoint::kChain4, 1.0f);
    case 4: return mjoint::solverRow(kSolverLegIk, mjoint::kChain4, -1.0f);
    case 5: return mjoint::solverRow(kSolverTargetLimb, mjoint::kChain3, 1.0f, 0.0f, true);
    case 6: return mjoint::solverRow(kSolverTargetLimb, mjoint::kChain3, -1.0f, 0.0f, true);
    case 7: return mjoint::solverRow(kSolverLegIkHinge, mjoint::kChain3, 1.0f, 1.0f, false);
    case 8: return mjoint::solverRow(kSolverLegIkHinge, mjoint::kChain3, -1.0f, 1.0f, false);
    case 9: return mjoint::solverRow(kSolverLegIkHinge, mjoint::kChain3, 1.0f, -1.0f, false);
    case 10: return mjoint::solverRow(kSolverLegIkHinge, mjoint::kChain3, -1.0f, -1.0f, false);
    case 11: return mjoint::solverRow(kSolverLegIkUpperHelper, mjoint::kChain4, 1.0f);
    case 12: return mjoint::solverRow(kSolverLegIkUpperHelper, mjoint::kChain4, -1.0f);
    case 13: return mjoint::solverRow(kSolverLegIkLowerHelper, mjoint::kChain4, 1.0f);
    case 14: return mjoint::solverRow(kSolverLegIkLowerHelper, mjoint::kChain4, -1.0f);
    case 15: return mjoint::solverRow(kSolverTwoBoneLimb, mjoint::kChain4, 1.0f);
    case 16: return mjoint::solverRow(kSolverTwoBoneLimb, mjoint::kChain4, -1.0f);
    // Unlike the other pairs, 17 and 18 differ in the flag as well.
    case 17: return mjoint::solverRow(kSolverTargetLimbFixedReach, mjoint::kChain3, 1.0f, 0.0f, true);
    case 18: return mjoint::solverRow(kSolverTargetLimbFixedReach, mjoint::kChain3, -1.0f, 0.0f, false);
    case 21: return mjoint::solverRow(kSolverTargetLimb, mjoint::kChain3, 1.0f, 0.0f, false);
    case 22: return mjoint::solverRow(kSolverTargetLimb, mjoint::kChain3, -1.0f, 0.0f, false);
    case 54: return mjoint::solverRow(kSolverLegIkHinge, mjoint::kChain3, 1.0f, 1.0f, true);
    case 55: return mjoint::solverRow(kSolverLimbIkAxisX, mjoint::kChain3, -1.0f);
    case 56: return mjoint::solverRow(kSolverLimbIkAxisX, mjoint::kChain3, 1.0f);
    default: break;
  }
  if ((type >= 36 && type <= 41) || (type >= 48 && type <= 53)) return mjoint::solverRow(kSolverLegIkAxis, mjoint::kChain3, 0.0f);
  if (type >= 42 && type <= 47) return mjoint::solverRow(kSolverLegIkAxisAnkle, mjoint::kChain4, 0.0f);
  return SolverCall{};
}

void uModel::updateLocalMatrix() {
  uCoord::updateLocalMatrix();
  if (!mpModel || mpModel->mJointNum == 0 || !mJoint || mJointNum == 0) return;
  mjoint::easeWaist(*this);
  const ZeMatrix base = mjoint::baseMatrix(*this);
  for (u32 i = 0; i < mJointNum; ++i) {
    Joint& joint = mJoint[i];
    mjoint::runSolver(*this, base, joint.mNo, joint.mType);
    if (joint.mAttr & Joint::kAttrRotInverse) mjoint::cancelParentRotation(*this, joint);
  }
  mjoint::blendInterpolation(*this);
  mJoint[0].mTrans.y -= mWaistAdjust;
}
