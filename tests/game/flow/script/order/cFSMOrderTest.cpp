// The order set over a whole main system (its registry, frame-rate system,
// flags and game area): result flags by space, the bit set, the parameter
// records, the property table, reset and start, the registration, the frame's
// move and clock, and the flow, flag and progress orders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/order/cFlag.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/physics/PhysResourceTestSupport.h"
#include "tools/ai/FsmWriter.h"

// A derived order set that overrides one order and not slot 8.
class tOrderOverride : public cFSMOrder {
  ZE_DTI_DECLARE(tOrderOverride)
public:
  // Counts its calls instead of doing the order's work, so a test can see whether a call made
  // through a registered function reaches this override.
  void orderCineSco(cAIFSMAgent*) override { ++mCineSco; }
  int mCineSco = 0;
};
ZE_DTI_DEFINE(tOrderOverride, cFSMOrder, 0, 0)

namespace {

// A quarter second is exact in binary, so sums of whole frames carry no rounding: four frames give
// exactly 1.0 and the clock tests can compare with EXPECT_EQ.
constexpr f32 kFrame = 0.25f;

// Brings up a main system and a game area for each test, with a two-state machine and one order
// set. Most tests call single orders through run; the clock and cycle tests start the machine and
// step it with move.
struct OrderSet : ::testing::Test {
  OrderSet() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // Created in the constructor body, after all members exist, because the game area belongs on
    // top of a running main system. It is a raw pointer, so the destructor has to delete it.
    mpGame = new aGame;
    sFps::get()->mDeltaSec = kFrame;
    // One state whose parameter object the tests swap for each order.
    mpMachine->mFSMName = "orders";
    // Kept because tests attach an action to this state or compare it with the agent's current
    // one. "B" serves as the other state when the clock test needs a state change.
    mpState = mpMachine->addState("A");
    mpMachine->addState("B");
    mpMachine->mInitialStateName = "A";
  }
  // The body of a destructor runs before the members are destroyed, so the game area goes while
  // the main system still stands.
  ~OrderSet() override { delete mpGame; }

  cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  // Returns a reference into the live game info, so what a test writes here is what the orders
  // read, and the other way round.
  cGameInfo::Progress& progress() { return sInfoMan::get()->getLiveGameInfo().mProgress; }
  cAIFSMManager* registry() { return cFSMOrder::getFSMManager(); }
  // Runs an order function of the set with `param` as the running parameter.
  void run(cFSMOrder& set, cFSMOrder::Order order, cAIFSMFuncParam* param) {
    // The parameter is stored in the agent's core, so a machine has to be started before the first
    // order. Later calls find core 0 filled and leave its state alone.
    if (!set.mAgent.getCore(0)) set.startMachine(mpMachine.get());
    // The core keeps only this pointer. Callers mostly pass a local object or nullptr, so the set
    // must not be stepped once that local has gone out of scope.
    set.mAgent.getCurrentCore()->mpParam = param;
    (set.*order)(&set.mAgent);
  }
  bool gameFlag(u32 n) { return mMain.checkGameFlag(n); }

  // The order of these members matters: each is built after those above it and destroyed before
  // them. The manual clock is in place before the main system starts.
  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
  aGame* mpGame = nullptr;
  std::unique_ptr<cAIFSM> mpMachine = std::make_unique<cAIFSM>();
  cAIFSM::State* mpState = nullptr;
  // Declared last so that it is destroyed first, while the machine its agent may be running still
  // exists.
  cFSMOrder mSet;
};

// ---- Result flags

TEST_F(OrderSet, ResultFlagSpacesOffline) {
  // Type 0 writes the set's own 32 flags, and types 3, 7, 8 and 9 write the 256 game flags. The
  // other types listed write nothing, and neither does a number past the end of its space, such as
  // type 0 with 32 or type 3 with 256.
  struct Case {
    u32 mType, mNo;
    bool mLocal, mGame;  // bit n of the local flags, game flag n
  } cases[] = {
      {0, 0, true, false},   {0, 31, true, false},  {0, 32, false, false}, {3, 255, false, true},
      {3, 256, false, false}, {7, 7, false, true},  {8, 8, false, true},   {9, 9, false, true},
      {9, 256, false, false}, {1, 1, false, false}, {2, 2, false, false},  {4, 4, false, false},
      {5, 5, false, false},  {6, 6, false, false},  {10, 10, false, false},
  };
  for (const Case& c : cases) {
    // A new set for each case starts with clear local flags. The game flags belong to the shared
    // main system, so a case that sets one clears it again below.
    cFSMOrder set;
    set.setResultFlag(c.mType, c.mNo, true);
    EXPECT_EQ(set.getFreeFlag(c.mNo), c.mLocal) << c.mType << "/" << c.mNo;
    // Counting all 32 bits catches a write that lands on the wrong flag: number 32 must not wrap
    // round to bit 0, for example.
    u32 localBits = 0;
    for (u32 n = 0; n < 32; ++n) localBits += set.getFreeFlag(n);
    EXPECT_EQ(localBits, c.mLocal ? 1u : 0u) << c.mType << "/" << c.mNo;
    // The range test comes first, so numbers such as 256 never reach the game flag lookup and
    // simply count as not set.
    EXPECT_EQ(c.mNo < 256 && gameFlag(c.mNo), c.mGame) << c.mType << "/" << c.mNo;
    if (c.mGame) {
      // Clearing takes the same route as setting, which also leaves the game flags clean for the
      // next case.
      set.setResultFlag(c.mType, c.mNo, false);
      EXPECT_FALSE(gameFlag(c.mNo)) << c.mType << "/" << c.mNo;
    }
  }
}

