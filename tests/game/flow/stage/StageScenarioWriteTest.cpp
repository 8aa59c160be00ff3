// The stage tool's courtyard scenario, link and screen-hiding lists: what
// they hold once loaded, and the triggers and links the game makes of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "tools/ai/FsmWriter.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageDecor.h"
#include "tools/stage/StageScenario.h"
#include "tools/stage/StageScripts.h"

namespace {

// Loads one of the tool's lists from its bytes. The vector is taken by value because the stream is
// built on a non-const pointer into it, and that memory must last until load returns. Empty bytes
// give false without load being tried, so a list that was never written fails here.
template <class List>
bool loadCourtyardList(List& list, std::vector<u8> bytes) {
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  return !bytes.empty() && list.load(&stream);
}

TEST(StageScenarioWrite, CourtyardTriggersAreTheFourDataTasks) {
  rScenario list;
  ASSERT_TRUE(loadCourtyardList(list, stagetool::courtyardScenarioList()));
  ASSERT_EQ(list.getRecordNum(), stagetool::kCourtyardTriggerNum);
  // One row for each record, in the order the list holds them. Row 0, for example, wants task type
  // 3, boot type 5, priority 2, a box and a message argument. All but the boot type are checked on
  // the record itself; the boot type and, once more, the shape are checked on the trigger made
  // from it.
  struct Want {
    u32 mTaskType, mBootType, mScePrio;
    s32 mShape;
    const ZeDTI* mArg;
  } wants[] = {{3, 5, 2, AreaHitShape::kBox, &cScenarioArg_Message::DTI},
               {4, 3, 1, AreaHitShape::kCylinder, &cScenarioArg_Flag::DTI},
               {5, 3, 1, AreaHitShape::kBox, &cScenarioArg_CHP::DTI},
               {6, 3, 1, AreaHitShape::kBox, &cScenarioArg_BootFSM::DTI}};
  // Declared after the list, so it is destroyed first, while the records its triggers were made
  // from still exist.
  sScenario scenario;
  for (u32 n = 0; n < list.getRecordNum(); ++n) {
    SCOPED_TRACE(n);
    const cScenarioData* record = list.getData(n);
    // Stops the test before the checks below follow one of these pointers when a record lacks its
    // parameter, shape or argument.
    ASSERT_TRUE(record && record->mpParam && record->mpShape && record->mpArg);
    EXPECT_EQ(record->mpParam->mTaskType, wants[n].mTaskType);
    EXPECT_EQ(record->mpParam->mActBtnScePrio, wants[n].mScePrio);
    EXPECT_EQ(record->mpShape->getType(), wants[n].mShape);
    // Compares the addresses of the type descriptors, so the argument's class is checked without a
    // cast.
    EXPECT_EQ(record->mpArg->getDTI(), wants[n].mArg);
    // The trigger takes the record's boot type over the task type's own.
    cScenario* trigger = scenario.createTriggerFromRecord(list.getData(n));
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->getBootType(), wants[n].mBootType);
    ASSERT_NE(trigger->getAreaHit(), nullptr);
    EXPECT_EQ(trigger->getShape()->getType(), wants[n].mShape);
    // The trigger must have an argument object of its own; the same pointer would mean that it
    // shares the record's.
    EXPECT_NE(trigger->getArg(), record->mpArg);
  }
  const auto* flag = list.getData(1)->mpArg->castTo<cScenarioArg_Flag>();
  EXPECT_EQ(flag->mFlagNo, stagetool::kCourtyardFlagNo);
  // The flag's number stands twice in this record, in the argument and as the hit memory index,
  // and both must agree with the one constant.
  EXPECT_EQ(list.getData(1)->mpParam->mHitMemIndex, stagetool::kCourtyardFlagNo);
  EXPECT_EQ(list.getData(2)->mpArg->castTo<cScenarioArg_CHP>()->mStartPosNo, stagetool::kCourtyardStartPos);
  const auto* boot = list.getData(3)->mpArg->castTo<cScenarioArg_BootFSM>();
  // The length is settled before the first element is read, since at(0) needs an entry.
  ASSERT_EQ(boot->mFSMList.mLength, 1u);
  EXPECT_STREQ(boot->mFSMList.at(0)->castTo<cFSMRelate>()->mFSMName.getText(), stagetool::kCourtyardBootFsm);
}

