// Units and the unit manager: the flag word, the lists, the three passes with
// their state machine, execute order and job runs, pause, drawing and the weak
// unit handles.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"
#include "core/app/sMain.h"
#include "core/unit/sUnit.h"

// What happened to which unit, in order; the units write it from job threads too.
struct tUnitLog {
  std::mutex mLock;
  std::vector<std::string> mEvents;
  void add(const std::string& e) {
    std::lock_guard<std::mutex> g(mLock);
    mEvents.push_back(e);
  }
  bool has(const std::string& e) {
    std::lock_guard<std::mutex> g(mLock);
    for (const std::string& s : mEvents)
      if (s == e) return true;
    return false;
  }
};

class tuLogUnit : public cUnit {
  ZE_DTI_DECLARE(tuLogUnit)
public:
  tuLogUnit() = default;
  tuLogUnit(tUnitLog* log, std::string name) : mpLog(log), mName(std::move(name)) {}
  ~tuLogUnit() override {
    if (mpLog) mpLog->add(mName + ".deleted");
  }
  void init() override { log("init"); }
  void move() override {
    ++mMoves;
    log("move");
    if (mOnMove) mOnMove(this);
  }
  void moveAfter() override {
    ++mAfters;
    mAfterThread = std::this_thread::get_id();
  }
  void moveLast() override { ++mLasts; }
  void draw(cTrans*) override { log("draw"); }

  void log(const char* what) {
    if (mpLog) mpLog->add(mName + "." + what);
  }

  tUnitLog* mpLog = nullptr;
  std::string mName;
  std::atomic<int> mMoves{0};
  std::atomic<int> mLasts{0};
  int mAfters = 0;
  std::thread::id mAfterThread;
  void (*mOnMove)(tuLogUnit*) = nullptr;
  cUnitHandle mOther;  // a unit this one looks at while it moves
  u32 mSeenState = 99;
};

// Exposes the participant count that the timing step would copy from the setting.
class tsUnitTestMain : public sMain {
public:
  void setParticipants(u32 n) {
    mCPULogicalProcessorNum = 8;
    setJobThreadNum(n);
    mJobThreadsThisFrame = n;
  }
};

class UnitPasses : public ::testing::Test {
protected:
  void frame() {
    mUnits.move();
    mUnits.moveAfter();
    mUnits.moveLast();
  }
  tuLogUnit* add(u32 line, const char* name) {
    tuLogUnit* u = new tuLogUnit(&mLog, name);
    EXPECT_TRUE(mUnits.addUnit(line, u));
    return u;
  }

  tUnitLog mLog;
  tsUnitTestMain mMain;
  sUnit mUnits;
};

ZE_DTI_DEFINE(tuLogUnit, cUnit, 0, 0)

TEST(UnitFlags, ConstructionDefaultsAndAccessors) {
  tuLogUnit u;
  // State 1, line 63, move, draw and visible bits, viewports 0-3.
  EXPECT_EQ(u.mFlags, 0x0F004DF9u);
  EXPECT_EQ(u.getState(), cUnit::kStateInit);
  EXPECT_EQ(u.getMoveLine(), 63u);
  EXPECT_EQ(u.getTransView(), 15u);
  EXPECT_EQ(u.getTransMode(), 0u);
  EXPECT_EQ(u.mDeltaTime, 1.0f);
  EXPECT_EQ(u.mRno, 0u);
  EXPECT_TRUE(u.isAlive());
  EXPECT_FALSE(u.isMove());  // not active yet
  EXPECT_FALSE(u.isDraw());

  u.setState(cUnit::kStateActive);
  EXPECT_TRUE(u.isMove());
  EXPECT_TRUE(u.isDraw());
  u.setVisible(false);
  EXPECT_FALSE(u.isDraw());
  u.setVisible(true);
  u.setDraw(false);
  EXPECT_FALSE(u.isDraw());
  u.setMove(false);
  EXPECT_FALSE(u.isMove());
  u.setTransMode(0x1A5);  // only the low byte is kept
  u.setTransView(0x80);
  EXPECT_EQ(u.getTransMode(), 0xA5u);
  EXPECT_EQ(u.getTransView(), 0x80u);
  EXPECT_EQ(u.mFlags & 0xFFFFu, 0x41FAu);  // state 2, line 63 and visible, untouched by the masks

  // Kill: only from states 1 and 2, never with the fix bit.
  u.setFix(true);
  u.kill();
  EXPECT_EQ(u.getState(), cUnit::kStateActive);
  u.setFix(false);
  u.kill();
  EXPECT_EQ(u.getState(), cUnit::kStateKill);
  EXPECT_FALSE(u.isAlive());
  u.setState(cUnit::kStateDelete);
  u.kill();
  EXPECT_EQ(u.getState(), cUnit::kStateDelete);
}