// The bit count is rounded up to whole 32-bit words: 32 bits fit in one, 33 need two, and 256 need
// eight. No main system is needed, so this is a plain test without the fixture.
TEST(OrderFlag, WordsForBitCounts) {
  struct Case {
    u32 mBits, mWords;
  } cases[] = {{1, 1}, {32, 1}, {33, 2}, {64, 2}, {256, 8}};
  for (const Case& c : cases) {
    cFlag flag(c.mBits);
    // Asserted rather than expected, because the loop below reads through this pointer.
    ASSERT_NE(flag.mpBits, nullptr);
    EXPECT_EQ(flag.getWordNum(), c.mWords) << c.mBits;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(flag.mpBits) % 16, 0u);
    for (u32 n = 0; n < c.mWords; ++n) EXPECT_EQ(flag.mpBits[n], 0u);
  }
  cFlag standard;
  EXPECT_EQ(standard.mBitNum, 256u);
  EXPECT_EQ(standard.getWordNum(), 8u);
  EXPECT_STREQ(standard.getDTI()->getName(), "cFlag");
}

// ---- Parameter records

TEST_F(OrderSet, ParameterRecordsByNameWithDefaults) {
  const char* names[] = {"cFSMOrder::FuncParamFlag",   "cFSMOrder::FuncParamSetFlag", "cFSMOrder::FuncParamTimer",
                         "cFSMOrder::FuncParamFreeF",  "cFSMOrder::FuncParamEvent",   "cFSMOrder::FuncParamGameOver",
                         "cFSMOrder::FuncParamAngle",  "cFSMOrder::FuncParamFade",    "cFSMOrder::FuncParamPersonalEv"};
  for (const char* name : names) {
    ZeDTI* record = ZeDTI::findByName(name, nullptr);
    ASSERT_NE(record, nullptr) << name;
    // The record is created from its class name alone, the way a loaded machine has to do it, and
    // the unique pointer takes ownership of the new object.
    std::unique_ptr<ZeObject> object(record->newInstance());
    ASSERT_NE(object, nullptr) << name;
    EXPECT_TRUE(object->isKindOf(&cAIFSMFuncParam::DTI)) << name;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object.get()) % 16, 0u) << name;
  }
  cFSMOrder::FuncParamEvent event;
  EXPECT_EQ(event.mStageNo, 100);
  EXPECT_EQ(event.mSetPosType, 2);
  EXPECT_TRUE(event.mSetPos && event.mSetAngle && event.mFlagBool);
  // Real variables are numbered from 10000, so this default means element 0; 10005 would mean
  // element 5.
  EXPECT_EQ(cFSMOrder::FuncParamFreeF().mSetTarget, 10000u);
  EXPECT_EQ(cFSMOrder::FuncParamTimer().mFreeRealNo, 10000u);
  EXPECT_EQ(cFSMOrder::FuncParamFade().mFadeSec, 0.25f);
  // Because of this default, a flag order with untouched settings acts on entering the state and
  // not in every frame.
  EXPECT_TRUE(cFSMOrder::FuncParamSetFlag().mSetOnce);
  EXPECT_EQ(cFSMOrder::FuncParamChapter().mStageNo, 100);
}

TEST_F(OrderSet, CopySharesTheNameAndTakesEveryValue) {
  cFSMOrder::FuncParamEvent from;
  from.mParamName = "ev";
  // The values differ from the defaults, mFlagBool in particular being true in a new record, so a
  // field the copy missed would show.
  from.mFlagType = 3, from.mFlagNo = 12, from.mFlagBool = false;
  from.mSceNo = 1100, from.mStartPosNo = 4;
  from.setPos(ZeVector3(1, 2, 3));
  cFSMOrder::FuncParamEvent to;
  to.copyFrom(&from);
  // EXPECT_EQ on two text pointers compares addresses, not characters, so two equal but separate
  // strings would fail here.
  EXPECT_EQ(to.mParamName.getText(), from.mParamName.getText());  // one shared body
  EXPECT_EQ(to.mFlagType, 3u);
  EXPECT_EQ(to.mFlagNo, 12u);
  EXPECT_FALSE(to.mFlagBool);
  EXPECT_EQ(to.mSceNo, 1100u);
  EXPECT_EQ(to.mStartPosNo, 4u);
  EXPECT_EQ(to.getPos().y, 2.0f);
}

