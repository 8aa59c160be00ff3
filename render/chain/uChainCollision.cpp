// The chain's collision: shapes of the collision resource, fixed in the world
// or following joints of the collision model, and the stage, both pushing the
// chain's free joints out inside every solver sub-step.
#include <cmath>

#include "core/ZeError.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionQuery.h"
#include "render/chain/rChain.h"
#include "render/chain/uChain.h"
#include "render/chain/uChainMath.h"
#include "render/model/uModel.h"

namespace {

using chainmath::rowLength4;
using chainmath::rowOf;
using chainmath::translationOf;
using ColInfo = rChainCol::ColInfo;
using JointInfo = rChain::JointInfo;

// Pushes a chain's free joints out of the stage and out of the resource's shapes. setupCollision
// builds a geometry object and a motion state for each shape, and updateCollision reads the
// followed joints and splits their movement into mSolve equal steps. For each chain,
// beginCollisionSolve rewinds the shapes, stepCollision moves them on before the joints are
// tested, and collide runs the tests; endCollision makes the target the next starting place.
// Contacts edit mPos, mVel and mForce of JointWork in place, so collide belongs after the forces
// are computed and before they are integrated.
constexpr u32 kStageHitAttr = 0xDEADBEEFu;

ZeVector3 vec(const f32 (&v)[3]) { return ZeVector3(v[0], v[1], v[2]); }

// The shape's own rotation: about X by the first angle, then Y, then Z.
ZeMatrix shapeRotation(const ColInfo& s) {
  ZeMatrix m;
  ZeMatrix::makeEulerRotation(m, vec(s.mAngle), ZeVector3(0, 0, 0));
  return m;
}

// p x m as a homogeneous point, divided by its w.
ZeVector3 placePoint(const ZeVector3& p, const ZeMatrix& m) {
  const ZeVector3 q = m.transformPoint(p);
  // With row vectors the fourth column yields w. An affine matrix gives 1 and skips the division;
  // a w of 0 has no finite point, so q is returned undivided.
  const f32 w = p.x * m[0].w + p.y * m[1].w + p.z * m[2].w + m[3].w;
  return w != 0.0f && w != 1.0f ? q * (1.0f / w) : q;
}

// The quaternion of a rotation matrix (row vectors), the inverse of
// uChain::rotationOf: the trace method, or the largest diagonal element
// when the trace is not positive.
ZeQuaternion quaternionOf(const ZeMatrix& m) {
  const f32 trace = m[0].x + m[1].y + m[2].z;
  ZeQuaternion q;
  // The branches keep the sum under the root well above zero, so dividing by s stays stable. A
  // half turn about X has the diagonal (1, -1, -1) and trace -1: the second branch gives s = 4 and
  // x = 1, with y, z and w at 0.
  if (trace > 0.0f) {
    const f32 s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m[1].z - m[2].y) / s;
    q.y = (m[2].x - m[0].z) / s;
    q.z = (m[0].y - m[1].x) / s;
  } else if (m[0].x >= m[1].y && m[0].x >= m[2].z) {
    const f32 s = std::sqrt(1.0f + m[0].x - m[1].y - m[2].z) * 2.0f;
    q.x = 0.25f * s;
    q.y = (m[0].y + m[1].x) / s;
    q.z = (m[0].z + m[2].x) / s;
    q.w = (m[1].z - m[2].y) / s;
  } else if (m[1].y >= m[2].z) {
    const f32 s = std::sqrt(1.0f + m[1].y - m[0].x - m[2].z) * 2.0f;
    q.x = (m[0].y + m[1].x) / s;
    q.y = 0.25f * s;
    q.z = (m[1].z + m[2].y) / s;
    q.w = (m[2].x - m[0].z) / s;
  } else {
    const f32 s = std::sqrt(1.0f + m[2].z - m[0].x - m[1].y) * 2.0f;
    q.x = (m[0].z + m[2].x) / s;
    q.y = (m[1].z + m[2].y) / s;
    q.z = 0.25f * s;
    q.w = (m[0].y - m[1].x) / s;
  }
  return q;
}

