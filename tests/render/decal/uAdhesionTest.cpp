// The decal unit: pools and free stacks, record defaults and setters, the two
// lists, releases that would corrupt the pool, the effect-owned unit's end;
// clipping stage triangles to a decal box; drawing triangle decals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/memory/ZeAllocator.h"
#include "render/decal/uAdhesion.h"
#include "render/decal/uSynchroAdhesion.h"
#include "render/resource/rShader.h"
#include "render/resource/rTexture.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"
#include "tests/render/prim/PrimTestSupport.h"

namespace adhesiontest {

// The decal box of half-size `half` around the origin, looking down -z: box
// x = world x / half, y = world y / half, z = -world z.
ZeMatrix boxOf(f32 half) {
  ZeMatrix m;
  m.m[0] = {1.0f / half, 0, 0, 0};
  m.m[1] = {0, 1.0f / half, 0, 0};
  m.m[2] = {0, 0, -1, 0};
  m.m[3] = {0, 0, 0, 1};
  return m;
}

struct Tri {
  f32 mV[3][4];
};
Tri tri(f32 ax, f32 ay, f32 bx, f32 by, f32 cx, f32 cy) { return {{{ax, ay, 0, 1}, {bx, by, 0, 1}, {cx, cy, 0, 1}}}; }

std::vector<const AdhesionTriangle*> nodesOf(const uAdhesion& u) {
  std::vector<const AdhesionTriangle*> out;
  for (const AdhesionTriangle* t = u.getTriangleHead(); t; t = t->mpNext) out.push_back(t);
  return out;
}

// Positive when a, b, c turn counter-clockwise seen from the tip of n.
f32 turn(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c, const ZeVector3& n) {
  return n.dot((b - a).cross(c - a));
}

// Counts blocks the unit heap hands out and can be told to refuse the next.
class CountingHeap : public ZeAllocator {
public:
  explicit CountingHeap(ZeAllocator* base) : ZeAllocator("AdhesionTest", 0), mpBase(base) {}
  void* alloc(u32 size, u32 alignment) override {
    if (mFailAt >= 0 && mAllocs == u32(mFailAt)) return ++mAllocs, nullptr;
    ++mAllocs;
    void* p = mpBase->alloc(size, alignment);
    if (p) ++mLive;
    return p;
  }
  void free(void* p) override {
    if (p) --mLive;
    mpBase->free(p);
  }
  u32 getSize(void* p) override { return mpBase->getSize(p); }
  ZeAllocator* mpBase;
  u32 mAllocs = 0;
  s32 mLive = 0;
  s32 mFailAt = -1;
};

}  // namespace adhesiontest
using namespace adhesiontest;

TEST(AdhesionUnit, ConstructionSetsTheDrawModeAndProperties) {
  uAdhesion u;
  EXPECT_EQ(u.getTransMode(), 7u);
  EXPECT_EQ(u.getLightGroup(), 3u);
  EXPECT_EQ(u.getAlphaType(), 0u);
  EXPECT_EQ(u.mLightGroupDistance, 100.0f);
  EXPECT_FALSE(uAdhesion::DTI.getFlags() & ZeDTI::kHidden);
  EXPECT_TRUE(uSynchroAdhesion::DTI.getFlags() & ZeDTI::kHidden);
}

TEST(AdhesionUnit, PoolsHandOutFromTheTopAndTakeBackTheReleased) {
  uAdhesion u;
  ASSERT_TRUE(u.createPools(64, 0, 128));
  EXPECT_EQ(u.newAdhesion(), 63);
  EXPECT_EQ(u.newAdhesion(), 62);
  for (int i = 0; i < 62; ++i) EXPECT_GE(u.newAdhesion(), 0);
  EXPECT_EQ(u.getLiveNum(), 64u);
  EXPECT_EQ(u.newAdhesion(), -1);
  u.releaseAdhesion(17);
  EXPECT_EQ(u.newAdhesion(), 17);
  EXPECT_EQ(u.addLink(0, -1), -1) << "no link pool";
  EXPECT_EQ(u.resetRecords(), 64u);
  EXPECT_EQ(u.getLiveNum(), 0u);
  EXPECT_EQ(u.newAdhesion(), 63);
  uAdhesion none;
  EXPECT_EQ(none.newAdhesion(), -1) << "no pools";
}

