// The chain unit: resources and work records, the build from the chain
// resource and the target's pose, the reset, the frame and the settling.
#include "render/chain/uChain.h"
#include "render/chain/uChainMath.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/ZeError.h"
#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "render/chain/rChain.h"
#include "render/model/uModel.h"

// Each frame move() checks the models, captures the target's animated pose, measures how far the
// base moved, solves the chains and applies the result to the target. JointWork holds the state
// carried from step to step; restart() rebuilds it from the current pose when the chain resource,
// the target or the collision model changes. The work arrays take their lengths from the held
// resource and mChainInfoNum, so they are freed before either changes. simulate() runs the same
// solve in fixed steps for settling, either at once or queued for the next move().
ZE_DTI_DEFINE(uChain, uJointAnimator, 0, 0)
ZE_DTI_DEFINE(uChain::JointWork, ZeObject, 0, 0)
ZE_DTI_DEFINE(uChain::CollisionWork, ZeObject, 0, 0)

namespace {

constexpr f32 kStepMax = 1.2f;
constexpr f32 kCoincident = 1.1920929e-07f;  // 2^-23
constexpr f32 kCoincidentLength = 1.1920929e-06f;
constexpr f32 kFloatMax = 3.4028235e38f;

ZeAllocator* chainHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

// Returns null both for n = 0 and when the heap has no room, so users of the array test the
// pointer. freeWorkArray must get the same n, since the count is not stored with the block.
template <class T>
T* makeWorkArray(u32 n, u32 alignment) {
  if (n == 0) return nullptr;
  void* p = chainHeap()->alloc(u32(n * sizeof(T)), alignment);
  if (!p) return nullptr;
  T* a = static_cast<T*>(p);
  for (u32 i = 0; i < n; ++i) ::new (&a[i]) T;
  return a;
}

template <class T>
void freeWorkArray(T* a, u32 n) {
  if (!a) return;
  for (u32 i = n; i-- > 0;) a[i].~T();
  chainHeap()->free(a);
}

using chainmath::rowLength4;
using chainmath::rowOf;
using chainmath::translationOf;

// The depth of every joint number of the model: its count of ancestors. The
// walk stops after as many steps as the model has joints, so a parent table
// with a cycle cannot hang it.
void jointDepths(const uModel& model, u32 (&depth)[256]) {
  for (u32& d : depth) d = 0;
  for (u32 i = 0; i < model.mJointNum; ++i) {
    u32 n = 0;
    // mParent is an index into mJoint, while the result is filed under the joint number mNo. A
    // parent at or above mJointNum ends the walk, so for a line of three joints the root gets 0,
    // its child 1 and the last 2.
    for (u32 p = model.mJoint[i].mParent; p < model.mJointNum && n < model.mJointNum; p = model.mJoint[p].mParent) ++n;
    depth[model.mJoint[i].mNo] += n;
  }
}

}  // namespace

uChain::uChain() {}

uChain::~uChain() {
  setChainResource(nullptr);
  setCollisionResource(nullptr);
}

