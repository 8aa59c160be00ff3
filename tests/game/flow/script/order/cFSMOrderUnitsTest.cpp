// The enemy orders over a real enemy manager and a placement list of four
// humanoid enemies: keeping a number alive with waits between arrivals, the
// host-only rule, a used-up stock, the checks' counts and flags, kills and
// releases, and the random spawn.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/math/ZeRandom.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/object/uOmSwitch.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/script/order/OrderPlayerTestSupport.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"

namespace orderunitstest {

constexpr f32 kFrame = 0.5f;
constexpr s32 kGroup = 8;  // "em08"

struct EnemyOrders : ::testing::Test {
  EnemyOrders() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    pawntest::writeUnreadableRows(uEm10::DTI);
    const u32 seed[4] = {5, 6, 7, 8};
    ZeRandom::setState(seed);
    mEnemy.mbActive = 1;
    sFps::get()->mDeltaSec = kFrame;
    sys().mOnlineSession = 0;
    sys().mMemberIndex = 0;
    sys().mHostIndex = 0;
    mpMachine->mFSMName = "yard";
    mpMachine->addState("A");
    mpMachine->mInitialStateName = "A";
    auto* layout = new rLayout;
    layout->setPath("s100_em08.lot");
    for (int n = 0; n < 4; ++n) layout->addSetInfo(new rLayout::SetInfo("uEm10", new cSetInfoEnemy));
    mEnemy.entrySetList(layout);
    layout->release();
  }

  static cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  void run(cFSMOrder::Order order, cAIFSMFuncParam* param) {
    if (!mSet.mAgent.getCore(0)) mSet.startMachine(mpMachine.get());
    mSet.mAgent.getCurrentCore()->mpParam = param;
    (mSet.*order)(&mSet.mAgent);
  }
  // One frame: the enemy manager takes its new units in, then the order runs.
  void frame(cFSMOrder::Order order, cAIFSMFuncParam* param) {
    mEnemy.update();
    run(order, param);
  }
  static void addStock(cLinkUnit& list, std::initializer_list<s32> numbers) {
    for (s32 n : numbers) list.addTarget(cLinkUnit::kEnemy, kGroup, n);
  }
  s32 enemies() { return mEnemy.getUnitCount(); }

  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
  sEnemy& mEnemy = *sEnemy::get();
  std::unique_ptr<cAIFSM> mpMachine = std::make_unique<cAIFSM>();
  cFSMOrder mSet;
};

TEST_F(EnemyOrders, KeepWithoutWaitSpawnsTheWholeStockAndReportsInItsFirstRunningFrame) {
  cFSMOrder::FuncParamAddEnemy add;
  add.mKeepEmNum = 5;
  add.mFlagNo = 3;
  addStock(add.mStockList, {0, 1, 2});
  run(&cFSMOrder::orderEnemyAddEnter, &add);
  frame(&cFSMOrder::orderEnemyAddUpdate, &add);  // builds the working list
  EXPECT_EQ(enemies(), 0);
  EXPECT_EQ(mSet.mFreeIns[0], 3) << "the default variable takes the number still to come";
  EXPECT_FALSE(mSet.getFreeFlag(3));
  frame(&cFSMOrder::orderEnemyAddUpdate, &add);
  EXPECT_EQ(enemies(), 3);
  EXPECT_TRUE(mSet.getFreeFlag(3));
  EXPECT_EQ(add.mState, 2);
  EXPECT_EQ(mSet.mFreeIns[0], 0);
}

