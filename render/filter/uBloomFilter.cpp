// Bloom filter unit: its settings.
#include "render/filter/uBloomFilter.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(uBloomFilter, uFilter, 0, 0)

void uBloomFilter::registerProperties(ZePropertyList* list) {
  uFilter::registerProperties(list);
  list->addMember(this, "mBloomDispersion", ZeProperty::kF32, &mBloomDispersion);
  list->addMember(this, "mBloomThrethold", ZeProperty::kF32, &mBloomThrethold);
  list->addMember(this, "mBloomColor", ZeProperty::kVector3, &mBloomColor);
}