// The same list as a separate script writes it from the document layout
// alone (tools/stage/write_scenario_seed.py, kept as a fuzz seed): once read,
// it saves to the very bytes the C++ list saves to once read.
TEST(StageScenarioWrite, TheScriptsScenarioListReadsAsTheWrittenOne) {
  // Binary mode keeps the platform from translating line ends inside the data. The path starts at
  // the source root given to the build, so the working directory doesn't matter.
  std::ifstream in(std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/rScenario/courtyard_script.sce", std::ios::binary);
  // The extra parentheses around the first iterator make this a variable; without them it would
  // parse as a function declaration. A file that can't be opened leaves the vector empty, which
  // the load below turns into a failure.
  const std::vector<u8> script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rScenario fromScript;
  ASSERT_TRUE(loadCourtyardList(fromScript, script));
  rScenario fromWriter;
  ASSERT_TRUE(loadCourtyardList(fromWriter, stagetool::courtyardScenarioList()));
  ASSERT_EQ(fromScript.getRecordNum(), stagetool::kCourtyardTriggerNum);
  const cScenarioData* notice = fromScript.getData(0);
  ASSERT_TRUE(notice && notice->mpParam && notice->mpArg && notice->mpShape);
  EXPECT_EQ(notice->mpParam->mActBtnScePrio, 2u);
  EXPECT_EQ(notice->mpArg->castTo<cScenarioArg_Message>()->mMesId, stagetool::kNoticeMessageId);
  EXPECT_EQ(fromScript.getData(1)->mpParam->mActBtnScePrio, 1u);  // the fix-up's default for task 4
  // Saving both lists after loading compares what was read, not the input files byte for byte: a
  // value that loading fills in counts as equal to the same value written out. A failed save is
  // reported with EXPECT because ASSERT can't be used in a lambda that returns a value.
  const auto saved = [](rScenario& list) {
    ZeMemoryStream stream;
    EXPECT_TRUE(list.save(&stream));
    return writtenBytes(stream);
  };
  EXPECT_EQ(saved(fromScript), saved(fromWriter));
}

TEST(StageScenarioWrite, CourtyardLinksNameTheDoorAndThePlayersAndSeatNoItem) {
  rLinkUnit list;
  ASSERT_TRUE(loadCourtyardList(list, stagetool::courtyardLinkList()));
  ASSERT_EQ(list.getRecordNum(), 5u);
  for (u32 n = 0; n < list.getRecordNum(); ++n)
    EXPECT_EQ(list.getLinkUnit(n)->castTo<cLinkUnitParent>(), nullptr) << "record " << n << " seats a unit";
  const auto* door = list.getLinkUnit(0)->castTo<cLinkUnitFSM>();
  ASSERT_NE(door, nullptr);
  // The blank at the end belongs to the expected text.
  EXPECT_STREQ(const_cast<cLinkUnitFSM*>(door)->getListText(), "OM(1) ");
  EXPECT_STREQ(door->MainFSM.mFSMName.getText(), stagetool::kDoorFsm);
  auto* facing = list.getLinkUnit(1)->castTo<cLinkUnitPosAngle>();
  ASSERT_NE(facing, nullptr);
  EXPECT_STREQ(facing->getListText(), "DTI(1) ");
  EXPECT_FALSE(facing->mSetPos);
  const auto* lift = list.getLinkUnit(2)->castTo<cLinkUnitFSM>();
  ASSERT_NE(lift, nullptr);
  EXPECT_STREQ(lift->MainFSM.mFSMName.getText(), stagetool::kLiftMachine);
  ASSERT_NE(lift->getLink(0), nullptr);
  // Records 2 to 4 are checked alike: first the machine's name, then the key of the first link.
  // The right machine tied to another object's set number therefore still fails, with its own
  // message.
  EXPECT_TRUE(lift->getLink(0)->hasKey(cLinkUnit::kObject, 1, stagetool::kGoodsLiftSetNo)) << "not the lift's record";
  const auto* body = list.getLinkUnit(3)->castTo<cLinkUnitFSM>();
  ASSERT_NE(body, nullptr);
  EXPECT_STREQ(body->MainFSM.mFSMName.getText(), stagetool::kCorpseMachine);
  ASSERT_NE(body->getLink(0), nullptr);
  EXPECT_TRUE(body->getLink(0)->hasKey(cLinkUnit::kObject, 1, stagetool::kCorpseSetNo)) << "not the body's record";
  const auto* copy = list.getLinkUnit(4)->castTo<cLinkUnitFSM>();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->MainFSM.mFSMName.getText(), stagetool::kCopyMachine);
  ASSERT_NE(copy->getLink(0), nullptr);
  EXPECT_TRUE(copy->getLink(0)->hasKey(cLinkUnit::kObject, 1, stagetool::kCopyMachineSetNo)) << "not the pose's record";
}

