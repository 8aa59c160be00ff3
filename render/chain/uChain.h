// Secondary motion of joint chains of an animated model (hair, straps,
// tails): each frame, after the target model has evaluated its motions, the
// unit captures the animated joint matrices, moves the chains' free joints
// and writes the joint matrices back into the target. The chain resource
// names the joints and their links; the collision resource names shapes on
// the joints of a second model, the collision model, that the chain's joints
// keep out of.
#pragma once

#include "core/math/ZeMatrix.h"
#include "render/chain/uJointAnimator.h"
#include "resource/cResourceRef.h"

class rChain;
class rChainCol;
class uModel;
class ZeGeometry;
class ZePropertyList;

class uChain : public uJointAnimator {
  ZE_DTI_DECLARE(uChain)
public:
  static constexpr u32 kLinkMax = 8;
  // Link relations: the linked joint is shallower, as deep, or deeper.
  enum : u32 { kRelationParent = 4, kRelationSame = 8, kRelationChild = 16 };
  enum : u32 { kKindMiddle = 0, kKindRoot = 1, kKindTip = 2 };

  // One joint of a chain, in resource order; filled by the build.
  class alignas(32) JointWork : public ZeObject {
    ZE_DTI_DECLARE(JointWork)
  public:
    ZeMatrix mMat;
    ZeQuaternion mBendQuat{0, 0, 0, 1};
    ZeVector3 mVel{0, 0, 0};
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mLastPos{0, 0, 0};
    ZeVector3 mForce{0, 0, 0};
    ZeVector3 mExForce{0, 0, 0};
    ZeVector3 mRandomForce{0, 0, 0};
    ZeVector3 mRestDir[kLinkMax];
    f32 mRestLength[kLinkMax] = {};
    f32 mRestLengthUnscaled[kLinkMax] = {};
    u32 mLinkIndex[kLinkMax] = {};
    u32 mLinkRelation[kLinkMax] = {};
    u32 mLinkNum = 0;  // links kept by the build (a link it cannot place is dropped)
    u32 mKind = kKindMiddle;
    u32 mJointNo = 0;
  };
  // One collision shape and where it stands this step. A shape that follows
  // a joint of the collision model moves from last frame's pose to this
  // frame's over the solver's iterations.
  class alignas(32) CollisionWork : public ZeObject {
    ZE_DTI_DECLARE(CollisionWork)
  public:
    CollisionWork() = default;
    ~CollisionWork() override;
    CollisionWork(const CollisionWork&) = delete;
    CollisionWork& operator=(const CollisionWork&) = delete;

    u32 mFlags = 0;      // the shape record's; bit 0: follows a joint
    u32 mShapeType = 0;  // 0 sphere, 1 capsule, 2 box, 3 rotated box
    ZeMatrix mMat;       // the shape's frame in the world now (rows, translation in row 3)
    ZeMatrix mTargetMat;
    ZeQuaternion mTargetQuat;
    ZeQuaternion mQuat;
    ZeQuaternion mPrevQuat;
    ZeVector3 mTargetPos{0, 0, 0};
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mPrevPos{0, 0, 0};
    f32 mBlend = 0.0f;
    f32 mBlendStep = 1.0f;
    ZeVector3 mPosStep{0, 0, 0};
    ZeGeometry* mpShape = nullptr;  // owned; in the shape's own coordinates
    // The collision model lacks the followed joint: the shape keeps its
    // set-up pose (told once per resource).
    bool mbJointMissing = false;
    bool mbMissingTold = false;
  };

  uChain();
  ~uChain() override;
  void registerProperties(ZePropertyList* list) override;

  // Holds the resource (the one held before is let go, its work freed) and,
  // for a resource, makes one work array per chain and resets. Setting the
  // resource already held rebuilds its work.
  void setChainResource(rChain* resource);
  rChain* getChainResource() const;
  void setCollisionResource(rChainCol* resource);
  rChainCol* getCollisionResource() const;

  // Puts the chain back on the target model's current pose; nothing without
  // a target. Counted in mResetCount (the set-up's own resets are not).
  virtual void reset();
  // Builds every joint's work anew from the chain resource and the target.
  void buildJointWork();
  // One frame.
  void move() override;
  // `steps` whole steps of time 1 at once (settling).
  void simulate(u32 steps);
  // The next move first runs `steps` settling steps.
  void setTuningWord(u32 steps) { mSettleSteps = steps; }
  // Target bookkeeping at the start of a step; true when a step may run.
  bool checkTargets();
  void updateBounds();
  // The animated world matrix of a target joint number (the identity for a
  // number the target lacks), and the output matrix it is given.
  ZeMatrix getAnimatedMatrix(u32 jointNo) const;
  void setOutputMatrix(const ZeMatrix& m, u32 jointNo);
  // The base position: the target's world position, or that of its joint
  // mBaseJointNo names when the target has it.
  ZeVector3 getBasePosition() const;