// Interpolates from a at t = 0 to b at t = 1 along the shorter way round. q and -q are the same
// rotation, so a negative dot product flips the weight of a instead of taking the long arc. Both
// inputs must be of unit length, and the result is not normalised again.
ZeQuaternion slerp(const ZeQuaternion& a, const ZeQuaternion& b, f32 t) {
  f32 c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  f32 sign = 1.0f;
  if (c < 0.0f) {
    c = -c;
    sign = -1.0f;
  }
  f32 w0, w1;
  // Nearly equal rotations make sin(angle) vanish, so plain linear weights are used. The test also
  // catches a dot product that rounding has lifted above 1, which acos could not take.
  if (c >= 0.9999999f) {
    w0 = 1.0f - t;
    w1 = t;
  } else {
    const f32 angle = std::acos(c);
    const f32 s = std::sin(angle);
    w0 = std::sin((1.0f - t) * angle) / s;
    w1 = std::sin(t * angle) / s;
  }
  w0 *= sign;
  return ZeQuaternion{a.x * w0 + b.x * w1, a.y * w0 + b.y * w1, a.z * w0 + b.z * w1, a.w * w0 + b.w * w1};
}

// The rotation of a matrix with its rows' lengths divided out of the columns.
ZeMatrix unscaled(const ZeMatrix& m) {
  ZeMatrix r = m;
  for (int c = 0; c < 3; ++c) {
    const f32 l = rowLength4(m[c]);
    // The lengths come from the untouched m, not from r, whose columns change as the loop runs. A
    // row of zero length turns its column to zero instead of dividing by zero.
    const f32 inv = l > 0.0f ? 1.0f / l : 0.0f;
    for (int row = 0; row < 4; ++row) r[row][c] *= inv;
  }
  return r;
}

// The force along the contact's tangent that friction takes away.
ZeVector3 frictionPart(const ZeVector3& force, const ZeVector3& n, f32 mu) {
  // Removes the normal part and scales what is left, so n must be of unit length. A force of (3,
  // -4, 0) on n = (0, 1, 0) with mu = 0.5 gives (1.5, 0, 0); after the caller subtracts it, (1.5,
  // -4, 0) remains.
  return (force - n * force.dot(n)) * mu;
}

// One shape of the resource where it stands now, as contact tests read it.
struct PlacedShape {
  // Tells which of the four geometry members below placeShape has filled; the others keep their
  // defaults and must not be read.
  u32 type = 0;
  ZeSphere sphere;
  ZeCapsule capsule;
  ZeAABB box;
  ZeOBB obb;
};

// Brings the stored local geometry to its present place through mMat. False means that the shape
// has no geometry or an unknown kind, and callers then skip the contact test, which leaves out
// unset.
bool placeShape(const uChain::CollisionWork& w, PlacedShape& out) {
  if (!w.mpShape) return false;
  out.type = w.mShapeType;
  switch (w.mShapeType) {
    case ColInfo::kSphere: {
      const ZeSphere& s = static_cast<const ZeGeomSphere*>(w.mpShape)->mSphere;
      // Only the centre goes through the matrix. The radius was already scaled by the joint in
      // setupCollision, so a later change of the joint's scale does not reach it.
      out.sphere = ZeSphere(placePoint(s.c, w.mMat), s.radius());
      return true;
    }
    case ColInfo::kCapsule: {
      const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(w.mpShape)->mCapsule;
      out.capsule = ZeCapsule(placePoint(c.p0, w.mMat), placePoint(c.p1, w.mMat), c.r);
      return true;
    }
    case ColInfo::kBox: {
      const ZeAABB& b = static_cast<const ZeGeomAABB*>(w.mpShape)->mAABB;
      // Only the translation is applied, so this kind stays aligned to the world axes however the
      // followed joint turns. kRotatedBox is the kind that takes the rotation.
      const ZeVector3 t = translationOf(w.mMat);
      out.box = ZeAABB(b.min + t, b.max + t);
      return true;
    }
    case ColInfo::kRotatedBox: {
      const ZeAABB& b = static_cast<const ZeGeomAABB*>(w.mpShape)->mAABB;
      const ZeVector3 centre = (b.min + b.max) * 0.5f;
      ZeMatrix m = w.mMat;
      const ZeVector3 at = placePoint(centre, w.mMat);
      // The box is described by its half size around its own centre, so the matrix must carry the
      // placed centre as its translation and not the joint's position.
      m[3] = ZeVector4(at.x, at.y, at.z, 1.0f);
      out.obb = ZeOBB(b.max - centre, m);
      return true;
    }
    default:
      return false;
  }
}

