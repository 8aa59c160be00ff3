// Scenario system: named trigger lists, the frame step of the trigger rows,
// removal from every list, and the scenario list document.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/unit/cUnit.h"
#include "core/unit/uCoord.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "platform/os/Clock.h"

namespace {

// Members are built in declaration order and destroyed in reverse: the scoped clock refers to
// mClock, so mClock must come first, and sce is bound by dereferencing sScenario::get(), which
// therefore has to answer an object once mMain is built. Reordering these lines changes what each
// one may rely on.
struct ScenarioFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  sScenario& sce = *sScenario::get();

  // Stage 100 is what makes "s100_..." lists count as lists of the current area in every test
  // below, while "s101_..." does not.
  void SetUp() override { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 100; }
  // Runs before the fixture's members are destroyed, so triggers and lists left by a test go while
  // mMain still exists.
  void TearDown() override { sce.cleanup(); }

  // A scenario list at the path with one record per entry of `params`
  // (null: a record of another class).
  static std::unique_ptr<rScenario> makeList(const char* path, std::vector<s32> types) {
    auto list = std::make_unique<rScenario>();
    list->setPath(path);
    for (s32 type : types) {
      // A negative entry adds a record that is no placement data. The built list still keeps a
      // position for it, so {1, -1, 5} gives three entries with a null one at index 1.
      if (type < 0) {
        list->addRecord(new cScenarioArg);
        continue;
      }
      cScenarioData* data = new cScenarioData;
      data->mpParam = new cScenarioParam;
      // One number serves as task type and as priority, and the priority picks the row. An entry
      // of 5 is thus checked both as task type 5 and as row 5.
      data->mpParam->mTaskType = u32(type);
      data->mpParam->mPriority = u32(type);
      AHShapeSphere* shape = new AHShapeSphere;
      // The radius is the only part of the sphere that is set. The point and unit checks below
      // count on a zone of 50 around the origin.
      shape->mRadius = 50.0f;
      data->mpShape = shape;
      list->addRecord(data);
    }
    return list;
  }
};

// A unit whose position is fixed at construction, so that zone queries can be asked about a known
// place without running any movement.
class ScenarioProbeUnit : public uCoord {
public:
  explicit ScenarioProbeUnit(ZeVector3 pos) { mPos = pos; }
};

// Task and end routines that count their calls and answer a set result.
s32 gScenarioTaskCalls = 0, gScenarioEndCalls = 0, gScenarioTaskResult = 0;
// The answer steers the trigger that called it: 0 lets it run on, 1 stops it and 2 finishes it, as
// the task result test shows.
s32 countScenarioTask(cScenarioArg*) {
  ++gScenarioTaskCalls;
  return gScenarioTaskResult;
}
s32 countScenarioEnd(cScenarioArg*) { return ++gScenarioEndCalls; }
// The counters are globals shared by all tests, so each case that reads them must call this first.
// The default result 0 keeps the counted task running.
void resetScenarioCounts(s32 result = 0) {
  gScenarioTaskCalls = gScenarioEndCalls = 0;
  gScenarioTaskResult = result;
}

using Scenario = ScenarioFixture;

// A name matches only as a small "s", the area in exactly three digits, an underscore and a whole
// kind name. "s007_noitem" in area 7 gives kind 7, while "s100_sce2" fails on its extra character,
// "S100_sce" on its capital and "s1000_sce" on its fourth digit. Everything that fails answers -1,
// null included.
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
  // The folder and the extension are dropped from the path before the name is matched:
  // "stage\s100\s100_door.sce" becomes "s100_door", which in stage 100 is kind 1.
  SCE_AH_LIST* list = sce.buildAHList(door.get());
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->mFileName.getText(), "s100_door");
  EXPECT_EQ(sce.getAHList(1), list);
  // Entries keep the positions of their records, so an index into the resource is also an index
  // into the list.
  ASSERT_EQ(list->getEntryNum(), 3u);
  EXPECT_NE(list->getAreaHit(0), nullptr);
  EXPECT_EQ(list->getAreaHit(1), nullptr);  // not a placement record
  ASSERT_NE(list->getAreaHit(2), nullptr);
  // Record triggers go to the row of their parameter block, with copies
  // of the record's objects.
  EXPECT_EQ(sce.getRowNum(1), 1u);
  EXPECT_EQ(sce.getRowNum(5), 1u);
  cScenario* made = list->getAreaHit(2);
  // Row and priority both come from the 5 in the third record.
  EXPECT_EQ(made->mRow, 5u);
  EXPECT_EQ(made->getPriority(), 5u);
  ASSERT_NE(made->getParam(), nullptr);
  EXPECT_NE(made->getParam(), door->getData(2)->mpParam);
  EXPECT_EQ(made->getParam()->mTaskType, 5u);
  ASSERT_NE(made->getShape(), nullptr);
  EXPECT_NE(made->getShape(), door->getData(2)->mpShape);
  EXPECT_EQ(static_cast<AHShapeSphere*>(made->getShape())->mRadius, 50.0f);

  // Another stage's list, or another name, is built and returned only.
  auto other = makeList("s101_sce", {1});
  // Area 101 is not the current stage, so the list goes among the loose ones and kind 0 stays
  // empty although the name ends in "_sce". Its trigger is live all the same and joins row 1,
  // which grows from 1 to 2.
  SCE_AH_LIST* loose = sce.buildAHList(other.get());
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(sce.getAHList(0), nullptr);
  EXPECT_EQ(sce.getLooseListNum(), 1u);
  EXPECT_EQ(sce.getRowNum(1), 2u);
  // Kinds run from 0 to 8; the numbers on either side answer null.
  EXPECT_EQ(sce.getAHList(-1), nullptr);
  EXPECT_EQ(sce.getAHList(9), nullptr);
  sce.cleanup();  // frees both lists (the leak check would see one kept)
  EXPECT_EQ(sce.getLooseListNum(), 0u);
  EXPECT_EQ(sce.getAHList(1), nullptr);
}

