// Allocator base: the "Default" allocator, the slots, the allocator list, the
// locking rule, the class records and the main system's start-up heaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/memory/ZeBlockAllocator.h"
#include "core/memory/ZeDefaultAllocator.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/memory/ZeVirtualAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/object/cSystem.h"
#include "platform/os/Thread.h"

namespace {

// Shows the locking rule's decision through an ordinary allocation call.
class lockRuleProbe : public ZeAllocator {
public:
  lockRuleProbe() : ZeAllocator("probe", 0) {}
  // Returns its own address as a non-null token when needsLock() says yes and null when it says
  // no, so a test reads the decision from the returned pointer without any memory being handed
  // out.
  void* alloc(u32, u32) override { return needsLock() ? this : nullptr; }
  void free(void*) override {}
  u32 getSize(void*) override { return 0; }
};

// Derives from ZeObject so that a plain new takes its memory from an engine allocator; the
// start-up heap test then finds the object in "Global" by its size.
class allocObject : public ZeObject {
public:
  u64 mPayload[5] = {};
};

}  // namespace

TEST(ZeAllocatorDefault, IsTheStaticFirstAllocator) {
  ZeAllocator* def = ZeAllocator::getDefault();
  EXPECT_STREQ(def->getName(), "Default");
  EXPECT_EQ(def->getType(), 0);
  EXPECT_EQ(def->getAttr(), 6);
  EXPECT_EQ(ZeAllocator::getAllocator(0), def);
  EXPECT_TRUE(def->isKindOf(&ZeDefaultAllocator::DTI));
  // Holds only while no other test leaves a slot pointing elsewhere, which is why tests that set
  // slots or make the start-up heaps put them back.
  for (int s = 0; s < ZeAllocator::kSlotCount; ++s)
    EXPECT_EQ(ZeAllocator::getSlot(ZeAllocator::Slot(s)), def);
}

TEST(ZeAllocatorDefault, HonoursEveryAlignmentAndRecordsTheSize) {
  ZeAllocator* def = ZeAllocator::getDefault();
  const u32 usedBefore = def->getUsedSize();
  const u32 sizes[] = {0, 1, 15, 16, 17, 1000, 70000};
  const u32 alignments[] = {0, 1, 8, 16, 32, 64, 256, 4096, 32768};
  for (u32 size : sizes) {
    for (u32 align : alignments) {
      void* p = def->alloc(size, align);
      ASSERT_NE(p, nullptr) << size << " " << align;
      // Requests of 0, 1 and 8 still give 16-byte alignment, so 16 is the floor whatever the
      // caller asks for.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % std::max(align, 16u), 0u) << size << " " << align;
      EXPECT_EQ(def->getSize(p), size);
      // Usage counts the requested bytes, not padding: 17 bytes at alignment 4096 raise it by 17.
      // A block of size 0 is a real, non-null block that adds nothing.
      EXPECT_EQ(def->getUsedSize(), usedBefore + size);
      // Writing every requested byte before the free shows that the bookkeeping needed by free()
      // lies outside the caller's bytes.
      std::memset(p, 0x5A, size);
      def->free(p);
      EXPECT_EQ(def->getUsedSize(), usedBefore);
    }
  }
  EXPECT_EQ(def->alloc(16, 48), nullptr);  // not a power of two
  // The limit lies between the table's largest entry, 32768, which is served, and the next power
  // of two, which is refused.
  EXPECT_EQ(def->alloc(16, 65536), nullptr);
  def->free(nullptr);
  EXPECT_EQ(def->getSize(nullptr), 0u);
}

TEST(ZeAllocatorDefault, ZeroFillsWhenAsked) {
  // A separate instance takes the attribute change, so the shared "Default" keeps its value of 6.
  ZeDefaultAllocator own;
  own.setAttr(own.getAttr() | ZeAllocator::kAttrZeroFill);
  // One round could pass on memory that happens to be zero already. Each round dirties the block
  // with 0xFF before freeing it, so a later round that gets the same memory back sees zeros only
  // if alloc() cleared it.
  for (int round = 0; round < 4; ++round) {
    auto* p = static_cast<unsigned char*>(own.alloc(4000, 16));
    ASSERT_NE(p, nullptr);
    for (u32 i = 0; i < 4000; ++i) ASSERT_EQ(p[i], 0);
    std::memset(p, 0xFF, 4000);
    own.free(p);
  }
}