TEST(AdhesionUnit, AFailedAllocationFreesEveryPool) {
  ZeAllocator* saved = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  CountingHeap heap(saved);
  ZeAllocator::setSlot(ZeAllocator::kSlotUnit, &heap);
  {
    uAdhesion u;
    for (s32 failAt : {0, 1, 3, 5}) {
      heap.mFailAt = s32(heap.mAllocs) + failAt;
      EXPECT_FALSE(u.createPools(4, 4, 4)) << failAt;
      EXPECT_EQ(heap.mLive, 0) << failAt;
      EXPECT_EQ(u.newAdhesion(), -1);
    }
    heap.mFailAt = -1;
    ASSERT_TRUE(u.createPools(4, 4, 4));
    EXPECT_EQ(heap.mLive, 6);
    // Creating, linking and releasing decals takes nothing more.
    const u32 before = heap.mAllocs;
    const s32 n = u.newAdhesion();
    u.addLink(n, -1);
    u.addTriangleNode(n, -1);
    u.releaseAdhesion(n);
    EXPECT_EQ(heap.mAllocs, before);
  }
  EXPECT_EQ(heap.mLive, 0);
  ZeAllocator::setSlot(ZeAllocator::kSlotUnit, saved);
}

TEST(AdhesionUnit, NewAdhesionWritesTheDefaultsOverTheLastUser) {
  uAdhesion u;
  ASSERT_TRUE(u.createPools(1, 0, 0));
  s32 n = u.newAdhesion();
  u.setDecalUV(n, 0.2f, 0.3f, 0.4f, 0.5f);
  u.setSecondUV(n, 0.1f, 0.1f, 0.2f, 0.2f);
  u.setParams(n, 1.5f, 2, 30.0f, 0.5f, 0.25f);
  u.setDrawStates(n, 0xFFFFFFFFu, 0xFFFFFFFFu);
  u.setIntensity(n, 9);
  u.setVertexByte(n, 4);
  u.setVertexShort(n, 12);
  u.setCollisionLink(n, 3, 4);
  u.setPassAlpha(n, 0, 0.5f);
  u.setPassAlpha(n, 1, 0.25f);
  u.setSortBias(n, 40);
  u.setDecalColor(n, 0x11223344u);
  u.releaseAdhesion(n);
  n = u.newAdhesion();
  const AdhesionRecord* r = u.getRecord(n);
  ASSERT_NE(r, nullptr);
  const f32 unit[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r->mUV[i], unit[i]);
    EXPECT_EQ(r->mUV2[i], unit[i]);
  }
  EXPECT_EQ(r->mSpecularPow, 16u);
  EXPECT_EQ(r->mEnvIntensity, 0.0f);
  EXPECT_EQ(r->mFresnelScale, 0.0f);
  EXPECT_EQ(r->mFlags, 1u);
  EXPECT_EQ(r->mIntensity, 256u);
  EXPECT_EQ(r->mVertexByte, 0u);
  EXPECT_EQ(r->mVertexShort, -1);
  EXPECT_EQ(r->mStateWord1, 0xFFFF541Fu) << "bits 5-15 only";
  EXPECT_EQ(r->mStateWord2, 0x80u);
  EXPECT_EQ(r->mCollisionId, -1);
  EXPECT_EQ(r->mCollisionPart, -1);
  EXPECT_EQ(r->mPassAlpha[0], 1.0f);
  EXPECT_EQ(r->mPassAlpha[1], 1.0f);
  EXPECT_EQ(r->mSortBias, 0);
  EXPECT_EQ(r->mColor, 0x11223344u) << "the colour is the caller's";
}

