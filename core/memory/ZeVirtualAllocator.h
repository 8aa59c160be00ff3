// A reserved region whose 64 KB pages are committed as blocks reach into them
// and decommitted as soon as they lie wholly inside free space.
#pragma once

#include "core/memory/ZeAllocator.h"

class ZeVirtualAllocator final : public ZeAllocator {
  ZE_DTI_DECLARE(ZeVirtualAllocator)
public:
  // Block header. Used blocks form a list in address order; between two used
  // blocks lies at most one free block, which both of them point at.
  struct Block {
    Block* mpPrevUsed;  // used block before (for a free block: the one right before it)
    Block* mpNextUsed;  // used block after (for a free block: the one right after it)
    Block* mpLink0;     // free: previous node of its class list; used: the free block right before it
    Block* mpLink1;     // free: next node of its class list; used: the free block right after it
    u32 mTotal;         // units, header included
    u32 mCount;         // free: payload units (mTotal - kHeaderUnits); used: slack units kept at the end
    u32 mState;         // kStateUsed or kStateFree
    u32 mSpare;
    u64 mReserved;
    Block* mpBack;  // the back pointer before the data when the data follows the header directly
  };
  static constexpr u32 kUnit = 16;
  static constexpr u32 kHeaderSize = sizeof(Block);
  static constexpr u32 kHeaderUnits = kHeaderSize / kUnit;
  // A remainder this large becomes a free block of its own; a smaller one stays as slack.
  static constexpr u32 kMinSplitUnits = kHeaderUnits + 1;
  static constexpr u32 kPageSize = 64 * 1024;
  static constexpr u32 kClassCount = 16;  // payload of n units: smallest k with n <= 2^k, at most 15
  static constexpr u32 kStateUsed = 0x55534544;
  static constexpr u32 kStateFree = 0x46524545;

  ZeVirtualAllocator();  // nameless and without a region
  ZeVirtualAllocator(const char* name, u16 type);
  ~ZeVirtualAllocator() override;

  // Reserves a region of `size` bytes (memory kinds 0 to 6) of which at most
  // `pageLimit` pages (0: all) may be committed at once, and makes it one free
  // block. False when the allocator has a region already or the system refuses.
  bool init(u32 size, u32 pageLimit = 0);

  void* alloc(u32 size, u32 alignment) override;
  void free(void* p) override;    // ignores null and pointers that are not handed-out blocks
  u32 getSize(void* p) override;  // usable bytes from the pointer to the block's end; 0 for null

  bool hasRegion() const { return mpBase != nullptr; }
  u32 getPageCount() const { return mPageCount; }
  u32 getPageLimit() const { return mPageLimit; }
  u32 getCommittedPages() const { return mCommittedPages; }
  bool isPageCommitted(u32 page) const;
  const Block* getLowestUsed() const { return mpLowestUsed; }
  // Free blocks on the class lists and their largest payload in bytes.
  u32 getFreeBlockCount() const;
  u32 getMaxFreeSize() const;
  static u32 classOf(u32 payloadUnits);

private:
  bool commitCovering(char* from, char* to);
  void decommitInside(char* from, char* to);
  Block* usedBlockOf(void* p) const;
  bool isCommitted(const char* address) const;
  void insertClass(Block* block);
  static void removeClass(Block* block);
  void releaseRegion();

  char* mpBase = nullptr;
  size_t mRegionBytes = 0;
  Block* mpLowestUsed = nullptr;
  Block mHeads[kClassCount + 1] = {};  // B0 to B15 and the end node B16
  u32* mpPageBits = nullptr;           // one bit per page, set while committed
  u32 mPageCount = 0;
  u32 mPageLimit = 0;
  u32 mCommittedPages = 0;
};