void uChain::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Chain(basic)");
  list->addAccessor<&uChain::getTargetProperty, &uChain::setTargetProperty>(this, "mpTargetModel",
                                                                            ZeProperty::kClassRef);
  list->addMember(this, "mGravity", ZeProperty::kF32, &mGravity);
  list->addMember(this, "mSpeedDump", ZeProperty::kF32, &mSpeedDump);
  list->addCustomAccessor<&uChain::getChainProperty, &uChain::setChainProperty>(this, "mpChain", "resource");
  list->addMember(this, "mChainInfoNum", ZeProperty::kU32, &mChainInfoNum);
  list->addEvent<&uChain::reset>(this, "Restart");
  // This event settles at once; the next one only stores a step count that the following move()
  // uses up.
  list->addEvent32<&uChain::simulate>(this, "Stabilize", 64);
  list->addEvent32<&uChain::setTuningWord>(this, "StabilizeForDemo", 16);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Chain(advanced)");
  list->addMember(this, "mTransApplyWorld", ZeProperty::kBool, &mTransApplyWorld);
  list->addMember(this, "mExforceFlag", ZeProperty::kBool, &mExforceFlag);
  list->addMember(this, "mExforceApplyWorld", ZeProperty::kBool, &mExforceApplyWorld);
  list->addMember(this, "mRandomDumpingFlag", ZeProperty::kBool, &mRandomDumpingFlag);
  list->addMember(this, "mScrCollision", ZeProperty::kBool, &mScrCollision);
  list->addMember(this, "mSolve", ZeProperty::kU32, &mSolve);
  list->addMember(this, "mMotionBlendRatio", ZeProperty::kF32, &mMotionBlendRatio);
  list->addMember(this, "mTimeScale", ZeProperty::kF32, &mTimeScale);
  list->addMember(this, "mLooseRange", ZeProperty::kF32, &mLooseRange);
  list->addMember(this, "mBendRegistRatio", ZeProperty::kF32, &mBendRegistRatio);
  list->addMember(this, "mRandomForceStep", ZeProperty::kF32, &mRandomForceStep);
  list->addMember(this, "mRandomExforce", ZeProperty::kVector3, &mRandomExforce);
  list->addMember(this, "mConstantExforce", ZeProperty::kVector3, &mConstantExforce);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, "Collision");
  list->addAccessor<&uChain::getColModelProperty, &uChain::setColModelProperty>(this, "mpColModel",
                                                                                ZeProperty::kClassRef);
  list->addCustomAccessor<&uChain::getCollisionProperty, &uChain::setCollisionProperty>(this, "mpCollision",
                                                                                        "resource");
  list->addMember(this, "mColInfoNum", ZeProperty::kU32, &mColInfoNum);
  list->addMember(this, "mCollisionEnable", ZeProperty::kBool, &mCollisionEnable);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// ---- Resources and work records

rChain* uChain::getChainResource() const { return mpChain.getAs<rChain>(); }
rChainCol* uChain::getCollisionResource() const { return mpCollision.getAs<rChainCol>(); }

// Gives 0 for a chain at or above mChainInfoNum, so its answer depends on that count as well as on
// the held resource.
u32 uChain::getJointWorkNum(u32 chain) const {
  const rChain* r = getChainResource();
  const rChain::ChainInfo* info = r && chain < mChainInfoNum ? r->getChainInfo(chain) : nullptr;
  return info ? info->mJointNum : 0;
}

void uChain::freeJointWork() {
  for (u32 c = 0; c < mChainInfoNum; ++c) freeWorkArray(mpJointWork[c], getJointWorkNum(c));
  chainHeap()->free(mpJointWork);
  mpJointWork = nullptr;
  // Cleared last, because the loop above and getJointWorkNum both need the old count.
  mChainInfoNum = 0;
}

void uChain::setChainResource(rChain* resource) {
  // The held resource still names the arrays' sizes while they are freed.
  if (resource) resource->addRef();
  freeJointWork();
  mpChain.set(resource);
  // Gives back the reference taken at the top, which keeps the resource alive across the swap even
  // when the caller passes the one already held.
  if (resource) resource->release();
  if (!resource) return;
  const u32 n = resource->getChainNum();
  mChainWord = resource->mTimeStamp;
  if (n) {
    mpJointWork = static_cast<JointWork**>(chainHeap()->alloc(n * sizeof(JointWork*), 16));
    if (!mpJointWork) {
      ZeMessageSink::report(ZeMessageSink::kOutputError, "uChain: no memory for %u chains\n", n);
      return;
    }
    // Must be set before the loop: getJointWorkNum would otherwise return 0 and no array would be
    // made. After a failed table allocation it stays 0, so the loops over chains do nothing.
    mChainInfoNum = n;
    for (u32 c = 0; c < n; ++c) mpJointWork[c] = makeWorkArray<JointWork>(getJointWorkNum(c), 32);
  }
  restart();
}

void uChain::freeCollisionWork() {
  freeWorkArray(mpCollisionWork, mColInfoNum);
  mpCollisionWork = nullptr;
  mColInfoNum = 0;
}

void uChain::setCollisionResource(rChainCol* resource) {
  if (resource) resource->addRef();
  freeCollisionWork();
  mpCollision.set(resource);
  if (resource) resource->release();
  if (!resource) return;
  mColWord = resource->mTimeStamp;
  const u32 n = resource->getColInfoNum();
  if (n == 0) return;
  mpCollisionWork = makeWorkArray<CollisionWork>(n, 32);
  if (!mpCollisionWork) return;
  // Set only once the array exists, so a failed allocation leaves the count at 0 with a null
  // array.
  mColInfoNum = n;
  setupCollision();
}

// ---- Property access