TEST(UnitLines, NamesAndGameModeTables) {
  sUnit units;
  ASSERT_EQ(std::string(units.getLineName(0)), "PrePro :00");
  EXPECT_EQ(std::string(units.getLineName(1)), "EvSdl  :01");
  EXPECT_EQ(std::string(units.getLineName(15)), "ItemSce:15");
  EXPECT_EQ(std::string(units.getLineName(31)), "--     :31");
  EXPECT_EQ(units.getLineName(32), nullptr);
  for (u32 i = 0; i < sUnit::kLineNum; ++i) {
    const sUnit::MoveLine* line = units.getLine(i);
    EXPECT_EQ(line->getNumber(), i);
    EXPECT_EQ(line->getExecuteNo(), i);
    EXPECT_TRUE(line->isParallel() && line->isTrans() && !line->isPause() && line->mExecuteJob);
    // Every label ends in its own two-digit line number.
    char tail[4];
    std::snprintf(tail, sizeof(tail), ":%02u", i);
    EXPECT_EQ(std::string(line->mName).substr(7), tail);
  }
  units.setGameMode(true);
  EXPECT_EQ(units.getLine(1)->getExecuteNo(), 0u);
  EXPECT_FALSE(units.getLine(1)->mExecuteJob);
  EXPECT_EQ(units.getLine(30)->getExecuteNo(), 6u);
  EXPECT_EQ(units.getLine(31)->getExecuteNo(), 31u);
  units.setGameMode(false);
  EXPECT_EQ(units.getLine(30)->getExecuteNo(), 30u);
  EXPECT_TRUE(units.getLine(1)->mExecuteJob);
}

TEST_F(UnitPasses, KilledUnitIsDeletedTwoPassesLaterAndItsHandlesReadNull) {
  tuLogUnit* u = add(4, "a");
  cUnitRef<tuLogUnit> ref(u);
  frame();
  EXPECT_TRUE(mLog.has("a.init"));
  EXPECT_EQ(u->mMoves, 1);  // initialised and moved in the same pass
  EXPECT_EQ(u->mAfters, 1);
  EXPECT_EQ(u->mLasts, 1);

  u->kill();
  frame();  // state 4: no longer alive, moved or drawn, still readable
  EXPECT_EQ(ref.get(), u);
  EXPECT_EQ(u->getState(), cUnit::kStateDelete);
  EXPECT_EQ(u->mMoves, 1);
  EXPECT_EQ(u->mAfters, 1);
  EXPECT_EQ(u->mLasts, 1);

  frame();
  EXPECT_TRUE(mLog.has("a.deleted"));
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(mUnits.getLine(4)->isEmpty());

  // A new unit may take the freed slot; the old handle stays null.
  tuLogUnit* b = add(4, "b");
  EXPECT_EQ(ref.get(), nullptr);
  cUnitHandle hb(b);
  EXPECT_EQ(hb.get(), b);
}

TEST_F(UnitPasses, KillAllSparesFixedUnits) {
  tuLogUnit* fixed = add(0, "fixed");
  fixed->setFix(true);
  add(31, "other");
  frame();
  mUnits.killAll();
  frame();
  frame();
  EXPECT_TRUE(mLog.has("other.deleted"));
  EXPECT_FALSE(mLog.has("fixed.deleted"));
  EXPECT_EQ(mUnits.getLine(0)->getUnitNum(), 1u);
}

TEST_F(UnitPasses, UnitAddedDuringAPassJoinsAccordingToItsLinesPlace) {
  static tuLogUnit* early;
  static tuLogUnit* late;
  early = late = nullptr;
  tuLogUnit* spawner = add(5, "spawner");
  spawner->mOnMove = [](tuLogUnit* self) {
    if (early) return;
    early = new tuLogUnit(self->mpLog, "early");
    late = new tuLogUnit(self->mpLog, "late");
    sUnit::get()->addUnit(3, early);
    sUnit::get()->addUnit(9, late);
  };
  mUnits.move();
  ASSERT_TRUE(early && late);
  EXPECT_EQ(early->getState(), cUnit::kStateInit);  // line 3 already ran
  EXPECT_EQ(late->getState(), cUnit::kStateActive);
  EXPECT_EQ(late->mMoves, 1);
  mUnits.move();
  EXPECT_EQ(early->mMoves, 1);
}