// A trigger may stand in more than one list and also in a row. The test follows the two ways of
// taking it out: removeTrigger clears the list entries and the row, forgetTrigger clears only the
// list entries.
TEST_F(Scenario, RemovedTriggerLeavesNoEntryInAnyList) {
  auto sceList = makeList("s100_sce", {1, 1});
  auto loose = makeList("s100_unknown", {1});
  SCE_AH_LIST* a = sce.buildAHList(sceList.get());
  SCE_AH_LIST* b = sce.buildAHList(loose.get());
  cScenario* t = a->getAreaHit(1);
  // Entry 0 of the loose list is its own trigger, so the appended one lands at index 1.
  b->appendEntry(t);  // a script added it to the unregistered list as well
  sce.removeTrigger(t);
  EXPECT_EQ(a->getAreaHit(1), nullptr);
  EXPECT_EQ(b->getAreaHit(1), nullptr);
  EXPECT_EQ(a->getEntryNum(), 2u);  // the slot stays, cleared
  // Row 1 held three triggers, two from the first list and one from the second; one removal leaves
  // two.
  EXPECT_EQ(sce.getRowNum(1), 2u);

  cScenario* kept = a->getAreaHit(0);
  sce.forgetTrigger(kept);
  EXPECT_EQ(a->getAreaHit(0), nullptr);
  // The trigger is out of its list but still held by its row, which goes on stepping it.
  EXPECT_EQ(sce.getRowTrigger(1, 0), kept);
}

TEST_F(Scenario, EntryQueriesAnswerDefaultsPastTheListAndForNullEntries) {
  auto res = makeList("s100_npc", {1, -1});
  SCE_AH_LIST* list = sce.buildAHList(res.get());
  cScenario* t = list->getAreaHit(0);
  ASSERT_NE(t->getAreaHit(), nullptr);
  // The result word carries 0x10 for a player and one bit per slot below it, so 0x12 is 0x10 plus
  // 1 << 1. That is why checkState agrees for slot 1 and not for slot 0; slot 4 lies past the four
  // slot bits.
  t->getAreaHit()->mResult = 0x12;  // player slot 1
  ScenarioProbeUnit inside(ZeVector3{10, 0, 0});
  ScenarioProbeUnit outside(ZeVector3{500, 0, 0});
  EXPECT_TRUE(list->isEnable(0));
  EXPECT_TRUE(list->isActive(0));
  EXPECT_TRUE(list->checkState(0, 1));
  EXPECT_FALSE(list->checkState(0, 0));
  EXPECT_FALSE(list->checkState(0, 4));
  // The point is a ball with a radius of its own. At distance 40 it lies within the zone's 50; at
  // 60 with radius 5 its nearest part is still at 55, so it misses.
  EXPECT_TRUE(list->checkPoint(0, ZeVector3{0, 0, 40}, 5.0f));
  EXPECT_FALSE(list->checkPoint(0, ZeVector3{0, 0, 60}, 5.0f));
  EXPECT_TRUE(list->checkUnit(0, &inside));
  EXPECT_FALSE(list->checkUnit(0, &outside));
  // Null units are passed over, and one unit inside is enough wherever it stands among the
  // arguments.
  EXPECT_TRUE(list->checkUnits(0, nullptr, &inside));
  EXPECT_TRUE(list->checkUnits3(0, &outside, nullptr, &inside));
  EXPECT_FALSE(list->checkUnits3(0, &outside, nullptr, nullptr));
  EXPECT_EQ(list->getShape(0), t->getShape());
  // A stopped trigger, or one whose window has passed, is not live.
  t->setActive(true);
  // setActive(true) is the call that stops a trigger and setActive(false) the one that lets it run
  // again, so the argument reads the other way round from the name.
  EXPECT_FALSE(list->isEnable(0));
  t->setActive(false);
  // The window is mSceNo held against the progress number: the trigger is live only while the
  // progress is below it, so a window of 0 is closed from the start.
  t->getParam()->mSceNo = 0;
  EXPECT_FALSE(list->isActive(0));
  for (u32 n : {1u, 2u, 99u}) {  // 1 a null entry, 2 the entry count
    EXPECT_EQ(list->getAreaHit(n), nullptr) << n;
    EXPECT_FALSE(list->isEnable(n)) << n;
    EXPECT_FALSE(list->isActive(n)) << n;
    EXPECT_FALSE(list->checkState(n, 0)) << n;
    EXPECT_FALSE(list->checkPoint(n, ZeVector3{0, 0, 0}, 1.0f)) << n;
    EXPECT_FALSE(list->checkUnit(n, &inside)) << n;
    EXPECT_FALSE(list->isPlayerInAreaHit(n, 0)) << n;
    EXPECT_EQ(list->getShape(n), nullptr) << n;
  }
  EXPECT_FALSE(list->isPlayerInAreaHit(0, 0));  // no player unit in slot 0
}

// Leaving takes two frames. The first move() runs the end routine and marks the trigger retired
// but keeps it in its row; the second takes it out. With kSystemNoStep set no task runs, yet
// ending and removal still go on.
TEST_F(Scenario, FinishedTriggerEndsOnceAndGoesTheNextFrame) {
  for (bool noStep : {false, true}) {
    SCOPED_TRACE(noStep);
    resetScenarioCounts();
    cScenario* running = sce.entryAreaHit(&countScenarioTask, nullptr, 0, nullptr, nullptr, 0x10, 2);
    // It stands between two others so that its removal shifts the last trigger down to index 1
    // while the row is being stepped.
    cScenario* done = sce.entryAreaHit(&countScenarioTask, &countScenarioEnd, 0, nullptr, nullptr, 0x10, 2);
    cScenario* after = sce.entryAreaHit(&countScenarioTask, nullptr, 0, nullptr, nullptr, 0x10, 2);
    done->setStatusFlag02();
    if (noStep) mMain.setSystemFlag(sScenario::kSystemNoStep);
    sce.move();
    EXPECT_EQ(gScenarioEndCalls, 1);
    EXPECT_TRUE(done->testStatus(cScenario::kStatusRetired));
    EXPECT_EQ(sce.getRowNum(2), 3u);
    sce.move();
    EXPECT_EQ(gScenarioEndCalls, 1);
    ASSERT_EQ(sce.getRowNum(2), 2u);
    // The trigger that moved into the freed position was still updated.
    EXPECT_EQ(sce.getRowTrigger(2, 0), running);
    EXPECT_EQ(sce.getRowTrigger(2, 1), after);
    // Two running triggers over two frames make 4 task calls. The finished one adds none, since it
    // was marked before the first step.
    EXPECT_EQ(gScenarioTaskCalls, noStep ? 0 : 4);
    mMain.clearSystemFlag(sScenario::kSystemNoStep);
    // Empties row 2 for the next pass; leftovers would spoil its count of 3 and its indexes.
    sce.cleanup();
  }
}

