// The AI system's modules: names and their heap.
#include "game/ai/toolkit/cAIModule.h"

#include "core/memory/ZeAllocator.h"

ZE_DTI_DEFINE(cAIModule, ZeObject, 0, 0)

cAIModule::cAIModule(const char* name) { setName(name); }

void* cAIModule::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), 16);
}

void cAIModule::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }
