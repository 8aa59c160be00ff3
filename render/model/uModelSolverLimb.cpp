// The limb solvers that aim a two-bone chain at a target the motion carries as
// a direction and a distance from the chain origin: the four-joint limb of
// types 15/16, the three-joint limb of types 5/6/21/22 and its lower-bone-reach
// variant of types 17/18. They bend both bones about the hinge the animated
// hint selects, work from local poses in the joint pass's base matrix and
// write local poses; a chain with a missing joint, a zero-length bone, a goal
// on the root or a hint along the root-target line is left as animated.
#include "render/model/uModelSolverInternal.h"

// Named, not anonymous: unity batches put the solver files in one unit.
namespace mlimb {

using Joint = uModel::Joint;

// A hint closer than this to the root-target line (the sine of the angle
// between them, about 0.001 degrees) leaves no usable bend plane: the cross
// products it gives are rounding noise.
constexpr f32 kLimbParallelSine = 1.0f / 65536.0f;

// The joints numbered n, n + 1, ... (modulo 256); false when one is missing.
template <u32 kCount>
bool limbChain(const uModel& m, u8 n, Joint* (&out)[kCount]) {
  for (u32 i = 0; i < kCount; ++i) {
    out[i] = msolve::chainJoint(m, u32(n) + i);
    if (!out[i]) return false;
  }
  return true;
}

// The local poses and the target's world matrix a limb solve may change, so
// that a solve that meets a degenerate or non-finite case puts the chain back
// exactly as the motion left it.
template <u32 kCount>
class LimbSnapshot {
public:
  LimbSnapshot(Joint* const (&joints)[kCount], Joint* target)
      : mTarget(target), mTargetWorld(target->mWorldMat) {
    for (u32 i = 0; i < kCount; ++i) {
      mJoint[i] = joints[i];
      mQuat[i] = joints[i]->mQuat;
      mTrans[i] = joints[i]->mTrans;
    }
  }
  void restore() const {
    for (u32 i = 0; i < kCount; ++i) {
      mJoint[i]->mQuat = mQuat[i];
      mJoint[i]->mTrans = mTrans[i];
    }
    mTarget->mWorldMat = mTargetWorld;
  }
  // Keeps what was written when every value is a number; restores otherwise.
  void keepIfFinite() const {
    bool finite = msolve::isFinite(mTarget->mWorldMat);
    for (u32 i = 0; i < kCount && finite; ++i) {
      const ZeQuaternion& q = mJoint[i]->mQuat;
      finite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
               msolve::isFinite(mJoint[i]->mTrans);
    }
    if (!finite) restore();
  }

private:
  Joint* mJoint[kCount];
  ZeQuaternion mQuat[kCount];
  ZeVector3 mTrans[kCount];
  Joint* mTarget;
  ZeMatrix mTargetWorld;
};

struct LimbAngles {
  f32 mRoot = 0.0f;    // the first bone's turn away from the root-target line
  f32 mMiddle = 0.0f;  // the bend between the bones
  bool mStretched = true;
};

// Law-of-cosines angles for bones l1 and l2 and a root-target distance dist
// (all at least kEpsilon); at or beyond full reach the limb is straight.
LimbAngles limbAngles(f32 l1, f32 l2, f32 dist, f32 side) {
  LimbAngles a;
  if (l1 + l2 <= dist) return a;
  a.mRoot = -side * msolve::acosClamped(msolve::lawOfCosines(l1, dist, l2));
  a.mMiddle = side * (msolve::kPi - msolve::acosClamped(msolve::lawOfCosines(l1, l2, dist)));
  a.mStretched = false;
  return a;
}

// The rotation of the limb frame: x along d (the root-target line), y the part
// of the hint vector h across it (the hinge both joints bend about) and z their
// plane's normal. False when the line is shorter than kEpsilon or the hint
// gives no plane (zero or along the line).
bool limbFrame(const ZeVector3& d, const ZeVector3& h, ZeMatrix* out) {
  const ZeVector3 e = d.cross(h);
  ZeVector3 x = d, y = e.cross(d), z = e;
  f32 dLength = 0.0f, eLength = 0.0f;
  if (!msolve::normalizeSafe(&x, &dLength) || !msolve::normalizeSafe(&z, &eLength) ||
      !msolve::normalizeSafe(&y))
    return false;
  if (eLength < kLimbParallelSine * dLength * h.length()) return false;
  *out = msolve::frameRows(x, y, z, {});
  return true;
}

// The rotation block of a matrix, translation cleared.
ZeMatrix rotationOf(const ZeMatrix& m) { return msolve::withTranslation(m, {}); }

// The target frame: the end joint's animated rotation read in model space
// (turned by the base matrix's rotation) at the target point.
ZeMatrix targetFrame(const Joint& end, const ZeMatrix& base, const ZeVector3& target) {
  return msolve::withTranslation(rotationOf(msolve::localMat(end)) * rotationOf(base), target);
}

bool positiveLengths(f32 l1, f32 l2) { return l1 >= msolve::kEpsilon && l2 >= msolve::kEpsilon; }

// The world pose of the middle joint of the three-joint limbs: bent by both
// angles, placed at the end of the upper bone turned by the root angle.
ZeMatrix middleWorld(const ZeMatrix& rootBend, const LimbAngles& a, const ZeVector3& upperBone,
                     const ZeVector3& root) {
  return msolve::withTranslation(ZeMatrix::rotationY(a.mMiddle) * rootBend,
                                 rootBend.transformVector(upperBone) + root);
}

// At or beyond full reach the straight three-joint limb keeps its lower bone:
// the end joint keeps the target's world rotation but sits at the bone's end.
ZeMatrix stretchedEnd(const ZeMatrix& target, const ZeMatrix& middle, const ZeVector3& lowerBone) {
  const ZeMatrix local = msolve::withTranslation(target * msolve::rigidInverse(middle), lowerBone);
  return local * middle;
}

// The geometry every limb solve shares once root and target are known: the
// root and middle angles and the root's bend frame [Ry(root angle) x limb
// frame | r]. False when the goal sits on the root or the bend plane is
// degenerate.
struct LimbBend {
  LimbAngles mAngles;
  ZeMatrix mRootBend;
};

bool bendLimb(const ZeVector3& root, const ZeVector3& goal, const ZeVector3& hint, f32 side, f32 l1, f32 l2,
              LimbBend* out) {
  const ZeVector3 d = (root - goal) * side;
  const f32 dist = d.length();
  ZeMatrix frame;
  if (!(dist >= msolve::kEpsilon) || !limbFrame(d, root - hint, &frame)) return false;
  out->mAngles = limbAngles(l1, l2, dist, side);
  out->mRootBend = msolve::withTranslation(ZeMatrix::rotationY(out->mAngles.mRoot) * frame, root);
  return true;
}

}  // namespace mlimb