// Triggers are made in three ways here: empty in a given row, from a record, and from the separate
// parts given to entryAreaHit. Each has to refuse a row outside 0 to 8 by answering null.
TEST_F(Scenario, TriggerCreationChecksRowAndRecord) {
  EXPECT_EQ(sce.createTrigger(-1), nullptr);
  EXPECT_EQ(sce.createTrigger(9), nullptr);
  EXPECT_EQ(sce.createTriggerFromRecord(nullptr), nullptr);
  // A record without a parameter block goes to row 4.
  cScenarioData bare;
  cScenario* plain = sce.createTriggerFromRecord(&bare);
  ASSERT_NE(plain, nullptr);
  // Row 4 is also the default priority of a parameter block, so a record with no block and one
  // with an untouched block end up in the same row.
  EXPECT_EQ(plain->mRow, 4u);
  // A row past 8 refuses the record, once per record, counted.
  cScenarioData far;
  far.mpParam = new cScenarioParam;
  far.mpParam->mPriority = 9;
  far.mpParam->mStatus = 0x8;
  EXPECT_EQ(sce.createTriggerFromRecord(&far), nullptr);
  EXPECT_EQ(sce.getRefusedNum(), 1u);
  // 8 is the last valid row. A refusal does not use the record up: the same one works once its
  // priority fits.
  far.mpParam->mPriority = 8;
  cScenario* last = sce.createTriggerFromRecord(&far);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->mStatus, 0x8u);  // the parameter block's status

  AHShapeSphere* shape = new AHShapeSphere;
  shape->mRadius = 30.0f;
  // On its own this flag would add 0x200000 to the zone's flag word. The check for exactly 0x13
  // further down shows that the mask given to entryAreaHit is written last.
  shape->AngleFlag = true;
  auto* arg = new cScenarioArg;
  cScenario* hit = sce.entryAreaHit(&countScenarioTask, &countScenarioEnd, 2, arg, shape, 0x3, 3);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(sce.getRowTrigger(3, 0), hit);
  EXPECT_EQ(hit->getTaskType(), sScenario::kAreaHitTaskType);
  EXPECT_EQ(hit->getBootType(), 2u);
  // The mask 0x3 names slots 0 and 1. Any slot bit brings in the player bit 0x10, which makes
  // 0x13.
  EXPECT_EQ(hit->getParam()->mDetectAttr, 0x13u);
  EXPECT_EQ(hit->getArg(), arg);
  EXPECT_EQ(arg->getOwner(), hit);
  EXPECT_EQ(hit->getTaskFunc(), &countScenarioTask);
  ASSERT_NE(hit->getAreaHit(), nullptr);
  EXPECT_EQ(hit->getAreaHit()->mFlags, 0x13u);  // the mask replaces the attribute word
  ASSERT_NE(hit->getShape(), nullptr);
  EXPECT_EQ(static_cast<AHShapeSphere*>(hit->getShape())->mRadius, 30.0f);
  cScenario* bareHit = sce.entryAreaHit(nullptr, nullptr, 0, nullptr, nullptr, 0x10, 5);
  ASSERT_NE(bareHit, nullptr);
  // A trigger made without an argument still gets one, so a task routine has an object to work on.
  EXPECT_NE(bareHit->getArg(), nullptr);
  // No row: the argument and shape handed over are freed (the leak check sees them).
  EXPECT_EQ(sce.entryAreaHit(nullptr, nullptr, 0, new cScenarioArg, new AHShapeSphere, 0x10, 12), nullptr);
}

