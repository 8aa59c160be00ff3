// The heap: blocks carve the start of another block's trailing free space, and
// a freed block's footprint and free space go back to the block before it.
// Free spaces wait on one chain through 17 size classes: small classes in
// arrival order, larger ones in address order so blocks pack low.
#include "core/memory/ZeHeapAllocator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/memory/ZeAllocatorWatch.h"
#include "core/object/ZePropertyList.h"
#include "platform/os/VirtualMemory.h"

ZE_DTI_DEFINE(ZeHeapAllocator, ZeAllocator, 0, 0)

namespace {

using HeapBlock = ZeHeapAllocator::Block;

// Reserved regions are made usable in steps of this many bytes.
constexpr size_t kHeapCommitStep = 1u << 20;
// Classes up to this one are kept in arrival order.
constexpr u32 kLastArrivalOrderClass = 4;

// The main system's memory size table, in megabytes, and the heaps made from it.
constexpr u32 kStartupMemorySizeMb[] = {0, 30, 140, 44, 0, 20, 5, 3, 47, 0};

struct StartupHeapSpec {
  const char* name;
  u32 sizeIndex;
  u16 extraAttr;
  ZeAllocator::Slot slot;
  ZeAllocator::Slot secondSlot;  // kSlotCount: none
};

constexpr StartupHeapSpec kStartupHeapSpecs[] = {
    {"Unit", 1, ZeAllocator::kAttrAlwaysLock, ZeAllocator::kSlotUnit, ZeAllocator::kSlotWork},
    {"Resource", 2, 0, ZeAllocator::kSlotResource, ZeAllocator::kSlotCount},
    {"System", 3, 0, ZeAllocator::kSlotSystem, ZeAllocator::kSlotCount},
    {"Global", 5, 0, ZeAllocator::kSlotGlobal, ZeAllocator::kSlotCount},
    {"Havok(SYS)", 6, ZeAllocator::kAttrAlwaysLock, ZeAllocator::kSlotHavok, ZeAllocator::kSlotCount},
};
constexpr u32 kStartupHeapCount = sizeof kStartupHeapSpecs / sizeof kStartupHeapSpecs[0];

ZeHeapAllocator* sStartupHeaps[kStartupHeapCount];

bool isBelow(const HeapBlock* a, const HeapBlock* b) {
  return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

char* alignUpTo(char* p, u32 alignment) {
  return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + alignment - 1) &
                                 ~uintptr_t(alignment - 1));
}

}  // namespace

u32 ZeHeapAllocator::classOf(u32 freeUnits) {
  if (freeUnits == 0) return 0;
  return freeUnits < 65536 ? u32(std::bit_width(freeUnits)) - 1 : 16;
}

ZeHeapAllocator::ZeHeapAllocator() : ZeHeapAllocator(nullptr, 0, 0, nullptr) {}

ZeHeapAllocator::ZeHeapAllocator(const char* name, u16 type, u32 size, void* memory)
    : ZeAllocator(name, type) {
  // The class heads form the chain S0, S1, ..., S17 with zero sizes between them.
  for (u32 i = 0; i <= kClassCount; ++i) {
    mHeads[i].mpFreePrev = i > 0 ? &mHeads[i - 1] : nullptr;
    mHeads[i].mpFreeNext = i < kClassCount ? &mHeads[i + 1] : nullptr;
  }
  mTotalSize = size;
  if (size < kHeaderSize + kUnit) return;
  char* region = static_cast<char*>(memory);
  if (region) {
    mbOwnsRegion = false;
    if (reinterpret_cast<uintptr_t>(region) % kUnit != 0) return;
    mpCommitEnd = region + size;
  } else {
    if (!isSystemType(type)) return;
    os::ScopedLock listLock(getListLock());
    region = static_cast<char*>(os::VirtualMemory::reserve(size));
    if (!region) return;
    const size_t first = std::min<size_t>(size, kHeapCommitStep);
    if (!os::VirtualMemory::commit(region, first)) {
      os::VirtualMemory::release(region, size);
      return;
    }
    ZeAllocatorWatch::report(ZeAllocatorWatch::kSystem, size);
    ZeAllocatorWatch::report(ZeAllocatorWatch::kSystem, first);
    mReservedSize = size;
    mpCommitEnd = region + first;
  }
  initRegion(region, size);
}

void ZeHeapAllocator::initRegion(char* region, u32 size) {
  mpFirst = reinterpret_cast<Block*>(region);
  mpRegionEnd = region + size;
  *mpFirst = Block{};
  mpFirst->mUsed = kHeaderUnits;
  mpFirst->mFree = (size - kHeaderSize) / kUnit;
  insertFree(mpFirst);
}

