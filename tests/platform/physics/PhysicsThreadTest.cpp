// Readers and immediate queries from other threads while the world steps and
// bodies come and go: readers use the pose record, queries the world lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsTestUtil.h"

namespace {

TEST(PhysicsThreads, PoseReadersAndQueriesRunBesideTheStep) {
  phystest::muteAllReports();
  phys::World world;
  phystest::addBox(world, {0, -1, 0}, {20, 1, 20}, phys::kMotionFixed);
  std::vector<phys::Handle> bodies;
  for (int i = 0; i < 16; ++i) bodies.push_back(phystest::addBox(world, {float(i % 4), 1.0f + float(i / 4), 0}, {0.4f, 0.4f, 0.4f}));
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, hits{0};
  std::thread reader([&] {
    while (!done.load()) {
      for (phys::Handle body : bodies) {
        phys::Vec3 at;
        if (world.getPose(body, &at, nullptr)) reads.fetch_add(1);
      }
    }
  });
  std::thread caster([&] {
    phys::RayHits all;
    while (!done.load()) {
      phys::RayHit hit;
      if (world.castRayClosest({1, 10, 0}, {1, -10, 0}, 0, &hit)) hits.fetch_add(1);
      world.castRay({0, 10, 0}, {0, -10, 0}, 0, all);
    }
  });
  for (int frame = 0; frame < 120; ++frame) {
    if (frame % 10 == 0) {
      world.removeBody(bodies[frame / 10]);
      phys::Handle added = phystest::addBox(world, {2, 6, 0}, {0.3f, 0.3f, 0.3f});
      world.removeBody(added);
    }
    world.step(phystest::kDt);
  }
  done.store(true);
  reader.join();
  caster.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_GT(hits.load(), 0);
  EXPECT_EQ(world.bodyCount(), 1u + 16u - 12u);
}

}  // namespace