TEST(AdhesionUnit, SettersStoreWhatTheDrawReads) {
  uAdhesion u;
  ASSERT_TRUE(u.createPools(1, 0, 0));
  const s32 n = u.newAdhesion();
  const AdhesionRecord* r = u.getRecord(n);
  struct Case {
    u32 mFactor;
    f32 mSpecular;
    u32 mStoredFactor, mStoredSpecular;
  } cases[] = {{5, 7.9f, 3, 7}, {7, 2.9f, 3, 2}, {2, 16.0f, 2, 16}, {3, 0.5f, 3, 0}};
  for (const Case& k : cases) {
    u.setParams(n, 0.0f, k.mFactor, k.mSpecular, 0.0f, 0.0f);
    EXPECT_EQ(r->mFlags & 0xFu, k.mStoredFactor) << k.mFactor;
    EXPECT_EQ(r->mSpecularPow, k.mStoredSpecular) << k.mSpecular;
  }
  rTexture base, normal;
  u.setTextures(n, &base, &normal, nullptr);
  EXPECT_TRUE(r->mStateWord2 & 0x80u);
  u.setTextures(n, &base, nullptr, nullptr);
  EXPECT_FALSE(r->mStateWord2 & 0x80u);
  u.setSecondUV(n, 0.5f, 0, 1, 0.5f);
  EXPECT_TRUE(r->mFlags & 0x10u);
  EXPECT_TRUE(r->mStateWord2 & 0x80000u);
  EXPECT_EQ(r->mUV2[2], 1.0f);

  // Box x bias: the box's (-1, 1) corner is texture (0, 0), (1, -1) is (1, 1).
  u.setDecalMatrix(n, boxOf(10.0f), ZeVector3(0, 0, -4));
  EXPECT_TRUE(r->mDir == ZeVector3(0, 0, 1));
  const ZeVector3 a = r->mTexMatrix.transformPoint(ZeVector3(-10, 10, 0));
  const ZeVector3 b = r->mTexMatrix.transformPoint(ZeVector3(10, -10, 0));
  EXPECT_NEAR(a.x, 0.0f, 1e-6f);
  EXPECT_NEAR(a.y, 0.0f, 1e-6f);
  EXPECT_NEAR(b.x, 1.0f, 1e-6f);
  EXPECT_NEAR(b.y, 1.0f, 1e-6f);

  // A projection from 100 above the target, scaling by 0.25: the target maps
  // to the texture's centre, a point 2 along the tangent moves a quarter.
  ZeMatrix proj;
  proj.m[0].x = 0.25f;
  proj.m[1].y = 0.25f;
  u.setProjection(n, ZeVector3(0, 100, 0), ZeVector3(0, 0, 0), ZeVector3(0, 0, 1), proj);
  EXPECT_TRUE(r->mDir == ZeVector3(0, 1, 0));
  EXPECT_TRUE(r->mTangent == ZeVector3(1, 0, 0));
  const ZeVector3 centre = r->mTexMatrix.transformPoint(ZeVector3(0, 0, 0));
  EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-6f);
  const ZeVector3 side = r->mTexMatrix.transformPoint(ZeVector3(2, 0, 0));
  EXPECT_NEAR(std::fabs(side.x - 0.5f), 0.25f, 1e-6f);
  EXPECT_NEAR(side.y, 0.5f, 1e-6f);
}

TEST(AdhesionUnit, LinksRunInKeyOrderWithEqualKeysInArrivalOrder) {
  uAdhesion u;
  ASSERT_TRUE(u.createPools(4, 4, 0));
  const s32 r[4] = {u.newAdhesion(), u.newAdhesion(), u.newAdhesion(), u.newAdhesion()};
  const s32 keys[4] = {2, -1, 2, 4};
  for (int i = 0; i < 4; ++i) EXPECT_GE(u.addLink(r[i], keys[i]), 0);
  EXPECT_EQ(u.addLink(r[0], 0), -1) << "no free link";
  std::vector<s32> order;
  std::vector<const AdhesionRecord*> records;
  for (const AdhesionLink* l = u.getLinkHead(); l; l = l->mpNext) {
    order.push_back(l->mKey);
    records.push_back(l->mpRecord);
  }
  EXPECT_EQ(order, (std::vector<s32>{-1, 2, 2, 4}));
  EXPECT_EQ(records[1], u.getRecord(r[0]));
  EXPECT_EQ(records[2], u.getRecord(r[2]));
  u.removeLinks(r[0]);
  EXPECT_EQ(u.getLinkFreeNum(), 1u);
  EXPECT_EQ(u.getLinkHead()->mpNext->mpRecord, u.getRecord(r[2]));
}

