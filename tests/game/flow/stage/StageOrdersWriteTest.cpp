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
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/uFSMTask.h"
#include "game/interface/sActionButton.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/base/sMessage.h"
#include "platform/os/Clock.h"
#include "render/resource/rTexture.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/script/order/OrderPlayerTestSupport.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"
#include "tools/interface/MsgWriter.h"
#include "tools/stage/StageOrders.h"
#include "tools/stage/StageWriter.h"

namespace {

// The states in order with their orders, and the line's record.
void expectArrivalMachine(rAIFSM& file, bool withStock) {
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  const char* const states[][3] = {{"Arrive", "Message", nullptr},     {"Yard", "EnemyAdd", "EnemyCheck"},
                                   {"Look", "Camera", nullptr},        {"Prompt", "Camera", "ActionButton"},
                                   {"Key", "KeyItem", nullptr},        {"Play", nullptr, nullptr}};
  ASSERT_EQ(machine.getStateNum(), 6u);
  for (u32 n = 0; n < 6; ++n) {
    const cAIFSM::State* state = machine.getState(n);
    EXPECT_STREQ(state->mStateName.getText(), states[n][0]);
    for (u32 a = 0; a < 2; ++a)
      if (states[n][a + 1]) {
        ASSERT_GT(state->getActionNum(), a) << states[n][0];
        EXPECT_STREQ(state->getAction(a)->mActionName.getText(), states[n][a + 1]);
      }
  }
  ASSERT_EQ(machine.getFuncParamNum(), 7u);
  const auto* line = machine.getFuncParam(0)->castTo<cFSMOrder::FuncParamMessage>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->mMesId, stagetool::kArrivalMessage);
  EXPECT_EQ(line->mDispSec, 5.0f);
  EXPECT_EQ(line->mPlFlag, 1u);
  EXPECT_EQ(line->mFlagType, 0u) << "the written flag kind replaces the record's silent default";
  EXPECT_EQ(line->mMarginSec, 0.1f) << "left at its default";
  const auto* add = machine.getFuncParam(1)->castTo<cFSMOrder::FuncParamAddEnemy>();
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->mKeepEmNum, stagetool::kYardKeep);
  EXPECT_EQ(add->mWaitTimer, stagetool::kYardWait);
  EXPECT_FALSE(add->mIsRandom);
  EXPECT_EQ(add->mStockList.getTargetCount(), withStock ? stagetool::kYardStockNum : 0u);
  if (withStock) {
    const cLinkUnit::cTarget* last = add->mStockList.getLink(3);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->mType, cLinkUnit::kEnemy);
    EXPECT_EQ(last->mNo0, stagetool::kYardStockList);
    EXPECT_EQ(last->mNo1, 3);
  }
}