TEST_F(UnitPasses, ExecuteOrderFollowsExecuteNumbersAndRefusesNumbersAbove31) {
  tuLogUnit* a = add(0, "a");
  tuLogUnit* b = add(7, "b");
  tuLogUnit* c = add(20, "c");
  EXPECT_TRUE(mUnits.getLine(20)->setExecuteNo(0));
  EXPECT_TRUE(mUnits.getLine(0)->setExecuteNo(31));
  EXPECT_FALSE(mUnits.getLine(7)->setExecuteNo(32));
  EXPECT_FALSE(mUnits.getLine(7)->setExecuteNo(255));
  EXPECT_EQ(mUnits.getLine(7)->getExecuteNo(), 7u);
  mUnits.move();
  EXPECT_EQ(mUnits.getExecuteOrder(0), 20u);  // number 0, before line 1 (number 1)
  EXPECT_EQ(mUnits.getExecuteOrder(1), 1u);
  EXPECT_EQ(mUnits.getExecuteOrder(29), 30u);
  EXPECT_EQ(mUnits.getExecuteOrder(30), 0u);  // number 31, before line 31 by line number
  EXPECT_EQ(mUnits.getExecuteOrder(31), 31u);
  for (u32 i = 0; i < sUnit::kLineNum; ++i) EXPECT_NE(mUnits.getExecuteOrder(i), sUnit::kOrderNone);
  std::vector<std::string> inits;
  for (const std::string& e : mLog.mEvents)
    if (e.find(".init") != std::string::npos) inits.push_back(e);
  EXPECT_EQ(inits, (std::vector<std::string>{"c.init", "b.init", "a.init"}));
  EXPECT_EQ(a->mMoves + b->mMoves + c->mMoves, 3);
}

// In game mode line 1 leaves its jobs for line 2: its units move only after
// line 2's state machine has initialised line 2's units.
TEST_F(UnitPasses, GameModeRunsLineOneJobsWithLineTwo) {
  for (bool gameMode : {false, true}) {
    sUnit units;
    units.setGameMode(gameMode);
    tuLogUnit* watcher = new tuLogUnit(nullptr, "watcher");
    tuLogUnit* watched = new tuLogUnit(nullptr, "watched");
    watcher->mOther = watched;
    watcher->mOnMove = [](tuLogUnit* self) { self->mSeenState = self->mOther.get()->getState(); };
    units.addUnit(1, watcher);
    units.addUnit(2, watched);
    units.move();
    EXPECT_EQ(watcher->mSeenState, gameMode ? cUnit::kStateActive : cUnit::kStateInit) << gameMode;
    EXPECT_EQ(mMain.getJobCount(), 0u);
  }
}

TEST_F(UnitPasses, NoUnitJobStaysQueuedPastItsPass) {
  // Line 29 leaves its jobs and no later line runs the queue: the pass itself does.
  tuLogUnit* u = add(29, "u");
  mUnits.getLine(29)->mExecuteJob = false;
  mUnits.move();
  EXPECT_EQ(u->mMoves, 1);
  EXPECT_EQ(mMain.getJobCount(), 0u);
  EXPECT_EQ(mUnits.getTrailingJobRuns(), 1u);
  mUnits.moveLast();
  EXPECT_EQ(u->mLasts, 1);
  EXPECT_EQ(mMain.getJobCount(), 0u);
  EXPECT_EQ(mUnits.getTrailingJobRuns(), 2u);
  // A later non-empty line that runs the queue takes them instead.
  add(30, "v");
  mUnits.move();
  EXPECT_EQ(u->mMoves, 2);
  EXPECT_EQ(mUnits.getTrailingJobRuns(), 2u);
}

TEST_F(UnitPasses, PausedLineFreezesItsUnitsAndTheirKills) {
  tuLogUnit* u = add(6, "u");
  frame();
  u->kill();
  mUnits.getLine(6)->setPause(true);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(u->getState(), cUnit::kStateKill);
  EXPECT_EQ(u->mAfters, 1);
  mUnits.getLine(6)->setPause(false);
  frame();
  frame();
  EXPECT_TRUE(mLog.has("u.deleted"));
}

