// Stage 100's story script as the stage tool writes it: the notice and
// chapter machines read back from their files (the chapter's record also
// checked against text written by hand), the two triggers that start them,
// and the carried crates with their carriers' lists, each entry where the
// stage script looks for it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/script/scenario/cScenarioParam.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/stage/aS100.h"
#include "tools/ai/FsmWriter.h"
#include "tools/stage/StageCarriers.h"
#include "tools/stage/StageOrders.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageDecor.h"
#include "tools/stage/StageScenario.h"
#include "tools/stage/StageWriter.h"

namespace {

// The machine's file read into a run-time machine.
bool loadStoryMachine(const FsmDesc& desc, cAIFSM* machine, std::string* name) {
  std::vector<u8> binary = FsmWriter::writeBinary(desc);
  ZeMemoryStream in(binary.data(), u32(binary.size()), ZeMemoryStream::kReadable);
  rAIFSM file;
  // The checks run left to right, so an empty image never reaches load, and setupFsm only runs on
  // a file that loaded. On failure name keeps its old value, which is why callers assert the
  // result before they compare the name.
  if (binary.empty() || !file.load(&in) || !file.setupFsm(machine, false)) return false;
  *name = file.getFSMName();
  return true;
}

// Each machine is written to binary, loaded again through loadStoryMachine and then walked down to
// its single state, action and parameter. The counts are asserted before index 0 is used, so a
// machine that came back empty stops the test instead of being read out of range.
TEST(StageStoryScript, TheNoticeAndChapterMachinesReadBackWithTheirOrders) {
  struct Case {
    FsmDesc mDesc;
    const char* mName;
    const char* mState;
    const char* mOrder;
  } const cases[] = {{stagetool::noticeMachine(), stagetool::kNoticeMachine, "Notice", "EventTask"},
                     {stagetool::chapterMachine(), stagetool::kChapterMachine, "Goal", "Chapter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    cAIFSM machine;
    std::string name;
    ASSERT_TRUE(loadStoryMachine(c.mDesc, &machine, &name));
    EXPECT_EQ(name, c.mName);
    ASSERT_EQ(machine.getStateNum(), 1u);
    const cAIFSM::State* state = machine.getState(0);
    EXPECT_STREQ(state->mStateName.getText(), c.mState);
    ASSERT_EQ(state->getActionNum(), 1u);
    EXPECT_STREQ(state->getAction(0)->mActionName.getText(), c.mOrder);
    ASSERT_EQ(machine.getFuncParamNum(), 1u);
    ZeObject* param = machine.getFuncParam(0);
    // The record's own type chooses which values are checked, not the case's place in the table.
    // castTo gives null for another type, so a record that is neither an event task nor a chapter
    // ends at the null assert in the else branch.
    if (const auto* task = param->castTo<cFSMOrder::FuncParamEventTask>()) {
      EXPECT_EQ(task->mParamS0, stagetool::kNoticeTaskNo);
      EXPECT_EQ(task->mParamS1, 0);
      EXPECT_EQ(task->mParamF0, 0.0f) << "the stage's own ten seconds";
      EXPECT_EQ(task->mFlagNo, stagetool::kNoticeTaskFlag);
    } else {
      const auto* chapter = param->castTo<cFSMOrder::FuncParamChapter>();
      ASSERT_NE(chapter, nullptr);
      EXPECT_EQ(chapter->mStageNo, 114);
      EXPECT_EQ(chapter->mStartPosNo, 2);
    }
  }
}

// The read-back test would miss a mistake that the writer and the reader share, so this one
// compares the writer's text with lines typed out here.
TEST(StageStoryScript, TheChapterRecordIsPrintedAsWrittenByHand) {
  const std::string xml = FsmWriter::writeXml(stagetool::chapterMachine());
  // The match is exact: the tabs, the order of the fields and the closing tag all count, so a
  // change in the writer's indentation fails here too.
  const std::string byHand =
      "\t\t\t<string name=\"mParamName\" value=\"nextStage\"/>\n"
      "\t\t\t<s32 name=\"mStageNo\" value=\"114\"/>\n"
      "\t\t\t<s32 name=\"mStartPosNo\" value=\"2\"/>\n"
      "\t\t</classref>\n";
  const size_t at = xml.find("<classref type=\"cFSMOrder::FuncParamChapter\"");
  ASSERT_NE(at, std::string::npos);
  // The block must begin right after the line break that ends the opening tag. If that break is at
  // 160, the block has to start at 161; a field slipped in between moves it, and a missing block
  // gives npos, which does not match either.
  EXPECT_EQ(xml.find(byHand), xml.find('\n', at) + 1) << xml;
}

// The list is read back from its bytes and checked by position: records 0 and 1 start the
// machines, records 2 and 3 raise flags. The same records in another order would fail.
TEST(StageStoryScript, TheStartBootsTheNoticeForAnyoneAndTheGoalTheChapterForPlayerZero) {
  std::vector<u8> bytes = stagetool::storyScenarioList();
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rScenario list;
  ASSERT_TRUE(!bytes.empty() && list.load(&stream));
  ASSERT_EQ(list.getRecordNum(), 4u);
  struct Want {
    const char* mMachine;
    u32 mDetect;
    // Points on the ground as x and z, one that must lie in the record's box and one that must
    // not.
    f32 mInside[2], mOutside[2];
  } const wants[] = {
      {stagetool::kNoticeMachine, cScenarioParam::kDetectPlayers, {0.0f, 0.0f}, {0.0f, 300.0f}},
      {stagetool::kChapterMachine, cScenarioParam::kDetectPlayers | 0x1, {-1220.0f, 850.0f}, {-1220.0f, 690.0f}},
  };
  for (u32 n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const cScenarioData* record = list.getData(n);
    ASSERT_TRUE(record && record->mpParam && record->mpShape && record->mpArg);
    // The task type and the argument's class have to agree: type 6 comes with a boot argument
    // here, type 4 with a flag argument in the loop further down.
    EXPECT_EQ(record->mpParam->mTaskType, 6u);
    EXPECT_EQ(record->mpParam->mBootType, 3u) << "once";
    EXPECT_EQ(record->mpParam->mDetectAttr, wants[n].mDetect);
    const auto* boot = record->mpArg->castTo<cScenarioArg_BootFSM>();
    ASSERT_NE(boot, nullptr);
    ASSERT_EQ(boot->mFSMList.mLength, 1u);
    EXPECT_STREQ(boot->mFSMList.at(0)->castTo<cFSMRelate>()->mFSMName.getText(), wants[n].mMachine);
    const auto* box = record->mpShape->castTo<AHShapeBox>();
    ASSERT_NE(box, nullptr);
    const f32(&area)[4] = n == 0 ? stagetool::kStoryStartBox : stagetool::kStoryGoalBox;
    // The area is ordered low x, low z, high x, high z, and a point on an edge counts as outside.
    // For the goal both points share x -1220, so only z can tell them apart: 850 is in and 690 is
    // out, which puts the low z edge at 690 or above and below 850.
    const auto inside = [&](const f32(&p)[2]) {
      return p[0] > area[0] && p[0] < area[2] && p[1] > area[1] && p[1] < area[3];
    };
    EXPECT_TRUE(inside(wants[n].mInside));
    EXPECT_FALSE(inside(wants[n].mOutside));
    // The two points above only test the table's area. These corners tie the loaded box to it:
    // corner 0 carries the low x, corner 2 the high z.
    EXPECT_EQ(box->mPos[0].x, area[0]);
    EXPECT_EQ(box->mPos[2].z, area[3]);
  }
  // The third and fourth: anyone coming within reach of the body, and player
  // 0 coming within reach of the copy, raise their game flags.
  struct Near {
    u32 mDetect, mFlag;
    // Points at the position held in the stage tables. The copy's is taken from the last row of
    // kDecorRows, so a row added after it would change the centre expected here.
    const f32* mAt;
    f32 mRadius;
  } const nears[] = {
      {cScenarioParam::kDetectPlayers, stagetool::kCorpseFlag, stagetool::kCorpseRow.mRow.mPos,
       stagetool::kCorpseZoneRadius},
      {cScenarioParam::kDetectPlayers | 0x1, stagetool::kCopyFlag,
       stagetool::kDecorRows[std::size(stagetool::kDecorRows) - 1].mRow.mPos, stagetool::kCopyZoneRadius},
  };
  for (u32 n = 0; n < 2; ++n) {
    SCOPED_TRACE(n + 2);
    const cScenarioData* near = list.getData(n + 2);
    ASSERT_TRUE(near && near->mpParam && near->mpShape && near->mpArg);
    EXPECT_EQ(near->mpParam->mTaskType, 4u);
    EXPECT_EQ(near->mpParam->mDetectAttr, nears[n].mDetect);
    const auto* flag = near->mpArg->castTo<cScenarioArg_Flag>();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->mFlagNo, nears[n].mFlag);
    EXPECT_EQ(flag->mFlagType, cScenarioArg_Flag::kLocal) << "not a game flag";
    const auto* zone = near->mpShape->castTo<AHShapeCylinder>();
    ASSERT_NE(zone, nullptr);
    const f32* at = nears[n].mAt;
    EXPECT_EQ(zone->mCenterPos, ZeVector3(at[0], at[1], at[2]));
    EXPECT_EQ(zone->mRadius, nears[n].mRadius);
  }
}

// The name the trigger boots and the name read from the machine's file are both held to the same
// constant, since a trigger finds its machine by name.
TEST(StageStoryScript, StageOneFourteensStartBootsItsOwnNoticeMachine) {
  std::vector<u8> bytes = stagetool::secondStageStoryList();
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rScenario list;
  ASSERT_TRUE(!bytes.empty() && list.load(&stream));
  ASSERT_EQ(list.getRecordNum(), 1u);
  const auto* boot = list.getData(0)->mpArg->castTo<cScenarioArg_BootFSM>();
  ASSERT_NE(boot, nullptr);
  EXPECT_STREQ(boot->mFSMList.at(0)->castTo<cFSMRelate>()->mFSMName.getText(), stagetool::kSecondNoticeMachine);
  cAIFSM machine;
  std::string name;
  ASSERT_TRUE(loadStoryMachine(stagetool::secondNoticeMachine(), &machine, &name));
  EXPECT_EQ(name, stagetool::kSecondNoticeMachine);
  const auto* task = machine.getFuncParam(0)->castTo<cFSMOrder::FuncParamEventTask>();
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->mParamS0, stagetool::kSecondNoticeNo);
  bool listed = false;
  for (const stagetool::Entry& e : stagetool::stageEntries(stagetool::kSecondStage))
    listed = listed || e.mPath == "stage\\s114\\soft\\s114_fsm";
  EXPECT_TRUE(listed) << "stage 114's archive lacks its story list";
}