TEST(StageArrivalMachine, BothFormsReadBackWithTheOrdersValues) {
  const FsmDesc desc = stagetool::arrivalMachine();
  const std::vector<u8> binary = stagetool::arrivalMachineFile();
  ASSERT_FALSE(binary.empty());
  ZeMemoryStream in(const_cast<u8*>(binary.data()), u32(binary.size()), ZeMemoryStream::kReadable);
  rAIFSM file;
  ASSERT_TRUE(file.load(&in));
  expectArrivalMachine(file, true);
  EXPECT_STREQ(file.getFSMName(), stagetool::kArrivalMachine);

  std::string xml = FsmWriter::writeXml(desc);
  ZeMemoryStream text(reinterpret_cast<u8*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  rAIFSMXml source;
  ASSERT_TRUE(source.load(&text));
  expectArrivalMachine(source, false);
}

TEST(StageArrivalMachine, TheLineIsPrintedAsWrittenByHand) {
  const std::string xml = FsmWriter::writeXml(stagetool::arrivalMachine());
  const std::string byHand =
      "\t\t\t<string name=\"mParamName\" value=\"arrival\"/>\n"
      "\t\t\t<u8 name=\"mListNo\" value=\"0\"/>\n"
      "\t\t\t<u16 name=\"mMesTab\" value=\"0\"/>\n"
      "\t\t\t<u16 name=\"mMesId\" value=\"2\"/>\n"
      "\t\t\t<f32 name=\"mDispSec\" value=\"5\"/>\n"
      "\t\t\t<u32 name=\"mPlFlag\" value=\"1\"/>\n"
      "\t\t\t<u32 name=\"mFlagType\" value=\"0\"/>\n"
      "\t\t\t<u32 name=\"mFlagNo\" value=\"0\"/>\n"
      "\t\t</classref>\n";
  const size_t at = xml.find("<classref type=\"cFSMOrder::FuncParamMessage\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(xml.find(byHand), xml.find('\n', at) + 1) << xml;
}

TEST(StageArrivalMachine, StageOneHundredsArchiveListsItAsAFixedMachineWithTheYardsStock) {
  bool machine = false, stock = false;
  for (const stagetool::Entry& e : stagetool::stageEntries(stagetool::kStageNo)) {
    if (e.mPath == stagetool::kArrivalMachinePath) machine = e.mClassName == "rAIFSM" && !e.mData.empty();
    if (e.mPath == stagetool::kLayoutYardStock) stock = e.mClassName == "rLayout" && !e.mData.empty();
  }
  EXPECT_TRUE(machine);
  EXPECT_TRUE(stock);
}

// The written machine, filled from its file.
bool loadArrivalMachine(cAIFSM* machine) {
  const std::vector<u8> binary = stagetool::arrivalMachineFile();
  ZeMemoryStream in(const_cast<u8*>(binary.data()), u32(binary.size()), ZeMemoryStream::kReadable);
  rAIFSM file;
  return file.load(&in) && file.setupFsm(machine, false);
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
  cAIFSM machine;
  ASSERT_TRUE(loadArrivalMachine(&machine));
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
    if (std::string(set.mAgent.getCurrentState()->mStateName.getText()) == "Yard") movedAt = frame;
  }
  // The machine's first step enters the state; five seconds are ten message
  // steps of 0.5 s, the first in the frame that opened the line; the report
  // then waits out the margin.
  EXPECT_EQ(openedAt, 2);
  EXPECT_EQ(closedAt, openedAt + 9);
  EXPECT_GT(movedAt, closedAt);
  EXPECT_LE(movedAt, closedAt + 2);
}

// The yard after the line, on the enemy manager with the written stock and
// player 0 with his camera: two enemies come three seconds apart and are kept
// at two; when all four are down the list camera looks down the yard, its
// end hands the view back with a prompt for player 0, and the push gives key
// item 1. (No message table is open here: the line opens no window and is
// reported once its margin has passed.)
TEST_F(ArrivalPlay, TheYardKeepsTwoOfFourThenTheCameraAndThePromptGiveTheKey) {
  pawntest::writeUnreadableRows(uEm10::DTI);
  sEnemy& enemies = *sEnemy::get();
  enemies.mbActive = 1;
  rLayout* stock = stagetool::yardStockList().release();
  enemies.entrySetList(stock);
  stock->release();
  uPlayer* player = ordertest::makePlayer(0);
  ASSERT_NE(player, nullptr);
  uCameraCtrl camera;
  player->setCameraCtrl(&camera);

  cAIFSM machine;
  ASSERT_TRUE(loadArrivalMachine(&machine));
  uFSMTask task;
  task.mpOrder = new cFSMOrder;
  cFSMOrder& set = *task.mpOrder;
  ASSERT_TRUE(set.startMachine(&machine));
  auto state = [&] { return std::string(set.mAgent.getCurrentState()->mStateName.getText()); };
  auto frame = [&] {
    enemies.update();
    task.move();
  };
  for (int n = 0; n < 10 && state() != "Yard"; ++n) frame();
  ASSERT_EQ(state(), "Yard");

  std::vector<int> arrivals;
  s32 seen = 0;
  for (int n = 1; n <= 20; ++n) {
    frame();
    if (enemies.getUnitCount() > seen) arrivals.push_back(n);
    seen = enemies.getUnitCount();
  }
  // Each wait of 3 s is six frames of 0.5 s.
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[1] - arrivals[0], 6);
  EXPECT_EQ(set.mFreeIns[stagetool::kYardRemainVariable], 2) << "two still to come";
  // The player's side wins: each fallen enemy is marked down.
  auto down = [&] {
    while (enemies.getWorkNum() > 0) {
      uNoxModel* enemy = enemies.getWork(0);
      enemies.setSetDone(enemy->mSetGroup, enemy->mSetNo);
      enemy->kill();
      enemies.update();
    }
  };
  for (int wave = 0; wave < 3 && state() == "Yard"; ++wave) {
    down();
    for (int n = 0; n < 14 && state() == "Yard"; ++n) frame();
  }
  EXPECT_EQ(set.mFreeIns[stagetool::kYardRemainVariable], 0);
  for (int n = 0; n < 3 && state() == "Yard"; ++n) frame();
  ASSERT_EQ(state(), "Look");
  frame();  // the state's orders run from the step after the one that entered it
  EXPECT_EQ(set.mCameraState, cFSMOrder::kCameraRunning);
  EXPECT_EQ(set.mpCamera.get(), &camera);

  camera.mbListCameraEnded = false;  // the look runs
  frame();
  frame();
  EXPECT_EQ(state(), "Look");
  camera.mbListCameraEnded = true;  // and reaches its end
  for (int n = 0; n < 4 && state() == "Look"; ++n) frame();
  ASSERT_EQ(state(), "Prompt");
  frame();
  ASSERT_EQ(sActionButton::get()->getRequestCount(), 1u);
  cActionButton* prompt = sActionButton::get()->getRequest(0);
  EXPECT_EQ(prompt->mPlayer, 0);
  EXPECT_FALSE(sInfoMan::get()->getLiveGameInfo().mStage.containsA(stagetool::kYardKeyItem));
  prompt->mActive = 1;
  prompt->execute(0);
  for (int n = 0; n < 3 && state() != "Play"; ++n) frame();
  EXPECT_EQ(state(), "Play");
  EXPECT_TRUE(sInfoMan::get()->getLiveGameInfo().mStage.containsA(stagetool::kYardKeyItem));
  player->setCameraCtrl(nullptr);
}

}  // namespace
