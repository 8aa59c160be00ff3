// Stage 100's fixed machine as the stage tool writes it: read back in both
// forms with its line's values (its parameter object checked against text
// written by hand), listed in the stage archive under its path, and played on
// an order set: the line opens in player 0's window for five seconds, and
// once the window has closed and the margin has passed the machine moves on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/ai/resource/rAIFSMXml.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/base/sMessage.h"
#include "platform/os/Clock.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tools/interface/MsgWriter.h"
#include "tools/stage/StageOrders.h"
#include "tools/stage/StageWriter.h"

namespace {

void expectArrivalMachine(rAIFSM& file) {
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  ASSERT_EQ(machine.getStateNum(), 2u);
  const cAIFSM::State* arrive = machine.getState(0);
  EXPECT_STREQ(arrive->mStateName.getText(), "Arrive");
  ASSERT_EQ(arrive->getActionNum(), 1u);
  EXPECT_STREQ(arrive->getAction(0)->mActionName.getText(), "Message");
  ASSERT_EQ(machine.getFuncParamNum(), 1u);
  const auto* line = machine.getFuncParam(0)->castTo<cFSMOrder::FuncParamMessage>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->mMesId, stagetool::kArrivalMessage);
  EXPECT_EQ(line->mDispSec, 5.0f);
  EXPECT_EQ(line->mPlFlag, 1u);
  EXPECT_EQ(line->mFlagType, 0u) << "the written flag kind replaces the record's silent default";
  EXPECT_EQ(line->mMarginSec, 0.1f) << "left at its default";
}

TEST(StageArrivalMachine, BothFormsReadBackWithTheLinesValues) {
  const FsmDesc desc = stagetool::arrivalMachine();
  const std::vector<u8> binary = FsmWriter::writeBinary(desc);
  ASSERT_FALSE(binary.empty());
  ZeMemoryStream in(const_cast<u8*>(binary.data()), u32(binary.size()), ZeMemoryStream::kReadable);
  rAIFSM file;
  ASSERT_TRUE(file.load(&in));
  expectArrivalMachine(file);
  EXPECT_STREQ(file.getFSMName(), stagetool::kArrivalMachine);

  std::string xml = FsmWriter::writeXml(desc);
  ZeMemoryStream text(reinterpret_cast<u8*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  rAIFSMXml source;
  ASSERT_TRUE(source.load(&text));
  expectArrivalMachine(source);
}

TEST(StageArrivalMachine, TheLineIsPrintedAsWrittenByHand) {
  const std::string xml = FsmWriter::writeXml(stagetool::arrivalMachine());
  const std::string byHand =
      "\t\t<classref type=\"cFSMOrder::FuncParamMessage\" id=\"7\">\n"
      "\t\t\t<string name=\"mParamName\" value=\"arrival\"/>\n"
      "\t\t\t<u8 name=\"mListNo\" value=\"0\"/>\n"
      "\t\t\t<u16 name=\"mMesTab\" value=\"0\"/>\n"
      "\t\t\t<u16 name=\"mMesId\" value=\"2\"/>\n"
      "\t\t\t<f32 name=\"mDispSec\" value=\"5\"/>\n"
      "\t\t\t<u32 name=\"mPlFlag\" value=\"1\"/>\n"
      "\t\t\t<u32 name=\"mFlagType\" value=\"0\"/>\n"
      "\t\t\t<u32 name=\"mFlagNo\" value=\"0\"/>\n"
      "\t\t</classref>\n";
  EXPECT_NE(xml.find(byHand), std::string::npos) << xml;
}

TEST(StageArrivalMachine, StageOneHundredsArchiveListsItAsAFixedMachine) {
  bool found = false;
  for (const stagetool::Entry& e : stagetool::stageEntries(stagetool::kStageNo))
    if (e.mPath == stagetool::kArrivalMachinePath) found = e.mClassName == "rAIFSM" && !e.mData.empty();
  EXPECT_TRUE(found);
}

struct ArrivalPlay : ::testing::Test {
  ArrivalPlay() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 0.5f;
    sMessage::get()->setDefaultFont(&mFont);
    mTable = messageTest::loadTable(msgWriter::demoTable(stagetool::kArrivalTable));
  }
  ~ArrivalPlay() override {
    sMessage::get()->closeLanguageTables(true);
    sMessage::get()->setDefaultFont(nullptr);
  }
  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  rTexture mFont;
  messageTest::MessagePtr mTable;
};

TEST_F(ArrivalPlay, TheLineShowsInPlayerZerosWindowThenTheMachineMovesOn) {
  ASSERT_TRUE(mTable);
  sMessage& messages = *sMessage::get();
  ASSERT_TRUE(messages.openTable(stagetool::kArrivalTable, 0, mTable.get(), nullptr));
  const std::vector<u8> binary = FsmWriter::writeBinary(stagetool::arrivalMachine());
  ZeMemoryStream in(const_cast<u8*>(binary.data()), u32(binary.size()), ZeMemoryStream::kReadable);
  rAIFSM file;
  ASSERT_TRUE(file.load(&in));
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  cFSMOrder set;
  ASSERT_TRUE(set.startMachine(&machine));
  int openedAt = -1, closedAt = -1, movedAt = -1;
  for (int frame = 1; frame <= 20 && movedAt < 0; ++frame) {
    set.move();
    messages.move();
    const bool shown = messages.isMessageShown(0);
    if (openedAt < 0 && shown) {
      openedAt = frame;
      EXPECT_TRUE(messages.isShowingMessage(stagetool::kArrivalTable, stagetool::kArrivalList,
                                            stagetool::kArrivalMessage, 0));
      EXPECT_FALSE(messages.isMessageShown(1));
    }
    if (openedAt > 0 && closedAt < 0 && !shown) closedAt = frame;
    if (std::string(set.mAgent.getCurrentState()->mStateName.getText()) == "Play") movedAt = frame;
  }
  // The machine's first step enters the state; five seconds are ten message
  // steps of 0.5 s, the first in the frame that opened the line; the report
  // then waits out the margin.
  EXPECT_EQ(openedAt, 2);
  EXPECT_EQ(closedAt, openedAt + 9);
  EXPECT_GT(movedAt, closedAt);
  EXPECT_LE(movedAt, closedAt + 2);
}

}  // namespace