TEST(AdhesionUnit, TriangleNodesGroupByTextureThenRecord) {
  uAdhesion u;
  ASSERT_TRUE(u.createPools(4, 0, 16));
  rTexture textures[2];
  const s32 r[4] = {u.newAdhesion(), u.newAdhesion(), u.newAdhesion(), u.newAdhesion()};
  // Records 0 and 2 on one texture, 1 and 3 on the other; nodes arrive mixed.
  for (int i = 0; i < 4; ++i) u.setTextures(r[i], &textures[i & 1], nullptr, nullptr);
  const int arrivals[] = {0, 1, 2, 3, 2, 0, 1, 3, 0};
  for (int i : arrivals) ASSERT_GE(u.addTriangleNode(r[i], -1), 0);
  const std::vector<const AdhesionTriangle*> nodes = nodesOf(u);
  ASSERT_EQ(nodes.size(), 9u);
  // Each texture's nodes and each record's nodes form one run.
  std::vector<const AdhesionRecord*> runs;
  for (const AdhesionTriangle* t : nodes)
    if (runs.empty() || runs.back() != t->mpRecord) runs.push_back(t->mpRecord);
  EXPECT_EQ(runs.size(), 4u);
  for (size_t i = 1; i < nodes.size(); ++i) {
    EXPECT_LE(nodes[i - 1]->mpRecord->mpBase, nodes[i]->mpRecord->mpBase);
    EXPECT_EQ(nodes[i]->mpPrev, nodes[i - 1]);
  }
  // Releasing record 0 (three nodes) gives all three back and leaves the rest linked.
  const u32 free = u.getTriangleFreeNum();
  const AdhesionRecord* gone = u.getRecord(r[0]);
  u.releaseAdhesion(r[0]);
  EXPECT_EQ(u.getTriangleFreeNum(), free + 3);
  EXPECT_EQ(nodesOf(u).size(), 6u);
  for (const AdhesionTriangle* t : nodesOf(u)) EXPECT_NE(t->mpRecord, gone);
}

// A second release would push the record twice and hand it to two decals.
TEST(AdhesionUnit, ASecondReleaseOrAStrayIndexIsRefused) {
  uAdhesion u;
  ASSERT_TRUE(u.createPools(2, 0, 0));
  const s32 a = u.newAdhesion();
  u.releaseAdhesion(a);
  u.releaseAdhesion(a);
  u.releaseAdhesion(-1);
  u.releaseAdhesion(2);
  EXPECT_EQ(u.getRefusedNum(), 3u);
  const s32 first = u.newAdhesion(), second = u.newAdhesion();
  EXPECT_NE(first, second);
  EXPECT_EQ(u.newAdhesion(), -1);
  EXPECT_EQ(u.getRecord(5), nullptr);
}

TEST(AdhesionUnit, AnEffectDecalEndsWithItsOwner) {
  class Owner : public cUnit {};
  auto* owner = new Owner;
  owner->setState(cUnit::kStateActive);
  uSynchroAdhesion decal(owner);
  decal.setState(cUnit::kStateActive);
  decal.moveAfter();
  EXPECT_EQ(decal.getState(), u32(cUnit::kStateActive));
  owner->kill();
  decal.moveAfter();
  EXPECT_EQ(decal.getState(), u32(cUnit::kStateKill));
  delete owner;
}

// ---- Clipping

class AdhesionClip : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(mUnit.createPools(4, 0, 64));
    mRecord = mUnit.newAdhesion();
  }
  bool project(const Tri& t, f32 d = 0.0f, f32 half = 1.0f) {
    return mUnit.projectDecal(mRecord, -1, boxOf(half), t.mV, mNormal, d);
  }
  // Every stored vertex in box space, every fan triangle clockwise from the normal.
  void expectInsideAndClockwise() {
    for (const AdhesionTriangle* t : nodesOf(mUnit)) {
      for (const ZeVector3& p : t->mPos) {
        EXPECT_LE(std::fabs(p.x), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(p.y), 1.0f + 1e-5f);
      }
      EXPECT_LE(turn(t->mPos[0], t->mPos[1], t->mPos[2], mNormal), 1e-6f);
    }
  }
  f32 area() const {
    f32 sum = 0.0f;
    for (const AdhesionTriangle* t : nodesOf(mUnit)) sum += -0.5f * turn(t->mPos[0], t->mPos[1], t->mPos[2], mNormal);
    return sum;
  }

  uAdhesion mUnit;
  s32 mRecord = -1;
  ZeVector3 mNormal{0, 0, 1};
};

TEST_F(AdhesionClip, ATriangleInsideTheBoxIsStoredLifted) {
  ASSERT_TRUE(project(tri(-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f), 2.0f));
  const std::vector<const AdhesionTriangle*> nodes = nodesOf(mUnit);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_TRUE(nodes[0]->mNormal == mNormal);
  for (const ZeVector3& p : nodes[0]->mPos) EXPECT_EQ(p.z, 2.0f);
  // The tangent runs along the box's x axis.
  EXPECT_NEAR(nodes[0]->mTangent.x, 1.0f, 1e-6f);
  EXPECT_NEAR(nodes[0]->mTangent.y, 0.0f, 1e-6f);
}

