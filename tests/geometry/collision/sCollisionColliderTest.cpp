// Nodes, node lists, sweep and prune and the collider: boxes, registration by
// list mask, group filtering, and equal contact sets from brute force, the
// tree and sweep and prune, on the calling thread and on job threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "core/app/sMain.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionCollider.h"

namespace {

using Node = sCollision::Node;
using Request = sCollision::ContactRequest;

// Records what requests report, from any thread.
struct Recorder : ZeObject {
  using Pair = std::tuple<const Node*, const Node*, u32, u32>;
  // Held for the whole callback, because job threads can report at the same time and neither the
  // set nor the counters allow concurrent writes.
  std::mutex mLock;
  // Being a set, it compares equal whatever order the contacts arrive in. A pair reported twice
  // shows only in mContactCalls.
  std::set<Pair> mContacts;
  // Indexed directly by the callback code, so codes have to stay within 0-2.
  u32 mCodes[3] = {};
  u32 mContactCalls = 0;

  // Every code is counted, but the contact is read for kCodeContact only. The user pointer must be
  // a Recorder, since the cast is unchecked.
  static void onContact(ZeObject* user, u32 code, Node* node, Node* other, ZeContact* contact, u32, u32 i, u32 j,
                        u32) {
    Recorder* self = static_cast<Recorder*>(user);
    std::lock_guard<std::mutex> guard(self->mLock);
    ++self->mCodes[code];
    if (code == Request::kCodeContact) {
      ++self->mContactCalls;
      self->mContacts.insert({node, other, i, j});
      EXPECT_GE(contact->distance, -1e-3f);  // reported as a depth
    }
  }
};

std::unique_ptr<ZeGeomSphere> sphere(const ZeVector3& c, f32 r) {
  auto s = std::make_unique<ZeGeomSphere>();
  s->mSphere = ZeSphere(c, r);
  return s;
}

std::unique_ptr<ZeGeomCapsule> capsule(const ZeVector3& a, const ZeVector3& b, f32 r) {
  auto s = std::make_unique<ZeGeomCapsule>();
  s->mCapsule = ZeCapsule(a, b, r);
  return s;
}

// A seeded scene of spheres and capsules; every node is a body and a request
// of list `list`, unless the scene has request-only and body-only nodes.
struct Scene {
  enum Role { kBoth, kRequestOnly, kBodyOnly };
  // Nodes keep raw pointers to these shapes. Each shape has its own heap block, so growth of the
  // vector does not move it, and the nodes, declared below, are destroyed first.
  std::vector<std::unique_ptr<ZeGeometry>> mShapes;
  std::vector<std::unique_ptr<Node>> mNodes;
  std::vector<Role> mRoles;

  bool isBody(u32 i) const { return mRoles[i] != kRequestOnly; }
  bool isRequest(u32 i) const { return mRoles[i] != kBodyOnly; }

  // Heights are scaled to a tenth of the spread, which packs the shapes into a flat layer with
  // many overlaps. Every third shape is a capsule.
  Scene(u32 seed, u32 count, f32 spread, bool mixedRoles = false) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<f32> pos(-spread, spread), radius(0.5f, 4.0f);
    for (u32 i = 0; i < count; ++i) {
      const ZeVector3 c(pos(random), pos(random) * 0.1f, pos(random));
      if (i % 3 == 2)
        mShapes.push_back(capsule(c, c + ZeVector3(0, 6, 0), radius(random)));
      else
        mShapes.push_back(sphere(c, radius(random)));
      mNodes.push_back(std::make_unique<Node>(mShapes.back().get()));
      if (i % 7 == 0) mNodes.back()->mGroup = 42;  // a shared group: never tested against each other
      // With mixed roles, nodes 1, 5, 9 only ask, nodes 3, 7, 11 are only found, and even ones do
      // both.
      mRoles.push_back(!mixedRoles ? kBoth : i % 4 == 1 ? kRequestOnly : i % 4 == 3 ? kBodyOnly : kBoth);
    }
  }