TEST_F(EnemyOrders, KeepTwoOfFourArrivesAtThreeSecondSteps) {
  cFSMOrder::FuncParamAddEnemy add;
  add.mKeepEmNum = 2;
  add.mIsRandom = false;
  add.mWaitTimer = 3.0f;
  add.mRemainEmNum = 7;
  addStock(add.mStockList, {0, 1, 2, 3});
  run(&cFSMOrder::orderEnemyAddEnter, &add);
  std::vector<int> arrivals;
  s32 seen = 0;
  for (int n = 1; n <= 30; ++n) {
    frame(&cFSMOrder::orderEnemyAddUpdate, &add);
    if (enemies() > seen) arrivals.push_back(n);
    seen = enemies();
  }
  // Frame 1 builds the list; each wait of 3 s is six frames of 0.5 s.
  EXPECT_EQ(arrivals, (std::vector<int>{8, 14}));
  EXPECT_EQ(mSet.mFreeIns[7], 2);
  EXPECT_FALSE(mSet.getFreeFlag(0));
  // One goes down: after its wait the next one comes.
  mEnemy.getWork(0)->kill();
  arrivals.clear();
  for (int n = 1; n <= 10; ++n) {
    frame(&cFSMOrder::orderEnemyAddUpdate, &add);
    if (enemies() > seen) arrivals.push_back(n);
    seen = enemies();
  }
  EXPECT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(mSet.mFreeIns[7], 1);
}

TEST_F(EnemyOrders, AddDoesNothingOnAGuestAndAUsedUpStockReportsAtOnce) {
  cFSMOrder::FuncParamAddEnemy add;
  addStock(add.mStockList, {0, 1});
  sys().mOnlineSession = 1;
  sys().mMemberIndex = 1;
  run(&cFSMOrder::orderEnemyAddEnter, &add);
  for (int n = 0; n < 4; ++n) frame(&cFSMOrder::orderEnemyAddUpdate, &add);
  EXPECT_EQ(enemies(), 0);
  EXPECT_EQ(add.mState, 0);
  EXPECT_FALSE(mSet.getFreeFlag(0));

  sys().mOnlineSession = 0;
  sys().mMemberIndex = 0;
  mEnemy.setSetDone(kGroup, 0);
  mEnemy.setSetDone(kGroup, 1);
  frame(&cFSMOrder::orderEnemyAddUpdate, &add);
  frame(&cFSMOrder::orderEnemyAddUpdate, &add);
  EXPECT_EQ(enemies(), 0);
  EXPECT_TRUE(mSet.getFreeFlag(0));
}

TEST_F(EnemyOrders, CheckCountsByTestAndReportsByType) {
  // Placement 5 is unknown to the manager; 0 and 1 are spawned; 2 is marked killed.
  mEnemy.spawnEnemy(kGroup, 0, false);
  mEnemy.spawnEnemy(kGroup, 1, false);
  mEnemy.setSetDone(kGroup, 2);
  mEnemy.update();
  struct Case {
    u32 mTest, mType, mResultNum;
    std::vector<s32> mList;
    bool mFlag;
    s32 mCount;
  } cases[] = {
      {0, 0, 0, {5}, true, 0},           // nothing placed: 0 >= 0
      {0, 0, 40, {5}, true, 0},          // no variable past 31, the flag still
      {0, 0, 1, {0, 1, 2}, false, 2},    // 2 of 3 placed are there
      {0, 1, 2, {0, 1, 2}, true, 2},     // any
      {1, 0, 3, {0, 1}, true, 2},        // both alive
      {2, 1, 4, {0, 1, 2, 3}, true, 1},  // one marked killed
      {2, 0, 4, {0, 1, 2, 3}, false, 1}, {4096, 0, 5, {0, 5}, true, 1},  // the placement data holds 0 only
      {9, 1, 6, {0, 1}, false, 0},                                       // no such test
      {0, 2, 7, {0, 1}, false, 2},                                       // no such type: no flag either way
  };
  for (const Case& c : cases) {
    cFSMOrder::FuncParamCheckEnemy check;
    check.mCheckFlag = c.mTest;
    check.mCheckType = c.mType;
    check.mResultNum = c.mResultNum;
    check.mFlagNo = 9;
    for (s32 n : c.mList) check.mCheckList.addTarget(cLinkUnit::kEnemy, kGroup, n);
    for (s32& value : mSet.mFreeIns) value = -1;
    mSet.setFreeFlag(false, 9);
    run(&cFSMOrder::orderEnemyCheck, &check);
    EXPECT_EQ(mSet.getFreeFlag(9), c.mFlag) << c.mTest << "/" << c.mType;
    if (c.mResultNum < 32) {
      EXPECT_EQ(mSet.mFreeIns[c.mResultNum], c.mCount) << c.mTest << "/" << c.mType;
    }
    for (u32 n = 0; n < 32; ++n) {
      if (n != c.mResultNum) {
        EXPECT_EQ(mSet.mFreeIns[n], -1) << n;
      }
    }
  }
}