TEST_F(AdhesionClip, ClippedPolygonsCoverTheOverlap) {
  struct Case {
    const char* mpName;
    Tri mTri;
    u32 mNodes;
    f32 mArea;
  } cases[] = {
      {"contains the box", tri(-10, -10, 10, -10, 0, 10), 2, 4.0f},
      // (0, 0) inside; the edges leave through x = 1 and y = 1, enclosing corner (1, 1).
      {"one vertex inside", tri(0, 0, 3, 0, 0, 3), 2, 1.0f},
      // As above, but the far edge cuts the corner off: (2, 1) and (1, 2) instead.
      {"corner cut off", tri(0, 0, 1.5f, 0, 0, 1.5f), 3, 0.875f},
      {"vertex on the side", tri(1, 0, 0.5f, 0.5f, 0.5f, -0.5f), 1, 0.25f},
      {"outside", tri(2, 2, 3, 2, 2, 3), 0, 0.0f},
  };
  for (const Case& k : cases) {
    mUnit.resetRecords();
    mRecord = mUnit.newAdhesion();
    ASSERT_TRUE(project(k.mTri)) << k.mpName;
    EXPECT_EQ(nodesOf(mUnit).size(), k.mNodes) << k.mpName;
    EXPECT_NEAR(area(), k.mArea, 1e-5f) << k.mpName;
    expectInsideAndClockwise();
  }
  // The containing triangle's fan runs through the four corners only.
  mUnit.resetRecords();
  mRecord = mUnit.newAdhesion();
  ASSERT_TRUE(project(tri(-10, -10, 10, -10, 0, 10)));
  for (const AdhesionTriangle* t : nodesOf(mUnit))
    for (const ZeVector3& p : t->mPos) {
      EXPECT_NEAR(std::fabs(p.x), 1.0f, 1e-5f);
      EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-5f);
    }
}

// Consecutive calls with different boxes each land on their own box's corners.
TEST_F(AdhesionClip, EachBoxPlacesItsOwnCorners) {
  for (f32 half : {1.0f, 2.0f, 1.0f}) {
    mUnit.resetRecords();
    mRecord = mUnit.newAdhesion();
    ASSERT_TRUE(project(tri(-10, -10, 10, -10, 0, 10), 0.0f, half));
    for (const AdhesionTriangle* t : nodesOf(mUnit))
      for (const ZeVector3& p : t->mPos) EXPECT_NEAR(std::fabs(p.x), half, 1e-5f) << half;
  }
}

TEST_F(AdhesionClip, TooFewFreeNodesStoreNothing) {
  uAdhesion small;
  ASSERT_TRUE(small.createPools(1, 0, 3));
  const s32 n = small.newAdhesion();
  // Four points (the corners) need four free nodes.
  const Tri big = tri(-10, -10, 10, -10, 0, 10);
  EXPECT_FALSE(small.projectDecal(n, -1, boxOf(1.0f), big.mV, mNormal, 0.0f));
  EXPECT_EQ(small.getTriangleHead(), nullptr);
  EXPECT_EQ(small.getTriangleFreeNum(), 3u);
}

// Edges through the box's corners cross two sides at one point: each is kept
// once, so a fan never repeats a point.
TEST_F(AdhesionClip, PointsThroughACornerAreKeptOnce) {
  ASSERT_TRUE(project(tri(-2, -2, 2, 2, -2, 2)));
  EXPECT_NEAR(area(), 2.0f, 1e-5f);
  for (const AdhesionTriangle* t : nodesOf(mUnit)) EXPECT_LT(turn(t->mPos[0], t->mPos[1], t->mPos[2], mNormal), -1e-6f);
}

TEST_F(AdhesionClip, SeededTrianglesClipToTheirOverlap) {
  const u32 seed[4] = {7, 70, 700, 7000};
  ZeRandom::setState(seed);
  for (int i = 0; i < 200; ++i) {
    f32 c[6];
    for (f32& v : c) {
      const f32 draw = ZeRandom::nextFloat();
      v = draw * 6.0f - 3.0f;
    }
    mUnit.resetRecords();
    mRecord = mUnit.newAdhesion();
    // Facing the normal either way: the fan is clockwise seen from it.
    const bool flip = (c[0] - c[2]) * (c[5] - c[1]) - (c[4] - c[0]) * (c[3] - c[1]) < 0.0f;
    mNormal = ZeVector3(0, 0, flip ? -1.0f : 1.0f);
    ASSERT_TRUE(project(tri(c[0], c[1], c[2], c[3], c[4], c[5]))) << i;
    expectInsideAndClockwise();
  }
}