  // Plays one whole frame: beginFrame, then registration of all bodies and requests, then step.
  // The tests pass a higher frame number for each further run on the same collider. Only the
  // contact set is cleared, so the code counters add up over runs that share a recorder.
  std::set<Recorder::Pair> run(sCollision::Collider& collider, Recorder& recorder, u32 list, u16 frame) {
    collider.beginFrame(frame);
    for (u32 i = 0; i < mNodes.size(); ++i) {
      if (isBody(i)) collider.addNodeToLists(mNodes[i].get(), 1u << list);
      if (isRequest(i)) collider.postRequest(mNodes[i].get(), 1u << list, &recorder, &Recorder::onContact, 0, 1);
    }
    recorder.mContacts.clear();
    collider.step();
    return recorder.mContacts;
  }
};

// The pairs a plain double loop finds: every request against every body.
std::set<Recorder::Pair> expectedPairs(Scene& scene) {
  std::set<Recorder::Pair> out;
  for (u32 i = 0; i < scene.mNodes.size(); ++i) {
    Node* a = scene.mNodes[i].get();
    a->updateAABB();
    if (!scene.isRequest(i)) continue;
    for (u32 j = 0; j < scene.mNodes.size(); ++j) {
      Node* b = scene.mNodes[j].get();
      // The group test also drops a node paired with itself, since its group always equals its
      // own.
      if (!scene.isBody(j) || a->mGroup == b->mGroup) continue;
      ZeContact contact;
      // The two zeros are shape slots, as each scene node has a single shape in slot 0.
      if (ZeGeom::contactShapes(&contact, a->getShape(0), b->getShape(0))) out.insert({a, b, 0, 0});
    }
  }
  return out;
}

}  // namespace

TEST(CollisionNode, BoxesFromShapesAndMatrices) {
  Node empty;
  empty.updateAABB();
  // An empty node gets an inverted box, min above max. At this magnitude the margin of 1 is lost
  // in float rounding.
  EXPECT_EQ(empty.mMin.x, FLT_MAX - 1.0f);
  EXPECT_EQ(empty.mMax.x, -FLT_MAX + 1.0f);

  ZeGeomOBB obb;
  obb.mOBB = ZeOBB(ZeVector3(3, 4, 0.5f), ZeMatrix());
  Node single(&obb);
  single.updateAABB();
  // A single shape is boxed by its radius: 9 + 16 + 0.25 = 25.25, whose root is about 5.025, and
  // the margin of 1 makes 6.025.
  EXPECT_FLOAT_EQ(single.mMax.x, std::sqrt(25.25f) + 1.0f);  // a cube of half size |(3, 4, 0.5)|
  EXPECT_FLOAT_EQ(single.mMax.x - single.mMin.x, single.mMax.z - single.mMin.z);

  auto ball = sphere({100, 0, 0}, 1);
  Node pair(&obb);
  ASSERT_TRUE(pair.setShape(ball.get(), 1));
  pair.updateAABB();
  EXPECT_FLOAT_EQ(pair.getSlot(0).mMax.x, 3.0f);  // the exact corner box
  // The ball reaches 100 + 1 = 101 and the node's margin adds 1. The slot box above carries no
  // margin.
  EXPECT_FLOAT_EQ(pair.mMax.x, 102.0f);
  EXPECT_FLOAT_EQ(pair.mMin.z, -2.0f);

  Node moving(ball.get());
  ZeMatrix at;
  at[3] = ZeVector4(0, 0, 0, 1);
  moving.setMatrix(&at, true);
  moving.updateAABB();
  EXPECT_FLOAT_EQ(moving.mMin.x, 98.0f);
  EXPECT_FLOAT_EQ(moving.mMax.x, 102.0f);
  ZeMatrix later = at;
  later[3] = ZeVector4(10, 0, 0, 1);
  // With false only the current matrix changes and the old one stays at 0, so the box covers the
  // whole move: 100 - 1 - 1 = 98 at the old place to 110 + 1 + 1 = 112 at the new one. The half
  // matrix lies midway, at 5.
  moving.setMatrix(&later, false);
  moving.updateAABB();
  EXPECT_FLOAT_EQ(moving.mMin.x, 98.0f);
  EXPECT_FLOAT_EQ(moving.mMax.x, 112.0f);
  EXPECT_FLOAT_EQ(moving.getMatrix(Node::kMatHalf)[3].x, 5.0f);
  EXPECT_FLOAT_EQ(moving.getMatrix(Node::kMatOld)[3].x, 0.0f);
}

