// Arena and pooled list. The arena refuses what its block cannot hold rather
// than hand out memory past its end.
#include "core/memory/ZePoolList.h"

#include "core/memory/ZeAllocator.h"

// Builds lists whose nodes come out of one block of memory that goes back to its allocator only as
// a whole. A list draws on the pool given to `reset`, but reuses a popped node before taking new
// memory. Releasing the pool or setting it up again leaves its lists pointing at freed nodes, so
// they need a `reset` before further use.
ZeNodePool::~ZeNodePool() { release(); }

bool ZeNodePool::setup(ZeAllocator* allocator, u32 size, u32 alignment) {
  // The old block must go back while `mpAllocator` still names the allocator it came from.
  release();
  mpAllocator = allocator;
  mpBlock = allocator ? static_cast<u8*>(allocator->alloc(size, alignment)) : nullptr;
  mSize = mpBlock ? size : 0;
  mUsed = 0;
  return mpBlock != nullptr;
}

void* ZeNodePool::take(u32 size) {
  // Comparing with the room left avoids the overflow `mUsed + size` could have. The offset moves
  // by exactly `size`, without rounding: after 5 bytes the next piece starts at offset 5.
  if (!mpBlock || size > mSize - mUsed) return nullptr;
  void* p = mpBlock + mUsed;
  mUsed += size;
  return p;
}

void ZeNodePool::release() {
  if (mpBlock && mpAllocator) mpAllocator->free(mpBlock);
  mpBlock = nullptr;
  mUsed = 0;
  mSize = 0;
}

void ZePoolList::reset(ZeNodePool* pool) {
  mpPool = pool;
  mpHead = mpTail = mpFree = nullptr;
  mCount = 0;
}

ZePoolList::Node* ZePoolList::takeNode(void* value) {
  Node* node = mpFree;
  if (node) {
    mpFree = node->mpNext;
  } else {
    node = mpPool ? static_cast<Node*>(mpPool->take(sizeof(Node))) : nullptr;
    if (!node) return nullptr;
  }
  node->mUnused = 0;
  node->mpValue = value;
  node->mpPrev = node->mpNext = nullptr;
  return node;
}

bool ZePoolList::pushFront(void* value) {
  Node* node = takeNode(value);
  if (!node) return false;
  node->mpNext = mpHead;
  if (mpHead) mpHead->mpPrev = node;
  else mpTail = node;
  mpHead = node;
  ++mCount;
  return true;
}

bool ZePoolList::pushBack(void* value) {
  Node* node = takeNode(value);
  if (!node) return false;
  node->mpPrev = mpTail;
  if (mpTail) mpTail->mpNext = node;
  else mpHead = node;
  mpTail = node;
  ++mCount;
  return true;
}

bool ZePoolList::insert(void* value, u32 position) {
  if (position == 0) return pushFront(value);
  if (position >= mCount) return pushBack(value);
  Node* at = mpHead;
  for (u32 i = 0; i < position && at->mpNext; ++i) at = at->mpNext;
  // Taken before any link changes, so a used-up pool leaves the list as it was.
  Node* node = takeNode(value);
  if (!node) return false;
  node->mpPrev = at->mpPrev;
  node->mpNext = at;
  if (at->mpPrev) at->mpPrev->mpNext = node;
  else mpHead = node;
  at->mpPrev = node;
  ++mCount;
  return true;
}

void* ZePoolList::popFront() {
  Node* node = mpHead;
  if (!node) return nullptr;
  mpHead = node->mpNext;
  if (mpHead) mpHead->mpPrev = nullptr;
  else mpTail = nullptr;
  node->mpPrev = nullptr;
  // The node joins the reuse chain with its value untouched, so the return below can still read
  // it.
  node->mpNext = mpFree;
  if (mpFree) mpFree->mpPrev = node;
  mpFree = node;
  --mCount;
  return node->mpValue;
}
