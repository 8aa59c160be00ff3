// The generated characters' tables as their costume rows get them: the
// skeleton's mirror pairs, a footstep per floor kind and per foot, and the
// adhesion groups, read back through the game's own classes.
#include <gtest/gtest.h>

#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "render/resource/rModel.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/model/CharacterTables.h"
#include "tools/sound/CharacterSounds.h"
#include "tools/sound/DemoSounds.h"

namespace charactertablestest {

TEST(CharacterTables, JointExtensionsPairTheSkeletonsSides) {
  rJointEx table;
  ASSERT_TRUE(loadBytes(table, characterTables::fileOf(&rJointEx::DTI)));
  EXPECT_EQ(table.getCount(rJointEx::kRowCombi), 0u);
  EXPECT_EQ(table.getCount(rJointEx::kRowTwist), 0u);
  ASSERT_EQ(table.getCount(rJointEx::kRowSymmetry), std::size(characterTables::kMirrorPairs));
  for (u32 n = 0; n < std::size(characterTables::kMirrorPairs); ++n) {
    EXPECT_EQ(table.getSymmetry(n)->Jnt1, characterTables::kMirrorPairs[n][0]) << n;
    EXPECT_EQ(table.getSymmetry(n)->Jnt2, characterTables::kMirrorPairs[n][1]) << n;
  }
}

TEST(CharacterTables, FootstepsByFloorKindAndFoot) {
  rSoundAttributeSe floors;
  ASSERT_TRUE(loadBytes(floors, characterSounds::fileOf(&rSoundAttributeSe::DTI)));
  ASSERT_EQ(floors.getDataNum(), 1u);
  struct Case {
    u32 mKind;
    u32 mRequest;
  };
  const Case cases[] = {{0, demoSounds::kStepPaving},
                        {characterSounds::kFloorWood, demoSounds::kStepWood},
                        {characterSounds::kFloorMetal, demoSounds::kStepMetal},
                        {15, demoSounds::kStepPaving},
                        {16, demoSounds::kStepPaving}};  // outside the kinds: kind 0's
  for (const Case& c : cases) EXPECT_EQ(floors.getSeReqId(0, c.mKind), c.mRequest) << c.mKind;

  rSoundMotionSe feet;
  ASSERT_TRUE(loadBytes(feet, characterSounds::fileOf(&rSoundMotionSe::DTI)));
  ASSERT_EQ(feet.getDataNum(), 2u);
  EXPECT_EQ(feet.getData(0)->UniqueID, characterSounds::kLeftFootEvent);
  EXPECT_EQ(feet.getData(0)->getJointNo(), characterSounds::kLeftAnkle);
  EXPECT_EQ(feet.getData(1)->UniqueID, characterSounds::kRightFootEvent);
  EXPECT_EQ(feet.getData(1)->getJointNo(), characterSounds::kRightAnkle);
}

TEST(CharacterTables, AdhesionSetsInEveryGroupAndNoFileForOtherRows) {
  rAdhesion table;
  ASSERT_TRUE(loadBytes(table, characterTables::fileOf(&rAdhesion::DTI)));
  for (u32 group = 0; group < rAdhesion::kGroupNum; ++group) {
    const AdhesionParam* widest = table.getParam(group, 0x80000000u);
    ASSERT_NE(widest, nullptr) << group;
    EXPECT_EQ(widest->Color, characterTables::kGroupColours[group]);
    EXPECT_EQ(widest->BaseSize.mStart, 4.0f + 31.0f);
  }
  EXPECT_TRUE(characterTables::fileOf(&rModel::DTI).empty());
  EXPECT_TRUE(characterSounds::fileOf(&rModel::DTI).empty());
}

}  // namespace charactertablestest
