// The character unit: motion layers and failed starts, the montage rule, the
// routing of character resources (chain before and after its collision), the
// warp test by stage, the twist joint and the body tilt against Eigen, and
// the navigation mark.
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <cstring>

#include "core/unit/sUnit.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/adjust/rNeck.h"
#include "game/pawn/character/cShapeEx.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/sub/cPathControl.h"
#include "render/chain/rChain.h"
#include "game/view/model/uChainEx.h"
#include "render/resource/rModelMontage.h"
#include "render/resource/rShape.h"
#include "tests/game/pawn/character/CharacterTestSupport.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MontageWriter.h"

namespace {

using chrtest::CharacterRig;
using chrtest::emptyMotion;
using chrtest::tCharacter;
using pawnact::BorrowedSystem;

// ---- Motion layers.

TEST(CharacterLayers, StartsRecordLayerZeroAndFailuresReadFinished) {
  CharacterRig rig({0, 5});
  // List 0 with a motion 0 is all there is, so any other number names a motion that cannot be
  // found.
  ASSERT_TRUE(rig.addMotions({emptyMotion(10)}, 0));
  struct Case {
    s32 mLayer;
    u32 mNo;
    bool mStarted;
    bool mFailedFrames;  // both frame counters at 10000
    s32 mList, mIndex;   // layer 0's record afterwards
  };
  // The high byte gives the list and the low byte the motion: 0x0203 is list 2, motion 3. The list
  // keeps four bits, so 0xffff is recorded as 15 and 255. The cases share one unit and run in
  // order; the last two expect the record that the stop left behind.
  const Case cases[] = {
      {0, 0x0000, true, false, 0, 0},
      {0, 0x0203, false, true, 2, 3},      // a motion that does not exist
      {0, 0xffff, false, false, 15, 255},  // a stop is not a failure
      {1, 0x0107, false, true, 15, 255},   // other layers leave the record
      {8, 0x0000, false, false, 15, 255},  // no such layer: nothing written
  };
  for (const Case& c : cases) {
    const bool started = rig.unit.playLayerMotion(c.mLayer, c.mNo, 0.0f, 0.0f, 1.0f, 0);
    EXPECT_EQ(started, c.mStarted) << c.mNo;
    EXPECT_EQ(rig.unit.mLayer0List, c.mList) << c.mNo;
    EXPECT_EQ(rig.unit.mLayer0Index, c.mIndex) << c.mNo;
    // Layer 8 has no entry in mMotion, so its case must not index the array.
    if (c.mLayer < 8) {
      const uModel::Motion& m = rig.unit.mMotion[c.mLayer];
      EXPECT_EQ(m.mFrame == uCharacter::kFailedFrame && m.mSequenceEnd == uCharacter::kFailedFrame, c.mFailedFrames)
          << c.mNo;
    }
  }
}

TEST(CharacterLayers, StopsUpperLayersAndResetsWeightsButNotLayerEight) {
  CharacterRig rig({0});
  ASSERT_TRUE(rig.addMotions({emptyMotion(10)}, 0));
  for (s32 layer = 0; layer < 4; ++layer) rig.unit.playLayerMotion(layer, 0, 0.0f, 0.0f, 1.0f, 0);
  // The same weight everywhere shows which layers the reset writes: 0 goes to 1, 1 to 5 go to 0,
  // and 6 keeps 0.5.
  for (uModel::Motion& m : rig.unit.mMotion) m.mBlend = 0.5f;
  // A layer that does not exist is ignored; the four started motions go on.
  rig.unit.stopLayerMotion(8);
  for (s32 layer = 0; layer < 4; ++layer) EXPECT_EQ(rig.unit.mMotion[layer].mMotionNo, 0) << layer;
  rig.unit.stopUpperLayers();
  EXPECT_EQ(rig.unit.mMotion[0].mMotionNo, 0);
  for (s32 layer = 1; layer < 4; ++layer) EXPECT_EQ(rig.unit.mMotion[layer].mMotionNo, uModel::kNoMotion) << layer;
  EXPECT_EQ(rig.unit.mMotion[0].mBlend, 1.0f);
  for (u32 layer = 1; layer <= 5; ++layer) EXPECT_EQ(rig.unit.mMotion[layer].mBlend, 0.0f) << layer;
  EXPECT_EQ(rig.unit.mMotion[6].mBlend, 0.5f);
}

// ---- Montage.

// Five montages whose scales are 1 to 5; part 3 is key 1's, shown by each.
rModelMontage* fiveMontages() {
  montageWriter::Montage m;
  m.entries = {{3, 1, 1u}};
  for (u32 i = 0; i < 5; ++i) {
    montageWriter::Record r;
    // The scale is the entry number plus one, so the unit's scale tells which entry was applied.
    r.scale = f32(i + 1);
    m.records.push_back(r);
  }
  auto* montage = new rModelMontage;
  // EXPECT is used because a gtest ASSERT returns without a value, which a function returning a
  // pointer does not allow.
  EXPECT_TRUE(loadBytes(*montage, montageWriter::build(m)));
  return montage;
}

// The last two digits are clamped to the existing entries and the hundreds are added back: 7
// becomes 4, and 207 becomes 200 + 4.
TEST(CharacterMontage, ClampsWithinItsHundredAndAppliesOnlyExistingEntries) {
  tCharacter unit;
  unit.setMontage(7);
  EXPECT_EQ(unit.mMontageNo, 7) << "without a resource the number is only stored";
  rModelMontage* montage = fiveMontages();
  struct Case {
    u32 mNo;
    s32 mStored;
    f32 mScale;  // 0: nothing applied
    bool mKeyPartShown;
  };
  // The hundreds are kept but name no entry: 207 is stored as 204 and, like
  // 100, applies nothing (no scale, and key 1's part is not hidden).
  const Case cases[] = {{2, 2, 3.0f, true},       {7, 4, 5.0f, true}, {207, 204, 0.0f, true},
                        {100, 100, 0.0f, true}, {3, 3, 4.0f, true}};
  unit.mMontage.set(montage);
  for (const Case& c : cases) {
    // Zeroed before each case, so a scale that is still 0 means that no entry was applied.
    unit.mScale = ZeVector3(0, 0, 0);
    unit.setMontage(c.mNo);
    EXPECT_EQ(unit.mMontageNo, c.mStored) << c.mNo;
    EXPECT_EQ(unit.mScale.x, c.mScale) << c.mNo;
    EXPECT_EQ(unit.getPartDisp(3), c.mKeyPartShown) << c.mNo;
  }
  montage->release();
}

TEST(CharacterMontage, ArrivingMontageAppliesTheStoredNumberOrEntryZero) {
  rModelMontage* montage = fiveMontages();
  {
    tCharacter unit;
    unit.mScale = ZeVector3(0, 0, 0);
    EXPECT_TRUE(unit.setResource(montage, 0));
    // With no number stored, entry 0 is applied for its looks, yet the stored number stays
    // kNoMontage.
    EXPECT_EQ(unit.mScale.y, 1.0f) << "entry 0";
    EXPECT_EQ(unit.mMontageNo, uCharacter::kNoMontage);
  }
  {
    tCharacter unit;
    // The number is set before the montage arrives, as an early setMontage would leave it. Entry 3
    // then gives scale 4.
    unit.mMontageNo = 3;
    EXPECT_TRUE(unit.setResource(montage, 0));
    EXPECT_EQ(unit.mScale.y, 4.0f);
    EXPECT_EQ(unit.mMontageNo, 3);
  }
  montage->release();
}

// ---- Resource routing.

TEST(CharacterResources, ChainCollisionBeforeTheChainFallsThrough) {
  BorrowedSystem<sUnit> units;
  tCharacter unit;
  auto* collision = new rChainCol;
  auto* chain = new rChain;
  // The refused collision is not remembered for later, so it has to be given again once the chain
  // exists.
  EXPECT_FALSE(unit.setResource(collision, 0)) << "no chain unit yet: the pawn takes nothing";
  EXPECT_EQ(unit.isChainActive(), false);
  EXPECT_EQ(unit.setChainMove(true), nullptr);

  ASSERT_TRUE(unit.setResource(chain, 0));
  // The chain resource made the chain unit, which takes the character as its target model and is
  // marked fixed until the character lets it go.
  uChainEx* chainUnit = unit.getChain();
  ASSERT_NE(chainUnit, nullptr);
  EXPECT_EQ(chainUnit->getChainResource(), chain);
  EXPECT_EQ(chainUnit->mpTargetModel.get(), &unit);
  EXPECT_TRUE(chainUnit->isFix()) << "not killed by others";
  EXPECT_EQ(chainUnit->getMoveLine(), uCharacter::kChainLine);

  EXPECT_TRUE(unit.setResource(collision, 0));
  EXPECT_EQ(chainUnit->getCollisionResource(), collision);
  EXPECT_EQ(chainUnit->mpColModel.get(), &unit);

  // The move switch answers with the chain unit it changed, or null without one as above.
  EXPECT_EQ(unit.setChainMove(false), chainUnit);
  EXPECT_FALSE(chainUnit->mFlags & cUnit::kFlagMove);
  // A reset raises both counters once and also turns movement back on, undoing the switch above.
  unit.resetChain();
  EXPECT_EQ(chainUnit->mResetCount, 1u);
  EXPECT_EQ(chainUnit->mStepExCount, 1u);
  EXPECT_TRUE(chainUnit->mFlags & cUnit::kFlagMove);

  // A second chain resource replaces the chain unit; the first one goes.
  auto* chain2 = new rChain;
  // The old chain unit loses its fixed mark and is put into the kill state. It is marked but not
  // yet deleted, so the old pointer can still be read below.
  ASSERT_TRUE(unit.setResource(chain2, 0));
  uChainEx* second = unit.getChain();
  ASSERT_NE(second, chainUnit);
  EXPECT_FALSE(chainUnit->isFix());
  EXPECT_EQ(chainUnit->getState(), cUnit::kStateKill);

  // Destroying the character treats the current chain unit as a replacement does: unfixed, then
  // killed, with the character's own link cleared.
  unit.destroy();
  EXPECT_EQ(unit.getChain(), nullptr);
  EXPECT_FALSE(second->isFix());
  EXPECT_EQ(second->getState(), cUnit::kStateKill);
  collision->release();
  chain->release();
  chain2->release();
}

TEST(CharacterResources, ShapeAndPathListGoToTheirMembers) {
  tCharacter unit;
  unit.init();
  auto* shape = new rShape;
  auto* paths = new rPathList;
  // The resource becomes the shape itself, and the four target slots stay empty.
  EXPECT_TRUE(unit.setResource(shape, 0));
  ASSERT_NE(unit.mpShapeEx, nullptr);
  EXPECT_EQ(unit.mpShapeEx->getShapeRes(), shape);
  for (u32 n = 0; n < cShapeEx::kTargetNum; ++n) EXPECT_EQ(unit.mpShapeEx->getTargetRes(n), nullptr);
  // init does not make the path control; it appears when the first path list arrives.
  EXPECT_EQ(unit.mpPathControl, nullptr);
  EXPECT_TRUE(unit.setResource(paths, 0));
  ASSERT_NE(unit.mpPathControl, nullptr);
  EXPECT_EQ(unit.mpPathControl->getPathList(), paths);
  EXPECT_EQ(unit.mpPathControl->getOwner(), &unit);
  unit.destroy();
  EXPECT_EQ(unit.mpShapeEx, nullptr);
  EXPECT_EQ(unit.mpPathControl, nullptr);
  shape->release();
  paths->release();
}

TEST(CharacterResources, JointHelperAndLookAtTakeTheirsAndSwitchesAnswerTrueWithoutThem) {
  tCharacter unit;
  auto* joints = new rJointEx;
  joints->add(rJointEx::kRowTwist, new cJointTwist);
  auto* neck = new rNeck;
  // Before init there is neither helper nor look-at. The joint resource is claimed but kept
  // nowhere, while the neck resource is passed on and refused.
  EXPECT_TRUE(unit.setResource(joints, 0)) << "taken even without a helper";
  EXPECT_FALSE(unit.setResource(neck, 0)) << "without a look-at the pawn gets it, and takes nothing";
  // Without a helper the switches read as asleep, so a caller need not test for the helper first.
  EXPECT_TRUE(unit.getJointExSleep());
  EXPECT_TRUE(unit.getJointExSleepTwist());
  EXPECT_TRUE(unit.getJointExSleepCombination());
  EXPECT_EQ(unit.getJointExResource(), nullptr);

  unit.init();
  ASSERT_NE(unit.mpJointEx, nullptr);
  ASSERT_NE(unit.mpNeck, nullptr);
  EXPECT_EQ(unit.mpJointEx->getModel(), &unit);
  EXPECT_TRUE(unit.setResource(joints, 0));
  EXPECT_EQ(unit.getJointExResource(), joints);
  // A value put in by hand, so the limit read back below can be traced to this resource.
  neck->mEyeLimitAngUp = 0.25f;
  EXPECT_TRUE(unit.setResource(neck, 0));
  EXPECT_EQ(unit.mpNeck->mEyeLimitUp.x, 0.25f) << "the neck's values come from the resource";
  ASSERT_EQ(unit.mpJointEx->getWorkNum(), 1u);
  // One twist row gives one work value. The accessor is read-only, so the cast lets the test put
  // in a value and see whether it gets wiped.
  f32* work = const_cast<f32*>(unit.mpJointEx->getWork());
  struct Case {
    s32 mState;
    f32 mWork;
  };
  // An event action's states 2 and up (finished, aborted, constructed) restart the twist memory.
  const Case cases[] = {{0, 1.5f}, {1, 1.5f}, {2, 0.0f}, {4, 0.0f}, {5, 0.0f}};
  for (const Case& c : cases) {
    // Written again for every case, because a restart in one case would leave 0 for the next.
    work[0] = 1.5f;
    pawnact::tJournalEvent action;
    action.mState = c.mState;
    unit.onEventActionState(&action);
    EXPECT_EQ(work[0], c.mWork) << c.mState;
  }
  work[0] = 1.5f;
  // This unit has no motion lists, so the restart does not depend on the motion being found.
  unit.playLayerMotion(2, 0x0101, 0.0f, 0.0f, 1.0f, 0);
  EXPECT_EQ(work[0], 0.0f) << "every motion start restarts it";
  EXPECT_FALSE(unit.getJointExSleep());
  unit.setJointExSleep(true);
  unit.setJointExSleepTwist(true);
  unit.setJointExSleepCombination(true);
  EXPECT_TRUE(unit.mpJointEx->Sleep && unit.mpJointEx->SleepTwist && unit.mpJointEx->SleepCombination);
  unit.destroy();
  EXPECT_EQ(unit.mpJointEx, nullptr);
  EXPECT_EQ(unit.mpNeck, nullptr);
  joints->release();
  neck->release();
}

// ---- Init: the members and the warp test by stage.

TEST(CharacterInit, StagesOneHundredNineAndTwoHundredKeepTheWarpTestOff) {
  BorrowedSystem<sInfoMan> info;
  struct Case {
    s32 mStage;
    f32 mWarp;
  };
  // The threshold is a squared distance, 2500 for 50 units, and -1 turns the test off. Stage 101
  // shows that 109 is a single stage and not part of a range.
  const Case cases[] = {{109, -1.0f}, {200, -1.0f}, {101, 2500.0f}, {0, 2500.0f}};
  for (const Case& c : cases) {
    // The stage must be in place before init, which is where the threshold is chosen.
    info->getLiveGameInfo().mProgress.mStage = c.mStage;
    tCharacter unit;
    unit.init();
    EXPECT_EQ(unit.mWarpDistSq, c.mWarp) << c.mStage;
    ASSERT_NE(unit.mpShapeEx, nullptr);
    EXPECT_EQ(unit.mpShapeEx->mpOwner, &unit);
    // Set by hand as an activation would, so that there is something for the frame start to clear.
    unit.mpShapeEx->mbActive = true;
    unit.frameBegin();
    EXPECT_FALSE(unit.mpShapeEx->mbActive) << "cleared at the start of every frame";
  }
  info->getLiveGameInfo().mProgress.mStage = 0;
}

// ---- Twist.

ZeQuaternion quatOf(const Eigen::Quaternionf& q) { return {q.x(), q.y(), q.z(), q.w()}; }

TEST(CharacterTwist, JointZeroLeavesTheJointPassAloneAndATwistTurnsAboutY) {
  // Two rigs in the same pose: one runs the plain joint pass and serves as the reference for the
  // other.
  CharacterRig plain({0, 5, 9});
  CharacterRig twisted({0, 5, 9});
  const Eigen::Quaternionf pose(Eigen::AngleAxisf(0.7f, Eigen::Vector3f(0.3f, 0.8f, -0.5f).normalized()));
  for (CharacterRig* rig : {&plain, &twisted})
    for (u32 j = 0; j < 3; ++j) rig->joint(j).mQuat = quatOf(pose);
  // The qualified call goes past the character's override and runs the model's own pass.
  plain.unit.uModel::updateLocalMatrix();
  twisted.unit.updateLocalMatrix();
  for (u32 j = 0; j < 3; ++j)
    EXPECT_EQ(std::memcmp(&plain.joint(j).mQuat, &twisted.joint(j).mQuat, sizeof(ZeQuaternion)), 0) << j;

  const ZeQuaternion before = twisted.joint(1).mQuat;
  // The twist joint is given by its joint number, not its index: number 5 is entry 1 of this rig.
  // Number 0 means no twist, even though a joint 0 exists.
  twisted.unit.mTwistJoint = 5;
  // The angle is in degrees; the expected rotation below converts it, 75 being about 1.309
  // radians.
  twisted.unit.mTwistAngle = 75.0f;
  twisted.unit.updateLocalMatrix();
  // Eigen's constructor takes w first, while ZeQuaternion stores it last.
  const Eigen::Quaternionf q(before.w, before.x, before.y, before.z);
  // The twist stands on the left, so it turns about the Y axis outside the joint's own rotation.
  // The other order would turn about the joint's already rotated Y.
  const Eigen::Quaternionf expect = Eigen::Quaternionf(Eigen::AngleAxisf(75.0f * 3.14159265f / 180.0f,
                                                                         Eigen::Vector3f::UnitY())) * q;
  const ZeQuaternion& got = twisted.joint(1).mQuat;
  EXPECT_NEAR(got.x, expect.x(), 1e-5f);
  EXPECT_NEAR(got.y, expect.y(), 1e-5f);
  EXPECT_NEAR(got.z, expect.z(), 1e-5f);
  EXPECT_NEAR(got.w, expect.w(), 1e-5f);
  // The rotation from before the twist is kept bit for bit, so the twist does not become part of
  // the base.
  EXPECT_EQ(std::memcmp(&twisted.unit.mTwistBaseQuat, &before, sizeof before), 0);
}

// ---- Tilt.

// The unit's up axis (row 1 of its rotation).
Eigen::Vector3f upAxisOf(const ZeQuaternion& q) {
  const Eigen::Quaternionf e(q.w, q.x, q.y, q.z);
  // Column 1 in Eigen is where the matrix sends the Y axis; the engine keeps the same vector in
  // row 1.
  return e.normalized().toRotationMatrix().col(1);
}

f32 degreesBetween(const Eigen::Vector3f& a, const Eigen::Vector3f& b) {
  // Rounding can push the dot product of two equal directions just above 1, where acos gives NaN;
  // hence the clamp.
  return std::acos(std::min(1.0f, a.normalized().dot(b.normalized()))) * 180.0f / 3.14159265f;
}

class CharacterTilt : public ::testing::Test {
protected:
  void SetUp() override {
    // A quarter unit per update, so the half-unit fade takes exactly two updates.
    mFps->mDeltaSec = 0.25f;
    mUnit.mTimeScale = 1.0f;
    // A heading other than zero makes sure that the lean is right for a turned character too.
    mUnit.setAngleY(0.6f);
  }
  void TearDown() override { mFps->mDeltaSec = 0.0f; }
  // Ground whose normal leans `degrees` from the vertical toward +x.
  void standOnSlope(f32 degrees) {
    const f32 a = degrees * 3.14159265f / 180.0f;
    // The normal for 20 degrees is about (0.342, 0.940, 0): unit length, leaning toward +x.
    mUnit.mScrAdj.mHitFlag = 2;
    mUnit.mScrAdj.mHitPlane = ZeVector4(std::sin(a), std::cos(a), 0, 0);
  }
  BorrowedSystem<sFps> mFps;
  tCharacter mUnit;
};

TEST_F(CharacterTilt, LeansHalfOnSteepSlopesAndFullyOnGentleOnes) {
  struct Case {
    f32 mSlope;
    f32 mLean;
  };
  // 45 degrees is halved to 22.5, while 20 is followed in full. The limit between the two lies
  // somewhere these cases do not fix.
  const Case cases[] = {{45.0f, 22.5f}, {20.0f, 20.0f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    standOnSlope(c.mSlope);
    // A request counts for the next update alone, so it is made again for every case. The full
    // lean is there after that one update.
    mUnit.requestTilt();
    mUnit.updateTilt();
    const Eigen::Vector3f up = upAxisOf(mUnit.mQuat);
    EXPECT_NEAR(degreesBetween(up, Eigen::Vector3f::UnitY()), c.mLean, 1e-3f) << c.mSlope;
    // Toward the slope's normal: Eigen turns the vertical by the lean about vertical x n.
    const f32 a = c.mSlope * 3.14159265f / 180.0f;
    const Eigen::Vector3f n(std::sin(a), std::cos(a), 0);
    // On level ground the vertical and the normal are parallel. Their cross product is zero and
    // gives no axis to turn about.
    if (c.mSlope > 0.0f) {
      // For a normal leaning to +x this axis is -Z, and a positive turn about it carries the
      // vertical toward +x.
      const Eigen::Vector3f axis = Eigen::Vector3f::UnitY().cross(n).normalized();
      const Eigen::Vector3f expect =
          Eigen::AngleAxisf(c.mLean * 3.14159265f / 180.0f, axis) * Eigen::Vector3f::UnitY();
      EXPECT_NEAR((up - expect).norm(), 0.0f, 1e-5f) << c.mSlope;
    }
    // The slope lift is switched off while the tilt is in effect.
    EXPECT_FALSE(mUnit.mScrAdj.mbSlopeOfs);
    // The heading stays: the right axis keeps no vertical turn of its own.
    const Eigen::Quaternionf e(mUnit.mQuat.w, mUnit.mQuat.x, mUnit.mQuat.y, mUnit.mQuat.z);
    EXPECT_NEAR(e.norm(), 1.0f, 1e-5f);
  }
}

TEST_F(CharacterTilt, FadesOutOverHalfATimeUnitOnceNoLongerAsked) {
  standOnSlope(20.0f);
  mUnit.requestTilt();
  mUnit.updateTilt();
  // An asked update fills the timer to its full 0.5 and takes nothing off for its own step.
  EXPECT_EQ(mUnit.mTiltTimer, 0.5f);
  mUnit.updateTilt();  // not asked: 0.25 left, half way
  EXPECT_EQ(mUnit.mTiltTimer, 0.25f);
  const f32 lean = degreesBetween(upAxisOf(mUnit.mQuat), Eigen::Vector3f::UnitY());
  // Half way should be near 10 of the 20 degrees. The wide bounds leave the exact blend curve
  // open.
  EXPECT_GT(lean, 5.0f);
  EXPECT_LT(lean, 15.0f);
  EXPECT_FALSE(mUnit.mScrAdj.mbSlopeOfs);
  mUnit.updateTilt();
  EXPECT_EQ(mUnit.mTiltTimer, 0.0f);
  EXPECT_TRUE(mUnit.mScrAdj.mbSlopeOfs) << "the slope lift comes back once the tilt is gone";
}

TEST_F(CharacterTilt, AnOutOfRangeRotationIsDropped) {
  standOnSlope(20.0f);
  // Replaces the heading from SetUp with a known rotation, so an update that writes nothing can be
  // recognised.
  mUnit.mQuat = ZeQuaternion{0, 0, 0, 1};
  // A normal that is not a number spoils every rotation worked out from it. The unit must keep its
  // old rotation instead of taking that over.
  mUnit.mScrAdj.mHitPlane = ZeVector4(NAN, NAN, NAN, 0);
  mUnit.requestTilt();
  mUnit.updateTilt();
  EXPECT_EQ(mUnit.mQuat.w, 1.0f);
  EXPECT_EQ(mUnit.mQuat.x, 0.0f);
}

// ---- Navigation mark.

class CharacterNavMark : public ::testing::Test {
protected:
  void SetUp() override {
    auto* finder = new cAIPathFinding;
    // An empty mesh (the finder has one), its face list (none) replaced.
    auto* mesh = new rNavigationMesh;
    finder->setNavigationMesh(mesh);
    mesh->release();
    // Faces around x = 0, x = 500 and x = 1000 on the ground.
    for (f32 x : {0.0f, 500.0f, 1000.0f}) {
      // Each face reaches 20 to either side of its centre and the centres are 500 apart, so a mark
      // of 50 touches one face at a time.
      cAIPathFinding::Node n;
      n.mVertex[0] = ZeVector3(x - 20, 0, -20);
      n.mVertex[1] = ZeVector3(x + 20, 0, -20);
      n.mVertex[2] = ZeVector3(x, 0, 20);
      finder->mNode.push_back(n);
    }
    mAi.appendModule(finder);
    mpFinder = finder;
  }
  // Masks out the mark bit, so other attributes on a face do not count as a mark.
  u32 marked(u32 face) const { return mpFinder->mNode[face].mAttr & uCharacter::kNavMarkAttr; }

  sAI mAi;
  cAIPathFinding* mpFinder = nullptr;
};

TEST_F(CharacterNavMark, ClearsTheOldMarkBeforeMarkingAgainAndAtDestruction) {
  {
    // The unit lives in an inner scope, because its destruction has to take the last mark off the
    // mesh.
    tCharacter unit;
    EXPECT_TRUE(unit.markNavMesh(true, ZeVector3(0, 0, 0), 50.0f));
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    // The unit has one mark at a time: the face at 0 is cleared before the face at 500 gets its
    // mark.
    EXPECT_TRUE(unit.markNavMesh(true, ZeVector3(500, 0, 0), 50.0f));
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    // A foreign bit on the face about to be marked. Marking has to add to it, and clearing has to
    // remove the mark bit alone.
    mpFinder->mNode[2].mAttr = 0x1;  // other bits stay
    EXPECT_TRUE(unit.markNavMesh(true, ZeVector3(1000, 0, 0), 50.0f));
    EXPECT_EQ(mpFinder->mNode[2].mAttr, 0x1u | uCharacter::kNavMarkAttr);
  }
  EXPECT_EQ(mpFinder->mNode[2].mAttr, 0x1u);
}

TEST_F(CharacterNavMark, MoveStepMarksOnlyATargetableUnmarkedCharacter) {
  tCharacter unit;
  // Life above zero and the active state make the unit targetable, which the step asks for before
  // it marks.
  unit.mLife = 1;
  unit.setState(cUnit::kStateActive);
  // The position is set both here and in the world matrix, so the face at 500 is the one hit
  // whichever of them the step reads.
  unit.mPos = ZeVector3(500, 0, 0);
  unit.mWorldMat.m[3] = ZeVector4(500, 0, 0, 1);
  unit.updateNavMark();
  EXPECT_TRUE(marked(1));
  // The switch does more than stop new marks: the next step also takes away the one already
  // standing.
  unit.mbNoNavMark = true;
  unit.updateNavMark();
  EXPECT_FALSE(marked(1));
  EXPECT_FALSE(unit.mbNavMarked);
  // Allowed again, so the missing mark below comes from the lost life alone.
  unit.mbNoNavMark = false;
  unit.mLife = 0;
  unit.updateNavMark();
  EXPECT_FALSE(marked(1)) << "a dead character leaves no mark";
}

TEST(CharacterNavMarkWithoutMesh, AnswersFalse) {
  tCharacter unit;
  // No sAI exists yet at this point, and the call answers false instead of needing one.
  EXPECT_FALSE(unit.markNavMesh(true, ZeVector3(0, 0, 0), 50.0f));
  sAI ai;
  ai.appendModule(new cAIPathFinding);
  EXPECT_FALSE(unit.markNavMesh(true, ZeVector3(0, 0, 0), 50.0f)) << "a module without a mesh";
  // A failed attempt must not count as a mark, or the unit would later try to clear one it did not
  // set.
  EXPECT_FALSE(unit.mbNavMarked);
}

}  // namespace
