// The action base's class record and heap.
#include "game/pawn/work/cAction.h"

#include "core/memory/ZeAllocator.h"

namespace {
constexpr u32 kActionAlignment = 32;
}  // namespace

ZE_DTI_DEFINE_NOINSTANCE(cAction, ZeObject, 1, 0)

cAction::~cAction() {
  mRefCount = 0;
  mArg = 0;
}

void* cAction::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), kActionAlignment);
}

void cAction::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }
