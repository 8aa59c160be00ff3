// The collision system: defaults and settings, surface classes, entry
// registration and handles, parts switched by key and moved by matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/ZeGeometry.h"
#include "geometry/collision/sCollisionCollider.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

std::unique_ptr<rCollision> makeMesh(const SbcBuilder::Mesh& source) {
  auto mesh = std::make_unique<rCollision>();
  EXPECT_TRUE(SbcBuilder::buildInto(source, *mesh));
  return mesh;
}

ZeMatrix translate(f32 x, f32 y, f32 z) {
  ZeMatrix m;
  m[3] = ZeVector4(x, y, z, 1);
  return m;
}


}  // namespace

class CollisionSystem : public ::testing::Test {
protected:
  void SetUp() override { mpSystem = std::make_unique<sCollision>(); }
  void TearDown() override { mpSystem.reset(); }
  // Meshes outlive the system, as the resource references of the entries keep them.
  rCollision* keep(const SbcBuilder::Mesh& source) {
    mMeshes.push_back(makeMesh(source));
    return mMeshes.back().get();
  }
  std::vector<std::unique_ptr<rCollision>> mMeshes;
  sCollision& sys() { return *mpSystem; }
  std::unique_ptr<sCollision> mpSystem;
};

TEST_F(CollisionSystem, DefaultsAndSettings) {
  EXPECT_EQ(sCollision::get(), mpSystem.get());
  EXPECT_EQ(sCollision::kSystemVersion, 2008092200u);
  EXPECT_EQ(sCollision::kResourceVersion, u32(rCollision::kVersion));
  EXPECT_FLOAT_EQ(sys().getThresholdRayLength(), 300.0f);
  EXPECT_NEAR(sys().getFloorThreshold(), 0.70710677f, 1e-6f);
  EXPECT_NEAR(sys().getWallThreshold(), 0.17364818f, 1e-6f);
  EXPECT_EQ(sys().getDefaultColor(0, 0, 0), 0xff808080u);
  EXPECT_EQ(sys().getDefaultMask(0, 0, 0), 0x3fffffffu);
  EXPECT_EQ(sys().mMatStartNo[7], 2u);
  EXPECT_EQ(sys().getSbcTree().getCellNum(), 85u);
  sys().setThresholdRayLength(-5);
  EXPECT_FLOAT_EQ(sys().getThresholdRayLength(), 5.0f);
  sys().setSlopeDegree(90);
  EXPECT_NEAR(sys().getFloorThreshold(), 0.0f, 1e-6f);
  EXPECT_EQ(sys().classifySurface(1e-3f), u32(sCollision::kSurfaceFloor));
  sys().setSlopeDegree(0);
  EXPECT_NEAR(sys().getFloorThreshold(), 1.0f, 1e-6f);
  EXPECT_NE(sys().classifySurface(1.0f), u32(sCollision::kSurfaceFloor));  // strictly greater
  // Scratch shapes are distinct per type, depth and slot.
  EXPECT_NE(sys().getScratch(5, 3, 1), sys().getScratch(5, 3, 2));
  EXPECT_EQ(sys().getScratch(5, 3, 1)->mType, 5u);
  EXPECT_EQ(sys().getScratch(9, 0, 0), nullptr);
  EXPECT_EQ(sys().getScratch(5, 6, 0), nullptr);
}

TEST_F(CollisionSystem, SurfaceClasses) {
  struct Case {
    ZeVector3 n;
    u32 standard;
    u32 mode0;
    u32 mode1;
  } cases[] = {
      {{0, 1, 0}, 1, 1, 1},
      {{0.866f, 0.5f, 0}, 2, 2, 1},  // 60 degrees from straight up: slope
      {{1, 0, 0}, 4, 4, 4},
      {{0, -1, 0}, 8, 4, 4},
      {{0.99f, -0.14f, 0}, 4, 4, 4},  // within the wall band below the horizon
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys().classifySurface(c.n.y), c.standard) << c.n.y;
    EXPECT_EQ(sys().classifyNormal(0, c.n), c.mode0) << c.n.y;
    EXPECT_EQ(sys().classifyNormal(0x80000001u, c.n), c.mode1) << c.n.y;  // bit 31 ignored
  }
  EXPECT_EQ(sys().classifyNormal(2, {0, 1, 0}), 2u);
  EXPECT_EQ(sys().classifyNormal(3, {0, 1, 0}), 16u);
  EXPECT_EQ(sys().classifyNormal(7, {0, 1, 0}), 2u);
}