TEST_F(EnemyOrders, KillAndReleaseEveryEnemyOrOnlyTheOwner) {
  for (s32 n = 0; n < 3; ++n) mEnemy.spawnEnemy(kGroup, n, false);
  mEnemy.update();
  ASSERT_EQ(mEnemy.getWorkNum(), 3);
  cFSMOrder::FuncParamKillEnemy kill;
  kill.mKillType = 1;  // release: the list closes up after each
  run(&cFSMOrder::orderEnemyKill, &kill);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 0);

  mEnemy.clearSetDone(kGroup, 0);
  mEnemy.clearSetDone(kGroup, 1);
  mEnemy.spawnEnemy(kGroup, 0, false);
  mEnemy.spawnEnemy(kGroup, 1, false);
  mEnemy.update();
  // Owner kinds on a set whose owner is no enemy do nothing.
  kill.mKillType = 2;
  run(&cFSMOrder::orderEnemyKill, &kill);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 2);
  kill.mKillType = 0;
  run(&cFSMOrder::orderEnemyKill, &kill);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 0);
}

TEST_F(EnemyOrders, RandomWithNoneToSetClearsTheKilledMarks) {
  mEnemy.setSetDone(kGroup, 1);
  mEnemy.setSetDone(kGroup, 2);
  cFSMOrder::FuncParamRandomEnemy random;
  random.mSetNum = 0;
  addStock(random.mSetList, {0, 1, 2});
  run(&cFSMOrder::orderEnemyRandom, &random);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 0);
  // Marked placements are not candidates: their marks stay.
  EXPECT_TRUE(mEnemy.isSetDone(kGroup, 1));
  random.mSetNum = 2;
  run(&cFSMOrder::orderEnemyRandom, &random);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 1);
}

TEST_F(EnemyOrders, SetSpawnsResetsAndReleasesTheListedEnemies) {
  cFSMOrder::FuncParamSetEnemy set;
  addStock(set.mSetList, {0, 1});
  set.mSetList.addTarget(cLinkUnit::kObject, kGroup, 2);  // not an enemy: skipped
  run(&cFSMOrder::orderEnemySet, &set);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 2);
  set.mActType = 4;
  run(&cFSMOrder::orderEnemySet, &set);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 0);
  set.mActType = 3;
  mEnemy.setSetDone(kGroup, 0);
  run(&cFSMOrder::orderEnemySet, &set);
  EXPECT_FALSE(mEnemy.isSetDone(kGroup, 0));
  set.mActType = 9;
  run(&cFSMOrder::orderEnemySet, &set);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 0);
}

TEST_F(EnemyOrders, KillAndApplyPositionReachTheListedUnitsOnly) {
  mEnemy.spawnEnemy(kGroup, 0, false);
  mEnemy.spawnEnemy(kGroup, 1, false);
  mEnemy.update();
  // Position links are applied, other links of the list are not.
  cFSMOrder::FuncParamApplyPos apply;
  auto* place = new cLinkUnitPosAngle;
  place->mPos = ZeVector3(5, 0, 7);
  place->addTarget(cLinkUnit::kEnemy, kGroup, 0);
  auto* other = new cLinkUnit;
  other->addTarget(cLinkUnit::kEnemy, kGroup, 1);
  apply.mTargetList.push(place);
  apply.mTargetList.push(other);
  const ZeVector3 before = mEnemy.findBySetNo(kGroup, 1)->mPos;
  run(&cFSMOrder::orderApplyPosition, &apply);
  EXPECT_EQ(mEnemy.findBySetNo(kGroup, 0)->mPos, ZeVector3(5, 0, 7));
  EXPECT_EQ(mEnemy.findBySetNo(kGroup, 1)->mPos, before);

  cFSMOrder::FuncParamUnitKill kill;
  kill.mUnitList.addTarget(cLinkUnit::kEnemy, kGroup, 1);
  kill.mUnitList.addTarget(cLinkUnit::kEnemy, kGroup, 3);  // not there: nothing
  run(&cFSMOrder::orderKill, &kill);
  mEnemy.update();
  EXPECT_EQ(mEnemy.getUnitCount(), 1);
  EXPECT_NE(mEnemy.findBySetNo(kGroup, 0), nullptr);
}