TEST_F(OrderSet, PosAngleAccessorsKeepRowLengths) {
  cFSMOrder::FuncParamPosAngle param;
  // Clears the three rotation rows so that each one's length comes only from the single component
  // set below. Row 3, the position, is left as it was built.
  for (int row = 0; row < 3; ++row) param.mMat[row] = ZeVector4(0, 0, 0, 0);
  param.mMat[0].x = 2.0f;  // row lengths 2, 3, 0.5
  param.mMat[1].y = 3.0f;
  // The length is put in w on purpose: the setter has to measure a row over all four components.
  // It then rebuilds the row with that length in x, y and z and leaves w at 0.
  param.mMat[2].w = 0.5f;
  ZePropertyList list;
  param.registerProperties(&list);
  const f32 x = 0.3f, y = -0.7f, z = 1.1f;
  // Both values are set through the property table, as a loader or editor would do, so the test
  // covers the registered setters and not just the member functions.
  ASSERT_TRUE(list.findByName("Angle")->set(ZeVector3(x, y, z)));
  ASSERT_TRUE(list.findByName("Pos")->set(ZeVector3(4, 5, 6)));
  const f32 sx = std::sin(x), cx = std::cos(x), sy = std::sin(y), cy = std::cos(y), sz = std::sin(z),
            cz = std::cos(z);
  // For row vectors this is a turn about z, then x, then y, with each row multiplied by the length
  // it had before: 2, 3 and 0.5. A different turning order would change the mixed terms.
  const f32 expected[3][4] = {{2 * (cz * cy + sz * sx * sy), 2 * sz * cx, 2 * (sz * sx * cy - cz * sy), 0},
                              {3 * (cz * sx * sy - sz * cy), 3 * cz * cx, 3 * (cz * sx * cy + sz * sy), 0},
                              {0.5f * cx * sy, -0.5f * sx, 0.5f * cx * cy, 0}};
  for (int row = 0; row < 3; ++row) {
    const ZeVector4& r = param.mMat[row];
    const f32 got[4] = {r.x, r.y, r.z, r.w};
    for (int col = 0; col < 4; ++col) EXPECT_NEAR(got[col], expected[row][col], 1e-5f) << row << "," << col;
  }
  const ZeVector4& t = param.mMat[3];
  EXPECT_EQ(t.x, 4.0f);
  EXPECT_EQ(t.y, 5.0f);
  EXPECT_EQ(t.z, 6.0f);
  EXPECT_EQ(t.w, 1.0f);
  // Unscaled, the angles read back as set.
  cFSMOrder::FuncParamPosAngle plain;
  // The x angle lies well inside a quarter turn either way and the others inside a half turn, so
  // only one set of angles in that range gives this matrix and the reading can be compared
  // directly.
  plain.setAngle(ZeVector3(x, y, z));
  const ZeVector3 back = plain.getAngle();
  EXPECT_NEAR(back.x, x, 1e-5f);
  EXPECT_NEAR(back.y, y, 1e-5f);
  EXPECT_NEAR(back.z, z, 1e-5f);
}

// ---- The order set's own state

TEST_F(OrderSet, PropertyTableInOrder) {
  // Rows are matched by position, so a property added, dropped or moved in the set needs the same
  // change here; otherwise every row after it is compared with the wrong neighbour.
  struct Row {
    const char* mName;
    u16 mType, mAttribute;
  } rows[] = {
      {"FSM Agent", ZeProperty::kClass, 0},   {"IsEnable", ZeProperty::kBool, 0x80},
      {"FSM", ZeProperty::kGroup, 6},         {"FSM INFO", ZeProperty::kPageBegin, 2},
      {"mCntState", ZeProperty::kF32, 0},     {"mCntFSM", ZeProperty::kF32, 0},
      {"mAHStarter", ZeProperty::kU32, 1},    {"EndCamera", ZeProperty::kBool, 0x81},
      {"", ZeProperty::kPageEnd, 2},          {"FLAG INFO", ZeProperty::kPageBegin, 2},
      {"RSF", ZeProperty::kBool, 0xa1},       {"FreeFlag", ZeProperty::kBool, 0xa0},
      {"", ZeProperty::kPageEnd, 2},          {"ACTION RESULT INFO", ZeProperty::kPageBegin, 2},
      {"FreeIns", ZeProperty::kS32, 0x20},    {"FreeReal", ZeProperty::kF32, 0x20},
      {"", ZeProperty::kPageEnd, 2},          {"GLOBAL INFO", ZeProperty::kPageBegin, 2},
      {"SceNo", ZeProperty::kU32, 0x81},      {"EnemyNum", ZeProperty::kU32, 0x81},
      {"EnemyKillNum", ZeProperty::kU32, 0x81}, {"StartPosNo", ZeProperty::kU32, 0x81},
      {"Difficulty", ZeProperty::kU32, 0x81}, {"", ZeProperty::kPageEnd, 2},
  };
  ZePropertyList list;
  mSet.registerProperties(&list);
  // Has to stop the test on a mismatch, since the loop below uses the list's count to index the
  // rows.
  ASSERT_EQ(list.count(), std::size(rows));
  for (u32 n = 0; n < list.count(); ++n) {
    const ZeProperty* p = list.getAt(n);
    EXPECT_STREQ(p->mpName, rows[n].mName) << n;
    EXPECT_EQ(p->mType, rows[n].mType) << n;
    EXPECT_EQ(p->mAttribute, rows[n].mAttribute) << n;
  }
}

