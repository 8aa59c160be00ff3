// Allocator base and the global allocator slots. Every engine allocation names
// an allocator through a slot; all slots start at the static "Default" one.
#pragma once

#include "core/ZeObject.h"

class ZeAllocator : public ZeObject {
  ZE_DTI_DECLARE(ZeAllocator)
public:
  enum Slot { kSlotGlobal, kSlotUnit, kSlotResource, kSlotSystem, kSlotHavok, kSlotWork, kSlotCount };

  virtual void* alloc(u32 size, u32 alignment) = 0;  // slot 5
  virtual void free(void* p) = 0;                     // slot 6
  virtual u32 getSize(void* p) = 0;                   // slot 7

  static ZeAllocator* getSlot(Slot slot);
  static void setSlot(Slot slot, ZeAllocator* allocator);
  static ZeAllocator* getDefault();
};
