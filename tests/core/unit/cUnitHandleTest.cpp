// Weak unit handles taken on one thread while another thread deletes the unit.
// Part of the ThreadSanitizer tree as well, which checks the slot protocol.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

namespace {

void spinUntil(const std::atomic<int>& value, int wanted) {
  while (value.load(std::memory_order_acquire) != wanted) std::this_thread::yield();
}

}  // namespace

// Each round the taker keeps making handles to a live unit while the frame
// thread deletes it. The last handle the taker got before the deletion showed
// must read null once the deletion is over: a handle that paired the unit with
// the generation after its deletion would hand back the dead unit for ever.
// What a deletion does to handles is the release of the unit's slot, so the
// frame thread releases the slot of a unit kept in the test's own storage: the
// object stays valid for the taker's calls, and the next round builds over it
// without running a destructor that would release the slot a second time.
TEST(UnitHandleRace, HandleTakenDuringADeletionReadsNullAfterIt) {
  constexpr int kRounds = 10000;
  alignas(cUnit) unsigned char storage[sizeof(cUnit)];
  cUnit* unit = nullptr;
  std::atomic<int> round{-1};
  std::atomic<int> taking{-1};  // the round whose unit the taker holds a handle to
  std::atomic<int> done{-1};
  cUnitHandle last;  // the taker's last non-null handle of the round

  std::thread taker([&] {
    for (int r = 0; r < kRounds; ++r) {
      spinUntil(round, r);
      last.clear();
      u32 tries = 0;
      for (cUnitHandle h(unit); h; h.set(unit)) {
        last = h;
        if (taking.load(std::memory_order_relaxed) != r) taking.store(r, std::memory_order_release);
        // On a single core the deletion can only run when the taker gives way.
        if (++tries % 256 == 0) std::this_thread::yield();
      }
      done.store(r, std::memory_order_release);
    }
  });

  const u32 liveBefore = cUnitHandle::getLiveSlotCount();
  int wrong = 0;
  for (int r = 0; r < kRounds; ++r) {
    unit = ::new (storage) cUnit;
    round.store(r, std::memory_order_release);
    spinUntil(taking, r);
    cUnitHandle::releaseSlot(unit->getHandleSlot());
    spinUntil(done, r);
    if (last.get() != nullptr) ++wrong;
  }
  taker.join();
  EXPECT_EQ(wrong, 0) << "handles that outlived their unit";
  EXPECT_EQ(cUnitHandle::getLiveSlotCount(), liveBefore);
}
