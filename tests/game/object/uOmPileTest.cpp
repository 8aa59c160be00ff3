// Piles in a physics world: the first shot makes every piece dynamic; by
// variant the hit piece is knocked out and the pile breaks (once), fading
// out once no view sees it; variant 3 only tumbles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/system/sFps.h"
#include "game/object/uOmPile.h"
#include "game/object/uOmRoll.h"
#include "game/pawn/enemy/uEnemy.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/view/effect/JointRigTestSupport.h"

namespace {

class Piles : public testing::Test {
protected:
  void SetUp() override {
    if (!sResource::get()) mpResources = std::make_unique<sResource>(sResource::kRingSize, 1);
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    if (!sFps::get()) mpFps = std::make_unique<sFps>();
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mScene.addFloor();
  }
  void TearDown() override { sResource::get()->setRootDirectory(mSavedRoot.c_str()); }

  // A pile of the class, its three pieces on joints 1-3, set up by its init.
  template <class T>
  std::unique_ptr<T> pile(effecttest::JointRig& rig, s32 mode = uOmHavok::kPlaceFixed) {
    std::unique_ptr<Bare<T>> unit = mScene.object<Bare<T>>(physfixtures::breakable(), {0, 0.25f, 0});
    rig.attach(unit.get(), {{1, {0, 25, 0}}, {2, {0, 75, 0}}, {3, {0, 125, 0}}});
    unit->setState(cUnit::kStateActive);
    unit->mSetArg = mode;
    unit->init();
    unit->stepAction();
    return unit;
  }
  phys::Handle piece(uOmPile& unit, s32 joint) {
    for (u32 i = 0; i < unit.mHavok.getRigidBodyNum(); ++i)
      if (unit.mHavok.getJointNoOf(unit.mHavok.getRigidBody(i)) == joint) return unit.mHavok.getRigidBody(i);
    return phys::kNoHandle;
  }
  bool allDynamic(uOmPile& unit) {
    for (u32 i = 0; i < unit.mHavok.getRigidBodyNum(); ++i)
      if (mScene.world().getMotionType(unit.mHavok.getRigidBody(i)) != phys::kMotionDynamic) return false;
    return true;
  }

