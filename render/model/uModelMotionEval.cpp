// Motion evaluation of the model unit: the live layers' root motion moves and
// turns the unit, and their tracks pose every joint; layer 0 writes, higher
// layers blend over it by their weight. Mirrored layers read the tracks of
// each joint's mirror partner across the model's YZ plane.
#include <cmath>

#include "render/model/uModel.h"
#include "render/model/uModelMotionMath.h"
#include "render/model/uModelRootMotion.h"

namespace modelMotion {
namespace {
// A frame this far below the end of a looping motion still lies inside it.
constexpr f32 kLoopEndMargin = 0.001f;
// Joint types whose world origin the target joints after them measure from.
constexpr u8 kTypeTarget = 20;

bool isChainType(u8 type) {
  switch (type) {
    case 5:
    case 6:
    case 15:
    case 16:
    case 17:
    case 18:
    case 21:
    case 22:
      return true;
    default:
      return false;
  }
}

// The layer's frame kept inside the motion (written back) and the frame its
// tracks are sampled at. A frame that is not a number counts as negative.
f32 clampFrame(uModel::Motion& m) {
  if (m.mAttr & kAttrNoLoop) {
    if (m.mFrame > m.mFrameMax - 1.0f) m.mFrame = m.mFrameMax - 1.0f;
  } else if (m.mFrame >= m.mFrameMax) {
    m.mFrame = m.mFrameMax - kLoopEndMargin;
  }
  if (!(m.mFrame >= 0.0f)) m.mFrame = 0.0f;
  return (m.mAttr & kAttrWholeFrames) ? std::floor(m.mFrame) : m.mFrame;
}

ZeQuaternion mirrored(ZeQuaternion q) {
  uModel::mirrorPose(nullptr, &q);
  return q;
}

// Phase 1 for one layer: its root transform at the frame, folded into the
// accumulated root change.
void rootMotion(uModel& model, u32 layer, const ZeQuaternion& unitQuat, ZeVector3* accT, ZeQuaternion* accQ) {
  uModel::Motion& m = model.mMotion[layer];
  const f32 f = clampFrame(m);
  cMotion::evalVectorTrack(&m.mRootTrans, &m.mRootTransTrack, f, m.mFrameMax, ZeVector3{});
  cMotion::evalQuatTrack(&m.mRootQuat, &m.mRootRotTrack, f, m.mFrameMax, mmotion::kIdentity);
  const bool mirror = m.mAttr & kAttrMirror;
  if (mirror) m.mRootTrans.x = -m.mRootTrans.x;

  ZeVector3 t = m.mRootTrans;
  ZeQuaternion q = m.mRootQuat;
  if (!(f + 1.0f < m.mFrameMax)) {  // inside the last frame: toward the next pass
    const f32 g = f - std::floor(f);
    t = m.mRootTrans + m.mBaseTrans * g;
    q = mmotion::mul(mmotion::slerpIdentity(m.mBaseQuat, g), m.mRootQuat);
  }

  if (!(m.mAttr & kAttrNoRoot)) {
    const f32 wT = m.mBlend * m.mRootTransTrack.mWeight;
    const f32 wR = m.mBlend * m.mRootRotTrack.mWeight;
    ZeVector3 dT = t;
    ZeQuaternion dQ = q;
    if (!(m.mAttr & kAttrAbsoluteRoot)) {
      // The root's movement since the last frame, relative to its current
      // heading, turned by the unit's rotation.
      const ZeQuaternion heading = mirror ? mirrored(q) : q;
      dT = mmotion::rotate(mmotion::mul(unitQuat, mmotion::inverse(heading)), t - m.mPrevTrans);
      dQ = mmotion::mul(mmotion::inverse(m.mPrevQuat), q);
      if (mirror) dQ = mirrored(dQ);
    }
    if (layer == 0) {
      *accT = dT;
      *accQ = dQ;
    } else {
      *accT = mmotion::lerp(*accT, dT, wT);
      *accQ = mmotion::nlerp(*accQ, dQ, wR);
    }
  }
  m.mPrevTrans = t;
  m.mPrevQuat = q;
}

bool inUnitRange(f32 v) { return v > -100000000.0f && v < 100000000.0f; }

// Phase 2: the accumulated root change applied to the unit, by layer 0's
// attributes; a value out of range or not a number is not written.
void applyRoot(uModel& model, const ZeVector3& accT, const ZeQuaternion& accQ) {
  const u16 attr = model.mMotion[0].mAttr;
  ZeVector3 p = accT;
  if (!(attr & kAttrAbsoluteRoot))
    p = {model.mPos.x + accT.x * model.mScale.x, model.mPos.y + accT.y * model.mScale.y,
         model.mPos.z + accT.z * model.mScale.z};
  if (inUnitRange(p.x) && inUnitRange(p.y) && inUnitRange(p.z)) model.mPos = {p.x, p.y, p.z, model.mPos.w};

  ZeQuaternion q = accQ;
  if (!(attr & kAttrRootRotation)) {
    q = mmotion::mul(model.mQuat, accQ);
    const f32 len = std::sqrt(mmotion::dot(q, q));
    q = {q.x / len, q.y / len, q.z / len, q.w / len};  // zero length: not a number, not written
  }
  if (inUnitRange(q.x) && inUnitRange(q.y) && inUnitRange(q.z) && inUnitRange(q.w)) model.mQuat = q;
}

// The local poses of the joints evaluated so far in one layer, for the chain
// origins; a joint not evaluated (yet) in the layer stands in with its pose.
// Plain floats: the scratch lives on the stack and is not cleared per call.
struct LayerPoses {
  f32 (*quat)[4];
  f32 (*trans)[4];
  u8* seen;
};

// The world position of `joint`'s parent from the layer's local poses: the
// parents' transforms applied from the nearest up, then the unit's rotation
// and position. The walk stops at a root, a parent outside the joints or
// after as many steps as there are joints.
ZeVector3 chainOrigin(const uModel& model, const LayerPoses& poses, u32 joint) {
  ZeVector3 p{};
  u32 a = model.mJoint[joint].mParent;
  for (u32 steps = 0; a < model.mJointNum && steps < model.mJointNum; ++steps) {
    const uModel::Joint& parent = model.mJoint[a];
    if (poses.seen[a]) {
      const f32* q = poses.quat[a];
      const f32* t = poses.trans[a];
      p = mmotion::rotate({q[0], q[1], q[2], q[3]}, p) + ZeVector3{t[0], t[1], t[2]};
    } else {
      p = mmotion::rotate(parent.mQuat, p) + parent.mTrans;
    }
    a = parent.mParent;
  }
  return mmotion::rotate(model.mQuat, p) + model.mPos;
}

// Phase 3 for one layer.
void poseJoints(uModel& model, u32 layer, const LayerPoses& poses, ZeVector3* origin) {
  uModel::Motion& m = model.mMotion[layer];
  uModel::MotionJoint* mj = m.mpMotionJoint;
  if (!mj) return;
  const f32 f = (m.mAttr & kAttrWholeFrames) ? std::floor(m.mFrame) : m.mFrame;
  const f32 b = m.mBlend;
  const bool mirror = m.mAttr & kAttrMirror;
  const u32 jointNum = model.mJointNum;
  for (u32 j = 0; j < jointNum; ++j) poses.seen[j] = 0;

  for (u32 j = 0; j < jointNum; ++j) {
    uModel::Joint& joint = model.mJoint[j];
    if (joint.mAttr & uModel::Joint::kAttrNoMotion) continue;
    // A partner index outside the joints counts as none.
    const bool partner = mirror && joint.mSymmetry < jointNum;
    uModel::MotionJoint& e = mj[partner ? joint.mSymmetry : j];

    const bool rotTrack = e.mRotTrack.mpTrack;
    const bool transTrack = e.mTransTrack.mpTrack;
    const bool target = joint.mType == kTypeTarget;
    const bool chain = isChainType(joint.mType);
    // Layer 0 writes what it evaluates into the joint, so a chain origin
    // reading a joint it has passed finds the same pose in the joint as in
    // the layer's record; only a target's record (its translation before it
    // becomes a direction) differs. A plain joint without tracks is left as
    // it is.
    const bool remember = layer != 0 || target;
    if (!remember && !chain && !rotTrack && !transTrack && !e.mScaleTrack.mpTrack) continue;

    ZeQuaternion q = joint.mQuat;
    ZeVector3 t = joint.mTrans;
    ZeVector3 s = joint.mScale;
    if (rotTrack) cMotion::evalQuatTrack(&q, &e.mRotTrack, f, m.mFrameMax, mmotion::kIdentity);
    if (transTrack) cMotion::evalVectorTrack(&t, &e.mTransTrack, f, m.mFrameMax, joint.mTrans);
    if (e.mScaleTrack.mpTrack)
      cMotion::evalVectorTrack(&s, &e.mScaleTrack, f, m.mFrameMax, ZeVector3{1, 1, 1});
    if (partner) uModel::mirrorPose(transTrack ? &t : nullptr, rotTrack ? &q : nullptr);

    if (remember) {
      f32* remembered = poses.quat[j];
      remembered[0] = q.x, remembered[1] = q.y, remembered[2] = q.z, remembered[3] = q.w;
      remembered = poses.trans[j];
      remembered[0] = t.x, remembered[1] = t.y, remembered[2] = t.z;
      poses.seen[j] = 1;
    }

    if (chain) {
      *origin = chainOrigin(model, poses, j);
    } else if (target) {
      // The target's direction from the chain origin, and its distance.
      const ZeVector3 v = mmotion::rotate(model.mQuat, t) + model.mPos - *origin;
      const f32 len = v.length();
      t = len >= mmotion::kMinLength ? v * (1.0f / len) : v;
      if (layer == 0) {
        joint.mLength = len;
      } else {
        const f32 wt = e.mTransTrack.mWeight * b;
        joint.mLength = (1.0f - wt) * joint.mLength + wt * len;
      }
    }

    if (layer == 0) {
      joint.mQuat = q;
      joint.mTrans = t;
      joint.mScale = s;
      continue;
    }
    joint.mQuat = mmotion::nlerp(joint.mQuat, q, e.mRotTrack.mWeight * b);
    joint.mScale = mmotion::lerp(joint.mScale, s, e.mScaleTrack.mWeight * b);
    joint.mTrans = mmotion::lerp(joint.mTrans, t, e.mTransTrack.mWeight * b);
    if (target) {
      const f32 len = joint.mTrans.length();
      if (len >= mmotion::kMinLength) joint.mTrans = joint.mTrans * (1.0f / len);
    }
  }
}

}  // namespace
}  // namespace modelMotion