TEST_F(UnitPasses, PausedMainSystemSkipsAllPasses) {
  tuLogUnit* u = add(6, "u");
  mMain.setPause(true);
  frame();
  EXPECT_EQ(u->getState(), cUnit::kStateInit);
  EXPECT_EQ(u->mAfters, 0);
  mMain.setPause(false);
  frame();
  EXPECT_EQ(u->mMoves, 1);
}

TEST_F(UnitPasses, LineDeltaTimeScalesTheMainSystemsStep) {
  tuLogUnit* u = add(8, "u");
  mMain.mDeltaTime = 2.0f;
  mUnits.getLine(8)->mDeltaTime = 0.25f;
  mUnits.move();
  EXPECT_FLOAT_EQ(u->mDeltaTime, 0.5f);
}

// The manager reaches the main system through a hook that lives as long as
// the main system: once it is gone, units move on the calling thread with
// their line's own step, and nothing reads the destroyed system.
TEST(UnitMainHook, GoesWithTheMainSystemAndUnitsThenMoveAlone) {
  sUnit units;
  auto* u = new tuLogUnit;
  ASSERT_TRUE(units.addUnit(8, u));
  units.getLine(8)->mDeltaTime = 0.25f;
  {
    tsUnitTestMain main;
    main.setParticipants(4);
    main.mDeltaTime = 2.0f;
    ASSERT_NE(sUnit::getMainHook(), nullptr);
    units.move();
    EXPECT_FLOAT_EQ(u->mDeltaTime, 0.5f);
  }
  EXPECT_EQ(sUnit::getMainHook(), nullptr);
  units.move();
  units.moveLast();
  EXPECT_FLOAT_EQ(u->mDeltaTime, 0.25f);
  EXPECT_EQ(u->mMoves.load(), 2);
  EXPECT_EQ(u->mLasts.load(), 1);
}

TEST_F(UnitPasses, DrawPicksUnitsByViewportModeAndLine) {
  struct Case {
    const char* name;
    u32 line;
    u32 view;
    u32 mode;
    bool visible;
  };
  const Case cases[] = {
      {"v0", 2, 0x01, 0x01, true},  // viewport 0 only
      {"v1", 2, 0x02, 0x01, true},  // viewport 1 only
      {"mode2", 2, 0x0F, 0x02, true},    {"hidden", 2, 0x0F, 0x01, false},
      {"noTrans", 3, 0x0F, 0x01, true},  // its line does not draw
      {"modeless", 2, 0x0F, 0x00, true},
  };
  for (const Case& c : cases) {
    tuLogUnit* u = add(c.line, c.name);
    u->setTransView(c.view);
    u->setTransMode(c.mode);
    u->setVisible(c.visible);
  }
  mUnits.getLine(3)->setTrans(false);
  mUnits.move();
  // A unit added after the pass is not active yet.
  tuLogUnit* waiting = add(2, "late");
  waiting->setTransMode(0xFF);
  mUnits.drawLines(nullptr, 0, 0x01);
  EXPECT_TRUE(mLog.has("v0.draw"));
  EXPECT_FALSE(mLog.has("v1.draw"));
  EXPECT_FALSE(mLog.has("mode2.draw"));
  EXPECT_FALSE(mLog.has("hidden.draw"));
  EXPECT_FALSE(mLog.has("noTrans.draw"));
  EXPECT_FALSE(mLog.has("modeless.draw"));
  EXPECT_FALSE(mLog.has("late.draw"));
  mLog.mEvents.clear();
  mMain.setPause(true);  // drawing ignores the pause
  mUnits.drawLines(nullptr, 1, 0x03);
  EXPECT_TRUE(mLog.has("v1.draw"));
  EXPECT_TRUE(mLog.has("mode2.draw"));
  EXPECT_FALSE(mLog.has("v0.draw"));
  mLog.mEvents.clear();
  mUnits.drawLines(nullptr, 8, 0xFF);  // no such viewport bit
  EXPECT_TRUE(mLog.mEvents.empty());
}