TEST_F(Scenario, BootTypesFireByTheirRules) {
  // Each case updates one trigger once per entry of mBits (the zone's hit
  // bits of that frame) and expects "1" where the update fired.
  struct Case {
    const char* mWhat;
    // mBoot picks when a trigger fires and mCheck how the hit bits are judged. Check 0 takes 0x11
    // as a hit for the mask 0x10; check 1 wants every mask bit, so with 0x13 the bits 0x11, 0x13,
    // 0x17, 0x11 give "0110"; check 2 goes by the remembered hit and works with boot type 1 but
    // not with types 2, 3 and 4.
    u32 mBoot, mCheck, mMask;
    // Sets the remembered status beforehand, standing for a hit that was made earlier.
    bool mRemembered;
    std::vector<u32> mBits;
    const char* mFired;
    // Totals over all updates of the case, not per frame. Boot type 2 with bits 0x11, 0x11, 0, 0
    // runs its task twice and its end once, on the first update outside; the second update outside
    // adds nothing.
    s32 mTasks, mEnds;
  } cases[] = {
      {"0 runs every update, never fires", 0, 0, 0x10, false, {0, 0x11, 0}, "000", 3, 0},
      {"1 fires from the first hit on", 1, 0, 0x10, false, {0, 0x11, 0, 0}, "0111", 3, 0},
      {"1 with check 2 fires once remembered", 1, 2, 0x10, true, {0, 0}, "11", 2, 0},
      {"2 fires while inside, ends on leaving", 2, 0, 0x10, false, {0x11, 0x11, 0, 0}, "1100", 2, 1},
      {"2 never with check 2", 2, 2, 0x10, true, {0x11, 0}, "00", 0, 0},
      {"3 fires once", 3, 0, 0x10, false, {0, 0x11, 0x11, 0x11}, "0100", 1, 1},
      {"3 fires on a remembered hit", 3, 0, 0x10, true, {0, 0}, "10", 1, 1},
      {"3 never with check 2", 3, 2, 0x10, false, {0x11}, "0", 0, 0},
      {"4 fires on entering", 4, 0, 0x10, false, {0x11, 0x11, 0, 0x11}, "1001", 2, 1},
      {"4 never with check 2", 4, 2, 0x10, false, {0x11, 0, 0x11}, "000", 0, 0},
      {"check 1 needs every bit", 2, 1, 0x13, false, {0x11, 0x13, 0x17, 0x11}, "0110", 2, 1},
      {"enemies by their bit", 2, 0, 0x20, false, {0x11, 0x20}, "01", 1, 0},
      {"above 6 does nothing", 7, 0, 0x10, false, {0x11}, "0", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    resetScenarioCounts();
    cScenario* t = sce.entryAreaHit(&countScenarioTask, &countScenarioEnd, c.mBoot, nullptr,
                                    new AHShapeSphere, c.mMask, 0);
    ASSERT_NE(t, nullptr);
    // entryAreaHit takes no check type, so it is set on the finished trigger, before the first
    // update reads it.
    t->getParam()->mCheckType = c.mCheck;
    if (c.mRemembered) t->mStatus |= cScenario::kStatusRemembered;
    std::string fired;
    for (u32 bits : c.mBits) {
      // The result word is written by hand and update() is called directly, so no hit detection
      // comes between and only this trigger is stepped.
      t->getAreaHit()->mResult = bits;
      t->update();
      fired += t->isFiredNow() ? '1' : '0';
    }
    EXPECT_EQ(fired, c.mFired);
    EXPECT_EQ(gScenarioTaskCalls, c.mTasks);
    EXPECT_EQ(gScenarioEndCalls, c.mEnds);
    // Firing sets the lasting "has fired" status and uses up the remembered one, including where
    // the case set it beforehand.
    if (fired.find('1') != std::string::npos) {
      EXPECT_TRUE(t->hasFired());
      EXPECT_FALSE(t->testStatus(cScenario::kStatusRemembered));
    }
    sce.removeTrigger(t);
  }
}

TEST_F(Scenario, UpdateReturnsEarlyWithoutCopyingTheHitBits) {
  resetScenarioCounts();
  // A zone trigger without a zone never fires and copies nothing.
  cScenario* bare = sce.entryAreaHit(&countScenarioTask, nullptr, 1, nullptr, nullptr, 0x10, 0);
  // Boot type 1 waits for a hit, and without a shape there is no zone to give one, so the update
  // returns before the task.
  bare->update();
  EXPECT_EQ(gScenarioTaskCalls, 0);
  // A fired boot-type-3 trigger keeps the hit bits of its firing.
  cScenario* once = sce.entryAreaHit(&countScenarioTask, nullptr, 3, nullptr, new AHShapeSphere, 0x10, 0);
  once->getAreaHit()->mResult = 0x11;
  once->update();
  // The firing update stores its hit bits as the previous ones. The next update returns early
  // because the trigger has already fired, so the 0 now in the zone must not replace 0x11.
  EXPECT_EQ(once->getPrevHitBits(), 0x11u);
  once->getAreaHit()->mResult = 0;
  once->update();
  EXPECT_EQ(once->getPrevHitBits(), 0x11u);
  // The window on the progress number, and the status bits that stop updates.
  struct Case {
    const char* mWhat;
    u32 mSceNo, mStatus;
  } cases[] = {{"window 0", 0, 0},
               {"window at the progress", 3, 0},
               {"stopped", 99999, 0x4},
               {"finished", 99999, 0x2},
               {"retired", 99999, 0x20}};
  // With the progress at 3 a window of 3 is already closed, since the trigger needs a progress
  // below it. The status cases use 99999, which leaves the window open, so that only their status
  // bit can hold the task back.
  sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 3;
  for (const Case& c : cases) {
    resetScenarioCounts();
    cScenario* t = sce.entryAreaHit(&countScenarioTask, nullptr, 0, nullptr, nullptr, 0x10, 1);
    t->getParam()->mSceNo = c.mSceNo;
    t->mStatus |= c.mStatus;
    t->update();
    EXPECT_EQ(gScenarioTaskCalls, 0) << c.mWhat;
  }
  sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 0;
}

TEST_F(Scenario, TaskResultsStopOrFinishTheTrigger) {
  for (s32 result : {0, 1, 2}) {
    resetScenarioCounts(result);
    cScenario* t = sce.entryAreaHit(&countScenarioTask, &countScenarioEnd, 0, nullptr, nullptr, 0x10, 0);
    t->update();
    t->update();
    // Result 0 lets both updates run the task. Results 1 and 2 each take effect after the first
    // call, so the second update finds the trigger stopped or finished.
    EXPECT_EQ(gScenarioTaskCalls, result == 0 ? 2 : 1) << result;
    EXPECT_EQ(t->isStopped(), result == 1) << result;
    EXPECT_EQ(t->isStatusDone(), result == 2) << result;
    EXPECT_EQ(gScenarioEndCalls, result == 2 ? 1 : 0) << result;
    // The end step runs once per trigger, however it is asked for.
    t->runEndStep();
    // Stopping a trigger asks for its end step too. For result 2 the step already ran in the
    // update, for 0 and 1 it ran in the call just before; the count must stay at 1 either way.
    t->setActive(true);
    EXPECT_EQ(gScenarioEndCalls, 1) << result;
    sce.removeTrigger(t);
  }
}

// A firing can be noted in a game flag so that the trigger counts as fired when its stage starts
// again. Types 1, 5 and 6 are restored; type 2 is not, and neither is an index past 255.
TEST_F(Scenario, HitMemoryIsWrittenOnFiringAndRestoredAtStageStart) {
  struct Case {
    u32 mType, mIndex;
    bool mKept;
  } cases[] = {{1, 7, true}, {5, 8, true}, {6, 9, true}, {2, 10, false}, {1, 256, false}};
  for (const Case& c : cases) {
    // Gives each case a number of its own in the output: type 1 with index 7 shows as 1007, type 2
    // with index 10 as 2010.
    SCOPED_TRACE(c.mType * 1000 + c.mIndex);
    cScenario* t = sce.entryAreaHit(nullptr, nullptr, 3, nullptr, new AHShapeSphere, 0x10, 0);
    // Type and index must be in place before fire(), which is the call that writes the flag.
    t->getParam()->mHitMemType = c.mType;
    t->getParam()->mHitMemIndex = c.mIndex;
    t->fire();
    // Types 5 and 6 go through the in-game area, which this test has not:
    // their flag is set by hand to see the restore.
    if (c.mType != 1 && c.mKept) mMain.setGameFlag(c.mIndex);
    // The range test stands first so that checkGameFlag is not asked about index 256.
    EXPECT_EQ(c.mIndex <= 255 && mMain.checkGameFlag(c.mIndex), c.mKept);
    // Stands for the same trigger in a newly built stage: a fresh status, but the same memory type
    // and index.
    cScenario* next = sce.entryAreaHit(nullptr, nullptr, 3, nullptr, new AHShapeSphere, 0x10, 0);
    next->getParam()->mHitMemType = c.mType;
    next->getParam()->mHitMemIndex = c.mIndex;
    // moveExtra() reads the flag back into the status, without an update or a new hit.
    sce.moveExtra();
    EXPECT_EQ(next->testStatus(cScenario::kStatusHasFired | cScenario::kStatusRemembered), c.mKept);
    // Looks at the bits themselves: the two of 0x18 have to be both set or both clear, so a half
    // restore would show.
    EXPECT_EQ(next->mStatus & 0x18u, c.mKept ? 0x18u : 0u);
    sce.cleanup();
  }
}

// Both triggers share row 4, and only the kTemporary mark tells them apart. finishMarkedTriggers()
// finishes the marked one, and it then leaves the row like any finished trigger.
TEST_F(Scenario, RunTimeTriggersFinishOnRequest) {
  cScenario* temporary = sce.entryAreaHit(nullptr, nullptr, 0, nullptr, nullptr, 0x10, 4);
  cScenario* data = sce.createTrigger(4);
  temporary->mStatus |= sScenario::kTemporary;
  sce.finishMarkedTriggers();
  EXPECT_TRUE(temporary->isStatusDone());
  EXPECT_FALSE(data->isStatusDone());
  // The first step ends and retires the trigger, the second takes it out of the row.
  sce.move();
  sce.move();
  ASSERT_EQ(sce.getRowNum(4), 1u);
  EXPECT_EQ(sce.getRowTrigger(4, 0), data);
}

// Each sound waits inside a temporary trigger in row 4 that counts its delay down at every update,
// plays once and finishes. A delay of 30 frames at 7.5 a step is 22.5 after three updates and 30
// after the fourth.
TEST_F(Scenario, DelayedSoundsPlayOnceTheirFramesHavePassed) {
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  sFps::get()->mDeltaSec = 0.25f;  // 30 x 0.25 = 7.5 frames of delay a frame
  // Shared by the cases on a joint. The last one destroys it, so a new case that needs the unit
  // has to stand before that one.
  auto unit = std::make_unique<uCoord>();
  struct Case {
    const char* mWhat;
    std::function<cScenario*()> mAdd;
    bool mStream, mPlays;
    s32 mRequest;
  } cases[] = {
      {"plain", [&] { return sce.addDelayedSe(nullptr, 11, 30.0f); }, false, true, 11},
      {"at", [&] { return sce.addDelayedSeAt(nullptr, 12, 30.0f, ZeVector3(1, 2, 3)); }, false, true, 12},
      {"joint", [&] { return sce.addDelayedSeOnJoint(nullptr, 13, 30.0f, unit.get(), 4); }, false, true, 13},
      {"stream", [&] { return sce.addDelayedStream(nullptr, 14, 30.0f); }, true, true, 14},
      {"stream on a joint", [&] { return sce.addDelayedStreamOnJoint(nullptr, 15, 30.0f, unit.get(), 2); },
       true, true, 15},
      {"joint of a unit gone",
       [&] {
         cScenario* t = sce.addDelayedSeOnJoint(nullptr, 16, 30.0f, unit.get(), 4);
         // The unit goes while the sound is still waiting. The trigger must notice, play nothing
         // and still finish, not hold on for a unit that will never return.
         unit.reset();
         return t;
       },
       false, false, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    cScenario* t = c.mAdd();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mRow, 4u);
    EXPECT_TRUE(t->testStatus(sScenario::kTemporary));
    // The sound object's counts run on from case to case, so each case compares with the values
    // from before its own updates.
    const u32 se = sound->mSeRequestNum, streams = sound->mStreamCallNum;
    for (int frame = 0; frame < 3; ++frame) t->update();
    EXPECT_FALSE(t->isStatusDone());
    EXPECT_EQ(sound->mSeRequestNum, se);
    t->update();  // the deltas add up to 1.0: 30 frames
    EXPECT_TRUE(t->isStatusDone());
    // A case raises one of the two counts by one, or neither when its unit is gone, so a stream
    // started as a plain sound would show in both checks.
    EXPECT_EQ(sound->mSeRequestNum, se + (c.mPlays && !c.mStream ? 1u : 0u));
    EXPECT_EQ(sound->mStreamCallNum, streams + (c.mPlays && c.mStream ? 1u : 0u));
    // Asked only where a sound effect played; otherwise the last request would still be that of an
    // earlier case.
    if (c.mPlays && !c.mStream) {
      EXPECT_EQ(sound->mLastSe.mRequest, c.mRequest);
    }
    if (c.mPlays && c.mStream) {
      // Index 0 has to be the newest call: the second stream case looks for 15 there, although 14
      // was started before it.
      EXPECT_EQ(sound->getStreamCall(0)->mCue, c.mRequest);
    }
    sce.removeTrigger(t);
  }
}

TEST_F(Scenario, MessagesRunAsNotesOfTheirSlot) {
  sNoxPad* pads = sNoxPad::get();
  ASSERT_NE(pads, nullptr);
  struct Case {
    // The slot as the caller gives it: 0xFF becomes -1, no player, and 0x101 becomes slot 1, while
    // 2 stays 2.
    s32 mSlot;
    u8 mInput;
    // Message table 36 is shown as 20 in the keyboard and mouse case but stays 36 for the pad.
    // Table 35 stays as it is even with keyboard and mouse.
    u16 mMesTab, mShownTab;
    s32 mNoteSlot;
  } cases[] = {{0xFF, sNoxPad::kInputPad, 36, 36, -1},
               {0x101, sNoxPad::kInputKeyboardMouse, 36, 20, 1},
               {2, sNoxPad::kInputKeyboardMouse, 35, 35, 2}};
  for (const Case& c : cases) {
    pads->mInputKind = c.mInput;
    const ZeVector3 at(1, 2, 3);
    cScenario* t =
        sce.addAreaHitTrigger(c.mSlot, 3, c.mMesTab, 7, 60000, 2.0f, -1, 1, 0, 9, &at, true, 1, 0x1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mRow, 4u);
    EXPECT_TRUE(t->testStatus(sScenario::kTemporary));
    EXPECT_EQ(t->getEndFunc(), &cScenarioArg_Note::end);
    auto* note = t->getArg()->castTo<cScenarioArg_Note>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->mSlot, c.mNoteSlot);
    EXPECT_EQ(note->mMesTab, c.mShownTab);
    EXPECT_EQ(note->mSePos.z, 3.0f);
    EXPECT_EQ(note->mFlags, 0x1u);
    // No player in the slot: the note finishes at once, and its end does nothing.
    t->update();
    EXPECT_TRUE(t->isStatusDone());
    // Row 4 has to be empty again, as the checks after the loop count its triggers from index 0.
    sce.removeTrigger(t);
  }
  // The message task posts a note for no player; a prompt's push for the pusher's slot.
  cScenarioArg_Message message;
  message.mMesId = 4;
  // The message only adds a note trigger and answers 0, so its own trigger would go on running.
  // The note is the one that shows the text and finishes.
  EXPECT_EQ(cScenarioArg_Message::runTask(&message), 0);
  cScenarioArg_Message::onButton(&message, 1);
  ASSERT_EQ(sce.getRowNum(4), 2u);
  EXPECT_EQ(sce.getRowTrigger(4, 0)->getArg()->castTo<cScenarioArg_Note>()->mSlot, -1);
  const auto* pushed = sce.getRowTrigger(4, 1)->getArg()->castTo<cScenarioArg_Note>();
  EXPECT_EQ(pushed->mSlot, 1);
  EXPECT_EQ(pushed->mMesId, 4);
  // The time was not set on the message, so the 10 seconds come without any help from the caller.
  EXPECT_EQ(pushed->mSec, 10.0f);
  // With no argument, or one of another class, a task cannot do anything and answers 2, which
  // finishes its trigger.
  EXPECT_EQ(cScenarioArg_Message::runTask(nullptr), 2);
  EXPECT_EQ(cScenarioArg_Note::runTask(&message), 2);
}

