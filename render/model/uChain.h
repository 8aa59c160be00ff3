// A chain of hanging joints (hair, straps, tails) that follows a target
// model. This form carries what the model owners use of it: the chain and
// chain-collision resources, the target model, the collision owner, the
// reset to the target's pose, the move bit that decides whether it
// simulates and the solver settings owners tune; the simulation itself comes
// with the chains and cloth.
#pragma once

#include "core/unit/uCoord.h"
#include "resource/cResourceRef.h"

class uModel;

class uChain : public uCoord {
  ZE_DTI_DECLARE(uChain)
public:
  uChain() = default;

  // Puts every chain joint back on the target model's pose (the chain's
  // reset).
  virtual void resetPose() { ++mResetCount; }
  // Builds the chain's joints anew from the target model and the chain
  // resource (after a change of target).
  virtual void setup() { ++mSetupCount; }
  // Runs the simulation the given number of steps at once.
  virtual void simulate(u32 steps) { mSimulatedSteps += steps; }
  void setChainResource(cResource* resource) { mChainResource.set(resource); }
  cResource* getChainResource() const { return mChainResource.get(); }
  void setCollisionResource(cResource* resource) { mCollisionResource.set(resource); }
  cResource* getCollisionResource() const { return mCollisionResource.get(); }
  // Neither simulated nor drawn any more (a frozen owner's death).
  void stop() {
    setMove(false);
    setDraw(false);
  }

  cUnitRef<uModel> mpTarget;     // the model whose joints the chain hangs on
  cUnitHandle mpCollisionOwner;  // the unit whose collision shapes the chain avoids
  u32 mResetCount = 0;
  u32 mSetupCount = 0;
  u32 mSimulatedSteps = 0;
  // Not 0: the chain's joints take the target's world transform as it moves.
  s32 mTransApplyWorld = 0;
  // The joint number of the target the chain hangs from (-1: the model's own
  // position), and where the chain's root is in the world.
  s32 mRootJoint = -1;
  ZeVector3 mRootPos{0, 0, 0};
  // Where the chain hangs from (world) and whether it is held there; owners
  // that reset a chain read the one and let go of the other.
  ZeVector3 mAnchorPos{0, 0, 0};
  bool mbHold = false;
  // Solver settings: gravity (world -Y), speed damping, iterations a frame.
  f32 mGravity = 0.98f;
  f32 mSpeedDump = 0.0f;
  u32 mSolve = 2;
  // Five joint values an owner gives every joint of the chain at once (a
  // weapon fitted to one body shape), kept here for the simulation to take
  // per joint when it comes.
  static constexpr u32 kJointValueNum = 5;
  void setEveryJointValues(const f32 (&values)[kJointValueNum]) {
    for (u32 i = 0; i < kJointValueNum; ++i) mJointValues[i] = values[i];
    mbJointValues = true;
  }
  f32 mJointValues[kJointValueNum] = {};
  bool mbJointValues = false;

private:
  cResourceRef mChainResource;
  cResourceRef mCollisionResource;
};