TEST_F(UnitPasses, ListsStayConsistentWhenUnitsChangeLines) {
  tuLogUnit* a = add(3, "a");
  tuLogUnit* b = add(3, "b");
  tuLogUnit* c = new tuLogUnit(&mLog, "c");
  EXPECT_TRUE(mUnits.insertUnit(3, c));
  EXPECT_EQ(mUnits.getLine(3)->getUnit(0), c);
  EXPECT_EQ(mUnits.getLine(3)->getBottom(), b);

  // Writing the line property moves the unit between the lists.
  EXPECT_TRUE(b->setMoveLineProperty(7));
  EXPECT_EQ(b->getMoveLine(), 7u);
  EXPECT_EQ(mUnits.getLine(3)->getUnitNum(), 2u);
  EXPECT_EQ(mUnits.getLine(3)->getBottom(), a);
  EXPECT_EQ(mUnits.getLine(7)->getTop(), b);
  // Out-of-range values are refused and change nothing.
  EXPECT_FALSE(b->setMoveLineProperty(40));
  EXPECT_FALSE(b->setMoveLineProperty(32));
  EXPECT_EQ(b->getMoveLine(), 7u);
  // 63 takes it out of every line.
  EXPECT_TRUE(b->setMoveLineProperty(63));
  EXPECT_TRUE(mUnits.getLine(7)->isEmpty());
  EXPECT_FALSE(mUnits.removeUnit(b));
  EXPECT_FALSE(mUnits.removeUnit(nullptr));
  EXPECT_FALSE(mUnits.addUnit(0, nullptr));
  EXPECT_FALSE(mUnits.addUnit(32, b));

  // Adding a unit that is in a line moves it: it is never in two lists.
  EXPECT_TRUE(mUnits.addUnit(9, a));
  EXPECT_EQ(mUnits.getLine(3)->getUnitNum(), 1u);
  EXPECT_EQ(mUnits.getLine(3)->getTop(), c);
  EXPECT_EQ(c->mpNext, nullptr);
  EXPECT_EQ(mUnits.getLine(9)->getUnitNum(), 1u);
  EXPECT_TRUE(mUnits.removeUnit(a));
  EXPECT_TRUE(mUnits.getLine(9)->isEmpty());
  delete a;
  delete b;
}

TEST_F(UnitPasses, ManyUnitsOnJobThreadsMoveExactlyOncePerPass) {
  mMain.setParticipants(4);
  std::vector<tuLogUnit*> all;
  for (u32 i = 0; i < 2000; ++i) {
    tuLogUnit* u = new tuLogUnit(nullptr, "");
    mUnits.addUnit(i % sUnit::kLineNum, u);
    all.push_back(u);
  }
  mUnits.getLine(4)->setParallel(false);
  mUnits.getLine(10)->mExecuteJob = false;
  for (int f = 0; f < 3; ++f) frame();
  for (tuLogUnit* u : all) {
    ASSERT_EQ(u->mMoves, 3);
    ASSERT_EQ(u->mLasts, 3);
    ASSERT_EQ(u->mAfters, 3);
    ASSERT_EQ(u->mAfterThread, std::this_thread::get_id());  // second pass: frame thread only
  }
  EXPECT_EQ(mMain.getJobCount(), 0u);
  EXPECT_FALSE(cSystem::isParallelJobs());
}

TEST(UnitCleanup, DestroysEveryUnitWhateverItsState) {
  tUnitLog log;
  {
    sUnit units;
    tuLogUnit* fixed = new tuLogUnit(&log, "fixed");
    fixed->setFix(true);
    units.addUnit(0, fixed);
    units.addUnit(5, new tuLogUnit(&log, "fresh"));
    units.cleanup();
    EXPECT_TRUE(log.has("fixed.deleted"));
    EXPECT_TRUE(log.has("fresh.deleted"));
    EXPECT_TRUE(units.getLine(0)->isEmpty());
    units.addUnit(1, new tuLogUnit(&log, "left"));
  }
  EXPECT_TRUE(log.has("left.deleted"));  // the manager's destructor cleans up
}

TEST(UnitHandle, NullAndDeletedTargetsReadNull) {
  cUnitHandle none;
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_FALSE(none);
  cUnitHandle fromNull(static_cast<cUnit*>(nullptr));
  EXPECT_EQ(fromNull.get(), nullptr);

  const u32 liveBefore = cUnitHandle::getLiveSlotCount();
  tuLogUnit* u = new tuLogUnit;
  EXPECT_EQ(cUnitHandle::getLiveSlotCount(), liveBefore + 1);
  cUnitRef<tuLogUnit> a(u);
  cUnitHandle b = a;
  EXPECT_EQ(a.get(), u);
  EXPECT_EQ(b.get(), u);
  EXPECT_TRUE(a == b);
  delete u;
  EXPECT_EQ(cUnitHandle::getLiveSlotCount(), liveBefore);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), nullptr);
  // Many units later, reusing the slot many times, the handle is still null.
  for (int i = 0; i < 100; ++i) delete new tuLogUnit;
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(cUnitHandle::getRefusedSlotCount(), 0u);
}

