// The walks' compact copy of a mesh's tree: segment and box walks on it call
// the triangle callback for the same triangles in the same order, with the
// same answers, as walks on the mesh's own nodes; segment finds report the same
// hits; the copy is dropped when the mesh's nodes change.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/collision/sCollisionCompactTree.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"

namespace compact_tree_test {

using sCollisionTest::withAttr;

// A collision system whose triangle callback writes down every call. Its
// answer is nonzero for every fifth triangle, so first-answer walks stop early.
struct CompactCallRecorder : sCollision {
  std::vector<u32> mCalls;
  u32 record(HitRecord& hit, ScrColInfoBasic*) {
    mCalls.push_back(hit.mPart << 16 | hit.mTriangle);
    return hit.mTriangle % 5 == 0 ? hit.mTriangle + 1 : 0;
  }
};

struct CompactWalkTrace {
  std::vector<u32> mCalls;
  u32 mResult = 0;
};

struct CompactFind {
  u32 mFound = 0;
  sCollision::HitInfo mInfo;
};

constexpr u32 kCompactSegmentNum = 3000;

// Seeded segments over a square of half size `half`: exactly vertical ones,
// level ones (two axes parallel), short ones and long slanted ones.
std::vector<ZeSegment> compactSeededSegments(f32 half, u32 seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<f32> across(-half * 1.1f, half * 1.1f), height(-100, 400), reach(-300, 300);
  std::vector<ZeSegment> out;
  for (u32 i = 0; i < kCompactSegmentNum; ++i) {
    const f32 ax = across(random);
    const f32 ay = height(random);
    const f32 az = across(random);
    const f32 dx = reach(random);
    const f32 dy = reach(random);
    const f32 dz = reach(random);
    const ZeVector3 a(ax, ay, az);
    switch (i % 4) {
      case 0:
        out.emplace_back(a, ZeVector3(ax, -ay - 50, az));
        break;
      case 1:
        out.emplace_back(a, ZeVector3(ax + dx, ay, az));
        break;
      case 2:
        out.emplace_back(a, ZeVector3(ax + dx * 0.02f, ay + dy * 0.02f, az + dz * 0.02f));
        break;
      default:
        out.emplace_back(a, ZeVector3(ax + dx * 4, ay - std::fabs(dy) * 2, az + dz * 4));
        break;
    }
  }
  return out;
}

class CompactTreeWalk : public ::testing::Test {
protected:
  void TearDown() override { mSystem.clearEntries(); }

  sCollision::Sbc* add(const SbcBuilder::Mesh& source) {
    EXPECT_TRUE(SbcBuilder::buildInto(withAttr(source), mMesh));
    const u32 handle = mSystem.registerSbc(&mMesh, 1, true, 0);
    return mSystem.getEntry(handle);
  }

  CompactWalkTrace walk(sCollision::Sbc* entry, const ZeGeometry& bounds, bool first) {
    mSystem.mCalls.clear();
    sCollision::QueryCallbacks callbacks(
        &mSystem, static_cast<sCollision::QueryCallbacks::TriangleFunc>(&CompactCallRecorder::record),
        nullptr, nullptr, nullptr, &sCollision::QueryInfo::kDefault);
    CompactWalkTrace trace;
    trace.mResult = mSystem.walkPartsTree(&bounds, entry, &callbacks, 0, first);
    trace.mCalls = mSystem.mCalls;
    return trace;
  }

  // Every walk of every segment (as a segment and as its box, both flavours)
  // and every segment find.
  void runAll(sCollision::Sbc* entry, const std::vector<ZeSegment>& segments,
              std::vector<CompactWalkTrace>& traces, std::vector<CompactFind>& finds) {
    for (const ZeSegment& s : segments) {
      const ZeGeomLineSegment segment(s.a, s.b);
      ZeGeomAABB box;
      box.mAABB = ZeAABB(ZeGeomMath::vmin(s.a, s.b), ZeGeomMath::vmax(s.a, s.b));
      for (bool first : {false, true}) {
        traces.push_back(walk(entry, segment, first));
        traces.push_back(walk(entry, box, first));
      }
      CompactFind find;
      find.mFound = mSystem.findSegment(s, 0, &find.mInfo, &sCollision::QueryInfo::kDefault);
      finds.push_back(find);
    }
  }

