// The "Unit" heap refusing every block while one of these lives: the
// creation services and the units they make see a full heap.
#pragma once

#include "core/memory/ZeAllocator.h"

namespace effecttest {

class RefusingHeap final : public ZeAllocator {
public:
  RefusingHeap() : ZeAllocator("RefusingTest", 0) {}
  void* alloc(u32, u32) override { return nullptr; }
  void free(void* p) override { getDefault()->free(p); }
  u32 getSize(void* p) override { return getDefault()->getSize(p); }
};

class UnitHeapRefused {
public:
  UnitHeapRefused() : mpSaved(ZeAllocator::getSlot(ZeAllocator::kSlotUnit)) {
    ZeAllocator::setSlot(ZeAllocator::kSlotUnit, &mHeap);
  }
  ~UnitHeapRefused() { ZeAllocator::setSlot(ZeAllocator::kSlotUnit, mpSaved); }

private:
  RefusingHeap mHeap;
  ZeAllocator* mpSaved;
};

}  // namespace effecttest