// Off stops and hides the listed units and marks them for the partner to
// ignore; on gives both back.
TEST_F(EnemyOrders, OnOffAndThePartnersIgnoreMarkReachTheListedPawns) {
  mEnemy.spawnEnemy(kGroup, 0, false);
  mEnemy.spawnEnemy(kGroup, 1, false);
  mEnemy.update();
  uNoxModel* listed = mEnemy.findBySetNo(kGroup, 0);
  uNoxModel* other = mEnemy.findBySetNo(kGroup, 1);
  ASSERT_TRUE(listed && other);
  cFSMOrder::FuncParamUnitOnOff onOff;
  onOff.mUnitList.addTarget(cLinkUnit::kEnemy, kGroup, 0);
  onOff.mEnable = false;
  run(&cFSMOrder::orderOnOff, &onOff);
  EXPECT_FALSE(listed->mFlags & cUnit::kFlagMove);
  EXPECT_FALSE(listed->mFlags & cUnit::kFlagTrans);
  EXPECT_TRUE(other->mFlags & cUnit::kFlagMove);
  onOff.mEnable = true;
  run(&cFSMOrder::orderOnOff, &onOff);
  EXPECT_TRUE(listed->mFlags & cUnit::kFlagMove);
  EXPECT_TRUE(listed->mFlags & cUnit::kFlagTrans);

  cFSMOrder::FuncParamNpcIgnoreUnit ignore;
  ignore.mUnitList.addTarget(cLinkUnit::kEnemy, kGroup, 1);
  ignore.mEnable = true;
  static_cast<uPawn*>(other)->mNpcIgnore = 0x10;
  run(&cFSMOrder::orderNpcIgnoreUnit, &ignore);
  EXPECT_EQ(static_cast<uPawn*>(other)->mNpcIgnore, 0x11u);
  EXPECT_EQ(static_cast<uPawn*>(listed)->mNpcIgnore, 0u);
  ignore.mEnable = false;
  run(&cFSMOrder::orderNpcIgnoreUnit, &ignore);
  EXPECT_EQ(static_cast<uPawn*>(other)->mNpcIgnore, 0x10u);
}

// The boss mark goes into the first free of a map's two slots unless a slot
// met before it holds the boss already; removing empties the boss's slot.
TEST_F(EnemyOrders, TheBossMarkTakesAMapsFirstFreeSlotOnce) {
  mEnemy.spawnEnemy(kGroup, 0, false);
  mEnemy.spawnEnemy(kGroup, 1, false);
  mEnemy.update();
  uNoxModel* boss = mEnemy.findBySetNo(kGroup, 0);
  uNoxModel* other = mEnemy.findBySetNo(kGroup, 1);
  ASSERT_TRUE(boss && other);
  uIdMap00* map = uIdMap00::create(0, nullptr, false);
  ASSERT_NE(map, nullptr);
  // No player in slot 0 yet: the mark is made, no map is written.
  cFSMOrder::FuncParamBossMark mark;
  mark.mTarget.addTarget(cLinkUnit::kEnemy, kGroup, 0);
  run(&cFSMOrder::orderBossMarkEnter, &mark);
  run(&cFSMOrder::orderBossMarkUpdate, &mark);
  EXPECT_EQ(mark.mState, 1);
  EXPECT_EQ(map->getTracked(0), nullptr);
  map->kill();
  map = nullptr;
  ASSERT_NE(ordertest::makePlayer(0), nullptr);
  map = uIdMap00::create(0, nullptr, false);
  ASSERT_NE(map, nullptr);
  map->setTrackedUnit(other, 0);
  run(&cFSMOrder::orderBossMarkEnter, &mark);
  run(&cFSMOrder::orderBossMarkUpdate, &mark);
  EXPECT_EQ(map->getTracked(0), other);
  EXPECT_EQ(map->getTracked(1), boss);
  run(&cFSMOrder::orderBossMarkEnter, &mark);
  run(&cFSMOrder::orderBossMarkUpdate, &mark);
  EXPECT_EQ(map->getTracked(1), boss) << "held already: unchanged";
  mark.mSetType = 1;
  run(&cFSMOrder::orderBossMarkEnter, &mark);
  run(&cFSMOrder::orderBossMarkUpdate, &mark);
  EXPECT_EQ(map->getTracked(0), other);
  EXPECT_EQ(map->getTracked(1), nullptr);
}