// The joint's sphere or capsule against one placed shape: the joint's own
// contact record (normal toward the shape, signed gap).
bool contactJoint(const ZeSphere* sphere, const ZeCapsule* capsule, const PlacedShape& s, ZeContact& rec) {
  // A capsule takes precedence and the sphere is then never read, so callers pass null for the one
  // they do not use. The default cases stand for the rotated box; that holds because placeShape
  // has already turned away unknown kinds.
  if (capsule) {
    switch (s.type) {
      case ColInfo::kSphere: return ZeGeom::contactCapsuleSphere(*capsule, s.sphere, &rec, nullptr);
      case ColInfo::kCapsule: return ZeGeom::contactCapsuleCapsule(*capsule, s.capsule, &rec, nullptr);
      case ColInfo::kBox: return ZeGeom::contactAABBCapsule(s.box, *capsule, nullptr, &rec);
      default: return ZeGeom::contactCapsuleOBB(*capsule, s.obb, nullptr, &rec);
    }
  }
  switch (s.type) {
    case ColInfo::kSphere: return ZeGeom::contactSphereSphere(*sphere, s.sphere, &rec, nullptr);
    case ColInfo::kCapsule: return ZeGeom::contactCapsuleSphere(s.capsule, *sphere, nullptr, &rec);
    case ColInfo::kBox: return ZeGeom::contactSphereAABB(*sphere, s.box, &rec, nullptr);
    default: return ZeGeom::contactSphereOBB(*sphere, s.obb, nullptr, &rec);
  }
}

}  // namespace

// The work entry owns its geometry object, so copying an entry bitwise would delete the object
// twice.
uChain::CollisionWork::~CollisionWork() { delete mpShape; }

// The common gate of updateCollision, beginCollisionSolve, stepCollision and endCollision. Without
// a collision model none of them moves a shape, but collideShapes still tests the shapes where
// setup put them.
bool uChain::followsJoints() const { return mpColModel.get() && mCollisionEnable && mpCollisionWork; }

// Builds the geometry and resets the motion state of each shape, and may be run again on the same
// work array. mpCollisionWork must have room for getColInfoNum() entries. Without a resource or a
// work array it returns early and leaves the earlier count and enable flag as they were.
void uChain::setupCollision() {
  const rChainCol* resource = getCollisionResource();
  if (!resource || !mpCollisionWork) return;
  mColInfoNum = resource->getColInfoNum();
  mCollisionEnable = mColInfoNum != 0;
  const uModel* model = mpColModel.get();
  for (u32 i = 0; i < mColInfoNum; ++i) {
    const ColInfo& s = *resource->getColInfo(i);
    CollisionWork& w = mpCollisionWork[i];
    w.mFlags = s.mFlags;
    w.mShapeType = s.mKind;
    w.mMat = s.mKind == ColInfo::kRotatedBox ? shapeRotation(s) : ZeMatrix::identity();
    w.mTargetMat = w.mMat;
    w.mPrevQuat = w.mQuat = w.mTargetQuat = ZeQuaternion{};
    w.mPrevPos = w.mPos = w.mTargetPos = w.mPosStep = ZeVector3(0, 0, 0);
    w.mBlend = 0.0f;
    w.mBlendStep = 1.0f;
    // A repeated setup frees the geometry of the previous one; the pointer is cleared at once
    // because an unknown kind below assigns no new object.
    delete w.mpShape;
    w.mpShape = nullptr;
    const bool follow = (s.mFlags & ColInfo::kFlagFollow) && model && s.mKind <= ColInfo::kRotatedBox;
    const uModel::Joint* joint = follow ? model->getJoint(s32(s.mJointNo)) : nullptr;
    // Keeps a shape that should follow but has no joint apart from one that does not follow at
    // all. Such a shape is skipped by the motion methods and stays at its setup matrix.
    // mbMissingTold survives a repeated setup, so the message comes once per entry.
    w.mbJointMissing = follow && !joint;
    if (w.mbJointMissing && !w.mbMissingTold) {
      ZeMessageSink::report(ZeMessageSink::kOutputError,
                            "uChain: collision shape %u follows joint %u, which the collision model lacks\n", i,
                            u32(s.mJointNo));
      w.mbMissingTold = true;
    }
    const ZeMatrix J = joint ? joint->mWorldMat : ZeMatrix::identity();
    // The row lengths of the joint's matrix are its scale along X, Y and Z; without a joint they
    // are 1.
    const ZeVector3 l(rowLength4(J[0]), rowLength4(J[1]), rowLength4(J[2]));
    switch (s.mKind) {
      case ColInfo::kSphere: {
        auto* sphere = new ZeGeomSphere;
        // A followed joint's X scale sizes the sphere: a radius of 0.5 on a joint scaled by 2
        // becomes 1.0.
        sphere->mSphere = ZeSphere(vec(s.mPos), joint ? s.mRadius * l.x : s.mRadius);
        w.mpShape = sphere;
        break;
      }
      case ColInfo::kCapsule: {
        auto* capsule = new ZeGeomCapsule;
        ZeVector3 a = vec(s.mPos), b = vec(s.mPos2);
        f32 r = s.mRadius;
        // The scale is divided out only if no row has length zero; otherwise the ends and the
        // radius stay as the resource gives them.
        if (joint && l.x > 0.0f && l.y > 0.0f && l.z > 0.0f) {
          r *= l.y;
          a = ZeVector3(a.x / l.x, a.y / l.y, a.z / l.z);
          b = ZeVector3(b.x / l.x, b.y / l.y, b.z / l.z);
          const uModel::Joint* second =
              (s.mJointNo2 & rChainCol::kNoJoint) != rChainCol::kNoJoint ? model->getJoint(s32(s.mJointNo2)) : nullptr;
          if (second) {
            // The second joint's position in the first joint's space.
            const ZeVector3 d = translationOf(second->mWorldMat) - translationOf(J);
            ZeVector3 o;
            for (int row = 0; row < 3; ++row) {
              f32 sum = 0.0f;
              for (int k = 0; k < 3; ++k) sum += d[k] * J[row][k] / (l[k] * l[k]);
              o[row] = sum;
            }
            // With a second joint the two points are offsets from their own joints, so the divided
            // values are dropped and the second end is carried over by o. This is done once at
            // setup, so the capsule keeps its length afterwards.
            a = vec(s.mPos);
            b = vec(s.mPos2) + o;
          }
        }
        capsule->mCapsule = ZeCapsule(a, b, r);
        w.mpShape = capsule;
        break;
      }
      case ColInfo::kBox:
      case ColInfo::kRotatedBox: {
        auto* box = new ZeGeomAABB;
        // For boxes mPos is the centre and mPos2 the full size. A centre of (0, 1, 0) and a size
        // of (2, 4, 2) give the corners (-1, -1, -1) and (1, 3, 1). The turn of a rotated box
        // lives in mMat, not here.
        const ZeVector3 half = vec(s.mPos2) * 0.5f;
        box->mAABB = ZeAABB(vec(s.mPos) - half, vec(s.mPos) + half);
        w.mpShape = box;
        break;
      }
      default:
        break;  // an unknown kind takes part in no test
    }
  }
  endCollision();
}