  std::unique_ptr<sResource> mpResources;
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<sFps> mpFps;
  noxphys::Scene mScene;
  uEnemy mShooter;
};

TEST_F(Piles, AShotKnocksOutThePieceBreaksThePileOnceAndItFadesUnseen) {
  std::unique_ptr<uOm0840> boxes;
  effecttest::JointRig rig;  // detached before the pile goes
  boxes = pile<uOm0840>(rig);
  EXPECT_EQ(boxes->getKindId(), 0x06f80301u);
  EXPECT_EQ(boxes->mMotion[0].mAttr, uOmPile::kAttrJointScale);
  const u32 bodies = boxes->mHavok.getRigidBodyNum();
  ASSERT_GE(bodies, 3u);
  EXPECT_FALSE(allDynamic(*boxes)) << "fixed as placed";
  EXPECT_EQ(mScene.world().getFilterInfo(boxes->mHavok.getRigidBody(0)), uOmPile::kFilterStanding);
  boxes->onHavokImpulse(piece(*boxes, 2), {0, 0, 3}, {0, 0.75f, 0}, &mShooter, false);
  EXPECT_TRUE(allDynamic(*boxes)) << "the whole stack tumbles";
  EXPECT_EQ(boxes->mHavok.getRigidBodyNum(), bodies - 1);
  EXPECT_EQ(piece(*boxes, 2), phys::kNoHandle);
  EXPECT_EQ(boxes->getJoint(2)->mScale, ZeVector3(0, 0, 0));
  EXPECT_EQ(boxes->getJoint(1)->mScale, ZeVector3(1, 1, 1));
  EXPECT_EQ(boxes->mActionNo, uOmPile::kActBreak);
  boxes->stepAction();
  EXPECT_EQ(boxes->mbBroken, 1);
  EXPECT_EQ(boxes->mLife, 0);
  EXPECT_EQ(mScene.world().getFilterInfo(boxes->mHavok.getRigidBody(0)), uOmPile::kFilterBroken);
  // A second shot: another piece goes, the break runs on as it was.
  for (s32 f = 0; f < 30; ++f) boxes->stepAction();
  const cOmPileAction_break* act = static_cast<const cOmPileAction_break*>(boxes->getRunningAction());
  const f32 timer = act->mTimer;
  boxes->onHavokImpulse(piece(*boxes, 1), {0, 0, 3}, {0, 0.25f, 0}, &mShooter, false);
  EXPECT_EQ(boxes->mHavok.getRigidBodyNum(), bodies - 2);
  boxes->stepAction();
  EXPECT_EQ(boxes->getRunningAction(), act);
  EXPECT_LT(act->mTimer, timer);
  // 3 s, then the vanish request; 5 s more, then gone once unseen.
  for (s32 f = 0; f < 30 * 9; ++f) boxes->stepAction();
  EXPECT_EQ(boxes->mbViewCull, 1);
  EXPECT_NE(boxes->getState(), cUnit::kStateKill);
  boxes->mbOutOfView = 1;
  boxes->stepAction();
  EXPECT_EQ(boxes->getState(), cUnit::kStateKill);
}

TEST_F(Piles, VariantsTwoAndThreeKeepTheirPiecesAndOnlyTwoBreaks) {
  const struct {
    const char* mName;
    bool mBreaks;
  } cases[] = {{"uOm094d", true}, {"uOm08d9", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    std::unique_ptr<uOmPile> unit;
    effecttest::JointRig rig;
    if (c.mBreaks)
      unit = pile<uOm094d>(rig);
    else
      unit = pile<uOm08d9>(rig);
    const u32 bodies = unit->mHavok.getRigidBodyNum();
    const s32 killer = unit->mKillerSlot = 2;
    unit->onHavokImpulse(piece(*unit, 3), {0, 0, 3}, {0, 1.25f, 0}, &mShooter, false);
    EXPECT_TRUE(allDynamic(*unit));
    EXPECT_EQ(unit->mHavok.getRigidBodyNum(), bodies);
    EXPECT_EQ(unit->getJoint(3)->mScale, ZeVector3(1, 1, 1));
    unit->stepAction();
    EXPECT_EQ(unit->mLife, c.mBreaks ? 0 : 1);
    EXPECT_EQ(unit->mbBroken, c.mBreaks ? 1 : 0);
    EXPECT_EQ(unit->mKillerSlot, killer) << "no player's weapon: the killer word stays";
  }
}

TEST_F(Piles, APieceWithoutATableJointOnlyLeavesTheSet) {
  std::unique_ptr<uOm083f> pile = mScene.object<Bare<uOm083f>>(noxphys::boxFile("piece_300", 0.3f, 2.0f), {0, 1, 0});
  effecttest::JointRig rig;
  rig.attach(pile.get(), {{1, {0, 25, 0}}});
  pile->setState(cUnit::kStateActive);
  pile->init();
  pile->stepAction();
  ASSERT_EQ(pile->mHavok.getRigidBodyNum(), 1u);
  pile->onHavokImpulse(pile->mHavok.getRigidBody(0), {0, 0, 1}, {0, 1, 0}, &mShooter, false);
  EXPECT_EQ(pile->mHavok.getRigidBodyNum(), 0u);
  EXPECT_EQ(pile->getJoint(1)->mScale, ZeVector3(1, 1, 1));
  EXPECT_EQ(pile->mActionNo, uOmPile::kActBreak);
}

// A pile and a rolling object take their collision as the base does: one
// body for each body bound to a joint, the "null" bodies skipped (they once
// kept the "null" bodies only, so a pile's pieces on their joints were never
// built in the game).
TEST_F(Piles, PilesAndRollingObjectsBuildTheBodiesBoundToJoints) {
  Bare<uOm0840> boxes;
  ASSERT_TRUE(boxes.setResource(mScene.resource(physfixtures::breakable()), 3));
  ASSERT_EQ(boxes.mHavok.getRigidBodyNum(), 3u) << "the three pieces, not the standing crate's null body";
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(boxes.mHavok.getJointNoOf(boxes.mHavok.getRigidBody(i)), s32(i + 1));
  Bare<uOm0841> drum;
  ASSERT_TRUE(drum.setResource(mScene.resource(physfixtures::rollingDrum()), 2));
  ASSERT_EQ(drum.mHavok.getRigidBodyNum(), 1u);
  EXPECT_EQ(drum.mHavok.getJointNoOf(drum.mHavok.getRigidBody(0)), 0);
  boxes.mHavok.clear();
  drum.mHavok.clear();
}

}  // namespace