ZeHeapAllocator::~ZeHeapAllocator() {
  if (mReservedSize == 0) return;
  os::ScopedLock listLock(getListLock());
  os::VirtualMemory::release(mpFirst, mReservedSize);
}

void ZeHeapAllocator::registerProperties(ZePropertyList* list) {
  ZeAllocator::registerProperties(list);
  list->addMember(this, "mRealSize", ZeProperty::kU32, &mRealSize, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mBreakNo", ZeProperty::kU32, &mBreakNo);
  list->addMember(this, "CalledNo", ZeProperty::kU32, &mCalledNo, ZeProperty::kAttrReadOnly);
}

void* ZeHeapAllocator::alloc(u32 size, u32 alignment) {
  const u32 align = effectiveAlignment(alignment);
  if (align == 0) return nullptr;
  // Footprint: the worst gap up to the alignment, the header and the data.
  // Computed wide; a request too large for any free space finds none.
  const u32 units = u32((u64(size) + kHeaderSize + align - 1) / kUnit);
  char* data = nullptr;
  {
    os::ConditionalLock lock(mLock, needsLock());
    Block* found = mHeads[classOf(units)].mpFreeNext;
    while (found && found->mFree < units) found = found->mpFreeNext;
    if (!found) return nullptr;

    char* spaceStart = reinterpret_cast<char*>(found) - found->mGap + size_t(found->mUsed) * kUnit;
    data = alignUpTo(spaceStart + kHeaderSize, align);
    if (spaceStart + size_t(units) * kUnit > mpCommitEnd && !commitUpTo(spaceStart + size_t(units) * kUnit))
      return nullptr;

    Block* block = reinterpret_cast<Block*>(data) - 1;
    block->mGap = u16(reinterpret_cast<char*>(block) - spaceStart);
    block->mUsed = units;
    block->mFree = found->mFree - units;
    block->mSlack = u16(units * kUnit - size);
    block->mSpare = 0;
    block->mpPrev = found;
    block->mpNext = found->mpNext;
    if (block->mpNext) block->mpNext->mpPrev = block;
    found->mpNext = block;
    removeFree(found);
    found->mFree = 0;
    if (block->mFree > 0) {
      insertFree(block);
    } else {
      block->mpFreePrev = block->mpFreeNext = nullptr;
    }
    addUsed(units * kUnit);
  }
  ZeAllocatorWatch::report(ZeAllocatorWatch::kBlock, size);
  if (mAttr & kAttrZeroFill) std::memset(data, 0, size);
  return data;
}

void ZeHeapAllocator::free(void* p) {
  if (!p) return;
  Block* block = static_cast<Block*>(p) - 1;
  os::ConditionalLock lock(mLock, needsLock());
  // A block of ours is linked from the block before it; a freed block has no
  // previous block any more, so a second free of it is refused here too.
  if (!isBlockAddress(block)) return;
  Block* prev = block->mpPrev;
  if (!prev || !isBlockAddress(prev) || prev->mpNext != block) return;

  mUsedSize -= block->mUsed * kUnit;
  const u32 oldClass = classOf(prev->mFree);
  const bool prevWasFree = prev->mpFreePrev != nullptr;
  prev->mFree += block->mUsed + block->mFree;
  block->mpPrev = nullptr;
  prev->mpNext = block->mpNext;
  if (prev->mpNext) prev->mpNext->mpPrev = prev;
  if (block->mpFreePrev) removeFree(block);
  // In an address-ordered class a block that stays in its class keeps its
  // place: taking it off and inserting it again would put it back there.
  if (prevWasFree && oldClass > kLastArrivalOrderClass && classOf(prev->mFree) == oldClass) return;
  if (prevWasFree) removeFree(prev);
  insertFree(prev);
}

u32 ZeHeapAllocator::getSize(void* p) {
  if (!p) return 0;
  const Block* block = static_cast<const Block*>(p) - 1;
  os::ConditionalLock lock(mLock, needsLock());
  return isBlockAddress(block) ? block->mUsed * kUnit - block->mSlack : 0;
}

u32 ZeHeapAllocator::getMaxFreeSize() {
  os::ScopedLock lock(mLock);
  // Every free space waits on the class chain, so the largest lies in the
  // highest class that holds any: that class alone is walked, not every
  // block of the heap (a unit heap in play holds thousands).
  for (u32 k = kClassCount; k-- > 0;) {
    u32 largest = 0;
    for (const Block* b = mHeads[k].mpFreeNext; b != &mHeads[k + 1]; b = b->mpFreeNext)
      largest = std::max(largest, b->mFree);
    if (largest) return largest * kUnit;
  }
  return 0;
}

bool ZeHeapAllocator::commitUpTo(char* end) {
  if (mReservedSize == 0 || end > mpRegionEnd) return false;
  const size_t offset = size_t(end - reinterpret_cast<char*>(mpFirst));
  const size_t target = std::min((offset + kHeapCommitStep - 1) / kHeapCommitStep * kHeapCommitStep,
                                 size_t(mpRegionEnd - reinterpret_cast<char*>(mpFirst)));
  char* newEnd = reinterpret_cast<char*>(mpFirst) + target;
  os::ScopedLock listLock(getListLock());
  if (!os::VirtualMemory::commit(mpCommitEnd, size_t(newEnd - mpCommitEnd))) return false;
  ZeAllocatorWatch::report(ZeAllocatorWatch::kSystem, size_t(newEnd - mpCommitEnd));
  mpCommitEnd = newEnd;
  return true;
}

bool ZeHeapAllocator::isBlockAddress(const void* header) const {
  const char* h = static_cast<const char*>(header);
  const char* first = reinterpret_cast<const char*>(mpFirst);
  return mpFirst && h >= first && h + kHeaderSize <= mpCommitEnd && (h - first) % kUnit == 0;
}

void ZeHeapAllocator::insertFree(Block* block) {
  const u32 k = classOf(block->mFree);
  Block* head = &mHeads[k];
  Block* end = &mHeads[k + 1];
  Block* before = end;
  if (k > kLastArrivalOrderClass && end->mpFreePrev != head) {
    // Address order: walk in from the end of the class nearer to the block's
    // address; both walks find the same place.
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    const uintptr_t low = reinterpret_cast<uintptr_t>(head->mpFreeNext);
    const uintptr_t high = reinterpret_cast<uintptr_t>(end->mpFreePrev);
    if (at < low) {
      before = head->mpFreeNext;
    } else if (at - low < high - std::min(at, high)) {
      before = head->mpFreeNext;
      while (before != end && isBelow(before, block)) before = before->mpFreeNext;
    } else {
      while (before->mpFreePrev != head && !isBelow(before->mpFreePrev, block)) before = before->mpFreePrev;
    }
  }
  block->mpFreeNext = before;
  block->mpFreePrev = before->mpFreePrev;
  before->mpFreePrev->mpFreeNext = block;
  before->mpFreePrev = block;
}

void ZeHeapAllocator::removeFree(Block* block) {
  block->mpFreePrev->mpFreeNext = block->mpFreeNext;
  block->mpFreeNext->mpFreePrev = block->mpFreePrev;
  block->mpFreePrev = block->mpFreeNext = nullptr;
}

bool ZeHeapAllocator::createStartupHeaps() {
  for (ZeHeapAllocator* heap : sStartupHeaps)
    if (heap) return false;
  bool made = true;
  for (u32 i = 0; i < kStartupHeapCount && made; ++i) {
    const StartupHeapSpec& spec = kStartupHeapSpecs[i];
    auto* heap = new ZeHeapAllocator(spec.name, 0, kStartupMemorySizeMb[spec.sizeIndex] << 20, nullptr);
    if (heap) heap->mAttr |= spec.extraAttr;
    sStartupHeaps[i] = heap;
    made = heap && heap->hasRegion();
  }
  if (!made) {
    destroyStartupHeaps();
    return false;
  }
  for (u32 i = 0; i < kStartupHeapCount; ++i) {
    setSlot(kStartupHeapSpecs[i].slot, sStartupHeaps[i]);
    if (kStartupHeapSpecs[i].secondSlot != kSlotCount)
      setSlot(kStartupHeapSpecs[i].secondSlot, sStartupHeaps[i]);
  }
  return true;
}

void ZeHeapAllocator::setHeapsLocked() {
  for (Slot slot : {kSlotResource, kSlotSystem, kSlotGlobal, kSlotUnit}) {
    ZeAllocator* allocator = getSlot(slot);
    allocator->setAttr(allocator->getAttr() | kAttrAlwaysLock);
  }
}

void ZeHeapAllocator::destroyStartupHeaps() {
  for (u32 i = 0; i < kStartupHeapCount; ++i) {
    setSlot(kStartupHeapSpecs[i].slot, nullptr);
    if (kStartupHeapSpecs[i].secondSlot != kSlotCount) setSlot(kStartupHeapSpecs[i].secondSlot, nullptr);
  }
  for (ZeHeapAllocator*& heap : sStartupHeaps) {
    delete heap;
    heap = nullptr;
  }
}

ZeHeapAllocator* ZeHeapAllocator::getStartupHeap(u32 index) {
  return index < kStartupHeapCount ? sStartupHeaps[index] : nullptr;
}
