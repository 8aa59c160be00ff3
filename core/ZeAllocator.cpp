// Placeholder until the allocator family lands: a "Default" allocator over malloc.
#include "core/ZeAllocator.h"

#include <cstdlib>

// Serves each slot with malloc memory until setSlot installs another allocator, and again once
// null is put back.
ZE_DTI_DEFINE_NOINSTANCE(ZeAllocator, ZeObject, ZeDTI::kAbstract, 0)

namespace {
class MallocAllocator final : public ZeAllocator {
public:
  void* alloc(u32 size, u32 alignment) override {
    // aligned_alloc needs a multiple of the alignment: size 20 at 16 rounds to 32 and asks for 48,
    // while size 0 still asks for 16.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment + alignment);
  }
  void free(void* p) override { std::free(p); }
  u32 getSize(void*) override { return 0; }
};
MallocAllocator sDefault;
ZeAllocator* sSlots[ZeAllocator::kSlotCount];
}  // namespace

ZeAllocator* ZeAllocator::getDefault() { return &sDefault; }
ZeAllocator* ZeAllocator::getSlot(Slot slot) { return sSlots[slot] ? sSlots[slot] : &sDefault; }
void ZeAllocator::setSlot(Slot slot, ZeAllocator* allocator) { sSlots[slot] = allocator; }