// ---- Object orders

// A switch of the object kind byte, and an object that counts its scripted ends.
class tOrderSwitch : public uOmSwitch {
  ZE_DTI_DECLARE(tOrderSwitch)
};
class tOrderEnding : public uObjModel {
  ZE_DTI_DECLARE(tOrderEnding)
public:
  void onScriptHook() override { ++mEnds; }
  s32 mEnds = 0;
};
ZE_DTI_DEFINE(tOrderSwitch, uOmSwitch, 0, 0x06fff001)
ZE_DTI_DEFINE(tOrderEnding, uObjModel, 0, 0x06fff002)

constexpr s32 kObjGroup = 2;  // "_id002"

// Test 2 of the object check asks each object's OmFlag (a switch: on); the
// end order runs each listed object's scripted end.
TEST_F(EnemyOrders, ObjectCheckTwoCountsFinishedObjectsAndOmEndEndsThem) {
  sObjModel& objects = *sObjModel::get();
  auto* layout = new rLayout;
  layout->setPath("s100_id002.lot");
  for (const char* name : {"tOrderSwitch", "tOrderSwitch", "tOrderEnding"})
    layout->addSetInfo(new rLayout::SetInfo(name, new cSetInfoCoord));
  objects.entrySetList(layout);
  layout->release();
  for (s32 n = 0; n < 3; ++n) ASSERT_NE(objects.spawnFromSet(kObjGroup, n), nullptr) << n;
  objects.update();
  auto* on = objects.findBySetNo(kObjGroup, 0)->castTo<tOrderSwitch>();
  auto* ending = objects.findBySetNo(kObjGroup, 2)->castTo<tOrderEnding>();
  ASSERT_NE(on, nullptr);
  ASSERT_NE(ending, nullptr);

  cFSMOrder::FuncParamCheckObjModel check;
  check.mCheckFlag = 2;
  check.mCheckType = 1;
  check.mResultNum = 3;
  check.mFlagNo = 11;
  for (s32 n : {0, 1}) check.mCheckList.addTarget(cLinkUnit::kObject, kObjGroup, n);
  run(&cFSMOrder::orderObjModelCheck, &check);
  EXPECT_FALSE(mSet.getFreeFlag(11)) << "both switches off";
  EXPECT_EQ(mSet.mFreeIns[3], 0);
  on->mState = 1;
  run(&cFSMOrder::orderObjModelCheck, &check);
  EXPECT_TRUE(mSet.getFreeFlag(11));
  EXPECT_EQ(mSet.mFreeIns[3], 1);

  cFSMOrder::FuncParamOmEnd end;
  for (s32 n : {0, 2, 5}) end.mUnitList.addTarget(cLinkUnit::kObject, kObjGroup, n);
  run(&cFSMOrder::orderOmEnd, &end);
  EXPECT_EQ(ending->mEnds, 1);
}

}  // namespace orderunitstest
