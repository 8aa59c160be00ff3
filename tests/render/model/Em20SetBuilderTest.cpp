// The heavy enemy 20's test set loads through the engine's own loaders with
// the joint numbers its code names and a motion at every number it plays;
// every motion track names a joint of the model.
#include <gtest/gtest.h>

#include <set>

#include "render/resource/rModel.h"
#include "resource/cMotion.h"
#include "resource/rMotionList.h"
#include "tests/render/ModelLoadSupport.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/model/CharacterBuilder.h"
#include "tools/model/Em20SetBuilder.h"

namespace {

class Em20SetLoad : public ModelLoadFixture {
protected:
  void SetUp() override {
    ModelLoadFixture::SetUp();
    for (const char* path : {"chr/biped/skin", "chr/biped/cloth", "chr/biped/cloth_NM", "chr/biped/metal"})
      writeTexture(path);
  }
};

TEST_F(Em20SetLoad, JointNumbersAndMotionsTheEnemyNames) {
  rModel model;
  ASSERT_TRUE(loadBytes(model, modelWriter::build(em20Build::model())));
  ASSERT_EQ(model.mJointNum, charBuild::kBaseJointNum);
  // The root, the look joint, the eyes of the neck set-up and the weapon's.
  const struct {
    u32 mNo;
    u32 mIndex;
  } named[] = {{1, charBuild::kHips},   {4, charBuild::kChest},  {56, charBuild::kEyeL},
               {57, charBuild::kEyeR},  {190, charBuild::kWeapon}};
  std::set<u8> numbers;
  for (const auto& n : named) EXPECT_EQ(model.mJointMap[n.mNo], n.mIndex) << n.mNo;
  for (u32 j = 0; j < model.mJointNum; ++j) numbers.insert(model.mJoint[j].mNo);
  EXPECT_EQ(numbers.size(), size_t(model.mJointNum));
  EXPECT_EQ(model.mJointMap[charBuild::kWeapon], 255) << "the biped's weapon number is free";

  rMotionList list;
  ASSERT_TRUE(loadBytes(list, motionWriter::buildLmt(em20Build::motions())));
  ASSERT_EQ(list.getMotionNum(), em20Build::kMotionNum);
  for (u32 i = 0; i < list.getMotionNum(); ++i) {
    const rMotionList::Motion* m = list.getMotion(i);
    ASSERT_NE(m, nullptr) << i;
    for (u32 t = 0; t < m->mTrackNum; ++t) {
      if (m->mpTrack[t].mKind > 2) continue;  // the model's own tracks name no joint
      EXPECT_NE(model.mJointMap[m->mpTrack[t].mJointNo], 255) << i << " " << t;
    }
  }
  EXPECT_EQ(list.getMotion(4)->mFrameNum, charBuild::kWalkFrames);
}

}  // namespace