uModel* uChain::getTargetProperty() const { return mpTargetModel.get(); }
// Only stores the model; the next checkTargets() notices the difference from mpPrevTargetModel and
// restarts the chain.
void uChain::setTargetProperty(uModel* model) { mpTargetModel = model; }
uModel* uChain::getColModelProperty() const { return mpColModel.get(); }
void uChain::setColModelProperty(uModel* model) { mpColModel = model; }
cResource* uChain::getChainProperty() const { return mpChain.get(); }
void uChain::setChainProperty(cResource* r) { setChainResource(r ? r->castTo<rChain>() : nullptr); }
cResource* uChain::getCollisionProperty() const { return mpCollision.get(); }
void uChain::setCollisionProperty(cResource* r) { setCollisionResource(r ? r->castTo<rChainCol>() : nullptr); }

// ---- Pose access

ZeVector3 uChain::getBasePosition() const {
  const uModel* target = mpTargetModel.get();
  // Without a target the last position is returned, so a movement measured against it comes out as
  // zero.
  if (!target) return mPrevBasePos;
  if (mBaseJointNo != -1 && mBaseJointNo >= 0 && mBaseJointNo < 256)
    if (const uModel::Joint* joint = target->getJoint(mBaseJointNo)) return translationOf(joint->mWorldMat);
  return translationOf(target->mWorldMat);
}

ZeMatrix uChain::targetRotation() const {
  const uModel* target = mpTargetModel.get();
  if (!target) return ZeMatrix::identity();
  return rotationOf(target->mQuat);
}

ZeMatrix uChain::getAnimatedMatrix(u32 jointNo) const {
  const Pose* pose = getPose(jointNo);
  return pose ? pose->mWorldMat : ZeMatrix::identity();
}

void uChain::setOutputMatrix(const ZeMatrix& m, u32 jointNo) {
  if (Pose* out = getOutput(jointNo)) out->mWorldMat = m;
}

// ---- Build