TEST(ZeAllocatorSlots, PointAtWhatTheyAreGivenAndFallBackToDefault) {
  ZeHeapAllocator heap("slotHeap", 0, 1 << 20, nullptr);
  ZeAllocator::setSlot(ZeAllocator::kSlotWork, &heap);
  EXPECT_EQ(ZeAllocator::getSlot(ZeAllocator::kSlotWork), &heap);
  EXPECT_EQ(ZeAllocator::getSlot(ZeAllocator::kSlotUnit), ZeAllocator::getDefault());
  // The slot holds the address of a local heap, so it is reset while that heap still exists.
  // Setting null means going back to "Default", not an empty slot.
  ZeAllocator::setSlot(ZeAllocator::kSlotWork, nullptr);
  EXPECT_EQ(ZeAllocator::getSlot(ZeAllocator::kSlotWork), ZeAllocator::getDefault());
  // A slot number outside the range also answers "Default", so callers get a usable allocator
  // rather than null.
  EXPECT_EQ(ZeAllocator::getSlot(ZeAllocator::Slot(99)), ZeAllocator::getDefault());
}

TEST(ZeAllocatorList, AllocatorsJoinAndLeaveTheList) {
  const u32 before = ZeAllocator::getAllocatorCount();
  auto* a = new ZeHeapAllocator("listA", 0, 4096, nullptr);
  auto* b = new ZeBlockAllocator("listB", 0);
  auto* c = new ZeVirtualAllocator("listC", 0);
  ASSERT_EQ(ZeAllocator::getAllocatorCount(), before + 3);
  // New allocators are appended, so the old count is the index of the first new one.
  EXPECT_EQ(ZeAllocator::getAllocator(before), a);
  delete a;  // the last entry moves into its place
  EXPECT_EQ(ZeAllocator::getAllocatorCount(), before + 2);
  // Removal does not keep the order: a, b, c becomes c, b. An index is therefore good only until
  // some allocator is destroyed.
  EXPECT_EQ(ZeAllocator::getAllocator(before), c);
  EXPECT_EQ(ZeAllocator::getAllocator(before + 1), b);
  delete b;
  delete c;
  EXPECT_EQ(ZeAllocator::getAllocatorCount(), before);
  // An index equal to the count is past the end and answers null.
  EXPECT_EQ(ZeAllocator::getAllocator(before), nullptr);
}

TEST(ZeAllocatorLocking, FollowsTheAttributeBitsAndTheParallelJobsFlag) {
  struct Case {
    u16 attr;
    bool parallel;
    bool locks;
  } const cases[] = {
      {0x00, false, false}, {0x00, true, false}, {0x02, false, true}, {0x02, true, true},
      {0x04, false, false}, {0x04, true, true},  {0x06, false, true}, {0x80, true, false},
  };
  // The table shows bit 0x02 locking in both modes and bit 0x04 locking only while parallel jobs
  // are on. With both set, 0x02 decides, so 0x06 locks even with the flag off; 0x80 has no say.
  lockRuleProbe probe;
  EXPECT_EQ(probe.getAttr(), ZeAllocator::kAttrParallelLock);  // after construction
  EXPECT_EQ(probe.getCreatorThreadId(), os::Thread::currentId());
  for (const Case& c : cases) {
    probe.setAttr(c.attr);
    cSystem::setParallelJobs(c.parallel);
    EXPECT_EQ(probe.alloc(0, 16) != nullptr, c.locks) << c.attr << " " << c.parallel;
  }
  // The flag is shared by the whole process and the last row leaves it on, so it is switched off
  // for the tests that follow.
  cSystem::setParallelJobs(false);
}

TEST(ZeAllocatorRecords, ConcreteRecordsMakeEmptyAllocatorsInDefault) {
  // The base record is abstract and cannot make an object, so it answers null.
  EXPECT_EQ(ZeAllocator::DTI.newInstance(), nullptr);
  EXPECT_TRUE(ZeAllocator::DTI.isAbstract());
  const ZeDTI* records[] = {&ZeDefaultAllocator::DTI, &ZeHeapAllocator::DTI, &ZeBlockAllocator::DTI,
                            &ZeVirtualAllocator::DTI};
  for (const ZeDTI* record : records) {
    EXPECT_EQ(record->getParent(), &ZeAllocator::DTI);
    // The lookup by name starts from the base record, so each concrete class has to be registered
    // beneath it under its own name.
    EXPECT_EQ(ZeDTI::findByName(record->getName(), &ZeAllocator::DTI), record);
    ZeAllocator* made = static_cast<ZeAllocator*>(const_cast<ZeDTI*>(record)->newInstance());
    ASSERT_NE(made, nullptr) << record->getName();
    EXPECT_EQ(made->getDTI(), record);
    // "Default" knows the new object's size, which shows that the allocator object itself was
    // allocated there, with exactly the size its record states.
    EXPECT_EQ(ZeAllocator::getDefault()->getSize(made), record->getSize());
    // A "Default" kind is complete once constructed. The other kinds come without a name or
    // memory, and alloc() has to answer null in that state.
    if (record == &ZeDefaultAllocator::DTI) {
      EXPECT_STREQ(made->getName(), "Default");
      EXPECT_EQ(made->getAttr(), 6);
    } else {
      EXPECT_EQ(made->getName(), nullptr);
      EXPECT_EQ(made->getTotalSize(), 0u);
      EXPECT_EQ(made->alloc(16, 16), nullptr);
    }
    delete made;
  }
}