// Sets the target of each following shape from its joint's current world matrix. It has to run
// after the collision model's matrices are updated and before the chains are solved, since
// stepCollision only replays the steps worked out here.
void uChain::updateCollision() {
  if (mpTargetModel.get()) updateBounds();
  if (!followsJoints()) return;
  const rChainCol* resource = getCollisionResource();
  const uModel* model = mpColModel.get();
  const f32 solve = mSolve ? f32(mSolve) : 1.0f;
  for (u32 i = 0; i < mColInfoNum; ++i) {
    CollisionWork& w = mpCollisionWork[i];
    if (!(w.mFlags & ColInfo::kFlagFollow) || w.mbJointMissing) continue;
    const ColInfo& s = *resource->getColInfo(i);
    const uModel::Joint* joint = model->getJoint(s32(s.mJointNo));
    if (!joint) continue;
    // With row vectors the left matrix acts first, so the box is turned by its own angles and then
    // carried along by the joint.
    w.mTargetMat = s.mKind == ColInfo::kRotatedBox ? shapeRotation(s) * joint->mWorldMat : joint->mWorldMat;
    w.mTargetPos = translationOf(w.mTargetMat);
    w.mTargetQuat = quaternionOf(unscaled(w.mTargetMat));
    // Measured from mPos, which endCollision left at the previous target. With mSolve = 4 and a
    // joint that moved 1 unit, each step covers 0.25 and the blend runs 0.25, 0.5, 0.75, 1.
    w.mPosStep = (w.mTargetPos - w.mPos) * (1.0f / solve);
    w.mBlendStep = 1.0f / solve;
    w.mBlend = 0.0f;
  }
}