void uChain::buildJointWork() {
  // Counts the call even when there is nothing to build.
  ++mSetupCount;
  uModel* target = mpTargetModel.get();
  const rChain* resource = getChainResource();
  if (!target || !resource || mChainInfoNum == 0) return;
  u32 depth[256];
  jointDepths(*target, depth);
  for (u32 c = 0; c < mChainInfoNum; ++c) {
    JointWork* work = mpJointWork[c];
    const u32 n = getJointWorkNum(c);
    if (!work) continue;
    for (u32 j = 0; j < n; ++j) {
      const rChain::JointInfo& info = *resource->getJointInfo(c, j);
      JointWork& w = work[j];
      // These defaults come before the joint lookup, so a joint the model lacks still ends up with
      // a defined state: no links and kind root.
      w.mMat = ZeMatrix::identity();
      w.mJointNo = info.mJointNo;
      w.mForce = w.mVel = ZeVector3(0, 0, 0);
      w.mLinkNum = 0;
      w.mKind = kKindRoot;
      const uModel::Joint* m = target->getJoint(s32(info.mJointNo));
      if (!m) {
        // Left out of the chain: no links point at it from its own record.
        ZeMessageSink::report(ZeMessageSink::kOutputError, "uChain: joint %u of chain %u is not in the model\n",
                              info.mJointNo, c);
        w.mPos = w.mLastPos = ZeVector3(0, 0, 0);
        continue;
      }
      const ZeMatrix& M = m->mWorldMat;
      w.mPos = w.mLastPos = translationOf(M);
      // Links sorted by depth; a neighbour pair swaps only when the second is
      // strictly shallower, so equal depths keep their file order.
      u8 links[kLinkMax];
      const u32 linkNum = info.mLinkNum;
      for (u32 k = 0; k < linkNum; ++k) links[k] = info.mLink[k];
      // Bubble sort: each pass moves the deepest remaining link to the end, so depths 3, 1, 2
      // become 1, 2, 3. The kind test further down reads only the first and last kept link and
      // depends on this order.
      for (u32 pass = 0; pass + 1 < linkNum; ++pass)
        for (u32 k = 0; k + 1 < linkNum - pass; ++k)
          if (depth[links[k + 1]] < depth[links[k]]) {
            const u8 t = links[k];
            links[k] = links[k + 1];
            links[k + 1] = t;
          }
      const u32 own = depth[info.mJointNo];
      for (u32 k = 0; k < linkNum; ++k) {
        const u8 no = links[k];
        // The value n means not found. The search skips the joint itself, so a link to its own
        // number is dropped, as is one to a joint outside this chain.
        u32 index = n;
        for (u32 o = 0; o < n; ++o)
          if (o != j && resource->getJointInfo(c, o)->mJointNo == no) {
            index = o;
            break;
          }
        const uModel::Joint* N = index < n ? target->getJoint(no) : nullptr;
        if (!N) {
          ZeMessageSink::report(ZeMessageSink::kOutputError, "uChain: link %u of joint %u (chain %u) dropped\n", no,
                                info.mJointNo, c);
          continue;
        }
        // Slots count only the links kept, so the arrays have no gaps after a drop and stay sorted
        // by depth.
        const u32 slot = w.mLinkNum++;
        w.mLinkIndex[slot] = index;
        ZeVector3 d = translationOf(N->mWorldMat) - translationOf(M);
        f32 length = d.length();
        const ZeVector3 scale(rowLength4(N->mWorldMat[0]), rowLength4(N->mWorldMat[1]), rowLength4(N->mWorldMat[2]));
        w.mRestLength[slot] = length;
        // Divides the world offset per axis by the linked joint's scale: with all three scales at
        // 2, a distance of 10 is stored as 10 in mRestLength and 5 here. It is taken before the
        // substitution below, so coincident joints keep their measured length here.
        w.mRestLengthUnscaled[slot] = ZeVector3(d.x / scale.x, d.y / scale.y, d.z / scale.z).length();
        // Two joints on the same spot give no direction, so the link gets the world's up axis and
        // a tiny nonzero rest length.
        if (length < kCoincident) {
          d = ZeVector3(0, 1, 0);
          w.mRestLength[slot] = kCoincidentLength;
        }
        // The dot products with the rows of M turn the world offset into the joint's own axes.
        // Scale in those rows changes the length, so the direction is normalised afterwards.
        ZeVector3 local(d.dot(rowOf(M, 0)), d.dot(rowOf(M, 1)), d.dot(rowOf(M, 2)));
        const f32 localLength = local.length();
        w.mRestDir[slot] = localLength > 0.0f ? local * (1.0f / localLength) : ZeVector3(0, 1, 0);
        // For a joint at depth 3, a link to depth 2 is a parent, to depth 3 the same, and to depth
        // 4 a child.
        const u32 other = depth[no];
        w.mLinkRelation[slot] = other < own ? kRelationParent : other == own ? kRelationSame : kRelationChild;
      }
      // The kind from the links kept, shallowest first.
      if (w.mLinkNum == 0) {
        w.mKind = kKindRoot;
      } else {
        // mLinkIndex holds places in the chain, so the depth is looked up through the record's
        // joint number. A joint at depth 3 linked to depths 2 and 4 is a middle, linked only to 2
        // a tip, and linked only to 4 a root. Links all at its own depth also make it a tip,
        // because that test comes first.
        const u32 shallow = depth[resource->getJointInfo(c, w.mLinkIndex[0])->mJointNo];
        const u32 deep = depth[resource->getJointInfo(c, w.mLinkIndex[w.mLinkNum - 1])->mJointNo];
        w.mKind = own >= deep ? kKindTip : own < shallow ? kKindRoot : kKindMiddle;
      }
    }
  }
  updateBounds();
}

void uChain::updateBounds() {
  if (!mScrCollision) return;
  const rChain* resource = getChainResource();
  // The box starts inside out so that the first joint replaces both corners; with no joints it
  // stays that way, minimum above maximum. A joint at 5 with radius 2 widens an axis to 3 and 7.
  mBoundsMin = ZeVector3(kFloatMax, kFloatMax, kFloatMax);
  mBoundsMax = ZeVector3(-kFloatMax, -kFloatMax, -kFloatMax);
  if (!resource) return;
  for (u32 c = 0; c < mChainInfoNum; ++c) {
    const JointWork* work = mpJointWork[c];
    for (u32 j = 0; work && j < getJointWorkNum(c); ++j) {
      const f32 r = resource->getJointInfo(c, j)->mRadius;
      const ZeVector3& p = work[j].mPos;
      for (int a = 0; a < 3; ++a) {
        if (p[a] - r < mBoundsMin[a]) mBoundsMin[a] = p[a] - r;
        if (p[a] + r > mBoundsMax[a]) mBoundsMax[a] = p[a] + r;
      }
    }
  }
}

// ---- Reset and frame