TEST(ZeAllocatorStartupHeaps, MakesTheFiveHeapsLocksThemAndGoesBackToDefault) {
  struct Expected {
    const char* name;
    u32 megabytes;
    u16 attr;
    ZeAllocator::Slot slot;
  } const heaps[] = {
      {"Unit", 30, 6, ZeAllocator::kSlotUnit},       {"Resource", 140, 4, ZeAllocator::kSlotResource},
      {"System", 44, 4, ZeAllocator::kSlotSystem},   {"Global", 20, 4, ZeAllocator::kSlotGlobal},
      {"Havok(SYS)", 5, 6, ZeAllocator::kSlotHavok},
  };
  const u32 countBefore = ZeAllocator::getAllocatorCount();
  ASSERT_TRUE(ZeHeapAllocator::createStartupHeaps());
  // The refusal lasts while the heaps exist; after destroyStartupHeaps() they can be made again,
  // as the next test does.
  EXPECT_FALSE(ZeHeapAllocator::createStartupHeaps());  // once only
  EXPECT_EQ(ZeAllocator::getAllocatorCount(), countBefore + 5);
  for (u32 i = 0; i < 5; ++i) {
    ZeHeapAllocator* heap = ZeHeapAllocator::getStartupHeap(i);
    ASSERT_NE(heap, nullptr);
    EXPECT_STREQ(heap->getName(), heaps[i].name);
    // Shifting by 20 turns megabytes into bytes: 30 becomes 31457280.
    EXPECT_EQ(heap->getTotalSize(), heaps[i].megabytes << 20);
    EXPECT_EQ(heap->getAttr(), heaps[i].attr);
    EXPECT_EQ(heap->getType(), 0);
    EXPECT_TRUE(heap->ownsRegion());
    EXPECT_EQ(ZeAllocator::getSlot(heaps[i].slot), heap);
    // Reserved, not committed: a fresh heap has made one step usable at most.
    EXPECT_LE(heap->getCommittedSize(), 1u << 20);
    // The heap objects live in "Default"; only the memory they manage is their own reserve.
    EXPECT_EQ(ZeAllocator::getDefault()->getSize(heap), sizeof(ZeHeapAllocator));
  }
  // The work slot has no heap of its own and shares "Unit", the heap at index 0.
  EXPECT_EQ(ZeAllocator::getSlot(ZeAllocator::kSlotWork), ZeHeapAllocator::getStartupHeap(0));

  ZeHeapAllocator::setHeapsLocked();
  const u16 lockedAttrs[] = {6, 6, 6, 6, 6};
  // Locking the heaps lifts "Resource", "System" and "Global" from 4 to 6, so they lock even
  // without parallel jobs. "Unit" and "Havok(SYS)" had 6 from the start.
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(ZeHeapAllocator::getStartupHeap(i)->getAttr(), lockedAttrs[i]);

  // Objects now come from "Global".
  auto* object = new allocObject;
  ASSERT_NE(object, nullptr);
  ZeHeapAllocator* global = ZeHeapAllocator::getStartupHeap(3);
  EXPECT_EQ(global->getSize(object), sizeof(allocObject));
  EXPECT_GT(global->getUsedSize(), 0u);
  delete object;
  // The object was the only block in "Global", so usage returns to exactly zero. It has to be
  // deleted before the heaps are destroyed, since its memory belongs to one of them.
  EXPECT_EQ(global->getUsedSize(), 0u);

  ZeHeapAllocator::destroyStartupHeaps();
  // Destroying the heaps also resets their slots, the shared work slot included, so none keeps the
  // address of a heap that is gone.
  for (int s = 0; s < ZeAllocator::kSlotCount; ++s)
    EXPECT_EQ(ZeAllocator::getSlot(ZeAllocator::Slot(s)), ZeAllocator::getDefault());
  EXPECT_EQ(ZeHeapAllocator::getStartupHeap(0), nullptr);
  EXPECT_EQ(ZeAllocator::getAllocatorCount(), countBefore);
}

