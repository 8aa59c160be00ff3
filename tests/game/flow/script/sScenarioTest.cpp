// Scenario system: named trigger lists, the frame step of the trigger rows,
// removal from every list, and the scenario list document.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/unit/cUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/cScenario.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"

namespace {

struct ScenarioFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  sScenario& sce = *sScenario::get();

  void SetUp() override { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100; }
  void TearDown() override { sce.cleanup(); }

  // A scenario list at the path with one record per entry of `params`
  // (null: a record of another class).
  static std::unique_ptr<rScenario> makeList(const char* path, std::vector<s32> types) {
    auto list = std::make_unique<rScenario>();
    list->setPath(path);
    for (s32 type : types) {
      if (type < 0) {
        list->addRecord(new cScenarioArg);
        continue;
      }
      cScenarioData* data = new cScenarioData;
      data->mpParam = new cScenarioParam;
      data->mpParam->mType = type;
      data->mpParam->mPriority = 10 + type;
      AHShapeSphere* shape = new AHShapeSphere;
      shape->mRadius = 50.0f;
      data->mpShape = shape;
      list->addRecord(data);
    }
    return list;
  }
};

class ScenarioProbeUnit : public cUnit {
public:
  explicit ScenarioProbeUnit(ZeVector3 pos) : mPos(pos) {}
  bool getPosition(ZeVector3* out) override {
    *out = mPos;
    return true;
  }
  ZeVector3 mPos;
};

u32 gScenarioFinishCalls = 0;
void countScenarioFinish(void* user) {
  ++gScenarioFinishCalls;
  EXPECT_EQ(user, &gScenarioFinishCalls);
}

using Scenario = ScenarioFixture;

