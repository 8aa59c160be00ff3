// The stage data files of stages 100 and 114 as the stage tool writes them:
// each archive entry and loose file loads through its class, the goal list holds the goal and two
// point markers, the lot areas cover every object list's objects, and the
// start positions put the partner 300 behind player 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/object/ZeDTI.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rGoalPos.h"
#include "game/flow/script/resource/rLotSelector.h"
#include "game/flow/script/resource/rLotSelectorMove.h"
#include "game/flow/script/resource/rPath.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rStartPos.h"
#include "render/resource/rTexture.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageWriter.h"

namespace stagedatatest {

namespace fs = std::filesystem;
using stagetool::Entry;

bool loadDataBytes(cResource& resource, std::vector<u8> bytes) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return resource.load(&stream);
}

// The stage archive's entries of one class, loaded.
template <class T>
std::vector<std::unique_ptr<T>> loaded(const std::vector<Entry>& entries, const char* className) {
  std::vector<std::unique_ptr<T>> out;
  for (const Entry& e : entries) {
    if (e.mClassName != className) continue;
    auto resource = std::make_unique<T>();
    EXPECT_TRUE(loadDataBytes(*resource, e.mData)) << className << " " << e.mPath;
    out.push_back(std::move(resource));
  }
  return out;
}

TEST(StageDataFiles, EachStageArchiveCarriesItsDataEntriesThatLoad) {
  for (const s32 stage : {stagetool::kStageNo, stagetool::kSecondStage}) {
    SCOPED_TRACE(stage);
    const std::vector<Entry> entries = stagetool::stageEntries(stage);
    const auto goals = loaded<rGoalPos>(entries, "rGoalPos");
    ASSERT_EQ(goals.size(), 1u);
    ASSERT_EQ(goals[0]->getGoalNum(), 3u);
    const cGoalPos* goal = goals[0]->getGoal(0);
    EXPECT_EQ(goal->mMarkType, stagetool::kMarkGoal);
    EXPECT_EQ(goal->mPos.x, stagetool::kGoalPos[0]);
    EXPECT_EQ(goal->mPos.z, stagetool::kGoalPos[2]);
    EXPECT_TRUE(goal->isActive(0));
    for (u32 n = 1; n < 3; ++n) EXPECT_EQ(goals[0]->getGoal(n)->mMarkType, stagetool::kMarkPoint);

    // Every object of the stage's object lists lies inside its lot's area.
    const auto selectors = loaded<rLotSelector>(entries, "rLotSelector");
    ASSERT_EQ(selectors.size(), 1u);
    u32 objects = 0;
    for (const stagetool::ObjectRow& row : stagetool::kObjectRows) {
      if (row.mStage != stage) continue;
      const LOTAreaList* lot = selectors[0]->getAreaList(objects++);
      ASSERT_NE(lot, nullptr);
      const auto* sphere = dynamic_cast<const AHShapeSphere*>(lot->getArea(0));
      ASSERT_NE(sphere, nullptr);
      const ZeVector3 at(row.mPos[0], row.mPos[1], row.mPos[2]);
      const ZeVector3 d = at - sphere->mCenterPos;
      EXPECT_LT(d.x * d.x + d.y * d.y + d.z * d.z, sphere->mRadius * sphere->mRadius);
    }
    EXPECT_EQ(selectors[0]->getAreaListNum(), objects);
    const auto moves = loaded<rLotSelectorMove>(entries, "rLotSelectorMove");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->getListNum(), 1u);
  }
  // The stage a new story enters keeps the courtyard copy without them.
  EXPECT_TRUE(loaded<rGoalPos>(stagetool::stageEntries(stagetool::kNewGameStage), "rGoalPos").empty());
}

// A loose data file of a stage, loaded through its class.
bool loadLoose(cResource& resource, const fs::path& root, const std::string& path) {
  std::ifstream in(stagetool::resourceFile(root.string(), *resource.getDTI(), path.c_str()), std::ios::binary);
  return loadDataBytes(resource, std::vector<u8>(std::istreambuf_iterator<char>(in), {}));
}

