// A crowd of model units moved on a parallel unit line by the job threads:
// one hundred 60-joint characters, walking (some mirrored) with a waving
// layer on every other one and restarts with interpolation, give the same
// joint matrices bit for bit with one and with eight threads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "core/unit/sUnit.h"
#include "tests/render/model/uModelMotionTestSupport.h"
#include "tools/model/CharacterBuilder.h"

namespace {

class tsMotionCrowdMain : public sMain {
public:
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = 8;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

constexpr u32 kCrowdLine = 3;
constexpr u32 kCrowdSize = 100;
constexpr u32 kCrowdFrames = 12;

// Every joint matrix and the unit transform of every character after the
// frames, in crowd order.
std::vector<f32> tRunCrowd(u32 threads) {
  tsMotionCrowdMain main;
  sUnit units;
  main.setParticipants(threads);
  const auto model = charBuild::biped(60);
  const auto motions = charBuild::bipedMotions(60);
  EXPECT_TRUE(model && motions);
  if (!model || !motions) return {};
  rMotionList* list = new rMotionList;
  EXPECT_TRUE(loadBytes(*list, motionWriter::buildLmt(*motions)));

  std::vector<tMotionJointDesc> descs;
  for (const modelWriter::Joint& j : model->joints) descs.push_back({j.number, j.parent, j.mirror});
  std::vector<std::unique_ptr<tMotionRig>> crowd;
  for (u32 i = 0; i < kCrowdSize; ++i) {
    auto rig = std::make_unique<tMotionRig>(descs);
    uModel& u = rig->unit;
    for (u32 j = 0; j < descs.size(); ++j) {
      const f32* o = model->joints[j].offset;
      rig->joint(j).mTrans = {o[0], o[1], o[2]};
    }
    u.setMotionList(list, 0);
    u.mPos = {f32(i % 10) * 2.0f, 0.0f, f32(i / 10) * 2.0f};
    const f32 frame = f32(i) * 0.37f;
    const f32 speed = 0.8f + f32(i % 5) * 0.1f;
    EXPECT_TRUE(u.setMotion(0, charBuild::kMotionWalk, 0.0f, frame, speed, i % 3 == 0 ? 0x0100 : 0));
    if (i % 2) {
      EXPECT_TRUE(u.setMotion(1, charBuild::kMotionWave, 4.0f, 0.0f, 1.0f, 0));
      u.mMotion[1].mBlend = 0.5f;
    }
    u.setState(cUnit::kStateActive);
    units.addUnit(kCrowdLine, &u);
    crowd.push_back(std::move(rig));
  }
  units.getLine(kCrowdLine)->setParallel(true);

  for (u32 f = 0; f < kCrowdFrames; ++f) {
    if (f == kCrowdFrames / 2) {
      for (u32 i = 0; i < kCrowdSize; i += 4)
        crowd[i]->unit.setMotion(0, charBuild::kMotionIdle, 5.0f, 0.0f, 1.0f, 0);
    }
    units.move();
    units.moveAfter();
    units.moveLast();
  }

  std::vector<f32> out;
  for (auto& rig : crowd) {
    const uModel& u = rig->unit;
    for (u32 j = 0; j < u.mJointNum; ++j)
      for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c) out.push_back(u.mJoint[j].mWorldMat[r][c]);
    out.insert(out.end(), {u.mPos.x, u.mPos.y, u.mPos.z, u.mQuat.x, u.mQuat.y, u.mQuat.z, u.mQuat.w});
    units.removeUnit(&rig->unit);
  }
  crowd.clear();
  list->release();
  return out;
}

TEST(MotionCrowd, HundredCharactersOnAParallelLineGiveTheSameJointMatricesOnOneAndEightThreads) {
  const std::vector<f32> one = tRunCrowd(1);
  const std::vector<f32> eight = tRunCrowd(8);
  ASSERT_EQ(one.size(), kCrowdSize * (60 * 16 + 7));
  ASSERT_EQ(one.size(), eight.size());
  EXPECT_EQ(std::memcmp(one.data(), eight.data(), one.size() * sizeof(f32)), 0);
  // The walk moved the first character forward.
  EXPECT_GT(one[60 * 16 + 2], 0.1f);
}

}  // namespace
