// Readers and immediate queries from other threads while the world steps and
// bodies come and go: readers use the pose record, queries the world lock.
// Edits made in job runs wait in a log and apply in key order, so a scene
// ends bit-identical whether one thread or eight ran the entries.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <cstring>
#include <functional>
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
  // The readers must have run beside the steps, whatever the scheduler does:
  // the step loop waits for each of them at its start and half way.
  auto waitForReaders = [&] {
    const int r = reads.load(), h = hits.load();
    while (reads.load() == r || hits.load() == h) std::this_thread::yield();
  };
  for (int frame = 0; frame < 120; ++frame) {
    if (frame == 0 || frame == 60) waitForReaders();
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

// Job runs as the main system makes them: entries taken by whichever thread
// comes first, each thread keyed by (run, entry, count) while it runs one.
namespace {

thread_local bool tDetInEntry = false;
thread_local phys::EditKey tDetKey;

bool detKeySource(phys::EditKey* key, void*) {
  if (!tDetInEntry) return false;
  *key = tDetKey;
  ++tDetKey.mSequence;
  return true;
}

class DetJobPool {
public:
  explicit DetJobPool(unsigned threads) : mStart(threads), mEnd(threads) {
    for (unsigned i = 1; i < threads; ++i) mWorkers.emplace_back([this] { workerLoop(); });
  }
  ~DetJobPool() {
    mQuit = true;
    mStart.arrive_and_wait();
    for (std::thread& worker : mWorkers) worker.join();
  }
  template <typename Job>
  void run(unsigned entries, Job&& job) {
    mEntries = entries;
    mNext.store(0);
    ++mRun;
    mJob = [&job](unsigned entry) { job(entry); };
    mStart.arrive_and_wait();
    share();
    mEnd.arrive_and_wait();
  }

private:
  void workerLoop() {
    for (;;) {
      mStart.arrive_and_wait();
      if (mQuit) return;
      share();
      mEnd.arrive_and_wait();
    }
  }
  void share() {
    for (unsigned entry; (entry = mNext.fetch_add(1)) < mEntries;) {
      tDetKey = phys::EditKey{mRun, entry, 0};
      tDetInEntry = true;
      mJob(entry);
      tDetInEntry = false;
    }
  }
  std::barrier<> mStart, mEnd;
  std::vector<std::thread> mWorkers;
  std::atomic<unsigned> mNext{0};
  unsigned mEntries = 0;
  phys::u64 mRun = 0;
  std::function<void(unsigned)> mJob;
  bool mQuit = false;
};

struct DetBodyState {
  phys::Vec3 mPosition, mLinear, mAngular;
  phys::Quat mRotation;
};

// 2,000 boxes on a floor; every frame each of 40 entries edits some of its own
// 50 boxes and a box every entry shares (so the order of their edits matters)
// and casts a ray; one entry removes a box that later entries still edit.
std::vector<DetBodyState> runDeterminismScene(unsigned threads) {
  constexpr unsigned kBodies = 2000, kEntries = 40, kPerEntry = kBodies / kEntries, kFrames = 600;
  phys::World world;
  world.setEditKeySource(detKeySource, nullptr);
  phystest::addBox(world, {0, -1, 0}, {60, 1, 60}, phys::kMotionFixed);
  std::vector<phys::Handle> bodies;
  for (unsigned i = 0; i < kBodies; ++i) {
    float x = float(i % 50) * 1.2f - 30.0f, z = float(i / 50) * 1.2f - 24.0f;
    bodies.push_back(phystest::addBox(world, {x, 0.5f, z}, {0.5f, 0.5f, 0.5f}));
  }
  DetJobPool pool(threads);
  for (unsigned frame = 0; frame < kFrames; ++frame) {
    pool.run(kEntries, [&](unsigned entry) {
      phys::RayHits hits;
      world.castRay({float(entry) - 20.0f, 10, 0}, {float(entry) - 20.0f, -10, 0}, 0, hits);
      // The first ten boxes of each entry are kept moving; the rest fall asleep.
      for (unsigned k = 0; k < 10; k += 3) {
        phys::Handle body = bodies[entry * kPerEntry + (k + frame) % 10];
        float push = float((entry + k + frame) % 5) - 2.0f;
        if (frame % 3 == 0) world.applyLinearImpulse(body, {push * 0.5f, 2.0f, -push * 0.25f});
        if (frame % 3 == 1) world.setAngularVelocity(body, {0, push, 0});
        if (frame % 50 == 2) world.setPosition(body, {push, 3.0f, float(entry) * 0.5f});
      }
      // The shared box: a velocity set by one entry and impulses by others.
      if (entry % 4 == 0) world.setLinearVelocity(bodies[0], {float(entry) * 0.1f, 1.0f, 0});
      else world.applyLinearImpulse(bodies[0], {0.2f, 0, float(entry) * 0.01f});
      if (frame == 300 && entry == 10) world.removeBody(bodies[1]);
      if (frame == 300 && entry > 10) world.applyLinearImpulse(bodies[1], {0, 1, 0});
    });
    world.step(phystest::kDt);
  }
  EXPECT_EQ(world.pendingEdits(), 0u);
  EXPECT_FALSE(world.isValid(bodies[1]));
  std::vector<DetBodyState> states(kBodies);
  for (unsigned i = 0; i < kBodies; ++i) {
    world.getPose(bodies[i], &states[i].mPosition, &states[i].mRotation);
    world.getLinearVelocity(bodies[i], &states[i].mLinear);
    world.getAngularVelocity(bodies[i], &states[i].mAngular);
  }
  return states;
}

}  // namespace

TEST(PhysicsThreads, JobRunEditsGiveTheSameWorldForOneAndEightThreads) {
  phystest::muteAllReports();
  std::vector<DetBodyState> one = runDeterminismScene(1);
  std::vector<DetBodyState> eight = runDeterminismScene(8);
  ASSERT_EQ(one.size(), eight.size());
  EXPECT_EQ(std::memcmp(one.data(), eight.data(), one.size() * sizeof(DetBodyState)), 0) << "not bit-identical";
  // The scene moved: the shared box was pushed off its place.
  EXPECT_NE(one[0].mPosition.x, -30.0f);
}

TEST(PhysicsThreads, EditsInsideARunWaitButPoseWritesShowAtOnce) {
  phystest::muteAllReports();
  phys::World world(phystest::weightless());
  world.setEditKeySource(detKeySource, nullptr);
  phys::Handle a = phystest::addBox(world, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  phys::Handle b = phystest::addBox(world, {5, 0, 0}, {0.5f, 0.5f, 0.5f});
  DetJobPool pool(2);
  // Entry 1 sets a velocity, entry 0 an impulse: key order puts the impulse
  // first, so the velocity set after it wins whichever thread ran first.
  pool.run(2, [&](unsigned entry) {
    if (entry == 1) {
      EXPECT_TRUE(world.setLinearVelocity(a, {3, 0, 0}));
      phys::Vec3 v;
      world.getLinearVelocity(a, &v);
      EXPECT_EQ(v.x, 0.0f) << "the run sees the world as it stood";
      EXPECT_TRUE(world.setPosition(b, {7, 1, 0}));
      phys::Vec3 at;
      world.getPose(b, &at, nullptr);
      EXPECT_EQ(at.x, 7.0f) << "pose writes reach the pose record at once";
      EXPECT_FALSE(world.setLinearVelocity(a, {NAN, 0, 0})) << "refused at once";
    } else {
      EXPECT_TRUE(world.applyLinearImpulse(a, {1, 0, 0}));
      EXPECT_TRUE(world.removeBody(b));
      EXPECT_TRUE(world.isValid(b)) << "the removal waits for the run's end";
    }
  });
  EXPECT_EQ(world.pendingEdits(), 4u);
  phys::Vec3 v;
  world.getLinearVelocity(a, &v);  // a call outside the run applies the log first
  EXPECT_EQ(world.pendingEdits(), 0u);
  EXPECT_EQ(v.x, 3.0f);
  EXPECT_FALSE(world.isValid(b)) << "removed in key order, before its position edit";
}