namespace modelMotion {
void applyRootMotion(uModel& model) {
  const u32 live = liveLayers(model);
  ZeVector3 accT{};
  ZeQuaternion accQ = kIdentity;
  const ZeQuaternion unitQuat = model.mQuat;
  for (u32 i = 0; i < live; ++i)
    if (model.mMotion[i].mMotionNo != uModel::kNoMotion) rootMotion(model, i, unitQuat, &accT, &accQ);
  applyRoot(model, accT, accQ);
}
}  // namespace modelMotion

void uModel::evaluateMotion() {
  mmotion::applyRootMotion(*this);
  const u32 live = mmotion::liveLayers(*this);
  if (mMotion[0].mAttr & mmotion::kAttrRootOnly || !mJoint) return;
  // Scratch for the chain origins; the joint count fits in a byte.
  alignas(16) f32 quat[256][4];
  alignas(16) f32 trans[256][4];
  u8 seen[256];
  const mmotion::LayerPoses poses{quat, trans, seen};
  ZeVector3 origin = mPos;  // from the unit's position each evaluation
  for (u32 i = 0; i < live; ++i)
    if (mMotion[i].mMotionNo != kNoMotion) mmotion::poseJoints(*this, i, poses, &origin);
}

void uModel::mirrorPose(ZeVector3* t, ZeQuaternion* q) {
  if (t) t->x = -t->x;
  if (!q) return;
  // The rotation mirrored across the YZ plane is (x, -y, -z, w); it is taken
  // back through its matrix so the sign comes out as a matrix conversion
  // gives it (w positive while the trace is).
  const ZeQuaternion r{q->x, -q->y, -q->z, q->w};
  const f32 x2 = r.x + r.x, y2 = r.y + r.y, z2 = r.z + r.z;
  f32 m[3][3];
  m[0][0] = 1.0f - (r.y * y2 + r.z * z2);
  m[0][1] = r.x * y2 + r.w * z2;
  m[0][2] = r.x * z2 - r.w * y2;
  m[1][0] = r.x * y2 - r.w * z2;
  m[1][1] = 1.0f - (r.x * x2 + r.z * z2);
  m[1][2] = r.y * z2 + r.w * x2;
  m[2][0] = r.x * z2 + r.w * y2;
  m[2][1] = r.y * z2 - r.w * x2;
  m[2][2] = 1.0f - (r.x * x2 + r.y * y2);
  const f32 trace = m[0][0] + m[1][1] + m[2][2];
  f32 out[4];  // x, y, z, w
  if (trace > 0.0f) {
    const f32 s = std::sqrt(trace + 1.0f);
    const f32 k = 0.5f / s;
    out[3] = 0.5f * s;
    out[0] = (m[1][2] - m[2][1]) * k;
    out[1] = (m[2][0] - m[0][2]) * k;
    out[2] = (m[0][1] - m[1][0]) * k;
  } else {
    u32 i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    const u32 j = (i + 1) % 3, k = (j + 1) % 3;
    const f32 s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    const f32 r2 = 0.5f / s;
    out[i] = 0.5f * s;
    out[3] = (m[j][k] - m[k][j]) * r2;
    out[j] = (m[i][j] + m[j][i]) * r2;
    out[k] = (m[i][k] + m[k][i]) * r2;
  }
  *q = {out[0], out[1], out[2], out[3]};
}
