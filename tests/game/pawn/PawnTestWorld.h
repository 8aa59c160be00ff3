// The pawn helpers' test world: the game collision system over a stage of
// test meshes in separate zones (flat floor with a wall and a ceiling, a
// 25-high step as a second part, ramps of 20, 30 and 45 degrees, a platform
// carried by a joint matrix), a frame driver that runs the unit passes and
// the pair step in frame order, and the query and cast counts.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "game/view/collision/sNoxCollision.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollisionSbc.h"
#include "tools/collision/SbcTestMeshes.h"

namespace pawntest {

// Triangle filter word: bit 8, which the game's attribute masks select.
constexpr u32 kTestAttr = 0x100;
// Entry types: bit 0 the ground probes ask for, bit 1 the floor attribute probe.
constexpr u32 kStageType = 3;
constexpr f32 kStepHeight = 25.0f;
constexpr f32 kStepX = 100.0f;  // the step's riser
// Zone origins along z.
constexpr f32 kFlatZ = 0.0f, kStepZ = 2000.0f, kPlatformZ = -2000.0f;
constexpr f32 kRampDegrees[3] = {20.0f, 30.0f, 45.0f};
constexpr f32 kRampZ[3] = {4000.0f, 5000.0f, 6000.0f};

inline SbcBuilder::Mesh shifted(SbcBuilder::Mesh mesh, const ZeVector3& offset) {
  for (SbcBuilder::Part& part : mesh.mParts) {
    for (ZeVector3& v : part.mVertices) v += offset;
    for (SbcBuilder::Triangle& tri : part.mTriangles) tri.mAttr = kTestAttr;
  }
  return mesh;
}

class TestWorld {
public:
  TestWorld() : mpSystem(new sNoxCollision()) {
    mFloor = add(shifted(SbcTestMeshes::floor(500.0f, 0.0f), {0, 0, kFlatZ}));
    mWall = add(shifted(SbcTestMeshes::wall(100.0f, 500.0f, 400.0f), {0, 0, kFlatZ}));
    mCeiling = add(shifted(SbcTestMeshes::ceiling(300.0f, 500.0f), {0, 0, kFlatZ}));
    // The step zone: part 0 a floor, part 1 a block 25 high from x = 100.
    SbcBuilder::Mesh step = SbcTestMeshes::floor(500.0f, 0.0f);
    step.mParts[0].mKey = SbcTestMeshes::kKeyFloor;
    step.mParts.emplace_back();
    step.mParts[1].mKey = SbcTestMeshes::kKeyBlock;
    SbcTestMeshes::addBox(step.mParts[1], {kStepX, 0, -300}, {500, kStepHeight, 300});
    mStep = add(shifted(step, {0, 0, kStepZ}));
    for (int i = 0; i < 3; ++i)
      mRamp[i] = add(shifted(SbcTestMeshes::ramp(kRampDegrees[i], 400.0f, 200.0f), {0, 0, kRampZ[i]}));
    mPlatform = add(shifted(SbcTestMeshes::platform(100.0f, 20.0f), {}));
    ZeMatrix at;
    at.m[3] = ZeVector4{0, 0, kPlatformZ, 1};
    carryPlatform(at, true);
  }
  ~TestWorld() { delete mpSystem; }  // releases the entries before the meshes go
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  sNoxCollision& collision() { return *mpSystem; }
  sNoxCollision* operator->() { return mpSystem; }

  // The platform follows a joint's world matrix (reset: no motion this frame).
  void carryPlatform(const ZeMatrix& joint, bool reset = false) {
    mpSystem->setPartMatrix(&joint, mpSystem->getEntry(mPlatform), 0, reset);
  }
  // Attribute words 0-3 of every triangle of a registered mesh.
  void setAttrWords(u32 mesh, u32 word0, u32 word1 = 0, u32 word2 = 0, u32 word3 = 0) {
    const u32 words[4] = {word0, word1, word2, word3};
    rCollision& m = *mMeshes[mesh];
    for (u32 i = 0; i < m.getTriangleNum(); ++i) std::memcpy(m.mpTriangles[i].mUnused1, words, sizeof(words));
  }
  // The filter word of every triangle of a registered mesh.
  void setFilter(u32 mesh, u32 filter) {
    rCollision& m = *mMeshes[mesh];
    for (u32 i = 0; i < m.getTriangleNum(); ++i) m.mpTriangles[i].mAttr = filter;
  }
  // Mesh index of each handle, in registration order.
  enum Mesh : u32 { kMeshFloor, kMeshWall, kMeshCeiling, kMeshStep, kMeshRamp20, kMeshRamp30, kMeshRamp45, kMeshPlatform };

  u32 mFloor = 0, mWall = 0, mCeiling = 0, mStep = 0, mRamp[3] = {}, mPlatform = 0;

private:
  u32 add(const SbcBuilder::Mesh& mesh) {
    auto collision = std::make_unique<rCollision>();
    EXPECT_TRUE(SbcBuilder::buildInto(mesh, *collision));
    const u32 handle = mpSystem->registerSbc(collision.get(), kStageType, true, 0);
    mMeshes.push_back(std::move(collision));
    return handle;
  }

  sNoxCollision* mpSystem;
  std::vector<std::unique_ptr<rCollision>> mMeshes;
};

// Frame order of the unit manager: the collision frame begins, every unit's
// move runs (push-outs from last frame's contacts), then every unit's update
// (nodes entered), then the collision system's pair step delivers the contacts.
class FrameDriver {
public:
  explicit FrameDriver(sCollision& system) : mSystem(system) {}
  void addMove(std::function<void()> step) { mMoves.push_back(std::move(step)); }
  void addUpdate(std::function<void()> step) { mUpdates.push_back(std::move(step)); }
  void runFrame() {
    mSystem.beginFrame();
    for (auto& step : mMoves) step();
    for (auto& step : mUpdates) step();
    mSystem.move();
  }

private:
  sCollision& mSystem;
  std::vector<std::function<void()>> mMoves, mUpdates;
};

// Counts the stage queries and node casts of one call.
class Counting {
public:
  explicit Counting(sNoxCollision& system) : mSystem(system) { mSystem.resetCounts(); }
  u32 queries() const { return mSystem.getQueryCount(); }
  u32 casts() const { return mSystem.getCastCount(); }
  void reset() { mSystem.resetCounts(); }

private:
  sNoxCollision& mSystem;
};

}  // namespace pawntest
