// The physics system with threads: rays queued from two threads at once, and
// the main system's job threads with their kit memory and keyed body edits.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "core/app/sMain.h"
#include "game/flow/physics/sHavok.h"
#include "platform/os/Clock.h"

namespace {

// Checks that work handed to the physics from several threads is neither lost nor put out of
// order. The fixture owns one physics system that notes the pierce value of each queued ray when
// the ray pass runs, and the tests use that value as a serial number. One test queues from two
// plain threads; the other runs 64 job entries that queue rays and edit bodies, then steps with
// move() on the test thread and compares the order.
class HavokThreads : public testing::Test {
protected:
  void SetUp() override {
    for (phys::u32 id = 0; id < phys::kReportIdCount; ++id) phys::muteReport(id, true);
    mHavok.init();
  }
  phys::Handle addBox(const phys::Vec3& at, phys::u8 motion = phys::kMotionDynamic) {
    phys::Shape* box = phys::createBox({0.5f, 0.5f, 0.5f}, 0.0f);
    phys::BodyDesc desc;
    desc.mpShape = box;
    desc.mPosition = at;
    desc.mMotion = motion;
    phys::Handle body = mHavok.getWorld()->addBody(desc);
    // Drops the reference createBox() gave; it has to follow addBody(), since desc holds just a
    // raw pointer to the shape.
    phys::release(box);
    return body;
  }
  class orderHavok : public sHavok {
  public:
    std::vector<s32> mPierceSeen;
    void rayCastPass() override {
      // Noted before the base pass, because the queue reads empty once move() has returned.
      for (u32 i = 0; i < getRayCastCount(); ++i) mPierceSeen.push_back(getRayCast(i)->mPierce);
      sHavok::rayCastPass();
    }
  };
  orderHavok mHavok;
};

TEST_F(HavokThreads, QueuingFromTwoThreadsKeepsBoth) {
  mHavok.setMultiThreaded(true);
  auto queue = [this](float x) {
    for (int i = 0; i < 200; ++i) mHavok.queueRayCast(ZeVector3(x, 0, 0), ZeVector3(x, -100, 0), nullptr, i);
  };
  std::thread a(queue, 100.0f), b(queue, 200.0f);
  a.join();
  b.join();
  EXPECT_EQ(mHavok.getRayCastCount(), 400u);
  EXPECT_GE(mHavok.getRayCastCapacity(), 400u);
  // Entries keep their order within each thread.
  s32 lastA = -1, lastB = -1;
  for (u32 i = 0; i < 400; ++i) {
    const sHavok::RayCastEntry* entry = mHavok.getRayCast(i);
    // The x of 100 or 200 given to queueRayCast() is held as 1 or 2 in the entry, so 1.5 tells the
    // threads apart.
    s32& last = entry->mFrom.x < 1.5f ? lastA : lastB;
    EXPECT_EQ(entry->mPierce, last + 1);
    last = entry->mPierce;
  }
  mHavok.move();
  EXPECT_EQ(mHavok.getRayCastCount(), 0u);
  EXPECT_EQ(mHavok.mPierceSeen.size(), 400u);
}

// The game's main system wraps the base job loop in the kit memory set-up.
class havokJobMain : public sMain {
  ZE_DTI_DECLARE(havokJobMain)
public:
  u32 jobThreadMain(JobThread* record) override {
    // Kit memory is set up per thread, so both calls sit on the job thread itself, around the
    // whole loop that runs its jobs.
    sHavok::startThreadMemory();
    u32 result = sMain::jobThreadMain(record);
    sHavok::stopThreadMemory();
    return result;
  }
};
ZE_DTI_DEFINE(havokJobMain, sMain, 0, 0)

class havokStillClock final : public os::Clock {
public:
  u64 now() override { return mNow += 1000000; }
  void sleep(u32) override {}
  u64 mNow = 1000000000ull;
};

struct HavokJobProbe {
  sHavok* mpHavok;
  phys::Handle mShared, mOwn;
  u32 mEntry;
  std::atomic<u32>* mpFaults;
};

void havokJobEntry(void* object) {
  auto* probe = static_cast<HavokJobProbe*>(object);
  // fetch_or keeps the bits of entries that fail on different threads, so one word can report both
  // faults.
  if (!phys::ThreadMemory::hasCurrent()) probe->mpFaults->fetch_or(1);
  // Every entry sets the shared body's velocity and place: the last entry's win.
  probe->mpHavok->queueRayCast(ZeVector3(0, 100, 0), ZeVector3(0, -100, 0), nullptr, s32(probe->mEntry));
  probe->mpHavok->setBodyLinearVelocity(ZeVector3(f32(probe->mEntry), 0, 0), probe->mShared);
  probe->mpHavok->setBodyPosition(ZeVector3(0, 1000, f32(probe->mEntry)), probe->mShared);
  // Its own body's new place reads back at once.
  probe->mpHavok->setBodyPosition(ZeVector3(f32(probe->mEntry), 0, 0), probe->mOwn);
  ZeVector3 at;
  probe->mpHavok->getBodyPosition(&at, probe->mOwn);
  if (std::fabs(at.x - f32(probe->mEntry)) > 1e-3f) probe->mpFaults->fetch_or(2);
}

TEST_F(HavokThreads, JobThreadsGetKitMemoryAndEditsApplyInEntryOrder) {
  phys::Handle body = addBox({0, 10, 0});
  u32 lazyBefore = phys::ThreadMemory::lazyCount();
  std::atomic<u32> faults{0};
  {
    havokJobMain main;
    havokStillClock clock;
    main.mCPULogicalProcessorNum = 8;
    main.setJobThreadNum(8);
    main.setClock(&clock);
    main.move();
    std::vector<HavokJobProbe> probes;
    for (u32 i = 0; i < 64; ++i)
      probes.push_back({&mHavok, body, addBox({0, 0, 5}, phys::kMotionFixed), i, &faults});
    for (int run = 0; run < 3; ++run) {
      // Pointers to the probes are taken here, after the vector is full; a later push_back could
      // move them.
      for (HavokJobProbe& probe : probes) main.addJob(&probe, havokJobEntry);
      main.executeJobs(sMain::kJobCall);
      // Three body edits an entry, two on the shared body and one on its own, make 192. The ray is
      // not among them, and move() must clear the count for the next run to match.
      EXPECT_EQ(mHavok.getWorld()->pendingEdits(), 64u * 3);
      phys::Vec3 velocity;
      mHavok.getWorld()->getLinearVelocity(body, &velocity);
      // Entry 63 is the last in order, so its velocity must win whichever thread finished last.
      EXPECT_EQ(velocity.x, 63.0f);
      ZeVector3 at;
      mHavok.getBodyPosition(&at, body);
      EXPECT_NEAR(at.z, 63.0f, 1e-3f);
      // Rays queued by the frame thread between runs come after the run's.
      mHavok.queueRayCast(ZeVector3(0, 100, 0), ZeVector3(0, -100, 0), nullptr, 64);
      mHavok.move();
      ASSERT_EQ(mHavok.mPierceSeen.size(), 65u);
      for (s32 i = 0; i < 65; ++i) EXPECT_EQ(mHavok.mPierceSeen[i], i) << "the pass runs rays in entry order";
      mHavok.mPierceSeen.clear();
    }
  }
  EXPECT_EQ(faults.load(), 0u) << "1: a job thread without kit memory, 2: a pose write not seen at once";
  EXPECT_EQ(phys::ThreadMemory::lazyCount(), lazyBefore) << "no thread had to make its own";
  sMain::JobKey key;
  EXPECT_FALSE(sMain::takeJobKey(&key)) << "no key outside a run";
}

}  // namespace