// The carriers' lists hold an entry at every number up to the last carrier;
// the carriers come in with the stage, the others never.
TEST(StageStoryScript, EveryCarrierPairFindsItsCrateAndItsCarrierByNumber) {
  std::unique_ptr<rLayout> crates = stagetool::carriedCrateList();
  EXPECT_STREQ(crates->getPath(), stagetool::kLayoutCarriedCrates);
  ASSERT_EQ(crates->getSetInfoCount(), aS100::kCarrierNum);
  // The list number packs two room codes as A * 20 + B; rooms 3 and 3, for instance, give 63.
  EXPECT_EQ(stagetool::kCarriedCrateList, aS100::kCarrierRoomA * 20 + aS100::kCarrierRoomB);
  std::vector<std::unique_ptr<rLayout>> lists = stagetool::carrierLists();
  // Finds a list by the path built from its group number, padded to two digits, so 5 looks for
  // em05. The longest s32 takes 11 characters and still fits: 22 + 11 + 1 for the terminator is 34
  // of 40. The pointer returned belongs to lists.
  const auto listOf = [&](s32 no) -> rLayout* {
    char path[40];
    std::snprintf(path, sizeof path, "stage\\s100\\scr\\s100_em%02d", no);
    for (const std::unique_ptr<rLayout>& list : lists)
      if (std::string(list->getPath()) == path) return list.get();
    return nullptr;
  };
  // Counts the entries set to spawn over all the lists, each comparison adding 0 or 1. Every entry
  // is dereferenced, so these lists may hold no empty ones. With the total equal to the number of
  // carriers and each pair's entry found spawning below, an extra spawning entry shows up as a
  // count too high.
  u32 spawned = 0;
  for (const std::unique_ptr<rLayout>& list : lists)
    for (u32 n = 0; n < list->getSetInfoCount(); ++n)
      spawned += list->getSetInfo(n)->mpInfo->castTo<cSetInfoPawn>()->mJumpInit == cSetInfoPawn::kJumpSpawn;
  EXPECT_EQ(spawned, aS100::kCarrierNum) << "only the carriers come in";
  for (u32 n = 0; n < aS100::kCarrierNum; ++n) {
    SCOPED_TRACE(n);
    const aS100::Carrier& pair = aS100::kCarriers[n];
    EXPECT_STREQ(crates->getSetInfo(u32(pair.mObjectSet))->mUnitClass.getText(), stagetool::kCarriedCrateClass);
    rLayout* list = listOf(pair.mEnemyGroup);
    ASSERT_NE(list, nullptr);
    const rLayout::SetInfo* carrier = list->getSetInfo(u32(pair.mEnemySet));
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->mpInfo->castTo<cSetInfoPawn>()->mJumpInit, cSetInfoPawn::kJumpSpawn);
  }
  // Stage 100's archive holds the five lists, the story's triggers and machines.
  std::vector<std::string> wanted = {stagetool::kLayoutCarriedCrates, stagetool::kStoryScenarioList,
                                     stagetool::kNoticeMachinePath, stagetool::kChapterMachinePath};
  for (const std::unique_ptr<rLayout>& list : lists) wanted.push_back(list->getPath());
  const std::vector<stagetool::Entry> entries = stagetool::stageEntries(stagetool::kStageNo);
  for (const std::string& path : wanted) {
    bool found = false;
    // A path that is listed without data does not count as found.
    for (const stagetool::Entry& e : entries) found = found || (e.mPath == path && !e.mData.empty());
    EXPECT_TRUE(found) << path;
  }
}

}  // namespace