// Choosing a task type replaces the argument with the class that type works on and resets the
// status and the settings. The triggers here stand alone on the stack, in no row.
TEST(ScenarioTrigger, TaskTypesPrepareTheirArgumentAndSettings) {
  struct Case {
    u32 mType;
    const ZeDTI* mArg;  // null: no argument
    u32 mBoot, mDetect, mScePrio;
    bool mTask;
  } cases[] = {
      {0, nullptr, 3, 0x10, 4, false},
      {2, nullptr, 3, 0x10, 4, false},
      {3, &cScenarioArg_Message::DTI, 5, 0x10, 2, true},
      {4, &cScenarioArg_Flag::DTI, 3, 0x10, 4, true},
      {5, &cScenarioArg_CHP::DTI, 3, 0x10, 4, true},
      {6, &cScenarioArg_BootFSM::DTI, 3, 0x10, 1, true},
      {7, nullptr, 3, 0, 4, false},
      {8, nullptr, 3, 0x10, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mType);
    cScenario t;
    // The old argument and the odd settings below make a kept value differ from a newly set one.
    // Detection goes from 0x33 to 0x10, or to 0 for type 7, while the message number 12 is cleared
    // by type 3 alone.
    t.setArg(new cScenarioArg);
    t.getParam()->mBootType = 9;
    t.getParam()->mDetectAttr = 0x33;
    t.getParam()->mActBtnMesId = 12;
    t.mStatus = 0x8;
    t.setTaskType(c.mType);
    EXPECT_EQ(t.mStatus, 0u);
    EXPECT_EQ(t.getTaskType(), c.mType);
    EXPECT_EQ(t.getBootType(), c.mBoot);
    EXPECT_EQ(t.getParam()->mDetectAttr, c.mDetect);
    EXPECT_EQ(t.getParam()->mActBtnScePrio, c.mScePrio);
    EXPECT_EQ(t.getParam()->mActBtnMesId, c.mType == 3 ? 0u : 12u);
    if (c.mArg) {
      ASSERT_NE(t.getArg(), nullptr);
      EXPECT_EQ(t.getArg()->getDTI(), c.mArg);
      EXPECT_EQ(t.getArg()->getOwner(), &t);
    } else {
      EXPECT_EQ(t.getArg(), nullptr);
    }
    // Types 0, 2, 7 and 8 are accepted and prepared but have no task routine, so a caller of
    // lookupTaskFunc has to expect null.
    EXPECT_EQ(cScenario::lookupTaskFunc(c.mType) != nullptr, c.mTask);
  }
  // Type 1 and unknown types keep the argument and the settings.
  for (u32 type : {1u, 9u}) {
    cScenario t;
    auto* arg = new cScenarioArg;
    t.setArg(arg);
    t.getParam()->mBootType = 2;
    t.setTaskType(type);
    EXPECT_EQ(t.getArg(), arg) << type;
    EXPECT_EQ(t.getBootType(), 2u) << type;
  }
}

