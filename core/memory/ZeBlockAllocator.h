// A pool of equal blocks handed out from a stack of free-block pointers.
#pragma once

#include "core/memory/ZeAllocator.h"

class ZeBlockAllocator final : public ZeAllocator {
  ZE_DTI_DECLARE(ZeBlockAllocator)
public:
  ZeBlockAllocator();  // nameless and without a pool
  ZeBlockAllocator(const char* name, u16 type);
  ~ZeBlockAllocator() override;

  // Carves a pool into `blockNum` blocks of `blockSize` bytes, each aligned to
  // `alignment`. Without `memory` the pool comes from the system (memory kinds
  // 0 to 6); given memory must hold blockNum blocks at the rounded-up stride
  // and be aligned. False when the allocator has a pool already or the sizes are refused.
  bool init(u32 blockSize, u32 blockNum, u32 alignment = kMinAlignment, void* memory = nullptr);

  void registerProperties(ZePropertyList* list) override;

  void* alloc(u32 size, u32 alignment) override;
  void free(void* p) override;  // ignores null, foreign pointers and blocks already free
  u32 getSize(void* p) override { return mBlockSize; }

  u32 getBlockSize() const { return mBlockSize; }
  u32 getBlockNum() const { return mBlockNum; }
  u32 getEmptyCount() const { return mEmptyPt; }
  // Distance between neighbouring blocks: the block size rounded up to the alignment.
  u32 getStride() const { return mStride; }
  static u32 strideFor(u32 blockSize, u32 alignment);

private:
  void releasePool();

  char* mpPool = nullptr;
  u32 mBlockSize = 0;
  u32 mBlockNum = 0;
  u32 mEmptyPt = 0;          // free blocks; also the top of the stack
  void** mpStack = nullptr;  // free-block pointers
  u8* mpInUse = nullptr;     // one bit per block, set while handed out
  u32 mStride = 0;
  u32 mAlignment = 0;
  char* mpPoolBase = nullptr;  // what the system gave (null when the caller gave the memory)
  size_t mPoolBytes = 0;
};