TEST(CollisionNode, ShapesFillInOrder) {
  auto a = sphere({0, 0, 0}, 1);
  Node node;
  EXPECT_FALSE(node.setShape(a.get(), 1));  // beyond the used count
  EXPECT_EQ(node.getShapeNum(), 0u);
  ASSERT_TRUE(node.setShape(a.get(), 0));
  ASSERT_TRUE(node.setShape(a.get(), 1));
  EXPECT_EQ(node.getShapeNum(), 2u);
  // Slot 1 still holds its shape, but the count stops at the first empty slot and so drops from 2
  // to 0.
  ASSERT_TRUE(node.setShape(nullptr, 0));
  EXPECT_EQ(node.getShapeNum(), 0u);  // leading slots with a shape
}

TEST(CollisionNode, FirstContactOnlyUnlessAllContactsAsked) {
  auto probe = sphere({0, 0, 0}, 2);
  // Each body sphere is 1 from the probe's centre, well under the radius sum of 3, so all three
  // overlap it.
  auto b0 = sphere({1, 0, 0}, 1), b1 = sphere({-1, 0, 0}, 1), b2 = sphere({0, 1, 0}, 1);
  Node request(probe.get()), body(b0.get());
  ASSERT_TRUE(body.setShape(b1.get(), 1));
  ASSERT_TRUE(body.setShape(b2.get(), 2));
  // Node::contact is called directly below, without a collider step, so the boxes are brought up
  // to date by hand.
  request.updateAABB();
  body.updateAABB();
  for (u8 all : {0, 1}) {
    Recorder recorder;
    Request r;
    r.mpNode = &request;
    r.mpUser = &recorder;
    r.mCallback = &Recorder::onContact;
    r.mAllContacts = all;
    EXPECT_TRUE(request.contact(&r, &body));
    EXPECT_EQ(recorder.mContactCalls, all ? 3u : 1u);
  }
}

TEST(CollisionCollider, MasksChooseTheLists) {
  sCollision::Collider collider;
  auto shape = sphere({0, 0, 0}, 1);
  Node a(shape.get()), b(shape.get());
  collider.beginFrame(1);
  // Bit 31 leads to list 8, so this mask puts the node into lists 0 and 8.
  collider.addNodeToLists(&a, 0x80000001u);
  collider.addNodeToLists(&b, 0x100u);  // bit 8 is not a registration bit
  collider.postRequest(&b, 0x100u, nullptr, nullptr, 0, 0);
  // Bits 8 and 31 both lead to list 8. With the request of b that makes three there, while the
  // node's own mask records just bit 8.
  collider.postRequest(&a, 0x80000100u, nullptr, nullptr, 0, 0);  // twice into list 8
  for (u32 i = 0; i < sCollision::Collider::kListNum; ++i) {
    sCollision::NodeList* list = collider.getList(i);
    list->countTotals();
    EXPECT_EQ(list->mTotalNodeNum, i == 0 || i == 8 ? 1u : 0u) << i;
    EXPECT_EQ(list->mTotalRequestNum, i == 8 ? 3u : 0u) << i;
  }
  EXPECT_EQ(a.mRequestListMask, 0x100u);
  EXPECT_EQ(a.mRequestStamp, 1u);
  EXPECT_EQ(a.mNodeStamp, 1u);
  EXPECT_TRUE(collider.getList(8)->isTree());
  EXPECT_FALSE(collider.getList(0)->isTree());
}

