// The physics job unit: made by name in the pending state, its first move
// gives the moving thread its own kit memory, later moves change nothing,
// and the memory outlives the unit on its thread without its stack area.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/object/ZeDTI.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/physics/uHavokJob.h"
#include "platform/physics/Physics.h"

namespace {

uHavokJob* havokJobByName() {
  ZeDTI* record = ZeDTI::findByName("uHavokJob", &cUnit::DTI);
  EXPECT_NE(record, nullptr);
  ZeObject* made = record ? record->newInstance() : nullptr;
  return made ? made->castTo<uHavokJob>() : nullptr;
}

TEST(HavokJobUnit, MadeByNameItWaitsAndFreesOnlyItself) {
  uHavokJob* job = havokJobByName();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->mRno, u32(uHavokJob::kPending));
  EXPECT_EQ(job->mpThreadMemory, nullptr);
  EXPECT_EQ(job->mpStack, nullptr);
  EXPECT_STREQ(job->getDTI()->getParent()->getName(), "cUnit");
  ZePropertyList list;
  job->registerProperties(&list);
  ZeProperty* group = list.findByName("HavokJob");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->mType, ZeProperty::kGroup);
  EXPECT_EQ(group->mAttribute, 6u);
  ZeProperty* last = list.getAt(list.count() - 1);
  EXPECT_EQ(last->mType, ZeProperty::kGroupEnd);
  EXPECT_EQ(last->mAttribute, 2u);
  delete job;
}

TEST(HavokJobUnit, FirstMoveGivesTheMovingThreadItsMemory) {
  uHavokJob* job = havokJobByName();
  ASSERT_NE(job, nullptr);
  std::mutex lock;
  std::condition_variable changed;
  int stage = 0;  // 1: moved, 2: unit deleted, 3: done
  bool currentIsUnits = false, secondMoveSame = false, areaUsed = false, keptAfterDelete = false;
  std::thread worker([&] {
    EXPECT_FALSE(phys::ThreadMemory::hasCurrent());
    job->move();
    phys::ThreadMemory* memory = job->mpThreadMemory.get();
    void* stack = job->mpStack;
    currentIsUnits = phys::ThreadMemory::hasCurrent() && &phys::ThreadMemory::current() == memory;
    job->move();
    secondMoveSame = job->mpThreadMemory.get() == memory && job->mpStack == stack && job->mRno == uHavokJob::kReady;
    void* block = memory->allocate(64);
    areaUsed = block >= stack && block < static_cast<u8*>(stack) + uHavokJob::kStackSize;
    memory->release(block, 64);
    {
      std::unique_lock guard(lock);
      stage = 1;
      changed.notify_all();
      changed.wait(guard, [&] { return stage == 2; });
    }
    // The unit and its stack area are gone; the thread keeps its memory, and
    // its blocks now come from elsewhere (the freed area is never handed out).
    keptAfterDelete = &phys::ThreadMemory::current() == memory && !memory->hasStackArea();
    void* later = memory->allocate(64);
    std::memset(later, 0xAB, 64);
    memory->release(later, 64);
    phys::ThreadMemory::setCurrent(nullptr);
    std::unique_lock guard(lock);
    stage = 3;
    changed.notify_all();
  });
  {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return stage == 1; });
    EXPECT_NE(job->mpStack, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(job->mpStack) % uHavokJob::kStackAlignment, 0u);
    delete job;
    stage = 2;
    changed.notify_all();
    changed.wait(guard, [&] { return stage == 3; });
  }
  worker.join();
  EXPECT_TRUE(currentIsUnits);
  EXPECT_TRUE(secondMoveSame);
  EXPECT_TRUE(areaUsed);
  EXPECT_TRUE(keptAfterDelete);
}

}  // namespace
