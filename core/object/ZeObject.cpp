#include "core/object/ZeObject.h"

#include "core/ZeHeap.h"

ZE_DTI_DEFINE_WITH(ZeObject, nullptr, ZeDTI::kAbstract, 0, ZE_DTI_NEW(ZeObject))

void* ZeObject::operator new(size_t size) noexcept {
  return ZeHeap::allocGlobal(u32(size), 16);
}

void ZeObject::operator delete(void* p) noexcept {
  ZeHeap::freeGlobal(p);
}
