// A breakable crate in a physics world: the first push breaks it into
// dynamic pieces that fly apart, a piece hit again vanishes (and its stale
// handle is passed by), and once no view sees it the crate removes itself.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/system/sFps.h"
#include "game/object/uOmBreak.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"
#include "tools/physics/PhysFixtures.h"

namespace {

TEST(BreakPhysics, TheFirstPushBreaksTheCrateIntoFlyingPiecesThatGoOutOfView) {
  noxphys::Scene scene;
  scene.addFloor();
  std::unique_ptr<uOm0823> crate = scene.object<uOm0823>(physfixtures::breakable(), {0, 1, 0});
  crate->setState(cUnit::kStateActive);
  crate->buildActionTable(crate->getActionTable(), crate->getActionCount());
  crate->requestAction(uOmBreak::kActWait, uPawn::kNetFlagLocal);
  crate->stepAction();
  const u32 pieces = crate->mHavok.getRigidBodyNum();
  ASSERT_GE(pieces, 2u);
  crate->onHavokImpulse(crate->mHavok.getRigidBody(0), {0, 5, 0}, {0, 1, 0}, nullptr, false);
  EXPECT_EQ(crate->mLife, 0);
  EXPECT_EQ(crate->mActionNo, uOmBreak::kActBreak);
  crate->stepAction();
  EXPECT_EQ(crate->mbBroken, 1);
  ASSERT_EQ(crate->mHavok.getRigidBodyNum(), pieces);
  for (u32 i = 0; i < pieces; ++i) {
    const phys::Handle body = crate->mHavok.getRigidBody(i);
    EXPECT_EQ(scene.world().getMotionType(body), phys::kMotionDynamic) << i;
    phys::Vec3 v;
    scene.world().getLinearVelocity(body, &v);
    EXPECT_GT(v.x * v.x + v.y * v.y + v.z * v.z, 0.0f) << "piece " << i << " pushed";
  }
  // Hit again: the piece goes; its handle, stale now, is passed by.
  const phys::Handle first = crate->mHavok.getRigidBody(0);
  crate->onHavokImpulse(first, {0, 1, 0}, {0, 1, 0}, nullptr, false);
  EXPECT_EQ(crate->mHavok.getRigidBodyNum(), pieces - 1);
  EXPECT_EQ(crate->mPieceGoneCount, 1u);
  crate->onHavokImpulse(first, {0, 1, 0}, {0, 1, 0}, nullptr, false);
  EXPECT_EQ(crate->mPieceGoneCount, 1u);
  // 2 s, then 5 s with the view cull, then gone once out of view.
  sFps fps;
  fps.mDeltaSec = 1.0f / 30.0f;
  for (s32 f = 0; f < 30 * 8; ++f) {
    scene.frames(1);
    crate->stepAction();
  }
  EXPECT_EQ(crate->mbViewCull, 1);
  EXPECT_NE(crate->getState(), cUnit::kStateKill);
  crate->mbOutOfView = 1;
  crate->stepAction();
  EXPECT_EQ(crate->getState(), cUnit::kStateKill);
}

}  // namespace