void uChain::reset() {
  ++mResetCount;
  restart();
}

// The order matters: the target's matrices are brought up to date first, because the build and the
// base position read them. Without a target it returns early and leaves the existing joint work as
// it was.
void uChain::restart() {
  uModel* target = mpTargetModel.get();
  if (!target) return;
  target->updateLocalMatrix();
  target->updateWorldMatrix();
  // The chain stands on this target now: the next check sees no change.
  bind(target);
  mpPrevTargetModel = target;
  capture();
  buildJointWork();
  mMoveDelta = ZeVector3(0, 0, 0);
  mBaseRotMat = targetRotation();
  mHitAttr = 0xFFFFFFFFu;
  // Taken from the pose just built on, so the next frame measures only movement made after the
  // restart.
  mPrevBasePos = getBasePosition();
  if (uModel* col = mpColModel.get()) {
    col->updateLocalMatrix();
    col->updateWorldMatrix();
    if (mColInfoNum) setupCollision();
  }
}

bool uChain::checkTargets() {
  // A dead target is cleared before the comparison, so its loss is seen as a change like any
  // other.
  if (uModel* target = mpTargetModel.get(); target && !target->isAlive()) mpTargetModel.clear();
  if (mpTargetModel.get() != mpPrevTargetModel) {
    restart();
    // restart() returns before recording the model when there is no target. Without this line a
    // lost target would count as a change on every call.
    mpPrevTargetModel = mpTargetModel.get();
  }
  // Switched off here but not back on when a collision resource arrives later; that is left to
  // whoever sets mCollisionEnable.
  if (!getCollisionResource()) mCollisionEnable = false;
  if (uModel* col = mpColModel.get(); col && !col->isAlive()) mpColModel.clear();
  if (mpColModel.get() != mpPrevColModel) {
    // A new collision model restarts the whole chain, so the joints also return to the target's
    // current pose.
    restart();
    mpPrevColModel = mpColModel.get();
  }
  return mpTargetModel.get() && getChainResource();
}

bool uChain::beginFrame() {
  if (!checkTargets()) return false;
  capture();
  // Movement since the end of the previous frame: a base going from x = 10 to x = 12 gives 2. It
  // has to be read before endFrame() or move() overwrites mPrevBasePos.
  mMoveDelta = getBasePosition() - mPrevBasePos;
  mBaseRotMat = targetRotation();
  mHitAttr = 0xFFFFFFFFu;
  return true;
}

void uChain::endFrame() {
  apply();
  mPrevBasePos = getBasePosition();
}

void uChain::move() {
  ++mFrameCount;
  if (!beginFrame()) return;
  if (mSettleSteps) {
    // simulate() passes through beginFrame() and endFrame(), which write mMoveDelta and
    // mPrevBasePos. Saving the value keeps this frame's own solve on the movement measured at the
    // top.
    const ZeVector3 delta = mMoveDelta;
    simulate(mSettleSteps);
    mSettleSteps = 0;
    mMoveDelta = delta;
  }
  // A long frame is cut to kStepMax, so the chain falls behind rather than taking one large step.
  // With mDeltaTime 2, mTimeScale 0.5 and mSolve 2, the step is 1.2 * 0.5 = 0.6 and the sub-step
  // 0.3.
  const f32 delta = mDeltaTime < kStepMax ? mDeltaTime : kStepMax;
  mStepTime = mTimeScale * delta;
  // An mSolve of 0 would divide by zero, so the sub-step is then the whole step.
  mSubStepTime = mSolve ? mStepTime / f32(mSolve) : mStepTime;
  updateCollision();
  for (u32 c = 0; c < mChainInfoNum; ++c) solveChain(c);
  apply();
  endCollision();
  mPrevBasePos = getBasePosition();
}

// The pose is captured once and the result applied once, so all steps settle towards the same
// animated pose. The count goes up even when beginFrame() refuses to run.
void uChain::simulate(u32 steps) {
  mSimulatedSteps += steps;
  if (!beginFrame()) return;
  for (u32 s = 0; s < steps; ++s) {
    // Settling ignores mDeltaTime, mTimeScale and mSolve for its step times, so its step length
    // does not depend on the frame rate. move() computes both values again after it.
    mStepTime = 1.0f;
    mSubStepTime = 1.0f;
    updateCollision();
    for (u32 c = 0; c < mChainInfoNum; ++c) solveChain(c);
    endCollision();
  }
  endFrame();
}
