// Collider frame speed: 1,000 moving bodies and 200 moving contact requests
// per frame by brute force, the shared tree and sweep and prune (the three
// give the same contacts, checked before timing), beside Bullet's dynamic
// AABB tree broad phase updated in place each frame followed by the same
// shape tests on its pairs; and the sweep's radix sort of 10,000 keys beside
// std::sort.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionCollider.h"

namespace {

// The BenchScene constructor makes this many spheres first and then kBenchRequests capsules, and
// its i < kBenchBodies test picks both the shape kind and the list. A frame that tested every
// request against every body would make 1,000 * 200 = 200,000 tests.
constexpr u32 kBenchBodies = 1000;
constexpr u32 kBenchRequests = 200;
constexpr u32 kBenchKeys = 10000;
// Half-width shared by the shape positions, the collider's tree bounds and the sort keys, so
// changing it changes all three.
constexpr f32 kBenchSpread = 1500.0f;

using BenchPair = std::pair<const sCollision::Node*, const sCollision::Node*>;

// Derives from ZeObject because the collider hands the user pointer back as a ZeObject*, which
// onContact casts down again. mContacts is never reset, so it totals over all the frames a counter
// is used for.
struct BenchCounter : ZeObject {
  u64 mContacts = 0;
  std::set<BenchPair>* mpPairs = nullptr;  // filled by the check frame only
  static void onContact(ZeObject* user, u32 code, sCollision::Node* node, sCollision::Node* other, ZeContact*, u32,
                        u32, u32, u32) {
    if (code != sCollision::ContactRequest::kCodeContact) return;
    auto* self = static_cast<BenchCounter*>(user);
    ++self->mContacts;
    // A set keeps a pair reported twice once, while mContacts counts both reports. The order
    // inside the pair matters: BulletFrames inserts the request first, and the sets compare equal
    // only if this side does too.
    if (self->mpPairs) self->mpPairs->insert({node, other});
  }
};

// Nodes hold raw pointers to shapes that mShapes owns. Members are destroyed in reverse order, so
// declaring mShapes first keeps every shape alive until its node is gone.
struct BenchScene {
  std::vector<std::unique_ptr<ZeGeometry>> mShapes;  // bodies first, then requests
  std::vector<std::unique_ptr<sCollision::Node>> mBodies, mRequests;

  BenchScene() {
    std::mt19937 random(2024);
    std::uniform_real_distribution<f32> pos(-kBenchSpread, kBenchSpread), radius(10, 40);
    for (u32 i = 0; i < kBenchBodies + kBenchRequests; ++i) {
      // The three draws are separate statements because the order in which function arguments are
      // evaluated is unspecified; drawn inside a call, x, z and r could swap values between
      // compilers.
      const f32 x = pos(random);
      const f32 z = pos(random);
      const f32 r = radius(random);
      const ZeVector3 c(x, 0, z);
      std::unique_ptr<ZeGeometry> shape;
      if (i < kBenchBodies) {
        auto s = std::make_unique<ZeGeomSphere>();
        s->mSphere = ZeSphere(c, r);
        shape = std::move(s);
      } else {
        auto s = std::make_unique<ZeGeomCapsule>();
        // The capsule stands upright from y = 0, the height of all sphere centres, so whether a
        // request meets a body depends mostly on their distance in x and z.
        s->mCapsule = ZeCapsule(c, c + ZeVector3(0, 150, 0), r);
        shape = std::move(s);
      }
      auto node = std::make_unique<sCollision::Node>(shape.get());
      // BulletFrames::add reads mMin and mMax when it creates a proxy, so the box has to be filled
      // before then.
      node->updateAABB();
      (i < kBenchBodies ? mBodies : mRequests).push_back(std::move(node));
      // Moving the unique_ptr leaves the shape at the same address, so the pointer already given
      // to the node stays valid, also when the vector grows.
      mShapes.push_back(std::move(shape));
    }
  }

  // Every frame every shape moves a little, back and forth along x, on both
  // sides of a comparison.
  void move(u32 frame) {
    // Odd frames add 0.5 and even frames take it back: x = 100 goes to 100.5 in frame 1 and
    // returns to 100 in frame 2. All shapes take the same step, so their relative positions hold
    // however many frames run.
    const ZeVector3 step((frame & 1) ? 0.5f : -0.5f, 0, 0);
    for (auto& shape : mShapes) {
      // Anything that is not a sphere is cast to a capsule, so a third kind of shape in the scene
      // needs its own branch here.
      if (shape->mType == ZeGeometry::kKindSphere) {
        ZeSphere& s = static_cast<ZeGeomSphere*>(shape.get())->mSphere;
        s = ZeSphere(ZeVector3(s.c.x, s.c.y, s.c.z) + step, s.radius());
      } else {
        ZeCapsule& c = static_cast<ZeGeomCapsule*>(shape.get())->mCapsule;
        c = ZeCapsule(c.p0 + step, c.p1 + step, c.r);
      }
    }
  }