  // Runs everything on the compact copy, then on the mesh's nodes (the copy
  // dropped by touching the nodes), and compares.
  void expectSameWalks(sCollision::Sbc* entry, const std::vector<ZeSegment>& segments) {
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->getCompactTree(), nullptr);
    std::vector<CompactWalkTrace> compactTraces, plainTraces;
    std::vector<CompactFind> compactFinds, plainFinds;
    runAll(entry, segments, compactTraces, compactFinds);
    mMesh.touchNodes();
    ASSERT_EQ(entry->getCompactTree(), nullptr);
    runAll(entry, segments, plainTraces, plainFinds);
    ASSERT_EQ(compactTraces.size(), plainTraces.size());
    size_t calls = 0, hits = 0;
    for (size_t i = 0; i < compactTraces.size(); ++i) {
      EXPECT_EQ(compactTraces[i].mCalls, plainTraces[i].mCalls) << "walk " << i;
      EXPECT_EQ(compactTraces[i].mResult, plainTraces[i].mResult) << "walk " << i;
      calls += plainTraces[i].mCalls.size();
    }
    for (size_t i = 0; i < compactFinds.size(); ++i) {
      const CompactFind& c = compactFinds[i];
      const CompactFind& p = plainFinds[i];
      EXPECT_EQ(c.mFound, p.mFound) << "segment " << i;
      EXPECT_EQ(c.mInfo.mpTriangle, p.mInfo.mpTriangle) << "segment " << i;
      EXPECT_EQ(c.mInfo.mPart, p.mInfo.mPart) << "segment " << i;
      EXPECT_EQ(c.mInfo.mParam, p.mInfo.mParam) << "segment " << i;
      EXPECT_EQ(c.mInfo.mPoint, p.mInfo.mPoint) << "segment " << i;
      hits += p.mFound ? 1 : 0;
    }
    // The cases reach triangles and miss them both.
    EXPECT_GT(calls, segments.size());
    EXPECT_GT(hits, segments.size() / 10);
    EXPECT_LT(hits, segments.size());
  }

  rCollision mMesh;  // outlives the system, which releases its entries first
  CompactCallRecorder mSystem;
};

TEST_F(CompactTreeWalk, TerrainWalksMatchTheMeshNodes) {
  expectSameWalks(add(SbcTestMeshes::terrain(6000, 500, 3)), compactSeededSegments(500, 11));
}

TEST_F(CompactTreeWalk, MultiPartMeshWalksMatchTheMeshNodes) {
  SbcBuilder::Mesh rooms = SbcTestMeshes::corridor(100, 250, 500);
  for (const SbcBuilder::Part& part : SbcTestMeshes::twoParts(500).mParts) rooms.mParts.push_back(part);
  expectSameWalks(add(rooms), compactSeededSegments(500, 12));
}

// A child box with an infinite corner is decided on the mesh's node.
TEST_F(CompactTreeWalk, InfiniteBoxesMatchTheMeshNodes) {
  ASSERT_TRUE(SbcBuilder::buildInto(withAttr(SbcTestMeshes::terrain(2000, 500, 5)), mMesh));
  const f32 infinity = std::numeric_limits<f32>::infinity();
  for (u32 i = 1; i < mMesh.getNodeNum(); i += 7) mMesh.mpNodes[i].mMax1.y = infinity;
  for (u32 i = 3; i < mMesh.getNodeNum(); i += 11) mMesh.mpNodes[i].mMin0.x = -infinity;
  sCollision::Sbc* entry = mSystem.getEntry(mSystem.registerSbc(&mMesh, 1, true, 0));
  expectSameWalks(entry, compactSeededSegments(500, 13));
}

TEST_F(CompactTreeWalk, CopyFollowsTheMeshNodes) {
  sCollision::Sbc* entry = add(SbcTestMeshes::floor(500, 0));
  ASSERT_NE(entry->getCompactTree(), nullptr);
  EXPECT_EQ(entry->getCompactTree()->getNodeNum(), mMesh.getNodeNum());
  const ZeSegment drop({0, 100, 0}, {0, -100, 0});
  sCollision::HitInfo report;
  EXPECT_EQ(mSystem.findSegment(drop, 0, &report, &sCollision::QueryInfo::kDefault), 1u);
  // Boxes moved away in place and announced: the walks read the mesh's nodes.
  for (u32 i = 0; i < mMesh.getNodeNum(); ++i) {
    rCollision::Node& node = mMesh.mpNodes[i];
    node.mMin0.y = node.mMin1.y = 1000;
    node.mMax0.y = node.mMax1.y = 1001;
  }
  mMesh.touchNodes();
  EXPECT_EQ(entry->getCompactTree(), nullptr);
  EXPECT_EQ(mSystem.findSegment(drop, 0, &report, &sCollision::QueryInfo::kDefault), 0u);
  // Setting the mesh again copies the edited nodes.
  entry->setResource(&mMesh);
  ASSERT_NE(entry->getCompactTree(), nullptr);
  EXPECT_EQ(mSystem.findSegment(drop, 0, &report, &sCollision::QueryInfo::kDefault), 0u);
  entry->release();
  EXPECT_EQ(entry->getCompactTree(), nullptr);
}

// Every call that reallocates the nodes steps the stamp.
TEST(CompactTreeStamp, NodeReallocationsStepTheStamp) {
  rCollision mesh;
  u32 stamp = mesh.getNodeStamp();
  auto stepped = [&] {
    const bool changed = mesh.getNodeStamp() != stamp;
    stamp = mesh.getNodeStamp();
    return changed;
  };
  ASSERT_TRUE(mesh.setNodeNum(4));
  EXPECT_TRUE(stepped());
  ASSERT_TRUE(SbcBuilder::buildInto(SbcTestMeshes::floor(100, 0), mesh));
  EXPECT_TRUE(stepped());
  mesh.unload();
  EXPECT_TRUE(stepped());
  mesh.touchNodes();
  EXPECT_TRUE(stepped());
}

}  // namespace compact_tree_test