TEST(StageScenarioWrite, ScreenHidingAndItsTwinHoldTheSameLists) {
  rScrHiding binary;
  ASSERT_TRUE(loadCourtyardList(binary, stagetool::courtyardScreenHiding()));
  rScrHidingXml twin;
  twin.setPath("courtyard");
  ASSERT_TRUE(loadCourtyardList(twin, stagetool::courtyardScreenHidingXml()));
  // Both forms are viewed through the base class, so one set of checks covers them and neither can
  // drift from the other. The casts give the braced list a single element type, which the loop
  // needs.
  for (const rScrHiding* hiding :
       {static_cast<const rScrHiding*>(&binary), static_cast<const rScrHiding*>(&twin)}) {
    ASSERT_EQ(hiding->getAreaNum(), 1u);
    ASSERT_EQ(hiding->getListNum(), 1u);
    // A fresh area starts at -1, as checked further down, so 0 here can only have come from
    // loading.
    EXPECT_EQ(hiding->getArea(0)->HideListNo, 0);
    ASSERT_NE(hiding->getArea(0)->getArea(), nullptr);
    EXPECT_EQ(hiding->getArea(0)->getArea()->getType(), AreaHitShape::kBox);
    ASSERT_EQ(hiding->getList(0)->getHideNum(), 1u);
    EXPECT_STREQ(hiding->getList(0)->getEntry(0)->mName.getText(), "yard_wall_n");
    // Likewise a fresh entry starts at 0, so 3 shows that the number was read.
    EXPECT_EQ(hiding->getList(0)->getEntry(0)->mSdlNo, 3);
  }
  // Another area deletes the old one (the leak check would see it kept).
  ScrHideArea area;
  EXPECT_EQ(area.HideListNo, -1);
  area.setArea(new AHShapeSphere);
  area.setArea(new AHShapeBox);
  EXPECT_EQ(area.getArea()->getType(), AreaHitShape::kBox);
  ScrHideNo entry;
  EXPECT_EQ(entry.mSdlNo, 0);
}

// Stage 100's two scripted machines read back from their binary files: the
// corridor's one state sets game flag 4, the door's "Open" sets game flag 3
// once and passes on to "Done", which finishes the set.
TEST(StageScenarioWrite, CorridorAndDoorMachinesSetTheirGameFlags) {
  // What one state must hold: its name, its single action and how many transitions leave it. The
  // door's "Open" expects "Flag" and 1, its "Done" expects "Finish" and 0.
  struct StateWant {
    const char* mName;
    const char* mAction;
    u32 mTransitions;
  };
  struct Case {
    FsmDesc mDesc;
    const char* mName;
    u32 mFlag;
    std::vector<StateWant> mStates;
  } cases[] = {
      {FsmWriter::corridorMachine(), FsmWriter::kCorridorMachine, FsmWriter::kCorridorFlag, {{"Corridor", "Flag", 0}}},
      {FsmWriter::doorMachine(), FsmWriter::kDoorMachine, FsmWriter::kDoorFlag, {{"Open", "Flag", 1}, {"Done", "Finish", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    const std::vector<u8> binary = FsmWriter::writeBinary(c.mDesc);
    // The stream takes a non-const pointer but is opened for reading only. It points into the
    // vector, which is declared first and so outlives it.
    ZeMemoryStream in(const_cast<u8*>(binary.data()), u32(binary.size()), ZeMemoryStream::kReadable);
    rAIFSM file;
    // The empty check comes first, so load is not called when the writer produced nothing.
    ASSERT_TRUE(!binary.empty() && file.load(&in));
    EXPECT_STREQ(file.getFSMName(), c.mName);
    cAIFSM machine;
    ASSERT_TRUE(file.setupFsm(&machine, false));
    // Must hold before the loop, which uses one index for both the machine's states and the
    // expected ones.
    ASSERT_EQ(machine.getStateNum(), c.mStates.size());
    for (u32 n = 0; n < c.mStates.size(); ++n) {
      const cAIFSM::State* state = machine.getState(n);
      ASSERT_NE(state, nullptr);
      EXPECT_STREQ(state->mStateName.getText(), c.mStates[n].mName);
      ASSERT_EQ(state->getActionNum(), 1u);
      EXPECT_STREQ(state->getAction(0)->mActionName.getText(), c.mStates[n].mAction);
      EXPECT_EQ(state->getTransitionNum(), c.mStates[n].mTransitions);
    }
    // One parameter object in either case: the door has two states, but only its "Flag" action
    // brings a record, and "Finish" adds none.
    ASSERT_EQ(machine.getFuncParamNum(), 1u);
    const auto* flag = machine.getFuncParam(0)->castTo<cFSMOrder::FuncParamSetFlag>();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->mFlagType, u32(cFSMOrder::kSpaceGame));
    EXPECT_EQ(flag->mFlagNo, c.mFlag);
    EXPECT_TRUE(flag->mFlagBool);
    EXPECT_TRUE(flag->mSetOnce);
  }
}

}  // namespace