TEST(AdhesionFold, APointIsCarriedOntoThePlane) {
  const ZeVector4 floor(0, 0, 1, -5);  // z = 5
  const ZeVector3 p(3, 4, 9);
  for (const ZeVector3& u : {ZeVector3(0, 0, 1), ZeVector3(0, 0, -2)})
    EXPECT_TRUE(uAdhesion::foldPointOntoPlane(floor, u, p) == p);
  // u along x (90 degrees to n): b runs along z, so the point 4 above the
  // plane lies on the line along b; it lands on the plane 4 from the foot point.
  const ZeVector3 q = uAdhesion::foldPointOntoPlane(floor, ZeVector3(1, 0, 0), p);
  EXPECT_NEAR(q.z, 5.0f, 1e-5f);
  EXPECT_NEAR(q.y, 4.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(q.x - 3.0f), 4.0f, 1e-5f);
}

// ---- Drawing triangle decals

namespace adhesiontest {

class tDrawnAdhesion : public uAdhesion {
public:
  explicit tDrawnAdhesion(rShader* shader) { mpShader = shader; }
  ~tDrawnAdhesion() override { mpShader = nullptr; }
};

}  // namespace adhesiontest
using namespace adhesiontest;

class AdhesionDraw : public PrimFixture {
protected:
  void SetUp() override {
    PrimFixture::SetUp();
    mpUnit = new tDrawnAdhesion(&mShader);
    ASSERT_TRUE(mpUnit->createPools(8, 0, 32));
    beginFrame();
  }
  void TearDown() override {
    delete mpUnit;
    PrimFixture::TearDown();
  }
  void setPass(u32 kind) {
    trans()->mpState->mPassFlags = (trans()->mpState->mPassFlags & ~cTrans::kPassKindMask) | kind;
  }
  s32 addDecal(f32 x) {
    const s32 n = mpUnit->newAdhesion();
    ZeMatrix box = boxOf(1.0f);
    box.m[3].x = -x;
    mpUnit->setDecalMatrix(n, box, ZeVector3(0, 0, -1));
    mpUnit->setTextures(n, &mTexture, &mNormal, nullptr);  // the normal map keeps the lighting bit
    mpUnit->setDecalColor(n, 0x80302010u);  // R 0x10, G 0x20, B 0x30, A 0x80
    const Tri t = tri(x - 0.5f, -0.5f, x + 0.5f, -0.5f, x, 0.5f);
    EXPECT_TRUE(mpUnit->projectDecal(n, -1, box, t.mV, ZeVector3(0, 0, 1), 0.0f));
    return n;
  }
  sPrim::Context* prim() { return mpPrim->getContext(0); }
  const sPrim::Record* record(u32 i) { return static_cast<const sPrim::Record*>(prim()->mpItem[i].mpRecord); }

  rShader mShader;
  rTexture mTexture, mNormal;
  tDrawnAdhesion* mpUnit = nullptr;
};

TEST_F(AdhesionDraw, OnlyOrdinaryAndReflectionPassesDrawTriangles) {
  mpUnit->draw(trans());
  EXPECT_EQ(prim()->mItemNum, 0u) << "no nodes";
  addDecal(0.0f);
  for (u32 kind : {3u, u32(cTrans::kPassShadowCast)}) {
    setPass(kind);
    mpUnit->draw(trans());
    EXPECT_EQ(prim()->mItemNum, 0u) << kind;
  }
  trans()->mpState->mKey = 0x2F0ABCDEu;
  setPass(cTrans::kPassReflection);
  mpUnit->draw(trans());
  ASSERT_EQ(prim()->mItemNum, 1u);
  EXPECT_EQ(trans()->mpState->mKey, 0x2F800000u) << "layer 8, order cleared";
  tDrawnAdhesion noShader(nullptr);
  ASSERT_TRUE(noShader.createPools(1, 0, 2));
  noShader.addTriangleNode(noShader.newAdhesion(), -1);
  noShader.draw(trans());
  EXPECT_EQ(prim()->mItemNum, 1u);
}