  // Bodies and requests are entered again every frame, between beginFrame and step. The requests
  // carry the address of counter, so it has to live as long as the collider may call back.
  void frame(sCollision::Collider& collider, BenchCounter& counter, u16 frame) {
    move(frame);
    collider.beginFrame(frame);
    for (auto& body : mBodies) collider.addNodeToLists(body.get(), 1);
    for (auto& request : mRequests)
      collider.postRequest(request.get(), 1, &counter, &BenchCounter::onContact, 0, 1);
    collider.step();
  }
};

// Built on the first call, which main's check makes before any timing. All benchmarks then share
// this one scene, together with the shift earlier frames left in it.
BenchScene& benchScene() {
  static BenchScene scene;
  return scene;
}

enum BenchMode { kBenchBrute, kBenchTree, kBenchSweep };

void setupCollider(sCollision::Collider& collider, BenchMode mode) {
  // Shapes reach from y = -40 (largest radius, 40) to y = 190 (capsule top at 150 plus 40), well
  // inside the +-500 given here.
  collider.mTreeAABB = ZeAABB(ZeVector3(-kBenchSpread, -500, -kBenchSpread), ZeVector3(kBenchSpread, 500, kBenchSpread));
  collider.mFlgTreeAABBSet = 1;
  collider.setTreeLevel(5);
  // Neither switch is set for kBenchBrute, which leaves list 0 as the collider constructed it.
  if (mode == kBenchTree) collider.getList(0)->setTree(true);
  if (mode == kBenchSweep) collider.getList(0)->setSweepAndPrune(true);
}

void runColliderFrames(benchmark::State& state, BenchMode mode) {
  BenchScene& scene = benchScene();
  sCollision::Collider collider;
  setupCollider(collider, mode);
  BenchCounter counter;
  // Pre-increment makes the first frame 1. After 65535 the counter wraps to 0, which is even after
  // odd, so the back and forth in move carries on unbroken.
  u16 frame = 0;
  for (auto _ : state) scene.frame(collider, counter, ++frame);
  state.counters["contacts/frame"] = double(counter.mContacts) / double(state.iterations());
}

void BM_ColliderBruteForce(benchmark::State& state) { runColliderFrames(state, kBenchBrute); }
void BM_ColliderTree(benchmark::State& state) { runColliderFrames(state, kBenchTree); }
void BM_ColliderSweepAndPrune(benchmark::State& state) { runColliderFrames(state, kBenchSweep); }

// Bullet's side of a frame: the same bodies and requests as proxies of one
// btDbvtBroadphase, created once; each frame moves the shapes as ours do,
// updates every proxy's box in place (setAabb), lets the broad phase find its
// overlapping pairs (calculateOverlappingPairs; collision filters keep only
// request-body pairs, as our lists do) and runs the same shape test on each.
class BulletFrames {
public:
  // Proxies keep raw pointers to the scene's nodes, and frame moves the scene's shapes, so the
  // scene must outlive this object.
  explicit BulletFrames(BenchScene& scene) : mScene(scene) {
    for (auto& body : scene.mBodies) add(*body, kBodyGroup, kRequestGroup);
    for (auto& request : scene.mRequests) add(*request, kRequestGroup, kBodyGroup);
  }
  // Runs before any member is destroyed, so the broad phase and the dispatcher that destroyProxy
  // needs are still alive.
  ~BulletFrames() {
    for (btBroadphaseProxy* proxy : mProxies) mBroadphase.destroyProxy(proxy, &mDispatcher);
  }

  u64 frame(u32 frame, std::set<BenchPair>* pairs) {
    mScene.move(frame);
    for (btBroadphaseProxy* proxy : mProxies) {
      auto* node = static_cast<sCollision::Node*>(proxy->m_clientObject);
      // move changes only the shapes; without this refresh setAabb would receive the box of the
      // previous position.
      node->updateAABB();
      mBroadphase.setAabb(proxy, toBt(node->mMin), toBt(node->mMax), &mDispatcher);
    }
    mBroadphase.calculateOverlappingPairs(&mDispatcher);
    btOverlappingPairCache* cache = mBroadphase.getOverlappingPairCache();
    const btBroadphasePairArray& array = cache->getOverlappingPairArray();
    u64 contacts = 0;
    for (int i = 0; i < array.size(); ++i) {
      auto* a = static_cast<sCollision::Node*>(array[i].m_pProxy0->m_clientObject);
      auto* b = static_cast<sCollision::Node*>(array[i].m_pProxy1->m_clientObject);
      // The filters let through only one sphere and one capsule per pair, so looking at a alone
      // settles the order. The swap makes these pairs comparable with those of BenchCounter.
      if (a->getShape(0)->mType == ZeGeometry::kKindSphere) std::swap(a, b);  // the request first
      ZeContact contact;
      // A cached pair only says that the two boxes came close; the shape test decides whether it
      // counts as a contact.
      if (!ZeGeom::contactShapes(&contact, a->getShape(0), b->getShape(0))) continue;
      ++contacts;
      if (pairs) pairs->insert({a, b});
    }
    return contacts;
  }

private:
  // Bullet keeps a pair only if each side's group is in the other's mask. Body and body give 1 & 2
  // = 0 and are dropped, as are two requests; a body (group 1, mask 2) and a request (group 2,
  // mask 1) pass both ways.
  static constexpr int kBodyGroup = 1, kRequestGroup = 2;
  static btVector3 toBt(const ZeVector3& v) { return btVector3(v.x, v.y, v.z); }
  void add(sCollision::Node& node, int group, int mask) {
    mProxies.push_back(mBroadphase.createProxy(toBt(node.mMin), toBt(node.mMax), 0, &node, group, mask,
                                               &mDispatcher));
  }