// Four joints: root J0, J1 at the end of the upper bone, J2 at J1 carrying the
// lower bone, J3 the target joint. J0's animated translation is the hint,
// read in the frame that holds J0's parent.
void uModel::solveTwoBoneLimb(u8 n, const ZeMatrix& base, f32 side) {
  Joint* j[4];
  if (!mlimb::limbChain(*this, n, j) || j[0]->mParent >= mJointNum) return;
  const f32 l1 = j[1]->mOffset.length();
  const f32 l2 = j[3]->mOffset.length();
  if (!mlimb::positiveLengths(l1, l2)) return;

  const Joint& parent = mJoint[j[0]->mParent];
  const ZeMatrix holder = msolve::parentFrame(*this, parent, base);
  const ZeMatrix parentWorld = msolve::localMat(parent) * holder;
  ZeVector3 root = parentWorld.transformPoint(j[0]->mOffset);
  const ZeVector3 hint = root + holder.transformVector(j[0]->mTrans);
  const ZeVector3 target = msolve::row(parentWorld, 3) + j[3]->mTrans * j[3]->mLength;
  const ZeMatrix targetWorld = mlimb::targetFrame(*j[3], base, target);

  const mlimb::LimbSnapshot<4> snapshot(j, j[3]);
  j[3]->mWorldMat = targetWorld;
  onLimbSolve(j[3], &root);

  mlimb::LimbBend bend;
  if (!msolve::isFinite(root) || !mlimb::bendLimb(root, target, hint, side, l1, l2, &bend)) {
    snapshot.restore();
    return;
  }
  // J1 turns with the first bone only; J2, at the same place, takes the bend.
  const ZeMatrix upper = bend.mRootBend;
  const ZeVector3 elbow = upper.transformVector(j[1]->mOffset) + root;
  const ZeMatrix first = msolve::withTranslation(upper, elbow);
  const ZeMatrix lower = msolve::withTranslation(ZeMatrix::rotationY(bend.mAngles.mMiddle) * upper, elbow);
  // J0 keeps its animated rotation relative to the first bone's frame.
  const ZeMatrix rootWorld =
      msolve::withTranslation(mlimb::rotationOf(msolve::localMat(*j[0])) * mlimb::rotationOf(upper), root);

  msolve::writeLocalPose(j[0], rootWorld, parentWorld);
  msolve::writeLocalPose(j[1], first, rootWorld);
  msolve::writeLocalPose(j[2], lower, first);
  msolve::writeLocalPose(j[3], targetWorld, lower);
  snapshot.keepIfFinite();
}