TEST_F(OrderSet, PropertiesReadTheLiveState) {
  ZePropertyList list;
  // Registered once, before any state changes. Later reads still see the new values, because the
  // properties go to the set and the game info at the time of the call.
  mSet.registerProperties(&list);
  ZeProperty* endCamera = list.findByName("EndCamera");
  // The property is not the raw state but a yes or no: these three states read 0, and only the
  // ended state tried below reads 1.
  for (u8 state : {0, 1, 3}) {
    mSet.mCameraState = state;
    EXPECT_EQ(endCamera->getU8(), 0) << int(state);
  }
  mSet.mCameraState = cFSMOrder::kCameraEnded;
  EXPECT_EQ(endCamera->getU8(), 1);
  // Game flags read through "RSF"; writing them changes nothing.
  mMain.setGameFlag(200);
  ZeProperty* rsf = list.findByName("RSF");
  EXPECT_EQ(rsf->getCount(), 256u);
  // An array property is a single entry in the list; mIndex chooses the element that the next get
  // or set acts on.
  rsf->mIndex = 200;
  EXPECT_EQ(rsf->getU8(), 1);
  rsf->setU8(0);
  EXPECT_TRUE(gameFlag(200));
  // "FreeFlag" n is bit n % 8 of byte n / 8.
  ZeProperty* freeFlag = list.findByName("FreeFlag");
  // Worked out for 13: 13 / 8 is byte 1 and 13 % 8 is bit 5, so byte 1 becomes 32 and its other
  // bits stay 0.
  freeFlag->mIndex = 13;
  freeFlag->setU8(1);
  EXPECT_EQ(mSet.mFreeFlag[1], 1u << 5);
  progress().mProgress = 1100;
  // The value comes from the live progress record and not from a member of the set.
  EXPECT_EQ(list.findByName("SceNo")->getU32(), 1100u);
}

TEST_F(OrderSet, ResetClearsTheWorkingMemoryButKeepsTheCameraWait) {
  // Every field is first given a value other than the one reset leaves, so a field that reset
  // skipped would be noticed.
  mSet.mFreeIns[3] = 7;
  mSet.mFreeReal[31] = 2.0f;
  mSet.setFreeFlag(true, 9);
  mSet.mTimerNo = 4;
  mSet.mAHStarter = 2;
  mSet.mCameraWait = 1.5f;
  mSet.mCameraState = 2;
  mSet.setIsEnable(true);
  mSet.reset();
  EXPECT_EQ(mSet.mFreeIns[3], 0);
  EXPECT_EQ(mSet.mFreeReal[31], 0.0f);
  EXPECT_FALSE(mSet.getFreeFlag(9));
  // -1 means that no timer is running; 0 could not serve, since it is a valid element number.
  EXPECT_EQ(mSet.mTimerNo, -1);
  EXPECT_EQ(mSet.mAHStarter, 1000u);
  EXPECT_EQ(mSet.mCameraState, 0);
  EXPECT_FALSE(mSet.getIsEnable());
  // The one value here that survives a reset, so code that wants a fresh camera wait has to set it
  // itself.
  EXPECT_EQ(mSet.mCameraWait, 1.5f);
  EXPECT_EQ(mSet.mAgent.mpOwner, &mSet);
}