  BenchScene& mScene;
  // Pairs are never dispatched: the dispatcher only frees what it never made.
  btDefaultCollisionConfiguration mConfig;
  // Takes the address of mConfig, so it must stay declared after it.
  btCollisionDispatcher mDispatcher{&mConfig};
  btDbvtBroadphase mBroadphase;
  std::vector<btBroadphaseProxy*> mProxies;
};

void BM_BulletBroadphaseFrame(benchmark::State& state) {
  // Creating the 1,200 proxies happens before the loop and stays out of the timing.
  BulletFrames bullet(benchScene());
  u64 contacts = 0;
  u32 frame = 0;
  for (auto _ : state) contacts += bullet.frame(++frame, nullptr);
  state.counters["contacts/frame"] = double(contacts) / double(state.iterations());
}

// One frame of each search on the same scene must find the same request-body
// contacts before anything is timed.
bool sameContactsEverywhere() {
  BenchScene& scene = benchScene();
  // Indexed by BenchMode, so the order must follow the enum.
  const char* names[] = {"brute force", "tree", "sweep and prune"};
  std::set<BenchPair> reference;
  bool same = true;
  // Brute force has to come first, because the later modes are compared with the reference it
  // fills.
  for (BenchMode mode : {kBenchBrute, kBenchTree, kBenchSweep}) {
    sCollision::Collider collider;
    setupCollider(collider, mode);
    std::set<BenchPair> pairs;
    BenchCounter counter;
    counter.mpPairs = &pairs;
    // Each pass moves all shapes another 0.5 the same way, so the four searches see the scene at
    // different offsets but with the same distances between shapes.
    scene.frame(collider, counter, 1);
    if (mode == kBenchBrute) reference = pairs;
    else if (pairs != reference) {
      std::fprintf(stderr, "collision bench: %s finds %zu contacts, brute force %zu\n", names[mode], pairs.size(),
                   reference.size());
      same = false;
    }
  }
  std::set<BenchPair> bulletPairs;
  {
    BulletFrames bullet(scene);
    bullet.frame(1, &bulletPairs);
  }
  if (bulletPairs != reference) {
    std::fprintf(stderr, "collision bench: Bullet's pairs give %zu contacts, brute force %zu\n", bulletPairs.size(),
                 reference.size());
    same = false;
  }
  std::printf("contacts in the check frame: %zu\n", reference.size());
  // An empty reference fails too: searches that all find nothing would agree without proving
  // anything.
  return same && !reference.empty();
}

// The fixed seed gives both sort benchmarks the same keys.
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
    // The keys are const, so every iteration sorts the same unsorted input; the result is an order
    // of indices, read through getOrder.
    sorter.sort(keys.data(), u32(keys.size()));
    benchmark::DoNotOptimize(sorter.getOrder());
  }
}

void BM_StdSort(benchmark::State& state) {
  const std::vector<f32> keys = benchKeys();
  std::vector<u32> order(keys.size());
  for (auto _ : state) {
    // Refilled each time, since otherwise every iteration after the first would sort an order that
    // is already sorted.
    for (u32 i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices by their keys, to match the radix sorter's kind of result: keys {5, -2, 3}
    // give the order {1, 2, 0}.
    std::sort(order.begin(), order.end(), [&](u32 a, u32 b) { return keys[a] < keys[b]; });
    benchmark::DoNotOptimize(order.data());
  }
}

// The registered names are the strings main uses to pair benchmarks, so renaming a function means
// changing its entry there.
BENCHMARK(BM_ColliderBruteForce);
BENCHMARK(BM_ColliderTree);
BENCHMARK(BM_ColliderSweepAndPrune);
BENCHMARK(BM_BulletBroadphaseFrame);
BENCHMARK(BM_RadixSort);
BENCHMARK(BM_StdSort);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // A failed comparison ends the program with 1 before any benchmark runs.
  if (!sameContactsEverywhere()) return 1;
  return runBenchmarksWithRatios({
      {"BM_ColliderTree", "BM_ColliderBruteForce", 1.5, "collider frame: shared tree vs brute force"},
      {"BM_ColliderSweepAndPrune", "BM_ColliderBruteForce", 2.0, "collider frame: sweep and prune vs brute force"},
      {"BM_ColliderSweepAndPrune", "BM_BulletBroadphaseFrame", 1.0,
       "frame: sweep and prune vs btDbvtBroadphase update + pairs, same shape tests"},
      {"BM_RadixSort", "BM_StdSort", 1.0, "sweep keys: radix sort vs std::sort"},
  });
}
