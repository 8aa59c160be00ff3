// Shell manager: the pool of 100 shells, the round-robin search, the item
// manager's delete request, hiding versus destroying, and takes from several
// threads under the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "platform/os/Clock.h"

namespace {

// Each test starts with a filled pool. The unit manager is declared before the shell manager, so
// it exists when createShells() runs and is destroyed after it.
struct ShellFixture : ::testing::Test {
  void SetUp() override { mShell.createShells(); }
  // Marks every pooled shell in use, as weapons do while shells are out.
  void useAll() {
    // Writes the mark directly instead of calling takeShell(), so neither the show and move flags
    // nor the search index change.
    for (s32 i = 0; i < sShell::kShellNum; ++i) mShell.getShell(i)->mInUse = 1;
  }
  // A linear search by address; -1 means the shell is in no slot, which is also the answer for
  // null while the pool is full of shells.
  s32 slotOf(const uWpShellCommon* shell) const {
    for (s32 i = 0; i < sShell::kShellNum; ++i)
      if (mShell.getShell(i) == shell) return i;
    return -1;
  }
  sUnit mUnits;
  sShell mShell;
};

TEST_F(ShellFixture, CreateShellsFillsAHiddenFixedPoolInLineSixteen) {
  sUnit::MoveLine* line = mUnits.getLine(sShell::kShellMoveLine);
  EXPECT_EQ(line->getUnitNum(), u32(sShell::kShellNum));
  // The serial counter is static and runs on from test to test, so serials are checked relative to
  // slot 0's and not against fixed numbers.
  const u32 first = mShell.getShell(0)->mSerial;
  for (s32 i = 0; i < sShell::kShellNum; ++i) {
    uWpShellCommon* shell = mShell.getShell(i);
    ASSERT_NE(shell, nullptr) << i;
    EXPECT_EQ(line->getUnit(u32(i)), shell) << "joined at the tail, in slot order";
    EXPECT_FALSE(shell->mFlags & cUnit::kFlagMove) << i;
    EXPECT_FALSE(shell->mFlags & cUnit::kFlagTrans) << i;
    EXPECT_TRUE(shell->isFix()) << i;
    EXPECT_EQ(shell->getMoveLine(), sShell::kShellMoveLine);
    EXPECT_EQ(shell->mSerial, first + u32(i));
  }
  EXPECT_EQ(mShell.getWorkNum(), 0) << "the pool is not the work list";
}

TEST_F(ShellFixture, AFullPoolGivesNullAndAReleasedShellIsTakenNext) {
  useAll();
  EXPECT_EQ(mShell.takeShell(), nullptr);
  // One free slot among 100 leaves the search a single possible answer, wherever it starts.
  mShell.getShell(37)->mInUse = 0;
  uWpShellCommon* shell = mShell.takeShell();
  ASSERT_EQ(shell, mShell.getShell(37));
  EXPECT_TRUE(shell->mFlags & cUnit::kFlagMove);
  EXPECT_TRUE(shell->mFlags & cUnit::kFlagTrans);
  // The index moves to one past the slot taken, 37 + 1.
  EXPECT_EQ(mShell.getNextIndex(), 38);

  // The search goes on past 37 and wraps: 50 comes before 20.
  shell->mInUse = 1;
  mShell.getShell(20)->mInUse = 0;
  mShell.getShell(50)->mInUse = 0;
  // Starting at 38, the search meets 50 first. The next one starts at 51, runs to 99, wraps to 0
  // and stops at 20, which leaves the index at 21.
  EXPECT_EQ(slotOf(mShell.takeShell()), 50);
  EXPECT_EQ(mShell.getShell(50)->mInUse, 1) << "taken is marked at once";
  EXPECT_EQ(slotOf(mShell.takeShell()), 20);
  EXPECT_EQ(mShell.getNextIndex(), 21);
  // Slots 20 and 50 were marked by the takes themselves, so the pool is full again without the
  // test marking them.
  EXPECT_EQ(mShell.takeShell(), nullptr);
}

TEST_F(ShellFixture, TheSearchWrapsFromTheLastSlotToTheFirst) {
  for (s32 i = 0; i < sShell::kShellNum; ++i) {
    uWpShellCommon* shell = mShell.takeShell();
    ASSERT_EQ(slotOf(shell), i);
    shell->mInUse = 1;
  }
  // Taking slot 99 sets the index to 0, not 100.
  EXPECT_EQ(mShell.getNextIndex(), 0);
  mShell.getShell(3)->mInUse = 0;
  EXPECT_EQ(slotOf(mShell.takeShell()), 3);
}

// createShells() is not called here, so slot 0 is in range but empty, while -1 and kShellNum lie
// just outside the range. All three lookups answer null.
TEST(Shell, AnEmptyPoolGivesNull) {
  sUnit units;
  sShell shell;
  EXPECT_EQ(shell.takeShell(), nullptr);
  EXPECT_EQ(shell.getShell(0), nullptr);
  EXPECT_EQ(shell.getShell(-1), nullptr);
  EXPECT_EQ(shell.getShell(sShell::kShellNum), nullptr);
}

TEST_F(ShellFixture, ResetShellsPutsEveryShellBackIntoThePool) {
  useAll();
  // useAll() leaves the flags alone, so ten shells get them by hand; otherwise the flag check
  // below could not tell a reset from no change.
  for (s32 i = 0; i < 10; ++i) mShell.getShell(i)->mFlags |= cUnit::kFlagMove | cUnit::kFlagTrans;
  mShell.resetShells();
  for (s32 i = 0; i < sShell::kShellNum; ++i) {
    const uWpShellCommon* shell = mShell.getShell(i);
    EXPECT_EQ(shell->mInUse, 0) << i;
    EXPECT_FALSE(shell->mFlags & (cUnit::kFlagMove | cUnit::kFlagTrans)) << i;
  }
}

TEST_F(ShellFixture, TheItemManagersDeleteRequestResetsTheShellsOnceAndIsCleared) {
  sItem item;
  useAll();
  // A step without a request comes first, to show that the reset follows from the request and not
  // from every move().
  mShell.move();
  EXPECT_EQ(mShell.getShell(5)->mInUse, 1) << "no request, no reset";
  item.mbRequestDeleteShell = true;
  mShell.move();
  EXPECT_FALSE(item.mbRequestDeleteShell);
  for (s32 i = 0; i < sShell::kShellNum; ++i) EXPECT_EQ(mShell.getShell(i)->mInUse, 0) << i;
}

TEST_F(ShellFixture, KillAllHidesThePoolAndKillAllShellsDestroysIt) {
  // These references turn null when their unit is deleted, which is how the test tells a hidden
  // shell from a destroyed one.
  std::vector<cUnitRef<uWpShellCommon>> refs;
  for (s32 i = 0; i < sShell::kShellNum; ++i) refs.emplace_back(mShell.getShell(i));
  // Two shells are taken so that some have their flags on when killAll() is to hide them.
  ASSERT_NE(mShell.takeShell(), nullptr);
  ASSERT_NE(mShell.takeShell(), nullptr);

  mShell.killAll();
  // Runs the unit manager's passes in which killed units go, so that finding the shells alive
  // afterwards means something.
  for (s32 i = 0; i < 3; ++i) mUnits.move();
  for (s32 i = 0; i < sShell::kShellNum; ++i) {
    uWpShellCommon* shell = refs[size_t(i)].get();
    ASSERT_NE(shell, nullptr) << "kill-all keeps shell " << i;
    EXPECT_EQ(shell, mShell.getShell(i));
    EXPECT_FALSE(shell->mFlags & (cUnit::kFlagMove | cUnit::kFlagTrans)) << i;
  }
  EXPECT_NE(mShell.takeShell(), nullptr) << "the hidden pool still serves";

  mShell.killAllShells();
  // The pool stops serving at once, before the unit manager has run; the references are looked at
  // after the passes.
  EXPECT_EQ(mShell.getNextIndex(), 0);
  EXPECT_EQ(mShell.takeShell(), nullptr);
  for (s32 i = 0; i < 3; ++i) mUnits.move();
  for (s32 i = 0; i < sShell::kShellNum; ++i) {
    EXPECT_EQ(refs[size_t(i)].get(), nullptr) << "shell " << i << " is deleted";
    EXPECT_EQ(mShell.getShell(i), nullptr);
  }
  EXPECT_EQ(mUnits.getLine(sShell::kShellMoveLine)->getUnitNum(), 0u);
}

TEST_F(ShellFixture, ASecondFillKeepsTheLiveShellsAndRefillsDeletedSlots) {
  uWpShellCommon* kept = mShell.getShell(7);
  // Slot 8 is unfixed and killed, which empties that one slot once the unit manager has run.
  mShell.getShell(8)->setFix(false);
  mShell.getShell(8)->kill();
  for (s32 i = 0; i < 3; ++i) mUnits.move();
  ASSERT_EQ(mShell.getShell(8), nullptr);
  mShell.createShells();
  EXPECT_EQ(mShell.getShell(7), kept);
  EXPECT_NE(mShell.getShell(8), nullptr);
  // 99 kept shells and one new one: the second fill added no duplicates.
  EXPECT_EQ(mUnits.getLine(sShell::kShellMoveLine)->getUnitNum(), u32(sShell::kShellNum));
}

TEST(Shell, TheSerialSkipsZeroWhenItWraps) {
  sShell shell;
  // The counter is shared by the whole program, so it is put back at the end and other tests go on
  // from where it stood.
  const u32 saved = sShell::sShellSerial;
  sShell::sShellSerial = 0xFFFFFFFEu;
  EXPECT_EQ(shell.nextSerial(), 0xFFFFFFFFu);
  // The increment from 0xFFFFFFFF gives 0, which is passed over, so the next serial is 1.
  EXPECT_EQ(shell.nextSerial(), 1u);
  EXPECT_EQ(shell.nextSerial(), 2u);
  sShell::sShellSerial = saved;
}

TEST(Shell, TheMainSystemsShellManagerStopsSpawningWhileBit30IsSet) {
  // The manual clock is installed before the main system is built and stays until after it is
  // destroyed.
  os::ManualClock clock;
  os::ScopedClock scoped(clock);
  sNoxMain main;
  // The test makes no shell manager of its own; the one found here came with sNoxMain.
  sShell* shell = sShell::get();
  ASSERT_NE(shell, nullptr);
  EXPECT_STREQ(shell->getDTI()->getParent()->getName(), "sWork");
  EXPECT_FALSE(shell->isSpawnStopped());
  main.setSystemFlag(0x40000000u);
  EXPECT_TRUE(shell->isSpawnStopped());
  main.clearSystemFlag(0x40000000u);
  EXPECT_FALSE(shell->isSpawnStopped());
}

TEST_F(ShellFixture, ThreadsTakingUnderTheLockNeverShareAShell) {
  // Turns on the lock that keeps the search and the marking of a slot together when several
  // threads take shells.
  mShell.setMultiThreaded(true);
  constexpr int kThreads = 4;
  // Each thread appends to its own list, so the lists need no lock; they are read after the join.
  std::vector<std::vector<uWpShellCommon*>> taken(kThreads);
  std::atomic<int> nulls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Four threads make 120 requests of 100 shells, and none is given back, so 20 requests must
      // come away empty.
      for (int i = 0; i < 30; ++i) {
        uWpShellCommon* shell = mShell.takeShell();
        if (!shell) {
          ++nulls;
          continue;
        }
        shell->mInUse = 1;  // the weapon marks it at once
        taken[size_t(t)].push_back(shell);
      }
    });
  for (std::thread& thread : threads) thread.join();
  std::set<uWpShellCommon*> distinct;
  for (const auto& list : taken) distinct.insert(list.begin(), list.end());
  // A shell handed to two threads would appear once in the set and bring its size below 100.
  EXPECT_EQ(distinct.size(), size_t(sShell::kShellNum));
  EXPECT_EQ(nulls.load(), kThreads * 30 - sShell::kShellNum);
}

}  // namespace
