// Path control on the main system's unit and object managers: swarm set-up
// from a path list, the launch rate and its hold-back, pushes, vanishes and
// the speed ramp.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/flow/script/resource/rPathList.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/view/model/uPathModel.h"
#include "render/resource/rModel.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"

namespace cPathControlTest {

constexpr u32 kEntries = 12;

// An owner model with a few joints and a model resource, a path list of
// twelve entries and the control; every unit gets joint number 5.
class PathWorld : public objmodeltest::MainWorld {
protected:
  PathWorld() {
    std::memset(mMap, 0xFF, sizeof(mMap));
    mMap[5] = 0;
    for (u8 i = 0; i < 4; ++i) mOwnerJoints[i].mParent = i == 0 ? uModel::kNoJoint : u8(i - 1);
    mOwnerJoints[1].mOffset = {0, 10, 0};
    mOwner.mJoint = mOwnerJoints;
    mOwner.mJointNum = 4;
    mOwner.mpModel = &mModel;
    mList = new rPathList;
    for (u32 i = 0; i < kEntries; ++i) mList->addPathInfo(new rPathList::PathInfo);
    mList->PathSpeed = 3.0f;
    mControl = std::make_unique<cPathControl>(&mOwner);
    mControl->setPathList(mList);
    mList->release();  // the control holds it from here on
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
  }
  ~PathWorld() override {
    for (u32 i = 0; i < mControl->getUnitNum(); ++i)
      if (uPathModel* unit = mControl->getUnit(i))
        unit->mJoint = nullptr, unit->mJointNum = 0, unit->mpJointNoMap = uModel::sNoJointMap;
    mControl.reset();
    mOwner.mJoint = nullptr;
    mOwner.mJointNum = 0;
    mOwner.mpModel = nullptr;
  }
  // Gives unit i a joint 5 at p.
  void placeJointFive(u32 i, const ZeVector3& p) {
    uPathModel* unit = mControl->getUnit(i);
    mUnitJoints[i].mWorldMat[3] = {p.x, p.y, p.z, 1};
    unit->mJoint = &mUnitJoints[i];
    unit->mJointNum = 1;
    unit->mpJointNoMap = mMap;
    unit->mRno1 = uPathModel::kRnoOnPath;  // following its path
  }
  u32 launched() const {
    u32 n = 0;
    for (u32 i = 0; i < mControl->getUnitNum(); ++i)
      if (const uPathModel* unit = mControl->getUnit(i)) n += unit->mRno1 == uPathModel::kRnoFall;
    return n;
  }

  rModel mModel;
  uModel mOwner;
  uModel::Joint mOwnerJoints[4];
  uModel::Joint mUnitJoints[kEntries];
  u8 mMap[256];
  rPathList* mList = nullptr;
  std::unique_ptr<cPathControl> mControl;
};

TEST_F(PathWorld, ListBuildsTheSwarmAndTheSkinOffsets) {
  ASSERT_EQ(mControl->getUnitNum(), kEntries);
  for (u32 i = 0; i < kEntries; ++i) {
    uPathModel* unit = mControl->getUnit(i);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->mpPathControl, mControl.get());
    EXPECT_TRUE(unit->isFix());
  }
  EXPECT_EQ(mControl->mSpdBase, 3.0f);
  EXPECT_EQ(mControl->mSkinOffset[1][3], ZeVector4(0, -10, 0, 1));
  EXPECT_EQ(mControl->mSkinOffset[3][3], ZeVector4(0, -10, 0, 1));  // the parent's rest position carries
  mControl->setPathList(mList);                                     // the same list: nothing happens
  EXPECT_EQ(mControl->getUnitNum(), kEntries);
  mControl->setPathList(nullptr);
  EXPECT_EQ(mControl->getUnitNum(), 0u);
  EXPECT_FALSE(mControl->createUnits(0));
}

TEST_F(PathWorld, ScatterLaunchesThreeAFrameAt60Fps) {
  mControl->startScatter(2, 0, 5, 5, 1);
  for (u32 frame = 1; frame <= 3; ++frame) {
    mControl->update();
    EXPECT_EQ(launched(), 3 * frame);
    EXPECT_EQ(mControl->mMode, cPathControl::kModeScatter);
  }
  mControl->update();
  EXPECT_EQ(launched(), kEntries);
  EXPECT_EQ(mControl->mMode, cPathControl::kModeNone);
}

TEST_F(PathWorld, DroppedUnitHoldsTheLaunchBack) {
  mControl->getUnit(4)->setState(cUnit::kStateKill);
  mControl->setGoal({0, 0, 0}, 100.0f, 1.0f);
  for (int frame = 0; frame < 10; ++frame) mControl->update();
  EXPECT_EQ(mControl->getUnit(4), nullptr);
  EXPECT_EQ(mControl->mLaunchIndex, 4u);
  EXPECT_EQ(mControl->mMode, cPathControl::kModeGather);
  EXPECT_EQ(mControl->mGatherGoal, ZeVector3(0, 20, 0));
}

TEST_F(PathWorld, PushCountsOnePastTheLimit) {
  for (u32 i = 0; i < kEntries; ++i) placeJointFive(i, {f32(i), 0, 0});
  EXPECT_EQ(mControl->pushUnitsNear({1000, 0, 0}, 3, 10.0f, true), 0u);
  EXPECT_EQ(mControl->pushUnitsNear({0, 0, 0}, 3, 100.0f, true), 3u);
  u32 pushed = 0;
  for (u32 i = 0; i < kEntries; ++i) pushed += mControl->getUnit(i)->mRno1 == 3;
  EXPECT_EQ(pushed, 4u);  // n + 1 were counted and pushed
  EXPECT_EQ(mControl->burstUnits(), kEntries - 4);
}

TEST_F(PathWorld, VanishDelaysAndSpeedRamp) {
  mControl->vanishAll(5.0f, 1.5f);
  EXPECT_EQ(mControl->mVanishTimer, 195.0f);
  for (u32 i = 0; i < kEntries; ++i) {
    const uPathModel* unit = mControl->getUnit(i);
    EXPECT_TRUE(unit->mDeathMode);
    EXPECT_GE(unit->mDeathDelay, 150.0f);
    EXPECT_LE(unit->mDeathDelay, 195.0f);
  }
  mControl->mSpd = -1.0f;
  mControl->update();
  EXPECT_FLOAT_EQ(mControl->mSpd, 0.02f);
  mControl->blowAwayFromPlayer(2);  // only kind 3 acts
  EXPECT_EQ(launched(), 0u);
}

}  // namespace cPathControlTest