TEST_F(AdhesionDraw, TheTriangleCarriesTheRecordsVertex) {
  const s32 n = addDecal(0.0f);
  mpUnit->setIntensity(n, 200);
  mpUnit->setVertexShort(n, -7);
  mpUnit->setDecalUV(n, 0.25f, 0.0f, 0.75f, 1.0f);
  setPass(cTrans::kPassOrdinary);
  mpUnit->draw(trans());
  ASSERT_EQ(prim()->mItemNum, 1u);
  const sPrim::Record* r = record(0);
  EXPECT_EQ(r->mWord0 & 0xFFE0u, 0x5400u);
  EXPECT_EQ(r->mWord1, 0x80u);
  EXPECT_EQ(r->mWord0 >> 16, mpPrim->registerTextureSet(&mTexture, &mNormal, nullptr));
  ASSERT_NE(r->mpState, nullptr);
  ASSERT_NE(r->mpState->mpLight, nullptr);
  EXPECT_EQ(r->mpState->mpLight->mLightMask, 3u);
  const sPrim::Vertex* v = r->vertices();
  const u8 colour[4] = {0x10, 0x20, 0x30, 0x80};
  EXPECT_EQ(std::memcmp(v[0].mColour, colour, 4), 0);
  EXPECT_EQ(v[0].mUV[2], -7);
  EXPECT_EQ(v[0].mUV[3], 200);
  // Vertex (-0.5, -0.5) is box (-0.5, -0.5): texture (0.25, 0.75) of the
  // whole, u 0.25 + 0.25 x 0.5 in the rectangle; in 4.12 fixed point.
  EXPECT_EQ(v[0].mUV[0], s16(0.375f * 4096));
  EXPECT_EQ(v[0].mUV[1], s16(0.75f * 4096));
}

TEST_F(AdhesionDraw, LightingIsSampledPerRegionAndBiasDropsTriangles) {
  for (f32 x : {150.0f, 200.0f, 350.0f}) addDecal(x);  // 150 from the origin, 50 on, 150 on
  const s32 dropped = addDecal(0.0f);
  mpUnit->setSortBias(dropped, 40000);
  mpUnit->draw(trans());
  ASSERT_EQ(prim()->mItemNum, 3u);
  std::vector<const sPrim::LightPoint*> samples;
  for (u32 i = 0; i < 3; ++i) {
    ASSERT_NE(record(i)->mpState, nullptr);
    samples.push_back(record(i)->mpState->mpLight);
  }
  // The list order follows the records; find the samples by position.
  std::vector<f32> at;
  for (const sPrim::LightPoint* s : samples) at.push_back(s->mPos[0]);
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  EXPECT_EQ(at.size(), 2u) << "three triangles, two samples";
}

// A decal on a moving collision part follows its matrix and keeps its
// texture coordinates; a part switched off or gone draws nothing.
TEST_F(AdhesionDraw, ADecalOnAMovingPartFollowsIt) {
  sCollisionTest::Stage stage;
  const u32 handle = stage.add(SbcTestMeshes::twoParts());
  sCollision::Sbc* entry = stage->getEntry(handle);
  ASSERT_NE(entry, nullptr);
  ZeMatrix moved;
  moved.m[3] = {0, 10, 0, 1};
  stage->setPartMatrix(&moved, entry, 0, true);
  const s32 n = addDecal(0.0f);
  mpUnit->setCollisionLink(n, s32(handle), 0);
  mpUnit->draw(trans());
  ASSERT_EQ(prim()->mItemNum, 1u);
  const sPrim::Vertex* v = record(0)->vertices();
  EXPECT_FLOAT_EQ(v[0].mPos[1], 9.5f) << "-0.5 moved up 10";
  EXPECT_EQ(v[0].mUV[0], s16(0.25f * 4096)) << "from the stored position";
  EXPECT_EQ(v[0].mUV[1], s16(0.75f * 4096));
  entry->getPart(0)->mActive = 0;
  mpUnit->draw(trans());
  EXPECT_EQ(prim()->mItemNum, 1u) << "part off";
  entry->getPart(0)->mActive = 1;
  mpUnit->setCollisionLink(n, s32(handle), 9);
  mpUnit->draw(trans());
  EXPECT_EQ(prim()->mItemNum, 1u) << "no such part";
}
