// Leg solvers whose bend plane comes from a hint on the root joint: the
// three-joint hinge leg (hint vector or pole point, types 7-10 and 54) and
// the four-joint legs with a helper joint on the upper or the lower bone
// (types 11-14). Each bends by the law of cosines in a limb frame built from
// the root, the foot goal and the hint, and writes local poses only.
//
// A chain that cannot be solved (a joint missing from the number map, a
// bone or goal distance below 2^-23, a hint or pole point on the root-goal
// line) keeps its animated local poses: its frame would be undefined and
// the written rotations would not be rotations.
#include "render/model/uModelSolverInternal.h"

namespace mlegHelper {

using msolve::kEpsilon;
using msolve::localMat;
using msolve::rigidInverse;
using msolve::rotationX;
using msolve::row;
using msolve::withTranslation;

// Hip and upper-leg helper correctives, as shares of the knee angle.
constexpr f32 kHipCorrective = -0.2f;
constexpr f32 kUpperHelperBend = 0.35f;
// Lower-leg helper: above this knee angle (50 degrees) part of the excess
// moves from the knee to the helper, which bends further still.
constexpr f32 kKneeLimit = 0.8726646f;
constexpr f32 kKneeTransfer = 0.7f;
constexpr f32 kLowerHelperExtra = 0.25f;

// Rx(a) with translation t.
ZeMatrix bend(f32 a, const ZeVector3& t) { return withTranslation(rotationX(a), t); }

f32 length(const ZeVector3& v) { return ZeMath::sqrt(v.lengthSq()); }

// The joints numbered n + k for k < count, all of them, or false.
bool findChain(const uModel& model, u8 n, u32 count, uModel::Joint** out) {
  for (u32 k = 0; k < count; ++k)
    if (!(out[k] = msolve::chainJoint(model, n + k))) return false;
  return true;
}

// The limb frame: y from the goal toward the root, x the part of the hint
// perpendicular to that line (the hinge axis), z = x cross y the side the
// middle joint bends to, origin at the root. The cross products are those
// of the unnormalised vectors; when either is shorter than kEpsilon the bend
// plane is undefined and false is returned. z is taken as x cross y rather
// than normalised on its own so the frame stays orthonormal for hints
// nearly along the line.
bool limbFrame(const ZeVector3& toRoot, const ZeVector3& hint, const ZeVector3& root, ZeMatrix* out) {
  const ZeVector3 normal = hint.cross(toRoot);
  const ZeVector3 axis = toRoot.cross(normal);
  const f32 normalLen = length(normal), axisLen = length(axis), lineLen = length(toRoot);
  if (!(normalLen >= kEpsilon) || !(axisLen >= kEpsilon) || !(lineLen >= kEpsilon)) return false;
  const ZeVector3 x = axis * (1.0f / axisLen);
  const ZeVector3 y = toRoot * (1.0f / lineLen);
  *out = msolve::frameRows(x, y, x.cross(y), root);
  return true;
}

// Root and middle angles of a two-bone chain with bones l1 (root side) and
// l2 reaching distance d; false when the goal is at or beyond full reach.
bool bendAngles(f32 l1, f32 l2, f32 d, f32* root, f32* middle) {
  if (!(l1 + l2 > d)) return false;
  const f32 cRoot = (l1 * l1 - l2 * l2 + d * d) / (2.0f * l1 * d);
  const f32 cMiddle = (l1 * l1 + l2 * l2 - d * d) / (2.0f * l1 * l2);
  *root = -msolve::acosClamped(cRoot);
  *middle = msolve::kPi - msolve::acosClamped(cMiddle);
  return true;
}

// The foot goal, a pose in model space on the end joint, taken to world
// space and kept in the end joint's world matrix for the ground adjustment.
ZeMatrix storeGoal(uModel::Joint& end, const ZeMatrix& base) {
  end.setWorldMat(localMat(end) * base);
  return end.mWorldMat;
}

// The ground adjustment may move and turn the goal; its result is not
// needed, the goal is read back either way.
ZeMatrix adjustGoal(uModel& model, uModel::Joint& end, ZeVector3* root) {
  model.adjustFoot(&end, root);
  return end.mWorldMat;
}

// The goal rotation with a new translation, stored back on the end joint.
void moveGoal(uModel::Joint& end, ZeMatrix* goal, const ZeVector3& to) {
  *goal = withTranslation(*goal, to);
  end.setWorldMat(*goal);
}

// What the four-joint helper legs share up to the thigh frame.
struct HelperLeg {
  uModel::Joint* joint[4];
  ZeMatrix parent;                 // P
  ZeMatrix goal;                   // G, after the ground adjustment
  ZeMatrix thigh;                  // Rx(hip angle) x limb frame
  ZeMatrix limb;                   // the limb frame F
  f32 upper = 0.0f, lower = 0.0f;  // bone lengths a, b
  f32 hipAngle = 0.0f, kneeAngle = 0.0f;
  bool reached = false;
};

// Chain look-up, parent matrix, hinge hint, foot goal, lengths, angles and
// the thigh frame; the joints n + upperFrom .. n + upperTo make up the upper
// bone, the others of n + 1 .. n + 3 the lower one. False leaves the chain
// as animated.
bool setUpHelperLeg(uModel& model, u8 n, f32 side, const ZeMatrix& base, u32 upperFrom, u32 upperTo,
                    HelperLeg* leg) {
  if (!findChain(model, n, 4, leg->joint)) return false;
  uModel::Joint& hip = *leg->joint[0];
  uModel::Joint& foot = *leg->joint[3];
  leg->parent = msolve::parentFrame(model, hip, base);
  f32 upper = 0.0f, lower = 0.0f;
  for (u32 k = 1; k < 4; ++k) {
    f32& bone = (k >= upperFrom && k <= upperTo) ? upper : lower;
    bone += length(leg->joint[k]->mOffset);
  }
  if (!(upper >= kEpsilon) || !(lower >= kEpsilon)) return false;
  leg->upper = upper;
  leg->lower = lower;

  ZeVector3 r = leg->parent.transformPoint(hip.mOffset);
  const ZeVector3 hint = leg->parent.transformVector(hip.mTrans * side);
  storeGoal(foot, base);
  leg->goal = adjustGoal(model, foot, &r);
  const ZeVector3 toRoot = r - row(leg->goal, 3);
  if (!limbFrame(toRoot, -hint, r, &leg->limb)) return false;
  leg->reached = bendAngles(upper, lower, length(toRoot), &leg->hipAngle, &leg->kneeAngle);
  if (!leg->reached) leg->hipAngle = leg->kneeAngle = 0.0f;
  leg->thigh = rotationX(leg->hipAngle) * leg->limb;
  return true;
}

// Writes the local poses in chain order, or nothing when any is not finite.
void writePoses(uModel::Joint* const* joints, const ZeMatrix* poses, u32 count) {
  for (u32 k = 0; k < count; ++k)
    if (!msolve::isFinite(poses[k])) return;
  for (u32 k = 0; k < count; ++k) joints[k]->setLocalMat(poses[k]);
}

void solveHinge(uModel& model, u8 n, const ZeMatrix& base, f32 hintSign, f32 bendSign, bool polePoint) {
  uModel::Joint* chain[3];
  if (!findChain(model, n, 3, chain)) return;
  uModel::Joint& root = *chain[0];
  uModel::Joint& middle = *chain[1];
  uModel::Joint& end = *chain[2];
  const f32 upper = length(middle.mOffset), lower = length(end.mOffset);
  if (!(upper >= kEpsilon) || !(lower >= kEpsilon)) return;

  const ZeMatrix parent = msolve::parentFrame(model, root, base);
  ZeVector3 r = parent.transformPoint(root.mOffset);
  const ZeVector3 animatedGoal = row(storeGoal(end, base), 3);
  const ZeVector3 hintValue = root.mTrans * hintSign;
  // The pole point is taken against the animated goal, before the ground
  // moves it.
  const ZeVector3 hintPoint = polePoint ? r + (r - animatedGoal).cross(r - parent.transformPoint(hintValue))
                                        : r + parent.transformVector(hintValue);
  ZeMatrix goal = adjustGoal(model, end, &r);
  const ZeVector3 toRoot = r - row(goal, 3);

  ZeMatrix limb;
  if (!limbFrame(toRoot, r - hintPoint, r, &limb)) return;
  f32 rootAngle = 0.0f, middleAngle = 0.0f;
  const bool reached = bendAngles(upper, lower, length(toRoot), &rootAngle, &middleAngle);
  if (reached) {
    rootAngle *= bendSign;
    middleAngle *= bendSign;
  } else {
    rootAngle = middleAngle = 0.0f;
  }

  const ZeMatrix rootWorld = rotationX(rootAngle) * limb;
  const ZeMatrix middleWorld = bend(middleAngle, middle.mOffset) * rootWorld;
  if (!reached) {
    // Straight chain: the end joint keeps the goal's rotation at the end of
    // the lower bone.
    goal = withTranslation(goal * rigidInverse(middleWorld), end.mOffset) * middleWorld;
    end.setWorldMat(goal);
  }
  const ZeMatrix poses[3] = {rootWorld * rigidInverse(parent), middleWorld * rigidInverse(rootWorld),
                             goal * rigidInverse(middleWorld)};
  writePoses(chain, poses, 3);
}

void solveUpperHelper(uModel& model, u8 n, f32 side, const ZeMatrix& base) {
  HelperLeg leg;
  // Upper bone: helper (n + 1) and knee (n + 2); lower bone: the foot.
  if (!setUpHelperLeg(model, n, side, base, 1, 2, &leg)) return;
  uModel::Joint& helper = *leg.joint[1];
  uModel::Joint& foot = *leg.joint[3];

  const ZeVector3 knee = row(leg.limb, 3) - row(leg.thigh, 1) * leg.upper;
  const ZeMatrix shin = withTranslation(rotationX(leg.hipAngle + leg.kneeAngle) * leg.limb, knee);
  if (!leg.reached) moveGoal(foot, &leg.goal, shin.transformPoint(foot.mOffset));

  // The hip corrective turns the whole local matrix, translation included,
  // about the parent's x axis.
  const ZeMatrix hipLocal = leg.thigh * rigidInverse(leg.parent) * rotationX(kHipCorrective * leg.kneeAngle);
  const ZeMatrix helperLocal = bend(kUpperHelperBend * leg.kneeAngle, helper.mOffset);
  const ZeMatrix kneeLocal = shin * rigidInverse(helperLocal * hipLocal * leg.parent);
  const ZeMatrix poses[4] = {hipLocal, helperLocal, kneeLocal, leg.goal * rigidInverse(shin)};
  writePoses(leg.joint, poses, 4);
}

void solveLowerHelper(uModel& model, u8 n, f32 side, const ZeMatrix& base) {
  HelperLeg leg;
  // Upper bone: the knee (n + 1); lower bone: helper (n + 2) and foot.
  if (!setUpHelperLeg(model, n, side, base, 1, 1, &leg)) return;
  uModel::Joint& knee = *leg.joint[1];
  uModel::Joint& helper = *leg.joint[2];
  uModel::Joint& foot = *leg.joint[3];

  f32 kneeBend = leg.kneeAngle, helperBend = 0.0f;
  if (leg.kneeAngle > kKneeLimit) {
    const f32 excess = leg.kneeAngle - kKneeLimit;
    kneeBend = leg.kneeAngle - kKneeTransfer * excess;
    helperBend = kLowerHelperExtra * excess + kKneeTransfer * excess;
  }
  const ZeMatrix hipLocal = leg.thigh * rigidInverse(leg.parent);
  const ZeMatrix kneeLocal = bend(kneeBend, knee.mOffset);
  const ZeMatrix kneeWorld = kneeLocal * hipLocal * leg.parent;
  ZeMatrix helperWorld;
  if (leg.reached) {
    // The helper slides so that the foot, hung from it by its own offset,
    // lands on the goal.
    const ZeMatrix turned = rotationX(helperBend) * kneeWorld;
    helperWorld = withTranslation(turned, row(leg.goal, 3) - turned.transformVector(foot.mOffset));
  } else {
    helperWorld = bend(helperBend, helper.mOffset) * kneeWorld;
    moveGoal(foot, &leg.goal, helperWorld.transformPoint(foot.mOffset));
  }
  const ZeMatrix poses[4] = {hipLocal, kneeLocal, helperWorld * rigidInverse(kneeWorld),
                             leg.goal * rigidInverse(helperWorld)};
  writePoses(leg.joint, poses, 4);
}

}  // namespace mlegHelper

void uModel::solveLegIkHinge(u8 n, const ZeMatrix& base, f32 hintSign, f32 bendSign, bool polePoint) {
  mlegHelper::solveHinge(*this, n, base, hintSign, bendSign, polePoint);
}

void uModel::solveLegIkUpperHelper(u8 n, f32 side, const ZeMatrix& base) {
  mlegHelper::solveUpperHelper(*this, n, side, base);
}

void uModel::solveLegIkLowerHelper(u8 n, f32 side, const ZeMatrix& base) {
  mlegHelper::solveLowerHelper(*this, n, side, base);
}