TEST_F(OrderSet, StartMachine) {
  // A null machine is refused with false and the set stays disabled.
  EXPECT_FALSE(mSet.startMachine(nullptr));
  EXPECT_FALSE(mSet.getIsEnable());
  EXPECT_STREQ(mSet.getMachineName(), "NO MACHINE");
  ASSERT_TRUE(mSet.startMachine(mpMachine.get()));
  EXPECT_TRUE(mSet.getIsEnable());
  EXPECT_STREQ(mSet.getMachineName(), "orders");
  // The initial state is current as soon as the start returns, before any move.
  EXPECT_EQ(mSet.mAgent.getCurrentState(), mpState);
  // The agent collected the set's properties.
  EXPECT_NE(mSet.mAgent.mPropertyList.findByName("FreeReal"), nullptr);
  // The set needs 32-byte alignment even when it is created on the heap. Only the address is
  // looked at, and the temporary is freed at the end of this statement.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(std::make_unique<cFSMOrder>().get()) % 32, 0u);
}

// ---- Registration

TEST_F(OrderSet, FiftyOneOrdersInTableOrderThroughTheSlots) {
  cAIFSMManager* manager = registry();
  ASSERT_NE(manager, nullptr);
  // The main system registered every order class at start: the base set
  // once, then the pawn kinds' 31 orders after it, one record per name.
  ASSERT_EQ(manager->getActionInfoNum(), cFSMOrder::kOrderNum + 31);
  // Gives the position of the first record with this name, or -1 if there is none. The positions
  // matter because the test fixes the order of the table.
  auto indexOf = [&](const char* name) {
    for (u32 n = 0; n < manager->getActionInfoNum(); ++n)
      if (manager->getActionInfo(n)->mActionName == ZeString(name)) return int(n);
    return -1;
  };
  EXPECT_EQ(indexOf("Finish"), 0);
  EXPECT_EQ(indexOf("Flag"), 4);
  EXPECT_LT(indexOf("ApplySound"), indexOf("AreaHit"));
  EXPECT_LT(indexOf("ApplyEffect"), indexOf("AreaHit"));
  EXPECT_LT(indexOf("BattleBGM"), indexOf("SoundStream"));
  EXPECT_EQ(indexOf("PlayerCheck"), 50);
  const cAIFSMManager::ActionInfo* flag = manager->findActionInfo("Flag");
  EXPECT_NE(flag->mEnterFunc.mpFunction, nullptr);
  EXPECT_NE(flag->mUpdateFunc.mpFunction, nullptr);
  EXPECT_EQ(flag->mpParamClass, &cFSMOrder::FuncParamSetFlag::DTI);
  // An order may have no enter function at all, so an empty one is a normal record and not a
  // failed registration.
  EXPECT_EQ(manager->findActionInfo("EnemyCheck")->mEnterFunc.mpFunction, nullptr);
  // The registered function is the virtual slot: the derived class's runs.
  tOrderOverride derived;
  manager->findActionInfo("CineSco")->mEnterFunc.call(&derived, &derived.mAgent);
  EXPECT_EQ(derived.mCineSco, 1);
  // A lookup with the derived class still yields an owner record, so a derived set can find its
  // orders.
  EXPECT_NE(manager->findOwnerInfoByClass(&tOrderOverride::DTI), nullptr);
}

// ---- Move and clock

TEST_F(OrderSet, MoveAndClockTimeline) {
  // The cast is valid only because the name passed in is that of this same class; change both
  // together.
  cFSMOrder::FuncParamTimer* timer =
      static_cast<cFSMOrder::FuncParamTimer*>(mpMachine->addFuncParam("cFSMOrder::FuncParamTimer", "t"));
  timer->mFreeRealNo = 10005;
  // The action is tied to its order and its parameter by name, and has to be in place before the
  // machine starts.
  mpState->addAction("Timer", "t");
  ASSERT_TRUE(mSet.startMachine(mpMachine.get()));
  mSet.move();  // first move: the clock, then the agent's reset (no step)
  EXPECT_EQ(mSet.mbStarted, 1);
  EXPECT_EQ(mSet.mCntFSM, kFrame);
  EXPECT_EQ(mSet.mCntState, 0.0f);  // the first clock step saw a new state
  EXPECT_EQ(mSet.mTimerNo, -1);
  mSet.move();  // the state's entry starts the timer
  EXPECT_EQ(mSet.mTimerNo, 5);
  // This is the second clock step, and the first to find the state unchanged, so the state clock
  // lags the machine clock by one frame.
  EXPECT_EQ(mSet.mCntState, kFrame);
  mSet.move();
  // The clock step comes before the orders within a move. The move that started the timer had
  // already done its clock step, so element 5 gets its first 0.25 only here.
  EXPECT_EQ(mSet.mFreeReal[5], kFrame);
  // A state change zeroes the state clock in the next clock step.
  mSet.mAgent.getCore(0)->mpState = mpMachine->findState("B");
  mSet.move();
  EXPECT_EQ(mSet.mCntState, 0.0f);
  EXPECT_EQ(mSet.mCntFSM, 4 * kFrame);
  // The timer belongs to the set and not to the state that started it, so it goes on counting in
  // "B": 0.25 + 0.25 = 0.5.
  EXPECT_EQ(mSet.mFreeReal[5], 2 * kFrame);
  // Disabled: nothing counts.
  mSet.setIsEnable(false);
  mSet.move();
  EXPECT_EQ(mSet.mCntFSM, 4 * kFrame);
  EXPECT_EQ(mSet.mFreeReal[5], 2 * kFrame);
}

