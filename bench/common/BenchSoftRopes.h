// Bullet soft-body ropes, the reference of the benchmarks of hanging joints:
// one soft-rigid world under gravity, ropes without collision whose first
// node is fixed, stepped a 60 Hz frame at a time in fixed sub-steps.
#pragma once

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

struct BenchSoftRopes {
  btSoftBodyRigidBodyCollisionConfiguration mConfig;
  btCollisionDispatcher mDispatcher{&mConfig};
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  btSoftRigidDynamicsWorld mWorld{&mDispatcher, &mBroadphase, &mSolver, &mConfig};
  std::vector<btSoftBody*> mRopes;

  BenchSoftRopes() {
    mWorld.setGravity(btVector3(0, -9.8f, 0));
    btSoftBodyWorldInfo& info = mWorld.getWorldInfo();
    info.m_gravity = btVector3(0, -9.8f, 0);
    info.m_sparsesdf.Initialize();
  }
  ~BenchSoftRopes() {
    for (btSoftBody* rope : mRopes) {
      mWorld.removeSoftBody(rope);
      delete rope;
    }
  }
  BenchSoftRopes(const BenchSoftRopes&) = delete;
  BenchSoftRopes& operator=(const BenchSoftRopes&) = delete;

  // A rope of `nodes` nodes from a (fixed) to b.
  void add(const btVector3& a, const btVector3& b, int nodes, int positionIterations, btScalar mass) {
    btSoftBody* rope = btSoftBodyHelpers::CreateRope(mWorld.getWorldInfo(), a, b, nodes - 2, 1);
    rope->m_cfg.piterations = positionIterations;
    rope->m_cfg.collisions = 0;
    rope->setTotalMass(mass);
    mWorld.addSoftBody(rope, 0, 0);
    mRopes.push_back(rope);
  }
  void frame(int substeps) {
    const btScalar step = btScalar(1.0 / 60.0 / substeps);
    mWorld.stepSimulation(btScalar(1.0 / 60.0), substeps, step);
  }
};
