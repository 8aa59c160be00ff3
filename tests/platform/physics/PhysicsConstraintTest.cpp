// Constraints hold their limits over a long run; removing a body removes its
// constraints first; missing body B means the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

using phys::ConstraintKind;
using phys::Handle;
using phys::Vec3;
using phystest::addBox;
using phystest::kDt;

namespace {

constexpr float kDegree = float(M_PI) / 180.0f;

float distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A point given in a body's frame, in the world.
Vec3 toWorld(phys::World& world, Handle body, const Vec3& local) {
  Vec3 at;
  phys::Quat q;
  world.getPose(body, &at, &q);
  // v' = v + 2 w (u × v) + 2 u × (u × v)
  Vec3 u{q.x, q.y, q.z};
  auto cross = [](const Vec3& a, const Vec3& b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
  Vec3 t = cross(u, local);
  t = {2 * t.x, 2 * t.y, 2 * t.z};
  Vec3 c = cross(u, t);
  return {at.x + local.x + q.w * t.x + c.x, at.y + local.y + q.w * t.y + c.y, at.z + local.z + q.w * t.z + c.z};
}

class PhysicsConstraint : public testing::Test {
protected:
  void SetUp() override { phystest::muteAllReports(); }
};

TEST_F(PhysicsConstraint, PivotsStayTogetherOverThreeHundredSteps) {
  for (ConstraintKind kind : {ConstraintKind::kBallSocket, ConstraintKind::kHinge, ConstraintKind::kLimitedHinge,
                              ConstraintKind::kRagdoll, ConstraintKind::kFixed}) {
    SCOPED_TRACE(int(kind));
    phys::World world;
    Handle anchor = addBox(world, {0, 10, 0}, {0.2f, 0.2f, 0.2f}, phys::kMotionFixed);
    Handle link = addBox(world, {1, 10, 0}, {0.5f, 0.1f, 0.1f});
    phys::ConstraintDesc desc;
    desc.mKind = kind;
    desc.mBodyA = link;
    desc.mBodyB = anchor;
    desc.mFrameA.mPivot = {-1, 0, 0};
    desc.mFrameA.mAxis = {0, 0, 1};
    desc.mFrameA.mPerp = {1, 0, 0};
    desc.mFrameB = desc.mFrameA;
    desc.mFrameB.mPivot = {0, 0, 0};
    desc.mAngularMin = -0.5f;
    desc.mAngularMax = 0.5f;
    desc.mCone = 0.5f;
    desc.mTwistMin = -0.2f;
    desc.mTwistMax = 0.2f;
    Handle joint = world.addConstraint(desc);
    ASSERT_FALSE(joint.isNone());
    world.applyLinearImpulse(link, {0, 0, 2});
    // Bullet's limits act once passed, so the step that meets a limit may
    // pull the pivot apart briefly; it holds to a centimetre otherwise.
    bool limited = kind == ConstraintKind::kLimitedHinge || kind == ConstraintKind::kRagdoll;
    float worst = 0.0f, worstSettled = 0.0f;
    for (int i = 0; i < 300; ++i) {
      world.step(kDt);
      float gap = distance(toWorld(world, link, {-1, 0, 0}), {0, 10, 0});
      worst = std::max(worst, gap);
      if (i >= 100) worstSettled = std::max(worstSettled, gap);
    }
    EXPECT_LT(worst, limited ? 0.03f : 0.01f);
    EXPECT_LT(worstSettled, 0.01f);
    if (kind == ConstraintKind::kLimitedHinge) {
      // The link hangs from the hinge about z: gravity pulls it to the lower limit.
      Vec3 tip = toWorld(world, link, {0, 0, 0});
      float angle = std::atan2(tip.y - 10.0f, tip.x);
      EXPECT_GT(angle, -0.5f - 2 * kDegree);
    }
    if (kind == ConstraintKind::kFixed) {
      EXPECT_NEAR(toWorld(world, link, {0, 0, 0}).y, 10.0f, 0.01f);
    }
  }
}

TEST_F(PhysicsConstraint, PrismaticKeepsItsRangeAndWorldIsBodyB) {
  phys::World world;
  Handle slider = addBox(world, {0, 5, 0}, {0.2f, 0.2f, 0.2f});
  phys::ConstraintDesc desc;
  desc.mKind = ConstraintKind::kPrismatic;
  desc.mBodyA = slider;
  desc.mFrameA.mAxis = {0, 1, 0};
  desc.mFrameA.mPerp = {1, 0, 0};
  desc.mFrameB = desc.mFrameA;
  desc.mFrameB.mPivot = {0, 5, 0};  // the world's frame
  desc.mPlaneMin = -1.0f;
  desc.mPlaneMax = 1.0f;
  ASSERT_FALSE(world.addConstraint(desc).isNone());
  world.applyLinearImpulse(slider, {3, 0, 0});
  float worstSide = 0.0f;
  Vec3 at;
  for (int i = 0; i < 300; ++i) {
    world.step(kDt);
    world.getPose(slider, &at, nullptr);
    worstSide = std::max(worstSide, std::fabs(at.x));
  }
  EXPECT_LT(worstSide, 0.01f);
  EXPECT_NEAR(at.y, 4.0f, 0.01f) << "resting on the lower limit";
}

TEST_F(PhysicsConstraint, RemovingABodyRemovesItsConstraintsFirst) {
  phys::World world;
  Handle a = addBox(world, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  Handle b = addBox(world, {1, 0, 0}, {0.5f, 0.5f, 0.5f});
  phys::ConstraintDesc desc;
  desc.mBodyA = a;
  desc.mBodyB = b;
  Handle joint = world.addConstraint(desc);
  ASSERT_TRUE(world.isConstraintValid(joint));
  ASSERT_TRUE(world.removeBody(b));
  EXPECT_FALSE(world.isConstraintValid(joint));
  EXPECT_EQ(world.constraintCount(), 0u);
  EXPECT_FALSE(world.removeConstraint(joint));
  EXPECT_FALSE(world.removeConstraint(phys::kMinusOneHandle));
  world.step(kDt);  // no dangling constraint in the solver
  desc.mBodyB = b;  // stale
  EXPECT_TRUE(world.addConstraint(desc).isNone());
  desc.mBodyB = a;  // a body with itself
  EXPECT_TRUE(world.addConstraint(desc).isNone());
}

}  // namespace
