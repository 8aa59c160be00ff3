#include "core/object/ZeObject.h"

#include "core/memory/ZeAllocator.h"

ZE_DTI_DEFINE_WITH(ZeObject, nullptr, ZeDTI::kAbstract, 0, ZE_DTI_NEW(ZeObject))

void* ZeObject::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotGlobal)->alloc(u32(size), 16);
}

void ZeObject::operator delete(void* p) noexcept {
  ZeAllocator::getSlot(ZeAllocator::kSlotGlobal)->free(p);
}
