// Collision resources met by several threads at once: the packfile is parsed
// once and every thread gets the same records, while the version registry
// changes beside them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/flow/physics/cHkxPackfile.h"
#include "game/flow/physics/cHkxVersionRegistry.h"
#include "game/flow/physics/rHkCollision.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"

namespace {

bool hkxThreadUpdateNever(const u8*, u32, std::vector<u8>*) { return false; }

// One system of one body on a sphere, written by the packfile writer.
std::vector<u8> hkxThreadImage() {
  cHkxPackfile records;
  records.mSystems.push_back({0, 1, 0, 0});
  cHkxPackfile::Body body;
  body.mName = "ball_1";
  records.mBodies.push_back(body);
  cHkxPackfile::Shape sphere;
  sphere.mValues[0] = 0.5f;
  records.mShapes.push_back(sphere);
  records.mNames = {'b', 'a', 'l', 'l', '_', '1', '\0'};
  return records.write();
}

}  // namespace

TEST(HkxResourceThreads, ParseOnceForAllThreads) {
  const std::vector<u8> file = hkxThreadImage();
  rHkCollision collision;
  ASSERT_TRUE(physLoad(collision, file));
  constexpr u32 kThreads = 8;
  std::vector<const cHkxPackfile*> seen(kThreads, nullptr);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (u32 t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      if (t % 2) cHkxVersionRegistry::add(t % 4 == 1 ? "GW5-PHYSICS-q1" : "GW5-PHYSICS-q3", hkxThreadUpdateNever);
      seen[t] = collision.getPackfile();
    });
  }
  go.store(true);
  for (std::thread& thread : threads) thread.join();
  ASSERT_NE(nullptr, seen[0]);
  for (const cHkxPackfile* packfile : seen) EXPECT_EQ(seen[0], packfile);
  EXPECT_EQ(2u, cHkxVersionRegistry::count());
  cHkxVersionRegistry::clear();
}
