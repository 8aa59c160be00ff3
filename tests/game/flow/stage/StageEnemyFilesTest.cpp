// The common humanoid's loose files as the stage tool writes them: every
// row of its resource table the tool writes loads through the row's class
// (the request table's cries among them), and the motion lists and montage
// cover the numbers the humanoid plays and draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/enemy/humanoid/uEm10.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"
#include "tests/render/RenderTestSupport.h"
#include "tools/stage/StageEnemies.h"

namespace stageenemyfilestest {

bool loads(cResource& resource, std::vector<u8> bytes) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

// The shape tables make their key textures with the renderer.
class StageEnemyFiles : public RenderFixture {
protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ASSERT_NE(makeRender(), nullptr);
  }
};

TEST_F(StageEnemyFiles, EveryWrittenRowLoadsThroughItsClass) {
  uEm10 unit;
  const uWork::ResourceRow* rows = unit.getResourceTable();
  u32 written = 0, list = 0;
  for (u32 n = 0; n < uEm10::kResourceNum; ++n) {
    const uWork::ResourceRow& row = rows[n];
    const u32 listNo = row.mpClass == &rMotionList::DTI ? list++ : 0;
    if (!row.mpPath) continue;
    const std::vector<u8> bytes = stagetool::enemyResourceFile(row.mpClass, listNo);
    if (bytes.empty()) continue;  // another tool's file
    ++written;
    std::unique_ptr<ZeObject> made(const_cast<ZeDTI*>(row.mpClass)->newInstance());
    cResource* resource = made ? made->castTo<cResource>() : nullptr;
    ASSERT_NE(resource, nullptr) << row.mpClass->getName();
    EXPECT_TRUE(loads(*resource, bytes)) << row.mpClass->getName() << " " << row.mpPath;
  }
  // The nine motion lists, montage, both shape files, joint extensions,
  // adhesion sets, common effects and the request table.
  EXPECT_EQ(written, 16u);
}

// The request table answers the damage actions' cries in every voice set,
// and nothing for the idle chatter.
TEST_F(StageEnemyFiles, TheRequestTableHoldsTheHurtAndDeathCriesOfEveryVoiceSet) {
  rSoundRequest table;
  ASSERT_TRUE(loads(table, stagetool::enemyResourceFile(&rSoundRequest::DTI, 0)));
  for (const s64 no : {303, 329, 331 + 3 * 50, 312 + 50}) EXPECT_NE(table.findRequest(no), nullptr) << no;
  for (const s64 no : {300, 301, 308, 329 + 4 * 50}) EXPECT_EQ(table.findRequest(no), nullptr) << no;
}

// Each list holds a motion at every number up to the last one the actions
// play; the walk list's walk and run share the players' walk's and run's
// tracks, and every other number the stand's.
TEST_F(StageEnemyFiles, MotionListsStandButForTheWalkAndRun) {
  for (const u32 list : {0u, stagetool::kEnemyWalkList, 9u}) {
    SCOPED_TRACE(list);
    rMotionList motions;
    ASSERT_TRUE(loads(motions, stagetool::enemyResourceFile(&rMotionList::DTI, list)));
    ASSERT_EQ(motions.getMotionNum(), stagetool::kEnemyMotionNum);
    const auto tracks = [&](u32 no) { return motions.getMotion(no)->mpTrack; };
    const bool walks = list == stagetool::kEnemyWalkList;
    EXPECT_NE(tracks(1), tracks(0));
    EXPECT_EQ(tracks(stagetool::kEnemyWalkMotion), walks ? tracks(1) : tracks(0));
    EXPECT_EQ(tracks(stagetool::kEnemyRunMotion), walks ? tracks(4) : tracks(0));
    EXPECT_EQ(tracks(187), tracks(0));
    EXPECT_EQ(tracks(stagetool::kEnemyMotionNum - 1), tracks(0));
  }
}

TEST_F(StageEnemyFiles, TheMontageCoversEveryNumberDrawn) {
  rModelMontage montage;
  ASSERT_TRUE(loads(montage, stagetool::enemyResourceFile(&rModelMontage::DTI, 0)));
  EXPECT_EQ(montage.getMontageNum(), stagetool::kEnemyMontageNum);
}

}  // namespace stageenemyfilestest
