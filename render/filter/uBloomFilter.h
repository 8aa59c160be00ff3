// Bloom filter unit: spreads the frame's light above a threshold. Its passes
// are not here yet: the unit carries the settings its owners write.
#pragma once

#include "core/math/ZeVector.h"
#include "render/filter/uFilter.h"

class uBloomFilter : public uFilter {
  ZE_DTI_DECLARE(uBloomFilter)
public:
  uBloomFilter() = default;
  void registerProperties(ZePropertyList* list) override;

  f32 mBloomDispersion = 8.0f;
  f32 mBloomThrethold = 1.0f;
  ZeVector3 mBloomColor{1, 1, 1};
};