  // The joint work of chain `chain` (below mChainInfoNum), one per joint.
  JointWork* getJointWork(u32 chain) const { return chain < mChainInfoNum ? mpJointWork[chain] : nullptr; }
  u32 getJointWorkNum(u32 chain) const;

  // Neither moved nor drawn any more (a frozen owner's death).
  void stop() {
    setMove(false);
    setDraw(false);
  }

  // Five joint values an owner gives every joint of the chain at once (a
  // weapon fitted to one body shape); kept, not read by the solver.
  static constexpr u32 kJointValueNum = 5;
  void setEveryJointValues(const f32 (&values)[kJointValueNum]) {
    for (u32 i = 0; i < kJointValueNum; ++i) mJointValues[i] = values[i];
    mbJointValues = true;
  }

  s32 mBaseJointNo = -1;
  u32 mChainInfoNum = 0;
  u32 mChainWord = 0;
  JointWork** mpJointWork = nullptr;
  f32 mStepTime = 1.0f;
  f32 mSubStepTime = 0.5f;
  f32 mGravity = 0.98f;
  f32 mSpeedDump = 0.0f;
  u32 mSolve = 2;
  bool mTransApplyWorld = true;
  bool mExforceFlag = false;
  bool mExforceApplyWorld = false;
  bool mRandomDumpingFlag = true;
  bool mScrCollision = false;
  f32 mMotionBlendRatio = 0.0f;
  ZeVector3 mRandomExforce{0, 0, 0};
  ZeVector3 mConstantExforce{0, 0, 0};
  f32 mRandomForceStep = 10.0f;
  f32 mRandomPhase = 0.0f;
  f32 mRandomTimer = 0.0f;
  f32 mTimeScale = 1.0f;
  f32 mLooseRange = 0.2f;
  f32 mBendRegistRatio = 0.0f;
  u32 mSettleSteps = 0;
  ZeVector3 mPrevBasePos{0, 0, 0};
  ZeVector3 mMoveDelta{0, 0, 0};
  ZeMatrix mBaseRotMat;
  cUnitRef<uModel> mpColModel;
  uModel* mpPrevColModel = nullptr;  // compared only
  u32 mColInfoNum = 0;
  u32 mColWord = 0;
  CollisionWork* mpCollisionWork = nullptr;
  bool mCollisionEnable = false;
  u32 mHitAttr = 0xFFFFFFFFu;
  ZeVector3 mBoundsMin{0, 0, 0};
  ZeVector3 mBoundsMax{0, 0, 0};

  // What owners read back: how often the chain was reset and built, how many
  // settling steps and frames it was asked for.
  u32 mResetCount = 0;
  u32 mSetupCount = 0;
  u32 mSimulatedSteps = 0;
  u32 mFrameCount = 0;
  // Where an owner holds the chain from, and whether it holds it; owners that
  // reset a chain read the one and let go of the other.
  ZeVector3 mAnchorPos{0, 0, 0};
  bool mbHold = false;
  f32 mJointValues[kJointValueNum] = {};
  bool mbJointValues = false;

  // The solver: one frame of one chain, and its steps.
  void solveChain(u32 chain);
  void applySpringForces(u32 chain);
  void applyPoseForces(u32 chain);
  void applyAngleLimits(u32 chain);
  void writePose(u32 chain);

  // The rotation that turns unit vector a into unit vector b (a x Q = b).
  static ZeQuaternion shortestArc(const ZeVector3& a, const ZeVector3& b);
  // Its matrix for row vectors, translation 0.
  static ZeMatrix rotationOf(const ZeQuaternion& q);

protected:
  // The collision's steps: the shapes built for the resource and the
  // collision model, placed for a step, restarted for each chain, moved on
  // at each iteration, and the contacts of a sub-step.
  virtual void setupCollision();
  virtual void updateCollision();
  virtual void endCollision();
  virtual void beginCollisionSolve(u32 chain);
  virtual void stepCollision(u32 chain);
  virtual void collide(u32 chain);

private:
  uModel* getTargetProperty() const;
  void setTargetProperty(uModel* model);
  uModel* getColModelProperty() const;
  void setColModelProperty(uModel* model);
  cResource* getChainProperty() const;
  void setChainProperty(cResource* resource);
  cResource* getCollisionProperty() const;
  void setCollisionProperty(cResource* resource);
  void restart();
  void freeJointWork();
  void freeCollisionWork();
  bool followsJoints() const;
  void collideStage(u32 chain);
  void collideShapes(u32 chain);
  // The target's rotation (its orientation quaternion), translation 0.
  ZeMatrix targetRotation() const;
  // Steps 1-4 of a frame; false when no step may run.
  bool beginFrame();
  void endFrame();

  cResourceRef mpChain;
  cResourceRef mpCollision;
};