TEST(CollisionCollider, SameGroupIsNeverTested) {
  sCollision::Collider collider;
  auto s = sphere({0, 0, 0}, 1);
  Node a(s.get()), b(s.get());
  // Both nodes share one shape at one place, so they overlap fully and the equal group is all that
  // keeps them apart.
  a.mGroup = b.mGroup = 7;
  Recorder recorder;
  collider.beginFrame(1);
  collider.addNodeToLists(&b, 1);
  collider.postRequest(&a, 1, &recorder, &Recorder::onContact, 0, 1);
  collider.step();
  EXPECT_EQ(recorder.mContactCalls, 0u);
  EXPECT_EQ(recorder.mCodes[Request::kCodeTouched], 0u);
  // The end code arrives once per request, even when nothing was found.
  EXPECT_EQ(recorder.mCodes[Request::kCodeEnd], 1u);
  b.mGroup = 8;
  // Nodes and requests are registered again for the new frame. The recorder is kept, so its
  // contact count goes from 0 to 1.
  collider.beginFrame(2);
  collider.addNodeToLists(&b, 1);
  collider.postRequest(&a, 1, &recorder, &Recorder::onContact, 0, 1);
  collider.step();
  EXPECT_EQ(recorder.mContactCalls, 1u);
  EXPECT_EQ(recorder.mCodes[Request::kCodeTouched], 1u);
}

// Seeds 1-3: every node is a body and a request; seeds 4-5 add request-only
// nodes (never found as bodies) and body-only nodes (never asking).
TEST(CollisionCollider, BruteForceTreeAndSweepFindTheSameContacts) {
  for (u32 seed : {1u, 2u, 3u, 4u, 5u}) {
    Scene scene(seed, 150, 60.0f, seed >= 4);
    const std::set<Recorder::Pair> expected = expectedPairs(scene);
    // Without enough expected pairs, empty sets would compare equal and prove nothing.
    ASSERT_GT(expected.size(), 20u);
    sCollision::Collider collider;
    Recorder recorder;
    sCollision::NodeList* list = collider.getList(2);
    EXPECT_EQ(scene.run(collider, recorder, 2, 1), expected) << "brute force, seed " << seed;
    list->setTree(true);
    EXPECT_EQ(scene.run(collider, recorder, 2, 2), expected) << "tree, seed " << seed;
    // Turning sweep and prune on switches the tree off, so the list has one method at a time.
    list->setSweepAndPrune(true);
    EXPECT_FALSE(list->isTree());
    EXPECT_EQ(scene.run(collider, recorder, 2, 3), expected) << "sweep and prune, seed " << seed;
    // A sweep step also picks the axis for the step after it, so a second run is needed to cover a
    // sweep along the picked axis.
    EXPECT_EQ(scene.run(collider, recorder, 2, 4), expected) << "sweep and prune, next axis, seed " << seed;
  }
}

TEST(CollisionCollider, JobThreadsGiveTheSameContacts) {
  // Has to exist before the collider steps, since the job switches take effect only with a main
  // system present.
  sMain main;
  Scene scene(9, 200, 50.0f);
  const std::set<Recorder::Pair> expected = expectedPairs(scene);
  for (bool sweep : {false, true}) {
    sCollision::Collider collider;
    collider.getList(0)->setSweepAndPrune(sweep);
    collider.mBuildAABB = collider.mCorrectSAP = collider.mContact = collider.mContactEnd = 1;
    Recorder recorder;
    EXPECT_EQ(scene.run(collider, recorder, 0, 1), expected) << sweep;
    // One end per node: this scene has no mixed roles, so all 200 nodes post a request.
    EXPECT_EQ(recorder.mCodes[Request::kCodeEnd], 200u);
  }
}

TEST(CollisionCollider, JobSwitchesWithoutAMainSystemRunOnTheCaller) {
  // The fallback is exercised only while no sMain is alive, so an instance left over from another
  // test has to stop this one.
  ASSERT_EQ(sMain::get(), nullptr);
  Scene scene(4, 60, 30.0f);
  sCollision::Collider collider;
  collider.mBuildAABB = collider.mCorrectSAP = collider.mContact = collider.mContactEnd = 1;
  Recorder recorder;
  EXPECT_EQ(scene.run(collider, recorder, 1, 1), expectedPairs(scene));
}