TEST(ScenarioTrigger, ShapePropertyFillsTheZoneAndItsFlags) {
  struct Case {
    bool mAngle, mToward;
    u32 mFlags;
  } cases[] = {
      {false, false, 0x10}, {true, false, 0x200010}, {false, true, 0x400010}, {true, true, 0x600010}};
  for (const Case& c : cases) {
    cScenario t;
    EXPECT_EQ(t.getShape(), nullptr);
    auto* shape = new AHShapeSphere;
    shape->mRadius = 8.0f;
    shape->AngleFlag = c.mAngle;
    shape->TowardFlag = c.mToward;
    shape->Name = "gate";
    t.setShape(shape);  // copied, then freed (the leak check would see it)
    ASSERT_NE(t.getAreaHit(), nullptr);
    // The word starts from the default detection 0x10. AngleFlag adds 0x200000 and TowardFlag
    // 0x400000, so both together give 0x600010.
    EXPECT_EQ(t.getAreaHit()->mFlags, c.mFlags);
    ASSERT_NE(t.getShape(), nullptr);
    EXPECT_STREQ(t.getShape()->Name.getText(), "gate");
    t.setName("door");
    // The trigger's name is kept in the zone's shape, so setting it overwrites "gate", the name
    // that came with the shape.
    EXPECT_STREQ(t.getShape()->Name.getText(), "door");
    t.setShape(nullptr);
    // Null means nothing to copy; it does not take the present zone away.
    EXPECT_NE(t.getShape(), nullptr);
  }
}

TEST(ScenarioTrigger, ParameterDefaultsAndTheDetectionRule) {
  cScenarioParam param;
  EXPECT_EQ(param.mSceNo, 99999u);
  EXPECT_EQ(param.mPriority, 4u);
  EXPECT_EQ(param.mActBtnType, 1u);
  EXPECT_EQ(param.mActPushType, 1u);
  EXPECT_EQ(param.mActGachaMass, 20u);
  EXPECT_EQ(param.mActBtnScePrio, 4u);
  EXPECT_EQ(param.mDetectAttr, 0x10u);
  // The fields are joined with "or", so the result is 0 only if every one of them is 0.
  EXPECT_EQ(param.mTaskType | param.mBootType | param.mCheckType | param.mHitMemType | param.mStatus, 0u);
  // Given mask, then stored mask. Any of the low four bits, the player slots, adds the player bit
  // 0x10, so 0x61 becomes 0x71. With no slot bit, as in 0x20 and 0, the mask is stored unchanged.
  const u32 rule[][2] = {{0x3, 0x13}, {0x20, 0x20}, {0x8, 0x18}, {0x0, 0x0}, {0x61, 0x71}};
  for (const auto& r : rule) {
    param.setDetectAttr(r[0]);
    EXPECT_EQ(param.mDetectAttr, r[1]) << r[0];
  }
  // Timers per slot: reset to the re-arm time, counted down; slots past 3 read 0.
  param.mActBtnTimer = 1.5f;
  param.resetButtonTimer(2);
  // The reset loads 1.5 for slot 2 and this takes 0.5 off, leaving 1.0. The reset of slot 7 that
  // follows must neither store anything nor disturb slot 2.
  param.countButtonTimer(2, 0.5f);
  param.resetButtonTimer(7);
  EXPECT_EQ(param.getButtonTimer(2), 1.0f);
  EXPECT_EQ(param.getButtonTimer(7), 0.0f);
}