// Three joints: root A (animated translation = hinge hint, rotation = twist),
// middle B, end C (target direction, distance and rotation). The hint is read
// in the frame of A's grandparent when hintFrame is set, else in A's parent's.
void uModel::solveTargetLimb(u8 n, const ZeMatrix& base, f32 side, bool hintFrame) {
  Joint* j[3];
  if (!mlimb::limbChain(*this, n, j) || j[0]->mParent >= mJointNum) return;
  Joint& a = *j[0];
  Joint& b = *j[1];
  Joint& c = *j[2];
  const f32 l1 = b.mOffset.length();
  const f32 l2 = c.mOffset.length();
  if (!mlimb::positiveLengths(l1, l2)) return;

  const ZeMatrix parentWorld = msolve::parentFrame(*this, a, base);
  const ZeMatrix hintWorld = hintFrame ? msolve::parentFrame(*this, mJoint[a.mParent], base) : parentWorld;
  ZeVector3 root = parentWorld.transformPoint(a.mOffset);
  const ZeVector3 hint = root + hintWorld.transformVector(a.mTrans);
  const ZeVector3 target = msolve::row(parentWorld, 3) + c.mTrans * c.mLength;

  const mlimb::LimbSnapshot<3> snapshot(j, &c);
  c.mWorldMat = mlimb::targetFrame(c, base, target);
  onLimbSolve(&c, &root);
  // The hook may have moved the target as well as the root.
  ZeMatrix goal = c.mWorldMat;

  mlimb::LimbBend bend;
  if (!msolve::isFinite(root) || !msolve::isFinite(goal) ||
      !mlimb::bendLimb(root, msolve::row(goal, 3), hint, side, l1, l2, &bend)) {
    snapshot.restore();
    return;
  }
  const ZeMatrix middle = mlimb::middleWorld(bend.mRootBend, bend.mAngles, b.mOffset, root);
  if (bend.mAngles.mStretched) {
    goal = mlimb::stretchedEnd(goal, middle, c.mOffset);
    c.mWorldMat = goal;
  }
  const ZeMatrix rootWorld = mlimb::rotationOf(msolve::localMat(a)) * bend.mRootBend;
  const ZeMatrix rootLocal = rootWorld * msolve::rigidInverse(parentWorld);

  a.setLocalMat(rootLocal);
  msolve::writeLocalPose(&b, middle, rootLocal * parentWorld);
  msolve::writeLocalPose(&c, goal, middle);
  snapshot.keepIfFinite();
}

// As solveTargetLimb with the target at the lower bone's length from the chain
// origin, the hint always in the parent's frame and the root twisted by its
// own first solution; without endJoint the end joint takes the middle joint's
// rotation. A root joint without a parent works in the base matrix.
void uModel::solveTargetLimbFixedReach(u8 n, const ZeMatrix& base, f32 side, bool endJoint) {
  Joint* j[3];
  if (!mlimb::limbChain(*this, n, j)) return;
  Joint& a = *j[0];
  Joint& b = *j[1];
  Joint& c = *j[2];
  const f32 l1 = b.mOffset.length();
  const f32 l2 = c.mOffset.length();
  if (!mlimb::positiveLengths(l1, l2)) return;

  const ZeMatrix parentWorld = msolve::parentFrame(*this, a, base);
  ZeVector3 root = parentWorld.transformPoint(a.mOffset);
  const ZeVector3 hint = root + parentWorld.transformVector(a.mTrans);
  const ZeVector3 target = msolve::row(parentWorld, 3) + c.mTrans * l2;

  const mlimb::LimbSnapshot<3> snapshot(j, &c);
  c.mWorldMat = mlimb::targetFrame(c, base, target);
  onLimbSolve(&c, &root);

  mlimb::LimbBend bend;
  if (!msolve::isFinite(root) || !msolve::isFinite(c.mWorldMat) ||
      !mlimb::bendLimb(root, msolve::row(c.mWorldMat, 3), hint, side, l1, l2, &bend)) {
    snapshot.restore();
    return;
  }
  const ZeMatrix middle = mlimb::middleWorld(bend.mRootBend, bend.mAngles, b.mOffset, root);
  if (bend.mAngles.mStretched) c.mWorldMat = mlimb::stretchedEnd(c.mWorldMat, middle, c.mOffset);

  // The root is written twice: the second pass reads the first one's rotation
  // back as its twist, so the final local rotation is the first one squared.
  const ZeMatrix inverseParent = msolve::rigidInverse(parentWorld);
  a.setLocalMat(bend.mRootBend * inverseParent);
  const ZeMatrix rootLocal = mlimb::rotationOf(msolve::localMat(a)) * bend.mRootBend * inverseParent;
  if (!endJoint) {
    for (int r = 0; r < 3; ++r) c.mWorldMat[r] = middle[r];
  }

  a.setLocalMat(rootLocal);
  msolve::writeLocalPose(&b, middle, rootLocal * parentWorld);
  msolve::writeLocalPose(&c, c.mWorldMat, middle);
  snapshot.keepIfFinite();
}