// Rewinds the shapes to the start of the update, so that each chain meets the same movement and
// not the end state left by the chain before it. mMat is not rewound; stepCollision rewrites it
// before the next contact test.
void uChain::beginCollisionSolve(u32) {
  if (!followsJoints()) return;
  for (u32 i = 0; i < mColInfoNum; ++i) {
    CollisionWork& w = mpCollisionWork[i];
    if (!(w.mFlags & ColInfo::kFlagFollow) || w.mbJointMissing) continue;
    w.mPos = w.mPrevPos;
    w.mQuat = w.mPrevQuat;
    w.mBlend = 0.0f;
  }
}

// Moves the shapes one step on. solveChain calls it once per iteration, so after mSolve calls the
// shapes have reached their targets.
void uChain::stepCollision(u32) {
  if (!followsJoints()) return;
  for (u32 i = 0; i < mColInfoNum; ++i) {
    CollisionWork& w = mpCollisionWork[i];
    if (!(w.mFlags & ColInfo::kFlagFollow) || w.mbJointMissing) continue;
    w.mPos += w.mPosStep;
    w.mBlend += w.mBlendStep;
    // mQuat stays at the start rotation while mBlend grows, so each step interpolates over the
    // full arc and rounding does not pile up in the rotation.
    w.mMat = rotationOf(slerp(w.mQuat, w.mTargetQuat, w.mBlend));
    // rotationOf fills only the three rotation rows, so the translation row must be written here.
    w.mMat[3] = ZeVector4(w.mPos.x, w.mPos.y, w.mPos.z, 1.0f);
  }
}

// Makes the target the start of the next update. It must wait until the last chain is solved,
// because beginCollisionSolve rewinds to mPrevPos and mPrevQuat.
void uChain::endCollision() {
  if (!followsJoints()) return;
  for (u32 i = 0; i < mColInfoNum; ++i) {
    CollisionWork& w = mpCollisionWork[i];
    if (!(w.mFlags & ColInfo::kFlagFollow) || w.mbJointMissing) continue;
    w.mPrevQuat = w.mQuat = w.mTargetQuat;
    w.mPrevPos = w.mPos = w.mTargetPos;
    w.mMat = w.mTargetMat;
  }
}

// The shapes are tested second and see the positions the stage has already corrected. Both write
// the unit's single mHitAttr, so the last contact found decides its value.
void uChain::collide(u32 chain) {
  if (mScrCollision) collideStage(chain);
  if (mCollisionEnable && mpCollisionWork) collideShapes(chain);
}

void uChain::collideStage(u32 chain) {
  sCollision* stage = sCollision::get();
  const rChain* resource = getChainResource();
  const rChain::ChainInfo* info = resource ? resource->getChainInfo(chain) : nullptr;
  JointWork* work = chain < mChainInfoNum ? mpJointWork[chain] : nullptr;
  if (!stage || !info || !work) return;
  // One set of callbacks serves the capsule queries of the whole loop; the sphere branch uses the
  // stage's default ones.
  sCollision::QueryCallbacks capsuleCallbacks(stage, &sCollision::capsuleCastNearest, &sCollision::capsuleCastToLocal,
                                              &sCollision::capsuleCastCopy, &sCollision::nodeCastConvex,
                                              &sCollision::QueryInfo::kDefault);
  for (u32 j = 0; j < info->mJointNum; ++j) {
    const JointInfo& ji = *resource->getJointInfo(chain, j);
    if (ji.mFlags & JointInfo::kFlagFixed) continue;
    JointWork& w = work[j];
    if (ji.mCollisionKind == 2) {
      for (u32 k = 0; k < w.mLinkNum; ++k) {
        JointWork& L = work[w.mLinkIndex[k]];
        // A link is handled from its higher-numbered joint only, so a pair that lists each other
        // is not pushed twice.
        if (L.mJointNo > w.mJointNo) continue;
        ZeGeomCapsule capsule;
        // The capsule is given relative to w: one end at the origin and the other at the linked
        // joint. The position itself goes in through c, which the query moves to the corrected
        // place.
        capsule.mCapsule = ZeCapsule(ZeVector3(0, 0, 0), L.mPos - w.mPos, ji.mRadius);
        ZeVector3 c = w.mPos;
        ZeContact contact;
        if (!stage->queryWithCallbacks(capsule, c, w.mPos - w.mVel, &contact, &capsuleCallbacks)) continue;
        const ZeVector3& n = contact.normal;
        // A negative product means that the force presses against the surface. Friction has to
        // change mForce here, because the integration later in the same pass reads it.
        if (ji.mFriction > 0.0f && w.mForce.dot(n) < 0.0f) {
          const ZeVector3 t = frictionPart(w.mForce, n, ji.mFriction);
          w.mForce -= t;
          L.mForce -= t;
        }
        mHitAttr = kStageHitAttr;
        // Only the part of the correction along the normal is used. A correction of (0.3, 0.2, 0)
        // with n = (0, 1, 0) gives a push of (0, 0.2, 0), so the joint can still slide.
        const ZeVector3 push = n * (c - w.mPos).dot(n);
        w.mVel += push;
        w.mPos += push;
        // The linked joint receives the velocity change but keeps its position.
        L.mVel += push;
      }
    } else {
      ZeGeomSphere sphere;
      sphere.mSphere = ZeSphere(ZeVector3(0, 0, 0), ji.mRadius);
      ZeVector3 c = w.mPos;
      ZeContact contact;
      if (!stage->queryWithDefaultCallbacks(c, w.mPos - w.mVel, sphere, &contact)) continue;
      const ZeVector3& n = contact.normal;
      if (ji.mFriction > 0.0f && w.mForce.dot(n) < 0.0f) w.mForce -= frictionPart(w.mForce, n, ji.mFriction);
      mHitAttr = kStageHitAttr;
      const ZeVector3 push = n * (c - w.mPos).dot(n);
      w.mVel += push;
      w.mPos += push;
    }
  }
}