TEST_F(OrderSet, DeadOwnedUnitsLeaveWhileLiveOnesStay) {
  sUnit* units = sUnit::get();
  ASSERT_NE(units, nullptr);
  cUnit* a = new uFSMTask;
  cUnit* b = new uFSMTask;
  cUnit* c = new uFSMTask;
  ASSERT_TRUE(units->addUnit(0, a) && units->addUnit(0, b) && units->addUnit(0, c));
  {
    // The inner scope ends the set's life before the last check, which is about what its
    // destructor does to the units it still owns.
    cFSMOrder set;
    set.addOwnedUnit(a);
    set.addOwnedUnit(b);
    set.addOwnedUnit(c);
    a->kill();
    b->kill();  // two dead in a row: the index is examined again
    set.move();  // disabled: still purges
    // Removing the first dead unit moves the second into index 0. A loop that went straight on to
    // index 1 would miss it and leave two units here instead of one.
    EXPECT_EQ(set.getOwnedUnitNum(), 1u);
  }
  // Killing marks the unit's state and does not free it on the spot, which is why c can still be
  // read after the set has gone.
  EXPECT_EQ(c->getState(), cUnit::kStateKill);  // the set killed its unit
}

// ---- Flow orders

TEST_F(OrderSet, FinishUsesStopAndEndDoesNot) {
  struct tStopCounter : cFSMOrder {
    // Replaces the real stop, so the count shows which of the two orders goes through the virtual
    // call. The end order only disables the set.
    void stop() override { ++mStops; }
    int mStops = 0;
  } set;
  set.setIsEnable(true);
  run(set, &cFSMOrder::orderEnd, nullptr);
  EXPECT_FALSE(set.getIsEnable());
  EXPECT_EQ(set.mStops, 0);
  run(set, &cFSMOrder::orderFinish, nullptr);
  EXPECT_EQ(set.mStops, 1);
}

TEST_F(OrderSet, VariableOrders) {
  cFSMOrder::FuncParamFreeS ins;
  // 31 is the last valid element. The first run sets it to 5 and the second, with type 1, adds 5
  // to make 10.
  ins.mSetTarget = 31, ins.mX = 5;
  run(mSet, &cFSMOrder::orderFreeIns, &ins);
  ins.mSetType = 1;
  run(mSet, &cFSMOrder::orderFreeIns, &ins);
  EXPECT_EQ(mSet.mFreeIns[31], 10);
  ins.mSetType = 2;  // neither set nor add
  run(mSet, &cFSMOrder::orderFreeIns, &ins);
  // 32 is one past the end: the order ignores it and does not clamp it to 31, which would have
  // turned the 10 into 5.
  ins.mSetType = 0, ins.mSetTarget = 32;
  run(mSet, &cFSMOrder::orderFreeIns, &ins);
  EXPECT_EQ(mSet.mFreeIns[31], 10);
  cFSMOrder::FuncParamFreeF real;  // default target 10000: element 0
  real.mX = 1.5f;
  run(mSet, &cFSMOrder::orderFreeReal, &real);
  real.mSetType = 1;
  run(mSet, &cFSMOrder::orderFreeReal, &real);
  EXPECT_EQ(mSet.mFreeReal[0], 3.0f);
  real.mSetTarget = 5;  // not a real-variable number
  run(mSet, &cFSMOrder::orderFreeReal, &real);
  // Looks at every element, because a bare 5 must not be taken as element 5: real variables are
  // accepted only by their numbers from 10000 up.
  for (f32 v : mSet.mFreeReal) EXPECT_TRUE(v == 0.0f || v == 3.0f);
}

// The same parameter is given to both the enter and the update function, and mSetOnce decides
// which one acts: enter when it is true, update when it is false. The other call must leave the
// flag alone.
TEST_F(OrderSet, FlagOnceOrEveryFrame) {
  cFSMOrder::FuncParamSetFlag flag;
  flag.mFlagNo = 6;
  run(mSet, &cFSMOrder::orderFlagUpdate, &flag);
  EXPECT_FALSE(mSet.getFreeFlag(6));
  run(mSet, &cFSMOrder::orderFlagEnter, &flag);
  EXPECT_TRUE(mSet.getFreeFlag(6));
  flag.mSetOnce = false, flag.mFlagBool = false;
  run(mSet, &cFSMOrder::orderFlagEnter, &flag);
  EXPECT_TRUE(mSet.getFreeFlag(6));
  run(mSet, &cFSMOrder::orderFlagUpdate, &flag);
  EXPECT_FALSE(mSet.getFreeFlag(6));
}

