// Property lists: registration order, shadowing, lookups and the record pool shared by all threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "tests/core/DiagnosticsCapture.h"

namespace {

// Property lists are checked as linked sequences of records drawn from one pool that the whole
// process shares. Objects append their records parent first; walks run from the oldest record to
// the newest, while finds start at the newest, which lets a subclass shadow a name. The pool tests
// then follow the counters as lists are filled, cleared and destroyed, up to the point where the
// pool is exhausted, and finally from several threads at once. Their in-use checks need every list
// to give its records back.
class plBase : public ZeObject {
public:
  void registerProperties(ZePropertyList* list) override {
    ZeObject::registerProperties(list);
    list->addMarker(this, ZeProperty::kGroup, "Base", 6);
    list->addMember(this, "Name", ZeProperty::kU32, &mBaseName);
    list->addMember(this, "mLevel", ZeProperty::kS32, &mLevel);
    // An end marker is a record too: its empty name appears in walks and adds to the count.
    list->addMarker(this, ZeProperty::kGroupEnd, "", 2);
  }
  u32 mBaseName = 1;
  s32 mLevel = 2;
};

class plDerived : public plBase {
public:
  void registerProperties(ZePropertyList* list) override {
    // Must run before the subclass adds its own records. Called afterwards, it would make the
    // parent's "Name" the newest, and a find by name would return that one.
    plBase::registerProperties(list);
    list->addMember(this, "Name", ZeProperty::kF32, &mName);
  }
  f32 mName = 3.5f;
};

}  // namespace

TEST(ZePropertyList, RegistrationOrderAndLookups) {
  plDerived object;
  ZePropertyList list;
  EXPECT_EQ(list.getLast(), nullptr);
  EXPECT_EQ(list.getAt(0), nullptr);
  object.registerProperties(&list);
  ASSERT_EQ(list.count(), 5u);
  // getLast returns the oldest record, the one at index 0; getNewest returns the other end.
  EXPECT_EQ(list.getAt(0), list.getLast());
  EXPECT_EQ(list.getAt(5), nullptr);

  // A walk from getLast follows registration order: the parent's records first.
  std::vector<std::string> walk;
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer) walk.push_back(p->mpName);
  EXPECT_EQ(walk, (std::vector<std::string>{"Base", "Name", "mLevel", "", "Name"}));
  for (u32 i = 0; i < list.count(); ++i) EXPECT_EQ(list.getAt(i)->mpName, walk[i]);

  // Finds start at the newest record, so the subclass's "Name" shadows its parent's.
  EXPECT_EQ(list.findByName("Name"), list.getNewest());
  EXPECT_EQ(list.findByName("Name")->getF32(), 3.5f);
  // With a type given, the search passes over the newer kF32 "Name" and reaches the parent's
  // record at index 1.
  EXPECT_EQ(list.findProperty(ZeProperty::kU32, "Name"), list.getAt(1));
  EXPECT_EQ(list.findProperty(ZeProperty::kU32, "Name")->getU32(), 1u);
  // Type and name must match in the same record; mLevel being kS32 does not help.
  EXPECT_EQ(list.findProperty(ZeProperty::kS32, "Name"), nullptr);
  EXPECT_EQ(list.findByName("Missing"), nullptr);
  EXPECT_EQ(list.findByName(nullptr), nullptr);
  EXPECT_EQ(list.getAt(0)->mpOwner, &object);
  EXPECT_EQ(list.getLast()->mpOlder, nullptr);
  EXPECT_EQ(list.getNewest()->mpNewer, nullptr);
}

TEST(ZePropertyList, AddCopiesTheWholeDescription) {
  u16 values[4] = {1, 2, 3, 4};
  ZeProperty description;
  description.initMemberArray(nullptr, ZeProperty::kU16, "values", values, 4);
  // Selects the array element the record reads: index 3 is the value 4 expected below.
  description.mIndex = 3;
  ZeProperty bogus;
  // Links left in a description must not reach the stored record, or a walk over the list would
  // run on into bogus.
  description.mpNewer = &bogus;
  description.mpOlder = &bogus;
  ZePropertyList list;
  ZeProperty* record = list.add(description);
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record, &description);
  EXPECT_EQ(record->mIndex, 3u);
  EXPECT_EQ(record->getU16(), 4);
  EXPECT_EQ(record->mpNewer, nullptr);
  EXPECT_EQ(record->mpOlder, nullptr);
  list.clear();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.getNewest(), nullptr);
  EXPECT_EQ(list.getLast(), nullptr);
}