TEST_F(CollisionSystem, SharedAndUnsharedRegistration) {
  rCollision* floor = keep(SbcTestMeshes::floor());
  rCollision* wall = keep(SbcTestMeshes::wall());
  const u32 a = sys().registerSbc(floor, 1, false, 3);
  EXPECT_EQ(a, 0xFFFF0000u);
  EXPECT_EQ(sys().registerSbc(floor, 1, false, 3), a);
  sCollision::Sbc* entry = sys().getEntry(a);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->mRefCount, 2u);
  EXPECT_EQ(floor->mRefCount, 2);  // one resource reference for the shared entry
  EXPECT_STREQ(floor->getExtension(), "sbc");
  EXPECT_EQ(entry->mGroup, 3u);
  EXPECT_EQ(entry->getPartsNum(), 1u);
  const u32 b = sys().registerSbc(floor, 1, true, 0);
  EXPECT_EQ(b, 0xFFFF0001u);
  sys().releaseSbc(0);
  EXPECT_EQ(entry->getResource(), floor);  // one registration left
  sys().releaseSbc(0);
  EXPECT_EQ(entry->getResource(), nullptr);
  EXPECT_EQ(floor->mRefCount, 2);  // the unshared entry still holds one
  EXPECT_EQ(sys().getSbcNum(), 2u);
  // The freed slot is taken again before the array grows.
  EXPECT_EQ(sys().registerSbc(wall, 1, false, 0), a);
  EXPECT_EQ(sys().getSbcNum(), 2u);
  EXPECT_EQ(sys().registerSbc(nullptr, 1, false, 0), sCollision::kHandleNone);
  sys().cleanup();
  EXPECT_EQ(sys().getSbcNum(), 0u);
}

