// The block pool: a stack of free blocks, with one in-use bit per block so a
// pointer that is not a handed-out block of this pool is never pushed.
#include "core/memory/ZeBlockAllocator.h"

#include <cstring>

#include "core/memory/ZeAllocatorWatch.h"
#include "core/object/ZePropertyList.h"
#include "platform/os/VirtualMemory.h"

// Serves equal blocks from one pool by popping and pushing pointers, without searching. init() has
// to succeed first: it takes the pool from the system or the caller, and the stack and bit array
// from the default allocator. The stack, its top, the in-use bits and the used size change
// together under the allocator's conditional lock, while system pages are taken and released under
// the list lock.
ZE_DTI_DEFINE(ZeBlockAllocator, ZeAllocator, 0, 0)

ZeBlockAllocator::ZeBlockAllocator() : ZeAllocator(nullptr, 0) {}

ZeBlockAllocator::ZeBlockAllocator(const char* name, u16 type) : ZeAllocator(name, type) {}

ZeBlockAllocator::~ZeBlockAllocator() { releasePool(); }

void ZeBlockAllocator::registerProperties(ZePropertyList* list) {
  ZeAllocator::registerProperties(list);
  list->addMember(this, "mBlockNum", ZeProperty::kU32, &mBlockNum, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mBlockSize", ZeProperty::kU32, &mBlockSize, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mEmptyPt", ZeProperty::kU32, &mEmptyPt, ZeProperty::kAttrReadOnly);
}

u32 ZeBlockAllocator::strideFor(u32 blockSize, u32 alignment) {
  const u32 align = effectiveAlignment(alignment);
  if (align == 0 || blockSize == 0) return 0;
  // Computed in 64 bits so the rounding cannot wrap. A size of 20 at alignment 16 gives 35 / 16 *
  // 16 = 32.
  const u64 stride = (u64(blockSize) + align - 1) / align * align;
  return stride > 0xFFFFFFFFu ? 0 : u32(stride);
}

bool ZeBlockAllocator::init(u32 blockSize, u32 blockNum, u32 alignment, void* memory) {
  if (mpPool || blockNum == 0) return false;
  const u32 stride = strideFor(blockSize, alignment);
  if (stride == 0) return false;
  const u64 poolBytes = u64(stride) * blockNum;
  if (poolBytes > 0xFFFFFFFFu) return false;  // the statistics are 32-bit
  const u32 align = effectiveAlignment(alignment);

  char* pool = static_cast<char*>(memory);
  if (pool) {
    if (reinterpret_cast<uintptr_t>(pool) % align != 0) return false;
    // The caller keeps this memory: mpPoolBase stays null, so releasePool() leaves it alone.
    mbOwnsRegion = false;
  } else {
    if (!isSystemType(mType)) return false;
    os::ScopedLock listLock(getListLock());
    // Pages are page aligned; a stricter alignment takes a little more and steps up.
    const size_t extra = align > os::VirtualMemory::pageSize() ? align : 0;
    mpPoolBase = static_cast<char*>(os::VirtualMemory::allocate(size_t(poolBytes) + extra));
    if (!mpPoolBase) return false;
    ZeAllocatorWatch::report(ZeAllocatorWatch::kSystem, size_t(poolBytes) + extra);
    mPoolBytes = size_t(poolBytes) + extra;
    // With a base of 0x11000 and an alignment of 0x8000, the sum 0x18FFF is masked to 0x18000, a
    // step that the extra bytes cover.
    pool = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mpPoolBase) + align - 1) &
                                   ~uintptr_t(align - 1));
  }

  ZeAllocator* book = getDefault();
  // The stride is at least 16 and the pool is below 2^32 bytes, so blockNum is below 2^28 and the
  // size of the pointer array fits in 32 bits.
  mpStack = static_cast<void**>(book->alloc(u32(sizeof(void*) * blockNum), kMinAlignment));
  mpInUse = static_cast<u8*>(book->alloc((blockNum + 7) / 8, kMinAlignment));
  if (!mpStack || !mpInUse) {
    releasePool();
    return false;
  }
  std::memset(mpInUse, 0, (blockNum + 7) / 8);
  // Pops come in ascending address order.
  for (u32 i = 0; i < blockNum; ++i) mpStack[i] = pool + size_t(blockNum - 1 - i) * stride;

  // Set only once nothing can fail any more, because a non-null mpPool is what init() and free()
  // take as having a pool.
  mpPool = pool;
  mBlockSize = blockSize;
  mBlockNum = blockNum;
  mEmptyPt = blockNum;
  mStride = stride;
  mAlignment = align;
  mTotalSize = u32(poolBytes);
  return true;
}

// Also undoes a half-finished init(), so any of the pointers may be null here; clearing them makes
// a second call harmless.
void ZeBlockAllocator::releasePool() {
  ZeAllocator* book = getDefault();
  book->free(mpStack);
  book->free(mpInUse);
  if (mpPoolBase) {
    os::ScopedLock listLock(getListLock());
    os::VirtualMemory::release(mpPoolBase, mPoolBytes);
  }
  mpPoolBase = nullptr;
  mpStack = nullptr;
  mpInUse = nullptr;
  mpPool = nullptr;
  mPoolBytes = 0;
}

void* ZeBlockAllocator::alloc(u32 size, u32 alignment) {
  const u32 align = effectiveAlignment(alignment);
  // Before init() mAlignment is 0, below the minimum of 16, so even a request for zero bytes gets
  // null.
  if (size > mBlockSize || align == 0 || align > mAlignment) return nullptr;
  void* p;
  {
    os::ConditionalLock lock(mLock, needsLock());
    if (mEmptyPt == 0) return nullptr;
    p = mpStack[--mEmptyPt];
    const u32 index = u32((static_cast<char*>(p) - mpPool) / mStride);
    // With a stride of 32, offset 320 is block 10, which is bit 2 of byte 1.
    mpInUse[index / 8] |= u8(1u << (index % 8));
    // Counts the full block size whatever was requested, matching what free() subtracts.
    addUsed(mBlockSize);
  }
  ZeAllocatorWatch::report(ZeAllocatorWatch::kBlock, size);
  // The block already belongs to this caller, so it is cleared outside the lock, and only for the
  // requested bytes.
  if (mAttr & kAttrZeroFill) std::memset(p, 0, size);
  return p;
}

void ZeBlockAllocator::free(void* p) {
  if (!p || !mpPool) return;
  const char* c = static_cast<const char*>(p);
  if (c < mpPool || c >= mpPool + size_t(mStride) * mBlockNum) return;
  const size_t offset = size_t(c - mpPool);
  // A pointer into the middle of a block is ignored: offset 40 with a stride of 32 leaves 8.
  if (offset % mStride != 0) return;
  const u32 index = u32(offset / mStride);
  const u8 bit = u8(1u << (index % 8));
  os::ConditionalLock lock(mLock, needsLock());
  // A block freed twice stops here, so it is never on the stack twice and mEmptyPt cannot pass
  // mBlockNum.
  if (!(mpInUse[index / 8] & bit)) return;
  mpInUse[index / 8] &= u8(~bit);
  mpStack[mEmptyPt++] = p;
  mUsedSize -= mBlockSize;
}