TEST(CollisionCollider, QueryListNodesStayInTheSharedTree) {
  sCollision::Collider collider;
  auto s = sphere({0, 0, 0}, 1);
  Node a(s.get()), b(s.get());
  collider.beginFrame(1);
  // This node goes to list 8, which uses the tree, and b goes to list 0, which does not. Hence the
  // single item counted below.
  collider.addNodeToLists(&a, 0x80000000u);
  collider.addNodeToLists(&b, 0x1u);
  collider.step();
  EXPECT_EQ(collider.getTree().countItems(), 1u);
  EXPECT_TRUE(a.mTreeHandle.mRegistered);
  collider.setTreeLevel(5);
  EXPECT_EQ(collider.getTreeLevel(), 5u);
  EXPECT_EQ(collider.getTree().countItems(), 0u);  // deeper cells: rebuilt empty until the next step
}

TEST(CollisionSweep, RadixSortIsStableAndInFloatOrder) {
  std::mt19937 random(77);
  std::uniform_int_distribution<int> pick(0, 9);
  const f32 values[] = {-0.0f, 0.0f, -1.5f, 1.5f, -1e30f, 1e30f, 2.0f, -2.0f, 0.25f, 1e-30f};
  std::vector<f32> keys(1000);
  // A thousand keys drawn from ten values give many ties, without which an unstable sort could go
  // unnoticed.
  for (f32& k : keys) k = values[pick(random)];
  sCollision::RadixSorter sorter;
  ASSERT_TRUE(sorter.sort(keys.data(), u32(keys.size())));
  // Maps float bits to unsigned integers in sort order: negatives are inverted, the others get
  // their sign bit flipped. So -0.0 becomes 0x7FFFFFFF and 0.0 becomes 0x80000000, which puts -0.0
  // first although the two compare equal as floats.
  auto rank = [](f32 v) {
    u32 k;
    std::memcpy(&k, &v, 4);
    return (k & 0x80000000u) ? ~k : (k ^ 0x80000000u);
  };
  std::vector<u32> order(keys.size());
  for (u32 i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) { return rank(keys[a]) < rank(keys[b]); });
  EXPECT_TRUE(std::equal(order.begin(), order.end(), sorter.getOrder()));
  EXPECT_TRUE(std::signbit(keys[sorter.getOrder()[0]]) && keys[sorter.getOrder()[0]] == -1e30f);
  // Zero keys are refused rather than sorted as an empty array.
  EXPECT_FALSE(sorter.sort(keys.data(), 0));
}

TEST(CollisionSweep, NextAxisFollowsTheSpread) {
  for (u32 axis : {u32(sCollision::NodeList::kAxisX), u32(sCollision::NodeList::kAxisZ)}) {
    sCollision::Collider collider;
    sCollision::NodeList* list = collider.getList(3);
    list->setSweepAndPrune(true);
    std::vector<std::unique_ptr<ZeGeomSphere>> shapes;
    std::vector<std::unique_ptr<Node>> nodes;
    for (int i = 0; i < 20; ++i) {
      const f32 t = f32(i) * 10.0f;
      // Centres run from 0 to 190 along the tested axis and stay constant on the other two, so the
      // spread leaves one clear choice.
      shapes.push_back(sphere(axis == 0 ? ZeVector3(t, 0, 1) : ZeVector3(1, 0, t), 1));
      nodes.push_back(std::make_unique<Node>(shapes.back().get()));
    }
    collider.beginFrame(1);
    for (auto& node : nodes) collider.addNodeToLists(node.get(), 1u << 3);
    collider.postRequest(nodes[0].get(), 1u << 3, nullptr, nullptr, 0, 0);
    collider.step();
    // The axis is chosen during the step but used from the next one on, so after a single step the
    // current and the next axis can differ.
    EXPECT_EQ(list->getSweepAxis(), 0u);  // a new list sweeps along x first
    EXPECT_EQ(list->getNextSweepAxis(), axis);
  }
}
