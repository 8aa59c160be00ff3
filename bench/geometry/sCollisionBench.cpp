// Collider frame speed: 1,000 bodies and 200 contact requests per frame by
// brute force, the shared tree and sweep and prune, beside Bullet's dynamic
// AABB tree finding the same box pairs; and the sweep's radix sort of 10,000
// keys beside std::sort.
#include <benchmark/benchmark.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionCollider.h"

namespace {

constexpr u32 kBenchBodies = 1000;
constexpr u32 kBenchRequests = 200;
constexpr u32 kBenchKeys = 10000;
constexpr f32 kBenchSpread = 1500.0f;

struct BenchCounter : ZeObject {
  u64 mContacts = 0;
  static void onContact(ZeObject* user, u32 code, sCollision::Node*, sCollision::Node*, ZeContact*, u32, u32, u32,
                        u32) {
    if (code == sCollision::ContactRequest::kCodeContact) ++static_cast<BenchCounter*>(user)->mContacts;
  }
};

struct BenchScene {
  std::vector<std::unique_ptr<ZeGeometry>> mShapes;
  std::vector<std::unique_ptr<sCollision::Node>> mBodies, mRequests;

  BenchScene() {
    std::mt19937 random(2024);
    std::uniform_real_distribution<f32> pos(-kBenchSpread, kBenchSpread), radius(10, 40);
    for (u32 i = 0; i < kBenchBodies + kBenchRequests; ++i) {
      const ZeVector3 c(pos(random), 0, pos(random));
      std::unique_ptr<ZeGeometry> shape;
      if (i < kBenchBodies) {
        auto s = std::make_unique<ZeGeomSphere>();
        s->mSphere = ZeSphere(c, radius(random));
        shape = std::move(s);
      } else {
        auto s = std::make_unique<ZeGeomCapsule>();
        s->mCapsule = ZeCapsule(c, c + ZeVector3(0, 150, 0), radius(random));
        shape = std::move(s);
      }
      auto node = std::make_unique<sCollision::Node>(shape.get());
      node->updateAABB();
      (i < kBenchBodies ? mBodies : mRequests).push_back(std::move(node));
      mShapes.push_back(std::move(shape));
    }
  }

  void frame(sCollision::Collider& collider, BenchCounter& counter, u16 frame) {
    collider.beginFrame(frame);
    for (auto& body : mBodies) collider.addNodeToLists(body.get(), 1);
    for (auto& request : mRequests)
      collider.postRequest(request.get(), 1, &counter, &BenchCounter::onContact, 0, 1);
    collider.step();
  }
};

BenchScene& benchScene() {
  static BenchScene scene;
  return scene;
}

enum BenchMode { kBenchBrute, kBenchTree, kBenchSweep };

void runColliderFrames(benchmark::State& state, BenchMode mode) {
  BenchScene& scene = benchScene();
  sCollision::Collider collider;
  collider.mTreeAABB = ZeAABB(ZeVector3(-kBenchSpread, -500, -kBenchSpread), ZeVector3(kBenchSpread, 500, kBenchSpread));
  collider.mFlgTreeAABBSet = 1;
  collider.setTreeLevel(5);
  if (mode == kBenchTree) collider.getList(0)->setTree(true);
  if (mode == kBenchSweep) collider.getList(0)->setSweepAndPrune(true);
  BenchCounter counter;
  u16 frame = 0;
  for (auto _ : state) scene.frame(collider, counter, ++frame);
  state.counters["contacts/frame"] = double(counter.mContacts) / double(state.iterations());
}

void BM_ColliderBruteForce(benchmark::State& state) { runColliderFrames(state, kBenchBrute); }
void BM_ColliderTree(benchmark::State& state) { runColliderFrames(state, kBenchTree); }
void BM_ColliderSweepAndPrune(benchmark::State& state) { runColliderFrames(state, kBenchSweep); }

// Bullet's dynamic AABB tree: the same bodies as leaves, each request's box
// queried against it (box pairs only; our frames also run the shape tests).
void BM_BulletDbvtPairs(benchmark::State& state) {
  BenchScene& scene = benchScene();
  struct Count : btDbvt::ICollide {
    u64 pairs = 0;
    void Process(const btDbvtNode*) override { ++pairs; }
  } count;
  auto toVolume = [](const sCollision::Node& node) {
    return btDbvtVolume::FromMM(btVector3(node.mMin.x, node.mMin.y, node.mMin.z),
                                btVector3(node.mMax.x, node.mMax.y, node.mMax.z));
  };
  for (auto _ : state) {
    btDbvt tree;
    for (auto& body : scene.mBodies) tree.insert(toVolume(*body), body.get());
    for (auto& request : scene.mRequests) tree.collideTV(tree.m_root, toVolume(*request), count);
  }
  state.counters["pairs/frame"] = double(count.pairs) / double(state.iterations());
}

std::vector<f32> benchKeys() {
  std::mt19937 random(7);
  std::uniform_real_distribution<f32> key(-kBenchSpread, kBenchSpread);
  std::vector<f32> keys(kBenchKeys);
  for (f32& k : keys) k = key(random);
  return keys;
}

void BM_RadixSort(benchmark::State& state) {
  const std::vector<f32> keys = benchKeys();
  sCollision::RadixSorter sorter;
  for (auto _ : state) {
    sorter.sort(keys.data(), u32(keys.size()));
    benchmark::DoNotOptimize(sorter.getOrder());
  }
}

void BM_StdSort(benchmark::State& state) {
  const std::vector<f32> keys = benchKeys();
  std::vector<u32> order(keys.size());
  for (auto _ : state) {
    for (u32 i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](u32 a, u32 b) { return keys[a] < keys[b]; });
    benchmark::DoNotOptimize(order.data());
  }
}

BENCHMARK(BM_ColliderBruteForce);
BENCHMARK(BM_ColliderTree);
BENCHMARK(BM_ColliderSweepAndPrune);
BENCHMARK(BM_BulletDbvtPairs);
BENCHMARK(BM_RadixSort);
BENCHMARK(BM_StdSort);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios({
      {"BM_ColliderTree", "BM_ColliderBruteForce"},
      {"BM_ColliderSweepAndPrune", "BM_ColliderBruteForce"},
      {"BM_ColliderSweepAndPrune", "BM_BulletDbvtPairs"},
      {"BM_RadixSort", "BM_StdSort"},
  });
}