TEST(StageDataFiles, LooseFilesLoadAndThePartnerStartsBehindPlayerZero) {
  const fs::path root = fs::temp_directory_path() / ("gw_stagedata_" + std::to_string(std::random_device()()));
  ASSERT_TRUE(stagetool::writeStageDataFiles(root.string()));
  for (const s32 stage : {stagetool::kStageNo, stagetool::kSecondStage}) {
    SCOPED_TRACE(stage);
    rStartPos starts;
    ASSERT_TRUE(loadLoose(starts, root, stagetool::stageDataPath(stage)));
    ASSERT_EQ(starts.getInfoNum(), 1u);
    const rStartPos::Info* start = starts.getInfoAt(0);
    const ZeVector3 player = start->getPos(0), partner = start->getPos(1);
    EXPECT_EQ(player.x, stagetool::kStartPos[0]);
    EXPECT_EQ(player.z, stagetool::kStartPos[2]);
    EXPECT_FLOAT_EQ(player.z - partner.z, stagetool::kPartnerBehind);
    EXPECT_NEAR(partner.x, player.x, 1e-3f);

    rPos positions;
    ASSERT_TRUE(loadLoose(positions, root, stagetool::stageDataPath(stage)));
    ASSERT_EQ(positions.getPosNum(), 3u);
    EXPECT_EQ(positions.getPos(0)->mPos.z, stagetool::kStartPos[2]);
    EXPECT_EQ(positions.getPos(2)->mPos.x, stagetool::kPointMarks[1][0]);

    // The open path along the front and the closed one round the yard.
    struct Case {
      const char* mSuffix;
      u32 mPoints;
    } paths[] = {{"_path00", 3}, {"_path01", 5}};
    for (const Case& c : paths) {
      rPath path;
      ASSERT_TRUE(loadLoose(path, root, stagetool::stageDataPath(stage, c.mSuffix))) << c.mSuffix;
      EXPECT_GE(path.getPointCount(), c.mPoints - 1) << c.mSuffix;
    }
    rPathList list;
    ASSERT_TRUE(loadLoose(list, root, stagetool::stageDataPath(stage)));
    EXPECT_EQ(list.getPathInfoNum(), 2u);
  }
  std::error_code error;
  fs::remove_all(root, error);
}

// The effects' sprite sheets are shared by path: a sheet written a second
// time in a run with other bytes is refused and keeps its first bytes; the
// same bytes again, or another kind of file rewritten, are written.
TEST(StageDataFiles, ASpriteSheetWrittenAgainWithOtherBytesIsRefused) {
  const fs::path root = fs::temp_directory_path() / ("gw_stagesheet_" + std::to_string(std::random_device()()));
  const std::string sheet = stagetool::resourceFile(root.string(), rTexture::DTI, "effect\\tex\\test\\sheet");
  const std::string list = stagetool::resourceFile(root.string(), rEffectList::DTI, "effect\\efl\\test\\list");
  ASSERT_FALSE(sheet.empty());
  ASSERT_FALSE(list.empty());
  const std::vector<u8> first = {1, 2, 3, 4}, other = {1, 2, 3, 5};
  EXPECT_TRUE(stagetool::writeLooseFile(sheet, first));
  EXPECT_TRUE(stagetool::writeLooseFile(sheet, first));
  EXPECT_FALSE(stagetool::writeLooseFile(sheet, other));
  std::ifstream in(sheet, std::ios::binary);
  const std::vector<u8> kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(kept, first);
  EXPECT_TRUE(stagetool::writeLooseFile(list, first));
  EXPECT_TRUE(stagetool::writeLooseFile(list, other));
  std::error_code error;
  fs::remove_all(root, error);
}

}  // namespace stagedatatest
