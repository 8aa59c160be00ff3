// Phantoms see overlaps without response; a character proxy slides along the
// ground and pushes dynamic bodies within its strength.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

using phys::Handle;
using phys::Vec3;
using phystest::addBox;
using phystest::kDt;

namespace {

class PhysicsCharacter : public testing::Test {
protected:
  void SetUp() override { phystest::muteAllReports(); }
};

TEST_F(PhysicsCharacter, PhantomSeesOverlapsWithoutResponse) {
  phys::World world;
  phys::Shape* capsule = phys::createCapsule({0, -1, 0}, {0, 1, 0}, 0.5f);
  Handle phantom = world.addPhantom(capsule, {0, 0, 0}, {}, 0);
  phys::release(capsule);
  Handle box = addBox(world, {0, 2, 0}, {0.2f, 0.2f, 0.2f});
  phys::BodyPairs overlaps;
  world.phantomOverlaps(phantom, overlaps);
  EXPECT_TRUE(overlaps.empty());
  for (int i = 0; i < 10; ++i) world.step(kDt);  // falls into the phantom, unhindered
  world.phantomOverlaps(phantom, overlaps);
  ASSERT_EQ(overlaps.size(), 1u);
  EXPECT_EQ(overlaps[0].mBody, box);
  for (int i = 0; i < 30; ++i) world.step(kDt);
  Vec3 at;
  world.getPose(box, &at, nullptr);
  EXPECT_LT(at.y, -2.0f);
  phys::RayHit hit;
  EXPECT_FALSE(world.castRayClosest({0, 0, -5}, {0, 0, 5}, 0, &hit)) << "rays pass phantoms";
  EXPECT_TRUE(world.removeBody(phantom));
}

TEST_F(PhysicsCharacter, ProxyStandsOnGroundAndPushesWithinItsStrength) {
  phys::World world;
  addBox(world, {0, -1, 0}, {20, 1, 20}, phys::kMotionFixed);
  Handle crate = addBox(world, {2, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, phys::kMotionDynamic, 10.0f);
  phys::CharacterDesc desc;
  desc.mCapsuleA = {0, 0.5f, 0};
  desc.mCapsuleB = {0, 1.5f, 0};
  desc.mRadius = 0.5f;
  desc.mPosition = {0, 0.1f, 0};
  desc.mCharacterStrength = 30.0f;
  Handle proxy = world.addCharacter(desc);
  ASSERT_FALSE(proxy.isNone());
  ASSERT_NE(world.characterParameters(proxy), nullptr);
  EXPECT_EQ(world.characterParameters(crate), nullptr);

  // Falling onto the ground: it stops at the keep distance above it.
  for (int i = 0; i < 10; ++i) {
    world.setCharacterVelocity(proxy, {0, -9.8f * 3 * kDt, 0});
    world.integrateCharacter(proxy, kDt);
  }
  Vec3 at;
  world.getPose(proxy, &at, nullptr);
  EXPECT_GE(at.y, 0.0f);
  EXPECT_LT(at.y, 0.1f);

  // Walking into the crate at 45 m/s: the crate gets at most strength × dt per step.
  Vec3 before;
  world.getLinearVelocity(crate, &before);
  world.setCharacterVelocity(proxy, {45, 0, 0});
  world.integrateCharacter(proxy, kDt);
  Vec3 after;
  world.getLinearVelocity(crate, &after);
  EXPECT_GT(after.x, 0.0f);
  EXPECT_LE(after.x - before.x, 30.0f * kDt / 10.0f + 1e-5f);
  world.getPose(proxy, &at, nullptr);
  EXPECT_LT(at.x, 1.0f) << "the crate's face at x = 1.5 stops the capsule of radius 0.5";
  EXPECT_FALSE(world.integrateCharacter(crate, kDt));
  EXPECT_FALSE(world.integrateCharacter(proxy, NAN));
}

}  // namespace