// A slot freed by a deletion goes to the next unit made: the old handles stay
// null while handles to the new unit read it, and the two do not compare equal.
TEST(UnitHandle, SlotReusedByANewUnitLeavesOldHandlesNull) {
  tuLogUnit* first = new tuLogUnit;
  const u32 slot = first->getHandleSlot();
  cUnitHandle old(first);
  delete first;
  tuLogUnit* second = new tuLogUnit;
  ASSERT_EQ(second->getHandleSlot(), slot) << "the freed slot is handed out first";
  cUnitHandle fresh(second);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(fresh.get(), second);
  EXPECT_FALSE(old == fresh);
  delete second;
  EXPECT_EQ(fresh.get(), nullptr);
}

TEST(UnitHandle, HandlesReadConcurrentlyWithCreationOnOtherThreads) {
  std::vector<std::unique_ptr<tuLogUnit>> keep;
  for (int i = 0; i < 64; ++i) keep.emplace_back(new tuLogUnit);
  std::vector<cUnitHandle> handles;
  for (auto& k : keep) handles.emplace_back(k.get());
  std::vector<cUnitHandle> dead;
  for (int i = 0; i < 64; ++i) {
    tuLogUnit* t = new tuLogUnit;
    dead.emplace_back(t);
    delete t;
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        delete new tuLogUnit;
        for (size_t i = 0; i < handles.size(); ++i)
          if (handles[i].get() != keep[i].get() || dead[i].get() != nullptr) ++wrong;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(UnitPasses, PropertiesReachTheFlagWordAndTheLines) {
  tuLogUnit* u = add(3, "u");
  ZePropertyList list;
  u->registerProperties(&list);
  const char* names[] = {"Unit", "Name",       "mMoveLine",  "mRno",       "Move", "Trans",
                         "Fix",  "mTransView", "mTransMode", "mDeltaTime", ""};
  ASSERT_EQ(list.count(), std::size(names));
  for (u32 i = 0; i < list.count(); ++i) EXPECT_STREQ(list.getAt(i)->mpName, names[i]);
  EXPECT_STREQ(list.findByName("Name")->getString(), "tuLogUnit");
  EXPECT_EQ(list.findByName("mTransView")->getU32(), 15u);
  EXPECT_EQ(list.findByName("Move")->getU8(), 0u);  // not active yet
  EXPECT_EQ(list.findByName("Trans")->getU8(), 0u);

  // The line property moves the unit between the lists; 40 is refused.
  ZeProperty* line = list.findByName("mMoveLine");
  EXPECT_TRUE(line->setU32(12));
  EXPECT_EQ(u->getMoveLine(), 12u);
  EXPECT_TRUE(mUnits.getLine(3)->isEmpty());
  EXPECT_EQ(mUnits.getLine(12)->getTop(), u);
  line->setU32(40);
  EXPECT_EQ(u->getMoveLine(), 12u);
  EXPECT_TRUE(list.findByName("Fix")->setU8(1));
  EXPECT_TRUE(u->isFix());

  // A line: execute numbers above 31 refused; "Unit" lists and appends units.
  ZePropertyList lineList;
  mUnits.getLine(5)->registerProperties(&lineList);
  ZeProperty* executeNo = lineList.findByName("mExecuteNo");
  executeNo->setU32(32);
  EXPECT_EQ(executeNo->getU32(), 5u);
  executeNo->setU32(9);
  EXPECT_EQ(mUnits.getLine(5)->getExecuteNo(), 9u);
  EXPECT_STREQ(lineList.findByName("mName")->getString(), "Intel  :05");
  ZeProperty* units = lineList.findByName("Unit");
  EXPECT_EQ(units->getCount(), 0u);
  units->mIndex = 0;
  EXPECT_FALSE(units->setObject(u));  // no slot yet
  EXPECT_TRUE(units->setCount(1));
  EXPECT_TRUE(units->setObject(u));
  EXPECT_EQ(u->getMoveLine(), 5u);
  EXPECT_TRUE(mUnits.getLine(12)->isEmpty());
  EXPECT_EQ(units->getCount(), 1u);
  EXPECT_EQ(units->getObject(), u);
  EXPECT_EQ(lineList.findByName("UnitNum")->getU32(), 1u);
}