TEST(ZeAllocatorStartupHeaps, StartupHeapsUseLittleResidentMemoryWhileLarge) {
  ASSERT_TRUE(ZeHeapAllocator::createStartupHeaps());
  ZeHeapAllocator* resource = ZeHeapAllocator::getStartupHeap(1);
  // 8 MB in blocks of 64 KB makes about 8 MB usable, not 140.
  void* blocks[128];
  for (void*& b : blocks) {
    b = resource->alloc(64 * 1024, 16);
    ASSERT_NE(b, nullptr);
    std::memset(b, 1, 64 * 1024);
  }
  EXPECT_GE(resource->getCommittedSize(), 8u << 20);
  // 128 blocks of 64 KB are exactly 8 MB, the lower bound; the 2 MB above it leave room for block
  // overhead and for committing in steps.
  EXPECT_LE(resource->getCommittedSize(), 10u << 20);
  for (void* b : blocks) resource->free(b);
  ZeHeapAllocator::destroyStartupHeaps();
}

TEST(ZeAllocatorProperties, ListTheFieldsAndReadOutsInOrder) {
  struct Expected {
    const char* name;
    u16 type;
    u16 attribute;
  } const expected[] = {
      {"mName", ZeProperty::kCString, 1}, {"mType", ZeProperty::kU16, 1},
      {"mAttr", ZeProperty::kU16, 0},     {"mTotalSize", ZeProperty::kU32, 1},
      {"mUsedSize", ZeProperty::kU32, 1}, {"mMaxUsedSize", ZeProperty::kU32, 1},
      {"Total", ZeProperty::kU32, 0x81},  {"Used", ZeProperty::kU32, 0x81},
      {"Avail", ZeProperty::kU32, 0x81},  {"Map", ZeProperty::kU32, 0x80},
      {"mRealSize", ZeProperty::kU32, 1}, {"mBreakNo", ZeProperty::kU32, 0},
      {"CalledNo", ZeProperty::kU32, 1},
  };
  ZeHeapAllocator heap("props", 0, 1 << 20, nullptr);
  // A live block makes the usage non-zero, so "Used", "Map" and "Avail" are compared with values
  // that differ from those of an empty heap.
  void* p = heap.alloc(1000, 16);
  ZePropertyList list;
  heap.registerProperties(&list);
  // The count has to match before the walk, because the loop indexes expected[] once for each
  // property and a longer list would run past its end.
  ASSERT_EQ(list.count(), sizeof expected / sizeof expected[0]);
  u32 i = 0;
  // Starting at getLast() and following mpNewer visits the properties in the order of the table,
  // with mName first.
  for (ZeProperty* prop = list.getLast(); prop; prop = prop->mpNewer, ++i) {
    EXPECT_STREQ(prop->mpName, expected[i].name);
    EXPECT_EQ(prop->mType, expected[i].type) << expected[i].name;
    EXPECT_EQ(prop->mAttribute, expected[i].attribute) << expected[i].name;
  }
  EXPECT_STREQ(list.findByName("mName")->getString(), "props");
  EXPECT_EQ(list.findByName("Total")->getU32(), 1u << 20);
  EXPECT_EQ(list.findByName("Used")->getU32(), heap.getUsedSize());
  EXPECT_EQ(list.findByName("Map")->getU32(), heap.getUsedSize());
  EXPECT_EQ(list.findByName("Avail")->getU32(), (1u << 20) - heap.getUsedSize());
  // The read-outs take a value and ignore it; mAttr is editable.
  list.findByName("Total")->setU32(5);
  EXPECT_EQ(heap.getTotalSize(), 1u << 20);
  // The property writes through to the heap, so the new value shows up in getAttr().
  EXPECT_TRUE(list.findByName("mAttr")->setU16(6));
  EXPECT_EQ(heap.getAttr(), 6);
  heap.free(p);

  ZeBlockAllocator pool("pool", 0);
  ASSERT_TRUE(pool.init(32, 6));
  pool.alloc(1, 16);
  ZePropertyList poolList;
  pool.registerProperties(&poolList);
  EXPECT_EQ(poolList.count(), 13u);
  EXPECT_EQ(poolList.findByName("mBlockNum")->getU32(), 6u);
  EXPECT_EQ(poolList.findByName("mBlockSize")->getU32(), 32u);
  // One of six blocks is taken, so five remain on the free stack, and mEmptyPt reads as that
  // depth.
  EXPECT_EQ(poolList.findByName("mEmptyPt")->getU32(), 5u);
  // This allocator never had init() called; its properties can be listed all the same.
  ZeVirtualAllocator va("va", 0);
  ZePropertyList vaList;
  va.registerProperties(&vaList);
  EXPECT_EQ(vaList.count(), 10u);
}
