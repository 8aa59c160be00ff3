// The test character walking with its legs solved by the two-bone leg
// solver: 600 frames over a step and up a ramp of the stage collision, the
// feet put on the ground by the foot adjustment, on a parallel unit line
// that gives the same poses with one and with eight job threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "render/model/uModelFoot.h"
#include "render/resource/rModel.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"
#include "tests/render/model/uModelMotionTestSupport.h"
#include "tools/model/CharacterBuilder.h"

namespace {

class tsLegWalkMain : public sMain {
public:
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = 8;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

constexpr u32 kLegWalkLine = 3;
constexpr u32 kLegWalkFrames = 600;
constexpr u32 kLegWalkers = 8;
constexpr f32 kLegWalkStep = 0.06f;

// The mesh turned a quarter about y, so what rises along +x rises along +z
// (the walk's direction), then moved by dx.
SbcBuilder::Mesh tLegWalkCourse(SbcBuilder::Mesh mesh, f32 dx) {
  for (SbcBuilder::Part& part : mesh.mParts)
    for (ZeVector3& v : part.mVertices) v = ZeVector3(-v.z + dx, v.y, v.x);
  return mesh;
}

// Height of the ground under (x, z) near y; false when there is none.
bool tLegWalkGround(sCollision& stage, f32 x, f32 y, f32 z, f32* out) {
  sCollision::HitInfo hit;
  const ZeSegment down(ZeVector3(x, y + 0.5f, z), ZeVector3(x, y - 0.5f, z));
  if ((stage.findSegment(down, 0, &hit, &mfoot::queryInfo()) & 3u) == 0) return false;
  *out = hit.mPoint.y;
  return true;
}

struct tLegWalkResult {
  std::vector<f32> poses;  // every joint matrix of every walker, every frame
  u32 grounded = 0;        // foot-frames in ground contact
  u32 offSurface = 0;      // of those, feet not on the mesh surface
  u32 notFinite = 0;
  f32 lowest[2] = {1e9f, 1e9f};  // of the step and the ramp walkers: their end height
};

tLegWalkResult tRunLegWalk(u32 threads) {
  tLegWalkResult result;
  sCollisionTest::Stage stage;
  stage.add(tLegWalkCourse(SbcTestMeshes::step(-5.0f, kLegWalkStep, 30.0f), 0.0f));
  stage.add(tLegWalkCourse(SbcTestMeshes::ramp(4.0f, 8.0f, 3.0f), 40.0f));
  tsLegWalkMain main;
  sUnit units;
  main.setParticipants(threads);
  const auto biped = charBuild::biped();
  EXPECT_TRUE(biped.has_value());
  if (!biped) return result;

  std::vector<tMotionJointDesc> descs;
  for (const modelWriter::Joint& j : biped->joints) descs.push_back({j.number, j.parent, j.mirror});
  rModel model;
  model.mJointNum = u32(descs.size());
  model.mJointBase.assign(descs.size(), ZeMatrix::identity());
  std::vector<std::unique_ptr<tMotionRig>> walkers;
  for (u32 i = 0; i < kLegWalkers; ++i) {
    auto rig = std::make_unique<tMotionRig>(descs);
    uModel& u = rig->unit;
    for (u32 j = 0; j < descs.size(); ++j) {
      const f32* o = biped->joints[j].offset;
      rig->joint(j).mOffset = rig->joint(j).mTrans = {o[0], o[1], o[2]};
    }
    u.mpModel = &model;
    EXPECT_NE(rig->addMotions({charBuild::legIkWalk()}), nullptr);
    const bool ramp = i >= kLegWalkers / 2;
    u.mPos = {(ramp ? 38.5f : -3.0f) + f32(i % 4), 0.0f, ramp ? -7.0f : -15.0f};
    EXPECT_TRUE(u.setMotion(0, 0, 0.0f, f32(i) * 3.0f, 1.0f, 0));
    u.setState(cUnit::kStateActive);
    units.addUnit(kLegWalkLine, &u);
    walkers.push_back(std::move(rig));
  }
  units.getLine(kLegWalkLine)->setParallel(true);

  const u32 feet[2] = {charBuild::kFootL, charBuild::kFootR};
  for (u32 f = 0; f < kLegWalkFrames; ++f) {
    // The body follows the ground under it, as a character controller would.
    for (auto& rig : walkers) {
      uModel& u = rig->unit;
      f32 y;
      if (tLegWalkGround(stage.get(), u.mPos.x, u.mPos.y, u.mPos.z, &y)) u.mPos.y = y;
    }
    units.move();
    units.moveAfter();
    units.moveLast();
    for (auto& rig : walkers) {
      const uModel& u = rig->unit;
      for (u32 j = 0; j < u.mJointNum; ++j)
        for (u32 r = 0; r < 4; ++r)
          for (u32 c = 0; c < 4; ++c) {
            const f32 v = u.mJoint[j].mWorldMat[r][c];
            result.poses.push_back(v);
            if (!std::isfinite(v)) ++result.notFinite;
          }
      for (const u32 foot : feet) {
        const uModel::Joint& joint = u.mJoint[foot];
        if (!(joint.mAttr & uModel::Joint::kAttrContact)) continue;
        ++result.grounded;
        const ZeVector4& p = joint.mWorldMat[3];
        f32 ground;
        if (!tLegWalkGround(stage.get(), p.x, p.y, p.z, &ground) || std::fabs(ground - p.y) > 1e-3f)
          ++result.offSurface;
      }
    }
  }
  for (u32 i = 0; i < kLegWalkers; ++i) {
    f32& low = result.lowest[i / (kLegWalkers / 2)];
    low = std::min(low, walkers[i]->unit.mPos.y);
    walkers[i]->unit.mpModel = nullptr;
    units.removeUnit(&walkers[i]->unit);
  }
  walkers.clear();
  return result;
}

TEST(ModelLegWalk, FeetStayOnTheStepAndRampAndOneAndEightThreadsAgree) {
  const tLegWalkResult one = tRunLegWalk(1);
  const tLegWalkResult eight = tRunLegWalk(8);
  ASSERT_EQ(one.poses.size(), size_t(kLegWalkFrames) * kLegWalkers * charBuild::kBaseJointNum * 16);
  EXPECT_EQ(one.notFinite, 0u);
  // Each foot is planted for about half the loop.
  EXPECT_GT(one.grounded, kLegWalkFrames * kLegWalkers * 2 * 2 / 5);
  EXPECT_EQ(one.offSurface, 0u);
  // Every walker went up: the step ones onto the step, the ramp ones up it.
  EXPECT_NEAR(one.lowest[0], kLegWalkStep, 1e-4f);
  EXPECT_GT(one.lowest[1], 0.4f);
  ASSERT_EQ(one.poses.size(), eight.poses.size());
  EXPECT_EQ(std::memcmp(one.poses.data(), eight.poses.data(), one.poses.size() * sizeof(f32)), 0);
  EXPECT_EQ(one.grounded, eight.grounded);
}

}  // namespace
