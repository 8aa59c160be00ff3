// Pooled lists for algorithms that build and drop many short-lived records in
// one call: an arena handing out memory by advancing an offset, and a doubly
// linked list of pointer values whose nodes come from it.
#pragma once

#include "core/ZeTypes.h"

class ZeAllocator;

class ZeNodePool {
public:
  ZeNodePool() = default;
  virtual ~ZeNodePool();
  ZeNodePool(const ZeNodePool&) = delete;
  ZeNodePool& operator=(const ZeNodePool&) = delete;

  // Frees the previous block and takes a new one of `size` bytes.
  bool setup(ZeAllocator* allocator, u32 size, u32 alignment = 16);
  // The next `size` bytes of the block, or null when the block is used up.
  void* take(u32 size);
  void release();

  u32 getUsed() const { return mUsed; }
  u32 getSize() const { return mSize; }

private:
  ZeAllocator* mpAllocator = nullptr;
  u8* mpBlock = nullptr;
  u32 mUsed = 0;
  u32 mSize = 0;
};

class ZePoolList {
public:
  struct Node {
    u32 mUnused;
    void* mpValue;
    Node* mpPrev;
    Node* mpNext;
  };

  ZePoolList() = default;
  virtual ~ZePoolList() = default;

  // Empties the list and its free chain and draws on `pool` from now on.
  void reset(ZeNodePool* pool);
  // Each push or insert is false when no node can be had (the arena is used up).
  bool pushFront(void* value);
  bool pushBack(void* value);
  // Position 0 links at the front, at or beyond the count at the back, else
  // before the node at that position.
  bool insert(void* value, u32 position);
  void* popFront();

  u32 getCount() const { return mCount; }
  Node* getHead() const { return mpHead; }
  Node* getTail() const { return mpTail; }

private:
  Node* takeNode(void* value);

  ZeNodePool* mpPool = nullptr;
  Node* mpHead = nullptr;
  Node* mpTail = nullptr;
  Node* mpFree = nullptr;
  u32 mCount = 0;
};
