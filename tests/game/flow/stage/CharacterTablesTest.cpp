// The generated characters' tables as their costume rows get them: the
// skeleton's mirror pairs, a footstep per floor kind and per foot, and the
// adhesion groups, read back through the game's own classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "render/resource/rModel.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/model/CharacterTables.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/ParasiteSetBuilder.h"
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
  // The attribute table's rows are the floor kinds (the lowest set bit of
  // the ground word under the foot), every column that floor's step.
  rSoundAttributeSe floors;
  ASSERT_TRUE(loadBytes(floors, characterSounds::fileOf(&rSoundAttributeSe::DTI)));
  ASSERT_EQ(floors.getDataNum(), characterSounds::kFloorNum);
  struct Case {
    u32 mGround;  // the ground attribute word
    u32 mColumn;
    u32 mRequest;
  };
  using namespace characterSounds;
  const Case cases[] = {{groundAttribute(kFloorPaving), 0, demoSounds::kStepPaving},
                        {groundAttribute(kFloorWood), 0, demoSounds::kStepWood},
                        {groundAttribute(kFloorMetal), 15, demoSounds::kStepMetal},
                        {groundAttribute(kFloorWood) | groundAttribute(kFloorMetal), 3, demoSounds::kStepWood}};
  for (const Case& c : cases)
    EXPECT_EQ(floors.getSeReqId(u32(std::countr_zero(c.mGround)), c.mColumn), c.mRequest) << c.mGround;

  // Each foot's record sounds by the floor under its ankle, probed from
  // above it to below it.
  rSoundMotionSe feet;
  ASSERT_TRUE(loadBytes(feet, characterSounds::fileOf(&rSoundMotionSe::DTI)));
  ASSERT_EQ(feet.getDataNum(), 2u);
  const struct {
    u32 mRecord;
    s16 mEvent;
    s32 mAnkle;
  } foot[] = {{kLeftFootRecord, kLeftFootEvent, kLeftAnkle}, {kRightFootRecord, kRightFootEvent, kRightAnkle}};
  for (const auto& f : foot) {
    const rSoundMotionSe::cSoundMotionSeData* record = feet.getData(f.mRecord);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->UniqueID, f.mEvent);
    EXPECT_EQ(record->getJointNo(), f.mAnkle);
    EXPECT_EQ(record->Attribute, 0x2u) << "picks the floor's row";
    EXPECT_EQ(record->SeReqID, 0u);
    EXPECT_GT(record->UpOfsetY, 0.0f);
    EXPECT_LT(record->DownOfsetY, -9.0f) << "reaches the floor below a standing ankle";
  }
}

// The sound table fuzz targets' seeds hold the characters' tables as the
// sound tool writes them.
TEST(CharacterTables, TheSoundTablesAreTheirFuzzSeeds) {
  const struct {
    const char* mTarget;
    std::vector<u8> mBytes;
  } seeds[] = {{"rSoundAttributeSe/characters.ase", characterSounds::attributeFile()},
               {"rSoundMotionSe/characters.mse", characterSounds::motionFile()}};
  for (const auto& seed : seeds) {
    ASSERT_FALSE(seed.mBytes.empty()) << seed.mTarget;
    const std::string file = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/" + seed.mTarget;
    std::ifstream in(file, std::ios::binary);
    const std::vector<u8> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, seed.mBytes) << seed.mTarget;
  }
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

// The enemies' sound tables are at the paths their resource tables name, of
// the class the extension loads, and step like the players: the motion
// table's two contacts, at joints of the enemy's own skeleton, the attribute
// table's three floors.
TEST(CharacterTables, TheEnemiesSoundTablesAreWhereTheirRowsLook) {
  uEm10 em10;
  uEm1d em1d;
  uEm22 em22;
  uEm23 em23;
  uEm0b em0b;
  auto named = [](uWork& enemy, const char* path, const ZeDTI* type) {
    const uWork::ResourceRow* rows = enemy.getResourceTable();
    for (u32 n = 0; rows && n < enemy.getResourceCount(); ++n)
      if (rows[n].mpPath && rows[n].mpClass == type && std::string(rows[n].mpPath) == path) return true;
    return false;
  };
  std::vector<u8> humanoidJoints;
  for (const figureBuild::SkeletonJoint& joint : figureBuild::humanoidSkeleton()) humanoidJoints.push_back(joint.number);
  for (const characterSounds::EnemyTable& table : characterSounds::kEnemyTables) {
    const bool motion = std::string(table.mpExtension) == "mse";
    const ZeDTI* type = motion ? static_cast<const ZeDTI*>(&rSoundMotionSe::DTI) : &rSoundAttributeSe::DTI;
    EXPECT_TRUE(named(em10, table.mpPath, type) || named(em1d, table.mpPath, type) || named(em22, table.mpPath, type) ||
                named(em23, table.mpPath, type) || named(em0b, table.mpPath, type))
        << table.mpPath << "." << table.mpExtension << ": no enemy row names it";
    const std::vector<u8> bytes = characterSounds::enemyFile(table);
    if (motion) {
      rSoundMotionSe feet;
      ASSERT_TRUE(loadBytes(feet, bytes)) << table.mpPath;
      ASSERT_EQ(feet.getDataNum(), 2u) << table.mpPath;
      const bool crawler = named(em0b, table.mpPath, type);
      const std::vector<u8> skeleton = crawler ? std::vector<u8>(std::begin(em0bBuild::kJointNumbers),
                                                                 std::end(em0bBuild::kJointNumbers))
                                               : humanoidJoints;
      for (u32 n = 0; n < 2; ++n)
        EXPECT_NE(std::find(skeleton.begin(), skeleton.end(), feet.getData(n)->SeJointID), skeleton.end())
            << table.mpPath << " record " << n << " sounds at joint " << feet.getData(n)->SeJointID;
    } else {
      rSoundAttributeSe floors;
      ASSERT_TRUE(loadBytes(floors, bytes)) << table.mpPath;
      EXPECT_EQ(floors.getSeReqId(characterSounds::kFloorWood, 0), demoSounds::kStepWood) << table.mpPath;
    }
  }
}

}  // namespace charactertablestest