TEST_F(OrderSet, TimerStartsStopsAndClears) {
  // Type 0 starts the timer on an element, type 1 stops it whatever the number, and type 2 zeroes
  // the element without touching the running timer. Number 10032 would be element 32, so that
  // start is refused and timer 31 stays.
  struct Step {
    u8 mType;
    u32 mNo;
    s8 mTimerAfter;
  } steps[] = {{0, 10031, 31}, {0, 10032, 31}, {0, 10003, 3}, {1, 10020, -1}, {0, 10004, 4}, {2, 10007, 4}};
  cFSMOrder::FuncParamTimer timer;
  // Gives element 7 a value for the last step to clear; that step names 10007 while timer 4 keeps
  // running.
  mSet.mFreeReal[7] = 9.0f;
  for (const Step& s : steps) {
    timer.mSetType = s.mType, timer.mFreeRealNo = s.mNo;
    run(mSet, &cFSMOrder::orderTimer, &timer);
    EXPECT_EQ(mSet.mTimerNo, s.mTimerAfter) << int(s.mType) << "/" << s.mNo;
  }
  EXPECT_EQ(mSet.mFreeReal[7], 0.0f);
}

TEST_F(OrderSet, ProgressAndStageOrders) {
  progress().mProgress = 1000;
  cFSMOrder::FuncParamS32 sceNo;
  // Progress only goes up: 900 is below the current 1000 and is dropped, while 1100 is taken.
  sceNo.mS32 = 900;
  run(mSet, &cFSMOrder::orderSceNo, &sceNo);
  EXPECT_EQ(progress().mProgress, 1000);
  sceNo.mS32 = 1100;
  run(mSet, &cFSMOrder::orderSceNo, &sceNo);
  EXPECT_EQ(progress().mProgress, 1100);
  // Without a stage area a jump does nothing at all.
  cFSMOrder::FuncParamJumpArea jump;
  jump.mJumpStageNo = 200, jump.mDoSetSceNo = true, jump.mSceNo = 1200;
  run(mSet, &cFSMOrder::orderJumpArea, &jump);
  EXPECT_EQ(mpGame->mStageChangeReq, 0);
  EXPECT_EQ(progress().mProgress, 1100);
  // The chapter end: the first request only.
  cFSMOrder::FuncParamChapter chapter;
  chapter.mStageNo = 200, chapter.mStartPosNo = 1;
  run(mSet, &cFSMOrder::orderChapter, &chapter);
  chapter.mStageNo = 300;
  run(mSet, &cFSMOrder::orderChapter, &chapter);
  EXPECT_EQ(mpGame->mNextStage, 200);
  // The parameter's start position number ends up as the next area of the game.
  EXPECT_EQ(mpGame->mNextArea, 1);
}

TEST_F(OrderSet, EventRequestsTheJumpRecordAndReportsWhenNoneIsPending) {
  progress().mProgress = 1000;
  progress().mStage = 601;
  cFSMOrder::FuncParamEvent event;
  // The event's bound of 1100 is above the current progress of 1000, so it may play. Only the low
  // bits of the start position number reach the record: 0x1203 becomes place index 3.
  event.mStageNo = 601, event.mEventNo = 0, event.mSceNo = 1100, event.mStartPosNo = 0x1203;
  // Position and angle are switched separately. The angle switch keeps its default of true, and
  // the position values are copied into the record even though their switch is off.
  event.mSetPos = false;
  event.setPos(ZeVector3(1, 2, 3));
  event.setAngle(ZeVector3(0.1f, 0.2f, 0.3f));
  event.mFlagNo = 2;
  // Set beforehand so that the clearing by the enter order can be seen.
  mSet.setFreeFlag(true, 2);
  const s32 entry = sEventPlayer::findEventEntry(601, 0);
  ASSERT_GE(entry, 0);
  run(mSet, &cFSMOrder::orderEventEnter, &event);
  EXPECT_FALSE(mSet.getFreeFlag(2));  // the report cleared
  ASSERT_TRUE(mpGame->hasPendingJump());
  const aGame::JumpRecord& record = mpGame->mJumpPendingRecord;
  EXPECT_EQ(record.mJumpNo, entry);
  EXPECT_EQ(record.mRaiseProgress, 1);
  EXPECT_EQ(record.mProgressNo, 1100);
  EXPECT_EQ(record.mPlaceKind, 2);
  EXPECT_EQ(record.mSetPos, 0);
  EXPECT_EQ(record.mSetAngle, 1);
  EXPECT_EQ(record.mPlaceIndex, 3);
  EXPECT_EQ(record.mPos[1], 2.0f);
  EXPECT_NEAR(record.mAngle[2], 0.3f, 1e-5f);
  run(mSet, &cFSMOrder::orderEventUpdate, &event);
  EXPECT_FALSE(mSet.getFreeFlag(2));  // still pending
  // Takes the pending request away, so the next update finds none and raises the report flag.
  mpGame->beginAreaJump();
  run(mSet, &cFSMOrder::orderEventUpdate, &event);
  EXPECT_TRUE(mSet.getFreeFlag(2));
}