void uChain::collideShapes(u32 chain) {
  const rChain* resource = getChainResource();
  const rChainCol* shapes = getCollisionResource();
  const rChain::ChainInfo* info = resource ? resource->getChainInfo(chain) : nullptr;
  JointWork* work = chain < mChainInfoNum ? mpJointWork[chain] : nullptr;
  if (!info || !work || !shapes) return;
  // One contact on joint w from the test point a, with L the linked joint of
  // a capsule test (null for a sphere).
  auto resolve = [&](const JointInfo& ji, JointWork& w, JointWork* L, const ZeVector3& a, const ZeContact& rec,
                     u32 shape) {
    const ZeVector3& n = rec.normal;
    // The normal points toward the shape here, so pressing against it is a positive product, the
    // reverse of the stage test.
    if (ji.mFriction > 0.0f && w.mForce.dot(n) > 0.0f) {
      const ZeVector3 t = frictionPart(w.mForce, n, ji.mFriction);
      w.mForce -= t;
      if (L) L->mForce -= t;
    }
    mHitAttr = shapes->getColInfo(shape)->mHitAttr;
    // The gap is negative when the two overlap, which moves the point against the normal. With a
    // at the origin, n = (0, -1, 0) and a distance of -0.2, q is (0, 0.2, 0).
    const ZeVector3 q = a + n * rec.distance;
    // Both velocity changes are taken before mPos is overwritten, since the difference would be
    // zero afterwards.
    if (L) L->mVel += q - w.mPos;
    w.mVel += q - w.mPos;
    w.mPos = q;
  };
  for (u32 j = 0; j < info->mJointNum; ++j) {
    const JointInfo& ji = *resource->getJointInfo(chain, j);
    if (ji.mFlags & JointInfo::kFlagFixed) continue;
    JointWork& w = work[j];
    if (ji.mCollisionKind == 2) {
      for (u32 k = 0; k < w.mLinkNum; ++k) {
        JointWork& L = work[w.mLinkIndex[k]];
        if (L.mJointNo > w.mJointNo) continue;
        // The contacts with this link's shapes are measured from the same a, so the last one found
        // sets the position. The velocity changes add up to that final position minus a:
        // corrections to 0.2 and then 0.1 add 0.2 and -0.1.
        const ZeVector3 a = w.mPos;
        const ZeCapsule capsule(a, L.mPos, ji.mRadius);
        for (u32 i = 0; i < mColInfoNum; ++i) {
          PlacedShape s;
          ZeContact rec;
          if (placeShape(mpCollisionWork[i], s) && contactJoint(nullptr, &capsule, s, rec))
            resolve(ji, w, &L, a, rec, i);
        }
      }
    } else {
      const ZeVector3 a = w.mPos;
      const ZeSphere sphere(a, ji.mRadius);
      for (u32 i = 0; i < mColInfoNum; ++i) {
        PlacedShape s;
        ZeContact rec;
        if (placeShape(mpCollisionWork[i], s) && contactJoint(&sphere, nullptr, s, rec)) resolve(ji, w, nullptr, a, rec, i);
      }
    }
  }
}