TEST(ScenarioArgument, BaseHasNoPromptAndFollowsItsOwner) {
  cScenarioArg arg;
  EXPECT_FALSE(arg.isOwnerLive());
  EXPECT_EQ(cScenarioArg::isOwnerLiveOf(&arg, 0, 0), 0);
  EXPECT_EQ(cScenarioArg::isOwnerLiveOf(nullptr, 0, 0), 0);
  EXPECT_EQ(arg.mStep | arg.mHold | u32(arg.mWindow) | arg.mMode | u32(arg.mRequest) | u32(arg.mJoint), 0u);
  EXPECT_EQ(arg.mDelay, 0.0f);
  // The base class makes no prompt for any slot, and the range takes in -1 and 4, just outside the
  // four valid ones.
  for (s32 slot = -1; slot < 5; ++slot) EXPECT_EQ(arg.createButton(slot, nullptr), nullptr) << slot;
  cScenario owner;
  arg.setOwner(&owner);
  EXPECT_TRUE(arg.isOwnerLive());
  // This stops the owner, and an argument is live only as long as its owner is.
  owner.setActive(true);
  EXPECT_FALSE(arg.isOwnerLive());
  // owner was declared after arg and is destroyed first, so the link is cut here before arg could
  // be left pointing at a trigger that is gone.
  arg.setOwner(nullptr);
}

// Set type 0 sets the flag, 1 clears it, 2 toggles it, and 3 leaves a set flag set. The task
// answers 0 each time, so it does not finish its trigger.
TEST_F(Scenario, FlagTaskSetsClearsAndTogglesLocalFlags) {
  struct Case {
    u8 mSetType;
    bool mBefore, mAfter;
  } cases[] = {{0, false, true}, {0, true, true},  {1, true, false},
               {2, false, true}, {2, true, false}, {3, true, true}};
  for (const Case& c : cases) {
    cScenarioArg_Flag flag;
    flag.mFlagNo = 40;
    flag.mSetType = c.mSetType;
    // All cases use flag 40 of the same mMain, so its state is set on both paths and nothing
    // carries over from the case before.
    if (c.mBefore)
      mMain.setGameFlag(40);
    else
      mMain.clearGameFlag(40);
    EXPECT_EQ(cScenarioArg_Flag::runTask(&flag), 0) << int(c.mSetType);
    EXPECT_EQ(mMain.checkGameFlag(40), c.mAfter) << int(c.mSetType);
  }
  // Numbers past 255 name no flag; another kind of argument finishes the trigger.
  cScenarioArg_Flag far;
  far.mFlagNo = 300;
  // 300 is past the last flag, 255. The number is passed over quietly and the answer stays 0,
  // unlike the 2 for a wrong argument.
  EXPECT_EQ(cScenarioArg_Flag::runTask(&far), 0);
  cScenarioArg plain;
  EXPECT_EQ(cScenarioArg_Flag::runTask(&plain), 2);
  EXPECT_EQ(cScenarioArg_Flag::runTask(nullptr), 2);
}

TEST_F(Scenario, CheckpointTaskRecordsThroughAServiceTrigger) {
  // Row 1 keeps this trigger apart from the service trigger, which must be the only one in row 4.
  cScenario* t = sce.createTrigger(1);
  t->setTaskType(5);
  auto* chp = t->getArg()->castTo<cScenarioArg_CHP>();
  ASSERT_NE(chp, nullptr);
  chp->mStartPosNo = 3;
  chp->mbSetSceNo = true;
  chp->mSceNo = 20;
  // The task records nothing itself: it hands a copy of the argument to a new trigger in row 4 and
  // finishes its own.
  EXPECT_EQ(cScenarioArg_CHP::runTask(chp), 2);
  // The copy waits in row 4 and records at its first update.
  ASSERT_EQ(sce.getRowNum(4), 1u);
  cScenario* service = sce.getRowTrigger(4, 0);
  ASSERT_NE(service->getArg(), nullptr);
  // The service trigger works on an object of its own, so it does not depend on the first trigger,
  // which is now done.
  EXPECT_NE(service->getArg(), chp);
  cGameInfo::Progress& progress = sInfoMan::get()->getLiveGameInfo().mProgress;
  // Set after the task has run: the 20 seen after the update shows that recording happens in
  // service->update(), raising 5 to 20.
  progress.mProgress = 5;
  service->update();
  EXPECT_TRUE(service->isStatusDone());
  EXPECT_EQ(progress.mProgress, 20);
  EXPECT_EQ(progress.mStageEntry, 3);
  // The progress number only rises.
  cScenarioArg_CHP lower;
  lower.mbSetSceNo = true;
  lower.mSceNo = 10;
  lower.mStartPosNo = 3;
  // 10 is below the 20 already reached, so the progress number stays, though the call still
  // answers done.
  EXPECT_EQ(cScenarioArg_CHP::apply(&lower), 2);
  EXPECT_EQ(progress.mProgress, 20);
  // An unknown kind applies nothing and is done.
  cScenarioArg_CHP unknown;
  unknown.mCHPType = 7;
  unknown.mbSetSceNo = true;
  unknown.mSceNo = 50;
  unknown.mStartPosNo = 9;
  // Neither the 50 nor the start position 9 may get through; the progress and the entry keep their
  // values from before.
  EXPECT_EQ(cScenarioArg_CHP::apply(&unknown), 2);
  EXPECT_EQ(progress.mProgress, 20);
  EXPECT_EQ(progress.mStageEntry, 3);
  progress.mProgress = 0;
  progress.mStageEntry = 0;
}

// The lowest slot bit wins, so 0x1E, with slots 1, 2 and 3, gives 1. The enemy bit 0x20 gives 10
// even beside the player bit in 0x30. With neither a slot nor the enemy bit the answer is 1000.
TEST(ScenarioBootFsm, WhoTouchedTheZoneComesFromTheHitBits) {
  const s32 who[][2] = {{0x11, 0},  {0x1E, 1},  {0x1C, 2},    {0x18, 3},
                        {0x20, 10}, {0x30, 10}, {0x10, 1000}, {0, 1000}};
  for (const auto& w : who) EXPECT_EQ(cScenarioArg_BootFSM::whoFromHitBits(u32(w[0])), w[1]) << w[0];
}

