// A heap over one region: blocks in address order with size-class free lists.
// Also the main system's start-up heaps ("Unit", "Resource", "System",
// "Global", "Havok(SYS)") and their slots.
#pragma once

#include "core/memory/ZeAllocator.h"

class ZeHeapAllocator final : public ZeAllocator {
  ZE_DTI_DECLARE(ZeHeapAllocator)
public:
  // Header right before each block's data. A block's footprint is its leading
  // gap, this header and its data; the free space that follows the footprint
  // belongs to the block until a request carves it.
  struct Block {
    Block* mpPrev;      // previous block in address order (null for the first)
    Block* mpNext;      // next block in address order (null for the last)
    Block* mpFreePrev;  // free chain; null when the block is not on it
    Block* mpFreeNext;
    u32 mUsed;   // footprint in units
    u32 mFree;   // free units after the footprint
    u16 mGap;    // bytes from the footprint's start to this header
    u16 mSlack;  // mUsed * kUnit minus the requested size
    u32 mSpare;  // "CalledNo" in the region's first block
  };
  static constexpr u32 kUnit = 16;
  static constexpr u32 kHeaderSize = sizeof(Block);
  static constexpr u32 kHeaderUnits = kHeaderSize / kUnit;
  static constexpr u32 kClassCount = 17;  // free space of n units is in class floor(log2 n), at most 16

  ZeHeapAllocator();  // nameless and without a region
  // A heap over `memory` (the caller's, `size` bytes, 16-aligned), or without
  // memory over a region of `size` bytes reserved from the system for memory
  // kinds 0 to 6 and committed as blocks reach into it.
  ZeHeapAllocator(const char* name, u16 type, u32 size, void* memory);
  ~ZeHeapAllocator() override;

  void registerProperties(ZePropertyList* list) override;

  void* alloc(u32 size, u32 alignment) override;
  void free(void* p) override;
  u32 getSize(void* p) override;  // the requested size; 0 for null or a foreign pointer

  // The largest free space in bytes.
  u32 getMaxFreeSize();
  bool hasRegion() const { return mpFirst != nullptr; }
  u32 getRealSize() const { return mRealSize; }
  u32 getBreakNo() const { return mBreakNo; }
  // Bytes of the region made usable so far.
  u32 getCommittedSize() const { return u32(mpCommitEnd - reinterpret_cast<char*>(mpFirst)); }

  // Inspection for tools and tests: the region's first block, and the header of an allocated block.
  const Block* getFirstBlock() const { return mpFirst; }
  static const Block* getBlock(const void* p) { return static_cast<const Block*>(p) - 1; }
  static u32 classOf(u32 freeUnits);

  // The main system's start-up heaps. `createStartupHeaps` makes the five
  // heaps and points the slots at them (the work slot at "Unit"); false, with
  // every slot left at "Default", when one cannot be made or they exist already.
  static bool createStartupHeaps();
  // Sets the always-lock bit on the allocators in the slots of "Resource",
  // "System", "Global" and "Unit" (`sMain::setHeapsLocked`).
  static void setHeapsLocked();
  // Points every slot back at "Default" and destroys the start-up heaps.
  static void destroyStartupHeaps();
  // A start-up heap by its index in creation order (null when not made).
  static ZeHeapAllocator* getStartupHeap(u32 index);

private:
  void initRegion(char* region, u32 size);
  bool commitUpTo(char* end);
  bool isBlockAddress(const void* header) const;
  void insertFree(Block* block);
  static void removeFree(Block* block);

  Block* mpFirst = nullptr;            // the region's first block: the region header itself
  Block mHeads[kClassCount + 1] = {};  // S0 to S16 and the end node S17
  u32 mRealSize = 0;
  u32 mBreakNo = 0;
  u32 mCalledNo = 0;            // shown as "CalledNo"; nothing counts calls
  char* mpCommitEnd = nullptr;  // usable memory ends here
  char* mpRegionEnd = nullptr;
  size_t mReservedSize = 0;  // 0 when the caller gave the memory
};