TEST(ScenarioNames, ListKindComesFromTheAreaAndTheKindName) {
  struct Case {
    const char* mName;
    s32 mArea, mKind;
  } cases[] = {
      {"s100_sce", 100, 0},    {"s100_door", 100, 1},  {"s100_custom", 100, 8}, {"s007_noitem", 7, 7},
      {"s101_sce", 100, -1},   {"s100_sce2", 100, -1}, {"S100_sce", 100, -1},   {"s100_", 100, -1},
      {"s1000_sce", 1000, -1}, {"s-01_sce", -1, -1},   {"", 100, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(sScenario::findListKind(c.mName, c.mArea), c.mKind) << c.mName;
  EXPECT_EQ(sScenario::findListKind(nullptr, 100), -1);
}

TEST_F(Scenario, BuiltListsRegisterOnlyUnderTheirKind) {
  auto door = makeList("stage\\s100\\s100_door.sce", {1, -1, 5});
  SCE_AH_LIST* list = sce.buildAHList(door.get());
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->mFileName.getText(), "s100_door");
  EXPECT_EQ(sce.getAHList(1), list);
  ASSERT_EQ(list->getEntryNum(), 3u);
  EXPECT_NE(list->getAreaHit(0), nullptr);
  EXPECT_EQ(list->getAreaHit(1), nullptr);  // not a placement record
  ASSERT_NE(list->getAreaHit(2), nullptr);
  // Record triggers go to row 4 with kind 0 and their parameter's priority.
  EXPECT_EQ(sce.getRowNum(sScenario::kRecordRow), 2u);
  EXPECT_EQ(list->getAreaHit(2)->mKind, 0);
  EXPECT_EQ(list->getAreaHit(2)->mPriority, 15);
  EXPECT_EQ(list->getAreaHit(2)->getParam(), door->getData(2)->mpParam);

  // Another stage's list, or another name, is built and returned only.
  auto other = makeList("s101_sce", {1});
  SCE_AH_LIST* loose = sce.buildAHList(other.get());
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(sce.getAHList(0), nullptr);
  EXPECT_EQ(sce.getLooseListNum(), 1u);
  EXPECT_EQ(sce.getRowNum(sScenario::kRecordRow), 3u);
  EXPECT_EQ(sce.getAHList(-1), nullptr);
  EXPECT_EQ(sce.getAHList(9), nullptr);
  sce.cleanup();  // frees both lists (the leak check would see one kept)
  EXPECT_EQ(sce.getLooseListNum(), 0u);
  EXPECT_EQ(sce.getAHList(1), nullptr);
}

TEST_F(Scenario, RemovedTriggerLeavesNoEntryInAnyList) {
  auto sceList = makeList("s100_sce", {1, 1});
  auto loose = makeList("s100_unknown", {1});
  SCE_AH_LIST* a = sce.buildAHList(sceList.get());
  SCE_AH_LIST* b = sce.buildAHList(loose.get());
  cScenario* t = a->getAreaHit(1);
  b->appendEntry(t);  // a script added it to the unregistered list as well
  sce.removeTrigger(t);
  EXPECT_EQ(a->getAreaHit(1), nullptr);
  EXPECT_EQ(b->getAreaHit(1), nullptr);
  EXPECT_EQ(a->getEntryNum(), 2u);  // the slot stays, cleared
  EXPECT_EQ(sce.getRowNum(sScenario::kRecordRow), 2u);

  cScenario* kept = a->getAreaHit(0);
  sce.forgetTrigger(kept);
  EXPECT_EQ(a->getAreaHit(0), nullptr);
  EXPECT_EQ(sce.getRowTrigger(sScenario::kRecordRow, 0), kept);
}

TEST_F(Scenario, EntryQueriesAnswerDefaultsPastTheListAndForNullEntries) {
  auto res = makeList("s100_npc", {1, -1});
  SCE_AH_LIST* list = sce.buildAHList(res.get());
  cScenario* t = list->getAreaHit(0);
  t->mState = 3;
  ScenarioProbeUnit inside(ZeVector3{10, 0, 0});
  ScenarioProbeUnit outside(ZeVector3{500, 0, 0});
  EXPECT_EQ(list->isEnable(0), 1u);
  EXPECT_TRUE(list->isActive(0));
  EXPECT_EQ(list->getAreaHitState(0), 3);
  EXPECT_EQ(list->checkState(0, 3), 1);
  EXPECT_EQ(list->checkState(0, 2), 0);
  EXPECT_TRUE(list->checkPoint(0, ZeVector3{0, 0, 40}, 5.0f));
  EXPECT_FALSE(list->checkPoint(0, ZeVector3{0, 0, 60}, 5.0f));
  EXPECT_TRUE(list->checkUnit(0, &inside));
  EXPECT_FALSE(list->checkUnit(0, &outside));
  EXPECT_TRUE(list->checkUnits(0, nullptr, &inside));
  EXPECT_TRUE(list->checkUnits3(0, &outside, nullptr, &inside));
  EXPECT_FALSE(list->checkUnits3(0, &outside, nullptr, nullptr));
  EXPECT_EQ(list->getShape(0), t->getShape());
  for (u32 n : {1u, 2u, 99u}) {  // 1 a null entry, 2 the entry count
    EXPECT_EQ(list->getAreaHit(n), nullptr) << n;
    EXPECT_EQ(list->isEnable(n), 0u) << n;
    EXPECT_EQ(list->getAreaHitState(n), 0) << n;
    EXPECT_FALSE(list->isActive(n)) << n;
    EXPECT_EQ(list->checkState(n, 0), 0) << n;
    EXPECT_FALSE(list->checkPoint(n, ZeVector3{0, 0, 0}, 1.0f)) << n;
    EXPECT_FALSE(list->checkUnit(n, &inside)) << n;
    EXPECT_FALSE(list->isPlayerInAreaHit(n, 0)) << n;
    EXPECT_EQ(list->getShape(n), nullptr) << n;
  }
  EXPECT_FALSE(list->isPlayerInAreaHit(0, 0));  // no player unit in slot 0
}

TEST_F(Scenario, DoneTriggerFinishesOnceAndGoesTheNextFrame) {
  for (bool noStep : {false, true}) {
    SCOPED_TRACE(noStep);
    gScenarioFinishCalls = 0;
    cScenario* running = sce.createTrigger(2);
    cScenario* done = sce.createTrigger(2);
    cScenario* after = sce.createTrigger(2);
    done->getParam()->mpFinish = &countScenarioFinish;
    done->mpUserData = &gScenarioFinishCalls;
    done->mStatus |= cScenario::kStatusDone;
    if (noStep) mMain.setSystemFlag(sScenario::kSystemNoStep);
    sce.move();
    EXPECT_EQ(gScenarioFinishCalls, 1u);
    EXPECT_TRUE(done->mStatus & cScenario::kStatusFinished);
    EXPECT_TRUE(done->mStatus & cScenario::kStatusRemove);
    EXPECT_EQ(sce.getRowNum(2), 3u);
    sce.move();
    EXPECT_EQ(gScenarioFinishCalls, 1u);
    ASSERT_EQ(sce.getRowNum(2), 2u);
    // The trigger that moved into the freed position was still stepped.
    EXPECT_EQ(sce.getRowTrigger(2, 1), after);
    const u32 steps = noStep ? 0u : 2u;
    EXPECT_EQ(running->mStepCount, steps);
    EXPECT_EQ(after->mStepCount, steps);
    mMain.clearSystemFlag(sScenario::kSystemNoStep);
    sce.cleanup();
  }
}

TEST_F(Scenario, TriggerCreationChecksRowAndRecord) {
  EXPECT_EQ(sce.createTrigger(-1), nullptr);
  EXPECT_EQ(sce.createTrigger(9), nullptr);
  cScenarioData bare;  // no parameter: makes no trigger
  EXPECT_EQ(sce.createTriggerFromRecord(&bare), nullptr);
  EXPECT_EQ(sce.createTriggerFromRecord(nullptr), nullptr);

  AHShapeSphere* shape = new AHShapeSphere;
  cUnit owner;
  cScenario* hit = sce.entryAreaHit("door", "open", 7, shape, &owner, 0x55, 3);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->mKind, sScenario::kAreaHitKind);
  EXPECT_EQ(hit->mName, "door");
  EXPECT_EQ(hit->mText, "open");
  EXPECT_EQ(hit->mValue, 7);
  EXPECT_EQ(hit->mWord, 0x55u);
  EXPECT_EQ(hit->mpOwner, &owner);
  EXPECT_EQ(hit->getShape(), shape);
  EXPECT_EQ(sce.getRowTrigger(3, 0), hit);
  cScenario* bareHit = sce.entryAreaHit(nullptr, nullptr, 0, nullptr, nullptr, 0, 5);
  ASSERT_NE(bareHit, nullptr);
  EXPECT_NE(bareHit->getArg(), nullptr);
  EXPECT_EQ(sce.entryAreaHit("x", "y", 0, nullptr, nullptr, 0, 12), nullptr);
}