TEST(ScenarioBootFsm, StageTasksBootByNameWithTheirStarter) {
  // Static because the boot routine below captures nothing and still has to reach it. Being static
  // it outlives the test body, hence the clear().
  static std::vector<std::pair<std::string, s32>> booted;
  booted.clear();
  // The boot routine is shared by the whole class, so the one in place is kept and put back after
  // the two runs.
  const cScenarioArg_BootFSM::BootFunc stageBoot = cScenarioArg_BootFSM::getBootFunc();
  cScenarioArg_BootFSM::setBootFunc([](const char* name, s32 who) { booted.push_back({name, who}); });
  cScenario t;
  t.setShape(new AHShapeSphere);
  t.setTaskType(6);
  auto* boot = t.getArg()->castTo<cScenarioArg_BootFSM>();
  ASSERT_NE(boot, nullptr);
  for (const char* name : {"s100_fsm01", "s100_fsm02"}) {
    auto* relate = new cFSMRelate;
    relate->mFSMName = name;
    boot->mFSMList.push(relate);
  }
  boot->mFSMList.push(new cScenarioArg);  // not a relation record: skipped
  // 0x12 is a hit by slot 1, which is why the first two boots carry 1 as their starter.
  t.getAreaHit()->mResult = 0x12;
  EXPECT_EQ(cScenarioArg_BootFSM::runTask(boot), 0);
  cScenarioArg_BootFSM::apply(boot, 3, cScenarioArg_BootFSM::kNobody);  // a prompt's push: the slot starts it
  cScenarioArg_BootFSM::setBootFunc(stageBoot);
  const std::vector<std::pair<std::string, s32>> expected = {
      {"s100_fsm01", 1}, {"s100_fsm02", 1}, {"s100_fsm01", 3}, {"s100_fsm02", 3}};
  // The order counts as well: each run goes through the list from front to back, and the record of
  // another class leaves no gap.
  EXPECT_EQ(booted, expected);
}

// A saved list must come back with its parameter, argument and shape in their own classes. The set
// values differ from the defaults, so that a property lost on the way would show.
TEST(ScenarioDocument, RoundTripsWithItsTagAndRefusesAnother) {
  rScenario out;
  cScenarioData* data = new cScenarioData;
  data->mpParam = new cScenarioParam;
  data->mpParam->mTaskType = 5;
  data->mpParam->mHitMemIndex = 77;
  auto* chp = new cScenarioArg_CHP;
  chp->mStartPosNo = 3;
  data->mpArg = chp;
  AHShapeSphere* shape = new AHShapeSphere;
  shape->mRadius = 12.5f;
  data->mpShape = shape;
  out.addRecord(data);
  ZeMemoryStream written;
  ASSERT_TRUE(out.save(&written));
  std::vector<u8> bytes = writtenBytes(written);
  // Header as written by hand: "QDS", 0, version 6, tag 11 (little-endian).
  const u8 head[] = {'Q', 'D', 'S', 0, 6, 0, 11, 0};
  // memcmp reads eight bytes, so a shorter result has to end the test here.
  ASSERT_GE(bytes.size(), sizeof(head));
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof(head)), 0);
  const std::string text(bytes.begin(), bytes.end());
  // The properties are stored by name, so their names can be found as plain text in the written
  // bytes.
  for (const char* name : {"mArray", "Param", "Shape", "Arg", "mHitMemIndex", "mStartPosNo"})
    EXPECT_NE(text.find(name), std::string::npos) << name;

  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rScenario in;
  ASSERT_TRUE(in.load(&stream));
  ASSERT_EQ(in.getRecordNum(), 1u);
  cScenarioData* back = in.getData(0);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->mpParam, nullptr);
  EXPECT_EQ(back->mpParam->mTaskType, 5u);
  EXPECT_EQ(back->mpParam->mHitMemIndex, 77u);
  EXPECT_EQ(back->mpParam->mActBtnScePrio, 1u);  // the load's fix-up of the default 4
  ASSERT_NE(back->mpArg, nullptr);
  ASSERT_NE(back->mpArg->castTo<cScenarioArg_CHP>(), nullptr);
  EXPECT_EQ(back->mpArg->castTo<cScenarioArg_CHP>()->mStartPosNo, 3u);
  ASSERT_NE(back->mpShape, nullptr);
  EXPECT_EQ(back->mpShape->getType(), AreaHitShape::kSphere);

  // The tag is the 16-bit number at offset 6, low byte first, so this one byte turns 11 into 4 and
  // leaves the rest of the document valid.
  bytes[6] = 4;  // another resource's tag
  ZeMemoryStream wrongTag(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  EXPECT_FALSE(in.load(&wrongTag));
  // The refused load also drops the record that the earlier load had put in, so a caller finds an
  // empty list and not the old one.
  EXPECT_EQ(in.getRecordNum(), 0u);

  // A scenario list's save answers true even when nothing can be written.
  ZeMemoryStream readOnly(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  EXPECT_TRUE(out.save(&readOnly));
}

// Loading rewrites a prompt priority only where it is still the default 4: to 2 for task type 3
// and to 1 for the others. A priority of 0 or 2 was chosen on purpose and stays.
TEST(ScenarioDocument, LoadFixesThePromptPriorityAndNamesItsFiles) {
  struct Case {
    u32 mTaskType, mScePrio, mExpected;
  } cases[] = {{3, 4, 2}, {0, 4, 1}, {6, 4, 1}, {3, 0, 0}, {6, 2, 2}};
  rScenario out;
  for (const Case& c : cases) {
    cScenarioData* data = new cScenarioData;
    data->mpParam = new cScenarioParam;
    data->mpParam->mTaskType = c.mTaskType;
    data->mpParam->mActBtnScePrio = c.mScePrio;
    out.addRecord(data);
  }
  out.addRecord(new cScenarioData);  // no parameter block: nothing to fix
  ZeMemoryStream written;
  ASSERT_TRUE(out.save(&written));
  // Reads from the buffer of written, which must stay alive while this stream is in use; tell()
  // gives the number of bytes written.
  ZeMemoryStream stream(written.getBuffer(), u32(written.tell()), ZeMemoryStream::kReadable);
  rScenario in;
  ASSERT_TRUE(in.load(&stream));
  // The extra one is the record without a parameter block, which must pass through the fix-up and
  // still be there.
  ASSERT_EQ(in.getRecordNum(), std::size(cases) + 1);
  for (u32 n = 0; n < std::size(cases); ++n)
    EXPECT_EQ(in.getData(n)->mpParam->mActBtnScePrio, cases[n].mExpected) << n;

  struct Name {
    s32 mStage, mKind;
    const char* mName;
  } names[] = {{100, 1, "s100_door"},   {5, 6, "s005_fsm"}, {5, 9, ""},  {5, -1, ""},
               {999, 8, "s999_custom"}, {1000, 0, ""},      {-1, 0, ""}, {0, 0, "s000_sce"}};
  for (const Name& n : names) {
    // The buffer starts with text in it, so an expected "" shows that a refused stage or kind
    // writes an empty string and does not leave the buffer alone.
    char buffer[32] = "x";
    // The counterpart of findListKind: the stage is padded to three digits, so 5 with kind 6 gives
    // "s005_fsm". Stages 0 to 999 and kinds 0 to 8 have a name; 1000, -1 and kind 9 do not.
    rScenario::makeFileName(buffer, n.mStage, n.mKind);
    EXPECT_STREQ(buffer, n.mName) << n.mStage << " " << n.mKind;
  }
}

}  // namespace