TEST_F(CollisionSystem, HandleForms) {
  rCollision* floor = keep(SbcTestMeshes::floor());
  ASSERT_EQ(sys().registerSbc(floor, 1, false, 0), 0xFFFF0000u);
  EXPECT_EQ(sys().getEntry(0), nullptr);
  EXPECT_EQ(sys().getEntry(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(sys().getEntry(0xFFFF0001u), nullptr);  // beyond the count
  EXPECT_EQ(sys().getEntry(0xFFFF0000u), sys().getSbc(0));
  EXPECT_EQ(sys().getEntryState(0), 0u);
  EXPECT_EQ(sys().getEntryState(0xFFFFFFFFu), 0u);
  EXPECT_EQ(sys().getEntryState(0xFFFF0000u), 1u);
  EXPECT_EQ(sys().setSbcActive(0xFFFF0000u, 0), 1u);
  EXPECT_EQ(sys().getEntryState(0xFFFF0000u), 0u);
  EXPECT_EQ(sys().setSbcDisp(0xFFFF0000u, 0), 1u);
  EXPECT_EQ(sys().setSbcDisp(0, 0), 0u);
}

TEST_F(CollisionSystem, FilterByTypeAndGroup) {
  rCollision* floor = keep(SbcTestMeshes::floor());
  sys().registerSbc(floor, 0x4, false, 5);
  EXPECT_EQ(sys().filterSbc(0, 0x4, u64(1) << 5), floor);
  EXPECT_EQ(sys().filterSbc(0, 0x2, ~u64(0)), nullptr);
  EXPECT_EQ(sys().filterSbc(0, 0x4, ~(u64(1) << 5)), nullptr);
  EXPECT_EQ(sys().filterSbc(1, ~0u, ~u64(0)), nullptr);
  // A group number beyond the 64 bits matches no mask.
  sys().getSbc(0)->mGroup = 64;
  EXPECT_EQ(sys().filterSbc(0, ~0u, ~u64(0)), nullptr);
  sys().getSbc(0)->mGroup = 200;
  EXPECT_EQ(sys().filterSbc(0, ~0u, ~u64(0)), nullptr);
}

TEST_F(CollisionSystem, PartsByKey) {
  SbcBuilder::Mesh source = SbcTestMeshes::twoParts();
  source.mParts.push_back(source.mParts[1]);  // a second part with the block's key
  rCollision* mesh = keep(source);
  const u32 h = sys().registerSbc(mesh, 1, false, 0);
  sCollision::Sbc* entry = sys().getEntry(h);
  entry->getPart(1)->mActive = 0;
  EXPECT_EQ(sys().getPartsActive(h, SbcTestMeshes::kKeyBlock), 0u);  // the first part with the key
  EXPECT_EQ(sys().setPartsActive(h, SbcTestMeshes::kKeyBlock, 1), 1u);  // the last one's old flag
  EXPECT_EQ(entry->getPart(1)->mActive, 1u);
  EXPECT_EQ(sys().getPartsActive(h, 99), 0u);
  EXPECT_EQ(entry->setAllPartsActive(0), 3u);
  EXPECT_EQ(sys().getPartsActive(0xFFFFFFFFu, SbcTestMeshes::kKeyFloor), 0u);
}

TEST_F(CollisionSystem, MovingPartMatrices) {
  rCollision* mesh = keep(SbcTestMeshes::platform());
  const u32 h = sys().registerSbc(mesh, 1, false, 0);
  sCollision::Sbc* entry = sys().getEntry(h);
  sCollision::Sbc::Parts* part = entry->getPart(0);
  // A null matrix on a part that does not move: answer 0, matrices identity.
  EXPECT_EQ(entry->setPartMatrix(0, nullptr, false), 0u);
  const ZeMatrix first = translate(100, 0, 0);
  sys().setPartMatrix(&first, entry, 0, false);
  EXPECT_EQ(sys().mTotalMovingScrNum, 1u);
  EXPECT_EQ(part->mMoving, 1u);
  EXPECT_EQ(part->getMatrix(2)[3].x, 0.0f);   // Old: the previous Now, the identity
  EXPECT_EQ(part->getMatrix(1)[3].x, 50.0f);  // Half: midway
  EXPECT_TRUE(part->mTreeHandle.mRegistered);
  const ZeMatrix second = translate(130, 0, 0);
  sys().setPartMatrixByKey(h, SbcTestMeshes::kKeyPlatform, &second, false);
  ZeMatrix out;
  EXPECT_TRUE(sys().getPartMatrixByKey(h, SbcTestMeshes::kKeyPlatform, &out));
  EXPECT_EQ(out[3].x, 130.0f);
  EXPECT_TRUE(sys().getPartMatrix(h, &out, 0));
  EXPECT_FALSE(sys().getPartMatrix(h, &out, 1));
  EXPECT_FALSE(sys().getPartMatrix(h, nullptr, 0));
  EXPECT_FLOAT_EQ(part->getMatMove()[3].x, 30.0f);
  // The swept box covers Old and Now in the moving-parts tree.
  const sCollision::cColTree::Cell* cell = sys().getSbcTree().getCell(part->mTreeHandle.mCell);
  EXPECT_LE(cell->mMin.x, 100.0f - 100.0f);
  EXPECT_GE(cell->mMax.x, 130.0f + 100.0f);
  sys().setPartMatrix(nullptr, entry, 0, false);
  EXPECT_EQ(sys().mTotalMovingScrNum, 0u);
  EXPECT_EQ(part->mMoving, 0u);
  EXPECT_EQ(part->getMatrix(0)[3].x, 0.0f);
  EXPECT_EQ(entry->getMovingPartsNum(), 0u);
  // Inactive entries keep their parts out of the tree.
  sys().getSbcTree().clear();
  part->mTreeHandle.mRegistered = 0;
  entry->setActive(0);
  sys().setPartMatrix(&first, entry, 0, true);
  EXPECT_FALSE(part->mTreeHandle.mRegistered);
}

TEST_F(CollisionSystem, MovingPartsLeaveByIdentity) {
  SbcBuilder::Mesh source;
  for (u32 i = 0; i < 4; ++i) {
    source.mParts.push_back(SbcTestMeshes::platform().mParts[0]);
    source.mParts.back().mKey = i;
  }
  rCollision* mesh = keep(source);
  const u32 h = sys().registerSbc(mesh, 1, false, 0);
  sCollision::Sbc* entry = sys().getEntry(h);
  const ZeMatrix m = translate(1, 2, 3);
  for (u32 i = 0; i < 4; ++i) sys().setPartMatrix(&m, entry, i, true);
  EXPECT_EQ(entry->getMovingPartsNum(), 4u);
  sys().setPartMatrix(nullptr, entry, 1, false);  // from the middle
  sys().setPartMatrix(nullptr, entry, 2, false);  // its old position now holds part 3
  ASSERT_EQ(entry->getMovingPartsNum(), 2u);
  EXPECT_EQ(entry->getMovingPart(0), entry->getPart(0));
  EXPECT_EQ(entry->getMovingPart(1), entry->getPart(3));
  EXPECT_EQ(entry->getPart(3)->mMoving, 1u);
  sys().setPartMatrix(nullptr, entry, 3, false);
  EXPECT_EQ(entry->getMovingPart(0), entry->getPart(0));
  EXPECT_EQ(sys().mTotalMovingScrNum, 1u);
  // Shrinking the parts never leaves the moving array pointing at a deleted part.
  entry->resizeParts(0);
  EXPECT_EQ(entry->getMovingPartsNum(), 0u);
}

TEST_F(CollisionSystem, WorldBoundsAndFrameSteps) {
  ZeAABB bounds;
  sys().getWorldBounds(bounds);
  EXPECT_GT(bounds.min.x, bounds.max.x);  // empty with no entry
  rCollision* floor = keep(SbcTestMeshes::floor(50));
  rCollision* platform = keep(SbcTestMeshes::platform(10, 2));
  sys().registerSbc(floor, 1, false, 0);
  const u32 h = sys().registerSbc(platform, 1, false, 0);
  const ZeMatrix far = translate(0, 0, 500);
  sys().setPartMatrix(&far, sys().getEntry(h), 0, true);
  sys().getWorldBounds(bounds);
  EXPECT_FLOAT_EQ(bounds.min.x, -50.0f);
  EXPECT_FLOAT_EQ(bounds.max.z, 510.0f);  // the single moving part where it is now

  sCollision::Node node;
  node.mMatReset = 0;
  sys().beginFrame();
  EXPECT_FALSE(sys().isFrameReady());
  sys().registerNode(&node, sCollision::Collider::kQueryListBit);
  EXPECT_EQ(sys().mTotalMovingScrNum, 2u);
  sys().move();
  EXPECT_TRUE(sys().isFrameReady());
  sys().beginFrame();
  EXPECT_EQ(sys().mTotalMovingScrNum, 1u);  // the node counted until this frame start
}

TEST_F(CollisionSystem, RegistrationStopsBeforeTheNoneHandle) {
  rCollision* floor = keep(SbcTestMeshes::floor());
  // Every slot below 0xFFFF holds an entry with a mesh (one stand-in object).
  sCollision::Sbc taken;
  taken.mpResource = floor;
  sys().setSbcNum(sCollision::kEntryMax);
  for (u32 i = 0; i < sCollision::kEntryMax; ++i) sys().getSbcArray()->mpArray[i] = &taken;
  EXPECT_EQ(sys().registerSbc(floor, 1, true, 0), sCollision::kHandleNone);
  EXPECT_EQ(sys().getSbcNum(), sCollision::kEntryMax);
  sys().getSbcArray()->mpArray[sCollision::kEntryMax - 1] = nullptr;
  EXPECT_EQ(sys().registerSbc(floor, 1, true, 0), sCollision::makeHandle(sCollision::kEntryMax - 1));
  for (u32 i = 0; i + 1 < sCollision::kEntryMax; ++i) sys().getSbcArray()->mpArray[i] = nullptr;
  taken.mpResource = nullptr;
}
