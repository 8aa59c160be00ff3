// The wall tissue of stage 304: its pulse starts at a random frame of its
// motion, its texture flows at its variant's rate and direction wrapped into
// [-1, 1], and the pulse starts again from the flow value when it ends.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/object/uOmS304_Organism.h"
#include "render/material/cMaterialStandard.h"
#include "resource/rMotionList.h"
#include "tests/game/object/setpiece/SetPieceFixture.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

namespace {

class WallTissue : public setpiece::Fixture {
protected:
  static constexpr u32 kPulseFrames = 40;
  void SetUp() override {
    Fixture::SetUp();
    motionWriter::Motion pulse;
    pulse.frameNum = kPulseFrames;
    std::vector<std::optional<motionWriter::Motion>> motions{pulse};
    mList = new rMotionList;
    ASSERT_TRUE(loadBytes(*mList, motionWriter::buildLmt(motions)));
  }
  void TearDown() override {
    for (uObjModel* unit : mUnits) unit->mMaterialNum = 0, unit->mpMaterial = nullptr;
    mList->release();
    Fixture::TearDown();
  }
  // A piece with its pulse motion and a flesh material, its init run again
  // now that it has them; `start` is the frame its pulse starts from.
  template <class T> T& piece(const ZeVector3& at, cMaterialStandard& flesh, f32* start) {
    T& unit = make<T>(at);
    unit.mpMotionList[0] = mList;
    mList->addRef();
    mMaterials.push_back(&flesh);
    unit.mpMaterial = &mMaterials.back();
    unit.mMaterialNum = 1;
    u32 state[4];
    ZeRandom::getState(state);
    const f32 draw = ZeRandom::nextFloat();
    ZeRandom::setState(state);
    *start = f32(kPulseFrames) * draw;
    unit.init();
    unit.setState(cUnit::kStateActive);  // refused for want of its model file
    return unit;
  }
  rMotionList* mList = nullptr;
  std::vector<cMaterial*> mMaterials = std::vector<cMaterial*>(0);
};

TEST_F(WallTissue, ItStartsAtARandomFrameAndFlowsAtItsVariantsRate) {
  cMaterialStandard fleshA, fleshB, fleshC;
  mMaterials.reserve(3);
  f32 startA = 0.0f, startB = 0.0f, startC = 0.0f;
  uOm0949& a = piece<uOm0949>(ZeVector3(0, 0, 0), fleshA, &startA);
  uOm0949& b = piece<uOm0949>(ZeVector3(100, 0, 0), fleshB, &startB);
  uOm094c& c = piece<uOm094c>(ZeVector3(200, 0, 0), fleshC, &startC);
  EXPECT_EQ(a.mFlow, startA);
  EXPECT_EQ(a.mMotion[0].mMotionNo, 0u);
  EXPECT_NEAR(a.mMotion[0].mFrame, startA, 1e-4f);
  EXPECT_NE(a.mMotion[0].mFrame, b.mMotion[0].mFrame) << "neighbours pulse out of step";
  EXPECT_NE(startA, startC);

  frame();
  // The first offset is the start itself; from then on within [-1, 1].
  EXPECT_EQ(fleshA.mUVScroll.x, startA);
  EXPECT_EQ(fleshA.mUVScroll2.x, startA);
  EXPECT_EQ(fleshA.mUVScroll.y, 0.0f);
  EXPECT_EQ(fleshC.mUVScroll.x, startC);
  const f32 a1 = a.mFlow, c1 = c.mFlow;
  for (const f32 flow : {a1, c1, b.mFlow}) {
    EXPECT_GE(flow, -1.0f);
    EXPECT_LE(flow, 1.0f);
  }
  frame();
  EXPECT_EQ(fleshA.mUVScroll.x, a1);
  f32 stepA = a.mFlow - a1, stepC = c.mFlow - c1;
  // Across a wrap the step reads one less (or more).
  if (stepA < -0.5f) stepA += 1.0f;
  if (stepC > 0.5f) stepC -= 1.0f;
  EXPECT_NEAR(stepA, 1.0f / 30.0f, 1e-5f) << "variant 0: forward by the frame's seconds";
  EXPECT_NEAR(stepC, -0.5f / 30.0f, 1e-5f) << "variant 1: back at half speed";
}

TEST_F(WallTissue, AnEndedPulseStartsAgainFromTheFlowValue) {
  cMaterialStandard flesh;
  mMaterials.reserve(1);
  f32 start = 0.0f;
  uOm0949& a = piece<uOm0949>(ZeVector3(0, 0, 0), flesh, &start);
  frame();
  a.mMotion[0].mFrame = 39.0f;
  a.mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  frame();
  EXPECT_NEAR(a.mMotion[0].mFrame, a.mFlow, 1e-4f);
}

}  // namespace