TEST_F(OrderSet, EventPastItsBoundOrUnknownPlaysNothing) {
  // The progress equals the event's bound of 1100, which already counts as past it, so the enter
  // order returns before doing anything.
  progress().mProgress = 1100;
  cFSMOrder::FuncParamEvent event;
  event.mStageNo = 601, event.mSceNo = 1100;
  mSet.setFreeFlag(true, 0);
  run(mSet, &cFSMOrder::orderEventEnter, &event);
  EXPECT_TRUE(mSet.getFreeFlag(0));  // not even the report is touched
  // A bound of 5000 lets the order get past the progress check, and it then finds no event for
  // stage 999. The report is cleared but nothing is requested.
  event.mStageNo = 999, event.mSceNo = 5000;
  run(mSet, &cFSMOrder::orderEventEnter, &event);
  EXPECT_FALSE(mpGame->hasPendingJump());
  EXPECT_FALSE(mSet.getFreeFlag(0));  // cleared all the same
  // With no jump pending the update reports at once, so a machine waiting for this flag moves on
  // even though no event played.
  run(mSet, &cFSMOrder::orderEventUpdate, &event);
  EXPECT_TRUE(mSet.getFreeFlag(0));
}

TEST_F(OrderSet, GameOverOfAnotherSlotSetsOnlyTheStatusBit) {
  cFSMOrder::FuncParamGameOver over;
  over.mS32 = 2;
  run(mSet, &cFSMOrder::orderGameOver, &over);
  EXPECT_TRUE(mMain.getStatusFlag() & cFSMOrder::kStatusGameOver);
}

TEST_F(OrderSet, AParameterOfAnotherClassDoesNothingWithOneDiagnostic) {
  PhysErrorCapture errors;
  cFSMOrder::FuncParamTimer wrong;
  wrong.mFreeRealNo = 10001;  // as a FreeS its target would read 10001
  // Four calls with the wrong class, over two different orders, must leave a single line, so an
  // order that runs every frame cannot flood the log.
  for (int n = 0; n < 3; ++n) run(mSet, &cFSMOrder::orderFreeIns, &wrong);
  run(mSet, &cFSMOrder::orderFlagEnter, &wrong);
  for (s32 v : mSet.mFreeIns) EXPECT_EQ(v, 0);
  EXPECT_FALSE(mSet.getFreeFlag(0));
  EXPECT_EQ(errors.lines().size(), 1u);
  // No parameter object: nothing either, and no diagnostic.
  run(mSet, &cFSMOrder::orderTimer, nullptr);
  EXPECT_EQ(errors.lines().size(), 1u);
}

// The written order-cycle machine (a fuzz seed) loads with parameter objects
// of its orders' registered classes: the set passes through its three states
// and every order takes its parameter without a diagnostic.
TEST_F(OrderSet, TheWrittenOrderCycleRunsEveryOrderWithItsOwnParameterClass) {
  // The stream below reads from this buffer, so the vector has to stay alive and unchanged while
  // the file loads.
  std::vector<u8> bytes = FsmWriter::writeBinary(FsmWriter::orderCycle());
  ASSERT_FALSE(bytes.empty());
  ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rAIFSM file;
  ASSERT_TRUE(file.load(&in));
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  const ZeDTI* classes[] = {&cFSMOrder::FuncParamFreeS::DTI, &cFSMOrder::FuncParamSetFlag::DTI,
                            &cFSMOrder::FuncParamTimer::DTI};
  // Stops the test on a different count, because the next line indexes both the machine's
  // parameters and the class table up to 2.
  ASSERT_EQ(machine.getFuncParamNum(), 3u);
  for (u32 n = 0; n < 3; ++n) EXPECT_EQ(machine.getFuncParam(n)->getDTI(), classes[n]) << n;
  PhysErrorCapture errors;
  ASSERT_TRUE(mSet.startMachine(&machine));
  std::string seen;
  // Five frames over three states make one full round and two more steps, which shows that the
  // last state leads back to the first.
  for (int frame = 0; frame < 5; ++frame) {
    mSet.move();
    seen += mSet.mAgent.getCurrentState()->mStateName.getText();
    seen += ' ';
  }
  // Each state passes on after its own frame; the last entered is the clock's.
  EXPECT_EQ(seen, "Count Mark Clock Count Mark ");
  EXPECT_TRUE(mSet.getFreeFlag(0));  // "Flag" by default sets local flag 0
  EXPECT_TRUE(errors.lines().empty());
}

}  // namespace