TEST_F(Scenario, FlagReadinessAndResetRequests) {
  struct Case {
    s32 mType, mFlag;
    bool mReady;
  } cases[] = {{1, 5, true}, {5, 5, true}, {6, 5, true}, {2, 5, false}, {1, 6, false}, {0, 5, false}};
  mMain.setGameFlag(5);
  std::vector<cScenario*> made;
  for (const Case& c : cases) {
    cScenario* t = sce.createTrigger(0);
    t->getParam()->mType = c.mType;
    t->getParam()->mFlagNo = c.mFlag;
    made.push_back(t);
  }
  sce.moveExtra();
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ((made[i]->mStatus & 0x18) == 0x18, cases[i].mReady) << i;

  made[0]->mStatus |= cScenario::kStatusDone | cScenario::kStatusFinished | sScenario::kResetRequest;
  made[0]->mState = 4;
  made[1]->mStatus |= cScenario::kStatusDone;
  sce.resetFlagged();
  EXPECT_FALSE(made[0]->isDone());
  EXPECT_EQ(made[0]->mState, 0);
  EXPECT_TRUE(made[1]->isDone());  // no reset request
}

TEST(ScenarioDocument, RoundTripsWithItsTagAndRefusesAnother) {
  rScenario out;
  cScenarioData* data = new cScenarioData;
  data->mpParam = new cScenarioParam;
  data->mpParam->mType = 5;
  data->mpParam->mFlagNo = 77;
  data->mpArg = new cScenarioArg;
  data->mpArg->mValue = -3;
  AHShapeSphere* shape = new AHShapeSphere;
  shape->mRadius = 12.5f;
  data->mpShape = shape;
  out.addRecord(data);
  ZeMemoryStream written;
  ASSERT_TRUE(out.save(&written));
  std::vector<u8> bytes = writtenBytes(written);
  // Header as written by hand: "QDS", 0, version 6, tag 11 (little-endian).
  const u8 head[] = {'Q', 'D', 'S', 0, 6, 0, 11, 0};
  ASSERT_GE(bytes.size(), sizeof(head));
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof(head)), 0);
  const std::string text(bytes.begin(), bytes.end());
  for (const char* name : {"mArray", "Param", "Shape", "Arg"})
    EXPECT_NE(text.find(name), std::string::npos) << name;

  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rScenario in;
  ASSERT_TRUE(in.load(&stream));
  ASSERT_EQ(in.getRecordNum(), 1u);
  cScenarioData* back = in.getData(0);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->mpParam, nullptr);
  EXPECT_EQ(back->mpParam->mType, 5);
  EXPECT_EQ(back->mpParam->mFlagNo, 77);
  ASSERT_NE(back->mpArg, nullptr);
  EXPECT_EQ(back->mpArg->mValue, -3);
  ASSERT_NE(back->mpShape, nullptr);
  EXPECT_EQ(back->mpShape->getType(), AreaHitShape::kSphere);

  bytes[6] = 4;  // another resource's tag
  ZeMemoryStream wrongTag(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  EXPECT_FALSE(in.load(&wrongTag));
  EXPECT_EQ(in.getRecordNum(), 0u);

  // A scenario list's save answers true even when nothing can be written.
  ZeMemoryStream readOnly(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  EXPECT_TRUE(out.save(&readOnly));
}

}  // namespace
