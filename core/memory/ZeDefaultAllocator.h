// "Default": one system allocation per block. Every slot points here until
// the main system has made its heaps, and allocator objects live here.
#pragma once

#include "core/memory/ZeAllocator.h"

class ZeDefaultAllocator final : public ZeAllocator {
  ZE_DTI_DECLARE(ZeDefaultAllocator)
public:
  static constexpr const char* kName = "Default";

  ZeDefaultAllocator();  // "Default", type 0, attributes 6

  void* alloc(u32 size, u32 alignment) override;
  void free(void* p) override;
  u32 getSize(void* p) override;  // the requested size; 0 for null
};