TEST(ZePropertyPool, ListsGiveTheirRecordsBack) {
  // The pool is process-wide, so counts are compared with what is in use at the start instead of
  // with zero.
  const u32 baseline = ZePropertyList::getPoolInUse();
  ZeProperty description;
  for (int round = 0; round < 5; ++round) {
    // Destroyed at the end of each round, which returns its 9000 records. Otherwise the in-use
    // count would climb towards baseline + 45000 instead of reaching baseline + 9000 each time.
    ZePropertyList list;
    for (u32 i = 0; i < 9000; ++i) ASSERT_NE(list.add(description), nullptr);
    EXPECT_EQ(ZePropertyList::getPoolInUse(), baseline + 9000);
    EXPECT_LE(ZePropertyList::getPoolHandedOut(), ZePropertyList::kPoolSize);
  }
  EXPECT_EQ(ZePropertyList::getPoolInUse(), baseline);
  // A list on the heap is freed with the global delete and gives its records back too.
  auto heapList = std::make_unique<ZePropertyList>();
  heapList->add(description);
  heapList.reset();
  EXPECT_EQ(ZePropertyList::getPoolInUse(), baseline);
}

TEST(ZePropertyPool, RecordBeyondThePoolIsRefused) {
  // Measured rather than assumed, so the fill below ends exactly at the limit even if other lists
  // hold records.
  const u32 free = ZePropertyList::kPoolSize - ZePropertyList::getPoolInUse();
  ZeProperty description;
  description.mpName = "overflow";
  ZePropertyList full;
  for (u32 i = 0; i < free; ++i) ASSERT_NE(full.add(description), nullptr);
  EXPECT_EQ(ZePropertyList::getPoolInUse(), ZePropertyList::kPoolSize);

  ZePropertyList other;
  // Created after the pool is filled, so it captures just the messages of the refused add.
  DiagnosticsCapture diagnostics;
  EXPECT_EQ(other.add(description), nullptr);
  const std::string errors = diagnostics.take();
  EXPECT_NE(errors.find("overflow"), std::string::npos);
  EXPECT_NE(errors.find("9216"), std::string::npos);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);  // one line per refusal
  // A refused add leaves the list as it was, and the same list accepts a record once full is
  // cleared.
  EXPECT_EQ(other.count(), 0u);

  full.clear();
  EXPECT_NE(other.add(description), nullptr);  // freed records are handed out again
  // This counter does not fall when records are returned: full has been emptied, yet it still
  // equals kPoolSize.
  EXPECT_EQ(ZePropertyList::getPoolHandedOut(), ZePropertyList::kPoolSize);
}

TEST(ZePropertyPool, SharedByThreads) {
  const u32 baseline = ZePropertyList::getPoolInUse();
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  // Sized before the threads start, and each thread writes only its own element, so no lock is
  // needed. The results are read after the joins.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([t, &failures] {
      // Its address marks the thread's records. Indices run from 0 to 99 in every thread, so they
      // alone could not expose a record written by another one.
      u32 value = u32(t);
      for (int round = 0; round < 200; ++round) {
        ZePropertyList list;
        for (u32 i = 0; i < 100; ++i) {
          ZeProperty description;
          description.initMember(nullptr, ZeProperty::kU32, "v", &value);
          description.mIndex = i;
          if (!list.add(description)) ++failures[t];
        }
        // Every record is this list's own: no other thread wrote into it.
        u32 i = 0;
        for (ZeProperty* p = list.getLast(); p; p = p->mpNewer, ++i)
          if (p->mIndex != i || p->mpValue != &value) ++failures[t];
        // Catches a chain that is cut short or has extra records, which the checks inside the walk
        // can miss.
        if (i != 100) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  // The joins guarantee that every thread's lists are destroyed by now, so nothing but the
  // baseline may remain in use.
  EXPECT_EQ(ZePropertyList::getPoolInUse(), baseline);
  EXPECT_LE(ZePropertyList::getPoolHandedOut(), ZePropertyList::kPoolSize);
}
